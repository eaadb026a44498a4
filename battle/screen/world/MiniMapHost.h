// The bare view that holds the battle's mini map until its own window is
// built: 260 x 280 with the picture at (44, 29). A press on the picture jumps
// the camera there and takes the pointer; a drag while held follows; the
// release ends the tracking.
#pragma once

#include <cstdint>

#include "battle/screen/world/MiniMap.h"
#include "graphics/view/View.h"

namespace battle {

class CMiniMapHostView final : public CView {
public:
    static constexpr int32_t kWidth = 260, kHeight = 280;
    static constexpr int32_t kPictureX = 44, kPictureY = 29;
    static constexpr uint32_t kBackground = 0xC0182018u;

    CMiniMapHostView() = default;
    ~CMiniMapHostView() override;

    // The view at `at` (relative to the parent) and its mini map of the map
    // code; the corner marks are drawn unless the battle is quick. False when
    // the mini map cannot be made (the view then stays empty).
    bool Create(CView* parent, VxPoint at, int32_t priority, zngl::IMemoryAllocator* allocator, int32_t mapCode,
                bool quick, IBattleResources* resources = nullptr);
    void Destroy();
    // A new place (relative to the parent): the background and the picture follow.
    void MoveTo(VxPoint at);
    // One frame: the zoom of the scene, then the picture redrawn.
    void DrawFrame(const IMiniMapWorld& world, int32_t zoom);

    BtlMiniMap& Map() { return map_; }
    const BtlMiniMap& Map() const { return map_; }

    void OnLButtonDown(VxPoint p) override;
    void OnMouseMove(VxPoint p) override;
    void OnLButtonUp(VxPoint p) override;
    void SetVisible(bool on) override;

private:
    void PlaceSprites();

    BtlMiniMap map_;
    CVexorColourSprite background_;
    bool created_ = false;
};

}  // namespace battle
