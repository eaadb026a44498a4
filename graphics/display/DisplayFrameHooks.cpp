#include "graphics/display/DisplayFrameHooks.h"

#include "frame/FrameStep.h"
#include "frame/MessagePump.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/view/InputRouter.h"
#include "graphics/view/View.h"

namespace {

CVexorDisplayManager* g_hooked = nullptr;

void DrawSlot(void* user, uint32_t) { static_cast<CVexorDisplayManager*>(user)->DrawFrame(); }

void AnimationSlot(void* user, uint32_t elapsedMs) {
    auto* d = static_cast<CVexorDisplayManager*>(user);
    d->UpdateScreenEffects();
    if (CView* top = d->TopView()) top->OnFrame(elapsedMs);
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
    if (!display || display != g_hooked) return;
    SetFrameSlot(FrameSlot::Draw, nullptr, nullptr);
    SetFrameSlot(FrameSlot::Animations, nullptr, nullptr);
    SetFrameSlot(FrameSlot::ViewTimers, nullptr, nullptr);
    SetInputRouter(nullptr, nullptr);
    SetQueueDrainedHook(nullptr, nullptr);
    SetExposeHook(nullptr, nullptr);
    g_hooked = nullptr;
}
