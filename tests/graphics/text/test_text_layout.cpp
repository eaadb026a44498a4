// Cell counting, escapes, kinsoku and line wrapping of Shift-JIS texts.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "graphics/text/TextLayout.h"
#include "tests/graphics/test_resources_sjis.h"

namespace {

// Turns the spans that WrapTextLines fills in back into strings, so a test can compare whole
// lines. The spans are byte offsets and lengths into text, and the result keeps any escape bytes
// that lie inside a line. The vector is sized to maxLines because that is the limit handed to the
// call.
std::vector<std::string> Wrap(const std::string& text, int bytesPerLine, int maxLines = 50) {
    std::vector<TextLineSpan> spans(static_cast<std::size_t>(maxLines));
    const int n = WrapTextLines(spans.data(), text.c_str(), bytesPerLine, maxLines);
    std::vector<std::string> lines;
    for (int i = 0; i < n; ++i) lines.push_back(text.substr(spans[i].offset, spans[i].length));
    return lines;
}

}  // namespace

// A length of 0 means the text does not start with an escape. The table fixes the form: ESC, '[',
// at most two digits, then a known letter. Without digits the value reads as 0, as in ESC [ z.
TEST(ResourcesTextLayout, EscapesAreRecognisedOnlyInTheirOwnForm) {
    struct Case {
        const char* text;
        int length;
        char letter;
        int value;
    };
    const Case cases[] = {
        {"\x1b[41x", 5, 'x', 41}, {"\x1b[0x", 4, 'x', 0}, {"\x1b[z", 3, 'z', 0}, {"\x1b[2g", 4, 'g', 2},
        {"\x1b[12h", 5, 'h', 12}, {"\x1b[7d", 4, 'd', 7}, {"\x1b[123x", 0, 0, 0}, {"\x1b[4q", 0, 0, 0},
        {"\x1b(4x", 0, 0, 0},     {"\x1b[", 0, 0, 0},     {"\x1b", 0, 0, 0},      {"x", 0, 0, 0},
    };
    for (const Case& c : cases) {
        TextEscape e;
        // Adding 1 skips the first byte, usually ESC, to keep the failure message readable. Each
        // text has at least one byte, so the pointer stays inside the string.
        EXPECT_EQ(ParseTextEscape(c.text, &e), c.length) << c.text + 1;
        // The fields of e are compared only after a match; for a rejected text the test expects
        // nothing of them.
        if (c.length) {
            EXPECT_EQ(e.letter, c.letter);
            EXPECT_EQ(e.value, c.value);
        }
    }
}

TEST(ResourcesTextLayout, CellCountSkipsEscapesAndNeverReadsPastTheEnd) {
    EXPECT_EQ(CountTextCells(nullptr), 0);
    EXPECT_EQ(CountTextCells(""), 0);
    EXPECT_EQ(CountTextCells("abc"), 3);
    EXPECT_EQ(CountTextCells(Sj("蒼嶺").c_str()), 4);
    EXPECT_EQ(CountTextCells(Sj("ﾐｿﾗ").c_str()), 3);  // half-width katakana: one cell each
    // The two escapes count nothing, the double-byte character counts 2 and the digits 1 and 2
    // after the second escape add 2, which makes 4.
    EXPECT_EQ(CountTextCells(("\x1b[41x" + Sj("兵") + "\x1b[0x12").c_str()), 4);
    EXPECT_EQ(CountTextCells("a\nb"), 2);
    EXPECT_EQ(CountTextCells("\x1b[999x"), 6);  // not an escape: ESC counts as a character
    // The terminator directly after the lead byte must not be taken as its second half, or the
    // count would run on past the array. The lone byte counts as one cell.
    const char dangling[] = {'a', static_cast<char>(0x82), 0};  // lead byte at the end
    EXPECT_EQ(CountTextCells(dangling), 2);
    EXPECT_EQ(CountTextCells("a\x82\x1b[41xb"), 3);  // a stray lead byte does not eat the escape
}

TEST(ResourcesTextLayout, KinsokuTables) {
    for (const char* c : {"、", "。", "）", "」", "ー", "ぁ", "ッ", "！", "？", "…"})
        EXPECT_TRUE(IsLineHeadForbidden(Sj(c).c_str())) << c;
    for (const char* c : {"（", "「", "『", "【"}) EXPECT_TRUE(IsLineTailForbidden(Sj(c).c_str())) << c;
    // The opening bracket is in this list on purpose: it may start a line and is barred only from
    // ending one.
    for (const char* c : {"あ", "関", "「", "Ａ"}) EXPECT_FALSE(IsLineHeadForbidden(Sj(c).c_str())) << c;
    for (const char* c : {"あ", "」", "。"}) EXPECT_FALSE(IsLineTailForbidden(Sj(c).c_str())) << c;
    EXPECT_TRUE(IsLineHeadForbidden(")"));
    EXPECT_TRUE(IsLineHeadForbidden(Sj("｡").c_str()));
    EXPECT_TRUE(IsLineTailForbidden("("));
    EXPECT_FALSE(IsLineHeadForbidden(""));
    EXPECT_FALSE(IsLineTailForbidden(nullptr));
}

TEST(ResourcesTextLayout, WrapTable) {
    // Width is in bytes, so a double-byte character takes 2. The expected lines leave out the line
    // break bytes but keep escapes.
    struct Case {
        const char* what;
        std::string text;
        int width;
        std::vector<std::string> lines;
    };
    // The kinsoku rows follow one search: start at the width and move the break back while the
    // next line would start with a head-forbidden character or this one would end with a
    // tail-forbidden one. At width 8, the row where an opener goes down first holds four
    // characters with the full stop next. Moving back one puts the closing bracket at the head,
    // moving back two leaves the opener at the tail, so the break lands after the first character.
    const Case cases[] = {
        {"fits", Sj("あいう"), 6, {Sj("あいう")}},
        {"even split", Sj("あいうえお"), 4, {Sj("あい"), Sj("うえ"), Sj("お")}},
        {"odd width keeps characters whole", Sj("あいう"), 3, {Sj("あ"), Sj("い"), Sj("う")}},
        {"mixed widths", "ab" + Sj("あい") + "c", 5, {"ab" + Sj("あ"), Sj("い") + "c"}},
        {"line feeds", Sj("あ") + "\n\n" + Sj("い"), 10, {Sj("あ"), "", Sj("い")}},
        {"CR LF is one break", "ab\r\ncd", 10, {"ab", "cd"}},
        {"a stray lead byte keeps the line feed", "ab\x82\ncd", 10, {"ab\x82", "cd"}},
        {"head-forbidden pushes one character down", Sj("あいう。"), 6, {Sj("あい"), Sj("う。")}},
        {"small kana pushes down", Sj("かきしゃ"), 6, {Sj("かき"), Sj("しゃ")}},
        {"tail-forbidden opener goes down", Sj("あい「う」"), 6, {Sj("あい"), Sj("「う」")}},
        {"a lone character is never pushed", Sj("あ。"), 2, {Sj("あ"), Sj("。")}},
        // A pushed-down character that is itself head-forbidden pushes further.
        {"two ellipses go down with the character before them", Sj("はいそうです……わかりました"), 14,
         {Sj("はいそうで"), Sj("す……わかりま"), Sj("した")}},
        {"closing bracket and full stop", Sj("「はい」。それから"), 8, {Sj("「は"), Sj("い」。そ"), Sj("れから")}},
        {"exclamation and question marks", Sj("なんだと！？本当か"), 10, {Sj("なんだ"), Sj("と！？本当"), Sj("か")}},
        {"no allowed break breaks at the width", Sj("」」」」あ"), 6, {Sj("」」」"), Sj("」あ")}},
        {"an opener goes down with what follows it", Sj("あ「い」。"), 8, {Sj("あ"), Sj("「い」。")}},
        {"escapes take no room", "\x1b[41x" + Sj("あい") + "\x1b[0x" + Sj("う"), 4,
         {"\x1b[41x" + Sj("あい") + "\x1b[0x", Sj("う")}},
    };
    for (const Case& c : cases) EXPECT_EQ(Wrap(c.text, c.width), c.lines) << c.what;
}

TEST(ResourcesTextLayout, WrapLimitsAndBadArguments) {
    EXPECT_TRUE(Wrap("", 10).empty());
    EXPECT_TRUE(Wrap("abc", 0).empty());
    EXPECT_TRUE(Wrap("abc", -4).empty());
    // Five characters at one per line would need five lines; with maxLines 2 the wrap returns the
    // first two and drops the rest.
    EXPECT_EQ(Wrap(Sj("あいうえお"), 2, 2), (std::vector<std::string>{Sj("あ"), Sj("い")}));
    // A double-byte character cannot fit a one-byte line: nothing is split, the wrap stops.
    EXPECT_EQ(Wrap("a" + Sj("あ"), 1), (std::vector<std::string>{"a"}));
    TextLineSpan spans[4];
    EXPECT_EQ(WrapTextLines(spans, nullptr, 10, 4), 0);
    EXPECT_EQ(WrapTextLines(spans, "abc", 10, 0), 0);

    // The buffer form copies whole lines into fixed rows, terminated.
    char rows[3][8];
    const std::string text = Sj("あいうえおかき");
    // The second argument is the row size in bytes. Seven characters at three per line give lines
    // of 6, 6 and 2 bytes, and 6 plus the terminator fits a row of 8.
    ASSERT_EQ(WrapTextLines(&rows[0][0], 8, text.c_str(), 6, 3), 3);
    EXPECT_EQ(std::string(rows[0]), Sj("あいう"));
    EXPECT_EQ(std::string(rows[2]), Sj("き"));
    // A row too small for its line keeps whole characters only.
    char small[2][5];
    // A row of 5 leaves 4 bytes beside the terminator, so the third character of the 6-byte line
    // is dropped whole instead of being cut in half.
    ASSERT_EQ(WrapTextLines(&small[0][0], 5, text.c_str(), 6, 2), 2);
    EXPECT_EQ(std::string(small[0]), Sj("あい"));
}
