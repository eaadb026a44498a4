/*
 * Measures distances between cities and turns them into turns of travel. A search works on a
 * MapSnapshot, a copy of owners, neighbours and free steps, under SearchRules that say which
 * cities may be entered. Two kinds of result are stored per city: a distance row from the
 * resource, or from a search that ignores owners, and a route row that respects owners and
 * treaties. Route rows show the state at the last refresh, so they must be refreshed after owners,
 * treaties or the free-step technology change. The hooks installed at the end let lower layers
 * start this work.
 */
#include "rules/forces/Distances.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/GameDataHooks.h"
#include "data/RecordHooks.h"
#include "graphics/resources/ResourceArchive.h"
#include "rules/cities/CityQueries.h"

namespace {

// Starts empty; a null reader makes LoadCityDistanceTable use the resource archives.
DistanceServices g_services{};

// Marks a city not reached. Steps are only added to the distance of an open city, which is finite,
// so this value never overflows.
constexpr int32_t kInfinite = INT32_MAX;
constexpr int32_t kMarchParam = 48;
constexpr int32_t kTransportParam = 49;
// A city that can use this technology is left at no cost.
constexpr int32_t kFreeStepTech = 11;
constexpr int32_t kHostileNeighbourTech = 32;
constexpr int32_t kFastTravelPlan = 4;

bool ReadDistFromArchives(std::vector<uint8_t>& out) {
    const CResourceArchiveManager* manager = GetResourceArchiveManager();
    if (!manager) return false;
    // Only the table's own bytes are read; a larger resource is refused outright.
    return manager->ReadResource(kDistResourceId, out, 1u << 16);
}

// Puts the value together byte by byte, so neither alignment nor the host's byte order matters: 28
// 00 00 00 in hexadecimal reads as 40.
int32_t LoadLe32(const uint8_t* p) {
    return static_cast<int32_t>(static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                                static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24);
}

// The force holding a city of this database through its district, -1 for none.
int32_t ForceOfCity(CGameData& db, const CCity& city) {
    const CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(city.Get(CityField::district)));
    if (!d) return -1;
    const int32_t f = d->Get(DistrictField::force);
    return f >= 0 && f < kForceCount ? f : -1;
}

// What one search needs of the map, read once per call (or once per refresh).
struct MapSnapshot {
    std::array<bool, kCityCount> exists{};
    std::array<int32_t, kCityCount> force{};
    std::array<bool, kCityCount> freeStep{};
    std::array<std::array<int32_t, 6>, kCityCount> neighbours{};

    // Takes everything from the records at this moment and does not follow later changes, so a
    // snapshot must not outlive a change of owner or treaty.
    explicit MapSnapshot(CGameData& db) {
        CCityElement& cities = db.GetCityElement();
        for (int32_t c = 0; c < kCityCount; ++c) {
            const CCity* city = cities.GetCity(static_cast<uint32_t>(c));
            exists[c] = city != nullptr;
            force[c] = city ? ForceOfCity(db, *city) : -1;
            freeStep[c] = city && CityCanUseTech(db, *city, kFreeStepTech);
            for (int k = 0; k < 6; ++k) {
                const int32_t n = city ? city->Get(CityField::neighbours, k) : -1;
                // Neighbours that are out of range or have no record become -1, so a non-negative
                // entry can be used as an index without another check.
                neighbours[c][k] = n >= 0 && n < kCityCount && cities.GetCity(static_cast<uint32_t>(n)) ? n : -1;
            }
        }
    }
};

// Which forces count as partners of the start force F (F itself or a treaty
// in the other force's record towards F).
std::array<bool, kForceCount> PartnersOf(CGameData& db, int32_t f) {
    std::array<bool, kForceCount> out{};
    // Without a start force nobody is a partner. ComputeWith goes on with such a table only when
    // owners are ignored, and then it is not consulted.
    if (f < 0) return out;
    for (int32_t g = 0; g < kForceCount; ++g) out[g] = g == f || ForcesHaveTreaty(db, g, f);
    return out;
}

// partners is borrowed and must outlive the rules; it may be null only if ignoreOwners is set.
struct SearchRules {
    int32_t ignoreOwners = 0;
    int32_t enterHostile = 0;
    const std::array<bool, kForceCount>* partners = nullptr;

    // Ownerless and partner cities are always open. With enterHostile a hostile city can be
    // entered from a partner's city, but not from another hostile or an ownerless one: on the line
    // own, hostile, hostile the first hostile city is reached and the second is not.
    bool MayEnter(const MapSnapshot& map, int32_t from, int32_t n) const {
        if (ignoreOwners) return true;
        const int32_t nf = map.force[n];
        if (nf < 0 || (*partners)[nf]) return true;
        const int32_t g = map.force[from];
        return enterHostile && g >= 0 && (*partners)[g];
    }
};

// One search from start; stops when `target` closes (target -1: runs to the end).
// Returns target's distance, or -1. dist receives every node's distance.
int32_t Search(const MapSnapshot& map, const SearchRules& rules, int32_t start, int32_t target,
               std::array<int32_t, kCityCount>& dist) {
    std::array<uint8_t, kCityCount> state{};  // 0 unseen, 1 open, 2 closed
    dist.fill(kInfinite);
    dist[start] = 0;
    state[start] = 1;
    for (;;) {
        int32_t cur = -1;
        // Picks the nearest open city by a plain scan; of equal distances the lowest id wins.
        for (int32_t i = 0; i < kCityCount; ++i)
            if (state[i] == 1 && (cur < 0 || dist[i] < dist[cur])) cur = i;
        if (cur < 0) return -1;
        if (cur == target) return dist[cur];
        if (!map.exists[cur]) return -1;
        state[cur] = 2;
        // The cost depends on the city being left, so a link can differ by direction: 0 out of a
        // free-step city and 1 back into it.
        const int32_t step = map.freeStep[cur] ? 0 : 1;
        for (int k = 0; k < 6; ++k) {
            const int32_t n = map.neighbours[cur][k];
            if (n < 0 || !rules.MayEnter(map, cur, n)) continue;
            // Steps are never negative and the nearest city closes first, so a closed city cannot
            // be improved and reopened here.
            if (dist[cur] + step < dist[n]) {
                dist[n] = dist[cur] + step;
                state[n] = 1;
            }
        }
    }
}

// Under the plain rules only cities of the start force receive a distance, although the route to
// them may run through ownerless or partner cities.
bool IsCandidate(const MapSnapshot& map, const SearchRules& rules, int32_t startForce, int32_t t) {
    return map.exists[t] && (rules.ignoreOwners || rules.enterHostile || map.force[t] == startForce);
}

// Shared front and back of both forms. Returns -1 when the caller should
// return 0 at once.
template <class Fill>
int32_t ComputeWith(CGameData& db, const MapSnapshot& map, int32_t start, std::span<int32_t, 40> out,
                    int32_t ignoreOwners, int32_t enterHostile, Fill fill) {
    // An invalid start returns before out is cleared, so the caller's values remain.
    if (start < 0 || start >= kCityCount || !map.exists[start]) return 0;
    std::fill(out.begin(), out.end(), -1);
    const int32_t f = map.force[start];
    // An ownerless start leaves the whole row at -1, its own entry included.
    if (!ignoreOwners && f < 0) return 0;
    const std::array<bool, kForceCount> partners = PartnersOf(db, f);
    const SearchRules rules{ignoreOwners, enterHostile, &partners};
    int32_t reached = fill(rules, f);
    (void)reached;
    int32_t count = 0;
    for (int32_t t = 0; t < kCityCount; ++t) {
        if (t == start) continue;
        if (out[t] >= 0) ++count;
        // 0 is reserved for the start itself. Without this step a city reached at no cost would
        // look like the start, and ListTransportDestinations, which drops distances of 0, would
        // leave it out.
        if (out[t] == 0) out[t] = 1;  // reached only over free steps
    }
    return count;
}

// Takes the snapshot as an argument so that a refresh of all cities can share one.
int32_t ComputeOnMap(CGameData& db, const MapSnapshot& map, int32_t start, std::span<int32_t, 40> out,
                     int32_t ignoreOwners, int32_t enterHostile) {
    return ComputeWith(db, map, start, out, ignoreOwners, enterHostile, [&](const SearchRules& rules, int32_t f) {
        // One full search gives every target's distance: with steps of 0 or 1
        // a node's distance is final when it closes, whichever target ends a
        // per-target search.
        std::array<int32_t, kCityCount> dist{};
        Search(map, rules, start, -1, dist);
        int32_t n = 0;
        for (int32_t t = 0; t < kCityCount; ++t) {
            if (t == start) {
                out[t] = 0;
            } else if (IsCandidate(map, rules, f, t) && dist[t] != kInfinite) {
                out[t] = dist[t];
                ++n;
            }
        }
        return n;
    });
}

// Rounds up and gives at least one turn: with p = 3, distance 7 takes (7 + 3 - 1) / 3 = 3 turns,
// and distance 0 takes 1. p must not be 0. The sum is made in 64 bits so that it cannot overflow.
int32_t TurnsFor(int32_t d, int32_t p) {
    const int64_t turns = (static_cast<int64_t>(d) + p - 1) / p;
    return turns < 1 ? 1 : static_cast<int32_t>(std::min<int64_t>(turns, INT32_MAX));
}

bool ForceExecutesFastTravel(CGameData& db, const CCity& city) {
    const int32_t f = ForceOfCity(db, city);
    const CForce* force = f >= 0 ? db.GetForceElement().GetForce(static_cast<uint32_t>(f)) : nullptr;
    return force && force->GetActiveHisaku() == kFastTravelPlan;
}

// Drops the result, so users of the hook do not learn whether the resource or the search filled
// the rows.
void HookLoadTable(CGameData& db) { LoadCityDistanceTable(db); }
void HookRefreshLinks(CGameData& db) { RefreshCityLinks(db); }
void RecordRouteDistances(int32_t cityId, std::span<int32_t, 40> out) {
    // The record service names no database: it serves the program's one.
    CGameData& db = GetGameData();
    const MapSnapshot map(db);
    ComputeOnMap(db, map, cityId, out, 0, 0);
}

}  // namespace

DistanceServices& GetDistanceServices() { return g_services; }
// Returns the previous services so that a caller can put them back.
DistanceServices SetDistanceServices(const DistanceServices& services) {
    DistanceServices old = g_services;
    g_services = services;
    return old;
}

// Reads only the record of a, so the order of the arguments matters if the two records differ. A
// force is not treated as its own partner; callers compare the ids themselves.
bool ForcesHaveTreaty(CGameData& db, int32_t a, int32_t b) {
    if (b < 0 || b >= kForceCount) return false;
    const CForce* force = a >= 0 ? db.GetForceElement().GetForce(static_cast<uint32_t>(a)) : nullptr;
    if (!force) return false;
    return force->Get(ForceField::allianceMonths, b) > 0 || force->Get(ForceField::ceasefireMonths, b) > 0;
}

// The layout is the tag DIST, the city count and then the rows, all numbers being 32-bit
// little-endian. The size test comes first because the reads after it check no length. rows is
// written only once all checks have passed, and extra bytes at the end are ignored.
bool ParseCityDistanceTable(std::span<const uint8_t> bytes, CityDistanceRows& rows) {
    if (bytes.size() < kDistResourceBytes) return false;
    if (std::memcmp(bytes.data(), "DIST", 4) != 0) return false;
    if (LoadLe32(bytes.data() + 4) != kCityCount) return false;
    const uint8_t* p = bytes.data() + 8;
    for (auto& row : rows)
        for (int32_t& v : row) {
            v = LoadLe32(p);
            p += 4;
        }
    return true;
}

// The rows are filled either way; the result only tells the source, 1 for the resource and 0 for
// the search.
int32_t LoadCityDistanceTable(CGameData& db) {
    CCityElement& cities = db.GetCityElement();
    std::vector<uint8_t> bytes;
    const auto read = g_services.readDistResource ? g_services.readDistResource : &ReadDistFromArchives;
    CityDistanceRows rows{};
    if (read(bytes) && ParseCityDistanceTable(bytes, rows)) {
        for (int32_t c = 0; c < kCityCount; ++c)
            if (CCity* city = cities.GetCity(static_cast<uint32_t>(c)))
                std::copy(rows[c].begin(), rows[c].end(), city->DistanceRow().begin());
        return 1;
    }
    const MapSnapshot map(db);
    for (int32_t c = 0; c < kCityCount; ++c) {
        CCity* city = cities.GetCity(static_cast<uint32_t>(c));
        if (!city) continue;
        std::array<int32_t, kCityCount> row;
        row.fill(-1);
        // Owners are ignored here, as this row describes the map and not who may pass.
        ComputeOnMap(db, map, c, row, 1, 0);
        std::copy(row.begin(), row.end(), city->DistanceRow().begin());
    }
    return 0;
}

int32_t ComputeCityDistances(CGameData& db, int32_t city, std::span<int32_t, 40> out, int32_t ignoreOwners,
                             int32_t enterHostile) {
    const MapSnapshot map(db);
    return ComputeOnMap(db, map, city, out, ignoreOwners, enterHostile);
}

// Runs one search per candidate and stops each when its target closes. The distances equal those
// of ComputeCityDistances, at the cost of up to 39 searches instead of one.
int32_t ComputeCityDistancesPerTarget(CGameData& db, int32_t start, std::span<int32_t, 40> out,
                                      int32_t ignoreOwners, int32_t enterHostile) {
    const MapSnapshot map(db);
    return ComputeWith(db, map, start, out, ignoreOwners, enterHostile, [&](const SearchRules& rules, int32_t f) {
        int32_t n = 0;
        std::array<int32_t, kCityCount> dist{};
        for (int32_t t = 0; t < kCityCount; ++t) {
            if (t == start) {
                out[t] = 0;
                continue;
            }
            if (!IsCandidate(map, rules, f, t)) continue;
            // dist can be reused because Search resets it at the start.
            const int32_t d = Search(map, rules, start, t, dist);
            if (d >= 0) {
                out[t] = d;
                ++n;
            }
        }
        return n;
    });
}

// One snapshot serves all rows, so they agree with each other. An ownerless city gets a row of -1.
void RefreshCityLinks(CGameData& db) {
    const MapSnapshot map(db);
    CCityElement& cities = db.GetCityElement();
    for (int32_t c = 0; c < kCityCount; ++c) {
        CCity* city = cities.GetCity(static_cast<uint32_t>(c));
        if (!city || !city->IsValid()) continue;
        ComputeOnMap(db, map, c, city->RouteDistanceRow(), 0, 0);
    }
}

// Returns 0 if a city is missing, -1 if there is no route, and otherwise at least 1.
int32_t MarchTurnsBetweenCities(CGameData& db, int32_t from, int32_t to) {
    CCityElement& cities = db.GetCityElement();
    const CCity* a = cities.GetCity(static_cast<uint32_t>(from));
    const CCity* b = cities.GetCity(static_cast<uint32_t>(to));
    if (!a || !b) return 0;
    const int32_t d = a->GetRouteDistance(to);
    if (d < 0) return -1;
    // Checked after the route, so the plan shortens a march but does not open a way that is
    // closed. The plan of the force holding the start city counts.
    if (ForceExecutesFastTravel(db, *a)) return 1;
    return TurnsFor(d, GetAdjustParamDivisor(kMarchParam));
}

// Uses the fixed distance row, so owners, treaties and the fast travel plan play no part. The
// target comes before the origin here, unlike in MarchTurnsBetweenCities. The extra step is added
// before rounding: with a divisor of 3, distance 6 takes 2 turns and 6 + 1 takes 3.
int32_t TransportTurnsFromTable(CGameData& db, int32_t target, int32_t origin, int32_t extraStep) {
    CCityElement& cities = db.GetCityElement();
    const CCity* o = cities.GetCity(static_cast<uint32_t>(origin));
    const CCity* t = cities.GetCity(static_cast<uint32_t>(target));
    if (!o || !t) return 0;
    const int32_t d = o->GetDistance(target) + (extraStep ? 1 : 0);
    return TurnsFor(d, GetAdjustParamDivisor(kMarchParam));
}

int32_t ListTransportDestinations(CGameData& db, int32_t origin, std::span<int32_t, 40> out) {
    CCityElement& cities = db.GetCityElement();
    const CCity* o = cities.GetCity(static_cast<uint32_t>(origin));
    if (!o) return 0;
    int32_t count = 0;
    for (int32_t i = 0; i < kCityCount; ++i) {
        out[i] = -1;
        const int32_t d = o->GetRouteDistance(i);
        const CCity* c = cities.GetCity(static_cast<uint32_t>(i));
        // Leaves out the origin, whose distance is 0, and every city without a route.
        if (d <= 0 || !c) continue;
        // A transport makes sense if at least one good, troops included, is in stock at the origin
        // and still has room at the destination.
        bool sensible = c->Get(CityField::troops) < 999999 && o->Get(CityField::troops) > 0;
        for (int j = 0; !sensible && j < kCityAmountKinds; ++j)
            sensible = c->GetAmount(j) < CCity::AmountMaximum(j) && o->GetAmount(j) > 0;
        if (sensible) {
            out[i] = d;
            ++count;
        }
    }
    return count;
}

int32_t TransportTurnsBetweenCities(CGameData& db, int32_t target, int32_t origin) {
    CCityElement& cities = db.GetCityElement();
    const CCity* o = cities.GetCity(static_cast<uint32_t>(origin));
    const CCity* t = cities.GetCity(static_cast<uint32_t>(target));
    if (!o || !t) return 0;
    std::array<int32_t, kCityCount> list{};
    ListTransportDestinations(db, origin, list);
    const int32_t d = list[static_cast<std::size_t>(target)];
    // -1 covers two cases: no route, or a reachable city that can take nothing the origin has.
    if (d < 0) return -1;
    if (ForceExecutesFastTravel(db, *o)) return 1;
    return TurnsFor(d, GetAdjustParamDivisor(kTransportParam));
}

// Finds the hostile cities whose capture would join cut-off cities to the ruler's city again. It
// computes cheapest routes outwards from that city and then walks them back from each cut-off
// city. Only the first entries of out, as many as the returned count, are written.
int32_t ListReconnectTargets(CGameData& db, int32_t forceId, std::span<int32_t, 40> out) {
    const CForce* force =
        forceId >= 0 ? db.GetForceElement().GetForce(static_cast<uint32_t>(forceId)) : nullptr;
    if (!force) return 0;
    int32_t districtCount = 0;
    CDistrict* const* districts = force->GetDistricts(&districtCount);
    if (!districts) return 0;
    CCityElement& cities = db.GetCityElement();

    // 1. The cut-off cities, district by district (the ruler's first).
    std::array<int32_t, kCityCount> cutOff{};
    int32_t cutOffCount = 0;
    for (int32_t i = 0; i < districtCount && districts[i]; ++i) {
        const int32_t d = districts[i]->Get(DistrictField::id);
        for (int32_t c = 0; c < kCityCount; ++c) {
            const CCity* city = cities.GetCity(static_cast<uint32_t>(c));
            if (city && city->Get(CityField::district) == d && city->IsCutOff() && cutOffCount < kCityCount)
                cutOff[cutOffCount++] = c;
        }
    }
    if (cutOffCount == 0) return 0;

    // 2. Weights: 100 for a hostile (or ownerless) city, else 1.
    const MapSnapshot map(db);
    std::array<int32_t, kCityCount> weight{};
    for (int32_t c = 0; c < kCityCount; ++c) {
        const int32_t owner = map.force[c];
        // With 40 cities the weight 100 outweighs any detour through friendly ones, so a route
        // first avoids hostile cities and then length. The dearest route costs 40 * 100 = 4000,
        // well below kFar. The treaty is read from this force's own record, the reverse of
        // PartnersOf.
        weight[c] = owner < 0 || (owner != forceId && !ForcesHaveTreaty(db, forceId, owner)) ? 100 : 1;
    }

    // 3. The ruler's city.
    const CPerson* ruler = db.GetPersonElement().GetPerson(static_cast<uint32_t>(force->Get(ForceField::ruler)));
    if (!ruler) return 0;
    const int32_t home = ruler->GetCityId();
    if (home < 0 || home >= kCityCount || !map.exists[home]) return 0;

    // 4. Weighted distances with every predecessor on an equal-cost route.
    constexpr int32_t kFar = 8000;
    std::array<int32_t, kCityCount> dist;
    dist.fill(kFar);
    dist[home] = weight[home];
    // pred[n][k] holds the city before n on a cheapest route, where k is that city's slot in n's
    // own neighbour list. Several slots may be filled when routes cost the same.
    std::array<std::array<int32_t, 6>, kCityCount> pred;
    for (auto& p : pred) p.fill(-1);
    // Repeats until a whole pass improves nothing. That last pass sees final distances only and so
    // completes the predecessors of equal cost, which is why recording one does not set changed.
    for (bool changed = true; changed;) {
        changed = false;
        for (int32_t c = 0; c < kCityCount; ++c) {
            if (dist[c] == kFar) continue;
            for (int s = 0; s < 6; ++s) {
                const int32_t n = map.neighbours[c][s];
                if (n < 0) continue;
                int32_t k = -1;
                for (int j = 0; j < 6 && k < 0; ++j)
                    if (map.neighbours[n][j] == c) k = j;
                const int32_t candidate = weight[n] + dist[c];
                if (candidate == dist[n]) {
                    if (k >= 0) pred[n][k] = c;
                } else if (candidate < dist[n]) {
                    dist[n] = candidate;
                    // A cheaper route makes the predecessors found so far invalid.
                    pred[n].fill(-1);
                    if (k >= 0) pred[n][k] = c;
                    changed = true;
                }
            }
        }
    }

    // 5. Walk back from each cut-off city; list the hostile cities passed.
    std::array<bool, kCityCount> visited{};
    int32_t count = 0;
    auto walk = [&](auto&& self, int32_t c) -> void {
        if (c < 0 || visited[c] || c == home) return;
        if (weight[c] == 100 && count < kCityCount) out[count++] = c;
        // Marked before going on, so each city is listed once and the recursion goes at most 40
        // deep, even where routes meet or a later cut-off city shares the way.
        visited[c] = true;
        for (int k = 0; k < 6; ++k) self(self, pred[c][k]);
    };
    for (int32_t i = 0; i < cutOffCount; ++i) walk(walk, cutOff[i]);
    return count;
}

int32_t HasHostileNeighbourWithCityTech(CGameData& db, int32_t cityId) {
    CCityElement& cities = db.GetCityElement();
    const CCity* city = cities.GetCity(static_cast<uint32_t>(cityId));
    if (!city) return 0;
    const int32_t f = ForceOfCity(db, *city);
    if (f < 0) return 0;
    for (int k = 0; k < 6; ++k) {
        const CCity* n = cities.GetCity(static_cast<uint32_t>(city->Get(CityField::neighbours, k)));
        if (!n) continue;
        const int32_t nf = ForceOfCity(db, *n);
        // Ownerless neighbours count as hostile; a treaty counts if this city's force has it in
        // its own record.
        const bool hostile = nf < 0 || (nf != f && !ForcesHaveTreaty(db, f, nf));
        if (hostile && CityCanUseTech(db, *n, kHostileNeighbourTech)) return 1;
    }
    return 0;
}

// Must run before lower layers rely on these hooks. The first two receive their database, while
// the route hook works on the program's own.
void InstallDistanceRules() {
    SetGameDataHook(GameDataHook::LoadCityDistanceTable, &HookLoadTable);
    SetGameDataHook(GameDataHook::RefreshCityLinks, &HookRefreshLinks);
    GetRecordHooks().computeRouteDistances = &RecordRouteDistances;
}
