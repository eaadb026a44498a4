// The configuration dialog: the options of the edit state on up to five tabbed pages (three
// of game settings, one of battle settings, one of system settings with the screen mode,
// message speed, movies and three volume sliders). CStartupConfigurationDlg is the start-up
// dialog around one CStartupConfigurationView, which holds every page; CConfigSliderView is
// a volume slider that plays its sample at the new volume.
//
// The dialog only edits CConfigEditManager: it begins the edit when it opens (unless it
// reopens after a screen change), copies its controls into the edit state when the player
// accepts and then applies it (unless a new screen mode was chosen: the caller changes the
// display and the reopened dialog applies the rest), and restores the volumes on cancel.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>

#include "graphics/resources/ImageSet.h"
#include "startup/flow/ConfigEditManager.h"
#include "startup/screens/StartupBaseDialog.h"
#include "ui/inputs/SliderView.h"
#include "ui/inputs/ValuePanel.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/controls/GroupButton.h"

inline constexpr int32_t kConfigPageCount = 5;
inline constexpr int32_t kConfigSystemPage = 4;
inline constexpr int32_t kConfigHelpTopic = 56;
inline constexpr int32_t kConfigTitleIndex = 39;
inline constexpr int32_t kConfigTabSkin = 1282;
inline constexpr int32_t kConfigChangeSkin = 362;
// Id offsets from the dialog's id base.
inline constexpr int32_t kConfigChangeButtonId = 0x1301;
// The dialog as every caller sets it up.
inline constexpr int32_t kConfigDialogWidth = 1024;
inline constexpr int32_t kConfigDialogHeight = 420;
inline constexpr int32_t kConfigDialogPriority = 0x50000;
inline constexpr int32_t kConfigDialogIdBase = 0x10000;

enum class ConfigRowKind : uint8_t { Choices, ScreenMode, Movie, Slider };

// One row of a page: its caption, what it edits and its help message.
struct ConfigRowInfo {
    int32_t page;
    const char* caption;
    ConfigRowKind kind;
    ConfigOption option;  // Choices rows
    ConfigVolume volume;  // Slider rows
    int32_t help;
};
inline constexpr int32_t kConfigRowCount = 26;
std::span<const ConfigRowInfo> ConfigRowTable();
// The tab captions by page.
const char* ConfigTabCaption(int32_t page);
// The pages a mode shows, in tab order, and the page it opens on.
std::span<const int32_t> ConfigModePages(int32_t mode);
int32_t ConfigModeFirstPage(int32_t mode);
// The edit reflection row is shown in mode 2 only.
bool ConfigRowShownInMode(int32_t row, int32_t mode);
// "%6d X %4d フルスクリーン" or "%6d X %4d ウィンドウ" for the edited screen fields.
std::string ConfigScreenText(const ConfigScreen& screen);

// ---- the volume slider ---------------------------------------------------------------------

class CConfigSliderView : public CSliderView {
public:
    // Sample ids below 204 are effects, 204 and above voices; -1 none.
    void SetSample(int32_t sound) {
        sample_ = sound;
        sampleOn_ = sound >= 0;
    }
    int32_t Sample() const { return sample_; }

    void OnLButtonDown(VxPoint p) override;
    void OnLButtonUp(VxPoint p) override;
    void OnEvent(const ViewNotification& n) override;

private:
    // Sets the sample's volume to the slider's value and plays it unless it still sounds.
    void PlaySample();

    int32_t sample_ = -1;
    bool sampleOn_ = false;
    uint32_t pressValue_ = 0;
    int32_t channel_ = -1;
};

// ---- the pages -----------------------------------------------------------------------------

class CStartupConfigurationView : public CView {
public:
    static constexpr float kSlideSeconds = 0.4f;

    CStartupConfigurationView();
    ~CStartupConfigurationView() override;

    // Every page at the rectangle (relative to the parent) under the parent; `openPage` -1
    // opens on the mode's first page.
    bool Create(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, CView* parent, const VxRect& rect,
                int32_t mode, int32_t openPage);
    void Release() override;
    void SetVisible(bool on) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    void OnFrame(uint32_t elapsedMs) override;
    void OnEvent(const ViewNotification& n) override;
    void OnMouseMove(VxPoint p) override;
    void OnMouseLeave() override;

    // Shows exactly the controls of the current page.
    void ShowCurrentPage();
    // Starts the slide to page p (nothing when p is the current page).
    void SwitchPage(int32_t page);
    // A gesture report: a horizontal movement moves one shown tab (left movement: the tab to
    // the right), plays effect 2 and ignores reports until the gesture ends.
    void OnSwipe(int32_t dx, int32_t dy, uint32_t flags);
    // The help text of the row under the point (root coordinates) on the current page.
    void UpdateHelpText(VxPoint p);
    // The controls into the edit state.
    void CollectSettings();
    // The screen-mode value panel from the edit state.
    void RefreshScreenText();

    // ---- inspection --------------------------------------------------------------------
    int32_t CurrentPage() const { return current_; }
    int32_t PreviousPage() const { return previous_; }
    float SlideRemaining() const { return slideRemaining_; }
    bool Sliding() const { return slideRemaining_ > 0.0f || slidePending_; }
    int32_t LastHelpId() const { return lastHelp_; }
    int32_t Mode() const { return mode_; }
    CVexorStrButton& Tab(int32_t page) { return tabs_[static_cast<size_t>(page)]; }
    bool TabShown(int32_t page) const { return tabSlot_[static_cast<size_t>(page)] >= 0; }
    CParamView2& Caption(int32_t row) { return rows_[static_cast<size_t>(row)].caption; }
    CGroupButton& Group(int32_t row) { return rows_[static_cast<size_t>(row)].group; }
    CVexorStrButton& Choice(int32_t row, int32_t choice) {
        return rows_[static_cast<size_t>(row)].buttons[static_cast<size_t>(choice)];
    }
    int32_t ChoiceCount(int32_t row) const { return rows_[static_cast<size_t>(row)].choices; }
    CConfigSliderView& Slider(ConfigVolume v) { return sliders_[static_cast<size_t>(v)]; }
    CParamView2& Number(ConfigVolume v) { return numbers_[static_cast<size_t>(v)]; }
    CVexorStrButton& ChangeButton() { return change_; }
    CParamView2& ScreenPanel() { return screenPanel_; }
    const std::string& ScreenText() const { return screenText_; }
    const std::string& HelpText(int32_t page) const { return helpTexts_[static_cast<size_t>(page)]; }
    CImageSprite& SlideSprite() { return slide_; }
    int32_t PageWidth() const { return pageRect_.w; }
    // The slide sprite's window into the transition surface (its x).
    int32_t SlideOffset() const { return slideOffset_; }

private:
    struct Row {
        CParamView2 caption;
        CGroupButton group;
        std::array<CVexorStrButton, 4> buttons;
        CImageSprite backdrop;
        int32_t choices = 0;
        bool groupMade = false;
    };
    bool RowOnPage(int32_t row, int32_t page) const;
    void DrawSlideHalves();
    void RefreshNumbers();
    void SetHelp(int32_t page, int32_t messageId);
    int32_t HelpAt(VxPoint p) const;
    void ForEachSprite(void (*fn)(CImageSprite&));

    zngl::IMemoryAllocator* allocator_ = nullptr;
    std::array<Row, kConfigRowCount> rows_;
    std::array<CImageSprite, kConfigPageCount> helpFrames_;
    std::array<CFontSprite, kConfigPageCount> helpTextSprites_;
    std::array<std::string, kConfigPageCount> helpTexts_;
    CGroupButton tabGroup_;
    std::array<CVexorStrButton, kConfigPageCount> tabs_;
    std::array<int32_t, kConfigPageCount> tabSlot_{-1, -1, -1, -1, -1};
    CParamView2 screenPanel_;
    std::string screenText_;
    CVexorStrButton change_;
    std::array<CConfigSliderView, 3> sliders_;
    std::array<CParamView2, 3> numbers_;
    CImageSprite body_;
    CImageSprite slide_;
    VxRect pageRect_{};
    int32_t mode_ = 0;
    int32_t current_ = 0;
    int32_t previous_ = 0;
    float slideRemaining_ = 0.0f;
    bool slidePending_ = false;
    bool slideDrawn_ = false;
    int32_t slideOffset_ = 0;
    int32_t lastHelp_ = -1;
    bool swiping_ = false;
    bool built_ = false;
};

// ---- the dialog ----------------------------------------------------------------------------

class CStartupConfigurationDlg : public CStartupBaseDialog {
public:
    CStartupConfigurationDlg();
    ~CStartupConfigurationDlg() override;

    // Mode 0 the new-game set-up, 1 a running game (background texture 300), 2 the title.
    void SetMode(int32_t mode);
    int32_t Mode() const { return mode_; }
    bool Reopened() const { return reopen_; }

    void Open() override;
    void Close() override;
    bool DetachSprites() override;
    void OnEvent(const ViewNotification& n) override;
    void OnAccept() override;
    void OnCancel() override;

    CStartupConfigurationView& View() { return view_; }
    bool ViewBuilt() const { return viewBuilt_; }
    // The resolution dialog while it runs over this one (null otherwise).
    class CScreenResolution* ResolutionDialog() const { return resolution_; }

private:
    void RunResolutionChoice();

    CStartupConfigurationView view_;
    bool viewBuilt_ = false;
    int32_t mode_ = 0;
    bool reopen_ = false;
    CImageSetHold sets_;
    CScreenResolution* resolution_ = nullptr;
};

// The dialog record every caller uses.
DialogCreateRecord ConfigurationDialogRecord();
