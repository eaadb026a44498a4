/*
 * Builds the list of screen sizes on offer from the display's modes. CountUsableDisplayModes finds
 * the limits and the capacity, BuildResolutionList filters, removes duplicates and sorts for one
 * kind of entry, and BuildCombinedResolutionList joins the full-screen and window results.
 * ResolutionLineText turns one entry into its display line.
 */
#include "startup/flow/ResolutionList.h"

#include <algorithm>
#include <cstdio>

#include "frame/DisplayMode.h"
#include "platform/Platform.h"
#include "platform/VideoSystem.h"

namespace {

constexpr int64_t kMaxOuterWidth = 1920, kMaxOuterHeight = 1200;
constexpr ResolutionEntry kFixedWindowSizes[] = {{0, 1024, 576}, {0, 1280, 720}};

bool Holds(const std::vector<ResolutionEntry>& list, int32_t w, int32_t h) {
    return std::any_of(list.begin(), list.end(), [&](const ResolutionEntry& e) { return e.width == w && e.height == h; });
}

}  // namespace

// Width and height peak separately: usable modes of 1920 x 1080 and 1600 x 1200 would give 1920 x
// 1200, a size neither of them has.
int32_t CountUsableDisplayModes(LargestMode& largest) {
    largest = {};
    int32_t count = 0;
    for (const platform::DisplayMode& m : ListDisplayModes()) {
        if (!IsUsableDisplayMode(m.width, m.height)) continue;
        ++count;
        largest.width = std::max(largest.width, m.width);
        largest.height = std::max(largest.height, m.height);
    }
    return count;
}

bool WindowFitsLargestMode(int32_t width, int32_t height, bool fullScreen, const LargestMode& largest) {
    if (!IsUsableDisplayMode(width, height)) return false;
    // Only a window gains the frame: 1280 wide with 8 pixels on either side counts as 1296. The
    // 64-bit sums keep the additions from overflowing.
    int64_t outerW = width, outerH = height;
    if (!fullScreen) {
        const platform::WindowFrameInsets f = platform::Video().WindowFrame();
        outerW += int64_t{f.left} + f.right;
        outerH += int64_t{f.top} + f.bottom;
    }
    return outerW <= largest.width && outerH <= largest.height && outerW <= kMaxOuterWidth && outerH <= kMaxOuterHeight;
}

void BuildResolutionList(std::vector<ResolutionEntry>& list, const LargestMode& largest, int32_t capacity,
                         bool fullScreen) {
    list.clear();
    const auto add = [&](int32_t w, int32_t h) {
        // A display can report one size several times, for instance at different refresh rates;
        // the repeats are dropped here and use up no capacity.
        if (static_cast<int32_t>(list.size()) >= capacity || Holds(list, w, h)) return;
        if (!WindowFitsLargestMode(w, h, fullScreen, largest)) return;
        if (!fullScreen && !WindowFitsDisplay(w, h)) return;
        list.push_back({fullScreen ? 1 : 0, w, h});
    };
    // The fixed sizes go in first, so a full list cannot crowd them out; the sort below then moves
    // them to their place.
    if (!fullScreen)
        for (const ResolutionEntry& e : kFixedWindowSizes) add(e.width, e.height);
    for (const platform::DisplayMode& m : ListDisplayModes()) add(m.width, m.height);
    std::stable_sort(list.begin(), list.end(), [](const ResolutionEntry& a, const ResolutionEntry& b) {
        return a.width != b.width ? a.width < b.width : a.height < b.height;
    });
}

std::vector<ResolutionEntry> BuildCombinedResolutionList() {
    LargestMode largest;
    // The 2 extra places are for the fixed window sizes, which may come on top of every usable
    // mode.
    const int32_t capacity = CountUsableDisplayModes(largest) + 2;
    std::vector<ResolutionEntry> full, window;
    BuildResolutionList(full, largest, capacity, true);
    BuildResolutionList(window, largest, capacity, false);
    full.insert(full.end(), window.begin(), window.end());
    return full;
}

std::string ResolutionLineText(const ResolutionEntry& entry) {
    // A hex escape runs on while hex digits follow, so the trail bytes 0x45 and 0x42, the letters
    // E and B, are escaped too; as plain letters they would join the escape before them.
    char text[64];
    std::snprintf(text, sizeof text,
                  entry.fullScreen == 1 ? "%6d X %4d \x83t\x83\x8B\x83X\x83N\x83\x8A\x81[\x83\x93"
                                        : "%6d X %4d \x83\x45\x83\x42\x83\x93\x83h\x83\x45",
                  entry.width, entry.height);
    return text;
}
