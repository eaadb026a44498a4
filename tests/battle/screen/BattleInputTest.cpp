// The battle screen's input: clicks against boxes, drags with and without
// drag-scroll, the key table, the wheel, TAB and Escape, the edge scroll,
// the cursor shapes, double clicks, the route arrows and blocked input.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "ScreenKit.h"
#include "battle/objects/BattlefieldObjects.h"
#include "battle/screen/BattleInput.h"
#include "frame/Game.h"

using namespace battle;
using namespace battle::screen;

namespace {

// The command windows as far as the input reaches them.
class RecordingWindows final : public IBattleWindows {
public:
    void CommandGroupKey(int32_t side, int32_t group, bool ctrl) override {
        calls.push_back("group " + std::to_string(side) + " " + std::to_string(group) + (ctrl ? " ctrl" : ""));
    }
    void ConfirmCommand(int32_t side) override { calls.push_back("confirm " + std::to_string(side)); }
    int32_t FunctionKeyUnit(int32_t, int32_t key) const override { return key == 0 ? boundUnit : -1; }
    bool FocusWindowShown() const override { return focusShown; }
    void HideFocusWindow() override {
        focusShown = false;
        calls.push_back("hideFocus");
    }
    void CloseMiniMapMenu() override { calls.push_back("closeMenu"); }
    void Show(bool shown) override { calls.push_back(shown ? "show" : "hide"); }
    void RefreshTotals() override { calls.push_back("totals"); }
    bool HoldsPointer(Vec2 p) const override { return p.x >= windowBox.x && p.y >= windowBox.y && p.x < windowBox.x + windowBox.w && p.y < windowBox.y + windowBox.h; }
    void MoveDragIcon(int32_t unit, Vec2 at) override { calls.push_back("icon " + std::to_string(unit) + " " + std::to_string(at.x)); }
    void HideDragIcon(int32_t unit) override { calls.push_back("hideIcon " + std::to_string(unit)); }
    Rect windowBox{0, 0, 0, 0};
    std::vector<std::string> calls;
    bool focusShown = false;
    int32_t boundUnit = -1;
};

class BattleInputTest : public ScreenWorld {
protected:
    void Begin(bool dragScroll = false) {
        ScreenWorld::Begin(dragScroll);
        BattleInputContext c;
        c.scene = &Scene();
        c.units = &harness->Units();
        c.objects = &harness->Objects();
        c.grid = &harness->Grid();
        c.view = &harness->View();
        c.selection = selection.get();
        c.windows = &windows;
        c.outputs = &outputs;
        c.input = &input;
        c.camera = &camera;
        c.picker = &picker;
        c.displayW = kW;
        c.displayH = kH;
        c.now = [this] { return clock; };
        handler = std::make_unique<BattleInputHandler>(c);
    }
    int32_t Send(int32_t type, Vec2 p = {}, uint32_t key = 0, Vec2 delta = {}) {
        BattleNotify n;
        n.type = type;
        n.point = p;
        n.key = key;
        n.delta = delta;
        if (type == kNotifyPointerMove || type == kNotifyLeftDown || type == kNotifyLeftUp || type == kNotifyRight) {
            input.cursor = p;
            selection->UpdateFocus(p);
        }
        if (type == kNotifyLeftDown) input.keys.insert(platform::vk::LButton);
        if (type == kNotifyLeftUp) input.keys.erase(platform::vk::LButton);
        return handler->HandleBattleNotify(n);
    }
    void Press(uint32_t key) { Send(kNotifyKey, {}, key); }
    // A press at `from`, a move to `to` and a release there.
    void Drag(Vec2 from, Vec2 to) {
        Send(kNotifyLeftDown, from);
        Send(kNotifyPointerMove, to);
        Send(kNotifyLeftUp, to);
    }
    RecordingWindows windows;
    RecordingCamera camera;
    std::unique_ptr<BattleInputHandler> handler;
    uint32_t clock = 5000;
};

TEST_F(BattleInputTest, APressAndReleaseWithinEightPixelsIsAClickFartherABox) {
    Begin();
    const std::vector<int32_t> own = Slots(0, true);
    ASSERT_GE(own.size(), 3u);
    const Vec2 a = At(own[0]);
    Drag(a, {a.x + 6, a.y + 5});  // 36 + 25 = 61: a click on the unit it started on
    EXPECT_TRUE(IsSelected(own[0]));
    EXPECT_FALSE(IsSelected(own[1]));
    // From open ground across the first two units: a box.
    Drag({a.x - 15, 60}, {At(own[1]).x + 5, 130});
    EXPECT_TRUE(IsSelected(own[0]));
    EXPECT_TRUE(IsSelected(own[1]));
    EXPECT_FALSE(IsSelected(own[2]));
}

TEST_F(BattleInputTest, WithDragScrollADragMovesTheMapAndShiftSelectsInstead) {
    Begin(true);
    const std::vector<int32_t> own = Slots(0, true);
    const Vec2 a = At(own[0]);
    Send(kNotifyLeftDown, {a.x - 15, 60});
    Send(kNotifyPointerMove, {At(own[1]).x + 5, 130});
    EXPECT_TRUE(handler->MapDragged());
    const Vec2 moved = handler->ScrollAccumulator();
    EXPECT_NE(moved, (Vec2{}));
    // The dragged map scrolls in the frame; the windows hide while it moves.
    handler->UpdateEdgeScroll(16);
    ASSERT_EQ(camera.scrolls.size(), 1u);
    EXPECT_EQ(camera.scrolls[0].at, moved);
    EXPECT_EQ(windows.calls.back(), "hide");
    for (int32_t i = 0; i < 10; ++i) handler->UpdateEdgeScroll(16);
    EXPECT_EQ(windows.calls.back(), "hide");  // the button is still down
    Send(kNotifyLeftUp, {At(own[1]).x + 5, 130});
    EXPECT_FALSE(IsSelected(own[0]));
    handler->UpdateEdgeScroll(16);
    EXPECT_EQ(windows.calls.back(), "show");
    Hold(platform::vk::Shift);
    Drag({a.x - 15, 60}, {At(own[1]).x + 5, 130});
    Release(platform::vk::Shift);
    EXPECT_TRUE(IsSelected(own[0]));
    EXPECT_TRUE(IsSelected(own[1]));
}

TEST_F(BattleInputTest, SpaceAndTheSpeedKeysDoNothingInOnlineBattles) {
    struct Case {
        int32_t kind;
        bool works;
    } cases[] = {{0, true}, {1, false}, {2, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.kind);
        Begin();
        S().kind = c.kind;
        S().speedShift = 1;
        const int32_t pauseBefore = S().pauseAtNextStep;
        Press(platform::vk::Space);
        EXPECT_EQ(S().pauseAtNextStep != pauseBefore, c.works);
        Press(platform::vk::Add);
        EXPECT_EQ(S().speedShift, c.works ? 2 : 1);
        Press(platform::vk::Subtract);
        Press(platform::vk::Subtract);
        EXPECT_EQ(S().speedShift, c.works ? 0 : 1);
        harness->Release();
    }
}

TEST_F(BattleInputTest, TheWheelAndThePageKeysToggleTheZoom) {
    Begin();
    ASSERT_EQ(camera.Zoom(), 0);
    Send(kNotifyWheel, {}, 0, {-120, 0});
    EXPECT_EQ(camera.Zoom(), 1);
    Send(kNotifyWheel, {}, 0, {-120, 0});  // already far
    EXPECT_EQ(camera.Zoom(), 1);
    Send(kNotifyWheel, {}, 0, {1 << 30, 0});
    EXPECT_EQ(camera.Zoom(), 0);
    Press(platform::vk::Next);  // already near
    EXPECT_EQ(camera.Zoom(), 0);
    Press(platform::vk::Prior);
    EXPECT_EQ(camera.Zoom(), 1);
    EXPECT_EQ(S().zoom, 1);
    Press(platform::vk::Next);
    EXPECT_EQ(camera.Zoom(), 0);
    EXPECT_EQ(camera.zooms, 4);
    // Once the battle is over the wheel does nothing.
    S().battleFlags |= kBattleOver;
    Send(kNotifyWheel, {}, 0, {-1, 0});
    EXPECT_EQ(camera.Zoom(), 0);
}

TEST_F(BattleInputTest, TabCyclesOncePerPressAndEscapeCentresTheCamp) {
    Begin();
    handler->BuildObjectCycle();
    Press(platform::vk::Tab);
    ASSERT_EQ(camera.centres.size(), 1u);
    EXPECT_EQ(camera.centres[0].ms, 250);
    Press(platform::vk::Tab);  // still held
    EXPECT_EQ(camera.centres.size(), 1u);
    handler->PollMouseRelease();  // TAB is up
    Press(platform::vk::Tab);
    ASSERT_EQ(camera.centres.size(), 2u);
    EXPECT_NE(camera.centres[0].at, camera.centres[1].at);
    Press(platform::vk::Escape);
    ASSERT_EQ(camera.centres.size(), 3u);
    EXPECT_EQ(camera.centres[2].ms, 1000);
    EXPECT_EQ(camera.centres[2].at, harness->Objects().headquartersBySide[0]->position);
    Press('H');
    EXPECT_EQ(camera.centres.size(), 4u);
}

TEST_F(BattleInputTest, TheCommandWindowKeysReachThePlayersWindow) {
    Begin();
    Press('1');
    Hold(platform::vk::Control);
    Press('6');
    Release(platform::vk::Control);
    Press(platform::vk::Return);
    EXPECT_EQ(windows.calls, (std::vector<std::string>{"group 0 0", "group 0 5 ctrl", "confirm 0"}));
    const int32_t a = Slots(0, true).front();
    windows.boundUnit = a;
    Press(platform::vk::F1);
    const std::vector<BattleCommand> tactics = PostedOfKind(0, kCmdTactic);
    ASSERT_EQ(tactics.size(), 1u);
    EXPECT_EQ(tactics[0].args[0], a);
    Press(platform::vk::F1 + 1);  // nothing bound
    EXPECT_EQ(PostedOfKind(0, kCmdTactic).size(), 1u);
    // Without his scene window up, the player's keys wait.
    Scene().sceneWindowOpen = 0;
    Press('2');
    EXPECT_EQ(windows.calls.size(), 3u);
}

TEST_F(BattleInputTest, ARightClickOverTheFocusWindowClosesIt) {
    Begin(true);
    const int32_t a = Slots(0, true).front();
    Send(kNotifyLeftDown, At(a));
    Send(kNotifyLeftUp, At(a));
    ASSERT_TRUE(IsSelected(a));
    windows.focusShown = true;
    Send(kNotifyRight, kOpenGround());
    EXPECT_FALSE(windows.focusShown);
    EXPECT_EQ(outputs.sounds.back(), 3);
    EXPECT_TRUE(IsSelected(a));
    Send(kNotifyRight, kOpenGround());
    EXPECT_FALSE(IsSelected(a));
}

// The focus window comes up whenever the pointer rests on a unit. Where the right button
// orders (the left one not dragging the map) and a unit is selected, a right click with the
// window up closes it and gives the order; otherwise it only closes the window.
TEST_F(BattleInputTest, ARightClickWithTheFocusWindowUpOrdersWhereTheRightButtonOrders) {
    struct Case {
        bool dragScroll, selected;
        bool ordered;
    };
    for (const Case c : {Case{false, true, true}, Case{false, false, false}, Case{true, true, false}}) {
        SCOPED_TRACE(testing::Message() << "drag scroll " << c.dragScroll << ", selected " << c.selected);
        Begin(c.dragScroll);
        const int32_t a = Slots(0, true).front();
        if (c.selected) {
            Send(kNotifyLeftDown, At(a));
            Send(kNotifyLeftUp, At(a));
            ASSERT_TRUE(IsSelected(a));
        }
        outputs.sounds.clear();
        windows.focusShown = true;
        Send(kNotifyRight, kOpenGround());
        EXPECT_FALSE(windows.focusShown);
        EXPECT_EQ(PostedOfKind(0, kCmdMove).size(), c.ordered ? 1u : 0u);
        EXPECT_EQ(!outputs.sounds.empty() && outputs.sounds.back() == 3, !c.ordered) << "the closing sound";
        EXPECT_EQ(IsSelected(a), c.selected) << "the closing click keeps the selection";
        harness->Release();
    }
}

TEST_F(BattleInputTest, ASecondClickWithin300MsSelectsTheUnitsOnTheDisplay) {
    Begin();
    const std::vector<int32_t> own = Slots(0, true);
    ASSERT_GE(own.size(), 2u);
    Drag(At(own[0]), At(own[0]));
    clock += 400;
    Drag(At(own[0]), At(own[0]));
    EXPECT_FALSE(IsSelected(own[1]));  // too late
    clock += 300;
    Drag(At(own[0]), At(own[0]));
    for (int32_t slot : own) EXPECT_TRUE(IsSelected(slot)) << slot;
}

TEST_F(BattleInputTest, EdgeScrollAccumulatesTheFrameTimeHeldTo100Ms) {
    Begin();
    input.cursor = {0, 300};
    handler->UpdateEdgeScroll(8);  // 8 px: not yet
    EXPECT_TRUE(camera.scrolls.empty());
    handler->UpdateEdgeScroll(8);
    ASSERT_EQ(camera.scrolls.size(), 1u);
    EXPECT_EQ(camera.scrolls[0].at, (Vec2{-16, 0}));
    EXPECT_EQ(camera.scrolls[0].ms, 1000);
    handler->UpdateEdgeScroll(60000);  // one long frame
    EXPECT_EQ(camera.scrolls.back().at, (Vec2{-100, 0}));
    // With drag-scroll the edges do not scroll.
    S().dragScroll = 1;
    handler->UpdateEdgeScroll(50);
    EXPECT_EQ(camera.scrolls.size(), 2u);
}

TEST_F(BattleInputTest, TheCursorShowsWhatASelectionWouldDoUnderThePointer) {
    Begin();
    const int32_t a = Slots(0, true).front();
    const int32_t enemy = Slots(1, false).front();
    input.cursor = At(enemy);
    selection->UpdateFocus(At(enemy));
    handler->UpdateCursorShape();
    EXPECT_EQ(outputs.cursor, 0);  // nothing selected
    Drag(At(a), At(a));
    input.cursor = At(enemy);
    selection->UpdateFocus(At(enemy));
    handler->UpdateCursorShape();
    EXPECT_EQ(outputs.cursor, 1);
    input.cursor = At(Slots(0, true)[1]);
    selection->UpdateFocus(input.cursor);
    handler->UpdateCursorShape();
    EXPECT_EQ(outputs.cursor, 0);
    CBtlObjHeadQuarters* camp = harness->Objects().headquartersBySide[0];
    picker.objects.push_back({camp, {900, 500}});
    input.cursor = {900, 500};
    selection->UpdateFocus(input.cursor);
    handler->UpdateCursorShape();
    EXPECT_EQ(outputs.cursor, 4);
    CBtlObjHeadQuarters* enemyCamp = harness->Objects().headquartersBySide[1];
    picker.objects.push_back({enemyCamp, {900, 300}});
    input.cursor = {900, 300};
    selection->UpdateFocus(input.cursor);
    handler->UpdateCursorShape();
    EXPECT_EQ(outputs.cursor, 3);
    input.cursor = {-5, 300};
    handler->UpdateCursorShape();
    EXPECT_EQ(outputs.cursor, 0);
}

TEST_F(BattleInputTest, TheSelectedUnitsRouteShowsEverySecond) {
    Begin();
    const int32_t a = Slots(0, true).front();
    Drag(At(a), At(a));
    Send(kNotifyRight, kOpenGround());
    for (int32_t i = 0; i < 3; ++i) harness->Tick();
    ASSERT_GT(Unit(a)->route.nodes.Count(), 1);
    handler->ShowSelectedRoute(600);
    EXPECT_TRUE(outputs.arrows.empty());
    handler->ShowSelectedRoute(600);
    EXPECT_FALSE(outputs.arrows.empty());
    EXPECT_LE(outputs.arrows.size(), static_cast<std::size_t>(kRouteArrowPairs));
    EXPECT_EQ(handler->RouteAccumulator(), 0);
    const std::size_t shown = outputs.arrows.size();
    handler->ShowRouteNow();
    EXPECT_EQ(outputs.arrowStops, 1);
    handler->ShowSelectedRoute(0);
    EXPECT_EQ(outputs.arrows.size(), 2 * shown);
    // Two selected units: no arrows.
    Hold(platform::vk::Control);
    Drag(At(Slots(0, true)[1]), At(Slots(0, true)[1]));
    Release(platform::vk::Control);
    handler->ShowRouteNow();
    handler->ShowSelectedRoute(0);
    EXPECT_EQ(outputs.arrows.size(), 2 * shown);
}

// While no single unit is selected the route time only waits: long frames add up to
// the largest count and stay there, and the next single selection shows its route at once.
TEST_F(BattleInputTest, TheRouteTimeWaitsWithoutWrappingWhileNoSingleUnitIsSelected) {
    Begin();
    for (int32_t i = 0; i < 3; ++i) handler->ShowSelectedRoute(INT32_MAX / 2);
    EXPECT_EQ(handler->RouteAccumulator(), INT32_MAX);
    EXPECT_TRUE(outputs.arrows.empty());
    const int32_t a = Slots(0, true).front();
    Drag(At(a), At(a));
    Send(kNotifyRight, kOpenGround());
    for (int32_t i = 0; i < 3; ++i) harness->Tick();
    ASSERT_GT(Unit(a)->route.nodes.Count(), 1);
    handler->ShowSelectedRoute(0);
    EXPECT_FALSE(outputs.arrows.empty());
    EXPECT_EQ(handler->RouteAccumulator(), 0);
}

TEST_F(BattleInputTest, NothingIsHandledWhileTheBattlesInputIsBlocked) {
    Begin();
    const int32_t a = Slots(0, true).front();
    Scene().inputEnabled = 0;
    EXPECT_EQ(Send(kNotifyLeftDown, At(a)), 0);
    EXPECT_EQ(Send(kNotifyLeftUp, At(a)), 0);
    EXPECT_EQ(Send(kNotifyWheel, {}, 0, {-1, 0}), 0);
    Press(platform::vk::Space);
    EXPECT_FALSE(IsSelected(a));
    EXPECT_EQ(camera.zooms, 0);
    EXPECT_EQ(S().pauseAtNextStep, 0);
    input.cursor = {0, 300};
    handler->UpdateEdgeScroll(50);
    EXPECT_TRUE(camera.scrolls.empty());
}

TEST_F(BattleInputTest, AButtonReleaseMissedByTheWindowIsTakenAtTheNextFrame) {
    Begin();
    const int32_t a = Slots(0, true).front();
    Send(kNotifyLeftDown, At(a));
    input.keys.erase(platform::vk::LButton);  // released outside the window
    handler->PollMouseRelease();
    EXPECT_FALSE(handler->LeftDown());
    EXPECT_TRUE(IsSelected(a));
}

}  // namespace

namespace {

TEST_F(BattleInputTest, AnAreaGestureSelectsTheOwnUnitsInsideItAtItsEnd) {
    Begin();
    const std::vector<int32_t> own = Slots(0, true);
    ASSERT_GE(own.size(), 3u);
    Drag(At(own[2]), At(own[2]));  // selected before: the gesture deselects first
    ASSERT_TRUE(IsSelected(own[2]));
    BattleNotify n;
    n.type = kNotifyArea;
    n.phase = GesturePhase::Start;
    n.area = {At(own[0]).x - 10, At(own[0]).y - 10, At(own[1]).x - At(own[0]).x + 20, 20};
    handler->HandleBattleNotify(n);
    EXPECT_FALSE(IsSelected(own[2]));
    EXPECT_TRUE(Unit(own[0])->displayFlags & kDisplayHighlighted);
    n.phase = GesturePhase::End;
    n.point = {n.area.x + n.area.w, n.area.y + n.area.h};
    // A frame's hover while the gesture's box stands: no unit has the pointer.
    selection->UpdateFocus(At(own[0]));
    EXPECT_EQ(harness->Units().focusUnit, nullptr);
    handler->HandleBattleNotify(n);
    EXPECT_TRUE(IsSelected(own[0]));
    EXPECT_TRUE(IsSelected(own[1]));
    EXPECT_FALSE(IsSelected(own[2]));
    EXPECT_FALSE(selection->Area().active);
}

TEST_F(BattleInputTest, APanGestureScrollsAndTheReleaseAfterItIsNoClick) {
    Begin();
    const int32_t a = Slots(0, true).front();
    Send(kNotifyLeftDown, At(a));
    Send(kNotifyPan, At(a), 0, {30, 0});  // more than 10 px: the pan drag
    EXPECT_EQ(handler->ScrollAccumulator(), (Vec2{-30, 0}));
    Send(kNotifyLeftUp, At(a));
    EXPECT_FALSE(IsSelected(a));
    handler->UpdateEdgeScroll(16);
    ASSERT_EQ(camera.scrolls.size(), 1u);
    EXPECT_EQ(camera.scrolls[0].at, (Vec2{-30, 0}));
    // While a command window's row is dragged the pan does nothing.
    struct Dragging final : IBattleWindows {
        bool DragActive() const override { return true; }
    } dragging;
    BattleInputContext c;
    c.scene = &Scene();
    c.selection = selection.get();
    c.windows = &dragging;
    BattleInputHandler held(c);
    BattleNotify n;
    n.type = kNotifyPan;
    n.delta = {50, 50};
    held.HandleBattleNotify(n);
    EXPECT_EQ(held.ScrollAccumulator(), (Vec2{}));
}

// A unit's icon dragged from the command window follows the pointer; released over
// the map it orders that unit alone (selected or not) to the point; released over a
// window it orders nothing; enemy units cannot be dragged.
TEST_F(BattleInputTest, AUnitDraggedFromTheCommandWindowIsOrderedWhereItIsDropped) {
    Begin();
    const std::vector<int32_t> own = Slots(0, true);
    ASSERT_GE(own.size(), 2u);
    EXPECT_FALSE(handler->BeginUnitDrag(Slots(1, false).front()));
    EXPECT_EQ(handler->unitDrag, -1);
    Click(At(own[1]));  // another unit is selected; the drag orders the dragged one only
    ASSERT_TRUE(IsSelected(own[1]));
    const std::size_t before = PostedOfKind(0, kCmdMove).size();
    ASSERT_TRUE(handler->BeginUnitDrag(own[0]));
    input.keys.insert(platform::vk::LButton);
    Send(kNotifyPointerMove, {kOpenGround().x - 5, kOpenGround().y});
    EXPECT_NE(std::find(windows.calls.begin(), windows.calls.end(), "icon " + std::to_string(own[0]) + " " +
                                                                        std::to_string(kOpenGround().x - 5)),
              windows.calls.end());
    input.keys.erase(platform::vk::LButton);
    Send(kNotifyLeftUp, kOpenGround());
    EXPECT_EQ(handler->unitDrag, -1);
    const std::vector<BattleCommand> moves = PostedOfKind(0, kCmdMove);
    ASSERT_EQ(moves.size(), before + 1);
    EXPECT_EQ(static_cast<uint32_t>(moves.back().args[0]), 1u << own[0]);
    EXPECT_TRUE(IsSelected(own[1]));
    EXPECT_FALSE(IsSelected(own[0]));
    EXPECT_NE(std::find(windows.calls.begin(), windows.calls.end(), "hideIcon " + std::to_string(own[0])),
              windows.calls.end());
    // Dropped on a window (a release the scene finds by polling): nothing is ordered.
    windows.windowBox = {600, 200, 200, 200};
    ASSERT_TRUE(handler->BeginUnitDrag(own[0]));
    input.keys.insert(platform::vk::LButton);
    Send(kNotifyPointerMove, {700, 250});
    input.keys.erase(platform::vk::LButton);
    handler->PollMouseRelease();
    EXPECT_EQ(handler->unitDrag, -1);
    EXPECT_EQ(PostedOfKind(0, kCmdMove).size(), before + 1);
}

}  // namespace

namespace {

// The settings dialog's options in the program's own record, read by the
// battle as it begins (the scene's own option hooks taken away); the values
// the case found are put back afterwards.
class SettingsScope {
public:
    SettingsScope() {
        battle::SetBattleOptionsHooks(nullptr, nullptr);
        for (const SysOption o : kTouched) saved_.push_back(GetSystemOption(o));
    }
    ~SettingsScope() {
        for (std::size_t k = 0; k < saved_.size(); ++k) SetSystemOption(kTouched[k], saved_[k]);
    }

private:
    static constexpr SysOption kTouched[] = {SysOption::ControlType, SysOption::ScrollSpeed,
                                             SysOption::PauseWhileSelecting, SysOption::BattlePresentation};
    std::vector<int32_t> saved_;
};

// The control type the player chose in the settings decides which button
// orders: with the mouse style the right button orders the selected units,
// with the touch style the left button drags the map and the right one only
// lets the selection go.
TEST_F(BattleInputTest, TheControlTypeSettingChoosesTheButtonThatOrders) {
    SettingsScope settings;
    struct Case { int32_t controlType; bool ordered, stillSelected; };
    for (const Case c : {Case{0, true, true}, Case{1, false, false}}) {
        SCOPED_TRACE(c.controlType);
        SetSystemOption(SysOption::ControlType, c.controlType);
        Begin();
        EXPECT_EQ(S().dragScroll, c.controlType);
        const int32_t a = Slots(0, true).front();
        Send(kNotifyLeftDown, At(a));
        Send(kNotifyLeftUp, At(a));
        ASSERT_TRUE(IsSelected(a));
        Send(kNotifyRight, kOpenGround());
        EXPECT_EQ(PostedOfKind(0, kCmdMove).size(), c.ordered ? 1u : 0u);
        EXPECT_EQ(IsSelected(a), c.stillSelected);
        harness->Release();
    }
}

// The scroll speed chosen in the settings sets how fast a pointer at the
// display's edge scrolls the map: (speed x 0.5 + 0.5) px a millisecond.
TEST_F(BattleInputTest, TheScrollSpeedSettingSetsTheEdgeScroll) {
    SettingsScope settings;
    struct Case { int32_t speed, dx; };
    for (const Case c : {Case{0, -20}, Case{1, -40}, Case{2, -60}}) {
        SCOPED_TRACE(c.speed);
        SetSystemOption(SysOption::ScrollSpeed, c.speed);
        Begin();
        input.cursor = {0, 300};
        handler->UpdateEdgeScroll(40);
        ASSERT_EQ(camera.scrolls.size(), 1u);
        EXPECT_EQ(camera.scrolls[0].at, (Vec2{c.dx, 0}));
        camera.scrolls.clear();
        harness->Release();
    }
}

// With pause while selecting chosen in the settings, the battle stands
// still while the player has units selected and runs on once they are let go;
// without it, selecting does not pause.
TEST_F(BattleInputTest, ThePauseWhileSelectingSettingHoldsTheBattleWhileUnitsAreSelected) {
    SettingsScope settings;
    const auto frames = [this](int ms) {
        for (int t = 0; t < ms; t += 17) {
            platform::AdvanceVirtualClock(17);
            harness->Frame();
        }
    };
    for (const int32_t pause : {0, 1}) {
        SCOPED_TRACE(pause);
        SetSystemOption(SysOption::PauseWhileSelecting, pause);
        Begin();
        frames(200);
        ASSERT_EQ(S().paused, 0);
        const int32_t a = Slots(0, true).front();
        Send(kNotifyLeftDown, At(a));
        Send(kNotifyLeftUp, At(a));
        ASSERT_TRUE(IsSelected(a));
        frames(100);
        EXPECT_EQ(S().paused, pause);
        const int32_t ticks = S().tickCount;
        frames(300);
        EXPECT_EQ(S().tickCount == ticks, pause == 1) << "time stands still only while paused";
        Unit(a)->displayFlags &= ~battle::kDisplaySelected;
        frames(100);
        EXPECT_EQ(S().paused, 0) << "the pause ends with the selection";
        harness->Release();
    }
}

}  // namespace
