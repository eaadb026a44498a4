// Moving an officer between districts and forces. MoveOfficer is the general
// move (status, place, district); ChangeOfficerDistrict is the step every
// move ends in: it registers him with a district (or a foreign district) and
// applies what a change of force means for rank, loyalty, service year,
// stipend, treasures and viceroys. UpdateOfficerAllegiance puts an officer
// whose surroundings changed next to his ruler (a ruler into a suitable city
// of his own district).
#pragma once

#include <array>
#include <cstdint>
#include <utility>
#include <vector>

class CGameData;
class CPerson;
class COfficerBatchIndex;
struct RuleHooks;

// status -1 keeps his status; district -1 none; place -1 keeps his place
// (a unit or army place stands for that unit's or army's city); quiet goes to
// the status change, disbandQuiet to the disbanding of his unit, noNews and
// foreignDistrict to ChangeOfficerDistrict. An officer standing in an army is
// not moved.
void MoveOfficer(CGameData& db, int32_t status, int32_t officer, int32_t district, int32_t place, int32_t quiet,
                 int32_t disbandQuiet, int32_t noNews, int32_t foreignDistrict);

// district -1 none; foreignDistrict 0-5 puts him into that foreign district
// instead (any other value into the district). Returns 0 for an officer
// without a record, else 1.
int32_t ChangeOfficerDistrict(CGameData& db, int32_t officer, int32_t district, int32_t noViceroyCheck,
                              int32_t noNews, int32_t foreignDistrict);

// fleeFlag is handed to the flight to a neighbouring city.
void UpdateOfficerAllegiance(CGameData& db, int32_t officer, int32_t fleeFlag);

// The death of a serving officer under a running batch, with this library's
// city roster hooks installed: SetOfficerStatus(officer, 5, -1, 0) and then
// ChangeOfficerDistrict(officer, -1, 0, 0, -1), the last steps of
// RemoveOfficer for an officer without a post or a unit, taken directly
// instead of through the status table, the roster hook and the general
// district change. The caller knows he rules no force (so the district
// change settles no governor). p is the officer's record and names him.
// False, with nothing written, for an officer who is not serving or not
// named by p.
bool EndServingOfficerInBatch(CGameData& db, COfficerBatchIndex& batch, CPerson& p, int32_t officer);

// Officers freed under a running batch who wait to join the free list of
// their new city: (city, officer) in the order they were freed; and who wait
// to leave the serving list of the city they stood in: (city, officer).
// Beside them, what the flights between two joins read and do not change
// (see FleeToNeighbourCityInBatch), asked once for each city, district or
// officer; a join forgets it, as what runs after one may change it.
struct FreeListArrivals {
    std::vector<std::pair<int32_t, int32_t>> joins, leaves;
    bool empty() const { return joins.empty() && leaves.empty(); }
    void clear() {
        joins.clear();
        leaves.clear();
        Forget();
    }
    void Forget() {
        neighboursKnown.fill(0);
        districtForceKnown.fill(0);
        rebuildAsked.fill(0);
        holdersKnown = false;
        yearKnown = false;
        drawKeysKnown = false;
        rosterHooks = -1;
    }

    // Per city id: the cities among its neighbours, in slot order, and the
    // force of each (CCity::GetForceId).
    static constexpr int kNeighbourRoom = 6;
    std::array<uint8_t, 40> neighboursKnown{}, neighbourCount{};
    std::array<std::array<int32_t, kNeighbourRoom>, 40> neighbour{}, neighbourForce{};
    // Per district id: the force an officer of it leaves (no force -1).
    std::array<uint8_t, 40> districtForceKnown{};
    std::array<int32_t, 40> districtForce{};
    // Per force: its district list was asked to be rebuilt (another ask
    // finds it waiting, or rebuilds what nothing changed since).
    std::array<uint8_t, 40> rebuildAsked{};
    // The current year (nothing between two joins changes the date).
    bool yearKnown = false;
    int32_t year = 0;
    // The progress values every seeded draw is keyed by: the game's salt and
    // the month counter (nothing between two joins changes them).
    bool drawKeysKnown = false;
    int32_t drawSalt = 0, drawMonth = 0;
    // The seeded draw of the latest flight, not made yet. A seeded draw sets
    // the generator from its keys alone and a flight does not read what it
    // draws, so of the flights' draws between two joins only the last leaves
    // its mark: it is made when a join starts (before anything after the
    // flights may read or set the generator) or by MakeWaitingFlightDraw.
    bool drawWaiting = false;
    int32_t drawRange = 0, drawKeys[4] = {};
    // CityRosterHooksInstalled: -1 not asked yet, else 0 or 1.
    int8_t rosterHooks = -1;
    // ListPostHolders: an officer it leaves at 0 rules no force.
    bool holdersKnown = false;
    std::array<uint8_t, 1500> holders{};
};
// Makes the flights' waiting draw (FreeListArrivals::drawWaiting), if any.
void MakeWaitingFlightDraw(FreeListArrivals& arrivals);
// SetOfficerStatus(officer, 2, place, 0) and then ChangeOfficerDistrict(
// officer, -1, 0, noNews, -1) for a serving officer who rules no force, under
// a running batch with this library's city roster hooks, taken directly as
// EndServingOfficerInBatch does, except that his joining the free list of
// his new city waits in arrivals. Nothing under the batch reads a free list
// or changes whether the waiting officers are listed in their cities, so the
// lists may take them later, together (JoinFreeLists), as long as whatever
// may read them (a governor or viceroy decision, a unit's end, the batch's
// end) has them join first. False, with nothing written, for any other
// officer.
bool FreeServingOfficerInBatch(CGameData& db, COfficerBatchIndex& batch, CPerson& p, int32_t officer, int32_t place,
                               int32_t noNews, FreeListArrivals& arrivals);
// Each waiting officer leaves his old city's serving list, as
// RemoveOfficerFromList of each in turn would (each list in one pass), then
// joins his new city's free list, as AddOfficerToList of each in turn would;
// arrivals is emptied and forgets what it kept.
void JoinFreeLists(CGameData& db, FreeListArrivals& arrivals);

// Installs MoveOfficer as the officer-move rule hook.
void InstallOfficerMoveHooks(RuleHooks& hooks);
