// The content redraws of the tactic band.
#include "battle/screen/steps/StepRedraws.h"

namespace battle::screen {

void RegisterTacticRedraws(StepRedrawTableT& table) { (void)table; }

}  // namespace battle::screen
