/*
 * Answers help topic lookups from two constant tables, indexed by topic number and by link id.
 */
#include "ui/help/HelpTopics.h"

#include <array>

namespace {
constexpr HelpTopic kTopics[kHelpTopicCount] = {
#include "ui/help/HelpTopicTable.inc"
};
// Too few entries would still compile, the rest becoming 0, the contents.
constexpr std::array<int32_t, kHelpLinkIds> kLinkTargets{
#include "ui/help/HelpLinkTable.inc"
};
}  // namespace

std::span<const HelpTopic> HelpTopics() { return kTopics; }

const HelpTopic* FindHelpTopic(int32_t topic) {
    return topic >= 0 && topic < kHelpTopicCount ? &kTopics[topic] : nullptr;
}

int32_t HelpLinkTarget(int32_t linkId) {
    return kLinkTargets[static_cast<size_t>(linkId >= 0 && linkId < kHelpLinkIds ? linkId : 0)];
}

bool IsHelpHeading(int32_t topic) {
    const HelpTopic* t = FindHelpTopic(topic);
    // Numbers outside the table, such as 581, count as headings too.
    return !t || t->message < 0;
}
