/*
 * Lets rule code call the force map without caring whether one is shown: each wrapper forwards to
 * the map it is given and does nothing for null. Blinking one city and drawing a march also check
 * the city ids.
 */
#include "strategy/ForceMapService.h"

// Built on the first call and shared by all callers; it holds no state.
IForceMap& GetNullForceMap() {
    static CNullForceMap map;
    return map;
}

namespace {
bool IsMapCity(int city) { return city >= 0 && city < kForceMapCities; }
}  // namespace

void EnsureForceMapShown(IForceMap* map, int city) {
    // The city is passed on unchecked, unlike in BlinkCity.
    if (map) map->EnsureShown(city);
}
void BlinkCity(IForceMap* map, int city, int times) {
    if (map && IsMapCity(city)) map->BlinkCity(city, times);
}
void BlinkCities(IForceMap* map, std::span<const uint8_t, kForceMapCities> flags, int times) {
    if (map) map->BlinkCities(flags, times);
}
void ShowCityEffects(IForceMap* map, std::span<const uint32_t, kForceMapCities> colours) {
    if (map) map->ShowCityEffects(colours);
}
void ReloadOwners(IForceMap* map, int force) {
    if (map) map->ReloadOwners(force);
}
void RefreshLabels(IForceMap* map) {
    if (map) map->RefreshLabels();
}
void DrawMarch(IForceMap* map, int fromCity, int toCity) {
    // Both ends must be map cities; a march with origin -1 is dropped whole.
    if (map && IsMapCity(fromCity) && IsMapCity(toCity)) map->DrawMarch(fromCity, toCity);
}
void RedrawArmyMarkers(IForceMap* map) {
    if (map) map->RedrawArmyMarkers();
}
