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
inline MessageRecord ForceRecord(int32_t id) { return {RecordKind::Force, id}; }
inline MessageRecord ItemRecord(int32_t id) { return {RecordKind::Item, id}; }
inline MessageRecord PlanRecord(int32_t id) { return {RecordKind::Hisaku, id}; }
inline MessageRecord TechnologyRecord(int32_t id) { return {RecordKind::Technology, id}; }
inline constexpr MessageRecord kNoRecord{};

// Puts a record in slot `slot` of its own kind, replacing what that slot held;
// a missing record (-1) leaves the request unchanged.
RuleRequest& SetTagObject(RuleRequest& request, MessageRecord record, int32_t slot);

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

// --- builders of the negotiations, the advisor and the monthly results ---------------------
// Slot 0 of its kind takes a, then c (the later replaces the earlier of one
// kind); b goes to slot 1. Missing records leave their slot as it was.
RuleRequest& MakeMessageObj3(RuleRequest& request, int32_t messageId, MessageRecord a, MessageRecord b,
                             MessageRecord c);
// As MakeMessageObj3, then d in slot 1 of its kind; numbers 0 and 1.
RuleRequest& MakeMessageObj4Num2(RuleRequest& request, int32_t messageId, MessageRecord a, MessageRecord b,
                                 MessageRecord c, MessageRecord d, int32_t number0, int32_t number1);
// Message 11061: as MakeMessageObj3 with number 0.
RuleRequest& BuildAdviceNumberMessage(RuleRequest& request, MessageRecord a, MessageRecord b, MessageRecord c,
                                      int32_t number0);
// a in slot 0, b in slot 1; numbers number0, 0, number2.
RuleRequest& BuildRefusalMessage(RuleRequest& request, int32_t messageId, MessageRecord a, MessageRecord b,
                                 int32_t number0, int32_t number2);
// Messages 10776, 10773, 10779: a then the thing in slot 0 of their kinds, b in
// slot 1; numbers 0-2.
RuleRequest& BuildSecretPlanOfferMessage(RuleRequest& request, MessageRecord a, MessageRecord b, int32_t plan,
                                         int32_t number0, int32_t number1, int32_t number2);
RuleRequest& BuildItemOfferMessage(RuleRequest& request, MessageRecord a, MessageRecord b, int32_t item,
                                   int32_t number0, int32_t number1, int32_t number2);
RuleRequest& BuildTechnologyOfferMessage(RuleRequest& request, MessageRecord a, MessageRecord b, int32_t technology,
                                         int32_t number0, int32_t number1, int32_t number2);
// a in slot 0, b in slot 1, c in slot 3, then d and e in slot 0 of their kinds;
// numbers 0 and 1.
RuleRequest& BuildTermMessage(RuleRequest& request, int32_t messageId, MessageRecord a, MessageRecord b,
                              MessageRecord c, MessageRecord d, MessageRecord e, int32_t number0, int32_t number1);
// Message 10782: a and the city in slot 0, b in slot 1, the officer in officer
// slot 3; numbers 0-2; text 0 empty.
RuleRequest& BuildOfficerOrCityOfferMessage(RuleRequest& request, MessageRecord a, MessageRecord b, int32_t officer,
                                            int32_t city, int32_t number0, int32_t number1, int32_t number2);
// a and e in slot 0, b in slot 1, c in slot 2, d in slot 3; numbers 0 and 1; text 0.
RuleRequest& BuildTermMessageWithText(RuleRequest& request, int32_t messageId, MessageRecord a, MessageRecord b,
                                      MessageRecord c, MessageRecord d, MessageRecord e, int32_t number0,
                                      int32_t number1, const char* text0);
// Numbers 0-2.
RuleRequest& BuildMessageWithNumbers(RuleRequest& request, int32_t messageId, int32_t number0, int32_t number1,
                                     int32_t number2);
// Message 10546: a in slot 0, b in slot 1 of their kinds; numbers 0 and 1.
RuleRequest& BuildObjectPairMessage(RuleRequest& request, MessageRecord a, MessageRecord b, int32_t number0,
                                    int32_t number1);
// The record in slot 0 of its kind; numbers 0-2.
RuleRequest& BuildObjectMessage(RuleRequest& request, int32_t messageId, MessageRecord a, int32_t number0,
                                int32_t number1, int32_t number2);

// --- builders of the commands, the month end and the officers' growth ----------------------
// a, b as tags 0 and 1 of their kinds (missing ones left out); n in number slot 0.
RuleRequest& BuildMessageWithTwoRecordsAndNumber(int32_t id, RuleRequest& request, const RecordTag& a,
                                                 const RecordTag& b, int32_t n);
// Officers a, b, c as officer tags 0-2 (missing ones left out).
RuleRequest& BuildMessageWithThreeRecords(int32_t id, RuleRequest& request, int32_t a, int32_t b, int32_t c);
// Message 5148: officer in tag 0, numbers 0 and 1, text 0.
RuleRequest& BuildOfficerNumbersMessage(RuleRequest& request, int32_t officer, int32_t firstNumber,
                                        int32_t secondNumber, const char* text);
// Message 5141: officers in tags 0 and 1, number 0, text 0.
RuleRequest& BuildTwoOfficersMessage(RuleRequest& request, int32_t officerA, int32_t officerB, int32_t number,
                                     const char* text);
