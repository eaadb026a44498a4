// The battle script's lines as the scripted person reads them, and the comparison of a
// shown battle's end with its twin's.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/app/ScriptedBattle.h"

namespace {

using scriptedbattle::BattleOrder;
using Kind = scriptedbattle::BattleOrder::Kind;

// The tick stands before the cell so that unit orders can leave the cell out; a move has to fill
// both earlier places, as in Order(Kind::Move, -1, 0, 124, 150). The defaults equal those of
// BattleOrder, so an expected order also checks that the parser left the fields a line does not
// name untouched.
BattleOrder Order(Kind kind, int32_t unit = -1, int32_t at = 0, int32_t x = -1, int32_t y = -1) {
    BattleOrder o;
    o.kind = kind, o.unit = unit, o.atTick = at, o.x = x, o.y = y;
    return o;
}

// Text for failure messages only. The kind appears as its enumerator's number, so a selection of
// unit 4 at tick 120 reads "[0 unit 4 cell -1,-1 at 120]".
std::string Describe(const std::vector<BattleOrder>& orders) {
    std::string s;
    for (const BattleOrder& o : orders)
        s += "[" + std::to_string(static_cast<int>(o.kind)) + " unit " + std::to_string(o.unit) + " cell " +
             std::to_string(o.x) + "," + std::to_string(o.y) + " at " + std::to_string(o.atTick) + "]";
    return s;
}

// A "battle order" line splits in two and only the selection carries the tick: "battle order 4
// attack 12 at 120" gives Select 4 at 120, then Attack 12 at 0. The cases touch the ends of the
// accepted ranges (units 0 and 31, target 43, cells 0 and 255, tick 1000000), and the last one
// mixes tabs, repeated spaces and a trailing carriage return.
TEST(BattleOrderLines, EachLineGivesItsOrdersWithTheTickOnTheFirst) {
    const struct {
        const char* line;
        std::vector<BattleOrder> orders;
    } cases[] = {
        {"battle order 4 attack 12 at 120", {Order(Kind::Select, 4, 120), Order(Kind::Attack, 12)}},
        {"battle order 2 move 124 150 at 20", {Order(Kind::Select, 2, 20), Order(Kind::Move, -1, 0, 124, 150)}},
        {"battle order 31 attack 43", {Order(Kind::Select, 31), Order(Kind::Attack, 43)}},
        {"battle select 0", {Order(Kind::Select, 0)}},
        {"battle attack 33 at 5", {Order(Kind::Attack, 33, 5)}},
        {"battle move 0 255", {Order(Kind::Move, -1, 0, 0, 255)}},
        {"battle retreat at 80", {Order(Kind::Retreat, -1, 80)}},
        {"battle end", {Order(Kind::End)}},
        {"  battle\tselect 7   at  1000000\r", {Order(Kind::Select, 7, 1000000)}},
    };
    for (const auto& c : cases) {
        std::vector<BattleOrder> out{Order(Kind::End, 99)};  // what stood before stays
        std::string error;
        // A refused line ends the whole test here, while a wrong result below lets the remaining
        // lines run.
        ASSERT_TRUE(scriptedbattle::ParseBattleOrderLine(c.line, out, error)) << c.line << ": " << error;
        std::vector<BattleOrder> want{Order(Kind::End, 99)};
        want.insert(want.end(), c.orders.begin(), c.orders.end());
        EXPECT_EQ(out, want) << c.line << " gave " << Describe(out);
    }
}

// Several cases lie one step past a limit: unit 32, target 44, cell 256, tick 1000001. A number
// must fill its whole word, so "4x" is refused, and an "at" with nothing after it is reported as a
// bad unit, not as a bad tick.
TEST(BattleOrderLines, ABadLineIsRefusedWithItsReasonAndAddsNothing) {
    const struct {
        const char* line;
        const char* reason;  // words the error holds
    } cases[] = {
        {"", "starts with \"battle\""},
        {"select 4", "starts with \"battle\""},
        {"battle", "unknown battle order"},
        {"battle fly 3", "unknown battle order \"fly\""},
        {"battle select", "one unit of 0-31"},
        {"battle select 32", "one unit of 0-31"},
        {"battle select -1", "one unit of 0-31"},
        {"battle select 4x", "one unit of 0-31"},
        {"battle select 4 5", "one unit of 0-31"},
        {"battle order", "a unit of 0-31 first"},
        {"battle order 4", "\"attack T\" or \"move X Y\""},
        {"battle order 4 attack", "\"attack T\" or \"move X Y\""},
        {"battle order 4 attack 44", "target is not a number of 0-43"},
        {"battle order 4 hold", "\"attack T\" or \"move X Y\""},
        {"battle attack x", "target is not a number"},
        {"battle move 1", "\"attack T\" or \"move X Y\""},
        {"battle move 1 2 3", "\"attack T\" or \"move X Y\""},
        {"battle move 256 0", "two numbers of 0-255"},
        {"battle retreat now", "takes nothing more"},
        {"battle end 3", "takes nothing more"},
        {"battle select 4 at", "one unit of 0-31"},
        {"battle select 4 at -1", "tick after \"at\""},
        {"battle select 4 at 1000001", "tick after \"at\""},
        {"battle select 4 at soon", "tick after \"at\""},
    };
    for (const auto& c : cases) {
        std::vector<BattleOrder> out{Order(Kind::Retreat)};
        std::string error;
        EXPECT_FALSE(scriptedbattle::ParseBattleOrderLine(c.line, out, error)) << c.line;
        // Only part of the message is compared, so the text around these words may change freely.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.line << ": " << error;
        // This matters most for "battle order 4 attack 44": its selection is valid, yet it must
        // not stay behind when the target is refused.
        EXPECT_EQ(out, std::vector<BattleOrder>{Order(Kind::Retreat)}) << c.line << " added " << Describe(out);
    }
}

TEST(BattleOrderLines, AScriptSkipsBlankAndCommentLinesAndNamesItsFirstBadLine) {
    std::vector<BattleOrder> out;
    std::string error;
    ASSERT_TRUE(scriptedbattle::ParseBattleOrders("# a battle\n\nbattle order 1 move 3 4 at 5\n  # more\nbattle end", out, error))
        << error;
    EXPECT_EQ(out, (std::vector<BattleOrder>{Order(Kind::Select, 1, 5), Order(Kind::Move, -1, 0, 3, 4), Order(Kind::End)}));

    std::vector<BattleOrder> kept{Order(Kind::End)};
    // The first line is valid and would give an order by itself; the third one must undo that too.
    EXPECT_FALSE(scriptedbattle::ParseBattleOrders("battle select 1\n# fine\nbattle select 40\nbattle end\n", kept, error));
    EXPECT_EQ(error.rfind("line 3: ", 0), 0u) << error;
    EXPECT_EQ(kept, std::vector<BattleOrder>{Order(Kind::End)}) << "nothing of a refused script is kept";
}

// Two battle ends differ first where the comparison names them; equal ends agree.
TEST(BattleEnds, TheFirstDifferenceIsNamed) {
    scriptedbattle::BattleEnd shown;
    shown.seen = true;
    shown.sceneHash = 7, shown.tickCount = 300, shown.result = 3, shown.gameHash = 9, shown.won = 1;
    // The arrays start as zeros, which would stand for units without troops; -1 marks an empty
    // slot.
    shown.startingTroops.fill(-1), shown.troops.fill(-1);
    shown.startingTroops[0] = 1500, shown.troops[0] = 1354;
    shown.frameStates = {{0, 1}, {1, 2}};
    EXPECT_EQ(scriptedbattle::CompareBattleEnds(shown, shown), "");

    using Change = void (*)(scriptedbattle::BattleEnd&);
    // Each case changes a single field, so the reported difference can come from nowhere else.
    // States are counted from 1 in the message: changing frameStates[1] is named as state 2.
    const struct {
        Change change;
        const char* named;
    } cases[] = {
        {[](scriptedbattle::BattleEnd& e) { e.seen = false; }, "a battle did not end"},
        {[](scriptedbattle::BattleEnd& e) { e.frameStates[1].second = 5; }, "the battles part at their state 2"},
        {[](scriptedbattle::BattleEnd& e) { e.tickCount = 301; }, "ticks: shown 300, twin 301"},
        {[](scriptedbattle::BattleEnd& e) { e.result = 4; }, "result: shown 3, twin 4"},
        {[](scriptedbattle::BattleEnd& e) { e.troops[0] = 1500; }, "the units' troops differ"},
        {[](scriptedbattle::BattleEnd& e) { e.startingTroops[16] = 1800; }, "the units' troops differ"},
        {[](scriptedbattle::BattleEnd& e) { e.sceneHash = 8; }, "the battles' state hashes differ"},
        {[](scriptedbattle::BattleEnd& e) { e.won = 0; }, "the war's answer differs"},
        {[](scriptedbattle::BattleEnd& e) { e.gameHash = 10; }, "the games' state hashes after the war differ"},
    };
    for (const auto& c : cases) {
        // A fresh copy for each case keeps earlier changes from piling up and hiding the one under
        // test.
        scriptedbattle::BattleEnd twin = shown;
        c.change(twin);
        // The argument order shows in the text, as in "shown 300, twin 301".
        const std::string d = scriptedbattle::CompareBattleEnds(shown, twin);
        EXPECT_NE(d.find(c.named), std::string::npos) << c.named << ": " << d;
    }
}

}  // namespace
