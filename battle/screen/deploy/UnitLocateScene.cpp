/*
 * Runs the modal scene in which the player moves army entries between map positions before a
 * battle, and a preview of such a map in which nothing can be moved. RunUnitDeployment turns a
 * battle setup into entries, DoModal opens the dialog and waits, and a nonzero result writes the
 * entries back to the caller's setup. Inside the dialog mode_ steers the input: at 0 a marker
 * click opens the chooser, at 1 the chooser's buttons move the picked entries or go back. A change
 * to the entries must be followed by Relayout and UpdateMarkerStates, because rows, panels and
 * markers depend on them.
 */
#include "battle/screen/deploy/UnitLocateScene.h"

#include <algorithm>
#include <vector>

#include "battle/ai/BtlAlgoManager.h"
#include "battle/core/BattleResources.h"
#include "battle/core/BattleState.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/council/CouncilScene.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "data/GameData.h"
#include "engine/MemoryAllocator.h"
#include "frame/FrameStep.h"
#include "frame/Game.h"
#include "frame/system/Log.h"
#include "frame/text/SjisTexts.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/sprite/SpriteScreen.h"
#include "platform/KeyCodes.h"
#include "sound/SoundService.h"
#include "ui/info/InfoSeams.h"
#include "ui/widgets/ModalWait.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/controls/DigitStrip.h"

namespace battle::deploy {

namespace {

// First of four consecutive images, 362 to 365, which MakeCaptionButton spreads over the six
// button states.
constexpr int32_t kButtonSkin = 362;
constexpr std::array<const char*, kActionButtons> kActionCaptions{SJ("自動配置"), SJ("攻撃側一覧"), SJ("守備側一覧"),
                                                                  SJ("戦場確認")};
constexpr int32_t kChooserDarkLevel = 178;
constexpr uint32_t kDarkenMs = 1000, kFadeBackMs = 500;
// The most frames the opening waits for the fade (500 ms at 16 ms a frame, with room).
constexpr int kFadeWaitFrames = 60;

// Looks the effect up afresh on each call, since the current screen can change between calls.
// Returns null without a display or a current screen, so callers must test the result.
CVexorScreenEffect* CurrentEffect(int32_t index) {
    CVexorDisplayManager* d = GetDisplayManager();
    CVexorSpriteScreen* s = d ? d->CurrentScreen() : nullptr;
    return s ? &s->Effect(index) : nullptr;
}

// Ends one nesting level of an effect; when it reaches 0 it fades back over fadeMs.
void EndEffectLevel(int32_t index, uint32_t fadeMs) {
    // The count is tested first, so a call made when no level is open leaves the effect alone.
    if (CVexorScreenEffect* e = CurrentEffect(index))
        if (e->NestCount() > 0) e->Stop(false, fadeMs);
}

// Sets the two flags separately because they differ in use: a button can be disabled and still
// take input, as the side list buttons are in a practice battle. Null is accepted, since a button
// that could not be made stays null in its array.
template <class Button>
void Enable(Button* b, bool enabled, bool input) {
    if (!b) return;
    b->SetEnabled(enabled);
    b->SetInputEnabled(input);
}

}  // namespace

// ---- construction ---------------------------------------------------------------------------

CUnitLocateSceneManager::CUnitLocateSceneManager(CGameData& db, IBattleResources& resources, CBtlSceneManager* scene,
                                                 const BtlAlgoManager* ai, zngl::IMemoryAllocator* allocator,
                                                 bool preview)
    : db_(db), resources_(resources), scene_(scene), ai_(ai), allocator_(allocator), preview_(preview) {
    DialogCreateRecord r;
    r.allocator = allocator;
    r.priority = preview ? kPreviewPriority : kDeploymentPriority;
    r.width = kDialogSize.x;
    r.height = kDialogSize.y;
    r.clientId = 1024;
    r.screenId = preview ? kPreviewScreenId : kDeploymentScreenId;
    Setup(r);
    // The preview gets only a cancel button and the deployment only a decide button. OnCancel and
    // OnDecide keep the same split by returning at once in the other mode.
    if (preview) {
        SetStyle(kDialogCancel);
        SetKinds(0, kPreviewCancelKind, 0);
    } else {
        SetStyle(kDialogDecide);
        SetKinds(kDeploymentDecideKind, 0, 0);
    }
    // Private copy of the battle setup, on which automatic placement works. When memory runs out
    // it stays null and Open refuses to start, which RunUnitDeployment then handles as a failed
    // opening.
    setup_ = Make<BattleSetup>();
    if (scene_) player_ = {scene_->state.firstRulerSlot, scene_->state.lastRulerSlot};
    // The unit rows and the chooser receive the address of readout_ in Open, so it must outlive
    // them. Close destroys both before this object goes.
    readout_.db = &db_;
    readout_.scene = scene_;
}

// Close comes first because the parts it destroys still refer to this object and its allocator.
// After DoModal has already closed the scene, this second Close finds partsMade_ false and has
// nothing left to free.
CUnitLocateSceneManager::~CUnitLocateSceneManager() {
    Close();
    Free(setup_);
    Free(points_);
    Destroy();
}

// Falls back to the default allocator when none was given. A failure is logged and returned as
// null, and the scene goes on without that part, so users of a part test its pointer.
template <class T>
T* CUnitLocateSceneManager::Make() {
    zngl::IMemoryAllocator& a = allocator_ ? *allocator_ : zngl::GetDefaultAllocator();
    T* p = zngl::New<T>(a);
    if (!p) GetErrLog().Writef("deployment: no memory for a part of %zu bytes\n", sizeof(T));
    return p;
}

// Makes the same choice of allocator as Make, so a part returns to where it came from. It clears
// the caller's pointer, which makes a second call harmless. T must be the type that was made, so
// callers holding a base pointer cast it back first.
template <class T>
void CUnitLocateSceneManager::Free(T*& p) {
    if (!p) return;
    zngl::Delete(allocator_ ? *allocator_ : zngl::GetDefaultAllocator(), p);
    p = nullptr;
}

// ---- set-up ---------------------------------------------------------------------------------

void CUnitLocateSceneManager::SetDeploymentParams(int32_t mode, int32_t mapIndex, int32_t campSwap, int32_t extraLegend) {
    // The constructor has already chosen priority, style and buttons from its own preview
    // argument, so mode must agree with it. Both entry points pass matching values: 0 with false,
    // 1 with true.
    preview_ = mode != 0;
    mapIndex_ = mapIndex;
    campSwap_ = campSwap != 0 ? 1 : 0;
    extraLegend_ = extraLegend != 0 ? 1 : 0;
    // Only the preview reads point records from the resources, and it needs mapIndex_ set first. A
    // deployment takes its points from the scene's battle objects in CreateMarkers.
    if (preview_) LoadStagePointRecords();
}

// The count is cleared before anything can fail, so a failed load leaves no stale records in use.
// The buffer is kept and reused by a later call.
bool CUnitLocateSceneManager::LoadStagePointRecords() {
    pointCount_ = 0;
    if (!points_) points_ = Make<std::array<BattlePoint, kMaxPoints>>();
    if (!points_) return false;
    return deploy::LoadStagePointRecords(resources_, mapIndex_, *points_, pointCount_);
}

// Needs a scene whose unit manager is created; otherwise the entries stay as they were.
// AutoPlaceUnits passes *setup_ itself, in which case the final assignment copies the object onto
// itself.
void CUnitLocateSceneManager::BuildDeploymentEntries(const BattleSetup& setup) {
    const UnitManager* units = scene_ ? scene_->Services().units : nullptr;
    if (!units || !units->IsCreated() || !setup_) return;
    entries_ = BuildDeploymentEntryList(setup, units, player_);
    *setup_ = setup;
}

// Writes into the setup passed in, not into setup_. The caller's setup therefore stays unchanged
// until the player has decided.
void CUnitLocateSceneManager::WriteBackDeploymentPositions(BattleSetup& setup) const {
    const UnitManager* units = scene_ ? scene_->Services().units : nullptr;
    if (!units || !units->IsCreated()) return;
    WriteBackDeploymentEntries(entries_, units, player_, setup);
}

// ---- the chooser ----------------------------------------------------------------------------

bool CUnitLocateSceneManager::OpenUnitChooser(int32_t position, bool selectAll, bool selectNone) {
    // The list is gathered in a local array first, so a position that yields no items returns
    // false and leaves the current chooser contents intact.
    std::array<ListItem, kMaxDeploymentEntries> items{};
    const int32_t n = FillChooserItems(entries_, position, selectAll, items);
    if (n == 0 || !chooser_) return false;
    // The chooser was created with a pointer to this array's data, so the new items are copied
    // into place and the pointer stays valid.
    chooserItems_ = items;
    chooserCount_ = n;
    readout_.chosenPosition = position;
    readout_.chosenKind = overview_ ? overview_->Kind(position) : kNoKind;
    // The frame is computed in absolute coordinates, while the chooser and its buttons are placed
    // relative to the client view. With the client at x 100 and the frame at x 300, at.x is 200,
    // and the list goes to 200 plus kChooserListRect.x.
    const VxPoint o = Client()->GetAbsolutePosition();
    const VxRect frame = ChooserFrameRect(o);
    const VxPoint at{frame.x - o.x, frame.y - o.y};
    chooser_->PlaceAt({at.x + kChooserListRect.x, at.y + kChooserListRect.y});
    const std::array<VxRect, kChooserButtons> rects{kDecideRect, kBackRect, kSelectAllRect, kSelectNoneRect};
    for (int i = 0; i < kChooserButtons; ++i)
        if (CVexorButton* b = chooserButtons_[static_cast<std::size_t>(i)]) {
            const VxRect& r = rects[static_cast<std::size_t>(i)];
            b->SetRect({at.x + r.x, at.y + r.y, r.w, r.h});
            // The first button is the chooser's decide button. Only its input is switched on here;
            // whether it is enabled depends on the picked rows and is set by ClickMarker and
            // OnEvent.
            if (i == 0) b->SetInputEnabled(true);
            else Enable(b, true, true);
            b->SetVisible(mode_ == 1);
        }
    if (legend_ && legend_->chooserBackdrop.Surface()) legend_->chooserBackdrop.SetVisible(true);
    chooser_->SetVisible(mode_ == 1);
    chooser_->SetInputEnabled(mode_ == 1);
    // Read before the item count is set, so the old place is known. Reopening through select all
    // or select none keeps it, clamped to the last item: a scroll of 5 with 3 items becomes 2. A
    // fresh opening starts at 0.
    const int32_t scroll = chooser_->GetScrollValue();
    chooser_->SetItemCount(n);
    if (!selectAll && !selectNone) chooser_->SetScrollValue(0);
    else chooser_->SetScrollValue(std::min(scroll, std::max(0, n - 1)));
    chooser_->RefreshButtons();
    return true;
}

// Hides the chooser, turns off its input and takes the tints off the unit rows. It does not touch
// mode_, so it also serves to reset the view during Open and before a reopening.
void CUnitLocateSceneManager::CloseUnitChooser() {
    if (chooser_) {
        chooser_->SetVisible(false);
        chooser_->SetInputEnabled(false);
    }
    for (CVexorButton* b : chooserButtons_)
        if (b) {
            b->SetVisible(false);
            Enable(b, false, false);
        }
    if (legend_) legend_->chooserBackdrop.SetVisible(false);
    for (CLocatePersonView* row : rows_)
        if (row) row->SetTint(kRowTintNeutral);
}

void CUnitLocateSceneManager::MoveChosenUnits() {
    // Uses the items of the last OpenUnitChooser and the position stored by ClickMarker, so it
    // must run while both still belong to the open chooser.
    MoveSelectedUnits(entries_, chooserItems_, chooserCount_, chosenPosition_);
    if (chooser_) chooser_->RefreshButtons();
    Relayout();
}

// Tints row k from slot k, which works because the rows are created in the order of the entries.
// Slots that ChooserRowTints leaves alone stay 0. OnEvent uses the returned flag to enable the
// chooser's decide button.
bool CUnitLocateSceneManager::RefreshChooserHighlight() {
    std::array<uint32_t, kMaxDeploymentEntries> tints{};
    const bool any = ChooserRowTints(entries_, chooserItems_, chooserCount_, tints);
    for (int k = 0; k < kLocateRowCount; ++k)
        if (CLocatePersonView* row = rows_[static_cast<std::size_t>(k)]) row->SetTint(tints[static_cast<std::size_t>(k)]);
    return any;
}

// ---- markers --------------------------------------------------------------------------------

void CUnitLocateSceneManager::UpdateMarkerStates() {
    // Whether a position is a valid target depends on the current entries, so this must run again
    // after each move. It sets only the enabled state; input is the business of SetIdleInput.
    for (int32_t p = 0; p < kDeployPositions; ++p)
        if (CVexorButton* b = markerButtons_[static_cast<std::size_t>(p)])
            b->SetEnabled(IsDeploymentTargetEnabled(entries_, p, selectable_[static_cast<std::size_t>(p)], preview_));
}

// Takes the hover look off the markers and gives it to position 0. The closing Relayout reads
// hoveredPosition_, so EndChoosing sets that to 0 around the call to make panels and markers
// agree.
void CUnitLocateSceneManager::ResetMarkerHighlight() {
    for (CVexorButton* b : markerButtons_)
        if (b) {
            b->SetFlags(kViewHovered, false);
            b->Refresh();
        }
    if (CVexorButton* camp = markerButtons_[0]) {
        camp->SetFlags(kViewHovered, true);
        camp->Refresh();
    }
    Relayout();
}

// ---- the action buttons' operations ------------------------------------------------------

void CUnitLocateSceneManager::AutoPlaceUnits() {
    if (!ai_ || !setup_ || preview_) return;
    // The engine's automatic deployment for the player's army slots only, on the scene's copy.
    AutoDeployDefenders(*setup_, *ai_, true, false);
    // Moves made by hand live only in entries_, not in setup_, so rebuilding the entries from
    // setup_ replaces them with the automatic placement.
    BuildDeploymentEntries(*setup_);
    Relayout();
    UpdateMarkerStates();
}

void CUnitLocateSceneManager::ShowSideUnitList(bool attackers) {
    if (!scene_) return;
    // Side 0 is the attackers and side 1 the defenders. The added priority puts the list in front
    // of this dialog and its parts.
    council::RunBattleUnitList(scene_->Services().units, attackers ? 0 : 1, record_.priority + 4096);
}

void CUnitLocateSceneManager::ViewBattlefield() {
    if (!scene_) return;
    Show(false);
    // Remembered because the flag is cleared below. The darkening comes back after the view only
    // if this scene held it before.
    const bool wasDark = behindDark_;
    if (behindDark_) EndEffectLevel(kBehindDialogEffect, kFadeBackMs);
    behindDark_ = false;
    council::RunBattlefieldView(*scene_);
    Show(true);
    // The battlefield view ran its own screen on top, so this dialog is made the modal view again.
    if (CVexorDisplayManager* d = GetDisplayManager()) d->SetModalView(this);
    if (wasDark)
        if (CVexorScreenEffect* e = CurrentEffect(kBehindDialogEffect)) {
            // One priority below the dialog, so the darkening covers what lies behind it and not
            // the dialog itself.
            e->Start(kDarkenMs, record_.priority - 1, kDialogDimLevel, 0);
            behindDark_ = true;
        }
}

// ---- the dialog -----------------------------------------------------------------------------

bool CUnitLocateSceneManager::PlayerControlsButtons() const { return !preview_; }

bool CUnitLocateSceneManager::SideListsEnabled() const {
    return !preview_ && scene_ && !IsPracticeBattle(scene_->state);
}

void CUnitLocateSceneManager::Open() {
    // BuildDeploymentEntries must have run before a deployment opens, because the unit rows below
    // are made from entries_. A refused opening is noticed by DoModal through IsOpen.
    if (IsOpen() || !setup_) return;
    closing_ = false;
    if (!Create()) return;
    // The dialog's own darkening is this scene's to end.
    behindDark_ = dimmed_;
    // The result is kept because Close may release only what was really loaded here. The fonts
    // below and the chooser's button sets follow the same rule.
    imageSetHeld_ = LoadImageSet(kDeploymentImageSet) == 1;
    if (preview_) fontsHeld_ = LoadDigitFonts(DialogAllocator()) == 1;
    CView* client = Client();
    const VxPoint o = client->GetAbsolutePosition();
    const int32_t base = record_.priority;
    // Made before the legend labels and the markers, since both read it. Without it the scene
    // still opens, but it has no labels or markers.
    overview_ = CreateBattlefieldOverview(DialogAllocator(), client, mapIndex_, campSwap_, base + kOverviewPriority,
                                          resources_);
    if (!overview_) GetErrLog().Write("deployment: no memory for the battlefield overview\n");
    legend_ = Make<DeploymentLegend>();
    LegendParams lp;
    lp.parent = client;
    lp.dialogOrigin = o;
    lp.priority = base;
    lp.campSwap = campSwap_;
    lp.extraLegend = extraLegend_ != 0;
    lp.preview = preview_;
    if (legend_) {
        CreateDeploymentLegend(*legend_, DialogAllocator(), lp);
        if (overview_) CreateLegendLabels(*legend_, DialogAllocator(), lp, overview_->Kinds());
    }
    CreateStandardButtons();
    if (!preview_) {
        std::array<LocateRowUnit, kLocateRowCount> units{};
        // Row k is made for entry k. Relayout and RefreshChooserHighlight rely on this shared
        // index, so the order must not change.
        for (int32_t k = 0; k < entries_.count; ++k)
            units[static_cast<std::size_t>(k)] = {entries_.rows[static_cast<std::size_t>(k)].unit,
                                                  entries_.rows[static_cast<std::size_t>(k)].reinforcement != 0};
        LocateRowsSetup rs;
        rs.allocator = DialogAllocator();
        rs.parent = client;
        rs.idBase = record_.clientId;
        rs.priority = base + kUnitRowPriority;
        rs.readout = &readout_;
        CreateUnitViews(rows_, rs, std::span<const LocateRowUnit>(units.data(), static_cast<std::size_t>(entries_.count)));
    }
    dots_ = CreateConnectorDots(DialogAllocator(), client, base + kDotPriority);
    if (!dots_) GetErrLog().Write("deployment: no memory for the connector dots\n");
    if (!preview_) {
        UnitChooserSetup cs;
        cs.allocator = DialogAllocator();
        cs.parent = client;
        cs.priority = base + kChooserPriority;
        cs.items = chooserItems_.data();
        cs.readout = &readout_;
        chooser_ = CreateUnitChooser(cs);
    }
    // Tells Close that there are parts to destroy. Until it is set, Close ends only the base
    // dialog.
    partsMade_ = true;
    CVexorDialog::Open();
    Show(true);
    CloseUnitChooser();
    HideTooltipBalloon();
    Relayout();
    UpdateMarkerStates();
    // The council's fade to black ends here; the scene waits for the picture to show.
    // Nothing waits for a decision yet: input during the fade is dropped, so that no
    // click is taken before the scene can answer it.
    opening_ = true;
    if (council::UndoCouncilFade(kFadeBackMs))
        if (CVexorScreenEffect* e = CurrentEffect(council::kCouncilFadeEffect))
            for (int i = 0; i < kFadeWaitFrames && e->Level() != 0; ++i) {
                if (CVexorDisplayManager* d = GetDisplayManager()) d->SetFlags(kDisplayDiscardInput, true);
                if (StepFrame() != 0) break;
            }
    opening_ = false;
    // From here on Relayout moves rows with StartMove instead of setting their place directly, and
    // Show lays out again as well. It is set last so that the first layout needs no movement.
    animateMoves_ = true;
}

void CUnitLocateSceneManager::Close() {
    // DoModal closes the scene and the destructor calls Close again, so this branch must free no
    // parts. It still closes a dialog that was opened without reaching the end of the set-up.
    if (!partsMade_) {
        if (IsOpen()) CVexorDialog::Close();
        return;
    }
    partsMade_ = false;
    // A fade time of 0 drops the chooser's darkening at once, since the scene that would fade back
    // is going away.
    if (chooserDark_) EndEffectLevel(kChooserEffect, 0);
    chooserDark_ = false;
    if (chooser_) DestroyUnitChooser(chooser_, DialogAllocator());
    DestroyConnectorDots(DialogAllocator(), dots_);
    DestroyUnitViews(rows_, DialogAllocator());
    DestroyStandardButtons();
    if (legend_) {
        DestroyLegendLabels(*legend_);
        DestroyDeploymentLegend(*legend_);
    }
    Free(legend_);
    DestroyBattlefieldOverview(DialogAllocator(), overview_);
    // Released only after the buttons, rows, legend and overview are gone, so no part is left
    // showing pictures from a released set.
    if (imageSetHeld_) ReleaseImageSet(kDeploymentImageSet);
    imageSetHeld_ = false;
    if (fontsHeld_) ReleaseDigitFonts();
    fontsHeld_ = false;
    // With this set, Relayout returns at once, so a call to Show during the base class's closing
    // does not lay out parts that were just destroyed.
    closing_ = true;
    CVexorDialog::Close();
}

int32_t CUnitLocateSceneManager::DoModal() {
    Open();
    // A result of 0 alone cannot tell a failed opening from a scene that ended with 0.
    // RunUnitDeployment asks OpenFailed for the difference.
    openFailed_ = !IsOpen();
    if (openFailed_) return 0;
    if (scene_ && IsPracticeBattle(scene_->state) && GetCommentarySetting() != 0)
        council::GetCouncilCommentary().ShowDeploymentCommentary(*scene_);
    // Cleared before the wait, so a result from an earlier run cannot be returned.
    result_ = 0;
    WaitModalResult(0);
    Close();
    return result_;
}

void CUnitLocateSceneManager::CreateStandardButtons() {
    CVexorDialog::CreateStandardButtons();
    CreateMarkers();
    if (!preview_) {
        CreateActionButtons();
        CreateChooserButtons();
    }
    hoveredPosition_ = 0;
}

void CUnitLocateSceneManager::DestroyStandardButtons() {
    for (CVexorStrNarButton*& b : actionButtons_) Free(b);
    for (std::size_t i = 0; i < chooserButtons_.size(); ++i) {
        if (!chooserButtons_[i]) continue;
        // Slots 0 and 1 hold caption buttons, slots 2 and 3 picture buttons. Each is cast back to
        // the type it was made as, because Free destroys through the static type.
        if (i < 2) {
            auto* b = static_cast<CVexorStrNarButton*>(chooserButtons_[i]);
            Free(b);
        } else {
            auto* b = static_cast<CVexorNarButton*>(chooserButtons_[i]);
            Free(b);
        }
        // Free cleared only the local copy b, so the array slot needs clearing by hand.
        chooserButtons_[i] = nullptr;
    }
    // The sets go after the buttons that show their pictures, and only those whose loading
    // succeeded.
    for (std::size_t i = 0; i < kChooserButtonSets.size(); ++i)
        if (buttonSetsHeld_[i]) ReleaseImageSet(kChooserButtonSets[i]);
    buttonSetsHeld_.fill(false);
    DestroyMarkers();
    CVexorDialog::DestroyStandardButtons();
}

void CUnitLocateSceneManager::CreateMarkers() {
    markers_ = Make<std::array<PositionMarker, kDeployPositions>>();
    if (!markers_ || !overview_) return;
    // The point records' object ids: the battle's objects during a deployment, the stage's in the preview.
    std::vector<int32_t> ids;
    if (preview_) {
        for (uint32_t r = 0; points_ && r < pointCount_ && r < static_cast<uint32_t>(kMaxPoints); ++r)
            ids.push_back((*points_)[r].kind);
    } else if (scene_ && scene_->Services().objects) {
        const CBtlObjManager& objects = *scene_->Services().objects;
        for (int32_t r = 0; r < objects.pointCount && r < kMaxPoints; ++r)
            ids.push_back(objects.points[static_cast<std::size_t>(r)].kind);
    }
    const bool demonstration = scene_ && scene_->state.practice != 0 && scene_->state.kind == 0;
    markerCount_ = BuildPositionMarkers(*overview_, ids, &db_, demonstration, DialogAllocator(), *markers_);
    CView* client = Client();
    std::array<VxRect, kDeployPositions> rects{};
    std::array<bool, kDeployPositions> has{};
    for (int32_t p = 0; p < kDeployPositions; ++p) {
        PositionMarker& m = (*markers_)[static_cast<std::size_t>(p)];
        // Stored even for a position without a marker image, which then gets no button. Such a
        // position also stays out of the panel order, since its has flag remains false.
        selectable_[static_cast<std::size_t>(p)] = m.selectable;
        if (m.markerImage == kNoMarkerImage) continue;
        has[static_cast<std::size_t>(p)] = true;
        rects[static_cast<std::size_t>(p)] = m.rect;
        // Each position owns two control numbers: the even offset 2 * p for the marker and the odd
        // one after it for its overlay. OnEvent undoes this numbering, so the two must change
        // together.
        CVexorNarButton* b = MakePictureButton(kMarkerIdOffset + 2 * p, kMarkerPriority, m.rect);
        if (!b) continue;
        b->SetFlags(0x100000u | kViewAlphaHitTest, true);
        const auto& looks = m.pictures.looks;
        // The preview keeps the markers' normal look.
        CVexorSurface* disabled = preview_ ? looks[0] : looks[2];
        const VxRect whole{0, 0, kMarkerSize.x, kMarkerSize.y};
        b->SetStateSurfaces({looks[0], looks[1], looks[0], looks[1], disabled, disabled},
                            {whole, whole, whole, whole, whole, whole});
        // False throughout the preview, so its markers are disabled buttons. That is why their
        // disabled surface above is the normal look.
        const bool on = m.selectable && !preview_;
        b->SetEnabled(on);
        b->SetInputEnabled(on);
        b->Refresh();
        markerButtons_[static_cast<std::size_t>(p)] = b;
        // The overlay is a view of its own on top of the marker and takes input itself, which is
        // why clicks and hovers on it are told apart later. Its rectangle is relative to the
        // marker: a marker at x 200 with a layer at x 10 puts it at 210.
        if (m.pictures.layer) {
            CView* overlay = Make<CView>();
            if (!overlay) continue;
            const VxRect& lr = m.pictures.layerRect;
            overlay->Setup(DialogAllocator(), record_.clientId + kMarkerIdOffset + 1 + 2 * p,
                           record_.priority + kMarkerOverlayPriority,
                           {m.rect.x + lr.x, m.rect.y + lr.y, lr.w, lr.h}, client);
            if (CVexorSprite* s = overlay->CreateSprite({0, 0, lr.w, lr.h})) {
                s->SetSurface(m.pictures.layer);
                s->SetSourceRect({0, 0, lr.w, lr.h});
            }
            overlay->SetInputEnabled(on);
            markerOverlays_[static_cast<std::size_t>(p)] = overlay;
        }
    }
    // Fixed once here from the marker rectangles and reused by each Relayout.
    panelOrder_ = SortPanelOrder(rects, has);
}

// Overlays and buttons go before the marker records, because they show surfaces that
// ReleasePositionMarkers gives up.
void CUnitLocateSceneManager::DestroyMarkers() {
    for (CView*& v : markerOverlays_)
        if (v) {
            v->Release();
            Free(v);
        }
    for (CVexorButton*& b : markerButtons_)
        if (b) {
            b->Release();
            auto* nb = static_cast<CVexorNarButton*>(b);
            Free(nb);
            b = nullptr;
        }
    if (markers_) ReleasePositionMarkers(*markers_);
    Free(markers_);
    markerCount_ = 0;
}

CVexorStrNarButton* CUnitLocateSceneManager::MakeCaptionButton(int32_t control, int32_t priority, const VxRect& rect,
                                                               const char* caption) {
    CVexorStrNarButton* b = Make<CVexorStrNarButton>();
    if (!b) return nullptr;
    // The id and priority are offsets from the dialog's own. A button whose creation fails is
    // freed again, so callers get either a usable button or null.
    if (!b->Create(Client(), record_.clientId + control, record_.priority + priority, rect, DialogAllocator())) {
        Free(b);
        return nullptr;
    }
    // Images by state: 362, 363, 364, 364, 365, 365. The last two pairs of states share a picture.
    b->SetSkin({kButtonSkin, kButtonSkin + 1, kButtonSkin + 2, kButtonSkin + 2, kButtonSkin + 3, kButtonSkin + 3}, 2);
    b->SetText(caption, nullptr, 2);
    return b;
}

CVexorNarButton* CUnitLocateSceneManager::MakePictureButton(int32_t control, int32_t priority, const VxRect& rect) {
    CVexorNarButton* b = Make<CVexorNarButton>();
    if (!b) return nullptr;
    b->SetAllocator(DialogAllocator());
    InitViewInParent(b, record_.clientId + control, record_.priority + priority, Client(), rect);
    return b;
}

void CUnitLocateSceneManager::CreateActionButtons() {
    // Ids run on from kAutoPlaceId in the order of the captions: automatic placement, attacker
    // list, defender list, battlefield view. OnEvent expects the same order in its cases.
    for (int i = 0; i < kActionButtons; ++i)
        actionButtons_[static_cast<std::size_t>(i)] =
            MakeCaptionButton(kAutoPlaceId + i, kActionButtonPriority, kActionButtonRects[static_cast<std::size_t>(i)],
                              kActionCaptions[static_cast<std::size_t>(i)]);
    Enable(actionButtons_[0], true, true);
    Enable(actionButtons_[3], true, true);
    // Without side lists the two buttons are disabled but keep their input. SetIdleInput later
    // changes only the input of action buttons, so they stay disabled.
    Enable(actionButtons_[1], SideListsEnabled(), true);
    Enable(actionButtons_[2], SideListsEnabled(), true);
}

void CUnitLocateSceneManager::CreateChooserButtons() {
    // The select buttons show the sets' pictures: the sets stay held while the buttons stand.
    for (std::size_t i = 0; i < kChooserButtonSets.size(); ++i) buttonSetsHeld_[i] = LoadImageSet(kChooserButtonSets[i]) == 1;
    const std::array<const char*, 2> captions{SJ("決定"), SJ("戻る")};
    const std::array<VxRect, 2> rects{kDecideRect, kBackRect};
    // The slots must follow the order decide, back, select all, select none, since OpenUnitChooser
    // pairs them with its rectangles by index.
    for (int i = 0; i < 2; ++i) {
        CVexorStrNarButton* b = MakeCaptionButton(kChooserDecideId + i, kChooserPriority,
                                                  rects[static_cast<std::size_t>(i)], captions[static_cast<std::size_t>(i)]);
        if (b && i == 1) b->SetSounds(kBackSound, kRefusedSound);
        chooserButtons_[static_cast<std::size_t>(i)] = b;
    }
    const std::array<VxRect, 2> selectRects{kSelectAllRect, kSelectNoneRect};
    for (int i = 0; i < 2; ++i) {
        CVexorNarButton* b = MakePictureButton(kSelectAllId + i, kChooserPriority, selectRects[static_cast<std::size_t>(i)]);
        if (b) b->SetImages(i == 0 ? kSelectAllImages : kSelectNoneImages);
        chooserButtons_[static_cast<std::size_t>(2 + i)] = b;
    }
    for (CVexorButton* b : chooserButtons_)
        if (b) {
            b->SetVisible(false);
            Enable(b, false, false);
        }
}

void CUnitLocateSceneManager::Relayout() {
    // The preview has no unit rows to place. The other tests cover a scene that is closing or
    // lacks the legend or dots that the layout fills in.
    if (preview_ || closing_ || !legend_ || !dots_) return;
    for (int32_t k = 0; k < entries_.count; ++k)
        panelEntries_[static_cast<std::size_t>(k)] = {entries_.rows[static_cast<std::size_t>(k)].position,
                                                      entries_.rows[static_cast<std::size_t>(k)].playerGroup != 0};
    std::array<VxRect, kDeployPositions> rects{};
    for (int32_t p = 0; p < kDeployPositions; ++p)
        if (markers_) rects[static_cast<std::size_t>(p)] = (*markers_)[static_cast<std::size_t>(p)].rect;
    const VxPoint o = Client()->GetAbsolutePosition();
    // The hovered position is an input of the layout, which is why Hover ends in a call to
    // Relayout. The computed places for the rows come back in layout_.rowAt, by entry index.
    LayoutDeploymentPanels(std::span<const PanelEntry>(panelEntries_.data(), static_cast<std::size_t>(entries_.count)),
                           panelOrder_, hoveredPosition_, rects, o, panelsVisible_, *legend_, *dots_, layout_);
    for (int32_t k = 0; k < entries_.count && k < kLocateRowCount; ++k) {
        CLocatePersonView* row = rows_[static_cast<std::size_t>(k)];
        if (!row) continue;
        const VxPoint at = layout_.rowAt[static_cast<std::size_t>(k)];
        if (animateMoves_) row->StartMove(at.x, at.y);
        else row->SetRect({at.x, at.y, kLocateRowWidth, kLocateRowHeight});
    }
}

void CUnitLocateSceneManager::Show(bool visible) {
    for (CLocatePersonView* row : rows_)
        if (row) {
            row->SetVisible(visible);
            row->SetInputEnabled(visible);
        }
    if (overview_) overview_->SetVisible(visible);
    for (CVexorButton* b : markerButtons_)
        if (b) b->SetVisible(visible);
    for (CView* v : markerOverlays_)
        if (v) v->SetVisible(visible);
    if (!preview_)
        for (CVexorStrNarButton* b : actionButtons_)
            if (b) b->SetVisible(visible);
    for (CVexorButton* b : chooserButtons_)
        if (b) b->SetVisible(visible && mode_ == 1);
    if (legend_) {
        for (CFontSprite& s : legend_->labels) s.SetVisible(visible);
        for (CImageSprite& s : legend_->legend) s.SetVisible(visible);
        // Panels are only hidden here. Showing them is left to the layout, which receives
        // panelsVisible_ and knows which ones are in use.
        if (!visible)
            for (CImageSprite& s : legend_->panels) s.SetVisible(false);
        legend_->chooserBackdrop.SetVisible(visible && mode_ == 1);
    }
    if (chooser_) {
        chooser_->SetVisible(visible && mode_ == 1);
        chooser_->SetInputEnabled(visible && mode_ == 1);
    }
    panelsVisible_ = visible;
    // Comes after panelsVisible_ is set because the layout reads it. The dots are hidden only
    // afterwards, since the layout works on them too and could bring them back.
    if (animateMoves_ && !closing_) Relayout();
    if (!visible && dots_) dots_->HideAll();
    CVexorDialog::SetVisible(visible);
}

void CUnitLocateSceneManager::AttachSprites() {
    CVexorDialog::AttachSprites();
    // The legend's sprites lie outside the base dialog's own handling, so they are attached after
    // it and detached before it, in reverse order.
    if (legend_) AttachLegendSprites(*legend_);
}

bool CUnitLocateSceneManager::DetachSprites() {
    if (legend_) DetachLegendSprites(*legend_);
    return CVexorDialog::DetachSprites();
}

// ---- input ----------------------------------------------------------------------------------

void CUnitLocateSceneManager::SetIdleInput(bool on) {
    for (int32_t p = 0; p < kDeployPositions; ++p) {
        const bool take = on && selectable_[static_cast<std::size_t>(p)] && !preview_;
        if (CVexorButton* b = markerButtons_[static_cast<std::size_t>(p)]) {
            // Switching off also disables the markers, but switching on gives back only their
            // input. UpdateMarkerStates must follow to enable the valid targets, as EndChoosing
            // does.
            if (!on) b->SetEnabled(false);
            b->SetInputEnabled(take);
        }
        if (CView* v = markerOverlays_[static_cast<std::size_t>(p)]) v->SetInputEnabled(take);
    }
    for (CVexorStrNarButton* b : actionButtons_)
        if (b) b->SetInputEnabled(on);
}

void CUnitLocateSceneManager::ClickMarker(int32_t position, bool overlay) {
    if (mode_ != 0 || preview_) return;
    if (!IsDeploymentTargetEnabled(entries_, position, selectable_[static_cast<std::size_t>(position)], preview_)) {
        // The overlay is a plain view and not a button, so the sounds for clicks on it are played
        // here.
        if (overlay) PlaySound(kRefusedSound);
        return;
    }
    const int32_t oldMode = mode_, oldChosen = chosenPosition_;
    // Must be 1 before OpenUnitChooser runs, because the chooser is shown only when mode_ is 1. If
    // there is nothing to choose, the old mode and position are put back.
    mode_ = 1;
    chosenPosition_ = position;
    if (!OpenUnitChooser(position, false, false)) {
        mode_ = oldMode;
        chosenPosition_ = oldChosen;
        if (overlay) PlaySound(kRefusedSound);
        return;
    }
    if (overlay) PlaySound(kMarkerSound);
    // The dialog's own decide button is off while units are being picked, so the deployment cannot
    // be confirmed halfway. The chooser's decide button starts off too, until a row is picked.
    if (CVexorNarButton* decide = StandardButton(kDecide)) decide->SetEnabled(false);
    SetIdleInput(false);
    if (CVexorButton* decide = chooserButtons_[0]) decide->SetEnabled(false);
    if (CVexorScreenEffect* e = CurrentEffect(kChooserEffect)) {
        e->Start(kDarkenMs, record_.priority + kDarkeningPriority, kChooserDarkLevel, 0);
        // Set only when the effect was really started, so each level begun here is ended exactly
        // once.
        chooserDark_ = true;
    }
}

void CUnitLocateSceneManager::EndChoosing(bool move, bool rightClick) {
    if (mode_ != 1) return;
    if (rightClick) PlaySound(kBackSound);
    if (CVexorNarButton* decide = StandardButton(kDecide)) decide->SetEnabled(true);
    if (!move) mode_ = 0;
    if (move) {
        MoveChosenUnits();
        // ResetMarkerHighlight lays the panels out again, and with the value at 0 it does so for
        // position 0. The position under the pointer is then put back for later layouts.
        const int32_t hovered = hoveredPosition_;
        hoveredPosition_ = 0;
        ResetMarkerHighlight();
        hoveredPosition_ = hovered;
    }
    CloseUnitChooser();
    if (chooserDark_) EndEffectLevel(kChooserEffect, kFadeBackMs);
    chooserDark_ = false;
    SetIdleInput(true);
    UpdateMarkerStates();
    mode_ = 0;
    if (!move) {
        const int32_t hovered = hoveredPosition_;
        hoveredPosition_ = 0;
        ResetMarkerHighlight();
        hoveredPosition_ = hovered;
    }
}

void CUnitLocateSceneManager::Hover(int32_t position, bool overlay, bool enter) {
    // While the chooser is open the panels keep their layout, whatever the pointer passes over.
    if (mode_ != 0) return;
    CVexorButton* marker = markerButtons_[static_cast<std::size_t>(position)];
    if (enter) {
        hoveredPosition_ = position;
        // A pointer on the overlay is not on the marker button beneath, so the marker's hover look
        // has to be set and cleared by hand.
        if (overlay && marker) {
            marker->SetFlags(kViewHovered, true);
            marker->Refresh();
        }
    } else {
        // No position is hovered, unlike 0, which is the first marker.
        hoveredPosition_ = -1;
        // A pointer going on into the marker gives it its hover look again there.
        if (overlay && marker && GetDisplayManager() && GetDisplayManager()->HoveredView() != marker) {
            marker->SetFlags(kViewHovered, false);
            marker->Refresh();
        }
    }
    Relayout();
}

void CUnitLocateSceneManager::OnEvent(const ViewNotification& n) {
    const int32_t control = n.id - record_.clientId;
    const bool onMarker = control >= kMarkerIdOffset && control < kMarkerIdOffset + 2 * kDeployPositions;
    // Offsets 6 and 7 both give position 3; the odd one is the overlay. Controls outside the
    // marker range give -1, and the onMarker tests keep that value from being used as an index.
    const int32_t position = onMarker ? (control - kMarkerIdOffset) / 2 : -1;
    const bool overlay = onMarker && ((control - kMarkerIdOffset) & 1) != 0;
    if (n.Is(ViewNotify::Click) && !preview_) {
        bool handled = true;
        switch (control) {
            case kAutoPlaceId: AutoPlaceUnits(); break;
            case kAttackerListId: ShowSideUnitList(true); break;
            case kDefenderListId: ShowSideUnitList(false); break;
            case kViewFieldId:
                if (scene_) {
                    // ViewBattlefield hides and shows the scene, which lays the panels out again.
                    // They are laid out for position 0 meanwhile, and the hovered position returns
                    // afterwards.
                    const int32_t hovered = hoveredPosition_;
                    hoveredPosition_ = 0;
                    // The chooser closes first when it is open.
                    if (mode_ == 1) EndChoosing(false, false);
                    ViewBattlefield();
                    hoveredPosition_ = hovered;
                    CloseUnitChooser();
                }
                break;
            default: handled = false; break;
        }
        if (!handled && mode_ == 0 && onMarker) ClickMarker(position, overlay);
        else if (!handled && mode_ == 1) {
            switch (control) {
                case kChooserDecideId: EndChoosing(true, false); break;
                case kChooserBackId: EndChoosing(false, false); break;
                case kSelectAllId:
                case kSelectNoneId:
                    // Closing first takes the tints off the rows. The list is then filled anew for
                    // the same position, with all or none of its items selected.
                    CloseUnitChooser();
                    OpenUnitChooser(chosenPosition_, control == kSelectAllId, control == kSelectNoneId);
                    break;
                default: break;
            }
            // Runs after clicks inside the chooser, so the decide button follows the current
            // selection. EndChoosing has set mode_ to 0 by then, so a chooser just closed is
            // skipped.
            if (mode_ == 1)
                if (CVexorButton* decide = chooserButtons_[0]) decide->SetEnabled(RefreshChooserHighlight());
        }
    } else if (n.Is(ViewNotify::RightClick) && mode_ == 1) {
        // A right click that closes the chooser is used up here and does not reach the base
        // dialog.
        EndChoosing(false, true);
        return;
    } else if ((n.Is(ViewNotify::MouseEnter) || n.Is(ViewNotify::MouseLeave)) && onMarker && !preview_) {
        Hover(position, overlay, n.Is(ViewNotify::MouseEnter));
    }
    CVexorDialog::OnEvent(n);
}

void CUnitLocateSceneManager::OnKeyDown(int32_t key, uint32_t modifiers) {
    // Escape goes back from the chooser or cancels the preview. In an idle deployment it is
    // swallowed, because that scene has no cancel.
    if (static_cast<uint32_t>(key) == platform::vk::Escape) {
        if (mode_ == 1) EndChoosing(false, true);
        else if (preview_) OnCancel();
        return;
    }
    // A held key sends repeats, which are not taken as a decision; only a fresh press confirms.
    if (static_cast<uint32_t>(key) == platform::vk::Return && !(modifiers & kKeyRepeatModifier) && mode_ == 0 &&
        !preview_) {
        if (CVexorNarButton* decide = StandardButton(kDecide); decide && decide->IsEnabled()) {
            OnDecide();
            return;
        }
    }
    CVexorDialog::OnKeyDown(key, modifiers);
}

void CUnitLocateSceneManager::OnDecide() {
    if (preview_ || mode_ != 0) return;
    // The darkenings this scene holds end at once; levels of other owners stay.
    if (scene_) {
        if (chooserDark_) EndEffectLevel(kChooserEffect, 0);
        chooserDark_ = false;
        if (behindDark_) EndEffectLevel(kBehindDialogEffect, 0);
        behindDark_ = false;
        // dimmed_ is the base dialog's record of the darkening ended just above. It is cleared
        // too, so that the same level is not ended a second time.
        dimmed_ = false;
    }
    CVexorDialog::OnDecide();
}

void CUnitLocateSceneManager::OnCancel() {
    if (!preview_) return;
    CVexorDialog::OnCancel();
}

// ---- entry points ---------------------------------------------------------------------------

int32_t RunUnitDeployment(CGameData& db, CBtlSceneManager& scene, const BtlAlgoManager& ai, BattleSetup& setup,
                          zngl::IMemoryAllocator* allocator) {
    // Without a display nobody can be asked: the computer places the army.
    if (!GetDisplayManager()) {
        // Works directly on the caller's setup and reports 1, the same result as a completed
        // deployment, so the battle can go on.
        AutoDeployDefenders(setup, ai, true, false);
        return 1;
    }
    IBattleResources* resources = scene.Services().resources;
    zngl::IMemoryAllocator& a = allocator ? *allocator : zngl::GetDefaultAllocator();
    auto* dialog = zngl::New<CUnitLocateSceneManager>(a, db, resources ? *resources : GetBattleResources(), &scene, &ai,
                                                      &a, false);
    if (!dialog) {
        GetErrLog().Write("deployment: no memory for the scene; the computer places the army\n");
        AutoDeployDefenders(setup, ai, true, false);
        return 1;
    }
    // The flag test may give any bit value; SetDeploymentParams reduces it to 0 or 1.
    dialog->SetDeploymentParams(0, scene.state.mapCode, 0, setup.sideFlags[1] & kSideFlagNeighbourSupport);
    dialog->BuildDeploymentEntries(setup);
    PlayBgm(kDeploymentTune);
    int32_t result = dialog->DoModal();
    // Must happen before the dialog is deleted, since the entries live in it. With a result of 0
    // the caller's setup keeps its positions.
    if (result != 0) dialog->WriteBackDeploymentPositions(setup);
    if (dialog->OpenFailed()) {
        // No scene to wait on: nobody was asked, so the computer places the army.
        GetErrLog().Write("deployment: the scene could not open; the computer places the army\n");
        AutoDeployDefenders(setup, ai, true, false);
        result = 1;
    }
    zngl::Delete(a, dialog);
    return result;
}

int32_t ShowBattlefieldPreview(CGameData& db, IBattleResources& resources, zngl::IMemoryAllocator* allocator,
                               int32_t mapIndex, int32_t campSwap, int32_t extraLegend) {
    if (!GetDisplayManager()) return 0;  // nothing to show it on
    zngl::IMemoryAllocator& a = allocator ? *allocator : zngl::GetDefaultAllocator();
    // The preview has neither scene nor computer player, so code that uses them tests for null.
    auto* dialog = zngl::New<CUnitLocateSceneManager>(a, db, resources, nullptr, nullptr, &a, true);
    if (!dialog) {
        GetErrLog().Write("battlefield preview: no memory for the scene\n");
        return 0;
    }
    dialog->SetDeploymentParams(1, mapIndex, campSwap, extraLegend);
    // Read before the scene's tune starts. A negative value means nothing was playing, and the
    // music is then stopped instead of restored.
    const int before = GetBgm();
    PlayBgm(kDeploymentTune);
    const int32_t result = dialog->DoModal();
    if (before >= 0) PlayBgm(before);
    else StopBgm(0);
    zngl::Delete(a, dialog);
    return result;
}

}  // namespace battle::deploy

// ---- the program's preview behind the battlefield views ------------------------------------

namespace {
// Adapter that lets other screens open the preview through the viewer interface. A city not held
// by the player swaps the camps, a hostile neighbour adds the extra legend, and the preview's
// result is dropped.
class CDeploymentPreviewViewer final : public IBattlefieldViewer {
public:
    void ViewBattlefield(zngl::IMemoryAllocator* viewAllocator, int32_t battlefield, bool notPlayerCity,
                         bool hostileNeighbour) override {
        battle::deploy::ShowBattlefieldPreview(GetGameData(), battle::GetBattleResources(), viewAllocator, battlefield,
                                               notPlayerCity ? 1 : 0, hostileNeighbour ? 1 : 0);
    }
};
// Static, so the pointer handed to SetBattlefieldViewer stays valid between installing and
// removing.
CDeploymentPreviewViewer g_previewViewer;
IBattlefieldViewer* g_previousViewer = nullptr;
bool g_previewInstalled = false;
}  // namespace

void InstallBattlefieldPreview() {
    // A second installation would store this viewer as its own predecessor and lose the real one.
    if (g_previewInstalled) return;
    g_previousViewer = SetBattlefieldViewer(&g_previewViewer);
    g_previewInstalled = true;
}

void RemoveBattlefieldPreview() {
    if (!g_previewInstalled) return;
    // The setter returns the viewer it replaces, so the current one can be learned only by
    // swapping it out. If another viewer was installed in the meantime, it is put back, and only
    // this viewer's own registration is undone.
    IBattlefieldViewer* current = SetBattlefieldViewer(g_previousViewer);
    if (current != &g_previewViewer) SetBattlefieldViewer(current);
    g_previewInstalled = false;
    g_previousViewer = nullptr;
}
