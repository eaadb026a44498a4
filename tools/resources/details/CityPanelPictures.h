// The city and district panels' pictures in the sample data, in the widget art's palette
// (dark plates, gold edges): the command buttons' four looks (set 85: 1076-1079, also the
// talent screens'), the colour mark's frame (set 85: 1097; the mark is the colour chip
// 1096, white enough to take any force's tint), the city's state icons (set 170:
// 3044 plague, 3045 harvest, 3046 locusts, 3047 flood, 58 x 28), the technologies'
// command button (set 170: 3073-3076), the officer panel's plan rows (set 170: 3080 usable,
// 3081 not, 600 x 63), the title plate (set 74: 753-755) and the status
// bar (set 51: 639-641).
//
// The technology page: the cards' technology icons 3020-3043 (eight icons, three looks
// each: not usable, usable, blocked), backgrounds 3067-3069 and bars 3070-3072, the status
// rows' plate 3079 and idle mark 3082 (set 170); the cards' requirement kind icons by look
// 3083-3091 (set 171), 3092-3100 (172), 3101-3109 (173); the status rows' kind icons
// 3110-3118 (174); the cards' digits and separators 3119-3129 (175), 3130-3140 (176),
// 3141-3150 (177); the status rows' level icons 3151-3166 (178), where 3151 is both the
// level-0 icon and the blocked look's separator: a slashed zero.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/resources/SamplePictures.h"

namespace restools {

inline constexpr uint32_t kPanelButtonFirst = 1076;     // normal, hovered, pressed, disabled (64 x 36)
inline constexpr uint32_t kColourMarkFrame = 1097;      // 24 x 24
inline constexpr uint32_t kCityStateIconsFirst = 3044;  // plague, harvest, locusts, flood (58 x 28)
inline constexpr uint32_t kTechnologyButtonFirst = 3073;
inline constexpr uint32_t kPlanRowUsable = 3080, kPlanRowDim = 3081;  // 600 x 63
inline constexpr uint32_t kTitlePlateSet = 74, kTitlePlateFirst = 753;
inline constexpr uint32_t kStatusBarSet = 51, kStatusBarFirst = 639;
inline constexpr uint32_t kCardSetFirst = 171, kCardSetLast = 178;
inline constexpr uint32_t kCardDigitWidth = 8, kCardSeparatorWidth = 12, kCardDigitHeight = 16;
// The digits' strokes stand in the top rows of their cell: the card draws a level bar
// 14 pixels below a row's digits, and the cells' lower rows stay clear of it.
inline constexpr uint32_t kCardGlyphHeight = 13;

// Adds the pictures to the sets made so far (sets 85 and 170 must exist) and makes sets
// 74, 51 and 171-178. The painter writes the captions that are part of a picture (the
// technologies' button's "技術").
void AddCityPanelPictures(std::vector<SampleImageSet>& sets, const WordPainter& painter = {});

}  // namespace restools
