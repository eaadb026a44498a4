// The tribe dialog on the headless display: each deal button takes its state and its
// reason from the deal choices, a click on an enabled deal ends the dialog with that
// deal once, the raid asks for its city, cancel asks first, and a deal bought through
// the window form of the interface takes the district's gold.
#include "tests/strategy/negotiation/NegotiationScreensWorld.h"

#include <algorithm>

#include "data/records/ActionUnit.h"
#include "frame/text/SjisTexts.h"
#include "frame/MessagePump.h"
#include "graphics/Surface.h"
#include "rules/diplomacy/ForeignDeals.h"
#include "strategy/diplomacy/TribeNegotiation.h"
#include "strategy/month/ForeignTribes.h"

namespace {

// Gives the tests two helpers on top of the shared negotiation world: one puts an army of the
// tribe in the field, the other finds a deal button in display coordinates, which the simulated
// mouse clicks need. Most tests set the district's gold and food first and open the dialog after
// that.
class TribeDialog : public NegotiationScreensWorld {
protected:
    // Tries the launch with 0 to 5 in turn and stops at the first that succeeds, then looks up the
    // army now in the field. A result of -1 means that no launch worked, so callers must check it
    // before using it as an army index.
    int32_t SendArmy() {
        for (int c = 0; c < 6; ++c)
            if (LaunchForeignArmy(*db, kTribe, c)) return GetFieldForeignArmy(*db, kTribe);
        return -1;
    }
    // The deal button's rectangle on the display.
    VxRect DealRect(CForeignerGaikouKousyouCmdDialog& d, int32_t i) { return d.DealButton(i).GetAbsoluteRect(); }
};

TEST_F(TribeDialog, EachDealButtonShowsWhetherItCanBeTakenAndWhy) {
    // The changes named after a limit come in pairs or stand one step past it, so a comparison
    // that is off by one fails a case.
    enum Change { kNothing, kArmy, kBlocked, kGoldEqualsPrice, kGoldShort, kTroopsAtCap, kTroopsPastCap, kFoodPastCap, kArmyAtOwnCity };
    struct Case {
        const char* name;
        Change change;
        // A button position, not a deal kind: positions 2 and 3 correspond to the kinds 10 and 11
        // that the choices are looked up by.
        int32_t deal;          // 0 raid ... 3 food purchase
        const char* disabled;  // the narration of a disabled button, null when enabled
    };
    const Case cases[] = {
        {"a rich district may raid", kNothing, 0, nullptr},
        {"no army: no withdrawal", kNothing, 1, "m11387"},
        {"an army in the field: no raid", kArmy, 0, "m11383"},
        {"an army in the field may be bought off", kArmy, 1, nullptr},
        {"calls blocked", kBlocked, 0, "m11384"},
        {"the price equal to the gold is affordable", kGoldEqualsPrice, 3, nullptr},
        {"a gold short of the price", kGoldShort, 3, "m11388"},
        {"troops up to the cap", kTroopsAtCap, 2, nullptr},
        {"troops one past the cap", kTroopsPastCap, 2, "m11389"},
        {"food past ten million", kFoodPastCap, 3, "m11390"},
        {"the tribe's army bound for an own city", kArmyAtOwnCity, 2, "m11423"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a fresh world, otherwise an army or a blocked call would leak into
        // the next case. The envoy is looked up again for the same reason.
        Rebuild();
        Prepare();
        envoy = OfficerOf(0);
        PlainTribe();
        // Ample gold and empty stores keep the price and the food cap out of the way, so that only
        // the case's own change can disable the button.
        EnvoyDistrict().Set(DistrictField::gold, 9999999);
        EnvoyDistrict().Set(DistrictField::food, 0);
        // Taken before the change, because the limits below are built from the tribe's own price
        // and amounts instead of fixed numbers.
        const TribeDealChoices before = ComputeTribeDealChoices(*db, envoy, kTribe);
        switch (c.change) {
            case kNothing: break;
            // A failed ASSERT returns from the whole test, so the remaining cases would not run.
            case kArmy: ASSERT_GE(SendArmy(), 0); break;
            case kBlocked: Tribe(kTribe).Set(ForeignerField::callBlocked, 1); break;
            case kGoldEqualsPrice: EnvoyDistrict().Set(DistrictField::gold, before.Of(11).price); break;
            case kGoldShort: EnvoyDistrict().Set(DistrictField::gold, before.Of(11).price - 1); break;
            // With an amount of 5000 the city gets 994999 troops, and the purchase lands exactly
            // on 999999, which is still allowed. The next case adds one more, reaches 1000000 and
            // is refused.
            case kTroopsAtCap: RulerCity(0).Set(CityField::troops, 999999 - before.Of(10).amount); break;
            case kTroopsPastCap: RulerCity(0).Set(CityField::troops, 999999 - before.Of(10).amount + 1); break;
            // Stock and purchase add up to 10000001, the first total above the cap.
            case kFoodPastCap: EnvoyDistrict().Set(DistrictField::food, 10000000 - before.Of(11).amount + 1); break;
            case kArmyAtOwnCity: {
                const int32_t army = SendArmy();
                ASSERT_GE(army, 0);
                // Redirects the launched army to a city of the player's ruler. The army alone is
                // not what the case tests; its destination gives the reason m11423.
                Army(army).Set(ForeignerGunzeiField::cityId, RulerCity(0).Get(CityField::id));
                break;
            }
        }
        CForeignerGaikouKousyouCmdDialog d(*db);
        OpenTribeDialog(d);
        ASSERT_TRUE(d.Ready());
        CVexorNarButton& b = d.DealButton(c.deal);
        EXPECT_EQ(b.IsEnabled(), c.disabled == nullptr) << b.Narration(false);
        // The enabled narration follows the button's position, from m11378 for the raid to m11381
        // for the food purchase, and is checked even while the button is disabled.
        EXPECT_EQ(std::string(b.Narration(true)), "m" + std::to_string(11378 + c.deal));
        // The guard is needed because comparing a std::string with a null pointer is undefined.
        if (c.disabled) {
            EXPECT_EQ(std::string(b.Narration(false)), c.disabled);
        }
        // A click on a disabled deal chooses nothing and leaves the dialog open.
        if (c.disabled) {
            Click(DealRect(d, c.deal));
            EXPECT_EQ(d.ChosenKind(), -1);
            EXPECT_EQ(d.Result(), 0);
        }
        d.Destroy();
    }
}

TEST_F(TribeDialog, TheButtonsStandWhereTheLayoutSaysAndShowTheGold) {
    EnvoyDistrict().Set(DistrictField::gold, 123456);
    CForeignerGaikouKousyouCmdDialog d(*db);
    OpenTribeDialog(d);
    const VxRect client = d.Client()->GetAbsoluteRect();
    for (int32_t i = 0; i < kTribeDealCount; ++i) {
        SCOPED_TRACE(i);
        const VxRect r = DealRect(d, i);
        EXPECT_EQ(r.x - client.x, 378);
        // A step of 86 with a height of 80 leaves a gap of 6: the tops are 61, 147, 233 and 319,
        // and the fourth button ends at 399.
        EXPECT_EQ(r.y - client.y, 61 + 86 * i);
        EXPECT_EQ(r.w, 268);
        EXPECT_EQ(r.h, 80);
        // Inside the 1024 x 576 display.
        EXPECT_GE(r.y, 0);
        EXPECT_LE(r.y + r.h, 576);
    }
    EXPECT_EQ(d.GoldPanel().ItemText(CParamView2::kValue), "123456");
    ASSERT_NE(d.InfoButton(), nullptr);
    EXPECT_EQ(std::string(d.InfoButton()->Caption()), SJ("情報"));
    EXPECT_NE(d.InfoButton()->BaseSurface(0), nullptr);
    // The disabled state pictures are darker than the normal ones.
    VxRect rect{};
    // State 0 is the normal picture and state 4 the disabled one. The rectangle is only there to
    // be filled in and is not checked.
    CVexorSurface* normal = d.DealButton(0).GetStateSurface(0, &rect);
    CVexorSurface* disabled = d.DealButton(0).GetStateSurface(4, &rect);
    ASSERT_NE(normal, nullptr);
    ASSERT_NE(disabled, nullptr);
    EXPECT_NE(normal, disabled);
    // Samples every fourth pixel in both directions and adds the three low bytes, leaving out the
    // top one: 0xFF102030 counts as 48 + 32 + 16 = 96. These are sums, not averages, so they
    // compare pictures of the same size.
    auto brightness = [](CVexorSurface* s) {
        int64_t sum = 0;
        for (int32_t y = 0; y < s->height; y += 4)
            for (int32_t x = 0; x < s->width; x += 4) {
                const uint32_t p = *s->PixelAt(x, y);
                sum += (p & 0xFF) + (p >> 8 & 0xFF) + (p >> 16 & 0xFF);
            }
        return sum;
    };
    EXPECT_LT(brightness(disabled), brightness(normal));
    d.Destroy();
}

TEST_F(TribeDialog, ADealEndsTheDialogOnceWithItsTerms) {
    EnvoyDistrict().Set(DistrictField::gold, 9999999);
    EnvoyDistrict().Set(DistrictField::food, 0);
    const TribeDealChoices c = ComputeTribeDealChoices(*db, envoy, kTribe);
    struct Case {
        int32_t deal;
        int32_t kind;
        int32_t amount;
    };
    // Only the two purchases are run here; neither names a city, hence the target of -1 below.
    for (const Case k : {Case{2, 10, c.Of(10).amount}, Case{3, 11, c.Of(11).amount}}) {
        SCOPED_TRACE(k.kind);
        CForeignerGaikouKousyouCmdDialog d(*db);
        OpenTribeDialog(d);
        // A double click decides once.
        const VxPoint at = Centre(DealRect(d, k.deal));
        widgets->ClickIn(0, at.x, at.y);
        widgets->ClickIn(40, at.x, at.y);
        widgets->Step(6);
        EXPECT_EQ(d.ChosenKind(), k.kind);
        EXPECT_EQ(d.Result(), 1);
        ForeignTribeDeal deal;
        d.GetChoice(deal);
        EXPECT_EQ(deal.kind, k.kind);
        EXPECT_EQ(deal.targetCity, -1);
        EXPECT_EQ(deal.price, c.Of(k.kind).price);
        EXPECT_EQ(deal.amount, k.amount);
        d.Destroy();
    }
}

TEST_F(TribeDialog, CancelAsksFirst) {
    CForeignerGaikouKousyouCmdDialog d(*db);
    OpenTribeDialog(d);
    // The answers are used in order: the first question gets a no, the second a yes.
    messages.answers = {0, 1};
    widgets->KeyNow(platform::vk::Escape);
    widgets->Step(2);
    EXPECT_EQ(Questions(), std::vector<std::string>{"m11391"});
    EXPECT_EQ(d.Result(), 0);
    EXPECT_TRUE(d.IsCreated());
    // Right click on the dialog cancels alike; yes ends it without a deal.
    const VxPoint c = Centre(d.Client()->GetAbsoluteRect());
    widgets->ClickNow(c.x, c.y, platform::MouseButton::Right);
    widgets->Step(2);
    // The list of questions keeps growing, so the second cancel shows as a second entry.
    EXPECT_EQ(Questions(), (std::vector<std::string>{"m11391", "m11391"}));
    EXPECT_EQ(d.ChosenKind(), -1);
    d.Destroy();
}

TEST_F(TribeDialog, ABoughtDealThroughTheWindowTakesTheDistrictsGold) {
    EnvoyDistrict().Set(DistrictField::gold, 9999999);
    EnvoyDistrict().Set(DistrictField::food, 0);
    const TribeDealChoices c = ComputeTribeDealChoices(*db, envoy, kTribe);
    // Without this check a disabled purchase would ignore the click and the failure would show up
    // only later, in the gold.
    ASSERT_EQ(c.Of(11).disabledMessage, 0);
    // Where the food purchase stands once the dialog runs (same layout as here).
    VxPoint at{};
    {
        // A probe dialog is opened just to read the button's position and is destroyed before the
        // real one runs.
        CForeignerGaikouKousyouCmdDialog probe(*db);
        OpenTribeDialog(probe);
        at = Centre(probe.DealButton(3).GetAbsoluteRect());
        probe.Destroy();
    }
    messages.answers.push_back(1);  // the player pays the price
    messages.defaultAnswer = 1;
    // Queued before the call, since the negotiation opens and runs its dialog itself and returns
    // only when it is over.
    widgets->ClickIn(400, at.x, at.y);
    CActionUnit& unit = Mission(envoy, 0, -1);
    RunForeignTribeNegotiation(*db, 0, unit, kTribe, &map);
    EXPECT_TRUE(Shown("m11416"));
    EXPECT_EQ(EnvoyDistrict().Get(DistrictField::gold), 9999999 - c.Of(11).price);
    // The stores started at 0, so the purchased amount is the whole stock.
    EXPECT_EQ(EnvoyDistrict().Get(DistrictField::food), c.Of(11).amount);
    EXPECT_EQ(unit.GetCommand(), kCommandReturn);
    // The backdrop was shown and is released.
    EXPECT_FALSE(window->Backdrop().IsShown());
}

TEST_F(TribeDialog, ClosingTheProgramCancelsTheDealWithoutAQuestion) {
    // No input is queued, so the dialog can end only when the frame budget runs out and the
    // program quits.
    widgets->SetFrameBudget(30);
    ForeignTribeDeal deal;
    EXPECT_EQ(RunForeignTribeDialog(*db, envoy, kTribe, deal), 0);
    EXPECT_EQ(deal.kind, -1);
    EXPECT_EQ(deal.cancelled, 1);
    EXPECT_TRUE(Questions().empty());
}

}  // namespace

namespace {

TEST_F(TribeDialog, TheInformationWindowOpensOverTheDimmedScreenAndReturns) {
    CForeignerGaikouKousyouCmdDialog d(*db);
    OpenTribeDialog(d);
    ASSERT_NE(d.InfoButton(), nullptr);
    // The window closes with a right click; the dialog is back and the darkening gone.
    const VxPoint at = Centre(d.InfoButton()->GetAbsoluteRect());
    widgets->ClickIn(0, at.x, at.y);
    // Meant for the information window that the first click opens. If it reached the dialog
    // instead, it would count as a cancel and ask the question.
    widgets->ClickIn(300, 512, 300, 0, platform::MouseButton::Right);
    widgets->Step(40);
    EXPECT_FALSE(IsQuitting());  // closed by the click, not by the frame budget
    EXPECT_EQ(d.InfoWindowsShown(), 1);
    // Zero means that each darkening was undone; a leftover level would keep the screen dimmed.
    EXPECT_EQ(NegotiationDimNesting(), 0);
    EXPECT_TRUE(d.IsCreated());
    EXPECT_EQ(d.ChosenKind(), -1);
    EXPECT_TRUE(d.Client()->IsShown());
    d.Destroy();
}

}  // namespace
