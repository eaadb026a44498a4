// A sprite blended over a picture kept under it, straight into the target in one pass: the same
// words as copying the picture and drawing the sprite over the copy, for every sprite alpha,
// both arithmetic variants of the blend kernels, the neutral colour and the colours of the city
// view's flyers, shadows and shading bands, sprites partly off their surface and clips anywhere
// inside them; and nothing written where the one pass does not apply.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/kernels/WeighRunAvx2.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/surface/Blit.h"
#include "tests/graphics/RandomPixels.h"
#include "tests/graphics/SurfaceCompare.h"

namespace {


struct Surf {
    Surf(int32_t w, int32_t h) { EXPECT_TRUE(s.Create(w, h, &zngl::GetDefaultAllocator())); }
    void Randomise(std::mt19937& rng) {
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = 0; x < s.width; ++x) *s.PixelAt(x, y) = RandomTestPixel(rng);
    }
    // Regions of one word: all clear, all opaque (the wide forms' shortcuts).
    void Stripes() {
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = 0; x < 24 && x < s.width; ++x) *s.PixelAt(x, y) = (x < 12 ? 0x00FFFFFFu : 0xFF000000u) | (*s.PixelAt(x, y) & 0x00FFFFFFu);
    }
    CVexorSurface s;
};

// Restores the kernels' arithmetic variant when the test leaves.
struct Sse2FlagScope {
    Sse2FlagScope() : was(GetSse2Flag() != 0) {}
    ~Sse2FlagScope() { SetSse2Flag(was); }
    bool was;
};

// Whether the processor has the weighing kernel's wide form (AVX-512), which a blend in a colour
// takes.
bool HasWideWeighing() {
    uint32_t d = 0, s = 0;
    return kernels::WeighRowsAvx512(&d, 1, &s, 1, 1, 1, false, 255, false, kNeutralColour);
}

TEST(SpriteDrawOver, ABlendSpriteOverTheKeptPictureMatchesCopyThenDraw) {
    Sse2FlagScope keep;
    std::mt19937 rng(2027);
    constexpr int32_t kW = 160, kH = 90;
    Surf under(kW, kH), layer(120, 70);
    under.Randomise(rng);
    layer.Randomise(rng);
    layer.Stripes();
    struct Place {
        VxRect rect, src;
    };
    // Inside, and with the source reaching past its surface's left and bottom edges.
    const Place places[] = {{{10, 7, 120, 70}, {0, 0, 120, 70}}, {{30, 20, 100, 60}, {-15, 25, 100, 60}}};
    int compared = 0;
    for (bool sse2 : {true, false}) {
        SetSse2Flag(sse2);
        for (const uint32_t colour : {kNeutralColour, 0x1AFFFFFFu, 0x1E050505u, 0x403C3A37u, 0xFF00FF80u})
        for (uint8_t alpha : {0, 1, 77, 128, 254, 255})
            for (const Place& place : places) {
                SCOPED_TRACE(std::string(sse2 ? "sse2" : "plain") + " colour " + std::to_string(colour) + " alpha " +
                             std::to_string(alpha) + " at " + std::to_string(place.rect.x));
                // In a colour the one pass is the wide weighing kernel's (the plain variant and
                // processors without it take the dispatcher's kernel over a copy).
                if (colour != kNeutralColour && (!sse2 || !HasWideWeighing())) continue;
                CVexorSprite sprite;
                sprite.Bind(1, place.rect, nullptr, kSpriteOpAlphaBlend);
                sprite.SetSurface(&layer.s);
                sprite.SetSourceRect(place.src);
                sprite.SetAlpha(alpha);
                sprite.SetColour(colour);
                // What it draws: the source's part inside its surface, placed by the rectangle.
                const VxRect drawn = place.src.x < 0 ? VxRect{place.rect.x + 15, place.rect.y, 85, 45} : place.rect;
                for (const VxRect clip : {drawn, VxRect{drawn.x + 3, drawn.y + 5, 37, 11}, VxRect{drawn.x, drawn.y, 1, 1}}) {
                    Surf one(kW, kH), two(kW, kH);
                    one.Randomise(rng);
                    two.s.Copy(&one.s, {0, 0, kW, kH}, 0, 0);
                    ASSERT_TRUE(sprite.DrawOver(one.s, under.s, clip));
                    // The reference: the picture copied into the clip, the sprite drawn over it.
                    two.s.Copy(&under.s, {clip.x, clip.y, clip.w, clip.h}, clip.x, clip.y);
                    sprite.Draw(two.s, clip, {0, 0});
                    ExpectSamePixels(one.s, two.s, kW, kH, "copy and draw");
                    ++compared;
                }
            }
    }
    EXPECT_EQ(compared, HasWideWeighing() ? 2 * 6 * 3 * (5 + 1) : 2 * 6 * 3 * 2);
}

// A plain blend sprite drawn on its own (at the neutral colour, without depth) writes the words
// the dispatcher's blend kernel writes for the same blit: for every sprite alpha, both arithmetic
// variants, rows of every length the wide forms split (clear and opaque groups among them), a
// source reaching past its surface, clips anywhere, and drawn into a surface at an origin.
TEST(SpriteDraw, APlainBlendWritesWhatTheBlendKernelWrites) {
    Sse2FlagScope keep;
    std::mt19937 rng(77);
    constexpr int32_t kW = 150, kH = 80;
    Surf layer(120, 70);
    layer.Randomise(rng);
    layer.Stripes();
    struct Place {
        VxRect rect, src;
    };
    const Place places[] = {{{10, 7, 120, 70}, {0, 0, 120, 70}},
                            {{30, 20, 100, 60}, {-15, 25, 100, 60}},
                            {{3, 4, 37, 9}, {50, 11, 37, 9}},
                            {{140, 70, 40, 30}, {0, 0, 40, 30}}};
    for (bool sse2 : {true, false}) {
        SetSse2Flag(sse2);
        for (uint8_t alpha : {1, 77, 128, 254, 255})
            for (const Place& place : places)
                for (const VxPoint origin : {VxPoint{0, 0}, VxPoint{5, 3}}) {
                    SCOPED_TRACE(std::string(sse2 ? "sse2" : "plain") + " alpha " + std::to_string(alpha) + " at " +
                                 std::to_string(place.rect.x) + " origin " + std::to_string(origin.x));
                    CVexorSprite sprite;
                    sprite.Bind(1, place.rect, nullptr, kSpriteOpAlphaBlend);
                    sprite.SetSurface(&layer.s);
                    sprite.SetSourceRect(place.src);
                    sprite.SetAlpha(alpha);
                    for (const VxRect clip : {VxRect{0, 0, kW + 20, kH + 20}, VxRect{place.rect.x + 3, place.rect.y + 5, 29, 11},
                                              VxRect{place.rect.x + 1, place.rect.y + 2, 1, 1}}) {
                        Surf one(kW, kH), two(kW, kH);
                        one.Randomise(rng);
                        two.s.Copy(&one.s, {0, 0, kW, kH}, 0, 0);
                        sprite.Draw(one.s, clip, origin);
                        // The reference: the same part of the source through the dispatcher's kernel.
                        const VxRect s = IntersectRect(place.src, VxRect{0, 0, layer.s.width, layer.s.height});
                        const VxRect d{place.rect.x + (s.x - place.src.x), place.rect.y + (s.y - place.src.y), s.w, s.h};
                        const VxRect c = IntersectRect(d, clip);
                        if (!RectEmpty(c))
                            DrawImage({c.x - origin.x, c.y - origin.y, c.w, c.h}, {s.x + (c.x - d.x), s.y + (c.y - d.y), c.w, c.h},
                                      &two.s, &layer.s, alpha, ScaleMode::OneToOne, BlitOp::Blend);
                        ExpectSamePixels(one.s, two.s, kW, kH, "the blend kernel");
                    }
                }
    }
}

// A sprite kind of its own draws as it does.
class OwnKindSprite : public CVexorSprite {};

TEST(SpriteDrawOver, WritesNothingWhereTheOnePassDoesNotApply) {
    std::mt19937 rng(5);
    Surf under(64, 48), layer(40, 30), target(64, 48);
    under.Randomise(rng);
    layer.Randomise(rng);
    target.Randomise(rng);
    const VxRect rect{10, 10, 40, 30};
    const auto make = [&](CVexorSprite& s, int32_t op) {
        s.Bind(1, rect, nullptr, op);
        s.SetSurface(&layer.s);
        s.SetSourceRect({0, 0, 40, 30});
    };
    struct Case {
        const char* what;
        int32_t op;
        uint32_t colour;
        bool depth;
        VxRect clip;
        bool plain = false;  // in the kernels' plain arithmetic variant
    };
    const Case cases[] = {
        {"a copy", kSpriteOpCopy, kNeutralColour, false, rect},
        {"a blend keeping the larger alpha", kSpriteOpAlphaBlendMax, kNeutralColour, false, rect},
        {"a tinted blend in the plain variant", kSpriteOpAlphaBlend, 0x40404020u, false, rect, true},
        {"a tinted blend testing depth", kSpriteOpAlphaBlend, 0x40404020u, true, rect},
        {"a tinted blend over a clip it does not cover", kSpriteOpAlphaBlend, 0x1AFFFFFFu, false, {5, 10, 20, 20}},
        {"a blend testing depth", kSpriteOpAlphaBlend, kNeutralColour, true, rect},
        {"a clip the sprite does not cover", kSpriteOpAlphaBlend, kNeutralColour, false, {5, 10, 20, 20}},
        {"a clip past the surfaces", kSpriteOpAlphaBlend, kNeutralColour, false, {50, 40, 20, 20}},
        {"an empty clip", kSpriteOpAlphaBlend, kNeutralColour, false, {12, 12, 0, 5}},
    };
    const std::vector<uint32_t> before(target.s.pixels, target.s.pixels + static_cast<std::size_t>(target.s.pitch) * 48);
    Sse2FlagScope keep;
    for (const Case& c : cases) {
        SetSse2Flag(!c.plain);
        CVexorSprite sprite;
        make(sprite, c.op);
        sprite.SetColour(c.colour);
        if (c.depth) sprite.SetDepth(5, true, false);
        EXPECT_FALSE(sprite.DrawOver(target.s, under.s, c.clip)) << c.what;
    }
    OwnKindSprite own;
    make(own, kSpriteOpAlphaBlend);
    EXPECT_FALSE(own.DrawOver(target.s, under.s, rect)) << "a kind of its own";
    CVexorSprite onto;
    make(onto, kSpriteOpAlphaBlend);
    EXPECT_FALSE(onto.DrawOver(under.s, under.s, rect)) << "the picture as its own target";
    EXPECT_EQ(std::vector<uint32_t>(target.s.pixels, target.s.pixels + static_cast<std::size_t>(target.s.pitch) * 48), before);
}

}  // namespace

// A sprite whose surface keeps its row facts (a cloud clear round its ink, the same cloud in one
// colour, which is blended from its alpha bytes, a band of one word a row) draws the words the
// same sprite draws from the same pixels without them, on its own and over a kept picture: every
// sprite alpha, both arithmetic variants, sources partly off their surface, clips anywhere.
TEST(SpriteDraw, ABlendFromRowsKeptWritesTheWordsOfTheRowsRead) {
    Sse2FlagScope keep;
    std::mt19937 rng(1290);
    constexpr int32_t kW = 160, kH = 90;
    Surf under(kW, kH);
    under.Randomise(rng);
    // The cloud: ink in a span of each row that narrows to nothing at the top and bottom.
    Surf cloud(120, 70), band(120, 70), white(120, 70);
    cloud.Randomise(rng);
    for (int32_t y = 0; y < 70; ++y) {
        const int32_t half = std::max(0, 60 - std::abs(35 - y) * 2);
        for (int32_t x = 0; x < 120; ++x)
            if (x < 60 - half || x >= 60 + half) *cloud.s.PixelAt(x, y) &= 0x00FFFFFFu;
    }
    // The cloud in white at its alphas (its clear pixels keep their colours).
    for (int32_t y = 0; y < 70; ++y)
        for (int32_t x = 0; x < 120; ++x) {
            const uint32_t p = *cloud.s.PixelAt(x, y);
            *white.s.PixelAt(x, y) = p >> 24 ? (p & 0xFF000000u) | 0x00FFFFFFu : p;
        }
    for (int32_t y = 0; y < 70; ++y) {
        const uint32_t word = RandomTestPixel(rng);
        for (int32_t x = 0; x < 120; ++x) *band.s.PixelAt(x, y) = word;
    }
    struct Place {
        VxRect rect, src;
    };
    const Place places[] = {{{10, 7, 120, 70}, {0, 0, 120, 70}}, {{30, 20, 100, 60}, {-15, 25, 100, 60}}};
    int compared = 0;
    for (Surf* picture : {&cloud, &band, &white}) {
        Surf kept(120, 70);
        kept.s.Copy(&picture->s, {0, 0, 120, 70}, 0, 0);
        kept.s.KeepRowFacts();
        ASSERT_NE(kept.s.RowFacts(), nullptr);
        EXPECT_EQ(kept.s.RowFacts()->uniform, picture == &band);
        EXPECT_EQ(kept.s.RowFacts()->oneColour, picture == &white);
        for (bool sse2 : {true, false}) {
            SetSse2Flag(sse2);
            for (uint8_t alpha : {1, 77, 128, 255})
                for (const Place& place : places) {
                    SCOPED_TRACE(std::string(picture == &band ? "band " : picture == &white ? "white cloud " : "cloud ") +
                                 (sse2 ? "sse2" : "plain") + " alpha " +
                                 std::to_string(alpha) + " at " + std::to_string(place.rect.x));
                    CVexorSprite withFacts, without;
                    for (CVexorSprite* s : {&withFacts, &without}) {
                        s->Bind(1, place.rect, nullptr, kSpriteOpAlphaBlend);
                        s->SetSurface(s == &withFacts ? &kept.s : &picture->s);
                        s->SetSourceRect(place.src);
                        s->SetAlpha(alpha);
                    }
                    const VxRect drawn = place.src.x < 0 ? VxRect{place.rect.x + 15, place.rect.y, 85, 45} : place.rect;
                    for (const VxRect clip : {drawn, VxRect{drawn.x + 3, drawn.y + 5, 37, 11}, VxRect{drawn.x + 40, drawn.y, 1, 40}}) {
                        Surf one(kW, kH), two(kW, kH);
                        one.Randomise(rng);
                        two.s.Copy(&one.s, {0, 0, kW, kH}, 0, 0);
                        withFacts.Draw(one.s, clip, {0, 0});
                        without.Draw(two.s, clip, {0, 0});
                        ExpectSamePixels(one.s, two.s, kW, kH, "drawn from the rows");
                        ASSERT_TRUE(withFacts.DrawOver(one.s, under.s, clip));
                        ASSERT_TRUE(without.DrawOver(two.s, under.s, clip));
                        ExpectSamePixels(one.s, two.s, kW, kH, "drawn over from the rows");
                        ++compared;
                    }
                }
        }
        EXPECT_NE(kept.s.RowFacts(), nullptr) << "drawing from a surface leaves its facts";
    }
    EXPECT_EQ(compared, 3 * 2 * 4 * 2 * 3);
}
