// CGame: the global game object: the scenario number, the system record, the
// game-state word and the words of the game flow.
//
// The game-state word (signed 32 bits): 0 while strategic play goes on; any other
// value ends every running loop: 1 back to the title, 2 the ending, 3 a further
// exit flow, 4 restart from loaded data (with a restart value), 5 continue with
// the month end.
//
// The system-data file is read and written by the start-up flow's code; it
// installs SystemDataHooks, and LoadSystemData / SaveSystemData call them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "frame/system/SystemRecord.h"

enum class GameStateCode : int32_t {
    Play = 0,
    ReturnToTitle = 1,
    Ending = 2,
    FurtherExit = 3,
    Restart = 4,
    ContinueMonthEnd = 5,
};

// Reading and writing of the system-data file and application of the volumes.
// Any of them may be null (then that step is skipped).
struct SystemDataHooks {
    // Fills the record from the file; true when the file (or the migrated one) was read.
    bool (*read)(std::span<uint8_t, sysrec::kSize> record) = nullptr;
    // Writes the record to the file.
    void (*write)(std::span<const uint8_t, sysrec::kSize> record) = nullptr;
    // Applies the three volumes (0-100) to the sound system.
    void (*applyVolumes)(int32_t music, int32_t effects, int32_t voices) = nullptr;
};

class CGame {
public:
    static constexpr uint8_t kNoScenario = 255;

    CGame();

    // Back to the state at program start (tests, restart of the flow).
    void Reset();

    uint8_t GetScenarioNumber() const { return scenario_; }
    void SetScenarioNumber(uint8_t n) { scenario_ = n; }
    bool IsScenarioLoaded() const { return scenario_ != kNoScenario; }

    SystemRecord& Record() { return record_; }
    const SystemRecord& Record() const { return record_; }

    int32_t GetGameState() const { return gameState_; }
    void SetGameState(int32_t state) { gameState_ = state; }
    void SetGameState(GameStateCode state) { gameState_ = static_cast<int32_t>(state); }
    // 1: leave strategic play for the title.
    void RequestReturnToTitle();
    // 2: the ending; kind 0 the player unified the land, 1 another force did,
    // 2 no force is left. For kind 0 in scenarios 1-7 and 9-15 the scenario's
    // bit of the flag table is set and the system data are saved.
    void EndGame(int32_t endingKind, int32_t officer);
    int32_t GetEndingKind() const { return endingKind_; }
    int32_t GetEndingOfficer() const { return endingOfficer_; }
    // 4 with the value the game flow passes on (the load screen accepts 0-8).
    void SetGameStateRestart(int32_t value);
    int32_t GetRestartValue() const { return restartValue_; }
    void SetRestartValue(int32_t value) { restartValue_ = value; }

    // Bit n (0-959) of the flag table; 0 for any other n.
    bool TestSystemFlag(int32_t n) const { return record_.TestBit(sysrec::kFlagSpan, n); }
    void SetSystemFlagBit(int32_t n) { record_.SetBit(sysrec::kFlagSpan, n, true); }

    // Sound on unless the setting "SoundMode" is 1 (read at start-up).
    bool IsSoundOn() const { return soundOn_; }
    void SetSoundOn(bool on) { soundOn_ = on; }

    // Words of the game flow.
    int32_t gameFlowNoContinue = 0;    // set by the turn loop: the title's first two entries are disabled
    int32_t extraScenarioFlag = 0;     // scenario 8 may be played while set
    int32_t newOfficerMode = 0;        // new officers are enabled while this is 0 or 1
    int32_t storedViewMode = 0;        // left-column view mode kept across screens (0-2)

    // Play time: the tick of the last SaveSystemData (or of the start).
    uint32_t lastPlayTimeTick = 0;

private:
    uint8_t scenario_ = kNoScenario;
    SystemRecord record_;
    int32_t gameState_ = 0;
    int32_t endingKind_ = -1;
    int32_t endingOfficer_ = -1;
    int32_t restartValue_ = 0;
    bool soundOn_ = true;
};

// The one game object.
CGame& GetGame();

void SetSystemDataHooks(const SystemDataHooks& hooks);
const SystemDataHooks& GetSystemDataHooks();

// --- free functions over the global game object -----------------------------

int32_t GetGameState();
void RequestReturnToTitle();
void EndGame(int32_t endingKind, int32_t officer);
void SetGameStateRestart(int32_t value);

// Adds the milliseconds since the previous call (or the start) to the play
// time, then writes the record through the hooks.
void SaveSystemData();
// Reads the record through the hooks; when that succeeds, applies the volumes.
// Returns the read result (false without a reader).
bool LoadSystemData();

// Officers shown in lists and details.
int IsPersonRevealed(int32_t id);
void RevealPerson(int32_t id);
int IsSpecialPersonUnlocked(int32_t id);
void UnlockSpecialPerson(int32_t id);

// Secret plans across games.
int IsSecretPlanDeveloped(int32_t plan);
void MarkSecretPlanDeveloped(int32_t plan);
int32_t GetSecretPlanUseCount(int32_t plan);   // best count of plan 0-59 in any game; 0 otherwise
void SetSecretPlanUseCount(int32_t plan, int32_t count);
inline int32_t GetSystemPlanValue(int32_t plan) { return GetSecretPlanUseCount(plan); }
inline int32_t GetSecretPlanValue(int32_t plan) { return GetSecretPlanUseCount(plan); }
int32_t GetBestHisakuTotal();
void SetBestHisakuTotal(int32_t total);
inline int32_t GetSystemBestPlanCount() { return GetBestHisakuTotal(); }

// Flags, seen combos, notices, tutorial chapters.
void SetSystemFlagBit(int32_t bit);             // bits 0-959; others ignored
void SetSystemRecordBit(int32_t bit);           // seen-combo bit 0-255; others ignored
bool IsSystemRecordBitSet(int32_t bit);
int IsOnceNoticeShown(int32_t index);           // index 0-3; 0 for others
void MarkOnceNoticeShown(int32_t index);
int IsOfficerRecordsNoticeShown();
void MarkOfficerRecordsNoticeShown();
int IsOnlineTutorialSeen(int32_t chapter);      // 0-63; 0 for others
void MarkOnlineTutorialSeen(int32_t chapter);   // does not save

// The remembered online ID: a terminated copy of the record's 17 bytes.
const char* GetStoredLoginId();
void SetStoredLoginId(const char* text);        // null is ignored

// Options (raw values as stored unless said otherwise).
int32_t GetSystemOption(SysOption option);
void SetSystemOption(SysOption option, int32_t value);
int32_t GetStrategyAdviceSetting();             // 1 switches the advisor's explanations off
int32_t GetMessageSpeedSetting();               // clamped to 0-5
int32_t GetBattleAiLevelSetting();
int32_t GetMusicVolumeSetting();
int32_t GetEffectVolumeSetting();
int32_t GetVoiceVolumeSetting();
void SetMusicVolumeSetting(int32_t volume);     // clamped to 0-100
void SetEffectVolumeSetting(int32_t volume);
void SetVoiceVolumeSetting(int32_t volume);
int32_t GetTroopDisplayOption();                // 0: troop numbers shown on the map
int32_t GetTacticCutInOption();                 // non-zero: the tactic cut-in is shown
int32_t GetCommentarySetting();                 // 0 off, 1 on
void SetCommentarySetting(int32_t on);
int32_t GetInfoWinPage();
void SetInfoWinPage(int32_t page);
int32_t GetViewModeOption();
void SetViewModeOption(int32_t mode);
int32_t EditDataOption();                       // 0 both, 1 officers only, 2 tactics only, 3 neither
bool UsesTacticsEditData();                     // option 0 or 2
bool UsesOfficerEditData();                     // option 0 or 1
int32_t GetNewItemOption();                     // 0 created items appear, 1 they do not
int32_t GetInGameEditOption();                  // 0 editing allowed, 1 not

// Game-flow words.
int32_t GetStoredViewMode();
int32_t SetStoredViewMode(int32_t mode);        // returns the mode
int IsScenarioAvailable(int32_t scenario);      // every number but 8; 8 while the extra-scenario flag is set
bool NewOfficersEnabled();

// A program-wide flag of the online check (0 at start).
extern int32_t OnlineCheckFailed;
// Set by the turn loop while the end-turn button must stay disabled.
extern int32_t EndTurnLockWord;
