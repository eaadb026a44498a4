/*
 * Answers key, cursor and click queries by passing them to the current main window, which is
 * looked up afresh on each call, so no window pointer is kept here. Two pieces of state are: the
 * mouse-button flag, which IsKeyDown consults, and the cursor hook, which takes over cursor
 * changes from the window while it is installed.
 */
#include "frame/Input.h"

#include "frame/MainWindow.h"
#include "platform/KeyCodes.h"
#include "platform/Window.h"

namespace {
bool g_mouseButtons = true;
void (*g_cursorHook)(int32_t) = nullptr;

constexpr uint32_t kFirstAnyKey = 32;
constexpr uint32_t kLastAnyKey = 165;
}  // namespace

int IsKeyDown(uint32_t keyWithModifiers) {
    platform::IWindow* w = GetMainWindow();
    if (!w) return 0;
    uint32_t vk = keyWithModifiers & 0xFF;
    if ((keyWithModifiers & kKeyWithShift) && !w->IsKeyDown(platform::vk::Shift)) return 0;
    if ((keyWithModifiers & kKeyWithCtrl) && !w->IsKeyDown(platform::vk::Control)) return 0;
    if ((keyWithModifiers & kKeyWithAlt) && !w->IsKeyDown(platform::vk::Menu)) return 0;
    // The flag is tested before the swap, so it covers both buttons however they are mapped. With
    // swapped buttons a query for LButton reads RButton, and the reverse.
    if (vk == platform::vk::LButton || vk == platform::vk::RButton) {
        if (!g_mouseButtons) return 0;
        if (w->MouseButtonsSwapped()) vk = vk == platform::vk::LButton ? platform::vk::RButton : platform::vk::LButton;
    }
    return w->IsKeyDown(vk) ? 1 : 0;
}

int IsAnyKeyDown() {
    platform::IWindow* w = GetMainWindow();
    if (!w) return 0;
    // Starting at 32 leaves out the two mouse buttons, so the mouse-button flag plays no part
    // here.
    for (uint32_t vk = kFirstAnyKey; vk <= kLastAnyKey; ++vk)
        if (w->IsKeyDown(vk)) return 1;
    return 0;
}

bool GetCursorClientPos(int32_t& x, int32_t& y) {
    platform::IWindow* w = GetMainWindow();
    if (w && w->GetCursorClientPos(x, y)) return true;
    x = -1;
    y = -1;
    return false;
}

bool ConsumeClick() {
    platform::IWindow* w = GetMainWindow();
    return w && w->ConsumeClick();
}

void ResetClickLatch() {
    if (platform::IWindow* w = GetMainWindow()) w->ResetClickLatch();
}

void SetMouseButtonsEnabled(bool enabled) { g_mouseButtons = enabled; }
bool AreMouseButtonsEnabled() { return g_mouseButtons; }

void SetDefaultCursor() { SetCursorShapeIndex(0); }

void SetHandCursor() {
    if (g_cursorHook) {
        g_cursorHook(kHandCursorShape);
        return;
    }
    if (platform::IWindow* w = GetMainWindow()) w->SetCursorShape(platform::CursorShape::Hand);
}

void SetCursorShapeIndex(int32_t shape) {
    if (g_cursorHook) {
        g_cursorHook(shape);
        return;
    }
    // Without a hook the shape number is dropped: 0 and 5 both give the arrow.
    if (platform::IWindow* w = GetMainWindow()) w->SetCursorShape(platform::CursorShape::Arrow);
}

void SetProgramCursorHook(void (*apply)(int32_t shape)) { g_cursorHook = apply; }
