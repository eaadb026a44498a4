// The units' per-tick steps remember answers between ticks (figure targets,
// leader cells, combat values, formation groups, the unit layers' marks):
// every battle must come out as the literal steps give it, tick by tick, down
// to every figure, row, combat value and layer bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <cstdlib>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <span>
#include <string>
#include <vector>

#include "tests/battle/BattleDeepHash.h"
#include "tests/battle/SceneKit.h"
#include "tests/battle/TestDraws.h"
#include "battle/core/BattleMath.h"
#include "battle/core/BattleState.h"
#include "battle/setup/BattleSetup.h"
#include "battle/field/GroundGrid.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/scene/BattleHarness.h"
#include "battle/units/UnitCommands.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitMovement.h"
#include "battle/units/RouteFollow.h"
#include "battle/units/UnitRules.h"
#include "battle/units/UnitSoldier.h"
#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/records/Military.h"
#include "platform/Clock.h"
#include "tools/world/BattleBalance.h"
#include "tools/world/BattleMaps.h"

namespace {

using namespace battle;
using battle::test::Fnv;
using StepLcg = battle::test::TestLcg;
using battle::test::CombatValues;
using battle::test::DeepHash;

class UnitStepsTest : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        UseBattleBalance();
    }

    // Hand edits of the battle between ticks (the same in both runs).
    using Edit = void (*)(BattleHarness&, int32_t tick);

    struct Played {
        std::vector<uint64_t> hashes;
        bool moved = false;         // some unit left its first position
        int64_t settledTicks = 0;   // unit ticks that ended with the figures found settled
        std::array<uint64_t, 2> contactHits{};  // contact steps that put their kept answer back: unit part, figures'
        // Unit ticks that ended with the state step's quiet steps and its quick combat key kept.
        int64_t quietTicks = 0, quickTicks = 0;
        // Those of the quiet ones whose unit was out of the battle, and those whose
        // unit was in it without troops.
        int64_t outQuietTicks = 0, noTroopsQuietTicks = 0;
        uint64_t marksByParts = 0;  // commits of the unit marks written by parts
    };

    bool Start(const std::vector<ScriptedCommand>& script, const HarnessOptions& options, bool fill) {
        return battle::test::StartBattle(*harness, *setup, script, options, fill, entries);
    }

    Played Play(bool literal, const std::vector<ScriptedCommand>& script, int32_t ticks, Edit edit,
                const HarnessOptions& options = {0, -1, 0, 0, 0}, bool fill = false) {
        Played p;
        // The figures' own offsets are drawn from the clock: the same time for both runs.
        platform::VirtualClockScope clock(424242);
        if (!Start(script, options, fill)) return p;
        UnitManager& m = harness->Units();
        m.UseLiteralUnitSteps(literal);
        // The quiet-tick check: every quiet tick runs in full as well and must
        // write the same bytes. The sanitizer build checks every battle (and
        // stops at a difference); elsewhere ctest's
        // UnitStepsTest.UnderTheQuietTickCheck asks for it.
        const bool askCheck = std::getenv("VEXOR_VERIFY_QUIET_TICKS") != nullptr;
        if (askCheck) m.VerifyQuietTicks(true);
        const ContactsMemo& kept = m.KeptContacts();
        const uint64_t unitHits = kept.unitHits, figureHits = kept.figureHits;
        const CBtlGroundGrid* grid = m.Context().grid;
        const uint64_t byParts = grid ? grid->MarkCommits().byParts : 0;
        S().reservePool = {2000, 2000};
        std::vector<Vec2> start;
        for (int32_t slot = 0; slot < kUnitSlots; ++slot)
            if (const CUnitFormation* u = m.GetActiveUnit(slot)) start.push_back(u->position);
        for (int32_t t = 0; t < ticks; ++t) {
            if (edit) {
                edit(*harness, t);
                // A write between ticks: the next tick runs in full.
                m.Disturb();
            }
            const bool going = harness->Tick() == 1;
            p.hashes.push_back(DeepHash(*harness));
            for (int32_t slot = 0; slot < kUnitSlots; ++slot)
                if (const CUnitFormation* u = m.GetActiveUnit(slot)) {
                    p.settledTicks += u->settledFigures.valid ? 1 : 0;
                    p.quietTicks += u->combatMemo.quiet.valid ? 1 : 0;
                    p.outQuietTicks += u->combatMemo.quiet.valid && (u->flags & kUnitOut) ? 1 : 0;
                    p.noTroopsQuietTicks += u->combatMemo.quiet.valid && !(u->flags & kUnitOut) && u->troops <= 0 ? 1 : 0;
                    p.quickTicks += u->combatMemo.quick.valid ? 1 : 0;
                }
            if (!going) break;
        }
        std::size_t i = 0;
        for (int32_t slot = 0; slot < kUnitSlots; ++slot)
            if (const CUnitFormation* u = m.GetActiveUnit(slot); u && i < start.size())
                p.moved = p.moved || !(u->position == start[i++]);
        p.contactHits = {kept.unitHits - unitHits, kept.figureHits - figureHits};
        p.marksByParts = grid ? grid->MarkCommits().byParts - byParts : 0;
        EXPECT_EQ(m.QuietStats().failures, 0u) << m.QuietStats().firstFailure;
        if (askCheck) m.VerifyQuietTicks(false);
        harness->Release();
        harness->SetScript({});
        return p;
    }

    void ExpectLiteral(const std::vector<ScriptedCommand>& script, int32_t ticks, Edit edit,
                       const HarnessOptions& options = {0, -1, 0, 0, 0}, bool fill = false) {
        const std::vector<uint64_t> literal = Play(true, script, ticks, edit, options, fill).hashes;
        const std::vector<uint64_t> kept = Play(false, script, ticks, edit, options, fill).hashes;
        ASSERT_GT(literal.size(), 50u);
        ASSERT_EQ(literal.size(), kept.size());
        for (std::size_t t = 0; t < literal.size(); ++t) ASSERT_EQ(literal[t], kept[t]) << "first difference at tick " << t;
    }

    // The standing-route edits' check (below): literal and kept steps tick by tick.
    void ExpectStandingRoutesLiteral(std::span<const struct RouteStandRow> rows);

    std::vector<BattleUnitEntry> entries;
};

// Both sides attack and then charge: moving units, fights, losses, re-forming.
std::vector<ScriptedCommand> ChargeScript() {
    std::vector<ScriptedCommand> s;
    s.push_back({1, 0, kCmdAttack, {0x0000FFFF, 33, 0}});
    s.push_back({1, 1, kCmdAttack, {static_cast<int32_t>(0xFFFF0000u), 0, 0}});
    s.push_back({40, 0, kCmdCharge, {0x0000FFFE, 16, 0}});
    s.push_back({40, 1, kCmdCharge, {static_cast<int32_t>(0xFFFE0000u), 1, 0}});
    s.push_back({80, 0, kCmdAddWaypoint, {0x3, 4000 << 10, 4000 << 10}});
    s.push_back({81, 0, kCmdClearWaypoints, {0x3, 0, 0}});
    return s;
}

TEST_F(UnitStepsTest, AFightingBattleMatchesTheLiteralStepsEveryTick) {
    ExpectLiteral(ChargeScript(), 1200, nullptr);
}

// Units walking and charging while what their rows' and figures' steps read is
// edited by hand between ticks: the unit's speed up and down (the terrain's
// speed and its bounds follow it, the move of a row lagging steadily stays),
// its movement column, the ground under its rows, the spacing and the rows'
// facings. Each row edits every walking unit every few ticks; the kept steps
// must give the literal ones tick by tick, and the kept run's rows and
// figures must have put kept answers back.
struct MovingEditRow {
    const char* what;
    void (*edit)(BattleHarness& h, CUnitFormation& u, int32_t tick);
    int32_t every;  // ticks between edits
};

const MovingEditRow kMovingEdits[] = {
    {"the speed up", [](BattleHarness&, CUnitFormation& u, int32_t) { u.speed = u.speed * 3 / 2; }, 5},
    {"the speed down", [](BattleHarness&, CUnitFormation& u, int32_t) { u.speed = u.speed / 3; }, 4},
    {"the speed to none", [](BattleHarness&, CUnitFormation& u, int32_t) { u.speed = 0; }, 9},
    {"the movement column", [](BattleHarness&, CUnitFormation& u, int32_t t) { u.movementColumn = (t / 6) % 11; }, 6},
    {"the ground under the rows", [](BattleHarness& h, CUnitFormation& u, int32_t t) {
         // Marsh, hill and wood by turns under every row's point.
         static constexpr uint8_t kKinds[] = {6, 7, 21, 0};
         CBtlGroundGrid& g = h.Grid();
         for (int32_t k = 0; k < kFormationRows; ++k) {
             const Vec2 p = u.rows[kRowPoints][k];
             g.CellAt(CBtlGroundGrid::AbsoluteCellOf(p.x), CBtlGroundGrid::AbsoluteCellOf(p.y)).terrainType =
                 kKinds[static_cast<std::size_t>((t / 3 + k) % 4)];
         }
         g.ForgetDerivedCells();
     }, 3},
    {"the spacing", [](BattleHarness&, CUnitFormation& u, int32_t) { u.formationState ^= 1; }, 7},
    {"a row's facing", [](BattleHarness&, CUnitFormation& u, int32_t t) {
         const Vec2 f = u.rows[kRowFacings][3];
         u.rows[kRowFacings][3 + t % 5] = {-f.y, f.x};
         u.RenewRows();  // a writer of the rows renews them
     }, 4},
};

int32_t g_movingRow = 0;
int32_t g_movingEdits = 0;  // units edited while walking
std::array<uint64_t, 2> g_rowStepHits{};  // the units' rows' moves and steps put back, as the last tick left them

void EditMovingUnits(BattleHarness& h, int32_t tick) {
    if (tick == 0) g_movingEdits = 0;
    UnitManager& m = h.Units();
    g_rowStepHits = {};
    for (int32_t slot = 0; slot < kUnitSlots; ++slot)
        if (const CUnitFormation* u = m.GetActiveUnit(slot))
            g_rowStepHits[0] += u->rowStepMemo.lengthHits, g_rowStepHits[1] += u->rowStepMemo.stepHits;
    const MovingEditRow& row = kMovingEdits[g_movingRow];
    if (tick < 8 || tick % row.every != 0) return;
    for (int32_t slot = 0; slot < kUnitSlots; ++slot) {
        CUnitFormation* u = m.GetActiveUnit(slot);
        if (!u || !u->rows[kRowPoints] || u->position == u->moveTarget) continue;
        row.edit(h, *u, tick);
        ++g_movingEdits;
    }
}

TEST_F(UnitStepsTest, MovingUnitsFollowEveryEditedInputOfTheirRowsAndFigures) {
    for (g_movingRow = 0; g_movingRow < static_cast<int32_t>(std::size(kMovingEdits)); ++g_movingRow) {
        const char* what = kMovingEdits[g_movingRow].what;
        const Played literal = Play(true, ChargeScript(), 240, EditMovingUnits);
        const int32_t literalEdits = g_movingEdits;
        EXPECT_EQ(g_rowStepHits[0] + g_rowStepHits[1], 0u) << what << ": the literal steps keep nothing";
        const Played kept = Play(false, ChargeScript(), 240, EditMovingUnits);
        EXPECT_GT(literalEdits, 20) << what << ": units edited while walking";
        EXPECT_EQ(g_movingEdits, literalEdits) << what;
        ASSERT_EQ(literal.hashes.size(), kept.hashes.size()) << what;
        for (std::size_t t = 0; t < literal.hashes.size(); ++t)
            ASSERT_EQ(literal.hashes[t], kept.hashes[t]) << what << ": first difference at tick " << t;
        EXPECT_GT(g_rowStepHits[0], 100u) << what << ": rows' moves kept";
        EXPECT_GT(g_rowStepHits[1], 100u) << what << ": rows' steps kept";
    }
}

// A vector scaled to a length: the quotients of each component by the
// vector's own length, truncated and saturated. The table holds worked-out
// answers on both sides of the halving border and at the saturating lengths;
// the sweep then asks every component across that border (and random pairs)
// against the general scaling by the vector's length.
TEST_F(UnitStepsTest, AVectorScaledToALengthIsItsQuotientsByItsOwnLength) {
    struct Row {
        Vec2 v;
        int32_t length;
        Vec2 expected;
    };
    const Row rows[] = {
        {{-3, 4}, 32768, {-19660, 26214}},
        {{32766, 32766}, 32768, {23170, 23170}},
        {{32766, -32767}, 32768, {23170, -23171}},
        {{-1, 0}, INT32_MIN, {INT32_MAX, 0}},
        {{1, 0}, INT32_MIN, {INT32_MIN, 0}},
        {{0, -32766}, INT32_MAX, {0, -INT32_MAX}},
        {{40001, 0}, INT32_MAX, {INT32_MAX, 0}},
        {{7, -24}, -1000, {-280, 960}},
        {{0, 0}, 5, {0, 0}},
    };
    for (const Row& r : rows) EXPECT_EQ(ScaleVectorToLength(r.v, r.length), r.expected) << r.v.x << "," << r.v.y;
    const int32_t lengths[] = {0, 1, -1, 4416, 32768, 10240 * 6, INT32_MAX, INT32_MIN, INT32_MIN + 1};
    const int32_t others[] = {0, 1, -1, 2, 181, -4000, 32765, 32766, -32766, 32767, -32767, 32768, 65533};
    int mismatches = 0;
    auto check = [&](Vec2 v, int32_t length) {
        const Vec2 general = ScaleVector(v, length, IntVectorLength(v.x, v.y));
        if (!(ScaleVectorToLength(v, length) == general) && ++mismatches < 5)
            ADD_FAILURE() << v.x << "," << v.y << " to " << length;
    };
    for (int32_t x = -33000; x <= 33000; ++x)
        for (int32_t y : others)
            for (int32_t length : lengths) {
                check({x, y}, length);
                check({y, x}, length);
            }
    uint32_t seed = 12345;
    auto next = [&seed] { return seed = seed * 1664525u + 1013904223u; };
    for (int i = 0; i < 200000; ++i) {
        const Vec2 v{static_cast<int32_t>(next() % 65535) - 32767, static_cast<int32_t>(next() % 65535) - 32767};
        check(v, lengths[next() % std::size(lengths)]);
        check(v, static_cast<int32_t>(next()));
    }
    EXPECT_EQ(mismatches, 0);
}

// The sighting step tells the presentation of every enemy newly sighted by a
// player's side, in its list's order, as the literal step does; its known
// masks are in the deep hash. Both sides close in and sight each other, so the
// battle has alerts to tell, and the quick battle (which tells none) is played too.
std::vector<uint32_t> g_knownMasks;  // both sides' known masks as each tick left them

TEST_F(UnitStepsTest, SightingAlertsMatchTheLiteralSteps) {
    for (const int32_t quick : {0, 1}) {
        struct Run {
            std::vector<uint64_t> hashes;
            std::vector<uint32_t> known;
            std::vector<std::string> alerts;
        };
        auto play = [&](bool literal) {
            RecordingScenePresentation shown;
            shown.quietCues = true;
            harness->SetPresentation(&shown);
            // The player leads side 1, whose units sight the first side's as they close in.
            HarnessOptions o{60, -1, quick, 0, 0};
            g_knownMasks.clear();
            Run r;
            r.hashes = Play(literal, ChargeScript(), 600, [](BattleHarness& h, int32_t) {
                           g_knownMasks.push_back(h.Units().KnownMask(0));
                           g_knownMasks.push_back(h.Units().KnownMask(1));
                       }, o).hashes;
            harness->SetPresentation(nullptr);
            r.known = g_knownMasks;
            r.alerts = shown.Of("alert");
            return r;
        };
        const Run literal = play(true);
        const Run kept = play(false);
        ASSERT_GT(literal.hashes.size(), 100u);
        EXPECT_EQ(literal.hashes, kept.hashes) << "quick " << quick;
        EXPECT_EQ(literal.known, kept.known) << "quick " << quick;
        EXPECT_EQ(literal.alerts, kept.alerts) << "quick " << quick;
        const auto foreign = std::count_if(literal.known.begin(), literal.known.end(),
                                           [](uint32_t k) { return (k & 0xFFFFu) && (k & 0xFFFF0000u); });
        EXPECT_GT(foreign, 0) << "a side knows enemy units";
        if (quick == 0) {
            EXPECT_GT(literal.alerts.size(), 1u) << "enemies sighted";
        } else {
            EXPECT_TRUE(literal.alerts.empty());
        }
    }
}

// Whole battles of every kind, the literal steps against the kept ones: the
// deep hash of every tick must agree, the literal run keeps nothing, and the
// battle does what its row says: standing units settle and their contact steps
// put their kept answers back (both parts); moving ones leave their places.
// "All slots": the set-up's units and copies of each side's first unit stacked
// on it fill all 32 slots.
struct BattleKindRow {
    const char* what;
    int32_t quick;
    int32_t ai;  // HarnessOptions::ai
    bool charge;  // both sides attack, then charge
    bool fill;
    int32_t ticks;
    bool stands;  // nobody is ordered anywhere (stacked copies may still step apart at first)
    int32_t moves;  // some unit leaves its first place: 1 yes, 0 no, -1 not asked
};

const BattleKindRow kBattleKinds[] = {
    {"idle", 0, 0, false, false, 300, true, 0},
    {"idle, quick", 1, 0, false, false, 300, true, 0},
    {"idle, all slots", 0, 0, false, true, 600, true, -1},
    {"idle, all slots, quick", 1, 0, false, true, 400, true, -1},
    {"scripted, quick", 1, 0, true, false, 900, false, 1},
    {"scripted into contact, all slots", 0, 0, true, true, 900, false, 1},
    {"AI against AI", 0, 1, false, false, 900, false, 1},
    {"AI against AI, quick", 1, 1, false, false, 900, false, 1},
    {"AI against AI, all slots, quick", 1, 1, false, true, 600, false, 1},
};

TEST_F(UnitStepsTest, EveryKindOfBattleMatchesTheLiteralStepsEveryTick) {
    const std::map<int32_t, std::vector<uint8_t>>& data = SampleBattleResources();
    resources.data = data;
    for (const BattleKindRow& row : kBattleKinds) {
        HarnessOptions o;
        o.quick = row.quick;
        o.ai = row.ai;
        if (row.ai == 0) o.firstRulerSlot = 0;
        const std::vector<ScriptedCommand> script = row.charge ? ChargeScript() : std::vector<ScriptedCommand>{};
        const Played literal = Play(true, script, row.ticks, nullptr, o, row.fill);
        const Played kept = Play(false, script, row.ticks, nullptr, o, row.fill);
        ASSERT_GT(literal.hashes.size(), 100u) << row.what;
        ASSERT_EQ(literal.hashes.size(), kept.hashes.size()) << row.what;
        for (std::size_t t = 0; t < literal.hashes.size(); ++t)
            ASSERT_EQ(literal.hashes[t], kept.hashes[t]) << row.what << ": first difference at tick " << t;
        if (row.moves >= 0) {
            EXPECT_EQ(literal.moved, row.moves == 1) << row.what;
        }
        EXPECT_EQ(literal.settledTicks, 0) << row.what << ": the literal steps keep nothing";
        EXPECT_EQ(literal.contactHits[0] + literal.contactHits[1], 0u) << row.what;
        EXPECT_EQ(literal.quietTicks + literal.quickTicks, 0) << row.what << ": the literal steps keep nothing";
        EXPECT_EQ(literal.marksByParts, 0u) << row.what << ": the literal steps clear and mark every tick";
        if (row.moves == 1) {
            EXPECT_GT(kept.marksByParts, 10u) << row.what << ": moving units' marks are written by parts";
        }
        if (row.stands) {
            EXPECT_GT(kept.quietTicks, static_cast<int64_t>(kept.hashes.size())) << row.what << ": quiet state steps";
            EXPECT_GT(kept.quickTicks, static_cast<int64_t>(kept.hashes.size())) << row.what << ": quick combat keys";
            EXPECT_GT(kept.settledTicks, static_cast<int64_t>(kept.hashes.size())) << row.what << ": units settle";
            EXPECT_GT(kept.contactHits[0], static_cast<uint64_t>(row.ticks / 4)) << row.what << ": contact steps kept";
            EXPECT_GT(kept.contactHits[1], static_cast<uint64_t>(row.ticks / 40)) << row.what << ": full refreshes kept";
        }
    }
}

// AI battles on the castle with its AI layout (the points the AI holds, takes
// and measures units against), the literal steps against the kept ones tick
// by tick: the AI's kept answers must lead to the same orders.
struct AiLayoutRow {
    const char* what;
    int32_t quick;
    bool fill;
    int32_t ticks;
};

const AiLayoutRow kAiLayoutBattles[] = {
    {"AI against AI with the layout", 0, false, 900},
    {"AI against AI with the layout, quick", 1, false, 900},
    {"AI against AI with the layout, all slots, quick", 1, true, 600},
};

TEST_F(UnitStepsTest, AiBattlesWithTheAiLayoutMatchTheLiteralStepsEveryTick) {
    resources.data = world::MakeBattlefieldResources(mapCode, true);
    resources.data[663] = world::MakeFormationGridTable();
    resources.data[664] = world::MakeFormationCountTable();
    for (const AiLayoutRow& row : kAiLayoutBattles) {
        HarnessOptions o;
        o.quick = row.quick;
        o.ai = 1;
        const Played literal = Play(true, {}, row.ticks, nullptr, o, row.fill);
        const Played kept = Play(false, {}, row.ticks, nullptr, o, row.fill);
        ASSERT_GT(literal.hashes.size(), 100u) << row.what;
        ASSERT_EQ(literal.hashes.size(), kept.hashes.size()) << row.what;
        for (std::size_t t = 0; t < literal.hashes.size(); ++t)
            ASSERT_EQ(literal.hashes[t], kept.hashes[t]) << row.what << ": first difference at tick " << t;
        EXPECT_TRUE(literal.moved) << row.what;
        EXPECT_GT(kept.marksByParts, 10u) << row.what << ": moving units' marks are written by parts";
    }
}

// Units standing still while the ground, their facing and their formation change
// under them: every remembered answer must notice.
int32_t g_editSlot = -1;

void EditStandingUnits(BattleHarness& h, int32_t tick) {
    UnitManager& m = h.Units();
    CBtlGroundGrid& g = h.Grid();
    if (tick == 0) g_editSlot = -1;
    if (tick == 10) {
        // The unit standing on the clearest ground (most figure targets kept).
        int32_t best = 0;
        for (int32_t slot = 0; slot < kUnitSlots; ++slot) {
            const CUnitFormation* v = m.GetActiveUnit(slot);
            int32_t n = 0;
            for (BtlNode* k = v ? v->soldierList.Head() : nullptr; k; k = k->next)
                n += static_cast<const CUnitSoldier*>(k->item)->targetMemo.serial != 0 ? 1 : 0;
            if (n > best) best = n, g_editSlot = slot;
        }
    }
    CUnitFormation* u = g_editSlot >= 0 ? m.GetActiveUnit(g_editSlot) : nullptr;
    if (!u || !u->rows[kRowPoints]) return;
    switch (tick) {
    case 20: {
        // A post in the front row's cell, with the obstacle marks around it.
        const Vec2 p = u->rows[kRowPoints][0];
        const int cx = CBtlGroundGrid::AbsoluteCellOf(p.x), cy = CBtlGroundGrid::AbsoluteCellOf(p.y);
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                GroundCell& c = g.CellAt(cx + dx, cy + dy);
                c.flags |= (dx == 0 && dy == 0 ? kCellImpassable : 0u) | kCellNearObstacle;
            }
        g.ForgetDerivedCells();
        break;
    }
    case 40:
        // Slopes beside the rear rows: the mover's slope flag now decides their lines.
        for (int k = 10; k < kFormationRows; ++k) {
            const Vec2 p = u->rows[kRowPoints][k];
            GroundCell& c = g.CellAt(CBtlGroundGrid::AbsoluteCellOf(p.x) + 1, CBtlGroundGrid::AbsoluteCellOf(p.y));
            c.flags |= kCellSlope | kCellNearObstacle;
        }
        g.ForgetDerivedCells();
        break;
    case 60: u->flags |= kUnitOnMarkedCell; break;
    case 61: u->flags &= ~kUnitOnMarkedCell; break;
    case 80: u->formationState = 1 - u->formationState; break;  // the spacing alone (figures keep their cells)
    case 90: u->Reform(1 - u->formationState, u->sizeLevel); break;
    case 100:
        // A writer of the rows renews them (as the unit's own steps do).
        for (int k = 0; k < kFormationRows; ++k) u->rows[kRowFacings][k] = {0, 32768};
        u->RenewRows();
        break;
    case 120:
        for (int k = 0; k < kFormationRows; ++k) u->rows[kRowPoints][k].x += 3 * 1024;
        u->RenewRows();
        break;
    case 140: {
        CUnitFormation* v = m.GetActiveUnit(g_editSlot < 16 ? 16 : 0);
        if (v) v->PlaceAt(u->position, {-u->facing.x, -u->facing.y}, true);
        break;
    }
    case 150:
        // Water and closed ground under every leader: sighting, shooting and
        // soldier contacts now read the leaders' cells.
        for (int32_t slot = 0; slot < kUnitSlots; ++slot)
            if (const CUnitFormation* v = m.GetActiveUnit(slot)) {
                Vec2 at;
                g.CellOfPoint(v->GetPosition(at)).flags |= slot % 3 == 0 ? kCellRestricted : kCellClosed;
            }
        g.ForgetDerivedCells();
        break;
    case 160: {
        // The last figure goes to the front of the list with another place:
        // the soldier list alone tells (the figure itself was not placed).
        CUnitSoldier* last = nullptr;
        for (BtlNode* n = u->soldierList.Head(); n; n = n->next) last = static_cast<CUnitSoldier*>(n->item);
        if (!last || last == u->soldierList.Head()->item) break;
        u->soldierList.Remove(-2, last);
        last->column = last->column == 0 ? 3 : -last->column;
        u->soldierList.Add(-1, last, false);
        break;
    }
    // The slope answer of the walk key once the unit stands still again (the
    // slopes beside the rear rows decide their lines).
    case 190: u->flags |= kUnitOnMarkedCell; break;
    case 210: u->flags &= ~kUnitOnMarkedCell; break;
    // Places taken afresh at another size with state and spacing as they were.
    case 230: u->Reform(u->formationState, u->sizeLevel > 0 ? u->sizeLevel - 1 : 1); break;
    // One rear row off its target, the front row on its own.
    case 240: u->rows[kRowPoints][5].x += 2 * 1024, u->RenewRows(); break;
    case 250: {
        // The unit stands two cells before a gate, its columns across it ...
        const CBtlObjDoor* d = h.Objects().gates[0];
        if (!d) break;
        u->PlaceAt({d->position.x, d->position.y - 2 * kCellFixed}, {32768, 0}, false);
        u->LayOutRows();
        break;
    }
    case 280:
        // ... and, standing still, sees the gate broken.
        if (CBtlObjDoor* d = h.Objects().gates[0]) d->durability = d->durability == 0 ? 1000 : 0;
        break;
    // A figure leaves the standing figures: its marks go with it.
    case 300: u->DetachFigures(1); break;
    case 320: {
        // The unit stands on a standing fort, then the fort's ground is taken away.
        CBtlObjFort* f = h.Objects().forts[0];
        if (!f) break;
        f->durability = 1000;
        u->PlaceAt(f->position, {32768, 0}, false);
        u->LayOutRows();
        break;
    }
    case 350:
        if (CBtlObjFort* f = h.Objects().forts[0]) {
            for (int dx = 0; dx < 6; ++dx)
                for (int dy = 0; dy < 6; ++dy) g.CellAt(f->cell.x + dx, f->cell.y + dy).flags &= ~kCellFort;
            g.ForgetDerivedCells();
        }
        break;
    // Every figure goes to the reserve: none of their marks stays.
    case 370: u->Withdraw(100000); break;
    default: break;
    }
}

TEST_F(UnitStepsTest, StandingUnitsFollowEditedGroundFacingAndFormation) {
    ExpectLiteral({}, 400, EditStandingUnits);
    EXPECT_GE(g_editSlot, 0) << "a unit keeps figure targets";
}

// A standing unit's movement step is skipped while nothing it reads changed
// since the last step (StandsAsKept). On an idle battle with every slot
// filled, each row edits one of those inputs of a standing unit by hand
// between ticks (some in two steps, the second twenty ticks after the first),
// and the kept steps must still give the literal ones tick by tick.
struct StandingEdit {
    BattleHarness& h;
    CUnitFormation& u;
    CUnitFormation& foe;
    int32_t phase;  // 0 the first edit, 1 the second
};

struct StandingEditRow {
    const char* what;
    void (*edit)(StandingEdit&);
    int32_t second = 20;  // the second edit's ticks after the first
};

// The enemy unit as the order's target, its leader put off the unit's facing
// (the facing angle now follows the target).
void GiveTarget(StandingEdit& e) {
    if (e.phase != 0 || !e.u.orders || !e.foe.leaderSoldier || !e.u.leaderSoldier) return;
    e.u.orders->Top()->objectB = &e.foe;
    e.foe.leaderSoldier->position = {e.u.leaderSoldier->position.x, e.u.leaderSoldier->position.y + 600 * 1024};
    e.foe.leaderSoldier->Touch();
}

const StandingEditRow kStandingEdits[] = {
    {"the moved flag", [](StandingEdit& e) { if (e.phase == 0) e.u.flags |= kUnitMoved; }},
    {"the position", [](StandingEdit& e) { if (e.phase == 0) e.u.position.x += 2 * kCellFixed; }},
    {"the move target", [](StandingEdit& e) { if (e.phase == 0) e.u.moveTarget.y += 2 * kCellFixed; }},
    {"the previous position", [](StandingEdit& e) { if (e.phase == 0) e.u.previousPosition.x += 1024; }},
    {"the facing", [](StandingEdit& e) {
         if (e.phase == 0) e.u.facing = e.u.facing.y == 32768 ? Vec2{0, -32768} : Vec2{0, 32768};
     }},
    {"the facing angle", [](StandingEdit& e) { if (e.phase == 0) e.u.facingAngle = (e.u.facingAngle + 3) % 12; }},
    {"the front row's point", [](StandingEdit& e) { if (e.phase == 0) { e.u.rows[kRowPoints][0].x += 1024; e.u.RenewRows(); } }},
    {"the last row's point", [](StandingEdit& e) { if (e.phase == 0) { e.u.rows[kRowPoints][16].y -= 1024; e.u.RenewRows(); } }},
    {"the last row's target", [](StandingEdit& e) { if (e.phase == 0) { e.u.rows[kRowTargets][16].x += 1024; e.u.RenewRows(); } }},
    {"a middle row's target", [](StandingEdit& e) { if (e.phase == 0) { e.u.rows[kRowTargets][9].y += 1024; e.u.RenewRows(); } }},
    {"a row's previous point", [](StandingEdit& e) { if (e.phase == 0) { e.u.rows[kRowPrevious][7].y += 1024; e.u.RenewRows(); } }},
    {"the last row's previous point", [](StandingEdit& e) { if (e.phase == 0) { e.u.rows[kRowPrevious][16].x -= 1024; e.u.RenewRows(); } }},
    // Rows in every lane of the wide compares' last blocks (rows 12-15).
    {"row 15's point", [](StandingEdit& e) { if (e.phase == 0) { e.u.rows[kRowPoints][15].x += 1024; e.u.RenewRows(); } }},
    {"row 14's target", [](StandingEdit& e) { if (e.phase == 0) { e.u.rows[kRowTargets][14].y -= 1024; e.u.RenewRows(); } }},
    {"row 13's previous point", [](StandingEdit& e) { if (e.phase == 0) { e.u.rows[kRowPrevious][13].x += 1024; e.u.RenewRows(); } }},
    {"row 12's facing", [](StandingEdit& e) { if (e.phase == 0) { e.u.rows[kRowFacings][12] = {32768, 0}; e.u.RenewRows(); } }},
    {"the front row's facing", [](StandingEdit& e) { if (e.phase == 0) { e.u.rows[kRowFacings][0] = {0, 32768}; e.u.RenewRows(); } }},
    {"the last row's facing", [](StandingEdit& e) { if (e.phase == 0) { e.u.rows[kRowFacings][16] = {0, -32768}; e.u.RenewRows(); } }},
    {"an order target", GiveTarget},
    {"a target where no target was kept", [](StandingEdit& e) {
         // At the origin, where the kept step's missing target was put.
         if (e.phase != 0 || !e.u.orders || !e.foe.leaderSoldier) return;
         e.u.orders->Top()->objectB = &e.foe;
         e.foe.leaderSoldier->position = {0, 0};
         e.foe.leaderSoldier->Touch();
     }},
    {"the target moves", [](StandingEdit& e) {
         GiveTarget(e);
         // A writer of a soldier's points tells its unit (the figures' revision).
         if (e.phase == 1 && e.foe.leaderSoldier)
             e.foe.leaderSoldier->position.x += 900 * 1024, e.foe.leaderSoldier->Touch();
     }, 3},
    {"the leader moves", [](StandingEdit& e) {
         GiveTarget(e);
         if (e.phase == 1 && e.u.leaderSoldier) e.u.leaderSoldier->position.x -= 900 * 1024, e.u.leaderSoldier->Touch();
     }, 3},
    {"the spacing", [](StandingEdit& e) { if (e.phase == 0) e.u.formationState ^= 1; }},
    {"a stuck clock, then an order that ends it", [](StandingEdit& e) {
         // Running on passable ground (the check leaves it), then cleared by the retreat.
         if (e.phase == 0) e.u.stuckTime = 5;
         if (e.phase == 1 && e.u.orders) e.u.orders->Top()->state = kOrderRetreat;
     }, 3},
    {"the cells", [](StandingEdit& e) {
         if (e.phase != 0) return;
         // A post in the front row's cell, with the obstacle marks around it.
         CBtlGroundGrid& g = e.h.Grid();
         const Vec2 p = e.u.rows[kRowPoints][0];
         const int cx = CBtlGroundGrid::AbsoluteCellOf(p.x), cy = CBtlGroundGrid::AbsoluteCellOf(p.y);
         for (int dx = -1; dx <= 1; ++dx)
             for (int dy = -1; dy <= 1; ++dy)
                 g.CellAt(cx + dx, cy + dy).flags |= (dx == 0 && dy == 0 ? kCellImpassable : 0u) | kCellNearObstacle;
         g.ForgetDerivedCells();
     }},
    {"a figure placed", [](StandingEdit& e) {
         if (e.phase != 0) return;
         CUnitSoldier* last = nullptr;
         for (BtlNode* n = e.u.soldierList.Head(); n; n = n->next) last = static_cast<CUnitSoldier*>(n->item);
         if (last) last->PlaceAt({last->position.x + 3 * kCellFixed, last->position.y}, e.u.facing);
     }},
    {"the soldier list", [](StandingEdit& e) {
         if (e.phase != 0) return;
         // The last figure to the front of the list with another place, nothing placed.
         CUnitSoldier* last = nullptr;
         for (BtlNode* n = e.u.soldierList.Head(); n; n = n->next) last = static_cast<CUnitSoldier*>(n->item);
         if (!last || last == e.u.soldierList.Head()->item) return;
         e.u.soldierList.Remove(-2, last);
         last->column = last->column == 0 ? 3 : -last->column;
         e.u.soldierList.Add(-1, last, false);
     }},
    {"a gate", [](StandingEdit& e) {
         // The unit stands just before a broken gate of the other side, its
         // columns across it, and then sees it mended (which closes no cells).
         CBtlObjDoor* d = e.h.Objects().gates[0];
         if (!d) return;
         if (e.phase == 0) {
             d->side = 1 - e.u.side;
             d->durability = 0;
             e.u.PlaceAt({d->cell.x * kCellFixed + kCellFixed, d->cell.y * kCellFixed - 20 * 1024}, {32768, 0}, false);
             e.u.LayOutRows();
         } else {
             d->durability = 1000;
         }
     }, 40},
};

int32_t g_standingRow = 0;
int32_t g_standingSlot = -1;
int32_t g_standingKept = 0;  // edits that found their unit's step kept (the kept run)

void EditStandingInputs(BattleHarness& h, int32_t tick) {
    UnitManager& m = h.Units();
    if (tick == 0) g_standingSlot = -1;
    const int32_t second = 60 + kStandingEdits[g_standingRow].second;
    if (tick != 60 && tick != second) return;
    if (tick == 60) {
        // The first unit of side 0 standing on its move target where it stood (the same in both runs).
        for (int32_t slot = 1; slot < 16 && g_standingSlot < 0; ++slot)
            if (const CUnitFormation* v = m.GetActiveUnit(slot);
                v && v->rows[kRowPoints] && v->position == v->moveTarget && v->position == v->previousPosition)
                g_standingSlot = slot;
        if (const CUnitFormation* v = m.GetActiveUnit(g_standingSlot); v && v->standing.valid) ++g_standingKept;
    }
    CUnitFormation* u = m.GetActiveUnit(g_standingSlot);
    CUnitFormation* foe = m.GetActiveUnit(16);
    if (!u || !foe) return;
    StandingEdit e{h, *u, *foe, tick == 60 ? 0 : 1};
    kStandingEdits[g_standingRow].edit(e);
}

TEST_F(UnitStepsTest, StandingUnitsFollowEveryEditedInputOfTheMovementStep) {
    const std::map<int32_t, std::vector<uint8_t>>& data = SampleBattleResources();
    resources.data = data;
    HarnessOptions o;
    o.quick = 1;
    o.firstRulerSlot = 0;
    // Both forms of the row check: the processor's widest and the 16-byte one.
    struct WideBack {
        ~WideBack() { UseWideRowCompare(true); }
    } back;
    for (const bool wide : {true, false}) {
        UseWideRowCompare(wide);
        for (g_standingRow = 0; g_standingRow < static_cast<int32_t>(std::size(kStandingEdits)); ++g_standingRow) {
            const std::string what =
                std::string(kStandingEdits[g_standingRow].what) + (wide ? "" : " (16-byte compare)");
            g_standingKept = 0;
            const Played literal = Play(true, {}, 120, EditStandingInputs, o, true);
            EXPECT_EQ(g_standingKept, 0) << what << ": the literal steps keep nothing";
            const Played kept = Play(false, {}, 120, EditStandingInputs, o, true);
            EXPECT_EQ(g_standingKept, 1) << what << ": the unit's step was kept before the edit";
            ASSERT_GE(g_standingSlot, 1) << what;
            ASSERT_EQ(literal.hashes.size(), kept.hashes.size()) << what;
            for (std::size_t t = 0; t < literal.hashes.size(); ++t)
                ASSERT_EQ(literal.hashes[t], kept.hashes[t]) << what << ": first difference at tick " << t;
        }
    }
}

// The forts' support the state steps share over a pass follows the forts as
// they change between ticks: a small fort covering one unit and then out of
// its reach, a large one covering the whole side, a fort of the other side
// stopping ordinary troops, a fallen fort, a fort back with other abilities, a
// leader without troops beside a small fort.
std::vector<uint32_t> g_supportSeen;

void EditForts(BattleHarness& h, int32_t tick) {
    CUnitFormation* u = h.Units().GetActiveUnit(0);
    CBtlObjFort* f = h.Objects().forts[0];
    if (tick == 0) g_supportSeen.clear();
    if (!u || !f) return;
    if (std::find(g_supportSeen.begin(), g_supportSeen.end(), u->supportFlags) == g_supportSeen.end())
        g_supportSeen.push_back(u->supportFlags);
    auto abilities = [&](int32_t first, int32_t count) {
        for (int i = 0; i < kFortFlags; ++i) f->abilityFlags[i] = i >= first && i < first + count ? 1 : 0;
    };
    // The fort's own update may set its vision again: the edits keep theirs.
    if (tick >= 10) f->visionRange = 100;
    Vec2 at;
    switch (tick) {
    case 10:
        f->SetSide(u->side);
        f->fortType = 7;
        f->durability = 1000;
        f->position = u->GetPosition(at);
        f->visionRange = 100;
        abilities(0, 5);
        break;
    case 30: f->position.x += 1000 * 1024; break;
    case 40: f->position = u->GetPosition(at); break;
    case 50:
        f->position = u->GetPosition(at);
        f->fortType = 2;
        abilities(2, 6);
        break;
    case 70:
        f->SetSide(1 - u->side);
        abilities(6, 1);
        break;
    case 90: f->durability = 0; break;
    case 110:
        u->troops = std::max(u->troops, 900);
        f->durability = 1000;
        f->SetSide(u->side);
        f->fortType = 8;
        f->position = u->GetPosition(at);
        abilities(7, 5);
        break;
    case 130: f->fortType = 9; break;
    case 150:
        f->fortType = 6;
        u->troops = 0;
        break;
    case 170: f->SetSide(2), abilities(6, 2); break;
    default: break;
    }
}

TEST_F(UnitStepsTest, SharedFortSupportFollowsEditedForts) {
    ExpectLiteral({}, 220, EditForts);
    EXPECT_GE(g_supportSeen.size(), 5u) << "the edits change the unit's support";
}

// A fort's ability flags as support bits: bit i for every flag i that is not
// zero, whatever its value, asked of the unit's own walk of the forts and of a
// state pass's table alike.
struct AbilityRow {
    const char* what;
    std::array<int32_t, kFortFlags> flags;
};

const AbilityRow kAbilityRows[] = {
    {"none", {}},
    {"the first", {1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}},
    {"the last", {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}},
    {"the fifth and the ninth", {0, 0, 0, 0, 1, 0, 0, 0, 1, 0, 0, 0}},
    {"every other", {1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0}},
    {"the others", {0, 1, 0, 1, 0, 1, 0, 1, 0, 1, 0, 1}},
    {"all", {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1}},
    {"values other than one", {-1, 2, 0, 65536, INT32_MIN, 0, 0, INT32_MAX, 0, 256, 0, -65536}},
    {"the middle four", {0, 0, 0, 0, 7, 7, 7, 7, 0, 0, 0, 0}},
};

TEST_F(UnitStepsTest, AFortsAbilityFlagsGiveOneSupportBitEach) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    UnitManager& m = harness->Units();
    CUnitFormation* u = m.GetActiveUnit(0);
    ASSERT_TRUE(u && u->context);
    CBtlObjFort* fort = nullptr;
    for (CBtlObjFort* f : harness->Objects().forts) {
        if (f && !fort) fort = f;
        else if (f) f->durability = 0;
    }
    ASSERT_NE(fort, nullptr);
    // A large fort of the unit's side: it covers the unit wherever it stands.
    fort->SetSide(u->side);
    fort->fortType = 0;
    fort->durability = 1000;
    const BattleState* s = m.Context().scene;
    for (const AbilityRow& r : kAbilityRows) {
        uint32_t want = 0;
        for (int i = 0; i < kFortFlags; ++i) {
            fort->abilityFlags[i] = r.flags[static_cast<std::size_t>(i)];
            if (r.flags[static_cast<std::size_t>(i)] != 0) want |= 1u << i;
        }
        EXPECT_EQ(GatherSupportEffects(*u), want) << r.what << ": the unit's own walk";
        FortSupportTable table;
        table.Build(m.Context().objects, {m.Context().troopKinds, s ? s->setup : nullptr, m.Context().db, 0, 0});
        EXPECT_EQ(table.Gather(*u), want) << r.what << ": the pass's table";
        EXPECT_EQ(u->largeFort, 1) << r.what;
    }
    harness->Release();
}

// The ground under a standing leader changes, the unit is placed elsewhere
// and back: the combat values read the leader's cell as it is now.
std::vector<int32_t> g_leadershipSeen;

void EditLeaderGround(BattleHarness& h, int32_t tick) {
    CUnitFormation* u = h.Units().GetActiveUnit(0);
    CBtlGroundGrid& g = h.Grid();
    static Vec2 first{};
    if (tick == 0) g_leadershipSeen.clear();
    if (!u) return;
    if (std::find(g_leadershipSeen.begin(), g_leadershipSeen.end(), u->leadershipBase) == g_leadershipSeen.end())
        g_leadershipSeen.push_back(u->leadershipBase);
    Vec2 at;
    switch (tick) {
    case 10:
        first = u->position;
        g.CellOfPoint(u->GetPosition(at)).flags ^= kCellKind80000;
        break;
    case 30: g.CellOfPoint(u->GetPosition(at)).flags ^= kCellKind80000; break;
    case 50:
        u->PlaceAt({first.x + 20 * kCellFixed, first.y}, u->facing, false);
        u->LayOutRows();
        break;
    case 70: g.CellOfPoint(u->GetPosition(at)).flags ^= kCellKind80000; break;
    case 90:
        u->PlaceAt(first, u->facing, false);
        u->LayOutRows();
        break;
    case 110: g.CellOfPoint(u->GetPosition(at)).flags ^= kCellKind80000; break;
    default: break;
    }
}

TEST_F(UnitStepsTest, CombatValuesFollowTheLeadersGround) {
    ExpectLiteral({}, 160, EditLeaderGround);
    EXPECT_GE(g_leadershipSeen.size(), 2u) << "the ground changes the unit's values";
}

// The figures' kept marks and contacts asked outside a frame, after a standing
// unit's figure is moved by hand and after one is taken off its soldier list
// alone (no figure point written): the kept steps give what the literal ones
// give, and each edit changes the answer.
TEST_F(UnitStepsTest, KeptFigureMarksAndContactsFollowHandEditsOutsideAFrame) {
    const std::map<int32_t, std::vector<uint8_t>>& data = SampleBattleResources();
    resources.data = data;
    platform::VirtualClockScope clock(424242);
    HarnessOptions o;
    o.quick = 0;  // the formations of a battle that is not quick: figures over many cells
    o.firstRulerSlot = 0;
    ASSERT_TRUE(Start({}, o, true));
    UnitManager& m = harness->Units();
    CBtlGroundGrid& g = harness->Grid();
    // Two units of a side stand in the field, the second one cell to the side of the first.
    CUnitFormation* u = m.GetActiveUnit(0);
    CUnitFormation* w = m.GetActiveUnit(1);
    ASSERT_TRUE(u && w);
    const Vec2 at{128 * kCellFixed + kCellFixed / 2, 128 * kCellFixed + kCellFixed / 2};
    u->PlaceAt(at, {32768, 0}, true);
    u->LayOutRows();
    w->PlaceAt({at.x, at.y + kCellFixed}, {32768, 0}, true);
    w->LayOutRows();
    for (int32_t t = 0; t < 40; ++t) ASSERT_EQ(harness->Tick(), 1);
    ASSERT_GT(u->figuresTouchingFriends + u->figuresTouchingEnemies, 1);
    ASSERT_TRUE(u->figureMarks.valid && u->figureContacts.valid) << "the standing unit keeps both";
    const uint32_t own = 1u << u->unitIndex;
    using Contacts = std::array<int64_t, 3>;
    auto contacts = [&](bool literal) {
        m.UseLiteralUnitSteps(literal);
        u->contactMask = 0;
        u->figuresTouchingFriends = u->figuresTouchingEnemies = 0;
        u->MarkFigureContacts();
        m.UseLiteralUnitSteps(false);
        return Contacts{u->contactMask, u->figuresTouchingFriends, u->figuresTouchingEnemies};
    };
    // The cells and layers the unit's marks stand in.
    auto marked = [&] {
        std::vector<int32_t> at;
        for (const GroundCell& c : g.Cells())
            for (int l = 0; l < 2; ++l)
                if (c.layers[l] & own) at.push_back(CBtlGroundGrid::Index(c.x, c.y) * 2 + l);
        return at;
    };
    // The marks written afresh (the other units' marks are cleared with them).
    auto marks = [&](bool literal) {
        g.ClearTouchedUnitLayers();
        m.UseLiteralUnitSteps(literal);
        u->UpdateFigureOrder();
        m.UseLiteralUnitSteps(false);
        return marked();
    };
    // The first figure (by list order) in a cell another unit marks and the leader does not stand in.
    auto touching = [&]() -> CUnitSoldier* {
        for (BtlNode* n = u->soldierList.Head(); n; n = n->next) {
            auto* s = static_cast<CUnitSoldier*>(n->item);
            const GroundCell& c = g.CellOfPoint(s->position);
            if (s->isLeader || !((c.layers[0] | c.layers[1]) & ~own)) continue;
            if (u->leaderSoldier && &g.CellOfPoint(u->leaderSoldier->position) == &c) continue;
            return s;
        }
        return nullptr;
    };
    // The layers as the last frame left them: the kept contacts are the literal ones.
    const std::vector<int32_t> framed = marked();
    const Contacts first = contacts(false);
    EXPECT_EQ(first, contacts(true));
    // 1. A touching figure placed by hand on empty ground far off.
    CUnitSoldier* moved = touching();
    ASSERT_NE(moved, nullptr);
    const Vec2 away{u->position.x + 40 * kCellFixed, u->position.y + 40 * kCellFixed};
    ASSERT_EQ(g.CellOfPoint(away).layers[0] | g.CellOfPoint(away).layers[1], 0u);
    moved->PlaceAt(away, u->facing);
    const Contacts afterMove = contacts(false);
    EXPECT_EQ(afterMove, contacts(true)) << "a figure placed by hand";
    EXPECT_NE(afterMove, first);
    // 2. Every figure of another touching cell off the soldier list, nothing else written.
    CUnitSoldier* dropped = touching();
    ASSERT_NE(dropped, nullptr);
    const GroundCell* droppedCell = &g.CellOfPoint(dropped->position);
    std::vector<CUnitSoldier*> off;
    for (BtlNode* n = u->soldierList.Head(); n; n = n->next)
        if (auto* s = static_cast<CUnitSoldier*>(n->item); &g.CellOfPoint(s->position) == droppedCell) off.push_back(s);
    for (CUnitSoldier* s : off) {
        u->soldierList.Remove(-2, s);
        u->reserveList.Add(0, s, false);
    }
    const Contacts afterDrop = contacts(false);
    EXPECT_EQ(afterDrop, contacts(true)) << "figures off the list";
    EXPECT_NE(afterDrop, afterMove);
    // 3. The marks after both edits.
    const std::vector<int32_t> edited = marks(false);
    EXPECT_EQ(edited, marks(true)) << "a figure placed by hand, figures off the list";
    EXPECT_NE(edited, framed);
    const int32_t droppedMark = CBtlGroundGrid::Index(droppedCell->x, droppedCell->y) * 2 + 1;
    EXPECT_EQ(std::count(edited.begin(), edited.end(), droppedMark), 0) << "no mark where no figure stands";
    harness->Release();
}

// The figures a unit keeps follow its troops, its troop kind and the quick
// flag when they change under a standing unit. In a quick battle the siege
// kinds 3 and 4 keep a larger size than the others.
int32_t g_kindTurns = 0;

void EditTroops(BattleHarness& h, int32_t tick) {
    CUnitFormation* u = h.Units().GetActiveUnit(0);
    if (tick == 0) g_kindTurns = 0;
    if (!u) return;
    auto kind = [&](int32_t k) {
        const int32_t before = GetFormationSizeLevel(u->troops, u->troopKind, h.Scene().state.quick != 0);
        u->troopKind = k;
        g_kindTurns += GetFormationSizeLevel(u->troops, k, h.Scene().state.quick != 0) != before ? 1 : 0;
    };
    static int32_t first = 0;
    switch (tick) {
    case 10:
        u->maximumTroops = std::max(u->maximumTroops, 20000);
        u->troops = 20000;
        break;
    case 30: u->troops = 600; break;
    case 50: h.Scene().state.quick = 1; break;
    case 70: first = u->troopKind, kind(first == 3 || first == 4 ? 1 : 3); break;
    case 90: kind(first); break;
    case 110: u->troops = 1; break;
    case 130: h.Scene().state.quick = 0; break;
    case 150: u->troops = 12000; break;
    default: break;
    }
}

TEST_F(UnitStepsTest, KeptFiguresFollowTroopsKindAndQuickFlag) {
    ExpectLiteral({}, 200, EditTroops);
    EXPECT_EQ(g_kindTurns, 2) << "both kind changes change the size";
}

// The remembered figure target against GetFigureTarget after each kind of change
// to what the target is made of.
TEST_F(UnitStepsTest, ARememberedFigureTargetEqualsAFreshOne) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    CUnitFormation* u = harness->Units().GetActiveUnit(0);
    ASSERT_NE(u, nullptr);
    ASSERT_NE(u->rows[kRowPoints], nullptr);
    CBtlGroundGrid& g = harness->Grid();
    StepLcg rng{12345};
    // The forts' cells count as near an obstacle (as on walled ground) and the
    // ground up to them is level, so the walk asks the forts' state.
    for (CBtlObjFort* f : harness->Objects().forts) {
        if (!f) continue;
        const int fx = CBtlGroundGrid::AbsoluteCellOf(f->position.x), fy = CBtlGroundGrid::AbsoluteCellOf(f->position.y);
        const int32_t level = g.CellAt(fx, fy).level;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -3; dy <= 1; ++dy) {
                GroundCell& c = g.CellAt(fx + dx, fy + dy);
                c.level = level;
                if (dy >= -1) c.flags |= kCellNearObstacle;
            }
    }
    g.ForgetDerivedCells();
    int32_t kept = 0, fresh = 0, checks = 0, walked = 0;
    for (int32_t round = 0; round < 600; ++round) {
        const int32_t what = static_cast<int32_t>(rng.Next(10));
        const int32_t k = static_cast<int32_t>(rng.Next(kFormationRows));
        switch (what) {
        case 0: u->rows[kRowPoints][k].x += static_cast<int32_t>(rng.Next(3)) * 1024 - 1024, u->RenewRows(); break;
        case 1: u->rows[kRowFacings][k] = ScaleVectorToLength({static_cast<int32_t>(rng.Next(65536)) - 32768,
                                                                static_cast<int32_t>(rng.Next(65536)) - 32768}, 32768);
            u->RenewRows();
            break;
        case 2: u->formationState ^= 1; break;
        case 3:
            for (BtlNode* n = u->soldierList.Head(); n; n = n->next) {
                auto* s = static_cast<CUnitSoldier*>(n->item);
                if (!rng.Next(4)) s->column = static_cast<int32_t>(rng.Next(17)) - 8;
            }
            break;
        case 4: {
            // An obstacle cell (or a slope) somewhere in the unit's lines.
            const Vec2 p = u->rows[kRowPoints][k];
            // (The row drawn first, then the column, each on its own.)
            const int32_t dy = static_cast<int32_t>(rng.Next(3)) - 1;
            const int32_t dx = static_cast<int32_t>(rng.Next(3)) - 1;
            GroundCell& c = g.CellAt(CBtlGroundGrid::AbsoluteCellOf(p.x) + dx, CBtlGroundGrid::AbsoluteCellOf(p.y) + dy);
            c.flags ^= rng.Next(2) ? kCellNearObstacle | kCellSlope : kCellNearObstacle | kCellImpassable;
            g.ForgetDerivedCells();
            break;
        }
        case 5: u->flags ^= kUnitOnMarkedCell; break;
        case 6: {
            // Every row two cells beside a gate or a fort, its columns across it.
            CBtlObjManager& o = harness->Objects();
            const uint32_t i = rng.Next(10);
            const Vec2 at = i < 4 ? (o.gates[i] ? o.gates[i]->position : u->position)
                                  : (o.forts[i - 4] ? o.forts[i - 4]->position : u->position);
            for (int32_t r = 0; r < kFormationRows; ++r) {
                u->rows[kRowPoints][r] = {at.x, at.y - 2 * kCellFixed};
                u->rows[kRowFacings][r] = {32768, 0};
            }
            u->RenewRows();
            break;
        }
        case 7: {
            // The gates broken or mended, the forts taken over or razed.
            CBtlObjManager& o = harness->Objects();
            for (CBtlObjDoor* d : o.gates)
                if (d) d->durability = d->durability == 0 ? 1000 : 0;
            const bool turn = rng.Next(2) != 0;
            for (CBtlObjFort* f : o.forts)
                if (f && turn)
                    f->SetSide(1 - f->side);
                else if (f)
                    f->durability = f->durability > 0 ? 0 : 1000;
            break;
        }
        default: break;  // nothing changed: the kept answers are asked again
        }
        for (BtlNode* n = u->soldierList.Head(); n; n = n->next) {
            auto* s = static_cast<CUnitSoldier*>(n->item);
            const FigureTargetMemo before = s->targetMemo;
            const Vec2 want = u->GetFigureTarget(s->column, s->row);
            const Vec2 got = u->GetFigureTargetOf(*s);
            ASSERT_EQ(got, want) << "round " << round << " change " << what;
            ++checks;
            const FigureTargetMemo& after = s->targetMemo;
            const bool same = before.serial != 0 && after.serial == before.serial && after.at == before.at &&
                              after.facing == before.facing && after.column == before.column &&
                              after.spacing == before.spacing;
            (same ? kept : fresh) += 1;
            walked += same && !after.clear ? 1 : 0;
        }
    }
    // Both ways were taken often.
    EXPECT_GT(kept, checks / 10);
    EXPECT_GT(fresh, checks / 10);
    EXPECT_GT(walked, checks / 20) << "targets of lines with obstacle cells kept";
    harness->Release();
}

// What the combat value edits below change.
struct CombatEdit {
    CUnitFormation& u;
    CUnitFormation& foe;
    const CTactics* tactic;
    BattleUnitEntry& entry;
    CBtlObjFort& fort;
    GroundCell& leaderCell;
    BattleState& scene;
    EffectSlot& effect() { return u.effectSlots[0]; }
};

struct CombatEditRow {
    const char* what;
    void (*edit)(CombatEdit&);
};

const CombatEditRow kCombatEdits[] = {
    {"an effect", [](CombatEdit& c) {
         c.effect() = EffectSlot{};
         c.effect().tactic = c.tactic;
         c.effect().attack = 4;
         c.effect().speedFactor = c.effect().rateFactor = c.effect().sightFactor = 10;
     }},
    {"its defence", [](CombatEdit& c) { c.effect().defence = 6; }},
    {"its base", [](CombatEdit& c) { c.effect().attackBase = 9; }},
    {"its siege", [](CombatEdit& c) { c.effect().siege = 7; }},
    {"its period", [](CombatEdit& c) { c.effect().hitPeriod = 3; }},
    {"its speed", [](CombatEdit& c) { c.effect().speedFactor = 14; }},
    {"its rate", [](CombatEdit& c) { c.effect().rateFactor = 15; }},
    {"its sight", [](CombatEdit& c) { c.effect().sightFactor = 16; }},
    {"its leadership", [](CombatEdit& c) { c.effect().leadership = 30; }},
    {"its intelligence", [](CombatEdit& c) { c.effect().intelligence = 40; }},
    {"the effect ends", [](CombatEdit& c) { c.effect().tactic = nullptr; }},
    {"the own plan", [](CombatEdit& c) { c.scene.activePlan[static_cast<std::size_t>(c.u.side)] = 17; }},
    {"the enemy plan", [](CombatEdit& c) { c.scene.activePlan[static_cast<std::size_t>(1 - c.u.side)] = 18; }},
    {"plans end", [](CombatEdit& c) { c.scene.activePlan = {-1, -1}; }},
    {"the leader's ground", [](CombatEdit& c) { c.leaderCell.flags ^= kCellKind80000; }},
    {"the leader's ground again", [](CombatEdit& c) { c.leaderCell.flags ^= kCellKind80000; }},
    {"troops", [](CombatEdit& c) { c.u.troops += 20000; }},
    {"confusion", [](CombatEdit& c) { c.u.flags ^= kUnitConfused; }},
    {"a fast march", [](CombatEdit& c) { c.u.flags ^= kUnitFastMarch | kUnitConfused; }},
    {"skill states", [](CombatEdit& c) { c.u.skillState ^= 2u | 4u; }},
    {"more skill states", [](CombatEdit& c) { c.u.skillState ^= 8u; }},
    // The speed's floor and cap: the speed now follows the troop values.
    {"a parameter", [](CombatEdit&) {
         SetAdjustParamValue(214, 100000);
         SetAdjustParamValue(249, 0);
     }},
    {"the leadership", [](CombatEdit& c) { c.entry.leadership += 25; }},
    {"the intelligence", [](CombatEdit& c) { c.entry.intelligence += 25; }},
    {"a skill", [](CombatEdit& c) { c.entry.skills[14] = c.entry.skills[14] ? 0 : 1; }},
    {"a missile target", [](CombatEdit& c) {
         c.u.flags |= kUnitMissileMode;
         c.u.orders->Top()->objectB = &c.foe;
     }},
    {"the target moves", [](CombatEdit& c) { c.foe.leaderSoldier->position.x += 400 * 1024; }},
    {"the leader moves", [](CombatEdit& c) { c.u.leaderSoldier->position.y -= 300 * 1024; }},
    {"no target", [](CombatEdit& c) { c.u.orders->Top()->objectB = nullptr; }},
    {"no missiles", [](CombatEdit& c) { c.u.flags &= ~kUnitMissileMode; }},
    {"a melee enemy", [](CombatEdit& c) { c.u.contactLists[kListMelee].Add(0, &c.foe, false); }},
    {"at home", [](CombatEdit& c) {
         c.u.contactLists[kListMelee].Clear();
         c.u.startingTroops = c.u.troops + 30000;
         c.u.orders->Top()->state = kOrderAtHome;
     }},
    {"a covering fort", [](CombatEdit& c) {
         c.fort.SetSide(c.u.side);
         c.fort.fortType = 0;
         c.fort.durability = 1000;
         c.fort.abilityFlags[7] = 1;
     }},
    {"the fort falls", [](CombatEdit& c) { c.fort.durability = 0; }},
    {"another troop kind", [](CombatEdit& c) { c.u.troopKind = c.u.troopKind == 1 ? 2 : 1; }},
};

// The kept combat values against the literal ones after each change of what
// they are made of; every change is one the values answer to.
TEST_F(UnitStepsTest, KeptCombatValuesFollowEveryInput) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    UnitManager& m = harness->Units();
    CUnitFormation* u = m.GetActiveUnit(0);
    CUnitFormation* foe = m.GetActiveUnit(16);
    ASSERT_TRUE(u && foe && u->orders && u->contactLists && u->leaderSoldier && foe->leaderSoldier);
    const CTactics* tactic = nullptr;
    for (uint32_t id = 0; id < 64 && !tactic; ++id) tactic = db->GetTacticsElement().GetTactics(id);
    ASSERT_NE(tactic, nullptr);
    CBtlObjFort* fort = nullptr;
    for (CBtlObjFort* f : harness->Objects().forts)
        if (f && !fort) fort = f;
    ASSERT_NE(fort, nullptr);
    Vec2 at;
    CombatEdit c{*u, *foe, tactic, const_cast<BattleUnitEntry&>(*u->entry), *fort,
                 harness->Grid().CellOfPoint(u->GetPosition(at)), S()};
    const int32_t param214 = battle::Param(214), param249 = battle::Param(249);
    u->RecalcCombatParams();
    std::vector<int32_t> before = CombatValues(*u);
    for (const CombatEditRow& r : kCombatEdits) {
        r.edit(c);
        const int32_t troops = u->troops, wounded = u->wounded;
        u->RecalcCombatParams();
        const std::vector<int32_t> kept = CombatValues(*u);
        // Asked again with nothing changed: the kept answer once more.
        u->RecalcCombatParams();
        EXPECT_EQ(CombatValues(*u), kept) << r.what;
        u->troops = troops, u->wounded = wounded;
        m.UseLiteralUnitSteps(true);
        u->RecalcCombatParams();
        m.UseLiteralUnitSteps(false);
        const std::vector<int32_t> literal = CombatValues(*u);
        EXPECT_EQ(kept, literal) << r.what;
        EXPECT_NE(literal, before) << r.what << " changes the values";
        before = literal;
    }
    SetAdjustParamValue(214, param214);
    SetAdjustParamValue(249, param249);
    harness->Release();
}

// The support's attrition, the field healing and the rescue as the kept steps
// settle them against the literal steps, one row for each way each may come
// about or not: what the row says comes about does, and both forms agree.
struct SupportRow {
    const char* what;
    int32_t fortSide;  // 0 the unit's own side, 1 the other
    int fortFlag;      // the fort's one ability
    int32_t order;     // the order state
    bool leaderOnly;
    int32_t wounded, frenzy;
    int32_t drain, heal, rescue;  // what comes about
};

const SupportRow kSupportRows[] = {
    {"an enemy fort's drain", 1, 6, kOrderIdle, false, 0, 0, 1, 0, 0},
    {"the drain at home", 1, 6, kOrderAtHome, false, 0, 0, 0, 0, 0},
    {"the drain in a fort", 1, 6, kOrderInFort, false, 0, 0, 0, 0, 0},
    {"the drain of a leader alone", 1, 6, kOrderIdle, true, 0, 0, 0, 0, 0},
    {"frenzy's drain", 0, 0, kOrderIdle, false, 0, 900, 1, 0, 0},
    {"the healing in a fort", 0, 5, kOrderInFort, false, 3000, 0, 0, 1, 0},
    {"the healing without wounded", 0, 5, kOrderInFort, false, 0, 0, 0, 0, 0},
    {"the healing out of a fort", 0, 5, kOrderIdle, false, 3000, 0, 0, 0, 0},
    {"the rescue of a leader alone", 0, 3, kOrderIdle, true, 0, 0, 0, 0, 1},
    {"the rescue of a unit with troops", 0, 3, kOrderIdle, false, 0, 0, 0, 0, 0},
};

TEST_F(UnitStepsTest, SupportAttritionHealingAndRescueFollowTheLiteralSteps) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    UnitManager& m = harness->Units();
    CUnitFormation* u = m.GetActiveUnit(0);
    ASSERT_TRUE(u && u->orders);
    CBtlObjFort* fort = nullptr;
    for (CBtlObjFort* f : harness->Objects().forts)
        if (f && !fort) fort = f;
    ASSERT_NE(fort, nullptr);
    ASSERT_EQ(GetTroopKindFacts(u->context->troopKinds, u->troopKind).word34 & 1u, 0u) << "ordinary troops";
    const uint32_t flags = u->flags;
    const OrderEntry order = *u->orders->Top();
    const int32_t troops = std::max(1, u->startingTroops / 2);
    for (const SupportRow& r : kSupportRows) {
        struct Seen {
            int32_t result, drain, heal, rescue, troops, wounded;
            bool operator==(const Seen&) const = default;
        };
        Seen seen[2]{};
        for (bool literal : {true, false}) {
            m.UseLiteralUnitSteps(literal);
            fort->SetSide(r.fortSide == 0 ? u->side : 1 - u->side);
            fort->fortType = 0;
            fort->durability = 1000;
            for (int i = 0; i < kFortFlags; ++i) fort->abilityFlags[i] = r.fortFlag != 0 && i == r.fortFlag ? 1 : 0;
            *u->orders->Top() = order;
            u->orders->Top()->state = r.order;
            u->flags = r.leaderOnly ? flags | kUnitLeaderOnly : flags & ~kUnitLeaderOnly;
            u->troops = troops;
            u->wounded = r.wounded;
            u->frenzyTime = r.frenzy;
            u->rescue = 0;
            u->supportDrain = u->supportHeal = -1;
            const int32_t result = u->RecalcCombatParams();
            seen[literal ? 0 : 1] = {result, u->supportDrain, u->supportHeal, u->rescue, u->troops, u->wounded};
        }
        EXPECT_EQ(seen[0], seen[1]) << r.what << ": kept against literal";
        EXPECT_EQ(seen[1].drain, r.drain) << r.what;
        EXPECT_EQ(seen[1].heal, r.heal) << r.what;
        EXPECT_EQ(seen[1].rescue, r.rescue) << r.what;
        EXPECT_EQ(seen[1].result, r.rescue) << r.what;
        if (r.heal) {
            EXPECT_GT(seen[1].troops, troops) << r.what << ": the wounded heal";
        }
    }
    m.UseLiteralUnitSteps(false);
    u->flags = flags;
    *u->orders->Top() = order;
    u->frenzyTime = 0;
    fort->durability = 0;
    harness->Release();
}

// The kept formation groups against the literal ones after each change of what
// they are made of: positions, proximity, groups written by hand and the side lists.
// The unit list's last unit and the first other listed unit of its side list.
std::pair<CUnitFormation*, CUnitFormation*> LastAndFriend(UnitManager& m) {
    BtlNode* n = m.GetAllUnits()->Head();
    while (n->next) n = n->next;
    auto* last = static_cast<CUnitFormation*>(n->item);
    CUnitFormation* other = nullptr;
    for (BtlNode* f = m.GetUnitList(last->side)->Head(); f && !other; f = f->next)
        for (BtlNode* a = m.GetAllUnits()->Head(); a; a = a->next)
            if (a->item == f->item && f->item != last) other = static_cast<CUnitFormation*>(f->item);
    return {last, other};
}

TEST_F(UnitStepsTest, KeptFormationGroupsFollowEveryInput) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    UnitManager& m = harness->Units();
    CUnitFormation* a = m.GetActiveUnit(0);
    CUnitFormation* b = m.GetActiveUnit(1);
    ASSERT_TRUE(a && b);
    ASSERT_TRUE(m.GetActiveUnit(2));
    ASSERT_EQ(a->side, 0);
    ASSERT_EQ(m.GetActiveUnit(2)->side, 0);
    auto groups = [&] {
        std::vector<uint32_t> g;
        for (int32_t slot = 0; slot < kUnitSlots; ++slot)
            if (const CUnitFormation* u = m.GetActiveUnit(slot)) g.push_back(u->groupMask);
        return g;
    };
    struct Row {
        const char* what;
        void (*edit)(UnitManager&, CUnitFormation&, CUnitFormation&);
        bool changes = true;
    };
    const Row rows[] = {
        {"proximity", [](UnitManager&, CUnitFormation& a, CUnitFormation& b) {
             a.proximityMask |= 1u << b.unitIndex;
             b.proximityMask |= 1u << a.unitIndex;
             b.position = a.position;
         }},
        {"a position", [](UnitManager&, CUnitFormation& a, CUnitFormation& b) { b.position.x = a.position.x + 900 * 1024; }},
        {"back again", [](UnitManager&, CUnitFormation& a, CUnitFormation& b) { b.position = a.position; }},
        // Another unit steps while the pair stands: the pair's finding stays.
        {"another unit steps", [](UnitManager& m, CUnitFormation&, CUnitFormation&) {
             m.GetActiveUnit(2)->position.y += 3 * 1024;
         }, false},
        {"no proximity", [](UnitManager&, CUnitFormation& a, CUnitFormation& b) {
             a.proximityMask &= ~(1u << b.unitIndex);
             b.proximityMask &= ~(1u << a.unitIndex);
         }},
        // Groups written by hand are worked out again: the groups of the row before.
        {"groups by hand", [](UnitManager&, CUnitFormation& a, CUnitFormation&) { a.groupMask = 0x6u; }, false},
        {"proximity again", [](UnitManager&, CUnitFormation& a, CUnitFormation& b) { a.proximityMask |= 1u << b.unitIndex; }},
        // In a's proximity alone: the pair is a's to find when b steps.
        {"one way, the other steps away", [](UnitManager&, CUnitFormation& a, CUnitFormation& b) {
             b.position.x = a.position.x + 900 * 1024;
         }},
        {"one way, the other steps back", [](UnitManager&, CUnitFormation& a, CUnitFormation& b) { b.position = a.position; }},
        // A third unit joins through b (with b and a in each other's proximity);
        // then a's side alone changes by hand (the side lists and every pair as
        // they were): a no longer takes b's group.
        {"a third unit", [](UnitManager& m, CUnitFormation& a, CUnitFormation& b) {
             CUnitFormation& c = *m.GetActiveUnit(2);
             c.position = a.position;
             b.proximityMask |= 1u << a.unitIndex | 1u << c.unitIndex;
             c.proximityMask |= 1u << b.unitIndex;
         }},
        {"a side by hand", [](UnitManager&, CUnitFormation& a, CUnitFormation&) { a.side = 1; }},
        {"the side and the third unit back", [](UnitManager& m, CUnitFormation& a, CUnitFormation& b) {
             CUnitFormation& c = *m.GetActiveUnit(2);
             a.side = 0;
             b.proximityMask &= ~(1u << a.unitIndex | 1u << c.unitIndex);
             c.proximityMask &= ~(1u << b.unitIndex);
         }},
        {"a side list", [](UnitManager& m, CUnitFormation&, CUnitFormation& b) { m.GetUnitList(0)->Remove(b.unitIndex, &b); }},
        // A unit of a side list that is not on the unit list: its position is
        // still asked by its friends' pairs, though its own groups are not written.
        {"on a side list, off the unit list", [](UnitManager& m, CUnitFormation& a, CUnitFormation& b) {
             m.GetUnitList(0)->Add(b.unitIndex, &b, false);
             m.GetAllUnits()->Remove(-2, &b);
             b.position = a.position;
         }},
        {"an unlisted unit moves",
         [](UnitManager&, CUnitFormation& a, CUnitFormation& b) { b.position.x = a.position.x + 900 * 1024; }},
        // The pair is the last listed unit's alone to find (in its proximity
        // only) while the other steps onto it and away again.
        {"onto the last listed unit, one way", [](UnitManager& m, CUnitFormation&, CUnitFormation&) {
             CUnitFormation* last = LastAndFriend(m).first;
             CUnitFormation* other = LastAndFriend(m).second;
             last->proximityMask |= 1u << other->unitIndex;
             other->proximityMask &= ~(1u << last->unitIndex);
             other->position = last->position;
         }},
        {"away from the last listed unit, one way", [](UnitManager& m, CUnitFormation&, CUnitFormation&) {
             CUnitFormation* last = LastAndFriend(m).first;
             LastAndFriend(m).second->position.x = last->position.x + 900 * 1024;
         }},
    };
    m.UpdateFormationGroups();
    std::vector<uint32_t> before = groups();
    for (const Row& r : rows) {
        r.edit(m, *a, *b);
        m.UpdateFormationGroups();
        const std::vector<uint32_t> kept = groups();
        m.UpdateFormationGroups();
        EXPECT_EQ(groups(), kept) << r.what;
        m.UseLiteralUnitSteps(true);
        m.UpdateFormationGroups();
        m.UseLiteralUnitSteps(false);
        EXPECT_EQ(kept, groups()) << r.what;
        if (r.changes) {
            EXPECT_NE(groups(), before) << r.what << " changes the groups";
        } else {
            EXPECT_EQ(groups(), before) << r.what;
        }
        before = groups();
    }
    harness->Release();
}

// The fort check asked on its own, with no figures' step before it, follows
// figures that moved onto a standing fort's cells since its last answer (kept
// while they stood off every fort, under unchanged cells), and answers as the
// literal check does.
TEST_F(UnitStepsTest, TheFortCheckFollowsFiguresMovedOntoAFort) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    CUnitFormation* u = harness->Units().GetActiveUnit(0);
    ASSERT_NE(u, nullptr);
    CBtlObjFort* f = harness->Objects().forts[0];
    ASSERT_NE(f, nullptr);
    f->durability = 1000;
    u->PlaceAt({f->position.x - 24 * kCellFixed, f->position.y}, {32768, 0}, true);
    u->LayOutRows();
    for (int32_t t = 0; t < 40; ++t) ASSERT_EQ(harness->Tick(), 1);
    ASSERT_TRUE(u->figureMarks.valid);
    ASSERT_FALSE(u->figureMarks.onFortGround) << "the unit stands off the fort";
    ASSERT_EQ(u->figureMarks.serial, harness->Grid().CellsSerial()) << "its answer is kept";
    ASSERT_EQ(u->nearFort, 0);
    u->PlaceAt(f->position, {32768, 0}, true);
    u->LayOutRows();
    u->CheckFortNearby();
    EXPECT_EQ(u->nearFort, 1) << "the kept answer";
    harness->Units().UseLiteralUnitSteps(true);
    u->CheckFortNearby();
    EXPECT_EQ(u->nearFort, 1) << "the literal answer";
    harness->Units().UseLiteralUnitSteps(false);
    harness->Release();
}

// The state step's kept answers (the steps before the orders left as they were
// when they last left the unit as they found it, the combat values and support
// by their quick key) against the literal step, after each kind of hand edit of
// what the step reads, made between ticks to a standing unit: every edit is one
// the step answers to, and the kept answers are taken between the edits.
struct StateEdit {
    CUnitFormation& u;
    CUnitFormation& foe;
    BattleUnitEntry& entry;
    const BattleUnitEntry& first;  // the entry as the battle began
    BattleState& scene;
    GroundCell& leaderCell;
    const CTactics* tactic;
    CBtlObjFort& fort;
    GroundCell& foeCell;  // under the other unit's leader
    // A soldier of the unit besides its leader.
    CUnitSoldier* Follower() const {
        for (BtlNode* n = u.soldierList.Head(); n; n = n->next)
            if (auto* s = static_cast<CUnitSoldier*>(n->item); s != u.leaderSoldier) return s;
        return nullptr;
    }
};

struct StateEditRow {
    int32_t tick;
    const char* what;
    void (*edit)(StateEdit&);
};

const StateEditRow kStateEdits[] = {
    // What the steps before the orders read.
    {60, "war 100", [](StateEdit& e) { e.entry.war = 100; }},
    {72, "war back", [](StateEdit& e) { e.entry.war = e.first.war; }},
    {84, "intelligence 100", [](StateEdit& e) { e.entry.intelligence = 100; }},
    {96, "few troops", [](StateEdit& e) { e.u.troops = std::max(1, e.u.startingTroops / 5); }},
    {108, "leadership 100", [](StateEdit& e) { e.entry.leadership = 100; }},
    {120, "troops back", [](StateEdit& e) { e.u.troops = e.u.startingTroops; }},
    {132, "more starting troops", [](StateEdit& e) { e.u.startingTroops = e.u.troops * 5; }},
    {138, "leadership 120", [](StateEdit& e) { e.entry.leadership = 120; }},
    {144, "skill 10", [](StateEdit& e) { e.entry.skills[10] = 1; }},
    {156, "skill 10 off", [](StateEdit& e) { e.entry.skills[10] = 0; }},
    {168, "skill states by hand", [](StateEdit& e) { e.u.skillState ^= 4u; }},
    {180, "an icon flag by hand", [](StateEdit& e) { e.u.flags |= kUnitStatusIcon4; }},
    {192, "the effect level by hand", [](StateEdit& e) { e.u.effectLevel = 3; }},
    {204, "the own plan", [](StateEdit& e) { e.scene.activePlan[static_cast<std::size_t>(e.u.side & 1)] = 11; }},
    {216, "the enemy plan", [](StateEdit& e) { e.scene.activePlan[static_cast<std::size_t>(1 - (e.u.side & 1))] = 10; }},
    {222, "the own plan 17", [](StateEdit& e) { e.scene.activePlan[static_cast<std::size_t>(e.u.side & 1)] = 17; }},
    {225, "the enemy plan 18", [](StateEdit& e) { e.scene.activePlan[static_cast<std::size_t>(1 - (e.u.side & 1))] = 18; }},
    {228, "plans end", [](StateEdit& e) { e.scene.activePlan = {-1, -1}; }},
    {240, "stun", [](StateEdit& e) { e.u.stunTime = 700; }},
    {252, "the garrison timer", [](StateEdit& e) { e.u.garrisonTimer = 700; }},
    {264, "confusion", [](StateEdit& e) {
         e.u.flags |= kUnitConfused;
         e.u.confusionTime = 700;
     }},
    {276, "frenzy", [](StateEdit& e) { e.u.frenzyTime = 700; }},
    {300, "an effect", [](StateEdit& e) {
         EffectSlot& s = e.u.effectSlots[0];
         s = EffectSlot{};
         s.tactic = e.tactic;
         s.timeLeft = 900;
         s.speedFactor = s.rateFactor = s.sightFactor = 10;
     }},
    // What the combat values and the support read.
    {324, "the leader's ground", [](StateEdit& e) { e.leaderCell.flags ^= kCellKind80000; }},
    {336, "the ground back", [](StateEdit& e) { e.leaderCell.flags ^= kCellKind80000; }},
    {348, "a parameter", [](StateEdit&) {
         SetAdjustParamValue(214, 100000);
         SetAdjustParamValue(249, 0);
     }},
    {360, "skill 14", [](StateEdit& e) { e.entry.skills[14] = e.entry.skills[14] ? 0 : 1; }},
    {372, "skill 12", [](StateEdit& e) { e.entry.skills[12] = e.entry.skills[12] ? 0 : 1; }},
    {384, "another troop kind", [](StateEdit& e) { e.u.troopKind = e.u.troopKind == 1 ? 2 : 1; }},
    {396, "another attack type", [](StateEdit& e) { e.u.attackType = e.u.attackType == 0 ? 1 : 0; }},
    {408, "a fast march", [](StateEdit& e) { e.u.flags ^= kUnitFastMarch; }},
    {420, "missile mode", [](StateEdit& e) { e.u.flags ^= kUnitMissileMode; }},
    {432, "troops for the siege", [](StateEdit& e) {
         e.u.maximumTroops = std::max(e.u.maximumTroops, e.u.troops + 20000);
         e.u.troops += 20000;
     }},
    {438, "a small fort at the leader", [](StateEdit& e) {
         Vec2 at;
         e.fort.SetSide(e.u.side);
         e.fort.fortType = 7;
         e.fort.durability = 1000;
         e.fort.position = e.u.GetPosition(at);
         for (int i = 0; i < kFortFlags; ++i) e.fort.abilityFlags[i] = i < 5 ? 1 : 0;
     }},
    {444, "the unit moves", [](StateEdit& e) {
         e.u.PlaceAt({e.u.position.x, e.u.position.y - 12 * kCellFixed}, e.u.facing, false);
         e.u.LayOutRows();
     }},
    {468, "a melee enemy", [](StateEdit& e) { e.u.contactLists[kListMelee].Add(0, &e.foe, false); }},
    {469, "a melee enemy again", [](StateEdit& e) { e.u.contactLists[kListMelee].Add(0, &e.foe, false); }},
    {492, "a target", [](StateEdit& e) {
         e.u.flags |= kUnitMissileMode;
         e.u.orders->Top()->objectB = &e.foe;
     }},
    {493, "the target moves", [](StateEdit& e) {
         e.foe.PlaceAt({e.foe.position.x + 10 * kCellFixed, e.foe.position.y}, e.foe.facing, false);
         e.foe.LayOutRows();
     }},
    {516, "no target", [](StateEdit& e) { e.u.orders->Top()->objectB = nullptr; }},
    // Without troops the unit gives up and walks home, to leave there.
    {540, "no troops near home", [](StateEdit& e) {
         const Vec2 home = e.u.HomePoint();
         e.u.PlaceAt({home.x + 6 * kCellFixed, home.y}, e.u.facing, false);
         e.u.LayOutRows();
         e.u.troops = 0;
     }},
    // Home without troops, then out again: the unit routs.
    {700, "an order without troops", [](StateEdit& e) { e.u.orders->Top()->state = kOrderIdle; }},
};

// More of what the kept state step is made of: the entry's skills the combat
// values ask one by one (and one they do not), the entry's words beside its
// stats, a fort's support of the unit's attack type coming and going, and a
// soldier marked dying by hand, whom the unit's own frame lets fall.
const StateEditRow kMoreStateEdits[] = {
    {60, "skill 15", [](StateEdit& e) { e.entry.skills[15] = e.entry.skills[15] ? 0 : 1; }},
    {72, "skill 13 (asked by nothing)", [](StateEdit& e) { e.entry.skills[13] = e.entry.skills[13] ? 0 : 1; }},
    {84, "skill 11 (asked by nothing)", [](StateEdit& e) { e.entry.skills[11] = e.entry.skills[11] ? 0 : 1; }},
    {96, "a long confusion", [](StateEdit& e) {
         e.u.flags |= kUnitConfused;
         e.u.confusionTime = 1000000;
     }},
    {108, "skill 17 while confused", [](StateEdit& e) { e.entry.skills[17] = e.entry.skills[17] ? 0 : 1; }},
    {120, "skill 17 back", [](StateEdit& e) { e.entry.skills[17] = e.entry.skills[17] ? 0 : 1; }},
    {132, "the confusion ends", [](StateEdit& e) { e.u.confusionTime = 100; }},
    {144, "a siege troop kind", [](StateEdit& e) { e.u.troopKind = 3; }},
    {156, "skill 16 with siege troops", [](StateEdit& e) { e.entry.skills[16] = e.entry.skills[16] ? 0 : 1; }},
    {168, "the troop kind back", [](StateEdit& e) { e.u.troopKind = e.first.troopClass; }},
    {176, "troops lost, a quarter left and more", [](StateEdit& e) { e.u.troops = e.u.startingTroops / 4 + 1; }},
    {177, "a quarter of the troops", [](StateEdit& e) { e.u.troops = e.u.startingTroops / 4; }},
    {178, "the troops back", [](StateEdit& e) { e.u.troops = e.u.startingTroops; }},
    {179, "less morale", [](StateEdit& e) { e.u.morale = std::max(1, e.u.morale / 2); }},
    {180, "the person code", [](StateEdit& e) { e.entry.personCode += 1; }},
    // Flags the step clears by itself, set by hand with nothing else changed.
    {181, "the confused flag alone", [](StateEdit& e) { e.u.flags |= kUnitConfused; }},
    {183, "a status flag by hand", [](StateEdit& e) { e.u.flags ^= 0x20u; }},
    // The speed's floor and cap off and a fast march: skill 12's factor shows in the speed.
    {184, "a parameter and a fast march", [](StateEdit& e) {
         SetAdjustParamValue(214, 100000);
         SetAdjustParamValue(249, 0);
         e.u.flags |= kUnitFastMarch;
     }},
    {185, "another status flag by hand", [](StateEdit& e) { e.u.flags ^= kUnitStatusIcon2; }},
    {186, "a flag the step does not ask", [](StateEdit& e) { e.u.flags ^= kUnitPushed; }},
    {188, "skill 12", [](StateEdit& e) { e.entry.skills[12] = e.entry.skills[12] ? 0 : 1; }},
    {192, "a fort supports the attack type", [](StateEdit& e) {
         e.fort.SetSide(e.u.side);
         e.fort.fortType = 0;
         e.fort.durability = 1000;
         for (int i = 0; i < kFortFlags; ++i) e.fort.abilityFlags[i] = i >= 8 && i <= 10 ? 1 : 0;
     }},
    {200, "the support written by hand", [](StateEdit& e) { e.u.support ^= 1; }},
    {210, "the fort falls", [](StateEdit& e) { e.fort.durability = 0; }},
    {222, "the fort stands again", [](StateEdit& e) { e.fort.durability = 1000; }},
    {240, "a dying soldier", [](StateEdit& e) {
         for (BtlNode* n = e.u.soldierList.Head(); n; n = n->next)
             if (auto* s = static_cast<CUnitSoldier*>(n->item); s != e.u.leaderSoldier) {
                 s->state |= kSoldierDying;
                 break;
             }
     }},
    {252, "a dying soldier of the other side", [](StateEdit& e) {
         for (BtlNode* n = e.foe.soldierList.Head(); n; n = n->next)
             if (auto* s = static_cast<CUnitSoldier*>(n->item); s != e.foe.leaderSoldier) {
                 s->state |= kSoldierDying;
                 break;
             }
     }},
    // A target and a melee list, each part of what the values ask of them changed alone.
    {256, "a missile target of missile troops", [](StateEdit& e) {
         e.u.troopKind = e.u.attackType = 2;
         e.u.flags |= kUnitMissileMode;
         e.u.orders->Top()->objectB = &e.foe;
     }},
    {258, "the target's ground", [](StateEdit& e) { e.foeCell.flags ^= kCellKind2000; }},
    {260, "the target's ground back", [](StateEdit& e) { e.foeCell.flags ^= kCellKind2000; }},
    {262, "the target steps away", [](StateEdit& e) {
         e.foe.PlaceAt({e.foe.position.x + 24 * kCellFixed, e.foe.position.y}, e.foe.facing, false);
         e.foe.LayOutRows();
     }},
    {264, "no missiles at the target", [](StateEdit& e) { e.u.flags &= ~kUnitMissileMode; }},
    {266, "missiles again", [](StateEdit& e) { e.u.flags |= kUnitMissileMode; }},
    // Between two full contact refreshes (which clear an engine's missiles) the engine aims.
    {270, "a siege engine aiming from its soldier", [](StateEdit& e) {
         e.u.troopKind = 4;
         e.u.attackType = 3;
         e.u.siegeSoldier = e.Follower();
         e.u.flags |= kUnitMissileMode;
     }},
    {273, "the engine is another soldier", [](StateEdit& e) {
         // The one whose way to the target differs most from the first one's.
         Vec2 to;
         e.foe.GetPosition(to);
         const int64_t was = e.u.siegeSoldier ? BattleDistance(e.u.siegeSoldier->position, to) : 0;
         int64_t most = -1;
         for (BtlNode* n = e.u.soldierList.Head(); n; n = n->next)
             if (auto* s = static_cast<CUnitSoldier*>(n->item); std::abs(BattleDistance(s->position, to) - was) > most)
                 most = std::abs(BattleDistance(s->position, to) - was), e.u.siegeSoldier = s;
     }},
    {276, "no engine", [](StateEdit& e) {
         e.u.siegeSoldier = nullptr;
         e.u.troopKind = e.first.troopClass;
         e.u.attackType = GetTroopKindFacts(e.u.context->troopKinds, e.u.troopKind).attackType;
         e.u.flags &= ~kUnitMissileMode;
     }},
    {277, "a melee enemy beside a target", [](StateEdit& e) { e.u.contactLists[kListMelee].Add(0, &e.foe, false); }},
    {278, "the melee enemy takes to missiles", [](StateEdit& e) { e.foe.flags |= kUnitMissileMode; }},
    {280, "no target", [](StateEdit& e) {
         e.u.orders->Top()->objectB = nullptr;
         e.foe.flags &= ~kUnitMissileMode;
     }},
    // The support's attrition runs at the balance table's period.
    {281, "an enemy fort stops ordinary troops", [](StateEdit& e) {
         e.fort.SetSide(1 - e.u.side);
         e.fort.fortType = 0;
         e.fort.durability = 1000;
         for (int i = 0; i < kFortFlags; ++i) e.fort.abilityFlags[i] = i == 6 ? 1 : 0;
     }},
    {283, "the attrition's period", [](StateEdit&) { SetAdjustParamValue(554, 3); }},
    {289, "the attrition's period again", [](StateEdit&) { SetAdjustParamValue(554, 4); }},
};

// The state step of a unit out of the battle (withdrawn by hand): its life
// state asks nothing, the rest of the step all it asks of a unit in the battle,
// and what keeps others from resting (no troops or morale, the leader alone, an
// approach) does not keep it.
const StateEditRow kOutStateEdits[] = {
    {10, "withdrawn", [](StateEdit& e) { e.u.Withdraw(1000000); }},
    // The skill tactics start while the tick is 50 or below.
    {30, "leadership 95 early", [](StateEdit& e) { e.entry.leadership = 95; }},
    {60, "leadership back", [](StateEdit& e) { e.entry.leadership = e.first.leadership; }},
    {70, "the effects end", [](StateEdit& e) { ClearAllEffects(e.u); }},
    {80, "war 100", [](StateEdit& e) { e.entry.war = 100; }},
    {90, "war 90", [](StateEdit& e) { e.entry.war = 90; }},
    {100, "intelligence 100", [](StateEdit& e) { e.entry.intelligence = 100; }},
    {110, "intelligence 95 late", [](StateEdit& e) { e.entry.intelligence = 95; }},
    {120, "skill 10", [](StateEdit& e) { e.entry.skills[10] = 1; }},
    {130, "skill states by hand", [](StateEdit& e) { e.u.skillState ^= 2u | 1u | 0x10u; }},
    {140, "the effect level by hand", [](StateEdit& e) { e.u.effectLevel = 3; }},
    {150, "skill 10 off", [](StateEdit& e) { e.entry.skills[10] = 0; }},
    {160, "stun", [](StateEdit& e) { e.u.stunTime = 700; }},
    {175, "the garrison timer", [](StateEdit& e) { e.u.garrisonTimer = 700; }},
    {190, "confusion", [](StateEdit& e) {
         e.u.flags |= kUnitConfused;
         e.u.confusionTime = 700;
     }},
    {200, "the confused flag alone", [](StateEdit& e) { e.u.flags |= kUnitConfused; }},
    {215, "frenzy", [](StateEdit& e) { e.u.frenzyTime = 700; }},
    {230, "an icon flag by hand", [](StateEdit& e) { e.u.flags |= kUnitStatusIcon4 | 0x40u; }},
    {240, "the own plan", [](StateEdit& e) { e.scene.activePlan[static_cast<std::size_t>(e.u.side & 1)] = 11; }},
    {250, "the enemy plan", [](StateEdit& e) { e.scene.activePlan[static_cast<std::size_t>(1 - (e.u.side & 1))] = 10; }},
    {260, "plans end", [](StateEdit& e) { e.scene.activePlan = {-1, -1}; }},
    {270, "an effect", [](StateEdit& e) {
         EffectSlot& s = e.u.effectSlots[0];
         s = EffectSlot{};
         s.tactic = e.tactic;
         s.timeLeft = 900;
         s.speedFactor = s.rateFactor = s.sightFactor = 10;
     }},
    {290, "no troops", [](StateEdit& e) { e.u.troops = 0; }},
    {300, "no morale", [](StateEdit& e) { e.u.morale = 0; }},
    {310, "the leader alone", [](StateEdit& e) { e.u.flags |= kUnitLeaderOnly; }},
    {320, "approaching", [](StateEdit& e) { e.u.flags |= kUnitApproaching; }},
    {330, "a support notice due", [](StateEdit& e) { e.u.newlySupported = 1; }},
    {340, "stun again", [](StateEdit& e) { e.u.stunTime = 500; }},
    // Back in the battle: the life state asks its troops and morale again.
    {360, "back in", [](StateEdit& e) {
         e.u.flags &= ~(kUnitOut | kUnitLeaderOnly | kUnitApproaching);
         e.u.withdrawalWait = 0;
         e.u.troops = e.u.startingTroops;
         e.u.morale = std::max(1, e.first.morale);
     }},
    {380, "out once more", [](StateEdit& e) { e.u.flags |= kUnitOut; }},
};

// The state step of a unit at home without troops (put there by hand), which
// does not rout: its life state asks its troops nothing, its skill states only
// whether there are none. A soldier coming back, the unit leaving home or
// being left alone by its troops make the steps run again.
const StateEditRow kHomeStateEdits[] = {
    {10, "at home without troops", [](StateEdit& e) {
         e.u.troops = 0;
         e.u.orders->Top()->state = kOrderAtHome;
     }},
    {55, "leadership 100 without troops (past the skill tactics' ticks)", [](StateEdit& e) { e.entry.leadership = 100; }},
    {70, "one soldier back", [](StateEdit& e) { e.u.troops = 1; }},
    {90, "no troops again", [](StateEdit& e) { e.u.troops = 0; }},
    {105, "war 100", [](StateEdit& e) { e.entry.war = 100; }},
    {120, "troops below none", [](StateEdit& e) { e.u.troops = -5; }},
    {135, "stun", [](StateEdit& e) { e.u.stunTime = 700; }},
    {150, "confusion", [](StateEdit& e) {
         e.u.flags |= kUnitConfused;
         e.u.confusionTime = 500;
     }},
    {170, "the enemy plan", [](StateEdit& e) { e.scene.activePlan[static_cast<std::size_t>(1 - (e.u.side & 1))] = 10; }},
    {185, "plans end", [](StateEdit& e) { e.scene.activePlan = {-1, -1}; }},
    {200, "an icon flag by hand", [](StateEdit& e) { e.u.flags ^= kUnitStatusIcon4; }},
    {215, "a quarter of the troops", [](StateEdit& e) { e.u.troops = e.u.startingTroops / 4; }},
    {230, "no troops once more", [](StateEdit& e) { e.u.troops = 0; }},
    {250, "the leader alone", [](StateEdit& e) { e.u.flags |= kUnitLeaderOnly; }},
    {256, "stun while alone", [](StateEdit& e) { e.u.stunTime = 300; }},
    {260, "a soldier for the leader alone", [](StateEdit& e) { e.u.troops = 1; }},
    {262, "alone again without troops", [](StateEdit& e) {
         e.u.flags |= kUnitLeaderOnly;
         e.u.troops = 0;
     }},
    {265, "not alone", [](StateEdit& e) {
         e.u.flags &= ~kUnitLeaderOnly;
         e.u.orders->Top()->state = kOrderAtHome;
     }},
    {285, "away from home without troops", [](StateEdit& e) { e.u.orders->Top()->state = kOrderIdle; }},
};

// The rows EditState makes.
std::span<const StateEditRow> g_stateRows = kStateEdits;

const CTactics* g_stateTactic = nullptr;
// The first tactic of a test's own game data (one found by an earlier test
// belongs to that test's data, gone with it).
const CTactics* FirstTacticOf(CGameData& db) {
    for (uint32_t id = 0; id < 64; ++id)
        if (const CTactics* t = db.GetTacticsElement().GetTactics(id)) return t;
    return nullptr;
}
std::array<int32_t, 3> g_stateParams{};
BattleUnitEntry g_stateEntry{};
BattleUnitEntry* g_stateEntryAt = nullptr;
std::vector<std::string> g_stateSeen;

void EditState(BattleHarness& h, int32_t tick) {
    UnitManager& m = h.Units();
    CUnitFormation* u = m.GetActiveUnit(0);
    CUnitFormation* foe = m.GetActiveUnit(16);
    if (!u || !foe || !u->entry || !u->leaderSoldier || !u->orders || !u->contactLists || !foe->leaderSoldier) return;
    auto& entry = const_cast<BattleUnitEntry&>(*u->entry);
    if (tick == 0) {
        // The entry as the battle began, put back after the run.
        g_stateEntry = entry;
        g_stateEntryAt = &entry;
        g_stateSeen.clear();
    }
    Vec2 at;
    CBtlObjFort* fort = h.Objects().forts[0];
    if (!fort) return;
    // The fort's own update may set its vision again: the edits keep theirs.
    if (tick >= 438) fort->visionRange = 20;
    Vec2 foeAt;
    StateEdit e{*u,           *foe, entry, g_stateEntry, h.Scene().state, h.Grid().CellOfPoint(u->GetPosition(at)),
                g_stateTactic, *fort, h.Grid().CellOfPoint(foe->GetPosition(foeAt))};
    for (const StateEditRow& r : g_stateRows) {
        if (tick == r.tick) {
            r.edit(e);
            g_stateSeen.push_back(r.what);
        }
    }
}

// Plays the state edit rows under the literal and the kept steps from the same
// entry and parameters and compares them tick by tick, naming the last edit
// before a difference; between the edits the kept answers are taken.
template <class PlayFn>
void ExpectStateEditsFollowed(std::span<const StateEditRow> rows, int32_t ticks, PlayFn play) {
    g_stateRows = rows;
    g_stateParams = {battle::Param(214), battle::Param(249), battle::Param(554)};
    auto restore = [] {
        if (g_stateEntryAt) *g_stateEntryAt = g_stateEntry;
        SetAdjustParamValue(214, g_stateParams[0]);
        SetAdjustParamValue(249, g_stateParams[1]);
        SetAdjustParamValue(554, g_stateParams[2]);
    };
    g_stateEntryAt = nullptr;
    const auto literal = play(true);
    const std::vector<std::string> seen = g_stateSeen;
    restore();
    const auto kept = play(false);
    restore();
    g_stateRows = kStateEdits;
    ASSERT_EQ(literal.hashes.size(), static_cast<std::size_t>(ticks));
    ASSERT_EQ(literal.hashes.size(), kept.hashes.size());
    for (std::size_t t = 0; t < literal.hashes.size(); ++t) {
        std::string after = "the start";
        for (const StateEditRow& r : rows)
            if (static_cast<int32_t>(t) >= r.tick) after = r.what;
        ASSERT_EQ(literal.hashes[t], kept.hashes[t]) << "first difference at tick " << t << ", after " << after;
    }
    EXPECT_EQ(seen.size(), rows.size()) << "every edit was made";
    EXPECT_EQ(g_stateSeen, seen);
    EXPECT_EQ(literal.quietTicks + literal.quickTicks, 0) << "the literal steps keep nothing";
    EXPECT_GT(kept.quietTicks, ticks * 4);
    EXPECT_GT(kept.quickTicks, ticks * 4);
}

TEST_F(UnitStepsTest, TheKeptStateStepFollowsEveryInput) {
    g_stateTactic = FirstTacticOf(*db);
    ASSERT_NE(g_stateTactic, nullptr);
    // A technology level of the first side (a battle's constant) makes the attack type count.
    const int32_t level = setup->forceValues[0][3];
    setup->forceValues[0][3] = 3;
    ExpectStateEditsFollowed(kStateEdits, 1100, [&](bool literal) { return Play(literal, {}, 1100, EditState); });
    setup->forceValues[0][3] = level;
}

TEST_F(UnitStepsTest, TheKeptStateStepFollowsEverySkillSupportAndFallingSoldier) {
    g_stateTactic = FirstTacticOf(*db);
    ASSERT_NE(g_stateTactic, nullptr);
    ExpectStateEditsFollowed(kMoreStateEdits, 300, [&](bool literal) { return Play(literal, {}, 300, EditState); });
}

TEST_F(UnitStepsTest, TheKeptStateStepOfAUnitOutOfTheBattleFollowsEveryInput) {
    g_stateTactic = FirstTacticOf(*db);
    ASSERT_NE(g_stateTactic, nullptr);
    int64_t outQuiet = 0;
    ExpectStateEditsFollowed(kOutStateEdits, 420, [&](bool literal) {
        Played p = Play(literal, {}, 420, EditState);
        if (!literal) outQuiet = p.outQuietTicks;
        return p;
    });
    // The out unit rested between most of the edits.
    EXPECT_GT(outQuiet, 150);
}

TEST_F(UnitStepsTest, TheKeptStateStepOfAUnitAtHomeWithoutTroopsFollowsEveryInput) {
    g_stateTactic = FirstTacticOf(*db);
    ASSERT_NE(g_stateTactic, nullptr);
    int64_t noTroopsQuiet = 0;
    ExpectStateEditsFollowed(kHomeStateEdits, 320, [&](bool literal) {
        Played p = Play(literal, {}, 320, EditState);
        if (!literal) noTroopsQuiet = p.noTroopsQuietTicks;
        return p;
    });
    // The unit without troops rested between most of the edits.
    EXPECT_GT(noTroopsQuiet, 100);
}

// The tactic and splash target lists are worked out from empty: whatever they
// held, a unit that may have no targets ends with empty lists, in the kept form
// as in the literal one, and an empty list that stays empty is left as it is.
struct TargetListRow {
    const char* what;
    void (*edit)(CUnitFormation& u, CUnitFormation& foe);
    bool tacticEmpty;  // the tactic list must end empty (the splash list always must)
};

const TargetListRow kTargetListRows[] = {
    {"stopped", [](CUnitFormation& u, CUnitFormation&) { u.flags |= kUnitStopped; }, true},
    {"leader only", [](CUnitFormation& u, CUnitFormation&) { u.flags |= kUnitLeaderOnly; }, true},
    {"at home", [](CUnitFormation& u, CUnitFormation&) { u.orders->Top()->state = kOrderAtHome; }, true},
    {"no target", [](CUnitFormation& u, CUnitFormation&) { u.orders->Top()->objectB = nullptr; }, false},
    {"a target of troops without splash", [](CUnitFormation& u, CUnitFormation& foe) { u.orders->Top()->objectB = &foe; },
     false},
};

TEST_F(UnitStepsTest, TargetListsEndEmptyWhateverTheyHeld) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    UnitManager& m = harness->Units();
    CUnitFormation* u = m.GetActiveUnit(0);
    CUnitFormation* foe = m.GetActiveUnit(16);
    ASSERT_TRUE(u && foe && u->orders && u->contactLists);
    ASSERT_EQ(GetTroopKindFacts(u->context->troopKinds, u->troopKind).word34 & 0x1800u, 0u) << "troops without splash";
    const uint32_t flags = u->flags;
    const OrderEntry order = *u->orders->Top();
    for (const TargetListRow& r : kTargetListRows) {
        std::array<int32_t, 2> counts[2]{};
        for (bool literal : {true, false}) {
            m.UseLiteralUnitSteps(literal);
            u->flags = flags;
            *u->orders->Top() = order;
            for (int list : {kListTactic, kListSplash}) {
                u->contactLists[list].Clear();
                u->contactLists[list].Add(0, foe, false);
                u->contactLists[list].Add(1, u, false);
            }
            r.edit(*u, *foe);
            CollectTacticTargets(*u);
            CollectSplashTargets(*u);
            counts[literal ? 0 : 1] = {u->contactLists[kListTactic].Count(), u->contactLists[kListSplash].Count()};
            EXPECT_TRUE(u->contactLists[kListSplash].Empty()) << r.what << (literal ? ", literal" : ", kept");
            if (r.tacticEmpty) {
                EXPECT_TRUE(u->contactLists[kListTactic].Empty()) << r.what << (literal ? ", literal" : ", kept");
            }
            // Asked again: the lists come out the same, and the kept form leaves an empty one as it is.
            const uint64_t serial = u->contactLists[kListSplash].Serial();
            CollectTacticTargets(*u);
            CollectSplashTargets(*u);
            EXPECT_EQ(u->contactLists[kListTactic].Count(), counts[literal ? 0 : 1][0]) << r.what;
            EXPECT_TRUE(u->contactLists[kListSplash].Empty()) << r.what;
            if (!literal) {
                EXPECT_EQ(u->contactLists[kListSplash].Serial(), serial) << r.what;
            }
        }
        EXPECT_EQ(counts[0], counts[1]) << r.what << ": kept against literal";
    }
    m.UseLiteralUnitSteps(false);
    u->flags = flags;
    *u->orders->Top() = order;
    harness->Release();
}

// The order decisions of a unit whose top entry and fields are set by hand:
// the kept form, which tells some states that they decide nothing without
// asking the decision, ends with the queue, flags and timers of the literal one.
struct OrderDecisionRow {
    const char* what;
    void (*edit)(CUnitFormation& u, CUnitFormation& foe);
    bool decides;  // the top entry, the flags or the chase or approach object change
};

const OrderDecisionRow kOrderDecisionRows[] = {
    {"idle with nothing to do", [](CUnitFormation&, CUnitFormation&) {}, false},
    {"idle with a unit to approach", [](CUnitFormation& u, CUnitFormation& foe) { u.approachObject = &foe; }, true},
    {"idle with a unit to chase", [](CUnitFormation& u, CUnitFormation& foe) { u.chaseObject = &foe; }, true},
    {"idle and out", [](CUnitFormation& u, CUnitFormation&) { u.flags |= kUnitOut; }, true},
    {"idle, leader only", [](CUnitFormation& u, CUnitFormation&) { u.flags |= kUnitLeaderOnly; }, true},
    {"idle with a move target elsewhere", [](CUnitFormation& u, CUnitFormation&) {
         u.moveTarget = {u.position.x + 4 * kCellFixed, u.position.y};
         u.flags |= kUnitHasMoveTarget;
     }, true},
    {"at home", [](CUnitFormation& u, CUnitFormation&) { u.orders->Push(kOrderAtHome, nullptr, nullptr, nullptr); }, false},
    {"returning home without a move target", [](CUnitFormation& u, CUnitFormation&) {
         u.flags &= ~kUnitHasMoveTarget;
         u.orders->Push(kOrderReturnHome, nullptr, nullptr, nullptr);
     }, true},
    {"retreating, waiting", [](CUnitFormation& u, CUnitFormation&) {
         u.orders->Push(kOrderRetreat, nullptr, nullptr, nullptr);
         u.withdrawalWait = 3;
     }, false},
    {"retreating, out of the battle", [](CUnitFormation& u, CUnitFormation&) {
         u.orders->Push(kOrderRetreat, nullptr, nullptr, nullptr);
         u.withdrawalWait = 0;
         u.flags |= 0x100u & kUnitFateMask;
     }, false},
    {"retreating, done waiting", [](CUnitFormation& u, CUnitFormation&) {
         u.orders->Push(kOrderRetreat, nullptr, nullptr, nullptr);
         u.withdrawalWait = 0;
         u.flags |= kUnitOut;
     }, true},
};

TEST_F(UnitStepsTest, OrderDecisionsOfEveryStateMatchTheLiteralSteps) {
    ASSERT_EQ(harness->Start(*setup, {0, -1, 0, 0, 0}), 1);
    UnitManager& m = harness->Units();
    CUnitFormation* u = m.GetActiveUnit(0);
    CUnitFormation* foe = m.GetActiveUnit(16);
    ASSERT_TRUE(u && foe && u->orders);
    const uint32_t flags = u->flags;
    const OrderQueue queue = *u->orders;
    const int32_t wait = u->withdrawalWait;
    const Vec2 target = u->moveTarget;
    IBtlFocusableObj* const chase = u->chaseObject;
    IBtlFocusableObj* const approach = u->approachObject;
    auto restore = [&] {
        u->flags = flags;
        *u->orders = queue;
        u->withdrawalWait = wait;
        u->moveTarget = target;
        u->chaseObject = chase;
        u->approachObject = approach;
    };
    restore();
    ASSERT_EQ(u->orders->Top()->state, kOrderIdle);
    for (const OrderDecisionRow& r : kOrderDecisionRows) {
        struct After {
            int32_t top, state, withdrawalWait;
            uint32_t flags;
            const IBtlFocusableObj* chase;
            const IBtlFocusableObj* approach;
            std::array<int32_t, kOrderQueueEntries> states;
            bool operator==(const After&) const = default;
        } after[2]{};
        for (bool literal : {true, false}) {
            m.UseLiteralUnitSteps(literal);
            restore();
            r.edit(*u, *foe);
            const OrderEntry before = *u->orders->Top();
            const int32_t top = u->orders->top;
            const uint32_t edited = u->flags;
            const IBtlFocusableObj* const chased = u->chaseObject;
            const IBtlFocusableObj* const approached = u->approachObject;
            u->RunOrderDecisions();
            After& a = after[literal ? 0 : 1];
            a = {u->orders->top, u->orders->Top()->state, u->withdrawalWait, u->flags, u->chaseObject, u->approachObject, {}};
            for (int32_t i = 0; i < kOrderQueueEntries; ++i) a.states[static_cast<std::size_t>(i)] = u->orders->entries[static_cast<std::size_t>(i)].state;
            const bool changed = u->orders->top != top || u->orders->Top()->state != before.state || u->flags != edited ||
                                 u->chaseObject != chased || u->approachObject != approached;
            EXPECT_EQ(changed, r.decides) << r.what << (literal ? ", literal" : ", kept");
        }
        EXPECT_TRUE(after[0] == after[1]) << r.what << ": kept against literal (top " << after[0].top << " against "
                                          << after[1].top << ", state " << after[0].state << " against " << after[1].state
                                          << ")";
    }
    m.UseLiteralUnitSteps(false);
    restore();
    harness->Release();
}

}  // namespace

namespace {

// A unit of the side a standing fort fires at is put beside the fort between
// ticks and, later, back where it stood; then the same beside the next fort.
// The forts' fire steps of a frame share the units' box: a box kept from the
// frame before would have the fort see nobody in range.
struct FortVisit {
    int32_t tick;
    int32_t fort;  // among the standing forts; -1: back home
};
constexpr FortVisit kFortVisits[] = {{30, 0}, {120, -1}, {160, 1}, {260, -1}, {300, 0}, {303, -1}, {340, 1}, {420, -1}};
struct FortVisitSeen {
    int32_t standing = 0, unit = -1, firstFortTimer = 0, secondFortTimer = 0;
    Vec2 home{};
};
FortVisitSeen g_fortVisit;

void VisitForts(BattleHarness& h, int32_t tick) {
    std::vector<const CBtlObjFort*> standing;
    for (const CBtlObjFort* f : h.Objects().forts)
        if (f && f->durability > 0 && (f->side == 0 || f->side == 1)) standing.push_back(f);
    FortVisitSeen& seen = g_fortVisit;
    if (tick == 0) seen = {static_cast<int32_t>(standing.size()), -1, 0, 0, {}};
    if (seen.unit >= 0 && !standing.empty()) {
        seen.firstFortTimer = std::max(seen.firstFortTimer, standing.front()->fire.timer[seen.unit]);
        seen.secondFortTimer = std::max(seen.secondFortTimer, standing.back()->fire.timer[seen.unit]);
    }
    for (const FortVisit& v : kFortVisits) {
        if (v.tick != tick) continue;
        CUnitFormation* u = seen.unit >= 0 ? h.Units().GetActiveUnit(seen.unit) : nullptr;
        if (v.fort < 0) {
            if (u) u->PlaceAt(seen.home, {32768, 0}, false);
            continue;
        }
        if (standing.empty()) continue;
        const CBtlObjFort& f = *standing[static_cast<std::size_t>(v.fort) % standing.size()];
        CUnitFormation* target = h.Units().GetActiveUnit((1 - f.side) * 16);
        if (!target) continue;
        if (target != u) seen.unit = target->unitIndex, seen.home = target->position;
        target->PlaceAt(f.position, {32768, 0}, false);
    }
}

}  // namespace

TEST_F(UnitStepsTest, TheFortsFireAtUnitsPutBesideThemBetweenTicks) {
    ExpectLiteral({}, 460, VisitForts);
    EXPECT_GE(g_fortVisit.standing, 2) << "the battlefield has two standing forts";
    ASSERT_GE(g_fortVisit.unit, 0) << "a unit was put beside a fort";
    EXPECT_GT(g_fortVisit.firstFortTimer, 0) << "the first fort fired at it";
    EXPECT_GT(g_fortVisit.secondFortTimer, 0) << "the second fort fired at it";
}
namespace {

using namespace battle;
using battle::test::Fnv;

// Units that walked to a waypoint node and stand on its centre (a clear cell,
// no node after it) are told so without the route's walk. Once the scripted
// attack's units stand there, each row edits one of them by hand between
// ticks: its node's cell near an obstacle, restricted for its side or
// impassable, the unit off the centre, a node after its current one, the
// route's last node or none current, its node on another cell. The kept steps
// must give the literal ones tick by tick, down to every unit's move target
// and current node.
struct RouteStandRow {
    const char* what;
    void (*edit)(BattleHarness&, CUnitFormation&);
    bool cells = false;  // the row writes cells: they are put back before the next row
    void (*then)(BattleHarness&, CUnitFormation&) = nullptr;  // a second edit, thenAfter ticks later
    int32_t thenAfter = 1;
};

Vec2 g_routeStandFacing{}, g_routeStandPrevious{};  // a row's facing and previous point as a first edit left them
int32_t g_routeStandEscortSpeed = 0;  // a speed a row's first edit changed, as it was
uint32_t g_routeStandEscorts = 0;     // an escort mask a row's first edit changed, as it was

// The unit's first escort of its own side (the lowest slot).
CUnitFormation* FirstEscort(BattleHarness& h, const CUnitFormation& u) {
    const uint32_t side = u.side == 0 ? 0x0000FFFFu : 0xFFFF0000u;
    for (uint32_t b = u.escortMask & side; b; b &= b - 1)
        if (CUnitFormation* e = h.Units().GetActiveUnit(std::countr_zero(b))) return e;
    return nullptr;
}
int32_t g_routeStandEscortState = 0;  // the first escort's order state as a row's first edit found it
uint32_t g_routeStandEscortFlags = 0;  // and its flag 0x40 (set, it paces no one)

// The unit's first escort made to pace it (an order state that holds its
// friends to its speed), its speed below none or down to a third; or (`on`
// false) its speed and order state put back.
void PaceFirstEscort(BattleHarness& h, const CUnitFormation& u, bool on, int32_t state, bool belowNone = true) {
    CUnitFormation* e = FirstEscort(h, u);
    OrderEntry* o = e ? e->CurrentOrder() : nullptr;
    if (!o) return;
    if (on) {
        g_routeStandEscortSpeed = e->speed, g_routeStandEscortState = o->state, g_routeStandEscortFlags = e->flags & 0x40u;
        e->speed = belowNone ? -e->speed - 40 : e->speed / 3;
        o->state = state;
        e->flags &= ~0x40u;
    } else {
        e->speed = g_routeStandEscortSpeed, o->state = g_routeStandEscortState;
        e->flags |= g_routeStandEscortFlags;
    }
}

// Another slot's bit in the cells of the unit's front figures: a blocked node
// makes the route step look a cell ahead of them (none, on the node's centre)
// and note the units found there.
void MarkFrontCells(BattleHarness& h, const CUnitFormation& u) {
    for (BtlNode* n = u.soldierList.Head(); n; n = n->next)
        if (const auto* s = static_cast<const CUnitSoldier*>(n->item); s->frontLine && s->column == 0)
            h.Grid().CellOfPoint(s->position).layers[0] |= 1u << ((u.unitIndex + 16) & 31);
}

GroundCell& NeighbourCell(BattleHarness& h, const GroundCell& c, int dx) {
    return h.Grid().CellAt(c.x + kGridFirst + dx, c.y + kGridFirst);
}

const RouteStandRow kRouteStandEdits[] = {
    {"the node's cell near an obstacle (the other side's bit)", [](BattleHarness& h, CUnitFormation& u) {
         u.route.current->cell->flags |= u.side == 0 ? kCellNearObstacleB : kCellNearObstacleA;
         h.Grid().ForgetDerivedCells();
     }, true},
    {"the node's cell near an obstacle, the other side's headquarters", [](BattleHarness& h, CUnitFormation& u) {
         u.route.current->cell->flags |= kCellNearObstacleB | (u.side == 0 ? kCellHq1 : kCellHq0);
         h.Grid().ForgetDerivedCells();
         MarkFrontCells(h, u);
     }, true},
    {"the node's cell restricted for the unit's side", [](BattleHarness& h, CUnitFormation& u) {
         u.route.current->cell->flags |= u.side == 0 ? kCellNearObstacleA : kCellNearObstacleB;
         h.Grid().ForgetDerivedCells();
     }, true},
    {"the node's cell impassable", [](BattleHarness& h, CUnitFormation& u) {
         u.route.current->cell->flags |= kCellImpassable;
         h.Grid().ForgetDerivedCells();
         MarkFrontCells(h, u);
     }, true},
    {"the unit off the node's centre", [](BattleHarness&, CUnitFormation& u) { u.position.x += 3 * 1024; }},
    {"the unit a cell off the node", [](BattleHarness&, CUnitFormation& u) { u.position.y -= kCellFixed; }},
    {"a node after the current one", [](BattleHarness&, CUnitFormation& u) { u.route.current = u.route.nodes.First(); }},
    {"the route's last node current", [](BattleHarness&, CUnitFormation& u) {
         RouteNode* last = u.route.nodes.First();
         while (last && last->next) last = last->next;
         u.route.current = last;
     }},
    {"no node current", [](BattleHarness&, CUnitFormation& u) { u.route.current = nullptr; }},
    {"the node on the next cell", [](BattleHarness& h, CUnitFormation& u) {
         u.route.current->cell = &NeighbourCell(h, *u.route.current->cell, 1);
     }},
    // What the kept rows are made of: a row lagging far behind its target turns along its move.
    {"a row's previous point far behind", [](BattleHarness&, CUnitFormation& u) {
         u.rows[kRowPrevious][5].x -= 10 * kCellFixed;
         u.RenewRows();  // a writer of the rows renews them
     }},
    {"the last row's previous point far behind", [](BattleHarness&, CUnitFormation& u) {
         u.rows[kRowPrevious][16].y += 10 * kCellFixed;
         u.RenewRows();
     }},
    {"a row's facing", [](BattleHarness&, CUnitFormation& u) {
         u.rows[kRowFacings][9] = u.rows[kRowFacings][9] == Vec2{0, 32768} ? Vec2{0, -32768} : Vec2{0, 32768};
         u.RenewRows();
     }},
    {"the last row far behind twice, its facing put back in between", [](BattleHarness&, CUnitFormation& u) {
         // The last row's facing asks nothing of the other rows: they stand as they were.
         g_routeStandFacing = u.rows[kRowFacings][16];
         u.rows[kRowPrevious][16].x += 10 * kCellFixed;
         g_routeStandPrevious = u.rows[kRowPrevious][16];
         u.RenewRows();
     }, false, [](BattleHarness&, CUnitFormation& u) {
         // The rows as the first edit's step found them: the kept rows' facings are the turned ones.
         u.rows[kRowPrevious][16] = g_routeStandPrevious;
         u.rows[kRowFacings][16] = g_routeStandFacing;
         u.RenewRows();
     }},
    {"the node on a cell near an obstacle", [](BattleHarness& h, CUnitFormation& u) {
         GroundCell& c = NeighbourCell(h, *u.route.current->cell, -1);
         c.flags |= kCellNearObstacle;
         h.Grid().ForgetDerivedCells();
         u.route.current->cell = &c;
         u.position = CellCentre(c);
     }, true},
};

// The same for what the group speed is made of: the unit's escorts' speeds (a
// row with no move turns at a group speed below none that is not the own
// speed), each edit undone a tick later; and for rows edited while the route
// step takes a way that asks none of them.
const RouteStandRow kGroupSpeedStandEdits[] = {
    {"an escort pacing the unit at a speed below none", [](BattleHarness& h, CUnitFormation& u) {
         PaceFirstEscort(h, u, true, 7);
     }, false, [](BattleHarness& h, CUnitFormation& u) { PaceFirstEscort(h, u, false, 0); }},
    {"an escort approaching at a speed below none", [](BattleHarness& h, CUnitFormation& u) {
         PaceFirstEscort(h, u, true, 13);
     }, false, [](BattleHarness& h, CUnitFormation& u) { PaceFirstEscort(h, u, false, 0); }},
    {"an escort pacing the unit at a third of its speed", [](BattleHarness& h, CUnitFormation& u) {
         PaceFirstEscort(h, u, true, 8, false);
     }, false, [](BattleHarness& h, CUnitFormation& u) { PaceFirstEscort(h, u, false, 0); }},
    {"an escort pacing at a speed below none, the unit with no escorts", [](BattleHarness& h, CUnitFormation& u) {
         PaceFirstEscort(h, u, true, 7);
         g_routeStandEscorts = u.escortMask, u.escortMask = 0;
     }, false, [](BattleHarness& h, CUnitFormation& u) {
         u.escortMask = g_routeStandEscorts;
         PaceFirstEscort(h, u, false, 0);
     }},
    {"a unit of the side not its escort at a speed below none", [](BattleHarness& h, CUnitFormation& u) {
         // Every escort but the first dropped: the first paces the unit, the others go below none.
         g_routeStandEscorts = u.escortMask;
         CUnitFormation* e = FirstEscort(h, u);
         if (!e) return;
         PaceFirstEscort(h, u, true, 7, false);
         u.escortMask = 1u << (e->unitIndex & 31);
         for (uint32_t b = g_routeStandEscorts & ~u.escortMask; b; b &= b - 1)
             if (CUnitFormation* o = h.Units().GetActiveUnit(std::countr_zero(b))) o->speed = -o->speed - 40;
     }, false, [](BattleHarness& h, CUnitFormation& u) {
         for (uint32_t b = g_routeStandEscorts & ~u.escortMask; b; b &= b - 1)
             if (CUnitFormation* o = h.Units().GetActiveUnit(std::countr_zero(b))) o->speed = -(o->speed + 40);
         PaceFirstEscort(h, u, false, 0);
         u.escortMask = g_routeStandEscorts;
     }},
    {"the unit's own speed below none", [](BattleHarness&, CUnitFormation& u) {
         g_routeStandEscortSpeed = u.speed, u.speed = -u.speed - 40;
     }, false, [](BattleHarness&, CUnitFormation& u) { u.speed = g_routeStandEscortSpeed; }},
    // A route step that found the rows standing tells the movement step after
    // it in the same tick only: the next tick's movement step, after a route
    // step that asked no rows, looks at them again.
    {"the route cleared and the front row's point moved", [](BattleHarness&, CUnitFormation& u) {
         u.ClearRoute();
         u.rows[kRowPoints][0].x += 1024;
         u.RenewRows();
     }},
    {"the route cleared and a middle row's facing turned", [](BattleHarness&, CUnitFormation& u) {
         u.ClearRoute();
         u.rows[kRowFacings][8] = {-u.rows[kRowFacings][8].y, u.rows[kRowFacings][8].x};
         u.RenewRows();
     }},
    // What the still rows were made of besides the rows, each edited while the
    // rows stand on the settled figures' points: the rows' anchor facing and spacing.
    {"the unit's facing turned a quarter", [](BattleHarness&, CUnitFormation& u) {
         u.facing = {-u.facing.y, u.facing.x};
     }},
    {"the unit's formation state flipped", [](BattleHarness&, CUnitFormation& u) {
         u.formationState = u.formationState == 0 ? 1 : 0;
     }},
};

// The table the standing routes' edits take their rows from.
std::span<const RouteStandRow> g_routeStandRows = kRouteStandEdits;

constexpr int32_t kRouteStandFirst = 1300;  // the attack's units stand on their waypoints by then
constexpr int32_t kRouteStandGap = 24;
std::vector<uint64_t> g_routeSeen;       // every unit's move target and current node, tick by tick
std::vector<int32_t> g_routeStandSlots;  // the unit each row edits
std::vector<std::pair<GroundCell*, GroundCell>> g_routeStandCells;  // cells a row wrote, as they were
// A gate a row turned, as it was (put back with the cells).
struct RouteStandGate {
    CBtlObjDoor* door = nullptr;
    int32_t side = 0, durability = 0;
    int32_t row = 0;      // the row in whose target's cell it lies
    Vec2 rowTarget{};     // that row's target when the gate turned
};
RouteStandGate g_routeStandGate;
int32_t g_routeStandGateHeld = 0;  // rows whose target the turned gate moved (both runs)
uint64_t g_routeStandBefore = 0;         // route steps told without the walk before the first edit
uint64_t g_routeStillBefore = 0;         // of them, still rows put back without the group speed
uint64_t g_routeSettledBefore = 0;       // and of those, rows found on the settled figures' points
uint64_t g_rowsUnwrittenBefore = 0;      // row checks told by no write since the last compare

// Where the unit's current node lies: its place in the nodes, after them in the waypoints, or none.
int32_t CurrentNodePlace(const CUnitFormation& u) {
    int32_t i = 0;
    for (const RouteList* l : {&u.route.nodes, &u.route.waypoints})
        for (const RouteNode* n = l->First(); n; n = n->next, ++i)
            if (n == u.route.current) return i;
    return u.route.current ? -2 : -1;
}

bool StandsOnItsWaypoint(const CUnitFormation& u) {
    const RouteNode* p = u.route.current;
    return p && !p->next && p->cell && !(p->cell->flags & (kCellImpassable | kCellNearObstacle)) &&
           u.position == CellCentre(*p->cell) && u.position == u.moveTarget;
}

void EditStandingRoutes(BattleHarness& h, int32_t tick) {
    UnitManager& m = h.Units();
    if (tick == 0) g_routeSeen.clear(), g_routeStandSlots.clear(), g_routeStandGate = {};
    // Reserves deep enough that no camp is taken while the units stand: the
    // attack's last unit walks on to the enemy's camp, whose side's reserve
    // would run dry well before the rows are done.
    if (tick == 0) h.Scene().state.reservePool = {1 << 28, 1 << 28};
    Fnv f;
    for (int32_t slot = 0; slot < kUnitSlots; ++slot)
        if (const CUnitFormation* u = m.GetActiveUnit(slot)) f.Add(u->moveTarget), f.Add(CurrentNodePlace(*u));
    g_routeSeen.push_back(f.h);
    if (tick == kRouteStandFirst) {
        g_routeStandBefore = RouteStandHits();
        g_routeStillBefore = g_routeSettledBefore = g_rowsUnwrittenBefore = 0;
        for (int32_t slot = 0; slot < kUnitSlots; ++slot)
            if (const CUnitFormation* u = m.GetActiveUnit(slot))
                g_routeStillBefore += u->rowTargetsMemo.stillHits,
                    g_routeSettledBefore += u->rowTargetsMemo.settledRowsHits,
                    g_rowsUnwrittenBefore += u->rowsOnSettled.hits;
    }
    // One standing unit a row, chosen at the row's tick (the same in both runs):
    // the first in slot order that no row took yet, or, with every standing
    // unit taken, the first one standing.
    if (tick >= kRouteStandFirst && g_routeStandSlots.size() < g_routeStandRows.size() &&
        tick == kRouteStandFirst + static_cast<int32_t>(g_routeStandSlots.size()) * kRouteStandGap) {
        int32_t pick = -1;
        for (int32_t slot = 0; slot < kUnitSlots; ++slot)
            if (const CUnitFormation* u = m.GetActiveUnit(slot); u && StandsOnItsWaypoint(*u)) {
                const bool taken = std::find(g_routeStandSlots.begin(), g_routeStandSlots.end(), slot) != g_routeStandSlots.end();
                if (!taken) {
                    pick = slot;
                    break;
                }
                if (pick < 0) pick = slot;
            }
        if (pick >= 0) g_routeStandSlots.push_back(pick);
    }
    for (std::size_t r = 0; r < g_routeStandSlots.size(); ++r) {
        const int32_t at = kRouteStandFirst + static_cast<int32_t>(r) * kRouteStandGap;
        CUnitFormation* u = m.GetActiveUnit(g_routeStandSlots[r]);
        if (!u) continue;
        const RouteStandRow& row = g_routeStandRows[r];
        if (tick == at && row.cells) {
            // The cells the row may write (the units of a side stand on one waypoint cell).
            g_routeStandCells.clear();
            const GroundCell& c = *u->route.current->cell;
            for (int dx = -1; dx <= 1; ++dx) g_routeStandCells.push_back({&NeighbourCell(h, c, dx), NeighbourCell(h, c, dx)});
        }
        if (tick == at) row.edit(h, *u);
        if (tick == at + row.thenAfter && row.then) row.then(h, *u);
        if (tick == at + kRouteStandGap / 2 && row.cells) {
            for (auto& [cell, was] : g_routeStandCells) cell->flags = was.flags, cell->objectIndex = was.objectIndex;
            if (RouteStandGate& k = g_routeStandGate; k.door) {
                g_routeStandGateHeld += u->rows[kRowTargets][k.row] == k.rowTarget ? 0 : 1;
                k.door->side = k.side, k.door->durability = k.durability, k.door = nullptr;
            }
            h.Grid().ForgetDerivedCells();
        }
    }
}

// Plays the attack with each row of `rows` editing a unit standing on its waypoint.
void UnitStepsTest::ExpectStandingRoutesLiteral(std::span<const RouteStandRow> rows) {
    g_routeStandRows = rows;
    const std::map<int32_t, std::vector<uint8_t>>& data = SampleBattleResources();
    resources.data = data;
    const std::vector<ScriptedCommand> script = {{1, 0, kCmdAttack, {0x0000FFFF, 33, 0}},
                                                 {1, 1, kCmdAttack, {static_cast<int32_t>(0xFFFF0000u), 0, 0}},
                                                 {60, 0, kCmdCharge, {0x0000FFFE, 16, 0}},
                                                 {60, 1, kCmdCharge, {static_cast<int32_t>(0xFFFE0000u), 1, 0}}};
    const int32_t kRows = static_cast<int32_t>(rows.size());
    const int32_t kTicks = kRouteStandFirst + kRows * kRouteStandGap + 60;
    const HarnessOptions o{0, 0, 0, 0, 0};
    const uint64_t literalStart = RouteStandHits();
    const Played literal = Play(true, script, kTicks, EditStandingRoutes, o, true);
    EXPECT_EQ(RouteStandHits(), literalStart) << "the literal steps walk every route";
    EXPECT_EQ(g_routeStillBefore, 0u) << "the literal steps ask every group speed";
    EXPECT_EQ(g_rowsUnwrittenBefore, 0u) << "the literal steps check no rows";
    const std::vector<uint64_t> literalRoutes = g_routeSeen;
    const std::vector<int32_t> literalSlots = g_routeStandSlots;
    const uint64_t keptStart = RouteStandHits();
    const Played kept = Play(false, script, kTicks, EditStandingRoutes, o, true);
    g_routeStandRows = kRouteStandEdits;
    ASSERT_EQ(literal.hashes.size(), static_cast<std::size_t>(kTicks));
    ASSERT_EQ(literal.hashes.size(), kept.hashes.size());
    ASSERT_EQ(literalRoutes.size(), g_routeSeen.size());
    for (std::size_t t = 0; t < literal.hashes.size(); ++t) {
        const int32_t row = (static_cast<int32_t>(t) - kRouteStandFirst) / kRouteStandGap;
        const std::string after = static_cast<int32_t>(t) < kRouteStandFirst ? "the start" : rows[static_cast<std::size_t>(std::min(row, kRows - 1))].what;
        ASSERT_EQ(literal.hashes[t], kept.hashes[t]) << "first difference at tick " << t << ", after " << after;
        ASSERT_EQ(literalRoutes[t], g_routeSeen[t]) << "move targets or current nodes differ at tick " << t << ", after " << after;
    }
    EXPECT_GT(g_routeStandBefore - keptStart, 1000u) << "standing units' route steps were told without the walk";
    EXPECT_GT(g_routeStillBefore, 1000u) << "standing units' rows were put back without their group speed";
    EXPECT_GT(g_routeSettledBefore, 1000u) << "standing units' rows were found on their settled figures' points";
    EXPECT_GT(g_rowsUnwrittenBefore, 1000u) << "standing units' rows were told unwritten since their last compare";
    ASSERT_EQ(g_routeStandSlots.size(), rows.size()) << "a standing unit for every row";
    EXPECT_EQ(g_routeStandSlots, literalSlots);
}

// The end check counts the units at a headquarters only while a side's reserve
// is empty: a unit sent to the enemy's camp (or one shooting at it), a reserve
// emptied at a later tick (the attacker's or the defender's, or none), the
// battle standing otherwise so that quiet ticks keep the last count.
struct CampRow {
    const char* what;
    int32_t slot;       // the unit sent to the camp of the other side (-1: none)
    bool missile;       // that unit shoots (it does not count)
    int32_t emptySide;  // whose reserve is emptied (-1: none)
    int32_t emptyAt;    // at this tick
};
const CampRow* g_campRow = nullptr;

void EditCamp(BattleHarness& h, int32_t tick) {
    const CampRow& r = *g_campRow;
    if (tick == 2 && r.slot >= 0)
        if (CUnitFormation* u = h.Units().GetActiveUnit(r.slot); u && u->orders) {
            OrderEntry e;
            e.state = 7;
            e.objectB = h.Objects().headquartersBySide[static_cast<std::size_t>(1 - (u->side & 1))];
            u->orders->Push(e);
        }
    if (r.missile && r.slot >= 0 && tick >= 2)
        if (CUnitFormation* u = h.Units().GetActiveUnit(r.slot)) u->flags |= kUnitMissileMode;
    // Reserves deep enough to stay until one is emptied.
    if (tick == 0) h.Scene().state.reservePool = {1 << 28, 1 << 28};
    if (tick == r.emptyAt && r.emptySide >= 0) h.Scene().state.reservePool[static_cast<std::size_t>(r.emptySide)] = 0;
}

TEST_F(UnitStepsTest, TheEndCheckCountsTheUnitsAtACampAsTheLiteralSteps) {
    const CampRow rows[] = {
        {"attacker at the camp, defender's reserve emptied", 0, false, 1, 80},
        {"defender at the camp, attacker's reserve emptied", 16, false, 0, 120},
        {"attacker at the camp, its own reserve emptied", 0, false, 0, 80},
        {"attacker at the camp, no reserve emptied", 0, false, -1, 0},
        {"a shooter at the camp, defender's reserve emptied", 0, true, 1, 80},
        {"nobody at the camp, defender's reserve emptied", -1, false, 1, 80},
        {"attacker at the camp, defender's reserve empty from the start", 0, false, 1, 0},
    };
    constexpr int32_t kTicks = 200;
    int32_t ended = 0;
    for (const CampRow& r : rows) {
        SCOPED_TRACE(r.what);
        g_campRow = &r;
        const Played literal = Play(true, {}, kTicks, EditCamp);
        const Played kept = Play(false, {}, kTicks, EditCamp);
        ASSERT_GT(literal.hashes.size(), 2u);
        ASSERT_EQ(literal.hashes.size(), kept.hashes.size());
        for (std::size_t t = 0; t < literal.hashes.size(); ++t) ASSERT_EQ(literal.hashes[t], kept.hashes[t]) << "first difference at tick " << t;
        // A battle that ended did so after its reserve was emptied, not before.
        if (literal.hashes.size() < static_cast<std::size_t>(kTicks)) {
            ++ended;
            EXPECT_GE(literal.hashes.size(), static_cast<std::size_t>(r.emptyAt));
        }
    }
    g_campRow = nullptr;
    EXPECT_GE(ended, 2) << "camps reached with a reserve empty end the battle";
}

TEST_F(UnitStepsTest, UnitsStandingOnAWaypointFollowEveryEditedInputOfTheRouteStep) {
    ExpectStandingRoutesLiteral(kRouteStandEdits);
}

TEST_F(UnitStepsTest, UnitsStandingOnAWaypointFollowTheirEscortsSpeedsAndRows) {
    ExpectStandingRoutesLiteral(kGroupSpeedStandEdits);
}

// A gate in the cell of a rear row's target, open to the unit's side: the
// rows stand as they were, but their lines now meet an obstacle cell, so the
// kept rows hold under the walk key. The gate is then taken over by the
// enemy, which holds the row back and leaves every cell as it was.
void PutAGateUnderARearRow(BattleHarness& h, CUnitFormation& u) {
    int32_t index = 0;
    while (index < 4 && !h.Objects().gates[static_cast<std::size_t>(index)]) ++index;
    if (index == 4) return;
    CBtlObjDoor& d = *h.Objects().gates[static_cast<std::size_t>(index)];
    // The last row whose target lies in another cell than the row before it.
    CBtlGroundGrid& g = h.Grid();
    int32_t k = kFormationRows - 1;
    while (k > 0 && &g.CellOfPoint(u.rows[kRowTargets][k]) == &g.CellOfPoint(u.rows[kRowTargets][k - 1])) --k;
    if (k == 0) return;
    GroundCell& c = g.CellOfPoint(u.rows[kRowTargets][k]);
    g_routeStandCells.push_back({&c, c});
    c.flags |= kCellGate | kCellNearObstacle;
    c.objectIndex = index;
    g_routeStandGate = {&d, d.side, d.durability, k, {}};
    d.side = u.side;
    d.durability = 1000;
    g.ForgetDerivedCells();
}

void TakeTheGateOver(BattleHarness&, CUnitFormation& u) {
    RouteStandGate& k = g_routeStandGate;
    if (!k.door) return;
    k.door->side = 1 - u.side;
    k.rowTarget = u.rows[kRowTargets][k.row];
}

// The same with the unit's last figure put three cells aside: its step back
// leaves the figures unsettled for the next tick's route step.
void PutAGateUnderARearRowAndAFigureAside(BattleHarness& h, CUnitFormation& u) {
    PutAGateUnderARearRow(h, u);
    CUnitSoldier* last = nullptr;
    for (BtlNode* n = u.soldierList.Head(); n; n = n->next) last = static_cast<CUnitSoldier*>(n->item);
    if (last) last->PlaceAt({last->position.x + 3 * kCellFixed, last->position.y}, u.facing);
}

// The gate taken over a tick after it was put there (the rows found on the
// settled figures' points, or with the figures unsettled), and a tick after
// the rows were found standing there.
const RouteStandRow kGateStandEdits[] = {
    {"a gate under a rear row, taken over a tick later", PutAGateUnderARearRow, true, TakeTheGateOver, 1},
    {"a gate under a rear row, taken over two ticks later", PutAGateUnderARearRow, true, TakeTheGateOver, 2},
    {"a gate under a rear row and a figure put aside, the gate taken over a tick later",
     PutAGateUnderARearRowAndAFigureAside, true, TakeTheGateOver, 1},
};

TEST_F(UnitStepsTest, UnitsStandingOnAWaypointFollowAGateUnderTheirRows) {
    g_routeStandGateHeld = 0;
    ExpectStandingRoutesLiteral(kGateStandEdits);
    EXPECT_EQ(g_routeStandGateHeld, 2 * static_cast<int32_t>(std::size(kGateStandEdits)))
        << "in both runs every turned gate held its row back";
}

// A unit whose route is taken away stands with its rows following its move
// target alone, their lines clear of obstacle cells (answered without the
// walk key) until a gate is put under a rear row: then they are kept under
// the walk key, and the gate taken over holds the row back. A gate that lies
// under no row, turned, changes the walk key and nothing else.
void DropTheRouteAndPutAGateUnderARearRow(BattleHarness& h, CUnitFormation& u) {
    u.ClearRoute();
    PutAGateUnderARearRow(h, u);
}
void DropTheRouteAndOpenAFarGate(BattleHarness& h, CUnitFormation& u) {
    u.ClearRoute();
    for (CBtlObjDoor* d : h.Objects().gates)
        if (d) {
            g_routeStandGate = {d, d->side, d->durability, kFormationRows - 1, {}};
            d->side = u.side;
            d->durability = 1000;
            return;
        }
}
const RouteStandRow kBareGateStandEdits[] = {
    {"no route, a gate under a rear row, taken over a tick later", DropTheRouteAndPutAGateUnderARearRow, true, TakeTheGateOver, 1},
    {"no route, a gate under a rear row, taken over three ticks later", DropTheRouteAndPutAGateUnderARearRow, true,
     TakeTheGateOver, 3},
    {"no route, a gate under no row taken over", DropTheRouteAndOpenAFarGate, true, TakeTheGateOver, 2},
};

TEST_F(UnitStepsTest, UnitsStandingWithoutARouteFollowAGateUnderTheirRows) {
    g_routeStandGateHeld = 0;
    ExpectStandingRoutesLiteral(kBareGateStandEdits);
    EXPECT_EQ(g_routeStandGateHeld, 2 * 2) << "in both runs each gate turned under a row held it back, the far one none";
}

}  // namespace
