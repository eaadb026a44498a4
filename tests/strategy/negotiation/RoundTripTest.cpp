// Whole negotiations clicked through the window form of the negotiation interface: a
// player who clicks like a person (a frame hook looks at the dialog on top and clicks
// its next button), and the game data the agreement changed.
#include "tests/strategy/negotiation/NegotiationScreensWorld.h"

#include <algorithm>
#include <functional>
#include <set>

#include "data/records/ActionUnit.h"
#include "frame/FrameStep.h"
#include "strategy/diplomacy/ForceNegotiation.h"
#include "strategy/dialogs/negotiation/GoodsNegotiationDialog.h"
#include "strategy/dialogs/negotiation/NegotiationContentButtons.h"
#include "rules/diplomacy/DiplomacyChecks.h"
#include "rules/diplomacy/GoodsNegotiation.h"
#include "strategy/diplomacy/TribeNegotiation.h"
#include "strategy/dialogs/map/MiddleMapDialog.h"
#include "strategy/screen/MiddleMapLayout.h"

namespace {

class RoundTrip : public NegotiationScreensWorld {
protected:
    void TearDown() override {
        SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr);
        NegotiationScreensWorld::TearDown();
    }
    // Each frame the player looks at the dialog on top and, once the last click has had its
    // frames, clicks what `next` picks (nothing when it returns false).
    using Player = std::function<bool(CView* top, VxPoint& at)>;
    void Play(Player next) {
        player_ = std::move(next);
        SetFrameSlot(FrameSlot::PeerToPeer, &RoundTrip::OnFrame, this);
    }
    static void OnFrame(void* user, uint32_t) {
        auto* self = static_cast<RoundTrip*>(user);
        if (self->wait_ > 0) {
            --self->wait_;
            return;
        }
        VxPoint at{};
        CView* top = self->widgets->Display().ModalView();
        if (!top || !self->player_(top, at)) return;
        self->widgets->ClickIn(0, at.x, at.y);
        self->clicks_.push_back(at);
        self->wait_ = 6;
    }
    // The player's clicks on a force step: the request's page and the goods picker, the
    // demanded condition copied into the offer, decide.
    bool ClickStep(CView* top, VxPoint& at, int32_t wantGold, int32_t pageButton = kButtonRequestGold) {
        if (auto* goods = dynamic_cast<CGaikouBusshiCmdDialog*>(top)) {
            ++goodsFrames;
            // Below zero: one slider step above the amount the picker opened with.
            if (wantGold < 0) {
                if (firstAmount < 0) firstAmount = goods->Amount();
                wantGold = firstAmount + static_cast<int32_t>(goods->Slider().ArrowStep());
                pickedAmount = wantGold;
            }
            if (goods->Amount() > wantGold) {
                at = Centre(goods->Slider().StepDownButton().GetAbsoluteRect());
                return true;
            }
            if (goods->Amount() < wantGold) {
                at = Centre(goods->Slider().StepUpButton().GetAbsoluteRect());
                return true;
            }
            if (!goods->DecideEnabled()) return false;
            at = Centre(goods->ButtonRect(CVexorDialog::kDecide));
            return true;
        }
        auto* d = dynamic_cast<CGaikouKousyouCmdDialog*>(top);
        if (!d || !d->InputReady() || d->SlideStep() != (d->OnPage() ? kNegotiationSlideSteps : 0)) return false;
        steps.insert(d->SavedMode());
        if (d->Mode() == kNegotiationContentsPage || (d->Mode() == kNegotiationConditionsPage && d->Proposal().demandKind == 0)) {
            at = Centre(d->ContentButtons().Button(d->Mode() == kNegotiationContentsPage ? kButtonRequestGold : pageButton)
                            .GetAbsoluteRect());
            return true;
        }
        if (d->OnPage()) return false;
        if (d->Mode() == kStepOffer && d->CommandButton(3) && d->CommandButton(3)->IsEnabled()) {
            at = Centre(d->CommandButton(3)->GetAbsoluteRect());
            return true;
        }
        CVexorNarButton* decide = d->StandardButton(CVexorDialog::kDecide);
        if (!decide || !decide->IsShown() || !decide->IsEnabled()) return false;
        at = Centre(decide->GetAbsoluteRect());
        return true;
    }

    // Force 1, short of food and rich in gold, sends its envoy (the answer) to force 0,
    // rich in food; the computer expects the player to take any fair offer.
    int32_t EnvoyToThePlayer() {
        PlainBalance();
        SetParam(994, 0);
        RulerDistrict(0).Set(DistrictField::gold, 4000);
        RulerDistrict(0).Set(DistrictField::food, 2000000);
        RulerDistrict(1).Set(DistrictField::gold, 3000000);
        RulerDistrict(1).Set(DistrictField::food, 100);
        City(Person(Ruler(1)).GetCityId()).Set(CityField::troops, 5000);
        return OfficerOf(1);
    }

    // Plain balance values, stores large enough for any goods, no envoy mishap, and two
    // forces well disposed towards each other.
    void PlainBalance() {
        PlainNegotiationBalance();
        PlainTribe();
        Force(0).SetRelationValue(90, 1);
        Force(1).SetRelationValue(90, 0);
    }

    Player player_;
    int wait_ = 0;
    std::vector<VxPoint> clicks_;
    std::set<int32_t> steps;
    int goodsFrames = 0;
    int32_t firstAmount = -1, pickedAmount = -1;
};

TEST_F(RoundTrip, ThePlayersEnvoyAsksGoldAndTheAgreedGoldMoves) {
    PlainBalance();
    // Force 1, rich in gold, is well disposed towards force 0, which is rich in food.
    RulerDistrict(0).Set(DistrictField::gold, 4000);
    RulerDistrict(0).Set(DistrictField::food, 2000000);
    RulerDistrict(1).Set(DistrictField::gold, 5000);
    RulerDistrict(1).Set(DistrictField::food, 100);
    messages.defaultAnswer = 1;
    Play([this](CView* top, VxPoint& at) { return ClickStep(top, at, 500); });
    CActionUnit& unit = Mission(envoy, 1, kIntentGoods);
    RunForceNegotiation(*db, 0, unit, 1, &map);
    // The request went through the content button and the goods picker (clicked up to 500),
    // the computer demanded food for it, the player's offer took the demand over and decided.
    EXPECT_GE(goodsFrames, 1);
    EXPECT_EQ(steps, (std::set<int32_t>{kStepPropose, kStepOffer}));
    EXPECT_TRUE(Shown("m10741")) << "the gold request was announced";
    EXPECT_TRUE(Shown("m10762")) << "the computer answered with a demand";
    EXPECT_TRUE(Shown("m10772")) << "the offer met the demand";
    EXPECT_TRUE(Shown("m10866")) << "the agreement was concluded";
    EXPECT_FALSE(Shown("m10831"));
    // The agreed gold moved from force 1 to force 0, the demanded food the other way.
    EXPECT_EQ(RulerDistrict(0).Get(DistrictField::gold), 4500);
    EXPECT_EQ(RulerDistrict(1).Get(DistrictField::gold), 4500);
    EXPECT_EQ(RulerDistrict(0).Get(DistrictField::food), 2000000 - 500);
    EXPECT_EQ(RulerDistrict(1).Get(DistrictField::food), 100 + 500);
    EXPECT_EQ(widgets->Display().ModalView(), nullptr);
    EXPECT_EQ(widgets->Display().ScreenCount(), 1);
    EXPECT_FALSE(window->Backdrop().IsShown());
}

TEST_F(RoundTrip, TheAnswerHoldsTheCounterOffersOfTheEnvoysForce) {
    struct Case {
        const char* name;
        int32_t envoyGold, envoyFood;
        bool offers;  // the envoy's force has goods to offer for the request
    };
    const Case cases[] = {{"rich in gold and food", 3000000, 3000000, true}, {"nothing to give", 0, 0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PlainBalance();
        RulerDistrict(0).Set(DistrictField::gold, c.envoyGold);
        RulerDistrict(0).Set(DistrictField::food, c.envoyFood);
        RulerDistrict(1).Set(DistrictField::gold, 5000);
        RulerDistrict(1).Set(DistrictField::food, 5000);
        CGaikouKousyouCmdDialog d(*db);
        OpenForceDialog(d, Step(kStepAnswer, kTermGold, 1000));
        ASSERT_EQ(d.Mode(), kNegotiationConditionsPage);
        const NegotiationConditionTable t = d.ConditionTable();
        // The table is the one the rules build for the request between the two parties.
        CounterOffers want;
        BuildCounterOffers(*db, want, 1000, nullptr, nullptr, 0, kTermGold, 1000, d.Parties().ownForce,
                           d.Parties().targetForce, Force(d.Parties().targetForce).Get(ForceField::relation, d.Parties().ownForce), 0);
        ASSERT_EQ(t.count, want.Count());
        for (int32_t i = 0; i < t.count; ++i) {
            EXPECT_EQ(t.kinds[i], want.kinds[static_cast<std::size_t>(i)]) << i;
            EXPECT_EQ(t.values[i], want.arguments[static_cast<std::size_t>(i)]) << i;
        }
        // With goods in store it offers gold or food; with nothing, no goods at all.
        int32_t goods = 0;
        for (int32_t i = 0; i < t.count; ++i) goods += t.kinds[i] == kTermGold || t.kinds[i] == kTermFood;
        EXPECT_EQ(goods > 0, c.offers) << t.count;
        d.Destroy();
    }
}

TEST_F(RoundTrip, ARaidPickedOnTheMapHiresTheTribeAgainstThatCity) {
    EnvoyDistrict().Set(DistrictField::gold, 9999999);
    const TribeDealChoices c = ComputeTribeDealChoices(*db, envoy, kTribe);
    ASSERT_EQ(c.Of(8).disabledMessage, 0);
    ASSERT_GT(c.raidCityCount, 0);
    const int32_t city = c.raidCities[static_cast<std::size_t>(c.raidCityCount - 1)];
    CForeignerForce* tribeForce = db->GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(kTribe));
    ASSERT_NE(tribeForce, nullptr);
    ASSERT_NE(tribeForce->GetState(ForceStateField::requestTargetCity), city);
    messages.defaultAnswer = 1;  // the city is confirmed, the price paid
    bool mapSeen = false;
    Play([&](CView* top, VxPoint& at) {
        if (auto* tribe = dynamic_cast<CForeignerGaikouKousyouCmdDialog*>(top)) {
            if (mapSeen) return false;
            at = Centre(tribe->DealButton(0).GetAbsoluteRect());
            return true;
        }
        auto* map = dynamic_cast<CMiddleMapDialog*>(top);
        if (!map || !map->Map().CityButton(city)) return false;
        if (!mapSeen) {
            mapSeen = true;
            const VxRect b = map->Map().CityButton(city)->GetAbsoluteRect();
            const VxRect t = MiddleMapTerritory(city);
            const VxPoint m = MiddleMapCentre(city);
            at = {b.x + m.x - t.x, b.y + m.y - t.y};
            return true;
        }
        CVexorNarButton* decide = map->StandardButton(CVexorDialog::kDecide);
        if (!decide || !decide->IsShown() || !decide->IsEnabled()) return false;
        at = Centre(decide->GetAbsoluteRect());
        return true;
    });
    CActionUnit& unit = Mission(envoy, 0, -1);
    RunForeignTribeNegotiation(*db, 0, unit, kTribe, &map);
    EXPECT_TRUE(mapSeen);
    // The hired raid: the tribe attacks the picked city for force 0 and is no longer free.
    EXPECT_EQ(tribeForce->GetState(ForceStateField::requestTargetCity), city);
    EXPECT_EQ(tribeForce->GetState(ForceStateField::requestForce), 0);
    EXPECT_EQ(Tribe(kTribe).Get(ForeignerField::callBlocked), 1);
    EXPECT_EQ(EnvoyDistrict().Get(DistrictField::gold), 9999999 - c.Of(8).price);
    EXPECT_EQ(unit.GetCommand(), kCommandReturn);
    EXPECT_EQ(widgets->Display().ModalView(), nullptr);
    EXPECT_FALSE(window->Backdrop().IsShown());
}

TEST_F(RoundTrip, AnEnvoyToThePlayerIsAnsweredWithADemandAndTheTermsAreApplied) {
    const int32_t theirs = EnvoyToThePlayer();
    ASSERT_GE(theirs, 0);
    messages.defaultAnswer = 1;
    Play([this](CView* top, VxPoint& at) { return ClickStep(top, at, -1, kButtonOfferGold); });
    CActionUnit& unit = Mission(theirs, 0, kIntentGoods);
    RunForceNegotiation(*db, 1, unit, 0, &map);
    // The player received the envoy, answered the food request on the conditions page with
    // a gold demand through the goods picker, and decided; the envoy's force met the demand.
    EXPECT_TRUE(Shown("m10728")) << "the envoy was announced";
    EXPECT_TRUE(Shown("m10741")) << "the food request was announced";
    EXPECT_TRUE(Shown("m10762")) << "the player's demand was put to the envoy";
    EXPECT_TRUE(Shown("m10772")) << "the envoy's force met the demand";
    EXPECT_EQ(steps, std::set<int32_t>{kStepAnswer});
    EXPECT_GE(goodsFrames, 1);
    // The terms were applied: the asked food went to force 1, the demanded gold (one slider
    // step, clicked) to force 0.
    ASSERT_GT(pickedAmount, 0);
    EXPECT_GT(pickedAmount, firstAmount);
    const int32_t gold = RulerDistrict(0).Get(DistrictField::gold) - 4000;
    EXPECT_EQ(gold, pickedAmount);
    EXPECT_EQ(RulerDistrict(1).Get(DistrictField::gold), 3000000 - gold);
    const int32_t food = RulerDistrict(1).Get(DistrictField::food) - 100;
    EXPECT_GT(food, 0);
    EXPECT_EQ(RulerDistrict(0).Get(DistrictField::food), 2000000 - food);
    EXPECT_EQ(widgets->Display().ModalView(), nullptr);
    EXPECT_EQ(widgets->Display().ScreenCount(), 1);
    EXPECT_FALSE(window->Backdrop().IsShown());
}

TEST_F(RoundTrip, AnOfferOtherThanTheDemandIsAcceptedOnTheFinalAnswerAndItsTermsApplied) {
    const int32_t theirs = EnvoyToThePlayer();
    ASSERT_GE(theirs, 0);
    messages.defaultAnswer = 1;  // the final answer's question is answered yes
    // The player demands all the gold the envoy's force could give: more than any of its
    // counter-offers, so the envoy answers with an offer of its own.
    NegotiationProposal finalStep{};
    NegotiationConditionTable answerTable{};
    std::vector<std::pair<int32_t, int32_t>> tableEntries;
    int32_t demanded = -1, lastAmount = -1;
    Play([&](CView* top, VxPoint& at) {
        if (auto* goods = dynamic_cast<CGaikouBusshiCmdDialog*>(top)) {
            ++goodsFrames;
            const int32_t maximum = goods->GetDecision().maximum;
            // Step up until the maximum, or until a step no longer moves the amount.
            if (goods->Amount() < maximum && goods->Amount() != lastAmount) {
                lastAmount = goods->Amount();
                at = Centre(goods->Slider().StepUpButton().GetAbsoluteRect());
                return true;
            }
            demanded = goods->Amount();
            if (!goods->DecideEnabled()) return false;
            at = Centre(goods->ButtonRect(CVexorDialog::kDecide));
            return true;
        }
        if (auto* d = dynamic_cast<CGaikouKousyouCmdDialog*>(top)) {
            if (d->SavedMode() == kStepAnswer && tableEntries.empty()) {
                answerTable = d->ConditionTable();
                for (int32_t i = 0; i < answerTable.count; ++i) tableEntries.emplace_back(answerTable.kinds[i], answerTable.values[i]);
            }
            if (d->SavedMode() == kStepFinalAnswer) finalStep = d->Proposal();
        }
        return ClickStep(top, at, 0, kButtonOfferGold);
    });
    CActionUnit& unit = Mission(theirs, 0, kIntentGoods);
    RunForceNegotiation(*db, 1, unit, 0, &map);
    // The player answered the request with the clicked gold demand, above every gold
    // counter-offer of the envoy's force...
    ASSERT_GT(demanded, 0);
    ASSERT_FALSE(tableEntries.empty());
    for (const auto& [kind, value] : tableEntries)
        if (kind == kTermGold) { EXPECT_LT(value, demanded); }
    // ...the envoy offered something else, and the player accepted it on the final answer.
    EXPECT_EQ(steps, (std::set<int32_t>{kStepAnswer, kStepFinalAnswer}));
    EXPECT_TRUE(Shown("m10762")) << "the player's demand was put to the envoy";
    EXPECT_FALSE(Shown("m10772")) << "the envoy's force did not meet the demand";
    const std::vector<std::string> asked = Questions();
    EXPECT_EQ(std::count(asked.begin(), asked.end(), "m10966"), 1) << "the final answer asked once";
    ASSERT_NE(finalStep.offerKind, 0);
    EXPECT_FALSE(finalStep.offerKind == kTermGold && finalStep.offerValue == demanded);
    EXPECT_EQ(finalStep.demandKind, kTermGold);
    EXPECT_EQ(finalStep.demandValue, demanded);
    // The terms applied are the request and the envoy's offer, not the demand.
    const int32_t food = RulerDistrict(1).Get(DistrictField::food) - 100;
    EXPECT_EQ(food, finalStep.contentValue);
    EXPECT_EQ(RulerDistrict(0).Get(DistrictField::food), 2000000 - food);
    if (finalStep.offerKind == kTermGold) {
        EXPECT_EQ(RulerDistrict(0).Get(DistrictField::gold), 4000 + finalStep.offerValue);
        EXPECT_EQ(RulerDistrict(1).Get(DistrictField::gold), 3000000 - finalStep.offerValue);
    } else {
        EXPECT_EQ(RulerDistrict(0).Get(DistrictField::gold), 4000) << "the demanded gold did not move";
    }
    EXPECT_EQ(widgets->Display().ModalView(), nullptr);
    EXPECT_EQ(widgets->Display().ScreenCount(), 1);
    EXPECT_FALSE(window->Backdrop().IsShown());
}

}  // namespace
