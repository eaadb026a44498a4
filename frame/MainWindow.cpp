/*
 * Keeps the current window pointer beside a separate owner that stays empty for borrowed windows.
 */
#include "frame/MainWindow.h"

#include "platform/Platform.h"
#include "platform/Window.h"

namespace {
std::unique_ptr<platform::IWindow> g_owned;
platform::IWindow* g_window = nullptr;
}  // namespace

platform::IWindow* GetMainWindow() { return g_window; }

void SetMainWindow(std::unique_ptr<platform::IWindow> window) {
    // The platform layer lets go before the old window is destroyed.
    platform::SetMainWindow(nullptr);
    g_owned = std::move(window);
    g_window = g_owned.get();
    platform::SetMainWindow(g_window);
}

void SetMainWindowUnowned(platform::IWindow* window) {
    platform::SetMainWindow(nullptr);
    // A window owned here dies now, so it must not be the argument.
    g_owned.reset();
    g_window = window;
    platform::SetMainWindow(g_window);
}

void DestroyMainWindow() { SetMainWindow(nullptr); }
