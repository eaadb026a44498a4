#include "frame/text/FormatText.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace {

struct Case {
    const char* format;
    std::vector<FormatArg> args;
    const char* expected;
};

// Compares the returned length with strlen, so each table row checks the return value as well as
// the text. Expected texts must therefore contain no zero byte and stay below 256 bytes.
std::string Format(const char* fmt, const std::vector<FormatArg>& args) {
    char buf[256];
    std::size_t n = FormatTextArgs(buf, sizeof buf, fmt, args);
    EXPECT_EQ(n, std::strlen(buf));
    return buf;
}

TEST(FrameFormatText, TableOfCases) {
    // A typed variable makes the "(null)" row a text argument that happens to be null, distinct
    // from the row where the argument is missing.
    const char* null = nullptr;
    // Two rows worth tracing: "%6.3d|" with -7 first makes three digits, 007, then adds the sign,
    // -007, then pads to six with two blanks. "%*d|" with -4 and 5 takes the negative width as
    // left alignment in a field of 4.
    const std::vector<Case> cases = {
        {"plain", {}, "plain"},
        {"%d", {42}, "42"},
        {"%d", {-42}, "-42"},
        {"%d", {INT32_MIN}, "-2147483648"},
        {"%i", {7}, "7"},
        {"%5d|", {42}, "   42|"},
        {"%-5d|", {42}, "42   |"},
        {"%05d", {42}, "00042"},
        {"%05d", {-42}, "-0042"},
        {"%+d", {42}, "+42"},
        {"% d", {42}, " 42"},
        {"%+d", {-3}, "-3"},
        {"%.3d", {7}, "007"},
        {"%6.3d|", {-7}, "  -007|"},
        {"%06.3d", {7}, "   007"},  // precision turns the zero flag off
        {"%.0d|", {0}, "|"},
        {"%*d", {4, 5}, "   5"},
        {"%-*d|", {4, 5}, "5   |"},
        {"%*d|", {-4, 5}, "5   |"},
        {"%.*d", {3, 5}, "005"},
        {"%u", {4294967295u}, "4294967295"},
        {"%u", {-1}, "4294967295"},  // 32-bit view of the argument
        {"%d", {4294967295u}, "-1"},
        {"%lld", {int64_t{-5000000000}}, "-5000000000"},
        {"%I64u", {uint64_t{18446744073709551615u}}, "18446744073709551615"},
        {"%ld", {123456}, "123456"},
        {"%hd", {12}, "12"},
        {"%x", {255}, "ff"},
        {"%X", {255}, "FF"},
        {"%#x", {255}, "0xff"},
        {"%#X", {255}, "0XFF"},
        {"%#x", {0}, "0"},
        {"%08X", {0xBEEF}, "0000BEEF"},
        {"%03X", {0xA}, "00A"},
        {"%1X", {0xA}, "A"},
        {"%x", {-1}, "ffffffff"},
        {"%o", {8}, "10"},
        {"%#o", {8}, "010"},
        {"%#o", {0}, "0"},
        {"%02u", {5u}, "05"},
        {"%02d/%02d %02d:%02d:%02d\t", {1, 2, 3, 4, 5}, "01/02 03:04:05\t"},
        {"%s", {"abc"}, "abc"},
        {"%5s|", {"ab"}, "   ab|"},
        {"%-5s|", {"ab"}, "ab   |"},
        {"%-16s|", {"name"}, "name            |"},
        {"%.2s", {"abcdef"}, "ab"},
        {"%s", {null}, "(null)"},
        {"%s.whd", {"bank"}, "bank.whd"},
        {"%c%c", {'o', 'k'}, "ok"},
        {"%3c|", {'x'}, "  x|"},
        {"100%%", {}, "100%"},
        {"%q", {}, "%q"},   // unknown conversions are copied
        {"end%", {}, "end%"},
        {"%d %d", {1}, "1 0"},   // a missing argument reads as 0
        {"%s", {}, "(null)"},
        {"%d", {"text"}, "0"},   // a text where a number is due reads as 0
        {"%d", {true}, "1"},
        // %w: full-width digits (Shift-JIS 0x82 0x4F + digit), minus 0x81 0x7C, blank 0x81 0x40.
        {"%w", {5}, "\x82\x54"},
        {"%w", {12}, "\x82\x50\x82\x51"},
        {"%w", {-3}, "\x81\x7C\x82\x52"},
        {"%2w", {7}, "\x81\x40\x82\x56"},
        {"%02w", {7}, "\x82\x4F\x82\x56"},
        {"%-2w|", {7}, "\x82\x56\x81\x40|"},
        // %.Ns never splits a double-byte character.
        {"%.3s|", {"\x8C\x52\x92\x63"}, "\x8C\x52|"},
        {"%.4s|", {"\x8C\x52\x92\x63"}, "\x8C\x52\x92\x63|"},
    };
    // The rows share one assertion line, so the message has to name the format that failed.
    for (const Case& c : cases) {
        EXPECT_EQ(Format(c.format, c.args), c.expected) << "format \"" << c.format << "\"";
    }
}

TEST(FrameFormatText, ArrayBufferIsBoundedByItsSize) {
    char buf[8];
    std::memset(buf, 'Z', sizeof buf);
    // The size comes from the array type: of ten digits, seven fit beside the terminator. The
    // result is 7, not the 10 that snprintf would report.
    int n = FormatText(buf, "%s", "0123456789");
    EXPECT_EQ(n, 7);
    EXPECT_STREQ(buf, "0123456");
}

TEST(FrameFormatText, PointerBufferAndReturnedLength) {
    std::vector<char> storage(64, 'Z');
    char* p = storage.data();
    // A bare pointer carries no size, so the caller must provide enough room; here 64 bytes for 6.
    int n = FormatText(p, "%s-%d", "ab", 12);
    EXPECT_EQ(n, 5);
    EXPECT_STREQ(p, "ab-12");
    // The text fills indexes 0 to 4 and the terminator index 5, so 6 is the first byte that must
    // stay untouched.
    EXPECT_EQ(storage[6], 'Z');  // nothing written past the terminator
}

// The size includes the terminator, while the length does not: size 4 leaves room for 3 bytes of
// text.
struct LimitCase {
    std::size_t size;
    const char* format;
    const char* text;
    const char* expected;
    int length;
};

TEST(FrameFormatTextN, TruncationTable) {
    const std::vector<LimitCase> cases = {
        {10, "%s", "abc", "abc", 3},
        {4, "%s", "abcdef", "abc", 3},
        {1, "%s", "abcdef", "", 0},
        {4, "%s", "a\x8C\x52\x92\x63", "a\x8C\x52", 3},  // room for 3 bytes: whole pair fits
        {3, "%s", "a\x8C\x52", "a", 1},                   // room for 2 bytes: the pair is dropped, not split
        {256, "%s\x8C\x52", "x", "x\x8C\x52", 3},
    };
    for (const LimitCase& c : cases) {
        // Must be larger than the largest size in the table, 256, because the byte at index size
        // is read below.
        char buf[300];
        std::memset(buf, 'Z', sizeof buf);
        int n = FormatTextN(buf, c.size, c.format, c.text);
        EXPECT_EQ(n, c.length) << c.size;
        EXPECT_STREQ(buf, c.expected) << c.size;
        EXPECT_EQ(buf[c.size], 'Z') << "wrote past the limit " << c.size;
    }
}

TEST(FrameFormatTextN, ZeroSizeWritesNothing) {
    char buf[2] = {'Z', 'Z'};
    // With size 0 there is no room even for a terminator, so the first byte must survive.
    EXPECT_EQ(FormatTextN(buf, 0, "%d", 5), 0);
    EXPECT_EQ(buf[0], 'Z');
}

TEST(FrameFormatText, FormatToStringAndLength) {
    EXPECT_EQ(FormatToString("%3d|%-3s|", 5, "a"), "  5|a  |");
    const FormatArg args[] = {FormatArg(123)};
    // Two brackets around a field of six give 8; the three digits of 123 fit inside the field.
    EXPECT_EQ(FormattedLength("[%6d]", args), 8u);
}

TEST(FrameFormatText, HugeWidthIsCappedWithoutOverflow) {
    std::string s = FormatToString("%999999999d", 1);
    // The result is 99999 blanks and one digit; the last character shows that the number still
    // stands at the right edge.
    EXPECT_EQ(s.size(), 100000u);  // widths saturate at 100000
    EXPECT_EQ(s.back(), '1');
}

}  // namespace
