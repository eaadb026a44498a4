/*
 * Plain functions are registered with the frame, input and window code, each with the display as
 * its `user` pointer, which they cast back before forwarding the call. Installing overwrites
 * whatever the slots held, and `g_hooked` remembers which display filled them last, so removal can
 * tell its owner.
 */
#include "graphics/display/DisplayFrameHooks.h"

#include "frame/FrameStep.h"
#include "frame/MessagePump.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/view/InputRouter.h"
#include "graphics/view/View.h"

namespace {

CVexorDisplayManager* g_hooked = nullptr;

// The result is dropped: false only means that no new frame was composed.
void DrawSlot(void* user, uint32_t) { static_cast<CVexorDisplayManager*>(user)->DrawFrame(); }

// Ticks the top view, then the current modal view and the modal stack's entries that
// are not part of the top view's tree (root windows: dialogs, questions, menus), each
// view once.
void AnimationSlot(void* user, uint32_t elapsedMs) {
    auto* d = static_cast<CVexorDisplayManager*>(user);
    // Effects run on the display's own clock, not `elapsedMs`; DrawFrame updates them again before
    // composing.
    d->UpdateScreenEffects();
    // Room for the top view, the modal view and kCount stack entries.
    CView* ticked[2 + CModalStack::kCount] = {};
    int n = 0;
    auto tick = [&](CView* v) {
        if (!v) return;
        // Read anew on each call, since an earlier OnFrame may have changed the top view.
        CView* top = d->TopView();
        if (top && v != top && top->IsAncestorOf(v)) return;
        for (int i = 0; i < n; ++i)
            if (ticked[i] == v) return;
        ticked[n++] = v;
        v->OnFrame(elapsedMs);
    };
    tick(d->TopView());
    tick(d->ModalView());
    const CModalStack& stack = d->ModalStack();
    for (int i = 0; i < stack.Depth(); ++i) tick(stack.Entry(i));
}

void TimerSlot(void* user, uint32_t) { static_cast<CVexorDisplayManager*>(user)->RunViewTimers(); }

void Router(void* user, const WindowInput& input) {
    if (input.event) RouteInput(*static_cast<CVexorDisplayManager*>(user), *input.event, input.sjisText);
}

void Drained(void* user) { static_cast<CVexorDisplayManager*>(user)->SetFlags(kDisplayDiscardInput, false); }

void Exposed(void* user) { static_cast<CVexorDisplayManager*>(user)->InvalidateAll(); }

}  // namespace

void InstallDisplayFrameHooks(CVexorDisplayManager* display) {
    if (!display) return;
    g_hooked = display;
    SetFrameSlot(FrameSlot::Draw, &DrawSlot, display);
    SetFrameSlot(FrameSlot::Animations, &AnimationSlot, display);
    SetFrameSlot(FrameSlot::ViewTimers, &TimerSlot, display);
    SetInputRouter(&Router, display);
    SetQueueDrainedHook(&Drained, display);
    SetExposeHook(&Exposed, display);
}

void RemoveDisplayFrameHooks(CVexorDisplayManager* display) {
    // After installing A and then B, removing A does nothing, so B keeps its slots.
    if (!display || display != g_hooked) return;
    SetFrameSlot(FrameSlot::Draw, nullptr, nullptr);
    SetFrameSlot(FrameSlot::Animations, nullptr, nullptr);
    SetFrameSlot(FrameSlot::ViewTimers, nullptr, nullptr);
    SetInputRouter(nullptr, nullptr);
    SetQueueDrainedHook(nullptr, nullptr);
    SetExposeHook(nullptr, nullptr);
    g_hooked = nullptr;
}
