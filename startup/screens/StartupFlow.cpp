#include "startup/screens/StartupFlow.h"

#include "frame/MessagePump.h"
#include "frame/system/Log.h"
#include "graphics/resources/ImageSet.h"
#include "startup/screens/Layout.h"
#include "startup/screens/LoadDialog.h"
#include "startup/screens/StartupBaseDialog.h"
#include "startup/screens/StartupTitle.h"
#include "strategy/turn/GameLoad.h"
#include "ui/MiddleMap.h"
#include "ui/widgets/Dialog.h"

namespace {
bool g_held83 = false;
bool g_held88 = false;

VxRect TopPlate(const VxRect& dialog) { return GetBarRect(0, &dialog); }
VxRect BottomPlate(const VxRect& dialog) { return GetBarRect(1, &dialog); }
}  // namespace

void PreloadStartupResources() {
    if (!g_held83) g_held83 = LoadImageSet(kStartupModalImageSet) != 0;
    if (!g_held88) g_held88 = LoadImageSet(kStartupOpenImageSet) != 0;
    PreloadDialogBackground();
}

void ReleaseStartupResources() {
    if (g_held88) ReleaseImageSet(kStartupOpenImageSet);
    if (g_held83) ReleaseImageSet(kStartupModalImageSet);
    g_held83 = g_held88 = false;
    ReleaseSharedDialogBackground();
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
    // The regional map comes with the strategic main screen; until then there is none.
    SetMiddleMapFactory(nullptr);
}
