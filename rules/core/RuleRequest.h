// A message request of the rules that keeps the ids of the records it names:
// a message id, tag records (kind, id, slot), the nine numbers and the nine
// tag texts of the message store's request. The text comes from the message
// store (or from a formatter installed by tests) and is shown through the
// message window service.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "data/RecordHooks.h"

class CGameData;
class IMessageTagObject;

struct RuleRequest {
    static constexpr int kSlots = 9;
    static constexpr int kTextBytes = 64;
    static constexpr int kMaxTags = kSlots;  // one record per slot fits

    int32_t messageId = -1;
    int32_t tagCount = 0;
    std::array<RecordTag, kMaxTags> tags{};
    std::array<int32_t, kSlots> numbers{};
    std::array<std::array<char, kTextBytes>, kSlots> texts{};

    RuleRequest() = default;
    explicit RuleRequest(int32_t id) : messageId(id) {}

    // Starts the request afresh for a message id (every slot emptied).
    void Init(int32_t id);
    // A record named by the text in tag slot `slot` of its kind (ignored when full).
    RuleRequest& Tag(RecordKind kind, int32_t id, int32_t slot);
    // Number of a slot 0-8 (other slots are ignored).
    RuleRequest& Number(int32_t slot, int32_t value);
    // Text of a slot 0-8: at most 63 bytes, never splitting a double-byte
    // Shift-JIS character; null clears the slot.
    RuleRequest& Text(int32_t slot, const char* text);
    const char* GetText(int32_t slot) const;
};

// The record a tag names when it is one the message texts can name (officer,
// city, force, district, secret plan, facility, item, technique, city
// technology, kingdom title, army, foreign tribe force, corps and army, troop
// type, tactic, skill, court rank, facility type); null otherwise.
const IMessageTagObject* FindMessageTagObject(CGameData& db, const RecordTag& tag);

// The text of a request: the message store's text filled from the request,
// or what an installed formatter returns. Returns the previous formatter.
using RuleRequestFormatter = std::string (*)(const RuleRequest& request);
RuleRequestFormatter SetRuleRequestFormatter(RuleRequestFormatter formatter);
std::string RuleRequestText(CGameData& db, const RuleRequest& request);

// The message window calls with the request's text.
void ShowRuleRequest(CGameData& db, const RuleRequest& request, int wait = 1, int durationMs = 0);
void ShowRuleRequestBySpeaker(CGameData& db, const RuleRequest& request, int32_t officer);
void ShowRuleRequestByPersonId(CGameData& db, const RuleRequest& request, int32_t officer);
int AskRuleRequestYesNo(CGameData& db, const RuleRequest& request);
// The yes/no question with the officer's portrait (none for a bad id): 1 for yes.
int AskRuleRequestYesNoBySpeaker(CGameData& db, const RuleRequest& request, int32_t officer);
// The text beside a picture of the message pictures, waiting for a click.
void ShowRuleRequestWithPicture(CGameData& db, const RuleRequest& request, int picture);
