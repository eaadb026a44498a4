// The notification record that views send up the view tree (`CView::OnEvent`).
#pragma once

#include <cstdint>

#include "graphics/surface/Geometry.h"

// Notification kinds. Values are part of every screen's event handler.
enum class ViewNotify : int32_t {
    MouseMove = 1,    // pointer moved over the view; pos = point
    Click = 2,        // left release over the view (or an auto-repeat); id = sender id
    RightClick = 3,   // right release over the view
    Wheel = 6,        // value = signed wheel steps
    Key = 7,          // id = key code, pos = cursor position
    Ignored = 9,      // delivered and ignored by the start-up dialogs
    MouseEnter = 11,  // pointer entered the view
    MouseLeave = 12,  // pointer left the view
    GroupPressClear = 13,  // a group member's press ended: the current member loses its checked state
    GroupPressFlip = 14,   // a group member's press changed: the current member's checked state flips
    // Kind 17 depends on the sender: a touch gesture (dx, dy, gesture flags in
    // the id word: kGestureInertia, kGestureEnd) or a scroll bar / list move.
    Gesture = 17,
};

inline constexpr uint32_t kGestureBegin = 1;  // the first report of an area gesture
inline constexpr uint32_t kGestureInertia = 2;
inline constexpr uint32_t kGestureEnd = 4;

struct ViewNotification {
    int32_t kind = 0;   // a ViewNotify value, or a widget's own kind
    int32_t id = 0;     // sender id, key code, or (kind 17) the flags
    uint32_t time = 0;  // display clock, milliseconds
    VxPoint pos{};      // root coordinates
    int32_t value = 0;  // wheel steps, a scroll position, ...
    int32_t dx = 0;     // movement of a gesture
    int32_t dy = 0;

    static ViewNotification Make(ViewNotify k, int32_t senderId, uint32_t t, VxPoint p = {},
                                 int32_t v = 0) {
        ViewNotification n;
        n.kind = static_cast<int32_t>(k);
        n.id = senderId;
        n.time = t;
        n.pos = p;
        n.value = v;
        return n;
    }
    bool Is(ViewNotify k) const { return kind == static_cast<int32_t>(k); }
};
