// Displays, their modes, and the factory of the program window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/Window.h"

namespace platform {

struct DisplayMode {
    int32_t width = 0;
    int32_t height = 0;
    int32_t bitsPerPixel = 32;
    int32_t refreshHz = 0;  // 0 unknown
};

struct DisplayInfo {
    std::string name;          // UTF-8; what the "DisplayName" setting holds
    Rect bounds;               // position and desktop size in the desktop space
    Rect usableBounds;         // without task bars and panels
    DisplayMode desktopMode;   // the current mode
};

// The frame the window system draws around a windowed program window (borders and
// title bar), in pixels per side.
struct WindowFrameInsets {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
};

class IVideoSystem {
public:
    virtual ~IVideoSystem() = default;

    // "sdl" or "headless" (for the log).
    virtual const char* BackendName() const = 0;
    // At least one entry; index 0 is the primary display.
    virtual std::vector<DisplayInfo> Displays() const = 0;
    // Full-screen modes of a display, largest first, without duplicates.
    virtual std::vector<DisplayMode> DisplayModes(int32_t displayIndex) const = 0;
    // Index of the display with that name, -1 when none has it.
    int32_t FindDisplay(const std::string& name) const;
    // The frame around a windowed program window; all zero where there is none or it
    // is not known (no windowed window has been shown yet).
    virtual WindowFrameInsets WindowFrame() const = 0;
    // Whether a touch device is present (for the log).
    virtual bool HasTouchDevice() const = 0;

    // Null when the window cannot be made (the reason is in LastError()).
    virtual std::unique_ptr<IWindow> CreateWindow(const WindowDesc& desc) = 0;
    virtual std::string LastError() const = 0;

    // The error box, over the window when there is one (see platform/MessageBox.h).
    virtual void ShowErrorBox(const char* captionUtf8, const char* textUtf8) = 0;
};

}  // namespace platform
