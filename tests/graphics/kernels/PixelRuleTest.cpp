// The per-pixel rules of operators 0 to 3, on single pixels through the real kernels: the
// worked values of the alpha-blend stage, of the global alpha, the colour multiplier and
// the depth cases, and of the opaque and depth-tested copies.
#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "graphics/surface/Blit.h"
#include "graphics/kernels/PixelMath.h"
#include "tests/graphics/kernels/KernelTestSupport.h"

namespace {

// Used in an expectation column it does not mean "don't care": both tests fall back to the word
// the row started with, so the destination must still hold exactly that word afterwards.
constexpr std::nullopt_t kNone = std::nullopt;  // "unchanged" in the expectation columns

// Rows are filled by position, so a field added or moved here shifts the meaning of the whole
// table. The same row feeds two tests: RunExample turns it into a blit request, while the model
// test hands its index and values straight to RefPixel.
struct Example {
    // The low four bits are the operator. Above them 0x10 stands for global alpha, 0x20 for the
    // colour multiplier, 0x40 for the depth test, 0x80 for the depth write and 0x100 for constant
    // depth. RunExample sets only the operator and the two depth switches from these bits, so the
    // other three must follow from g, colour and constDepth.
    uint32_t index;  // operator and flag bits, 1:1, without the SSE2 bit
    // Rows with bit 0x10 hold a value below 255 and the others hold 255. RunExample narrows it to
    // a byte, so a larger number would no longer be the one written in the row.
    uint32_t g;
    // One factor for each byte of the source, with 64 as one. The multiplier comes before the test
    // for alpha 0: in the 0x0A2 rows an alpha factor of 1 turns source alpha 100 into 100 * 1 >> 6
    // = 1, which still draws and writes depth, but turns 63 into 0, which leaves both words alone.
    uint32_t colour;
    uint32_t src, dst;
    // The low 24 bits are the depth, larger being farther, and the top byte of the destination
    // word is its show-through. A source behind is treated by operator: 0 ignores the byte and
    // keeps the destination, 1 copies the whole colour even over a byte of 2, and 2 and 3 scale
    // the source alpha by it. With source alpha 200 over show-through 127, a = 200 * 128 >> 8 =
    // 100.
    uint32_t zs, zd;
    // Takes the place of the source's depth word in the test as well as in the write. In the 0x142
    // row the source's own depth is 0xFFFFFF, yet the pixel is drawn, because the constant's low
    // 24 bits, 0x100, equal the destination's depth and equal depths pass. It is 0 in the rows
    // without bit 0x100.
    uint32_t constDepth;
    std::optional<uint32_t> expPixel;  // kNone: the destination pixel stays
    std::optional<uint32_t> expDepth;  // kNone: the destination depth word stays
};

// Several rows are chosen so that a different rounding or order shows. In the 0x052 row with g =
// 199, source alpha 200 and show-through 199, one shift gives 200 * 200 * 200 >> 16 = 122.
// Shifting after each product would give 156 and then 121, and the blended bytes would differ. The
// red byte is then (255 * 123 + 0 * 134) >> 8 = 122 and the blue (0 * 123 + 255 * 134) >> 8 = 133.
// Operator 3 takes the larger alpha from the source alpha before g scales it, as the 0x013 row
// shows.
const Example kExamples[] = {
    // Alpha blend, no flags: (s * (a + 1) + d * (256 - a)) >> 8, a = 255 copies, a = 0 keeps.
    {0x002, 255, kNeutralColour, Bgra(64, 128, 192, 128), Bgra(16, 32, 48, 255), 0, 0, 0, Bgra(40, 80, 120, 192), kNone},
    {0x002, 255, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 0), 0, 0, 0, Bgra(255, 255, 255, 255), kNone},
    {0x002, 255, kNeutralColour, Bgra(0, 255, 128, 255), Bgra(0, 128, 255, 255), 0, 0, 0, Bgra(0, 255, 128, 255), kNone},
    {0x002, 255, kNeutralColour, Bgra(96, 64, 32, 255), Bgra(128, 128, 128, 255), 0, 0, 0, Bgra(96, 64, 32, 255), kNone},
    {0x002, 255, kNeutralColour, Bgra(86, 52, 18, 0), Bgra(239, 205, 171, 137), 0, 0, 0, kNone, kNone},
    {0x002, 255, kNeutralColour, Bgra(0, 0, 255, 64), Bgra(0, 255, 0, 128), 0, 0, 0, Bgra(0, 191, 64, 112), kNone},
    {0x002, 255, kNeutralColour, Bgra(200, 100, 50, 1), Bgra(10, 20, 30, 40), 0, 0, 0, Bgra(11, 20, 30, 39), kNone},
    {0x002, 255, kNeutralColour, Bgra(200, 100, 50, 254), Bgra(10, 20, 30, 40), 0, 0, 0, Bgra(199, 99, 50, 253), kNone},
    // Operator 2 blends the alpha too; operator 3 keeps the larger alpha.
    {0x002, 255, kNeutralColour, Bgra(0, 0, 0, 100), Bgra(0, 0, 0, 200), 0, 0, 0, Bgra(0, 0, 0, 161), kNone},
    {0x003, 255, kNeutralColour, Bgra(0, 0, 0, 100), Bgra(0, 0, 0, 200), 0, 0, 0, Bgra(0, 0, 0, 200), kNone},
    {0x003, 255, kNeutralColour, Bgra(255, 0, 100, 100), Bgra(0, 255, 100, 200), 0, 0, 0, Bgra(100, 155, 100, 200), kNone},
    {0x003, 255, kNeutralColour, Bgra(255, 0, 0, 100), Bgra(0, 0, 0, 0), 0, 0, 0, Bgra(100, 0, 0, 100), kNone},
    {0x003, 255, kNeutralColour, Bgra(1, 2, 3, 0), Bgra(7, 8, 9, 10), 0, 0, 0, kNone, kNone},
    // Global alpha (0x12): a = (s' * (g + 1)) >> 8.
    {0x012, 128, kNeutralColour, Bgra(32, 128, 255, 192), Bgra(16, 64, 0, 255), 0, 0, 0, Bgra(22, 88, 96, 232), kNone},
    {0x012, 200, kNeutralColour, Bgra(0, 0, 255, 128), Bgra(255, 0, 0, 255), 0, 0, 0, Bgra(155, 0, 100, 205), kNone},
    {0x012, 128, kNeutralColour, Bgra(200, 100, 50, 255), Bgra(10, 20, 30, 255), 0, 0, 0, Bgra(105, 60, 40, 255), kNone},
    {0x012, 254, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 0), 0, 0, 0, Bgra(254, 254, 254, 254), kNone},
    {0x012, 128, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 0), 0, 0, 0, Bgra(128, 128, 128, 128), kNone},
    {0x012, 1, kNeutralColour, Bgra(255, 255, 255, 128), Bgra(0, 0, 0, 0), 0, 0, 0, Bgra(1, 1, 1, 1), kNone},
    {0x012, 1, kNeutralColour, Bgra(255, 255, 255, 127), Bgra(40, 80, 120, 200), 0, 0, 0, kNone, kNone},
    {0x012, 254, kNeutralColour, Bgra(255, 255, 255, 1), Bgra(16, 32, 64, 128), 0, 0, 0, kNone, kNone},
    {0x012, 0, kNeutralColour, Bgra(128, 128, 128, 255), Bgra(48, 32, 16, 64), 0, 0, 0, kNone, kNone},
    {0x012, 77, kNeutralColour, Bgra(90, 60, 30, 255), Bgra(90, 60, 30, 255), 0, 0, 0, Bgra(90, 60, 30, 255), kNone},
    // Operator 3 at g = 128 over an opaque source: a = 128, alpha max(255, d) = 255.
    {0x013, 128, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 10), 0, 0, 0, Bgra(128, 128, 128, 255), kNone},
    // Colour multiplier: blue doubled (127 -> 254, 128 up -> 255), others kept.
    {0x022, 255, Bgra(0x80, 0x40, 0x40, 0x40), Bgra(127, 10, 20, 255), Bgra(0, 0, 0, 0), 0, 0, 0, Bgra(254, 10, 20, 255), kNone},
    {0x022, 255, Bgra(0x80, 0x40, 0x40, 0x40), Bgra(128, 10, 20, 255), Bgra(0, 0, 0, 0), 0, 0, 0, Bgra(255, 10, 20, 255), kNone},
    {0x020, 255, Bgra(0xFF, 0x3F, 0x00, 0x20), Bgra(64, 255, 200, 255), Bgra(1, 2, 3, 4), 0, 0, 0, Bgra(255, 251, 0, 127), kNone},
    // Depth test (0x42): source behind (depth larger) uses the show-through byte as factor.
    {0x042, 255, kNeutralColour, Bgra(0, 0, 255, 200), Bgra(255, 0, 0, 255), DepthWord(0, 300), DepthWord(0, 300), 0, Bgra(55, 0, 200, 212), kNone},
    {0x042, 255, kNeutralColour, Bgra(0, 0, 255, 200), Bgra(255, 0, 0, 255), DepthWord(255, 299), DepthWord(0, 300), 0, Bgra(55, 0, 200, 212), kNone},
    {0x042, 255, kNeutralColour, Bgra(0, 0, 255, 200), Bgra(255, 0, 0, 255), DepthWord(0, 301), DepthWord(0, 300), 0, kNone, kNone},
    {0x042, 255, kNeutralColour, Bgra(0, 0, 255, 200), Bgra(255, 0, 0, 255), DepthWord(0, 301), DepthWord(127, 300), 0, Bgra(155, 0, 100, 234), kNone},
    {0x042, 255, kNeutralColour, Bgra(0, 0, 255, 200), Bgra(255, 0, 0, 255), DepthWord(0, 301), DepthWord(255, 300), 0, Bgra(55, 0, 200, 212), kNone},
    {0x042, 255, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 0), DepthWord(0, 4096), DepthWord(128, 8192), 0, Bgra(255, 255, 255, 255), kNone},
    {0x042, 255, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 0), DepthWord(0, 12288), DepthWord(128, 8192), 0, Bgra(128, 128, 128, 128), kNone},
    {0x042, 255, kNeutralColour, Bgra(10, 20, 30, 255), Bgra(50, 60, 70, 80), DepthWord(7, 16777215), DepthWord(0, 16777214), 0, kNone, kNone},
    // Depth test with global alpha: one product, (s' * (f + 1) * (g + 1)) >> 16.
    {0x052, 127, kNeutralColour, Bgra(0, 0, 255, 255), Bgra(255, 0, 0, 255), DepthWord(0, 256), DepthWord(255, 512), 0, Bgra(128, 0, 127, 255), kNone},
    {0x052, 199, kNeutralColour, Bgra(0, 0, 255, 200), Bgra(255, 0, 0, 255), DepthWord(0, 768), DepthWord(199, 512), 0, Bgra(133, 0, 122, 229), kNone},
    {0x052, 127, kNeutralColour, Bgra(0, 0, 255, 255), Bgra(255, 0, 0, 255), DepthWord(0, 768), DepthWord(0, 512), 0, kNone, kNone},
    {0x062, 255, Bgra(64, 64, 64, 128), Bgra(0, 0, 255, 100), Bgra(255, 0, 0, 255), DepthWord(0, 768), DepthWord(127, 512), 0, Bgra(155, 0, 100, 234), kNone},
    {0x062, 255, Bgra(32, 64, 128, 64), Bgra(128, 128, 128, 255), Bgra(0, 0, 0, 255), DepthWord(0, 768), DepthWord(255, 512), 0, Bgra(64, 128, 255, 255), kNone},
    {0x072, 127, Bgra(64, 64, 64, 128), Bgra(0, 0, 255, 100), Bgra(255, 0, 0, 255), DepthWord(0, 256), DepthWord(199, 512), 0, Bgra(155, 0, 100, 234), kNone},
    {0x072, 127, Bgra(64, 64, 64, 128), Bgra(0, 0, 255, 100), Bgra(255, 0, 0, 255), DepthWord(0, 768), DepthWord(199, 512), 0, Bgra(177, 0, 78, 239), kNone},
    // Depth write (0x82): the source word wherever a != 0.
    {0x082, 255, kNeutralColour, Bgra(0, 0, 255, 128), Bgra(255, 0, 0, 255), DepthWord(18, 256), DepthWord(255, 512), 0, Bgra(127, 0, 128, 192), DepthWord(18, 256)},
    {0x082, 255, kNeutralColour, Bgra(10, 20, 30, 0), Bgra(40, 50, 60, 70), DepthWord(0, 5), DepthWord(200, 300), 0, kNone, kNone},
    {0x082, 255, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 0), DepthWord(0, 768), DepthWord(0, 256), 0, Bgra(255, 255, 255, 255), DepthWord(0, 768)},
    {0x082, 255, kNeutralColour, Bgra(200, 100, 50, 1), Bgra(10, 20, 30, 40), DepthWord(127, 16), DepthWord(0, 32), 0, Bgra(11, 20, 30, 39), DepthWord(127, 16)},
    {0x082, 255, kNeutralColour, Bgra(0, 0, 255, 64), Bgra(0, 255, 0, 128), DepthWord(0, 34), DepthWord(0, 187), 0, Bgra(0, 191, 64, 112), DepthWord(0, 34)},
    {0x092, 127, kNeutralColour, Bgra(255, 255, 255, 1), Bgra(16, 32, 64, 128), DepthWord(0, 1), DepthWord(0, 9), 0, kNone, kNone},
    {0x092, 127, kNeutralColour, Bgra(255, 255, 255, 2), Bgra(16, 32, 64, 128), DepthWord(0, 1), DepthWord(0, 9), 0, Bgra(17, 33, 65, 127), DepthWord(0, 1)},
    {0x092, 0, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(16, 32, 64, 128), DepthWord(0, 1), DepthWord(0, 9), 0, kNone, kNone},
    {0x092, 200, kNeutralColour, Bgra(0, 0, 255, 128), Bgra(255, 0, 0, 255), DepthWord(0, 256), DepthWord(255, 512), 0, Bgra(155, 0, 100, 205), DepthWord(0, 256)},
    {0x0A2, 255, Bgra(64, 64, 64, 0), Bgra(0, 0, 255, 255), Bgra(255, 0, 0, 255), DepthWord(0, 256), DepthWord(0, 512), 0, kNone, kNone},
    {0x0A2, 255, Bgra(64, 64, 64, 128), Bgra(0, 0, 255, 100), Bgra(255, 0, 0, 255), DepthWord(0, 256), DepthWord(255, 512), 0, Bgra(55, 0, 200, 212), DepthWord(0, 256)},
    {0x0A2, 255, Bgra(64, 64, 64, 1), Bgra(0, 0, 255, 100), Bgra(255, 0, 0, 255), DepthWord(0, 256), DepthWord(0, 512), 0, Bgra(254, 0, 1, 254), DepthWord(0, 256)},
    {0x0A2, 255, Bgra(64, 64, 64, 1), Bgra(0, 0, 255, 63), Bgra(255, 0, 0, 255), DepthWord(0, 256), DepthWord(0, 512), 0, kNone, kNone},
    {0x0B2, 127, Bgra(64, 64, 64, 128), Bgra(0, 0, 255, 1), Bgra(255, 0, 0, 255), DepthWord(0, 256), DepthWord(255, 512), 0, Bgra(254, 0, 1, 254), DepthWord(0, 256)},
    // Depth test and write (0xC2): a failing pixel with a != 0 still writes its depth word.
    {0x0C2, 255, kNeutralColour, Bgra(0, 255, 0, 255), Bgra(255, 0, 0, 255), DepthWord(18, 512), DepthWord(52, 512), 0, Bgra(0, 255, 0, 255), DepthWord(18, 512)},
    {0x0C2, 255, kNeutralColour, Bgra(255, 255, 255, 255), Bgra(255, 0, 0, 255), DepthWord(0, 768), DepthWord(0, 512), 0, kNone, kNone},
    {0x0C2, 255, kNeutralColour, Bgra(0, 0, 255, 192), Bgra(255, 0, 0, 255), DepthWord(0, 768), DepthWord(255, 512), 0, Bgra(63, 0, 192, 208), DepthWord(0, 768)},
    {0x0C2, 255, kNeutralColour, Bgra(0, 0, 255, 255), Bgra(255, 0, 0, 255), DepthWord(0, 768), DepthWord(127, 512), 0, Bgra(128, 0, 127, 255), DepthWord(0, 768)},
    {0x0C2, 255, kNeutralColour, Bgra(0, 0, 255, 0), Bgra(255, 0, 0, 255), DepthWord(0, 256), DepthWord(255, 512), 0, kNone, kNone},
    {0x0C2, 255, kNeutralColour, Bgra(0, 255, 0, 255), Bgra(0, 0, 0, 0), DepthWord(255, 256), DepthWord(0, 256), 0, Bgra(0, 255, 0, 255), DepthWord(255, 256)},
    {0x0D2, 199, kNeutralColour, Bgra(0, 0, 255, 200), Bgra(255, 0, 0, 255), DepthWord(0, 768), DepthWord(199, 512), 0, Bgra(133, 0, 122, 229), DepthWord(0, 768)},
    {0x0D2, 127, kNeutralColour, Bgra(0, 0, 255, 1), Bgra(255, 0, 0, 255), DepthWord(0, 256), DepthWord(255, 512), 0, kNone, kNone},
    {0x0E2, 255, Bgra(32, 64, 128, 64), Bgra(128, 128, 128, 255), Bgra(0, 0, 0, 255), DepthWord(0, 768), DepthWord(255, 512), 0, Bgra(64, 128, 255, 255), DepthWord(0, 768)},
    {0x0F2, 127, Bgra(64, 64, 64, 128), Bgra(0, 0, 255, 100), Bgra(255, 0, 0, 255), DepthWord(0, 256), DepthWord(255, 512), 0, Bgra(155, 0, 100, 234), DepthWord(0, 256)},
    // Source behind over show-through 0 draws nothing and writes no depth; over 255 it draws
    // as if in front and writes its (farther) depth.
    {0x0C3, 255, kNeutralColour, Bgra(9, 9, 9, 255), Bgra(1, 2, 3, 4), DepthWord(0, 900), DepthWord(0, 500), 0, kNone, kNone},
    {0x0C3, 255, kNeutralColour, Bgra(9, 9, 9, 255), Bgra(1, 2, 3, 4), DepthWord(3, 900), DepthWord(255, 500), 0, Bgra(9, 9, 9, 255), DepthWord(3, 900)},
    // Constant depth with write: the whole constant word, top byte included.
    {0x182, 255, kNeutralColour, Bgra(9, 9, 9, 255), Bgra(1, 2, 3, 4), DepthWord(1, 1), DepthWord(2, 2), 0x7F000100u, Bgra(9, 9, 9, 255), 0x7F000100u},
    {0x1C3, 255, kNeutralColour, Bgra(9, 9, 9, 128), Bgra(1, 2, 3, 4), DepthWord(1, 1), DepthWord(0, 0x100), 0x7F000100u, Bgra(5, 5, 6, 128), 0x7F000100u},
    {0x1C3, 255, kNeutralColour, Bgra(9, 9, 9, 128), Bgra(1, 2, 3, 4), DepthWord(1, 1), DepthWord(0, 0xFF), 0x7F000100u, kNone, kNone},
    {0x142, 255, kNeutralColour, Bgra(9, 9, 9, 255), Bgra(1, 2, 3, 4), DepthWord(1, 0xFFFFFF), DepthWord(0, 0x100), 0x7F000100u, Bgra(9, 9, 9, 255), kNone},
    // Opaque copy: alpha 0 is copied too; depth test keeps the destination where the source
    // is farther, equal depths pass, top bytes take no part, no depth written.
    {0x000, 255, kNeutralColour, Bgra(1, 2, 3, 0), Bgra(7, 8, 9, 255), 0, 0, 0, Bgra(1, 2, 3, 0), kNone},
    {0x010, 3, kNeutralColour, Bgra(1, 2, 3, 4), Bgra(7, 8, 9, 255), 0, 0, 0, Bgra(1, 2, 3, 4), kNone},
    {0x040, 255, kNeutralColour, Bgra(1, 2, 3, 4), Bgra(7, 8, 9, 255), DepthWord(0, 0x11), DepthWord(0xFF, 0x10), 0, kNone, kNone},
    {0x040, 255, kNeutralColour, Bgra(1, 2, 3, 4), Bgra(7, 8, 9, 255), DepthWord(0xFF, 0x10), DepthWord(0, 0x10), 0, Bgra(1, 2, 3, 4), kNone},
    {0x060, 255, Bgra(32, 64, 128, 0), Bgra(100, 100, 100, 100), Bgra(7, 8, 9, 255), DepthWord(0, 5), DepthWord(0, 6), 0, Bgra(50, 100, 200, 0), kNone},
    {0x0C0, 255, kNeutralColour, Bgra(1, 2, 3, 4), Bgra(7, 8, 9, 255), DepthWord(9, 0x10), DepthWord(0, 0x10), 0, Bgra(1, 2, 3, 4), DepthWord(9, 0x10)},
    {0x0C0, 255, kNeutralColour, Bgra(1, 2, 3, 4), Bgra(7, 8, 9, 255), DepthWord(9, 0x11), DepthWord(255, 0x10), 0, kNone, kNone},
    {0x080, 255, kNeutralColour, Bgra(1, 2, 3, 4), Bgra(7, 8, 9, 255), DepthWord(9, 0x11), DepthWord(0, 0x10), 0, Bgra(1, 2, 3, 4), DepthWord(9, 0x11)},
    {0x180, 255, kNeutralColour, Bgra(1, 2, 3, 4), Bgra(7, 8, 9, 255), DepthWord(9, 0x11), DepthWord(0, 0x10), 0x7F000100u, Bgra(1, 2, 3, 4), 0x7F000100u},
    // Copy onto an alpha layer: colour where the source has alpha, larger alpha kept.
    {0x001, 255, kNeutralColour, Bgra(10, 20, 30, 40), Bgra(1, 2, 3, 200), 0, 0, 0, Bgra(10, 20, 30, 200), kNone},
    {0x001, 255, kNeutralColour, Bgra(10, 20, 30, 240), Bgra(1, 2, 3, 200), 0, 0, 0, Bgra(10, 20, 30, 240), kNone},
    {0x011, 0, kNeutralColour, Bgra(10, 20, 30, 240), Bgra(1, 2, 3, 200), 0, 0, 0, Bgra(10, 20, 30, 240), kNone},
    {0x001, 255, kNeutralColour, Bgra(10, 20, 30, 0), Bgra(1, 2, 3, 200), 0, 0, 0, kNone, kNone},
    {0x021, 255, Bgra(64, 64, 64, 0), Bgra(10, 20, 30, 240), Bgra(1, 2, 3, 200), 0, 0, 0, kNone, kNone},
    {0x0C1, 255, kNeutralColour, Bgra(10, 20, 30, 128), Bgra(1, 2, 3, 4), DepthWord(5, 900), DepthWord(0, 500), 0, kNone, kNone},
    {0x0C1, 255, kNeutralColour, Bgra(10, 20, 30, 128), Bgra(1, 2, 3, 4), DepthWord(5, 900), DepthWord(2, 500), 0, Bgra(10, 20, 30, 128), DepthWord(5, 900)},
};

// The width is fixed at eight digits, so two strings are equal exactly when the words are, and a
// failure message shows the four bytes of a pixel in line. The text takes ten characters and a
// terminator, which fits the buffer.
std::string Hex(uint32_t v) {
    char b[16];
    std::snprintf(b, sizeof b, "0x%08X", v);
    return b;
}

// Runs one example at 1:1 and at nearest scale (equal sizes), through DispatchBlit, with the
// plain kernels.
void RunExample(const Example& e, ScaleMode scale) {
    // Must be in force before the expected index is built, since GetSse2Flag is read into it
    // further down, and must last through the dispatch so that both see the same setting.
    const Sse2FlagScope plain(false);
    // Declared ahead of the surfaces that are given its address: locals are destroyed in reverse
    // order, so it outlives both of them.
    GuardedAllocator alloc;
    CVexorSurface dst, src;
    // Depth words are stored and compared for every row, even those with no depth bits, so both
    // surfaces need their depth plane in every run. A failed ASSERT returns from this function
    // only, and the calling loop goes on to its next run.
    ASSERT_TRUE(dst.CreateBuffer(&alloc, 1, 1, true));
    ASSERT_TRUE(src.CreateBuffer(&alloc, 1, 1, true));
    src.pixels[0] = e.src;
    src.depthPlane[0] = e.zs;
    dst.pixels[0] = e.dst;
    dst.depthPlane[0] = e.zd;
    BlitParams p;
    // Both rectangles are one pixel in size, so nearest scaling has a single source pixel to pick
    // and must give the same result as 1:1. The depth fields are assigned after this call, so the
    // row's values are the ones that stand.
    InitBlitParams(p, &src, {0, 0, 1, 1}, {0, 0, 1, 1}, static_cast<uint8_t>(e.g), e.colour, scale,
                   static_cast<BlitOp>(e.index & 0xF));
    p.depth = e.constDepth;
    p.depthTest = (e.index & 0x40) != 0;
    p.depthWrite = (e.index & 0x80) != 0;
    // Nearest scale adds 0x800 to the row's index, so apart from the SSE2 flag a 0x042 row is
    // expected as 0x842 there and as 0x042 at 1:1.
    const int32_t expectIndex = static_cast<int32_t>(e.index | GetSse2Flag() | (scale == ScaleMode::Nearest ? 0x800 : 0));
    // Checked before the blit, because a row whose g, colour or constDepth does not match its flag
    // bits would run some other kernel and could still pass by luck. It stops such a row instead
    // of letting it vouch for a kernel it never reached.
    ASSERT_EQ(BlitKernelIndex(p, &dst), expectIndex) << "the example's request builds another index";
    DispatchBlit(p, &dst);
    EXPECT_EQ(Hex(dst.pixels[0]), Hex(e.expPixel.value_or(e.dst)));
    // Compared for rows without the write bit 0x80 too, so a kernel that only tests depth, or that
    // ignores it, is caught if it stores a depth word.
    EXPECT_EQ(Hex(dst.depthPlane[0]), Hex(e.expDepth.value_or(e.zd)));
    // The source must come through untouched. A kernel that stored the multiplied colour or scaled
    // alpha back into it would fail here even with the right destination pixel.
    EXPECT_EQ(src.pixels[0], e.src);
    EXPECT_EQ(src.depthPlane[0], e.zs);
}

TEST(PixelRuleTest, WorkedExamplesAtOneToOneAndNearest) {
    for (size_t i = 0; i < sizeof kExamples / sizeof kExamples[0]; ++i) {
        const Example& e = kExamples[i];
        SCOPED_TRACE("example " + std::to_string(i) + " index " + Hex(e.index));
        RunExample(e, ScaleMode::OneToOne);
        RunExample(e, ScaleMode::Nearest);
    }
}

// No surface or kernel takes part here. The index goes to the model as it stands, so its flags are
// not derived again from g, colour and constDepth as they are for a blit.
TEST(PixelRuleTest, ExamplesAgreeWithTheModel) {
    // The model is the second opinion the random tests rely on: it must give the same values.
    for (const Example& e : kExamples) {
        RefRequest r;
        r.alpha = e.g;
        r.colour = e.colour;
        r.constDepth = e.constDepth;
        // Working copies, because RefPixel takes both by reference and leaves its result in them,
        // while the table is constant and its starting words are still needed for the kNone
        // fallback.
        uint32_t d = e.dst, zd = e.zd;
        RefPixel(e.index, r, e.src, e.zs, d, zd);
        EXPECT_EQ(Hex(d), Hex(e.expPixel.value_or(e.dst))) << "index " << Hex(e.index);
        EXPECT_EQ(Hex(zd), Hex(e.expDepth.value_or(e.zd))) << "index " << Hex(e.index);
    }
}

TEST(PixelRuleTest, ColourMultiplierBytes) {
    struct Case {
        uint32_t byte, factor, expect;
    };
    // Each expected byte is byte * factor >> 6, held to 255. So 200 by 96 gives 300 and is held to
    // 255, 255 by 63 gives 251, 77 by 64 stays 77, and 3 by 0x20 gives 1.5, cut to 1.
    const Case cases[] = {{200, 96, 255}, {100, 96, 150}, {255, 63, 251}, {77, 0, 0},   {77, 64, 77},
                          {127, 128, 254}, {128, 128, 255}, {63, 255, 251}, {64, 255, 255}, {1, 0x41, 1},
                          {3, 0x20, 1},   {255, 0x20, 127}};
    for (const Case& c : cases) {
        // Each case is tried in all four bytes of the word, as the arithmetic may handle them in
        // different registers or halves. The other pixel bytes are 0 and the whole word is
        // compared, so a product that spills into a neighbour, such as the 300 from 200 by 96, is
        // seen.
        for (int lane = 0; lane < 4; ++lane) {
            const uint32_t pixel = c.byte << (8 * lane);
            // Clears this lane's factor and puts the case's in its place, leaving the neutral
            // factor in the other three.
            const uint32_t colour = (kNeutralColour & ~(0xFFu << (8 * lane))) | (c.factor << (8 * lane));
            EXPECT_EQ(kernels::ModulateColour(pixel, colour), c.expect << (8 * lane))
                << c.byte << " x " << c.factor << " lane " << lane;
            // The model is held to the same worked values, so the full comparison below cannot
            // pass merely because both sides share one mistake.
            EXPECT_EQ(RefModulate(pixel, colour), c.expect << (8 * lane));
        }
    }
    // Every byte against every factor, kernel arithmetic against the model.
    for (uint32_t b = 0; b < 256; ++b)
        for (uint32_t f = 0; f < 256; ++f) ASSERT_EQ(kernels::ModulateColour(b * 0x01010101u, f * 0x01010101u), RefModulate(b * 0x01010101u, f * 0x01010101u));
}

// The alpha takes all 256 values, while the source and destination bytes are sampled.
TEST(PixelRuleTest, BlendIsExactOverAllInputs) {
    // The two-lane blend against the per-byte formula for every alpha and byte pair.
    for (uint32_t a = 0; a < 256; ++a) {
        // Steps of 3 here and 5 below both land on 255 as well as 0 (3 * 85 and 5 * 51), so the
        // extremes are always included. That makes 86 by 52 byte pairs for each alpha.
        for (uint32_t s = 0; s < 256; s += 3) {
            for (uint32_t d = 0; d < 256; d += 5) {
                // The weights a + 1 and 256 - a add up to 257, so the sum is at most 255 * 257 =
                // 65535 and the result fits a byte with no clamp. At a = 255 it is s + d / 256,
                // cut to s; at a = 0 it is d + s / 256, cut to d.
                const uint32_t expect = (s * (a + 1) + d * (256 - a)) >> 8;
                // Multiplying by 0x01010101 repeats the byte in all four lanes. Every lane must
                // then give the same value, and a carry or lost bit between lanes breaks the
                // pattern.
                const uint32_t got = kernels::BlendPixel(s * 0x01010101u, d * 0x01010101u, a);
                ASSERT_EQ(got, expect * 0x01010101u) << "a " << a << " s " << s << " d " << d;
            }
        }
    }
}

}  // namespace
