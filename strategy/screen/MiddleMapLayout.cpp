/*
 * Builds the map's geometry table once from the place list and answers colour and icon questions
 * about cities, groups and districts. The geometry getters read the shared table kMiddleMapLayout,
 * while the tint and icon getters go from a city number to its record and on to the force, tribe
 * or facility data they need. No function keeps state between calls, so they can be called in any
 * order. A number outside its range gives a fixed fallback value instead of a table access.
 */
#include "strategy/screen/MiddleMapLayout.h"

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Foreigner.h"
#include "rules/cities/CityQueries.h"
#include "strategy/commands/ForceColourTints.h"
#include "strategy/screen/MiddleMapGeometry.h"

namespace {

// City c goes to entry 1 + c for its territory and 41 + c for its centre, so city 5 fills entries
// 6 and 46. The offsets leave room for exactly 40 places; more would run from one block into the
// next.
constexpr std::array<VxRect, kMiddleMapLayoutEntries> MakeLayout() {
    std::array<VxRect, kMiddleMapLayoutEntries> l{};
    l[0] = {0, 0, kMiddleMapWidth, kMiddleMapHeight};
    for (size_t c = 0; c < midmap::kPlaces.size(); ++c) {
        const midmap::Place& p = midmap::kPlaces[c];
        l[1 + c] = {p.x, p.y, p.w, p.h};
        l[41 + c] = {p.cx, p.cy, 1, 1};
    }
    l[81] = {0, 0, 24, 24};
    return l;
}

// Column 0 is the look asked for with a non-zero `first`, column 1 the other one, so the getters
// turn the flag round before indexing.
constexpr uint32_t kGroupTerritory[4][2] = {
    {0xFF162336u, 0xFF0B111Bu}, {0xFF301510u, 0xFF180A08u}, {0xFF352F10u, 0xFF1A1708u}, {0xFF1D2F16u, 0xFF0E170Bu}};
constexpr uint32_t kGroupIcon[4][2] = {
    {0xFF2E3B3Fu, 0xFF171D1Fu}, {0xFF3F2C25u, 0xFF1F1612u}, {0xFF3F3F26u, 0xFF1F1F13u}, {0xFF2D3F30u, 0xFF161F18u}};
constexpr uint32_t kRelationTints[5] = {0x401A2F3Fu, 0x40313112u, 0x40171428u, 0x40240F15u, 0x01000000u};
constexpr uint32_t kCityTechTints[4] = {0x401E2939u, 0x40301810u, 0x40161616u, 0x013F3F3Fu};

// The city technologies whose requirements give a city the fortress icon.
constexpr int32_t kFortressTechs[] = {12, 13, 14, 15};

const CCity* CityOf(CGameData& db, int32_t city) {
    if (city < 0 || city >= kMiddleMapCities) return nullptr;
    const CCity* c = db.GetCityElement().GetCity(static_cast<uint32_t>(city));
    return c && c->IsValid() ? c : nullptr;
}

}  // namespace

const std::array<VxRect, kMiddleMapLayoutEntries> kMiddleMapLayout = MakeLayout();

VxRect MiddleMapTerritory(int32_t city) {
    return city >= 0 && city < kMiddleMapCities ? kMiddleMapLayout[static_cast<size_t>(1 + city)] : VxRect{};
}

VxPoint MiddleMapCentre(int32_t city) {
    if (city < 0 || city >= kMiddleMapCities) return {0, 0};
    const VxRect& r = kMiddleMapLayout[static_cast<size_t>(41 + city)];
    return {r.x, r.y};
}

uint32_t GetGroupTerritoryTint(int32_t group, int32_t first) {
    return group >= 0 && group < 4 ? kGroupTerritory[group][first ? 0 : 1] : 0;
}

uint32_t GetGroupIconTint(int32_t group, int32_t first) {
    return group >= 0 && group < 4 ? kGroupIcon[group][first ? 0 : 1] : 0;
}

uint32_t GetRelationTint(int32_t index) { return index >= 0 && index < 5 ? kRelationTints[index] : 0; }

uint32_t GetCityTechTint(int32_t index) { return index >= 0 && index < 4 ? kCityTechTints[index] : 0; }

uint32_t GetCityOwnerTint(CGameData& db, int32_t city, int32_t shade) {
    const CCity* c = CityOf(db, city);
    if (!c) return kMapNeutralTint;
    const int32_t f = c->GetForceId();
    const CForce* force = f >= 0 && f < 40 ? db.GetForceElement().GetForce(static_cast<uint32_t>(f)) : nullptr;
    if (!force || !force->IsValid()) return kMapNeutralTint;
    return GetForceColorTint(force->Get(ForceField::colour), shade);
}

// The first tribe whose home is this city decides; if its record is not valid the result is
// neutral and later tribes are not tried.
uint32_t GetCityTribeTint(CGameData& db, int32_t city) {
    for (int32_t t = 0; t < kForeignTribeCount; ++t) {
        if (kForeignTribeHomeCity[static_cast<size_t>(t)] != city || city < 0) continue;
        const CForeignerForce* f = db.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(t));
        if (!f || !f->IsValid()) return kMapNeutralTint;
        return GetForceColorTint(f->Get(ForceField::colour), kShadeMain);
    }
    return kMapNeutralTint;
}

// A city that meets the requirements of one fortress technology gets 3057 whatever its facilities.
// Otherwise the level sum decides: 19 gives 3048, 20 gives 3051 and 40 gives 3054, with 1 added
// for hover.
int32_t GetCityIconImage(CGameData& db, int32_t city, bool hover) {
    const int32_t v = hover ? 1 : 0;
    const CCity* c = CityOf(db, city);
    if (!c) return 3048 + v;
    for (int32_t t : kFortressTechs)
        if (CityMeetsCityTechRequirements(db, *c, t)) return 3057 + v;
    const int32_t sum = CitySumBuiltBaseLevels(db, *c);
    if (sum < 20) return 3048 + v;
    if (sum < 40) return 3051 + v;
    return 3054 + v;
}

int32_t GetDistrictIndexInForce(CGameData& db, int32_t district) {
    if (district < 0 || district >= 40) return -1;
    const CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(district));
    if (!d || !d->IsValid()) return -1;
    const int32_t f = d->GetForceId();
    const CForce* force = f >= 0 && f < 40 ? db.GetForceElement().GetForce(static_cast<uint32_t>(f)) : nullptr;
    if (!force || !force->IsValid()) return -1;
    int32_t i = 0;
    // The list ends at a null pointer, and the district is found by comparing record addresses, so
    // the result is its place in the list and not its district number.
    for (CDistrict* const* p = force->GetDistricts(); p && *p; ++p, ++i)
        if (*p == d) return i;
    return -1;
}
