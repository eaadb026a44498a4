// The world's facility types, the facilities built in the standard world and
// the techniques' requirement words, read back from the written files.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <set>

#include "data/AdjustParam.h"
#include "data/RuleHooks.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "data/records/House.h"
#include "data/records/Military.h"
#include "data/files/ScenarioLoad.h"
#include "rules/core/SmallRules.h"
#include "tools/world/World.h"
#include "tools/world/WorldFacilities.h"
#include "tools/world/WorldFolders.h"

namespace {

class WorldFacilities : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(folders.Ok());
        ASSERT_TRUE(folders.WriteWorld(StandardWorldOptions()));
        ASSERT_EQ(LoadScenarioFile(*db, 0), 1);
    }
    CHouse& House(int32_t id) { return *db->GetHouseElement().GetHouse(static_cast<uint32_t>(id)); }

    CWorldFolders folders;
    std::unique_ptr<CGameData> db = std::make_unique<CGameData>();
};

TEST_F(WorldFacilities, FortyTypesOfEightKindsAndFiveLevels) {
    for (int32_t kind = 0; kind < 8; ++kind) {
        int32_t lastCost = 0;
        for (int32_t level = 1; level <= 5; ++level) {
            const int32_t id = kind * 5 + level - 1;
            ASSERT_EQ(WorldFacilityDesign(kind, level), id);
            const CHouseDesign& d = *db->GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(id));
            SCOPED_TRACE(id);
            EXPECT_EQ(d.Get(HouseDesignField::id), id);
            EXPECT_EQ(d.Get(HouseDesignField::houseKind), kind);
            EXPECT_EQ(d.Get(HouseDesignField::level), level);
            EXPECT_GT(d.Get(HouseDesignField::cost), lastCost);
            lastCost = d.Get(HouseDesignField::cost);
            // Gold, food, troops and goods come from kinds 0-3 only.
            EXPECT_EQ(d.Get(HouseDesignField::productKind) < 4, kind < 4);
            EXPECT_GT(d.Get(HouseDesignField::baseOutput), 0);
            EXPECT_GE(d.Get(HouseDesignField::relatedAbility), 0);
            EXPECT_LE(d.Get(HouseDesignField::relatedAbility), 3);
            for (int i = 0; i < 2; ++i) {
                EXPECT_GE(d.Get(HouseDesignField::relatedSkills, i), 0);
                EXPECT_LE(d.Get(HouseDesignField::relatedSkills, i), 19);
            }
            EXPECT_FALSE(d.GetName().empty());
            EXPECT_EQ(db->GetHouseDesignElement().GetByKindAndLevel(level, kind), &d);
        }
    }
}

TEST_F(WorldFacilities, TheStandardWorldBuildsEveryKindAndTwoResearchFacilitiesInSomeCities) {
    std::set<int32_t> kinds;
    int32_t researchCities = 0, unbuilt = 0, upgrading = 0;
    for (int32_t c = 0; c < 40; ++c) {
        const CCity& city = *db->GetCityElement().GetCity(static_cast<uint32_t>(c));
        int32_t research = 0;
        for (int32_t s = 0; s < 12; ++s) {
            const CHouse& h = House(c * 12 + s);
            if (h.IsEmpty()) continue;
            EXPECT_LT(s, city.Get(CityField::facilitySlotCount)) << c;
            EXPECT_EQ(h.GetCityId(), c);
            if (h.IsUnbuilt()) {
                ++unbuilt;
                EXPECT_EQ(c * 12 + s, kWorldUnbuiltFacility);
                continue;
            }
            kinds.insert(h.GetHouseKind());
            if (h.GetHouseKind() == 5) ++research;
            if (h.Get(HouseField::upgradeTurns) > 0) {
                ++upgrading;
                EXPECT_EQ(c * 12 + s, kWorldUpgradingFacility);
                EXPECT_EQ(h.Get(HouseField::upgradeTurns), kWorldUpgradeTurns);
                EXPECT_FALSE(h.IsTopLevel());
            }
        }
        EXPECT_LE(research, 2) << c;
        if (research == 2) {
            ++researchCities;
            EXPECT_EQ(c % kWorldResearchCityStep, 0);
        }
    }
    EXPECT_EQ(kinds.size(), 8u);
    EXPECT_EQ(researchCities, 8);
    EXPECT_EQ(unbuilt, 1);
    EXPECT_EQ(upgrading, 1);
}

// With the world's balance a staffed facility of the top level yields on one scale
// whatever it makes: gold, food and troops a month each stay within a few times the
// facility's base output, so a barracks does not raise a host in a month.
TEST_F(WorldFacilities, StaffedFacilitiesOfTheTopLevelYieldOnOneScale) {
    std::array<int32_t, kAdjustParamCount> kept{};
    for (int i = 0; i < kAdjustParamCount; ++i) kept[static_cast<std::size_t>(i)] = GetAdjustParamValue(i);
    CWorldBuilder(StandardWorldOptions()).ApplyBalance();
    // The ablest officer of the world, with every skill the facilities ask for.
    CPerson* able = nullptr;
    for (uint32_t id = 0; id < 1300 && !able; ++id) {
        CPerson* p = db->GetPersonElement().GetPerson(id);
        if (p && p->GetCityId() >= 0) able = p;
    }
    ASSERT_NE(able, nullptr);
    for (const FieldSpec& a : {PersonField::leadership, PersonField::war, PersonField::intelligence, PersonField::politics})
        able->Set(a, 100);
    for (const int32_t skill : {0, 1, 4}) able->SetSkill(skill, 1);
    std::set<int32_t> seen;
    for (uint32_t id = 0; id < 40 * 12; ++id) {
        const CHouse& h = House(static_cast<int32_t>(id));
        if (h.IsEmpty() || h.IsUnbuilt() || h.GetDistrictId() < 0) continue;
        const int32_t kind = h.GetHouseKind();
        if (kind > 2 || h.GetDesign()->Get(HouseDesignField::level) != 5) continue;
        SCOPED_TRACE(id);
        const int32_t base = h.GetBaseOutput(kind, nullptr);
        const int32_t yield = h.GetProduction(kind, able, nullptr);
        EXPECT_GT(yield, 0);
        EXPECT_LE(yield, 10 * base) << "kind " << kind << ", base output " << base;
        seen.insert(kind);
    }
    EXPECT_EQ(seen, (std::set<int32_t>{0, 1, 2}));
    for (int i = 0; i < kAdjustParamCount; ++i) SetAdjustParamValue(i, kept[static_cast<std::size_t>(i)]);
}

// A barracks staffed by an officer of middling ability (70 in every ability, no skill)
// raises a garrison slowly: some hundred and fifty soldiers a month at level 1, some six
// hundred and fifty at level 5. Raising thousands a month, the computer forces' standing orders
// filled every city faster than wars and disasters thinned them, and long games ended
// with hundreds of thousands of troops a city.
TEST_F(WorldFacilities, ABarracksRaisesAGarrisonSlowly) {
    std::array<int32_t, kAdjustParamCount> kept{};
    for (int i = 0; i < kAdjustParamCount; ++i) kept[static_cast<std::size_t>(i)] = GetAdjustParamValue(i);
    CWorldBuilder(StandardWorldOptions()).ApplyBalance();
    // The facility reads its officer's ability through the rules' hook.
    const RuleHooks keptHooks = GetRuleHooks();
    InstallSmallRules();
    CPerson* middling = nullptr;
    for (uint32_t id = 0; id < 1300 && !middling; ++id) {
        CPerson* p = db->GetPersonElement().GetPerson(id);
        if (p && p->GetCityId() >= 0) middling = p;
    }
    ASSERT_NE(middling, nullptr);
    for (const FieldSpec& a : {PersonField::leadership, PersonField::war, PersonField::intelligence, PersonField::politics})
        middling->Set(a, 70);
    for (int32_t skill = 0; skill < 20; ++skill) middling->SetSkill(skill, 0);
    std::set<int32_t> levels;
    for (uint32_t id = 0; id < 40 * 12; ++id) {
        const CHouse& h = House(static_cast<int32_t>(id));
        if (h.IsEmpty() || h.IsUnbuilt() || h.GetDistrictId() < 0 || h.GetHouseKind() != 2) continue;
        const int32_t level = h.GetDesign()->Get(HouseDesignField::level);
        SCOPED_TRACE(id);
        const int32_t yield = h.GetProduction(2, middling, nullptr);
        EXPECT_GE(yield, 100) << "level " << level;
        EXPECT_LE(yield, 160 * level) << "level " << level;
        levels.insert(level);
    }
    EXPECT_EQ(levels, (std::set<int32_t>{1, 2, 3, 4, 5}));
    GetRuleHooks() = keptHooks;
    for (int i = 0; i < kAdjustParamCount; ++i) SetAdjustParamValue(i, kept[static_cast<std::size_t>(i)]);
}

TEST_F(WorldFacilities, TechniquesCarryTheirRequirementWords) {
    int32_t troopTypes = 0, second = 0;
    for (uint32_t i = 0; i < 22; ++i) {
        const CTechnology& t = *db->GetTechnologyElement().GetTechnology(i);
        SCOPED_TRACE(i);
        const int32_t troop = t.Get(TechnologyField::troopType);
        EXPECT_GE(troop, -1);
        troopTypes += troop >= 0;
        EXPECT_GE(t.Get(TechnologyField::requirementAbility, 0), 0);
        EXPECT_LE(t.Get(TechnologyField::requirementAbility, 0), 3);
        // A second ability exactly where the second base value is not negative.
        const bool hasSecond = t.Get(TechnologyField::effectBase, 1) >= 0;
        EXPECT_EQ(t.Get(TechnologyField::requirementAbility, 1) >= 0, hasSecond);
        second += hasSecond;
        EXPECT_EQ(t.Get(TechnologyField::sharedLevel), 0);
    }
    EXPECT_GT(troopTypes, 0);
    EXPECT_LT(troopTypes, 22);
    EXPECT_GT(second, 0);
    EXPECT_LT(second, 22);
}

TEST(WorldFacilitiesSmall, SmallWorldsHaveTypesButNoBuiltFacilities) {
    auto db = std::make_unique<CGameData>();
    CWorldBuilder(SmallWorldOptions(6, 3)).Build(*db);
    for (uint32_t h = 0; h < 480; ++h) EXPECT_TRUE(db->GetHouseElement().GetHouse(h)->IsEmpty()) << h;
    EXPECT_EQ(db->GetHouseDesignElement().GetHouseDesign(27)->Get(HouseDesignField::houseKind), 5);
}

}  // namespace
