// The screen modes on offer: the size and aspect test, the window list on a desktop its framed
// window cannot fill, one line for modes that differ only in their refresh rate, the order of
// the lines, and an empty list when the display reports no modes.
#include "frame/DisplayMode.h"
#include "startup/flow/ResolutionList.h"
#include "tests/startup/flow/ConfigFlowHarness.h"

namespace {

// Starts from a 1366 x 768 desktop; each test gives the display its modes and window frame through
// `video` before asking for lists. CountUsableDisplayModes has to run before BuildResolutionList,
// because it fills in the largest mode that bounds the windows.
class ResolutionListTest : public config_test::ConfigFixture<1366, 768> {};

platform::DisplayMode Mode(int32_t w, int32_t h, int32_t hz = 60) { return {w, h, 32, hz}; }

TEST_F(ResolutionListTest, SizesAndAspectsTheProgramAccepts) {
    // The accepted ratios run from 1.25 (1280 x 1024) to 1.78 (1920 x 1080).
    for (auto [w, h] : {std::pair{1024, 576}, {1024, 768}, {1280, 1024}, {1600, 1200}, {1920, 1080}})
        EXPECT_TRUE(IsUsableDisplayMode(w, h)) << w << " x " << h;
    // The first three fail by ratio: 1.19 is too narrow, 2.08 and 1.92 are too wide. The last two
    // have accepted ratios, 4:3 and 16:9, and fail by size.
    for (auto [w, h] : {std::pair{1280, 1080}, {1600, 768}, {1920, 1000}, {800, 600}, {2560, 1440}})
        EXPECT_FALSE(IsUsableDisplayMode(w, h)) << w << " x " << h;
}

TEST_F(ResolutionListTest, TheDesktopSizeIsAFullScreenLineButNeverAWindowLine) {
    video->SetWindowFrame({4, 30, 4, 4});
    video->SetModes({Mode(1366, 768), Mode(1280, 720), Mode(1024, 768), Mode(800, 600)});
    LargestMode largest;
    EXPECT_EQ(CountUsableDisplayModes(largest), 3) << "800 x 600 is not usable";
    EXPECT_EQ(largest.width, 1366);
    EXPECT_EQ(largest.height, 768);
    std::vector<ResolutionEntry> full, window;
    // The last argument picks the kind of line: true gives full-screen lines, marked 1, and false
    // gives window lines, marked 0.
    BuildResolutionList(full, largest, 5, true);
    BuildResolutionList(window, largest, 5, false);
    EXPECT_EQ(full, (std::vector<ResolutionEntry>{{1, 1024, 768}, {1, 1280, 720}, {1, 1366, 768}}));
    // 1024 x 576 is not among the reported modes, since windows come from fixed sizes. 1280 x 720
    // leaves 86 columns and 48 rows of the desktop for the frame.
    EXPECT_EQ(window, (std::vector<ResolutionEntry>{{0, 1024, 576}, {0, 1280, 720}}))
        << "1366 x 768 and 1024 x 768 need more room than the desktop has with the frame";
    const std::vector<ResolutionEntry> combined = BuildCombinedResolutionList();
    ASSERT_EQ(combined.size(), 5u);
    EXPECT_EQ(combined[2], (ResolutionEntry{1, 1366, 768}));
    EXPECT_EQ(combined[3], (ResolutionEntry{0, 1024, 576})) << "full-screen lines first";
}

TEST_F(ResolutionListTest, OneLinePerSizeInWidthThenHeightOrder) {
    video->SetDisplay(1920, 1200);
    // Eight modes in mixed order, three sizes given twice with different rates, must come down to
    // five full-screen lines.
    video->SetModes({Mode(1920, 1200, 60), Mode(1366, 768, 60), Mode(1280, 800, 75), Mode(1920, 1200, 144),
                     Mode(1280, 800, 60), Mode(1280, 720, 60), Mode(1366, 768, 50), Mode(1680, 1050)});
    const std::vector<ResolutionEntry> combined = BuildCombinedResolutionList();
    const std::vector<ResolutionEntry> want{{1, 1280, 720}, {1, 1280, 800}, {1, 1366, 768}, {1, 1680, 1050},
                                            {1, 1920, 1200}, {0, 1024, 576}, {0, 1280, 720}, {0, 1280, 800},
                                            {0, 1366, 768}, {0, 1680, 1050}, {0, 1920, 1200}};
    EXPECT_EQ(combined, want);
    EXPECT_EQ(ResolutionLineText(combined[0]), "  1280 X  720 \x83t\x83\x8B\x83X\x83N\x83\x8A\x81[\x83\x93");
    EXPECT_EQ(ResolutionLineText(combined[5]), "  1024 X  576 \x83\x45\x83\x42\x83\x93\x83h\x83\x45");
}

TEST_F(ResolutionListTest, ALargestModeOfTheDisplayBoundsTheWindows) {
    // The fixed window sizes need a display mode at least as large, with the frame.
    video->SetWindowFrame({0, 0, 0, 0});
    // The bound is inclusive: an equal size fits, while one column less refuses the window however
    // tall the mode is.
    EXPECT_TRUE(WindowFitsLargestMode(1280, 720, false, {1280, 720}));
    EXPECT_FALSE(WindowFitsLargestMode(1280, 720, false, {1279, 1200}));
    video->SetWindowFrame({1, 1, 1, 1});
    EXPECT_FALSE(WindowFitsLargestMode(1280, 720, false, {1280, 720}));
    EXPECT_TRUE(WindowFitsLargestMode(1280, 720, true, {1280, 720})) << "full screen adds no frame";
    // The frame makes 1919 columns into 1921, past the 1920 limit, although the display's mode is
    // 2560 wide.
    EXPECT_FALSE(WindowFitsLargestMode(1919, 1080, false, {2560, 1440})) << "never above 1920 x 1200 outside";
    EXPECT_FALSE(WindowFitsLargestMode(800, 600, true, {1920, 1200}));
}

TEST_F(ResolutionListTest, NoModesGiveEmptyLists) {
    video->SetModes({});
    // Starts at 5 x 5 so that the zeros below must have been written by the count.
    LargestMode largest{5, 5};
    EXPECT_EQ(CountUsableDisplayModes(largest), 0);
    EXPECT_EQ(largest.width, 0);
    EXPECT_EQ(largest.height, 0);
    EXPECT_TRUE(BuildCombinedResolutionList().empty()) << "without a largest mode no window fits either";
}

}  // namespace
