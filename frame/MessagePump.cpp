/*
 * Moves window events and posted messages to the handlers that other code installs. PumpMessages
 * first feeds the window's events to GameWindowProc, then empties the posted queue through
 * DispatchPosted, and last calls the drained hook. Posted messages and quit requests share one
 * mutex, since they may come from other threads; the handlers, the active flag and the press
 * counter have no lock and belong to the thread that pumps. A quit request becomes the lasting
 * quit state only once the posted queue is empty, and that state stays until ResetMessagePump.
 */
#include "frame/MessagePump.h"

#include "frame/MainWindow.h"
#include "frame/text/SjisString.h"
#include "platform/Clock.h"
#include "platform/InputEvent.h"
#include "platform/TextCodec.h"
#include "platform/Window.h"

#include <deque>
#include <mutex>
#include <string>

namespace {


struct PostedMessage {
    uint32_t msg;
    uintptr_t wparam;
    intptr_t lparam;
};

constexpr std::size_t kMaxPosted = 1024;
constexpr uint32_t kBriefPumpMs = 16;

InputRouterFn g_router = nullptr;
void* g_routerUser = nullptr;
TextInputSlot g_textInput;
WindowMessageFn g_online = nullptr;
void* g_onlineUser = nullptr;
CloseRequestFn g_close = nullptr;
void* g_closeUser = nullptr;
void (*g_drained)(void*) = nullptr;
void* g_drainedUser = nullptr;
void (*g_expose)(void*) = nullptr;
void* g_exposeUser = nullptr;
void (*g_activation)(void*, bool) = nullptr;
void* g_activationUser = nullptr;

std::mutex g_postLock;
std::deque<PostedMessage> g_posted;
bool g_quitPosted = false;  // guarded by g_postLock
bool g_quitting = false;    // main thread only

int32_t g_windowActive = 1;
uint32_t g_pressSerial = 0;

bool IsTextEvent(platform::EventType t) {
    return t == platform::EventType::Char || t == platform::EventType::TextEditing;
}

void FillSjis(WindowInput& in, const platform::Event& e) {
    if (!IsTextEvent(e.type)) return;
    std::string sjis = platform::Utf8ToSjisDroppingUnmappable(e.text);
    CopySjisString(in.sjisText, sizeof in.sjisText, sjis.c_str());
}

void Route(const platform::Event& e) {
    WindowInput in;
    // The event is borrowed and the input lives on this stack frame, so a handler that needs
    // either one later must copy it.
    in.event = &e;
    FillSjis(in, e);
    if (e.type == platform::EventType::TextEditing) {
        // Without an active text entry the composition is dropped; the result of handle is not
        // used.
        if (g_textInput.isActive && g_textInput.handle && g_textInput.isActive(g_textInput.user))
            g_textInput.handle(g_textInput.user, in);
        return;
    }
    // Committed text of which no character could be kept reaches nobody.
    if (e.type == platform::EventType::Char && in.sjisText[0] == '\0') return;
    if (g_router) g_router(g_routerUser, in);
}

void DispatchPosted(const PostedMessage& m) {
    // Other ids have already left the queue and are dropped here, as are these when no handler is
    // set.
    if ((m.msg >= kWmOnlineFirst && m.msg <= kWmOnlineLast) || m.msg == kWmCommand) {
        if (g_online) g_online(g_onlineUser, m.msg, m.wparam, m.lparam);
    }
}

}  // namespace

void SetInputRouter(InputRouterFn fn, void* user) {
    g_router = fn;
    g_routerUser = user;
}
void SetTextInputSlot(const TextInputSlot& slot) { g_textInput = slot; }
void SetOnlineMessageHandler(WindowMessageFn fn, void* user) {
    g_online = fn;
    g_onlineUser = user;
}
void SetCloseRequestHandler(CloseRequestFn fn, void* user) {
    g_close = fn;
    g_closeUser = user;
}
void SetQueueDrainedHook(void (*fn)(void*), void* user) {
    g_drained = fn;
    g_drainedUser = user;
}
void SetExposeHook(void (*fn)(void*), void* user) {
    g_expose = fn;
    g_exposeUser = user;
}

void SetActivationHook(void (*fn)(void*, bool), void* user) {
    g_activation = fn;
    g_activationUser = user;
}

void GameWindowProc(const platform::Event& e) {
    using T = platform::EventType;
    switch (e.type) {
        case T::Activate:
            g_windowActive = 1;
            if (g_activation) g_activation(g_activationUser, true);
            break;
        case T::Deactivate:
            g_windowActive = 0;
            if (g_activation) g_activation(g_activationUser, false);
            break;
        case T::CloseRequest:
            // PumpMessages looks at the posted state after the events, so an accepted close makes
            // that same call return 1.
            if (!g_close || g_close(g_closeUser)) PostQuitMessage();
            break;
        case T::Expose:
        case T::Restored:
            if (g_expose) g_expose(g_exposeUser);
            break;
        case T::MouseDown:
            if (e.button == platform::MouseButton::Left || e.button == platform::MouseButton::Right) ++g_pressSerial;
            Route(e);
            break;
        case T::KeyDown:
            // Auto-repeat leaves the serial alone, so a held key counts as one press for the loops
            // that compare it.
            if (!e.repeat) ++g_pressSerial;
            Route(e);
            break;
        case T::KeyUp:
        case T::Char:
        case T::TextEditing:
        case T::MouseMove:
        case T::MouseUp:
        case T::MouseDoubleClick:
        case T::Wheel:
        case T::TouchDown:
        case T::TouchMove:
        case T::TouchUp:
        case T::MultiGesture:
            Route(e);
            break;
        default:
            break;
    }
}

int PumpMessages() {
    if (platform::IWindow* w = GetMainWindow()) {
        w->PumpEvents();
        platform::Event e;
        while (w->PollEvent(e)) GameWindowProc(e);
    }
    // Posted messages, including those posted while dispatching.
    for (;;) {
        PostedMessage m;
        {
            // The lock covers the removal but not the dispatch: a handler may call
            // PostWindowMessage, which takes the same non-recursive mutex and would otherwise
            // deadlock.
            std::lock_guard<std::mutex> lock(g_postLock);
            if (g_posted.empty()) {
                // Reached only with no message left, so messages posted before the quit are still
                // delivered.
                if (g_quitPosted) g_quitting = true;
                break;
            }
            m = g_posted.front();
            g_posted.pop_front();
        }
        DispatchPosted(m);
    }
    if (g_drained) g_drained(g_drainedUser);
    return g_quitting ? 1 : 0;
}

int PumpMessagesBriefly() {
    const uint32_t start = platform::NowMs();
    int quit = 0;
    // At least one pump runs, and a quit ends the wait without a further sleep.
    do {
        quit = PumpMessages();
        if (quit) break;
        platform::SleepMs(1);
    } while (platform::NowMs() - start < kBriefPumpMs);
    return quit;
}

bool PostWindowMessage(uint32_t msg, uintptr_t wparam, intptr_t lparam) {
    std::lock_guard<std::mutex> lock(g_postLock);
    // With 1024 messages waiting the new one is refused and the older ones stay, so the caller has
    // to handle false.
    if (g_posted.size() >= kMaxPosted) return false;
    g_posted.push_back({msg, wparam, lparam});
    return true;
}

void PostQuitMessage() {
    std::lock_guard<std::mutex> lock(g_postLock);
    // A flag rather than a queue entry: a full queue cannot refuse a quit, and repeated requests
    // merge into one.
    g_quitPosted = true;
}

bool IsQuitting() { return g_quitting; }

// The installed handlers and the press serial are kept.
void ResetMessagePump() {
    std::lock_guard<std::mutex> lock(g_postLock);
    g_posted.clear();
    g_quitPosted = false;
    g_quitting = false;
    g_windowActive = 1;
}

int32_t GetWindowActiveFlag() { return g_windowActive; }
void SetWindowActiveFlag(int32_t active) { g_windowActive = active; }
uint32_t GetInputPressSerial() { return g_pressSerial; }
