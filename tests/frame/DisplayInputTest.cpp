/*
 * Checks which display modes are accepted and applied, how keys, mouse buttons and the cursor are
 * read from the main window, and how the message pump hands events and posted messages to their
 * handlers. The display tests set the size and frame of the headless video system. The input tests
 * install a fake window whose key state they write directly. The pump tests inject events into a
 * headless window, call PumpMessages and then compare what the installed hooks recorded in
 * g_routed. In each case the test keeps ownership of the window and the frame code only borrows
 * it.
 */
#include "frame/DisplayMode.h"
#include "frame/Input.h"
#include "frame/MainWindow.h"
#include "frame/MessagePump.h"
#include "platform/HeadlessVideo.h"
#include "platform/KeyCodes.h"
#include "platform/Platform.h"
#include "tests/frame/FrameTestEnv.h"

#include <array>
#include <thread>
#include <cstring>
#include <string>
#include <vector>

namespace {

TEST(FrameDisplayMode, UsableModeTable) {
    struct Case {
        int32_t w, h;
        bool usable;
    };
    // Sizes run from 1024x576 to 1920x1200, and the width must also lie between 5:4 and about 16:9
    // of the height. 1280x1024 sits exactly on the lower limit: (1024 * 50 / 4) / 10 = 1280. The
    // INT32_MAX row would overflow a 32-bit h * 160, so the size limits have to refuse it first or
    // the product needs a wider type.
    const std::vector<Case> cases = {
        {1024, 576, true},   {1920, 1200, true},  {1920, 1080, true}, {1280, 720, true},  {1280, 1024, true},
        {1024, 768, true},   {1600, 1200, true},
        {1023, 576, false},  {1024, 575, false},  {1921, 1200, false}, {1920, 1201, false},
        {800, 600, false},   {0, 0, false},       {-1024, 576, false},
        // width <= (h * 160 / 9 + 9) / 10: for h = 576 the limit is (10240 + 9) / 10 = 1024.
        {1025, 576, false},
        // h = 600: (600 * 160 / 9 + 9) / 10 = (10666 + 9) / 10 = 1067.
        {1067, 600, true},   {1068, 600, false},
        // width >= (h * 50 / 4) / 10: for h = 1200 the limit is 1500.
        {1500, 1200, true},  {1499, 1200, false},
        // h = 1000: (1000 * 50 / 4) / 10 = 1250; upper limit (17777 + 9) / 10 = 1778.
        {1250, 1000, true},  {1249, 1000, false}, {1778, 1000, true}, {1779, 1000, false},
        {INT32_MAX, INT32_MAX, false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsUsableDisplayMode(c.w, c.h), c.usable) << c.w << "x" << c.h;
}

class FrameDisplayTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // SetDisplay and SetWindowFrame are used through the headless type, so the tests need the
        // cast to succeed; the assertion stops the setup before a null pointer is used.
        video_ = dynamic_cast<platform::HeadlessVideoSystem*>(&platform::Video());
        ASSERT_NE(video_, nullptr) << "tests run on the headless video system";
        video_->SetDisplay(1600, 900);
    }
    void TearDown() override {
        // The video system is shared, so the 1600x900 display must not reach other tests.
        video_->SetDisplay(1920, 1200);
        FrameTest::TearDown();
    }
    platform::HeadlessVideoSystem* video_ = nullptr;
};

// Counters at file scope, because the handlers that raise them are lambdas without captures. A
// test has to zero them before it counts.
int g_rejected = 0;
int g_changed = 0;

TEST_F(FrameDisplayTest, WindowFitsTheChosenDisplay) {
    EXPECT_TRUE(WindowFitsDisplay(1600, 900));
    EXPECT_TRUE(WindowFitsDisplay(1280, 720));
    EXPECT_FALSE(WindowFitsDisplay(1601, 900));
    EXPECT_FALSE(WindowFitsDisplay(1600, 901));
    // With a frame the window needs its room too.
    video_->SetWindowFrame({4, 30, 5, 6});
    // The frame takes 4 + 5 from the width and 30 + 6 from the height, which leaves 1600 - 9 =
    // 1591 by 900 - 36 = 864. One pixel more in either direction no longer fits.
    EXPECT_FALSE(WindowFitsDisplay(1600, 900));
    EXPECT_FALSE(WindowFitsDisplay(1592, 864));
    EXPECT_FALSE(WindowFitsDisplay(1591, 865));
    EXPECT_TRUE(WindowFitsDisplay(1591, 864));
    // Adding the frame to INT32_MAX must not wrap to a negative size that would seem to fit.
    EXPECT_FALSE(WindowFitsDisplay(INT32_MAX, INT32_MAX));
    // TearDown restores the display size but not the frame, so the frame is cleared here.
    video_->SetWindowFrame({});
    EXPECT_EQ(GetChosenDisplayName(), nullptr) << "the primary display has no name";
    int32_t w = 0, h = 0;
    EXPECT_TRUE(GetChosenDisplaySize(w, h));
    EXPECT_EQ(w, 1600);
    EXPECT_FALSE(ListDisplayModes().empty());
}

TEST_F(FrameDisplayTest, ChangeDisplayModeChecksThenApplies) {
    platform::WindowDesc desc;
    desc.width = 1024;
    desc.height = 576;
    platform::HeadlessWindow window(desc);
    SetMainWindowUnowned(&window);
    g_rejected = 0;
    g_changed = 0;
    SetDisplayModeRejectedHandler([](int32_t, int32_t, int32_t) { ++g_rejected; });
    SetDisplayModeChangedHook([](int32_t, int32_t, int32_t) { ++g_changed; });

    // 1920x1080 is a usable mode, so this refusal comes from the 1600x900 display. The last
    // argument is 0 for a window and 1 for full screen, and the same size is accepted below with
    // 1.
    EXPECT_FALSE(ChangeDisplayMode(1920, 1080, 0)) << "a window larger than the display";
    EXPECT_EQ(g_rejected, 1);
    EXPECT_EQ(window.ClientWidth(), 1024) << "nothing changed";
    EXPECT_FALSE(ChangeDisplayMode(800, 600, 1)) << "not a usable mode";
    EXPECT_EQ(g_rejected, 2);

    EXPECT_TRUE(ChangeDisplayMode(1280, 720, 0));
    EXPECT_EQ(window.ClientWidth(), 1280);
    EXPECT_EQ(window.Mode(), platform::ScreenMode::Windowed);
    EXPECT_EQ(GetScreenSettings().width, 1280);
    EXPECT_TRUE(ChangeDisplayMode(1920, 1080, 1)) << "full screen needs no window frame to fit";
    EXPECT_EQ(window.Mode(), platform::ScreenMode::FullScreen);
    EXPECT_TRUE(GetScreenSettings().fullScreen);
    // The hook ran once for each of the two accepted changes and not for the refusals.
    EXPECT_EQ(g_changed, 2);
}

// A window whose key state the test sets directly (and that can swap the mouse buttons).
class FakeWindow final : public platform::IWindow {
public:
    // Indexed by virtual key code; the mouse buttons have their entries here too.
    std::array<bool, 256> keys{};
    bool swapped = false;
    bool hasCursor = false;
    int32_t cx = 0, cy = 0;

    void SetTitle(std::string_view) override {}
    int32_t ClientWidth() const override { return 1024; }
    int32_t ClientHeight() const override { return 576; }
    platform::ScreenMode Mode() const override { return platform::ScreenMode::Windowed; }
    bool SetMode(int32_t, int32_t, platform::ScreenMode) override { return false; }
    bool Present(const platform::PixelView&, std::span<const platform::Rect>) override { return true; }
    void PumpEvents() override {}
    bool PollEvent(platform::Event&) override { return false; }
    bool HasQueuedCloseRequest() const override { return false; }
    // The range check comes first, because a larger code would read past the array.
    bool IsKeyDown(uint32_t vk) const override { return vk < 256 && keys[vk]; }
    bool GetCursorClientPos(int32_t& x, int32_t& y) const override {
        if (!hasCursor) {
            x = y = -1;
            return false;
        }
        x = cx;
        y = cy;
        return true;
    }
    bool IsActive() const override { return true; }
    bool IsMinimized() const override { return false; }
    bool MouseButtonsSwapped() const override { return swapped; }
    void ShowCursor(bool) override {}
    void SetCursorShape(platform::CursorShape) override {}
    bool SetCustomCursor(const platform::PixelView&, int32_t, int32_t) override { return false; }
    void Raise() override {}
    void Minimize() override {}
    void StartTextInput() override {}
    void StopTextInput() override {}
    void SetTextInputRect(const platform::Rect&) override {}
    void SetTouchEnabled(bool) override {}
};

class FrameInputTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        SetMainWindowUnowned(&window_);
    }
    FakeWindow window_;
};

TEST_F(FrameInputTest, KeysWithModifierBitsTable) {
    using namespace platform;
    struct Case {
        std::vector<uint32_t> down;
        uint32_t query;
        int expected;
    };
    // Modifier bits are added to the key code, and each one asked for must be held: with only Ctrl
    // down, a query for S with Ctrl and Shift gives 0. Modifiers that are held but not asked for
    // are ignored, so plain S still gives 1.
    const std::vector<Case> cases = {
        {{'S'}, 'S', 1},
        {{}, 'S', 0},
        {{'S'}, 'S' | kKeyWithCtrl, 0},
        {{'S', vk::Control}, 'S' | kKeyWithCtrl, 1},
        {{'S', vk::Control}, 'S', 1},  // other modifiers do not matter
        {{'S', vk::Control}, 'S' | kKeyWithCtrl | kKeyWithShift, 0},
        {{'S', vk::Control, vk::Shift}, 'S' | kKeyWithCtrl | kKeyWithShift, 1},
        {{vk::Menu, (vk::F1 + 3)}, (vk::F1 + 3) | kKeyWithAlt, 1},
        {{(vk::F1 + 3)}, (vk::F1 + 3) | kKeyWithAlt, 0},
        {{vk::Control}, vk::Control, 1},
    };
    for (const Case& c : cases) {
        // One window serves all rows, so the keys of the row before must be released.
        window_.keys.fill(false);
        for (uint32_t k : c.down) window_.keys[k] = true;
        EXPECT_EQ(IsKeyDown(c.query), c.expected) << std::hex << c.query;
    }
}

TEST_F(FrameInputTest, MouseButtonsHonourSwapAndTheEnableFlag) {
    using namespace platform;
    window_.keys[vk::LButton] = true;  // the physical left button
    EXPECT_EQ(IsKeyDown(vk::LButton), 1);
    EXPECT_EQ(IsKeyDown(vk::RButton), 0);
    window_.swapped = true;  // the left-handed setting: the physical left is the secondary button
    EXPECT_EQ(IsKeyDown(vk::LButton), 0);
    EXPECT_EQ(IsKeyDown(vk::RButton), 1);
    // The physical button is still down, so the 0 that follows comes from the flag alone.
    SetMouseButtonsEnabled(false);
    EXPECT_EQ(IsKeyDown(vk::RButton), 0);
    window_.keys['A'] = true;
    EXPECT_EQ(IsKeyDown('A'), 1) << "keys are not affected by the mouse flag";
}

TEST_F(FrameInputTest, AnyKeyRange) {
    struct Case {
        uint32_t key;
        int expected;
    };
    // Only codes 32 to 165 count as "any key". The rows test both sides of each edge: 31 and 32,
    // 165 and 166. Codes 1 and 27, the left button and Escape, lie below the range.
    for (const Case& c : std::vector<Case>{{1, 0}, {27, 0}, {31, 0}, {32, 1}, {'Z', 1}, {165, 1}, {166, 0}, {0xDE, 0}}) {
        window_.keys.fill(false);
        window_.keys[c.key] = true;
        EXPECT_EQ(IsAnyKeyDown(), c.expected) << c.key;
    }
}

TEST_F(FrameInputTest, CursorPositionAndNoWindow) {
    // Starting from 5 shows that a failed call overwrites both values with -1 instead of leaving
    // them alone.
    int32_t x = 5, y = 5;
    EXPECT_FALSE(GetCursorClientPos(x, y));
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);
    window_.hasCursor = true;
    window_.cx = 100;
    window_.cy = 200;
    EXPECT_TRUE(GetCursorClientPos(x, y));
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 200);
    // Without a main window the queries must answer "not pressed" and "no position" and must not
    // follow the null pointer.
    SetMainWindowUnowned(nullptr);
    EXPECT_EQ(IsKeyDown('A'), 0);
    EXPECT_EQ(IsAnyKeyDown(), 0);
    EXPECT_FALSE(GetCursorClientPos(x, y));
}

// --- the window procedure ---
struct Routed {
    // The router appends to types and texts together, so the same index in both belongs to one
    // event.
    std::vector<platform::EventType> types;
    std::vector<std::string> texts;
    std::vector<uint32_t> messages;
    // Read by the text entry slot's isActive, so a test can open and close the entry without
    // installing a new slot.
    bool textActive = false;
    std::vector<std::string> compositions;
    int drained = 0;
};
// Global because the hooks capture nothing and are installed with a null context. SetUp replaces
// it, so no test sees the records of another.
Routed g_routed;

class FramePumpTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        g_routed = Routed{};
        SetMainWindowUnowned(&window_);
        SetInputRouter(
            [](void*, const WindowInput& in) {
                g_routed.types.push_back(in.event->type);
                g_routed.texts.push_back(in.sjisText);
            },
            nullptr);
        SetOnlineMessageHandler([](void*, uint32_t m, uintptr_t, intptr_t) { g_routed.messages.push_back(m); },
                                nullptr);
        SetQueueDrainedHook([](void*) { ++g_routed.drained; }, nullptr);
    }
    void Inject(platform::EventType t, const char* text = nullptr) {
        platform::Event e;
        e.type = t;
        // Text longer than the event's buffer is cut to leave room for the terminator.
        if (text) std::strncpy(e.text, text, sizeof e.text - 1);
        window_.InjectEvent(e);
    }
    platform::HeadlessWindow window_{platform::WindowDesc{}};
};

TEST_F(FramePumpTest, ActivationWordFollowsTheWindow) {
    Inject(platform::EventType::Deactivate);
    // The activation flag follows events only when they are pumped. The return value is about
    // quitting, so it stays 0 here.
    EXPECT_EQ(PumpMessages(), 0);
    EXPECT_EQ(MainWindowActive(), 0);
    Inject(platform::EventType::Activate);
    PumpMessages();
    EXPECT_EQ(GetWindowActiveFlag(), 1);
}

TEST_F(FramePumpTest, InputReachesTheRouterWithShiftJisText) {
    Inject(platform::EventType::MouseDown);
    Inject(platform::EventType::Char, "\xE3\x82\xA2");  // "ア" in UTF-8
    Inject(platform::EventType::KeyUp);
    PumpMessages();
    ASSERT_EQ(g_routed.types.size(), 3u);
    EXPECT_EQ(g_routed.types[0], platform::EventType::MouseDown);
    EXPECT_EQ(g_routed.texts[1], "\x83\x41");  // "ア" in Shift-JIS
    // The hook runs once when the queue is empty, not once for each of the three events.
    EXPECT_EQ(g_routed.drained, 1);
}

TEST_F(FramePumpTest, CompositionsGoToTheActiveTextEntryOnly) {
    TextInputSlot slot;
    slot.isActive = [](void*) { return g_routed.textActive; };
    slot.handle = [](void*, const WindowInput& in) {
        g_routed.compositions.push_back(in.sjisText);
        return true;
    };
    SetTextInputSlot(slot);
    // While the entry is active, the composition goes to the slot and skips the router, but the
    // typed character and the key press that follow still take the router's way.
    g_routed.textActive = true;
    Inject(platform::EventType::TextEditing, "\xE3\x81\x8B\xE3\x82\x93");  // "かん"
    Inject(platform::EventType::Char, "a");
    Inject(platform::EventType::KeyDown);
    PumpMessages();
    EXPECT_EQ(g_routed.compositions, (std::vector<std::string>{"\x82\xA9\x82\xF1"}));
    EXPECT_EQ(g_routed.types, (std::vector<platform::EventType>{platform::EventType::Char, platform::EventType::KeyDown}))
        << "keys and committed text go through the router";
    g_routed.textActive = false;
    Inject(platform::EventType::TextEditing, "x");
    PumpMessages();
    EXPECT_EQ(g_routed.compositions.size(), 1u) << "no entry: the composition reaches nobody";
    // The count is still 2, so the unclaimed composition was dropped and did not fall back to the
    // router.
    EXPECT_EQ(g_routed.types.size(), 2u);
}

TEST_F(FramePumpTest, TypedTextIsConvertedCharacterByCharacter) {
    // "漢", an emoji, "字", U+00E9 (no Shift-JIS form), "A".
    Inject(platform::EventType::Char, "\xE6\xBC\xA2\xF0\x9F\x98\x80\xE5\xAD\x97\xC3\xA9" "A");
    Inject(platform::EventType::Char, "\xF0\x9F\x98\x80");  // only an emoji: nothing is routed
    PumpMessages();
    ASSERT_EQ(g_routed.texts.size(), 1u);
    // The kanji and the letter keep their order around the dropped characters. The literal is
    // split before "A" because A is a hex digit and would be read as part of the \x9A escape.
    EXPECT_EQ(g_routed.texts[0], "\x8A\xBF\x8E\x9A" "A") << "dropped, never turned into '?'";
}

TEST_F(FramePumpTest, PostedMessagesReachTheOnlineClient) {
    // 0xB008 and 0x0400 are not passed on, while 0x0111 is, though it lies far from the 0xB0xx
    // group. The others must arrive in the order they were posted.
    for (uint32_t m : {0xB001u, 0xB004u, 0xB007u, 0xB008u, 0x0111u, 0x0400u}) PostWindowMessage(m, 0, 0);
    PumpMessages();
    EXPECT_EQ(g_routed.messages, (std::vector<uint32_t>{0xB001u, 0xB004u, 0xB007u, 0x0111u}));
}

TEST_F(FramePumpTest, PostingFromAnotherThreadAndTheQueueLimit) {
    std::thread t([] {
        for (int k = 0; k < 2000; ++k) PostWindowMessage(0xB002, static_cast<uintptr_t>(k), 0);
    });
    // Joining before the pump makes the count exact: all 2000 posts are done and none has been
    // taken out, so 1024 are kept and 976 dropped. Only message numbers are recorded, so the test
    // does not show which ones remain.
    t.join();
    PumpMessages();
    EXPECT_EQ(g_routed.messages.size(), 1024u) << "the queue keeps at most 1024 messages";
}

TEST_F(FramePumpTest, CloseRequestQuitsUnlessRefused) {
    SetCloseRequestHandler([](void*) { return false; }, nullptr);
    window_.RequestClose();
    EXPECT_EQ(PumpMessages(), 0);
    // With no handler installed a close request is accepted.
    SetCloseRequestHandler(nullptr, nullptr);
    window_.RequestClose();
    EXPECT_EQ(PumpMessages(), 1);
    // The quit result lasts: a second pump without a new request still returns 1.
    EXPECT_EQ(PumpMessages(), 1);
}

}  // namespace
