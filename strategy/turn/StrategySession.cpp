#include "strategy/turn/StrategySession.h"

#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/files/SaveDataFile.h"
#include "frame/Game.h"
#include "frame/GameFlow.h"
#include "frame/MessagePump.h"
#include "frame/system/Log.h"
#include "rules/core/Relink.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedRandom.h"
#include "rules/forces/Distances.h"
#include "rules/officers/OfficerLists.h"
#include "ui/ForceMapService.h"
#include "strategy/month/ForeignTribes.h"
#include "strategy/month/MonthEnd.h"
#include "strategy/turn/MonthTurnSteps.h"
#include "strategy/turn/GameLoad.h"
#include "strategy/turn/MonthTurns.h"

namespace {

IStrategyPhase* g_phase = nullptr;
SessionStart g_start = SessionStart::NewGame;
StrategySessionServices g_services;

// The shared generator of a month: from the game salt and the month counter
// only, so a month replays the same from a save.
void ReseedSharedRandom(const CGameData& db) {
    SetSharedRandomState(SeededRandomSeed(db.GetProgress(ProgressField::gameSalt),
                                          db.GetProgress(ProgressField::monthCounter), 0, 0, 0, 0));
}

// Marks the saves taken inside the observer as saves between months.
class BetweenMonthsScope {
public:
    BetweenMonthsScope() : saved_(IsSavingBetweenMonths()) { SetSavingBetweenMonths(true); }
    ~BetweenMonthsScope() { SetSavingBetweenMonths(saved_); }
    BetweenMonthsScope(const BetweenMonthsScope&) = delete;
    BetweenMonthsScope& operator=(const BetweenMonthsScope&) = delete;

private:
    bool saved_;
};

// The month end shows on a map of its own on the player ruler's city (the date's city
// without one), closed when it is done; the headless provider makes none.
void RunMonthEndOnMap(CGameData& db, IMonthScreenProvider& provider) {
    MonthScreen screen(provider);
    const int32_t rulerCity = GetPlayerCityId(db);
    if (!screen.Open(db, rulerCity >= 0 ? rulerCity : PickDateCityId(db)))
        GetErrLog().Write("the month end's map could not be made\n");
    // A load from the system window comes after the closing turn faded the screen out, and
    // the restart fades nothing in: the month end's messages and questions stand on this map.
    if (IForceMap* map = screen.Map()) map->FadeInTopScreen();
    ProcessMonthEnd(db, screen.Map());
    screen.Close();
}

}  // namespace

void BeginStrategyPhase() {
    if (g_phase) g_phase->Begin();
}

void EndStrategyPhase() {
    if (g_phase) g_phase->End();
}

IStrategyPhase* SetStrategyPhase(IStrategyPhase* phase) {
    IStrategyPhase* old = g_phase;
    g_phase = phase;
    return old;
}

StrategySessionResult RunStrategySession(CGameData& db, SessionStart start, const StrategySessionServices& services) {
    StrategySessionResult result;
    CGame& game = GetGame();
    if (RefusePlayerGameWithoutPlayerTurn(db)) {
        result.refused = true;
        result.word = game.GetGameState();
        return result;
    }
    CHeadlessMonthScreenProvider headless;
    IMonthScreenProvider& provider = services.screens ? *services.screens : headless;

    int32_t newGame = start == SessionStart::NewGame ? 1 : 0;
    int32_t loadedGame = start == SessionStart::LoadedInTurn ? 1 : 0;
    bool monthEnd = start == SessionStart::LoadedBetweenMonths;
    if (newGame) RebuildTurnOrder(db);
    LoadForeignTribeInvasionTable();

    for (;;) {
        game.SetGameState(GameStateCode::Play);
        ReseedSharedRandom(db);
        BeginStrategyPhase();
        ++result.months;
        if (monthEnd) RunMonthEndOnMap(db, provider);
        monthEnd = true;
        if (game.GetGameState() == 0) RunMonthTurns(db, provider, newGame, loadedGame);
        newGame = 0;
        loadedGame = 0;
        EndStrategyPhase();
        // A save between months keeps the records only, and a load works the
        // routes between the cities and the cut-off flags out anew from the
        // owners, the treaties and the rulers' places; within the month they
        // follow only the rules that update them, so a treaty made after a
        // force's turn, or a ruler who moved in his turn, may have left them
        // behind. The month boundary brings them to what a load gives, so that
        // a game saved here plays on as this one.
        RefreshCityLinks(db);
        RebuildCutOffFlags(db);

        bool goOn = true;
        if (services.observer) {
            const BetweenMonthsScope between;
            goOn = services.observer->OnMonthDone(db, db.GetProgress(ProgressField::monthCounter));
        }
        int32_t word = game.GetGameState();
        if (word == 0 || word == static_cast<int32_t>(GameStateCode::ContinueMonthEnd)) {
            // A closing program ends strategic play at the month's end as well: a month without
            // a turn of the player's (his force gone, or none) waits on nothing that would see
            // the window close, and would run on without end.
            if (goOn && !IsQuitting()) continue;
            if (!goOn) result.stoppedByObserver = true;
            word = static_cast<int32_t>(GameStateCode::ReturnToTitle);
        } else if (word < 1 || word > 4) {
            GetErrLog().Writef("game state %d ends strategic play as a return to the title\n", word);
            word = static_cast<int32_t>(GameStateCode::ReturnToTitle);
        }
        result.stoppedByObserver = result.stoppedByObserver || !goOn;
        game.SetGameState(word);
        result.word = word;
        return result;
    }
}

void SetSessionStart(SessionStart start) { g_start = start; }
SessionStart GetSessionStart() { return g_start; }

SessionStart SessionStartForSaveFlags(uint32_t flags) {
    return (flags & kSaveFlagBetweenMonths) != 0 ? SessionStart::LoadedBetweenMonths : SessionStart::LoadedInTurn;
}

void SetStrategySessionServices(const StrategySessionServices& services) { g_services = services; }
const StrategySessionServices& GetStrategySessionServices() { return g_services; }

void RunInstalledStrategySession() {
    const SessionStart start = g_start;
    // A reload (word 4) continues in a turn unless the load says otherwise.
    g_start = SessionStart::LoadedInTurn;
    RunStrategySession(GetGameData(), start, g_services);
}

void InstallStrategySession() { GetGameFlowHooks().strategicPlay = &RunInstalledStrategySession; }

bool PrepareSpectatorGame(CGameData& db, int32_t seed, const SpectatorGameOptions& options) {
    const auto inOption = [](int32_t v) { return v >= 0 && v <= 2; };
    if (seed < 0 || seed > kMaxSpectatorSeed || !inOption(options.aiOption) || !inOption(options.lifespanMode) ||
        !inOption(options.deathInBattle))
        return false;
    CForceElement& forces = db.GetForceElement();
    for (uint32_t f = 0; f < 40; ++f)
        if (CForce* force = forces.GetForce(f)) force->Set(ForceField::isPlayer, 0);
    db.SetProgress(ProgressField::gameSalt, seed);
    db.SetProgress(ProgressField::difficulty, options.aiOption);
    db.SetProgress(ProgressField::lifespanMode, options.lifespanMode);
    db.SetProgress(ProgressField::deathInBattle, options.deathInBattle);
    return true;
}

bool StartSpectatorGame(int32_t scenario, int32_t seed, const SpectatorGameOptions& options) {
    if (seed < 0 || seed > kMaxSpectatorSeed || scenario < 0 || scenario >= CGame::kNoScenario) return false;
    if (!LoadScenario(scenario)) return false;
    if (!PrepareSpectatorGame(GetGameData(), seed, options)) return false;
    ForgetPreviousGame();
    SetSessionStart(SessionStart::NewGame);
    return true;
}
