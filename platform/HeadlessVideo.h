// The headless backend: no window system. A window keeps the last presented frame
// in memory and records which rectangles were presented; tests inject events.
#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <utility>
#include <vector>

#include "platform/InputState.h"
#include "platform/VideoSystem.h"
#include "platform/Window.h"

namespace platform {

class HeadlessWindow final : public IWindow {
public:
    // closeOnSignals: SIGINT, SIGTERM and SIGHUP become a CloseRequest (see
    // HeadlessVideoSystem::CloseWindowsOnSignals).
    // keepFrames false: Present records its rectangles and counts but copies nothing,
    // so the shown image stays blank.
    explicit HeadlessWindow(const WindowDesc& desc, bool closeOnSignals = false, bool keepFrames = true);

    void SetTitle(std::string_view utf8) override;
    int32_t ClientWidth() const override { return width_; }
    int32_t ClientHeight() const override { return height_; }
    ScreenMode Mode() const override { return mode_; }
    bool SetMode(int32_t width, int32_t height, ScreenMode mode) override;
    bool Present(const PixelView& frame, std::span<const Rect> rects) override;
    uint64_t ImageGeneration() const override { return generation_; }
    // Writes into the shown image's rows; false while the frames are not kept (no image to
    // write into). The rectangle counts among the next Present's.
    bool WriteShownRect(const Rect& rect, ShownRectWriter write, void* context) override;
    void PumpEvents() override;
    bool PollEvent(Event& out) override;
    bool HasQueuedCloseRequest() const override { return state_.HasQueued(EventType::CloseRequest); }
    bool IsKeyDown(uint32_t vk) const override { return state_.IsKeyDown(vk); }
    bool GetCursorClientPos(int32_t& x, int32_t& y) const override;
    bool IsActive() const override { return state_.IsActive(); }
    bool IsMinimized() const override { return minimized_; }
    bool MouseButtonsSwapped() const override { return false; }
    void ShowCursor(bool show) override { cursorShown_ = show; }
    void SetCursorShape(CursorShape shape) override { cursorShape_ = shape; customCursor_ = false; }
    bool SetCustomCursor(const PixelView& image, int32_t hotX, int32_t hotY) override;
    void Raise() override;
    void Minimize() override;
    void StartTextInput() override { textInput_ = true; }
    void StopTextInput() override { textInput_ = false; }
    void SetTextInputRect(const Rect& rect) override { textInputRect_ = rect; }
    void SetTouchEnabled(bool enabled) override { state_.SetTouchEnabled(enabled); }
    bool ConsumeClick() override { return state_.ConsumeClick(); }
    void ResetClickLatch() override { state_.ResetClickLatch(); }

    // --- for tests and headless runs ---
    // Queues an event as if the window system had delivered it; it reaches the
    // queue (and the key state) at the next PumpEvents.
    void InjectEvent(const Event& event);
    // Queues an event for the first PumpEvents at or after the clock reading `atMs`
    // (platform::NowMs, compared by wrapping difference); it carries that time.
    void InjectEventAt(uint32_t atMs, const Event& event);
    // Events injected for a later time that have not reached the queue yet.
    std::size_t TimedEventCount() const { return timed_.size(); }
    // Queues a CloseRequest.
    void RequestClose();
    const std::string& Title() const { return title_; }
    // The shown image: ClientWidth() x ClientHeight() pixels, pitch = width.
    std::span<const uint32_t> Pixels() const { return {pixels_.get(), pixelCount_}; }
    uint32_t PixelAt(int32_t x, int32_t y) const;
    // The rectangles of the last Present, after clipping (empty ones dropped), then those
    // written through WriteShownRect that it showed.
    const std::vector<Rect>& LastPresentedRects() const { return lastRects_; }
    // Of those, how many were written through WriteShownRect (the last ones of the list), and
    // how many rectangles were written so far.
    std::size_t LastWrittenRectCount() const { return lastWritten_; }
    uint64_t WrittenRectCount() const { return writtenCount_; }
    uint64_t PresentCount() const { return presentCount_; }
    bool CursorShown() const { return cursorShown_; }
    CursorShape CurrentCursorShape() const { return cursorShape_; }
    bool HasCustomCursor() const { return customCursor_; }
    bool TextInputActive() const { return textInput_; }
    Rect TextInputRect() const { return textInputRect_; }

private:
    std::string title_;
    int32_t width_, height_;
    ScreenMode mode_;
    // Zero-filled, on a cache line (and large pages for a screen-sized image).
    struct FreeDeleter {
        void operator()(uint32_t* p) const;
    };
    std::unique_ptr<uint32_t[], FreeDeleter> pixels_;
    std::size_t pixelCount_ = 0;
    uint64_t generation_ = 0;  // pixel buffers made
    void AllocatePixels();
    std::vector<Rect> lastRects_;
    std::vector<Rect> written_;  // written since the last Present
    std::size_t lastWritten_ = 0;
    uint64_t writtenCount_ = 0;
    uint64_t presentCount_ = 0;
    std::vector<Event> pending_;
    std::vector<std::pair<uint32_t, Event>> timed_;  // (due time, event), in injection order
    InputState state_;
    bool minimized_ = false;
    bool closeOnSignals_ = false;
    bool keepFrames_ = true;
    bool cursorShown_ = true;
    bool customCursor_ = false;
    CursorShape cursorShape_ = CursorShape::Arrow;
    bool textInput_ = false;
    Rect textInputRect_;
};

class HeadlessVideoSystem final : public IVideoSystem {
public:
    // One display of 1920 x 1200 at 32 bits, named "HEADLESS", with the usual
    // modes that fit in it. VEXOR_HEADLESS_DISPLAY=WIDTHxHEIGHT changes the size
    // when `readEnvironment` is true.
    explicit HeadlessVideoSystem(bool readEnvironment = false);

    const char* BackendName() const override { return "headless"; }
    std::vector<DisplayInfo> Displays() const override;
    std::vector<DisplayMode> DisplayModes(int32_t displayIndex) const override;
    WindowFrameInsets WindowFrame() const override { return frame_; }
    bool HasTouchDevice() const override { return false; }
    std::unique_ptr<IWindow> CreateWindow(const WindowDesc& desc) override;
    std::string LastError() const override { return lastError_; }
    void ShowErrorBox(const char* captionUtf8, const char* textUtf8) override;

    // --- configuration for tests ---
    // Display size and depth; the mode list becomes the standard modes that fit.
    void SetDisplay(int32_t width, int32_t height, int32_t bitsPerPixel = 32);
    void SetModes(std::vector<DisplayMode> modes);
    // The window frame reported (none by default).
    void SetWindowFrame(const WindowFrameInsets& frame) { frame_ = frame; }
    // Makes the next CreateWindow calls fail (window creation errors).
    void SetFailWindowCreation(bool fail) { failCreate_ = fail; }
    // From now on SIGINT, SIGTERM and SIGHUP ask the windows of this system to close
    // (a headless program then ends cleanly); used by platform::Start.
    void CloseWindowsOnSignals();
    // Whether windows made from now on keep a copy of the frames they are shown (on by
    // default; see HeadlessWindow).
    void SetKeepFrames(bool keep) { keepFrames_ = keep; }
    // Error boxes shown so far, as "caption: text".
    const std::vector<std::string>& ShownErrorBoxes() const { return boxes_; }

private:
    DisplayInfo display_;
    std::vector<DisplayMode> modes_;
    WindowFrameInsets frame_;
    bool failCreate_ = false;
    bool closeOnSignals_ = false;
    bool keepFrames_ = true;
    std::string lastError_;
    std::vector<std::string> boxes_;
};

// Standard display modes (common desktop sizes from 800 x 600 up) that fit in
// width x height, largest first.
std::vector<DisplayMode> StandardModesWithin(int32_t width, int32_t height, int32_t bitsPerPixel);

}  // namespace platform
