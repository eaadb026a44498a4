#include "updater/program/WindowPresenter.h"

#include <algorithm>

#include "engine/MemoryAllocator.h"
#include "frame/text/SjisString.h"
#include "graphics/text/TextArea.h"
#include "graphics/text/TextLayout.h"
#include "platform/Clock.h"
#include "platform/KeyCodes.h"
#include "platform/Process.h"
#include "platform/TextCodec.h"
#include "updater/program/Strings.h"

namespace renovix {

namespace {

constexpr uint32_t kFace = 0xFFF0F0F0u;
constexpr uint32_t kInk = 0xFF000000u;
constexpr uint32_t kGreyInk = 0xFF9A9A9Au;
constexpr uint32_t kFrame = 0xFF505050u;
constexpr uint32_t kGreyFrame = 0xFFB0B0B0u;
constexpr uint32_t kBarEmpty = 0xFFFFFFFFu;
constexpr uint32_t kBarFill = 0xFF2A6FD0u;
constexpr uint32_t kButtonFace = 0xFFE1E1E1u;
constexpr uint32_t kButtonPressed = 0xFFC4C4C4u;
constexpr uint32_t kShade = 0xFF808080u;
constexpr uint32_t kPanelFace = 0xFFFFFFFFu;
constexpr uint32_t kCaption = 0xFF2A4F8Au;
constexpr uint32_t kCaptionInk = 0xFFFFFFFFu;
constexpr const char kEllipsis[] = "\x81\x63";  // "…" in Shift-JIS
constexpr int kBytesPerLine = WindowLayout::kPanelTextWidth / WindowLayout::kCellWidth;

VxRect ToVx(const platform::Rect& r) { return VxRect{r.x, r.y, r.w, r.h}; }

bool Inside(const platform::Rect& r, int x, int y) { return x >= r.x && y >= r.y && x < r.x + r.w && y < r.y + r.h; }

std::string ToSjis(const std::string& utf8) {
    std::string out;
    return platform::TryUtf8ToSjis(utf8, out) ? out : utf8;
}

void FrameRect(CVexorSurface& s, const platform::Rect& r, uint32_t frame, uint32_t face) {
    s.FillRect(ToVx(r), frame, 0);
    s.FillRect(VxRect{r.x + 1, r.y + 1, r.w - 2, r.h - 2}, face, 0);
}

// Text in a rectangle: placement 0 left, 1 right-aligned, 2 centred. A line wider than its
// rectangle is drawn whole on a work surface and scaled down into the rectangle's width, its
// shape kept and centred in the height, so that no text of the dialog loses its end.
void Text(CVexorSurface& s, const platform::Rect& r, const std::string& sjis, uint32_t colour, int placement) {
    if (sjis.empty()) return;
    auto prepare = [colour](CTextArea& area) {
        area.SetFontSize(WindowLayout::kFontSize);
        area.SetOutlineMode(0);
        area.SetTextColours(colour, colour);
    };
    CTextArea area;
    area.InitOnSurface(&s);
    area.SetClipRect(ToVx(r));
    prepare(area);
    const int width = area.MeasureText(sjis.c_str());
    if (width > r.w && r.w > 0 && sjis.find('\n') == std::string::npos) {
        const int cell = area.GetCellHeight();
        CVexorSurface work;
        if (!work.Create(width, cell, &zngl::GetDefaultAllocator())) return;
        CTextArea whole;
        whole.InitOnSurface(&work);
        prepare(whole);
        whole.DrawText(sjis.c_str());
        const int h = std::max(1, cell * r.w / width);
        s.BlendScaled({r.x, r.y + (r.h - h) / 2, r.w, h}, &work, {0, 0, width, cell}, 255);
        work.Destroy();
        return;
    }
    if (placement == 0)
        area.DrawText(sjis.c_str());
    else
        area.DrawTextAt(0, 0, sjis.c_str(), placement);
}

void Button(CVexorSurface& s, const platform::Rect& r, const std::string& sjis, bool enabled, bool pressed) {
    FrameRect(s, r, enabled ? kFrame : kGreyFrame, pressed ? kButtonPressed : kButtonFace);
    if (enabled && !pressed) s.FillRect(VxRect{r.x + 1, r.y + r.h - 2, r.w - 2, 1}, kShade, 0);
    // The caption keeps clear of the frame.
    Text(s, platform::Rect{r.x + 4, r.y, r.w - 8, r.h}, sjis, enabled ? kInk : kGreyInk, 2);
}

void Bar(CVexorSurface& s, const platform::Rect& r, int percent) {
    FrameRect(s, r, kShade, kBarEmpty);
    const int inner = r.w - 2;
    const int filled = inner * std::clamp(percent, 0, 100) / 100;
    if (filled > 0) s.FillRect(VxRect{r.x + 1, r.y + 1, filled, r.h - 2}, kBarFill, 0);
}

}  // namespace

PanelLayout LayOutPanel(const std::string& sjisText, int buttons, int windowWidth, int windowHeight, int maxHeight) {
    using L = WindowLayout;
    PanelLayout p;
    const std::string text = NormaliseLineEnds(sjisText);
    // Every line of the text: a trailing line feed ends the last line, it
    // starts no new one.
    std::vector<TextLineSpan> spans(text.size() + 1);
    const int lines = text.empty() ? 0 : WrapTextLines(spans.data(), text.c_str(), kBytesPerLine,
                                                       static_cast<int>(spans.size()));
    const int fixed = L::kCaptionHeight + 3 * L::kMargin + L::kButtonHeight;
    // The window keeps a margin of m around the panel.
    const int room = std::max(maxHeight, windowHeight) - 2 * L::kMargin - fixed;
    const int fitting = std::max(1, room / L::kLineHeight);
    p.lines = std::min(lines, fitting);
    p.cut = lines > p.lines;
    const int textHeight = p.lines * L::kLineHeight;
    const int height = fixed + textHeight;
    p.windowHeight = std::clamp(height + 2 * L::kMargin, windowHeight, std::max(windowHeight, maxHeight));
    const int x = (windowWidth - L::kPanelWidth) / 2;
    const int y = (p.windowHeight - height) / 2;
    p.panel = platform::Rect{x, y, L::kPanelWidth, height};
    const int client = y + L::kCaptionHeight;
    p.text = platform::Rect{x + L::kMargin, client + L::kMargin, L::kPanelTextWidth, textHeight};
    const int by = client + textHeight + 2 * L::kMargin;
    if (buttons == 1) {
        p.buttons.push_back({x + (L::kPanelWidth - L::kButtonWidth) / 2, by, L::kButtonWidth, L::kButtonHeight});
    } else {
        const int mid = x + L::kPanelWidth / 2;
        p.buttons.push_back({mid - L::kMargin / 2 - L::kButtonWidth, by, L::kButtonWidth, L::kButtonHeight});
        p.buttons.push_back({mid + L::kMargin / 2, by, L::kButtonWidth, L::kButtonHeight});
    }
    return p;
}

WindowPresenter::WindowPresenter(platform::IWindow& window, int maxHeight)
    : window_(window), maxHeight_(std::max(maxHeight, WindowLayout::kHeight)),
      signals_(platform::TerminationSignalCount), signalsAtStart_(signals_()) {
    window_.SetTitle(UpdaterString(4005));
    Resize(WindowLayout::kHeight);
}

WindowPresenter::~WindowPresenter() { surface_.Destroy(); }

bool WindowPresenter::Resize(int height) {
    if (surface_.pixels && surface_.height == height && window_.ClientHeight() == height) return true;
    if (window_.ClientHeight() != height || window_.ClientWidth() != WindowLayout::kWidth)
        window_.SetMode(WindowLayout::kWidth, height, platform::ScreenMode::Windowed);
    return surface_.Create(WindowLayout::kWidth, height, &zngl::GetDefaultAllocator());
}

void WindowPresenter::Draw() {
    using L = WindowLayout;
    CVexorSurface& s = surface_;
    if (!s.pixels) return;
    s.FillRect(VxRect{0, 0, s.width, s.height}, kFace, 0);
    const DialogView& v = view_;
    if (v.overallShown) {
        Text(s, L::kStatus, ToSjis(v.status), kInk, 0);
        Bar(s, L::kOverallBar, v.overall);
        Text(s, L::kOverallText, v.overallText, kInk, 1);
    }
    if (v.fileShown) {
        Text(s, L::kFile, v.file, kInk, 0);
        Bar(s, L::kFileBar, v.filePercent);
        Text(s, L::kFileText, v.fileText, kInk, 1);
    }
    Button(s, L::kCancel, ToSjis(UpdaterString(4006)), v.cancelEnabled, cancelPressed_);
}

void WindowPresenter::Present() {
    if (!surface_.pixels) return;
    const platform::PixelView frame{surface_.pixels, surface_.width, surface_.height, surface_.pitch};
    const platform::Rect all{0, 0, surface_.width, surface_.height};
    window_.Present(frame, std::span<const platform::Rect>(&all, 1));
}

void WindowPresenter::HandleInput() {
    window_.PumpEvents();
    platform::Event e;
    while (window_.PollEvent(e)) {
        switch (e.type) {
        case platform::EventType::CloseRequest:
            if (dialog_) dialog_->RequestClose();
            break;
        case platform::EventType::KeyDown:
            if (e.vk == platform::vk::Escape && dialog_) dialog_->PressCancel();
            break;
        case platform::EventType::MouseDown:
            if (e.button == platform::MouseButton::Left && view_.cancelEnabled &&
                Inside(WindowLayout::kCancel, e.x, e.y))
                cancelPressed_ = true;
            break;
        case platform::EventType::MouseUp:
            if (cancelPressed_) {
                cancelPressed_ = false;
                if (Inside(WindowLayout::kCancel, e.x, e.y) && dialog_) dialog_->PressCancel();
            }
            break;
        case platform::EventType::MouseDoubleClick:
            if (e.button == platform::MouseButton::Left && view_.cancelEnabled &&
                Inside(WindowLayout::kCancel, e.x, e.y) && dialog_)
                dialog_->PressCancel();
            break;
        default:
            break;
        }
    }
}

void WindowPresenter::Show(const DialogView& view) {
    view_ = view;
    if (!view_.cancelEnabled) cancelPressed_ = false;
    HandleInput();
    Draw();
    Present();
}

void WindowPresenter::Idle(UpdaterDialog& dialog) {
    if (!dialog_) dialog_ = &dialog;
    HandleInput();
    Draw();
    Present();
}

void WindowPresenter::DrawPanel(const std::string& sjis, const std::string& caption, const PanelLayout& p,
                                const std::vector<std::string>& buttonTexts, int pressed) {
    using L = WindowLayout;
    Draw();
    CVexorSurface& s = surface_;
    FrameRect(s, p.panel, kFrame, kFace);
    s.FillRect(VxRect{p.panel.x + 1, p.panel.y + 1, p.panel.w - 2, L::kCaptionHeight - 1}, kCaption, 0);
    Text(s, platform::Rect{p.panel.x + 6, p.panel.y, p.panel.w - 12, L::kCaptionHeight}, caption, kCaptionInk, 0);
    s.FillRect(ToVx(p.text), kPanelFace, 0);
    // The lines as laid out, the last one ending with "…" when cut.
    const std::string text = NormaliseLineEnds(sjis);
    std::vector<TextLineSpan> spans(text.size() + 1);
    const int n = text.empty() ? 0 : WrapTextLines(spans.data(), text.c_str(), kBytesPerLine,
                                                   static_cast<int>(spans.size()));
    for (int i = 0; i < p.lines && i < n; ++i) {
        std::string line = text.substr(static_cast<std::size_t>(spans[i].offset), static_cast<std::size_t>(spans[i].length));
        if (p.cut && i == p.lines - 1) {
            // Room for the mark: whole characters only.
            std::size_t keep = 0;
            while (keep < line.size()) {
                const int len = SjisCharLength(line.c_str() + keep, line.size() - keep);
                if (keep + static_cast<std::size_t>(len) + 2 > static_cast<std::size_t>(kBytesPerLine)) break;
                keep += static_cast<std::size_t>(len);
            }
            line.resize(keep);
            line += kEllipsis;
        }
        Text(s, platform::Rect{p.text.x, p.text.y + i * L::kLineHeight, p.text.w, L::kLineHeight}, line, kInk, 0);
    }
    for (std::size_t b = 0; b < p.buttons.size(); ++b)
        Button(s, p.buttons[b], buttonTexts[b], true, static_cast<int>(b) == pressed);
}

int WindowPresenter::RunPanel(const std::string& utf8Text, const std::string& utf8Caption, bool question) {
    const std::string sjis = ToSjis(utf8Text);
    const std::string caption = ToSjis(utf8Caption);
    const int normalHeight = WindowLayout::kHeight;
    PanelLayout p = LayOutPanel(sjis, question ? 2 : 1, WindowLayout::kWidth, normalHeight, maxHeight_);
    if (!Resize(p.windowHeight)) p = LayOutPanel(sjis, question ? 2 : 1, WindowLayout::kWidth, normalHeight, normalHeight);
    lastPanel_ = p;
    const std::vector<std::string> texts =
        question ? std::vector<std::string>{ToSjis("はい"), ToSjis("いいえ")} : std::vector<std::string>{"OK"};
    // Yes/No panels answer No by default (Enter, Escape, a close request).
    const int fallback = question ? kNo : kYes;
    int pressed = -1;
    int choice = kNone;
    while (choice == kNone) {
        // A question ends with No once the run is being cancelled, and any
        // panel ends once a termination signal has arrived, before the panel
        // or while it shows (a signal brings no window event).
        if ((question && dialog_ && dialog_->CancelRequested()) || signals_() != signalsAtStart_) {
            choice = fallback;
            break;
        }
        window_.PumpEvents();
        platform::Event e;
        bool any = false;
        while (choice == kNone && window_.PollEvent(e)) {
            any = true;
            switch (e.type) {
            case platform::EventType::CloseRequest:
                if (dialog_) dialog_->RequestClose();
                choice = fallback;
                break;
            case platform::EventType::KeyDown:
                if (e.vk == platform::vk::Return || e.vk == platform::vk::Escape) choice = fallback;
                break;
            case platform::EventType::MouseDown:
            case platform::EventType::MouseDoubleClick:
                pressed = -1;
                for (std::size_t b = 0; b < p.buttons.size(); ++b)
                    if (e.button == platform::MouseButton::Left && Inside(p.buttons[b], e.x, e.y))
                        pressed = static_cast<int>(b);
                break;
            case platform::EventType::MouseUp:
                if (pressed >= 0 && Inside(p.buttons[static_cast<std::size_t>(pressed)], e.x, e.y))
                    choice = question ? (pressed == 0 ? kYes : kNo) : kYes;
                pressed = -1;
                break;
            default:
                break;
            }
        }
        DrawPanel(sjis, caption, p, texts, pressed);
        Present();
        if (choice == kNone && !any) platform::SleepMs(16);
    }
    Resize(normalHeight);
    Draw();
    Present();
    return choice;
}

void WindowPresenter::Message(const std::string& text, bool error) {
    RunPanel(text, UpdaterString(error ? 4002 : 4001), false);
}

bool WindowPresenter::Ask(const std::string& text, const std::string& caption) {
    return RunPanel(text, caption.empty() ? UpdaterString(4001) : caption, true) == kYes;
}

}  // namespace renovix
