// The shared builders of rule requests fill their tags in the fixed layout.
#include <gtest/gtest.h>

#include <string>

#include "rules/core/MessageBuilders.h"

namespace {

// "P3@0 C5@0 n0=1 n1=2 t0=a t1=b" of a request.
std::string Layout(const RuleRequest& r) {
    std::string s = std::to_string(r.messageId);
    for (int i = 0; i < r.tagCount; ++i) {
        const RecordTag& t = r.tags[static_cast<std::size_t>(i)];
        s += std::string(" ") + (t.kind == RecordKind::Person ? "P" : t.kind == RecordKind::City ? "C" : "?") +
             std::to_string(t.id) + "@" + std::to_string(t.slot);
    }
    for (int i = 0; i < RuleRequest::kSlots; ++i)
        if (r.numbers[static_cast<std::size_t>(i)] != 0) s += " n" + std::to_string(i) + "=" + std::to_string(r.numbers[static_cast<std::size_t>(i)]);
    for (int i = 0; i < RuleRequest::kSlots; ++i)
        if (r.GetText(i)[0] != 0) s += " t" + std::to_string(i) + "=" + r.GetText(i);
    return s;
}

TEST(MessageBuilders, TagLayouts) {
    RuleRequest r(99);
    r.Number(5, 9).Text(4, "old");  // every builder starts afresh
    struct Case {
        std::string (*build)(RuleRequest&);
        const char* expected;
    };
    const Case cases[] = {
        {[](RuleRequest& q) { return Layout(BuildMessageWithRecordTwoNumbersAndTwoTexts(q, OfficerRecord(3), 1, 2, "a", "b")); },
         "11277 P3@0 n0=1 n1=2 t0=a t1=b"},
        {[](RuleRequest& q) {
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
    };
    for (const Case& c : cases) EXPECT_EQ(c.build(r), c.expected);
}

}  // namespace
