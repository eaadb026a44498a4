#include "frame/text/Collation.h"
#include "frame/text/SjisString.h"

#include <gtest/gtest.h>

#include <string_view>

#include <cstring>
#include <string>
#include <vector>

namespace {

// "武将" in Shift-JIS: two double-byte characters.
const char kBusho[] = "\x95\x90\x8F\xAB";
// "ソ" (0x83 0x5C): its second byte is a backslash.
const char kSo[] = "\x83\x5C";

TEST(FrameParseInteger, TableOfCases) {
    struct Case {
        const char* text;
        int32_t expected;
    };
    const std::vector<Case> cases = {
        {"0", 0},          {"", 0},           {"42", 42},         {"+42", 42},       {"-42", -42},
        {"010", 8},        {"0x1F", 31},      {"0X1f", 31},       {"-0x10", -16},    {"00", 0},
        {"09", 9},         {"08", 8},         {"29", 29},         {"07", 7},         {"0x", 0},
        {"-", 0},          {"+", 0},          {"2147483647", 2147483647},
        {"-2147483648", INT32_MIN},
        {"4294967297", 1},  // wraps at 32 bits
        {"1a", 59},         // not validated: 'a' counts as 'a' - '0' = 49
        {"0xg", 16},        // letters count 10 and up in hexadecimal
    };
    for (const Case& c : cases) EXPECT_EQ(ParseInteger(c.text), c.expected) << '"' << c.text << '"';
    EXPECT_EQ(ParseInteger(nullptr), 0);
}

TEST(FrameParseInteger, NeverReadsPastTheTerminator) {
    // Each text is copied into a heap block of exactly its size: AddressSanitizer
    // reports any read past the terminator.
    struct Case {
        const char* text;
        int32_t expected;
    };
    for (const Case& c : {Case{"0", 0}, Case{"0x", 0}, Case{"-", 0}, Case{"+0", 0}, Case{"-0x", 0}, Case{"7", 7}}) {
        std::vector<char> block(c.text, c.text + std::strlen(c.text) + 1);
        EXPECT_EQ(ParseInteger(block.data()), c.expected) << c.text;
    }
}

TEST(FrameSjisString, LeadAndKanaBytes) {
    struct Case {
        int byte;
        int lead;
        int kana;
    };
    const std::vector<Case> cases = {{0x40, 0, 0}, {0x80, 0, 0}, {0x81, 1, 0}, {0x9F, 1, 0}, {0xA0, 0, 0},
                                     {0xA1, 0, 0}, {0xA5, 0, 0}, {0xA6, 0, 1}, {0xDF, 0, 1}, {0xE0, 1, 0}, {0xFC, 1, 0}, {0xFD, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(IsSjisLeadByte(static_cast<uint8_t>(c.byte)), c.lead) << c.byte;
        EXPECT_EQ(IsHalfWidthKatakana(static_cast<uint8_t>(c.byte)), c.kana) << c.byte;
    }
}

TEST(FrameSjisString, AStrayLeadByteIsOneByteAndSwallowsNothing) {
    struct Case {
        const char* text;
        int length;  // of the character at the start
    };
    const Case cases[] = {
        {"\x82\xA0", 2}, {"\x82\x40", 2}, {"\x82\x7E", 2}, {"\x82\\", 2}, {"\xFC\xFC", 2},
        {"\x82\n", 1},   {"\x82\r", 1},   {"\x82\x1B", 1}, {"\x82" "0", 1}, {"\x82\x7F", 1},
        {"\x82\xFD", 1}, {"\x82", 1},      {"a", 1},        {"", 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(SjisCharLength(c.text), c.length) << static_cast<int>(static_cast<uint8_t>(c.text[1]));
        EXPECT_EQ(SjisCharLength(c.text, std::strlen(c.text)), c.length);
    }
    EXPECT_EQ(SjisCharLength("\x82\xA0", 1), 1);  // the trail byte lies beyond what may be read

    // The walkers keep the line feed after a stray lead byte.
    char buf[16];
    CopySjisString(buf, 4, "ab\x82\ncd");
    EXPECT_STREQ(buf, "ab\x82");
    EXPECT_EQ(CountVisibleChars("ab\x82\ncd"), 6);
    GetPathFileName(buf, sizeof buf, "dir\x82/name");
    EXPECT_STREQ(buf, "name");
    EXPECT_EQ(SjisCharBoundary("ab\x82\ncd", 4), 4u);
}

TEST(FrameSjisString, CopySjisStringNeverSplitsADoubleByteCharacter) {
    struct Case {
        const char* src;
        std::size_t size;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {kBusho, 5, kBusho},           // 4 bytes + terminator fit
        {kBusho, 4, "\x95\x90"},       // 3 bytes of room: the second character would split
        {kBusho, 3, "\x95\x90"},
        {kBusho, 2, ""},               // 1 byte of room: the first character would split
        {"a\x95\x90", 3, "a"},
        {"ab", 1, ""},
        {"\xB1\xB2\xB3", 3, "\xB1\xB2"},  // half-width kana are single bytes
        {nullptr, 4, ""},
    };
    for (const Case& c : cases) {
        char buf[16];
        std::memset(buf, 'Z', sizeof buf);
        CopySjisString(buf, c.size, c.src);
        EXPECT_STREQ(buf, c.expected) << "size " << c.size;
        EXPECT_EQ(buf[c.size], 'Z') << "wrote past the buffer";
    }
}

TEST(FrameSjisString, CopySjisStringNTakesTheSmallerLimit) {
    char buf[16];
    CopySjisStringN(buf, sizeof buf, kBusho, 3);  // n = 3 cuts inside the second character
    EXPECT_STREQ(buf, "\x95\x90");
    CopySjisStringN(buf, 3, kBusho, 10);  // capacity 3 allows 2 bytes
    EXPECT_STREQ(buf, "\x95\x90");
    CopySjisStringN(buf, sizeof buf, "\x95", 5);  // a lead byte before the terminator stays one byte
    EXPECT_STREQ(buf, "\x95");
    // 17-byte stored login id: 16 characters of text and a terminator.
    char id[17];
    CopySjisString(id, sizeof id, "abcdefghijklmno\x95\x90");  // 15 + 2 bytes: the pair does not fit
    EXPECT_STREQ(id, "abcdefghijklmno");
}

TEST(FrameSjisString, CopyStringFamily) {
    char buf[8];
    EXPECT_EQ(CopyString(buf, "abc"), buf);
    EXPECT_STREQ(buf, "abc");
    CopyString(buf, nullptr);
    EXPECT_STREQ(buf, "");
    std::memset(buf, 'Z', sizeof buf);
    EXPECT_EQ(CopyStringN(buf, 3, "abcdef"), buf);  // at most 3 bytes, then the terminator
    EXPECT_STREQ(buf, "abc");
    EXPECT_EQ(buf[4], 'Z');
    CopyStringN(buf, 5, "ab");
    EXPECT_STREQ(buf, "ab");
    EXPECT_EQ(SafeStrLen(nullptr), 0u);
    EXPECT_EQ(SafeStrLen(kBusho), 4u);
}

TEST(FrameSjisString, AppendStringN) {
    struct Case {
        const char* start;
        const char* add;
        std::size_t n;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"ab", "cd", 8, "abcd"},  {"ab", "cdefgh", 5, "abcd"}, {"abcd", "x", 5, "abcd"},
        {"a", kBusho, 5, "a\x95\x90"},  // room for 3 more bytes: only the first character
        {"", "xyz", 1, ""},
    };
    for (const Case& c : cases) {
        char buf[16];
        std::memset(buf, 'Z', sizeof buf);
        std::strcpy(buf, c.start);
        AppendStringN(buf, c.n, c.add);
        EXPECT_STREQ(buf, c.expected);
        EXPECT_LT(std::strlen(buf), c.n);
    }
}

TEST(FrameSjisString, CountVisibleChars) {
    struct Case {
        const char* text;
        int expected;
    };
    const std::vector<Case> cases = {
        {"", 0},
        {"abc", 3},
        {kBusho, 2},
        {"\x1B[33xab\x1B[0x", 2},
        {"\x1B[41x12\x1B[0x(\x94\xE9)", 5},
        {"\x1B[5gA", 1},
        {"\x1B[123x", 6},  // three digits: not an escape, every byte counts
        {"\x1B" "a", 2},   // a lone ESC is an ordinary character
        {"\x1B[", 2},
        {"\xB6\xDE", 2},   // half-width kana and mark are characters of their own
    };
    for (const Case& c : cases) EXPECT_EQ(CountVisibleChars(c.text), c.expected);
    EXPECT_EQ(CountVisibleChars(nullptr), 0);
}

TEST(FrameSjisString, ToHalfWidthKana) {
    struct Case {
        const char* src;
        std::size_t limit;
        const char* expected;
    };
    const std::vector<Case> cases = {
        {"\x83\x41\x83\x43", 8, "\xB1\xB2"},           // アイ -> ｱｲ
        {"\x83\x4B", 8, "\xB6\xDE"},                   // ガ -> ｶﾞ
        {"\x83\x70", 8, "\xCA\xDF"},                   // パ -> ﾊﾟ
        {"\x83\x94", 8, "\xB3\xDE"},                   // ヴ -> ｳﾞ
        {"\x81\x5B\x81\x42", 8, "\xB0\xA1"},           // ー。 -> ｰ｡
        {"\x83\x95", 8, "\xB6"},                       // ヵ -> ｶ
        {"a\x95\x90" "b", 8, "a\x95\x90" "b"},         // other characters stay
        {"\x83\x4B\x83\x4B", 4, "\xB6\xDE"},           // room for 3 bytes: the second ｶﾞ does not fit
        {"\x83\x41\x83\x4B", 3, "\xB1"},               // the pair is left out, not split
        {"abc", 1, ""},
    };
    for (const Case& c : cases) {
        char buf[16];
        std::memset(buf, 'Z', sizeof buf);
        ToHalfWidthKana(buf, c.limit, c.src);
        EXPECT_STREQ(buf, c.expected);
        for (std::size_t k = std::strlen(buf); k < c.limit; ++k) EXPECT_EQ(buf[k], '\0') << "zero-filled";
        EXPECT_EQ(buf[c.limit], 'Z');
    }
}

TEST(FrameSjisString, GetPathFileNameSkipsSecondBytes) {
    char buf[32];
    GetPathFileName(buf, sizeof buf, "QZ\\Scenario\\Scenario3.dat");
    EXPECT_STREQ(buf, "Scenario3.dat");
    GetPathFileName(buf, sizeof buf, "dir/name.txt");
    EXPECT_STREQ(buf, "name.txt");
    std::string path = std::string("C:\\x\\") + kSo + ".vxr";  // the 0x5C inside ソ is no separator
    GetPathFileName(buf, sizeof buf, path.c_str());
    EXPECT_EQ(std::string(buf), std::string(kSo) + ".vxr");
    GetPathFileName(buf, sizeof buf, "plain");
    EXPECT_STREQ(buf, "plain");
}

TEST(FrameCollation, TableOfOrders) {
    struct Case {
        const char* a;
        const char* b;
        int sign;
    };
    const std::vector<Case> cases = {
        {"", "", 0},
        {"abc", "abc", 0},
        {"abc", "abd", -1},
        {"ab", "abc", -1},
        {"a", "", 1},   // a non-empty text never equals the empty one
        {"", "a", -1},
        {"A", "a", -1},  // case matters
        {"\xB6", "\xB6\xDE", -1},      // ｶ < ｶﾞ
        {"\xB6\xDE", "\xB6\xDF", -1},  // ｶﾞ < ｶﾟ
        {"\xB6\xDE", "\xB7", -1},      // ｶﾞ < ｷ: the mark is only a second key
        {"\xB6\xDE\xB1", "\xB6\xB2", -1},
        {"\xB1", "\xA7", -1},          // ｱ before small ｧ
        {"\xA7", "\xB2", -1},          // small ｧ before ｲ
        {"\xDC", "\xA6", -1},          // ﾜ < ｦ < ﾝ
        {"\xA6", "\xDD", -1},
        {"\xB0", "\xB1", -1},          // long-vowel mark before the letters
        {kBusho, kBusho, 0},
        {"\x83\xDE", "\x83\xDE", 0},   // 0xDE as a second byte is no mark
        {"\x83\xDE", "\x83\xDF", -1},
    };
    for (const Case& c : cases) {
        int r = CompareCollated(c.a, c.b);
        int sign = (r > 0) - (r < 0);
        EXPECT_EQ(sign, c.sign) << '"' << c.a << "\" vs \"" << c.b << '"';
        int back = CompareCollated(c.b, c.a);
        EXPECT_EQ((back > 0) - (back < 0), -c.sign) << "not antisymmetric";
    }
    EXPECT_EQ(CompareCollated(nullptr, ""), 0);
    EXPECT_NE(CompareCollated("x", nullptr), 0);
}

// Texts bounded by their size, as record fields without a terminator are: nothing past
// the size is read, a mark right after the end does not count, a zero byte still ends.
TEST(FrameCollation, BoundedTextsEndAtTheirSize) {
    const char field[] = {'\xB6', '\xDE', '\xB1', '\x00', '\xB2'};
    EXPECT_EQ(CompareCollated(std::string_view(field, 1), std::string_view("\xB6")), 0) << "the mark lies past the end";
    EXPECT_LT(CompareCollated(std::string_view(field, 1), std::string_view(field, 2)), 0);
    EXPECT_EQ(CompareCollated(std::string_view(field, 5), std::string_view("\xB6\xDE\xB1")), 0) << "a zero byte ends";
    EXPECT_EQ(CompareCollated(std::string_view(), std::string_view("")), 0);
    const char lead[] = {'\x82', '\xA0'};
    EXPECT_LT(CompareCollated(std::string_view(lead, 1), std::string_view(lead, 2)), 0) << "a lead byte cut by the end";
}

TEST(FrameCollation, TableIsAPermutation) {
    auto t = CollationTable();
    std::vector<int> seen(256, 0);
    for (uint8_t v : t) ++seen[v];
    for (int k = 0; k < 256; ++k) EXPECT_EQ(seen[k], 1) << k;
    for (int k = 0; k < 0x80; ++k) EXPECT_EQ(t[k], k) << "ASCII keeps its order";
}

}  // namespace
