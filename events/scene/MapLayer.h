// The event scene's map: a queue of map picture requests shown one after another with
// fades (a fade request darkens the screen instead and changes the picture in the
// dark), and up to five map animations (flames, smoke, rain, arrows, ...). This is the
// layer's state and its rules; the host darkens the screen, loads the pictures and
// draws the slots.
#pragma once

#include <array>
#include <cstdint>

#include "events/scene/SceneTables.h"

inline constexpr int kMapRequestLimit = 64;
inline constexpr int kMapAnimationSlots = 5;
inline constexpr int32_t kMapFadeMs = 900;
inline constexpr int32_t kEventMapCode = 108;      // the event map view instead of a picture
inline constexpr int32_t kMapEffectWaitLimitMs = 10000;  // the longest wait for the darkening to settle
inline constexpr int kDustTrailKind = 10;
inline constexpr int kDustTrailCompanion = 17;
inline constexpr int kSweepKind = 14;
inline constexpr int kWhirlKind = 16;
inline constexpr int32_t kMapSweepMs = 1000;

// What the map layer asks of the screen.
class IMapLayerHost {
public:
    virtual ~IMapLayerHost() = default;
    // The darkening screen effect: start over ms to full darkness, stop fading back.
    virtual void StartDarkening(int32_t ms) = 0;
    virtual void StopDarkening(int32_t fadeBackMs) = 0;
    virtual bool DarkeningAtRest() = 0;  // neither running nor held
    virtual bool DarkeningFull() = 0;    // it has reached full darkness
    // Loads map picture `code` (108: makes the event map view); false when it cannot.
    virtual bool LoadMap(int32_t code) = 0;
};

struct MapAnimationSlot {
    int32_t kind = -1;  // -1: free
    int32_t image = 0;  // the image shown now
    float frameMs = 0.0f;
    float elapsedMs = 0.0f;  // kind 14: time into the sweep
    bool stopping = false;   // leaves its loop and plays out
    bool looping = false;    // past the run, in the repeat part
    int32_t anchorX = -1;    // centred on a portrait; -1 the kind's own place
    bool InUse() const { return kind >= 0; }
};

class MapLayer {
public:
    enum State : int32_t { kIdle = 0, kFadingIn = 1, kFadingOut = 2 };

    explicit MapLayer(IMapLayerHost& host) : host_(host) {}

    // A map picture request (code -1: none); dropped when 64 are waiting.
    void QueueMapPicture(int32_t code, bool fade);
    // Starts an animation of kind 0-17 (kind 10 with its companion 17; kind 16 takes two
    // slots); nothing without free slots. anchorX: the centre across, -1 the default.
    void StartMapAnimation(int32_t kind, int32_t anchorX = -1);
    // Every slot of the kind (and 17 with 10) plays out.
    void StopMapAnimation(int32_t kind);
    void StepMapLayer(float elapsedMs);
    bool IsMapLayerBusy() const;
    // 1 while a map picture or the event map is shown (the background is dimmed), else 0.
    int DimCount() const { return shownCode_ >= 0 ? 1 : 0; }

    int32_t ShownCode() const { return shownCode_; }
    bool ShownFade() const { return shownFade_; }
    int32_t StateNow() const { return state_; }
    int QueuedRequests() const { return count_; }
    // The picture's alpha 0-255 and whether it is on screen.
    int32_t Alpha() const { return alpha_; }
    bool Visible() const { return visible_; }
    int32_t LoadedCode() const { return loadedCode_; }
    const MapAnimationSlot& Animation(int i) const { return animations_[static_cast<std::size_t>(i)]; }
    // Kind 14's place across: from `width` (the right edge) to -512 over its time.
    int32_t SweepX(const MapAnimationSlot& slot, int32_t width) const;
    // Hides the picture and empties the queue (the layer's display ends).
    void Hide();

private:
    struct Request {
        int32_t code = -1;
        bool fade = false;
    };
    void Take();
    void StepAnimations(float elapsedMs);
    // A wait for the darkening effect: true once the condition holds or 10 s went by.
    bool Settled(bool condition, float elapsedMs);

    IMapLayerHost& host_;
    std::array<Request, kMapRequestLimit> queue_{};
    int count_ = 0;
    int32_t shownCode_ = -1;
    bool shownFade_ = false;
    int32_t state_ = kIdle;
    int32_t duration_ = kMapFadeMs;
    float elapsed_ = 0.0f;
    float waited_ = 0.0f;
    int32_t alpha_ = 0;
    bool visible_ = false;
    int32_t loadedCode_ = -1;
    std::array<MapAnimationSlot, kMapAnimationSlots> animations_{};
};
