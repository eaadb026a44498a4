// Starting and cancelling facility constructions on a small synthetic world:
// the cost charged and refunded, plan 21, the officer's unit disbanded, the
// quiet cancel, bad ids, and what the player's ruler district hears.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/records/House.h"
#include "rules/core/RuleRequest.h"
#include "sound/SoundService.h"
#include "strategy/CommandQueue.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/facilities/FacilityBuilding.h"
#include "strategy/commands/facilities/FacilityUpgrade.h"
#include "tests/strategy/TestMessages.h"
#include "tests/strategy/commands/CommandWorld.h"
#include "ui/MessageService.h"

namespace {

// Drives the commands that build, cancel and upgrade a facility against one slot of one city, then
// checks the slot's fields, the district's gold, and the recorded messages and sounds. Set-up
// leaves the slot empty, prices design 6 and puts 5000 gold in the district, so expected balances
// count from 5000. Costs are read back from the world, before an order changes the slot they
// depend on. Orders that must change nothing are checked by comparing record bytes before and
// after. The upgrade fixture further down inherits the empty slot, so its tests put a design there
// themselves.
class FacilityBuilding : public CommandWorld {
protected:
    FacilityBuilding() : CommandWorld(&FormatMessageText) {}
    void SetUp() override {
        CommandWorld::SetUp();
        // Facility ids run twelve to a city, so slot 11 is the city's last: city 2 would give 2 *
        // 12 + 11 = 35. Forty cities make ids 0 to 479, which is why 480 serves as the first bad
        // id below.
        facility = city * 12 + 11;
        // State 15 together with no design stands for an empty slot; 0 is a construction under way
        // and 1 a finished facility.
        House(facility).Set(HouseField::buildState, 15);
        SetFacilityDesign(-1, House(facility));
        CHouseDesign& design = *db->GetHouseDesignElement().GetHouseDesign(kDesign);
        design.Set(HouseDesignField::cost, 300);
        District(DistrictOf()).Set(DistrictField::gold, 5000);
    }
    int32_t DistrictOf() { return City(city).Get(CityField::district); }
    int32_t Gold() { return District(DistrictOf()).Get(DistrictField::gold); }
    // Asks the design for the price this facility's force pays, so the tests hold even where that
    // differs from the 300 set above.
    int32_t Cost() {
        return db->GetHouseDesignElement().GetHouseDesign(kDesign)->GetBuildCost(House(facility).GetForce());
    }
    // Copies 480 facility records of 20 bytes and 40 district records of 84 bytes, 12960 bytes in
    // all. Equal snapshots prove that slots and treasuries are untouched; officers and units are
    // not covered and need their own checks.
    std::vector<uint8_t> Snapshot() {
        std::vector<uint8_t> bytes;
        for (uint32_t h = 0; h < 480; ++h)
            bytes.insert(bytes.end(), House(static_cast<int32_t>(h)).Record(), House(static_cast<int32_t>(h)).Record() + 20);
        for (int d = 0; d < 40; ++d) bytes.insert(bytes.end(), District(d).Record(), District(d).Record() + 84);
        return bytes;
    }

    // Design 6 is also the next level of design 5, so the price given in SetUp feeds the upgrade
    // cost of design 5 too.
    static constexpr uint32_t kDesign = 6;
    int32_t facility = -1;
};

TEST_F(FacilityBuilding, StartChargesCancelRefundsQuietly) {
    const int32_t cost = Cost();
    // With a cost of 0 the charge and refund checks below would pass without any gold moving.
    ASSERT_GT(cost, 0);
    ASSERT_TRUE(StartFacilityConstruction(*db, {0, facility, static_cast<int32_t>(kDesign)}));
    EXPECT_EQ(House(facility).Get(HouseField::designId), static_cast<int32_t>(kDesign));
    EXPECT_EQ(House(facility).Get(HouseField::buildState), 0);
    EXPECT_EQ(Gold(), 5000 - cost);
    // A computer-run force: no sound, no message.
    EXPECT_TRUE(sound.SoundsPlayed().empty());
    EXPECT_TRUE(messages.entries.empty());

    // The last argument 1 cancels without asking; 0 puts the question first, as the next test
    // shows.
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
    // Answers are used up in order: the first cancel gets a no, the second a yes.
    messages.answers = {0, 1};
    EXPECT_EQ(CancelFacilityConstruction(*db, facility, 0), 0);
    // After a no the construction goes on and its price stays paid.
    EXPECT_EQ(Snapshot(), before);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].kind, CRecordingMessageService::Kind::Question);
    EXPECT_EQ(messages.entries[0].text, "message 10263");
    EXPECT_EQ(CancelFacilityConstruction(*db, facility, 0), 1);
    EXPECT_EQ(Gold(), 5000);
}

TEST_F(FacilityBuilding, PlanTwentyOneFinishesAtOnce) {
    Force(0).Set(ForceField::activeHisaku, kInstantBuildPlan);
    // Reading the plan back makes a failed set-up show here and not as a wrong build state at the
    // end.
    ASSERT_EQ(Force(0).GetActiveHisaku(), kInstantBuildPlan);
    ASSERT_TRUE(StartFacilityConstruction(*db, {0, facility, static_cast<int32_t>(kDesign)}));
    EXPECT_EQ(House(facility).Get(HouseField::buildState), 1);
}

TEST_F(FacilityBuilding, TheWorkingOfficersUnitIsDisbanded) {
    // Takes the first officer of force 0 who stands in the city without a unit; -1 left over means
    // there is none, and the test stops.
    int32_t officer = -1;
    for (int id = 0; id < 1500 && officer < 0; ++id)
        if (Person(id).GetForceId() == 0 && Person(id).GetCityId() == city && !Person(id).HasActionUnit()) officer = id;
    ASSERT_GE(officer, 0);
    CActionUnit* unit = CreateCollectGoldCommand(*db, {officer, facility});
    ASSERT_NE(unit, nullptr);
    ASSERT_TRUE(StartFacilityConstruction(*db, {0, facility, static_cast<int32_t>(kDesign)}));
    // Both ends of the link are checked: the unit's table entry is free again and the officer no
    // longer counts as having one.
    EXPECT_FALSE(unit->InUse());
    EXPECT_FALSE(Person(officer).HasActionUnit());
}

TEST_F(FacilityBuilding, ThePlayersRulerDistrictHearsTheSound) {
    Force(0).Set(ForceField::isPlayer, 1);
    // The sound is expected for the ruler's own district, so the fixture's city has to lie in it.
    ASSERT_TRUE(District(DistrictOf()).IsRulerDistrict());
    ASSERT_TRUE(StartFacilityConstruction(*db, {0, facility, static_cast<int32_t>(kDesign)}));
    EXPECT_EQ(sound.SoundsPlayed(), std::vector<int>{kConstructionStartSound});
}

// Building over what the slot holds: work not yet finished there (a construction,
// an upgrade) is given back first, so the district pays once for the slot; a
// finished facility is simply replaced. Each row: what the slot holds, and what
// the district gets back before it pays for the new type.
TEST_F(FacilityBuilding, BuildingOverUnfinishedWorkRefundsItFirst) {
    constexpr int32_t kOld = 5;  // kind 1, level 1; its next level is design 6
    CHouseDesign& old = *db->GetHouseDesignElement().GetHouseDesign(kOld);
    // A price far from design 6's 300 keeps refund and charge from cancelling out, which would
    // look the same as no gold moving at all.
    old.Set(HouseDesignField::cost, 700);
    struct Row { const char* what; int32_t design; int32_t state; int32_t upgradeTurns; bool refundBuild; bool refundUpgrade; };
    const Row rows[] = {
        {"an empty slot", -1, 15, 0, false, false},
        {"a construction under way", kOld, 0, 0, true, false},
        {"a finished facility", kOld, 1, 0, false, false},
        {"an upgrade under way", kOld, 1, 4, false, true},
    };
    // The rows share one world, so each sets design, state, upgrade turns and gold afresh;
    // otherwise the construction started by the row before would be refunded as well.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SetFacilityDesign(r.design, House(facility));
        House(facility).Set(HouseField::buildState, r.state);
        House(facility).Set(HouseField::upgradeTurns, r.upgradeTurns);
        District(DistrictOf()).Set(DistrictField::gold, 5000);
        const int32_t oldCost = old.GetBuildCost(House(facility).GetForce());
        const int32_t upgradeCost = r.refundUpgrade ? House(facility).GetUpgradeCost() : 0;
        ASSERT_GT(oldCost, 0);
        // Checks both ways: the upgrade row must have something to refund, and the other rows
        // count 0.
        ASSERT_EQ(upgradeCost > 0, r.refundUpgrade);
        ASSERT_NE(oldCost, Cost());
        ASSERT_TRUE(StartFacilityConstruction(*db, {0, facility, static_cast<int32_t>(kDesign)}));
        EXPECT_EQ(House(facility).Get(HouseField::designId), static_cast<int32_t>(kDesign));
        EXPECT_EQ(House(facility).Get(HouseField::buildState), 0);
        EXPECT_EQ(House(facility).Get(HouseField::upgradeTurns), 0);
        // If the forces paid the list prices of 700 and 300, the construction row would end at
        // 5000 + 700 - 300 = 5400 and the finished facility at 4700.
        EXPECT_EQ(Gold(), 5000 + (r.refundBuild ? oldCost : 0) + upgradeCost - Cost());
        // Nothing was asked of anyone: the refund is part of the order.
        EXPECT_TRUE(messages.entries.empty());
    }
}

TEST_F(FacilityBuilding, BadIdsChangeNothing) {
    const std::vector<uint8_t> before = Snapshot();
    // Each row spoils one id. Eight kinds of five levels use designs 0 to 39, so 40 is the first
    // past the end.
    const FacilityBuildOrder orders[] = {
        {0, -1, 6}, {0, 480, 6}, {0, 100000, 6}, {0, facility, -1}, {0, facility, 40}, {0, facility, 255},
    };
    for (const FacilityBuildOrder& o : orders) {
        EXPECT_FALSE(StartFacilityConstruction(*db, o)) << o.facility << "," << o.design;
        ASSERT_EQ(Snapshot(), before);
    }
    // A bad id answers 0, unlike an empty slot, which answers 1.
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
    // The answer is the gold left after paying, not a yes or no.
    EXPECT_EQ(StartHouseUpgrade(*db, facility), 5000 - cost);
    EXPECT_EQ(Gold(), 5000 - cost);
    // The stored turns stop at 12, so an upgrade computed at 15 turns would be stored as 12.
    EXPECT_EQ(House(facility).Get(HouseField::upgradeTurns), std::min(turns, 12));
    // Paying exactly what is left leaves 0 and answers 0, the upgrade started.
    House(facility).Set(HouseField::upgradeTurns, 0);
    District(DistrictOf()).Set(DistrictField::gold, cost);
    // A refused upgrade answers 0 as well, so callers cannot tell the two apart by the answer; the
    // upgrade turns checked below do.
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

namespace {

class FacilityUpgrade : public FacilityBuilding {
protected:
    // The facility holds design `design` and operates.
    void Operating(int32_t design) {
        SetFacilityDesign(design, House(facility));
        House(facility).Set(HouseField::buildState, 1);
        House(facility).Set(HouseField::upgradeTurns, 0);
    }
    std::string Reason(const CommandReason& r) { return r.text.data(); }
};

TEST_F(FacilityUpgrade, CheckAnswersAndReasons) {
    struct Row { const char* what; int32_t design; int32_t state; int32_t turns; int32_t gold; int32_t answer; const char* reason; };
    // The row under way has no gold and still gets 10239 with answer 1, so a running upgrade is
    // noticed before the price is looked at. An answer of 1 therefore does not by itself mean that
    // an upgrade can start.
    const Row rows[] = {
        {"empty slot", -1, 15, 0, 5000, 0, "message 10243"},
        {"being built", 5, 0, 0, 5000, 0, "message 10238"},
        {"under way", 5, 1, 3, 0, 1, "message 10239"},
        {"top level", 9, 1, 0, 5000, 0, "message 10240"},
        {"too poor", 5, 1, 0, 0, 0, "message 10237"},
        {"ready", 5, 1, 0, 5000, 1, ""},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        SetFacilityDesign(r.design, House(facility));
        House(facility).Set(HouseField::buildState, r.state);
        House(facility).Set(HouseField::upgradeTurns, r.turns);
        District(DistrictOf()).Set(DistrictField::gold, r.gold);
        CommandReason reason;
        EXPECT_EQ(CheckHouseUpgrade(*db, facility, &reason), r.answer);
        EXPECT_EQ(Reason(reason), r.reason);
        EXPECT_EQ(CheckHouseUpgrade(*db, facility, nullptr), r.answer);
    }
    CommandReason reason;
    // Filling the text beforehand shows that a bad id leaves the reason alone and does not blank
    // it.
    SetCommandReasonText(reason, "keep");
    for (int32_t bad : {-1, 480, 100000}) EXPECT_EQ(CheckHouseUpgrade(*db, bad, &reason), 0) << bad;
    EXPECT_EQ(Reason(reason), "keep");
}

TEST_F(FacilityUpgrade, TheQuestionFollowsTheKind) {
    // Parameter 391 is set to 70 so that the figures expected for kind 7 are known.
    ParamScope capacity(391, 70);
    for (int32_t kind = 0; kind < 8; ++kind) {
        SCOPED_TRACE(kind);
        // Level 2 leaves a next level to ask about: kind 7 gives design 36, whose next is 37.
        const int32_t design = kind * 5 + 1;  // level 2 of the kind
        Operating(design);
        // A new request for each kind keeps numbers from the kind before out of the zero checks
        // below.
        RuleRequest q;
        ASSERT_TRUE(BuildHouseUpgradeQuestion(*db, facility, q));
        // Indexed by kind: kinds 0 and 1 share a text, and so do 3 and 5.
        const int32_t ids[8] = {10473, 10473, 10474, 10476, 10478, 10476, 10475, 10477};
        EXPECT_EQ(q.messageId, ids[kind]);
        EXPECT_EQ(q.numbers[0], House(facility).GetUpgradeCost());
        EXPECT_EQ(q.numbers[1], House(facility).GetUpgradeTurns());
        EXPECT_STREQ(q.GetText(0), std::string(House(facility).GetTypeName()).c_str());
        const CHouseDesign& now = *db->GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(design));
        const CHouseDesign& next = *db->GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(design + 1));
        // Kinds 0 to 2 show the output in this city now and after the upgrade.
        if (kind <= 2) {
            EXPECT_EQ(q.numbers[2], now.GetOutputInCity(now.Get(HouseDesignField::productKind), city));
            EXPECT_EQ(q.numbers[3], next.GetOutputInCity(next.Get(HouseDesignField::productKind), city));
        } else if (kind == 7) {
            // Kind 7 shows parameter 391 times the level, now and next: base level 2 would give
            // 140 and 210.
            EXPECT_EQ(q.numbers[2], 70 * House(facility).GetBaseLevel());
            EXPECT_EQ(q.numbers[3], 70 * (House(facility).GetBaseLevel() + 1));
        } else {
            EXPECT_EQ(q.numbers[2], 0);
            EXPECT_EQ(q.numbers[3], 0);
        }
    }
    RuleRequest q;
    Operating(4);  // the top level: nothing to ask
    EXPECT_FALSE(BuildHouseUpgradeQuestion(*db, facility, q));
    EXPECT_FALSE(BuildHouseUpgradeQuestion(*db, -1, q));
}

TEST_F(FacilityUpgrade, ConfirmStartsOnYesOnly) {
    Operating(5);
    const int32_t cost = House(facility).GetUpgradeCost();
    const std::vector<uint8_t> before = Snapshot();
    messages.answers = {0};
    EXPECT_EQ(ConfirmHouseUpgrade(*db, facility), 0);
    EXPECT_EQ(Snapshot(), before);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].text, "message 10473");
    EXPECT_TRUE(sound.SoundsPlayed().empty());
    messages.answers = {1};
    EXPECT_EQ(ConfirmHouseUpgrade(*db, facility), 1);
    EXPECT_EQ(Gold(), 5000 - cost);
    EXPECT_GT(House(facility).Get(HouseField::upgradeTurns), 0);
    // Confirming plays sound 31 although this test never makes force 0 the player's.
    EXPECT_EQ(sound.SoundsPlayed(), std::vector<int>{31});
    // A top-level facility is not asked about.
    messages.entries.clear();
    // Design 9 is 1 * 5 + 4, the top level of kind 1.
    Operating(9);
    EXPECT_EQ(ConfirmHouseUpgrade(*db, facility), 0);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(FacilityUpgrade, CancelRefundsTheCostAsItStandsNow) {
    Operating(5);
    messages.answers = {1};
    ASSERT_EQ(ConfirmHouseUpgrade(*db, facility), 1);
    const int32_t paid = 5000 - Gold();
    // The next type grows dearer while the upgrade runs: the refund follows.
    CHouseDesign& next = *db->GetHouseDesignElement().GetHouseDesign(6);
    // Raised after the upgrade was paid for, so the price paid and the price now differ.
    next.Set(HouseDesignField::cost, next.Get(HouseDesignField::cost) + 200);
    const int32_t now = House(facility).GetUpgradeCost();
    ASSERT_NE(now, paid);
    messages.entries.clear();
    messages.answers = {0};
    EXPECT_EQ(CancelHouseUpgrade(*db, facility), 0);
    EXPECT_GT(House(facility).Get(HouseField::upgradeTurns), 0);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].text, "message 10472");
    messages.answers = {1};
    const int32_t gold = Gold();
    EXPECT_EQ(CancelHouseUpgrade(*db, facility), 1);
    EXPECT_EQ(House(facility).Get(HouseField::upgradeTurns), 0);
    // The refund can exceed what was paid: 300 paid and 500 now would leave the district 200
    // richer than before the upgrade.
    EXPECT_EQ(Gold(), gold + now);
    // Nothing under way: no question, no refund.
    messages.entries.clear();
    const std::vector<uint8_t> before = Snapshot();
    EXPECT_EQ(CancelHouseUpgrade(*db, facility), 0);
    for (int32_t bad : {-1, 480}) EXPECT_EQ(CancelHouseUpgrade(*db, bad), 0);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(FacilityUpgrade, TheRefundStopsAtTheTreasuryLimit) {
    Operating(5);
    // Set directly, without paying, so that the treasury can be placed right below its limit.
    House(facility).Set(HouseField::upgradeTurns, 4);
    District(DistrictOf()).Set(DistrictField::gold, 10000000 - 1);
    messages.answers = {1};
    EXPECT_EQ(CancelHouseUpgrade(*db, facility), 1);
    // The refund is cut to the 1 gold that still fits; the rest is lost, and the cancel still
    // answers 1.
    EXPECT_EQ(Gold(), 10000000);
}

}  // namespace
