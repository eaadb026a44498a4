// CImageListBtn: one picture of a picture list. It is bound to one ListItem at a time and
// draws that item's picture into six state images of its own (normal, hovered, selected,
// selected and hovered, disabled, disabled and hovered) once per item change, not per
// frame. Its clicks go to its list; its other records reach the owner through the list.
//
// Every per-kind button derives from it and supplies the picture (CreatePicture,
// GetPictureSize, ReleasePicture), optionally its own drawing steps, the overlays
// (texts, marks, badges) and the tooltip balloon.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "graphics/Surface.h"
#include "rules/sorting/ColumnDescriptor.h"
#include "ui/lists/pictures/ComposedPictures.h"
#include "ui/widgets/controls/Buttons.h"

class CImageListBase;
class CVexorSurface;

struct PictureSize {
    int32_t width = 0;
    int32_t height = 0;
};

class CImageListBtn : public CVexorButton {
public:
    static constexpr int32_t kDefaultNoValue = 2147483647;
    static constexpr int32_t kNoState = 6;
    // The state images' frames: normal, selected, pressed, hovered-selected (nine each).
    static constexpr int32_t kStateFrameFirst = 410;
    // The frame behind a framed picture.
    static constexpr int32_t kPictureFrameFirst = 651;
    static constexpr uint32_t kDimTint = 0x40202020u;  // half brightness

    // valueA and valueB are taken only when both are given. A null allocator means the
    // engine's default one.
    CImageListBtn(zngl::IMemoryAllocator* allocator, const int32_t* valueA, const int32_t* valueB, int32_t width,
                  int32_t height, int32_t pictureWidth, int32_t pictureHeight);
    ~CImageListBtn() override;

    // ---- view slots ----
    // The sprite takes the rectangle's size, the view the rectangle.
    void SetRect(const VxRect& rect) override;
    void Release() override;
    void SetAlpha(uint8_t alpha) override;
    void OnMouseLeave() override;
    void OnMouseMove(VxPoint p) override;
    void OnEvent(const ViewNotification& n) override;
    // The look refresh: ShowState with the button's down state.
    void Refresh() override;

    // ---- operations ----
    // Places the button under its list with id and priority and shows state image 0.
    virtual bool Create(int32_t id, int32_t priority, const VxRect& rect, CView* parent);
    // The view's and the sprite's priority (the sprite is re-inserted into its screen).
    virtual void SetPriority(int32_t priority);
    // Binds the item; a record object other than the one drawn redraws the button.
    virtual void SetItem(ListItem* item);
    // Only the record-card parts use a colour multiplier.
    virtual void SetColour(uint32_t /*colour*/) {}
    // Forgets the drawn record, so that the next SetItem redraws even for the same one.
    virtual void InvalidateItem();

    // ---- the kind's hooks ----
    // The picture to place in the button (null: none).
    virtual void CreatePicture(CVexorSurface** out);
    // The picture's natural size (kinds may answer another while scrolling fast).
    virtual void GetPictureSize(PictureSize* out) const;
    // Frees the picture CreatePicture made and nulls the pointer (shared pictures: nothing
    // but the null).
    virtual void ReleasePicture(CVexorSurface** picture);
    // A number naming the pixels of the picture CreatePicture gave last (a face cache serial),
    // or 0 when the kind knows none. While it, the picture's surface and size, the scale and the
    // frame stay those of the content drawn last, DrawPicture keeps that content instead of
    // drawing the same pixels again (a new state, InvalidateItem and the same record), and
    // copies the content another button composed the same way (ComposedPictures.h).
    virtual uint64_t PictureSerial() const { return 0; }
    // The framed, scaled picture into the content surface.
    virtual void DrawPicture(CVexorSurface** target);
    // The content into state image `StateIndex(down)` with its state frame.
    virtual void DrawState(CVexorSurface** content, int32_t down);
    // Texts, marks and badges over a state image; nothing in the base.
    virtual void DrawOverlay(CVexorSurface** /*stateImage*/) {}
    // The picture is drawn 3 pixels inside the button.
    virtual bool InsetPicture() const { return true; }
    // A frame is drawn behind the picture.
    virtual bool HasPictureFrame() const { return true; }
    // The tooltip of the kinds that have one; nothing in the base.
    virtual void ShowBalloon() {}

    // ---- drawing ----
    // Shows the state image of the item's state; redraws when the state changed.
    void ShowState(int32_t down);
    // Draws the state image of the item's state with the down state again.
    void Redraw(int32_t down);
    // The state image index: 4 disabled, else 2 selected or down, else 0; + 1 hovered.
    int32_t StateIndexFor(int32_t down) const;
    // The button's down state: checked for the toggle kinds, pressed otherwise.
    int32_t DownState() const;

    // ---- setters of the list's broadcasts ----
    void SetBalloonKind(int32_t kind) { balloonKind_ = kind; }
    void SetBalloonFlag() { balloonFlag_ = 1; }
    // These redraw only when the field changed and an item is bound.
    void SetTarget(const void* target);
    void SetValue(int32_t value);
    void SetKeepOutRect(const VxRect& rect);
    // Either pair may be null (skipped).
    void SetValuePairs(const int32_t* pairA, const int32_t* pairB);

    // ---- fields ----
    CImageListBase* List() const;
    CVexorSurface* StateImage(int32_t s) const { return s >= 0 && s < kButtonStates ? stateImages_[static_cast<size_t>(s)] : nullptr; }
    ListItem* Item() const { return item_; }
    const void* ItemObject() const { return itemObject_; }
    int32_t Width() const { return width_; }
    int32_t Height() const { return height_; }
    int32_t PictureWidth() const { return pictureWidth_; }
    int32_t PictureHeight() const { return pictureHeight_; }
    const std::array<int32_t, 2>& ValueA() const { return valueA_; }
    const std::array<int32_t, 2>& ValueB() const { return valueB_; }
    int32_t NoValue() const { return noValue_; }
    int32_t BalloonKind() const { return balloonKind_; }
    int32_t BalloonFlag() const { return balloonFlag_; }
    const VxRect& KeepOutRect() const { return keepOutRect_; }
    int32_t LastState() const { return lastState_; }
    const void* Target() const { return target_; }
    int32_t Value() const { return value_; }
    // Whether the last drawing took the cheap way of a fast scroll (the list draws such a
    // button again once it has slowed down).
    bool DrawnFast() const { return drawnFast_; }
    // How often the state images were drawn (tests and the benchmark), and how often a
    // picture was drawn into the content (a kept content counts no drawing).
    uint64_t RedrawCount() const { return redraws_; }
    uint64_t PictureDrawCount() const { return pictureDraws_; }

    // The balloon's officer kind moves the balloon right of the keep-out rectangle: the
    // absolute x of the balloon's target for a balloon of the size at (absX, absY).
    static int32_t KeepOutX(const VxRect& keepOut, int32_t absX, int32_t absY, int32_t buttonWidth,
                            int32_t balloonWidth, int32_t balloonHeight);

protected:
    // The composed state frame of a state (null when its images are missing).
    CVexorSurface* StateFrame(int32_t s);
    void FreeWorkSurfaces();
    // Whether the parent list scrolls fast or very fast (false without a list).
    bool ListScrollsFast() const;
    bool ListScrollsVeryFast() const;
    // The picture's scale: nearest while the list scrolls fast, else bilinear.
    ScaleMode ScaleFor() const;
    // Whether a picture of the size is drawn at all (a content rectangle and a width).
    bool PictureDrawn(const PictureSize& size) const;

    std::array<CVexorSurface*, kButtonStates> stateImages_{};
    ListItem* item_ = nullptr;
    const void* itemObject_ = nullptr;
    int32_t width_ = 0;
    int32_t height_ = 0;
    int32_t pictureWidth_ = 0;
    int32_t pictureHeight_ = 0;
    std::array<int32_t, 2> valueA_{};
    std::array<int32_t, 2> valueB_{};
    int32_t noValue_ = kDefaultNoValue;
    int32_t balloonKind_ = -1;
    int32_t balloonFlag_ = 0;
    VxRect keepOutRect_{};
    int32_t lastState_ = kNoState;
    const void* target_ = nullptr;
    int32_t value_ = 0;
    zngl::IMemoryAllocator* surfaceAllocator_ = nullptr;
    bool itemBound_ = false;
    bool drawnFast_ = false;
    // Kept between drawings: the content surface and what it holds, and the four composed
    // state frames (shared with every button of the same size).
    CVexorSurface* content_ = nullptr;
    ComposedPictureKey contentKey_{};
    bool contentKept_ = false;
    std::array<std::shared_ptr<CVexorSurface>, 4> stateFrames_{};
    uint64_t redraws_ = 0;
    uint64_t pictureDraws_ = 0;
};
