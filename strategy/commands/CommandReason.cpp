/*
 * Fills the reason a command check leaves behind and prepares message requests with their records,
 * numbers and text. RefuseCommand looks up the message and stores it through SetCommandReasonText;
 * the builders only fill the caller's request and show nothing.
 */
#include "strategy/commands/CommandReason.h"

#include <cstddef>
#include <cstring>
#include <string>

#include "frame/text/SjisString.h"
#include "rules/core/RuleRequest.h"

void SetCommandReasonText(CommandReason& reason, const char* text) {
    // Cleared before the null test, so null leaves an empty text; the zeros also terminate the
    // copy below.
    reason.text.fill(0);
    if (!text) return;
    std::size_t n = 0;
    while (text[n] != 0) {
        const std::size_t step = static_cast<std::size_t>(SjisCharLength(text + n));
        // With 127 bytes taken, a double-byte character would reach 129, so the copy ends at 127.
        if (n + step > static_cast<std::size_t>(kCommandReasonBytes)) break;
        n += step;
    }
    std::memcpy(reason.text.data(), text, n);
}

int32_t RefuseCommand(CGameData& db, CommandReason* reason, int32_t messageId) {
    if (reason) SetCommandReasonText(*reason, RuleRequestText(db, RuleRequest(messageId)).c_str());
    return 0;
}

RuleRequest& BuildMessageWithTwoRecords(RuleRequest& request, int32_t messageId, RecordKind kindA, int32_t idA,
                                        RecordKind kindB, int32_t idB) {
    request.Init(messageId);
    // Both tags use slot 0, so the two kinds must differ for each record to have its own slot.
    request.Tag(kindA, idA, 0);
    request.Tag(kindB, idB, 0);
    return request;
}

RuleRequest& BuildMessageWithFourNumbers(RuleRequest& request, int32_t messageId, int32_t n0, int32_t n1, int32_t n2,
                                         int32_t n3, const char* text) {
    request.Init(messageId);
    request.Number(0, n0).Number(1, n1).Number(2, n2).Number(3, n3).Text(0, text);
    return request;
}

RuleRequest& BuildMessageWithTwoNumbers(RuleRequest& request, int32_t messageId, int32_t n0, int32_t n1,
                                        const char* text) {
    request.Init(messageId);
    request.Number(0, n0).Number(1, n1).Text(0, text);
    return request;
}
