// The tactic band drawn in place: the picture, the light strip wrapped by its
// offset and mirrored top to bottom at alpha 128, the texts drawn once into
// their rows and blended into their side's boxes at the texts' alpha.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>

#include "battle/directions/timelines/TacticTimeline.h"
#include "battle/screen/steps/TacticRedraws.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "tests/graphics/RandomPixels.h"
#include "tests/graphics/SurfaceCompare.h"

using namespace battle;
using namespace battle::screen;
using namespace battle::timeline;

namespace {

constexpr uint32_t kPicture = 0xFF2040A0u;

struct Surface {
    Surface(int32_t w, int32_t h) {
        s = NewSurface(&zngl::GetDefaultAllocator());
        EXPECT_TRUE(s && s->Create(w, h, &zngl::GetDefaultAllocator()));
    }
    ~Surface() { DeleteSurface(s); }
    uint32_t At(int32_t x, int32_t y) const { return *s->PixelAt(x, y); }
    CVexorSurface* s = nullptr;
};

// A band redraw over a whole picture.
StepRedrawContext BandOver(Surface& band, Surface& picture) {
    StepRedrawContext c;
    c.surface = band.s;
    c.source = picture.s;
    c.sourceRect = {0, 0, 1280, 448};
    return c;
}

// Equal within the blend's rounding in every channel.
bool Near(uint32_t a, uint32_t b) {
    for (int shift = 0; shift < 32; shift += 8) {
        const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
        if (d < -2 || d > 2) return false;
    }
    return true;
}

// A light with one opaque white pixel at (column, row 0), transparent elsewhere.
void OnePixelLight(Surface& light, int32_t column) {
    light.s->Clear();
    *light.s->PixelAt(column, 0) = 0xFFFFFFFFu;
}

TEST(TacticBand, TheLightWrapsByItsOffset) {
    Surface band(1280, 448), light(1280, 448);
    OnePixelLight(light, 10);
    // The column c of the light lands at x = (c - s) mod 1280.
    struct Row { int32_t offset; int32_t x; };
    const Row rows[] = {{0, 10}, {5, 5}, {100, 1190}, {-100, 110}, {1279, 11}, {-1280, 10}, {2660, 1190}, {-2020, 750}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.offset);
        band.s->FillRect({0, 0, 1280, 448}, kPicture, 0);
        TacticLightStrips(*band.s, light.s, {0, 0, 1280, 448}, r.offset);
        int32_t changed = 0, at = -1;
        for (int32_t x = 0; x < 1280; ++x)
            if (band.At(x, 0) != kPicture) ++changed, at = x;
        EXPECT_EQ(changed, 1);
        EXPECT_EQ(at, r.x);
        // Half the light over the picture: brighter, not white.
        const uint32_t p = band.At(r.x, 0);
        EXPECT_GT(p & 0xFF, kPicture & 0xFF);
        EXPECT_LT(p & 0xFF, 0xFFu);
    }
}

TEST(TacticBand, TheSecondStripIsMirroredTopToBottom) {
    Surface band(1280, 448), light(1280, 448);
    OnePixelLight(light, 300);
    band.s->FillRect({0, 0, 1280, 448}, kPicture, 0);
    TacticLightStrips(*band.s, light.s, {0, 0, 1280, 448}, 0);
    EXPECT_NE(band.At(300, 0), kPicture);
    EXPECT_NE(band.At(300, 447), kPicture);
    EXPECT_EQ(band.At(300, 446), kPicture);
    EXPECT_EQ(band.At(300, 1), kPicture);
    EXPECT_EQ(band.At(300, 0), band.At(300, 447));
    // No light: nothing drawn.
    Surface untouched(1280, 448);
    untouched.s->FillRect({0, 0, 1280, 448}, kPicture, 0);
    TacticLightStrips(*untouched.s, nullptr, {0, 0, 1280, 448}, 40);
    EXPECT_EQ(untouched.At(0, 0), kPicture);
}

// A light of partial alpha brightens an opaque picture and leaves it opaque (the band
// never lets the battle through where its picture is opaque); over a clear band the
// light's own weighed alpha stands.
TEST(TacticBand, TheLightKeepsAnOpaquePictureOpaque) {
    Surface band(1280, 448), light(1280, 448);
    light.s->Clear();
    *light.s->PixelAt(40, 0) = 0xC8FFFFFFu;   // alpha 200
    *light.s->PixelAt(41, 0) = 0x60FFFFFFu;   // alpha 96
    band.s->FillRect({0, 0, 1280, 448}, kPicture, 0);
    TacticLightStrips(*band.s, light.s, {0, 0, 1280, 448}, 0);
    for (const int32_t x : {40, 41}) {
        SCOPED_TRACE(x);
        const uint32_t p = band.At(x, 0);
        EXPECT_EQ(p >> 24, 0xFFu);
        EXPECT_GT(p & 0xFF, kPicture & 0xFF);
        // The mirrored strip lands on the last row, as opaque.
        EXPECT_EQ(band.At(x, 447) >> 24, 0xFFu);
    }
    EXPECT_GT(band.At(40, 0) & 0xFF, band.At(41, 0) & 0xFF);
    Surface clear(1280, 448);
    clear.s->Clear();
    TacticLightStrips(*clear.s, light.s, {0, 0, 1280, 448}, 0);
    const uint32_t a = clear.At(40, 0) >> 24;
    EXPECT_GT(a, 0u);
    EXPECT_LT(a, 0xFFu);
    EXPECT_EQ(clear.At(100, 0), 0u);
}

TEST(TacticBand, ThePictureFillsTheBandAndItsAbsenceClearsIt) {
    Surface band(1280, kTacticBandSurfaceH), picture(1280, 448);
    picture.s->FillRect({0, 0, 1280, 448}, kPicture, 0);
    band.s->FillRect({0, 0, 1280, 448}, 0xFF00FF00u, 0);
    StepRedrawContext c = BandOver(band, picture);
    CutInRedrawArgs a;
    a.kind = CutInRedraw::TacticBand;
    DrawTacticBand(c, a);
    EXPECT_EQ(band.At(0, 0), kPicture);
    EXPECT_EQ(band.At(1279, 447), kPicture);
    c.source = nullptr;
    DrawTacticBand(c, a);
    EXPECT_EQ(band.At(640, 224), 0u);
}

TEST(TacticBand, TextsBlendIntoTheirSidesBoxesAtTheirAlpha) {
    Surface band(1280, kTacticBandSurfaceH), picture(1280, 448);
    picture.s->FillRect({0, 0, 1280, 448}, kPicture, 0);
    StepRedrawContext c = BandOver(band, picture);
    CutInRedrawArgs a;
    a.kind = CutInRedraw::TacticBand;
    // The build: without records the text rows are cleared.
    band.s->FillRect({0, kTacticNameRow, 1280, kTacticBandSurfaceH - kTacticNameRow}, 0xFF123456u, 0);
    a.d = kTacticRedrawTexts;
    DrawTacticBand(c, a);
    EXPECT_EQ(band.At(10, kTacticNameRow + 10), 0u);
    EXPECT_EQ(band.At(10, kTacticLineRow + 10), 0u);
    // Stand-in texts: solid white rows.
    const uint32_t white = 0xFFFFFFFFu;
    band.s->FillRect({0, kTacticNameRow, kTacticNameW, kTacticNameH}, white, 0);
    band.s->FillRect({0, kTacticLineRow, kTacticLineW, kTacticLineH}, white, 0);
    struct Row { int32_t side; int32_t alpha; };
    for (const Row& r : {Row{0, 0}, Row{0, 255}, Row{1, 255}, Row{0, 128}}) {
        SCOPED_TRACE(std::to_string(r.side) + " " + std::to_string(r.alpha));
        a.d = r.side;
        a.c = r.alpha;
        DrawTacticBand(c, a);
        const CutInRect name = TacticNameBox(r.side == 0), line = TacticLineBox(r.side == 0);
        const CutInRect otherName = TacticNameBox(r.side != 0);
        const uint32_t inName = band.At(name.x + 5, name.y + 5), inLine = band.At(line.x + 5, line.y + 5);
        if (r.alpha == 0) {
            EXPECT_EQ(inName, kPicture);
            EXPECT_EQ(inLine, kPicture);
        } else if (r.alpha == 255) {
            EXPECT_TRUE(Near(inName, white)) << std::hex << inName;
            EXPECT_TRUE(Near(inLine, white)) << std::hex << inLine;
        } else {
            EXPECT_FALSE(Near(inName, white)) << std::hex << inName;
            EXPECT_FALSE(Near(inName, kPicture)) << std::hex << inName;
        }
        // The other side's box keeps the picture (where the boxes do not overlap).
        EXPECT_EQ(band.At(r.side == 0 ? otherName.x + 5 : otherName.x + otherName.w - 5, otherName.y + 5), kPicture);
        // The text rows themselves stay as they were drawn.
        EXPECT_EQ(band.At(5, kTacticNameRow + 5), white);
    }
}

TEST(TacticBand, ABandWithoutTextRowsStillDrawsPictureAndLight) {
    Surface band(1280, 448), picture(1280, 448);
    picture.s->FillRect({0, 0, 1280, 448}, kPicture, 0);
    StepRedrawContext c = BandOver(band, picture);
    CutInRedrawArgs a;
    a.kind = CutInRedraw::TacticBand;
    a.c = 255;
    a.d = kTacticRedrawTexts;
    DrawTacticBand(c, a);
    EXPECT_EQ(band.At(700, 400), kPicture);
}

// The band drawn a run of rows at a time shows, pixel for pixel, what whole-band passes give:
// the picture over a cleared band, then each strip piece over all its rows, the plain one and
// the mirrored one, for lights smaller than the band, offsets either way and a picture that
// is see-through in places.
void WholeBandPasses(CVexorSurface& band, CVexorSurface* picture, const VxRect& pictureRect, CVexorSurface* light,
                     const VxRect& lightRect, int32_t offset) {
    const VxRect bandRect{0, 0, std::min(band.width, kTacticBandW), std::min(band.height, kTacticBandH)};
    band.FillRect(bandRect, 0, 0);
    if (picture)
        band.Copy(picture, {pictureRect.x, pictureRect.y, std::min(pictureRect.w, bandRect.w), std::min(pictureRect.h, bandRect.h)}, 0, 0);
    const int32_t w = std::min(lightRect.w, kTacticBandW), h = std::min(lightRect.h, kTacticBandH);
    if (!light || w <= 0 || h <= 0) return;
    const int32_t s = ((offset % w) + w) % w;
    struct Piece { int32_t srcX, w, destX; };
    for (const Piece& p : {Piece{s, w - s, 0}, Piece{0, s, w - s}}) {
        if (p.w <= 0) continue;
        const VxRect src{lightRect.x + p.srcX, lightRect.y, p.w, h};
        band.Blit(light, {p.destX, 0, p.w, h}, src, 128, kNeutralColour, ScaleMode::OneToOne, BlitOp::BlendAlphaLayer);
        band.Blit(light, {p.destX, h - 1, p.w, -h}, src, 128, kNeutralColour, ScaleMode::OneToOne, BlitOp::BlendAlphaLayer);
    }
}

TEST(TacticBand, RunsOfRowsShowWhatWholeBandPassesShow) {
    Surface picture(1280, 448), light(1280, 448);
    for (int32_t y = 0; y < 448; ++y)
        for (int32_t x = 0; x < 1280; ++x) {
            // See-through in a corner, half see-through in a band of columns.
            const uint32_t a = x < 200 && y < 100 ? 0u : (x / 37) % 3 == 0 ? 0x80u : 0xFFu;
            *picture.s->PixelAt(x, y) = a << 24 | uint32_t(x * 7 & 255) << 16 | uint32_t(y * 3 & 255) << 8 | uint32_t((x ^ y) & 255);
            // Strips of every alpha, clear between them, different from row to row.
            const uint32_t la = (x + y / 3) % 160 < 60 ? uint32_t((x * 5 + y) & 255) : 0u;
            *light.s->PixelAt(x, y) = la << 24 | 0x00FFF0D0u;
        }
    struct Case {
        VxRect lightRect;
        int32_t offset;
        int32_t bandH;
    };
    const Case cases[] = {
        {{0, 0, 1280, 448}, 0, 448},      {{0, 0, 1280, 448}, 333, 448},    {{0, 0, 1280, 448}, -77, kTacticBandSurfaceH},
        {{16, 9, 1000, 301}, 517, 448},   {{0, 3, 1280, 445}, 1279, 448},   {{40, 0, 999, 448}, -2500, 300},
        {{0, 0, 1280, 7}, 12, 448},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.lightRect.w) + "x" + std::to_string(c.lightRect.h) + " offset " + std::to_string(c.offset) +
                     " band " + std::to_string(c.bandH));
        Surface band(1280, c.bandH), reference(1280, c.bandH);
        // The light alone.
        band.s->FillRect({0, 0, 1280, c.bandH}, 0xFF306090u, 0);
        reference.s->FillRect({0, 0, 1280, c.bandH}, 0xFF306090u, 0);
        TacticLightStrips(*band.s, light.s, c.lightRect, c.offset);
        {
            // The reference light pass alone: over the same band, no picture.
            const int32_t w = std::min(c.lightRect.w, kTacticBandW), h = std::min(c.lightRect.h, kTacticBandH);
            const int32_t s = ((c.offset % w) + w) % w;
            struct Piece { int32_t srcX, w, destX; };
            for (const Piece& p : {Piece{s, w - s, 0}, Piece{0, s, w - s}}) {
                if (p.w <= 0) continue;
                const VxRect src{c.lightRect.x + p.srcX, c.lightRect.y, p.w, h};
                reference.s->Blit(light.s, {p.destX, 0, p.w, h}, src, 128, kNeutralColour, ScaleMode::OneToOne, BlitOp::BlendAlphaLayer);
                reference.s->Blit(light.s, {p.destX, h - 1, p.w, -h}, src, 128, kNeutralColour, ScaleMode::OneToOne, BlitOp::BlendAlphaLayer);
            }
        }
        int32_t bad = 0;
        for (int32_t y = 0; y < c.bandH; ++y)
            for (int32_t x = 0; x < 1280; ++x)
                if (band.At(x, y) != reference.At(x, y) && bad++ < 3)
                    ADD_FAILURE() << "light at " << x << "," << y << ": " << std::hex << band.At(x, y) << " reference " << reference.At(x, y);
        EXPECT_EQ(bad, 0);
        // The whole band: the picture under the light of the sets held (none here: the
        // light's runs are those above), against the same passes over the whole band.
        StepRedrawContext ctx;
        ctx.surface = band.s;
        ctx.source = picture.s;
        ctx.sourceRect = {0, 0, 1280, 448};
        CutInRedrawArgs a;
        a.kind = CutInRedraw::TacticBand;
        a.b = c.offset;
        DrawTacticBand(ctx, a);
        VxRect held{};
        CVexorSurface* heldLight = GetImageSurface(1998, &held);
        WholeBandPasses(*reference.s, picture.s, {0, 0, 1280, 448}, heldLight, held, c.offset);
        bad = 0;
        for (int32_t y = 0; y < std::min(c.bandH, 448); ++y)
            for (int32_t x = 0; x < 1280; ++x)
                if (band.At(x, y) != reference.At(x, y) && bad++ < 3)
                    ADD_FAILURE() << "band at " << x << "," << y << ": " << std::hex << band.At(x, y) << " reference " << reference.At(x, y);
        EXPECT_EQ(bad, 0);
    }
}

}  // namespace

namespace {

// The band's picture and light drawn in one pass a row show, pixel for pixel, what the
// picture copied over a cleared band and each strip piece blitted over all its rows give,
// with random pictures (see-through, half see-through and opaque pixels) and random lights,
// for lights smaller than the band, offsets either way, pictures smaller than the band, off
// their surface's corner, reaching past their surface's edges, and none.
TEST(TacticBand, PictureAndLightInOnePassShowWhatWholeBandPassesShow) {
    std::mt19937 rng(1998);
    const auto pixel = [&rng] { return RandomTestPixel(rng); };
    Surface picture(1300, 460), light(1290, 450);
    for (int32_t y = 0; y < 460; ++y)
        for (int32_t x = 0; x < 1300; ++x) *picture.s->PixelAt(x, y) = pixel();
    for (int32_t y = 0; y < 450; ++y)
        for (int32_t x = 0; x < 1290; ++x) *light.s->PixelAt(x, y) = pixel();
    struct Case {
        VxRect pictureRect;
        bool hasPicture;
        VxRect lightRect;
        int32_t offset;
        int32_t bandH;
    };
    const Case cases[] = {
        {{0, 0, 1280, 448}, true, {0, 0, 1280, 448}, 0, 448},
        {{0, 0, 1280, 448}, true, {0, 0, 1280, 448}, 517, kTacticBandSurfaceH},
        {{20, 12, 1280, 448}, true, {10, 2, 1280, 448}, -77, 448},
        {{0, 0, 900, 300}, true, {16, 9, 1000, 301}, 1279, 448},
        {{0, 0, 1280, 448}, true, {40, 0, 999, 448}, -2500, 300},
        {{0, 0, 1280, 448}, false, {0, 3, 1280, 445}, 3, 448},
        {{0, 0, 1280, 448}, true, {0, 0, 1280, 7}, 12, 448},
        {{40, 30, 1280, 448}, true, {0, 0, 1280, 448}, 640, 448},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("picture " + std::to_string(c.pictureRect.w) + "x" + std::to_string(c.pictureRect.h) + " light " +
                     std::to_string(c.lightRect.w) + "x" + std::to_string(c.lightRect.h) + " offset " +
                     std::to_string(c.offset) + " band " + std::to_string(c.bandH));
        Surface band(1280, c.bandH), reference(1280, c.bandH);
        // What the band held before: every pixel is drawn again.
        band.s->FillRect({0, 0, 1280, c.bandH}, 0xFF306090u, 0);
        reference.s->FillRect({0, 0, 1280, c.bandH}, 0xFF306090u, 0);
        CVexorSurface* shown = c.hasPicture ? picture.s : nullptr;
        DrawTacticBandLayers(*band.s, shown, c.pictureRect, light.s, c.lightRect, c.offset);
        WholeBandPasses(*reference.s, shown, c.pictureRect, light.s, c.lightRect, c.offset);
        ExpectSamePixels(*band.s, *reference.s, 1280, c.bandH, "whole-band passes");
    }
}

}  // namespace
