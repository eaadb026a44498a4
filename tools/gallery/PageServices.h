// What the gallery's dialog pages set up alike before they build: the work surfaces (when
// asked for), the sample data's message texts and a face cache of the sample banks (unless
// the program already runs one). Stop puts back what Start installed; pages call it where
// their teardown needs it, after their dialog is gone.
#pragma once

#include "data/GameData.h"
#include "data/records/Force.h"
#include "engine/FileSystem.h"
#include "frame/Game.h"
#include "rules/core/GameRules.h"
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
