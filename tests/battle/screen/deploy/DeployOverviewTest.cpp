// The deployment overview: stage data ids, position kinds, point records,
// marker images and frames, gauges, the marker pictures' pixels and the
// overview's picture, kinds and marker rectangles (and what a missing picture
// or a short kind resource leaves).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <unistd.h>

#include "battle/field/MapView.h"
#include "battle/field/StageMarkers.h"
#include "data/GameData.h"
#include "data/RecordHooks.h"
#include "data/records/City.h"
#include "engine/HeapAllocator.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "tests/battle/screen/deploy/DeployKit.h"

namespace battle::deploy {
namespace {

using kit::ImageColour;

// ---- stage data ids -------------------------------------------------------------------

TEST(DeployStageData, StageResourceIsTheBattlefieldsOwnPointTableForEveryMap) {
    // Runs from two below the first map to well past the last one, so both ends of the valid range
    // 0..49 are crossed; outside it the id must be 0.
    for (int32_t map = -2; map <= 60; ++map) {
        SCOPED_TRACE(map);
        const int32_t want = map >= 0 && map <= 49 ? GetPointTableResourceId(map) : 0;
        EXPECT_EQ(GetStageResourceId(map), want);
        // Comparing the two lookups would also pass if both returned 0, so valid maps are checked
        // for a real id as well.
        if (map >= 0 && map <= 49) {
            EXPECT_NE(GetStageResourceId(map), 0);
        }
    }
}

TEST(DeployStageData, StageNumbersFollowTheLayoutTables) {
    // Layout of maps 0..44, then 45..49.
    const int32_t a[45] = {2,  3,  7,  10, 4,  20, 5,  6, 12, 1,  9,  11, 16, 10, 14, 15, 3,  7,  12, 13, 17, 11, 5,
                           6,  10, 8,  4,  1,  19, 13, 9, 6,  3,  5,  8,  21, 22, 9,  18, 23, 24, 25, 26, 27, 2};
    // The resource id is the stage number added to 1714: map 0 has a[0] = 2, which gives resource
    // 1716. Maps may share a stage, as maps 0 and 44 both do with stage 2, and then share its
    // resource.
    for (int32_t map = 0; map < 45; ++map) {
        SCOPED_TRACE(map);
        EXPECT_EQ(GetStageNumber(map), a[map]);
        EXPECT_EQ(GetStageResourceId(map), 1714 + a[map]);
    }
    // Numbering starts again at 1 here: map 45 is stage 1 and map 49 is stage 5. Map 9 is also
    // stage 1, so a stage number alone does not identify a map.
    for (int32_t map = 45; map < 50; ++map) EXPECT_EQ(GetStageNumber(map), map - 44);
    EXPECT_EQ(GetStageNumber(-1), 0);
    EXPECT_EQ(GetStageNumber(50), 0);
}

TEST(DeployStageData, OverviewPicturesCoverTheirRangeOnceAndMaps45To49HaveNone) {
    std::set<int32_t> seen;
    for (int32_t map = 0; map < 45; ++map) {
        const int32_t id = GetOverviewPictureId(map);
        EXPECT_GE(id, 1742);
        EXPECT_LE(id, 1786);
        seen.insert(id);
    }
    // The range 1742..1786 holds 45 ids, so 45 different ids inside it mean that no picture is
    // shared and none is left out.
    EXPECT_EQ(seen.size(), 45u);
    // The set above ignores order, so these three pin the mapping itself, which does not rise with
    // the map number: map 9 has the lowest id, not map 0.
    EXPECT_EQ(GetOverviewPictureId(0), 1745);
    EXPECT_EQ(GetOverviewPictureId(9), 1742);
    EXPECT_EQ(GetOverviewPictureId(44), 1744);
    for (int32_t map : {-1, 45, 47, 49, 50}) EXPECT_EQ(GetOverviewPictureId(map), 0) << map;
}

// ---- point records --------------------------------------------------------------------

TEST(DeployStageData, StagePointRecordsAreReadThroughThePointTable) {
    MemoryBattleResources res;
    std::array<BattlePoint, kMaxPoints> points{};
    // Starts at a value no case expects, so a load that leaves the count alone shows up. Later
    // rounds inherit the previous count, and the failing cases must set it back to 0.
    uint32_t count = 99;
    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool present, ok;
        uint32_t count;
    };
    std::vector<uint8_t> badMagic = world::WritePointTable(kit::StagePoints());
    badMagic[0] = 'X';
    std::vector<uint8_t> badVersion = world::WritePointTable(kit::StagePoints());
    badVersion[7] = '3';
    std::vector<uint8_t> shortTable = world::WritePointTable(kit::StagePoints());
    shortTable.resize(shortTable.size() - 10);
    // The return value and the count are separate answers. A refused table gives false and 0,
    // whereas the table written with 481 is accepted, gives true, and still yields no records.
    const Case cases[] = {
        {"good", world::WritePointTable(kit::StagePoints()), true, true, 12},
        {"missing", {}, false, false, 0},
        {"wrong magic", badMagic, true, false, 0},
        {"wrong version", badVersion, true, false, 0},
        {"short", shortTable, true, false, 0},
        {"more than 480", world::WritePointTable(kit::StagePoints(), 481), true, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        res.data.clear();
        // For the missing case the key is absent from the store altogether, which is not the same
        // as an entry with no bytes.
        if (c.present) res.data[GetStageResourceId(3)] = c.bytes;
        // Clears what the good case read. Without this its records would still be in the array,
        // and the checks for untouched points further down would fail or prove nothing.
        points.fill({});
        EXPECT_EQ(LoadStagePointRecords(res, 3, points, count), c.ok);
        EXPECT_EQ(count, c.count);
        if (c.count) {
            EXPECT_EQ(points[0].kind, 0);
            EXPECT_EQ(points[2].kind, 2);
            EXPECT_EQ(points[11].kind, 94);
            EXPECT_EQ(points[8].cellX, 80);
        } else {
            // Kind 0 is also what the good table holds at index 0, so index 2, which is kind 2
            // when loaded, is the check that tells the two outcomes apart.
            EXPECT_EQ(points[0].kind, 0);
            EXPECT_EQ(points[2].kind, 0);
        }
    }
}

TEST(DeployStageData, ObjectIdsFallIntoTheirPointKinds) {
    // Pairs of object id and expected kind, mostly taken at the edges of a run: 2 and 4 are both
    // kind 1, 5 starts kind 2, and 91 to 94 are kind 21. Ids just outside, -1 and 95, give -1.
    const int32_t cases[][2] = {{-1, -1}, {0, 0},   {1, 0},   {2, 1},   {4, 1},   {5, 2},   {7, 2},   {8, 3},
                                {18, 6},  {21, 6},  {22, 7},  {42, 13}, {43, 14}, {61, 18}, {82, 18}, {83, 19},
                                {86, 19}, {87, 20}, {90, 20}, {91, 21}, {94, 21}, {95, -1}};
    for (const auto& c : cases) EXPECT_EQ(PointKindOfObject(c[0]), c[1]) << c[0];
}

TEST(DeployStageData, PositionRecordsAreTheStrongholdsFromTheRunningIndex) {
    // hq, hq, small fort x3, gate x3, large fort x4, a medium fort (kind 2) x3
    const std::vector<int32_t> ids{0, 1, 2, 3, 4, 22, 23, 24, 91, 92, 93, 94, 5, 6, 7};
    struct Case {
        int32_t from, want, span;
    };
    // Adding the span to the found index gives the next start: 0 finds 2 with span 3, then 5 skips
    // the gate and finds 8 with span 4, then 12 finds 12, and 15 is past the end. The span belongs
    // to the kind, not to what is left of the run: starting at 9, inside the large fort, still
    // gives 4. A negative start acts like 0.
    const Case cases[] = {{0, 2, 3}, {2, 2, 3}, {5, 8, 4}, {9, 9, 4}, {12, 12, 3}, {15, -1, 0}, {-3, 2, 3}};
    for (const Case& c : cases) {
        // A value no case expects, so the span has to be written even when nothing is found.
        int32_t span = -7;
        EXPECT_EQ(FindPositionPointRecord(ids, c.from, span), c.want) << c.from;
        EXPECT_EQ(span, c.span) << c.from;
    }
}

// ---- position kinds -------------------------------------------------------------------

TEST(DeployStageData, PositionKindsOutsideTheirRangeReadAsNone) {
    MemoryBattleResources res;
    // Kinds 0 to 9 are kept. 10 lies just above the range and -3 below it, and both become -1
    // without disturbing their neighbours.
    res.data[kPositionKindResource] = kit::PositionKinds(7, {5, 10, 9, -3, 0, 6});
    const std::array<int32_t, 6> want{5, -1, 9, -1, 0, 6};
    EXPECT_EQ(ReadPositionKinds(res, 7), want);
    // A map at the end of the resource.
    res.data[kPositionKindResource] = kit::PositionKinds(44, {8, 7, 6, 5, 4, 3});
    EXPECT_EQ(ReadPositionKinds(res, 44), (std::array<int32_t, 6>{8, 7, 6, 5, 4, 3}));
}

TEST(DeployStageData, AShortOrMissingKindResourceGivesNoKinds) {
    const std::array<int32_t, 6> none{-1, -1, -1, -1, -1, -1};
    MemoryBattleResources res;
    EXPECT_EQ(ReadPositionKinds(res, 3), none);
    res.data[kPositionKindResource] = kit::PositionKinds(3, {1, 2, 3, 4, 5, 6});
    // Blocks are 24 bytes, six 32-bit kinds, so map 3 occupies bytes 72 to 95. Cutting at 92 loses
    // just its last kind, yet all six read as none: a block is taken whole or not at all.
    res.data[kPositionKindResource].resize(24 * 3 + 20);  // the map's block cut short
    EXPECT_EQ(ReadPositionKinds(res, 3), none);
    // Map 2's block, bytes 48 to 71, is still complete, so this -1 comes from the stored value and
    // not from the length check.
    EXPECT_EQ(ReadPositionKinds(res, 2)[0], -1);  // 0xFF filler of the other maps
    // The resource is made whole again so that the negative map number alone is the reason for the
    // next result.
    res.data[kPositionKindResource] = kit::PositionKinds(3, {1, 2, 3, 4, 5, 6});
    EXPECT_EQ(ReadPositionKinds(res, -1), none);
}

TEST(DeployStageData, Maps45To49HaveOnlyKind9Positions) {
    MemoryBattleResources res;  // not read for them
    // The same empty store gives map 3 six times -1, so these nines must be settled before the
    // resource is looked up.
    for (int32_t map = 45; map <= 49; ++map)
        EXPECT_EQ(ReadPositionKinds(res, map), (std::array<int32_t, 6>{9, 9, 9, 9, 9, 9})) << map;
}

// ---- marker images and frames ---------------------------------------------------------

TEST(DeployMarkers, MarkerImagesBothWaysOfTheCampSwap) {
    struct Case {
        int32_t position, kind, image0, image1;
    };
    // Positions 0 and 1 are the camps: their image ignores the kind, and the swap exchanges 3505
    // and 3506. Positions 2 to 7 go by kind, where the swap picks the second image of a pair,
    // except that kind 9 has 3507 both ways. A stronghold with kind -1 or 10, or a position
    // outside 0..7, has no image.
    const Case cases[] = {
        {0, -1, 3506, 3505}, {1, -1, 3505, 3506}, {0, 5, 3506, 3505}, {2, 0, 3501, 3502}, {3, 5, 3501, 3502},
        {4, 6, 3491, 3492},  {5, 7, 3499, 3500},  {6, 8, 3495, 3496}, {7, 9, 3507, 3507}, {2, -1, -1, -1},
        {3, 10, -1, -1},     {8, 0, -1, -1},      {-1, 0, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << "position " << c.position << " kind " << c.kind);
        EXPECT_EQ(MarkerImageOf(c.position, c.kind, 0), c.image0);
        EXPECT_EQ(MarkerImageOf(c.position, c.kind, 1), c.image1);
    }
}

TEST(DeployMarkers, FramesFollowTheCampQuadrantAndThePointKind) {
    struct Case {
        const char* name;
        int32_t image;
        VxPoint origin;
        int32_t pointKind;
        int32_t normal, hovered;
    };
    // A camp's frame depends on the quadrant of its origin: lower left and upper right share one
    // pair, upper left and lower right the other. The four cases around the middle fix the
    // borders: x 256 already counts as right, and y 177 still counts as upper, so {255, 177} is
    // upper left. Equal normal and hovered frames mean that hovering changes nothing, as for the
    // enemy camp, the swapped images and the closed ones.
    const Case cases[] = {
        {"own camp lower left", 3505, {12, 276}, -1, 3509, 3508},
        {"own camp upper right", 3505, {440, 8}, -1, 3509, 3508},
        {"own camp upper left", 3505, {12, 100}, -1, 3512, 3511},
        {"own camp lower right", 3505, {300, 200}, -1, 3512, 3511},
        {"own camp at the middle line", 3505, {256, 177}, -1, 3509, 3508},
        {"own camp just below it", 3505, {255, 178}, -1, 3509, 3508},
        {"own camp just left of it", 3505, {255, 177}, -1, 3512, 3511},
        {"enemy camp lower left", 3506, {12, 276}, -1, 3510, 3510},
        {"enemy camp upper left", 3506, {12, 8}, -1, 3513, 3513},
        {"post, small", 3491, {96, 90}, 1, 3520, 3519},
        {"post, large", 3495, {96, 90}, 21, 3523, 3522},
        {"post, large, swapped", 3500, {96, 90}, 21, 3524, 3524},
        {"post, swapped", 3496, {96, 90}, 19, 3521, 3521},
        {"stronghold", 3501, {0, 0}, 1, 3526, 3525},
        {"stronghold, swapped", 3502, {0, 0}, 1, 3527, 3527},
        {"closed, kind 2", 3507, {0, 0}, 2, 3518, 3518},
        {"closed, other", 3507, {0, 0}, 21, 3517, 3517},
        {"none", -1, {0, 0}, 1, -1, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MarkerFrames f = MarkerFrameImages(c.image, c.origin, c.pointKind);
        EXPECT_EQ(f.normal, c.normal);
        EXPECT_EQ(f.hovered, c.hovered);
    }
}

// ---- gauges -----------------------------------------------------------------------------

class DeployGauges : public ::testing::Test {
protected:
    void SetUp() override {
        // Starts from the current hooks and replaces one of them, so the others keep working for
        // the record code.
        RecordHooks hooks = GetRecordHooks();
        hooks.structureMaximum = [](const CCity&, CityStructureKind kind) {
            // The maximum of 0 for posts is deliberate input: it drives the gauge through the case
            // where a fill cannot be worked out by division.
            return kind == CityStructureKind::Keep ? 800 : kind == CityStructureKind::Post ? 0 : 100;
        };
        previous_ = SetRecordHooks(hooks);
        // Clears both codes on all cities, so that a lookup can match just what a test sets
        // itself.
        for (int32_t c = 0; c < kCityCount; ++c) {
            CCity* city = db.GetCityElement().GetCity(static_cast<uint32_t>(c));
            city->Set(CityField::battlefieldA, -1);
            city->Set(CityField::battlefieldB, -1);
        }
    }
    // The hooks are set through a free function and outlive the fixture, so the previous ones must
    // go back or later tests would see these maximums.
    void TearDown() override { SetRecordHooks(previous_); }
    CCity& City(int32_t c) { return *db.GetCityElement().GetCity(static_cast<uint32_t>(c)); }
    CGameData db;
    RecordHooks previous_;
};

// City 20 comes first by index but matches through its B code, and city 30 still wins through its
// A code. So the A codes of all cities have to be tried before a B code counts.
TEST_F(DeployGauges, TheBattlefieldsCityIsFoundByTheFirstCodeBeforeTheSecond) {
    City(20).Set(CityField::battlefieldB, 12);
    City(30).Set(CityField::battlefieldA, 12);
    City(5).Set(CityField::battlefieldB, 7);
    BattlefieldCity c = FindBattlefieldCity(db, 12);
    EXPECT_EQ(c.city, 30);
    // The flag tells which code matched, and with it whether the A or the B set of defence fields
    // belongs to this battlefield.
    EXPECT_FALSE(c.second);
    c = FindBattlefieldCity(db, 7);
    EXPECT_EQ(c.city, 5);
    EXPECT_TRUE(c.second);
    EXPECT_EQ(FindBattlefieldCity(db, 40).city, -1);
}

TEST_F(DeployGauges, KeepsAndPostsShowTheMatchedBattlefieldsStructures) {
    City(3).Set(CityField::battlefieldA, 12);
    City(3).Set(CityField::keepDefenceA, 1000);
    City(3).Set(CityField::postDefenceA, 40, 0);
    City(3).Set(CityField::postDefenceA, 60, 1);
    City(4).Set(CityField::battlefieldB, 13);
    City(4).Set(CityField::keepDefenceB, 250);
    City(4).Set(CityField::postDefenceB, -1, 0);  // none
    const BattlefieldCity a = FindBattlefieldCity(db, 12), b = FindBattlefieldCity(db, 13);
    struct Case {
        const char* name;
        BattlefieldCity city;
        int32_t kind, post;
        bool demo, shown, hasValue;
        int32_t value, maximum, fill, digits;
    };
    // Kinds 0 to 5 read the keep, 6 to 8 the post chosen by its index, and 9 and -1 have no gauge.
    // The bar is 38 wide and rounds down: 250 of 800 gives 250 * 38 / 800 = 11. A gauge can be
    // shown without a value, for an unmatched city or a post of -1, and its digits are then -1.
    // The demonstration gauges need no city.
    const Case cases[] = {
        {"keep above 999", a, 0, 0, false, true, true, 1000, 800, 38, 999},
        {"stronghold kind 5", a, 5, 0, false, true, true, 1000, 800, 38, 999},
        {"post at a maximum of 0", a, 6, 1, false, true, true, 60, 0, 0, 60},
        {"second code's keep", b, 3, 0, false, true, true, 250, 800, 11, 250},
        {"second code's post of none", b, 7, 0, false, true, false, 0, 0, 0, -1},
        {"no city", {}, 2, 0, false, true, false, 0, 0, 0, -1},
        {"kind 9", a, 9, 0, false, false, false, 0, 0, 0, -1},
        {"kind -1", a, -1, 0, false, false, false, 0, 0, 0, -1},
        {"demonstration keep", {}, 4, 0, true, true, true, 100, 100, 38, 100},
        {"demonstration post", {}, 8, 2, true, true, true, 50, 100, 19, 50},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MarkerGauge g = GetMarkerGauge(&db, c.city, c.kind, c.post, c.demo);
        EXPECT_EQ(g.shown, c.shown);
        EXPECT_EQ(g.hasValue, c.hasValue);
        // Without a value the gauge's numbers mean nothing, so for those cases the fill and digits
        // below carry the check.
        if (c.hasValue) {
            EXPECT_EQ(g.value, c.value);
            EXPECT_EQ(g.maximum, c.maximum);
        }
        EXPECT_EQ(GaugeFillWidth(g), c.fill);
        EXPECT_EQ(GaugeShownValue(g), c.digits);
    }
}

TEST(DeployGaugeBars, BarsFillInProportionAndNeverPastTheirWidth) {
    struct Case {
        int32_t value, maximum, fill, digits;
    };
    // The fill is value * 38 / maximum rounded down, so 1 of 100 gives 0 and 99 gives 37, and a
    // full bar needs the full value. A maximum of 0 or less gives an empty bar but keeps the
    // digits. Digits are held to 0..999 independently of the bar: 1000 of 2000 is half a bar, 19,
    // with 999 beside it.
    const Case cases[] = {{0, 100, 0, 0},    {1, 100, 0, 1},   {50, 100, 19, 50}, {99, 100, 37, 99},
                          {100, 100, 38, 100}, {150, 100, 38, 150}, {5, 0, 0, 5},    {5, -3, 0, 5},
                          {1000, 2000, 19, 999}, {-4, 100, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.value << " of " << c.maximum);
        const MarkerGauge g{true, true, c.value, c.maximum};
        EXPECT_EQ(GaugeFillWidth(g), c.fill);
        EXPECT_EQ(GaugeShownValue(g), c.digits);
    }
}

TEST(DeployGaugeBars, PostsAreNumberedInPositionOrder) {
    // The kinds start at position 2, since the camps have none. A position's order is the number
    // of posts, kinds 6 to 8, before it: position 2 is the first post (0), position 4 the second
    // (1), position 6 the third (2). Other positions get the running count too, so position 7
    // reads 3.
    const std::array<int32_t, 6> kinds{6, 0, 8, -1, 7, 9};
    const int32_t want[8] = {0, 0, 0, 1, 1, 2, 2, 3};
    for (int32_t p = 0; p < 8; ++p) EXPECT_EQ(PostOrderOf(kinds, p), want[p]) << p;
}

// ---- pictures on the display ----------------------------------------------------------

class DeployPictures : public WidgetHarness {
protected:
    void SetUp() override {
        // The image files go into the folder before it is started, and set 194 is loaded last, as
        // the marker pictures are drawn from it.
        kit::AddDeploymentSets(folder);
        ASSERT_TRUE(folder.Start());
        ASSERT_EQ(LoadImageSet(194), 1);
    }
    void TearDown() override { ReleaseImageSet(194); }
    static uint32_t At(const CVexorSurface* s, int32_t x, int32_t y) {
        // The cast is needed because PixelAt cannot be called on a const surface; the pixel is
        // just read here.
        return *const_cast<CVexorSurface*>(s)->PixelAt(x, y);
    }
    WidgetImageFolder folder;
    zngl::CHeapAllocator heap;
};

TEST_F(DeployPictures, TheThreeLooksAreTheFramesAndTheDarkenedNormalOne) {
    MarkerPictures m;
    // Image 3505 at this origin is the own camp at the lower left, hence frames 3509 and 3508. The
    // empty gauge leaves the layer with the icon alone.
    ASSERT_TRUE(ComposeMarkerPictures(m, &heap, 3505, {12, 276}, -1, -1, {}));
    // The point 36, 32 lies inside the layer's rectangle too, yet it shows the frame's colour: the
    // looks hold the frame alone, and the icon stays on its own surface.
    EXPECT_TRUE(ColourNear(At(m.looks[0], 36, 32), ImageColour(3509)));
    EXPECT_TRUE(ColourNear(At(m.looks[1], 36, 32), ImageColour(3508)));
    const uint32_t c = ImageColour(3509);
    // Halves red, green and blue separately and keeps alpha full; halving the packed value as a
    // whole would carry bits from one channel into the next.
    const uint32_t half = 0xFF000000u | ((c >> 16 & 0xFF) / 2) << 16 | ((c >> 8 & 0xFF) / 2) << 8 | (c & 0xFF) / 2;
    EXPECT_TRUE(ColourNear(At(m.looks[2], 36, 32), half, 24));
    EXPECT_EQ(m.looks[0]->width, 72);
    EXPECT_EQ(m.looks[0]->height, 64);
    // A camp's layer is the 32 x 32 icon square.
    EXPECT_EQ(m.layerRect.x, 20);
    EXPECT_EQ(m.layerRect.y, 14);
    EXPECT_EQ(m.layer->width, 32);
    EXPECT_TRUE(ColourNear(At(m.layer, 5, 5), ImageColour(3505)));
    // Releasing also clears the pointers, so a released set can be told from a composed one.
    ReleaseMarkerPictures(m);
    EXPECT_EQ(m.layer, nullptr);
    EXPECT_EQ(m.looks[0], nullptr);
}

TEST_F(DeployPictures, Kind9HasNoGaugeAndKeepsTheClosedFrame) {
    MarkerPictures m;
    // Kind 9 has no gauge to fill, so this works with no game data and no city.
    const MarkerGauge none = GetMarkerGauge(nullptr, {}, 9, 0, false);
    // Point kind 2 selects closed frame 3518 for both looks. With no gauge the layer stays the 32
    // x 32 icon square instead of the wider strip.
    ASSERT_TRUE(ComposeMarkerPictures(m, &heap, 3507, {100, 100}, 2, 9, none));
    EXPECT_EQ(m.layerRect.w, 32);
    EXPECT_EQ(m.layerRect.h, 32);
    EXPECT_TRUE(ColourNear(At(m.looks[0], 10, 10), ImageColour(3518)));
    EXPECT_TRUE(ColourNear(At(m.looks[1], 10, 10), ImageColour(3518)));
    ReleaseMarkerPictures(m);
}

TEST_F(DeployPictures, TheGaugeStripShowsBarAndDigitsWithLeadingZerosHidden) {
    struct Case {
        int32_t value, maximum;
        int32_t image, kind;
        std::array<int, 3> digits;  // -1: the cell stays clear of digits
        int32_t fill;
    };
    // Leading zeros are hidden but inner ones are not: 305 shows 3, 0, 5, and 0 itself still shows
    // one digit. 4321 of 5000 shows 999 while its bar uses the real value: 4321 * 38 / 5000 = 32.
    const Case cases[] = {{7, 100, 3501, 0, {-1, -1, 7}, 2},        {42, 100, 3491, 6, {-1, 4, 2}, 15},
                          {305, 100, 3502, 1, {3, 0, 5}, 38},       {0, 0, 3495, 8, {-1, -1, 0}, 0},
                          {4321, 5000, 3499, 7, {9, 9, 9}, 32}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        MarkerPictures m;
        ASSERT_TRUE(ComposeMarkerPictures(m, &heap, c.image, {100, 100}, 1, c.kind, {true, true, c.value, c.maximum}));
        // The conversion below subtracts this offset, so a wrong layer position has to stop the
        // test before pixels are read from the wrong rows.
        ASSERT_EQ(m.layerRect.y, 34);
        ASSERT_EQ(m.layer->width, 72);
        ASSERT_EQ(m.layer->height, 38);
        // Marker coordinates to the layer's.
        auto layer = [&](int32_t x, int32_t y) { return At(m.layer, x, y - 34); };
        for (int i = 0; i < 3; ++i) {
            // Samples a point inside the digit's cell, 4 across and 7 down from its corner; marker
            // row 50 is row 16 of the layer.
            const uint32_t px = layer(kGaugeDigitAt[static_cast<std::size_t>(i)].x + 4, 43 + 7);
            // A hidden digit must match none of the ten digit colours, since a drawn 0 would be
            // just as wrong here as another digit.
            if (c.digits[static_cast<std::size_t>(i)] < 0)
                for (int d = 0; d < 10; ++d) EXPECT_FALSE(ColourNear(px, kit::DigitColour(d))) << "cell " << i;
            else
                EXPECT_TRUE(ColourNear(px, kit::DigitColour(c.digits[static_cast<std::size_t>(i)]))) << "cell " << i;
        }
        // The bar's first column (over the bar, away from the digits) and past its fill.
        const int32_t bar = c.image == 3501 ? kStrongholdBarImage : kPostBarImage;
        const uint32_t first = layer(24, 54);
        // Checks both directions: the bar's first column has its colour when there is a fill, and
        // must not have it when the value is 0.
        EXPECT_EQ(ColourNear(first, ImageColour(bar)), c.fill > 0);
        // Past the fill the background shows (where no digit cell lies over it).
        const int32_t past = 24 + c.fill;
        // Columns 31 to 54 are skipped because digit cells lie there, and a full bar has nothing
        // past it. Fill 2 is sampled at column 26 and fill 32 at column 56, while fill 15 would
        // land on 39 and is left out.
        if (c.fill < 38 && (past < 31 || past >= 55)) {
            EXPECT_TRUE(ColourNear(layer(past, 54), ImageColour(kGaugeBackImage)));
        }
        // The gauge background below the bar.
        EXPECT_TRUE(ColourNear(layer(15, 58), ImageColour(kGaugeBackImage)));
        ReleaseMarkerPictures(m);
    }
}

// ---- the overview -----------------------------------------------------------------------

class DeployOverviewLoad : public DeployPictures {
protected:
    static constexpr int32_t kMap = 0;  // stage 2, picture 1745
    void SetUp() override {
        DeployPictures::SetUp();
        // Every resource a load reads is put in place here, so a test can damage one of them and
        // leave the rest intact.
        res.data[GetOverviewPictureId(kMap)] = kit::OverviewPicture();
        res.data[kPositionKindResource] = kit::PositionKinds(kMap, {5, 6, 9, -1, 0, 10});
        std::vector<uint8_t> table(kStageMarkerResourceBytes, 0);
        const int32_t rects[8][2] = {{12, 276}, {440, 8}, {96, 90}, {223, 7}, {189, 257}, {388, 82}, {0, 0}, {0, 0}};
        for (int i = 0; i < 8; ++i) {
            // Map 0 is stage 2, and blocks count from stage 1, so its rectangles are in block 1.
            // Eight rectangles of 16 bytes follow each other, each as x, y, width and height in
            // 32-bit integers.
            uint8_t* p = &table[kStageMarkerBlockBytes * 1 + 16 * static_cast<std::size_t>(i)];
            StoreI32(p, rects[i][0]);
            StoreI32(p + 4, rects[i][1]);
            // The last two positions keep a size of 0, which makes them positions without a
            // rectangle.
            StoreI32(p + 8, rects[i][0] || rects[i][1] ? 72 : 0);
            StoreI32(p + 12, rects[i][0] || rects[i][1] ? 64 : 0);
        }
        res.data[kStageMarkerResource] = table;
        parent.Setup(&heap, 0, 0x100, {0, 0, 1024, 432}, nullptr);
    }
    MemoryBattleResources res;
    // Set up with the base fixture's heap. Members of a derived class are destroyed before those
    // of its base, so the heap outlives this view.
    CView parent;
};

TEST_F(DeployOverviewLoad, ThePictureKindsAndMarkerRectanglesAreRead) {
    BattlefieldOverview o;
    ASSERT_TRUE(o.LoadBattlefieldOverview(&parent, &heap, kMap, 0, 0x102, res));
    EXPECT_TRUE(o.HasPicture());
    // The last kind was stored as 10, outside the range, and reads as -1.
    EXPECT_EQ(o.Kinds(), (std::array<int32_t, 6>{5, 6, 9, -1, 0, -1}));
    // Kind takes a position, while Kinds starts at position 2: Kind(2) is the first entry and
    // Kind(7) the last. A camp, such as position 1, has no kind.
    EXPECT_EQ(o.Kind(2), 5);
    EXPECT_EQ(o.Kind(7), -1);
    EXPECT_EQ(o.Kind(1), -1);
    struct Case {
        int32_t position;
        bool answer;
        VxPoint at;
        int32_t image;
    };
    // Rectangle and image are answered independently. Position 5 has a rectangle but no kind,
    // hence no image; position 6 has kind 0 and so image 3501, but no rectangle.
    const Case cases[] = {{0, true, {12, 276}, 3506},  {1, true, {440, 8}, 3505},  {2, true, {96, 90}, 3501},
                          {3, true, {223, 7}, 3491},   {4, true, {189, 257}, 3507}, {5, true, {388, 82}, -1},
                          {6, false, {0, 0}, 3501},    {7, false, {0, 0}, -1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // Starts at -1 to show that the point is written even when the answer is false: positions
        // 6 and 7 must come back as 0, 0.
        VxPoint at{-1, -1};
        EXPECT_EQ(o.GetMarkerRect(c.position, at), c.answer);
        EXPECT_EQ(at.x, c.at.x);
        EXPECT_EQ(at.y, c.at.y);
        EXPECT_EQ(o.GetMarkerImage(c.position), c.image);
    }
    // The sprite shows the picture at 256, 57 of the dialog.
    const CImageSprite& s = o.Sprite();
    EXPECT_EQ(s.Rect().x, 256);
    EXPECT_EQ(s.Rect().y, 57);
    EXPECT_TRUE(s.IsVisible());
    EXPECT_TRUE(ColourNear(At(s.OwnSurface(), 10, 10), kit::kPictureLeft));
    // The picture is 512 x 354 with a different colour in each half, so a point near the far
    // corner also shows that it was copied to its full width and height.
    EXPECT_TRUE(ColourNear(At(s.OwnSurface(), 500, 340), kit::kPictureRight));
    Step();
    EXPECT_TRUE(PixelIs(256 + 10, 57 + 10, kit::kPictureLeft));
    EXPECT_TRUE(PixelIs(256 + 400, 57 + 300, kit::kPictureRight));
    // Hidden before the second overview is made. Both sit at the same place on the same parent, so
    // otherwise the picture seen later could be this one's.
    o.SetVisible(false);
    Step();
    EXPECT_FALSE(PixelIs(256 + 10, 57 + 10, kit::kPictureLeft));
    // The camp swap exchanges the camps' images.
    BattlefieldOverview* swapped = CreateBattlefieldOverview(&heap, &parent, kMap, 1, 0x102, res);
    ASSERT_NE(swapped, nullptr);
    EXPECT_TRUE(swapped->HasPicture());
    EXPECT_EQ(swapped->GetMarkerImage(0), 3505);
    EXPECT_EQ(swapped->GetMarkerImage(1), 3506);
    // Position 3 has kind 6, whose pair is 3491 and 3492; the swap therefore reaches the
    // strongholds as well as the camps.
    EXPECT_EQ(swapped->GetMarkerImage(3), 3492);
    Step();
    EXPECT_TRUE(PixelIs(256 + 10, 57 + 10, kit::kPictureLeft));  // the other overview's
    // The pointer is passed by reference and cleared, so the caller is not left holding a
    // destroyed overview.
    DestroyBattlefieldOverview(&heap, swapped);
    EXPECT_EQ(swapped, nullptr);
    Step();
    EXPECT_FALSE(PixelIs(256 + 10, 57 + 10, kit::kPictureLeft));
}

// What the sprite shows is a copy of the loaded picture: drawing the picture again undoes
// any change to the copy, and releasing the overview gives back all it took and takes the
// picture off the screen, the marker data staying readable.
TEST_F(DeployOverviewLoad, DrawingRestoresTheShownCopyAndReleasingGivesBackItsMemory) {
    // Draws a frame before the memory is measured, so that anything a first frame may allocate is
    // not counted against the overview.
    Step();
    const std::size_t before = heap.GetUsedSize();
    BattlefieldOverview o;
    ASSERT_TRUE(o.LoadBattlefieldOverview(&parent, &heap, kMap, 0, 0x102, res));
    // Each surface takes 512 * 354 * 4 = 724992 bytes. Subtracting 1 turns the strict comparison
    // into "at least two of them".
    EXPECT_GT(heap.GetUsedSize(), before + 2u * 512u * 354u * 4u - 1u);  // the picture and its copy
    CVexorSurface* shown = o.Sprite().OwnSurface();
    ASSERT_NE(shown, nullptr);
    o.DrawPicture();
    EXPECT_TRUE(ColourNear(At(shown, 10, 10), kit::kPictureLeft));
    // Overwrites the copy behind the overview's back; the check after it proves the change took,
    // as otherwise the redraw below could pass without doing a thing.
    shown->FillRect({0, 0, 512, 354}, 0xFF0000FFu, 0);
    MarkSurfaceWritten(*shown);
    EXPECT_EQ(At(shown, 10, 10), 0xFF0000FFu);
    o.DrawPicture();
    // The redraw goes into the same surface, so a pointer to it stays valid across DrawPicture.
    EXPECT_EQ(o.Sprite().OwnSurface(), shown);
    EXPECT_TRUE(ColourNear(At(shown, 10, 10), kit::kPictureLeft));
    EXPECT_TRUE(ColourNear(At(shown, 500, 340), kit::kPictureRight));
    Step();
    EXPECT_TRUE(PixelIs(256 + 10, 57 + 10, kit::kPictureLeft));
    o.ReleaseBattlefieldOverview();
    EXPECT_FALSE(o.HasPicture());
    EXPECT_EQ(o.Sprite().OwnSurface(), nullptr);
    EXPECT_EQ(heap.GetUsedSize(), before);
    o.DrawPicture();  // nothing to draw from or into
    // Making a released overview visible must not bring the picture back, which the last frame of
    // this test confirms.
    o.SetVisible(true);
    o.ReleaseBattlefieldOverview();  // a second release does nothing
    EXPECT_EQ(heap.GetUsedSize(), before);
    // Kinds and the camp swap are kept outside the released surfaces, so the marker image of
    // position 2 can still be asked for.
    EXPECT_EQ(o.GetMarkerImage(2), 3501);
    Step();
    EXPECT_FALSE(PixelIs(256 + 10, 57 + 10, kit::kPictureLeft));
}

TEST_F(DeployOverviewLoad, AMissingPictureLeavesOnlyTheCampsAtTheOriginLoggedOnce) {
    // The process id keeps test processes that run at the same time out of each other's log.
    const auto dir = std::filesystem::temp_directory_path() / ("dep-layout-log-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The log is shared by the whole process, so it is closed first and then opened in the new
    // directory, where its text can be counted.
    GetErrLog().Close();
    ASSERT_TRUE(GetErrLog().Open(dir.string(), dir.string()));
    const std::vector<uint8_t> picture = res.data[GetOverviewPictureId(kMap)];
    const std::vector<uint8_t> table = res.data[kStageMarkerResource];
    std::vector<uint8_t> damaged = picture;
    damaged.resize(40);
    const char* names[] = {"missing picture", "damaged picture", "short marker table", "missing marker table"};
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(names[round]);
        // Both resources are restored before one is broken, so a round tests a single fault and
        // not the sum of the earlier ones.
        res.data[GetOverviewPictureId(kMap)] = picture;
        res.data[kStageMarkerResource] = table;
        if (round == 0) res.data.erase(GetOverviewPictureId(kMap));
        if (round == 1) res.data[GetOverviewPictureId(kMap)] = damaged;
        // One byte missing at the very end is enough to refuse the whole table, although the
        // stage's own block lies near its start.
        if (round == 2) res.data[kStageMarkerResource].resize(table.size() - 1);
        if (round == 3) res.data.erase(kStageMarkerResource);
        BattlefieldOverview o;
        EXPECT_FALSE(o.LoadBattlefieldOverview(&parent, &heap, kMap, 0, 0x102, res));
        EXPECT_FALSE(o.HasPicture());
        EXPECT_EQ(o.Sprite().OwnSurface(), nullptr);
        // The kind resource is intact in these rounds, yet no kinds are kept: a failed load falls
        // back as a whole instead of keeping the parts that were readable.
        EXPECT_EQ(o.Kinds(), (std::array<int32_t, 6>{-1, -1, -1, -1, -1, -1}));
        VxPoint at{-1, -1};
        // The camps still answer true, at 0, 0. The point was set to -1 beforehand, so the zeros
        // are really written by the call.
        EXPECT_TRUE(o.GetMarkerRect(0, at));
        EXPECT_EQ(at.x, 0);
        EXPECT_EQ(at.y, 0);
        EXPECT_TRUE(o.GetMarkerRect(1, at));
        for (int32_t p = 2; p < 8; ++p) EXPECT_FALSE(o.GetMarkerRect(p, at)) << p;
        for (int32_t p = 2; p < 8; ++p) EXPECT_EQ(o.GetMarkerImage(p), -1) << p;
        std::array<PositionMarker, 8> markers;
        // The count is the two camps, which get their markers even without a picture; the
        // strongholds have neither image nor rectangle.
        EXPECT_EQ(BuildPositionMarkers(o, {}, nullptr, false, &heap, markers), 2);
        ReleasePositionMarkers(markers);
    }
    const std::string path = GetErrLog().GetPath();
    // Closed before the file is read, so that what was logged is on disk, and before the directory
    // is removed.
    GetErrLog().Close();
    std::ifstream in(path, std::ios::binary);
    const std::string logged((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Removed as soon as the text is in memory, so a failed expectation below leaves no directory
    // behind.
    std::filesystem::remove_all(dir);
    auto count = [&](const char* what) {
        std::size_t lines = 0;
        // Counts occurrences of the text, not lines, moving one character past each hit to search
        // on.
        for (std::size_t at = logged.find(what); at != std::string::npos; at = logged.find(what, at + 1)) ++lines;
        return lines;
    };
    // Once for each load: the picture's two, then the marker table's two (its reader's
    // refusal and the fall-back).
    EXPECT_EQ(count("overview picture"), 2u) << logged;
    // The message names the stage, which is 2 for map 0, and not the map number.
    EXPECT_EQ(count("marker rectangles of stage 2 refused"), 2u) << logged;
    EXPECT_EQ(count("shown without picture"), 2u) << logged;
}

TEST_F(DeployOverviewLoad, AShortKindResourceGivesKindsOfNone) {
    // Ten bytes do not even hold the first map's 24-byte block. Unlike a bad picture or marker
    // table, this does not fail the load.
    res.data[kPositionKindResource].resize(10);
    BattlefieldOverview o;
    ASSERT_TRUE(o.LoadBattlefieldOverview(&parent, &heap, kMap, 0, 0x102, res));
    EXPECT_EQ(o.Kinds(), (std::array<int32_t, 6>{-1, -1, -1, -1, -1, -1}));
    for (int32_t p = 2; p < 8; ++p) EXPECT_EQ(o.GetMarkerImage(p), -1) << p;
    std::array<PositionMarker, 8> markers;
    // Positions 2 to 5 do have rectangles here, but without a kind they have no image, so just the
    // two camps are built.
    EXPECT_EQ(BuildPositionMarkers(o, {}, nullptr, false, &heap, markers), 2);
    ReleasePositionMarkers(markers);
}

TEST_F(DeployOverviewLoad, MarkersPairEachStrongholdWithItsPointRecords) {
    BattlefieldOverview o;
    // Has to be replaced before the load, which reads the kinds; four strongholds are wanted here,
    // one more than there are fort records to pair.
    res.data[kPositionKindResource] = kit::PositionKinds(kMap, {5, 6, 9, 0, -1, -1});
    ASSERT_TRUE(o.LoadBattlefieldOverview(&parent, &heap, kMap, 0, 0x102, res));
    // hq x2, a small fort (2..4), a gate (22..24), a large fort (91..94), a medium one (5..7).
    const std::vector<int32_t> ids{0, 1, 2, 3, 4, 22, 23, 24, 91, 92, 93, 94, 5, 6, 7};
    std::array<PositionMarker, 8> m;
    // Two camps and the four strongholds that have both a kind and a rectangle.
    ASSERT_EQ(BuildPositionMarkers(o, ids, nullptr, false, &heap, m), 6);
    struct Case {
        int32_t position, image, record;
        bool selectable;
        VxRect rect;
    };
    // Rectangles are moved by the picture's place in the dialog, 256 and 57: the first camp's 12,
    // 276 becomes 268, 333. Strongholds take the fort records in order, 2, 8 and 12, passing over
    // the gate at 5. The fourth finds no record and gets -1, but is still shown and selectable.
    // The enemy camp and the closed kind 9 cannot be selected.
    const Case cases[] = {
        {0, 3506, -1, false, {268, 333, 72, 64}}, {1, 3505, -1, true, {696, 65, 72, 64}},
        {2, 3501, 2, true, {352, 147, 72, 64}},   {3, 3491, 8, true, {479, 64, 72, 64}},
        {4, 3507, 12, false, {445, 314, 72, 64}}, {5, 3501, -1, true, {644, 139, 72, 64}},
        {6, -1, -1, false, {0, 0, 0, 0}},         {7, -1, -1, false, {0, 0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        const PositionMarker& p = m[static_cast<std::size_t>(c.position)];
        EXPECT_EQ(p.markerImage, c.image);
        EXPECT_EQ(p.pointRecord, c.record);
        EXPECT_EQ(p.selectable, c.selectable);
        EXPECT_EQ(p.rect.x, c.rect.x);
        EXPECT_EQ(p.rect.y, c.rect.y);
        EXPECT_EQ(p.rect.w, c.rect.w);
        EXPECT_EQ(p.rect.h, c.rect.h);
        // Pictures are composed just for positions with an image; the two empty slots must stay
        // without surfaces.
        EXPECT_EQ(p.pictures.layer != nullptr, c.image >= 0);
    }
    // The post paired with the large fort draws the large frame; kind 9 paired with a
    // kind-2 record the closed frame of kind 2.
    EXPECT_TRUE(ColourNear(At(m[3].pictures.looks[0], 5, 5), ImageColour(3523)));
    EXPECT_TRUE(ColourNear(At(m[4].pictures.looks[0], 5, 5), ImageColour(3518)));
    // The second look is the hovered one: a stronghold paired with a point of kind 1 uses frame
    // 3525 there.
    EXPECT_TRUE(ColourNear(At(m[2].pictures.looks[1], 5, 5), ImageColour(3525)));
    EXPECT_EQ(m[4].pictures.layerRect.w, 32);  // kind 9: no gauge
    // A stronghold of kind 5 has a gauge, so its layer is the full 72 wide strip even without game
    // data to fill it.
    EXPECT_EQ(m[2].pictures.layerRect.w, 72);
    ReleasePositionMarkers(m);
    for (const PositionMarker& p : m) EXPECT_EQ(p.pictures.layer, nullptr);
}

}  // namespace
}  // namespace battle::deploy
