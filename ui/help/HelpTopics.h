// The help topics: 581 topics numbered depth-first under the contents (0): ten kana-row
// headings, their forty initial-kana headings and 530 terms. Each term has an explanation
// message (20205-20746) and all but the last 19 a link id (0-510) that links in the help
// texts name it by. The tables are generated from data-src/help/topics.txt
// (tools/help/gen_help_topics.py); the game and the message compiler share them.
#pragma once

#include <cstdint>
#include <span>

struct HelpTopic {
    int32_t parent = -1;      // -1 for the contents
    const char* title = "";   // Shift-JIS; empty for the contents
    int32_t message = -1;     // the explanation; -1 for the headings
    int32_t linkId = -1;      // -1 for none
};

inline constexpr int32_t kHelpTopicCount = 581;
inline constexpr int32_t kHelpLinkIds = 511;
inline constexpr int32_t kHelpFirstMessage = 20205, kHelpLastMessage = 20746;

std::span<const HelpTopic> HelpTopics();
// Topic n, null outside 0-580.
const HelpTopic* FindHelpTopic(int32_t topic);
// The topic a link id opens; an id outside 0-510 opens link 0's topic.
int32_t HelpLinkTarget(int32_t linkId);
// Whether a topic is a heading (or the contents): it has no explanation.
bool IsHelpHeading(int32_t topic);
