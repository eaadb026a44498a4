// The help texts: the compiler's link marks and errors, the message store handing the marks
// back unchanged, and the project's texts covering every topic the program opens, with
// every link resolving to a topic that has a text.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "graphics/messages/MessageStore.h"
#include "tools/resources/HelpCompiler.h"
#include "tools/resources/ResourceWriters.h"
#include "ui/help/HelpTopics.h"
#include "ui/help/LinkTextMgr.h"
#include "ui/help/ProgramHelpTopics.h"

namespace {

std::map<uint32_t, std::string> CompileOk(const std::string& source) {
    std::map<uint32_t, std::string> messages;
    std::vector<restools::SourceError> errors;
    EXPECT_TRUE(restools::CompileHelpSource(source, messages, errors)) << (errors.empty() ? "" : errors[0].text);
    return messages;
}

// Whether every segment of a parsed text ends within the explanation's 500 pixels (a
// character that may not begin a line may stand just past them, as the dialog keeps it).
::testing::AssertionResult EveryLineFits(const CLinkTextMgr& m) {
    constexpr int32_t kWidth = helptext::kWrapBytes * helptext::kByteWidth;
    for (int32_t i = 0; i < m.SegmentCount(); ++i) {
        const LinkSegment& s = m.Segment(i);
        std::string bytes = m.SegmentText(i);
        if (!bytes.empty() && bytes.back() == '\n') bytes.pop_back();
        const bool lastMayNotBegin = bytes.size() >= 2 && helptext::IsLineStartForbidden(bytes.c_str() + bytes.size() - 2);
        if (s.rect.x + s.rect.w > kWidth + (lastMayNotBegin ? 2 * helptext::kByteWidth : 0))
            return ::testing::AssertionFailure() << "segment " << i << " of line " << s.rect.y / helptext::kLineHeight
                                                 << " ends at " << s.rect.x + s.rect.w;
    }
    return ::testing::AssertionSuccess();
}

TEST(HelpCompiler, ALinkBecomesItsMarksWithTheTopicsLinkId) {
    const auto m = CompileOk("# a comment\n409 see {link:271|save} here\n");
    ASSERT_EQ(m.size(), 1u);
    const std::string want = std::string("see \x1C[\x1CI00000001save\x1C]") + " here";
    EXPECT_EQ(m.at(static_cast<uint32_t>(FindHelpTopic(409)->message)), want);
    // Link 0's topic and another term.
    const auto n = CompileOk("5 {link:577|a}{link:3|b}\n");
    char expect[64];
    std::snprintf(expect, sizeof expect, "\x1C[\x1CI%08da\x1C]\x1C[\x1CI%08db\x1C]", 0, static_cast<int>(FindHelpTopic(3)->linkId));
    EXPECT_EQ(n.at(20244), expect);
}

TEST(HelpCompiler, BadLinesFailNamingTheirLines) {
    struct Case {
        std::string source;
        int line;
    };
    std::string longText(2100, 'a');
    std::string manyLines;
    for (int i = 0; i < 520; ++i) manyLines += "a\\n";
    const Case cases[] = {
        {"\n409 {link:580|x}\n", 2},       // 580 has no link id
        {"1 a heading\n", 1},              // a heading shows no text
        {"0 the contents\n", 1},
        {"581 past the topics\n", 1},
        {"409 {link:271 save}\n", 1},      // malformed
        {"409 {link:271|}\n", 1},
        {"409 " + longText + "\n", 1},     // over 2047 bytes
        {"409 " + manyLines + "\n", 1},    // over 512 segments
        {"409 a\n409 b\n", 2},             // twice
        {"409 {#9}\n", 1},                 // the message file's own errors (slot 9)
        {"x 409\n", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.substr(0, 40));
        std::map<uint32_t, std::string> messages;
        std::vector<restools::SourceError> errors;
        EXPECT_FALSE(restools::CompileHelpSource(c.source, messages, errors));
        ASSERT_FALSE(errors.empty());
        EXPECT_EQ(errors[0].line, c.line);
    }
}

// A line that holds a link is laid out segment by segment, and the dialog wraps only after 50
// bytes of one segment: the compiler breaks such a line before it runs past the width, and
// keeps a character that may not begin a line on its line.
TEST(HelpCompiler, ALineThatWouldRunPastTheExplanationIsBrokenBeforeItsEdge) {
    const std::string a = "\x82\xA0";  // あ
    const auto times = [](const std::string& s, int n) {
        std::string r;
        for (int i = 0; i < n; ++i) r += s;
        return r;
    };
    const std::string link = "\x1C[\x1CI00000001";
    struct Case {
        std::string source, want;
    };
    const Case cases[] = {
        // A link, then 30 characters: 23 fill the line (4 + 46 bytes), 7 go on the next.
        {"409 {link:271|save}" + times("あ", 30), link + "save\x1C]" + times(a, 23) + "\n" + times(a, 7)},
        // The line is full after 23 characters; "。" stays on it, the next character breaks.
        {"409 {link:271|abcd}" + times("あ", 23) + "。" + times("あ", 3), link + "abcd\x1C]" + times(a, 23) + "\x81\x42\n" + times(a, 3)},
        // A link whose words would begin past the width goes whole to the next line.
        {"409 {link:271|ab}" + times("あ", 24) + "{link:271|cd}", link + "ab\x1C]" + times(a, 24) + "\n" + link + "cd\x1C]"},
        // A line feed of the source starts the count again.
        {"409 {link:271|ab}" + times("あ", 10) + "\\n" + times("あ", 24), link + "ab\x1C]" + times(a, 10) + "\n" + times(a, 24)},
        // Without a link the dialog wraps the line by itself: nothing is added.
        {"409 " + times("あ", 30), times(a, 30)},
    };
    const int32_t message = FindHelpTopic(409)->message;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.source.substr(0, 30));
        const auto m = CompileOk(c.source + "\n");
        ASSERT_EQ(m.count(static_cast<uint32_t>(message)), 1u);
        const std::string& got = m.at(static_cast<uint32_t>(message));
        EXPECT_EQ(got, c.want);
        CLinkTextMgr parsed;
        parsed.Init();
        ASSERT_EQ(parsed.Parse(got.c_str()), 1);
        EXPECT_TRUE(EveryLineFits(parsed));
    }
}

TEST(HelpCompiler, TheMessageStoreReturnsTheMarksUnchanged) {
    const auto m = CompileOk("409 a {link:271|b} c\n");
    ASSERT_TRUE(InitMessageStore());
    for (auto& [number, bytes] : restools::BuildMessageFiles(m))
        ASSERT_TRUE(GetMessageManager()->AddFile(static_cast<int>(number), bytes));
    MessageRequest request(FindHelpTopic(409)->message);
    EXPECT_EQ(std::string(GetMessageText(request)), m.begin()->second);
    ShutdownMessageStore();
}

TEST(HelpContent, EveryTopicTheProgramOpensHasATextAndEveryLinkResolves) {
    std::ifstream in(VX_HELP_SOURCE);
    ASSERT_TRUE(in) << VX_HELP_SOURCE;
    std::stringstream source;
    source << in.rdbuf();
    const auto messages = CompileOk(source.str());
    const auto text = [&](int32_t topic) -> const std::string* {
        const HelpTopic* t = FindHelpTopic(topic);
        const auto it = t ? messages.find(static_cast<uint32_t>(t->message)) : messages.end();
        return it == messages.end() ? nullptr : &it->second;
    };
    for (int32_t topic : ProgramHelpTopics()) {
        ASSERT_NE(FindHelpTopic(topic), nullptr) << topic;
        EXPECT_FALSE(IsHelpHeading(topic)) << topic;
        EXPECT_NE(text(topic), nullptr) << "topic " << topic << " has no text";
    }
    CLinkTextMgr m;
    m.Init();
    int links = 0;
    for (const auto& [message, body] : messages) {
        ASSERT_EQ(m.Parse(body.c_str()), 1) << message;
        EXPECT_TRUE(EveryLineFits(m)) << "message " << message;
        // A line that fills the width just before a line feed would leave an empty row.
        for (int32_t i = 1; i < m.SegmentCount(); ++i)
            EXPECT_FALSE(m.SegmentText(i) == "\n" && m.Segment(i).rect.x == 0 && m.SegmentText(i - 1).back() != '\n')
                << "message " << message << " shows an empty line " << m.Segment(i).rect.y / helptext::kLineHeight;
        for (const LinkSegment& s : m.Segments()) {
            if (s.kind != LinkSegment::kLink) continue;
            ++links;
            EXPECT_NE(text(HelpLinkTarget(s.linkId)), nullptr) << "a link of message " << message << " opens a topic without text";
        }
    }
    EXPECT_GT(links, 10);
}

}  // namespace
