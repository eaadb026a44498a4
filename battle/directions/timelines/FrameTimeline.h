// Poses of the steps that frame a battle: the opening of a commander, the
// victory, the defeat, the draw, and the single pictures of the picture steps.
// Every value is a pure function of the step clock t (ms, from the start of
// the step's first phase), the screen size W x H and a part's size w x h.
// Divisions truncate towards zero; alphas and colour levels are clamped.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

#include "battle/directions/StepTimelines.h"

namespace battle::timeline {

// Where a part of size w x h stands when centred on a screen of W x H.
inline constexpr int32_t Centred(int32_t screen, int32_t size) { return (screen - size) / 2; }

// A grey colour word of level c (0..255) with alpha a.
inline constexpr uint32_t GreyColour(int32_t alpha, int32_t c) {
    return static_cast<uint32_t>(ClampByte(alpha)) << 24 | static_cast<uint32_t>(ClampByte(c)) * 0x010101u;
}

// --- the opening ------------------------------------------------------------------------------

namespace opening {
inline constexpr int32_t kStripHeight = 40;
inline constexpr int32_t kSlideStart = 300, kSlideEnd = 550, kOpenEnd = 950;
inline constexpr int32_t kBannerEnd = 1950, kVoiceEnd = 4950, kShakeEnd = 5750;
inline constexpr int32_t kTitleInEnd = 6550, kCopiesEnd = 7550, kFadeEnd = 8050, kEnd = 9050;
inline constexpr int32_t kShakeCount = 30;
inline constexpr std::array<std::array<int32_t, 2>, kShakeCount> kShake = {{
    {-8, -8}, {-3, 6}, {-6, 8},  {10, -5}, {-8, 5},  {-11, -8}, {12, 8},  {-7, -3}, {6, 5},   {10, -6},
    {-2, 7},  {10, -4}, {8, 6},  {3, 4},   {-1, -10}, {6, -3},  {-10, 6}, {9, -7},  {3, -8},  {-4, 4},
    {6, -7},  {4, 2},   {-10, -4}, {10, 7}, {-1, 6},  {10, -8},  {4, 1},   {3, 4},   {-10, -8}, {8, 7},
}};
}  // namespace opening

// The strip's x while it slides in from the right edge: W at 300 ms, cx at 550 ms.
inline constexpr int32_t OpeningStripX(int64_t t, int32_t W, int32_t cx) {
    return static_cast<int32_t>(((int64_t{cx} - W) * t + 550 * int64_t{W} - 300 * int64_t{cx}) / 250);
}

// Half the height of the band's opened part: 20 at 550 ms, h / 2 at 950 ms.
inline constexpr int32_t OpeningHalfHeight(int64_t t, int32_t h) {
    const int64_t half = h / 2;
    const int64_t v = ((half - 20) * t - 550 * half + 19000) / 400;
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::max<int64_t>(half, 0)));
}

inline constexpr int32_t OpeningBannerAlpha(int64_t t) { return ClampByte((t - opening::kOpenEnd) * 255 / 1000); }

// The entry of the shake table the band stands at between 4950 and 5750 ms.
inline constexpr int32_t OpeningShakeIndex(int64_t t) {
    return static_cast<int32_t>(std::clamp<int64_t>((t - opening::kVoiceEnd) * opening::kShakeCount / 800, 0,
                                                    opening::kShakeCount - 1));
}

inline constexpr int32_t OpeningTitleAlpha(int64_t t) { return ClampByte((t - opening::kShakeEnd) * 255 / 800); }

// How far the two title copies have moved apart from the centred title.
inline constexpr int32_t OpeningCopyOffset(int64_t t) {
    return static_cast<int32_t>(std::clamp<int64_t>((t - opening::kTitleInEnd) * 100 / 1000, 0, 100));
}

// The grey level of the three titles while the copies move: 64 at both ends,
// about 127 half way.
inline constexpr int32_t OpeningTitleLevel(int64_t t) {
    const int64_t k = std::clamp<int64_t>((t - opening::kTitleInEnd) * 255 / 1000, 0, 254);
    const int64_t q = (2 * k - 255) * (2 * k - 255) / 255;
    const int64_t v = std::clamp<int64_t>(255 - q, 0, 254);
    return static_cast<int32_t>(64 + std::clamp<int64_t>(v * 64 / 255, 0, 191));
}

inline constexpr int32_t OpeningCopyAlpha(int64_t t) { return ClampByte((opening::kCopiesEnd - t) * 63 / 1000); }

// The colour words of the moving copies and of the centred title.
inline constexpr uint32_t OpeningCopyColour(int64_t t) { return GreyColour(OpeningCopyAlpha(t), OpeningTitleLevel(t)); }
inline constexpr uint32_t OpeningTitleColour(int64_t t) { return GreyColour(255, OpeningTitleLevel(t)); }

inline constexpr int32_t OpeningFadeAlpha(int64_t t) { return ClampByte((opening::kFadeEnd - t) * 255 / 500); }

// --- the victory ------------------------------------------------------------------------------

namespace victory {
inline constexpr int32_t kBuildEnd = 300, kFadeInEnd = 500, kVoiceEnd = 1900, kBannerOutEnd = 2100;
inline constexpr int32_t kStrokesStart = 2100, kWholeTitle = 4100, kFlashPeak = 4500, kFlashEnd = 4900;
inline constexpr int32_t kHoldEnd = 5700, kEnd = 5900;
inline constexpr int32_t kStrokeCount = 24;
inline constexpr int32_t kTitleImage = 1969, kFirstStrokeImage = 1970;
// Where the title's own surface starts in the strokes' coordinates.
inline constexpr int32_t kTitleOriginX = 229, kTitleOriginY = 140;
inline constexpr std::array<int32_t, kStrokeCount> kStrokeDelay = {
    0, 82, 164, 205, 246, 287, 328, 410, 492, 574, 656, 738, 820, 902, 984, 1066, 1189, 1312, 1394, 1476, 1517, 1599, 1681, 1763};
// x, y, width, height of each stroke in the strokes' coordinates.
inline constexpr std::array<std::array<int32_t, 4>, kStrokeCount> kStrokeRect = {{
    {241, 232, 48, 144},  {268, 166, 72, 248},  {277, 236, 32, 40},  {275, 244, 76, 84},   {363, 176, 40, 32},
    {369, 153, 116, 72},  {358, 193, 92, 76},   {343, 213, 156, 72}, {323, 149, 108, 192}, {414, 187, 108, 152},
    {357, 288, 108, 124}, {342, 275, 92, 124},  {553, 151, 124, 140}, {553, 215, 116, 96}, {612, 194, 40, 216},
    {566, 250, 84, 104},  {566, 259, 112, 112}, {681, 202, 36, 104}, {697, 154, 92, 252},  {255, 232, 32, 36},
    {294, 166, 46, 30},   {298, 166, 42, 246},  {697, 154, 88, 143}, {740, 154, 46, 252},
}};
}  // namespace victory

// Whether stroke k may be drawn at t (it waits for its delay to have passed).
inline constexpr bool VictoryStrokeDue(int32_t k, int64_t t) {
    return k >= 0 && k < victory::kStrokeCount &&
           victory::kStrokeDelay[static_cast<std::size_t>(k)] + victory::kStrokesStart < t;
}

inline constexpr int32_t VictoryFadeInAlpha(int64_t t) { return ClampByte((t - victory::kBuildEnd) * 255 / 200); }
inline constexpr int32_t VictoryBannerOutAlpha(int64_t t) { return ClampByte((victory::kBannerOutEnd - t) * 255 / 200); }

// The title's flash: 64 at 4100 ms, 255 at 4500 ms, 64 again at 4900 ms.
inline constexpr int32_t VictoryFlashLevel(int64_t t) {
    return ClampByte(t <= victory::kFlashPeak ? (191 * t - 757500) / 400 : (961500 - 191 * t) / 400);
}

inline constexpr int32_t VictoryFadeOutAlpha(int64_t t) { return ClampByte((victory::kEnd - t) * 255 / 200); }

// --- the defeat and the draw --------------------------------------------------------------------

// The two outcomes share one structure with their own times.
struct OutcomeTimes {
    int32_t bandIn;      // the band starts fading in
    int32_t titleIn;     // the band is whole; the title starts
    int32_t titleMs;     // how long the title takes to come in
    int32_t titleSlide;  // how far the title slides down into the centre (0: none)
    int32_t holdEnd;     // both start fading out
    int32_t fadeMs;      // how long they take to fade
    int32_t end;         // the step ends
};
inline constexpr OutcomeTimes kDefeatTimes{120, 370, 800, 80, 8170, 600, 8770};
inline constexpr OutcomeTimes kDrawTimes{120, 370, 1000, 0, 5370, 1000, 6490};

inline constexpr int32_t OutcomeBandAlpha(const OutcomeTimes& o, int64_t t) {
    return ClampByte((t - o.bandIn) * 255 / (o.titleIn - o.bandIn));
}
inline constexpr int32_t OutcomeTitleAlpha(const OutcomeTimes& o, int64_t t) {
    return ClampByte((t - o.titleIn) * 255 / o.titleMs);
}
// The title's y: it slides down into the centre cy while it comes in.
inline constexpr int32_t OutcomeTitleY(const OutcomeTimes& o, int64_t t, int32_t cy) {
    const int64_t left = std::clamp<int64_t>(o.titleIn + o.titleMs - t, 0, o.titleMs);
    return static_cast<int32_t>(cy - left * o.titleSlide / o.titleMs);
}
inline constexpr int32_t OutcomeFadeAlpha(const OutcomeTimes& o, int64_t t) {
    return ClampByte((o.holdEnd + o.fadeMs - t) * 255 / o.fadeMs);
}

// --- the end reason ---------------------------------------------------------------------------

inline constexpr int32_t kEndReasonCount = 7;
inline constexpr int32_t kEndReasonMs = 5000;
// The picture of each end reason (reason 4 has a picture of its own).
inline constexpr std::array<int32_t, kEndReasonCount> kEndReasonImage = {2700, 2701, 2702, 2703, 3862, 2705, 2706};
// -1 for a reason without a picture.
inline constexpr int32_t EndReasonImage(int32_t reason) {
    return reason >= 0 && reason < kEndReasonCount ? kEndReasonImage[static_cast<std::size_t>(reason)] : -1;
}

// --- the picture steps ------------------------------------------------------------------------

enum class PicturePhase : int32_t { FadeIn, Hold, FadeOut, Done };

struct PictureTimes {
    int32_t fadeInMs = 0, holdMs = 0, fadeOutMs = 0;
};

inline constexpr PicturePhase PicturePhaseAt(const PictureTimes& p, int64_t t) {
    if (t < p.fadeInMs) return PicturePhase::FadeIn;
    if (t < int64_t{p.fadeInMs} + p.holdMs) return PicturePhase::Hold;
    if (t < int64_t{p.fadeInMs} + p.holdMs + p.fadeOutMs) return PicturePhase::FadeOut;
    return PicturePhase::Done;
}

// The picture's alpha: rising over the fade-in, whole while held, falling over the fade-out.
inline constexpr int32_t PictureAlpha(const PictureTimes& p, int64_t t) {
    switch (PicturePhaseAt(p, t)) {
    case PicturePhase::FadeIn:
        return p.fadeInMs > 0 ? ClampByte(std::max<int64_t>(t, 0) * 255 / p.fadeInMs) : 255;
    case PicturePhase::Hold:
        return 255;
    case PicturePhase::FadeOut:
        return ClampByte(255 - (t - p.fadeInMs - p.holdMs) * 255 / p.fadeOutMs);
    case PicturePhase::Done:
        break;
    }
    return 0;
}

}  // namespace battle::timeline
