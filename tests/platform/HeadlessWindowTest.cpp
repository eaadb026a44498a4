/*
 * Drives the headless video system through the window interface, and through HeadlessWindow to
 * inject events, read pixels back and inspect recorded settings. Input takes one path: InjectEvent
 * queues an event, PumpEvents applies it to the key, button and cursor state, and PollEvent then
 * hands it out in order. Presented frames are compared pixel by pixel with the source buffer,
 * where 0 stands for a pixel never written. The Platform tests start the process-wide backend, so
 * each of them that calls Start also calls Stop before it ends. The last test raises real signals
 * in the test process itself.
 */
#include "platform/HeadlessVideo.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <vector>

#include "platform/Clock.h"
#include "platform/Folders.h"
#include "platform/KeyCodes.h"
#include "platform/MessageBox.h"
#include "platform/Platform.h"
#include "platform/Signals.h"
#include "TestSupport.h"

namespace {

using namespace platform;

// Passes a null result straight on, so tests of refused creation can use it too. The title holds
// non-ASCII text, which lets the creation test see that UTF-8 comes back unchanged.
std::unique_ptr<IWindow> MakeWindow(HeadlessVideoSystem& video, int w = 64, int h = 32) {
    WindowDesc desc;
    desc.titleUtf8 = "VexorQZ テスト";
    desc.width = w;
    desc.height = h;
    return video.CreateWindow(desc);
}

// The cast is unchecked, so it holds only for windows made by a HeadlessVideoSystem. The reference
// is good for as long as the caller keeps the window.
HeadlessWindow& AsHeadless(IWindow& w) { return static_cast<HeadlessWindow&>(w); }

TEST(HeadlessVideo, ReportsTheDisplayAndItsModes) {
    HeadlessVideoSystem video;
    auto displays = video.Displays();
    ASSERT_EQ(displays.size(), 1u);
    EXPECT_EQ(displays[0].desktopMode.width, 1920);
    EXPECT_EQ(displays[0].desktopMode.height, 1200);
    EXPECT_EQ(displays[0].desktopMode.bitsPerPixel, 32);
    // A known name gives its index, and an unknown one gives -1 rather than falling back to
    // display 0.
    EXPECT_EQ(video.FindDisplay("HEADLESS"), 0);
    EXPECT_EQ(video.FindDisplay("\\\\.\\DISPLAY2"), -1);
    auto modes = video.DisplayModes(0);
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.front().width, 1920);
    EXPECT_EQ(modes.front().height, 1200);
    // Modes run from widest to narrowest, starting with the desktop mode, and none exceeds the
    // desktop in either direction.
    for (std::size_t i = 1; i < modes.size(); ++i) {
        EXPECT_LE(modes[i].width, modes[i - 1].width);
        EXPECT_LE(modes[i].width, 1920);
        EXPECT_LE(modes[i].height, 1200);
    }
    // The only display has index 0; any lookup past it yields an empty list, not an error.
    EXPECT_TRUE(video.DisplayModes(1).empty());

    // Changing the display must rebuild the mode list as well: the new size and its 16 bits have
    // to appear at the front.
    video.SetDisplay(1366, 768, 16);
    modes = video.DisplayModes(0);
    ASSERT_FALSE(modes.empty());
    EXPECT_EQ(modes.front().width, 1366);
    EXPECT_EQ(modes.front().bitsPerPixel, 16);
    EXPECT_EQ(video.Displays()[0].desktopMode.bitsPerPixel, 16);
    // An explicit list replaces the modes derived from the display instead of being added to them.
    video.SetModes({{800, 600, 32, 60}});
    EXPECT_EQ(video.DisplayModes(0).size(), 1u);
}

TEST(HeadlessVideo, DisplaySizeFromTheEnvironment) {
    {
        // The inner scope ends this override before the loop below sets the same variable again.
        platform_test::ScopedEnv e("VEXOR_HEADLESS_DISPLAY", "1280x720");
        HeadlessVideoSystem video(true);
        EXPECT_EQ(video.Displays()[0].desktopMode.width, 1280);
        EXPECT_EQ(video.Displays()[0].desktopMode.height, 720);
    }
    // The strings fail in turn for a lacking height, a lacking width, zeros, a negative width,
    // trailing text and excessive size. One bad part discards the whole value: "1280x720junk" must
    // give the default width 1920, not 1280.
    for (const char* bad : {"1280", "x720", "0x0", "-5x10", "1280x720junk", "99999x99999"}) {
        platform_test::ScopedEnv e("VEXOR_HEADLESS_DISPLAY", bad);
        HeadlessVideoSystem video(true);
        EXPECT_EQ(video.Displays()[0].desktopMode.width, 1920) << bad;
    }
}

TEST(HeadlessVideo, WindowCreationChecksItsArguments) {
    HeadlessVideoSystem video;
    // The height of 10 is acceptable here and below, so the width alone causes each refusal: 0 is
    // too small and 100000 too large.
    EXPECT_EQ(MakeWindow(video, 0, 10), nullptr);
    EXPECT_FALSE(video.LastError().empty());
    EXPECT_EQ(MakeWindow(video, 100000, 10), nullptr);
    WindowDesc other;
    // Only display 0 exists, so index 3 names nothing and creation is refused.
    other.displayIndex = 3;
    EXPECT_EQ(video.CreateWindow(other), nullptr);
    // The 64 by 32 request is valid by itself. It fails only while the switch is on, and succeeds
    // afterwards, so a failure leaves the system usable.
    video.SetFailWindowCreation(true);
    EXPECT_EQ(MakeWindow(video), nullptr);
    video.SetFailWindowCreation(false);
    auto w = MakeWindow(video);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->ClientWidth(), 64);
    EXPECT_EQ(w->ClientHeight(), 32);
    EXPECT_EQ(w->Mode(), ScreenMode::Windowed);
    EXPECT_EQ(AsHeadless(*w).Title(), "VexorQZ テスト");
    w->SetTitle("other");
    EXPECT_EQ(AsHeadless(*w).Title(), "other");
}

TEST(HeadlessVideo, PresentCopiesOnlyTheChangedRectangles) {
    HeadlessVideoSystem video;
    auto w = MakeWindow(video, 8, 4);
    ASSERT_NE(w, nullptr);
    // A back buffer with a wider pitch than its width.
    const int pitch = 12;
    // Pitch counts pixels, not bytes: 4 rows of 12 make 48 elements, and the last four of each row
    // lie outside the 8-pixel view.
    std::vector<uint32_t> back(static_cast<std::size_t>(pitch) * 4);
    // Each pixel encodes its own place, x in the low byte and y in the next, so (7, 3) holds
    // 0xFF000307. A copy that stepped by width instead of pitch would put 0xFF000008 at (0, 1),
    // where 0xFF000100 belongs.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < pitch; ++x) back[static_cast<std::size_t>(y * pitch + x)] = 0xFF000000u | (y << 8) | x;
    PixelView view{back.data(), 8, 4, pitch};
    // Against the 8 by 4 window, the first rectangle fits whole. The second spans -5 to 0 both
    // ways and shrinks to pixel (0, 0); the third shrinks to (7, 3). The fourth lies beyond the
    // right edge and the fifth has no width, so both vanish.
    const Rect rects[] = {{1, 1, 2, 2}, {-5, -5, 6, 6}, {7, 3, 10, 10}, {20, 0, 3, 3}, {0, 0, 0, 5}};
    ASSERT_TRUE(w->Present(view, rects));
    auto& hw = AsHeadless(*w);
    EXPECT_EQ(hw.PresentCount(), 1u);
    ASSERT_EQ(hw.LastPresentedRects().size(), 3u);  // clipped; empty ones dropped
    EXPECT_EQ(hw.LastPresentedRects()[0].x, 1);
    EXPECT_EQ(hw.LastPresentedRects()[1].w, 1);
    EXPECT_EQ(hw.LastPresentedRects()[1].h, 1);
    EXPECT_EQ(hw.LastPresentedRects()[2].x, 7);
    EXPECT_EQ(hw.LastPresentedRects()[2].w, 1);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            // These are the three rectangles left after clipping; everything else must still hold
            // the 0 of a fresh image.
            bool inside = (x >= 1 && x < 3 && y >= 1 && y < 3) || (x == 0 && y == 0) || (x == 7 && y == 3);
            uint32_t expect = inside ? (0xFF000000u | (y << 8) | x) : 0u;
            EXPECT_EQ(hw.PixelAt(x, y), expect) << x << "," << y;
        }
    // A later frame changes only what it names.
    std::fill(back.begin(), back.end(), 0xFF112233u);
    // The whole back buffer has changed, but only (0, 0) is named, so (1, 1) must keep 0xFF000101
    // from the first frame.
    const Rect one[] = {{0, 0, 1, 1}};
    ASSERT_TRUE(w->Present(view, one));
    EXPECT_EQ(hw.PixelAt(0, 0), 0xFF112233u);
    EXPECT_EQ(hw.PixelAt(1, 1), 0xFF000101u);
    EXPECT_EQ(hw.PresentCount(), 2u);
    // Bad buffers are refused.
    EXPECT_FALSE(w->Present(PixelView{nullptr, 8, 4, 8}, one));
    // A pitch of 7 is shorter than the 8-pixel row, so neighbouring rows would overlap.
    EXPECT_FALSE(w->Present(PixelView{back.data(), 8, 4, 7}, one));
}

// Long rows (streamed into the image) and short ones, starting anywhere in a line and ending
// anywhere: each rectangle's pixels land in place, nothing beside them is written.
TEST(HeadlessVideo, PresentCopiesLongRowsFromAnyColumn) {
    HeadlessVideoSystem video;
    constexpr int kW = 1920, kH = 24, kPitch = 1936;
    auto w = MakeWindow(video, kW, kH);
    ASSERT_NE(w, nullptr);
    std::vector<uint32_t> back(static_cast<std::size_t>(kPitch) * kH);
    // Multiplying the index by a large odd constant scatters the values, so a copy shifted by a
    // column or a row shows up as a mismatch. The forced top byte keeps every source pixel
    // different from 0, the mark of an untouched one.
    for (std::size_t i = 0; i < back.size(); ++i) back[i] = 0xFF000000u | static_cast<uint32_t>(i * 2654435761u >> 8);
    struct Case {
        Rect rect;
    };
    // Each rectangle has two rows to itself, so no case can hide a stray write of another, and
    // rows 16 to 23 stay blank. Widths 255, 256 and 257 sit around one boundary, the starting
    // columns are mostly unaligned, and 1600 + 320 and 5 + 1915 both end exactly at the right
    // edge, 1920.
    const Case cases[] = {{{0, 0, 1920, 2}}, {{1, 2, 255, 2}}, {{3, 4, 256, 2}}, {{15, 6, 257, 2}},
                          {{17, 8, 300, 2}}, {{1600, 10, 320, 2}}, {{5, 12, 1915, 2}}, {{63, 14, 1, 2}}};
    auto& hw = AsHeadless(*w);
    for (const Case& c : cases) {
        const Rect one[] = {c.rect};
        ASSERT_TRUE(w->Present(PixelView{back.data(), kW, kH, kPitch}, one));
    }
    for (int y = 0; y < kH; ++y)
        for (int x = 0; x < kW; ++x) {
            bool inside = false;
            for (const Case& c : cases)
                inside = inside || (x >= c.rect.x && x < c.rect.x + c.rect.w && y >= c.rect.y && y < c.rect.y + c.rect.h);
            const uint32_t expect = inside ? back[static_cast<std::size_t>(y) * kPitch + static_cast<std::size_t>(x)] : 0u;
            // Checked by hand and stopped at the first mismatch, because the image has 46080
            // pixels and a broken copy could otherwise print thousands of failures.
            if (hw.PixelAt(x, y) != expect) {
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << hw.PixelAt(x, y) << " expected " << expect;
                return;
            }
        }
}

// A window that keeps no frames counts presents and records their rectangles, but its
// image stays blank; the setting reaches windows made after it.
TEST(HeadlessVideo, AWindowThatKeepsNoFramesCopiesNothing) {
    HeadlessVideoSystem video;
    video.SetKeepFrames(false);
    auto w = MakeWindow(video, 4, 2);
    ASSERT_NE(w, nullptr);
    std::vector<uint32_t> back(8, 0xFF445566u);
    const Rect all[] = {{0, 0, 4, 2}};
    ASSERT_TRUE(w->Present(PixelView{back.data(), 4, 2, 4}, all));
    auto& hw = AsHeadless(*w);
    EXPECT_EQ(hw.PresentCount(), 1u);
    ASSERT_EQ(hw.LastPresentedRects().size(), 1u);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x) EXPECT_EQ(hw.PixelAt(x, y), 0u) << x << "," << y;
    video.SetKeepFrames(true);
    auto kept = MakeWindow(video, 4, 2);
    ASSERT_TRUE(kept->Present(PixelView{back.data(), 4, 2, 4}, all));
    // The same buffer and rectangle as before now reach the last pixel of the image, so the
    // setting alone makes the difference.
    EXPECT_EQ(AsHeadless(*kept).PixelAt(3, 1), 0xFF445566u);
}

// Each image a window shows is named apart: two windows never share a name, a new buffer at
// another size gets a new one, and a mode change that keeps the size keeps it.
TEST(HeadlessVideo, EveryNewImageHasANameOfItsOwn) {
    HeadlessVideoSystem video;
    auto a = MakeWindow(video, 8, 4);
    auto b = MakeWindow(video, 8, 4);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // Kept as the reference for the comparisons below; the image of a live window is never named 0
    // here.
    const uint64_t first = a->ImageGeneration();
    EXPECT_NE(first, 0u);
    EXPECT_NE(b->ImageGeneration(), first);
    // The size stays 8 by 4 and only the screen mode changes, so the buffer and its name must both
    // survive.
    ASSERT_TRUE(a->SetMode(8, 4, ScreenMode::FullScreen));
    EXPECT_EQ(a->ImageGeneration(), first) << "the same buffer";
    ASSERT_TRUE(a->SetMode(16, 4, ScreenMode::Windowed));
    EXPECT_NE(a->ImageGeneration(), first);
    // The new name must also differ from the other window's. If a window simply added one to its
    // own number, a going from 1 to 2 could meet a b that already held 2.
    EXPECT_NE(a->ImageGeneration(), b->ImageGeneration());
}

TEST(HeadlessVideo, SetModeResizesAndSwitches) {
    HeadlessVideoSystem video;
    auto w = MakeWindow(video, 8, 4);
    EXPECT_TRUE(w->SetMode(16, 9, ScreenMode::FullScreen));
    EXPECT_EQ(w->ClientWidth(), 16);
    EXPECT_EQ(w->Mode(), ScreenMode::FullScreen);
    // The image holds exactly one element per pixel, 144 here, with no padding at the row ends.
    EXPECT_EQ(AsHeadless(*w).Pixels().size(), 16u * 9u);
    // A refused change must leave the window as it was, so the mode is still full screen
    // afterwards.
    EXPECT_FALSE(w->SetMode(0, 9, ScreenMode::Windowed));
    EXPECT_EQ(w->Mode(), ScreenMode::FullScreen);
}

TEST(HeadlessVideo, InjectedEventsArriveInOrderAfterAPump) {
    // Fixes the time at 500, which the injected events do not carry themselves; the loop below
    // expects it as their timeMs.
    VirtualClockScope clock(500);
    HeadlessVideoSystem video;
    auto w = MakeWindow(video);
    auto& hw = AsHeadless(*w);
    Event e;
    EXPECT_FALSE(w->PollEvent(e));
    int32_t x = 0, y = 0;
    // Before any mouse event there is no position: the call returns false and still overwrites
    // both outputs with -1.
    EXPECT_FALSE(w->GetCursorClientPos(x, y));
    EXPECT_EQ(x, -1);
    EXPECT_EQ(y, -1);

    // One event marks two keys as down, the general Shift code and the left one, and leaves the
    // right one up.
    hw.InjectEvent(Event{.type = EventType::KeyDown, .vk = vk::Shift, .sideVk = vk::LShift});
    hw.InjectEvent(Event{.type = EventType::KeyDown, .vk = 'A'});
    hw.InjectEvent(Event{.type = EventType::MouseMove, .x = 10, .y = 20});
    // A button press carries a position as well, so the cursor ends at 11, 21 and not at the 10,
    // 20 of the move before it.
    hw.InjectEvent(Event{.type = EventType::MouseDown, .button = MouseButton::Right, .x = 11, .y = 21});
    Event ch{.type = EventType::Char};
    // The character takes three bytes in UTF-8 plus the terminator, and snprintf keeps the write
    // inside the event's fixed text buffer.
    std::snprintf(ch.text, sizeof ch.text, "%s", "武");
    hw.InjectEvent(ch);
    // Nothing before the pump.
    EXPECT_FALSE(w->IsKeyDown('A'));
    EXPECT_FALSE(w->PollEvent(e));
    w->PumpEvents();
    // The pump has applied the whole batch at once, so the state already shows the final result
    // although no event has been polled yet.
    EXPECT_TRUE(w->IsKeyDown('A'));
    EXPECT_TRUE(w->IsKeyDown(vk::Shift));
    EXPECT_TRUE(w->IsKeyDown(vk::LShift));
    EXPECT_FALSE(w->IsKeyDown(vk::RShift));
    EXPECT_TRUE(w->IsKeyDown(vk::RButton));
    EXPECT_FALSE(w->IsKeyDown(vk::LButton));
    ASSERT_TRUE(w->GetCursorClientPos(x, y));
    EXPECT_EQ(x, 11);
    EXPECT_EQ(y, 21);

    const EventType order[] = {EventType::KeyDown, EventType::KeyDown, EventType::MouseMove, EventType::MouseDown,
                               EventType::Char};
    for (EventType t : order) {
        ASSERT_TRUE(w->PollEvent(e));
        EXPECT_EQ(e.type, t);
        EXPECT_EQ(e.timeMs, 500u);
    }
    // The event variable still holds the last one polled, the Char event.
    EXPECT_STREQ(e.text, "武");
    EXPECT_FALSE(w->PollEvent(e));

    // Releasing one shift of two keeps Shift down.
    hw.InjectEvent(Event{.type = EventType::KeyDown, .vk = vk::Shift, .sideVk = vk::RShift});
    // The left shift is still down from the first batch, so both sides are held at this point.
    // Shift itself goes up only when the second side is released as well.
    hw.InjectEvent(Event{.type = EventType::KeyUp, .vk = vk::Shift, .sideVk = vk::LShift});
    w->PumpEvents();
    EXPECT_TRUE(w->IsKeyDown(vk::Shift));
    hw.InjectEvent(Event{.type = EventType::KeyUp, .vk = vk::Shift, .sideVk = vk::RShift});
    hw.InjectEvent(Event{.type = EventType::MouseUp, .button = MouseButton::Right, .x = 1, .y = 2});
    w->PumpEvents();
    EXPECT_FALSE(w->IsKeyDown(vk::Shift));
    EXPECT_FALSE(w->IsKeyDown(vk::RButton));
    // Codes that name no key read as up, both 0 and one far above the real key codes.
    EXPECT_FALSE(w->IsKeyDown(0));
    EXPECT_FALSE(w->IsKeyDown(100000));
    // A wheel turn carries the position but does not move the cursor.
    hw.InjectEvent(Event{.type = EventType::Wheel, .x = -1, .y = -1, .wheelDelta = 120});
    w->PumpEvents();
    // The position is still 1, 2 from the button release, not the -1, -1 that the wheel event
    // carried.
    ASSERT_TRUE(w->GetCursorClientPos(x, y));
    EXPECT_EQ(x, 1);
    EXPECT_EQ(y, 2);
}

TEST(HeadlessVideo, FocusLossReleasesKeysAndMarksInactive) {
    HeadlessVideoSystem video;
    auto w = MakeWindow(video);
    auto& hw = AsHeadless(*w);
    EXPECT_TRUE(w->IsActive());
    hw.InjectEvent(Event{.type = EventType::KeyDown, .vk = vk::Control, .sideVk = vk::LControl});
    hw.InjectEvent(Event{.type = EventType::MouseDown, .button = MouseButton::Left});
    w->PumpEvents();
    EXPECT_TRUE(w->IsKeyDown(vk::Control));
    EXPECT_TRUE(w->IsKeyDown(vk::LButton));
    // Minimizing takes effect at the next pump, like injected input, and losing the focus then
    // clears every key and button held here.
    w->Minimize();
    w->PumpEvents();
    EXPECT_FALSE(w->IsActive());
    EXPECT_TRUE(w->IsMinimized());
    EXPECT_FALSE(w->IsKeyDown(vk::Control));
    EXPECT_FALSE(w->IsKeyDown(vk::LButton));
    w->Raise();
    w->PumpEvents();
    EXPECT_TRUE(w->IsActive());
    EXPECT_FALSE(w->IsMinimized());
    Event e;
    std::vector<EventType> seen;
    while (w->PollEvent(e)) seen.push_back(e.type);
    // The queue was not read during the three pumps, so it holds the full history. There is no
    // KeyUp or MouseUp in it: focus loss clears the held state silently, and a reader has to take
    // Deactivate as the release.
    const std::vector<EventType> expected = {EventType::KeyDown,    EventType::MouseDown, EventType::Minimized,
                                             EventType::Deactivate, EventType::Restored,  EventType::Activate};
    EXPECT_EQ(seen, expected);
}

// ---- click latch ----
TEST(HeadlessVideo, TheClickLatchReportsEachCompletedClickOnce) {
    HeadlessVideoSystem video;
    auto w = MakeWindow(video);
    auto& hw = AsHeadless(*w);
    // Both helpers use the same point and only queue the event; the latch changes when the window
    // is pumped.
    auto press = [&](MouseButton b) { hw.InjectEvent(Event{.type = EventType::MouseDown, .button = b, .x = 5, .y = 5}); };
    auto release = [&](MouseButton b) { hw.InjectEvent(Event{.type = EventType::MouseUp, .button = b, .x = 5, .y = 5}); };
    EXPECT_FALSE(w->ConsumeClick());
    // A press alone is no click; its release is, once.
    press(MouseButton::Left);
    w->PumpEvents();
    EXPECT_FALSE(w->ConsumeClick());
    release(MouseButton::Left);
    w->PumpEvents();
    EXPECT_TRUE(w->ConsumeClick());
    EXPECT_FALSE(w->ConsumeClick());
    // The right button counts; the middle one does not.
    press(MouseButton::Right);
    release(MouseButton::Right);
    w->PumpEvents();
    EXPECT_TRUE(w->ConsumeClick());
    press(MouseButton::Middle);
    release(MouseButton::Middle);
    w->PumpEvents();
    EXPECT_FALSE(w->ConsumeClick());
    // A double click between two reads is one report.
    press(MouseButton::Left);
    release(MouseButton::Left);
    // A double click takes the place of the second press, so this batch completes two clicks. The
    // latch is a flag and not a count, so the two give a single true.
    hw.InjectEvent(Event{.type = EventType::MouseDoubleClick, .button = MouseButton::Left, .x = 5, .y = 5});
    release(MouseButton::Left);
    w->PumpEvents();
    EXPECT_TRUE(w->ConsumeClick());
    EXPECT_FALSE(w->ConsumeClick());
    // A click completed before the reset is forgotten, and so is a press held across it.
    press(MouseButton::Left);
    release(MouseButton::Left);
    // At the reset the left click is complete and the right button is still held, so one reset is
    // tested against both kinds of leftover.
    press(MouseButton::Right);
    w->PumpEvents();
    w->ResetClickLatch();
    EXPECT_FALSE(w->ConsumeClick());
    release(MouseButton::Right);
    w->PumpEvents();
    EXPECT_FALSE(w->ConsumeClick()) << "the press began before the reset";
    // A press while the window takes no input is no click.
    w->Minimize();
    w->PumpEvents();
    w->Raise();
    // This press comes after the window is raised again, so it would count by itself. The second
    // Minimize, between press and release, is what cancels it.
    press(MouseButton::Left);
    w->PumpEvents();
    w->Minimize();
    w->PumpEvents();
    w->Raise();
    w->PumpEvents();
    release(MouseButton::Left);
    w->PumpEvents();
    EXPECT_FALSE(w->ConsumeClick()) << "the focus went between press and release";
}
// ---- end of click latch ----

TEST(HeadlessVideo, TouchEventsCanBeSwitchedOff) {
    HeadlessVideoSystem video;
    auto w = MakeWindow(video);
    auto& hw = AsHeadless(*w);
    w->SetTouchEnabled(false);
    hw.InjectEvent(Event{.type = EventType::TouchDown, .x = 3, .y = 4, .touchId = 9});
    // A mouse event made from a touch is still a mouse event. Switching touch off removes only the
    // touch events, so this is the one that comes out.
    hw.InjectEvent(Event{.type = EventType::MouseDown, .fromTouch = true, .x = 3, .y = 4});
    w->PumpEvents();
    Event e;
    ASSERT_TRUE(w->PollEvent(e));
    EXPECT_EQ(e.type, EventType::MouseDown);
    EXPECT_FALSE(w->PollEvent(e));
    w->SetTouchEnabled(true);
    hw.InjectEvent(Event{.type = EventType::TouchDown, .x = 3, .y = 4, .touchId = 9});
    w->PumpEvents();
    ASSERT_TRUE(w->PollEvent(e));
    EXPECT_EQ(e.type, EventType::TouchDown);
    EXPECT_EQ(e.touchId, 9);
}

TEST(HeadlessVideo, AFloodOfEventsDropsMouseMovesFirst) {
    HeadlessVideoSystem video;
    auto w = MakeWindow(video);
    auto& hw = AsHeadless(*w);
    hw.InjectEvent(Event{.type = EventType::KeyDown, .vk = 'Q'});
    // With the key and the close request, kMaxQueued + 12 events go in, so 12 have to be dropped.
    // All 12 must be moves, since the key at the front and the request at the end both survive.
    for (std::size_t i = 0; i < InputState::kMaxQueued + 10; ++i)
        hw.InjectEvent(Event{.type = EventType::MouseMove, .x = static_cast<int32_t>(i)});
    hw.RequestClose();
    w->PumpEvents();
    Event e;
    ASSERT_TRUE(w->PollEvent(e));
    EXPECT_EQ(e.type, EventType::KeyDown);  // the key survives the flood
    // Starts at 1 for the KeyDown already taken from the queue.
    std::size_t count = 1;
    Event last;
    while (w->PollEvent(e)) {
        last = e;
        ++count;
    }
    EXPECT_EQ(count, InputState::kMaxQueued);
    EXPECT_EQ(last.type, EventType::CloseRequest);
}

TEST(HeadlessVideo, CursorAndTextInputSettingsAreKept) {
    HeadlessVideoSystem video;
    auto w = MakeWindow(video);
    auto& hw = AsHeadless(*w);
    w->ShowCursor(false);
    EXPECT_FALSE(hw.CursorShown());
    w->SetCursorShape(CursorShape::Hand);
    EXPECT_EQ(hw.CurrentCursorShape(), CursorShape::Hand);
    uint32_t img[4] = {0xFFFFFFFFu, 0, 0, 0xFF000000u};
    // Columns of a 2 by 2 image run from 0 to 1, so a hot spot at x = 2 is refused while 1, 1, the
    // last pixel, is accepted.
    EXPECT_FALSE(w->SetCustomCursor(PixelView{img, 2, 2, 2}, 2, 0));  // hot spot outside
    EXPECT_TRUE(w->SetCustomCursor(PixelView{img, 2, 2, 2}, 1, 1));
    EXPECT_TRUE(hw.HasCustomCursor());
    w->StartTextInput();
    w->SetTextInputRect(Rect{5, 6, 7, 8});
    EXPECT_TRUE(hw.TextInputActive());
    EXPECT_EQ(hw.TextInputRect().w, 7);
    w->StopTextInput();
    EXPECT_FALSE(hw.TextInputActive());
    EXPECT_FALSE(w->MouseButtonsSwapped());
}

TEST(HeadlessVideo, ErrorBoxGoesToTheRecordAndStandardError) {
    HeadlessVideoSystem video;
    testing::internal::CaptureStderr();
    video.ShowErrorBox("VEXOR ERROR", "ERROR 1003");
    std::string err = testing::internal::GetCapturedStderr();
    // The printed line ends in a newline, while the recorded entry below does not.
    EXPECT_EQ(err, "VEXOR ERROR: ERROR 1003\n");
    ASSERT_EQ(video.ShownErrorBoxes().size(), 1u);
    EXPECT_EQ(video.ShownErrorBoxes()[0], "VEXOR ERROR: ERROR 1003");
}

TEST(Platform, StartsHeadlessWhenAskedAndParsesItsOptions) {
    // The count of 7 leaves out the closing null pointer, as for the arguments of main.
    const char* argv[] = {"vexorqz", "--headless", "--data", "/games/vx", "--other", "x", "--data=", nullptr};
    std::vector<std::string> rest;
    StartOptions options = ParseStartOptions(7, argv, &rest);
    EXPECT_TRUE(options.headless);
    // The later "--data=" reports an error but does not wipe the folder that was already accepted.
    EXPECT_EQ(options.dataFolder, "/games/vx");
    // Unknown arguments come back in their order, without the program name.
    EXPECT_EQ(rest, (std::vector<std::string>{"--other", "x"}));
    EXPECT_EQ(options.error, "--data needs a folder") << "\"--data=\" names no folder";
    const char* argv2[] = {"vexorqz", "--data=/d", nullptr};
    options = ParseStartOptions(2, argv2, nullptr);
    EXPECT_FALSE(options.headless);
    EXPECT_EQ(options.dataFolder, "/d");
    EXPECT_TRUE(options.error.empty());
    // --data without its folder: at the end or before another option.
    for (std::vector<const char*> args : {std::vector<const char*>{"vexorqz", "--data"},
                                          std::vector<const char*>{"vexorqz", "--data", "--headless"},
                                          std::vector<const char*>{"vexorqz", "--data", ""}}) {
        // These lists have no closing null pointer, so the parser has to stop by count. In the
        // second list "--headless" must not be taken for the folder name.
        options = ParseStartOptions(static_cast<int>(args.size()), args.data(), nullptr);
        EXPECT_EQ(options.error, "--data needs a folder") << args.size();
        EXPECT_TRUE(options.dataFolder.empty());
    }

    // Before Start there is a usable headless video system.
    EXPECT_STREQ(Video().BackendName(), "headless");
    Start(StartOptions{.headless = true, .dataFolder = "/games/vx", .error = {}});
    EXPECT_TRUE(IsStarted());
    EXPECT_EQ(ActiveBackend(), Backend::Headless);
    // A fixed reason marks a requested headless start and sets it apart from the fallback, whose
    // reason must be some other text.
    EXPECT_EQ(BackendReason(), "asked");
    EXPECT_STREQ(Video().BackendName(), "headless");
    auto w = Video().CreateWindow(WindowDesc{.titleUtf8 = "t", .width = 32, .height = 16});
    ASSERT_NE(w, nullptr);
    // Registers a plain pointer; the unique_ptr here still owns the window.
    SetMainWindow(w.get());
    EXPECT_EQ(MainWindow(), w.get());
    testing::internal::CaptureStderr();
    ShowErrorBox("VEXOR ERROR", "ERROR 4006");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "VEXOR ERROR: ERROR 4006\n");
    // The window is destroyed before Stop ends the system that made it. After Stop, MainWindow
    // must be null and not still point at the destroyed window.
    w.reset();
    Stop();
    EXPECT_FALSE(IsStarted());
    EXPECT_EQ(MainWindow(), nullptr);
    SetProgramFolderOverride("");
}

TEST(Platform, FallsBackToHeadlessWhenNoVideoDriverStarts) {
    // Clears the variable so that a setting in the surrounding environment cannot pick headless;
    // the test needs SDL to be tried and to fail.
    platform_test::ScopedEnv h("VEXOR_HEADLESS", std::nullopt);
    platform_test::ScopedEnv d("SDL_VIDEODRIVER", "no-such-driver");
    Start(StartOptions{});
    EXPECT_EQ(ActiveBackend(), Backend::Headless);
    EXPECT_NE(BackendReason(), "asked");
    EXPECT_FALSE(BackendReason().empty());
    EXPECT_STREQ(Video().BackendName(), "headless");
    Stop();
}

TEST(Platform, StartsSdlWhenItsDriverWorks) {
    platform_test::ScopedEnv h("VEXOR_HEADLESS", "0");
    platform_test::ScopedEnv d("SDL_VIDEODRIVER", "dummy");
    Start(StartOptions{});
    if (ActiveBackend() != Backend::Sdl) {
        // Copied before Stop so that the text outlives the backend. Stop has to come first because
        // GTEST_SKIP returns from the test.
        std::string why = BackendReason();
        Stop();
        GTEST_SKIP() << "SDL cannot start its dummy video driver here: " << why;
    }
    EXPECT_STREQ(Video().BackendName(), "sdl");
    EXPECT_TRUE(BackendReason().empty());
    Stop();
}

TEST(Platform, HeadlessEnvironmentVariableChoosesHeadless) {
    platform_test::ScopedEnv e("VEXOR_HEADLESS", "1");
    // The options do not ask for headless, so the variable alone decides.
    Start(StartOptions{});
    EXPECT_EQ(ActiveBackend(), Backend::Headless);
    Stop();
}

}  // namespace

namespace {

// The close requests a window's event pump gives, the queue drained.
int CloseRequestsAfterPump(platform::IWindow& w) {
    w.PumpEvents();
    int closes = 0;
    platform::Event e;
    // Events of other types are taken out and thrown away, so a later call counts only what
    // arrived since.
    while (w.PollEvent(e))
        if (e.type == platform::EventType::CloseRequest) ++closes;
    return closes;
}

// Each terminating signal, raised in this process, reaches the window of a system that closes
// on signals as one close request at its next pump, and the process goes on (it ends the way
// closing the window does). A window of a system that was not asked keeps no request.
TEST(HeadlessVideo, ATerminatingSignalBecomesOneCloseRequest) {
    platform::HeadlessVideoSystem closing(true);
    closing.CloseWindowsOnSignals();
    ASSERT_TRUE(platform::ClosesWindowsOnTerminationSignals());
    platform::HeadlessVideoSystem other;
    auto w = MakeWindow(closing);
    auto bystander = MakeWindow(other);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(bystander, nullptr);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(signal);
        // A signal the handlers do not hold would end the test program here.
        struct sigaction now {};
        // With no new action given, sigaction only reads the handler in place. The checks must be
        // ASSERTs: they leave the test before raise could kill the program.
        ASSERT_EQ(sigaction(signal, nullptr, &now), 0);
        ASSERT_NE(now.sa_handler, SIG_DFL);
        ASSERT_NE(now.sa_handler, SIG_IGN);
        EXPECT_EQ(CloseRequestsAfterPump(*w), 0);
        ASSERT_EQ(raise(signal), 0);
        // raise returns only after the handler has run in this thread, so the recorded signal can
        // be read at once.
        EXPECT_EQ(platform::LastTerminationSignal(), signal);
        // The bystander pumps first on purpose: if it swallowed the request, the next check on the
        // closing window would find 0.
        EXPECT_EQ(CloseRequestsAfterPump(*bystander), 0) << "not asked to close on signals";
        EXPECT_EQ(CloseRequestsAfterPump(*w), 1);
        EXPECT_EQ(CloseRequestsAfterPump(*w), 0) << "one signal, one request";
    }
    // Two signals before a pump ask once.
    ASSERT_EQ(raise(SIGTERM), 0);
    ASSERT_EQ(raise(SIGINT), 0);
    EXPECT_EQ(CloseRequestsAfterPump(*w), 1);
}

}  // namespace
