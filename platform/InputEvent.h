// One input or window event as the program sees it, already translated from the
// window system: keys carry virtual-key codes (platform/KeyCodes.h), positions
// are in client coordinates of the game's back buffer, text is UTF-8.
#pragma once

#include <cstdint>

namespace platform {

enum class EventType : uint8_t {
    None,
    KeyDown,           // vk, repeat
    KeyUp,             // vk
    Char,              // text: one or more characters typed (UTF-8, zero-terminated)
    TextEditing,       // text: the IME composition string; editStart, editLength
    MouseMove,         // x, y
    MouseDown,         // button, x, y
    MouseUp,           // button, x, y
    MouseDoubleClick,  // button, x, y: takes the place of the second press
    Wheel,             // wheelDelta (+120 per notch away from the user), x, y
    Activate,          // the window got the input focus
    Deactivate,        // the window lost the input focus
    CloseRequest,      // the user (or the system) asks the program to close
    Expose,            // the window was uncovered and should be drawn whole
    Minimized,
    Restored,
    TouchDown,         // touchId, x, y
    TouchMove,         // touchId, x, y
    TouchUp,           // touchId, x, y
    MultiGesture,      // x, y (the fingers' centre), fingers, pinch, rotation
};

enum class MouseButton : uint8_t { Left, Right, Middle };

// Modifier state carried by every event.
enum ModifierBits : uint32_t {
    kModShift = 1u << 0,
    kModControl = 1u << 1,
    kModAlt = 1u << 2,
};

struct Event {
    EventType type = EventType::None;
    MouseButton button = MouseButton::Left;
    bool repeat = false;        // KeyDown produced by auto-repeat
    bool fromTouch = false;     // mouse event the system made from a touch
    uint32_t vk = 0;            // KeyDown / KeyUp (vk::Shift, not vk::LShift, as Windows sends)
    uint32_t sideVk = 0;        // KeyDown / KeyUp of Shift, Control, Alt: vk::LShift, vk::RShift, ...; else 0
    uint32_t modifiers = 0;     // ModifierBits at the time of the event
    int32_t x = 0, y = 0;       // client coordinates
    int32_t wheelDelta = 0;     // Wheel
    int32_t editStart = 0;      // TextEditing: cursor position (characters)
    int32_t editLength = 0;     // TextEditing: selection length (characters)
    int64_t touchId = 0;        // Touch*: finger id, stable while the finger is down
    int32_t fingers = 0;        // MultiGesture: fingers on the surface (2 or more)
    int32_t pinch = 0;          // MultiGesture: change of the fingers' spread, client pixels
    int32_t rotation = 0;       // MultiGesture: change of the fingers' angle, milliradians
    uint32_t timeMs = 0;        // platform::NowMs() when translated
    // Char / TextEditing: UTF-8, always zero-terminated; a composition keeps up to
    // 255 bytes, never cut inside a character.
    char text[256] = {};
};

}  // namespace platform
