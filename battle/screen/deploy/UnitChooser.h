// The deployment's unit chooser: a picture list of the player's units that stand away from
// the chosen position. Each picture (CImageListUnitFormationBtn) shows the leader's face,
// his leadership, his name, the troop icon and the troop count; the name is highlighted
// when the unit suits the chosen position. The list (CUnitFormationImageListCtrl) shows
// five pictures at a time and scrolls through up to ten.
//
// Items (ListItem) hold the battle unit (CUnitFormation) as their record.
#pragma once

#include <cstdint>

#include "battle/screen/deploy/LocatePersonView.h"
#include "graphics/resources/ImageSet.h"
#include "ui/lists/pictures/ImageListBtn.h"
#include "ui/lists/pictures/ImageListCtrl.h"

class CPerson;

namespace battle::deploy {

inline constexpr int32_t kChooserCapacity = 10;
inline constexpr int32_t kChooserVisible = 5;
inline constexpr int32_t kChooserButtonWidth = 96, kChooserButtonHeight = 118;
inline constexpr int32_t kChooserFaceWidth = 90, kChooserFaceHeight = 128;
// The list's size: five pictures side by side with its scroll bar.
inline constexpr int32_t kChooserWidth = (kChooserButtonWidth + 2) * kChooserVisible + 94;
inline constexpr int32_t kChooserHeight = kChooserButtonHeight + 30;
inline constexpr int32_t kChooserBalloonKind = 17;
// The caption column of the pictures (column 0 of the officer set: the full name).
inline constexpr int32_t kChooserCaptionColumn = 0;
inline constexpr int32_t kChooserLeadershipPlate = 2901;
inline constexpr int32_t kChooserBandFirst = 642;  // nine parts 642-650
inline constexpr int32_t kChooserLeadershipFont = 9;
// Caption styles: a unit that suits the chosen position, one that does not; troop count
// styles: disabled, an injured leader.
inline constexpr int32_t kSuitedCaptionStyle = 2, kPlainCaptionStyle = 0;
inline constexpr int32_t kDisabledTroopStyle = 4, kInjuredTroopStyle = 3;

// Whether a unit of the troop class (its troop type's class, 0 close, 1 and 2 missiles,
// 3 siege) suits deployment position `position` of kind `kind`: only positions from 2 on
// and the pairs (6, 0), (7, 2) and (8, 1).
bool UnitSuitsPosition(int32_t position, int32_t kind, int32_t troopClass);

class CImageListUnitFormationBtn final : public CImageListBtn {
public:
    // pairA: the caption column and a second value (-1 none); pairB is not drawn.
    CImageListUnitFormationBtn(const DeploymentReadout* owner, zngl::IMemoryAllocator* allocator,
                               const int32_t* pairA, const int32_t* pairB);

    // The picture is the leader's face (GetFace).
    void CreatePicture(CVexorSurface** out) override;
    void GetPictureSize(PictureSize* out) const override;
    // Faces belong to the face cache.
    void ReleasePicture(CVexorSurface** picture) override;
    uint64_t PictureSerial() const override { return faceSerial_; }
    // The leader's face in the variant of the check state; the generic face for a leader the
    // running list hides while he is unrevealed; null without a leader or a face cache.
    CVexorSurface* GetFace();
    // Leadership, band, caption, troop icon and troop count; nothing without a leader or
    // without a caption column.
    void DrawOverlay(CVexorSurface** stateImage) override;
    // The battle-unit balloon (kind 17) over the picture.
    void ShowBalloon() override;

    const CUnitFormation* Unit() const;
    // The unit's leading officer, null when there is none.
    const CPerson* Leader() const;
    // What was drawn last (tests and the gallery): whether the overlay was drawn, the
    // caption's style, the troop count's style, whether the face was the generic one.
    bool OverlayDrawn() const { return overlayDrawn_; }
    int32_t CaptionStyle() const { return captionStyle_; }
    int32_t TroopStyle() const { return troopStyle_; }
    bool FaceUnknown() const { return faceUnknown_; }
    const CVexorSurface* LastFace() const { return lastFace_; }

private:
    const DeploymentReadout* owner_ = nullptr;
    int32_t faceVariant_ = 1;
    int32_t checkedFaceVariant_ = 1;
    uint64_t faceSerial_ = 0;
    const CVexorSurface* lastFace_ = nullptr;
    bool faceUnknown_ = false;
    bool overlayDrawn_ = false;
    int32_t captionStyle_ = -1;
    int32_t troopStyle_ = -1;
};

class CUnitFormationImageListCtrl final : public CImageListCtrl {
public:
    // Five visible pictures of 96 x 118 over itemCount of the items (at most ten), any
    // number selected; the pairs go to every picture (null: none).
    CUnitFormationImageListCtrl(const DeploymentReadout* owner, int32_t priority, const VxRect& rect,
                                int32_t itemCount, ListItem* items, const int32_t* pairA, const int32_t* pairB,
                                CView* parent, zngl::IMemoryAllocator* allocator);
    ~CUnitFormationImageListCtrl() override;
    void CreateButton(int32_t index) override;
    // Moves the list so that its top-left corner is at p (parent coordinates) and lays its
    // pictures out there.
    void PlaceAt(VxPoint p);
    const DeploymentReadout* Owner() const { return owner_; }

private:
    const DeploymentReadout* owner_ = nullptr;
    // The leadership plate's and the troop icons' sets, held while the chooser exists: its
    // pictures are drawn again at every opening, each sheet unpacked once.
    CImageSetHold pictureSets_;
};

struct UnitChooserSetup {
    zngl::IMemoryAllocator* allocator = nullptr;  // the scene's allocator
    CView* parent = nullptr;                       // the dialog's client view
    int32_t priority = 0;                          // the dialog's priority + 20
    ListItem* items = nullptr;                     // the scene's ten chooser items
    const DeploymentReadout* readout = nullptr;
};

// Makes the chooser hidden and without input, its pictures' balloon kind 17, its caption
// column pair {0, 15}; null when it cannot be made.
CUnitFormationImageListCtrl* CreateUnitChooser(const UnitChooserSetup& setup);
// Takes the chooser out of its parent, destroys and frees it, and nulls the pointer.
void DestroyUnitChooser(CUnitFormationImageListCtrl*& chooser, zngl::IMemoryAllocator* allocator);

}  // namespace battle::deploy
