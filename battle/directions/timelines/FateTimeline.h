// The poses of the capture, death and retreat cut-ins as pure functions of
// the step clock t (milliseconds since the cut-in was built), the screen
// size W x H and the sizes of the parts. Divisions truncate towards zero;
// every alpha is clamped to 0..255; outside a movement's span a value holds
// its end value.
#pragma once

#include <algorithm>
#include <cstdint>

namespace battle::timeline {

namespace fate_detail {
inline constexpr int64_t Span(int64_t t, int64_t from, int64_t to) { return std::clamp<int64_t>(t, from, to); }
inline constexpr int32_t Narrow(int64_t v) { return static_cast<int32_t>(v); }
}  // namespace fate_detail

// The sprite colour multiplier that leaves a part's colours as they are (0x40 a byte = x1).
inline constexpr uint32_t kNeutralMultiplier = 0x40404040u;

// Band and stamp are centred vertically; the officer banner follows the band's y.
inline constexpr int32_t CentredPos(int32_t outer, int32_t inner) { return (outer - inner) / 2; }

// Every fate's band comes in this long after the cut-in was built.
inline constexpr int32_t kFateBandInMs = 300;

// A band of width bandW slides from the right edge (x = W at `from`) to the
// centre (at `to`): x = ((to - from) W + (cx - W)(t - from)) / (to - from).
inline constexpr int32_t BandSlideX(int64_t t, int32_t from, int32_t to, int32_t W, int32_t bandW) {
    const int64_t cx = CentredPos(W, bandW);
    const int64_t span = to - from;
    return fate_detail::Narrow((span * W + (cx - W) * (fate_detail::Span(t, from, to) - from)) / span);
}

// --- capture ------------------------------------------------------------------------------

inline constexpr int32_t kCaptureBandInMs = kFateBandInMs;
inline constexpr int32_t kCaptureBannerMs = 700;
inline constexpr int32_t kCaptureVoiceMs = 1100;
inline constexpr int32_t kCaptureStampMs = 1800;
inline constexpr int32_t kCaptureFlashMs = 2080;
inline constexpr int32_t kCaptureHoldMs = 2680;
inline constexpr int32_t kCaptureEndMs = 3280;

// The band slides from the right edge (x = W at 300 ms) to the centre (700 ms).
inline constexpr int32_t CaptureBandX(int64_t t, int32_t W, int32_t bandW) {
    return BandSlideX(t, kCaptureBandInMs, kCaptureBannerMs, W, bandW);
}

// The banner fades in over 700..1100 ms.
inline constexpr int32_t CaptureBannerAlpha(int64_t t) { return ClampByte((t - 700) * 255 / 400); }

// The stamp drops from the top to the centre over 1800..2080 ms while it fades in.
inline constexpr int32_t CaptureStampY(int64_t t, int32_t H, int32_t stampH) {
    const int64_t k = std::clamp<int64_t>((t - 1800) * 256 / 280, 0, 256);
    return fate_detail::Narrow(CentredPos(H, stampH) * k / 256);
}
inline constexpr int32_t CaptureStampAlpha(int64_t t) { return ClampByte((t - 1800) * 255 / 280); }

// Over 2080..2680 ms the stamp flashes bright (up to x2) and back, as a colour
// multiplier word; before and after it is neutral.
inline constexpr uint32_t CaptureStampMultiplier(int64_t t) {
    if (t < kCaptureFlashMs || t >= kCaptureHoldMs) return kNeutralMultiplier;
    const int64_t k = std::clamp<int64_t>((t - 2080) * 256 / 600, 0, 255);
    const int64_t q = (k - 128) * (k - 128) * 4 / 256;
    const int64_t v = std::clamp<int64_t>(256 - q, 0, 255);
    const int64_t c = std::clamp<int64_t>(v * 64 / 256, 0, 63) + 64;
    return 0xFF000000u + static_cast<uint32_t>(c) * 0x010101u;
}

// --- death --------------------------------------------------------------------------------

inline constexpr int32_t kDeathBandInMs = kFateBandInMs;
inline constexpr int32_t kDeathBannerMs = 650;
inline constexpr int32_t kDeathVoiceMs = 950;
inline constexpr int32_t kDeathSweepMs = 1650;
inline constexpr int32_t kDeathGreyEndMs = 1850;
inline constexpr int32_t kDeathFallMs = 2450;
inline constexpr int32_t kDeathRiseMs = 2750;
inline constexpr int32_t kDeathCloseMs = 3150;
inline constexpr int32_t kDeathClosedMs = 3650;
inline constexpr int32_t kDeathEndMs = 4250;
// Height of work picture 441, over which the light sweeps down the band.
inline constexpr int32_t kDeathSweepPictureH = 900;

// The band slides from the right edge (300 ms) to the centre (650 ms).
inline constexpr int32_t DeathBandX(int64_t t, int32_t W, int32_t bandW) {
    return BandSlideX(t, kDeathBandInMs, kDeathBannerMs, W, bandW);
}

// The banner fades in over 650..950 ms, stays, and fades out over 1850..2450 ms.
inline constexpr int32_t DeathBannerAlpha(int64_t t) {
    if (t < kDeathGreyEndMs) return ClampByte((t - 650) * 255 / 300);
    return ClampByte((2450 - t) * 255 / 600);
}

// Row k of work picture 441 added over the band: the light sweeps down over 1650..2450 ms.
inline constexpr int32_t DeathSweepRow(int64_t t, int32_t bandH) {
    const int64_t tc = fate_detail::Span(t, 1650, 2450);
    return fate_detail::Narrow((tc - 1650) * (kDeathSweepPictureH - bandH) / 800);
}

// The portrait turns grey over 1650..1850 ms.
inline constexpr int32_t DeathGreyLevel(int64_t t) { return ClampByte((t - 1650) * 255 / 200); }

// The falling picture (height h): the lower v rows show, v growing from h - h/2 to h
// over 2450..2750 ms, while its bottom edge falls from the band's y.
inline constexpr int32_t DeathFallVisible(int64_t t, int32_t h) {
    const int64_t tc = fate_detail::Span(t, 2450, 2750);
    return fate_detail::Narrow(h - int64_t{h / 2} * (2750 - tc) / 300);
}
inline constexpr int32_t DeathFallBottom(int64_t t, int32_t bandY) {
    const int64_t d = fate_detail::Span(t, 2450, 2750) - 2450;
    return fate_detail::Narrow(bandY + 4 * d * d / 1000);
}

// The three rising pictures' home points; each rises 30 px and fades out over 2750..3150 ms.
inline constexpr int32_t kDeathRiseX[3] = {250, 180, 300};
inline constexpr int32_t kDeathRiseY[3] = {300, 330, 380};
inline constexpr int32_t DeathRiseOffset(int64_t t) {
    const int64_t tc = fate_detail::Span(t, 2750, 3150);
    return fate_detail::Narrow((82500 - 30 * tc) / 400);
}
inline constexpr int32_t DeathRiseAlpha(int64_t t) {
    return ClampByte((3150 - fate_detail::Span(t, 2750, 3150)) * 255 / 400);
}

// The closing picture (height h) moves from the band's y to the centre and fades in
// over 3150..3650 ms.
inline constexpr int32_t DeathCloseY(int64_t t, int32_t bandY, int32_t H, int32_t h) {
    const int64_t tc = fate_detail::Span(t, 3150, 3650);
    return fate_detail::Narrow(bandY + (int64_t{CentredPos(H, h)} - bandY) * (tc - 3150) / 500);
}
inline constexpr int32_t DeathCloseAlpha(int64_t t) {
    return ClampByte((fate_detail::Span(t, 3150, 3650) - 3150) * 255 / 500);
}

// --- retreat ------------------------------------------------------------------------------

inline constexpr int32_t kRetreatBandInMs = kFateBandInMs;
inline constexpr int32_t kRetreatBannerMs = 600;
inline constexpr int32_t kRetreatVoiceMs = 1100;
inline constexpr int32_t kRetreatTitleMs = 1600;
inline constexpr int32_t kRetreatTitledMs = 2200;
inline constexpr int32_t kRetreatEndMs = 2700;
// The band's own surface and the light picture 445.
inline constexpr int32_t kRetreatBandW = 1500;
inline constexpr int32_t kRetreatBandH = 448;
// How far apart the two title halves start.
inline constexpr int32_t kRetreatTitleGap = 120;

// The band (visible width w7) slides from the right edge (300 ms) to the centre (600 ms).
inline constexpr int32_t RetreatBandX(int64_t t, int32_t W, int32_t w7) {
    return BandSlideX(t, kRetreatBandInMs, kRetreatBannerMs, W, w7);
}

// The light's x offset in picture 445: 1500 - w7 until 600 ms, then to 0 at 1100 ms.
inline constexpr int32_t RetreatLightOffset(int64_t t, int32_t w7) {
    const int64_t most = std::max<int64_t>(0, kRetreatBandW - w7);
    const int64_t tc = fate_detail::Span(t, 600, 1100);
    return fate_detail::Narrow(std::clamp<int64_t>(most * (1100 - tc) / 500, 0, most));
}

// The banner fades in over 600..1100 ms.
inline constexpr int32_t RetreatBannerAlpha(int64_t t) { return ClampByte((t - 600) * 255 / 500); }

// The title halves close in from 120 px apart (1600 ms) to touching (2200 ms) while they fade in.
inline constexpr int32_t RetreatTitleD(int64_t t) {
    return fate_detail::Narrow((2200 - fate_detail::Span(t, 1600, 2200)) * kRetreatTitleGap / 600);
}
inline constexpr int32_t RetreatTitleAlpha(int64_t t) { return ClampByte((t - 1600) * 255 / 600); }
// Half 0 (width w5) ends at the centre line minus d, half 1 starts at it plus d.
inline constexpr int32_t RetreatTitleX(int32_t half, int32_t d, int32_t W, int32_t w5) {
    return half == 0 ? W / 2 - w5 - d : W / 2 + d;
}

}  // namespace battle::timeline
