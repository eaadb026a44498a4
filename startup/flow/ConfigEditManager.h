// CConfigEditManager: the one working copy of every setting the configuration dialog edits:
// the 21 option words of the system record, the three volumes (and the volumes as they were
// when the edit began), the movie switch, the screen mode and window size of the settings
// store, and the four balance levels of a running game in its progress record.
//
// The dialog loads it when it opens (BeginEdit), changes it through its controls, writes it
// back when the player accepts (ApplySettings) and restores only the volumes on cancel. A
// new screen mode is not applied here: the dialog's caller reads it with GetScreenSettings
// and changes the display. While the screen-changed flag is set the state is not reloaded,
// so a dialog reopened after the window was re-created continues the same edit.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "frame/system/SystemRecord.h"

// The options in the order of the settings table.
enum class ConfigOption : uint8_t {
    Difficulty, Lifespan, Women, AppearanceCities, HistoricalEvents, DeathInBattle, OfficerPromotion,
    NewItems, EditReflection, InGameEditing, StrategyAdvice, TroopInformation, GoldIncome, FoodIncome,
    Recruitment, OtherBattles, ControlType, BattlePresentation, ScrollSpeed, PauseWhileSelecting,
    MessageSpeed,
    Count
};
inline constexpr int32_t kConfigOptionCount = static_cast<int32_t>(ConfigOption::Count);

// One option: its record word, its caption and its choices (Shift-JIS), in the order the
// dialog shows them (the stored value is the index of the choice).
struct ConfigOptionInfo {
    ConfigOption id;
    SysOption record;
    const char* caption;
    std::array<const char*, 4> choices;
    int32_t choiceCount;
};
std::span<const ConfigOptionInfo> ConfigOptionTable();
const ConfigOptionInfo& GetConfigOptionInfo(ConfigOption option);

enum class ConfigVolume : uint8_t { Music, Effects, Voices };

// The screen fields of the edit: full screen (1) or a window (0) of that client size.
struct ConfigScreen {
    int32_t fullScreen = 1;
    int32_t width = 1024;
    int32_t height = 576;
};

class CConfigEditManager {
public:
    virtual ~CConfigEditManager();

    // Fills every field: the options and volumes from the system record, the movie switch
    // ("MovieMode", written 0 when absent), the screen fields ("ScreenMode" absent or 1 is
    // full screen; "WindowSizeX" / "WindowSizeY", absent: the primary display's size,
    // clamped to 1024-1920 and 576-1200 as unsigned numbers); in a running game death in
    // battle and the three income levels from the progress record. Clears the
    // screen-changed flag.
    static void LoadSettings();
    // Stores the running-game flag, LoadSettings, then the two locks.
    static void BeginEdit(bool runningGame);
    // Writes the options, the movie switch and the clamped volumes; applies the volumes to
    // the sound at once; in a running game writes the four levels into its progress record
    // (clamped, the other bits kept); then saves the system-data file.
    static void ApplySettings();
    // The volumes as they were when the edit began.
    static void RestoreVolumes();
    // Copies the screen fields; returns the screen-changed flag.
    static bool GetScreenSettings(int32_t& fullScreen, int32_t& width, int32_t& height);
    // Applies the three edited volumes to the sound (music at once).
    static void ApplyVolumesToSound();

    // ---- the fields ----------------------------------------------------------------------
    static int32_t Option(ConfigOption option);
    static void SetOption(ConfigOption option, int32_t value);
    static int32_t Volume(ConfigVolume v);
    static void SetVolume(ConfigVolume v, int32_t value);  // clamped to 0-100
    static int32_t SavedVolume(ConfigVolume v);
    static bool MovieOn();
    static void SetMovieOn(bool on);
    static ConfigScreen Screen();
    static void SetScreen(const ConfigScreen& screen);
    static bool ScreenChanged();
    static void SetScreenChanged(bool on);
    static bool RunningGame();
    // The locks found by the last BeginEdit.
    static bool LifespanLocked();
    static bool HistoricalEventsLocked();

    // Back to the state of program start (tests).
    static void Reset();

private:
    CConfigEditManager();
    static CConfigEditManager& State();

    bool runningGame_ = false;
    std::array<int32_t, kConfigOptionCount> options_{};
    std::array<uint8_t, 3> volumes_{100, 100, 100};
    std::array<uint8_t, 3> savedVolumes_{100, 100, 100};
    bool movieOn_ = true;
    ConfigScreen screen_{};
    bool screenChanged_ = false;
    bool lifespanLocked_ = false;
    bool eventsLocked_ = false;
};

// The scenario kind (bits 8-11 of the header's first word, signed) is 1, 3, 5 or 7.
bool IsScenarioKindOdd();

// The configuration dialog as the title's option menu runs it (1024 x 420, priority
// 0x50000, id base 0x10000, accept and cancel): 5 accepted with a new screen mode, which is
// then in force and stored in the settings; 7 accepted; 2 cancelled.
int32_t RunConfigurationDialog(int32_t mode);
// The screen change after an accepted dialog: ChangeDisplayMode, the three settings, the
// background, the query-window position and the effect animations of the new mode. False
// (nothing written) when the display refused the mode.
bool ApplyConfiguredScreenMode();
