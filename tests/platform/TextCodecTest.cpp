#include "platform/TextCodec.h"

#include <gtest/gtest.h>

namespace {

struct CodecCase {
    const char* utf8;
    std::string sjis;
};

TEST(TextCodec, JapaneseTextRoundTrips) {
    const CodecCase cases[] = {
        {"", ""},
        {"ABC 123", "ABC 123"},
        {"日本", "\x93\xfa\x96\x7b"},
        {"名", "\x96\xbc"},
        {"カ月", "\x83\x4a\x8c\x8e"},
        {"ｱｲｳ", "\xb1\xb2\xb3"},  // half-width katakana are single bytes
        {"登場する", "\x93\x6f\x8f\xea\x82\xb7\x82\xe9"},
        {"表示", "\x95\x5c\x8e\xa6"},  // second byte 0x5C, the backslash code
        {"①～", "\x87\x40\x81\x60"},  // code page 932 extensions
    };
    for (const CodecCase& c : cases) {
        std::string sjis;
        ASSERT_TRUE(platform::TryUtf8ToSjis(c.utf8, sjis)) << c.utf8;
        EXPECT_EQ(sjis, c.sjis) << c.utf8;
        std::string utf8;
        ASSERT_TRUE(platform::TrySjisToUtf8(c.sjis, utf8)) << c.utf8;
        EXPECT_EQ(utf8, c.utf8);
        EXPECT_EQ(platform::SjisToUtf8(c.sjis), c.utf8);
        EXPECT_EQ(platform::Utf8ToSjis(c.utf8), c.sjis);
    }
}

TEST(TextCodec, InvalidShiftJisIsMarkedNotFatal) {
    struct Bad {
        std::string sjis;
        const char* lenient;
    };
    const Bad cases[] = {
        {"A\x93", "A\xEF\xBF\xBD"},                  // lead byte cut off at the end
        {"\x93\x20Z", "\xEF\xBF\xBD Z"},              // lead byte followed by a non-trail byte
        {"\xa0X", "\xEF\xBF\xBDX"},                   // byte that starts nothing
        {"\x93\xfa\xff\x96\x7b", "日\xEF\xBF\xBD本"},  // bad byte between good characters
    };
    for (const Bad& c : cases) {
        std::string out = "stale";
        EXPECT_FALSE(platform::TrySjisToUtf8(c.sjis, out));
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(platform::SjisToUtf8(c.sjis), c.lenient);
    }
}

TEST(TextCodec, UnmappableOrInvalidUtf8BecomesQuestionMarks) {
    struct Bad {
        std::string utf8;
        std::string lenient;
    };
    const Bad cases[] = {
        {"A\xF0\x9F\x98\x80" "B", "A?B"},     // emoji: no Shift-JIS form
        {"\xC3\xA9t\xC3\xA9", "?t?"},          // Latin letters outside the code page
        {"x\xFFy", "x?y"},                     // not UTF-8 at all
        {"名\xE5\x90", "\x96\xbc?"},           // truncated sequence at the end
    };
    for (const Bad& c : cases) {
        std::string out = "stale";
        EXPECT_FALSE(platform::TryUtf8ToSjis(c.utf8, out));
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(platform::Utf8ToSjis(c.utf8), c.lenient);
    }
}

TEST(TextCodec, LongTextCrossesTheInternalBuffer) {
    std::string utf8;
    std::string sjis;
    for (int i = 0; i < 3000; ++i) {
        utf8 += "武将";
        sjis += "\x95\x90\x8f\xab";
    }
    EXPECT_EQ(platform::Utf8ToSjis(utf8), sjis);
    EXPECT_EQ(platform::SjisToUtf8(sjis), utf8);
}

}  // namespace
