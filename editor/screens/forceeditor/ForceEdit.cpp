/*
 * Edits forces on private copies and writes them to the game data only on apply. Setup copies the
 * main and state blocks of the forces, SelectForce points the embedded force_ at one force's
 * copied records, and the value dialog and the technique tiles then change that copy through
 * force_. Each edit ends in Refresh, which redraws the values from force_, rebinds the tiles and
 * settles which widgets the current page shows. The snapshots taken in BindWorkingRecord tell
 * whether the current force differs from its state when it was bound, so they must be retaken
 * after each switch and each apply. While pages slide, the page's widgets are hidden and
 * DrawPageInto paints them onto a shared surface instead.
 */
#include "editor/screens/forceeditor/ForceEdit.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "data/GameData.h"
#include "data/records/Military.h"
#include "details/MinimapView.h"
#include "editor/screens/editorframe/EditorListRunner.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/resources/ImageSet.h"
#include "lists/columns/ForceColumns.h"
#include "lists/selection/ListSelectionContext.h"
#include "lists/selection/ListViews.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"
#include "strategy/commands/ForceColourTints.h"
#include "ui/widgets/Balloon.h"
#include "ui/details/forces/DetailsInfoForce.h"
#include "ui/details/forces/ForcePanelRules.h"
#include "ui/details/forces/PanelPictures.h"

namespace FF = ForceField;
namespace FS = ForceStateField;

namespace {

using L = ValuePanelLayout;
// Page masks: bit p set means the panel belongs to page p, tested as pages >> page & 1.
// kTechniques (2) gives 0 for page 0 and 1 for page 1. Panels marked kBoth stay visible during a
// slide and are left out of the painted pages.
constexpr uint32_t kBasic = 1u, kTechniques = 2u, kBoth = 3u;
constexpr L kTitleLayout{10, 400, 0, 0, 0, 0, 2};
constexpr L kValue{10, 80, 2, 110, 100, 1, 0};
constexpr L kHeading{10, 360, 0, 0, 0, 0, kPanelAltBar};
constexpr L kPlan{10, 100, 2, 130, 440, 0, 0};
constexpr L kGroup{10, 40, 2, 0, 0, 2, 2};
// Panels without a column get their captions from this file: the title in ShowValues, the headings
// in BuildControls.
constexpr int32_t kNoColumn = -1;

// The title; the basic page's ten panels in the order of their columns (46, 42, 40, 49,
// 17, 13, the heading, 18, 68, 19); the technique page's three group headings.
constexpr std::array<DetailsPanelPlace, 14> kPlaces{{
    {{191, 9, 420, 36}, kTitleLayout, kNoColumn, kBoth},
    {{191, 64, 230, 36}, kValue, 46, kBasic},
    {{191, 274, 590, 36}, kPlan, 42, kBasic},
    {{191, 104, 230, 36}, kValue, 40, kBasic},
    {{191, 144, 230, 36}, kValue, 49, kBasic},
    {{191, 184, 230, 36}, kValue, 17, kBasic},
    {{191, 224, 230, 36}, kValue, 13, kBasic},
    {{431, 64, 350, 36}, kHeading, kNoColumn, kBasic},
    {{431, 104, 230, 36}, kValue, 18, kBasic},
    {{431, 144, 230, 36}, kValue, 68, kBasic},
    {{431, 184, 230, 36}, kValue, 19, kBasic},
    {{320, 55, 60, 36}, kGroup, kNoColumn, kTechniques},
    {{320, 211, 60, 36}, kGroup, kNoColumn, kTechniques},
    {{320, 320, 60, 36}, kGroup, kNoColumn, kTechniques},
}};
// An index into kPlaces, like the header's PanelIndex values (plan 2, base fame 8, first group
// heading 11). Adding or moving a place shifts them all, so the table and these indices must
// change together.
constexpr int32_t kForceHeading = 7;
constexpr ValuePanelExtraItem kPlanItems[2] = {{130, 200, 2, 0}, {340, 80, 2, 1}};
// This and the rectangles below are relative to the dialog's client area. Child views take them as
// they are, while the sprites need ClientOrigin added in BuildControls.
constexpr VxRect kChangeRect{661, 224, 120, 36};
constexpr VxRect kMinimapRect{797, 186, 206, 172};
// The ruler's portrait and the colour tile (image 1096 of set 85) in its frame (1097).
constexpr VxRect kPortraitRect{907, 56, 96, 122};
// The tile sits two pixels inside its frame on each side: 801 - 799 = 2, and 20 + 2 * 2 = 24.
constexpr VxRect kColourRect{801, 68, 20, 20};
constexpr VxRect kColourFrameRect{799, 66, 24, 24};
constexpr int32_t kColourSet = 85, kColourImage = 1096, kColourFrameImage = 1097;
constexpr int32_t kMinimapId = 0x1800;
// The part of the client area that slides when the page changes. DrawPageInto subtracts its origin
// from widget positions to get positions on the page surface.
constexpr VxRect kPageArea{172, 0, 852, 362};
constexpr VxPoint kTileSize{144, 48};
constexpr const char* kPageCaptions[kForceEditPages] = {SJ("基本"), SJ("技法")};
constexpr const char* kGroupCaptions[3] = {SJ("軍略"), SJ("政略"), SJ("固有")};
constexpr int32_t kNameColumn = 0, kReadingColumn = 47;
// The tiles: 0-8 three to a row, 9-16 four to a row, 17 alone; 143 apart, rows 47 apart.
constexpr int32_t kFirstPolicyTile = 9, kUniqueTile = 17;
// One pixel less than the tile size of 144 by 48, so neighbouring tiles overlap by one pixel.
constexpr int32_t kTilePitch = 143, kTileRowPitch = 47;

// Tile 4 is in column 1, row 1 of the first block: 395 + 143 = 538, 49 + 47 = 96. Tile 14 counts
// from 9, so 5 gives column 1, row 1 of the second block: 538, 205 + 47 = 252. The blocks start at
// y 49, 205 and 314, each six pixels above its group heading in kPlaces, which centres the 36-high
// heading on the 48-high first row.
VxPoint TilePlace(int32_t i) {
    if (i < kFirstPolicyTile) return {395 + kTilePitch * (i % 3), 49 + kTileRowPitch * (i / 3)};
    if (i < kUniqueTile) return {395 + kTilePitch * ((i - 9) % 4), 205 + kTileRowPitch * ((i - 9) / 4)};
    return {395, 314};
}

// The value dialog: base fame (shown under the list's "基礎名声"), points and impression.
constexpr EditValueRow kForceRows[] = {
    {18, 0, kForceBaseFameMax}, {68, 0, kForcePlanPointsMax}, {19, 0, kForceImpressionMax}};
const EditValueShape kForceShape{SJ("勢力"), kForceRows, &GetForceColumn, {800, 340}, 262, 286};
// Positions in kForceRows. Reordering that table without these would load and store values under
// the wrong row.
constexpr int32_t kBaseFameRow = 0, kPointsRow = 1, kImpressionRow = 2;
constexpr VxRect kFameRect{18, 210, 400, 36};
constexpr VxRect kNoteRect{430, 210, 352, 36};
constexpr L kFameLayout{10, 90, 2, 120, 80, 1, kPanelTwoValues};
constexpr L kNoteLayout{10, 340, 0, 0, 0, 0, 0};

// Answers 0 for an id outside the forces and for a relation stored as none, so that the marker for
// none never reaches the slider as a number.
int32_t RelationOf(const CForce& force, int32_t other) {
    if (other < 0 || other >= kForceCount) return 0;
    return force.IsNone(FF::relation, other) ? 0 : force.Get(FF::relation, other);
}

}  // namespace

// An index outside the technique slots is ignored. Level 4 is stored as 4, while 5 and 7 both
// store 5.
void SetForceTechniqueLevel(CForce& force, int32_t technique, int32_t level) {
    if (technique < 0 || technique >= kForceTechniqueSlots) return;
    force.Set(FF::techLevels, level <= 0 ? 0 : (level > 4 ? kForceTechniqueLevelMax : level), technique);
}

// Buttons count from 0 and levels from 1. With level 3, button 2 asks for 3 again and so gives 0;
// with level 1 it gives 3, or 2 when only 2 is reachable. The limit applies after the toggle, and
// a negative limit counts as 0.
int32_t ForceLevelAfterClick(int32_t button, int32_t level, int32_t reachable) {
    const int32_t asked = button + 1;
    return std::min(asked == level ? 0 : asked, std::max(reachable, 0));
}

// ---- the value dialog -------------------------------------------------------------------------

CForceEditForceDlg::CForceEditForceDlg(CGameData& db, CForce& force)
    : CEditValueDlg(kForceShape), db_(db), force_(force) {}

// Must run before the dialog opens: it fills the rows that the controls show and decides whether
// the impression can be edited. The panels do not exist yet, so the closing UpdateFame only
// computes the numbers.
void CForceEditForceDlg::Load() {
    player_ = GetPlayerForceId(db_);
    MarkRecord(force_.IsValid());
    impressionEnabled_ = player_ >= 0 && player_ < kForceCount && player_ != force_.GetId();
    SetRow(kBaseFameRow, force_.Get(FF::credit));
    SetRow(kPointsRow, force_.GetState(FS::hisakuPoints));
    SetRow(kImpressionRow, impressionEnabled_ ? RelationOf(force_, player_) : 0);
    UpdateFame();
}

// Writes into the force given to the constructor, which for the editor is the embedded working
// force; the game data changes only on the editor's apply.
void CForceEditForceDlg::Store() const {
    force_.Set(FF::credit, std::clamp(Value(kBaseFameRow), 0, kForceBaseFameMax));
    force_.SetState(FS::hisakuPoints, std::clamp(Value(kPointsRow), 0, kForcePlanPointsMax));
    // A disabled row holds a placeholder 0, and player_ may be -1, so neither may reach the
    // relation table.
    if (impressionEnabled_) force_.SetRelationValue(Value(kImpressionRow), player_);
}

// Takes the stored base fame out of the current fame and adds the edited one. With fame 1500,
// stored 1000 and edited 1200 the result is 1700 and the mark 2. The force keeps its old base fame
// until Store, so repeated calls do not add up.
void CForceEditForceDlg::UpdateFame() {
    fameBefore_ = ForceLevel(db_, force_);
    fameAfter_ = fameBefore_ - force_.Get(FF::credit) + Value(kBaseFameRow);
    fameMark_ = fameBefore_ < fameAfter_ ? 2 : (fameAfter_ < fameBefore_ ? 1 : 0);
    // The numbers are kept even when there is no panel: before the controls are built, after they
    // are released, or when creating the panel failed.
    if (!fame_) return;
    fame_->SetTwoNumbers(fameBefore_, fameAfter_);
    fame_->SetItemStyle(CParamView2::kSecondValue, fameMark_);
}

// The base class has to build first, since the client view, captions, sliders and numbers used
// here are its own. A panel is kept only when its Create succeeds; otherwise its pointer stays
// null, which the other methods check for.
void CForceEditForceDlg::BuildControls() {
    CEditValueDlg::BuildControls();
    CVexorDialogView* client = Client();
    if (!client) return;
    zngl::IMemoryAllocator* a = DialogAllocator();
    const int32_t pri = client->Priority() + 3;
    if (CParamView2* c = Caption(kBaseFameRow)) c->SetCaption(SJ("基礎名声"));
    auto fame = std::make_unique<CParamView2>();
    if (fame->Create(a, kFameRect, record_.clientId + 10, pri, kFameLayout, client)) {
        fame->SetCaption(SJ("名声"));
        fame_ = std::move(fame);
    }
    auto note = std::make_unique<CParamView2>();
    if (note->Create(a, kNoteRect, record_.clientId + 11, pri, kNoteLayout, client)) {
        note->SetCaption(SJ("※名品などを除く名声の値"));
        note_ = std::move(note);
    }
    // Both ways of changing the impression are switched together; leaving one active would let the
    // player edit a value that Store then drops.
    for (CView* v : {static_cast<CView*>(Slider(kImpressionRow)), static_cast<CView*>(Number(kImpressionRow))})
        if (v) {
            v->SetInputEnabled(impressionEnabled_);
            v->SetActive(impressionEnabled_);
        }
    // Puts the numbers computed in Load into the panel that has just been created.
    UpdateFame();
}

// The base class handles the event first, so that a click's new value is already in the row when
// the fame is computed from it.
void CForceEditForceDlg::OnEvent(const ViewNotification& n) {
    CEditValueDlg::OnEvent(n);
    if (n.Is(ViewNotify::Click)) UpdateFame();
}

void CForceEditForceDlg::SetVisible(bool on) {
    CEditValueDlg::SetVisible(on);
    if (fame_) fame_->SetVisible(on);
    if (note_) note_->SetVisible(on);
}

// The two own panels go before the base class's teardown, because they were created on its client
// view.
void CForceEditForceDlg::DestroyStandardButtons() {
    ReleaseChildView(fame_);
    ReleaseChildView(note_);
    CEditValueDlg::DestroyStandardButtons();
}

// ---- the technique tile -----------------------------------------------------------------------

void CForceEditTechView::Bind(const CTechnology* technique, CForce* force) {
    force_ = force;
    // -1 marks an unbound tile: it ignores level clicks and SetPageVisibility keeps it hidden.
    techniqueId_ = technique && force ? technique->Get(TechnologyField::id) : -1;
    SetTechnique(technique, force);
}

// The right and bottom edges of a pip do not count as inside. A pip that is hidden answers -1, so
// a level that is not displayed cannot be clicked.
int32_t CForceEditTechView::ButtonAt(VxPoint p) const {
    const VxRect r = GetAbsoluteRect();
    for (int32_t i = 0; i < kTechniquePips; ++i) {
        const VxPoint at = PipPlace(i);
        if (p.x >= r.x + at.x && p.x < r.x + at.x + kTechniquePipSize.x && p.y >= r.y + at.y &&
            p.y < r.y + at.y + kTechniquePipSize.y)
            return Pip(i) == TechniquePip::Hidden ? -1 : i;
    }
    return -1;
}

VxPoint CForceEditTechView::ButtonCentre(int32_t i) const {
    const VxRect r = GetAbsoluteRect();
    const VxPoint at = PipPlace(i);
    return {r.x + at.x + kTechniquePipSize.x / 2, r.y + at.y + kTechniquePipSize.y / 2};
}

// A tile does not store its own index, so it looks itself up among the editor's tiles. Clicks
// beside the pips, or on a tile with no editor or technique, go to the base class.
void CForceEditTechView::OnLButtonUp(VxPoint p) {
    const int32_t button = ButtonAt(p);
    if (button >= 0 && editor_ && techniqueId_ >= 0) {
        for (int32_t i = 0; i < kForceEditTiles; ++i)
            if (editor_->Tile(i) == this) {
                editor_->ClickLevel(i, button);
                return;
            }
    }
    CDITechnologyView::OnLButtonUp(p);
}

// ---- the editor -------------------------------------------------------------------------------

CForceEdit::CForceEdit(CGameData& db) : db_(db) { force_.SetDatabase(&db_); }

// The base destructor can no longer reach this class's override, so the widgets are released here
// while the members still exist.
CForceEdit::~CForceEdit() { CForceEdit::ReleaseWidgets(); }

// Whole blocks are copied, not just the opened force, so edits to several forces survive switching
// between them until one apply writes them all.
void CForceEdit::Setup(const DialogCreateRecord& record) {
    CForceElement& forces = db_.GetForceElement();
    work_.Take(forces.Block(), kForceRecordBytes);
    state_.Take(forces.StateBlock(), kForceStateRecordBytes);
    CEditorFrame::Setup(record);
}

// Compares only the force bound last; a change left behind on another force is carried by the
// changed flag that BindWorkingRecord notes.
bool CForceEdit::CurrentRecordChanged() const {
    return work_.DiffersFromSnapshot() || state_.DiffersFromSnapshot();
}

// For an unknown or invalid force live_ becomes null while the embedded force stays on its earlier
// records, so code that edits or draws must test live_ first.
void CForceEdit::SelectForce(int32_t id) {
    live_ = id >= 0 ? db_.GetForceElement().GetForce(static_cast<uint32_t>(id)) : nullptr;
    if (live_ && !live_->IsValid()) live_ = nullptr;
    if (live_) BindWorkingRecord(id);
    currentId_ = id;
}

void CForceEdit::BindWorkingRecord(int32_t id) {
    // Has to come before TakeSnapshot: the new snapshot replaces the one that shows whether the
    // force being left was changed. It also runs for an id out of range, which then binds nothing.
    NoteRecordSwitch(work_.SnapshotId(), id);
    if (id < 0 || id >= kForceEditForces) return;
    work_.TakeSnapshot(id);
    state_.TakeSnapshot(id);
    // From here on every Set through force_ lands in the working copies, which is what Apply
    // writes back.
    force_.SetRecord(work_.Record(id));
    force_.SetStateRecord(state_.Record(id));
}

// Writes both blocks, since base fame and techniques are in the main record and plan points in the
// state record. Binding the same force again makes the applied values the new snapshot; without it
// the force would still count as changed when the button is updated.
void CForceEdit::Apply() {
    SetChangedFlag(false);
    CForceElement& forces = db_.GetForceElement();
    work_.CopyTo(forces.Block());
    state_.CopyTo(forces.StateBlock());
    if (live_) BindWorkingRecord(currentId_);
    UpdateApplyButton();
}

std::unique_ptr<CRenderScrollSpriteDIBase> CForceEdit::CreateRenderer() {
    auto r = std::make_unique<CRenderForce>();
    r->Create(PanelAllocator(), kDetailsRowRect, kDetailsRowLine);
    return r;
}

void CForceEdit::CreatePageSurface() { MakePageSurface(kPageArea, record_.priority + 2); }

// Widgets that fail to be created leave null pointers, and the later methods skip them. ShowValues
// and SetPageVisibility do nothing until built_ is set at the end, so calls made during the build
// cannot touch half-made controls.
void CForceEdit::BuildControls() {
    zngl::IMemoryAllocator* a = PanelAllocator();
    CView* parent = ContentParent();
    const int32_t pri = record_.priority;
    CreatePageSurface();
    panels_.Create(kPlaces, &GetForceColumn, a, IdBase(), pri + 2, parent);
    if (CParamView2* p = panels_.At(kPlanPanel)) {
        p->SetCaption(SJ("発動中秘策"));
        p->CreateExtraItems(kPlanItems, 2);
        p->DrawExtraItemMarks();
    }
    if (CParamView2* p = panels_.At(kForceHeading)) p->SetCaption(SJ("勢力"));
    if (CParamView2* p = panels_.At(kBaseFamePanel)) p->SetCaption(SJ("基礎名声"));
    for (int32_t i = 0; i < 3; ++i)
        if (CParamView2* p = panels_.At(kFirstHeading + i)) p->SetCaption(kGroupCaptions[i]);
    auto b = std::make_unique<CVexorStrButton>();
    if (b->Create(parent, IdBase() + kForceEditChangeButton, pri + 3, kChangeRect, a)) {
        StyleCommandButton(*b, SJ("変更"));
        change_ = std::move(b);
    }
    auto map = std::make_unique<CDIMinimapView>();
    map->SetDatabase(&db_);
    if (map->Create(kMinimapRect, a, IdBase() + kMinimapId, pri + 2, parent, false)) minimap_ = std::move(map);
    const VxPoint o = ClientOrigin();
    // Sprites are placed on the screen rather than in the parent view, so their rectangles are
    // shifted by the client origin.
    const auto absolute = [&](const VxRect& r) { return VxRect{o.x + r.x, o.y + r.y, r.w, r.h}; };
    portrait_.CreateSurface(a, {o.x + kPortraitRect.x, o.y + kPortraitRect.y}, pri + 2, {kPortraitRect.w, kPortraitRect.h},
                            parent, true);
    MakeImageSprite(colourFrame_, a, absolute(kColourFrameRect), pri + 2, parent, kColourSet, kColourFrameImage);
    // One priority step apart from the frame, because the two sprites overlap.
    MakeImageSprite(colourTile_, a, absolute(kColourRect), pri + 3, parent, kColourSet, kColourImage);
    // The tiles' frames, window frames and pips come from these sets.
    for (int32_t set : {53, 22, 85}) LoadImageSet(set);
    // The tiles have to be created while the image sets loaded above are held. Tile i starts with
    // technique i; for tile 17 this is only provisional, as BindTiles replaces it with the force's
    // own technique.
    for (int32_t i = 0; i < kForceEditTiles; ++i) {
        auto v = std::make_unique<CForceEditTechView>();
        const VxPoint p = TilePlace(i);
        const CTechnology* t = db_.GetTechnologyElement().GetTechnology(static_cast<uint32_t>(i));
        if (!v->Create({p.x, p.y, kTileSize.x, kTileSize.y}, a, IdBase() + kForceEditTileId + i, pri + 1, parent, t))
            continue;
        v->SetEditor(this);
        tiles_[static_cast<size_t>(i)] = std::move(v);
    }
    // Balances the loads above; both loops must name the same sets.
    for (int32_t set : {53, 22, 85}) ReleaseImageSet(set);
    MakeTabs(kDetailsTabsAt, kDetailsTabSize, kDetailsTabPitch, kPageCaptions);
    for (int32_t i = 0; i < kForceEditPages; ++i)
        if (CVexorStrButton* t = Tab(i)) StyleTab(*t, kPageCaptions[i]);
    CreateSideBars();
    CreateList(kDetailsListRect, kDetailsRowRect, live_);
    built_ = true;
}

// The page is brought into range before anything uses it, since it serves as a shift count for the
// page masks.
void CForceEdit::Open() {
    if (currentPage_ < 0 || currentPage_ >= kForceEditPages) currentPage_ = 0;
    CEditorFrame::Open();
    Refresh();
}

void CForceEdit::Refresh() {
    ShowValues();
    UpdateApplyButton();
}

// Values come from the working force, so unapplied edits are visible; only the minimap highlight
// uses the live force. The single panels are set after FillValues so that their special contents
// are not overwritten by it.
void CForceEdit::ShowValues() {
    if (!live_ || !built_) return;
    panels_.FillValues(&force_);
    title_ = ForceNameLine(ColumnText(GetForceColumn(kNameColumn), &force_),
                           ColumnText(GetForceColumn(kReadingColumn), &force_));
    if (CParamView2* p = panels_.At(kTitlePanel)) p->SetCaption(title_.c_str());
    if (CParamView2* p = panels_.At(kBaseFamePanel)) p->SetValueNumber(force_.Get(FF::credit));
    const PanelExtraItems plan = ForceActivePlanItems(db_, force_);
    planTexts_ = {plan.first, plan.second};
    if (CParamView2* p = panels_.At(kPlanPanel)) {
        p->SetValueText("");
        p->SetExtraItemText(0, plan.first.c_str());
        p->SetExtraItemText(1, plan.second.c_str());
    }
    if (minimap_) {
        minimap_->SetHighlightForce(live_);
        minimap_->Recolour();
    }
    DrawDetailsPortrait(portrait_, db_, force_.Get(FF::ruler));
    // Kept in a member because DrawPageInto paints the tile with the same tint during a slide.
    colour_ = GetForceColorTint(force_.Get(FF::colour), kShadeMain);
    colourTile_.SetColour(colour_);
    // Binding comes before visibility, which asks each tile whether it has a technique.
    BindTiles();
    SetPageVisibility();
}

// Tiles 0-16 always show the technique of the same number, while tile 17 depends on the force and
// can be empty. Without a live force all tiles are unbound.
void CForceEdit::BindTiles() {
    for (int32_t i = 0; i < kForceEditTiles; ++i) {
        CForceEditTechView* v = Tile(i);
        if (!v) continue;
        const CTechnology* t = i < kUniqueTile ? db_.GetTechnologyElement().GetTechnology(static_cast<uint32_t>(i))
                                               : ForceUniqueTechnique(db_, force_);
        v->Bind(live_ ? t : nullptr, live_ ? &force_ : nullptr);
    }
}

void CForceEdit::ClickLevel(int32_t tile, int32_t button) {
    CForceEditTechView* v = Tile(tile);
    if (!v || !live_ || button < 0 || button >= kTechniquePips) return;
    // The technique's id, not the tile index, selects the level slot, because the last tile can
    // stand for different techniques.
    const int32_t t = v->TechniqueId();
    if (t < 0 || t >= kForceTechniqueSlots) return;
    // With level 2 and limit 4, button 3 gives 4, button 4 is held at 4, and button 1 switches the
    // technique to 0.
    const int32_t level = ForceLevelAfterClick(button, force_.Get(FF::techLevels, t), force_.Get(FF::techLimits, t));
    SetForceTechniqueLevel(force_, t, level);
    v->Refresh();
    // The balloon over the tile shows the new level when it draws next.
    if (CBalloonInfo* b = InstalledBalloon()) b->MarkDirty();
    Refresh();
}

// Only a result of 1 stores the values; any other ending leaves the working force untouched.
void CForceEdit::RunForceValueDialog() {
    if (!live_) return;
    CForceEditForceDlg d(db_, force_);
    d.Load();
    if (d.Run(DialogAllocator()) == 1) d.Store();
    Refresh();
}

// Own clicks are handled only with a live force, but the base class receives every event
// afterwards. Technique levels do not pass through here; the tiles call ClickLevel directly.
void CForceEdit::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click) && live_) {
        const int32_t c = n.id - IdBase();
        if (c == kDetailsListId) {
            if (const auto* f = TakeClickedRecord<CForce>()) {
                // The row's record only supplies the id; the edited values come from the working
                // copies. An id that means none or exceeds the editor's highest record id leaves
                // the current force in place.
                const int32_t id = f->GetId();
                if (!IsFieldNone(FF::id, id) && id <= kEditorMaxRecordId) {
                    SelectForce(id);
                    Refresh();
                }
            }
        } else if (c >= kDetailsTabId && c < kDetailsTabId + kForceEditPages) {
            SelectPage(c - kDetailsTabId);
        } else if (c == kForceEditChangeButton) {
            RunForceValueDialog();
        }
    }
    CEditorFrame::OnEvent(n);
}

// Clears the way for the painted pages during a slide. Panels on both pages, such as the title,
// stay because they do not move.
void CForceEdit::HidePageWidgets() {
    for (int32_t i = 0; i < panels_.Count(); ++i) {
        const DetailsPanelPlace* place = panels_.PanelPlace(i);
        if (place && place->pages != kBoth) panels_.ShowPanel(i, false);
    }
    if (change_) change_->SetVisible(false);
    if (minimap_) minimap_->Show(false);
    for (CImageSprite* p : {&portrait_, &colourTile_, &colourFrame_})
        if (p->OwnSurface()) p->SetVisible(false);
    for (auto& t : tiles_)
        if (t) t->Show(false);
}

void CForceEdit::DrawPageInto(int32_t page, int32_t x) {
    CVexorSurface* target = PageSurface();
    if (!target || !live_) return;
    // Turns client positions into surface positions. At x = 0 a panel at 191 lands at 191 - 172 =
    // 19, and at x = 852 it lands at 871.
    const int32_t dx = x - kPageArea.x, dy = -kPageArea.y;
    for (int32_t i = 0; i < panels_.Count(); ++i) {
        const DetailsPanelPlace* place = panels_.PanelPlace(i);
        if (!place || place->pages == kBoth || !(place->pages >> page & 1u)) continue;
        if (CParamView2* p = panels_.At(i)) p->DrawItemFrames(target, static_cast<int>(BlitOp::Blend), dx, dy);
    }
    if (page == 0 && minimap_) minimap_->DrawOnto(target, dx, dy);
    if (page == 0) {
        DrawSpriteSurface(target, portrait_, kPortraitRect.x + dx, kPortraitRect.y + dy, 0x40404040u);
        DrawSpriteSurface(target, colourFrame_, kColourFrameRect.x + dx, kColourFrameRect.y + dy, 0x40404040u);
        DrawSpriteSurface(target, colourTile_, kColourRect.x + dx, kColourRect.y + dy, colour_);
    }
    // Unbound tiles are skipped, as they are on the resting page.
    if (page == 1)
        for (auto& t : tiles_)
            if (t && t->TechniqueId() >= 0) t->DrawOnto(target, dx, dy);
    // Comes after the last drawing, so that the mark covers everything painted above.
    MarkSurfaceWritten(*target);
}

// The one place that decides what is visible, from the page, the dialog's own visibility and
// whether a live force exists. It can be called at any time after the build.
void CForceEdit::SetPageVisibility() {
    if (!built_) return;
    const bool shown = IsShown() && live_;
    const uint32_t page = static_cast<uint32_t>(currentPage_);
    for (int32_t i = 0; i < panels_.Count(); ++i) {
        const DetailsPanelPlace* place = panels_.PanelPlace(i);
        panels_.ShowPanel(i, shown && place && (place->pages >> page & 1u));
    }
    if (change_) change_->SetVisible(shown && currentPage_ == 0);
    if (minimap_) minimap_->Show(shown && currentPage_ == 0);
    for (CImageSprite* p : {&portrait_, &colourTile_, &colourFrame_})
        if (p->OwnSurface()) p->SetVisible(shown && currentPage_ == 0);
    for (auto& t : tiles_)
        if (t) {
            const bool on = shown && currentPage_ == 1 && t->TechniqueId() >= 0;
            t->Show(on);
            // Input follows visibility, so a tile of the other page cannot take clicks meant for
            // the page on top.
            t->SetInputEnabled(on);
        }
    // Hides again what the steps above have just shown, because a refresh can arrive in the middle
    // of a slide.
    if (Sliding()) HidePageWidgets();
    // The side bars depend on the page but not on a live force: the first page has no bar 0, the
    // last no bar 1.
    ShowSideBar(0, IsShown() && currentPage_ != 0);
    ShowSideBar(1, IsShown() && currentPage_ != kForceEditPages - 1);
    if (IsShown()) MarkCurrentTab();
}

// The base class goes first, so that IsShown already answers for the new state.
void CForceEdit::SetVisible(bool on) {
    CEditorFrame::SetVisible(on);
    SetPageVisibility();
}

// Attaching and detaching must name the same sprites; one added here belongs in DetachSprites and
// ReleaseWidgets as well.
void CForceEdit::AttachSprites() {
    AttachOwnSprites(portrait_, colourFrame_, colourTile_);
    CEditorFrame::AttachSprites();
}

bool CForceEdit::DetachSprites() {
    DetachOwnSprites(portrait_, colourFrame_, colourTile_);
    return CEditorFrame::DetachSprites();
}

// Clearing built_ first turns any refresh or visibility call during the teardown into a no-op. The
// destructor calls this again even if the widgets are already gone, so each step must tolerate
// empty members.
void CForceEdit::ReleaseWidgets() {
    built_ = false;
    for (CImageSprite* p : {&portrait_, &colourTile_, &colourFrame_}) p->ReleaseSurface();
    for (auto& t : tiles_) ReleaseChildView(t);
    ReleaseOwnedView(change_);
    ReleaseChildView(minimap_);
    panels_.Release();
    CEditorFrame::ReleaseWidgets();
}

// The editor lives only for this call, so changes not applied by its end are lost with the working
// copies. back may be null when the caller does not need the flag.
int32_t RunForceEdit(CGameData& db, ListSelectionContext* ctx, std::span<ListItem> rows, CView* parent, int32_t forceId,
                     bool styleFlag, int32_t* back) {
    CForceEdit editor(db);
    const DetailsPanelResult r =
        RunDetailsPanel(editor, nullptr, kForceEditScreenId, rows, parent, [&](CForceEdit& e) {
            e.SelectForce(forceId);
            e.SetListContext(ctx);
            e.SetFlags(kViewPassUp, true);
            if (styleFlag) e.SetFrameKind(7);
        });
    if (back) *back = r.cancelled;
    return r.index;
}

namespace {

// Adapts the list runner's arguments to RunForceEdit, taking the database from the chosen force
// itself.
int32_t OpenForceEditor(const CForce& force, const ListDetailsArgs& a, int32_t* back) {
    return RunForceEdit(force.Db(), a.ctx, a.rows, a.owner, force.GetId(), false, back);
}
// Declared before the registration that keeps its address, so it is constructed earlier and
// destroyed later.
CEditorListRunner<CForce> g_runner{&OpenForceEditor};
EditorRunnerRegistration g_registration{kForceEditListKind, &g_runner};

}  // namespace

void InstallForceEditor() { g_registration.Install(); }

void RemoveForceEditor() { g_registration.Remove(); }
