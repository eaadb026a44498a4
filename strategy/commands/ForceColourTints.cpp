/*
 * Keeps a fixed table of force colours and turns an entry into the multiplier that sprites are
 * tinted with. GetForceColorTint takes its colour from GetForceColour and scales it byte by byte.
 * The two answer a bad index differently: the colour lookup gives 0, the tint gives the neutral
 * multiplier.
 */
#include "strategy/commands/ForceColourTints.h"

#include <array>
#include <cstddef>

namespace {

// Three shades per colour index: main, text (light grey on dark colours, dark
// grey on bright ones) and light.
constexpr std::array<uint32_t, kForceColourCount * kForceColourShades> kForceColours = {
    0xFF2828E8, 0xFFB3B3B3, 0xFF9393F3,  // 0
    0xFF387800, 0xFFB3B3B3, 0xFF90AE77,  // 1
    0xFFD00028, 0xFFB3B3B3, 0xFFE67F93,  // 2
    0xFF8C6529, 0xFFB3B3B3, 0xFFC5B294,  // 3
    0xFF200070, 0xFFB3B3B3, 0xFF8F7FB7,  // 4
    0xFF5A5A5A, 0xFFB3B3B3, 0xFFACACAC,  // 5
    0xFF20DEDF, 0xFF4B4B4B, 0xFF8FEEEF,  // 6
    0xFFE9E448, 0xFF4B4B4B, 0xFFF4F1A3,  // 7
    0xFFF59BB1, 0xFF4B4B4B, 0xFFFACDD8,  // 8
    0xFF90D387, 0xFF4B4B4B, 0xFFC7E9C3,  // 9
    0xFF363636, 0xFFB3B3B3, 0xFF9A9A9A,  // 10
    0xFFF25E0C, 0xFF4B4B4B, 0xFFF8AE85,  // 11
    0xFFA285AC, 0xFF4B4B4B, 0xFFD0C2D5,  // 12
    0xFF5B1646, 0xFFB3B3B3, 0xFFAD8AA2,  // 13
    0xFF8F0017, 0xFFB3B3B3, 0xFFC77F8B,  // 14
    0xFF89C731, 0xFF4B4B4B, 0xFFC4E398,  // 15
    0xFF1FCC75, 0xFF4B4B4B, 0xFF8FE5BA,  // 16
    0xFF8C4431, 0xFFB3B3B3, 0xFFC5A198,  // 17
    0xFF858FF2, 0xFF4B4B4B, 0xFFC2C7F8,  // 18
    0xFF2D660A, 0xFFB3B3B3, 0xFF96B284,  // 19
    0xFFCC1F93, 0xFFB3B3B3, 0xFFE58FC9,  // 20
    0xFF31898C, 0xFFB3B3B3, 0xFF98C4C5,  // 21
    0xFFF2D785, 0xFF4B4B4B, 0xFFF8EBC2,  // 22
    0xFF340A66, 0xFFB3B3B3, 0xFF9984B2,  // 23
    0xFF1FCC3B, 0xFF4B4B4B, 0xFF8FE59D,  // 24
    0xFF8C313D, 0xFFB3B3B3, 0xFFC5989E,  // 25
    0xFF85B3F2, 0xFF4B4B4B, 0xFFC2D9F8,  // 26
    0xFF4B660A, 0xFFB3B3B3, 0xFFA5B284,  // 27
    0xFFCB1FCC, 0xFFB3B3B3, 0xFFE58FE5,  // 28
    0xFF318C71, 0xFFB3B3B3, 0xFF98C5B8,  // 29
    0xFFF2B285, 0xFF4B4B4B, 0xFFF8D8C2,  // 30
    0xFF150A66, 0xFFB3B3B3, 0xFF8A84B2,  // 31
    0xFF3CCC1F, 0xFF4B4B4B, 0xFF9DE58F,  // 32
    0xFF8C315B, 0xFFB3B3B3, 0xFFC598AD,  // 33
    0xFF85D7F2, 0xFF4B4B4B, 0xFFC2EBF8,  // 34
    0xFF66620A, 0xFFB3B3B3, 0xFFB2B084,  // 35
    0xFF866BB7, 0xFF4B4B4B, 0xFFC2B5DB,  // 36
    0xFF911FCC, 0xFFB3B3B3, 0xFFC88FE5,  // 37
    0xFF318C53, 0xFFB3B3B3, 0xFF98C5A9,  // 38
    0xFFF28E85, 0xFF4B4B4B, 0xFFF8C6C2,  // 39
    0xFFFFCD80, 0xFF4B4B4B, 0xFFFFE6BF,  // 40
    0xFF0A1E66, 0xFFB3B3B3, 0xFF848EB2,  // 41
    0xFF76CC1F, 0xFF4B4B4B, 0xFFBAE58F,  // 42
    0xFF8C317A, 0xFFB3B3B3, 0xFFC598BC,  // 43
    0xFF85F2E9, 0xFF4B4B4B, 0xFFC2F8F4,  // 44
    0xFF66430A, 0xFFB3B3B3, 0xFFB2A184,  // 45
    0xFF581FCC, 0xFFB3B3B3, 0xFFAB8FE5,  // 46
    0xFF318C34, 0xFFB3B3B3, 0xFF98C599,  // 47
    0xFFF285A1, 0xFF4B4B4B, 0xFFF8C2D0,  // 48
    0xFF0A3C66, 0xFFB3B3B3, 0xFF849DB2,  // 49
    0xFFB0CC1F, 0xFF4B4B4B, 0xFFD7E58F,  // 50
    0xFF80318C, 0xFFB3B3B3, 0xFFBF98C5,  // 51
    0xFF85F2C4, 0xFF4B4B4B, 0xFFC2F8E1,  // 52
    0xFF66240A, 0xFFB3B3B3, 0xFFB29184,  // 53
    0xFF1F20CC, 0xFFB3B3B3, 0xFF8F8FE5,  // 54
    0xFF4C8C31, 0xFFB3B3B3, 0xFFA5C598,  // 55
    0xFFF285C6, 0xFF4B4B4B, 0xFFF8C2E2,  // 56
    0xFF0A5B66, 0xFFB3B3B3, 0xFF84ADB2,  // 57
    0xFFCCAE1F, 0xFF4B4B4B, 0xFFE5D68F,  // 58
    0xFF62318C, 0xFFB3B3B3, 0xFFB098C5,  // 59
    0xFF85F2A0, 0xFF4B4B4B, 0xFFC2F8CF,  // 60
    0xFF660A0F, 0xFFB3B3B3, 0xFFB28487,  // 61
    0xFF1F5ACC, 0xFFB3B3B3, 0xFF8FACE5,  // 62
    0xFF6B8C31, 0xFF4B4B4B, 0xFFB5C598,  // 63
    0xFFF285EA, 0xFF4B4B4B, 0xFFF8C2F4,  // 64
    0xFF89810D, 0xFF4B4B4B, 0xFFC4C086,  // 65
};

}  // namespace

// The table is flat, with the three shades of a colour side by side, so an entry lies at index * 3
// + shade. Colour 6 in the text shade is entry 19, 0xFF4B4B4B. The range check has to cover both
// values, because a shade of 3 would otherwise read the main shade of the next colour.
uint32_t GetForceColour(int32_t colourIndex, int32_t shade) {
    if (colourIndex < 0 || colourIndex >= kForceColourCount || shade < 0 || shade >= kForceColourShades) return 0;
    return kForceColours[static_cast<std::size_t>(colourIndex * kForceColourShades + shade)];
}

// Colour 6 in the main shade, 0xFF20DEDF, becomes 0x40083737: FF gives 64 (0x40), 20 gives 8, and
// both DE and DF give 55 (0x37).
uint32_t GetForceColorTint(int32_t colourIndex, int32_t shade) {
    // The range is tested here as well because GetForceColour answers 0 for a bad index. Scaling
    // that 0 would give a tint of 0, which wipes out the channels instead of leaving the sprite
    // unchanged.
    if (colourIndex < 0 || colourIndex >= kForceColourCount || shade < 0 || shade >= kForceColourShades)
        return kNeutralTint;
    const uint32_t colour = GetForceColour(colourIndex, shade);
    uint32_t tint = 0;
    // The alpha byte is scaled like the colour bytes. Every table entry has alpha 0xFF, so a tint
    // made from the table has 0x40 on top.
    for (int byte = 0; byte < 4; ++byte) {
        const uint32_t c = (colour >> (byte * 8)) & 0xFFu;
        // The division rounds down, so a channel below 4 becomes 0 (3 * 64 / 255). The result is
        // at most 64 and fits its byte, so OR can join the channels without one spilling into the
        // next.
        tint |= (c * 64u / 255u) << (byte * 8);
    }
    return tint;
}
