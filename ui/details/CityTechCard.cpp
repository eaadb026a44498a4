#include "ui/details/CityTechCard.h"

#include <algorithm>

namespace {
constexpr std::array<TechCardLook, 3> kLooks{{
    {3068, 109, 1, 3092, 3130, 3071},
    {3067, 108, 0, 3083, 3119, 3070},
    {3069, 110, 2, 3101, 3141, 3072},
}};
constexpr std::array<int32_t, 8> kKindOffsets{0, 1, 2, 3, 4, 6, 7, 8};

// A share of the bar: value x width / needed, at most the width; full for needed 0 (no
// division).
int32_t BarWidth(int32_t value, int32_t needed, int32_t width) {
    if (needed <= 0) return width;
    const int64_t w = static_cast<int64_t>(std::max(value, 0)) * width / needed;
    return static_cast<int32_t>(std::min<int64_t>(w, width));
}
}  // namespace

TechCardLook TechCardLookOf(int32_t mode) {
    return mode >= 0 && mode < static_cast<int32_t>(kLooks.size()) ? kLooks[static_cast<size_t>(mode)] : TechCardLook{};
}

int32_t TechCardIconBase(int32_t category, int32_t firstByte) {
    switch (category) {
        case 0: return 3020;
        case 1: return 3023;
        case 3: return 3038;
        case 4: return 3041;
        default: break;
    }
    switch (firstByte) {
        case 12: return 3026;
        case 13: return 3029;
        case 14: return 3032;
        case 15: return 3035;
        default: return kTechCardNoImage;
    }
}

int32_t TechCardIcon(int32_t category, int32_t firstByte, int32_t mode) {
    const int32_t base = TechCardIconBase(category, firstByte);
    const TechCardLook look = TechCardLookOf(mode);
    if (base == kTechCardNoImage || look.iconOffset < 0) return kTechCardNoImage;
    return base + look.iconOffset;
}

TechCardDigits TechCardDigitsOf(int32_t value) {
    const int32_t v = std::clamp(value, 0, 99);
    TechCardDigits d;
    d.tens = v / 10 > 0 ? v / 10 : -1;
    d.units = v % 10;
    return d;
}

int32_t TechCardKindOffset(int32_t kind) {
    return kind >= 0 && kind < static_cast<int32_t>(kKindOffsets.size()) ? kKindOffsets[static_cast<size_t>(kind)] : -1;
}

TechCardRow TechCardRowOf(int32_t mode, int32_t kind, int32_t needed, int32_t held, int32_t reachPoints,
                          int32_t barWidth) {
    TechCardRow r;
    const int32_t offset = TechCardKindOffset(kind);
    if (offset < 0) return r;
    r.shown = true;
    const TechCardLook look = TechCardLookOf(mode);
    r.kindIcon = look.kindIconBase == kTechCardNoImage ? kTechCardNoImage : look.kindIconBase + offset;
    r.held = TechCardDigitsOf(held);
    r.needed = TechCardDigitsOf(needed);
    r.unreachable = reachPoints < needed;
    r.levelBarWidth = BarWidth(held, needed, barWidth);
    r.reachBarWidth = r.unreachable ? BarWidth(reachPoints, needed, barWidth) : 0;
    return r;
}
