/*
 * Decides whether a requested size and screen mode can be used, applies it to the main window and
 * remembers it. A request must pass the size and shape limits, then for a window the fit on the
 * chosen display, then the window's own SetMode. The chosen display is shared by the mode list and
 * the fit test, so it has to be set before either is used.
 */
#include "frame/DisplayMode.h"

#include "frame/system/Log.h"
#include "frame/MainWindow.h"
#include "platform/Platform.h"
#include "platform/VideoSystem.h"

namespace {

int32_t g_displayIndex = 0;
std::string g_displayName;
ScreenSettings g_screen;
void (*g_rejected)(int32_t, int32_t, int32_t) = nullptr;
void (*g_changed)(int32_t, int32_t, int32_t) = nullptr;

constexpr int64_t kMinW = 1024, kMaxW = 1920, kMinH = 576, kMaxH = 1200;

}  // namespace

bool IsUsableDisplayMode(int32_t width, int32_t height) {
    const int64_t w = width, h = height;  // 64-bit: no overflow in the products
    if (w < kMinW || w > kMaxW || h < kMinH || h > kMaxH) return false;
    // Height 768 gives 13653, then 13662 / 10 = 1366, so 1366x768 passes.
    if (w > (h * 160 / 9 + 9) / 10) return false;  // wider than 16:9 (rounded up)
    // Height 1024 gives a least width of 1280.
    if (w < (h * 50 / 4) / 10) return false;       // narrower than 5:4
    return true;
}

void SetChosenDisplay(int32_t index, const std::string& name) {
    g_displayIndex = index < 0 ? 0 : index;
    // Display 0 never keeps a name, so GetChosenDisplayName returns null for it.
    g_displayName = g_displayIndex == 0 ? std::string() : name;
}

int32_t GetChosenDisplayIndex() { return g_displayIndex; }

const char* GetChosenDisplayName() { return g_displayName.empty() ? nullptr : g_displayName.c_str(); }

bool GetChosenDisplaySize(int32_t& width, int32_t& height) {
    std::vector<platform::DisplayInfo> displays = platform::Video().Displays();
    if (displays.empty()) return false;
    // An index past the current list falls back to the first display without changing the stored
    // choice.
    std::size_t k = static_cast<std::size_t>(g_displayIndex) < displays.size() ? static_cast<std::size_t>(g_displayIndex) : 0;
    width = displays[k].desktopMode.width;
    height = displays[k].desktopMode.height;
    return width > 0 && height > 0;
}

std::vector<platform::DisplayMode> ListDisplayModes() { return platform::Video().DisplayModes(g_displayIndex); }

bool WindowFitsDisplay(int32_t width, int32_t height) {
    int32_t dw = 0, dh = 0;
    if (!GetChosenDisplaySize(dw, dh)) return false;
    const platform::WindowFrameInsets f = platform::Video().WindowFrame();
    // The frame counts too: a window as large as the desktop fails once its borders add a pixel.
    const int64_t outerW = int64_t{width} + f.left + f.right, outerH = int64_t{height} + f.top + f.bottom;
    return outerW <= dw && outerH <= dh;
}

const ScreenSettings& GetScreenSettings() { return g_screen; }
void SetScreenSettings(const ScreenSettings& s) { g_screen = s; }

bool ChangeDisplayMode(int32_t width, int32_t height, int32_t fullScreen) {
    const bool full = fullScreen != 0;
    bool fits = IsUsableDisplayMode(width, height) && (full || WindowFitsDisplay(width, height));
    if (fits) {
        // Without a main window the checks alone decide, and the settings are still stored.
        if (platform::IWindow* w = GetMainWindow()) {
            fits = w->SetMode(width, height, full ? platform::ScreenMode::FullScreen : platform::ScreenMode::Windowed);
        }
    }
    if (!fits) {
        if (g_rejected) {
            g_rejected(width, height, fullScreen);
        } else {
            GetErrLog().Writef("display mode %dx%d (%s) does not fit the display\n", width, height,
                               full ? "full screen" : "window");
        }
        return false;
    }
    // Stored before the hook runs, so the hook already reads the new settings.
    g_screen = {width, height, full};
    if (g_changed) g_changed(width, height, fullScreen);
    return true;
}

void SetDisplayModeRejectedHandler(void (*fn)(int32_t, int32_t, int32_t)) { g_rejected = fn; }
void SetDisplayModeChangedHook(void (*fn)(int32_t, int32_t, int32_t)) { g_changed = fn; }
