/*
 * Drives the battle camera through a fake host and checks where it ends up after each update. The
 * host supplies screen and picture sizes, unit points, keys and frame time, and records what the
 * camera sends back to the listener and the sound distances. Scripted moves and keyboard scrolling
 * sit in two separate slots of the camera, and both change the same position, which is held inside
 * the picture. Most cases start a move or hold a key, call Update with elapsed milliseconds, then
 * compare position and slot kinds. The last case swaps in a recording sound service instead of the
 * fake host.
 */
#include "battle/screen/world/BattleCamera.h"

#include <gtest/gtest.h>

#include <map>
#include <set>

#include "platform/KeyCodes.h"
#include "sound/SoundService.h"

namespace {

using battle::BattleCamera;
using battle::CameraMove;
using battle::Vec2;
namespace vk = platform::vk;

// A battle of a full-size 3072 x 2688 picture and a reduced 1920 x 1680 one on
// a 1024 x 576 screen; ground x runs with the picture's x, ground y with its y.
class FakeHost final : public battle::ICameraHost {
public:
    std::array<int32_t, 2> ScreenSize() const override { return screen; }
    // Variant 0 is the full-size picture; every other value reads the reduced one.
    int32_t MapWidth(int32_t v) const override { return v == 0 ? widths[0] : widths[1]; }
    int32_t MapHeight(int32_t v) const override { return v == 0 ? heights[0] : heights[1]; }
    // A missing unit returns false and leaves `out` untouched, so erasing an entry from `units`
    // plays a unit leaving the battle. The variant is ignored: points are given directly in
    // picture coordinates.
    bool UnitMapPoint(int32_t unit, int32_t, Vec2& out) const override {
        auto it = units.find(unit);
        if (it == units.end()) return false;
        out = it->second;
        return true;
    }
    Vec2 MapPointToWorld(int32_t, Vec2 p) const override { return {p.x * 4, p.y * 4}; }
    bool IsInputBlocked() const override { return blocked; }
    bool HasKeyboardFocus() const override { return focus; }
    bool IsKeyDown(uint32_t k) const override { return keys.count(k) != 0; }
    int32_t FrameDelta() const override { return frameDelta; }
    int32_t ScrollSpeed() const override { return speed; }
    void PlaceListener(float x, float y, float z) override {
        listener = {x, y, z};
        ++listenerMoves;
    }
    void SetBattleSoundDistances() override { ++distanceResets; }

    std::array<int32_t, 2> screen{1024, 576};
    std::array<int32_t, 2> widths{3072, 1920}, heights{2688, 1680};
    std::map<int32_t, Vec2> units;
    std::set<uint32_t> keys;
    bool blocked = false, focus = true;
    int32_t frameDelta = 16, speed = 1;
    std::array<float, 3> listener{};
    int listenerMoves = 0, distanceResets = 0;
};

// SetUp already calls Reset once, which any count of host calls must include. The start point
// {1500, 1300} lies well inside the limits, so small steps in either direction are not cut by the
// clamp.
class CameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        camera.SetHost(&host);
        camera.Reset();
        camera.SetPosition({1500, 1300});
    }
    // Declared before the camera, so it is destroyed after the camera that was given its address.
    FakeHost host;
    BattleCamera camera;
};

// Defaults describe a timed one-second move that is eased and not instant; the unit matters only
// for the kinds that aim at one.
CameraMove Move(int32_t kind, Vec2 start, Vec2 delta, int32_t unit = 0, uint32_t duration = 1000,
                int32_t instant = 0, int32_t ease = 1) {
    CameraMove m;
    m.kind = kind;
    m.start = start;
    m.delta = delta;
    m.unit = unit;
    m.duration = duration;
    m.instant = instant;
    m.ease = ease;
    return m;
}

TEST_F(CameraTest, ResetIdlesBothSlotsAndSetsTheBattleSoundDistances) {
    camera.StartMove(Move(battle::kCameraMoveBy, {0, 0}, {10, 10}));
    camera.lock = 1;
    camera.Reset();
    EXPECT_EQ(camera.scripted, CameraMove{});
    EXPECT_EQ(camera.scroll, CameraMove{});
    // Reset stores a plain zero, without the clamp that would have made it {512, 288}.
    EXPECT_EQ(camera.position, (Vec2{0, 0}));
    EXPECT_EQ(camera.lock, 0);
    EXPECT_EQ(host.distanceResets, 2);
}

// The limits are half a screen from the near edge and half a screen plus one from the far edge: x
// runs 512 to 2559 and y 288 to 2399. The INT32 extremes require the comparison to work without
// overflowing.
TEST_F(CameraTest, PositionIsClampedInsideThePicture) {
    struct Case {
        Vec2 asked, expected;
    } cases[] = {
        {{0, 0}, {512, 288}},
        {{100000, 100000}, {3072 - 512 - 1, 2688 - 288 - 1}},
        {{1500, -5}, {1500, 288}},
        {{INT32_MIN, INT32_MAX}, {512, 2688 - 288 - 1}},
    };
    for (const Case& c : cases) {
        camera.SetPosition(c.asked);
        EXPECT_EQ(camera.position, c.expected) << c.asked.x << "," << c.asked.y;
    }
}

// At width 800 the upper limit, 800 - 512 - 1 = 287, falls below the lower limit of 512. The lower
// one has to win, for a set position and for a scroll alike.
TEST_F(CameraTest, OnAMapNarrowerThanTheScreenXStaysAtHalfTheScreen) {
    host.widths = {800, 500};
    camera.SetPosition({0, 1000});
    EXPECT_EQ(camera.position.x, 512);
    camera.SetPosition({700, 1000});
    EXPECT_EQ(camera.position.x, 512);
    host.keys = {vk::Right};
    camera.Update(16);
    EXPECT_EQ(camera.position.x, 512);
}

TEST_F(CameraTest, KeysScrollByTheFrameTimeAndTheSpeedOption) {
    // speed = frame x 8 x (option x 0.5 + 0.5); a frame of dt moves speed x dt / 100.
    struct Case {
        std::set<uint32_t> keys;
        int32_t option;
        Vec2 step;
    } cases[] = {
        {{vk::Left}, 1, {-20, 0}},
        {{'D'}, 1, {20, 0}},
        {{vk::Left, vk::Right}, 1, {-20, 0}},     // left wins
        {{vk::Numpad0 + 7}, 1, {-20, -20}},       // up and left
        {{vk::Numpad0 + 3}, 1, {20, 20}},
        {{'W', 'S'}, 1, {0, -20}},                // up wins
        {{vk::Numpad0 + 2}, 0, {0, 10}},          // 16 x 8 x 0.5 = 64: 64 x 16 / 100
        {{vk::Down}, 2, {0, 30}},                 // 16 x 8 x 1.5 = 192
        {{vk::Numpad0 + 5}, 1, {0, 0}},
    };
    // With option 1 the speed is 16 x 8 x 1 = 128, and 128 x 16 / 100 = 20.48 gives 20. The
    // fraction is dropped toward zero, so left gives -20, not -21. The position is put back for
    // each case because steps would otherwise add up.
    for (const Case& c : cases) {
        camera.SetPosition({1500, 1300});
        host.keys = c.keys;
        host.speed = c.option;
        camera.Update(16);
        EXPECT_EQ(camera.position, (Vec2{1500 + c.step.x, 1300 + c.step.y})) << c.option;
        EXPECT_EQ(camera.lastDelta, c.step);
        EXPECT_EQ(camera.scroll.kind, c.step == Vec2{} ? battle::kCameraIdle : battle::kCameraKeyboardScroll);
    }
}

TEST_F(CameraTest, ALongFrameScrollsNoFartherThanAHundredMilliseconds) {
    host.keys = {vk::Right};
    host.frameDelta = 4000;
    camera.Update(4000);
    // 100 x 8 x 1 = 800 over 100 ms: one whole step.
    EXPECT_EQ(camera.position.x, 1500 + 800);
    host.frameDelta = -50;  // a clock that ran backwards scrolls nothing
    camera.Update(0);
    EXPECT_EQ(camera.position.x, 2300);
}

// Each update has exactly one obstacle in place, so each must stop the scroll by itself. The lock
// also makes StartMove return 0 and leave the scripted slot idle.
TEST_F(CameraTest, KeysAreIgnoredWhileBlockedUnfocusedOrLocked) {
    host.keys = {vk::Left};
    host.blocked = true;
    camera.Update(16);
    host.blocked = false;
    host.focus = false;
    camera.Update(16);
    host.focus = true;
    camera.lock = 1;
    camera.Update(16);
    EXPECT_EQ(camera.position, (Vec2{1500, 1300}));
    EXPECT_EQ(camera.scroll.kind, battle::kCameraIdle);
    EXPECT_EQ(camera.StartMove(Move(battle::kCameraMoveBy, {0, 0}, {1, 1})), 0);
    EXPECT_EQ(camera.scripted.kind, battle::kCameraIdle);
}

TEST_F(CameraTest, AnInstantMoveLandsInTheFirstUpdate) {
    ASSERT_EQ(camera.StartMove(Move(battle::kCameraMoveBy, {1000, 1000}, {400, -200}, 0, 1000, 1)), 1);
    camera.Update(1);
    EXPECT_EQ(camera.position, (Vec2{1400, 800}));
    EXPECT_EQ(camera.scripted.kind, battle::kCameraIdle);
    // The delta is measured from where the camera stood, {1500, 1300}, not from the move's own
    // start.
    EXPECT_EQ(camera.lastDelta, (Vec2{-100, -500}));

    host.units[4] = {2000, 1500};
    camera.StartMove(Move(battle::kCameraMoveToUnit, {1400, 800}, {}, 4, 1000, 1));
    camera.Update(1);
    EXPECT_EQ(camera.position, (Vec2{2000, 1500}));
    EXPECT_EQ(camera.scripted.kind, battle::kCameraIdle);
}

TEST_F(CameraTest, AMoveEasesWithTheSquareOfTimeOrRunsEvenly) {
    camera.StartMove(Move(battle::kCameraMoveBy, {1000, 1000}, {1000, 400}));
    // Half the time squared is a quarter of the way: 1000 + 1000 / 4 = 1250 and 1000 + 400 / 4 =
    // 1100. With ease 0 below, a quarter of the time reaches the same point.
    camera.Update(500);
    EXPECT_EQ(camera.position, (Vec2{1250, 1100}));
    // This brings the total to 999 ms, one short of the duration, so the slot must still be busy.
    camera.Update(499);
    EXPECT_EQ(camera.scripted.kind, battle::kCameraMoveBy);
    camera.Update(1);
    EXPECT_EQ(camera.position, (Vec2{2000, 1400}));
    EXPECT_EQ(camera.scripted.kind, battle::kCameraIdle);

    camera.StartMove(Move(battle::kCameraMoveBy, {1000, 1000}, {1000, 400}, 0, 1000, 0, 0));
    camera.Update(250);
    EXPECT_EQ(camera.position, (Vec2{1250, 1100}));
}

TEST_F(CameraTest, AMoveToAUnitThatLeavesKeepsTheCameraUntilItsTimeRunsOut) {
    host.units[7] = {2500, 2000};
    camera.StartMove(Move(battle::kCameraMoveToUnit, {1500, 1300}, {}, 7, 1000, 0, 0));
    camera.Update(500);
    EXPECT_EQ(camera.position, (Vec2{2000, 1650}));
    host.units.erase(7);
    // The clock of the move keeps running without its unit: 900 ms here, then 1000 ms ends it,
    // with no jump to a last known point.
    camera.Update(400);
    EXPECT_EQ(camera.position, (Vec2{2000, 1650}));
    EXPECT_EQ(camera.scripted.kind, battle::kCameraMoveToUnit);
    camera.Update(100);
    EXPECT_EQ(camera.position, (Vec2{2000, 1650}));
    EXPECT_EQ(camera.scripted.kind, battle::kCameraIdle);
}

TEST_F(CameraTest, AFollowSurvivesUntilAKeyboardScroll) {
    host.units[3] = {1800, 1400};
    // The duration of 10 ms is shorter than one update, which shows that a follow does not end by
    // time.
    camera.StartMove(Move(battle::kCameraFollowUnit, {}, {}, 3, 10));
    for (int i = 0; i < 5; ++i) {
        host.units[3].x += 30;
        camera.Update(16);
        EXPECT_EQ(camera.position, host.units[3]);
    }
    EXPECT_EQ(camera.scripted.kind, battle::kCameraFollowUnit);
    host.units.erase(3);  // a follow of a unit that left stays put and stays
    camera.Update(16);
    EXPECT_EQ(camera.position, (Vec2{1950, 1400}));
    EXPECT_EQ(camera.scripted.kind, battle::kCameraFollowUnit);

    host.keys = {vk::Up};
    // The same update drops the follow and applies the scroll step, 1400 - 20 = 1380.
    camera.Update(16);
    EXPECT_EQ(camera.scripted.kind, battle::kCameraIdle);
    EXPECT_EQ(camera.position, (Vec2{1950, 1380}));
}

TEST_F(CameraTest, CancelFollowEndsOnlyAFollow) {
    camera.StartMove(Move(battle::kCameraMoveBy, {1000, 1000}, {10, 10}));
    camera.CancelFollow();
    EXPECT_EQ(camera.scripted.kind, battle::kCameraMoveBy);
    // Starting a follow replaces the move still in the scripted slot.
    camera.StartMove(Move(battle::kCameraFollowUnit, {}, {}, 1));
    camera.CancelFollow();
    EXPECT_EQ(camera.scripted.kind, battle::kCameraIdle);
}

TEST_F(CameraTest, ADisplayVariantChangeRescalesPositionAndSlots) {
    camera.SetPosition({1536, 1344});
    camera.StartMove(Move(battle::kCameraMoveBy, {3072, 2688}, {-1536, 1344}));
    // Both axes shrink by 1920 / 3072 = 1680 / 2688 = 5 / 8, so 1536 becomes 960 and 1344 becomes
    // 840. The running move is scaled too, including its negative delta; otherwise it would head
    // for a point of the old picture.
    camera.SetDisplayVariant(1);
    EXPECT_EQ(camera.position, (Vec2{960, 840}));
    EXPECT_EQ(camera.scripted.start, (Vec2{1920, 1680}));
    EXPECT_EQ(camera.scripted.delta, (Vec2{-960, 840}));
    camera.SetDisplayVariant(1);  // unchanged: no second rescale
    EXPECT_EQ(camera.position, (Vec2{960, 840}));
    camera.SetDisplayVariant(0);
    EXPECT_EQ(camera.position, (Vec2{1536, 1344}));

    host.widths = {0, 0};  // an unknown size rescales nothing
    camera.SetDisplayVariant(1);
    EXPECT_EQ(camera.position, (Vec2{1536, 1344}));
}

TEST_F(CameraTest, TheListenerStandsOverTheGroundUnderTheCentre) {
    camera.SetPosition({2000, 1000});
    // The ground of a picture point is four times the point here.
    EXPECT_FLOAT_EQ(host.listener[0], 8000.0f);
    // The height is a fixed 5000 in the second component; ground y goes to the third.
    EXPECT_FLOAT_EQ(host.listener[1], 5000.0f);
    EXPECT_FLOAT_EQ(host.listener[2], 4000.0f);
    const int before = host.listenerMoves;
    host.widths = {0, 0};
    camera.SetPosition({10, 10});  // without a picture nothing is applied
    EXPECT_EQ(host.listenerMoves, before);
    // The point is stored as asked, not clamped, even though the heights are still known.
    EXPECT_EQ(camera.position, (Vec2{10, 10}));
}

// At a battle's start the program's camera gives the sound system the battle's 3D
// distances: 4000 and 8000 game units, roll-off 0.01, doppler 1.
TEST(BattleCameraSound, ABattlesStartSetsTheSoundSystemsDistances) {
    CRecordingSoundService sound;
    ISoundService* previous = SetSoundService(&sound);
    BattleCamera camera;
    camera.SetHost(nullptr);  // the program's host
    camera.Reset();
    // Put back before `sound` leaves scope, so the global service never points at a destroyed
    // object.
    SetSoundService(previous);
    int32_t set = 0;
    for (const auto& c : sound.calls)
        if (c.name == "SetSound3DDistances") {
            ++set;
            EXPECT_EQ(c.a, 4000);
            EXPECT_EQ(c.b, 8000);
        }
    EXPECT_EQ(set, 1);
    EXPECT_FLOAT_EQ(sound.rolloffFactor, 0.01f);
    EXPECT_FLOAT_EQ(sound.dopplerFactor, 1.0f);
}

}  // namespace
