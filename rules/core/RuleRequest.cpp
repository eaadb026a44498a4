/*
 * Fills a message request by slot, resolves its tags to records when the text is composed, and
 * passes the result to the message window service. Tags hold ids rather than pointers, so a record
 * is looked up only at composition time. The show and ask functions get their text from ShownText,
 * which skips the work when the service reads no texts. RuleRequestText itself does not ask the
 * service and composes in any case, through the installed formatter if there is one.
 */
#include "rules/core/RuleRequest.h"

#include <cstring>

#include "data/GameData.h"
#include "frame/text/SjisString.h"
#include "graphics/messages/MessageRequest.h"
#include "graphics/messages/MessageStore.h"
#include "ui/MessageService.h"

namespace {

RuleRequestFormatter g_formatter = nullptr;

}  // namespace

const IMessageTagObject* FindMessageTagObject(CGameData& db, const RecordTag& tag) {
    // Negative ids must stop here, since the cast below would turn -1 into 4294967295.
    if (tag.id < 0) return nullptr;
    const auto id = static_cast<uint32_t>(tag.id);
    const CObject* object = nullptr;
    // Each kind has its own element, and the common base pointer converts to the tag interface on
    // return. A new kind needs a case here, otherwise its tags fall to the default and are left
    // out of the text.
    switch (tag.kind) {
        case RecordKind::Person: object = db.GetPersonElement().GetPerson(id); break;
        case RecordKind::City: object = db.GetCityElement().GetCity(id); break;
        case RecordKind::Force: object = db.GetForceElement().GetForce(id); break;
        case RecordKind::District: object = db.GetDistrictElement().GetDistrict(id); break;
        case RecordKind::Hisaku: object = db.GetHisakuElement().GetHisaku(id); break;
        case RecordKind::House: object = db.GetHouseElement().GetHouse(id); break;
        case RecordKind::Item: object = db.GetItemElement().GetItem(id); break;
        case RecordKind::Technology: object = db.GetTechnologyElement().GetTechnology(id); break;
        case RecordKind::CityTech: object = db.GetCityTechElement().GetCityTech(id); break;
        case RecordKind::Kingdom: object = db.GetKingdomElement().GetKingdom(id); break;
        case RecordKind::Gunzei: object = db.GetGunzeiElement().GetGunzei(id); break;
        case RecordKind::ForeignerForce: object = db.GetForeignerForceElement().GetForeignerForce(id); break;
        case RecordKind::ForeignerDistrict: object = db.GetForeignerDistrictElement().GetForeignerDistrict(id); break;
        case RecordKind::ForeignerGunzei: object = db.GetForeignerGunzeiElement().GetForeignerGunzei(id); break;
        case RecordKind::Heika: object = db.GetHeikaElement().GetHeika(id); break;
        case RecordKind::Tactics: object = db.GetTacticsElement().GetTactics(id); break;
        case RecordKind::Skill: object = db.GetSkillElement().GetSkill(id); break;
        case RecordKind::Rank: object = db.GetRankElement().GetRank(id); break;
        case RecordKind::HouseDesign: object = db.GetHouseDesignElement().GetHouseDesign(id); break;
        default: break;
    }
    return object;
}

// Assigning a fresh object also resets fields that are added to the struct later, as long as they
// have default initialisers.
void RuleRequest::Init(int32_t id) { *this = RuleRequest(id); }

RuleRequest& RuleRequest::Tag(RecordKind kind, int32_t id, int32_t slot) {
    // Tags are kept in call order and not checked for duplicates, so two tags for the same kind
    // and slot take two of the nine places and are applied in that order.
    if (tagCount < kMaxTags) tags[static_cast<std::size_t>(tagCount++)] = {kind, id, slot};
    return *this;
}

RuleRequest& RuleRequest::Number(int32_t slot, int32_t value) {
    if (slot >= 0 && slot < kSlots) numbers[static_cast<std::size_t>(slot)] = value;
    return *this;
}

RuleRequest& RuleRequest::Text(int32_t slot, const char* text) {
    if (slot < 0 || slot >= kSlots) return *this;
    auto& out = texts[static_cast<std::size_t>(slot)];
    // The zero fill supplies the terminator, because the copy below moves only the n text bytes.
    // It also wipes a longer earlier text. As it runs before the copy, the argument must not point
    // into this same slot.
    out.fill(0);
    if (!text) return *this;
    std::size_t n = 0;
    while (text[n] != 0) {
        const std::size_t step = static_cast<std::size_t>(SjisCharLength(text + n));
        // Whole characters are counted until the next one would pass 63 bytes. With 62 bytes
        // taken, a double-byte character gives 64 and ends the loop at 62, while a single-byte one
        // still fits and makes 63.
        if (n + step > static_cast<std::size_t>(kTextBytes - 1)) break;
        n += step;
    }
    std::memcpy(out.data(), text, n);
    return *this;
}

const char* RuleRequest::GetText(int32_t slot) const {
    // The pointer leads into the request itself, so it is good only while the request lives, and a
    // later Text call on the slot changes what it shows.
    return slot >= 0 && slot < kSlots ? texts[static_cast<std::size_t>(slot)].data() : "";
}

RuleRequestFormatter SetRuleRequestFormatter(RuleRequestFormatter formatter) {
    const RuleRequestFormatter old = g_formatter;
    g_formatter = formatter;
    return old;
}

std::string RuleRequestText(CGameData& db, const RuleRequest& request) {
    if (g_formatter) return g_formatter(request);
    MessageRequest out(request.messageId);
    for (int32_t i = 0; i < request.tagCount; ++i) {
        const RecordTag& tag = request.tags[static_cast<std::size_t>(i)];
        if (const IMessageTagObject* object = FindMessageTagObject(db, tag)) out.SetTagObject(object, tag.slot);
    }
    for (int s = 0; s < RuleRequest::kSlots; ++s) {
        // All nine numbers are passed on, and one that was never set goes out as 0. Texts are
        // passed only when not empty, so an unused text slot is left alone in the store's request.
        out.SetNumber(s, request.numbers[static_cast<std::size_t>(s)]);
        if (request.texts[static_cast<std::size_t>(s)][0] != 0) out.SetTagText(s, request.GetText(s));
    }
    const char* text = GetMessageText(out);
    return text ? text : "";
}

namespace {
// The request's text for the service in use; empty when the service reads no texts,
// so a headless run does not compose messages nobody sees.
std::string ShownText(CGameData& db, const RuleRequest& request) {
    // Only the composing is skipped. The callers still make their service call with an empty text,
    // so waits and yes/no answers keep coming from the service.
    if (!GetMessageService().UsesTexts()) return {};
    return RuleRequestText(db, request);
}

const CPerson* Speaker(CGameData& db, int32_t officer) {
    return officer >= 0 ? db.GetPersonElement().GetPerson(static_cast<uint32_t>(officer)) : nullptr;
}
}  // namespace

void ShowRuleRequest(CGameData& db, const RuleRequest& request, int wait, int durationMs) {
    const std::string text = ShownText(db, request);
    ShowMessage(text.c_str(), wait, durationMs);
}

void ShowRuleRequestBySpeaker(CGameData& db, const RuleRequest& request, int32_t officer) {
    const std::string text = ShownText(db, request);
    ShowMessageBySpeaker(text.c_str(), Speaker(db, officer));
}

void ShowRuleRequestByPersonId(CGameData& db, const RuleRequest& request, int32_t officer) {
    const std::string text = ShownText(db, request);
    // The id goes to the service as it is, without the record lookup that the speaker variant
    // makes.
    ShowMessageByPersonId(officer, text.c_str());
}

int AskRuleRequestYesNo(CGameData& db, const RuleRequest& request) {
    const std::string text = ShownText(db, request);
    // The local string owns the characters behind c_str() and has to outlive the call, which is
    // why it has a name.
    return AskYesNo(text.c_str());
}

int AskRuleRequestYesNoBySpeaker(CGameData& db, const RuleRequest& request, int32_t officer) {
    const std::string text = ShownText(db, request);
    return AskYesNoBySpeaker(text.c_str(), Speaker(db, officer));
}

void ShowRuleRequestWithPicture(CGameData& db, const RuleRequest& request, int picture) {
    const std::string text = ShownText(db, request);
    ShowMessageWithPicture(picture, text.c_str());
}
