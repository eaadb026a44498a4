// Everything the battle screen draws of the units themselves: the soldier
// images and shadows made when the screen opens, every unit's soldier figures
// and focus window, and the per-frame window pass (anchors, separation, the
// pulse counters, drawing). The units are only read; the screen owns one of
// these for a battle and hands it each frame what it needs.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "battle/screen/units/PulseCounter.h"
#include "battle/screen/units/SoldierFigures.h"
#include "battle/screen/units/SoldierImages.h"
#include "battle/screen/units/SoldierSheetResources.h"
#include "battle/screen/units/UnitLabelWindow.h"

namespace battle {
class UnitManager;
}

namespace battle::screen {

inline constexpr int kUnitSlotCount = 32;
// The most windows the separation moves in one frame.
inline constexpr int kMaxWindowPushes = 256;

// What the window pass reads in a frame besides the units.
struct WindowPassFrame {
    LabelFrame label;
    FigureFrame figures;
    // The scene has frozen the unit displays: the pass does nothing.
    bool frozen = false;
    // A presentation step runs: every window takes part in the separation.
    bool presentationStep = false;
    VxPoint scrollDelta{};
    int32_t percentage = 20;
    // Per slot: the unit's marker alpha (the screen's own fade of its markers).
    std::array<uint8_t, kUnitSlotCount> markerAlpha{};
    // Bars and information windows the focus windows keep clear of, in order:
    // the two headquarters', the four gates', the six forts' (shown ones only).
    std::span<const LabelObstacle> obstacles;
    // The separation's reference form (every scan tests every window in full).
    bool literalSeparation = false;
};

// The unit's display counter: while it is below 1 the window snaps to the
// leader, from 2001 on a unit with a target slides its window toward it.
int32_t UnitDisplayCounter(const CUnitFormation& unit);

class BattleFigures {
public:
    BattleFigures() = default;
    ~BattleFigures() { Release(); }
    BattleFigures(const BattleFigures&) = delete;
    BattleFigures& operator=(const BattleFigures&) = delete;

    // The soldier and marker images: copies of the four window frames (2970-
    // 2973), the soldier sheets of the kinds in kindMask recoloured, and the
    // five shadows scaled to 3/5. Missing pictures take stand-ins; false only
    // when memory runs out.
    bool Create(ISoldierSheetSource* sheets, uint32_t kindMask, std::span<const CVexorSurface* const> shadows,
                zngl::IMemoryAllocator* allocator);
    // The same with the sheets, animation records and shadows of the battle's
    // resources (read here and kept until Release).
    bool Create(IBattleResources& resources, uint32_t kindMask, zngl::IMemoryAllocator* allocator);
    void Release();
    bool IsCreated() const { return created_; }

    // A unit's soldier sprites and, with a window, its focus window (the
    // window's image group is the scene's entry of the unit's slot group).
    bool AttachUnit(const CUnitFormation& unit, bool withWindow, CVexorSpriteScreen* screen, const FigureFrame& frame,
                    TroopIconCellFn troopIconCell);
    void DetachUnit(int32_t slot);

    // The window snapped to the leader figure's screen point.
    void PlaceFocusWindow(const CUnitFormation& unit, const FigureFrame& frame, const LabelFrame& label);
    void PlaceFocusWindows(const UnitManager& units, const FigureFrame& frame, const LabelFrame& label);
    // The window snapped to its leader and drawn there at once: a unit placed before the
    // first window pass (under the battle council) shows its window at its leader, not
    // where the window was made.
    void ShowFocusWindowAtLeader(const UnitManager& units, const CUnitFormation& unit, const WindowPassFrame& frame);
    // Every soldier re-selects its image set.
    void RefreshFigureImages(const CUnitFormation& unit, const FigureFrame& frame);
    void RefreshSoldierImages(const UnitManager& units, const FigureFrame& frame);
    void SetAllFocusWindowsMode(const UnitManager& units, int32_t value, const WindowPassFrame& frame);
    // Every frame, unless the battle began quick: the support indicator of
    // every window whose unit has troop kind 0, 1 or 2, by the unit's support.
    void StepSupportIndicators(const UnitManager& units, const BattleState& scene);
    // The figures' per-frame looks of every unit in use.
    void UpdateFigures(const UnitManager& units, const FigureFrame& frame);
    // The window pass; answers the number of separation moves it made.
    int32_t LayoutFocusWindows(const UnitManager& units, const WindowPassFrame& frame);
    // One separation test of a window against the listed ones and the obstacles.
    static bool PushFocusWindowApart(UnitLabelWindow& window, std::span<UnitLabelWindow* const> list,
                                     std::span<const LabelObstacle> obstacles) {
        return window.Separate(list, obstacles);
    }
    // Whether some selected unit has this one as its destination object.
    static bool IsTargetedBySelection(const UnitManager& units, const CUnitFormation& unit);

    UnitLabelWindow* Window(int32_t slot) const;
    UnitFigures* Figures(int32_t slot) const;
    const SoldierImageTable& Images() const { return images_; }
    CVexorSurface* FrameImage(int32_t group) const;
    // The four global pulse counters (maxima 1000, 200, 400 and 1000).
    std::array<PulseCounter, 4> pulses{{{0, 1000, 1}, {0, 200, 1}, {0, 400, 1}, {0, 1000, 1}}};

private:
    // targeted: per slot whether a selected unit has it as its destination (null: asked here).
    LabelUnitLook LookOf(const UnitManager& units, const CUnitFormation& unit, const WindowPassFrame& frame,
                         const std::array<bool, kUnitSlotCount>* targeted = nullptr) const;
    struct Slot {
        std::unique_ptr<UnitFigures> figures;
        std::unique_ptr<UnitLabelWindow> window;
    };
    std::array<Slot, kUnitSlotCount> slots_{};
    SoldierImageTable images_;
    std::array<CVexorSurface, 4> frameImages_;
    std::unique_ptr<ResourceSoldierSheets> sheets_;  // the resources' sheets, while the table holds them
    bool created_ = false;
};

}  // namespace battle::screen
