// The run-time lists the database derives from its records (city rosters,
// district cities and captives, force districts, facility workers, goods on
// the road, plan effects, route rows and cut-off flags), captured as sorted id
// lists so that the lists kept step by step by the rules can be compared with
// a fresh rebuild of the same records.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CGameData;

// Every value the relink derives, as sorted id lists (the order of a list
// kept step by step follows the steps; the rebuild lists in id order). The
// force's district list keeps its order: the ruler's district first.
struct DerivedLists {
    // Kept by every rule operation as it goes.
    std::vector<std::vector<int32_t>> forceDistricts, districtCities, captured, cityOfficers, foreignCityOfficers;
    std::vector<std::vector<int32_t>> foreignForceDistricts, foreignDistrictCities;
    std::vector<int32_t> houseWorkers;                // every facility's worker
    std::vector<std::vector<int32_t>> goodsOnTheRoad;  // per city: troops, then the seven amounts
    std::vector<std::vector<int32_t>> planEffects;     // per force and plan: count, boosted, turns, sources
    // Brought up to date by the isolation update (after a conquest, at the month end).
    std::vector<std::vector<int32_t>> routeRows;
    std::vector<int32_t> cutOff;
    // Computed once by the relink.
    std::vector<std::vector<int32_t>> distanceRows;
    bool operator==(const DerivedLists&) const = default;
};

// The derived values of db exactly as they stand (nothing is recomputed);
// the cities' distance rows only when withDistanceRows.
DerivedLists CaptureDerivedLists(CGameData& db, bool withDistanceRows);

// The values as the rule operations kept them, captured as they stand, and
// as a full relink of the same records rebuilds them (the relink replaces the
// kept values in db).
struct KeptAndRebuilt {
    DerivedLists kept, rebuilt;
};
KeptAndRebuilt RelinkAndCapture(CGameData& db, bool withDistanceRows);

// The lists a full relink builds from db's records, made in a scratch copy of
// the game so db itself is left exactly as it was. The installed relink steps
// are used; the event manager's reset is not run for the copy.
DerivedLists CaptureRebuiltLists(CGameData& db, bool withDistanceRows);

// The names of the lists that differ between a and b ("cityOfficers", ...),
// with the first differing entry index, one text each; empty when equal.
std::vector<std::string> DescribeListDifferences(const DerivedLists& a, const DerivedLists& b);
