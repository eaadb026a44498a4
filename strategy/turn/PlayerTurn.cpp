/*
 * Runs the player's part of a month, from the opening of his map to the AI's work in the districts
 * his ruler does not lead. InstallPlayerTurn puts RunPlayerForceTurn into the month's steps; it
 * runs the monthly events, lets the advisor speak, and hands over to RunPlayerScreens, which waits
 * for requests until the turn ends. The MonthScreen is shared throughout and its map may be
 * replaced or missing after a step, so the code fetches it anew. A non-zero game state means play
 * is ending, and it is tested after steps that may set it.
 */
#include "strategy/turn/PlayerTurn.h"

#include <memory>

#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "frame/DisplayMode.h"
#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "graphics/sprite/EffectAnime.h"
#include "rules/cities/CityQueries.h"
#include "rules/cities/CityTechChanges.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/ForceQueries.h"
#include "rules/forces/HistoricalCourse.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/AiWorkRecord.h"
#include "strategy/DistrictOrders.h"
#include "strategy/ai/AiManager.h"
#include "strategy/diplomacy/AdvisorBriefing.h"
#include "strategy/diplomacy/AdvisorExplanations.h"
#include "strategy/diplomacy/AdvisorProposals.h"
#include "strategy/talent/TalentTurn.h"
#include "strategy/turn/CommandActions.h"
#include "strategy/turn/CommandActionsShared.h"
#include "strategy/turn/ForceMonthSteps.h"
#include "strategy/turn/MonthTurnSteps.h"
#include "strategy/turn/MonthTurns.h"
#include "strategy/turn/Petitions.h"
#include "strategy/turn/PlayerEvents.h"
#include "strategy/turn/StrategySession.h"
#include "ui/ForceMapService.h"
#include "ui/SpectatorMode.h"

namespace {

// Replaceable parts of the turn: the display change, the plan presentation and the requested
// battle. An empty entry falls back to ChangeDisplayMode for the first and to a log line for the
// other two.
PlayerTurnHooks g_hooks;
PlayerTurnTraceFn g_trace = nullptr;
// Set only during the request wait in RunPlayerScreens and null otherwise. It does not own the
// screen.
IForceMap* g_waiting = nullptr;

// Marks the screen as waiting for the player while it lives.
class WaitingScreen {
public:
    explicit WaitingScreen(IForceMap* s) { g_waiting = s; }
    ~WaitingScreen() { g_waiting = nullptr; }
    // A copy would clear the pointer when it died, while the original was still waiting.
    WaitingScreen(const WaitingScreen&) = delete;
    WaitingScreen& operator=(const WaitingScreen&) = delete;
};

// Valid plan numbers run from 0 to 59; Take treats others as no plan.
constexpr int32_t kPlanCount = 60;
constexpr int32_t kCityAdvice = 10106;
constexpr int32_t kPetitionReminder = 10119;

void Trace(const char* step) {
    if (g_trace) g_trace(step);
}

bool Leaving() { return GetGame().GetGameState() != 0; }

// Guards ids from the request block and the saved progress, where -1 or another number outside the
// range may stand for no city.
bool IsCity(int32_t city) { return city >= 0 && city < kCityCount; }

// One frame: the AI manager's frame step when it has one (tests count frames there).
int StepTurnFrame() {
    StrategyAiManager* manager = GetStrategyAiManager();
    AiFrameStepFn step = manager ? manager->GetFrameStep() : nullptr;
    return step ? step() : StepFrame();
}

bool IsOwnCity(CGameData& db, int32_t city, int32_t force) {
    const CCity* c = IsCity(city) ? FindCity(db, city) : nullptr;
    return c && c->GetForceId() == force && CityIsPlayerCity(db, *c);
}

// The recorded city when it is a city of the player, else his first ruler's seat.
int32_t FindPlayerCity(CGameData& db, int32_t force) {
    // The recorded city may have been lost since it was stored, so it is checked again. The search
    // then takes the lowest-numbered ruler's seat of the force. The -1 makes RunPlayerForceTurn
    // return 0.
    const int32_t recorded = db.GetProgress(kPlayerCity);
    if (IsOwnCity(db, recorded, force)) return recorded;
    for (int32_t c = 0; c < kCityCount; ++c)
        if (const CCity* city = FindCity(db, c); city && IsOwnCity(db, c, force) && CityIsRulerSeat(db, *city)) return c;
    return -1;
}

// Goes by the ruler's own record, so the result follows him when he changes district; -1 when he
// has no record.
int32_t RulerDistrictIdOf(CGameData& db, const CForce& f) {
    const CPerson* ruler = FindPerson(db, f.Get(ForceField::ruler));
    return ruler ? ruler->Get(PersonField::district) : -1;
}

// The busy word saved and cleared around notices, the balloon hidden; put back after.
class QuietScreen {
public:
    QuietScreen(CGameData& db, MonthScreen& screen) : db_(db), screen_(screen) {
        if (IForceMap* s = screen.Map()) {
            // Without a screen saved_ stays 0, and the destructor then behaves as if the screen
            // had not been busy.
            saved_ = s->Busy();
            s->SetBusy(0);
        }
        if (!IsSpectatorMode()) HideBalloonInfo(db);
    }
    ~QuietScreen() {
        // Asks for the map again instead of keeping the pointer: RunSecretPlanScreen replaces the
        // screen while a QuietScreen lives, and the saved word then goes to the new one.
        if (IForceMap* s = screen_.Map()) s->SetBusy(saved_);
        if (saved_ == 0 && !IsSpectatorMode()) HideBalloonInfo(db_);
    }
    QuietScreen(const QuietScreen&) = delete;
    QuietScreen& operator=(const QuietScreen&) = delete;

private:
    CGameData& db_;
    MonthScreen& screen_;
    int32_t saved_ = 0;
};

// The screen for the computer's part after the player's: buttons on, and the
// spectator's or the plain parts.
void ShowForComputer(CGameData& db, IForceMap* s) {
    if (!s) return;
    s->EnableCityButtons(true);
    if (IsSpectatorMode()) {
        s->SetBusy(1);
        s->ShowParts(1, 0, 1, 0, 1);
    } else {
        s->SetBusy(0);
        HideBalloonInfo(db);
        s->ShowParts(1, 0, 0, 0, 0);
    }
}

bool ChangeMode(int32_t width, int32_t height, int32_t fullScreen) {
    return g_hooks.changeDisplayMode ? g_hooks.changeDisplayMode(width, height, fullScreen)
                                     : ChangeDisplayMode(width, height, fullScreen);
}

TurnScreenKind KindOf(bool cityView) { return cityView ? TurnScreenKind::CityView : TurnScreenKind::PlayerForceMap; }

// The screen made again in another display mode: the old one goes first, the
// strategy phase is torn down and set up around the change.
bool RemakeInMode(CGameData& db, MonthScreen& screen, int32_t city, bool cityView, const MainScreenRequest& mode) {
    // The city view or map kind has to be read before this call, which is why it comes in as
    // cityView. The mode must be a copy as well, since the request block belongs to the screen
    // that closes here.
    screen.Close();
    EndStrategyPhase();
    ChangeMode(mode.displayWidth, mode.displayHeight, mode.fullScreen);
    BeginStrategyPhase();
    LoadEffectAnimeData(0);
    // In spectator mode the plain force map is made, even if the city view was open before.
    const TurnScreenKind kind = IsSpectatorMode() ? TurnScreenKind::ForceMap : KindOf(cityView);
    if (!screen.Replace(db, city, kind)) {
        GetErrLog().Write("the screen could not be made in the new display mode\n");
        return false;
    }
    if (IForceMap* s = screen.Map()) s->ShowParts(1, 0, 0, 0, 0);
    return true;
}

// What the turn took from the screen's request block.
struct TakenRequest {
    int32_t target = -1;
    // In the order RunSecretPlanScreen receives them: the plan, its force, two officers and two
    // flags.
    std::array<int32_t, 6> plan{-1, -1, -1, -1, -1, -1};
    bool planNamed = false;
    bool switchScreen = false;
    bool endTurn = false;
    bool display = false;
    bool battle = false;
    int32_t battleKind = 0;
    MainScreenRequest mode;
};

TakenRequest Take(CGameData& db, MainScreenRequest& block, int32_t city) {
    TakenRequest t;
    // Without a valid target the current city is meant, so the turn has a city to open in either
    // case.
    t.target = IsCity(block.targetCity) ? block.targetCity : city;
    // Stored in the saved progress, where FindPlayerCity looks first on the next turn.
    if (IsCity(block.rememberCity)) db.SetProgress(kPlayerCity, block.rememberCity);
    t.plan = block.planResult;
    t.planNamed = t.plan[0] >= 0 && t.plan[0] < kPlanCount;
    // Naming the current city, or none, asks for the other view of it. On city 7, a target of 7 or
    // -1 switches between map and city view, while 9 opens city 9.
    t.switchScreen = t.target == city || t.planNamed;
    t.endTurn = block.endTurn != 0;
    t.display = block.displayChange != 0;
    t.battle = block.battleRequest != 0;
    t.battleKind = block.battleKind;
    // Copies the whole block for its display settings, and has to come before the reset in the
    // next line, which keeps the request from being taken twice.
    t.mode = block;
    block = MainScreenRequest{};
    return t;
}

}  // namespace

void SetPlayerTurnHooks(const PlayerTurnHooks& hooks) { g_hooks = hooks; }
const PlayerTurnHooks& GetPlayerTurnHooks() { return g_hooks; }

IForceMap* GetWaitingPlayerScreen() { return g_waiting; }

// Hands back the previous trace so that a caller can restore it; null turns tracing off.
PlayerTurnTraceFn SetPlayerTurnTrace(PlayerTurnTraceFn trace) {
    PlayerTurnTraceFn old = g_trace;
    g_trace = trace;
    return old;
}

void RepeatDisplayModeChanges(CGameData& db, int32_t city, MonthScreen& screen) {
    for (;;) {
        IForceMap* s = screen.Map();
        MainScreenRequest* block = s ? s->TurnRequest() : nullptr;
        // Asks for the settings again on the screen just made. A result of 0 ends the loop, and
        // another value brings one more change of mode.
        if (!block || Leaving() || s->ReopenScreenSettings() == 0) return;
        Trace("RepeatDisplayModeChange");
        // A copy, because RemakeInMode closes the screen that holds the block before it uses the
        // mode.
        const MainScreenRequest mode = *block;
        if (!RemakeInMode(db, screen, city, screen.HoldsCityView(), mode)) return;
    }
}

void RunSecretPlanScreen(CGameData& db, MonthScreen& screen, int32_t plan, int32_t city, int32_t playerForce,
                         int32_t planForce, int32_t officer1, int32_t officer2, int32_t flag1, int32_t flag2) {
    IForceMap* s = screen.Map();
    if (!s) return;
    Trace("SecretPlanPresentation");
    // The earlier state is needed only if no new map can be made; the screen that is still there
    // then gets its buttons back as they were.
    const bool buttons = s->EnableCityButtons(false);
    if (g_hooks.showPlanPresentation)
        g_hooks.showPlanPresentation(db, *s, plan, city, playerForce, planForce, officer1, officer2, flag1, flag2);
    else GetErrLog().Writef("no secret-plan presentation is installed; plan %d is not shown\n", plan);
    if (!screen.Replace(db, city, TurnScreenKind::PlayerForceMap)) {
        if (IForceMap* still = screen.Map()) still->EnableCityButtons(buttons);
        return;
    }
}

void RunPlayerScreens(CGameData& db, int32_t city, MonthScreen& screen) {
    // Needs a valid city and a screen. Otherwise the player's part ends at once, without a wait.
    if (!IsCity(city) || !screen.Map()) return;
    screen.Map()->ShowParts(1, 1, 1, 1, 1);
    const int32_t playerForce = GetPlayerForceId(db);
    for (;;) {
        IForceMap* s = screen.Map();
        if (!s) return;
        MainScreenRequest* block = s->TurnRequest();
        if (!block) {
            GetErrLog().Write("the player's screen takes no requests; the turn ends\n");
            return;
        }
        *block = MainScreenRequest{};
        s->SetBusy(1);
        // The request wait.
        Trace("RequestWait");
        TakenRequest t;
        bool taken = false;
        const WaitingScreen waiting(s);
        while (!taken) {
            s->TickScreen();
            // The block is read after the tick, so a request made during this tick is taken in the
            // same pass.
            if (block->requestFlag) {
                t = Take(db, *block, city);
                taken = true;
            }
            if (StepTurnFrame() != 0 && !taken) {
                // The program closes: the game leaves for the title.
                GetGame().SetGameState(GameStateCode::ReturnToTitle);
                s->SetBusy(0);
                return;
            }
        }
        // The guard object lives until the end of this pass, so the pointer is cleared by hand as
        // soon as the wait is over. The destructor serves the early return above.
        g_waiting = nullptr;
        s->SetBusy(0);
        HideBalloonInfo(db);
        s->ShowParts(0, 0, 0, 0, 0);
        s->FadeOutTopScreen();
        // Read now, because closing or replacing the screen below changes the answer.
        const bool wasCityView = screen.HoldsCityView();
        bool opened = true;
        // The order of the tests settles a block with several requests: ending the turn comes
        // before a battle, then a display change, then a switch of view, and opening another city
        // is what remains.
        if (t.endTurn) {
            Trace("EndTurn");
            screen.Replace(db, city, TurnScreenKind::ForceMap);
            if (IForceMap* now = screen.Map()) {
                ShowForComputer(db, now);
                if (!Leaving()) now->FadeInTopScreen();
            }
            return;
        }
        if (t.battle) {
            Trace("Battle");
            screen.Close();
            EndStrategyPhase();
            bool toTitle = false;
            if (g_hooks.runRequestedBattle) toTitle = g_hooks.runRequestedBattle(db, t.battleKind);
            else GetErrLog().Writef("no requested battle is installed; battle %d is not fought\n", t.battleKind);
            // Set up again whatever the battle returned, so that it pairs with the
            // EndStrategyPhase above even when the game goes on to the title.
            BeginStrategyPhase();
            if (toTitle) {
                GetGame().SetGameState(GameStateCode::ReturnToTitle);
                return;
            }
            if (!Leaving()) {
                // Comes back in the view the player left, on the city the request named.
                opened = screen.Replace(db, t.target, KindOf(wasCityView));
                PlayCityBgm(db, t.target);
            }
        } else if (t.display) {
            Trace("DisplayChange");
            opened = RemakeInMode(db, screen, city, wasCityView, t.mode);
            // A display change keeps the current city even if the block named another one, so the
            // steps after the branches work on the city that is shown.
            t.target = city;
            if (IForceMap* now = screen.Map()) now->FadeInTopScreen();
            RepeatDisplayModeChanges(db, city, screen);
            if (IForceMap* now = screen.Map(); now && !Leaving()) now->ReopenSystemWindow();
        } else if (t.switchScreen) {
            // A named plan leads to the map from either view, because its presentation starts
            // there. Without a plan the view simply changes over: city view to map, map to city
            // view.
            const bool toMap = t.planNamed || wasCityView;
            Trace(t.planNamed ? "SwitchForPlan" : toMap ? "SwitchToForceMap" : "SwitchToCityView");
            if (!toMap) PlayCityBgm(db, t.target);
            if (!Leaving()) {
                opened = screen.Replace(db, t.target, KindOf(!toMap));
                if (IForceMap* now = screen.Map()) now->ShowParts(1, 0, 0, 0, 0);
            }
            if (t.planNamed && !Leaving()) {
                // Lives through the presentation and the explanation, and gives the busy word back
                // to the screen that is there by then.
                const QuietScreen quiet(db, screen);
                RunSecretPlanScreen(db, screen, t.plan[0], t.target, playerForce, t.plan[1], t.plan[2], t.plan[3],
                                    t.plan[4], t.plan[5]);
                if (IForceMap* now = screen.Map()) now->ShowParts(1, 0, 0, 0, 0);
                Explain(db, playerForce, Explanation::MainScreenEvent);
            }
        } else {
            Trace("OpenOtherCity");
            // Another city opens in the city view, even when the player came from the map.
            opened = screen.Replace(db, t.target, TurnScreenKind::CityView);
            PlayCityBgm(db, t.target);
        }
        // A non-zero word ends the player's part at once (the screen may be gone).
        if (Leaving()) return;
        if (!opened) GetErrLog().Writef("the screen of city %d could not be made; the player stays\n", t.target);
        // After a failed opening this may still be the earlier screen, and the player goes on with
        // it. With no screen left, his part ends.
        s = screen.Map();
        if (!s) return;
        {
            const QuietScreen quiet(db, screen);
            s->ShowParts(1, 0, 0, 0, 0);
            s->RefreshArrangement();
            s->FadeInTopScreen();
            if (screen.HoldsCityView()) {
                const CCity* c = FindCity(db, t.target);
                const CDistrict* d = c ? FindDistrict(db, c->Get(CityField::district)) : nullptr;
                const int32_t owner = c ? c->GetForceId() : -1;
                const CForce* of = FindForce(db, owner);
                const int32_t advisor = GetForceAdvisorId(db, owner);
                // The advisor's words follow the advice setting, as his explanations do.
                const auto advise = [&](int32_t message) {
                    if (GetStrategyAdviceSetting() == 1) return;
                    const RuleRequest request = RuleRequest(message)
                                                    .Tag(RecordKind::Person, advisor, 0)
                                                    .Tag(RecordKind::Person, of->Get(ForceField::ruler), 1);
                    // An advisor without a person record cannot speak, so the message is then
                    // shown without a speaker.
                    if (FindPerson(db, advisor)) command_actions::Say(db, request, advisor);
                    else command_actions::Show(db, request);
                };
                // The test of the owner comes first because advise reads the ruler from that
                // record without a test of its own.
                if (of && of->Get(ForceField::isPlayer) != 0 && d && d->IsLedByRuler()) advise(kCityAdvice);
                if (of && HasOpenPetitions(db, t.target, owner)) advise(kPetitionReminder);
            }
            // The full set of parts returns only after the advice has been given and the
            // QuietScreen is about to end.
            s->ShowParts(1, 1, 1, 1, 1);
        }
        s->RefreshLabels();
        // Moves on only when the new screen was made. The next pass uses this city as the default
        // target and to tell a switch of view from a new city.
        if (opened) city = t.target;
    }
}

int32_t RunPlayerForceTurn(CGameData& db, int32_t force, MonthScreen& screen, int32_t newGame, int32_t loadedGame) {
    // 1.-3.
    CForce* f = force >= 0 && force < kForceCount ? FindForce(db, force) : nullptr;
    // A result of 0 means that no turn was played, for want of the force or of a city to start
    // from. The later returns give 1, also when play ends halfway.
    if (!f) return 0;
    Trace("SecretPlanStates");
    UpdateSecretPlanStates(db);
    ValidateDistrictOrders(db, force);
    const int32_t city = FindPlayerCity(db, force);
    if (city < 0) return 0;
    // Only an ordinary month brings the monthly steps. Starting or loading a game skips their
    // events, gains and petitions but keeps the briefing and the player's screens.
    const bool monthly = newGame == 0 && loadedGame == 0;
    // 4.
    PlayStrategyBgm(db);
    if (IForceMap* s = screen.Map()) {
        s->RefreshCityPanels();
        s->ShowParts(1, 0, 0, 0, 0);
        s->BlinkCity(city, 1, true);
    }
    // 5.-6. The player's map is made before the old screen goes.
    Trace("OpenPlayerMap");
    // If the map cannot be made, the steps down to the advisor are skipped, and the turn goes on
    // with whatever screen is left.
    const bool opened = screen.Replace(db, city, TurnScreenKind::PlayerForceMap);
    auto table = std::make_unique<CommandActionTable>();
    table->arrivalsOnly = 0;
    if (opened) {
        if (IForceMap* s = screen.Map()) {
            s->ShowParts(1, 0, 0, 0, 0);
            s->RefreshLabels();
            // A game loaded from the main screen starts here on the screen the old game's
            // turn faded out (no computer's turn came before to fade it in): the player's
            // map is shown before anything is said on it. A shown screen is left alone.
            s->FadeInTopScreen();
        }
        // 7.
        BuiltLevelRows before{};
        BuiltLevelRows after{};
        // Read once and used for both snapshots, so that the same district is compared even if a
        // step in between moves the ruler.
        const int32_t district = RulerDistrictIdOf(db, *f);
        // Has to be taken before the monthly steps. Levels they change would otherwise be in both
        // snapshots and pass unnoticed.
        SnapshotDistrictBuiltLevels(db, district, before);
        // 8.-9.
        if (monthly) {
            Trace("MonthlySteps");
            MonthStartNotice(db, city);
            SecretPlanIncomeStep(db, force);
            OfficerContributionEvent(db, force);
            OfficerMeritEvent(db, force);
            CityTroopProductionStep(db, force);
            Trace("DueUnitCommands");
            ExecuteDueUnitCommands(*table, db, force, screen.Map());
            // The unit commands may have ended play; the district commands must not run after
            // that.
            if (Leaving()) return 1;
            Trace("DueDistrictCommands");
            ForceBonusStep(db, force);
            PlanRelationNotice(db, force, screen.Map());
            ExecuteDueDistrictCommands(*table, db, force, screen.Map());
        }
        if (Leaving()) return 1;
        // 10.
        if (IForceMap* s = screen.Map()) {
            // The commands may have given cities to other forces, so the owners on the map are
            // read again before anything more is shown.
            s->ReloadOwners(-1);
            s->RefreshLabels();
        }
        // 11. Each step may end play (an event, a ruler gone).
        if (monthly) {
            Trace("LaterSteps");
            // A table lets one loop test for the end of play after each step. The entries must
            // share one signature; the lambda for the pair event turns the force into its ruler's
            // district, looking the player's force up afresh.
            void (*const steps[])(CGameData&, int32_t) = {
                [](CGameData& d, int32_t) {
                    if (const CForce* ff = FindForce(d, GetPlayerForceId(d))) FacilityPairEvent(d, RulerDistrictIdOf(d, *ff));
                },
                &FacilityTrainingStep,
                [](CGameData& d, int32_t id) { RulerTitleStep(d, id); },
                &TickHisaku,
                &DropJoinedRecruitTargets,
                &ClearOfficerMonthMarks,
                &WeakBorderAdvice,
            };
            for (auto step : steps) {
                step(db, force);
                if (Leaving()) return 1;
            }
            SnapshotDistrictBuiltLevels(db, district, after);
            // Works from the difference between the two snapshots, so it comes after the last step
            // of the table.
            ApplyDistrictCityTechChanges(db, district, before, after, screen.Map(), 0);
            Trace("TalentSteps");
            RunTalentMonthlySteps(db, force);
            if (Leaving()) return 1;
            Trace("Petitions");
            OfferMonthlyPetitions(db, force);
        }
        // 12.
        RuleUpdatePersonDictionary(db, force);
        // 13. The advisor.
        {
            const QuietScreen quiet(db, screen);
            Trace("Advisor");
            RunAdvisorBriefing(db, force);
            Explain(db, force, Explanation::TurnStart);
            // A loaded game hears the briefing and the explanations but gets no proposals; a new
            // game gets them all.
            if (!loadedGame) RunAdvisorProposals(db, force);
            Explain(db, force, Explanation::TurnStartB);
            static constexpr struct {
                int32_t month;
                Explanation advice;
            } kMonthAdvice[] = {{3, Explanation::ScreenA}, {5, Explanation::ScreenB}, {8, Explanation::ScreenC}};
            const int32_t elapsed = db.GetProgress(ProgressField::monthCounter);
            // The counter must match exactly: month 5 brings ScreenB, and month 6 nothing. This is
            // not tied to the monthly steps, so a game loaded in month 5 asks for the explanation
            // too.
            for (const auto& a : kMonthAdvice)
                if (a.month == elapsed) {
                    Trace("MonthAdvice");
                    Explain(db, force, a.advice);
                }
        }
    }
    // 14.
    table->explored.fill(0);
    if (IForceMap* s = screen.Map()) {
        s->RefreshLabels();
        s->RefreshCityPanels();
    }
    if (Leaving()) return 1;
    // 15.-16.
    Trace("PlayerScreens");
    RunPlayerScreens(db, city, screen);
    // A return to the title from the player's screens must not start the AI's work below.
    if (Leaving()) return 1;
    // 17.
    ShowForComputer(db, screen.Map());
    // 18. The AI for the districts the ruler does not lead.
    Trace("AiForOtherDistricts");
    // The force is looked up again, since the player's part may have changed the records since the
    // start of the turn.
    if (CForce* still = FindForce(db, force)) {
        BuiltLevelRows first{};
        BuiltLevelRows second{};
        // The same before and after comparison as for the ruler's district, but over the whole
        // force, because the AI works in its other districts.
        SnapshotForceBuiltLevels(db, force, first);
        RunAiTurnAlgos(GetStrategyAiManager(), still, screen.Map());
        SnapshotForceBuiltLevels(db, force, second);
        ApplyForceCityTechChanges(db, force, first, second, screen.Map());
    }
    return 1;
}

void InstallPlayerTurn() {
    // Reads the installed steps, changes one entry and writes the set back, so the other entries
    // stay as they were.
    MonthTurnSteps steps = GetMonthTurnSteps();
    steps.playerTurn = &RunPlayerForceTurn;
    SetMonthTurnSteps(steps);
}
