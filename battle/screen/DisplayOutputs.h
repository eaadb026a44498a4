// The battle screen's outputs in the windowed program: the selection's and the
// input's sounds, the leaders' order voices, the effect at an order's point, the
// mini map's ping, the cursor shapes and the raised focus windows, each on the
// display and the sound service.
#pragma once

#include <cstdint>

#include "battle/screen/BattleScreenSeams.h"

class CGameData;

namespace battle {
class BattleHarness;
}

namespace battle::screen {

class CBattleScreen;

// The mini map's ping: effect 53 at the ground position on the mini map.
inline constexpr int32_t kMiniMapPingEffect = 53;

class DisplayScreenOutputs final : public IScreenOutputs {
public:
    // A battle cursor still shown gives way to the program's own.
    ~DisplayScreenOutputs() override;
    // The screen the outputs show on, its battle and the game's records (null: the
    // voices and the screen's parts stay silent and unseen).
    void Attach(CBattleScreen* screen, BattleHarness* harness, CGameData* db) {
        screen_ = screen, harness_ = harness, db_ = db;
    }

    void PlayBattleSe(int32_t id) override;
    void PlayVoice(int32_t officer, int32_t kind) override;
    void PlayEffect(int32_t kind, Vec2 at, int32_t layer) override;
    void PingMiniMap(Vec2 at) override;
    void SetCursorShape(int32_t shape) override;
    void RaiseFocusWindow(int32_t unit) override;

private:
    CBattleScreen* screen_ = nullptr;
    BattleHarness* harness_ = nullptr;
    CGameData* db_ = nullptr;
    int32_t shape_ = 0;  // the cursor shape shown (0: the program's own)
};

}  // namespace battle::screen
