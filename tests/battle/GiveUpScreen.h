// A shown battle without a display: every program frame the script may give the
// battle up (as the function menu's start-menu answer does) or hand it over.
#pragma once

#include <cstdint>
#include <memory>

#include "battle/driver/BattleDriver.h"
#include "battle/scene/BattleHarness.h"
#include "battle/scene/BattleScene.h"
#include "battle/scene/ScenePresentation.h"
#include "platform/Clock.h"

struct GiveUpScript {
    int32_t frames = 0;
    int32_t giveUpAt = -1;    // the frame that gives the battle up (-1 never)
    int32_t handOverAt = 30;  // the frame that raises quick
    int32_t ticksAtGiveUp = -1;
};
inline GiveUpScript* g_giveUp = nullptr;

class GiveUpSession final : public battle::IBattleScreenSession {
public:
    explicit GiveUpSession(battle::BattleHarness& harness) : harness_(harness) {}
    battle::IBattleScenePresentation& Presentation() override { return shown_; }
    bool StepProgramFrame() override {
        GiveUpScript& s = *g_giveUp;
        ++s.frames;
        platform::AdvanceVirtualClock(100);
        battle::CBtlSceneManager& scene = harness_.Scene();
        if (s.frames == s.giveUpAt) {
            s.ticksAtGiveUp = scene.state.tickCount;
            scene.AbandonBattle();
        }
        if (s.frames == s.handOverAt) scene.state.quick = 1;
        return true;
    }

private:
    battle::BattleHarness& harness_;
    battle::HeadlessScenePresentation shown_;
};

inline std::unique_ptr<battle::IBattleScreenSession> GiveUpFactory(CGameData&, battle::BattleHarness& harness) {
    return std::make_unique<GiveUpSession>(harness);
}
