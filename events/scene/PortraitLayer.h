// The event scene's portraits: three slots of officers' portraits placed by the scene's
// layout (centre, left, right), moved, faded, toned and shaken by timed steps. This is
// the layer's state and its rules; the scene draws each slot's present state.
#pragma once

#include <array>
#include <cstdint>

#include "events/scene/SceneSteps.h"

inline constexpr int kPortraitSlots = 3;
inline constexpr int kPortraitQueue = 8;
inline constexpr int32_t kPortraitPriority = 454659;  // a listener's; each new speaker one above the last
inline constexpr int32_t kListenerDarkness = 21;
inline constexpr int32_t kPortraitSlideDistance = 480;

// The place of a slot's portrait as speaker or as listener in a layout on a display of
// the given size: centre, scale and alpha 255 (tones and priority left 0). Slot 1 is
// left, slot 2 right, any other the centre; layouts other than 1-5 put every portrait
// at the centre.
SceneState ComputePortraitLayout(int32_t layout, int slot, bool speaker, int32_t displayWidth, int32_t displayHeight);

class PortraitLayer {
public:
    PortraitLayer(int32_t displayWidth, int32_t displayHeight);

    int32_t layout = 0;  // any signed byte

    // The slot holding an officer, -1 when none does.
    int FindOfficer(int32_t officer) const;
    // Takes the officer into a slot (cleared first), hidden at the listener position.
    // Nothing for a slot outside 0-2 or an officer below 0.
    void ShowPortrait(int32_t officer, int slot);
    // Moves or fades the officer's portrait by a mode 0-15 (other modes do nothing), in
    // the target slot; durationMs < 0 takes the mode's default.
    void MovePortrait(int32_t officer, int targetSlot, int mode, int32_t durationMs = -1);
    void PinPortrait(int32_t officer, bool on);
    void RemovePortrait(int32_t officer, int32_t durationMs = -1);
    void ShakePortrait(int32_t officer, int32_t repetitions, int32_t durationMs = -1);
    void StopPortraitMotion(int32_t officer);
    // The officer speaks: every unpinned portrait turns to speaker or listener.
    void LightSpeaker(int32_t officer);
    void RemoveAllPortraits();
    bool IsPortraitLayerBusy() const;
    // One frame of elapsedMs; fastForward is the event skip state.
    void Step(float elapsedMs, bool fastForward);

    const SceneSlot& Slot(int i) const { return slots_[static_cast<std::size_t>(i)]; }
    // The slot's portrait is placed on screen (shown by a move or a step).
    bool Shown(int i) const { return shown_[static_cast<std::size_t>(i)]; }
    int32_t PriorityCounter() const { return priorityCounter_; }

private:
    SceneState Place(int slot, bool speaker);
    SceneStep ToPlace(int slot, bool speaker, int32_t durationMs);
    void Clear(int slot);
    int32_t width_, height_;
    std::array<SceneSlot, kPortraitSlots> slots_;
    std::array<bool, kPortraitSlots> shown_{};
    int32_t priorityCounter_ = kPortraitPriority;
};
