// The battle AI's reviews of the behaviour in force, every clause of both:
// the defender's (types 0-8) and the attacker's (types 9-12). Each row builds
// the situation a clause names on the castle battlefield at a review and
// expects the behaviour that clause gives.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "battle/ai/AiUnits.h"
#include "battle/core/BattleState.h"
#include "battle/field/GroundGrid.h"
#include "battle/units/OrderQueue.h"
#include "data/GameData.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "tests/battle/ai/AiFieldKit.h"

namespace {

using namespace battle;

// Troops whose power and scaled power both reach the cap of 255.
constexpr int32_t kHuge = 2000000;

// Runs one clause of a review at a time on a single started battle. Begin starts the battle and
// copies what the rows may change, Neutral writes those copies and fixed quiet values back, a
// row's function then disturbs a few inputs, and the test calls the review for one side and
// compares the behaviour type. Begin must come first, because Neutral has nothing to write back
// without its copies. A new input changed by a row must also be put back in Neutral, or it leaks
// into the rows after it.
class AiReviews : public AiField {
public:
    void SetUp() override {
        AiField::SetUp();
        // These come after the base set-up so that they win over a balance value of the same
        // index. Param keeps the old value each time and TearDown replays them backwards, so an
        // index written twice ends at its first value. The rows probe the limits exactly: a side
        // gate at 199 is weak, at 200 it is not.
        Param(522, 200);  // a side gate below 200 is weak
        Param(523, 500);  // forts below 500 together are weak
        // Level 0 gets 100 and levels 1 and 2 get 5. Neutral sets level 2, so the last stand rows
        // run with the light weight unless they change the level themselves.
        Param(166, 100);  // the last stand's weights by level
        Param(167, 5);
        Param(168, 5);
    }

    // Starts the battle and keeps what the rows change, to put it back.
    void Begin() {
        // The pointers taken here belong to the harness and hold only until its Release, so each
        // test calls Begin once, before the first Neutral.
        ai = &Start();
        map = ai->mapInfo;
        side0 = Side(0);
        side1 = Side(1);
        // The rows address units by position, up to side0[6] and side1[2], and their "more than
        // half" cases are worked out for seven attackers: four count as most, three do not.
        // Another number of units would change what the rows mean.
        ASSERT_EQ(side0.size(), 7u);
        ASSERT_EQ(side1.size(), 3u);
        ASSERT_TRUE(map->mainGatePresent);
        points = map->points;
        routes = map->routes;
        routeCount = map->routeCount;
        // The whole tactic table is copied, since rows and Neutral overwrite the class of single
        // tactics in it.
        table = ai->tacticTable;
        // Empty gate places are skipped, so the copies hold no null and later loops need no check.
        // The state is kept beside the durability because one row opens a gate.
        for (CBtlObjDoor* g : harness->Objects().gates)
            if (g) gates.push_back({g, g->durability, g->state});
        for (CBtlObjFort* f : harness->Objects().forts)
            if (f) forts.push_back({f, f->durability});
        for (CUnitFormation* u : side0) units.push_back({u, u->flags, u->troopKind, u->speed, u->entry->tacticId, u->entry->troopClass,
                             u->CurrentOrder()->state, u->CurrentOrder()->objectB});
        for (CUnitFormation* u : side1)
            units.push_back({u, u->flags, u->troopKind, u->speed, u->entry->tacticId, u->entry->troopClass,
                             u->CurrentOrder()->state, u->CurrentOrder()->objectB});
        // The officer of the first defending unit is the one whose grade decides a tied last stand
        // in the rows, so his own grade is kept to be put back.
        officer = side1[0]->entry->officer;
        grade = Person(officer).Get(PersonField::grade);
        // A tactic that stacks and aims at one enemy unit, and one that does neither.
        for (int32_t id = 0; id < kAiTactics && (userTactic < 0 || plainTactic < 0); ++id)
            if (const CTactics* t = TacticRecord(ai->World(), id))
                (t->Get(TacticsField::areaShape) == 1 && t->Get(TacticsField::tacticValues[10]) != 0 ? userTactic
                                                                                                   : plainTactic) = id;
        // The loop above assigns through the conditional expression, so each id goes to one of the
        // two variables and a later id replaces an earlier one of its kind until both are found.
        // If ids 0 and 1 are plain and 2 stacks, it ends with plainTactic 1 and userTactic 2. Both
        // must exist: Neutral hands out the plain one and TacticUser the other.
        ASSERT_GE(userTactic, 0);
        ASSERT_GE(plainTactic, 0);
    }

    // Every input of both reviews back to a quiet middle: a war battle with
    // time to spare, the main gate up, the defender past its first phase, no
    // weak gate or fort, nobody sighted, fighting, moving or marked, no
    // tactic user, no candidate for a last stand, three strong units on each
    // side (the two about equal).
    void Neutral() {
        // The clock value of 900000 set below is beyond both limits the rows test, 200000 for the
        // defender and 300000 for the attacker, so time is short only where a row says so.
        BattleState& s = S();
        s.mapCode = mapCode;
        s.kind = 0;
        s.foreignAttacker = 0;
        s.clock = 900000;
        s.playerSideMask = 0;
        s.gauge = {};
        s.reservePool = {0, 0};
        s.withdrawnSides = 0;
        ai->timeMargin = 0;
        ai->demoMode = false;
        ai->counterSwitch = ai->counterByTactic = ai->besiegedChosen = ai->waitReleased = ai->waitHold = 0;
        ai->level = {2, 2};
        // The table goes back first and the defenders' classes are zeroed afterwards; the other
        // way round the copy would bring the classes back, and a defender whose tactic has class
        // 13 would be a last stand candidate in every row.
        ai->tacticTable = table;
        for (const CUnitFormation* u : side1) ai->tacticTable[static_cast<std::size_t>(u->GetTacticId())].aiClass = 0;
        // A countdown left over from an earlier row would look like one started by the present
        // review, which the defence test checks at its end.
        for (CBtlAlgoCommon* b : ai->behaviour)
            if (b) b->switchCountdown = 0;
        map->points = points;
        map->routes = routes;
        map->routeCount = routeCount;
        // The rows make the defender pressed by putting the second value to 0, so it has to start
        // above that.
        map->phase = {1, 1};
        map->mainGatePresent = 1;
        map->mainGateBroken = 0;
        map->layoutFlags = 0;
        for (const GateCopy& g : gates) g.gate->durability = g.durability, g.gate->state = g.state;
        for (const FortCopy& f : forts) f.fort->durability = f.durability;
        for (int k = 0; k < 2; ++k)
            if (CBtlObjHeadQuarters* hq = GetHeadquarters(ai->World(), k)) hq->underAttack = 0;
        // Cell edits are undone backwards from a list that is then emptied, so a cell edited twice
        // returns to its first flags and area.
        RestoreCells();
        for (const UnitCopy& c : units) {
            CUnitFormation& u = *c.unit;
            u.flags = c.flags;
            u.troopKind = c.troopKind;
            u.speed = c.speed;
            // Every attacker gets the plain tactic, so that no one is a tactic user until
            // TacticUser makes one, and so that all of them ask for the same gauge in the
            // attacker's rows. The defenders get their own tactics back.
            Entry(u).tacticId = u.side == 0 ? plainTactic : c.tacticId;
            Entry(u).troopClass = c.troopClass;
            u.CurrentOrder()->state = c.orderState;
            u.CurrentOrder()->objectB = c.orderTarget;
            // All defenders start out held, which lets a row see whether the review let them go:
            // the bit is gone afterwards only if the review cleared it.
            u.aiFlags = u.side == 1 ? kAiFixed : 0;
            // Contacts are emptied instead of copied back, because the quiet state wants nobody
            // fighting or standing at a gate, whatever the start of the battle brought.
            u.contactLists[kListMelee].Clear();
            u.contactLists[kListLocked].Clear();
        }
        // This gives 3 x 255 + 4 = 769 against 3 x 255 = 765, too even for any of the clauses
        // about two, three or four times the strength.
        Strengths(3, 3);
        Person(officer).Set(PersonField::grade, grade);
    }

    // The first `strong` units of each side get troops enough for the cap of
    // 255 in the review's strength, the others a single soldier (1 each).
    void Strengths(std::size_t strong0, std::size_t strong1) {
        // Summed per unit, (7, 1) is 1785 against 257, over four times; (7, 2) is 1785 against
        // 511, over three but under four; (1, 3) is 261 against 765, under half yet just above a
        // third (255); (0, 1) is 7 against 257, under a third. The rows rely on these gaps. Troops
        // need no copy in Begin since every Neutral sets them here.
        for (std::size_t i = 0; i < side0.size(); ++i) side0[i]->troops = i < strong0 ? kHuge : 1;
        for (std::size_t i = 0; i < side1.size(); ++i) side1[i]->troops = i < strong1 ? kHuge : 1;
    }

    // Gives the first gate in the harness's order that is not the main one, or null if there is
    // none. Rows that weaken or open "the side gate" touch this gate alone, and AttackerAtSideGate
    // uses the same one, so both speak of one gate.
    CBtlObjDoor* SideGate() const {
        for (const GateCopy& g : gates)
            if (!g.gate->mainGate) return g.gate;
        return nullptr;
    }

    // --- the situations the clauses name ---------------------------------------------------
    void TimeShort() {
        // The foreign attacker flag is set along with the clock, so a row using this helper tests
        // the two together. The attacker's rows set the clock directly instead, because there a
        // foreign attacker has a clause of its own.
        S().foreignAttacker = 1;
        S().clock = 100000;  // below the margin (0) + 200000
    }
    // A foreign attacker more than half of whose units are sighted.
    void MostlyMarked() {
        // Four of seven is the smallest majority. Taking the flag from one of them leaves three,
        // which is what the row for a side not mostly sighted does.
        S().foreignAttacker = 1;
        for (std::size_t i = 0; i < 4; ++i) side0[i]->flags |= kUnitSighted;
    }
    void PhaseZero() { map->phase[1] = 0; }
    // Only forts of type 5 or lower are brought down; the others keep their durability. That alone
    // is enough for the rows to expect a pressed defender.
    void FortsDown() {
        for (const FortCopy& f : forts)
            if (f.fort->fortType <= 5) f.fort->durability = 0;
    }
    // A held defender fighting where it stands, its leader on a cell with these flags.
    void HeldFighter(uint32_t leaderCellFlags) {
        // Makes all conditions of "fighting outside" true at once: held, in melee, not moved. The
        // rows that follow each take one away after this call. The area of the cell is kept (-1),
        // so the leader does not change between home and away, and flags of 0 leave the cell as
        // the field has it.
        CUnitFormation& u = *side1[0];
        u.aiFlags |= kAiFixed;
        u.contactLists[kListMelee].Add(0, side0[0], false);
        EditCell(CellUnder(u), leaderCellFlags, -1);
    }
    // The attacker's unit of army slot 1 carries a stacking tactic aimed at one enemy unit.
    void TacticUser(int32_t slotGauge) {
        // The unit belongs to army slot 1, so its gauge is gauge[1] and not the main army's
        // gauge[0]. The assertion guards this: with another slot the gauge set here would not be
        // the user's own. A failure ends only this helper, and the row loop then stops on
        // HasFatalFailure.
        Entry(*side0[5]).tacticId = userTactic;
        ASSERT_EQ(side0[5]->armySlot, 1);
        S().gauge[1] = slotGauge;
    }
    // A sighted attacker's unit of troop kind 4.
    void OppMarked() {
        side0[6]->flags |= kUnitSighted;
        side0[6]->troopKind = 4;
    }
    // Ready for the last stand: a strong defender's unit of the first troop class.
    void LastStandReady() { Entry(*side1[0]).troopClass = 1; }
    // The defender's leaders in (true) or out of their headquarters' area.
    void DefendersAtHome(std::size_t count) {
        // The units stay where they are and the ground under their leaders is relabelled instead.
        // Flipping one bit always gives an area other than the headquarters' own: area 3 becomes
        // 67. The first `count` leaders are at home, the rest are away.
        const GroundCell* hq = CellOf(ai->World(), GetHeadquarters(ai->World(), 1)->position);
        for (std::size_t i = 0; i < side1.size(); ++i) EditCell(CellUnder(*side1[i]), 0, i < count ? hq->area : hq->area ^ 0x40);
    }
    // A strong attacker's unit at a closed side gate.
    void AttackerAtSideGate() { side0[0]->contactLists[kListLocked].Add(0, SideGate(), false); }

    // The pointers in these copies are borrowed from the running battle, so the copies must not be
    // written back after Release.
    struct GateCopy {
        CBtlObjDoor* gate;
        int32_t durability, state;
    };
    struct FortCopy {
        CBtlObjFort* fort;
        int32_t durability;
    };
    struct UnitCopy {
        CUnitFormation* unit;
        uint32_t flags;
        int32_t troopKind, speed, tacticId, troopClass, orderState;
        IBtlFocusableObj* orderTarget;
    };

    // Null until Begin has run; both are replaced by nothing later and serve one battle.
    BtlAlgoManager* ai = nullptr;
    CBtlAlgoMapInfo* map = nullptr;
    std::vector<CUnitFormation*> side0, side1;
    std::array<AiPoint, kAiPoints> points{};
    std::array<AiRoute, 2 * kAiRoutes> routes{};
    int32_t routeCount = 0;
    AiTacticTable table{};
    std::vector<GateCopy> gates;
    std::vector<FortCopy> forts;
    std::vector<UnitCopy> units;
    // -1 marks what Begin has not found yet, and the tactic search uses it to know when to stop.
    int32_t officer = -1, grade = 0;
    int32_t userTactic = -1, plainTactic = -1;
};

// The rows fill this in by position, so new fields belong at the end with a default of -1. The
// function takes the fixture as an argument and runs only after Neutral, so building the table
// changes nothing in the battle.
struct Row {
    std::string name;
    int32_t type;  // in force before the review
    std::function<void(AiReviews&)> set;
    int32_t expect;
    // Flags after the review; -1: not asked.
    int32_t counterSwitch = -1, counterByTactic = -1, besiegedChosen = -1;
    // Whether the defender's units still hold their AI bit 6; -1: not asked.
    int32_t held = -1;
};

TEST_F(AiReviews, TheDefenceReviewGivesWhatEachClauseSays) {
    Begin();
    using W = AiReviews;
    // As the row names use them, the types are: 0 assault, 1 counter, 2 converge, 3 all round, 4
    // besieged, 5 barrier, 6 fort, 7 and 8 the two suicides. The numbers after the expected type
    // are the counter switch, its by-tactic mark, the besieged mark and whether the defenders are
    // still held.
    const std::vector<Row> rows = {
        // Types 1, 2 and 3.
        {"3: time short gives up to Assult", 3, [](W& w) { w.TimeShort(); w.ai->counterSwitch = w.ai->counterByTactic = 1; }, 0, 0, 0, -1, 1},
        {"2: time short", 2, [](W& w) { w.TimeShort(); }, 0},
        {"1: time short", 1, [](W& w) { w.TimeShort(); }, 0},
        {"3: the attacker mostly sighted converges", 3, [](W& w) { w.MostlyMarked(); w.ai->counterSwitch = 1; }, 2, 0, 0, -1, 1},
        {"1: a mostly sighted attacker is no rule of type 1: the barrier", 1, [](W& w) { w.MostlyMarked(); }, 5},
        {"3: a foreign attacker sighted by half only: the barrier", 3,
         [](W& w) {
             // Three of seven are left sighted, under half, so the converging clause falls away
             // and the barrier clause decides.
             w.MostlyMarked();
             w.side0[3]->flags &= ~kUnitSighted;
         },
         5},
        {"3: the main gate up and nobody fighting outside: the barrier", 3, [](W&) {}, 5, -1, -1, -1, 0},
        {"2: the same without a foreign attacker", 2, [](W&) {}, 5},
        {"2: a foreign attacker keeps type 2 off the barrier, pressed: besieged", 2,
         [](W& w) {
             w.S().foreignAttacker = 1;
             w.PhaseZero();
         },
         4},
        {"2: a foreign attacker, not pressed: stays", 2, [](W& w) { w.S().foreignAttacker = 1; }, 2, -1, -1, -1, 0},
        {"3: a held defender fights outside, pressed: besieged", 3,
         [](W& w) {
             // Somebody fighting outside keeps type 3 off the barrier, and only then does being
             // pressed count. The next five rows are pressed just the same but break one condition
             // of fighting outside, and they expect 5: the barrier is asked before the siege.
             w.HeldFighter(0);
             w.PhaseZero();
         },
         4},
        {"3: that defender's leader in a gateway is not outside", 3,
         [](W& w) {
             w.HeldFighter(kCellGate);
             w.PhaseZero();
         },
         5},
        {"3: nor on ground only some troop kinds may enter", 3,
         [](W& w) {
             w.HeldFighter(kCellRestricted);
             w.PhaseZero();
         },
         5},
        {"3: nor when it moved in this step", 3,
         [](W& w) {
             w.HeldFighter(0);
             w.side1[0]->flags |= kUnitMoved;
             w.PhaseZero();
         },
         5},
        {"3: nor when it is not held", 3,
         [](W& w) {
             w.HeldFighter(0);
             w.side1[0]->aiFlags &= ~kAiFixed;
             w.PhaseZero();
         },
         5},
        {"3: nor without a melee contact", 3,
         [](W& w) {
             w.HeldFighter(0);
             w.side1[0]->contactLists[kListMelee].Clear();
             w.PhaseZero();
         },
         5},
        {"3: the main gate broken, not pressed: stays", 3,
         [](W& w) {
             w.HeldFighter(0);
             w.map->mainGateBroken = 1;
         },
         3},
        {"3: the main gate broken, a weak side gate presses", 3,
         [](W& w) {
             // A broken main gate rules out the barrier without any fighter outside, which leaves
             // the pressing conditions to be tested one by one in this row and those after it.
             w.map->mainGateBroken = 1;
             w.SideGate()->durability = 199;
         },
         4},
        {"3: a side gate at the weak limit does not", 3,
         [](W& w) {
             w.map->mainGateBroken = 1;
             w.SideGate()->durability = 200;
         },
         3},
        {"3: forts below their limit press", 3,
         [](W& w) {
             w.map->mainGateBroken = 1;
             w.FortsDown();
         },
         4},
        {"3: the first phase presses", 3,
         [](W& w) {
             w.map->mainGateBroken = 1;
             w.PhaseZero();
         },
         4},
        {"3: ...but not on a special battlefield", 3,
         [](W& w) {
             // Only the map code in the battle state changes; the ground and objects stay the
             // castle's. The first phase therefore still holds, and the code alone takes its
             // effect away.
             w.map->mainGateBroken = 1;
             w.PhaseZero();
             w.S().mapCode = 39;
         },
         3},
        {"3: outside a war battle an attacker over four times as strong: the fort", 3,
         [](W& w) {
             // 1785 against 257 is well over four times. The next two rows drop one condition
             // each, the battle kind or the strength, and stay at 3.
             w.map->mainGateBroken = 1;
             w.S().kind = 5;
             w.Strengths(7, 1);
         },
         6},
        {"3: ...not in a war battle", 3,
         [](W& w) {
             w.map->mainGateBroken = 1;
             w.Strengths(7, 1);
         },
         3},
        {"3: ...nor when the attacker is under four times as strong", 3,
         [](W& w) {
             w.map->mainGateBroken = 1;
             w.S().kind = 5;
         },
         3},
        // The counter switch.
        {"1: held by the counter switch", 1, [](W& w) { w.ai->counterSwitch = 1; }, 1, 1, 0, -1, 1},
        {"1: switched by a tactic, the user's gauge down to 40: leaves", 1,
         [](W& w) {
             // The limit lies between 40 and 41: at 40 the user's gauge counts as spent and both
             // switches are cleared, at 41 the next row stays in the counter.
             w.ai->counterSwitch = w.ai->counterByTactic = 1;
             w.TacticUser(40);
         },
         5, 0, 0, -1, 0},
        {"1: ...the user's gauge at 41: stays", 1,
         [](W& w) {
             w.ai->counterSwitch = w.ai->counterByTactic = 1;
             w.TacticUser(41);
         },
         1, 1, 1, -1, 1},
        {"1: ...gauge 41 but no marked attacker and the attacker over three times as strong: leaves", 1,
         [](W& w) {
             // The gauge of 41 would keep the counter, but 1785 is more than 3 x 511 = 1533. The
             // row after it adds a marked attacker, which outweighs the strength.
             w.ai->counterSwitch = w.ai->counterByTactic = 1;
             w.TacticUser(41);
             w.Strengths(7, 2);
         },
         5, 0, 0},
        {"1: ...the same with a marked attacker: stays", 1,
         [](W& w) {
             w.ai->counterSwitch = w.ai->counterByTactic = 1;
             w.TacticUser(41);
             w.Strengths(7, 2);
             w.OppMarked();
         },
         1, 1, 1},
        {"1: ...no tactic user and no marked attacker: leaves", 1, [](W& w) { w.ai->counterSwitch = w.ai->counterByTactic = 1; }, 5, 0, 0},
        {"1: ...no tactic user but a marked attacker: stays", 1,
         [](W& w) {
             w.ai->counterSwitch = w.ai->counterByTactic = 1;
             w.OppMarked();
         },
         1, 1, 1},
        {"1: a leader-only attacker is no tactic user", 1,
         [](W& w) {
             // With the leader alone, the unit no longer counts as a user in spite of its gauge of
             // 41, and the outcome is that of the row with neither user nor marked attacker.
             w.ai->counterSwitch = w.ai->counterByTactic = 1;
             w.TacticUser(41);
             w.side0[5]->flags |= kUnitLeaderOnly;
         },
         5, 0, 0},
        {"1: without the switch the type follows the candidate", 1, [](W&) {}, 5, -1, -1, -1, 0},
        // Type 4.
        {"4: time short", 4, [](W& w) { w.TimeShort(); }, 0},
        {"4: chosen at the start and pressed: stays, the mark cleared", 4,
         [](W& w) {
             // 7 against 765 would call for a counter by strength, yet the type stays: this review
             // only takes the mark away, and the strengths are not acted on in the same step.
             w.ai->besiegedChosen = 1;
             w.PhaseZero();
             w.Strengths(0, 3);
         },
         4, -1, -1, 0},
        {"4: chosen at the start, not pressed: stays marked, whatever the strengths", 4,
         [](W& w) {
             w.ai->besiegedChosen = 1;
             w.Strengths(0, 3);
         },
         4, -1, -1, 1},
        {"4: the demonstration's defender offline stays", 4,
         [](W& w) {
             w.ai->demoMode = true;
             w.Strengths(0, 3);
         },
         4},
        {"4: a tactic user with a full gauge in the first phase: counter, by tactic", 4,
         [](W& w) {
             // 70 is the lowest gauge that counts as full here; the row with 69 stays. The first
             // phase does not stand in the way of this clause, though it does hold back the last
             // stand further down.
             w.TacticUser(70);
             w.PhaseZero();
         },
         1, 1, 1},
        {"4: a marked attacker with the main army's gauge full: counter, by tactic", 4,
         [](W& w) {
             w.OppMarked();
             w.S().gauge[0] = 70;
             w.PhaseZero();
         },
         1, 1, 1},
        {"4: the user's own gauge at 69 decides, not the main army's", 4,
         [](W& w) {
             // The main army's 120 would be plenty, but a tactic user is judged by gauge[1], its
             // own army's. gauge[0] decides only in the row with a marked attacker.
             w.TacticUser(69);
             w.S().gauge[0] = 120;
             w.PhaseZero();
         },
         4, 0, 0},
        {"4: ...nor when the attacker is twice as strong", 4,
         [](W& w) {
             w.TacticUser(70);
             w.PhaseZero();
             w.Strengths(7, 1);
         },
         4, 0, 0},
        {"4: the layout's first bit, not pressed, the attacker under half: counter", 4,
         [](W& w) {
             w.map->layoutFlags = 1;
             w.Strengths(1, 3);
         },
         1, 1, 0},
        {"4: ...pressed, under half but not under a third: no counter", 4,
         [](W& w) {
             // The same strengths as in the row before: 2 x 261 = 522 is below 765, but 3 x 261 =
             // 783 is not. Once pressed, the defender needs the attacker under a third, so it
             // stays.
             w.map->layoutFlags = 1;
             w.Strengths(1, 3);
             w.PhaseZero();
         },
         4, 0, 0},
        {"4: the attacker under a third: counter even when pressed", 4,
         [](W& w) {
             w.Strengths(0, 1);
             w.PhaseZero();
         },
         1, 1, 0},
        {"4: the first phase holds", 4,
         [](W& w) {
             w.PhaseZero();
             w.LastStandReady();
             w.DefendersAtHome(3);
         },
         4},
        {"4: last stand, more troops at home than at the side gates: suicide", 4,
         [](W& w) {
             // Three strong units at home face one at the gate, so the comparison is clear and the
             // commander's grade is not needed.
             w.LastStandReady();
             w.DefendersAtHome(3);
             w.AttackerAtSideGate();
         },
         7},
        {"4: last stand, the same as the attacker at the gates, a grade-2 commander: the other suicide", 4,
         [](W& w) {
             // One full-strength unit on each side makes a tie, and the grade settles it: 2 takes
             // the stand, 1 in the next row does not.
             w.LastStandReady();
             w.DefendersAtHome(1);
             w.AttackerAtSideGate();
             w.Person(w.officer).Set(PersonField::grade, 2);
         },
         8},
        {"4: ...a grade-1 commander: stays", 4,
         [](W& w) {
             w.LastStandReady();
             w.DefendersAtHome(1);
             w.AttackerAtSideGate();
             w.Person(w.officer).Set(PersonField::grade, 1);
         },
         4},
        {"4: ...nobody at home: the other suicide", 4,
         [](W& w) {
             w.LastStandReady();
             w.DefendersAtHome(0);
             w.AttackerAtSideGate();
         },
         8},
        {"4: ...a side gate not above four times the weak limit: stays", 4,
         [](W& w) {
             // 800 is exactly four times the weak limit of 200, and the clause wants more than
             // that.
             w.LastStandReady();
             w.DefendersAtHome(0);
             w.AttackerAtSideGate();
             w.SideGate()->durability = 800;
         },
         4},
        {"4: ...an open side gate is no gate to stand at: stays", 4,
         [](W& w) {
             // With the gate open the attacker there no longer counts, which leaves nobody at home
             // against nobody at a gate. Grade 0 keeps that tie from choosing type 8, so the row
             // shows the gate's effect and not the commander's.
             w.Person(w.officer).Set(PersonField::grade, 0);
             w.LastStandReady();
             w.DefendersAtHome(0);
             w.AttackerAtSideGate();
             w.SideGate()->state = 1;
         },
         4},
        {"4: no fast or strong candidate: stays", 4,
         [](W& w) {
             w.DefendersAtHome(3);
             w.AttackerAtSideGate();
         },
         4},
        {"4: a candidate by its tactic's class 13", 4,
         [](W& w) {
             // The class is changed in the shared tactic table, not on the unit, so any defender
             // with the same tactic becomes a candidate too. Neutral brings the table back.
             w.ai->tacticTable[static_cast<std::size_t>(w.side1[1]->GetTacticId())].aiClass = 13;
             w.DefendersAtHome(3);
         },
         7},
        {"4: a candidate of troop class 0 needs speed 18432", 4,
         [](W& w) {
             Entry(*w.side1[1]).troopClass = 0;
             w.side1[1]->speed = 18431;
             w.DefendersAtHome(3);
         },
         4},
        {"4: ...and has it", 4,
         [](W& w) {
             Entry(*w.side1[1]).troopClass = 0;
             w.side1[1]->speed = 18432;
             w.DefendersAtHome(3);
         },
         7},
        {"4: a single defender in action makes no stand", 4,
         [](W& w) {
             // One of the three is captured and one killed, so a single unit remains in action
             // although the ground says all three are at home.
             w.LastStandReady();
             w.DefendersAtHome(3);
             w.side1[1]->flags |= kUnitCaptured;
             w.side1[2]->flags |= kUnitKilled;
         },
         4},
        {"4: level 0 weighs the attacker heavier: no stand", 4,
         [](W& w) {
             // Level 0 picks the weight of 100 in place of the 5 that level 2 uses; everything
             // else is as in a row that would make the stand.
             w.LastStandReady();
             w.DefendersAtHome(3);
             w.ai->level[1] = 0;
         },
         4},
        {"4: no level 0-2: no stand", 4,
         [](W& w) {
             w.LastStandReady();
             w.DefendersAtHome(3);
             w.ai->level[1] = 3;
         },
         4},
        {"4: no way to fall back: no stand", 4,
         [](W& w) {
             w.LastStandReady();
             w.DefendersAtHome(3);
             w.map->routeCount = 0;
         },
         4},
        // Type 5.
        {"5: time short", 5, [](W& w) { w.TimeShort(); }, 0},
        {"5: the attacker mostly sighted", 5, [](W& w) { w.MostlyMarked(); }, 2},
        {"5: not pressed, the main gate broken: all round", 5, [](W& w) { w.map->mainGateBroken = 1; }, 3},
        {"5: not pressed, a held defender fighting outside: all round", 5, [](W& w) { w.HeldFighter(0); }, 3},
        {"5: ...its leader in a gateway: stays", 5, [](W& w) { w.HeldFighter(kCellGate); }, 5},
        {"5: ...its leader on restricted ground: stays", 5, [](W& w) { w.HeldFighter(kCellRestricted); }, 5},
        {"5: not pressed, nothing else: stays", 5, [](W&) {}, 5},
        {"5: pressed: besieged", 5,
         [](W& w) {
             // The fighter outside alone gives 3, as an earlier row shows. With the forts down as
             // well the answer is 4, so being pressed goes before it.
             w.HeldFighter(0);
             w.FortsDown();
         },
         4},
        // Type 6.
        {"6: time short", 6, [](W& w) { w.TimeShort(); }, 0},
        {"6: the attacker mostly sighted", 6, [](W& w) { w.MostlyMarked(); }, 2},
        {"6: the attacker under a third, even when pressed", 6,
         [](W& w) {
             // 7 against 257 is under a third, which is asked before the pressing; with even
             // strengths the next row, also pressed, goes to 4.
             w.Strengths(0, 1);
             w.PhaseZero();
         },
         2},
        {"6: pressed", 6, [](W& w) { w.PhaseZero(); }, 4},
        {"6: the attacker under half", 6, [](W& w) { w.Strengths(1, 3); }, 2},
        {"6: otherwise stays", 6, [](W&) {}, 6},
        // Type 7.
        {"7: the layout's first bit, not pressed, the attacker under half: counter", 7,
         [](W& w) {
             w.map->layoutFlags = 1;
             w.Strengths(1, 3);
         },
         1, 1, -1},
        {"7: ...without the layout bit: stays", 7, [](W& w) { w.Strengths(0, 1); }, 7, 0},
        {"7: ...pressed and under half only: stays", 7,
         [](W& w) {
             w.map->layoutFlags = 1;
             w.Strengths(1, 3);
             w.PhaseZero();
         },
         7, 0},
        {"7: ...pressed and under a third: counter", 7,
         [](W& w) {
             w.map->layoutFlags = 1;
             w.Strengths(0, 1);
             w.PhaseZero();
         },
         1, 1},
        {"7: time short is no rule of type 7", 7, [](W& w) { w.TimeShort(); }, 7},
        // Types 0 and 8.
        {"0: stays whatever happens", 0,
         [](W& w) {
             // Both inputs move other types, a short clock to 0 and a weak attacker to 1 or 2, so
             // staying put shows that type 0 asks neither.
             w.TimeShort();
             w.Strengths(0, 1);
         },
         0},
        {"8: stays whatever happens", 8,
         [](W& w) {
             w.MostlyMarked();
             w.map->layoutFlags = 1;
             w.Strengths(0, 1);
         },
         8},
    };
    // Neutral has to run before each row, since the previous review itself changes switches, flags
    // and countdowns. The type goes in next, then the row's situation, and the review last.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        Neutral();
        ai->type[1] = r.type;
        r.set(*this);
        // An assertion that fails inside a helper leaves only that helper, so without this check
        // the review would run on a half-built situation.
        if (HasFatalFailure()) return;
        ai->ReviewBattleBehaviour(1);
        EXPECT_EQ(ai->type[1], r.expect);
        if (r.counterSwitch >= 0) {
            EXPECT_EQ(ai->counterSwitch, r.counterSwitch);
        }
        if (r.counterByTactic >= 0) {
            EXPECT_EQ(ai->counterByTactic, r.counterByTactic);
        }
        if (r.besiegedChosen >= 0) {
            EXPECT_EQ(ai->besiegedChosen, r.besiegedChosen);
        }
        if (r.held >= 0)
            for (const CUnitFormation* u : side1) {
                EXPECT_EQ((u->aiFlags & kAiFixed) != 0, r.held == 1) << u->unitIndex;
            }
        // The behaviour switched to starts its fall-back time; one kept starts nothing.
        if (CBtlAlgoCommon* b = ai->Behaviour(ai->type[1])) {
            // 6000 is expected exactly when the type changed. Neutral had zeroed all countdowns,
            // so a 0 means the review started none, even for a behaviour that it confirmed.
            EXPECT_EQ(b->switchCountdown, r.expect != r.type ? 6000 : 0);
        }
    }
    // The last row's changes are taken back while the battle still exists, because the copies
    // point into it.
    Neutral();
    harness->Release();
}

// The attacker's review rows: 10 or 11 stands for a new draw without the
// breakthrough and the wait.
constexpr int32_t kRedrawn = -1;

// The two extra values follow the expected type by position. An expected type of kRedrawn accepts
// either 10 or 11, since the draw between them is not fixed.
struct OffenceRow {
    std::string name;
    int32_t type;
    std::function<void(AiReviews&)> set;
    int32_t expect;
    int32_t waitReleased = -1, waitHold = -1;  // after the review; -1: not asked
};

TEST_F(AiReviews, TheOffenceReviewGivesWhatEachClauseSays) {
    Begin();
    using W = AiReviews;
    Neutral();
    // Must follow Neutral, which gives all attackers the same plain tactic; one unit's cost then
    // stands for the whole side. The rows with gauges of 59 and 60 depend on it.
    ASSERT_EQ(TacticCost(ai->World(), *side0[0]), 30) << "the attacker's tactics cost 30: a gauge of 60 is ready";
    // The gate down, time enough, nobody of either side with a target or a
    // melee contact, the main army's gauge empty (idle with a low gauge).
    auto open = [](W& w) { w.map->mainGateBroken = 1; };
    // Four of the attacker's seven units stand out of the fight as given.
    auto four = [](W& w, const std::function<void(CUnitFormation&)>& f) {
        for (std::size_t i = 0; i < 4; ++i) f(*w.side0[i]);
    };
    auto targets = [](CUnitFormation& u, IBtlFocusableObj* t) { u.CurrentOrder()->objectB = t; };
    const std::vector<OffenceRow> rows = {
        {"10: idle with a low gauge: waits", 10, open, 12},
        {"10: the main gate standing keeps", 10, [](W&) {}, 10},
        {"10: time short keeps", 10,
         [&](W& w) {
             open(w);
             // The attacker's limit is 300000: 299900 is short and keeps the type, 300000 in the
             // next row is not and lets the wait begin.
             w.S().clock = 299900;
         },
         10},
        {"10: ...a clock of 300000 is not short", 10,
         [&](W& w) {
             open(w);
             w.S().clock = 300000;
         },
         12},
        {"10: a defender with a target away from its camp keeps", 10,
         [&](W& w) {
             open(w);
             targets(*w.side1[0], w.side0[0]);
         },
         10},
        {"10: ...one at its camp does not", 10,
         [&](W& w) {
             open(w);
             targets(*w.side1[0], w.side0[0]);
             // The ground under the defender is given the area of its headquarters' cell, so the
             // unit counts as being at its camp although it has a target, and the wait is allowed
             // again.
             w.EditCell(w.CellUnder(*w.side1[0]), 0, CellOf(w.ai->World(), GetHeadquarters(w.ai->World(), 1)->position)->area);
         },
         12},
        {"10: a foreign attacker keeps", 10,
         [&](W& w) {
             open(w);
             w.S().foreignAttacker = 1;
         },
         10},
        {"10: a ready gauge keeps", 10,
         [&](W& w) {
             open(w);
             w.S().gauge[0] = 60;
         },
         10},
        {"10: a gauge of 24 is neither low nor ready: keeps", 10,
         [&](W& w) {
             open(w);
             // Low ends at 23 and ready starts at 60. From 24 to 59 neither clause applies, so an
             // idle army keeps its behaviour.
             w.S().gauge[0] = 24;
         },
         10},
        {"10: a low gauge with a unit under orders is not idle: keeps", 10,
         [&](W& w) {
             open(w);
             w.S().gauge[0] = 23;
             targets(*w.side0[6], w.side1[0]);
         },
         10},
        {"10: ...nor with a unit in melee", 10,
         [&](W& w) {
             open(w);
             w.side0[6]->contactLists[kListMelee].Add(0, w.side1[0], false);
         },
         10},
        {"10: a ready gauge, three of seven leaders alone: keeps", 10,
         [&](W& w) {
             open(w);
             // A gauge of 120 rules out the low-gauge clause, so in this row and those that follow
             // only the share of units out of the fight can lead to the wait.
             w.S().gauge[0] = 120;
             for (std::size_t i = 0; i < 3; ++i) w.side0[i]->flags |= kUnitLeaderOnly;
         },
         10},
        {"10: ...four of seven: waits", 10,
         [&](W& w) {
             open(w);
             w.S().gauge[0] = 120;
             four(w, [](CUnitFormation& u) { u.flags |= kUnitLeaderOnly; });
         },
         12},
        {"10: ...four falling back on the move: waits", 10,
         [&](W& w) {
             open(w);
             w.S().gauge[0] = 120;
             // Both flags are needed for a unit to count as falling back. The next two rows set
             // one each and keep type 10.
             four(w, [](CUnitFormation& u) {
                 u.aiFlags |= kAiRetreating;
                 u.flags |= kUnitMoved;
             });
         },
         12},
        {"10: ...four falling back but standing: keeps", 10,
         [&](W& w) {
             open(w);
             w.S().gauge[0] = 120;
             four(w, [](CUnitFormation& u) { u.aiFlags |= kAiRetreating; });
         },
         10},
        {"10: ...four merely moving: keeps", 10,
         [&](W& w) {
             open(w);
             w.S().gauge[0] = 120;
             four(w, [](CUnitFormation& u) { u.flags |= kUnitMoved; });
         },
         10},
        {"10: ...four in retreat: waits", 10,
         [&](W& w) {
             open(w);
             w.S().gauge[0] = 120;
             four(w, [](CUnitFormation& u) { u.CurrentOrder()->state = 14; });
         },
         12},
        {"10: ...three withdrawn, three of the other four leaders alone: waits", 10,
         [&](W& w) {
             open(w);
             w.S().gauge[0] = 120;
             // Units that are out leave the count altogether: three of the remaining four are a
             // majority, while three of seven would not be, as an earlier row shows.
             for (std::size_t i = 0; i < 3; ++i) w.side0[i]->flags |= kUnitOut;
             for (std::size_t i = 3; i < 6; ++i) w.side0[i]->flags |= kUnitLeaderOnly;
         },
         12},
        {"10: ...three captured or killed, three of the other four alone: waits", 10,
         [&](W& w) {
             open(w);
             w.S().gauge[0] = 120;
             w.side0[0]->flags |= kUnitCaptured;
             w.side0[1]->flags |= kUnitKilled;
             w.side0[2]->flags |= kUnitEscaped;
             for (std::size_t i = 3; i < 6; ++i) w.side0[i]->flags |= kUnitLeaderOnly;
         },
         12},
        {"10: ...the whole side withdrawn from the field counts its own units: waits", 10,
         [&](W& w) {
             open(w);
             w.S().gauge[0] = 120;
             w.S().withdrawnSides = 1;
             four(w, [](CUnitFormation& u) { u.flags |= kUnitLeaderOnly; });
         },
         12},
        {"10: ...a single unit left, alone: keeps", 10,
         [&](W& w) {
             open(w);
             w.S().gauge[0] = 120;
             // The one unit left is alone, which is all of the side, but a single unit does not
             // set off the wait.
             for (std::size_t i = 0; i < 6; ++i) w.side0[i]->flags |= kUnitOut;
             w.side0[6]->flags |= kUnitLeaderOnly;
         },
         10},
        {"11: idle with a low gauge: waits", 11, open, 12},
        {"11: time short keeps", 11,
         [&](W& w) {
             open(w);
             w.S().clock = 1000;
         },
         11},
        {"9: the main gate standing keeps", 9, [](W&) {}, 9},
        {"9: idle with a low gauge: waits", 9, open, 12},
        {"9: a ready gauge: keeps", 9,
         [&](W& w) {
             open(w);
             w.S().gauge[0] = 120;
         },
         9},
        {"9: a defender away from its camp: drawn anew", 9,
         [&](W& w) {
             open(w);
             w.S().gauge[0] = 120;
             targets(*w.side1[0], w.side0[0]);
         },
         kRedrawn},
        {"9: ...and then waits when idle with a low gauge", 9,
         [&](W& w) {
             open(w);
             // The gauge is still 0 from Neutral. The new draw and the wait clause both run in one
             // review, so the drawn type is replaced by 12 at once.
             targets(*w.side1[0], w.side0[0]);
         },
         12},
        {"12: the gauge not ready: waits on", 12,
         [&](W& w) {
             open(w);
             // Both marks are raised beforehand to show what the review does to each: the release
             // is cleared while the hold stays.
             w.ai->waitReleased = w.ai->waitHold = 1;
         },
         12, 0, 1},
        {"12: ready, idle, nobody out of the fight: drawn anew", 12,
         [&](W& w) {
             open(w);
             w.S().gauge[0] = 60;
         },
         kRedrawn, 1, 1},
        {"12: ...a gauge of 59 is not ready", 12,
         [&](W& w) {
             open(w);
             w.S().gauge[0] = 59;
         },
         12, 0},
        {"12: ...the dearest tactic of the main army decides", 12,
         [&](W& w) {
             open(w);
             w.S().gauge[0] = 60;
             // The main army is ready only when its most expensive tactic is, so one unit raises
             // the needed gauge from 60 to 90. The same tactic on side0[5], of army slot 1,
             // changes nothing in the next row.
             Entry(*w.side0[1]).tacticId = 10;  // cost 80: ready at 90
         },
         12, 0},
        {"12: ...but not one of another army", 12,
         [&](W& w) {
             open(w);
             w.S().gauge[0] = 60;
             Entry(*w.side0[5]).tacticId = 10;
         },
         kRedrawn, 1, 1},
        {"12: ...nor of units at the camp", 12,
         [&](W& w) {
             open(w);
             w.S().gauge[0] = 0;
             // With order state 6 these five units ask for no gauge, so even an empty one counts
             // as ready.
             for (std::size_t i = 0; i < 5; ++i) w.side0[i]->CurrentOrder()->state = 6;
         },
         kRedrawn, 1, 1},
        {"12: ...four leaders alone: waits on", 12,
         [&](W& w) {
             open(w);
             w.S().gauge[0] = 60;
             four(w, [](CUnitFormation& u) { u.flags |= kUnitLeaderOnly; });
         },
         12},
        {"12: ...not idle: waits on", 12,
         [&](W& w) {
             open(w);
             w.S().gauge[0] = 60;
             targets(*w.side0[6], w.side1[0]);
         },
         12},
        {"12: a defender away from its camp: drawn anew", 12,
         [&](W& w) {
             open(w);
             // The gauge is empty here too, yet the result is a new draw and not 12: a review that
             // ends the wait does not fall back into it in the same step, unlike the one starting
             // from type 9.
             targets(*w.side1[0], w.side0[0]);
         },
         kRedrawn, 1, 1},
        {"12: time short: drawn anew", 12,
         [&](W& w) {
             open(w);
             w.S().clock = 1000;
         },
         kRedrawn, 1, 1},
        {"12: the main gate standing: drawn anew", 12, [](W&) {}, kRedrawn, 1, 1},
    };
    for (const OffenceRow& r : rows) {
        SCOPED_TRACE(r.name);
        Neutral();
        ai->type[0] = r.type;
        r.set(*this);
        ai->ReviewBattleBehaviour(0);
        // Both results of the draw are accepted; the breakthrough and the wait are not.
        if (r.expect == kRedrawn) {
            EXPECT_TRUE(ai->type[0] == 10 || ai->type[0] == 11) << ai->type[0];
        } else {
            EXPECT_EQ(ai->type[0], r.expect);
        }
        if (r.waitReleased >= 0) {
            EXPECT_EQ(ai->waitReleased, r.waitReleased);
        }
        if (r.waitHold >= 0) {
            EXPECT_EQ(ai->waitHold, r.waitHold);
        }
    }
    Neutral();
    harness->Release();
}

}  // namespace
