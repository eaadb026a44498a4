// The gallery page of the city view, "city-view": the player ruler's city of the sample
// world on the force map's geography, its twelve sites holding every facility kind, one
// site under construction, one upgrade running, one officer away at work, and a city
// technology whose notice is due. The regions named for the check: three buildings
// (a finished one, the construction and the upgrade) and three plates.
// "city-life": the same city alive, with the town's pools full (the walker count at the
// pools' cap), after two seconds of frames: the walkers on the streets and the residents
// at their facilities, the birds and the flyers. The regions: three walkers, a resident,
// a bird and a flyer.
#include <array>
#include <memory>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "data/records/House.h"
#include "engine/MemoryAllocator.h"
#include "frame/Game.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/EffectAnimeResources.h"
#include "graphics/sprite/EffectAnime.h"
#include "platform/Clock.h"
#include "rules/core/GameRules.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/CityView.h"
#include "strategy/StrategyRules.h"
#include "strategy/commands/facilities/FacilityPosting.h"
#include "strategy/screen/ambience/TownLife.h"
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
    CityViewPage(zngl::IMemoryAllocator* a, bool life) : allocator_(a), life_(life) {}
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
        // Alive: the base walker count alone fills the pools.
        if (life_) SetAdjustParamValue(438, kTownMaxWalkers);
        view_ = std::make_unique<CTacDomainCity>(world_);
        if (!view_->Setup(city, 1, allocator_)) return false;
        view_->Open();
        view_->ShowPartsOf(1, 1, 1, 1, 1);
        view_->SetInputWord(1);
        if (life_) {
            if (GetTownLife().walkerCount != kTownMaxWalkers) return false;
            // The birds set out at the map's left edge and the flyers rise at their own
            // pace: the frames run on until both show (the same frame in every run).
            for (int32_t i = 0; i < kLifeFramesMax; ++i) {
                platform::AdvanceVirtualClock(16);
                view_->Tick();
                if (i >= kLifeFrames && BirdShown() >= 0 && FlyerShown() >= 0) break;
            }
        }
        return true;
    }

    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        if (life_) return LifeRegions();
        for (int32_t s : {kBuiltSite, kConstructionSite, kUpgradeSite})
            out.push_back({"building " + std::to_string(s), Clip(view_->BuildingRect(s))});
        for (int32_t s : {kBuiltSite, kConstructionSite, kAwaySite}) {
            const VxPoint p = view_->Plates().Position(s);
            out.push_back({"plate " + std::to_string(s), Clip({p.x, p.y - 12, cityview::kPlateWidth, cityview::kPlateHeight})});
        }
        return out;
    }

private:
    static constexpr int32_t kLifeFrames = 125;  // two seconds at 16 ms, at least
    static constexpr int32_t kLifeFramesMax = 6000;

    // A bird wholly on the display and a flyer past half its fade-in (-1 none).
    int32_t BirdShown() const {
        VxRect r;
        for (int32_t i = 0; i < kBirdCount; ++i)
            if (view_->Birds().BirdSlot(i).active && Whole(view_->Birds().Sprite(i), r)) return i;
        return -1;
    }
    int32_t FlyerShown() const {
        for (int32_t i = 0; i < kFlyerCount; ++i) {
            const CAmbientFlyers::Flyer& f = GetAmbientFlyers().FlyerAt(i);
            if (f.state != 0 && f.fade >= kFlyerFadeMs / 2 && GetAmbientFlyers().FlyerSprite(i).IsVisible() &&
                Clip(GetAmbientFlyers().FlyerSprite(i).Rect()).w > 0 && Clip(GetAmbientFlyers().FlyerSprite(i).Rect()).h > 0)
                return i;
        }
        return -1;
    }

    // A sprite's rectangle when it shows wholly on the display.
    bool Whole(const CVexorSprite& s, VxRect& r) const {
        r = s.Rect();
        return s.IsVisible() && r.w > 0 && r.h > 0 && r.x >= 0 && r.y >= 0 && r.x + r.w <= width_ && r.y + r.h <= height_;
    }
    std::vector<GalleryRegion> LifeRegions() const {
        std::vector<GalleryRegion> out;
        int32_t walkers = 0, residents = 0;
        VxRect r;
        for (const auto& pool : GetTownLife().walkers)
            for (const CCitizenBaseObj& o : pool) {
                if (!o.active || !o.sprite || !Whole(*o.sprite, r)) continue;
                if (o.action == 3 && residents < 1) out.push_back({"resident " + std::to_string(residents++), r});
                else if (o.action == 1 && walkers < 3) out.push_back({"walker " + std::to_string(walkers++), r});
            }
        const int32_t bird = BirdShown(), flyer = FlyerShown();
        if (bird >= 0 && Whole(view_->Birds().Sprite(bird), r)) out.push_back({"bird", r});
        if (flyer >= 0) out.push_back({"flyer", Clip(GetAmbientFlyers().FlyerSprite(flyer).Rect())});
        // A figure that is not there is a region that cannot pass.
        if (walkers < 3) out.push_back({"three walkers on the display", {0, 0, 0, 0}});
        if (residents < 1) out.push_back({"a resident on the display", {0, 0, 0, 0}});
        if (bird < 0) out.push_back({"a bird on the display", {0, 0, 0, 0}});
        if (flyer < 0) out.push_back({"a flyer on the display", {0, 0, 0, 0}});
        return out;
    }
    VxRect Clip(const VxRect& r) const { return ClipToDisplay(r, width_, height_); }

    zngl::IMemoryAllocator* allocator_;
    bool life_ = false;
    CGameData world_;
    std::unique_ptr<CTacDomainCity> view_;
    CResourceEffectAnimeSource effects_{kEffectAnimeTableResource};
    bool ownEffects_ = false;
    int32_t width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeCityViewPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<CityViewPage>(allocator, false);
}

std::unique_ptr<IGalleryPage> MakeCityLifePage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<CityViewPage>(allocator, true);
}
