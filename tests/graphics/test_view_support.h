// Shared fixture of the view, sprite and display tests: a virtual clock, a
// display made the program's one, and a view that records what reaches it.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/MemoryAllocator.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/view/View.h"
#include "platform/Clock.h"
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

    platform::VirtualClockScope clock_;
    CVexorDisplayManager display_;
    DisplayScope scope_;
};
