// The content redraws of the victory strokes and the whole title.
#include "battle/screen/steps/StepRedraws.h"

namespace battle::screen {

void RegisterFrameRedraws(StepRedrawTableT& table) { (void)table; }

}  // namespace battle::screen
