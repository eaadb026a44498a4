// The dialog as a window under the headless backend: bars, the cancel button,
// panels sized to their text, and input while the workers wait.
#include <gtest/gtest.h>

#include <functional>

#include "RenewalFixture.h"
#include "graphics/text/BitmapFont.h"
#include "platform/HeadlessVideo.h"
#include "platform/KeyCodes.h"
#include "platform/TextCodec.h"
#include "tools/resources/ResourceWriters.h"
#include "updater/program/Strings.h"
#include "updater/program/UpdaterDialog.h"
#include "updater/program/WindowPresenter.h"

using namespace renovix;
using updtest::B;
using L = WindowLayout;

namespace {

constexpr uint32_t kFaceColour = 0xFFF0F0F0u;
constexpr uint32_t kFillColour = 0xFF2A6FD0u;
constexpr uint32_t kEmptyColour = 0xFFFFFFFFu;
constexpr uint32_t kInkColour = 0xFF000000u;

// Digits and "%" as solid blocks of their cells (10 x 20 in the window's size), so drawn
// texts are easy to find.
struct SolidFont {
    SolidFont() {
        std::vector<restools::FontSizeSource> sizes(3);
        const int cells[3][2] = {{10, 20}, {12, 24}, {16, 32}};
        for (int s = 0; s < 3; ++s) {
            sizes[s].cellWidth = static_cast<uint8_t>(cells[s][0]);
            sizes[s].cellHeight = static_cast<uint8_t>(cells[s][1]);
            sizes[s].bitsPerPixel = 8;
            const std::vector<uint8_t> solid(static_cast<std::size_t>(cells[s][0] * cells[s][1]), 255);
            for (char c : std::string("0123456789%/")) sizes[s].glyphs[static_cast<uint8_t>(c)] = solid;
        }
        EXPECT_TRUE(LoadBitmapFontFromBytes(restools::BuildBitmapFont(sizes)));
    }
    ~SolidFont() { UnloadBitmapFont(); }
};

platform::WindowDesc Desc() {
    platform::WindowDesc d;
    d.width = L::kWidth;
    d.height = L::kHeight;
    return d;
}

void Click(platform::HeadlessWindow& w, const platform::Rect& r) {
    platform::Event e;
    e.type = platform::EventType::MouseDown;
    e.x = r.x + r.w / 2;
    e.y = r.y + r.h / 2;
    w.InjectEvent(e);
    e.type = platform::EventType::MouseUp;
    w.InjectEvent(e);
}

void Key(platform::HeadlessWindow& w, uint32_t vk) {
    platform::Event e;
    e.type = platform::EventType::KeyDown;
    e.vk = vk;
    w.InjectEvent(e);
}

// The window presenter with scripted input: `onShow` may inject events before
// a view is shown (they are handled while the worker waits for it), messages
// are recorded and dismissed with Enter, questions answered by the script.
class ScriptedWindow : public WindowPresenter {
public:
    ScriptedWindow(platform::HeadlessWindow& w, int maxHeight) : WindowPresenter(w, maxHeight), window(w) {}
    void Show(const DialogView& v) override {
        if (onShow) onShow(v);
        WindowPresenter::Show(v);
    }
    void Message(const std::string& text, bool error) override {
        messages.push_back(text);
        Key(window, platform::vk::Return);
        WindowPresenter::Message(text, error);
    }
    bool Ask(const std::string& text, const std::string& caption) override {
        asked.push_back(text);
        if (onAsk) onAsk(text, caption);
        return WindowPresenter::Ask(text, caption);
    }
    platform::HeadlessWindow& window;
    std::function<void(const DialogView&)> onShow;
    std::function<void(const std::string&, const std::string&)> onAsk;
    std::vector<std::string> messages;
    std::vector<std::string> asked;
};

struct WindowDialogFixture : updtest::RenewalFixture {
    updtools::KeyPair key = updtools::GenerateKeyPair();
    platform::HeadlessWindow window{Desc()};
    ScriptedWindow presenter{window, 600};
    WindowDialogFixture() { env.Trust(key); }
    void Package(const updtools::PatchHeader& h, const std::vector<updtools::FileRecord>& files) {
        updtools::WriteFileBytes(
            ctx.packageFile,
            updtools::MakePackage(updtools::Bytes(16, 'P'), updtools::MakeSplitArchive(updtools::MakePatchData(h, files), 5u << 20),
                                  &key));
    }
};

}  // namespace

TEST(UpdaterWindow, BarsTextsAndTheCancelButton) {
    SolidFont font;
    platform::HeadlessWindow window(Desc());
    WindowPresenter presenter(window, 600);
    EXPECT_EQ(window.Title(), UpdaterString(4005));
    DialogView v;
    v.state = 2;
    UpdateControls(v);
    v.overall = 40;
    v.overallText = "3/5";
    v.filePercent = 75;
    v.fileText = "75%";
    presenter.Show(v);
    ASSERT_EQ(window.ClientWidth(), 394);
    ASSERT_EQ(window.ClientHeight(), 186);
    // Bars: inside the frame, 364 pixels, filled to the percentage.
    const int yo = L::kOverallBar.y + L::kOverallBar.h / 2, yf = L::kFileBar.y + L::kFileBar.h / 2;
    EXPECT_EQ(window.PixelAt(15, yo), kFillColour);
    EXPECT_EQ(window.PixelAt(15 + 364 * 40 / 100 - 1, yo), kFillColour);
    EXPECT_EQ(window.PixelAt(15 + 364 * 40 / 100, yo), kEmptyColour);
    EXPECT_EQ(window.PixelAt(15 + 364 * 75 / 100 - 1, yf), kFillColour);
    EXPECT_EQ(window.PixelAt(15 + 364 * 75 / 100, yf), kEmptyColour);
    // The percentages end at the right edge of their fields, in 10 x 20 cells drawn whole
    // (top and bottom rows), above the bars.
    for (const int row : {0, 19}) {
        SCOPED_TRACE(row);
        EXPECT_EQ(window.PixelAt(379, L::kOverallText.y + row), kInkColour);
        EXPECT_EQ(window.PixelAt(379 - 3 * 10, L::kOverallText.y + row), kFaceColour);
        EXPECT_EQ(window.PixelAt(379 - 3 * 10 + 1, L::kFileText.y + row), kInkColour);
    }
    EXPECT_LT(L::kOverallText.y + 20, L::kOverallBar.y);
    EXPECT_LT(L::kFileText.y + 20, L::kFileBar.y);
    // A status line wider than its field (36 cells, as the preparation's text) is scaled
    // down whole into the field's width, centred in its height, and leaves the field clear
    // of the percentage beside it.
    v.status = std::string(36, '1');
    presenter.Show(v);
    const int mid = L::kStatus.y + L::kStatus.h / 2;
    EXPECT_EQ(window.PixelAt(L::kStatus.x, mid), kInkColour);
    EXPECT_EQ(window.PixelAt(L::kStatus.x + L::kStatus.w - 2, mid), kInkColour) << "the line's end is shown";
    EXPECT_EQ(window.PixelAt(L::kStatus.x + L::kStatus.w + 1, mid), kFaceColour);
    EXPECT_EQ(window.PixelAt(L::kStatus.x + 10, L::kStatus.y), kFaceColour) << "shorter than a cell";
    // The cancel button is greyed while renewing, drawn as usable while extracting.
    const uint32_t greyed = window.PixelAt(L::kCancel.x, L::kCancel.y);
    v.state = 1;
    UpdateControls(v);
    presenter.Show(v);
    const uint32_t usable = window.PixelAt(L::kCancel.x, L::kCancel.y);
    EXPECT_NE(greyed, usable);
    EXPECT_EQ(usable, 0xFF505050u);
    // The file bar is hidden while extracting.
    EXPECT_EQ(window.PixelAt(15, yf), kFaceColour);
}

TEST(UpdaterWindow, PanelsFitTheirText) {
    const int oneLine = LayOutPanel("one line", 1, L::kWidth, L::kHeight, 600).panel.h;
    const PanelLayout ten = LayOutPanel("1\n2\n3\n4\n5\n6\n7\n8\n9\n10", 1, L::kWidth, L::kHeight, 600);
    EXPECT_EQ(ten.lines, 10);
    EXPECT_EQ(ten.panel.h - oneLine, 9 * L::kLineHeight);
    EXPECT_EQ(LayOutPanel("a\r\nb\r\nc", 1, L::kWidth, L::kHeight, 600).lines, 3);  // not doubled
    EXPECT_EQ(LayOutPanel("a\nb\nc", 1, L::kWidth, L::kHeight, 600).lines, 3);
    EXPECT_EQ(LayOutPanel("a\rb", 1, L::kWidth, L::kHeight, 600).lines, 2);
    EXPECT_EQ(LayOutPanel(std::string(100, 'x'), 1, L::kWidth, L::kHeight, 600).lines, 3);  // 34 a line
    // m = 14 around the text and the button, centred, the button below the text.
    EXPECT_EQ(oneLine, L::kCaptionHeight + 20 + 3 * 14 + L::kButtonHeight);
    const PanelLayout one = LayOutPanel("one line", 1, L::kWidth, L::kHeight, 600);
    EXPECT_EQ(one.windowHeight, L::kHeight);
    EXPECT_EQ(one.panel.x, (L::kWidth - L::kPanelWidth) / 2);
    EXPECT_EQ(one.buttons[0].y, one.text.y + one.text.h + 14);
    EXPECT_EQ(one.buttons[0].x, one.panel.x + (L::kPanelWidth - L::kButtonWidth) / 2);
    // Taller than the window: the window grows, at most to the display, and the rest is cut.
    std::string many;
    for (int i = 0; i < 100; ++i) many += "line\n";
    const PanelLayout grown = LayOutPanel(many, 2, L::kWidth, L::kHeight, 600);
    EXPECT_LE(grown.windowHeight, 600);
    EXPECT_GT(grown.windowHeight + L::kLineHeight, 600);  // no room for one more line
    EXPECT_TRUE(grown.cut);
    EXPECT_LE(grown.panel.y + grown.panel.h, 600);
    EXPECT_EQ(grown.buttons.size(), 2u);
    EXPECT_EQ(LayOutPanel("1\n2\n3\n4\n5\n6\n7\n8\n9\n10", 1, L::kWidth, L::kHeight, 600).windowHeight,
              ten.panel.h + 2 * 14);
}

TEST(UpdaterWindow, APanelGrowsTheWindowAndGivesItBack) {
    platform::HeadlessWindow window(Desc());
    WindowPresenter presenter(window, 400);
    std::string many;
    for (int i = 0; i < 40; ++i) many += "line\n";
    Key(window, platform::vk::Return);
    presenter.Message(many, true);
    EXPECT_LE(presenter.LastPanel().windowHeight, 400);
    EXPECT_GT(presenter.LastPanel().windowHeight + L::kLineHeight, 400);
    EXPECT_TRUE(presenter.LastPanel().cut);
    EXPECT_EQ(window.ClientHeight(), L::kHeight);
    // Enter and Escape answer No; a click on Yes answers yes.
    Key(window, platform::vk::Return);
    EXPECT_FALSE(presenter.Ask("?", ""));
    Key(window, platform::vk::Escape);
    EXPECT_FALSE(presenter.Ask("?", ""));
    const PanelLayout p = LayOutPanel(platform::Utf8ToSjis("?"), 2, L::kWidth, L::kHeight, 400);
    Click(window, p.buttons[0]);
    EXPECT_TRUE(presenter.Ask("?", ""));
    Click(window, p.buttons[1]);
    EXPECT_FALSE(presenter.Ask("?", ""));
}

TEST(UpdaterWindow, ACancelClickDuringTheFirstHandshakeGives1100) {
    WindowDialogFixture f;
    f.Package(f.Header(), {{0x01, "a", "", B("a"), 0}});
    UpdaterDialog dialog(f.ctx, f.presenter);
    f.presenter.SetDialog(&dialog);
    f.presenter.onShow = [&](const DialogView& v) {
        if (v.state == 1 && v.status == UpdaterString(2000)) Click(f.window, L::kCancel);
    };
    EXPECT_EQ(dialog.Run(), 1);
    ASSERT_EQ(f.presenter.messages.size(), 1u);
    EXPECT_EQ(f.presenter.messages[0], std::string(UpdaterString(1100)) + "(1:0)");
    EXPECT_FALSE(f.Has("a"));
}

TEST(UpdaterWindow, ACloseRequestWhileRenewingRollsBack) {
    WindowDialogFixture f;
    f.Put("a", "old");
    const std::string before = f.State();
    f.Package(f.Header(), {{0x01, "a", "", B("new"), 0}, {0x01, "b", "", B("b"), 0}});
    UpdaterDialog dialog(f.ctx, f.presenter);
    f.presenter.SetDialog(&dialog);
    f.presenter.onShow = [&](const DialogView& v) {
        if (v.state == 2 && v.overallText == "1/2") f.window.RequestClose();
    };
    EXPECT_EQ(dialog.Run(), 1);
    EXPECT_EQ(f.State(), before);
    ASSERT_FALSE(f.presenter.messages.empty());
    EXPECT_NE(f.presenter.messages.back().find("(1:"), std::string::npos);
}

TEST(UpdaterWindow, AQuestionAnsweredByAClickOnYes) {
    WindowDialogFixture f;
    updtools::PatchHeader h = f.Header();
    h.confirmation = "Apply the update?";
    f.Package(h, {{0x01, "a", "", B("a"), 0}});
    UpdaterDialog dialog(f.ctx, f.presenter);
    f.presenter.SetDialog(&dialog);
    f.presenter.onAsk = [&](const std::string& text, const std::string&) {
        const PanelLayout p = LayOutPanel(platform::Utf8ToSjis(text), 2, L::kWidth, L::kHeight, 600);
        Click(f.window, p.buttons[0]);
    };
    EXPECT_EQ(dialog.Run(), 0);
    EXPECT_EQ(f.presenter.asked, std::vector<std::string>{"Apply the update?"});
    EXPECT_EQ(f.Get("a"), "a");
}

TEST(UpdaterWindow, AQuestionEndsWithNoOnceTheRunIsCancelled) {
    WindowDialogFixture f;
    UpdaterDialog dialog(f.ctx, f.presenter);
    f.presenter.SetDialog(&dialog);
    f.ctx.cancel = true;  // as a termination signal sets it: no window event comes
    EXPECT_FALSE(f.presenter.Ask("Keep waiting?", ""));
    // A message still waits for its OK.
    f.presenter.Message("cancelled", true);
    EXPECT_EQ(f.presenter.messages.back(), "cancelled");
}

TEST(UpdaterWindow, ATerminationSignalEndsAShowingPanel) {
    platform::HeadlessWindow window(Desc());
    WindowPresenter presenter(window, 600);
    // The count grows on the third look: the panel is already showing then.
    int looks = 0;
    presenter.SetSignalCounter([&] { return ++looks >= 3 ? 1u : 0u; });
    presenter.Message("no one clicks", true);
    EXPECT_GE(looks, 3);
    looks = 0;
    EXPECT_FALSE(presenter.Ask("?", ""));
}

TEST(UpdaterWindow, ASignalBeforeAPanelEndsItAtOnce) {
    platform::VirtualClockScope clock(0);
    platform::HeadlessWindow window(Desc());
    WindowPresenter presenter(window, 600);
    uint32_t signals = 0;
    int looks = 0;
    bool neededAKey = false;
    presenter.SetSignalCounter([&] {
        // A panel that keeps waiting gets an Enter after a while, so that the
        // test ends either way.
        if (++looks % 300 == 0) {
            neededAKey = true;
            Key(window, platform::vk::Return);
        }
        return signals;
    });
    signals = 1;  // arrived before the panel shows
    presenter.Message("cancelled", true);
    EXPECT_FALSE(neededAKey);
    EXPECT_FALSE(presenter.Ask("?", ""));
    EXPECT_FALSE(neededAKey);
}

// A termination signal while renewing: the run is cancelled and rolled back,
// and the program ends without anyone clicking the final panel.
TEST(UpdaterWindow, ATerminationSignalEndsTheWindowProgramAfterTheRollback) {
    platform::VirtualClockScope clock(0);
    WindowDialogFixture f;
    f.Put("a", "old");
    const std::string before = f.State();
    f.Package(f.Header(), {{0x01, "a", "", B("new"), 0}, {0x01, "b", "", B("b"), 0}});
    struct NoClicks : WindowPresenter {
        using WindowPresenter::WindowPresenter;
        std::vector<std::string> messages;
        void Message(const std::string& text, bool error) override {
            messages.push_back(text);
            WindowPresenter::Message(text, error);
        }
        std::function<void(const DialogView&)> onShow;
        void Show(const DialogView& v) override {
            if (onShow) onShow(v);
            WindowPresenter::Show(v);
        }
    } presenter(f.window, 600);
    UpdaterDialog dialog(f.ctx, presenter);
    presenter.SetDialog(&dialog);
    uint32_t signals = 0;
    int looks = 0;
    bool neededAKey = false;
    presenter.SetSignalCounter([&] {
        if (++looks % 300 == 0) {
            neededAKey = true;
            Key(f.window, platform::vk::Return);
        }
        return signals;
    });
    presenter.onShow = [&](const DialogView& v) {
        if (v.state == 2 && v.overallText == "1/2" && signals == 0) {
            signals = 1;  // what the signal handler does
            f.ctx.cancel = true;
        }
    };
    EXPECT_EQ(dialog.Run(), 1);
    EXPECT_FALSE(neededAKey);
    EXPECT_EQ(f.State(), before);
    ASSERT_EQ(presenter.messages.size(), 1u);
    EXPECT_EQ(presenter.messages[0].find(UpdaterString(1100)), 0u);
}
