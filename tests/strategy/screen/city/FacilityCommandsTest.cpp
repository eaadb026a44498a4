// The facility commands of the city view on a small synthetic world: the construction
// strip's request as a table of scripted answers (the questions asked, the district's
// gold, the slot's type, state and upgrade months afterwards), the upgrade command, the
// posting choice, stopping a research, and the city technology test.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "data/records/ActionUnit.h"
#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/Relink.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/DecisionQueries.h"
#include "strategy/CommandQueue.h"
#include "strategy/commands/facilities/FacilityPosting.h"
#include "strategy/screen/city/FacilityCommands.h"
#include "tests/strategy/TestMessages.h"
#include "tests/strategy/commands/CommandWorld.h"

namespace {

// Records what the commands asked of the screen.
class RecordingHost final : public ICityCommandHost {
public:
    // Each call is kept as one short text in the order it came, so a test can check that a call
    // was made and also where it stood among the others. The tests match these texts literally
    // ("panel off", "buttons", "effect N"), so changing one here means changing the checks too.
    void SetConstructionPanelEnabled(bool on) override { calls.push_back(on ? "panel on" : "panel off"); }
    void DrawTopBar() override { calls.push_back("top bar"); }
    void DrawTopBarAndInfoColumn() override { calls.push_back("panels"); }
    void RefreshButtons() override { calls.push_back("buttons"); }
    void SetSelectionHighlight(int32_t f) override { calls.push_back("highlight " + std::to_string(f)); }
    // The facility index is part of the text, so an effect played for a different slot doesn't
    // satisfy the check in the decision tree test.
    void PlayFacilityCompletionEffect(int32_t f) override { calls.push_back("effect " + std::to_string(f)); }
    std::vector<std::string> calls;
};

// Design ids run in blocks of five per kind, with the level counting up inside the block: kind 5
// at level 1 is 5 * 5 + 0 = 25, and kGold1 + 4 is the gold office at level 5.
constexpr int32_t kGold1 = 0;    // gold office, level 1
constexpr int32_t kFood1 = 5;    // granary, level 1
constexpr int32_t kLab1 = 25;    // technique office, level 1
// The district's gold at the start of each case. Expected amounts are written as differences from
// it.
constexpr int32_t kStart = 50000;

class FacilityCommands : public CommandWorld {
protected:
    // Questions() turns each recorded text into a number with std::stoi, so the messages of this
    // world have to be formatted as their ids. With real sentences the parsing would throw.
    FacilityCommands() : CommandWorld(&FormatId) {}
    void SetUp() override {
        CommandWorld::SetUp();
        // Facilities are numbered twelve to a city, so this is the city's last slot: for city 3 it
        // is 3 * 12 + 11 = 47. The base SetUp has to run first, because db and city are used from
        // here on.
        facility = city * 12 + 11;
        // Slot 11 is within the city's count only when all twelve slots are open.
        City(city).Set(CityField::facilitySlotCount, 12);
        // No lab and no city technology anywhere unless a case puts one there.
        for (uint32_t h = 0; h < 480; ++h) {
            CHouse& house = House(static_cast<int32_t>(h));
            // Lab levels are added up over the whole force, not just this city. A lab left
            // standing elsewhere would keep the shortening alive, and the "last lab" rows would
            // not get their question.
            if (house.GetHouseKind() == 5) Empty(static_cast<int32_t>(h));
        }
        // The value 255 marks an entry without a technology. NeedKind later overwrites one entry
        // with technology 0, so the question about city technology can come from that entry alone.
        for (uint32_t e = 0; e < 480; ++e)
            if (CCityTechEntity* entity = db->GetCityTechEntityElement().GetCityTechEntity(e))
                entity->Set(CityTechEntityField::techId, 255);
        Empty(facility);
        District(DistrictOf()).Set(DistrictField::gold, kStart);
        // Research shortening starts at one point of lab levels.
        params.Set(498, 1);
        // These become 200, 300, 400 and 500, far above the three lab levels a case here places at
        // most. Losing a lab therefore matters when the sum drops from one to zero, but not from
        // three to two.
        for (int i = 499; i <= 502; ++i) params.Set(i, 100 * (i - 497));
        // Gives 1 for parameter 503 up to 5 for parameter 507.
        for (int i = 503; i <= 507; ++i) params.Set(i, i - 502);
    }
    void TearDown() override {
        // Parameters are cleared while the world still exists. The decision tree test also calls
        // TearDown between its rows, so the next SetUp starts without the values of the row
        // before.
        params.Clear();
        CommandWorld::TearDown();
    }

public:
    // Public, like Put, NeedKind and facility, because the row setups reach them through a plain
    // FacilityCommands reference, and a test class derived from the fixture may not use protected
    // members that way. Design -1, state 15 and no months is also what the tree expects after a
    // cancelled construction.
    void Empty(int32_t h) {
        SetFacilityDesign(-1, House(h));
        House(h).Set(HouseField::buildState, 15);
        House(h).Set(HouseField::upgradeTurns, 0);
    }
    // State 0 is a site under construction and 1 a finished facility; months above 0 on a finished
    // one mean a running upgrade. The fields are written directly, so no gold is paid, and they
    // come after the design so that the caller's values are the ones that stay.
    void Put(int32_t h, int32_t design, int32_t state, int32_t months = 0) {
        SetFacilityDesign(design, House(h));
        House(h).Set(HouseField::buildState, state);
        House(h).Set(HouseField::upgradeTurns, months);
    }
    // Another city joins the city's district (and so the force); its id.
    int32_t AnnexCity() {
        // Takes the first valid city other than the test's own, and gives -1 if there is none.
        // Callers must check for that before building a facility index from it.
        for (int32_t c = 0; c < 40; ++c) {
            CCity* other = db->GetCityElement().GetCity(static_cast<uint32_t>(c));
            if (c == city || !other || !other->IsValid()) continue;
            other->Set(CityField::district, City(city).Get(CityField::district));
            other->Set(CityField::facilitySlotCount, 12);
            // Changing the city's field alone isn't enough: the districts' city lists have to be
            // rebuilt from it, or sums over the force would miss the new city.
            RebuildDistrictCityLists(*db);
            return c;
        }
        return -1;
    }
    int32_t DistrictOf() { return City(city).Get(CityField::district); }
    int64_t Gold() { return District(DistrictOf()).Get(DistrictField::gold); }
    // Reads the price from the design table for force 0, so expected gold follows the table
    // instead of fixed numbers. The design must exist: -1 has no entry and the result is used
    // without a check, so callers test for -1 first.
    int32_t BuildCost(int32_t design) {
        return db->GetHouseDesignElement().GetHouseDesign(static_cast<uint32_t>(design))->GetBuildCost(&Force(0));
    }
    // City technology 0 at slot 0 of the city needs kind `kind` at `level` levels.
    void NeedKind(int32_t kind, int32_t level) {
        CCityTech& tech = *db->GetCityTechElement().GetCityTech(0);
        tech.Set(CityTechField::requiredKinds, kind, 0);
        tech.Set(CityTechField::requiredLevels, level, 0);
        // A technology has three requirements. Setting the other two to -1 leaves the given kind
        // as the sole condition.
        for (int i = 1; i < 3; ++i) tech.Set(CityTechField::requiredKinds, -1, i);
        City(city).Set(CityField::cityTechs, 0, 0);
        // Technology entries are also numbered twelve to a city, so this is the entry of slot 0.
        // It must agree with the city's own list set just above.
        const int32_t index = city * 12;
        db->GetCityTechEntityElement().GetCityTechEntity(static_cast<uint32_t>(index))->Set(CityTechEntityField::techId, 0);
    }
protected:
    std::vector<int32_t> Questions() const {
        // Other kinds of message are skipped and the order is kept, so the result can be compared
        // directly with a row's expected sequence.
        std::vector<int32_t> out;
        for (const auto& e : messages.entries)
            if (e.kind == CRecordingMessageService::Kind::Question) out.push_back(std::stoi(e.text));
        return out;
    }

public:
    ParamScopes params;
    int32_t facility = -1;
};

// One row: the slot before, the request, the answers; the questions, the slot and the
// gold afterwards. Gold: start - newCost x build + oldRefund x refunds + the upgrade's
// refund x upgradeRefund.
struct TreeRow {
    const char* name;
    std::function<void(FacilityCommands&)> setup;
    int32_t design;
    bool upgrade, cancel;
    // One answer for each expected question, in the order asked: 1 accepts, 0 declines.
    std::vector<int> answers;
    std::vector<int32_t> questions;
    int32_t designAfter;  // -1 empty
    int32_t stateAfter;
    int32_t monthsAfter;
    int32_t result;
    // Factors of 0 or 1 that switch the terms of the gold sum on or off.
    int build, refunds, upgradeRefund;
};

TEST_F(FacilityCommands, ConstructionDecisionTree) {
    const auto slot = [](int32_t design, int32_t state, int32_t months = 0) {
        return [=](FacilityCommands& t) { t.Put(t.facility, design, state, months); };
    };
    // SetUp removed all other labs, so this one is the last. With neededByTech the technology asks
    // for one level of kind 5, which would be lost along with it.
    const auto lab = [](bool neededByTech) {
        return [=](FacilityCommands& t) {
            t.Put(t.facility, kLab1, 1);
            if (neededByTech) t.NeedKind(5, 1);
        };
    };
    // Relies on the city having no other gold office: a second one would still supply the single
    // level needed, and question 5163 would not come.
    const auto neededGold = [](FacilityCommands& t) {
        t.Put(t.facility, kGold1, 1);
        t.NeedKind(0, 1);
    };
    // The question ids by their rows: 10469 rebuild, 10472 cancel a running upgrade, 10480 and
    // 10467 the two lab questions, 5163 city technology, 10263 cancel a construction. Accepting
    // 10480 skips 10467 but not 5163, and accepting a lab or technology question replaces 10469.
    const std::vector<TreeRow> rows = {
        {"empty site builds at once", slot(-1, 15), kGold1, false, false, {}, {}, kGold1, 0, 0, 1, 1, 0, 0},
        {"idle facility, rebuild declined", slot(kGold1, 1), kFood1, false, false, {0}, {10469}, kGold1, 1, 0, 0, 0, 0, 0},
        {"idle facility, rebuild accepted", slot(kGold1, 1), kFood1, false, false, {1}, {10469}, kFood1, 0, 0, 1, 1, 0, 0},
        {"construction under way is refunded quietly", slot(kGold1, 0), kFood1, false, false, {}, {}, kFood1, 0, 0, 1, 1, 1, 0},
        {"upgrade under way, its cancel declined", slot(kGold1, 1, 2), kFood1, false, false, {0}, {10472}, kGold1, 1, 2, 0, 0, 0, 0},
        {"upgrade under way, cancelled and refunded", slot(kGold1, 1, 2), kFood1, false, false, {1}, {10472}, kFood1, 0, 0, 1, 1, 0, 1},
        {"last lab: both lab questions declined", lab(false), kGold1, false, false, {0, 0}, {10480, 10467}, kLab1, 1, 0, 0, 0, 0, 0},
        {"last lab: second lab question accepted", lab(false), kGold1, false, false, {0, 1}, {10480, 10467}, kGold1, 0, 0, 1, 1, 0, 0},
        {"last lab accepted builds, no further lab question", lab(false), kGold1, false, false, {1}, {10480}, kGold1, 0, 0, 1, 1, 0, 0},
        {"last lab accepted, city technology declined", lab(true), kGold1, false, false, {1, 0}, {10480, 5163}, kLab1, 1, 0, 0, 0, 0, 0},
        {"city technology accepted skips the rebuild question", neededGold, kFood1, false, false, {1}, {5163}, kFood1, 0, 0, 1, 1, 0, 0},
        {"city technology declined stops", neededGold, kFood1, false, false, {0}, {5163}, kGold1, 1, 0, 0, 0, 0, 0},
        {"same kind, finished and idle: nothing", slot(kGold1, 1), kGold1, false, false, {}, {}, kGold1, 1, 0, 0, 0, 0, 0},
        {"same kind under construction cancels with the question", slot(kGold1, 0), kGold1, false, false, {1}, {10263}, -1, 15, 0, 1, 0, 1, 0},
        {"same kind with an upgrade running offers its cancel", slot(kGold1, 1, 3), kGold1, false, false, {1}, {10472}, kGold1, 1, 0, 1, 0, 0, 1},
        {"cancel request on a construction", slot(kGold1, 0), -1, false, true, {1}, {10263}, -1, 15, 0, 1, 0, 1, 0},
        {"cancel request on a finished slot: nothing asked", slot(kGold1, 1), -1, false, true, {}, {}, kGold1, 1, 0, 0, 0, 0, 0},
    };
    // The framework has already run SetUp for the first row and runs TearDown after the last, so
    // the loop renews the world just between rows.
    bool first = true;
    for (const TreeRow& row : rows) {
        SCOPED_TRACE(row.name);
        // Each row on a fresh world.
        if (!first) {
            TearDown();
            SetUp();
        }
        first = false;
        row.setup(*this);
        // Old design and costs are read before the request, since afterwards the slot may hold
        // another design or none.
        const int32_t oldDesign = House(facility).IsEmpty() ? -1 : House(facility).Get(HouseField::designId);
        const int64_t refund = oldDesign >= 0 ? BuildCost(oldDesign) : 0;
        // A negative upgrade cost counts as zero, so it can't shift the expected gold.
        const int64_t upgradeRefund = House(facility).IsEmpty() ? 0 : std::max(House(facility).GetUpgradeCost(), 0);
        const int64_t newCost = row.design >= 0 ? BuildCost(row.design) : 0;
        // Drops whatever was recorded before the request, so the row's questions are those of this
        // request.
        messages.entries.clear();
        messages.answers.assign(row.answers.begin(), row.answers.end());
        RecordingHost host;
        const int32_t result = ApplyConstructionRequest(*db, {facility, row.design, row.upgrade, row.cancel}, city, host);
        EXPECT_EQ(result, row.result);
        EXPECT_EQ(Questions(), row.questions);
        const CHouse& h = House(facility);
        // An empty slot is compared as -1, whatever its design field holds.
        EXPECT_EQ(h.IsEmpty() ? -1 : h.Get(HouseField::designId), row.designAfter);
        EXPECT_EQ(h.Get(HouseField::buildState), row.stateAfter);
        EXPECT_EQ(h.Get(HouseField::upgradeTurns), row.monthsAfter);
        // For "upgrade under way, cancelled and refunded" this is 50000 less the granary's price
        // plus the gold office's upgrade cost; the price of the gold office itself is not
        // returned. For "construction under way" its full price is.
        EXPECT_EQ(Gold(), kStart - newCost * row.build + refund * row.refunds + upgradeRefund * row.upgradeRefund);
        const bool effect = std::find(host.calls.begin(), host.calls.end(), "effect " + std::to_string(facility)) !=
                            host.calls.end();
        // The completion effect goes with result 1 in both directions, so cancelled constructions
        // play it as well.
        EXPECT_EQ(effect, result == 1);
        // The buttons are refreshed even when the player declines or nothing is asked.
        EXPECT_NE(std::find(host.calls.begin(), host.calls.end(), "buttons"), host.calls.end());
    }
}

// The panel is switched off for the time of the question. Declining has to switch it on again,
// which is why the answer here is 0.
TEST_F(FacilityCommands, RebuildQuestionSwitchesThePanelOffAndOn) {
    Put(facility, kGold1, 1);
    messages.answers = {0};
    RecordingHost host;
    ApplyConstructionRequest(*db, {facility, kFood1, false, false}, city, host);
    ASSERT_GE(host.calls.size(), 2u);
    EXPECT_EQ(host.calls[0], "panel off");
    EXPECT_EQ(host.calls[1], "panel on");
}

TEST_F(FacilityCommands, AnotherCityWithTwoLabsSkipsTheLastLabQuestion) {
    // Contrast to the "last lab" rows: same slot and same request, but labs elsewhere in the force
    // count too.
    Put(facility, kLab1, 1);
    // A second city of the force with two finished labs.
    const int32_t other = AnnexCity();
    ASSERT_GE(other, 0);
    City(other).Set(CityField::facilitySlotCount, 12);
    Put(other * 12 + 10, kLab1, 1);
    Put(other * 12 + 9, kLab1, 1);
    // Declining the plain rebuild question ends the request there, so exactly one question is
    // expected.
    messages.answers = {0};
    RecordingHost host;
    ApplyConstructionRequest(*db, {facility, kGold1, false, false}, city, host);
    // Three lab levels: removing one keeps the shortening, so no lab question at all.
    EXPECT_EQ(Questions(), (std::vector<int32_t>{10469}));
}

TEST_F(FacilityCommands, UpgradeFromTheStripAsksAndPays) {
    Put(facility, kGold1, 1);
    const int32_t cost = House(facility).GetUpgradeCost();
    // With a cost of zero the gold check below would hold even if nothing had been paid.
    ASSERT_GT(cost, 0);
    messages.answers = {1};
    RecordingHost host;
    // The result is 0 although the upgrade starts, so success is read from the running months and
    // the gold, not from the return value.
    EXPECT_EQ(ApplyConstructionRequest(*db, {facility, -1, true, false}, city, host), 0);
    ASSERT_EQ(Questions().size(), 1u);
    EXPECT_EQ(Questions()[0], 10473);
    EXPECT_GT(House(facility).Get(HouseField::upgradeTurns), 0);
    EXPECT_EQ(Gold(), kStart - cost);
    EXPECT_EQ(host.calls.front(), "panel off");
}

TEST_F(FacilityCommands, UpgradeCommandRefusesMissingTopLevelAndTooPoor) {
    RecordingHost host;
    EXPECT_EQ(RunFacilityUpgradeCommand(*db, -1, false, host), 0);
    // Valid facility indexes are 0 to 479 (40 cities of 12 slots), so 480 is the first one past
    // the end. Neither bad index may reach the screen.
    EXPECT_EQ(RunFacilityUpgradeCommand(*db, 480, false, host), 0);
    EXPECT_TRUE(host.calls.empty());
    Put(facility, kGold1 + 4, 1);  // level 5
    EXPECT_EQ(RunFacilityUpgradeCommand(*db, facility, true, host), 0);
    EXPECT_TRUE(Questions().empty());
    // Too poor: the reason stays, nothing asked, nothing paid.
    Put(facility, kGold1, 1);
    District(DistrictOf()).Set(DistrictField::gold, 0);
    CommandReason reason;
    EXPECT_EQ(RunFacilityUpgradeCommand(*db, facility, true, host, &reason), 0);
    // The caller learns why the command refused through the optional reason, not through a
    // message.
    EXPECT_EQ(ReasonId(reason), 10237);
    EXPECT_TRUE(Questions().empty());
    EXPECT_EQ(House(facility).Get(HouseField::upgradeTurns), 0);
}

TEST_F(FacilityCommands, CityTechnologyNeedsTheFacilityOnlyWithoutItsLevel) {
    Put(facility, kGold1 + 1, 1);  // gold office level 2
    const CCity& c = City(city);
    // Levels of the same kind supplied by the rest of the city: the sum less this office's own
    // two.
    const int32_t others = CitySumFacilityLevels(*db, c, 0, 1) - 2;
    // With the office the sum is exactly met, without it two levels are missing, so the technology
    // depends on it. Asking for just `others` is met either way.
    NeedKind(0, others + 2);
    EXPECT_TRUE(FacilityNeededByCityTech(*db, facility));
    NeedKind(0, others);
    EXPECT_FALSE(FacilityNeededByCityTech(*db, facility));
    // The level is out of reach, but this office isn't of kind 1, so its removal changes nothing.
    NeedKind(1, 999);  // another kind
    EXPECT_FALSE(FacilityNeededByCityTech(*db, facility));
    // A technology beyond reach (state 1) does not count.
    NeedKind(0, others + 2);
    // Must follow NeedKind, which resets the second requirement to -1. Kind 9 lies beyond the
    // buildable kinds 0 to 7, so the technology is already out of reach and can't be lost by
    // removing the office.
    db->GetCityTechElement().GetCityTech(0)->Set(CityTechField::requiredKinds, 9, 1);
    EXPECT_FALSE(FacilityNeededByCityTech(*db, facility));
    EXPECT_FALSE(FacilityNeededByCityTech(*db, -1));
    EXPECT_FALSE(FacilityNeededByCityTech(*db, 480));
}

TEST_F(FacilityCommands, PostingChoiceAssignsAndTheSameOfficerLeaves) {
    Put(facility, kGold1, 1);
    int32_t ids[8];
    const int32_t n = ListCityOfficers(*db, City(city), ids, 0, 0, 0);
    ASSERT_GE(n, 1);
    const int32_t officer = ids[0];
    // Choosing an officer works as a switch: the first call posts him, the same call again takes
    // him out. Both count as a change and return true.
    ASSERT_TRUE(ApplyPostingChoice(*db, facility, officer));
    EXPECT_EQ(House(facility).WorkerId(), officer);
    // Chosen again: he leaves the facility.
    ASSERT_TRUE(ApplyPostingChoice(*db, facility, officer));
    EXPECT_EQ(House(facility).WorkerId(), -1);
    // Officer -1 is refused; a posting is ended by choosing the posted officer again.
    EXPECT_FALSE(ApplyPostingChoice(*db, facility, -1));
    // A site under construction refuses the posting.
    Put(facility, kGold1, 0);
    EXPECT_FALSE(ApplyPostingChoice(*db, facility, officer));
    EXPECT_EQ(House(facility).WorkerId(), -1);
}

TEST_F(FacilityCommands, StoppingAResearchAsksAndDisbandsTheUnit) {
    const int32_t second = city * 12 + 10;
    Put(facility, kLab1, 1);
    Put(second, kLab1, 1);
    int32_t ids[8];
    // The research below is given two officers, so both ids must be filled.
    ASSERT_GE(ListCityOfficers(*db, City(city), ids, 0, 0, 0), 2);
    // Without a research nothing is asked.
    EXPECT_FALSE(AskStopResearch(*db, facility));
    EXPECT_TRUE(Questions().empty());
    CActionUnit* unit = CreateResearchCommand(*db, {city, 3, {ids[0], ids[1]}, 4, {facility, second}});
    ASSERT_NE(unit, nullptr);
    // The command may have placed the two officers the other way round. The checks need the first
    // officer here, so that the facility leads to the new unit.
    if (House(facility).WorkerId() != ids[0]) House(facility).SetWorkerId(ids[0]);
    ASSERT_EQ(House(facility).GetOfficerActionUnit(), unit);
    messages.answers = {0};
    EXPECT_FALSE(AskStopResearch(*db, facility));
    // Declining leaves the research running, so the same unit can be asked about again.
    EXPECT_TRUE(unit->InUse());
    messages.answers = {1};
    EXPECT_TRUE(AskStopResearch(*db, facility));
    EXPECT_FALSE(unit->InUse());
    // Two entries for three calls: the first call, before the research existed, asked nothing.
    EXPECT_EQ(Questions(), (std::vector<int32_t>{10259, 10259}));
}

// Of the cases tried, just the finished facility (state 1) accepts commands. A site under
// construction, an empty slot and indexes outside 0 to 479 are refused without an error.
TEST_F(FacilityCommands, CommandsActOnlyOnFacilitiesInUse) {
    Put(facility, kGold1, 1);
    EXPECT_TRUE(FacilityCommandActs(*db, facility));
    Put(facility, kGold1, 0);
    EXPECT_FALSE(FacilityCommandActs(*db, facility));
    Empty(facility);
    EXPECT_FALSE(FacilityCommandActs(*db, facility));
    EXPECT_FALSE(FacilityCommandActs(*db, -1));
    EXPECT_FALSE(FacilityCommandActs(*db, 480));
}

}  // namespace
