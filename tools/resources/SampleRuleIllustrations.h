// The advisor's explanation pictures (532 x 400): a parchment card with the topic's caption
// in large lettering over a small drawing of what the explanation is about.
#pragma once

#include <cstdint>

#include "tools/resources/SamplePictures.h"

namespace restools {

inline constexpr uint32_t kRuleIllustrationWidth = 532, kRuleIllustrationHeight = 400;
inline constexpr uint32_t kRuleIllustrationCount = 71;

// The drawing under a caption.
enum class RuleMotif { City, Coin, Turn, Scroll, Officer, Map, Talk, Army, Battle };

// Illustration n (0-70): 0-29 explain the strategy game, 30-70 the battles.
const char* RuleIllustrationCaption(uint32_t n);  // Shift-JIS
RuleMotif RuleIllustrationMotif(uint32_t n);

// The caption is drawn from the outline font when there is one, else with the sample
// font's glyphs; without either the card shows its drawing only. Never a number.
Image DrawRuleIllustration(uint32_t n, const WordPainter& painter = {}, const LetteringPainter& lettering = {});

}  // namespace restools
