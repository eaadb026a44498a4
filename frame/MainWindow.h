// The program's main window, owned by the frame. Code that needs the window
// (input state, the message pump, presenting) reaches it here; null before the
// window exists and after it is gone.
#pragma once

#include <cstdint>
#include <memory>

namespace platform {
class IWindow;
}

platform::IWindow* GetMainWindow();
// Takes ownership of a window made by the video system and makes it the main
// window (also for the platform's message box). Null destroys the current one.
void SetMainWindow(std::unique_ptr<platform::IWindow> window);
// Uses a window owned elsewhere (tests); null clears it.
void SetMainWindowUnowned(platform::IWindow* window);
void DestroyMainWindow();
