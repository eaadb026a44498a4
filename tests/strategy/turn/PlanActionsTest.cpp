// Secret plan development on a small synthetic world: the countdown under
// another force's plan 8, the player's plan card, the choice of the plan to
// give up (asked again after a cancel, ended by a closing program), and an AI
// force that drops a fourth plan silently.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/records/ActionUnit.h"
#include "strategy/CommandDialogService.h"
#include "strategy/turn/CommandActions.h"
#include "tests/strategy/turn/TurnWorld.h"

namespace {

// Runs the plan development command on units built by hand and compares its result code, the three
// plan slots of force 0 and the recorded messages, dialogs and pictures. The fixture puts a
// scripted dialog service in place of the global one for each test, so the answers queued in
// planAnswers drive the player's choice and planCalls counts how often it was asked. Force 0 acts
// without any dialog until a test sets isPlayer to 1.
class PlanActions : public TurnWorld {
protected:
    void SetUp() override {
        TurnWorld::SetUp();
        oldDialogs = SetCommandDialogService(&dialogs);
        for (int i = 0; i < 3; ++i) Force(0).Set(ForceField::secretPlans, -1, i);
    }
    // The scripted service is a member of this fixture, so the old pointer goes back first;
    // otherwise the global service would point into a destroyed object.
    void TearDown() override {
        SetCommandDialogService(oldDialogs);
        TurnWorld::TearDown();
    }
    std::vector<int32_t> Plans() {
        std::vector<int32_t> out;
        for (int i = 0; i < 3; ++i) out.push_back(Force(0).Get(ForceField::secretPlans, i));
        return out;
    }
    void HoldThree() {
        for (const int32_t p : {2, 3, 4}) Force(0).AddSecretPlan(p);
    }
    CScriptedCommandDialogService dialogs;
    ICommandDialogService* oldDialogs = nullptr;
};

TEST_F(PlanActions, AnotherForcesPlan8StopsTheCountdown) {
    Force(1).Set(ForceField::activeHisaku, 8);
    Force(1).SetState(ForceStateField::hisakuTargetForce, 0);
    // Runs after both fields are written, so that the rebuilt effects include force 1's plan 8
    // aimed at force 0.
    db->GetForceElement().RebuildHisakuEffects();
    const int32_t unit = MakeUnit(kCommandDevelopHisaku, officers[0], 5, 3);
    // Four runs are one more than the three turns set, so a countdown that still moved would have
    // finished the command.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandUnderWay);
    EXPECT_EQ(Unit(unit)->Get(ActionUnitField::turnsLeft), 3);
}

TEST_F(PlanActions, AnAiForceAddsThePlanOrDropsItSilently) {
    const int32_t unit = MakeUnit(kCommandDevelopHisaku, officers[0], 5, 1);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandDone);
    EXPECT_FALSE(Unit(unit)->InUse());
    EXPECT_EQ(Person(officers[0]).GetCityId(), city);
    EXPECT_TRUE(Force(0).HasSecretPlan(5));
    // The first half left plan 5 in a slot. Emptying all three lets HoldThree fill them with
    // exactly 2, 3 and 4.
    for (int i = 0; i < 3; ++i) Force(0).Set(ForceField::secretPlans, -1, i);
    HoldThree();
    const int32_t again = MakeUnit(kCommandDevelopHisaku, officers[0], 6, 1);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(again), nullptr), kCommandDone);
    EXPECT_EQ(Plans(), (std::vector<int32_t>{2, 3, 4}));
    EXPECT_TRUE(messages.entries.empty());
    EXPECT_TRUE(dialogs.planCalls.empty());
    EXPECT_TRUE(dialogs.calls.empty());
    EXPECT_TRUE(pictures.calls.empty());
}

TEST_F(PlanActions, ThePlayersFourthPlanIsChosenAgainAfterACancel) {
    Force(0).Set(ForceField::isPlayer, 1);
    HoldThree();
    dialogs.planAnswers = {kPlanChoiceCancelled, 3};
    const int32_t unit = MakeUnit(kCommandDevelopHisaku, officers[0], 7, 1);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandDone);
    EXPECT_EQ(dialogs.planCalls.size(), 2u);
    EXPECT_TRUE(Force(0).HasSecretPlan(7));
    EXPECT_FALSE(Force(0).HasSecretPlan(3));
    // 10303 appears twice, matching the two times the choice was asked.
    EXPECT_EQ(Heads(), (std::vector<std::string>{"10125 n0=7", "10303", "10303", "10305"}));
    EXPECT_EQ(pictures.calls, (std::vector<CRecordingPictureService::Call>{{"ShowPlanCard", 7}, {"RemovePlanCard", -1}}));
    EXPECT_EQ(sound.SoundsPlayed().front(), 125);
}

TEST_F(PlanActions, AClosingProgramEndsTheChoiceAndTheNewPlanIsDropped) {
    Force(0).Set(ForceField::isPlayer, 1);
    HoldThree();
    // The 3 after the closing answer must stay unused. A third question would take it and give up
    // plan 3, which the Plans() check would show.
    dialogs.planAnswers = {kPlanChoiceCancelled, kPlanChoiceClosing, 3};
    const int32_t unit = MakeUnit(kCommandDevelopHisaku, officers[0], 7, 1);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandDone);
    EXPECT_EQ(dialogs.planCalls.size(), 2u);
    EXPECT_EQ(Plans(), (std::vector<int32_t>{2, 3, 4}));
}

TEST_F(PlanActions, ChoosingTheNewPlanDiscardsIt) {
    Force(0).Set(ForceField::isPlayer, 1);
    HoldThree();
    // 7 is the plan just developed, so naming it leaves 2, 3 and 4 in their slots.
    dialogs.planAnswers = {7};
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(MakeUnit(kCommandDevelopHisaku, officers[0], 7, 1)), nullptr),
              kCommandDone);
    EXPECT_EQ(Plans(), (std::vector<int32_t>{2, 3, 4}));
}

TEST_F(PlanActions, AUnitWithoutItsPlanIsCancelled) {
    // Two turns are left, yet the first run already frees the unit, because no plan stands behind
    // id 200.
    const int32_t unit = MakeUnit(kCommandDevelopHisaku, officers[0], 200, 2);
    EXPECT_EQ(ExecuteUnitCommand(table, *db, Unit(unit), nullptr), kCommandNothing);
    EXPECT_FALSE(Unit(unit)->InUse());
    EXPECT_EQ(Person(officers[0]).GetCityId(), city);
}

TEST_F(PlanActions, TheHeadlessDialogDropsTheNewPlanAndLeavesOfficers) {
    CHeadlessCommandDialogService headless;
    EXPECT_EQ(headless.ChooseDevelopedPlan(0, 9), 9);
    EXPECT_EQ(headless.RunRecruitmentDialog({}, RecruitmentDialogForm::Choice), 0);
}

}  // namespace
