// Frames composed once and shared: the pixels BuildFramedSurface gives, one composition per run,
// size and operator while the same sets answer for the images, a new one when another set or
// another directory answers, and the bound on what is kept.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/surface/FramedSurfaceCache.h"
#include "tests/graphics/test_resources_fixture.h"

using restools::Image;

namespace {

// Sets 53 and 54 both hold the nine-part run 651-659 (corners 4 x 5, edges 2 x 5 and 4 x 2,
// centre 2 x 2); picture i of set 53 is 0xFF000000 + i + 1, of set 54 0x80000000 + i + 1.
std::map<int32_t, restools::Bytes> TwoFrameSets(uint32_t base53 = 0xFF000000u) {
    const uint32_t ws[3] = {4, 2, 4}, hs[3] = {5, 2, 5};
    std::vector<Image> a, b;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            a.emplace_back(ws[c], hs[r], base53 + static_cast<uint32_t>(r * 3 + c + 1));
            b.emplace_back(ws[c], hs[r], 0x80000000u + static_cast<uint32_t>(r * 3 + c + 1));
        }
    std::map<int32_t, restools::Bytes> res;
    res[1053] = restools::BuildImageSet(a, 651);
    res[1054] = restools::BuildImageSet(b, 651);
    res[vxfmt::kImageSetDirectoryResource] = restools::BuildImageSetDirectory({{53, 1053, 651, 9}, {54, 1054, 651, 9}});
    return res;
}

std::vector<uint32_t> Pixels(const CVexorSurface& s) {
    std::vector<uint32_t> v;
    for (int32_t y = 0; y < s.height; ++y)
        for (int32_t x = 0; x < s.width; ++x) v.push_back(*s.PixelAt(x, y));
    return v;
}

// BuildFramedSurface's own surface for the request.
std::vector<uint32_t> Composed(int32_t w, int32_t h, BlitOp op) {
    CVexorSurface* made = nullptr;
    if (!BuildFramedSurface(651, 659, &made, {0, 0, w, h}, FrameLayout::Auto, &zngl::GetDefaultAllocator(), op) || !made)
        return {};
    std::vector<uint32_t> v = Pixels(*made);
    DeleteSurface(made);
    return v;
}

class SharedFramesTest : public testing::Test {
protected:
    void SetUp() override { ClearSharedFramedSurfaces(); }
    void TearDown() override { ClearSharedFramedSurfaces(); }
};

TEST_F(SharedFramesTest, OneCompositionPerRunSizeAndOperator) {
    ResourceFolder folder;
    ASSERT_TRUE(folder.Start(TwoFrameSets()));
    EXPECT_EQ(SharedFramedSurface(651, 659, 30, 20, FrameLayout::Auto, BlitOp::Copy), nullptr) << "no set held";
    EXPECT_EQ(SharedFramedSurfaceCount(), 0u);
    ASSERT_EQ(LoadImageSet(53), 1);
    const uint64_t builds = SharedFramedSurfaceBuilds();
    const std::shared_ptr<CVexorSurface> a = SharedFramedSurface(651, 659, 30, 20, FrameLayout::Auto, BlitOp::Copy);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width, 30);
    EXPECT_EQ(a->height, 20);
    EXPECT_EQ(Pixels(*a), Composed(30, 20, BlitOp::Copy));
    EXPECT_EQ(SharedFramedSurface(651, 659, 30, 20, FrameLayout::Auto, BlitOp::Copy), a) << "the same frame again";
    EXPECT_EQ(SharedFramedSurfaceBuilds(), builds + 1);
    // Another size, operator or run length is a frame of its own.
    const struct {
        int32_t first, last, w, h;
        BlitOp op;
    } others[] = {{651, 659, 31, 20, BlitOp::Copy}, {651, 659, 30, 21, BlitOp::Copy},
                  {651, 659, 30, 20, BlitOp::BlendAlphaLayer}, {651, 653, 30, 20, BlitOp::Copy}};
    for (const auto& o : others) {
        const std::shared_ptr<CVexorSurface> f = SharedFramedSurface(o.first, o.last, o.w, o.h, FrameLayout::Auto, o.op);
        ASSERT_NE(f, nullptr);
        EXPECT_NE(f, a);
    }
    EXPECT_EQ(SharedFramedSurfaceBuilds(), builds + 5);
    EXPECT_EQ(Pixels(*SharedFramedSurface(651, 659, 30, 20, FrameLayout::Auto, BlitOp::BlendAlphaLayer)),
              Composed(30, 20, BlitOp::BlendAlphaLayer));
    // Bad requests keep nothing.
    EXPECT_EQ(SharedFramedSurface(651, 658, 30, 20, FrameLayout::Auto, BlitOp::Copy), nullptr);
    EXPECT_EQ(SharedFramedSurface(651, 659, 0, 20, FrameLayout::Auto, BlitOp::Copy), nullptr);
    EXPECT_EQ(SharedFramedSurfaceCount(), 5u);
    ReleaseImageSet(53);
}

TEST_F(SharedFramesTest, AnotherAnsweringSetOrDirectoryComposesAgain) {
    std::vector<uint32_t> firstPixels;
    {
        ResourceFolder folder;
        ASSERT_TRUE(folder.Start(TwoFrameSets()));
        ASSERT_EQ(LoadImageSet(53), 1);
        const uint64_t stamp = ImageSourceStamp(655);
        EXPECT_NE(stamp, 0u);
        EXPECT_EQ(ImageSourceStamp(650), 0u) << "no set holds 650";
        const std::shared_ptr<CVexorSurface> a = SharedFramedSurface(651, 659, 12, 12, FrameLayout::Auto, BlitOp::Copy);
        ASSERT_NE(a, nullptr);
        firstPixels = Pixels(*a);
        // The set let go and loaded again answers with the same pixels: the same frame.
        ReleaseImageSet(53);
        EXPECT_EQ(ImageSourceStamp(655), 0u);
        ASSERT_EQ(LoadImageSet(53), 1);
        EXPECT_EQ(ImageSourceStamp(655), stamp);
        EXPECT_EQ(SharedFramedSurface(651, 659, 12, 12, FrameLayout::Auto, BlitOp::Copy), a);
        // A newer set over the same ids answers now: its own frame.
        ASSERT_EQ(LoadImageSet(54), 1);
        EXPECT_NE(ImageSourceStamp(655), stamp);
        const std::shared_ptr<CVexorSurface> b = SharedFramedSurface(651, 659, 12, 12, FrameLayout::Auto, BlitOp::Copy);
        ASSERT_NE(b, nullptr);
        EXPECT_NE(b, a);
        EXPECT_EQ(Pixels(*b), Composed(12, 12, BlitOp::Copy));
        EXPECT_EQ(*b->PixelAt(0, 0), 0x80000001u);
        ReleaseImageSet(54);
        EXPECT_EQ(SharedFramedSurface(651, 659, 12, 12, FrameLayout::Auto, BlitOp::Copy), a) << "set 53 answers again";
        ReleaseImageSet(53);
    }
    // Another directory (other pictures under the same ids and set): composed again.
    ResourceFolder folder;
    ASSERT_TRUE(folder.Start(TwoFrameSets(0xFF100000u)));
    ASSERT_EQ(LoadImageSet(53), 1);
    const std::shared_ptr<CVexorSurface> c = SharedFramedSurface(651, 659, 12, 12, FrameLayout::Auto, BlitOp::Copy);
    ASSERT_NE(c, nullptr);
    EXPECT_NE(Pixels(*c), firstPixels);
    EXPECT_EQ(Pixels(*c), Composed(12, 12, BlitOp::Copy));
    ReleaseImageSet(53);
}

TEST_F(SharedFramesTest, KeepsTheFramesUsedLastAndHoldersKeepTheirs) {
    ResourceFolder folder;
    ASSERT_TRUE(folder.Start(TwoFrameSets()));
    ASSERT_EQ(LoadImageSet(53), 1);
    const std::shared_ptr<CVexorSurface> held = SharedFramedSurface(651, 659, 10, 10, FrameLayout::Auto, BlitOp::Copy);
    ASSERT_NE(held, nullptr);
    const std::vector<uint32_t> heldPixels = Pixels(*held);
    for (int32_t w = 11; w < 11 + static_cast<int32_t>(kSharedFrameLimit); ++w)
        ASSERT_NE(SharedFramedSurface(651, 659, w, 10, FrameLayout::Auto, BlitOp::Copy), nullptr);
    EXPECT_EQ(SharedFramedSurfaceCount(), kSharedFrameLimit);
    // The first frame was let go by the cache but lives on with its holder.
    EXPECT_EQ(Pixels(*held), heldPixels);
    const uint64_t builds = SharedFramedSurfaceBuilds();
    const std::shared_ptr<CVexorSurface> again = SharedFramedSurface(651, 659, 10, 10, FrameLayout::Auto, BlitOp::Copy);
    EXPECT_NE(again, held);
    EXPECT_EQ(SharedFramedSurfaceBuilds(), builds + 1);
    EXPECT_EQ(Pixels(*again), heldPixels);
    ClearSharedFramedSurfaces();
    EXPECT_EQ(SharedFramedSurfaceCount(), 0u);
    EXPECT_EQ(Pixels(*again), heldPixels);
    ReleaseImageSet(53);
}

}  // namespace
