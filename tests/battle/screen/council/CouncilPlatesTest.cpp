// The council's framed plates: a plate framed again at the same size over the same pictures is
// the kept copy, pixel for pixel what framing it gives; other pictures answering for the run's
// ids, another size or a run that is not loaded are framed afresh.
#include <gtest/gtest.h>

#include <vector>

#include "battle/screen/council/CouncilPlates.h"
#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "tests/ui/WidgetHarness.h"

using namespace battle::council;

namespace {

constexpr int32_t kFirst = 735, kLast = 743;

// Nine pictures of a frame, each with a gradient of its own (and a see-through corner), so that
// a stretched or shifted image shows.
std::vector<restools::Image> FrameImages(uint32_t tint) {
    std::vector<restools::Image> run;
    for (uint32_t k = 0; k < 9; ++k) {
        restools::Image im(12, 10, 0);
        for (uint32_t y = 0; y < 10; ++y)
            for (uint32_t x = 0; x < 12; ++x)
                im.At(x, y) = (x + y < 3 ? 0x40000000u : 0xFF000000u) | ((tint + k * 0x1F) & 0xFFu) << 16 | (x * 20) << 8 | y * 25;
        run.push_back(im);
    }
    return run;
}

class CouncilPlatesTest : public WidgetHarness {
protected:
    CouncilPlatesTest() {
        images.AddSet(70, kFirst, FrameImages(0x10));
        images.AddSet(71, kFirst, FrameImages(0x60));  // the same ids, other pictures
        EXPECT_TRUE(images.Start());
        ClearKeptCouncilPlates();
    }
    ~CouncilPlatesTest() override { ClearKeptCouncilPlates(); }
    // A surface of the size, its pixels (padding columns too) filled with a colour that no
    // plate shows, so that a pixel the plate leaves out shows.
    static CVexorSurface* Target(int32_t w, int32_t h) {
        CVexorSurface* s = NewSurface(&zngl::GetDefaultAllocator());
        EXPECT_TRUE(s->Create(w, h, &zngl::GetDefaultAllocator(), CVexorSurface::Init::Uncleared));
        for (int32_t i = 0; i < s->pitch * s->height; ++i) s->pixels[i] = 0xFFABCDEFu;
        return s;
    }
    static std::vector<uint32_t> Pixels(const CVexorSurface& s) {
        return std::vector<uint32_t>(s.pixels, s.pixels + static_cast<std::size_t>(s.pitch) * s.height);
    }
    // What framing the run onto a cleared surface of the size gives.
    static std::vector<uint32_t> Framed(int32_t w, int32_t h) {
        CVexorSurface* s = NewSurface(&zngl::GetDefaultAllocator());
        EXPECT_TRUE(s->Create(w, h, &zngl::GetDefaultAllocator()));
        CVexorSurface* holder = s;
        EXPECT_EQ(BuildFramedSurface(kFirst, kLast, &holder, {0, 0, w, h}, FrameLayout::Auto, &zngl::GetDefaultAllocator()), 1);
        std::vector<uint32_t> p = Pixels(*s);
        DeleteSurface(s);
        return p;
    }
    // Draws the plate onto a fresh target; its pixels.
    static std::vector<uint32_t> Plate(int32_t w, int32_t h, bool* drawn = nullptr) {
        CVexorSurface* s = Target(w, h);
        const bool ok = DrawCouncilPlate(*s, kFirst, kLast, &zngl::GetDefaultAllocator());
        if (drawn) *drawn = ok;
        std::vector<uint32_t> p = Pixels(*s);
        DeleteSurface(s);
        return p;
    }
    WidgetImageFolder images;
};

TEST_F(CouncilPlatesTest, APlateDrawnAgainIsTheKeptCopyOfWhatFramingGives) {
    ASSERT_EQ(LoadImageSet(70), 1);
    struct Case {
        int32_t w, h;
    };
    for (const Case c : {Case{96, 49}, Case{316, 255}, Case{110, 36}, Case{37, 40}}) {
        SCOPED_TRACE(testing::Message() << c.w << " x " << c.h);
        const std::vector<uint32_t> want = Framed(c.w, c.h);
        const uint64_t framed = CouncilPlatesFramed();
        EXPECT_EQ(Plate(c.w, c.h), want) << "framed";
        EXPECT_EQ(CouncilPlatesFramed(), framed + 1);
        for (int round = 0; round < 2; ++round) EXPECT_EQ(Plate(c.w, c.h), want) << "copied";
        EXPECT_EQ(CouncilPlatesFramed(), framed + 1) << "kept, not framed again";
    }
    EXPECT_EQ(KeptCouncilPlateCount(), 4u);
    ReleaseImageSet(70);
}

TEST_F(CouncilPlatesTest, OtherPicturesForTheRunGiveAPlateFramedFromThem) {
    ASSERT_EQ(LoadImageSet(70), 1);
    const std::vector<uint32_t> first = Framed(96, 49);
    EXPECT_EQ(Plate(96, 49), first);
    ASSERT_EQ(LoadImageSet(71), 1);  // answers for the run now
    const std::vector<uint32_t> second = Framed(96, 49);
    ASSERT_NE(second, first);
    const uint64_t framed = CouncilPlatesFramed();
    EXPECT_EQ(Plate(96, 49), second);
    EXPECT_EQ(CouncilPlatesFramed(), framed + 1);
    ReleaseImageSet(71);  // set 70 answers again: its plate is still kept
    EXPECT_EQ(Plate(96, 49), first);
    EXPECT_EQ(CouncilPlatesFramed(), framed + 1);
    ReleaseImageSet(70);
    // Not loaded: no plate, the target left cleared for the caller's stand-in.
    bool drawn = true;
    const std::vector<uint32_t> none = Plate(96, 49, &drawn);
    EXPECT_FALSE(drawn);
    EXPECT_EQ(none, std::vector<uint32_t>(none.size(), 0u));
}

TEST_F(CouncilPlatesTest, OnlyTheLastPlatesAreKept) {
    ASSERT_EQ(LoadImageSet(70), 1);
    for (int32_t w = 20; w < 20 + static_cast<int32_t>(kKeptPlateLimit) + 3; ++w) Plate(w, 30);
    EXPECT_EQ(KeptCouncilPlateCount(), kKeptPlateLimit);
    const uint64_t framed = CouncilPlatesFramed();
    Plate(20 + static_cast<int32_t>(kKeptPlateLimit) + 2, 30);  // the newest: kept
    EXPECT_EQ(CouncilPlatesFramed(), framed);
    Plate(20, 30);  // the oldest: gone
    EXPECT_EQ(CouncilPlatesFramed(), framed + 1);
    ReleaseImageSet(70);
}

}  // namespace
