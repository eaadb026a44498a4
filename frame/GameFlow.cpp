/*
 * Takes the game from start-up through the title loop to process exit by calling hooks, each
 * tested for null before use. RunGameMain enters RunStrategicPlay once a game has been set up or
 * loaded, and the game-state word left by the session decides what follows it. IsQuitting is
 * checked between stages so that a closing window ends the loops.
 */
#include "frame/GameFlow.h"

#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "frame/MainWindow.h"
#include "frame/MessagePump.h"
#include "frame/Startup.h"

#include <string>
#include "platform/Clock.h"

#include <cstdlib>

namespace {
GameFlowHooks g_hooks;
bool g_ending = false;

// The title with no menu: an empty screen until the window closes.
TitleChoice RunEmptyTitle() {
    while (StepFrame() == 0) platform::SleepMs(1);
    return TitleChoice::Quit;
}
}  // namespace

void SetGameFlowHooks(const GameFlowHooks& hooks) { g_hooks = hooks; }
GameFlowHooks& GetGameFlowHooks() { return g_hooks; }

int32_t LoadScenario(int32_t n) {
    // A failure is remembered but does not stop the function: the later steps, the data reset
    // included, still run.
    int32_t result = 1;
    if (g_hooks.loadScenarioFile && !g_hooks.loadScenarioFile(0)) result = 0;
    // 255 marks that no scenario is loaded, so 0 to 254 are stored; LoadScenario(-1) reloads file
    // 0 and keeps the current number.
    if (n >= 0 && n < CGame::kNoScenario) GetGame().SetScenarioNumber(static_cast<uint8_t>(n));
    if (n >= 1 && g_hooks.loadScenarioFile) {
        if (!g_hooks.loadScenarioFile(n)) {
            GetErrLog().Writef("failed to load scenario %d\n", n);
            result = 0;
        }
    }
    if (g_hooks.resetGameData) g_hooks.resetGameData();
    if (g_hooks.refreshCityLinks) g_hooks.refreshCityLinks();
    return result;
}

int32_t StartUpGame() {
    std::string failure;
    if (g_hooks.reloadBalanceTable && !g_hooks.reloadBalanceTable(&failure)) {
        ShowStartupError(kStartupErrorGameData, failure);
        return kStartupErrorGameData;
    }
    if (!LoadScenario(0)) {
        ShowStartupError(kStartupErrorGameData, g_hooks.describeScenarioFailure
                                                    ? g_hooks.describeScenarioFailure(0)
                                                    : std::string("The scenario data could not be loaded."));
        return kStartupErrorGameData;
    }
    if (g_hooks.userDataAtStartUp) g_hooks.userDataAtStartUp();
    if (g_hooks.opening && !IsQuitting()) g_hooks.opening();
    return 0;
}

void RunStrategicPlay() {
    CGame& game = GetGame();
    for (;;) {
        // Cleared on each pass, because a leftover value such as Restart would end the newly
        // loaded session's loops at once.
        game.SetGameState(GameStateCode::Play);
        if (!g_hooks.strategicPlay || IsQuitting()) break;
        g_hooks.strategicPlay();
        const int32_t state = game.GetGameState();
        // When the reload fails or has no hook, neither branch below matches state 4, so play ends
        // and the title returns.
        if (state == static_cast<int32_t>(GameStateCode::Restart) && g_hooks.restartFromLoad &&
            g_hooks.restartFromLoad(game.GetRestartValue())) {
            continue;  // the loaded game plays on
        }
        if (state == static_cast<int32_t>(GameStateCode::Ending) && g_hooks.ending) {
            g_hooks.ending(game.GetEndingKind(), game.GetEndingOfficer());
        } else if (state == static_cast<int32_t>(GameStateCode::FurtherExit) && g_hooks.furtherExit) {
            g_hooks.furtherExit();
        }
        break;
    }
    // The ending and exit hooks still see their state while they run; it is cleared here so that
    // the title's loops do not start with an exit request.
    game.SetGameState(GameStateCode::Play);
}

void RunGameMain() {
    while (!IsQuitting()) {
        const TitleChoice choice = g_hooks.titleMenu ? g_hooks.titleMenu() : RunEmptyTitle();
        switch (choice) {
            case TitleChoice::NewGame:
                // When set-up returns false, no session starts and the loop shows the title again.
                if (g_hooks.newGame && g_hooks.newGame()) RunStrategicPlay();
                break;
            case TitleChoice::Load:
                if (g_hooks.loadGame && g_hooks.loadGame()) RunStrategicPlay();
                break;
            case TitleChoice::Online:
                if (g_hooks.onlineMode) g_hooks.onlineMode();
                // The online mode replaced the table; a failed reload is logged and
                // the table keeps what it holds.
                if (g_hooks.reloadBalanceTable) g_hooks.reloadBalanceTable(nullptr);
                break;
            case TitleChoice::Quit:
            default:
                return;
        }
    }
}

void RunShutdown() {
    if (g_hooks.fadeOutMusic) g_hooks.fadeOutMusic(kShutdownMusicFadeMs);
    // Comes before the teardown, so the online session is reset while what start-up built still
    // exists.
    if (g_hooks.resetOnline) g_hooks.resetOnline();
    RunStartupTeardown();
}

void ShutDownGame() {
    RunShutdown();
    std::exit(0);
}

void EndGameProcess() {
    if (g_ending) return;
    // Set before the window is destroyed, so a further call made while the window or process is
    // going down returns at once. This path skips RunShutdown, with its fade, online reset and
    // teardown.
    g_ending = true;
    DestroyMainWindow();
    std::exit(1);
}

bool IsProgramEnding() { return g_ending; }
