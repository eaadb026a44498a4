// SystemRecord: the 1260-byte record of what belongs to the player rather than
// to one game (options, sound volumes, once-only notices, revealed officers,
// developed secret plans, unlocked special officers, play time, flags). It is
// kept in the system-data file byte for byte; every word is little-endian.
//
// Every byte offset of the record lives in this header (namespace sysrec).
// Offsets below 440 are the record's established layout (several of its words
// are carried over from the base edition's file); fields from 440 onward are
// laid out by this program in bytes the established layout leaves unused.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace sysrec {

inline constexpr std::size_t kSize = 1260;

// --- established layout ---------------------------------------------------
inline constexpr std::size_t kLoginId = 0;             // 17 bytes: remembered online ID (16 characters + zero)
inline constexpr std::size_t kLoginIdBytes = 17;
inline constexpr std::size_t kBattleAiLevel = 20;      // the option word no dialog shows: AI level of sides the player does not command
inline constexpr std::size_t kScrollSpeed = 24;        // 0 slow, 1 normal, 2 fast (default 1)
inline constexpr std::size_t kMessageSpeed = 28;       // 0 stop, 1 slow, 2 normal, 3 fast (readers clamp 0-5)
inline constexpr std::size_t kControlType = 32;        // 0 mouse, 1 touch
inline constexpr std::size_t kWord40 = 40;             // words no reader names; default 1
inline constexpr std::size_t kWord44 = 44;
inline constexpr std::size_t kWord48 = 48;
inline constexpr std::size_t kMusicVolume = 56;        // byte, 0-100 (default 100)
inline constexpr std::size_t kEffectVolume = 57;       // byte, 0-100 (default 100)
inline constexpr std::size_t kVoiceVolume = 58;        // byte, 0-100 (default 100)
inline constexpr std::size_t kRevealed0 = 76;          // 100 bytes: revealed-officer bits of ids 0-799
inline constexpr std::size_t kRevealed800 = 176;       // 8 bytes: ids 800-863
inline constexpr std::size_t kStrategyAdvice = 184;    // 0 on, 1 off
inline constexpr std::size_t kDifficulty = 192;        // 0-2
inline constexpr std::size_t kLifespan = 196;          // 0 historical, 1 long, 2 none
inline constexpr std::size_t kDeathInBattle = 200;     // 0 none, 1 standard, 2 many (default 1)
inline constexpr std::size_t kWomen = 204;             // 0 as officers, 1 events only
inline constexpr std::size_t kAppearanceCities = 224;  // 0 historical, 1 fictional
inline constexpr std::size_t kHistoricalEvents = 228;  // 0 on, 1 off
inline constexpr std::size_t kGoldIncome = 232;        // 0 standard, 1 own force more, 2 others more, 3 more
inline constexpr std::size_t kFoodIncome = 236;        // as gold income
inline constexpr std::size_t kRecruitment = 240;       // as gold income
inline constexpr std::size_t kOtherBattles = 244;      // 0 ask to watch, 1 ask for delegated corps only, 2 results only
inline constexpr std::size_t kPauseWhileSelecting = 248;  // 0 no, 1 yes
inline constexpr std::size_t kWord276 = 276;           // words no reader names; default 1
inline constexpr std::size_t kWord280 = 280;
inline constexpr std::size_t kPlayTimeMs = 284;        // total play time in milliseconds
inline constexpr std::size_t kWord304 = 304;           // no reader names it; default 1
inline constexpr std::size_t kOfficerPromotion = 388;  // 0 on, 1 off
inline constexpr std::size_t kNewItems = 392;          // 0 created items appear, 1 they do not
inline constexpr std::size_t kEditReflection = 396;    // 0 both, 1 officers only, 2 tactics only, 3 neither
inline constexpr std::size_t kInGameEditing = 400;     // 0 on, 1 off
inline constexpr std::size_t kTroopInformation = 404;  // 0 on (troop numbers shown on the map), 1 off
inline constexpr std::size_t kBattlePresentation = 408;  // 0 normal, 1 simple tactics, 2 simple duels, 3 simple battles
// Words 36, 52, 60-71, 188, 288-303, 308, 328 and 420-439 hold values carried
// over from the base edition that no code of this program reads yet.

// --- fields laid out by this program (440 and up) --------------------------
inline constexpr std::size_t kRevealed864 = 440;       // 8 bytes: revealed bits of ids 864-899
inline constexpr std::size_t kRevealed1150 = 448;      // 20 bytes: revealed bits of ids 1150-1299
inline constexpr std::size_t kSpecialUnlock = 468;     // 12 bytes: unlock bits of special officers 1150-1231
inline constexpr std::size_t kDevelopedPlans = 480;    // 8 bytes: bit per secret plan 0-59 developed at least once
inline constexpr std::size_t kBestPlanUses = 488;      // 60 bytes: best use count of each plan in any game
inline constexpr std::size_t kBestPlanTotal = 548;     // word: best total of plan uses in any game
inline constexpr std::size_t kFlagTable = 552;         // 120 bytes: 30 words of flag bits (0-959)
inline constexpr std::size_t kSeenCombos = 672;        // 32 bytes: one bit per combo id 0-255 seen
inline constexpr std::size_t kOnlineTutorial = 704;    // 8 bytes: 64 bits, one per online tutorial chapter
inline constexpr std::size_t kOnceNotices = 712;       // word: once-only notice flags 0-3 in bits 0-3
inline constexpr std::size_t kOfficerRecordsNotice = 716;  // word: the officer records notice was shown
inline constexpr std::size_t kInfoWinPage = 720;       // word: the information window's page (0-2)
inline constexpr std::size_t kViewMode = 724;          // word: main screen's left-column view mode (0-2)
inline constexpr std::size_t kBattleZoom = 728;        // word: battle view zoom
// 732: a word no one reads (the battle's automatic pause is pause while selecting at 248).
inline constexpr std::size_t kBattleSpeed = 736;       // word: game speed 0-2 (default 1)
// 740: a word no one reads (the battle scrolls at the scroll speed at 24).
// 744: a word no one reads (the battle's drag rule is the control type at 32).
inline constexpr std::size_t kBattleDelegation = 748;  // word: bit per delegation category (set = automatic)
// 752: a word no one reads (duels follow the battle presentation at 408).
inline constexpr std::size_t kCommentary = 756;        // word: battle commentary 0 off, 1 on (default 1)
inline constexpr std::size_t kTacticCutIn = 760;       // word: tactic cut-in shown (non-zero, default 1)
inline constexpr std::size_t kFirstFree = 764;         // bytes 764-1259 are free

// Bit sets of the record: the bits of id `first + k` live in bit k % 32 of the
// word at offset + 4 * (k / 32).
struct BitSpan {
    int32_t first;
    int32_t last;
    std::size_t offset;
};
inline constexpr BitSpan kRevealedSpans[] = {
    {0, 799, kRevealed0},
    {800, 863, kRevealed800},
    {864, 899, kRevealed864},
    {1150, 1299, kRevealed1150},
};
inline constexpr BitSpan kSpecialUnlockSpan = {1150, 1231, kSpecialUnlock};
inline constexpr BitSpan kDevelopedPlanSpan = {0, 59, kDevelopedPlans};
inline constexpr BitSpan kFlagSpan = {0, 959, kFlagTable};
inline constexpr BitSpan kSeenComboSpan = {0, 255, kSeenCombos};
inline constexpr BitSpan kTutorialSpan = {0, 63, kOnlineTutorial};
inline constexpr BitSpan kOnceNoticeSpan = {0, 3, kOnceNotices};

inline constexpr int32_t kSecretPlanCount = 60;

}  // namespace sysrec

// The option words and bytes of the record, for table-driven access.
enum class SysOption : uint8_t {
    BattleAiLevel, ScrollSpeed, MessageSpeed, ControlType,
    MusicVolume, EffectVolume, VoiceVolume,
    StrategyAdvice, Difficulty, Lifespan, DeathInBattle, Women, AppearanceCities, HistoricalEvents,
    GoldIncome, FoodIncome, Recruitment, OtherBattles, PauseWhileSelecting,
    OfficerPromotion, NewItems, EditReflection, InGameEditing, TroopInformation, BattlePresentation,
    InfoWinPage, ViewMode,
    BattleZoom, BattleSpeed, BattleDelegation,
    Commentary, TacticCutIn,
    Count
};

// One option: where it lives, how wide it is, its default and the setter's clamp.
struct SysOptionInfo {
    SysOption id;
    const char* name;     // for logs and tests
    std::size_t offset;
    uint8_t bytes;        // 1 or 4
    int32_t defaultValue;
    int32_t clampMax;     // setters clamp values above this (and below 0); -1: stored unchanged
};

// The table of every option, in SysOption order.
std::span<const SysOptionInfo> SysOptionTable();
const SysOptionInfo& GetSysOptionInfo(SysOption id);

// Sets the default values of a zeroed 1260-byte record.
void InitSystemRecordDefaults(std::span<uint8_t, sysrec::kSize> record);

class SystemRecord {
public:
    SystemRecord();  // zeroed, then InitSystemRecordDefaults

    std::span<uint8_t, sysrec::kSize> Bytes() { return bytes_; }
    std::span<const uint8_t, sysrec::kSize> Bytes() const { return bytes_; }
    void ResetToDefaults();

    // Raw little-endian access; offsets past the record read 0 and write nothing.
    uint32_t Word(std::size_t offset) const;
    void SetWord(std::size_t offset, uint32_t value);
    uint8_t Byte(std::size_t offset) const;
    void SetByte(std::size_t offset, uint8_t value);

    // Options through the table (setters clamp where the table says so).
    int32_t Get(SysOption option) const;
    void Set(SysOption option, int32_t value);

    // A bit of a bit set; ids outside the span read 0 and are not written.
    bool TestBit(const sysrec::BitSpan& span, int32_t id) const;
    void SetBit(const sysrec::BitSpan& span, int32_t id, bool on = true);

    // Revealed officers: always 1 for ids 143, 521, 524, 531, 547 and 1300-1349;
    // otherwise the id's bit (0 for ids that have none).
    int IsPersonRevealed(int32_t id) const;
    void RevealPerson(int32_t id);  // ids without a bit are ignored

    // Special officers 1150-1231: their unlock bit; 1 for any other id.
    int IsSpecialPersonUnlocked(int32_t id) const;
    void UnlockSpecialPerson(int32_t id);

    // Secret plans 0-59 (0 / nothing above 59 or below 0).
    int IsSecretPlanDeveloped(int32_t plan) const;
    void MarkSecretPlanDeveloped(int32_t plan);
    int32_t GetSecretPlanUseCount(int32_t plan) const;
    void SetSecretPlanUseCount(int32_t plan, int32_t count);  // clamped to 0-255
    int32_t GetBestPlanTotal() const;
    void SetBestPlanTotal(int32_t total);

    // Play time in milliseconds; adding saturates at the 32-bit maximum.
    uint32_t PlayTimeMs() const { return Word(sysrec::kPlayTimeMs); }
    void AddPlayTime(uint32_t ms);

    // The 17-byte login id (not necessarily terminated when the file was damaged:
    // use CopyLoginId).
    void CopyLoginId(char* dst, std::size_t size) const;
    void SetLoginId(const char* text);  // copies 17 bytes, terminated; null is ignored

private:
    std::array<uint8_t, sysrec::kSize> bytes_{};
};
