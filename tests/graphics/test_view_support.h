// Shared fixture of the view, sprite and display tests: a virtual clock, a
// display made the program's one, and a view that records what reaches it.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/view/View.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "platform/InputEvent.h"

// Records every notification and handler call.
class RecordingView : public CView {
public:
    using CView::CView;
    std::vector<ViewNotification> events;
    std::vector<std::string> calls;
    std::vector<std::pair<uint32_t, uint32_t>> timers;  // (id, n)
    std::vector<uint32_t> chars;

    void OnEvent(const ViewNotification& n) override { events.push_back(n); }
    void OnTimer(uint32_t id, uint32_t n) override { timers.emplace_back(id, n); }
    void OnMouseEnter() override { calls.push_back("enter"); CView::OnMouseEnter(); }
    void OnMouseLeave() override { calls.push_back("leave"); CView::OnMouseLeave(); }
    void OnLButtonDown(VxPoint p) override { calls.push_back("down"); CView::OnLButtonDown(p); }
    void OnLButtonUp(VxPoint p) override { calls.push_back("up"); CView::OnLButtonUp(p); }
    void OnKeyDown(int32_t k, uint32_t m) override { calls.push_back("key"); CView::OnKeyDown(k, m); }
    void OnSysKeyDown(int32_t k, uint32_t m) override { calls.push_back("syskey"); CView::OnSysKeyDown(k, m); }
    void OnKeyUp(int32_t k, uint32_t m) override { calls.push_back("keyup"); CView::OnKeyUp(k, m); }
    void OnSysKeyUp(int32_t k, uint32_t m) override { calls.push_back("syskeyup"); CView::OnSysKeyUp(k, m); }
    void OnChar(uint32_t c) override { chars.push_back(c); }
    int Count(ViewNotify k) const {
        int n = 0;
        for (const auto& e : events) n += e.Is(k);
        return n;
    }
};

class DisplayTest : public ::testing::Test {
protected:
    static constexpr int32_t kW = 320;
    static constexpr int32_t kH = 200;

    DisplayTest() : clock_(5000), display_(kW, kH, &zngl::GetDefaultAllocator()), scope_(&display_) {}

    void Advance(uint32_t ms) { platform::AdvanceVirtualClock(ms); }

    static platform::Event Mouse(platform::EventType t, int x, int y,
                                 platform::MouseButton b = platform::MouseButton::Left) {
        platform::Event e;
        e.type = t;
        e.x = x;
        e.y = y;
        e.button = b;
        return e;
    }

    // A surface of w x h whose pixel (x, y) is f(x, y).
    template <class F>
    void MakeSurface(CVexorSurface& s, int w, int h, F f) {
        ASSERT_TRUE(s.Create(w, h, &zngl::GetDefaultAllocator()));
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) *s.PixelAt(x, y) = f(x, y);
    }

    // Every sprite of every screen drawn afresh into a buffer of the display's size, the way a
    // display that always redraws everything would show it.
    void ComposeAfresh(CVexorSurface& ref) {
        const int32_t w = display_.Width(), h = display_.Height();
        ASSERT_TRUE(ref.CreateBuffer(&zngl::GetDefaultAllocator(), w, h, true));
        ref.ClearDepth(0x00FFFFFFu);
        ref.FillRect({0, 0, w, h}, 0xFF000000u, 0);
        for (int i = 0; i < display_.ScreenCount(); ++i)
            CVexorSpriteManager::DrawSprites(*display_.Screen(i), ref, {0, 0, w, h}, {0, 0});
    }

    // The window shows, within its size and the display's, what composing afresh gives.
    void ExpectShownAfresh(const platform::HeadlessWindow& window) {
        CVexorSurface ref;
        ASSERT_NO_FATAL_FAILURE(ComposeAfresh(ref));
        int bad = 0;
        for (int32_t y = 0; y < std::min(window.ClientHeight(), display_.Height()); ++y)
            for (int32_t x = 0; x < std::min(window.ClientWidth(), display_.Width()); ++x)
                if (window.PixelAt(x, y) != *ref.PixelAt(x, y) && bad++ < 5)
                    ADD_FAILURE() << "shown " << x << "," << y << ": " << std::hex << window.PixelAt(x, y)
                                  << " composed afresh " << *ref.PixelAt(x, y);
        EXPECT_EQ(bad, 0);
    }

    platform::VirtualClockScope clock_;
    CVexorDisplayManager display_;
    DisplayScope scope_;
};
