/*
 * Holds the one game object and gives the rest of the program free functions to reach it. Options,
 * flags, unlocks and notices live in the object's SystemRecord in memory; their setters change
 * that copy, and SaveSystemData hands it to the write hook. LoadSystemData goes the other way and
 * then passes the loaded volumes to the sound hook. Flow words such as the stored view mode sit
 * beside the record and are not saved with it.
 */
#include "frame/Game.h"

#include "frame/text/SjisString.h"
#include "platform/Clock.h"

#include <algorithm>

// Neither of these two words belongs to CGame, so CGame::Reset leaves them as they are.
int32_t OnlineCheckFailed = 0;
int32_t EndTurnLockWord = 0;

namespace {

SystemDataHooks g_hooks;

// Scenarios whose unification is recorded in the flag table.
bool IsRecordedScenario(int32_t n) { return (n >= 1 && n <= 7) || (n >= 9 && n <= 15); }

// This number is also the gap between the two ranges above, so unifying the land in it sets no
// flag bit and saves nothing.
constexpr int32_t kExtraScenario = 8;

}  // namespace

CGame::CGame() { lastPlayTimeTick = platform::NowMs(); }

// Puts the record back to defaults in memory without writing it. The play-time tick restarts as
// well, so time before the reset is not added at the next save. The installed hooks stay.
void CGame::Reset() {
    scenario_ = kNoScenario;
    record_.ResetToDefaults();
    gameState_ = 0;
    endingKind_ = -1;
    endingOfficer_ = -1;
    restartValue_ = 0;
    soundOn_ = true;
    gameFlowNoContinue = 0;
    extraScenarioFlag = 0;
    newOfficerMode = 0;
    storedViewMode = 0;
    lastPlayTimeTick = platform::NowMs();
}

void CGame::RequestReturnToTitle() { SetGameState(GameStateCode::ReturnToTitle); }

void CGame::EndGame(int32_t endingKind, int32_t officer) {
    SetGameState(GameStateCode::Ending);
    endingKind_ = endingKind;
    endingOfficer_ = officer;
    // With no scenario loaded the number is 255, which fails the range test, so no bit is set. The
    // bit is set before the save so that the written record contains it.
    if (endingKind == 0 && IsRecordedScenario(scenario_)) {
        SetSystemFlagBit(scenario_);
        SaveSystemData();
    }
}

void CGame::SetGameStateRestart(int32_t value) {
    SetGameState(GameStateCode::Restart);
    // RunStrategicPlay reads this after the session returns and passes it to the restartFromLoad
    // hook.
    restartValue_ = value;
}

CGame& GetGame() {
    // Built on the first call, and the time of that call becomes the starting point for the play
    // time.
    static CGame game;
    return game;
}

// Replaces the whole set, null entries included. To change one hook, copy the current set, alter
// the copy and install it.
void SetSystemDataHooks(const SystemDataHooks& hooks) { g_hooks = hooks; }
const SystemDataHooks& GetSystemDataHooks() { return g_hooks; }

int32_t GetGameState() { return GetGame().GetGameState(); }
void RequestReturnToTitle() { GetGame().RequestReturnToTitle(); }
void EndGame(int32_t endingKind, int32_t officer) { GetGame().EndGame(endingKind, officer); }
void SetGameStateRestart(int32_t value) { GetGame().SetGameStateRestart(value); }

void SaveSystemData() {
    CGame& g = GetGame();
    uint32_t now = platform::NowMs();
    g.Record().AddPlayTime(now - g.lastPlayTimeTick);  // unsigned difference survives the clock's wrap
    // Moving the tick with each save keeps a stretch of time from being counted twice: after a
    // start at 1000, saves at 5000 and 8000 add 4000 and 3000. This happens even when no write
    // hook is installed.
    g.lastPlayTimeTick = now;
    if (g_hooks.write) g_hooks.write(g.Record().Bytes());
}

bool LoadSystemData() {
    if (!g_hooks.read) return false;
    // The hook fills a temporary record, so a failed read leaves the game's own record untouched
    // even if some bytes were already filled in.
    SystemRecord loaded;
    if (!g_hooks.read(loaded.Bytes())) return false;
    SystemRecord& r = GetGame().Record();
    std::copy(loaded.Bytes().begin(), loaded.Bytes().end(), r.Bytes().begin());
    // Must follow the copy, because the three getters read the game's record and would otherwise
    // return the volumes from before the load.
    if (g_hooks.applyVolumes) {
        g_hooks.applyVolumes(GetMusicVolumeSetting(), GetEffectVolumeSetting(), GetVoiceVolumeSetting());
    }
    return true;
}

int IsPersonRevealed(int32_t id) { return GetGame().Record().IsPersonRevealed(id); }
void RevealPerson(int32_t id) { GetGame().Record().RevealPerson(id); }
int IsSpecialPersonUnlocked(int32_t id) { return GetGame().Record().IsSpecialPersonUnlocked(id); }
void UnlockSpecialPerson(int32_t id) { GetGame().Record().UnlockSpecialPerson(id); }

int IsSecretPlanDeveloped(int32_t plan) { return GetGame().Record().IsSecretPlanDeveloped(plan); }
void MarkSecretPlanDeveloped(int32_t plan) { GetGame().Record().MarkSecretPlanDeveloped(plan); }
int32_t GetSecretPlanUseCount(int32_t plan) { return GetGame().Record().GetSecretPlanUseCount(plan); }
void SetSecretPlanUseCount(int32_t plan, int32_t count) { GetGame().Record().SetSecretPlanUseCount(plan, count); }
int32_t GetBestHisakuTotal() { return GetGame().Record().GetBestPlanTotal(); }
void SetBestHisakuTotal(int32_t total) { GetGame().Record().SetBestPlanTotal(total); }

void SetSystemFlagBit(int32_t bit) { GetGame().SetSystemFlagBit(bit); }
// Despite the similar name, this writes the seen-combo span, while SetSystemFlagBit writes the
// flag span; the same bit number means different things in the two.
void SetSystemRecordBit(int32_t bit) { GetGame().Record().SetBit(sysrec::kSeenComboSpan, bit, true); }
bool IsSystemRecordBitSet(int32_t bit) { return GetGame().Record().TestBit(sysrec::kSeenComboSpan, bit); }
int IsOnceNoticeShown(int32_t index) { return GetGame().Record().TestBit(sysrec::kOnceNoticeSpan, index) ? 1 : 0; }
void MarkOnceNoticeShown(int32_t index) { GetGame().Record().SetBit(sysrec::kOnceNoticeSpan, index, true); }
// This notice has a whole word instead of a bit, and any non-zero value counts as shown.
int IsOfficerRecordsNoticeShown() { return GetGame().Record().Word(sysrec::kOfficerRecordsNotice) != 0 ? 1 : 0; }
void MarkOfficerRecordsNoticeShown() { GetGame().Record().SetWord(sysrec::kOfficerRecordsNotice, 1); }
int IsOnlineTutorialSeen(int32_t chapter) {
    return GetGame().Record().TestBit(sysrec::kTutorialSpan, chapter) ? 1 : 0;
}
void MarkOnlineTutorialSeen(int32_t chapter) { GetGame().Record().SetBit(sysrec::kTutorialSpan, chapter, true); }

const char* GetStoredLoginId() {
    // The buffer is shared by all calls: the next call overwrites the text behind a pointer
    // returned earlier, so copy it if it must last. The extra byte leaves room for the terminator.
    static char id[sysrec::kLoginIdBytes + 1];
    GetGame().Record().CopyLoginId(id, sizeof id);
    return id;
}
void SetStoredLoginId(const char* text) { GetGame().Record().SetLoginId(text); }

int32_t GetSystemOption(SysOption option) { return GetGame().Record().Get(option); }
void SetSystemOption(SysOption option, int32_t value) { GetGame().Record().Set(option, value); }
int32_t GetStrategyAdviceSetting() { return GetSystemOption(SysOption::StrategyAdvice); }
// The clamp applies to the returned value and leaves the stored one alone, so a stored 9 reads as
// 5 here but as 9 through GetSystemOption.
int32_t GetMessageSpeedSetting() { return std::clamp(GetSystemOption(SysOption::MessageSpeed), 0, 5); }
int32_t GetBattleAiLevelSetting() { return GetSystemOption(SysOption::BattleAiLevel); }
int32_t GetMusicVolumeSetting() { return GetSystemOption(SysOption::MusicVolume); }
int32_t GetEffectVolumeSetting() { return GetSystemOption(SysOption::EffectVolume); }
int32_t GetVoiceVolumeSetting() { return GetSystemOption(SysOption::VoiceVolume); }
void SetMusicVolumeSetting(int32_t v) { SetSystemOption(SysOption::MusicVolume, v); }
void SetEffectVolumeSetting(int32_t v) { SetSystemOption(SysOption::EffectVolume, v); }
void SetVoiceVolumeSetting(int32_t v) { SetSystemOption(SysOption::VoiceVolume, v); }
int32_t GetTroopDisplayOption() { return GetSystemOption(SysOption::TroopInformation); }
int32_t GetTacticCutInOption() { return GetSystemOption(SysOption::TacticCutIn); }
int32_t GetCommentarySetting() { return GetSystemOption(SysOption::Commentary); }
void SetCommentarySetting(int32_t on) { SetSystemOption(SysOption::Commentary, on); }
int32_t GetInfoWinPage() { return GetSystemOption(SysOption::InfoWinPage); }
void SetInfoWinPage(int32_t page) { SetSystemOption(SysOption::InfoWinPage, page); }
int32_t GetViewModeOption() { return GetSystemOption(SysOption::ViewMode); }
void SetViewModeOption(int32_t mode) { SetSystemOption(SysOption::ViewMode, mode); }
int32_t EditDataOption() { return GetSystemOption(SysOption::EditReflection); }
// Value 2 turns on tactics alone and 1 officers alone, while 0 satisfies both functions. Any value
// outside 0 to 2 turns both off.
bool UsesTacticsEditData() {
    int32_t v = EditDataOption();
    return v == 0 || v == 2;
}
bool UsesOfficerEditData() {
    int32_t v = EditDataOption();
    return v == 0 || v == 1;
}
int32_t GetNewItemOption() { return GetSystemOption(SysOption::NewItems); }
int32_t GetInGameEditOption() { return GetSystemOption(SysOption::InGameEditing); }

int32_t GetStoredViewMode() { return GetGame().storedViewMode; }
// The assignment's own value is returned, so the caller gets back the mode just stored, with no
// range check.
int32_t SetStoredViewMode(int32_t mode) { return GetGame().storedViewMode = mode; }
int IsScenarioAvailable(int32_t scenario) {
    if (scenario != kExtraScenario) return 1;
    return GetGame().extraScenarioFlag != 0 ? 1 : 0;
}
bool NewOfficersEnabled() {
    int32_t m = GetGame().newOfficerMode;
    return m == 0 || m == 1;
}
