// The deep hash of a battle the literal-against-kept tests compare tick by tick,
// and the start with every slot filled that they share.
#pragma once

#include <cstdint>
#include <vector>

#include "TestDraws.h"
#include "battle/field/GroundGrid.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/scene/BattleHarness.h"
#include "battle/setup/BattleSetup.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitSoldier.h"

namespace battle::test {

// Every value the combat step works out for a unit, and what it leaves in the flags.
inline std::vector<int32_t> CombatValues(const CUnitFormation& u) {
    return {u.attackDelay,    u.hitPeriod,   u.chargePeriod, u.chargeStrikePeriod, u.leadershipBase, u.attackBase,
            u.closeBase,      u.closeAttack, u.missileBase,  u.missileAttack,      u.defenceBase,    u.defence,
            u.speed,          u.siegeBase,   u.siegeAttack,  u.reach,              u.sightRange,
            static_cast<int32_t>(u.flags & 0x40u), u.support, u.newlySupported, u.largeFort,
            static_cast<int32_t>(u.supportFlags)};
}

// Everything the steps write that a later step, the presentation or a save can
// read: the manager's state hash, each unit's rows, masks and combat values,
// each soldier's points and figures, the damage samples, the objects' fire
// timers and every cell's unit layers.
inline uint64_t DeepHash(BattleHarness& h) {
    Fnv f;
    UnitManager& m = h.Units();
    f.Add(static_cast<int64_t>(m.StateHash(false)));
    for (int32_t slot = 0; slot < kUnitSlots; ++slot) {
        const CUnitFormation* u = m.GetActiveUnit(slot);
        if (!u) continue;
        for (int a = 0; a < 5 && u->rows[a]; ++a)
            for (int k = 0; k < kFormationRows; ++k) f.Add(u->rows[a][k]);
        for (int64_t v : {int64_t{u->flags}, int64_t{u->contactMask}, int64_t{u->proximityMask}, int64_t{u->groupMask},
                          int64_t{u->routeContactMask}, int64_t{u->figuresTouchingFriends},
                          int64_t{u->figuresTouchingEnemies}, int64_t{u->nearFort}, int64_t{u->closeAttack},
                          int64_t{u->missileAttack}, int64_t{u->siegeAttack}, int64_t{u->defence}, int64_t{u->reach},
                          int64_t{u->speed}, int64_t{u->ownSpeed}, int64_t{u->sightRange}, int64_t{u->supportFlags},
                          int64_t{u->formationState}, int64_t{u->facingAngle}, int64_t{u->rowsInUse},
                          int64_t{u->stuckTime}})
            f.Add(v);
        for (int32_t v : CombatValues(*u)) f.Add(v);
        // The damage samples (every fifth tick's state step) and what they tell.
        for (int32_t v : u->damageRatios) f.Add(v);
        for (int32_t v : {u->damageTaken, u->damageCursor, u->heavyLosses}) f.Add(v);
        for (const BtlList* list : {&u->soldierList, &u->reserveList})
            for (BtlNode* n = list->Head(); n; n = n->next) {
                const auto* s = static_cast<const CUnitSoldier*>(n->item);
                for (Vec2 p : {s->display, s->next, s->previous, s->position, s->cell, s->velocity, s->acceleration,
                               s->dashPoint})
                    f.Add(p);
                f.Add(s->row);
                f.Add(s->column);
                f.Add(s->state);
                f.Add(s->route.nodes.Count());
                for (const SoldierFigure& g : s->figures) {
                    f.Add(g.previous);
                    f.Add(g.current);
                    f.Add(g.display);
                    f.Add(g.direction);
                }
            }
    }
    // The fire timers of the forts and headquarters.
    for (const CBtlObjFort* o : h.Objects().forts)
        if (o)
            for (int32_t k = 0; k < kUnitSlots; ++k) f.Add(o->fire.timer[k]), f.Add(o->fire.delay[k]);
    for (const CBtlObjHeadQuarters* o : h.Objects().headquarters)
        if (o)
            for (int32_t k = 0; k < kUnitSlots; ++k) f.Add(o->fire.timer[k]), f.Add(o->fire.delay[k]);
    for (const GroundCell& c : h.Grid().Cells())
        if (c.layers[0] | c.layers[1] | c.layers[2] | c.layers[3]) {
            f.Add(CBtlGroundGrid::Index(c.x, c.y));
            for (uint32_t l : c.layers) f.Add(l);
        }
    return f.h;
}

// Starts the battle; with fill, every empty slot gets a copy of a first unit
// (kept in entries) at its side's first unit.
inline bool StartBattle(BattleHarness& harness, const BattleSetup& setup, const std::vector<ScriptedCommand>& script,
                        const HarnessOptions& options, bool fill, std::vector<BattleUnitEntry>& entries) {
    harness.SetScript(script);
    if (!harness.Start(setup, options)) return false;
    UnitManager& m = harness.Units();
    if (fill) {
        entries.clear();
        for (int32_t slot = 0; slot < kUnitSlots; ++slot) entries.push_back(setup.entries[slot % 2 == 0 ? 0 : 60]);
        for (int32_t slot = 0; slot < kUnitSlots; ++slot) {
            const int32_t side = slot >> 4;
            if (m.GetActiveUnit(slot) ||
                !m.AddUnit(slot, &entries[static_cast<std::size_t>(slot)], side, side * 10 + ((slot >> 3) & 1), false))
                continue;
            if (const CUnitFormation* first = m.GetActiveUnit(side * 16))
                m.GetActiveUnit(slot)->PlaceAt(first->position, {32768, 0}, false);
        }
    }
    return true;
}

}  // namespace battle::test
