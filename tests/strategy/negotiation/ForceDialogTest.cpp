// The negotiation dialog with a force on the headless display: the first page each step
// opens, cancelling a page and a step, the questions before deciding, the demanded
// condition copied into the offer, the page slide and the screen of each step.
#include "tests/strategy/negotiation/NegotiationScreensWorld.h"
#include "tests/graphics/SurfaceCompare.h"

#include "frame/text/SjisTexts.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/text/EnumNames.h"
#include "strategy/dialogs/negotiation/NegotiationContentsView.h"
#include "rules/diplomacy/NegotiationValues.h"
#include "rules/diplomacy/DiplomacyChecks.h"
#include "rules/core/SharedQueries.h"
#include "lists/columns/CellTexts.h"
#include "rules/officers/Kinship.h"
#include "data/records/Force.h"

#include <algorithm>
#include <set>

namespace {

// Plays the negotiation dialog through clicks and keys on a headless display. A test builds a
// proposal with Step (the mode, then kind and value of the content, the demand and the offer),
// opens the dialog on it, queues the answers to coming questions and then reads the mode, the
// proposal, the result and the ids of the questions asked. Steps are modes 0 to 3, and a page lies
// over a step and returns to it when closed. Later tests compare buttons, views and panels with
// the rules, and one compares the drawn pixels with a plain composition.
class ForceDialog : public NegotiationScreensWorld {
protected:
    // Clicks the button where it stands on the screen, so its position and its shown state are
    // tested too. A failed ASSERT leaves this helper alone; the calling test goes on.
    void Decide(CGaikouKousyouCmdDialog& d) {
        CVexorNarButton* decide = d.StandardButton(CVexorDialog::kDecide);
        ASSERT_NE(decide, nullptr);
        ASSERT_TRUE(decide->IsShown());
        Click(decide->GetAbsoluteRect());
    }
    void Escape() {
        widgets->KeyNow(platform::vk::Escape);
        // Eight steps are enough for a page's slide to run to its end, and input is ignored before
        // that.
        widgets->Step(8);
    }
    // Plain balance values; the target's favour 35, the envoy's force's 65; gold to ask
    // and food to offer.
    void FavourWorld() {
        PlainNegotiationBalance();
        // Favour has a direction: this is what force 1 thinks of force 0, and the next line is the
        // reverse. The two values differ, so a panel that shows the wrong side is noticed.
        Force(1).SetRelationValue(35, 0);
        Force(0).SetRelationValue(65, 1);
        RulerDistrict(1).Set(DistrictField::gold, 50000);
        RulerDistrict(0).Set(DistrictField::food, 50000);
    }
};

TEST(ForceDialogRules, TheSlideFadesThePlatesToHalfAlongAQuadraticCurve) {
    // These fit 255 - 128 * step / 5 in whole numbers: at step 3 that is 255 - 76 = 179.
    const int32_t alphas[6] = {255, 230, 204, 179, 153, 127};
    // These fit 100 * (5 - step)^2 / 25: at step 2 that is 100 * 9 / 25 = 36. The plates move fast
    // at first and settle slowly.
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
        // Cancel is expected in each mode, also in 4 and 5, which have no Decide button.
        EXPECT_TRUE(b.cancel) << c.mode;
        EXPECT_EQ(b.decideKind, c.decideKind) << c.mode;
        EXPECT_EQ(b.cancelKind, c.cancelKind) << c.mode;
    }
}

TEST_F(ForceDialog, TheRequestOpensOnTheContentsPageWithTributeAndAsksBeforeDeciding) {
    CGaikouKousyouCmdDialog d(*db);
    OpenForceDialog(d, Step(0));
    EXPECT_EQ(d.Mode(), kNegotiationContentsPage);
    // Mode names the open page, while SavedMode keeps the step under it, to which closing the page
    // returns.
    EXPECT_EQ(d.SavedMode(), 0);
    // The tribute is set on opening, so a player who cancels the page still has a content he can
    // decide on.
    EXPECT_EQ(d.Proposal().contentKind, kNegotiationTributeKind);
    EXPECT_TRUE(d.InputReady());
    // The page is open: the slide has run to its end.
    EXPECT_EQ(d.SlideStep(), kNegotiationSlideSteps);
    EXPECT_EQ(d.Plates(0).Alpha(), 127);
    EXPECT_EQ(d.Plates(1).Alpha(), 127);
    EXPECT_FALSE(d.StandardButton(CVexorDialog::kDecide)->IsShown());
    // Cancelling the page goes back to the step with tribute still set; no question.
    Escape();
    EXPECT_EQ(d.Mode(), 0);
    EXPECT_EQ(d.Proposal().contentKind, kNegotiationTributeKind);
    // Closing a page runs the slide backwards, and the plates are opaque again at step 0.
    EXPECT_EQ(d.SlideStep(), 0);
    EXPECT_EQ(d.Plates(0).Alpha(), 255);
    EXPECT_EQ(d.Plates(1).Alpha(), 255);
    EXPECT_TRUE(Questions().empty());
    // Decide: the warning question when the warning shows, then 10934; "no" keeps the step.
    std::vector<std::string> asked;
    // Whether a warning shows depends on the world, so the expected questions are built from the
    // dialog's state: state 2 expects m10932 before m10934, state 0 expects m10934 alone.
    if (d.WarningState() != 0) asked.push_back(d.WarningState() == 2 ? "m10932" : "m10933");
    EXPECT_EQ(d.WarningState() != 0, d.WarningSprite().IsVisible());
    // Answers are used up in the order of the questions: 1 passes the warning, if there is one,
    // and the 0 after it refuses the decision.
    messages.answers.assign(asked.size(), 1);
    messages.answers.push_back(0);
    Decide(d);
    asked.push_back("m10934");
    EXPECT_EQ(Questions(), asked);
    EXPECT_EQ(d.Result(), 0);
    // "yes" decides, once.
    messages.entries.clear();
    // The list now includes m10934, so this answers yes to the final question as well.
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
    // The proposal brings a demand of kind 2 and value 300, which the dialog drops on opening the
    // answer step.
    const NegotiationProposal p = Step(1, 1, 1000, 2, 300);
    CGaikouKousyouCmdDialog d(*db);
    OpenForceDialog(d, p);
    EXPECT_EQ(d.Mode(), kNegotiationConditionsPage);
    EXPECT_EQ(d.SavedMode(), 1);
    EXPECT_EQ(d.Proposal().demandKind, 0);  // the player sets the demand
    // The first Escape closes the page without a question; the next one applies to the step
    // itself.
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
    // The entries were not cleared, so the refused question stands in front of the second one.
    EXPECT_EQ(Questions(), (std::vector<std::string>{"m10969", "m10969"}));
    // The result is 0 for a broken-off step and for one not yet decided; the cleared terms below
    // tell the two apart.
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
    // Closing the page asked nothing, and the request step has another question than the answer
    // step's m10969.
    EXPECT_EQ(Questions(), std::vector<std::string>{"m10929"});
    EXPECT_EQ(d.Result(), 0);
    EXPECT_EQ(d.Proposal().contentKind, 0);
    d.Destroy();
}

TEST_F(ForceDialog, TheDemandedConditionIsCopiedIntoTheOfferOnce) {
    const NegotiationProposal p = Step(2, 1, 1000, 2, 300);
    CGaikouKousyouCmdDialog d(*db);
    OpenForceDialog(d, p);
    EXPECT_EQ(d.Mode(), 2);  // a content is set: no page opens
    CVexorStrNarButton* copy = d.CommandButton(3);
    ASSERT_NE(copy, nullptr);
    EXPECT_TRUE(copy->IsEnabled());
    // Copies kind and value of the demand, 2 and 300, into the offer.
    Click(copy->GetAbsoluteRect());
    EXPECT_EQ(d.Proposal().offerKind, 2);
    EXPECT_EQ(d.Proposal().offerValue, 300);
    // Once the offer equals the demand there is nothing left to copy, so the button is disabled
    // and its narration gives the reason.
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
    // Neither a content nor an offer is set, so unlike an offer step that answers a request this
    // one opens on its page.
    const NegotiationProposal p = Step(2, 0, 0);
    CGaikouKousyouCmdDialog d(*db);
    OpenForceDialog(d, p);
    EXPECT_EQ(d.Mode(), kNegotiationConditionsPage);
    Escape();
    EXPECT_EQ(d.Mode(), 2);
    CVexorNarButton* decide = d.StandardButton(CVexorDialog::kDecide);
    // Leaving the page without a choice keeps the offer empty, which blocks Decide.
    EXPECT_FALSE(decide->IsEnabled());
    EXPECT_EQ(std::string(decide->Narration(false)), "m10972");
    // Alone, "内容選択" stands in the middle and "要求条件" is gone.
    EXPECT_EQ(d.CommandButton(3), nullptr);
    ASSERT_NE(d.CommandButton(2), nullptr);
    EXPECT_EQ(std::string(d.CommandButton(2)->Caption()), SJ("内容選択"));
    d.Destroy();
}

TEST_F(ForceDialog, TheFinalAnswerAsksBeforeAccepting) {
    // The two zeros leave the demand empty; the offer is kind 2 with value 100.
    const NegotiationProposal p = Step(3, 1, 500, 0, 0, 2, 100);
    CGaikouKousyouCmdDialog d(*db);
    OpenForceDialog(d, p);
    EXPECT_EQ(d.Mode(), 3);
    // Assigning replaces the whole queue, so no answer from an earlier round can slip in.
    messages.answers = {0};
    Decide(d);
    EXPECT_EQ(Questions(), std::vector<std::string>{"m10966"});
    EXPECT_EQ(d.Result(), 0);
    messages.answers = {1};
    Decide(d);
    EXPECT_EQ(d.Result(), 1);
    d.Destroy();
}

// While a page slides open and shut, the plates fade over the frame and what lies under it,
// which the display keeps and copies: at every step of the slide, and across the pages'
// openings and closings (buttons shown and hidden under the plates' layer), the back buffer
// holds what composing every sprite from scratch gives. The frames are drawn without the
// clock moving, so that no dimming comes in.
TEST_F(ForceDialog, EverySlideFrameShowsWhatAPlainCompositionShows) {
    CVexorDisplayManager& display = widgets->Display();
    const VxRect all{0, 0, display.Width(), display.Height()};
    CVexorSurface plain;
    // As large as the display, since the comparison covers the whole back buffer.
    ASSERT_TRUE(plain.CreateBuffer(&zngl::GetDefaultAllocator(), all.w, all.h, true));
    const NegotiationProposal p = Step(2, 1, 1000, 2, 300);
    CGaikouKousyouCmdDialog d(*db);
    OpenForceDialog(d, p, 0);
    display.DrawFrame();
    int32_t checked = 0, kept = 0;
    std::set<int32_t> steps;
    const auto expectPlain = [&](int32_t frame) {
        SCOPED_TRACE(::testing::Message() << "frame " << frame << ", slide step " << d.SlideStep());
        // Depth and colour are both reset, so nothing of the previous frame's composition can hide
        // or show through the sprites drawn now.
        plain.ClearDepth(0x00FFFFFFu);
        plain.FillRect(all, 0xFF000000u, 0);
        // The screens are drawn in index order over the full area, without using the kept picture.
        for (int i = 0; i < display.ScreenCount(); ++i) CVexorSpriteManager::DrawSprites(*display.Screen(i), plain, all, {0, 0});
        ExpectSamePixels(*display.BackBuffer(), plain, all.w, all.h, "composed plainly");
        ++checked;
        steps.insert(d.SlideStep());
    };
    for (int32_t frame = 0; frame < 24; ++frame) {
        const int32_t settled = d.OnPage() ? kNegotiationSlideSteps : 0;
        // A slide at rest is sent the other way. With five steps the page opens over frames 0 to 4
        // and closes over frames 5 to 9, so 24 frames pass through two full rounds and begin a
        // third.
        if (d.SlideStep() == settled) {
            if (d.OnPage())
                d.ClosePage();
            else
                d.OpenPage(kNegotiationConditionsPage);
        }
        // The slide is moved by hand and the frame drawn at once, so each frame belongs to one
        // known slide step.
        d.StepSlide();
        display.DrawFrame();
        kept += display.DrewFromKeptPicture() ? 1 : 0;
        expectPlain(frame);
    }
    EXPECT_EQ(checked, 24);
    // The set holds each step once, so its size shows that both ends and the steps between them
    // were compared.
    EXPECT_EQ(steps.size(), static_cast<std::size_t>(kNegotiationSlideSteps + 1)) << "every step of the slide seen";
    // Equal pixels alone would also come from drawing each frame afresh; this demands that at
    // least 16 of the 24 really used the kept picture.
    EXPECT_GE(kept, 16) << "the frames drew over the kept picture";
    EXPECT_EQ(display.KeptLayerScreen(), d.Plates(0).Screen());
    d.Destroy();
    EXPECT_EQ(display.KeptLayerScreen(), nullptr) << "the dialog stops the keeping it started";
}

TEST_F(ForceDialog, ClicksWhileThePageSlidesDoNothing) {
    const NegotiationProposal p = Step(2, 1, 1000, 2, 300);
    CGaikouKousyouCmdDialog d(*db);
    OpenForceDialog(d, p);
    // Called directly and without stepping the widgets, so the slide has begun but not ended.
    d.OpenPage(kNegotiationConditionsPage);
    ASSERT_LT(d.SlideStep(), kNegotiationSlideSteps);
    // Escape at once, while the slide runs: ignored.
    const ViewNotification escape =
        ViewNotification::Make(ViewNotify::Key, static_cast<int32_t>(platform::vk::Escape), 0);
    // Sent straight to the dialog, because the Escape helper would step the widgets and so finish
    // the slide.
    d.OnEvent(escape);
    EXPECT_EQ(d.Mode(), kNegotiationConditionsPage);
    widgets->Step(8);
    EXPECT_EQ(d.SlideStep(), kNegotiationSlideSteps);
    // The same key now closes the page, so it was the running slide that blocked it before.
    d.OnEvent(escape);
    EXPECT_EQ(d.Mode(), 2);
    d.Destroy();
}

}  // namespace

namespace {

// Adds a way to read the content buttons' states as short texts, for the tests of the two pages.
class ContentPages : public ForceDialog {
protected:
    // The state of a button as the dialog shows it: "" when enabled, else its narration.
    std::string StateOf(CGaikouKousyouCmdDialog& d, int32_t b) {
        CVexorNarButton& button = d.ContentButtons().Button(b);
        // Cuts the narration to six characters, the length of a message id such as "m10886", so
        // that any text after the id does not matter.
        return button.IsEnabled() ? std::string() : std::string(button.Narration(false)).substr(0, 6);
    }
};

TEST_F(ContentPages, TheContentsPageShowsItsThirteenButtonsWithTheRulesStates) {
    struct Case {
        const char* name;
        int32_t allianceMonths;
        int32_t targetGold;
        int32_t button;
        const char* state;  // "" enabled, else the narration's message
    };
    const Case cases[] = {
        {"at war: alliance", 0, 1000, kButtonAlliance, ""},
        {"at war: no extension", 0, 1000, kButtonAllianceExtension, "m10901"},
        {"allied: no alliance", 12, 1000, kButtonAlliance, "m10900"},
        {"allied: no truce", 12, 1000, kButtonTruce, "m10900"},
        {"allied: no surrender advice", 12, 1000, kButtonSurrenderAdvice, "m10900"},
        {"allied within the extension's limit", 12, 1000, kButtonAllianceExtension, ""},
        {"allied past the extension's limit", 30, 1000, kButtonAllianceExtension, "m10937"},
        {"a target without gold", 0, 0, kButtonRequestGold, "m10886"},
        {"tribute always", 12, 0, kButtonTribute, ""},
    };
    // Puts the extension's limit at 24 months, between the 12 that may still be extended and the
    // 30 that may not.
    SetParam(546, 24);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each force holds its own count of the months, so both sides are set to the same value.
        Force(0).SetAllianceMonths(c.allianceMonths, 1);
        Force(1).SetAllianceMonths(c.allianceMonths, 0);
        RulerDistrict(1).Set(DistrictField::gold, c.targetGold);
        RulerDistrict(0).Set(DistrictField::gold, 100);
        CGaikouKousyouCmdDialog d(*db);
        // Opened after the world has been changed, so that the buttons are judged by this case's
        // values.
        OpenForceDialog(d, Step(0));
        ASSERT_EQ(d.Mode(), kNegotiationContentsPage);
        // Goes over all the buttons: those of the contents page must show and the condition
        // buttons must not.
        for (int32_t b = 0; b < kContentButtonCount; ++b)
            EXPECT_EQ(d.ContentButtons().Button(b).IsShown(), b < kFirstConditionButton) << b;
        EXPECT_EQ(StateOf(d, c.button), c.state);
        // A disabled button chooses nothing.
        if (*c.state) {
            // A click on a disabled button neither closes the page nor replaces the tribute set on
            // opening.
            Click(d.ContentButtons().Button(c.button).GetAbsoluteRect());
            EXPECT_EQ(d.Mode(), kNegotiationContentsPage);
            EXPECT_EQ(d.Proposal().contentKind, kNegotiationTributeKind);
        }
        d.Destroy();
    }
}

TEST_F(ContentPages, ChoosingAnAllianceWritesItWithoutAValueAndReturnsToTheStep) {
    Force(0).SetAllianceMonths(0, 1);
    Force(1).SetAllianceMonths(0, 0);
    NegotiationProposal p = Step(0);
    p.contentValue = 777;  // a value left from an earlier choice
    CGaikouKousyouCmdDialog d(*db);
    OpenForceDialog(d, p);
    // Were the button disabled, the click below would do nothing and the later checks would fail
    // for another reason.
    ASSERT_EQ(StateOf(d, kButtonAlliance), "");
    Click(d.ContentButtons().Button(kButtonAlliance).GetAbsoluteRect());
    widgets->Step(8);
    EXPECT_EQ(d.Mode(), 0);
    EXPECT_EQ(d.Proposal().contentKind, 8);
    // An alliance has no amount, so the old 777 must not survive as its value.
    EXPECT_EQ(d.Proposal().contentValue, 0);
    EXPECT_FALSE(d.ContentButtons().Button(kButtonAlliance).IsShown());
    // Searches for the kind's name only, since the panel's text may hold more than that.
    EXPECT_NE(d.Panel(0).ItemText(CParamView2::kValue).find(GetNegotiationKindName(8)), std::string::npos);
    // "変更" opens the page again.
    ASSERT_NE(d.CommandButton(0), nullptr);
    Click(d.CommandButton(0)->GetAbsoluteRect());
    widgets->Step(8);
    EXPECT_EQ(d.Mode(), kNegotiationContentsPage);
    d.Destroy();
}

// The ruler who went as the envoy himself is under way in his diplomacy unit when the
// negotiation opens: the step still knows both sides, so the request reads as chosen and the
// favour as it stands, not as a missing party.
TEST_F(ContentPages, TheRulerAsHisOwnEnvoyNegotiatesWithBothSidesKnown) {
    FavourWorld();
    const int32_t ruler = Ruler(0);
    ASSERT_GE(ruler, 0);
    // Read before his location is overwritten below, after which he no longer stands in a city.
    const int32_t home = Person(ruler).GetCityId();
    ASSERT_GE(home, 0);
    CActionUnit& unit = *db->GetActionUnitElement().GetActionUnit(30);
    unit.Set(ActionUnitField::command, 10);
    unit.Set(ActionUnitField::target, 1);
    unit.Set(ActionUnitField::homeCity, home);
    // A location inside a unit is the unit code plus the unit's index, here 30.
    Person(ruler).Set(PersonField::location, PlaceCode::kActionUnit + 30);
    // The fields were written directly, so the links between the records have to be rebuilt before
    // the dialog looks for the ruler.
    db->RelinkGameData();
    // Set before the dialog is opened, so that the negotiation is held with the ruler as envoy.
    envoy = ruler;
    CGaikouKousyouCmdDialog d(*db);
    OpenForceDialog(d, Step(0));
    ASSERT_EQ(d.Mode(), kNegotiationContentsPage);
    EXPECT_TRUE(d.Parties().Complete());
    ASSERT_EQ(StateOf(d, kButtonAlliance), "");
    Click(d.ContentButtons().Button(kButtonAlliance).GetAbsoluteRect());
    widgets->Step(8);
    ASSERT_EQ(d.Mode(), 0);
    EXPECT_NE(d.Panel(0).ItemText(CParamView2::kValue).find(GetNegotiationKindName(8)), std::string::npos);
    // The target's favour from FavourWorld; a missing party would not give this number.
    EXPECT_EQ(d.Panel(1).ItemText(CParamView2::kValue), "35");
    EXPECT_NE(d.Panel(2).ItemText(CParamView2::kValue), "-");
    d.Destroy();
}

TEST_F(ContentPages, TheTributeButtonAsksOnceAndDecides) {
    CGaikouKousyouCmdDialog d(*db);
    OpenForceDialog(d, Step(0));
    messages.answers = {0};
    Click(d.ContentButtons().Button(kButtonTribute).GetAbsoluteRect());
    EXPECT_EQ(Questions(), std::vector<std::string>{"m10934"});
    EXPECT_EQ(d.Result(), 0);
    // Refusing leaves the player on the page, with the dialog still undecided.
    EXPECT_EQ(d.Mode(), kNegotiationContentsPage);
    messages.entries.clear();
    messages.answers = {1};
    // Agreeing decides straight from the page. m10934 is the one question asked; no warning comes
    // before it.
    Click(d.ContentButtons().Button(kButtonTribute).GetAbsoluteRect());
    EXPECT_EQ(Questions(), std::vector<std::string>{"m10934"});
    EXPECT_EQ(d.Result(), 1);
    EXPECT_EQ(d.Proposal().contentKind, kNegotiationTributeKind);
    d.Destroy();
}

TEST_F(ContentPages, TheConditionsPageKnowsWhatTheRequestAlreadyHolds) {
    struct Case {
        const char* name;
        int32_t contentKind;
        int32_t button;
        const char* state;
    };
    // Goods of the kind already asked for cannot be offered in return, and an empty condition
    // needs a request on the other side, or the deal would hold nothing at all.
    const Case cases[] = {
        {"gold asked: no gold offered", 1, kButtonOfferGold, "m10923"},
        {"gold asked: food may be offered", 1, kButtonOfferFood, ""},
        {"nothing asked: no empty condition", 0, kButtonNoCondition, "m10928"},
        {"gold asked: no condition allowed", 1, kButtonNoCondition, ""},
    };
    // Both sides have plenty of gold and food, so no button is disabled for lack of stock and the
    // request alone decides the states.
    RulerDistrict(0).Set(DistrictField::gold, 5000);
    RulerDistrict(0).Set(DistrictField::food, 5000);
    RulerDistrict(1).Set(DistrictField::gold, 5000);
    RulerDistrict(1).Set(DistrictField::food, 5000);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The value is 100 if something is asked and 0 if not, so that an empty request carries no
        // amount.
        const NegotiationProposal p = Step(1, c.contentKind, c.contentKind ? 100 : 0);
        CGaikouKousyouCmdDialog d(*db);
        OpenForceDialog(d, p);
        ASSERT_EQ(d.Mode(), kNegotiationConditionsPage);
        // The reverse of the contents page: here the condition buttons show and the others do not.
        for (int32_t b = 0; b < kContentButtonCount; ++b)
            EXPECT_EQ(d.ContentButtons().Button(b).IsShown(), b >= kFirstConditionButton) << b;
        EXPECT_EQ(StateOf(d, c.button), c.state);
        d.Destroy();
    }
}

TEST_F(ContentPages, TheEmptyConditionFromTheAnswerClearsTheDemandAndReturns) {
    const NegotiationProposal p = Step(1, 1, 100);
    CGaikouKousyouCmdDialog d(*db);
    OpenForceDialog(d, p);
    ASSERT_EQ(StateOf(d, kButtonNoCondition), "");
    Click(d.ContentButtons().Button(kButtonNoCondition).GetAbsoluteRect());
    widgets->Step(8);
    // The choice closes the page and returns to the answer step, without deciding the negotiation.
    EXPECT_EQ(d.Mode(), 1);
    EXPECT_EQ(d.Proposal().demandKind, 0);
    EXPECT_EQ(d.Proposal().offerKind, 0);
    d.Destroy();
}

}  // namespace

namespace {

TEST_F(ForceDialog, TheContentsViewsShowWhoGivesWhatOnEachStep) {
    struct Case {
        const char* name;
        int32_t mode;
        int32_t demandKind;
        // What view 0 and view 1 show: kind and giving force (-1: hidden).
        int32_t kind0, force0, kind1, force1;
    };
    // What is requested comes from the target, force 1; what is demanded or offered in return
    // comes from the envoy's side, force 0.
    const Case cases[] = {
        {"the answer: the request from the target, the demand from the envoy's side", 1, 2, 1, 1, 2, 0},
        {"the offer: the request and the offered condition", 2, 2, 1, 1, 2, 0},
        {"the final answer: the request and the offer", 3, 2, 1, 1, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const NegotiationProposal p = Step(c.mode, 1, 500, c.demandKind, 300, 2, 300);
        CGaikouKousyouCmdDialog d(*db);
        OpenForceDialog(d, p);
        // The answer opens on its page: the views wait under it.
        if (d.OnPage()) {
            // The view may already hold its parts while the page is open, but it must not be on
            // show.
            EXPECT_FALSE(d.ContentsView(0)->PanelShown(CGaikouKousyouContentsView::kStock) &&
                         d.ContentsView(0)->HasFlag(kViewShown));
            Escape();
        }
        ASSERT_FALSE(d.OnPage());
        ASSERT_NE(d.ContentsView(0), nullptr);
        EXPECT_EQ(d.ContentsView(0)->Kind(), c.kind0);
        EXPECT_EQ(d.ContentsView(0)->GivingForce(), c.force0);
        EXPECT_TRUE(d.ContentsView(0)->HasFlag(kViewShown));
        EXPECT_EQ(d.ContentsView(1)->GivingForce(), c.force1);
        EXPECT_TRUE(d.ContentsView(1)->HasFlag(kViewShown));
        // The answer step dropped the demand on opening, so its second view has no kind 2 to show
        // and only its giver is checked.
        if (c.mode != 1) {
            EXPECT_EQ(d.ContentsView(1)->Kind(), c.kind1);
        }
        // The pages hide them.
        d.OpenPage(kNegotiationConditionsPage);
        EXPECT_FALSE(d.ContentsView(0)->HasFlag(kViewShown));
        EXPECT_FALSE(d.ContentsView(1)->HasFlag(kViewShown));
        d.Destroy();
    }
}

}  // namespace

namespace {

// The favour panel's texts as the rules give them for the dialog's step.
struct FavourTexts {
    std::string caption, now, after;
};
// Works out the favour panel's texts from the rules, independently of what the dialog has drawn,
// and for the values the game holds at the moment of the call.
FavourTexts ExpectedFavour(CGameData& db, const CGaikouKousyouCmdDialog& d) {
    NegotiationProposal step = d.Proposal();
    // While a page is open the proposal's mode may be the page's, and the rules need the step
    // under it.
    step.mode = d.SavedMode();
    NegotiationConditionTable t = d.ConditionTable();
    const NegotiationProposal& p = d.Proposal();
    // The answer step is evaluated against the table of counter-offers; the other steps pass no
    // table and a count of 0.
    const bool answer = d.SavedMode() == kStepAnswer;
    const int32_t evaluation = EvaluateNegotiationTerms(
        db, p.contentKind, answer ? 1 : 2, d.Parties().ownForce, d.Parties().targetForce, p.envoy, p.demandKind,
        p.offerKind, p.contentValue, p.demandValue, p.offerValue, answer ? t.kinds : nullptr, answer ? t.values : nullptr,
        answer ? t.count : 0, nullptr);
    const NegotiationFavourLine f = ComputeFavourLine(db, d.Parties(), step, evaluation);
    FavourTexts out;
    out.caption = std::string(GetForceNameText(FindForce(db, f.favouredForce))) + " " + SJ("心証");
    out.now = std::to_string(f.favour);
    // Three outcomes: empty if the step shows no favour after the deal, a dash if it is not known,
    // otherwise the number.
    out.after = f.withAfter ? (f.afterKnown ? std::to_string(f.after) : std::string(SJ("－"))) : "";
    return out;
}

TEST_F(ForceDialog, EachStepDrawsItsOwnPanelsWithTheFavourBeforeAndAfter) {
    FavourWorld();
    struct Case {
        const char* name;
        int32_t mode;
        std::vector<int32_t> panels;
        int32_t favourPanel;
        const char* favour;  // the favour before the deal
        bool afterShown;     // the terms hold, so the favour after the deal is known
    };
    // The request and the offer show the target's favour, 35; the answer and the final answer show
    // that of the envoy's force, 65.
    const Case cases[] = {
        {"the request", 0, {0, 1, 2}, 1, "35", false},
        // The demanded food is not among the counter-offers of the envoy's force.
        {"the answer", 1, {3, 4, 5, 6}, 6, "65", false},
        {"the offer", 2, {3, 4, 5, 6}, 6, "35", true},
        {"the final answer", 3, {7, 8, 9}, 9, "65", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same terms go into each step, so differences between the rows come from the step
        // alone.
        const NegotiationProposal p = Step(c.mode, kTermGold, 500, kTermFood, 300, kTermFood, 300);
        CGaikouKousyouCmdDialog d(*db);
        OpenForceDialog(d, p);
        if (d.OnPage()) Escape();
        ASSERT_FALSE(d.OnPage());
        for (int32_t i = 0; i < kNegotiationPanelCount; ++i) {
            const bool own = std::find(c.panels.begin(), c.panels.end(), i) != c.panels.end();
            // A panel that has a frame has been drawn, so this also proves that the panels of
            // other steps stay empty.
            EXPECT_EQ(d.Panel(i).HasItem(CParamView2::kFrame), own) << i;
            if (own) {
                EXPECT_TRUE(d.Panel(i).IsShown()) << i;
            }
        }
        const CParamView2& f = d.Panel(c.favourPanel);
        const FavourTexts want = ExpectedFavour(*db, d);
        EXPECT_EQ(f.ItemText(CParamView2::kCaption), want.caption);
        EXPECT_EQ(f.ItemText(CParamView2::kValue), c.favour);
        // Holds the helper to the table as well; otherwise the helper and the dialog could be
        // wrong together.
        EXPECT_EQ(want.now, c.favour);
        if (c.mode == 0) {
            // A request has no terms to weigh yet, so not even an empty second value is drawn.
            EXPECT_FALSE(f.HasItem(CParamView2::kSecondValue));
        } else {
            EXPECT_EQ(f.ItemText(CParamView2::kArrow), SJ("→"));
            EXPECT_EQ(f.ItemText(CParamView2::kSecondValue), want.after);
            if (c.afterShown) {
                EXPECT_NE(want.after, SJ("－"));
                EXPECT_NE(want.after, c.favour) << "the gold asked moves the favour";
            } else {
                EXPECT_EQ(want.after, SJ("－"));
            }
        }
        // The content panel names the request on every step (the request opens with the tribute).
        const int32_t content = c.panels.front();
        // The request replaces the gold passed in with the tribute, so its panel names that kind
        // instead.
        EXPECT_NE(d.Panel(content).ItemText(CParamView2::kValue).find(GetNegotiationKindName(
                      c.mode == 0 ? kNegotiationTributeKind : kTermGold)),
                  std::string::npos);
        // Opening a page hides the panels.
        d.OpenPage(kNegotiationConditionsPage);
        EXPECT_FALSE(d.Panel(content).IsShown());
        d.Destroy();
    }
}

TEST_F(ForceDialog, TheFavourPanelReadsTheGameWhenItRedraws) {
    FavourWorld();
    CGaikouKousyouCmdDialog d(*db);
    // Gold is asked and food demanded, but the offer is still empty.
    OpenForceDialog(d, Step(2, kTermGold, 500, kTermFood, 300));
    ASSERT_EQ(d.Mode(), 2);
    const std::string before = d.Panel(6).ItemText(CParamView2::kSecondValue);
    EXPECT_EQ(before, SJ("－")) << "nothing offered yet: the terms fail";
    // The favour changes in the game; the copied demand redraws the panels.
    Force(1).SetRelationValue(80, 0);
    ASSERT_NE(d.CommandButton(3), nullptr);
    Click(d.CommandButton(3)->GetAbsoluteRect());
    EXPECT_EQ(d.Proposal().offerKind, kTermFood);
    EXPECT_EQ(d.Panel(6).ItemText(CParamView2::kValue), "80");
    const std::string after = d.Panel(6).ItemText(CParamView2::kSecondValue);
    EXPECT_EQ(after, ExpectedFavour(*db, d).after);
    EXPECT_NE(after, before);
    // Equality with the favour of 80 would mean that the terms were left out of the reckoning.
    EXPECT_NE(after, "80") << "the asked gold moves the favour";
    // The condition panel shows the offer now.
    EXPECT_NE(d.Panel(4).ItemText(CParamView2::kValue).find(GetNegotiationKindName(kTermFood)), std::string::npos);
    d.Destroy();
}

TEST_F(ForceDialog, TheOfferNamesTheDemandUnderTheTargetsName) {
    FavourWorld();
    struct Case {
        const char* name;
        NegotiationProposal step;
        const char* label;
        std::string text;
    };
    // The grade of the affinity between the two rulers, which fills the plate whenever there is no
    // demand to name.
    const std::string grade = GetGradeName(GetOfficerAffinityBand(*db, Ruler(1), Ruler(0)));
    // The plate names the demand only in the offer step and only if something was requested; there
    // it reads the kind's name and the amount, 300.
    const Case cases[] = {
        {"the offer on a request", Step(2, kTermGold, 500, kTermFood, 300), SJ("要求条件"),
         std::string(GetNegotiationKindName(kTermFood)) + " 300"},
        {"the offer without a request", Step(2, 0, 0, kTermFood, 300), SJ("相性"), grade},
        {"the answer", Step(1, kTermGold, 500), SJ("相性"), grade},
        {"the request", Step(0), SJ("相性"), grade},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CGaikouKousyouCmdDialog d(*db);
        OpenForceDialog(d, c.step);
        EXPECT_EQ(d.TargetPlateLine()[0], c.label);
        EXPECT_EQ(d.TargetPlateLine()[1], c.text);
        d.Destroy();
    }
}

TEST_F(ForceDialog, AFullFavourAfterTheDealIsDrawnMarked) {
    FavourWorld();
    RulerDistrict(0).Set(DistrictField::gold, 50000);
    // A favour of 100 is still 100 after the deal and is drawn marked in style 2; one of 40 does
    // not reach 100 and keeps style 0.
    for (const int32_t favour : {100, 40}) {
        SCOPED_TRACE(favour);
        Force(1).SetRelationValue(favour, 0);
        // Gold offered for food: the target loses nothing by it.
        CGaikouKousyouCmdDialog d(*db);
        OpenForceDialog(d, Step(2, kTermFood, 100, kTermGold, 5000, kTermGold, 5000));
        ASSERT_EQ(d.Mode(), 2);
        const CParamView2& f = d.Panel(6);
        const std::string after = f.ItemText(CParamView2::kSecondValue);
        ASSERT_EQ(after, ExpectedFavour(*db, d).after);
        ASSERT_NE(after, SJ("－"));
        EXPECT_EQ(f.DrawnStyle(CParamView2::kSecondValue), after == "100" ? 2 : 0) << after;
        // Makes sure that the two favours really lead to the two styles; otherwise the line above
        // could hold for the same style twice.
        EXPECT_EQ(after == "100", favour == 100);
        d.Destroy();
    }
}

TEST_F(ForceDialog, TheAllianceMarkerLightsWhileTheTargetIsAnAlly) {
    for (const int32_t months : {0, 6}) {
        SCOPED_TRACE(months);
        // Set on both sides, as an alliance is held by each force; 0 months means no alliance.
        Force(1).SetAllianceMonths(months, 0);
        Force(0).SetAllianceMonths(months, 1);
        CGaikouKousyouCmdDialog d(*db);
        OpenForceDialog(d, Step(2, kTermGold, 500, kTermFood, 300));
        EXPECT_EQ(d.AllianceMarkerLit(), months > 0);
        // Expected dark in both rounds, so the alliance must not light the wrong marker.
        EXPECT_FALSE(d.SkillMarkerLit());
        d.Destroy();
    }
}

}  // namespace
