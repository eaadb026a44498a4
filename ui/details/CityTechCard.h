// What a city technology card shows, apart from its sprites: the pictures and text style
// of its look (usable, not usable, blocked by a secret plan), the technology's icon, and
// for each facility requirement the digits of the held and needed levels, the width of the
// level bar and, when the city cannot reach the needed levels even with every free slot
// built, the red reach bar.
#pragma once

#include <array>
#include <cstdint>

inline constexpr int32_t kTechCardNoImage = -1;
inline constexpr uint32_t kTechCardReachTint = 0x40601818u;
inline constexpr int32_t kTechCardRows = 3;

// The look of a mode (0 usable, 1 not usable, 2 blocked); every image is none and the icon
// offset -1 for another mode.
struct TechCardLook {
    int32_t background = kTechCardNoImage;
    int32_t nameStyle = 0;
    int32_t iconOffset = -1;
    int32_t kindIconBase = kTechCardNoImage;
    int32_t digitBase = kTechCardNoImage;  // digits 0-9 at base + digit, the separator at base + 10
    int32_t bar = kTechCardNoImage;
};
TechCardLook TechCardLookOf(int32_t mode);

// The technology's icon base from its category byte and its first byte; none when neither
// names one.
int32_t TechCardIconBase(int32_t category, int32_t firstByte);
// The icon itself for the mode: none without a base or for a mode outside 0-2 (whose offset
// would show a neighbour's icon).
int32_t TechCardIcon(int32_t category, int32_t firstByte, int32_t mode);

// A two-place number: the tens digit (-1 when there is none) and the units digit; values
// above 99 show 99, below 0 show 0.
struct TechCardDigits {
    int32_t tens = -1;
    int32_t units = 0;
};
TechCardDigits TechCardDigitsOf(int32_t value);

// One requirement row.
struct TechCardRow {
    bool shown = false;         // the kind is a facility kind (0-7)
    int32_t kindIcon = kTechCardNoImage;
    TechCardDigits held, needed;
    bool unreachable = false;   // the reach points fall short: red held digits and the reach bar
    int32_t levelBarWidth = 0;
    int32_t reachBarWidth = 0;  // 0 unless unreachable
};
// `reachPoints` is 5 x (the city's facilities of the kind, finished or not, + its untyped
// slots); `barWidth` the bar image's width. A requirement of 0 levels shows full bars.
TechCardRow TechCardRowOf(int32_t mode, int32_t kind, int32_t needed, int32_t held, int32_t reachPoints,
                          int32_t barWidth);
// The kind icon's offset for facility kinds 0-7 (-1 for another kind).
int32_t TechCardKindOffset(int32_t kind);
