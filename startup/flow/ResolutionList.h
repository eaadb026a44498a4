// The screen modes the program offers on the chosen display: its display modes filtered by
// the program's size and aspect limits, full-screen entries and window entries (a window
// must also fit, with the frame the window system draws, on the desktop), each size once,
// ordered by width and then height.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

struct ResolutionEntry {
    int32_t fullScreen = 0;  // 1 full screen, 0 a window
    int32_t width = 0;       // client pixels
    int32_t height = 0;
    bool operator==(const ResolutionEntry&) const = default;
};

struct LargestMode {
    int32_t width = 0;
    int32_t height = 0;
};

// The usable display modes of the chosen display (IsUsableDisplayMode) and the largest
// width and height among them (each on its own); 0 and 0 x 0 when none can be listed.
int32_t CountUsableDisplayModes(LargestMode& largest);
// A usable mode whose outer size (the client size, plus the window frame for a window) is
// at most the largest usable mode in both directions and at most 1920 x 1200.
bool WindowFitsLargestMode(int32_t width, int32_t height, bool fullScreen, const LargestMode& largest);
// The full-screen list or the window list (the window list first tries 1024 x 576 and
// 1280 x 720), at most `capacity` entries, sorted by width, then height (stable).
void BuildResolutionList(std::vector<ResolutionEntry>& list, const LargestMode& largest, int32_t capacity,
                         bool fullScreen);
// Full-screen entries, then window entries, as the resolution dialog lists them.
std::vector<ResolutionEntry> BuildCombinedResolutionList();
// "%6d X %4d フルスクリーン" or "%6d X %4d ウィンドウ" (Shift-JIS).
std::string ResolutionLineText(const ResolutionEntry& entry);
