// What the gallery's dialog pages set up alike before they build: the work surfaces (when
// asked for), the sample data's message texts and a face cache of the sample banks (unless
// the program already runs one). Stop puts back what Start installed; pages call it where
// their teardown needs it, after their dialog is gone.
#pragma once

#include <memory>
#include <utility>
#include <vector>

#include "data/GameData.h"
#include "data/records/Force.h"
#include "engine/FileSystem.h"
#include "frame/Game.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/world/TalentFixture.h"
#include "tools/world/World.h"
#include "graphics/messages/MessageStore.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace zngl {
class IMemoryAllocator;
}

struct GalleryPageNeeds {
    bool workSurfaces = true;
    bool messages = true;
};

class GalleryPageServices {
public:
    void Start(zngl::IMemoryAllocator* allocator, GalleryPageNeeds needs = {}) {
        if (needs.workSurfaces) {
            CreateWorkSurfaces(allocator);
            workSurfaces_ = true;
        }
        if (needs.messages && messageFiles_.Mount("program", VEXOR_GALLERY_DATA) == 0)
            store_ = InitMessageStore(messageFiles_);
        if (!GetFrameBuffer() && faces_.Initialise(allocator)) {
            SetFrameBuffer(&faces_);
            ownFaces_ = true;
        }
    }
    // The faces first, then the texts, then the work surfaces, as the pages always left them.
    void Stop() {
        if (ownFaces_) SetFrameBuffer(nullptr);
        ownFaces_ = false;
        if (store_) ShutdownMessageStore();
        store_ = false;
        if (workSurfaces_) DestroyWorkSurfaces();
        workSurfaces_ = false;
    }

private:
    CVexorFrameBuffer faces_;
    bool ownFaces_ = false;
    zngl::CFileSystem messageFiles_;
    bool store_ = false;
    bool workSurfaces_ = false;
};

// The command world the details pages show: the rules installed, its balance applied, force 0
// the player's, its game data reset, the game in its strategy state.
inline void BuildPlayerCommandWorld(CGameData& world) {
    InstallGameRules();
    const CWorldBuilder builder(CommandWorldOptions());
    builder.Build(world);
    builder.ApplyBalance();
    for (uint32_t f = 0; f < 40; ++f)
        if (CForce* force = world.GetForceElement().GetForce(f)) force->Set(ForceField::isPlayer, f == 0);
    world.ResetGameData();
    GetGame().SetGameState(0);
}

// A small world for a page: the game's and the strategy's rules installed, the world built
// from the options, its balance applied, the player set up by the page, its game data reset,
// the game in its strategy state.
template <class PlayerSetUp>
void BuildSmallPageWorld(CGameData& world, const WorldOptions& options, PlayerSetUp&& setUpPlayer) {
    InstallGameRules();
    InstallStrategyRules();
    const CWorldBuilder builder(options);
    builder.Build(world);
    builder.ApplyBalance();
    std::forward<PlayerSetUp>(setUpPlayer)(world);
    world.ResetGameData();
    GetGame().SetGameState(0);
}

// The talent pages' world: eight cities in three forces, 450 officers, the player's force
// made the talent fixture's.
inline void BuildTalentPageWorld(CGameData& world, int32_t player) {
    WorldOptions o = SmallWorldOptions(8, 3);
    o.officerCount = 450;
    BuildSmallPageWorld(world, o, [player](CGameData& w) { MakeTalentPlayerFixture(w, player); });
}

// The frame every dialog page shares: its services, its world, the dialog it opened, the
// regions it names for the check and the display's size. StartPage starts the services
// and keeps the size; the page's own teardown calls CloseDialog first where something of
// its own must go after the dialog and before the services stop.
template <class Dialog>
class GalleryDialogPage : public IGalleryPage {
public:
    explicit GalleryDialogPage(zngl::IMemoryAllocator* allocator) : allocator_(allocator) {}
    ~GalleryDialogPage() override {
        CloseDialog();
        services_.Stop();
    }

    std::vector<GalleryRegion> Regions() const override { return regions_; }

protected:
    void StartPage(int32_t width, int32_t height, GalleryPageNeeds needs = {}) {
        width_ = width;
        height_ = height;
        services_.Start(allocator_, needs);
    }
    void CloseDialog() {
        if (dialog_) dialog_->Destroy();
        dialog_.reset();
    }
    VxRect Clip(const VxRect& r) const { return ClipToDisplay(r, width_, height_); }
    void ClipRegions() {
        for (GalleryRegion& r : regions_) r.rect = Clip(r.rect);
    }

    GalleryPageServices services_;
    zngl::IMemoryAllocator* allocator_;
    CGameData world_;
    std::unique_ptr<Dialog> dialog_;
    std::vector<GalleryRegion> regions_;
    int32_t width_ = 0, height_ = 0;
};
