#include "ui/ForceMapService.h"

#include <algorithm>


// The map is built on the first call and every caller gets the same object, which holds no state
// of its own.
IForceMap& GetNullForceMap() {
    static CNullForceMap map;
    return map;
}

// --- the recording map ----------------------------------------------------------------------------

CRecordingForceMap::Call& CRecordingForceMap::Log(const char* name, std::vector<int> args) {
    // Flags and colours start zeroed, and methods that take spans fill them through the returned
    // reference. Use it before the next Log, since growing the vector can move the entries.
    calls.push_back({name, std::move(args), {}, {}});
    return calls.back();
}

bool CRecordingForceMap::EnableCityButtons(bool on) {
    const bool before = buttonsOn;
    buttonsOn = on;
    Log("EnableCityButtons", {on ? 1 : 0});
    return before;
}

void CRecordingForceMap::BlinkCities(ForceMapFlags flags, int times, bool restore) {
    Call& c = Log("BlinkCities", {times, restore ? 1 : 0});
    std::copy(flags.begin(), flags.end(), c.flags.begin());
}

CityEffectState CRecordingForceMap::BeginCityEffect(int city) {
    Log("BeginCityEffect", {city});
    // The saved words are those of a map whose buttons are as last set.
    CityEffectState state;
    // A position in the log, not a clock: the entry above is already counted, so an effect begun
    // on an empty log gets 1. EndCityEffect logs the number again, which ties an end to its
    // beginning.
    state.startTime = static_cast<uint32_t>(calls.size());
    state.savedInput = 1;
    state.savedButtons = buttonsOn ? 1 : 0;
    // Switched off directly, so no EnableCityButtons entry appears in the log. The old value must
    // be saved first.
    buttonsOn = false;
    return state;
}

void CRecordingForceMap::EndCityEffect(int city, const CityEffectState& state) {
    Log("EndCityEffect", {city, static_cast<int>(state.startTime), state.savedInput, state.savedButtons});
    // Overlapping effects must end in reverse order: the outer state holds 1 and the inner 0, so
    // ending the outer one first would leave the buttons off.
    buttonsOn = state.savedButtons != 0;
}

void CRecordingForceMap::BlinkCityColours(ForceMapColours colours, int times, bool restore) {
    Call& c = Log("BlinkCityColours", {times, restore ? 1 : 0});
    std::copy(colours.begin(), colours.end(), c.colours.begin());
}

void CRecordingForceMap::PlayCityEffects(ForceMapFlags flags, int kind, int times, const CityEffectOffset* offset,
                                         bool wait, bool restore) {
    // The third argument tells a missing offset (0, 0, 0) from one at the origin (1, 0, 0).
    Call& c = Log("PlayCityEffects", {kind, times, offset ? 1 : 0, offset ? offset->x : 0, offset ? offset->y : 0,
                                      wait ? 1 : 0, restore ? 1 : 0});
    std::copy(flags.begin(), flags.end(), c.flags.begin());
}

void CRecordingForceMap::ShowCityTints(ForceMapColours tints, bool effects) {
    Call& c = Log("ShowCityTints", {effects ? 1 : 0});
    std::copy(tints.begin(), tints.end(), c.colours.begin());
}

void CRecordingForceMap::HighlightTwoSets(ForceMapFlags first, ForceMapFlags second, int effectKind, int a, int b,
                                          int c, int d) {
    Call& call = Log("HighlightTwoSets", {effectKind, a, b, c, d});
    // Both sets share one byte per city: 1 for the first, 2 for the second, 3 for a city in both.
    // Any nonzero input counts as set.
    for (int i = 0; i < kForceMapCities; ++i)
        call.flags[static_cast<std::size_t>(i)] = static_cast<uint8_t>((first[i] ? 1 : 0) | (second[i] ? 2 : 0));
}

std::vector<std::string> CRecordingForceMap::Names() const {
    std::vector<std::string> out;
    out.reserve(calls.size());
    for (const Call& c : calls) out.push_back(c.name);
    return out;
}

// --- the rules' calls -----------------------------------------------------------------------------

namespace {
bool IsMapCity(int city) { return city >= 0 && city < kForceMapCities; }
}  // namespace

void EnsureForceMapShown(IForceMap* map, int city) {
    if (map) map->EnsureShown(city);
}
bool EnableCityButtons(IForceMap* map, bool on) { return map ? map->EnableCityButtons(on) : false; }
void HighlightCity(IForceMap* map, int city) {
    if (map && IsMapCity(city)) map->HighlightCity(city);
}
void BlinkCity(IForceMap* map, int city, int times, bool restore) {
    if (map && IsMapCity(city)) map->BlinkCity(city, times, restore);
}
void BlinkCities(IForceMap* map, ForceMapFlags flags, int times, bool restore) {
    if (map) map->BlinkCities(flags, times, restore);
}
CityEffectState BeginCityEffect(IForceMap* map, int city) {
    // EndCityEffect below makes the same test, so this zeroed state is ignored when both calls get
    // the same map and city.
    return map && IsMapCity(city) ? map->BeginCityEffect(city) : CityEffectState{};
}
void EndCityEffect(IForceMap* map, int city, const CityEffectState& state) {
    if (map && IsMapCity(city)) map->EndCityEffect(city, state);
}
void BlinkCityColours(IForceMap* map, ForceMapColours colours, int times, bool restore) {
    if (map) map->BlinkCityColours(colours, times, restore);
}
void PlayCityEffects(IForceMap* map, ForceMapFlags flags, int kind, int times, const CityEffectOffset* offset,
                     bool wait, bool restore) {
    if (map) map->PlayCityEffects(flags, kind, times, offset, wait, restore);
}
void ShowCityTints(IForceMap* map, ForceMapColours tints, bool effects) {
    if (map) map->ShowCityTints(tints, effects);
}
void ReloadOwners(IForceMap* map, int force) {
    if (map) map->ReloadOwners(force);
}
void RefreshLabels(IForceMap* map) {
    if (map) map->RefreshLabels();
}
void DrawMarch(IForceMap* map, int fromCity, int toCity) {
    // One end off the map, such as -1, drops the whole march.
    if (map && IsMapCity(fromCity) && IsMapCity(toCity)) map->DrawMarch(fromCity, toCity);
}
void RedrawArmyMarkers(IForceMap* map) {
    if (map) map->RedrawArmyMarkers();
}

void AnimateTribeMove(IForceMap* map, int tribe, int fromCity, int toCity) {
    // Unlike DrawMarch, this passes the cities on unchecked, so the map receives whatever the
    // caller gave.
    if (map) map->AnimateTribeMove(tribe, fromCity, toCity);
}
