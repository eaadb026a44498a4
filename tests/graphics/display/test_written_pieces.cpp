// The dimming written straight into the window: where a frame's rectangle shows nothing but the
// dimming over the picture kept under it, the window takes the blend straight from that picture
// and the back buffer is left stale there. Through fade frames, a settled dimming, a hover over
// the window above it, window and display size changes, a new window and a window that refuses
// some writes, the window shows exactly what composing every sprite afresh and presenting it
// whole shows, and so does the back buffer whenever it is read.
#include <algorithm>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "graphics/Surface.h"
#include "graphics/sprite/ScreenEffect.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/sprite/SpriteScreen.h"
#include "platform/HeadlessVideo.h"
#include "tests/graphics/test_view_support.h"
#include "tests/platform/ShownRectProbe.h"

namespace {

// A window that shows through a headless one but takes no writes into rectangles that meet
// its refused area (as a window system that cannot lock some place would).
class RefusingWindow final : public platform::IWindow {
public:
    RefusingWindow(int32_t w, int32_t h, VxRect refused) : inner(platform::WindowDesc{"r", w, h}), refused_(refused) {}
    platform::HeadlessWindow inner;
    int refusals = 0;

    bool WriteShownRect(const platform::Rect& r, ShownRectWriter write, void* context) override {
        if (RectsOverlap({r.x, r.y, r.w, r.h}, refused_)) {
            ++refusals;
            return false;
        }
        return inner.WriteShownRect(r, write, context);
    }
    void SetTitle(std::string_view utf8) override { inner.SetTitle(utf8); }
    int32_t ClientWidth() const override { return inner.ClientWidth(); }
    int32_t ClientHeight() const override { return inner.ClientHeight(); }
    platform::ScreenMode Mode() const override { return inner.Mode(); }
    bool SetMode(int32_t w, int32_t h, platform::ScreenMode m) override { return inner.SetMode(w, h, m); }
    bool Present(const platform::PixelView& f, std::span<const platform::Rect> r) override { return inner.Present(f, r); }
    uint64_t ImageGeneration() const override { return inner.ImageGeneration(); }
    void PumpEvents() override { inner.PumpEvents(); }
    bool PollEvent(platform::Event& e) override { return inner.PollEvent(e); }
    bool HasQueuedCloseRequest() const override { return inner.HasQueuedCloseRequest(); }
    bool IsKeyDown(uint32_t vk) const override { return inner.IsKeyDown(vk); }
    bool GetCursorClientPos(int32_t& x, int32_t& y) const override { return inner.GetCursorClientPos(x, y); }
    bool IsActive() const override { return inner.IsActive(); }
    bool IsMinimized() const override { return inner.IsMinimized(); }
    bool MouseButtonsSwapped() const override { return false; }
    void ShowCursor(bool show) override { inner.ShowCursor(show); }
    void SetCursorShape(platform::CursorShape s) override { inner.SetCursorShape(s); }
    bool SetCustomCursor(const platform::PixelView& i, int32_t x, int32_t y) override { return inner.SetCustomCursor(i, x, y); }
    void Raise() override {}
    void Minimize() override {}
    void StartTextInput() override {}
    void StopTextInput() override {}
    void SetTextInputRect(const platform::Rect&) override {}
    void SetTouchEnabled(bool) override {}

private:
    VxRect refused_;
};

class WrittenPiecesTest : public DisplayTest {
protected:
    static constexpr int32_t kLevel = 170;

    WrittenPiecesTest() : window_(platform::WindowDesc{"t", kW, kH}) {
        display_.SetPresentWindow(&window_);
        MakeSurface(backdrop_, kW + 80, kH + 80, [](int x, int y) {
            return 0xFF000000u | uint32_t(x * 3 & 255) << 16 | uint32_t(y * 5 & 255) << 8 | uint32_t((x ^ y) & 255);
        });
        MakeSurface(panel_, 40, 30, [](int x, int y) { return (uint32_t((x + y) * 6 & 255) << 24) | 0x00C08040u; });
        MakeSurface(plateFace_, 120, 80, [](int x, int y) { return 0xFF000000u | uint32_t(x * 2) << 16 | uint32_t(y * 3) << 8 | 0x30u; });
        MakeSurface(shadowFace_, 120, 80, [](int, int) { return 0x60000000u; });
        MakeSurface(buttonFace_, 30, 14, [](int x, int y) { return 0xC0000000u | uint32_t(x * 8) << 8 | uint32_t(y * 16); });
        back_.Create(&backdrop_, 0, nullptr, kSpriteOpCopy);
        under_.Create(&panel_, 10, nullptr, kSpriteOpAlphaBlend);
        under_.SetPosition(200, 130);
        // Above the dimming (15): the window's shadow, its opaque plate and a button on it.
        shadow_.Create(&shadowFace_, 20, nullptr, kSpriteOpAlphaBlend);
        shadow_.SetPosition(106, 66);
        plate_.Create(&plateFace_, 21, nullptr, kSpriteOpCopy);
        plate_.SetPosition(100, 60);
        button_.Create(&buttonFace_, 22, nullptr, kSpriteOpAlphaBlend);
        button_.SetPosition(130, 90);
        button_.SetAlpha(150);
        for (CVexorSprite* s : {&back_, &under_, &shadow_, &plate_, &button_}) s->AddToCurrentScreen();
    }
    ~WrittenPiecesTest() override {
        for (CVexorSprite* s : {&back_, &under_, &shadow_, &plate_, &button_}) s->RemoveFromScreen();
    }

    // The window shows, within the display's size, what composing afresh gives.
    void ExpectShown(const platform::HeadlessWindow& window, const char* what) {
        SCOPED_TRACE(what);
        ExpectShownAfresh(window);
    }
    // The back buffer, read through the display, holds what composing afresh gives.
    void ExpectBackBuffer(const char* what) {
        SCOPED_TRACE(what);
        CVexorSurface ref;
        ComposeAfresh(ref);
        const CVexorSurface* back = display_.BackBuffer();
        ASSERT_NE(back, nullptr);
        EXPECT_FALSE(display_.BackBufferStale());
        int bad = 0;
        for (int32_t y = 0; y < display_.Height(); ++y)
            for (int32_t x = 0; x < display_.Width(); ++x)
                if (*back->PixelAt(x, y) != *ref.PixelAt(x, y) && bad++ < 5)
                    ADD_FAILURE() << "back buffer " << x << "," << y << ": " << std::hex << *back->PixelAt(x, y)
                                  << " composed afresh " << *ref.PixelAt(x, y);
        EXPECT_EQ(bad, 0);
    }

    // Starts the dimming and draws its first frame, which composes the picture under it.
    CVexorScreenEffect& StartDimming(const platform::HeadlessWindow& shown) {
        display_.DrawFrame();
        CVexorScreenEffect& effect = display_.CurrentScreen()->Effect(0);
        effect.Start(400, 15, kLevel, 0);
        Advance(16);
        display_.DrawFrame();
        EXPECT_EQ(display_.LastFrame().writtenToWindow, 0);  // it composes the picture under the dimming
        ExpectShown(shown, "the first dimmed frame");
        return effect;
    }

    // Area of the display outside the box of the window's sprites (shadow and plate).
    int64_t AroundWindow() const { return int64_t{kW} * kH - int64_t{126} * 86; }

    platform::HeadlessWindow window_;
    CVexorSurface backdrop_, panel_, plateFace_, shadowFace_, buttonFace_;
    CVexorSprite back_, under_, shadow_, plate_, button_;
};

TEST_F(WrittenPiecesTest, FadeSettleHoverSizesAndWindowsShowAndKeepWhatComposingAfreshGives) {
    CVexorScreenEffect& effect = StartDimming(window_);
    // Fade frames: all of the display around the window written straight, the back buffer left
    // stale there, read only after several frames of different levels.
    int frames = 0;
    for (; frames < 8 && effect.IsFading(); ++frames) {
        SCOPED_TRACE(frames);
        Advance(16);
        ASSERT_TRUE(display_.DrawFrame());
        EXPECT_EQ(display_.LastFrame().writtenToWindow, AroundWindow());
        EXPECT_TRUE(display_.BackBufferStale());
        ExpectShown(window_, "a fade frame");
    }
    ASSERT_EQ(frames, 8);
    ExpectBackBuffer("read after eight fade frames");
    // The fade on to its end; the back buffer read once it settled, then an idle frame.
    for (int i = 0; i < 40 && effect.IsFading(); ++i) {
        Advance(16);
        display_.DrawFrame();
        ExpectShown(window_, "the fade on");
    }
    ASSERT_EQ(effect.Level(), kLevel);
    EXPECT_TRUE(display_.BackBufferStale());
    Advance(16);
    EXPECT_FALSE(display_.DrawFrame());
    ExpectShown(window_, "settled");
    ExpectBackBuffer("settled");
    // A hover over the window's button: composed in the back buffer, presented from it.
    struct Step {
        const char* what;
        std::function<void()> change;
        bool written;  // the frame writes pieces straight into the window
    };
    const Step steps[] = {
        {"the button lit", [&] { button_.SetAlpha(255); }, false},
        {"the button dimmed again", [&] { button_.SetAlpha(120); }, false},
        {"the fade back starts", [&] { effect.Stop(false, 200); }, true},
        {"a hover during the fade back", [&] { button_.SetAlpha(230); }, true},
        {"the fade in again", [&] { effect.Start(200, 15, kLevel, 0); }, true},
        {"the window moves", [&] {
             plate_.SetPosition(60, 40);
             shadow_.SetPosition(66, 46);
             button_.SetPosition(90, 70);
         }, true},
        {"something under the dimming changes", [&] { under_.SetPosition(20, 20); }, false},
        {"the next fade frame", [] {}, true},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        Advance(16);
        ASSERT_TRUE(display_.DrawFrame());
        EXPECT_EQ(display_.LastFrame().writtenToWindow > 0, step.written);
        ExpectShown(window_, step.what);
    }
    ExpectBackBuffer("after the steps");
    // Two more fade frames left stale, then the window made again at another size: the whole
    // screen presented from the back buffer with its stale parts written first.
    for (int i = 0; i < 2; ++i) {
        Advance(16);
        display_.DrawFrame();
    }
    ASSERT_TRUE(display_.BackBufferStale());
    ASSERT_TRUE(window_.SetMode(kW + 40, kH + 20, platform::ScreenMode::Windowed));
    Advance(16);
    display_.DrawFrame();
    EXPECT_EQ(display_.LastFrame().writtenToWindow, 0);
    EXPECT_FALSE(display_.BackBufferStale());
    ExpectShown(window_, "a window of another size");
    ASSERT_TRUE(window_.SetMode(kW, kH, platform::ScreenMode::Windowed));
    Advance(16);
    display_.DrawFrame();
    ExpectShown(window_, "the window's size again");
    // Frames left stale, then a new window: shown whole, from the back buffer written whole.
    for (int i = 0; i < 2 && effect.IsFading(); ++i) {
        Advance(16);
        display_.DrawFrame();
    }
    platform::HeadlessWindow other(platform::WindowDesc{"other", kW, kH});
    display_.SetPresentWindow(&other);
    effect.Start(0, 15, kLevel, 0);  // nests; the level stays
    Advance(16);
    display_.DrawFrame();
    ExpectShown(other, "a new window");
    EXPECT_EQ(display_.LastFrame().writtenToWindow, 0);
    effect.Stop(true, 300);
    Advance(16);
    display_.DrawFrame();
    ExpectShown(other, "the new window, a fade frame");
    EXPECT_GT(display_.LastFrame().writtenToWindow, 0);
    // The display made another size while pieces are stale: composed whole again.
    ASSERT_TRUE(display_.BackBufferStale());
    ASSERT_TRUE(other.SetMode(kW - 40, kH - 30, platform::ScreenMode::Windowed));
    ASSERT_TRUE(display_.Resize(kW - 40, kH - 30));
    EXPECT_FALSE(display_.BackBufferStale());
    Advance(16);
    display_.DrawFrame();
    ExpectShown(other, "the display resized");
    for (int i = 0; i < 3; ++i) {
        Advance(16);
        display_.DrawFrame();
        ExpectShown(other, "fading at the new size");
    }
    ExpectBackBuffer("at the new size");
    display_.SetPresentWindow(nullptr);
}

// With the dimming settled nothing is composed any more, yet a window made again, or a new
// window, is shown the whole screen from the back buffer: its stale parts are written first.
TEST_F(WrittenPiecesTest, NewWindowImagesOverASettledDimmingShowItsStalePartsWritten) {
    CVexorScreenEffect& effect = StartDimming(window_);
    for (int i = 0; i < 60 && effect.IsFading(); ++i) {
        Advance(16);
        display_.DrawFrame();
    }
    ASSERT_EQ(effect.Level(), kLevel);
    ASSERT_TRUE(display_.BackBufferStale());
    // Made again at another size, nothing changed: the frame draws nothing but shows all.
    ASSERT_TRUE(window_.SetMode(kW + 16, kH, platform::ScreenMode::Windowed));
    Advance(16);
    EXPECT_FALSE(display_.DrawFrame());
    EXPECT_FALSE(display_.BackBufferStale());
    ExpectShown(window_, "made again, nothing changed");
    // Stale again (a fade frame), then a new window with a hover over the button only.
    effect.Stop(true, 200);
    Advance(16);
    display_.DrawFrame();
    effect.Start(0, 15, kLevel, 0);
    Advance(16);
    display_.DrawFrame();
    ASSERT_TRUE(display_.BackBufferStale());
    platform::HeadlessWindow other(platform::WindowDesc{"other", kW, kH});
    display_.SetPresentWindow(&other);
    button_.SetAlpha(250);
    Advance(16);
    EXPECT_TRUE(display_.DrawFrame());
    ExpectShown(other, "a new window and a hover");
    ExpectBackBuffer("after the new window");
    display_.SetPresentWindow(nullptr);
}

TEST_F(WrittenPiecesTest, PiecesAWindowRefusesGoThroughTheBackBuffer) {
    // The refused area lies in the band above the window: that piece is composed and presented.
    RefusingWindow refusing(kW, kH, {0, 0, 10, 10});
    display_.SetPresentWindow(&refusing);
    StartDimming(refusing.inner);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        Advance(16);
        ASSERT_TRUE(display_.DrawFrame());
        EXPECT_GT(refusing.refusals, 0);
        EXPECT_GT(display_.LastFrame().writtenToWindow, 0);
        EXPECT_LT(display_.LastFrame().writtenToWindow, AroundWindow());
        ExpectShown(refusing.inner, "a fade frame with a refused piece");
    }
    ExpectBackBuffer("after refused pieces");
    display_.SetPresentWindow(nullptr);
}

TEST_F(WrittenPiecesTest, AWindowThatKeepsNoFramesIsPresentedAsBefore) {
    platform::HeadlessWindow blind(platform::WindowDesc{"b", kW, kH}, false, false);
    display_.SetPresentWindow(&blind);
    display_.DrawFrame();
    CVexorScreenEffect& effect = display_.CurrentScreen()->Effect(0);
    effect.Start(400, 15, kLevel, 0);
    // The first frame composes the picture under the dimming, the second offers the window its
    // pieces, which it refuses; from then on frames are composed and presented whole.
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        Advance(16);
        ASSERT_TRUE(display_.DrawFrame());
        EXPECT_EQ(display_.LastFrame().writtenToWindow, 0);
        EXPECT_FALSE(display_.BackBufferStale());
        if (i == 1) {
            EXPECT_GT(blind.LastPresentedRects().size(), 1u);
            continue;
        }
        ASSERT_EQ(blind.LastPresentedRects().size(), 1u);
        EXPECT_EQ(blind.LastPresentedRects()[0].w, kW);
    }
    ExpectBackBuffer("without writes");
    display_.SetPresentWindow(nullptr);
}

// The headless window's written rectangles: the writer is handed the rectangle's first pixel and
// the image's pitch, the rectangle is shown with the next Present, and rectangles that leave the
// image, or a window that keeps no frames, are refused without a call.
TEST(HeadlessWrittenRect, WritesRowsAndShowsThemWithTheNextPresent) {
    platform::HeadlessWindow w(platform::WindowDesc{"w", 16, 8});
    // The image starts on a cache line, at a small size and at a screen's.
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(w.Pixels().data()) % 64, 0u);
    platform::HeadlessWindow screen(platform::WindowDesc{"s", 1920, 1200});
    EXPECT_EQ(reinterpret_cast<std::uintptr_t>(screen.Pixels().data()) % 64, 0u);
    EXPECT_EQ(screen.PixelAt(1919, 1199), 0u);
    ShownRectProbe seen{5, 3, [](int x, int y) { return 0xFF000100u * uint32_t(y + 1) + uint32_t(x); }};
    const auto fill = &ShownRectProbe::Write;
    ASSERT_TRUE(w.WriteShownRect({4, 2, 5, 3}, fill, &seen));
    EXPECT_EQ(seen.calls, 1);
    EXPECT_EQ(seen.pitch, 16u);
    EXPECT_EQ(w.PixelAt(4, 2), 0xFF000100u);
    EXPECT_EQ(w.PixelAt(8, 4), 0xFF000100u * 3 + 4);
    EXPECT_EQ(w.PixelAt(3, 2), 0u);
    EXPECT_EQ(w.PixelAt(9, 2), 0u);
    EXPECT_EQ(w.PixelAt(4, 5), 0u);
    const platform::Rect refused[] = {{-1, 0, 4, 4}, {14, 0, 3, 2}, {0, 6, 2, 3}, {0, 0, 0, 2}, {2, 2, 2, -1}};
    for (const platform::Rect& r : refused) EXPECT_FALSE(w.WriteShownRect(r, fill, &seen)) << r.x << "," << r.y;
    EXPECT_EQ(seen.calls, 1);
    std::vector<uint32_t> frame(16 * 8, 0xFF112233u);
    const platform::Rect copied[] = {{0, 0, 2, 2}};
    ASSERT_TRUE(w.Present(platform::PixelView{frame.data(), 16, 8, 16}, copied));
    ASSERT_EQ(w.LastPresentedRects().size(), 2u);
    EXPECT_EQ(w.LastWrittenRectCount(), 1u);
    EXPECT_EQ(w.LastPresentedRects()[1].x, 4);
    EXPECT_EQ(w.LastPresentedRects()[1].w, 5);
    EXPECT_EQ(w.PixelAt(4, 2), 0xFF000100u);  // the present copied only its own rectangle
    ASSERT_TRUE(w.Present(platform::PixelView{frame.data(), 16, 8, 16}, {}));
    EXPECT_TRUE(w.LastPresentedRects().empty());
    EXPECT_EQ(w.WrittenRectCount(), 1u);
    platform::HeadlessWindow blind(platform::WindowDesc{"b", 16, 8}, false, false);
    EXPECT_FALSE(blind.WriteShownRect({0, 0, 4, 4}, fill, &seen));
    EXPECT_EQ(seen.calls, 1);
}

}  // namespace
