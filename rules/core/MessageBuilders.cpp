/*
 * Fills a caller's RuleRequest for one message: Init with the message id, then tags, numbers and
 * texts, in fixed layouts. Two helpers place the tags. Records numbers the slots by position and
 * hands every record straight to Tag, while Slots goes through SetTagObject, which skips missing
 * records and lets a later record take over a slot of its kind. The last builders tag directly,
 * some testing for missing ids themselves. No state is kept between calls, and the returned
 * reference is the caller's own request, so calls can be chained.
 */
#include "rules/core/MessageBuilders.h"

#include <initializer_list>
#include <utility>

namespace {
// The slot is the position in the list, whatever the kinds: officer 5, city 2, officer 8 become
// officer slot 0, city slot 1 and officer slot 2. A record with id -1 is not skipped here; it goes
// to Tag as it is and uses up its slot number, so the records after it keep their places.
RuleRequest& Records(RuleRequest& r, std::initializer_list<MessageRecord> records) {
    int32_t slot = 0;
    for (const MessageRecord& m : records) r.Tag(m.kind, m.id, slot++);
    return r;
}
}  // namespace

// The third record goes to slot 2, whereas MakeMessageObj3 puts its third in slot 0 of its kind;
// the two layouts are not interchangeable for one message text.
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
    // The fourth record restarts at slot 0, so it is meant to differ in kind from a. It goes
    // through Tag and not SetTagObject, so no search for an earlier holder of that slot is made
    // here.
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

// A slot is identified by kind and number together, so officer slot 0 and city slot 0 exist side
// by side. The search keeps one tag per such pair among those set through here, which is what
// makes the order of calls matter: the last record given for a pair wins.
RuleRequest& SetTagObject(RuleRequest& request, MessageRecord record, int32_t slot) {
    // Leaving early keeps an earlier record in place: a missing optional record does not erase the
    // one set before it.
    if (record.id < 0) return request;
    for (int32_t i = 0; i < request.tagCount; ++i) {
        RecordTag& tag = request.tags[static_cast<std::size_t>(i)];
        if (tag.kind == record.kind && tag.slot == slot) {
            // Only the id changes; the tag keeps its position and tagCount stays the same.
            tag.id = record.id;
            return request;
        }
    }
    return request.Tag(record.kind, record.id, slot);
}

namespace {
// Each pair is a record and the slot of its kind, set in order.
RuleRequest& Slots(RuleRequest& r, std::initializer_list<std::pair<MessageRecord, int32_t>> records) {
    // Must run in list order, since callers list the record that should win a shared slot last.
    for (const auto& [record, slot] : records) SetTagObject(r, record, slot);
    return r;
}
}  // namespace

// With officers 5, 7 and 9, officer slot 0 first holds 5, then 9 replaces it, and slot 1 holds 7.
// If c is city 3 instead, officer 5 stays and city slot 0 holds 3.
RuleRequest& MakeMessageObj3(RuleRequest& request, int32_t messageId, MessageRecord a, MessageRecord b,
                             MessageRecord c) {
    request.Init(messageId);
    return Slots(request, {{a, 0}, {b, 1}, {c, 0}});
}

RuleRequest& MakeMessageObj4Num2(RuleRequest& request, int32_t messageId, MessageRecord a, MessageRecord b,
                                 MessageRecord c, MessageRecord d, int32_t number0, int32_t number1) {
    request.Init(messageId);
    // Both slots can be taken over: c replaces a, and d replaces b, when their kinds match.
    return Slots(request, {{a, 0}, {b, 1}, {c, 0}, {d, 1}}).Number(0, number0).Number(1, number1);
}

RuleRequest& BuildAdviceNumberMessage(RuleRequest& request, MessageRecord a, MessageRecord b, MessageRecord c,
                                      int32_t number0) {
    // The number is added after the call because MakeMessageObj3 runs Init.
    return MakeMessageObj3(request, 11061, a, b, c).Number(0, number0);
}

RuleRequest& BuildRefusalMessage(RuleRequest& request, int32_t messageId, MessageRecord a, MessageRecord b,
                                 int32_t number0, int32_t number2) {
    request.Init(messageId);
    // Number 1 is fixed at 0, so the caller's second number lands at index 2, not 1.
    return Slots(request, {{a, 0}, {b, 1}}).Number(0, number0).Number(1, 0).Number(2, number2);
}

namespace {
// Shared layout of the three offers that follow; each passes its own message id together with the
// record kind that goes with it. A thing with id -1 gets no tag, but the three numbers are still
// set.
RuleRequest& ThingOffer(RuleRequest& request, int32_t messageId, MessageRecord a, MessageRecord b,
                        MessageRecord thing, int32_t number0, int32_t number1, int32_t number2) {
    request.Init(messageId);
    return Slots(request, {{a, 0}, {thing, 0}, {b, 1}}).Number(0, number0).Number(1, number1).Number(2, number2);
}
}  // namespace

RuleRequest& BuildSecretPlanOfferMessage(RuleRequest& request, MessageRecord a, MessageRecord b, int32_t plan,
                                         int32_t number0, int32_t number1, int32_t number2) {
    return ThingOffer(request, 10776, a, b, PlanRecord(plan), number0, number1, number2);
}

RuleRequest& BuildItemOfferMessage(RuleRequest& request, MessageRecord a, MessageRecord b, int32_t item,
                                   int32_t number0, int32_t number1, int32_t number2) {
    return ThingOffer(request, 10773, a, b, ItemRecord(item), number0, number1, number2);
}

RuleRequest& BuildTechnologyOfferMessage(RuleRequest& request, MessageRecord a, MessageRecord b, int32_t technology,
                                         int32_t number0, int32_t number1, int32_t number2) {
    return ThingOffer(request, 10779, a, b, TechnologyRecord(technology), number0, number1, number2);
}

RuleRequest& BuildTermMessage(RuleRequest& request, int32_t messageId, MessageRecord a, MessageRecord b,
                              MessageRecord c, MessageRecord d, MessageRecord e, int32_t number0, int32_t number1) {
    request.Init(messageId);
    // Slot 2 is left unused. a, d and e compete for slot 0 when kinds match, e being last: officer
    // 4, city 2 and city 6 leave officer slot 0 at 4 and city slot 0 at 6.
    return Slots(request, {{a, 0}, {b, 1}, {c, 3}, {d, 0}, {e, 0}}).Number(0, number0).Number(1, number1);
}

// Officer and city are independent: passing -1 for either leaves its tag out, so one message id
// serves an offer of an officer, of a city or of both. Officer slot 3 keeps the offered officer
// apart from officers given as a or b.
RuleRequest& BuildOfficerOrCityOfferMessage(RuleRequest& request, MessageRecord a, MessageRecord b, int32_t officer,
                                            int32_t city, int32_t number0, int32_t number1, int32_t number2) {
    request.Init(10782);
    return Slots(request, {{a, 0}, {CityRecord(city), 0}, {b, 1}, {OfficerRecord(officer), 3}})
        .Number(0, number0)
        .Number(1, number1)
        .Number(2, number2)
        .Text(0, "");
}

// Not simply BuildTermMessage plus a text: c goes to slot 2 here but 3 there, and d to slot 3 here
// but 0 there. Arguments cannot be carried over unchanged from one to the other.
RuleRequest& BuildTermMessageWithText(RuleRequest& request, int32_t messageId, MessageRecord a, MessageRecord b,
                                      MessageRecord c, MessageRecord d, MessageRecord e, int32_t number0,
                                      int32_t number1, const char* text0) {
    request.Init(messageId);
    return Slots(request, {{a, 0}, {b, 1}, {c, 2}, {d, 3}, {e, 0}}).Number(0, number0).Number(1, number1).Text(0, text0);
}

RuleRequest& BuildMessageWithNumbers(RuleRequest& request, int32_t messageId, int32_t number0, int32_t number1,
                                     int32_t number2) {
    request.Init(messageId);
    return request.Number(0, number0).Number(1, number1).Number(2, number2);
}

RuleRequest& BuildObjectPairMessage(RuleRequest& request, MessageRecord a, MessageRecord b, int32_t number0,
                                    int32_t number1) {
    request.Init(10546);
    return Slots(request, {{a, 0}, {b, 1}}).Number(0, number0).Number(1, number1);
}

RuleRequest& BuildObjectMessage(RuleRequest& request, int32_t messageId, MessageRecord a, int32_t number0,
                                int32_t number1, int32_t number2) {
    request.Init(messageId);
    return Slots(request, {{a, 0}}).Number(0, number0).Number(1, number1).Number(2, number2);
}

// Only kind and id of the given tags are used; a slot already stored in them is ignored. They are
// references read after Init, so they must not point into the request being filled.
RuleRequest& BuildMessageWithTwoRecordsAndNumber(int32_t id, RuleRequest& request, const RecordTag& a,
                                                 const RecordTag& b, int32_t n) {
    request.Init(id);
    if (a.id >= 0) request.Tag(a.kind, a.id, 0);
    // b keeps slot 1 even when a is missing.
    if (b.id >= 0) request.Tag(b.kind, b.id, 1);
    return request.Number(0, n);
}

RuleRequest& BuildMessageWithThreeRecords(int32_t id, RuleRequest& request, int32_t a, int32_t b, int32_t c) {
    request.Init(id);
    const int32_t people[] = {a, b, c};
    // A missing officer leaves a gap and the others do not move up: 12, -1, 30 give officer slots
    // 0 and 2.
    for (int32_t slot = 0; slot < 3; ++slot)
        if (people[slot] >= 0) request.Tag(RecordKind::Person, people[slot], slot);
    return request;
}

RuleRequest& BuildOfficerNumbersMessage(RuleRequest& request, int32_t officer, int32_t firstNumber,
                                        int32_t secondNumber, const char* text) {
    request.Init(5148);
    // The officer id is passed on without a test for -1, unlike in the two builders above.
    request.Tag(RecordKind::Person, officer, 0).Number(0, firstNumber).Number(1, secondNumber).Text(0, text);
    return request;
}

RuleRequest& BuildTwoOfficersMessage(RuleRequest& request, int32_t officerA, int32_t officerB, int32_t number,
                                     const char* text) {
    request.Init(5141);
    request.Tag(RecordKind::Person, officerA, 0).Tag(RecordKind::Person, officerB, 1).Number(0, number).Text(0, text);
    return request;
}
