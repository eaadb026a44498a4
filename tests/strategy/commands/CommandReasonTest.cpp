// The reason record of the command checks, the two-record message request
// and the action-unit membership test.
#include <gtest/gtest.h>

#include <vector>

#include <cstring>
#include <memory>
#include <string>

#include "data/GameData.h"
#include "data/records/Person.h"
#include "rules/core/RuleRequest.h"
#include "strategy/commands/CommandReason.h"

namespace {

// Exercises the command-check helpers on single records and on a freshly made CGameData, with no
// synthetic world behind them. The reason text is tested as a bounded buffer, the refusal through
// a formatter swapped in for the call, and the message builders by reading back the request they
// filled. The last test writes place codes straight into a person and asks whether each one means
// membership of an action unit.
TEST(CommandReason, TextIsCutAtByteLimitNeverInsideADoubleByteCharacter) {
    const std::string ascii129(129, 'a');
    const std::string kanji = "\x88\x9f";  // one double-byte character
    struct Case {
        std::string text;
        std::size_t kept;
    };
    // kept is the number of bytes that must survive. 126 single bytes and one double-byte
    // character end exactly at 128, so the character stays and the z is cut; 70 double-byte
    // characters are 140 bytes and stop after 64 whole ones.
    const Case cases[] = {
        {"", 0},
        {"short", 5},
        {std::string(128, 'b'), 128},
        {ascii129, 128},
        // 127 single bytes then a double-byte character: the character would
        // end at byte 129 and is left out.
        {std::string(127, 'c') + kanji, 127},
        {std::string(126, 'c') + kanji + "z", 128},
        {[&] {
             std::string s;
             for (int i = 0; i < 70; ++i) s += kanji;
             return s;
         }(),
         128},
    };
    for (const Case& c : cases) {
        CommandReason reason;
        // With the buffer full of x, the terminator found below must have been written by the call
        // and cannot be a leftover zero.
        reason.text.fill('x');
        SetCommandReasonText(reason, c.text.c_str());
        EXPECT_EQ(std::strlen(reason.text.data()), c.kept) << c.text.size();
        EXPECT_EQ(std::string(reason.text.data()), c.text.substr(0, c.kept));
        EXPECT_EQ(reason.text[kCommandReasonBytes], '\0');
    }
    CommandReason reason;
    SetCommandReasonText(reason, "abc");
    // Null clears the text: the abc stored just before must be gone.
    SetCommandReasonText(reason, nullptr);
    EXPECT_EQ(reason.text[0], '\0');
}

// Puts only the message id in the text, so a stored reason shows which id was asked for.
std::string FormatReasonText(const RuleRequest& request) { return "reason " + std::to_string(request.messageId); }

TEST(CommandReason, RefusalStoresTheMessageTextAndReturnsZero) {
    auto db = std::make_unique<CGameData>();
    const RuleRequestFormatter old = SetRuleRequestFormatter(&FormatReasonText);
    CommandReason reason;
    EXPECT_EQ(RefuseCommand(*db, &reason, 10281), 0);
    EXPECT_STREQ(reason.text.data(), "reason 10281");
    // The reason record is optional; the refusal still returns 0 when there is nowhere to store
    // the text.
    EXPECT_EQ(RefuseCommand(*db, nullptr, 10282), 0);
    // The formatter is shared state, so later tests would keep getting this one if the old one
    // were not put back.
    SetRuleRequestFormatter(old);
}

TEST(CommandReason, TwoRecordRequestTagsSlotZeroOfEachKind) {
    RuleRequest request(5);
    // A stale number that the builder has to wipe; numbers[3] is expected back at 0.
    request.Number(3, 9);
    BuildMessageWithTwoRecords(request, 11425, RecordKind::Person, 12, RecordKind::City, 4);
    EXPECT_EQ(request.messageId, 11425);
    EXPECT_EQ(request.numbers[3], 0);
    ASSERT_EQ(request.tagCount, 2);
    EXPECT_EQ(request.tags[0].kind, RecordKind::Person);
    EXPECT_EQ(request.tags[0].id, 12);
    // Slots are counted within a kind, so the person and the city both take slot 0.
    EXPECT_EQ(request.tags[0].slot, 0);
    EXPECT_EQ(request.tags[1].kind, RecordKind::City);
    EXPECT_EQ(request.tags[1].id, 4);
    EXPECT_EQ(request.tags[1].slot, 0);
}

TEST(CommandReason, NumberRequestsStartAfreshWithTheirNumbersAndText) {
    RuleRequest request(5);
    // These leftovers lie outside what the next builder fills (numbers 0 to 3 and text 0), so only
    // a full reset removes them.
    request.Number(5, 9).Tag(RecordKind::City, 3, 0).Text(1, "old");
    BuildMessageWithFourNumbers(request, 10473, 100, 3, -7, 40, "farm");
    EXPECT_EQ(request.messageId, 10473);
    EXPECT_EQ(request.tagCount, 0);
    EXPECT_EQ((std::vector<int32_t>(request.numbers.begin(), request.numbers.begin() + 6)),
              (std::vector<int32_t>{100, 3, -7, 40, 0, 0}));
    EXPECT_STREQ(request.GetText(0), "farm");
    EXPECT_STREQ(request.GetText(1), "");
    // With a null text, slot 0 must come back empty and not keep the farm of the request before.
    BuildMessageWithTwoNumbers(request, 10478, 8, 9, nullptr);
    EXPECT_EQ(request.messageId, 10478);
    EXPECT_EQ((std::vector<int32_t>(request.numbers.begin(), request.numbers.begin() + 4)),
              (std::vector<int32_t>{8, 9, 0, 0}));
    EXPECT_STREQ(request.GetText(0), "");
}

TEST(CommandReason, ActionUnitMembershipByPlaceCode) {
    auto db = std::make_unique<CGameData>();
    CPerson& p = *db->GetPersonElement().GetPerson(7);
    // Members are the codes from 256 to 1555, both ends included; 255 and 1556 are the nearest
    // codes outside.
    const std::pair<int32_t, bool> cases[] = {{0, false},     {39, false},   {255, false}, {256, true},
                                              {1555, true},   {1556, false}, {2048, false}, {8191, false}};
    for (auto [code, member] : cases) {
        p.SetLocation(code);
        EXPECT_EQ(p.HasActionUnit(), member) << code;
    }
}

}  // namespace
