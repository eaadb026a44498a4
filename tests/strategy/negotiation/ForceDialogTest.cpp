// The negotiation dialog with a force on the headless display: the first page each step
// opens, cancelling a page and a step, the questions before deciding, the demanded
// condition copied into the offer, the page slide and the screen of each step.
#include "tests/strategy/negotiation/NegotiationScreensWorld.h"

#include "frame/text/SjisTexts.h"

namespace {

class ForceDialog : public NegotiationScreensWorld {
protected:
    void Decide(CGaikouKousyouCmdDialog& d) {
        CVexorNarButton* decide = d.StandardButton(CVexorDialog::kDecide);
        ASSERT_NE(decide, nullptr);
        ASSERT_TRUE(decide->IsShown());
        Click(decide->GetAbsoluteRect());
    }
    void Escape() {
        widgets->KeyNow(platform::vk::Escape);
        widgets->Step(8);
    }
};

TEST(ForceDialogRules, TheScreenOfAStepFollowsItsModeAndContent) {
    struct Case {
        int32_t mode, kind, value, screen;
    };
    const Case cases[] = {{0, 0, 0, 116}, {0, 1, 500, 116}, {3, 1, 0, 117}, {1, 1, 0, 119},
                          {2, 0, 7, 119}, {1, 0, 0, 120},   {2, 0, 0, 120}};
    for (const Case& c : cases) {
        NegotiationProposal p;
        p.mode = c.mode;
        p.contentKind = c.kind;
        p.contentValue = c.value;
        EXPECT_EQ(NegotiationStepScreen(p), c.screen) << c.mode << " " << c.kind << " " << c.value;
    }
}

TEST(ForceDialogRules, TheSlideFadesThePlatesToHalfAlongAQuadraticCurve) {
    const int32_t alphas[6] = {255, 230, 204, 179, 153, 127};
    const int32_t offsets[6] = {100, 64, 36, 16, 4, 0};
    for (int32_t step = 0; step <= 5; ++step) {
        EXPECT_EQ(NegotiationSlideAlpha(step), alphas[step]) << step;
        EXPECT_EQ(NegotiationSlideOffset(step, 100), offsets[step]) << step;
    }
}

TEST(ForceDialogRules, EachModeShowsItsStandardButtons) {
    struct Case {
        int32_t mode;
        bool decide;
        int32_t decideKind, cancelKind;
    };
    for (const Case c : {Case{0, true, 11, 5}, Case{1, true, 11, 5}, Case{2, true, 11, 5}, Case{3, true, 9, 4},
                         Case{4, false, 0, 0}, Case{5, false, 0, 0}}) {
        const NegotiationModeButtons b = NegotiationButtonsForMode(c.mode);
        EXPECT_EQ(b.decide, c.decide) << c.mode;
        EXPECT_TRUE(b.cancel) << c.mode;
        EXPECT_EQ(b.decideKind, c.decideKind) << c.mode;
        EXPECT_EQ(b.cancelKind, c.cancelKind) << c.mode;
    }
}

TEST(ForceDialogRules, TheWarningTellsHopelessFromUnlikely) {
    struct Case {
        int32_t evaluation, favour, required, state;
    };
    for (const Case c : {Case{-1, 90, 10, 1}, Case{-1, 5, 10, 1}, Case{50, 5, 10, 2}, Case{50, 10, 10, 0},
                         Case{0, 5, -1, 0}, Case{50, -1, 10, 0}}) {
        NegotiationTermsView t;
        t.evaluation = c.evaluation;
        t.favour = c.favour;
        t.required = c.required;
        EXPECT_EQ(NegotiationWarningState(t), c.state) << c.evaluation << " " << c.favour << " " << c.required;
    }
}

TEST_F(ForceDialog, TheRequestOpensOnTheContentsPageWithTributeAndAsksBeforeDeciding) {
    CGaikouKousyouCmdDialog d(*db);
    OpenForceDialog(d, Step(0));
    EXPECT_EQ(d.Mode(), kNegotiationContentsPage);
    EXPECT_EQ(d.SavedMode(), 0);
    EXPECT_EQ(d.Proposal().contentKind, kNegotiationTributeKind);
    EXPECT_TRUE(d.InputReady());
    // The page is open: the slide has run to its end.
    EXPECT_EQ(d.SlideStep(), kNegotiationSlideSteps);
    EXPECT_EQ(d.Plates().Alpha(), 127);
    EXPECT_FALSE(d.StandardButton(CVexorDialog::kDecide)->IsShown());
    // Cancelling the page goes back to the step with tribute still set; no question.
    Escape();
    EXPECT_EQ(d.Mode(), 0);
    EXPECT_EQ(d.Proposal().contentKind, kNegotiationTributeKind);
    EXPECT_EQ(d.SlideStep(), 0);
    EXPECT_EQ(d.Plates().Alpha(), 255);
    EXPECT_TRUE(Questions().empty());
    // Decide: the warning question when the warning shows, then 10934; "no" keeps the step.
    std::vector<std::string> asked;
    if (d.WarningState() != 0) asked.push_back(d.WarningState() == 2 ? "m10932" : "m10933");
    EXPECT_EQ(d.WarningState() != 0, d.WarningSprite().IsVisible());
    messages.answers.assign(asked.size(), 1);
    messages.answers.push_back(0);
    Decide(d);
    asked.push_back("m10934");
    EXPECT_EQ(Questions(), asked);
    EXPECT_EQ(d.Result(), 0);
    // "yes" decides, once.
    messages.entries.clear();
    messages.answers.assign(asked.size(), 1);
    Decide(d);
    EXPECT_EQ(Questions(), asked);
    EXPECT_EQ(d.Result(), 1);
    NegotiationProposal out;
    EXPECT_EQ(d.GetResult(out), 1);
    EXPECT_EQ(out.contentKind, kNegotiationTributeKind);
    d.Destroy();
}

TEST_F(ForceDialog, TheAnswerOpensOnTheConditionsPageAndABreakOffClearsTheTerms) {
    NegotiationProposal p = Step(1);
    p.contentKind = 1;
    p.contentValue = 1000;
    p.demandKind = 2;
    p.demandValue = 300;
    CGaikouKousyouCmdDialog d(*db);
    OpenForceDialog(d, p);
    EXPECT_EQ(d.Mode(), kNegotiationConditionsPage);
    EXPECT_EQ(d.SavedMode(), 1);
    EXPECT_EQ(d.Proposal().demandKind, 0);  // the player sets the demand
    Escape();
    EXPECT_EQ(d.Mode(), 1);
    // A step: break off? "no" keeps it, "yes" clears the content and the demand.
    messages.answers = {0};
    Escape();
    EXPECT_EQ(Questions(), std::vector<std::string>{"m10969"});
    EXPECT_TRUE(d.IsCreated());
    EXPECT_EQ(d.Proposal().contentKind, 1);
    messages.answers = {1};
    Escape();
    EXPECT_EQ(Questions(), (std::vector<std::string>{"m10969", "m10969"}));
    EXPECT_EQ(d.Result(), 0);
    EXPECT_EQ(d.Proposal().contentKind, 0);
    EXPECT_EQ(d.Proposal().demandKind, 0);
    d.Destroy();
}

TEST_F(ForceDialog, TheProposalsBreakOffAsksItsOwnQuestion) {
    CGaikouKousyouCmdDialog d(*db);
    OpenForceDialog(d, Step(0));
    Escape();  // the page
    messages.answers = {1};
    Escape();  // the step
    EXPECT_EQ(Questions(), std::vector<std::string>{"m10929"});
    EXPECT_EQ(d.Result(), 0);
    EXPECT_EQ(d.Proposal().contentKind, 0);
    d.Destroy();
}

TEST_F(ForceDialog, TheDemandedConditionIsCopiedIntoTheOfferOnce) {
    NegotiationProposal p = Step(2);
    p.contentKind = 1;
    p.contentValue = 1000;
    p.demandKind = 2;
    p.demandValue = 300;
    p.offerKind = 0;
    CGaikouKousyouCmdDialog d(*db);
    OpenForceDialog(d, p);
    EXPECT_EQ(d.Mode(), 2);  // a content is set: no page opens
    CVexorStrNarButton* copy = d.CommandButton(3);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsEnabled());
    Click(copy->GetAbsoluteRect());
    EXPECT_EQ(d.Proposal().offerKind, 2);
    EXPECT_EQ(d.Proposal().offerValue, 300);
    EXPECT_FALSE(copy->IsEnabled());
    EXPECT_EQ(std::string(copy->Narration(false)), "m10971");
    // "条件選択" opens the conditions page.
    ASSERT_NE(d.CommandButton(2), nullptr);
    Click(d.CommandButton(2)->GetAbsoluteRect());
    widgets->Step(8);
    EXPECT_EQ(d.Mode(), kNegotiationConditionsPage);
    d.Destroy();
}

TEST_F(ForceDialog, AnOfferWithNothingOfferedCannotBeDecided) {
    NegotiationProposal p = Step(2);
    p.contentKind = 0;
    p.demandKind = 0;
    p.offerKind = 0;
    CGaikouKousyouCmdDialog d(*db);
    OpenForceDialog(d, p);
    EXPECT_EQ(d.Mode(), kNegotiationConditionsPage);
    Escape();
    EXPECT_EQ(d.Mode(), 2);
    CVexorNarButton* decide = d.StandardButton(CVexorDialog::kDecide);
    EXPECT_FALSE(decide->IsEnabled());
    EXPECT_EQ(std::string(decide->Narration(false)), "m10972");
    // Alone, "内容選択" stands in the middle and "要求条件" is gone.
    EXPECT_EQ(d.CommandButton(3), nullptr);
    ASSERT_NE(d.CommandButton(2), nullptr);
    EXPECT_EQ(std::string(d.CommandButton(2)->Caption()), SJ("内容選択"));
    d.Destroy();
}

TEST_F(ForceDialog, TheFinalAnswerAsksBeforeAccepting) {
    NegotiationProposal p = Step(3);
    p.contentKind = 1;
    p.contentValue = 500;
    p.offerKind = 2;
    p.offerValue = 100;
    CGaikouKousyouCmdDialog d(*db);
    OpenForceDialog(d, p);
    EXPECT_EQ(d.Mode(), 3);
    messages.answers = {0};
    Decide(d);
    EXPECT_EQ(Questions(), std::vector<std::string>{"m10966"});
    EXPECT_EQ(d.Result(), 0);
    messages.answers = {1};
    Decide(d);
    EXPECT_EQ(d.Result(), 1);
    d.Destroy();
}

TEST_F(ForceDialog, ClicksWhileThePageSlidesDoNothing) {
    NegotiationProposal p = Step(2);
    p.contentKind = 1;
    p.contentValue = 1000;
    p.demandKind = 2;
    p.demandValue = 300;
    CGaikouKousyouCmdDialog d(*db);
    OpenForceDialog(d, p);
    d.OpenPage(kNegotiationConditionsPage);
    ASSERT_LT(d.SlideStep(), kNegotiationSlideSteps);
    // Escape at once, while the slide runs: ignored.
    const ViewNotification escape =
        ViewNotification::Make(ViewNotify::Key, static_cast<int32_t>(platform::vk::Escape), 0);
    d.OnEvent(escape);
    EXPECT_EQ(d.Mode(), kNegotiationConditionsPage);
    widgets->Step(8);
    EXPECT_EQ(d.SlideStep(), kNegotiationSlideSteps);
    d.OnEvent(escape);
    EXPECT_EQ(d.Mode(), 2);
    d.Destroy();
}

}  // namespace
