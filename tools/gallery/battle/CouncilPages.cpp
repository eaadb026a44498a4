// The battle council's pages over the war fixture's battle on its castle
// field: "battle-council" the attacker's council, "battle-council-defender"
// the defender's with his reinforcements shown on the cards ("援軍" on),
// "battle-council-check" the attacker's council looking over the battlefield
// ("確認": the council hidden, the mini map open as the check's pop-up).
#include <memory>
#include <utility>

#include "battle/core/BattleResources.h"
#include "battle/scene/BattleHarness.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleScreen.h"
#include "battle/screen/BattleScreenSeams.h"
#include "battle/screen/council/CouncilScene.h"
#include "battle/screen/windows/BattleWindowSet.h"
#include "battle/screen/windows/MiniMapWindow.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/SpriteScreen.h"
#include "battle/setup/BattleSetup.h"
#include "battle/setup/WarSetup.h"
#include "data/GameData.h"
#include "engine/FileSystem.h"
#include "graphics/messages/MessageStore.h"
#include "tools/gallery/battle/GalleryBattleResources.h"
#include "tools/gallery/battle/GalleryScreenParts.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "tools/gallery/GalleryPages.h"
#include "tools/world/BattleFormations.h"
#include "tools/world/BattleMaps.h"
#include "tools/world/WarFixture.h"
#include "tools/world/World.h"

namespace {

using namespace battle;
using namespace battle::screen;

// Builds a whole war battle without the game's main loop and opens the council over it, so one
// class serves three pages chosen by two constructor flags. Build runs in a fixed chain: rules,
// world, battle set-up, harness, screen, and last the council, each step using what the earlier
// ones made. Regions then reports the on-screen rectangles of whatever Build managed to open. The
// frame buffer and message store are shared with the rest of the process, so the page installs
// them where none exists and the destructor takes back its own.
class CouncilPage final : public IGalleryPage {
public:
    explicit CouncilPage(bool defender, bool check = false) : defender_(defender), check_(check) {}
    ~CouncilPage() override {
        // The council was made over the harness's scene and the set-up, so it goes before either
        // of them is released.
        council_.reset();
        if (harness_) harness_->Release();
        // The comparison keeps a frame buffer installed by someone else in place; ours must be
        // unregistered here because faces_ dies with the page.
        if (GetFrameBuffer() == &faces_) SetFrameBuffer(nullptr);
        // Runs in the destructor body, while messageFiles_, which the store was opened over, is
        // still alive.
        if (store_) ShutdownMessageStore();
        // The harness holds a plain pointer to the screen, so it is detached before the screen is
        // destroyed on the next line.
        if (harness_) harness_->SetPresentation(nullptr);
        screen_.reset();
    }

    bool Build(CVexorDisplayManager&, int32_t width, int32_t height) override {
        InstallGameRules();
        InstallStrategyRules();
        // The leaders' faces through the face cache, and the dialog's title from the messages.
        if (!GetFrameBuffer() && faces_.Initialise()) SetFrameBuffer(&faces_);
        // Mounts and opens the messages when no manager exists yet and the mount returns 0;
        // otherwise store_ stays false and the destructor leaves the store alone.
        if (!GetMessageManager() && messageFiles_.Mount("program", VEXOR_GALLERY_DATA) == 0)
            store_ = InitMessageStore(messageFiles_);
        builder_ = std::make_unique<CWorldBuilder>(StandardWorldOptions());
        builder_->Build(db_);
        db_.ResetGameData();
        const WarFixture war = BuildWarFixture(db_, *builder_, {});
        // Besides the missing city, an empty unit list must stop here, since front() and back()
        // are taken from it below.
        if (war.targetCity < 0 || war.mainUnits.empty()) return false;
        const int32_t map = GalleryCastleMap();
        FillGalleryBattleResources(resources_, map);
        BuildWarBattleSetup(db_, setup_, war.armySlots, war.plans, map, 0);
        // Side 0 is the attacker and side 1 the defender; the value also picks the player's army
        // slots further down.
        const int32_t side = defender_ ? 1 : 0;
        // Both sides' strategists; the defender brings a reinforcement army of three units.
        setup_.strategist[0] = war.mainUnits.front();
        // With a single main unit, front and back are the same one, and both sides then show the
        // same strategist.
        setup_.strategist[1] = war.mainUnits.back();
        if (defender_) {
            // Army slots from 10 on are the defender's. The first entry of slot 10 is copied into
            // the first three entries of slot 11, so the reinforcements are three copies of one
            // unit.
            const BattleUnitEntry first = setup_.entries[10 * kEntriesPerArmySlot];
            for (int e = 0; e < 3; ++e) setup_.entries[11 * kEntriesPerArmySlot + e] = first;
        }
        harness_ = std::make_unique<BattleHarness>(db_, resources_, 3u << 20);
        const BattleScreenParts parts = GalleryScreenParts(db_, input_, outputs_, width, height, check_);
        screen_ = std::make_unique<CBattleScreen>(*harness_, parts);
        harness_->SetPresentation(screen_.get());
        HarnessOptions o;
        o.quick = 0;
        // Gives slot 0 for the attacker and slot 10 for the defender, matching the slot layout
        // used for the reinforcements above.
        o.firstRulerSlot = side * 10;
        o.playerSide = side;
        if (!harness_->Start(setup_, o)) return false;
        // Needs the scene of a battle that has started, hence its place after Start. The
        // reinforcements must already be in setup_ by now.
        council_ = std::make_unique<council::CCouncilSceneManager>(db_, harness_->Scene(), setup_);
        council_->Open();
        if (defender_) council_->SetReinforcementToggle(0, 1);
        if (!council_->IsOpen()) return false;
        if (check_) {
            // As "確認" leaves it: the council and its dimming gone, the battle's windows
            // standing for the look with the mini map as its pop-up.
            council_->Show(false);
            // Stops effect 0 of the current screen, which is the dimming the council leaves
            // behind; with no display manager or no screen the step is skipped.
            if (CVexorDisplayManager* d = GetDisplayManager(); d && d->CurrentScreen()) d->CurrentScreen()->Effect(0).Stop(false, 0);
            IBtlWindowScene* windows = GetBtlWindowScene();
            if (!windows || !windows->ShowBattleHud()) return false;
            // Without an installed window set mini_ stays null; Build still succeeds and Regions
            // returns an empty list.
            if (BattleWindowSet* set = screen_->InstalledWindows()) mini_ = set->MiniMapWindow();
        }
        return true;
    }

    std::vector<GalleryRegion> Regions() const override {
        std::vector<GalleryRegion> out;
        if (!council_) return out;
        if (check_) {
            if (!mini_) return out;
            out.push_back({"mini map pop-up", mini_->GetAbsoluteRect()});
            // Both zoom buttons share one label because they are alternatives: a button that is
            // absent or hidden is skipped, so the list names what can be seen.
            for (const auto& [name, b] : {std::pair{"zoom", kMiniPopupZoomOut}, std::pair{"zoom", kMiniPopupZoomIn}, std::pair{"back", kMiniBack}})
                if (const CBtlButton* button = mini_->ButtonAt(b); button && button->IsShown()) out.push_back({name, button->GetAbsoluteRect()});
            return out;
        }
        out.push_back({"player side", council_->Panel(0).GetAbsoluteRect()});
        out.push_back({"other side", council_->Panel(4).GetAbsoluteRect()});
        out.push_back({"plan", council_->Panel(9).GetAbsoluteRect()});
        out.push_back({"points", council_->Panel(8).GetAbsoluteRect()});
        out.push_back({"player card", council_->Card(0, 0).GetAbsoluteRect()});
        out.push_back({"other card", council_->Card(1, 0).GetAbsoluteRect()});
        if (council_->Thumbnail().IsCreated()) {
            const VxPoint at = council_->Client()->GetAbsolutePosition();
            // The thumbnail's place is given relative to the council's client area. With the
            // client at (100, 50), the region starts at (516, 106) and is 192 by 192.
            out.push_back({"battlefield", {at.x + 416, at.y + 56, 192, 192}});
        }
        for (int i = 0; i < 2; ++i) {
            if (const auto* st = council_->Strategist(i)) out.push_back({i == 0 ? "player strategist" : "other strategist", st->GetAbsoluteRect()});
            if (const auto* m = council_->SkillMarker(i)) out.push_back({i == 0 ? "player skill" : "other skill", m->GetAbsoluteRect()});
        }
        return out;
    }

private:
    bool defender_;
    bool check_;
    // Borrowed from the screen's window set, so it must not be used once screen_ is gone.
    CBtlMiniMapWindow* mini_ = nullptr;
    CGameData db_;
    std::unique_ptr<CWorldBuilder> builder_;
    MemoryBattleResources resources_;
    BattleSetup setup_{};
    std::unique_ptr<BattleHarness> harness_;
    ScriptedBattleInput input_;
    IScreenOutputs outputs_;
    std::unique_ptr<CBattleScreen> screen_;
    std::unique_ptr<council::CCouncilSceneManager> council_;
    CVexorFrameBuffer faces_;
    zngl::CFileSystem messageFiles_;
    // True when this page itself opened the message store and so has to shut it down.
    bool store_ = false;
};

}  // namespace

// The allocator is part of the shared factory signature; the council pages do not use it.
std::unique_ptr<IGalleryPage> MakeCouncilPage(zngl::IMemoryAllocator*) { return std::make_unique<CouncilPage>(false); }
std::unique_ptr<IGalleryPage> MakeDefenderCouncilPage(zngl::IMemoryAllocator*) {
    return std::make_unique<CouncilPage>(true);
}
std::unique_ptr<IGalleryPage> MakeCouncilCheckPage(zngl::IMemoryAllocator*) {
    return std::make_unique<CouncilPage>(false, true);
}
