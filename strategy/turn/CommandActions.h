// Carrying out queued commands. A command waits in an action unit until its
// force's turn; the command action table hands each due unit to the action of
// its kind, in a fixed order, and collects what travelling units report.
//
// Results of every action: 0 carried out, 1 still under way (or a standing
// order that stays), 2 broken off (target gone, or the game is leaving play),
// 3 nothing to do (no unit, no leader, no place of work).
//
// The table is an object of the running game (the turn loop holds one); none
// of it outlives one force's walk, so nothing of it is saved. Messages, sounds
// and pictures go through the program's services (ui/, sound/), the player's
// choices through strategy/CommandDialogService.h, so every walk runs headless.
#pragma once

#include <array>
#include <cstdint>
#include <span>

class CActionUnit;
class CGameData;
class IForceMap;
class CommandActionTable;

inline constexpr int kCommandActionSlots = 20;
inline constexpr int kPolicyPoolOfficers = 1500;

// Results of an action.
inline constexpr int32_t kCommandDone = 0;
inline constexpr int32_t kCommandUnderWay = 1;
inline constexpr int32_t kCommandBrokenOff = 2;
inline constexpr int32_t kCommandNothing = 3;

// One action: carries the unit's command out (map may be null).
using CommandAction = int32_t (*)(CommandActionTable& table, CGameData& db, CActionUnit& unit, IForceMap* map);

// One record of an arrival report: the cities reached (or not reached) and
// how many officers went to each.
struct ArrivalRecord {
    int32_t inUse = 0;
    std::array<uint8_t, 40> seen{};
    std::array<int32_t, 4> cities{-1, -1, -1, -1};
    std::array<int32_t, 4> counts{};
    int32_t firstOfficer = -1;
    int32_t distinctCities = 0;
    int32_t officers = 0;
    // Transports only: the summed troops and seven carried amounts.
    int64_t troops = 0;
    std::array<int64_t, 7> amounts{};
};

// The collected arrivals of one walk: record 0 the ruler's arrivals (and
// others at the city of his first), 1 the other arrivals, 2 and 3 the same for
// failed moves. Shown afterwards as at most four messages.
class ArrivalReport {
public:
    explicit ArrivalReport(bool transport) : transport_(transport) {}
    void Reset();
    // loads: troops then the seven amounts (transports only; may be empty).
    void Add(CGameData& db, int32_t officer, int32_t city, bool failed, std::span<const int32_t> loads = {});
    void Show(CGameData& db) const;

    int32_t ReportingOfficer() const { return officer_; }
    const ArrivalRecord& Record(int i) const { return records_[static_cast<std::size_t>(i & 3)]; }

private:
    bool transport_;
    int32_t officer_ = -1;
    std::array<ArrivalRecord, 4> records_{};
};

// The per-officer points of a force's secret-plan effect for one district
// walk, and the stratagem's state words (1 the effect is pending this turn,
// 2 a stratagem succeeded; 3 and 4 stay zero).
class PolicyEffectPool {
public:
    void Reset(int32_t force);
    void Fill(CGameData& db);
    void Apply(CGameData& db);
    // Officers 0-1499 only.
    void AddPoints(int32_t officer, int32_t points);
    int32_t TakePoints(int32_t officer);

    int32_t Force() const { return force_; }
    int32_t Points(int32_t officer) const;
    int64_t Total() const { return total_; }
    std::array<int32_t, 5> state{};  // [0] unused; words 1-4

private:
    int32_t force_ = -1;
    std::array<int32_t, kPolicyPoolOfficers> points_{};
    int64_t total_ = 0;
};

class CommandActionTable {
public:
    // The actions of kinds 0-13 at their kinds; 14-19 empty.
    CommandActionTable();

    // While 1, unit commands whose turns have not run out are not taken up,
    // and diplomatic missions do not count down (the turn loop's arrival pass).
    int32_t arrivalsOnly = 0;
    std::array<CommandAction, kCommandActionSlots> actions{};
    ArrivalReport moveReport{false};
    ArrivalReport transportReport{true};
    PolicyEffectPool pool;
    // Cities the player's searches revealed this month (the player's turn
    // clears them before his screens run).
    std::array<uint8_t, 40> explored{};
};

// The standard action of a command kind 0-13 (null for others).
CommandAction GetStandardCommandAction(int32_t kind);

// 2 while the game is leaving play; 3 for a null or free unit or a kind
// without an action; else the action's result.
int32_t ExecuteUnitCommand(CommandActionTable& table, CGameData& db, CActionUnit* unit, IForceMap* map);
// The force's diplomatic missions, moves, returns and transports, then the
// arrival reports and its cities' governors.
void ExecuteDueUnitCommands(CommandActionTable& table, CGameData& db, int32_t force, IForceMap* map);
// The force's district commands (kinds 2-9), district by district, the
// ruler's district first; then its manufactures without a product end.
void ExecuteDueDistrictCommands(CommandActionTable& table, CGameData& db, int32_t force, IForceMap* map);
// Runs a list of district-command units by execution class 0-10.
void ExecuteDistrictCommandBuckets(CommandActionTable& table, CGameData& db, IForceMap* map,
                                   std::span<const int32_t> unitIds);
// Every gold (food) collection of all forces, by ascending unit id (month end).
void ExecuteCollectGoldCommands(CommandActionTable& table, CGameData& db);
void ExecuteCollectFoodCommands(CommandActionTable& table, CGameData& db);
// Every move and return of the force finishes at once (the events' call).
void CompleteForceMovesNow(CommandActionTable& table, CGameData& db, int32_t force);
// True while the game is leaving play (state 1 or 2).
bool IsCommandExecutionStopped();

// The force's level of technology k (0-34) plus 1, or set, held in 0..5.
void RaiseForceTechValue(CGameData& db, int32_t force, int32_t k);
void SetForceTechValue(CGameData& db, int32_t force, int32_t k, int32_t level);

// The unit's remaining turns minus 1, held in 0..31.
void CountDownDelay(CActionUnit& unit);

// The actions (the standard table's entries).
int32_t ExecuteFacilityWork(CommandActionTable& table, CGameData& db, CActionUnit& unit, IForceMap* map);
int32_t ExecuteDiplomaticMission(CommandActionTable& table, CGameData& db, CActionUnit& unit, IForceMap* map);
int32_t ExecuteMove(CommandActionTable& table, CGameData& db, CActionUnit& unit, IForceMap* map);
int32_t ExecuteReturn(CommandActionTable& table, CGameData& db, CActionUnit& unit, IForceMap* map);
int32_t ExecuteTransport(CommandActionTable& table, CGameData& db, CActionUnit& unit, IForceMap* map);
int32_t ExecuteStratagem(CommandActionTable& table, CGameData& db, CActionUnit& unit, IForceMap* map);
int32_t ExecuteResearch(CommandActionTable& table, CGameData& db, CActionUnit& unit, IForceMap* map);
int32_t ExecuteManufacture(CommandActionTable& table, CGameData& db, CActionUnit& unit, IForceMap* map);
int32_t ExecutePlanDevelopment(CommandActionTable& table, CGameData& db, CActionUnit& unit, IForceMap* map);
int32_t ExecuteSearch(CommandActionTable& table, CGameData& db, CActionUnit& unit, IForceMap* map);
int32_t ExecuteRecruitment(CommandActionTable& table, CGameData& db, CActionUnit& unit, IForceMap* map);

// Shuffles a list of ids by the seeded draws: for k = n - 1 down to 2, ids[k - 1]
// and ids[SeededRandom (k)] change places (nothing below two ids).
void ShuffleIds(CGameData& db, std::span<int32_t> ids);

// One turn of work of the unit's leader at a facility (0-479): output, force
// points and the facility's result record.
void WorkAtFacility(CGameData& db, CActionUnit& unit, int32_t facility);
