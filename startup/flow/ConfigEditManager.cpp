/*
 * Keeps one shared, editable copy of the option choices, the movie switch, three volumes and the
 * screen mode, so that an options screen can change them without touching the stored settings.
 * Control starts at BeginEdit, which loads the copy and fixes the choices the current scenario
 * does not leave open. Setters then alter the copy, and ApplySettings writes it back, to the
 * system settings and, for a running game, to the progress record as well. The screen mode is not
 * written back here: the caller fetches it with GetScreenSettings. A static table describes each
 * option and ties its edit id to its system record.
 */
#include "startup/flow/ConfigEditManager.h"

#include <algorithm>
#include <vector>

#include "data/GameData.h"
#include "data/GameProgress.h"
#include "frame/Game.h"
#include "frame/system/Settings.h"
#include "platform/Platform.h"
#include "platform/VideoSystem.h"
#include "sound/SoundService.h"

namespace {

// Text is held as Shift-JIS bytes. A second byte that is also a hex digit letter has to be escaped
// too: "\x83C" would be read as one oversized escape, so it is written "\x83\x43".
constexpr const char* kNo = "\x82\xC8\x82\xB5";                         // "なし"
constexpr const char* kYes = "\x82\xA0\x82\xE8";                        // "あり"
constexpr const char* kHistorical = "\x8Ej\x8E\xC0";                    // "史実"
constexpr const char* kStandard = "\x95W\x8F\x80";                      // "標準"
constexpr const char* kSlow = "\x92x\x82\xA2";                          // "遅い"
constexpr const char* kNormal = "\x95\x81\x92\xCA";                     // "普通"
constexpr const char* kFast = "\x91\xAC\x82\xA2";                       // "速い"
// Shared by the gold, food and recruitment options, whose stored level 0-3 is the index into this
// list.
constexpr std::array<const char*, 4> kIncomeChoices{
    kStandard, "\x8E\xA9\x90\xA8\x97\xCD\x82\xCC\x82\xDD\x91\xBD\x82\xDF",   // "自勢力のみ多め"
    "\x91\xBC\x90\xA8\x97\xCD\x82\xCC\x82\xDD\x91\xBD\x82\xDF",              // "他勢力のみ多め"
    "\x91\xBD\x82\xDF"};                                                      // "多め"

using CO = ConfigOption;
using SO = SysOption;

// Entries must stand in ConfigOption order, because GetConfigOptionInfo uses the id as the array
// index. The last number is how many choices the entry has; an option's value is the index of its
// choice, so a count of 3 allows 0-2.
constexpr ConfigOptionInfo kOptions[] = {
    {CO::Difficulty, SO::Difficulty, "\x93\xEF\x88\xD5\x93x", {"\x8F\x89\x8B\x89", "\x92\x86\x8B\x89", "\x8F\xE3\x8B\x89"}, 3},
    {CO::Lifespan, SO::Lifespan, "\x8E\xF5\x96\xBD", {kHistorical, "\x92\xB7\x8E\xF5", kNo}, 3},
    {CO::Women, SO::Women, "\x8F\x97\x90\xAB",
     {"\x95\x90\x8F\xAB\x82\xC6\x82\xB5\x82\xC4\x93o\x8F\xEA", "\x83\x43\x83x\x83\x93\x83g\x82\xCC\x82\xDD"}, 2},
    {CO::AppearanceCities, SO::AppearanceCities, "\x93o\x8F\xEA\x93s\x8Es", {kHistorical, "\x89\xBC\x91z"}, 2},
    {CO::HistoricalEvents, SO::HistoricalEvents, "\x97\xF0\x8Ej\x83\x43\x83x\x83\x93\x83g", {kYes, kNo}, 2},
    {CO::DeathInBattle, SO::DeathInBattle, "\x93\xA2\x8E\x80", {kNo, kStandard, "\x91\xBD\x82\xA2"}, 3},
    {CO::OfficerPromotion, SO::OfficerPromotion, "\x95\x90\x8F\xAB\x94\xB2\x93\x46", {kYes, kNo}, 2},
    {CO::NewItems, SO::NewItems, "\x90V\x96\xBC\x95i",
     {"\x93o\x8F\xEA\x82\xB7\x82\xE9", "\x93o\x8F\xEA\x82\xB5\x82\xC8\x82\xA2"}, 2},
    {CO::EditReflection, SO::EditReflection, "\x95\xD2\x8FW\x94\xBD\x89\x66",
     {"\x97\xBC\x95\xFB\x94\xBD\x89\x66", "\x95\x90\x8F\xAB\x82\xCC\x82\xDD\x94\xBD\x89\x66",
      "\x90\xED\x96@\x82\xCC\x82\xDD\x94\xBD\x89\x66", "\x97\xBC\x95\xFB\x94\xBD\x89\x66\x82\xC8\x82\xB5"},
     4},
    {CO::InGameEditing, SO::InGameEditing, "\x83Q\x81[\x83\x80\x92\x86\x95\xD2\x8FW", {kYes, kNo}, 2},
    {CO::StrategyAdvice, SO::StrategyAdvice, "\x90\xED\x97\xAA\x89\xF0\x90\xE0", {kYes, kNo}, 2},
    {CO::TroopInformation, SO::TroopInformation, "\x95\xBA\x97\xCD\x8F\xEE\x95\xF1", {kYes, kNo}, 2},
    {CO::GoldIncome, SO::GoldIncome, "\x8B\xE0\x8E\xFB\x93\xFC", kIncomeChoices, 4},
    {CO::FoodIncome, SO::FoodIncome, "\x95\xBA\x97\xC6\x8E\xFB\x93\xFC", kIncomeChoices, 4},
    {CO::Recruitment, SO::Recruitment, "\x95\xE5\x95\xBA\x97\xCA", kIncomeChoices, 4},
    {CO::OtherBattles, SO::OtherBattles, "\x91\xBC\x8D\x91\x82\xCC\x90\xED\x93\xAC",
     {"\x8A\xCF\x90\xED\x82\xB7\x82\xE9\x82\xA9\x91I\x91\xF0", "\x88\xCF\x94\x43\x8CR\x92\x63\x82\xCC\x82\xDD\x91I\x91\xF0",
      "\x8C\x8B\x89\xCA\x82\xCC\x82\xDD\x95\x5C\x8E\xA6"},
     3},
    {CO::ControlType, SO::ControlType, "\x91\x80\x8D\xEC\x83^\x83\x43\x83v",
     {"\x83}\x83\x45\x83X\x8F\x80\x8B\x92", "\x83^\x83\x62\x83`\x8F\x80\x8B\x92"}, 2},
    {CO::BattlePresentation, SO::BattlePresentation, "\x90\xED\x93\xAC\x89\x89\x8Fo",
     {"\x92\xCA\x8F\xED", "\x90\xED\x96@\x89\x89\x8Fo\x8A\xC8\x88\xD5", "\x88\xEA\x8BR\x93\xA2\x82\xBF\x8A\xC8\x88\xD5",
      "\x90\xED\x93\xAC\x89\x89\x8Fo\x8A\xC8\x88\xD5"},
     4},
    {CO::ScrollSpeed, SO::ScrollSpeed, "\x83X\x83N\x83\x8D\x81[\x83\x8B\x91\xAC\x93x", {kSlow, kNormal, kFast}, 3},
    {CO::PauseWhileSelecting, SO::PauseWhileSelecting, "\x91I\x91\xF0\x92\x86\x82\xCC\x92\xE2\x8E~",
     {"\x82\xB5\x82\xC8\x82\xA2", "\x82\xB7\x82\xE9"}, 2},
    {CO::MessageSpeed, SO::MessageSpeed, "\x83\x81\x83\x62\x83Z\x81[\x83W\x91\xAC\x93x",
     {"\x92\xE2\x8E~", kSlow, kNormal, kFast}, 4},
};
// Catches a missing or extra entry at compile time, but not two entries in swapped places.
static_assert(std::size(kOptions) == static_cast<std::size_t>(ConfigOption::Count));

constexpr size_t Index(ConfigOption o) { return static_cast<size_t>(o); }
constexpr size_t Index(ConfigVolume v) { return static_cast<size_t>(v); }

// The progress record's levels as this edit reads them: signed bit fields.
constexpr FieldSpec kDeathInBattleSigned = Bits(0, 22, 24).Signed().Range(-4, 3).Name("deathInBattleSigned");

// Ties an option to its level in the progress record. Reading and writing have separate specs
// because DeathInBattle is read through a signed view of its bits, while the other levels use one
// spec both ways. The maximum is the option's choice count less one, and it bounds what
// ApplySettings writes.
struct LevelField {
    ConfigOption option;
    const FieldSpec* read;
    const FieldSpec* write;
    int32_t maximum;
};
const LevelField kLevelFields[] = {
    {ConfigOption::DeathInBattle, &kDeathInBattleSigned, &ProgressField::deathInBattle, 2},
    {ConfigOption::GoldIncome, &ProgressField::goldIncomeLevel, &ProgressField::goldIncomeLevel, 3},
    {ConfigOption::FoodIncome, &ProgressField::foodIncomeLevel, &ProgressField::foodIncomeLevel, 3},
    {ConfigOption::Recruitment, &ProgressField::recruitmentLevel, &ProgressField::recruitmentLevel, 3},
};

// The primary display's current size (0 x 0 when there is none).
void PrimaryDisplaySize(int32_t& width, int32_t& height) {
    width = height = 0;
    const std::vector<platform::DisplayInfo> displays = platform::Video().Displays();
    if (displays.empty()) return;
    width = displays.front().desktopMode.width;
    height = displays.front().desktopMode.height;
}

}  // namespace

std::span<const ConfigOptionInfo> ConfigOptionTable() { return kOptions; }

// An id past the end yields the last entry instead of reading outside the table.
const ConfigOptionInfo& GetConfigOptionInfo(ConfigOption option) {
    return kOptions[std::min(Index(option), std::size(kOptions) - 1)];
}

// True for exactly the kinds 1, 3, 5 and 7 in the scenario header; a kind of 9 gives false, so
// this is not a plain parity test.
bool IsScenarioKindOdd() {
    const int32_t kind = ReadField(GetGameData().ScenarioHeader().data(), ScenarioHeaderField::scenarioKind);
    return kind == 1 || kind == 3 || kind == 5 || kind == 7;
}

CConfigEditManager::CConfigEditManager() = default;
CConfigEditManager::~CConfigEditManager() = default;

// The first call from anywhere loads the settings, so the accessors work without a prior
// BeginEdit.
CConfigEditManager& CConfigEditManager::State() {
    static CConfigEditManager state;
    static bool loaded = false;
    if (!loaded) {
        // Set before loading, because LoadSettings calls State() itself; with the flag still false
        // the two would call each other without end.
        loaded = true;
        LoadSettings();
    }
    return state;
}

void CConfigEditManager::Reset() {
    CConfigEditManager& s = State();
    // Cleared before LoadSettings, which would otherwise take the four levels from the progress
    // record instead of the system settings.
    s.runningGame_ = false;
    s.screenChanged_ = false;
    s.lifespanLocked_ = s.eventsLocked_ = false;
    LoadSettings();
}

// Discards unsaved edits by reading everything again. It leaves the two lock flags and
// runningGame_ as they are.
void CConfigEditManager::LoadSettings() {
    CConfigEditManager& s = State();
    for (const ConfigOptionInfo& o : kOptions) s.options_[Index(o.id)] = GetSystemOption(o.record);
    s.movieOn_ = IsMovieEnabled();
    // The order music, effect, voice is the index order used by ApplyVolumesToSound and
    // ApplySettings. Clamping comes before the narrowing to a byte.
    s.volumes_ = {static_cast<uint8_t>(std::clamp(GetMusicVolumeSetting(), 0, 100)),
                  static_cast<uint8_t>(std::clamp(GetEffectVolumeSetting(), 0, 100)),
                  static_cast<uint8_t>(std::clamp(GetVoiceVolumeSetting(), 0, 100))};
    // The values RestoreVolumes returns to; only a load renews them, so ApplySettings leaves them
    // at the last loaded levels.
    s.savedVolumes_ = s.volumes_;
    s.screenChanged_ = false;
    int32_t dw = 0, dh = 0;
    PrimaryDisplaySize(dw, dh);
    const WindowSettings w = ReadWindowSettings(dw, dh);
    s.screen_ = {w.fullScreen ? 1 : 0, w.width, w.height};
    // Runs after the system options are copied, so that a running game's own levels replace them.
    if (s.runningGame_) {
        CGameData& db = GetGameData();
        for (const LevelField& f : kLevelFields) s.options_[Index(f.option)] = db.GetProgress(*f.read);
    }
}

// The flag must be set before LoadSettings, which depends on it, and the locks must follow, since
// loading would overwrite the forced choices.
void CConfigEditManager::BeginEdit(bool runningGame) {
    CConfigEditManager& s = State();
    s.runningGame_ = runningGame;
    LoadSettings();
    CGameData& db = GetGameData();
    s.lifespanLocked_ = db.GetProgress(ProgressField::lifespanMode) == 2;
    // Choice 2 of this option is "なし".
    if (s.lifespanLocked_) s.options_[Index(ConfigOption::Lifespan)] = 2;
    // Scenario 11 is exempt: kind 3 with scenario number 4 locks the option to choice 1, "なし",
    // while kind 3 with number 11 leaves it free.
    s.eventsLocked_ = IsScenarioKindOdd() && db.GetScenarioNumber() != 11;
    if (s.eventsLocked_) s.options_[Index(ConfigOption::HistoricalEvents)] = 1;
}

// Sends the edited volumes to the sound service without storing them, so a change can be heard
// before it is applied.
void CConfigEditManager::ApplyVolumesToSound() {
    const CConfigEditManager& s = State();
    FadeBgmVolume(s.volumes_[0], 0);
    SetSeVolume(s.volumes_[1]);
    SetVoiceVolume(s.volumes_[2]);
}

void CConfigEditManager::ApplySettings() {
    CConfigEditManager& s = State();
    for (const ConfigOptionInfo& o : kOptions) SetSystemOption(o.record, s.options_[Index(o.id)]);
    SetMovieEnabled(s.movieOn_);
    SetMusicVolumeSetting(s.volumes_[0]);
    SetEffectVolumeSetting(s.volumes_[1]);
    SetVoiceVolumeSetting(s.volumes_[2]);
    ApplyVolumesToSound();
    if (s.runningGame_) {
        CGameData& db = GetGameData();
        // The clamp keeps each level inside its choices: a DeathInBattle read as -1 through the
        // signed view is written as 0.
        for (const LevelField& f : kLevelFields)
            db.SetProgress(*f.write, std::clamp(s.options_[Index(f.option)], 0, f.maximum));
    }
    // Comes last so that the saved data includes every setting made above.
    SaveSystemData();
}

// Changes the edited copy only; ApplyVolumesToSound has to follow for the sound to return to the
// old levels.
void CConfigEditManager::RestoreVolumes() {
    CConfigEditManager& s = State();
    s.volumes_ = s.savedVolumes_;
}

// Fills the three outputs in either case; the result says whether the screen was flagged as
// changed.
bool CConfigEditManager::GetScreenSettings(int32_t& fullScreen, int32_t& width, int32_t& height) {
    const CConfigEditManager& s = State();
    fullScreen = s.screen_.fullScreen;
    width = s.screen_.width;
    height = s.screen_.height;
    return s.screenChanged_;
}

int32_t CConfigEditManager::Option(ConfigOption option) {
    return Index(option) < kConfigOptionCount ? State().options_[Index(option)] : 0;
}
// An unknown option is ignored, but the value is stored unchecked, so callers must keep it below
// the option's choice count.
void CConfigEditManager::SetOption(ConfigOption option, int32_t value) {
    if (Index(option) < kConfigOptionCount) State().options_[Index(option)] = value;
}
int32_t CConfigEditManager::Volume(ConfigVolume v) { return Index(v) < 3 ? State().volumes_[Index(v)] : 0; }
// Clamped before the cast, since 300 would otherwise wrap to 44 in a byte.
void CConfigEditManager::SetVolume(ConfigVolume v, int32_t value) {
    if (Index(v) < 3) State().volumes_[Index(v)] = static_cast<uint8_t>(std::clamp(value, 0, 100));
}
int32_t CConfigEditManager::SavedVolume(ConfigVolume v) { return Index(v) < 3 ? State().savedVolumes_[Index(v)] : 0; }
bool CConfigEditManager::MovieOn() { return State().movieOn_; }
void CConfigEditManager::SetMovieOn(bool on) { State().movieOn_ = on; }
ConfigScreen CConfigEditManager::Screen() { return State().screen_; }
// Does not raise the changed flag; SetScreenChanged does that separately, and each load clears it.
void CConfigEditManager::SetScreen(const ConfigScreen& screen) { State().screen_ = screen; }
bool CConfigEditManager::ScreenChanged() { return State().screenChanged_; }
void CConfigEditManager::SetScreenChanged(bool on) { State().screenChanged_ = on; }
bool CConfigEditManager::RunningGame() { return State().runningGame_; }
bool CConfigEditManager::LifespanLocked() { return State().lifespanLocked_; }
bool CConfigEditManager::HistoricalEventsLocked() { return State().eventsLocked_; }
