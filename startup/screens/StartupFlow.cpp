#include "startup/screens/StartupFlow.h"

#include <array>
#include <cstddef>

#include "frame/MessagePump.h"
#include "frame/system/Log.h"
#include "graphics/resources/ImageSet.h"
#include "startup/screens/Layout.h"
#include "startup/screens/LoadDialog.h"
#include "startup/screens/ScenarioSelection.h"
#include "startup/screens/SlotSummary.h"
#include "startup/screens/StartMap.h"
#include "startup/screens/StartupBaseDialog.h"
#include "startup/screens/StartupTitle.h"
#include "strategy/turn/GameLoad.h"
#include "ui/MiddleMap.h"
#include "ui/widgets/Dialog.h"

namespace {
// The sets held for the program's run: the shared dialog parts (83, 88), the scenario cards'
// sets (199 and the start-up pictures), the start map's and the save screens' sets, and the
// configuration dialog's frames and choice skins (44, 69, 80, 96), so that opening one of these
// screens again does not read and unpack its pictures again.
constexpr std::array<int32_t, 10> kHeldSets{kStartupModalImageSet, kStartupOpenImageSet, 199, kStartupPictureSet,
                                            kStartMapImageSet,     kSaveScreenImageSet,
                                            // ---- configuration and screen modes ----
                                            44, 69, 80, 96
                                            // ---- end of configuration and screen modes ----
};
std::array<bool, kHeldSets.size()> g_held{};

VxRect TopPlate(const VxRect& dialog) { return GetBarRect(0, &dialog); }
VxRect BottomPlate(const VxRect& dialog) { return GetBarRect(1, &dialog); }
}  // namespace

void PreloadStartupResources() {
    for (std::size_t i = 0; i < kHeldSets.size(); ++i)
        if (!g_held[i]) g_held[i] = LoadImageSet(kHeldSets[i]) != 0;
    PreloadDialogBackground();
}

void ReleaseStartupResources() {
    for (std::size_t i = kHeldSets.size(); i-- > 0;) {
        if (g_held[i]) ReleaseImageSet(kHeldSets[i]);
        g_held[i] = false;
    }
    ReleaseSharedDialogBackground();
    ForgetKeptScenarioLayers();
}

TitleChoice RunStartupTitleMenu() {
    while (!IsQuitting()) {
        bool timedOut = false;
        if (!RunTitleScreen(&timedOut)) return TitleChoice::Quit;
        if (!timedOut) return TitleChoice::Load;
    }
    return TitleChoice::Quit;
}

bool RunStartupLoadGame() {
    if (!GetSaveToLoad().empty()) return LoadChosenGame();
    return LoadSavedGame(static_cast<CView*>(nullptr));
}

bool RestartFromLoadedGame(int32_t value) {
    if (value < 0 || value > 8) {
        GetErrLog().Writef("reload refused: restart value %d\n", value);
        return false;
    }
    return true;
}

void InstallStartupScreens() {
    GameFlowHooks& hooks = GetGameFlowHooks();
    hooks.titleMenu = &RunStartupTitleMenu;
    hooks.loadGame = &RunStartupLoadGame;
    hooks.restartFromLoad = &RestartFromLoadedGame;
    SetStartupPlateFunctions(&TopPlate, &BottomPlate);
    // No regional map until the program installs the strategic screen's (after this).
    SetMiddleMapFactory(nullptr);
}
