/*
 * Scales points and sizes of the reference map to the display and picks a city's icon and colours
 * from the game state. ForceMapRect comes first: its rectangle is the map argument of the
 * conversions, which TerritoryRect and CityAnchorPoint apply to a city's table entry. The
 * remaining functions are look-ups that keep no state of their own.
 */
#include "strategy/screen/ForceMapGeometry.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/records/Force.h"
#include "data/GameProgress.h"
#include "rules/core/SharedQueries.h"
#include "strategy/CityView.h"
#include "strategy/screen/CityGeometry.h"

VxRect ForceMapRect(int32_t w, int32_t h) {
    if (int64_t{w} * 10 < int64_t{h} * 16) {
        // A narrow display keeps the full height and loses the map's sides, slightly more on the
        // right: 1280 x 1024 gives width 1638 and x = -358 * 11 / 24 = -164, which leaves 194
        // pixels cut on the right.
        const int32_t width = h * 16 / 10;
        return {(w - width) * 11 / 24, 0, width, h};
    }
    const int32_t height = w * 10 / 16;
    return {0, (h - height) / 2, w, height};
}

VxPoint MapReferencePoint(const VxRect& map, int32_t x, int32_t y) {
    return {map.x + static_cast<int32_t>(int64_t{map.w} * x / citygeo::kMapWidth),
            map.y + static_cast<int32_t>(int64_t{map.h} * y / citygeo::kMapHeight)};
}

VxPoint MapReferenceSize(const VxRect& map, int32_t w, int32_t h) {
    return {static_cast<int32_t>(int64_t{map.w} * w / citygeo::kMapWidth),
            static_cast<int32_t>(int64_t{map.h} * h / citygeo::kMapHeight)};
}

VxRect TerritoryRect(const VxRect& map, int32_t city, int32_t displayWidth) {
    if (city < 0 || city >= citygeo::kCities) return {};
    const citygeo::CityPlace& p = citygeo::kCityPlaces[static_cast<std::size_t>(city)];
    const VxPoint at = MapReferencePoint(map, p.x, p.y);
    VxPoint size = MapReferenceSize(map, p.w, p.h);
    if (displayWidth != 1920) size = {size.x + 1, size.y + 1};
    return {at.x, at.y, std::max(1, size.x), std::max(1, size.y)};
}

VxPoint CityAnchorPoint(const VxRect& map, int32_t city) {
    if (city < 0 || city >= citygeo::kCities) return {};
    const citygeo::CityPlace& p = citygeo::kCityPlaces[static_cast<std::size_t>(city)];
    return MapReferencePoint(map, p.ax, p.ay);
}

int32_t GetForceMapCityIconImage(CGameData& db, int32_t city, bool selected) {
    int32_t base = 3323;
    switch (GetCityIconKind(db, city)) {
        case 2: base = 3325; break;
        case 3: base = 3327; break;
        case 4: base = 3329; break;
        default: base = 3323; break;
    }
    return base + (selected ? 8 : 0);
}

uint32_t GetCityMarkerColour(CGameData& db, int32_t playerForce, int32_t cityForce) {
    constexpr uint32_t kNeutral = 0x40404040u;
    const CForce* p = FindForce(db, playerForce);
    const CForce* f = FindForce(db, cityForce);
    if (!p || !f) return kNeutral;
    const bool fFlag = f->GetState(ForceStateField::inCoalition) != 0;
    const bool pFlag = p->GetState(ForceStateField::inCoalition) != 0;
    const int32_t recorded = db.GetProgress(ProgressField::coalitionTarget);
    const bool pRecorded = recorded == playerForce;
    const bool fRecorded = recorded == cityForce;
    if (fFlag && pRecorded) return 0x4038161Fu;
    // The last colour is reached when the player is in the coalition and the city's force is the
    // recorded target, or when both are in the coalition without an alliance. An alliance
    // therefore outranks a shared coalition, and a ceasefire counts only after both.
    if (!pFlag || !fRecorded) {
        if (p->Get(ForceField::allianceMonths, cityForce) > 0) return 0x40183E3Fu;
        if (!(pFlag && fFlag)) return p->Get(ForceField::ceasefireMonths, cityForce) > 0 ? 0x403F3C00u : kNeutral;
    }
    return 0x402A233Fu;
}

uint32_t LightenTint(uint32_t tint) {
    uint32_t out = 0x40000000u;
    // The cap comes before the shift, so a full channel cannot carry into its neighbour:
    // 0x00F01020 gives 0x40FF4050.
    for (int s = 0; s < 24; s += 8) out |= std::min<uint32_t>(255, (tint >> s & 0xFF) + 48) << s;
    return out;
}
