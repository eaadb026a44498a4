#include "graphics/text/TextStyle.h"

#include <array>

namespace {

constexpr uint32_t kWhite = 0xFFF8F8F8u, kDark = 0xFF202020u, kBlack = 0xFF000000u;

constexpr TextStyle Flat(uint32_t colour, int mode = 0, uint32_t outline = kDark) {
    return {{colour, colour}, {outline, outline}, mode};
}
constexpr TextStyle Shaded(uint32_t top, uint32_t bottom, int mode, uint32_t outline = kDark) {
    return {{top, bottom}, {outline, outline}, mode};
}

// A palette the unnamed styles cycle through, so every style is distinct and readable on
// the dark panels of the game.
constexpr uint32_t kPalette[] = {0xFFF8F8F8u, 0xFFFFE080u, 0xFF80E0FFu, 0xFF90F090u, 0xFFFF9070u, 0xFFC0A0FFu,
                                 0xFFFFC0E0u, 0xFFA0FFE0u, 0xFFFFB040u, 0xFFB0B0B0u, 0xFF60A0FFu, 0xFFFF6060u};

constexpr std::array<TextStyle, kTextStyleCount> MakeTable() {
    std::array<TextStyle, kTextStyleCount> t{};
    for (int i = 0; i < kTextStyleCount; ++i) t[i] = Flat(kPalette[i % 12], (i / 12) % 2 ? 2 : 0);
    t[0] = Flat(kWhite);
    t[1] = Flat(0xFFFF8060u, 0x01);  // fell: a warm red, set apart from a plain white figure
    t[2] = Flat(0xFF78F078u, 0x02);  // rose or stands out: a light green
    t[3] = Flat(0xFFF08080u);
    t[4] = Flat(0xFF808080u);
    t[5] = Flat(0xFFFFE080u);
    t[6] = Shaded(0xFFFFF4C0u, 0xFFE0A040u, 0x06, kBlack);
    t[7] = Shaded(0xFFFFFFFFu, 0xFFF0D890u, 0x02);
    t[8] = Flat(kWhite, 0x08);
    t[12] = Flat(kWhite, 0x02);
    // The caption of a disabled text button (its disabled looks draw in style 13): the grey of
    // the disabled button captions, so a disabled button reads as one whatever its skin.
    t[13] = Flat(0xFF909090u, 0x02);
    t[20] = Flat(0xFFA0F0A0u);
    // A figure after a posting: less (22) and more (23) in the colours of fell and rose.
    t[22] = Flat(0xFFFF8060u, 0x02);
    t[23] = Flat(0xFF78F078u, 0x02);
    t[kHeavyCaptionTextStyle] = Shaded(0xFFFFFFFFu, 0xFFC0D8FFu, 0x16, kBlack);
    t[kShadowedTextStyle] = Flat(kWhite, 0x01);
    t[30] = Flat(0xFFFFFFA0u);
    t[31] = Flat(0xFF80E0FFu);
    t[32] = Flat(0xFFC0FFFFu);
    t[33] = Flat(0xFFFF6060u);
    t[39] = Flat(0xFFF0E0C0u, 0x02);
    t[40] = Flat(0xFFFFFFFFu, 0x02);
    t[41] = Flat(0xFFFFD060u, 0x02);
    t[42] = Flat(0xFF909090u, 0x02);
    t[69] = Flat(0xFF80C0FFu);
    t[70] = Flat(0xFFC0E0FFu);
    t[82] = Flat(kWhite);
    t[108] = Flat(0xFFFFE8A0u);
    t[109] = Flat(0xFFA0E8FFu);
    t[110] = Flat(0xFFB0B0B0u);
    t[111] = Flat(0xFFA0F0A0u);
    return t;
}

constexpr std::array<TextStyle, kTextStyleCount> kStyles = MakeTable();

}  // namespace

const TextStyle& GetTextStyle(int style) {
    if (style < 0 || style >= kTextStyleCount) style = 0;
    return kStyles[static_cast<std::size_t>(style)];
}
