/*
 * Holds the numbers behind the event map and draws nothing itself. The constructor fixes the
 * placement once, and city areas and markers are turned from map to screen coordinates through its
 * scale and offset. Markers are converted when they are set, so reading one needs no further
 * arithmetic. Tick drives two separate clocks: the marker strip's, which runs on without end, and
 * a fade's, which runs only after one of the Begin calls.
 */
#include "events/scene/EventMapState.h"

#include <algorithm>

#include "data/GameData.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "strategy/commands/ForceColourTints.h"

// Only the width decides the scale. A 1024 x 768 display gives 0.8, so w 1024, h 768 and both
// offsets 0; 1920 x 1080 keeps scale 1 with x 320 and y 60.
EventMapPlacement PlaceEventMap(int32_t displayWidth, int32_t displayHeight) {
    EventMapPlacement p;
    if (displayWidth < kEventMapWidth) {
        p.scale = static_cast<float>(displayWidth) / static_cast<float>(kEventMapWidth);
        p.x = 0;
        p.w = displayWidth;
        p.h = static_cast<int32_t>(static_cast<float>(kEventMapHeight) * p.scale);
    } else {
        p.x = (displayWidth - kEventMapWidth) / 2;
    }
    p.y = (displayHeight - p.h) / 2;
    return p;
}

uint32_t CityTint(CGameData& db, int32_t force) {
    if (force < 0) return 0;
    const CForce* f = db.GetForceElement().GetForce(static_cast<uint32_t>(force));
    if (!f || !f->IsValid()) return 0;
    const uint32_t c = GetForceColour(f->Get(ForceField::colour), kShadeMain);
    auto channel = [&](int shift) { return ((c >> shift & 0xFFu) * 64u / 255u) << shift; };
    // An existing force never yields 0, because the alpha byte is 0x24, so 0 can stand for no
    // tint. A channel of 255 becomes 64, one of 128 becomes 32.
    return kCityTintAlpha << 24 | channel(16) | channel(8) | channel(0);
}

std::string PlaceLabel(CGameData& db, int32_t place, bool withName) {
    if (!withName || place < 0 || place >= kMapPlaceCount) return {};
    if (place < kMapCityCount) {
        const CCity* city = db.GetCityElement().GetCity(static_cast<uint32_t>(place));
        if (city) {
            const std::string name(city->GetText(CityField::name));
            if (!name.empty()) return name;
        }
    }
    return kMapPlaces[place].name;
}

EventMapState::EventMapState(int32_t displayWidth, int32_t displayHeight)
    : placement_(PlaceEventMap(displayWidth, displayHeight)) {
    cityForce_.fill(-1);
}

MapRect EventMapState::CityRect(int city) const {
    const MapRect& r = kMapCityRects[city];
    const float s = placement_.scale;
    return {placement_.x + static_cast<int32_t>(static_cast<float>(r.x) * s),
            placement_.y + static_cast<int32_t>(static_cast<float>(r.y) * s), static_cast<int32_t>(static_cast<float>(r.w) * s),
            static_cast<int32_t>(static_cast<float>(r.h) * s)};
}

void EventMapState::SetCityForce(int32_t force, int32_t city) {
    if (city < 0 || city >= kMapCityCount) return;
    cityForce_[static_cast<std::size_t>(city)] = force < 0 ? -1 : force;
}

int EventMapState::AddPlaceMarker(int32_t place, const std::string& label) {
    if (place < 0 || place >= kMapPlaceCount) return -1;
    for (int i = 0; i < kMapMarkers; ++i) {
        // The place alone decides whether a slot is taken; SetMarker and ClearMarker do not touch
        // it, so it is set here and reset in RemovePlaceMarker.
        if (markers_[static_cast<std::size_t>(i)].place >= 0) continue;
        markers_[static_cast<std::size_t>(i)].place = place;
        SetMarker(i, kMapPlaces[place].x, kMapPlaces[place].y, label);
        return i;
    }
    return -1;
}

void EventMapState::RemovePlaceMarker(int32_t place) {
    for (int i = 0; i < kMapMarkers; ++i) {
        MapMarker& m = markers_[static_cast<std::size_t>(i)];
        if (place == -1 || m.place == place) {
            ClearMarker(i);
            m.place = -1;
        }
    }
}

void EventMapState::SetMarker(int slot, int32_t mapX, int32_t mapY, const std::string& label) {
    if (slot < 0 || slot >= kMapMarkers) return;
    MapMarker& m = markers_[static_cast<std::size_t>(slot)];
    m.x = placement_.x + static_cast<int32_t>(static_cast<float>(mapX) * placement_.scale);
    m.y = placement_.y + static_cast<int32_t>(static_cast<float>(mapY) * placement_.scale);
    m.label = label;
}

void EventMapState::ClearMarker(int slot) {
    if (slot < 0 || slot >= kMapMarkers) return;
    MapMarker& m = markers_[static_cast<std::size_t>(slot)];
    m.x = m.y = -1;
    m.label.clear();
}

void EventMapState::BeginFadeIn() {
    fade_ = kFadingIn;
    timer_ = kMapFadeInSeconds;
    alpha_ = 0;
}

void EventMapState::BeginFadeOut() {
    fade_ = kFadingOut;
    timer_ = kMapFadeOutSeconds;
}

void EventMapState::Tick(float dt) {
    dt = std::max(dt, 0.0f);
    phase_ += dt;
    while (phase_ > kMarkerCycleSeconds) phase_ -= kMarkerCycleSeconds;
    if (fade_ == kNoFade) return;
    timer_ -= dt;
    if (timer_ <= 0.0f) {
        timer_ = 0.0f;
        // The end alpha depends on the fade's direction, so fade_ is reset only afterwards.
        alpha_ = fade_ == kFadingIn ? 255 : 0;
        fade_ = kNoFade;
        return;
    }
    // The fade-in needs no division because its timer starts at 1.0: with 0.75 s left alpha is 63.
    // With 1.5 s of the fade-out's 3 left it is 127.
    alpha_ = fade_ == kFadingIn ? static_cast<int32_t>((1.0f - timer_) * 255.0f)
                                : static_cast<int32_t>(timer_ * 255.0f / kMapFadeOutSeconds);
}

int EventMapState::MarkerFrame() const {
    // A frame lasts 0.15 s, so phase 0.5 gives frame 3. Tick lets the phase stand at exactly 1.35,
    // which would give 9; the clamp keeps that inside the strip.
    return std::clamp(static_cast<int>(phase_ * static_cast<float>(kMarkerFrames) / kMarkerCycleSeconds), 0, kMarkerFrames - 1);
}
