// The unit's per-tick state step: a running effect counts in whichever slot it
// runs, and the tactic candidates follow the tactic's reach, side mode and
// classes and the ground under the leaders.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <vector>

#include "tests/battle/SceneKit.h"
#include "battle/core/BattleMath.h"
#include "battle/field/GroundGrid.h"
#include "battle/scene/BattleHarness.h"
#include "battle/setup/BattleSetup.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitRules.h"
#include "battle/units/UnitSoldier.h"
#include "data/GameData.h"
#include "data/records/Military.h"

namespace {

using namespace battle;

// The fixture starts no battle. The tests call harness->Start themselves, the candidates test once
// for each row of its table, and release the harness afterwards.
class UnitStateTest : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        // Runs before the test body, so the balance is in place by the time a test starts its
        // battle.
        UseBattleBalance();
    }
};

// One effect in one slot, every other slot free: the effective stats, the
// combat values and the effect's clock see it whichever slot it is in.
TEST_F(UnitStateTest, AnEffectCountsInEverySlot) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    CUnitFormation* u = harness->Units().GetActiveUnit(0);
    ASSERT_TRUE(u && u->entry);
    const CTactics* t = db->GetTacticsElement().GetTactics(3);
    ASSERT_NE(t, nullptr);
    const BattleUnitEntry& e = *u->entry;
    // An effective stat is expected to be at least 1, so an entry value of 0 still gives 1. The
    // order is leadership, war, intelligence, the same order GetEffectiveStat takes its index in.
    const std::array<int32_t, 3> plain{std::max(1, e.leadership), std::max(1, e.war), std::max(1, e.intelligence)};
    for (int32_t slot = 0; slot < kEffectSlots; ++slot) {
        // Blanks what the previous round left, so that the slot under test is the only one that
        // can raise a value.
        for (EffectSlot& s : u->effectSlots) s = EffectSlot{};
        EXPECT_EQ(u->GetEffectiveStats(), plain) << "slot " << slot;
        // The baseline has to be taken while the slots are blank, because the later checks only
        // ask that the values grew from it.
        u->RecalcCombatParams();
        const int32_t sight = u->sightRange, closeAttack = u->closeAttack, defence = u->defence;
        EffectSlot& s = u->effectSlots[static_cast<std::size_t>(slot)];
        // The tactic pointer marks a slot as in use; it is null again once the effect has run out.
        s.tactic = t;
        s.timeLeft = 1000;
        s.leadership = 30, s.war = 20, s.intelligence = 25;
        s.attack = 4, s.defence = 6;
        // The factors count in tenths: 10 leaves a value as it is, and the sight factor of 20
        // below doubles it.
        s.speedFactor = s.rateFactor = 10;
        s.sightFactor = 20;
        const std::array<int32_t, 3> raised{std::max(1, e.leadership + 30), std::max(1, e.war + 20),
                                            std::max(1, e.intelligence + 25)};
        EXPECT_EQ(u->GetEffectiveStats(), raised) << "slot " << slot;
        for (int32_t which = 0; which < 3; ++which)
            EXPECT_EQ(u->GetEffectiveStat(which), raised[static_cast<std::size_t>(which)]) << "slot " << slot;
        // The combat values are stored fields, so they show the effect only after another
        // recalculation.
        u->RecalcCombatParams();
        EXPECT_GT(u->sightRange, sight) << "slot " << slot << ": twice the sight factor";
        EXPECT_GT(u->closeAttack, closeAttack) << "slot " << slot;
        EXPECT_GT(u->defence, defence) << "slot " << slot;
        // One call takes 100 off the clock: 1000 becomes 900 and the effect stays. From 100 it
        // reaches 0, which frees the slot.
        TickEffects(*u);
        EXPECT_EQ(s.timeLeft, 900) << "slot " << slot;
        EXPECT_EQ(s.tactic, t) << "slot " << slot;
        s.timeLeft = 100;
        TickEffects(*u);
        EXPECT_EQ(s.tactic, nullptr) << "slot " << slot << ": the effect ran out";
    }
    harness->Release();
}

// The tactic record's words the candidates read: word 20 bits 9-11 the side
// mode (0 friends, 1 enemies, 3 the unit itself), word 22 the reach in cells,
// words 29-33 the classes it applies to.
void SetWord(uint8_t* r, int w, uint32_t v) {
    // Lowest byte first, whatever the host's byte order. Word 20 starts at byte 80, and 0x1234 is
    // stored as 34 12 00 00.
    for (int b = 0; b < 4; ++b) r[4 * w + b] = static_cast<uint8_t>(v >> (8 * b));
}
// The inverse of SetWord. Each byte is widened to unsigned before the shift, so a high top byte
// does not land in a sign bit.
uint32_t GetWord(const uint8_t* r, int w) {
    uint32_t v = 0;
    for (int b = 0; b < 4; ++b) v |= static_cast<uint32_t>(r[4 * w + b]) << (8 * b);
    return v;
}

// One row of the table: how the tactic record is set, what is changed by hand, and whether the
// probe must then be in the user's tactic list. A null edit leaves the common layout alone.
struct CandidateCase {
    const char* what;
    uint32_t mode;
    uint32_t classes;  // bit c: the tactic applies to class c
    // Edits of the probe unit (and the user) before the collection.
    void (*edit)(CUnitFormation& user, CUnitFormation& probe, CBtlGroundGrid& g);
    bool listed;
};

// Distances and ground are taken at the leader, so the rows move leaderSoldier and not the unit's
// own position.
Vec2 LeaderAt(const CUnitFormation& u) {
    Vec2 p;
    return u.GetPosition(p);
}

// The probe stands 10 cells beside the user; the reach is 20 cells.
const CandidateCase kCandidateCases[] = {
    {"an enemy in reach", 1, 0x1Fu, nullptr, true},
    {"a friend for an enemy tactic", 1, 0x1Fu, [](CUnitFormation& u, CUnitFormation& p, CBtlGroundGrid&) { p.side = u.side; }, false},
    {"a friend for a friendly tactic", 0, 0x1Fu, [](CUnitFormation& u, CUnitFormation& p, CBtlGroundGrid&) { p.side = u.side; }, true},
    {"an enemy for a friendly tactic", 0, 0x1Fu, nullptr, false},
    {"an enemy out of reach", 1, 0x1Fu,
     [](CUnitFormation& u, CUnitFormation& p, CBtlGroundGrid&) {
         // 30 cells against a reach of 20, in place of the usual 10.
         p.leaderSoldier->position = {LeaderAt(u).x + 30 * kCellFixed, LeaderAt(u).y};
     },
     false},
    {"a leader without troops", 1, 0x1Fu, [](CUnitFormation&, CUnitFormation& p, CBtlGroundGrid&) { p.flags |= kUnitLeaderOnly; }, false},
    {"another class only", 1, 0x1Fu, [](CUnitFormation&, CUnitFormation& p, CBtlGroundGrid&) { p.attackType = 7; }, false},
    {"the probe's class", 1, 0u, [](CUnitFormation&, CUnitFormation& p, CBtlGroundGrid&) { p.attackType = 2; }, false},
    {"the probe's class set", 1, 1u << 2, [](CUnitFormation&, CUnitFormation& p, CBtlGroundGrid&) { p.attackType = 2; }, true},
    {"a siege class", 1, 1u << 4,
     [](CUnitFormation&, CUnitFormation& p, CBtlGroundGrid&) {
         // Troop kind 4 with attack type 3 counts as class 4, the one bit set in this row's mask.
         p.attackType = 3;
         p.troopKind = 4;
     },
     true},
    {"siege without its class", 1, 0x0Fu,
     [](CUnitFormation&, CUnitFormation& p, CBtlGroundGrid&) {
         // The mask 0x0F holds bit 3, the attack type's own number, but not bit 4. The probe is
         // still left out, so the class does not come from the attack type alone.
         p.attackType = 3;
         p.troopKind = 4;
     },
     false},
    {"the probe on another height", 1, 0x1Fu,
     [](CUnitFormation&, CUnitFormation& p, CBtlGroundGrid& g) { g.CellOfPoint(LeaderAt(p)).level += 1; }, false},
    {"the probe on water on another height", 1, 0x1Fu,
     [](CUnitFormation&, CUnitFormation& p, CBtlGroundGrid& g) {
         // The same height difference as in the row before, but the restricted flag on the probe's
         // cell lifts the height condition.
         GroundCell& c = g.CellOfPoint(LeaderAt(p));
         c.level += 1;
         c.flags |= kCellRestricted;
     },
     true},
    {"the user on water, the probe on another height", 1, 0x1Fu,
     [](CUnitFormation& u, CUnitFormation& p, CBtlGroundGrid& g) {
         // The flag lifts the condition from the user's side too: here the probe's cell is raised
         // and only the user's is restricted.
         g.CellOfPoint(LeaderAt(p)).level += 1;
         g.CellOfPoint(LeaderAt(u)).flags |= kCellRestricted;
     },
     true},
    {"a stopped user", 1, 0x1Fu, [](CUnitFormation& u, CUnitFormation&, CBtlGroundGrid&) { u.flags |= kUnitStopped; }, false},
};

// Rewrites one tactic record in place for each row, gives that tactic to the user, collects the
// targets and looks for the probe in the list.
TEST_F(UnitStateTest, TacticCandidatesFollowReachSidesClassesAndGround) {
    const uint32_t id = 5;
    uint8_t* record = db->GetTacticsElement().RecordBytes(id);
    ASSERT_NE(record, nullptr);
    // 34 words, 136 bytes, reach just past word 33, the last one edited. The copy is also what
    // words 20 and 22 are built from, so no row inherits the settings of the one before.
    std::vector<uint8_t> saved(record, record + 4 * 34);
    for (const CandidateCase& c : kCandidateCases) {
        // A fresh battle for each row, since the edits change sides, flags, classes and cells.
        ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
        UnitManager& m = harness->Units();
        CUnitFormation* u = m.GetActiveUnit(0);
        CUnitFormation* p = m.GetActiveUnit(16);
        ASSERT_TRUE(u && p && u->entry && u->leaderSoldier && p->leaderSoldier && u->contactLists) << c.what;
        // The entry is written through the unit's const pointer, so its tactic is kept here and
        // put back before the release.
        BattleUnitEntry& entry = const_cast<BattleUnitEntry&>(*u->entry);
        const int32_t tactic = entry.tacticId;
        entry.tacticId = static_cast<int32_t>(id);
        // Clears bits 9-11 and puts the mode there: mode 1 sets 0x200, and the word's other bits
        // stay as saved.
        SetWord(record, 20, (GetWord(saved.data(), 20) & ~(7u << 9)) | c.mode << 9);
        // The reach takes the low 21 bits, in units of 1024 position steps.
        SetWord(record, 22, (GetWord(saved.data(), 22) & ~0x1FFFFFu) | 20u * (kCellFixed >> 10));
        // A nonzero word switches its class on. The mask 1 << 2 writes 3 to word 31 and 0 to the
        // other four.
        for (int k = 0; k < 5; ++k) SetWord(record, 29 + k, (c.classes >> k) & 1u ? 1u + static_cast<uint32_t>(k) : 0u);
        // Every other unit far away on ground of its own; the two on level ground.
        CBtlGroundGrid& g = harness->Grid();
        const Vec2 at = LeaderAt(*u);
        // 60 cells away is three times the reach, so no other unit can be listed.
        for (int32_t slot = 0; slot < kUnitSlots; ++slot)
            if (CUnitFormation* v = m.GetActiveUnit(slot); v && v != u && v != p && v->leaderSoldier)
                v->leaderSoldier->position = {at.x, at.y + 60 * kCellFixed};
        p->leaderSoldier->position = {at.x + 10 * kCellFixed, at.y};
        p->attackType = 0;
        p->troopKind = 1;
        GroundCell& uc = g.CellOfPoint(at);
        GroundCell& pc = g.CellOfPoint(LeaderAt(*p));
        // With both cells level, raising one by 1 is the only height difference a row can bring
        // in.
        pc.level = uc.level;
        // The flag on either cell would lift the height condition, so both start without it.
        uc.flags &= ~kCellRestricted;
        pc.flags &= ~kCellRestricted;
        u->attackType = 0;
        u->troopKind = 1;
        // The edit comes last so that it overrides the common layout, such as the probe's class or
        // distance.
        if (c.edit) c.edit(*u, *p, g);
        CollectTacticTargets(*u);
        EXPECT_EQ(u->contactLists[kListTactic].FindItem(p) != nullptr, c.listed) << c.what;
        // The unit's own entry for a friendly tactic (its own class, distance 0).
        const bool self = c.mode == 0 && (c.classes & 1u) && !(u->flags & kUnitStopped);
        // With mode 0, class bit 0 set and the user not stopped, the user lists itself; in the
        // mode 1 rows it must not.
        EXPECT_EQ(u->contactLists[kListTactic].FindItem(u) != nullptr, self) << c.what;
        entry.tacticId = tactic;
        harness->Release();
    }
    // The record belongs to the game data, not to a battle, so releasing the harness does not undo
    // the edits.
    std::memcpy(record, saved.data(), saved.size());
}

}  // namespace
