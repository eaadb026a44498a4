// CBtlMoveWindow: the base of the battle screen's movable windows (command
// windows, delegation menu, mini map window, totals window). A window shows its
// background picture, stands in the scene's view with a place in the scene's
// window list, and cooperates with the battle map: a map drag keeps scrolling
// while the pointer crosses the window, a press outside it reaches the map, and
// only the picture's opaque pixels catch the pointer.
#pragma once

#include <cstdint>

#include "battle/screen/windows/BtlWindowScene.h"
#include "graphics/view/View.h"

namespace zngl {
class IMemoryAllocator;
}

namespace battle::screen {

class CBtlMoveWindow : public CView {
public:
    CBtlMoveWindow() = default;
    ~CBtlMoveWindow() override = default;

    // Builds the window on the picture at the position (the picture's size) under
    // the scene's view. 1 when the window got an entry in the scene's list, 0 when
    // the list was full or there is no scene; the window is built and shown either
    // way. A missing picture is logged and leaves a 0 x 0 window.
    int32_t Create(int32_t imageId, VxPoint position, zngl::IMemoryAllocator* allocator);
    // Input off, own sprite freed, out of the scene's view.
    void Release() override;
    void SetVisible(bool on) override = 0;
    void OnMouseMove(VxPoint p) override;
    void OnLButtonDown(VxPoint p) override;
    void OnLButtonUp(VxPoint p) override;
    // The per-frame refresh of windows that show changing values.
    virtual void Update() = 0;
    // The window at p, its parts at p + 1 and their parts at p + 2.
    virtual void SetWindowPriority(int32_t p) = 0;
};

}  // namespace battle::screen
