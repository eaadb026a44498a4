// The input router: sends each window input event to a view of the display.
//   - While display flag kDisplayDiscardInput is set every event is dropped.
//   - Pointer events go to the capture view (the pressed view) when there is
//     one, else to the view found by hit test; while a modal view is set, only
//     the modal view and its descendants are hit-tested, and a point outside
//     them goes to the modal view itself. The hover follows the hit view, with
//     OnMouseLeave / OnMouseEnter on each change. Moves and presses pass over a view
//     that does not take them at the point (CView::TakesPressAt); the wheel and
//     touch gestures reach it.
//   - Keys and characters go to the capture view, else the focused view, else
//     the modal view, else the hovered view, else the top view.
//   - Touch moves of one finger become pan gestures (notification 17) for views
//     that want them, while display flag kDisplayTouch is set. A second finger
//     ends the pan; the platform's gestures of two fingers or more become area
//     gestures (OnAreaGesture: the box the first two fingers span, kGestureBegin
//     on the first report, kGestureEnd when a finger lifts).
// A capture or focus outside the current modal view's subtree is ignored.
#pragma once

#include "graphics/surface/Geometry.h"

namespace platform {
struct Event;
class IWindow;
}  // namespace platform
class CVexorDisplayManager;
class CView;
enum class PointerUse;

// True when a view received the event. Character events deliver the Shift-JIS
// text when it is given (one call of OnChar per character, a double-byte
// character as lead << 8 | trail), else the event's Unicode code points.
bool RouteInput(CVexorDisplayManager& display, const platform::Event& event, const char* sjisText = nullptr);
// On the program's display; false when there is none.
bool RouteInput(const platform::Event& event);

// True when the last left press routed was the second press of a double click.
// The toolkit's views see that press as a plain one, so its release clicks again;
// a view whose click must act once for a double click checks this on the click.
bool LastPressWasDouble();

// The view pointer events would reach now (capture, else the hit view, else the
// modal view); null when none.
CView* FindPointerTarget(CVexorDisplayManager& display, int x, int y);

// The view the hit test finds at the point for the use (in the modal view, else the
// top view; the capture left aside); null when none.
CView* FindViewUnder(const CVexorDisplayManager& display, VxPoint p, PointerUse use);

// Registers the window for touch input when display flag kDisplayTouch is set and
// unregisters it otherwise.
void ApplyTouchRegistration(const CVexorDisplayManager& display, platform::IWindow* window);
// The pen's flick and press-and-hold settings (flags 4 and 8) have no system
// service to reach on this platform; the flags stay in the display for the
// screens that read them.
void ApplyTabletPenSettings(const CVexorDisplayManager& display, platform::IWindow* window);
