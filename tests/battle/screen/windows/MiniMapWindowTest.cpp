// The mini map window through the headless input queue: the picture centres the
// view and follows a drag, a right click sends the selected units, the zoom
// buttons swap, the action button skips or withdraws, the pop-up's back button
// and right click close it (a right click on its picture sending the units too),
// and nothing reacts while input is off.
#include <memory>
#include <string>
#include <vector>

#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleScreenSeams.h"
#include "battle/screen/windows/MiniMapWindow.h"
#include "tests/battle/screen/windows/WindowKit.h"
#include "frame/text/SjisTexts.h"
#include "ui/widgets/controls/Buttons.h"

using battle::Vec2;
using battle::screen::CBtlMiniMapWindow;
using namespace battle::screen;

namespace {

// The mini map picture as the screen's: presses and drags recorded, a battle point per display point.
class RecordingPicture final : public battle::screen::IMiniMapInput {
public:
    void Press(Vec2 p) override {
        presses.push_back(p);
        tracking = true;
    }
    void Drag(Vec2 p) override { drags.push_back(p); }
    void Release() override { tracking = false; }
    bool Tracking() const override { return tracking; }
    // Says yes to every point, even one outside the picture, so a click there that gives no order
    // was turned down by other code. Ten battle units per display pixel make results easy to
    // check: (154, 99) becomes (1540, 990).
    bool PointAt(Vec2 p, Vec2& position) const override {
        position = {p.x * 10, p.y * 10};
        return true;
    }
    std::vector<Vec2> presses, drags;
    bool tracking = false;
};

using Scene = wkit::RecordingWindowScene;

// Opens one window over a bare root view and hands it hooks that only record into the fixture's
// own members or read from them. A test sets battle.state first where the layout depends on it,
// calls Open(), drives the pointer and then reads moves, asked, withdrawals or the button flags.
class MiniMapWindowTest : public WidgetHarness {
protected:
    MiniMapWindowTest() : root({0, 0, kW, kH}, 0, nullptr, nullptr), scene(&root) {
        images.AddSet(99, 2730, wkit::ImageRun(2730, 2808, 30, 24));
        std::vector<restools::Image> more;
        // Pictures get their ids by position, so the run may have no gap: 2912 to 2982 gives 71
        // entries, with index 0 the large 260 x 280 one and the rest 30 x 24.
        for (int32_t id = 2912; id <= 2982; ++id)
            more.push_back(id == 2912 ? SolidPicture(260, 280, wkit::ColourOf(id)) : SolidPicture(30, 24, wkit::ColourOf(id)));
        images.AddSet(100, 2912, std::move(more));
        // EXPECT and not ASSERT, since a fatal assertion returns from its function and gtest does
        // not allow that in a constructor.
        EXPECT_TRUE(images.Start());
        EXPECT_EQ(LoadImageSet(99), 1);
        EXPECT_EQ(LoadImageSet(100), 1);
        display_.SetTopView(&root);
        SetBtlWindowScene(&scene);
        battle.state.playerSideMask = 1;
        // With 3 here the action button withdraws at once; a test that needs the skipping question
        // puts -1 here before Open().
        battle.state.firstRulerSlot = 3;
        battle.sceneWindowOpen = 1;
        scene.battle = &battle;
        hooks.picture = &picture;
        hooks.toggleZoom = [this] { zoomedOut = !zoomedOut; };
        hooks.zoomedOut = [this] { return zoomedOut; };
        // Answers on the spot instead of opening a dialogue: false, the starting value of answer,
        // means no.
        hooks.askYesNo = [this](int32_t message) {
            asked.push_back(message);
            return answer;
        };
        hooks.moveSelectedTo = [this](Vec2 p) { moves.push_back(p); };
        hooks.postWithdraw = [this](int32_t code) { withdrawals.push_back(code); };
    }
    // The window goes first, while its scene, view, hooks and pictures still exist. The scene and
    // top view pointers are then cleared because they point at members about to be destroyed.
    ~MiniMapWindowTest() override {
        window.Release();
        SetBtlWindowScene(nullptr);
        display_.SetTopView(nullptr);
        ReleaseImageSet(100);
        ReleaseImageSet(99);
    }
    // State that shapes the first layout, such as quick for a skipped battle, has to be set before
    // this call. The tests' coordinates start from the corner (100, 50). A failed ASSERT leaves
    // only Open(), not the test that called it.
    void Open() {
        ASSERT_EQ(window.Create({100, 50}, &heap, hooks), 1);
        window.SetVisible(true);
    }
    // Takes the rectangle at the moment of the click and aims at its centre, without asking
    // whether the button is shown or takes input; the test with input off relies on that.
    void ClickButton(int b) {
        ASSERT_NE(window.ButtonAt(b), nullptr);
        const VxRect r = window.ButtonAt(b)->GetAbsoluteRect();
        ClickNow(r.x + r.w / 2, r.y + r.h / 2);
    }
    // Moves first so that the pointer is already at the point when the button goes down, and
    // leaves the button held until ReleaseNow().
    void PressNow(int32_t x, int32_t y) {
        MoveIn(0, x, y);
        InjectIn(0, MouseEvent(platform::EventType::MouseDown, x, y));
        Step();
    }
    void MoveNow(int32_t x, int32_t y) {
        MoveIn(0, x, y);
        Step();
    }
    void ReleaseNow(int32_t x, int32_t y) {
        InjectIn(0, MouseEvent(platform::EventType::MouseUp, x, y));
        Step();
    }
    void RightClickNow(int32_t x, int32_t y) { ClickNow(x, y, platform::MouseButton::Right); }
    // False for a missing button, a hidden one and one without input alike, so EXPECT_FALSE on it
    // does not tell these cases apart.
    bool ShownWithInput(int b) const {
        const CBtlButton* x = window.ButtonAt(b);
        return x && x->HasFlag(kViewShown) && x->HasFlag(kViewInput);
    }

    wkit::RootView root;
    Scene scene;
    WidgetImageFolder images;
    zngl::CHeapAllocator heap;
    battle::CBtlSceneManager battle;
    RecordingPicture picture;
    MiniMapWindowHooks hooks;
    CBtlMiniMapWindow window;
    bool zoomedOut = false, answer = false;
    std::vector<int32_t> asked, withdrawals;
    std::vector<Vec2> moves;
};

TEST_F(MiniMapWindowTest, APressOnThePictureCentresAndADragFollowsUntilTheRelease) {
    Open();
    PressNow(100 + 44 + 50, 50 + 29 + 60);
    ASSERT_EQ(picture.presses.size(), 1u);
    // 100 + 44 + 50 is 194 and 50 + 29 + 60 is 139: the picture gets display coordinates, not ones
    // relative to the window.
    EXPECT_EQ(picture.presses[0].x, 194);
    EXPECT_EQ(picture.presses[0].y, 139);
    EXPECT_TRUE(window.Held());
    MoveNow(100 + 44 + 80, 50 + 29 + 70);
    ASSERT_FALSE(picture.drags.empty());
    EXPECT_EQ(picture.drags.back().x, 224);
    EXPECT_EQ(picture.drags.back().y, 149);
    ReleaseNow(100 + 44 + 80, 50 + 29 + 70);
    EXPECT_FALSE(window.Held());
    EXPECT_GE(scene.miniMapClears, 1) << "a release ends the mini map drag";
    // A press on the window's frame, off the picture, centres nothing.
    PressNow(100 + 5, 50 + 5);
    EXPECT_EQ(picture.presses.size(), 1u);
}

TEST_F(MiniMapWindowTest, ARightClickOnThePictureSendsTheSelectedUnitsOnce) {
    Open();
    RightClickNow(100 + 44 + 10, 50 + 29 + 20);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].x, 1540);
    EXPECT_EQ(moves[0].y, 990);
    RightClickNow(100 + 5, 50 + 250);  // on the button row, off the picture
    EXPECT_EQ(moves.size(), 1u);
}

// Under touch operation (the battle's drag scrolling) a right release on the picture gives
// no order; in the pop-up it still closes the pop-up, with the cancel sound.
TEST_F(MiniMapWindowTest, UnderTouchOperationARightClickMovesNoUnitButClosesThePopup) {
    battle.state.dragScroll = 1;
    Open();
    RightClickNow(100 + 44 + 10, 50 + 29 + 20);
    EXPECT_TRUE(moves.empty()) << "no order under touch operation";
    window.OpenPopup();
    // Remembered so that the check below proves a new sound was played; the last entry alone could
    // be an older one.
    const std::size_t soundsBefore = Sounds().size();
    RightClickNow(100 + 44 + 10, 50 + 29 + 20);
    EXPECT_FALSE(window.Popup());
    EXPECT_FALSE(window.HasFlag(kViewShown));
    EXPECT_TRUE(moves.empty());
    const std::vector<int> sounds = Sounds();
    ASSERT_GT(sounds.size(), soundsBefore);
    EXPECT_EQ(sounds.back(), 3) << "the cancel sound of a closed pop-up";
    // The counter-check: the same click with dragScroll back at 0. Closing the pop-up hid the
    // window, so it is shown again before it is clicked.
    battle.state.dragScroll = 0;
    window.SetVisible(true);
    RightClickNow(100 + 44 + 10, 50 + 29 + 20);
    EXPECT_EQ(moves.size(), 1u) << "with the mouse the same click orders";
}

// The buttons' tooltips go to the program's balloon over the button: a move over a button
// shows its text, entering a zoom button first shows the other zoom's text, and moving off
// the buttons hides the balloon.
struct BalloonCalls {
    // Static because the callbacks carry no fixture object; the records therefore outlive a test
    // and must be cleared before use.
    static inline std::vector<std::string> texts;
    static inline std::vector<VxRect> rects;
    static inline int hides = 0;
    static void Show(void*, const VxRect& r, VxPoint, int32_t, const char* text) {
        texts.emplace_back(text);
        rects.push_back(r);
    }
    static void Hide(void*) { ++hides; }
};

TEST_F(MiniMapWindowTest, HoveringAButtonShowsItsTooltipInTheBalloonAndLeavingHidesIt) {
    BalloonCalls::texts.clear();
    BalloonCalls::rects.clear();
    BalloonCalls::hides = 0;
    TooltipBalloonHooks balloon;
    balloon.show = &BalloonCalls::Show;
    balloon.hide = &BalloonCalls::Hide;
    SetTooltipBalloonHooks(balloon);
    Open();
    const VxRect function = window.ButtonAt(kMiniFunction)->GetAbsoluteRect();
    // Two moves, one pixel apart: the first enters the button, the second stays within it, and the
    // text is checked only after both.
    MoveNow(function.x + function.w / 2, function.y + function.h / 2);
    MoveNow(function.x + function.w / 2 + 1, function.y + function.h / 2);
    ASSERT_FALSE(BalloonCalls::texts.empty());
    EXPECT_EQ(BalloonCalls::texts.back(), SJ("機能"));
    EXPECT_EQ(BalloonCalls::rects.back().x, function.x);
    EXPECT_EQ(BalloonCalls::rects.back().y, function.y);
    const VxRect zoom = window.ButtonAt(kMiniZoomOut)->GetAbsoluteRect();
    // Index of the first text shown after this point: texts[before] is what entering the zoom
    // button brought up, however many follow.
    const std::size_t before = BalloonCalls::texts.size();
    MoveNow(zoom.x + zoom.w / 2, zoom.y + zoom.h / 2);
    ASSERT_GT(BalloonCalls::texts.size(), before);
    EXPECT_EQ(BalloonCalls::texts[before], SJ("ズームイン")) << "entering shows the other zoom's text";
    MoveNow(zoom.x + zoom.w / 2 + 1, zoom.y + zoom.h / 2);
    EXPECT_EQ(BalloonCalls::texts.back(), SJ("ズームアウト")) << "the next move shows its own";
    const int hides = BalloonCalls::hides;
    MoveNow(100 + 44 + 10, 50 + 29 + 20);  // onto the picture
    EXPECT_GT(BalloonCalls::hides, hides) << "leaving the button hides the balloon";
    SetTooltipBalloonHooks({});
}

TEST_F(MiniMapWindowTest, ZoomButtonsSwapAndComeBackAfterTwoClicks) {
    Open();
    EXPECT_TRUE(ShownWithInput(kMiniZoomOut));
    EXPECT_FALSE(ShownWithInput(kMiniZoomIn));
    ClickButton(kMiniZoomOut);
    EXPECT_TRUE(zoomedOut);
    EXPECT_TRUE(ShownWithInput(kMiniZoomIn));
    EXPECT_FALSE(ShownWithInput(kMiniZoomOut));
    ClickButton(kMiniZoomIn);
    EXPECT_FALSE(zoomedOut);
    EXPECT_TRUE(ShownWithInput(kMiniZoomOut));
    EXPECT_FALSE(ShownWithInput(kMiniPopupZoomOut));
}

TEST_F(MiniMapWindowTest, WithAnArmyTheActionButtonPostsTheWithdrawalAtOnce) {
    Open();
    ClickButton(kMiniAction);
    EXPECT_TRUE(asked.empty());
    ASSERT_EQ(withdrawals.size(), 1u);
    EXPECT_EQ(withdrawals[0], 3);
    EXPECT_EQ(battle.state.quick, 0);
}

TEST_F(MiniMapWindowTest, WithoutAnArmyTheActionButtonAsksBeforeSkipping) {
    battle.state.firstRulerSlot = -1;
    Open();
    EXPECT_STREQ(MiniMapTooltip(kMiniActionId, window.Situation()), MiniMapTooltip(kMiniActionId, {}));
    ClickButton(kMiniAction);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0], 5342);
    EXPECT_EQ(battle.state.quick, 0) << "no: the battle goes on";
    // The hook reads answer at each question, so the second click asks again and this time gets a
    // yes.
    answer = true;
    ClickButton(kMiniAction);
    EXPECT_EQ(battle.state.quick, 1) << "yes: the battle is skipped";
    EXPECT_TRUE(withdrawals.empty());
}

TEST_F(MiniMapWindowTest, ThePopupShowsBackAndClosesOnBackOrARightClick) {
    Open();
    window.OpenPopup();
    EXPECT_TRUE(ShownWithInput(kMiniBack));
    EXPECT_TRUE(ShownWithInput(kMiniPopupZoomOut));
    EXPECT_FALSE(ShownWithInput(kMiniAction));
    EXPECT_FALSE(ShownWithInput(kMiniFunction));
    ClickButton(kMiniBack);
    EXPECT_FALSE(window.Popup());
    EXPECT_FALSE(window.HasFlag(kViewShown));
    window.OpenPopup();
    RightClickNow(100 + 44 + 10, 50 + 29 + 20);
    EXPECT_FALSE(window.Popup());
    EXPECT_FALSE(window.HasFlag(kViewShown));
    ASSERT_EQ(moves.size(), 1u) << "the pop-up's right click on the picture sends the selected units there";
    EXPECT_EQ(moves[0].x, 1540);
    EXPECT_EQ(moves[0].y, 990);
    // Off the picture it only closes the pop-up.
    window.OpenPopup();
    RightClickNow(100 + 5, 50 + 250);
    EXPECT_FALSE(window.Popup());
    EXPECT_EQ(moves.size(), 1u);
}

TEST_F(MiniMapWindowTest, NothingReactsWhileInputIsOff) {
    Open();
    // Switched off after Open(), so the window has to respect the flag as it stands when the click
    // arrives.
    battle.inputEnabled = 0;
    ClickButton(kMiniZoomOut);
    ClickButton(kMiniAction);
    RightClickNow(100 + 44 + 10, 50 + 29 + 20);
    EXPECT_FALSE(zoomedOut);
    EXPECT_TRUE(withdrawals.empty());
    EXPECT_TRUE(moves.empty());
    battle.inputEnabled = 1;
    // The same click as above now goes through, which shows that the flag held it back and not a
    // missed button.
    ClickButton(kMiniAction);
    EXPECT_EQ(withdrawals.size(), 1u);
}

TEST_F(MiniMapWindowTest, ASkippedBattleShowsNoButtonsAndTheTopOfThePicture) {
    // Set before Open(), because the buttons and the height are checked without any further call
    // that could change them.
    battle.state.quick = 1;
    Open();
    for (int b = 0; b < kMiniButtons; ++b) EXPECT_FALSE(ShownWithInput(b)) << b;
    EXPECT_EQ(window.Rect().h, kMiniMapSkippedHeight);
}

}  // namespace
