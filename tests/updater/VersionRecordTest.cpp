/*
 * Checks that version numbers written as scrambled text under a 32-bit key read back intact, and
 * that damaged or foreign text is refused. The earlier tests go through the store and an ini file,
 * while the later ones call BuildVersionText and ParseVersionText directly to see the words inside
 * the text. The seconds source that feeds the scrambler is shared state, so a test that replaces
 * it sets it back to nullptr before it parses. Tests that touch the settings create an Environment
 * first, which keeps them out of the real user folders.
 */
#include "updater/VersionRecord.h"

#include <gtest/gtest.h>

#include "UpdaterTestKit.h"
#include "frame/system/SettingScrambler.h"
#include "platform/Clock.h"

using namespace updater;

namespace {

TEST(VersionRecord, TwoNumbersRoundTripInBothLocations) {
    updtest::Environment env;
    CMMORPGBaseVersionInfo v;
    platform::SettingsStore key = platform::ProgramSettings();
    const std::string ini = env.Path("install.ini");
    uint32_t a = 9, b = 9;
    ASSERT_TRUE(v.WriteRegistryVersion32(key, 0x1234ABCD, 2, 3));
    ASSERT_TRUE(v.ReadRegistryVersion32(key, 0x1234ABCD, a, b));
    EXPECT_EQ(a, 2u);
    EXPECT_EQ(b, 3u);
    ASSERT_TRUE(v.WriteIniVersion32(ini, 77, 0xFFFFFFFF, 0));
    ASSERT_TRUE(v.ReadIniVersion32(ini, 77, a, b));
    EXPECT_EQ(a, 0xFFFFFFFFu);
    EXPECT_EQ(b, 0u);
    ASSERT_TRUE(v.WriteIniVersion16(ini, 0xABCD0102, 0x1234, 7));
    ASSERT_TRUE(v.ReadIniVersion16(ini, 0xABCD0102, a, b));
    EXPECT_EQ(a, 0x1234u);
    EXPECT_EQ(b, 7u);
    ASSERT_TRUE(v.WriteRegistryVersion16(key, 5, 2, 3));
    ASSERT_TRUE(v.ReadRegistryVersion16(key, 5, a, b));
    EXPECT_EQ(a, 2u);
    EXPECT_EQ(b, 3u);
    // A two-number reader does not take a one-word record.
    EXPECT_FALSE(v.ReadRegistryVersion32(key, 5, a, b));
    // The last successful read left 2 in a, so 0 here shows that a failed read clears its output.
    EXPECT_EQ(a, 0u);
}

TEST(VersionRecord, AnotherKeyFailsOrGivesOtherNumbers) {
    updtest::Environment env;
    platform::SettingsStore key = platform::ProgramSettings();
    ASSERT_TRUE(CMMORPGBaseVersionInfo::Write(key, 1000, false, 2, 3));
    for (uint32_t other : {1001u, 0u, 0xFFFFFFFFu}) {
        uint32_t a = 0, b = 0;
        bool ok = CMMORPGBaseVersionInfo::Read(key, other, false, a, b);
        // A wrong key may still decode to something that parses, so success alone is no failure;
        // only getting both 2 and 3 back would be.
        EXPECT_TRUE(!ok || a != 2 || b != 3) << other;
    }
}

uint32_t g_seconds = 100;
uint32_t Seconds() { return g_seconds; }

TEST(VersionRecord, TwoWritesAtDifferentTimesDifferAndBothRead) {
    updtest::Environment env;
    platform::VirtualClockScope clock(1000);
    scrambler::SetSecondsSource(Seconds);
    platform::SettingsStore key = platform::ProgramSettings();
    std::string first, second;
    g_seconds = 100;
    ASSERT_TRUE(CMMORPGBaseVersionInfo::Write(key, 42, false, 2, 3));
    key.ReadString("PL", first);
    g_seconds = 101;
    platform::AdvanceVirtualClock(7);
    ASSERT_TRUE(CMMORPGBaseVersionInfo::Write(key, 42, false, 2, 3));
    key.ReadString("PL", second);
    // Cleared ahead of the loop, because a failing ASSERT there leaves the test at once and would
    // skip a later reset.
    scrambler::SetSecondsSource(nullptr);
    EXPECT_NE(first, second);
    for (const std::string& text : {first, second}) {
        uint32_t w[2];
        ASSERT_TRUE(ParseVersionText(text, 42, w, 2));
        // The stored words are mixed with the key: for key 42, 2 becomes 0x02000000 ^ 0x2A =
        // 0x0200002A, and 3 becomes 0x03000000 ^ 0xFFFFFFD5 = 0xFCFFFFD5.
        EXPECT_EQ(w[0], 42u ^ __builtin_bswap32(2u));
        EXPECT_EQ(w[1], __builtin_bswap32(3u) ^ ~42u);
    }
}

TEST(VersionRecord, AGivenFirstByteAndSaltRepeatTheText) {
    // A constant time leaves the last argument, 0x2D or 0x2E, as the only input that differs
    // between the texts.
    scrambler::SetSecondsSource([]() -> uint32_t { return 0x5F000000u; });
    const uint32_t words[2] = {0x01000100u, 7u};
    const std::string a = BuildVersionText(42, words, 2, 0x2D);
    const std::string b = BuildVersionText(42, words, 2, 0x2D);
    const std::string other = BuildVersionText(42, words, 2, 0x2E);
    scrambler::SetSecondsSource(nullptr);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, other);
    for (const std::string& text : {a, other}) {
        uint32_t w[2] = {};
        ASSERT_TRUE(ParseVersionText(text, 42, w, 2));
        EXPECT_EQ(w[0], words[0]);
        EXPECT_EQ(w[1], words[1]);
    }
}

TEST(VersionRecord, UnreadableRecords) {
    updtest::Environment env;
    platform::SettingsStore key = platform::ProgramSettings();
    uint32_t a = 5, b = 5;
    EXPECT_FALSE(CMMORPGBaseVersionInfo::Read(key, 1, false, a, b));  // missing
    ASSERT_TRUE(key.WriteDword("PL", 3));
    EXPECT_FALSE(CMMORPGBaseVersionInfo::Read(key, 1, false, a, b));  // a DWORD is not a record
    EXPECT_EQ(a, 0u);
    // Number lists built by hand, scrambled and layered like real records.
    auto stored = [](const std::string& list) {
        std::string s;
        // The 9 must match the key given to ParseVersionText below.
        scrambler::EncodeSettingStringWithSalt(9, 1, list, s);
        std::vector<uint8_t> layered{0x10};
        uint8_t running = 0x10;
        // Runs one step past the end to append a terminating zero, which is XORed like the other
        // bytes. The leading 0x10 stays plain and is also the first XOR value.
        for (std::size_t i = 0; i <= s.size(); ++i) {
            layered.push_back((i < s.size() ? static_cast<uint8_t>(s[i]) : 0) ^ running);
            running = static_cast<uint8_t>(running + kSecondLayerStep);
        }
        return scrambler::EncodeSixBit(layered);
    };
    uint32_t w[2];
    // Words are hexadecimal in either case, each closed by a bar.
    EXPECT_TRUE(ParseVersionText(stored("1a2b|3C4D|"), 9, w, 2));
    EXPECT_EQ(w[0], 0x1a2bu);
    EXPECT_EQ(w[1], 0x3c4du);
    // Eight digits fill 32 bits exactly, the longest word accepted.
    EXPECT_TRUE(ParseVersionText(stored("ffffffff|1|"), 9, w, 2));
    EXPECT_FALSE(ParseVersionText(stored("123456789|1|"), 9, w, 2));  // nine digits
    EXPECT_FALSE(ParseVersionText(stored("1a2b|"), 9, w, 2));         // too few words
    EXPECT_FALSE(ParseVersionText(stored("|1|"), 9, w, 2));
    EXPECT_FALSE(ParseVersionText(std::string(4096, 'A'), 9, w, 2));  // longer than a stored text may be
    EXPECT_FALSE(ParseVersionText("", 9, w, 1));
}

}  // namespace
