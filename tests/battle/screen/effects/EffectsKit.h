// The battle screen effects tests' world: the war fixture's battle begun for
// the player's ruler on side 0 behind a screen that opens no window of its
// own and reads the test's scripted input, picker and recorded outputs.
#pragma once

#include <memory>

#include "../ScreenKit.h"
#include "battle/core/BattlePresentation.h"
#include "battle/screen/BattleScreen.h"

class ScreenEffectsWorld : public ScreenWorld {
protected:
    // Begins the battle (quick or shown) behind a new screen, with the command windows given.
    void Open(bool quick, battle::screen::IBattleWindows* windows = nullptr) {
        battle::screen::BattleScreenParts parts;
        parts.input = &input;
        parts.picker = &picker;
        parts.outputs = &outputs;
        parts.windows = windows;
        parts.openWindow = false;
        screen = std::make_unique<battle::screen::CBattleScreen>(*harness, parts);
        harness->SetPresentation(screen.get());
        battle::HarnessOptions o;
        o.quick = quick ? 1 : 0;
        o.firstRulerSlot = 0;
        ASSERT_EQ(harness->Start(*setup, o), 1);
    }
    void TearDown() override {
        harness->Release();
        harness->SetPresentation(nullptr);
        screen.reset();
        battle::SetBattlePresentation(nullptr);
        ScreenWorld::TearDown();
    }
    std::unique_ptr<battle::screen::CBattleScreen> screen;
};
