/*
 * Runs a computer-only game through the game flow's hooks, with the run's settings and results
 * kept in file-level state because the hooks take no arguments. The title hook picks a new game or
 * a load once, the matching hook starts it, and the month observer ends play by returning false.
 * InstallSpectatorFlow must therefore fill g_run before the flow calls a hook.
 */
#include "app/ComputerGameFlow.h"

#include "data/GameData.h"
#include "data/files/StateHash.h"
#include "frame/FrameStep.h"
#include "frame/GameFlow.h"
#include "frame/system/Log.h"
#include "frame/MessagePump.h"
#include "startup/SaveSlots.h"
#include "strategy/turn/GameLoad.h"
#include "strategy/turn/StrategySession.h"
#include "ui/MessageService.h"
#include "ui/PictureService.h"

namespace {

SpectatorRun g_run;
bool g_chosen = false;
bool g_failed = false;
bool (*g_programLoad)() = nullptr;  // the program's own load hook

// Once the spectator game: then the title has nothing more to offer.
TitleChoice SpectatorTitle() {
    // The choice is marked as used before the game starts, so a start that fails also gives Quit
    // at the next title instead of another try.
    if (g_chosen || IsQuitting()) return TitleChoice::Quit;
    g_chosen = true;
    return g_run.load.empty() ? TitleChoice::NewGame : TitleChoice::Load;
}

// Nobody reads a headless game's messages: they neither show nor wait for a click.
void QuietHeadlessMessages() {
    if (!g_run.headless) return;
    SetMessageService(nullptr);
    SetPictureService(nullptr);
}

bool StartSpectatorNewGame() {
    QuietHeadlessMessages();
    if (StartSpectatorGame(kSpectatorScenario, g_run.seed, {})) return true;
    GetErrLog().Writef("the spectator game could not be set up (scenario %d)\n", kSpectatorScenario);
    return false;
}

bool LoadComputerGame() {
    QuietHeadlessMessages();
    // The name has to be set first: the wrapped load hook takes no argument that could carry it.
    SetSaveToLoad(g_run.load);
    if (g_programLoad && g_programLoad()) return true;
    g_failed = true;
    if (!g_programLoad) GetErrLog().Write("the program has no load\n");
    return false;
}

void SaveAfterLastMonth(CGameData& db) {
    const std::string name = SaveSlotFileName(g_run.saveSlot);
    if (SaveGameToSlot(g_run.saveSlot) != SaveSlotResult::Ok) {
        g_failed = true;
        GetErrLog().Writef("save %s failed\n", name.c_str());
        return;
    }
    GetErrLog().Writef("saved %s %016llx\n", name.c_str(), static_cast<unsigned long long>(StateHash(db)));
}

class SpectatorObserver final : public IMonthObserver {
public:
    bool OnMonthDone(CGameData& db, int32_t monthCounter) override {
        if (g_run.headless) GetErrLog().Writef("%s\n", FormatMonthLine(db, monthCounter).c_str());
        ++played_;
        // A frame between two months keeps the window answering and sees it closing.
        if (!g_run.headless) StepFrame();
        if (IsQuitting()) return false;
        // With months = 3, the first two calls return true and the third goes on to the save and
        // stops. A quit has already returned above, so an interrupted run writes no save.
        if (g_run.months == 0 || played_ < g_run.months) return true;
        if (g_run.saveSlot >= 0) SaveAfterLastMonth(db);
        return false;
    }

private:
    int32_t played_ = 0;
};

SpectatorObserver g_observer;

}  // namespace

void InstallSpectatorFlow(const SpectatorRun& run) {
    g_run = run;
    g_chosen = false;
    g_failed = false;
    GameFlowHooks& hooks = GetGameFlowHooks();
    hooks.titleMenu = &SpectatorTitle;
    hooks.newGame = &StartSpectatorNewGame;
    // On a repeated install the hook is already LoadComputerGame; storing it as the program's own
    // would make it call itself without end.
    if (hooks.loadGame != &LoadComputerGame) g_programLoad = hooks.loadGame;
    hooks.loadGame = &LoadComputerGame;
    StrategySessionServices services = GetStrategySessionServices();
    services.observer = &g_observer;
    SetStrategySessionServices(services);
}

bool SpectatorRunFailed() { return g_failed; }
