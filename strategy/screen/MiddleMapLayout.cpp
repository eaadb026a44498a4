#include "strategy/screen/MiddleMapLayout.h"

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Foreigner.h"
#include "rules/cities/CityQueries.h"
#include "strategy/commands/ForceColourTints.h"

namespace {

// Territory rectangles and centres of cities 0-39.
struct CityPlace {
    VxRect territory;
    VxPoint centre;
};
constexpr std::array<CityPlace, kMiddleMapCities> kCityPlaces{{
    {{547, 0, 112, 92}, {599, 24}},    {{426, 9, 128, 88}, {451, 72}},    {{336, 46, 104, 64}, {404, 74}},
    {{366, 95, 96, 56}, {424, 116}},   {{337, 100, 72, 84}, {368, 159}},  {{265, 82, 92, 112}, {315, 134}},
    {{387, 127, 56, 36}, {417, 142}},  {{436, 113, 144, 72}, {464, 140}}, {{456, 152, 120, 100}, {501, 212}},
    {{440, 174, 56, 76}, {463, 207}},  {{382, 150, 88, 48}, {420, 172}},  {{358, 176, 96, 44}, {376, 196}},
    {{328, 211, 84, 36}, {354, 225}},  {{358, 185, 116, 96}, {408, 247}}, {{253, 154, 120, 76}, {302, 210}},
    {{150, 176, 124, 56}, {211, 213}}, {{14, 167, 204, 56}, {128, 206}},  {{7, 100, 124, 84}, {94, 160}},
    {{424, 232, 76, 52}, {457, 253}},  {{380, 265, 112, 48}, {442, 289}}, {{457, 244, 84, 80}, {503, 271}},
    {{516, 244, 72, 76}, {557, 262}},  {{447, 270, 176, 140}, {570, 294}}, {{368, 295, 144, 116}, {416, 325}},
    {{255, 221, 100, 28}, {313, 233}}, {{304, 246, 68, 36}, {335, 260}},  {{250, 246, 88, 48}, {296, 266}},
    {{324, 253, 64, 56}, {370, 289}},  {{202, 227, 84, 52}, {249, 255}},  {{246, 278, 132, 52}, {309, 297}},
    {{283, 311, 112, 72}, {346, 348}}, {{191, 309, 128, 104}, {281, 330}}, {{320, 367, 68, 44}, {359, 387}},
    {{265, 356, 68, 56}, {291, 381}},  {{178, 273, 76, 76}, {231, 287}},  {{61, 208, 152, 60}, {160, 236}},
    {{48, 242, 116, 52}, {106, 272}},  {{102, 253, 132, 108}, {152, 320}}, {{0, 277, 140, 76}, {89, 306}},
    {{0, 328, 208, 84}, {101, 374}},
}};

constexpr std::array<VxRect, kMiddleMapLayoutEntries> MakeLayout() {
    std::array<VxRect, kMiddleMapLayoutEntries> l{};
    l[0] = {0, 0, kMiddleMapWidth, kMiddleMapHeight};
    for (size_t c = 0; c < kCityPlaces.size(); ++c) {
        l[1 + c] = kCityPlaces[c].territory;
        l[41 + c] = {kCityPlaces[c].centre.x, kCityPlaces[c].centre.y, 1, 1};
    }
    l[81] = {0, 0, 24, 24};
    return l;
}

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

uint32_t GetCityTribeTint(CGameData& db, int32_t city) {
    for (int32_t t = 0; t < kForeignTribeCount; ++t) {
        if (kForeignTribeHomeCity[static_cast<size_t>(t)] != city || city < 0) continue;
        const CForeignerForce* f = db.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(t));
        if (!f || !f->IsValid()) return kMapNeutralTint;
        return GetForceColorTint(f->Get(ForceField::colour), kShadeMain);
    }
    return kMapNeutralTint;
}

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
    for (CDistrict* const* p = force->GetDistricts(); p && *p; ++p, ++i)
        if (*p == d) return i;
    return -1;
}
