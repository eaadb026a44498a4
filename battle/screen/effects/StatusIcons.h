// The status marks over the battle's leaders: mark A (support 2, or the
// guard mark 4) on the leader, mark B (frenzy 59, confusion 7, stun 58) 18
// pixels above him, looped effects that start with their state and stop
// with it. Only units the player can see and that stand on the field show
// them. Sprites only: no rule reads them.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>

#include "battle/core/BattleMath.h"
#include "frame/Geometry.h"

class CEffectAnime;

namespace battle {
class CUnitFormation;
class UnitManager;
}  // namespace battle

namespace battle::screen {

inline constexpr int32_t kIconSupport = 2, kIconGuard = 4;
inline constexpr int32_t kIconFrenzy = 59, kIconConfused = 7, kIconStunned = 58;
inline constexpr int32_t kIconBRaise = 18;

// Mark A and mark B a unit shows (-1: none).
int32_t StatusIconA(const CUnitFormation& u);
int32_t StatusIconB(const CUnitFormation& u);
// Whether a unit shows marks at all: seen by the player, and not at home, gone or in a fort.
bool ShowsStatusIcons(const UnitManager& units, const CUnitFormation& u);

class StatusIcons {
public:
    static constexpr int32_t kSlots = 32;
    using Play = std::function<CEffectAnime*(int32_t kind, VxPoint at)>;
    using LeaderPoint = std::function<VxPoint(const CUnitFormation& u)>;
    // One frame: every unit's marks started, moved, faded with its marker alpha or stopped.
    void Update(const UnitManager& units, const Play& play, const LeaderPoint& leader,
                std::span<const uint8_t> alphas);
    void StopAll();
    // ---- tactic steps ----
    // Held: every mark stops and none starts until let go (the tactic's target
    // effects play without them; the units' flags are not touched).
    void Hold(bool held);
    bool Held() const { return held_; }
    // ---- end of tactic steps ----
    // The kind of a unit's mark (0: A, 1: B) now shown, -1 none.
    int32_t Shown(int32_t slot, int32_t mark) const;
    const CEffectAnime* Effect(int32_t slot, int32_t mark) const {
        return Shown(slot, mark) >= 0 ? icons_[static_cast<size_t>(slot)][static_cast<size_t>(mark)] : nullptr;
    }

private:
    void Set(int32_t slot, int32_t mark, int32_t kind, VxPoint at, uint8_t alpha, bool mayStart, const Play& play);
    std::array<std::array<CEffectAnime*, 2>, kSlots> icons_{};
    std::array<std::array<int32_t, 2>, kSlots> kinds_{};
    bool held_ = false;  // ---- tactic steps ----
};

}  // namespace battle::screen
