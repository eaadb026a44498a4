// The battle screen: the presentation a battle that is not quick runs behind.
// It opens the scene window that takes the player's mouse and keys, owns the
// selection, the input handling, the camera and the picker, does the frame
// work around the battle clock (edge scroll, camera glide, hover, release
// polling, cursor, route arrows) and the window updates (the unit focus
// window at the pointer), and keeps which units it shows. Every rule field is
// left to the commands it posts.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "battle/scene/ScenePresentation.h"
#include "graphics/resources/ImageSet.h"
#include "battle/screen/BattleInput.h"
#include "battle/screen/BattleScreenSeams.h"
#include "battle/screen/PauseSprite.h"
#include "battle/screen/PresentationRelay.h"
#include "battle/screen/ScreenCamera.h"
#include "battle/screen/ScreenPoints.h"
#include "battle/screen/UnitSelection.h"
#include "battle/screen/cards/BattleUnitCards.h"
#include "battle/screen/cards/CommandWindowCards.h"
// ---- small tactic cut-ins ----
#include "battle/screen/cutins/SimpleCutIns.h"
// ---- end of small tactic cut-ins ----
#include "battle/screen/effects/BattleEffects.h"
#include "battle/screen/effects/FocusNotes.h"
// ---- battle panels ----
#include "battle/screen/panels/ObjectPanels.h"
#include "battle/screen/panels/SideGauges.h"
// ---- end of battle panels ----
#include "battle/screen/units/BattleFigures.h"
#include "battle/screen/units/FigurePicker.h"
#include "battle/screen/units/GroundFigureProjection.h"
#include "battle/screen/units/MarkerFades.h"
#include "battle/screen/world/MapPictures.h"
#include "battle/screen/world/MiniMapHost.h"
#include "battle/screen/world/ObjectBars.h"
#include "battle/screen/world/SightOverlay.h"
// ---- battle windows ----
#include "battle/screen/windows/BattleWindowSet.h"
// ---- end of battle windows ----

class CGameData;

namespace battle {
class BattleHarness;
}

namespace battle::screen {

// The keys and pointer of the program's main window; keys of a window
// without the input focus count as released.
class WindowBattleInput final : public IBattleInput {
public:
    bool KeyDown(uint32_t vk) const override;
    bool AnyKeyDown() const override;
    bool CursorPos(Vec2& out) const override;
};

// The troop class icon cells the focus windows draw.
VxRect TroopIconCellRect(bool large, int32_t rowKind, int32_t troopClass);

// The program's configuration dialog for a new screen mode and size: true
// when the player accepted one (the program stores its settings).
using DisplayModeChooser = bool (*)(int32_t& mode, int32_t& width, int32_t& height);
// Installs the chooser (null: none, and no mode is ever chosen); returns the previous one.
DisplayModeChooser SetDisplayModeChooser(DisplayModeChooser chooser);

struct BattleScreenParts {
    CGameData* db = nullptr;
    IBattleWindows* windows = nullptr;      // null: none (nothing shown of them)
    IScreenOutputs* outputs = nullptr;      // null: nothing started
    IMiniMapInput* miniMap = nullptr;       // null: no mini map
    const IBattleInput* input = nullptr;    // null: the main window's
    const IBattlePicker* picker = nullptr;  // null: the drawn figures and focus windows
    int32_t displayW = 1024, displayH = 576;
    bool openWindow = true;  // open the scene window in the display's view tree
    // ---- battle windows ----
    // Make the totals and unit focus windows in the scene window (when no windows are given).
    bool battleWindows = false;
    // ---- end of battle windows ----
    // Milliseconds for double clicks (null: the program's clock).
    std::function<uint32_t()> now;
};

// The unit focus window's box for its pop-up placement.
inline constexpr int32_t kFocusWindowW = 220, kFocusWindowH = 120;
// The object information windows (fort, both headquarters, three strongholds) and their box.
inline constexpr int32_t kObjectWindows = 6;
inline constexpr int32_t kObjectWindowW = 240, kObjectWindowH = 140;

class CBattleScreen final : public IBattleScenePresentation {
public:
    CBattleScreen(BattleHarness& harness, const BattleScreenParts& parts);
    ~CBattleScreen() override;
    CBattleScreen(const CBattleScreen&) = delete;
    CBattleScreen& operator=(const CBattleScreen&) = delete;

    // --- IBattleScenePresentation -------------------------------------------------
    bool HasDisplay() const override { return true; }
    bool IsInputHeld() const override;
    bool LoadBattleImages() override;
    bool PrepareBattleMap(int32_t zoom, bool quick) override;
    bool CreateBattleWindows(const BattleState& scene) override;
    bool OpenSceneWindow() override;
    bool FinishSceneSetup(const BattleState& scene, bool combos) override;
    void ReleaseScene() override;
    bool AttachUnit(int32_t unitIndex, bool withWindow) override;
    void DetachUnit(int32_t unitIndex) override;
    void SightingAlert(int32_t side, int32_t unitIndex, Vec2 at) override;
    void FrameBeforeClock(const BattleState& scene) override;
    void FrameAfterClock(const BattleState& scene) override;
    void FollowTune(const BattleState&) override {}
    void UpdateWindows(const BattleState& scene) override;
    void ShowPauseSprite(bool shown) override;
    void RefreshTotals() override;
    void ShowBattleWindows(bool shown) override;
    void UnitCue(int32_t kind, int32_t unitIndex, int32_t a, int32_t b) override;
    // The top-right corner of a unit's focus window (none without one).
    std::optional<VxPoint> FocusWindowCorner(int32_t unitIndex) const;
    std::array<int32_t, 2> ScreenSize() const override { return {w_, h_}; }
    void PrepareBanner(const BannerContent& content) override;
    void PlaceBanner(int32_t slot, int32_t sprite, const BannerPose& pose) override;
    void RemoveBanner(int32_t slot) override;

    // ---- step presentation ----
    // A presented step begins: drags, scrolls and pans end, the focus and
    // object windows and the mini map's menu close.
    void CancelPointerAndPopups();
    // ---- end of step presentation ----
    // The scene window's mouse and keys as battle notifications.
    int32_t Notify(const BattleNotify& n) { return input_.HandleBattleNotify(n); }
    // A new display size: the map view, the windows and the pop-ups take it.
    void ChangeDisplaySize(int32_t w, int32_t h);
    // 1 when the configuration dialog gave a new mode (0 without one installed).
    int32_t ChooseDisplayMode(int32_t& mode, int32_t& w, int32_t& h);
    // Takes the mode chosen in the function menu, then every further mode the player chooses
    // in the dialog until he stops choosing, and opens the function menu again; answers how
    // many modes were taken.
    int32_t ChangeBattleDisplayMode(int32_t mode, int32_t w, int32_t h);
    // The mouse buttons as other parts of the battle ask them (false when buttons are not tracked).
    bool IsMouseButtonDown() const;
    bool IsMouseButtonHeld() const;

    UnitSelection& Selection() { return selection_; }
    BattleInputHandler& Input() { return input_; }
    ScreenCamera& Camera() { return camera_; }
    bool PauseShown() const { return pauseShown_; }
    const BattlePauseSprite& PauseSprite() const { return pause_; }
    const PresentationRelay& Relay() const { return relay_; }
    bool WindowsShown() const { return windowsShown_; }
    uint32_t AttachedUnits() const { return attached_; }
    bool SceneWindowOpen() const;
    BattleFigures& Figures() { return figures_; }
    const MarkerFades& Fades() const { return fades_; }
    // What the last frame gave the focus windows' pass.
    const WindowPassFrame& PassFrame() const { return pass_; }
    BattleMapPictures& Pictures() { return pictures_; }
    // The bare mini map view at anchor 3 (only with a scene window and no installed
    // mini map window: the installed window hosts the picture itself).
    CMiniMapHostView& MiniMap() { return miniMap_; }
    // The headquarters, gate and stronghold bars (only with a scene window).
    const BattleObjectBars& Bars() const { return bars_; }
    // The sight overlay (only with a display and not in a quick battle).
    const CVexorViewSprite& Overlay() const { return overlay_; }
    const CVexorSpriteScreen* Sprites() const { return sprites_; }
    // The projectiles, popups and arc clock (made only for a shown battle).
    BattleEffects& Effects() { return effects_; }
    const FocusNotes& Notes() const { return notes_; }
    // The units' cards (made only for a shown battle).
    BattleUnitCards& Cards() { return cards_; }
    // The command windows' cards (placed when the parts give no windows).
    const CommandWindowCards& CardWindows() const { return cardWindows_; }
    // ---- small tactic cut-ins ----
    // A unit's tactic fired: its small cut-in slides in on its side (nothing
    // for a slot without an active unit, or before the scene is set up).
    void PushTacticCutIn(int32_t unitIndex);
    CBtlSimpleDirectionManager& SmallCutIns() { return smallCutIns_; }
    // The units' status marks hidden (none starts) or shown again, for the
    // tactic's target effects.
    void ShowUnitMarkers(bool shown) { effects_.HoldStatusIcons(!shown); }
    // ---- end of small tactic cut-ins ----
    // ---- battle windows ----
    // The totals and unit focus windows the screen installs (null before they are made,
    // and when the parts give windows of their own).
    BattleWindowSet* InstalledWindows() { return windowSet_ && windowSet_->Created() ? windowSet_.get() : nullptr; }
    // The installed windows take input (a presentation step turns it off while it plays).
    void SetBattleWindowsInput(bool on);
    // ---- installed mini map window ----
    // The battle function menu over the screen, acted on (a new display mode lays
    // every window out again); the mini map window's function button opens it.
    int32_t OpenFunctionMenu(CBtlSceneManager& battle) override;
    // ---- end of installed mini map window ----
    // ---- end of battle windows ----
    // ---- battle panels ----
    // The fort, headquarters and point panels hovering shows (drawn with the windows).
    const BattleObjectPanels& Panels() const { return panels_; }
    BattleObjectPanels& Panels() { return panels_; }
    // The two sides' tactic gauges at the command windows' places, made only while the
    // cards' stand-in serves as the command windows (a command window owns its own gauge).
    const SideGauges& Gauges() const { return gauges_; }
    SideGauges& Gauges() { return gauges_; }
    // ---- end of battle panels ----

    // ---- battlefield check ----
    // The battlefield is being looked over (the installed windows' check runs): the
    // scene's map and keys give the battle nothing.
    bool InBattlefieldCheck() const;
    // ---- end of battlefield check ----

private:
    class SceneWindow;
    // True when the scene's input is taken by the check (a press or right click on
    // the map, or Escape, ends it with the cancel sound).
    bool HoldForCheck(int32_t type, uint32_t key);
    SelectionContext SelectionParts() const;
    // ---- battle windows ----
    // The parts' windows, else the installed totals and focus windows over the card windows.
    IBattleWindows& Windows() {
        if (parts_.windows) return *parts_.windows;
        if (windowSet_ && windowSet_->Created()) return *windowSet_;
        return cardWindows_;
    }
    // ---- end of battle windows ----
    const IBattlePicker& Picker() const { return parts_.picker ? *parts_.picker : figurePicker_; }
    BattleInputContext InputParts();
    void UpdateFocusWindow();
    void FillFrames(const BattleState& scene);
    void UpdateObjectInfoWindows(const BattleState& scene);
    void CreateOverlay();
    void UpdateOverlay();
    // ---- kept map picture ----
    // While the windows are shown, the display keeps the picture of the map's layers under
    // them: a window that changes or moves over a still map draws over that picture. Asked
    // again when another keeping (a cut-in's layer) has ended; stopped when the windows hide
    // or the scene goes.
    void KeepMapPicture(bool on);
    // ---- end of kept map picture ----
    void AttachCard(int32_t unitIndex);
    // The unit's focus window snapped to its leader figure and drawn there.
    void PlaceFocusWindow(int32_t unitIndex);
    void CardDrag(CBtlCardButton::DragEvent e, int32_t unit, VxPoint p);

    BattleHarness& harness_;
    BattleScreenParts parts_;
    WindowBattleInput windowInput_;
    mutable IScreenOutputs noOutputs_;
    // The command windows' cards, standing in for the windows the parts leave out.
    CommandWindowCards cardWindows_;
    // ---- battle windows ----
    std::unique_ptr<BattleWindowSet> windowSet_;
    // ---- end of battle windows ----
    IMiniMapInput noMiniMap_;
    int32_t w_, h_;
    ScreenCamera camera_;
    UnitSelection selection_;
    BattleInputHandler input_;
    std::unique_ptr<SceneWindow> window_;
    BattleMapPictures pictures_;
    CImageSetHold imageSets_;  // the battle's image sets, while the scene stands
    CMiniMapHostView miniMap_;
    BattleObjectBars bars_;
    // ---- battle panels ----
    BattleObjectPanels panels_;
    SideGauges gauges_;
    SideGaugeWindows GaugeWindows() const;
    // ---- end of battle panels ----
    BattlePauseSprite pause_;
    PresentationRelay relay_;  // the rules' presentation calls while the scene stands
    BattleEffects effects_;
    void ShowFocusNote(int32_t kind, int32_t unitIndex, int32_t a, int32_t b);
    FocusNotes notes_;  // the tactic names and support notices beside the focus windows
    BattleUnitCards cards_;
    bool cardsMade_ = false;
    bool ownDigitFonts_ = false;
    RouteArrowOutputs routeOutputs_;  // the outputs the input sees: arrows also fly
    BattleMiniMapWorld miniMapWorld_;
    CVexorViewSprite overlay_;
    std::unique_ptr<MapGroundLayer> groundLayer_;
    int32_t overlayZoom_ = -1;
    bool overlayHeldForCheck_ = false;  // the battlefield check has the overlay off
    GroundFigureProjection projection_;
    BattleFigures figures_;
    CVexorSpriteScreen* sprites_ = nullptr;              // the display's, or the own one below
    std::unique_ptr<CVexorSpriteScreen> ownSprites_;  // without a display
    FigureFrame figureFrame_;
    MarkerFades fades_;
    // Units are picked where their figures and focus windows are drawn; headquarters,
    // forts and gates by their boxes round their points.
    PlainBattlePicker plainPicker_;
    FigurePicker figurePicker_;
    WindowPassFrame pass_;
    uint32_t attached_ = 0;
    bool pauseShown_ = false;
    bool windowsShown_ = false;
    bool prepared_ = false;
    // ---- small tactic cut-ins ----
    std::unique_ptr<CBtlSimpleDirectionBase> MakeTacticCutIn(int32_t unitIndex);
    CBtlSimpleDirectionManager smallCutIns_;
    // ---- end of small tactic cut-ins ----
};

}  // namespace battle::screen
