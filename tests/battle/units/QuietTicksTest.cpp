// Quiet ticks: what a settled idle battle still changes from tick to tick, and
// battles of every kind with quiet ticks against the literal steps, tick by
// tick, with the check that runs every quiet tick in full beside it.
#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "tests/battle/BattleDeepHash.h"
#include "tests/battle/SceneKit.h"
#include "battle/core/BattleState.h"
#include "battle/scene/BattleHarness.h"
#include "battle/stats/BattleStatistics.h"
#include "battle/units/QuietTicks.h"
#include "battle/units/UnitCommands.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "platform/Clock.h"
#include "tools/world/BattleBalance.h"
#include "tools/world/BattleMaps.h"

namespace quiet_ticks_test {

using namespace battle;
using battle::test::DeepHash;

enum class Steps { kLiteral, kNoQuiet, kQuiet, kChecked };

class QuietTicksTest : public SceneWorld {
protected:
    void SetUp() override {
        SceneWorld::SetUp();
        UseBattleBalance();
    }
    bool Start(const std::vector<ScriptedCommand>& script, const HarnessOptions& options, bool fill) {
        return battle::test::StartBattle(*harness, *setup, script, options, fill, entries);
    }

    using Edit = void (*)(BattleHarness&, int32_t tick);
    struct Played {
        std::vector<uint64_t> hashes;
        QuietTickStats stats;
        std::vector<bool> quiet;  // per tick: the tick was quiet
    };
    Played Play(Steps steps, const std::vector<ScriptedCommand>& script, int32_t ticks, const HarnessOptions& o, bool fill,
                Edit edit = nullptr) {
        Played p;
        platform::VirtualClockScope clock(424242);
        if (!Start(script, o, fill)) return p;
        UnitManager& m = harness->Units();
        m.UseLiteralUnitSteps(steps == Steps::kLiteral);
        m.UseQuietTicks(steps != Steps::kNoQuiet);
        m.VerifyQuietTicks(steps == Steps::kChecked);
        S().reservePool = {reservePool, reservePool};
        if (clockAtStart > 0) S().clock = clockAtStart;
        m.Disturb();
        for (int32_t t = 0; t < ticks; ++t) {
            if (edit) edit(*harness, t);
            const bool going = harness->Tick() == 1;
            p.hashes.push_back(DeepHash(*harness));
            p.quiet.push_back(m.InQuietTick());
            if (!going) break;
        }
        p.stats = m.QuietStats();
        m.UseQuietTicks(true);
        m.VerifyQuietTicks(false);
        harness->Release();
        harness->SetScript({});
        return p;
    }
    static void ExpectSame(const Played& a, const Played& b, const std::string& what) {
        ASSERT_GT(a.hashes.size(), 100u) << what;
        ASSERT_EQ(a.hashes.size(), b.hashes.size()) << what;
        for (std::size_t t = 0; t < a.hashes.size(); ++t)
            ASSERT_EQ(a.hashes[t], b.hashes[t]) << what << ": first difference at tick " << t;
    }
    HarnessOptions Options(int32_t quick, int32_t ai) {
        HarnessOptions o;
        o.quick = quick;
        o.ai = ai;
        if (ai == 0) o.firstRulerSlot = 0;
        return o;
    }
    std::vector<BattleUnitEntry> entries;
    int32_t reservePool = 2000;
    int32_t clockAtStart = 0;  // the battle's time at its start; 0: as the scene sets it
};

// Both sides attack and then charge.
std::vector<ScriptedCommand> AttackAndCharge() {
    return {{1, 0, kCmdAttack, {0x0000FFFF, 33, 0}},
            {1, 1, kCmdAttack, {static_cast<int32_t>(0xFFFF0000u), 0, 0}},
            {40, 0, kCmdCharge, {0x0000FFFE, 16, 0}},
            {40, 1, kCmdCharge, {static_cast<int32_t>(0xFFFE0000u), 1, 0}}};
}

// The measurement the quiet ticks rest on: in a settled idle battle the bytes
// that change from tick to tick are the scene's clock words, the forts'
// holding times, every order queue's tick count, every unit's damage cursor and
// the gates' smoke cursors, and nothing else; the masked snapshot stays.
TEST_F(QuietTicksTest, ASettledIdleBattleChangesOnlyItsCountersAndClock) {
    platform::VirtualClockScope clock(424242);
    ASSERT_TRUE(Start({}, Options(1, 0), true));
    UnitManager& m = harness->Units();
    m.UseQuietTicks(false);
    const CUnitFormation& u0 = *m.GetActiveUnit(0);
    const auto at = [](const auto& field, const auto& from) {
        return static_cast<std::size_t>(reinterpret_cast<const char*>(&field) - reinterpret_cast<const char*>(&from));
    };
    const std::size_t cursorAt = at(u0.damageCursor, u0.side);
    const std::size_t ticksAt = offsetof(OrderQueue, ticks);
    std::size_t smokeAt = 0;
    for (const CBtlObjDoor* g : harness->Objects().gates)
        if (g) smokeAt = at(g->effectCursor, *g) - sizeof(void*);
    ASSERT_GT(smokeAt, 0u);
    const std::size_t clockFirst = offsetof(BattleState, lastTickTime), clockEnd = offsetof(BattleState, stepFlag) + 4;
    const std::size_t clockAt = offsetof(BattleState, clock);
    const std::size_t holdFirst = offsetof(BattleStatistics, fortHoldingTime);
    const std::size_t holdEnd = holdFirst + sizeof(BattleStatistics::fortHoldingTime);
    auto within = [](const SnapshotChange& c, std::size_t first, std::size_t end) {
        return c.first >= first && c.first + c.size <= end;
    };
    BattleSnapshot last, now, masked;
    std::set<std::string> seen;
    for (int32_t t = 0; t < 400; ++t) {
        ASSERT_EQ(harness->Tick(), 1);
        TakeBattleSnapshot(m, now, true);
        if (t == 100) TakeBattleSnapshot(m, masked, false, true);
        if (t > 100) {
            EXPECT_TRUE(SameAsSnapshot(m, masked)) << "tick " << t;
            for (const SnapshotChange& c : DiffBattleSnapshots(last, now)) {
                const std::string what = c.part.what;
                const bool counter =
                    (what == "scene" && (within(c, clockFirst, clockEnd) || within(c, clockAt, clockAt + 4))) ||
                    (what == "statistics" && within(c, holdFirst, holdEnd)) ||
                    (what == "orders" && within(c, ticksAt, ticksAt + 4)) ||
                    (what == "unit" && within(c, cursorAt, cursorAt + 4)) ||
                    ((what == "gate" || what == "headquarters") && within(c, smokeAt, smokeAt + 4));
                EXPECT_TRUE(counter) << "tick " << t << ": " << DescribeChange(c);
                seen.insert(what);
            }
        }
        std::swap(last, now);
    }
    EXPECT_EQ(seen, (std::set<std::string>{"gate", "orders", "scene", "statistics", "unit"}));
}

// The compare the quiet ticks rest on, where a settled battle lies: a list
// node added, a node's key or item changed, or a list shortened is a
// difference, and the battle put back as it was is the same again (the
// compare and a snapshot taken anew agree each time).
TEST_F(QuietTicksTest, TheCompareSeesEveryChangeOfAList) {
    platform::VirtualClockScope clock(424242);
    ASSERT_TRUE(Start({}, Options(1, 0), true));
    UnitManager& m = harness->Units();
    m.UseQuietTicks(false);
    for (int32_t t = 0; t < 120; ++t) ASSERT_EQ(harness->Tick(), 1);
    CUnitFormation& u = *m.GetActiveUnit(3);
    CUnitFormation& other = *m.GetActiveUnit(5);
    ASSERT_TRUE(u.contactLists);
    ASSERT_GE(u.soldierList.Count(), 2);
    BattleSnapshot reference;
    TakeBattleSnapshot(m, reference, false, true);
    ASSERT_TRUE(SameAsSnapshot(m, reference));
    // Whether the compare and a snapshot taken now agree that the battle differs.
    auto differs = [&] {
        BattleSnapshot now;
        TakeBattleSnapshot(m, now, false, true);
        EXPECT_EQ(!SameAsSnapshot(m, reference), now.bytes != reference.bytes);
        return !SameAsSnapshot(m, reference);
    };
    BtlList& contacts = u.contactLists[kListContacts];
    const int32_t contactCount = contacts.Count();
    contacts.Add(7, &other, false);
    ASSERT_EQ(contacts.Count(), contactCount + 1);
    EXPECT_TRUE(differs()) << "a node added";
    contacts.Remove(7, &other);
    EXPECT_FALSE(differs()) << "the node removed again";
    BtlNode* first = u.soldierList.Head();
    BtlNode* second = first->next;
    ++first->key;
    EXPECT_TRUE(differs()) << "a key changed";
    --first->key;
    EXPECT_FALSE(differs());
    std::swap(first->item, second->item);
    EXPECT_TRUE(differs()) << "two items swapped";
    std::swap(first->item, second->item);
    EXPECT_FALSE(differs());
    // A list one node shorter than the reference's: the walk ends early and the count differs.
    contacts.Add(7, &other, false);
    TakeBattleSnapshot(m, reference, false, true);
    EXPECT_FALSE(differs());
    contacts.Remove(7, &other);
    EXPECT_TRUE(differs()) << "a list shortened";
    contacts.Add(7, &other, false);
    EXPECT_FALSE(differs()) << "the node put back";
    contacts.Remove(7, &other);
    m.UseQuietTicks(true);
    harness->Release();
}

// Whole battles of every kind: the quiet ticks against the literal steps, tick
// by tick, and the checked run (every quiet tick run in full beside it) finds
// no byte written otherwise. Idle battles go quiet; the AI's keep running.
struct QuietRow {
    const char* what;
    int32_t quick, ai;
    bool charge, fill;
    int32_t ticks;
    int32_t quiet;  // 1 the battle goes quiet, 0 it never does, -1 not asked
};
const QuietRow kQuietRows[] = {
    {"idle", 0, 0, false, false, 400, 1},
    {"idle, quick", 1, 0, false, false, 400, 1},
    {"idle, all slots", 0, 0, false, true, 700, -1},
    {"idle, all slots, quick", 1, 0, false, true, 500, 1},
    {"scripted, quick", 1, 0, true, false, 900, -1},
    {"scripted into contact, all slots", 0, 0, true, true, 900, -1},
    {"AI against AI", 0, 1, false, false, 600, 0},
    {"AI against AI, quick", 1, 1, false, false, 600, 0},
    {"AI against AI, all slots, quick", 1, 1, false, true, 400, 0},
};

// The long tables run as suites of their own, so ctest runs them side by side.
class QuietBattleKinds : public QuietTicksTest {};
class QuietWrites : public QuietTicksTest {};

TEST_F(QuietBattleKinds, EveryKindOfBattleWithQuietTicksMatchesTheLiteralSteps) {
    const std::map<int32_t, std::vector<uint8_t>>& data = SampleBattleResources();
    resources.data = data;
    for (const QuietRow& r : kQuietRows) {
        const std::vector<ScriptedCommand> script = r.charge ? AttackAndCharge() : std::vector<ScriptedCommand>{};
        const HarnessOptions o = Options(r.quick, r.ai);
        const Played literal = Play(Steps::kLiteral, script, r.ticks, o, r.fill);
        const Played quiet = Play(Steps::kQuiet, script, r.ticks, o, r.fill);
        const Played checked = Play(Steps::kChecked, script, r.ticks, o, r.fill);
        ExpectSame(literal, quiet, std::string(r.what) + ", quiet");
        ExpectSame(literal, checked, std::string(r.what) + ", checked");
        EXPECT_EQ(literal.stats.quietTicks, 0u) << r.what << ": the literal steps run no quiet tick";
        EXPECT_EQ(checked.stats.failures, 0u) << r.what << ": " << checked.stats.firstFailure;
        EXPECT_EQ(checked.stats.quietTicks, quiet.stats.quietTicks) << r.what;
        EXPECT_EQ(checked.stats.verified, 2 * checked.stats.quietTicks) << r.what << ": the units' and the objects' steps";
        if (r.quiet == 1) {
            EXPECT_GT(quiet.stats.quietTicks, static_cast<uint64_t>(r.ticks / 4)) << r.what;
            EXPECT_GE(quiet.stats.entries, 1u) << r.what;
        }
        if (r.quiet == 0) {
            EXPECT_EQ(quiet.stats.quietTicks, 0u) << r.what;
        }
    }
}

// Writes made once the battle is quiet, each of a kind the quiet tick must
// answer to: the next tick runs in full and the battle goes on as the literal
// steps run it.
struct DisturbRow {
    const char* what;
    void (*edit)(BattleHarness&);
};
int32_t g_disturbRow = 0;
constexpr int32_t kDisturbAt = 300;

const DisturbRow kDisturbRows[] = {
    {"a unit placed by hand",
     [](BattleHarness& h) {
         CUnitFormation& u = *h.Units().GetActiveUnit(3);
         u.PlaceAt({u.position.x + (300 << 10), u.position.y}, {32768, 0}, false);
         h.Units().Disturb();
     }},
    {"a command posted",
     [](BattleHarness& h) {
         const int32_t args[3] = {0x1, 33, 0};
         h.Units().PostBattleCommand(kCmdAttack, args, 0, false);
     }},
    {"the reserve pool added to",
     [](BattleHarness& h) { h.Scene().AddReservePool(1, 500); }},
    {"troops lost and replenished",
     [](BattleHarness& h) {
         h.Units().TakeTroopLoss(2, 40);
         h.Units().ReplenishUnitsFromReserve(1u << 2);
     }},
    {"the second pool added to",
     [](BattleHarness& h) { h.Scene().AddSecondPool(0, 300); }},
    {"a gauge written by hand",
     [](BattleHarness& h) { h.Scene().state.gauge[3] += 7; }},
};

TEST_F(QuietWrites, AWriteToAQuietBattleEndsItsQuietTicks) {
    for (int32_t i = 0; i < static_cast<int32_t>(std::size(kDisturbRows)); ++i) {
        g_disturbRow = i;
        const char* what = kDisturbRows[i].what;
        Edit edit = [](BattleHarness& h, int32_t tick) {
            if (tick == kDisturbAt) kDisturbRows[g_disturbRow].edit(h);
        };
        const Played literal = Play(Steps::kLiteral, {}, 450, Options(1, 0), true, edit);
        const Played quiet = Play(Steps::kQuiet, {}, 450, Options(1, 0), true, edit);
        const Played checked = Play(Steps::kChecked, {}, 450, Options(1, 0), true, edit);
        ExpectSame(literal, quiet, what);
        ExpectSame(literal, checked, what);
        EXPECT_EQ(checked.stats.failures, 0u) << what << ": " << checked.stats.firstFailure;
        ASSERT_EQ(quiet.quiet.size(), 450u) << what;
        EXPECT_TRUE(quiet.quiet[kDisturbAt - 1]) << what << ": quiet before the write";
        EXPECT_FALSE(quiet.quiet[kDisturbAt]) << what << ": the tick after the write runs in full";
    }
}

// The check itself: a unit moved between ticks with nobody told makes the
// quiet tick and the full one differ, and the check says where.
TEST_F(QuietTicksTest, TheCheckFindsAWriteNobodyToldOf) {
    Edit edit = [](BattleHarness& h, int32_t tick) {
        if (tick != kDisturbAt) return;
        CUnitFormation& u = *h.Units().GetActiveUnit(3);
        u.PlaceAt({u.position.x + (300 << 10), u.position.y}, {32768, 0}, false);
    };
    const Played checked = Play(Steps::kChecked, {}, 400, Options(1, 0), true, edit);
    EXPECT_GT(checked.stats.quietTicks, 0u);
    EXPECT_GE(checked.stats.failures, 1u);
    EXPECT_NE(checked.stats.firstFailure.find("units at tick"), std::string::npos) << checked.stats.firstFailure;
}

// The sanitizer build checks every quiet tick of every battle without being
// asked: the battle runs through the check untouched, and the same write with
// nobody told stops the program with a line naming the call that was missed.
TEST_F(QuietTicksTest, TheSanitizerBuildStopsAtAWriteNobodyToldOf) {
#if defined(VEXOR_SANITIZE_BUILD)
    ASSERT_TRUE(QuietTicksCheckedByDefault());
#endif
    if (!QuietTicksCheckedByDefault()) GTEST_SKIP() << "only the sanitizer build checks every battle unasked";
    const Played clean = Play(Steps::kQuiet, {}, 400, Options(1, 0), true);
    EXPECT_GT(clean.stats.verified, 0u);
    EXPECT_EQ(clean.stats.failures, 0u) << clean.stats.firstFailure;
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    Edit edit = [](BattleHarness& h, int32_t tick) {
        if (tick != kDisturbAt) return;
        CUnitFormation& u = *h.Units().GetActiveUnit(3);
        u.PlaceAt({u.position.x + (300 << 10), u.position.y}, {32768, 0}, false);
    };
    EXPECT_DEATH(Play(Steps::kQuiet, {}, 400, Options(1, 0), true, edit),
                 "quiet tick differs from the full tick.*did not call UnitManager::Disturb");
}

// The window spans a whole period: a battle one of whose bytes stands apart on
// one tick in ten (as a step that writes only on a residue of 10 would leave
// it) never shows ten equal ticks in a row, so it never goes quiet; the same
// byte written once, with nobody told, lets it go quiet again. (The residues
// are those at which a window of one, five, seven or eight ticks would open
// between two writes.)
TEST_F(QuietWrites, AByteThatChangesOnOneTickInTenKeepsTheBattleFromGoingQuiet) {
    struct Row {
        const char* what;
        int32_t residue;  // the tick modulo 10 before which the byte is raised; -1 raised once
        bool quiet;
    };
    static const Row rows[] = {
        {"raised before residue 1, lowered after", 1, false},
        {"raised before residue 2, lowered after", 2, false},
        {"raised before residue 3, lowered after", 3, false},
        {"raised before residue 6, lowered after", 6, false},
        {"raised once at tick 200", -1, true},
    };
    static int32_t residue = 0;
    for (const Row& r : rows) {
        residue = r.residue;
        Edit edit = [](BattleHarness&, int32_t tick) {
            int32_t& lost = GetBattleStatistics().units[5].troopsLost;
            if (residue < 0) {
                if (tick == 200) ++lost;
                return;
            }
            if (tick % 10 == residue) ++lost;
            if (tick % 10 == (residue + 1) % 10) --lost;
        };
        const Played p = Play(Steps::kNoQuiet, {}, 500, Options(1, 0), true, edit);
        const Played quiet = Play(Steps::kQuiet, {}, 500, Options(1, 0), true, edit);
        ExpectSame(p, quiet, r.what);
        if (r.quiet) {
            EXPECT_GT(quiet.stats.quietTicks, 100u) << r.what;
        } else {
            EXPECT_EQ(quiet.stats.quietTicks, 0u) << r.what;
        }
    }
}

// The scripted battle of the tail: both sides attack and then charge.
std::vector<ScriptedCommand> TailScript() {
    return {{1, 0, kCmdAttack, {0x0000FFFF, 33, 0}},
            {1, 1, kCmdAttack, {static_cast<int32_t>(0xFFFF0000u), 0, 0}},
            {60, 0, kCmdCharge, {0x0000FFFE, 16, 0}},
            {60, 1, kCmdCharge, {static_cast<int32_t>(0xFFFE0000u), 1, 0}}};
}

// Sends every unit of both sides to its own camp's point.
void CallBothSidesHome(BattleHarness& h) {
    for (int32_t side = 0; side < 2; ++side) {
        const CBtlObjHeadQuarters* hq = h.Objects().headquartersBySide[static_cast<std::size_t>(side)];
        if (!hq) continue;
        const int32_t args[3] = {side == 0 ? 0x0000FFFF : static_cast<int32_t>(0xFFFF0000u), hq->position.x, hq->position.y};
        h.Units().PostBattleCommand(kCmdMove, args, side, false);
    }
}

// The scripted battle with every slot filled, to its time: the fight, then
// both sides called back to their camps, a tail in which the units and the
// leaders on foot walk home, and the quiet ticks to its very end. The tail's
// ticks, quiet or not, against the literal steps and under the check. The
// battle's time is cut to 3,000 ticks: every unit is home well before 1,500,
// so the quiet stretch still runs more than half the battle.
class QuietScriptedTail : public QuietTicksTest {};

TEST_F(QuietScriptedTail, TheScriptedBattleToItsTimeMatchesTheLiteralSteps) {
    const std::map<int32_t, std::vector<uint8_t>>& data = SampleBattleResources();
    resources.data = data;
    reservePool = 3000;
    constexpr int32_t kTicks = 3000;
    clockAtStart = kTicks * 100;  // the clock falls by 100 a tick
    // The fight's end: each side's units are sent to their own camp before
    // either side's units reach the other's (whose camp falls at its first
    // strike: its reserve goes whole).
    constexpr int32_t kCalledHome = 800;
    Edit home = [](BattleHarness& h, int32_t tick) {
        if (tick == kCalledHome) CallBothSidesHome(h);
    };
    const HarnessOptions o = Options(0, 0);
    const std::vector<ScriptedCommand> script = TailScript();
    const Played literal = Play(Steps::kLiteral, script, kTicks, o, true, home);
    const Played quiet = Play(Steps::kQuiet, script, kTicks, o, true, home);
    const Played checked = Play(Steps::kChecked, script, kTicks, o, true, home);
    ASSERT_EQ(literal.hashes.size(), static_cast<std::size_t>(kTicks)) << "the battle runs to its time";
    ExpectSame(literal, quiet, "scripted to its time, quiet");
    ExpectSame(literal, checked, "scripted to its time, checked");
    EXPECT_EQ(checked.stats.failures, 0u) << checked.stats.firstFailure;
    EXPECT_EQ(checked.stats.quietTicks, quiet.stats.quietTicks);
    EXPECT_EQ(checked.stats.verified, 2 * checked.stats.quietTicks);
    EXPECT_GT(quiet.stats.quietTicks, static_cast<uint64_t>(kTicks / 2)) << "the battle's end goes quiet";
    // The quiet stretch runs to the battle's very end.
    for (std::size_t t = kTicks - kTicks / 4; t < quiet.quiet.size(); ++t) ASSERT_TRUE(quiet.quiet[t]) << "tick " << t;
    // While the leaders walk home the way in looks at the one whose summary
    // moved, not at every unit on two ticks of eight.
    EXPECT_LT(quiet.stats.summaries, static_cast<uint64_t>(kTicks / 2)) << "units' summaries on the way in";
    // No tick of the fight, nor of the first of the way home, is quiet.
    for (std::size_t t = 0; t < kCalledHome + 100 && t < quiet.quiet.size(); ++t) ASSERT_FALSE(quiet.quiet[t]) << "tick " << t;
}

// The same battle with both sides called home at other ticks of the fight:
// every unit away from its camp when called reaches the camp's point and its
// order ends there: home with its troops handed to the reserve, or idle with
// them for a guard. (A unit that had walked its way to the centre of the point's
// cell planned again from that cell, found no cell to walk and stood short of
// the point on its order for good.)
class CalledHome : public QuietTicksTest {};

TEST_F(CalledHome, UnitsCalledHomeDuringTheFightAllReachTheirCamps) {
    const std::map<int32_t, std::vector<uint8_t>>& data = SampleBattleResources();
    resources.data = data;
    reservePool = 3000;
    static int32_t calledAt = 0;
    static std::vector<int32_t> away;  // the units away from their camp's point when called
    for (const int32_t at : {400, 600}) {
        SCOPED_TRACE("called home at tick " + std::to_string(at));
        calledAt = at;
        away.clear();
        platform::VirtualClockScope clock(424242);
        ASSERT_TRUE(Start(TailScript(), Options(0, 0), true));
        UnitManager& m = harness->Units();
        S().reservePool = {reservePool, reservePool};
        m.Disturb();
        for (int32_t t = 0; t < 6000; ++t) {
            if (t == calledAt) {
                for (int32_t i = 0; i < kUnitSlots; ++i) {
                    const CUnitFormation* u = m.GetActiveUnit(i);
                    const CBtlObjHeadQuarters* hq = u ? harness->Objects().headquartersBySide[static_cast<std::size_t>(u->side & 1)] : nullptr;
                    if (u && hq && u->IsOnField() && !(u->position == hq->position)) away.push_back(i);
                }
                CallBothSidesHome(*harness);
            }
            ASSERT_EQ(harness->Tick(), 1) << "tick " << t;
        }
        EXPECT_GE(away.size(), 8u) << "the fight has taken units away from their camps";
        for (const int32_t i : away) {
            const CUnitFormation* u = m.GetActiveUnit(i);
            ASSERT_TRUE(u) << "unit " << i;
            const CBtlObjHeadQuarters* hq = harness->Objects().headquartersBySide[static_cast<std::size_t>(u->side & 1)];
            // A guard (a unit of an odd army slot) stands there idle with its
            // troops; every other unit hands its troops to the reserve.
            if (u->armySlot & 1) {
                EXPECT_EQ(u->OrderState(), kOrderIdle) << "guard unit " << i;
                EXPECT_GT(u->troops, 0) << "guard unit " << i;
            } else {
                EXPECT_EQ(u->OrderState(), kOrderAtHome) << "unit " << i;
                EXPECT_EQ(u->troops, 0) << "unit " << i;
            }
            EXPECT_EQ(u->position, hq->position) << "unit " << i;
        }
        harness->Release();
        harness->SetScript({});
    }
}

// The reference forms run every tick in full.
TEST_F(QuietTicksTest, TheLiteralStepsAndTheFullLayersRunNoQuietTick) {
    const Played literal = Play(Steps::kLiteral, {}, 400, Options(1, 0), true);
    EXPECT_EQ(literal.stats.quietTicks + literal.stats.probes, 0u);
    platform::VirtualClockScope clock(424242);
    ASSERT_TRUE(Start({}, Options(1, 0), true));
    UnitManager& m = harness->Units();
    m.UseFullGridLayers(true);
    for (int32_t t = 0; t < 400; ++t) ASSERT_EQ(harness->Tick(), 1);
    EXPECT_EQ(m.QuietStats().quietTicks, 0u);
    m.UseFullGridLayers(false);
    harness->Release();
}

}  // namespace quiet_ticks_test
