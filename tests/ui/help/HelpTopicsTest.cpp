// The help topics' tables: the tree, the messages, the link targets and the titles the
// other screens name topics by.
#include <gtest/gtest.h>

#include <set>
#include <string>

#include "frame/text/SjisTexts.h"
#include "ui/help/HelpTopics.h"

namespace {

TEST(HelpTopics, ThreeLevelsUnderTheContentsWithEveryParentBeforeItsChildren) {
    const auto topics = HelpTopics();
    ASSERT_EQ(topics.size(), 581u);
    EXPECT_EQ(topics[0].parent, -1);
    int rows = 0, kana = 0, terms = 0;
    for (int32_t i = 1; i < kHelpTopicCount; ++i) {
        const HelpTopic& t = topics[static_cast<size_t>(i)];
        ASSERT_GE(t.parent, 0) << i;
        // A parent with a lower index than its child rules out cycles and keeps the parent lookup
        // of the depth in range.
        ASSERT_LT(t.parent, i) << i;
        // The depth is read from at most two parent links. Topic 5 has parent 4, topic 4 has
        // parent 1 and topic 1 has parent 0, so topic 5 gets 3; anything deeper would count as 3
        // too.
        const int depth = t.parent == 0 ? 1 : topics[static_cast<size_t>(t.parent)].parent == 0 ? 2 : 3;
        rows += depth == 1;
        kana += depth == 2;
        terms += depth == 3;
        // Comparing the two conditions checks both ways: a heading with a message fails just as a
        // term without one does.
        EXPECT_EQ(t.message < 0, depth < 3) << "only the terms have an explanation: " << i;
        EXPECT_NE(std::string(t.title), "") << i;
    }
    // 10 rows, 40 kana and 530 terms make 580; the contents at index 0 complete the 581.
    EXPECT_EQ(rows, 10);
    EXPECT_EQ(kana, 40);
    EXPECT_EQ(terms, 530);
}

TEST(HelpTopics, TheTermsHaveDistinctMessagesAndTheFixedOnesStay) {
    std::set<int32_t> messages;
    for (const HelpTopic& t : HelpTopics()) {
        if (t.message < 0) continue;
        EXPECT_GE(t.message, kHelpFirstMessage);
        EXPECT_LE(t.message, kHelpLastMessage);
        EXPECT_TRUE(messages.insert(t.message).second) << t.message;
    }
    EXPECT_EQ(messages.size(), 530u);
    struct Case {
        int32_t topic, message;
        const char* title;
    };
    const Case cases[] = {{3, 20386, SJ("浅瀬")},    {5, 20244, SJ("市場")}, {295, 20297, SJ("戦闘画面")},
                          {577, 20667, SJ("ロード")}, {580, 20466, SJ("技札")}};
    for (const Case& c : cases) {
        EXPECT_EQ(FindHelpTopic(c.topic)->message, c.message) << c.topic;
        EXPECT_STREQ(FindHelpTopic(c.topic)->title, c.title) << c.topic;
    }
    EXPECT_STREQ(FindHelpTopic(409)->title, SJ("配属"));
    EXPECT_STREQ(FindHelpTopic(47)->title, SJ("オンライン対戦"));
    EXPECT_EQ(FindHelpTopic(581), nullptr);
    EXPECT_EQ(FindHelpTopic(-1), nullptr);
}

TEST(HelpTopics, LinkIdsNameDistinctTermsAndOutOfRangeIdsOpenLinkZero) {
    std::set<int32_t> targets;
    for (int32_t id = 0; id < kHelpLinkIds; ++id) {
        const int32_t t = HelpLinkTarget(id);
        // A term needs a row and a kana before it besides the contents, so 3 is the lowest index a
        // term can have.
        ASSERT_GE(t, 3);
        ASSERT_LE(t, 580);
        EXPECT_FALSE(IsHelpHeading(t)) << id;
        EXPECT_TRUE(targets.insert(t).second) << id;
        EXPECT_EQ(FindHelpTopic(t)->linkId, id) << "the topic knows its link id";
    }
    EXPECT_EQ(HelpLinkTarget(0), 577);
    EXPECT_EQ(HelpLinkTarget(1), 271);
    EXPECT_EQ(HelpLinkTarget(2), 47);
    EXPECT_EQ(HelpLinkTarget(510), 149);
    EXPECT_EQ(HelpLinkTarget(511), 577);
    EXPECT_EQ(HelpLinkTarget(-3), 577);
    int without = 0;
    // 19 of the 530 terms have no link id, which leaves 511, one for each id from 0 to 510.
    for (const HelpTopic& t : HelpTopics()) without += t.message >= 0 && t.linkId < 0;
    EXPECT_EQ(without, 19);
}

}  // namespace
