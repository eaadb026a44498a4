// Tactics and secret plans: at the end of each decision the side's units are
// ranked by the worth of their tactics and the best whose condition holds is
// used when its slot's gauge covers the cost; the side's secret plan is used
// once its condition holds.
#include <algorithm>

#include "battle/ai/BattleAiCore.h"
#include "battle/ai/BtlAlgoManager.h"
#include "battle/commands/CommandLog.h"
#include "battle/core/BattleState.h"
#include "battle/field/GroundGrid.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/setup/BattleSetup.h"
#include "battle/ai/AiUnits.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitRules.h"
#include "data/GameData.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"

namespace battle {

namespace {
// True once a bit of the fate mask is set; the plan conditions below use it to leave such units
// out of their tests and counts.
bool Out(const CUnitFormation& u) { return (u.flags & kUnitFateMask) != 0; }
// A unit without contact lists yields a shared, constant empty list, so callers can walk, count or
// test the result without a null check. The reference points into the unit or at that static, and
// nothing is copied.
const BtlList& Candidates(const CUnitFormation& u) {
    static const BtlList kEmpty;
    return u.contactLists ? u.contactLists[kListTactic] : kEmpty;
}
const BtlList& ListOf(const CUnitFormation& u, int list) {
    static const BtlList kEmpty;
    return u.contactLists ? u.contactLists[list] : kEmpty;
}
// The gauge belongs to the army slot, not to the unit, so units in one slot draw on the same
// value. The clamp keeps a slot number outside 0 to kArmySlots - 1 from indexing past the array;
// slot -1, for example, reads slot 0.
int32_t Gauge(const AiWorld& w, const CUnitFormation& u) {
    return w.scene->gauge[static_cast<std::size_t>(std::clamp(u.armySlot, 0, kArmySlots - 1))];
}
// Yields 0 when the unit has no tactic record, so a caller testing for a nonzero code sees such a
// unit as not matching.
int32_t TacticField(const AiWorld& w, const CUnitFormation& u, const FieldSpec& f) {
    const CTactics* t = TacticRecord(w, u.GetTacticId());
    return t ? t->Get(f) : 0;
}
// Returns the plan record's duration field, which PlanCondition takes as the clock value at which
// its time window opens. Without a database or a record the result is 0, so the window then starts
// at clock 0.
int32_t PlanTiming(const AiWorld& w, int32_t plan) {
    if (!w.db) return 0;
    const CHisaku* h = const_cast<CGameData*>(w.db)->GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
    return h ? h->Get(HisakuField::duration) : 0;
}
}  // namespace

// --- tactics ---------------------------------------------------------------------------------
void CBtlAlgoCommon::UseTactics(int32_t side) {
    SlotEntered(*world, "Common", "UseTactics");
    tacticCandidates = {};
    const AiTacticTable& table = world->manager->tacticTable;
    BtlList ranked;
    int32_t next = 0;
    // The walk ends once the candidate array is full, so units late in ownUnits may go unranked.
    // Units without a record, and dropped ones, take up no place, because next advances only at
    // the end of the body.
    for (BtlNode* n = ownUnits.Head(); n && next < kTacticCandidates; n = n->next) {
        CUnitFormation& u = U(n);
        const int32_t t = u.GetTacticId();
        const CTactics* r = TacticRecord(*world, t);
        if (!r) continue;
        TacticCandidate& rec = tacticCandidates[static_cast<std::size_t>(next)];
        rec = {t, &u, -1, nullptr, 0, r->Get(TacticsField::commandCost), 0};
        int32_t penalty = 0;
        bool dropped = false;
        // Looks for a listed unit that already answers to the same tactic id. The first match
        // decides: when tacticValues[10] is 0 the tactic is dropped altogether, otherwise its
        // score is cut by Param(224).
        for (BtlNode* c = Candidates(u).Head(); c; c = c->next) {
            const CUnitFormation* cu = AsUnit(c->item);
            if (cu && HasTacticId(*cu, t)) {
                if (r->Get(TacticsField::tacticValues[10]) == 0)
                    dropped = true;
                else
                    penalty = Param(224);
                break;
            }
        }
        // The record was already written at index next, but since next stays put the following
        // unit overwrites it, and no ranked key refers to it.
        if (dropped) continue;
        const int32_t bonus = t >= 0 && t < kAiTactics ? table[static_cast<std::size_t>(t)].bonus : 0;
        // The upper bound of 0x7fff keeps the score's shift by 16 within a positive 32-bit key,
        // and the lower bound keeps a penalty larger than the bonus from turning the key negative.
        const int32_t score = std::clamp(bonus - penalty, 0, 0x7fff);
        const int32_t ability = std::clamp(r->Get(TacticsField::damageKind) != 0 ? u.GetEffectiveStat3() : u.GetEffectiveStat2(), 0, 255);
        // Packs score, ability and array index so that one integer sort ranks by score first and
        // by ability on a tie. Score 20, ability 200 and index 3 give 1310720 + 51200 + 3 =
        // 1361923. Ability must stay within 8 bits or it would spill into the score, hence its
        // clamp to 255.
        rec.key = score << 16 | ability << 8 | next;
        ranked.Add(rec.key, &u, true);
        ++next;
    }
    ranked.SortByKey(false);
    const TacticCandidate* chosen = nullptr;
    for (BtlNode* n = ranked.Head(); n && !chosen; n = n->next) {
        // The low byte of the key is the index stored above, so the record is found again whatever
        // its place after the sort. This needs kTacticCandidates to be no more than 256.
        const TacticCandidate& rec = tacticCandidates[static_cast<std::size_t>(n->key & 0xff)];
        // The main unit is tested with 1 and the partner with 0. A record without a partner needs
        // just the first test.
        if (IsTacticWorthUsing(1, rec) && (!rec.partnerUnit || IsTacticWorthUsing(0, rec))) chosen = &rec;
    }
    ranked.Clear();
    if (!chosen) return;
    // The gauge is compared after the choice is made. If the chosen unit's slot falls short,
    // nothing is posted and lower-ranked tactics are not tried in its place, so a cheaper tactic
    // does not drain the gauge meanwhile.
    if (Gauge(*world, *chosen->unit) >= chosen->cost)
        PostAiCommand(*world, kCmdTactic, chosen->unit->unitIndex, 0, 0, side, true);
}

// Runs the checks shared by all tactic classes, then hands over to TacticCondition for the class's
// own test. A missing unit, a unit that cannot use tactics, a missing record or a negative class
// each give false.
bool CBtlAlgoCommon::IsTacticWorthUsing(int32_t which, const TacticCandidate& record) {
    CUnitFormation* q = which == 1 ? record.unit : record.partnerUnit;
    if (!q || !CanUseTactic(*q)) return false;
    const int32_t t = which == 1 ? record.tacticId : record.partnerTacticId;
    const CTactics* r = TacticRecord(*world, t);
    if (!r) return false;
    // Counts units per side whose order is not stationary. The count caps the number of candidates
    // demanded below, so a side with few active units is not held to a number it cannot reach.
    std::array<int32_t, 2> active{};
    const BtlList* all = world->units->GetAllUnits();
    for (BtlNode* n = all ? all->Head() : nullptr; n; n = n->next)
        if (!IsStationaryOrder(U(n))) ++active[static_cast<std::size_t>(U(n).side & 1)];
    const int32_t gauge = Gauge(*world, *q);
    const int32_t targetKind = r->Get(TacticsField::areaShape);
    const int32_t have = Candidates(*q).Count();
    const int32_t mine = active[static_cast<std::size_t>(q->side & 1)];
    // Shape 0 wants three candidates and shape 1 wants two, until the gauge passes 90 and the
    // demand is waived. With gauge 80 and two active units on the side, shape 0 needs min(3, 2) =
    // 2 candidates; at gauge 91 it needs none here.
    if (targetKind == 0 && gauge <= 90 && have < std::min(3, mine)) return false;
    if (targetKind == 1 && gauge <= 90 && have < std::min(2, mine)) return false;
    const int32_t cost = r->Get(TacticsField::commandCost);
    // Holds back a cheap tactic when a fit unit in the same slot has one costing 70 or more with a
    // candidate at hand, since both would spend the same gauge. With gauge 55, a cost of 40 is
    // refused if a slot mate has an 80-cost tactic ready; below gauge 50 the rule does not apply.
    if (gauge > 49 && cost <= 69)
        if (const BtlList* army = world->units->GetArmyUnitList(q->armySlot))
            for (BtlNode* n = army->Head(); n; n = n->next) {
                const CUnitFormation& o = U(n);
                if (&o == q || IsInactive(o) || o.IsLeaderOnly() || o.IsOut()) continue;
                if (TacticCost(*world, o) >= 70 && !Candidates(o).Empty()) return false;
            }
    const int32_t cls = t >= 0 && t < kAiTactics ? world->manager->tacticTable[static_cast<std::size_t>(t)].aiClass : -1;
    if (cls < 0) return false;
    return TacticCondition(cls, *q, q->side);
}

// Evaluates the situation test of one tactic class for unit q. Most cases look at the units in q's
// tactic list, some at its contact list or at running plans. The helpers below skip items that are
// not units, and an unknown class gives false.
bool CBtlAlgoCommon::TacticCondition(int32_t cls, CUnitFormation& q, int32_t side) {
    const BattleState& s = *world->scene;
    const BtlAlgoManager& m = *world->manager;
    const BtlList& cands = Candidates(q);
    auto anyCand = [&](auto pred) {
        for (BtlNode* n = cands.Head(); n; n = n->next)
            if (const CUnitFormation* c = AsUnit(n->item); c && pred(*c)) return true;
        return false;
    };
    // True when a unit in q's contact list carries the given code in tacticValue34, its slot gauge
    // is at least 60 and it has a tactic candidate of its own, so that its tactic is both
    // affordable to a degree and has something to hit.
    auto readyEnemy = [&](int32_t code) {
        for (BtlNode* n = ListOf(q, kListContacts).Head(); n; n = n->next) {
            const CUnitFormation* e = AsUnit(n->item);
            if (e && TacticField(*world, *e, TacticsField::tacticValue34) == code && Gauge(*world, *e) > 59 &&
                !Candidates(*e).Empty())
                return true;
        }
        return false;
    };
    auto targetKind = [](const CUnitFormation& c) {
        const IBtlFocusableObj* t = c.OrderTarget();
        return t ? t->GetKind() : -1;
    };
    auto rule2OnUnit = [](const CUnitFormation& c) { return TargetRule(c) == 2 && AsUnit(c.OrderTarget()) != nullptr; };
    auto contactHasCode9 = [&] {
        for (BtlNode* n = ListOf(q, kListContacts).Head(); n; n = n->next)
            if (const CUnitFormation* e = AsUnit(n->item); e && TacticField(*world, *e, TacticsField::tacticValue34) == 9) return true;
        return false;
    };
    const int32_t enemy = 1 - side;
    switch (cls) {
        case 0: return anyCand([&](const CUnitFormation& c) { return targetKind(c) == kBtlObjUnit; });
        case 1:
        case 6:
            return anyCand([&](const CUnitFormation& c) { return targetKind(c) == kBtlObjGate || targetKind(c) == kBtlObjHeadQuarters; });
        case 2:
            // Adds up leadership over the effect slots that hold a tactic and asks for a negative
            // total, so a gain can outweigh a loss: +10 and -15 give -5 and pass, while +15 and
            // -10 do not.
            return readyEnemy(6) || anyCand([](const CUnitFormation& c) {
                       int64_t sum = 0;
                       for (const EffectSlot& e : c.effectSlots)
                           if (e.tactic) sum += e.leadership;
                       return sum < 0;
                   });
        case 3:
            return readyEnemy(5) || anyCand([](const CUnitFormation& c) {
                       int64_t sum = 0;
                       for (const EffectSlot& e : c.effectSlots)
                           if (e.tactic) sum += int64_t{e.intelligence} * 5;
                       return sum < 0;
                   });
        case 4: return anyCand([&](const CUnitFormation& c) { return c.OrderTarget() != nullptr; });
        case 5:
            // A target is demanded of a candidate only when the tactic has area shape 1 and a
            // nonzero tacticValues[10]; for other tactics of this class the condition holds
            // outright.
            if (TacticField(*world, q, TacticsField::areaShape) == 1 && TacticField(*world, q, TacticsField::tacticValues[10]) != 0)
                return anyCand([&](const CUnitFormation& c) { return c.OrderTarget() != nullptr; });
            return true;
        case 7: {
            // Refuses while the side's own plan 18 is still running, which takes both the plan
            // number and a positive timer.
            if (s.secretPlan[static_cast<std::size_t>(side)] == 18 && s.planTimer[static_cast<std::size_t>(side)] > 0) return false;
            const CBtlObjHeadQuarters* enemyHq = GetHeadquarters(*world, enemy);
            const CBtlObjHeadQuarters* ownHq = GetHeadquarters(*world, side);
            for (BtlNode* n = cands.Head(); n; n = n->next) {
                const CUnitFormation* c = AsUnit(n->item);
                if (!c || !(c->flags & kUnitMoved)) continue;
                // Matches a moved candidate that approaches a unit other than its order target,
                // provided that unit is fixed or is itself approaching the enemy headquarters.
                if (const CUnitFormation* a = AsUnit(c->approachObject); a && a != c->OrderTarget() &&
                                                                     ((a->aiFlags & kAiFixed) || a->approachObject == enemyHq))
                    return true;
                // Candidates within this distance of the enemy headquarters skip the two tests
                // below. When that headquarters is missing the distance is not measured and both
                // tests still run.
                if (enemyHq && ZoneDistance(*world, c->position, enemyHq->position) <= 2047999) continue;
                if (c->aiFlags & kAiRetreating) return true;
                // The headquarters flag is picked by the candidate's own side, so the test asks
                // whether its move target lies on a cell marked for that same side.
                if ((c->flags & kUnitHasMoveTarget) && (CellFlagsAt(*world, c->moveTarget) & (c->side == 1 ? kCellHq1 : kCellHq0)))
                    return true;
            }
            if (q.aiFlags & kAiRetreating) return true;
            for (BtlNode* n = cands.Head(); n; n = n->next) {
                const CUnitFormation* c = AsUnit(n->item);
                if (c && (c->flags & kUnitMoved) && ownHq &&
                    ZoneDistance(*world, world->units->LeaderPosition(c->unitIndex), ownHq->position) > 1023999)
                    return true;
            }
            return false;
        }
        case 8: {
            // The enemy's plan 11 blocks this class while its timer runs.
            if (s.secretPlan[static_cast<std::size_t>(enemy)] == 11 && s.planTimer[static_cast<std::size_t>(enemy)] > 0) return false;
            const CBtlObjHeadQuarters* ownHq = GetHeadquarters(*world, side);
            BtlList onGround;
            if (ownHq) CollectEnemiesOnHeadquartersGround(*world, 1 - side, onGround);
            // Wants a candidate in missile mode that is not in the collected headquarters-ground
            // list. Without an own headquarters the list stays empty, so missile mode alone
            // suffices. The result is stored before the list is cleared because the predicate
            // reads that list.
            const bool r = anyCand([&](const CUnitFormation& c) {
                return (c.flags & kUnitMissileMode) && !onGround.FindItem(const_cast<CUnitFormation*>(&c));
            });
            onGround.Clear();
            return r;
        }
        case 9: return readyEnemy(5);
        case 10: {
            // One candidate of troop kind 13 vetoes the class, so this has to come before the
            // tests that return true.
            if (anyCand([](const CUnitFormation& c) { return c.troopKind == 13; })) return false;
            if (anyCand([&](const CUnitFormation& c) {
                    return targetKind(c) == kBtlObjHeadQuarters || (c.IsLeaderOnly() && targetKind(c) == kBtlObjUnit);
                }))
                return true;
            int64_t troops = 0, start = 0;
            for (BtlNode* n = cands.Head(); n; n = n->next)
                if (const CUnitFormation* c = AsUnit(n->item)) troops += c->troops, start += c->startingTroops;
            // The candidates together must be below about 30 percent of their starting troops and
            // also number fewer than q's troops. With a start of 1000, 290 troops give 966 and
            // pass, while 300 give exactly 1000 and fail. A contact with code 9 still vetoes it.
            if (troops * 10 / 3 < start && troops < q.troops) return !contactHasCode9();
            return false;
        }
        case 11: return !anyCand([](const CUnitFormation& c) { return c.frenzyTime > 0; });
        case 12:
            // The two searches are independent, so one candidate may supply the wounded and
            // another the target with under half its starting troops.
            return anyCand([](const CUnitFormation& c) { return c.wounded > 0; }) &&
                   anyCand([](const CUnitFormation& c) { return c.OrderTarget() && int64_t{c.troops} * 2 < c.startingTroops; });
        case 13: {
            // A hidden unit on either side rules this class out, as the whole unit list is checked
            // and not just q's side.
            const BtlList* all = world->units->GetAllUnits();
            for (BtlNode* n = all ? all->Head() : nullptr; n; n = n->next)
                if (U(n).flags & kUnitHidden) return false;
            const CUnitFormation* t = AsUnit(q.OrderTarget());
            if (t && t->HasSkill(17)) return false;
            if (contactHasCode9()) return false;
            // A target that is confused or leader-only does not refuse the tactic at once; control
            // falls to the last test, which wants no contacts, a moved q and the wait not yet
            // released.
            if (t && !(t->flags & kUnitConfused) && !t->IsLeaderOnly()) return true;
            return ListOf(q, kListContacts).Empty() && (q.flags & kUnitMoved) && !m.waitReleased;
        }
        case 14: return true;
        case 15: {
            if (s.secretPlan[static_cast<std::size_t>(side)] == 11 && s.planTimer[static_cast<std::size_t>(side)] >= 1) return false;
            if (q.aiFlags & kAiReserved) return false;
            const bool quiet = ListOf(q, kListContacts).Empty() && (q.flags & kUnitMoved);
            // Side 0 before the wait is released needs just a moved unit without contacts. Side 1,
            // and side 0 after the release, also need algorithm type 0, 7 or 8 and a fixed unit.
            if (side == 1 || m.waitReleased) {
                if (!quiet) return false;
                const int32_t t = m.type[static_cast<std::size_t>(side)];
                if (t == 0 || t == 7 || t == 8) return (q.aiFlags & kAiFixed) != 0;
                return false;
            }
            return quiet;
        }
        case 16: return anyCand([](const CUnitFormation& c) { return (c.flags & kUnitMissileMode) != 0; });
        case 17: return readyEnemy(6) || anyCand(rule2OnUnit);
        case 18:
        case 19:
        case 20: return anyCand(rule2OnUnit);
        case 21: return anyCand([](const CUnitFormation& c) { return !ListOf(c, kListAttackers).Empty(); });
        case 22:
            return anyCand([&](const CUnitFormation& c) {
                return !ListOf(c, kListAttackers).Empty() || (!m.waitReleased && !ListOf(c, kListContacts).Empty() && (q.flags & kUnitMoved));
            });
        case 23:
            return anyCand([&](const CUnitFormation& c) {
                if (const CUnitFormation* t = AsUnit(c.OrderTarget())) {
                    const bool exempt = ((c.flags & kUnitMissileMode) && c.attackType == 0) || t->IsLeaderOnly();
                    // Tests the bit of the target's attack type in the candidate's advantage mask
                    // and passes when it is clear. A target of type 2 tests bit value 4. Missile
                    // units with attack type 0 and leader-only targets are exempt and fall to the
                    // test below.
                    if (!exempt && !(AdvantageMask(c) & (1u << (t->attackType & 3)))) return true;
                }
                // Extracts bits 1 to 8 of the troop kind word and compares them with 12, so a word
                // whose masked part is 0x18 matches. The order target must exist and must not be a
                // unit.
                return ((TroopKindWord34(*world, c) & 0x1fe) >> 1) == 12 && c.OrderTarget() && !AsUnit(c.OrderTarget());
            });
        case 24: {
            if (s.secretPlan[static_cast<std::size_t>(side)] == 10 && s.planTimer[static_cast<std::size_t>(side)] > 0) return false;
            // Finds the highest tactic cost on the enemy side, which sets how strict the contact
            // test below is.
            int32_t a = 0;
            if (const BtlList* e = world->units->GetUnitList(enemy))
                for (BtlNode* n = e->Head(); n; n = n->next) a = std::max(a, TacticCost(*world, U(n)));
            for (BtlNode* n = ListOf(q, kListContacts).Head(); n; n = n->next) {
                const CUnitFormation* e = AsUnit(n->item);
                if (!e || Candidates(*e).Empty()) continue;
                const int32_t cost = TacticCost(*world, *e), gauge = Gauge(*world, *e);
                // With a highest cost of 50 or more, a contact needs both cost and gauge of at
                // least 50. Below that it must hold the highest cost itself and have the gauge for
                // it: with a highest cost of 40, a contact with cost 40 and gauge 40 passes, one
                // with cost 30 does not.
                if (a >= 50 ? (cost > 49 && gauge > 49) : (cost == a && gauge >= a)) return true;
            }
            return false;
        }
        case 25:
            return anyCand(rule2OnUnit) || anyCand([&](const CUnitFormation& c) {
                       return ((TroopKindWord34(*world, c) & 0x1fe) >> 1) == 12 && c.OrderTarget() && !AsUnit(c.OrderTarget());
                   });
        default: return false;
    }
}

// --- secret plans ----------------------------------------------------------------------------
void CBtlAlgoCommon::TryUseSecretPlan(int32_t side) {
    const BattleState& s = *world->scene;
    const int32_t plan = s.secretPlan[static_cast<std::size_t>(side)];
    if (plan == -1 || s.planUsed[static_cast<std::size_t>(side)]) return;
    if (!((plan >= 10 && plan <= 19) || (plan >= 30 && plan <= 34))) return;
    if (s.tickCount < Param(234) / 100) return;
    std::array<int64_t, 2> strength{};
    for (int32_t k = 0; k < 2; ++k) strength[static_cast<std::size_t>(k)] = SideStrength(*world, k, s.totalTroops[static_cast<std::size_t>(k)], false);
    const int64_t enemy3 = strength[static_cast<std::size_t>(1 - side)] * 3;
    // A side more than three times as strong as its enemy keeps its plan. With an enemy strength
    // of 1000, an own strength of 3100 stops here, while 3000 goes on. The 64-bit values keep the
    // multiplication from overflowing.
    if (enemy3 < strength[static_cast<std::size_t>(side)]) return;
    if (PlanCondition(plan, Sat32(enemy3), side)) PostAiCommand(*world, kCmdSecretPlan, side, plan, 0, side, true);
}

// Evaluates the situation test for one plan number, seen from the given side. The list helpers
// accept null and treat it as an empty list, and a number without a case gives false.
bool CBtlAlgoCommon::PlanCondition(int32_t plan, int32_t, int32_t side) {
    const BattleState& s = *world->scene;
    const BtlAlgoManager& m = *world->manager;
    UnitManager& um = *world->units;
    const int32_t enemy = 1 - side;
    const BtlList* ownList = um.GetUnitList(side);
    const BtlList* enemyList = um.GetUnitList(enemy);
    auto any = [](const BtlList* l, auto pred) {
        for (BtlNode* n = l ? l->Head() : nullptr; n; n = n->next)
            if (pred(U(n))) return true;
        return false;
    };
    auto count = [](const BtlList* l, auto pred) {
        int32_t c = 0;
        for (BtlNode* n = l ? l->Head() : nullptr; n; n = n->next) c += pred(U(n)) ? 1 : 0;
        return c;
    };
    const CBtlObjHeadQuarters* ownHq = GetHeadquarters(*world, side);
    const CBtlObjHeadQuarters* enemyHq = GetHeadquarters(*world, enemy);
    // The window runs from the record's value to battleRoll thousand clock units later, both ends
    // included. A value of 5000 and a roll of 3 cover 5000 to 8000. The sum is done in 64 bits so
    // a late start cannot wrap.
    auto inTimeWindow = [&](int32_t record) {
        const int32_t v = PlanTiming(*world, record);
        return s.clock >= v && int64_t{s.clock} <= int64_t{v} + int64_t{m.battleRoll} * 1000;
    };
    auto targetsKind = [](const CUnitFormation& u, int32_t kind) {
        const IBtlFocusableObj* t = u.OrderTarget();
        return t && t->GetKind() == kind;
    };
    // Army slots are numbered in tens per side, so 10 * sd is the side's first slot: 0 for side 0
    // and 10 for side 1.
    auto commanderList = [&](int32_t sd) { return um.GetArmyUnitList(10 * sd); };
    auto lowMoraleLeader = [&](int32_t sd) {
        // The comparison amounts to morale below 250: 249 gives 996 and passes, 250 gives 1000 and
        // does not.
        return any(commanderList(sd), [](const CUnitFormation& u) { return u.IsLeaderOnly() && int64_t{u.morale} * 4 < 1000; });
    };
    switch (plan) {
        case 10: {
            // Inside the window the plan goes ahead without a look at the field, as long as the
            // enemy has not used its own plan.
            if (inTimeWindow(10) && !s.planUsed[static_cast<std::size_t>(enemy)]) return true;
            bool a = false;
            // Searches the enemy's ten slots for a gauge of at least 60 together with a unit, not
            // out, whose tactic costs 60 or more. This counts only if an own unit is also being
            // attacked or is targeting a unit.
            for (int32_t slot = 10 * enemy; slot < 10 * enemy + 10 && !a; ++slot)
                if (s.gauge[static_cast<std::size_t>(slot)] >= 60)
                    a = any(um.GetArmyUnitList(slot), [&](const CUnitFormation& u) { return !Out(u) && TacticCost(*world, u) > 59; });
            const bool b = any(ownList, [&](const CUnitFormation& u) {
                return !ListOf(u, kListAttackers).Empty() || targetsKind(u, kBtlObjUnit);
            });
            return a && b;
        }
        case 11: return true;
        case 12:
            return count(enemyList, [](const CUnitFormation& u) {
                       return !(u.flags & kUnitConfused) && !ListOf(u, kListAttackers).Empty();
                   }) > 1;
        case 13:
            return any(enemyList, [&](const CUnitFormation& u) {
                return targetsKind(u, kBtlObjGate) || targetsKind(u, kBtlObjHeadQuarters);
            });
        case 14: {
            // Pressure on the own headquarters or a reserve pool below Param(220) vetoes the plan,
            // even when a leader with low morale would otherwise call for it.
            if ((ownHq && ownHq->underAttack) || EnemiesOnHeadquartersGround(*world, side) ||
                s.reservePool[static_cast<std::size_t>(side)] < Param(220))
                return false;
            if (lowMoraleLeader(side)) return true;
            int64_t mx = 0, loss = 0, d = 0;
            if (const BtlList* l = commanderList(side))
                for (BtlNode* n = l->Head(); n; n = n->next)
                    if (!IsStationaryOrder(U(n))) {
                        mx += U(n).maximumTroops;
                        loss += U(n).maximumTroops - U(n).troops;
                        ++d;
                    }
            // Compares the remaining troops of the first slot's non-stationary units with a share
            // of their maximum that starts at 20 percent and grows by 3 per unit. Three units with
            // a maximum of 3000 pass below 870 troops, 29 percent. With no such unit both sides
            // are 0 and the test fails.
            return mx - loss < mx * (3 * d + 20) / 100;
        }
        case 15: {
            // For side 1 in battle kind 0, an attacked gate other than the main one is enough,
            // once the first fort of a type below 6 is destroyed and no fort durability remains.
            if (s.kind == 0 && side == 1) {
                const CBtlObjFort* first = nullptr;
                for (const CBtlObjFort* f : world->objects->forts)
                    if (!first && f && f->fortType < 6) first = f;
                if (first && first->destroyed && world->objects->SumFortDurability() <= 0)
                    for (int g = 0; g < 4; ++g)
                        if (const CBtlObjDoor* d = GetGate(*world, g); d && !d->mainGate && d->underAttack) return true;
            }
            if (lowMoraleLeader(side)) return true;
            if (!ownHq || !ownHq->underAttack) return false;
            if (s.reservePool[static_cast<std::size_t>(side)] < 1500 && s.totalTroops[static_cast<std::size_t>(side)] > 2000)
                return true;
            const GroundCell* hc = CellOf(*world, ownHq->position);
            // Sums the power of sighted units by side and by whether they are near the own
            // headquarters, meaning in the same area and within the distance limit.
            std::array<std::array<int64_t, 2>, 2> power{};  // [side][near]
            const BtlList* all = um.GetAllUnits();
            for (BtlNode* n = all ? all->Head() : nullptr; n; n = n->next) {
                const CUnitFormation& u = U(n);
                if (!(u.flags & kUnitSighted)) continue;
                const GroundCell* c = CellOf(*world, u.position);
                const bool near = hc && c && c->area == hc->area && ZoneDistance(*world, u.position, ownHq->position) <= 2048000;
                power[static_cast<std::size_t>(u.side & 1)][near ? 1 : 0] += GetUnitPower(&u);
            }
            const auto& own = power[static_cast<std::size_t>(side)];
            const auto& opp = power[static_cast<std::size_t>(enemy)];
            // Passes when the own force near the headquarters is weaker than the enemy's there and
            // also weaker than the own force elsewhere.
            return own[1] < opp[1] && own[1] < own[0];
        }
        case 16: {
            if (!enemyHq || !enemyHq->contacted) return false;
            const int32_t c = count(enemyList, [](const CUnitFormation& u) { return OrderKind(u) == 6; });
            const int32_t total = enemyList ? enemyList->Count() : 0;
            // Two enemies with order kind 6 are enough, or one when the enemy has a single unit.
            // Failing that, one such unit led by either of the two officer numbers below also
            // passes.
            if (c >= std::min(2, total)) return true;
            return any(enemyList, [](const CUnitFormation& u) {
                return OrderKind(u) == 6 && u.entry && (u.entry->officer == 437 || u.entry->officer == 165);
            });
        }
        case 17: {
            // Until phase 1 is held, side 1 also needs an own unit on a cell whose area is not 0.
            if (side == 1 && !world->map->IsPhaseHeld(1)) {
                const bool allZero = !any(ownList, [&](const CUnitFormation& u) {
                    const GroundCell* c = CellOf(*world, u.position);
                    return c && c->area != 0;
                });
                if (allZero) return false;
            }
            const int32_t c = count(ownList, [&](const CUnitFormation& u) {
                return !ListOf(u, kListAttackers).Empty() || targetsKind(u, kBtlObjUnit);
            });
            return c >= std::min(2, ownList ? ownList->Count() : 0);
        }
        case 18: {
            // Walks side 1's units whichever side is asking; the result is used only in the branch
            // below, where side is 1 as well.
            const bool contact = any(um.GetUnitList(1), [&](const CUnitFormation& u) {
                if (Out(u)) return false;
                for (BtlNode* n = ListOf(u, kListContacts).Head(); n; n = n->next)
                    if (const CUnitFormation* e = AsUnit(n->item); e && e->side != u.side && !Out(*e)) return true;
                return false;
            });
            // This branch returns its own answer, so the leader tests further down are not reached
            // once it is entered. A visible enemy unit that targets a gate turns the plan down.
            if (s.kind == 0 && side == 1 && m.type[1] == 4 && inTimeWindow(18) && !contact)
                return !any(enemyList, [&](const CUnitFormation& u) {
                    return !Out(u) && !u.IsLeaderOnly() && um.IsUnitVisibleToPlayer(u.unitIndex) && targetsKind(u, kBtlObjGate);
                });
            const bool farLeader = any(enemyList, [&](const CUnitFormation& u) {
                return !Out(u) && u.IsLeaderOnly() && enemyHq && ZoneDistance(*world, u.position, enemyHq->position) > 2047999;
            });
            const bool meets = any(ownList, [&](const CUnitFormation& u) {
                if (Out(u) || u.IsLeaderOnly()) return false;
                for (BtlNode* n = ListOf(u, kListContacts).Head(); n; n = n->next)
                    if (const CUnitFormation* e = AsUnit(n->item); e && e->side == enemy && !Out(*e) && e->IsLeaderOnly()) return true;
                return false;
            });
            // The leader far from its headquarters and the leader met by an own unit may be two
            // different units.
            return farLeader && meets;
        }
        case 19: {
            if (!enemyHq) return false;
            auto near = [&](const CUnitFormation& u) { return ZoneDistance(*world, u.position, enemyHq->position) <= 2048000; };
            if (any(enemyList, [&](const CUnitFormation& u) { return near(u) && u.IsLeaderOnly(); })) return true;
            const int32_t c = count(enemyList, [&](const CUnitFormation& u) {
                // Counts sighted enemies near their headquarters with under about 30 percent of
                // their starting troops. Two are needed, or one if the enemy has a single unit.
                return near(u) && (u.flags & kUnitSighted) && int64_t{u.troops} * 10 / 3 < u.startingTroops;
            });
            return c >= std::min(2, enemyList ? enemyList->Count() : 0);
        }
        case 30: {
            const CBtlObjHeadQuarters* built = world->objects->headquarters[static_cast<std::size_t>(enemy)];
            if (built && built->contacted) return false;
            const bool attacking = any(ownList, [](const CUnitFormation& u) {
                const CUnitFormation* t = AsUnit(u.OrderTarget());
                return HasObjectOrder(u) && t && t->side != u.side && (t->armySlot % 2) == 0;
            });
            if (!attacking) return false;
            // Over enemy units that are not out and stand in even slots, i counts them and a sums
            // their troops; j and k do the same for those the side knows.
            int64_t i = 0, a = 0, j = 0, k = 0;
            const uint32_t known = um.KnownMask(side);
            for (BtlNode* n = enemyList ? enemyList->Head() : nullptr; n; n = n->next) {
                const CUnitFormation& u = U(n);
                if (Out(u) || (u.armySlot % 2) != 0) continue;
                ++i;
                a += u.troops;
                // The mask has 32 bits, so the unit index is reduced to its low five bits: index
                // 35 reads bit 3.
                if ((known >> (u.unitIndex & 31)) & 1u) ++j, k += u.troops;
            }
            // Three levels of knowledge pass: all but one unit, 80 percent of the troops, or all
            // but two units with 60 percent of the troops. With five units and 1000 troops,
            // knowing three units with 600 troops passes the third, as 3000 >= 3000. At least one
            // known unit is needed for the counts.
            if (j >= std::max<int64_t>(1, i - 1)) return true;
            if (k >= 1 && 5 * k >= 4 * a) return true;
            if (j >= std::max<int64_t>(1, i - 2) && k >= 1 && 5 * k >= 3 * a) return true;
            if (s.planUsed[static_cast<std::size_t>(enemy)] && s.secretPlan[static_cast<std::size_t>(enemy)] == 14) return true;
            return side == 1 && m.type[1] == 4;
        }
        case 31: {
            // Records the objects targeted so far, so that a second own unit with order kind 11 on
            // the same one passes the plan. A unit adds at most one entry.
            std::array<const IBtlFocusableObj*, kUnitSlots> seen{};
            int32_t seenCount = 0;
            for (BtlNode* n = ownList ? ownList->Head() : nullptr; n; n = n->next) {
                const CUnitFormation& u = U(n);
                const IBtlFocusableObj* t = u.OrderTarget();
                if (OrderKind(u) != 11 || !t) continue;
                const int32_t kind = t->GetKind();
                const bool counts = kind == kBtlObjHeadQuarters || kind == kBtlObjGate ||
                                    (kind == kBtlObjFort && static_cast<const CBtlObjFort*>(t)->fortType <= 5);
                if (!counts) continue;
                for (int32_t q = 0; q < seenCount; ++q)
                    if (seen[static_cast<std::size_t>(q)] == t) return true;
                seen[static_cast<std::size_t>(seenCount++)] = t;
            }
            return false;
        }
        case 32: {
            const bool fighting = any(ownList, [](const CUnitFormation& u) {
                const CUnitFormation* t = AsUnit(u.OrderTarget());
                return HasObjectOrder(u) && t && t->side != u.side;
            });
            const auto& g = s.gauge;
            const int32_t own0 = g[static_cast<std::size_t>(10 * side)], own1 = g[static_cast<std::size_t>(10 * side + 1)];
            const int32_t en0 = g[static_cast<std::size_t>(10 * enemy)], en1 = g[static_cast<std::size_t>(10 * enemy + 1)];
            if (fighting) {
                // The second slot's gauge matters only if an own unit that is not out stands in an
                // odd slot; otherwise a first-slot gauge of 20 or less is enough while fighting.
                const bool oddExists = any(ownList, [](const CUnitFormation& u) { return !Out(u) && (u.armySlot % 2) == 1; });
                if (own0 <= 20 && (!oddExists || own1 <= 20)) return true;
            }
            // Looks for a unit of the first list, in slots of the given parity, with troops left
            // and a tactic of at least minCost, that appears in the contact list of a unit of the
            // second list.
            auto inContactOf = [&](const BtlList* who, const BtlList* of, bool even, int32_t minCost) {
                for (BtlNode* n = who ? who->Head() : nullptr; n; n = n->next) {
                    const CUnitFormation& u = U(n);
                    if (((u.armySlot % 2) == 0) != even || TacticCost(*world, u) < minCost || u.troops <= 0) continue;
                    for (BtlNode* e = of ? of->Head() : nullptr; e; e = e->next)
                        if (ListOf(U(e), kListContacts).FindItem(&u)) return true;
                }
                return false;
            };
            // In these four tests the parity follows the gauge: the first slot's gauge goes with
            // even slots and the second slot's with odd ones.
            if (en0 > 69 && inContactOf(ownList, enemyList, true, 70)) return true;
            if (en1 > 69 && inContactOf(ownList, enemyList, false, 70)) return true;
            if (own0 <= 60 && inContactOf(enemyList, ownList, true, 70)) return true;
            if (own1 <= 60 && inContactOf(enemyList, ownList, false, 70)) return true;
            return false;
        }
        case 33: {
            const int64_t setupReserve = s.setup ? s.setup->reserveTroops[side] : 0;
            // The threshold is Param(916) percent of the reserve at setup, but at least 500. At 10
            // percent, a reserve of 8000 gives 800 and one of 3000 gives 500.
            const int64_t b = std::max<int64_t>(500, int64_t{Param(916)} * setupReserve / 100);
            if (s.reservePool[static_cast<std::size_t>(side)] < b &&
                any(enemyList, [&](const CUnitFormation& u) { return targetsKind(u, kBtlObjHeadQuarters); }))
                return true;
            std::array<const CUnitFormation*, kUnitSlots> f{};
            int32_t fc = 0;
            uint64_t o = 0, e = 0, wounded = 0;
            for (BtlNode* n = ownList ? ownList->Head() : nullptr; n; n = n->next) {
                const CUnitFormation& u = U(n);
                if (Out(u)) continue;
                if (u.IsLeaderOnly()) f[static_cast<std::size_t>(fc++)] = &u;
                ((u.armySlot % 2) ? o : e) += static_cast<uint32_t>(u.startingTroops);
                wounded += static_cast<uint32_t>(u.wounded);
            }
            const uint64_t fw = wounded + static_cast<uint32_t>(s.secondPool[static_cast<std::size_t>(side)]);
            if (fc >= 3) return true;
            // With exactly two leader-only units, it passes when both stand in odd slots or when
            // either has morale of 250 or less.
            if (fc == 2 && (((f[0]->armySlot % 2) && (f[1]->armySlot % 2)) || f[0]->morale <= 250 || f[1]->morale <= 250)) return true;
            // The products below multiply three values of 32 bits or more, which can exceed 64
            // bits, hence the 128-bit type.
            const unsigned __int128 h = static_cast<uint32_t>(Param(731));
            const unsigned __int128 t = o + e, v = static_cast<uint32_t>(setupReserve);
            // The minimum of 1 keeps the divisor-like term from being 0 when both starting troops
            // and setup reserve are 0.
            const unsigned __int128 d = std::max<unsigned __int128>(1, t + v);
            const unsigned __int128 lhs = static_cast<unsigned __int128>(fw) * d;
            const unsigned __int128 base = (t * d + t * v) * h;
            if (fc > 0 && f[0]->morale <= 250 && lhs * 250 > base) return true;
            // Weighs the wounded plus the second pool against the starting force without dividing.
            // With t = 1000, v = 0 and h = 40, base is 40000000 and lhs is fw * 1000, so fw must
            // exceed 200. The factor 250 above lowers that to 160 when the first leader-only unit
            // has low morale.
            return lhs * 200 > base;
        }
        case 34: {
            if (s.kind != 0) return false;
            // Enemy units that are not out are counted in i, and those of them in even slots in k;
            // both decide the last test of this case.
            int32_t i = 0, k = 0;
            for (BtlNode* n = enemyList ? enemyList->Head() : nullptr; n; n = n->next)
                if (!Out(U(n))) {
                    ++i;
                    if ((U(n).armySlot % 2) == 0) ++k;
                }
            for (BtlNode* n = ownList ? ownList->Head() : nullptr; n; n = n->next) {
                const CUnitFormation& u = U(n);
                if (Out(u) || u.IsLeaderOnly()) continue;
                for (BtlNode* c = ListOf(u, kListContacts).Head(); c; c = c->next) {
                    const CUnitFormation* x = AsUnit(c->item);
                    if (!x || x->side != enemy || Out(*x) || !x->IsLeaderOnly()) continue;
                    // Side 0 needs the enemy leader to stand on a closed cell. Side 1 needs it to
                    // be away from its own headquarters and not under order kind 6; if that
                    // headquarters is missing the leader is passed over.
                    if (side == 0) {
                        if (!(CellFlagsAt(*world, x->position) & kCellClosed)) continue;
                    } else {
                        const CBtlObjHeadQuarters* theirs = GetHeadquarters(*world, x->side);
                        if (OrderKind(*x) == 6 || !theirs || ZoneDistance(*world, x->position, theirs->position) <= 1023999) continue;
                    }
                    const CPerson* p = x->entry && world->db ? const_cast<CGameData*>(world->db)->GetPersonElement().GetPerson(
                                                                   static_cast<uint32_t>(std::max(0, x->entry->officer)))
                                                             : nullptr;
                    // A leader is worth the plan by grade, by four base abilities totalling 200 or
                    // more (60 + 50 + 50 + 40 passes), or by scarcity. The last needs no person
                    // record, so it still applies when the lookup gave null.
                    if (p && p->Get(PersonField::grade) > 0) return true;
                    if (p && p->GetBaseLeadership() + p->GetBaseWar() + p->GetBaseIntelligence() + p->GetBasePolitics() >= 200)
                        return true;
                    // Scarcity means fewer than three enemy units left, or that this leader is the
                    // sole one in an even slot.
                    if (i < 3 || (k == 1 && (x->armySlot % 2) == 0)) return true;
                }
            }
            return false;
        }
        default: return false;
    }
}

}  // namespace battle
