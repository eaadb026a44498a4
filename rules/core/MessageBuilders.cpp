#include "rules/core/MessageBuilders.h"

#include <initializer_list>

namespace {
RuleRequest& Records(RuleRequest& r, std::initializer_list<MessageRecord> records) {
    int32_t slot = 0;
    for (const MessageRecord& m : records) r.Tag(m.kind, m.id, slot++);
    return r;
}
}  // namespace

RuleRequest& BuildMessageWithThreeRecordsAndNumber(RuleRequest& request, int32_t messageId, MessageRecord a,
                                                   MessageRecord b, MessageRecord c, int32_t number0) {
    request.Init(messageId);
    return Records(request, {a, b, c}).Number(0, number0);
}

RuleRequest& BuildMessageWithRecordTwoNumbersAndTwoTexts(RuleRequest& request, MessageRecord record, int32_t number0,
                                                         int32_t number1, const char* text0, const char* text1) {
    request.Init(11277);
    return Records(request, {record}).Number(0, number0).Number(1, number1).Text(0, text0).Text(1, text1);
}

RuleRequest& BuildMessageWithFourRecordsAndText(RuleRequest& request, int32_t messageId, MessageRecord a,
                                                MessageRecord b, MessageRecord c, MessageRecord d, const char* text0) {
    request.Init(messageId);
    Records(request, {a, b, c});
    return request.Tag(d.kind, d.id, 0).Text(0, text0);
}

RuleRequest& BuildStageReportMessage(RuleRequest& request, MessageRecord a, MessageRecord b, MessageRecord c,
                                     int32_t number0, const char* text0) {
    request.Init(11214);
    return Records(request, {a, b, c}).Number(0, number0).Text(0, text0);
}

RuleRequest& BuildMessageWithThreeRecordsAndText(RuleRequest& request, int32_t messageId, MessageRecord a,
                                                 MessageRecord b, MessageRecord c, const char* text0) {
    request.Init(messageId);
    return Records(request, {a, b, c}).Text(0, text0);
}

RuleRequest& BuildMessageWithRecordAndText(RuleRequest& request, int32_t messageId, MessageRecord a,
                                           const char* text0) {
    request.Init(messageId);
    return Records(request, {a}).Text(0, text0);
}

RuleRequest& BuildMessageWithTwoTexts(RuleRequest& request, int32_t messageId, const char* text0, const char* text1) {
    request.Init(messageId);
    return request.Text(0, text0).Text(1, text1);
}

RuleRequest& BuildMessageWithTwoRecordsAndText(RuleRequest& request, int32_t messageId, MessageRecord a,
                                               MessageRecord b, const char* text0) {
    request.Init(messageId);
    return Records(request, {a, b}).Text(0, text0);
}

RuleRequest& BuildMessageWithTwoRecordsAndTwoNumbers(RuleRequest& request, int32_t messageId, MessageRecord a,
                                                     MessageRecord b, int32_t number0, int32_t number1) {
    request.Init(messageId);
    return Records(request, {a, b}).Number(0, number0).Number(1, number1);
}
