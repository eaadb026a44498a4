// The display the program runs on, its modes, and changes of the window mode.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform {
struct DisplayMode;
}

// 1024 <= width <= 1920, 576 <= height <= 1200, width <= (height * 160 / 9 + 9) / 10
// and width >= (height * 50 / 4) / 10 (integer divisions truncating).
bool IsUsableDisplayMode(int32_t width, int32_t height);

// The display chosen at start-up from "DisplayName" (index into the video
// system's displays; 0 = primary).
void SetChosenDisplay(int32_t index, const std::string& name);
int32_t GetChosenDisplayIndex();
// Its name, or null for the primary display.
const char* GetChosenDisplayName();
// Current desktop size of the chosen display; false when it cannot be read.
bool GetChosenDisplaySize(int32_t& width, int32_t& height);
// Full-screen modes of the chosen display, largest first.
std::vector<platform::DisplayMode> ListDisplayModes();

// True when a window of that client size, with the frame the window system draws
// around it, is no wider and no higher than the chosen display's current size.
bool WindowFitsDisplay(int32_t width, int32_t height);

// The program's current client size and mode.
struct ScreenSettings {
    int32_t width = 1024;
    int32_t height = 576;
    bool fullScreen = false;
};
const ScreenSettings& GetScreenSettings();
void SetScreenSettings(const ScreenSettings& s);

// Checks a new client size and mode against the display (a usable mode; in a
// window it must also fit the display) and applies it to the main window.
// When it does not fit, the not-fit handler shows its message and nothing
// changes. Returns true when the new mode is in force.
bool ChangeDisplayMode(int32_t width, int32_t height, int32_t fullScreen);
// The message of a mode that does not fit (the program shows message
// kDisplayModeRejectedMessage, the size as numbers 0 and 1; default: a log line).
inline constexpr int32_t kDisplayModeRejectedMessage = 5081;
void SetDisplayModeRejectedHandler(void (*fn)(int32_t width, int32_t height, int32_t fullScreen));
// Called after a successful change (the display rebuilds its back buffer).
void SetDisplayModeChangedHook(void (*fn)(int32_t width, int32_t height, int32_t fullScreen));
