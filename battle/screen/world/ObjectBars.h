// The bars over the battlefield's objects: each side's headquarters shows its
// reserve pool, each gate and each stronghold its durability (hidden once it
// is below 1). They stand at their objects' screen points every frame, and
// the focus windows keep clear of them.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "battle/screen/units/UnitLabelWindow.h"
#include "ui/widgets/controls/Gauge.h"

namespace zngl {
class IMemoryAllocator;
}

namespace battle {
struct BattleState;
class CBtlObjManager;
class CBtlGroundGrid;
class MapView;
}  // namespace battle

namespace battle::screen {

// The bars' pictures.
inline constexpr int32_t kObjectBarCellImage = 2918;
inline constexpr int32_t kObjectBarFrameImage = 2919;
inline constexpr int32_t kObjectBarFallenCellImage = 2920;

class BattleObjectBars {
public:
    static constexpr int32_t kHeadquarters = 2, kGates = 4, kStrongholds = 6;
    static constexpr int32_t kCount = kHeadquarters + kGates + kStrongholds;
    static constexpr int32_t kWidth = 132, kHeight = 16;
    // The gauge runs from x 4 for 80 pixels inside the frame's track; the number stands
    // to its right, within the frame's 1-pixel border.
    static constexpr int32_t kBarX = 4, kBarLength = 80;
    // Where a bar stands from its object's screen point.
    static constexpr VxPoint kHeadquartersOffset{-60, -146}, kObjectOffset{-60, -90};

    ~BattleObjectBars() { Release(); }
    // A bar for each object the battle has (the headquarters' maxima the scene's reserve
    // pools, the others' their durability now). A bar that cannot be made is left out (logged).
    void Create(CView* parent, int32_t priority, zngl::IMemoryAllocator* allocator, const BattleState& scene,
                const CBtlObjManager& objects);
    void Release();
    // Every frame: values and places (none while the bars are hidden).
    void Update(const BattleState& scene, const CBtlObjManager& objects, const MapView& view,
                const CBtlGroundGrid* grid);
    void Show(bool shown);
    // Whether the gate bars show the fallen cell (once a fort of type 5 or less fell).
    bool GatesFallen() const { return gatesFallen_; }

    // Bar i: 0-1 headquarters of side 0 and 1, 2-5 gates, 6-11 strongholds.
    const CBarWithNumber* Bar(int32_t i) const;
    bool IsShown(int32_t i) const;
    // The rectangles of the shown bars, for the focus windows to keep clear of.
    std::span<const LabelObstacle> Obstacles() const { return {obstacles_.data(), obstacleCount_}; }

private:
    struct Slot {
        CBarWithNumber bar;
        bool made = false;
        bool shown = false;
        int32_t maximum = 1;
    };
    bool MakeBar(int32_t i, int32_t maximum, int32_t cellImage);
    std::array<Slot, kCount> bars_{};
    std::array<LabelObstacle, kCount> obstacles_{};
    std::size_t obstacleCount_ = 0;
    CView* parent_ = nullptr;
    int32_t priority_ = 0;
    zngl::IMemoryAllocator* allocator_ = nullptr;
    bool visible_ = true;
    bool gatesFallen_ = false;
};

}  // namespace battle::screen
