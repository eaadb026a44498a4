// The gallery pages of the secret plan on the main screen, over the sample world on the
// force map's geography:
//   "plan-panel"         the player force's turn with a running plan: the secret-plan
//                        button shows the plan's panel (name, gauge, turns left);
//   "plan-presentation"  the presentation of a plan the player has carried out: the
//                        screen's parts hidden, the plan's picture beside its card;
//   "plan-petitions"     the presentation with the petition screen's first list of the
//                        same month open under its pictures, the map dimmed behind it.
#include <memory>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/Force.h"
#include "engine/MemoryAllocator.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/screen/ForceMap.h"
#include "strategy/screen/MainScreenBase.h"
#include "strategy/screen/MainScreenLayout.h"
#include "strategy/screen/SecretPlanPanel.h"
#include "frame/Callback.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/ScreenEffect.h"
#include "graphics/sprite/SpriteScreen.h"
#include "lists/ListReferences.h"
#include "lists/windows/ListLaunchers.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/PetitionList.h"
#include "ui/ListContextHolder.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

// The plan the player's force runs: plan 7 with 8 turns, 3 of them left.
constexpr int32_t kPanelPlan = 7;
constexpr int32_t kPanelPlanDuration = 8;
constexpr int32_t kPanelPlanTurnsLeft = 3;

enum class PlanShown { Panel, Presentation, PresentationAndPetitions };

class SecretPlanPage final : public IGalleryPage {
public:
    SecretPlanPage(zngl::IMemoryAllocator* a, PlanShown shown)
        : allocator_(a), presentation_(shown != PlanShown::Panel), petitions_(shown == PlanShown::PresentationAndPetitions) {}
    ~SecretPlanPage() override {
        if (petitionList_) {
            petitionList_->Close();
            petitionList_.reset();
            if (CVexorDisplayManager* d = GetDisplayManager()) d->CurrentScreen()->Effect(0).Stop(true, 0);
            words_.reset();
            GetListContextHolder().SetCurrentContext(nullptr);
            CreateCallbackList(false);
        }
        pictures_.reset();
        map_.reset();
        SetMainScreenHooks({});
        DestroyWorkSurfaces();
    }

    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        width_ = width;
        height_ = height;
        CreateWorkSurfaces(allocator_);
        BuildMainScreenWorld(world_, 0);
        // The button answers in the program; here it only needs to be there.
        MainScreenHooks hooks;
        hooks.secretPlanButton = [](CTacMainBase&) {};
        SetMainScreenHooks(hooks);
        if (CHisaku* plan = world_.GetHisakuElement().GetHisaku(kPanelPlan)) plan->Set(HisakuField::duration, kPanelPlanDuration);
        CForce* player = world_.GetForceElement().GetForce(0);
        if (!player) return false;
        player->Set(ForceField::activeHisaku, kPanelPlan);
        player->Set(ForceField::hisakuTurns, kPanelPlanTurnsLeft);
        const int32_t city = std::max(0, GetPlayerCityId(world_));
        map_ = std::make_unique<CForceMap>(world_);
        if (!map_->Setup(city, 1, allocator_)) return false;
        map_->ReloadOwners(-1);
        map_->Open();
        map_->ShowPartsOf(1, 1, 1, 0, 1);
        map_->SetInputWord(1);
        map_->RefreshButtons();
        if (presentation_) {
            // What the presentation shows while its notices run.
            map_->ShowParts(0, 0, 0, 0, 0);
            pictures_ = std::make_unique<CSecretPlanPictures>(world_, kPanelPlan);
        }
        if (petitions_) {
            // The petition list opens as the list selection opens it, the screen dimmed below
            // it; the presentation's pictures stand above every window, as in the program.
            CreateCallbackList(true);
            words_ = std::make_unique<ListReferenceScope>(ListReferenceScope::WithDatabase(&world_));
            display.CurrentScreen()->Effect(0).Start(0, kListWindowPriority - 1, kListDimLevel, 0);
            petitionList_ = std::make_unique<SamplePetitionList>(allocator_);
            if (!petitionList_->Open(world_)) return false;
        }
        return true;
    }

    std::vector<GalleryRegion> Regions() const override {
        if (presentation_) {
            const SecretPlanPresentationView& v = CurrentSecretPlanPresentation();
            std::vector<GalleryRegion> out{{"plan picture", Clip(v.picture)}, {"plan card", Clip(v.card)}};
            if (petitionList_)
                for (GalleryRegion r : petitionList_->Regions()) out.push_back({r.name, Clip(r.rect)});
            return out;
        }
        const VxRect a0 = GetMainScreenAnchor(0);
        const VxRect button = MainScreenButtons()[14].rect;
        const VxRect at{a0.x + button.x, a0.y + button.y, button.w, button.h};
        const VxRect gauge{at.x + kPlanGaugeRect.x, at.y + kPlanGaugeRect.y, kPlanGaugeRect.w, kPlanGaugeRect.h};
        return {{"plan panel", Clip(at)}, {"plan gauge", Clip(gauge)}};
    }

private:
    VxRect Clip(const VxRect& r) const { return ClipToDisplay(r, width_, height_); }

    zngl::IMemoryAllocator* allocator_;
    bool presentation_;
    bool petitions_;
    CGameData world_;
    std::unique_ptr<ListReferenceScope> words_;
    std::unique_ptr<SamplePetitionList> petitionList_;
    std::unique_ptr<CForceMap> map_;
    std::unique_ptr<CSecretPlanPictures> pictures_;
    int32_t width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeSecretPlanPanelPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<SecretPlanPage>(allocator, PlanShown::Panel);
}
std::unique_ptr<IGalleryPage> MakeSecretPlanPresentationPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<SecretPlanPage>(allocator, PlanShown::Presentation);
}
std::unique_ptr<IGalleryPage> MakePlanPetitionsPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<SecretPlanPage>(allocator, PlanShown::PresentationAndPetitions);
}
