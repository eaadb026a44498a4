/*
 * The tests fix the byte layout of the system record: its defaults, the offset and size of each
 * option, the bit tables and the login id. Values go in through the setters and are then compared
 * with the raw bytes, so a getter and setter that share the same mistake do not hide it. Since the
 * record is a fixed block of sysrec::kSize bytes, moving a field breaks these tests even if all
 * accessors still agree.
 */
#include "frame/system/SystemRecord.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

namespace {

// Builds the word from single bytes, lowest first, so the result depends neither on the byte order
// of the machine nor on the alignment of the offset. The caller keeps off + 3 inside the record.
uint32_t WordAt(const SystemRecord& r, std::size_t off) {
    const uint8_t* p = r.Bytes().data() + off;
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

TEST(FrameSystemRecord, DefaultsTable) {
    struct Case {
        std::size_t offset;
        uint8_t bytes;
        uint32_t value;
    };
    // Every non-zero default of a fresh record; all other bytes are zero.
    const std::vector<Case> nonZero = {
        {24, 4, 1},   {40, 4, 1},   {44, 4, 1},   {48, 4, 1},   {56, 1, 100}, {57, 1, 100}, {58, 1, 100},
        {200, 4, 1},  {276, 4, 1},  {280, 4, 1},  {304, 4, 1},  {sysrec::kBattleSpeed, 4, 1},
        {sysrec::kCommentary, 4, 1}, {sysrec::kTacticCutIn, 4, 1},
    };
    SystemRecord r;
    std::vector<uint8_t> expected(sysrec::kSize, 0);
    // Spreads each value over its bytes, lowest first: offset 24 with four bytes and value 1
    // becomes 1, 0, 0, 0, and a volume fills one byte with 100.
    for (const Case& c : nonZero) {
        for (uint8_t k = 0; k < c.bytes; ++k) expected[c.offset + k] = static_cast<uint8_t>(c.value >> (8 * k));
    }
    // Comparing every byte also catches a default that appears where the table expects zero.
    for (std::size_t k = 0; k < sysrec::kSize; ++k) {
        EXPECT_EQ(r.Bytes()[k], expected[k]) << "byte " << k;
    }
    // The zeroed-record form gives the same bytes.
    std::vector<uint8_t> raw(sysrec::kSize, 0);
    // The buffer is cleared beforehand, as this form is given a zeroed record to fill in.
    InitSystemRecordDefaults(std::span<uint8_t, sysrec::kSize>(raw.data(), sysrec::kSize));
    EXPECT_EQ(raw, expected);
}

TEST(FrameSystemRecord, NamedOffsetsOfTheEstablishedLayout) {
    struct Case {
        SysOption option;
        std::size_t offset;
    };
    const std::vector<Case> cases = {
        {SysOption::BattleAiLevel, 20},     {SysOption::ScrollSpeed, 24},       {SysOption::MessageSpeed, 28},
        {SysOption::ControlType, 32},       {SysOption::MusicVolume, 56},       {SysOption::EffectVolume, 57},
        {SysOption::VoiceVolume, 58},       {SysOption::StrategyAdvice, 184},   {SysOption::Difficulty, 192},
        {SysOption::Lifespan, 196},         {SysOption::DeathInBattle, 200},    {SysOption::Women, 204},
        {SysOption::AppearanceCities, 224}, {SysOption::HistoricalEvents, 228}, {SysOption::GoldIncome, 232},
        {SysOption::FoodIncome, 236},       {SysOption::Recruitment, 240},      {SysOption::OtherBattles, 244},
        {SysOption::PauseWhileSelecting, 248}, {SysOption::OfficerPromotion, 388}, {SysOption::NewItems, 392},
        {SysOption::EditReflection, 396},   {SysOption::InGameEditing, 400},    {SysOption::TroopInformation, 404},
        {SysOption::BattlePresentation, 408},
    };
    // The numbers are written out instead of taken from the constants, so changing a constant by
    // accident shows up here.
    for (const Case& c : cases) EXPECT_EQ(GetSysOptionInfo(c.option).offset, c.offset) << GetSysOptionInfo(c.option).name;
    EXPECT_EQ(sysrec::kPlayTimeMs, 284u);
    EXPECT_EQ(sysrec::kRevealed0, 76u);
    EXPECT_EQ(sysrec::kRevealed800, 176u);
}

TEST(FrameSystemRecord, EveryOptionRoundTripsAtItsOffsetLittleEndian) {
    for (const SysOptionInfo& o : SysOptionTable()) {
        // A fresh record for each option keeps the value of one from hiding a wrong offset of
        // another.
        SystemRecord r;
        // The four bytes all differ, so a swapped order is noticed: 04 must come first and 01
        // last. One-byte options get 77, which lies within the 0 to 100 that volumes are clamped
        // to.
        const int32_t value = o.bytes == 1 ? 77 : 0x01020304;
        r.Set(o.id, value);
        EXPECT_EQ(r.Get(o.id), value) << o.name;
        if (o.bytes == 4) {
            EXPECT_EQ(r.Bytes()[o.offset], 0x04) << o.name;
            EXPECT_EQ(r.Bytes()[o.offset + 3], 0x01) << o.name;
        } else {
            EXPECT_EQ(r.Bytes()[o.offset], 77) << o.name;
        }
    }
}

TEST(FrameSystemRecord, FieldsDoNotOverlap) {
    struct Range {
        const char* name;
        std::size_t offset, bytes;
    };
    // Fields that are not in the option table are listed by hand; the options and bit tables are
    // appended below. A new field outside those belongs in this list, or its bytes count as free.
    std::vector<Range> ranges = {
        {"login", sysrec::kLoginId, sysrec::kLoginIdBytes},
        {"word40", 40, 4}, {"word44", 44, 4}, {"word48", 48, 4}, {"word276", 276, 4}, {"word280", 280, 4},
        {"word304", 304, 4}, {"playtime", sysrec::kPlayTimeMs, 4},
        {"bestUses", sysrec::kBestPlanUses, 60}, {"bestTotal", sysrec::kBestPlanTotal, 4},
        {"officerNotice", sysrec::kOfficerRecordsNotice, 4},
        // Words carried over from the base edition that nothing reads yet.
        {"carried36", 36, 4}, {"carried52", 52, 4}, {"carried60", 60, 12}, {"carried188", 188, 4},
        {"carried288", 288, 16}, {"carried308", 308, 4}, {"carried328", 328, 4}, {"carried420", 420, 20},
    };
    for (const SysOptionInfo& o : SysOptionTable()) ranges.push_back({o.name, o.offset, o.bytes});
    auto bits = [&](const sysrec::BitSpan& s, const char* n) {
        std::size_t count = static_cast<std::size_t>(s.last - s.first + 1);
        // Bit tables occupy whole 32-bit words, so the bit count is rounded up: 960 flags give
        // (960 + 31) / 32 = 30 words, or 120 bytes.
        ranges.push_back({n, s.offset, 4 * ((count + 31) / 32)});
    };
    for (const sysrec::BitSpan& s : sysrec::kRevealedSpans) bits(s, "revealed");
    bits(sysrec::kSpecialUnlockSpan, "unlock");
    bits(sysrec::kDevelopedPlanSpan, "plans");
    bits(sysrec::kFlagSpan, "flags");
    bits(sysrec::kSeenComboSpan, "combos");
    bits(sysrec::kTutorialSpan, "tutorial");
    bits(sysrec::kOnceNoticeSpan, "notices");
    // One entry per byte of the record, naming the field that claimed it; null means still free.
    std::vector<const char*> owner(sysrec::kSize, nullptr);
    for (const Range& r : ranges) {
        // Must be fatal, because the loop below indexes owner with these offsets.
        ASSERT_LE(r.offset + r.bytes, sysrec::kSize) << r.name;
        for (std::size_t k = r.offset; k < r.offset + r.bytes; ++k) {
            EXPECT_EQ(owner[k], nullptr) << r.name << " overlaps " << owner[k] << " at byte " << k;
            owner[k] = r.name;
        }
    }
}

TEST(FrameSystemRecord, VolumesClampAndOtherOptionsStoreUnchanged) {
    SystemRecord r;
    struct Case {
        int32_t in, out;
    };
    // Volumes are held to 0 to 100 before they are stored in their single byte, so 255 reads back
    // as 100 and -5 as 0.
    for (const Case& c : std::vector<Case>{{0, 0}, {55, 55}, {100, 100}, {101, 100}, {255, 100}, {-5, 0}}) {
        r.Set(SysOption::MusicVolume, c.in);
        EXPECT_EQ(r.Get(SysOption::MusicVolume), c.out) << c.in;
    }
    r.Set(SysOption::MessageSpeed, 9);
    EXPECT_EQ(r.Get(SysOption::MessageSpeed), 9);
    // -1 must survive the trip through the four raw bytes with its sign.
    r.Set(SysOption::Difficulty, -1);
    EXPECT_EQ(r.Get(SysOption::Difficulty), -1);
}

TEST(FrameSystemRecord, RevealedOfficersTable) {
    struct Case {
        int32_t id;
        int before;       // fresh record
        int afterReveal;  // after RevealPerson(id)
    };
    // Three kinds of id appear here: those that start hidden and can be revealed, those that count
    // as revealed in a fresh record, such as 143 or 1300, and those that stay hidden even after
    // RevealPerson, such as 900 to 1149, 1350 and ids out of range.
    const std::vector<Case> cases = {
        {0, 0, 1},       {799, 0, 1},     {800, 0, 1},     {863, 0, 1},     {864, 0, 1},  {899, 0, 1},
        {900, 0, 0},     {1149, 0, 0},    {1150, 0, 1},    {1299, 0, 1},    {143, 1, 1},  {521, 1, 1},
        {524, 1, 1},     {531, 1, 1},     {547, 1, 1},     {1300, 1, 1},    {1349, 1, 1}, {1350, 0, 0},
        {-1, 0, 0},      {1499, 0, 0},
    };
    for (const Case& c : cases) {
        SystemRecord r;
        EXPECT_EQ(r.IsPersonRevealed(c.id), c.before) << c.id;
        r.RevealPerson(c.id);
        EXPECT_EQ(r.IsPersonRevealed(c.id), c.afterReveal) << c.id;
    }
    // The bit of id 608 is bit 0 of the word at 76 + 76 (ids 0-607 are the first 19 words).
    SystemRecord r;
    r.RevealPerson(608);
    EXPECT_EQ(WordAt(r, 76 + 76), 1u);
    // Ids from 800 have their own words starting at 176: 801 - 800 = 1, so bit 1 is set and the
    // word reads 2, while 800 stays hidden.
    r.RevealPerson(801);
    EXPECT_EQ(WordAt(r, 176), 2u);
    EXPECT_EQ(r.IsPersonRevealed(800), 0);
}

TEST(FrameSystemRecord, SpecialOfficersPlansAndCounts) {
    SystemRecord r;
    EXPECT_EQ(r.IsSpecialPersonUnlocked(1150), 0);
    EXPECT_EQ(r.IsSpecialPersonUnlocked(1231), 0);
    EXPECT_EQ(r.IsSpecialPersonUnlocked(1232), 1);  // ids beyond the range count as unlocked
    EXPECT_EQ(r.IsSpecialPersonUnlocked(5), 1);
    r.UnlockSpecialPerson(1231);
    // 1300 lies outside the unlockable ids. The query already answers 1 for such an id, so there
    // is nothing to store.
    r.UnlockSpecialPerson(1300);  // ignored
    EXPECT_EQ(r.IsSpecialPersonUnlocked(1231), 1);
    EXPECT_EQ(r.IsSpecialPersonUnlocked(1230), 0);

    EXPECT_EQ(r.IsSecretPlanDeveloped(59), 0);
    r.MarkSecretPlanDeveloped(59);
    r.MarkSecretPlanDeveloped(60);  // ignored
    EXPECT_EQ(r.IsSecretPlanDeveloped(59), 1);
    EXPECT_EQ(r.IsSecretPlanDeveloped(60), 0);
    // Plan 59 falls in the second word, 4 bytes on, at bit 59 - 32 = 27.
    EXPECT_EQ(WordAt(r, sysrec::kDevelopedPlans + 4), 1u << 27);

    r.SetSecretPlanUseCount(0, 7);
    r.SetSecretPlanUseCount(59, 300);  // a byte: clamped to 255
    r.SetSecretPlanUseCount(60, 9);    // ignored
    EXPECT_EQ(r.GetSecretPlanUseCount(0), 7);
    EXPECT_EQ(r.GetSecretPlanUseCount(59), 255);
    // The ignored write leaves no trace, and reading an id outside 0 to 59 gives 0.
    EXPECT_EQ(r.GetSecretPlanUseCount(60), 0);
    EXPECT_EQ(r.GetSecretPlanUseCount(-1), 0);
    r.SetBestPlanTotal(2000);
    EXPECT_EQ(r.GetBestPlanTotal(), 2000);
}

TEST(FrameSystemRecord, BitSetsRejectIdsOutsideTheirSpan) {
    SystemRecord r;
    const SystemRecord fresh;
    // Each id lies just outside its span. Without the range check such a bit would land beyond the
    // table, possibly in a neighbouring field, so the whole record is compared with a fresh one.
    r.SetBit(sysrec::kFlagSpan, -1);
    r.SetBit(sysrec::kFlagSpan, 960);
    r.SetBit(sysrec::kTutorialSpan, 64);
    r.SetBit(sysrec::kOnceNoticeSpan, 4);
    EXPECT_TRUE(std::equal(r.Bytes().begin(), r.Bytes().end(), fresh.Bytes().begin())) << "nothing may change";
    r.SetBit(sysrec::kFlagSpan, 959);
    // Bit 959 is the last flag: 959 / 32 = 29, so its word starts 29 * 4 = 116 bytes in, and the
    // remainder 31 is the top bit.
    EXPECT_EQ(WordAt(r, sysrec::kFlagTable + 116), 0x80000000u);
    EXPECT_TRUE(r.TestBit(sysrec::kFlagSpan, 959));
    // The optional third argument clears the bit when false.
    r.SetBit(sysrec::kFlagSpan, 959, false);
    EXPECT_FALSE(r.TestBit(sysrec::kFlagSpan, 959));
}

TEST(FrameSystemRecord, PlayTimeSaturatesInsteadOfWrapping) {
    SystemRecord r;
    r.AddPlayTime(1000);
    EXPECT_EQ(r.PlayTimeMs(), 1000u);
    // In 32 bits 1000 + 0xFFFFFFFF would wrap to 999; the counter stops at its maximum instead.
    r.AddPlayTime(0xFFFFFFFFu);
    EXPECT_EQ(r.PlayTimeMs(), 0xFFFFFFFFu);
}

TEST(FrameSystemRecord, LoginIdIsSeventeenTerminatedBytes) {
    SystemRecord r;
    // Of the 26 letters the first 16 are kept, at bytes 0 to 15, and byte 16 holds the terminator.
    r.SetLoginId("abcdefghijklmnopqrstuvwxyz");
    char out[32];
    r.CopyLoginId(out, sizeof out);
    EXPECT_STREQ(out, "abcdefghijklmnop");
    EXPECT_EQ(r.Bytes()[16], 0);
    EXPECT_EQ(r.Bytes()[17], 0) << "byte 17 is not part of the id";
    r.SetLoginId(nullptr);  // ignored
    r.CopyLoginId(out, sizeof out);
    EXPECT_STREQ(out, "abcdefghijklmnop");
    // A damaged record with no terminator still reads as at most 16 bytes.
    std::memset(r.Bytes().data(), 'x', 17);
    r.CopyLoginId(out, sizeof out);
    EXPECT_EQ(std::strlen(out), 16u);
}

}  // namespace
