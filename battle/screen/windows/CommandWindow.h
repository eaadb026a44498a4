// CBtlCommandWindow: a side's command window. The battle screen makes two: full
// for the side the player runs, compact for the other. A window lists its side's
// units by army (up to ten armies of up to six rows) and shows one army at a
// time; each row stands over the unit's card. In full mode the window is where
// the player picks units (row clicks, Ctrl for several), keeps up to six number
// groups per commanded army (keys 1-6, Ctrl+digit, number buttons, dragging a
// row onto another), lets a unit use its tactic (its tactic button, F1-F6),
// sets off the side's secret plan (plan button, Enter), opens the delegation
// menu and switches the units' display style; the window's gauge shows the
// shown army's tactic gauge. Nothing here moves a unit: every order leaves as
// a command through the unit manager's log (selection commit, tactic, plan).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "battle/screen/windows/BtlButtons.h"
#include "battle/screen/windows/BtlMoveWindow.h"
#include "battle/screen/windows/CommandWindowSlots.h"
#include "battle/screen/panels/TacticGauge.h"
#include "graphics/Surface.h"
#include "graphics/sprite/Sprite.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;

namespace battle {
struct BattleState;
class CBtlObjManager;
class CBtlSceneManager;
class CUnitFormation;
class UnitManager;
}  // namespace battle

namespace battle::screen {

class BtlUnitCard;
class CBtlIninMenu;
class IBattleCamera;
class IBattleInput;
class UnitSelection;

// Control ids of the window's children.
inline constexpr int32_t kCmdPlanButtonId = 256, kCmdNextArmyId = 257, kCmdDelegationId = 258,
                         kCmdDisplayStyleId = 259;
inline constexpr int32_t kCmdNumberButtonId = 512, kCmdRowId = 768, kCmdRowTacticId = 1024, kCmdIdEnd = 1280;
inline constexpr int32_t kCmdCommandButtons = 4;

// The pictures of both modes.
inline constexpr int32_t kCmdBackground[2] = {3858, 3857};     // compact, full
inline constexpr int32_t kCmdMarkerStrip[2] = {3867, 3866};    // 15 frames stacked
inline constexpr int32_t kCmdChargeFrame[2] = {2909, 2907};
inline constexpr int32_t kCmdChargeFill[2] = {2910, 2908};
inline constexpr int32_t kCmdCompactPlanPicture = 2855;
inline constexpr int32_t kCmdNoPlanPicture = 2737;
inline constexpr int32_t kCmdNumberFrames[3] = {2734, 2735, 2736};  // normal, hover, pressed
inline constexpr int32_t kCmdNumberDigits = 2906;                    // 20 x 16, digit n at x 20 n
inline constexpr int32_t kCmdAtlasW = 384, kCmdAtlasH = 312;
inline constexpr int32_t kCmdMarkerFrames = 15;
// The window's size and where its background stands, by mode.
inline constexpr VxPoint kCmdWindowSize[2] = {{512, 112}, {536, 155}};
inline constexpr VxPoint kCmdBackgroundAt[2] = {{0, 4}, {0, 19}};
// The info panel's sizes without and with a deviser.
inline constexpr VxPoint kPlanPanelSmall{174, 70}, kPlanPanelLarge{206, 110};

// What a control id names.
struct CommandControl {
    enum Kind { None, Plan, NextArmy, Delegation, DisplayStyle, Number, Row, RowTactic } kind = None;
    int32_t army = -1, row = -1, number = -1;
    friend bool operator==(const CommandControl&, const CommandControl&) = default;
};
CommandControl DecodeCommandControl(int32_t id);
// The row (or row tactic) button id of an army's row.
constexpr int32_t RowControlId(int32_t base, int32_t army, int32_t row) { return base + (army << 4) + row; }
// The first of a secret-plan kind's four pictures (normal, hover, pressed,
// disabled); -1 for a kind without pictures.
int32_t PlanImageBase(int32_t kind);
// The marker frame of a plan kind (0..14), -1 for a kind without one.
int32_t PlanMarkerFrame(int32_t kind);
// The fill's height of the charge bar at a percentage (clamped to 0-100).
int32_t PlanChargeHeight(int32_t percent, int32_t fillHeight);

// What the window acts through. Every pointer may be null (that part does nothing).
struct CommandWindowLinks {
    CBtlSceneManager* scene = nullptr;
    UnitManager* units = nullptr;
    UnitSelection* selection = nullptr;  // the selection's commit (command 4)
    IBattleCamera* camera = nullptr;     // the double click's glide
    const IBattleInput* keys = nullptr;  // Ctrl
    CGameData* db = nullptr;             // plans and officers for the info panel
    const CBtlObjManager* objects = nullptr;  // the forts the gauge counts
    // The screen's words the window reads and writes: rows kept as they are while
    // non-zero (a presentation step holds them), the units' display style.
    const int32_t* rowsFrozen = nullptr;
    int32_t* displayStyle = nullptr;
    // A unit uses its tactic (command 9 for its side).
    void (*useTactic)(void* user, int32_t unit) = nullptr;
    // The scene's pointer and drag state cleared (after a double click's glide).
    void (*clearDrag)(void* user) = nullptr;
    // The delegation menu was opened from the window.
    void (*delegationOpened)(void* user) = nullptr;
    void* user = nullptr;
};

class CBtlCommandWindow final : public CBtlMoveWindow {
public:
    enum Mode : int32_t { kCompact = 0, kFull = 1 };
    static constexpr int32_t kRows = kCmdArmies * kCmdRows;

    CBtlCommandWindow() = default;
    ~CBtlCommandWindow() override;

    // Opens the window for a side: 1, or 0 when the window cannot be made (it
    // then has no rows or buttons). The double-click state starts afresh.
    int32_t Open(int32_t mode, int32_t side, VxPoint position, zngl::IMemoryAllocator* allocator,
                 const CommandWindowLinks& links);
    // Tears everything down (also from the destructor).
    void Close();
    void Release() override { Close(); }
    bool IsOpen() const { return open_; }

    void SetVisible(bool on) override;
    void SetWindowPriority(int32_t p) override;
    void OnEvent(const ViewNotification& n) override;
    void OnMouseLeave() override;
    void Update() override {}
    void SetRect(const VxRect& rect) override;

    // Every battle frame: the rows, the hover highlight and the gauge (with the
    // frame's time).
    void UpdateFrame(uint32_t elapsedMs);
    // A unit's card: the row of the unit takes it as its look.
    void TakeCard(int32_t unit, BtlUnitCard& card);

    // The controls' operations (the clicks, keys and drops come here).
    void OnClick(int32_t id);
    void OnHover(int32_t id);
    void OnLeave(int32_t id);
    void NextArmy();
    void RefreshArmy();
    void SelectRow(int32_t row);
    void SelectNumberGroup(int32_t n, bool toggle);
    void SelectNumberGroupByKey(int32_t n) { SelectNumberGroup(n, false); }
    void AssignNumberGroup(int32_t n);
    void SortArmyRows();
    void LayoutNumberButtons();
    // The row of a row view whose drag may start (-1: none), with the pointer's
    // offset from the row's corner.
    int32_t BeginRowDrag(const CView* rowView, VxPoint pointer, VxPoint* offset = nullptr,
                         CVexorSurface** face = nullptr) const;
    void DropRow(int32_t row, const CView* rowView, VxPoint at);
    // F1-F6: the unit at the position, when it can use its tactic now (-1: none).
    int32_t TacticUnitAtPosition(int32_t position) const;
    void UseTacticByOrder(int32_t position);
    void SetPlan(int32_t kind);
    void SetPlanEnabled(bool on);
    void PressPlanButton();
    void DrawPlanCharge(int32_t percent);
    void ShowPlanInfo(int32_t plan, int32_t deviser);
    void SetPlanMarker(int32_t kind);
    void ShowPlanMarker();
    void ReleaseDelegationButton();
    bool IsDelegationButtonDown() const;
    void SetDelegationMenu(CBtlIninMenu* menu) { menu_ = menu; }
    void RedrawRows();
    // The leader's face of the first row whose unit has the index (null: none).
    CVexorSurface* FindLeaderFace(int32_t unit) const;

    // What the window shows, for the screen, tests and the gallery.
    int32_t Mode() const { return mode_; }
    int32_t Side() const { return side_; }
    int32_t CurrentArmy() const { return current_; }
    const CommandWindowSlots& Slots() const { return slots_; }
    int32_t RowUnit(int32_t army, int32_t row) const;
    CBtlButton* CommandButton(int32_t i) const { return buttons_[static_cast<std::size_t>(i)].get(); }
    CScalableButton* NumberButton(int32_t n) const { return numbers_[static_cast<std::size_t>(n)].get(); }
    CBtlDruggableButton* RowButton(int32_t army, int32_t row);
    CBtlButton* RowTacticButton(int32_t army, int32_t row);
    bool RowShown(int32_t army, int32_t row) const;
    bool RowSelectionShown(int32_t army, int32_t row) const;
    const CVexorSurface& Atlas() const { return atlas_; }
    TacticGauge& Gauge() { return gauge_; }
    const CImageSprite& PlanInfo() const { return info_; }
    bool PlanInfoShown() const { return infoShown_; }
    const CVexorSprite& PlanMarker() const { return marker_; }
    bool PlanMarkerShown() const { return markerShown_; }
    int32_t PlanMarkerFrameShown() const { return markerFrame_; }
    const CUnitFormation* HoveredUnit() const { return hovered_; }
    bool IsCommandedArmy(int32_t army) const;
    bool IsCommandedUnit(const CUnitFormation* u) const;
    // Tests: the double click's state.
    const DoubleClickState& DoubleClick() const { return doubleClick_; }

private:
    struct Row {
        int32_t unit = -1;  // unit-manager index, -1: empty
        BtlUnitCard* card = nullptr;
        CBtlDruggableButton button;
        CBtlButton tactic;
        CVexorSprite selection;
        int32_t placed = -1;  // the position the row stands at (-1: not placed yet)
        bool made = false, shown = false, selectionShown = false;
    };
    Row& RowAt(int32_t army, int32_t row) { return rows_[static_cast<std::size_t>(army * kCmdRows + row)]; }
    const Row& RowAt(int32_t army, int32_t row) const {
        return rows_[static_cast<std::size_t>(army * kCmdRows + row)];
    }
    bool Full() const { return mode_ == kFull; }
    const BattleState& State() const;
    CUnitFormation* UnitOf(const Row& r) const;
    ArmyRowUnits RowUnits(int32_t army) const;
    bool CtrlHeld() const;
    int32_t PlayerSide() const;
    int32_t FirstSlot() const;
    void BuildRows();
    void MakeRow(int32_t army, int32_t n, int32_t unit);
    void DestroyRow(Row& r);
    void DestroyRows();
    void CreateButtons();
    void SetButtonImages(int32_t i);
    void UpdateRows();
    void ApplyHover();
    void UpdateNextArmyButton();
    void PlaceRow(int32_t army, int32_t row, int32_t position);
    void ShowRow(Row& r, bool shown);
    void DrawNumberButton(int32_t n, int32_t atX, int32_t k);
    void CommitSelection();
    void TrackDoubleClick(int32_t id);
    void ClearTargetHighlights();
    // The hover highlight ends: the hovered unit's flag, the target highlights and the focus.
    void EndHover();

    CommandWindowLinks links_;
    zngl::IMemoryAllocator* allocator_ = nullptr;
    int32_t mode_ = kCompact;
    int32_t side_ = 0;
    CImageSprite info_;
    bool infoShown_ = false;
    std::array<std::unique_ptr<CScalableButton>, kCmdRows> numbers_{};
    CVexorSurface atlas_;
    CommandWindowSlots slots_;
    std::array<std::unique_ptr<CBtlButton>, kCmdCommandButtons> buttons_{};
    std::unique_ptr<CVexorSurface> compactPlanPicture_;
    std::array<Row, kRows> rows_;
    CVexorSurface selectionLook_;
    // A plain plate where the background picture is missing.
    CVexorColourSprite plate_;
    bool plateMade_ = false;
    void PlacePlate();
    CBtlIninMenu* menu_ = nullptr;
    int32_t current_ = -1;
    TacticGauge gauge_;
    CUnitFormation* hovered_ = nullptr;
    bool hoveredTactic_ = false;
    CVexorSprite marker_;
    bool markerShown_ = false;
    int32_t markerFrame_ = -1;
    int32_t markerKind_ = -1;
    int32_t chargeShown_ = -1;
    // The plan the plan button shows (the battle's plan as the window last took it).
    int32_t planShown_ = -1;
    int32_t seenHeld_ = 0;
    DoubleClickState doubleClick_;
    bool open_ = false;
};

}  // namespace battle::screen
