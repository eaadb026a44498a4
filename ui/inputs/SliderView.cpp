/*
 * Lets the user pick an unsigned number by dragging a knob, stepping with two buttons or jumping
 * to either end. Value changes end in UpdateKnob, which derives the knob offset from the value,
 * moves the parts, refreshes the buttons and sends the parent a Click. The value is the master and
 * the offset follows from it, so a dragged knob settles where the rounded value belongs. The
 * conversions between the two are in SliderMath.h. Sprites are placed in display coordinates and
 * have to be laid out again when the view moves.
 */
#include "ui/inputs/SliderView.h"

#include "engine/System.h"
#include "frame/MessagePump.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/view/ButtonSkin.h"

namespace {

constexpr int32_t kSliderImageSet = 83;
constexpr int32_t kFillImage = 895;
constexpr int32_t kKnobImage = 904;
constexpr std::array<int32_t, kButtonStates> kStepDownImages{896, 897, 898, 898, 899, 899};
constexpr std::array<int32_t, kButtonStates> kStepUpImages{900, 901, 902, 902, 903, 903};
constexpr int32_t kEndSkin = 362;
constexpr const char* kMinimumCaption = "\x8D\xC5\x8F\xAC";  // "最小"
constexpr const char* kMaximumCaption = "\x8D\xC5\x91\xE5";  // "最大"

// A sprite over a surface of its own with a frame run drawn into it.
void MakeFramedPart(CImageSprite& s, zngl::IMemoryAllocator* a, VxPoint pos, int32_t priority, VxPoint size,
                    CView* parent, int32_t first, int32_t last) {
    // On failure the part stays without a surface, and AttachSprites later passes over it.
    if (!s.CreateSurface(a, pos, priority, size, parent, true)) return;
    CVexorSurface* surface = s.OwnSurface();
    BuildFramedSurface(first, last, &surface, {0, 0, size.x, size.y}, FrameLayout::Horizontal, a, BlitOp::Copy);
    MarkSurfaceWritten(*surface);
}

}  // namespace

CSliderView::CSliderView() { flags_ = kViewShown | kViewInput | kViewPassUp; }

CSliderView::~CSliderView() { CSliderView::Release(); }

bool CSliderView::Create(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, CView* parent, int32_t x,
                         int32_t y, int32_t width, int32_t height) {
    if (created_) return true;
    zngl::IMemoryAllocator* a = allocator ? allocator : &zngl::SystemAllocator();
    Setup(a, id, priority, {x, y, width, height}, parent);
    layoutWidth_ = width;
    // A width of 400 gives a track of 144 and a travel of 124. The difference is the knob's width,
    // so at full travel the knob ends flush with the track. Relayout keeps using these widths.
    trackWidth_ = slider::TrackWidth(width);
    travel_ = slider::Travel(width);
    LoadImageSet(kSliderImageSet);
    AcquireImageSets6To9(1);
    created_ = true;
    const VxPoint abs = GetAbsolutePosition();
    const int32_t partPriority = priority + 1;
    using namespace slider;
    // At width 400 the track covers 128 to 272, the left frame 90 to 132 and the right frame 268
    // to 310. Each frame overlaps the track by 4 pixels and has a step button over it.
    MakeFramedPart(sprites_[kTrack], a, {abs.x + kTrackX, abs.y}, partPriority, {trackWidth_, kHeight}, this, 756, 758);
    MakeFramedPart(sprites_[kLeftFrame], a, {abs.x + kEndButtonWidth, abs.y}, partPriority, {42, kHeight}, this, 783, 791);
    MakeFramedPart(sprites_[kRightFrame], a, {abs.x + width - 132, abs.y}, partPriority, {42, kHeight}, this, 783, 791);
    sprites_[kFill].SetImage({abs.x + kTrackX, abs.y}, partPriority, kFillImage, this, a);
    sprites_[kKnob].SetImage({abs.x + kTrackX, abs.y}, partPriority, kKnobImage, this, a);
    for (CImageSprite& s : sprites_) {
        s.SetOperator(kSpriteOpAlphaBlend);
        s.AddToCurrentScreen();
    }
    for (CView* b : {static_cast<CView*>(&stepDown_), static_cast<CView*>(&stepUp_), static_cast<CView*>(&minButton_),
                     static_cast<CView*>(&maxButton_)})
        b->SetAllocator(a);
    // OnEvent recovers the part by subtracting id_, so the children's ids must stay at these
    // offsets from the slider's.
    InitViewInParent(&stepDown_, id + kStepDownId, partPriority, this, {95, 0, 32, kHeight});
    InitViewInParent(&stepUp_, id + kStepUpId, partPriority, this, {width - 127, 0, 32, kHeight});
    stepDown_.SetImages(kStepDownImages);
    stepUp_.SetImages(kStepUpImages);
    stepDown_.SetFlags(kViewAutoRepeat, true);
    stepUp_.SetFlags(kViewAutoRepeat, true);
    minButton_.Create(this, id + kMinimumId, partPriority, {0, 0, kEndButtonWidth, kHeight}, a);
    maxButton_.Create(this, id + kMaximumId, partPriority, {width - kEndButtonWidth, 0, kEndButtonWidth, kHeight}, a);
    minButton_.SetSkin(GetButtonSkinImages(kEndSkin), 2);
    maxButton_.SetSkin(GetButtonSkinImages(kEndSkin), 2);
    minButton_.SetText(kMinimumCaption);
    maxButton_.SetText(kMaximumCaption);
    // A real fill is at least 10 wide, so -1 forces PlaceParts to set the rectangle the first
    // time.
    fillWidth_ = -1;
    // Computed here and not through UpdateKnob, which could send the parent a Click while the
    // slider is still being built.
    knobOffset_ = slider::OffsetForValue(minimum_, value_, maximum_, travel_);
    PlaceParts();
    RefreshButtons();
    return true;
}

void CSliderView::Release() {
    if (created_) {
        created_ = false;
        dragging_ = false;
        for (CView* b : {static_cast<CView*>(&stepDown_), static_cast<CView*>(&stepUp_),
                         static_cast<CView*>(&minButton_), static_cast<CView*>(&maxButton_)}) {
            b->Release();
            RemoveChild(b);
        }
        for (CImageSprite& s : sprites_) {
            s.ReleaseSurface();
            s.RemoveFromScreen();
            s.Reset();
        }
        ReleaseImageSet(kSliderImageSet);
        // Pairs with the call that passed 1 in Create.
        AcquireImageSets6To9(0);
    }
    CView::Release();
}

void CSliderView::SetRange(uint32_t minimum, uint32_t maximum, uint32_t value, bool automaticStep) {
    minimum_ = minimum;
    maximum_ = maximum;
    value_ = value;
    // A range of 999 steps by 1, a range of 1000 by 100. Without automaticStep the previous step
    // stays. Setting a range passes through UpdateKnob too, so the parent may get a Click from it.
    if (automaticStep) step_ = maximum - minimum < 1000 ? 1 : 100;
    ClampValue();
}

void CSliderView::ClampValue() {
    value_ = slider::Clamp(minimum_, value_, maximum_);
    UpdateKnob();
}

void CSliderView::SetValueFromOffset(int32_t offset) {
    // Range 0 to 5000, travel 124, offset 50: the share is 103 of 256, giving 2011, rounded down
    // to 2000. UpdateKnob then turns 2000 back into offset 49, so the knob can rest a pixel away
    // from the pointer.
    value_ = slider::ValueForOffset(minimum_, maximum_, offset, travel_);
    ClampValue();
}

void CSliderView::PlaceParts() {
    if (!created_) return;
    const VxPoint abs = GetAbsolutePosition();
    using namespace slider;
    sprites_[kKnob].SetRect({abs.x + kTrackX + knobOffset_, abs.y, kKnobWidth, kHeight});
    // The fill reaches the middle of the knob: offset 49 makes it 59 wide. An unchanged width
    // skips the SetRect, so whoever moves the view must reset fillWidth_ first.
    const int32_t fill = kKnobWidth / 2 + knobOffset_;
    if (fill != fillWidth_) {
        fillWidth_ = fill;
        sprites_[kFill].SetRect({abs.x + kTrackX, abs.y, fill, kHeight});
    }
}

void CSliderView::SetRect(const VxRect& rect) {
    CView::SetRect(rect);
    Relayout();
}

void CSliderView::Relayout() {
    if (!created_) return;
    const VxPoint abs = GetAbsolutePosition();
    using namespace slider;
    sprites_[kTrack].SetRect({abs.x + kTrackX, abs.y, trackWidth_, kHeight});
    sprites_[kLeftFrame].SetRect({abs.x + kEndButtonWidth, abs.y, 42, kHeight});
    sprites_[kRightFrame].SetRect({abs.x + layoutWidth_ - 132, abs.y, 42, kHeight});
    // The fill's width may be the same after a move although its position isn't; -1 makes
    // PlaceParts set it regardless.
    fillWidth_ = -1;
    PlaceParts();
}

void CSliderView::UpdateKnob() {
    knobOffset_ = slider::OffsetForValue(minimum_, value_, maximum_, travel_);
    PlaceParts();
    // A hidden slider still keeps its knob offset up to date, but neither refreshes the buttons
    // nor tells the parent.
    if (!HasFlag(kViewShown)) return;
    RefreshButtons();
    if (HasFlag(kViewInput) && HasFlag(kViewPassUp) && Parent()) {
        // Carries the slider's own id and the knob offset, not the value. It is sent even when the
        // value came out unchanged.
        ViewNotification n = ViewNotification::Make(ViewNotify::Click, id_, NowMs(), {}, knobOffset_);
        ForwardEvent(Parent(), n);
    }
}

void CSliderView::RefreshButtons() {
    if (!created_) return;
    const bool enabled = HasFlag(kViewInput);
    // With a single possible value there is nothing to drag, so knob and fill are hidden; the
    // tests below then leave all four buttons off as well.
    const bool flat = minimum_ == maximum_ && value_ == minimum_;
    const bool shown = HasFlag(kViewShown);
    sprites_[kKnob].SetVisible(shown && enabled && !flat);
    sprites_[kFill].SetVisible(shown && enabled && !flat);
    // All four go off first, so a slider without input can return early with none left enabled.
    for (CButton* b : {static_cast<CButton*>(&stepDown_), static_cast<CButton*>(&stepUp_),
                       static_cast<CButton*>(&minButton_), static_cast<CButton*>(&maxButton_)})
        b->SetEnabled(false);
    if (!enabled) return;
    stepDown_.SetEnabled(value_ != minimum_);
    minButton_.SetEnabled(value_ != minimum_);
    stepUp_.SetEnabled(value_ != maximum_);
    maxButton_.SetEnabled(value_ != maximum_);
}

void CSliderView::SetVisible(bool on) {
    CView::SetVisible(on);
    for (int p = 0; p < kPartCount; ++p)
        if (p != kKnob && p != kFill) sprites_[static_cast<size_t>(p)].SetVisible(on);
    if (on) {
        RefreshButtons();
    } else {
        sprites_[kKnob].SetVisible(false);
        sprites_[kFill].SetVisible(false);
    }
}

void CSliderView::SetInputEnabled(bool on) {
    CView::SetInputEnabled(on);
    RefreshButtons();
}

void CSliderView::OnMouseLeave() { CView::OnMouseLeave(); }

void CSliderView::OnLButtonDown(VxPoint p) {
    // Set before the position is tested: a press beside the track changes nothing yet, but a
    // following move inside the view drags the knob.
    dragging_ = true;
    if (!ContainsPoint(p)) return;
    const VxPoint abs = GetAbsolutePosition();
    // Half the knob's width is taken off so that the knob centres on the pointer. With the view at
    // 50, a press at 238 gives x = 178 and offset 50.
    const int32_t x = p.x - slider::kKnobWidth / 2 - abs.x;
    const int32_t y = p.y - abs.y;
    if (InTrack(x, y)) SetValueFromOffset(x - slider::kTrackX);
}

void CSliderView::OnMouseMove(VxPoint p) {
    CVexorDisplayManager* d = GetDisplayManager();
    if (MainWindowActive() && d && d->leftDown) {
        if (ContainsPoint(p) && dragging_) {
            const VxPoint abs = GetAbsolutePosition();
            // No track test is needed while dragging: offsets below 1 give the minimum and those
            // from the travel on give the maximum.
            SetValueFromOffset(p.x - slider::kKnobWidth / 2 - abs.x - slider::kTrackX);
            CView::OnMouseMove(p);
            return;
        }
    }
    // Leaving the view or letting go of the button ends the drag; coming back with the button held
    // doesn't resume it.
    dragging_ = false;
    CView::OnMouseMove(p);
}

void CSliderView::OnLButtonUp(VxPoint p) {
    dragging_ = false;
    CView::OnLButtonUp(p);
}

void CSliderView::OnEvent(const ViewNotification& n) {
    if (!n.Is(ViewNotify::Click)) return;
    const int32_t part = n.id - id_;
    if (n.id == id_ || part < kStepDownId || part > kMaximumId) return;
    switch (part) {
    // The step functions stop at the ends: 4950 stepped up by 100 with a maximum of 5000 gives
    // 5000. That is why UpdateKnob can follow without a clamp.
    case kStepDownId: value_ = slider::StepDown(minimum_, value_, step_); break;
    case kStepUpId: value_ = slider::StepUp(value_, maximum_, step_); break;
    case kMinimumId: value_ = minimum_; break;
    case kMaximumId: value_ = maximum_; break;
    default: return;
    }
    UpdateKnob();
}

void CSliderView::AttachSprites() {
    for (CView* b : {static_cast<CView*>(&stepDown_), static_cast<CView*>(&stepUp_), static_cast<CView*>(&minButton_),
                     static_cast<CView*>(&maxButton_)})
        if (b->Parent() != this) AddChild(b);
    for (CImageSprite& s : sprites_)
        if (s.Surface()) s.AddToCurrentScreen();
    CView::AttachSprites();
}

bool CSliderView::DetachSprites() {
    // Detaching gives up the whole slider, not just its places on the screen. Range, value and
    // step remain, and Create can build it again.
    Release();
    return CView::DetachSprites();
}
