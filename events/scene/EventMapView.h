// The event map on screen: the land scaled to the view, one sprite per city (its area,
// tinted by the owner's colour, shown only while a force is set for it) and the 16 place
// markers, each a blinking mark from the marker strip, a base plate and a label. The
// sprites are built once; a frame only moves them, picks the strip's frame and sets
// colours, so an idle map costs no drawing of its own.
//
// A missing land picture, city image or marker picture is logged once and drawn as a
// plain stand-in.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "events/scene/EventMapState.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;

class CEvMapView {
public:
    CEvMapView() = default;
    ~CEvMapView() { Release(); }
    CEvMapView(const CEvMapView&) = delete;
    CEvMapView& operator=(const CEvMapView&) = delete;

    // Builds the sprites for the placement, the land at `priority`, the cities one above,
    // the marker bases two, the marks three and the labels four above, all hidden and in
    // the current sprite screen. False when a surface could not be made (nothing is kept).
    bool Setup(const EventMapPlacement& placement, int32_t priority);
    void Release();
    bool Built() const { return background_.OwnSurface() != nullptr; }

    // Brings the sprites in line with the state: cities shown while their force exists,
    // tinted by it; markers placed, on the strip's present frame, their labels drawn when
    // the text changed; everything at `alpha` (0-255), or hidden when not shown.
    void Refresh(CGameData& db, const EventMapState& state, int32_t alpha, bool shown);

    // Whether the land, the city images and the marker pictures came from their pictures
    // (false: stand-ins).
    bool LandLoaded() const { return landLoaded_; }
    bool CitiesLoaded() const { return citiesLoaded_; }
    bool MarkersLoaded() const { return markersLoaded_; }
    const CImageSprite& Background() const { return background_; }
    const CImageSprite& City(int i) const { return cities_[static_cast<std::size_t>(i)]; }
    const CVexorSprite& Mark(int i) const { return marks_[static_cast<std::size_t>(i)]; }
    const CVexorSprite& Base(int i) const { return bases_[static_cast<std::size_t>(i)]; }
    const CFontSprite& Label(int i) const { return labels_[static_cast<std::size_t>(i)]; }

private:
    bool DrawLand(CVexorSurface& target);
    EventMapPlacement placement_;
    CImageSprite background_;
    std::array<CImageSprite, kMapCityCount> cities_;
    CVexorSurface* strip_ = nullptr;  // 9 frames of 44 x 36
    CVexorSurface* base_ = nullptr;   // 84 x 44
    std::array<CVexorSprite, kMapMarkers> marks_;
    std::array<CVexorSprite, kMapMarkers> bases_;
    std::array<CFontSprite, kMapMarkers> labels_;
    std::array<std::string, kMapMarkers> labelText_;
    std::array<uint32_t, kMapCityCount> cityColour_{};
    std::array<int32_t, kMapCityCount> cityForce_{};
    bool landLoaded_ = false;
    bool citiesLoaded_ = false;
    bool markersLoaded_ = false;
};
