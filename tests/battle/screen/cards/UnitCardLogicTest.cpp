// What a unit card shows: the fill's alpha and steps, the tactic level's
// digits, the tactic icon cells, troops or morale in the number displays,
// their tint, the blink colour, the side banners and the withdrawal shade.
#include <gtest/gtest.h>

#include "battle/screen/cards/UnitCardLogic.h"

namespace battle::screen::test {
namespace {

TEST(UnitCardLogicTest, TheFillsAlphaFollowsItsTimer) {
    EXPECT_EQ(CardFillAlpha(0), 0);
    EXPECT_EQ(CardFillAlpha(300), 127);
    EXPECT_EQ(CardFillAlpha(600), 255);
    EXPECT_EQ(CardFillAlpha(900), 255);
    EXPECT_EQ(CardFillAlpha(-5), 0);
}

TEST(UnitCardLogicTest, TheFillDrawsPlainThenFillsThenDrawsAgain) {
    int32_t timer = 0;
    EXPECT_EQ(AdvanceTacticFill(timer, 100), TacticFillStep::DrawPlain);
    EXPECT_EQ(timer, 100);
    EXPECT_EQ(AdvanceTacticFill(timer, 200), TacticFillStep::Fill);
    EXPECT_EQ(CardFillAlpha(timer), 127);
    EXPECT_EQ(AdvanceTacticFill(timer, 299), TacticFillStep::Fill);
    EXPECT_EQ(AdvanceTacticFill(timer, 50), TacticFillStep::DrawDone);
    EXPECT_EQ(timer, 600);
    EXPECT_EQ(AdvanceTacticFill(timer, 50), TacticFillStep::Idle);
    // A long frame from the start draws the finished panel at once.
    int32_t fresh = 0;
    EXPECT_EQ(AdvanceTacticFill(fresh, 2000), TacticFillStep::DrawDone);
}

TEST(UnitCardLogicTest, LevelsOfTenOrMoreTakeTwoDigits) {
    struct Case {
        int32_t word, count, d0, x0, d1, x1;
    };
    const Case cases[] = {
        {0, 1, 0, 48, 0, 0},
        {95, 1, 9, 48, 0, 0},
        {100, 2, 1, 44, 0, 50},
        {123, 2, 1, 44, 2, 50},
        {0x200 | 57, 1, 5, 48, 0, 0},  // only the low 9 bits count
        {511, 2, 5, 44, 1, 50},
    };
    for (const Case& c : cases) {
        const TacticLevelDigits d = LevelDigits(c.word);
        EXPECT_EQ(d.count, c.count) << c.word;
        EXPECT_EQ(d.digit[0], c.d0) << c.word;
        EXPECT_EQ(d.x[0], c.x0) << c.word;
        if (c.count == 2) {
            EXPECT_EQ(d.digit[1], c.d1) << c.word;
            EXPECT_EQ(d.x[1], c.x1) << c.word;
        }
    }
}

TEST(UnitCardLogicTest, TacticIconCellsByColumnAndRow) {
    VxRect r{};
    ASSERT_TRUE(TacticIconCell(0, r));
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, 0);
    ASSERT_TRUE(TacticIconCell(33, r));
    EXPECT_EQ(r.x, 40);
    EXPECT_EQ(r.y, 32);
    ASSERT_TRUE(TacticIconCell(254, r));
    EXPECT_EQ(r.x, 7 * 40);
    EXPECT_EQ(r.y, 30 * 32);
    EXPECT_EQ(r.w, 40);
    EXPECT_EQ(r.h, 32);
    EXPECT_FALSE(TacticIconCell(255, r));
    EXPECT_FALSE(TacticIconCell(-1, r));
}

TEST(UnitCardLogicTest, AUnitWithoutTroopsShowsItsMoraleNeverZeroTroops) {
    CardNumbers n = CardNumbersFor(1200, 80);
    EXPECT_TRUE(n.first);
    EXPECT_FALSE(n.second);
    EXPECT_EQ(n.firstValue, 1200);
    n = CardNumbersFor(0, 87);
    EXPECT_FALSE(n.first);
    EXPECT_TRUE(n.second);
    EXPECT_EQ(n.secondValue, 8);
    n = CardNumbersFor(0, 4);  // at least 1
    EXPECT_EQ(n.secondValue, 1);
    n = CardNumbersFor(-3, 0);
    EXPECT_FALSE(n.first);
    EXPECT_EQ(n.secondValue, 1);
}

TEST(UnitCardLogicTest, TintsBlinksAndBanners) {
    EXPECT_EQ(CardNumberTint(true, true), 0x40361C28u);
    EXPECT_EQ(CardNumberTint(false, true), 0x40263C40u);
    EXPECT_EQ(CardNumberTint(false, false), 0x40403F3Au);
    EXPECT_EQ(CardBlinkColour(0), 0x40404040u);
    EXPECT_EQ(CardBlinkColour(50), 0x40606060u);
    EXPECT_EQ(CardBlinkColour(98), 0x407E7E7Eu);
    EXPECT_EQ(CardBlinkColour(99), 0x407F7F7Fu);
    EXPECT_EQ(CardBlinkColour(100), 0x407F7F7Fu);
    EXPECT_EQ(CardSideBanner(0), 2958);
    EXPECT_EQ(CardSideBanner(2), 2960);
    EXPECT_EQ(CardSideBanner(3), 2961);
    EXPECT_EQ(CardSideBanner(-1), 2961);
}

TEST(UnitCardLogicTest, TheWithdrawalShadeAtNoHalfAndFullWait) {
    EXPECT_EQ(WithdrawalSpan(false, 5000, 1200), 1200);
    EXPECT_EQ(WithdrawalSpan(true, 5000, 1200), 5000);
    EXPECT_EQ(WithdrawalSpan(true, 600, 1200), 1000);
    EXPECT_EQ(WithdrawalUnshadedRows(0, 1000), 60);
    EXPECT_EQ(WithdrawalUnshadedRows(5, 1000), 30);
    EXPECT_EQ(WithdrawalUnshadedRows(10, 1000), 0);
    // A wait longer than the span shades the whole face, never a negative height.
    EXPECT_EQ(WithdrawalUnshadedRows(25, 1000), 0);
    EXPECT_EQ(WithdrawalUnshadedRows(-10, 1000), 60);
    // T / 100 of 0: nothing is drawn.
    EXPECT_EQ(WithdrawalUnshadedRows(0, 99), -1);
}

}  // namespace
}  // namespace battle::screen::test
