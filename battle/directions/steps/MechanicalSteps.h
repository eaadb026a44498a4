// The short, mechanical steps: a camera glide, a zoom switch, a pause, a
// battle sound, a message, an advisor's remark, an effect animation and the
// direction arrows towards points of the battlefield. None has numbered
// states; each runs on its started flag and its clock, and the ones that keep
// the camera still while they run lock it and let it go at their end.
//
// DirectionSteps.h includes this header after the base classes and before
// the step set; included first, this header has DirectionSteps.h include it
// back there. Hence an include guard of its own instead of #pragma once.
#include "battle/directions/DirectionSteps.h"

#ifndef VEXOR_BATTLE_DIRECTIONS_STEPS_MECHANICALSTEPS_H
#define VEXOR_BATTLE_DIRECTIONS_STEPS_MECHANICALSTEPS_H

#include <array>
#include <cstdint>

namespace battle {

// Durations of waits, glides and effects are held to 0..10,000 ms, and a wait
// on an animation or the camera ends after 10 s.
inline constexpr int32_t kStepLongestWaitMs = 10000;
inline int32_t ClampStepDuration(int32_t ms) { return ms < 0 ? 0 : ms > kStepLongestWaitMs ? kStepLongestWaitMs : ms; }

// The effect kind of the direction arrow for a screen point: the screen in a
// 3 x 3 grid of thirds (integer division), top row 39 32 33, middle 38 39 34,
// bottom 37 36 35; -1 for a point in no cell.
int32_t DirectionArrowKind(int32_t x, int32_t y, int32_t screenW, int32_t screenH);

// The advice's address: the name (20 bytes, not terminated when 20 long) cut
// to its first 9 bytes with the ellipsis (0x81 0x63) once it is 10 bytes or
// longer, never splitting a double-byte character, followed by the honorific
// (0x93 0x61). An empty name gives the honorific alone. out is terminated.
void FormatAdviceAddress(const char (&name)[20], char (&out)[32]);

// Kind 12: a camera glide; its end lets the camera go.
class CBtlDirectionCameraMove final : public CBtlDirectionBase {
public:
    void Start(const DirectionRequest& r) override;
    int32_t Update(int32_t* elapsedMs) override;
    void Apply() override;
    int32_t x = 0, y = 0, durationMs = 0;
};

// Kind 13: the zoom state.
class CBtlDirectionCameraZoom final : public CBtlDirectionPlain {
public:
    void Start(const DirectionRequest& r) override;
    int32_t Update(int32_t* elapsedMs) override;
};

// Kind 18: a battle sound.
class CBtlDirection2DSE final : public CBtlDirectionPlain {
public:
    void Start(const DirectionRequest& r) override;
    int32_t Update(int32_t* elapsedMs) override;
};

// Kind 22: a pause with the camera held.
class CBtlDirectionWait : public CBtlDirectionBase {
public:
    void Start(const DirectionRequest& r) override;
    int32_t Update(int32_t* elapsedMs) override;
    void Apply() override {}
    int32_t durationMs = 0;
};

// Kind 16: a message in the message window (the wait's field holds its id).
class CBtlDirectionMsg : public CBtlDirectionWait {
public:
    void Start(const DirectionRequest& r) override;
    int32_t Update(int32_t* elapsedMs) override;
    int32_t MessageId() const { return durationMs; }
};

// Kind 17: an advisor's remark, addressed to the player by name or naming
// the advisor and the advised officer.
class CBtlDirectionMsgAdvice final : public CBtlDirectionMsg {
public:
    void Start(const DirectionRequest& r) override;
    int32_t Update(int32_t* elapsedMs) override;
    int32_t byName = 0;
    int32_t ruleNumber = 0;
};

// Kind 14: an effect animation at a point, played for its duration or to its end.
class CBtlDirectionEffect : public CBtlDirectionBase {
public:
    void Start(const DirectionRequest& r) override;
    int32_t Update(int32_t* elapsedMs) override;
    void Apply() override {}
    int32_t animation = 98;
    int32_t x = 0, y = 0;
    int32_t screenPosition = 0;
    int32_t loop = 0;
    int32_t waitForEnd = 0;
    int32_t durationMs = 0;
    int32_t handle = 0;

protected:
    // The point on screen: as given, or the battle position converted; false without one.
    bool ScreenPoint(int32_t px, int32_t py, bool onScreen, int32_t& sx, int32_t& sy) const;
    // Whether the step keeps running on its clock and its animations.
    bool KeepsRunning(bool anyRunning) const;
};

// Kind 15: arrows towards up to two points, each of the kind of the screen
// cell it lies in, following the map as it scrolls.
class CBtlDirectionEffectArrow final : public CBtlDirectionEffect {
public:
    void Start(const DirectionRequest& r) override;
    int32_t Update(int32_t* elapsedMs) override;
    std::array<int32_t, 2> pointX{}, pointY{};
    std::array<int32_t, 2> handles{};
    uint8_t screenBits = 0;  // bit 0 point A, bit 1 point B
};

}  // namespace battle

#endif  // VEXOR_BATTLE_DIRECTIONS_STEPS_MECHANICALSTEPS_H
