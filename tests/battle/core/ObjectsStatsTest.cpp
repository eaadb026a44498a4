// The object model, the statistics block and hints, the city battlefield
// values, the small setters, the record adders, the picture index records,
// the battle arithmetic and the presentation posts.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <cstring>

#include "tests/battle/BattleTestKit.h"
#include "rules/core/IntSqrt.h"
#include "battle/core/BattleDirections.h"
#include "battle/core/BattleMath.h"
#include "battle/core/BattleState.h"
#include "battle/core/BtlList.h"
#include "battle/core/BattleManagers.h"
#include "battle/field/GroundGrid.h"
#include "battle/field/MapView.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/stats/BattleStatistics.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/RecordAdders.h"
#include "data/RuleTables.h"
#include "data/records/District.h"
#include "rules/cities/CityEconomy.h"
#include "ui/PictureArchiveIndex.h"
#include "tests/battle/WarWorld.h"

namespace {

// The tests here pin small, mostly independent battle helpers to exact values. Statistics, the
// node pool's record and the managers are shared by the whole process, so the tests that use them
// dirty or reset them first. Setters for packed records are run over a known bit pattern, so that
// damage to neighbouring fields shows. The arithmetic is compared with plain reference formulas in
// wider integers over fixed pseudo-random sequences, counting mismatches and checking the total
// once. Tests that need cities, forces or parameters derive from BattleWarWorld.
TEST(BattleObjects, PointDefaultsAndKindRanges) {
    CBtlObjPoint p;
    EXPECT_EQ(p.displayVariant, 2) << "the first Update always redraws";
    EXPECT_EQ(p.refresh, 1);
    EXPECT_EQ(p.index, 0);
    EXPECT_EQ(p.GetKind(), kBtlObjPoint);
    EXPECT_EQ(p.IsTargetable(), 0);
    EXPECT_EQ(p.IsUnitFlagged(0xFFFFFFFFu), 0);
    EXPECT_EQ(p.GetUnitIndex(), -1);
    battle::Vec2 out{1, 1};
    EXPECT_EQ(p.GetPosition(out), (battle::Vec2{0, 0}));
    p.side = 1;
    p.position = {51200, 102400};
    EXPECT_EQ(p.GetSide(), 1);
    EXPECT_EQ(&p.GetPosition(out), &out);
    EXPECT_EQ(out, (battle::Vec2{51200, 102400}));
}

TEST(BattleObjects, IsPointKindInGroupAtEveryEdge) {
    // Group g covers the kinds from starts[g] up to, but not including, starts[g + 1], so the 22
    // groups need 23 numbers and the final 95 is just an end. Groups 13 and 14 hold one kind each,
    // 42 and 43, where the first and last checks meet.
    const int32_t starts[kPointKindGroups + 1] = {0, 2, 5, 8, 10, 12, 18, 22, 25, 28, 31, 34,
                                                  38, 42, 43, 44, 48, 55, 61, 83, 87, 91, 95};
    for (int g = 0; g < kPointKindGroups; ++g) {
        SCOPED_TRACE(g);
        EXPECT_FALSE(IsPointKindInGroup(g, starts[g] - 1));
        EXPECT_TRUE(IsPointKindInGroup(g, starts[g]));
        EXPECT_TRUE(IsPointKindInGroup(g, starts[g + 1] - 1));
        EXPECT_FALSE(IsPointKindInGroup(g, starts[g + 1]));
    }
    EXPECT_TRUE(IsPointKindInGroup(21, 94));
    EXPECT_FALSE(IsPointKindInGroup(21, 95));
    EXPECT_FALSE(IsPointKindInGroup(22, 95));
    EXPECT_FALSE(IsPointKindInGroup(-1, 0));
}

TEST(BattleStatisticsBlock, ResetAndFortShares) {
    BattleStatistics& s = GetBattleStatistics();
    // A non-zero fill makes the reset prove itself: officers must come back as -1 and counts as 0,
    // neither of which the pattern holds.
    std::memset(&s, 0x11, sizeof s);
    ResetBattleStatistics();
    EXPECT_EQ(s.units[0].officer, -1);
    EXPECT_EQ(s.units[35].officer, -1);
    EXPECT_EQ(s.units[35].troopsLost, 0);
    EXPECT_EQ(s.headquarters[1].officer, -1);
    EXPECT_EQ(s.forts[5].officer, -1);
    EXPECT_EQ(s.forts[5].kills, 0);
    EXPECT_EQ(s.plansInForce[0], -1);
    EXPECT_EQ(s.plansInForce[1], -1);
    EXPECT_EQ(s.reservePoolsAtEnd[1], 0);
    EXPECT_EQ(s.outcome[7], 0);
    EXPECT_EQ(GetFortHoldingShare(0), 0) << "no time held";
    // Side 0 holds two forts and side 1 one fort for 10 s (100 ticks).
    const int32_t sides[6] = {0, 0, 1, -1, 2, 2};
    for (int t = 0; t < 100; ++t) AddFortHoldingTicks(sides);
    EXPECT_EQ(s.fortHoldingTime[0][0], 10000);
    EXPECT_EQ(s.fortHoldingTime[4][0] + s.fortHoldingTime[4][1], 0) << "neutral forts count for nobody";
    // Side 0 has 2 x 10,000 of the 30,000 held in total, 66.67 percent, cut to 66; side 1 gets 33.
    // The shares need not add up to 100, and with nothing held the answer is 0 instead of a
    // division by zero.
    EXPECT_EQ(GetFortHoldingShare(0), 66);
    EXPECT_EQ(GetFortHoldingShare(1), 33);
    EXPECT_EQ(GetFortHoldingShare(2), 0);
    // Unit records lie 16 to a side, so unit 3 of side 1 is entry 19.
    s.units[16 + 3].officer = 77;
    s.units[16 + 3].damageDealt = 500;
    s.units[16 + 3].kills = 2;
    s.units[16 + 3].secondCount = 4;
    s.units[16 + 3].tacticsUsed = 1;
    EXPECT_EQ(GetUnitStatOfficer(1, 3), 77);
    EXPECT_EQ(GetUnitStatDamage(1, 3), 500);
    EXPECT_EQ(GetUnitStatKills(1, 3), 2);
    EXPECT_EQ(GetUnitStatCount(1, 3), 4);
    EXPECT_EQ(GetUnitStatTactics(1, 3), 1);
    // A side above 1 has no unit records and answers null; the getter for a unit number past 15
    // answers -1.
    EXPECT_EQ(GetUnitStatistics(2, 0), nullptr);
    EXPECT_EQ(GetUnitStatOfficer(0, 16), -1);
}

TEST(BattleHints, PendingOnlyInGuidedPracticeOutsideOnlineKinds) {
    battle::BattleState s;
    EXPECT_FALSE(IsHintPending(9, s));
    // Both fields have to be set before any hint is pending; the end of the test switches off one
    // condition at a time to show that each blocks hints by itself.
    s.practice = 1;
    s.guidance = 1;
    EXPECT_TRUE(IsHintSystemActive(s));
    EXPECT_TRUE(IsHintPending(9, s));
    MarkHintShown(9, s);
    MarkHintShown(100, s);
    EXPECT_FALSE(IsHintPending(9, s));
    EXPECT_TRUE(IsHintPending(10, s));
    EXPECT_FALSE(IsHintPending(100, s));
    // Hint 100 is bit 100 - 64 = 36 of the second word. Numbers outside 0 to 127 have no bit and
    // are never pending.
    EXPECT_EQ(s.hintsShown[1], uint64_t{1} << 36) << "hints 64-127 in the second word";
    EXPECT_FALSE(IsHintPending(128, s));
    EXPECT_FALSE(IsHintPending(-1, s));
    s.kind = 2;
    EXPECT_FALSE(IsHintPending(10, s));
    s.kind = 0;
    s.guidance = 0;
    EXPECT_FALSE(IsHintPending(10, s));
}

TEST(BattleStateRecord, ResetKeepsTheReplayCounter) {
    battle::BattleState s;
    s.replaySlot = 7;
    s.clock = 5;
    // The mask is 2, bit 1, so the player is side 1 even though the default side is 0: a mask that
    // is set wins over the default.
    s.playerSideMask = 2;
    s.defaultPlayerSide = 0;
    EXPECT_EQ(battle::GetPlayerSide(s), 1);
    EXPECT_EQ(battle::GetEnemySide(s), 0);
    battle::ResetBattleState(s);
    // The slot counter has to outlive the reset, or each battle would write its replay over slot
    // 0.
    EXPECT_EQ(s.replaySlot, 7);
    EXPECT_EQ(s.clock, 0);
    EXPECT_EQ(s.firstRulerSlot, -1);
    EXPECT_EQ(s.result, -1);
    EXPECT_EQ(s.pauseOwner, 1);
    EXPECT_EQ(s.practiceType, -1);
    EXPECT_EQ(s.currentTune, -1);
    s.defaultPlayerSide = 1;
    EXPECT_EQ(battle::GetPlayerSide(s), 1) << "mask 0 answers the default side";
}

class CityValuesTest : public BattleWarWorld {};

TEST_F(CityValuesTest, FirstAndSecondMapValues) {
    CCity& c = City(war.targetCity);
    const int32_t gateCap = CityGateMaximum(*db, c);
    const int32_t mainCap = CityPassMaximum(*db, c);
    ASSERT_GT(gateCap, 0);
    ASSERT_GT(mainCap, 0);
    // Both cities' map numbers are set before anything is read, because with the first one at -1
    // the first-map getters answer -1 whatever is stored.
    c.Set(CityField::battlefieldA, 4);
    c.Set(CityField::battlefieldB, 5);
    struct Case { int32_t value, stored; };
    // -1 is a value of its own and is stored as it is, while other negatives become 0 and values
    // above the maximum are cut to it.
    for (const Case& k : {Case{100, 100}, Case{gateCap + 1, gateCap}, Case{-7, 0}, Case{-1, -1}}) {
        SetCityBattlefieldParam(c, 1, k.value);
        EXPECT_EQ(GetCityBattlefieldParam(c, 1), k.stored) << k.value;
        SetCitySecondBattlefieldParam(c, 2, k.value);
        EXPECT_EQ(GetCitySecondBattlefieldParam(c, 2), k.stored) << k.value;
    }
    // Word 41 is shared: the 13 bits from bit 16 up are the fourth value, the low 16 belong to
    // another field. The word is saved to check that field later.
    const int32_t wordBefore = static_cast<int32_t>(LoadWordLE(c.Record() + 41 * 4));
    SetCityBattlefieldParam4(c, mainCap + 50);
    // The 13-bit field is signed, so 4095 is the largest value it can give back, even for a city
    // whose maximum is higher; -1 fills it with ones, 0x1FFF.
    EXPECT_EQ(GetCityBattlefieldParam4(c), std::min(mainCap, 4095));
    SetCityBattlefieldParam4(c, -1);
    EXPECT_EQ(GetCityBattlefieldParam4(c), -1);
    EXPECT_EQ(LoadWordLE(c.Record() + 41 * 4) >> 16 & 0x1FFF, 0x1FFFu) << "all ones";
    EXPECT_EQ(static_cast<int32_t>(LoadWordLE(c.Record() + 41 * 4)) & 0xFFFF, wordBefore & 0xFFFF)
        << "the public order beside it stays";
    SetCitySecondBattlefieldParam4(c, 300);
    EXPECT_EQ(GetCitySecondBattlefieldParam4(c), std::min(300, mainCap));
    // A bad index reads 0, not the -1 that stands for a missing map, and a write to it is ignored.
    EXPECT_EQ(GetCityBattlefieldParam(c, 3), 0) << "index above 2";
    SetCityBattlefieldParam(c, 3, 5);  // nothing
    // Without a first map every first-map value reads -1, whatever is stored.
    SetCityBattlefieldParam(c, 0, 60);
    c.Set(CityField::battlefieldA, -1);
    for (int i = 0; i < 3; ++i) EXPECT_EQ(GetCityBattlefieldParam(c, i), -1);
    EXPECT_EQ(GetCityBattlefieldParam4(c), -1);
    // The getters hide the values without erasing them: the 60 stored before the map was taken
    // away is still in the record.
    EXPECT_EQ(c.Get(CityField::gateDefenceA, 0), 60);
    EXPECT_NE(GetCitySecondBattlefieldParam4(c), -1) << "the second map is still there";
}

TEST(SmallSetters, ArmyAmountStateAndValue30000) {
    uint8_t record[100];
    // The 0xAB fill gives the bits around each field a known value that a careless store would
    // disturb.
    std::memset(record, 0xAB, sizeof record);
    struct Case { int32_t value; uint32_t stored; };
    // The field is 3 bits wide: 5 is cut to 2, -1 is stored as all ones, 7, and -3 becomes 0.
    for (const Case& c : {Case{5, 2}, Case{2, 2}, Case{1, 1}, Case{0, 0}, Case{-1, 7}, Case{-3, 0}}) {
        SetArmyStateField(record, c.value);
        EXPECT_EQ(LoadWordLE(record + 60) & 7u, c.stored) << c.value;
        EXPECT_EQ(LoadWordLE(record + 60) & ~7u, 0xABABABABu & ~7u) << "other bits stay";
    }
    // The amount has 21 bits, enough for 2,097,151, so the cap of 800,000 comes from the rule and
    // not from the width.
    for (const Case& c : {Case{900000, 800000}, Case{123, 123}, Case{0, 0}, Case{-5, 0}}) {
        SetArmyAmountField(record, c.value);
        EXPECT_EQ(LoadWordLE(record + 52) & 0x1FFFFFu, c.stored) << c.value;
        EXPECT_EQ(LoadWordLE(record + 52) & ~0x1FFFFFu, 0xABABABABu & ~0x1FFFFFu);
    }
    // Here -1 is no special value: it becomes 0 like any other negative, and the value takes the
    // whole word.
    for (const Case& c : {Case{40000, 30000}, Case{-1, 0}, Case{600, 600}}) {
        SetRecordValue30000(record, c.value);
        EXPECT_EQ(LoadWordLE(record + 4), c.stored);
    }
}

class RecordAddersTest : public BattleWarWorld {};

TEST_F(RecordAddersTest, ClampsKeepOtherBits) {
    CDistrict& d = *db->GetDistrictElement().GetDistrict(0);
    d.SetRaw(DistrictField::gold, 9999990);
    // The adders return the stored result: 9,999,990 + 100 is cut to 10,000,000.
    EXPECT_EQ(AddAmount1(d, 100), 10000000);
    // The largest negative step ends at 0 and does not wrap round to a large positive amount.
    EXPECT_EQ(AddAmount1(d, INT32_MIN), 0);
    EXPECT_EQ(AddAmount1(d, 55), 55);
    CForce& f = *db->GetForceElement().GetForce(0);
    f.SetRaw(ForceField::credit, 9000);
    EXPECT_EQ(AddPoints(f, 999), 9999);
    EXPECT_EQ(AddPoints(f, 5), 9999);
    EXPECT_EQ(AddPoints(f, -20000), 0);

    CResult& r = *db->GetResultElement().GetResult(3);
    // Eight bytes are filled because the setters in the table touch words 0 and 1.
    std::memset(r.Record(), 0x5A, 8);
    // A row names the setter, the word, the field's lowest bit and width, the value given and the
    // raw bits expected. In all three fields -1 becomes all ones (127, 4095, 31), lower values
    // become 0, and large ones stop at 39, 1,499 or 15.
    struct Case { void (*set)(CResult&, int32_t); int word, lo, width; int32_t value; uint32_t stored; };
    const Case cases[] = {
        {SetResultHouseDesign, 0, 17, 7, -1, 127}, {SetResultHouseDesign, 0, 17, 7, -4, 0},
        {SetResultHouseDesign, 0, 17, 7, 50, 39},  {SetResultHouseDesign, 0, 17, 7, 12, 12},
        {SetResultOfficer, 1, 0, 12, -1, 4095},    {SetResultOfficer, 1, 0, 12, -5, 0},
        {SetResultOfficer, 1, 0, 12, 2000, 1499},  {SetResultOfficer, 1, 0, 12, 321, 321},
        {SetResultKind, 1, 12, 5, -1, 31},         {SetResultKind, 1, 12, 5, -2, 0},
        {SetResultKind, 1, 12, 5, 16, 15},         {SetResultKind, 1, 12, 5, 3, 3},
    };
    for (const Case& c : cases) {
        // The word is read afresh for each row, because earlier rows have already changed other
        // fields in it.
        const uint32_t before = LoadWordLE(r.Record() + 4 * c.word);
        c.set(r, c.value);
        // For bits 17 to 23 this is 127 << 17; inside the mask the new value is checked, outside
        // it the old bits.
        const uint32_t mask = ((1u << c.width) - 1u) << c.lo;
        const uint32_t word = LoadWordLE(r.Record() + 4 * c.word);
        EXPECT_EQ((word & mask) >> c.lo, c.stored) << c.value;
        EXPECT_EQ(word & ~mask, before & ~mask) << "other bits stay";
    }
}

TEST(PictureIndex, ResetReleaseContainsAndRanges) {
    PictureArchiveIndex index;
    EXPECT_EQ(index.resourceId, -1);
    EXPECT_EQ(index.entries[1999].surface, -1);
    index.resourceId = 504;
    index.firstId = 10;
    index.lastId = 20;
    index.header[0] = 'L';
    index.state = 1;
    index.keep = 1;
    index.entries[3] = {{1, 2, 3, 4}, 7};
    index.Release();  // no surfaces: only id, header and state words
    EXPECT_EQ(index.resourceId, -1);
    EXPECT_EQ(index.header[0], 0);
    EXPECT_EQ(index.state, 0);
    EXPECT_EQ(index.keep, 0);
    // Release leaves the id range and the entries as they were; it takes Reset to bring those back
    // to their starting values.
    EXPECT_EQ(index.firstId, 10u);
    EXPECT_EQ(index.entries[3].surface, 7);
    // Both ends of the range belong to it, and ids are compared as unsigned, so -1 counts as the
    // largest id.
    EXPECT_EQ(index.Contains(10), 1);
    EXPECT_EQ(index.Contains(20), 1);
    EXPECT_EQ(index.Contains(21), 0);
    EXPECT_EQ(index.Contains(9), 0);
    EXPECT_EQ(index.Contains(-1), 0);
    index.lastId = 0xFFFFFFFFu;
    EXPECT_EQ(index.Contains(-1), 1) << "only a range ending at the largest unsigned value holds -1";
    index.Reset();
    EXPECT_EQ(index.entries[3].surface, -1);
    EXPECT_EQ(index.firstId, 0u);
    const ResourceRange* faces = GetFaceResourceRanges();
    EXPECT_EQ(faces[0].resourceId, 504);
    EXPECT_EQ(faces[4].lastId, 8219);
    EXPECT_EQ(faces[2].firstId, 4000);
    EXPECT_EQ(faces[4].extra, 0);
    const ResourceRange* pictures = GetPictureResourceRanges();
    EXPECT_EQ(pictures[6].resourceId, 567);
    EXPECT_EQ(pictures[6].firstId, 261);
    EXPECT_EQ(pictures[1].lastId, 214);
}

TEST(BattleArithmetic, VectorLengthAndScaling) {
    using namespace battle;
    struct Case { int32_t x, y, length; };
    // Components above 32,766 are halved together until both fit, and the root is shifted back,
    // which loses low bits: 65,535 becomes 16,383 after two halvings and gives 65,532. INT32_MIN
    // becomes 16,384 after 17, and 16,384 << 17 is 2^31, held at INT32_MAX.
    const Case cases[] = {{3, 4, 5},         {32766, 0, 32766}, {32767, 0, 32766}, {65535, 0, 65532},
                          {-3, -4, 5},       {0, 0, 0},         {INT32_MIN, 0, INT32_MAX}, {0, -32767, 32766}};
    for (const Case& c : cases) {
        EXPECT_EQ(IntVectorLength(c.x, c.y), c.length) << c.x << "," << c.y;
    }
    // 40,000 needs one halving: the root of 15,000 and 20,000 squared is 25,000, doubled to
    // 50,000.
    EXPECT_EQ(BattleDistance({0, 0}, {30000, 40000}), 50000);
    // The difference is 2^32 - 1; taken in 32 bits it would wrap to -1.
    EXPECT_GT(BattleDistance({INT32_MIN, 0}, {INT32_MAX, 0}), 0);
    EXPECT_EQ(ScaleVector({100, -50}, 3, 2), (Vec2{150, -75}));
    // A zero divisor returns the vector unscaled.
    EXPECT_EQ(ScaleVector({100, -50}, 3, 0), (Vec2{100, -50}));
    EXPECT_EQ(ScaleVector({2000000000, 0}, 2000000000, 1), (Vec2{INT32_MAX, 0}));
    // The length is 5, so the parts become 3 x 10 / 5 and 4 x 10 / 5. The zero vector below has no
    // length to divide by and stays zero.
    EXPECT_EQ(ScaleVectorToLength({3, 4}, 10), (Vec2{6, 8}));
    EXPECT_EQ(ScaleVectorToLength({0, 0}, 10), (Vec2{0, 0}));
    EXPECT_EQ(MulDiv(2000000000, 3, 4), 1500000000);
    // Quotients are cut toward zero: -3.5 gives -3, not -4.
    EXPECT_EQ(MulDiv(-7, 1, 2), -3);
    EXPECT_EQ(MulDiv(5, 5, 0), 0);
    // 2^31 does not fit in 32 bits, and plain C++ division would be undefined here; the result is
    // defined as INT32_MIN.
    EXPECT_EQ(SafeDiv(INT32_MIN, -1), INT32_MIN);
    EXPECT_EQ(SafeMod(INT32_MIN, -1), 0);
    // A zero divisor leaves the value as it is, unlike MulDiv, which answers 0.
    EXPECT_EQ(SafeDiv(9, 0), 9);
    EXPECT_EQ(WrapMul32(INT32_MAX, 2), -2);
}

TEST(BattleArithmetic, VectorLengthsAreTheIntegerRootsOfTheRules) {
    // Every length equals the rules' IntSqrt of the halved squares, shifted back.
    uint32_t seed = 1;
    int differ = 0;
    for (int i = 0; i < 200000; ++i) {
        seed = seed * 1103515245u + 12345u;
        // Shifting by 0 to 15 bits taken from the seed mixes large and small components, so
        // different numbers of halvings come up.
        const int32_t x = static_cast<int32_t>(seed) >> (seed & 15), y = static_cast<int32_t>(seed * 2654435761u) >> ((seed >> 4) & 15);
        // Magnitudes are taken in 64 bits because -INT32_MIN does not fit in 32.
        int64_t ax = x < 0 ? -static_cast<int64_t>(x) : x, ay = y < 0 ? -static_cast<int64_t>(y) : y;
        int shift = 0;
        while (ax > 32766 || ay > 32766) ax >>= 1, ay >>= 1, ++shift;
        // With both parts at most 32,766 the sum of squares is at most 2,147,221,512, which fits
        // the int32_t that IntSqrt is given.
        const int64_t expected = static_cast<int64_t>(IntSqrt(static_cast<int32_t>(ax * ax + ay * ay))) << shift;
        differ += battle::IntVectorLength(x, y) != std::min<int64_t>(expected, INT32_MAX);
    }
    EXPECT_EQ(differ, 0);
    EXPECT_EQ(battle::IntVectorLength(32766, 32766), IntSqrt(2 * 32766 * 32766));
}

// Points a distance test may meet: differences of every width up to the
// 32-bit ends, so every number of halvings and the wide path come up.
struct PointPairs {
    uint64_t state;
    int32_t Next() {
        state = state * 6364136223846793005ull + 1442695040888963407ull;
        // The upper half of the state is returned: the low bits of a generator of this kind repeat
        // after short periods.
        return static_cast<int32_t>(state >> 32);
    }
    battle::Vec2 Near(battle::Vec2 a) {
        const int bits = static_cast<int>(static_cast<uint32_t>(Next()) % 33);
        // The width sets the size of the offset: 8 bits shift by 24 and give -128 to 127, and 0
        // bits give the same coordinate. The cap at 31 keeps the shift at 1 or more.
        auto offset = [&] { return bits == 0 ? 0 : static_cast<int64_t>(Next()) >> (32 - std::min(bits, 31)); };
        // The sum is made in 64 bits and held at the 32-bit ends, so a point near an end does not
        // wrap to the far side.
        auto clamp = [](int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); };
        return {clamp(a.x + offset()), clamp(a.y + offset())};
    }
};

TEST(BattleArithmetic, DistanceBelowIsTheComparedDistance) {
    // The root-free test against the distance itself at the distance, one
    // either side of it and at limits of its own, over every halving count.
    using battle::BattleDistance;
    using battle::BattleDistanceBelow;
    PointPairs rng{99};
    int differ = 0, wide = 0;
    for (int i = 0; i < 300000; ++i) {
        // Braces evaluate from left to right, so x and y take their numbers in a fixed order and
        // the sequence is the same for every compiler.
        const battle::Vec2 a{rng.Next(), rng.Next()};
        // One pair in seven is wholly random; these supply the differences above INT32_MAX that
        // the wide count below needs, as Near moves a point by at most 2^30.
        const battle::Vec2 b = i % 7 == 0 ? battle::Vec2{rng.Next(), rng.Next()} : rng.Near(a);
        const int32_t d = BattleDistance(a, b);
        wide += (std::abs(int64_t{a.x} - b.x) > INT32_MAX || std::abs(int64_t{a.y} - b.y) > INT32_MAX) ? 1 : 0;
        for (int64_t limit : {int64_t{d} - 1, int64_t{d}, int64_t{d} + 1, int64_t{d} + (d >> 12), int64_t{rng.Next()}}) {
            // When the distance is INT32_MAX, d + 1 is held at INT32_MAX, and the expected answer
            // is false again.
            const int32_t l = static_cast<int32_t>(std::clamp<int64_t>(limit, INT32_MIN, INT32_MAX));
            // The limit itself is not below: the test is strict, as the fixed cases with 50,000
            // and 50,001 show.
            differ += BattleDistanceBelow(a, b, l) != (d < l);
        }
    }
    EXPECT_EQ(differ, 0);
    EXPECT_GT(wide, 1000) << "the wide path was taken";
    EXPECT_FALSE(BattleDistanceBelow({5, 5}, {5, 5}, 0));
    EXPECT_TRUE(BattleDistanceBelow({5, 5}, {5, 5}, 1));
    EXPECT_FALSE(BattleDistanceBelow({0, 0}, {30000, 40000}, 50000));
    EXPECT_TRUE(BattleDistanceBelow({0, 0}, {30000, 40000}, 50001));
    // The true distance is larger than INT32_MAX, but BattleDistance stops there, so it does not
    // count as below it.
    EXPECT_FALSE(BattleDistanceBelow({INT32_MIN, INT32_MIN}, {INT32_MAX, INT32_MAX}, INT32_MAX));
}

TEST(BattleArithmetic, BoxGapsKeepEveryDistanceTheyCull) {
    // A pair of boxes (or a box and a point) whose gap keeps the limit holds
    // no pair of points nearer than it; the cull is tight enough to matter.
    using namespace battle;
    PointPairs rng{5};
    int culled = 0, missed = 0, kept = 0;
    for (int i = 0; i < 200000; ++i) {
        const Vec2 a{rng.Next(), rng.Next()};
        const Vec2 b = rng.Near(a);
        const int32_t d = BattleDistance(a, b);
        PointBox pa, pb;
        pa.Add(a);
        pb.Add(b);
        // The gap is 64 bits wide, since two coordinates can lie 2^32 - 1 apart.
        const int64_t gap = BoxGap(pa, pb);
        EXPECT_EQ(gap, std::max(std::abs(int64_t{a.x} - b.x), std::abs(int64_t{a.y} - b.y)));
        EXPECT_EQ(BoxGap(pa, b), gap);
        // Limits just above the distance must never be culled; a limit a
        // little below the larger difference always is.
        for (int32_t limit : {d == INT32_MAX ? d : d + 1, static_cast<int32_t>(std::min<int64_t>(gap - (gap >> 10), INT32_MAX))}) {
            // A gap at or above the limit is not enough for a cull, because halving can make a
            // distance smaller than the gap: points 65,535 apart on one axis have distance 65,532,
            // which is below a limit of 65,533.
            if (!SpanKeepsDistance(gap, limit)) continue;
            ++culled;
            // A culled pair that is nearer than the limit would be lost to the caller, so a single
            // one fails the test.
            missed += d < limit;
        }
        kept += SpanKeepsDistance(gap, static_cast<int32_t>(std::min<int64_t>(gap - (gap >> 10), INT32_MAX))) ? 1 : 0;
    }
    EXPECT_EQ(missed, 0);
    EXPECT_GT(culled, 100000);
    EXPECT_EQ(kept, 200000) << "a limit 1/1,024 below the gap is culled";
    // Boxes of several points: their gap is the nearest pair's larger difference.
    PointBox one, two;
    one.Add({0, 0});
    one.Add({100, 50});
    two.Add({400, -10});
    two.Add({450, 300});
    // Across, the boxes lie 400 - 100 = 300 apart; up and down they overlap, which counts as 0,
    // and the larger of the two is the gap.
    EXPECT_EQ(BoxGap(one, two), 300);
    EXPECT_EQ(BoxGap(two, one), 300);
    EXPECT_EQ(BoxGap(one, Vec2{50, 20}), 0);
    // The point is 20 left of the box and 90 - 50 = 40 above its largest y.
    EXPECT_EQ(BoxGap(one, Vec2{-20, 90}), 40);
    EXPECT_TRUE(PointBox{}.Empty());
    EXPECT_FALSE(one.Empty());
}

TEST(BattleArithmetic, IntegerRootsAreExactAtEverySquareAndBelowIt) {
    // The root never falls as its argument grows, so these cases cover every argument.
    int wrong = 0;
    for (int64_t n = 1; n * n <= INT32_MAX; ++n) {
        // A square and the number just below it are where the root steps, so an error of one
        // either way shows: 9 must give 3 and 8 must give 2. n is 64 bits wide so that the loop's
        // last test, 46,341 squared, does not overflow.
        wrong += battle::FloorSqrt(static_cast<int32_t>(n * n)) != n;
        wrong += battle::FloorSqrt(static_cast<int32_t>(n * n - 1)) != n - 1;
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(battle::FloorSqrt(INT32_MAX), 46340);
    EXPECT_EQ(battle::FloorSqrt(0), 0);
    EXPECT_EQ(battle::FloorSqrt(-5), 0);
}

TEST(BattleArithmetic, ScaledValuesEqualTheWideProductsQuotients) {
    // Every a x b / c equals the 128-bit product's quotient, truncated toward
    // zero and saturated, whichever path the arguments take.
    auto literal = [](int64_t a, int64_t b, int64_t c) -> int32_t {
        if (c == 0) return 0;
        const __int128 q = static_cast<__int128>(a) * b / c;
        return q > INT32_MAX ? INT32_MAX : q < INT32_MIN ? INT32_MIN : static_cast<int32_t>(q);
    };
    // Some edges lie outside 32 bits: 2^40 x 2^40 is 2^80, beyond 64 bits as well, which is why
    // the reference multiplies in 128.
    const int64_t edges[] = {0, 1, -1, 2, -2, 32768, -32768, INT32_MAX, INT32_MIN, int64_t{INT32_MAX} + 1,
                             int64_t{INT32_MIN} - 1, int64_t{1} << 40, -(int64_t{1} << 40)};
    int differ = 0;
    for (int64_t a : edges)
        for (int64_t b : edges)
            for (int64_t c : edges) differ += battle::MulDiv(a, b, c) != literal(a, b, c);
    uint32_t seed = 7;
    auto next = [&] {
        seed = seed * 1103515245u + 12345u;
        // A shift of up to 31 bits reaches every magnitude down to 0 and -1, so zero divisors and
        // saturated quotients can come up here too.
        return static_cast<int32_t>(seed) >> (seed & 31);
    };
    for (int i = 0; i < 200000; ++i) {
        const int32_t a = next(), b = next(), c = next();
        differ += battle::MulDiv(a, b, c) != literal(a, b, c);
    }
    EXPECT_EQ(differ, 0);
}

class BattleMathParams : public BattleWarWorld {};

TEST_F(BattleMathParams, DivisorsOfMissingParameters) {
    // Zero and negative parameters both become 1 as a divisor, so callers can divide without a
    // test; the OrZero form passes a zero on for callers that must notice it.
    Param(871, 0);
    Param(161, -5);
    Param(163, 40);
    EXPECT_EQ(battle::ParamDivisor(871), 1);
    EXPECT_EQ(battle::ParamDivisorOrZero(871), 0);
    EXPECT_EQ(battle::ParamDivisor(161), 1);
    EXPECT_EQ(battle::ParamDivisor(163), 40);
    EXPECT_EQ(battle::ParamDivisorOrZero(163), 40);
}

TEST(BattlePosts, ArrowMarkerAndResume) {
    battle::RecordingBattleDirections d;
    battle::PostArrowMarker(d, {51200, 2048}, 3);
    battle::PostResume(d);
    d.PostBattleEndReason(4);
    ASSERT_EQ(d.posted.size(), 3u);
    EXPECT_EQ(d.posted[0].kind, 15);
    // The point fills the first two words and the marker's argument 3 the fifth; the others are
    // set by PostArrowMarker itself.
    EXPECT_EQ(d.posted[0].param, (std::array<int32_t, 8>{51200, 2048, -1, -1, 3, 1, 0, 2000}));
    EXPECT_EQ(d.posted[1].kind, 21);
    EXPECT_EQ(d.posted[1].param, (std::array<int32_t, 8>{}));
    EXPECT_EQ(d.posted[2].kind, 8);
    EXPECT_EQ(d.posted[2].param[0], 4);
    // A direction applied at once is recorded apart from the posted ones and leaves the recorder
    // not busy.
    d.ApplyBtlDirectionAtOnce(2, 5, 1);
    EXPECT_EQ(d.applied.size(), 1u);
    EXPECT_FALSE(d.IsBusy());
}

TEST(BattleManagersStep, ResetsThePoolRecordAndTheStatistics) {
    // Both records are dirtied first, so the values below can only come from the start step.
    GetBattleStatistics().units[0].officer = 99;
    GetBtlNodePool().drops = 5;
    EXPECT_TRUE(StartBattleManagers());
    EXPECT_EQ(GetBattleStatistics().units[0].officer, -1);
    EXPECT_EQ(GetBtlNodePool().drops, 0u);
    // Starting the managers clears the pool's record but creates no nodes; that needs a battle
    // allocator, and none is installed yet.
    EXPECT_EQ(GetBtlNodePool().nodes, nullptr);
    EXPECT_EQ(battle::GetBattleAllocator(), nullptr) << "no battle allocator between battles";
    ASSERT_NE(battle::GetMapView(), nullptr);
    ASSERT_NE(battle::GetBtlObjManager(), nullptr);
    ASSERT_NE(battle::GetGroundGrid(), nullptr);
    EXPECT_EQ(battle::GetMapView()->mapCode, -1);
    EXPECT_EQ(battle::GetBtlObjManager()->mapCode, -1);
    StopBattleManagers();
    EXPECT_EQ(battle::GetMapView(), nullptr);
    EXPECT_EQ(battle::GetGroundGrid(), nullptr);
}

}  // namespace
