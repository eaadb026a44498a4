// The battle screen as the battle driver asks for it: the screen over the
// program's display and the program's frame between battle frames.
#pragma once

#include <memory>

#include "battle/driver/BattleDriver.h"
#include "battle/screen/BattleScreen.h"

namespace battle::screen {

class BattleScreenSession final : public IBattleScreenSession {
public:
    BattleScreenSession(BattleHarness& harness, const BattleScreenParts& parts) : screen_(harness, parts) {}
    IBattleScenePresentation& Presentation() override { return screen_; }
    bool StepProgramFrame() override;
    CBattleScreen& Screen() { return screen_; }

private:
    CBattleScreen screen_;
};

// The factory the program installs while it has a display: a screen of the
// display's size (null without a display).
std::unique_ptr<IBattleScreenSession> MakeDisplayBattleScreen(CGameData& db, BattleHarness& harness);

}  // namespace battle::screen
