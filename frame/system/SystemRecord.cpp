/*
 * Keeps the player's record as one flat byte array and reads or writes its fields by offset.
 * Options go through a constant table that gives offset, width, default and clamp, while bit sets
 * go through spans that map an id to a word and a bit. Both end in the same bounds-checked word
 * and byte access, so the array itself is the only state and can be exchanged as raw bytes.
 * Defaults are laid over zeroed bytes, which makes clearing the first step of a reset.
 */
#include "frame/system/SystemRecord.h"

#include "frame/text/SjisString.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t kVolumeMax = 100;

// Row order must match SysOption, because GetSysOptionInfo uses the enum value as the index. A new
// option needs its enumerator and its row at the same position. The last three columns are the
// width in bytes, the default and the upper clamp.
constexpr SysOptionInfo kOptions[] = {
    {SysOption::BattleAiLevel, "BattleAiLevel", sysrec::kBattleAiLevel, 4, 0, -1},
    {SysOption::ScrollSpeed, "ScrollSpeed", sysrec::kScrollSpeed, 4, 1, -1},
    {SysOption::MessageSpeed, "MessageSpeed", sysrec::kMessageSpeed, 4, 0, -1},
    {SysOption::ControlType, "ControlType", sysrec::kControlType, 4, 0, -1},
    {SysOption::MusicVolume, "MusicVolume", sysrec::kMusicVolume, 1, 100, kVolumeMax},
    {SysOption::EffectVolume, "EffectVolume", sysrec::kEffectVolume, 1, 100, kVolumeMax},
    {SysOption::VoiceVolume, "VoiceVolume", sysrec::kVoiceVolume, 1, 100, kVolumeMax},
    {SysOption::StrategyAdvice, "StrategyAdvice", sysrec::kStrategyAdvice, 4, 0, -1},
    {SysOption::Difficulty, "Difficulty", sysrec::kDifficulty, 4, 0, -1},
    {SysOption::Lifespan, "Lifespan", sysrec::kLifespan, 4, 0, -1},
    {SysOption::DeathInBattle, "DeathInBattle", sysrec::kDeathInBattle, 4, 1, -1},
    {SysOption::Women, "Women", sysrec::kWomen, 4, 0, -1},
    {SysOption::AppearanceCities, "AppearanceCities", sysrec::kAppearanceCities, 4, 0, -1},
    {SysOption::HistoricalEvents, "HistoricalEvents", sysrec::kHistoricalEvents, 4, 0, -1},
    {SysOption::GoldIncome, "GoldIncome", sysrec::kGoldIncome, 4, 0, -1},
    {SysOption::FoodIncome, "FoodIncome", sysrec::kFoodIncome, 4, 0, -1},
    {SysOption::Recruitment, "Recruitment", sysrec::kRecruitment, 4, 0, -1},
    {SysOption::OtherBattles, "OtherBattles", sysrec::kOtherBattles, 4, 0, -1},
    {SysOption::PauseWhileSelecting, "PauseWhileSelecting", sysrec::kPauseWhileSelecting, 4, 0, -1},
    {SysOption::OfficerPromotion, "OfficerPromotion", sysrec::kOfficerPromotion, 4, 0, -1},
    {SysOption::NewItems, "NewItems", sysrec::kNewItems, 4, 0, -1},
    {SysOption::EditReflection, "EditReflection", sysrec::kEditReflection, 4, 0, -1},
    {SysOption::InGameEditing, "InGameEditing", sysrec::kInGameEditing, 4, 0, -1},
    {SysOption::TroopInformation, "TroopInformation", sysrec::kTroopInformation, 4, 0, -1},
    {SysOption::BattlePresentation, "BattlePresentation", sysrec::kBattlePresentation, 4, 0, -1},
    {SysOption::InfoWinPage, "InfoWinPage", sysrec::kInfoWinPage, 4, 0, -1},
    {SysOption::ViewMode, "ViewMode", sysrec::kViewMode, 4, 0, -1},
    {SysOption::BattleZoom, "BattleZoom", sysrec::kBattleZoom, 4, 0, -1},
    {SysOption::BattleSpeed, "BattleSpeed", sysrec::kBattleSpeed, 4, 1, -1},
    {SysOption::BattleDelegation, "BattleDelegation", sysrec::kBattleDelegation, 4, 0, -1},
    {SysOption::Commentary, "Commentary", sysrec::kCommentary, 4, 1, -1},
    {SysOption::TacticCutIn, "TacticCutIn", sysrec::kTacticCutIn, 4, 1, -1},
};
static_assert(std::size(kOptions) == static_cast<std::size_t>(SysOption::Count));

// Checked at compile time: each row sits at its enum index and ends inside the record. A 4-byte
// option may start at 1256 at the latest. Overlap between two options is not checked.
constexpr bool OptionsInOrder() {
    for (std::size_t k = 0; k < std::size(kOptions); ++k) {
        if (static_cast<std::size_t>(kOptions[k].id) != k) return false;
        if (kOptions[k].offset + kOptions[k].bytes > sysrec::kSize) return false;
    }
    return true;
}
static_assert(OptionsInOrder(), "option table out of order or outside the record");

// Words that default to 1 and that no accessor names.
constexpr std::size_t kOneWords[] = {sysrec::kWord40, sysrec::kWord44, sysrec::kWord48,
                                     sysrec::kWord276, sysrec::kWord280, sysrec::kWord304};

// Ids always revealed.
constexpr int32_t kAlwaysRevealed[] = {143, 521, 524, 531, 547};
// These ids lie outside the revealed spans and so have no bit, whereas the single ids above do
// have one that is not consulted.
constexpr int32_t kAlwaysRevealedFirst = 1300;
constexpr int32_t kAlwaysRevealedLast = 1349;

// Writes the bytes one at a time so the layout does not depend on the host's byte order:
// 0x01020304 is stored as 04 03 02 01. A word that would cross the end is dropped whole, never
// written in part.
void PutWord(std::span<uint8_t, sysrec::kSize> r, std::size_t offset, uint32_t v) {
    if (offset + 4 > sysrec::kSize) return;
    r[offset] = static_cast<uint8_t>(v);
    r[offset + 1] = static_cast<uint8_t>(v >> 8);
    r[offset + 2] = static_cast<uint8_t>(v >> 16);
    r[offset + 3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace

std::span<const SysOptionInfo> SysOptionTable() { return kOptions; }

// An id past the table, such as Count, yields row 0 (BattleAiLevel), so the returned reference is
// valid for any argument.
const SysOptionInfo& GetSysOptionInfo(SysOption id) {
    auto k = static_cast<std::size_t>(id);
    return kOptions[k < std::size(kOptions) ? k : 0];
}

void InitSystemRecordDefaults(std::span<uint8_t, sysrec::kSize> record) {
    for (const SysOptionInfo& o : kOptions) {
        // Zero defaults are skipped, which is why the record must be zeroed beforehand; otherwise
        // those options would keep their old values.
        if (o.defaultValue == 0) continue;
        if (o.bytes == 1) {
            record[o.offset] = static_cast<uint8_t>(o.defaultValue);
        } else {
            PutWord(record, o.offset, static_cast<uint32_t>(o.defaultValue));
        }
    }
    for (std::size_t off : kOneWords) PutWord(record, off, 1);
}

SystemRecord::SystemRecord() { InitSystemRecordDefaults(bytes_); }

void SystemRecord::ResetToDefaults() {
    // Clears the whole record, so unlocks, play time and the login id go as well as the options.
    bytes_.fill(0);
    InitSystemRecordDefaults(bytes_);
}

uint32_t SystemRecord::Word(std::size_t offset) const {
    if (offset + 4 > sysrec::kSize) return 0;
    // Each byte is widened to unsigned before shifting, as a promoted signed int could not hold
    // 0x80 << 24.
    return static_cast<uint32_t>(bytes_[offset]) | static_cast<uint32_t>(bytes_[offset + 1]) << 8 |
           static_cast<uint32_t>(bytes_[offset + 2]) << 16 | static_cast<uint32_t>(bytes_[offset + 3]) << 24;
}

void SystemRecord::SetWord(std::size_t offset, uint32_t value) { PutWord(bytes_, offset, value); }

uint8_t SystemRecord::Byte(std::size_t offset) const { return offset < sysrec::kSize ? bytes_[offset] : 0; }

void SystemRecord::SetByte(std::size_t offset, uint8_t value) {
    if (offset < sysrec::kSize) bytes_[offset] = value;
}

// No clamp is applied on reading: a volume byte of 200 loaded through Bytes() comes back as 200.
// Words keep their sign, so a stored -1 reads as -1.
int32_t SystemRecord::Get(SysOption option) const {
    const SysOptionInfo& o = GetSysOptionInfo(option);
    return o.bytes == 1 ? static_cast<int32_t>(Byte(o.offset)) : static_cast<int32_t>(Word(o.offset));
}

void SystemRecord::Set(SysOption option, int32_t value) {
    const SysOptionInfo& o = GetSysOptionInfo(option);
    // Clamping has to come before the narrowing below: a volume of 300 becomes 100, while a bare
    // cast to a byte would give 44. The test also keeps -1 from reaching std::clamp as an upper
    // bound below the lower one.
    if (o.clampMax >= 0) value = std::clamp(value, 0, o.clampMax);
    if (o.bytes == 1) {
        SetByte(o.offset, static_cast<uint8_t>(value));
    } else {
        SetWord(o.offset, static_cast<uint32_t>(value));
    }
}

bool SystemRecord::TestBit(const sysrec::BitSpan& span, int32_t id) const {
    if (id < span.first || id > span.last) return false;
    // Example from the span that starts at 1150: id 1200 gives k = 50, so the word at 448 + 4 =
    // 452 and bit 18.
    auto k = static_cast<uint32_t>(id - span.first);
    return (Word(span.offset + 4 * (k / 32)) >> (k % 32)) & 1u;
}

void SystemRecord::SetBit(const sysrec::BitSpan& span, int32_t id, bool on) {
    if (id < span.first || id > span.last) return;
    auto k = static_cast<uint32_t>(id - span.first);
    std::size_t off = span.offset + 4 * (k / 32);
    // The word is read, changed and written back so that its other 31 bits survive.
    uint32_t w = Word(off);
    uint32_t bit = 1u << (k % 32);
    SetWord(off, on ? (w | bit) : (w & ~bit));
}

// The fixed ids are tested first and win over a stored bit. The spans do not overlap, so the first
// match decides; ids in the gap 900-1149 fall through to 0.
int SystemRecord::IsPersonRevealed(int32_t id) const {
    if (id >= kAlwaysRevealedFirst && id <= kAlwaysRevealedLast) return 1;
    for (int32_t a : kAlwaysRevealed)
        if (id == a) return 1;
    for (const sysrec::BitSpan& s : sysrec::kRevealedSpans)
        if (id >= s.first && id <= s.last) return TestBit(s, id) ? 1 : 0;
    return 0;
}

void SystemRecord::RevealPerson(int32_t id) {
    for (const sysrec::BitSpan& s : sysrec::kRevealedSpans) SetBit(s, id, true);  // only the span holding id changes
}

int SystemRecord::IsSpecialPersonUnlocked(int32_t id) const {
    const sysrec::BitSpan& s = sysrec::kSpecialUnlockSpan;
    // Needed before TestBit, which answers false outside the span, the opposite of what is wanted
    // here: 1232 gives 1, while 1150 gives 0 until unlocked.
    if (id < s.first || id > s.last) return 1;
    return TestBit(s, id) ? 1 : 0;
}

void SystemRecord::UnlockSpecialPerson(int32_t id) { SetBit(sysrec::kSpecialUnlockSpan, id, true); }

int SystemRecord::IsSecretPlanDeveloped(int32_t plan) const {
    return TestBit(sysrec::kDevelopedPlanSpan, plan) ? 1 : 0;
}

void SystemRecord::MarkSecretPlanDeveloped(int32_t plan) { SetBit(sysrec::kDevelopedPlanSpan, plan, true); }

int32_t SystemRecord::GetSecretPlanUseCount(int32_t plan) const {
    if (plan < 0 || plan >= sysrec::kSecretPlanCount) return 0;
    return Byte(sysrec::kBestPlanUses + static_cast<std::size_t>(plan));
}

// Overwrites the stored count even with a lower one; keeping the best value is up to the caller.
// Without the clamp, a count of 256 would be stored as 0.
void SystemRecord::SetSecretPlanUseCount(int32_t plan, int32_t count) {
    if (plan < 0 || plan >= sysrec::kSecretPlanCount) return;
    SetByte(sysrec::kBestPlanUses + static_cast<std::size_t>(plan), static_cast<uint8_t>(std::clamp(count, 0, 255)));
}

int32_t SystemRecord::GetBestPlanTotal() const { return static_cast<int32_t>(Word(sysrec::kBestPlanTotal)); }

void SystemRecord::SetBestPlanTotal(int32_t total) { SetWord(sysrec::kBestPlanTotal, static_cast<uint32_t>(total)); }

void SystemRecord::AddPlayTime(uint32_t ms) {
    uint32_t now = PlayTimeMs();
    // Unsigned addition wraps, so a sum below the old value reveals overflow: 0xFFFFFFF0 + 0x20
    // gives 0x10.
    uint32_t sum = now + ms;
    SetWord(sysrec::kPlayTimeMs, sum < now ? 0xFFFFFFFFu : sum);  // saturate instead of wrapping to 0
}

void SystemRecord::CopyLoginId(char* dst, std::size_t size) const {
    // At most 16 bytes of text: the 17th byte is the terminator even in a damaged record.
    char id[sysrec::kLoginIdBytes] = {};
    std::memcpy(id, bytes_.data() + sysrec::kLoginId, sysrec::kLoginIdBytes - 1);
    CopySjisString(dst, size, id);
}

void SystemRecord::SetLoginId(const char* text) {
    if (!text) return;
    char id[sysrec::kLoginIdBytes] = {};
    CopySjisString(id, sizeof id, text);
    // The zero-filled buffer is copied at its full 17 bytes, so a shorter id leaves no tail of a
    // longer earlier one.
    std::memcpy(bytes_.data() + sysrec::kLoginId, id, sizeof id);
}
