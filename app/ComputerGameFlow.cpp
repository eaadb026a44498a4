#include "app/ComputerGameFlow.h"

#include "data/GameData.h"
#include "data/files/StateHash.h"
#include "frame/FrameStep.h"
#include "frame/GameFlow.h"
#include "frame/system/Log.h"
#include "frame/MessagePump.h"
#include "strategy/turn/StrategySession.h"
#include "ui/MessageService.h"
#include "ui/PictureService.h"

namespace {

SpectatorRun g_run;
bool g_chosen = false;

// Once the spectator game: then the title has nothing more to offer.
TitleChoice SpectatorTitle() {
    if (g_chosen || IsQuitting()) return TitleChoice::Quit;
    g_chosen = true;
    return TitleChoice::NewGame;
}

bool StartSpectatorNewGame() {
    // Nobody reads a headless game's messages: they neither show nor wait for a click.
    if (g_run.headless) {
        SetMessageService(nullptr);
        SetPictureService(nullptr);
    }
    if (StartSpectatorGame(kSpectatorScenario, g_run.seed, {})) return true;
    GetErrLog().Writef("the spectator game could not be set up (scenario %d)\n", kSpectatorScenario);
    return false;
}

class SpectatorObserver final : public IMonthObserver {
public:
    bool OnMonthDone(CGameData& db, int32_t monthCounter) override {
        if (g_run.headless) GetErrLog().Writef("%s\n", FormatMonthLine(db, monthCounter).c_str());
        ++played_;
        // A frame between two months keeps the window answering and sees it closing.
        if (!g_run.headless) StepFrame();
        if (IsQuitting()) return false;
        return g_run.months == 0 || played_ < g_run.months;
    }

private:
    int32_t played_ = 0;
};

SpectatorObserver g_observer;

}  // namespace

void InstallSpectatorFlow(const SpectatorRun& run) {
    g_run = run;
    g_chosen = false;
    GameFlowHooks& hooks = GetGameFlowHooks();
    hooks.titleMenu = &SpectatorTitle;
    hooks.newGame = &StartSpectatorNewGame;
    StrategySessionServices services = GetStrategySessionServices();
    services.observer = &g_observer;
    SetStrategySessionServices(services);
}
