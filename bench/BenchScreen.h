// A display of a bench's size with a root view, presented to a headless window, the virtual
// clock standing at a given time for as long as it lives. Benches that need more (work
// surfaces, face banks) derive from it and set those up in their own constructor.
#pragma once

#include <cstdint>

#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/view/View.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"

namespace benchscreen {

struct HeadlessScreen {
    zngl::IMemoryAllocator& alloc = zngl::GetDefaultAllocator();
    platform::VirtualClockScope clock;
    platform::HeadlessWindow window;
    CVexorDisplayManager display;
    DisplayScope scope{&display};
    CView root;
    HeadlessScreen(int32_t w, int32_t h, uint32_t clockMs)
        : clock(clockMs), window(platform::WindowDesc{"bench", w, h}), display(w, h, &alloc),
          root({0, 0, w, h}, 0, nullptr, &alloc) {
        display.SetPresentWindow(&window);
        display.SetTopView(&root);
    }
};

// A display of a bench's size presented to a headless window, without a root view (the screen
// a bench opens sets its own), the virtual clock standing at a given time while it lives.
struct WindowScreen {
    platform::VirtualClockScope clock;
    platform::HeadlessWindow window;
    CVexorDisplayManager display;
    DisplayScope scope{&display};
    WindowScreen(int32_t w, int32_t h, uint32_t clockMs = 10000)
        : clock(clockMs), window(platform::WindowDesc{"bench", w, h}), display(w, h, &zngl::GetDefaultAllocator()) {
        display.SetPresentWindow(&window);
    }
};

// The screen benches' baseline: one opaque copy of a whole surface of the display's size
// (1920 x 1200 unless given) into another, the source filled with one colour.
struct FullCopy {
    int32_t w, h;
    CVexorSurface from, to;
    explicit FullCopy(int32_t width = 1920, int32_t height = 1200) : w(width), h(height) {
        from.Create(w, h, &zngl::GetDefaultAllocator());
        to.Create(w, h, &zngl::GetDefaultAllocator());
        from.FillRect({0, 0, w, h}, 0xFF304050u, 0);
    }
    void operator()() { to.Copy(&from, {0, 0, w, h}, 0, 0); }
};

}  // namespace benchscreen
