// Announcements of the rules: a message id with the records and numbers its
// text names, turned into text by the message store and shown through the
// message window service (ui/MessageService.h).
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/RecordHooks.h"

class CGameData;

struct RuleMessage {
    int32_t messageId = -1;
    int32_t tagCount = 0;
    std::array<RecordTag, 4> tags{};  // record kind, id, tag slot
    int32_t numberCount = 0;
    std::array<int32_t, 2> numbers{};  // number slots 0 and 1

    RuleMessage() = default;
    explicit RuleMessage(int32_t id) : messageId(id) {}
    RuleMessage& Tag(RecordKind kind, int32_t id, int32_t slot);
    RuleMessage& Number(int32_t value);
};

// The text of a message: the message store's text with every tag whose record
// can name itself and every number filled in. A formatter installed for tests
// replaces this (null: back to the store). Returns the previous formatter.
using RuleMessageFormatter = std::string (*)(const RuleMessage& message);
RuleMessageFormatter SetRuleMessageFormatter(RuleMessageFormatter formatter);
std::string RuleMessageText(CGameData& db, const RuleMessage& message);

// Shown in the message window until a click (or for durationMs).
void ShowRuleMessage(CGameData& db, const RuleMessage& message, int wait = 1, int durationMs = 0);
// Spoken by an officer, waiting for a click.
void ShowRuleMessageBySpeaker(CGameData& db, const RuleMessage& message, int32_t officer);

// Shows an announcement of the record operations (data/RecordHooks.h) as a
// rule message: its tags name the records, its wait and duration are kept.
void ShowRecordAnnouncement(CGameData& db, const RecordAnnouncement& announcement);
