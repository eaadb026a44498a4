// The help dialog's linked text: segments by line, link and wrap, the marks that stop a
// parse, the caps of the buffer and the segment table, the hit test, and the history ring.
#include <gtest/gtest.h>

#include <string>

#include "ui/help/LinkTextMgr.h"

namespace {

// A link mark around the words, with the eight-digit link id.
std::string Link(int id, const std::string& words) {
    char head[16];
    std::snprintf(head, sizeof head, "\x1C[\x1CI%08d", id);
    return head + words + "\x1C]";
}

struct Expected {
    int32_t kind, number;
    std::string text;
    VxRect rect;
    int32_t linkId = 0;
};

void ExpectSegments(const CLinkTextMgr& m, const std::vector<Expected>& want) {
    ASSERT_EQ(m.SegmentCount(), static_cast<int32_t>(want.size()));
    for (size_t i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(i);
        const LinkSegment& s = m.Segment(static_cast<int32_t>(i));
        EXPECT_EQ(s.kind, want[i].kind);
        EXPECT_EQ(s.linkNumber, want[i].number);
        EXPECT_EQ(m.SegmentText(static_cast<int32_t>(i)), want[i].text);
        EXPECT_EQ(s.rect.x, want[i].rect.x);
        EXPECT_EQ(s.rect.y, want[i].rect.y);
        EXPECT_EQ(s.rect.w, want[i].rect.w);
        EXPECT_EQ(s.rect.h, 24);
        EXPECT_EQ(s.linkId, want[i].linkId);
    }
}

TEST(LinkText, SegmentsFollowLinesLinksAndEscapes) {
    struct Case {
        std::string text;
        std::vector<Expected> segments;
        int32_t height;
    };
    const std::string esc = "\x1B[41x";
    const Case cases[] = {
        {"ab\ncd", {{0, -1, "ab\n", {0, 0, 20}}, {0, -1, "cd", {0, 24, 20}}}, 48},
        {"ab\n", {{0, -1, "ab\n", {0, 0, 20}}}, 24},
        {"go " + Link(5, "here") + " now",
         {{0, -1, "go ", {0, 0, 30}}, {1, 1, "here", {30, 0, 40}, 5}, {0, -1, " now", {70, 0, 40}}},
         24},
        {Link(0, "a") + Link(510, "b"), {{1, 1, "a", {0, 0, 10}, 0}, {1, 2, "b", {10, 0, 10}, 510}}, 24},
        {esc + "ab", {{0, -1, esc + "ab", {0, 0, 20}}}, 24},
        {"\x8a\xbf", {{0, -1, "\x8a\xbf", {0, 0, 20}}}, 24},
        {"", {}, 0},
    };
    CLinkTextMgr m;
    m.Init();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(m.Parse(c.text.c_str()), 1);
        ExpectSegments(m, c.segments);
        EXPECT_EQ(m.Height(), c.height);
    }
}

TEST(LinkText, ALinkOverTwoLinesIsTwoSegmentsOfOneLinkAndHoversAsOne) {
    CLinkTextMgr m;
    m.Init();
    const std::string words(60, 'w');
    ASSERT_EQ(m.Parse(("ab" + Link(7, words) + "c").c_str()), 1);
    ExpectSegments(m, {{0, -1, "ab", {0, 0, 20}},
                       {1, 1, std::string(50, 'w'), {20, 0, 500}, 7},
                       {1, 1, std::string(10, 'w'), {0, 24, 100}, 7},
                       {0, -1, "c", {100, 24, 10}}});
    // The second half under the point: the link, whose number both halves share, is hovered.
    const LinkSegment* hit = m.HitTest({50, 30});
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit, &m.Segment(2));
    EXPECT_EQ(m.HoveredLink(), 1);
    EXPECT_EQ(m.Segment(1).linkNumber, m.HoveredLink());
    // Edges count; plain text and a point beyond hit nothing and clear the hover.
    EXPECT_NE(m.HitTest({20, 0}), nullptr);
    EXPECT_NE(m.HitTest({520, 24}), nullptr);
    EXPECT_EQ(m.HitTest({105, 30}), nullptr);
    EXPECT_EQ(m.HoveredLink(), -1);
    // Scrolled by one line, the second half is at the top.
    m.SetScrollOffset(24);
    EXPECT_EQ(m.HitTest({50, 6}), &m.Segment(2));
}

TEST(LinkText, ACharacterThatMayNotBeginALineStaysAfterFiftyBytes) {
    CLinkTextMgr m;
    m.Init();
    const std::string maru = "\x81\x42";  // "。"
    ASSERT_EQ(m.Parse((std::string(50, 'a') + maru + "b").c_str()), 1);
    ExpectSegments(m, {{0, -1, std::string(50, 'a') + maru, {0, 0, 500}}, {0, -1, "b", {0, 24, 10}}});
    // Another character goes on the next line.
    ASSERT_EQ(m.Parse((std::string(50, 'a') + "xb").c_str()), 1);
    ExpectSegments(m, {{0, -1, std::string(50, 'a'), {0, 0, 500}}, {0, -1, "xb", {0, 24, 20}}});
    for (const char* c : {".", ",", "]", ")", ">", "}", "\x81\x41", "\x81\x76", "\x81\xe2", "\x81\x74"})
        EXPECT_TRUE(helptext::IsLineStartForbidden(c)) << c;
    for (const char* c : {"a", "(", "\x82\xa0", ""}) EXPECT_FALSE(helptext::IsLineStartForbidden(c)) << c;
}

TEST(LinkText, AMalformedMarkStopsTheParseAndKeepsWhatCameBefore) {
    const std::string cases[] = {
        "ab\x1C" "xcd",                       // a stray mark
        "ab\x1C]cd",                         // a closing mark outside a link
        "ab\x1C[\x1CI1234567 cd",            // seven digits
        "ab\x1C[\x1CX12345678cd\x1C]",       // not an 'I'
    };
    CLinkTextMgr m;
    m.Init();
    for (const std::string& t : cases) {
        SCOPED_TRACE(t);
        EXPECT_EQ(m.Parse(t.c_str()), 0);
        ExpectSegments(m, {{0, -1, "ab", {0, 0, 20}}});
    }
}

TEST(LinkText, TheSegmentTableAndTheBufferStopTheParseAtTheLastWholeSegment) {
    CLinkTextMgr m;
    m.Init();
    std::string lines;
    for (int i = 0; i < 600; ++i) lines += "a\n";
    EXPECT_EQ(m.Parse(lines.c_str()), 0);
    EXPECT_EQ(m.SegmentCount(), helptext::kMaxSegments);
    EXPECT_EQ(m.SegmentText(helptext::kMaxSegments - 1), "a\n");
    // 3000 bytes in lines of 40: the buffer's 2047 bytes hold 51 lines, the 52nd is cut and
    // dropped whole.
    std::string big;
    for (int i = 0; i < 75; ++i) big += std::string(39, 'b') + "\n";
    EXPECT_EQ(m.Parse(big.c_str()), 0);
    EXPECT_EQ(m.SegmentCount(), 51);
    EXPECT_EQ(m.TextBytes(), 51 * 40);
    EXPECT_LE(m.TextBytes(), helptext::kBufferBytes - 1);
    const LinkSegment& last = m.Segment(m.SegmentCount() - 1);
    EXPECT_EQ(last.start + last.length, m.TextBytes()) << "no segment points past the text";
    EXPECT_EQ(m.Text()[m.TextBytes()], '\0');
}

TEST(HelpHistory, TwoHundredAndOnePushesLoseTheFirstState) {
    CHelpHistory h;
    for (int i = 0; i <= 200; ++i) h.Push(i, 1000 + i);
    EXPECT_EQ(h.Count(), CHelpHistory::kEntries);
    EXPECT_EQ(h.Current().topic, 1200);
    EXPECT_FALSE(h.CanGoForward());
    for (int i = 0; i < 199; ++i) h.GoBack();
    EXPECT_EQ(h.Current().parent, 1) << "the second state";
    EXPECT_EQ(h.Current().topic, 1001);
    EXPECT_FALSE(h.CanGoBack());
    EXPECT_EQ(h.GoBack().topic, 1001) << "at the end the same state again";
    // A push from the middle drops the states after the position.
    h.GoForward();
    h.Push(7, 7);
    EXPECT_EQ(h.Count(), 3);
    EXPECT_FALSE(h.CanGoForward());
    EXPECT_EQ(h.GoBack().topic, 1002);
}

}  // namespace
