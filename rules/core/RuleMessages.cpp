/*
 * Collects a message id with a few records and numbers, turns it into text and hands the text to
 * the message window. All display functions here go through RuleMessageText, so an installed
 * formatter replaces the wording everywhere at once. The formatter is one shared global, and its
 * setter returns the old one so that a caller can put it back.
 */
#include "rules/core/RuleMessages.h"

#include <algorithm>

#include "data/GameData.h"
#include "graphics/messages/MessageStore.h"
#include "rules/core/RuleRequest.h"
#include "ui/MessageService.h"

namespace {

RuleMessageFormatter g_formatter = nullptr;

}  // namespace

RuleMessage& RuleMessage::Tag(RecordKind kind, int32_t id, int32_t slot) {
    if (tagCount < static_cast<int32_t>(tags.size())) tags[static_cast<std::size_t>(tagCount++)] = {kind, id, slot};
    return *this;
}

RuleMessage& RuleMessage::Number(int32_t value) {
    // Slots follow the order of the calls: Number(5).Number(8) puts 5 in slot 0 and 8 in slot 1. A
    // third number is dropped silently.
    if (numberCount < static_cast<int32_t>(numbers.size())) numbers[static_cast<std::size_t>(numberCount++)] = value;
    return *this;
}

RuleMessageFormatter SetRuleMessageFormatter(RuleMessageFormatter formatter) {
    const RuleMessageFormatter old = g_formatter;
    g_formatter = formatter;
    return old;
}

std::string RuleMessageText(CGameData& db, const RuleMessage& message) {
    if (g_formatter) return g_formatter(message);
    MessageRequest request(message.messageId);
    for (int32_t i = 0; i < message.tagCount; ++i) {
        const RecordTag& tag = message.tags[static_cast<std::size_t>(i)];
        // A tag whose record is not found is skipped, and its slot in the request stays unset.
        if (const IMessageTagObject* object = FindMessageTagObject(db, tag)) request.SetTagObject(object, tag.slot);
    }
    for (int32_t i = 0; i < message.numberCount; ++i) request.SetNumber(i, message.numbers[static_cast<std::size_t>(i)]);
    const char* text = GetMessageText(request);
    // Building a std::string from a null pointer is undefined, so a missing text becomes an empty
    // one.
    return text ? text : "";
}

void ShowRuleMessage(CGameData& db, const RuleMessage& message, int wait, int durationMs) {
    const std::string text = RuleMessageText(db, message);
    ShowMessage(text.c_str(), wait, durationMs);
}

void ShowRuleMessageBySpeaker(CGameData& db, const RuleMessage& message, int32_t officer) {
    const std::string text = RuleMessageText(db, message);
    const CPerson* speaker = officer >= 0 ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(officer)) : nullptr;
    ShowMessageBySpeaker(text.c_str(), speaker);
}

void ShowRecordAnnouncement(CGameData& db, const RecordAnnouncement& announcement) {
    RuleMessage message(announcement.messageId);
    // The count comes from the caller and is forced into the range of the tag array: 6 becomes 4,
    // -1 becomes 0.
    const int32_t tags = std::clamp<int32_t>(announcement.tagCount, 0, static_cast<int32_t>(message.tags.size()));
    for (int32_t i = 0; i < tags; ++i) {
        const RecordTag& tag = announcement.tags[static_cast<std::size_t>(i)];
        message.Tag(tag.kind, tag.id, tag.slot);
    }
    ShowRuleMessage(db, message, announcement.wait, announcement.durationMs);
}
