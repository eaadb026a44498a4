// The month end: everything that happens between two months of strategic
// play, in one fixed order of steps. The calendar advances, the game may end
// at the year limit, officers appear, fall ill, die, desert, escape and
// wander, cities take in income and suffer seasonal disasters, stipends are
// raised and paid, the foreign tribes act, force countdowns run, the
// month-end events fire, the turn order is rebuilt and the special visitors
// move. The play loop runs it once at the start of every month except the
// first month after a new game or a load.
//
//   ProcessMonthEnd(db, map);   // map may be null (no force map shown)
//
// Every step reads and writes the database; messages, sounds, pictures and
// the player's choices go through the program's services, so the whole
// sequence runs headless. A non-zero game state after the year check or after
// the deaths ends the sequence at once.
#pragma once

#include <cstdint>
#include <vector>

class CForce;
class CGameData;
class IForceMap;

inline constexpr int32_t kGameEndYear = 350;

// What every step may need: the database, the force map (null: none shown)
// and the player's force looked up once (null in spectator mode).
struct MonthEndContext {
    CGameData& db;
    IForceMap* map = nullptr;
    CForce* player = nullptr;
    int32_t playerId = -1;
};

void ProcessMonthEnd(CGameData& db, IForceMap* map);

// A recorder told the name of each step as the step itself begins (every
// step of the sequence reports itself, so a record shows what really ran, in
// the order it ran); null: none. Returns the previous one.
using MonthEndStepRecorder = void (*)(const char* step);
MonthEndStepRecorder SetMonthEndStepRecorder(MonthEndStepRecorder recorder);
// Called by each step as it begins; nothing while no recorder is installed.
void NoteMonthEndStep(const char* step);

// At year 350 or later: the closing tune, message 10000, and back to the title.
void CheckGameEndYear(MonthEndContext& ctx);

// --- steps of officers' lives ---------------------------------------------------------------
void PlaceForeignCityOfficers(MonthEndContext& ctx);
void BringOfAgeOfficers(MonthEndContext& ctx);
void ProcessOldAgeDeaths(MonthEndContext& ctx);
void ProcessIllness(MonthEndContext& ctx);

// --- stipends and loyalty ------------------------------------------------------------------------
void ProcessStipendRaises(MonthEndContext& ctx);
void PayStipends(MonthEndContext& ctx);
void ProcessDesertions(MonthEndContext& ctx);

// --- cities ---------------------------------------------------------------------------------
void UpdateCityFacilityValues(MonthEndContext& ctx);
void CollectMonthlyIncome(MonthEndContext& ctx);
void UpdateCityTroops(MonthEndContext& ctx);
void ProcessSeasonalCityEvents(MonthEndContext& ctx);
// The cities a drought or an outbreak strikes: a first city drawn by key,
// its neighbours by chance, and with widening the neighbours of the listed
// cities until the drawn size is reached. Returns the count.
int32_t PickDisasterCluster(CGameData& db, std::vector<int32_t>& list, int32_t key, int32_t sizeKey, int32_t base,
                            int32_t extra, bool widen);

// --- prisoners and wanderers ----------------------------------------------------------------
void ProcessPrisonerEscapes(MonthEndContext& ctx);
void MoveWanderingOfficers(MonthEndContext& ctx);

// --- forces -----------------------------------------------------------------------------------
void UpdateTroopStage(MonthEndContext& ctx);
void UpdateForceCountdowns(MonthEndContext& ctx);
// The monthly drain of secret plan 20 on the force's city reserves.
void ApplyHisaku20Drain(MonthEndContext& ctx, int32_t force);
// Whether a force under secret plan 20 borders one of the plan's forces that
// may target it (the source chosen for the drain; -1 none). n: how many qualify.
int32_t FindHisaku20Source(CGameData& db, int32_t force, int32_t playerId, int32_t* n);
void RebuildTurnOrder(CGameData& db);
void ReleaseTreasure178(CGameData& db);

// --- the special visitors ----------------------------------------------------------------------
inline constexpr int32_t kHealer = 1300;
inline constexpr int32_t kBuilder = 1301;
inline constexpr int32_t kSeer = 1306;
void RunSpecialVisitorEvent(MonthEndContext& ctx);
// The offer kind 0-6 the visitor would make in his city, -1 none.
int32_t ChooseVisitorOffer(MonthEndContext& ctx, int32_t visitor);
bool IsVisitorOfferPossible(MonthEndContext& ctx, int32_t visitor, int32_t kind);
void CarryOutVisitorOffer(MonthEndContext& ctx, int32_t kind, int32_t visitor);
