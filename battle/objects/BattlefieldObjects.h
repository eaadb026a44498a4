// The fixed battlefield objects: gates (2 x 2 cells in a wall, the defender's),
// forts (6 x 6 cells, shoot while they stand, captured once broken) and
// headquarters (8 x 8 cells, one per side). The object manager builds them
// from the point table and runs their frame; the unit manager runs their fire.
#pragma once

#include <cstdint>

#include "battle/core/BattleMath.h"
#include "battle/objects/BtlObject.h"

namespace battle {

class CBtlObjManager;

inline constexpr int32_t kNoPoint = 480;
inline constexpr int kUnitSlots = 32;

// Per-unit arrow timers shared by forts and headquarters.
struct FireTimers {
    int32_t timer[kUnitSlots] = {};
    int32_t delay[kUnitSlots] = {};
};

// Battlefield distance as the objects measure it (the common halving rule).
inline int32_t ObjectDistance(Vec2 a, Vec2 b) { return BattleDistance(a, b); }

class CBtlObjDoor final : public CBtlBaseObj {
public:
    explicit CBtlObjDoor(CBtlObjManager* manager) : manager_(manager) {}
    ~CBtlObjDoor() override;
    void Update() override;
    int32_t GetKind() const override { return kBtlObjGate; }
    int32_t IsTargetable() const override { return 1; }
    Vec2& GetPosition(Vec2& out) const override { return out = position; }

    void SetGeometry(int32_t cx, int32_t cy);
    void SetDefenderSide() { side = 1; }
    void SetMarker(int32_t slot, int32_t point) {
        if (slot >= 0 && slot < 3) markers[slot] = point;
    }
    Vec2 GetEntryPoint() const;

    int32_t markers[3] = {kNoPoint, kNoPoint, kNoPoint};  // point indexes by slot
    int32_t effects[6] = {};
    Vec2 cell{}, farCell{}, position{};
    int32_t state = 0;  // 0 closed, 1 half open, 2 open
    int32_t orientation = 4;
    int32_t quietGauge = 0;
    int32_t durability = INT32_MAX;
    int32_t previousDurability = INT32_MAX;
    int32_t effectCursor = 0;
    int32_t mainGate = 0;
    int32_t occupied = 0;
    int32_t contacted = 0;
    int32_t underAttack = 0;

private:
    CBtlObjManager* manager_;
};

inline bool IsGatePassable(const CBtlObjDoor& gate, int32_t side) { return side == gate.side || gate.durability == 0; }
bool IsCellInGate(Vec2 cell, const CBtlObjDoor& gate);
bool IsInGateAttackZone(const CBtlObjDoor& gate, Vec2 point, int32_t radius);
// Whether IsInGateAttackZone answers no for every point of the box.
bool NoneInGateAttackZone(const CBtlObjDoor& gate, const PointBox& box, int32_t radius);
// The attack zones of orientations 0-3 from parameters 585 and 586.
void RefreshGateAttackZones();
struct GateAttackZone {
    Vec2 first;  // offset of the first cell from the gate's cell
    Vec2 size;   // cells in x and y
};
const GateAttackZone& GetGateAttackZone(int32_t orientation);

inline constexpr int kFortFlags = 12;

class CBtlObjFort final : public CBtlBaseObj {
public:
    explicit CBtlObjFort(CBtlObjManager* manager);
    void Update() override;
    int32_t GetKind() const override { return kBtlObjFort; }
    int32_t IsTargetable() const override { return durability > 0 ? 1 : 0; }
    Vec2& GetPosition(Vec2& out) const override { return out = position; }

    void SetPointSlot(int32_t slot, int32_t point) {
        if (slot >= 0 && slot < 3) markerPoints[slot] = point;
    }
    void SetGeometry(int32_t cx, int32_t cy, const int32_t (&marker)[4]);
    void Claim(int32_t s) {
        if (s >= 0 && s <= 2) captureBits = static_cast<uint8_t>(captureBits | (1u << s));
    }
    void SetSide(int32_t s) {
        if (s >= 0 && s <= 2) side = s;
    }
    void ShowMarkers(int32_t ownerColour);
    void BuildRing(int32_t direction);
    // The inner corner as a world point (fixed point): where orders aimed at
    // the fort lead and where a unit that broke it walks in to take it.
    Vec2 CornerPoint() const;
    void ApplyTypeParameters();
    void ClearTypeParameters();
    // The arrow fire of one tick (every other tick, from the unit manager):
    // false when it found nothing to fire at and wrote nothing.
    bool FireTick();

    int32_t markerPoints[3] = {kNoPoint, kNoPoint, kNoPoint};
    uint8_t captureBits = 0;
    // The top-left cell and the inner corner (cell + 3) in cells; the centre in
    // world units (fixed point).
    Vec2 cell{}, innerCorner{}, position{};
    int32_t markerPos[4] = {};
    Vec2 ring[10] = {};
    Vec2 ringDirection[10] = {};
    int32_t fortType = -1;
    int32_t durability = 0;
    FireTimers fire;
    int32_t contacted = 0;
    int32_t underAttack = 0;
    int32_t abilityFlags[kFortFlags] = {};
    int32_t visionRange = 0;
    // The route mark: the analysis of the battle AI gives a standing fort on one of
    // its routes the weight its point keeps for the last phase; the defender's
    // garrison hand-out takes the forts where it is not 0.
    uint8_t garrisonPriority = 0;
    int32_t markerRefresh = 0;
    int32_t destroyed = 0;

private:
    CBtlObjManager* manager_;
};

bool IsCellInFort(Vec2 cell, const CBtlObjFort& fort);
bool IsPointInFort(Vec2 point, const CBtlObjFort& fort);
bool IsNearFortCells(Vec2 point, const CBtlObjFort& fort, int32_t radius);
// Whether IsNearFortCells answers no for every point of the box.
bool NoneNearFortCells(const PointBox& box, const CBtlObjFort& fort, int32_t radius);
// The ability flags of fort types 0-9.
const int32_t (&GetFortTypeFlags(int32_t type))[kFortFlags];
// Sine and cosine of a whole number of degrees as the ring positions use them.
double RingSine(int32_t degrees);
double RingCosine(int32_t degrees);

class CBtlObjHeadQuarters final : public CBtlBaseObj {
public:
    explicit CBtlObjHeadQuarters(CBtlObjManager* manager) : manager_(manager) {}
    ~CBtlObjHeadQuarters() override;
    void Update() override;
    int32_t GetKind() const override { return kBtlObjHeadQuarters; }
    int32_t IsTargetable() const override { return 1; }
    Vec2& GetPosition(Vec2& out) const override { return out = position; }

    void SetGeometry(int32_t cx, int32_t cy);
    void SetMarker(int32_t slot, int32_t point) {
        if (slot >= 0 && slot < 2) markers[slot] = point;
    }
    void SetSide(int32_t s);
    void BuildGuardPositions(Vec2 direction);
    // As the forts' FireTick (false: nothing to fire at, nothing written).
    bool FireTick();

    int32_t ownerColour = 0;
    int32_t effectCursor = 0;
    int32_t underAttack = 0;
    int32_t contacted = 0;
    int32_t alarmGauge = 0;
    int32_t longAlarmGauge = 0;
    int32_t quietGauge = 5000;
    Vec2 cell{}, centreCell{}, position{};
    Vec2 guard[10] = {};
    Vec2 guardFacing[10] = {};
    int32_t burningSound = 0;
    int32_t effects[6] = {};
    int32_t markers[2] = {kNoPoint, kNoPoint};
    int32_t battleNoise = 0;
    int32_t battleNoiseKind = 0;
    FireTimers fire;

private:
    void ReleaseSounds();
    CBtlObjManager* manager_;
};

bool IsCellInHeadQuarters(Vec2 cell, const CBtlObjHeadQuarters& hq);
bool IsPointInHeadQuarters(Vec2 point, const CBtlObjHeadQuarters& hq);
bool IsNearHeadQuartersCells(Vec2 point, const CBtlObjHeadQuarters& hq, int32_t radius);
// Whether IsNearHeadQuartersCells answers no for every point of the box.
bool NoneNearHeadQuartersCells(const PointBox& box, const CBtlObjHeadQuarters& hq, int32_t radius);

}  // namespace battle
