// Where a program walk clicks a view: its centre, or else the first point of its rectangle
// where the view under the pointer is that view (a shaped button or a territory takes clicks
// only where it is drawn).
#pragma once

#include <array>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "frame/MainWindow.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/view/View.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "platform/InputEvent.h"

namespace programwalk {

// The two display sizes the walks play at: the smallest the program lays out for, and the largest.
inline constexpr std::array<VxPoint, 2> kBothSizes{{{1024, 576}, {1920, 1200}}};

inline VxPoint PointTakingClicks(CView* v) {
    const VxRect r = v->GetAbsoluteRect();
    const VxPoint centre{r.x + r.w / 2, r.y + r.h / 2};
    CVexorDisplayManager* d = GetDisplayManager();
    CView* root = d ? (d->ModalView() ? d->ModalView() : d->TopView()) : nullptr;
    if (!root || root->FindViewAt(centre) == v) return centre;
    for (int32_t y = r.y + 1; y < r.y + r.h; y += 3)
        for (int32_t x = r.x + 1; x < r.x + r.w; x += 3)
            if (root->FindViewAt({x, y}) == v) return {x, y};
    return centre;
}

// One notch of the wheel down over the middle of a rectangle (a list off its page), now.
inline void WheelDownOver(const VxRect& v) {
    auto* video = dynamic_cast<platform::HeadlessWindow*>(GetMainWindow());
    if (!video) return;
    platform::Event e;
    e.type = platform::EventType::Wheel, e.x = v.x + v.w / 2, e.y = v.y + v.h / 2;
    e.wheelDelta = -120;
    video->InjectEventAt(platform::NowMs(), e);
}

// Whether every button a walk meant to click took its click: the failure names how many did
// not and the first of them.
inline ::testing::AssertionResult AllWithinReach(const std::vector<std::string>& unreachable) {
    if (unreachable.empty()) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << unreachable.size() << " out of reach, the first: " << unreachable.front();
}

}  // namespace programwalk
