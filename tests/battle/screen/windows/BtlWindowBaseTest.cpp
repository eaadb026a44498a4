// The battle windows' base, their list and their buttons, driven through the
// headless input queue against a recording scene.
#include <memory>

#include "battle/screen/windows/BtlButtons.h"
#include "battle/screen/windows/BtlMoveWindow.h"
#include "graphics/display/DisplayManager.h"
#include "tests/battle/screen/windows/WindowKit.h"

using battle::screen::BtlMoveWindowList;
using battle::screen::CBtlButton;
using battle::screen::CBtlDruggableButton;
using battle::screen::CBtlMoveWindow;
using battle::screen::CBtlStrButton;
using wkit::ColourOf;

namespace {

constexpr int32_t kBackground = 2911;  // 100 x 60, its first 20 columns transparent
constexpr int32_t kFirstButtonPicture = 2747;

// A window that records what reaches it and the priorities it is given.
class TestWindow final : public CBtlMoveWindow {
public:
    // Goes straight to CView's own version, so showing or hiding a test window runs no other
    // window code.
    void SetVisible(bool on) override { CView::SetVisible(on); }
    void Update() override { ++updates; }
    // Keeps the value for the tests and still hands it to SetPriority, so Priority() agrees with
    // what the list gave. The field starts at -1, which tells a window that was passed over from
    // one that got a priority.
    void SetWindowPriority(int32_t p) override {
        priority = p;
        SetPriority(p);
    }
    // Records the press first, then runs the base handler, because passing a press outside the
    // rectangle on to the scene is the base's work and one test depends on it.
    void OnLButtonDown(VxPoint p) override {
        downs.push_back(p);
        CBtlMoveWindow::OnLButtonDown(p);
    }
    void OnEvent(const ViewNotification& n) override { events.push_back(n); }
    // Adds 1 for a notification that is both a click and from this id, otherwise 0: the assignment
    // binds weaker than the && and takes the bool as a number.
    int Clicks(int32_t id) const {
        int k = 0;
        for (const auto& e : events) k += e.Is(ViewNotify::Click) && e.id == id;
        return k;
    }
    int32_t priority = -1;
    int updates = 0;
    std::vector<VxPoint> downs;
    std::vector<ViewNotification> events;
};

// Fixture with a root view, a recording scene and two loaded picture sets. Windows find the scene
// through a global pointer, so it is set before any test body runs and taken away again in the
// destructor.
class BtlWindowBaseTest : public WidgetHarness {
protected:
    BtlWindowBaseTest() : root({0, 0, kW, kH}, 0, nullptr, nullptr), scene(&root) {
        restools::Image back(100, 60, 0xFF304050u);
        // Zero pixels in columns 0 to 19 give the background a strip inside its rectangle that the
        // alpha hit test must let through.
        for (uint32_t y = 0; y < 60; ++y)
            for (uint32_t x = 0; x < 20; ++x) back.At(x, y) = 0;
        images.AddSet(95, kBackground, {back});
        // Five of these pictures are used: 2747 to 2750 for button states and 2751 as the plate of
        // a text button.
        images.AddSet(96, kFirstButtonPicture, wkit::ImageRun(kFirstButtonPicture, 2775, 24, 24));
        EXPECT_TRUE(images.Start());
        EXPECT_EQ(LoadImageSet(95), 1);
        EXPECT_EQ(LoadImageSet(96), 1);
        display_.SetTopView(&root);
        battle::screen::SetBtlWindowScene(&scene);
    }
    ~BtlWindowBaseTest() override {
        // The scene and the root are members, destroyed after this body ends, so the global
        // pointer and the display must let go of them here.
        battle::screen::SetBtlWindowScene(nullptr);
        display_.SetTopView(nullptr);
        ReleaseImageSet(96);
        ReleaseImageSet(95);
    }
    // A window on the background at (200, 100).
    void Build(TestWindow& w, VxPoint at = {200, 100}) { w.Create(kBackground, at, &heap); }
    // A plain image button at (30, 10) of a window, 24 x 24, pictures 2747.. in state order.
    void BuildButton(CBtlButton& b, CView& parent, int32_t id = 0x10000) {
        // States 2 and 3 share a picture, and so do 4 and 5. A failed ASSERT leaves this helper
        // but not the test that called it.
        ASSERT_TRUE(battle::screen::CreateBtlImageButton({30, 10}, &heap, &parent, {24, 24}, &b, id,
                                                         {2747, 2748, 2749, 2749, 2750, 2750}));
    }

    wkit::RootView root;
    wkit::RecordingWindowScene scene;
    WidgetImageFolder images;
    zngl::CHeapAllocator heap;
};

TEST_F(BtlWindowBaseTest, TheListTakesFiveWindowsAndRefusesTheSixth) {
    BtlMoveWindowList list;
    list.Init();
    TestWindow w[6];
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list.Add(&w[i]), 1) << i;
    // The refusal shows in the return value, and the five entries already there keep their places.
    EXPECT_EQ(list.Add(&w[5]), 0);
    for (int i = 0; i < 5; ++i) EXPECT_EQ(list.windows[static_cast<std::size_t>(i)], &w[i]);
    // A second Init on a filled list must empty all five entries and put the order back to 0, 1,
    // 2, 3, 4.
    list.Init();
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(list.windows[static_cast<std::size_t>(i)], nullptr);
        EXPECT_EQ(list.order[static_cast<std::size_t>(i)], i);
    }
}

// The place in the order decides the priority: 1280 for the rearmost, 256 more for each place in
// front of it. With window 2 brought forward, window 3 moves to place 2 and gets 1280 + 2 * 256 =
// 1792, while window 2 at place 4 gets 2304.
TEST_F(BtlWindowBaseTest, BringToFrontMovesTheWindowLastAndGivesEachPlaceItsPriority) {
    struct Case {
        int windows;          // entries filled
        int front;            // window brought to the front (-1: one not in the list)
        // Window indices from the rearmost place to the front one, whereas the priorities below
        // are listed by window index.
        std::array<int32_t, 5> order;
        std::array<int32_t, 5> priorities;  // of windows 0..4 (-1: none given)
    };
    const Case cases[] = {
        {5, 2, {0, 1, 3, 4, 2}, {1280, 1536, 2304, 1792, 2048}},
        {5, 0, {1, 2, 3, 4, 0}, {2304, 1280, 1536, 1792, 2048}},
        {5, 4, {0, 1, 2, 3, 4}, {1280, 1536, 1792, 2048, 2304}},
        // A window not in the list keeps the order; the priorities are applied again.
        {5, -1, {0, 1, 2, 3, 4}, {1280, 1536, 1792, 2048, 2304}},
        // Empty entries use up their priority step.
        {3, 0, {1, 2, 3, 4, 0}, {2304, 1280, 1536, -1, -1}},
    };
    for (const Case& c : cases) {
        BtlMoveWindowList list;
        list.Init();
        // New windows for each case, so a priority left from the case before cannot hide a missing
        // one.
        TestWindow w[5], stranger;
        for (int i = 0; i < c.windows; ++i) list.Add(&w[i]);
        list.BringToFront(c.front < 0 ? &stranger : &w[c.front]);
        EXPECT_EQ(list.order, c.order) << c.front;
        for (int i = 0; i < 5; ++i) EXPECT_EQ(w[i].priority, c.priorities[static_cast<std::size_t>(i)]) << c.front << " " << i;
        // The window that is not in the list must not be given a priority, even though the others
        // get theirs again.
        EXPECT_EQ(stranger.priority, -1);
    }
}

TEST_F(BtlWindowBaseTest, AWindowTakesItsPictureSizeAndAnEntryInTheScenesList) {
    TestWindow w;
    EXPECT_EQ(w.Create(kBackground, {200, 100}, &heap), 1);
    EXPECT_EQ(w.Rect().w, 100);
    EXPECT_EQ(w.Rect().h, 60);
    EXPECT_EQ(w.Parent(), &root);
    // It is alone in the list, so it has the rearmost place and the lowest of the five priorities.
    EXPECT_EQ(w.Priority(), 1280);
    EXPECT_TRUE(w.HasFlag(kViewAlphaHitTest | kViewInput | kViewShown));
    EXPECT_EQ(scene.list.windows[0], &w);
    // A full list: still built and shown, but 0.
    TestWindow more[5];
    // With w in the first entry these four fill the list, which makes more[4] the sixth window.
    for (int i = 0; i < 4; ++i) EXPECT_EQ(more[i].Create(kBackground, {0, 0}, &heap), 1);
    EXPECT_EQ(more[4].Create(kBackground, {0, 0}, &heap), 0);
    EXPECT_EQ(more[4].Parent(), &root);
    EXPECT_EQ(more[4].Rect().w, 100);
    // A missing picture leaves a window of 0 x 0 that holds no point.
    TestWindow empty;
    // Empties the list so that the next Create finds a free entry. Its result of 1 then speaks for
    // the entry alone and shows that a missing picture does not count as a failure.
    scene.list.Init();
    EXPECT_EQ(empty.Create(4000, {10, 10}, &heap), 1);
    EXPECT_EQ(empty.Rect().w, 0);
    // A rectangle of no width excludes even its own corner at (10, 10).
    EXPECT_FALSE(empty.ContainsPoint({10, 10}));
    // The window refused by the list was still attached to the root, so it needs its Release like
    // the others before the root can be childless.
    for (TestWindow* x : {&w, &more[0], &more[1], &more[2], &more[3], &more[4], &empty}) x->Release();
    EXPECT_EQ(root.FirstChild(), nullptr);
}

TEST_F(BtlWindowBaseTest, OnlyOpaquePixelsCatchAPressAndAPressOutsideGoesToTheScene) {
    TestWindow w;
    Build(w);
    // 210 is column 10 of the window at x = 200, inside the strip of 20 clear columns; 260 below
    // is column 60, which is opaque.
    ClickNow(210, 120);  // a transparent column inside the rectangle: the root's
    EXPECT_TRUE(w.downs.empty());
    ASSERT_EQ(root.downs.size(), 1u);
    ClickNow(260, 120);  // opaque: the window's, nothing for the scene
    ASSERT_EQ(w.downs.size(), 1u);
    EXPECT_TRUE(scene.downs.empty());
    // A press the view system still routes to the window outside its rectangle.
    w.OnLButtonDown({50, 50});
    // The scene gets the point as the window received it, in screen coordinates and not relative
    // to the window.
    ASSERT_EQ(scene.downs.size(), 1u);
    EXPECT_EQ(scene.downs[0].x, 50);
    // The last column belongs to the window, the next does not.
    EXPECT_TRUE(w.ContainsPoint({299, 120}));
    // The right edge is exclusive: 200 + 100 = 300 is the first column outside.
    EXPECT_FALSE(w.ContainsPoint({300, 120}));
    w.Release();
}

// Two separate paths are checked: moves and releases go on to the scene while the map is dragged,
// but the mini map's drag is cleared on a release in either state.
TEST_F(BtlWindowBaseTest, AMapDragKeepsScrollingOverAWindowAndAnyReleaseEndsTheMiniMapDrag) {
    TestWindow w;
    Build(w);
    MoveIn(0, 260, 120);
    Step();
    EXPECT_TRUE(scene.moves.empty());  // no map drag: only the hover
    scene.mapDrag = true;
    MoveIn(0, 270, 125);
    Step();
    ASSERT_EQ(scene.moves.size(), 1u);
    EXPECT_EQ(scene.moves[0].x, 270);
    // No press came before this release, so it reaches the window because the pointer is over it
    // and not through a capture.
    InjectIn(0, MouseEvent(platform::EventType::MouseUp, 270, 125));
    Step();
    EXPECT_EQ(scene.ups.size(), 1u);
    EXPECT_EQ(scene.miniMapClears, 1);
    // Without a map drag the release still clears the mini map's drag words.
    scene.mapDrag = false;
    InjectIn(0, MouseEvent(platform::EventType::MouseUp, 270, 125));
    Step();
    EXPECT_EQ(scene.ups.size(), 1u);
    EXPECT_EQ(scene.miniMapClears, 2);
    w.Release();
}

TEST_F(BtlWindowBaseTest, AnImageButtonTakesItsPicturesAndClicksOnlyWhenPressedAndReleasedOverIt) {
    TestWindow w;
    Build(w);
    CBtlButton b;
    BuildButton(b, w);
    EXPECT_EQ(b.Parent(), &w);
    const int32_t want[6] = {2747, 2748, 2749, 2749, 2750, 2750};
    for (int n = 0; n < 6; ++n) {
        ASSERT_EQ(b.Look(n).width, 24);
        EXPECT_EQ(*b.Look(n).PixelAt(5, 5), ColourOf(want[n])) << n;
        // The pointer must be to the very surface Look returns, not to a copy, since other widgets
        // are built from it.
        EXPECT_EQ(b.GetStateSurface(n), &b.Look(n));
    }
    ClickNow(240, 120);  // (30, 10) + (10, 10) of the window at (200, 100)
    EXPECT_EQ(w.Clicks(0x10000), 1);
    // Pressed over it, released outside: no click.
    MoveIn(0, 240, 120);
    InjectIn(0, MouseEvent(platform::EventType::MouseDown, 240, 120));
    // The button covers x 230 to 253 and y 110 to 133 on the screen. (290, 150) is off it but
    // still over the window, so the release stays within the same parent.
    MoveIn(16, 290, 150);
    InjectIn(16, MouseEvent(platform::EventType::MouseUp, 290, 150));
    Step(3);
    EXPECT_EQ(w.Clicks(0x10000), 1);
    // Disabled, then without input (the list's switch), then hidden: no click.
    b.SetEnabled(false);
    ClickNow(240, 120);
    EXPECT_EQ(w.Clicks(0x10000), 1);
    b.SetEnabled(true);
    // The button itself is not in the list; switching off its window's entry has to be enough to
    // stop the click.
    scene.list.SetInputEnabled(false);
    ClickNow(240, 120);
    EXPECT_EQ(w.Clicks(0x10000), 1);
    scene.list.SetInputEnabled(true);
    // Input is on again for the window and the button before hiding, so that being hidden is the
    // one reason left for the next click to fail.
    b.SetInputEnabled(true);
    b.SetVisible(false);
    ClickNow(240, 120);
    EXPECT_EQ(w.Clicks(0x10000), 1);
    b.SetVisible(true);
    ClickNow(240, 120);
    // The last click counts again, which shows that the earlier ones failed because of the
    // switches and not because the button had stopped working.
    EXPECT_EQ(w.Clicks(0x10000), 2);
    // Release has to undo everything Create set up: the parent link, the state surfaces, the shown
    // flag and the enabled state.
    b.Release();
    EXPECT_EQ(b.Parent(), nullptr);
    EXPECT_EQ(b.Look(0).pixels, nullptr);
    EXPECT_FALSE(b.HasFlag(kViewShown));
    EXPECT_FALSE(b.IsEnabled());
    w.Release();
}

TEST_F(BtlWindowBaseTest, CreatingWithoutAnAllocatorOrButtonFailsAndAMissingPictureLeavesItsStateBlank) {
    CBtlButton b;
    EXPECT_FALSE(b.Create(1, {0, 0, 10, 10}, &root, nullptr, 1));
    EXPECT_FALSE(battle::screen::CreateBtlImageButton({0, 0}, nullptr, &root, {24, 24}, &b, 1, {2747, 2747, 2747, 2747, 2747, 2747}));
    EXPECT_FALSE(battle::screen::CreateBtlImageButton({0, 0}, &heap, &root, {24, 24}, nullptr, 1, {2747, 2747, 2747, 2747, 2747, 2747}));
    EXPECT_FALSE(battle::screen::CreateBtlDruggableButton(&heap, {0, 0, 48, 60}, &root, 1, nullptr));
    // Picture 4001 is in neither loaded set. Creation still succeeds, the other states keep their
    // pictures and state 1 stays fully transparent.
    ASSERT_TRUE(battle::screen::CreateBtlImageButton({0, 0}, &heap, &root, {24, 24}, &b, 1, {2747, 4001, 2747, 2747, 2747, 2747}));
    EXPECT_EQ(*b.Look(0).PixelAt(3, 3), ColourOf(2747));
    EXPECT_EQ(*b.Look(1).PixelAt(3, 3), 0u);
    b.Release();
    // A release of a button never placed does no harm.
    CBtlButton never;
    never.Release();
    EXPECT_EQ(never.Parent(), nullptr);
}

// The three kinds of button lie side by side in one window and are compared by what they pass on.
// Moves go to the scene from all three during a map drag; the image button keeps its release to
// itself.
TEST_F(BtlWindowBaseTest, MovesOverButtonsReachTheSceneWhileTheMapIsDraggedAndReleasesOnlyFromTextAndNumberButtons) {
    TestWindow w;
    Build(w);
    CBtlButton image;
    BuildButton(image, w);
    CBtlStrButton text;
    ASSERT_TRUE(text.Create(0x10001, {60, 10, 30, 20}, &w, &heap, 1));
    EXPECT_EQ(text.Look(5).width, 30);
    CScalableButton number;
    // This Create takes no allocator, so it has to be set beforehand.
    number.SetAllocator(&heap);
    // The number button is built from the image button's state 0 surface, so the image button must
    // be created first; at the end it is released after it.
    ASSERT_TRUE(number.Create(image.GetStateSurface(0), {0, 0}, {30, 36, 20, 10}, &w));
    scene.mapDrag = true;
    struct Case {
        int32_t x, y;
        const char* over;
        bool releaseReachesScene;
    };
    const Case cases[] = {{240, 120, "image", false}, {270, 115, "text", true}, {235, 140, "number", true}};
    for (const Case& c : cases) {
        scene.moves.clear();
        scene.ups.clear();
        image.OnMouseMove({c.x, c.y});  // reset nothing: the handlers are called as the display calls them
        scene.moves.clear();
        MoveIn(0, c.x, c.y);
        Step();
        EXPECT_FALSE(scene.moves.empty()) << c.over;
        // The release handler is called directly on one button, so whatever lands in scene.ups
        // came from that button and not from the window beneath.
        if (std::string(c.over) == "image") image.OnLButtonUp({c.x, c.y});
        else if (std::string(c.over) == "text") text.OnLButtonUp({c.x, c.y});
        else number.OnLButtonUp({c.x, c.y});
        EXPECT_EQ(!scene.ups.empty(), c.releaseReachesScene) << c.over;
    }
    // Without a map drag nothing goes on.
    scene.mapDrag = false;
    scene.moves.clear();
    scene.ups.clear();
    text.OnLButtonUp({270, 115});
    number.OnLButtonUp({235, 140});
    text.OnMouseMove({270, 115});
    EXPECT_TRUE(scene.ups.empty());
    EXPECT_TRUE(scene.moves.empty());
    number.Release();
    text.Release();
    image.Release();
    w.Release();
}

TEST_F(BtlWindowBaseTest, APressOnATextButtonAlsoReachesItsWindowButOneOnAnImageButtonDoesNot) {
    TestWindow w;
    Build(w);
    CBtlButton image;
    BuildButton(image, w);
    CBtlStrButton text;
    ASSERT_TRUE(text.Create(0x10001, {60, 10, 30, 20}, &w, &heap, 1));
    // The alpha hit test needs opaque pixels, and the text button has no picture of its own to
    // catch the click.
    text.SetImages({2751, 2751, 2751, 2751, 2751, 2751});  // a plain plate: opaque
    ClickNow(240, 120);
    EXPECT_TRUE(w.downs.empty());
    EXPECT_EQ(w.Clicks(0x10000), 1);
    ClickNow(270, 115);
    // The press arrives at the window as a second call besides the click notification, so both
    // counters go up for the text button. For the image button the click count rises alone.
    EXPECT_EQ(w.downs.size(), 1u);
    EXPECT_EQ(w.Clicks(0x10001), 1);
    text.Release();
    image.Release();
    w.Release();
}

TEST_F(BtlWindowBaseTest, ReleasingACapturedButtonHandsTheCaptureToItsParentOnlyWhenItPassesEventsUp) {
    for (bool passUp : {true, false}) {
        TestWindow w;
        Build(w);
        CBtlButton b;
        BuildButton(b, w);
        // The flag is set both ways explicitly, so the test does not depend on what Create leaves
        // there.
        b.SetFlags(kViewPassUp, passUp);
        MoveIn(0, 240, 120);
        InjectIn(0, MouseEvent(platform::EventType::MouseDown, 240, 120));
        Step();
        // Without the capture the Release below would have nothing to hand over and the test would
        // prove nothing.
        ASSERT_EQ(display_.PressedView(), &b);
        b.Release();
        EXPECT_EQ(display_.PressedView(), passUp ? static_cast<CView*>(&w) : nullptr) << passUp;
        EXPECT_NE(display_.HoveredView(), &b);
        // Drops the capture the window may have inherited, then sends the outstanding release, so
        // the next pass starts with no button held.
        display_.SetPressedView(nullptr);
        InjectIn(0, MouseEvent(platform::EventType::MouseUp, 240, 120));
        Step();
        w.Release();
    }
}

TEST_F(BtlWindowBaseTest, ARightReleaseOnAButtonHidesThePopUpsOnlyWhileTheBattlefieldViewRuns) {
    TestWindow w;
    Build(w);
    CBtlButton b;
    BuildButton(b, w);
    // The same right click is sent twice and the running view is the one thing that differs, so
    // the count may rise on the second click alone.
    ClickNow(240, 120, platform::MouseButton::Right);
    EXPECT_EQ(scene.hudHides, 0);
    scene.viewRunning = true;
    ClickNow(240, 120, platform::MouseButton::Right);
    EXPECT_EQ(scene.hudHides, 1);
    b.Release();
    w.Release();
}

TEST_F(BtlWindowBaseTest, ARowButtonStartsCarriesAndDropsARowDrag) {
    TestWindow w;
    Build(w);
    CBtlDruggableButton row;
    ASSERT_TRUE(battle::screen::CreateBtlDruggableButton(&heap, {34, 4, 48, 52}, &w, 7, &row));
    EXPECT_EQ(row.Look(0).width, 48);
    // The command window draws the unit's icon into the states; here one opaque colour.
    for (int n = 0; n < 6; ++n) row.Look(n).FillRect({0, 0, 48, 52}, 0xFF806040u, 0);
    struct Case {
        int32_t rowGiven;  // what the command window answers for the press (-1: no row)
        bool carried;
    };
    // The scene's answer to the press decides the rest: a row number starts a drag that gets moves
    // and one drop, -1 leaves the later move and release without effect.
    for (const Case c : {Case{3, true}, Case{-1, false}}) {
        scene.begun.clear();
        scene.dragMoves.clear();
        scene.drops.clear();
        scene.beginGives = c.rowGiven;
        MoveIn(0, 250, 120);
        InjectIn(0, MouseEvent(platform::EventType::MouseDown, 250, 120));
        // (400, 300) lies well outside the window, which ends at x = 300 and y = 160, so the move
        // and the release can reach the row only through the capture taken by the press.
        MoveIn(16, 400, 300);
        InjectIn(32, MouseEvent(platform::EventType::MouseUp, 400, 300));
        Step(4);
        ASSERT_EQ(scene.begun.size(), 1u) << c.rowGiven;
        EXPECT_EQ(scene.begun[0], &row);
        EXPECT_EQ(!scene.dragMoves.empty(), c.carried) << c.rowGiven;
        ASSERT_EQ(scene.drops.size(), c.carried ? 1u : 0u) << c.rowGiven;
        if (c.carried) { EXPECT_EQ(scene.drops[0].x, 400); }
        // Holds in both cases: the drop ends a drag that was begun, and a refused one leaves no
        // row behind.
        EXPECT_EQ(scene.rowDrag, -1);
    }
    row.Release();
    w.Release();
}

}  // namespace
