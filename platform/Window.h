// The program's one window: a client area of a fixed size that shows a 32-bit
// back buffer, and the source of input events. Backends: SDL2 (platform/SdlVideo.h)
// and headless (platform/HeadlessVideo.h); windows are made by IVideoSystem.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/InputEvent.h"

namespace platform {

struct Rect {
    int32_t x = 0, y = 0, w = 0, h = 0;
};

// A 32-bit back buffer: bytes blue, green, red, alpha per pixel; rows top-down;
// `pitch` counts pixels (uint32 units) from one row to the next.
struct PixelView {
    const uint32_t* pixels = nullptr;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
};

enum class ScreenMode : uint8_t { Windowed, FullScreen };

// Standard cursor shapes; a program cursor image is set with SetCustomCursor.
enum class CursorShape : uint8_t { Arrow, Hand, Wait, IBeam, Crosshair, SizeAll, No };

struct WindowDesc {
    std::string_view titleUtf8;
    int32_t width = 1024;   // client size = back-buffer size
    int32_t height = 576;
    ScreenMode mode = ScreenMode::Windowed;
    int32_t displayIndex = 0;  // IVideoSystem::Displays() index
};

class IWindow {
public:
    virtual ~IWindow() = default;

    virtual void SetTitle(std::string_view utf8) = 0;
    virtual int32_t ClientWidth() const = 0;
    virtual int32_t ClientHeight() const = 0;
    virtual ScreenMode Mode() const = 0;
    // New client size and mode. Full screen fills the display and scales the
    // back buffer to fit with its aspect kept. False (nothing changed) on failure.
    virtual bool SetMode(int32_t width, int32_t height, ScreenMode mode) = 0;

    // Shows the given rectangles of the back buffer (clipped to the buffer and the
    // client area). An empty list shows nothing new. The buffer should be the
    // client size; other sizes are clipped.
    virtual bool Present(const PixelView& frame, std::span<const Rect> rects) = 0;
    // Fills one rectangle of the shown image straight, without a frame to copy it from: `write`
    // is handed `context`, the rectangle's first pixel and the pitch (pixels from one row to
    // the next) there, and writes every pixel of the rectangle (w pixels on each of h rows,
    // bytes blue, green, red, alpha), never reading them: the place may be memory the window
    // system only takes writes into. The rectangle is shown with the next Present, as that
    // call's own rectangles are (an empty list then shows it too). False, with write never
    // called, where the window has no such place: a rectangle not wholly inside the client
    // area, or a backend without it. The caller then presents the rectangle from a frame
    // (until it does, what the window shows there is not known).
    using ShownRectWriter = void (*)(void* context, uint32_t* first, std::size_t pitch);
    virtual bool WriteShownRect(const Rect& rect, ShownRectWriter write, void* context) {
        (void)rect;
        (void)write;
        (void)context;
        return false;
    }
    // Names the window's shown image: a new one each time it is made blank (a new buffer at
    // another size), never the same for two images of the program, so a window made where an
    // old one was is told apart too. A caller that presents only changed rectangles presents
    // the whole frame when it differs from the last one it saw.
    virtual uint64_t ImageGeneration() const { return 0; }

    // Collects what the window system has queued into the event queue and updates
    // the key, button and cursor state. Never blocks.
    virtual void PumpEvents() = 0;
    // Takes the oldest queued event; false when the queue is empty.
    virtual bool PollEvent(Event& out) = 0;
    // Whether a close request waits in the queue (as of the last PumpEvents).
    virtual bool HasQueuedCloseRequest() const = 0;

    // State as of the last PumpEvents. Keys by virtual key (vk::Shift is down
    // while either shift key is, likewise Control and Menu); mouse buttons are
    // vk::LButton, vk::RButton, vk::MButton, physical (never swapped).
    virtual bool IsKeyDown(uint32_t vk) const = 0;
    // False (and -1, -1) when the pointer position is unknown.
    virtual bool GetCursorClientPos(int32_t& x, int32_t& y) const = 0;
    virtual bool IsActive() const = 0;
    virtual bool IsMinimized() const = 0;
    // The system's "swap left and right mouse buttons" setting (false on Linux).
    virtual bool MouseButtonsSwapped() const = 0;

    virtual void ShowCursor(bool show) = 0;
    virtual void SetCursorShape(CursorShape shape) = 0;
    // A cursor from a 32-bit image (same layout as PixelView); false on failure.
    virtual bool SetCustomCursor(const PixelView& image, int32_t hotX, int32_t hotY) = 0;

    // Brings the window to the front and gives it the focus / minimises it.
    virtual void Raise() = 0;
    virtual void Minimize() = 0;

    // Text input (and the system's input method) on or off; the rectangle tells
    // the input method where the entry is, in client coordinates.
    virtual void StartTextInput() = 0;
    virtual void StopTextInput() = 0;
    virtual void SetTextInputRect(const Rect& rect) = 0;

    // Touch events on or off (off: finger events are dropped; the system's mouse
    // events made from touches still arrive).
    virtual void SetTouchEnabled(bool enabled) = 0;

    // ---- click latch ----
    // True once after a left or right button pressed while the window took
    // input was released (as of the last PumpEvents); ResetClickLatch clears
    // it and forgets the buttons held now. Windows without one report none.
    virtual bool ConsumeClick() { return false; }
    virtual void ResetClickLatch() {}
    // ---- end of click latch ----
};

// A value for ImageGeneration that no image of the program had before (thread-safe).
uint64_t NextImageGeneration();

}  // namespace platform
