// The gallery pages of the map's ambience over the sample world on the force map:
//   "banner-intro"  the quick battle's banner 500 ms into its intro (the band at full width
//                   and 72 high, the panels sliding in);
//   "banner-clash"  the banner in a clash, 1500 ms into the battle;
//   "banner-end"    500 ms into the end: the loser (the defender) greyed out;
//   "march"         an army's march half-way from its city to the target.
// The regions named for the check: the band, both panels and counts (the title in the clash
// and the end), or the marching figure.
#include <memory>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/Person.h"
#include "engine/MemoryAllocator.h"
#include "frame/Game.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/EffectAnimeResources.h"
#include "graphics/resources/FigureResources.h"
#include "graphics/sprite/AnimeManager.h"
#include "graphics/sprite/EffectAnime.h"
#include "rules/core/GameRules.h"
#include "rules/core/SharedQueries.h"
#include "strategy/StrategyRules.h"
#include "strategy/screen/ForceMap.h"
#include "strategy/screen/ambience/InvasionEffect.h"
#include "strategy/screen/ambience/MapWarEffects.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/world/World.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

enum class AmbienceShot { BannerIntro, BannerClash, BannerEnd, March };

constexpr int32_t kMarchFrom = 3, kMarchTo = 30;

class AmbiencePage final : public IGalleryPage {
public:
    AmbiencePage(zngl::IMemoryAllocator* a, AmbienceShot shot) : allocator_(a), shot_(shot) {}
    ~AmbiencePage() override {
        if (banner_) banner_->Release();
        banner_.reset();
        if (march_) march_->Release();
        march_.reset();
        map_.reset();
        if (ownFigures_) ShutdownAnimeManager();
        if (ownEffects_) ShutdownEffectAnimeManager();
        if (GetFrameBuffer() == &faces_) SetFrameBuffer(nullptr);
        DestroyWorkSurfaces();
    }

    bool Build(CVexorDisplayManager&, int32_t width, int32_t height) override {
        width_ = width;
        height_ = height;
        CreateWorkSurfaces(allocator_);
        if (faces_.Initialise(allocator_)) SetFrameBuffer(&faces_);
        InstallGameRules();
        InstallStrategyRules();
        const CWorldBuilder builder(MapWorldOptions());
        builder.Build(world_);
        builder.ApplyBalance();
        for (uint32_t f = 0; f < 40; ++f)
            if (CForce* force = world_.GetForceElement().GetForce(f)) force->Set(ForceField::isPlayer, 0);
        world_.ResetGameData();
        GetGame().SetGameState(0);
        if (!GetEffectAnimeManager()) {
            ownEffects_ = InitEffectAnimeManager(effects_, 0);
            if (ownEffects_) LoadEffectAnimeData(0);
        }
        map_ = std::make_unique<CForceMap>(world_);
        if (!map_->Setup(kMarchFrom, 0, allocator_)) return false;
        map_->ReloadOwners(-1);
        map_->Open();
        map_->ShowPartsOf(1, 0, 0, 0, 0);
        if (shot_ == AmbienceShot::March) {
            if (!GetAnimeManager()) ownFigures_ = InitAnimeManager(figures_);
            march_ = std::make_unique<CTacInvasionEff>(world_);
            if (!march_->Setup(nullptr, kMarchFrom, kMarchTo)) return false;
            march_->DrawAt(kMarchMs / 2);
            return true;
        }
        return BuildBanner();
    }

    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        if (march_) {
            out.push_back({"marching figure", Clip(march_->Figure().Rect())});
            return out;
        }
        out.push_back({"band", Clip(banner_->Element(kBandElement).Rect())});
        out.push_back({"left panel", Clip(banner_->Element(kLeftPanel).Rect())});
        out.push_back({"right panel", Clip(banner_->Element(kRightPanel).Rect())});
        // Half-way into the intro the counts may still lie off a small display.
        if (shot_ == AmbienceShot::BannerIntro) return out;
        out.push_back({"left count", Clip(banner_->Element(kLeftCount).Rect())});
        out.push_back({"right count", Clip(banner_->Element(kRightCount).Rect())});
        out.push_back({"title", Clip(banner_->Element(kTitleElement).Rect())});
        return out;
    }

private:
    bool BuildBanner() {
        // The defender of city 30 and an officer of another force attacking it.
        const CCity* city = FindCity(world_, kMarchTo);
        if (!city) return false;
        const int32_t defender = city->Get(CityField::governor);
        int32_t attacker = -1;
        for (int32_t id = 0; id < 1500 && attacker < 0; ++id)
            if (const CPerson* p = FindPerson(world_, id); p && p->GetForceId() >= 0 && p->GetForceId() != city->GetForceId())
                attacker = id;
        banner_ = std::make_unique<CMapWarEffects>(world_);
        const MapBattleBannerSetup values{attacker, 12400, defender, 8600, city->Get(CityField::battlefieldA), -1};
        if (banner_->Setup(values) != 1) return false;
        banner_->SetTroops(11800, 2300, 7900, 0);
        banner_->SetEndReason(1);
        switch (shot_) {
            case AmbienceShot::BannerIntro: banner_->ComposeIntro(500); break;
            case AmbienceShot::BannerClash: banner_->ComposeClash(1500); break;
            default:
                banner_->DrawTitle(banner_->BattleCity());  // with the end reason's caption
                banner_->ComposeEnd(0, 500);
                break;
        }
        return true;
    }
    VxRect Clip(const VxRect& r) const { return ClipToDisplay(r, width_, height_); }

    zngl::IMemoryAllocator* allocator_;
    AmbienceShot shot_;
    CGameData world_;
    std::unique_ptr<CForceMap> map_;
    std::unique_ptr<CMapWarEffects> banner_;
    std::unique_ptr<CTacInvasionEff> march_;
    CResourceEffectAnimeSource effects_{kEffectAnimeTableResource};
    CResourceFigureSource figures_;
    CVexorFrameBuffer faces_;
    bool ownEffects_ = false, ownFigures_ = false;
    int32_t width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeAmbiencePage(zngl::IMemoryAllocator* allocator, int32_t shot) {
    return std::make_unique<AmbiencePage>(allocator, static_cast<AmbienceShot>(shot));
}
