/*
 * Fills the window with opaque black from the frame's draw slot, but only while a dirty flag is
 * set: it starts set, a present clears it and the expose hook sets it again.
 */
#include "app/EmptyScreen.h"

#include "frame/FrameStep.h"
#include "frame/MainWindow.h"
#include "frame/MessagePump.h"
#include "platform/Window.h"

#include <cstdint>
#include <vector>

namespace {

struct EmptyScreen {
    std::vector<uint32_t> pixels;
    bool dirty = true;
};

EmptyScreen g_screen;

void Draw(void* user, uint32_t) {
    auto* s = static_cast<EmptyScreen*>(user);
    platform::IWindow* w = GetMainWindow();
    if (!w || !s->dirty) return;
    const int32_t width = w->ClientWidth(), height = w->ClientHeight();
    // A window without area leaves the flag set, so the fill is made up for once there is a size
    // again.
    if (width <= 0 || height <= 0) return;
    s->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0xFF000000u);
    platform::PixelView view{s->pixels.data(), width, height, width};
    platform::Rect all{0, 0, width, height};
    w->Present(view, std::span<const platform::Rect>(&all, 1));
    s->dirty = false;
}

void MarkDirty(void* user) { static_cast<EmptyScreen*>(user)->dirty = true; }

}  // namespace

void InstallEmptyScreen() {
    SetFrameSlot(FrameSlot::Draw, Draw, &g_screen);
    SetExposeHook(MarkDirty, &g_screen);
}
