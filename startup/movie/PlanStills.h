// The still-picture form of the secret-plan window, shown instead of a movie when movies
// are off (or the plan's movie cannot play): a plan shows its picture with an overlay
// fading in over it; a broken gate shows one picture with two sounds.
#pragma once

#include <cstdint>

#include "frame/Geometry.h"

namespace movie {

inline constexpr int32_t kStillWidth = 1024;
inline constexpr int32_t kStillHeight = 576;
inline constexpr int32_t kStillOverlayType2 = 468;
inline constexpr int32_t kStillOverlayOther = 1506;
inline constexpr int32_t kStillGateFirst = 479;   // with the gate form flag
inline constexpr int32_t kStillGateSecond = 480;
inline constexpr int32_t kStillFadeSound = 171;
inline constexpr int32_t kStillGateSound = 135;

// The picture resource of a plan id (0-59; 40-59 share 576); -1 outside.
int32_t PlanStillPicture(int32_t planId);

// The timings of one still sequence on the program clock.
class CStillTimeline {
public:
    // A plan's sequence (long form 6500 ms with the fade at 2000-3000 ms, short form 3000 ms
    // with the fade at 1000-1300 ms), or a gate's (3000 ms, sound 171 at once and 135 after
    // 1000 ms).
    CStillTimeline(bool gate, bool longForm, bool skippable, uint32_t startMs);

    struct Step {
        int32_t overlayAlpha = 0;  // 0-255
        int32_t sound = 0;         // a sound to play now, 0 none
        int32_t secondSound = 0;
        bool done = false;
    };
    // The state at `nowMs`, with a completed click seen this frame.
    Step Update(uint32_t nowMs, bool clicked);

    bool FadeRestarted() const { return restarted_; }

private:
    bool gate_, skippable_;
    uint32_t start_, fadeStart_, fadeLength_, length_;
    bool restarted_ = false;
    bool fadeSoundDone_ = false;
    bool firstSoundDone_ = false, secondSoundDone_ = false;
    bool done_ = false;
};

// The still form's pictures on the display's current sprite screen: the plan's picture
// and its overlay (a gate: its one picture), 1024 x 576 centred on the area. A picture that
// cannot be read is logged and shown as a plain stand-in.
class CHisakuStills {
public:
    CHisakuStills();
    ~CHisakuStills();
    CHisakuStills(const CHisakuStills&) = delete;
    CHisakuStills& operator=(const CHisakuStills&) = delete;

    void Build(const VxRect& area, int32_t planId, bool type2, bool gateForm);
    void SetOverlayAlpha(int32_t alpha);
    VxRect Rect() const { return rect_; }

private:
    struct Layer;
    Layer* picture_;
    Layer* overlay_;
    VxRect rect_{};
    bool gate_ = false;
};

// Plays the still form in `area` (display pixels; the pictures are drawn at 1024 x 576,
// centred on it) and returns when it ends. Returns 1 when the program is closing.
int PlayHisakuStillPictures(const VxRect& area, int32_t planId, bool type2, bool gateForm, bool skippable,
                            bool longForm);

}  // namespace movie
