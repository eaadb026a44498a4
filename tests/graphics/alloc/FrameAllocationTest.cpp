// A display's steady frames allocate nothing: the changed area, its merged rectangles, the
// present list and the kept pictures' work lists keep their buffers from frame to frame.
// Counted by a replaced operator new, so this executable holds no other tests.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/ScreenEffect.h"
#include "graphics/sprite/Sprite.h"
#include "graphics/sprite/SpriteScreen.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "tools/alloc/CountingNew.h"

namespace {

constexpr int32_t kW = 640, kH = 400;

void Paint(CVexorSurface& s, int32_t w, int32_t h, uint32_t alpha, uint32_t seed) {
    ASSERT_TRUE(s.Create(w, h, &zngl::GetDefaultAllocator()));
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            *s.PixelAt(x, y) = alpha << 24 | (static_cast<uint32_t>(x * 7 + seed) & 255) << 16 |
                               (static_cast<uint32_t>(y * 5 + seed) & 255) << 8 | (static_cast<uint32_t>(x ^ y) & 255);
}

// A display presenting to a headless window: a backdrop, a half-transparent panel and a row of
// small sprites far apart, which the cases move, dim or keep a picture under.
struct Scene {
    platform::VirtualClockScope clock{5000};
    platform::HeadlessWindow window{platform::WindowDesc{"t", kW, kH}};
    CVexorDisplayManager display{kW, kH, &zngl::GetDefaultAllocator()};
    DisplayScope scope{&display};
    CVexorSurface backdrop, panel, dot;
    CVexorSprite back, glass, mover;
    std::vector<std::unique_ptr<CVexorSprite>> dots;

    Scene() {
        display.SetPresentWindow(&window);
        Paint(backdrop, kW, kH, 0xFF, 1);
        Paint(panel, 120, 80, 0x90, 2);
        Paint(dot, 6, 6, 0xFF, 3);
        back.Create(&backdrop, 0, nullptr, kSpriteOpCopy);
        glass.Create(&panel, 10, nullptr, kSpriteOpAlphaBlend);
        glass.SetPosition(200, 150);
        mover.Create(&panel, 40, nullptr, kSpriteOpAlphaBlend);
        mover.SetPosition(20, 20);
        for (CVexorSprite* s : {&back, &glass, &mover}) s->AddToCurrentScreen();
        // Far more small changes than the changed area keeps apart: they are folded.
        for (int32_t i = 0; i < 300; ++i) {
            dots.push_back(std::make_unique<CVexorSprite>());
            dots.back()->Create(&dot, 20, nullptr, kSpriteOpCopy);
            dots.back()->SetPosition((i * 37) % (kW - 8), (i * 53) % (kH - 8));
            dots.back()->SetVisible(false);
            dots.back()->AddToCurrentScreen();
        }
    }
};

struct Case {
    const char* what;
    std::function<void(Scene&)> start;
    std::function<void(Scene&, int)> step;  // the change before frame n
};

TEST(FrameAllocation, SteadyFramesAllocateNothing) {
    const Case cases[] = {
        {"a sprite moving",
         [](Scene&) {},
         [](Scene& s, int n) { s.mover.SetPosition(20 + (n % 40) * 3, 20 + n % 5); }},
        {"two sprites apart moving",
         [](Scene&) {},
         [](Scene& s, int n) {
             s.mover.SetPosition(20 + n % 7, 20);
             s.glass.SetPosition(400 - n % 9, 250);
         }},
        {"hundreds of small changes folded",
         [](Scene& s) {
             for (auto& d : s.dots) d->SetVisible(true);
         },
         [](Scene& s, int n) {
             for (std::size_t i = 0; i < s.dots.size(); ++i)
                 s.dots[i]->SetPosition(static_cast<int32_t>((i * 37 + static_cast<std::size_t>(n % 2) * 2) % (kW - 8)),
                                        static_cast<int32_t>((i * 53) % (kH - 8)));
         }},
        {"a dimming fading under a moving sprite",
         [](Scene& s) { s.display.CurrentScreen()->Effect(0).Start(4000, 30, 200, 0); },
         [](Scene& s, int n) { s.mover.SetPosition(20 + n % 11, 20); }},
        {"a layer moving over a kept picture that changes under it",
         [](Scene& s) {
             for (std::size_t i = 0; i < 40; ++i) s.dots[i]->SetVisible(true);
             s.display.KeepPictureBelow(s.display.CurrentScreen(), 40);
         },
         [](Scene& s, int n) {
             s.mover.SetPosition(20 + (n % 30) * 4, 20 + n % 3);
             for (std::size_t i = 0; i < 40; ++i) s.dots[i]->SetColour(0x40404040u - static_cast<uint32_t>(n % 4) * 0x08080808u);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        c.start(s);
        // The first frames make the buffers and lists at the sizes the frames need.
        int n = 0;
        for (; n < 8; ++n) {
            platform::AdvanceVirtualClock(16);
            c.step(s, n);
            s.display.DrawFrame();
        }
        const uint64_t presents = s.window.PresentCount();
        const int64_t before = CountedAllocations();
        for (; n < 40; ++n) {
            platform::AdvanceVirtualClock(16);
            c.step(s, n);
            s.display.DrawFrame();
        }
        const int64_t allocations = CountedAllocations() - before;
        EXPECT_EQ(allocations, 0);
        EXPECT_EQ(s.window.PresentCount() - presents, 32u) << "every frame drew and presented";
    }
}

// The counter sees a frame's allocations: a frame that adds sprites allocates, so a zero above
// is the frames' own.
TEST(FrameAllocation, TheCounterSeesAFrameThatAllocates) {
    Scene s;
    s.display.DrawFrame();
    const int64_t before = CountedAllocations();
    CVexorSprite extra[8];
    for (CVexorSprite& e : extra) {
        e.Create(&s.dot, 30, nullptr, kSpriteOpCopy);
        e.AddToCurrentScreen();
    }
    s.display.DrawFrame();
    EXPECT_GT(CountedAllocations() - before, 0);
    for (CVexorSprite& e : extra) e.RemoveFromScreen();
}

}  // namespace
