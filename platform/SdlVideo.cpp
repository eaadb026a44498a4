/*
 * Implements the window and video system interfaces on SDL2, calling SDL through the table of
 * run-time loaded functions. CreateSdlVideoSystem loads and starts SDL, the video system makes
 * windows, and a window keeps its picture in one streaming texture of client size. Present and
 * WriteShownRect change that texture, and ShowTexture scales it onto the output. Input goes the
 * other way: PumpEvents drains SDL's queue, Translate turns its events into the program's own and
 * posts them to the InputState, and PollEvent reads them from there.
 */
#include "platform/SdlVideo.h"

#include "platform/SdlLibrary.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "platform/Clock.h"
#include "platform/InputState.h"
#include "platform/KeyCodes.h"
#include "platform/Platform.h"
#include "platform/Signals.h"

namespace platform {

// ---------------------------------------------------------------------------
// Key translation

uint32_t VirtualKeyFromSdl(int32_t keycode, int32_t scancode) {
    // Letters follow the layout (as Windows virtual keys do); other layouts fall
    // back to the key's place.
    if (keycode >= SDLK_a && keycode <= SDLK_z) return static_cast<uint32_t>('A' + (keycode - SDLK_a));
    // Reached when the layout gives no Latin letter: on a Cyrillic layout the key in the place of
    // Q still gives 'Q'.
    if (scancode >= SDL_SCANCODE_A && scancode <= SDL_SCANCODE_Z)
        return static_cast<uint32_t>('A' + (scancode - SDL_SCANCODE_A));
    // Digits go by place alone, so a layout that needs Shift for its digits gives the same codes.
    // SDL numbers these scancodes 1 to 9 and then 0, hence the separate test for zero.
    if (scancode >= SDL_SCANCODE_1 && scancode <= SDL_SCANCODE_9)
        return static_cast<uint32_t>('1' + (scancode - SDL_SCANCODE_1));
    if (scancode == SDL_SCANCODE_0) return '0';
    if (scancode >= SDL_SCANCODE_F1 && scancode <= SDL_SCANCODE_F12)
        return vk::F1 + static_cast<uint32_t>(scancode - SDL_SCANCODE_F1);
    // SDL's scancodes for F13 to F24 do not follow F12 directly, so they need their own range. F13
    // becomes F1 + 12.
    if (scancode >= SDL_SCANCODE_F13 && scancode <= SDL_SCANCODE_F24)
        return vk::F1 + 12 + static_cast<uint32_t>(scancode - SDL_SCANCODE_F13);
    // The keypad runs from 1 to 9 with 0 last, as the digit row does: keypad 3 gives Numpad0 + 3.
    if (scancode >= SDL_SCANCODE_KP_1 && scancode <= SDL_SCANCODE_KP_9)
        return vk::Numpad0 + 1 + static_cast<uint32_t>(scancode - SDL_SCANCODE_KP_1);
    // The remaining keys are matched by place, whatever character the layout puts on them.
    switch (scancode) {
        case SDL_SCANCODE_KP_0: return vk::Numpad0;
        case SDL_SCANCODE_KP_PERIOD: return vk::Decimal;
        case SDL_SCANCODE_KP_DIVIDE: return vk::Divide;
        case SDL_SCANCODE_KP_MULTIPLY: return vk::Multiply;
        case SDL_SCANCODE_KP_MINUS: return vk::Subtract;
        case SDL_SCANCODE_KP_PLUS: return vk::Add;
        // Keypad Enter gives the same code as the main key, so readers of the event cannot tell
        // the two apart.
        case SDL_SCANCODE_KP_ENTER: return vk::Return;
        case SDL_SCANCODE_KP_COMMA: return vk::Separator;
        case SDL_SCANCODE_RETURN: case SDL_SCANCODE_RETURN2: return vk::Return;
        case SDL_SCANCODE_ESCAPE: return vk::Escape;
        case SDL_SCANCODE_BACKSPACE: return vk::Back;
        case SDL_SCANCODE_TAB: return vk::Tab;
        case SDL_SCANCODE_SPACE: return vk::Space;
        case SDL_SCANCODE_MINUS: return vk::OemMinus;
        case SDL_SCANCODE_EQUALS: return vk::OemPlus;
        case SDL_SCANCODE_LEFTBRACKET: return vk::Oem4;
        case SDL_SCANCODE_RIGHTBRACKET: return vk::Oem6;
        case SDL_SCANCODE_BACKSLASH: case SDL_SCANCODE_NONUSHASH: return vk::Oem5;
        case SDL_SCANCODE_SEMICOLON: return vk::Oem1;
        case SDL_SCANCODE_APOSTROPHE: return vk::Oem7;
        case SDL_SCANCODE_GRAVE: return vk::Oem3;
        case SDL_SCANCODE_COMMA: return vk::OemComma;
        case SDL_SCANCODE_PERIOD: return vk::OemPeriod;
        case SDL_SCANCODE_SLASH: return vk::Oem2;
        case SDL_SCANCODE_NONUSBACKSLASH: return vk::Oem102;
        case SDL_SCANCODE_CAPSLOCK: return vk::Capital;
        case SDL_SCANCODE_PRINTSCREEN: return vk::Snapshot;
        case SDL_SCANCODE_SCROLLLOCK: return vk::Scroll;
        case SDL_SCANCODE_PAUSE: return vk::Pause;
        case SDL_SCANCODE_INSERT: return vk::Insert;
        case SDL_SCANCODE_HOME: return vk::Home;
        case SDL_SCANCODE_PAGEUP: return vk::Prior;
        case SDL_SCANCODE_DELETE: return vk::Delete;
        case SDL_SCANCODE_END: return vk::End;
        case SDL_SCANCODE_PAGEDOWN: return vk::Next;
        case SDL_SCANCODE_RIGHT: return vk::Right;
        case SDL_SCANCODE_LEFT: return vk::Left;
        case SDL_SCANCODE_DOWN: return vk::Down;
        case SDL_SCANCODE_UP: return vk::Up;
        case SDL_SCANCODE_NUMLOCKCLEAR: return vk::NumLock;
        case SDL_SCANCODE_APPLICATION: case SDL_SCANCODE_MENU: return vk::Apps;
        case SDL_SCANCODE_HELP: return vk::Help;
        case SDL_SCANCODE_SELECT: return vk::Select;
        case SDL_SCANCODE_EXECUTE: return vk::Execute;
        case SDL_SCANCODE_SLEEP: return vk::Sleep;
        case SDL_SCANCODE_LCTRL: return vk::LControl;
        case SDL_SCANCODE_RCTRL: return vk::RControl;
        case SDL_SCANCODE_LSHIFT: return vk::LShift;
        case SDL_SCANCODE_RSHIFT: return vk::RShift;
        case SDL_SCANCODE_LALT: return vk::LMenu;
        case SDL_SCANCODE_RALT: return vk::RMenu;
        case SDL_SCANCODE_LGUI: return vk::LWin;
        case SDL_SCANCODE_RGUI: return vk::RWin;
        case SDL_SCANCODE_INTERNATIONAL1: return vk::Oem102;    // JP "ro" key
        case SDL_SCANCODE_INTERNATIONAL2: return vk::Kana;      // katakana/hiragana
        case SDL_SCANCODE_INTERNATIONAL3: return vk::Oem5;      // yen
        case SDL_SCANCODE_INTERNATIONAL4: return vk::Convert;   // henkan
        case SDL_SCANCODE_INTERNATIONAL5: return vk::NonConvert;  // muhenkan
        case SDL_SCANCODE_LANG1: return vk::Kana;
        case SDL_SCANCODE_LANG2: return vk::Kanji;
        default: break;
    }
    // Zero means the key has no code here; Translate then drops the event.
    return 0;
}

namespace {

// Folds a left or right modifier into its common code and returns any other key unchanged.
// Translate compares the result with its input to learn whether the key has a side.
uint32_t GenericOf(uint32_t sideVk) {
    switch (sideVk) {
        case vk::LShift: case vk::RShift: return vk::Shift;
        case vk::LControl: case vk::RControl: return vk::Control;
        case vk::LMenu: case vk::RMenu: return vk::Menu;
        default: return sideVk;
    }
}

template <std::size_t N>
void CopyText(char (&dst)[N], const char* src) {
    // A null source copies as an empty string.
    std::size_t n = src ? std::strlen(src) : 0;
    // The last byte is kept for the terminator. If the first byte that no longer fits continues a
    // character, the loop steps back to that character's lead byte and leaves the whole character
    // out. With room for 4 bytes, "ab" and a three-byte character are cut to "ab".
    if (n >= sizeof dst) {
        n = sizeof dst - 1;
        // Never cut a UTF-8 character in half.
        while (n > 0 && (static_cast<unsigned char>(src[n]) & 0xC0) == 0x80) --n;
    }
    if (n) std::memcpy(dst, src, n);
    dst[n] = '\0';
}

class SdlWindow;

// ---------------------------------------------------------------------------
// The window

class SdlWindow final : public IWindow {
public:
    // Takes over the window and the renderer, which the destructor destroys. The texture is made
    // by a separate CreateTexture call, because that step can fail and has to report it.
    SdlWindow(SDL_Window* window, SDL_Renderer* renderer, int32_t width, int32_t height, ScreenMode mode)
        : window_(window), renderer_(renderer), width_(width), height_(height), mode_(mode) {
        // The window may already have the focus, so the starting state is read from its flags
        // instead of waiting for an event.
        state_.SetActive((sdl::Get().GetWindowFlags(window_) & SDL_WINDOW_INPUT_FOCUS) != 0);
    }

    // The texture belongs to the renderer and the renderer to the window, so they go in that
    // order. Destroying the renderer frees its textures, and a later DestroyTexture would use a
    // dead pointer.
    ~SdlWindow() override {
        for (SDL_Cursor*& c : systemCursors_)
            if (c) sdl::Get().FreeCursor(c);
        if (customCursor_) sdl::Get().FreeCursor(customCursor_);
        if (texture_) sdl::Get().DestroyTexture(texture_);
        sdl::Get().DestroyRenderer(renderer_);
        sdl::Get().DestroyWindow(window_);
    }

    // Makes the texture at the current client size in place of any older one. On failure texture_
    // is null, and Present and WriteShownRect then refuse to work. CreateWindow calls it once, and
    // SetMode calls it when the size changes.
    bool CreateTexture() {
        if (texture_) sdl::Get().DestroyTexture(texture_);
        // ARGB8888 is stored as the bytes blue, green, red, alpha on little-endian machines.
        texture_ = sdl::Get().CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, width_, height_);
        if (!texture_) return false;
        generation_ = NextImageGeneration();  // a blank texture: the next present shows the whole frame
        // A write that was waiting to be shown went away with the old texture.
        writtenUnshown_ = false;
        // Without blending the alpha byte has no effect, so a pixel with alpha 0 is still drawn
        // opaque.
        sdl::Get().SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        // Start black rather than with whatever the texture memory held.
        void* pixels = nullptr;
        // A row may be longer than width * 4 bytes, so the clearing goes row by row using the
        // pitch. If the lock fails, only the clearing is skipped and the texture still counts as
        // made.
        int pitch = 0;
        if (sdl::Get().LockTexture(texture_, nullptr, &pixels, &pitch) == 0) {
            for (int32_t y = 0; y < height_; ++y)
                std::memset(static_cast<uint8_t*>(pixels) + static_cast<std::size_t>(y) * static_cast<std::size_t>(pitch),
                            0, static_cast<std::size_t>(width_) * 4);
            sdl::Get().UnlockTexture(texture_);
        }
        return true;
    }

    SDL_Window* Handle() const { return window_; }

    void SetTitle(std::string_view utf8) override {
        // A string_view need not end in a zero byte, which SDL's C string requires.
        std::string title(utf8);
        sdl::Get().SetWindowTitle(window_, title.c_str());
    }
    int32_t ClientWidth() const override { return width_; }
    int32_t ClientHeight() const override { return height_; }
    ScreenMode Mode() const override { return mode_; }

    // Changes the window first and the texture after it. A size out of range or a refused
    // full-screen switch returns before any member has changed.
    bool SetMode(int32_t width, int32_t height, ScreenMode mode) override {
        if (width <= 0 || height <= 0 || width > 16384 || height > 16384) return false;
        if (mode == ScreenMode::FullScreen) {
            // This kind of full screen keeps the desktop's resolution. The width and height set
            // only the back buffer, which Destination scales to fit.
            if (sdl::Get().SetWindowFullscreen(window_, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) return false;
        } else {
            if (sdl::Get().SetWindowFullscreen(window_, 0) != 0) return false;
            sdl::Get().SetWindowSize(window_, width, height);
            int display = sdl::Get().GetWindowDisplayIndex(window_);
            // A negative index means SDL could not tell the display; the first one is used.
            if (display < 0) display = 0;
            sdl::Get().SetWindowPosition(window_, SDL_WINDOWPOS_CENTERED_DISPLAY(display), SDL_WINDOWPOS_CENTERED_DISPLAY(display));
        }
        const int32_t oldW = width_, oldH = height_;
        width_ = width;
        height_ = height;
        // If only the mode changes, the texture, its picture and its generation all stay, and no
        // full redraw is needed.
        if ((width != oldW || height != oldH) && !CreateTexture()) {
            // The old size must be back before the call, because CreateTexture reads these
            // members. The texture it makes is black and has a new generation.
            width_ = oldW;
            height_ = oldH;
            CreateTexture();
            return false;
        }
        mode_ = mode;
        // Shows the texture at once in its new place, without waiting for the next frame.
        ShowTexture();
        return true;
    }

    uint64_t ImageGeneration() const override { return generation_; }

    // Copies the changed rectangles of the frame into the texture, then shows the whole texture
    // once. frame.pitch counts pixels, not bytes. An upload that fails ends the call at once with
    // nothing shown.
    bool Present(const PixelView& frame, std::span<const Rect> rects) override {
        if (!frame.pixels || frame.width <= 0 || frame.height <= 0 || frame.pitch < frame.width || !texture_) return false;
        // Frame and client size may differ; only the upper-left part common to both is used.
        const int32_t w = std::min(frame.width, width_);
        const int32_t h = std::min(frame.height, height_);
        bool any = false;
        for (const Rect& r : rects) {
            // The sums are made in 64 bits so that a rectangle near the int32 limit cannot
            // overflow. With x = -10 and w = 50 the clipped part runs from 0 to 40.
            int64_t x0 = std::max<int64_t>(r.x, 0), y0 = std::max<int64_t>(r.y, 0);
            int64_t x1 = std::min<int64_t>(static_cast<int64_t>(r.x) + std::max(r.w, 0), w);
            int64_t y1 = std::min<int64_t>(static_cast<int64_t>(r.y) + std::max(r.h, 0), h);
            // An empty rectangle, or one fully outside, is skipped and is no error.
            if (x1 <= x0 || y1 <= y0) continue;
            SDL_Rect area{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
            const uint32_t* src = frame.pixels + static_cast<std::size_t>(y0) * static_cast<std::size_t>(frame.pitch) +
                                  static_cast<std::size_t>(x0);
            // SDL wants the source pitch in bytes, and a pixel has 4.
            if (sdl::Get().UpdateTexture(texture_, &area, src, frame.pitch * 4) != 0) return false;
            any = true;
        }
        // With nothing uploaded and nothing waiting, the screen is left alone. A rectangle from
        // WriteShownRect is shown here even when rects is empty.
        if (any || writtenUnshown_) ShowTexture();
        writtenUnshown_ = false;
        return true;
    }

    // Lets the caller write straight into the texture, which saves the copy that Present makes.
    // The rectangle is not clipped: the writer fills the shape it expects, so one that sticks out
    // is refused. The result is put on the screen by the next Present, or by an earlier repaint of
    // the window.
    bool WriteShownRect(const Rect& rect, ShownRectWriter write, void* context) override {
        if (!texture_ || !write || rect.w <= 0 || rect.h <= 0 || rect.x < 0 || rect.y < 0) return false;
        // Widened before adding, so that a huge x and w cannot wrap around and pass the test.
        if (int64_t{rect.x} + rect.w > width_ || int64_t{rect.y} + rect.h > height_) return false;
        const SDL_Rect area{rect.x, rect.y, rect.w, rect.h};
        void* pixels = nullptr;
        int pitch = 0;
        // A streaming texture's locked rectangle takes writes only: what it held is not given.
        if (sdl::Get().LockTexture(texture_, &area, &pixels, &pitch) != 0) return false;
        // The writer gets a uint32_t pointer and a stride in pixels, so the pitch must divide by 4
        // and cover a row, and the address must be aligned. A pitch of 400 bytes gives a stride of
        // 100.
        const bool usable = pixels != nullptr && pitch % 4 == 0 && pitch / 4 >= rect.w &&
                            reinterpret_cast<std::uintptr_t>(pixels) % alignof(uint32_t) == 0;
        if (usable) write(context, static_cast<uint32_t*>(pixels), static_cast<std::size_t>(pitch / 4));
        // The lock succeeded, so it is undone even when the writer was not called.
        sdl::Get().UnlockTexture(texture_);
        if (usable) writtenUnshown_ = true;
        return usable;
    }

    // Collects what SDL has queued and posts it to state_, where PollEvent finds it. Without this
    // call no new input arrives.
    void PumpEvents() override {
        sdl::Get().PumpEvents();
        SDL_Event e;
        // Shared by the whole pump, because closing the last window makes SDL send both a window
        // close and a quit event. The program gets one request from the pair.
        bool closePosted = false;
        while (sdl::Get().PeepEvents(&e, 1, SDL_GETEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) Translate(e, closePosted);
        // A terminating signal asks to close as the window's close button does.
        if (TakeTerminationSignal() && !closePosted) state_.Post(Base(EventType::CloseRequest));
    }

    bool PollEvent(Event& out) override { return state_.Poll(out); }
    bool HasQueuedCloseRequest() const override { return state_.HasQueued(EventType::CloseRequest); }
    bool IsKeyDown(uint32_t key) const override { return state_.IsKeyDown(key); }

    bool GetCursorClientPos(int32_t& x, int32_t& y) const override { return state_.GetCursor(x, y); }

    bool IsActive() const override { return state_.IsActive(); }
    // Asks SDL each time, so the answer does not depend on the events having been pumped.
    bool IsMinimized() const override { return (sdl::Get().GetWindowFlags(window_) & SDL_WINDOW_MINIMIZED) != 0; }
    bool MouseButtonsSwapped() const override { return false; }

    void ShowCursor(bool show) override { sdl::Get().ShowCursor(show ? SDL_ENABLE : SDL_DISABLE); }

    // Makes each system cursor on first use and keeps it for the window's life. If SDL cannot make
    // one, the present cursor stays and the next call tries again.
    void SetCursorShape(CursorShape shape) override {
        // The shape's number is the index here, so the order must follow CursorShape.
        static constexpr SDL_SystemCursor kIds[] = {SDL_SYSTEM_CURSOR_ARROW, SDL_SYSTEM_CURSOR_HAND,
                                                     SDL_SYSTEM_CURSOR_WAIT,  SDL_SYSTEM_CURSOR_IBEAM,
                                                     SDL_SYSTEM_CURSOR_CROSSHAIR, SDL_SYSTEM_CURSOR_SIZEALL,
                                                     SDL_SYSTEM_CURSOR_NO};
        std::size_t i = static_cast<std::size_t>(shape);
        // Guards the table above as well: both have seven entries.
        if (i >= systemCursors_.size()) return;
        if (!systemCursors_[i]) systemCursors_[i] = sdl::Get().CreateSystemCursor(kIds[i]);
        if (systemCursors_[i]) sdl::Get().SetCursor(systemCursors_[i]);
    }

    // Shows the image as the cursor and keeps ownership of it. Any failure leaves the earlier
    // cursor in place.
    bool SetCustomCursor(const PixelView& image, int32_t hotX, int32_t hotY) override {
        if (!image.pixels || image.width <= 0 || image.height <= 0 || image.pitch < image.width) return false;
        // The hot spot must be a pixel of the image: for a 32-pixel width, 0 to 31.
        if (hotX < 0 || hotY < 0 || hotX >= image.width || hotY >= image.height) return false;
        // The surface borrows the caller's pixels and does not copy them. They are only read, and
        // the surface is gone before the call returns.
        SDL_Surface* surface = sdl::Get().CreateRGBSurfaceWithFormatFrom(const_cast<uint32_t*>(image.pixels), image.width,
                                                                  image.height, 32, image.pitch * 4,
                                                                  SDL_PIXELFORMAT_ARGB8888);
        if (!surface) return false;
        SDL_Cursor* cursor = sdl::Get().CreateColorCursor(surface, hotX, hotY);
        // The cursor has its own copy of the picture, so the surface can be freed whether or not
        // the cursor was made.
        sdl::Get().FreeSurface(surface);
        if (!cursor) return false;
        // The new cursor is set before the old one is freed. Freeing the cursor in use would make
        // SDL switch to its default one for a moment.
        sdl::Get().SetCursor(cursor);
        if (customCursor_) sdl::Get().FreeCursor(customCursor_);
        customCursor_ = cursor;
        return true;
    }

    void Raise() override {
        // A minimized window is brought back first, since raising only changes the stacking order
        // and the focus.
        if (IsMinimized()) sdl::Get().RestoreWindow(window_);
        sdl::Get().RaiseWindow(window_);
    }
    void Minimize() override { sdl::Get().MinimizeWindow(window_); }

    void StartTextInput() override { sdl::Get().StartTextInput(); }
    void StopTextInput() override { sdl::Get().StopTextInput(); }
    void SetTextInputRect(const Rect& rect) override {
        // Both corners are converted and the size is taken from their difference, so the scale
        // applies to the width and height too.
        float x0, y0, x1, y1;
        ClientToWindow(static_cast<float>(rect.x), static_cast<float>(rect.y), x0, y0);
        ClientToWindow(static_cast<float>(rect.x + rect.w), static_cast<float>(rect.y + rect.h), x1, y1);
        SDL_Rect r{static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(x1 - x0), static_cast<int>(y1 - y0)};
        sdl::Get().SetTextInputRect(&r);
    }
    void SetTouchEnabled(bool enabled) override { state_.SetTouchEnabled(enabled); }
    bool ConsumeClick() override { return state_.ConsumeClick(); }
    void ResetClickLatch() override { state_.ResetClickLatch(); }

private:
    // Where the back buffer lands in the renderer's output (letterboxed when the
    // output is not the client size, as in full screen).
    SDL_Rect Destination() const {
        // Preset to the client size, so a failed query leaves the picture unscaled.
        int outW = width_, outH = height_;
        sdl::Get().GetRendererOutputSize(renderer_, &outW, &outH);
        if (outW <= 0 || outH <= 0) return SDL_Rect{0, 0, width_, height_};
        if (outW == width_ && outH == height_) return SDL_Rect{0, 0, width_, height_};
        // The smaller ratio fits the whole picture and keeps its shape. An 800x600 buffer on a
        // 1920x1080 output scales by 1.8 to 1440x1080, with a bar of 240 pixels on the left and
        // right.
        const double scale = std::min(static_cast<double>(outW) / width_, static_cast<double>(outH) / height_);
        const int w = static_cast<int>(std::lround(width_ * scale));
        const int h = static_cast<int>(std::lround(height_ * scale));
        return SDL_Rect{(outW - w) / 2, (outH - h) / 2, w, h};
    }

    // Window coordinates (event units) -> client (back-buffer) coordinates.
    void WindowToClient(float wx, float wy, int32_t& cx, int32_t& cy) const {
        // Works in two steps: window units become output pixels, which differ on high-density
        // displays, and then the placement from Destination is undone.
        int winW = 0, winH = 0, outW = 0, outH = 0;
        sdl::Get().GetWindowSize(window_, &winW, &winH);
        sdl::Get().GetRendererOutputSize(renderer_, &outW, &outH);
        double px = wx, py = wy;
        // If a size is unknown, window units are taken as output pixels, which also avoids
        // dividing by zero.
        if (winW > 0 && winH > 0 && outW > 0 && outH > 0) {
            px = wx * static_cast<double>(outW) / winW;
            py = wy * static_cast<double>(outH) / winH;
        }
        SDL_Rect d = Destination();
        double sx = d.w > 0 ? static_cast<double>(width_) / d.w : 1.0;
        double sy = d.h > 0 ? static_cast<double>(height_) / d.h : 1.0;
        // floor keeps points on the bars outside the client area. With 800x600 on 1920x1080, x =
        // 240 gives 0 and x = 239 gives -1, where a plain cast would give 0. Nothing is clamped
        // here.
        cx = static_cast<int32_t>(std::floor((px - d.x) * sx));
        cy = static_cast<int32_t>(std::floor((py - d.y) * sy));
    }

    // The inverse of WindowToClient, with the steps in reverse order and the fractions kept. With
    // 800x600 on 1920x1080, client x = 400 gives 240 + 400 * 1.8 = 960.
    void ClientToWindow(float cx, float cy, float& wx, float& wy) const {
        int winW = 0, winH = 0, outW = 0, outH = 0;
        sdl::Get().GetWindowSize(window_, &winW, &winH);
        sdl::Get().GetRendererOutputSize(renderer_, &outW, &outH);
        SDL_Rect d = Destination();
        double px = d.x + cx * (width_ > 0 ? static_cast<double>(d.w) / width_ : 1.0);
        double py = d.y + cy * (height_ > 0 ? static_cast<double>(d.h) / height_ : 1.0);
        if (winW > 0 && winH > 0 && outW > 0 && outH > 0) {
            px = px * winW / outW;
            py = py * winH / outH;
        }
        wx = static_cast<float>(px);
        wy = static_cast<float>(py);
    }

    void ShowTexture() {
        sdl::Get().SetRenderDrawColor(renderer_, 0, 0, 0, 255);
        // The whole output is redrawn each time: SDL does not promise to keep it after a present,
        // and the bars need their black.
        sdl::Get().RenderClear(renderer_);
        SDL_Rect d = Destination();
        sdl::Get().RenderCopy(renderer_, texture_, nullptr, &d);
        sdl::Get().RenderPresent(renderer_);
    }

    // Fills in what the events have in common. The modifiers are those state_ holds before the new
    // event is posted.
    Event Base(EventType type) const {
        Event ev;
        ev.type = type;
        ev.modifiers = state_.Modifiers();
        ev.timeMs = NowMs();
        return ev;
    }

    // Returns false for any other button and leaves out unset; Translate then drops the event.
    static bool ButtonOf(uint8_t sdlButton, MouseButton& out) {
        switch (sdlButton) {
            case SDL_BUTTON_LEFT: out = MouseButton::Left; return true;
            case SDL_BUTTON_RIGHT: out = MouseButton::Right; return true;
            case SDL_BUTTON_MIDDLE: out = MouseButton::Middle; return true;
            default: return false;
        }
    }

    // Turns one SDL event into none, one or two posted events. Positions are converted to client
    // coordinates on the way, so readers never see window units.
    void Translate(const SDL_Event& e, bool& closePosted) {
        switch (e.type) {
            case SDL_QUIT:
                if (!closePosted) state_.Post(Base(EventType::CloseRequest));
                closePosted = true;
                break;
            case SDL_WINDOWEVENT:
                // The queue belongs to the whole process, so events of other windows are passed
                // over.
                if (e.window.windowID != sdl::Get().GetWindowID(window_)) break;
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_CLOSE:
                        if (!closePosted) state_.Post(Base(EventType::CloseRequest));
                        closePosted = true;
                        break;
                    case SDL_WINDOWEVENT_FOCUS_GAINED: state_.Post(Base(EventType::Activate)); break;
                    case SDL_WINDOWEVENT_FOCUS_LOST: state_.Post(Base(EventType::Deactivate)); break;
                    case SDL_WINDOWEVENT_EXPOSED:
                        // The texture still holds the last picture, so the window is repaired
                        // before the program reacts to the event.
                        if (texture_) ShowTexture();
                        state_.Post(Base(EventType::Expose));
                        break;
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                        // A new output size moves and scales the picture, but the client size
                        // stays as it was, so no event is posted.
                        if (texture_) ShowTexture();
                        break;
                    case SDL_WINDOWEVENT_MINIMIZED: state_.Post(Base(EventType::Minimized)); break;
                    case SDL_WINDOWEVENT_RESTORED: state_.Post(Base(EventType::Restored)); break;
                    default: break;
                }
                break;
            case SDL_KEYDOWN:
            case SDL_KEYUP: {
                uint32_t key = VirtualKeyFromSdl(e.key.keysym.sym, e.key.keysym.scancode);
                if (key == 0) break;
                const bool down = e.type == SDL_KEYDOWN;
                Event ev = Base(down ? EventType::KeyDown : EventType::KeyUp);
                ev.vk = GenericOf(key);
                // Left Shift gives vk Shift with sideVk LShift; the A key gives sideVk 0.
                ev.sideVk = ev.vk != key ? key : 0;
                ev.repeat = e.key.repeat != 0;
                state_.Post(ev);
                // The control characters that typing also produces (as the
                // Windows message loop turns these keys into characters).
                if (down && (state_.Modifiers() & (kModControl | kModAlt)) == 0) {
                    // SDL's text input does not deliver these characters. They follow the KeyDown
                    // in the queue, and a held key repeats them because repeats are not filtered
                    // out. With Control or Alt down none is made.
                    char c = 0;
                    switch (key) {
                        case vk::Back: c = '\b'; break;
                        case vk::Tab: c = '\t'; break;
                        case vk::Return: c = '\r'; break;
                        case vk::Escape: c = '\x1b'; break;
                        default: break;
                    }
                    if (c) {
                        Event ch = Base(EventType::Char);
                        ch.text[0] = c;
                        state_.Post(ch);
                    }
                }
                break;
            }
            case SDL_TEXTINPUT: {
                Event ev = Base(EventType::Char);
                CopyText(ev.text, e.text.text);
                // Empty text carries no character, so nothing is posted.
                if (ev.text[0]) state_.Post(ev);
                break;
            }
            case SDL_TEXTEDITING: {
                Event ev = Base(EventType::TextEditing);
                CopyText(ev.text, e.edit.text);
                ev.editStart = e.edit.start;
                ev.editLength = e.edit.length;
                // Posted even when the text is empty, which is how SDL reports that the
                // composition was cleared.
                state_.Post(ev);
                break;
            }
            case SDL_TEXTEDITING_EXT: {
                // A whole composition (asked for by the extended-text hint); SDL
                // allocated the text and leaves freeing it to us.
                Event ev = Base(EventType::TextEditing);
                CopyText(ev.text, e.editExt.text);
                ev.editStart = e.editExt.start;
                ev.editLength = e.editExt.length;
                // SDL's own free matches its allocator. It must come after CopyText, which reads
                // the text.
                sdl::Get().free(e.editExt.text);
                state_.Post(ev);
                break;
            }
            case SDL_MOUSEMOTION: {
                Event ev = Base(EventType::MouseMove);
                WindowToClient(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y), ev.x, ev.y);
                // SDL also makes mouse events out of touches and marks them with this id. The mark
                // is passed on so that a reader can tell them from a real mouse.
                ev.fromTouch = e.motion.which == SDL_TOUCH_MOUSEID;
                state_.Post(ev);
                break;
            }
            case SDL_MOUSEBUTTONDOWN:
            case SDL_MOUSEBUTTONUP: {
                MouseButton button;
                if (!ButtonOf(e.button.button, button)) break;
                EventType type = EventType::MouseUp;
                // Each second click of a quick run counts as a double click: clicks 1, 2, 3, 4
                // give down, double, down, double.
                if (e.type == SDL_MOUSEBUTTONDOWN)
                    type = (e.button.clicks >= 2 && e.button.clicks % 2 == 0) ? EventType::MouseDoubleClick
                                                                                : EventType::MouseDown;
                Event ev = Base(type);
                ev.button = button;
                WindowToClient(static_cast<float>(e.button.x), static_cast<float>(e.button.y), ev.x, ev.y);
                ev.fromTouch = e.button.which == SDL_TOUCH_MOUSEID;
                state_.Post(ev);
                break;
            }
            case SDL_MOUSEWHEEL: {
                Event ev = Base(EventType::Wheel);
                float y = e.wheel.preciseY;
                // A flipped wheel reports the opposite sign, which is undone here.
                if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) y = -y;
                // One notch counts 120, as on Windows, and smooth wheels give parts of it: 0.25
                // becomes 30.
                ev.wheelDelta = static_cast<int32_t>(std::lround(y * 120.0f));
                // Drops purely horizontal scrolling and movements too small to round to 1.
                if (ev.wheelDelta == 0) break;
                // The position is the last one state_ knows, not one taken from the wheel event.
                ev.x = state_.CursorX();
                ev.y = state_.CursorY();
                state_.Post(ev);
                break;
            }
            case SDL_FINGERDOWN:
            case SDL_FINGERMOTION:
            case SDL_FINGERUP: {
                // A window id of 0 names no window, so such a touch is accepted.
                if (e.tfinger.windowID != 0 && e.tfinger.windowID != sdl::Get().GetWindowID(window_)) break;
                EventType type = e.type == SDL_FINGERDOWN   ? EventType::TouchDown
                                 : e.type == SDL_FINGERUP ? EventType::TouchUp
                                                          : EventType::TouchMove;
                Event ev = Base(type);
                int winW = 0, winH = 0;
                sdl::Get().GetWindowSize(window_, &winW, &winH);
                // Touch positions arrive as parts of the window from 0 to 1: 0.5 in a window 1920
                // wide is 960.
                WindowToClient(e.tfinger.x * static_cast<float>(winW), e.tfinger.y * static_cast<float>(winH), ev.x, ev.y);
                ev.touchId = static_cast<int64_t>(e.tfinger.fingerId);
                state_.Post(ev);
                break;
            }
            case SDL_MULTIGESTURE: {
                // A gesture needs at least two fingers to have a spread or an angle.
                if (e.mgesture.numFingers < 2) break;
                Event ev = Base(EventType::MultiGesture);
                int winW = 0, winH = 0;
                sdl::Get().GetWindowSize(window_, &winW, &winH);
                WindowToClient(e.mgesture.x * static_cast<float>(winW), e.mgesture.y * static_cast<float>(winH), ev.x, ev.y);
                // The spread is given in parts of the surface's diagonal.
                const float diagonal = std::sqrt(static_cast<float>(width_) * width_ + static_cast<float>(height_) * height_);
                ev.fingers = e.mgesture.numFingers;
                // For an 800x600 client the diagonal is 1000, so a spread change of 0.05 gives a
                // pinch of 50 client pixels.
                ev.pinch = static_cast<int32_t>(std::lround(e.mgesture.dDist * diagonal));
                // Thousandths of a radian: a turn of 0.1 gives 100.
                ev.rotation = static_cast<int32_t>(std::lround(e.mgesture.dTheta * 1000.0f));
                state_.Post(ev);
                break;
            }
            default: break;
        }
    }

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    // Taken from the process-wide NextImageGeneration, so a value does not return after the
    // texture is remade. A change tells the caller that the old picture is gone.
    uint64_t generation_ = 0;  // textures made
    bool writtenUnshown_ = false;  // a rectangle written into the texture waits for a Present
    // The size of the back buffer and the texture. In full screen it can differ from the size of
    // the window itself.
    int32_t width_, height_;
    ScreenMode mode_;
    InputState state_;
    // Filled on demand by SetCursorShape; null means not made yet.
    std::array<SDL_Cursor*, 7> systemCursors_{};
    SDL_Cursor* customCursor_ = nullptr;
};

// ---------------------------------------------------------------------------
// The video system

class SdlVideoSystem final : public IVideoSystem {
public:
    SdlVideoSystem() = default;
    // Balances the InitSubSystem call of CreateSdlVideoSystem, which builds this object only after
    // that call succeeded.
    ~SdlVideoSystem() override { sdl::Get().QuitSubSystem(SDL_INIT_VIDEO); }

    const char* BackendName() const override { return "sdl"; }

    // Lists the displays in SDL's order, so a position in the list is the index CreateWindow
    // takes. A part SDL cannot tell gets a substitute and does not drop the display.
    std::vector<DisplayInfo> Displays() const override {
        std::vector<DisplayInfo> out;
        int n = sdl::Get().GetNumVideoDisplays();
        for (int i = 0; i < n; ++i) {
            DisplayInfo info;
            const char* name = sdl::Get().GetDisplayName(i);
            info.name = name ? name : "";
            SDL_Rect r{};
            if (sdl::Get().GetDisplayBounds(i, &r) == 0) info.bounds = Rect{r.x, r.y, r.w, r.h};
            // The usable part leaves out areas such as a task bar; when it is unknown, the full
            // bounds stand in.
            if (sdl::Get().GetDisplayUsableBounds(i, &r) == 0) info.usableBounds = Rect{r.x, r.y, r.w, r.h};
            else info.usableBounds = info.bounds;
            SDL_DisplayMode m{};
            if (sdl::Get().GetDesktopDisplayMode(i, &m) == 0) info.desktopMode = ToMode(m);
            else info.desktopMode = DisplayMode{info.bounds.w, info.bounds.h, 32, 0};
            out.push_back(std::move(info));
        }
        // Callers can take the first entry without a check, even when SDL reports no display.
        if (out.empty()) out.push_back(DisplayInfo{"", {}, {}, {}});
        return out;
    }

    // Lists each size and depth once, with its highest refresh rate: 1920x1080 at 60 and at 144 Hz
    // becomes one entry with 144.
    std::vector<DisplayMode> DisplayModes(int32_t displayIndex) const override {
        std::vector<DisplayMode> modes;
        // An error gives a negative count, so the loop does not run and the desktop mode below is
        // used.
        int n = sdl::Get().GetNumDisplayModes(displayIndex);
        for (int i = 0; i < n; ++i) {
            SDL_DisplayMode m{};
            if (sdl::Get().GetDisplayMode(displayIndex, i, &m) != 0) continue;
            DisplayMode mode = ToMode(m);
            auto same = std::find_if(modes.begin(), modes.end(), [&](const DisplayMode& o) {
                return o.width == mode.width && o.height == mode.height && o.bitsPerPixel == mode.bitsPerPixel;
            });
            if (same == modes.end()) modes.push_back(mode);
            else same->refreshHz = std::max(same->refreshHz, mode.refreshHz);
        }
        if (modes.empty()) {
            SDL_DisplayMode m{};
            if (sdl::Get().GetDesktopDisplayMode(displayIndex, &m) == 0) modes.push_back(ToMode(m));
        }
        // The largest mode comes first: by width, then height, then depth.
        std::sort(modes.begin(), modes.end(), [](const DisplayMode& a, const DisplayMode& b) {
            if (a.width != b.width) return a.width > b.width;
            if (a.height != b.height) return a.height > b.height;
            return a.bitsPerPixel > b.bitsPerPixel;
        });
        return modes;
    }

    WindowFrameInsets WindowFrame() const override {
        // Only a shown windowed window knows its frame; the last one read stands in while
        // the window is full screen or before it exists.
        if (auto* w = dynamic_cast<SdlWindow*>(MainWindow()); w && w->Mode() == ScreenMode::Windowed) {
            int top = 0, left = 0, bottom = 0, right = 0;
            if (sdl::Get().GetWindowBordersSize(w->Handle(), &top, &left, &bottom, &right) == 0) {
                // SDL reports top, left, bottom, right, while the struct takes left, top, right,
                // bottom. If the query fails, the earlier value stays.
                frame_ = WindowFrameInsets{left, top, right, bottom};
            }
        }
        return frame_;
    }

    bool HasTouchDevice() const override { return sdl::Get().GetNumTouchDevices() > 0; }

    // Builds the window, then its renderer, then the texture. Each failure stores its reason in
    // lastError_ and returns null with nothing left open.
    std::unique_ptr<IWindow> CreateWindow(const WindowDesc& desc) override {
        if (desc.width <= 0 || desc.height <= 0 || desc.width > 16384 || desc.height > 16384) {
            lastError_ = "window size out of range";
            return nullptr;
        }
        int display = desc.displayIndex;
        // An unknown display falls back to the first one; it does not make the call fail.
        if (display < 0 || display >= sdl::Get().GetNumVideoDisplays()) display = 0;
        std::string title(desc.titleUtf8);
        Uint32 flags = SDL_WINDOW_SHOWN;
        if (desc.mode == ScreenMode::FullScreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // SDL reads this hint when a texture is made, so it is set before CreateTexture. It
        // smooths the picture when Destination scales it.
        sdl::Get().SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
        SDL_Window* window = sdl::Get().CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED_DISPLAY(display),
                                              SDL_WINDOWPOS_CENTERED_DISPLAY(display), desc.width, desc.height, flags);
        if (!window) {
            lastError_ = sdl::Get().GetError();
            return nullptr;
        }
        SDL_Renderer* renderer = sdl::Get().CreateRenderer(window, -1, 0);
        // The software renderer is the second choice, so a machine without a working graphics
        // driver still gets a window.
        if (!renderer) renderer = sdl::Get().CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
        if (!renderer) {
            lastError_ = sdl::Get().GetError();
            // Nothing owns the window yet, so it is destroyed by hand. Once the SdlWindow exists,
            // its destructor does this.
            sdl::Get().DestroyWindow(window);
            return nullptr;
        }
        auto result = std::make_unique<SdlWindow>(window, renderer, desc.width, desc.height, desc.mode);
        if (!result->CreateTexture()) {
            // Read before the return destroys the window, since the SDL calls of that clean-up
            // could replace the message.
            lastError_ = sdl::Get().GetError();
            return nullptr;
        }
        // SDL starts text input with video; left on, the input method would take
        // the Y, N and menu keys on every screen. A text entry starts it while it
        // has the focus.
        sdl::Get().StopTextInput();
        lastError_.clear();
        return result;
    }

    std::string LastError() const override { return lastError_; }

    void ShowErrorBox(const char* captionUtf8, const char* textUtf8) override {
        // Printed and flushed before the box opens, because the box blocks until it is closed.
        std::fprintf(stderr, "%s: %s\n", captionUtf8, textUtf8);
        std::fflush(stderr);
        SDL_Window* parent = nullptr;
        // Without a main window, or with one that is not an SdlWindow, the box has no parent.
        if (auto* w = dynamic_cast<SdlWindow*>(MainWindow())) parent = w->Handle();
        sdl::Get().ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, captionUtf8, textUtf8, parent);
    }

private:
    static DisplayMode ToMode(const SDL_DisplayMode& m) {
        int bpp = static_cast<int>(SDL_BITSPERPIXEL(m.format));
        if (bpp == 24 && SDL_BYTESPERPIXEL(m.format) == 4) bpp = 32;  // XRGB8888 counts as 32-bit
        // An unknown pixel format has no depth of its own and counts as 32-bit.
        if (bpp == 0) bpp = 32;
        return DisplayMode{m.w, m.h, bpp, m.refresh_rate};
    }

    std::string lastError_;
    // Mutable because the const WindowFrame stores the last frame it read here.
    mutable WindowFrameInsets frame_;
};

}  // namespace

// Returns null with the reason in *error when SDL cannot give a usable display, and Start then
// turns to headless. Once InitSubSystem has succeeded, each failing path must quit the subsystem
// again, because no video system exists yet to do it.
std::unique_ptr<IVideoSystem> CreateSdlVideoSystem(std::string* error) {
    // The library is opened here, when a window system is really asked for.
    if (!sdl::Load(error)) return nullptr;
    // The terminating signals are the platform layer's own (platform/Signals.h), for both
    // backends alike; SDL installs none.
    sdl::Get().SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    // Keep the desktop's compositor and screen saver behaviour as they are.
    sdl::Get().SetHint(SDL_HINT_VIDEO_ALLOW_SCREENSAVER, "1");
    // The click that gives the window the focus also reaches the program as a click.
    sdl::Get().SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // Compositions arrive whole (SDL_TEXTEDITING_EXT) instead of cut at 31 bytes.
    sdl::Get().SetHint(SDL_HINT_IME_SUPPORT_EXTENDED_TEXT, "1");
    // The hints above come first because SDL reads some of them while it starts.
    if (sdl::Get().InitSubSystem(SDL_INIT_VIDEO) != 0) {
        if (error) *error = sdl::Get().GetError();
        return nullptr;
    }
    // Without a display SDL falls back to drivers that show nothing; those count
    // as "no display" unless they were asked for by name.
    const char* driver = sdl::Get().GetCurrentVideoDriver();
    // The variable may hold a list, so the driver is searched for within it: "x11,dummy" counts as
    // asking for dummy.
    const char* asked = std::getenv("SDL_VIDEODRIVER");
    if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0) &&
        !(asked && std::strstr(asked, driver))) {
        if (error) *error = std::string("no display (SDL offers only its ") + driver + " driver)";
        sdl::Get().QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    if (sdl::Get().GetNumVideoDisplays() <= 0) {
        // The message is built before QuitSubSystem, which could change SDL's error text.
        if (error) *error = std::string("no display: ") + sdl::Get().GetError();
        sdl::Get().QuitSubSystem(SDL_INIT_VIDEO);
        return nullptr;
    }
    // Removes any older text, so an empty string goes with success.
    if (error) error->clear();
    return std::make_unique<SdlVideoSystem>();
}

}  // namespace platform
