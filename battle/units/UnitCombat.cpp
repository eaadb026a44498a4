// A unit's combat values, its attacks on units, headquarters, forts and
// gates, the damage it takes, and its tactic and splash candidates.
#include <algorithm>
#include <cstdlib>
#include <climits>
#include <cstddef>
#include <cstring>
#include <type_traits>
#include <array>
#include <atomic>
#include <tuple>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "battle/core/BattleState.h"
#include "battle/field/GroundGrid.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/setup/BattleSetup.h"
#include "battle/setup/PracticeHints.h"
#include "battle/stats/BattleStatistics.h"
#include "battle/units/CombatQuick.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitMovement.h"
#include "battle/units/UnitRules.h"
#include "battle/units/StrikeChecks.h"
#include "battle/units/UnitSoldier.h"
#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/records/Military.h"
#include "battle/core/BattleDirections.h"
#include "battle/scene/ScenePresentation.h"
#include "battle/core/BattleRandom.h"

namespace battle {

namespace {

// Puts word w together byte by byte, low byte first, so neither the host's byte order nor the
// record's alignment matters. The index counts words, not bytes: Word(t, 29) reads bytes 116 to
// 119.
uint32_t Word(const CTactics* t, int w) {
    const uint8_t* r = t->Record() + 4 * w;
    return static_cast<uint32_t>(r[0]) | static_cast<uint32_t>(r[1]) << 8 | static_cast<uint32_t>(r[2]) << 16 |
           static_cast<uint32_t>(r[3]) << 24;
}

// The tactic class of a unit: its attack type, or its troop kind for siege.
int32_t TacticClass(const CUnitFormation& u) { return u.attackType == 3 ? u.troopKind : u.attackType; }

// The class picks one of the five words 29 to 33. A siege unit of troop kind 4 is asked at word
// 33; a siege unit with a kind above 4 lies outside the five words, so no tactic applies to it.
bool Applies(const CTactics* t, const CUnitFormation& u) {
    const int32_t c = TacticClass(u);
    return c >= 0 && c <= 4 && Word(t, 29 + c) != 0;
}

// The leader's ground at `at`: its height layer and whether it is water (LeaderLevel,
// LeaderFlags).
struct GroundAt {
    int32_t level;
    bool water;
};
// One cell lookup gives both answers, where LeaderLevel and LeaderFlags would each look the cell
// up again. Without a grid the ground counts as level 0 and dry.
GroundAt LeaderGround(const CUnitFormation& u, Vec2 at) {
    const CBtlGroundGrid* g = UnitGrid(u);
    const GroundCell* own = g ? &const_cast<CBtlGroundGrid*>(g)->CellOfPoint(at) : nullptr;
    return {own ? own->level : 0, own && (own->flags & kCellRestricted) != 0};
}

}  // namespace

// Without a grid every leader is at level 0, so the level comparisons between units all agree.
int32_t LeaderLevel(const CUnitFormation& u) {
    CBtlGroundGrid* g = UnitGrid(u);
    Vec2 p;
    return g ? g->CellOfPoint(u.GetPosition(p)).level : 0;
}

// Without a grid no flag is set, so callers that test for water or another cell kind find none.
uint32_t LeaderFlags(const CUnitFormation& u) {
    CBtlGroundGrid* g = UnitGrid(u);
    Vec2 p;
    return g ? g->CellOfPoint(u.GetPosition(p)).flags : 0;
}

// Null means no tactic, and callers must expect it: CollectTacticTargetsOf passes -1 for a unit
// without an entry.
const CTactics* TacticOf(const CUnitFormation& u, int32_t id) {
    if (!u.context || !u.context->db || id < 0) return nullptr;
    return const_cast<CGameData*>(u.context->db)->GetTacticsElement().GetTactics(static_cast<uint32_t>(id));
}

namespace {

// Whether any of the tactic's five class words (29 to 33) is set: no unit is of
// a class the tactic applies to when none is.
bool AnyClassWord(const CTactics* t) {
    // The five words are 20 bytes, copied out as 8, 8 and 4 because the record need not be
    // aligned. They are compared with zero alone, so byte order does not matter here.
    const uint8_t* r = t->Record() + 4 * 29;
    uint64_t a, b;
    uint32_t c;
    std::memcpy(&a, r, 8);
    std::memcpy(&b, r + 8, 8);
    std::memcpy(&c, r + 16, 4);
    return (a | b | c) != 0;
}

// The candidates of a tactic of mode 0 (own side), 1 (the other side) or 2
// (both sides) with a class word set. Out of line: the units that stop
// before it (most, every tick) set up no frame for its loop.
__attribute__((noinline)) void CollectTacticTargetsOver(CUnitFormation& u, const CTactics* t, int32_t mode) {
    // The range is the low 21 bits of word 22, times 1024 to get position units: a stored 3
    // reaches 3072. CollectTacticTargetsFrom reads the same field and the two must stay alike, as
    // both must give the same candidates.
    const int64_t range = int64_t{static_cast<int32_t>(Word(t, 22) & 0x1FFFFFu)} << 10;
    const int32_t id = t->Get(TacticsField::id);
    // The tactic classes the tactic applies to, a bit each (Applies for every unit at once).
    uint32_t classes = 0;
    for (int32_t c = 0; c <= 4; ++c)
        if (Word(t, 29 + c) != 0) classes |= 1u << c;
    // Repeats what AnyClassWord found for the caller, so this loop does not depend on the caller
    // having asked.
    if (!classes) return;  // no unit is of a class the tactic applies to
    UnitManager* m = u.context->units;
    const BtlList* all = m ? m->GetAllUnits() : nullptr;
    Vec2 ul;
    u.GetPosition(ul);
    const GroundAt ground = LeaderGround(u, ul);
    const int32_t level = ground.level;
    const bool water = ground.water;
    for (BtlNode* n = all ? all->Head() : nullptr; n; n = n->next) {
        auto& v = *static_cast<CUnitFormation*>(n->item);
        // Mode 2 passes both side tests. Nothing leaves out u itself, so in modes 0 and 2 the unit
        // can be its own candidate at distance 0.
        if (mode == 0 && v.side != u.side) continue;
        if (mode == 1 && v.side == u.side) continue;
        if (!v.InUse() || v.IsLeaderOnly()) continue;
        const int32_t c = TacticClass(v);
        // The bounds come before the shift, since shifting by a negative class would be undefined.
        // With words 29 and 31 set, classes is 0b101 and a unit of class 1 is dropped.
        if (c < 0 || c > 4 || !((classes >> c) & 1u)) continue;
        Vec2 vl;
        v.GetPosition(vl);
        // From water the tactic reaches every height. From land it reaches units on the same level
        // and units that stand on water, whatever their level.
        if (!water) {
            CBtlGroundGrid* vg = UnitGrid(v);
            const GroundCell* cell = vg ? &vg->CellOfPoint(vl) : nullptr;
            if ((cell ? cell->level : 0) != level && !(cell && (cell->flags & kCellRestricted))) continue;
        }
        const int32_t d = BattleDistance(ul, vl);
        // A unit exactly at the range still counts; the splash radius below, by contrast, leaves
        // out its edge.
        if (d > range) continue;
        // Tactic 31 takes just units that are confused or have a locked target.
        if (id == 31 && !(v.flags & kUnitConfused) && !v.lockedTarget) continue;
        // These four tactics pass over a unit whose effect level already stands at 3.
        if ((id == 32 || id == 33 || id == 34 || id == 44) && v.effectLevel == 3) continue;
        u.contactLists[kListTactic].Add(d, &v, false);
    }
}

// The splash candidates around a unit whose order's target is a unit and whose
// troops splash (out of line for the same reason).
__attribute__((noinline)) void CollectSplashTargetsAround(CUnitFormation& u, const IBtlFocusableObj* t) {
    UnitManager* m = u.context->units;
    // The other side's list: side 0 asks for list 1 and side 1 for list 0.
    const BtlList* enemies = m ? m->GetUnitList(1 - (u.side & 1)) : nullptr;
    Vec2 ul;
    u.GetPosition(ul);
    // The radius is scaled by 1024 to position units, in 64 bits so a large parameter cannot
    // overflow.
    const int64_t radius = int64_t{Param(1158)} * 1024;
    const int32_t level = LeaderLevel(u);
    const bool water = (LeaderFlags(u) & kCellRestricted) != 0;
    for (BtlNode* n = enemies ? enemies->Head() : nullptr; n; n = n->next) {
        auto& v = *static_cast<CUnitFormation*>(n->item);
        // The order's own target is left out because ResolveAttack hits it directly; on this list
        // it would be damaged twice by one blow.
        if (!v.InUse() || v.IsLeaderOnly() || &v == t) continue;
        // Different heights block the splash unless one of the two leaders stands on water.
        if (LeaderLevel(v) != level && !water && !(LeaderFlags(v) & kCellRestricted)) continue;
        Vec2 vl;
        const int32_t d = BattleDistance(ul, v.GetPosition(vl));
        if (d < radius) u.contactLists[kListSplash].Add(d, &v, false);
    }
}

}  // namespace

namespace {

// The tactic's candidates over the facts of every unit: the same tests in the
// same order as CollectTacticTargetsOver, each unit's part read once per step.
__attribute__((noinline)) void CollectTacticTargetsFrom(CUnitFormation& u, const CTactics* t, int32_t mode,
                                                        Vec2 ul, int32_t level, bool water,
                                                        const std::vector<TacticTargetsMemo::Facts>& facts) {
    using Facts = TacticTargetsMemo::Facts;
    // Decoded as in CollectTacticTargetsOver. A change to a test there needs the same change here,
    // or the kept lists would differ from those of the literal steps.
    const int64_t range = int64_t{static_cast<int32_t>(Word(t, 22) & 0x1FFFFFu)} << 10;
    const int32_t id = t->Get(TacticsField::id);
    uint32_t classes = 0;
    for (int32_t c = 0; c <= 4; ++c)
        if (Word(t, 29 + c) != 0) classes |= 1u << c;
    if (!classes) return;
    // The facts that rule a unit out by the tactic alone.
    const uint32_t refuse = (id == 31 ? TacticTargetsMemo::kFree : 0u) |
                            (id == 32 || id == 33 || id == 34 || id == 44 ? TacticTargetsMemo::kFullEffect : 0u);
    BtlList& list = u.contactLists[kListTactic];
    for (const Facts& f : facts) {
        // RefreshTacticFacts fills in a class just for units in use that still have troops. The
        // others must drop out here by their default class, because no later test asks about their
        // state.
        if (f.tacticClass < 0 || f.tacticClass > 4 || !((classes >> f.tacticClass) & 1u)) continue;
        if (mode == 0 && f.side != u.side) continue;
        if (mode == 1 && f.side == u.side) continue;
        // The same height rule as in the literal walk, with the target's water already reduced to
        // a bit.
        if (!water && f.level != level && !(f.bits & TacticTargetsMemo::kOnRestricted)) continue;
        // Refused by its facts, or too far off by its larger difference alone
        // (every distance with such a difference is past the range): the root
        // is taken only of the others.
        if (f.bits & refuse) continue;
        // A straight distance is at least as long as its larger coordinate difference, so that
        // difference alone can rule a unit out. The subtraction is done in 64 bits because two
        // 32-bit coordinates can lie further apart than 32 bits hold.
        const int64_t dx = std::abs(int64_t{ul.x} - f.position.x), dy = std::abs(int64_t{ul.y} - f.position.y);
        // The largest range a tactic can store, plus one, must still fit the 32-bit argument of
        // the next line.
        static_assert((int64_t{0x1FFFFF} << 10) + 1 <= INT32_MAX);
        // The bound is range + 1, not range, because a unit exactly at the range is still a
        // candidate.
        if (SpanKeepsDistance(std::max(dx, dy), static_cast<int32_t>(range + 1))) continue;
        const int32_t d = BattleDistance(ul, f.position);
        if (d > range) continue;
        list.Add(d, f.unit, false);
    }
}

// What the collection reads of every unit, in all-units order; a change moves the version on.
void RefreshTacticFacts(UnitManager& m) {
    // The facts are gathered in the scratch vector and compared with the standing ones, and the
    // two are swapped when they differ, so both buffers keep their capacity from call to call.
    TacticTargetsMemo& memo = m.TacticMemo();
    std::vector<TacticTargetsMemo::Facts>& out = memo.scratch;
    out.clear();
    const BtlList* all = m.GetAllUnits();
    for (BtlNode* n = all ? all->Head() : nullptr; n; n = n->next) {
        auto& v = *static_cast<CUnitFormation*>(n->item);
        TacticTargetsMemo::Facts f;
        f.unit = &v;
        f.side = v.side;
        // A unit out of use or down to its leader still gets an entry with its unit and side. When
        // it drops out or comes back its facts change, and with them the version.
        if (v.InUse() && !v.IsLeaderOnly()) {
            f.tacticClass = TacticClass(v);
            v.GetPosition(f.position);
            CBtlGroundGrid* vg = UnitGrid(v);
            const GroundCell* cell = vg ? &vg->CellOfPoint(f.position) : nullptr;
            f.level = cell ? cell->level : 0;
            if (cell && (cell->flags & kCellRestricted)) f.bits |= TacticTargetsMemo::kOnRestricted;
            if (!(v.flags & kUnitConfused) && !v.lockedTarget) f.bits |= TacticTargetsMemo::kFree;
            if (v.effectLevel == 3) f.bits |= TacticTargetsMemo::kFullEffect;
        }
        out.push_back(f);
    }
    // An unchanged scan leaves the version alone, which is what lets CollectTacticTargetsOf keep
    // the lists of units that stand still. A unit property newly tested in the collection must
    // become a fact too, or its changes would go unnoticed.
    if (out != memo.facts) {
        memo.facts.swap(out);
        ++memo.version;
    }
}

// One unit's collection. The literal steps clear the list and walk every unit
// pair as they stand; otherwise a unit whose tactic, leader's point and ground,
// the facts of every unit and its own list are all as its last collection
// left them keeps the list. (A unit in use and not down to its leader finds
// its own point and ground among the facts as well; its key holds them for
// one that is not.)
void CollectTacticTargetsOf(CUnitFormation& u, bool factsFresh) {
    if (!u.contactLists) return;
    const bool literal = u.context && u.context->literalSteps;
    BtlList& list = u.contactLists[kListTactic];
    // A unit that is stationary, stopped or down to its leader gets no tactic, so mode becomes -1
    // and the list ends up empty.
    const bool moving = !IsStationaryOrder(u.OrderState()) && !(u.flags & (kUnitLeaderOnly | kUnitStopped));
    const int32_t tactic = u.entry ? u.entry->tacticId : -1;
    const CTactics* t = moving ? TacticOf(u, tactic) : nullptr;
    // The mode is three bits of word 20, from bit 9: a word of 0x600 gives 3.
    const int32_t mode = t ? static_cast<int32_t>((Word(t, 20) >> 9) & 7u) : -1;
    UnitManager* m = u.context ? u.context->units : nullptr;
    // Everything the memo does not serve goes this way: the literal steps, a unit without a
    // manager, modes other than 0 to 2 and tactics without a class word.
    if (literal || !m || mode < 0 || mode > 2 || !AnyClassWord(t)) {
        // An empty list is left as it is (clearing it would change nothing but its serial).
        if (!list.Empty() || literal) list.Clear();
        // A mode 3 tactic has one possible candidate, the unit itself, and the list was emptied
        // just above, so it is not entered twice.
        if (mode == 3) {
            if (Applies(t, u)) list.Add(0, &u, false);
            return;
        }
        // The tactic is non-null for these modes, and TacticOf gives one only with a context, so
        // the walk may read u.context without asking.
        if (mode >= 0 && mode <= 2 && AnyClassWord(t)) CollectTacticTargetsOver(u, t, mode);
        return;
    }
    Vec2 ul;
    u.GetPosition(ul);
    const GroundAt ground = LeaderGround(u, ul);
    const int32_t level = ground.level;
    const bool water = ground.water;
    TacticTargetsMemo& memo = m->TacticMemo();
    if (!factsFresh) RefreshTacticFacts(*m);
    // Unit indices 32 apart share a slot, such as 1 and 33. The key holds the unit as well, so
    // sharing costs a rebuild and does not hand one unit the other's list.
    TacticTargetsMemo::Kept& k = memo.kept[static_cast<std::size_t>(u.unitIndex & 31)];
    // A serial of 0 marks a slot with nothing kept. Comparing the list's own serial catches a list
    // that was cleared or filled by someone else since, which the other fields would miss.
    if (k.serial != 0 && k.serial == list.Serial() && k.version == memo.version && k.unit == &u && k.tactic == t &&
        k.leader == ul && k.level == level && k.water == water) {
        ++memo.hits;
        return;
    }
    ++memo.builds;
    if (!list.Empty()) list.Clear();
    // The pool counts the additions it had to drop. Comparing the count before and after shows
    // whether this list came out whole.
    const uint32_t drops = GetBtlNodePool().drops;
    CollectTacticTargetsFrom(u, t, mode, ul, level, water, memo.facts);
    // A list the pool cut short is not kept: a later collection may find room.
    k = {GetBtlNodePool().drops == drops ? list.Serial() : 0, memo.version, &u, t, ul, level, water};
}

}  // namespace

// A single unit's call scans all units first. For a whole round CollectAllTacticTargets does that
// once.
void CollectTacticTargets(CUnitFormation& u) { CollectTacticTargetsOf(u, false); }

// One scan serves every unit because collecting writes just the tactic lists, and the facts read
// nothing from those. In the literal steps no facts are built, yet passing true does no harm: that
// path does not look at them.
void CollectAllTacticTargets(UnitManager& m) {
    if (!m.Context().literalSteps) RefreshTacticFacts(m);
    const BtlList* all = m.GetAllUnits();
    for (BtlNode* n = all ? all->Head() : nullptr; n; n = n->next)
        CollectTacticTargetsOf(*static_cast<CUnitFormation*>(n->item), true);
}

void CollectSplashTargets(CUnitFormation& u) {
    if (!u.contactLists) return;
    // The clearing comes before the early returns. ResolveAttack walks this list on its splash
    // hits, so candidates left over from an earlier target would still take damage.
    if (!u.contactLists[kListSplash].Empty() || (u.context && u.context->literalSteps)) u.contactLists[kListSplash].Clear();
    // The order's target first: most units have none, and the troop kind is asked only for one that does.
    IBtlFocusableObj* t = u.OrderTarget();
    if (!t || IsStationaryOrder(u.OrderState()) || (u.flags & (kUnitLeaderOnly | kUnitStopped))) return;
    const uint32_t w34 = GetTroopKindFacts(u.context ? u.context->troopKinds : nullptr, u.troopKind).word34;
    // The same two bits decide TroopValues::splash, which ResolveAttack asks before it walks the
    // list; the two tests must stay alike. A fort, gate or headquarters as target gathers no
    // splash candidates.
    if (!(w34 & 0x1800u) || t->GetKind() != kBtlObjUnit) return;
    CollectSplashTargetsAround(u, t);
}

}  // namespace battle

// --- combat values ---------------------------------------------------------------------------------

namespace battle {

// An unknown troop kind gives the default values with exists left unset, so callers can use the
// result without a null check.
TroopValues GetTroopValues(const CHeikaElement* kinds, int32_t troopKind) {
    TroopValues v;
    const CHeika* h = kinds && troopKind >= 0 ? kinds->GetHeika(static_cast<uint32_t>(troopKind)) : nullptr;
    if (!h) return v;
    v.exists = true;
    v.attackType = h->Get(HeikaField::lineage);
    v.c1 = h->Get(HeikaField::attack);
    v.c2 = h->Get(HeikaField::rangedAttack);
    v.c5 = h->Get(HeikaField::destruction);
    v.c3 = h->Get(HeikaField::defense);
    v.speed = h->Get(HeikaField::mobility);
    v.reach = h->Get(HeikaField::range);
    v.baseDelay = h->Get(HeikaField::preAttackTime);
    v.hitPeriod = h->Get(HeikaField::postAttackTime);
    const int32_t charge = h->Get(HeikaField::heikaValue12);
    // The field holds an 18-bit signed number: from 0x20000 up it stands for a negative one, so
    // 0x3FFFF becomes -1. WorkOutCombatValues then raises anything below 5000 to 5000.
    v.chargePeriod = charge >= 0x20000 ? charge - 0x40000 : charge;
    v.effectKind = h->Get(HeikaField::specialAttack);
    v.word34 = GetTroopKindFacts(kinds, troopKind).word34;
    // Either of the two bits makes the troops splash.
    v.splash = (v.word34 & 0x1800u) != 0;
    v.noCharge = (v.word34 & 0x100u) != 0;
    return v;
}

// The bonus is the technology's base plus one step for each level after the first, and not below
// 0: base 10 and step 5 at level 3 give 20. Level 0 gives nothing, not even the base. An index
// outside 0 to 21 gives 0, which callers use to say that no technology applies.
int32_t GetSideTechnologyBonus(const BattleState* scene, const CGameData* db, int32_t side, int32_t index,
                               int32_t* levelOut) {
    // Cleared first, so that each early return leaves the caller a defined level.
    if (levelOut) *levelOut = 0;
    if (!scene || !scene->setup || !db || index < 0 || index >= 22) return 0;
    // A side other than 0 or 1 reads the values of side 0, which keeps the index inside the array.
    const int32_t level = scene->setup->forceValues[side >= 0 && side <= 1 ? side : 0][index];
    const CTechnology* t = const_cast<CGameData*>(db)->GetTechnologyElement().GetTechnology(static_cast<uint32_t>(index));
    if (level == 0 || !t) return 0;
    if (levelOut) *levelOut = level;
    const uint8_t* r = t->Record();
    // Both bytes are signed, so a step can lower the bonus from level to level until the clamp
    // stops it at 0.
    const int32_t base = static_cast<int8_t>(r[212]), step = static_cast<int8_t>(r[213]);
    return std::max<int32_t>(0, Sat32(base + int64_t{step} * (level - 1)));
}

// Callers pass index -1 for an attack type or troop kind without a matching technology and get 0.
int32_t TechBonus(const CUnitFormation& u, int32_t index) {
    if (!u.context) return 0;
    return GetSideTechnologyBonus(u.context->scene, u.context->db, u.side, index, nullptr);
}

// The sums start at 0 and the factors at 10, which is tenths for "unchanged". A default EffectSums
// is therefore exactly what a unit without effects needs, and RecalcCombatParamsFully relies on
// that.
struct EffectSums {
    int64_t attackBase = 0, attack = 0, defence = 0, siege = 0, hitPeriod = 0;
    int64_t speedFactor = 10, rateFactor = 10, sightFactor = 10;
    // The effects' leadership and intelligence (what the effective stats add).
    int64_t leadership = 0, intelligence = 0;
};

// Adds up the slots that hold a tactic; a slot without one is skipped whatever its other fields
// say.
EffectSums SumEffectBonuses(const CUnitFormation& u) {
    EffectSums b;
    if (!AnyEffect(u)) return b;
    for (const EffectSlot& s : u.effectSlots) {
        if (!s.tactic) continue;
        // The slots store small numbers in steps: an attack value of 3 counts as 15, and a hit
        // period of 2 as 200, in the units in which attackTimer gains 100 a tick.
        b.attackBase += 5 * s.attackBase;
        b.attack += 5 * s.attack;
        b.defence += 5 * s.defence;
        b.siege += 5 * s.siege;
        b.hitPeriod += 100 * s.hitPeriod;
        // Factors multiply and are cut back to tenths after each slot: two factors of 15 give 15
        // and then 22, not 22.5. Saturating each step keeps the next product within 64 bits.
        b.speedFactor = Sat32(b.speedFactor * s.speedFactor / 10);
        b.rateFactor = Sat32(b.rateFactor * s.rateFactor / 10);
        b.sightFactor = Sat32(b.sightFactor * s.sightFactor / 10);
        b.leadership += s.leadership;
        b.intelligence += s.intelligence;
    }
    return b;
}

namespace {

// The entry's skills the combat values ask (12, 14, 15, 16, 17), a bit each (HasSkill's answers).
uint32_t CombatSkills(const CUnitFormation& u) {
    // These are the skills WorkOutCombatValues asks for. One newly asked there needs its bit here,
    // or the memo would go on serving values from before the skill changed.
    if (!u.entry) return 0;
    const int32_t* k = u.entry->skills;
    auto bit = [&](int i) { return static_cast<uint32_t>(k[i] != 0) << i; };
    return bit(12) | bit(14) | bit(15) | bit(16) | bit(17);
}

}  // namespace

namespace {

// A fort's ability flags, a bit each (the flags compared with zero four at a time).
uint32_t AbilityMask(const CBtlObjFort& f) {
    // The vector path reads exactly three groups of four flags, so it holds for twelve flags and
    // no other count.
    static_assert(kFortFlags == 12);
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const auto* p = reinterpret_cast<const __m128i*>(f.abilityFlags);
    const __m128i a = _mm_cmpeq_epi32(_mm_loadu_si128(p), zero), b = _mm_cmpeq_epi32(_mm_loadu_si128(p + 1), zero),
                  c = _mm_cmpeq_epi32(_mm_loadu_si128(p + 2), zero);
    // A byte a flag, all ones for a flag of 0: the low twelve bits of the byte mask.
    const __m128i bytes = _mm_packs_epi16(_mm_packs_epi32(a, b), _mm_packs_epi32(c, c));
    // The compare marks the zeros, hence the inversion; c was packed twice to fill sixteen bytes,
    // and the mask drops its second copy. With just flag 6 set the byte mask is 0xFFBF, and the
    // result is 0x40.
    return ~static_cast<uint32_t>(_mm_movemask_epi8(bytes)) & 0xFFFu;
#else
    uint32_t m = 0;
    for (int i = 0; i < kFortFlags; ++i) m |= static_cast<uint32_t>(f.abilityFlags[i] != 0) << i;
    return m;
#endif
}

// Two keys are equal when their bytes are (the key has no padding: one block compare).
static_assert(std::has_unique_object_representations_v<CombatValueKey>);
bool SameKey(const CombatValueKey& a, const CombatValueKey& b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

namespace {
// One counter for all tables in the process, so that a key kept under one table's serial cannot
// match another table by chance. It is atomic so that builds on different threads also draw
// different numbers.
std::atomic<uint64_t> g_lastFortSerial{0};
}  // namespace

// Must give the same support as GatherSupportEffects, split into what holds for a whole side and
// what depends on a unit's place. Gather puts the two together again for each unit.
void FortSupportTable::Build(const CBtlObjManager* o, const Constants& c) {
    // Built aside and kept only when it differs from the table as it stands.
    std::array<Side, 2> now{};
    // Without objects the loop runs over six null pointers and both sides stay empty.
    for (const CBtlObjFort* f : o ? o->forts : std::array<CBtlObjFort*, 6>{}) {
        if (!f || f->durability <= 0) continue;
        // Each fort is weighed for both sides. A fort that belongs to neither counts as foreign to
        // both, so its ability 6 stops the troops of both.
        for (int32_t side = 0; side < 2; ++side) {
            Side& t = now[static_cast<std::size_t>(side)];
            if (f->side == side) {
                if (f->fortType >= 0 && f->fortType <= 5) {
                    t.large |= AbilityMask(*f);
                    t.hasLarge = 1;
                } else if (f->fortType >= 6 && f->fortType <= 8) {
                    // The arrays have six places and there are six forts, so the count cannot run
                    // past them.
                    const std::size_t k = static_cast<std::size_t>(t.smallCount++);
                    t.small[k] = f;
                    t.smallFlags[k] = AbilityMask(*f);
                    t.smallAt[k] = f->position;
                    // Position and vision go into the table, so a small fort that moves or sees
                    // further also changes the bytes compared below.
                    t.smallVision[k] = f->visionRange;
                }
            } else if (f->abilityFlags[6]) {
                t.foreignStop = 1;
            }
        }
    }
    // A new serial is drawn just when something differs. Drawing one on each build would void
    // every unit's kept keys on every pass; keeping the old one after a change would let stale
    // values stand.
    if (serial == 0 || std::memcmp(now.data(), sides.data(), sizeof now) != 0 || !(c == constants)) {
        sides = now;
        constants = c;
        // Counted up before it is given out, so the first serial is 1 and 0 keeps its meaning of
        // "not built yet".
        serial = ++g_lastFortSerial;
    }
    // Small forts on both sides give 3. This is set outside the comparison because it follows from
    // the table alone.
    smallSides = (sides[0].smallCount ? 1u : 0u) | (sides[1].smallCount ? 2u : 0u);
    valid = true;
}

// Writes the unit's largeFort besides returning the flags, so it must run before largeFort is
// stored beside a kept key.
uint32_t FortSupportTable::Gather(CUnitFormation& u) const {
    const Side& t = sides[static_cast<std::size_t>(u.side & 1)];
    uint32_t flags = t.large;
    u.largeFort = t.hasLarge;
    // A unit down to its leader gets nothing from small forts, but the flags of large forts still
    // reach it.
    if (t.smallCount && !u.IsLeaderOnly()) {
        Vec2 leader;
        u.GetPosition(leader);
        for (int32_t i = 0; i < t.smallCount; ++i) {
            const std::size_t k = static_cast<std::size_t>(i);
            // Vision is scaled by 1000 and its edge is outside: a vision of 5 covers distances up
            // to 4999.
            if (BattleDistance(leader, t.smallAt[k]) < int64_t{t.smallVision[k]} * 1000)
                flags |= t.smallFlags[static_cast<std::size_t>(i)];
        }
    }
    // Troop kinds 3 and 4 and kinds with bit 0 of word34 are exempt from the foreign stop. They
    // can still have bit 6 from a fort of their own side.
    if (t.foreignStop && u.troopKind != 3 && u.troopKind != 4 &&
        !(GetTroopKindFacts(u.context->troopKinds, u.troopKind).word34 & 1u))
        flags |= 1u << 6;
    return flags;
}

// Walks the forts afresh for one unit, which is what the literal steps and calls outside a state
// pass use. Any rule changed here must change in FortSupportTable::Build and Gather too.
uint32_t GatherSupportEffects(CUnitFormation& u) {
    uint32_t flags = 0;
    // Reset before the early return, so that a unit without objects does not keep an old large
    // fort.
    u.largeFort = 0;
    const CBtlObjManager* o = u.context ? u.context->objects : nullptr;
    if (!o) return 0;
    Vec2 leader;
    u.GetPosition(leader);
    for (const CBtlObjFort* f : o->forts) {
        if (!f || f->durability <= 0) continue;
        if (f->side == u.side) {
            bool covers = false;
            if (f->fortType >= 0 && f->fortType <= 5) {
                covers = true;
                u.largeFort = 1;
            } else if (f->fortType >= 6 && f->fortType <= 8 && !u.IsLeaderOnly()) {
                covers = BattleDistance(leader, f->position) < int64_t{f->visionRange} * 1000;
            }
            if (covers) flags |= AbilityMask(*f);
        } else if (f->abilityFlags[6] && u.troopKind != 3 && u.troopKind != 4 &&
                   !(GetTroopKindFacts(u.context->troopKinds, u.troopKind).word34 & 1u)) {
            flags |= 1u << 6;
        }
    }
    return flags;
}

// Works out all values from scratch, in tenths or percent with 10 or 100 meaning unchanged.
// Whatever it reads must also be in the CombatValueKey that RecalcCombatParamsFully fills; an
// input missing there would leave old values standing after it changed.
void CUnitFormation::WorkOutCombatValues(const TroopValues& tv, const EffectSums& bonus, uint32_t cOwn, uint32_t cTgt,
                                         bool meleeUnit) {
    auto sup = [&](int i) { return ((supportFlags >> i) & 1u) != 0; };
    Vec2 leader;
    GetPosition(leader);
    IBtlFocusableObj* target = OrderTarget();
    // 3. Attack delay.
    const bool missile = (flags & kUnitMissileMode) != 0;
    if (missile && target) {
        Vec2 tp;
        target->GetPosition(tp);
        // The delay of a missile attack is its flight time: distance by speed, plus a fixed start.
        int64_t sp = 1, base = 0;
        Vec2 from = leader;
        if ((attackType == 0 && troopKind == 12) || attackType == 2) {
            sp = 512, base = 800;
        } else if (attackType == 0) {
            sp = 128, base = 1200;
        } else if (attackType == 3 && troopKind == 4) {
            sp = 384, base = 800;
            // This siege kind shoots from its engine's figure, not from its leader. The key's from
            // point makes the same choice.
            if (siegeSoldier) from = siegeSoldier->position;
        }
        const int64_t d = BattleDistance(from, tp);
        // The flight time is cut down to whole hundreds because attackTimer moves in hundreds and
        // later tests ask for exact multiples. At speed 512 a distance of 128000 gives 250, cut to
        // 200, and with the base of 800 a delay of 1000.
        attackDelay = Sat32(d / sp / 100 * 100 + base);
    } else if (missile) {
        attackDelay = tv.baseDelay;
    } else {
        attackDelay = 0;
    }
    // 4. Periods.
    hitPeriod = std::max<int32_t>(1, Sat32(int64_t{tv.hitPeriod} + bonus.hitPeriod));
    chargePeriod = std::max<int32_t>(5000, tv.chargePeriod);
    // State bit 8 strikes on every charge and bit 4 on every second one, with 8 winning when both
    // are set. INT32_MAX stands for no strike.
    chargeStrikePeriod = (skillState & 8) ? chargePeriod : (skillState & 4) ? Sat32(int64_t{chargePeriod} * 2) : INT32_MAX;
    // 5. Bases.
    const bool confused = (flags & kUnitConfused) != 0;
    // A confused unit works with Param(183) tenths in place of 10, and skill 17 gives part of that
    // back.
    const int64_t f = confused ? Param(183) : 10;
    const int64_t l = confused && HasSkill(17) ? Param(204) : 0;
    const int64_t gr = (cOwn & kCellKind80000) ? Param(188) : 10;
    // This base, free of tactic effects, feeds the four values ending in Base; attackBase feeds
    // the attack values and the defence, which also take the effects and supports. Each division
    // truncates: leadership 85 at 5 tenths gives 42 before the ground factor.
    leadershipBase = Sat32(int64_t{std::max(1, entry ? entry->leadership : 0)} * (f + l) / 10 * gr / 10);
    attackBase = Sat32((f + l) * std::max<int64_t>(1, int64_t{GetEffectiveStat1()} + bonus.attackBase) / 10 * gr / 10 +
                       (ActivePlan(*this, side) == 17 ? Param(197) : 0));
    // 6. Close values.
    const int64_t e = (troopKind == 3 || troopKind == 4) && HasSkill(16) ? Param(202) : 0;
    // The technologies lie in threes by attack type: 0, 3 and 6 raise the attack, and 1, 4 and 7
    // the defence. Siege gets -1 here and so no bonus.
    const int32_t b1index = attackType == 0 ? 0 : attackType == 1 ? 3 : attackType == 2 ? 6 : -1;
    const int64_t b1 = TechBonus(*this, b1index);
    const int64_t s1 = sup(0) ? Param(551) : 0, s2 = sup(11) ? Param(869) : 0;
    // The troop kind's value is in tenths: 12 on a base of 80 gives 96 before the bonuses. The
    // floor of 1 keeps a negative sum from reaching the attack formulas.
    closeBase = std::max<int32_t>(1, Sat32(int64_t{tv.c1} * leadershipBase / 10 + b1 + e));
    closeAttack = std::max<int32_t>(1, Sat32(int64_t{tv.c1} * attackBase / 10 + bonus.attack + s1 + b1 + e + s2));
    // 7. Missile values.
    int64_t t = 10;
    // A cell of kind 2000 under either unit decides first. The second factor is for shooting from
    // land at a unit on water, and it cannot apply without a unit as target, since cTgt then
    // equals cOwn.
    if ((cOwn | cTgt) & kCellKind2000)
        t = Param(185);
    else if (!(cOwn & kCellRestricted) && (cTgt & kCellRestricted))
        t = Param(186);
    // The ground factor covers the bracket alone; the siege skill and the supports are added after
    // it. With a troop part of 80, a technology of 5, a factor of 8 and e of 2 the result is 68 +
    // 2 = 70.
    missileBase = std::max<int32_t>(1, Sat32((int64_t{tv.c2} * leadershipBase / 10 + b1) * t / 10 + e));
    missileAttack =
        std::max<int32_t>(1, Sat32((int64_t{tv.c2} * attackBase / 10 + b1 + bonus.attack) * t / 10 + s1 + e + s2));
    // 8. Defence.
    const int32_t b3index = attackType == 0 ? 1 : attackType == 1 ? 4 : attackType == 2 ? 7 : -1;
    const int64_t b3 = TechBonus(*this, b3index);
    defenceBase = std::max<int32_t>(1, Sat32(int64_t{tv.c3} * leadershipBase / 10 + b3 + e));
    // The skill state's extra is added after the floor, so it counts in full even when the rest
    // was raised to 1.
    defence = std::max<int32_t>(1, Sat32(int64_t{tv.c3} * attackBase / 10 + bonus.defence + b3 + s1 + e + s2)) +
              ((skillState & 2) ? Param(156) : 0);
    // 9. Speed.
    int64_t v;
    // A lone leader has a fixed speed: troop kind, confusion, melee and tactic effects do not
    // touch it. The plans further down still do.
    if (IsLeaderOnly()) {
        v = Param(195);
    } else {
        const int64_t d1 = meleeUnit ? 2 : 1, d2 = confused ? 2 : 1;
        const int64_t b5 = attackType == 1 ? TechBonus(*this, 5) : 0;
        const int64_t k12 = HasSkill(12) ? Param(199) : 10;
        const int64_t fm = (flags & kUnitFastMarch) ? Param(246) : 10;
        // With no technology and neutral factors the product over 10000 is the troop speed itself.
        // Melee and confusion each halve it, so a speed of 20 falls to 10 with one and to 5 with
        // both. Dividing once at the end avoids rounding several times.
        v = int64_t{tv.speed} * (b5 + 100) * fm * k12 / (d1 * d2 * 10000);
        // The lower limit comes before support and effects, so a slowing effect can still take the
        // speed below it.
        v = std::max<int64_t>(v, Param(249));
        const int64_t o = sup(2) ? Param(625) : 100;
        // Fort support and tactic effects together give at most 15 tenths: 130 percent with a
        // factor of 14 would be 18 and is cut to 15.
        v = v * std::min<int64_t>(15, o * bonus.speedFactor / 100) / 10;
    }
    // Bit 0x40 is set afresh on each run to say that the other side's plan slows this unit. It
    // lives in flags, so the memo has to keep it separately.
    flags &= ~0x40u;
    if (ActivePlan(*this, 1 - side) == 18) {
        v = v * Param(198) / 100;
        flags |= 0x40u;
    }
    // The cap applies before the scaling to position units, and the bonus of plan 34 is added
    // after it, so that bonus can carry a unit past the cap.
    v = std::min<int64_t>(v, Param(214)) * 1024;
    if (ActivePlan(*this, side) == 34) v += int64_t{Param(733)} * 1024;
    speed = Sat32(v);
    // 10. Siege.
    const int64_t c = (OrderState() == kOrderAtHome ? startingTroops : troops) / 5000;
    const int64_t k15 = HasSkill(15) ? Param(201) : 10;
    const int32_t b9index = attackType == 0 ? 2 : attackType == 3 ? 9 : -1;
    const int64_t b9 = TechBonus(*this, b9index);
    siegeBase = std::max<int32_t>(1, Sat32((int64_t{tv.c5} * leadershipBase / 100 + c) * k15 / 10 + b9 + e));
    // As with the defence, the plan's bonus is added after the floor of 1.
    siegeAttack = std::max<int32_t>(1, Sat32((int64_t{tv.c5} * attackBase / 100 + bonus.siege + c) * k15 / 10 + b9 + e)) +
                  (ActivePlan(*this, side) == 31 ? Param(729) : 0);
    // 11. Reach.
    const int64_t q = HasSkill(14) ? Param(200) : 10;
    // With neutral factors the reach is the troop value times 50 times 1024: 4 gives 204800. The
    // technology counts for troop kind 2 alone.
    reach = Sat32((int64_t{troopKind == 2 ? TechBonus(*this, 8) : 0} + tv.reach) * 50 / 10 * bonus.rateFactor * 1024 * q / 10);
    // 12. Sight.
    const int64_t i3 = GetEffectiveStat3();
    const int64_t vv = sup(7) ? Param(552) : 100;
    // The statistic enters squared: 80 gives 6400 / 20 + 400 = 720 with neutral factors. The 1000
    // takes out the tenths and the percent together.
    sightRange = Sat32((i3 * i3 / 20 + 400) * bonus.sightFactor * vv / 1000);
}

namespace {

// Whether the support flags give the unit's attack type its support.
int32_t SupportOf(const CUnitFormation& u) {
    // Bits 8, 9 and 10 belong to attack types 0, 2 and 1, in that order and not by number. Siege
    // has no bit here.
    const uint32_t f = u.supportFlags;
    const int32_t t = u.attackType;
    return (((f >> 8) & 1u) && t == 0) || (((f >> 9) & 1u) && t == 2) || (((f >> 10) & 1u) && t == 1) ? 1 : 0;
}

bool QuickCombatKey(const CUnitFormation& u, const FortSupportTable* forts, CombatQuickKey& k) {
    return keptcombat::QuickCombatFields<true>(u, forts, k, [](auto& field, auto v) {
        field = v;
        return true;
    });
}

}  // namespace

namespace keptcombat {

// The support's attrition, the field healing and the rescue for a unit with
// one of their support flags, frenzy or a rescue (see SupportAttrition).
[[gnu::noinline]] int32_t SupportAttritionRuns(CUnitFormation& u) {
    const BattleState* s = u.context->scene;
    auto sup = [&](int i) { return ((u.supportFlags >> i) & 1u) != 0; };
    // 13. Attrition.
    u.supportDrain = 0;
    const int32_t st = u.OrderState();
    // Without a scene the tick counts as 0, and neither the drain nor the healing takes place.
    const int32_t tick = s ? s->tickCount : 0;
    // The drain mark is set on every call in which the condition holds; troops are lost just on
    // the ticks Param(554) picks out.
    if ((u.frenzyTime > 0 || sup(6)) && !u.IsLeaderOnly() && !IsStationaryOrder(st)) {
        u.supportDrain = 1;
        if (tick > 0 && EveryParam(tick, 554) && s) {
            // The loss follows the side's whole strength and this unit's own troops, halved on the
            // way and carried in 64 bits.
            const int64_t sideValue = s->totalTroops[static_cast<std::size_t>(u.side & 1)];
            const int64_t a = DivAtLeast1(DivAtLeast1(sideValue * Param(562), Param(561)), 2) * u.troops;
            // A drain that is due asks for at least one man. ApplyDamage limits it to the troops
            // present and turns a share into wounded.
            u.ApplyDamage(std::max<int32_t>(1, Sat32(DivAtLeast1(a, Param(179)))));
        }
    }
    // 14. Field healing.
    u.supportHeal = 0;
    // Healing needs ability 5, the order state in a fort and somebody wounded; the mark is set
    // even on ticks that heal nobody.
    if (sup(5) && st == kOrderInFort && u.wounded > 0 && s) {
        u.supportHeal = 1;
        if (EveryParam(tick, 555)) {
            // The side's maximum troops added up: each unit's healing is in proportion to its
            // share of them, so a large unit recovers more men than a small one.
            int64_t sum = 0;
            if (UnitManager* m = u.context->units)
                if (const BtlList* l = m->GetUnitList(u.side))
                    for (BtlNode* n = l->Head(); n; n = n->next) sum += static_cast<CUnitFormation*>(n->item)->maximumTroops;
            const int64_t a = DivAtLeast1(int64_t{s->totalTroops[static_cast<std::size_t>(u.side & 1)]} * u.wounded, Param(561));
            // At least one man is asked for, and Heal limits that to the wounded and the free
            // places.
            u.Heal(std::max<int32_t>(1, Sat32(DivAtLeast1(DivAtLeast1(a, 2) * u.maximumTroops, sum))));
        }
    }
    // 15. Rescue.
    if (u.rescue && u.IsLeaderOnly()) return 0;
    // Returns 1 just on the call that starts the rescue. The line above answers 0 while the mark
    // stands and the unit is still a lone leader, so the caller sees the event once.
    if (sup(3) && u.IsLeaderOnly()) {
        u.rescue = 1;
        return 1;
    }
    // Cleared once the unit is no longer a lone leader or the support is missing, which lets a
    // later rescue be reported again.
    u.rescue = 0;
    return 0;
}

}  // namespace keptcombat

int32_t CUnitFormation::RecalcCombatParams() {
    if (!context) return 0;
    // Inside a state pass the forts' table answers for every unit of a side.
    return RecalcCombatParamsIn(context->units && !context->literalSteps ? context->units->StatePassForts() : nullptr);
}

int32_t CUnitFormation::RecalcCombatParamsIn(const FortSupportTable* pass) { return keptcombat::RecalcCombatParamsIn(*this, pass); }

// The order counts: supports first, since their flags are part of the key; then the values, kept
// or worked out; then the attrition, which reads the support flags and may change the troops.
[[gnu::noinline]] int32_t CUnitFormation::RecalcCombatParamsFully(const FortSupportTable* forts) {
    const BattleState* s = context->scene;
    CBtlGroundGrid* g = UnitGrid(*this);
    Vec2 leader;
    GetPosition(leader);
    IBtlFocusableObj* target = OrderTarget();
    // The leader's cell through the leader figure's remembered cells (as the stuck check asks it).
    const uint32_t cOwn = !g                                              ? 0
                          : leaderSoldier && !context->literalSteps ? leaderSoldier->cellMemo.Get(*g, leader).flags
                                                                    : g->CellOfPoint(leader).flags;
    // With no target, or one that is not a unit, the target's ground is taken to be the unit's
    // own.
    uint32_t cTgt = cOwn;
    if (target && target->GetKind() == kBtlObjUnit && g) {
        Vec2 tp;
        cTgt = g->CellOfPoint(target->GetPosition(tp)).flags;
    }
    // 2. Supports and effects.
    const bool literal = context->literalSteps;
    // Read before support is overwritten; newlySupported is 1 just on the call where the support
    // goes from 0 to 1.
    const int32_t wasSupported = support;
    const bool anyEffect = AnyEffect(*this);
    CombatQuickKey qk;
    const bool quick = QuickCombatKey(*this, forts, qk);
    supportFlags = forts ? forts->Gather(*this) : GatherSupportEffects(*this);
    support = SupportOf(*this);
    newlySupported = support && !wasSupported ? 1 : 0;
    const EffectSums bonus = anyEffect ? SumEffectBonuses(*this) : EffectSums{};
    const bool missile = (flags & kUnitMissileMode) != 0;
    // The key of the values below: with every input as it was, they are the ones kept.
    CombatValueKey key;
    key.kinds = context->troopKinds;
    key.entry = entry;
    key.setup = s ? s->setup : nullptr;
    key.db = context->db;
    // Every Param the values read comes from the balance table, so its generation stands in for
    // all of them.
    key.params = AdjustParamGeneration();
    key.troopKind = troopKind;
    key.attackType = attackType;
    key.side = side;
    // Just the flags the values depend on. With all of them in the key, events such as an
    // engagement starting would void it for nothing.
    key.flags = flags & (kUnitMissileMode | kUnitConfused | kUnitLeaderOnly | kUnitFastMarch);
    key.skillState = skillState & (2u | 4u | 8u);
    key.ownCell = cOwn;
    key.targetCell = cTgt;
    key.supportFlags = supportFlags;
    // Without a scene both plans read as -1.
    key.plans[0] = s ? s->activePlan[0] : -1;
    key.plans[1] = s ? s->activePlan[1] : -1;
    // The statistics are held by value beside the entry pointer, because an entry can change in
    // place while its address stays the same.
    key.leadership = entry ? entry->leadership : 0;
    key.intelligence = entry ? entry->intelligence : 0;
    key.skills = CombatSkills(*this);
    auto i32 = [](int64_t v) { return static_cast<int32_t>(v); };
    key.attackBase = i32(bonus.attackBase), key.attack = i32(bonus.attack), key.defence = i32(bonus.defence);
    key.siege = i32(bonus.siege), key.hitPeriod = i32(bonus.hitPeriod), key.speedFactor = i32(bonus.speedFactor);
    key.rateFactor = i32(bonus.rateFactor), key.sightFactor = i32(bonus.sightFactor);
    key.leadershipSum = i32(bonus.leadership), key.intelligenceSum = i32(bonus.intelligence);
    key.siegeTroops = static_cast<int32_t>((OrderState() == kOrderAtHome ? startingTroops : troops) / 5000);
    // One enemy in the melee list that is not in missile mode is enough, so the walk stops at the
    // first. WorkOutCombatValues then halves the speed.
    for (BtlNode* n = contactLists ? contactLists[kListMelee].Head() : nullptr; n && !key.melee; n = n->next)
        if (n->item && n->item->GetKind() == kBtlObjUnit &&
            !(static_cast<CUnitFormation*>(n->item)->flags & kUnitMissileMode))
            key.melee = 1;
    // Three cases because the delay has three: none in melee, the troop kind's own without a
    // target, and the flight time with one.
    key.missile = missile ? (target ? 2 : 1) : 0;
    // The two points are filled in just where the flight time needs them. Elsewhere they stay
    // zero, so a melee unit keeps its key while it walks.
    if (missile && target) {
        target->GetPosition(key.to);
        key.from = attackType == 3 && troopKind == 4 && siegeSoldier ? siegeSoldier->position : leader;
    }
    if (!literal && combatMemo.valid && SameKey(combatMemo.key, key)) {
        keptcombat::CombatValues::Load(*this, combatMemo.values);
        // Puts back the one flag the calculation would have written, and leaves the others as they
        // are now.
        flags = (flags & ~0x40u) | combatMemo.flag40;
    } else {
        WorkOutCombatValues(GetTroopValues(context->troopKinds, troopKind), bonus, cOwn, cTgt, key.melee != 0);
        // The literal steps neither read nor write the memo, so they show what the plain
        // calculation gives.
        if (!literal) {
            combatMemo.valid = true;
            combatMemo.key = key;
            keptcombat::CombatValues::Save(*this, combatMemo.values);
            combatMemo.flag40 = flags & 0x40u;
        }
    }
    if (!literal) {
        // Written even when the unit does not qualify for the quick key: an older key left valid
        // would claim to describe values that have just been replaced.
        combatMemo.quick.valid = quick;
        if (quick) {
            combatMemo.quick.key = qk;
            combatMemo.quick.supportFlags = supportFlags;
            combatMemo.quick.largeFort = largeFort;
            combatMemo.quick.support = support;
        }
        StateQuietMemo& q = combatMemo.quiet;
        q.agrees = quick && q.valid && keptcombat::KeysAgree(q.key, qk);
    }
    // Runs whether or not the values came from the memo, because the drain and healing depend on
    // the tick and not on the key.
    return keptcombat::SupportAttrition(*this);
}

// Returns the men really lost, which can be fewer than asked for: 500 against 300 troops costs
// 300, and a negative amount costs none. With Param(160) at 60, 180 of those 300 become wounded,
// whom Heal can bring back.
int32_t CUnitFormation::ApplyDamage(int32_t amount) {
    const int32_t losses = std::clamp(amount, 0, std::max(0, troops));
    troops -= losses;
    wounded = Sat32(int64_t{wounded} + int64_t{losses} * Param(160) / 100);
    // The statistics hold 36 units; a unit outside them still takes its losses, which are just not
    // recorded.
    if (unitIndex >= 0 && unitIndex < 36) {
        BattleUnitRecord& r = GetBattleStatistics().units[unitIndex];
        r.troopsLost = Sat32(int64_t{r.troopsLost} + losses);
    }
    return losses;
}

// The same losses without any wounded, so none of these men can be healed back. Duels use it.
int32_t CUnitFormation::ApplyDamageNoWounded(int32_t amount) {
    const int32_t losses = std::clamp(amount, 0, std::max(0, troops));
    troops -= losses;
    if (unitIndex >= 0 && unitIndex < 36) {
        BattleUnitRecord& r = GetBattleStatistics().units[unitIndex];
        r.troopsLost = Sat32(int64_t{r.troopsLost} + losses);
    }
    return losses;
}

void CUnitFormation::Heal(int32_t amount) {
    // The smallest of the three decides: 500 asked for, 300 wounded and room for 200 heal 200. The
    // outer limit of 0 covers a unit that already has more than its maximum. Troops and wounded
    // together stay the same.
    const int32_t h = std::max(0, std::min({amount, wounded, maximumTroops - troops}));
    troops += h;
    wounded -= h;
}

void CUnitFormation::SampleDamageRatio() {
    const std::size_t c = static_cast<std::size_t>(damageCursor & 7);
    // The ratio says how many times over the unit could take the damage of this period, so a low
    // one is bad: 100 taken with 2900 left gives 30. No damage is entered as 32767.
    damageRatios[c] = damageTaken > 0 ? Sat32((int64_t{damageTaken} + troops) / damageTaken) : 32767;
    if (damageRatios[c] < 30) {
        heavyLosses = 1;
    } else {
        int64_t sum = 0;
        for (int32_t r : damageRatios) sum += r;
        // The average can fall below 40 just when all eight samples saw damage, since a single
        // 32767 already brings it to 4095. One sample below 30 is enough by itself.
        heavyLosses = sum / 8 < 40 ? 1 : 0;
    }
    damageCursor = (damageCursor + 1) % 8;
    // Started afresh, so each sample covers just the time since the one before.
    damageTaken = 0;
}

}  // namespace battle

// --- attacks --------------------------------------------------------------------------------------

namespace battle {

namespace {

BattleUnitRecord* StatsOf(const CUnitFormation& u) {
    return u.unitIndex >= 0 && u.unitIndex < 36 ? &GetBattleStatistics().units[u.unitIndex] : nullptr;
}

// Call it after the damage has been applied: before holds the troops from ahead of the hit, while
// target.troops is read as it stands now. A kill counts when this hit took the last men, so
// hitting an empty unit adds none, and the count stops at 255.
void CountDealt(const CUnitFormation& by, int32_t before, int32_t losses, const CUnitFormation& target) {
    if (BattleUnitRecord* r = StatsOf(by)) {
        r->damageDealt = Sat32(int64_t{r->damageDealt} + std::min(before, losses));
        if (before > 0 && target.troops <= 0 && r->kills < 255) ++r->kills;
    }
}

}  // namespace

int64_t DamageMatrix(int32_t targetType, int32_t ownType) {
    if (targetType < 0 || targetType > 3 || ownType < 0 || ownType > 3) return 100;
    // Three pairings differ from 100 percent: type 0 against 2, type 1 against 0 and type 2
    // against 1, the attacker named first. Own type 1 and target type 0, for example, give index
    // 4.
    const int32_t i = targetType + 4 * ownType;
    return i == 2 ? Param(252) : i == 4 ? Param(251) : i == 9 ? Param(250) : 100;
}

namespace {

bool Quick(const CUnitFormation& u) { return u.context && u.context->scene && u.context->scene->quick; }

}  // namespace

// In melee the damage is divided by a term that grows with the bits set in proximityMask. With
// 100, 100 and 20 for Params 216 to 218 and two bits set, 300 becomes 214. The unit passed
// differs: ResolveAttack gives the one that is hit, the building formulas below give the attacker.
int32_t ApplyDamageModifier(const CUnitFormation& u, int64_t amount) {
    if (u.flags & kUnitMissileMode) return std::max<int32_t>(1, Sat32(amount));
    const int64_t d = int64_t{Param(217)} + int64_t{Param(218)} * CountBits(u.proximityMask);
    return std::max<int32_t>(1, Sat32(DivAtLeast1(amount * Param(216), d)));
}

int32_t GetHeadquartersDamage(const CUnitFormation& u, bool strike6) {
    const BattleState* s = u.context ? u.context->scene : nullptr;
    if (!s) return 0;
    const int32_t enemy = 1 - (u.side & 1);
    const int64_t e = s->kind != 0 ? int64_t{u.troopsSnapshot} * 5
                                   : std::min<int64_t>(s->reservePool[static_cast<std::size_t>(enemy)], 100000);
    // The defender's plan 13 scales the result by Param(196) percent; the gate formula does the
    // same.
    const int64_t uu = s->activePlan[static_cast<std::size_t>(enemy)] == 13 ? Param(196) : 100;
    const int64_t d = strike6 ? Param(715) : 100;
    const int64_t r = s->kind != 0 ? Param(1167) : Param(1165);
    const int64_t tech = GetSideTechnologyBonus(s, u.context->db, enemy, 19, nullptr);
    // A troop part, divided by Param(175), times the attack left after the headquarters'
    // resistance, times the siege attack in tenths. The resistance grows with the defender's
    // technology 19.
    const int64_t inner = (e + Param(175) + u.troopsSnapshot) *
                          (u.attackBase - int64_t{Param(177)} * (r + tech + 100) / 100 + 100) / std::max(1, Param(175)) *
                          u.siegeAttack / 10;
    int64_t damage = d * inner / 100;
    // A negative or very large result becomes 0, and ApplyDamageModifier then turns that into 1,
    // so a hopeless attack still does one point.
    if (damage >= (int64_t{1} << 25) || damage < 0) damage = 0;
    return ApplyDamageModifier(u, uu * damage / 100);
}

int32_t GetGateDamage(const CUnitFormation& u, bool mainGate, bool strike6) {
    const BattleState* s = u.context ? u.context->scene : nullptr;
    const int32_t enemy = 1 - (u.side & 1);
    const int64_t uu = s && s->activePlan[static_cast<std::size_t>(enemy)] == 13 ? Param(196) : 100;
    int64_t c = std::max<int64_t>(1, uu * (u.siegeAttack / 2) / 100);
    if (s && s->kind == 0) {
        // In battles of kind 0 a gate other than the main one can resist by a percentage, unless
        // siege kinds 3 or 4 attack it. With c at 200, 30 percent resistance and Param(626) at 80
        // the result is 140 and then 112.
        const int64_t p = !mainGate && u.troopKind != 3 && u.troopKind != 4 && s->gateDefence ? Param(553) : 0;
        c = std::max<int64_t>(1, int64_t{Param(626)} * ((100 - p) * c / 100) / 100);
    }
    // A volley does half damage but at least 50: 300 gives 150, and 60 gives 50. ResolveAttack
    // lets it land without waiting for the period.
    if (strike6) c = std::max<int64_t>(c / 2, 50);
    int64_t v = ApplyDamageModifier(u, c);
    if (Quick(u)) v *= 2;
    return Sat32(v);
}

int32_t GetFortDamage(const CUnitFormation& u, bool largeFort, bool strike6) {
    // Large forts take Param(609) percent of the damage and small ones all of it; the rest follows
    // the gate formula without plan or gate defence.
    const int64_t a = largeFort ? Param(609) : 100;
    int64_t c = std::max<int64_t>(1, a * (u.siegeAttack / 2) / 100);
    if (strike6) c = std::max<int64_t>(c / 2, 50);
    int64_t v = ApplyDamageModifier(u, c);
    if (Quick(u)) v *= 2;
    return Sat32(v);
}

void CUnitFormation::UpdateDuelResult() {
    // The record names the winner in duel[0], the loser in duel[1] and the outcome in duel[2].
    // Just the loser acts on it.
    if (!duel || duel[1] != unitIndex) return;
    const int64_t result = duel[2];
    // The outcome sets the loser's losses: at 200 b is 0 and half the troops go, at 100 b is 50
    // and a quarter goes, at 0 none go.
    const int64_t b = std::max<int64_t>(0, (200 - result) / 2);
    const int32_t losses = ApplyDamageNoWounded(Sat32((100 - b) * troops / 200));
    AddDamageTaken(losses);
    if (duel[0] >= 0 && duel[0] < 36) {
        BattleUnitRecord& r = GetBattleStatistics().units[duel[0]];
        r.damageDealt = Sat32(int64_t{r.damageDealt} + losses);
    }
    // From 200 up the loss is complete: the unit is confused and its leader injured.
    if (result >= 200) {
        flags |= kUnitConfused;
        confusionTime = Param(273);
        leaderInjury = 1;
        injuryEvent = 1;
    }
    Cue(*this, kCueNumber, losses, 0);
    // Marks the result as used. UpdateCombat asks on each tick and would otherwise take the losses
    // again.
    duel[1] = -1;
}

// Starts and ends the engagement that ResolveAttack needs for a charge hit, so
// UpdateCombatOnTarget calls it first. It acts in a short time window around each charge; outside
// that window the engaged flag stays as it is.
void CUnitFormation::UpdateAttackEffects() {
    if (effectLevel == 3) return;
    IBtlFocusableObj* t = OrderTarget();
    CUnitFormation* tu = t && t->GetKind() == kBtlObjUnit ? static_cast<CUnitFormation*>(t) : nullptr;
    if (!t || (tu && tu->IsLeaderOnly())) {
        flags &= ~kUnitEngaged;
        return;
    }
    // A lone leader, a confused unit or one on this ground starts nothing new here, but an
    // engagement already begun is not ended.
    if (IsLeaderOnly() || (flags & kUnitConfused) || (LeaderFlags(*this) & kCellKind80000)) return;
    const int64_t x = int64_t{attackTimer} - attackDelay;
    const int64_t cp = std::max(1, chargePeriod);
    if (attackTimer == 0 || attackTimer == attackDelay || x < 0) return;
    const int64_t r = x % cp;
    // The window is the last 1000 before a charge and the charge itself. With a period of 5000 and
    // ticks of 100, x from 4000 to 5000 passes, which is eleven ticks.
    if (!(r == 0 || cp - r <= 1000)) return;
    const TroopValues tv = GetTroopValues(context->troopKinds, troopKind);
    if (tv.noCharge) return;
    // The strike is announced 500 ahead: with a strike period of 5000 at x = 4500, 9500 and so on.
    // The test for more than 500 keeps the remainder positive.
    const bool strikeShow = (skillState & (4 | 8)) && chargeStrikePeriod > 500 && x % chargeStrikePeriod == chargeStrikePeriod - 500;
    const int32_t k = tv.effectKind;
    // Also keeps the index into kChargeEffects below within its eight entries.
    if (k < 0 || k > 7) return;
    // Each mask has a bit for each attack type the charge works against, plus 0x100 for siege
    // kinds 3 and 4. The attacker's effect level picks the mask, and level 2 works against every
    // unit. For 0b11, types 0 and 1 fit.
    auto typeFits = [&](int32_t level0, int32_t level1) {
        if (!tu) return false;
        const int32_t ty = tu->attackType;
        const bool siege = tu->troopKind == 3 || tu->troopKind == 4;
        if (effectLevel >= 2) return effectLevel == 2;
        if (effectLevel == 0) return (level0 & (1 << ty)) != 0 || (siege && (level0 & 0x100));
        return (level1 & (1 << ty)) != 0 || (siege && (level1 & 0x100));
    };
    const bool ownWater = (LeaderFlags(*this) & kCellRestricted) != 0;
    bool ok = false;
    switch (k) {
    case 0: ok = tu && !ownWater && typeFits(0b10, 0b11); break;
    case 1:
    case 5: ok = typeFits(0b1100 | 0x100, 0b110 | 0x100); break;
    // Kind 6 can also be started against buildings; the other kinds need a unit.
    case 6: ok = !tu || typeFits(0b1100 | 0x100, 0b110 | 0x100); break;
    // These charges do not go from land at a unit on water.
    default: ok = tu && typeFits(0b1, 0b101) && !(!ownWater && (LeaderFlags(*tu) & kCellRestricted)); break;
    }
    if (!ok) {
        if (k == 0 || tu) flags &= ~kUnitEngaged;
        return;
    }
    // Every charge but the plain one sends the figures toward the target in a hurry.
    auto spread = [&] {
        if (k == 0) return;
        Vec2 at;
        t->GetPosition(at);
        for (BtlNode* n = soldierList.Head(); n; n = n->next) static_cast<CUnitSoldier*>(n->item)->DashToward(at);
    };
    // Already engaged: the figures are sent on again, and the effects on the target below, which
    // belong to the start of an engagement, are not repeated.
    if (flags & kUnitEngaged) {
        if (strikeShow) {
            // A target that is not a unit is named by 100 plus its kind, since it has no unit
            // index.
            Cue(*this, kCueHitEffect, k, tu ? tu->unitIndex : 100 + t->GetKind());
            Cue(*this, kCueEffect, 61, side);
        }
        spread();
        return;
    }
    flags |= kUnitEngaged;
    static constexpr int32_t kChargeEffects[8] = {17, 18, 19, 67, 64, 65, 63, 66};
    Cue(*this, kCueEffect, kChargeEffects[k], side);
    Cue(*this, kCueSound, k == 0 ? 163 : (k == 1 || k == 5 || k == 6) ? 164 : 165, 0);
    spread();
    if (!tu) return;
    const int32_t tick = TickCount(*this);
    if (k == 5) {
        // State bit 0x20 resists without fail. Otherwise a roll at or above Param(630) resists, so
        // a higher parameter confuses more often.
        const bool resists = (tu->skillState & 0x20) || BattleRandom(100, tu->unitIndex, tick, 0, 0) >= Param(630);
        if (!resists) {
            tu->flags |= kUnitConfused;
            // The longer time wins, so a new charge cannot shorten a confusion that is already
            // running.
            tu->confusionTime = std::max(tu->confusionTime, Param(818));
        } else {
            Cue(*tu, kCueEffect, 57, tu->side);
            Cue(*tu, kCueSound, 181, 0);
        }
    }
    if (k == 4 && !(GetTroopKindFacts(context->troopKinds, tu->troopKind).word34 & 0x600u))
        tu->stunTime = std::max(tu->stunTime, Param(819));
    // Troops of kind 13 answer a charge with frenzy and lock onto the unit that charged them.
    // While the frenzy runs, further charges neither lengthen it nor change the target.
    if (tu->troopKind == 13 && tu->frenzyTime <= 0) {
        tu->frenzyTime = Param(790);
        tu->lockedTarget = this;
        if (tu->contactLists) tu->contactLists[kListLocked].Add(0, this, false);
        Cue(*tu, kCueEffect, 62, tu->side);
        Cue(*tu, kCueSound, 163, 0);
    }
}

namespace {

// Without a target: the engagement ends and the disengage timer runs down.
inline void UpdateCombatWithoutTarget(CUnitFormation& u) {
    // The attack timer is cleared when this countdown reaches 0, not when the target is lost, so a
    // unit that takes up the same target again before then goes on where it stopped.
    if (u.disengageTimer > 0) {
        u.disengageTimer = std::max(0, u.disengageTimer - 100);
        if (u.disengageTimer == 0) u.attackTimer = 0;
    }
}

}  // namespace

// A duel's result comes first, so this tick's combat already sees the troops and the confusion it
// leaves.
void CUnitFormation::UpdateCombat() {
    if (!InUse() || !context) return;
    if (duel && duel[1] == unitIndex) [[unlikely]]
        UpdateDuelResult();
    // Without a target the attack effects only end the engagement (most units,
    // every tick: the attack's work is out of line).
    if (!OrderTarget()) {
        // The same outcome as UpdateAttackEffects has without a target, including its exception
        // for effect level 3; the two must stay in step.
        if (effectLevel != 3) flags &= ~kUnitEngaged;
        UpdateCombatWithoutTarget(*this);
        return;
    }
    UpdateCombatOnTarget();
}

[[gnu::noinline]] void CUnitFormation::UpdateCombatOnTarget() {
    UpdateAttackEffects();
    IBtlFocusableObj* t = OrderTarget();
    if (!t) {
        UpdateCombatWithoutTarget(*this);
        return;
    }
    // A new target starts the timer at 0, so the full attack delay runs before the first hit on
    // it.
    if (t != lastAttackTarget) attackTimer = disengageTimer = 0;
    lastAttackTarget = t;
    // From here ResolveAttack can count on x being 0 or more. It sees the same timer as
    // UpdateAttackEffects did, because the timer moves on after both.
    if (attackTimer >= attackDelay) {
        ResolveAttack(*t);
        for (BtlNode* n = soldierList.Head(); n; n = n->next) static_cast<CUnitSoldier*>(n->item)->CountPressure();
        // Comes after ResolveAttack, which still needs the hidden flag to tell whether this hit
        // was an ambush.
        Reveal(*this);
    }
    attackTimer = Sat32(int64_t{attackTimer} + 100);
    disengageTimer = 0;
}

std::array<int32_t, 3> SingleCombatCommandArgs(const BattleState& s, const CUnitFormation& first,
                                               const CUnitFormation& second) {
    // Online the player's side; offline the player's duel switch, so that a replay
    // fights the duel under the switch this battle had.
    return {first.unitIndex, second.unitIndex,
            IsOnlineKind(s.kind) ? GetPlayerSide(s) : CarryDuelSwitch(PlayerDuelSwitch(s, first.armySlot, second.armySlot))};
}

namespace {
// Whether the player leads side (0 or 1; a neutral owner is nobody's).
bool PlayerLeads(const BattleState& s, int32_t side) {
    // The range is tested first, since a shift by a side outside it would be meaningless or
    // undefined.
    return (side == 0 || side == 1) && ((s.playerSideMask >> side) & 1u) != 0;
}
}  // namespace

// Deals one tick's blow according to the kind of target. x is the time since the attack delay ran
// out, and each kind of hit falls on the multiples of its own period.
void CUnitFormation::ResolveAttack(IBtlFocusableObj& target) {
    BattleState* s = const_cast<BattleState*>(context->scene);
    if (!s) return;
    const int64_t x = int64_t{attackTimer} - attackDelay;
    const int64_t hp = std::max(1, hitPeriod);
    const TroopValues tv = GetTroopValues(context->troopKinds, troopKind);
    // A charge hit needs the engagement that UpdateAttackEffects began. With periods of 1000 and
    // 5000 an engaged unit hits at x = 0, 1000 and so on and charges at 5000; one not engaged
    // makes an ordinary hit there.
    const bool chargeHit = (flags & kUnitEngaged) && x > 0 && x % std::max(1, chargePeriod) == 0;
    const bool strike = chargeHit && x % std::max(1, chargeStrikePeriod) == 0;
    const bool strike6 = chargeHit && IsUnitVolleyTick(*this);
    const int32_t kind = target.GetKind();
    if (kind == kBtlObjUnit) {
        auto& t = static_cast<CUnitFormation&>(target);
        // 1. A duel when both leaders face each other.
        if (x % hp == 0 && !s->hold && t.OrderTarget() == this && context->units) {
            // The lower side goes first, so both units' calls would name the pair in the same
            // order.
            CUnitFormation* first = side <= t.side ? this : &t;
            CUnitFormation* second = first == this ? &t : this;
            const int32_t roll = BattleRandom(100, unitIndex, s->tickCount, t.unitIndex, 1);
            ISingleCombat* duels = context->units->SingleCombat();
            if (duels && duels->CanStartSingleCombat(*first, *second, roll)) {
                const std::array<int32_t, 3> args = SingleCombatCommandArgs(*s, *first, *second);
                // The duel is posted as a command and the battle pauses at its next step; this
                // tick's ordinary hit is still worked out below.
                context->units->PostBattleCommand(kCmdSingleCombat, args, side, false);
                s->pauseAtNextStep = 1;
            }
        }
        // A charge hit passes even when its period is no multiple of the hit period.
        if (!chargeHit && x % hp != 0) return;
        // 4. Attack against defence.
        const bool missile = (flags & kUnitMissileMode) != 0;
        const int64_t a = missile ? int64_t{Param(219)} * missileAttack / 10 : closeAttack;
        int64_t d = a - t.defence;
        const int64_t sum = int64_t{t.troopsSnapshot} + troopsSnapshot;
        const int64_t p228 = std::max(1, Param(228)), p229 = std::max(1, Param(229));
        int64_t damage;
        if (chargeHit) {
            const int64_t w = GetEffectiveStat2();
            // Set to 0 at the least because it is squared below; a defence far above the attack
            // would otherwise add damage.
            d = std::max<int64_t>(0, d);
            const int64_t n = attackType == 0 ? Param(189) : attackType == 1 ? Param(191) : attackType == 2 ? Param(190) : 1;
            const int64_t f = (int64_t{TechBonus(*this, troopKind == 1 ? 17 : -1)} + 100) * n / 100;
            const int64_t r = troopKind == 2 && ((LeaderFlags(*this) | LeaderFlags(t)) & kCellKind2000) ? Param(192) : 100;
            const int64_t sp = support ? (attackType == 0 ? Param(566) : attackType == 1 ? Param(567) : attackType == 2 ? Param(568) : 100) : 100;
            const int64_t k = tv.effectKind == 3 ? Param(714) : tv.effectKind == 7 ? Param(820) : 100;
            // Squares of 32-bit values times a troop sum can pass 64 bits, hence the wider type.
            // With w = 80 and d = 50 the bracket is 1280 + 250 = 1530.
            const __int128 l = (static_cast<__int128>(w) * w / 5 + static_cast<__int128>(d) * d / 10) * (sum + 1000) / p228;
            __int128 v = (static_cast<__int128>(Param(194)) * w + (l + sum / p229) * f) * r / 100 * k / 100 * sp / 100;
            v = std::min<__int128>(v, Param(181));
            v = std::max<__int128>(v, Param(230));
            // The target's troops come last, so the minimum from Param(230) cannot exceed them:
            // 300 against 120 men gives 120.
            v = std::min<__int128>(v, t.troops);
            damage = static_cast<int64_t>(v);
            if (strike) {
                // The strike's extra is in tenths and added after the limits: 500 with a parameter
                // of 5 becomes 750. ApplyDamage still stops at the troops present.
                damage += damage * ((skillState & 2) ? Param(157) : Param(158)) / 10;
                Cue(*this, kCueHint, 1, 0);
            }
        } else {
            // The 50 lets an attack a little weaker than the defence still do damage, and 1 is the
            // least.
            const int64_t v = std::max<int64_t>(1, DivAtLeast1((d + 50) * (sum + 1000), Param(179)) + sum / p229);
            // This can truncate to 0 for a small v, and ApplyDamageModifier has brought it back to
            // at least 1.
            damage = DamageMatrix(t.attackType, attackType) * v / 100;
        }
        // 7. The damage taken.
        int64_t dealt = ApplyDamageModifier(t, damage);
        if (s->quick) dealt *= 2;
        // Kept for CountDealt, which needs the troops from before the hit to tell a kill.
        const int32_t before = t.troops;
        const int32_t losses = t.ApplyDamage(Sat32(dealt));
        // The full damage is noted and not just the losses, since SampleDamageRatio measures the
        // pressure on the unit.
        t.AddDamageTaken(Sat32(dealt));
        CountDealt(*this, before, losses, t);
        // 8. Morale of a leader without troops.
        if (t.IsLeaderOnly()) {
            int64_t g;
            if (IsLeaderOnly()) {
                g = GetEffectiveStat2() / 10;
            } else {
                const int64_t p207 = missile && Param(207) > 0 ? Param(207) : 1;
                // A higher statistic in the target softens the blow: with 200, 10 and a statistic
                // of 80 it is 12. Missiles divide it once more, and 5 is the least.
                g = std::max<int64_t>(5, (int64_t{Param(205)} - t.GetEffectiveStat2()) / std::max(1, Param(206)) / p207);
            }
            // With plan 34 selected and a plan active on the attacker's side, the blow to morale
            // is a flat 1000.
            g = SelectedPlan(*this, side) == 34 && ActivePlan(*this, side) != -1 ? 1000 : std::max<int64_t>(g, 0);
            const int32_t was = t.morale;
            t.morale = Sat32(std::max<int64_t>(0, int64_t{t.morale} - g));
            // Just the hit that brings morale to 0 gets the credit; later hits on a leader already
            // at 0 do not.
            if (was > 0 && t.morale == 0) {
                t.defeatedBy = this;
                if (BattleUnitRecord* r = StatsOf(*this); r && r->secondCount < 255) ++r->secondCount;
            }
        }
        if (chargeHit && !s->quickAtStart) {
            Cue(*this, kCueHitEffect, tv.effectKind, t.unitIndex);
            Cue(t, kCueNumber, losses, 0);
        }
        // 10. Splash.
        if (tv.splash && x % hp == 0 && contactLists) {
            Cue(*this, kCueEffect, 60, -1);
            if (troopKind == 10 || troopKind == 14) Cue(*this, kCueSound, 203, 0);
            for (BtlNode* n = contactLists[kListSplash].Head(); n; n = n->next) {
                auto& v = *static_cast<CUnitFormation*>(n->item);
                // The list was gathered earlier, so a unit on it may have lost its last troops
                // since.
                if (v.IsLeaderOnly()) continue;
                const int64_t sv = int64_t{v.troopsSnapshot} + troopsSnapshot;
                // The close attack is used even by a unit in missile mode. The whole is then
                // divided by Param(713), and each unit takes at least 1.
                const int64_t inner = DivAtLeast1((sv + 1000) * (int64_t{closeAttack} - v.defence + 50), Param(179)) + sv / p229;
                const int32_t dmg = std::max<int32_t>(1, Sat32(DivAtLeast1(inner, Param(713))));
                const int32_t vb = v.troops;
                const int32_t vl = v.ApplyDamage(dmg);
                v.AddDamageTaken(dmg);
                CountDealt(*this, vb, vl, v);
            }
        }
        // 11. Ambushes end.
        if (t.flags & kUnitHidden) Reveal(t);
        // The attacker was still hidden, so this is an ambush. UpdateCombatOnTarget reveals it
        // after this call.
        if (flags & kUnitHidden) {
            if (!s->quickAtStart) {
                Cue(t, kCueEffect, 6, -1);
                Cue(*this, kCueVoice, 10, 0);
                Cue(*this, kCueRaiseWindow, 0, 0);
            }
            if ((s->playerSideMask >> (side & 1)) & 1u) Cue(*this, kCueSound, 152, 0);
            if (ApplyAmbushConfusion(t, *this)) Cue(t, kCueHint, 2, 0);
        }
        return;
    }
    const bool kind4 = troopKind == 4;
    if (kind == kBtlObjHeadQuarters) {
        auto& h = static_cast<CBtlObjHeadQuarters&>(target);
        // Set on each attacking tick, before the period is tested, so the mark does not flicker
        // between hits.
        h.underAttack = 1;
        if (s->practice && PlayerLeads(*s, h.side) && !PlayerLeads(*s, side))
            RunHintEvent(*s, context->directions, HintEvent::HeadquartersAttacked, h.position);
        const int64_t period = int64_t{Param(174)} - (kind4 ? 400 : 0);
        // A volley lands at once; other hits wait for the period, which is 400 shorter for troop
        // kind 4.
        if (!strike6 && ModAtLeast1(x, period) != 0) return;
        const std::size_t hs = static_cast<std::size_t>(h.side & 1);
        // Limited to what is left in the reserve, so the pool cannot go below 0 and the statistics
        // count just what was taken.
        const int32_t damage = std::min(GetHeadquartersDamage(*this, strike6), std::max(0, s->reservePool[hs]));
        s->reservePool[hs] -= damage;
        const int64_t p = s->foreignAttacker ? Param(1168) : Param(160);
        // A share of the loss goes to the second pool, in percent, as ApplyDamage does with
        // wounded.
        s->secondPool[hs] = Sat32(int64_t{s->secondPool[hs]} + int64_t{damage} * p / 100);
        if (BattleUnitRecord* r = StatsOf(*this)) r->damageDealt = Sat32(int64_t{r->damageDealt} + damage);
        BattleUnitRecord& hr = GetBattleStatistics().headquarters[1 - hs];
        hr.damageDealt = Sat32(int64_t{hr.damageDealt} + damage);
        if (s->mapCode == 39) s->map39HeadquartersHit = 1;
        return;
    }
    if (kind == kBtlObjFort) {
        auto& f = static_cast<CBtlObjFort&>(target);
        // A fort already down takes no more hits, which also keeps its fall below from happening
        // twice.
        if (f.durability <= 0) return;
        f.underAttack = 1;
        if (s->practice && PlayerLeads(*s, f.side) && !PlayerLeads(*s, side))
            RunHintEvent(*s, context->directions, HintEvent::StrongholdAttacked, f.position);
        const int64_t period = int64_t{Param(174)} - (kind4 ? 500 : 0);
        if (!strike6 && ModAtLeast1(x, period) != 0) return;
        f.durability = std::max(0, f.durability - GetFortDamage(*this, f.fortType >= 0 && f.fortType < 6, strike6));
        // What follows runs once, on the hit that brings the fort down.
        if (f.durability > 0) return;
        f.ClearTypeParameters();
        if (UnitManager* m = context->units)
            for (int32_t i = 0; i < kUnitSlots; ++i)
                if (CUnitFormation* v = m->GetActiveUnit(i); v && v->assignedFort == f.index) v->assignedFort = 6;
        if (!s->quickAtStart) Cue(*this, kCueEffect, 56, -1);
        Cue(*this, kCueSound, 190, 0);
        f.destroyed = 1;
        return;
    }
    if (kind == kBtlObjGate) {
        auto& g = static_cast<CBtlObjDoor&>(target);
        // In a siege gates have a period of their own, and troop kind 4 is again 500 quicker.
        const int64_t period = int64_t{s->siege ? Param(587) : Param(174)} - (kind4 ? 500 : 0);
        g.underAttack = 1;
        // Here the hint is for a player who attacks; those for headquarters and forts are for a
        // player under attack.
        if (s->practice && PlayerLeads(*s, side)) RunHintEvent(*s, context->directions, HintEvent::GateAttacked, g.position);
        if (!strike6 && ModAtLeast1(x, period) != 0) return;
        g.durability = std::max(0, g.durability - GetGateDamage(*this, g.mainGate != 0, strike6));
        // The camera order goes out on each hit that lands, and just when the gate belongs to a
        // side the player leads.
        if (((s->playerSideMask >> (g.side & 1)) & 1u) && context->directions)
            context->directions->PostBtlDirection(kDirCameraMove, g.position.x, g.position.y, 500);
    }
}

}  // namespace battle
