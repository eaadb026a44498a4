// The content redraws of the retreat band, the death sweep and the grey portrait.
#include "battle/screen/steps/StepRedraws.h"

namespace battle::screen {

void RegisterFateRedraws(StepRedrawTableT& table) { (void)table; }

}  // namespace battle::screen
