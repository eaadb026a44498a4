// The shared builders of rule requests fill their tags in the fixed layout.
#include <gtest/gtest.h>

#include <string>

#include "rules/core/MessageBuilders.h"

namespace {

// "P3@0 C5@0 n0=1 n1=2 t0=a t1=b" of a request.
std::string Layout(const RuleRequest& r) {
    // The parts follow a fixed order: message number, tags as stored, numbers, texts. Expected
    // strings therefore pin the order of the tags as well as their slots.
    std::string s = std::to_string(r.messageId);
    for (int i = 0; i < r.tagCount; ++i) {
        const RecordTag& t = r.tags[static_cast<std::size_t>(i)];
        // A kind without a letter here shows as "?", so a test using a new kind needs a new
        // branch.
        s += std::string(" ") + (t.kind == RecordKind::Person     ? "P"
                                  : t.kind == RecordKind::City     ? "C"
                                  : t.kind == RecordKind::Force    ? "F"
                                  : t.kind == RecordKind::Item     ? "I"
                                  : t.kind == RecordKind::Hisaku   ? "H"
                                  : t.kind == RecordKind::Technology ? "T"
                                                                   : "?") +
             std::to_string(t.id) + "@" + std::to_string(t.slot);
    }
    // Zeros are left out, so a number set to 0 looks the same as one never set. Message 508 below
    // passes 0 and shows no n0.
    for (int i = 0; i < RuleRequest::kSlots; ++i)
        if (r.numbers[static_cast<std::size_t>(i)] != 0) s += " n" + std::to_string(i) + "=" + std::to_string(r.numbers[static_cast<std::size_t>(i)]);
    // Empty texts are skipped likewise, which is why message 10741 shows no t0.
    for (int i = 0; i < RuleRequest::kSlots; ++i)
        if (r.GetText(i)[0] != 0) s += " t" + std::to_string(i) + "=" + r.GetText(i);
    return s;
}

TEST(MessageBuilders, TagLayouts) {
    RuleRequest r(99);
    // Slots 5 and 4 are filled on purpose: the cases below use neither, so a builder that failed
    // to clear the request would show " n5=9" or " t4=old".
    r.Number(5, 9).Text(4, "old");  // every builder starts afresh
    // The builder is stored as a function and called in the loop, so each case runs on the request
    // the previous one left behind.
    struct Case {
        std::string (*build)(RuleRequest&);
        const char* expected;
    };
    // Some builders take the message number as an argument, others carry their own, such as 11277,
    // 11214, 5148 and 5141; for these the expected string pins it.
    const Case cases[] = {
        {[](RuleRequest& q) { return Layout(BuildMessageWithRecordTwoNumbersAndTwoTexts(q, OfficerRecord(3), 1, 2, "a", "b")); },
         "11277 P3@0 n0=1 n1=2 t0=a t1=b"},
        {[](RuleRequest& q) {
             // The city gets slot 0 although it comes fourth, since slots are separate for each
             // kind. The three-record builder below numbers by position instead: its city, second
             // in line, gets slot 1.
             return Layout(BuildMessageWithFourRecordsAndText(q, 500, OfficerRecord(1), OfficerRecord(2), OfficerRecord(3),
                                                              CityRecord(7), "x"));
         },
         "500 P1@0 P2@1 P3@2 C7@0 t0=x"},
        {[](RuleRequest& q) {
             return Layout(BuildStageReportMessage(q, OfficerRecord(1), OfficerRecord(2), OfficerRecord(3), 2, "r"));
         },
         "11214 P1@0 P2@1 P3@2 n0=2 t0=r"},
        {[](RuleRequest& q) {
             return Layout(BuildMessageWithThreeRecordsAndText(q, 501, OfficerRecord(4), CityRecord(5), OfficerRecord(6), "y"));
         },
         "501 P4@0 C5@1 P6@2 t0=y"},
        {[](RuleRequest& q) { return Layout(BuildMessageWithRecordAndText(q, 502, CityRecord(8), "z")); }, "502 C8@0 t0=z"},
        {[](RuleRequest& q) { return Layout(BuildMessageWithTwoTexts(q, 503, "p", "q")); }, "503 t0=p t1=q"},
        {[](RuleRequest& q) { return Layout(BuildMessageWithTwoRecordsAndText(q, 504, OfficerRecord(1), OfficerRecord(2), "w")); },
         "504 P1@0 P2@1 t0=w"},
        {[](RuleRequest& q) {
             return Layout(BuildMessageWithTwoRecordsAndTwoNumbers(q, 505, OfficerRecord(1), CityRecord(2), 7, 8));
         },
         "505 P1@0 C2@1 n0=7 n1=8"},
        {[](RuleRequest& q) {
             return Layout(BuildMessageWithThreeRecordsAndNumber(q, 506, OfficerRecord(1), OfficerRecord(2), OfficerRecord(3), 4));
         },
         "506 P1@0 P2@1 P3@2 n0=4"},
        {[](RuleRequest& q) {
             // The records come in with slot 9, but the builder assigns 0 and 1 by position, so
             // the caller's slot has no effect.
             return Layout(BuildMessageWithTwoRecordsAndNumber(507, q, {RecordKind::Person, 1, 9}, {RecordKind::City, 2, 9}, 3));
         },
         "507 P1@0 C2@1 n0=3"},
        {[](RuleRequest& q) {
             // Id -1 means no record: its tag is dropped, yet the second record keeps slot 1 and
             // does not move up. Message 509 shows the same with a gap at slot 1.
             return Layout(BuildMessageWithTwoRecordsAndNumber(508, q, {RecordKind::Person, -1, 0}, {RecordKind::Force, 4, 0}, 0));
         },
         "508 F4@1"},
        {[](RuleRequest& q) { return Layout(BuildMessageWithThreeRecords(509, q, 1, -1, 3)); }, "509 P1@0 P3@2"},
        {[](RuleRequest& q) { return Layout(BuildOfficerNumbersMessage(q, 5, 2, 7, "x")); }, "5148 P5@0 n0=2 n1=7 t0=x"},
        {[](RuleRequest& q) { return Layout(BuildTwoOfficersMessage(q, 5, 6, 3, "y")); }, "5141 P5@0 P6@1 n0=3 t0=y"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.build(r), c.expected);
}

// The negotiation, advice and result builders: slot contents, a missing
// record leaving its slot as it was, and a later record of one kind replacing
// an earlier one in the same slot.
TEST(MessageBuilders, NegotiationAndAdviceLayouts) {
    // Two officers, so that a and b compete for slots of one kind; the cases vary what joins them.
    const MessageRecord a = OfficerRecord(1), b = OfficerRecord(2);
    RuleRequest r(99);
    r.Number(5, 9).Text(4, "old");
    struct Case {
        // Holds the finished text, not a builder: the cases share r, and each layout is copied out
        // before the next builder overwrites the request.
        std::string got;
        const char* expected;
    };
    // A tag is identified by kind and slot. In 701 officer 3 goes to slot 0, where officer 1 was,
    // and takes over his place in the order; in 700 the city has the same slot but another kind,
    // so both stay. In 705 the last record replaces officer 1 in this way, while the city before
    // it sits in slot 3. Numbers can skip a slot too: 10831 fills n0 and n2 and leaves n1 at zero.
    const Case cases[] = {
        // c of another kind than a: both in slot 0 of their kinds.
        {Layout(MakeMessageObj3(r, 700, a, b, CityRecord(7))), "700 P1@0 P2@1 C7@0"},
        // c of a's kind replaces a.
        {Layout(MakeMessageObj3(r, 701, a, b, OfficerRecord(3))), "701 P3@0 P2@1"},
        // A missing c leaves a.
        {Layout(MakeMessageObj3(r, 702, a, b, kNoRecord)), "702 P1@0 P2@1"},
        {Layout(MakeMessageObj3(r, 703, kNoRecord, kNoRecord, kNoRecord)), "703"},
        {Layout(MakeMessageObj4Num2(r, 704, a, b, ItemRecord(5), CityRecord(6), 3, 4)),
         "704 P1@0 P2@1 I5@0 C6@1 n0=3 n1=4"},
        {Layout(BuildAdviceNumberMessage(r, a, b, CityRecord(8), 12)), "11061 P1@0 P2@1 C8@0 n0=12"},
        {Layout(BuildRefusalMessage(r, 10831, a, b, 8, 3)), "10831 P1@0 P2@1 n0=8 n2=3"},
        {Layout(BuildSecretPlanOfferMessage(r, a, b, 4, 7, 4, 1)), "10776 P1@0 H4@0 P2@1 n0=7 n1=4 n2=1"},
        {Layout(BuildItemOfferMessage(r, a, b, 9, 3, 9, 0)), "10773 P1@0 I9@0 P2@1 n0=3 n1=9"},
        {Layout(BuildTechnologyOfferMessage(r, a, b, 2, 5, 2, 0)), "10779 P1@0 T2@0 P2@1 n0=5 n1=2"},
        // d and e go to slot 0 after a: e (the thing asked for) of a's kind replaces a.
        {Layout(BuildTermMessage(r, 705, a, b, CityRecord(3), kNoRecord, OfficerRecord(4), 1, 500)),
         "705 P4@0 P2@1 C3@3 n0=1 n1=500"},
        {Layout(BuildTermMessage(r, 706, a, b, kNoRecord, ItemRecord(1), ItemRecord(2), 3, 0)),
         "706 P1@0 P2@1 I2@0 n0=3"},
        {Layout(BuildOfficerOrCityOfferMessage(r, a, b, 6, 7, 4, 6, 1)), "10782 P1@0 C7@0 P2@1 P6@3 n0=4 n1=6 n2=1"},
        {Layout(BuildOfficerOrCityOfferMessage(r, a, b, -1, -1, 1, 300, 0)), "10782 P1@0 P2@1 n0=1 n1=300"},
        {Layout(BuildTermMessageWithText(r, 10741, a, b, OfficerRecord(5), kNoRecord, CityRecord(9), 9, 9, "")),
         "10741 P1@0 P2@1 P5@2 C9@0 n0=9 n1=9"},
        {Layout(BuildMessageWithNumbers(r, 707, 1, 2, 3)), "707 n0=1 n1=2 n2=3"},
        {Layout(BuildObjectPairMessage(r, ForceRecord(3), CityRecord(4), 5, 6)), "10546 F3@0 C4@1 n0=5 n1=6"},
        {Layout(BuildObjectMessage(r, 708, kNoRecord, 1, 0, 2)), "708 n0=1 n2=2"},
        {Layout(BuildObjectMessage(r, 709, ForceRecord(2), 0, 0, 0)), "709 F2@0"},
    };
    // The layouts were all made while the array was built; this loop only compares, so a mismatch
    // does not disturb the other cases.
    for (const Case& c : cases) EXPECT_EQ(c.got, c.expected);
}

}  // namespace
