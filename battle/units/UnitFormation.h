// One battle unit: an officer leading troops of one troop type, drawn as
// soldier figures on a 17 x 17 formation grid. The unit manager owns 32 of
// them and builds each from a unit entry of the battle set-up. Movement,
// combat, effects and the order states are later steps of the unit's tick;
// here they exist as members that change nothing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "battle/core/BattleMath.h"
#include "battle/core/BtlList.h"
#include "battle/objects/BattlefieldObjects.h"
#include "battle/objects/BtlObject.h"
#include "battle/field/PathSearch.h"
#include "battle/units/OrderQueue.h"
#include "battle/units/RouteFollow.h"
#include "battle/units/StatePass.h"

struct BattleUnitEntry;
class CHeikaElement;
class CTactics;
class CGameData;
class CTacticsElement;
class CTechnologyElement;
namespace zngl {
class IMemoryAllocator;
}

namespace battle {

class CUnitFormation;
struct BattleState;
struct TroopValues;
struct EffectSums;
struct FormationTables;
class CUnitSoldier;
class CBtlObjManager;
class CBtlGroundGrid;
class IBattleScenePresentation;
class UnitManager;
class IBattleDirections;

// Unit flags.
enum UnitFlag : uint32_t {
    kUnitLeaderOnly = 0x1,
    kUnitOut = 0x2,
    kUnitHidden = 0x4,
    kUnitStopped = 0x8,
    kUnitCaptured = 0x80,
    kUnitKilled = 0x100,
    kUnitEscaped = 0x200,
    kUnitFateMask = 0x380,
    kUnitConfused = 0x800,
    kUnitPushed = 0x1000,
    kUnitHasMoveTarget = 0x2000,
    kUnitKindChanged = 0x4000,
    kUnitSighted = 0x8000,
    kUnitTargetHighlight = 0x10000,
    kUnitOnMarkedCell = 0x20000,
    kUnitFastMarch = 0x40000,
    kUnitMoved = 0x80000,
    kUnitMissileMode = 0x100000,
    kUnitApproaching = 0x200000,
    kUnitDimmed = 0x400000,
    kUnitTacticCandidate = 0x800000,
    kUnitMarkerSuppressed = 0x4000000,
    kUnitHasDestination = 0x10000000,
    kUnitStatusIcon2 = 0x1000000,
    kUnitStatusIcon4 = 0x2000000,
    kUnitIconsHidden = 0x8000000,
    kUnitViaBInUse = 0x20000000,
    kUnitEngaged = 0x40000000,
    kUnitReformPending = 0x80000000,
};
// Flags-word bits only the screen reads (the pointer's target highlight, the
// command unit's tactic candidates, one destination marker per point): the
// battle-state hash leaves them out.
inline constexpr uint32_t kUnitScreenOnlyFlags = kUnitTargetHighlight | kUnitTacticCandidate | kUnitMarkerSuppressed;
// Display flags.
enum UnitDisplayFlag : uint32_t {
    kDisplaySelectable = 0x01,
    kDisplayHit = 0x02,
    kDisplayUnderPointer = 0x04,
    kDisplayHighlighted = 0x08,
    kDisplaySelected = 0x10,
    kDisplayWaypoints = 0x20,
};

// What every unit of a battle reads: the battle allocator, the formation and
// troop type tables, the scene, the objects and the grid, the presentation.
struct UnitContext {
    zngl::IMemoryAllocator* allocator = nullptr;
    const FormationTables* tables = nullptr;
    const CHeikaElement* troopKinds = nullptr;
    const BattleState* scene = nullptr;
    CBtlObjManager* objects = nullptr;
    CBtlGroundGrid* grid = nullptr;
    IBattleScenePresentation* presentation = nullptr;
    UnitManager* units = nullptr;
    IBattleDirections* directions = nullptr;
    const CGameData* db = nullptr;
    // The reference form of the per-tick steps: every remembered answer (figure
    // targets, leader cells) worked out afresh. Tests compare the two forms.
    bool literalSteps = false;
    // Nonzero, and new each frame, from the start of a frame's movement passes to
    // the end of its figures' contact pass, 0 outside (the unit manager sets it):
    // no soldier list changes in that time, so a unit that found its list
    // unchanged once in it need not look again.
    uint64_t figureWindow = 0;
};

// The battle values of a troop type (zeros for a missing type).
struct TroopKindFacts {
    int32_t attackType = 0;     // 0 close, 1 and 2 missiles, 3 siege
    int32_t formationKind = 0;  // 0-6
    int32_t figureCode = 0;     // soldier image kind
    uint32_t word34 = 0;        // flags: 0x600 walls and water, 0x1000 splash
};
TroopKindFacts GetTroopKindFacts(const CHeikaElement* kinds, int32_t troopKind);

// The first i with troops >= {26000, 22000, 18000, 14000, 10000, 7500, 5000,
// 2500, 1, 0}[i]; in a quick battle at least 8 for the siege types 3 and 4
// and 9 for the others.
int32_t GetFormationSizeLevel(int32_t troops, int32_t troopKind, bool quick);

inline constexpr int kEffectSlots = 8;
// The five row arrays.
enum RowArray : int { kRowDraw = 0, kRowTargets = 1, kRowFacings = 2, kRowPrevious = 3, kRowPoints = 4 };
inline constexpr int kViaPoints = 10;
// One running tactic effect (free when its tactic is null).
struct EffectSlot {
    const CTactics* tactic = nullptr;
    CUnitFormation* source = nullptr;
    int32_t timeLeft = 0;
    int32_t leadership = 0, war = 0, intelligence = 0;
    int32_t attackBase = 0, attack = 0, defence = 0;
    int32_t speedFactor = 0, siege = 0, rateFactor = 0, hitPeriod = 0, sightFactor = 0;
    int32_t strength = 0;
};

// What a unit's combat values (attack delay to sight) are worked out from,
// besides the battle's constants (the troop table, the set-up's technology
// levels and records, the formation tables): the troop kind, the flags and
// skill states they read, the leader's and the target's ground, the fort
// supports, the plans of both sides, the balance table's generation, the
// entry's stats and skills, the running effects' sums, a fighting melee unit,
// the troops the siege value counts and, for a missile attack on a target,
// the two points its delay measures.
struct CombatValueKey {
    const void* kinds = nullptr;
    const void* entry = nullptr;
    const void* setup = nullptr;
    const void* db = nullptr;
    uint64_t params = 0;
    int32_t troopKind = 0, attackType = 0, side = 0;
    uint32_t flags = 0, skillState = 0, ownCell = 0, targetCell = 0, supportFlags = 0;
    int32_t plans[2] = {};
    int32_t leadership = 0, intelligence = 0;
    uint32_t skills = 0;
    // The effects' sums (record bytes summed over the slots: they fit 32 bits).
    int32_t attackBase = 0, attack = 0, defence = 0, siege = 0, hitPeriod = 0;
    int32_t speedFactor = 0, rateFactor = 0, sightFactor = 0, leadershipSum = 0, intelligenceSum = 0;
    int32_t siegeTroops = 0;
    int32_t missile = 0;  // 0 no missile mode, 1 without a target, 2 at a target
    int32_t melee = 0;
    Vec2 from{}, to{};
    friend bool operator==(const CombatValueKey&, const CombatValueKey&) = default;
};
// The combat values last worked out and their key (logic cache, not battle state).
struct CombatValueMemo {
    bool valid = false;
    CombatValueKey key{};
    std::array<int32_t, 17> values{};
    uint32_t flag40 = 0;
    // The quick key of the values and the support it gave (see StatePass.h).
    CombatQuickMemo quick{};
    StateQuietMemo quiet{};
};

// The figure count the troops ask for and what it was worked out from: the
// troops, the troop kind, and the state pass table's serial, which stands for
// the quick flag and the two tables (0 when worked out outside a pass; logic
// cache, not battle state).
struct FigureCountMemo {
    bool valid = false;
    uint64_t pass = 0;
    int32_t troops = 0, troopKind = 0;
    int32_t formationKind = 0, level = 0, count = 0;
};

// The row targets a unit without route nodes last worked out and what they
// were made of (logic cache, not battle state): the move target, the facing,
// the row facings, the spacing, the cells serial and the walk key. `clear`:
// no line met an obstacle cell, so every target was its line's far end
// whatever the mover, gates and forts, and stays so under the same cells
// serial and ends: the walk key is not asked then.
struct BareRowTargetsMemo {
    bool valid = false;
    bool clear = false;
    Vec2 moveTarget{}, facing{};
    int32_t spacing = 0;
    uint64_t serial = 0;
    uint32_t walkKey = 0;
    std::array<Vec2, 17> facings{}, targets{};
    // The steps answered from the memo, and those of them that asked no walk key.
    uint64_t hits = 0, clearHits = 0;
};

// What the figures' step last found every figure still on its target with
// (logic cache, not battle state): the figures' revision and soldier list (one
// stamp), the row points and facings, the spacing, the cells serial and, when a target's
// walk asked it, the walk key. With all of them as they were, every figure
// stays still again and the step has nothing to do.
struct SettledFiguresMemo {
    bool valid = false;
    bool keyed = false;
    uint64_t stamp = 0;  // the figures' revision and soldier list, as FigureStamp tells them
    uint32_t walkKey = 0;
    int32_t spacing = 0;
    int32_t facingAngle = 0;  // the unit's facing direction, which standing figures turn to
    uint64_t serial = 0;
    std::array<Vec2, 17> points{}, facings{};
    // The kept points' and facings' own number, new with every keeping (never reused).
    uint64_t id = 0;
};

// The figures' marks and fort ground as the figures' order step last found
// them (logic cache, not battle state): under the figures' revision and the
// soldier list they were found with (and the grid and unit index), the marks
// of the cells the figures left and reach, packed and in order; and, while the
// cells serial is also unchanged, whether any figure stands on a fort's cell.
struct FigureMarksMemo {
    bool valid = false;
    bool onFortGround = true;
    uint64_t stamp = 0;  // the figures' revision and soldier list, as FigureStamp tells them
    int32_t unit = 0;
    uint64_t serial = 0;
    const CBtlGroundGrid* grid = nullptr;
    std::vector<uint32_t> marks;
    // Where the marks last repeated the grid's (emptied with every change of them).
    CBtlGroundGrid::RepeatPlace repeat;
};

// The figures' revision and soldier list under one number (logic cache, not
// battle state): FigureStamp gives the same id while both stay and a new one,
// never given before, when either changed. The list is walked at most once in
// one figure window of the unit manager (no soldier list changes inside one),
// and not at all while it shows the serial it was last found unchanged with.
struct FigureListStamp {
    uint64_t id = 0;  // 0: nothing stamped
    uint32_t revision = 0;
    uint64_t window = 0;  // the window the list was last found unchanged in
    std::vector<const CUnitSoldier*> soldiers;
    uint64_t listSerial = 0;  // the soldier list's serial when last found unchanged
};

// What the figures' contact marks last added up to (logic cache, not battle
// state): under the figures' stamp, the grid, its cells serial and unit layers
// serial, the unit index and side, the mask of other units in the figures'
// cells and the figures touching enemies and friends.
struct FigureContactsMemo {
    bool valid = false;
    bool firstSide = false;
    int32_t unit = 0;
    uint64_t stamp = 0, serial = 0, layers = 0;
    const CBtlGroundGrid* grid = nullptr;
    uint32_t mask = 0;
    int32_t enemies = 0, friends = 0;
    int32_t x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // the box of the figures' cells
};

// What the movement step last found a standing unit's facing angle made of
// (logic cache, not battle state): the facing, the order's target and, with
// one, the target's and the leader's positions, and the angle they gave. With
// the unit on its move target and where it stood before, the moved flag clear,
// its rows on their targets and their previous points as the settled figures
// found them and the figures settled again, a movement step with these as they
// were writes nothing: StandsAsKept tells it, and the step is skipped.
// The rows as a compare last found them standing on the settled figures
// (logic cache, not battle state): their points, targets and previous points
// all the keeping's points and their facings its facings (RowsAsKept), at the
// rows' revision of that compare. CUnitFormation::rowsRevision is renewed by
// every write of the four row arrays (RenewRows, called by every writer: the
// route step, the movement step, recoiling, sidestepping, laying out and
// withdrawing; code that writes the rows by hand calls it too), so with the
// revision and the keeping as they were the rows stand there still.
struct RowsOnSettledMemo {
    uint64_t revision = 0;
    uint64_t settledId = 0;  // the keeping's id (SettledFiguresMemo::id, never 0 for a keeping)
    uint64_t hits = 0;       // checks told without the compare
};

struct StandingMemo {
    bool valid = false;
    Vec2 facing{};
    int32_t facingAngle = 0;
    const IBtlFocusableObj* target = nullptr;
    Vec2 targetAt{}, leader{};
};

// The unit's two marks as InterpolateRows last made them (logic cache, not
// battle state): a mark depends on the grid, the point (a point's cell never
// moves) and the unit index alone.
struct UnitMarksMemo {
    const CBtlGroundGrid* grid = nullptr;
    Vec2 from{}, to{};
    int32_t unit = 0;
    std::array<uint32_t, 2> codes{};
    // Where the two marks last repeated the grid's (emptied with every change of them).
    CBtlGroundGrid::RepeatPlace repeat;
};

struct ViaPoints {
    int32_t count = 0;
    std::array<Vec2, kViaPoints> points{};
};

class CUnitFormation final : public IBtlFocusableObj {
public:
    CUnitFormation() { Reset(); }
    ~CUnitFormation() override;
    CUnitFormation(const CUnitFormation&) = delete;
    CUnitFormation& operator=(const CUnitFormation&) = delete;

    // Every field to its reset value (nothing is released).
    void Reset();

    // --- IBtlFocusableObj ------------------------------------------------------------------
    // Every frame: on tick frames the troops snapshot; every figure's own update.
    void Update() override;
    int32_t IsUnitFlagged(uint32_t) const override { return (displayFlags & kDisplayUnderPointer) ? 1 : 0; }
    int32_t GetKind() const override { return kBtlObjUnit; }
    int32_t GetSide() const override { return side; }
    int32_t IsTargetable() const override { return 1; }
    Vec2& GetPosition(Vec2& out) const override;
    int32_t GetUnitIndex() const override { return unitIndex; }

    // --- queries ---------------------------------------------------------------------------
    CUnitSoldier* GetLeaderSoldier() const { return leaderSoldier; }
    int32_t GetTacticId() const;
    const int32_t* GetDuelRecord() const { return duel; }
    void SetEntryIndex(int32_t index) { entryIndex = index; }
    bool InUse() const { return soldiers != nullptr; }
    bool IsOnField() const { return (flags & kUnitFateMask) == 0; }
    bool HasSkill(int32_t skill) const;
    const OrderEntry* CurrentOrder() const { return orders ? orders->Top() : nullptr; }
    OrderEntry* CurrentOrder() { return orders ? orders->Top() : nullptr; }
    int32_t OrderState() const {
        const OrderEntry* e = CurrentOrder();
        return e ? e->state : 0;
    }
    bool IsLeaderOnly() const { return (flags & kUnitLeaderOnly) != 0; }
    bool IsOut() const { return (flags & kUnitOut) != 0; }
    IBtlFocusableObj* OrderTarget() const {
        const OrderEntry* e = CurrentOrder();
        return e ? e->objectB : nullptr;
    }
    // Sum of the values a desync or replay check compares.
    int64_t GetStateSum() const;
    // Places the unit: its rows laid out behind the point and every figure on its cell.
    void PlaceAt(Vec2 point, Vec2 facingVector, bool reform);

    // --- movement and formation (UnitMovement.cpp) ---------------------------------------
    int32_t MoveTo(int32_t routeFlags, Vec2 target);
    bool PlanRoute(Vec2 from, Vec2 to, int32_t routeFlags, bool tryAvoid, const ViaPoints* via);
    void ClearRoute();
    void FaceAlongRoute();
    void FollowWaypoint();
    void ClearRouteA();
    void AddRouteAPoint(Vec2 p);
    void ClearRouteB();
    void AddRouteBPoint(Vec2 p);
    void UpdateOwnSpeed();
    int32_t GetGroupSpeed() const;
    void UpdateRoute();
    // The rows' targets of a unit without route nodes: behind the move target
    // along the facing and the row facings (which stay), each line shortened
    // to its passable part.
    void FollowRowTargetsWithoutRoute(CBtlGroundGrid& g);
    void StepMovement();
    void CheckStuck();
    bool IsOnRestrictedGround() const;
    void UpdateFigureOrder();
    void CheckFortNearby();
    void MarkFigureContacts();
    int32_t RecoilFromEnemy();
    int32_t SidestepFriend(bool firstSide);
    void LayOutRows();
    void Reform(int32_t state, int32_t level);
    // The reference form of Reform (every cell of the grid asked for every figure).
    void ReformLiteral(int32_t state, int32_t level);
    void DetachFigures(int32_t count);
    void RejoinFigures(int32_t limit);
    Vec2 GetFormationCellOffset(Vec2 facingVector, int32_t row, int32_t column) const;
    Vec2 GetFormationCellPoint(int32_t row, int32_t column) const;
    Vec2 GetFigureTarget(int32_t column, int32_t row) const;
    // GetFigureTarget for the soldier's cell, through the soldier's remembered
    // target; walkKey is FigureWalkKey() as it stands.
    Vec2 GetFigureTargetOf(CUnitSoldier& s, uint32_t walkKey) const;
    Vec2 GetFigureTargetOf(CUnitSoldier& s) const { return GetFigureTargetOf(s, FigureWalkKey()); }
    // The same with the walk key asked of `key` only when a kept target needs it.
    template <class WalkKey>
    Vec2 GetFigureTargetOf(CUnitSoldier& s, WalkKey&& key) const;
    // What a figure target's walk asks besides the cells, packed: the side, the
    // restricted-ground and slope answers, the gates' answers for the side and
    // the standing foreign forts. kNoWalkKey when they cannot be packed.
    static constexpr uint32_t kNoWalkKey = 0xFFFFFFFFu;
    uint32_t FigureWalkKey() const;
    // Whether every figure stands still on its target as the last figures' step
    // found them, with nothing their targets are made of changed since.
    bool FiguresStaySettled();
    // Whether a movement step would write nothing (see StandingMemo).
    bool StandsAsKept();
    // Every writer of the rows' points, targets, previous points or facings
    // calls this after writing (see RowsOnSettledMemo).
    void RenewRows() { ++rowsRevision; }
    // Whether the rows stand on the settled figures' keeping k (see RowsOnSettledMemo):
    // the same keeping and no write of the rows since the compare that found them on it,
    // or the compare.
    bool RowsOnSettled(const SettledFiguresMemo& k) {
        if (RowsUnwrittenOnSettled(k)) return ++rowsOnSettled.hits, true;
        return CompareRowsOnSettled(k);
    }
    // The first half of it, by reads alone: the keeping and the revision of the compare that found them on it.
    bool RowsUnwrittenOnSettled(const SettledFiguresMemo& k) const {
        return rowsOnSettled.settledId == k.id && rowsOnSettled.revision == rowsRevision;
    }
    bool CompareRowsOnSettled(const SettledFiguresMemo& k);
    // The parts of StepMovement, UpdateFigureOrder and MarkFigureContacts past
    // their kept answers (out of line: the steps that keep them stay small).
    void StepUnkept();
    void StepRows(Vec2* points, const Vec2* targets, bool own, int32_t v);
    void OrderFiguresUnkept(CBtlGroundGrid& g, bool literal);
    void MarkFigureContactsUnkept(CBtlGroundGrid& g, bool literal, uint64_t stamp, uint64_t layers);
    void MarkFigureContactsAsked(CBtlGroundGrid& g);
    void UpdateFigureOrderAsked(CBtlGroundGrid& g);
    void CheckFortNearbyAsked(CBtlGroundGrid& g, CBtlObjManager& o);
    void UpdateOwnSpeedAsked(CBtlGroundGrid* g);
    void CheckStuckAsked(CBtlGroundGrid& g, Vec2 leader);
    // Whether the kept figure marks still hold (see FigureMarksMemo).
    bool FigureMarksKept(const CBtlGroundGrid& g);
    // The figures' stamp as they stand (see FigureListStamp).
    uint64_t FigureStamp() {
        const FigureListStamp& st = figureStamp;
        // The list's serial first: a list found unchanged with it shows it still
        // (a standing unit's common case), the window only after it.
        if (st.id != 0 && st.revision == figureRevision &&
            (st.listSerial == soldierList.Serial() || (st.window != 0 && context && st.window == context->figureWindow)))
            return st.id;
        return RenewFigureStamp();
    }
    uint64_t RenewFigureStamp();
    // Whether FigureStamp would give id without renewing it (reads only: the
    // kept steps' checks ask it inline and leave the rest to FigureStamp).
    bool FigureStampStands(uint64_t id) const {
        const FigureListStamp& st = figureStamp;
        return id != 0 && st.id == id && st.revision == figureRevision &&
               (st.listSerial == soldierList.Serial() || (st.window != 0 && context && st.window == context->figureWindow));
    }
    int32_t Spacing() const { return formationState == 0 ? 20480 : 14336; }
    // The terrain speed at a point for this unit (table factor x speed / 20).
    int32_t TableSpeedAt(Vec2 p) const;
    // The own headquarters' position (the unit's position without one).
    Vec2 HomePoint() const;
    bool IsInOwnHeadquarters(Vec2 p) const;

    // --- order states (UnitOrders.cpp) ----------------------------------------------------
    void RunOrderDecisions();
    void RunOrderAction();
    void ResetOrders();
    void PlanRouteToPoint(Vec2 p);
    // Removes an object from the enemies-in-reach, melee, ranged and attackers lists.
    void Forget(IBtlFocusableObj* o);

    // Effective leadership (0), war (1) and intelligence (2): the entry's value
    // plus every running effect's bonus, at least 1.
    int32_t GetEffectiveStat(int32_t which) const;
    int32_t GetEffectiveStat1() const { return GetEffectiveStat(0); }
    int32_t GetEffectiveStat2() const { return GetEffectiveStat(1); }
    int32_t GetEffectiveStat3() const { return GetEffectiveStat(2); }
    // The three at once (one walk of the effects).
    std::array<int32_t, 3> GetEffectiveStats() const;

    // --- combat, effects and state (later steps) ------------------------------------------
    void UpdateCombat();
    // UpdateCombat's part for a unit whose order has a target.
    void UpdateCombatOnTarget();
    void UpdateAttackEffects();
    void UpdateDuelResult();
    void ResolveAttack(IBtlFocusableObj& target);
    void UpdateState();
    // UpdateState inside a state pass, given the pass's table (null under the literal steps).
    void UpdateState(const FortSupportTable* pass);
    void UpdateLifeState();
    // Every figure to the reserve, out of the battle for `wait` ticks, rows at the camp.
    void Withdraw(int32_t wait);
    void ChangeTroopKind();
    // Rebuilds the combat values; 1 the first time a leader-only unit is rescued.
    int32_t RecalcCombatParams();
    // RecalcCombatParams with the state pass's table as the unit's own state
    // step found it (null outside a pass or under the literal steps).
    int32_t RecalcCombatParamsIn(const FortSupportTable* pass);
    // RecalcCombatParams past its quick key (the forts' table inside a state pass, else null).
    int32_t RecalcCombatParamsFully(const FortSupportTable* forts);
    // The combat values from attack delay to sight, from the troop values and the effects' sums.
    void WorkOutCombatValues(const TroopValues& tv, const EffectSums& bonus, uint32_t ownCell, uint32_t targetCell,
                             bool meleeUnit);
    int32_t ApplyDamage(int32_t amount);
    int32_t ApplyDamageNoWounded(int32_t amount);
    void Heal(int32_t amount);
    void AddDamageTaken(int32_t amount) { damageTaken = Sat32(int64_t{damageTaken} + amount); }
    void SampleDamageRatio();
    void ApplyTroopLoss(int32_t loss) { ApplyDamage(loss); }
    // The unit's mark on the ground grid: layer 0 the cell of the previous
    // position, layer 1 that of the position (tick frames only).
    void InterpolateRows(CBtlGroundGrid* grid, bool tickFrame);

    // --- fields ----------------------------------------------------------------------------
    int32_t side = 0;
    const BattleUnitEntry* entry = nullptr;
    int32_t troops = 0;
    int32_t wounded = 0;
    int32_t unitIndex = 0;
    int32_t troopKind = 0;
    int32_t attackType = 0;
    // Which enemies the unit prefers to take on: 0 by its attack type, 1 its
    // own type as well, 2 any, 3 none in particular (the battle AI reads it).
    int32_t targetRule = 0;
    int32_t leaderInjury = 0;
    // 1 once the leader was wounded in this battle (a heavy duel defeat); the
    // war's end announces such officers when their record shows no injury yet.
    int32_t injuryEvent = 0;
    uint32_t flags = 0;
    int32_t withdrawalWait = 0;
    int32_t sightRange = 400;
    Vec2 moveTarget{};
    Vec2 facing{};
    Vec2 previousPosition{};
    Vec2 position{};
    // Five arrays of 17 points: draw points, targets, facings, previous and current row points.
    Vec2* rows[5] = {};
    Vec2 returnPoint{};
    Vec2 placementPoint{}, placementFacing{};
    IBtlFocusableObj* approachObject = nullptr;
    int32_t attackDelay = 0, hitPeriod = 0;
    std::array<EffectSlot, kEffectSlots> effectSlots{};
    int32_t attackBase = 0, closeAttack = 0, defence = 0, missileAttack = 0, reach = 0, siegeAttack = 0, speed = 0;
    int32_t leadershipBase = 0, closeBase = 0, defenceBase = 0, missileBase = 0, siegeBase = 0;
    int32_t damageTaken = 0;
    std::array<int32_t, 8> damageRatios{};
    int32_t damageCursor = 0;
    int32_t heavyLosses = 0;
    int32_t aiPointId = 255;
    int32_t areaPoint = 255;
    int32_t armySlot = 0;
    int32_t troopsSnapshot = 0;
    int32_t startingTroops = 0;
    int32_t effectLevel = 0;
    int32_t movementColumn = 0;
    int32_t attackTimer = 0, disengageTimer = 0, chargePeriod = 0, chargeStrikePeriod = 0;
    ViaPoints* viaA = nullptr;
    ViaPoints* viaB = nullptr;
    int32_t confusionTime = 0;
    int32_t morale = 0;
    int32_t entryIndex = 0;
    BtlList soldierList;
    BtlList reserveList;
    int32_t frenzyTime = 0, stunTime = 0;
    CUnitSoldier* soldiers = nullptr;
    CUnitSoldier* leaderSoldier = nullptr;
    CUnitSoldier* siegeSoldier = nullptr;
    int32_t maximumTroops = 0;
    int32_t figuresReturned = 0;
    int32_t activeFigures = 0;
    int32_t figureCapacity = 0;
    int32_t rowsInUse = 0;
    int32_t formationRows = 0;
    int32_t sizeLevel = 0;
    int32_t formationState = 0;
    int32_t facingAngle = 0;
    OrderQueue* orders = nullptr;
    uint32_t routeContactMask = 0, contactMask = 0, proximityMask = 0, linkMask = 0, escortMask = 0;
    uint32_t groupMask = 0;
    uint32_t aiGroupMask = 0;
    // 0 locked target, 1 contacts, 2 enemies in reach, 3 ranged, 4 melee,
    // 5 captured units, 6 tactic candidates, 7 splash targets, 8 attackers.
    BtlList* contactLists = nullptr;
    IBtlFocusableObj* routeObject = nullptr;
    CUnitFormation* lockedTarget = nullptr;
    CUnitFormation* defeatedBy = nullptr;
    CUnitFormation* approachUnit = nullptr;
    int32_t figuresTouchingFriends = 0, figuresTouchingEnemies = 0;
    int32_t ownSpeed = 0;
    uint32_t skillState = 0;
    uint32_t displayFlags = 0;
    uint32_t aiFlags = 0;
    Vec2 aiMovePoint{};
    int32_t aiTimer = 0;
    IBtlFocusableObj* aiGoal = nullptr;
    IBtlFocusableObj* areaObject = nullptr;
    IBtlFocusableObj* aiTarget = nullptr;
    IBtlFocusableObj* lastAttackTarget = nullptr;
    IBtlFocusableObj* destinationObject = nullptr;
    Vec2 destinationPoint{};
    std::array<uint8_t, 3> markerAlpha{};
    int16_t blinkValue = 0, blinkMaximum = 1000;
    int32_t blinkRising = 1;
    int32_t* duel = nullptr;  // {-1, -1, 2147483647, 0}
    int32_t assignedFort = 6;
    int32_t supportDrain = 0, supportHeal = 0, rescue = 0, support = 0, largeFort = 0, newlySupported = 0,
            nearFort = 0;
    uint32_t supportFlags = 0;
    int32_t stuckTime = -1;
    // Whether a step was held short of its way by a cell the unit may not
    // enter: newly, or since (the unit then walks its route with care); free
    // again when the route is cleared.
    enum : int32_t { kStepFree = 0, kStepHeldNewly = 1, kStepHeldWalkWithCare = 2 };
    int32_t stepHeld = kStepFree;
    int32_t garrisonTimer = 0;
    int32_t lastReinforced = 0;
    // The route and its search flags; the pursued unit of a chase.
    UnitRoute route;
    int32_t routeSearchFlags = 0;
    // The unit's own route caches: the routes of the searches for it that
    // named a cache index (see FindRoute).
    RouteRings routeRings;
    IBtlFocusableObj* chaseObject = nullptr;
    // What the player's commands last gave the unit.
    IBtlFocusableObj* commandedTarget = nullptr;
    Vec2 commandedPoint{};
    std::array<int32_t, 2> orderCounters{};
    int32_t orderTimer = 0;
    // Whether the presentation attached markers and a window to the unit.
    bool presented = false;
    const UnitContext* context = nullptr;
    Vec2 markedCell{-1, -1};
    // Logic cache (not battle state): see CombatValueMemo.
    CombatValueMemo combatMemo{};
    // Logic cache (not battle state): see FigureCountMemo.
    FigureCountMemo figureMemo{};
    // Logic cache (not battle state): the cells of the unit's points last asked.
    CellOfPointMemo cellMemo{};
    // Bumped by every write to a soldier's points or formation place (logic
    // cache, not battle state); see SettledFiguresMemo.
    uint32_t figureRevision = 0;
    SettledFiguresMemo settledFigures{};
    FigureMarksMemo figureMarks{};
    // The figure window in which the figures' order, told from its kept marks,
    // found the fort check's kept answer standing too (logic cache, not battle
    // state; 0: none). The frame asks the fort check of a unit right after its
    // order step, with nothing in between, and windows are never reused.
    uint64_t fortKeptWindow = 0;
    FigureListStamp figureStamp{};
    FigureContactsMemo figureContacts{};
    // Logic caches (not battle state) of the route step; see RouteFollow.h.
    RowTargetsMemo rowTargetsMemo{};
    BareRowTargetsMemo bareRowTargets{};
    LineFreeMemo finalLineMemo{};
    RowStepMemo rowStepMemo{};
    // Logic cache (not battle state): see StandingMemo.
    StandingMemo standing{};
    UnitMarksMemo unitMarks{};
    // Logic caches (not battle state): see RowsOnSettledMemo.
    uint64_t rowsRevision = 0;
    RowsOnSettledMemo rowsOnSettled{};
    // Logic cache (not battle state): the own speed as last worked out from the
    // leader's terrain, the movement column and the unit's speed (its only inputs).
    struct OwnSpeedMemo {
        int32_t terrain = -1, column = 0, speed = 0, result = 0;
    } ownSpeedMemo{};
};

inline constexpr int kContactLists = 9;
enum ContactList : int {
    kListLocked = 0,
    kListContacts = 1,
    kListInReach = 2,
    kListRanged = 3,
    kListMelee = 4,
    kListCaptured = 5,
    kListTactic = 6,
    kListSplash = 7,
    kListAttackers = 8,
};
// A troop kind's battle values (zeros for a missing kind).
struct TroopValues {
    bool exists = false;
    int32_t attackType = 0, c1 = 0, c2 = 0, c3 = 0, c5 = 0, speed = 0, reach = 0;
    int32_t baseDelay = 0, hitPeriod = 0, chargePeriod = 0, effectKind = 0;
    uint32_t word34 = 0;
    bool splash = false, noCharge = false;
};
TroopValues GetTroopValues(const CHeikaElement* kinds, int32_t troopKind);
// A side's technology bonus: max(0, base + step x (level - 1)) from the
// technology record's bytes 212 and 213 and the side's level in the set-up;
// 0 (level 0) for index -1, level 0 or a missing record.
int32_t GetSideTechnologyBonus(const BattleState* scene, const CGameData* db, int32_t side, int32_t index,
                               int32_t* levelOut);
// The twelve support flags of the forts covering the unit (bit per flag).
uint32_t GatherSupportEffects(CUnitFormation& u);

// Whether a list holds the object.
bool ListHolds(const BtlList* lists, int list, const IBtlFocusableObj* o);

// Builds the unit for a battle from its entry: 1, or 0 with nothing left
// allocated (missing entry, allocator or tables, memory, or a refusal of the
// presentation).
int32_t CreateUnitFormation(CUnitFormation& unit, const UnitContext& context, int32_t unitIndex, int32_t side,
                            int32_t armySlot, const BattleUnitEntry* entry, bool withWindow);
// Releases everything the creation made and resets the unit.
void DestroyUnitFormation(CUnitFormation& unit);
// The figure lists the unit steps reuse (one set a thread) given room for a
// unit of `figures` figures; a unit's creation asks for its own count.
void ReserveFigureScratch(std::size_t figures);
// The soldier contacts' figure list (one a thread) given room for every unit
// slot holding `figures` figures; a unit's creation asks for its own count.
void ReserveContactFigures(std::size_t figures);
// The list Withdraw walks the withdrawn figures by (one of those).
std::vector<CUnitSoldier*>& WithdrawnFigures();

// The unit behind a focusable object; null for any other kind of object.
inline CUnitFormation* AsUnit(IBtlFocusableObj* o) {
    return o && o->GetKind() == kBtlObjUnit ? static_cast<CUnitFormation*>(o) : nullptr;
}

// Adds up to the unit's troop maximum.
void AddUnitTroopsCapped(CUnitFormation& unit, int32_t amount);

}  // namespace battle
