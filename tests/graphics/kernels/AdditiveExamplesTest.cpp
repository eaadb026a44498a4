// Worked examples of the additive operators 4 to 7 at 1:1, bilinear and nearest scale, as
// tables: single pixels (run at every scale the operator has, with and without the SSE2
// flag) and whole geometries (walks, clipping, mirroring, sampling, depth).
#include <gtest/gtest.h>

#include "tests/graphics/kernels/BlitExampleSupport.h"

namespace {

using namespace blitexamples;

// Each byte, alpha included, is added and clamped by itself, so 0x50 + 0xC0 gives 0xFF with no
// carry into the next byte. The colour multiplier acts on the source first, in sixty-fourths
// rounded down, so 64 leaves a byte as it is: 100 * 96 / 64 = 150, 255 * 63 / 64 = 251, and 200 *
// 96 / 64 = 300 clamps to 255. The depth test compares only the low 24 bits: 0x01000010 passes
// against 0xFF000010 because equal depths pass, while 0x11 fails against 0xFF000010 and leaves
// both pixel and depth.
constexpr BlitOp kAdd = BlitOp::Add;
// The summed alpha decides whether the sum is stored, not how strongly. After a failed depth test
// it is first scaled by the top byte of the stored depth, as alpha * (top + 1) / 256 rounded down.
// With top byte 1, alphas 100 + 27 give 127 * 2 / 256 = 0 and nothing changes, while 100 + 28 give
// 128 * 2 / 256 = 1 and the full sum is drawn. Top byte 255 therefore acts like a passed test.
// Depth is written under the same condition, so an undrawn pixel keeps its old depth.
constexpr BlitOp kAddLayer = BlitOp::AddAlphaLayer;
// The expected values follow from a factor f: the clamped summed alpha, times (global alpha + 1) /
// 256, and after a failed depth test also times (top byte + 1) / 256. Each byte becomes (sum * (f
// + 1) + destination * (256 - f)) / 256, rounded down. So f = 255 gives exactly the sum, f = 0
// exactly the destination, and f = 1 turns a sum of 255 over 0 into 255 * 2 / 256 = 1. Depth is
// written where f is above 0, even if the source is farther than what was stored.
constexpr BlitOp kAddBlend = BlitOp::AddBlend;
// Colour moves by the same factor as in operator 6, but alpha takes the clamped summed alpha
// unblended once that factor is above 0. This makes a jump: at global alpha 1 the factor for a
// summed alpha of 192 is 192 * 2 / 256 = 1, so the example pair keeps its colours while alpha goes
// from 128 to 192. At factor 0 alpha is left alone too: in the bilinear case with global alpha 1,
// a sample of alpha 63 gives 63 * 2 / 256 = 0 and its pixel stays 0.
constexpr BlitOp kAddBlendLayer = BlitOp::AddBlendAlphaLayer;

// The pair most examples start from: source (48, 32, 16, 64) onto destination (96, 80, 64, 128).
constexpr uint32_t kS0 = Bgra(48, 32, 16, 64);
// The pair sums to (144, 112, 80, 192), so the factor starts at 192 and operator 6 gives blue (144
// * 193 + 96 * 64) / 256 = 132. Global alpha 100 lowers the factor to 192 * 101 / 256 = 75, and
// red is (80 * 76 + 64 * 181) / 256 = 69; a weight of 180 in place of 181 would give 68. A failed
// depth test with top byte 128 gives 192 * 129 / 256 = 96 and blue (144 * 97 + 96 * 160) / 256 =
// 114. Changing either pixel means working out every row that uses it again.
constexpr uint32_t kD0 = Bgra(96, 80, 64, 128);

// ---------------------------------------------------------------------------------------
// Single pixels.

const PixelCase kPixelCases[] = {
    // Operator 4: saturating add.
    {.name = "Op4SaturatesEachByteAlone", .op = kAdd, .s = Bgra(0x20, 0x01, 0x50, 0x80), .d = Bgra(0x10, 0xFF, 0xC0, 0x80),
     .expect = Bgra(0x30, 0xFF, 0xFF, 0xFF)},
    {.name = "Op4ZeroSourceKeepsDestination", .op = kAdd, .s = 0, .d = 0x12345678u, .expect = 0x12345678u},
    {.name = "Op4WhiteDestinationStays", .op = kAdd, .s = 0x12345678u, .d = 0xFFFFFFFFu, .expect = 0xFFFFFFFFu},
    {.name = "Op4ColourMultiplierBytes", .op = kAdd, .s = Bgra(200, 100, 255, 10), .d = 0, .expect = Bgra(255, 150, 251, 10),
     .colour = Bgra(96, 96, 63, 64)},
    {.name = "Op4ColourMultiplierZeroAndAlpha", .op = kAdd, .s = Bgra(50, 60, 70, 100), .d = Bgra(1, 1, 1, 1),
     .expect = Bgra(1, 61, 71, 51), .colour = Bgra(0, 64, 64, 32)},
    {.name = "Op4EqualDepthsPassWhateverTopBytes", .op = kAdd, .s = Bgra(1, 2, 3, 4), .d = Bgra(10, 10, 10, 10),
     .expect = Bgra(11, 12, 13, 14), .test = true, .zs = 0x01000010u, .zd = 0xFF000010u},
    {.name = "Op4FailedDepthLeavesPixelAndDepth", .op = kAdd, .s = Bgra(1, 2, 3, 4), .d = Bgra(10, 10, 10, 10),
     .expect = Bgra(10, 10, 10, 10), .test = true, .write = true, .zs = 0x00000011u, .zd = 0xFF000010u},
    {.name = "Op4PassedDepthWritesWholeWord", .op = kAdd, .s = Bgra(1, 2, 3, 4), .d = Bgra(10, 10, 10, 10),
     .expect = Bgra(11, 12, 13, 14), .test = true, .write = true, .zs = 0x05000008u, .zd = 0x00000010u, .expectZd = 0x05000008u},
    {.name = "Op4WriteWithoutTestWritesFartherDepth", .op = kAdd, .s = 0, .d = Bgra(10, 10, 10, 10),
     .expect = Bgra(10, 10, 10, 10), .write = true, .zs = 0x00FFFF00u, .zd = 0x00000010u, .expectZd = 0x00FFFF00u},
    {.name = "Op4ConstantDepthWrittenWhole", .op = kAdd, .s = Bgra(1, 2, 3, 4), .d = Bgra(10, 10, 10, 10),
     .expect = Bgra(11, 12, 13, 14), .write = true, .zd = 0x12345678u, .constDepth = 0x7F000100u, .expectZd = 0x7F000100u},
    {.name = "Op4ConstantDepthTested", .op = kAdd, .s = Bgra(1, 2, 3, 4), .d = Bgra(10, 10, 10, 10),
     .expect = Bgra(10, 10, 10, 10), .test = true, .write = true, .zd = 0x000000FFu, .constDepth = 0x7F000100u},
    {.name = "Op4IgnoresGlobalAlpha", .op = kAdd, .s = Bgra(1, 2, 3, 4), .d = Bgra(10, 10, 10, 10),
     .expect = Bgra(11, 12, 13, 14), .alpha = 0},

    // Operator 5: the sum where its alpha, weighed by the depth factor, is not 0.
    {.name = "Op5BothAlphasZeroKeepDestination", .op = kAddLayer, .s = Bgra(40, 50, 60, 0), .d = Bgra(10, 20, 30, 0),
     .expect = Bgra(10, 20, 30, 0)},
    {.name = "Op5SourceAlphaOneDrawsFullSum", .op = kAddLayer, .s = Bgra(40, 50, 60, 1), .d = Bgra(10, 20, 30, 0),
     .expect = Bgra(50, 70, 90, 1)},
    {.name = "Op5DestinationAlphaAddsColour", .op = kAddLayer, .s = Bgra(40, 50, 60, 0), .d = Bgra(10, 20, 30, 10),
     .expect = Bgra(50, 70, 90, 10)},
    {.name = "Op5AlphaMultiplierZeroHidesOverClear", .op = kAddLayer, .s = Bgra(40, 50, 60, 200), .d = Bgra(10, 20, 30, 0),
     .expect = Bgra(10, 20, 30, 0), .colour = Bgra(64, 64, 64, 0)},
    {.name = "Op5AlphaMultiplierZeroDrawsOverAlpha", .op = kAddLayer, .s = Bgra(40, 50, 60, 200), .d = Bgra(10, 20, 30, 5),
     .expect = Bgra(50, 70, 90, 5), .colour = Bgra(64, 64, 64, 0)},
    {.name = "Op5AlphaMultiplierRoundsDownToClear", .op = kAddLayer, .s = Bgra(40, 50, 60, 63), .d = Bgra(10, 20, 30, 0),
     .expect = Bgra(10, 20, 30, 0), .colour = Bgra(64, 64, 64, 1)},
    {.name = "Op5PassedDepthAsWithoutTest", .op = kAddLayer, .s = Bgra(40, 50, 60, 1), .d = Bgra(10, 20, 30, 0),
     .expect = Bgra(50, 70, 90, 1), .test = true, .zs = 0x10u, .zd = 0x20u},
    {.name = "Op5FailedDepthTopZeroLeaves", .op = kAddLayer, .s = Bgra(40, 50, 60, 200), .d = Bgra(10, 20, 30, 0),
     .expect = Bgra(10, 20, 30, 0), .test = true, .write = true, .zs = 0x30u, .zd = 0x00000020u},
    {.name = "Op5FailedDepthTop255AsPassed", .op = kAddLayer, .s = Bgra(40, 50, 60, 1), .d = Bgra(10, 20, 30, 0),
     .expect = Bgra(50, 70, 90, 1), .test = true, .zs = 0x30u, .zd = 0xFF000020u},
    {.name = "Op5FailedDepthTop1BelowHalfLeaves", .op = kAddLayer, .s = Bgra(40, 50, 60, 100), .d = Bgra(10, 20, 30, 27),
     .expect = Bgra(10, 20, 30, 27), .test = true, .write = true, .zs = 0x30u, .zd = 0x01000020u},
    {.name = "Op5FailedDepthTop1HalfDrawsInFull", .op = kAddLayer, .s = Bgra(40, 50, 60, 100), .d = Bgra(10, 20, 30, 28),
     .expect = Bgra(50, 70, 90, 128), .test = true, .write = true, .zs = 0x30u, .zd = 0x01000020u, .expectZd = 0x30u},
    {.name = "Op5ConstantDepthWrittenWhereDrawn", .op = kAddLayer, .s = Bgra(40, 50, 60, 1), .d = Bgra(10, 20, 30, 0),
     .expect = Bgra(50, 70, 90, 1), .write = true, .zd = 0x20u, .constDepth = 0x7F000100u, .expectZd = 0x7F000100u},
    {.name = "Op5NoDepthWrittenWhereNotDrawn", .op = kAddLayer, .s = Bgra(40, 50, 60, 0), .d = Bgra(10, 20, 30, 0),
     .expect = Bgra(10, 20, 30, 0), .write = true, .zd = 0x20u, .constDepth = 0x7F000100u},
    {.name = "Op5IgnoresGlobalAlpha", .op = kAddLayer, .s = Bgra(40, 50, 60, 1), .d = Bgra(10, 20, 30, 0),
     .expect = Bgra(50, 70, 90, 1), .alpha = 0},

    // Operator 6: every byte moved towards the sum by the sum's alpha.
    {.name = "Op6WeightIsSummedAlpha", .op = kAddBlend, .s = kS0, .d = kD0, .expect = Bgra(132, 104, 76, 176)},
    {.name = "Op6OpaqueDestinationTakesSum", .op = kAddBlend, .s = Bgra(100, 250, 5, 0), .d = Bgra(10, 20, 30, 255),
     .expect = Bgra(110, 255, 35, 255)},
    {.name = "Op6DestinationAlphaOne", .op = kAddBlend, .s = Bgra(255, 255, 255, 0), .d = Bgra(0, 0, 0, 1),
     .expect = Bgra(1, 1, 1, 1)},
    {.name = "Op6BothAlphasZeroChangeNothing", .op = kAddBlend, .s = Bgra(200, 200, 200, 0), .d = Bgra(1, 2, 3, 0),
     .expect = Bgra(1, 2, 3, 0), .write = true, .zs = 0x33u, .zd = 0x44u},
    {.name = "Op6GlobalAlpha100", .op = kAddBlend, .s = kS0, .d = kD0, .expect = Bgra(110, 89, 69, 147), .alpha = 100},
    {.name = "Op6GlobalAlpha0ChangesNothing", .op = kAddBlend, .s = kS0, .d = kD0, .expect = kD0, .alpha = 0, .write = true,
     .zs = 0x10u, .zd = 0x20u},
    {.name = "Op6FailedDepthTop128", .op = kAddBlend, .s = kS0, .d = kD0, .expect = Bgra(114, 92, 70, 152), .test = true,
     .zs = 0x11u, .zd = 0x80000010u},
    {.name = "Op6FailedDepthTop255AsPassed", .op = kAddBlend, .s = kS0, .d = kD0, .expect = Bgra(132, 104, 76, 176),
     .test = true, .zs = 0x11u, .zd = 0xFF000010u},
    {.name = "Op6FailedDepthTop0Leaves", .op = kAddBlend, .s = kS0, .d = kD0, .expect = kD0, .test = true, .write = true,
     .zs = 0x11u, .zd = 0x00000010u},
    {.name = "Op6FailedDepthTop1WritesFartherDepth", .op = kAddBlend, .s = kS0, .d = kD0, .expect = Bgra(96, 80, 64, 129),
     .test = true, .write = true, .zs = 0x00000011u, .zd = 0x01000010u, .expectZd = 0x00000011u},
    {.name = "Op6FailedDepthTop128GlobalAlpha100OneTruncation", .op = kAddBlend, .s = kS0, .d = kD0,
     .expect = Bgra(103, 85, 66, 138), .alpha = 100, .test = true, .zs = 0x11u, .zd = 0x80000010u},
    {.name = "Op6EqualDepthsPassAndWriteTopByte", .op = kAddBlend, .s = kS0, .d = kD0, .expect = Bgra(132, 104, 76, 176),
     .test = true, .write = true, .zs = 0x7F000010u, .zd = 0x01000010u, .expectZd = 0x7F000010u},
    {.name = "Op6ColourMultiplier128", .op = kAddBlend, .s = kS0, .d = kD0, .expect = Bgra(192, 144, 96, 255),
     .colour = 0x80808080u},
    {.name = "Op6ColourMultiplierClearsAlpha", .op = kAddBlend, .s = kS0, .d = kD0, .expect = Bgra(120, 96, 72, 128),
     .colour = Bgra(64, 64, 64, 0)},
    {.name = "Op6ConstantDepthWrittenWhole", .op = kAddBlend, .s = kS0, .d = kD0, .expect = Bgra(132, 104, 76, 176),
     .write = true, .zd = 0x12345678u, .constDepth = 0x7F000100u, .expectZd = 0x7F000100u},
    {.name = "Op6ConstantDepthFailsTop0", .op = kAddBlend, .s = kS0, .d = kD0, .expect = kD0, .test = true,
     .zd = 0x000000FFu, .constDepth = 0x100u},
    {.name = "Op6ConstantDepthFailsTop128", .op = kAddBlend, .s = kS0, .d = kD0, .expect = Bgra(114, 92, 70, 152),
     .test = true, .write = true, .zd = 0x800000FFu, .constDepth = 0x100u, .expectZd = 0x100u},

    // Operator 7: the colour moved by the sum's alpha, the alpha the whole summed alpha.
    {.name = "Op7TransparentSourceOverOpaque", .op = kAddBlendLayer, .s = Bgra(48, 32, 16, 0), .d = Bgra(0, 0, 0, 255),
     .expect = Bgra(48, 32, 16, 255)},
    {.name = "Op7TransparentSourceOverHalf", .op = kAddBlendLayer, .s = Bgra(48, 32, 16, 0), .d = Bgra(0, 0, 0, 128),
     .expect = Bgra(24, 16, 8, 128)},
    {.name = "Op7BothAlphasZeroChangeNothing", .op = kAddBlendLayer, .s = Bgra(48, 32, 16, 0), .d = Bgra(5, 6, 7, 0),
     .expect = Bgra(5, 6, 7, 0), .write = true, .zs = 0x33u, .zd = 0x44u},
    {.name = "Op7KeepsSummedAlpha", .op = kAddBlendLayer, .s = kS0, .d = kD0, .expect = Bgra(132, 104, 76, 192)},
    {.name = "Op7GlobalAlpha0ChangesNothing", .op = kAddBlendLayer, .s = kS0, .d = kD0, .expect = kD0, .alpha = 0,
     .write = true, .zs = 0x10u, .zd = 0x20u},
    {.name = "Op7GlobalAlpha1AlphaJumps", .op = kAddBlendLayer, .s = kS0, .d = kD0, .expect = Bgra(96, 80, 64, 192), .alpha = 1},
    {.name = "Op7GlobalAlpha100", .op = kAddBlendLayer, .s = kS0, .d = kD0, .expect = Bgra(110, 89, 69, 192), .alpha = 100},
    {.name = "Op7ColourMultiplier128", .op = kAddBlendLayer, .s = kS0, .d = kD0, .expect = Bgra(192, 144, 96, 255),
     .colour = 0x80808080u},
    {.name = "Op7ColourMultiplierClearsAlpha", .op = kAddBlendLayer, .s = kS0, .d = kD0, .expect = Bgra(120, 96, 72, 128),
     .colour = Bgra(64, 64, 64, 0)},
    {.name = "Op7ColourMultiplierBounds", .op = kAddBlendLayer, .s = Bgra(255, 200, 10, 0), .d = Bgra(0, 0, 0, 255),
     .expect = Bgra(255, 253, 10, 255), .colour = Bgra(64, 81, 64, 64)},
    {.name = "Op7EqualDepthsPass", .op = kAddBlendLayer, .s = kS0, .d = kD0, .expect = Bgra(132, 104, 76, 192), .test = true,
     .zs = 0x05000010u, .zd = 0x00000010u},
    {.name = "Op7FailedDepthTop0Leaves", .op = kAddBlendLayer, .s = kS0, .d = kD0, .expect = kD0, .test = true, .write = true,
     .zs = 0x11u, .zd = 0x00000010u},
    {.name = "Op7FailedDepthTop128", .op = kAddBlendLayer, .s = kS0, .d = kD0, .expect = Bgra(114, 92, 70, 192), .test = true,
     .zs = 0x11u, .zd = 0x80000010u},
    {.name = "Op7FailedDepthTop255WritesSourceDepth", .op = kAddBlendLayer, .s = kS0, .d = kD0,
     .expect = Bgra(132, 104, 76, 192), .test = true, .write = true, .zs = 0x06000011u, .zd = 0xFF000010u,
     .expectZd = 0x06000011u},
    {.name = "Op7FailedDepthTop128GlobalAlpha100", .op = kAddBlendLayer, .s = kS0, .d = kD0, .expect = Bgra(103, 85, 66, 192),
     .alpha = 100, .test = true, .zs = 0x11u, .zd = 0x80000010u},
    {.name = "Op7ConstantDepthWrittenWhole", .op = kAddBlendLayer, .s = kS0, .d = kD0, .expect = Bgra(132, 104, 76, 192),
     .write = true, .zd = 0x12345678u, .constDepth = 0x7F000100u, .expectZd = 0x7F000100u},
    {.name = "Op7SummedAlphaNotBlended", .op = kAddBlendLayer, .s = Bgra(64, 64, 64, 64), .d = Bgra(48, 32, 16, 32),
     .expect = Bgra(72, 56, 40, 96)},
    {.name = "Op7GlobalAlpha127", .op = kAddBlendLayer, .s = Bgra(64, 64, 64, 64), .d = Bgra(48, 32, 16, 32),
     .expect = Bgra(60, 44, 28, 96), .alpha = 127},
    {.name = "Op7FailedDepthTop128Sum96", .op = kAddBlendLayer, .s = Bgra(64, 64, 64, 64), .d = Bgra(48, 32, 16, 32),
     .expect = Bgra(60, 44, 28, 96), .test = true, .zs = 0x11u, .zd = 0x80000010u},
    {.name = "Op7GlobalAlpha127AndFailedDepthTop128", .op = kAddBlendLayer, .s = Bgra(64, 64, 64, 64),
     .d = Bgra(48, 32, 16, 32), .expect = Bgra(54, 38, 22, 96), .alpha = 127, .test = true, .zs = 0x11u, .zd = 0x80000010u},
    {.name = "Op7ThreeFactorsTruncatedOnce", .op = kAddBlendLayer, .s = Bgra(64, 48, 32, 100), .d = Bgra(48, 32, 16, 100),
     .expect = Bgra(78, 55, 31, 200), .alpha = 199, .test = true, .zs = 0x11u, .zd = 0xC7000010u},
    {.name = "Op7OpaqueDestinationTakesSum", .op = kAddBlendLayer, .s = Bgra(64, 64, 64, 0), .d = Bgra(48, 32, 16, 255),
     .expect = Bgra(112, 96, 80, 255)},
};

// The class is empty because a case carries all its inputs and expected results; it only ties the
// suite to PixelCase as the parameter type. The rows use designated initialisers, which C++20
// accepts only in the order in which the members are declared, so a new field in a row must go in
// its proper place. A field left out takes the member's default, which keeps a row down to what
// matters for its rule.
class AdditivePixelTest : public testing::TestWithParam<PixelCase> {};
// Several rows come in pairs on both sides of a limit, and such a pair should be kept together:
// summed alphas 127 and 128 for operator 5 with top byte 1, or top bytes 0, 1, 128 and 255 for
// operator 6. A change in rounding moves only a few of them. If f were used without its + 1, for
// example, Op6DestinationAlphaOne would give 255 * 1 / 256 = 0 in place of 1, while many rows with
// larger factors would be off by little or nothing.
TEST_P(AdditivePixelTest, MatchesWorkedExample) { RunPixelCase(GetParam()); }
// ValuesIn turns each array element into a test of its own, so adding a row is enough to add a
// test. The last argument supplies the test's name suffix; GoogleTest requires these suffixes to
// be non-empty, unique within the instantiation and made of letters, digits and underscores. A
// repeated row name would therefore stop the test program from registering its tests properly.
INSTANTIATE_TEST_SUITE_P(Additive, AdditivePixelTest, testing::ValuesIn(kPixelCases), CaseName<PixelCase>);

// ---------------------------------------------------------------------------------------
// Geometries. Pixels given as one number hold blue only.

constexpr ScaleMode kBil = ScaleMode::Bilinear;
// Nearest does not pick the closest column: it takes the whole part of the position that bilinear
// would split between two taps, (i + 0.5) * step - 0.5 from the rectangle's start, and positions
// below column 0 read column 0. Five columns onto two have a step of 2.5 and positions 0.75 and
// 3.25, so columns 0 and 3 give 10 and 40. Onto three the middle position is 2 on paper, yet
// column 1 is expected, as a step of 5 / 3 that is rounded down lands just short of it.
constexpr ScaleMode kNear = ScaleMode::Nearest;

// The vertical stretch of two source pixels onto four (source column 0, rows 0 and 1;
// destination column 0, rows 0 to 3).
constexpr BlitRect kTwoRows{0, 0, 1, 2};
// The step is half a source row, so the four rows sample at -0.25, 0.25, 0.75 and 1.25. Bilinear
// turns 0 and 200 into 0, 50, 150 and 200, since the ends repeat the first and last row; nearest
// reads rows 0, 0, 0 and 1, so 7 and 9 become 7, 7, 7, 9. Horizontally the size is unchanged and
// the position falls exactly on column 0, so a second column has no weight. That is why the pixels
// of alpha 99 and 7 in Op6BilinearOpaqueSource leave no trace.
constexpr BlitRect kFourRows{0, 0, 1, 4};
// Over zero colour and zero alpha the result shows what an operator makes of the sample alone.
// Operator 4 gives the sample itself. For a sample of blue 50 and alpha 63, operator 6 gives 50 *
// 64 / 256 = 12 and 63 * 64 / 256 = 15, while operator 7 gives the same 12 but keeps alpha 63. The
// plane is set up at start-up, and it must stay above the instantiation further down, whose table
// reads it.
const Plane kFourClear{1, 4, {0, 0, 0, 0}};

// The height is taken from the vector before the vector is moved into the plane. This order is
// guaranteed because a braced list is evaluated from left to right; with a parenthesised
// constructor call the order would be unspecified and the height could come out as 0. A column is
// the handy shape for vertical stretches: with one column onto one, there is no horizontal
// blending to account for in the expected values.
Plane Col(std::vector<uint32_t> v) { return Plane{1, static_cast<int32_t>(v.size()), std::move(v)}; }
// The width is the number of values given, read before the move for the same reason as in Col. No
// padding columns are supplied, so a row fits cases whose taps stay on its own columns or give the
// padding no weight. Four columns 10, 21, 30, 41 reduced to two sample at 0.5 and 2.5 and give 15
// and 35 after rounding down, without looking past column 3. A bilinear stretch that runs over the
// right end needs EdgePadded.
Plane RowOf(std::vector<uint32_t> v) { return Plane{static_cast<int32_t>(v.size()), 1, std::move(v)}; }
// A source whose padding columns repeat its last column: it samples as a surface whose
// pitch equals its width would.
Plane EdgePadded(int32_t w, int32_t h, std::vector<uint32_t> v) {
    // Sampling is bounded by the pitch, not by the width, so a stretch can blend in a padding
    // column. Op4BilinearTapsClampToPitch shows it with a width of 2 and the row 0, 200, 64, 0:
    // the last of four positions is 1.25, which gives 200 * 0.75 + 64 * 0.25 = 166. With the last
    // real column repeated, the same position blends 200 with 200 and stays 200.
    const int32_t pitch = PitchOf(w);
    // The loops overwrite every element, padding included, so none of the initial zeros remain.
    // The two index sums differ on purpose: the given pixels lie w apart from row to row, the new
    // ones pitch apart. At a pitch of 4, the pixels 10 and 20 become 10, 20, 20, 20. The width
    // must be at least 1, because the padding reads column w - 1, and the given vector must hold w
    // * h values.
    std::vector<uint32_t> out(static_cast<size_t>(pitch * h));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < pitch; ++x) out[static_cast<size_t>(y * pitch + x)] = v[static_cast<size_t>(y * w + (x < w ? x : w - 1))];
    // The plane keeps the width w although it carries pitch values for each row. The table thus
    // holds planes in two layouts, w * h values or pitch * h values, and a plane written by hand
    // can use the second to give the padding a colour of its own. Op4NearestSamplesPaddingColumn
    // does so with 10, 20, 30, 99 at width 3: the positions 1.75, 2.25, 2.75 and 3.25 read 20, 30,
    // 30 and the padding's 99.
    return Plane{w, h, std::move(out)};
}
// Alpha and depth start at 0 as well as colour. As a destination for operator 4 this makes the
// sampled pixels readable straight from the result, and a pixel the blit skips stays 0. As a
// stored depth it has a top byte of 0, so with operators 6 and 7 a failed test leaves the pixel
// alone; the cases that use it for depth only write, without a test. Neither size may be negative,
// since the product is converted to an unsigned count.
Plane Zeros(int32_t w, int32_t h) { return Plane{w, h, std::vector<uint32_t>(static_cast<size_t>(w * h), 0u)}; }
// Used where a zero could hide a mistake. The cases that must draw nothing start from 7 and expect
// 7 everywhere: since operator 4 adds, a stray blit of the pixels 1 to 4 would leave 8 to 11. For
// stored depths the value sets two things at once. In 0x80001800 the low 24 bits, 0x1800, are what
// the test compares with, and the top byte, 0x80, is the strength that operators 6 and 7 keep
// after a failure.
Plane Fill(int32_t w, int32_t h, uint32_t v) { return Plane{w, h, std::vector<uint32_t>(static_cast<size_t>(w * h), v)}; }

// The table settles how rectangles with a negative width are read. At 1:1 the source x is the
// first column taken, so {3, 0, -4, 1} reads columns 3, 2, 1, 0, and {5, 0, -5, 1} starts at
// column 5, where the two columns past the four given ones add 0. In the scaled cases x is the
// edge just beyond the first column, so {4, 0, -4, 1} also begins at column 3 and yields 30, 20,
// 10, 0. A negative destination width as well cancels the mirroring.
const std::vector<GeoCase>& GeoCases() {
    // Bilinear cases sample depth byte by byte and clear the lowest byte. A quarter of the way
    // from 0x05001234 to 0x070056FF, the top byte is 5 + 2 / 4 = 5 and the next used one 0x12 +
    // 0x44 / 4 = 0x23, giving 0x05002300; nearest copies the whole word. The test uses the sampled
    // depth: 0x1000 and 0x2000 stretch to 0x1000, 0x1400, 0x1C00 and 0x2000, so against 0x1800 the
    // first two rows pass. Equal sizes still lose the low byte, as the bilinear path is taken all
    // the same.
    static const std::vector<GeoCase> cases = {
        // --- Operator 4 at 1:1: the walk.
        {.name = "Op4SmallerSourceDrawsItsBlock", .op = kAdd, .src = Plane{3, 2, {1, 2, 3, 4, 5, 6}}, .dst = Zeros(6, 6),
         .srcRect = {0, 0, 3, 2}, .destRect = {1, 1, 5, 5},
         .expect = Plane{6, 6, {0, 0, 0, 0, 0, 0, 0, 1, 2, 3, 0, 0, 0, 4, 5, 6, 0, 0, 0, 0, 0, 0, 0, 0,
                                0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}}},
        {.name = "Op4NegativeSourceWidthMirrors", .op = kAdd, .src = RowOf({10, 20, 30, 40}), .dst = Zeros(4, 1),
         .srcRect = {3, 0, -4, 1}, .destRect = {0, 0, 4, 1}, .expect = RowOf({40, 30, 20, 10})},
        {.name = "Op4BothWidthsNegativeDoNotMirror", .op = kAdd, .src = RowOf({10, 20, 30, 40}), .dst = Zeros(4, 1),
         .srcRect = {3, 0, -4, 1}, .destRect = {3, 0, -4, 1}, .expect = RowOf({10, 20, 30, 40})},
        {.name = "Op4NegativeDestinationXSkipsBoth", .op = kAdd, .src = RowOf({10, 20, 30, 40, 50}), .dst = Zeros(4, 1),
         .srcRect = {0, 0, 5, 1}, .destRect = {-2, 0, 5, 1}, .expect = RowOf({30, 40, 50, 0})},
        {.name = "Op4MirroredSourceFromPastThePitch", .op = kAdd, .src = RowOf({10, 20, 30, 40}), .dst = Zeros(5, 1),
         .srcRect = {5, 0, -5, 1}, .destRect = {0, 0, 5, 1}, .expect = RowOf({0, 0, 40, 30, 20})},
        {.name = "Op4DrawsIntoPaddingColumns", .op = kAdd, .src = RowOf({1, 2, 3, 4, 5, 6, 7, 8}), .dst = Zeros(5, 1),
         .srcRect = {0, 0, 4, 1}, .destRect = {4, 0, 4, 1}, .expect = Plane{5, 1, {0, 0, 0, 0, 1, 2, 3, 4}}},
        {.name = "Op4DestinationOutsideDrawsNothing", .op = kAdd, .src = RowOf({1, 2, 3, 4}), .dst = Fill(4, 2, 7),
         .srcRect = {0, 0, 4, 1}, .destRect = {4, 0, 4, 2}, .expect = Fill(4, 2, 7)},
        {.name = "Op4SourceOutsideDrawsNothing", .op = kAdd, .src = RowOf({1, 2, 3, 4}), .dst = Fill(4, 2, 7),
         .srcRect = {-4, 0, 4, 1}, .destRect = {0, 0, 4, 1}, .expect = Fill(4, 2, 7)},

        // --- Operator 4, bilinear.
        {.name = "Op4BilinearMagnifies", .op = kAdd, .scale = kBil, .src = EdgePadded(2, 1, {BA(0, 255), BA(200, 255)}),
         .dst = Zeros(4, 1), .srcRect = {0, 0, 2, 1}, .destRect = {0, 0, 4, 1},
         .expect = RowOf({BA(0, 255), BA(50, 255), BA(150, 255), BA(200, 255)})},
        {.name = "Op4BilinearTwoDimensions", .op = kAdd, .scale = kBil, .src = EdgePadded(2, 2, {0, 100, 200, 40}),
         .dst = Zeros(4, 4), .srcRect = {0, 0, 2, 2}, .destRect = {0, 0, 4, 4},
         .expect = Plane{4, 4, {0, 25, 75, 100, 50, 58, 76, 85, 150, 126, 78, 55, 200, 160, 80, 40}}},
        {.name = "Op4BilinearReduces", .op = kAdd, .scale = kBil, .src = RowOf({10, 21, 30, 41}), .dst = Zeros(2, 1),
         .srcRect = {0, 0, 4, 1}, .destRect = {0, 0, 2, 1}, .expect = RowOf({15, 35})},
        {.name = "Op4BilinearThreeToTwo", .op = kAdd, .scale = kBil, .src = RowOf({10, 20, 30}), .dst = Zeros(2, 1),
         .srcRect = {0, 0, 3, 1}, .destRect = {0, 0, 2, 1}, .expect = RowOf({12, 27})},
        {.name = "Op4BilinearTwoToThree", .op = kAdd, .scale = kBil, .src = EdgePadded(2, 1, {10, 20}), .dst = Zeros(3, 1),
         .srcRect = {0, 0, 2, 1}, .destRect = {0, 0, 3, 1}, .expect = RowOf({10, 14, 20})},
        {.name = "Op4BilinearTapsReachOutsideRectangle", .op = kAdd, .scale = kBil, .src = RowOf({10, 20, 30, 40}),
         .dst = Zeros(4, 1), .srcRect = {1, 0, 2, 1}, .destRect = {0, 0, 4, 1}, .expect = RowOf({17, 22, 27, 32})},
        {.name = "Op4BilinearClippedDestination", .op = kAdd, .scale = kBil, .src = RowOf({0, 40, 80, 120}), .dst = Zeros(8, 1),
         .srcRect = {0, 0, 4, 1}, .destRect = {-2, 0, 8, 1}, .expect = RowOf({30, 50, 70, 90, 110, 120, 0, 0})},
        {.name = "Op4BilinearUnclippedDestination", .op = kAdd, .scale = kBil, .src = RowOf({0, 40, 80, 120}),
         .dst = Zeros(8, 1), .srcRect = {0, 0, 4, 1}, .destRect = {0, 0, 8, 1},
         .expect = RowOf({0, 10, 30, 50, 70, 90, 110, 120})},
        {.name = "Op4BilinearMirrors", .op = kAdd, .scale = kBil, .src = RowOf({0, 10, 20, 30, 40, 50}), .dst = Zeros(4, 1),
         .srcRect = {4, 0, -4, 1}, .destRect = {0, 0, 4, 1}, .expect = RowOf({30, 20, 10, 0})},
        {.name = "Op4BilinearTapsClampToPitch", .op = kAdd, .scale = kBil, .src = Plane{2, 1, {0, 200, 64, 0}},
         .dst = Zeros(4, 1), .srcRect = {0, 0, 2, 1}, .destRect = {0, 0, 4, 1}, .expect = RowOf({0, 50, 150, 166})},
        {.name = "Op4BilinearColourOnSample", .op = kAdd, .scale = kBil, .src = Col({BA(0, 255), BA(200, 255)}),
         .dst = kFourClear, .srcRect = kTwoRows, .destRect = kFourRows, .colour = Bgra(128, 64, 64, 64),
         .expect = Col({BA(0, 255), BA(100, 255), BA(255, 255), BA(255, 255)})},
        {.name = "Op4BilinearSampledDepthTest", .op = kAdd, .scale = kBil, .src = Col({10, 10}), .srcDepth = Col({0x1000, 0x2000}),
         .dst = kFourClear, .dstDepth = Fill(1, 4, 0xFF001800u), .srcRect = kTwoRows, .destRect = kFourRows, .test = true,
         .expect = Col({10, 10, 0, 0})},
        {.name = "Op4BilinearSampledDepthTestAndWrite", .op = kAdd, .scale = kBil, .src = Col({10, 10}),
         .srcDepth = Col({0x1000, 0x2000}), .dst = kFourClear, .dstDepth = Fill(1, 4, 0x00001800u), .srcRect = kTwoRows,
         .destRect = kFourRows, .test = true, .write = true, .expect = Col({10, 10, 0, 0}),
         .expectDepth = Col({0x1000, 0x1400, 0x1800, 0x1800})},
        {.name = "Op4BilinearSampledDepthWrite", .op = kAdd, .scale = kBil, .src = Col({10, 10}), .srcDepth = Col({0x1000, 0x2000}),
         .dst = kFourClear, .dstDepth = Fill(1, 4, 0x00001800u), .srcRect = kTwoRows, .destRect = kFourRows, .write = true,
         .expect = Col({10, 10, 10, 10}), .expectDepth = Col({0x1000, 0x1400, 0x1C00, 0x2000})},
        {.name = "Op4BilinearSampledTopByte", .op = kAdd, .scale = kBil, .src = Col({1, 1}),
         .srcDepth = Col({0x05001234, 0x070056FF}), .dst = kFourClear, .dstDepth = Zeros(1, 4), .srcRect = kTwoRows,
         .destRect = kFourRows, .write = true, .expectDepth = Col({0x05001200, 0x05002300, 0x06004500, 0x07005600})},
        {.name = "Op4BilinearEqualSizesDropDepthLowByte", .op = kAdd, .scale = kBil, .src = Col({1, 1}),
         .srcDepth = Col({0x05001234, 0x070056FF}), .dst = Zeros(1, 2), .dstDepth = Zeros(1, 2), .srcRect = kTwoRows,
         .destRect = kTwoRows, .write = true, .expect = Col({1, 1}), .expectDepth = Col({0x05001200, 0x07005600})},
        {.name = "Op4BilinearConstantDepth", .op = kAdd, .scale = kBil, .src = RowOf({1, 2}), .dst = Zeros(2, 1),
         .dstDepth = RowOf({0x00000100, 0xFF0000FF}), .srcRect = {0, 0, 2, 1}, .destRect = {0, 0, 2, 1},
         .constDepth = 0x7F000100u, .test = true, .write = true, .expect = RowOf({1, 0}),
         .expectDepth = RowOf({0x7F000100, 0xFF0000FF}), .plainOnly = true},

        // --- Operator 4, nearest.
        {.name = "Op4NearestMagnifies", .op = kAdd, .scale = kNear, .src = Plane{2, 2, {0, 100, 200, 40}}, .dst = Zeros(4, 4),
         .srcRect = {0, 0, 2, 2}, .destRect = {0, 0, 4, 4},
         .expect = Plane{4, 4, {0, 0, 0, 100, 0, 0, 0, 100, 0, 0, 0, 100, 200, 200, 200, 40}}},
        {.name = "Op4NearestColumn", .op = kAdd, .scale = kNear, .src = Col({7, 9}), .dst = kFourClear, .srcRect = kTwoRows,
         .destRect = kFourRows, .expect = Col({7, 7, 7, 9})},
        {.name = "Op4NearestWidth2", .op = kAdd, .scale = kNear, .src = RowOf({10, 20, 30, 40, 50}), .dst = Zeros(2, 1),
         .srcRect = {0, 0, 5, 1}, .destRect = {0, 0, 2, 1}, .expect = RowOf({10, 40})},
        {.name = "Op4NearestWidth3", .op = kAdd, .scale = kNear, .src = RowOf({10, 20, 30, 40, 50}), .dst = Zeros(3, 1),
         .srcRect = {0, 0, 5, 1}, .destRect = {0, 0, 3, 1}, .expect = RowOf({10, 20, 40})},
        {.name = "Op4NearestWidth4", .op = kAdd, .scale = kNear, .src = RowOf({10, 20, 30, 40, 50}), .dst = Zeros(4, 1),
         .srcRect = {0, 0, 5, 1}, .destRect = {0, 0, 4, 1}, .expect = RowOf({10, 20, 30, 40})},
        {.name = "Op4NearestWidth7", .op = kAdd, .scale = kNear, .src = RowOf({10, 20, 30, 40, 50}), .dst = Zeros(7, 1),
         .srcRect = {0, 0, 5, 1}, .destRect = {0, 0, 7, 1}, .expect = RowOf({10, 10, 20, 20, 30, 40, 50})},
        {.name = "Op4NearestWidth10", .op = kAdd, .scale = kNear, .src = RowOf({10, 20, 30, 40, 50}), .dst = Zeros(10, 1),
         .srcRect = {0, 0, 5, 1}, .destRect = {0, 0, 10, 1}, .expect = RowOf({10, 10, 10, 20, 20, 30, 30, 40, 40, 50})},
        {.name = "Op4NearestReducesFourToTwo", .op = kAdd, .scale = kNear, .src = RowOf({10, 21, 30, 41}), .dst = Zeros(2, 1),
         .srcRect = {0, 0, 4, 1}, .destRect = {0, 0, 2, 1}, .expect = RowOf({10, 30})},
        {.name = "Op4NearestThreeToTwo", .op = kAdd, .scale = kNear, .src = RowOf({10, 20, 30}), .dst = Zeros(2, 1),
         .srcRect = {0, 0, 3, 1}, .destRect = {0, 0, 2, 1}, .expect = RowOf({10, 20})},
        {.name = "Op4NearestTwoToThree", .op = kAdd, .scale = kNear, .src = RowOf({10, 20}), .dst = Zeros(3, 1),
         .srcRect = {0, 0, 2, 1}, .destRect = {0, 0, 3, 1}, .expect = RowOf({10, 10, 20})},
        {.name = "Op4NearestSamplesBeforeRectangle", .op = kAdd, .scale = kNear, .src = RowOf({10, 20, 30, 40}),
         .dst = Zeros(4, 1), .srcRect = {1, 0, 2, 1}, .destRect = {0, 0, 4, 1}, .expect = RowOf({10, 20, 20, 30})},
        {.name = "Op4NearestSamplesPaddingColumn", .op = kAdd, .scale = kNear, .src = Plane{3, 1, {10, 20, 30, 99}},
         .dst = Zeros(4, 1), .srcRect = {2, 0, 2, 1}, .destRect = {0, 0, 4, 1}, .expect = RowOf({20, 30, 30, 99})},
        {.name = "Op4NearestClippedDestination", .op = kAdd, .scale = kNear, .src = RowOf({0, 40, 80, 120}), .dst = Zeros(8, 1),
         .srcRect = {0, 0, 4, 1}, .destRect = {-2, 0, 8, 1}, .expect = RowOf({0, 40, 40, 80, 80, 120, 0, 0})},
        {.name = "Op4NearestUnclippedDestination", .op = kAdd, .scale = kNear, .src = RowOf({0, 40, 80, 120}),
         .dst = Zeros(8, 1), .srcRect = {0, 0, 4, 1}, .destRect = {0, 0, 8, 1}, .expect = RowOf({0, 0, 0, 40, 40, 80, 80, 120})},
        {.name = "Op4NearestMirrors", .op = kAdd, .scale = kNear, .src = RowOf({0, 10, 20, 30, 40, 50}), .dst = Zeros(4, 1),
         .srcRect = {4, 0, -4, 1}, .destRect = {0, 0, 4, 1}, .expect = RowOf({30, 20, 10, 0})},
        {.name = "Op4NearestColourAndDepth", .op = kAdd, .scale = kNear, .src = RowOf({Bgra(100, 100, 100, 100)}),
         .srcDepth = RowOf({0x500}), .dst = Zeros(2, 1), .dstDepth = RowOf({0x500, 0x4FF}), .srcRect = {0, 0, 1, 1},
         .destRect = {0, 0, 2, 1}, .colour = Bgra(32, 64, 128, 255), .test = true, .write = true,
         .expect = RowOf({Bgra(50, 100, 200, 255), 0}), .expectDepth = RowOf({0x500, 0x4FF})},
        {.name = "Op4NearestDepthWriteCopiesWholeWord", .op = kAdd, .scale = kNear, .src = Col({1, 1}),
         .srcDepth = Col({0x05001234, 0x070056FF}), .dst = kFourClear, .dstDepth = Zeros(1, 4), .srcRect = kTwoRows,
         .destRect = kFourRows, .write = true, .expect = Col({1, 1, 1, 1}),
         .expectDepth = Col({0x05001234, 0x05001234, 0x05001234, 0x070056FF})},

        // --- Operator 5 has no scaled kernels: such a blit draws nothing.
        {.name = "Op5BilinearDrawsNothing", .op = kAddLayer, .scale = kBil, .src = RowOf({BA(1, 255), BA(2, 255)}),
         .dst = Fill(2, 1, 7), .srcRect = {0, 0, 2, 1}, .destRect = {0, 0, 2, 1}, .expect = Fill(2, 1, 7)},
        {.name = "Op5NearestDrawsNothing", .op = kAddLayer, .scale = kNear, .src = RowOf({BA(1, 255), BA(2, 255)}),
         .dst = Fill(2, 1, 7), .srcRect = {0, 0, 2, 1}, .destRect = {0, 0, 4, 1}, .expect = Fill(2, 1, 7)},

        // --- Operator 6, bilinear: the stretch of two source pixels onto four.
        {.name = "Op6BilinearOpaqueSource", .op = kAddBlend, .scale = kBil,
         .src = Plane{2, 2, {BA(0, 255), BA(99, 99), BA(200, 255), BA(77, 7)}}, .dst = kFourClear, .srcRect = kTwoRows,
         .destRect = kFourRows, .expect = Col({BA(0, 255), BA(50, 255), BA(150, 255), BA(200, 255)})},
        {.name = "Op6BilinearInterpolatedAlphaWeighs", .op = kAddBlend, .scale = kBil, .src = Col({BA(0, 0), BA(200, 255)}),
         .dst = kFourClear, .srcRect = kTwoRows, .destRect = kFourRows,
         .expect = Col({BA(0, 0), BA(12, 15), BA(112, 143), BA(200, 255)})},
        {.name = "Op6BilinearOntoOpaque", .op = kAddBlend, .scale = kBil, .src = Col({BA(0, 0), BA(200, 255)}),
         .dst = Fill(1, 4, BA(0, 255)), .srcRect = kTwoRows, .destRect = kFourRows,
         .expect = Col({BA(0, 255), BA(50, 255), BA(150, 255), BA(200, 255)})},
        {.name = "Op6BilinearTransparentTapColour", .op = kAddBlend, .scale = kBil, .src = Col({BA(255, 0), BA(0, 255)}),
         .dst = kFourClear, .srcRect = kTwoRows, .destRect = kFourRows,
         .expect = Col({BA(0, 0), BA(47, 15), BA(47, 143), BA(0, 255)})},
        {.name = "Op6BilinearGlobalAlpha0", .op = kAddBlend, .scale = kBil, .src = Col({BA(200, 255), BA(200, 255)}),
         .srcDepth = Col({0x10, 0x20}), .dst = Fill(1, 4, BA(3, 3)), .dstDepth = Fill(1, 4, 0x30), .srcRect = kTwoRows,
         .destRect = kFourRows, .alpha = 0, .write = true, .expect = Fill(1, 4, BA(3, 3))},
        {.name = "Op6BilinearColourOnSample", .op = kAddBlend, .scale = kBil, .src = Col({BA(0, 255), BA(200, 255)}),
         .dst = kFourClear, .srcRect = kTwoRows, .destRect = kFourRows, .colour = Bgra(128, 64, 64, 64),
         .expect = Col({BA(0, 255), BA(100, 255), BA(255, 255), BA(255, 255)})},
        {.name = "Op6BilinearDepthTestTop0", .op = kAddBlend, .scale = kBil, .src = Col({BA(200, 255), BA(200, 255)}),
         .srcDepth = Col({0x1000, 0x2000}), .dst = kFourClear, .dstDepth = Fill(1, 4, 0x00001800u), .srcRect = kTwoRows,
         .destRect = kFourRows, .test = true, .write = true, .expect = Col({BA(200, 255), BA(200, 255), 0, 0}),
         .expectDepth = Col({0x1000, 0x1400, 0x1800, 0x1800})},
        {.name = "Op6BilinearDepthTestTop128", .op = kAddBlend, .scale = kBil, .src = Col({BA(200, 255), BA(200, 255)}),
         .srcDepth = Col({0x1000, 0x2000}), .dst = kFourClear, .dstDepth = Fill(1, 4, 0x80001800u), .srcRect = kTwoRows,
         .destRect = kFourRows, .test = true, .write = true,
         .expect = Col({BA(200, 255), BA(200, 255), BA(100, 128), BA(100, 128)}),
         .expectDepth = Col({0x1000, 0x1400, 0x1C00, 0x2000})},
        {.name = "Op6BilinearDepthTestTop255", .op = kAddBlend, .scale = kBil, .src = Col({BA(200, 255), BA(200, 255)}),
         .srcDepth = Col({0x1000, 0x2000}), .dst = kFourClear, .dstDepth = Fill(1, 4, 0xFF001800u), .srcRect = kTwoRows,
         .destRect = kFourRows, .test = true, .expect = Fill(1, 4, BA(200, 255))},
        {.name = "Op6BilinearDepthWriteSampled", .op = kAddBlend, .scale = kBil, .src = Col({BA(200, 255), BA(200, 255)}),
         .srcDepth = Col({0x05001234, 0x070056FF}), .dst = kFourClear, .dstDepth = Zeros(1, 4), .srcRect = kTwoRows,
         .destRect = kFourRows, .write = true, .expect = Fill(1, 4, BA(200, 255)),
         .expectDepth = Col({0x05001200, 0x05002300, 0x06004500, 0x07005600})},
        {.name = "Op6BilinearDepthWriteEqualSizes", .op = kAddBlend, .scale = kBil, .src = Col({BA(200, 255), BA(200, 255)}),
         .srcDepth = Col({0x05001234, 0x070056FF}), .dst = Zeros(1, 2), .dstDepth = Zeros(1, 2), .srcRect = kTwoRows,
         .destRect = kTwoRows, .write = true, .expect = Fill(1, 2, BA(200, 255)),
         .expectDepth = Col({0x05001200, 0x07005600})},
        {.name = "Op6BilinearConstantDepthWrite", .op = kAddBlend, .scale = kBil, .src = Col({BA(200, 255), BA(200, 255)}),
         .dst = kFourClear, .dstDepth = Zeros(1, 4), .srcRect = kTwoRows, .destRect = kFourRows, .constDepth = 0x7F000100u,
         .write = true, .expect = Fill(1, 4, BA(200, 255)), .expectDepth = Fill(1, 4, 0x7F000100u)},
        {.name = "Op6BilinearTapsClampToPitch", .op = kAddBlend, .scale = kBil,
         .src = Plane{2, 1, {BA(0, 255), BA(200, 255), BA(64, 255), 0}}, .dst = Zeros(4, 1), .srcRect = {0, 0, 2, 1},
         .destRect = {0, 0, 4, 1}, .expect = RowOf({BA(0, 255), BA(50, 255), BA(150, 255), BA(166, 255)})},

        // --- Operator 6, nearest.
        {.name = "Op6NearestSamplesColumns0001", .op = kAddBlend, .scale = kNear, .src = RowOf({kS0, 0}), .dst = Fill(4, 1, kD0),
         .srcRect = {0, 0, 2, 1}, .destRect = {0, 0, 4, 1},
         .expect = RowOf({Bgra(132, 104, 76, 176), Bgra(132, 104, 76, 176), Bgra(132, 104, 76, 176), kD0})},
        {.name = "Op6NearestGlobalAlpha100", .op = kAddBlend, .scale = kNear, .src = RowOf({kS0, 0}), .dst = Fill(4, 1, kD0),
         .srcRect = {0, 0, 2, 1}, .destRect = {0, 0, 4, 1}, .alpha = 100,
         .expect = RowOf({Bgra(110, 89, 69, 147), Bgra(110, 89, 69, 147), Bgra(110, 89, 69, 147), kD0})},
        {.name = "Op6NearestFailedDepthWritesFartherDepth", .op = kAddBlend, .scale = kNear, .src = RowOf({kS0, 0}),
         .srcDepth = RowOf({16, 5}), .dst = Fill(4, 1, kD0), .dstDepth = Fill(4, 1, 0x80000008u), .srcRect = {0, 0, 2, 1},
         .destRect = {0, 0, 4, 1}, .test = true, .write = true,
         .expect = RowOf({Bgra(114, 92, 70, 152), Bgra(114, 92, 70, 152), Bgra(114, 92, 70, 152), kD0}),
         .expectDepth = RowOf({16, 16, 16, 5})},
        {.name = "Op6NearestZeroSourceStillWritesDepth", .op = kAddBlend, .scale = kNear, .src = RowOf({0, 0}),
         .srcDepth = RowOf({0x44, 0x55}), .dst = RowOf({Bgra(1, 2, 3, 4), Bgra(1, 2, 3, 0)}), .dstDepth = RowOf({0x99, 0x99}),
         .srcRect = {0, 0, 2, 1}, .destRect = {0, 0, 2, 1}, .write = true,
         .expect = RowOf({Bgra(1, 2, 3, 4), Bgra(1, 2, 3, 0)}), .expectDepth = RowOf({0x44, 0x99})},

        // --- Operator 7, bilinear.
        {.name = "Op7BilinearKeepsSummedAlpha", .op = kAddBlendLayer, .scale = kBil, .src = Col({BA(0, 0), BA(200, 255)}),
         .dst = kFourClear, .srcRect = kTwoRows, .destRect = kFourRows,
         .expect = Col({BA(0, 0), BA(12, 63), BA(112, 191), BA(200, 255)})},
        {.name = "Op7BilinearOntoHalfAlpha", .op = kAddBlendLayer, .scale = kBil, .src = Col({BA(0, 0), BA(200, 255)}),
         .dst = Fill(1, 4, BA(0, 128)), .srcRect = kTwoRows, .destRect = kFourRows,
         .expect = Col({BA(0, 128), BA(37, 191), BA(150, 255), BA(200, 255)})},
        {.name = "Op7BilinearColourOnSample", .op = kAddBlendLayer, .scale = kBil, .src = Col({BA(0, 255), BA(200, 255)}),
         .dst = kFourClear, .srcRect = kTwoRows, .destRect = kFourRows, .colour = Bgra(128, 64, 64, 64),
         .expect = Col({BA(0, 255), BA(100, 255), BA(255, 255), BA(255, 255)})},
        {.name = "Op7BilinearGlobalAlpha0", .op = kAddBlendLayer, .scale = kBil, .src = Col({BA(0, 0), BA(200, 255)}),
         .dst = kFourClear, .srcRect = kTwoRows, .destRect = kFourRows, .alpha = 0, .expect = kFourClear},
        {.name = "Op7BilinearGlobalAlpha1", .op = kAddBlendLayer, .scale = kBil, .src = Col({BA(0, 0), BA(200, 255)}),
         .dst = kFourClear, .srcRect = kTwoRows, .destRect = kFourRows, .alpha = 1,
         .expect = Col({BA(0, 0), BA(0, 0), BA(1, 191), BA(1, 255)})},
        {.name = "Op7BilinearGlobalAlpha100", .op = kAddBlendLayer, .scale = kBil, .src = Col({BA(0, 0), BA(200, 255)}),
         .dst = kFourClear, .srcRect = kTwoRows, .destRect = kFourRows, .alpha = 100,
         .expect = Col({BA(0, 0), BA(4, 63), BA(44, 191), BA(78, 255)})},
        {.name = "Op7BilinearDepthTestTop128", .op = kAddBlendLayer, .scale = kBil, .src = Col({BA(200, 255), BA(200, 255)}),
         .srcDepth = Col({0x1000, 0x2000}), .dst = kFourClear, .dstDepth = Fill(1, 4, 0x80001800u), .srcRect = kTwoRows,
         .destRect = kFourRows, .test = true, .write = true,
         .expect = Col({BA(200, 255), BA(200, 255), BA(100, 255), BA(100, 255)}),
         .expectDepth = Col({0x1000, 0x1400, 0x1C00, 0x2000})},
        {.name = "Op7BilinearDepthTestTop0", .op = kAddBlendLayer, .scale = kBil, .src = Col({BA(200, 255), BA(200, 255)}),
         .srcDepth = Col({0x1000, 0x2000}), .dst = kFourClear, .dstDepth = Fill(1, 4, 0x00001800u), .srcRect = kTwoRows,
         .destRect = kFourRows, .test = true, .write = true, .expect = Col({BA(200, 255), BA(200, 255), 0, 0}),
         .expectDepth = Col({0x1000, 0x1400, 0x1800, 0x1800})},
        {.name = "Op7BilinearDepthTestTop128GlobalAlpha100", .op = kAddBlendLayer, .scale = kBil,
         .src = Col({BA(200, 255), BA(200, 255)}), .srcDepth = Col({0x1000, 0x2000}), .dst = kFourClear,
         .dstDepth = Fill(1, 4, 0x80001800u), .srcRect = kTwoRows, .destRect = kFourRows, .alpha = 100, .test = true,
         .expect = Col({BA(78, 255), BA(78, 255), BA(39, 255), BA(39, 255)})},
        {.name = "Op7BilinearDepthWriteSampled", .op = kAddBlendLayer, .scale = kBil, .src = Col({BA(200, 255), BA(200, 255)}),
         .srcDepth = Col({0x05001234, 0x070056FF}), .dst = kFourClear, .dstDepth = Zeros(1, 4), .srcRect = kTwoRows,
         .destRect = kFourRows, .write = true, .expect = Fill(1, 4, BA(200, 255)),
         .expectDepth = Col({0x05001200, 0x05002300, 0x06004500, 0x07005600})},
        {.name = "Op7BilinearTapsClampToPitch", .op = kAddBlendLayer, .scale = kBil,
         .src = Plane{2, 1, {BA(0, 255), BA(200, 255), BA(64, 255), 0}}, .dst = Zeros(4, 1), .srcRect = {0, 0, 2, 1},
         .destRect = {0, 0, 4, 1}, .expect = RowOf({BA(0, 255), BA(50, 255), BA(150, 255), BA(166, 255)})},

        // --- Operator 7, nearest.
        {.name = "Op7NearestMagnifiedDepth", .op = kAddBlendLayer, .scale = kNear, .src = Col({BA(10, 255), BA(20, 255)}),
         .srcDepth = Col({0x30, 0x10}), .dst = kFourClear, .dstDepth = Fill(1, 4, 0x80000020u), .srcRect = kTwoRows,
         .destRect = kFourRows, .test = true, .write = true,
         .expect = Col({BA(5, 255), BA(5, 255), BA(5, 255), BA(20, 255)}), .expectDepth = Col({0x30, 0x30, 0x30, 0x10})},
        {.name = "Op7NearestMirroredDepth", .op = kAddBlendLayer, .scale = kNear,
         .src = RowOf({BA(1, 255), BA(2, 255), BA(3, 255), BA(4, 255)}), .srcDepth = RowOf({0x11, 0x12, 0x13, 0x14}),
         .dst = Zeros(4, 1), .dstDepth = Zeros(4, 1), .srcRect = {4, 0, -4, 1}, .destRect = {0, 0, 4, 1}, .write = true,
         .expect = RowOf({BA(4, 255), BA(3, 255), BA(2, 255), BA(1, 255)}), .expectDepth = RowOf({0x14, 0x13, 0x12, 0x11})},
    };
    // The table is built on the first call and lives until the program ends, so the reference
    // stays valid. In the magnified depth case near its end, the first three rows read depth 0x30
    // and fail against 0x20 with top byte 128: the factor is 255 * 129 / 256 = 128 and blue 10 *
    // 129 / 256 = 5, while operator 7 keeps alpha 255. The last row reads depth 0x10, passes and
    // takes blue 20 in full.
    return cases;
}

// Comparing whole planes also fixes which source pixel each destination pixel takes and which
// pixels stay untouched. Clipping must not shift the sampling: four columns stretched onto eight
// give 0, 10, 30, 50, 70, 90, 110, 120, and with the destination starting at -2 the visible part
// is 30, 50, 70, 90, 110, 120, followed by two untouched zeros. Starting the sampling afresh at
// the visible edge would give 0 and 10 there.
class AdditiveGeometryTest : public testing::TestWithParam<GeoCase> {};
// The source rectangle limits the mapping, not the reads. With x = 1 and width 2 stretched onto
// four, the positions are 0.75, 1.25, 1.75 and 2.25, so bilinear blends in columns 0 and 3 from
// outside the rectangle: 10, 20, 30, 40 give 17, 22, 27, 32. Nearest reads columns 0, 1, 1, 2 and
// gives 10, 20, 20, 30. Clamping to the rectangle would change the first value in both cases.
TEST_P(AdditiveGeometryTest, MatchesWorkedExample) { RunGeoCase(GetParam()); }
// The prefix may be the same as for the pixel suite because GoogleTest joins it with the suite's
// name. GeoCases is called here through a generator, which copies the rows into the parameters,
// and the names must again be unique within this table. The two rows for operator 5 belong in it
// although they draw nothing: a scaled blit without a kernel has to leave the destination at 7.
INSTANTIATE_TEST_SUITE_P(Additive, AdditiveGeometryTest, testing::ValuesIn(GeoCases()), CaseName<GeoCase>);

}  // namespace
