// The shared arc clock of the battle screen: a value that swings between two
// curves over a span (200 ms at start), used by thrown things, jumping figures
// and the blinking unit cards. It belongs to the screen: it advances by the
// scene's frame time in shown battles only, and no rule reads it.
#pragma once

#include <cstdint>

namespace battle::screen {

struct ArcState {
    int16_t t = 0;      // elapsed within the span
    int16_t span = 200;
    int32_t mode = 0;   // flips each time t wraps at the span
};

// Advances t by the frame time; t wraps at the span and every wrap flips the mode.
void AdvanceArc(ArcState& arc, int32_t frameMs);

// With D = max(span * span / 2, 1): mode non-zero: a (D - (t - span/2)^2) / D;
// mode 0: a (t - span/2)^2 / D (integer arithmetic, truncating toward zero).
int32_t ArcHeight(const ArcState& arc, int32_t a);

}  // namespace battle::screen
