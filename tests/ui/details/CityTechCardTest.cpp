// What a city technology card shows: its looks by mode, the technology icon, the digits of
// the levels and the bars of each requirement.
#include <gtest/gtest.h>

#include "ui/details/CityTechCard.h"

namespace {

// The first three rows are the known modes. Their icons don't follow the mode number: on base 3023
// mode 1 takes +0, mode 0 takes +1 and mode 2 takes +2. Modes 3 and -1 lie just outside the range
// and must give kTechCardNoImage, not a neighbouring id.
TEST(CityTechCard, EachModeHasItsPicturesAndAnotherModeNone) {
    struct Case {
        int32_t mode, background, style, kindBase, digitBase, bar, icon;
    };
    // The icon of a technology of category 1 (base 3023).
    const Case cases[] = {
        {0, 3068, 109, 3092, 3130, 3071, 3024},
        {1, 3067, 108, 3083, 3119, 3070, 3023},
        {2, 3069, 110, 3101, 3141, 3072, 3025},
        {3, kTechCardNoImage, 0, kTechCardNoImage, kTechCardNoImage, kTechCardNoImage, kTechCardNoImage},
        {-1, kTechCardNoImage, 0, kTechCardNoImage, kTechCardNoImage, kTechCardNoImage, kTechCardNoImage},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        const TechCardLook l = TechCardLookOf(c.mode);
        EXPECT_EQ(l.background, c.background);
        EXPECT_EQ(l.nameStyle, c.style);
        EXPECT_EQ(l.kindIconBase, c.kindBase);
        EXPECT_EQ(l.digitBase, c.digitBase);
        EXPECT_EQ(l.bar, c.bar);
        EXPECT_EQ(TechCardIcon(1, 0, c.mode), c.icon) << "no neighbour's icon outside modes 0-2";
    }
}

TEST(CityTechCard, TheIconBaseComesFromTheCategoryThenTheFirstByte) {
    struct Case {
        int32_t category, firstByte, base;
    };
    // Categories 0, 1, 3 and 4 settle the base alone: {0, 12} gives 3020, not the 3026 that byte
    // 12 gives under category 2. Categories 2, 7 and -1 fall back to the first byte, where 12 to
    // 15 have a base and 11 has none.
    const Case cases[] = {{0, 12, 3020}, {1, 0, 3023}, {3, 0, 3038}, {4, 15, 3041}, {2, 12, 3026},
                          {2, 13, 3029}, {7, 14, 3032}, {-1, 15, 3035}, {2, 11, kTechCardNoImage}};
    for (const Case& c : cases) EXPECT_EQ(TechCardIconBase(c.category, c.firstByte), c.base) << c.category << " " << c.firstByte;
}

TEST(CityTechCard, LevelsShowOneDigitBelowTenTwoFromTenAndAtMostNinetyNine) {
    struct Case {
        int32_t value, tens, units;
    };
    // Tens of -1 means no tens digit, so 7 doesn't read as 07. Out-of-range values are clamped:
    // 150 reads 99 and -3 reads 0.
    const Case cases[] = {{0, -1, 0}, {7, -1, 7}, {10, 1, 0}, {42, 4, 2}, {99, 9, 9}, {150, 9, 9}, {-3, -1, 0}};
    for (const Case& c : cases) {
        const TechCardDigits d = TechCardDigitsOf(c.value);
        EXPECT_EQ(d.tens, c.tens) << c.value;
        EXPECT_EQ(d.units, c.units) << c.value;
    }
}

// A bar is levels x 92 / needed, rounded down and capped at 92: 4 held of 20 gives 18, a reach of
// 10 gives 46. A reach below the need makes the row unreachable, and then the reach bar gets a
// width; otherwise it stays 0.
TEST(CityTechCard, TheBarsAndTheReachFlagOfARequirement) {
    struct Case {
        int32_t needed, held, reach;
        bool unreachable;
        int32_t level, reachBar;
    };
    // A bar image 92 wide.
    const Case cases[] = {
        {10, 5, 20, false, 46, 0},   // reachable: the level bar only
        {10, 5, 5, true, 46, 46},    // unreachable: the red reach bar behind it
        {20, 4, 10, true, 18, 46},
        {10, 30, 40, false, 92, 0},  // more than needed: a full bar, never longer
        {0, 0, 0, false, 92, 0},     // nothing needed: full, no division
        {0, 3, 0, false, 92, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.needed << " " << c.held << " " << c.reach);
        const TechCardRow r = TechCardRowOf(0, 2, c.needed, c.held, c.reach, 92);
        EXPECT_TRUE(r.shown);
        EXPECT_EQ(r.unreachable, c.unreachable);
        EXPECT_EQ(r.levelBarWidth, c.level);
        EXPECT_EQ(r.reachBarWidth, c.reachBar);
    }
}

TEST(CityTechCard, OnlyFacilityKindsZeroToSevenGetARowWithTheirIcon) {
    struct Case {
        int32_t kind;
        bool shown;
        int32_t icon;
    };
    // Kind 4 takes 3101 + 4, but kinds 5 and 7 sit one picture further on: 5 gives 3107, so 3106
    // belongs to no kind.
    const Case cases[] = {{0, true, 3101}, {4, true, 3105}, {5, true, 3107}, {7, true, 3109},
                          {8, false, kTechCardNoImage}, {-1, false, kTechCardNoImage}, {255, false, kTechCardNoImage}};
    for (const Case& c : cases) {
        const TechCardRow r = TechCardRowOf(2, c.kind, 5, 1, 10, 92);
        EXPECT_EQ(r.shown, c.shown) << c.kind;
        EXPECT_EQ(r.kindIcon, c.icon) << c.kind;
    }
}

}  // namespace
