// The battle screen as the battle driver asks for it: the screen over the
// program's display and the program's frame between battle frames.
#pragma once

#include <memory>

#include "battle/driver/BattleDriver.h"
#include "battle/screen/BattleScreen.h"
#include "battle/screen/DisplayOutputs.h"
#include "battle/screen/steps/BattleStepPresentation.h"

namespace battle::screen {

class BattleScreenSession final : public IBattleScreenSession {
public:
    BattleScreenSession(BattleHarness& harness, const BattleScreenParts& parts);
    ~BattleScreenSession() override;
    IBattleScenePresentation& Presentation() override { return screen_; }
    // The presentation steps show on this screen.
    IBtlDirectionPresentation* DirectionPresentation() override { return &steps_; }
    bool StepProgramFrame() override;
    CBattleScreen& Screen() { return screen_; }
    BattleStepPresentation& Steps() { return steps_; }

    DisplayScreenOutputs& Outputs() { return outputs_; }

private:
    // Made before the screen, which holds them among its parts when the parts name none.
    DisplayScreenOutputs outputs_;
    CBattleScreen screen_;
    BattleStepPresentation steps_;
};

// The step presentation's parts for a battle screen over a harness.
StepPresentationParts StepPartsFor(CGameData* db, BattleHarness& harness, CBattleScreen& screen);

// The factory the program installs while it has a display: a screen of the
// display's size (null without a display).
std::unique_ptr<IBattleScreenSession> MakeDisplayBattleScreen(CGameData& db, BattleHarness& harness);

}  // namespace battle::screen
