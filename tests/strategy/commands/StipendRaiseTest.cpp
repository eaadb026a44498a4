// Stipend raises on a small synthetic world: the check, the candidates and
// the list, the costs per district and the pay test, the toggle's
// preselection, the decide step with its messages and the option bit, and the
// raise itself with its limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameProgress.h"
#include "data/records/Person.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "rules/forces/DistrictLife.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/OfficerRules.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/personnel/StipendRaise.h"
#include "tests/strategy/commands/EnvoyWorld.h"

namespace {

// Fixture for the stipend raise tests. SetUp makes force 0 the player's force with every officer
// paid 100, and a test then walks the command's steps by hand: begin a state, open or change the
// list, refresh the costs, decide, apply. Recorded sounds and messages last for the whole test, so
// a test that decides more than once clears the messages in between.
class StipendRaise : public EnvoyWorld {
protected:
    void SetUp() override {
        EnvoyWorld::SetUp();
        InstallGameRules();
        InstallStrategyRules();
        MakePlayer();
        db->SetProgress(ProgressField::stipendOption, 0);
        home = GetPlayerDistrictId(*db);
        // Officers at kMaxStipend are no candidates, so everyone starts well below it, whatever
        // stipends the world was built with.
        for (int32_t p = 0; p < 1300; ++p)
            if (Person(p).IsValid() && Person(p).GetForceId() == 0) Person(p).Set(PersonField::stipend, 100);
        // Whatever the set-up itself recorded is dropped here, so that the exact lists the tests
        // compare hold only what the command under test adds.
        sound.calls.clear();
        messages.entries.clear();
    }
    std::vector<int32_t> Ids(const StipendRaiseState& s) {
        std::vector<int32_t> out;
        for (const StipendRaiseItem& i : s.items) out.push_back(i.officer);
        return out;
    }
    // Marks the officer directly in the items. chosenCount and the costs are derived from those
    // marks, so they have to be refreshed after each change. An officer who is not in the list
    // changes nothing.
    void Select(StipendRaiseState& s, int32_t officer) {
        for (StipendRaiseItem& i : s.items)
            if (i.officer == officer) i.selected = true;
        UpdateStipendRaiseCosts(*db, s);
    }
    // Keeps the part of each message before its first space, which is the message number the tests
    // compare. A text without a space is kept whole, since find then returns npos.
    std::vector<std::string> Said() {
        std::vector<std::string> out;
        for (const auto& e : messages.entries) out.push_back(e.text.substr(0, e.text.find(' ')));
        return out;
    }

    // Stipends deserved lie within 10..3000 (a step of 10); a raise gives 2 loyalty.
    ParamScope step_{295, 10}, loyaltyStep_{296, 2}, cap_{297, 3000}, divisor_{294, 1}, base_{291, 1};
    int32_t home = -1;
};

TEST_F(StipendRaise, CheckNeedsACandidateOfThePlayersForce) {
    CommandReason reason;
    EXPECT_EQ(CheckKazouCommand(*db, &reason), 1);
    for (int32_t p = 0; p < 1300; ++p)
        if (Person(p).IsValid() && Person(p).GetForceId() == 0) Person(p).Set(PersonField::stipend, kMaxStipend);
    EXPECT_EQ(CheckKazouCommand(*db, &reason), 0);
    EXPECT_EQ(std::string(reason.text.data()).substr(0, 5), "10590");
    // Without a player force: 0 and no reason.
    Force(0).Set(ForceField::isPlayer, 0);
    // A fresh reason is needed because the first one still holds the 10590 text; an empty text
    // afterwards shows that this refusal writes nothing.
    CommandReason untouched;
    EXPECT_EQ(CheckKazouCommand(*db, &untouched), 0);
    EXPECT_STREQ(untouched.text.data(), "");
}

TEST_F(StipendRaise, CandidatesLeaveOutTheRulerKinAndTheDead) {
    const StipendRaiseState s = BeginStipendRaise(*db, home);
    ASSERT_FALSE(s.candidates.empty());
    const int32_t ruler = Force(0).Get(ForceField::ruler);
    for (const int32_t id : s.candidates) {
        EXPECT_NE(id, ruler);
        EXPECT_EQ(Person(id).GetForceId(), 0);
        int32_t stipend = 0;
        EXPECT_EQ(GetPersonStipend(*db, Person(id), &stipend), 1);
    }
    const int32_t dead = s.candidates.front();
    Person(dead).Set(PersonField::status, 5);
    const StipendRaiseState after = BeginStipendRaise(*db, home);
    EXPECT_EQ(std::count(after.candidates.begin(), after.candidates.end(), dead), 0);
    EXPECT_EQ(after.candidates.size() + 1, s.candidates.size());
    EXPECT_EQ(s.districtCount, Force(0).GetDistrictCount());
}

TEST_F(StipendRaise, ListOrderLaggingFirstThenLoyaltyAndIdRising) {
    StipendRaiseState s = BeginStipendRaise(*db, home);
    ASSERT_GE(s.candidates.size(), 3u);
    // Everyone paid far above what he deserves, then one lagging at 0.
    for (const int32_t id : s.candidates) Person(id).Set(PersonField::stipend, 4000);
    const int32_t a = s.candidates[0], b = s.candidates[1], c = s.candidates[2];
    // 4000 is above the cap of 3000, so nobody lags until this officer drops to 0; satisfaction 2
    // is the lagging state.
    Person(c).Set(PersonField::stipend, 0);
    ASSERT_EQ(GetStipendSatisfaction(*db, Person(c), nullptr), 2);
    // The loyalties 10, 50 and 90 fix the order behind the lagging officer: b comes right after c,
    // and a comes last. The loyalty of c is left as it was, because lagging outranks it.
    Person(a).Set(PersonField::loyalty, 90);
    Person(b).Set(PersonField::loyalty, 10);
    for (const int32_t id : s.candidates)
        if (id != a && id != b && id != c) Person(id).Set(PersonField::loyalty, 50);
    OpenStipendRaiseList(*db, s);
    const std::vector<int32_t> ids = Ids(s);
    ASSERT_EQ(ids.size(), s.candidates.size());
    EXPECT_EQ(ids.front(), c);
    EXPECT_EQ(ids[1], b);
    EXPECT_EQ(ids.back(), a);
    // One who reached 5000 meanwhile stays in the list, disabled.
    Person(b).Set(PersonField::stipend, kMaxStipend);
    OpenStipendRaiseList(*db, s);
    for (const StipendRaiseItem& i : s.items) {
        EXPECT_EQ(i.enabled, i.officer != b);
        EXPECT_FALSE(i.selected);
    }
}

TEST_F(StipendRaise, CostIsCountedPerDistrictAndEachDistrictPaysOnItsOwn) {
    // A second district of the player's force in city 9.
    const int32_t second = CreateDistrict(*db, Free(9)[0], 0, std::vector<int32_t>{9});
    ASSERT_GE(second, 0);
    // One raise costs more than either district's monthly surplus.
    const int64_t homeBalance = DistrictGoldBalance(*db, home), secondBalance = DistrictGoldBalance(*db, second);
    // The 7 on top keeps the price above both balances and above 0. With balances of -20 and 35
    // the cost is 42, so the gold amounts set below stay positive even with a slack of -1: 42 - 35
    // - 1 = 6.
    const int32_t cost = static_cast<int32_t>(std::max<int64_t>({homeBalance, secondBalance, 0}) + 7);
    ParamScope step(295, cost);
    StipendRaiseState s = BeginStipendRaise(*db, home);
    ASSERT_EQ(s.districtCount, 2);
    int32_t homeOfficer = -1, secondOfficer = -1;
    for (const int32_t id : s.candidates) {
        if (Person(id).Get(PersonField::district) == home) homeOfficer = id;
        if (Person(id).Get(PersonField::district) == second) secondOfficer = id;
    }
    ASSERT_GE(homeOfficer, 0);
    ASSERT_GE(secondOfficer, 0);
    Select(s, homeOfficer);
    Select(s, secondOfficer);
    // The order of the districts in the state is not assumed, so the slot of home is looked up and
    // the other one follows as 1 minus it.
    const int32_t homeSlot = s.districts[0] == home ? 0 : 1;
    EXPECT_EQ(s.chosenCount, 2);
    EXPECT_EQ(s.costs[static_cast<std::size_t>(homeSlot)], cost);
    EXPECT_EQ(s.costs[static_cast<std::size_t>(1 - homeSlot)], cost);
    EXPECT_EQ(StipendRaiseCostSum(s), 2 * cost);
    // Pay test: gold + balance - cost, per district.
    struct Case {
        int32_t homeSlack, secondSlack;
        int32_t reason;
    };
    // The gold set below makes gold + balance - cost equal the slack. A result of 0 still pays and
    // -1 does not. In the second and third case the two slacks add up to 99, yet the raise is
    // refused, so one district's surplus cannot cover the other's shortage.
    const Case cases[] = {{0, 0, 0}, {-1, 100, 10594}, {100, -1, 10594}, {5, 5, 0}};
    for (const Case& c : cases) {
        District(home).Set(DistrictField::gold, static_cast<int32_t>(cost - homeBalance + c.homeSlack));
        District(second).Set(DistrictField::gold, static_cast<int32_t>(cost - secondBalance + c.secondSlack));
        EXPECT_EQ(StipendRaiseDecideReason(*db, s), c.reason) << c.homeSlack << " " << c.secondSlack;
    }
    // A district without a chosen officer is not tested.
    for (StipendRaiseItem& i : s.items) i.selected = i.officer == homeOfficer;
    UpdateStipendRaiseCosts(*db, s);
    // With no gold this district ends at least 7 below the price and would be refused if it were
    // tested; the answer 0 shows that it is passed over.
    District(second).Set(DistrictField::gold, 0);
    District(home).Set(DistrictField::gold, static_cast<int32_t>(cost - homeBalance));
    EXPECT_EQ(StipendRaiseDecideReason(*db, s), 0);
}

TEST_F(StipendRaise, DecideReasonsAndTheToggleAlone) {
    StipendRaiseState s = BeginStipendRaise(*db, home);
    EXPECT_EQ(StipendRaiseDecideReason(*db, s), 5005);
    SetStipendRaiseToggle(*db, s, true);
    // Whatever the toggle preselected is let go again: only the setting changes.
    for (StipendRaiseItem& i : s.items) i.selected = false;
    UpdateStipendRaiseCosts(*db, s);
    EXPECT_EQ(StipendRaiseDecideReason(*db, s), 0);  // the setting changed
    StipendRaiseDecision d;
    ASSERT_TRUE(DecideStipendRaise(*db, s, d));
    EXPECT_EQ(d.count, 0);
    EXPECT_EQ(db->GetProgress(ProgressField::stipendOption), 1);
    EXPECT_EQ(Said(), (std::vector<std::string>{"10592"}));
    EXPECT_EQ(sound.SoundsPlayed(), (std::vector<int>{18}));
    // And back off.
    messages.entries.clear();
    StipendRaiseState again = BeginStipendRaise(*db, home);
    EXPECT_TRUE(again.toggle);
    SetStipendRaiseToggle(*db, again, false);
    ASSERT_TRUE(DecideStipendRaise(*db, again, d));
    EXPECT_EQ(db->GetProgress(ProgressField::stipendOption), 0);
    EXPECT_EQ(Said(), (std::vector<std::string>{"10593"}));
    // Unchanged and nothing chosen: silent (the button would be disabled anyway).
    messages.entries.clear();
    StipendRaiseState same = BeginStipendRaise(*db, home);
    // The return value is true although nothing was raised or stored, so it does not tell whether
    // anything changed.
    ASSERT_TRUE(DecideStipendRaise(*db, same, d));
    EXPECT_TRUE(Said().empty());
    // Without a district nothing happens.
    same.district = -1;
    // The toggle now differs from the stored option, so an option left at 0 shows that the
    // decision stops before storing it.
    same.toggle = true;
    EXPECT_FALSE(DecideStipendRaise(*db, same, d));
    EXPECT_EQ(db->GetProgress(ProgressField::stipendOption), 0);
}

TEST_F(StipendRaise, ToggleOnPreselectsExactlyTheLaggingAndOffKeepsThem) {
    StipendRaiseState s = BeginStipendRaise(*db, home);
    ASSERT_GE(s.candidates.size(), 2u);
    for (const int32_t id : s.candidates) Person(id).Set(PersonField::stipend, 4000);
    const int32_t lagging = s.candidates[1];
    Person(lagging).Set(PersonField::stipend, 0);
    OpenStipendRaiseList(*db, s);
    SetStipendRaiseToggle(*db, s, true);
    for (const StipendRaiseItem& i : s.items) EXPECT_EQ(i.selected, i.officer == lagging) << i.officer;
    EXPECT_EQ(s.chosenCount, 1);
    SetStipendRaiseToggle(*db, s, false);
    EXPECT_EQ(s.chosenCount, 1);
    // A disabled one is never preselected.
    Person(lagging).Set(PersonField::stipend, kMaxStipend);
    OpenStipendRaiseList(*db, s);
    SetStipendRaiseToggle(*db, s, true);
    EXPECT_EQ(s.chosenCount, 0);
}

TEST_F(StipendRaise, DecideSortsTheChosenAndTheFirstThanksTheRuler) {
    StipendRaiseState s = BeginStipendRaise(*db, home);
    ASSERT_GE(s.candidates.size(), 3u);
    const int32_t a = s.candidates[0], b = s.candidates[1], c = s.candidates[2];
    // Two officers tie at 300, so their loyalties of 20 and 80 have to decide. The higher stipend
    // goes first and then the higher loyalty, which gives b, c, a.
    Person(a).Set(PersonField::stipend, 300);
    Person(b).Set(PersonField::stipend, 900);
    Person(c).Set(PersonField::stipend, 300);
    Person(a).Set(PersonField::loyalty, 20);
    Person(c).Set(PersonField::loyalty, 80);
    OpenStipendRaiseList(*db, s);
    for (const int32_t id : {a, b, c}) Select(s, id);
    StipendRaiseDecision d;
    ASSERT_TRUE(DecideStipendRaise(*db, s, d));
    ASSERT_EQ(d.count, 3);
    EXPECT_EQ(d.district, home);
    EXPECT_EQ((std::vector<int32_t>{d.officers[0], d.officers[1], d.officers[2]}), (std::vector<int32_t>{b, c, a}));
    EXPECT_EQ(Said(), (std::vector<std::string>{"10591"}));
    ASSERT_FALSE(sound.SoundsPlayed().empty());
    EXPECT_EQ(sound.SoundsPlayed().front(), 19);
    // Another district than the player's own hands nobody over, and says nothing.
    messages.entries.clear();
    s.district = (home + 1) % 40;
    // Walks on from the district after home, wrapping at 40, until it meets a valid one that is
    // not home; the world has to hold such a district for the loop to end.
    while (!db->GetDistrictElement().GetDistrict(static_cast<uint32_t>(s.district))->IsValid() ||
           s.district == home)
        s.district = (s.district + 1) % 40;
    ASSERT_TRUE(DecideStipendRaise(*db, s, d));
    // The decision object still held three officers from the call before, so these values show
    // that deciding resets it.
    EXPECT_EQ(d.count, 0);
    EXPECT_EQ(d.district, -1);
    EXPECT_TRUE(Said().empty());
}

TEST_F(StipendRaise, ApplyStopsAt5000And255) {
    ParamScope step(295, 40);
    ParamScope loyaltyStep(296, 10);
    const StipendRaiseState s = BeginStipendRaise(*db, home);
    ASSERT_FALSE(s.candidates.empty());
    const int32_t id = s.candidates.front();
    struct Case {
        int32_t stipend, loyalty, stipendAfter, loyaltyAfter;
    };
    // Each raise adds 40 stipend and 10 loyalty before the limits: 4990 + 40 = 5030 becomes 5000
    // and 250 + 10 = 260 becomes 255. The third case starts at both limits and stays there.
    const Case cases[] = {{100, 50, 140, 60}, {4990, 250, 5000, 255}, {5000, 255, 5000, 255}, {0, 0, 40, 10}};
    for (const Case& c : cases) {
        Person(id).Set(PersonField::stipend, c.stipend);
        Person(id).Set(PersonField::loyalty, c.loyalty);
        StipendRaiseDecision d;
        d.officers[0] = id;
        d.officers[1] = id;  // listed twice: raised once
        d.officers[2] = 1499;
        d.officers[3] = -1;
        d.count = 4;
        ApplyStipendRaise(*db, d);
        // Raising the repeated officer twice would give 180 instead of 140 in the first case.
        EXPECT_EQ(Person(id).Get(PersonField::stipend), c.stipendAfter);
        EXPECT_EQ(Person(id).Get(PersonField::loyalty), c.loyaltyAfter);
    }
    // A negative loyalty step stops at 0; a count beyond the list is clamped.
    ParamScope down(296, -30);
    Person(id).Set(PersonField::loyalty, 20);
    StipendRaiseDecision wild;
    wild.officers.fill(id);
    wild.count = 100000;
    ApplyStipendRaise(*db, wild);
    EXPECT_EQ(Person(id).Get(PersonField::loyalty), 0);
    // A negative count is treated as an empty list, so the loyalty stays at 20 despite the step of
    // -30.
    wild.count = -5;
    Person(id).Set(PersonField::loyalty, 20);
    ApplyStipendRaise(*db, wild);
    EXPECT_EQ(Person(id).Get(PersonField::loyalty), 20);
}

TEST_F(StipendRaise, MonthEndTakesTheGivenOfficers) {
    const StipendRaiseState all = BeginStipendRaise(*db, home);
    ASSERT_GE(all.candidates.size(), 2u);
    // The given order is kept and not sorted, and each officer is taken once: -1, 1499 and the
    // repeated first officer fall away, leaving two.
    const std::vector<int32_t> given{all.candidates[1], -1, 1499, all.candidates[0], all.candidates[1]};
    const StipendRaiseState s = BeginStipendRaiseForMonthEnd(*db, home, given);
    EXPECT_TRUE(s.monthEnd);
    EXPECT_EQ(s.candidates, (std::vector<int32_t>{all.candidates[1], all.candidates[0]}));
    EXPECT_EQ(s.items.size(), 2u);
    EXPECT_EQ(s.districtCount, all.districtCount);
}

}  // namespace
