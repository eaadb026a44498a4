// The gallery pages of the negotiation dialogs over a small world of two forces and the
// six tribes (force 0 the player's, its envoy at force 1 or at tribe 2), each over its
// backdrop:
//   "negotiation-request"  the request step on its contents page (buttons 0-12);
//   "negotiation-answer"   the answer to a request of gold on its conditions page (13-19);
//   "negotiation-offer"    the offer against a demand of food for gold, on the step itself:
//                          the panels, the two contents views and the command buttons;
//   "negotiation-tribe"    the tribe dialog with the withdrawal (no army in the field) and
//                          the raid (the tribe's calls blocked) disabled.
// The regions named for the check: the portrait plates, each content or deal button, the
// value panel.
#include <array>
#include <memory>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Foreigner.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "graphics/display/DisplayManager.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "strategy/dialogs/negotiation/ForceNegotiationDialog.h"
#include "strategy/dialogs/negotiation/ForeignerNegotiationDialog.h"
#include "strategy/dialogs/negotiation/NegotiationContentsView.h"
#include "strategy/dialogs/negotiation/WindowNegotiationUi.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/PageServices.h"
#include "tools/world/World.h"

namespace {

enum class NegotiationPageKind { Request, Answer, Offer, Tribe };

constexpr int32_t kNegotiationPlayer = 0;
constexpr int32_t kNegotiationTarget = 1;
constexpr int32_t kNegotiationTribe = 2;

class NegotiationPage final : public GalleryDialogPage<CStrategyBaseCmdDialog2> {
public:
    NegotiationPage(zngl::IMemoryAllocator* a, NegotiationPageKind kind) : GalleryDialogPage(a), kind_(kind) {}
    ~NegotiationPage() override {
        CloseDialog();
        backdrop_.Release();
    }

    bool Build(CVexorDisplayManager&, int32_t width, int32_t height) override {
        StartPage(width, height);
        WorldOptions o = SmallWorldOptions(6, 2);
        o.foreignTribes = true;
        BuildSmallPageWorld(world_, o, [](CGameData& w) { w.GetForceElement().GetForce(kNegotiationPlayer)->Set(ForceField::isPlayer, 1); });
        const int32_t envoy = Envoy();
        if (envoy < 0) return false;
        if (kind_ == NegotiationPageKind::Tribe) return BuildTribe(envoy);
        backdrop_.Show(303);
        NegotiationProposal p;
        p.envoy = envoy;
        p.targetForce = kNegotiationTarget;
        p.attempts = 1;
        p.mode = kind_ == NegotiationPageKind::Request ? kStepPropose
                 : kind_ == NegotiationPageKind::Answer ? kStepAnswer
                                                         : kStepOffer;
        p.replyFlag = p.mode == kStepAnswer ? 1 : 0;
        if (p.mode != kStepPropose) {
            p.contentKind = 1;
            p.contentValue = 500;
        }
        if (p.mode == kStepOffer) {
            // The offer starts as the demand, as the negotiation hands it over.
            p.demandKind = p.offerKind = 2;
            p.demandValue = p.offerValue = 300;
        }
        auto d = std::make_unique<CGaikouKousyouCmdDialog>(world_);
        CommandDialogShape shape;
        shape.width = kForceNegotiationDialogSize.x;
        shape.height = kForceNegotiationDialogSize.y;
        shape.screenId = NegotiationStepScreenId(p);
        shape.helpTopic = kNegotiationHelpTopic;
        SetUpCommandDialog(*d, shape, allocator_, allocator_, kForceNegotiationClientId);
        d->SetButtonKindsForMode(p.mode);
        d->SetParties(p);
        d->Open();
        // The page's slide is at its end when the picture is taken.
        for (int i = 0; i < kNegotiationSlideSteps; ++i) d->StepSlide();
        regions_.push_back({"envoy's plate", Clip(d->Plates(0).Rect())});
        regions_.push_back({"target's plate", Clip(d->Plates(1).Rect())});
        for (int32_t b = 0; b < kContentButtonCount; ++b)
            if (d->ContentButtons().Button(b).IsShown())
                regions_.push_back({"content button " + std::to_string(b), Clip(d->ContentButtons().Button(b).GetAbsoluteRect())});
        if (kind_ == NegotiationPageKind::Offer) {
            for (const NegotiationPanelSlot& slot : NegotiationStepPanels(d->SavedMode()))
                regions_.push_back({"panel " + std::to_string(slot.panel), Clip(d->Panel(slot.panel).GetAbsoluteRect())});
            for (int32_t i = 0; i < 2; ++i)
                if (CGaikouKousyouContentsView* v = d->ContentsView(i))
                    regions_.push_back({"contents view " + std::to_string(i), Clip(v->GetAbsoluteRect())});
            for (int32_t i = 0; i < 4; ++i)
                if (CVexorStrNarButton* b = d->CommandButton(i))
                    regions_.push_back({"command button " + std::to_string(i), Clip(b->GetAbsoluteRect())});
        }
        // The offer: both plates, its four panels, both contents views and both command buttons.
        const std::size_t expected = kind_ == NegotiationPageKind::Request ? 15 : kind_ == NegotiationPageKind::Answer ? 9 : 10;
        dialog_ = std::move(d);
        return regions_.size() == expected;
    }

private:
    // The first officer of the player's force who is not its ruler.
    int32_t Envoy() {
        const int32_t ruler = world_.GetForceElement().GetForce(kNegotiationPlayer)->Get(ForceField::ruler);
        for (uint32_t id = 0; id < 1500; ++id) {
            const CPerson* p = world_.GetPersonElement().GetPerson(id);
            if (p && p->IsValid() && p->GetForceId() == kNegotiationPlayer && p->IsInCity() && static_cast<int32_t>(id) != ruler)
                return static_cast<int32_t>(id);
        }
        return -1;
    }
    bool BuildTribe(int32_t envoy) {
        backdrop_.Show(kTribeBackdropPicture);
        // Plain price bands, so that every deal names a price (the gallery runs one page a process).
        for (auto [first, last, value] : {std::array<int32_t, 3>{718, 763, 1000}, {810, 830, 2000}, {1026, 1031, 1000},
                                          {1036, 1101, 5000}, {1102, 1113, 0}})
            for (int32_t i = first; i <= last; ++i) SetAdjustParamValue(i, value);
        SetAdjustParamValue(351, 10);
        SetAdjustParamValue(717, 100);
        CPerson* p = world_.GetPersonElement().GetPerson(static_cast<uint32_t>(envoy));
        if (CDistrict* district = world_.GetDistrictElement().GetDistrict(static_cast<uint32_t>(p->Get(PersonField::district)))) {
            district->Set(DistrictField::gold, 250000);
            district->Set(DistrictField::food, 0);
        }
        // The tribe's calls blocked: no raid; no army in the field: no withdrawal.
        if (CForeigner* tribe = world_.GetForeignerElement().GetForeigner(kNegotiationTribe)) tribe->Set(ForeignerField::callBlocked, 1);
        auto d = std::make_unique<CForeignerGaikouKousyouCmdDialog>(world_);
        CommandDialogShape shape;
        shape.width = kTribeDialogSize.x;
        shape.height = kTribeDialogSize.y;
        shape.screenId = kTribeDialogScreen;
        shape.helpTopic = kTribeDialogHelp;
        SetUpCommandDialog(*d, shape, allocator_, allocator_, kTribeDialogClientId);
        d->SetParties(envoy, kNegotiationTribe);
        d->SetStyle(kDialogCancel);
        d->Open();
        int32_t disabled = 0;
        regions_.push_back({"plates", Clip(d->Plates().Rect())});
        regions_.push_back({"gold panel", Clip(d->GoldPanel().GetAbsoluteRect())});
        for (int32_t i = 0; i < kTribeDealCount; ++i) {
            regions_.push_back({"deal button " + std::to_string(i), Clip(d->DealButton(i).GetAbsoluteRect())});
            if (!d->DealButton(i).IsEnabled()) ++disabled;
        }
        dialog_ = std::move(d);
        return disabled == 2;
    }
    NegotiationPageKind kind_;
    CNegotiationBackdropSprite backdrop_;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeNegotiationRequestPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<NegotiationPage>(allocator, NegotiationPageKind::Request);
}
std::unique_ptr<IGalleryPage> MakeNegotiationAnswerPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<NegotiationPage>(allocator, NegotiationPageKind::Answer);
}
std::unique_ptr<IGalleryPage> MakeNegotiationOfferPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<NegotiationPage>(allocator, NegotiationPageKind::Offer);
}
std::unique_ptr<IGalleryPage> MakeNegotiationTribePage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<NegotiationPage>(allocator, NegotiationPageKind::Tribe);
}
