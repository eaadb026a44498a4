// Force colour tints, secret-plan area tints and the relation drop, on a
// small synthetic world.
#include <gtest/gtest.h>

#include <set>

#include "data/records/Force.h"
#include "data/records/Person.h"
#include "sound/SoundService.h"
#include "ui/ForceMapService.h"
#include "strategy/commands/ForceColourTints.h"
#include "strategy/commands/plans/HisakuAreaTints.h"
#include "strategy/commands/personnel/RelationDrop.h"
#include "tests/rules/RelinkedWorld.h"

namespace {

// The rows pin three packed colours per force index, and the checks after the loop pin how a tint
// is scaled from its colour. The expected bytes fit v * 64 / 255 rounded down, applied to the top
// byte as well: 179 gives 44, 205 gives 51 and 255 gives the full 64. A plain quarter would turn
// 255 into 63, so the 0x40 values tell the two apart.
TEST(ForceColourTints, TheGivenRowsAndTheirTints) {
    struct Row {
        int32_t index;
        uint32_t main, text, light;
    };
    const Row rows[] = {
        {0, 0xff2828e8, 0xffb3b3b3, 0xff9393f3},  {1, 0xff387800, 0xffb3b3b3, 0xff90ae77},
        {2, 0xffd00028, 0xffb3b3b3, 0xffe67f93},  {3, 0xff8c6529, 0xffb3b3b3, 0xffc5b294},
        {36, 0xff866bb7, 0xff4b4b4b, 0xffc2b5db}, {40, 0xffffcd80, 0xff4b4b4b, 0xffffe6bf},
        {65, 0xff89810d, 0xff4b4b4b, 0xffc4c086},
    };
    for (const Row& r : rows) {
        EXPECT_EQ(GetForceColour(r.index, kShadeMain), r.main) << r.index;
        EXPECT_EQ(GetForceColour(r.index, kShadeText), r.text) << r.index;
        EXPECT_EQ(GetForceColour(r.index, kShadeLight), r.light) << r.index;
    }
    // 0xff2828e8: 255 -> 0x40, 0x28 (40) -> 10, 0xe8 (232) -> 58.
    EXPECT_EQ(GetForceColorTint(0, kShadeMain), 0x400A0A3Au);
    // 0xffb3b3b3: 179 -> 44.
    EXPECT_EQ(GetForceColorTint(0, kShadeText), 0x402C2C2Cu);
    // 0xffffcd80: 255 -> 0x40, 205 -> 51, 128 -> 0x20.
    EXPECT_EQ(GetForceColorTint(40, kShadeMain), 0x40403320u);
    // 0xff387800: 0 stays 0.
    EXPECT_EQ(GetForceColorTint(1, kShadeMain), 0x400E1E00u);
}

TEST(ForceColourTints, EveryRowIsDistinctWithAReadableTextColour) {
    std::set<uint32_t> mains;
    // The bound is the table's own count, so a row added to the table comes under these checks
    // without a change here.
    for (int32_t i = 0; i < kForceColourCount; ++i) {
        const uint32_t main = GetForceColour(i, kShadeMain);
        mains.insert(main);
        // The top byte of a main colour must be 0xFF. That byte goes through the same scaling as
        // the others, and it is what gives a tint its leading 0x40.
        EXPECT_EQ(main >> 24, 0xFFu) << i;
        const uint32_t text = GetForceColour(i, kShadeText);
        EXPECT_TRUE(text == 0xFFB3B3B3u || text == 0xFF4B4B4Bu) << i;
        // The light shade is never darker than the main one in any channel.
        const uint32_t light = GetForceColour(i, kShadeLight);
        // The shifts are 0, 8 and 16, so the top byte is left out of the comparison.
        for (int b = 0; b < 24; b += 8) EXPECT_GE((light >> b) & 0xFF, (main >> b) & 0xFF) << i;
    }
    // The set drops duplicates, so its size reaches the row count only when no two forces share a
    // main colour.
    EXPECT_EQ(mains.size(), static_cast<std::size_t>(kForceColourCount));
}

TEST(ForceColourTints, OutOfRangeGivesTheNeutralTint) {
    // Both edges are covered on each argument. Index 65 is a real row in the first test, so 66 is
    // the first bad index, and shade 3 is the first past the three shades.
    const std::pair<int32_t, int32_t> cases[] = {{-1, 0}, {66, 0}, {0, -1}, {0, 3}, {1000, 1}, {5, 99}};
    for (auto [index, shade] : cases) {
        // The two getters fall back differently: the tint becomes kNeutralTint, while the plain
        // colour becomes 0. A caller can't test both results against the same value.
        EXPECT_EQ(GetForceColorTint(index, shade), kNeutralTint) << index << "," << shade;
        EXPECT_EQ(GetForceColour(index, shade), 0u);
    }
}

// Builds a small world and works out the expected tint table by a plain scan over city holders,
// apart from the plan logic under test. The tests then compare whole tables as well as the
// returned count.
class AreaTints : public RelinkedWorld {
protected:
    void SetUp() override {
        InstallWorldRules();
        BuildWorld(SmallWorldOptions(6, 3), true);
    }
    // The expected table: tint on the cities held by the given forces.
    HisakuAreaTints Expected(std::initializer_list<std::pair<int32_t, uint32_t>> forces, int32_t* count) {
        HisakuAreaTints t;
        // Cities that none of the listed forces hold keep kNoAreaTint, so the comparison also
        // fails when the builder tints a city it should leave alone.
        t.fill(kNoAreaTint);
        *count = 0;
        for (auto [force, tint] : forces)
            for (int c = 0; c < 6; ++c)
                if (City(c).GetForceId() == force) {
                    // A force should appear only once in the list. A second entry would overwrite
                    // the tint of its cities but count them twice.
                    t[static_cast<std::size_t>(c)] = tint;
                    ++*count;
                }
        return t;
    }
};

TEST_F(AreaTints, PlanAreasAndCounts) {
    // Both forces must have districts. If they held no ground, the expected tables could come out
    // empty and a builder that tints nothing would pass.
    ASSERT_GT(Force(0).GetDistrictCount(), 0);
    ASSERT_GT(Force(1).GetDistrictCount(), 0);
    struct Case {
        int32_t plan, flagA, flagB;
        std::initializer_list<std::pair<int32_t, uint32_t>> forces;
    };
    // Plans 3 and 21 tint the acting force's cities and ignore the flags. Plans 1, 24 and 6 tint
    // the target's cities, with the flags choosing the shade. Plan 2 tints both sides until both
    // flags are set, when only the target's cities remain.
    const Case cases[] = {
        {3, 0, 0, {{0, kOwnAreaTint}}},
        {21, 1, 1, {{0, kOwnAreaTint}}},
        {1, 0, 0, {{1, kTargetAreaTint}}},
        {24, 1, 1, {{1, kTargetAreaTintAB}}},
        {6, 1, 0, {{1, kTargetAreaTintA}}},
        {2, 0, 0, {{0, kOwnAreaTint}, {1, kTargetAreaTint}}},
        {2, 1, 0, {{0, kOwnAreaTint}, {1, kTargetAreaTintA}}},
        {2, 1, 1, {{1, kTargetAreaTintAB}}},
    };
    for (const Case& c : cases) {
        // The table is not filled beforehand, so the comparison below also requires the builder to
        // write the entries it leaves untinted.
        HisakuAreaTints table;
        int32_t expectedCount = 0;
        const HisakuAreaTints expected = Expected(c.forces, &expectedCount);
        EXPECT_EQ(BuildHisakuAreaTints(*db, table, 0, c.plan, 1, c.flagA, c.flagB), expectedCount) << c.plan;
        EXPECT_EQ(table, expected) << c.plan;
    }
}

TEST_F(AreaTints, AllCitiesNoActorUnknownPlanNoTarget) {
    HisakuAreaTints table;
    // Every city record of the land exists (the collection is fixed at 40).
    EXPECT_EQ(BuildHisakuAreaTints(*db, table, 0, 7, -1, 0, 0), 40);
    for (uint32_t t : table) EXPECT_EQ(t, kOwnAreaTint);
    // Plan 0 covers all 40 cities too, even with both flags set and a target given.
    EXPECT_EQ(BuildHisakuAreaTints(*db, table, 2, 0, 1, 1, 1), 40);
    // Plan 0 would tint the whole land, so the first two rows come out empty because of the acting
    // force alone. Plan 1 fails on its target in the same way. The last row has ids that are all
    // in range and still yields no area.
    const struct {
        int32_t acting, plan, target;
    } empty[] = {{-1, 0, 1}, {40, 0, 1}, {0, 10, 1}, {0, 59, 1}, {0, -1, 1}, {0, 1, -1}, {0, 1, 40}, {5, 3, 1}};
    for (auto e : empty) {
        // Clears the tints left by the call before, so each row is judged on what its own call
        // writes.
        table.fill(0);
        EXPECT_EQ(BuildHisakuAreaTints(*db, table, e.acting, e.plan, e.target, 0, 0), 0) << e.acting << "," << e.plan;
        for (uint32_t t : table) ASSERT_EQ(t, kNoAreaTint);
    }
}

TEST_F(AreaTints, ASecretPlanAreaFlashesTheUsersCityThenShowsTheTints) {
    int32_t user = -1;
    // Takes the first valid officer of force 0 who is in a city. The city is needed because the
    // effect marks the user's own city on the map.
    for (int32_t id = 0; id < 1500 && user < 0; ++id) {
        const CPerson* p = db->GetPersonElement().GetPerson(static_cast<uint32_t>(id));
        if (p && p->IsValid() && p->GetForceId() == 0 && p->GetCityId() >= 0) user = id;
    }
    ASSERT_GE(user, 0);
    const int32_t userCity = Person(user).GetCityId();
    int32_t expectedCount = 0;
    const HisakuAreaTints expected = Expected({{0, kOwnAreaTint}, {1, kTargetAreaTint}}, &expectedCount);
    struct Case {
        int32_t playerForce, flagB;
        std::vector<int> sounds;
    };
    const Case cases[] = {
        {0, 0, {43, 20}},  // the user serves the player
        {1, 0, {43, 22}},  // the target is the player's
        {-1, 0, {43, 18}},
        {0, 1, {43}},  // flag b: no second sound (and b's tints)
    };
    for (const Case& c : cases) {
        // Both flags are written on each pass, so the player chosen by the previous case does not
        // carry over.
        Force(0).Set(ForceField::isPlayer, c.playerForce == 0 ? 1 : 0);
        Force(1).Set(ForceField::isPlayer, c.playerForce == 1 ? 1 : 0);
        CRecordingSoundService sounds;
        ISoundService* old = SetSoundService(&sounds);
        CRecordingForceMap map;
        const int32_t tinted = ShowSecretPlanAreaOnMap(*db, &map, 2, user, 1, 0, c.flagB);
        // The recorder is a local of this loop body, so the old service has to be back before it
        // is destroyed. Doing it ahead of the ASSERT below also covers the early return that a
        // failed ASSERT makes.
        SetSoundService(old);
        EXPECT_EQ(sounds.SoundsPlayed(), c.sounds) << c.playerForce << "," << c.flagB;
        ASSERT_EQ(map.Names(), (std::vector<std::string>{"PlayCityEffects", "ShowCityTints"}));
        EXPECT_EQ(map.calls[0].args, (std::vector<int>{75, 3, 0, 0, 0, 0, 1}));
        for (int i = 0; i < 40; ++i)
            EXPECT_EQ(map.calls[0].flags[static_cast<std::size_t>(i)], i == userCity ? 1 : 0) << i;
        EXPECT_EQ(map.calls[1].args, std::vector<int>{1});
        // With flag b set the tints differ from the table built above, so only the calls and
        // sounds are checked for that case.
        if (c.flagB == 0) {
            EXPECT_EQ(tinted, expectedCount);
            EXPECT_EQ(map.calls[1].colours, expected);
        }
    }
    // No such officer: nothing is shown; no map: the sounds only.
    CRecordingForceMap map;
    EXPECT_EQ(ShowSecretPlanAreaOnMap(*db, &map, 2, 1500, 1, 0, 0), 0);
    EXPECT_EQ(ShowSecretPlanAreaOnMap(*db, &map, 2, -1, 1, 0, 0), 0);
    EXPECT_TRUE(map.calls.empty());
    // The count does not depend on a map: with a null one the return value is the same as when the
    // tints are shown.
    EXPECT_EQ(ShowSecretPlanAreaOnMap(*db, nullptr, 2, user, 1, 0, 0), expectedCount);
}

TEST_F(AreaTints, RelationDropLeavesZeroAndIgnoresBadIds) {
    CForce& f = Force(0);
    const std::pair<int32_t, int32_t> stored[] = {{1, 100}, {2, 40}, {3, -1}, {4, 0}};
    for (auto [other, value] : stored) {
        // SetRelationValue takes the value first and the other force second, the reverse of the
        // pairs above. A stored -1 must also end as 0, not stay as it was.
        f.SetRelationValue(value, other);
        DropRelationTowards(f, other);
        EXPECT_EQ(f.Get(ForceField::relation, other), 0) << value;
    }
    // Forces 0 and 39 are the two ends of the valid range. With 70 stored in both, a drop for -1
    // or 40 that was clamped into range would change the record bytes compared below.
    f.SetRelationValue(70, 39);
    f.SetRelationValue(70, 0);
    std::vector<uint8_t> before(f.Record(), f.Record() + kForceRecordBytes);
    DropRelationTowards(f, 40);
    DropRelationTowards(f, -1);
    EXPECT_EQ(std::vector<uint8_t>(f.Record(), f.Record() + kForceRecordBytes), before);
    DropRelationTowards(f, 39);
    EXPECT_EQ(f.Get(ForceField::relation, 39), 0);
}

}  // namespace
