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
};

// A shared map that draws nothing (for callers that want a non-null map).
IForceMap& GetNullForceMap();
