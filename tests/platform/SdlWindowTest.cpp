// The SDL backend, run on SDL's "dummy" video driver so it needs no display.
// Events are fed in through SDL's own queue.
#include "platform/SdlVideo.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "platform/KeyCodes.h"
#include "platform/Signals.h"
#include "TestSupport.h"
#include "tests/platform/ShownRectProbe.h"

namespace {

using namespace platform;

class SdlBackend : public testing::Test {
protected:
    void SetUp() override {
        // The dummy driver needs nothing of the machine; VEXOR_TEST_SDL_DRIVER picks
        // another one (x11 under Xvfb, offscreen) for a manual run.
        const char* driver = std::getenv("VEXOR_TEST_SDL_DRIVER");
        env_.emplace("SDL_VIDEODRIVER", driver && driver[0] ? driver : "dummy");
        std::string error;
        video_ = CreateSdlVideoSystem(&error);
        if (!video_) GTEST_SKIP() << "SDL cannot start its dummy video driver here: " << error;
    }
    void TearDown() override {
        window_.reset();
        video_.reset();
    }

    IWindow& Open(int w = 64, int h = 48) {
        WindowDesc desc;
        desc.titleUtf8 = "VexorQZ 試験";
        desc.width = w;
        desc.height = h;
        window_ = video_->CreateWindow(desc);
        EXPECT_NE(window_, nullptr) << video_->LastError();
        if (window_) {
            window_->PumpEvents();  // window-creation events
            Event e;
            while (window_->PollEvent(e)) {
            }
        }
        return *window_;
    }

    static void Push(SDL_Event e) { ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError(); }

    static SDL_Event Key(bool down, SDL_Keycode sym, SDL_Scancode sc, bool repeat = false) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.repeat = repeat ? 1 : 0;
        e.key.keysym.sym = sym;
        e.key.keysym.scancode = sc;
        return e;
    }

    std::vector<Event> Drain() {
        window_->PumpEvents();
        std::vector<Event> out;
        Event e;
        while (window_->PollEvent(e)) out.push_back(e);
        return out;
    }

    std::optional<platform_test::ScopedEnv> env_;
    std::unique_ptr<IVideoSystem> video_;
    std::unique_ptr<IWindow> window_;
};

TEST_F(SdlBackend, ListsADisplayWithModes) {
    EXPECT_STREQ(video_->BackendName(), "sdl");
    auto displays = video_->Displays();
    ASSERT_FALSE(displays.empty());
    EXPECT_GT(displays[0].desktopMode.width, 0);
    EXPECT_GT(displays[0].desktopMode.height, 0);
    EXPECT_GE(displays[0].desktopMode.bitsPerPixel, 16);
    auto modes = video_->DisplayModes(0);
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(video_->FindDisplay(displays[0].name), 0);
}

// The texture's name changes when it is made again blank at another size, so the display shows
// the whole screen after it; a mode change that keeps the size keeps the texture and its name.
TEST_F(SdlBackend, ANewTextureHasANewImageName) {
    IWindow& w = Open(64, 48);
    ASSERT_NE(window_, nullptr);
    const uint64_t first = w.ImageGeneration();
    EXPECT_NE(first, 0u);
    ASSERT_TRUE(w.SetMode(64, 48, ScreenMode::Windowed));
    EXPECT_EQ(w.ImageGeneration(), first);
    ASSERT_TRUE(w.SetMode(80, 60, ScreenMode::Windowed));
    EXPECT_NE(w.ImageGeneration(), first);
}

TEST_F(SdlBackend, CreatesAWindowAndPresentsRectangles) {
    IWindow& w = Open(64, 48);
    ASSERT_NE(window_, nullptr);
    EXPECT_EQ(w.ClientWidth(), 64);
    EXPECT_EQ(w.ClientHeight(), 48);
    std::vector<uint32_t> back(64 * 48, 0xFF336699u);
    const Rect rects[] = {{0, 0, 64, 48}, {60, 40, 100, 100}, {-10, -10, 5, 5}};
    EXPECT_TRUE(w.Present(PixelView{back.data(), 64, 48, 64}, rects));
    EXPECT_TRUE(w.Present(PixelView{back.data(), 64, 48, 64}, {}));
    EXPECT_FALSE(w.Present(PixelView{nullptr, 64, 48, 64}, rects));
    w.SetTitle("別の題");
    EXPECT_TRUE(w.SetMode(80, 60, ScreenMode::Windowed));
    EXPECT_EQ(w.ClientWidth(), 80);
    std::vector<uint32_t> bigger(80 * 60, 0xFF000000u);
    const Rect all[] = {{0, 0, 80, 60}};
    EXPECT_TRUE(w.Present(PixelView{bigger.data(), 80, 60, 80}, all));
    EXPECT_FALSE(w.SetMode(-1, 60, ScreenMode::Windowed));
    EXPECT_EQ(w.ClientWidth(), 80);
    uint32_t img[16 * 16] = {};
    img[0] = 0xFFFFFFFFu;
    w.SetCustomCursor(PixelView{img, 16, 16, 16}, 0, 0);  // the dummy driver may lack cursors: no check
    EXPECT_FALSE(w.SetCustomCursor(PixelView{img, 16, 16, 16}, 16, 0));
    w.SetCursorShape(CursorShape::Hand);
    w.ShowCursor(true);
    EXPECT_FALSE(w.MouseButtonsSwapped());
}

// A rectangle written straight into the texture: the writer is called once on the locked
// rectangle, the texture is shown with the next Present (an empty list too), and rectangles that
// leave the client area are refused without a call.
TEST_F(SdlBackend, WritesARectangleIntoTheTextureAndShowsItWithTheNextPresent) {
    IWindow& w = Open(64, 48);
    ASSERT_NE(window_, nullptr);
    std::vector<uint32_t> back(64 * 48, 0xFF336699u);
    const Rect all[] = {{0, 0, 64, 48}};
    ASSERT_TRUE(w.Present(PixelView{back.data(), 64, 48, 64}, all));
    ShownRectProbe seen{20, 10, [](int, int) { return 0xFFCC2211u; }};
    const auto fill = &ShownRectProbe::Write;
    const Rect refused[] = {{-1, 0, 4, 4}, {60, 0, 8, 2}, {0, 40, 2, 9}, {0, 0, 0, 2}};
    for (const Rect& r : refused) EXPECT_FALSE(w.WriteShownRect(r, fill, &seen)) << r.x << "," << r.y;
    EXPECT_EQ(seen.calls, 0);
    ASSERT_TRUE(w.WriteShownRect({8, 4, 20, 10}, fill, &seen));
    EXPECT_EQ(seen.calls, 1);
    EXPECT_GE(seen.pitch, 20u);
    ASSERT_TRUE(w.Present(PixelView{back.data(), 64, 48, 64}, {}));
    // What the renderer shows, where it can be read back (the software renderer of the dummy
    // driver can): the written rectangle over the presented frame.
    SDL_Renderer* renderer = nullptr;
    for (Uint32 id = 1; id < 64 && !renderer; ++id)
        if (SDL_Window* sw = SDL_GetWindowFromID(id)) renderer = SDL_GetRenderer(sw);
    if (!renderer) GTEST_SKIP() << "no renderer to read back";
    std::vector<uint32_t> shown(64 * 48, 0u);
    if (SDL_RenderReadPixels(renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, shown.data(), 64 * 4) != 0)
        GTEST_SKIP() << "the renderer cannot be read back: " << SDL_GetError();
    EXPECT_EQ(shown[4 * 64 + 8], 0xFFCC2211u);
    EXPECT_EQ(shown[13 * 64 + 27], 0xFFCC2211u);
    EXPECT_EQ(shown[3 * 64 + 8], 0xFF336699u);
    EXPECT_EQ(shown[4 * 64 + 28], 0xFF336699u);
    EXPECT_EQ(shown[14 * 64 + 8], 0xFF336699u);
}

TEST_F(SdlBackend, KeysBecomeVirtualKeysWithState) {
    Open();
    ASSERT_NE(window_, nullptr);
    Push(Key(true, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT));
    Push(Key(true, SDLK_a, SDL_SCANCODE_A));
    Push(Key(true, SDLK_a, SDL_SCANCODE_A, true));
    Push(Key(true, SDLK_RETURN, SDL_SCANCODE_RETURN));
    auto events = Drain();
    ASSERT_EQ(events.size(), 5u);  // Return also types a carriage return
    EXPECT_EQ(events[0].type, EventType::KeyDown);
    EXPECT_EQ(events[0].vk, vk::Shift);
    EXPECT_EQ(events[0].sideVk, vk::LShift);
    EXPECT_EQ(events[1].vk, 'A');
    EXPECT_EQ(events[1].modifiers, static_cast<uint32_t>(kModShift));
    EXPECT_FALSE(events[1].repeat);
    EXPECT_TRUE(events[2].repeat);
    EXPECT_EQ(events[3].vk, vk::Return);
    EXPECT_EQ(events[4].type, EventType::Char);
    EXPECT_STREQ(events[4].text, "\r");
    EXPECT_TRUE(window_->IsKeyDown(vk::Shift));
    EXPECT_TRUE(window_->IsKeyDown(vk::LShift));
    EXPECT_TRUE(window_->IsKeyDown('A'));

    Push(Key(false, SDLK_a, SDL_SCANCODE_A));
    Push(Key(false, SDLK_LSHIFT, SDL_SCANCODE_LSHIFT));
    events = Drain();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, EventType::KeyUp);
    EXPECT_FALSE(window_->IsKeyDown('A'));
    EXPECT_FALSE(window_->IsKeyDown(vk::Shift));
}

TEST_F(SdlBackend, MouseWheelTextAndWindowEvents) {
    Open(64, 48);
    ASSERT_NE(window_, nullptr);
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = 10;
    e.motion.y = 12;
    Push(e);
    e = SDL_Event{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.clicks = 1;
    e.button.x = 11;
    e.button.y = 13;
    Push(e);
    e.type = SDL_MOUSEBUTTONUP;
    Push(e);
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.clicks = 2;
    Push(e);
    e = SDL_Event{};
    e.type = SDL_MOUSEWHEEL;
    e.wheel.y = -1;
    e.wheel.preciseY = -1.0f;
    Push(e);
    e = SDL_Event{};
    e.type = SDL_TEXTINPUT;
    std::snprintf(e.text.text, sizeof e.text.text, "%s", "漢字");
    Push(e);
    e = SDL_Event{};
    e.type = SDL_QUIT;
    Push(e);

    auto events = Drain();
    ASSERT_EQ(events.size(), 7u);
    EXPECT_EQ(events[0].type, EventType::MouseMove);
    EXPECT_EQ(events[0].x, 10);
    EXPECT_EQ(events[0].y, 12);
    EXPECT_EQ(events[1].type, EventType::MouseDown);
    EXPECT_EQ(events[1].button, MouseButton::Left);
    EXPECT_EQ(events[2].type, EventType::MouseUp);
    EXPECT_EQ(events[3].type, EventType::MouseDoubleClick);
    EXPECT_EQ(events[4].type, EventType::Wheel);
    EXPECT_EQ(events[4].wheelDelta, -120);
    EXPECT_EQ(events[5].type, EventType::Char);
    EXPECT_STREQ(events[5].text, "漢字");
    EXPECT_EQ(events[6].type, EventType::CloseRequest);
    EXPECT_TRUE(window_->IsKeyDown(vk::LButton));  // the double click holds the button
    int32_t x = 0, y = 0;
    ASSERT_TRUE(window_->GetCursorClientPos(x, y));
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 13);
}

TEST_F(SdlBackend, FullScreenScalesAndMapsThePointerBack) {
    Open(64, 48);
    ASSERT_NE(window_, nullptr);
    ASSERT_TRUE(window_->SetMode(64, 48, ScreenMode::FullScreen));
    EXPECT_EQ(window_->Mode(), ScreenMode::FullScreen);
    EXPECT_EQ(window_->ClientWidth(), 64);  // the back buffer keeps its size
    Drain();
    int winW = 0, winH = 0;
    // The one window SDL has: the last created.
    for (Uint32 id = 1; id < 64; ++id)
        if (SDL_Window* w = SDL_GetWindowFromID(id)) SDL_GetWindowSize(w, &winW, &winH);
    // Full screen covers the display, so the 64 x 48 buffer is scaled up.
    EXPECT_EQ(winW, video_->Displays()[0].bounds.w);
    EXPECT_EQ(winH, video_->Displays()[0].bounds.h);
    ASSERT_GT(winW, 64);
    // The window centre is the back buffer's centre, whatever the display size.
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = winW / 2;
    e.motion.y = winH / 2;
    Push(e);
    auto events = Drain();
    ASSERT_FALSE(events.empty());
    EXPECT_EQ(events.back().type, EventType::MouseMove);
    EXPECT_NEAR(events.back().x, 32, 1);
    EXPECT_NEAR(events.back().y, 24, 1);
    ASSERT_TRUE(window_->SetMode(64, 48, ScreenMode::Windowed));
    EXPECT_EQ(window_->Mode(), ScreenMode::Windowed);
}

struct KeyCase {
    SDL_Keycode sym;
    SDL_Scancode sc;
    uint32_t vk;
};

TEST(SdlKeyMap, TableOfKeys) {
    const KeyCase cases[] = {
        {SDLK_a, SDL_SCANCODE_A, 'A'},
        {SDLK_z, SDL_SCANCODE_Z, 'Z'},
        {SDLK_q, SDL_SCANCODE_A, 'Q'},      // AZERTY: the letter follows the layout
        {0x3042, SDL_SCANCODE_A, 'A'},      // non-Latin layout: the key's place
        {SDLK_1, SDL_SCANCODE_1, '1'},
        {SDLK_0, SDL_SCANCODE_0, '0'},
        {SDLK_EXCLAIM, SDL_SCANCODE_1, '1'},
        {SDLK_F1, SDL_SCANCODE_F1, vk::F1},
        {SDLK_F12, SDL_SCANCODE_F12, vk::F1 + 11},
        {SDLK_F13, SDL_SCANCODE_F13, vk::F1 + 12},
        {SDLK_KP_0, SDL_SCANCODE_KP_0, vk::Numpad0},
        {SDLK_KP_9, SDL_SCANCODE_KP_9, vk::Numpad0 + 9},
        {SDLK_KP_ENTER, SDL_SCANCODE_KP_ENTER, vk::Return},
        {SDLK_RETURN, SDL_SCANCODE_RETURN, vk::Return},
        {SDLK_ESCAPE, SDL_SCANCODE_ESCAPE, vk::Escape},
        {SDLK_BACKSPACE, SDL_SCANCODE_BACKSPACE, vk::Back},
        {SDLK_SPACE, SDL_SCANCODE_SPACE, vk::Space},
        {SDLK_LEFT, SDL_SCANCODE_LEFT, vk::Left},
        {SDLK_PAGEDOWN, SDL_SCANCODE_PAGEDOWN, vk::Next},
        {SDLK_RCTRL, SDL_SCANCODE_RCTRL, vk::RControl},
        {SDLK_LALT, SDL_SCANCODE_LALT, vk::LMenu},
        {SDLK_MINUS, SDL_SCANCODE_MINUS, vk::OemMinus},
        {SDLK_SLASH, SDL_SCANCODE_SLASH, vk::Oem2},
        {0, SDL_SCANCODE_INTERNATIONAL3, vk::Oem5},
        {0, SDL_SCANCODE_INTERNATIONAL4, vk::Convert},
        {0, SDL_SCANCODE_UNKNOWN, 0},
    };
    for (const KeyCase& c : cases) EXPECT_EQ(VirtualKeyFromSdl(c.sym, c.sc), c.vk) << SDL_GetScancodeName(c.sc);
}

}  // namespace

namespace {

TEST_F(SdlBackend, TextInputIsOffUntilAskedFor) {
    IWindow& w = Open();
    EXPECT_FALSE(SDL_IsTextInputActive()) << "the input method would take Y, N and menu keys";
    w.StartTextInput();
    EXPECT_TRUE(SDL_IsTextInputActive());
    w.StopTextInput();
    EXPECT_FALSE(SDL_IsTextInputActive());
}

TEST_F(SdlBackend, LongCompositionsArriveWholeAndCappedAtWholeCharacters) {
    IWindow& w = Open();
    w.StartTextInput();
    // 40 hiragana "あ" (120 bytes of UTF-8): past SDL's 32-byte edit event.
    std::string forty;
    for (int i = 0; i < 40; ++i) forty += "\xE3\x81\x82";
    SDL_Event e{};
    e.type = SDL_TEXTEDITING_EXT;
    e.editExt.text = SDL_strdup(forty.c_str());
    e.editExt.start = 40;
    Push(e);
    // 101 characters (301 bytes): kept up to 255 bytes, never cut inside one.
    std::string hundred = "a";
    for (int i = 0; i < 100; ++i) hundred += "\xE3\x81\x82";
    e.editExt.text = SDL_strdup(hundred.c_str());
    Push(e);
    auto events = Drain();
    w.StopTextInput();
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].type, EventType::TextEditing);
    EXPECT_EQ(std::string(events[0].text), forty);
    EXPECT_EQ(events[0].editStart, 40);
    EXPECT_EQ(std::string(events[1].text), hundred.substr(0, 1 + 84 * 3));
}

}  // namespace

namespace {

// On the SDL backend too a terminating signal becomes the window's close request, the
// platform layer's handler and not SDL's (SDL is asked to install none); a signal and SDL's
// own quit event in one pump ask once.
TEST_F(SdlBackend, ATerminatingSignalBecomesOneCloseRequest) {
    platform::CloseWindowsOnTerminationSignals();
    IWindow& w = Open();
    auto closes = [&w] {
        w.PumpEvents();
        int n = 0;
        Event e;
        while (w.PollEvent(e))
            if (e.type == EventType::CloseRequest) ++n;
        return n;
    };
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        struct sigaction now {};
        ASSERT_EQ(sigaction(signal, nullptr, &now), 0);
        ASSERT_NE(now.sa_handler, SIG_DFL) << "a signal the handlers do not hold would end the test program";
        ASSERT_EQ(raise(signal), 0);
        EXPECT_EQ(closes(), 1);
        EXPECT_EQ(closes(), 0);
    }
    ASSERT_EQ(raise(SIGTERM), 0);
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    Push(quit);
    EXPECT_EQ(closes(), 1);
}

}  // namespace
