/*
 * Builds the battle AI for one battle, picks a behaviour for each side and runs decisions on every
 * tenth tick. Setup fills world_, analyses the map and creates the behaviours, after which each
 * side's type is drawn by weighted chance or forced by the map. A step refreshes the analysis,
 * lets the periodic reviews change a type and then has the behaviour of that type think. Analysis
 * and behaviours share world_ by address, so it must stay in place until the teardown destroys
 * them with the allocator that made them.
 */
#include "battle/ai/BtlAlgoManager.h"

#include <algorithm>
#include <new>

#include "battle/core/BattleResources.h"
#include "battle/core/BattleState.h"
#include "battle/field/GroundGrid.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/setup/BattleSetup.h"
#include "battle/ai/AiUnits.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "data/GameData.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "engine/MemoryAllocator.h"
#include "frame/Game.h"
#include "battle/core/BattleRandom.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/forces/ForceAiLevel.h"

namespace battle {

namespace {


// Returns null without an allocator or when the allocation fails, so callers must test the result.
// The alignment asked for is at least 16, and more when the type needs it.
template <class T>
T* MakeIn(zngl::IMemoryAllocator* a) {
    void* p = a ? a->AllocateAligned(sizeof(T), alignof(T) < 16 ? 16 : alignof(T), zngl::kGameTag) : nullptr;
    return p ? new (p) T() : nullptr;
}

// Calls the destructor by hand because the memory came from the allocator and not from new.
// Clearing the pointer makes a second call harmless.
template <class T>
void FreeIn(zngl::IMemoryAllocator* a, T*& p) {
    if (!p) return;
    p->~T();
    // For behaviours p has the base type. Free still gets the address that was allocated, because
    // these classes use single inheritance and the base sits at the start of the object.
    if (a) a->Free(p);
    p = nullptr;
}

// The number is also the index into behaviour and into the weight tables, so a new type needs a
// case here, a place in kCreationOrder and a larger kBehaviourTypes.
CBtlAlgoCommon* MakeBehaviour(int32_t type, zngl::IMemoryAllocator* a) {
    switch (type) {
        case 0: return MakeIn<CBtlAlgoDefenceAssult>(a);
        case 1: return MakeIn<CBtlAlgoDefenceCounter>(a);
        case 2: return MakeIn<CBtlAlgoDefenceConverged>(a);
        case 3: return MakeIn<CBtlAlgoDefenceAllRound>(a);
        case 4: return MakeIn<CBtlAlgoDefenceBesieged>(a);
        case 5: return MakeIn<CBtlAlgoDefenceBarrier>(a);
        case 6: return MakeIn<CBtlAlgoDefenceFort>(a);
        case 7: return MakeIn<CBtlAlgoDefenceSuicide>(a);
        case 8: return MakeIn<CBtlAlgoDefenceSuicide_R>(a);
        case 9: return MakeIn<CBtlAlgoOffenceBreakthrough>(a);
        case 10: return MakeIn<CBtlAlgoOffenceAllRound>(a);
        case 11: return MakeIn<CBtlAlgoOffenceConverged>(a);
        case 12: return MakeIn<CBtlAlgoOffenceWait>(a);
        default: return nullptr;
    }
}

// Lists each type once and serves both creation and teardown. A type left out would have no
// object, and a side given that type would make no decisions.
constexpr int32_t kCreationOrder[kBehaviourTypes] = {0, 1, 3, 4, 5, 7, 2, 6, 8, 9, 10, 11, 12};

bool IsDemoMap(int32_t code) { return code >= 45 && code <= 49; }

}  // namespace

// A null resources pointer is allowed; setup then uses GetBattleResources().
BtlAlgoManager::BtlAlgoManager(UnitManager& units, IBattleResources* resources) : units_(units), resources_(resources) {}

// Fine after an explicit Teardown too, because the teardown returns at once when no allocator is
// held.
BtlAlgoManager::~BtlAlgoManager() { TearDownBattleAi(); }

void BtlAlgoManager::SetPostObserver(AiPostObserver observer, void* user) {
    world_.postObserver = observer;
    world_.postUser = user;
}

void BtlAlgoManager::SetSlotObserver(AiSlotObserver observer, void* user) {
    world_.slotObserver = observer;
    world_.slotUser = user;
}

// A missing scene counts as a battle without a player, so this can be asked before setup.
bool BtlAlgoManager::PlayerCommandsNoUnit() const {
    const BattleState* s = world_.scene;
    return !s || s->playerSideMask == 0;
}

// Slots are numbered ten to a side, so side 1 gets 10 or 11. The second is returned only on the
// player's side, when he does not control slot 10 himself but controls a ruler slot that is not a
// multiple of ten.
int32_t BtlAlgoManager::ReviewArmySlot(int32_t side) const {
    const int32_t army = 10 * side;
    const BattleState* s = world_.scene;
    if (!s || PlayerCommandsNoUnit() || GetPlayerSide(*s) != side) return army;
    // A slot is under the player's control while he moves its units himself
    // (the first delegation switch set).
    auto controlled = [&](int32_t slot) {
        // The range test comes first because a ruler slot is used directly as an index into
        // delegation.
        return slot >= 0 && slot < kArmySlots && s->delegation[static_cast<std::size_t>(slot)][0] == 1;
    };
    if (controlled(army)) return army;
    for (const int32_t slot : {s->firstRulerSlot, s->lastRulerSlot})
        if (slot % 10 != 0 && controlled(slot)) return army + 1;
    return army;
}

int32_t BtlAlgoManager::GetAiLevelParam(int32_t lv) const {
    if (lv == 0 || PlayerCommandsNoUnit()) return Param(237);
    return Param(lv == 1 ? 238 : 239);
}

// The order matters: ChooseBattleBehaviour does nothing until the setup has made the AI active.
// battleRoll is stored last, so the two choices are drawn without it.
bool BtlAlgoManager::SetupSides(int32_t mapCode, int32_t seed) {
    if (!SetUpBattleAi(mapCode)) return false;
    ChooseBattleBehaviour(0);
    ChooseBattleBehaviour(1);
    battleRoll = seed;
    return true;
}

void BtlAlgoManager::Step() { StepBattleAi(); }
void BtlAlgoManager::Teardown() { TearDownBattleAi(); }

// May be called again for a new battle, since it first tears down the old AI. It returns 0 without
// an allocator or when the analysis cannot be allocated; active then stays false and stepping does
// nothing.
int32_t BtlAlgoManager::SetUpBattleAi(int32_t mapCode) {
    TearDownBattleAi();
    const UnitContext& c = units_.Context();
    if (!c.allocator) return 0;
    allocator_ = c.allocator;
    // The observers are set from outside and must outlive the reset of world_ below.
    const AiPostObserver po = world_.postObserver;
    void* pu = world_.postUser;
    const AiSlotObserver so = world_.slotObserver;
    void* su = world_.slotUser;
    world_ = AiWorld{};
    world_.postObserver = po, world_.postUser = pu, world_.slotObserver = so, world_.slotUser = su;
    world_.units = &units_;
    world_.objects = c.objects;
    world_.grid = c.grid;
    world_.scene = units_.Scene();
    world_.db = c.db;
    world_.manager = this;
    type = reserveCap = level = {};
    behaviour = {};
    const BattleState& s = *world_.scene;
    for (int32_t k = 0; k < 2; ++k) {
        // The reserve comes from the setup when there is one and otherwise from the scene's pool,
        // and counts up to 2000: 3500 is stored as 2000.
        reserveCap[static_cast<std::size_t>(k)] = std::min(s.setup ? s.setup->reserveTroops[k] : s.reservePool[static_cast<std::size_t>(k)], 2000);
        const int32_t option = levelOverride_ >= 0 ? levelOverride_ : GetBattleAiLevelSetting();
        // The configured level applies only to a side without the player in a battle that has one.
        // The player's own side, and both sides when he takes no part, get level 2. A
        // levelOverride_ of 0 or more replaces the setting.
        level[static_cast<std::size_t>(k)] = (PlayerCommandsNoUnit() || ((s.playerSideMask >> k) & 1)) ? 2 : option;
    }
    IBattleResources& res = resources_ ? *resources_ : GetBattleResources();
    ReadAiLayout(res, mapCode, layoutData);
    mapInfo = MakeIn<CBtlAlgoMapInfo>(allocator_);
    if (!mapInfo) return 0;
    // Set before Analyse and Init run, as both are given world_ and may reach the analysis through
    // it.
    world_.map = mapInfo;
    mapInfo->Analyse(&world_, mapCode, layoutData);
    for (int32_t t : kCreationOrder) {
        CBtlAlgoCommon* b = MakeBehaviour(t, allocator_);
        // A behaviour that cannot be allocated leaves a null entry, which StepBattleAi tests for.
        if (!b) continue;
        b->type = t;
        behaviour[static_cast<std::size_t>(t)] = b;
        b->Init(mapCode, &world_);
    }
    ReadAiTacticTable(res, tacticTable);
    besiegedChosen = counterSwitch = counterByTactic = waitReleased = waitHold = 0;
    reviews = 0;
    // Set last, so choosing and stepping stay off while the setup is incomplete.
    active = true;
    return 1;
}

void BtlAlgoManager::TearDownBattleAi() {
    if (!allocator_) return;
    // The behaviours go first because they can hold pointers to routes, which are stored inside
    // the analysis freed next.
    for (int32_t t : kCreationOrder) FreeIn(allocator_, behaviour[static_cast<std::size_t>(t)]);
    FreeIn(allocator_, mapInfo);
    world_.map = nullptr;
    // The rally routes are dropped with the analysis, so that no unit keeps a pointer into freed
    // memory.
    world_.movePoint = {};
    allocator_ = nullptr;
    active = false;
}

// Picks the type a side starts with. Demo maps force one, the attacker is passed on to
// ChooseOffenceBehaviour, and a defender whose routes all lead through a standing main gate gets
// type 5. In the remaining cases the defender's type is drawn by weight.
void BtlAlgoManager::ChooseBattleBehaviour(int32_t side) {
    if (!active) return;
    const BattleState& s = *world_.scene;
    const int32_t code = s.mapCode;
    const bool demoFlag = demoMode;
    if (IsDemoMap(code) && (!demoFlag || IsOnlineKind(s.kind))) {
        type[static_cast<std::size_t>(side)] = 11;
        return;
    }
    if (side == 0) {
        ChooseOffenceBehaviour(0, true);
        return;
    }
    if (demoFlag && !IsOnlineKind(s.kind) && IsDemoMap(code)) {
        type[1] = 3;
        return;
    }
    const CBtlAlgoMapInfo& map = *mapInfo;
    bool hasGates = false;
    for (const AiPoint& p : map.points)
        if (p.valid && p.object && p.object->GetKind() == kBtlObjGate) hasGates = true;
    const bool mainGateUp = map.mainGatePresent && !map.mainGateBroken;
    const bool fortUp = map.liveFortIndex < 6;
    bool routeOpen = false;
    if (mainGateUp) {
        for (int32_t r = 0; r < kAiRoutes; ++r) {
            const AiRoute& route = map.routes[static_cast<std::size_t>(kAiRoutes + r)];
            // Empty routes are ignored; otherwise an unused entry would look like a way round the
            // gate.
            if (route.count > 0 && !route.passesMainGate) routeOpen = true;
        }
        if (!routeOpen) {
            type[1] = 5;
            return;
        }
    }
    int64_t gateDurA = 0, gateDurB = 0;
    // A gate at INT32_MAX adds nothing, so it cannot swamp the sum, and a negative durability
    // counts as 0. Main gates go into gateDurB and the others into gateDurA.
    for (const CBtlObjDoor* g : world_.objects->gates)
        if (g) (g->mainGate ? gateDurB : gateDurA) += std::max(0, g->durability == INT32_MAX ? 0 : g->durability);
    const int64_t fortSum = fortUp ? world_.objects->SumFortDurability() : 0;
    std::array<int64_t, 2> strength{}, lead{};
    std::array<std::array<int64_t, 4>, 2> classPower{};
    std::array<int32_t, 2> count{};
    const BtlList* all = units_.GetAllUnits();
    for (BtlNode* n = all ? all->Head() : nullptr; n; n = n->next) {
        const CUnitFormation& u = U(n);
        const std::size_t k = static_cast<std::size_t>(u.side & 1);
        const int32_t power = GetUnitPower(&u);
        strength[k] += power;
        // The class is used as an index, so it is forced into 0 to 3; a unit without an entry
        // counts as class 0.
        const int32_t cls = std::clamp(u.entry ? u.entry->troopClass : 0, 0, 3);
        classPower[k][static_cast<std::size_t>(cls)] += power;
        lead[k] += Leadership(u);
        ++count[k];
    }
    for (std::size_t k = 0; k < 2; ++k) {
        // Reserves count as if led with the side's average leadership and add at least 1. A side
        // without units gets nothing for them, which also avoids a division by zero.
        if (count[k] > 0) strength[k] += std::max(1, ScaleUnitPower(s.reservePool[k], lead[k] / count[k]));
        // Both strengths are divisors below, so neither may be 0.
        strength[k] = std::max<int64_t>(strength[k], 1);
    }
    const int64_t p = GetAiLevelParam(level[1]);
    int64_t forceLevel = 3, forceBonus = 3;
    const int64_t divisor = PlayerCommandsNoUnit() ? 4 : 1;
    if (s.kind == 0 && s.setup && world_.db) {
        CGameData& db = const_cast<CGameData&>(*world_.db);
        if (const CPerson* leader = db.GetPersonElement().GetPerson(static_cast<uint32_t>(std::max(0, s.setup->leader[1])))) {
            const int32_t force = leader->GetForceId();
            const int32_t l = GetForceAiLevel(db, force);
            // Scales the weights of types 0 to 2 in thirds: level 1 leaves a third of them, level
            // 3 all of it. Outside kind 0 battles both values stay at 3.
            forceLevel = std::max(l, 1);
            // A low force level and a low side level both raise the bonus: 1 and 1 give 2 * 2 = 4
            // times Param(241), while force level 3 gives 0.
            if (!NegotiationQuery::IsPlayerForce(db, force)) forceBonus = int64_t{3 - l} * (3 - level[1]) * Param(241);
        }
    }
    int64_t gateBonus = 0;
    if (const CUnitFormation* first = units_.GetActiveUnit(16); first && first->entry && !IsInactive(*first) && world_.db)
        if (const CPerson* pe = const_cast<CGameData*>(world_.db)->GetPersonElement().GetPerson(
                static_cast<uint32_t>(std::max(0, first->entry->officer))))
            if (pe->Get(PersonField::grade) == 3 && first->entry->intelligence <= 50) gateBonus = Param(240);
    const int64_t p235 = Param(235), p236 = Param(236);
    // With strengths of 300 for the defender and 100 for the attacker, ratio is three times p235
    // and inverted a third of it. Ratio favours the open defences and inverted the types behind
    // walls.
    const int64_t ratio = p235 * strength[1] / strength[0];
    const int64_t inverted = p235 * strength[0] / strength[1];
    std::array<int64_t, kBehaviourTypes> w{};
    const int64_t units1 = count[1];
    if (map.layoutFlags & 1) {
        // The upper limit for types 0 to 2, raised by gateBonus and lowered by the level parameter
        // p. It can fall below zero, so the weights are clamped at 0.
        const int64_t u = p236 / 2 + (3 - level[1]) * gateBonus * 2 - p;
        w[0] = w[2] = std::max<int64_t>(0, std::min(u, ratio)) * forceLevel / 3 / divisor;
        // Type 1 gains from the number of units and from forceBonus, which types 0 and 2 do not.
        w[1] = std::max<int64_t>(0, std::min(u, ratio + units1 + forceBonus)) * forceLevel / 3 / divisor;
    }
    if (!hasGates || !mainGateUp)
        w[3] = std::max<int64_t>(0, std::min(p236 / 2 * Param(1139) / 100, ratio + units1 + forceBonus));
    const int64_t d = std::max<int64_t>(1, classPower[1][1]);
    const int64_t t4 = inverted + classPower[1][0] / d + 2 * classPower[1][2];
    // The next three conditions exclude one another. With gates on the field, a standing main gate
    // allows type 5, otherwise a live fort allows type 6, and with neither it is type 4. The one
    // allowed gets at least 1, so it can be drawn.
    if (hasGates && !mainGateUp && !fortUp) w[4] = std::max<int64_t>(1, std::min(p236, t4 + gateDurA / 200));
    if (hasGates && mainGateUp) w[5] = std::max<int64_t>(1, std::min(p236 / (routeOpen ? 2 : 1), t4 + gateDurB / 200));
    if (hasGates && fortUp && !mainGateUp) w[6] = std::max<int64_t>(1, std::min(p236, t4 + fortSum / 50));
    int64_t total = 0;
    for (int64_t v : w) total += v;
    const int32_t r = BattleRandom(Sat32(total - 1), Sat32(strength[0]), Sat32(strength[1]), 0, 0);
    int64_t running = 0;
    for (int32_t k = 0; k < kBehaviourTypes; ++k) {
        // Walks the running sum until it passes r. With weights 3, 5 and 2 for types 1, 3 and 4,
        // an r of 4 is past 3 but below 8, so type 3 is taken. A type of weight 0 does not raise
        // the sum and is passed over.
        running += w[static_cast<std::size_t>(k)];
        if (r < running) {
            type[1] = k;
            // Makes the defence review keep type 4 until the defender is first pressed.
            if (k == 4) besiegedChosen = 1;
            return;
        }
    }
}

// Draws among types 9 to 12 and also sets timeMargin. With allow false, as the reviews call it,
// types 9 and 12 get no weight and only 10 and 11 remain.
void BtlAlgoManager::ChooseOffenceBehaviour(int32_t side, bool allow) {
    const BattleState& s = *world_.scene;
    std::array<int32_t, 2> best{}, high{};
    const BtlList* all = units_.GetAllUnits();
    for (BtlNode* n = all ? all->Head() : nullptr; n; n = n->next) {
        const CUnitFormation& u = U(n);
        const CTactics* t = TacticRecord(world_, u.GetTacticId());
        if (!t) continue;
        const int32_t v = t->Get(TacticsField::commandCost) / 10;
        const std::size_t k = static_cast<std::size_t>(u.side & 1);
        best[k] = std::max(best[k], v);
        // Counts tactics costing 60 or more, because v is the cost divided by ten.
        if (v >= 6) ++high[k];
    }
    const int32_t p = GetAiLevelParam(level[static_cast<std::size_t>(side)]);
    bool hasGates = false;
    for (const AiPoint& pt : mapInfo->points)
        if (pt.valid && pt.object && pt.object->GetKind() == kBtlObjGate) hasGates = true;
    const bool fortUp = mapInfo->liveFortIndex < 6;
    const int32_t h = high[1];
    std::array<int64_t, kBehaviourTypes> w{};
    // Costly tactics on the defender's side make type 9 less likely and types 10 and 11 more so.
    // With none the weights are 10, 5 and 5; with two they are 3, 9 and 7.
    if (allow && !(mapInfo->layoutFlags & 4) && !(hasGates && fortUp)) w[9] = h <= 0 ? 10 : std::max(0, 5 - h);
    // A foreign attacker gets neither type 9 nor type 11. Type 10 keeps a weight of at least 5, so
    // the total stays above zero.
    if (s.foreignAttacker) w[9] = 0;
    w[10] = std::min(2 * h + 5, 10);
    w[11] = s.foreignAttacker ? 0 : std::min(h + 5, 10);
    // Waiting pays when the attacker has a costly tactic: a best of 6 gives 8, less the level
    // parameter p.
    if (allow) w[12] = std::max(0, std::min(best[0] + 2, 10) - p);
    int64_t total = 0;
    for (int64_t v : w) total += v;
    const int32_t k1 = std::max(1, s.totalTroops[0]), k2 = std::max(1, s.totalTroops[1]);
    const int32_t r = BattleRandom(Sat32(total - 1), k1, k2, 0, 0);
    // Drawn anew with each choice, so the limits in IsBattleTimeShort move when a review chooses
    // again.
    timeMargin = BattleRandom(100, k2, k1, 0, 0) * 1000;
    int64_t running = 0;
    for (int32_t k = 0; k < kBehaviourTypes; ++k) {
        running += w[static_cast<std::size_t>(k)];
        if (r < running) {
            type[static_cast<std::size_t>(side)] = k;
            return;
        }
    }
}

void BtlAlgoManager::StepBattleAi() {
    if (!active || !world_.scene) return;
    const BattleState& s = *world_.scene;
    const int32_t f = s.tickCount;
    // Tick 0 is left out, so the first step falls on tick 10.
    if (f == 0 || f % 10 != 0) return;
    mapInfo->UpdatePeriodic();
    // On hold the analysis above is still refreshed, but no type changes and no orders are given.
    if (s.hold) return;
    // Online, only the sides in playerSideMask are stepped here; in other battles both are.
    const auto stepped = [&](int32_t side) { return !IsOnlineKind(s.kind) || ((s.playerSideMask >> side) & 1); };
    // The attacker decides first, on the defender's phase of the step before. Before the
    // defender's first update that phase is still the 0 the analysis left, which reads as
    // a defender back in its last line: the defender's phase is worked out first then.
    if (!mapInfo->defenderPhaseKnown && stepped(1)) mapInfo->UpdatePhases(1, type[1]);
    for (int32_t side = 0; side < 2; ++side) {
        if (!stepped(side)) continue;
        // The first review falls on tick 450, because 400 itself is excluded. It comes before the
        // type is read, so a new type already decides in this step.
        if (f > 400 && f % 50 == 0) ReviewBattleBehaviour(side);
        const int32_t t = type[static_cast<std::size_t>(side)];
        mapInfo->UpdateSide(side, t);
        if (decisionsOff_) continue;
        // A side the player commands keeps the decisions of its delegated aspects.
        if (t >= 0 && t < kBehaviourTypes && behaviour[static_cast<std::size_t>(t)])
            behaviour[static_cast<std::size_t>(t)]->Think(side);
    }
}

// Applies to foreign attackers only. With a timeMargin of 30000 it is true below 230000 on the
// clock; from there up to 670000 it is true only while neither headquarters is under attack.
bool BtlAlgoManager::IsBattleTimeShort() const {
    const BattleState& s = *world_.scene;
    if (!s.foreignAttacker) return false;
    if (s.clock < timeMargin + 200000) return true;
    bool attacked = false;
    for (int32_t k = 0; k < 2; ++k)
        if (const CBtlObjHeadQuarters* hq = GetHeadquarters(world_, k); hq && hq->underAttack) attacked = true;
    return s.clock < 700000 - timeMargin && !attacked;
}

bool BtlAlgoManager::IsOpponentMostlyMarked(int32_t side) const {
    if (!world_.scene->foreignAttacker) return false;
    const BtlList* l = units_.GetUnitList(1 - side);
    if (!l || l->Empty()) return false;
    int32_t marked = 0;
    for (BtlNode* n = l->Head(); n; n = n->next)
        if (!IsInactive(U(n)) && (U(n).flags & kUnitSighted)) ++marked;
    // More than half is needed: 3 of 5 is enough, 2 of 4 is not. Inactive units are not counted as
    // marked but still count in the list's total.
    return marked > l->Count() / 2;
}

// Unlike the sums at the start of the battle, this leaves out inactive units and goes by troops
// and leadership instead of unit power. The result may be 0, so the reviews compare by multiplying
// and do not divide by it.
void BtlAlgoManager::ReviewStrength(std::array<int32_t, 2>& strength) const {
    std::array<int64_t, 2> sum{}, lead{};
    std::array<int32_t, 2> n{};
    const BtlList* all = units_.GetAllUnits();
    for (BtlNode* p = all ? all->Head() : nullptr; p; p = p->next) {
        const CUnitFormation& u = U(p);
        if (IsInactive(u)) continue;
        const std::size_t k = static_cast<std::size_t>(u.side & 1);
        sum[k] += ScaleUnitPower(u.troops, Leadership(u));
        lead[k] += Leadership(u);
        ++n[k];
    }
    for (std::size_t k = 0; k < 2; ++k)
        strength[k] = Sat32(sum[k] + ScaleUnitPower(world_.scene->reservePool[k], lead[k] / std::max(1, n[k])));
}

// On a demo map it sets type 11 whatever was chosen before. Otherwise it runs the review of the
// side, and the countdown is set only when the defender's type really changed.
void BtlAlgoManager::ReviewBattleBehaviour(int32_t side) {
    ++reviews;
    if (IsDemoMap(world_.scene->mapCode)) {
        type[static_cast<std::size_t>(side)] = 11;
        return;
    }
    if (side == 0) {
        OffenceReview();
        return;
    }
    const int32_t before = type[1];
    DefenceReview();
    if (type[1] != before)
        if (CBtlAlgoCommon* b = Behaviour(type[1])) b->switchCountdown = 6000;
}

// Decides whether a besieged defender goes over to type 7 or 8. It returns true only after writing
// choice; on false the caller's value is untouched.
bool BtlAlgoManager::LastStand(int32_t& choice, int32_t minGate) const {
    if (!mapInfo->MayRetreatPhase(1)) return false;
    const int32_t a = mapInfo->MeasureSide(0, false, nullptr);
    int32_t n = 0, cands = 0;
    int64_t w = 0;
    const BtlList* side1 = units_.GetUnitList(1);
    for (BtlNode* p = side1 ? side1->Head() : nullptr; p; p = p->next) {
        const CUnitFormation& u = U(p);
        if (IsInactive(u)) continue;
        ++n;
        const int32_t power = GetUnitPower(&u);
        const int32_t cls = u.entry ? u.entry->troopClass : 0;
        const int32_t tid = u.GetTacticId();
        // An id outside the table reads as -1, which matches neither of the classes tested below.
        const int32_t aiClass = tid >= 0 && tid < kAiTactics ? tacticTable[static_cast<std::size_t>(tid)].aiClass : -1;
        if (power > 2 && (cls == 1 || (cls == 0 && u.speed >= 18432) || aiClass == 7 || aiClass == 13)) {
            ++cands;
            w += power;
        }
    }
    const int32_t lv = level[1];
    // The level selects one of Param(166) to Param(168), so any other level ends the test here.
    if (lv < 0 || lv > 2) return false;
    const int64_t k = Param(166 + lv);
    // Takes two active units, one of them fit for a sortie, and enough power among the fit ones.
    // With k at 15 and an enemy measure of 100, w has to be above 150.
    if (n < 2 || cands == 0 || !(k * a < 10 * w)) return false;
    int64_t inner = 0, outer = 0;
    const CBtlObjHeadQuarters* hq = GetHeadquarters(world_, 1);
    const GroundCell* hc = hq ? CellOf(world_, hq->position) : nullptr;
    for (BtlNode* p = side1 ? side1->Head() : nullptr; p; p = p->next) {
        const CUnitFormation& u = U(p);
        const GroundCell* c = CellOf(world_, units_.LeaderPosition(u.unitIndex));
        // Adds up the troops standing in the headquarters' own area. On special battlefields
        // nothing is added, so inner stays 0.
        if (!IsSpecialBattlefieldCode(world_.scene->mapCode) && hc && c && c->area == hc->area) inner += u.troops;
    }
    const BtlList* side0 = units_.GetUnitList(0);
    for (BtlNode* p = side0 ? side0->Head() : nullptr; p; p = p->next) {
        const CUnitFormation& u = U(p);
        if (!u.contactLists) continue;
        for (BtlNode* c = u.contactLists[kListLocked].Head(); c; c = c->next)
            if (c->item && c->item->GetKind() == kBtlObjGate) {
                const auto* g = static_cast<const CBtlObjDoor*>(c->item);
                if (!g->mainGate && g->state == 0) {
                    outer += u.troops;
                    // Leaves after the first standing gate, so a unit locked on two gates counts
                    // its troops once.
                    break;
                }
            }
    }
    // More defenders in the camp's area than attackers at the gates leads to type 7. Type 8 takes
    // sturdy gates as well as either a leader of grade 2 or more or attackers more than twice as
    // many as the defenders inside.
    if (outer < inner) {
        choice = 7;
        return true;
    }
    int32_t trait = 0;
    if (const CUnitFormation* first = units_.GetActiveUnit(16); first && first->entry && world_.db)
        if (const CPerson* pe = const_cast<CGameData*>(world_.db)->GetPersonElement().GetPerson(
                static_cast<uint32_t>(std::max(0, first->entry->officer))))
            trait = pe->Get(PersonField::grade);
    if (int64_t{4} * Param(522) < minGate && (trait > 1 || 2 * inner < outer)) {
        choice = 8;
        return true;
    }
    return false;
}

// Works through t, a reference to type[1], so an assignment in the switch changes the side's type
// at once. Types 0 and 8 have no case and stay as they are.
void BtlAlgoManager::DefenceReview() {
    const BattleState& s = *world_.scene;
    const CBtlAlgoMapInfo& map = *mapInfo;
    const bool special = IsSpecialBattlefieldCode(s.mapCode);
    const bool phaseZero = map.phase[1] == 0 && !special;
    bool weakGate = false;
    int32_t minGate = 1000;
    for (int i = 0; i < 9; ++i) {
        const AiPoint& p = map.points[static_cast<std::size_t>(i)];
        if (!p.object || p.object->GetKind() != kBtlObjGate) continue;
        const auto* g = static_cast<const CBtlObjDoor*>(p.object);
        if (g->mainGate) continue;
        minGate = std::min(minGate, g->durability);
        if (g->durability < Param(522)) {
            weakGate = true;
            // Stopping early leaves minGate without the remaining gates. That does not matter to
            // LastStand: a value below Param(522) already fails its test against four times that
            // parameter.
            break;
        }
    }
    const bool pressed = weakGate || phaseZero || world_.objects->SumFortDurability() < Param(523);
    const bool mainGateUp = map.mainGatePresent && !map.mainGateBroken;
    // A held defender fighting where it stands, its leader neither on ground
    // only some troop kinds may enter nor in a gateway: the fight is outside.
    bool leaderOutside = false;
    const BtlList* side1 = units_.GetUnitList(1);
    if (mainGateUp)
        for (BtlNode* p = side1 ? side1->Head() : nullptr; p; p = p->next) {
            const CUnitFormation& u = U(p);
            if (u.contactLists && !u.contactLists[kListMelee].Empty() && (u.aiFlags & kAiFixed) && !(u.flags & kUnitMoved) &&
                !(CellFlagsAt(world_, units_.LeaderPosition(u.unitIndex)) & (kCellRestricted | kCellGate)))
                leaderOutside = true;
        }
    std::array<int32_t, 2> strength{};
    ReviewStrength(strength);
    const CUnitFormation* tacticUser = nullptr;
    bool oppMarked = false;
    const BtlList* side0 = units_.GetUnitList(0);
    for (BtlNode* p = side0 ? side0->Head() : nullptr; p; p = p->next) {
        const CUnitFormation& u = U(p);
        if (IsInactive(u)) continue;
        if ((u.flags & kUnitSighted) && u.troopKind == 4) oppMarked = true;
        // The scan goes on after a tactic user is found, because oppMarked may still be set by a
        // later unit.
        if (tacticUser || u.IsLeaderOnly()) continue;
        const CTactics* t = TacticRecord(world_, u.GetTacticId());
        if (t && t->Get(TacticsField::tacticValues[10]) != 0 && t->Get(TacticsField::areaShape) == 1) tacticUser = &u;
    }
    // Without a tactic user the gauge of slot 0 is read, which keeps the index valid.
    const int32_t gaugeSlot = tacticUser ? std::clamp(tacticUser->armySlot, 0, kArmySlots - 1) : 0;
    const int32_t gauge = s.gauge[static_cast<std::size_t>(gaugeSlot)];
    const int64_t so = strength[0], s1 = strength[1];
    const bool timeShort = IsBattleTimeShort();
    auto clearSwitch = [&] { counterSwitch = counterByTactic = 0; };
    int32_t& t = type[1];
    switch (t) {
        case 1:
        case 2:
        case 3: {
            if (timeShort) {
                t = 0;
                clearSwitch();
                return;
            }
            if (t == 3 && IsOpponentMostlyMarked(1)) {
                t = 2;
                clearSwitch();
                return;
            }
            int32_t c = t;
            // The order sets the priority: a standing main gate with no fight outside it leads to
            // type 5 even when the defender is pressed, and type 6 comes last.
            if ((t != 2 || !s.foreignAttacker) && mainGateUp && !leaderOutside)
                c = 5;
            else if (pressed)
                c = 4;
            else if (s.kind != 0 && so > 4 * s1)
                c = 6;
            if (counterSwitch) {
                // Only a counter attack started by a tactic can end here. It starts at a gauge of
                // 70 and ends at 40 or less, so small changes in between do not make the type flip
                // back and forth.
                const bool leave = counterByTactic && (tacticUser ? (gauge <= 40 || (!oppMarked && 3 * s1 < so)) : !oppMarked);
                if (leave) {
                    t = c;
                    clearSwitch();
                }
            } else {
                t = c;
            }
            // Also true when the type stayed as it was. The units are then released from holding
            // their place, so that the settled behaviour can order them freely.
            if (t == c)
                for (BtlNode* p = side1 ? side1->Head() : nullptr; p; p = p->next) U(p).aiFlags &= ~kAiFixed;
            return;
        }
        case 4: {
            if (timeShort) {
                t = 0;
                return;
            }
            if (besiegedChosen || (demoMode && !IsOnlineKind(s.kind))) {
                // The first pressure only ends the hold; outside demo mode, switching starts with
                // the next review.
                if (pressed) besiegedChosen = 0;
                return;
            }
            if ((tacticUser || oppMarked) && phaseZero && !special && so < 2 * s1 && gauge >= 70) {
                t = 1;
                counterSwitch = counterByTactic = 1;
                return;
            }
            // With an enemy strength of 100, a defender above 200 counter attacks if he is not
            // pressed and the layout allows it, and above 300 in either case. counterByTactic
            // stays 0, so the early exit for tactics does not apply.
            if ((!pressed && (map.layoutFlags & 1) && 2 * so < s1) || 3 * so < s1) {
                t = 1;
                counterSwitch = 1;
                return;
            }
            // In phase 0 the side stays besieged and a last stand is not considered.
            if (phaseZero) return;
            int32_t choice = t;
            if (LastStand(choice, minGate)) t = choice;
            return;
        }
        case 5:
            if (timeShort) {
                t = 0;
                return;
            }
            if (IsOpponentMostlyMarked(1)) {
                t = 2;
                return;
            }
            // The main gate defence gives way to type 4 under pressure, and to type 3 when the
            // gate has fallen or the fight has moved outside.
            if (!pressed) {
                if (map.mainGateBroken || leaderOutside) t = 3;
            } else {
                t = 4;
            }
            return;
        case 6:
            if (timeShort) {
                t = 0;
                return;
            }
            if (IsOpponentMostlyMarked(1) || 3 * so < s1) {
                t = 2;
                return;
            }
            if (pressed) {
                t = 4;
                return;
            }
            if (2 * so < s1) t = 2;
            return;
        // The one way out of type 7 is a counter attack, and it needs the layout bit even at three
        // times the enemy's strength.
        case 7:
            if ((map.layoutFlags & 1) && ((!pressed && 2 * so < s1) || 3 * so < s1)) {
                t = 1;
                counterSwitch = 1;
            }
            return;
        default: return;
    }
}

// Moves the attacker between fighting (types 9 to 11) and waiting (type 12), judged by the tactic
// gauge, the clock, the main gate and where the defenders are.
void BtlAlgoManager::OffenceReview() {
    const BattleState& s = *world_.scene;
    const int32_t side = 0, o = 1;
    // Massed leaders would count on a per-side terrain code that this scene
    // does not keep: they never count.
    bool massed = false;
    const int32_t army = ReviewArmySlot(side);
    int32_t best = 0;
    if (const BtlList* l = units_.GetArmyUnitList(army))
        for (BtlNode* p = l->Head(); p; p = p->next)
            if (!IsStationaryOrder(U(p))) best = std::max(best, TacticCost(world_, U(p)));
    const int32_t gauge = s.gauge[static_cast<std::size_t>(army)];
    const bool lowGauge = gauge < 24;
    // Asks for twice the dearest tactic's cost, capped at 90: a cost of 30 needs 60 and a cost of
    // 50 needs 90. Without a tactic any gauge from 0 up is enough.
    const bool gaugeReady = gauge >= std::min(2 * best, 90);
    const bool timeShort = s.clock < 300000;
    const bool gateIntact = mapInfo->mainGatePresent && !mapInfo->mainGateBroken;
    bool away = false, idle = true;
    const CBtlObjHeadQuarters* oHq = GetHeadquarters(world_, o);
    const GroundCell* oCell = oHq ? CellOf(world_, oHq->position) : nullptr;
    if (const BtlList* l = units_.GetUnitList(o))
        for (BtlNode* p = l->Head(); p; p = p->next) {
            const CUnitFormation& u = U(p);
            if (!u.OrderTarget()) continue;
            const GroundCell* c = CellOf(world_, units_.LeaderPosition(u.unitIndex));
            // A defender with an order target counts as away when its leader stands outside the
            // headquarters' area; on special battlefields the target alone is enough.
            if (IsSpecialBattlefieldCode(s.mapCode) || (oCell && c && c->area != oCell->area)) away = true;
        }
    // Of the units in action and not withdrawn from the field, those out of
    // the fight: a leader alone, a unit falling back on the move, a retreat.
    int32_t i = 0, l = 0;
    if (const BtlList* mine = units_.GetUnitList(side))
        for (BtlNode* p = mine->Head(); p; p = p->next) {
            const CUnitFormation& u = U(p);
            if (u.OrderTarget() || (u.contactLists && !u.contactLists[kListMelee].Empty())) idle = false;
            if (IsInactive(u) || (u.flags & kUnitOut)) continue;
            ++i;
            if (u.IsLeaderOnly() || ((u.aiFlags & kAiRetreating) && (u.flags & kUnitMoved)) || OrderKind(u) == 14) ++l;
        }
    // More than half of at least two units must be out of the fight: 3 of 5 is enough, 2 of 4 is
    // not.
    const bool m = 2 * l > i && i > 1;
    int32_t& t = type[0];
    switch (t) {
        case 9:
            if (gateIntact) return;
            // Goes before the test for waiting, so type 12 replaces the new choice when both
            // apply.
            if (away) ChooseOffenceBehaviour(0, false);
            if (massed || m || (idle && lowGauge)) t = 12;
            return;
        case 10:
        case 11:
            // Each of these keeps the attack going: little time, a main gate still standing,
            // defenders away from their camp, a gauge that is ready while the army is fit, or a
            // foreign attacker.
            if (timeShort || gateIntact || away || (gaugeReady && !m) || s.foreignAttacker) return;
            if (massed || m || (idle && lowGauge)) t = 12;
            return;
        case 12:
            waitReleased = 0;
            if (!timeShort && !gateIntact) {
                if (massed) {
                    waitHold = 0;
                    return;
                }
                // Waiting goes on until defenders come out, or until the gauge is ready, the army
                // is fit and no unit is engaged. Short time or a standing main gate skips this
                // test and ends the wait at once.
                if (!away && (!gaugeReady || m || !idle)) return;
            }
            // Passing false bars type 12, so a side that stops waiting cannot draw waiting again
            // in the same review.
            ChooseOffenceBehaviour(0, false);
            waitReleased = waitHold = 1;
            return;
        default: return;
    }
}

}  // namespace battle
