// The online card picture lists: user cards, players' record cards and card parts. These
// buttons draw their whole state image from the online record through the card pictures
// (CardPictures.h) instead of placing a picture over a framed background.
#pragma once

#include <cstdint>
#include <memory>

#include "lists/pictures/PictureDrawing.h"
#include "ui/inputs/ValuePanel.h"
#include "lists/pictures/PictureRecords.h"
#include "ui/lists/pictures/ImageListBtn.h"
#include "ui/lists/pictures/ImageListCtrl.h"
#include "ui/lists/pictures/LappedImageList.h"

class CParamView2;

// The card sizes: a small card 144 x 200 and a large one 256 x 360, each with the margin.
inline constexpr PictureSize kSmallCardSize{164, 220};
inline constexpr PictureSize kLargeCardSize{276, 380};

class CImageListNetUserCardBtn : public CImageListBtn {
public:
    // Style 1 small, 3 large (other styles: no picture).
    CImageListNetUserCardBtn(int32_t cardStyle, zngl::IMemoryAllocator* allocator, const int32_t* pairA,
                             const int32_t* pairB, PictureSize buttonSize);
    // Forgets the item first.
    void Release() override;
    void CreatePicture(CVexorSurface** out) override;
    void DrawPicture(CVexorSurface** /*target*/) override {}
    // The card over its hover frame, scaled into the state image, dimmed when disabled.
    void DrawState(CVexorSurface** content, int32_t down) override;
    bool InsetPicture() const override { return false; }
    bool HasPictureFrame() const override { return false; }
    int32_t CardStyle() const { return cardStyle_; }

private:
    int32_t cardStyle_ = 1;
};

class CImageListRecordCardBtn : public CImageListBtn {
public:
    using CImageListBtn::CImageListBtn;
    ~CImageListRecordCardBtn() override;
    // Holds sets 114 and 113 and makes the hidden fame panel ("勇名").
    bool Create(int32_t id, int32_t priority, const VxRect& rect, CView* parent) override;
    void Release() override;
    void SetPriority(int32_t priority) override;
    // The panel takes the record's fame, at most 9,999,999.
    void SetItem(ListItem* item) override;
    void DrawPicture(CVexorSurface** target) override;
    void DrawState(CVexorSurface** content, int32_t down) override;
    // The rank mark, the panel's frames and the rank number.
    void DrawOverlay(CVexorSurface** stateImage) override;
    bool InsetPicture() const override { return false; }
    bool HasPictureFrame() const override { return false; }
    // Pointer events count only below the top band.
    void OnMouseMove(VxPoint p) override;
    void OnLButtonDown(VxPoint p) override;
    void OnLButtonUp(VxPoint p) override;
    const CParamView2* ValuePanel() const { return valuePanel_.get(); }
    int32_t PanelFame() const { return panelFame_; }

private:
    std::unique_ptr<CParamView2> valuePanel_;
    int32_t panelFame_ = 0;
    bool setsHeld_ = false;
};

class CImageListRecordCardPartsBtn : public CImageListBtn {
public:
    CImageListRecordCardPartsBtn(zngl::IMemoryAllocator* allocator, const int32_t* pairA, const int32_t* pairB,
                                 int32_t partsValueA, int32_t partsValueB, PictureSize buttonSize,
                                 PictureSize pictureSize);
    ~CImageListRecordCardPartsBtn() override;
    // Holds sets 224-228 and 69.
    bool Create(int32_t id, int32_t priority, const VxRect& rect, CView* parent) override;
    void Release() override;
    void SetColour(uint32_t colour) override;
    void DrawPicture(CVexorSurface** target) override;
    // The content scaled under the parts frame of the state.
    void DrawState(CVexorSurface** content, int32_t down) override;
    // The name band with the parts name.
    void DrawOverlay(CVexorSurface** stateImage) override;
    bool InsetPicture() const override { return false; }
    bool HasPictureFrame() const override { return false; }
    void OnMouseMove(VxPoint p) override;
    void OnLButtonDown(VxPoint p) override;
    void OnLButtonUp(VxPoint p) override;
    // Stores the parameter and redraws with the down state.
    void SetPartsParam(int32_t param);
    int32_t PartsParam() const { return partsParam_; }

private:
    // Kept as the list hands them over; the button draws from the record and its parameter.
    [[maybe_unused]] int32_t partsValueA_ = 0;
    [[maybe_unused]] int32_t partsValueB_ = 0;
    int32_t partsParam_ = 0;
    bool setsHeld_ = false;
};

// ---- the lists ----------------------------------------------------------------------------

// Four large user cards, a single choice; starts with no items.
class CNetUserCardImageListCtrl : public CImageListCtrl {
public:
    CNetUserCardImageListCtrl(VxPoint position, int32_t basePriority, ListItem* items, const int32_t* pairA,
                              const int32_t* pairB, CView* parent, zngl::IMemoryAllocator* allocator, int32_t sideMargin,
                              int32_t topMargin);
    ~CNetUserCardImageListCtrl() override;
    void CreateButton(int32_t index) override;
};

class CRecordCardImageListCtrl : public CImageListCtrl {
public:
    CRecordCardImageListCtrl(VxPoint position, int32_t basePriority, int32_t itemCount, ListItem* items,
                             const int32_t* pairA, const int32_t* pairB, CView* parent,
                             zngl::IMemoryAllocator* allocator, int32_t sideMargin, int32_t topMargin);
    ~CRecordCardImageListCtrl() override;
    void CreateButton(int32_t index) override;
};

class CRecordCardPartsImageListCtrl : public CImageListCtrl {
public:
    CRecordCardPartsImageListCtrl(VxPoint position, int32_t basePriority, int32_t itemCount, ListItem* items,
                                  const int32_t* pairA, const int32_t* pairB, int32_t partsValueA, int32_t partsValueB,
                                  CView* parent, zngl::IMemoryAllocator* allocator, int32_t sideMargin,
                                  int32_t topMargin);
    ~CRecordCardPartsImageListCtrl() override;
    void CreateButton(int32_t index) override;
    // Gives every button the parameter (each redraws).
    void SetPartsParam(int32_t param);
    int32_t PartsParam() const { return partsParam_; }
    // Every button slot first, then the list.
    void SetVisible(bool on) override;
    void SetInputEnabled(bool on) override;

private:
    int32_t partsValueA_ = 0;
    int32_t partsValueB_ = 0;
    int32_t partsParam_ = 0;
};

// The stacks of online card rows: small cards, each middle-range picture shifted.
class CLappedImageNetCardList : public CLappedImageList {
public:
    CLappedImageNetCardList(int32_t basePriority, const VxRect& rect, int32_t itemCount, int32_t recordCapacity,
                            ListItem* items, int32_t selectionLimit, CView* parent, zngl::IMemoryAllocator* allocator);
    ~CLappedImageNetCardList() override;
    void CreateButton(int32_t index) override;
    int32_t GetSlotOffset(int32_t width) const override { return 10 * width / 164 - 2; }
};

class CLappedImageNetUserCardList : public CLappedImageList {
public:
    CLappedImageNetUserCardList(int32_t basePriority, const VxRect& rect, int32_t itemCount, ListItem* items,
                                int32_t selectionLimit, CView* parent, zngl::IMemoryAllocator* allocator);
    ~CLappedImageNetUserCardList() override;
    void CreateButton(int32_t index) override;
    int32_t GetSlotOffset(int32_t width) const override { return 10 * width / 164 - 4; }
};
