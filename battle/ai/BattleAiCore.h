// The battle AI inside: the battle it reads (AiWorld), the analysis of the
// battlefield (CBtlAlgoMapInfo), the behaviour tree (CBtlAlgoBase and its
// thirteen behaviours) and the shared helpers. The manager (BtlAlgoManager.h)
// is what the rest of the battle sees.
#pragma once

#include <array>
#include <cstdint>

#include "battle/ai/AiData.h"
#include "battle/core/BattleMath.h"
#include "battle/core/BtlList.h"
#include "battle/objects/BattlefieldObjects.h"

// These two live in the global namespace; declaring them inside battle would create different
// types of the same name.
class CGameData;
class CTactics;

namespace battle {

// Forward declarations are enough here because these types are used only through pointers and
// references in this header.
class UnitManager;
class CUnitFormation;
class CBtlObjManager;
class CBtlGroundGrid;
struct GroundCell;
struct BattleState;
class BtlAlgoManager;
class CBtlAlgoMapInfo;

// One command a decision posted.
struct AiPost {
    int32_t frame = 0;
    int32_t side = 0;
    int32_t kind = 0;
    std::array<int32_t, 3> args{};
};
using AiPostObserver = void (*)(void* user, const AiPost& post);
// A behaviour slot entered: the class whose code runs and the slot's name.
using AiSlotObserver = void (*)(void* user, const char* owner, const char* slot);

// A route with count 0 is empty, and the manager skips it when it looks for a way round the main
// gate. fortIndex starts at 6, one past the fort indexes 0 to 5.
struct AiRoute {
    int32_t count = 0;
    std::array<uint8_t, kAiPoints> points{};
    std::array<Vec2, kAiPoints> positions{};
    bool passesMainGate = false;
    int32_t fortIndex = 6;
};

// What the AI reads and where it posts; one per battle.
struct AiWorld {
    // These pointers are borrowed. SetUpBattleAi fills them for a battle, and before the first
    // setup they are null, which is why the manager tests scene before reading it.
    UnitManager* units = nullptr;
    CBtlObjManager* objects = nullptr;
    CBtlGroundGrid* grid = nullptr;
    BattleState* scene = nullptr;
    const CGameData* db = nullptr;
    BtlAlgoManager* manager = nullptr;
    CBtlAlgoMapInfo* map = nullptr;
    // The rally route of each unit (its aiMovePoint), null none.
    std::array<const AiRoute*, kUnitSlots> movePoint{};
    // Both observers and their user pointers survive a new setup: SetUpBattleAi saves them, resets
    // the struct and puts them back.
    AiPostObserver postObserver = nullptr;
    void* postUser = nullptr;
    AiSlotObserver slotObserver = nullptr;
    void* slotUser = nullptr;
};

// --- shared helpers --------------------------------------------------------------------------
inline constexpr int32_t kZoneStep = 61440;
// Separate bits, combined in a unit's aiFlags. The manager reads kAiRetreating to count attackers
// out of the fight and clears kAiFixed when a defence review settles on a type.
inline constexpr uint32_t kAiRetreating = 0x01, kAiReserved = 0x02, kAiAtApproach = 0x04, kAiApproach = 0x08,
                          kAiAlone = 0x10, kAiKeep = 0x20, kAiFixed = 0x40, kAiGuard = 0x80;
int32_t GetUnitPower(const CUnitFormation* u);
int32_t ScaleUnitPower(int64_t a, int64_t b);
int32_t SumUnitPower(const BtlList& list);
int32_t OrderKind(const CUnitFormation& u);
bool IsStationaryOrder(const CUnitFormation& u);  // 6, 14, 20
bool HasObjectOrder(const CUnitFormation& u);     // 10-12
bool IsInactive(const CUnitFormation& u);         // any of 0x380
Vec2 PosOf(const IBtlFocusableObj* o);
int32_t ClampGridIndex(int32_t cell);
Vec2 PositionToCell(Vec2 p);
Vec2 CellToWorld(Vec2 gridCell);
// The zone distance (fixed point) and zone steps between two positions.
int64_t ZoneDistance(const AiWorld& w, Vec2 a, Vec2 b);
int32_t ZoneSteps(const AiWorld& w, Vec2 a, Vec2 b);
// The manager tests the result for null before it reads the cell's area, and new callers should do
// the same.
const GroundCell* CellOf(const AiWorld& w, Vec2 p);
uint32_t CellFlagsAt(const AiWorld& w, Vec2 p);
bool IsInnerArea(const AiWorld& w, Vec2 a, Vec2 b);
// May be null: callers test the camp before they use its position or its attack state.
CBtlObjHeadQuarters* GetHeadquarters(const AiWorld& w, int32_t side);
CBtlObjDoor* GetGate(const AiWorld& w, int32_t index);
bool IsRulerSlot(const BattleState& s, int32_t slot);
// The advantage mask over target attack types 0-3 (rule 0: by attack type).
uint32_t AdvantageMask(int32_t rule, int32_t attackType);
// A unit's targeting rule 0-3; any other value reads as 0.
int32_t TargetRule(const CUnitFormation& u);
// The unit's advantage mask by its own rule and attack type.
uint32_t AdvantageMask(const CUnitFormation& u);
// Enemy units of a side standing on the side's headquarters ground.
bool EnemiesOnHeadquartersGround(const AiWorld& w, int32_t side);
void CollectEnemiesOnHeadquartersGround(const AiWorld& w, int32_t side, BtlList& out);
// Gives null for a unit without a usable tactic, so callers test the record before they read a
// field.
const CTactics* TacticRecord(const AiWorld& w, int32_t id);
int32_t TacticCost(const AiWorld& w, const CUnitFormation& u);
int32_t TroopKindWord34(const AiWorld& w, const CUnitFormation& u);
bool IsPointTroop(const AiWorld& w, const CUnitFormation& u);
// The signed mobility value of the unit's troop kind (0 without one).
int32_t TroopKindMobility(const AiWorld& w, const CUnitFormation& u);
int32_t Leadership(const CUnitFormation& u);
int32_t SideUnitCount(const AiWorld& w, int32_t side);
// Strength of a side: units' power plus ScaleUnitPower(troops, average leadership).
int32_t SideStrength(const AiWorld& w, int32_t side, int32_t troops, bool atLeastOne);
// Posts a command for the side (observed for tests).
void PostAiCommand(AiWorld& w, int32_t kind, int32_t a0, int32_t a1, int32_t a2, int32_t side, bool paused);
void SlotEntered(AiWorld& w, const char* owner, const char* slot);

// --- battlefield analysis --------------------------------------------------------------------
inline constexpr int kMaxApproach = 80;

// One instance serves one battle. The manager runs Analyse once, UpdatePeriodic on every tenth
// tick, and UpdateSide for a side just before that side's behaviour thinks. Copying is ruled out
// because AiWorld::map and the behaviours refer to this one object.
class CBtlAlgoMapInfo {
public:
    CBtlAlgoMapInfo() { Clear(); }
    ~CBtlAlgoMapInfo() { Release(); }
    CBtlAlgoMapInfo(const CBtlAlgoMapInfo&) = delete;
    CBtlAlgoMapInfo& operator=(const CBtlAlgoMapInfo&) = delete;

    // 1, or 0 without a world.
    int32_t Analyse(AiWorld* world, int32_t mapCode, const AiLayoutData& data);
    void Release();
    // Runs on hold as well: the manager calls it before it tests the scene's hold flag.
    void UpdatePeriodic();
    // Takes the side's behaviour type, so it is called after the review that may have changed that
    // type.
    void UpdateSide(int32_t side, int32_t type);
    Vec2 GetRetreatPoint(const CUnitFormation& u, const AiRoute* route) const;
    const AiRoute* PickRoute(int32_t side) const;
    const AiRoute* GetRoute(int32_t side, int32_t index) const;
    // Returns a route, but the last stand test uses it as a yes or no: null rules the last stand
    // out.
    const AiRoute* MayRetreatPhase(int32_t side) const;
    bool IsPhaseHeld(int32_t flag) const;
    // The list may be null when the caller wants just the number, as the last stand test does.
    int32_t MeasureSide(int32_t side, bool onlyMarked, BtlList* list) const;
    void ClearPointFlags();

    // Steps of the periodic and per-side updates (tests call them alone).
    void UpdatePointOwnership();
    void UpdateApproachDistances();
    void CountMarkedUnits();
    void UpdateGatePressure();
    void UpdateNearestPoints();
    // The manager also calls this directly for the defender before the attacker's first decision,
    // because the attacker reads the defender's phase.
    void UpdatePhases(int32_t side, int32_t type);
    void CheckFirstLineLost();

    BtlList objects;
    BtlList pointObjects;
    // An entry counts only when valid is set, and its object may still be null, so both are tested
    // before the object's kind is read.
    std::array<AiPoint, kAiPoints> points{};
    std::array<CBtlObjPoint, kAiPoints> freePoints{};
    std::array<CBtlObjPoint, 3 * kMaxApproach> approachSlots{};
    struct ApproachInfo {
        int32_t point = 0;
        int32_t distance = INT32_MAX;
    };
    // Parallel to approachSlots: both hold 3 * 80 = 240 entries, so one index serves the two
    // arrays and their sizes must change together.
    std::array<ApproachInfo, 3 * kMaxApproach> approachInfo{};
    // The manager tests two bits. Value 1 opens defence types 0 to 2 at the start and some
    // switches to type 1 later; value 4 rules out attack type 9.
    uint32_t layoutFlags = 0;
    // Two blocks of kAiRoutes entries. The choice of the defender's type reads the second block,
    // from index kAiRoutes on.
    std::array<AiRoute, 2 * kAiRoutes> routes{};
    int32_t routeCount = 0;
    int32_t approachCount = 0;
    int32_t phaseOneGates = 0;
    int32_t approachUsed = 0;
    int32_t phaseCount = 0;
    int32_t defenderFirstPhase = 0;
    int32_t attackerTargetPhase = 0;
    // Indexed by side. A defender in phase 0 counts as hard pressed in the defence review, except
    // on special battlefields.
    std::array<int32_t, 2> phase{};
    std::array<int32_t, 2> marked{}, markedBefore{};
    int32_t weakestGate = INT32_MAX;
    int32_t gatePressure = 0;
    int32_t hasGatePhase = 0;
    // Read together with mainGateBroken: the main gate is up only when it is present and not
    // broken, so neither field is enough alone.
    int32_t mainGatePresent = 0;
    int32_t mainGateBroken = 0;
    // An index into the six forts, or 6 when none is live; users test for < 6 first.
    int32_t liveFortIndex = 6;
    int32_t mapCode = -1;
    int32_t layout = -1;
    bool firstLineLost = false;
    // Set by the defender's first phase update.
    bool defenderPhaseKnown = false;
    AiWorld* world = nullptr;

private:
    void Clear();
    bool PhaseHasPoints(int32_t p) const;
};

// --- behaviours ------------------------------------------------------------------------------
struct PointSlot {
    int32_t wanted = 0, assigned = 0, nearCount = 0, weight = 0;
    std::array<CUnitFormation*, 16> nearUnits{};
};
// A partner is marked absent by id -1 and a null unit, while tacticId starts at 0, so an unused
// record is told apart by its null unit and not by its id.
struct TacticCandidate {
    int32_t tacticId = 0;
    CUnitFormation* unit = nullptr;
    int32_t partnerTacticId = -1;
    CUnitFormation* partnerUnit = nullptr;
    int32_t word = 0;
    int32_t cost = 0;
    int32_t key = 0;
};
inline constexpr int kTacticCandidates = 110;
inline constexpr int kPointCandidateLists = kAiPoints + 32;

// The manager creates one object per type at setup, sets its type and calls Init, and later calls
// Think on the object of the side's current type. The destructor must stay virtual, because the
// objects are destroyed through a CBtlAlgoCommon pointer.
class CBtlAlgoBase {
public:
    virtual ~CBtlAlgoBase() = default;
    // The manager passes the map code as the argument and does not look at the result.
    virtual int32_t Init(int32_t argument, AiWorld* world) = 0;
    virtual void Release() = 0;
    virtual void Think(int32_t side) = 0;

    AiWorld* world = nullptr;
    // Set to 6000 by the manager on the behaviour a defence review has just switched to.
    int32_t switchCountdown = 0;
    int32_t type = 0;
};

// Holds the shared course of a decision. A behaviour must supply PrepareUnits, CollectPoints and
// AssignTargets, and may replace the other virtual steps.
class CBtlAlgoCommon : public CBtlAlgoBase {
public:
    // The derived parts are already gone when this runs, so a derived Release is not reached from
    // here; a behaviour that owns more must free it in its own destructor.
    ~CBtlAlgoCommon() override { CBtlAlgoCommon::Release(); }
    int32_t Init(int32_t argument, AiWorld* world) override;
    void Release() override;
    void Think(int32_t side) override;
    virtual void PrepareUnits(int32_t side) = 0;
    virtual void CollectPoints(int32_t side) = 0;
    virtual void AssignTargets(int32_t side) = 0;
    // The unit lists go by reference, so what one step takes out or adds is seen by the next step
    // given the same list.
    virtual void AssignAgainstNearbyEnemies(BtlList& free, const BtlList& enemies);
    virtual void AssignAgainstHeadquarters(int32_t side, BtlList& free, IBtlFocusableObj* hq, int32_t strength);
    virtual void AssignAgainstGates(int32_t side, BtlList& free, BtlList& gates);
    virtual void AssignNearestTargets(BtlList& free, BtlList& candidates, bool exclusive, bool unlimited,
                                      int32_t side);
    virtual void DistributeToPoints(int32_t side);
    virtual void RetreatWeakUnits(int32_t side);
    virtual void DefendHeadquarters(int32_t side);
    virtual void UseTactics(int32_t side);
    virtual void AfterOrders(int32_t side);

    // The steps of a decision and the shared routines.
    void DecayOrderTimers(int32_t side);
    void BuildUnitList(int32_t side, int32_t pass);
    void BuildGroupMasks();
    // Just declared here, so the definition has to be visible in the source file that instantiates
    // it.
    template <typename GroupPoint>
    bool BuildGroupMasksOnce(const GroupPoint& groupPoint);
    void IssueOrders(int32_t side);
    void OrderToObject(uint32_t mask, IBtlFocusableObj* object, int32_t side, bool approach);
    void PostRush(uint32_t mask, Vec2 p, int32_t side);
    IBtlFocusableObj* PickObjectTarget(const CUnitFormation& u);
    void ProtectType2Units(BtlList& free, const BtlList& enemies);
    void AssignAttackersNearHeadquarters(BtlList& free, IBtlFocusableObj* hq, int32_t strength);
    void CollectEnemyForts(BtlList& list, int32_t side);
    void AssignToForts(int32_t side, BtlList& free, BtlList& forts, bool brokenOnly);
    void AssignToPoints(BtlList& free, bool anyCell);
    void SendPointTroopsToGates(BtlList& free);
    void RecallPointTroops(BtlList& free);
    void RepelFortIntruders(BtlList& free);
    void MusterBeforeAttack(int32_t side);
    void WithdrawIntoHeadquarters(int32_t side);
    void AssignUnitsToPoints(int32_t side);
    void SendGarrison(int32_t side);
    void HoldHeadquartersReserve(int32_t side, BtlList& free);
    // Not virtual, so an override of AssignNearestTargets can call it without being dispatched
    // back to itself. CommonDistributeToPoints gives overrides of DistributeToPoints the same way
    // out.
    void CommonAssignNearestTargets(BtlList& free, BtlList& candidates, bool exclusive, bool unlimited,
                                    int32_t side);
    void CommonDistributeToPoints(int32_t side, bool besieged);
    void SendBack(CUnitFormation& u, IBtlFocusableObj* refuge, int32_t side);
    bool IsTacticWorthUsing(int32_t which, const TacticCandidate& record);
    bool TacticCondition(int32_t aiClass, CUnitFormation& q, int32_t side);
    void TryUseSecretPlan(int32_t side);
    bool PlanCondition(int32_t plan, int32_t enemyPower3, int32_t side);
    // A target / goal with a timer (the timer only when the unit keeps no order).
    static void SetTarget(CUnitFormation& u, IBtlFocusableObj* t, int32_t timer);
    static void SetGoal(CUnitFormation& u, IBtlFocusableObj* g, int32_t timer);
    void FreeUnits(BtlList& out);
    void EnemySighted(int32_t side, BtlList& out, bool skipLeaderOnly);
    // Returns a reference to the pointer, so a caller sets a unit's route by assigning to the
    // result.
    const AiRoute*& MovePoint(const CUnitFormation& u);
    int32_t Level(int32_t side) const;
    int32_t SideType(int32_t side) const;
    // Hands `left` more units to the listed points, one each, in the order of their
    // keys (priority << 8 | point); entries of point 255 take none.
    void HandOutLeftoverUnits(BtlList& listed, bool ascending, int64_t left);

    int32_t scratch = 0;
    // The working lists belong to the object and not to a side or a decision. When both sides have
    // the same type, one object thinks for side 0 and then for side 1, so nothing left here may be
    // taken for the other side's data.
    BtlList ownUnits;
    std::array<BtlList, kPointCandidateLists> pointCandidates;
    BtlList pointQueue;
    BtlList pointList;
    std::array<PointSlot, kAiPoints> pointSlots{};
    std::array<TacticCandidate, kTacticCandidates> tacticCandidates{};
    uint32_t pointListCount = 0;
    int32_t noObjectTargets = 0;
};

// Defence family.
class CBtlAlgoDefenceAllRound : public CBtlAlgoCommon {
public:
    int32_t Init(int32_t argument, AiWorld* world) override;
    void PrepareUnits(int32_t side) override;
    // Types 1 to 8 run this version, since the defence classes below do not replace it.
    void CollectPoints(int32_t side) override;
    // Inherited unchanged by types 1, 2, 10, 11 and 12, so a change made for the all-round defence
    // also reaches three attack behaviours.
    void AssignTargets(int32_t side) override;
};
// Derives straight from the common class, so changes to CBtlAlgoDefenceAllRound do not reach type
// 0.
class CBtlAlgoDefenceAssult : public CBtlAlgoCommon {
public:
    int32_t Init(int32_t argument, AiWorld* world) override;
    void PrepareUnits(int32_t side) override;
    void CollectPoints(int32_t side) override;
    void AssignTargets(int32_t side) override;
    const AiRoute* rallyObject = nullptr;
};
class CBtlAlgoDefenceConverged : public CBtlAlgoDefenceAllRound {
public:
    int32_t Init(int32_t argument, AiWorld* world) override;
    void PrepareUnits(int32_t side) override;
    const AiRoute* rallyObject = nullptr;
};
class CBtlAlgoDefenceCounter : public CBtlAlgoDefenceAllRound {
public:
    int32_t Init(int32_t argument, AiWorld* world) override;
    void PrepareUnits(int32_t side) override;
    std::array<int32_t, 36> counterGroup{};
};
// Parent of types 5 to 8. Its assignment is split into BesiegedSteps123 and BesiegedStep4, so that
// a derived class can put work of its own between them on the same free list.
class CBtlAlgoDefenceBesieged : public CBtlAlgoDefenceAllRound {
public:
    int32_t Init(int32_t argument, AiWorld* world) override;
    void PrepareUnits(int32_t side) override;
    void AssignTargets(int32_t side) override;
    void DistributeToPoints(int32_t side) override;
    void GuardWeakGates(int32_t side);
    void FallBackToHeadquarters(int32_t side);
    // Steps 1-3 of the assignment (the free units stay in `free`); step 4.
    void BesiegedSteps123(int32_t side, BtlList& free);
    void BesiegedStep4(int32_t side, BtlList& free);
};
// Has no Init of its own, so the one of CBtlAlgoDefenceBesieged runs; the same holds for
// CBtlAlgoDefenceFort.
class CBtlAlgoDefenceBarrier : public CBtlAlgoDefenceBesieged {
public:
    void PrepareUnits(int32_t side) override;
    void AssignTargets(int32_t side) override;
};
class CBtlAlgoDefenceFort : public CBtlAlgoDefenceBesieged {
public:
    void PrepareUnits(int32_t side) override;
    void AssignTargets(int32_t side) override;
    void RetreatWeakUnits(int32_t side) override;
    virtual void ManFort(int32_t side);
    virtual void StrikeFromHeadquarters(int32_t side, BtlList& free);
    virtual void RelieveFort(BtlList& free);
    virtual void MatchAttackers(BtlList& free, BtlList& attackers);
    virtual void RescueFromHeadquarters(int32_t side, BtlList& free);
    virtual void RetakeForts(int32_t side, BtlList& free);
};
class CBtlAlgoDefenceSuicide : public CBtlAlgoDefenceBesieged {
public:
    int32_t Init(int32_t argument, AiWorld* world) override;
    void PrepareUnits(int32_t side) override;
    void AssignTargets(int32_t side) override;
    void Sortie(int32_t side, bool everyCandidate);
    const AiRoute* rallyObject = nullptr;

protected:
    // The shared preparation; the variant that sorties with every candidate passes true.
    void PrepareSuicideUnits(int32_t side, bool everyCandidate);
};
// Type 8, chosen by the last stand test. The defence review has no case for it, so it does not
// lead the side back out.
class CBtlAlgoDefenceSuicide_R : public CBtlAlgoDefenceSuicide {
public:
    void PrepareUnits(int32_t side) override;
    void AssignTargets(int32_t side) override;
};

// Offence family.
class CBtlAlgoOffenceAllRound : public CBtlAlgoDefenceAllRound {
public:
    int32_t Init(int32_t argument, AiWorld* world) override;
    void PrepareUnits(int32_t side) override;
    void CollectPoints(int32_t side) override;
    // Replaces the base step whose list parameter is called gates; the override is matched by
    // parameter types, not by names.
    void AssignAgainstGates(int32_t side, BtlList& free, BtlList& forts) override;
    void AfterOrders(int32_t side) override;
    void OffenceCollect(int32_t side, bool wait);
};
// Type 9. It is drawn only at the start of a battle, because the reviews redraw with that type
// barred.
class CBtlAlgoOffenceBreakthrough : public CBtlAlgoOffenceAllRound {
public:
    int32_t Init(int32_t argument, AiWorld* world) override;
    void PrepareUnits(int32_t side) override;
    void CollectPoints(int32_t side) override;
    void AssignTargets(int32_t side) override;
    const AiRoute* route = nullptr;
};
// Type 11, which is also forced on both sides on the demo maps. favourRoll is then shared by the
// two sides, as they use the same object.
class CBtlAlgoOffenceConverged : public CBtlAlgoOffenceAllRound {
public:
    int32_t Init(int32_t argument, AiWorld* world) override;
    void DistributeToPoints(int32_t side) override;
    int32_t favourRoll = 0;
};
// Type 12. It keeps the inherited AssignTargets and changes the single steps instead, so the order
// of those steps comes from CBtlAlgoDefenceAllRound.
class CBtlAlgoOffenceWait : public CBtlAlgoOffenceAllRound {
public:
    int32_t Init(int32_t argument, AiWorld* world) override;
    void CollectPoints(int32_t side) override;
    void AssignAgainstNearbyEnemies(BtlList& free, const BtlList& enemies) override;
    void AssignAgainstHeadquarters(int32_t side, BtlList& free, IBtlFocusableObj* hq, int32_t strength) override;
    void AssignNearestTargets(BtlList& free, BtlList& candidates, bool exclusive, bool unlimited,
                              int32_t side) override;
    void UseTactics(int32_t side) override;
    void AfterOrders(int32_t side) override;
};

}  // namespace battle
