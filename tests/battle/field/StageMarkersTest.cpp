#include "battle/field/StageMarkers.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "battle/core/BattleResources.h"
#include "battle/field/MapView.h"
#include "engine/InputStream.h"

namespace {

using battle::MarkerRect;
using battle::StageMarkerRects;

// A table whose every word is distinct: stage s, rectangle r, field f holds
// 1000 s + 10 r + f (so a block read from the wrong offset or a field read in
// the wrong order shows).
std::vector<uint8_t> DistinctTable() {
    std::vector<uint8_t> t(battle::kStageMarkerResourceBytes);
    for (int s = 1; s <= battle::kStageCount; ++s)
        for (int r = 0; r < 12; ++r)
            for (int f = 0; f < 4; ++f)
                battle::StoreI32(&t[static_cast<std::size_t>((s - 1) * 192 + 16 * r + 4 * f)], 1000 * s + 10 * r + f);
    return t;
}

StageMarkerRects Garbage() {
    StageMarkerRects g;
    for (auto& r : g) r = {7, 7, 7, 7};
    return g;
}

TEST(StageMarkers, ReadsTheBlockOfEachStage) {
    const std::vector<uint8_t> table = DistinctTable();
    for (int32_t stage : {1, 2, 14, 27}) {
        zngl::CByteArrayInputStream in(table.data(), 0, table.size());
        StageMarkerRects out = Garbage();
        const char* why = nullptr;
        ASSERT_TRUE(battle::ReadStageMarkerRects(in, stage, out, &why)) << stage;
        for (int r = 0; r < 12; ++r) {
            const int32_t b = 1000 * stage + 10 * r;
            EXPECT_EQ(out[static_cast<std::size_t>(r)], (MarkerRect{b, b + 1, b + 2, b + 3})) << stage << " " << r;
        }
    }
}

// A first stage laid out as a hand-made table would hold it: six positions with their 72 x 64
// rectangles, the last two absent (all zero), the spare four zero; the stage after it differs.
TEST(StageMarkers, ReadsAHandMadeFirstStage) {
    const int32_t origins[8][2] = {{12, 276}, {440, 8}, {96, 90}, {223, 7}, {189, 257}, {388, 82}, {0, 0}, {0, 0}};
    std::vector<uint8_t> table(battle::kStageMarkerResourceBytes, 0);
    for (int r = 0; r < 8; ++r) {
        if (origins[r][0] == 0 && origins[r][1] == 0) continue;
        const int32_t words[4] = {origins[r][0], origins[r][1], 72, 64};
        for (int f = 0; f < 4; ++f) battle::StoreI32(&table[static_cast<std::size_t>(16 * r + 4 * f)], words[f]);
    }
    battle::StoreI32(&table[192], 500);  // stage 2, rectangle 0, x
    zngl::CByteArrayInputStream in(table.data(), 0, table.size());
    StageMarkerRects out = Garbage();
    ASSERT_TRUE(battle::ReadStageMarkerRects(in, 1, out));
    for (int r = 0; r < 12; ++r) {
        const bool present = r < 6;
        const MarkerRect want = present ? MarkerRect{origins[r][0], origins[r][1], 72, 64} : MarkerRect{};
        EXPECT_EQ(out[static_cast<std::size_t>(r)], want) << r;
    }
    zngl::CByteArrayInputStream again(table.data(), 0, table.size());
    ASSERT_TRUE(battle::ReadStageMarkerRects(again, 2, out));
    EXPECT_EQ(out[0], (MarkerRect{500, 0, 0, 0}));
}

TEST(StageMarkers, NegativeWordsReadSigned) {
    std::vector<uint8_t> table(battle::kStageMarkerResourceBytes, 0);
    battle::StoreI32(&table[192 * 4], -5);  // stage 5, rectangle 0, x
    zngl::CByteArrayInputStream in(table.data(), 0, table.size());
    StageMarkerRects out;
    ASSERT_TRUE(battle::ReadStageMarkerRects(in, 5, out));
    EXPECT_EQ(out[0].x, -5);
}

TEST(StageMarkers, RefusesBadStageOrSizeAndLeavesZero) {
    const std::vector<uint8_t> table = DistinctTable();
    struct Case {
        const char* name;
        std::size_t size;
        int32_t stage;
    } cases[] = {
        {"stage 0", table.size(), 0},
        {"stage 28", table.size(), 28},
        {"negative stage", table.size(), -1},
        {"short by one byte", table.size() - 1, 1},
        {"one block short", table.size() - 192, 1},
        {"one byte long", table.size() + 1, 1},
        {"empty", 0, 1},
    };
    std::vector<uint8_t> longer = table;
    longer.push_back(0);
    for (const Case& c : cases) {
        zngl::CByteArrayInputStream in(longer.data(), 0, c.size);
        StageMarkerRects out = Garbage();
        const char* why = nullptr;
        EXPECT_FALSE(battle::ReadStageMarkerRects(in, c.stage, out, &why)) << c.name;
        EXPECT_NE(why, nullptr) << c.name;
        EXPECT_EQ(out, StageMarkerRects{}) << c.name;
    }
}

TEST(StageMarkers, ReadsFromTheResourceAndRefusesItsAbsence) {
    battle::MemoryBattleResources resources;
    StageMarkerRects out = Garbage();
    const char* why = nullptr;
    EXPECT_FALSE(battle::ReadStageMarkerRects(resources, 3, out, &why));
    EXPECT_NE(why, nullptr);
    EXPECT_EQ(out, StageMarkerRects{});

    resources.data[battle::kStageMarkerResource] = DistinctTable();
    ASSERT_TRUE(battle::ReadStageMarkerRects(resources, 3, out, &why));
    EXPECT_EQ(out[11], (MarkerRect{3110, 3111, 3112, 3113}));

    // The program's resources: the same table once installed.
    battle::SetBattleResources(&resources);
    out = Garbage();
    EXPECT_TRUE(battle::ReadStageMarkerRects(3, out));
    EXPECT_EQ(out[0], (MarkerRect{3000, 3001, 3002, 3003}));
    resources.data[battle::kStageMarkerResource].resize(100);
    EXPECT_FALSE(battle::ReadStageMarkerRects(3, out));
    EXPECT_EQ(out, StageMarkerRects{});
    battle::SetBattleResources(nullptr);
}

// The table is indexed by the battlefield layout of a map code: codes 0-44 take their layout
// from the fixed table below, 45-49 layouts 1-5; the overview pictures by map code likewise.
TEST(StageMarkers, StagesAndOverviewPicturesFollowTheMapCode) {
    constexpr int32_t kStages[50] = {2,  3,  7,  10, 4,  20, 5,  6,  12, 1,  9,  11, 16, 10, 14, 15, 3,
                                     7,  12, 13, 17, 11, 5,  6,  10, 8,  4,  1,  19, 13, 9,  6,  3,  5,
                                     8,  21, 22, 9,  18, 23, 24, 25, 26, 27, 2,  1,  2,  3,  4,  5};
    constexpr int32_t kOverviews[45] = {1745, 1746, 1757, 1765, 1749, 1779, 1751, 1754, 1769, 1742, 1761, 1767,
                                        1775, 1764, 1773, 1774, 1748, 1758, 1770, 1771, 1776, 1768, 1752, 1755,
                                        1766, 1760, 1750, 1743, 1778, 1772, 1763, 1756, 1747, 1753, 1759, 1780,
                                        1786, 1762, 1777, 1781, 1782, 1783, 1784, 1785, 1744};
    for (int32_t m = 0; m < 50; ++m) {
        EXPECT_EQ(battle::GetBattlefieldLayout(m), kStages[m]) << m;
        EXPECT_EQ(battle::GetOverviewPictureResourceId(m), m < 45 ? kOverviews[m] : 0) << m;
    }
    for (int32_t m : {-1, 50, 89}) {
        EXPECT_EQ(battle::GetBattlefieldLayout(m), 0) << m;
        EXPECT_EQ(battle::GetOverviewPictureResourceId(m), 0) << m;
    }
}

}  // namespace
