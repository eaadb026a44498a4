// The window form of the negotiation interface: the backdrop covers the display at its
// own shape, the negotiation's sprite screen takes the balloon up and gives it back, and
// whole negotiations clicked through the dialogs leave no screen, backdrop or darkening
// behind.
#include "tests/strategy/negotiation/NegotiationScreensWorld.h"

#include "data/records/ActionUnit.h"
#include "graphics/sprite/SpriteScreen.h"
#include "strategy/diplomacy/ForceNegotiation.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "strategy/diplomacy/NegotiationHelpers.h"
#include "strategy/dialogs/negotiation/NegotiationArt.h"
#include "strategy/dialogs/cards/HisakuCmdDialog.h"
#include "ui/widgets/Balloon.h"

namespace {

TEST(NegotiationBackdrop, ThePictureCoversTheDisplayAtItsOwnShape) {
    struct Case {
        VxPoint display, picture;
        VxRect want;
    };
    const Case cases[] = {
        {{1024, 576}, {1920, 1440}, {0, -96, 1024, 768}},
        {{1280, 720}, {1920, 1440}, {0, -120, 1280, 960}},
        {{1920, 1200}, {1920, 1440}, {0, -120, 1920, 1440}},
        {{1024, 576}, {1280, 960}, {0, -96, 1024, 768}},
        {{1920, 1200}, {1280, 960}, {0, -120, 1920, 1440}},
        // A display taller than 4:3 is covered by the height.
        {{1000, 1000}, {1920, 1440}, {-166, 0, 1333, 1000}},
    };
    for (const Case& c : cases) {
        const VxRect r = NegotiationBackdropRect(c.display, c.picture);
        EXPECT_EQ(r.x, c.want.x) << c.display.x << "x" << c.display.y;
        EXPECT_EQ(r.y, c.want.y) << c.display.x << "x" << c.display.y;
        EXPECT_EQ(r.w, c.want.w) << c.display.x << "x" << c.display.y;
        EXPECT_EQ(r.h, c.want.h) << c.display.x << "x" << c.display.y;
        EXPECT_LE(r.x, 0);
        EXPECT_LE(r.y, 0);
        EXPECT_GE(r.x + r.w, c.display.x);
        EXPECT_GE(r.y + r.h, c.display.y);
    }
    EXPECT_EQ(NegotiationBackdropSize(1336).x, 1280);
    EXPECT_EQ(NegotiationBackdropSize(303).x, 1920);
    EXPECT_EQ(NegotiationBackdropSize(302).y, 1440);
}

template <int32_t W, int32_t H>
class BackdropOn : public NegotiationScreensWorld {
protected:
    void SetUp() override { SetUpAt(W, H); }
    // Each backdrop is shown once, released once, and covers the display.
    void CheckBackdrops() {
        for (const int32_t picture : {303, 1336}) {
            SCOPED_TRACE(picture);
            window->ShowBackdrop(picture);
            ASSERT_TRUE(window->Backdrop().IsShown());
            const CImageSprite& s = window->Backdrop().Sprite();
            const VxRect want = NegotiationBackdropRect({W, H}, NegotiationBackdropSize(picture));
            EXPECT_EQ(s.Rect().x, want.x);
            EXPECT_EQ(s.Rect().y, want.y);
            EXPECT_EQ(s.Rect().w, want.w);
            EXPECT_EQ(s.Rect().h, want.h);
            EXPECT_EQ(s.Screen(), widgets->Display().CurrentScreen());
            // The picture itself, not the stand-in: its banner's gold rim at the top middle
            // of the picture (drawn at one eighth from its top, scaled).
            ASSERT_NE(s.OwnSurface(), nullptr);
            const uint32_t* rim = s.OwnSurface()->PixelAt(want.w / 2, want.h / 10 - 2 * want.h / 1440 - 1);
            ASSERT_NE(rim, nullptr);
            EXPECT_NE(*rim & 0xFFFFFFu, 0x182018u);
            // A second show keeps the first picture; a release frees it, a second does nothing.
            window->ShowBackdrop(302);
            EXPECT_EQ(window->Backdrop().Picture(), picture);
            const CVexorSurface* decoded = s.OwnSurface();
            window->ReleaseBackdrop();
            EXPECT_FALSE(window->Backdrop().IsShown());
            EXPECT_EQ(s.Screen(), nullptr);
            window->ReleaseBackdrop();
            EXPECT_FALSE(window->Backdrop().IsShown());
            // The same picture again is shown from what was decoded, at the same place.
            window->ShowBackdrop(picture);
            EXPECT_EQ(s.OwnSurface(), decoded);
            EXPECT_EQ(s.Rect().y, want.y);
            EXPECT_EQ(s.Screen(), widgets->Display().CurrentScreen());
            window->ReleaseBackdrop();
        }
    }
};
using BackdropOnSmall = BackdropOn<1024, 576>;
using BackdropOnWide = BackdropOn<1280, 720>;
using BackdropOnLarge = BackdropOn<1920, 1200>;
TEST_F(BackdropOnSmall, ShownOnceReleasedOnceAndCoveringTheDisplay) { CheckBackdrops(); }
TEST_F(BackdropOnWide, ShownOnceReleasedOnceAndCoveringTheDisplay) { CheckBackdrops(); }
TEST_F(BackdropOnLarge, ShownOnceReleasedOnceAndCoveringTheDisplay) { CheckBackdrops(); }

class WindowNegotiation : public NegotiationScreensWorld {
protected:
    void SetUp() override {
        NegotiationScreensWorld::SetUp();
        ASSERT_TRUE(CreateBalloonInfo(balloon, &zngl::GetDefaultAllocator()));
        InstallBalloonHooks(&balloon);
        ASSERT_TRUE(balloon.balloon->AddToCurrentScreen());
        balloon.balloon->SetPriority(0x10001000);
        baseScreen = widgets->Display().CurrentScreen();
    }
    void TearDown() override {
        InstallBalloonHooks(nullptr);
        DestroyBalloonInfo(balloon);
        NegotiationScreensWorld::TearDown();
    }
    // The negotiation left nothing behind: the base screen, the balloon back on it at its
    // priority, no backdrop, no darkening.
    void ExpectSceneGone() {
        EXPECT_EQ(widgets->Display().ScreenCount(), 1);
        EXPECT_EQ(balloon.balloon->Screen(), baseScreen);
        EXPECT_EQ(balloon.balloon->Priority(), 0x10001000);
        EXPECT_FALSE(window->Backdrop().IsShown());
        EXPECT_FALSE(window->ScreenPushed());
        EXPECT_EQ(NegotiationDimNesting(), 0);
    }
    // Where a button of a step's dialog stands once it runs.
    VxPoint DecideOf(const NegotiationProposal& p) {
        CGaikouKousyouCmdDialog probe(*db);
        OpenForceDialog(probe, p);
        const VxPoint at = Centre(probe.StandardButton(CVexorDialog::kDecide)->GetAbsoluteRect());
        probe.Destroy();
        messages.entries.clear();
        return at;
    }

    BalloonHolder balloon;
    CVexorSpriteScreen* baseScreen = nullptr;
};

TEST_F(WindowNegotiation, TheNegotiationScreenTakesTheBalloonUpAndGivesItBack) {
    window->PushNegotiationScreen();
    EXPECT_EQ(widgets->Display().ScreenCount(), 2);
    EXPECT_EQ(balloon.balloon->Screen(), widgets->Display().CurrentScreen());
    EXPECT_NE(balloon.balloon->Screen(), baseScreen);
    EXPECT_EQ(balloon.balloon->Priority(), kNegotiationBalloonPriority);
    // Pushed once only.
    window->PushNegotiationScreen();
    EXPECT_EQ(widgets->Display().ScreenCount(), 2);
    window->PopNegotiationScreen();
    window->PopNegotiationScreen();
    ExpectSceneGone();
}

TEST_F(WindowNegotiation, BreakingOffTheRequestSendsTheEnvoyHomeAndClosesTheScene) {
    // Escape closes the contents page, Escape again asks 10929, answered yes.
    widgets->KeyIn(600, platform::vk::Escape);
    widgets->KeyIn(900, platform::vk::Escape);
    messages.defaultAnswer = 1;
    CActionUnit& unit = Mission(envoy, 1, kIntentGoods);
    RunForceNegotiation(*db, 0, unit, 1, &map);
    ASSERT_TRUE(Shown("m10730")) << "the envoy was received";
    EXPECT_EQ(Questions().back(), "m10929");
    EXPECT_TRUE(Shown("m10733"));
    EXPECT_EQ(unit.GetCommand(), kCommandReturn);
    ExpectSceneGone();
}

TEST_F(WindowNegotiation, AnEnvoyToThePlayerIsAnsweredThroughTheFinalAnswer) {
    struct Case {
        const char* name;
        bool accept;          // decide and accept; else break the step off
        const char* closing;  // the message that closes the round
        const char* notShown;
    };
    for (const Case c : {Case{"accepted", true, "m10865", "m10857"}, Case{"broken off", false, "m10857", "m10865"}}) {
        SCOPED_TRACE(c.name);
        messages.entries.clear();
        const int32_t theirs = OfficerOf(1);
        ASSERT_GE(theirs, 0);
        NegotiationProposal p;
        p.replyFlag = 1;
        p.envoy = theirs;
        p.targetForce = 0;
        p.attempts = 1;
        p.mode = kStepFinalAnswer;
        const VxPoint decide = DecideOf(p);
        messages.defaultAnswer = 1;  // receive the envoy; accept, or break off
        if (c.accept)
            widgets->ClickIn(800, decide.x, decide.y);
        else
            widgets->KeyIn(800, platform::vk::Escape);
        CActionUnit& unit = Mission(theirs, 0, kIntentGoodwill);
        RunForceNegotiation(*db, 1, unit, 0, &map);
        const std::vector<std::string> asked = Questions();
        EXPECT_NE(std::find(asked.begin(), asked.end(), c.accept ? "m10966" : "m10969"), asked.end());
        EXPECT_TRUE(Shown(c.closing));
        EXPECT_FALSE(Shown(c.notShown));
        ExpectSceneGone();
        unit.TurnBack();
    }
}

TEST_F(WindowNegotiation, AClosingProgramBreaksTheStepOffWithoutAQuestion) {
    widgets->SetFrameBudget(40);
    CActionUnit& unit = Mission(envoy, 1, kIntentGoods);
    RunForceNegotiation(*db, 0, unit, 1, &map);
    for (const std::string& q : Questions()) EXPECT_NE(q, "m10929");
    EXPECT_EQ(unit.GetCommand(), kCommandReturn);
    ExpectSceneGone();
}

TEST_F(WindowNegotiation, AFullForceGivesUpThePlanItPicks) {
    // Force 0 holds three developed plans: the choice names the one to give up.
    for (int32_t slot = 0; slot < 3; ++slot) Force(0).Set(ForceField::secretPlans, -1, slot);
    for (int32_t plan : {2, 3, 4}) ASSERT_TRUE(Force(0).AddSecretPlan(plan));
    // Where the plan dialog puts its second card and its decide button.
    VxPoint card{}, decide{};
    int32_t secondPlan = -1;
    {
        CHisakuCmdDialog probe(*db);
        CommandDialogShape shape;
        shape.width = kPlanDropDialogSize.x;
        shape.height = kPlanDropDialogSize.y;
        shape.screenId = 11;
        SetUpCommandDialog(probe, shape, nullptr, nullptr);
        probe.SetMode(kHisakuDialogReplace);
        probe.SetForceCandidates(&Force(0));
        probe.SetRemarkPlan(9);
        probe.SetStyle(kDialogDecide | kDialogCancel);
        probe.Open();
        ASSERT_EQ(probe.CardCount(), 3);
        card = Centre(probe.CardScreenRect(1));
        secondPlan = probe.CardPlan(1);
        decide = Centre(probe.ButtonRect(CVexorDialog::kDecide));
        probe.Destroy();
    }
    messages.entries.clear();
    widgets->ClickIn(300, card.x, card.y);
    widgets->ClickIn(500, decide.x, decide.y);
    int32_t dropped = -1;
    EXPECT_EQ(window->ChoosePlanToDrop(*db, 0, 9, 11, &dropped), 1);
    EXPECT_EQ(dropped, secondPlan);
    EXPECT_EQ(widgets->Display().ModalView(), nullptr);
    // The choice changed no plan: the agreement gives it up.
    for (int32_t slot = 0; slot < 3; ++slot) EXPECT_EQ(Force(0).Get(ForceField::secretPlans, slot), 2 + slot);
}

TEST_F(WindowNegotiation, CancellingThePlanChoiceMovesNothing) {
    int32_t dropped = 7;
    widgets->KeyIn(400, platform::vk::Escape);
    EXPECT_EQ(window->ChoosePlanToDrop(*db, 0, 3, 11, &dropped), 0);
    EXPECT_EQ(dropped, -1);
    EXPECT_EQ(widgets->Display().ModalView(), nullptr);
}

}  // namespace
