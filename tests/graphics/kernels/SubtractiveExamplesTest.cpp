// Worked examples of the subtractive operators 8 to 11 at 1:1, bilinear and nearest scale,
// as tables: single pixels (run at every scale the operator has, with and without the SSE2
// flag) and whole geometries (sampling, mirroring, depth).
#include <gtest/gtest.h>

#include "tests/graphics/kernels/BlitExampleSupport.h"

namespace {

using namespace blitexamples;

constexpr BlitOp kSub = BlitOp::Subtract;
constexpr BlitOp kSubLayer = BlitOp::SubtractAlphaLayer;
constexpr BlitOp kSubBlend = BlitOp::SubtractBlend;
constexpr BlitOp kSubBlendLayer = BlitOp::SubtractBlendAlphaLayer;

// ---------------------------------------------------------------------------------------
// Single pixels. Depth examples: a failed test has the destination depth 0x10 (low 24 bits)
// against the source depth 0x11.

const PixelCase kPixelCases[] = {
    // Operator 8: saturating subtraction of every byte.
    {.name = "Op8SubtractsEachByte", .op = kSub, .s = 0x10204080u, .d = 0x80402010u, .expect = 0x70200000u},
    {.name = "Op8NoBorrowBetweenBytes", .op = kSub, .s = 0x00000102u, .d = 0x00000201u, .expect = 0x00000100u},
    {.name = "Op8LowByte", .op = kSub, .s = 0x00000001u, .d = 0x000000FFu, .expect = 0x000000FEu},
    {.name = "Op8ColourMultiplier", .op = kSub, .s = 0x80FF4020u, .d = 0xFFFFFFFFu, .expect = 0x7F00BFFFu,
     .colour = 0x40804000u},
    {.name = "Op8EqualBytesGiveZero", .op = kSub, .s = 0x12345678u, .d = 0x12345678u, .expect = 0},
    {.name = "Op8ZeroSourceKeeps", .op = kSub, .s = 0, .d = 0x12345678u, .expect = 0x12345678u},
    {.name = "Op8WhiteSourceClears", .op = kSub, .s = 0xFFFFFFFFu, .d = 0x12345678u, .expect = 0},
    {.name = "Op8OpaqueOnOpaqueClearsAlpha", .op = kSub, .s = 0xFF000000u, .d = 0xFF808080u, .expect = 0x00808080u},
    {.name = "Op8IgnoresGlobalAlpha", .op = kSub, .s = 0x10204080u, .d = 0x80402010u, .expect = 0x70200000u, .alpha = 100},
    {.name = "Op8FactorZeroKeepsByte", .op = kSub, .s = 0x10101010u, .d = 0x80808080u, .expect = 0x70707080u,
     .colour = 0x40404000u},
    {.name = "Op8FactorFFCapsAt255", .op = kSub, .s = 0x000000FFu, .d = 0x000000FFu, .expect = 0, .colour = 0x404040FFu},
    {.name = "Op8EqualLowDepthsPass", .op = kSub, .s = 0x10204080u, .d = 0x80402010u, .expect = 0x70200000u, .test = true,
     .zs = 0xFF000010u, .zd = 0x00000010u},
    {.name = "Op8FailedDepthLeavesBoth", .op = kSub, .s = 0x10204080u, .d = 0x80402010u, .expect = 0x80402010u,
     .test = true, .write = true, .zs = 0x00000011u, .zd = 0xFF000010u},
    {.name = "Op8PassedDepthWritesWholeWord", .op = kSub, .s = 0x10204080u, .d = 0x80402010u, .expect = 0x70200000u,
     .test = true, .write = true, .zs = 0xAB000005u, .zd = 0x00000010u, .expectZd = 0xAB000005u},
    {.name = "Op8WriteWithoutTestWritesUnchangedPixel", .op = kSub, .s = 0, .d = 0x80402010u, .expect = 0x80402010u,
     .write = true, .zs = 0x12345600u, .zd = 0x10u, .expectZd = 0x12345600u},
    {.name = "Op8ConstantDepthPassesAndIsStored", .op = kSub, .s = 0x01010101u, .d = 0xFFFFFFFFu, .expect = 0xFEFEFEFEu,
     .test = true, .write = true, .zd = 0x00000010u, .constDepth = 0xFF000010u, .expectZd = 0xFF000010u},

    // Operator 9: the difference's colour where its alpha shows; the destination keeps its alpha.
    {.name = "Op9ColourFromDifference", .op = kSubLayer, .s = 0x10204080u, .d = 0x80402010u, .expect = 0x80200000u},
    {.name = "Op9DifferenceAlphaZeroLeaves", .op = kSubLayer, .s = 0x20000001u, .d = 0x10FFFFFFu, .expect = 0x10FFFFFFu},
    {.name = "Op9ClearDestinationNeverChanges", .op = kSubLayer, .s = 0x00010101u, .d = 0x00FFFFFFu, .expect = 0x00FFFFFFu},
    {.name = "Op9FailedDepthTop0Leaves", .op = kSubLayer, .s = 0x10204080u, .d = 0x80402010u, .expect = 0x80402010u,
     .test = true, .write = true, .zs = 0x11u, .zd = 0x00000010u},
    {.name = "Op9FailedDepthTopFFAsPassed", .op = kSubLayer, .s = 0x10204080u, .d = 0x80402010u, .expect = 0x80200000u,
     .test = true, .write = true, .zs = 0x11u, .zd = 0xFF000010u, .expectZd = 0x11u},
    {.name = "Op9FailedDepthTop7FAlphaOneLeaves", .op = kSubLayer, .s = 0x10204080u, .d = 0x11402010u, .expect = 0x11402010u,
     .test = true, .write = true, .zs = 0x11u, .zd = 0x7F000010u},
    {.name = "Op9FailedDepthTop7FAlphaTwoWrites", .op = kSubLayer, .s = 0x10204080u, .d = 0x12402010u, .expect = 0x12200000u,
     .test = true, .write = true, .zs = 0x11u, .zd = 0x7F000010u, .expectZd = 0x11u},
    {.name = "Op9EqualLowDepthsPass", .op = kSubLayer, .s = 0x10204080u, .d = 0x80402010u, .expect = 0x80200000u,
     .test = true, .zs = 0x01000010u, .zd = 0x00000010u},
    {.name = "Op9WriteOnlyWherePixelWritten", .op = kSubLayer, .s = 0x20000001u, .d = 0x10FFFFFFu, .expect = 0x10FFFFFFu,
     .write = true, .zs = 0x77u, .zd = 0x10u},
    {.name = "Op9WriteWherePixelWritten", .op = kSubLayer, .s = 0x10204080u, .d = 0x80402010u, .expect = 0x80200000u,
     .write = true, .zs = 0x77u, .zd = 0x10u, .expectZd = 0x77u},
    {.name = "Op9IgnoresGlobalAlpha", .op = kSubLayer, .s = 0x10204080u, .d = 0x80402010u, .expect = 0x80200000u, .alpha = 0},
    {.name = "Op9ColourMultiplierOnAlpha", .op = kSubLayer, .s = 0x40204080u, .d = 0x80402010u, .expect = 0x80200000u,
     .colour = 0x10404040u},

    // Operator 10: every byte moved towards the difference by the difference's alpha.
    {.name = "Op10WeightIsDifferenceAlpha", .op = kSubBlend, .s = 0x10204080u, .d = 0x80402010u, .expect = 0x79321209u},
    {.name = "Op10FullWeight", .op = kSubBlend, .s = 0x00404040u, .d = 0xFF808080u, .expect = 0xFF404040u},
    {.name = "Op10ZeroWeightLeaves", .op = kSubBlend, .s = 0xFF404040u, .d = 0xFF808080u, .expect = 0xFF808080u},
    {.name = "Op10HalfWeight", .op = kSubBlend, .s = 0x80404040u, .d = 0xFF808080u, .expect = 0xBF606060u},
    {.name = "Op10AlphaBlendedToo", .op = kSubBlend, .s = 0x640A9632u, .d = 0xC83264C8u, .expect = 0xA12E3CB5u},
    {.name = "Op10ClearDestinationNeverChanges", .op = kSubBlend, .s = 0x00404040u, .d = 0x00808080u, .expect = 0x00808080u},
    {.name = "Op10GlobalAlpha0", .op = kSubBlend, .s = 0x00404040u, .d = 0xFF808080u, .expect = 0xFF808080u, .alpha = 0,
     .write = true, .zs = 0x11u, .zd = 0x10u},
    {.name = "Op10GlobalAlpha127", .op = kSubBlend, .s = 0x00404040u, .d = 0xFF808080u, .expect = 0xFF606060u, .alpha = 127},
    {.name = "Op10GlobalAlpha254", .op = kSubBlend, .s = 0x00404040u, .d = 0xFF808080u, .expect = 0xFF404040u, .alpha = 254},
    {.name = "Op10FailedDepthTop0Leaves", .op = kSubBlend, .s = 0x00404040u, .d = 0xFF808080u, .expect = 0xFF808080u,
     .test = true, .write = true, .zs = 0x00000011u, .zd = 0x00000010u},
    {.name = "Op10FailedDepthTop7F", .op = kSubBlend, .s = 0x00404040u, .d = 0xFF808080u, .expect = 0xFF606060u,
     .test = true, .write = true, .zs = 0x00000011u, .zd = 0x7F000010u, .expectZd = 0x00000011u},
    {.name = "Op10FailedDepthTopFFAsPassed", .op = kSubBlend, .s = 0x00404040u, .d = 0xFF808080u, .expect = 0xFF404040u,
     .test = true, .zs = 0x00000011u, .zd = 0xFF000010u},
    {.name = "Op10GlobalAlphaAndDepthOneShift", .op = kSubBlend, .s = 0x00404040u, .d = 0xFF808080u, .expect = 0xFF525252u,
     .alpha = 200, .test = true, .zs = 0x00000011u, .zd = 0xE9000010u},
    {.name = "Op10EqualLowDepthsPassAndWrite", .op = kSubBlend, .s = 0x00404040u, .d = 0xFF808080u, .expect = 0xFF404040u,
     .test = true, .write = true, .zs = 0x22000010u, .zd = 0x00000010u, .expectZd = 0x22000010u},
    {.name = "Op10ColourDoublesSourceAlpha", .op = kSubBlend, .s = 0x40404040u, .d = 0xFF808080u, .expect = 0xBF606060u,
     .colour = 0x80404040u},
    {.name = "Op10ColourClearsSourceAlpha", .op = kSubBlend, .s = 0x80404040u, .d = 0xFF808080u, .expect = 0xFF404040u,
     .colour = 0x00404040u},
    {.name = "Op10WeightOneWritesDepthOnly", .op = kSubBlend, .s = 0x00404040u, .d = 0xAA808080u, .expect = 0xAA808080u,
     .alpha = 128, .test = true, .write = true, .zs = 0x00000011u, .zd = 0x02000010u, .expectZd = 0x00000011u},
    {.name = "Op10ConstantDepthWrittenWhereWeighted", .op = kSubBlend, .s = 0x00404040u, .d = 0xFF808080u,
     .expect = 0xFF404040u, .write = true, .zd = 0x10u, .constDepth = 0x7F000100u, .expectZd = 0x7F000100u},

    // Operator 11: the colour moved as in operator 10; the destination keeps its alpha.
    {.name = "Op11KeepsDestinationAlpha", .op = kSubBlendLayer, .s = 0x10204080u, .d = 0x80402010u, .expect = 0x80321209u},
    {.name = "Op11ColourBlendedAlphaKept", .op = kSubBlendLayer, .s = 0x640A9632u, .d = 0xC83264C8u, .expect = 0xC82E3CB5u},
    {.name = "Op11HalfWeight", .op = kSubBlendLayer, .s = 0x80404040u, .d = 0xFF808080u, .expect = 0xFF606060u},
    {.name = "Op11FullWeight", .op = kSubBlendLayer, .s = 0x00404040u, .d = 0xFF808080u, .expect = 0xFF404040u},
    {.name = "Op11ZeroWeightLeaves", .op = kSubBlendLayer, .s = 0xFF404040u, .d = 0xFF808080u, .expect = 0xFF808080u},
    {.name = "Op11ClearDestinationNeverChanges", .op = kSubBlendLayer, .s = 0x00404040u, .d = 0x00808080u,
     .expect = 0x00808080u},
    {.name = "Op11GlobalAlpha0", .op = kSubBlendLayer, .s = 0x10204080u, .d = 0x80402010u, .expect = 0x80402010u,
     .alpha = 0, .write = true, .zs = 0x11u, .zd = 0x10u},
    {.name = "Op11GlobalAlpha127", .op = kSubBlendLayer, .s = 0x10204080u, .d = 0x80402010u, .expect = 0x8039190Cu,
     .alpha = 127},
    {.name = "Op11GlobalAlpha254", .op = kSubBlendLayer, .s = 0x10204080u, .d = 0x80402010u, .expect = 0x80321209u,
     .alpha = 254},
    {.name = "Op11FailedDepthTop0Leaves", .op = kSubBlendLayer, .s = 0x00404040u, .d = 0xFF808080u, .expect = 0xFF808080u,
     .test = true, .write = true, .zs = 0x00000011u, .zd = 0x00000010u},
    {.name = "Op11FailedDepthTop7F", .op = kSubBlendLayer, .s = 0x00404040u, .d = 0xFF808080u, .expect = 0xFF606060u,
     .test = true, .write = true, .zs = 0x00000011u, .zd = 0x7F000010u, .expectZd = 0x00000011u},
    {.name = "Op11FailedDepthTopFFAsPassed", .op = kSubBlendLayer, .s = 0x00404040u, .d = 0xFF808080u,
     .expect = 0xFF404040u, .test = true, .zs = 0x00000011u, .zd = 0xFF000010u},
    {.name = "Op11GlobalAlphaAndDepthOneShift", .op = kSubBlendLayer, .s = 0x10204080u, .d = 0x80402010u,
     .expect = 0x8036160Bu, .alpha = 200, .test = true, .zs = 0x00000011u, .zd = 0xE9000010u},
    {.name = "Op11WeightHalfNotTwoShifts", .op = kSubBlendLayer, .s = 0x00FFFFFFu, .d = 0xFFFFFFFFu, .expect = 0xFF808080u,
     .alpha = 254, .test = true, .zs = 0x00000011u, .zd = 0x7F000010u},
    {.name = "Op11WeightOneNotZero", .op = kSubBlendLayer, .s = 0x00FFFFFFu, .d = 0xFFFFFFFFu, .expect = 0xFFFEFEFEu,
     .alpha = 254, .test = true, .write = true, .zs = 0x00000011u, .zd = 0x01000010u, .expectZd = 0x00000011u},
    {.name = "Op11EqualLowDepthsPass", .op = kSubBlendLayer, .s = 0x00404040u, .d = 0xFF808080u, .expect = 0xFF404040u,
     .test = true, .zs = 0x33000010u, .zd = 0x00000010u},
    {.name = "Op11ColourDoublesSourceAlpha", .op = kSubBlendLayer, .s = 0x40404040u, .d = 0xFF808080u,
     .expect = 0xFF606060u, .colour = 0x80404040u},
};

class SubtractivePixelTest : public testing::TestWithParam<PixelCase> {};
TEST_P(SubtractivePixelTest, MatchesWorkedExample) { RunPixelCase(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Subtractive, SubtractivePixelTest, testing::ValuesIn(kPixelCases), CaseName<PixelCase>);

// ---------------------------------------------------------------------------------------
// Geometries.

constexpr ScaleMode kOne = ScaleMode::OneToOne;
constexpr ScaleMode kBil = ScaleMode::Bilinear;
constexpr ScaleMode kNear = ScaleMode::Nearest;

Plane RowOf(std::vector<uint32_t> v) { return Plane{static_cast<int32_t>(v.size()), 1, std::move(v)}; }
Plane Fill(int32_t w, int32_t h, uint32_t v) { return Plane{w, h, std::vector<uint32_t>(static_cast<size_t>(w * h), v)}; }

constexpr BlitRect kTwoAcross{0, 0, 2, 1};
constexpr BlitRect kFourAcross{0, 0, 4, 1};
const Plane kWhite4 = Fill(4, 1, 0xFFFFFFFFu);
const Plane kGrey4 = Fill(4, 1, 0xFF808080u);

const std::vector<GeoCase>& GeoCases() {
    static const std::vector<GeoCase> cases = {
        // --- Operator 8, scaled.
        {.name = "Op8BilinearStretches", .op = kSub, .scale = kBil,
         .src = RowOf({0, 0x80808080u, 0x80808080u, 0x80808080u}), .dst = kWhite4, .srcRect = kTwoAcross,
         .destRect = kFourAcross, .expect = RowOf({0xFFFFFFFFu, 0xDFDFDFDFu, 0x9F9F9F9Fu, 0x7F7F7F7Fu})},
        {.name = "Op8NearestStretches", .op = kSub, .scale = kNear,
         .src = RowOf({0, 0x80808080u, 0x80808080u, 0x80808080u}), .dst = kWhite4, .srcRect = kTwoAcross,
         .destRect = kFourAcross, .expect = RowOf({0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0x7F7F7F7Fu})},
        {.name = "Op8BilinearShrinks", .op = kSub, .scale = kBil,
         .src = RowOf({0x10101010u, 0x30303030u, 0x50505050u, 0x70707070u}), .dst = Fill(2, 1, 0xFFFFFFFFu),
         .srcRect = kFourAcross, .destRect = kTwoAcross, .expect = RowOf({0xDFDFDFDFu, 0x9F9F9F9Fu})},
        {.name = "Op8NearestShrinks", .op = kSub, .scale = kNear,
         .src = RowOf({0x10101010u, 0x30303030u, 0x50505050u, 0x70707070u}), .dst = Fill(2, 1, 0xFFFFFFFFu),
         .srcRect = kFourAcross, .destRect = kTwoAcross, .expect = RowOf({0xEFEFEFEFu, 0xAFAFAFAFu})},
        {.name = "Op8BilinearDepthWriteInterpolates", .op = kSub, .scale = kBil, .src = Fill(4, 1, 0),
         .srcDepth = RowOf({0x01000100u, 0x03000300u, 0x03000300u, 0x03000300u}), .dst = kWhite4, .dstDepth = Fill(4, 1, 0),
         .srcRect = kTwoAcross, .destRect = kFourAcross, .write = true, .expect = kWhite4,
         .expectDepth = RowOf({0x01000100u, 0x01000180u, 0x02000280u, 0x03000300u})},
        {.name = "Op8NearestDepthWriteCopies", .op = kSub, .scale = kNear, .src = Fill(4, 1, 0),
         .srcDepth = RowOf({0x01000100u, 0x03000300u, 0x03000300u, 0x03000300u}), .dst = kWhite4, .dstDepth = Fill(4, 1, 0),
         .srcRect = kTwoAcross, .destRect = kFourAcross, .write = true, .expect = kWhite4,
         .expectDepth = RowOf({0x01000100u, 0x01000100u, 0x01000100u, 0x03000300u})},
        {.name = "Op8BilinearEqualSizesDropDepthLowByte", .op = kSub, .scale = kBil, .src = RowOf({0x01010101u}),
         .srcDepth = RowOf({0xAB123456u}), .dst = RowOf({0xFFFFFFFFu}), .dstDepth = RowOf({0}), .srcRect = {0, 0, 1, 1},
         .destRect = {0, 0, 1, 1}, .write = true, .expect = RowOf({0xFEFEFEFEu}), .expectDepth = RowOf({0xAB123400u})},
        {.name = "Op8NearestEqualSizesKeepDepthLowByte", .op = kSub, .scale = kNear, .src = RowOf({0x01010101u}),
         .srcDepth = RowOf({0xAB123456u}), .dst = RowOf({0xFFFFFFFFu}), .dstDepth = RowOf({0}), .srcRect = {0, 0, 1, 1},
         .destRect = {0, 0, 1, 1}, .write = true, .expect = RowOf({0xFEFEFEFEu}), .expectDepth = RowOf({0xAB123456u})},
        {.name = "Op8BilinearDepthLowByteIgnoredInTest", .op = kSub, .scale = kBil, .src = RowOf({0x01010101u}),
         .srcDepth = RowOf({0x000000FFu}), .dst = RowOf({0xFFFFFFFFu}), .dstDepth = RowOf({0}), .srcRect = {0, 0, 1, 1},
         .destRect = {0, 0, 1, 1}, .test = true, .expect = RowOf({0xFEFEFEFEu})},
        {.name = "Op8NearestDepthLowByteFailsTest", .op = kSub, .scale = kNear, .src = RowOf({0x01010101u}),
         .srcDepth = RowOf({0x000000FFu}), .dst = RowOf({0xFFFFFFFFu}), .dstDepth = RowOf({0}), .srcRect = {0, 0, 1, 1},
         .destRect = {0, 0, 1, 1}, .test = true, .expect = RowOf({0xFFFFFFFFu})},
        {.name = "Op8OneToOneDepthLowByteFailsTest", .op = kSub, .scale = kOne, .src = RowOf({0x01010101u}),
         .srcDepth = RowOf({0x000000FFu}), .dst = RowOf({0xFFFFFFFFu}), .dstDepth = RowOf({0}), .srcRect = {0, 0, 1, 1},
         .destRect = {0, 0, 1, 1}, .test = true, .expect = RowOf({0xFFFFFFFFu})},
        {.name = "Op8BilinearMirrors", .op = kSub, .scale = kBil,
         .src = RowOf({0x01010101u, 0x02020202u, 0x03030303u, 0x09090909u}), .dst = Fill(3, 1, 0xFFFFFFFFu),
         .srcRect = {3, 0, -3, 1}, .destRect = {0, 0, 3, 1}, .expect = RowOf({0xFCFCFCFCu, 0xFDFDFDFDu, 0xFEFEFEFEu})},
        {.name = "Op8NearestMirrors", .op = kSub, .scale = kNear,
         .src = RowOf({0x01010101u, 0x02020202u, 0x03030303u, 0x09090909u}), .dst = Fill(3, 1, 0xFFFFFFFFu),
         .srcRect = {3, 0, -3, 1}, .destRect = {0, 0, 3, 1}, .expect = RowOf({0xFCFCFCFCu, 0xFDFDFDFDu, 0xFEFEFEFEu})},
        {.name = "Op8BilinearTapsClampToPitch", .op = kSub, .scale = kBil, .src = Plane{2, 1, {0, 0x80, 0x40, 0}},
         .dst = kWhite4, .srcRect = kTwoAcross, .destRect = kFourAcross,
         .expect = RowOf({0xFFFFFFFFu, 0xFFFFFFDFu, 0xFFFFFF9Fu, 0xFFFFFF8Fu})},
        {.name = "Op8BilinearColourOnSample", .op = kSub, .scale = kBil, .src = RowOf({0, 0xC0}), .dst = Fill(4, 1, 0xFF),
         .srcRect = kTwoAcross, .destRect = kFourAcross, .colour = 0x40404080u, .expect = RowOf({0xFF, 0x9F, 0, 0})},
        {.name = "Op8BilinearConstantDepthStored", .op = kSub, .scale = kBil, .src = Fill(4, 1, 0x01010101u),
         .dst = kWhite4, .dstDepth = Fill(4, 1, 0x00000010u), .srcRect = kTwoAcross, .destRect = kFourAcross,
         .constDepth = 0xFF000010u, .test = true, .write = true, .expect = Fill(4, 1, 0xFEFEFEFEu),
         .expectDepth = Fill(4, 1, 0xFF000010u)},
        {.name = "Op8OneToOneConstantDepthUnusedLeavesPlanes", .op = kSub, .scale = kOne, .src = RowOf({0x01010101u}),
         .srcDepth = RowOf({0x5}), .dst = RowOf({0xFFFFFFFFu}), .dstDepth = RowOf({0x9}), .srcRect = {0, 0, 1, 1},
         .destRect = {0, 0, 1, 1}, .constDepth = 0x55u, .expect = RowOf({0xFEFEFEFEu})},
        {.name = "Op8BilinearConstantDepthUnusedLeavesPlanes", .op = kSub, .scale = kBil, .src = RowOf({0x01010101u}),
         .srcDepth = RowOf({0x5}), .dst = RowOf({0xFFFFFFFFu}), .dstDepth = RowOf({0x9}), .srcRect = {0, 0, 1, 1},
         .destRect = {0, 0, 1, 1}, .constDepth = 0x55u, .expect = RowOf({0xFEFEFEFEu})},
        {.name = "Op8NearestConstantDepthUnusedLeavesPlanes", .op = kSub, .scale = kNear, .src = RowOf({0x01010101u}),
         .srcDepth = RowOf({0x5}), .dst = RowOf({0xFFFFFFFFu}), .dstDepth = RowOf({0x9}), .srcRect = {0, 0, 1, 1},
         .destRect = {0, 0, 1, 1}, .constDepth = 0x55u, .expect = RowOf({0xFEFEFEFEu})},
        {.name = "Op8ClippedToNothing", .op = kSub, .scale = kOne, .src = RowOf({0x01010101u}), .dst = Fill(2, 2, 7),
         .srcRect = {0, 0, 1, 1}, .destRect = {0, 2, 1, 1}, .expect = Fill(2, 2, 7)},

        // --- Operators 9 and 11 have 1:1 kernels only.
        {.name = "Op9BilinearDrawsNothing", .op = kSubLayer, .scale = kBil, .src = RowOf({0x10204080u}),
         .dst = RowOf({0x80402010u}), .srcRect = {0, 0, 1, 1}, .destRect = {0, 0, 1, 1}, .expect = RowOf({0x80402010u})},
        {.name = "Op9NearestDrawsNothing", .op = kSubLayer, .scale = kNear, .src = RowOf({0x10204080u}),
         .dst = RowOf({0x80402010u}), .srcRect = {0, 0, 1, 1}, .destRect = {0, 0, 1, 1}, .expect = RowOf({0x80402010u})},
        {.name = "Op11BilinearDrawsNothing", .op = kSubBlendLayer, .scale = kBil, .src = RowOf({0x10204080u}),
         .dst = RowOf({0x80402010u}), .srcRect = {0, 0, 1, 1}, .destRect = {0, 0, 1, 1}, .expect = RowOf({0x80402010u})},
        {.name = "Op11NearestDrawsNothing", .op = kSubBlendLayer, .scale = kNear, .src = RowOf({0x10204080u}),
         .dst = RowOf({0x80402010u}), .srcRect = {0, 0, 1, 1}, .destRect = {0, 0, 1, 1}, .expect = RowOf({0x80402010u})},

        // --- Operator 10, bilinear.
        {.name = "Op10BilinearStretches", .op = kSubBlend, .scale = kBil,
         .src = RowOf({0, 0x0000FF00u, 0x0000FF00u, 0x0000FF00u}), .dst = kWhite4, .srcRect = kTwoAcross,
         .destRect = kFourAcross, .expect = RowOf({0xFFFFFFFFu, 0xFFFFC0FFu, 0xFFFF40FFu, 0xFFFF00FFu})},
        {.name = "Op10BilinearAlphaEdge", .op = kSubBlend, .scale = kBil,
         .src = RowOf({0x00FFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu}), .dst = kGrey4, .srcRect = kTwoAcross,
         .destRect = kFourAcross, .expect = RowOf({0xFF000000u, 0xD0202020u, 0xCF606060u, 0xFF808080u})},
        {.name = "Op10BilinearShrinks", .op = kSubBlend, .scale = kBil,
         .src = RowOf({0x00101010u, 0x00303030u, 0x00505050u, 0x00707070u}), .dst = Fill(2, 1, 0xFFFFFFFFu),
         .srcRect = kFourAcross, .destRect = kTwoAcross, .expect = RowOf({0xFFDFDFDFu, 0xFF9F9F9Fu})},
        {.name = "Op10BilinearBothFractions", .op = kSubBlend, .scale = kBil,
         .src = Plane{2, 2, {0x00000000u, 0x000000FFu, 0x0000FF00u, 0x00FF0000u}}, .dst = Fill(4, 4, 0xFFFFFFFFu),
         .srcRect = {0, 0, 2, 2}, .destRect = {0, 0, 4, 4}, .probes = {{1, 1, 0xFFF0D0D0u}}},
        {.name = "Op10BilinearDepthWrite", .op = kSubBlend, .scale = kBil, .src = Fill(4, 1, 0x00404040u),
         .srcDepth = RowOf({0x01000100u, 0x03000300u, 0x03000300u, 0x03000300u}), .dst = kGrey4, .dstDepth = Fill(4, 1, 0),
         .srcRect = kTwoAcross, .destRect = kFourAcross, .write = true, .expect = Fill(4, 1, 0xFF404040u),
         .expectDepth = RowOf({0x01000100u, 0x01000180u, 0x02000280u, 0x03000300u})},
        {.name = "Op10BilinearDepthTest", .op = kSubBlend, .scale = kBil, .src = Fill(4, 1, 0x00404040u),
         .srcDepth = RowOf({0x100u, 0x300u, 0x300u, 0x300u}), .dst = kGrey4, .dstDepth = Fill(4, 1, 0x200u),
         .srcRect = kTwoAcross, .destRect = kFourAcross, .test = true,
         .expect = RowOf({0xFF404040u, 0xFF404040u, 0xFF808080u, 0xFF808080u})},
        {.name = "Op10BilinearEqualSizesDropDepthLowByte", .op = kSubBlend, .scale = kBil, .src = RowOf({0x00404040u}),
         .srcDepth = RowOf({0xAB123456u}), .dst = RowOf({0xFF808080u}), .dstDepth = RowOf({0}), .srcRect = {0, 0, 1, 1},
         .destRect = {0, 0, 1, 1}, .write = true, .expect = RowOf({0xFF404040u}), .expectDepth = RowOf({0xAB123400u})},
        {.name = "Op10BilinearDepthLowByteIgnoredInTest", .op = kSubBlend, .scale = kBil, .src = RowOf({0x00404040u}),
         .srcDepth = RowOf({0x000000FFu}), .dst = RowOf({0xFF808080u}), .dstDepth = RowOf({0}), .srcRect = {0, 0, 1, 1},
         .destRect = {0, 0, 1, 1}, .test = true, .expect = RowOf({0xFF404040u})},
        {.name = "Op10SixteenfoldStretchTruncates", .op = kSubBlend, .scale = kBil, .src = RowOf({0x000000FFu, 0}),
         .dst = Fill(16, 1, 0xFFFFFFFFu), .srcRect = kTwoAcross, .destRect = {0, 0, 16, 1},
         .probes = {{4, 0, 0xFFFFFF10u}, {5, 0, 0xFFFFFF30u}, {6, 0, 0xFFFFFF50u}, {7, 0, 0xFFFFFF70u},
                    {8, 0, 0xFFFFFF90u}, {9, 0, 0xFFFFFFB0u}, {10, 0, 0xFFFFFFD0u}, {11, 0, 0xFFFFFFF0u}}},
        {.name = "Op10BilinearColourOnInterpolatedAlpha", .op = kSubBlend, .scale = kBil, .src = RowOf({0, 0xFF000000u}),
         .dst = kGrey4, .srcRect = kTwoAcross, .destRect = kFourAcross, .colour = 0x80404040u,
         .expect = RowOf({0xFF808080u, 0xC0808080u, 0xFF808080u, 0xFF808080u})},
        {.name = "Op10BilinearTapsClampToPitch", .op = kSubBlend, .scale = kBil, .src = Plane{2, 1, {0, 0x80, 0x40, 0}},
         .dst = kWhite4, .srcRect = kTwoAcross, .destRect = kFourAcross,
         .expect = RowOf({0xFFFFFFFFu, 0xFFFFFFDFu, 0xFFFFFF9Fu, 0xFFFFFF8Fu})},
        {.name = "Op10BilinearConstantDepthUnusedLeavesPlanes", .op = kSubBlend, .scale = kBil, .src = RowOf({0x00404040u}),
         .srcDepth = RowOf({0x5}), .dst = RowOf({0xFF808080u}), .dstDepth = RowOf({0x9}), .srcRect = {0, 0, 1, 1},
         .destRect = {0, 0, 1, 1}, .constDepth = 0x55u, .expect = RowOf({0xFF404040u})},

        // --- Operator 10, nearest.
        {.name = "Op10NearestStretches", .op = kSubBlend, .scale = kNear, .src = RowOf({0x00404040u, 0x80404040u}),
         .dst = kGrey4, .srcRect = kTwoAcross, .destRect = kFourAcross,
         .expect = RowOf({0xFF404040u, 0xFF404040u, 0xFF404040u, 0xBF606060u})},
        {.name = "Op10NearestShrinks", .op = kSubBlend, .scale = kNear,
         .src = RowOf({0x00404040u, 0x80404040u, 0xFF404040u, 0x40404040u}), .dst = Fill(2, 1, 0xFF808080u),
         .srcRect = kFourAcross, .destRect = kTwoAcross, .expect = RowOf({0xFF404040u, 0xFF808080u})},
        {.name = "Op10NearestDepthTestAndWrite", .op = kSubBlend, .scale = kNear, .src = RowOf({0x00404040u, 0x00404040u}),
         .srcDepth = RowOf({0x10u, 0x30u}), .dst = kGrey4, .dstDepth = Fill(4, 1, 0x20u), .srcRect = kTwoAcross,
         .destRect = kFourAcross, .test = true, .write = true,
         .expect = RowOf({0xFF404040u, 0xFF404040u, 0xFF404040u, 0xFF808080u}), .expectDepth = RowOf({0x10u, 0x10u, 0x10u, 0x20u})},
        {.name = "Op10NearestConstantDepth", .op = kSubBlend, .scale = kNear, .src = RowOf({0x00404040u, 0xFF404040u}),
         .dst = kGrey4, .dstDepth = Fill(4, 1, 0x10u), .srcRect = kTwoAcross, .destRect = kFourAcross,
         .constDepth = 0x05000001u, .test = true, .write = true,
         .expect = RowOf({0xFF404040u, 0xFF404040u, 0xFF404040u, 0xFF808080u}),
         .expectDepth = RowOf({0x05000001u, 0x05000001u, 0x05000001u, 0x10u})},
        {.name = "Op10NearestConstantDepthUnusedLeavesPlanes", .op = kSubBlend, .scale = kNear, .src = RowOf({0x00404040u}),
         .srcDepth = RowOf({0x5}), .dst = RowOf({0xFF808080u}), .dstDepth = RowOf({0x9}), .srcRect = {0, 0, 1, 1},
         .destRect = {0, 0, 1, 1}, .constDepth = 0x55u, .expect = RowOf({0xFF404040u})},
        {.name = "Op11OneToOneConstantDepthUnusedLeavesPlanes", .op = kSubBlendLayer, .scale = kOne,
         .src = RowOf({0x00404040u}), .srcDepth = RowOf({0x5}), .dst = RowOf({0xFF808080u}), .dstDepth = RowOf({0x9}),
         .srcRect = {0, 0, 1, 1}, .destRect = {0, 0, 1, 1}, .constDepth = 0x55u, .expect = RowOf({0xFF404040u})},
    };
    return cases;
}

class SubtractiveGeometryTest : public testing::TestWithParam<GeoCase> {};
TEST_P(SubtractiveGeometryTest, MatchesWorkedExample) { RunGeoCase(GetParam()); }
INSTANTIATE_TEST_SUITE_P(Subtractive, SubtractiveGeometryTest, testing::ValuesIn(GeoCases()), CaseName<GeoCase>);

}  // namespace
