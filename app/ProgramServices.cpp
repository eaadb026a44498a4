#include "app/ProgramServices.h"

#include <memory>

#include "battle/core/BattleManagers.h"
#include "data/DataFlowHooks.h"
#include "editor/UserData.h"
#include "engine/System.h"
#include "events/flow/EventManager.h"
#include "frame/DisplayMode.h"
#include "frame/Input.h"
#include "frame/Log.h"
#include "frame/MainWindow.h"
#include "frame/Startup.h"
#include "graphics/surface/Blit.h"
#include "graphics/display/DisplayFrameHooks.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/display/ScreenBackground.h"
#include "graphics/resources/ResourceStartup.h"
#include "platform/Window.h"
#include "rules/core/GameRules.h"
#include "rules/forces/HistoricalCourse.h"
#include "sound/game/SoundManagerService.h"
#include "startup/SystemDataFile.h"
#include "ui/widgets/Buttons.h"
#include "ui/widgets/Cursors.h"
#include "ui/widgets/WidgetSounds.h"
#include "ui/widgets/WorkSurfaces.h"

namespace {

std::unique_ptr<CVexorDisplayManager> g_display;

// The display manager: the back buffer of the window's client size, presented
// to the main window by changed rectangles, plugged into the frame step.
bool StartDisplay(void*) {
    platform::IWindow* window = GetMainWindow();
    if (!window) return false;
    DetectSse2();
    g_display = std::make_unique<CVexorDisplayManager>(window->ClientWidth(), window->ClientHeight(),
                                                       &zngl::SystemAllocator());
    if (!g_display->Ok()) {
        g_display.reset();
        return false;
    }
    SetDisplayManager(g_display.get());
    g_display->SetPresentWindow(window);
    InstallDisplayFrameHooks(g_display.get());
    // The shared work surfaces, from their own locked allocator; one that cannot be made
    // is logged and stays empty (its pool slot is skipped).
    CreateWorkSurfaces();
    return true;
}

// A new display mode: the back buffer takes the new client size and the backdrop is
// rebuilt for it.
void OnDisplayModeChanged(int32_t width, int32_t height, int32_t) {
    if (g_display) g_display->Resize(width, height);
    if (!RefreshScreenBackground()) GetErrLog().Write("the screen background could not be rebuilt\n");
}

}  // namespace

void InstallProgramServices(bool headless) {
    SetStartupStep(StartupStep::Display, StartDisplay, nullptr);
    SetDisplayModeChangedHook(OnDisplayModeChanged);
    InstallResourceStartupSteps();
    InstallDatabaseFlowHooks();
    InstallUserDataHooks();
    InstallGameRules();
    InstallEventSystem();
    InstallSystemDataHooks();
    InstallBattleStartupSteps();
    InstallSoundServices(headless);
    InstallWidgetSounds();
    // The rules hide the tooltip balloon through the toolkit's balloon seam.
    SetBalloonHideFunction(&HideTooltipBalloon);
}

void ShowFirstScreen() {
    LoadProgramCursors();
    SetDefaultCursor();
    if (!ShowPlaceholderTitle()) GetErrLog().Write("title screen could not be shown\n");
}

void StopProgramServices() {
    SetDisplayModeChangedHook(nullptr);
    HideScreenBackground();
    HidePlaceholderTitle();
    ReleaseProgramCursors();
    StopResourceServices();
    StopBattleManagers();
    DestroyWorkSurfaces();
    if (g_display) {
        RemoveDisplayFrameHooks(g_display.get());
        SetDisplayManager(nullptr);
        g_display.reset();
    }
}
