// The war fixture's battle on its castle field as the battle scenes' pages stage it:
// the rules, the leaders' faces through the face cache of the sample banks, the
// texts of the sample data's messages, the world with its war, the field's
// resources, and on request the battle harness with its screen. What it set up
// it takes down again when it goes, the battle first.
#pragma once

#include <cstdint>
#include <memory>

#include "battle/core/BattleResources.h"
#include "battle/scene/BattleHarness.h"
#include "battle/screen/BattleScreen.h"
#include "battle/screen/BattleScreenSeams.h"
#include "battle/setup/BattleSetup.h"
#include "data/GameData.h"
#include "engine/FileSystem.h"
#include "graphics/messages/MessageStore.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/gallery/battle/GalleryBattleResources.h"
#include "tools/gallery/battle/GalleryScreenParts.h"
#include "tools/world/BattleFormations.h"
#include "tools/world/BattleMaps.h"
#include "tools/world/WarFixture.h"
#include "tools/world/World.h"
#include "ui/widgets/pictures/FaceCache.h"

class GalleryWarBattle {
public:
    explicit GalleryWarBattle(zngl::IMemoryAllocator* allocator) : allocator_(allocator) {}
    ~GalleryWarBattle() {
        if (harness) {
            harness->Release();
            harness->SetPresentation(nullptr);
        }
        screen.reset();
        if (store_) ShutdownMessageStore();
        if (GetFrameBuffer() == &faces_) SetFrameBuffer(nullptr);
    }
    GalleryWarBattle(const GalleryWarBattle&) = delete;
    GalleryWarBattle& operator=(const GalleryWarBattle&) = delete;

    // Everything before the battle: false when the fixture found no war.
    bool BuildWar() {
        InstallGameRules();
        InstallStrategyRules();
        if (!GetFrameBuffer() && faces_.Initialise(allocator_)) SetFrameBuffer(&faces_);
        if (!GetMessageManager() && messageFiles_.Mount("program", VEXOR_GALLERY_DATA) == 0)
            store_ = InitMessageStore(messageFiles_);
        builder = std::make_unique<CWorldBuilder>(StandardWorldOptions());
        builder->Build(db);
        db.ResetGameData();
        war = BuildWarFixture(db, *builder, {});
        if (war.targetCity < 0 || war.mainUnits.empty()) return false;
        map = GalleryCastleMap();
        FillGalleryBattleResources(resources, map);
        return true;
    }

    // The harness and its battle screen over `setup`, started with the options.
    bool StartBattle(int32_t width, int32_t height, const battle::HarnessOptions& options, bool battleWindows) {
        harness = std::make_unique<battle::BattleHarness>(db, resources, 3u << 20);
        screen = std::make_unique<battle::screen::CBattleScreen>(
            *harness, GalleryScreenParts(db, input, outputs, width, height, battleWindows));
        harness->SetPresentation(screen.get());
        return harness->Start(setup, options);
    }

    CGameData db;
    std::unique_ptr<CWorldBuilder> builder;
    WarFixture war;
    int32_t map = -1;
    battle::MemoryBattleResources resources;
    BattleSetup setup{};
    std::unique_ptr<battle::BattleHarness> harness;
    battle::screen::ScriptedBattleInput input;
    battle::screen::IScreenOutputs outputs;
    std::unique_ptr<battle::screen::CBattleScreen> screen;

private:
    zngl::IMemoryAllocator* allocator_;
    CVexorFrameBuffer faces_;
    zngl::CFileSystem messageFiles_;
    bool store_ = false;
};
