// Starting and cancelling facility constructions on a small synthetic world:
// the cost charged and refunded, plan 21, the officer's unit disbanded, the
// quiet cancel, bad ids, and what the player's ruler district hears.
#include <gtest/gtest.h>

#include <vector>

#include "data/ActionUnit.h"
#include "data/House.h"
#include "rules/core/RuleRequest.h"
#include "sound/SoundService.h"
#include "strategy/CommandQueue.h"
#include "strategy/commands/FacilityBuilding.h"
#include "strategy/commands/FacilityUpgrade.h"
#include "tests/strategy/commands/CommandWorld.h"
#include "ui/MessageService.h"

namespace {

std::string FormatId(const RuleRequest& request) { return "message " + std::to_string(request.messageId); }

class FacilityBuilding : public CommandWorld {
protected:
    FacilityBuilding() : CommandWorld(&FormatId) {}
    void SetUp() override {
        CommandWorld::SetUp();
        facility = city * 12 + 11;
        House(facility).Set(HouseField::buildState, 15);
        SetFacilityDesign(-1, House(facility));
        CHouseDesign& design = *db->GetHouseDesignElement().GetHouseDesign(kDesign);
        design.Set(HouseDesignField::cost, 300);
        District(DistrictOf()).Set(DistrictField::gold, 5000);
    }
    int32_t DistrictOf() { return City(city).Get(CityField::district); }
    int32_t Gold() { return District(DistrictOf()).Get(DistrictField::gold); }
    int32_t Cost() {
        return db->GetHouseDesignElement().GetHouseDesign(kDesign)->GetBuildCost(House(facility).GetForce());
    }
    std::vector<uint8_t> Snapshot() {
        std::vector<uint8_t> bytes;
        for (uint32_t h = 0; h < 480; ++h)
            bytes.insert(bytes.end(), House(static_cast<int32_t>(h)).Record(), House(static_cast<int32_t>(h)).Record() + 20);
        for (int d = 0; d < 40; ++d) bytes.insert(bytes.end(), District(d).Record(), District(d).Record() + 84);
        return bytes;
    }

    static constexpr uint32_t kDesign = 6;
    int32_t facility = -1;
};

TEST_F(FacilityBuilding, StartChargesCancelRefundsQuietly) {
    const int32_t cost = Cost();
    ASSERT_GT(cost, 0);
    ASSERT_TRUE(StartFacilityConstruction(*db, {0, facility, static_cast<int32_t>(kDesign)}));
    EXPECT_EQ(House(facility).Get(HouseField::designId), static_cast<int32_t>(kDesign));
    EXPECT_EQ(House(facility).Get(HouseField::buildState), 0);
    EXPECT_EQ(Gold(), 5000 - cost);
    // A computer-run force: no sound, no message.
    EXPECT_TRUE(sound.SoundsPlayed().empty());
    EXPECT_TRUE(messages.entries.empty());

    EXPECT_EQ(CancelFacilityConstruction(*db, facility, 1), 1);
    EXPECT_EQ(Gold(), 5000);
    EXPECT_EQ(House(facility).Get(HouseField::buildState), 15);
    EXPECT_TRUE(IsFieldNone(HouseField::designId, House(facility).Get(HouseField::designId)));
    EXPECT_TRUE(messages.entries.empty());
    // An empty slot: nothing to cancel, still 1.
    EXPECT_EQ(CancelFacilityConstruction(*db, facility, 0), 1);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(FacilityBuilding, CancelAsksAndNoKeepsEverything) {
    ASSERT_TRUE(StartFacilityConstruction(*db, {0, facility, static_cast<int32_t>(kDesign)}));
    const std::vector<uint8_t> before = Snapshot();
    messages.answers = {0, 1};
    EXPECT_EQ(CancelFacilityConstruction(*db, facility, 0), 0);
    EXPECT_EQ(Snapshot(), before);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, CRecordingMessageService::Kind::Question);
    EXPECT_EQ(messages.entries[0].text, "message 10263");
    EXPECT_EQ(CancelFacilityConstruction(*db, facility, 0), 1);
    EXPECT_EQ(Gold(), 5000);
}

TEST_F(FacilityBuilding, PlanTwentyOneFinishesAtOnce) {
    Force(0).Set(ForceField::activeHisaku, kInstantBuildPlan);
    ASSERT_EQ(Force(0).GetActiveHisaku(), kInstantBuildPlan);
    ASSERT_TRUE(StartFacilityConstruction(*db, {0, facility, static_cast<int32_t>(kDesign)}));
    EXPECT_EQ(House(facility).Get(HouseField::buildState), 1);
}

TEST_F(FacilityBuilding, TheWorkingOfficersUnitIsDisbanded) {
    int32_t officer = -1;
    for (int id = 0; id < 1500 && officer < 0; ++id)
        if (Person(id).GetForceId() == 0 && Person(id).GetCityId() == city && !Person(id).HasActionUnit()) officer = id;
    ASSERT_GE(officer, 0);
    CActionUnit* unit = CreateCollectGoldCommand(*db, {officer, facility});
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(StartFacilityConstruction(*db, {0, facility, static_cast<int32_t>(kDesign)}));
    EXPECT_FALSE(unit->InUse());
    EXPECT_FALSE(Person(officer).HasActionUnit());
}

TEST_F(FacilityBuilding, ThePlayersRulerDistrictHearsTheSound) {
    Force(0).Set(ForceField::isPlayer, 1);
    ASSERT_TRUE(District(DistrictOf()).IsRulerDistrict());
    ASSERT_TRUE(StartFacilityConstruction(*db, {0, facility, static_cast<int32_t>(kDesign)}));
    EXPECT_EQ(sound.SoundsPlayed(), std::vector<int>{kConstructionStartSound});
}

TEST_F(FacilityBuilding, BadIdsChangeNothing) {
    const std::vector<uint8_t> before = Snapshot();
    const FacilityBuildOrder orders[] = {
        {0, -1, 6}, {0, 480, 6}, {0, 100000, 6}, {0, facility, -1}, {0, facility, 40}, {0, facility, 255},
    };
    for (const FacilityBuildOrder& o : orders) {
        EXPECT_FALSE(StartFacilityConstruction(*db, o)) << o.facility << "," << o.design;
        ASSERT_EQ(Snapshot(), before);
    }
    EXPECT_EQ(CancelFacilityConstruction(*db, -1, 1), 0);
    EXPECT_EQ(CancelFacilityConstruction(*db, 480, 0), 0);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(sound.SoundsPlayed().empty());
    EXPECT_TRUE(messages.entries.empty());
}

}  // namespace

namespace {

TEST_F(FacilityBuilding, UpgradePaysAndStoresTheTurns) {
    // Level 1 of kind k is design 5k; the facility gets design 5 (kind 1,
    // level 1), whose next level is design 6.
    SetFacilityDesign(5, House(facility));
    House(facility).Set(HouseField::buildState, 1);
    const int32_t cost = House(facility).GetUpgradeCost();
    const int32_t turns = House(facility).GetUpgradeTurns();
    ASSERT_GT(cost, 0);
    ASSERT_GT(turns, 0);
    EXPECT_EQ(StartHouseUpgrade(*db, facility), 5000 - cost);
    EXPECT_EQ(Gold(), 5000 - cost);
    EXPECT_EQ(House(facility).Get(HouseField::upgradeTurns), std::min(turns, 12));
    // Paying exactly what is left leaves 0 and answers 0, the upgrade started.
    House(facility).Set(HouseField::upgradeTurns, 0);
    District(DistrictOf()).Set(DistrictField::gold, cost);
    EXPECT_EQ(StartHouseUpgrade(*db, facility), 0);
    EXPECT_EQ(Gold(), 0);
    EXPECT_GT(House(facility).Get(HouseField::upgradeTurns), 0);
}

TEST_F(FacilityBuilding, UpgradeWithoutANextLevelChangesNothing) {
    const std::vector<uint8_t> before = Snapshot();
    // The slot is empty; then ids outside the table.
    for (int32_t id : {facility, -1, 480, 5000}) {
        EXPECT_EQ(StartHouseUpgrade(*db, id), 0) << id;
        ASSERT_EQ(Snapshot(), before) << id;
    }
}

}  // namespace
