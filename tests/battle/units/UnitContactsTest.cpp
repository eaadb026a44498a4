// The soldier contacts of a full refresh walk figure tables with culls and
// root-free distances; the literal walk over the soldier lists must give the
// same lists, keys, marks and figure targets, in crowds (many figures in reach
// of each soldier at once, units stacked on one point so distances tie) and
// in whole fighting battles tick by tick.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "tests/battle/SceneKit.h"
#include "tests/battle/TestDraws.h"
#include "battle/field/GroundGrid.h"
#include "battle/objects/BattlefieldObjects.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/scene/BattleHarness.h"
#include "battle/scene/ScenePresentation.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitCommands.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitRules.h"
#include "battle/units/UnitSoldier.h"
#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/records/Military.h"
#include "platform/Clock.h"

namespace {

using namespace battle;
using battle::test::Fnv;
using Lcg = battle::test::TestLcg;

// A listed object or figure target by what it is: a unit by its slot, a
// soldier by its unit's slot and its place among the unit's soldiers, an
// object by its kind and position.
int64_t Identity(const IBtlFocusableObj* o) {
    if (!o) return -1;
    if (o->GetKind() == kBtlObjUnit) return static_cast<const CUnitFormation*>(o)->unitIndex;
    if (o->GetKind() == kBtlObjSoldier) {
        const auto* s = static_cast<const CUnitSoldier*>(o);
        return 1000 + int64_t{s->unit->unitIndex} * 1000 + (s - s->unit->soldiers);
    }
    Vec2 p;
    o->GetPosition(p);
    return (int64_t{o->GetKind()} << 56) ^ (int64_t{p.x} << 28) ^ p.y;
}

// What the contact search writes, with tallies of how much of it there was.
struct ContactRecord {
    uint64_t hash = 0;
    int32_t targets = 0, shooting = 0, struck = 0, attackers = 0, melee = 0, ranged = 0;
};

ContactRecord RecordContacts(UnitManager& m) {
    Fnv f;
    ContactRecord r;
    f.Add(static_cast<int64_t>(m.StateHash(false)));
    for (int32_t slot = 0; slot < kUnitSlots; ++slot) {
        const CUnitFormation* u = m.GetActiveUnit(slot);
        if (!u) continue;
        f.Add(u->flags);
        f.Add(u->proximityMask);
        for (int list = 0; list <= kListAttackers && u->contactLists; ++list) {
            f.Add(1000 + list);
            for (BtlNode* n = u->contactLists[list].Head(); n; n = n->next) {
                f.Add(n->key);
                f.Add(Identity(n->item));
            }
        }
        r.attackers += u->contactLists ? u->contactLists[kListAttackers].Count() : 0;
        r.melee += u->contactLists ? u->contactLists[kListMelee].Count() : 0;
        r.ranged += u->contactLists ? u->contactLists[kListRanged].Count() : 0;
        for (BtlNode* n = u->soldierList.Head(); n; n = n->next) {
            const auto* s = static_cast<const CUnitSoldier*>(n->item);
            f.Add(s->state);
            f.Add(Identity(s->target));
            r.targets += s->target ? 1 : 0;
            r.shooting += (s->state & kSoldierShooting) ? 1 : 0;
            r.struck += (s->state & kSoldierStruck) ? 1 : 0;
        }
    }
    r.hash = f.h;
    return r;
}

// Both sides make for the other's headquarters, groups of units then attack
// chosen enemies (several at one target) and charge.
std::vector<ScriptedCommand> CrowdScript() {
    std::vector<ScriptedCommand> s;
    s.push_back({1, 0, kCmdAttack, {0x0000FFFF, 33, 0}});
    s.push_back({1, 1, kCmdAttack, {static_cast<int32_t>(0xFFFF0000u), 32, 0}});
    s.push_back({20, 0, kCmdAttack, {0x000000FF, 16, 0}});
    s.push_back({20, 0, kCmdAttack, {0x0000FF00, 21, 0}});
    s.push_back({20, 1, kCmdAttack, {static_cast<int32_t>(0x00FF0000u), 0, 0}});
    s.push_back({20, 1, kCmdAttack, {static_cast<int32_t>(0xFF000000u), 9, 0}});
    s.push_back({60, 0, kCmdCharge, {0x0000F0F0, 17, 0}});
    s.push_back({60, 1, kCmdCharge, {static_cast<int32_t>(0xF0F00000u), 1, 0}});
    return s;
}

class UnitContactsTest : public SceneWorld {
protected:
    // The tick by which the sides have met and fight.
    static constexpr int32_t kFightTick = 240;
    // The tick by which the sides have fought their first clashes (the edit tables
    // then give every unit with troops an enemy unit for its target).
    static constexpr int32_t kMeleeTick = 700;
    // The tick at which the sides stand in one clash in the middle of the
    // field, most units still with troops and fighting. Later the beaten
    // units have gone home or out and few are left to shoot or strike, so the
    // refreshes over crowded layouts are taken here.
    static constexpr int32_t kClashTick = kFightTick;

    void SetUp() override {
        SceneWorld::SetUp();
        UseBattleBalance();
        // One entry a slot: copies of the set-up's first units, the troop kinds
        // taking turns (close and missile kinds, the siege kind 4 among them).
        constexpr int32_t kKinds[] = {0, 2, 5, 4, 8, 1, 11, 2};
        for (int32_t slot = 0; slot < kUnitSlots; ++slot) {
            BattleUnitEntry e = setup->entries[slot % 2 == 0 ? 0 : 60];
            e.troopClass = kKinds[slot % 8];
            e.troops = 4000 + 3000 * (slot % 5);
            entries.push_back(e);
        }
    }

    // Starts the battle and fills the empty slots from the entries.
    bool Start(const std::vector<ScriptedCommand>& script) {
        harness->SetScript(script);
        HarnessOptions o;
        o.quick = 0;
        if (harness->Start(*setup, o) != 1) return false;
        UnitManager& m = harness->Units();
        for (int32_t slot = 0; slot < kUnitSlots; ++slot) {
            if (m.GetActiveUnit(slot)) continue;
            const int32_t side = slot >> 4;
            if (m.AddUnit(slot, &entries[static_cast<std::size_t>(slot)], side, side * 10 + ((slot >> 3) & 1), false) != 1)
                return false;
            m.GetActiveUnit(slot)->PlaceAt(m.GetActiveUnit(side * 16)->position, {32768, 0}, false);
        }
        // Camps that hold out however long they are struck.
        S().reservePool = {1000000000, 1000000000};
        return true;
    }

    // Every unit with troops takes an enemy unit with troops for its order's
    // target (a melee order on top of its orders), whatever the fight's course
    // left them doing: each side's units take the other's in turn.
    void Engage() {
        UnitManager& m = harness->Units();
        std::vector<CUnitFormation*> fighting[2];
        for (int32_t slot = 0; slot < kUnitSlots; ++slot)
            if (CUnitFormation* u = m.GetActiveUnit(slot); u && u->orders && !u->IsOut() && u->troops > 0)
                fighting[slot >> 4].push_back(u);
        for (int32_t side = 0; side < 2; ++side) {
            const std::vector<CUnitFormation*>& foes = fighting[1 - side];
            for (std::size_t i = 0; i < fighting[side].size() && !foes.empty(); ++i)
                fighting[side][i]->orders->Push(kOrderMelee, nullptr, nullptr, foes[i % foes.size()]);
        }
        m.Disturb();
    }

    // Every unit onto one of `clusters` points near the first unit, scattered
    // by up to `scatter`, the sides facing each other; with `fight`, every unit
    // without an enemy unit to fight sets upon the nearest one.
    void Crowd(Lcg& rng, int32_t clusters, int32_t scatter, bool fight = false) {
        UnitManager& m = harness->Units();
        // Around the first unit of side 0 (in the thick of the fight by then).
        const Vec2 centre = m.GetActiveUnit(0)->position;
        std::vector<Vec2> points;
        for (int32_t c = 0; c < clusters; ++c)
            points.push_back({centre.x + rng.Between(-200000, 200000), centre.y + rng.Between(-200000, 200000)});
        for (int32_t slot = 0; slot < kUnitSlots; ++slot) {
            CUnitFormation* u = m.GetActiveUnit(slot);
            if (!u) continue;
            const Vec2 p = points[rng.Next(static_cast<uint32_t>(clusters))];
            const int32_t dx = scatter ? rng.Between(-scatter, scatter) : 0, dy = scatter ? rng.Between(-scatter, scatter) : 0;
            u->PlaceAt({p.x + dx, p.y + dy}, {slot < 16 ? 32768 : -32768, 0}, false);
        }
        for (int32_t slot = 0; slot < kUnitSlots && fight; ++slot) {
            CUnitFormation* u = m.GetActiveUnit(slot);
            if (!u || u->troops <= 0 || AsUnit(u->OrderTarget())) continue;
            CUnitFormation* nearest = nullptr;
            for (int32_t k = 0; k < kUnitSlots; ++k)
                if (CUnitFormation* e = m.GetActiveUnit(k); e && e->side != u->side && e->troops > 0 &&
                    (!nearest || BattleDistance(e->position, u->position) < BattleDistance(nearest->position, u->position)))
                    nearest = e;
            if (nearest) u->orders->Push(kOrderMelee, nullptr, nullptr, nearest);
        }
    }

    std::vector<BattleUnitEntry> entries;
};

// Many crowded layouts, each refreshed both ways from the same state; the
// literal refresh run again gives its first answer (a refresh reads nothing
// the previous one wrote), so the comparison is of the two walks alone.
TEST_F(UnitContactsTest, CrowdedRefreshesMatchTheLiteralWalk) {
    platform::VirtualClockScope clock(777);
    ASSERT_TRUE(Start(CrowdScript()));
    UnitManager& m = harness->Units();
    // The sides meet, strike at the headquarters and then at each other.
    for (int32_t t = 0; t < kClashTick; ++t) ASSERT_EQ(harness->Tick(), 1);
    Lcg rng{2024};
    ContactRecord sum;
    int32_t layouts = 0;
    for (int32_t round = 0; round < 60; ++round) {
        // Stacked exactly (ties everywhere), tight crowds, units at middle and at missile range.
        const int32_t scatter = round % 4 == 0 ? 0 : round % 4 == 1 ? 120000 : round % 4 == 2 ? 600000 : 900000;
        Crowd(rng, 1 + static_cast<int32_t>(rng.Next(3)), scatter);
        // A few ticks in the crowd: orders and marks follow the new places.
        bool going = true;
        for (int32_t t = 0; t < 3 && going; ++t) going = harness->Tick() == 1;
        if (!going) break;
        m.UseLiteralUnitSteps(true);
        m.UpdateContacts(true);
        const ContactRecord literal = RecordContacts(m);
        m.UseLiteralUnitSteps(false);
        m.UpdateContacts(true);
        const ContactRecord tables = RecordContacts(m);
        m.UseLiteralUnitSteps(true);
        m.UpdateContacts(true);
        ASSERT_EQ(RecordContacts(m).hash, literal.hash) << "round " << round << ": a refresh depends on the one before";
        ASSERT_EQ(tables.hash, literal.hash) << "round " << round << " scatter " << scatter;
        ASSERT_EQ(tables.targets, literal.targets);
        sum.targets += literal.targets;
        sum.shooting += literal.shooting;
        sum.struck += literal.struck;
        sum.attackers += literal.attackers;
        sum.melee += literal.melee;
        sum.ranged += literal.ranged;
        ++layouts;
    }
    EXPECT_GE(layouts, 20);
    // Every way a soldier or unit can find another was taken often.
    EXPECT_GT(sum.targets, 1000);
    EXPECT_GT(sum.shooting, 100);
    // (Units sent against a camp reach it and strike it: fewer soldiers are struck.)
    EXPECT_GT(sum.struck, 80);
    EXPECT_GT(sum.attackers, 50);
    EXPECT_GT(sum.melee, 500);
    EXPECT_GT(sum.ranged, 40);
    harness->Release();
}

// What the input edits below change: a unit with an enemy unit for its order
// target, that target, another enemy, and the battle around them.
struct ContactEdit {
    UnitManager& m;
    CUnitFormation& u;
    CUnitFormation& foe;
    CUnitFormation& other;
    BattleState& scene;
    CBtlObjManager& objects;
    CBtlGroundGrid& grid;
    template <class F>
    void EachUnit(F f) {
        for (int32_t slot = 0; slot < kUnitSlots; ++slot)
            if (CUnitFormation* v = m.GetActiveUnit(slot)) f(*v);
    }
    template <class F>
    void EachSoldier(CUnitFormation& v, F f) {
        for (BtlNode* n = v.soldierList.Head(); n; n = n->next) f(*static_cast<CUnitSoldier*>(n->item));
    }
};

// A soldier some soldier has for its target (the last one in its reach) and
// the soldier before it in its unit (neither a leader).
std::array<CUnitSoldier*, 2> TargetAndPrevious(UnitManager& m) {
    std::array<CUnitSoldier*, 2> out{};
    for (int32_t slot = 0; slot < kUnitSlots && !out[1]; ++slot)
        for (BtlNode* n = m.GetActiveUnit(slot) ? m.GetActiveUnit(slot)->soldierList.Head() : nullptr; n && !out[1];
             n = n->next) {
            IBtlFocusableObj* t = static_cast<CUnitSoldier*>(n->item)->target;
            if (!t || t->GetKind() != kBtlObjSoldier) continue;
            auto* a = static_cast<CUnitSoldier*>(t);
            CUnitSoldier* before = nullptr;
            for (BtlNode* k = a->unit->soldierList.Head(); k && k->item != a; k = k->next)
                if (k->item != a->unit->leaderSoldier) before = static_cast<CUnitSoldier*>(k->item);
            if (a != a->unit->leaderSoldier && before) out = {a, before};
        }
    return out;
}

// The balance table's melee reach before the edits.
int32_t g_melee = 0;

struct ContactEditRow {
    const char* what;
    void (*edit)(ContactEdit&);
};

// Each row changes one thing the contact step reads (the rows build on each
// other); the literal step's answer changes with every row.
const ContactEditRow kContactEdits[] = {
    // Same places and states in the same order, other soldiers: the key knows
    // the soldiers themselves.
    {"two soldiers trade places in the line and on the field", [](ContactEdit& c) {
         const auto [a, b] = TargetAndPrevious(c.m);
         if (!a || !b) return;
         BtlNode *na = nullptr, *nb = nullptr;
         for (BtlNode* n = a->unit->soldierList.Head(); n; n = n->next) (n->item == a ? na : n->item == b ? nb : n) = n;
         std::swap(na->item, nb->item);
         std::swap(a->position, b->position);
         const uint32_t read = kSoldierFar | kSoldierOutOfAction | kSoldierCatchingUp | kSoldierReadyToShoot;
         const uint32_t sa = a->state & read, sb = b->state & read;
         a->state = (a->state & ~read) | sb;
         b->state = (b->state & ~read) | sa;
     }},
    // (Leaders stay: the soldiers' places alone.)
    {"a soldier steps away", [](ContactEdit& c) {
         c.EachSoldier(c.u, [&](CUnitSoldier& s) {
             if (s.target && &s != c.u.leaderSoldier) s.position.x += 3000 * 1024;
         });
     }},
    {"the target's soldiers step away", [](ContactEdit& c) {
         c.EachSoldier(c.foe, [&](CUnitSoldier& s) {
             if (&s != c.foe.leaderSoldier) s.position.y += 40 * 1024;
         });
     }},
    {"soldiers far behind", [](ContactEdit& c) { c.EachSoldier(c.u, [](CUnitSoldier& s) { s.state |= kSoldierFar; }); }},
    {"back in the line", [](ContactEdit& c) { c.EachSoldier(c.u, [](CUnitSoldier& s) { s.state &= ~kSoldierFar; }); }},
    {"a struck soldier leaves the line", [](ContactEdit& c) {
         c.EachUnit([&](CUnitFormation& v) {
             for (BtlNode* n = v.soldierList.Head(); n; n = n->next)
                 if (static_cast<CUnitSoldier*>(n->item)->state & kSoldierStruck) {
                     v.soldierList.Remove(-2, n->item);
                     break;
                 }
         });
     }},
    // Catching up, the target's soldiers strike no one but may still be struck.
    {"the target's soldiers catch up", [](ContactEdit& c) {
         c.EachSoldier(c.foe, [](CUnitSoldier& s) { s.state |= kSoldierCatchingUp; });
     }},
    {"the target's soldiers caught up", [](ContactEdit& c) {
         c.EachSoldier(c.foe, [](CUnitSoldier& s) { s.state &= ~kSoldierCatchingUp; });
     }},
    {"soldiers out of action", [](ContactEdit& c) {
         c.EachSoldier(c.foe, [](CUnitSoldier& s) { s.state |= kSoldierOutOfAction; });
     }},
    {"soldiers ready to shoot", [](ContactEdit& c) {
         c.EachUnit([&](CUnitFormation& v) {
             if (v.troopKind == 4) c.EachSoldier(v, [](CUnitSoldier& s) { s.state ^= kSoldierReadyToShoot; });
         });
     }},
    {"missile attack types", [](ContactEdit& c) {
         c.EachUnit([](CUnitFormation& v) { v.attackType = v.attackType == 2 ? 0 : 2; });
     }},
    {"no reach", [](ContactEdit& c) { c.EachUnit([](CUnitFormation& v) { v.reach = 0; }); }},
    {"a long reach", [](ContactEdit& c) { c.EachUnit([](CUnitFormation& v) { v.reach = 900 * 1024; }); }},
    {"the line of fire blocked", [](ContactEdit& c) {
         // Every cell of the box around the leaders but theirs.
         PointBox box;
         c.EachUnit([&](CUnitFormation& v) {
             Vec2 at;
             box.Add(v.GetPosition(at));
         });
         std::vector<const GroundCell*> leaders;
         c.EachUnit([&](CUnitFormation& v) {
             Vec2 at;
             leaders.push_back(&c.grid.CellOfPoint(v.GetPosition(at)));
         });
         for (int x = CBtlGroundGrid::AbsoluteCellOf(box.x0); x <= CBtlGroundGrid::AbsoluteCellOf(box.x1); ++x)
             for (int y = CBtlGroundGrid::AbsoluteCellOf(box.y0); y <= CBtlGroundGrid::AbsoluteCellOf(box.y1); ++y) {
                 GroundCell& g = c.grid.CellAt(x, y);
                 if (std::find(leaders.begin(), leaders.end(), &g) == leaders.end())
                     g.flags |= kCellImpassable | kCellNearObstacle;
             }
         c.grid.ForgetDerivedCells();
     }},
    {"another troop kind", [](ContactEdit& c) {
         // Missile kinds become close kinds and the other way round.
         const CHeikaElement* kinds = c.m.Context().troopKinds;
         int32_t close = -1, missile = -1;
         for (int32_t k = 0; k < 16; ++k) {
             const TroopValues t = GetTroopValues(kinds, k);
             if (t.exists && t.reach > 0 && missile < 0) missile = k;
             if (t.exists && t.reach <= 0 && close < 0) close = k;
         }
         c.EachUnit([&](CUnitFormation& v) { v.troopKind = GetTroopValues(kinds, v.troopKind).reach > 0 ? close : missile; });
     }},
    {"a melee parameter", [](ContactEdit&) { SetAdjustParamValue(212, GetAdjustParamValue(212) * 3 + 20); }},
    {"another order target", [](ContactEdit& c) { c.u.orders->Top()->objectB = &c.other; }},
    {"the melee parameter back", [](ContactEdit&) { SetAdjustParamValue(212, g_melee); }},
    {"no order targets", [](ContactEdit& c) {
         c.EachUnit([](CUnitFormation& v) {
             if (v.orders && v.orders->Top()) v.orders->Top()->objectB = nullptr;
         });
     }},
    {"a chase", [](ContactEdit& c) { c.u.chaseObject = &c.other; }},
    {"the chased leader moves", [](ContactEdit& c) { c.other.leaderSoldier->position.x += 200 * 1024; }},
    {"the leader moves", [](ContactEdit& c) { c.u.leaderSoldier->position.y += 500 * 1024; }},
    {"a unit's place", [](ContactEdit& c) { c.u.position.x += 300 * 1024; }},
    {"a long sight", [](ContactEdit& c) { c.EachUnit([](CUnitFormation& v) { v.sightRange = 20000; }); }},
    {"the gates fall", [](ContactEdit& c) {
         for (CBtlObjDoor* g : c.objects.gates)
             if (g) g->durability = 0;
     }},
    {"the forts fall", [](ContactEdit& c) {
         for (CBtlObjFort* f : c.objects.forts)
             if (f) f->durability = 0;
     }},
    {"a headquarters moves", [](ContactEdit& c) {
         CBtlObjHeadQuarters* h = c.objects.headquartersBySide[static_cast<std::size_t>(1 - c.u.side)];
         if (h) h->position.x += 90 * 1024;
     }},
    {"a short sight", [](ContactEdit& c) { c.EachUnit([](CUnitFormation& v) { v.sightRange = 100; }); }},
    {"closed ground under two leaders", [](ContactEdit& c) {
         for (CUnitFormation* v : {&c.foe, &c.other}) {
             Vec2 at;
             c.grid.CellOfPoint(v->GetPosition(at)).flags |= kCellClosed;
         }
         c.grid.ForgetDerivedCells();
     }},
    // Two enemies alike in all the unit part reads but themselves, in sight of everyone.
    {"two enemies alike", [](ContactEdit& c) {
         c.EachUnit([](CUnitFormation& v) { v.sightRange = 20000; });
         c.other.troopKind = c.foe.troopKind;
         c.other.flags = (c.other.flags & ~(kUnitHidden | kUnitOut | kUnitFateMask)) |
                         (c.foe.flags & (kUnitHidden | kUnitOut | kUnitFateMask));
         c.other.leaderSoldier->position = c.foe.leaderSoldier->position;
         c.other.position = c.foe.position;
         c.other.sightRange = c.foe.sightRange;
         c.other.chaseObject = c.foe.chaseObject;
         *c.other.orders->Top() = *c.foe.orders->Top();
     }},
    {"the list order", [](ContactEdit& c) {
         // Whichever of the two enemies comes later, to the front.
         IBtlFocusableObj* later = nullptr;
         for (BtlNode* n = c.m.GetAllUnits()->Head(); n; n = n->next)
             if (n->item == &c.foe || n->item == &c.other) later = n->item;
         c.m.GetAllUnits()->Remove(-2, later);
         c.m.GetAllUnits()->Add(later->GetUnitIndex(), later, false);
     }},
    {"an enemy hidden", [](ContactEdit& c) { c.other.flags |= kUnitHidden; }},
    {"a plan reveals", [](ContactEdit& c) { c.scene.activePlan[static_cast<std::size_t>(c.u.side)] = 11; }},
    {"no plans", [](ContactEdit& c) { c.scene.activePlan = {-1, -1}; }},
    {"a unit at home", [](ContactEdit& c) { c.foe.orders->Top()->state = kOrderAtHome; }},
    // A unit at home has no place in the key but through a chase.
    {"a chase of the unit at home", [](ContactEdit& c) { c.u.chaseObject = &c.foe; }},
    {"the chased leader steps", [](ContactEdit& c) { c.foe.leaderSoldier->position.x += 10 * 1024; }},
    {"another unit at home chased where the first stands", [](ContactEdit& c) {
         c.other.orders->Top()->state = kOrderAtHome;
         c.other.leaderSoldier->position = c.foe.leaderSoldier->position;
         c.m.UseLiteralUnitSteps(true);
         c.m.UpdateContacts(true);
         c.m.UseLiteralUnitSteps(false);
         c.m.UpdateContacts(true);
         c.u.chaseObject = &c.other;
     }},
    {"a unit out", [](ContactEdit& c) { c.u.flags |= kUnitOut; }},
};

// Everything the step writes, spoilt (as later steps of a tick may change it):
// the step must write it all again.
void Scramble(ContactEdit& c) {
    c.EachUnit([&](CUnitFormation& v) {
        for (int list : {kListContacts, kListInReach, kListRanged, kListMelee, kListAttackers}) {
            v.contactLists[list].Clear();
            v.contactLists[list].Add(7, &c.u, false);
        }
        v.flags ^= kUnitSighted | kUnitMissileMode | kUnitFastMarch;
        v.proximityMask = ~v.proximityMask;
        c.EachSoldier(v, [&](CUnitSoldier& s) {
            s.state ^= kSoldierShooting | kSoldierStruck;
            s.target = &c.u;
        });
    });
    for (CBtlObjHeadQuarters* h : c.objects.headquartersBySide)
        if (h) h->contacted ^= 1;
    for (CBtlObjDoor* g : c.objects.gates)
        if (g) g->contacted ^= 1;
    for (CBtlObjFort* f : c.objects.forts)
        if (f) f->contacted ^= 1;
}

// The contacts, the objects' contact marks and the mini-map cues of one refresh.
uint64_t RecordStep(UnitManager& m, CBtlObjManager& o, RecordingScenePresentation& shown, std::size_t cuesBefore) {
    Fnv f;
    f.Add(static_cast<int64_t>(RecordContacts(m).hash));
    for (const CBtlObjHeadQuarters* h : o.headquartersBySide) f.Add(h ? h->contacted : -1);
    for (const CBtlObjDoor* g : o.gates) f.Add(g ? g->contacted : -1);
    for (const CBtlObjFort* t : o.forts) f.Add(t ? t->contacted : -1);
    for (std::size_t i = cuesBefore; i < shown.calls.size(); ++i)
        for (char ch : shown.calls[i]) f.Add(ch);
    f.Add(static_cast<int64_t>(shown.calls.size() - cuesBefore));
    return f.h;
}

// The units the edit tables work on: the first unit with an enemy unit for
// its order target (and, when `striking`, a soldier with a target), that
// target, and the first other enemy of the unit. Null where there is none.
struct EditUnits {
    CUnitFormation* u = nullptr;
    CUnitFormation* foe = nullptr;
    CUnitFormation* other = nullptr;
};

EditUnits PickEditUnits(UnitManager& m, bool striking) {
    EditUnits e;
    for (int32_t slot = 0; slot < kUnitSlots && !e.u; ++slot) {
        CUnitFormation* v = m.GetActiveUnit(slot);
        if (!v || !AsUnit(v->OrderTarget())) continue;
        if (!striking) e.u = v;
        for (BtlNode* n = v->soldierList.Head(); n && !e.u; n = n->next)
            if (static_cast<CUnitSoldier*>(n->item)->target) e.u = v;
    }
    if (!e.u) return e;
    e.foe = AsUnit(e.u->OrderTarget());
    for (int32_t slot = 0; slot < kUnitSlots && !e.other; ++slot) {
        CUnitFormation* v = m.GetActiveUnit(slot);
        if (v && v != e.foe && v->side != e.u->side) e.other = v;
    }
    return e;
}

// The kept contacts against the literal step after each change of what they
// are made of, on both kinds of step; asked again with nothing changed, the
// step puts its kept answer back.
TEST_F(UnitContactsTest, KeptContactsFollowEveryInput) {
    platform::VirtualClockScope clock(777);
    RecordingScenePresentation shown;
    harness->SetPresentation(&shown);
    ASSERT_TRUE(Start(CrowdScript()));
    UnitManager& m = harness->Units();
    for (int32_t t = 0; t < kClashTick; ++t) ASSERT_EQ(harness->Tick(), 1);
    Lcg rng{99};
    Engage();
    // Units at middle range as well as at melee reach: the edits of the
    // missile attack and of the line of fire change what they shoot.
    Crowd(rng, 1, 400000, true);
    m.UseLiteralUnitSteps(true);
    m.UpdateContacts(true);
    m.UseLiteralUnitSteps(false);
    // A unit with an enemy unit for its target and soldiers striking it, and another enemy.
    const EditUnits e = PickEditUnits(m, true);
    ASSERT_NE(e.u, nullptr);
    ASSERT_NE(e.other, nullptr);
    ContactEdit c{m, *e.u, *e.foe, *e.other, S(), harness->Objects(), harness->Grid()};
    const int32_t param212 = g_melee = GetAdjustParamValue(212);
    auto step = [&](bool full, bool literal) {
        const std::size_t before = shown.calls.size();
        m.UseLiteralUnitSteps(literal);
        m.UpdateContacts(full);
        m.UseLiteralUnitSteps(false);
        return RecordStep(m, harness->Objects(), shown, before);
    };
    uint64_t before = step(true, true);
    step(true, false);
    for (const ContactEditRow& r : kContactEdits) {
        r.edit(c);
        const uint64_t keptPart = step(false, false);
        EXPECT_EQ(keptPart, step(false, true)) << r.what << " (the contacts alone)";
        const uint64_t kept = step(true, false);
        const uint64_t hits = m.KeptContacts().figureHits;
        Scramble(c);
        EXPECT_EQ(step(true, false), kept) << r.what;
        EXPECT_EQ(m.KeptContacts().figureHits, hits + 1) << r.what << ": asked again, the kept answer";
        const uint64_t literal = step(true, true);
        EXPECT_EQ(kept, literal) << r.what;
        EXPECT_NE(literal, before) << r.what << " changes the contacts";
        before = literal;
    }
    SetAdjustParamValue(212, param212);
    harness->Release();
    harness->SetPresentation(nullptr);
}

// A full refresh whose inputs changed works both parts out and keeps them
// with both keys: the next full refresh with nothing changed (the lists,
// marks and soldiers' targets spoilt in between, as later steps of a tick may
// leave them) puts both parts back, and both refreshes give the literal step's answer.
TEST_F(UnitContactsTest, AFullRefreshAfterChangedInputsKeepsBothParts) {
    platform::VirtualClockScope clock(779);
    RecordingScenePresentation shown;
    harness->SetPresentation(&shown);
    ASSERT_TRUE(Start(CrowdScript()));
    UnitManager& m = harness->Units();
    for (int32_t t = 0; t < kClashTick; ++t) ASSERT_EQ(harness->Tick(), 1);
    Lcg rng{97};
    Engage();
    Crowd(rng, 1, 120000, true);
    const EditUnits e = PickEditUnits(m, true);
    ASSERT_NE(e.u, nullptr);
    ASSERT_NE(e.other, nullptr);
    ContactEdit c{m, *e.u, *e.foe, *e.other, S(), harness->Objects(), harness->Grid()};
    const int32_t param212 = g_melee = GetAdjustParamValue(212);
    auto step = [&](bool literal) {
        const std::size_t before = shown.calls.size();
        m.UseLiteralUnitSteps(literal);
        m.UpdateContacts(true);
        m.UseLiteralUnitSteps(false);
        return RecordStep(m, harness->Objects(), shown, before);
    };
    step(false);
    int32_t changes = 0;
    uint64_t before = step(true);
    for (const ContactEditRow& r : kContactEdits) {
        r.edit(c);
        const uint64_t unitHits = m.KeptContacts().unitHits, figureHits = m.KeptContacts().figureHits;
        const uint64_t worked = step(false);
        EXPECT_EQ(m.KeptContacts().figureHits, figureHits) << r.what << ": the inputs changed, worked out";
        Scramble(c);
        const uint64_t kept = step(false);
        EXPECT_EQ(m.KeptContacts().unitHits, unitHits + 1) << r.what << ": the unit part put back";
        EXPECT_EQ(m.KeptContacts().figureHits, figureHits + 1) << r.what << ": the figures' part put back";
        EXPECT_EQ(kept, worked) << r.what;
        const uint64_t literal = step(true);
        EXPECT_EQ(worked, literal) << r.what;
        changes += literal != before ? 1 : 0;
        before = literal;
    }
    EXPECT_GE(changes, 20) << "most changes change the contacts";
    SetAdjustParamValue(212, param212);
    harness->Release();
    harness->SetPresentation(nullptr);
}

// Changes of one unit, or of one enemy as the other side sees it (the rows
// build on each other); `others` says whether the turns of the units the change
// leaves alone are put back.
struct TurnEditRow {
    const char* what;
    void (*edit)(ContactEdit&);
    bool others;
};

const TurnEditRow kTurnEdits[] = {
    {"a leader steps", [](ContactEdit& c) { c.u.leaderSoldier->position.x += 3 * 1024; }, true},
    {"a unit's place", [](ContactEdit& c) { c.u.position.y += 60 * 1024; }, true},
    {"a unit's place beside another", [](ContactEdit& c) { c.u.position = c.foe.position; }, true},
    {"a long sight", [](ContactEdit& c) { c.u.sightRange = 20000; }, true},
    {"a chase", [](ContactEdit& c) { c.u.chaseObject = &c.other; }, true},
    {"the chased leader steps", [](ContactEdit& c) { c.other.leaderSoldier->position.y += 4 * 1024; }, true},
    {"closed ground under an enemy leader", [](ContactEdit& c) {
         Vec2 at;
         c.grid.CellOfPoint(c.other.GetPosition(at)).flags |= kCellClosed;
         c.grid.ForgetDerivedCells();
     }, true},
    {"the enemy on closed ground steps", [](ContactEdit& c) { c.other.leaderSoldier->position.x += 2 * 1024; }, true},
    {"the enemy on closed ground hides", [](ContactEdit& c) { c.other.flags |= kUnitHidden; }, true},
    {"the hidden enemy steps", [](ContactEdit& c) { c.other.leaderSoldier->position.x += 2 * 1024; }, true},
    {"the enemy shows itself", [](ContactEdit& c) { c.other.flags &= ~kUnitHidden; }, true},
    {"the leader hides", [](ContactEdit& c) { c.u.flags |= kUnitHidden; }, true},
    {"a unit at home", [](ContactEdit& c) { c.foe.orders->Top()->state = kOrderAtHome; }, false},
    {"the leader steps again", [](ContactEdit& c) { c.u.leaderSoldier->position.y += 5 * 1024; }, true},
};

// A step whose key differs from the kept one in a few units' words puts back
// the turns of the others. After each change the kept step (with the lists,
// sightings, proximity and contact marks spoilt first, as later steps of a
// tick may leave them) must give what the literal step gives, and put back
// the turns the change leaves alone.
TEST_F(UnitContactsTest, KeptTurnsFollowEveryChangeOfOneUnit) {
    platform::VirtualClockScope clock(778);
    RecordingScenePresentation shown;
    harness->SetPresentation(&shown);
    ASSERT_TRUE(Start(CrowdScript()));
    UnitManager& m = harness->Units();
    for (int32_t t = 0; t < kMeleeTick; ++t) ASSERT_EQ(harness->Tick(), 1);
    Lcg rng{98};
    Engage();
    Crowd(rng, 3, 400000, true);
    const EditUnits e = PickEditUnits(m, false);
    ASSERT_NE(e.u, nullptr);
    ASSERT_NE(e.other, nullptr);
    ContactEdit c{m, *e.u, *e.foe, *e.other, S(), harness->Objects(), harness->Grid()};
    auto step = [&](bool literal) {
        const std::size_t before = shown.calls.size();
        m.UseLiteralUnitSteps(literal);
        m.UpdateContacts(false);
        m.UseLiteralUnitSteps(false);
        return RecordStep(m, harness->Objects(), shown, before);
    };
    uint64_t before = step(true);
    step(false);
    int32_t changes = 0;
    for (const TurnEditRow& r : kTurnEdits) {
        r.edit(c);
        c.EachUnit([&](CUnitFormation& v) {
            v.contactLists[kListContacts].Clear();
            v.contactLists[kListContacts].Add(7, &c.u, false);
            v.flags ^= kUnitSighted;
            v.proximityMask = ~v.proximityMask;
        });
        for (CBtlObjHeadQuarters* h : c.objects.headquartersBySide)
            if (h) h->contacted ^= 1;
        for (CBtlObjDoor* g : c.objects.gates)
            if (g) g->contacted ^= 1;
        for (CBtlObjFort* f : c.objects.forts)
            if (f) f->contacted ^= 1;
        const uint64_t turns = m.KeptContacts().turnHits, whole = m.KeptContacts().unitHits;
        const uint64_t kept = step(false);
        EXPECT_EQ(m.KeptContacts().unitHits, whole) << r.what << ": the key differs";
        if (r.others)
            EXPECT_GT(m.KeptContacts().turnHits, turns) << r.what << ": the other turns put back";
        else
            EXPECT_EQ(m.KeptContacts().turnHits, turns) << r.what << ": another order of turns, all worked out";
        const uint64_t literal = step(true);
        EXPECT_EQ(kept, literal) << r.what;
        changes += literal != before ? 1 : 0;
        before = literal;
    }
    EXPECT_GE(changes, 10) << "most changes change the contacts";
    harness->Release();
    harness->SetPresentation(nullptr);
}

// How a unit's soldiers stand to an object its leader sights: all far from it,
// or one of them by it (at the object, or beyond the melee reach within the
// unit's shot reach) in a state the object contacts treat their own way.
struct ObjectStandRow {
    const char* what;
    bool one;         // one soldier by the object
    bool shot;        // beyond the melee reach, within the shot reach
    uint32_t state;   // that soldier's state
    bool leaderAway;  // the leader out of action (it may stand nearer)
};

const ObjectStandRow kObjectStands[] = {
    {"every soldier far from the object", false, false, 0, false},
    {"a soldier at the object", true, false, 0, false},
    {"a soldier catching up at the object", true, false, kSoldierCatchingUp, true},
    {"a soldier ready to shoot at the object", true, false, kSoldierReadyToShoot, false},
    {"a soldier far behind at the object", true, false, kSoldierFar, false},
    {"a soldier at the shot reach", true, true, 0, false},
    {"a soldier catching up at the shot reach", true, true, kSoldierCatchingUp, true},
    {"a soldier ready to shoot at the shot reach", true, true, kSoldierReadyToShoot, false},
};

// The object contacts of a full refresh: every unit of the first side, its
// sight over the whole field, against the other side's headquarters and each
// standing gate and fort, its soldiers placed as each row says. The kept step
// asks the box of the unit's figures first and skips the soldiers when no
// point of it is near; it must find what the literal walk over every soldier
// finds, and some rows must find the object.
TEST_F(UnitContactsTest, ObjectContactsFollowEachSoldierByTheObject) {
    platform::VirtualClockScope clock(31);
    ASSERT_TRUE(Start(CrowdScript()));
    UnitManager& m = harness->Units();
    CBtlObjManager& o = harness->Objects();
    for (int32_t t = 0; t < 5; ++t) ASSERT_EQ(harness->Tick(), 1);
    RecordingScenePresentation shown;
    harness->SetPresentation(&shown);
    const int32_t melee = GetAdjustParamValue(212) << 10;
    // Each object with the first cell its nearness is measured from.
    std::vector<std::pair<IBtlFocusableObj*, Vec2>> targets;
    if (CBtlObjHeadQuarters* h = o.headquartersBySide[1]) targets.push_back({h, h->cell});
    for (CBtlObjDoor* g : o.gates)
        if (g && g->durability > 0) {
            const GateAttackZone& z = GetGateAttackZone(g->orientation);
            targets.push_back({g, {g->cell.x + z.first.x, g->cell.y + z.first.y}});
        }
    for (CBtlObjFort* f : o.forts)
        if (f && f->durability > 0) targets.push_back({f, f->cell});
    ASSERT_GE(targets.size(), 3u) << "a headquarters, a gate and a fort";
    auto step = [&](bool literal) {
        const std::size_t before = shown.calls.size();
        m.ForgetContacts();
        m.UseLiteralUnitSteps(literal);
        m.UpdateContacts(true);
        m.UseLiteralUnitSteps(false);
        return RecordStep(m, o, shown, before);
    };
    int32_t found = 0, shotRows = 0;
    for (int32_t slot = 0; slot < 16; ++slot) {
        CUnitFormation* u = m.GetActiveUnit(slot);
        if (!u || !u->leaderSoldier) continue;
        const int32_t sight = u->sightRange;
        u->sightRange = 30000;
        // The soldier by the object: the first one that is not the leader.
        CUnitSoldier* by = nullptr;
        for (BtlNode* n = u->soldierList.Head(); n && !by; n = n->next)
            if (n->item != u->leaderSoldier) by = static_cast<CUnitSoldier*>(n->item);
        if (!by) continue;
        for (const auto& [object, first] : targets) {
            Vec2 at;
            object->GetPosition(at);
            // Far: the other half of the field from the object.
            const Vec2 far{at.x < 6400 * 1024 ? 11000 * 1024 : 1500 * 1024, at.y < 6400 * 1024 ? 11000 * 1024 : 1500 * 1024};
            uint64_t allFar = 0;
            for (const ObjectStandRow& r : kObjectStands) {
                if (r.shot && u->reach <= melee + 2048) continue;
                shotRows += r.shot ? 1 : 0;
                for (BtlNode* n = u->soldierList.Head(); n; n = n->next) {
                    auto* so = static_cast<CUnitSoldier*>(n->item);
                    so->position = far;
                    so->state &= ~(kSoldierCatchingUp | kSoldierReadyToShoot | kSoldierFar | kSoldierOutOfAction);
                }
                if (r.leaderAway) u->leaderSoldier->state |= kSoldierOutOfAction;
                if (r.one) {
                    // Beyond the melee reach and within the shot reach, west of the first cell.
                    const int32_t gap = r.shot ? melee + (u->reach - melee) / 2 : 0;
                    by->position = r.shot ? Vec2{first.x * 51200 - gap, first.y * 51200} : at;
                    by->state |= r.state;
                }
                const uint64_t literal = step(true);
                EXPECT_EQ(step(false), literal) << r.what << ", unit " << slot << ", object kind " << object->GetKind();
                if (!r.one) allFar = literal;
                found += r.one && literal != allFar ? 1 : 0;
            }
        }
        u->sightRange = sight;
    }
    EXPECT_GT(found, 20) << "soldiers by the objects find them";
    EXPECT_GT(shotRows, 0) << "some unit shoots beyond the melee reach";
    harness->SetPresentation(nullptr);
    harness->Release();
}

// Whole battles from crowded starts, tick by tick, both ways.
class UnitContactsBattleTest : public UnitContactsTest {
protected:
    std::vector<uint64_t> Play(bool literal, int32_t clusters, int32_t scatter, uint64_t seed, int32_t ticks,
                               ContactRecord& seen) {
        std::vector<uint64_t> hashes;
        platform::VirtualClockScope clock(424242);
        if (!Start(CrowdScript())) return hashes;
        Lcg rng{seed};
        harness->Units().UseLiteralUnitSteps(literal);
        for (int32_t t = 0; t < ticks; ++t) {
            if (t == kFightTick) Crowd(rng, clusters, scatter);
            const bool going = harness->Tick() == 1;
            const ContactRecord r = RecordContacts(harness->Units());
            hashes.push_back(r.hash);
            seen.targets += r.targets;
            seen.shooting += r.shooting;
            if (!going) break;
        }
        harness->Release();
        harness->SetScript({});
        return hashes;
    }

    void ExpectSame(int32_t clusters, int32_t scatter, uint64_t seed) {
        ContactRecord seen, unused;
        const std::vector<uint64_t> literal = Play(true, clusters, scatter, seed, 900, seen);
        const std::vector<uint64_t> tables = Play(false, clusters, scatter, seed, 900, unused);
        ASSERT_GT(literal.size(), 100u);
        ASSERT_EQ(literal.size(), tables.size());
        for (std::size_t t = 0; t < literal.size(); ++t) ASSERT_EQ(literal[t], tables[t]) << "first difference at tick " << t;
        EXPECT_GT(seen.targets, 1000) << "soldiers struck at each other";
        EXPECT_GT(seen.shooting, 0) << "soldiers shot";
    }
};

TEST_F(UnitContactsBattleTest, AStackedBattleMatchesTheLiteralWalkEveryTick) { ExpectSame(1, 0, 1); }
TEST_F(UnitContactsBattleTest, ThreeCrowdsMatchTheLiteralWalkEveryTick) { ExpectSame(3, 150000, 7); }
TEST_F(UnitContactsBattleTest, AScatteredBattleMatchesTheLiteralWalkEveryTick) { ExpectSame(2, 800000, 11); }

}  // namespace

namespace {

// Every unit's tactic candidates: the key and slot of each, list by list.
std::vector<int64_t> TacticLists(UnitManager& m) {
    std::vector<int64_t> out;
    for (int32_t slot = 0; slot < kUnitSlots; ++slot) {
        const CUnitFormation* u = m.GetActiveUnit(slot);
        out.push_back(-1000 - slot);
        if (!u || !u->contactLists) continue;
        for (BtlNode* n = u->contactLists[kListTactic].Head(); n; n = n->next) {
            out.push_back(n->key);
            out.push_back(Identity(n->item));
        }
    }
    return out;
}

// The tactics (by lookup number) that pick their candidates among other
// units (sides 0-2 by word 20, a class word, a range), those whose own id is
// one of `ids` (all of them when none is given).
std::vector<int32_t> CandidateTactics(CGameData& db, std::initializer_list<int32_t> ids) {
    auto word = [](const CTactics* t, int w) {
        const uint8_t* r = t->Record() + 4 * w;
        return static_cast<uint32_t>(r[0]) | static_cast<uint32_t>(r[1]) << 8 | static_cast<uint32_t>(r[2]) << 16 |
               static_cast<uint32_t>(r[3]) << 24;
    };
    std::vector<int32_t> out;
    for (uint32_t k = 0; k < 256; ++k) {
        const CTactics* t = db.GetTacticsElement().GetTactics(k);
        if (!t) continue;
        const uint32_t mode = (word(t, 20) >> 9) & 7u;
        const bool classes = (word(t, 29) | word(t, 30) | word(t, 31) | word(t, 32) | word(t, 33)) != 0;
        if (mode > 2 || !classes || (word(t, 22) & 0x1FFFFFu) == 0) continue;
        const int32_t id = t->Get(TacticsField::id);
        if (ids.size() == 0 || std::find(ids.begin(), ids.end(), id) != ids.end()) out.push_back(static_cast<int32_t>(k));
    }
    return out;
}

// What one round changes before the collection runs again.
enum class TacticChange { kNone, kMoveEnemy, kMoveSelf, kConfuse, kLock, kFullEffect, kClass, kLeaderOnly, kRetreat,
                          kOtherTactic, kForeignAdd };

}  // namespace

// The collection that keeps a unit's list while its inputs hold, against the
// literal collection, after each kind of change to what it reads: the same
// candidates, keys and order for every unit, and kept lists among them.
TEST_F(UnitContactsTest, KeptTacticCandidatesMatchTheLiteralCollection) {
    platform::VirtualClockScope clock(4242);
    // Tactics of every kind among the units (ids taking turns), on both sides
    // those that pass over confused, locked or fully affected units.
    const std::vector<int32_t> any = CandidateTactics(*db, {}), free = CandidateTactics(*db, {31}),
                               full = CandidateTactics(*db, {32, 33, 34, 44});
    ASSERT_FALSE(any.empty());
    for (int32_t slot = 0; slot < kUnitSlots; ++slot) {
        const std::vector<int32_t>& from = slot % 4 == 0 && !free.empty() ? free : slot % 4 == 1 && !full.empty() ? full : any;
        entries[static_cast<std::size_t>(slot)].tacticId = from[static_cast<std::size_t>(slot / 4) % from.size()];
    }
    ASSERT_TRUE(Start(CrowdScript()));
    UnitManager& m = harness->Units();
    for (int32_t t = 0; t < kFightTick; ++t) ASSERT_EQ(harness->Tick(), 1);
    Lcg rng{99};
    Crowd(rng, 2, 300000);
    // Where the data has no tactic of candidates that passes over confused or
    // locked units (id 31) or fully affected ones (32), of those the units
    // hold every third takes the one id and every third the other for the
    // rounds (put back at the end).
    std::vector<std::pair<CTactics*, int32_t>> retagged;
    for (std::size_t k = 0; k < any.size(); ++k) {
        const int32_t id = k % 3 == 0 && free.empty() ? 31 : k % 3 == 1 && full.empty() ? 32 : -1;
        if (id < 0) continue;
        CTactics* t = db->GetTacticsElement().GetTactics(static_cast<uint32_t>(any[k]));
        retagged.emplace_back(t, t->Get(TacticsField::id));
        t->Set(TacticsField::id, id);
        ASSERT_EQ(t->Get(TacticsField::id), id);
    }
    constexpr TacticChange kChanges[] = {TacticChange::kNone,       TacticChange::kMoveEnemy, TacticChange::kMoveSelf,
                                         TacticChange::kConfuse,    TacticChange::kLock,      TacticChange::kFullEffect,
                                         TacticChange::kClass,      TacticChange::kLeaderOnly, TacticChange::kRetreat,
                                         TacticChange::kOtherTactic, TacticChange::kForeignAdd};
    const TacticTargetsMemo& memo = m.TacticMemo();
    const uint64_t hits0 = memo.hits;
    int64_t listed = 0;
    std::array<int32_t, std::size(kChanges)> changedLists{};
    for (int32_t round = 0; round < 120; ++round) {
        const std::size_t which = static_cast<std::size_t>(round) % std::size(kChanges);
        const TacticChange change = kChanges[which];
        SCOPED_TRACE("round " + std::to_string(round) + " change " + std::to_string(static_cast<int>(change)));
        m.UseLiteralUnitSteps(false);
        CollectAllTacticTargets(m);
        const uint64_t before = memo.hits;
        CollectAllTacticTargets(m);
        const std::vector<int64_t> unchanged = TacticLists(m);
        EXPECT_GT(memo.hits, before) << "a collection with nothing changed keeps lists";
        CUnitFormation* u = nullptr;
        for (int32_t tries = 0; tries < 64 && !u; ++tries) {
            CUnitFormation* c = m.GetActiveUnit(static_cast<int32_t>(rng.Next(kUnitSlots)));
            if (c && c->InUse() && c->leaderSoldier && !c->IsLeaderOnly()) u = c;
        }
        ASSERT_NE(u, nullptr);
        CUnitFormation* other = m.GetActiveUnit((u->unitIndex + 16) % 32);
        auto forAll = [&m](auto f) {
            for (int32_t slot = 0; slot < kUnitSlots; ++slot)
                if (CUnitFormation* v = m.GetActiveUnit(slot)) f(*v);
        };
        switch (change) {
        case TacticChange::kNone: break;
        case TacticChange::kMoveEnemy:
        case TacticChange::kMoveSelf: {
            CUnitFormation* moved = change == TacticChange::kMoveSelf || !other ? u : other;
            moved->leaderSoldier->position.x += rng.Between(-400000, 400000);
            moved->leaderSoldier->position.y += rng.Between(-400000, 400000);
            break;
        }
        // These three for every unit at once: a unit is a candidate of few collectors.
        case TacticChange::kConfuse: forAll([](CUnitFormation& v) { v.flags ^= kUnitConfused; }); break;
        case TacticChange::kLock:
            forAll([&](CUnitFormation& v) { v.lockedTarget = v.lockedTarget ? nullptr : other; });
            break;
        case TacticChange::kFullEffect:
            forAll([](CUnitFormation& v) { v.effectLevel = v.effectLevel == 3 ? 0 : 3; });
            break;
        case TacticChange::kClass: u->attackType = (u->attackType + 1) % 4; break;
        case TacticChange::kLeaderOnly: u->flags |= kUnitLeaderOnly; break;
        case TacticChange::kRetreat:
            if (u->orders) u->orders->Push(kOrderRetreat, nullptr, nullptr, nullptr);
            break;
        case TacticChange::kOtherTactic:
            if (u->unitIndex >= 0 && entries[static_cast<std::size_t>(u->unitIndex)].tacticId >= 0 && u->entry == &entries[static_cast<std::size_t>(u->unitIndex)])
                entries[static_cast<std::size_t>(u->unitIndex)].tacticId = any[rng.Next(static_cast<uint32_t>(any.size()))];
            break;
        case TacticChange::kForeignAdd:
            // A list changed by another hand is built again.
            if (u->contactLists) u->contactLists[kListTactic].Add(123, other ? other : u, false);
            break;
        }
        CollectAllTacticTargets(m);
        const std::vector<int64_t> kept = TacticLists(m);
        m.UseLiteralUnitSteps(true);
        CollectAllTacticTargets(m);
        const std::vector<int64_t> literal = TacticLists(m);
        m.UseLiteralUnitSteps(false);
        ASSERT_EQ(kept, literal);
        listed += static_cast<int64_t>(literal.size()) - kUnitSlots;
        changedLists[which] += literal != unchanged ? 1 : 0;
        // Undo what would end the unit's part in later rounds.
        u->flags &= ~kUnitLeaderOnly;
        if (change == TacticChange::kRetreat && u->orders) u->orders->Pop();
    }
    EXPECT_GT(memo.hits, hits0);
    EXPECT_GT(listed, 200) << "units found tactic candidates";
    // Each change but none changed some unit's list in some round (a list
    // written by another hand is only to be built again: the equality above).
    for (std::size_t i = 1; i + 1 < std::size(kChanges); ++i) EXPECT_GT(changedLists[i], 0) << "change " << i;
    for (const auto& [t, id] : retagged) t->Set(TacticsField::id, id);
    EXPECT_EQ(changedLists[0], 0);
    harness->Release();
}
