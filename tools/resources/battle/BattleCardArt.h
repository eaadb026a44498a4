// The battle unit card's pictures and the tactics' stat icons in the sample data:
// the card's plate, the troop icon's frame, the four side banners, the four
// tactic panel pictures, the tactic icon sheet, and the twenty stat icons (ten
// values, a rising and a sinking icon each).
#pragma once

#include <cstdint>

#include "tools/resources/SamplePictures.h"

namespace restools {

inline constexpr uint32_t kCardTacticPictures = 2801;  // 2801-2804: 64 x 40 (normal, hovered, pressed, disabled)
inline constexpr uint32_t kCardFramePicture = 2863;    // 21 x 21, clear inside
inline constexpr uint32_t kStatIconPictures = 2876;    // 2876-2895: 24 x 24, 2k rising, 2k + 1 sinking
inline constexpr uint32_t kCardPlatePicture = 2904;    // 56 x 72
inline constexpr uint32_t kCardSideBanners = 2958;     // 2958-2961: 10 x 28 (colours 0-2, then any other)
inline constexpr uint32_t kTacticIconSheetPicture = 3868;  // 320 x 1024: 8 columns x 32 rows of 40 x 32
inline constexpr int32_t kStatValues = 10;

Image CardPlate();
Image CardFrame();
Image CardSideBanner(int32_t colour);
// Picture k (0 normal, 1 hovered, 2 pressed, 3 disabled) of the tactic panel.
Image CardTacticPicture(int32_t k);
Image TacticIconSheet();
// Value k's icon (attack, defence, siege, speed, war, intelligence, gauge,
// leadership, rate, hit period), rising or sinking.
Image StatIcon(int32_t value, bool rising);

}  // namespace restools
