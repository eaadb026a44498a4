// A colour multiplier worked into a surface once (ModulateSurfaceColour): a blend sprite drawing
// 1:1 from the result at the neutral colour writes the words a sprite drawing the original in
// that colour writes, at every sprite alpha, in both arithmetic variants of the kernels, over
// random targets, for rows of every length the wide forms split, clipped anywhere, drawn at an
// origin and blended over a kept picture.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/kernels/PixelMath.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/surface/Blit.h"
#include "graphics/surface/Geometry.h"
#include "tests/graphics/RandomPixels.h"
#include "tests/graphics/SurfaceCompare.h"

namespace {

struct BakeTestSurface {
    BakeTestSurface(int32_t w, int32_t h) { EXPECT_TRUE(s.Create(w, h, &zngl::GetDefaultAllocator())); }
    void Randomise(std::mt19937& rng) {
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = 0; x < s.pitch; ++x) *s.PixelAt(x, y) = RandomTestPixel(rng);
    }
    CVexorSurface s;
};

struct KernelVariantScope {
    KernelVariantScope() : was(GetSse2Flag() != 0) {}
    ~KernelVariantScope() { SetSse2Flag(was); }
    bool was;
};

TEST(BakedColour, EveryPixelBecomesTheSampleTheColourMultiplierGives) {
    std::mt19937 rng(11);
    BakeTestSurface s(37, 5);
    s.Randomise(rng);
    BakeTestSurface original(37, 5);
    original.s.Copy(&s.s, {0, 0, 37, 5}, 0, 0);
    const uint32_t colour = 0x403C3A37u;
    ModulateSurfaceColour(s.s, colour);
    int64_t wrong = 0;
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 37; ++x)
            wrong += *s.s.PixelAt(x, y) != kernels::ModulateColour(*original.s.PixelAt(x, y), colour);
    EXPECT_EQ(wrong, 0);
    // The neutral colour leaves every word.
    BakeTestSurface again(37, 5);
    again.s.Copy(&original.s, {0, 0, 37, 5}, 0, 0);
    ModulateSurfaceColour(again.s, kNeutralColour);
    ExpectSamePixels(again.s, original.s, 37, 5, "original");
}

TEST(BakedColour, ABakedSurfaceAtTheNeutralColourDrawsAsTheOriginalInItsColour) {
    KernelVariantScope keep;
    std::mt19937 rng(2031);
    constexpr int32_t kW = 170, kH = 60;
    // Widths around the sixteen- and eight-pixel steps of the wide forms.
    const int32_t widths[] = {1, 7, 16, 37, 150};
    // The city view's shading bands and flyers, and colours at the rule's edges.
    const uint32_t colours[] = {0x403C3A37u, 0x4003080Cu, 0x1AFFFFFFu, 0x1E050505u, 0xFF00FF80u, 0x01404040u};
    int32_t compared = 0;
    for (const int32_t w : widths) {
        BakeTestSurface picture(w, 40);
        picture.Randomise(rng);
        for (const uint32_t colour : colours) {
            BakeTestSurface baked(w, 40);
            baked.s.Copy(&picture.s, {0, 0, w, 40}, 0, 0);
            ModulateSurfaceColour(baked.s, colour);
            for (bool sse2 : {true, false}) {
                SetSse2Flag(sse2);
                for (uint8_t alpha : {1, 77, 128, 254, 255}) {
                    SCOPED_TRACE(std::string(sse2 ? "sse2" : "plain") + " width " + std::to_string(w) + " colour " +
                                 std::to_string(colour) + " alpha " + std::to_string(alpha));
                    const VxRect place{9, 6, w, 40};
                    CVexorSprite old, now;
                    old.Bind(1, place, nullptr, kSpriteOpAlphaBlend);
                    old.SetSurface(&picture.s);
                    old.SetColour(colour);
                    now.Bind(1, place, nullptr, kSpriteOpAlphaBlend);
                    now.SetSurface(&baked.s);
                    for (CVexorSprite* sprite : {&old, &now}) {
                        sprite->SetSourceRect({0, 0, w, 40});
                        sprite->SetAlpha(alpha);
                    }
                    ASSERT_EQ(now.Colour(), kNeutralColour);
                    for (const VxRect clip : {VxRect{0, 0, kW, kH}, VxRect{place.x + 3, place.y + 5, 29, 11},
                                              VxRect{place.x + 1, place.y + 2, 1, 1}}) {
                        for (const VxPoint origin : {VxPoint{0, 0}, VxPoint{5, 3}}) {
                            BakeTestSurface one(kW, kH), two(kW, kH);
                            one.Randomise(rng);
                            two.s.Copy(&one.s, {0, 0, kW, kH}, 0, 0);
                            old.Draw(one.s, clip, origin);
                            now.Draw(two.s, clip, origin);
                            ExpectSamePixels(two.s, one.s, kW, kH, "drawn in the colour");
                            ++compared;
                        }
                        // Blended over a kept picture straight into the target, against the
                        // original drawn in its colour over a copy of that picture.
                        BakeTestSurface under(kW, kH), one(kW, kH), two(kW, kH);
                        under.Randomise(rng);
                        one.Randomise(rng);
                        two.s.Copy(&one.s, {0, 0, kW, kH}, 0, 0);
                        const VxRect part = IntersectRect(clip, place);
                        if (!now.DrawOver(two.s, under.s, part)) {
                            two.s.Copy(&under.s, {part.x, part.y, part.w, part.h}, part.x, part.y);
                            now.Draw(two.s, part, {0, 0});
                        }
                        one.s.Copy(&under.s, {part.x, part.y, part.w, part.h}, part.x, part.y);
                        old.Draw(one.s, part, {0, 0});
                        ExpectSamePixels(two.s, one.s, kW, kH, "drawn in the colour over a copy");
                    }
                }
            }
        }
    }
    EXPECT_EQ(compared, 5 * 6 * 2 * 5 * 3 * 2);
}

}  // namespace
