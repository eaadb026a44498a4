// The tactic cut-in's poses as pure functions of its step clock t (ms): the
// portrait's sideways offset, the band's rectangle while it opens and closes,
// the texts' alpha, the light's offset and the small alphas and slides of the
// first states. Divisions truncate towards zero; alphas are clamped 0..255.
#pragma once

#include <algorithm>
#include <cstdint>

#include "battle/directions/CutInParts.h"
#include "battle/directions/StepTimelines.h"

namespace battle::timeline {

// The band surface: the tactic picture's size.
inline constexpr int32_t kTacticBandW = 1280, kTacticBandH = 448;
// Half the band's height when it is a closed line (a 10-pixel line).
inline constexpr int32_t kTacticBandClosedHalf = 5;

// The band part's surface: the band's 448 rows, then the two texts each drawn
// once into rows of their own below them (never shown; blended into the band
// at the texts' alpha every frame).
inline constexpr int32_t kTacticNameW = 384, kTacticNameH = 64;
inline constexpr int32_t kTacticLineW = 527, kTacticLineH = 24;
inline constexpr int32_t kTacticNameRow = kTacticBandH, kTacticLineRow = kTacticBandH + kTacticNameH;
inline constexpr int32_t kTacticBandSurfaceH = kTacticLineRow + kTacticLineH;
// The boxes in the band the texts go to, on the player's side and the other.
inline constexpr CutInRect TacticNameBox(bool playerSide) {
    return {playerSide ? 650 : 246, 337, kTacticNameW, kTacticNameH};
}
inline constexpr CutInRect TacticLineBox(bool playerSide) {
    return {playerSide ? 578 : 175, 405, kTacticLineW, kTacticLineH};
}
// The band redraw's d word: bit 0 the side (0 the player's), this bit asks for
// the texts to be drawn into their rows first (the build's redraw).
inline constexpr int32_t kTacticRedrawTexts = 0x100;

// How far the portrait has moved from the centre: 0 until 150 ms, 100 at 150,
// 280 at 710, 330 from 3270 on.
inline constexpr int32_t TacticPortraitOffset(int64_t t) {
    if (t < 150) return 0;
    if (t < 710) return static_cast<int32_t>((180 * t + 29000) / 560);
    if (t < 3270) return static_cast<int32_t>((t + 13626) * 50 / 2560);
    return 330;
}

// The portrait's x: centred, moved left on the player's side and right on the
// other, by the offset at min(t, limit).
inline constexpr int32_t TacticPortraitX(int64_t t, int64_t limit, int32_t screenW, int32_t portraitW, bool playerSide) {
    const int32_t sign = playerSide ? -1 : 1;
    return (screenW - portraitW) / 2 + sign * TacticPortraitOffset(std::min(t, limit));
}

// The band's half height: 5 until 830 ms, opening to 224 by 1030; closing
// from 224 at 3270 to 5 at 3390.
inline constexpr int32_t TacticBandHalfHeight(int64_t t, bool opening) {
    if (opening) {
        if (t <= 830) return kTacticBandClosedHalf;
        return static_cast<int32_t>((std::min<int64_t>(t, 1030) * 219 - 180770) / 200);
    }
    return static_cast<int32_t>((743010 - 219 * std::max<int64_t>(t, 3270)) / 120);
}

// The rows of the band surface shown: (0, 224 - h, 1280, 2h); the same
// rectangle is the band's source and its size.
inline constexpr CutInRect TacticBandRect(int64_t t, bool opening) {
    const int32_t h = std::clamp(TacticBandHalfHeight(t, opening), 0, kTacticBandH / 2);
    return {0, kTacticBandH / 2 - h, kTacticBandW, 2 * h};
}

// The texts: invisible before 1030 ms, fading in to opaque at 1270.
inline constexpr int32_t TacticTextAlpha(int64_t t) {
    if (t < 1030) return 0;
    if (t < 1270) return ClampByte((t - 1030) * 255 / 240);
    return 255;
}

// The light strip's wrapped offset: (18 (3390 - t)) mod 2560 - 1280, the
// remainder taking the dividend's sign, negated on the player's side.
inline constexpr int32_t TacticLightOffset(int64_t t, bool playerSide) {
    const int32_t s = static_cast<int32_t>((18 * (3390 - t)) % 2560 - 1280);
    return playerSide ? -s : s;
}

// The portrait fades in from 150 ms, the plate from 430, each over 280 ms.
inline constexpr int32_t TacticPortraitAlpha(int64_t t) { return ClampByte((t - 150) * 255 / 280); }
inline constexpr int32_t TacticPlateAlpha(int64_t t) { return ClampByte((t - 430) * 255 / 280); }

// The closed band slides in from x = W at 710 ms to the centred x e at 830.
inline constexpr int32_t TacticBandSlideX(int64_t t, int32_t screenW, int32_t bandW) {
    const int64_t e = (screenW - bandW) / 2;
    const int64_t tt = std::clamp<int64_t>(t, 710, 830);
    return static_cast<int32_t>(((e - screenW) * tt + 830 * int64_t{screenW} - 710 * e) / 120);
}

// The tactic picture of category k: 420 + 2k on the player's side, 421 + 2k on
// the other; -1 for a category outside 0..9.
inline constexpr int32_t TacticPictureId(int32_t category, bool playerSide) {
    if (category < 0 || category > 9) return -1;
    return 420 + 2 * category + (playerSide ? 0 : 1);
}

// The effect animation over a target for category k, -1 outside 0..9.
inline constexpr int32_t TacticTargetEffectKind(int32_t category) {
    constexpr int32_t kinds[10] = {1, 1, 1, 3, 3, 28, 29, 1, 3, 30};
    return category >= 0 && category <= 9 ? kinds[category] : -1;
}

}  // namespace battle::timeline
