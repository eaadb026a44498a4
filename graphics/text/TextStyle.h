// The text style table: 114 styles, each a text colour pair and an outline colour pair
// (top and bottom of the glyph cell: the text is shaded from the first to the second)
// and an outline mode. Colours are 0xAARRGGBB. The styles named by the screens:
//   0 plain, 1 a value that fell (shadowed), 2 a value that rose, or one that stands out
//   (outlined), 3 injured or ill officer rows, 4 disabled or sealed, 6 large names (cut-ins),
//   7 titles, 8 bold, 12 panel figures and hints, 13 disabled text button captions,
//   20 usable, 21-23 a figure after a posting (the same, less in the red of 1, more in the
//   green of 2), 24 heavy captions, 25 shadowed white, 30 hovered row, 31 current row,
//   32 current and hovered row, 33 warning (low values), 39-42 button captions (normal,
//   hovered, pressed, disabled), 41 also the highlight colour of texts, 69 link,
//   70 hovered link, 82 costs, 108-110 city technology names, 111 usable or blocked.
#pragma once

#include <cstdint>

// Outline mode bits.
inline constexpr int kTextShadow = 0x01;       // a copy one pixel down-right in the outline colour
inline constexpr int kTextOutline = 0x02;      // a one-pixel outline
inline constexpr int kTextWideOutline = 0x04;  // with 0x02: a two-pixel outline
inline constexpr int kTextBold = 0x08;         // the text twice, one pixel apart
inline constexpr int kTextOutlineShadow = 0x10;  // the outline once more, one pixel down-right

struct TextStyle {
    uint32_t text[2];
    uint32_t outline[2];
    int mode;
};

inline constexpr int kTextStyleCount = 114;

// The plain figures of the screens' panels and the one-line hint: white, outlined, so they
// read alike on the dark panels and over a picture.
inline constexpr int kPanelTextStyle = 12;

// A caption's heaviest look: white shading to a pale blue in a wide black outline with its
// shadow. And plain white with a shadow. Neither carries a meaning of its own, so a screen may
// choose them as looks.
inline constexpr int kHeavyCaptionTextStyle = 24;
inline constexpr int kShadowedTextStyle = 25;

// Style n (0..113); any other n gives style 0.
const TextStyle& GetTextStyle(int style);

inline constexpr uint32_t kDefaultTextColour = 0xFFF8F8F8u;
inline constexpr uint32_t kDefaultOutlineColour = 0xFF202020u;
