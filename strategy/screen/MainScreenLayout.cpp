/*
 * Holds the main screen's layout as constant tables and answers questions about it. Panel
 * positions are interpolated from three reference displays for each axis separately, while panel
 * sizes stay fixed. Buttons are stored relative to one of these anchors, so moving an anchor moves
 * its buttons too, and their state pictures are derived from a single image number. The functions
 * keep no state; only the anchor lookup without a size asks the display manager.
 */
#include "strategy/screen/MainScreenLayout.h"

#include "frame/text/SjisTexts.h"
#include "graphics/display/DisplayManager.h"

namespace {

struct AnchorRow {
    VxPoint at1024, at1280, at1920;
    VxPoint size;
};

// The anchors at the three reference displays (1024 x 576, 1280 x 720, 1920 x 1200).
constexpr std::array<AnchorRow, kMainScreenAnchors> kAnchors{{
    {{8, 453}, {185, 597}, {506, 1077}, {840, 132}},     // bottom panel
    {{717, 219}, {960, 363}, {1280, 843}, {316, 384}},   // right panel
    {{-1, 39}, {23, 40}, {63, 80}, {186, 471}},          // left column
    {{-1, 39}, {23, 40}, {63, 80}, {186, 471}},          // the same rectangle, unused
    {{-27, -1}, {0, 0}, {41, 40}, {776, 40}},            // top bar
    {{736, 524}, {979, 668}, {1299, 1148}, {288, 56}},   // bottom-right panel
}};

// Between the two references that enclose the size (both divisions truncate).
int32_t Interpolate(int32_t v0, int32_t v1, int32_t v2, int32_t size, int32_t r0, int32_t r1, int32_t r2) {
    // A size of exactly r1 gives v1 in either branch, so there is no jump between the two ranges.
    // Below r0 or above r2 one weight turns negative and the line is simply continued: for anchor
    // 1, width 800 gives (717 * 480 - 960 * 224) / 256 = 504.
    if (size <= r1) return (v0 * (r1 - size) + v1 * (size - r0)) / (r1 - r0);
    return (v1 * (r2 - size) + v2 * (size - r1)) / (r2 - r1);
}

constexpr const char* kCaptionInfo = SJ("情報");
constexpr const char* kCaptionSystem = SJ("機能");
constexpr const char* kCaptionPlans = SJ("秘策状況");
constexpr const char* kCaptionMain = SJ("メイン画面");
constexpr const char* kCaptionTakeOver = SJ("割込");

using P = ButtonImagePattern;
using O = ButtonOwner;

constexpr MainScreenButtonShape Row(int32_t i, int32_t anchor, VxRect r, int32_t image, P pattern,
                                   O owner = O::Always, const char* caption = nullptr) {
    return {i, anchor, r, image, pattern, owner, caption};
}
constexpr MainScreenButtonShape SubCommand(int32_t i) { return {i, 0, {}, -1, P::Standard, O::Always, nullptr}; }

// Entry i must carry index i, because the table is meant to be read by position. A place on screen
// is anchor plus rectangle: at 1024 x 576 button 0 lies at 717 + 144 = 861 and 219 + 314 = 533.
constexpr std::array<MainScreenButtonShape, kMainScreenButtons> kButtons{{
    Row(0, 1, {144, 314, 64, 44}, 137, P::Standard, O::Always, kCaptionInfo),
    Row(1, 1, {74, 314, 64, 44}, 141, P::Standard, O::Always, kCaptionSystem),
    Row(2, 1, {214, 314, 64, 44}, 129, P::Standard, O::Always, kCaptionPlans),
    Row(3, 1, {210, 252, 68, 48}, 125, P::Standard, O::CityViewOnly, kCaptionMain),
    Row(4, 5, {9, 9, 64, 44}, 141, P::Standard, O::Always, kCaptionSystem),
    Row(5, 5, {79, 9, 64, 44}, 145, P::Standard, O::Always, kCaptionTakeOver),
    Row(6, 5, {149, 9, 64, 44}, 137, P::Standard, O::Always, kCaptionInfo),
    Row(7, 5, {219, 9, 64, 44}, 129, P::Standard, O::Always, kCaptionPlans),
    Row(8, 2, {6, 0, 64, 40}, 3207, P::Tab),
    Row(9, 2, {60, 0, 64, 40}, 3209, P::Tab),
    Row(10, 2, {114, 0, 64, 40}, 3211, P::Tab),
    Row(11, -1, {}, -1, P::None),
    Row(12, -1, {}, -1, P::None),
    Row(13, 2, {70, 45, 44, 20}, 166, P::Single),
    Row(14, 0, {161, 21, 120, 108}, 110, P::Composed),
    Row(15, 0, {3, 76, 200, 56}, 3213, P::Standard),
    Row(16, 0, {274, 32, 80, 64}, 76, P::Standard),
    Row(17, 0, {345, 32, 80, 64}, 80, P::Standard),
    Row(18, 0, {416, 32, 80, 64}, 68, P::Standard),
    Row(19, 0, {487, 32, 80, 64}, 84, P::Standard),
    Row(20, 0, {558, 32, 80, 64}, 72, P::Standard),
    Row(21, 0, {635, 35, 104, 88}, 114, P::Standard),
    SubCommand(22), SubCommand(23), SubCommand(24), SubCommand(25), SubCommand(26), SubCommand(27),
    SubCommand(28), SubCommand(29), SubCommand(30), SubCommand(31), SubCommand(32), SubCommand(33),
    SubCommand(34), SubCommand(35), SubCommand(36), SubCommand(37), SubCommand(38),
    Row(39, 0, {0, 0, 54, 40}, 178, P::Guide, O::CityViewOnly),
}};

// Regions of cities 0-39 and the flags of regions 0-19.
constexpr std::array<int8_t, 40> kCityRegions{2,  1,  2,  1,  0,  2,  1,  6,  5,  6,  5,  5,  4,  5,
                                              3,  7,  8,  8,  11, 11, 9,  10, 10, 11, 14, 15, 12, 13,
                                              15, 14, 13, 13, 15, 15, 18, 18, 17, 17, 16, 19};
constexpr std::array<uint8_t, kRegionCount> kRegionFlags{1, 1, 1, 0, 1, 0, 1, 0, 0, 1, 1, 0, 1, 0, 0, 0, 0, 1, 1, 0};

}  // namespace

// An anchor outside 0 to 5, including the -1 of buttons that are not made, gives an empty
// rectangle. At 1600 x 900 anchor 1 has x = (960 * 320 + 1280 * 320) / 640 = 1120 and y = (363 *
// 300 + 843 * 180) / 480 = 543, still 316 x 384.
VxRect GetMainScreenAnchor(int32_t anchor, int32_t width, int32_t height) {
    if (anchor < 0 || anchor >= kMainScreenAnchors) return {};
    const AnchorRow& a = kAnchors[static_cast<std::size_t>(anchor)];
    return {Interpolate(a.at1024.x, a.at1280.x, a.at1920.x, width, 1024, 1280, 1920),
            Interpolate(a.at1024.y, a.at1280.y, a.at1920.y, height, 576, 720, 1200), a.size.x, a.size.y};
}

VxRect GetMainScreenAnchor(int32_t anchor) {
    const CVexorDisplayManager* d = GetDisplayManager();
    return GetMainScreenAnchor(anchor, d ? d->Width() : 1024, d ? d->Height() : 576);
}

VxPoint GetCommandFrameSize() { return {280, 40}; }

const std::array<MainScreenButtonShape, kMainScreenButtons>& MainScreenButtons() { return kButtons; }

// A base stands for four consecutive pictures shared by six states; base 137 gives 140, 137, 138,
// 139, 139, 140.
std::array<int32_t, 6> StandardStateImages(int32_t b) { return {b + 3, b, b + 1, b + 2, b + 2, b + 3}; }

std::array<int32_t, 6> ButtonStateImages(const MainScreenButtonShape& shape) {
    const int32_t b = shape.image;
    switch (shape.pattern) {
        case ButtonImagePattern::Standard: return StandardStateImages(b);
        // A tab uses two pictures, so the bases 3207, 3209 and 3211 in the table follow each other
        // without overlap.
        case ButtonImagePattern::Tab: return {b, b, b, b + 1, b + 1, b};
        case ButtonImagePattern::Single: return {b, b, b, b, b, b};
        case ButtonImagePattern::Guide: return {b + 2, b, b + 1, b + 2, b + 2, b + 2};
        // None and Composed end here, so button 14 gets -1 in all six states although its table
        // row has an image number.
        default: return {-1, -1, -1, -1, -1, -1};
    }
}

VxRect MarkerCellRect(int32_t cell) {
    // Even cells form the left column and odd ones the right, which starts where the left ends (8
    // + 84 = 92). Rows are 30 apart with cells 28 high, leaving a gap of 2. Cell 5 lies at x 92, y
    // 269 + 30 * 2 = 329.
    return {cell % 2 == 0 ? 8 : 92, 269 + 30 * (cell / 2), 84, 28};
}

int32_t CityRegion(int32_t city) {
    return city >= 0 && city < 40 ? kCityRegions[static_cast<std::size_t>(city)] : -1;
}

// Accepts the -1 that CityRegion returns for an unknown city and answers false, so the two calls
// can be chained. City 0 is in region 2 and gives true; city 18 is in region 11 and gives false.
bool RegionFlag(int32_t region) {
    return region >= 0 && region < kRegionCount && kRegionFlags[static_cast<std::size_t>(region)] != 0;
}
