// Test harness of the widget toolkit: a headless main window and a display made the
// program's own with the frame hooks installed; the virtual clock, advanced 16 ms by
// every StepFrame; input injected for a virtual time, so clicks, keys and releases can
// land inside a running wait; a frame budget so that a wait that never ends fails the
// test instead of hanging; the recording sound service behind the button sounds; and
// helpers to click, press keys and read presented pixels. No test sleeps.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <span>
#include <utility>
#include <vector>

#include "engine/MemoryAllocator.h"
#include "frame/FrameStep.h"
#include "frame/MainWindow.h"
#include "frame/MessagePump.h"
#include "graphics/display/DisplayFrameHooks.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/view/Button.h"
#include "platform/Clock.h"
#include "platform/HeadlessVideo.h"
#include "platform/InputEvent.h"
#include "platform/KeyCodes.h"
#include "sound/SoundService.h"
#include "tests/graphics/test_resources_fixture.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/pictures/WidgetImages.h"
#include "ui/widgets/WidgetSounds.h"

// Two colours agree in every channel (alpha too when `bits` is 32) within 2.
inline ::testing::AssertionResult ColourNear(uint32_t p, uint32_t want, int bits = 32) {
    for (int shift = 0; shift < bits; shift += 8) {
        const int d = static_cast<int>(p >> shift & 0xFF) - static_cast<int>(want >> shift & 0xFF);
        if (d > 2 || d < -2) return ::testing::AssertionFailure() << std::hex << p << " is not " << want;
    }
    return ::testing::AssertionSuccess();
}

class WidgetHarness : public ::testing::Test {
protected:
    static constexpr int32_t kW = 1024;
    static constexpr int32_t kH = 576;
    static constexpr uint32_t kFrameMs = 16;
    static constexpr uint64_t kFrameBudget = 4000;

    explicit WidgetHarness(int32_t w = kW, int32_t h = kH)
        : clock_(10000),
          window_(platform::WindowDesc{"widgets", w, h}),
          display_(w, h, &zngl::GetDefaultAllocator()),
          scope_(&display_) {
        ClearFrameSlots();
        ResetMessagePump();
        ResetModalState();
        SetMainWindowUnowned(&window_);
        display_.SetPresentWindow(&window_);
        InstallDisplayFrameHooks(&display_);
        SetFrameSlot(FrameSlot::Sound, &AdvanceClock, nullptr);
        SetFrameBudget(kFrameBudget);
        previousSound_ = SetSoundService(&sound_);
        InstallWidgetSounds();
    }
    ~WidgetHarness() override {
        SetButtonSoundHandler(nullptr);
        SetSoundService(previousSound_);
        RemoveDisplayFrameHooks(&display_);
        ClearFrameSlots();
        ResetMessagePump();
        ResetModalState();
        SetMainWindowUnowned(nullptr);
    }

    // A wait that runs past this many more frames is asked to quit.
    void SetFrameBudget(uint64_t frames) { SetQuitAfterFrames(frames); }
    uint32_t Now() const { return platform::NowMs(); }
    // Runs frames (16 ms each); returns the last StepFrame result.
    int Step(int frames = 1) {
        int r = 0;
        for (int i = 0; i < frames && r == 0; ++i) r = StepFrame();
        return r;
    }

    static platform::Event MouseEvent(platform::EventType t, int32_t x, int32_t y,
                                      platform::MouseButton b = platform::MouseButton::Left) {
        platform::Event e;
        e.type = t;
        e.x = x;
        e.y = y;
        e.button = b;
        return e;
    }
    static platform::Event KeyEvent(platform::EventType t, uint32_t vk) {
        platform::Event e;
        e.type = t;
        e.vk = vk;
        return e;
    }
    // Input at a virtual time (ms from now).
    void InjectIn(uint32_t ms, const platform::Event& e) { window_.InjectEventAt(Now() + ms, e); }
    void MoveIn(uint32_t ms, int32_t x, int32_t y) { InjectIn(ms, MouseEvent(platform::EventType::MouseMove, x, y)); }
    // Press at `ms`, release `holdMs` later, both at (x, y).
    void ClickIn(uint32_t ms, int32_t x, int32_t y, uint32_t holdMs = 0,
                 platform::MouseButton b = platform::MouseButton::Left) {
        MoveIn(ms, x, y);
        InjectIn(ms, MouseEvent(platform::EventType::MouseDown, x, y, b));
        InjectIn(ms + holdMs, MouseEvent(platform::EventType::MouseUp, x, y, b));
    }
    void KeyIn(uint32_t ms, uint32_t vk) {
        InjectIn(ms, KeyEvent(platform::EventType::KeyDown, vk));
        InjectIn(ms, KeyEvent(platform::EventType::KeyUp, vk));
    }
    // One key event with Alt held, delivered at once.
    void AltKeyNow(platform::EventType type, uint32_t vk) {
        platform::Event e = KeyEvent(type, vk);
        e.modifiers = platform::kModAlt;
        InjectIn(0, e);
        Step();
    }
    // A press and release of a key, delivered at once.
    void KeyNow(uint32_t vk) {
        KeyIn(0, vk);
        Step();
    }
    // A click delivered at once (its events reach the views at the next frame).
    void ClickNow(int32_t x, int32_t y, platform::MouseButton b = platform::MouseButton::Left) {
        ClickIn(0, x, y, 0, b);
        Step();
    }
    // The presented pixel (after the last drawn frame).
    uint32_t Pixel(int32_t x, int32_t y) const { return window_.PixelAt(x, y); }
    // The presented pixel is the colour (each channel within 2: blends round).
    ::testing::AssertionResult PixelIs(int32_t x, int32_t y, uint32_t argb) const {
        return ColourNear(Pixel(x, y), argb, 24);
    }
    std::vector<int> Sounds() const { return sound_.SoundsPlayed(); }
    void ClearSounds() { sound_.calls.clear(); }

    platform::VirtualClockScope clock_;
    platform::HeadlessWindow window_;
    CVexorDisplayManager display_;
    DisplayScope scope_;
    CRecordingSoundService sound_;
    ISoundService* previousSound_ = nullptr;

private:
    static void AdvanceClock(void*, uint32_t) { platform::AdvanceVirtualClock(kFrameMs); }
};

// Pictures for the widgets' image sets: one colour each (bytes B, G, R, A), so a
// presented pixel tells which picture is shown.
struct TestPicture {
    int32_t id;
    restools::Image image;
};
inline restools::Image SolidPicture(uint32_t w, uint32_t h, uint32_t argb) { return restools::Image(w, h, argb); }

// The bytes of an image set built from these pictures, built once per process: many
// cases build the very same sets, and the build (compression included) is the slow part
// of their set-up. The kept bytes are read-only; the pictures are compared in full, so a
// set that differs in one pixel is built anew.
inline const restools::Bytes& BuiltImageSet(const std::vector<restools::Image>& pictures, uint32_t firstImageId) {
    struct Built {
        std::vector<restools::Image> pictures;
        restools::Bytes bytes;
    };
    static std::multimap<std::pair<uint32_t, std::size_t>, Built> built;
    const auto key = std::make_pair(firstImageId, pictures.size());
    auto same = [&](const std::vector<restools::Image>& kept) {
        for (std::size_t i = 0; i < pictures.size(); ++i)
            if (kept[i].width != pictures[i].width || kept[i].height != pictures[i].height ||
                kept[i].pixels != pictures[i].pixels)
                return false;
        return true;
    };
    for (auto [it, end] = built.equal_range(key); it != end; ++it)
        if (same(it->second.pictures)) return it->second.bytes;
    auto it = built.emplace(key, Built{pictures, restools::BuildImageSet(pictures, firstImageId)});
    return it->second.bytes;
}

// The sample face banks of these faces, drawn once per process for each list of faces
// (read-only; a case that adds them to a folder copies them).
inline const std::map<int32_t, restools::Bytes>& SampleFaceBanksOf(std::span<const int32_t> faces) {
    static std::map<std::vector<int32_t>, std::map<int32_t, restools::Bytes>> drawn;
    std::vector<int32_t> key(faces.begin(), faces.end());
    auto it = drawn.find(key);
    if (it == drawn.end()) it = drawn.emplace(std::move(key), restools::MakeSampleFaceBanks(faces)).first;
    return it->second;
}

// Image sets built from consecutive pictures: set id -> (first image id, pictures).
class WidgetImageFolder {
public:
    void AddSet(uint32_t setId, uint32_t firstImageId, std::vector<restools::Image> pictures) {
        sets_.push_back({setId, firstImageId, std::move(pictures)});
    }
    void AddResource(int32_t id, restools::Bytes bytes) { extra_[id] = std::move(bytes); }
    bool Start() {
        std::map<int32_t, restools::Bytes> resources = extra_;
        std::vector<restools::ImageSetDirRecord> dir;
        int32_t res = 1302;  // the sample data's image-set resources
        for (const restools::SampleImageSet& s : sets_) {
            resources[res] = BuiltImageSet(s.pictures, s.firstImageId);
            dir.push_back({s.setId, static_cast<uint32_t>(res), s.firstImageId,
                           static_cast<uint32_t>(s.pictures.size())});
            ++res;
        }
        resources[vxfmt::kImageSetDirectoryResource] = restools::BuildImageSetDirectory(dir);
        ResetWidgetImageLog();
        return folder_.Start(resources);
    }

private:
    std::vector<restools::SampleImageSet> sets_;
    std::map<int32_t, restools::Bytes> extra_;
    ResourceFolder folder_;
};
