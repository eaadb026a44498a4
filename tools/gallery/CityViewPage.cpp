// The gallery page of the city view, "city-view": the player ruler's city of the sample
// world on the force map's geography, its twelve sites holding every facility kind, one
// site under construction, one upgrade running, one officer away at work, and a city
// technology whose notice is due. The regions named for the check: three buildings
// (a finished one, the construction and the upgrade) and three plates.
#include <array>
#include <memory>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "data/records/House.h"
#include "engine/MemoryAllocator.h"
#include "frame/Game.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/EffectAnimeResources.h"
#include "graphics/sprite/EffectAnime.h"
#include "rules/core/GameRules.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/CityView.h"
#include "strategy/StrategyRules.h"
#include "strategy/commands/facilities/FacilityPosting.h"
#include "strategy/screen/city/CityView.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/world/SampleCityFacilities.h"
#include "tools/world/World.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

// Site 0 gets an officer who goes to work.
constexpr int32_t kBuiltSite = world::kSampleTopSite, kConstructionSite = world::kSampleConstructionSite,
                  kUpgradeSite = world::kSampleUpgradeSite, kAwaySite = 0;

class CityViewPage final : public IGalleryPage {
public:
    explicit CityViewPage(zngl::IMemoryAllocator* a) : allocator_(a) {}
    ~CityViewPage() override {
        view_.reset();
        if (ownEffects_) ShutdownEffectAnimeManager();
        DestroyWorkSurfaces();
    }

    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        (void)display;
        width_ = width;
        height_ = height;
        CreateWorkSurfaces(allocator_);
        BuildMainScreenWorld(world_, 0);
        if (!GetEffectAnimeManager()) {
            ownEffects_ = InitEffectAnimeManager(effects_, 0);
            if (ownEffects_) LoadEffectAnimeData(0);
        }
        const int32_t city = std::max(0, GetPlayerCityId(world_));
        if (!world_.GetCityElement().GetCity(static_cast<uint32_t>(city))) return false;
        world::FillSampleCityFacilities(world_, city);
        world_.ResetGameData();
        // An officer of the city goes to work at the first site.
        std::array<int32_t, 64> officers{};
        if (ListCityOfficers(world_, city, officers, 0, 0, 0) > 0)
            AssignOfficerToHouse(world_, {city * 12 + kAwaySite, officers[0], 0});
        // A city technology of the city changed this month.
        if (CCityTechEntity* e = world_.GetCityTechEntityElement().GetCityTechEntity(static_cast<uint32_t>(city * 12)))
            if (e->IsValid()) e->SetChange(0, 1);
        ClearFacilityWorkFlags();
        view_ = std::make_unique<CTacDomainCity>(world_);
        if (!view_->Setup(city, 1, allocator_)) return false;
        view_->Open();
        view_->ShowPartsOf(1, 1, 1, 1, 1);
        view_->SetInputEnabled(1);
        return true;
    }

    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        for (int32_t s : {kBuiltSite, kConstructionSite, kUpgradeSite})
            out.push_back({"building " + std::to_string(s), Clip(view_->BuildingRect(s))});
        for (int32_t s : {kBuiltSite, kConstructionSite, kAwaySite}) {
            const VxPoint p = view_->Plates().Position(s);
            out.push_back({"plate " + std::to_string(s), Clip({p.x, p.y - 12, cityview::kPlateWidth, cityview::kPlateHeight})});
        }
        return out;
    }

private:
    VxRect Clip(const VxRect& r) const { return ClipToDisplay(r, width_, height_); }

    zngl::IMemoryAllocator* allocator_;
    CGameData world_;
    std::unique_ptr<CTacDomainCity> view_;
    CResourceEffectAnimeSource effects_{kEffectAnimeTableResource};
    bool ownEffects_ = false;
    int32_t width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeCityViewPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<CityViewPage>(allocator);
}
