// The battle's mini map picture as the mini map window hosts it: the picture
// stands in the window at (44, 29), shows and hides with it, redraws every
// frame at the window's place and turns the window's presses, drags and right
// clicks into camera jumps and ground positions.
#pragma once

#include <cstdint>

#include "battle/screen/BattleScreenSeams.h"
#include "battle/screen/world/MiniMap.h"

namespace battle {
class BattleCamera;
class IBattleResources;
class MapView;
}  // namespace battle

namespace battle::screen {

struct MiniMapPictureParts {
    CView* window = nullptr;                // the mini map window
    const IMiniMapWorld* world = nullptr;   // what the picture shows
    const MapView* view = nullptr;          // the battle map view (its zoom)
    BattleCamera* camera = nullptr;         // the camera a press moves
    IBattleResources* resources = nullptr;  // null: the program's
    zngl::IMemoryAllocator* allocator = nullptr;
    int32_t mapCode = 0;
    bool quick = false;  // no view corner marks
    int32_t priority = 0;
};

class MiniMapWindowPicture final : public IMiniMapInput {
public:
    static constexpr int32_t kPictureX = 44, kPictureY = 29;

    // False when the picture cannot be made (logged by the mini map).
    bool Create(const MiniMapPictureParts& parts);
    void Destroy();
    bool IsCreated() const { return map_.IsCreated(); }
    BtlMiniMap& Map() { return map_; }
    const BtlMiniMap& Map() const { return map_; }

    // ---- IMiniMapInput ------------------------------------------------------------
    bool Holds(Vec2 point) const override;
    void Press(Vec2 point) override;
    void Drag(Vec2 point) override;
    void Release() override { map_.tracking = 0; }
    bool Tracking() const override { return map_.tracking != 0; }
    bool PointAt(Vec2 point, Vec2& position) const override;
    void Show(bool shown) override;
    void SetPicturePriority(int32_t priority) override;
    void Redraw() override;

private:
    void Place();
    BtlMiniMap map_;
    MiniMapPictureParts parts_;
};

}  // namespace battle::screen
