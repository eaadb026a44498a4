// City distances and travel turns. The 40 cities form a graph (six neighbour
// slots per city). Each city keeps two distance rows: `distance` over the whole
// map (the "DIST" table, or computed when the table is missing) and
// `routeDistance` through cities of its own force only. Turns come from the
// rows and balance parameters 48 (marches, table journeys) and 49 (transports).
// In every row 0 is the city itself, -1 unreachable, any other city >= 1.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class CCity;
class CGameData;

inline constexpr int32_t kDistResourceId = 501;
inline constexpr std::size_t kDistResourceBytes = 8 + 40 * 40 * 4;

using CityDistanceRows = std::array<std::array<int32_t, 40>, 40>;

// Where the distance rules read the "DIST" table from; tests install their own
// bytes through CDistanceServiceScope. City technologies (11 makes steps out of
// a city free, 32 is the hostile-neighbour test) are asked of the city rules.
struct DistanceServices {
    // Reads the bytes of resource 501. Null: the program's resource archives.
    bool (*readDistResource)(std::vector<uint8_t>& out) = nullptr;
};
DistanceServices& GetDistanceServices();
DistanceServices SetDistanceServices(const DistanceServices& services);

class CDistanceServiceScope {
public:
    CDistanceServiceScope() : saved_(GetDistanceServices()) {}
    ~CDistanceServiceScope() { SetDistanceServices(saved_); }
    CDistanceServiceScope(const CDistanceServiceScope&) = delete;
    CDistanceServiceScope& operator=(const CDistanceServiceScope&) = delete;

private:
    DistanceServices saved_;
};

// Checks a "DIST" resource (magic "DIST", count 40, 40 rows of 40 int32, little
// endian) and fills rows; false (rows untouched) for any other content.
bool ParseCityDistanceTable(std::span<const uint8_t> bytes, CityDistanceRows& rows);

// Fills every city's `distance` row from resource 501; 1 when the resource was
// used, 0 when the rows were computed over the whole graph instead.
int32_t LoadCityDistanceTable(CGameData& db);

// Distances from one city to all 40; returns the number of other cities
// reached (0, out untouched, when the city does not exist). ignoreOwners:
// every city may be crossed. enterHostile: a hostile city may be entered from
// a friendly one. Both 0: only the start force's (and its partners') cities.
int32_t ComputeCityDistances(CGameData& db, int32_t city, std::span<int32_t, 40> out, int32_t ignoreOwners,
                             int32_t enterHostile);
// The same computed the plain way: one search per target city. Gives the
// same rows; kept as the reference for tests and the benchmark.
int32_t ComputeCityDistancesPerTarget(CGameData& db, int32_t city, std::span<int32_t, 40> out,
                                      int32_t ignoreOwners, int32_t enterHostile);

// Every valid city's `routeDistance` row (own force only).
void RefreshCityLinks(CGameData& db);

// Turns of a march over the `routeDistance` row of from: 0 when a city is
// missing, -1 unreachable, else >= 1 (1 while from's force executes plan 4).
int32_t MarchTurnsBetweenCities(CGameData& db, int32_t from, int32_t to);
// Turns over the `distance` row of origin (+1 step when extraStep): 0 when a
// city is missing, else >= 1.
int32_t TransportTurnsFromTable(CGameData& db, int32_t target, int32_t origin, int32_t extraStep);
// For each city the route distance from origin when a transport there makes
// sense, else -1; returns how many are set (0 when origin is missing).
int32_t ListTransportDestinations(CGameData& db, int32_t origin, std::span<int32_t, 40> out);
// Turns of a transport: 0 when a city is missing, -1 no sensible destination,
// else >= 1 (1 while origin's force executes plan 4).
int32_t TransportTurnsBetweenCities(CGameData& db, int32_t target, int32_t origin);
// The hostile cities on shortest routes from the ruler's city to the force's
// cut-off cities, each once; returns their number.
int32_t ListReconnectTargets(CGameData& db, int32_t force, std::span<int32_t, 40> out);
// 1 when a neighbour held by a hostile force (or by none) may use city technology 32.
int32_t HasHostileNeighbourWithCityTech(CGameData& db, int32_t city);

// Whether force a has an alliance or a ceasefire with force b (a's record).
bool ForcesHaveTreaty(CGameData& db, int32_t a, int32_t b);

// Installs the distance steps of the database relink (LoadCityDistanceTable,
// RefreshCityLinks) and the cities' route-distance service.
void InstallDistanceRules();
