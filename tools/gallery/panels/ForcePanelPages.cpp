// The gallery pages of the force panels over the standard world, force 0 the player's:
//   "force-panel"    the force panel of the player's ally, frozen halfway through the slide
//                    from the basic page to the technique page, so both pages show;
//   "foreign-panel"  the foreign force panel of a tribe whose army is in the field with six
//                    led units.
// The regions named for the check: the list, the title banner's middle, the command row, the page area's
// halves (force) or the value panels, the minimap and the unit cards (foreign).
#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "data/GameData.h"
#include "data/records/Army.h"
#include "data/records/Force.h"
#include "data/records/Foreigner.h"
#include "data/records/Item.h"
#include "frame/Game.h"
#include "graphics/display/DisplayManager.h"
#include "lists/ListReferences.h"
#include "rules/core/GameRules.h"
#include "rules/core/SharedQueries.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/PageServices.h"
#include "tools/world/World.h"
#include "ui/details/forces/DetailsInfoForce.h"
#include "ui/details/forces/DetailsInfoForeignerForce.h"
#include "ui/widgets/controls/GroupButton.h"

namespace {

enum class ForcePageKind { Force, Foreigner };

// The force panel held halfway through its slide: its ticks stop once it got there.
class CFrozenForcePanel final : public CDetailsInfoForce {
public:
    void Update(float seconds) override {
        if (!frozen_) CDetailsInfoForce::Update(seconds);
    }
    void Freeze() { frozen_ = true; }

private:
    bool frozen_ = false;
};

constexpr int32_t kAllyForce = 1;
// The dialog draws its title banner at half of (display width - this) (see CVexorDialog).
constexpr int32_t kTitleBannerOffset = 232;
constexpr int32_t kShownTribe = 1;

class ForcePanelPage final : public IGalleryPage {
public:
    ForcePanelPage(zngl::IMemoryAllocator* a, ForcePageKind kind) : allocator_(a), kind_(kind) {}
    ~ForcePanelPage() override {
        if (force_) force_->DestroyPanel();
        if (foreigner_) foreigner_->DestroyPanel();
        force_.reset();
        foreigner_.reset();
        services_.Stop();
    }

    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        (void)display;
        width_ = width;
        height_ = height;
        // The program's texts: the panels' title banners are their screens' titles.
        services_.Start(allocator_, {false, true});
        InstallGameRules();
        const CWorldBuilder builder(StandardWorldOptions());
        builder.Build(world_);
        builder.ApplyBalance();
        for (uint32_t f = 0; f < 40; ++f)
            if (CForce* force = world_.GetForceElement().GetForce(f)) force->Set(ForceField::isPlayer, f == 0);
        world_.ResetGameData();
        GetGame().SetGameState(0);
        words_ = std::make_unique<ListReferenceScope>(ListReferenceScope::WithDatabase(&world_));
        return kind_ == ForcePageKind::Force ? BuildForce() : BuildForeigner();
    }

    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        const CDetailsInfoBase* panel = force_ ? static_cast<const CDetailsInfoBase*>(force_.get()) : foreigner_.get();
        if (!panel) return out;
        const auto rect = [&](const CView* v) { return v ? Clip(v->GetAbsoluteRect()) : VxRect{}; };
        out.push_back({"list", rect(panel->ListView())});
        // The middle of the title banner, where the screen's title stands.
        const VxRect area = panel->AreaRect(), plate = panel->TopPlateRect();
        out.push_back({"title", Clip({area.x + (width_ - kTitleBannerOffset) / 2 + 64, area.y + plate.y + 17 + 4, 112, 24})});
        if (force_) {
            out.push_back({"command row", Clip(Span(force_->CommandButton(0), force_->CommandButton(4)))});
            const VxRect page = force_->PageSprite().CoveredRect();
            out.push_back({"basic half", Clip({page.x, page.y, page.w / 2, page.h})});
            out.push_back({"technique half", Clip({page.x + page.w / 2, page.y, page.w / 2, page.h})});
            out.push_back({"tabs", rect(force_->TabGroup())});
        } else {
            out.push_back({"command row", Clip(Span(foreigner_->CommandButton(2), foreigner_->CommandButton(4)))});
            out.push_back({"name line", rect(foreigner_->Panel(0))});
            out.push_back({"army", Clip(Span(foreigner_->Panel(6), foreigner_->Panel(8)))});
            out.push_back({"minimap", rect(foreigner_->Minimap())});
            for (int k = 0; k < kUnitCards; ++k) out.push_back({"unit card " + std::to_string(k), rect(foreigner_->Card(k))});
        }
        return out;
    }

private:
    bool BuildForce() {
        CForce* ally = world_.GetForceElement().GetForce(kAllyForce);
        if (!ally) return false;
        ally->Set(ForceField::allianceMonths, 8, 0);
        for (int f = 0; f < 40; ++f)
            if (const CForce* force = FindForce(world_, f)) items_.push_back({force, 1, 0});
        force_ = std::make_unique<CFrozenForcePanel>();
        force_->Setup(DetailsCreateRecord(allocator_, kForceScreenId));
        force_->SetItemList(items_.data());
        force_->SetItemCount(static_cast<int32_t>(items_.size()));
        force_->SetDatabase(&world_);
        force_->SetCurrentForce(kAllyForce);
        force_->Open();
        // Halfway through the slide to the technique page.
        force_->SelectPage(1);
        force_->Update(0.0f);
        force_->Update(kDetailsSlideSeconds / 2);
        force_->Freeze();
        return force_->Force() != nullptr;
    }

    bool BuildForeigner() {
        // The tribe's army takes the field with six led units of several troop types.
        int32_t district = -1;
        for (uint32_t d = 0; d < 6 && district < 0; ++d)
            if (world_.GetForeignerDistrictElement().GetForeignerDistrict(d)->Get(ForeignerDistrictField::force) == kShownTribe)
                district = static_cast<int32_t>(d);
        if (district < 0) return false;
        CForeignerGunzei& army = *world_.GetForeignerGunzeiElement().GetForeignerGunzei(0);
        army.SetLeader(300);
        army.SetForeignDistrict(district);
        for (int k = 0; k < 10; ++k) {
            const int32_t id = 300 + 7 * k;
            army.Set(ForeignerGunzeiField::unitIds, k < 6 ? id : -1, k);
            CButai* unit = world_.GetButaiElement().GetButai(static_cast<uint32_t>(id));
            unit->Set(ButaiField::leaderId, id);
            unit->Set(ButaiField::heikaId, 1 + 3 * k);
            unit->Set(ButaiField::troops, 1500 + 250 * k);
        }
        // The first leader owns a treasure.
        for (uint32_t i = 0; i < 300; ++i)
            if (CItem* item = world_.GetItemElement().GetItem(i); item && item->IsValid()) {
                item->Set(ItemField::ownerPersonId, 300);
                break;
            }
        for (uint32_t f = 0; f < 6; ++f) items_.push_back({world_.GetForeignerForceElement().GetForeignerForce(f), 1, 0});
        foreigner_ = std::make_unique<CDetailsInfoForeignerForce>();
        foreigner_->Setup(DetailsCreateRecord(allocator_, kForeignerScreenId));
        foreigner_->SetItemList(items_.data());
        foreigner_->SetItemCount(static_cast<int32_t>(items_.size()));
        foreigner_->SetDatabase(&world_);
        foreigner_->SetCurrentForeignerForce(kShownTribe);
        foreigner_->Open();
        return foreigner_->ForeignerForce() != nullptr;
    }

    static VxRect Span(const CView* a, const CView* b) {
        if (!a || !b) return {};
        const VxRect ra = a->GetAbsoluteRect(), rb = b->GetAbsoluteRect();
        const int32_t x0 = std::min(ra.x, rb.x), y0 = std::min(ra.y, rb.y);
        const int32_t x1 = std::max(ra.x + ra.w, rb.x + rb.w), y1 = std::max(ra.y + ra.h, rb.y + rb.h);
        return {x0, y0, x1 - x0, y1 - y0};
    }
    VxRect Clip(const VxRect& r) const { return ClipToDisplay(r, width_, height_); }

    GalleryPageServices services_;
    zngl::IMemoryAllocator* allocator_;
    ForcePageKind kind_;
    CGameData world_;
    std::unique_ptr<ListReferenceScope> words_;
    std::vector<ListItem> items_;
    std::unique_ptr<CFrozenForcePanel> force_;
    std::unique_ptr<CDetailsInfoForeignerForce> foreigner_;
    int32_t width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeForcePanelPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<ForcePanelPage>(allocator, ForcePageKind::Force);
}
std::unique_ptr<IGalleryPage> MakeForeignPanelPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<ForcePanelPage>(allocator, ForcePageKind::Foreigner);
}
