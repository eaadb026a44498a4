// What the unit's movement shares with its other steps: the unit as the path
// search sees it, line tests over the ground grid and the terrain speeds.
#pragma once

#include <cstdint>

#include "battle/field/PathSearch.h"
#include "battle/units/UnitFormation.h"

namespace battle {

// Step factors by terrain kind and movement column (a step is factor x speed / 20).
extern const int32_t kTerrainSpeedTable[32][11];

class UnitMover final : public IPathMover {
public:
    // A mover of a unit that may be written keeps the unit's route caches at
    // hand; one of a unit only read has none.
    explicit UnitMover(CUnitFormation& unit);
    explicit UnitMover(const CUnitFormation& unit) : u(unit) {}
    int32_t Side() const override { return u.side; }
    int32_t UnitIndex() const override { return u.unitIndex; }
    bool IsExemptFromUnitBlocking() const override;
    bool MayEnterRestricted() const override;
    bool CrossesSlopes() const override;
    uint32_t FriendsMask() const override;
    uint32_t EnemyMask() const override;
    int32_t Spacing() const override;
    RouteRings* OwnRouteRings() const override { return rings_; }

private:
    const CUnitFormation& u;
    RouteRings* rings_ = nullptr;
};

// The unit's grid when it is built, else null.
CBtlGroundGrid* UnitGrid(const CUnitFormation& u);
// The query of the cells a unit's point may stand in: gates that do not let
// its side through, walls, the camps and durable forts of others and ground
// its troop kind may not enter (the route step's own cell test).
inline constexpr uint32_t kUnitCellQuery = 256;
// Whether the point's cell is one the unit may not stand in.
bool StandsInBlockedCell(const CUnitFormation& u, Vec2 p);
// The point a step from `from` toward `to` reaches without entering a cell
// the unit may not stand in: `to`, or the step with each blocked axis
// cancelled, or `from` when that is blocked too. Leaving a blocked cell for
// a free one is always allowed.
Vec2 HoldOutOfBlockedCells(const CUnitFormation& u, Vec2 from, Vec2 to);
// Whether the straight line is free for the unit (query flags).
bool LineFree(const CUnitFormation& u, Vec2 from, Vec2 to, uint32_t q);
// The last point of the line before its first blocked cell (to when none is).
Vec2 LastPassablePoint(const CUnitFormation& u, Vec2 from, Vec2 to, uint32_t q);
// Blocked or crowded cells on the line.
int32_t CountBlockingCells(const CUnitFormation& u, Vec2 from, Vec2 to, uint32_t q);
Vec2 CellCentre(const GroundCell& c);
// The centre of the nearest cell the unit may stand on.
bool FindFreeCellNear(const CUnitFormation& u, Vec2 p, Vec2& out);
// Hidden enemies in the unit's route contact mask spring their ambush.
void SpringAmbush(CUnitFormation& u);
// Whether the standing unit's row check may use the processor's 32-byte
// compare (on by default where the processor has it; off, the 16-byte or
// plain form runs, with the same answers). Answers whether the wide compare
// is now in use; tests run the check both ways.
bool UseWideRowCompare(bool allowed);

}  // namespace battle
