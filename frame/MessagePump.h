// The message pump and the window procedure of the main window.
//
// PumpMessages takes the window system's events (through the platform window)
// and the program's own posted messages, and hands each to GameWindowProc,
// which keeps the window-active word and routes input to the slots that later
// parts of the program fill: the input router (views), the text-input manager
// and the online client.
#pragma once

#include <cstddef>
#include <cstdint>

namespace platform {
struct Event;
}

// Window messages the program posts to its own main window.
inline constexpr uint32_t kWmCommand = 0x0111;  // wparam low word: command id
inline constexpr uint32_t kWmOnlineFirst = 0xB001;
inline constexpr uint32_t kWmOnlineLast = 0xB007;

// One input event with its text in Shift-JIS (Char / TextEditing events). Each
// character is converted on its own; characters Shift-JIS cannot hold are left out.
struct WindowInput {
    const platform::Event* event = nullptr;
    char sjisText[256] = {};
};

// --- slots ------------------------------------------------------------------
// The input router: receives every key, character, mouse, wheel and touch event.
using InputRouterFn = void (*)(void* user, const WindowInput& input);
void SetInputRouter(InputRouterFn fn, void* user);
// The text-input manager: `isActive` tells whether an entry has the input;
// while it does, the input method's compositions (TextEditing events) go to
// `handle`. Compositions never reach the input router; keys and committed text
// (Char events) go through the router to the entry that holds the capture.
struct TextInputSlot {
    bool (*isActive)(void* user) = nullptr;
    bool (*handle)(void* user, const WindowInput& input) = nullptr;
    void* user = nullptr;
};
void SetTextInputSlot(const TextInputSlot& slot);
// The online client: receives the posted messages 0xB001-0xB007 and kWmCommand.
using WindowMessageFn = void (*)(void* user, uint32_t msg, uintptr_t wparam, intptr_t lparam);
void SetOnlineMessageHandler(WindowMessageFn fn, void* user);
// Called when the user asks to close the window; return false to keep it open.
// Without a handler the program closes.
using CloseRequestFn = bool (*)(void* user);
void SetCloseRequestHandler(CloseRequestFn fn, void* user);
// Called after PumpMessages drained the queue (the display clears its
// discard-input flag here) and when the window must be drawn whole again.
void SetQueueDrainedHook(void (*fn)(void* user), void* user);
void SetExposeHook(void (*fn)(void* user), void* user);
// Called when the game window gains (true) or loses (false) the focus.
void SetActivationHook(void (*fn)(void* user, bool active), void* user);

// --- pump -------------------------------------------------------------------
// Dispatches every queued event and posted message. Returns 1 when the quit
// message arrived (now or earlier), else 0.
int PumpMessages();
// Pumps messages for about 16 ms; returns the quit flag like PumpMessages.
int PumpMessagesBriefly();

// Posts a message to the main window; safe from any thread. Dispatched by the
// next PumpMessages on the main thread. False when the queue is full (1024).
bool PostWindowMessage(uint32_t msg, uintptr_t wparam, intptr_t lparam);
// Asks the program to quit: the next PumpMessages returns 1.
void PostQuitMessage();
// True once the quit message was dispatched (the window is closing).
bool IsQuitting();
// Clears the quit state and the posted queue (tests, restart).
void ResetMessagePump();

// The window procedure: handles one event (activation, close request, input routing).
void GameWindowProc(const platform::Event& event);
// The main-window active word: 1 while the window has the input focus.
int32_t GetWindowActiveFlag();
inline int32_t MainWindowActive() { return GetWindowActiveFlag(); }
void SetWindowActiveFlag(int32_t active);
// Counts presses of the left or right button and key presses (wait loops compare it).
uint32_t GetInputPressSerial();
