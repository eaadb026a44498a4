#include "frame/system/SettingScrambler.h"

#include <gtest/gtest.h>

#include <vector>

using namespace scrambler;

namespace {

TEST(SettingScrambler, KeystreamFollowsItsLaggedRecurrence) {
    // Every word after the first 521 is the XOR of the words 521 and 32 places back.
    for (uint32_t seed : {0u, 1u, 0xDEADBEEFu}) {
        Keystream ks(seed);
        std::vector<uint32_t> w(2000);
        for (auto& x : w) x = ks.NextWord();
        for (std::size_t n = 521; n < w.size(); ++n) ASSERT_EQ(w[n], w[n - 521] ^ w[n - 32]) << seed << " " << n;
    }
}

TEST(SettingScrambler, GoldenKeystreamWords) {
    struct Case {
        uint32_t seed;
        uint32_t words[4];
    };
    // Pinned: a change of any constant makes stored records unreadable.
    const Case cases[] = {
#include "tests/frame/SettingScramblerGolden.inc"
    };
    for (const Case& c : cases) {
        Keystream ks(c.seed);
        for (uint32_t expected : c.words) EXPECT_EQ(ks.NextWord(), expected) << std::hex << c.seed;
    }
}

TEST(SettingScrambler, SixBitPackingBitForBit) {
    // Low bits first: b0 = 0b11'000001 gives characters 1 and 3.
    EXPECT_EQ(EncodeSixBit(std::vector<uint8_t>{0xC1}), "13");
    // b0 = 0xFF, b1 = 0x0F: 63 | (3 + (15 << 2) = 63) | (0)
    EXPECT_EQ(EncodeSixBit(std::vector<uint8_t>{0xFF, 0x0F}), "__0");
    // b0 = 0x00, b1 = 0xF0, b2 = 0xFF: 0, 0, 15 | (3 << 4) = 63, 63
    EXPECT_EQ(EncodeSixBit(std::vector<uint8_t>{0x00, 0xF0, 0xFF}), "00__");
    EXPECT_EQ(DecodeSixBit("13"), (std::vector<uint8_t>{0xC1, 0x00}));
    EXPECT_EQ(DecodeSixBit("__0"), (std::vector<uint8_t>{0xFF, 0x0F, 0x00}));
    EXPECT_EQ(DecodeSixBit("00__"), (std::vector<uint8_t>{0x00, 0xF0, 0xFF}));
    EXPECT_EQ(SixBitCharValue('0'), 0);
    EXPECT_EQ(SixBitCharValue('_'), 63);
    EXPECT_EQ(SixBitCharValue('+'), -1);
    for (std::size_t n : {0u, 1u, 2u, 3u, 4u, 100u}) {
        EXPECT_EQ(SixBitTextSize(n), (4 * n + 8) / 3 + 1);
        std::vector<uint8_t> bytes(n, 0xA5);
        std::string text = EncodeSixBit(bytes);
        EXPECT_LT(text.size(), SixBitTextSize(n));
        EXPECT_LE(DecodeSixBit(text).size(), SixBitByteSize(text.size()));
    }
    char small[3];
    EXPECT_EQ(EncodeSixBitText(reinterpret_cast<const uint8_t*>("abc"), 3, small, sizeof small), 0u);
    uint8_t out[2];
    EXPECT_EQ(DecodeSixBitText("0000", out, sizeof out), 0u);  // the buffer fills up
}

TEST(SettingScrambler, RoundTripsWithFixedSalts) {
    const struct {
        uint32_t key, salt;
        const char* text;
    } cases[] = {{0, 0, "a"}, {0x12345678, 1, "password"}, {0xFFFFFFFF, 0x7FFFFFFF, "\x83\x41\x83\x43 sjis"},
                 {42, 1700000000, "a somewhat longer text with | and = inside"}};
    for (const auto& c : cases) {
        std::string packed, back;
        ASSERT_TRUE(EncodeSettingStringWithSalt(c.key, c.salt, c.text, packed));
        for (char ch : packed) EXPECT_GE(SixBitCharValue(ch), 0);
        ASSERT_TRUE(DecodeSettingString(packed, c.key, back));
        EXPECT_EQ(back, c.text);
    }
}

TEST(SettingScrambler, GoldenRecords) {
    std::string packed;
    ASSERT_TRUE(EncodeSettingStringWithSalt(0x0BADF00D, 1234567890, "2|3|", packed));
    EXPECT_EQ(packed, "VB_E2zwWJnHJ");
    ASSERT_TRUE(EncodeSettingStringWithSalt(7, 0, "proxy", packed));
    EXPECT_EQ(packed, "700004ILfP1iV1");
}

uint32_t g_seconds = 0;
uint32_t FakeSeconds() { return g_seconds; }

TEST(SettingScrambler, TwoSecondsGiveTwoTextsThatBothDecode) {
    SetSecondsSource(FakeSeconds);
    std::string a, b, back;
    g_seconds = 1000;
    ASSERT_TRUE(EncodeSettingString(99, "same text", a));
    g_seconds = 1001;
    ASSERT_TRUE(EncodeSettingString(99, "same text", b));
    SetSecondsSource(nullptr);
    EXPECT_NE(a, b);
    ASSERT_TRUE(DecodeSettingString(a, 99, back));
    EXPECT_EQ(back, "same text");
    ASSERT_TRUE(DecodeSettingString(b, 99, back));
    EXPECT_EQ(back, "same text");
}

TEST(SettingScrambler, AnotherKeyGarblesWithoutFailing) {
    std::string packed, back;
    ASSERT_TRUE(EncodeSettingStringWithSalt(1, 555, "secret-ish text", packed));
    ASSERT_TRUE(DecodeSettingString(packed, 2, back));
    EXPECT_NE(back, "secret-ish text");
}

TEST(SettingScrambler, FailuresReturnFalse) {
    std::string out = "untouched";
    EXPECT_FALSE(EncodeSettingString(1, "", out));
    EXPECT_FALSE(DecodeSettingString("", 1, out));
    std::string packed;
    ASSERT_TRUE(EncodeSettingStringWithSalt(1, 555, "text", packed));
    for (std::size_t at = 0; at < 4; ++at) {
        std::string bad = packed;
        bad[at] = '+';  // outside the alphabet
        EXPECT_FALSE(DecodeSettingString(bad, 1, out)) << at;
    }
    EXPECT_FALSE(DecodeSettingString("00000", 1, out));  // packs to 3 bytes
    EXPECT_EQ(out, "untouched");
}

}  // namespace
