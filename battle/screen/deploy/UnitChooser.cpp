/*
 * Builds the picture list from which a battle unit is chosen for a deployment position, and draws
 * what each picture shows over its face. CreateUnitChooser makes the list hidden, and the list
 * makes one button per picture in CreateButton. A button reaches its unit through its list item's
 * record and the officer through the unit's set-up entry, so both are looked up anew at each draw.
 * The chosen position and kind come from the shared DeploymentReadout, which has to be set before
 * the pictures are drawn and has to outlive the list.
 */
#include "battle/screen/deploy/UnitChooser.h"

#include <algorithm>
#include <array>
#include <memory>

#include "battle/core/BattleState.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleLayout.h"
#include "battle/setup/BattleSetup.h"
#include "battle/units/UnitFormation.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "engine/MemoryAllocator.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "frame/text/FormatText.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "lists/columns/OfficerColumns.h"
#include "lists/pictures/PictureDrawing.h"
#include "lists/pictures/PictureRules.h"
#include "ui/ListContextHolder.h"
#include "ui/widgets/Balloon.h"
#include "ui/widgets/controls/DigitStrip.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace battle::deploy {

namespace {

// The overlay's places on a picture.
constexpr VxRect kLeadershipPlateRect{41, 3, 52, 20};
// kLeadershipRight is the left edge of the last digit's cell, not the right edge of the number.
constexpr int32_t kLeadershipRight = 63, kLeadershipY = 3, kLeadershipDigits = 3;
// Spans the full button width and ends at its bottom edge: 69 + 49 = 118.
constexpr VxRect kBandRect{0, 69, 96, 49};
constexpr VxRect kCaptionRect{8, 70, 80, 20};
constexpr VxRect kChooserIconRect{12, 91, 20, 20};
// Holds exactly five text cells of 10 x 20, matching the five characters of the "%5d" troop text.
constexpr VxRect kTroopRect{34, 91, 50, 20};
constexpr VxPoint kChooserTextCell{10, 20};
// The caption column whose troop count never shows the injured style.
constexpr int32_t kPlainTroopColumn = 153;
// The image set of the leadership plate (2901).
constexpr int32_t kChooserPlateSet = 157;
// Only the first value reaches the drawing: each button overwrites its own second value with -1,
// so the 15 stays in the list's pair.
constexpr std::array<int32_t, 2> kCaptionPair{kChooserCaptionColumn, 15};
constexpr std::array<int32_t, 2> kNoPair{-1, -1};

// The positions' kinds that favour a troop class: (kind, class).
struct SuitedPair {
    int32_t kind;
    int32_t troopClass;
};
// For example, at position 3 of kind 7 a class 2 unit suits and a class 1 unit does not; at
// position 1 no unit suits, whatever the kind.
constexpr std::array<SuitedPair, 3> kSuitedPairs{{{6, 0}, {7, 2}, {8, 1}}};
// The camps (positions 0 and 1) favour nobody.
constexpr int32_t kFirstStagePosition = 2;

// Whether the running list hides unrevealed officers.
bool HidesUnrevealed() {
    // Without a running list there is no context, and officers then count as not hidden.
    const IListContext* c = GetListContextHolder().CurrentContext();
    return c && c->HidesUnrevealedOfficers();
}

// Digits of a number right-aligned so that the last starts at `right`, leading zeros hidden.
void DrawDigits(CVexorSurface* target, int32_t value, int32_t digits, int32_t font, int32_t right, int32_t y) {
    // Draws from the units digit leftwards. With value 87 and right = 63, the 7 goes at x 63 and
    // the 8 one step further left, then the loop stops because nothing is left. A negative value
    // is drawn as 0, and digits beyond the given count are dropped from the high end.
    CVexorSurface* sheet = GetDigitFont(font);
    if (!sheet || !target) return;
    const VxPoint cell = kDigitFontCells[font];
    // Neighbouring cells overlap by 4 pixels, so the digits stand closer than their cell width.
    const int32_t step = cell.x - 4;
    int32_t v = value < 0 ? 0 : value;
    for (int32_t place = 0; place < digits; ++place) {
        const int32_t d = v % 10;
        target->Blit(sheet, {right - place * step, y, cell.x, cell.y}, {d * cell.x, 0, cell.x, cell.y}, 255,
                     kNeutralColour, ScaleMode::OneToOne, BlitOp::BlendAlphaLayer);
        v /= 10;
        // Tested after the blit, so a value of 0 still shows a single 0.
        if (v == 0) break;
    }
}

}  // namespace

bool UnitSuitsPosition(int32_t position, int32_t kind, int32_t troopClass) {
    if (position < kFirstStagePosition) return false;
    for (const SuitedPair& p : kSuitedPairs)
        if (p.kind == kind && p.troopClass == troopClass) return true;
    return false;
}

// ---- the picture --------------------------------------------------------------------------

CImageListUnitFormationBtn::CImageListUnitFormationBtn(const DeploymentReadout* owner, zngl::IMemoryAllocator* allocator,
                                                       const int32_t* pairA, const int32_t* pairB)
    : CImageListBtn(allocator, pairA, pairB, kChooserButtonWidth, kChooserButtonHeight, kChooserFaceWidth,
                    kChooserFaceHeight),
      owner_(owner) {
    noValue_ = -1;
    // One missing pair blanks both. Column A is then -1, and DrawOverlay draws nothing.
    if (!(pairA && pairB)) valueA_ = valueB_ = kNoPair;
    valueA_[1] = -1;
}

const CUnitFormation* CImageListUnitFormationBtn::Unit() const {
    // The cast is unchecked: every item given to this list must carry a CUnitFormation as its
    // record.
    return item_ ? static_cast<const CUnitFormation*>(item_->record) : nullptr;
}

const CPerson* CImageListUnitFormationBtn::Leader() const {
    const CUnitFormation* unit = Unit();
    if (!owner_ || !owner_->db || !unit || !unit->entry) return nullptr;
    const int32_t officer = unit->entry->officer;
    return IsValidPersonId(officer) ? owner_->db->GetPersonElement().GetPerson(static_cast<uint32_t>(officer))
                                    : nullptr;
}

CVexorSurface* CImageListUnitFormationBtn::GetFace() {
    // The results of the previous call are cleared first, so an early return leaves serial 0 and
    // no face instead of those of an earlier unit.
    faceSerial_ = 0;
    faceUnknown_ = false;
    lastFace_ = nullptr;
    const CPerson* officer = Leader();
    if (!officer || !GetFrameBuffer()) return nullptr;
    const int32_t variant = HasFlag(kViewChecked) ? checkedFaceVariant_ : faceVariant_;
    CVexorSurface* face = nullptr;
    // Both conditions are needed: an unrevealed officer keeps his own face when the running list
    // does not hide such officers.
    if (HidesUnrevealed() && !IsPersonRevealed(officer->GetId())) {
        face = picturedraw::UnknownFace(variant, &faceSerial_);
        faceUnknown_ = face != nullptr;
    } else {
        face = picturedraw::CachedFace(officer->Get(PersonField::face), variant, nullptr, &faceSerial_);
    }
    lastFace_ = face;
    return face;
}

void CImageListUnitFormationBtn::CreatePicture(CVexorSurface** out) {
    if (out) *out = GetFace();
}

void CImageListUnitFormationBtn::GetPictureSize(PictureSize* out) const {
    if (out) *out = {pictureWidth_, pictureHeight_};
}

void CImageListUnitFormationBtn::ReleasePicture(CVexorSurface** picture) {
    // Only the pointer is dropped. The surface is borrowed from the cache, and freeing it here
    // would break other users of the same face.
    if (picture) *picture = nullptr;
}

void CImageListUnitFormationBtn::DrawOverlay(CVexorSurface** stateImage) {
    overlayDrawn_ = false;
    // -1 means not drawn, so the accessors do not report styles from an earlier draw when one of
    // the checks below returns.
    captionStyle_ = troopStyle_ = -1;
    if (!stateImage || !*stateImage) return;
    CVexorSurface* target = *stateImage;
    const CPerson* officer = Leader();
    const CUnitFormation* unit = Unit();
    const int32_t column = valueA_[0];
    if (!officer || !unit || column == -1) return;
    overlayDrawn_ = true;
    // item_ cannot be null here, because Unit() returned a unit through it.
    const bool enabled = item_->enabled != 0;
    {
        // The leadership on its plate.
        picturedraw::HeldImageSet plates(kChooserPlateSet);
        // The hold ends with this block. The list holds the same set for its whole life, so the
        // sheet is not unpacked again for each picture.
        picturedraw::DrawImage(kChooserLeadershipPlate, kLeadershipPlateRect, target, ScaleMode::Bilinear);
    }
    DrawDigits(target, officer->GetLeadership(), kLeadershipDigits, kChooserLeadershipFont, kLeadershipRight,
               kLeadershipY);
    // The band under the face, the caption on it.
    picturedraw::DrawFrame(kChooserBandFirst, kChooserBandFirst + 8, target, kBandRect, BlitOp::BlendAlphaLayer,
                           surfaceAllocator_);
    const bool suits = owner_ && UnitSuitsPosition(owner_->chosenPosition, owner_->chosenKind, unit->attackType);
    captionStyle_ = suits ? kSuitedCaptionStyle : kPlainCaptionStyle;
    // An unknown column leaves the band without a caption; the icon and the troops are still
    // drawn.
    if (const ColumnDescriptor* d = GetOfficerColumn(column))
        picturedraw::DrawTextInCells(target, kCaptionRect, ColumnText(d, officer), captionStyle_, kChooserTextCell, 2);
    // The troop icon and the troop count.
    if (owner_) DrawUnitTroopIcon(target, kChooserIconRect, *owner_, *unit, BlitOp::BlendAlphaLayer);
    const bool injured = officer->Get(PersonField::injury) != 0;
    // Disabled wins over injured. In column 0 an injured leader's count gets style 4 when the item
    // is disabled and 3 when it is enabled; in column 153 the enabled count gets 0 even when he is
    // injured.
    troopStyle_ = !enabled                                              ? kDisabledTroopStyle
                  : (column != kPlainTroopColumn && injured)            ? kInjuredTroopStyle
                                                                        : 0;
    // Padding to five characters keeps the counts right-aligned: 850 becomes two spaces and 850.
    const std::string troops = FormatToString("%5d", unit->troops);
    picturedraw::DrawTextInCells(target, kTroopRect, troops.c_str(), troopStyle_, kChooserTextCell, 2);
}

// Picks up to two subjects for the balloon, places it beside the picture and shows it. Kind 17
// needs only the unit's entry; other kinds choose their subjects by rule and may use the leader,
// his force, the button's value or its target.
void CImageListUnitFormationBtn::ShowBalloon() {
    CBalloonInfo* balloon = InstalledBalloon();
    const CPerson* officer = Leader();
    const CUnitFormation* unit = Unit();
    if (balloonKind_ == -1 || !balloon || !unit) return;
    const void* first = nullptr;
    const void* second = nullptr;
    if (balloonKind_ == kChooserBalloonKind) {
        // The battle-unit card reads the unit's set-up entry.
        first = unit->entry;
    } else {
        const picturerules::BalloonSubjects subjects = picturerules::PersonBalloonSubjects(balloonKind_);
        const auto subject = [&](picturerules::BalloonSubject s) -> const void* {
            switch (s) {
                case picturerules::BalloonSubject::kOfficer: return officer;
                case picturerules::BalloonSubject::kOfficersForce: return officer ? officer->GetForce() : nullptr;
                case picturerules::BalloonSubject::kValue: return &value_;
                case picturerules::BalloonSubject::kTarget: return target_;
                default: return nullptr;
            }
        };
        first = subject(subjects.first);
        second = subject(subjects.second);
    }
    // Without a first subject the balloon is left untouched; a missing second one is passed on as
    // null.
    if (!first) return;
    balloon->SetKind(balloonKind_);
    VxRect r = GetAbsoluteRect();
    const BalloonSize size = BalloonKindSize(balloonKind_);
    // Only x is adjusted, from the balloon's size for this kind and the keep-out rectangle; y
    // stays at the picture's top.
    r.x = KeepOutX(keepOutRect_, r.x, r.y, width_, size.w, size.h);
    balloon->SetTargetRect(r.x, r.y, r.w, r.h);
    balloon->SetSubject(first, 0);
    balloon->SetSubject(second, 1);
    balloon->Refresh();
    // The balloon is shared, so it is added only when it is on no screen yet.
    if (!balloon->Screen()) balloon->AddToCurrentScreen();
    balloon->SetVisible(true);
}

// ---- the list -----------------------------------------------------------------------------

CUnitFormationImageListCtrl::CUnitFormationImageListCtrl(const DeploymentReadout* owner, int32_t priority,
                                                         const VxRect& rect, int32_t itemCount, ListItem* items,
                                                         const int32_t* pairA, const int32_t* pairB, CView* parent,
                                                         zngl::IMemoryAllocator* allocator)
    : CImageListCtrl({rect.x, rect.y}, priority, std::clamp(itemCount, 0, kChooserCapacity), kChooserCapacity, items,
                     kChooserCapacity, pairA, pairB, kChooserVisible, parent, allocator, kChooserButtonWidth,
                     kChooserButtonHeight),
      owner_(owner) {
    // Unlike in the button, each pair is blanked separately here. This must come before Create,
    // since CreateButton hands the pairs on.
    if (!pairA) valuePairA_ = kNoPair;
    if (!pairB) valuePairB_ = kNoPair;
    pictureSets_.Hold({kChooserPlateSet, kTroopIconSet});
    // Called from this constructor and not left to the base one, during which a virtual call could
    // not reach this class's CreateButton.
    Create();
}

// Release runs in the body, while owner_ and the held image sets still exist; members are
// destroyed only afterwards.
CUnitFormationImageListCtrl::~CUnitFormationImageListCtrl() { Release(); }

void CUnitFormationImageListCtrl::CreateButton(int32_t index) {
    SetButton(index, std::make_unique<CImageListUnitFormationBtn>(owner_, allocator_, valuePairA_.data(),
                                                                  valuePairB_.data()));
}

void CUnitFormationImageListCtrl::PlaceAt(VxPoint p) {
    // The list is made with an empty rectangle at (0, 0), so it has to be placed here before it is
    // shown. The layout is computed after the new position is set, and then applied to the
    // pictures.
    SetPosition(p.x, p.y);
    ComputeLayout();
    Relayout();
}

CUnitFormationImageListCtrl* CreateUnitChooser(const UnitChooserSetup& setup) {
    if (!setup.allocator) return nullptr;
    // The item count is always the full ten, so setup.items must point to ten entries that live as
    // long as the chooser.
    CUnitFormationImageListCtrl* chooser = zngl::New<CUnitFormationImageListCtrl>(
        *setup.allocator, setup.readout, setup.priority, VxRect{}, kChooserCapacity, setup.items, kCaptionPair.data(),
        kNoPair.data(), setup.parent, setup.allocator);
    if (!chooser) {
        GetErrLog().Write("deployment: no memory for the unit chooser\n");
        return nullptr;
    }
    // Stays hidden and without input until its owner opens it.
    chooser->SetVisible(false);
    chooser->SetInputEnabled(false);
    chooser->SetButtonsBalloonKind(kChooserBalloonKind);
    chooser->RefreshButtons();
    return chooser;
}

void DestroyUnitChooser(CUnitFormationImageListCtrl*& chooser, zngl::IMemoryAllocator* allocator) {
    if (!chooser) return;
    // Detached first, so that the parent is not left with a destroyed child. The allocator must be
    // the one the chooser was made from.
    chooser->SetParent(nullptr);
    if (allocator) zngl::Delete(*allocator, chooser);
    chooser = nullptr;
}

}  // namespace battle::deploy
