// CVexOpeningStartAnimeDialog: the main menu and the host of the new-game set-up. One
// full-display start-up dialog whose content is the animated menu view with its six entries.
// Picking the new-game entry keeps the dialog open: it runs the scenario choice, the
// placement of user-made officers, the ruler choice, the configuration and the start
// confirmation one after the other as modal children (SetUpStepRunners), each able to go back,
// while the view animates from one step to the next. Any other entry, a confirmed start or a
// screen change ends the dialog; the game flow reads the end mode, the menu result and the
// chosen pair.
//
// Ids: the view is the id base + 1; entry i is the id base + 4097 + i.
#pragma once

#include <cstdint>

#include "startup/screens/StartupAnimeView.h"
#include "startup/screens/StartupBaseDialog.h"

// The scenario and ruler the set-up chose (-1: none).
struct SetUpChoice {
    int32_t scenario = -1;
    int32_t ruler = -1;
};

inline constexpr int32_t kMenuHostHelpTopic = 258;
// The menu result of a recorded choice outside 0-7.
inline constexpr int32_t kMenuResultNone = 8;
// End modes the game flow acts on: a screen change (rebuild at start mode 6) and a confirmed
// start.
inline constexpr int32_t kEndModeScreenChange = 5;
inline constexpr int32_t kEndModeStart = 8;
inline constexpr int32_t kStartModeMenu = -1;
inline constexpr int32_t kStartModeResume = 6;

// The menu result of a recorded choice (0 new game, 1 load, 4 online, 2 edit menu, 3 option
// menu, 5 quit, 6; 8 for none).
int32_t MenuResultOfChoice(int32_t choice);

class CVexOpeningStartAnimeDialog : public CStartupBaseDialog {
public:
    CVexOpeningStartAnimeDialog();
    ~CVexOpeningStartAnimeDialog() override;

    // Stores the start mode, takes the pair when given, SetUp.
    void SetUpWithMode(const DialogCreateRecord& record, int32_t startMode, const SetUpChoice* pair);
    // The modal run: frames until the dialog ends, the set-up's steps run between frames.
    int32_t DoModal(CView* parent = nullptr) override;

    int32_t GetMenuResult() const { return MenuResultOfChoice(choice_); }
    // Copies the chosen pair (only meaningful after end mode 5 or 8).
    void GetScenarioAndRuler(SetUpChoice* out) const;
    int32_t EndMode() const { return endMode_; }
    int32_t RecordedChoice() const { return choice_; }
    int32_t HoveredEntry() const { return hovered_; }
    int32_t StartMode() const { return startMode_; }
    bool HasView() const { return viewBuilt_; }
    CStartupAnimeView& View() { return view_; }

    // One pass of the set-up: reads the view's ready command and runs its step.
    void Update();

    void Open() override;
    void Close() override;
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void OnAccept() override;
    void OnCancel() override;
    bool DetachSprites() override;

private:
    void BeforeStep(bool busy);
    void RunScenarioStep();
    void RunNewOfficerStep(bool back);
    void RunRulerStep();
    void RunConfigurationStep();
    void RunConfirmationStep();
    void EndWith(int32_t command);

    CStartupAnimeView view_;
    bool viewBuilt_ = false;
    int32_t hovered_ = -1;
    int32_t scenario_ = -1;
    int32_t ruler_ = -1;
    int32_t choice_ = 7;
    int32_t endMode_ = -1;
    int32_t startMode_ = kStartModeMenu;
};

// The host as the game flow builds it (full display, priority 15, id base 0x1000, the given
// start mode and pair), run once: its end mode, menu result and pair.
struct MenuHostOutcome {
    int32_t endMode = -1;
    int32_t result = kMenuResultNone;
    SetUpChoice pair;
};
MenuHostOutcome RunMenuHost(int32_t startMode, const SetUpChoice* pair);
