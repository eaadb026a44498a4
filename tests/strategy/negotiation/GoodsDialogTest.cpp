// The goods picker on the headless display: the slider's step for each maximum, the
// decide button held back at 0 (10927), both sides' stock before and after, the amount
// limited to the maximum, and click-throughs that decide or cancel.
#include "strategy/dialogs/negotiation/GoodsNegotiationDialog.h"

#include "frame/text/SjisTexts.h"
#include "rules/diplomacy/DiplomacyChecks.h"
#include "tests/strategy/negotiation/PickerWorld.h"

namespace {

// The dialog is exercised in two ways. Some tests open it directly and call its methods; others
// queue input and let RunGoodsNegotiationDialog run it to a result. The second way needs button
// positions before that dialog exists, so Probe opens a throwaway one with the same parameters and
// reads them off.
class GoodsDialogTest : public PickerWorld {
protected:
    // Parameters and style go in before d.Open(). The caller owns the dialog and pairs this with
    // Destroy() before it leaves scope.
    void Open(CGaikouBusshiCmdDialog& d, const GoodsNegotiationParams& p) {
        SetUpNegotiationSubDialog(d, {}, kGoodsDialogHeight, kGoodsDialogScreen);
        d.SetParams(p);
        d.SetStyle(kDialogDecide | kDialogCancel);
        d.Open();
    }
    // Set district stocks before calling this, because the maximum is worked out here: target gold
    // of 3000 gives p.maximum 3000.
    GoodsNegotiationParams Request(int32_t button) { return MakeGoodsParams(*db, parties, proposal, button, {}); }
    // Where the step-up button and the decide button stand.
    struct Places {
        VxRect stepUp, decide, cancel;
    };
    Places Probe(const GoodsNegotiationParams& p) {
        CGaikouBusshiCmdDialog d(*db);
        Open(d, p);
        // The rectangles are copied out before Destroy(), so they outlive the probe dialog. They
        // are absolute, so a click at their centre needs no further offset.
        Places out{d.Slider().StepUpButton().GetAbsoluteRect(), d.ButtonRect(CVexorDialog::kDecide),
                   d.ButtonRect(CVexorDialog::kCancel)};
        d.Destroy();
        return out;
    }
};

TEST_F(GoodsDialogTest, TheSliderStepFollowsTheMaximum) {
    struct Case {
        int32_t maximum;
        uint32_t step;
    };
    // The rows sit on both sides of 100 and 1000, where the step changes. Up to 5000 the step is a
    // tenth of the largest power of ten not above the maximum, but at least 1. The last row
    // departs from that: it expects 100000, not 1000000.
    const Case cases[] = {{0, 1}, {99, 1}, {100, 10}, {999, 10}, {1000, 100}, {5000, 100}, {10000000, 100000}};
    for (const Case& c : cases) {
        GoodsNegotiationParams p = Request(kButtonRequestGold);
        // Overriding the maximum frees the step check from the districts' stocks.
        p.maximum = c.maximum;
        p.contentAmount = 0;
        CGaikouBusshiCmdDialog d(*db);
        Open(d, p);
        EXPECT_EQ(d.Slider().ArrowStep(), c.step) << c.maximum;
        EXPECT_EQ(d.Slider().Maximum(), static_cast<uint32_t>(c.maximum));
        EXPECT_EQ(d.Input().Maximum(), static_cast<uint32_t>(c.maximum));
        // Nothing chosen yet: decide waits with its narration.
        EXPECT_FALSE(d.DecideEnabled()) << c.maximum;
        EXPECT_EQ(std::string(d.StandardButton(CVexorDialog::kDecide)->Narration(false)), "m10927");
        d.Destroy();
    }
}

TEST_F(GoodsDialogTest, AMaximumOfZeroNeverDecides) {
    GoodsNegotiationParams p = Request(kButtonRequestGold);
    p.maximum = 0;
    p.contentAmount = 500;  // a stale amount cannot reach past the maximum
    CGaikouBusshiCmdDialog d(*db);
    Open(d, p);
    // Read before any entry, so this covers the cut made to the starting amount; the entry of 40
    // below covers the other way in.
    EXPECT_EQ(d.Amount(), 0);
    d.EnterAmount(40);
    EXPECT_EQ(d.Amount(), 0);
    EXPECT_FALSE(d.DecideEnabled());
    d.Destroy();
}

TEST_F(GoodsDialogTest, PanelsShowBothStocksBeforeAndAfter) {
    // The two stocks differ so that swapped panels would fail. Requesting 3000 takes the target
    // from 3000 to 0 and the own side from 4000 to 7000.
    OwnDistrict().Set(DistrictField::gold, 4000);
    TargetDistrict().Set(DistrictField::gold, 3000);
    GoodsNegotiationParams p = Request(kButtonRequestGold);
    ASSERT_EQ(p.maximum, 3000);
    CGaikouBusshiCmdDialog d(*db);
    Open(d, p);
    d.EnterAmount(3000);  // all of it
    EXPECT_EQ(d.Panel(CGaikouBusshiCmdDialog::kTargetStock).ItemText(CParamView2::kValue),
              std::string("3000") + SJ("→") + "0");
    EXPECT_EQ(d.Panel(CGaikouBusshiCmdDialog::kOwnStock).ItemText(CParamView2::kValue), "7000");
    EXPECT_EQ(d.Panel(CGaikouBusshiCmdDialog::kAmountCaption).ItemText(CParamView2::kCaption), SJ("要求量"));
    EXPECT_TRUE(d.DecideEnabled());
    // Entries beyond the maximum are cut to it.
    d.EnterAmount(999999);
    EXPECT_EQ(d.Amount(), 3000);
    d.Destroy();
    // An offer: the target's stock rises, the own falls.
    GoodsNegotiationParams o = MakeGoodsParams(*db, parties, proposal, kButtonOfferGold, {});
    // The stocks are still 4000 and 3000 here, as the first dialog only previewed its change.
    // Offering 1500 therefore gives 2500 and 4500.
    CGaikouBusshiCmdDialog offer(*db);
    Open(offer, o);
    offer.EnterAmount(1500);
    EXPECT_EQ(offer.Panel(CGaikouBusshiCmdDialog::kTargetStock).ItemText(CParamView2::kValue),
              std::string("3000") + SJ("→") + "4500");
    EXPECT_EQ(offer.Panel(CGaikouBusshiCmdDialog::kOwnStock).ItemText(CParamView2::kValue), "2500");
    EXPECT_EQ(offer.Panel(CGaikouBusshiCmdDialog::kAmountCaption).ItemText(CParamView2::kCaption), SJ("提示量"));
    EXPECT_EQ(offer.Panel(CGaikouBusshiCmdDialog::kFavour).ItemText(CParamView2::kFirstExtra), SJ("→"));
    offer.Destroy();
}

TEST_F(GoodsDialogTest, StepClicksThenDecideGiveTheAmount) {
    TargetDistrict().Set(DistrictField::gold, 5000);
    OwnDistrict().Set(DistrictField::gold, 100);
    GoodsNegotiationParams p = Request(kButtonRequestGold);
    // The expected 200 depends on this maximum, since 5000 gives a step of 100.
    ASSERT_EQ(p.maximum, 5000);
    const Places at = Probe(p);
    const VxPoint up = Centre(at.stepUp);
    const VxPoint decide = Centre(at.decide);
    // Input is queued before the run because the call below returns only once the dialog is
    // decided or cancelled. The steps come first, as decide is disabled at 0.
    ClickIn(200, up.x, up.y);
    ClickIn(400, up.x, up.y);
    ClickIn(700, decide.x, decide.y);
    const int32_t result = RunGoodsNegotiationDialog(*db, p, {});
    EXPECT_EQ(result, 1);
    EXPECT_EQ(p.contentAmount, 200);  // two steps of 100
    EXPECT_EQ(ModalWaitDepth(), 0);
    // The dialog changed no stock.
    EXPECT_EQ(TargetDistrict().Get(DistrictField::gold), 5000);
}

TEST_F(GoodsDialogTest, DecideAtZeroDoesNothingAndCancelKeepsTheRecord) {
    TargetDistrict().Set(DistrictField::gold, 5000);
    GoodsNegotiationParams p = Request(kButtonRequestGold);
    p.contentAmount = 0;
    // Copied before the run, which writes a decided amount back into p.
    const GoodsNegotiationParams before = p;
    const Places at = Probe(p);
    const VxPoint decide = Centre(at.decide);
    ClickIn(200, decide.x, decide.y);  // disabled: nothing happens
    // The click on the disabled button leaves the dialog open, so Escape is what ends the run,
    // with 0 instead of 1.
    KeyIn(500, platform::vk::Escape);
    EXPECT_EQ(RunGoodsNegotiationDialog(*db, p, {}), 0);
    EXPECT_EQ(p.contentAmount, before.contentAmount);
    EXPECT_EQ(p.conditionAmount, before.conditionAmount);
    EXPECT_EQ(ModalWaitDepth(), 0);
}

TEST_F(GoodsDialogTest, AnOfferDecidesTheConditionAmount) {
    OwnDistrict().Set(DistrictField::food, 20000);
    // The proposal already holds gold as its content, so the offered food is written to the
    // condition amount and the 100 must survive.
    proposal.contentKind = kTermGold;
    proposal.contentValue = 100;
    GoodsNegotiationParams p = MakeGoodsParams(*db, parties, proposal, kButtonOfferFood, {});
    ASSERT_GT(p.maximum, 1000);
    const Places at = Probe(p);
    const VxPoint up = Centre(at.stepUp);
    const VxPoint decide = Centre(at.decide);
    ClickIn(200, up.x, up.y);
    ClickIn(500, decide.x, decide.y);
    ASSERT_EQ(RunGoodsNegotiationDialog(*db, p, {}), 1);
    // One click from 0 gives one step, computed from the maximum because the test pins that only
    // to above 1000.
    EXPECT_EQ(p.conditionAmount, static_cast<int32_t>(ComputeSliderStep(p.maximum)));
    EXPECT_EQ(p.contentAmount, 100);
}

}  // namespace
