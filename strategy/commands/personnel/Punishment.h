// Dealing with the people a force holds: prisoners are released or executed,
// subordinates exiled or executed. The candidates, the fame previews and the
// emptied-city test serve the dialog; ExecutePunishment applies a decision
// after the dialog has closed, for the player and the AI alike.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class CGameData;
struct CommandReason;

inline constexpr int32_t kPunishmentCapacity = 1300;

// The decision: officer ids, kind 0 release or exile, 1 execution, the count
// of ids and the city the command was given in.
struct PunishmentResult {
    std::array<int32_t, kPunishmentCapacity> ids{};
    int32_t kind = 0;
    int32_t count = 0;
    int32_t city = -1;
};

struct PunishmentCandidates {
    std::vector<int32_t> prisoners;
    std::vector<int32_t> subordinates;
};

// The prisoners held in the cities of the force that holds the city, and its
// subordinates (viceroys and the ruler's kin left out); empty without a force.
PunishmentCandidates CollectPunishmentCandidates(CGameData& db, int32_t city);
// 1 when either list has someone; 0 with reason 10596 when both are empty, 0
// without a reason for a city that does not exist.
int32_t CheckShobatsuCommand(CGameData& db, int32_t city, CommandReason* reason);

// The fame an officer brings through the kind-7 facility he works in.
int32_t GetOfficerFacilityFame(CGameData& db, int32_t officer);
// The fame level the force would have with the given fame points (0..9999);
// the force is not written.
int32_t PreviewForceLevel(CGameData& db, int32_t force, int64_t points);

// The previews of the dialog for the selected officers of one tab. Trends: 2
// above the present level, 1 below, 0 equal.
struct PunishmentPreview {
    int32_t level = 0;      // the present level
    int32_t executed = 0;   // after an execution
    int32_t released = 0;   // after a release (prisoners) or an exile (subordinates)
    int32_t executedTrend = 0;
    int32_t releasedTrend = 0;
};
PunishmentPreview PreviewPunishment(CGameData& db, int32_t city, bool subordinates, std::span<const int32_t> selected);

// The cities that would keep no officer while they border a hostile force if
// the selected officers left. Returns the count; first gets the lowest such city (-1 none).
int32_t FindEmptiedCities(CGameData& db, std::span<const int32_t> selected, int32_t* first);

// Applies the decision. A missing city, district or force, a kind other than
// 0 or 1, or no officer that exists changes nothing. Ids that name no officer
// are skipped; an officer listed twice is dealt with once.
void ExecutePunishment(CGameData& db, const PunishmentResult& result);
// Only the decision's steps that reach the treasures and the action units,
// by the code the decision runs: the treasures of its officers (a released
// prisoner keeps his) go to the force's store, and the force's recruitment
// units aimed at one of them lose their target. One walk over the treasures
// and one over the units, against a table of the officers. The same checks
// as ExecutePunishment: without its city, district or force nothing changes.
void ReturnPunishedHoldings(CGameData& db, const PunishmentResult& result);

// The executed officer and his close kin (band 2-4, status 1-4) hate the
// executor and like him no more.
void MarkExecutorHated(CGameData& db, int32_t executor, int32_t executed);
// The same for many executed officers in one pass over the officers.
void MarkExecutorHatedByAll(CGameData& db, int32_t executor, std::span<const int32_t> executed);
