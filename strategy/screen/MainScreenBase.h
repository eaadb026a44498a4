// CTacMainBase: the window of the strategic main screen, the frame every strategic
// screen shares. It owns the five panel frames placed by the anchors, the 40 numbered
// buttons (group 10060), the left column's markers, the hint line, the command frame
// with its sub-command buttons, the city fan, a sub-command window it never opens and
// the request block through which the screen asks the month's turn for the next step.
// The force map and the city view derive from it and fill the area between the panels.
//
// It is also the map the rules see (IForceMap): the base answers every service with
// nothing, so that the month's screen holder can hold a city view as well.
//
// Presentation only: hovering, the open frame and the selected tab are the screen's own
// state. A click changes the game only through a command's runner or a landed rule, and
// only after its check passed again.
#pragma once

#include <array>
#include <cstdint>

#include "engine/CMemoryAllocator.h"
#include "graphics/view/Window.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/screen/CityInfoPanel.h"
#include "strategy/screen/MainScreenLayout.h"
#include "strategy/screen/SubCmdWin.h"
#include "ui/ForceMapService.h"
#include "ui/markers/MarkerViews.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/controls/GroupButton.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CGameData;
class CTacMainBase;
class CEffectAnime;
namespace zngl {
class IMemoryAllocator;
}

// The one-line hint: a 360 x 20 text sprite with a default text.
class COneLineHint {
public:
    // The surface and sprite at a display position.
    bool Create(zngl::IMemoryAllocator* allocator, VxPoint position, int32_t priority, CView* parent);
    void Release();
    // Draws the text over the cleared line, or the default text when it is empty; null
    // does nothing.
    void SetText(const char* text);
    // Copies at most 255 bytes of the text, cut by whole characters.
    void SetDefaultText(const char* text);
    const char* DefaultText() const { return defaultText_.data(); }
    const char* Shown() const { return shown_.data(); }
    void SetVisible(bool on) { sprite_.SetVisible(on); }
    bool IsVisible() const { return sprite_.IsVisible(); }
    void SetPosition(VxPoint p);
    CFontSprite& Sprite() { return sprite_; }
    const CFontSprite& Sprite() const { return sprite_; }

private:
    CFontSprite sprite_;
    int32_t word_ = 0;  // reset by every text change
    std::array<char, kHintTextBytes> defaultText_{};
    std::array<char, kHintTextBytes> shown_{};
    bool created_ = false;
};

// A main-screen button: its pictures bound once, when it is made (the images of the
// main screen share ids with the sliced frames; the button keeps the main screen's).
class CMainScreenButton : public CVexorNarButton {
public:
    void BindImages(const std::array<int32_t, kButtonStates>& ids);
    // Takes six owned state surfaces drawn by the screen (the secret-plan button).
    void TakeStateSurfaces(const std::array<CVexorSurface*, kButtonStates>& surfaces);
};

// ---- the hooks later screens and dialogs fill -----------------------------------------

// A command dialog's runner: the screen's allocator, the screen heap and the key.
using CommandRunnerFn = void (*)(CGameData& db, zngl::IMemoryAllocator* viewAllocator,
                                 zngl::IMemoryAllocator* heap, int32_t key);
// A command's availability check with its key; 1 when it can be given.
using CommandCheckFn = int32_t (*)(CGameData& db, int32_t key, CommandReason* reason);
// The actions behind buttons that other screens build.
using MainScreenActionFn = void (*)(CTacMainBase& screen);
// The city fan's list actions, on the city the fan shows.
using CityFanActionFn = void (*)(CTacMainBase& screen, int32_t city);

struct MainScreenHooks {
    MainScreenActionFn openInfoWindow = nullptr;      // buttons 0 and 6
    MainScreenActionFn openSystemWindow = nullptr;    // buttons 1 and 4
    MainScreenActionFn openSecretPlanMap = nullptr;   // buttons 2 and 7
    MainScreenActionFn takeOverForce = nullptr;       // button 5 (spectator)
    MainScreenActionFn secretPlanButton = nullptr;    // button 14
    MainScreenActionFn runStratagemCommand = nullptr; // button 15
    MainScreenActionFn runCityGuide = nullptr;        // button 39 (city view)
    // The activation check of button 14 (the player's city); null: never passes.
    CommandCheckFn secretPlanActivationCheck = nullptr;
    CityFanActionFn showCityOfficerList = nullptr;    // 40
    CityFanActionFn showCityDetails = nullptr;        // 41
    CityFanActionFn showCityForeignTribe = nullptr;   // 42
    CityFanActionFn showCityBattlefield = nullptr;    // 43
    CityFanActionFn showSecretPlanList = nullptr;     // 44
};
void SetMainScreenHooks(const MainScreenHooks& hooks);
const MainScreenHooks& GetMainScreenHooks();

// ---- the base window --------------------------------------------------------------------

inline constexpr std::size_t kMainScreenArenaBytes = 31457280;  // 30 MiB
// The screen window's own control id (its index lies past the 46 the dispatcher knows).
inline constexpr int32_t kMainScreenWindowIndex = 99;
inline constexpr int32_t kCommandCategoryCount = 6;

class CTacMainBase : public CWindow, public IForceMap {
public:
    explicit CTacMainBase(CGameData& db);
    ~CTacMainBase() override;
    CTacMainBase(const CTacMainBase&) = delete;
    CTacMainBase& operator=(const CTacMainBase&) = delete;

    // Builds the screen on the city (1), or only changes the current city when it is
    // built. 0, with nothing built, when the 30 MiB arena cannot be had.
    virtual int32_t Setup(int32_t city, int32_t playerTurn, zngl::IMemoryAllocator* allocator);
    // Frees everything Setup built (the balloon hidden, the arena returned).
    virtual void ReleaseParts();
    bool IsBuilt() const { return allocator_ != nullptr; }

    void Open() override;
    void Close() override;
    // Shows or hides the parts by group: top bar, left column, right panels, (spare),
    // bottom panel and its buttons.
    virtual void ShowPartsOf(int32_t top, int32_t left, int32_t right, int32_t spare, int32_t bottom);
    virtual void RefreshButtons();
    // The widget skins' sets held for the windows opened over the screen (the system
    // functions, the information window): unpacked at the first, kept until ReleaseParts.
    void HoldWidgetSkins();
    // Top bar and left column for the current city.
    void RefreshCityPanels() override;
    // Once a frame: advances the effect animations by the time since the screen's last
    // tick (up to 300 ms), then the scene.
    virtual int32_t Tick();

    // The command frame (the command panel).
    void OpenCommandPanel(int32_t category, const VxPoint* origin);
    virtual void CloseCommandPanel();
    bool IsCommandPanelOpen() const;
    int32_t OpenCategory() const { return openCategory_; }
    // Buttons 36-38 for one facility of the current city (city view).
    void SetupFacilityPanel(int32_t facility, bool place);

    // The hint line (an empty text shows the default one).
    void SetHint(const char* text) override;
    const COneLineHint& Hint() const { return hint_; }

    // ---- the handlers of this screen's own buttons ----
    void OpenMilitaryPanel();
    void OpenDomesticPanel();
    // Ends the turn when the lock is off, button 21 is enabled and the question says yes.
    void EndTurn();
    // 1 for yes (also without a question when a record is missing).
    int32_t ConfirmEndTurn();
    // The refresh after a command: every part shown, the city panels and the buttons redrawn.
    void RefreshAfterCommand();

    // ---- the system functions and the city panel's lists ----
    // The information window on the player's city, the parts hidden meanwhile.
    void OpenInfoWindow();
    // The system-function window; its result goes into the request block.
    void OpenSystemWindow();
    // The spectator takes a force over.
    void TakeOverForce();
    // The configuration on its screen page; non-zero when a new screen mode was decided
    // (the request block then asks for it). Called again after each change until it
    // answers 0.
    int32_t RunScreenSettings();
    // Acts on a system-window result (the screen settings for 7).
    void ActOnSystemResult(int32_t result, int32_t fullScreen, int32_t width, int32_t height);
    // The city panel's five lists on a city.
    void ShowCityOfficerList(int32_t city);
    void ShowCityDetails(int32_t city);
    void ShowCityForeignTribe(int32_t city);
    void ShowCityBattlefield(int32_t city);
    void ShowSecretPlanList(int32_t city);
    // The advice button of the city view: the city guide of the current city, or the
    // threatened-city notice when an enemy marches on it.
    void RunCityGuide();

    // ---- state ----
    CGameData& Db() const { return db_; }
    int32_t CurrentCity() const { return currentCity_; }
    int32_t ViewMode() const { return viewMode_; }
    int32_t PlayerTurn() const { return playerTurn_; }
    int32_t InputEnabled() const { return inputEnabled_; }
    // The screen's input word (InputEnabled): its map and panels take the player's input
    // while it is set. The view's own input flag is CView::SetInputEnabled.
    void SetInputWord(int32_t on) { inputEnabled_ = on; }
    int32_t CitySubMode() const { return citySubMode_; }
    MainScreenRequest& Request() { return request_; }
    const MainScreenRequest& Request() const { return request_; }
    // Names the city the next screen is to show in the request block, and the city to
    // remember when it is a city of the player. The request flag is the caller's.
    void RequestCity(int32_t city);
    zngl::IMemoryAllocator* ScreenAllocator() const { return allocator_; }
    zngl::IMemoryAllocator* ScreenHeap() { return &heap_; }
    CMainScreenButton* Button(int32_t index);
    const CMainScreenButton* Button(int32_t index) const;
    CTacCityInfoCmdView& CityPanel() { return cityPanel_; }
    CSubCmdWin& SubCommandWindow() { return subCommand_; }
    CVexorSurface* PanelSurface(int32_t slot) const;
    const CImageSprite& PanelSprite(int32_t slot) const { return panels_[static_cast<std::size_t>(slot)]; }
    CVexorButton& CommandFrame() { return commandFrame_; }
    CMarkerView2& Marker(int32_t cell, int32_t which) { return markers_[static_cast<std::size_t>(which)][static_cast<std::size_t>(cell)]; }
    VxPoint Cursor() const { return cursor_; }
    // The player force's id when the panel opened (categories 0 and 1 use it).
    const CommandReason& ReasonOf(int32_t index) const;

    // ---- view slots ----
    void SetVisible(bool on) override;
    void OnMouseMove(VxPoint p) override;
    void OnLButtonDown(VxPoint p) override;
    void OnRButtonUp(VxPoint p) override;
    void OnKeyDown(int32_t key, uint32_t modifiers) override;
    void OnEvent(const ViewNotification& n) override;
    void OnFrame(uint32_t elapsedMs) override;
    void AttachSprites() override;
    bool DetachSprites() override;

    // ---- the map services: the base does nothing ----
    bool EnableCityButtons(bool) override { return false; }
    void HighlightCity(int) override {}
    void BlinkCity(int, int, bool) override {}
    void BlinkCities(ForceMapFlags, int, bool) override {}
    CityEffectState BeginCityEffect(int) override;
    void EndCityEffect(int, const CityEffectState& state) override;
    void BlinkCityColours(ForceMapColours, int, bool) override {}
    void PlayCityEffects(ForceMapFlags, int, int, const CityEffectOffset*, bool, bool) override {}
    void ShowSecretPlanArea(int, int, int, int, int) override {}
    void ShowCityTints(ForceMapColours, bool) override {}
    void ReloadOwners(int) override {}
    void Redraw() override;
    void HighlightTwoSets(ForceMapFlags, ForceMapFlags, int, int, int, int, int) override {}
    void EnsureShown(int) override {}
    void RefreshLabels() override {}
    void DrawMarch(int, int) override {}
    void RedrawArmyMarkers() override {}
    void AnimateTribeMove(int, int, int) override {}
    void SetBusy(int busy) override { inputEnabled_ = busy; }
    int32_t ReopenScreenSettings() override { return RunScreenSettings(); }
    int Busy() const override { return inputEnabled_; }
    MainScreenRequest* TurnRequest() override { return &request_; }
    void TickScreen() override { Tick(); }
    bool IsCityScreen() const override { return IsCityView(); }
    void ReopenSystemWindow() override { OpenSystemWindow(); }
    void MarkCities(std::span<const uint32_t, kForceMapCities>, std::span<const uint32_t, kForceMapCities>,
                    int) override {}
    void DrawTurnForcePanel(int force) override;
    void ShowParts(int show, int a, int b, int c, int d) override { ShowPartsOf(show, a, b, c, d); }
    void FadeInTopScreen() override;
    void FadeOutTopScreen() override;
    bool TakeDisplayModeRequest() override;

protected:
    // The dispatcher of every main-screen notification (the input gate, then the table).
    void HandleNotification(const ViewNotification& n);
    // The action of a click on a main-screen control 0-45.
    virtual void Dispatch(int32_t index);
    // The key rules (space, the arrows, 'A' and 'D').
    void HandleKey(int32_t key);
    void ShowButtonTooltip(int32_t index);
    // The left column in view mode m (stored and redrawn).
    void SelectViewMode(int32_t mode);
    // A click on sub-command 22-35.
    void RunSubCommand(int32_t index);
    // Hides or shows what a derived screen adds (the force map's city layer).
    virtual void OnPartsShown(bool) {}
    virtual bool IsCityView() const { return false; }
    // The current city's district exists and is led by its force's ruler.
    bool CurrentCityIsLed() const;
    // The point lies on a shown panel (the top bar, the columns, the bottom panels).
    bool IsOverShownPanel(VxPoint p) const;
    // Draws the top bar and the left column for a city (-1: the current one).
    void DrawPanels(int32_t city);
    int32_t InfoCity() const;

    bool MakeButtons();
    bool MakeButton(const MainScreenButtonShape& shape);
    void ReleaseButtons();
    void LayoutSubCommandButtons();

    CGameData& db_;
    // The screen heap comes first: every part below is made from it, and their
    // destructors may still call it.
    zngl::CMemoryAllocator heap_;
    CVexorButton commandFrame_;
    CVexorSurface* commandFrameSurface_ = nullptr;
    CSubCmdWin subCommand_;
    CTacCityInfoCmdView cityPanel_;
    int32_t openCategory_ = -1;
    std::array<CImageSprite, 5> panels_{};
    std::array<CMainScreenButton, kMainScreenButtons> buttons_{};
    std::array<bool, kMainScreenButtons> made_{};
    std::array<std::array<CMarkerView2, kMarkerCells>, 2> markers_{};
    bool markersMade_ = false;
    CGroupButton viewModeGroup_;
    bool groupMade_ = false;
    // The widget skins' sets (6-9), held from the first window opened over the screen until
    // its parts are released: the later windows find their skins unpacked.
    bool widgetSetsHeld_ = false;
    COneLineHint hint_;
    int32_t currentCity_ = -1;
    int32_t citySubMode_ = 0;
    int32_t viewMode_ = 0;
    MainScreenRequest request_;
    VxPoint cursor_{0, 0};
    zngl::IMemoryAllocator* allocator_ = nullptr;
    void* arena_ = nullptr;
    std::array<CEffectAnime*, 6> effects_{};
    int32_t inputEnabled_ = 0;
    int32_t playerTurn_ = 0;
    uint32_t lastTick_ = 0;
    bool ticked_ = false;
    bool shown_ = false;
    bool topShown_ = false, leftShown_ = false, rightShown_ = false, bottomShown_ = false;
    std::array<CommandReason, kMainScreenButtons> reasons_{};
};

// The command table (the sub-commands 22-35 of categories 0-4).
enum class CommandKey : int32_t { CurrentCity, PlayerForce, PlayerCity, PlayerDistrict };
struct CommandRow {
    int32_t index;
    int32_t category;
    int32_t nameMessage;
    CommandKey key;
    int32_t x;      // in anchor 0 (y 0)
    int32_t width;  // 36 high
    int32_t image;  // the standard pattern's base
};
const std::array<CommandRow, 14>& CommandTable();
// The row of a sub-command index, null outside 22-35.
const CommandRow* FindCommandRow(int32_t index);
// The command frame's rectangle of a category (relative to the origin) and its buttons.
struct CommandFrameShape {
    VxPoint at;
    int32_t width;
    std::array<int32_t, 4> buttons;  // -1 after the last
};
// Categories 0-5; null for any other.
const CommandFrameShape* CommandFrameOf(int32_t category);
// The key of a row for a screen's current city (-1 when there is none).
int32_t CommandKeyValue(CGameData& db, CommandKey key, int32_t currentCity);
// Runs the row's check; a row without a check reports 0 with an empty reason.
int32_t RunCommandCheck(CGameData& db, const CommandRow& row, int32_t key, CommandReason* reason);
// The runner slots: the dialog issues install their runners; a row without its runner is
// enabled by its check and a click on it plays sound 5 and changes nothing.
void SetCommandRunner(int32_t index, CommandRunnerFn runner);
CommandRunnerFn GetCommandRunner(int32_t index);
// Clears every runner (tests).
void ResetCommandRunners();

// The button 14 state surface of a state (0-5): the plain piece of the secret-plan panel
// (CopyPlanPieceImage: picture resource 110, 111, 112 for 2 and 3, 113 for 4 and 5)
// copied into it; false without the picture.
bool BuildSecretPlanButtonState(int32_t state, CVexorSurface* surface);

// Fades of the top sprite screen: to fully covered, and back to clear, in 150 ms, with
// frames running; each ends when the program closes.
void FadeOutTopSpriteScreen();
void FadeInTopSpriteScreen();
