// CSliderView: a horizontal slider for an integer value between a minimum and a
// maximum: "最小" and "最大" text buttons at the ends, step buttons inside them that
// repeat while held, and between them a track with a fill bar and a draggable knob.
// Every change of the value goes to the owner as a click notification carrying the
// view's id and the knob offset (value field). The arithmetic is in SliderMath.h.
//
// Layout relative to the view (W the layout width, every part 36 high at y 0):
// "最小" 0 (90 wide), left frame 90 (42), step down 95 (32), track 128 (W - 256), knob
// 128 + offset (20), step up W - 127 (32), right frame W - 132 (42), "最大" W - 90 (90).
#pragma once

#include <array>
#include <cstdint>

#include "ui/widgets/controls/Buttons.h"
#include "ui/inputs/SliderMath.h"
#include "ui/widgets/pictures/ImageSprites.h"

namespace zngl {
class IMemoryAllocator;
}

class CSliderView : public CView {
public:
    enum Part { kTrack = 0, kFill, kLeftFrame, kRightFrame, kKnob, kPartCount };
    // Ids of the buttons relative to the view's id.
    static constexpr int32_t kStepDownId = 1, kStepUpId = 2, kMinimumId = 3, kMaximumId = 4;

    CSliderView();
    ~CSliderView() override;

    // Once: the parts under the parent at the rectangle (allocator null: the system
    // allocator); image set 83 and the shared sets 6 to 9 are held until the release.
    bool Create(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, CView* parent, int32_t x, int32_t y,
                int32_t width, int32_t height);
    void Release() override;

    // Range and value; with automatic step the arrow step is 1 below a range of 1000,
    // else 100. The value is then clamped.
    void SetRange(uint32_t minimum, uint32_t maximum, uint32_t value, bool automaticStep);
    // Raises the value to the minimum, lowers it to the maximum, moves the knob.
    void ClampValue();
    // The value of a pixel offset along the track, then clamped.
    void SetValueFromOffset(int32_t offset);
    void SetArrowStep(uint32_t step) { step_ = step; }

    uint32_t Minimum() const { return minimum_; }
    uint32_t Value() const { return value_; }
    uint32_t Maximum() const { return maximum_; }
    uint32_t ArrowStep() const { return step_; }
    int32_t Travel() const { return travel_; }
    int32_t TrackWidth() const { return trackWidth_; }
    int32_t KnobOffset() const { return knobOffset_; }
    bool IsCreated() const { return created_; }
    bool IsDragging() const { return dragging_; }
    CImageSprite& PartSprite(Part p) { return sprites_[static_cast<size_t>(p)]; }
    CVexorNarButton& StepDownButton() { return stepDown_; }
    CVexorNarButton& StepUpButton() { return stepUp_; }
    CVexorStrNarButton& MinimumButton() { return minButton_; }
    CVexorStrNarButton& MaximumButton() { return maxButton_; }

    // Moving the view (or one of its ancestors: call Relayout) moves the parts' sprites.
    void SetRect(const VxRect& rect) override;
    void Relayout();
    void SetVisible(bool on) override;
    void SetInputEnabled(bool on) override;
    void OnMouseLeave() override;
    void OnMouseMove(VxPoint p) override;
    void OnLButtonDown(VxPoint p) override;
    void OnLButtonUp(VxPoint p) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;
    bool DetachSprites() override;

private:
    void UpdateKnob();
    void RefreshButtons();
    void PlaceParts();
    bool InTrack(int32_t x, int32_t y) const {
        return x >= slider::kTrackX && x < slider::kTrackX + trackWidth_ && y >= 0 && y < slider::kHeight;
    }

    uint32_t minimum_ = 0;
    uint32_t value_ = 0;
    uint32_t maximum_ = 1;
    uint32_t step_ = 1;
    std::array<CImageSprite, kPartCount> sprites_;
    CVexorNarButton stepDown_, stepUp_;
    CVexorStrNarButton minButton_, maxButton_;
    int32_t layoutWidth_ = 0;
    int32_t trackWidth_ = 0;
    int32_t travel_ = 0;
    int32_t knobOffset_ = 0;
    int32_t fillWidth_ = -1;
    bool created_ = false;
    bool dragging_ = false;
};
