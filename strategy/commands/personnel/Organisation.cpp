/*
 * Turns a force's districts into an editable record of city groups and carries the edited record
 * out. FillOrganisationRecord first builds the group tables, then gives each city a pair of start
 * and current group, and a city counts as moved when the two differ. ApplyOrganisation validates
 * the record before it writes, relabels the monthly results while the cities still name their old
 * districts, then moves single cities, then whole districts through their seats, and last rebuilds
 * the force's district list.
 */
#include "strategy/commands/personnel/Organisation.h"

#include <algorithm>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "rules/cities/CityTransfer.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/DistrictLife.h"
#include "strategy/DistrictOrders.h"
#include "strategy/commands/CommandReason.h"

namespace {

constexpr int32_t kResultsPerCity = 12;

bool IsGroup(int32_t g) { return g >= 0 && g < kOrganisationGroups; }
bool IsGroupValue(int32_t g) { return g >= -1 && g < kOrganisationGroups; }
int32_t StartOf(const OrganisationRecord& r, int32_t city) { return r.cityGroups[static_cast<std::size_t>(city)][0]; }
int32_t NowOf(const OrganisationRecord& r, int32_t city) { return r.cityGroups[static_cast<std::size_t>(city)][1]; }
bool Moved(const OrganisationRecord& r, int32_t city) { return StartOf(r, city) != NowOf(r, city); }
// Both "no group" and "a group without a district" come out as -1, so callers need only one test.
int32_t GroupDistrict(const OrganisationRecord& r, int32_t g) {
    return IsGroup(g) ? r.district[static_cast<std::size_t>(g)] : -1;
}

// The force the record's groups belong to, -1 when the record does not hold.
int32_t ValidatedForce(CGameData& db, const OrganisationRecord& r) {
    // The lead group must be a real group because SelectOrganisationGroup indexes the seat table
    // with it unchecked; the current group may be -1.
    if (!IsGroup(r.leadGroup) || !IsGroupValue(r.currentGroup)) return -1;
    int32_t force = -1;
    for (int32_t g = 0; g < kOrganisationGroups; ++g) {
        const int32_t id = r.district[static_cast<std::size_t>(g)];
        const int32_t seat = r.seatCity[static_cast<std::size_t>(g)];
        if (seat != -1 && !FindCity(db, seat)) return -1;
        if (id == -1) continue;
        const CDistrict* d = FindDistrict(db, id);
        if (!d) return -1;
        // The first group with a district sets the force, and every later one must match it.
        if (force == -1) force = d->GetForceId();
        if (d->GetForceId() != force || !FindForce(db, force)) return -1;
        // Two groups may not name the same district, or a city's group would be ambiguous.
        for (int32_t h = 0; h < g; ++h)
            if (r.district[static_cast<std::size_t>(h)] == id) return -1;
    }
    if (force == -1) return -1;
    for (int32_t c = 0; c < 40; ++c) {
        const int32_t start = StartOf(r, c), now = NowOf(r, c);
        if (!IsGroupValue(start) || !IsGroupValue(now)) return -1;
        // A city that started outside the groups must stay outside: a pair of -1 and 2 is refused.
        if (start == -1) {
            if (now != -1) return -1;
            continue;
        }
        const CCity* city = FindCity(db, c);
        // The starting group may have lost its district to a merge, but the current group must
        // still have one, since that is where the city will go.
        if (!city || city->GetForceId() != force || GroupDistrict(r, now) == -1) return -1;
    }
    return force;
}

}  // namespace

int32_t CheckHenseiCommand(CGameData& db, int32_t cityId, CommandReason* reason) {
    const CCity* city = FindCity(db, cityId);
    const CForce* force = city ? FindForce(db, city->GetForceId()) : nullptr;
    if (!force) return 0;
    if (force->GetDistrictCount() == 1) return RefuseCommand(db, reason, 11020);
    return 1;
}

void FillGroupTables(CGameData& db, int32_t forceId, int32_t ruler, OrganisationRecord& r) {
    r.district.fill(-1);
    r.seatCity.fill(-1);
    const CForce* force = FindForce(db, forceId);
    if (!force) return;
    int32_t count = 0;
    CDistrict* const* districts = force->GetDistricts(&count);
    for (int32_t i = 0; i < count && i < kOrganisationGroups; ++i) {
        if (!districts[i]) break;
        // Stored before the viceroy is looked up, so the group at which the loop stops keeps its
        // district but has no seat.
        r.district[static_cast<std::size_t>(i)] = districts[i]->GetId();
        const CPerson* viceroy = FindPerson(db, districts[i]->Get(DistrictField::viceroy));
        if (!viceroy) break;
        const int32_t seat = viceroy->GetCityId();
        r.seatCity[static_cast<std::size_t>(i)] = FindCity(db, seat) ? seat : -1;
        if (viceroy->GetId() == ruler) r.leadGroup = i;
    }
}

void FillCityGroups(CGameData& db, int32_t forceId, OrganisationRecord& r) {
    const CForce* force = FindForce(db, forceId);
    // Group numbers follow the force's district order and stop at four: with six districts n is 4,
    // and cities of the last two keep -1 in both words.
    const int32_t n = force ? std::min(force->GetDistrictCount(), kOrganisationGroups) : 0;
    for (int32_t c = 0; c < 40; ++c) {
        auto& pair = r.cityGroups[static_cast<std::size_t>(c)];
        pair = {-1, -1};
        const CCity* city = FindCity(db, c);
        if (!city || !force || city->GetForceId() != forceId) continue;
        const int32_t district = city->Get(CityField::district);
        for (int32_t g = 0; g < n; ++g)
            if (r.district[static_cast<std::size_t>(g)] == district) pair = {g, g};
    }
}

bool FillOrganisationRecord(CGameData& db, int32_t cityId, OrganisationRecord& r) {
    // Resetting first also leaves lead group 0 in place when no viceroy found below is the ruler.
    r = OrganisationRecord{};
    const CCity* city = FindCity(db, cityId);
    const CForce* force = city ? FindForce(db, city->GetForceId()) : nullptr;
    const int32_t ruler = force ? force->Get(ForceField::ruler) : -1;
    if (!force || !FindPerson(db, ruler)) return false;
    // The group tables must come first, because FillCityGroups matches each city's district
    // against them.
    FillGroupTables(db, force->GetId(), ruler, r);
    FillCityGroups(db, force->GetId(), r);
    r.currentGroup = r.leadGroup;
    return true;
}

// Only the two words are compared, so a city moved from group 1 to 2 and back to 1 is no change.
bool OrganisationHasChanges(const OrganisationRecord& r) {
    for (int32_t c = 0; c < 40; ++c)
        if (Moved(r, c)) return true;
    return false;
}

void SelectOrganisationGroup(OrganisationRecord& r, int32_t group, std::span<const int32_t, 40> enabled,
                             std::span<int32_t, 40> selected) {
    if (!IsGroup(group)) return;
    r.currentGroup = group;
    const int32_t leadSeat = r.seatCity[static_cast<std::size_t>(r.leadGroup)];
    for (int32_t c = 0; c < 40; ++c)
        if (enabled[static_cast<std::size_t>(c)])
            selected[static_cast<std::size_t>(c)] = NowOf(r, c) == group || c == leadSeat ? 1 : 0;
}

void SetResultDistrictId(CResult& result, int32_t district) { result.Set(ResultField::districtId, district); }

// Must run before the cities move, since it compares the results with the district each city still
// has. Results naming another district are left alone.
void UpdateMovedCityResults(CGameData& db, const OrganisationRecord& r) {
    CResultElement& results = db.GetResultElement();
    for (int32_t c = 0; c < 40; ++c) {
        const CCity* city = FindCity(db, c);
        if (!city || !Moved(r, c)) continue;
        const int32_t present = city->Get(CityField::district);
        // Each city owns twelve consecutive results, so city 3 has 36 to 47. The clamp keeps a
        // larger slot count from reaching into the next city's results.
        const int32_t slots = std::clamp(city->Get(CityField::facilitySlotCount), 0, kResultsPerCity);
        for (int32_t j = 0; j < slots; ++j) {
            CResult* result = results.GetResult(static_cast<uint32_t>(c * kResultsPerCity + j));
            if (result && result->Get(ResultField::districtId) == present)
                SetResultDistrictId(*result, GroupDistrict(r, NowOf(r, c)));
        }
    }
}

bool ApplyOrganisation(CGameData& db, const OrganisationRecord& r) {
    if (ValidatedForce(db, r) < 0) return false;
    UpdateMovedCityResults(db, r);
    // Every moved city but a group's seat goes by itself; a seat brings its
    // whole district below.
    for (int32_t c = 0; c < 40; ++c) {
        const int32_t start = StartOf(r, c);
        // The test for -1 must precede the seat look-up, which uses the start group as an index.
        // Say city 5 is the seat of group 1 with pair 1, 0 and city 6 has pair 1, 2: city 6 goes
        // to group 2's district here, and city 5 waits for the next loop.
        if (start == -1 || c == r.seatCity[static_cast<std::size_t>(start)] || !Moved(r, c)) continue;
        if (!FindCity(db, c)) return true;
        TransferCityToDistrict(db, c, GroupDistrict(r, NowOf(r, c)), 1, 0, 0, nullptr);
    }
    for (int32_t g = 0; g < kOrganisationGroups; ++g) {
        const int32_t seat = r.seatCity[static_cast<std::size_t>(g)];
        if (seat == -1 || !Moved(r, seat)) continue;
        const CCity* city = FindCity(db, seat);
        if (!city || !FindForce(db, city->GetForceId())) return true;
        // The source district is read from the city because the record's own entry may already be
        // -1 after a merge. Cities sent elsewhere one by one were handled first, so that the seat
        // does not take them along.
        ReassignDistrictCities(db, city->Get(CityField::district), GroupDistrict(r, NowOf(r, seat)));
    }
    // Validation proved that all groups belong to one force, so the first district that still
    // exists leads to it and one rebuild is enough. Groups whose district is gone are passed over.
    for (int32_t g = 0; g < kOrganisationGroups; ++g) {
        const CDistrict* d = FindDistrict(db, r.district[static_cast<std::size_t>(g)]);
        if (!d) continue;
        if (CForce* force = FindForce(db, d->GetForceId())) {
            force->RebuildDistricts();
            ValidateDistrictOrders(db, force->GetId());
        }
        break;
    }
    return true;
}
