// The units' marker alpha as the screen shows it: every unit the player's side
// cannot see (and every unit at home, gone, escaped or out of the battle) fades
// out by 32 a tick, every other fades in, and between ticks the alpha runs part
// way by the tick fraction. Its figures, shadows and focus window are drawn no
// more opaque than it, so an enemy the player has no sight of is not shown.
// The screen's own copy: the unit records' bytes are never written.
#pragma once

#include <array>
#include <cstdint>

#include "battle/units/UnitManager.h"

namespace battle {
struct BattleState;
}

namespace battle::screen {

class MarkerFades {
public:
    static constexpr int32_t kFadeSlots = 32;
    // A unit's fade starts opaque, or clear for a side the scene does not show the player.
    void Attach(const CUnitFormation& unit, const BattleState& scene);
    // Once a frame: on tick frames the target steps, every frame the alpha follows.
    void Step(const UnitManager& units, const BattleState& scene);
    uint8_t Alpha(int32_t slot) const {
        return slot >= 0 && slot < kFadeSlots ? fades_[static_cast<std::size_t>(slot)].alpha : 0;
    }
    const std::array<uint8_t, kFadeSlots>& Alphas() const { return alphas_; }

private:
    struct Fade {
        uint8_t alpha = 255, previous = 255, target = 255;
    };
    std::array<Fade, kFadeSlots> fades_{};
    std::array<uint8_t, kFadeSlots> alphas_{};
};

// Whether the unit's markers fade out: not visible to the player, at home, gone or
// in a fort, escaped or out of the battle.
bool MarkersFadeOut(const UnitManager& units, const CUnitFormation& unit);

}  // namespace battle::screen
