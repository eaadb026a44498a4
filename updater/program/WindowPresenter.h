// The dialog as a window on the graphics core: the progress dialog at 2 pixels
// per dialog unit (394 x 186 client pixels), status line, two bars, file name,
// two right-aligned percentages and the cancel button; messages and yes/no
// questions as a modal panel over it, sized to their text.
//
// The presenter draws into its own surface and presents it whole. It handles
// the window's input whenever the dialog shows something and while the dialog
// waits (Idle): a click on the enabled cancel button or Escape presses cancel,
// a close request cancels in any state. Texts are drawn with the program's
// bitmap font at its small size (10 x 20 cells); package texts arrive already
// cleaned of control bytes.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "graphics/Surface.h"
#include "platform/Window.h"
#include "updater/program/UpdaterDialog.h"

namespace renovix {

// Geometry of the window and of a panel, in client pixels.
struct WindowLayout {
    static constexpr int kWidth = 394, kHeight = 186;
    static constexpr platform::Rect kCancel{146, 140, 100, 32};
    static constexpr platform::Rect kOverallBar{14, 44, 366, 20};
    static constexpr platform::Rect kFileBar{14, 104, 366, 20};
    // The four texts: a line of the font (20 pixels) each, centred on the
    // dialog's 16-pixel static texts.
    static constexpr platform::Rect kStatus{14, 12, 274, 20};
    static constexpr platform::Rect kFile{14, 74, 274, 20};
    static constexpr platform::Rect kOverallText{288, 12, 92, 20};
    static constexpr platform::Rect kFileText{288, 74, 92, 20};
    // Panels: 186 dialog units wide, the text box 172 units wide at 7 units
    // from the edges, m = 14 pixels, a caption strip above the client area.
    static constexpr int kPanelWidth = 372;
    static constexpr int kPanelTextWidth = 344;
    static constexpr int kMargin = 14;
    static constexpr int kFontSize = 0;  // 10 x 20 cells
    static constexpr int kCellWidth = 10;
    static constexpr int kLineHeight = 20;
    static constexpr int kCaptionHeight = 20;
    static constexpr int kButtonWidth = 100, kButtonHeight = 28;
};

struct PanelLayout {
    platform::Rect panel;          // caption strip included
    platform::Rect text;
    std::vector<platform::Rect> buttons;  // OK, or Yes then No
    int lines = 0;                 // lines drawn
    bool cut = false;              // lines were left out (the last drawn ends with "…")
    int windowHeight = 0;          // the window's client height while the panel shows
};

// Lays out a panel for a Shift-JIS text in a window of the given width and
// least height, growing the window up to maxHeight; lines beyond it are cut.
PanelLayout LayOutPanel(const std::string& sjisText, int buttons, int windowWidth, int windowHeight, int maxHeight);

class WindowPresenter : public IDialogPresenter {
public:
    // maxHeight: the display's height, the most the window may grow to.
    WindowPresenter(platform::IWindow& window, int maxHeight);
    ~WindowPresenter() override;

    void Show(const DialogView& view) override;
    void Message(const std::string& text, bool error) override;
    bool Ask(const std::string& text, const std::string& caption) override;
    void Idle(UpdaterDialog& dialog) override;
    int IdleIntervalMs() const override { return 16; }

    // The dialog whose cancel the window's input presses (set by the program).
    void SetDialog(UpdaterDialog* dialog) { dialog_ = dialog; }
    // The count of termination signals (default: the platform's). Once it has
    // grown past its value when the presenter was made (or the counter set),
    // every panel ends at once with its default answer, whether the signal
    // came before the panel or while it shows: the program then ends after
    // the rollback instead of waiting for a click.
    void SetSignalCounter(std::function<uint32_t()> counter) {
        signals_ = std::move(counter);
        signalsAtStart_ = signals_();
    }
    // The last frame shown.
    const CVexorSurface& Frame() const { return surface_; }
    const PanelLayout& LastPanel() const { return lastPanel_; }

private:
    enum Choice { kNone = -1, kNo = 0, kYes = 1 };
    void Draw();
    void DrawPanel(const std::string& sjis, const std::string& caption, const PanelLayout& layout,
                   const std::vector<std::string>& buttonTexts, int pressed);
    void Present();
    void HandleInput();
    int RunPanel(const std::string& utf8Text, const std::string& caption, bool question);
    bool Resize(int height);

    platform::IWindow& window_;
    int maxHeight_;
    CVexorSurface surface_;
    DialogView view_;
    UpdaterDialog* dialog_ = nullptr;
    bool cancelPressed_ = false;
    PanelLayout lastPanel_;
    std::function<uint32_t()> signals_;
    uint32_t signalsAtStart_ = 0;
};

}  // namespace renovix
