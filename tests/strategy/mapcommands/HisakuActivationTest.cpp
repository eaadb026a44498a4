// The secret-plan activation command on the standard world, force 0 the player's: the
// check's reasons (no affordable plan, held by another force's plan 8), the plan list
// with rows it cannot pay, the target map's picks, chances and tints (plan 8's grey and
// its blocked cities), the own-area map, and the question when another force already
// aims the same plan at the target.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/RuleTables.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/ForceQueries.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/dialogs/mapcommands/HisakuActivation.h"
#include "tests/strategy/commands/EnvoyWorld.h"

namespace {

// Calls the plan list, the command check, the two map builders, the blocked-city query and the
// target confirmation directly on the database. The fixture first strips the officers of plans and
// the forces of points and running plans, so a test grants only the knowledge, points or running
// plan its case needs. Map tests get their order from Order(), which teaches the ruler the plan
// and gives force 0 points, then pass it to the builder under test. Questions land in the
// inherited messages recorder: a test sets the answers before the call and reads the entries after
// it.
constexpr int32_t kPlan = 5;      // against another force
constexpr int32_t kCounter = 35;  // the plan that counters it

class HisakuActivation : public EnvoyWorld {
protected:
    void SetUp() override {
        EnvoyWorld::SetUp();
        MakePlayer();
        // -1 empties a slot. A plan left with any officer could add a row to the list or give a
        // hostile force the counter plan.
        for (uint32_t p = 0; p < CPersonElement::kCapacity; ++p)
            for (int i = 0; i < PersonField::hisaku.count; ++i) Person(static_cast<int>(p)).Set(PersonField::hisaku, -1, i);
        // A plan still running in the sample world could hold force 0 or block a target before the
        // test sets up its own case.
        for (int32_t f = 0; f < 40; ++f) {
            Force(f).Set(ForceField::activeHisaku, -1);
            Force(f).SetState(ForceStateField::hisakuPoints, 0);
        }
        // Category 1 plans are listed and aimed at another force; later tests switch to 2 for a
        // plan that is not offered and to 0 for one that covers the own area.
        Plan(kPlan).Set(HisakuField::hisakuCategory, 1);
        Plan(kPlan).Set(HisakuField::baseCost, 300);
        Plan(kPlan).Set(HisakuField::counterPlanId, kCounter);
        // Costs are the base cost; a counter's chance lies within 1..99.
        for (const auto& [index, value] : {std::pair{709, 0}, {998, 0}, {711, 0}, {984, 1}, {712, 2000}, {990, 100},
                                           {991, 50}, {754, 1}, {755, 99}})
            params.Set(index, value);
        ruler = Force(0).Get(ForceField::ruler);
        std::array<uint8_t, 40> flags{};
        // One flag per force id comes back, and the loop collects ids upwards, so hostile[0] is
        // the lowest hostile id.
        ListHostileForces(*db, 0, flags);
        for (int32_t f = 0; f < 40; ++f)
            if (flags[static_cast<std::size_t>(f)]) hostile.push_back(f);
        // The tests need two different hostile forces, such as weak and strong. A fatal failure
        // here keeps the test body from running.
        ASSERT_GE(hostile.size(), 2u);
        // Tests count the recorded messages from zero, so anything noted during setup is dropped.
        messages.entries.clear();
    }
    CHisaku& Plan(int32_t id) { return *db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(id)); }
    // Only slot 0 is written, so teaching the same officer again replaces the earlier plan.
    void Teach(int32_t officer, int32_t plan) { Person(officer).Set(PersonField::hisaku, plan, 0); }
    // The holder is found through the city's district; a city without one gives -1, which matches
    // no force.
    int32_t Holder(int32_t city) {
        const CDistrict* d = FindDistrict(*db, City(city).Get(CityField::district));
        return d ? d->Get(DistrictField::force) : -1;
    }
    // Force f runs plan p against target t.
    void Run(int32_t f, int32_t p, int32_t t) {
        // The effects are rebuilt last, from the plan, turns and target just stored. No points are
        // charged and no officer has to know the plan.
        Force(f).Set(ForceField::activeHisaku, p);
        Force(f).Set(ForceField::hisakuTurns, 3);
        Force(f).SetState(ForceStateField::hisakuTargetForce, t);
        db->GetForceElement().RebuildHisakuEffects();
    }
    // The row is found by its plan id, not its position. ASSERT macros cannot be used in a
    // function that returns a value, so a missing plan is recorded as a failure and a default
    // order goes back.
    HisakuOrder Order(int32_t plan) {
        Teach(ruler, plan);
        Force(0).SetState(ForceStateField::hisakuPoints, 1000);
        const std::vector<HisakuPlanEntry> rows = ListHisakuActivationPlans(*db, 0);
        for (const HisakuPlanEntry& e : rows)
            if (e.plan == plan) return MakeHisakuOrder(0, e);
        ADD_FAILURE() << "plan " << plan << " not listed";
        return {};
    }

    void TearDown() override {
        params.Clear();
        EnvoyWorld::TearDown();
    }

    ParamScopes params;
    int32_t ruler = -1;
    std::vector<int32_t> hostile;
};

TEST_F(HisakuActivation, CheckWantsAnAffordablePlan) {
    CommandReason reason;
    EXPECT_EQ(CheckHisakuActivation(*db, 0, &reason), 0);
    // rfind with position 0 can match only at the start, so this is a prefix test: the text has to
    // begin with the message number.
    EXPECT_EQ(std::string(reason.text.data()).rfind("10218", 0), 0u) << reason.text.data();
    // Known but too dear: still refused, although the list shows it (disabled).
    Teach(ruler, kPlan);
    EXPECT_EQ(CheckHisakuActivation(*db, 0, &reason), 0);
    EXPECT_EQ(std::string(reason.text.data()).rfind("10218", 0), 0u);
    const std::vector<HisakuPlanEntry> rows = ListHisakuActivationPlans(*db, 0);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].plan, kPlan);
    EXPECT_EQ(rows[0].user, ruler);
    EXPECT_EQ(rows[0].cost, 300);
    EXPECT_FALSE(rows[0].enabled);
    // Exactly the cost, 300 points for a 300 point plan, is the boundary and already enough.
    Force(0).SetState(ForceStateField::hisakuPoints, rows[0].cost);
    CommandReason ok;
    EXPECT_EQ(CheckHisakuActivation(*db, 0, &ok), 1);
    EXPECT_TRUE(ListHisakuActivationPlans(*db, 0)[0].enabled);
    // A missing city: no reason.
    CommandReason none;
    // City ids run from 0 to 39, so 40 is the first one past the end. The reason is a fresh one,
    // so its empty text shows that nothing was written.
    EXPECT_EQ(CheckHisakuActivation(*db, 40, &none), 0);
    EXPECT_STREQ(none.text.data(), "");
}

TEST_F(HisakuActivation, CheckRefusesAForceHeldByPlanEight) {
    Teach(ruler, kPlan);
    // With the plan known and affordable, the 10218 refusal is ruled out and only the hold by plan
    // 8 can answer.
    Force(0).SetState(ForceStateField::hisakuPoints, 1000);
    Run(hostile[0], 8, 0);
    CommandReason reason;
    EXPECT_EQ(CheckHisakuActivation(*db, 0, &reason), 0);
    EXPECT_EQ(std::string(reason.text.data()).rfind("10220", 0), 0u) << reason.text.data();
}

TEST_F(HisakuActivation, KindsTwoAndThreeAreNeverOffered) {
    // The ruler knows the plan and has 1000 points against a cost of 300, so the category alone
    // keeps it off the list.
    Plan(kPlan).Set(HisakuField::hisakuCategory, 2);
    Teach(ruler, kPlan);
    Force(0).SetState(ForceStateField::hisakuPoints, 1000);
    EXPECT_TRUE(ListHisakuActivationPlans(*db, 0).empty());
    CommandReason reason;
    EXPECT_EQ(CheckHisakuActivation(*db, 0, &reason), 0);
}

TEST_F(HisakuActivation, TargetMapTintsByTheCounterChance) {
    const HisakuOrder order = Order(kPlan);
    // The first hostile force cannot counter (no points); the second can (its ruler
    // knows the counter plan and has points).
    const int32_t weak = hostile[0], strong = hostile[1];
    Teach(Force(strong).Get(ForceField::ruler), kCounter);
    Force(strong).SetState(ForceStateField::hisakuPoints, 1000);
    HisakuMapInfo info;
    std::array<uint8_t, 40> pickable{};
    ASSERT_TRUE(BuildHisakuTargetMap(*db, order, info, pickable));
    EXPECT_EQ(info.plan, kPlan);
    EXPECT_EQ(info.user, ruler);
    // 100 stands for a force that cannot counter, and a possible counter lowers it. The acting
    // force is no target and gets -1.
    EXPECT_EQ(info.failChance[static_cast<std::size_t>(weak)], 100);
    EXPECT_LT(info.failChance[static_cast<std::size_t>(strong)], 100);
    EXPECT_EQ(info.failChance[0], -1);
    EXPECT_TRUE(pickable[static_cast<std::size_t>(weak)]);
    EXPECT_TRUE(pickable[static_cast<std::size_t>(strong)]);
    EXPECT_FALSE(pickable[0]);
    for (int32_t c = 0; c < 40; ++c) {
        const int32_t f = Holder(c);
        const uint32_t tint = info.colour[static_cast<std::size_t>(c)];
        if (f == weak) {
            EXPECT_EQ(tint, kPlanAreaTint) << c;
        } else if (f == strong) {
            EXPECT_EQ(tint, kCounteringTargetTint) << c;
        } else if (f == 0) {
            EXPECT_EQ(tint, kNoCityTint) << c;
        }
    }
}

TEST_F(HisakuActivation, PlanEightCannotReachAForceRunningIt) {
    Plan(8).Set(HisakuField::hisakuCategory, 1);
    const HisakuOrder order = Order(8);
    const int32_t sealed = hostile[1];
    // Aimed at hostile[0], because aiming at force 0 would bring in the 10220 refusal. hostile[0]
    // stays pickable below: being the target of plan 8 does not block a force, running it does.
    Run(sealed, 8, hostile[0]);
    HisakuMapInfo info;
    std::array<uint8_t, 40> pickable{};
    ASSERT_TRUE(BuildHisakuTargetMap(*db, order, info, pickable));
    EXPECT_FALSE(pickable[static_cast<std::size_t>(sealed)]);
    EXPECT_TRUE(pickable[static_cast<std::size_t>(hostile[0])]);
    // The published chance of a force running plan 8 reads -1 while plan 8 is on the card.
    EXPECT_EQ(MapInfoChance(*db, info, sealed), -1);
    const std::array<uint8_t, 40> blocked = HisakuBlockedCities(*db, order);
    int32_t greyCities = 0;
    for (int32_t c = 0; c < 40; ++c) {
        const bool ofSealed = Holder(c) == sealed;
        EXPECT_EQ(blocked[static_cast<std::size_t>(c)] != 0, ofSealed) << c;
        if (ofSealed) {
            EXPECT_EQ(info.colour[static_cast<std::size_t>(c)], kBlockedCityTint) << c;
            ++greyCities;
        }
    }
    // Without this the loop would also pass if the sealed force held no city at all.
    EXPECT_GT(greyCities, 0);
    // Another plan blocks nothing.
    EXPECT_EQ(HisakuBlockedCities(*db, Order(kPlan)), (std::array<uint8_t, 40>{}));
}

TEST_F(HisakuActivation, OwnAreaAimsAtTheActingForce) {
    Plan(3).Set(HisakuField::hisakuCategory, 0);
    HisakuOrder order = Order(3);
    HisakuMapInfo info;
    ASSERT_TRUE(BuildHisakuOwnArea(*db, order, info));
    // No target is picked for this category; after the call the order names force 0 itself.
    EXPECT_EQ(order.target, 0);
    for (int32_t c = 0; c < 40; ++c)
        EXPECT_EQ(info.colour[static_cast<std::size_t>(c)], Holder(c) == 0 ? kPlanAreaTint : kNoCityTint) << c;
    HisakuOrder missing = order;
    missing.plan = 60;
    EXPECT_FALSE(BuildHisakuOwnArea(*db, missing, info));
}

TEST_F(HisakuActivation, SamePlanOnTheSameTargetAsks10213) {
    HisakuOrder order = Order(kPlan);
    // The confirmation gets just the order, so plan 6 can be put in by hand without being taught
    // or listed.
    order.plan = 6;
    order.target = hostile[0];
    EXPECT_EQ(ConfirmHisakuTarget(*db, order), 1);
    EXPECT_TRUE(messages.entries.empty());
    const int32_t other = hostile[1];
    Run(other, 6, hostile[0]);
    // Answer 0 is no and gives 0, so the order is not confirmed; answer 1 further down is yes.
    messages.answers = {0};
    EXPECT_EQ(ConfirmHisakuTarget(*db, order), 0);
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].text.rfind("10213", 0), 0u) << messages.entries[0].text;
    messages.answers = {1};
    EXPECT_EQ(ConfirmHisakuTarget(*db, order), 1);
    // Another target, or a plan outside the six: no question.
    messages.entries.clear();
    order.target = other;
    EXPECT_EQ(ConfirmHisakuTarget(*db, order), 1);
    order.target = hostile[0];
    order.plan = kPlan;
    // Force other now matches the order in both plan and target, so the silence comes from the
    // plan id alone.
    Run(other, kPlan, hostile[0]);
    EXPECT_EQ(ConfirmHisakuTarget(*db, order), 1);
    EXPECT_TRUE(messages.entries.empty());
}

}  // namespace
