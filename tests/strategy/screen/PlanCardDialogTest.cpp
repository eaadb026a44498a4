// The plan-card dialog and the plan card services on the headless display: the cards'
// places, the decide button held back until a card is chosen (narration 10301), the
// opening remark once, a fourth developed plan given up by clicks, a cancel that keeps
// every plan, the council's mode, and the plan card beside the message window.
#include "data/RuleTables.h"
#include "strategy/dialogs/cards/HisakuCard.h"
#include "strategy/dialogs/cards/HisakuCmdDialog.h"
#include "strategy/dialogs/cards/PlanCardServices.h"
#include "tests/strategy/screen/MainScreenWorld.h"
#include "ui/widgets/MessageWindow.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

class PlanCardDialogTest : public MainScreenWorld {
protected:
    void SetUp() override {
        MainScreenWorld::SetUp();
        display_.SetTopView(&root);
        CreateWorkSurfaces(&zngl::GetDefaultAllocator());
        for (int i = 0; i < 3; ++i) Force(0)->Set(ForceField::secretPlans, -1, i);
    }
    void TearDown() override {
        DestroyWorkSurfaces();
        MainScreenWorld::TearDown();
    }
    static VxPoint Centre(const VxRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    void HoldPlans(std::initializer_list<int32_t> plans) {
        for (int32_t p : plans) Force(0)->AddSecretPlan(p);
    }
    // Where the dialog of the service puts its cards and its decide button.
    struct Places {
        std::vector<VxRect> cards;
        VxRect decide{};
    };
    Places ProbePlaces() {
        CHisakuCmdDialog probe(*db);
        CommandDialogShape shape;
        shape.width = 1024;
        shape.height = 360;
        shape.screenId = kHisakuDialogScreen;
        SetUpCommandDialog(probe, shape, nullptr, nullptr);
        probe.SetMode(kHisakuDialogReplace);
        probe.SetForceCandidates(Force(0));
        probe.SuppressOpeningRemark(true);
        probe.SetStyle(kDialogDecide | kDialogCancel);
        probe.Open();
        Places out;
        for (int i = 0; i < probe.CardCount(); ++i) out.cards.push_back(probe.CardScreenRect(i));
        out.decide = probe.ButtonRect(CVexorDialog::kDecide);
        probe.Destroy();
        return out;
    }
    int32_t MessageCount(const std::string& head) const {
        int32_t n = 0;
        for (const auto& e : messages.entries)
            if (e.text.rfind(head, 0) == 0) ++n;
        return n;
    }
    CView root{{0, 0, kW, kH}, 0, nullptr, nullptr};
};

TEST_F(PlanCardDialogTest, TheCardsStandOnOneRowPlacedByTheirCount) {
    const auto xs = [](int32_t count) {
        std::vector<int32_t> out;
        const auto places = HisakuCardPlaces(count, 1024);
        for (int i = 0; i < count; ++i) {
            EXPECT_EQ(places[static_cast<std::size_t>(i)].y, 29);
            out.push_back(places[static_cast<std::size_t>(i)].x);
        }
        return out;
    };
    EXPECT_EQ(xs(1), (std::vector<int32_t>{392}));
    EXPECT_EQ(xs(2), (std::vector<int32_t>{262, 522}));
    EXPECT_EQ(xs(3), (std::vector<int32_t>{132, 392, 652}));
}

TEST_F(PlanCardDialogTest, OnlyTheSlotsNamingAPlanBecomeCards) {
    Force(0)->Set(ForceField::secretPlans, 12, 0);
    Force(0)->Set(ForceField::secretPlans, 40, 2);
    db->GetHisakuElement().SetCount(30);  // plan 40 names no record now
    CHisakuCmdDialog d(*db);
    SetUpCommandDialog(d, CommandDialogShape{1024, 360, kHisakuDialogScreen}, nullptr, nullptr);
    d.SetMode(kHisakuDialogReplace);
    d.SetForceCandidates(Force(0));
    d.SuppressOpeningRemark(true);
    d.SetStyle(kDialogDecide | kDialogCancel);
    d.Open();
    ASSERT_EQ(d.CardCount(), 1);
    EXPECT_EQ(d.CardPlan(0), 12);
    // The one card stands in the middle place.
    EXPECT_EQ(d.CardScreenRect(0).x - d.DialogRect().x, 392);
    d.Destroy();
    // Ids above 59 other than -1 are dropped by SetCandidates.
    CHisakuCmdDialog c(*db);
    SetUpCommandDialog(c, CommandDialogShape{1024, 390, 46}, nullptr, nullptr);
    c.SetMode(kHisakuDialogCouncil);
    c.SetCandidates({5, 77, 6});
    c.SetStyle(kDialogDecide | kDialogCancel);
    c.Open();
    ASSERT_EQ(c.CardCount(), 2);
    EXPECT_EQ(c.CardPlan(0), 5);
    EXPECT_EQ(c.CardPlan(1), 6);
    c.Destroy();
}

TEST_F(PlanCardDialogTest, DecideWaitsForACardAndTheOpeningRemarkComesOnce) {
    HoldPlans({2, 3, 4});
    CHisakuCmdDialog d(*db);
    SetUpCommandDialog(d, CommandDialogShape{1024, 360, kHisakuDialogScreen}, nullptr, nullptr);
    d.SetMode(kHisakuDialogReplace);
    d.SetForceCandidates(Force(0));
    d.SetRemarkPlan(9);
    d.SetStyle(kDialogDecide | kDialogCancel);
    d.Open();
    CVexorNarButton* decide = d.StandardButton(CVexorDialog::kDecide);
    ASSERT_NE(decide, nullptr);
    EXPECT_FALSE(decide->IsEnabled());
    EXPECT_EQ(std::string(decide->Narration(false)), RuleRequestText(*db, RuleRequest(10301)));
    EXPECT_EQ(MessageCount("m10303"), 1);
    // A click on the second card chooses its plan and lets decide on; the remark stays said.
    const VxPoint second = Centre(d.CardScreenRect(1));
    ClickIn(10, second.x, second.y);
    Step(6);
    EXPECT_TRUE(decide->IsEnabled());
    CHisakuCmdDialog::Result r{};
    d.GetResult(r);
    EXPECT_EQ(r[0], 3);
    EXPECT_EQ(MessageCount("m10303"), 1);
    d.Destroy();
    // Without a remark plan the remark is 10304.
    CHisakuCmdDialog plain(*db);
    SetUpCommandDialog(plain, CommandDialogShape{1024, 360, kHisakuDialogScreen}, nullptr, nullptr);
    plain.SetMode(kHisakuDialogReplace);
    plain.SetForceCandidates(Force(0));
    plain.SetStyle(kDialogDecide | kDialogCancel);
    plain.Open();
    EXPECT_EQ(MessageCount("m10304"), 1);
    plain.Destroy();
}

TEST_F(PlanCardDialogTest, AFourthPlanReplacesTheClickedOneThroughTheService) {
    HoldPlans({2, 3, 4});
    const Places at = ProbePlaces();
    ASSERT_EQ(at.cards.size(), 3u);
    CCardDialogCommandService service(*db);
    ICommandDialogService* old = SetCommandDialogService(&service);
    // The third card, then decide.
    const VxPoint third = Centre(at.cards[2]);
    const VxPoint decide = Centre(at.decide);
    ClickIn(100, third.x, third.y);
    ClickIn(300, decide.x, decide.y);
    EXPECT_EQ(GetCommandDialogService().ChooseDevelopedPlan(0, 9), 4);
    EXPECT_EQ(ModalWaitDepth(), 0);
    // A cancel answers "cancelled" and changes no plan.
    ClickIn(100, 500, 300, 0, platform::MouseButton::Right);
    EXPECT_EQ(GetCommandDialogService().ChooseDevelopedPlan(0, 9), kPlanChoiceCancelled);
    EXPECT_TRUE(Force(0)->HasSecretPlan(2) && Force(0)->HasSecretPlan(3) && Force(0)->HasSecretPlan(4));
    // Decide without a card does nothing: the dialog stays until a card is chosen.
    ClickIn(100, decide.x, decide.y);
    ClickIn(300, third.x - 260, third.y);
    ClickIn(500, decide.x, decide.y);
    EXPECT_EQ(GetCommandDialogService().ChooseDevelopedPlan(0, 9), 3);
    SetCommandDialogService(old);
}

TEST_F(PlanCardDialogTest, TheCouncilsModeDecidesWithoutAskingForACard) {
    CHisakuCmdDialog d(*db);
    SetUpCommandDialog(d, CommandDialogShape{1024, 390, 46}, nullptr, nullptr);
    d.SetMode(kHisakuDialogCouncil);
    d.SetCandidates({5, 6, -1});
    d.SetPreselectedPlan(6);
    d.SetStyle(kDialogDecide | kDialogCancel);
    d.Open();
    ASSERT_NE(d.StandardButton(CVexorDialog::kDecide), nullptr);
    EXPECT_TRUE(d.StandardButton(CVexorDialog::kDecide)->IsEnabled());
    EXPECT_EQ(MessageCount("m1030"), 0) << "no remark in the council's mode";
    const VxPoint decide = Centre(d.ButtonRect(CVexorDialog::kDecide));
    d.Close();
    ClickIn(100, decide.x, decide.y);
    EXPECT_EQ(d.DoModal(nullptr), 1);
    CHisakuCmdDialog::Result r{};
    d.GetResult(r);
    EXPECT_EQ(r[0], 6) << "the preselected card";
    EXPECT_EQ(r[1], -1) << "no force";
    d.Destroy();
}

TEST_F(PlanCardDialogTest, ThePlanCardStandsBesideTheMessageWindowUntilRemoved) {
    CRecordingPictureService events;
    CPlanCardPictureService service(*db, &events);
    service.ShowPlanCard(7);
    ASSERT_NE(service.CardSurface(), nullptr);
    const VxRect window = MessageWindowDefaultRect(kW, kH);
    EXPECT_EQ(service.CardSprite().Rect().x, window.x + 516);
    EXPECT_EQ(service.CardSprite().Rect().y, window.y - 311);
    // The card's pixels: the plan's card scaled into 240 x 324, the frame over it.
    CVexorSurface expected;
    ASSERT_TRUE(expected.Create(240, 324, &zngl::GetDefaultAllocator()));
    ASSERT_EQ(DrawHisakuCard(*db, 7, &expected, {0, 0, 240, 324}), 1);
    const CVexorSurface& shown = *service.CardSurface();
    int same = 0;
    for (int y = 40; y < 200; ++y)
        for (int x = 40; x < 200; ++x) same += *shown.PixelAt(x, y) == *expected.PixelAt(x, y);
    EXPECT_EQ(same, 160 * 160) << "inside the frame the card is the plan's own";
    EXPECT_NE(*shown.PixelAt(1, 1), 0u);
    service.RemovePlanCard();
    EXPECT_EQ(service.CardSurface(), nullptr);
    // A plan that names no record shows no card; event pictures go to the window's service.
    service.ShowPlanCard(60);
    EXPECT_EQ(service.CardSurface(), nullptr);
    service.ShowEventPicture(3);
    EXPECT_EQ(events.calls, (std::vector<CRecordingPictureService::Call>{{"ShowEventPicture", 3}}));
}

}  // namespace
