// The gallery pages of the strategic main screen over the sample world on the force
// map's geography:
//   "main-map"        the player force's turn: its ruler's city current, the command
//                     frame of category 1 and the city fan open, the left column in
//                     mode 2 (facilities and city technologies);
//   "main-spectator"  a computer force's turn in spectator mode: the bottom-right panel
//                     and a city effect playing at three cities.
// The regions named for the check: the top bar, the command frame (or the spectator
// panel) and three territories of three forces.
#include <array>
#include <memory>

#include "data/GameData.h"
#include "data/records/City.h"
#include "engine/MemoryAllocator.h"
#include "frame/Game.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/EffectAnimeResources.h"
#include "graphics/sprite/EffectAnime.h"
#include "rules/core/GameRules.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/StrategyRules.h"
#include "strategy/screen/ForceMap.h"
#include "strategy/screen/ForceMapGeometry.h"
#include "strategy/screen/MainScreenLayout.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/world/World.h"
#include "ui/SpectatorMode.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace {

// Three cities of three different forces, spread over the map.
constexpr std::array<int32_t, 3> kShownTerritories{0, 16, 30};

class MainScreenPage final : public IGalleryPage {
public:
    MainScreenPage(zngl::IMemoryAllocator* a, bool spectator) : allocator_(a), spectator_(spectator) {}
    ~MainScreenPage() override {
        map_.reset();
        SetSpectatorMode(false);
        if (ownEffects_) ShutdownEffectAnimeManager();
        DestroyWorkSurfaces();
    }

    bool Build(CVexorDisplayManager& display, int32_t width, int32_t height) override {
        (void)display;
        width_ = width;
        height_ = height;
        CreateWorkSurfaces(allocator_);
        BuildMainScreenWorld(world_, spectator_ ? -1 : 0);
        if (!GetEffectAnimeManager()) {
            ownEffects_ = InitEffectAnimeManager(effects_, 0);
            if (ownEffects_) LoadEffectAnimeData(0);
        }
        SetSpectatorMode(spectator_);
        SetViewModeOption(2);
        const int32_t city = spectator_ ? 13 : std::max(0, GetPlayerCityId(world_));
        map_ = std::make_unique<CForceMap>(world_);
        if (!map_->Setup(city, spectator_ ? 0 : 1, allocator_)) return false;
        map_->ReloadOwners(-1);
        map_->Open();
        map_->ShowPartsOf(1, 1, 1, 0, 1);
        map_->SetInputWord(1);
        if (spectator_) {
            // A computer force's turn: its ruler's top bar and an effect at three cities.
            map_->DrawTurnForcePanel(map_->Owner(city));
            std::array<uint8_t, 40> flags{};
            for (int32_t c : kShownTerritories) flags[static_cast<std::size_t>(c)] = 1;
            map_->PlayCityEffects(flags, 42, 1, nullptr, false, false);
        } else {
            map_->OpenCommandPanel(1, nullptr);
            const VxRect icon = map_->IconRect(city);
            map_->CityPanel().OpenFor(city, icon.x + icon.w / 2, icon.y + icon.h / 2, true);
        }
        return true;
    }

    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        const VxRect top = GetMainScreenAnchor(4);
        out.push_back({"top bar", Clip({top.x, top.y, top.w, top.h})});
        if (spectator_) {
            const VxRect panel = GetMainScreenAnchor(5);
            out.push_back({"spectator panel", Clip(panel)});
        } else {
            out.push_back({"command frame", Clip(map_->CommandFrame().Rect())});
        }
        for (int32_t c : kShownTerritories)
            out.push_back({"territory " + std::to_string(c), Clip(map_->Territory(c).Rect())});
        return out;
    }

private:
    VxRect Clip(const VxRect& r) const { return ClipToDisplay(r, width_, height_); }

    zngl::IMemoryAllocator* allocator_;
    bool spectator_;
    CGameData world_;
    std::unique_ptr<CForceMap> map_;
    CResourceEffectAnimeSource effects_{kEffectAnimeTableResource};
    bool ownEffects_ = false;
    int32_t width_ = 0, height_ = 0;
};

}  // namespace

std::unique_ptr<IGalleryPage> MakeMainMapPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<MainScreenPage>(allocator, false);
}
std::unique_ptr<IGalleryPage> MakeMainSpectatorPage(zngl::IMemoryAllocator* allocator) {
    return std::make_unique<MainScreenPage>(allocator, true);
}
