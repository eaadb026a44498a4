// The command window: rows, buttons, plan, marker, info panel, gauge, and the
// selection and number-group operations over its slot table.
#include "battle/screen/windows/CommandWindow.h"

#include <algorithm>
#include <cstdio>
#include <string>

#include "battle/core/BattleState.h"
#include "battle/core/BtlList.h"
#include "battle/objects/BattlefieldObjects.h"
#include "battle/scene/BattleScene.h"
#include "battle/setup/BattleSetup.h"
#include "battle/screen/BattleScreenSeams.h"
#include "battle/screen/UnitSelection.h"
#include "battle/screen/cards/BtlUnitCard.h"
#include "battle/screen/menus/DelegationMenu.h"
#include "battle/screen/panels/SideGauges.h"
#include "battle/screen/windows/UnitFocusWindow.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitRules.h"
#include "data/GameData.h"
#include "frame/system/Log.h"
#include "frame/text/SjisString.h"
#include "frame/text/SjisTexts.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/text/TextArea.h"
#include "platform/KeyCodes.h"
#include "ui/widgets/pictures/FaceCache.h"

namespace battle::screen {

namespace {

// Builds and runs the window that lists one side's units by army and lets the player select them,
// group them by number and use tactics or the plan. Open makes the rows, buttons, gauge, marker
// and panel from the links it is given, and Close takes them down again. UpdateFrame pulls changes
// from the battle state into the widgets, while OnEvent turns control ids into actions. The slot
// table holds the rows' positions and numbers; a change there shows on screen once PlaceRow or
// LayoutNumberButtons has run.
constexpr uint32_t kNeutral = 0x40404040u;
// The state bits of a unit that cannot take orders.
constexpr uint32_t kUnitBlockedMask = kUnitLeaderOnly | kUnitOut;
constexpr int32_t kRowW = kCardW, kRowH = 67;
// The tactic button starts 67 down, just where the 67-high row button ends, so the two parts of a
// row do not compete for the pointer.
constexpr int32_t kRowTacticDx = -4, kRowTacticDy = 67, kRowTacticW = kCardTacticW, kRowTacticH = kCardTacticH;
constexpr int32_t kNumberW = 64, kNumberH = 104;
// A number frame is put together from a left cap, middles and a right cap cut from one strip at
// 0..31, 32..89 and 90..121. For k rows the width is 32 + 58 * (k - 1) + 32 = 58 * k + 6, so one
// row gives 64, the value of kNumberW.
constexpr int32_t kCapW = 32, kMiddleW = 58, kRightCapX = 90;
constexpr int32_t kDigitW = 20, kDigitH = 16;
constexpr int32_t kGlideMs = 1000;
// The selection frame stands round the card (plate 56 x 72), over the card's own sprites.
constexpr int32_t kSelectionW = kCardW + 4, kSelectionH = kCardH + 4, kSelectionAbove = 9;
constexpr int32_t kInfoPriority = 0x2FF01;
constexpr int32_t kPlanSets[] = {50, 79};
constexpr int32_t kNoStrategist = -1;  // the set-up's "no strategist"

struct CommandButtonRow {
    VxRect rect[2];                                // compact, full (w 0: not made)
    std::array<int32_t, kButtonStates> pictures;   // -1: set by the plan
};
// The index is also the offset from kCmdPlanButtonId and the number CommandButton takes: 0 plan, 1
// next army, 2 delegation, 3 display style. The order has to match the ids and the kinds in
// DecodeCommandControl. The compact window makes the first two and skips the others.
constexpr CommandButtonRow kCommandButtons[kCmdCommandButtons] = {
    {{{14, 0, 92, 84}, {4, 19, 120, 108}}, {-1, -1, -1, -1, -1, -1}},
    {{{455, 44, 40, 40}, {480, 44, 40, 40}}, {2722, 2723, 2723, 2724, 2725, 2725}},
    {{{0, 0, 0, 0}, {470, 83, 40, 40}}, {2742, 2743, 2744, 2745, 2746, 2746}},
    {{{0, 0, 0, 0}, {444, 114, 65, 52}}, {3889, 3890, 3891, 3892, 3893, 3893}},
};
constexpr VxPoint kGaugeAt[2] = {kGaugeCompactAt, kGaugeFullAt};

bool Selected(const CUnitFormation& u) { return (u.displayFlags & kDisplaySelected) != 0; }
// The highlight goes as the selection comes; left set, it would make SelectRow's last pass select
// the unit again after a later deselect.
void Select(CUnitFormation& u) {
    u.displayFlags &= ~kDisplayHighlighted;
    u.displayFlags |= kDisplaySelected;
}
void Deselect(CUnitFormation& u) { u.displayFlags &= ~kDisplaySelected; }
bool Orderable(const CUnitFormation& u) {
    return (u.displayFlags & kDisplaySelectable) && !(u.flags & kUnitBlockedMask);
}

template <class F>
void ForEachListed(UnitManager* units, F f) {
    // The next link is read after the call, so f may change a unit's flags but must not take its
    // node off the list. Nodes without an item are passed over.
    if (!units || !units->GetAllUnits()) return;
    for (BtlNode* n = units->GetAllUnits()->Head(); n; n = n->next)
        if (n->item) f(*static_cast<CUnitFormation*>(n->item));
}

// Copies a picture whole into a surface at a point (a missing one: false).
bool CopyPicture(CVexorSurface& to, int32_t id, const VxRect& dest) {
    VxRect src{};
    CVexorSurface* pic = GetImageSurface(id, &src);
    if (!pic) return false;
    to.Blit(pic, {dest.x, dest.y, dest.w, dest.h}, src, 255, kNeutral, BilinearWhenSizesDiffer(dest, src), BlitOp::Copy);
    return true;
}

// A text in a box of the panel: what fits the box's width, never splitting a
// double-byte character.
void DrawTextInBox(CTextArea& area, const std::string& text, const VxRect& box) {
    char fitted[128];
    CopySjisStringN(fitted, sizeof fitted, text.c_str(), SqueezeFit(text.c_str(), box.w));
    area.DrawTextAt(box.x, box.y, fitted, 0);
}

// The officer's 40 x 40 framed mark at a point: his small face inside a two-pixel
// frame. A face that cannot be had is logged and leaves the plain inside.
void DrawOfficerMark(CVexorSurface& to, const CPerson& officer, VxPoint at) {
    constexpr int32_t kMark = 40, kBorder = 2;
    constexpr int32_t kMarkFaceVariant = 3;  // the 32 x 32 faces
    to.FillRect({at.x, at.y, kMark, kMark}, 0xFFA09070u, 0);
    // Inside the border 40 - 2 * 2 = 36 pixels remain, so the 32 x 32 face is enlarged a little,
    // which is why it is drawn with bilinear scaling. The plain fill also stays as the picture
    // when no face loads.
    const VxRect inside{at.x + kBorder, at.y + kBorder, kMark - 2 * kBorder, kMark - 2 * kBorder};
    to.FillRect(inside, 0xFF403830u, 0);
    const int32_t face = officer.Get(PersonField::face);
    FacePicture picture;
    if (!LoadFacePicture(face, kMarkFaceVariant, &picture) || !picture.surface) {
        GetErrLog().Writef("command window: the face %d of the plan's deviser is not loaded\n", face);
        return;
    }
    to.Blit(picture.surface, inside, picture.rect, 255, kNeutral, ScaleMode::Bilinear, BlitOp::Blend);
}

}  // namespace

// ---- the small functions --------------------------------------------------------

CommandControl DecodeCommandControl(int32_t id) {
    CommandControl c;
    if (id >= kCmdPlanButtonId && id <= kCmdDisplayStyleId) {
        // The single buttons' ids and the kinds from Plan on run in the same order, so the
        // distance from the first id is also the distance between the kinds. A new button has to
        // be added to both at the same place.
        c.kind = static_cast<CommandControl::Kind>(CommandControl::Plan + (id - kCmdPlanButtonId));
    } else if (id >= kCmdNumberButtonId && id < kCmdNumberButtonId + kCmdRows) {
        c.kind = CommandControl::Number;
        c.number = id - kCmdNumberButtonId;
    } else if (id >= kCmdRowId && id < kCmdIdEnd) {
        // Above its base a row id holds army * 16 + row: 35 is army 2, row 3. Sixteen ids are set
        // aside for an army but six are used, so 38, which is army 2 and row 6, falls to the check
        // below and comes back as the default control.
        const int32_t local = id - (id < kCmdRowTacticId ? kCmdRowId : kCmdRowTacticId);
        c.kind = id < kCmdRowTacticId ? CommandControl::Row : CommandControl::RowTactic;
        c.army = local >> 4;
        c.row = local & 15;
        // Only armies 0..9 and rows 0..5 have controls.
        if (c.army >= kCmdArmies || c.row >= kCmdRows) c = {};
    }
    return c;
}

int32_t PlanImageBase(int32_t kind) {
    // A plan has four pictures in a row: kind 12 starts at 2292 + 4 * 2 = 2300 and kind 31 at 3869
    // + 4 = 3873. Kinds outside the two ranges give -1, which SetPlan draws as no plan.
    if (kind >= 10 && kind <= 19) return 2292 + 4 * (kind - 10);
    if (kind >= 30 && kind <= 34) return 3869 + 4 * (kind - 30);
    return -1;
}

int32_t PlanMarkerFrame(int32_t kind) {
    // Kinds 10..19 take frames 0..9 and kinds 30..34 follow at once with 10..14, so the strip
    // needs no empty frames for the kinds between.
    if (PlanImageBase(kind) < 0) return -1;
    return kind < 30 ? kind - 10 : kind - 20;
}

int32_t PlanChargeHeight(int32_t percent, int32_t fillHeight) {
    // The 14 leaves 7 pixels free at the top and 7 at the bottom, matching the 7 at which
    // DrawPlanCharge starts. A height of 108 gives 94 usable rows, so 50 percent is 47. A picture
    // lower than 14 gives 0 instead of a negative height.
    return std::clamp(percent, 0, 100) * std::max(0, fillHeight - 14) / 100;
}

// ---- open and close -------------------------------------------------------------

CBtlCommandWindow::~CBtlCommandWindow() { Close(); }

int32_t CBtlCommandWindow::Open(int32_t mode, int32_t side, VxPoint position, zngl::IMemoryAllocator* allocator,
                                const CommandWindowLinks& links) {
    // Opening again first closes the window as it stands, so the old rows, buttons and surfaces
    // are given up before links_ and allocator_ are replaced. A missing allocator is the one
    // failure that returns 0, and it leaves the window closed; a full window list is logged and
    // the window works on.
    Close();
    if (!allocator) return 0;
    links_ = links;
    allocator_ = allocator;
    mode_ = mode == kFull ? kFull : kCompact;
    side_ = side == 1 ? 1 : 0;
    hovered_ = nullptr;
    hoveredTactic_ = false;
    doubleClick_ = {};
    const int32_t first = FirstSlot();
    // Slots number the armies of both sides in one run, ten a side, so slot 13 is army 3. The
    // compact window starts at army 0, and so does a full window without a commander.
    current_ = Full() && first >= 0 ? first % kCmdArmies : 0;
    // Set before the base is built: the SetRect override does its layout just for an open window,
    // and Close would otherwise skip the clean-up. The base's Create already calls SetRect, which
    // at that point finds no rows or plate to place.
    open_ = true;
    if (CBtlMoveWindow::Create(kCmdBackground[mode_], position, allocator) != 1)
        GetErrLog().Write("command window: no place in the battle's window list\n");
    // The window has its mode's size; the background stands at its offset in it.
    const VxPoint size = kCmdWindowSize[mode_];
    const VxPoint bg = kCmdBackgroundAt[mode_];
    if (Sprite()) {
        const VxRect r = Sprite()->Rect();
        spriteLocal_ = {bg.x, bg.y, r.w, r.h};
    }
    // A missing background (or a stand-in smaller than the window) gets a plain plate.
    VxRect pictured{};
    if (!GetImageSurface(kCmdBackground[mode_], &pictured) || pictured.w < size.x || pictured.h < size.y - bg.y) {
        plate_.Bind(Priority(), {0, 0, size.x, size.y - bg.y}, this, kSpriteOpAlphaBlend);
        plate_.SetFillColour(0xD0282420u);
        plate_.AddToCurrentScreen();
        plateMade_ = true;
    }
    // This replaces the picture's size that the base gave the window. It follows the plate because
    // the SetRect override is what moves the plate to its place on the screen.
    SetRect({position.x, position.y, size.x, size.y});
    selectionLook_.Create(kSelectionW, kSelectionH, allocator);
    selectionLook_.Clear();
    const VxRect frame{0, 0, kSelectionW, kSelectionH};
    // A pass fills a rectangle and clears all but its one-pixel edge, so two passes leave a
    // two-pixel ring with an empty middle. The selection sprites of all rows share this one
    // surface, so it has to exist before BuildRows and last until DestroyRows.
    for (int32_t t = 0; t < 2; ++t)
        selectionLook_.FillRect({frame.x + t, frame.y + t, frame.w - 2 * t, frame.h - 2 * t}, 0xFFF0D040u, 0),
            selectionLook_.FillRect({frame.x + t + 1, frame.y + t + 1, frame.w - 2 * t - 2, frame.h - 2 * t - 2}, 0, 0);
    MarkSurfaceWritten(selectionLook_);
    // Rows come first: CreateButtons counts the armies that have rows to decide whether the
    // next-army button is on.
    BuildRows();
    CreateButtons();
    const VxPoint g = kGaugeAt[mode_];
    gauge_.Create(allocator, this, Full(), g.x, g.y, Priority() + 1);
    if (links_.objects) {
        seenHeld_ = CountHeldObjects(*links_.objects, side_);
        gauge_.SetHeldCount(seenHeld_, false);
        const CBtlObjFort* fort = MainFortOf(*links_.objects);
        gauge_.SetFortFlag(fort && fort->side == side_);
    }
    gauge_.SetValue(GaugeValueOf(State(), side_, current_));
    // The plan marker: one frame of its strip, hidden until a plan takes force.
    VxRect src{};
    CVexorSurface* strip = GetImageSurface(kCmdMarkerStrip[mode_], &src);
    // Without the strip the marker becomes an empty 0 x 0 sprite, so the calls that move, show or
    // reorder it need no check of their own.
    if (strip) marker_.Create(strip, Priority() + 2, this, kSpriteOpAlphaBlend);
    else marker_.Bind(Priority() + 2, {0, 0, 0, 0}, this, kSpriteOpAlphaBlend);
    marker_.AddToCurrentScreen();
    marker_.SetVisible(false);
    markerShown_ = false;
    if (links_.scene) {
        const BattleState& s = links_.scene->state;
        const std::size_t i = static_cast<std::size_t>(side_);
        // SetPlan switches the full window's button on by itself when the kind has pictures, so
        // switching it off for a used plan or a missing commander has to come after. ShowPlanInfo
        // likewise leaves the panel visible, and it is hidden again right behind the call.
        SetPlan(s.secretPlan[i]);
        if (s.planUsed[i] || FirstSlot() < 0) SetPlanEnabled(false);
        // The plan's panel, with the strategist who devised it, waits for the pointer
        // over the plan button.
        ShowPlanInfo(s.secretPlan[i], s.setup ? s.setup->strategist[i] : kNoStrategist);
        info_.SetVisible(false);
        infoShown_ = false;
    }
    return 1;
}

// The order follows who uses what: rows and their sprites go before the selection surface, and the
// buttons before the compact plan picture their states point to. Cards and the menu are not owned
// here, so cards are hidden and let go and the menu pointer is just dropped. links_ stays set, as
// DestroyRow still needs the units to clear the hover. A second call returns at once.
void CBtlCommandWindow::Close() {
    if (!open_) return;
    open_ = false;
    info_.ReleaseSurface();
    infoShown_ = false;
    gauge_.Release();
    DestroyRows();
    for (int32_t i = 0; i < kCmdCommandButtons; ++i) {
        auto& b = buttons_[static_cast<std::size_t>(i)];
        if (!b) continue;
        b->Release();
        b.reset();
    }
    compactPlanPicture_.reset();
    menu_ = nullptr;
    marker_.RemoveFromScreen();
    marker_.Reset();
    marker_.SetAlpha(255);
    markerShown_ = false;
    markerFrame_ = markerKind_ = chargeShown_ = -1;
    selectionLook_.Destroy();
    if (plateMade_) plate_.RemoveFromScreen(), plate_.Reset();
    plateMade_ = false;
    hovered_ = nullptr;
    hoveredTactic_ = false;
    slots_.Reset();
    current_ = -1;
    CBtlMoveWindow::Release();
}

// ---- rows -----------------------------------------------------------------------

const BattleState& CBtlCommandWindow::State() const {
    // Without a scene the window reads an unchanging default state, so callers can take fields
    // from the reference with no null check.
    static const BattleState none{};
    return links_.scene ? links_.scene->state : none;
}

// A negative slot stands for no commander: the plan and delegation buttons are then off, and a
// double click on a compact row is tracked as one without a commander.
int32_t CBtlCommandWindow::FirstSlot() const { return links_.scene ? links_.scene->state.firstRulerSlot : -1; }
int32_t CBtlCommandWindow::PlayerSide() const { return GetPlayerSide(State()); }

// The test compares with the two slots stored in the state, not with a range between them; side 1,
// army 3 is compared as slot 13. It is false in the compact window, so number groups, assignment
// and sorting do nothing there. IsCommandedUnit has no such limit, which is why rows can be
// selected in both modes.
bool CBtlCommandWindow::IsCommandedArmy(int32_t army) const {
    if (!Full() || army < 0 || army >= kCmdArmies) return false;
    const int32_t slot = side_ * kCmdArmies + army;
    return slot == State().firstRulerSlot || slot == State().lastRulerSlot;
}

bool CBtlCommandWindow::IsCommandedUnit(const CUnitFormation* u) const {
    return u && u->armySlot >= 0 && (u->armySlot == State().firstRulerSlot || u->armySlot == State().lastRulerSlot);
}

// A row stores the unit's index, not a pointer, and looks the unit up anew at each use. Callers
// have to expect null, as for an empty row or a window without units.
CUnitFormation* CBtlCommandWindow::UnitOf(const Row& r) const {
    return r.unit >= 0 && links_.units ? links_.units->GetActiveUnit(r.unit) : nullptr;
}

int32_t CBtlCommandWindow::RowUnit(int32_t army, int32_t row) const {
    // This range check also guards the accessors below: they call RowUnit first and reach RowAt
    // just when it gives a unit.
    if (army < 0 || army >= kCmdArmies || row < 0 || row >= kCmdRows) return -1;
    return RowAt(army, row).unit;
}

CBtlDruggableButton* CBtlCommandWindow::RowButton(int32_t army, int32_t row) {
    if (RowUnit(army, row) < 0) return nullptr;
    return &RowAt(army, row).button;
}
CBtlButton* CBtlCommandWindow::RowTacticButton(int32_t army, int32_t row) {
    if (RowUnit(army, row) < 0) return nullptr;
    return &RowAt(army, row).tactic;
}
bool CBtlCommandWindow::RowShown(int32_t army, int32_t row) const {
    return RowUnit(army, row) >= 0 && RowAt(army, row).shown;
}
bool CBtlCommandWindow::RowSelectionShown(int32_t army, int32_t row) const {
    return RowUnit(army, row) >= 0 && RowAt(army, row).selectionShown;
}

ArmyRowUnits CBtlCommandWindow::RowUnits(int32_t army) const {
    // The slot-table functions work from this snapshot and need no unit objects. A row whose unit
    // cannot be found counts as gone and blocked at once, while a row that was never filled or has
    // been destroyed stays not present.
    ArmyRowUnits out{};
    if (army < 0 || army >= kCmdArmies) return out;
    for (int32_t r = 0; r < kCmdRows; ++r) {
        const Row& row = RowAt(army, r);
        CommandRowUnit& o = out[static_cast<std::size_t>(r)];
        if (row.unit < 0) continue;
        o.present = true;
        const CUnitFormation* u = UnitOf(row);
        o.gone = !u || (u->flags & kUnitFateMask) != 0;
        o.blocked = !u || (u->flags & kUnitLeaderOnly) != 0;
        o.selected = u && Selected(*u);
    }
    return out;
}

void CBtlCommandWindow::BuildRows() {
    slots_.ClearForBuild();
    if (atlas_.Create(kCmdAtlasW, kCmdAtlasH, allocator_)) atlas_.Clear();
    ForEachListed(links_.units, [&](CUnitFormation& u) {
        if (u.side != side_ || u.armySlot < 0 || !u.InUse()) return;
        const int32_t army = u.armySlot % kCmdArmies;
        // n is a reference into the count, raised after MakeRow has used the old value as the
        // row's index. Units get rows in list order, and an army's seventh and later units get
        // none.
        int32_t& n = slots_.rowCount[static_cast<std::size_t>(army)];
        if (n >= kCmdRows) return;
        MakeRow(army, n, u.unitIndex);
        // A commanded army starts with position and number both equal to the row index, so each
        // row is a group of its own. For the other armies UpdateRows works out the positions.
        if (IsCommandedArmy(army)) {
            slots_.position[static_cast<std::size_t>(army)][static_cast<std::size_t>(n)] = n;
            slots_.number[static_cast<std::size_t>(army)][static_cast<std::size_t>(n)] = n;
        }
        ++n;
    });
    if (!Full()) return;
    for (int32_t n = 0; n < kCmdRows; ++n) {
        auto& b = numbers_[static_cast<std::size_t>(n)];
        b = std::make_unique<CScalableButton>();
        const Vec2 at = RowPosition(true, n);
        b->SetId(kCmdNumberButtonId + n);
        b->SetAllocator(allocator_);
        // Number n's button starts 4 left of and 23 above place n, with its picture in the atlas
        // column at 64 * n. If it cannot be made the entry stays empty, and the loops over
        // numbers_ test for that. It stays hidden until LayoutNumberButtons gives it a group.
        if (!b->Create(&atlas_, {kNumberW * n, 0}, {at.x - 4, at.y - 23, kNumberW, kNumberH}, this)) {
            b.reset();
            continue;
        }
        b->SetFlags(kViewAlphaHitTest, true);
        DrawNumberButton(n, kNumberW * n, 1);
        b->SetVisible(false);
        b->SetInputEnabled(false);
    }
}

void CBtlCommandWindow::MakeRow(int32_t army, int32_t n, int32_t unit) {
    Row& r = RowAt(army, n);
    r.unit = unit;
    r.placed = -1;
    const Vec2 at = RowPosition(Full(), n);
    CreateBtlDruggableButton(allocator_, {at.x, at.y, kRowW, kRowH}, this, RowControlId(kCmdRowId, army, n),
                             &r.button);
    // The row's button is the whole card face: it catches the pointer where the card shows.
    r.button.SetFlags(kViewAlphaHitTest, false);
    r.button.SetSounds(-1, -1);
    r.tactic.Create(RowControlId(kCmdRowTacticId, army, n),
                    {at.x + kRowTacticDx, at.y + kRowTacticDy, kRowTacticW, kRowTacticH}, this, allocator_, 0);
    r.tactic.SetFlags(kViewAlphaHitTest, false);
    r.selection.Create(&selectionLook_, Priority() + kSelectionAbove, this, kSpriteOpAlphaBlend);
    r.selection.AddToCurrentScreen();
    // PlaceRow ignores rows that are not made, so this has to be set first. The row starts hidden,
    // and it has no card until TakeCard brings one.
    r.made = true;
    ShowRow(r, false);
    PlaceRow(army, n, n);
}

void CBtlCommandWindow::DestroyRow(Row& r) {
    if (!r.made) return;
    // The hover is dropped before r.unit is cleared, because UnitOf needs the index. Left in
    // place, hovered_ would let ApplyHover go on marking a unit whose row is gone.
    if (hovered_ && hovered_ == UnitOf(r)) {
        hovered_->displayFlags &= ~kDisplayUnderPointer;
        if (links_.units && links_.units->focusUnit == hovered_) links_.units->focusUnit = nullptr;
        hovered_ = nullptr;
        hoveredTactic_ = false;
    }
    if (r.card) r.card->Show(false);
    r.button.Release();
    r.tactic.Release();
    r.selection.RemoveFromScreen();
    r.selection.Reset();
    r.unit = -1;
    r.card = nullptr;
    r.made = r.shown = r.selectionShown = false;
    r.placed = -1;
}

void CBtlCommandWindow::DestroyRows() {
    for (Row& r : rows_) DestroyRow(r);
    for (auto& b : numbers_) {
        if (!b) continue;
        RemoveChild(b.get());
        b->Release();
        b.reset();
    }
    atlas_.Destroy();
}

// row names the widgets and stays the same; position is the place where they stand, and the two
// can differ once rows are sorted. Buttons take window coordinates, while the selection sprite and
// the card take screen coordinates, hence the added origin. The frame is 4 larger than the card
// and starts 2 up and 2 left, so it sticks out by 2 all round. placed remembers the result so that
// callers can skip rows that already stand right.
void CBtlCommandWindow::PlaceRow(int32_t army, int32_t row, int32_t position) {
    Row& r = RowAt(army, row);
    if (!r.made || position < 0) return;
    r.placed = position;
    const Vec2 at = RowPosition(Full(), position);
    r.button.SetRect({at.x, at.y, kRowW, kRowH});
    r.tactic.SetRect({at.x + kRowTacticDx, at.y + kRowTacticDy, kRowTacticW, kRowTacticH});
    const VxPoint o = GetAbsolutePosition();
    r.selection.SetDestRect({o.x + at.x - 2, o.y + at.y - 2, kSelectionW, kSelectionH});
    if (r.card) r.card->Move(o.x + at.x, o.y + at.y);
}

void CBtlCommandWindow::ShowRow(Row& r, bool shown) {
    r.shown = shown;
    r.button.SetVisible(shown);
    r.tactic.SetVisible(shown);
    if (r.card) r.card->Show(shown);
    const CUnitFormation* u = UnitOf(r);
    // The frame is kept to units of a commanded army, even if another unit carries the selected
    // flag.
    r.selectionShown = shown && u && IsCommandedUnit(u) && Selected(*u);
    r.selection.SetVisible(r.selectionShown);
}

// Cards are made elsewhere and handed over once the rows stand. The card takes on the row's place,
// priority and visibility as they are at that moment; for a unit without a row the card is left
// untouched.
void CBtlCommandWindow::TakeCard(int32_t unit, BtlUnitCard& card) {
    for (int32_t a = 0; a < kCmdArmies; ++a)
        for (int32_t n = 0; n < kCmdRows; ++n) {
            Row& r = RowAt(a, n);
            if (!r.made || r.unit != unit) continue;
            r.card = &card;
            card.SetPriorityBase(Priority() + 1);
            const int32_t p = r.placed >= 0 ? r.placed : n;
            r.placed = -1;
            PlaceRow(a, n, p);
            card.Show(r.shown);
            return;
        }
}

CVexorSurface* CBtlCommandWindow::FindLeaderFace(int32_t unit) const {
    if (unit < 0) return nullptr;
    for (const Row& r : rows_)
        if (r.made && r.unit == unit) return r.card ? r.card->Face() : nullptr;
    return nullptr;
}

void CBtlCommandWindow::RedrawRows() {
    for (Row& r : rows_)
        if (r.made && r.card) r.card->PaintButtonStates();
}

void CBtlCommandWindow::PlacePlate() {
    if (!plateMade_) return;
    const VxPoint o = GetAbsolutePosition();
    const VxPoint bg = kCmdBackgroundAt[mode_];
    const VxPoint size = kCmdWindowSize[mode_];
    plate_.SetDestRect({o.x + bg.x, o.y + bg.y, size.x - bg.x, size.y - bg.y});
}

// The buttons stand in window coordinates, but the plate, the cards and the selection frames stand
// in screen coordinates and have to be placed again after a move. A row that has no place yet
// falls back on its own index.
void CBtlCommandWindow::SetRect(const VxRect& rect) {
    CBtlMoveWindow::SetRect(rect);
    if (!open_) return;
    PlacePlate();
    for (int32_t a = 0; a < kCmdArmies; ++a)
        for (int32_t n = 0; n < kCmdRows; ++n)
            if (RowAt(a, n).made) {
                const int32_t p = RowAt(a, n).placed;
                PlaceRow(a, n, p >= 0 ? p : n);
            }
    gauge_.Relayout();
    if (markerKind_ >= 0) SetPlanMarker(markerKind_), markerShown_ ? ShowPlanMarker() : void();
}

// ---- buttons --------------------------------------------------------------------

void CBtlCommandWindow::CreateButtons() {
    for (int32_t i = 0; i < kCmdCommandButtons; ++i) {
        const VxRect r = kCommandButtons[i].rect[mode_];
        if (r.w == 0) continue;
        auto b = std::make_unique<CBtlButton>();
        if (!b->Create(kCmdPlanButtonId + i, r, this, allocator_, 1)) {
            GetErrLog().Writef("command window: button %d could not be made\n", kCmdPlanButtonId + i);
            b->Release();
            continue;
        }
        buttons_[static_cast<std::size_t>(i)] = std::move(b);
        SetButtonImages(i);
    }
    const bool noCommander = FirstSlot() < 0;
    if (CBtlButton* d = CommandButton(2)) {
        d->SetFlags(kViewLatched, true);
        // A tutorial battle keeps the button on as well: opening the menu there is what
        // runs the scene's commentary on it (the delegation-open step acts in no other battle).
        d->SetEnabled(!noCommander);
    }
    if (CBtlButton* next = CommandButton(1)) {
        int32_t armies = 0;
        for (int32_t a = 0; a < kCmdArmies; ++a) armies += slots_.rowCount[static_cast<std::size_t>(a)] > 0;
        next->SetEnabled(armies >= 2);
    }
    if (CBtlButton* style = CommandButton(3)) {
        style->SetFlags(kViewToggle, true);
        style->SetEnabled(true);
        // A window made again (a new display size) shows the style as it stands.
        if (links_.displayStyle && *links_.displayStyle) {
            style->SetFlags(kViewChecked, true);
            style->Refresh();
        }
    }
    if (CBtlButton* plan = CommandButton(0)) {
        // The compact window's plan button is there to be looked at: it is off and silent, and
        // OnHover shows the plan's panel in that window just because the button is off.
        if (!Full()) {
            plan->SetEnabled(false);
            plan->SetSounds(-1, -1);
        } else if (noCommander) {
            plan->SetEnabled(false);
        }
    }
}

void CBtlCommandWindow::SetButtonImages(int32_t i) {
    CBtlButton* b = CommandButton(i);
    if (!b) return;
    const VxRect r = b->Rect();
    const VxRect whole{0, 0, r.w, r.h};
    if (i == 0) {
        if (Full()) {
            // -1 draws the no-plan look as a start; Open sets the real plan once the buttons
            // stand.
            SetPlan(-1);
            return;
        }
        // The compact plan button shows one picture in every state.
        compactPlanPicture_ = std::make_unique<CVexorSurface>();
        if (compactPlanPicture_->Create(r.w, r.h, allocator_)) {
            compactPlanPicture_->Clear();
            if (!CopyPicture(*compactPlanPicture_, kCmdCompactPlanPicture, whole)) {
                GetErrLog().Writef("command window: picture %d is not loaded; a plain plate stands in\n",
                                   kCmdCompactPlanPicture);
                compactPlanPicture_->FillRect(whole, 0xFF404850u, 0);
            }
            MarkSurfaceWritten(*compactPlanPicture_);
            for (int n = 0; n < kButtonStates; ++n) b->SetStateSurface(n, compactPlanPicture_.get(), &whole);
        }
        b->Refresh();
        return;
    }
    const auto& pictures = kCommandButtons[i].pictures;
    for (int n = 0; n < kButtonStates; ++n) {
        CVexorSurface& look = b->Look(n);
        look.Clear();
        if (!CopyPicture(look, pictures[static_cast<std::size_t>(n)], whole)) {
            GetErrLog().Writef("command window: picture %d is not loaded; a plain plate stands in\n",
                               pictures[static_cast<std::size_t>(n)]);
            look.FillRect(whole, n >= 4 ? 0xFF505050u : 0xFF607080u + static_cast<uint32_t>(n) * 0x101010u, 0);
        }
        MarkSurfaceWritten(look);
    }
    b->Refresh();
}

void CBtlCommandWindow::SetPlan(int32_t kind) {
    CBtlButton* b = CommandButton(0);
    // The compact window's plan button keeps its one picture.
    if (!b || !Full()) return;
    // Recorded even when a picture is missing: UpdateFrame compares it with the plan in the state,
    // and a lasting difference would redraw the button on each frame.
    planShown_ = kind;
    const int32_t base = PlanImageBase(kind);
    // Four pictures serve six states. Kind 12 has the base 2300, so the states show 2300, 2301,
    // 2302, 2302, 2303 and 2303.
    static constexpr int32_t kState[kButtonStates] = {0, 1, 2, 2, 3, 3};
    const VxRect r = b->Rect();
    const VxRect whole{0, 0, r.w, r.h};
    for (int n = 0; n < kButtonStates; ++n) {
        CVexorSurface& look = b->Look(n);
        look.Clear();
        const int32_t id = base < 0 ? kCmdNoPlanPicture : base + kState[n];
        if (!CopyPicture(look, id, whole)) {
            GetErrLog().Writef("command window: plan picture %d is not loaded; a plain plate stands in\n", id);
            look.FillRect(whole, base < 0 || n >= 4 ? 0xFF484848u : 0xFF806040u, 0);
        }
        MarkSurfaceWritten(look);
    }
    // States 4 and 5 have just been painted over, so a charge bar in them is gone. -1 differs from
    // any clamped percentage and makes UpdateFrame draw the bar again.
    chargeShown_ = -1;
    b->SetEnabled(base >= 0);
    b->Refresh();
}

void CBtlCommandWindow::SetPlanEnabled(bool on) {
    if (CBtlButton* b = CommandButton(0)) b->SetEnabled(on);
}

void CBtlCommandWindow::PressPlanButton() {
    SetPlanEnabled(false);
    info_.SetVisible(false);
    infoShown_ = false;
}

void CBtlCommandWindow::DrawPlanCharge(int32_t percent) {
    CBtlButton* b = CommandButton(0);
    if (!b) return;
    percent = std::clamp(percent, 0, 100);
    // Stored clamped, since UpdateFrame compares it with a clamped value; a raw 120 would differ
    // from 100 on each frame and repaint every time.
    chargeShown_ = percent;
    VxRect frame{}, fill{};
    CVexorSurface* framePic = GetImageSurface(kCmdChargeFrame[mode_], &frame);
    CVexorSurface* fillPic = GetImageSurface(kCmdChargeFill[mode_], &fill);
    const VxRect r = b->Rect();
    for (int n = 4; n <= 5; ++n) {
        CVexorSurface& look = b->Look(n);
        look.Clear();
        if (framePic) look.Blit(framePic, {0, 0, frame.w, frame.h}, frame, 255, kNeutral, ScaleMode::OneToOne, BlitOp::Copy);
        else look.FillRect({0, 0, r.w, r.h}, 0xFF303030u, 0);
        const int32_t fillH = fillPic ? fill.h : r.h;
        const int32_t h = PlanChargeHeight(percent, fillH);
        if (h > 0) {
            // Source and target both start 7 down, so the picture is cut off rather than squeezed.
            // The bar is held at the top and its lower edge moves up as the charge falls: with a
            // fill 108 high, 50 percent covers rows 7..53.
            if (fillPic)
                look.Blit(fillPic, {0, 7, fill.w, h}, {fill.x, fill.y + 7, fill.w, h}, 255, kNeutral,
                          ScaleMode::OneToOne, BlitOp::Copy);
            else
                look.FillRect({4, 7, r.w - 8, h}, 0xFFD0A040u, 0);
        }
        MarkSurfaceWritten(look);
    }
    b->Refresh();
}

void CBtlCommandWindow::ShowPlanInfo(int32_t plan, int32_t deviser) {
    CGameData* db = links_.db;
    const CHisaku* record = db && plan >= 0 ? db->GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan)) : nullptr;
    const CPerson* person =
        db && deviser >= 0 ? db->GetPersonElement().GetPerson(static_cast<uint32_t>(deviser)) : nullptr;
    // With neither a plan nor a deviser the panel is left as it was. A deviser without a plan
    // still gets the large panel, with a text in place of the plan's name.
    if (!record && deviser < 0) return;
    CImageSetHold sets;
    sets.Hold(kPlanSets);
    const bool large = deviser >= 0;
    const VxPoint size = large ? kPlanPanelLarge : kPlanPanelSmall;
    info_.ReleaseSurface();
    // The old surface is given up first, so a failed creation leaves no outdated panel behind;
    // OnHover tests OwnSurface before it shows anything.
    if (!info_.CreateSurface(allocator_, {0, 0}, kInfoPriority, size, nullptr, true)) return;
    CVexorSurface* s = info_.OwnSurface();
    s->Clear();
    CVexorSurface* held = s;
    if (!BuildFramedSurface(774, 782, &held, {0, 0, size.x, size.y}, FrameLayout::Auto, allocator_))
        s->FillRect({0, 0, size.x, size.y}, 0xE0282420u, 0);
    const VxRect separator = large ? VxRect{10, 43, 186, 8} : VxRect{10, 23, 154, 8};
    if (!BuildFramedSurface(636, 638, &held, separator, FrameLayout::Horizontal, allocator_))
        s->FillRect({separator.x, separator.y + 3, separator.w, 2}, 0xFFA09070u, 0);
    info_.AddToCurrentScreen();
    // Above the full window's plan button, below the compact one's.
    VxPoint at{0, 0};
    if (CBtlButton* b = CommandButton(0)) {
        const VxRect r = b->GetAbsoluteRect();
        at = {r.x, r.y + (Full() ? -80 : 100)};
    }
    info_.SetPosition(at);
    CTextArea area;
    area.InitOnSurface(s);
    area.ApplyTextStyle(0);
    if (record) {
        const VxRect nameBox = large ? VxRect{10, 49, 120, 20} : VxRect{8, 7, 120, 20};
        DrawTextInBox(area, std::string(record->GetText(HisakuField::name)), nameBox);
        // The pictures leave no gap for kinds 20..29: kind 19 is 2383 + 19 = 2402 and kind 30 is
        // 2373 + 30 = 2403.
        const int32_t picture = plan < 20 ? 2383 + plan : 2373 + plan;
        VxRect src{};
        if (CVexorSurface* pic = GetImageSurface(picture, &src)) {
            const VxPoint p = large ? VxPoint{25, 73} : VxPoint{10, 33};
            s->Blit(pic, {p.x, p.y, src.w, src.h}, src, 255, kNeutral, ScaleMode::OneToOne, BlitOp::Blend);
        }
    } else {
        // Without a record there must be a deviser, or the function would have returned above, so
        // the large panel's coordinates hold here.
        area.DrawTextAt(10, 49, SJ("なし"), 0);
    }
    if (person) {
        DrawOfficerMark(*s, *person, {6, 5});
        char name[64];
        person->GetFullName(name);
        DrawTextInBox(area, name, {46, 15, 80, 20});
        if (const int32_t grade = person->GetIntelligenceGrade(); grade > 0) {
            char label[32];
            std::snprintf(label, sizeof label, SJ("統率+%d"), grade);
            area.DrawTextAt(126, 15, label, 0);
        }
    }
    MarkSurfaceWritten(*s);
    info_.Invalidate();
    info_.SetVisible(true);
    infoShown_ = true;
}

void CBtlCommandWindow::SetPlanMarker(int32_t kind) {
    const int32_t frame = PlanMarkerFrame(kind);
    if (frame < 0) return;
    markerShown_ = false;
    markerKind_ = kind;
    markerFrame_ = frame;
    VxRect src{};
    CVexorSurface* strip = GetImageSurface(kCmdMarkerStrip[mode_], &src);
    const int32_t frameH = strip ? src.h / kCmdMarkerFrames : 0;
    const int32_t w = strip ? src.w : 0;
    const VxPoint o = GetAbsolutePosition();
    // Centres the frame on the plan button, 120 x 108 in the full window and 92 x 84 in the
    // compact one, then adds an offset within the window. In the full window that is the button's
    // own corner, 4 and 19, so a frame 40 wide stands at (120 - 40) / 2 + 4 = 44. The compact
    // offsets, 13 and -2, lie just beside the button's 14 and 0.
    const VxPoint at = Full() ? VxPoint{(120 - w) / 2 + 4, (108 - frameH) / 2 + 19}
                              : VxPoint{(92 - w) / 2 + 13, (84 - frameH) / 2 - 2};
    marker_.SetDestRect({o.x + at.x, o.y + at.y, w, frameH});
    const VxRect want{src.x, src.y + frame * frameH, w, frameH};
    const VxRect have = marker_.SourceRect();
    if (strip && (have.x != want.x || have.y != want.y || have.w != want.w || have.h != want.h))
        marker_.SetSourceRect(want);
}

void CBtlCommandWindow::ShowPlanMarker() {
    markerShown_ = true;
    marker_.SetVisible(IsShown());
}

void CBtlCommandWindow::ReleaseDelegationButton() {
    // Undoes what a click on the delegation button did: OnClick leaves it checked and without
    // input while the menu is open. The checked flag is also what IsDelegationButtonDown reports.
    CBtlButton* b = CommandButton(2);
    if (!b) return;
    b->SetInputEnabled(true);
    b->SetFlags(kViewPressed | kViewChecked, false);
    b->Refresh();
}

bool CBtlCommandWindow::IsDelegationButtonDown() const {
    const CBtlButton* b = CommandButton(2);
    return b && b->HasFlag(kViewChecked);
}

// ---- showing ----------------------------------------------------------------------

void CBtlCommandWindow::SetVisible(bool on) {
    // The base goes first, because the number buttons' layout, reached through RefreshArmy, asks
    // IsShown.
    CView::SetVisible(on);
    if (!open_) return;
    if (on) {
        RefreshArmy();
    } else {
        // No army has the index -1, so RefreshArmy hides all rows and number buttons and leaves
        // the menu alone. current_ is then put back, and the same army returns when the window is
        // shown again.
        const int32_t keep = current_;
        current_ = -1;
        RefreshArmy();
        current_ = keep;
        info_.SetVisible(false);
        infoShown_ = false;
    }
    for (auto& b : buttons_)
        if (b) b->SetVisible(on);
    gauge_.SetVisible(on);
    // This has to follow the loop above, which has just shown all the buttons.
    if (CBtlButton* next = CommandButton(1); next && State().kind != 0) {
        next->SetVisible(false);
        next->SetInputEnabled(false);
    }
    marker_.SetVisible(on && markerShown_);
    if (plateMade_) plate_.SetVisible(on);
}

// The layers within the window are p for the background and the plate, p + 1 for buttons, cards
// and gauge, p + 2 for the plan marker and p + 9 for the selection frames. A view and its sprite
// carry separate priorities, so both are set. The step of 256 between windows keeps these layers
// clear of the next window.
void CBtlCommandWindow::SetWindowPriority(int32_t p) {
    SetPriority(p);
    if (Sprite()) Sprite()->SetPriority(p);
    if (plateMade_) plate_.SetPriority(p);
    for (auto& b : buttons_)
        if (b) {
            b->SetPriority(p + 1);
            if (b->Sprite()) b->Sprite()->SetPriority(p + 1);
        }
    for (auto& b : numbers_)
        if (b) {
            b->SetPriority(p + 1);
            if (b->Sprite()) b->Sprite()->SetPriority(p + 1);
        }
    for (Row& r : rows_) {
        if (!r.made) continue;
        for (CView* v : {static_cast<CView*>(&r.button), static_cast<CView*>(&r.tactic)}) {
            v->SetPriority(p + 1);
            if (v->Sprite()) v->Sprite()->SetPriority(p + 1);
        }
        r.selection.SetPriority(p + kSelectionAbove);
        if (r.card) r.card->SetPriorityBase(p + 1);
    }
    gauge_.SetPriority(p + 1);
    marker_.SetPriority(p + 2);
}

void CBtlCommandWindow::RefreshArmy() {
    for (int32_t a = 0; a < kCmdArmies; ++a)
        for (int32_t n = 0; n < kCmdRows; ++n)
            if (Row& r = RowAt(a, n); r.made) ShowRow(r, a == current_);
    // The menu follows the army on show. Its choices are filled in from the state for a commanded
    // army; for another one they are merely switched off.
    if (menu_ && current_ >= 0) {
        const int32_t slot = current_ + PlayerSide() * kCmdArmies;
        const bool commanded = slot == State().firstRulerSlot || slot == State().lastRulerSlot;
        menu_->SetChoicesEnabled(commanded);
        if (commanded)
            for (int32_t c = 0; c < kDelegationCategories; ++c)
                menu_->ShowChoice(c, State().delegation[static_cast<std::size_t>(slot)][static_cast<std::size_t>(c)]);
    }
    if (!Full()) return;
    // Done here although LayoutNumberButtons does it too, because an army that is not commanded
    // does not get that far and would keep the buttons of the army shown before.
    for (auto& b : numbers_)
        if (b) b->SetVisible(false), b->SetInputEnabled(false);
    if (IsCommandedArmy(current_)) LayoutNumberButtons();
}

void CBtlCommandWindow::NextArmy() {
    CBtlButton* next = CommandButton(1);
    if (!next || !next->IsEnabled()) return;
    // The search wraps round the ten armies and skips those without rows: from army 8, with rows
    // just in 2 and 8, k = 4 finds 12 % 10 = 2. The last step, k = 10, comes back to the current
    // army.
    for (int32_t k = 1; k <= kCmdArmies; ++k) {
        const int32_t a = ((current_ + k) % kCmdArmies + kCmdArmies) % kCmdArmies;
        if (slots_.rowCount[static_cast<std::size_t>(a)] <= 0) continue;
        current_ = a;
        if (menu_) menu_->SetUnit(a + PlayerSide() * kCmdArmies);
        RefreshArmy();
        return;
    }
}

void CBtlCommandWindow::UpdateNextArmyButton() {
    CBtlButton* next = CommandButton(1);
    if (!next || !next->IsEnabled()) return;
    int32_t count = 0, last = -1;
    // The last step, k = 10, is the current army itself, so last equals current_ as long as that
    // army has rows. Otherwise the army met latest wins: with army 3 empty and rows in 1 and 5,
    // the search meets 5, then 1, and moves to 1. With no rows at all last stays -1 and no army is
    // shown. A button that has been switched off is not switched on again here.
    for (int32_t k = 1; k <= kCmdArmies; ++k) {
        const int32_t a = ((current_ + k) % kCmdArmies + kCmdArmies) % kCmdArmies;
        if (slots_.rowCount[static_cast<std::size_t>(a)] > 0) ++count, last = a;
    }
    next->SetEnabled(count >= 2);
    if (last != current_) {
        current_ = last;
        RefreshArmy();
    }
}

// ---- the frame ----------------------------------------------------------------------

void CBtlCommandWindow::UpdateFrame(uint32_t elapsedMs) {
    if (!open_) return;
    // Rows go first: UpdateRows may destroy the row under the pointer and clear hovered_, which
    // ApplyHover would otherwise still use.
    UpdateRows();
    ApplyHover();
    const BattleState& s = State();
    gauge_.SetValue(GaugeValueOf(s, side_, current_));
    // Before the first tick the count taken in Open stands. After it the gauge hears of the count
    // just when it changes.
    if (links_.objects && s.tickCount > 0) {
        const int32_t held = std::clamp(s.strongholdsHeld[static_cast<std::size_t>(side_)], 0, TacticGauge::kMaxHeld);
        if (held != seenHeld_) {
            seenHeld_ = held;
            gauge_.SetHeldCount(held, true);
        }
        const CBtlObjFort* fort = MainFortOf(*links_.objects);
        // Here the flag can only come down. Once the fort is lost, taking it back does not raise
        // the flag again, as it is Open that sets it.
        if (gauge_.FortFlag() && (!fort || fort->side != side_)) gauge_.SetFortFlag(false);
    }
    gauge_.Step(elapsedMs);
    // The plan in force: its marker on the plan button, and the charge left in the bar.
    const std::size_t i = static_cast<std::size_t>(side_);
    // A plan the battle takes after the window was made (the council settles it once the
    // windows stand) comes onto the plan button and its panel while it is still unused.
    if (Full() && !s.planUsed[i] && s.secretPlan[i] != planShown_) {
        SetPlan(s.secretPlan[i]);
        if (FirstSlot() < 0) SetPlanEnabled(false);
        ShowPlanInfo(s.secretPlan[i], s.setup ? s.setup->strategist[i] : kNoStrategist);
        info_.SetVisible(false);
        infoShown_ = false;
    }
    const int32_t active = s.activePlan[i];
    if (PlanMarkerFrame(active) >= 0 && active != markerKind_) {
        SetPlanMarker(active);
        ShowPlanMarker();
    } else if (PlanMarkerFrame(active) < 0 && markerShown_) {
        markerShown_ = false;
        markerKind_ = -1;
        marker_.SetVisible(false);
    }
    if (Full() && s.planUsed[i] && s.planDuration[i] > 0) {
        // The product is taken in 64 bits so that a long timer cannot overflow, and the test above
        // keeps a zero duration out of the division. A timer of 45 out of 180 gives 25.
        const int32_t percent = static_cast<int32_t>(int64_t{s.planTimer[i]} * 100 / s.planDuration[i]);
        if (std::clamp(percent, 0, 100) != chargeShown_) DrawPlanCharge(percent);
    }
}

void CBtlCommandWindow::UpdateRows() {
    // While the rows are frozen nothing below runs, so rows of lost units stay and the next-army
    // button waits too.
    if (links_.rowsFrozen && *links_.rowsFrozen) return;
    bool relayout = false;
    for (int32_t a = 0; a < kCmdArmies; ++a) {
        const bool commandedArmy = IsCommandedArmy(a);
        for (int32_t n = 0; n < kCmdRows; ++n) {
            Row& r = RowAt(a, n);
            if (!r.made) continue;
            CUnitFormation* u = UnitOf(r);
            const bool commanded = IsCommandedUnit(u);
            if (commanded) {
                // The selected flag lives on the unit and can change without this window being
                // told, so the frame is compared with it on each update and the sprite is touched
                // on a change.
                const bool want = r.shown && Selected(*u);
                if (want != r.selectionShown) r.selectionShown = want, r.selection.SetVisible(want);
            }
            if (!u || (u->flags & kUnitFateMask)) {
                DestroyRow(r);
                // In a commanded army the slot is given back too, and a true result asks for a new
                // layout after the loops, when all lost rows are out. Armies that are not
                // commanded are closed up below instead.
                if (commandedArmy && ReleaseRow(slots_, a, n)) relayout = true;
                continue;
            }
            const bool enabled = !(u->flags & kUnitBlockedMask) && a == current_;
            if (r.button.IsEnabled() != enabled) r.button.SetEnabled(enabled);
            if (r.tactic.IsEnabled() != enabled) r.tactic.SetEnabled(enabled);
        }
        if (!commandedArmy) {
            CloseUpArmyRows(slots_, a, RowUnits(a));
            for (int32_t n = 0; n < kCmdRows; ++n) {
                const int32_t p = slots_.position[static_cast<std::size_t>(a)][static_cast<std::size_t>(n)];
                if (RowAt(a, n).made && p >= 0 && p != RowAt(a, n).placed) PlaceRow(a, n, p);
            }
        }
    }
    if (relayout && IsCommandedArmy(current_) && FirstSlot() >= 0) {
        // SortArmyRows returns before its own layout when a numbering does not fit, so the layout
        // is asked for once more behind it.
        SortArmyRows();
        LayoutNumberButtons();
    }
    UpdateNextArmyButton();
}

void CBtlCommandWindow::ClearTargetHighlights() {
    ForEachListed(links_.units, [](CUnitFormation& u) { u.flags &= ~kUnitTargetHighlight; });
}

void CBtlCommandWindow::ApplyHover() {
    if (!hovered_ || !links_.units) return;
    // The mark is wiped from the whole list and set afresh on each update, since the hovered
    // unit's order target may have changed. The target may be something other than a unit, so its
    // kind is checked before the cast.
    ClearTargetHighlights();
    hovered_->displayFlags |= kDisplayUnderPointer;
    IBtlFocusableObj* target = hovered_->OrderTarget();
    if (target && target->GetKind() == kBtlObjUnit) static_cast<CUnitFormation*>(target)->flags |= kUnitTargetHighlight;
    links_.units->focusTarget = target;
    // The screen's frame finds the unit under the pointer on the map; over a tactic
    // button the focus window shows the row's unit.
    if (hoveredTactic_) links_.units->focusUnit = hovered_;
}

void CBtlCommandWindow::OnMouseLeave() {
    CView::OnMouseLeave();
    EndHover();
}

// The shared focus is cleared just when this window had a unit under the pointer, so leaving
// another part of the window does not wipe a focus that was set from the map.
void CBtlCommandWindow::EndHover() {
    if (!hovered_) return;
    hovered_->displayFlags &= ~kDisplayUnderPointer;
    hovered_ = nullptr;
    hoveredTactic_ = false;
    ClearTargetHighlights();
    if (links_.units) links_.units->focusUnit = nullptr, links_.units->focusTarget = nullptr;
}

// ---- notifications ------------------------------------------------------------------

void CBtlCommandWindow::OnEvent(const ViewNotification& n) {
    if (!open_) return;
    if (n.Is(ViewNotify::MouseMove) || n.Is(ViewNotify::MouseEnter)) OnHover(n.id);
    else if (n.Is(ViewNotify::Click)) OnClick(n.id);
    else if (n.Is(ViewNotify::MouseLeave)) OnLeave(n.id);
}

void CBtlCommandWindow::OnHover(int32_t id) {
    const CommandControl c = DecodeCommandControl(id);
    if (c.kind == CommandControl::Row || c.kind == CommandControl::RowTactic) {
        // The row is found by the army in the id, not by current_. A row without a unit leaves
        // hovered_ null, which also keeps hoveredTactic_ false.
        hovered_ = UnitOf(RowAt(c.army, c.row));
        hoveredTactic_ = hovered_ && c.kind == CommandControl::RowTactic;
        if (hoveredTactic_ && links_.units) links_.units->focusUnit = hovered_;
    } else if (c.kind == CommandControl::Plan) {
        CBtlButton* plan = CommandButton(0);
        if (plan && (Full() || !plan->IsEnabled()) && info_.OwnSurface()) {
            info_.SetVisible(IsShown());
            infoShown_ = IsShown();
        }
    }
}

void CBtlCommandWindow::OnLeave(int32_t id) {
    const CommandControl c = DecodeCommandControl(id);
    // Asked before EndHover, which returns early when no unit is hovered; the focus a tactic
    // button gave is then still cleared below.
    const bool tactic = c.kind == CommandControl::RowTactic && RowAt(c.army, c.row).unit >= 0;
    EndHover();
    if (tactic && links_.units) links_.units->focusUnit = nullptr;
    if (c.kind == CommandControl::Plan) {
        info_.SetVisible(false);
        infoShown_ = false;
    }
}

void CBtlCommandWindow::OnClick(int32_t id) {
    // Cases that return instead of breaking leave out the double-click tracking at the end: an
    // unknown id, a row or tactic button without a unit, and a missing delegation button.
    const CommandControl c = DecodeCommandControl(id);
    switch (c.kind) {
    case CommandControl::Plan:
        if (Full() && FirstSlot() >= 0) {
            // The button goes off before the request is passed on, so a second click cannot ask
            // for the plan again while the battle has yet to take it up.
            PressPlanButton();
            if (links_.units) links_.units->RequestSecretPlan();
        }
        break;
    case CommandControl::NextArmy: NextArmy(); break;
    case CommandControl::Delegation: {
        CBtlButton* d = CommandButton(2);
        if (!d) return;
        d->SetFlags(kViewChecked, true);
        d->SetInputEnabled(false);
        if (menu_) menu_->SetVisible(true);
        if (links_.delegationOpened) links_.delegationOpened(links_.user);
        break;
    }
    case CommandControl::DisplayStyle:
        if (CBtlButton* b = CommandButton(3); b && b->IsEnabled() && links_.displayStyle)
            *links_.displayStyle = b->IsOn() ? 1 : 0;
        break;
    case CommandControl::Number: SelectNumberGroup(c.number, true); break;
    case CommandControl::Row: {
        const int32_t unit = RowUnit(current_, c.row);
        if (unit < 0) return;
        if (IsCommandedUnit(UnitOf(RowAt(current_, c.row)))) SelectRow(c.row);
        break;
    }
    case CommandControl::RowTactic: {
        CUnitFormation* u = current_ >= 0 ? UnitOf(RowAt(current_, c.row)) : nullptr;
        if (!u) return;
        // The tactic button asks what the keys ask: the tactic must be usable now.
        if (IsCommandedUnit(u) && CanUseTactic(*u) && links_.useTactic) links_.useTactic(links_.user, u->unitIndex);
        break;
    }
    case CommandControl::None: return;
    }
    TrackDoubleClick(id);
}

// ---- selection and number groups ----------------------------------------------------

bool CBtlCommandWindow::CtrlHeld() const {
    namespace vk = platform::vk;
    const IBattleInput* k = links_.keys;
    return k && (k->KeyDown(vk::Control) || k->KeyDown(vk::LControl) || k->KeyDown(vk::RControl));
}

void CBtlCommandWindow::CommitSelection() {
    if (links_.selection) links_.selection->FlushWaypointRoutes();
}

void CBtlCommandWindow::SelectRow(int32_t row) {
    if (current_ < 0 || row < 0 || row >= kCmdRows) return;
    CUnitFormation* u = UnitOf(RowAt(current_, row));
    if (!u || !IsCommandedUnit(u)) return;
    const bool ctrl = CtrlHeld();
    // With Ctrl held, a selected unit is deselected and an unselected one is highlighted, and the
    // last pass turns the highlight into selection; the other units keep theirs. Without Ctrl the
    // whole list is deselected before this unit is selected. The last pass takes up every
    // highlight in the list, not just the one set here, except on leader-only units.
    if (Orderable(*u)) {
        if (Selected(*u)) Deselect(*u);
        else u->displayFlags |= kDisplayHighlighted;
    }
    if (!ctrl) {
        ForEachListed(links_.units, [](CUnitFormation& o) { Deselect(o); });
        Select(*u);
    }
    ForEachListed(links_.units, [](CUnitFormation& o) {
        if (!(o.flags & kUnitLeaderOnly) && (o.displayFlags & kDisplayHighlighted)) Select(o);
    });
    CommitSelection();
}

void CBtlCommandWindow::SelectNumberGroup(int32_t n, bool toggle) {
    if (!IsCommandedArmy(current_) || n < 0 || n >= kCmdRows) return;
    const bool ctrl = CtrlHeld();
    const auto& numbers = slots_.number[static_cast<std::size_t>(current_)];
    // A number no row carries selects nothing and leaves the selection as it is.
    if (std::find(numbers.begin(), numbers.end(), n) == numbers.end()) return;
    // Stays false when the press found nothing new to select, which with toggle means the group is
    // dropped instead. With rows numbered 0, 0, 1 the first press on 0 selects two units and the
    // next one deselects them. Without Ctrl, rows of other numbers are deselected too, but units
    // of other armies keep their selection.
    bool changed = false;
    for (int32_t r = 0; r < kCmdRows; ++r) {
        CUnitFormation* u = UnitOf(RowAt(current_, r));
        if (!u) continue;
        if (numbers[static_cast<std::size_t>(r)] == n && Orderable(*u)) {
            if (!Selected(*u)) Select(*u), changed = true;
        } else if (numbers[static_cast<std::size_t>(r)] != n && !ctrl) {
            Deselect(*u);
        }
    }
    if (!changed && toggle)
        for (int32_t r = 0; r < kCmdRows; ++r) {
            if (numbers[static_cast<std::size_t>(r)] != n) continue;
            CUnitFormation* u = UnitOf(RowAt(current_, r));
            if (!u) break;
            Deselect(*u);
        }
}

void CBtlCommandWindow::AssignNumberGroup(int32_t n) {
    if (!IsCommandedArmy(current_)) return;
    const VxPoint o = GetAbsolutePosition();
    // The qualified name is needed: inside the class the plain one finds this member, not the
    // slot-table function. That function works on slots_ and reports through layout whether the
    // buttons have to be laid out again.
    const AssignStep step = battle::screen::AssignNumberGroup(slots_, current_, n, RowUnits(current_), Full(),
                                                              {o.x, o.y}, {kRowW, kRowH});
    if (step.layout) LayoutNumberButtons();
}

// Two slots can be commanded, so at most two armies are sorted. The slot table changes first and
// the widgets follow it.
void CBtlCommandWindow::SortArmyRows() {
    for (int32_t a = 0; a < kCmdArmies; ++a) {
        if (!IsCommandedArmy(a)) continue;
        // A numbering past six numbers stops the whole sort, the layout too.
        if (!battle::screen::SortArmyRows(slots_, a, RowUnits(a))) return;
        for (int32_t n = 0; n < kCmdRows; ++n) {
            const int32_t p = slots_.position[static_cast<std::size_t>(a)][static_cast<std::size_t>(n)];
            if (RowAt(a, n).made && p >= 0) PlaceRow(a, n, p);
        }
    }
    LayoutNumberButtons();
}

void CBtlCommandWindow::LayoutNumberButtons() {
    for (int32_t a = 0; a < kCmdArmies; ++a)
        for (int32_t n = 0; n < kCmdRows; ++n) {
            const int32_t p = slots_.position[static_cast<std::size_t>(a)][static_cast<std::size_t>(n)];
            if (RowAt(a, n).made && p >= 0 && p != RowAt(a, n).placed) PlaceRow(a, n, p);
        }
    for (auto& b : numbers_)
        if (b) b->SetVisible(false), b->SetInputEnabled(false);
    if (current_ < 0 || current_ >= kCmdArmies) return;
    const auto counts = CountNumbers(slots_, current_);
    const bool commanded = IsCommandedArmy(current_);
    const int32_t rows = slots_.rowCount[static_cast<std::size_t>(current_)];
    // Walks the places group by group. Rows numbered 0, 0, 1 give number 0 the places 0 and 1,
    // with k = 2, column 0 and width 122; then p = 2 gives number 1 the column 128 and width 64.
    // Rows of one number have to stand next to each other for this, which is why sorting comes
    // before the layout.
    for (int32_t p = 0; p < rows;) {
        const int32_t row = RowAtPosition(slots_, current_, p);
        if (row < 0) break;
        const int32_t t = slots_.number[static_cast<std::size_t>(current_)][static_cast<std::size_t>(row)];
        // k is at least 1, so the loop moves on even when the row has no valid number.
        const int32_t k = t >= 0 && t < kCmdRows ? std::max(1, counts[static_cast<std::size_t>(t)]) : 1;
        if (t >= 0 && t < kCmdRows && numbers_[static_cast<std::size_t>(t)]) {
            CScalableButton& b = *numbers_[static_cast<std::size_t>(t)];
            // Each group's picture has its own atlas column, 64 pixels a position.
            const int32_t column = kNumberW * p;
            DrawNumberButton(t, column, k);
            const VxRect r = b.Rect();
            b.SetRect({RowPosition(Full(), p).x - 4, r.y, kMiddleW * k + 6, kNumberH});
            b.SetStripOrigin(column, 0);
            if (b.Sprite()) b.Sprite()->SetSourceRect({column, 0, kMiddleW * k + 6, kNumberH});
            b.SetVisible(commanded && IsShown());
            b.SetInputEnabled(commanded);
        }
        p += k;
    }
}

void CBtlCommandWindow::DrawNumberButton(int32_t n, int32_t atX, int32_t k) {
    if (!atlas_.width || k < 1) return;
    const int32_t w = kMiddleW * k + 6;
    // The space is cleared first, as a group of another number or length may have been drawn there
    // before.
    atlas_.FillRect({atX, 0, w, kCmdAtlasH}, 0, 0);
    VxRect dsrc{};
    CVexorSurface* digits = GetImageSurface(kCmdNumberDigits, &dsrc);
    for (int32_t s = 0; s < 3; ++s) {
        const int32_t y = kNumberH * s;
        VxRect src{};
        if (CVexorSurface* strip = GetImageSurface(kCmdNumberFrames[s], &src)) {
            auto piece = [&](int32_t sx, int32_t sw, int32_t dx) {
                atlas_.Blit(strip, {dx, y, sw, kNumberH}, {src.x + sx, src.y, sw, kNumberH}, 255, kNeutral,
                            ScaleMode::OneToOne, BlitOp::Copy);
            };
            piece(0, kCapW, atX);
            // For k = 3 at 0 the left cap covers 0..31, the middles start at 32 and 90, and the
            // right cap starts at 148 and ends the picture at 180, which is 58 * 3 + 6.
            for (int32_t j = 0; j < k - 1; ++j) piece(kCapW, kMiddleW, atX + kCapW + kMiddleW * j);
            piece(kRightCapX, kCapW, atX + kCapW + kMiddleW * (k - 1));
        } else {
            // A plain stand-in: the tab the digit stands on and a thin frame round the rows.
            const uint32_t c = 0xFF706050u + static_cast<uint32_t>(s) * 0x202020u;
            atlas_.FillRect({atX, y, w, 24}, c, 0);
            atlas_.FillRect({atX, y + 24, 3, kNumberH - 24}, c, 0);
            atlas_.FillRect({atX + w - 3, y + 24, 3, kNumberH - 24}, c, 0);
            atlas_.FillRect({atX, y + kNumberH - 3, w, 3}, c, 0);
        }
        if (digits)
            atlas_.Blit(digits, {atX + 10, y + 4, kDigitW, kDigitH}, {dsrc.x + kDigitW * n, dsrc.y, kDigitW, kDigitH},
                        255, kNeutral, ScaleMode::OneToOne, BlitOp::Copy);
        else
            atlas_.FillRect({atX + 10 + 2 * n, y + 6, 4, 12}, 0xFFF8F0E0u, 0);
    }
    MarkSurfaceWritten(atlas_);
}

// Answers without changing the window: the row's index, or -1 for a view that is not a row or a
// unit that is not commanded. The offset is the pointer's distance from the row's corner, so a
// picture can be carried by the point where it was caught: a row at 300, 200 pressed at 310, 205
// gives 10, 5. The face is null while the row has no card.
int32_t CBtlCommandWindow::BeginRowDrag(const CView* rowView, VxPoint pointer, VxPoint* offset,
                                        CVexorSurface** face) const {
    if (!rowView || current_ < 0) return -1;
    const CommandControl c = DecodeCommandControl(rowView->Id());
    if (c.kind != CommandControl::Row) return -1;
    const Row& r = RowAt(current_, c.row);
    if (!IsCommandedUnit(UnitOf(r))) return -1;
    if (offset) {
        const VxPoint o = GetAbsolutePosition();
        const Vec2 at = RowPosition(Full(), std::max(r.placed, 0));
        *offset = {pointer.x - o.x - at.x, pointer.y - o.y - at.y};
    }
    if (face) *face = r.card ? r.card->Face() : nullptr;
    return c.row;
}

void CBtlCommandWindow::DropRow(int32_t row, const CView* rowView, VxPoint at) {
    if (!rowView || current_ < 0 || DecodeCommandControl(rowView->Id()).kind != CommandControl::Row) return;
    const VxPoint o = GetAbsolutePosition();
    // The row hit and the new numbering are worked out on the slot table. A false result ends the
    // drop with the rows left where they are.
    const int32_t hit = DropHitRow(slots_, current_, Full(), {o.x, o.y}, {at.x, at.y});
    if (!DropRowNumber(slots_, current_, row, hit)) return;
    SortArmyRows();
    LayoutNumberButtons();
}

int32_t CBtlCommandWindow::TacticUnitAtPosition(int32_t position) const {
    // position is a place on the window, not a row index, since sorting can set the two apart;
    // RowAtPosition leads from one to the other.
    if (current_ < 0 || position < 0 || position >= kCmdRows) return -1;
    const int32_t row = RowAtPosition(slots_, current_, position);
    if (row < 0) return -1;
    const CUnitFormation* u = UnitOf(RowAt(current_, row));
    return u && CanUseTactic(*u) ? u->unitIndex : -1;
}

void CBtlCommandWindow::UseTacticByOrder(int32_t position) {
    const int32_t unit = TacticUnitAtPosition(position);
    if (unit >= 0 && links_.useTactic) links_.useTactic(links_.user, unit);
}

void CBtlCommandWindow::TrackDoubleClick(int32_t id) {
    const CommandControl c = DecodeCommandControl(id);
    const bool isRow = c.kind == CommandControl::Row;
    const bool compactWithCommander = !Full() && FirstSlot() >= 0;
    const int32_t unit = isRow ? RowUnit(current_, c.row) : kCmdNoUnit;
    // This is the time of the last frame, not of the click itself, so two clicks within one frame
    // carry the same time.
    const uint32_t now = State().lastFrameTime;
    if (battle::screen::TrackDoubleClick(doubleClick_, now, isRow, compactWithCommander, unit) != DoubleClickResult::Glide)
        return;
    CUnitFormation* u = links_.units ? links_.units->GetActiveUnit(unit) : nullptr;
    if (!u) return;
    // The camera takes 1000 ms to reach the unit; without a camera the unit is still selected. The
    // drag is cleared last, so the press that completed the double click does not live on as a
    // drag.
    if (links_.camera) {
        Vec2 at;
        links_.camera->CentreOn(u->GetPosition(at), kGlideMs);
    }
    Select(*u);
    if (links_.clearDrag) links_.clearDrag(links_.user);
}

}  // namespace battle::screen
