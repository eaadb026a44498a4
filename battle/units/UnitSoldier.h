// A battle unit's soldier: one or three figures standing in a formation cell
// of its unit, with their animation state. The unit builds, places and
// destroys its soldiers; sprites and images belong to the presentation.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "battle/core/BattleMath.h"
#include "battle/field/GroundGrid.h"
#include "battle/field/PathSearch.h"
#include "battle/objects/BtlObject.h"

namespace battle {

class CUnitFormation;

// Soldier state bits.
enum SoldierState : uint32_t {
    kSoldierDying = 0x1,
    kSoldierFallen = 0x2,
    kSoldierAlwaysStrikes = 0x8,
    kSoldierFar = 0x10,
    kSoldierStruck = 0x20,
    kSoldierOnRoute = 0x40,
    kSoldierRunning = 0x80,
    kSoldierShooting = 0x100,
    kSoldierOutOfAction = 0x400,
    kSoldierRouteMode = 0x800,
    kSoldierCatchingUp = 0x1000,
    kSoldierReadyToShoot = 0x2000,
};

// Animation states.
enum SoldierAnimation : int32_t {
    kAnimStand = 0,
    kAnimWalk = 1,
    kAnimRun = 2,
    kAnimAttack = 3,
    kAnimDefend = 4,
    kAnimWalk2 = 5,
    kAnimSpecial = 6,
    kAnimFall = 7,
    kAnimCheer = 8,
};

inline constexpr int kImageKinds = 15;
inline constexpr int kAnimations = 9;

// 1 or 3 figures by image kind (1, 3, 4, 5, 8, 9, 10, 11 and 13 show one).
int32_t FiguresOfImageKind(int32_t imageKind);
bool IsRangedImageKind(int32_t imageKind);  // 2 or 7
bool IsSiegeImageKind(int32_t imageKind);   // 9 or 10
// The animation row of an animation state for an image kind; -1 outside the table.
int32_t AnimationRow(int32_t imageKind, int32_t animation);

// One frame of an animation: its end time, source rectangle and offset.
struct AnimationFrame {
    int32_t endTime = 0;
    int32_t sx = 0, sy = 0, sw = 0, sh = 0;
    int32_t ox = 0, oy = 0;
};
// An image set's animations: per (direction + row x columns) a frame list.
struct AnimationTable {
    int32_t columns = 0;
    std::span<const std::array<int32_t, 2>> lists;  // {first frame, frame count}
    std::span<const AnimationFrame> frames;
};
// The frame shown at a time: false when the direction is not below the column
// count or the list is empty or outside the table.
bool FindAnimationFrame(int32_t direction, const AnimationTable& table, int32_t row, int32_t time, bool loop,
                        AnimationFrame& out);
// The same frame's index in table.frames; -1 where FindAnimationFrame answers false.
int32_t FindAnimationFrameIndex(int32_t direction, const AnimationTable& table, int32_t row, int32_t time, bool loop);
// One step of a 12-direction turn from d toward t.
int32_t TurnToward(int32_t d, int32_t t);
// TurnToward without the remainders for directions within 0-11 (the same
// answer; other directions take TurnToward's own).
int32_t TurnTowardQuick(int32_t d, int32_t t);

// The figure target a soldier's unit last worked out for it and what it came
// from: the row point and facing, the column, the unit's spacing, the grid's
// cells serial (0: nothing kept) and, for a line with obstacle cells, what
// the walk along it asks besides the cells (the unit's walk key). A clear
// line ends at its far end whatever the walk key.
struct FigureTargetMemo {
    Vec2 at{}, facing{}, target{};
    int32_t column = 0, spacing = 0;
    uint64_t serial = 0;
    bool clear = false;
    uint32_t walkKey = 0;
};

// What the soldiers of one unit ask alike in a tick's steps, worked out once
// for them all: the grid, the unit's mover, the literal switch, the unit's
// facing and facing direction. Nothing a soldier's step writes changes them.
struct SoldierStepShared {
    CBtlGroundGrid* grid = nullptr;
    const IPathMover* mover = nullptr;
    bool literal = false;
    Vec2 facing{0x8000, 0};
    int32_t facingAngle = 0;
};

struct SoldierFigure {
    Vec2 previous{}, current{}, display{};
    Vec2 randomOffset{};
    int32_t direction = 0;
    int32_t phase = 0;
    int32_t mirror = 0;
    int32_t depth = 0;
};

class CUnitSoldier final : public IBtlFocusableObj {
public:
    CUnitSoldier() { Reset(); }

    void Reset();
    // Binds the soldier to its unit with an image kind: figure count, phases,
    // offsets and mirror flags (presentation only), placed at the origin.
    int32_t Setup(int32_t imageKind, CUnitFormation* unit, int32_t troopKind, int32_t figureNumber);
    void SelectImageSet(int32_t imageKind);
    // Every position pair to p; the figures face the facing vector and stand
    // around p (on p when their own spot is not passable).
    void PlaceAt(Vec2 p, Vec2 facing);
    void MarkFallen();
    // Only a dying or fallen soldier: back at its unit's leader; 1, else 0.
    int32_t Revive();
    void CountPressure();
    // The soldier's step of a tick toward its cell's point T, with the unit's
    // speed limit (INT32_MAX: none): the catching-up check against the dash
    // point, the turn in place on T, the jump to a unit more than 500 units
    // away, the route round an obstacle, the far and running marks, velocity
    // and acceleration, the blocked axes cancelled, and the figures' own steps
    // and turns toward their spots.
    void StepMovement(Vec2 target, int32_t limit);
    // The same step with what its unit's soldiers share worked out by the caller.
    void StepMovement(Vec2 target, int32_t limit, const SoldierStepShared& shared);
    // The step's two forms: the literal one (Literal) and the one with the
    // shortcuts that give the same answers, each compiled on its own.
    template <bool Literal>
    void StepMovementAs(Vec2 target, int32_t limit, const SoldierStepShared& shared);
    // Whether a step toward the own position would change nothing:
    // every point on the position, the cell its own, each figure's points equal.
    bool IsStill() const {
        if (!(previous == position) || !(next == position) || !(display == position) ||
            !(cell == Vec2{(position.x >> 10) / 50, (position.y >> 10) / 50}))
            return false;
        for (const SoldierFigure& g : figures)
            if (!(g.previous == g.current) || !(g.display == g.current)) return false;
        return true;
    }
    // The direction a figure turns to while it stands: the unit's facing
    // direction, plus the figure's own offset (its mirror flag) in the stand animation.
    int32_t StandDirection(const SoldierFigure& g, int32_t facingAngle) const {
        const int32_t d = facingAngle + (animation == kAnimStand ? g.mirror : 0);
        return ((d % 12) + 12) % 12;
    }
    // Whether StepMovement toward the own position would change nothing: still
    // as above, neither far nor catching up, and each figure turned to where it stands.
    bool StandsStill(int32_t facingAngle) const {
        if ((state & (kSoldierFar | kSoldierCatchingUp)) || !IsStill()) return false;
        for (int f = 0; f < figureCount; ++f)
            if (figures[static_cast<std::size_t>(f)].direction != StandDirection(figures[static_cast<std::size_t>(f)], facingAngle))
                return false;
        return true;
    }
    // Sends the soldier toward a point in a hurry: the dash point and catching up.
    void DashToward(Vec2 point);
    // Ends the route the soldier follows: the flag cleared, the lists emptied.
    void EndRoute();
    void RequestAnimation(int32_t animation, int32_t loop);

    // IBtlFocusableObj
    // Only a dying soldier falls (asked of every figure every frame: inline).
    void Update() override {
        if ((state & (kSoldierDying | kSoldierFallen)) == kSoldierDying) Fall();
    }
    // A dying soldier's fall, while the scene runs.
    void Fall();
    int32_t GetKind() const override { return kBtlObjSoldier; }
    int32_t GetSide() const override { return side; }
    int32_t IsTargetable() const override { return 0; }
    Vec2& GetPosition(Vec2& out) const override { return out = position; }

    // --- positions (fixed point) ------------------------------------------------------
    Vec2 display{}, next{}, previous{}, position{};
    Vec2 cell{};
    Vec2 velocity{}, acceleration{};
    Vec2 dashPoint{};
    int32_t figureCount = 3;
    std::array<SoldierFigure, 3> figures{};
    // --- image set ----------------------------------------------------------------------
    int32_t imageKind = 0;
    int32_t imageSet = -1;
    int32_t troopKind = -1;
    // --- animation ------------------------------------------------------------------------
    int32_t animation = 0, requestedAnimation = 0;
    int32_t loop = 1, requestedLoop = 1;
    int32_t animationTimer = 0;
    int32_t finished = 0;
    int32_t hitFired = 0;
    // --- state ----------------------------------------------------------------------------
    uint32_t state = 0;
    int32_t previousAlpha = 0, alpha = 0, targetAlpha = 0, tint = 0;
    CUnitFormation* unit = nullptr;
    IBtlFocusableObj* target = nullptr;
    int32_t pressure = 0;
    int32_t side = 0;
    // Where the soldier stands in its unit: formation row and column - 8, and its marks.
    int32_t row = 0, column = 0;
    bool isLeader = false, isSiege = false, isSpare = false, parked = false;
    // A rear cell's figure; a figure of the front line.
    bool rear = false, frontLine = false;
    // Tells the unit that a point, cell or place of the soldier may have changed
    // (its figures' revision); every writer of them calls it.
    void Touch();
    // Logic cache (not battle state): see FigureTargetMemo.
    FigureTargetMemo targetMemo{};
    // Logic cache (not battle state): the cells of the points last asked.
    CellOfPointMemo cellMemo{};
    // The route round an obstacle and its current node. Battle state, left
    // out of the quiet ticks' snapshot of the soldier: a route is searched only
    // when none is followed and ends only when one is, and the current node
    // moves on only with the next point, so the state bit 0x40 and the next
    // point change whenever it does.
    UnitRoute route;
};

}  // namespace battle
