// The step presentation tests' world: the screen world's battle with a battle
// screen that opens no window and the real step presentation over it.
#pragma once

#include <functional>
#include <memory>

#include "../ScreenKit.h"
#include "battle/screen/BattleScreen.h"
#include "battle/screen/BattleScreenSession.h"
#include "battle/screen/steps/BattleStepPresentation.h"
#include "platform/Clock.h"

class StepScreenWorld : public ScreenWorld {
protected:
    // A screen over the harness with the scripted input, picker and outputs (windows: null, the cards').
    std::unique_ptr<battle::screen::CBattleScreen> MakeScreen(battle::screen::IBattleWindows* windows = nullptr) {
        battle::screen::BattleScreenParts parts;
        parts.db = db.get();
        parts.windows = windows;
        parts.input = &input;
        parts.picker = &picker;
        parts.outputs = &outputs;
        parts.openWindow = false;
        parts.displayW = kW;
        parts.displayH = kH;
        parts.now = [] { return platform::NowMs(); };
        return std::make_unique<battle::screen::CBattleScreen>(*harness, parts);
    }
    // The real step presentation on that screen; its one frame calls frame.
    std::unique_ptr<battle::screen::BattleStepPresentation> MakeSteps(battle::screen::CBattleScreen& screen,
                                                                     std::function<void()> frame) {
        battle::screen::StepPresentationParts p = battle::screen::StepPartsFor(db.get(), *harness, screen);
        p.frame = std::move(frame);
        return std::make_unique<battle::screen::BattleStepPresentation>(p);
    }
};
