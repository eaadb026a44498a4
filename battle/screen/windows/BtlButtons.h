// The battle windows' buttons. Each carries six state surfaces of its own, made
// at the button's size when it is placed, so that a window composes the looks
// itself (pictures copied in, bars drawn over); and each passes pointer events
// on so that a map drag keeps scrolling, and a window drag keeps moving, while
// the pointer crosses it.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/Surface.h"
#include "ui/widgets/controls/Buttons.h"

namespace zngl {
class IMemoryAllocator;
}

namespace battle::screen {

// The image button: state i shows own surface i.
class CBtlButton : public CVexorButton {
public:
    CBtlButton() = default;
    ~CBtlButton() override;
    // Places the button under the parent with the id, rectangle, priority and
    // allocator, makes the six state surfaces (cleared) and shows, enables and
    // links it. False without an allocator or when a surface cannot be made (the
    // states made before stay).
    bool Create(int32_t id, const VxRect& rect, CView* parent, zngl::IMemoryAllocator* allocator, int32_t priority);
    // Unlinks the button, drops hover, capture, input, enabled and shown, frees
    // the state surfaces' pixels.
    void Release() override;
    // Tracking, then the scene's move handler while the map is dragged.
    void OnMouseMove(VxPoint p) override;
    // While the battlefield view runs, the scene hides its pop-ups.
    void OnRButtonUp(VxPoint p) override;
    CVexorSurface& Look(int n) { return looks_[static_cast<std::size_t>(n)]; }
    bool Placed() const { return placed_; }

protected:
    std::array<CVexorSurface, kButtonStates> looks_;
    bool placed_ = false;
};

// The text button: caption and skin as the toolkit's, six own surfaces beside.
class CBtlStrButton : public CVexorStrButton {
public:
    CBtlStrButton() = default;
    ~CBtlStrButton() override;
    bool Create(int32_t id, const VxRect& rect, CView* parent, zngl::IMemoryAllocator* allocator, int32_t priority);
    void Release() override;
    void OnMouseMove(VxPoint p) override;
    // The press also reaches the parent (a movable window starts its drag).
    void OnLButtonDown(VxPoint p) override;
    // The release, then the scene's release handler while the map is dragged.
    void OnLButtonUp(VxPoint p) override;
    CVexorSurface& Look(int n) { return looks_[static_cast<std::size_t>(n)]; }

private:
    std::array<CVexorSurface, kButtonStates> looks_;
};

// The row button of a command window: a press starts a row drag, moves carry
// the drag picture and the release drops the row.
class CBtlDruggableButton : public CBtlButton {
public:
    void OnMouseMove(VxPoint p) override;
    void OnLButtonDown(VxPoint p) override;
    void OnLButtonUp(VxPoint p) override;
};

// Places the button at {position, size} and copies picture i (whole, from its
// image set) into state i at the button's size. Windows repeat pictures where
// states look alike. False when the button or allocator is missing or placing
// fails; a picture no loaded set holds is logged and leaves its state blank.
bool CreateBtlImageButton(VxPoint position, zngl::IMemoryAllocator* allocator, CView* parent, VxPoint size,
                          CBtlButton* button, int32_t id, const std::array<int32_t, kButtonStates>& images,
                          int32_t priority = 1);

// A button's size: its first picture's, or 32 x 32 when no loaded set holds it
// (logged with the owner's name).
VxPoint BtlButtonPictureSize(int32_t imageId, const char* owner);

// A row button of the rectangle; false when the button is missing.
bool CreateBtlDruggableButton(zngl::IMemoryAllocator* allocator, const VxRect& rect, CView* parent, int32_t id,
                              CBtlDruggableButton* button);

// The number-group buttons' moves and releases reach the scene while the map is dragged.
void ForwardScalableButtonInput(void* scene, int kind, VxPoint p);

}  // namespace battle::screen
