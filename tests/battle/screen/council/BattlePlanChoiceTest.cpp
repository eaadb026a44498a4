// The battle plan of a war the player does not lead: the force's battle
// plans offered as cards on the headless display, picked by clicks.
#include "app/ProgramWarScreens.h"
#include "battle/screen/council/BattlePlanChoice.h"
#include "data/RuleTables.h"
#include "strategy/dialogs/cards/HisakuCmdDialog.h"
#include "tests/strategy/screen/MainScreenWorld.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

using battle::council::ChooseArmyBattlePlan;

class BattlePlanChoiceTest : public MainScreenWorld {
protected:
    void SetUp() override {
        MainScreenWorld::SetUp();
        display_.SetTopView(&root);
        CreateWorkSurfaces(&zngl::GetDefaultAllocator());
        for (int32_t p : {5, 12, 30}) {
            CHisaku* h = db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(p));
            ASSERT_NE(h, nullptr);
            ASSERT_TRUE(h->IsValid());
            h->Set(HisakuField::hisakuCategory, p == 5 ? 1 : 2);
        }
        Slots({12, 5, 30});
    }
    void TearDown() override {
        DestroyWorkSurfaces();
        MainScreenWorld::TearDown();
    }
    void Slots(std::array<int32_t, 3> plans) {
        for (int i = 0; i < 3; ++i) Force(0)->Set(ForceField::secretPlans, plans[static_cast<std::size_t>(i)], i);
    }
    static VxPoint Centre(const VxRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    // Where a dialog of the same shape over two cards puts them and its decide button.
    struct Places {
        int32_t cards = 0;
        std::vector<VxRect> rects;
        VxRect decide{};
    };
    Places Probe(std::array<int32_t, 3> plans) {
        CHisakuCmdDialog probe(*db);
        SetUpCommandDialog(probe, CommandDialogShape{1024, 390, 46}, nullptr, nullptr);
        probe.SetMode(kHisakuDialogCouncil);
        probe.SetCandidates(plans);
        probe.SetStyle(kDialogDecide);
        probe.Open();
        Places out;
        out.cards = probe.CardCount();
        for (int i = 0; i < probe.CardCount(); ++i) out.rects.push_back(probe.CardScreenRect(i));
        out.decide = probe.ButtonRect(CVexorDialog::kDecide);
        probe.Destroy();
        return out;
    }
    CView root{{0, 0, kW, kH}, 0, nullptr, nullptr};
};

TEST_F(BattlePlanChoiceTest, ASlotOfAnotherKindLeavesTwoCardsAndAClickPicksThePlan) {
    const Places at = Probe({12, 30, -1});
    ASSERT_EQ(at.cards, 2);
    const VxPoint second = Centre(at.rects[1]);
    const VxPoint decide = Centre(at.decide);
    ClickIn(100, second.x, second.y);
    ClickIn(300, decide.x, decide.y);
    EXPECT_EQ(ChooseArmyBattlePlan(*db, nullptr, 0, -1, true), 30);
    EXPECT_EQ(ModalWaitDepth(), 0);
    // The first card the same way.
    const VxPoint first = Centre(at.rects[0]);
    ClickIn(100, first.x, first.y);
    ClickIn(300, decide.x, decide.y);
    EXPECT_EQ(ChooseArmyBattlePlan(*db, nullptr, 0, -1, true), 12);
}

TEST_F(BattlePlanChoiceTest, WithoutABattlePlanTheAnswerIsNoneAndNoDialogOpens) {
    Slots({5, -1, -1});
    const uint32_t before = Now();
    EXPECT_EQ(ChooseArmyBattlePlan(*db, nullptr, 0, 17, true), -1);
    EXPECT_EQ(Now(), before) << "no frame ran";
    Slots({-1, -1, -1});
    EXPECT_EQ(ChooseArmyBattlePlan(*db, nullptr, 0, 17, true), -1);
    EXPECT_EQ(ChooseArmyBattlePlan(*db, nullptr, -1, 17, true), -1) << "no force";
    EXPECT_EQ(ChooseArmyBattlePlan(*db, nullptr, 40, 17, true), -1) << "a force id out of range";
}

TEST_F(BattlePlanChoiceTest, LeavingTheDialogWithoutAChoiceGivesTheDefault) {
    // The program closes while the cards are up.
    SetFrameBudget(30);
    EXPECT_EQ(ChooseArmyBattlePlan(*db, nullptr, 0, 17, true), 17);
    EXPECT_EQ(ModalWaitDepth(), 0);
    // Where a cancel button stands, cancelling leaves it too.
    SetFrameBudget(kFrameBudget);
    ClickIn(100, 500, 300, 0, platform::MouseButton::Right);
    EXPECT_EQ(ChooseArmyBattlePlan(*db, nullptr, 0, 17, false), 17);
}

}  // namespace

namespace {

// The program's war screens answer the war phase's council with the card the
// player picks, and go back to the previous screens when removed.
TEST_F(BattlePlanChoiceTest, TheProgramsWarScreensAnswerTheCouncilWithThePickedCard) {
    IWarScreens* before = SetWarScreens(nullptr);
    StartProgramWarScreens(*db);
    IWarScreens& installed = GetWarScreens();
    EXPECT_NE(dynamic_cast<CProgramWarScreens*>(&installed), nullptr);
    const Places at = Probe({12, 30, -1});
    ASSERT_EQ(at.cards, 2);
    ClickIn(100, Centre(at.rects[1]).x, Centre(at.rects[1]).y);
    ClickIn(300, Centre(at.decide).x, Centre(at.decide).y);
    WarSides sides{};
    sides.fill(kNoArmy);
    EXPECT_EQ(installed.RunPlayerCouncil(*db, 0, sides), 30);
    // A force without battle plans: none, at once.
    Slots({-1, -1, -1});
    EXPECT_EQ(installed.RunPlayerCouncil(*db, 0, sides), -1);
    StopProgramWarScreens();
    EXPECT_EQ(dynamic_cast<CProgramWarScreens*>(&GetWarScreens()), nullptr);
    SetWarScreens(before);
}

}  // namespace
