// Force countdowns, the troop stage and the turn order at the month end.
#include <gtest/gtest.h>

#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/Negotiation.h"
#include "strategy/turn/CommandActions.h"
#include "tests/strategy/month/MonthEndWorld.h"

namespace {

// Force 0 is the player's and the others are run by the computer, which decides who gets messages.
// Tests empty the recorded messages between steps, so each comparison covers the latest step
// alone.
class ForceCountdowns : public MonthEndWorld {
protected:
    // Each force keeps its own count of the months left with the other, so a treaty has to be
    // entered in both records.
    void SetTreaty(int a, int b, int months) {
        Force(a).SetCeasefireMonths(months, b);
        Force(b).SetCeasefireMonths(months, a);
    }
    // Each pass stands for one month end, but the calendar stays where it is; a test that depends
    // on the month sets it before calling.
    void RunCountdowns(int times) {
        for (int i = 0; i < times; ++i) {
            MonthEndContext ctx = Context();
            UpdateForceCountdowns(ctx);
        }
    }
    // The sum is 64 bits wide because it runs over all valid forces. The troop stage test places
    // its thresholds just above, at and below this total.
    int64_t TotalTroops() {
        int64_t t = 0;
        for (int f = 0; f < 40; ++f)
            if (Force(f).IsValid()) t += ForceTotalTroops(*db, f);
        return t;
    }
};

TEST_F(ForceCountdowns, ATreatyWarnsAtItsParameterThenInItsLastMonthAndEndsOnce) {
    // From 4 months the passes leave 3, 2, 1 and 0. The warning comes at 3, the parameter's value,
    // nothing at 2, the last-month warning at 1 and the end at 0.
    Param(547, 3);
    SetCalendar(2, 1);
    SetTreaty(0, 1, 4);
    RunCountdowns(1);
    // A recorded text is the message id followed by its arguments: a letter for the kind, the
    // record's id and, after the @, its place among the arguments of that letter. The n entries
    // are plain numbers, here the three months left.
    EXPECT_EQ(Texts(), std::vector<std::string>{"m10020 F0@0 F1@1 n0=3"});
    messages.entries.clear();
    RunCountdowns(1);
    EXPECT_TRUE(messages.entries.empty());
    RunCountdowns(1);
    EXPECT_EQ(Texts(), std::vector<std::string>{"m10013 F0@0 F1@1"});
    messages.entries.clear();
    RunCountdowns(1);
    EXPECT_EQ(Texts(), std::vector<std::string>{"m10014 F0@0 F1@1"});
    // The count must reach zero in both records, not just in the one that the message names first.
    EXPECT_EQ(Force(0).Get(ForceField::ceasefireMonths, 1), 0);
    EXPECT_EQ(Force(1).Get(ForceField::ceasefireMonths, 0), 0);
    messages.entries.clear();
    RunCountdowns(2);
    EXPECT_TRUE(messages.entries.empty()) << "an ended treaty is not announced again";
}

TEST_F(ForceCountdowns, CoalitionPartnersGetNoLastMonthWarningButTheEnd) {
    // A treaty of 2 months never stands at 30, so the parameter's warning cannot appear. The first
    // pass leaves 1 month, where the coalition suppresses the warning, and the second ends the
    // treaty with 10014.
    Param(547, 30);
    SetTreaty(0, 1, 2);
    Force(0).SetState(ForceStateField::inCoalition, 1);
    Force(1).SetState(ForceStateField::inCoalition, 1);
    RunCountdowns(2);
    EXPECT_EQ(MessageIds(), std::vector<int>{10014});
}

TEST_F(ForceCountdowns, AnAllianceBetweenComputerForcesEndsSilently) {
    Param(546, 30);
    // One month is left on both sides, so a single pass ends the alliance. Neither force is the
    // player's, hence no message.
    Force(1).SetAllianceMonths(1, 2);
    Force(2).SetAllianceMonths(1, 1);
    RunCountdowns(1);
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_EQ(Force(1).Get(ForceField::allianceMonths, 2), 0);
    EXPECT_EQ(Force(2).Get(ForceField::allianceMonths, 1), 0);
}

TEST_F(ForceCountdowns, AJointRequestToAForceThatIsGoneIsCleared) {
    Force(1).SetRequestForce(2);
    Force(1).SetState(ForceStateField::requestMonths, 5);
    // A force without a ruler counts as gone. The request drops from 5 months straight to 0, where
    // an ordinary pass would leave 4.
    Force(2).Set(ForceField::ruler, -1);
    RunCountdowns(1);
    EXPECT_EQ(Force(1).GetState(ForceStateField::requestMonths), 0);
}

TEST_F(ForceCountdowns, TheOtherCountdownsStopAtZero) {
    // Three passes are more than either count needs: without a stop at zero they would end at -2
    // and -1.
    Force(1).SetState(ForceStateField::infamyMonths, 1);
    Force(1).SetState(ForceStateField::diplomacyLockMonths, 2);
    RunCountdowns(3);
    EXPECT_EQ(Force(1).GetState(ForceStateField::infamyMonths), 0);
    EXPECT_EQ(Force(1).GetState(ForceStateField::diplomacyLockMonths), 0);
}

TEST_F(ForceCountdowns, Technology21PaysOnlyInQuarterMonths) {
    SetForceTechValue(*db, 1, 21, 2);
    // The parameter is the credit paid in one go: 100 becomes 140 in months 3 and 9 and stays 100
    // in months 4 and 11.
    Param(396, 40);
    struct Case {
        int32_t month;
        int32_t gain;
    };
    for (const Case c : {Case{3, 40}, Case{4, 0}, Case{9, 40}, Case{11, 0}}) {
        SetCalendar(2, c.month);
        // Credit is put back to 100 for each case, so that an earlier payment does not count in a
        // later one.
        Force(1).Set(ForceField::credit, 100);
        RunCountdowns(1);
        EXPECT_EQ(Force(1).Get(ForceField::credit), 100 + c.gain) << "month " << c.month;
    }
    // Month 3 pays when the technology is held, so the unchanged credit here comes from the
    // missing technology and not from the calendar.
    SetForceTechValue(*db, 1, 21, 0);
    SetCalendar(2, 3);
    Force(1).Set(ForceField::credit, 100);
    RunCountdowns(1);
    EXPECT_EQ(Force(1).Get(ForceField::credit), 100);
}

// Thresholds placed around the world's total troops T.
TEST_F(ForceCountdowns, TheTroopStageKeepsItsValueInsideItsBandAndIsRecomputedOutside) {
    const int64_t t = TotalTroops();
    // The lowest threshold used is T - 9, which stays positive only with more than ten troops in
    // the world.
    ASSERT_GT(t, 10);
    const auto at = [&](int64_t delta) { return static_cast<int32_t>(t + delta); };
    // A case gives the present stage and parameters 4 to 9. p4, p5 and p6 are the totals at which
    // stages 1, 2 and 3 begin; p7, p8 and p9 are the bounds that the total must exceed for stage
    // 1, 2 or 3 to be kept. A recomputed stage is the number of the first three that T has
    // reached: with T - 9, T - 5 and T + 1 that is 2.
    struct Case {
        int32_t stage;
        int32_t p4, p5, p6, p7, p8, p9;
        int32_t expected;  // -1: unchanged and nothing shown
    };
    const Case cases[] = {
        {0, at(1), at(2), at(3), 0, 0, 0, -1},           // below the first threshold
        {0, at(0), at(2), at(3), 0, 0, 0, 1},            // reaches stage 1
        {1, at(-5), at(1), at(3), at(-1), 0, 0, -1},     // inside stage 1's band
        {1, at(-5), at(1), at(3), at(0), 0, 0, 1},       // at its lower bound: recomputed, still 1
        {1, at(1), at(2), at(3), at(0), 0, 0, 0},        // falls to 0
        {2, at(-9), at(-5), at(1), 0, at(-1), 0, -1},    // inside stage 2's band
        {2, at(-9), at(-5), at(0), 0, at(-1), 0, 3},     // reaches stage 3
        {3, at(-9), at(-5), at(-2), 0, 0, at(-1), -1},   // above stage 3's keep bound
        {3, at(-9), at(-5), at(1), 0, 0, at(0), 2},      // at it: recomputed
    };
    for (const Case& c : cases) {
        // The troop stage is stored in the progress field difficultyCode, which serves as both
        // input and result.
        db->SetProgress(ProgressField::difficultyCode, c.stage);
        const int32_t values[] = {c.p4, c.p5, c.p6, c.p7, c.p8, c.p9};
        for (int i = 0; i < 6; ++i) Param(4 + i, values[i]);
        messages.entries.clear();
        MonthEndContext ctx = Context();
        UpdateTroopStage(ctx);
        // Inside the band neither the stage nor the messages change. Once the stage is recomputed
        // the message appears even if the value comes out the same, as in the case that goes from
        // 1 to 1.
        if (c.expected < 0) {
            EXPECT_EQ(db->GetProgress(ProgressField::difficultyCode), c.stage);
            EXPECT_TRUE(messages.entries.empty());
        } else {
            EXPECT_EQ(db->GetProgress(ProgressField::difficultyCode), c.expected) << "from stage " << c.stage;
            // Stage 0 is left out of the text: going from 0 to 1 gives only n1=1, from 1 to 0 only
            // n0=1, and from 1 to 1 both.
            std::string text = "m10009 P1350@0 P" + std::to_string(Ruler(0)) + "@1";
            if (c.stage) text += " n0=" + std::to_string(c.stage);
            if (c.expected) text += " n1=" + std::to_string(c.expected);
            EXPECT_EQ(Texts(), std::vector<std::string>{text});
            ASSERT_FALSE(messages.entries.empty());
            EXPECT_EQ(messages.entries[0].kind, CRecordingMessageService::Kind::Speaker);
        }
        // Parameters go back to their former values after each case, and the saved list is emptied
        // before the next case sets its own.
        RestoreParams();
        savedParams.clear();
    }
}

TEST_F(ForceCountdowns, TheCoalitionCountdownWarnsAndEnds) {
    Param(30, 6);
    // Forces 0 and 1 are united against force 2 with two months left. UpdateTroopStage also runs
    // this countdown: the first call leaves 1 month and warns, the second reaches 0 and announces
    // the end.
    db->SetProgress(ProgressField::coalitionTarget, 2);
    db->SetProgress(ProgressField::coalitionMonths, 2);
    Force(0).SetState(ForceStateField::inCoalition, 1);
    Force(1).SetState(ForceStateField::inCoalition, 1);
    MonthEndContext ctx = Context();
    UpdateTroopStage(ctx);
    EXPECT_TRUE(Shown(10007));
    EXPECT_EQ(db->GetProgress(ProgressField::coalitionMonths), 1);
    messages.entries.clear();
    UpdateTroopStage(ctx);
    // Only the first text is compared, so the order matters here: the coalition's end has to be
    // the first message of the call.
    EXPECT_EQ(Texts().front(), "m10008 F2@0 n0=5");
    EXPECT_EQ(db->GetProgress(ProgressField::coalitionMonths), 0);
}

TEST_F(ForceCountdowns, TheTurnOrderDropsGoneForcesAndAppendsNewOnes) {
    // All slots are emptied first, so the order consists of 1, 2 and 5 alone. Force 1 loses its
    // ruler and 5 has none, so both drop out; 2 moves up to the first slot, and 0, which has a
    // ruler but was not listed, is added behind it.
    for (int i = 0; i < 40; ++i) db->SetProgress(ProgressField::forceOrder, -1, i);
    db->SetProgress(ProgressField::forceOrder, 1, 0);
    db->SetProgress(ProgressField::forceOrder, 2, 1);
    db->SetProgress(ProgressField::forceOrder, 5, 2);  // a force without a ruler
    Force(1).Set(ForceField::ruler, -1);
    RebuildTurnOrder(*db);
    EXPECT_EQ(db->GetProgress(ProgressField::forceOrder, 0), 2);
    EXPECT_EQ(db->GetProgress(ProgressField::forceOrder, 1), 0);
    // The remaining slots must hold -1, so no dropped force is left behind after the shortened
    // list.
    for (int i = 2; i < 40; ++i) EXPECT_EQ(db->GetProgress(ProgressField::forceOrder, i), -1) << i;
}

}  // namespace

namespace {

// Force `source` runs the reserve drain against `target`; every city of the
// ring is held, so each force borders the next.
class ReserveDrain : public ForceCountdowns {
protected:
    WorldOptions Options() const override { return SmallWorldOptions(6, 6); }
    // The effects are rebuilt last, once both the plan and its target are written, so that they
    // reflect the new values.
    void Drain(int source, int target) {
        Force(source).Set(ForceField::activeHisaku, 20);
        Force(source).SetState(ForceStateField::hisakuTargetForce, target);
        db->GetForceElement().RebuildHisakuEffects();
    }
    // Returns the lowest-numbered city of the force, or -1 if it holds none.
    int32_t CityOf(int force) {
        for (int32_t c = 0; c < 40; ++c)
            if (City(c).IsValid() && City(c).GetForceId() == force) return c;
        return -1;
    }
};

// A city loses the parameter's percent of its reserve, at least one, never below
// zero; the player hears of a change only.
TEST_F(ReserveDrain, TheTargetsCitiesLoseTheirShareAndThePlayerIsTold) {
    ASSERT_TRUE(ForceBordersForce(*db, 1, 0));
    // At 10 percent, 1000 loses 100. For 5 the share rounds down to 0 and is raised to 1, which
    // leaves 4. An empty reserve stays at 0 and no message is shown.
    Param(791, 10);
    const int32_t city = CityOf(0);
    ASSERT_GE(city, 0);
    Drain(1, 0);
    struct Case {
        int32_t reserve, after;
        bool told;
    };
    for (const Case& c : {Case{1000, 900, true}, Case{5, 4, true}, Case{0, 0, false}}) {
        City(city).Set(CityField::wounded, c.reserve);
        messages.entries.clear();
        MonthEndContext ctx = Context();
        // The force passed is the one that suffers the drain, not the one that runs the plan.
        ApplyHisaku20Drain(ctx, 0);
        EXPECT_EQ(City(city).Get(CityField::wounded), c.after) << c.reserve;
        ASSERT_EQ(Shown(10022), c.told) << c.reserve;
        if (c.told) {
            // The same numbers are expected for a loss of 100 and a loss of 1, so n0 and n1 do not
            // give the amount lost.
            EXPECT_EQ(messages.entries.back().text, "m10022 P" + std::to_string(Ruler(1)) + "@0 P" +
                                                        std::to_string(Ruler(0)) + "@1 C" + std::to_string(city) +
                                                        "@0 H20@0 n0=1 n1=1");
        }
    }
}

// The tints are the cities' places: with city records that hold other ids (a
// database no load check passed) the drained city is tinted at its place and
// nothing outside the map is written.
TEST_F(ReserveDrain, ADrainedCityIsTintedAtItsPlace) {
    Param(791, 10);
    const int32_t city = CityOf(0);
    const int32_t other = CityOf(2);
    ASSERT_GE(city, 0);
    ASSERT_GE(other, 0);
    // The other city joins force 0's district and names the first city's place
    // as its id; the first city's record names a place beyond the cities.
    City(other).Set(CityField::district, City(city).Get(CityField::district));
    // Relinking follows the change of district, so that the city counts as force 0's, and comes
    // before the ids are falsified, so that it still works with the true ones.
    db->RelinkGameData();
    City(other).SetRaw(CityField::id, static_cast<uint32_t>(city));
    // Valid places run from 0 to 39. An id of 45 used as an index into the tints would write past
    // their end.
    City(city).SetRaw(CityField::id, 45);
    City(city).Set(CityField::wounded, 1000);
    // With nothing in reserve the second city loses nothing, so it must stay untinted although it
    // now belongs to the target as well.
    City(other).Set(CityField::wounded, 0);
    Drain(1, 0);
    MonthEndContext ctx = Context();
    ApplyHisaku20Drain(ctx, 0);
    EXPECT_EQ(City(city).Get(CityField::wounded), 900);
    std::vector<int32_t> tinted;
    for (const CRecordingForceMap::Call& call : map.calls)
        if (call.name == "ShowCityTints")
            for (int32_t c = 0; c < 40; ++c)
                if (call.colours[static_cast<std::size_t>(c)] != call.colours[static_cast<std::size_t>(other)])
                    tinted.push_back(c);
    EXPECT_EQ(tinted, std::vector<int32_t>{city});
}

TEST_F(ReserveDrain, NothingDrainsUnderATreatyOrWithoutThePlan) {
    Param(791, 10);
    const int32_t city = CityOf(0);
    City(city).Set(CityField::wounded, 1000);
    MonthEndContext ctx = Context();
    ApplyHisaku20Drain(ctx, 0);  // no plan
    Drain(1, 0);
    // From here the plan is active and the forces border each other, so the treaty alone holds the
    // drain back.
    SetTreaty(0, 1, 6);  // the source may not act against a force under treaty
    ApplyHisaku20Drain(ctx, 0);
    EXPECT_EQ(City(city).Get(CityField::wounded), 1000);
    EXPECT_FALSE(Shown(10022));
}

TEST_F(ReserveDrain, BetweenComputerForcesTheDrainIsSilent) {
    ASSERT_TRUE(ForceBordersForce(*db, 1, 2));
    Param(791, 50);
    // Half of 100 is lost as it would be for the player's city, but neither side is force 0, so no
    // message may appear.
    const int32_t city = CityOf(2);
    City(city).Set(CityField::wounded, 100);
    Drain(1, 2);
    MonthEndContext ctx = Context();
    ApplyHisaku20Drain(ctx, 2);
    EXPECT_EQ(City(city).Get(CityField::wounded), 50);
    EXPECT_TRUE(messages.entries.empty());
}

}  // namespace
