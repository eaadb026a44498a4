// Builders of rule requests with a fixed tag layout, shared by the talent
// promotion and other rules. Each starts the request afresh for its message
// id, fills the tags in the order its name gives and returns the request.
// A record is given as a tag (kind and id; the slot is the builder's).
#pragma once

#include <cstdint>

#include "rules/core/RuleRequest.h"

// A record named by a message: its kind and id (-1: none, the tag stays empty).
struct MessageRecord {
    RecordKind kind = RecordKind::Person;
    int32_t id = -1;
};
inline MessageRecord OfficerRecord(int32_t id) { return {RecordKind::Person, id}; }
inline MessageRecord CityRecord(int32_t id) { return {RecordKind::City, id}; }

// The records in slots 0, 1, 2; number 0 (the rule form of MakeMessageObj3Num).
RuleRequest& BuildMessageWithThreeRecordsAndNumber(RuleRequest& request, int32_t messageId, MessageRecord a,
                                                   MessageRecord b, MessageRecord c, int32_t number0);
// Message 11277: the record in slot 0; numbers 0 and 1; texts 0 and 1.
RuleRequest& BuildMessageWithRecordTwoNumbersAndTwoTexts(RuleRequest& request, MessageRecord record, int32_t number0,
                                                         int32_t number1, const char* text0, const char* text1);
// The three records in slots 0, 1, 2; a fourth record in slot 0 of its own kind; text 0.
RuleRequest& BuildMessageWithFourRecordsAndText(RuleRequest& request, int32_t messageId, MessageRecord a,
                                                MessageRecord b, MessageRecord c, MessageRecord d, const char* text0);
// Message 11214: the records in slots 0, 1, 2; number 0; text 0.
RuleRequest& BuildStageReportMessage(RuleRequest& request, MessageRecord a, MessageRecord b, MessageRecord c,
                                     int32_t number0, const char* text0);
// The records in slots 0, 1, 2; text 0.
RuleRequest& BuildMessageWithThreeRecordsAndText(RuleRequest& request, int32_t messageId, MessageRecord a,
                                                 MessageRecord b, MessageRecord c, const char* text0);
// The record in slot 0; text 0.
RuleRequest& BuildMessageWithRecordAndText(RuleRequest& request, int32_t messageId, MessageRecord a,
                                           const char* text0);
// Texts 0 and 1.
RuleRequest& BuildMessageWithTwoTexts(RuleRequest& request, int32_t messageId, const char* text0, const char* text1);
// The records in slots 0 and 1; text 0.
RuleRequest& BuildMessageWithTwoRecordsAndText(RuleRequest& request, int32_t messageId, MessageRecord a,
                                               MessageRecord b, const char* text0);
// The records in slots 0 and 1; numbers 0 and 1.
RuleRequest& BuildMessageWithTwoRecordsAndTwoNumbers(RuleRequest& request, int32_t messageId, MessageRecord a,
                                                     MessageRecord b, int32_t number0, int32_t number1);
