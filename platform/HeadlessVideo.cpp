#include "platform/HeadlessVideo.h"


#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/Clock.h"
#include "platform/LargeBlock.h"
#include "platform/Signals.h"

namespace platform {
namespace {

// Intersects a rectangle with [0, w) x [0, h); empty (w or h 0) when outside.
Rect Clip(const Rect& r, int32_t w, int32_t h) {
    int64_t x0 = std::max<int64_t>(r.x, 0);
    int64_t y0 = std::max<int64_t>(r.y, 0);
    int64_t x1 = std::min<int64_t>(static_cast<int64_t>(r.x) + std::max(r.w, 0), w);
    int64_t y1 = std::min<int64_t>(static_cast<int64_t>(r.y) + std::max(r.h, 0), h);
    if (x1 <= x0 || y1 <= y0) return Rect{0, 0, 0, 0};
    return Rect{static_cast<int32_t>(x0), static_cast<int32_t>(y0), static_cast<int32_t>(x1 - x0),
                static_cast<int32_t>(y1 - y0)};
}

constexpr int32_t kMaxSide = 16384;
constexpr std::size_t kImageAlign = 64;
constexpr std::size_t kLargePageAlign = std::size_t{2} << 20;

// A rectangle narrower than the image has its rows apart in memory: the processor's own prefetch
// catches up with each row only after the row's copy has begun, so a copy of rows of a few
// hundred pixels would wait on memory at the start of every row. Each row's copy first asks for
// the lines of the row kRowsAhead rows on, in the frame (to be read) and in the image (to be
// written). Full-width rows follow one another and are left to the processor.
constexpr int32_t kRowsAhead = 8;
constexpr std::uintptr_t kLineBytes = 64;

// Always inlined: a function whose only effect is a prefetch is taken for one with none, and
// the calls to it dropped.
[[gnu::always_inline]] inline void PrefetchLines(const uint32_t* row, std::size_t count, bool forWriting) {
    const auto first = reinterpret_cast<std::uintptr_t>(row) & ~(kLineBytes - 1);
    const auto end = reinterpret_cast<std::uintptr_t>(row + count);
    for (std::uintptr_t line = first; line < end; line += kLineBytes) {
        if (forWriting) __builtin_prefetch(reinterpret_cast<const void*>(line), 1, 3);
        else __builtin_prefetch(reinterpret_cast<const void*>(line), 0, 3);
    }
}

// A row of a rectangle presented into the image. The image is only written by the frames (the
// tests and the screenshots read it afterwards): a long row goes there with streaming stores,
// which write whole lines without reading them in first, and so move half the memory an
// ordinary copy moves. The row's first words up to a line's start and its last words past the
// last whole line are copied as usual. Presenting ends with a store fence (FinishRows).
constexpr std::size_t kStreamedRowWords = 256;
#if defined(__SSE2__)
void CopyRow(uint32_t* dst, const uint32_t* src, std::size_t n) {
    if (n < kStreamedRowWords) {
        std::memcpy(dst, src, n * sizeof(uint32_t));
        return;
    }
    const auto at = reinterpret_cast<std::uintptr_t>(dst);
    const std::size_t head = ((kLineBytes - (at & (kLineBytes - 1))) & (kLineBytes - 1)) / sizeof(uint32_t);
    std::memcpy(dst, src, head * sizeof(uint32_t));
    std::size_t i = head;
    for (; i + 16 <= n; i += 16) {
        const auto* from = reinterpret_cast<const __m128i*>(src + i);
        auto* to = reinterpret_cast<__m128i*>(dst + i);
        const __m128i a = _mm_loadu_si128(from), b = _mm_loadu_si128(from + 1), c = _mm_loadu_si128(from + 2),
                      d = _mm_loadu_si128(from + 3);
        _mm_stream_si128(to, a);
        _mm_stream_si128(to + 1, b);
        _mm_stream_si128(to + 2, c);
        _mm_stream_si128(to + 3, d);
    }
    std::memcpy(dst + i, src + i, (n - i) * sizeof(uint32_t));
}
void FinishRows() { _mm_sfence(); }
#else
void CopyRow(uint32_t* dst, const uint32_t* src, std::size_t n) { std::memcpy(dst, src, n * sizeof(uint32_t)); }
void FinishRows() {}
#endif

}  // namespace

// ---------------------------------------------------------------------------
// HeadlessWindow

HeadlessWindow::HeadlessWindow(const WindowDesc& desc, bool closeOnSignals, bool keepFrames)
    : title_(desc.titleUtf8), width_(desc.width), height_(desc.height), mode_(desc.mode),
      closeOnSignals_(closeOnSignals), keepFrames_(keepFrames) {
    AllocatePixels();
}

void HeadlessWindow::FreeDeleter::operator()(uint32_t* p) const { std::free(p); }

void HeadlessWindow::AllocatePixels() {
    pixelCount_ = static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_);
    // Rows are written by the display's wide stores (WriteShownRect): the image starts on a
    // cache line, and a screen-sized one is asked for as large pages, as the display's own
    // buffers are.
    const std::size_t used = (pixelCount_ ? pixelCount_ : 1) * sizeof(uint32_t);
    const std::size_t align = used >= kScreenSizedBufferBytes ? kLargePageAlign : kImageAlign;
    // aligned_alloc takes a whole number of alignments.
    const std::size_t bytes = (used + align - 1) / align * align;
    pixels_.reset(static_cast<uint32_t*>(std::aligned_alloc(align, bytes)));
    if (!pixels_) throw std::bad_alloc();
    AdviseScreenSizedBuffer(pixels_.get(), bytes);
    std::memset(pixels_.get(), 0, used);
    generation_ = NextImageGeneration();
}

void HeadlessWindow::SetTitle(std::string_view utf8) { title_ = std::string(utf8); }

bool HeadlessWindow::SetMode(int32_t width, int32_t height, ScreenMode mode) {
    if (width <= 0 || height <= 0 || width > kMaxSide || height > kMaxSide) return false;
    if (width != width_ || height != height_) {
        width_ = width;
        height_ = height;
        written_.clear();  // written into the image left
        AllocatePixels();
    }
    mode_ = mode;
    return true;
}

bool HeadlessWindow::Present(const PixelView& frame, std::span<const Rect> rects) {
    if (!frame.pixels || frame.width <= 0 || frame.height <= 0 || frame.pitch < frame.width) return false;
    const int32_t w = std::min(frame.width, width_);
    const int32_t h = std::min(frame.height, height_);
    lastRects_.clear();
    for (const Rect& r : rects) {
        Rect c = Clip(r, w, h);
        if (c.w == 0) continue;
        const auto n = static_cast<std::size_t>(c.w);
        const bool apart = c.w < frame.pitch || c.w < width_;
        for (int32_t y = c.y; keepFrames_ && y < c.y + c.h; ++y) {
            const uint32_t* src = frame.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.pitch) + c.x;
            uint32_t* dst = pixels_.get() + static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + c.x;
            if (apart && y + kRowsAhead < c.y + c.h) {
                PrefetchLines(src + static_cast<std::size_t>(kRowsAhead) * static_cast<std::size_t>(frame.pitch), n, false);
                if (n < kStreamedRowWords)
                    PrefetchLines(dst + static_cast<std::size_t>(kRowsAhead) * static_cast<std::size_t>(width_), n, true);
            }
            CopyRow(dst, src, n);
        }
        lastRects_.push_back(c);
    }
    FinishRows();
    lastRects_.insert(lastRects_.end(), written_.begin(), written_.end());
    lastWritten_ = written_.size();
    written_.clear();
    ++presentCount_;
    return true;
}

bool HeadlessWindow::WriteShownRect(const Rect& rect, ShownRectWriter write, void* context) {
    if (!keepFrames_ || !write || rect.w <= 0 || rect.h <= 0 || rect.x < 0 || rect.y < 0) return false;
    if (int64_t{rect.x} + rect.w > width_ || int64_t{rect.y} + rect.h > height_) return false;
    write(context, pixels_.get() + static_cast<std::size_t>(rect.y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(rect.x),
          static_cast<std::size_t>(width_));
    written_.push_back(rect);
    ++writtenCount_;
    return true;
}

void HeadlessWindow::PumpEvents() {
    if (closeOnSignals_ && TakeTerminationSignal()) RequestClose();
    if (!timed_.empty()) {
        const uint32_t now = NowMs();
        std::vector<std::pair<uint32_t, Event>> later;
        for (auto& [at, e] : timed_) {
            if (static_cast<int32_t>(now - at) >= 0) pending_.push_back(e);
            else later.emplace_back(at, e);
        }
        timed_.swap(later);
    }
    for (const Event& e : pending_) {
        if (e.type == EventType::Minimized) minimized_ = true;
        if (e.type == EventType::Restored) minimized_ = false;
        state_.Post(e);
    }
    pending_.clear();
}

bool HeadlessWindow::PollEvent(Event& out) { return state_.Poll(out); }

bool HeadlessWindow::GetCursorClientPos(int32_t& x, int32_t& y) const { return state_.GetCursor(x, y); }

bool HeadlessWindow::SetCustomCursor(const PixelView& image, int32_t hotX, int32_t hotY) {
    if (!image.pixels || image.width <= 0 || image.height <= 0 || image.pitch < image.width) return false;
    if (hotX < 0 || hotY < 0 || hotX >= image.width || hotY >= image.height) return false;
    customCursor_ = true;
    return true;
}

void HeadlessWindow::Raise() {
    if (minimized_) InjectEvent(Event{.type = EventType::Restored});
    if (!state_.IsActive()) InjectEvent(Event{.type = EventType::Activate});
}

void HeadlessWindow::Minimize() {
    if (!minimized_) InjectEvent(Event{.type = EventType::Minimized});
    if (state_.IsActive()) InjectEvent(Event{.type = EventType::Deactivate});
}

namespace {
// Ends the text at the last whole UTF-8 character that fits, as the SDL backend does.
void TerminateText(Event& e) {
    std::size_t n = sizeof e.text - 1;
    if (e.text[n] == '\0') return;
    while (n > 0 && (static_cast<unsigned char>(e.text[n]) & 0xC0) == 0x80) --n;
    e.text[n] = '\0';
}
}  // namespace

void HeadlessWindow::InjectEvent(const Event& event) {
    Event e = event;
    if (e.timeMs == 0) e.timeMs = NowMs();
    TerminateText(e);
    pending_.push_back(e);
}

void HeadlessWindow::InjectEventAt(uint32_t atMs, const Event& event) {
    Event e = event;
    e.timeMs = atMs;
    TerminateText(e);
    timed_.emplace_back(atMs, e);
}

void HeadlessWindow::RequestClose() { InjectEvent(Event{.type = EventType::CloseRequest}); }

uint32_t HeadlessWindow::PixelAt(int32_t x, int32_t y) const {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return 0;
    return pixels_[static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) + static_cast<std::size_t>(x)];
}

// ---------------------------------------------------------------------------
// HeadlessVideoSystem

std::vector<DisplayMode> StandardModesWithin(int32_t width, int32_t height, int32_t bitsPerPixel) {
    static constexpr int32_t kSizes[][2] = {
        {2560, 1600}, {2560, 1440}, {1920, 1200}, {1920, 1080}, {1680, 1050}, {1600, 1200}, {1600, 900},
        {1440, 900},  {1366, 768},  {1280, 1024}, {1280, 960},  {1280, 800},  {1280, 720},  {1152, 864},
        {1024, 768},  {1024, 576},  {800, 600},
    };
    std::vector<DisplayMode> modes;
    bool haveOwn = false;
    for (const auto& s : kSizes) {
        if (s[0] > width || s[1] > height) continue;
        if (s[0] == width && s[1] == height) haveOwn = true;
        modes.push_back(DisplayMode{s[0], s[1], bitsPerPixel, 60});
    }
    if (!haveOwn && width > 0 && height > 0) modes.push_back(DisplayMode{width, height, bitsPerPixel, 60});
    std::sort(modes.begin(), modes.end(), [](const DisplayMode& a, const DisplayMode& b) {
        if (a.width != b.width) return a.width > b.width;
        return a.height > b.height;
    });
    return modes;
}

HeadlessVideoSystem::HeadlessVideoSystem(bool readEnvironment) {
    int32_t w = 1920, h = 1200;
    if (readEnvironment) {
        if (const char* env = std::getenv("VEXOR_HEADLESS_DISPLAY")) {
            int ew = 0, eh = 0;
            char tail = 0;
            if (std::sscanf(env, "%dx%d%c", &ew, &eh, &tail) == 2 && ew > 0 && eh > 0 && ew <= kMaxSide &&
                eh <= kMaxSide) {
                w = ew;
                h = eh;
            }
        }
    }
    SetDisplay(w, h, 32);
}

void HeadlessVideoSystem::SetDisplay(int32_t width, int32_t height, int32_t bitsPerPixel) {
    display_.name = "HEADLESS";
    display_.bounds = Rect{0, 0, width, height};
    display_.usableBounds = Rect{0, 0, width, height};
    display_.desktopMode = DisplayMode{width, height, bitsPerPixel, 60};
    modes_ = StandardModesWithin(width, height, bitsPerPixel);
}

void HeadlessVideoSystem::SetModes(std::vector<DisplayMode> modes) { modes_ = std::move(modes); }

std::vector<DisplayInfo> HeadlessVideoSystem::Displays() const { return {display_}; }

std::vector<DisplayMode> HeadlessVideoSystem::DisplayModes(int32_t displayIndex) const {
    if (displayIndex != 0) return {};
    return modes_;
}

std::unique_ptr<IWindow> HeadlessVideoSystem::CreateWindow(const WindowDesc& desc) {
    if (failCreate_) {
        lastError_ = "window creation refused (test setting)";
        return nullptr;
    }
    if (desc.width <= 0 || desc.height <= 0 || desc.width > kMaxSide || desc.height > kMaxSide) {
        lastError_ = "window size out of range";
        return nullptr;
    }
    if (desc.displayIndex != 0) {
        lastError_ = "no such display";
        return nullptr;
    }
    lastError_.clear();
    return std::make_unique<HeadlessWindow>(desc, closeOnSignals_, keepFrames_);
}

void HeadlessVideoSystem::CloseWindowsOnSignals() {
    if (closeOnSignals_) return;
    closeOnSignals_ = true;
    CloseWindowsOnTerminationSignals();
}

void HeadlessVideoSystem::ShowErrorBox(const char* captionUtf8, const char* textUtf8) {
    std::fprintf(stderr, "%s: %s\n", captionUtf8, textUtf8);
    std::fflush(stderr);
    boxes_.push_back(std::string(captionUtf8) + ": " + textUtf8);
}

int32_t IVideoSystem::FindDisplay(const std::string& name) const {
    std::vector<DisplayInfo> displays = Displays();
    for (std::size_t i = 0; i < displays.size(); ++i)
        if (displays[i].name == name) return static_cast<int32_t>(i);
    return -1;
}

}  // namespace platform
