// The gallery pages of the secret plan on the main screen, over the sample world on the
// force map's geography:
//   "plan-panel"         the player force's turn with a running plan: the secret-plan
//                        button shows the plan's panel (name, gauge, turns left);
//   "plan-presentation"  the presentation of a plan the player has carried out: the
//                        screen's parts hidden, the plan's picture beside its card.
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
#include "tools/gallery/GalleryPages.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

// The plan the player's force runs: plan 7 with 8 turns, 3 of them left.
constexpr int32_t kPanelPlan = 7;
constexpr int32_t kPanelPlanDuration = 8;
constexpr int32_t kPanelPlanTurnsLeft = 3;

class SecretPlanPage final : public IGalleryPage {
public:
    SecretPlanPage(zngl::IMemoryAllocator* a, bool presentation) : allocator_(a), presentation_(presentation) {}
    ~SecretPlanPage() override {
        pictures_.reset();
        map_.reset();
        SetMainScreenHooks({});
        DestroyWorkSurfaces();
    }

    bool Build(CVexorDisplayManager&, int32_t width, int32_t height) override {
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
        map_->SetInputEnabled(1);
        map_->RefreshButtons();
        if (presentation_) {
            // What the presentation shows while its notices run.
            map_->ShowParts(0, 0, 0, 0, 0);
            pictures_ = std::make_unique<CSecretPlanPictures>(world_, kPanelPlan);
        }
        return true;
    }

    std::vector<GalleryRegion> Regions() const override {
        if (presentation_) {
            const SecretPlanPresentationView& v = CurrentSecretPlanPresentation();
            return {{"plan picture", Clip(v.picture)}, {"plan card", Clip(v.card)}};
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
    CGameData world_;
    std::unique_ptr<CForceMap> map_;
    std::unique_ptr<CSecretPlanPictures> pictures_;
    int32_t width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeSecretPlanPanelPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<SecretPlanPage>(allocator, false);
}
std::unique_ptr<IGalleryPage> MakeSecretPlanPresentationPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<SecretPlanPage>(allocator, true);
}
