// The force map as the rules see it. Rules call it only when a map is passed
// in (null when no map is shown, as in a game of AI forces only).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

inline constexpr int kForceMapCities = 40;
inline constexpr uint32_t kForceMapPlainColour = 0x01000000u;

class IForceMap {
public:
    virtual ~IForceMap() = default;
    // Refresh after cities changed owner (-1: every force).
    virtual void Refresh(int force) = 0;
    // Re-reads every city's holder and redraws that force's cities.
    virtual void RefreshForce(int force) = 0;
    virtual void Redraw() = 0;
    virtual void HighlightCities(std::span<const uint8_t, kForceMapCities> flags, int effectKind, int flag) = 0;
    // Two city sets at once (a grade change: effect 42 with 3, 0, 1, 1).
    virtual void HighlightTwoSets(std::span<const uint8_t, kForceMapCities> first,
                                  std::span<const uint8_t, kForceMapCities> second, int effectKind, int a, int b,
                                  int c, int d) = 0;
    virtual void SetCityColours(std::span<const uint32_t, kForceMapCities> colours) = 0;
    // Opens the map on the city when it is closed and shows it.
    virtual void EnsureShown(int city) = 0;
    // Blinks a city's button (or every flagged city's) the given number of times.
    virtual void BlinkCity(int city, int times) = 0;
    virtual void BlinkCities(std::span<const uint8_t, kForceMapCities> flags, int times) = 0;
    // Colours the cities from a 40-entry colour table.
    virtual void ShowCityEffects(std::span<const uint32_t, kForceMapCities> colours) = 0;
    // Re-reads every city's owner (force to highlight, -1 none).
    virtual void ReloadOwners(int force) = 0;
    virtual void RefreshLabels() = 0;
    // An army marches from one city to another.
    virtual void DrawMarch(int fromCity, int toCity) = 0;
    // Redraws the markers of the foreign armies.
    virtual void RedrawArmyMarkers() = 0;
    // Non-zero while the AI runs a force's turn in spectator mode: the map
    // ignores the player's input meanwhile.
    virtual void SetBusy(int busy) = 0;
    // Marks cities with two tints each (0 for an unmarked city); mode 5 marks
    // the cities of a force that submitted.
    virtual void MarkCities(std::span<const uint32_t, kForceMapCities> first,
                            std::span<const uint32_t, kForceMapCities> second, int mode) = 0;
};

class CNullForceMap final : public IForceMap {
public:
    void Refresh(int) override {}
    void RefreshForce(int) override {}
    void Redraw() override {}
    void HighlightCities(std::span<const uint8_t, kForceMapCities>, int, int) override {}
    void HighlightTwoSets(std::span<const uint8_t, kForceMapCities>, std::span<const uint8_t, kForceMapCities>, int,
                          int, int, int, int) override {}
    void SetCityColours(std::span<const uint32_t, kForceMapCities>) override {}
    void EnsureShown(int) override {}
    void BlinkCity(int, int) override {}
    void BlinkCities(std::span<const uint8_t, kForceMapCities>, int) override {}
    void ShowCityEffects(std::span<const uint32_t, kForceMapCities>) override {}
    void ReloadOwners(int) override {}
    void RefreshLabels() override {}
    void DrawMarch(int, int) override {}
    void RedrawArmyMarkers() override {}
    void SetBusy(int) override {}
    void MarkCities(std::span<const uint32_t, kForceMapCities>, std::span<const uint32_t, kForceMapCities>,
                    int) override {}
};

// Records every call with its arguments.
class CRecordingForceMap final : public IForceMap {
public:
    struct Call {
        std::string name;
        std::vector<int> args;
        std::array<uint8_t, kForceMapCities> flags{};
        std::array<uint32_t, kForceMapCities> colours{};
    };
    std::vector<Call> calls;

    void Refresh(int force) override { calls.push_back({"Refresh", {force}, {}, {}}); }
    void RefreshForce(int force) override { calls.push_back({"RefreshForce", {force}, {}, {}}); }
    void Redraw() override { calls.push_back({"Redraw", {}, {}, {}}); }
    void HighlightCities(std::span<const uint8_t, kForceMapCities> flags, int effectKind, int flag) override {
        Call c{"HighlightCities", {effectKind, flag}, {}, {}};
        std::copy(flags.begin(), flags.end(), c.flags.begin());
        calls.push_back(c);
    }
    void HighlightTwoSets(std::span<const uint8_t, kForceMapCities> first,
                          std::span<const uint8_t, kForceMapCities> second, int effectKind, int a, int b, int c,
                          int d) override {
        Call call{"HighlightTwoSets", {effectKind, a, b, c, d}, {}, {}};
        for (int i = 0; i < kForceMapCities; ++i)
            call.flags[static_cast<std::size_t>(i)] = static_cast<uint8_t>((first[i] ? 1 : 0) | (second[i] ? 2 : 0));
        calls.push_back(call);
    }
    void SetCityColours(std::span<const uint32_t, kForceMapCities> colours) override {
        Call c{"SetCityColours", {}, {}, {}};
        std::copy(colours.begin(), colours.end(), c.colours.begin());
        calls.push_back(c);
    }
    void EnsureShown(int city) override { calls.push_back({"EnsureShown", {city}, {}, {}}); }
    void BlinkCity(int city, int times) override { calls.push_back({"BlinkCity", {city, times}, {}, {}}); }
    void BlinkCities(std::span<const uint8_t, kForceMapCities> flags, int times) override {
        Call c{"BlinkCities", {times}, {}, {}};
        std::copy(flags.begin(), flags.end(), c.flags.begin());
        calls.push_back(c);
    }
    void ShowCityEffects(std::span<const uint32_t, kForceMapCities> colours) override {
        Call c{"ShowCityEffects", {}, {}, {}};
        std::copy(colours.begin(), colours.end(), c.colours.begin());
        calls.push_back(c);
    }
    void ReloadOwners(int force) override { calls.push_back({"ReloadOwners", {force}, {}, {}}); }
    void RefreshLabels() override { calls.push_back({"RefreshLabels", {}, {}, {}}); }
    void DrawMarch(int fromCity, int toCity) override { calls.push_back({"DrawMarch", {fromCity, toCity}, {}, {}}); }
    void RedrawArmyMarkers() override { calls.push_back({"RedrawArmyMarkers", {}, {}, {}}); }
    void SetBusy(int value) override {
        busy = value;
        calls.push_back({"SetBusy", {value}, {}, {}});
    }
    // The first tints in colours, the second in flags' place as a list of their own.
    void MarkCities(std::span<const uint32_t, kForceMapCities> first, std::span<const uint32_t, kForceMapCities> second,
                    int mode) override {
        Call c{"MarkCities", {mode}, {}, {}};
        std::copy(first.begin(), first.end(), c.colours.begin());
        for (int i = 0; i < kForceMapCities; ++i) c.flags[static_cast<std::size_t>(i)] = first[i] != 0 ? 1 : 0;
        calls.push_back(c);
        secondTints.assign(second.begin(), second.end());
    }
    std::vector<uint32_t> secondTints;  // of the last MarkCities
    // The busy word as last set.
    int busy = 0;
    // The names of the calls in order.
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (const Call& c : calls) out.push_back(c.name);
        return out;
    }
};

// A shared map that draws nothing (for callers that want a non-null map).
IForceMap& GetNullForceMap();

// The calls of the month's rules; a null map (none shown, as in a game of AI
// forces only) does nothing. A city outside 0-39 is not blinked.
void EnsureForceMapShown(IForceMap* map, int city);
void BlinkCity(IForceMap* map, int city, int times);
void BlinkCities(IForceMap* map, std::span<const uint8_t, kForceMapCities> flags, int times);
void ShowCityEffects(IForceMap* map, std::span<const uint32_t, kForceMapCities> colours);
void ReloadOwners(IForceMap* map, int force);
void RefreshLabels(IForceMap* map);
void DrawMarch(IForceMap* map, int fromCity, int toCity);
void RedrawArmyMarkers(IForceMap* map);
