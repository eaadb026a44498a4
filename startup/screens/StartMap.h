// CStartupMap: a small map of the 40 cities with one toggle button per city, each painted in
// the colour of the force that holds it. A click on a city selects its force and checks all
// of that force's cities; a click on a checked city clears the choice. The scenario choice
// shows it as the preview of a scenario's start.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "graphics/view/View.h"
#include "startup/screens/StartupBaseDialog.h"
#include "ui/widgets/controls/Buttons.h"

inline constexpr int kStartMapCities = 40;
inline constexpr int32_t kStartMapViewId = 0x7FFF;
inline constexpr int32_t kCityButtonIdBase = 0x40000;
inline constexpr int32_t kStartMapTexture = 310;  // map kind 1, 308 x 400
inline constexpr int32_t kStartMapImage = 118;    // map kind 0
inline constexpr int32_t kCityShapeFirst = 229;   // 229 + city id
inline constexpr int32_t kCityMarkerImage = 156;  // 8 x 8
inline constexpr int32_t kStartMapImageSet = 0;
inline constexpr VxPoint kStartMapSize{308, 400};

struct StartMapCity {
    VxRect button;  // in the map's coordinates
    VxPoint marker;
};
extern const std::array<StartMapCity, kStartMapCities> kStartMapCityTable;

// The map colour of a force colour index: the main colour of the force colour table, whose
// first sixteen rows are the scenarios' own colours and the further rows the new forces' among
// others; 0 for -1 and any index outside the table.
uint32_t StartMapColour(int32_t colourIndex);
// The colour multiplier of a city painted with a force colour index: for an index without map
// colour (-1 none) the unowned grey 64, 64, 64 with a top byte of 0; otherwise the map colour's
// channels divided by 4 with a top byte of 0x20.
uint32_t StartMapCityMultiplier(int32_t colourIndex);

class CStartupMap : public CView {
public:
    CStartupMap() = default;
    ~CStartupMap() override;

    // Once per map (a second call does nothing and answers as the first). Kind 1 shows texture
    // 310, kind 0 image 118. The map view gets id 0x7FFF and priority + 1. 0 when the map
    // picture or its surface is missing (nothing is drawn then). With `blank` the cities start
    // cleared (as after ClearCityColours) instead of painted with their owners' colours.
    int Init(CView* notifyTarget, int32_t priority, VxPoint position, zngl::IMemoryAllocator* allocator, int32_t mapKind,
             bool blank = false);
    // Repaints every city (40 colour indices, -1 no owner).
    void SetCityColours(std::span<const int32_t, kStartMapCities> colourIndices);
    // Clears every city's pictures (no scenario shown).
    void ClearCityColours();
    int32_t SelectedForce() const { return selectedForce_; }
    void Release() override;

    void OnEvent(const ViewNotification& n) override;
    void SetVisible(bool on) override;
    void AttachSprites() override;
    bool DetachSprites() override;

    bool IsInitialised() const { return initialised_; }
    CVexorButton& CityButton(int city) { return buttons_[static_cast<size_t>(city)]; }
    int32_t CityOwner(int city) const { return owners_[static_cast<size_t>(city)]; }
    uint32_t CityMultiplier(int city) const { return multipliers_[static_cast<size_t>(city)]; }
    CVexorSurface* MapSurface() const { return map_; }

private:
    void MakeCityButtonImages(int city);

    CView* notify_ = nullptr;
    zngl::IMemoryAllocator* allocator_ = nullptr;
    int32_t selectedForce_ = -1;
    std::array<CVexorButton, kStartMapCities> buttons_;
    std::array<int32_t, kStartMapCities> owners_{};
    std::array<uint32_t, kStartMapCities> multipliers_{};
    std::array<bool, kStartMapCities> built_{};
    CVexorSurface* map_ = nullptr;
    bool initialised_ = false;
    bool setHeld_ = false;
    int initResult_ = 0;
};
