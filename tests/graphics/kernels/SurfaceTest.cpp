// Surfaces: creation and layout, release, the pixel operations and the blit front ends.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "graphics/surface/Blit.h"
#include "graphics/kernels/PixelMath.h"
#include "tests/graphics/kernels/KernelTestSupport.h"
#include "tests/platform/MappingFlags.h"
#include "engine/MemoryAllocator.h"

namespace {

// Checks CVexorSurface and the functions around it against exact pixel values, buffer layouts and
// block counts. Most tests build their surfaces on the fixture's guarded allocator, whose non-zero
// fill, live-block count, used size and refusal switch show what was cleared, released or denied.
// The large-page test uses the default allocator instead, because it inspects real memory
// mappings. A typical test creates a surface, writes known words through its pixel pointer, runs
// one operation and reads the result back by pitch, so padding columns are checked as well as
// visible ones.
class SurfaceTest : public testing::Test {
protected:
    // Runs after the test body, when its local surfaces are already destroyed, so writes made
    // during their release are covered too.
    void TearDown() override { EXPECT_TRUE(alloc_.GuardsIntact()); }
    // A fixture member, so it outlives the surfaces declared in a test body, whose destructors
    // hand their buffers back to it.
    GuardedAllocator alloc_;
};

TEST_F(SurfaceTest, NewSurfaceHoldsANeutralContext) {
    CVexorSurface s;
    EXPECT_EQ(s.pixels, nullptr);
    EXPECT_EQ(s.blitContext.alpha, 255);
    EXPECT_EQ(s.blitContext.colour, kNeutralColour);
    EXPECT_EQ(s.blitContext.source, nullptr);
    EXPECT_EQ(s.blitContext.depth, 0u);
    EXPECT_EQ(s.flags, 0);
}

TEST_F(SurfaceTest, CreateLaysOutPitchPlanesAndClearsEverything) {
    struct Case {
        int32_t w, h;
        bool depth;
        int32_t pitch;
    };
    // The pitch is the width rounded up to a multiple of four pixels, which is 16 bytes: 5 gives
    // 8, 1023 gives 1024, and 1920 stays as it is.
    const Case cases[] = {{1, 1, false, 4},  {2, 3, true, 4},     {3, 5, false, 4},          {4, 2, true, 4},
                          {5, 7, true, 8},   {1920, 2, true, 1920}, {1023, 3, false, 1024},  {CVexorSurface::kMaxSide, 1, false, 32764}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.depth ? " with depth" : ""));
        CVexorSurface s;
        ASSERT_TRUE(s.CreateBuffer(&alloc_, c.w, c.h, c.depth));
        EXPECT_EQ(s.width, c.w);
        EXPECT_EQ(s.height, c.h);
        EXPECT_EQ(s.pitch, c.pitch);
        // The depth plane is counted as extra rows of the same buffer: 2x3 with depth makes 6
        // rows.
        EXPECT_EQ(s.rowsAllocated, c.depth ? 2 * c.h : c.h);
        EXPECT_EQ(s.hasDepth != 0, c.depth);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s.pixels) % 16, 0u);
        EXPECT_EQ(s.allocator, &alloc_);
        // Counted in 32-bit words, not bytes. For 5x7 with depth a plane is 8 * 7 = 56 words, so
        // the depth plane starts 56 words after the pixels.
        const size_t plane = static_cast<size_t>(c.pitch) * static_cast<size_t>(c.h);
        if (c.depth) {
            EXPECT_EQ(s.depthPlane, s.pixels + plane);
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s.depthPlane) % 16, 0u);
        } else {
            EXPECT_EQ(s.depthPlane, nullptr);
        }
        // The allocator hands out non-zero bytes: padding columns and depth plane must be cleared.
        const size_t words = plane * (c.depth ? 2 : 1);
        size_t nonZero = 0;
        for (size_t i = 0; i < words; ++i) nonZero += s.pixels[i] != 0;
        EXPECT_EQ(nonZero, 0u);
        // The previous case's surface died with its loop pass, so this is one buffer alone: 5x7
        // with depth uses 112 words, or 448 bytes.
        EXPECT_EQ(alloc_.GetUsedSize(), words * 4);
    }
    EXPECT_EQ(alloc_.LiveBlocks(), 0u) << "every buffer went back to its allocator";
}

TEST_F(SurfaceTest, UnclearedCreateClearsOnlyThePadding) {
    struct Case {
        int32_t w, h, pitch;
    };
    const Case cases[] = {{1, 1, 4}, {3, 5, 4}, {4, 2, 4}, {5, 7, 8}, {1023, 3, 1024}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.w << "x" << c.h);
        CVexorSurface s;
        ASSERT_TRUE(s.Create(2, 2, &alloc_));  // an earlier buffer is released
        ASSERT_TRUE(s.Create(c.w, c.h, &alloc_, CVexorSurface::Init::Uncleared));
        EXPECT_EQ(s.width, c.w);
        EXPECT_EQ(s.height, c.h);
        EXPECT_EQ(s.pitch, c.pitch);
        EXPECT_EQ(s.rowsAllocated, c.h);
        EXPECT_EQ(s.hasDepth, 0);
        EXPECT_EQ(s.depthPlane, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(s.pixels) % 16, 0u);
        // Also proves that the 2x2 buffer is gone: its 4 * 2 * 4 = 32 bytes would otherwise be
        // added to the sum.
        EXPECT_EQ(alloc_.GetUsedSize(), static_cast<size_t>(c.pitch) * static_cast<size_t>(c.h) * 4);
        // The allocator hands out non-zero bytes: they stay in the pixels, the padding is cleared.
        size_t padding = 0, keptPixels = 0;
        for (int32_t y = 0; y < c.h; ++y)
            for (int32_t x = 0; x < c.pitch; ++x) {
                // Steps by pitch rather than width so that x reaches the padding; for 5x7 that is
                // 21 padding words beside 35 pixels.
                const uint32_t v = s.pixels[static_cast<size_t>(y) * static_cast<size_t>(c.pitch) + static_cast<size_t>(x)];
                if (x >= c.w) padding += v != 0;
                else keptPixels += v != 0;
            }
        EXPECT_EQ(padding, 0u);
        // A single visible pixel cleared by Create would make this count fall short, so callers of
        // Uncleared must write the pixels before they rely on them.
        EXPECT_EQ(keptPixels, static_cast<size_t>(c.w) * static_cast<size_t>(c.h));
    }
    CVexorSurface s;
    // The uncleared path has to refuse the same bad input as the cleared one: an empty side, a
    // side past kMaxSide, no allocator, and an allocator that gives nothing.
    EXPECT_FALSE(s.Create(0, 4, &alloc_, CVexorSurface::Init::Uncleared));
    EXPECT_FALSE(s.Create(4, CVexorSurface::kMaxSide + 1, &alloc_, CVexorSurface::Init::Uncleared));
    EXPECT_FALSE(s.Create(4, 4, nullptr, CVexorSurface::Init::Uncleared));
    alloc_.SetRefuse(true);
    EXPECT_FALSE(s.Create(4, 4, &alloc_, CVexorSurface::Init::Uncleared));
    alloc_.SetRefuse(false);
    EXPECT_EQ(s.pixels, nullptr);
    EXPECT_EQ(alloc_.LiveBlocks(), 0u);
}

// A screen-sized buffer is written whole soon after it is made: its pixel rows ask for
// large pages (the depth plane, often never used, does not), cleared or not.
TEST_F(SurfaceTest, ScreenSizedPixelRowsAskForLargePages) {
    if (!testsupport::LargePagesAvailable()) GTEST_SKIP() << "the system has no large pages";
    // 2 MiB, the large page size that the address rounding below works with.
    constexpr std::uintptr_t kLarge = std::uintptr_t{2} << 20;
    for (CVexorSurface::Init init : {CVexorSurface::Init::Cleared, CVexorSurface::Init::Uncleared}) {
        CVexorSurface s;
        ASSERT_TRUE(s.Create(1920, 1200, &zngl::GetDefaultAllocator(), init));
        const auto start = reinterpret_cast<std::uintptr_t>(s.pixels);
        // Rounds up to the next 2 MiB boundary, since the unaligned head of the buffer cannot be a
        // whole large page. The buffer has 1920 * 1200 * 4 = 9216000 bytes, so the rounded address
        // still lies inside it.
        const auto* inner = reinterpret_cast<const void*>((start + kLarge - 1) & ~(kLarge - 1));
        const std::string flags = testsupport::MappingFlags(inner);
        ASSERT_FALSE(flags.empty());
        // hg is the flag Linux lists for a mapping advised to use huge pages. The spaces around it
        // make the search match the whole flag and not part of another word.
        EXPECT_NE(flags.find(" hg "), std::string::npos) << "init " << static_cast<int>(init) << ": " << flags;
        if (init == CVexorSurface::Init::Cleared) {
            EXPECT_EQ(s.pixels[0], 0u);
        }
        // 1920 is already a multiple of four, so pitch equals width and this index is the very
        // last pixel; writing it shows that the buffer is usable to its end.
        s.pixels[1920 * 1200 - 1] = 0x12345678u;
        EXPECT_EQ(s.pixels[1920 * 1200 - 1], 0x12345678u);
    }
    CVexorSurface deep;
    ASSERT_TRUE(deep.CreateBuffer(&zngl::GetDefaultAllocator(), 1920, 1200, true));
    const auto depth = reinterpret_cast<std::uintptr_t>(deep.depthPlane);
    // One large page beyond the first boundary keeps the probe well away from the end of the pixel
    // rows, whose mapping does carry the flag. It is less than 4 MiB into a plane of about 8.8
    // MiB.
    const auto* depthInner = reinterpret_cast<const void*>(((depth + kLarge - 1) & ~(kLarge - 1)) + kLarge);
    // Row 600 of 1200 is the middle of the pixel rows, far from both ends of the range.
    EXPECT_NE(testsupport::MappingFlags(deep.pixels + 1920 * 600).find(" hg "), std::string::npos);
    EXPECT_EQ(testsupport::MappingFlags(depthInner).find(" hg "), std::string::npos) << "the depth plane";
}

TEST_F(SurfaceTest, CreateRefusesWhatItCannotHold) {
    struct Case {
        const char* what;
        int32_t w, h;
    };
    const Case cases[] = {{"zero width", 0, 4},  {"zero height", 4, 0},       {"negative width", -4, 4},
                          {"negative height", 4, -1}, {"too wide", CVexorSurface::kMaxSide + 1, 1},
                          {"too tall", 1, 40000}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CVexorSurface s;
        // The allocator is willing here, so the refusal has to come from the size.
        EXPECT_FALSE(s.Create(c.w, c.h, &alloc_));
        EXPECT_EQ(s.pixels, nullptr);
    }
    CVexorSurface s;
    EXPECT_FALSE(s.Create(4, 4, nullptr));
    alloc_.SetRefuse(true);
    EXPECT_FALSE(s.CreateBuffer(&alloc_, 4, 4, true));
    EXPECT_EQ(s.pixels, nullptr);
    EXPECT_EQ(s.depthPlane, nullptr);
    EXPECT_EQ(s.hasDepth, 0);
    alloc_.SetRefuse(false);
    // A surface that had a buffer and fails to get a new one is left without any.
    ASSERT_TRUE(s.Create(4, 4, &alloc_));
    alloc_.SetRefuse(true);
    EXPECT_FALSE(s.Create(8, 8, &alloc_));
    EXPECT_EQ(s.pixels, nullptr);
    EXPECT_EQ(alloc_.LiveBlocks(), 0u);
    alloc_.SetRefuse(false);
}

TEST_F(SurfaceTest, RecreateAndDestroyReleaseTheBuffer) {
    CVexorSurface s;
    ASSERT_TRUE(s.Create(10, 10, &alloc_));
    ASSERT_TRUE(s.CreateBuffer(&alloc_, 3, 3, true));
    // Pixels and depth share one block, and the 10x10 buffer was released when the second one was
    // made.
    EXPECT_EQ(alloc_.LiveBlocks(), 1u);
    // Move the context and flags off their defaults, so that the checks after Destroy prove a
    // reset and not just untouched values.
    s.blitContext.alpha = 3;
    s.blitContext.colour = 7;
    s.flags = kSurfaceShown;
    s.Destroy();
    EXPECT_EQ(alloc_.LiveBlocks(), 0u);
    EXPECT_EQ(s.pixels, nullptr);
    EXPECT_EQ(s.depthPlane, nullptr);
    EXPECT_EQ(s.width, 0);
    EXPECT_EQ(s.pitch, 0);
    EXPECT_EQ(s.blitContext.alpha, 255);
    EXPECT_EQ(s.blitContext.colour, kNeutralColour);
    EXPECT_EQ(s.flags, 0);
    s.Destroy();  // twice is harmless
}

TEST_F(SurfaceTest, NewAndDeleteSurfaceGoThroughTheAllocator) {
    CVexorSurface* s = NewSurface(&alloc_);
    ASSERT_NE(s, nullptr);
    // ownerAllocator is where the surface object itself came from; the allocator given to Create
    // is kept separately for the pixel buffer.
    EXPECT_EQ(s->ownerAllocator, &alloc_);
    ASSERT_TRUE(s->Create(8, 8, &alloc_));
    // One block for the surface object and one for its pixels.
    EXPECT_EQ(alloc_.LiveBlocks(), 2u);
    DeleteSurface(s);
    EXPECT_EQ(alloc_.LiveBlocks(), 0u);
    DeleteSurface(nullptr);

    // A surface marked not owned only loses its buffer.
    CVexorSurface* kept = NewSurface(&alloc_);
    ASSERT_TRUE(kept->Create(4, 4, &alloc_));
    kept->notOwned = true;
    DeleteSurface(kept);
    // The block left is the surface object, which is why kept may still be read and changed below.
    EXPECT_EQ(alloc_.LiveBlocks(), 1u);
    EXPECT_EQ(kept->pixels, nullptr);
    // The mark must be taken off before the second call, or the object would stay allocated and
    // the count below would be 1.
    kept->notOwned = false;
    DeleteSurface(kept);
    EXPECT_EQ(alloc_.LiveBlocks(), 0u);

    alloc_.SetRefuse(true);
    EXPECT_EQ(NewSurface(&alloc_), nullptr);
    alloc_.SetRefuse(false);
    EXPECT_EQ(NewSurface(nullptr), nullptr);
}

TEST_F(SurfaceTest, SurfaceArrays) {
    CVexorSurface* a = NewSurfaceArray(&alloc_, 3);
    ASSERT_NE(a, nullptr);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a[i].blitContext.alpha, 255);
        ASSERT_TRUE(a[i].Create(4 + i, 2, &alloc_));
    }
    // The three surfaces sit in one block, and their three buffers make four.
    EXPECT_EQ(alloc_.LiveBlocks(), 4u);
    DeleteSurface(&a[1]);  // part of the array: only its buffer goes
    EXPECT_EQ(alloc_.LiveBlocks(), 3u);
    // Takes the same count as NewSurfaceArray and copes with an element that has already lost its
    // buffer, as a[1] has.
    DestroySurfaceArray(a, 3);
    EXPECT_EQ(alloc_.LiveBlocks(), 0u);
    DestroySurfaceArray(nullptr, 0);
    EXPECT_EQ(NewSurfaceArray(&alloc_, 0), nullptr);
}

TEST_F(SurfaceTest, PixelAtCoversThePitchAndNothingElse) {
    CVexorSurface s;
    EXPECT_EQ(s.PixelAt(0, 0), nullptr);
    ASSERT_TRUE(s.Create(5, 3, &alloc_));
    EXPECT_EQ(s.PixelAt(0, 0), s.pixels);
    // Column 7 is padding on a surface 5 wide but within its pitch of 8, so it has an address:
    // word 2 * 8 + 7 = 23.
    EXPECT_EQ(s.PixelAt(7, 2), s.pixels + 2 * 8 + 7);
    EXPECT_EQ(s.PixelAt(8, 0), nullptr);
    EXPECT_EQ(s.PixelAt(-1, 0), nullptr);
    EXPECT_EQ(s.PixelAt(0, 3), nullptr);
    EXPECT_EQ(s.PixelAt(0, -1), nullptr);
}

TEST_F(SurfaceTest, ClearAndClearDepth) {
    CVexorSurface s;
    ASSERT_TRUE(s.CreateBuffer(&alloc_, 5, 2, true));
    // 16 words are the whole plane, two rows of pitch 8, so padding is included in both planes.
    for (int i = 0; i < 16; ++i) s.pixels[i] = s.depthPlane[i] = 0x12345678u;
    s.Clear();
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(s.pixels[i], 0u);
        EXPECT_EQ(s.depthPlane[i], 0x12345678u);
    }
    // The value is stored as given in the padding columns too.
    s.ClearDepth(0x00FFFFFFu);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(s.depthPlane[i], 0x00FFFFFFu);
}

TEST_F(SurfaceTest, FillRectModes) {
    CVexorSurface s;
    ASSERT_TRUE(s.Create(5, 4, &alloc_));  // pitch 8
    const uint32_t base = Bgra(10, 20, 30, 40);
    auto reset = [&] {
        for (int i = 0; i < 32; ++i) s.pixels[i] = base;
    };
    struct Case {
        const char* what;
        BlitRect r;
        uint32_t colour;
        int mode;
        // x1 and y1 are exclusive, so four zeros describe an empty block: nothing may change.
        int32_t x0, y0, x1, y1;  // expected changed block
        uint32_t expect;
    };
    const uint32_t half = Bgra(200, 100, 0, 128);
    const uint32_t blended = kernels::BlendPixel(half, base, 128);
    // Rectangles are x, y, width, height, and clipping keeps the part inside. {-3, -3, 5, 4} spans
    // columns -3 to 1 and rows -3 to 0, which leaves two pixels of row 0. A negative width draws
    // nothing here, whereas Blit mirrors on it.
    const Case cases[] = {
        {"fill", {1, 1, 2, 2}, 0xAABBCCDDu, 0, 1, 1, 3, 3, 0xAABBCCDDu},
        {"fill 0 clears", {0, 0, 5, 4}, 0, 0, 0, 0, 5, 4, 0},
        {"clipped to the pitch and height", {3, 2, 100, 100}, 7, 0, 3, 2, 8, 4, 7},
        {"clipped at the top left", {-3, -3, 5, 4}, 7, 0, 0, 0, 2, 1, 7},
        {"a whole row of the pitch", {0, 1, 100, 1}, 0x11223344u, 0, 0, 1, 8, 2, 0x11223344u},
        {"seven from the second column", {1, 2, 7, 2}, 0xFF000000u, 0, 1, 2, 8, 4, 0xFF000000u},
        {"blend by the colour's alpha (mode 1)", {0, 0, 2, 1}, half, 1, 0, 0, 2, 1, blended},
        {"blend (mode 2)", {0, 0, 2, 1}, half, 2, 0, 0, 2, 1, blended},
        {"blend with alpha 255 sets", {0, 0, 1, 1}, 0xFF010203u, 2, 0, 0, 1, 1, 0xFF010203u},
        {"blend with alpha 0 changes nothing", {0, 0, 5, 4}, 0x00FFFFFFu, 1, 0, 0, 0, 0, 0},
        {"negative width", {4, 0, -2, 2}, 7, 0, 0, 0, 0, 0, 0},
        {"unknown mode", {0, 0, 5, 4}, 7, 3, 0, 0, 0, 0, 0},
        {"wholly outside", {9, 0, 2, 2}, 7, 0, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        reset();
        s.FillRect(c.r, c.colour, c.mode);
        // Scans the padding columns as well, because fills are clipped to the pitch and not to the
        // width.
        for (int32_t y = 0; y < 4; ++y)
            for (int32_t x = 0; x < 8; ++x) {
                const bool in = x >= c.x0 && x < c.x1 && y >= c.y0 && y < c.y1;
                EXPECT_EQ(Px(s, x, y), in ? c.expect : base) << x << "," << y;
            }
    }
    // The table takes its blended value from the kernel, so the kernel is pinned here by hand. At
    // alpha 128 the weights are 129 for the colour and 128 for the base: blue is (25800 + 1280) >>
    // 8 = 105.
    EXPECT_EQ(blended, Bgra((200 * 129 + 10 * 128) >> 8, (100 * 129 + 20 * 128) >> 8, (30 * 128) >> 8,
                            (128 * 129 + 40 * 128) >> 8));
}

TEST_F(SurfaceTest, GrayscaleAndSepia) {
    CVexorSurface s;
    ASSERT_TRUE(s.Create(4, 1, &alloc_));
    const std::vector<uint32_t> in = {Bgra(0, 0, 255, 200), Bgra(255, 255, 255, 255), Bgra(0, 0, 0, 7), Bgra(30, 60, 90, 0)};
    auto load = [&] {
        for (int i = 0; i < 4; ++i) s.pixels[i] = in[i];
    };
    // The usual 0.299, 0.587 and 0.114 luminance weights in 16-bit fixed point, rounded down. Pure
    // red gives 19595 * 255 >> 16 = 76.
    auto luma = [](uint32_t p) {
        return (19595u * ((p >> 16) & 255) + 38469u * ((p >> 8) & 255) + 7471u * (p & 255)) >> 16;
    };
    load();
    s.Grayscale(255);
    for (int i = 0; i < 4; ++i) {
        const uint32_t y = luma(in[i]);
        // Only the colour channels are toned; alpha stays, even when it is 0.
        EXPECT_EQ(s.pixels[i], Bgra(y, y, y, in[i] >> 24)) << i;
    }
    EXPECT_EQ(s.pixels[0], Bgra(76, 76, 76, 200));
    load();
    s.Grayscale(0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.pixels[i], in[i]);
    load();
    s.Grayscale(128);
    // Half way between the grey 76 and the pixel's own channels: red is (9804 + 32640) >> 8 = 165,
    // while blue and green, which were 0, become 38.
    EXPECT_EQ(s.pixels[0], Bgra((76 * 129 + 0 * 128) >> 8, (76 * 129) >> 8, (76 * 129 + 255 * 128) >> 8, 200));

    load();
    s.Sepia(255);
    EXPECT_EQ(luma(in[1]), 254u);                      // the weights sum to 65535
    EXPECT_EQ(s.pixels[1], Bgra(213, 252, 255, 255));  // white: blue Y-41, green Y-2, red clamped
    EXPECT_EQ(s.pixels[2], Bgra(0, 0, 20, 7));        // black: only red lifts
    // Pure red has luminance 76, so blue is 76 - 41, green 76 - 2 and red 76 + 20, with no
    // clamping.
    EXPECT_EQ(s.pixels[0], Bgra(35, 74, 96, 200));
    load();
    s.Sepia(-5);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(s.pixels[i], in[i]);
    // No reload is needed, since the call with -5 left the input as it was.
    s.Sepia(1000);  // clamped to 255
    EXPECT_EQ(s.pixels[1], Bgra(213, 252, 255, 255));
}

TEST_F(SurfaceTest, FrontEnds) {
    const Sse2FlagScope plain(false);  // the plain kernels' values
    CVexorSurface src, dst;
    ASSERT_TRUE(src.Create(4, 2, &alloc_));
    ASSERT_TRUE(dst.Create(8, 4, &alloc_));
    src.pixels[0] = Bgra(0, 0, 0, 255);
    src.pixels[1] = Bgra(200, 100, 40, 255);
    src.pixels[2] = Bgra(1, 2, 3, 0);
    src.pixels[3] = Bgra(4, 5, 6, 128);

    // Copy: 1:1 opaque, alpha-0 pixels copied too.
    dst.Copy(&src, {1, 0, 3, 1}, 2, 1);
    // Source columns 1 to 3 land on columns 2 to 4, so column 5 below must still be clear.
    EXPECT_EQ(Px(dst, 2, 1), src.pixels[1]);
    EXPECT_EQ(Px(dst, 3, 1), src.pixels[2]);
    EXPECT_EQ(Px(dst, 4, 1), src.pixels[3]);
    EXPECT_EQ(Px(dst, 5, 1), 0u);

    // CopyScaled: 1:1 at equal sizes, bilinear when they differ.
    dst.Clear();
    dst.CopyScaled({0, 0, 4, 1}, &src, {0, 0, 2, 1});
    EXPECT_EQ(Px(dst, 0, 0), src.pixels[0]);
    // Column 1 samples the source at (1 + 0.5) / 2 - 0.5 = 0.25, a quarter of pixel 1 over black:
    // 200 / 4 = 50.
    EXPECT_EQ(Px(dst, 1, 0), Bgra(50, 25, 10, 255)) << "a mixed pixel: bilinear";
    // The last column mixes in source column 2: interpolation is clamped to the surface, not
    // to the source rectangle.
    EXPECT_EQ(Px(dst, 3, 0), Bgra(150, 75, 30, 191));
    dst.CopyScaled({0, 2, 2, 1}, &src, {0, 0, 2, 1});
    EXPECT_EQ(Px(dst, 1, 2), src.pixels[1]);

    // BlendScaled: the per-pixel alpha blend at a global alpha.
    dst.Clear();
    dst.BlendScaled({0, 0, 2, 1}, &src, {0, 0, 2, 1}, 128);
    // The destination is clear, so just the source's share remains: 200 * 129 >> 8 = 100, and 255
    // * 129 >> 8 = 128 for alpha.
    EXPECT_EQ(Px(dst, 1, 0), Bgra(100, 50, 20, 128));

    // DrawImage and DrawImageTinted.
    dst.Clear();
    DrawImage({0, 0, 4, 1}, {0, 0, 4, 1}, &dst, &src, 255, ScaleMode::OneToOne, BlitOp::Blend);
    EXPECT_EQ(Px(dst, 1, 0), src.pixels[1]);
    EXPECT_EQ(Px(dst, 2, 0), 0u) << "alpha 0 leaves the destination";
    DrawImageTinted({0, 1, 2, 1}, {0, 0, 2, 1}, &dst, &src, 0x40202020u, 255, ScaleMode::OneToOne, BlitOp::Copy);
    // A tint byte of 0x40 leaves its channel unchanged, so alpha stays 255, and 0x20 gives half:
    // 200 becomes 100.
    EXPECT_EQ(Px(dst, 1, 1), Bgra(100, 50, 20, 255)) << "0x40202020 halves the colour";
    // Nothing to compare afterwards: the call passes by returning.
    DrawImage({0, 0, 4, 1}, {0, 0, 4, 1}, nullptr, &src, 255, ScaleMode::OneToOne, BlitOp::Copy);  // no destination

    // Blit, the full form: mirrored at 1:1.
    dst.Clear();
    // A width of -4 from x = 3 covers columns 3 down to 0, with the starting column included. Copy
    // also carries over the pixel with alpha 0, so all four can be compared.
    dst.Blit(&src, {3, 3, -4, 1}, {0, 0, 4, 1}, 255, kNeutralColour, ScaleMode::OneToOne, BlitOp::Copy);
    for (int x = 0; x < 4; ++x) EXPECT_EQ(Px(dst, 3 - x, 3), src.pixels[x]);
}

}  // namespace
