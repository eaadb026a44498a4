// The event map view's state: where the 1280 x 960 map stands on the display and at
// what scale, the force each city is tinted with, the 16 place markers with their
// labels, the marker strip's animation and the view's fades. The view draws from it.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "events/scene/SceneTables.h"

class CGameData;

inline constexpr int kMapMarkers = 16;
inline constexpr int kMarkerFrames = 9;
inline constexpr int32_t kMarkerFrameWidth = 44;
inline constexpr int32_t kMarkerFrameHeight = 36;
inline constexpr int32_t kMarkerBaseWidth = 84;
inline constexpr int32_t kMarkerBaseHeight = 44;
inline constexpr float kMarkerCycleSeconds = 1.35f;
inline constexpr float kMapFadeInSeconds = 1.0f;
inline constexpr float kMapFadeOutSeconds = 3.0f;
inline constexpr uint32_t kCityTintAlpha = 0x24;

struct EventMapPlacement {
    float scale = 1.0f;
    int32_t x = 0, y = 0, w = kEventMapWidth, h = kEventMapHeight;
};
// The map scaled to a narrower display (width / 1280) and centred; unscaled and
// centred on a display at least 1280 wide.
EventMapPlacement PlaceEventMap(int32_t displayWidth, int32_t displayHeight);
// A force's tint of a city sprite: each colour channel x 64 / 255 and alpha 0x24; 0 when
// the force does not exist.
uint32_t CityTint(CGameData& db, int32_t force);
// A marker's label: empty without a name; a city's own name for places 0-39 (the
// table's name when the city is missing), the table's name for the others.
std::string PlaceLabel(CGameData& db, int32_t place, bool withName);

struct MapMarker {
    int32_t place = -1;  // -1: free
    int32_t x = -1, y = -1;  // screen position, -1 while unplaced
    std::string label;
    bool Placed() const { return x >= 0 && y >= 0; }
};

class EventMapState {
public:
    enum Fade : int32_t { kFadingIn = 0, kFadingOut = 1, kNoFade = 2 };

    EventMapState(int32_t displayWidth, int32_t displayHeight);

    const EventMapPlacement& Placement() const { return placement_; }
    // The city's area on screen.
    MapRect CityRect(int city) const;

    // Records the force of a city 0-39 (none: -1); other cities are ignored.
    void SetCityForce(int32_t force, int32_t city);
    int32_t CityForce(int city) const { return cityForce_[static_cast<std::size_t>(city)]; }
    // A place 0-64 takes the first free marker (none free: nothing). Returns the slot or -1.
    int AddPlaceMarker(int32_t place, const std::string& label);
    // Frees every marker of the place; -1 frees all.
    void RemovePlaceMarker(int32_t place);
    // Places a marker slot 0-15 at map coordinates (others are ignored).
    void SetMarker(int slot, int32_t mapX, int32_t mapY, const std::string& label);
    void ClearMarker(int slot);
    const MapMarker& Marker(int slot) const { return markers_[static_cast<std::size_t>(slot)]; }

    void BeginFadeIn();
    void BeginFadeOut();
    // One frame of dt seconds: the marker strip moves on, a fade runs.
    void Tick(float dtSeconds);
    int MarkerFrame() const;
    // The view's alpha 0-255 while a fade runs; 255 after a fade-in, 0 after a fade-out.
    int32_t Alpha() const { return alpha_; }
    int32_t FadeState() const { return fade_; }

private:
    EventMapPlacement placement_;
    std::array<int32_t, kMapCityCount> cityForce_;
    std::array<MapMarker, kMapMarkers> markers_{};
    float phase_ = 0.0f;
    float timer_ = 0.0f;
    int32_t fade_ = kNoFade;
    int32_t alpha_ = 255;
};
