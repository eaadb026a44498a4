// The officer pictures: CImageListPersonBtn draws a face with, optionally, one value of the
// officer list under it, up to two skill badges, a mark in the top right corner and a
// tooltip balloon. CPersonImageListCtrl is the scrolled officer strip of the command
// dialogs and the main screen; CLappedImagePersonList the officer stack beside a list
// window's rows.
#pragma once

#include <cstdint>

#include "lists/pictures/PictureRecords.h"
#include "lists/pictures/PictureRules.h"
#include "ui/lists/pictures/ImageListBtn.h"
#include "ui/lists/pictures/ImageListCtrl.h"
#include "ui/lists/pictures/LappedImageList.h"

class CImageListPersonBtn : public CImageListBtn {
public:
    // valueA: the value column and a second value; valueB: up to two badge columns (-1 none).
    CImageListPersonBtn(zngl::IMemoryAllocator* allocator, const int32_t* valueA, const int32_t* valueB,
                        int32_t faceVariant, int32_t fastFaceVariant, picturerules::MarkKind markKind,
                        PictureSize buttonSize, PictureSize pictureSize, PictureSize fastPictureSize);

    void CreatePicture(CVexorSurface** out) override;
    void GetPictureSize(PictureSize* out) const override;
    // Faces belong to the face cache.
    void ReleasePicture(CVexorSurface** picture) override;
    // The face cache's serial of the face CreatePicture gave last.
    uint64_t PictureSerial() const override { return lastFaceSerial_; }
    // The value line, then the mark, then the badges.
    void DrawOverlay(CVexorSurface** stateImage) override;
    bool InsetPicture() const override { return true; }
    bool HasPictureFrame() const override { return true; }
    void ShowBalloon() override;

    // A face to show instead of the officer's own (-1: his own).
    void SetFaceOverride(int32_t face) { faceOverride_ = face; }
    int32_t FaceOverride() const { return faceOverride_; }
    picturerules::MarkKind Mark() const { return markKind_; }
    // The mark image the button's officer gets now (-1 none).
    int32_t MarkImage() const;
    // The face drawn last: its surface (not owned) and whether it was the unknown face.
    const CVexorSurface* LastFace() const { return lastFace_; }
    bool LastFaceUnknown() const { return lastFaceUnknown_; }

private:
    const CPerson* Officer() const { return RecordOf<PictureRecordKind::kOfficer>(item_); }
    void DrawValueLine(CVexorSurface* target, const CPerson& officer);
    void DrawMark(CVexorSurface* target);
    void DrawBadges(CVexorSurface* target, const CPerson& officer);

    int32_t faceOverride_ = -1;
    int32_t faceVariant_ = 0;
    int32_t fastFaceVariant_ = 1;
    PictureSize fastPictureSize_{};
    picturerules::MarkKind markKind_ = picturerules::MarkKind::kNone;
    const CVexorSurface* lastFace_ = nullptr;
    uint64_t lastFaceSerial_ = 0;
    bool lastFaceUnknown_ = false;
};

class CPersonImageListCtrl : public CImageListCtrl {
public:
    // The button size is 96 x 118 with a badge column in pair B, else 96 x 96.
    CPersonImageListCtrl(VxPoint position, int32_t basePriority, int32_t itemCount, int32_t recordCapacity,
                         ListItem* items, int32_t selectionLimit, const int32_t* pairA, const int32_t* pairB,
                         int32_t visibleCount, picturerules::MarkKind markKind, CView* parent,
                         zngl::IMemoryAllocator* allocator);
    ~CPersonImageListCtrl() override;
    void CreateButton(int32_t index) override;
    picturerules::MarkKind Mark() const { return markKind_; }

private:
    picturerules::MarkKind markKind_;
};

class CLappedImagePersonList : public CLappedImageList {
public:
    // Five faces, 72 x 100 at the ends and 144 x 200 in the middle.
    CLappedImagePersonList(int32_t basePriority, const VxRect& rect, int32_t itemCount, ListItem* items,
                           int32_t selectionLimit, CView* parent, zngl::IMemoryAllocator* allocator);
    ~CLappedImagePersonList() override;
    void CreateButton(int32_t index) override;
};
