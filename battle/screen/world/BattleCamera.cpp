/*
 * Turns one move slot into a new view centre each frame, clamps it to the map picture and places
 * the sound listener over the matching ground point. A scripted move drives the frame unless its
 * slot is idle or a key press breaks a follow; the scroll slot, refilled from the keys, then takes
 * over. SetPosition, Update and SetDisplayVariant all end in ClampAndApply, which needs the
 * current display variant and a known map size. Outside state is read through the camera host,
 * whose program version falls back to harmless defaults when a service is absent.
 */
#include "battle/screen/world/BattleCamera.h"

#include <algorithm>
#include <cfloat>
#include <span>

#include "battle/field/MapView.h"
#include "battle/scene/BattleScene.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitSoldier.h"
#include "frame/MainWindow.h"
#include "graphics/display/DisplayManager.h"
#include "platform/KeyCodes.h"
#include "platform/Window.h"
#include "sound/SoundService.h"

namespace battle {

namespace {

namespace vk = platform::vk;

// Keys of each scroll direction (arrows, WASD and the keypad's corners).
constexpr uint32_t kLeftKeys[] = {vk::Left, uint32_t{'A'}, vk::Numpad0 + 7, vk::Numpad0 + 4, vk::Numpad0 + 1};
// The keypad's corner keys stand in a horizontal and a vertical list, so one key scrolls
// diagonally.
constexpr uint32_t kRightKeys[] = {vk::Right, uint32_t{'D'}, vk::Numpad0 + 9, vk::Numpad0 + 6,
                                   vk::Numpad0 + 3};
constexpr uint32_t kUpKeys[] = {vk::Up, uint32_t{'W'}, vk::Numpad0 + 7, vk::Numpad0 + 8, vk::Numpad0 + 9};
constexpr uint32_t kDownKeys[] = {vk::Down, uint32_t{'S'}, vk::Numpad0 + 1, vk::Numpad0 + 2,
                                  vk::Numpad0 + 3};

// A frame longer than this scrolls no farther than one of this length.
constexpr int32_t kLongestScrollFrameMs = 100;
constexpr uint32_t kScrollDurationMs = 100;
constexpr float kListenerHeight = 5000.0f;

bool AnyDown(const ICameraHost& host, std::span<const uint32_t> keys) {
    return std::any_of(keys.begin(), keys.end(), [&](uint32_t k) { return host.IsKeyDown(k); });
}

// Casting a double outside the int32 range is undefined, so both ends saturate first.
int32_t Truncate(double v) {
    if (!(v > INT32_MIN)) return INT32_MIN;  // NaN included
    if (v >= INT32_MAX) return INT32_MAX;
    return static_cast<int32_t>(v);
}

// start + the share t of delta, the share truncated toward zero (so a step
// left is as long as a step right).
int32_t Step(int32_t start, double delta, double t) {
    // With start 10 and t 0.5, deltas 5 and -5 give 12 and 8; truncating only the sum would give
    // 12 and 7.
    return Truncate(start + static_cast<double>(Truncate(delta * t)));
}

// The product is formed in 64 bits, and from must not be 0, which SetDisplayVariant checks first.
// A v of 300 going from width 1500 to 1000 becomes 200.
int32_t Rescale(int32_t v, int32_t to, int32_t from) {
    return Clamp64(static_cast<int64_t>(to) * v / from, INT32_MIN, INT32_MAX);
}

class ProgramHost final : public ICameraHost {
public:
    std::array<int32_t, 2> ScreenSize() const override {
        if (const CVexorDisplayManager* d = GetDisplayManager()) return {d->Width(), d->Height()};
        if (const MapView* v = GetMapView()) return {v->viewWidth, v->viewHeight};
        return {0, 0};
    }
    int32_t MapWidth(int32_t variant) const override {
        const MapView* v = GetMapView();
        // A width of 0 makes ClampAndApply leave the position and the listener alone.
        return v && v->mapCode >= 0 ? v->GetMapWidth(variant) : 0;
    }
    int32_t MapHeight(int32_t variant) const override {
        const MapView* v = GetMapView();
        return v && v->mapCode >= 0 ? v->GetMapHeight(variant) : 0;
    }
    bool UnitMapPoint(int32_t unit, int32_t variant, Vec2& out) const override {
        const UnitManager* units = GetUnitManager();
        const MapView* view = GetMapView();
        const CUnitFormation* u = units ? units->GetActiveUnit(unit) : nullptr;
        if (!u || !view || u->soldierList.Empty() || !u->GetLeaderSoldier()) return false;
        const Vec2 at = u->GetLeaderSoldier()->position;
        // Soldier positions carry ten fractional bits, and a cell is 50 units wide: 512000 >> 10
        // is 500, which lies in cell 10.
        const int32_t x = at.x >> 10, y = at.y >> 10;
        const int32_t layer = std::clamp(view->GetCellHeightLayer(x / 50, y / 50), 0, kHeightLayers - 1);
        out = view->PlaceBattleMapPoint(variant, layer, x, y);
        return true;
    }
    Vec2 MapPointToWorld(int32_t variant, Vec2 mapPoint) const override {
        const MapView* v = GetMapView();
        return v ? v->MapPointToGround(variant, mapPoint) : Vec2{};
    }
    bool IsInputBlocked() const override {
        const CBtlSceneManager* s = GetBattleScene();
        // Without a scene the input counts as blocked, so no key scrolls outside a battle.
        return !s || s->IsBattleInputBlocked();
    }
    bool HasKeyboardFocus() const override {
        const platform::IWindow* w = GetMainWindow();
        return w && w->IsActive();
    }
    bool IsKeyDown(uint32_t key) const override {
        const platform::IWindow* w = GetMainWindow();
        return w && w->IsKeyDown(key);
    }
    int32_t FrameDelta() const override {
        const CBtlSceneManager* s = GetBattleScene();
        return s ? s->state.frameDelta : 0;
    }
    int32_t ScrollSpeed() const override {
        const CBtlSceneManager* s = GetBattleScene();
        return s ? s->state.scrollSpeed : 0;
    }
    void PlaceListener(float x, float y, float z) override {
        ::SetListenerPosition(x, y, z);
        // Looking straight down, the top of the picture ahead.
        ::SetListenerOrientation(0.0f, -1.0f, 0.0f, 0.70710677f, 0.0f, -0.70710677f);
        ::SetSoundCutoffDistance(FLT_MAX);
    }
    // A battle's positional sounds: distances 4000 to 8000 game units, a gentle roll-off.
    void SetBattleSoundDistances() override { ::SetSound3DDistances(4000.0f, 8000.0f, 0.01f, 1.0f); }
};

}  // namespace

ICameraHost& ProgramCameraHost() {
    static ProgramHost host;
    return host;
}

BattleCamera& GetBattleCamera() {
    static BattleCamera camera;
    return camera;
}

ICameraHost* BattleCamera::Host() const { return host_ ? host_ : &ProgramCameraHost(); }

// The display variant and the host stay as they are. The zero position is not clamped here; the
// next Update or SetPosition does that.
void BattleCamera::Reset() {
    scripted = CameraMove{};
    scroll = CameraMove{};
    position = {};
    lastDelta = {};
    lock = 0;
    Host()->SetBattleSoundDistances();
}

// A new move replaces a running one. Start and elapsed are taken as given, so the caller fills
// them in. The lock refuses new moves, but Update still runs one already in the slot.
int32_t BattleCamera::StartMove(const CameraMove& move) {
    if (lock != 0) return 0;
    scripted = move;
    return 1;
}

void BattleCamera::SetPosition(Vec2 point) {
    const Vec2 before = position;
    position = point;
    ClampAndApply();
    // Measured after clamping, so at the picture's edge it holds the distance really moved, not
    // the one asked for.
    lastDelta = {position.x - before.x, position.y - before.y};
}

void BattleCamera::CancelFollow() {
    if (scripted.kind == kCameraFollowUnit) scripted.kind = kCameraIdle;
}

bool BattleCamera::KeyboardScroll() {
    ICameraHost& host = *Host();
    // Idled before the early returns, so that a frame without a scroll leaves Update a slot that
    // moves nothing.
    scroll.kind = kCameraIdle;
    if (host.IsInputBlocked() || lock != 0 || !host.HasKeyboardFocus()) return false;
    const int32_t frame = std::clamp(host.FrameDelta(), 0, kLongestScrollFrameMs);
    const int32_t option = std::clamp(host.ScrollSpeed(), 0, 2);
    // Options 0, 1 and 2 give factors 0.5, 1.0 and 1.5: a 16 ms frame yields 64, 128 or 192.
    // Update then applies only a share of this.
    const int32_t speed = static_cast<int32_t>(frame * 8 * (option * 0.5 + 0.5));
    // Left wins when left and right are both held, as up does over down.
    const int32_t dx = AnyDown(host, kLeftKeys) ? -speed : AnyDown(host, kRightKeys) ? speed : 0;
    const int32_t dy = AnyDown(host, kUpKeys) ? -speed : AnyDown(host, kDownKeys) ? speed : 0;
    if (dx == 0 && dy == 0) return false;
    scroll.kind = kCameraKeyboardScroll;
    scroll.start = position;
    scroll.delta = {dx, dy};
    scroll.duration = kScrollDurationMs;
    return true;
}

void BattleCamera::Update(uint32_t elapsedMs) {
    const Vec2 before = position;
    CameraMove* active = &scripted;
    if (scripted.kind == kCameraIdle) {
        KeyboardScroll();
        active = &scroll;
    } else if (scripted.kind == kCameraFollowUnit && KeyboardScroll()) {
        // A key press ends the follow for good. Moves by a delta or to a unit never reach this
        // test, so keys cannot interrupt them.
        scripted.kind = kCameraIdle;
        active = &scroll;
    }

    CameraMove& m = *active;
    if (m.kind == kCameraKeyboardScroll) {
        // The step of a long frame is that of the longest one counted.
        const uint32_t dt = std::min<uint32_t>(elapsedMs, kLongestScrollFrameMs);
        // The slot is refilled every frame, so elapsed is not kept. With a delta of 128 and 16 ms,
        // t is 0.16 and the step 20 pixels.
        const double t = m.duration ? static_cast<double>(dt) / m.duration : 1.0;
        position = {Step(m.start.x, m.delta.x, t), Step(m.start.y, m.delta.y, t)};
    } else if (m.kind == kCameraMoveBy || m.kind == kCameraMoveToUnit || m.kind == kCameraFollowUnit) {
        // Saturates instead of wrapping, which would send a timed move back to its beginning.
        m.elapsed = elapsedMs > UINT32_MAX - m.elapsed ? UINT32_MAX : m.elapsed + elapsedMs;
        double t = 1.0;
        bool finished = true;
        // Once the time is up t stays exactly 1, so the move lands on its end point. A duration of
        // 0 fails this test too and never becomes a divisor.
        if (m.instant == 0 && m.elapsed < m.duration) {
            t = static_cast<double>(m.elapsed) / m.duration;
            if (m.ease != 0) t *= t;
            finished = false;
        }
        if (m.kind == kCameraMoveBy) {
            position = {Step(m.start.x, m.delta.x, t), Step(m.start.y, m.delta.y, t)};
        } else {
            Vec2 target;
            // The unit is looked up afresh each frame, so the end point moves with it. While it
            // cannot be found the position holds; a move to it still runs out, but a follow waits.
            if (Host()->UnitMapPoint(m.unit, displayVariant, target)) {
                if (m.kind == kCameraMoveToUnit) {
                    position = {Step(m.start.x, static_cast<double>(target.x) - m.start.x, t),
                                Step(m.start.y, static_cast<double>(target.y) - m.start.y, t)};
                } else {
                    position = target;
                }
            }
            if (m.kind == kCameraFollowUnit) finished = false;
        }
        if (finished) m.kind = kCameraIdle;
    }
    // Runs on idle frames too, so a changed screen or map size takes effect without a move.
    ClampAndApply();
    lastDelta = {position.x - before.x, position.y - before.y};
}

void BattleCamera::SetDisplayVariant(int32_t variant) {
    ICameraHost& host = *Host();
    const int32_t old = displayVariant;
    displayVariant = variant;
    if (old != variant) {
        const int32_t ow = host.MapWidth(old), oh = host.MapHeight(old);
        const int32_t nw = host.MapWidth(variant), nh = host.MapHeight(variant);
        // An unknown size on either side leaves the coordinates unscaled and also keeps zero out
        // of Rescale's divisor.
        if (ow != 0 && oh != 0 && nw != 0 && nh != 0) {
            auto scale = [&](Vec2& p) { p = {Rescale(p.x, nw, ow), Rescale(p.y, nh, oh)}; };
            scale(position);
            for (CameraMove* m : {&scripted, &scroll}) {
                scale(m->start);
                // Deltas are scaled along with the starts, so a move under way still ends at the
                // same spot of the picture.
                scale(m->delta);
            }
        }
    }
    ClampAndApply();
}

void BattleCamera::ClampAndApply() {
    ICameraHost& host = *Host();
    const int32_t mw = host.MapWidth(displayVariant), mh = host.MapHeight(displayVariant);
    if (mw == 0 || mh == 0) return;
    const auto [w, h] = host.ScreenSize();
    // The lower bound is applied last and wins when the picture is smaller than the screen. For a
    // screen 800 wide, a 2000 wide map allows 400 to 1599, while a 600 wide one always gives 400.
    position.x = std::max(std::min(position.x, mw - w / 2 - 1), w / 2);
    position.y = std::max(std::min(position.y, mh - h / 2 - 1), h / 2);

    // The listener over the ground point under the screen centre, from the
    // ground points of three picture corners.
    const Vec2 origin = host.MapPointToWorld(displayVariant, {0, 0});
    const Vec2 right = host.MapPointToWorld(displayVariant, {mw - 1, 0});
    const Vec2 down = host.MapPointToWorld(displayVariant, {0, mh - 1});
    // At least 1, so a picture one pixel wide or high does not divide by zero.
    const int64_t sx = std::max(1, mw - 1), sy = std::max(1, mh - 1);
    // Adds the shares of the way along the top and left edges. With origin 0, right 1000, down
    // -1000, both spans 2000 and position (1000, 500), this is 500 - 250 = 250.
    const int64_t wx = origin.x + (static_cast<int64_t>(right.x) - origin.x) * position.x / sx +
                       (static_cast<int64_t>(down.x) - origin.x) * position.y / sy;
    const int64_t wy = origin.y + (static_cast<int64_t>(right.y) - origin.y) * position.x / sx +
                       (static_cast<int64_t>(down.y) - origin.y) * position.y / sy;
    // The ground's y becomes the listener's z; its height is the same at either display variant.
    host.PlaceListener(static_cast<float>(wx), kListenerHeight, static_cast<float>(wy));
}

}  // namespace battle
