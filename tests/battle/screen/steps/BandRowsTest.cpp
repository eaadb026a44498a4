// The bands made row by row as the frame is composed show, word for word, what
// the band drawn into its surface and shown by a plain sprite shows. The tactic
// band: runs of any length from any row, both sides, every text alpha, the light
// at any offset, the band clipped by the screen's edge, faded, tinted and over a
// kept picture. The retreat band and the death sweep: the window anywhere in its
// picture, the surface's rows and columns past the image kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <vector>
#include <string>

#include "battle/directions/timelines/TacticTimeline.h"
#include "battle/screen/steps/CutInPartSprite.h"
#include "battle/screen/steps/FateRedraws.h"
#include "battle/screen/steps/TacticRedraws.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/kernels/LayerBlend.h"
#include "graphics/surface/Blit.h"
#include "graphics/sprite/SpriteScreen.h"
#include "tests/graphics/RandomPixels.h"

using namespace battle;
using namespace battle::screen;
using namespace battle::timeline;

namespace {

struct Owned {
    Owned(int32_t w, int32_t h) {
        s = NewSurface(&zngl::GetDefaultAllocator());
        EXPECT_TRUE(s && s->Create(w, h, &zngl::GetDefaultAllocator()));
    }
    ~Owned() { DeleteSurface(s); }
    CVexorSurface* s = nullptr;
};

template <class F>
void Paint(CVexorSurface& s, F f) {
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x) *s.PixelAt(x, y) = f(x, y);
}

// A picture with opaque, translucent and clear parts, a light of slanted strips (clear between
// them) and text rows of random words.
struct BandPieces {
    BandPieces() : band(kTacticBandW, kTacticBandSurfaceH), picture(kTacticBandW, kTacticBandH), light(kTacticBandW, kTacticBandH) {
        std::mt19937 rng(7);
        Paint(*band.s, [&](int32_t, int32_t) { return RandomTestPixel(rng); });
        Paint(*picture.s, [](int32_t x, int32_t y) {
            const uint32_t a = x < 900 ? 255u : (x < 1100 ? uint32_t(x * 3 & 255) : 0u);
            return a << 24 | uint32_t(x * 7 & 255) << 16 | uint32_t(y * 5 & 255) << 8 | uint32_t((x ^ y) & 255);
        });
        Paint(*light.s, [](int32_t x, int32_t y) {
            const int32_t d = (x + y / 3) % 300;
            return d < 90 ? uint32_t(40 + d * 2) << 24 | 0x00FFF8E0u : 0u;
        });
    }
    // The band as drawn into its surface, on a copy.
    void DrawInto(CVexorSurface& out, int32_t offset, uint8_t alpha, bool player, bool withPicture) {
        out.Copy(band.s, {0, 0, band.s->width, band.s->height}, 0, 0);
        DrawTacticBandLayers(out, withPicture ? picture.s : nullptr, {0, 0, kTacticBandW, kTacticBandH}, light.s,
                             {0, 0, kTacticBandW, kTacticBandH}, offset);
        BlendTacticTexts(out, player, alpha);
    }
    Owned band, picture, light;
};

// Runs of rows made one after another down the whole surface, their lengths and columns
// varied with step: every third run whole, the others some columns from some column on. Each
// run's columns must hold the drawn surface's words, and the run's other columns what they
// held before. Returns the pixels that differ.
int CompareRuns(const ICutInRows& rows, CVexorSurface& drawn, CVexorSurface& run, int32_t step) {
    constexpr uint32_t kUntouched = 0x5A5A5A5Au;
    int bad = 0;
    for (int32_t y = 0, k = 0; y < drawn.height; ++k) {
        const int32_t n = std::min(1 + (k * step) % run.height, drawn.height - y);
        const int32_t x0 = k % 3 == 0 ? 0 : (k * 97) % (drawn.width / 2);
        const int32_t x1 = k % 3 == 0 ? drawn.width : drawn.width - (k * 53) % (drawn.width / 3);
        run.FillRect({0, 0, run.width, run.height}, kUntouched, 0);
        rows.Rows(y, n, x0, x1, run);
        for (int32_t r = 0; r < n; ++r)
            for (int32_t x = 0; x < drawn.width; ++x) {
                const uint32_t want = x >= x0 && x < x1 ? *drawn.PixelAt(x, y + r) : kUntouched;
                if (*run.PixelAt(x, r) != want && bad++ < 4)
                    ADD_FAILURE() << "row " << y + r << " column " << x << " (run of columns " << x0 << "-" << x1
                                  << "): " << std::hex << *run.PixelAt(x, r) << " wanted " << want;
            }
        y += n;
    }
    return bad;
}

TEST(BandRows, RunsOfRowsHoldWhatTheBandSurfaceHolds) {
    BandPieces p;
    Owned drawn(kTacticBandW, kTacticBandSurfaceH), run(kTacticBandW, 40);
    struct Case { int32_t offset; uint8_t alpha; bool player; bool picture; };
    for (const Case c : {Case{0, 0, true, true}, Case{37, 255, true, true}, Case{-500, 128, false, true},
                         Case{1279, 200, false, false}, Case{-1280, 255, true, true}}) {
        SCOPED_TRACE("offset " + std::to_string(c.offset) + " alpha " + std::to_string(c.alpha));
        p.DrawInto(*drawn.s, c.offset, c.alpha, c.player, c.picture);
        TacticBandRows rows;
        ASSERT_TRUE(rows.Set(*p.band.s, c.picture ? p.picture.s : nullptr, {0, 0, kTacticBandW, kTacticBandH}, p.light.s,
                             {0, 0, kTacticBandW, kTacticBandH}, c.offset, c.alpha, c.player));
        // Runs of uneven lengths over every row, across the texts' boxes and below the band,
        // whole or of some columns (the others left as they were).
        EXPECT_EQ(CompareRuns(rows, *drawn.s, *run.s, 13), 0);
    }
}

// Each row composed straight over a picture under it (RowOver) against the drawn surface's row
// blended over the same picture by the blend's own plain rule, at some band alphas, in both
// arithmetic variants (bothVariants false: the one the blits run now, for a band whose own
// drawing follows it), whole or of some columns; the target's other columns are left as they
// were. A row the maker leaves to Rows writes nothing. Returns the pixels that differ and
// counts the rows composed.
int CompareRowsOver(const ICutInRows& rows, const CVexorSurface& drawn, int& composed, bool bothVariants) {
    constexpr uint32_t kUntouched = 0x5A5A5A5Au;
    std::mt19937 rng(17);
    std::vector<uint32_t> under(static_cast<std::size_t>(drawn.width)), out(under.size()), want(under.size());
    int bad = 0;
    composed = 0;
    for (int32_t y = 0; y < drawn.height; ++y) {
        const int32_t x0 = y % 3 == 0 ? 0 : (y * 97) % (drawn.width / 2);
        const int32_t x1 = y % 3 == 0 ? drawn.width : drawn.width - (y * 53) % (drawn.width / 3);
        const auto n = static_cast<std::size_t>(x1 - x0);
        const uint32_t g = std::array<uint32_t, 4>{255u, 170u, 1u, 255u}[static_cast<std::size_t>(y) % 4];
        const bool sse2 = bothVariants ? (y / 4) % 2 == 0 : GetSse2Flag() != 0;
        for (auto& p : under) p = RandomTestPixel(rng);
        std::fill(out.begin(), out.end(), kUntouched);
        if (!rows.RowOver(y, x0, x1, out.data() + x0, under.data() + x0, g, sse2)) {
            for (uint32_t p : out) bad += p != kUntouched ? 1 : 0;
            continue;
        }
        ++composed;
        std::fill(want.begin(), want.end(), kUntouched);
        kernels::BlendLayerRunFromPlain(want.data() + x0, under.data() + x0, drawn.PixelAt(x0, y), n, g, sse2);
        for (int32_t x = 0; x < drawn.width; ++x)
            if (out[static_cast<std::size_t>(x)] != want[static_cast<std::size_t>(x)] && bad++ < 4)
                ADD_FAILURE() << "row " << y << " column " << x << " (columns " << x0 << "-" << x1 << ", band alpha " << g
                              << (sse2 ? " sse2" : " plain") << "): " << std::hex << out[static_cast<std::size_t>(x)]
                              << " wanted " << want[static_cast<std::size_t>(x)];
    }
    return bad;
}

TEST(BandRows, RowsComposedOverAPictureShowWhatTheBandSurfaceHoldsOverIt) {
    BandPieces p;
    Owned drawn(kTacticBandW, kTacticBandSurfaceH);
    struct Case { int32_t offset; uint8_t alpha; bool player; VxRect picture; };
    const VxRect whole{0, 0, kTacticBandW, kTacticBandH}, part{0, 0, 601, 203}, none{};
    for (const Case c : {Case{0, 0, true, whole}, Case{37, 255, true, whole}, Case{-500, 128, false, whole},
                         Case{1279, 200, false, none}, Case{-1280, 0, true, none}, Case{611, 0, false, part},
                         Case{5, 90, true, part}}) {
        SCOPED_TRACE("offset " + std::to_string(c.offset) + " alpha " + std::to_string(c.alpha) + " picture " +
                     std::to_string(c.picture.w) + " x " + std::to_string(c.picture.h));
        CVexorSurface* picture = c.picture.w > 0 ? p.picture.s : nullptr;
        drawn.s->Copy(p.band.s, {0, 0, p.band.s->width, p.band.s->height}, 0, 0);
        DrawTacticBandLayers(*drawn.s, picture, c.picture, p.light.s, {0, 0, kTacticBandW, kTacticBandH}, c.offset);
        BlendTacticTexts(*drawn.s, c.player, c.alpha);
        TacticBandRows rows;
        ASSERT_TRUE(rows.Set(*p.band.s, picture, c.picture, p.light.s, {0, 0, kTacticBandW, kTacticBandH}, c.offset,
                             c.alpha, c.player));
        int composed = 0;
        EXPECT_EQ(CompareRowsOver(rows, *drawn.s, composed, true), 0);
        // Every row of the band's is composed, those through a text shown too; the text rows
        // below the band are left to Rows.
        EXPECT_EQ(composed, kTacticBandH);
    }
}

TEST(BandRows, APicturePartlyOutsideItsSurfaceIsLeftToTheSurface) {
    BandPieces p;
    TacticBandRows rows;
    EXPECT_FALSE(rows.Set(*p.band.s, p.picture.s, {10, 0, kTacticBandW, kTacticBandH}, p.light.s,
                          {0, 0, kTacticBandW, kTacticBandH}, 0, 255, true));
    EXPECT_TRUE(rows.Set(*p.band.s, p.picture.s, {0, 0, 600, 200}, p.light.s, {0, 0, kTacticBandW, kTacticBandH}, 0, 255, true));
}

TEST(BandRows, BandWindowRowsHoldWhatTheBandSurfaceHolds) {
    std::mt19937 rng(11);
    struct Case {
        const char* what;
        int32_t bandW, bandH;      // the band surface
        VxRect image;              // the image's rectangle in its surface (1400 x 500)
        int32_t pictureW, pictureH;  // the window's picture
        int32_t x, y;              // the window's place (kept inside the picture)
    };
    const Case cases[] = {
        {"a death sweep at its first row", 1280, 900, {0, 0, 1280, 448}, 1280, 900, 0, 0},
        {"a death sweep half way", 1280, 900, {60, 30, 1280, 448}, 1280, 900, 0, 300},
        {"a death sweep past its end", 1280, 900, {0, 0, 1280, 448}, 1280, 900, 0, 5000},
        {"a retreat band's light moved", 1280, 448, {0, 0, 1280, 448}, 1500, 448, 170, 0},
        {"a band wider than its image", 1400, 460, {0, 0, 1000, 448}, 1500, 448, 33, 0},
        {"a window narrower than the image", 1280, 448, {0, 0, 1280, 448}, 900, 448, 0, 0},
    };
    Owned image(1400, 500);
    Paint(*image.s, [&](int32_t, int32_t) { return RandomTestPixel(rng) | 0xFF000000u; });
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Owned band(c.bandW, c.bandH), drawn(c.bandW, c.bandH), picture(c.pictureW, c.pictureH), run(c.bandW, 24);
        Paint(*band.s, [&](int32_t, int32_t) { return RandomTestPixel(rng); });
        Paint(*picture.s, [&](int32_t, int32_t) { return RandomTestPixel(rng); });
        drawn.s->Copy(band.s, {0, 0, c.bandW, c.bandH}, 0, 0);
        const VxRect whole{0, 0, c.pictureW, c.pictureH};
        DrawBandWithWindow(*drawn.s, image.s, c.image, picture.s, whole, c.x, c.y);
        BandWindowRows rows;
        ASSERT_TRUE(rows.Set(*band.s, image.s, c.image, picture.s, whole, c.x, c.y));
        EXPECT_EQ(CompareRuns(rows, *drawn.s, *run.s, 7), 0);
        // Straight over a picture under it: every row of the image's, over the image's columns,
        // in both arithmetic variants of the blits (the band drawn in the same one).
        const uint32_t flag = GetSse2Flag();
        for (const uint32_t sse2 : {1u, 0u}) {
            SetSse2Flag(sse2);
            drawn.s->Copy(band.s, {0, 0, c.bandW, c.bandH}, 0, 0);
            DrawBandWithWindow(*drawn.s, image.s, c.image, picture.s, whole, c.x, c.y);
            int composed = 0;
            EXPECT_EQ(CompareRowsOver(rows, *drawn.s, composed, false), 0) << "variant " << sse2;
            EXPECT_GT(composed, 0);
            if (c.bandW == c.image.w) {
                EXPECT_EQ(composed, std::min(c.image.h, c.bandH));
            }
        }
        SetSse2Flag(flag);
    }
    // Left to the surface: an image partly outside its surface, a window shorter than the image,
    // no image, no picture.
    Owned band(1280, 448), picture(1280, 300);
    BandWindowRows rows;
    EXPECT_FALSE(rows.Set(*band.s, image.s, {200, 0, 1280, 448}, picture.s, {0, 0, 1280, 300}, 0, 0));
    EXPECT_FALSE(rows.Set(*band.s, image.s, {0, 0, 1280, 448}, picture.s, {0, 0, 1280, 300}, 0, 0));
    EXPECT_FALSE(rows.Set(*band.s, nullptr, {0, 0, 1280, 448}, picture.s, {0, 0, 1280, 300}, 0, 0));
    EXPECT_FALSE(rows.Set(*band.s, image.s, {0, 0, 1280, 448}, nullptr, {0, 0, 1280, 300}, 0, 0));
}

// On the display: the band made at the frame above, the band drawn into a surface below, over
// one repeating map, kept under the cut-in layer or not.
TEST(BandRows, TheSpriteShowsWhatAPlainSpriteOfTheDrawnBandShows) {
    constexpr int32_t kW = 1280, kH = 1000, kApart = 500;
    CVexorDisplayManager display(kW, kH, &zngl::GetDefaultAllocator());
    DisplayScope scope(&display);
    Owned map(kW, kH);
    Paint(*map.s, [](int32_t x, int32_t y) {
        const int32_t v = y % kApart;
        return 0xFF000000u | uint32_t(x * 3 & 255) << 16 | uint32_t(v * 5 & 255) << 8 | uint32_t((x ^ v) & 255);
    });
    CVexorSprite ground;
    ground.Create(map.s, 0, nullptr, kSpriteOpCopy);
    ground.AddToCurrentScreen();
    BandPieces p;
    Owned drawn(kTacticBandW, kTacticBandSurfaceH), run(kTacticBandW, 16);
    TacticBandRows rows;
    CutInPartSprite made;
    CVexorSprite plain;
    ASSERT_TRUE(display.PushSpriteScreen());
    made.Create(p.band.s, 10, nullptr, kSpriteOpAlphaBlend);
    plain.Create(drawn.s, 10, nullptr, kSpriteOpAlphaBlend);
    made.AddToCurrentScreen();
    plain.AddToCurrentScreen();
    made.MakeRowsWith(&rows, run.s);
    struct Case { const char* what; int32_t x, y; uint8_t alpha; uint32_t colour; bool kept; int32_t offset; };
    const Case cases[] = {
        {"whole", 0, 0, 255, kNeutralColour, false, 100},
        {"over the kept picture", 0, 0, 255, kNeutralColour, true, 400},
        {"moved, kept", 0, 20, 255, kNeutralColour, true, 410},
        {"clipped by the left edge, faded", -150, 30, 170, kNeutralColour, true, -77},
        {"tinted", 40, 10, 255, 0x40404080u, true, 5},
        {"faded out", 0, 0, 0, kNeutralColour, false, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        display.KeepPictureBelow(c.kept ? display.CurrentScreen() : nullptr, INT32_MIN);
        p.DrawInto(*drawn.s, c.offset, 255, true, true);
        MarkSurfaceWritten(*drawn.s);
        ASSERT_TRUE(rows.Set(*p.band.s, p.picture.s, {0, 0, kTacticBandW, kTacticBandH}, p.light.s,
                             {0, 0, kTacticBandW, kTacticBandH}, c.offset, 255, true));
        for (CVexorSprite* s : {static_cast<CVexorSprite*>(&made), &plain}) {
            const int32_t y = c.y + (s == &plain ? kApart : 0);
            s->SetSourceRect({0, 0, kTacticBandW, kTacticBandH});
            s->SetRect({c.x, y, kTacticBandW, kTacticBandH});
            s->SetAlpha(c.alpha);
            s->SetColour(c.colour);
            s->SetVisible(true);
            s->Invalidate();
        }
        made.MakeRowsWith(&rows, run.s);  // a redraw's, each frame
        ASSERT_TRUE(made.DrawsMadeRows());
        display.DrawFrame();
        if (c.kept) {
            // The second frame over the picture kept by the first.
            made.MakeRowsWith(&rows, run.s);
            made.Invalidate();
            display.DrawFrame();
        }
        EXPECT_NE(made.RowMaker(), nullptr) << "drawn from made rows";
        int bad = 0;
        CVexorSurface& back = *display.BackBuffer();
        for (int32_t y = 0; y < kApart; ++y)
            for (int32_t x = 0; x < kW; ++x)
                if (*back.PixelAt(x, y) != *back.PixelAt(x, y + kApart) && bad++ < 4)
                    ADD_FAILURE() << "pixel " << x << "," << y << ": made " << std::hex << *back.PixelAt(x, y) << " drawn "
                                  << *back.PixelAt(x, y + kApart);
        EXPECT_EQ(bad, 0);
    }
    // A frame that draws the band without new rows since the last (the band moved, not
    // redrawn) draws them into its surface once and the band from there: the same picture.
    for (CVexorSprite* s : {static_cast<CVexorSprite*>(&made), &plain}) {
        s->SetAlpha(255);
        s->SetColour(kNeutralColour);
        s->SetRect({-30, (s == &plain ? kApart : 0) + 12, kTacticBandW, kTacticBandH});
    }
    display.DrawFrame();
    EXPECT_EQ(made.RowMaker(), nullptr) << "the surface holds the rows";
    {
        int bad = 0;
        CVexorSurface& back = *display.BackBuffer();
        for (int32_t y = 0; y < kApart; ++y)
            for (int32_t x = 0; x < kW; ++x) bad += *back.PixelAt(x, y) != *back.PixelAt(x, y + kApart) ? 1 : 0;
        EXPECT_EQ(bad, 0);
        for (int32_t y = 0; y < kTacticBandSurfaceH; ++y)
            for (int32_t x = 0; x < kTacticBandW; ++x) bad += *p.band.s->PixelAt(x, y) != *drawn.s->PixelAt(x, y) ? 1 : 0;
        EXPECT_EQ(bad, 0) << "the band surface holds what the surface drawing gives";
    }
    // Scaled, it is not drawn from made rows.
    made.MakeRowsWith(&rows, run.s);
    made.SetRect({0, 0, kTacticBandW / 2, kTacticBandH});
    EXPECT_FALSE(made.DrawsMadeRows());
    made.MakeRowsWith(nullptr, nullptr);
    display.KeepPictureBelow(nullptr, 0);
    made.RemoveFromScreen();
    plain.RemoveFromScreen();
    display.PopSpriteScreen();
}

// A light of one colour (every pixel that is not clear of the same colour bytes, whatever the
// clear pixels' own) is read as its alpha bytes, another as it stands; the rows composed over a
// picture show what the band surface holds over it either way. The same maker handed another
// light notes it again.
TEST(BandRows, ALightOfOneColourIsReadAsItsAlphaBytesAndAnyOtherAsItStands) {
    BandPieces p;
    Owned strayColours(kTacticBandW, kTacticBandH), twoColours(kTacticBandW, kTacticBandH), drawn(kTacticBandW, kTacticBandSurfaceH);
    std::mt19937 rng(23);
    Paint(*strayColours.s, [&](int32_t x, int32_t y) {
        const uint32_t q = *p.light.s->PixelAt(x, y);
        return (q >> 24) != 0 ? q : RandomTestPixel(rng) & 0x00FFFFFFu;
    });
    Paint(*twoColours.s, [&](int32_t x, int32_t y) {
        const uint32_t q = *p.light.s->PixelAt(x, y);
        // One lit pixel far down the strip of another colour.
        return x == 1201 && y == 440 ? 0x30102030u : q;
    });
    struct Case {
        const char* what;
        CVexorSurface* light;
        bool oneColour;
    };
    TacticBandRows rows;
    const VxRect whole{0, 0, kTacticBandW, kTacticBandH};
    for (const Case c : {Case{"slanted strips", p.light.s, true}, Case{"clear pixels of stray colours", strayColours.s, true},
                         Case{"two colours", twoColours.s, false}, Case{"slanted strips again", p.light.s, true}}) {
        for (const int32_t offset : {0, 333, -1279}) {
            SCOPED_TRACE(std::string(c.what) + ", offset " + std::to_string(offset));
            drawn.s->Copy(p.band.s, {0, 0, p.band.s->width, p.band.s->height}, 0, 0);
            DrawTacticBandLayers(*drawn.s, p.picture.s, whole, c.light, whole, offset);
            BlendTacticTexts(*drawn.s, true, 200);
            ASSERT_TRUE(rows.Set(*p.band.s, p.picture.s, whole, c.light, whole, offset, 200, true));
            EXPECT_EQ(rows.LightOfOneColour(), c.oneColour);
            int composed = 0;
            EXPECT_EQ(CompareRowsOver(rows, *drawn.s, composed, true), 0);
            EXPECT_EQ(composed, kTacticBandH);
        }
    }
    // Without a light nothing is noted.
    ASSERT_TRUE(rows.Set(*p.band.s, p.picture.s, whole, nullptr, {}, 0, 0, true));
    EXPECT_FALSE(rows.LightOfOneColour());
}

}  // namespace
