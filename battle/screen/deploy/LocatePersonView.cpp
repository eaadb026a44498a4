/*
 * Shows one unit as a panel row (frame, leader's face, troop icon, name and troop count), and
 * makes and destroys the scene's set of rows. Init creates the sprites and draws the frame once;
 * SetUnit then has Redraw fill in the rest, and a row without a unit stays hidden and takes no
 * input. The parts are separate sprites placed in absolute coordinates, so a change of the row's
 * rectangle has to carry them along. StartMove only records a slide, which OnFrame carries out
 * over the following frames.
 */
#include "battle/screen/deploy/LocatePersonView.h"

#include <algorithm>
#include <cstring>

#include "battle/core/BattleState.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/BattleLayout.h"
#include "battle/setup/BattleSetup.h"
#include "battle/units/UnitFormation.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/Keyframes.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextStyle.h"
#include "lists/columns/OfficerColumns.h"
#include "lists/pictures/PictureDrawing.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace battle::deploy {

namespace {

// The row's parts, relative to the row: frame, face, troop icon, name, troop counter.
constexpr VxRect kRowFrameRect{0, 0, kLocateRowWidth, kLocateRowHeight};
constexpr VxRect kRowFaceRect{1, 2, 32, 32};
constexpr VxRect kRowIconRect{128, 8, 20, 20};
constexpr VxRect kRowNameRect{38, 7, 81, 20};
constexpr VxPoint kRowTroopsAt{150, 10};
// Eight whole cells of 10 pixels fit into the name's 81.
constexpr VxPoint kRowNameCell{10, 20};
// No options store holds a body text-style option yet: the default option reads as style 0.
constexpr int32_t kBodyStyleOption = 0;
// The panel rows the scene lays its rows into: x 13, one every 36 pixels from y 54.
constexpr VxPoint kFirstPanelRow{13, 54};
// The face is added at full strength, its alpha too: the frame's socket is clear, and a
// face added without alpha would leave it clear.
constexpr uint32_t kRowFaceColour = kNeutralColour;
// The stand-in of a missing frame.
constexpr uint32_t kRowStandInFrame = 0xC0403828u;

VxRect Offset(const VxRect& r, VxPoint o) { return {o.x + r.x, o.y + r.y, r.w, r.h}; }

const CPerson* LeaderOf(const DeploymentReadout* readout, const CUnitFormation* unit) {
    if (!readout || !readout->db || !unit || !unit->entry) return nullptr;
    const int32_t officer = unit->entry->officer;
    // The id is checked before the cast, since a negative officer (none) would turn into a huge
    // unsigned index.
    return IsValidPersonId(officer) ? readout->db->GetPersonElement().GetPerson(static_cast<uint32_t>(officer))
                                    : nullptr;
}

}  // namespace

int32_t TextStyleOfOption(int32_t option) {
    // The options choose a look, never a meaning: the styles that colour a value that rose or
    // fell (green 2 and 23, red 1 and 22) stay out, and their looks come from white styles.
    switch (option) {
        case 1: return kPanelTextStyle;         // outlined
        case 2: return 6;                       // large, shaded gold
        case 3: return kHeavyCaptionTextStyle;  // shaded pale blue, wide outline and its shadow
        case 4: return 8;                       // bold
        case 8: return kShadowedTextStyle;      // shadowed
        default: return 0;                      // plain
    }
}

bool DrawUnitTroopIcon(CVexorSurface* target, const VxRect& rect, const DeploymentReadout& readout,
                       const CUnitFormation& unit, BlitOp op) {
    if (!target || !readout.scene) return false;
    // Holds the icon set for the rest of the function, so the sheet stays loaded until the blit is
    // done.
    picturedraw::HeldImageSet icons(kTroopIconSet);
    const BattleState& state = readout.scene->state;
    // Units are numbered in blocks of eight, and the block number modulo 4 picks the slot kind:
    // unit 19 gives 19 >> 3 = 2, unit 35 gives 4 & 3 = 0. The state maps that kind to the icon
    // row.
    const int32_t row = state.groupOfSlotKind[static_cast<std::size_t>((unit.unitIndex >> 3) & 3)];
    const screen::TroopIconCell cell = screen::GetTroopIconCell(false, row, unit.troopKind);
    VxRect sheetRect{};
    CVexorSurface* sheet = GetImageSurface(cell.image, &sheetRect);
    if (!sheet) {
        // The flag is shared by all callers, so a missing sheet is logged once and not again for
        // each row and redraw.
        static bool logged = false;
        if (!logged) GetErrLog().Writef("deployment: troop icon sheet %d is not loaded\n", cell.image);
        logged = true;
        return false;
    }
    // The cell is relative to the sheet picture, which may itself begin anywhere on its surface,
    // so both offsets are added.
    target->Blit(sheet, rect, {sheetRect.x + cell.cell.x, sheetRect.y + cell.cell.y, cell.cell.w, cell.cell.h}, 255,
                 kNeutralColour, ScaleMode::Bilinear, op);
    return true;
}

CLocatePersonView::CLocatePersonView() { flags_ = kViewShown | kViewInput | kViewPassUp; }

CLocatePersonView::~CLocatePersonView() { Release(); }

bool CLocatePersonView::Init(int32_t id, int32_t priority, const VxRect& rect, zngl::IMemoryAllocator* allocator,
                             CView* parent, bool reinforcement, const DeploymentReadout* readout) {
    // Lets a row be initialised again: parts of an earlier Init go first, while allocator_ is
    // still the one they were made with.
    Release();
    if (!allocator) return false;
    // Only the pointer is kept, and later redraws read through it, so the readout has to outlive
    // the row.
    readout_ = readout;
    reinforcement_ = reinforcement;
    // Has to come before the sprites are made, because they take their allocator, priority and
    // absolute position from the view.
    CView::Setup(allocator, id, priority, rect, parent);
    pictureSets_.Hold({reinforcement ? kReinforcementRowFrameSet : kRowFrameSet, kTroopIconSet, kRowFaceFrameSet});
    CreateImageSprites();
    CreateNameSprite();
    // A missing digit font is not a failure: the row works on without its troop count.
    if (!troops_.Create(1, allocator, kRowTroopFont, 0, kRowTroopDigits, priority + 2, this, kRowTroopsAt.x, kRowTroopsAt.y))
        GetErrLog().Writef("deployment rows: digit font %d is not loaded; the troop count is not shown\n", kRowTroopFont);
    // From here on Release has something to undo; it returns at once while this is false.
    made_ = true;
    unit_ = nullptr;
    moving_ = false;
    elapsedMs_ = 0;
    from_ = to_ = Position();
    SetTint(kRowTintNeutral);
    SetVisible(false);
    SetInputEnabled(false);
    return true;
}

void CLocatePersonView::CreateImageSprites() {
    const VxPoint o = GetAbsolutePosition();
    zngl::IMemoryAllocator* a = allocator_;
    // The frame lies at priority + 1 and the other parts at + 2, so they are drawn over it.
    if (frame_.CreateSurface(a, {o.x, o.y}, priority_ + 1, {kRowFrameRect.w, kRowFrameRect.h}, this, true)) {
        CVexorSurface* s = frame_.OwnSurface();
        const int32_t set = reinforcement_ ? kReinforcementRowFrameSet : kRowFrameSet;
        const int32_t first = reinforcement_ ? kReinforcementRowFrameFirst : kRowFrameFirst;
        // The set is released below only when this load succeeded, which keeps loads and releases
        // paired.
        const bool held = LoadImageSet(set) == 1;
        // The frame is put together from three consecutive pictures, first to first + 2. It is
        // painted only here, so the choice between normal and reinforcement frame lasts until the
        // next Init.
        const bool framed = BuildFramedSurface(first, first + 2, &s, kRowFrameRect, FrameLayout::Auto, a) == 1;
        if (held) ReleaseImageSet(set);
        if (!framed) {
            GetErrLog().Writef("deployment rows: frame pictures %d-%d missing; a plain frame stands in\n", first,
                               first + 2);
            s->FillRect({0, 0, kRowFrameRect.w, kRowFrameRect.h}, kRowStandInFrame, 0);
        }
        MarkSurfaceWritten(*s);
    }
    // Face and icon start without a picture; Redraw paints them once the row has a unit.
    face_.CreateSurface(a, {o.x + kRowFaceRect.x, o.y + kRowFaceRect.y}, priority_ + 2, {kRowFaceRect.w, kRowFaceRect.h}, this,
                        true);
    icon_.CreateSurface(a, {o.x + kRowIconRect.x, o.y + kRowIconRect.y}, priority_ + 2, {kRowIconRect.w, kRowIconRect.h}, this,
                        true);
}

void CLocatePersonView::CreateNameSprite() {
    const VxPoint o = GetAbsolutePosition();
    nameSprite_.CreateSurface(allocator_, {o.x + kRowNameRect.x, o.y + kRowNameRect.y}, priority_ + 2,
                              {kRowNameRect.w, kRowNameRect.h}, this);
}

void CLocatePersonView::Release() {
    // Makes a second call do nothing, as when the destructor runs after an explicit Release.
    if (!made_) return;
    made_ = false;
    troops_.Destroy();
    nameSprite_.ReleaseSurface();
    icon_.ReleaseSurface();
    face_.ReleaseSurface();
    frame_.ReleaseSurface();
    pictureSets_.Release();
    unit_ = nullptr;
    moving_ = false;
    // The base goes last, after the parts that were created with this view as their parent.
    CView::Release();
}

// Giving a unit shows the row but does not turn its input on; the caller does that afterwards, as
// CreateUnitViews does. Taking the unit away turns both off.
void CLocatePersonView::SetUnit(CUnitFormation* unit) {
    unit_ = unit;
    if (!unit_) {
        name_[0] = 0;
        faceDrawn_ = false;
        SetVisible(false);
        SetInputEnabled(false);
        return;
    }
    Redraw();
}

void CLocatePersonView::Redraw() {
    if (!unit_ || !made_) return;
    SetVisible(true);
    // Face and icon are drawn only with a scene to read from. Name and troop count do without one,
    // though the name stays empty when the readout has no database.
    if (readout_ && readout_->scene) {
        DrawFace();
        DrawTroopIcon();
    }
    DrawName();
    troops_.SetNumber(unit_->troops);
}

// The face is looked up by the entry's linkedId12, whereas the name goes by its officer. The
// rectangle is written only when a surface is returned.
CVexorSurface* CLocatePersonView::GetLeaderFace(VxRect* rect) const {
    if (!unit_ || !unit_->entry) return nullptr;
    FacePicture picture;
    if (!LoadFacePicture(unit_->entry->linkedId12, kRowFaceVariant, &picture) || !picture.surface) return nullptr;
    if (rect) *rect = picture.rect;
    return picture.surface;
}

void CLocatePersonView::DrawFace() {
    CVexorSurface* target = face_.OwnSurface();
    if (!target) return;
    // The blit below adds to what is already there, so the last unit's face has to be wiped first.
    target->Clear();
    // The face frame first, 1 pixel inside the face's square.
    {
        // The inner block gives the frame set back before the face is loaded.
        picturedraw::HeldImageSet frames(kRowFaceFrameSet);
        picturedraw::DrawImage(kRowFaceFrameImage, {1, 1, kRowFaceRect.w - 2, kRowFaceRect.h - 2}, target,
                               ScaleMode::Bilinear);
    }
    VxRect faceRect{};
    CVexorSurface* face = GetLeaderFace(&faceRect);
    faceDrawn_ = face != nullptr;
    if (face) {
        // The face's top-left 32 x 32 pixels through a work surface, added over the frame.
        CVexorSurface work;
        if (work.Create(kRowFaceRect.w, kRowFaceRect.h, allocator_)) {
            // Cuts the face to the row's square: a 64 x 80 picture gives its top-left 32 x 32, a
            // 24 x 40 one gives 24 x 32.
            work.Copy(face, {faceRect.x, faceRect.y, std::min(faceRect.w, kRowFaceRect.w), std::min(faceRect.h, kRowFaceRect.h)},
                      0, 0);
            target->Blit(&work, {0, 0, kRowFaceRect.w, kRowFaceRect.h}, {0, 0, kRowFaceRect.w, kRowFaceRect.h}, 255, kRowFaceColour,
                         ScaleMode::OneToOne, BlitOp::AddBlend);
        }
    }
    MarkSurfaceWritten(*target);
    face_.Invalidate();
}

void CLocatePersonView::DrawTroopIcon() {
    CVexorSurface* target = icon_.OwnSurface();
    if (!target || !readout_) return;
    target->Clear();
    // When the icon cannot be drawn the sprite stays cleared, so the previous unit's icon does not
    // linger.
    DrawUnitTroopIcon(target, {0, 0, kRowIconRect.w, kRowIconRect.h}, *readout_, *unit_, BlitOp::Copy);
    MarkSurfaceWritten(*target);
    icon_.Invalidate();
}

void CLocatePersonView::DrawName() {
    // Emptied first, so a unit without a known leader shows a blank name and not the previous one.
    name_[0] = 0;
    const CPerson* leader = LeaderOf(readout_, unit_);
    if (const char* text = leader ? GetPersonNameText(leader) : nullptr) {
        std::strncpy(name_.data(), text, name_.size() - 1);
        // strncpy writes no terminator when the text fills the space, so the last byte is set by
        // hand.
        name_[name_.size() - 1] = 0;
    }
    CVexorSurface* target = nameSprite_.OwnSurface();
    if (!target) return;
    target->Clear();
    picturedraw::DrawTextInCells(target, {0, 0, kRowNameRect.w, kRowNameRect.h}, name_.data(),
                                 TextStyleOfOption(kBodyStyleOption), kRowNameCell, 2);
    MarkSurfaceWritten(*target);
    nameSprite_.Invalidate();
}

// Name and troop count are left out and keep their own colours under any tint.
void CLocatePersonView::SetTint(uint32_t colour) {
    tint_ = colour;
    frame_.SetColour(colour);
    face_.SetColour(colour);
    icon_.SetColour(colour);
}

bool CLocatePersonView::StartMove(int32_t x, int32_t y) {
    // Starts from where the row stands now, so a new target given during a slide continues from
    // that point without a jump.
    from_ = Position();
    if (from_.x == x && from_.y == y) return false;
    to_ = {x, y};
    moving_ = true;
    elapsedMs_ = 0;
    return true;
}

void CLocatePersonView::FinishMove() {
    moving_ = false;
    elapsedMs_ = 0;
    from_ = to_;
    // Sets the target itself, so the row ends exactly there and not on an interpolated point.
    SetPosition(to_.x, to_.y);
}

void CLocatePersonView::OnFrame(uint32_t elapsedMs) {
    if (moving_) {
        // Milliseconds add up exactly, so the slide ends at 500 ms whatever the frames.
        elapsedMs_ = static_cast<int32_t>(std::min<int64_t>(int64_t{elapsedMs_} + elapsedMs, kRowSlideMs));
        if (elapsedMs_ >= kRowSlideMs) {
            FinishMove();
        } else {
            const KeyframePoint keys[2] = {{0, from_.x, from_.y}, {kRowSlideMs, to_.x, to_.y}};
            const VxPoint p = InterpolateKeyframePoints(keys, elapsedMs_);
            SetPosition(p.x, p.y);
        }
    }
    // The base gets its frame whether or not the row is sliding.
    CView::OnFrame(elapsedMs);
}

void CLocatePersonView::SetVisible(bool on) {
    // A row without a unit cannot be shown, so a caller may switch all rows on without checking
    // which are filled.
    on = on && unit_ != nullptr;
    frame_.SetVisible(on);
    face_.SetVisible(on);
    icon_.SetVisible(on);
    nameSprite_.SetVisible(on);
    // The count is refreshed before it appears, since the unit's troops may have changed while the
    // row was hidden.
    if (on) troops_.SetNumber(unit_->troops);
    troops_.SetShown(on);
    CView::SetVisible(on);
}

void CLocatePersonView::SetInputEnabled(bool on) { CView::SetInputEnabled(on && unit_ != nullptr); }

void CLocatePersonView::OnMouseEnter() { CView::OnMouseEnter(); }

void CLocatePersonView::SetRect(const VxRect& rect) {
    // The base has to take the new rectangle first, because PlaceParts reads the absolute position
    // that follows from it.
    CView::SetRect(rect);
    PlaceParts();
}

void CLocatePersonView::PlaceParts() {
    if (!made_) return;
    const VxPoint o = GetAbsolutePosition();
    // A sprite whose surface could not be made is passed over, so the row still works with the
    // parts it has.
    if (frame_.Surface()) frame_.SetRect(Offset(kRowFrameRect, o));
    if (face_.Surface()) face_.SetRect(Offset(kRowFaceRect, o));
    if (icon_.Surface()) icon_.SetRect(Offset(kRowIconRect, o));
    if (nameSprite_.Surface()) nameSprite_.SetRect(Offset(kRowNameRect, o));
    troops_.Layout();
}

void CLocatePersonView::AttachSprites() {
    CView::AttachSprites();
    // The cast gives the list a single pointer type, as the name's sprite is of a derived class.
    // DetachSprites goes through the same four in reverse.
    for (CImageSprite* s : {&frame_, &face_, &icon_, static_cast<CImageSprite*>(&nameSprite_)})
        if (s->Surface()) s->AddToCurrentScreen();
}

bool CLocatePersonView::DetachSprites() {
    for (CImageSprite* s : {static_cast<CImageSprite*>(&nameSprite_), &icon_, &face_, &frame_}) s->RemoveFromScreen();
    return CView::DetachSprites();
}

// ---- the scene's rows -----------------------------------------------------------------------

VxRect LocateRowRect(int32_t k) {
    // Row 0 lies at y 54 and row 3 at 54 + 3 * 36 = 162.
    return {kFirstPanelRow.x, kFirstPanelRow.y + kLocateRowHeight * k, kLocateRowWidth, kLocateRowHeight};
}

int32_t CreateUnitViews(LocateRows& rows, const LocateRowsSetup& setup, std::span<const LocateRowUnit> units) {
    // Old rows are freed with the new set-up's allocator, so it has to be the one that made them.
    DestroyUnitViews(rows, setup.allocator);
    if (!setup.allocator) return 0;
    int32_t made = 0;
    // All rows are made even when there are fewer units; the surplus ones stay empty and hidden
    // until SetUnit fills them. A row that cannot be made leaves a null in the array, and the
    // result counts rows made, not units shown.
    for (int32_t k = 0; k < kLocateRowCount; ++k) {
        const LocateRowUnit* u = static_cast<std::size_t>(k) < units.size() ? &units[static_cast<std::size_t>(k)] : nullptr;
        CLocatePersonView* row = zngl::New<CLocatePersonView>(*setup.allocator);
        if (!row) {
            GetErrLog().Writef("deployment rows: no memory for row %d\n", k);
            continue;
        }
        if (!row->Init(setup.idBase + kLocateRowIdOffset + k, setup.priority, LocateRowRect(k), setup.allocator,
                       setup.parent, u && u->reinforcement, setup.readout)) {
            zngl::Delete(*setup.allocator, row);
            continue;
        }
        row->SetUnit(u ? u->unit : nullptr);
        // Has to follow SetUnit, since a row that has no unit yet refuses input.
        row->SetInputEnabled(true);
        rows[static_cast<std::size_t>(k)] = row;
        ++made;
    }
    return made;
}

void DestroyUnitViews(LocateRows& rows, zngl::IMemoryAllocator* allocator) {
    for (CLocatePersonView*& row : rows) {
        if (!row) continue;
        // Takes the row off its parent before it is destroyed, so the parent is not left with a
        // pointer to freed memory.
        row->SetParent(nullptr);
        if (allocator) zngl::Delete(*allocator, row);
        row = nullptr;
    }
}

}  // namespace battle::deploy
