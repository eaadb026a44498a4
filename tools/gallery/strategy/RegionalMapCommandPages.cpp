// The gallery pages of the commands given on the regional map, over the sample world on
// the force map's geography (force 0 the player's):
//   "map-plans"     the running secret plans (mode 7), the force option with the plan card
//                   of a force that runs one;
//   "map-target"    a plan's target map (mode 9) with the officer panel and the legend;
//   "map-organise"  the organisation dialog (mode 4) of a force with two districts;
//   "map-technology" the city technology map beside its list, the third technology shown;
//   "map-relations" the information window's relation map (mode 2) on the player's force,
//                   allied with one force and at a ceasefire with another.
// The regions named for the check: the map, the information page, and the plan card, the
// officer panel and the legend (which must show its own colours), the group buttons or the
// technology list.
#include <algorithm>
#include <array>
#include <memory>
#include <utility>
#include <vector>

#include "data/GameData.h"
#include "data/RuleTables.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "engine/MemoryAllocator.h"
#include "frame/Game.h"
#include "graphics/display/DisplayManager.h"
#include "rules/core/GameRules.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/forces/DistrictLife.h"
#include "rules/forces/ForceQueries.h"
#include "rules/officers/OfficerLists.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "strategy/StrategyRules.h"
#include "strategy/dialogs/map/MiddleMapDialog.h"
#include "strategy/dialogs/mapcommands/CityTechMapDialog.h"
#include "strategy/dialogs/mapcommands/HenseiCmdDialog.h"
#include "strategy/dialogs/mapcommands/HisakuActivation.h"
#include "strategy/dialogs/mappages/HisakuAdvisor.h"
#include "strategy/dialogs/mappages/MapPageTexts.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/PageServices.h"
#include "tools/world/World.h"
#include "ui/ListContextHolder.h"
#include "ui/info/InfoCategories.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

enum class MapPageKind { Plans, Target, Organise, Technology, Relations };
constexpr int32_t kShownPlan = 5;
constexpr int32_t kCityTechListCode = 120;

// The screen code the information window opens the city technology list under: the map
// view of that list takes its title banner from it (the list code is no screen code).
int32_t CityTechListScreenCode() {
    for (const InfoCategoryRow& row : kInfoCategories)
        if (row.kind == InfoCategoryKind::List && row.listCode == kCityTechListCode) return row.screenCode;
    return -1;
}
// The running-plans map as the main screen asks for it: the cancel button only.
constexpr int32_t kRunningPlansAutoDecide = 5;

// The running-plans dialog with the force option on one force's plan.
class CPlansGalleryDialog final : public CMiddleMapDialog {
public:
    using CMiddleMapDialog::CMiddleMapDialog;
    void ShowPlanOf(int32_t city) {
        ShowForcePlan(city);
        RefreshPage(city);
    }
};

// The relation map with its page filled for one city, as the cursor over it fills it.
class CRelationsGalleryDialog final : public CMiddleMapDialog {
public:
    using CMiddleMapDialog::CMiddleMapDialog;
    void FocusOn(int32_t city) { RefreshPage(city); }
};

class RegionalMapCommandPage final : public IGalleryPage {
public:
    RegionalMapCommandPage(zngl::IMemoryAllocator* a, MapPageKind kind) : allocator_(a), kind_(kind) {}
    ~RegionalMapCommandPage() override {
        if (dialog_) dialog_->Destroy();
        dialog_.reset();
        PublishHisakuMapInfo(nullptr);
        GetListContextHolder().Reset();
        services_.Stop();
    }

    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        (void)display;
        width_ = width;
        height_ = height;
        // The work surfaces and the sample texts (the title banners among them).
        services_.Start(allocator_);
        BuildMainScreenWorld(world_, 0);
        for (ListItem& item : items_) item = ListItem{};
        switch (kind_) {
            case MapPageKind::Plans: return BuildPlans();
            case MapPageKind::Target: return BuildTarget();
            case MapPageKind::Organise: return BuildOrganise();
            case MapPageKind::Technology: return BuildTechnology();
            case MapPageKind::Relations: return BuildRelations();
        }
        return false;
    }

    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        if (!dialog_ || !dialog_->Client()) return out;
        const VxPoint c = dialog_->Client()->GetAbsolutePosition();
        const VxRect map{c.x + kMapDialogMapRect.x - kMapDialogRect.x, c.y + kMapDialogMapRect.y - kMapDialogRect.y,
                         kMapDialogMapRect.w, kMapDialogMapRect.h};
        if (kind_ == MapPageKind::Technology) {
            // The technology map has its own layout: the list on the left, the map beside it.
            out.push_back({"map", Clip({c.x + 217, c.y + 6, 656, 410})});
            out.push_back({"technology list", Clip({c.x + 69, c.y + 64, 136, 320})});
            return out;
        }
        out.push_back({"map", Clip(map)});
        out.push_back({"page", Clip({c.x + 6, c.y + 44, 220, 210})});
        const auto screen = [&](int32_t x, int32_t y, int32_t w, int32_t h) {
            return Clip({c.x + x - kMapDialogRect.x, c.y + y - kMapDialogRect.y, w, h});
        };
        switch (kind_) {
            case MapPageKind::Plans: out.push_back({"plan card", screen(845, 105, 172, 231)}); break;
            case MapPageKind::Target:
                out.push_back({"plan card", screen(845, 83, 172, 231)});
                out.push_back({"officer panel", screen(854, 317, 152, 80)});
                out.push_back({"legend", screen(854, 401, 152, 92)});
                out.back().colours = LegendColours(out.back().rect);
                break;
            case MapPageKind::Organise: out.push_back({"group buttons", Clip({c.x + 106, c.y + 10, 240, 36})}); break;
            case MapPageKind::Relations: {
                // The legend (152 x 152 at x 848 on the screen, 40 % of the content's height less
                // 76 down), where it stands beside the map rather than over it.
                const int32_t legendY = dialog_->Client()->GetAbsoluteRect().h * 40 / 100 - 76;
                const int32_t mapRight = kMapDialogMapRect.x + kMapDialogMapRect.w;
                out.push_back({"legend", screen(mapRight, kMapDialogRect.y + legendY, 848 + 152 - mapRight, 152)});
                out.back().colours = LegendColours(out.back().rect);
                break;
            }
            case MapPageKind::Technology: break;
        }
        return out;
    }

private:
    VxRect Clip(const VxRect& r) const { return ClipToDisplay(r, width_, height_); }
    // The legend's own colours where it stands inside `region`: the three commonest opaque
    // colours of its picture there (below its title panel). Over the backdrop without the
    // legend they do not show.
    std::vector<uint32_t> LegendColours(const VxRect& region) const {
        std::vector<uint32_t> out;
        const CImageSprite* legend = dialog_ ? &dialog_->LegendImage() : nullptr;
        const CVexorSurface* s = legend ? legend->OwnSurface() : nullptr;
        if (!s) return out;
        const VxRect at = legend->CoveredRect();
        constexpr int32_t kTitleHeight = 30;
        std::vector<std::pair<uint32_t, int32_t>> counts;  // colour, pixels
        for (int32_t y = kTitleHeight; y < s->height; ++y)
            for (int32_t x = 0; x < s->width; ++x) {
                const int32_t sx = at.x + x, sy = at.y + y;
                if (sx < region.x || sy < region.y || sx >= region.x + region.w || sy >= region.y + region.h) continue;
                const uint32_t px = *s->PixelAt(x, y);
                if ((px >> 24) != 0xFFu) continue;
                const uint32_t rgb = px & 0xFFFFFFu;
                auto it = std::find_if(counts.begin(), counts.end(), [rgb](const auto& c) { return c.first == rgb; });
                if (it == counts.end()) counts.push_back({rgb, 1});
                else ++it->second;
            }
        std::stable_sort(counts.begin(), counts.end(), [](const auto& l, const auto& r) { return l.second > r.second; });
        for (size_t i = 0; i < counts.size() && i < 3; ++i) out.push_back(counts[i].first);
        return out;
    }
    DialogCreateRecord Record(int32_t priority) const {
        DialogCreateRecord record;
        record.allocator = allocator_;
        record.reserved1 = allocator_;
        record.priority = priority;
        record.width = kMapDialogRect.w;
        record.height = kMapDialogRect.h;
        record.clientId = kCommandDialogControlBase;
        record.framePreference = 1;
        return record;
    }
    MiddleMapRequest Request(int32_t mode, int32_t priority, int32_t minimum, int32_t maximum) {
        MiddleMapRequest r = DefaultMiddleMapRequest();
        r.setup.priority = priority;
        r.setup.mode = mode;
        r.setup.items = items_;
        r.setup.itemCount = 40;
        r.setup.minimum = minimum;
        r.setup.maximum = maximum;
        r.setup.autoDecide = 1;
        r.db = &world_;
        return r;
    }
    int32_t Holder(int32_t city) { return NegotiationQuery::CityForce(world_, city); }
    CPerson* Ruler(int32_t force) {
        const CForce* f = world_.GetForceElement().GetForce(static_cast<uint32_t>(force));
        return f ? world_.GetPersonElement().GetPerson(static_cast<uint32_t>(f->Get(ForceField::ruler))) : nullptr;
    }

    bool BuildPlans() {
        // Three forces run plans; the card shows the first one's.
        int32_t shownCity = -1, running = 0;
        for (int32_t c = 0; c < 40 && running < 3; ++c) {
            const int32_t f = Holder(c);
            CForce* force = f >= 0 ? world_.GetForceElement().GetForce(static_cast<uint32_t>(f)) : nullptr;
            if (!force || f == 0 || force->Get(ForceField::hisakuTurns) > 0) continue;
            force->Set(ForceField::activeHisaku, kShownPlan + running);
            force->Set(ForceField::hisakuTurns, 3 + running);
            force->SetState(ForceStateField::hisakuTargetForce, 0);
            if (shownCity < 0) shownCity = c;
            ++running;
        }
        world_.GetForceElement().RebuildHisakuEffects();
        // As the main screen's secret-plan button opens it: under its list code, which names
        // the dialog's banner.
        auto dialog = std::make_unique<CPlansGalleryDialog>(world_);
        GetListContextHolder().PushCode(kMapRunningPlansCode);
        MiddleMapRequest r = Request(kMapRunningPlans, kMapDialogInfoPriority, 0, 0);
        r.setup.autoDecide = kRunningPlansAutoDecide;
        SetUpMiddleMapDialog(*dialog, r, allocator_);
        dialog->Open();
        if (shownCity >= 0) dialog->ShowPlanOf(shownCity);
        dialog_ = std::move(dialog);
        return true;
    }

    bool BuildTarget() {
        CPerson* ruler = Ruler(0);
        if (!ruler) return false;
        world_.GetHisakuElement().GetHisaku(kShownPlan)->Set(HisakuField::hisakuCategory, 1);
        ruler->Set(PersonField::hisaku, kShownPlan, 0);
        world_.GetForceElement().GetForce(0)->SetState(ForceStateField::hisakuPoints, 900);
        HisakuOrder order;
        order.plan = kShownPlan;
        order.acting = 0;
        order.user = ruler->GetId();
        std::array<uint8_t, 40> pickable{};
        if (!BuildHisakuTargetMap(world_, order, info_, pickable)) return false;
        for (int32_t f = 0; f < 40; ++f) {
            items_[static_cast<size_t>(f)].record = world_.GetForceElement().GetForce(static_cast<uint32_t>(f));
            items_[static_cast<size_t>(f)].enabled = pickable[static_cast<size_t>(f)];
        }
        // Shown once already: the page opens without the advisor's word.
        SetHisakuShownFlag(kShownPlan);
        PublishHisakuMapInfo(&info_);
        // As the activation's target step opens it: under the target map's list code.
        auto dialog = std::make_unique<CMiddleMapDialog>(world_);
        GetListContextHolder().PushCode(kMapPlanTargetCode);
        MiddleMapRequest r = Request(kMapPlanTarget, kMapDialogPlanPriority, 1, 1);
        r.setup.originCity = -1;
        r.setup.cityTints = &info_.colour;
        r.plan = kShownPlan;
        SetUpMiddleMapDialog(*dialog, r, allocator_);
        dialog->Open();
        dialog_ = std::move(dialog);
        return true;
    }

    bool BuildOrganise() {
        // A second district of force 0 in its last city, led by an officer moved there.
        std::array<int32_t, 40> cities{};
        const int32_t n = NegotiationQuery::ForceCities(world_, 0, cities);
        if (n < 2) return false;
        const int32_t seat = cities[static_cast<size_t>(n - 1)];
        std::vector<int32_t> officers(1500);
        officers.resize(static_cast<size_t>(ListCityOfficers(world_, cities[0], officers, 0, 0, 0)));
        if (officers.size() < 2) return false;
        world_.GetPersonElement().GetPerson(static_cast<uint32_t>(officers.back()))->SetLocation(seat);
        const std::array<int32_t, 1> seatCities{seat};
        if (CreateDistrict(world_, officers.back(), 0, seatCities) < 0) return false;
        world_.GetForceElement().GetForce(0)->RebuildDistricts();
        const int32_t city = GetPlayerCityId(world_);
        for (int32_t c = 0; c < 40; ++c) {
            items_[static_cast<size_t>(c)].record = world_.GetCityElement().GetCity(static_cast<uint32_t>(c));
            items_[static_cast<size_t>(c)].enabled = Holder(c) == 0 ? 1 : 0;
        }
        auto dialog = std::make_unique<CHenseiCmdDialog>(world_);
        DialogCreateRecord record = Record(kCommandDialogPriority);
        record.id = 0x20000;
        record.screenId = 48;
        dialog->Setup(record, city);
        MiddleMapRequest r = Request(kMapCities, kMapDialogOrganisePriority, 0, 0);
        r.setup.originCity = 0;
        dialog->SetRequest(r);
        dialog->SetStyle(kDialogDecide | kDialogCancel);
        dialog->Open();
        dialog_ = std::move(dialog);
        return true;
    }

    bool BuildTechnology() {
        for (int32_t c = 0; c < 40; ++c) {
            const CCity* city = world_.GetCityElement().GetCity(static_cast<uint32_t>(c));
            items_[static_cast<size_t>(c)].record = city && city->IsValid() ? city : nullptr;
            items_[static_cast<size_t>(c)].enabled = 1;
        }
        auto dialog = std::make_unique<CCityTechMapDialog>(world_);
        DialogCreateRecord record = Record(kMapDialogInfoPriority);
        record.id = 0;
        record.screenId = CityTechListScreenCode();  // opened from the city technology list
        dialog->Setup(record);
        MiddleMapRequest r = Request(kMapCityTechs, kMapDialogInfoPriority, 0, 0);
        r.setup.originCity = 0;
        dialog->SetRequest(r);
        dialog->SetStyle(kDialogCancel);
        dialog->SetKinds(0, 1, 0);
        dialog->Open();
        CCityTechMapDialog* tech = dialog.get();
        dialog_ = std::move(dialog);
        if (tech->TechCount() < 3) return false;
        tech->ChooseLine(2);
        return true;
    }

    bool BuildRelations() {
        // Force 0 allied with the first other force on the map and at a ceasefire with the
        // second, both sides counting the months.
        std::array<int32_t, 2> others{-1, -1};
        int32_t allyCity = -1;
        for (int32_t c = 0; c < 40 && others[1] < 0; ++c) {
            const int32_t f = Holder(c);
            if (f <= 0 || f == others[0]) continue;
            if (others[0] < 0) allyCity = c;
            (others[0] < 0 ? others[0] : others[1]) = f;
        }
        CForceElement& forces = world_.GetForceElement();
        CForce* own = forces.GetForce(0);
        if (!own || others[1] < 0) return false;
        CForce* ally = forces.GetForce(static_cast<uint32_t>(others[0]));
        CForce* truce = forces.GetForce(static_cast<uint32_t>(others[1]));
        own->SetAllianceMonths(12, others[0]);
        ally->SetAllianceMonths(12, 0);
        own->SetCeasefireMonths(6, others[1]);
        truce->SetCeasefireMonths(6, 0);
        // As the information window builds them: one item per force, the player's selected.
        const CForce* player = GetPlayerForce(world_);
        for (uint32_t f = 0; f < 40; ++f) {
            ListItem& item = items_[f];
            InitListItem(item);
            item.record = forces.GetForce(f);
            item.selected = item.record && item.record == player ? 1 : 0;
        }
        auto dialog = std::make_unique<CRelationsGalleryDialog>(world_);
        GetListContextHolder().PushCode(kMapRelationsCode);
        MiddleMapRequest r = Request(kMapRelations, kMapDialogInfoPriority, 1, 1);
        r.setup.autoDecide = 3;
        SetUpMiddleMapDialog(*dialog, r, allocator_);
        dialog->Open();
        // The page on the ally's first city.
        dialog->FocusOn(allyCity);
        dialog_ = std::move(dialog);
        // Unopened, it would name no region to check.
        return dialog_->Client() != nullptr;
    }

    zngl::IMemoryAllocator* allocator_;
    MapPageKind kind_;
    CGameData world_;
    std::array<ListItem, 40> items_{};
    HisakuMapInfo info_;
    std::unique_ptr<CMiddleMapDialog> dialog_;
    GalleryPageServices services_;
    int32_t width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeMapPlansPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<RegionalMapCommandPage>(allocator, MapPageKind::Plans);
}
std::unique_ptr<IGalleryPage> MakeMapTargetPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<RegionalMapCommandPage>(allocator, MapPageKind::Target);
}
std::unique_ptr<IGalleryPage> MakeMapOrganisePage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<RegionalMapCommandPage>(allocator, MapPageKind::Organise);
}
std::unique_ptr<IGalleryPage> MakeMapTechnologyPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<RegionalMapCommandPage>(allocator, MapPageKind::Technology);
}
std::unique_ptr<IGalleryPage> MakeMapRelationsPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<RegionalMapCommandPage>(allocator, MapPageKind::Relations);
}
