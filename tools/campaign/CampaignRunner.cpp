/*
 * Plays a campaign as a chain of strategic sessions, each running until the month observer stops
 * it at the next save point or the last month. Between two sessions the game is saved and read
 * back, and the save's header decides how the next session starts. The observer lives through the
 * whole chain and gathers the hashes, the city changes and the failures. Battles are counted by
 * wrapping the installed battle runner and captured-ruler listener, with totals in file-wide
 * counters that RunCampaign reads before and after.
 */
#include "tools/campaign/CampaignRunner.h"

#include <algorithm>
#include <chrono>
#include <span>

#include "battle/driver/BattleDriver.h"
#include "battle/setup/WarSetup.h"
#include "strategy/turn/WarPhases.h"
#include "data/GameData.h"
#include "data/records/City.h"
#include "data/RuleHooks.h"
#include "data/files/SaveDataFile.h"
#include "frame/Game.h"
#include "frame/text/FormatText.h"
#include "frame/system/Log.h"
#include "strategy/turn/GameLoad.h"
#include "tools/campaign/Invariants.h"
#include "rules/core/SharedQueries.h"
#include "data/files/StateHash.h"

namespace {

// The runner that CountedBattle wraps. Non-null also means that a scope is counting, which keeps
// an inner scope from wrapping CountedBattle around itself.
WarBattleRunner g_innerRunner = nullptr;
CampaignBattleStats g_battleStats;

// Stands in for the installed runner and passes its result on unchanged. It calls g_innerRunner
// without a test, so it may stay installed only while that is set; both ends of BattleCountScope
// see to this.
int32_t CountedBattle(CGameData& db, BattleSetup& setup, std::span<const int32_t, 20> armySlots,
                      const WarBattleArgs& args) {
    const auto t0 = std::chrono::steady_clock::now();
    const int32_t r = g_innerRunner(db, setup, armySlots, args);
    // A battle that was not set up is no battle: its war did not take place.
    if (battle::GetWarBattleResults().fought != 0) {
        ++g_battleStats.battles;
        ++g_battleStats.byPhase[args.foreignAttacker != 0 ? 0 : 1];
    } else {
        ++g_battleStats.unfought;
    }
    // The time of a war that was not fought is added too, so seconds covers every call of the
    // runner and not just the counted battles.
    g_battleStats.seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    return r;
}

CapturedRulerListener g_innerListener = nullptr;
// Kept apart from g_innerListener because having had no listener before is a normal case: a null
// pointer there cannot tell whether counting is on.
bool g_listening = false;

void CountCapturedRuler(CGameData& db, int32_t ruler, int32_t city) {
    ++g_battleStats.capturedRulers;
    if (g_innerListener) g_innerListener(db, ruler, city);
}

}  // namespace

// The totals run on from one scope to the next, so a caller that wants the figures of one run must
// take the difference.
CampaignBattleStats& GetCampaignBattleStats() { return g_battleStats; }

// Scopes may nest: the outermost one installs the wrappers, and an inner one finds them in place
// and leaves both its flags false. Runner and listener are handled separately, since the listener
// is counted even when there is no runner to wrap.
BattleCountScope::BattleCountScope() {
    if (!g_listening) {
        g_innerListener = SetCapturedRulerListener(&CountCapturedRuler);
        g_listening = listening_ = true;
    }
    if (g_innerRunner) return;  // an outer scope counts already
    g_innerRunner = SetWarBattleRunner(&CountedBattle);
    installed_ = g_innerRunner != nullptr;
    // Without a runner none is pretended: the missing operation stays reported.
    if (!installed_) SetWarBattleRunner(nullptr);
}

// Undoes only what this very scope installed, so the end of an inner scope does not stop the outer
// one's counting. Scopes must end in the reverse order of their start.
BattleCountScope::~BattleCountScope() {
    if (listening_) {
        SetCapturedRulerListener(g_innerListener);
        g_innerListener = nullptr;
        g_listening = false;
    }
    if (!installed_) return;
    SetWarBattleRunner(g_innerRunner);
    g_innerRunner = nullptr;
}

// The count of missing hooks is taken here as the baseline, so calls made before the campaign are
// not held against it.
CCampaignObserver::CCampaignObserver(const CampaignOptions& options, LineSink sink)
    : options_(options), sink_(std::move(sink)), stopAfter_(options.months), missingBefore_(CountMissingRuleHooks()) {}

// Returning false stops the session. A failed check does not return early: the city changes and
// missing hooks of the same month are still gathered and reported.
bool CCampaignObserver::OnMonthDone(CGameData& db, int32_t monthCounter) {
    ++done_;
    CampaignMonth m;
    m.counter = monthCounter;
    m.year = db.GetCurrentYear();
    // The database counts months from 0, the report from 1.
    m.month = db.GetCurrentMonth() + 1;
    m.hash = StateHash(db);
    months_.push_back(m);
    // The program's own month line, so its log and this runner compare line by line.
    if (sink_) sink_(FormatMonthLine(db, monthCounter));
    if (options_.blocks && sink_)
        for (const StateBlockHash& b : StateBlockHashes(db))
            sink_(FormatToString("  block %s %u %016llx", b.name.c_str(), b.bytes,
                                 static_cast<unsigned long long>(b.hash)));
    if (options_.check) {
        const InvariantReport report = CheckInvariants(db);
        if (!report.Ok()) {
            failed_ = true;
            if (sink_) {
                sink_("invariants failed after month " + std::to_string(monthCounter) + ": " +
                      std::to_string(report.total));
                for (const std::string& f : report.failures) sink_("  " + f);
            }
        }
    }
    // What changed hands since last month.
    const bool first = cityForce_.empty();
    cityForce_.resize(CCityElement::kCapacity, -1);
    for (uint32_t c = 0; c < CCityElement::kCapacity; ++c) {
        const int32_t holder = db.GetCityElement().Slot(c)->GetForceId();
        // The first month only fills the list, so changes made during it are not counted. Holders
        // are compared at month ends: 3, 5, 5 is one change, and a city lost and retaken within a
        // month is none. Becoming unheld counts as well.
        if (!first && holder != cityForce_[c]) ++cityChanges_;
        cityForce_[c] = holder;
    }

    const uint32_t missing = CountMissingRuleHooks();
    if (missing != missingBefore_) {
        failed_ = true;
        if (sink_)
            sink_("missing rule hooks were called in month " + std::to_string(monthCounter) + ": " +
                  std::to_string(missing - missingBefore_) + " (see the log)");
        missingBefore_ = missing;
    }
    // done_ runs on across sessions, so stopAfter_ is a total for the campaign and not a number of
    // months for this session.
    return !failed_ && done_ < stopAfter_;
}

bool WriteBetweenMonthsSave(CGameData& db, const char* name) {
    CSaveDataFile file;
    if (!CreateSaveFile(name, file)) {
        GetErrLog().Writef("campaign: the save %s could not be created\n", name);
        return false;
    }
    // This flag is what later lets the load resume the game between months;
    // SessionStartForSaveFlags turns it into the start of the next session.
    file.Header().SetRaw(SaveHeaderField::flags, kSaveFlagBetweenMonths);
    file.Header().SetRaw(SaveHeaderField::scenarioNumber, static_cast<uint32_t>(db.GetScenarioNumber()));
    const bool written = db.SaveGameData(file);
    if (!written) {
        CloseSaveFile(file);
        return false;
    }
    if (!FinishSaveFile(file)) {
        GetErrLog().Writef("campaign: the save %s could not be completed\n", name);
        return false;
    }
    return true;
}

bool ReadSaveInto(CGameData& db, const char* name, uint32_t* headerFlags) {
    CSaveDataFile file;
    if (!OpenSaveFile(file, name)) return false;
    const LoadResult r = db.LoadGameData(file);
    // Taken while the file is still open, but handed to the caller only after a good load; on
    // failure *headerFlags stays as it was.
    const uint32_t flags = static_cast<uint32_t>(file.Header().Get(SaveHeaderField::flags));
    CloseSaveFile(file);
    if (r != LoadResult::Ok) return false;
    if (headerFlags) *headerFlags = flags;
    db.ResetGameData();
    return true;
}

GarrisonFigures CountGarrisons(CGameData& db) {
    GarrisonFigures g;
    const int32_t cap = CityField::troops.maxValue;
    int64_t total = 0;
    for (int32_t c = 0; c < kCityCount; ++c) {
        const CCity* city = FindCity(db, c);
        // Empty slots and cities without a force are left out, so they do not pull the mean down.
        if (!city || city->GetForceId() < 0) continue;
        const int32_t troops = city->Get(CityField::troops);
        ++g.cities;
        total += troops;
        g.largest = std::max(g.largest, troops);
        if (troops >= cap) ++g.atCap;
    }
    // With no held city the mean stays 0 instead of dividing by zero. Troops of 100 and 201 give
    // 301 / 2 = 150.
    if (g.cities > 0) g.mean = static_cast<int32_t>(total / g.cities);
    return g;
}

CampaignResult RunCampaign(CGameData& db, const CampaignOptions& options, CCampaignObserver::LineSink sink,
                           const StrategySessionServices& services) {
    CampaignResult result;
    // Must live until the function returns, since its destructor puts the earlier runner and
    // listener back.
    const BattleCountScope counting;
    // An outer scope or an earlier campaign may have left counts, so the starting values are kept:
    // 40 battles before and 52 after are reported as 12.
    const int32_t battlesBefore = GetCampaignBattleStats().battles;
    const std::array<int32_t, 2> phasesBefore = GetCampaignBattleStats().byPhase;
    const int32_t unfoughtBefore = GetCampaignBattleStats().unfought;
    const int32_t rulersBefore = GetCampaignBattleStats().capturedRulers;
    CCampaignObserver observer(options, sink);
    // A copy, so the caller's services stay untouched; an observer already set in them is replaced
    // for this run.
    StrategySessionServices s = services;
    s.observer = &observer;
    SessionStart start = SessionStart::NewGame;
    const auto fail = [&](std::string why) {
        result.exitCode = 1;
        result.error = std::move(why);
        if (sink) sink(result.error);
    };
    while (observer.MonthsDone() < options.months) {
        int32_t stop = options.months;
        if (options.saveAfter > 0) {
            // The next multiple of saveAfter above the months done. With 12 months and saveAfter 5
            // the stops are 5, 10 and then 12, as 15 lies past the end.
            const int32_t next = (observer.MonthsDone() / options.saveAfter + 1) * options.saveAfter;
            if (next < stop) stop = next;
        }
        observer.StopAfter(stop);
        const int32_t before = observer.MonthsDone();
        const StrategySessionResult r = RunStrategySession(db, start, s);
        // Tested before stoppedByObserver, because a failed month also makes the observer stop the
        // session and would otherwise pass for an ordinary stop.
        if (observer.Failed()) {
            fail("the campaign failed after " + std::to_string(observer.MonthsDone()) + " months");
            break;
        }
        if (r.refused) {
            fail("the game did not start (a force is played by the player)");
            break;
        }
        // An early end is no failure: exitCode stays 0 and result.months shows how far the game
        // came. The test for no new month also keeps the loop from running forever without
        // progress.
        if (!r.stoppedByObserver || observer.MonthsDone() == before) {
            // The game-state word ended the game (the title, an ending): the campaign ends with it.
            if (sink) sink("end " + std::to_string(r.word) + " after " + std::to_string(observer.MonthsDone()) + " months");
            GetGame().SetGameState(0);
            break;
        }
        GetGame().SetGameState(0);
        // No save follows the last month. Going on from here takes a stop short of options.months,
        // which only saveAfter can set, so a run without it writes no save.
        if (observer.MonthsDone() >= options.months) break;
        // A save between months, read back: the game runs on as loaded.
        if (!WriteBetweenMonthsSave(db, kCampaignSaveName)) {
            fail("the save after month " + std::to_string(observer.MonthsDone()) + " could not be written");
            break;
        }
        // LoadSavedGame is given no database and loads into the program's own, so another db has
        // to be read through ReadSaveInto.
        if (&db == &GetGameData()) {
            // The program's own load: checked whole, the previous run-time state forgotten,
            // the session's start taken from the save's header.
            const GameLoadResult loaded = LoadSavedGame(kCampaignSaveName);
            if (loaded != GameLoadResult::Ok) {
                fail("the save after month " + std::to_string(observer.MonthsDone()) +
                     " could not be read back: " + DescribeGameLoadResult(loaded));
                break;
            }
            start = GetSessionStart();
            continue;
        }
        uint32_t flags = 0;
        if (!ReadSaveInto(db, kCampaignSaveName, &flags)) {
            fail("the save after month " + std::to_string(observer.MonthsDone()) + " could not be read back");
            break;
        }
        // Without a new start value the next session would begin as NewGame again.
        start = SessionStartForSaveFlags(flags);
    }
    // Reached from every way out of the loop, so a failed campaign also returns its figures and
    // prints a summary.
    result.months = observer.MonthsDone();
    result.cityChanges = observer.CityChanges();
    result.capturedRulers = GetCampaignBattleStats().capturedRulers - rulersBefore;
    result.hashes = observer.Months();
    result.battles = GetCampaignBattleStats().battles - battlesBefore;
    result.firstPhaseBattles = GetCampaignBattleStats().byPhase[0] - phasesBefore[0];
    result.secondPhaseBattles = GetCampaignBattleStats().byPhase[1] - phasesBefore[1];
    result.unfoughtWars = GetCampaignBattleStats().unfought - unfoughtBefore;
    result.garrisons = CountGarrisons(db);
    if (sink) {
        std::string line =
            FormatToString("summary %d months %d city changes %d captured rulers %d battles %d first phase %d second phase",
                           result.months, result.cityChanges, result.capturedRulers, result.battles,
                           result.firstPhaseBattles, result.secondPhaseBattles);
        if (result.unfoughtWars > 0) line += FormatToString(" %d wars not fought", result.unfoughtWars);
        const GarrisonFigures& g = result.garrisons;
        line += FormatToString(" garrisons %d cities mean %d largest %d at cap %d", g.cities, g.mean, g.largest, g.atCap);
        sink(line);
    }
    return result;
}
