// The shared pieces of the strategic commands: the reason record a check
// fills when its command cannot be given, and the message request that names
// two records.
//
// Every command comes as a check (city -> 1, or 0 with the reason stored),
// candidate queries, a decision record and an apply routine. A check never
// shows anything and changes no game data.
#pragma once

#include <array>
#include <cstdint>

#include "data/RecordHooks.h"

class CGameData;
struct RuleRequest;

inline constexpr int32_t kCommandReasonBytes = 128;

// The one-line narration of a disabled command: at most 128 bytes of
// Shift-JIS text and a terminating zero.
struct CommandReason {
    std::array<char, kCommandReasonBytes + 1> text{};
};

// Copies the text up to its terminator or 128 bytes, then terminates it. A
// double-byte character that would not fit whole is left out. Null stores the
// empty text.
void SetCommandReasonText(CommandReason& reason, const char* text);

// The check's refusal: stores the message store's text of messageId in the
// reason (when one is given) and returns 0.
int32_t RefuseCommand(CGameData& db, CommandReason* reason, int32_t messageId);

// Starts the request for messageId and tags both records, each as slot 0 of
// its own kind; returns the request.
RuleRequest& BuildMessageWithTwoRecords(RuleRequest& request, int32_t messageId, RecordKind kindA, int32_t idA,
                                        RecordKind kindB, int32_t idB);

// Starts the request for messageId with numbers 0-3 (or 0 and 1) and the
// caller's text in text slot 0 (null leaves it empty); returns the request.
RuleRequest& BuildMessageWithFourNumbers(RuleRequest& request, int32_t messageId, int32_t n0, int32_t n1, int32_t n2,
                                         int32_t n3, const char* text);
RuleRequest& BuildMessageWithTwoNumbers(RuleRequest& request, int32_t messageId, int32_t n0, int32_t n1,
                                        const char* text);
