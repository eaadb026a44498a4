// The deployment scene: before a battle in which the player defends with his
// own army, an overview of the battlefield with its camps and strongholds, a
// panel per position listing the units standing there (a dotted connector to
// its marker), a picture list to send the player's units to a position,
// automatic placement, both sides' unit lists and a look over the field. When
// the player ends the scene the start positions are written into the battle's
// set-up. The same dialog previews a city's battlefield from the main screen:
// picture, markers and legend, no units and no scene buttons.
//
// The scene and its sprites are made on the heap from the allocator it is given
// (the battle's during a deployment), once when it opens.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "battle/screen/deploy/DeployLayout.h"
#include "battle/screen/deploy/DeployOverview.h"
#include "battle/screen/deploy/DeploymentRules.h"
#include "battle/screen/deploy/LocatePersonView.h"
#include "battle/screen/deploy/UnitChooser.h"
#include "battle/setup/BattleSetup.h"
#include "ui/widgets/Dialog.h"

class CGameData;

namespace battle {
class BtlAlgoManager;
class CBtlSceneManager;
class IBattleResources;
}  // namespace battle

namespace battle::deploy {

// Control ids from the dialog's base control id: marker p at 274 + 2p, its
// overlay at 275 + 2p; the action buttons, then the chooser's buttons.
inline constexpr int32_t kMarkerIdOffset = 274;
inline constexpr int32_t kAutoPlaceId = 291, kAttackerListId = 292, kDefenderListId = 293, kViewFieldId = 294;
inline constexpr int32_t kChooserDecideId = 295, kChooserBackId = 296, kSelectAllId = 297, kSelectNoneId = 298;
inline constexpr int kActionButtons = 4;
inline constexpr int kChooserButtons = 4;  // decide, back, select all, select none
// The dialogs: 1024 x 432, centred; their priorities and screens.
inline constexpr int32_t kDeploymentPriority = 0x20000, kPreviewPriority = 0x58000;
inline constexpr int32_t kDeploymentScreenId = 123, kPreviewScreenId = 132;
inline constexpr int32_t kDeploymentTune = 22;
inline constexpr int32_t kDeploymentImageSet = 194;
inline constexpr int32_t kDeploymentDecideKind = 8, kPreviewCancelKind = 0;
// The image sets of the chooser's select buttons and the shared button sets.
inline constexpr std::array<int32_t, 7> kChooserButtonSets{83, 85, 6, 7, 8, 9, 80};
// Sounds: a marker overlay's click, a refused one, the chooser's back.
inline constexpr int32_t kMarkerSound = 1, kRefusedSound = 5, kBackSound = 3;
// Screen effects of the current sprite screen: the darkening behind the dialog,
// the chooser's darkening.
inline constexpr int32_t kBehindDialogEffect = 0, kChooserEffect = 3;

class CUnitLocateSceneManager final : public CVexorDialog {
public:
    // scene and ai null: the preview (no battle). resources: the stage data.
    CUnitLocateSceneManager(CGameData& db, IBattleResources& resources, CBtlSceneManager* scene,
                            const BtlAlgoManager* ai, zngl::IMemoryAllocator* allocator, bool preview);
    ~CUnitLocateSceneManager() override;

    // ---- set-up ----------------------------------------------------------------
    // mode 0 deployment, 1 preview (which loads the stage's point records).
    void SetDeploymentParams(int32_t mode, int32_t mapIndex, int32_t campSwap, int32_t extraLegend);
    bool LoadStagePointRecords();
    // The entries of the set-up's defenders; the set-up is copied into the scene.
    void BuildDeploymentEntries(const BattleSetup& setup);
    void WriteBackDeploymentPositions(BattleSetup& setup) const;

    // ---- the chooser and markers -----------------------------------------------
    bool OpenUnitChooser(int32_t position, bool selectAll, bool selectNone);
    void CloseUnitChooser();
    void MoveChosenUnits();
    bool RefreshChooserHighlight();
    void UpdateMarkerStates();
    void ResetMarkerHighlight();
    int32_t GetHoveredPosition() const { return hoveredPosition_; }

    // ---- the buttons' operations -----------------------------------------------
    void AutoPlaceUnits();
    void ShowSideUnitList(bool attackers);
    void ViewBattlefield();

    // ---- dialog slots (the rows' slides advance on the dialog's frame) ----------
    void Show(bool visible);
    void OnEvent(const ViewNotification& n) override;
    void OnKeyDown(int32_t key, uint32_t modifiers) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    void Open() override;
    void Close() override;
    int32_t DoModal() override;
    void CreateStandardButtons() override;
    void DestroyStandardButtons() override;
    void Relayout();
    void OnDecide() override;
    void OnCancel() override;

    // ---- what the scene shows (tests, gallery) ---------------------------------
    bool Preview() const { return preview_; }
    int32_t Mode() const { return mode_; }
    // While the opening fade runs: the scene takes no input yet.
    bool Opening() const { return opening_; }
    // The last DoModal found no scene to open (nothing was shown, nobody asked).
    bool OpenFailed() const { return openFailed_; }
    int32_t ChosenPosition() const { return chosenPosition_; }
    const DeploymentEntries& Entries() const { return entries_; }
    const BattleSetup& SetupCopy() const { return *setup_; }
    int32_t ChooserCount() const { return chooserCount_; }
    const std::array<ListItem, kMaxDeploymentEntries>& ChooserItems() const { return chooserItems_; }
    std::array<ListItem, kMaxDeploymentEntries>& ChooserItems() { return chooserItems_; }
    CUnitFormationImageListCtrl* Chooser() const { return chooser_; }
    uint32_t PointCount() const { return pointCount_; }
    int32_t MarkerCount() const { return markerCount_; }
    bool Selectable(int32_t p) const { return p >= 0 && p < kDeployPositions && selectable_[static_cast<std::size_t>(p)]; }
    CVexorButton* Marker(int32_t p) const {
        return p >= 0 && p < kDeployPositions ? markerButtons_[static_cast<std::size_t>(p)] : nullptr;
    }
    CView* MarkerOverlay(int32_t p) const {
        return p >= 0 && p < kDeployPositions ? markerOverlays_[static_cast<std::size_t>(p)] : nullptr;
    }
    CVexorStrNarButton* ActionButton(int i) const {
        return i >= 0 && i < kActionButtons ? actionButtons_[static_cast<std::size_t>(i)] : nullptr;
    }
    // 0 decide, 1 back, 2 select all, 3 select none.
    CVexorButton* ChooserButton(int i) const {
        return i >= 0 && i < kChooserButtons ? chooserButtons_[static_cast<std::size_t>(i)] : nullptr;
    }
    CLocatePersonView* Row(int k) const {
        return k >= 0 && k < kLocateRowCount ? rows_[static_cast<std::size_t>(k)] : nullptr;
    }
    const std::array<int32_t, kDeployPositions>& PanelOrder() const { return panelOrder_; }
    const PanelLayout& Layout() const { return layout_; }
    const BattlefieldOverview* Overview() const { return overview_; }
    const DeploymentLegend* Legend() const { return legend_; }
    const ConnectorDots* Dots() const { return dots_; }
    // Where a control stands on the display.
    VxRect ControlRect(const CView* v) const { return v ? v->GetAbsoluteRect() : VxRect{}; }

private:
    void CreateMarkers();
    void DestroyMarkers();
    // A captioned button (skin 362, caption centred) or a picture button at a control id
    // and priority from the dialog's; null (logged) without memory.
    CVexorStrNarButton* MakeCaptionButton(int32_t control, int32_t priority, const VxRect& rect, const char* caption);
    CVexorNarButton* MakePictureButton(int32_t control, int32_t priority, const VxRect& rect);
    void CreateActionButtons();
    void CreateChooserButtons();
    void EndChoosing(bool move, bool rightClick);
    void SetIdleInput(bool on);
    void ClickMarker(int32_t position, bool overlay);
    void Hover(int32_t position, bool overlay, bool enter);
    bool PlayerControlsButtons() const;
    bool SideListsEnabled() const;
    template <class T>
    T* Make();
    template <class T>
    void Free(T*& p);

    CGameData& db_;
    IBattleResources& resources_;
    CBtlSceneManager* scene_;
    const BtlAlgoManager* ai_;
    zngl::IMemoryAllocator* allocator_;
    bool preview_;
    int32_t mapIndex_ = -1;
    int32_t campSwap_ = 0;
    int32_t extraLegend_ = 0;
    BattlefieldOverview* overview_ = nullptr;
    DeploymentEntries entries_{};
    PlayerGroups player_{};
    LocateRows rows_{};
    DeploymentReadout readout_{};
    std::array<PositionMarker, kDeployPositions>* markers_ = nullptr;
    int32_t markerCount_ = 0;
    std::array<CVexorButton*, kDeployPositions> markerButtons_{};
    std::array<CView*, kDeployPositions> markerOverlays_{};
    std::array<bool, kDeployPositions> selectable_{};
    ConnectorDots* dots_ = nullptr;
    CUnitFormationImageListCtrl* chooser_ = nullptr;
    int32_t chooserCount_ = 0;
    std::array<ListItem, kMaxDeploymentEntries> chooserItems_{};
    std::array<int32_t, kDeployPositions> panelOrder_{0, 1, 2, 3, 4, 5, 6, 7};
    std::array<PanelEntry, kMaxDeploymentEntries> panelEntries_{};
    PanelLayout layout_{};
    int32_t mode_ = 0;
    bool animateMoves_ = false;
    bool closing_ = false;
    bool opening_ = false;
    bool openFailed_ = false;
    DeploymentLegend* legend_ = nullptr;
    BattleSetup* setup_ = nullptr;
    std::array<CVexorStrNarButton*, kActionButtons> actionButtons_{};
    std::array<CVexorButton*, kChooserButtons> chooserButtons_{};
    bool panelsVisible_ = false;
    int32_t hoveredPosition_ = 0;
    int32_t chosenPosition_ = 0;
    uint32_t pointCount_ = 0;
    std::array<BattlePoint, kMaxPoints>* points_ = nullptr;
    bool imageSetHeld_ = false;
    bool fontsHeld_ = false;
    std::array<bool, kChooserButtonSets.size()> buttonSetsHeld_{};
    bool partsMade_ = false;
    // The screen effect levels this scene started (ended by it alone).
    bool chooserDark_ = false;
    bool behindDark_ = false;
};

// The defender's deployment over the set-up scene: 1 when the player ended it
// (the start positions of the set-up's defenders are then written), 0 when the
// wait ended without a decision (the program closes; nothing is written).
// Without a display, or when the scene cannot be made or opened, nobody is
// asked: the computer places the player's armies and the answer is 1.
int32_t RunUnitDeployment(CGameData& db, CBtlSceneManager& scene, const BtlAlgoManager& ai, BattleSetup& setup,
                          zngl::IMemoryAllocator* allocator);
// The battlefield preview of a map: changes nothing; the music playing before
// plays again afterwards. Without a display it answers 0 at once.
int32_t ShowBattlefieldPreview(CGameData& db, IBattleResources& resources, zngl::IMemoryAllocator* allocator,
                               int32_t mapIndex, int32_t campSwap, int32_t extraLegend);

}  // namespace battle::deploy

// Installs the program's battlefield preview behind the information window's
// and the main screen's battlefield view, and takes it out again.
void InstallBattlefieldPreview();
void RemoveBattlefieldPreview();
