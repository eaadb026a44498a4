// Runs an AI-only game month after month through the strategic session and
// reports each month: a line "month <counter> <yyyy-mm> <hash>" (the hash of
// the save body, data/files/StateHash.h), the block hashes when asked,
// the invariant check when asked, and any missing rule hook. A save taken
// after every K-th month is written to a file in the save folder, read back
// into the database and the game runs on from it as a game loaded between
// months.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "strategy/turn/StrategySession.h"
#include "tools/campaign/CampaignOptions.h"

class CGameData;

// What one finished month reports.
struct CampaignMonth {
    int32_t counter = 0;  // the elapsed-month counter of the month just played
    int32_t year = 0;
    int32_t month = 0;    // 1-12
    uint64_t hash = 0;
};

// The month observer of a campaign: hashes, checks and counts the months and
// stops the session once `stopAfter` months have been seen.
class CCampaignObserver final : public IMonthObserver {
public:
    using LineSink = std::function<void(const std::string&)>;
    CCampaignObserver(const CampaignOptions& options, LineSink sink);
    bool OnMonthDone(CGameData& db, int32_t monthCounter) override;

    // Months seen so far, and the month at which the session is stopped.
    int32_t MonthsDone() const { return done_; }
    void StopAfter(int32_t months) { stopAfter_ = months; }
    // Whether an invariant failed or a missing rule hook was reported.
    bool Failed() const { return failed_; }
    const std::vector<CampaignMonth>& Months() const { return months_; }
    // Over the months seen: cities whose holding force changed from one month
    // to the next.
    int32_t CityChanges() const { return cityChanges_; }

private:
    CampaignOptions options_;
    LineSink sink_;
    int32_t done_ = 0;
    int32_t stopAfter_ = 0;
    uint32_t missingBefore_ = 0;
    bool failed_ = false;
    std::vector<CampaignMonth> months_;
    std::vector<int32_t> cityForce_;     // last month's holder of each city
    int32_t cityChanges_ = 0;
};

// Writes db as a save taken between months (header flags bit 0) into the save
// folder file `name`. False (logged) when the file cannot be written.
bool WriteBetweenMonthsSave(CGameData& db, const char* name);
// Reads a save into db (which must hold the save's scenario) and resets it.
// False (logged, db as it was) when the file is refused. The runner reads its
// saves back into the program's database through the program's own load
// (LoadSavedGame); this plain read serves other databases.
bool ReadSaveInto(CGameData& db, const char* name, uint32_t* headerFlags = nullptr);

// The garrisons of the cities a force holds: how many, their troops on average
// (rounded down), the largest, and how many stand at a city's most troops.
struct GarrisonFigures {
    int32_t cities = 0;
    int32_t mean = 0;
    int32_t largest = 0;
    int32_t atCap = 0;
};
GarrisonFigures CountGarrisons(CGameData& db);

struct CampaignResult {
    int exitCode = 0;  // 0 done; 1 an invariant, a missing hook, a save or the session failed
    int32_t months = 0;
    int32_t cityChanges = 0;
    int32_t capturedRulers = 0;  // rulers the wars took prisoner (whatever their fate then)
    int32_t battles = 0;  // war battles the program's battle runner fought
    int32_t firstPhaseBattles = 0;   // of them against a tribe's army (first war phase)
    int32_t secondPhaseBattles = 0;  // of them between forces (second war phase)
    int32_t unfoughtWars = 0;  // wars whose battle the runner could not set up (not among the battles)
    GarrisonFigures garrisons;  // after the last month
    std::vector<CampaignMonth> hashes;
    std::string error;
};

// Runs options.months months on db, which holds a prepared new game
// (PrepareSpectatorGame). Lines go to sink, the last one
// "summary <months> months <n> city changes <m> captured rulers <b> battles
// <f> first phase <s> second phase", followed by "<u> wars not fought" when
// some war's battle could not be set up; saves use the save folder.
CampaignResult RunCampaign(CGameData& db, const CampaignOptions& options, CCampaignObserver::LineSink sink,
                           const StrategySessionServices& services = {});

// The war battles fought while a BattleCountScope lives, and the time they
// took (wall clock, for the benchmark's share; no game decision reads it).
struct CampaignBattleStats {
    int32_t battles = 0;
    // By war phase: the first phase's battles are fought against a tribe's
    // army (the runner's foreign-attacker flag), the second phase's between forces.
    std::array<int32_t, 2> byPhase{};
    // Wars whose battle was not set up (the runner fought nothing; not among the battles).
    int32_t unfought = 0;
    double seconds = 0;
    // Rulers the wars took prisoner (told by the war outcome's listener).
    int32_t capturedRulers = 0;
};
CampaignBattleStats& GetCampaignBattleStats();
// Counts and times every battle the installed war battle runner fights, and
// counts the rulers the wars take prisoner.
class BattleCountScope {
public:
    BattleCountScope();
    ~BattleCountScope();
    BattleCountScope(const BattleCountScope&) = delete;
    BattleCountScope& operator=(const BattleCountScope&) = delete;

private:
    bool installed_ = false;
    bool listening_ = false;
};

// The file the runner saves into between months (inside the save folder).
inline constexpr const char* kCampaignSaveName = "Campaign.tmp";
