// The other strategic picture lists: units, forces, secret plans, facility types, cities,
// items and collaboration entries. Each kind is a button that supplies its picture, its
// overlay and its tooltip, and one or two lists that differ from their layout only in
// their fixed sizes and their button factory.
#pragma once

#include <cstdint>
#include <span>

#include "lists/pictures/PictureDrawing.h"
#include "lists/pictures/PictureRecords.h"
#include "ui/lists/pictures/ImageListBtn.h"
#include "ui/lists/pictures/ImageListCtrl.h"
#include "ui/lists/pictures/LappedImageList.h"

// A face from the face cache by the item's record (units: their leader's face; forces:
// their ruler's), the small variant while the list scrolls fast.
class CImageListFaceKindBtn : public CImageListBtn {
public:
    CImageListFaceKindBtn(zngl::IMemoryAllocator* allocator, const int32_t* valueA, const int32_t* valueB,
                          PictureSize buttonSize, PictureSize pictureSize, PictureSize fastPictureSize);
    void CreatePicture(CVexorSurface** out) override;
    void GetPictureSize(PictureSize* out) const override;
    void ReleasePicture(CVexorSurface** picture) override;

protected:
    // The face number of the item's record, -1 none.
    virtual int32_t FaceOfItem() const = 0;
    int32_t faceVariant_ = 0;
    int32_t fastFaceVariant_ = 1;
    PictureSize fastPictureSize_{};
};

class CImageListUnitBtn : public CImageListFaceKindBtn {
public:
    using CImageListFaceKindBtn::CImageListFaceKindBtn;

protected:
    int32_t FaceOfItem() const override;
};

class CImageListForceBtn : public CImageListFaceKindBtn {
public:
    using CImageListFaceKindBtn::CImageListFaceKindBtn;

protected:
    int32_t FaceOfItem() const override;
};

// A picture of the button's own, made from one image of a resource set.
class CImageListOwnPictureBtn : public CImageListBtn {
public:
    CImageListOwnPictureBtn(zngl::IMemoryAllocator* allocator, const int32_t* valueA, const int32_t* valueB,
                            PictureSize buttonSize, PictureSize pictureSize, int32_t imageSet, ScaleMode scale);
    void CreatePicture(CVexorSurface** out) override;
    void ReleasePicture(CVexorSurface** picture) override;
    // The image the item shows now (-1 none).
    virtual int32_t ImageOfItem() const = 0;

protected:
    int32_t imageSet_ = -1;
    ScaleMode scale_ = ScaleMode::OneToOne;
};

class CImageListHisakuBtn : public CImageListOwnPictureBtn {
public:
    CImageListHisakuBtn(zngl::IMemoryAllocator* allocator, PictureSize buttonSize);
    int32_t ImageOfItem() const override;
    // The plan's name, its duration unless its kind is 2 or 3, a bar and its description.
    void DrawOverlay(CVexorSurface** stateImage) override;
};

class CImageListHouseDesignBtn : public CImageListOwnPictureBtn {
public:
    CImageListHouseDesignBtn(zngl::IMemoryAllocator* allocator, const int32_t* valueA, const int32_t* valueB);
    int32_t ImageOfItem() const override;
    // The type's name (entry 0) and, once the owner gave a target force, its build cost (entry 2).
    // The balloon card shows the type in the city whose id the owner gave as the value.
    void DrawOverlay(CVexorSurface** stateImage) override;
    bool InsetPicture() const override { return false; }
    void ShowBalloon() override;
};

class CImageListCityBtn : public CImageListOwnPictureBtn {
public:
    CImageListCityBtn(zngl::IMemoryAllocator* allocator, const int32_t* valueA, const int32_t* valueB);
    int32_t ImageOfItem() const override;
    // The name band with the city's name.
    void DrawOverlay(CVexorSurface** stateImage) override;
    bool InsetPicture() const override { return false; }
    void ShowBalloon() override;
};

class CImageListItemBtn : public CImageListBtn {
public:
    CImageListItemBtn(zngl::IMemoryAllocator* allocator, const int32_t* valueA, const int32_t* valueB,
                      PictureSize buttonSize, PictureSize pictureSize);
    void CreatePicture(CVexorSurface** out) override;
    // The item picture's own size when the cache holds a smaller one than the button's.
    void GetPictureSize(PictureSize* out) const override;
    void ReleasePicture(CVexorSurface** picture) override;
    // The name band with the item's name.
    void DrawOverlay(CVexorSurface** stateImage) override;
    void ShowBalloon() override;

private:
    VxPoint cachedSize_{};
};

class CImageListCollaboBtn : public CImageListOwnPictureBtn {
public:
    CImageListCollaboBtn(zngl::IMemoryAllocator* allocator, const int32_t* valueA, const int32_t* valueB,
                         int32_t pictureBase, int32_t pictureSet);
    int32_t ImageOfItem() const override;
    bool InsetPicture() const override { return false; }
    int32_t PictureBase() const { return pictureBase_; }

private:
    int32_t pictureBase_ = 0;
};

// ---- the overlapped lists (picture panels of the list windows) --------------------------------

class CLappedImageUnitList : public CLappedImageList {
public:
    CLappedImageUnitList(int32_t basePriority, const VxRect& rect, int32_t itemCount, ListItem* items,
                         int32_t selectionLimit, CView* parent, zngl::IMemoryAllocator* allocator);
    ~CLappedImageUnitList() override;
    void CreateButton(int32_t index) override;
};

class CLappedImageForceList : public CLappedImageList {
public:
    CLappedImageForceList(int32_t basePriority, const VxRect& rect, int32_t itemCount, ListItem* items,
                          int32_t selectionLimit, CView* parent, zngl::IMemoryAllocator* allocator);
    ~CLappedImageForceList() override;
    void CreateButton(int32_t index) override;
};

// Holds the plan cards' sets 213 and 50 while it exists.
class CLappedImageHisakuList : public CLappedImageList {
public:
    CLappedImageHisakuList(int32_t basePriority, const VxRect& rect, int32_t itemCount, ListItem* items,
                           int32_t selectionLimit, CView* parent, zngl::IMemoryAllocator* allocator);
    ~CLappedImageHisakuList() override;
    void CreateButton(int32_t index) override;

private:
    picturedraw::HeldImageSet cards_{213};
    picturedraw::HeldImageSet bars_{50};
};

class CLappedImageItemList : public CLappedImageList {
public:
    CLappedImageItemList(int32_t basePriority, const VxRect& rect, int32_t itemCount, ListItem* items,
                         int32_t selectionLimit, CView* parent, zngl::IMemoryAllocator* allocator);
    ~CLappedImageItemList() override;
    void CreateButton(int32_t index) override;
};

// ---- the scrolled lists ---------------------------------------------------------------------

class CHouseDesignImageListCtrl : public CImageListCtrl {
public:
    CHouseDesignImageListCtrl(VxPoint position, int32_t basePriority, int32_t itemCount, ListItem* items,
                              const int32_t* pairA, const int32_t* pairB, CView* parent,
                              zngl::IMemoryAllocator* allocator);
    ~CHouseDesignImageListCtrl() override;
    void CreateButton(int32_t index) override;
};

class CCityImageListCtrl : public CImageListCtrl {
public:
    CCityImageListCtrl(VxPoint position, int32_t basePriority, int32_t itemCount, ListItem* items, const int32_t* pairA,
                       const int32_t* pairB, CView* parent, zngl::IMemoryAllocator* allocator);
    ~CCityImageListCtrl() override;
    void CreateButton(int32_t index) override;
};

class CItemImageListCtrl : public CImageListCtrl {
public:
    CItemImageListCtrl(VxPoint position, int32_t basePriority, int32_t itemCount, ListItem* items,
                       int32_t selectionLimit, const int32_t* pairA, const int32_t* pairB, int32_t visibleCount,
                       CView* parent, zngl::IMemoryAllocator* allocator);
    ~CItemImageListCtrl() override;
    void CreateButton(int32_t index) override;
};

// The entry ids a collaboration strip keeps, made before the list takes their items.
struct CollaborationEntriesHolder {
    explicit CollaborationEntriesHolder(std::span<const int32_t> ids) : collaborationEntries(ids) {}
    CollaborationEntries collaborationEntries;
};

// The collaboration strip keeps its own entry ids; its items point into them. The
// pictures are image pictureBase + entry id of image set pictureSet.
class CCollaboImageListCtrl : private CollaborationEntriesHolder, public CImageListCtrl {
public:
    CCollaboImageListCtrl(VxPoint position, int32_t basePriority, std::span<const int32_t> entryIds,
                          const int32_t* pairA, const int32_t* pairB, int32_t selectionLimit, int32_t pictureBase,
                          int32_t pictureSet, CView* parent, zngl::IMemoryAllocator* allocator);
    ~CCollaboImageListCtrl() override;
    void CreateButton(int32_t index) override;
    const CollaborationEntries& Entries() const { return collaborationEntries; }

private:
    int32_t pictureBase_ = 0;
    int32_t pictureSet_ = -1;
};
