// The duel window's timed sequences in their plain form: no movie, no
// animation. The opening shows the window's pictures and controls at once,
// an exchange shows both plays and the new life, the closing shows the result
// picture's place and the final life; each waiting step runs one frame.
#include "battle/screen/duel/DuelWindow.h"

#include <algorithm>

#include "frame/FrameStep.h"

namespace battle::screen {

int32_t CDuelWindow::RunOpening() {
    if (!built_) return setup_.autoPlay;
    for (int32_t i = 0; i < kDuelLayoutCount; ++i)
        if (i != kLayLifeMarker) layout_[static_cast<std::size_t>(i)].SetVisible(true);
    gauges_[0].SetVisible(true);
    gauges_[1].SetVisible(true);
    gauges_[2].SetVisible(setup_.online && !setup_.autoPlay);
    confirm_.SetVisible(true);
    for (int32_t m = 0; m < 2; ++m) MoveButton(0, m).SetVisible(true);
    for (auto& row : baseLamps_)
        for (CImageSprite& s : row) s.SetVisible(true);
    for (CImageSprite& s : longTicks_) s.SetVisible(true);
    for (CImageSprite& s : shortTicks_) s.SetVisible(true);
    for (CImageSprite& s : movePlaces_) s.SetVisible(true);
    DrawPlayPanel(SingleCombatPlay{}, 0);
    DrawPlayPanel(SingleCombatPlay{}, 1);
    return setup_.autoPlay;
}

void CDuelWindow::PresentExchange(const SingleCombatPlay& a, const SingleCombatPlay& b, int32_t lifeA, int32_t,
                                  int32_t) {
    if (!built_) return;
    DrawPlayPanel(a, 0);
    DrawPlayPanel(b, 1);
    gauges_[0].SetValue(std::clamp(lifeA, 0, kDuelLifeMaxShown));
    Tick(true);
}

void CDuelWindow::RunClosing(const std::array<int32_t, 2>& lives) {
    if (!built_) return;
    gauges_[0].SetValue(std::clamp(lives[static_cast<std::size_t>(sideA_)], 0, kDuelLifeMaxShown));
    Tick(true);
}

int32_t CDuelWindow::Tick(bool runFrame) {
    if (!runFrame) return 0;
    return StepAndWatch();
}

}  // namespace battle::screen
