// The two sides' tactic gauges where the command windows stand, for the screen
// whose command windows are still the cards' stand-in: each gauge stands at its
// window's place (full for a side the player runs, compact for the other) and
// reads the battle every frame: the gauge of the army its window shows, the
// forts and points its side holds (a change plays the gauge's flash), and
// whether the side still holds the battlefield's fort.
#pragma once

#include <array>
#include <cstdint>

#include "battle/core/BattleMath.h"
#include "battle/screen/panels/TacticGauge.h"
#include "graphics/view/View.h"

namespace zngl {
class IMemoryAllocator;
}

namespace battle {
struct BattleState;
class CBtlObjFort;
class CBtlObjManager;
}  // namespace battle

namespace battle::screen {

// What the gauges read of their windows each frame.
struct SideGaugeWindows {
    std::array<Vec2, 2> origin{};           // the windows' top-left corners
    std::array<bool, 2> full{};             // full mode (the player's side)
    std::array<int32_t, 2> army{{-1, -1}};  // the army each window shows (0-9 of its side, -1 none)
};

// The forts and points of kind 0-8 a side owns on the battlefield now.
int32_t CountHeldObjects(const CBtlObjManager& objects, int32_t side);
// The battlefield's fort (kind 0-5), null when it has none.
const CBtlObjFort* MainFortOf(const CBtlObjManager& objects);
// The gauge value a window shows: its army's gauge / 10, 0 without an army.
int32_t GaugeValueOf(const BattleState& scene, int32_t side, int32_t army);

class SideGauges {
public:
    ~SideGauges() { Release(); }
    // Both gauges, hidden, with the held counts and fort flags the battle starts with.
    void Create(zngl::IMemoryAllocator* allocator, const BattleState& scene, const CBtlObjManager& objects,
                const SideGaugeWindows& windows);
    void Release();
    // Every frame, with the frame's time.
    void Update(const BattleState& scene, const CBtlObjManager& objects, const SideGaugeWindows& windows,
                uint32_t elapsedMs);
    void Show(bool shown);
    bool IsCreated() const { return created_; }
    const TacticGauge& Gauge(int32_t side) const { return gauges_[side == 1 ? 1 : 0]; }
    TacticGauge& Gauge(int32_t side) { return gauges_[side == 1 ? 1 : 0]; }

private:
    std::array<CView, 2> hosts_;
    std::array<TacticGauge, 2> gauges_;
    std::array<bool, 2> full_{};
    std::array<int32_t, 2> seenHeld_{};
    bool created_ = false;
};

}  // namespace battle::screen
