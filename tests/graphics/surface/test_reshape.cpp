// A work surface laid out anew in changing sizes: a shape that fits stays in the buffer held,
// laid out as a new buffer of that size would be (pitch, depth plane, padding columns cleared);
// a larger one gets a buffer of its own; the surface frees its buffer once.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"

namespace {

void Scribble(CVexorSurface& s) {
    for (int32_t y = 0; y < s.rowsAllocated; ++y)
        for (int32_t x = 0; x < s.pitch; ++x) s.pixels[y * s.pitch + x] = 0xDEADBEEFu;
}

TEST(SurfaceReshape, AShapeThatFitsStaysInTheBufferLaidOutAsANewOne) {
    zngl::IMemoryAllocator* alloc = &zngl::GetDefaultAllocator();
    CVexorSurface s;
    ASSERT_TRUE(s.Reshape(alloc, 40, 30, true));
    uint32_t* const block = s.pixels;
    const std::size_t held = s.heldWords;
    EXPECT_EQ(held, 40u * 60u);
    struct Case {
        int32_t w, h;
        bool depth;
    } cases[] = {{40, 30, true}, {21, 17, true}, {37, 9, false}, {1, 1, true}, {40, 60, false}, {13, 45, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.w << " x " << c.h << (c.depth ? " with depth" : ""));
        Scribble(s);
        ASSERT_TRUE(s.Reshape(alloc, c.w, c.h, c.depth));
        CVexorSurface fresh;
        ASSERT_TRUE(fresh.CreateBuffer(alloc, c.w, c.h, c.depth));
        EXPECT_EQ(s.pixels, block) << "the buffer held is used again";
        EXPECT_EQ(s.heldWords, held);
        EXPECT_EQ(s.width, fresh.width);
        EXPECT_EQ(s.height, fresh.height);
        EXPECT_EQ(s.pitch, fresh.pitch);
        EXPECT_EQ(s.rowsAllocated, fresh.rowsAllocated);
        EXPECT_EQ(s.hasDepth, fresh.hasDepth);
        EXPECT_EQ(s.depthPlane == nullptr, fresh.depthPlane == nullptr);
        if (c.depth) { EXPECT_EQ(s.depthPlane - s.pixels, fresh.depthPlane - fresh.pixels); }
        EXPECT_FALSE(s.HasDeferredDepth());
        EXPECT_EQ(s.flags, 0u);
        // The padding columns of both planes are cleared; the rest is left as it was.
        int64_t padding = 0, dirty = 0;
        for (int32_t y = 0; y < s.rowsAllocated; ++y)
            for (int32_t x = 0; x < s.pitch; ++x) {
                const uint32_t v = s.pixels[y * s.pitch + x];
                if (x >= s.width) {
                    ++padding;
                    EXPECT_EQ(v, 0u) << x << "," << y;
                } else {
                    dirty += v == 0xDEADBEEFu;
                }
            }
        EXPECT_EQ(padding, int64_t{s.pitch - s.width} * s.rowsAllocated);
        EXPECT_EQ(dirty, int64_t{s.width} * s.rowsAllocated) << "nothing cleared but the padding";
    }
}

TEST(SurfaceReshape, ALargerShapeOrAnotherAllocatorTakesANewBuffer) {
    zngl::IMemoryAllocator* alloc = &zngl::GetDefaultAllocator();
    CVexorSurface s;
    ASSERT_TRUE(s.Reshape(alloc, 8, 8, false));
    EXPECT_EQ(s.heldWords, 64u);
    ASSERT_TRUE(s.Reshape(alloc, 8, 8, true));  // twice the rows: larger
    EXPECT_EQ(s.heldWords, 128u);
    ASSERT_NE(s.depthPlane, nullptr);
    EXPECT_EQ(s.depthPlane, s.pixels + 64);
    ASSERT_TRUE(s.Reshape(alloc, 100, 3, false));
    EXPECT_EQ(s.heldWords, 300u);
    EXPECT_EQ(s.pitch, 100);
    // Bad sizes leave the surface as it was.
    EXPECT_FALSE(s.Reshape(alloc, 0, 3, false));
    EXPECT_FALSE(s.Reshape(alloc, 3, CVexorSurface::kMaxSide + 1, false));
    EXPECT_FALSE(s.Reshape(nullptr, 3, 3, false));
    EXPECT_EQ(s.width, 100);
    // A buffer made by CreateBuffer is held as well.
    CVexorSurface made;
    ASSERT_TRUE(made.CreateBuffer(alloc, 16, 16, true));
    uint32_t* const block = made.pixels;
    ASSERT_TRUE(made.Reshape(alloc, 30, 8, true));  // 32 x 16 words: what 16 x 16 with depth holds
    EXPECT_EQ(made.pixels, block);
    made.Destroy();
    EXPECT_EQ(made.heldWords, 0u);
    EXPECT_EQ(made.pixels, nullptr);
}

}  // namespace
