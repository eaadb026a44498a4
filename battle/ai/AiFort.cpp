// The fort defence: the defenders man a standing fort, strike from the camp,
// match attackers and retake the small forts the enemy is about to take.
#include <algorithm>

#include "battle/ai/BattleAiCore.h"
#include "battle/ai/BtlAlgoManager.h"
#include "battle/core/BattleState.h"
#include "battle/field/GroundGrid.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/setup/BattleSetup.h"
#include "battle/ai/AiUnits.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "battle/core/BattleRandom.h"

namespace battle {

namespace {
// Null unless the live index names one of the six fort slots. Index 6 has its own meaning in
// StrikeFromHeadquarters, so callers must treat null as "no fort to hold", not as an error.
CBtlObjFort* LiveFort(const AiWorld& w) {
    const int32_t i = w.map->liveFortIndex;
    return i >= 0 && i < 6 ? w.objects->forts[static_cast<std::size_t>(i)] : nullptr;
}
// Main gates and empty gate slots do not count, so a field with just a main gate yields false.
bool OtherGateNotUnderAttack(const AiWorld& w) {
    for (int g = 0; g < 4; ++g)
        if (const CBtlObjDoor* d = GetGate(w, g); d && !d->mainGate && !d->underAttack) return true;
    return false;
}
}  // namespace

// Goals are given before the retreat check because RetreatWeakUnits compares a side 1 unit's goal
// with the object it stands in. Retreating units leave ownUnits there, so a later walk of that
// list no longer meets them.
void CBtlAlgoDefenceFort::PrepareUnits(int32_t side) {
    SlotEntered(*world, "Fort", "PrepareUnits");
    if (world->map->IsPhaseHeld(side))
        WithdrawIntoHeadquarters(side);
    else
        ManFort(side);
    RetreatWeakUnits(side);
    SendGarrison(side);
    DefendHeadquarters(side);
}

// Sends badly reduced units to the first standing fort of type 0-5. Durability above 0 is enough
// here, while ManFort asks for 20, so a nearly broken fort can still be a refuge without being
// manned.
void CBtlAlgoDefenceFort::RetreatWeakUnits(int32_t side) {
    SlotEntered(*world, "Fort", "RetreatWeakUnits");
    CBtlObjFort* refuge = nullptr;
    for (CBtlObjFort* f : world->objects->forts)
        if (!refuge && f && f->fortType >= 0 && f->fortType <= 5 && f->durability > 0) refuge = f;
    if (!refuge) {
        // No standing fort: the camp is the refuge, as for every other behaviour.
        CBtlAlgoCommon::RetreatWeakUnits(side);
        return;
    }
    const bool strong = refuge->durability >= Param(523);
    const CBtlObjHeadQuarters* hq = GetHeadquarters(*world, side);
    const int32_t enemyPlan = world->scene->activePlan[static_cast<std::size_t>(1 - side)];
    for (BtlNode* n = ownUnits.Head(); n;) {
        BtlNode* next = n->next;
        CUnitFormation& u = U(n);
        // Units with order kind 6 are passed over entirely: their retreat flag and their place in
        // ownUnits stay as they were.
        if (OrderKind(u) == 6) {
            n = next;
            continue;
        }
        bool may;
        // Units with bit 8 in their index are judged by the situation (a weak refuge, no object
        // order, enemy plan other than 19), the others by their own size (at most 1499 troops, no
        // object order).
        if (u.unitIndex & 8)
            may = !(strong || HasObjectOrder(u) || enemyPlan == 19);
        else
            may = !(u.troops > 1499 || HasObjectOrder(u));
        bool retreats = false;
        // Under one eighth of the maximum counts as weak, widened to 64 bits before multiplying.
        // With a maximum of 10000, 1249 troops qualify (9992) and 1250 do not (10000).
        if (may && int64_t{u.troops} * 8 < u.maximumTroops) {
            if (side == 0) {
                retreats = true;
            } else {
                // Side 1 units retreat just from the object that is their goal, and not when its
                // point carries flag 0x400. An areaPoint outside the table gives no point and so
                // no veto.
                const AiPoint* p = u.areaPoint < kAiPoints ? &world->map->points[static_cast<std::size_t>(u.areaPoint)] : nullptr;
                retreats = u.areaObject && u.areaObject == u.aiGoal && !(p && (p->flags & 0x400));
            }
        }
        // A headquarters under attack overrides every reason to retreat, and units flagged earlier
        // have the flag cleared below.
        if (hq && hq->underAttack) retreats = false;
        if (!retreats) {
            u.aiFlags &= ~kAiRetreating;
        } else {
            u.aiFlags |= kAiRetreating;
            SendBack(u, refuge, side);
            ownUnits.Remove(-2, &u);
        }
        n = next;
    }
}

// Gives the first fort of type 0-5 with durability 20 or more as goal to all own units except
// those with order kind 20. A live index of 6 or above means there is no such fort to man.
void CBtlAlgoDefenceFort::ManFort(int32_t) {
    SlotEntered(*world, "Fort", "ManFort");
    if (world->map->liveFortIndex >= 6) return;
    CBtlObjFort* target = nullptr;
    for (CBtlObjFort* f : world->objects->forts)
        if (!target && f && f->fortType >= 0 && f->fortType <= 5 && f->durability >= 20) target = f;
    if (!target) return;
    for (BtlNode* n = ownUnits.Head(); n; n = n->next)
        if (OrderKind(U(n)) != 20) SetGoal(U(n), target, 30000);
}

// Acts just at live index 6. Units with order kind 6 or already aimed at the enemy headquarters
// stay in the free list; the rest are tied to their own headquarters and removed, so later steps
// cannot reassign them. AssignAttackersNearHeadquarters must therefore run first.
void CBtlAlgoDefenceFort::StrikeFromHeadquarters(int32_t side, BtlList& free) {
    SlotEntered(*world, "Fort", "StrikeFromHeadquarters");
    if (world->map->liveFortIndex != 6) return;
    IBtlFocusableObj* enemyHq = GetHeadquarters(*world, 1 - side);
    IBtlFocusableObj* own = GetHeadquarters(*world, side);
    for (BtlNode* n = free.Head(); n;) {
        BtlNode* next = n->next;
        CUnitFormation& u = U(n);
        if (OrderKind(u) != 6 && u.aiTarget != enemyHq) {
            u.aiTarget = own;
            free.Remove(-2, &u);
        }
        n = next;
    }
}

// Sends units below 1500 troops to a fort that is still strong, leaving larger ones in the list;
// MatchAttackers takes the opposite group, from 1500 up.
void CBtlAlgoDefenceFort::RelieveFort(BtlList& free) {
    SlotEntered(*world, "Fort", "RelieveFort");
    if (free.Empty() || world->map->liveFortIndex >= 6) return;
    CBtlObjFort* fort = nullptr;
    // There is no stop at the first match, so the last qualifying slot wins, unlike the search in
    // ManFort.
    for (CBtlObjFort* f : world->objects->forts)
        if (f && f->fortType >= 0 && f->fortType <= 5 && f->durability >= Param(523)) fort = f;
    if (!fort) return;
    for (int i = 0; i < 9; ++i) {
        const AiPoint& p = world->map->points[static_cast<std::size_t>(i)];
        if (p.object && p.object->GetKind() == kBtlObjGate) {
            auto* g = static_cast<CBtlObjDoor*>(p.object);
            // A single non-main gate below the threshold cancels the whole relief, before any unit
            // has been given a target.
            if (!g->mainGate && g->durability < Param(522)) return;
        }
    }
    if (world->map->phase[1] == 0 && !IsSpecialBattlefieldCode(world->map->mapCode)) return;
    for (BtlNode* n = free.Head(); n;) {
        BtlNode* next = n->next;
        CUnitFormation& u = U(n);
        if (OrderKind(u) != 20 && !(u.aiFlags & kAiRetreating) && u.troops < 1500) {
            SetTarget(u, fort, 30000);
            free.Remove(-2, &u);
        }
        n = next;
    }
}

// Works through the attackers one by one and commits free units until their weighted strength
// covers the attacker's. Committed units leave the free list, so the order of attackers decides
// who gets defenders when there are too few.
void CBtlAlgoDefenceFort::MatchAttackers(BtlList& free, BtlList& attackers) {
    SlotEntered(*world, "Fort", "MatchAttackers");
    BtlList keyed;
    for (BtlNode* n = attackers.Head(); n; n = n->next) {
        const CUnitFormation& a = U(n);
        const int32_t code = a.troopKind == 4 ? 2 : a.troopKind == 3 ? 1 : 0;
        // The highest key is served first: troop kind 4, then 3, then the rest, and within a kind
        // the smaller units. Kind 3 with 12400 troops and index 5 gives 1 << 16 | 243 << 8 | 5.
        keyed.Add(code << 16 | std::clamp(255 - a.troops / 1000, 0, 255) << 8 | a.unitIndex, n->item, false);
    }
    while (BtlNode* top = keyed.GetMaxKeyNode()) {
        CUnitFormation& a = U(top);
        keyed.Remove(-2, &a);
        // Rebuilt for each attacker, so units committed in an earlier round are gone. The separate
        // list also lets the loop below remove units from free while walking.
        BtlList cands;
        for (BtlNode* n = free.Head(); n; n = n->next)
            if (!U(n).aiTarget && U(n).troops >= 1500) cands.Add(0, n->item, false);
        const int64_t need = int64_t{a.GetEffectiveStat1()} * a.troops;
        int64_t sum = 0;
        for (BtlNode* n = cands.Head(); n && sum * Param(551) / 100 < need; n = n->next) {
            CUnitFormation& c = U(n);
            const int32_t ct = c.attackType, at = a.attackType;
            // The pairing does not decide who is sent, just how much a defender counts: 2 is
            // favourable, 1 neutral, 0 unfavourable. A strength of 70 x 5000 at a factor of 120
            // adds 420000 to the sum.
            int32_t match = 1;
            if ((ct == 0 && at == 1) || (ct == 1 && at == 2) || (ct == 1 && at == 3) || (ct == 2 && at == 0)) match = 2;
            if ((ct == 0 && at == 2) || (ct == 1 && at == 0)) match = 0;
            const int32_t factor = Param(match == 2 ? 548 : match == 1 ? 549 : 550);
            SetTarget(c, &a, 30000);
            free.Remove(-2, &c);
            sum += int64_t{c.GetEffectiveStat1()} * c.troops * factor / 100;
        }
        cands.Clear();
    }
}

// Sends units flagged as retreating to the headquarters once they are down to a quarter of their
// starting troops, so 2500 of 10000 still qualifies. It needs a live fort of a type other than 3,
// headquarters ground free of enemies and a secondary gate not under attack.
void CBtlAlgoDefenceFort::RescueFromHeadquarters(int32_t side, BtlList& free) {
    SlotEntered(*world, "Fort", "RescueFromHeadquarters");
    CBtlObjFort* live = LiveFort(*world);
    if (!live || live->fortType == 3 || world->scene->activePlan[static_cast<std::size_t>(1 - side)] == 19) return;
    if (EnemiesOnHeadquartersGround(*world, side) || !OtherGateNotUnderAttack(*world)) return;
    IBtlFocusableObj* own = GetHeadquarters(*world, side);
    for (BtlNode* n = free.Head(); n;) {
        BtlNode* next = n->next;
        CUnitFormation& u = U(n);
        if ((u.aiFlags & kAiRetreating) && u.troops * 4 <= u.startingTroops) {
            SetTarget(u, own, 30000);
            free.Remove(-2, &u);
        }
        n = next;
    }
}

// Finds small forts with enemies near and no own unit near or on its way, then picks units able to
// arrive in time. The leader's grade sets both the chance of acting at all and how the units are
// shared out.
void CBtlAlgoDefenceFort::RetakeForts(int32_t side, BtlList& free) {
    SlotEntered(*world, "Fort", "RetakeForts");
    CBtlObjFort* live = LiveFort(*world);
    if (EnemiesOnHeadquartersGround(*world, side) || !live || !OtherGateNotUnderAttack(*world)) return;
    const BtlList* enemies = world->units->GetUnitList(1 - side);
    const BtlList* mine = world->units->GetUnitList(side);
    // One enemy within sight of the live fort stops the whole effort, so its defenders are not
    // drawn away.
    for (BtlNode* n = enemies ? enemies->Head() : nullptr; n; n = n->next)
        if (BattleDistance(U(n).position, live->position) < int64_t{live->visionRange} * 1024) return;
    struct Small {
        CBtlObjFort* fort;
        int64_t troops;
        int64_t limit;
    };
    std::array<Small, 6> smalls{};
    int32_t smallCount = 0;
    BtlList listed;
    for (CBtlObjFort* f : world->objects->forts) {
        if (!f || f->fortType < 6 || f->fortType > 8) continue;
        const int64_t r = int64_t{f->visionRange} * 1024;
        // Starting at 1 keeps the division for the time limit valid when the enemies near have no
        // siege attack. Durability 100 against a total of 49 gives 1500 / 50 = 30.
        int64_t siege = 1, troops = 0;
        bool enemyNear = false;
        for (BtlNode* n = enemies ? enemies->Head() : nullptr; n; n = n->next)
            if (BattleDistance(U(n).position, f->position) < r) {
                enemyNear = true;
                siege += U(n).siegeAttack;
                troops += U(n).troops;
            }
        bool ownNear = false;
        for (BtlNode* n = mine ? mine->Head() : nullptr; n; n = n->next)
            if (U(n).aiTarget == f || U(n).OrderTarget() == f || BattleDistance(U(n).position, f->position) < r) ownNear = true;
        if (!enemyNear || ownNear) continue;
        const int32_t d = std::min(BattleDistance(live->position, f->position), 10000);
        // Forts nearer to the live fort get higher keys, then sturdier ones. Capping the distance
        // at 10000 keeps the first part from going negative.
        listed.Add((10000 - d) << 16 | std::min(f->durability, 255) << 8 | f->index, f, false);
        smalls[static_cast<std::size_t>(smallCount++)] = {f, troops, int64_t{f->durability} * 15 / siege};
    }
    if (listed.Empty()) return;
    listed.SortByKey(false);
    // Each fort in listed is also entered in smalls, so the callers below use the result without a
    // null check.
    auto limitOf = [&](const CBtlObjFort* f) -> const Small* {
        for (int i = 0; i < smallCount; ++i)
            if (smalls[static_cast<std::size_t>(i)].fort == f) return &smalls[static_cast<std::size_t>(i)];
        return nullptr;
    };
    BtlList cands;
    for (BtlNode* n = free.Head(); n; n = n->next) {
        CUnitFormation& u = U(n);
        if (u.troops < 1500 || (u.contactLists && !u.contactLists[kListContacts].Empty())) continue;
        if (const IBtlFocusableObj* t = u.aiTarget; t && t->GetKind() == kBtlObjFort &&
                                                   static_cast<const CBtlObjFort*>(t)->fortType >= 6)
            continue;
        CBtlObjFort* mineFort = nullptr;
        int64_t bestD = INT64_MAX;
        bool match = false;
        for (BtlNode* l = listed.Head(); l; l = l->next) {
            auto* f = static_cast<CBtlObjFort*>(l->item);
            const int64_t d = ZoneDistance(*world, u.position, f->position);
            // Travel time must be strictly below the fort's limit: distance 60000 at speed 2000
            // gives 30, too late for a limit of 30. The floor of 1 avoids dividing by zero.
            if (d / std::max(1, u.speed) >= limitOf(f)->limit) continue;
            if (d < bestD) {
                bestD = d;
                mineFort = f;
                if ((u.attackType == 0 && f->fortType == 6) || (u.attackType == 1 && f->fortType == 8) ||
                    (u.attackType == 2 && f->fortType == 7))
                    match = true;
            }
        }
        if (!mineFort) continue;
        // Nearness weighs most, then speed, then the match bit; the low byte carries the fort
        // index that fortOf reads back. The cap of 127 keeps the key positive. Distance 250000,
        // speed 3200, a match and fort 4 give 0x7D030104.
        cands.Add(static_cast<int32_t>((127 - std::min<int64_t>(bestD / 100000, 127)) << 24 |
                                       std::min(u.speed / 1000, 255) << 16 | (match ? 1 : 0) << 8 | mineFort->index),
                  &u, false);
    }
    cands.SortByKey(false);
    // Stays 0 when the setup, the database or the leader's record is absent, which selects the
    // chance in Param(619) and the simplest sharing.
    int32_t trait = 0;
    if (const BattleSetup* setup = world->scene->setup; setup && world->db)
        if (const CPerson* p = const_cast<CGameData*>(world->db)->GetPersonElement().GetPerson(
                static_cast<uint32_t>(std::max(0, setup->leader[side]))))
            trait = p->Get(PersonField::grade);
    const int32_t chance = Param(trait == 1 ? 620 : trait == 2 ? 621 : trait == 3 ? 622 : 619);
    if (BattleRandom(100, world->scene->tickCount, 0, 0, 0) >= chance || cands.Empty()) {
        cands.Clear();
        listed.Clear();
        return;
    }
    auto fortOf = [&](int32_t key) { return world->objects->forts[static_cast<std::size_t>(std::clamp(key & 0xff, 0, 5))]; };
    // Leaving the free list is what protects the new target from the later steps of AssignTargets.
    // The unit stays in cands, so a branch that must not meet it again removes it there itself.
    auto give = [&](CUnitFormation& u, IBtlFocusableObj* t, int32_t timer) {
        SetTarget(u, t, timer);
        free.Remove(-2, &u);
    };
    if (trait == 0) {
        // When the candidates are the whole side, the one with the lowest key goes to the live
        // fort instead. It must leave cands before the loop, which would otherwise overwrite its
        // target.
        if (SideUnitCount(*world, side) == cands.Count()) {
            BtlNode* low = cands.GetMinKeyNode();
            CUnitFormation& u = U(low);
            give(u, live, 99999999);
            cands.Remove(-2, &u);
        }
        for (BtlNode* n = cands.Head(); n; n = n->next) give(U(n), fortOf(n->key), 99999999);
    } else if (trait == 1) {
        // Grade 1 sends units even when outnumbered but holds back the last one listed for each
        // fort. With 8000 troops against 9000, that one goes to the live fort on the shorter timer
        // and the others still march.
        for (BtlNode* l = listed.Head(); l; l = l->next) {
            auto* f = static_cast<CBtlObjFort*>(l->item);
            int64_t s = 0;
            BtlNode* last = nullptr;
            for (BtlNode* n = cands.Head(); n; n = n->next)
                if (fortOf(n->key) == f) {
                    s += U(n).troops;
                    last = n;
                }
            for (BtlNode* n = cands.Head(); n; n = n->next)
                if (fortOf(n->key) == f) {
                    if (n == last)
                        give(U(n), s < limitOf(f)->troops ? static_cast<IBtlFocusableObj*>(live) : f, s < limitOf(f)->troops ? 30000 : 99999999);
                    else
                        give(U(n), f, 99999999);
                }
        }
    } else {
        // The remaining grades march just with more troops than the enemy has there, and stop once
        // enough are sent. Against 5000, candidates of 3000, 2500 and 4000 send the first two
        // (5500) and leave the third free.
        for (BtlNode* l = listed.Head(); l; l = l->next) {
            auto* f = static_cast<CBtlObjFort*>(l->item);
            const int64_t t = limitOf(f)->troops;
            int64_t s = 0;
            for (BtlNode* n = cands.Head(); n; n = n->next)
                if (fortOf(n->key) == f) s += U(n).troops;
            if (s <= t) continue;
            int64_t sent = 0;
            for (BtlNode* n = cands.Head(); n && sent <= t;) {
                BtlNode* next = n->next;
                if (fortOf(n->key) == f) {
                    sent += U(n).troops;
                    give(U(n), f, 99999999);
                    cands.Remove(-2, n->item);
                }
                n = next;
            }
        }
    }
    cands.Clear();
    listed.Clear();
}

// Hands out the free units in stages, each taking its units off the list so that earlier stages
// have priority: headquarters duties, small forts, then attackers or the nearest enemies. Without
// a live fort no attackers are collected and the last stage falls back to nearest targets.
void CBtlAlgoDefenceFort::AssignTargets(int32_t side) {
    SlotEntered(*world, "Fort", "AssignTargets");
    BtlList free, enemies, attackers;
    FreeUnits(free);
    IBtlFocusableObj* e = GetHeadquarters(*world, 1 - side);
    const int32_t strength = world->map->MeasureSide(1 - side, true, nullptr);
    AssignAttackersNearHeadquarters(free, e, strength);
    StrikeFromHeadquarters(side, free);
    RescueFromHeadquarters(side, free);
    RetakeForts(side, free);
    CBtlObjFort* live = LiveFort(*world);
    const CBtlObjHeadQuarters* own = GetHeadquarters(*world, side);
    const int64_t campRange = int64_t{Param(213)} * 1024;
    // Marks enemies already targeted by own units near the live fort or the camp, so that
    // MatchAttackers does not commit a second group against them.
    uint32_t engaged = 0;
    if (live) {
        const int64_t r = int64_t{live->visionRange} * 1024;
        for (BtlNode* n = ownUnits.Head(); n; n = n->next) {
            CUnitFormation& u = U(n);
            const Vec2 lead = world->units->LeaderPosition(u.unitIndex);
            if (BattleDistance(lead, live->position) < r || (own && BattleDistance(lead, own->position) < campRange))
                if (const CUnitFormation* t = AsUnit(u.aiTarget)) engaged |= Bit(*t);
        }
    }
    EnemySighted(side, enemies, false);
    if (live) {
        const int64_t r = int64_t{live->visionRange} * 1024;
        for (BtlNode* n = enemies.Head(); n; n = n->next) {
            CUnitFormation& x = U(n);
            // Leader-only units are left out along with the engaged ones.
            if (x.IsLeaderOnly() || (engaged & Bit(x))) continue;
            const Vec2 lead = world->units->LeaderPosition(x.unitIndex);
            bool attacker = BattleDistance(lead, live->position) < r || (own && BattleDistance(lead, own->position) < campRange) ||
                            x.OrderTarget() == live;
            // For an enemy outside both ranges, the first gate within its reach decides: a
            // secondary gate makes it an attacker, a main gate does not, and the search ends
            // either way.
            if (!attacker && x.contactLists)
                for (BtlNode* c = x.contactLists[kListInReach].Head(); c; c = c->next)
                    if (c->item && c->item->GetKind() == kBtlObjGate) {
                        attacker = !static_cast<CBtlObjDoor*>(c->item)->mainGate;
                        break;
                    }
            if (attacker) attackers.Add(0, &x, false);
        }
    }
    // The two stages exclude each other: while unengaged attackers exist, units that
    // MatchAttackers leaves over get no nearest target in this call.
    if (!attackers.Empty())
        MatchAttackers(free, attackers);
    else if (!enemies.Empty())
        AssignNearestTargets(free, enemies, false, false, side);
    free.Clear();
    enemies.Clear();
    attackers.Clear();
}

}  // namespace battle
