// The battle camera over the battle the screen shows.
#include "battle/screen/ScreenCamera.h"

#include <algorithm>

#include "battle/field/MapView.h"
#include "battle/scene/BattleHarness.h"
#include "battle/scene/BattleScene.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitSoldier.h"

namespace battle::screen {

// Answers the battle camera's questions from the harness's current view, units and scene, and
// turns scroll, centre and zoom requests into camera state. The camera's position leads: Apply
// pushes it into the map view, while Reset goes the other way and seeds the camera from the view.
// ScrollBy and a timed CentreOn only start a move, so nothing shows until Update steps the camera
// and applies it.
std::array<int32_t, 2> ScreenCameraHost::ScreenSize() const {
    const MapView& v = harness_.View();
    return {v.viewWidth, v.viewHeight};
}

int32_t ScreenCameraHost::MapWidth(int32_t variant) const {
    const MapView& v = harness_.View();
    // A negative mapCode yields width 0 instead of asking the view for a size.
    return v.mapCode >= 0 ? v.GetMapWidth(variant) : 0;
}

int32_t ScreenCameraHost::MapHeight(int32_t variant) const {
    const MapView& v = harness_.View();
    return v.mapCode >= 0 ? v.GetMapHeight(variant) : 0;
}

bool ScreenCameraHost::UnitMapPoint(int32_t unit, int32_t variant, Vec2& out) const {
    const CUnitFormation* u = harness_.Units().GetActiveUnit(unit);
    // A false return leaves out untouched.
    if (!u || u->soldierList.Empty() || !u->GetLeaderSoldier()) return false;
    const Vec2 at = u->GetLeaderSoldier()->position;
    const int32_t x = at.x >> 10, y = at.y >> 10;
    const MapView& v = harness_.View();
    // Positions carry 10 fraction bits and cells are 50 units wide: x 128000 becomes 125, cell 2.
    // An unbuilt grid isn't read and counts as layer 0.
    const int32_t layer = std::clamp(harness_.Grid().IsBuilt() ? harness_.Grid().CellAt(x / 50, y / 50).level : 0, 0, 2);
    out = v.PlaceBattleMapPoint(variant, layer, x, y);
    return true;
}

Vec2 ScreenCameraHost::MapPointToWorld(int32_t variant, Vec2 mapPoint) const {
    return harness_.View().MapPointToGround(variant, mapPoint);
}

bool ScreenCameraHost::IsInputBlocked() const { return harness_.Scene().IsBattleInputBlocked(); }
int32_t ScreenCameraHost::FrameDelta() const { return harness_.Scene().state.frameDelta; }
int32_t ScreenCameraHost::ScrollSpeed() const { return harness_.Scene().state.scrollSpeed; }

ScreenCamera::ScreenCamera(BattleHarness& harness, const IBattleInput& input) : harness_(harness), host_(harness, input) {
    // host_ is declared before camera_, so it is built first and outlives the camera that points
    // at it.
    camera_.SetHost(&host_);
}

void ScreenCamera::Reset() {
    camera_.Reset();
    camera_.displayVariant = harness_.View().zoom;
    camera_.SetPosition(harness_.View().centre);
    Apply();
}

void ScreenCamera::Apply() { harness_.View().ScrollMapView(camera_.position); }

void ScreenCamera::ScrollBy(Vec2 pixels, int32_t ms) {
    CameraMove m;
    m.kind = kCameraMoveBy;
    m.start = camera_.position;
    m.delta = pixels;
    // The floor of 1 also keeps a negative ms from becoming a huge unsigned duration; such moves
    // are marked instant instead.
    m.duration = static_cast<uint32_t>(std::max(ms, 1));
    m.ease = 0;
    m.instant = ms <= 0 ? 1 : 0;
    camera_.StartMove(m);
}

void ScreenCamera::CentreOn(Vec2 position, int32_t ms) {
    const int32_t wx = position.x >> 10, wy = position.y >> 10;
    const int32_t layer =
        std::clamp(harness_.Grid().IsBuilt() ? harness_.Grid().CellAt(wx / 50, wy / 50).level : 0, 0, 2);
    const Vec2 to = harness_.View().PlaceBattleMapPoint(camera_.displayVariant, layer, wx, wy);
    CameraMove m;
    m.kind = kCameraMoveBy;
    m.start = camera_.position;
    // Moves are relative: from (100, 200) to (400, 150) the delta is (300, -50).
    m.delta = {to.x - camera_.position.x, to.y - camera_.position.y};
    m.duration = static_cast<uint32_t>(std::max(ms, 1));
    m.instant = ms <= 0 ? 1 : 0;
    camera_.StartMove(m);
    // An immediate centring is stepped and applied within this call, unlike an immediate ScrollBy,
    // which waits for the next Update.
    if (ms <= 0) Update(0);
}

void ScreenCamera::SetZoom(int32_t zoom) {
    // Anything but 1 means zoom 0, so the view and the camera get the same variant.
    zoom = zoom == 1 ? 1 : 0;
    MapView& v = harness_.View();
    v.SetMapZoom(v.centre, zoom);
    camera_.SetDisplayVariant(zoom);
    Apply();
}

void ScreenCamera::Update(int32_t frameMs) {
    camera_.Update(static_cast<uint32_t>(std::max(frameMs, 0)));
    Apply();
}

}  // namespace battle::screen
