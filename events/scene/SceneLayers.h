// The three layers of one trigger walk (portraits, pictures, the map) stepped together
// once a frame, how they are closed after an event, and the background dimming that
// follows the non-officer pictures and the map.
#pragma once

#include <cstdint>
#include <memory>

#include "events/scene/MapLayer.h"
#include "events/scene/PictureLayer.h"
#include "events/scene/PortraitLayer.h"

inline constexpr int32_t kDimEffectMs = 500;
inline constexpr int32_t kDimEffectLevel = 80;
inline constexpr int32_t kDimEffectPriority = 0x51001;
inline constexpr int32_t kCloseFadeMs = 400;  // portraits leave at the end of an event
inline constexpr int32_t kPictureCloseMs = 800;

// The dimming screen effect the layers ask for.
class ISceneDimmer {
public:
    virtual ~ISceneDimmer() = default;
    virtual void StartDim(int32_t durationMs, int32_t level) = 0;
    virtual void StopDim(int32_t fadeBackMs) = 0;
};

class SceneLayers {
public:
    SceneLayers(int32_t displayWidth, int32_t displayHeight, IMapLayerHost& mapHost, ISceneDimmer& dimmer)
        : portraits(displayWidth, displayHeight), pictures(displayWidth, displayHeight), map(mapHost), dimmer_(dimmer) {}
    ~SceneLayers();

    // One frame: the pictures, the portraits and the map move on; the background dims
    // while non-officer pictures or the map show and brightens when none does.
    void Step(uint32_t elapsedMs, bool fastForward);
    // Mode 0 before the result window: the map hidden, portraits and pictures leaving.
    // Modes 1 (after an event) and 2 (after the walk) also stop the event channels 6-9
    // at once. The caller then waits while busy (and drops the event map view after mode 2).
    void Close(int mode);
    bool IsAnyBusy() const;
    bool Dimmed() const { return dimmed_; }

    PortraitLayer portraits;
    PictureLayer pictures;
    MapLayer map;

private:
    ISceneDimmer& dimmer_;
    bool dimmed_ = false;
};
