// The command window's slot table: row positions, number groups, drops onto rows,
// Ctrl+digit, units leaving, and the double click on a row.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "battle/screen/windows/CommandWindowSlots.h"

using battle::Vec2;
using namespace battle::screen;

namespace {

constexpr int32_t kArmy = 2;
const Vec2 kWindowAt{40, 900};

// An army of a full window as the rows are built: row r at position r with number r.
CommandWindowSlots BuiltArmy(int32_t rows, int32_t army = kArmy) {
    CommandWindowSlots s;
    // Sets every position and number to -1 and every count to 0, so the rows past the requested
    // ones stay unset.
    s.ClearForBuild();
    for (int32_t r = 0; r < rows; ++r) {
        s.position[army][r] = r;
        s.number[army][r] = r;
    }
    s.rowCount[army] = rows;
    return s;
}

ArmyRowUnits Present(int32_t rows) {
    // Value initialisation leaves all flags false: rows beyond the count have no unit, and no row
    // is selected, blocked or gone.
    ArmyRowUnits u{};
    for (int32_t r = 0; r < rows; ++r) u[r].present = true;
    return u;
}

// The middle of the drop box of the row at a display position, on the screen.
Vec2 BoxCentre(int32_t position, bool full = true, Vec2 windowAt = kWindowAt) {
    // A drop box takes offsets 1 to 56 across and 1 to 58 down, so 28 and 29 lie in its middle.
    // Position 0 of the full window gives (40 + 118 + 28, 900 + 19 + 29) = (186, 948).
    const Vec2 at = RowPosition(full, position);
    return {windowAt.x + at.x + 28, windowAt.y + at.y + 29};
}

// Overwrites the numbers of the first rows and leaves later rows and all positions alone, so the
// table may be unsorted until SortArmyRows or DropRow runs.
void SetNumbers(CommandWindowSlots& s, std::initializer_list<int32_t> numbers, int32_t army = kArmy) {
    int32_t r = 0;
    for (int32_t n : numbers) s.number[army][r++] = n;
}

std::vector<int32_t> Positions(const CommandWindowSlots& s, int32_t army = kArmy) {
    return {s.position[army].begin(), s.position[army].end()};
}
std::vector<int32_t> Numbers(const CommandWindowSlots& s, int32_t army = kArmy) {
    return {s.number[army].begin(), s.number[army].end()};
}

TEST(CommandWindowSlots, ResetAndBuildStartValues) {
    CommandWindowSlots s;
    for (int32_t a = 0; a < kCmdArmies; ++a) {
        // A count of -1 marks a table that was not built yet; after ClearForBuild it is 0, an army
        // built with no rows. Reset goes back to -1.
        EXPECT_EQ(s.rowCount[a], -1);
        for (int32_t r = 0; r < kCmdRows; ++r) {
            EXPECT_EQ(s.position[a][r], -1);
            EXPECT_EQ(s.number[a][r], -1);
        }
    }
    s.position[3][4] = 2;
    s.number[3][4] = 1;
    s.ClearForBuild();
    EXPECT_EQ(s.position[3][4], -1);
    EXPECT_EQ(s.number[3][4], -1);
    for (int32_t a = 0; a < kCmdArmies; ++a) EXPECT_EQ(s.rowCount[a], 0);
    s.Reset();
    for (int32_t a = 0; a < kCmdArmies; ++a) EXPECT_EQ(s.rowCount[a], -1);
}

// Both modes step 58 pixels a position; the start differs, (118, 19) in full mode and (102, 4) in
// compact. Position 5 of the full window is 118 + 5 * 58 = 408.
TEST(CommandWindowSlots, RowPositionsOfBothModes) {
    struct Case {
        bool full;
        int32_t n;
        Vec2 at;
    };
    const Case cases[] = {{true, 0, {118, 19}}, {true, 1, {176, 19}}, {true, 5, {408, 19}},
                          {false, 0, {102, 4}}, {false, 3, {276, 4}}, {false, 5, {392, 4}}};
    for (const Case& c : cases) {
        const Vec2 got = RowPosition(c.full, c.n);
        EXPECT_EQ(got.x, c.at.x) << c.full << " " << c.n;
        EXPECT_EQ(got.y, c.at.y) << c.full << " " << c.n;
    }
}

TEST(CommandWindowSlots, CountNumbersCountsEachNumberOverTheSixRows) {
    CommandWindowSlots s = BuiltArmy(5);
    SetNumbers(s, {0, 0, 1, 2, 2});
    // Row 5 is unset and its -1 is counted nowhere, so the counts add up to 5 and not 6.
    EXPECT_EQ(CountNumbers(s, kArmy), (std::array<int32_t, 6>{2, 1, 2, 0, 0, 0}));
    EXPECT_EQ(CountNumbers(s, 0), (std::array<int32_t, 6>{}));
    // An army index outside the table yields zeros instead of reading before the first army.
    EXPECT_EQ(CountNumbers(s, -1), (std::array<int32_t, 6>{}));
}

TEST(CommandWindowSlots, OneRowArmyIgnoresCtrl2) {
    CommandWindowSlots s = BuiltArmy(1);
    ArmyRowUnits u = Present(1);
    u[0].selected = true;
    const CommandWindowSlots before = s;
    // The group argument counts from 0, so Ctrl+2 is passed as 1. With one row there can be no
    // second group, and the call must refuse before it writes anything.
    const AssignStep step = AssignNumberGroup(s, kArmy, 1, u, true, kWindowAt);
    EXPECT_FALSE(step.acted);
    EXPECT_EQ(step.rowsJoined, 0);
    EXPECT_EQ(Numbers(s), Numbers(before));
    EXPECT_EQ(Positions(s), Positions(before));
    // Ctrl+1 on the same army is allowed: its one row already has number 0.
    EXPECT_TRUE(AssignNumberGroup(s, kArmy, 0, u, true, kWindowAt).acted);
    EXPECT_EQ(Numbers(s), Numbers(before));
}

TEST(CommandWindowSlots, DropOutsideAloneChangesNothing) {
    CommandWindowSlots s = BuiltArmy(3);
    const ArmyRowUnits u = Present(3);
    // (50, 910) is inside the window's area but up and left of the first box, which starts at
    // (158, 919).
    const Vec2 outside{kWindowAt.x + 10, kWindowAt.y + 10};
    ASSERT_EQ(DropHitRow(s, kArmy, true, kWindowAt, outside), -1);
    // Row 1 is the only one with number 1, so taking it out of its group would change nothing and
    // the drop reports false.
    EXPECT_FALSE(DropRowNumber(s, kArmy, 1, -1));
    EXPECT_FALSE(DropRow(s, kArmy, 1, true, kWindowAt, outside, u));
    EXPECT_EQ(Numbers(s), (std::vector<int32_t>{0, 1, 2, -1, -1, -1}));
    EXPECT_EQ(Positions(s), (std::vector<int32_t>{0, 1, 2, -1, -1, -1}));
}

TEST(CommandWindowSlots, DropOutsideSharedMakesANewLastGroup) {
    CommandWindowSlots s = BuiltArmy(3);
    SetNumbers(s, {0, 0, 1});
    const ArmyRowUnits u = Present(3);
    const Vec2 outside{kWindowAt.x + 1000, kWindowAt.y};
    // DropRow does the hit test, the new number and the sort in one call, which is why positions
    // can be checked without calling SortArmyRows.
    EXPECT_TRUE(DropRow(s, kArmy, 0, true, kWindowAt, outside, u));
    // Row 0 took the lowest free number (2), then the sort put it last.
    EXPECT_EQ(Positions(s), (std::vector<int32_t>{2, 0, 1, -1, -1, -1}));
    EXPECT_EQ(Numbers(s), (std::vector<int32_t>{2, 0, 1, -1, -1, -1}));
}

TEST(CommandWindowSlots, DropOutsideTakesTheLowestFreeNumber) {
    CommandWindowSlots s = BuiltArmy(6);
    SetNumbers(s, {0, 0, 2, 3, 4, 0});  // numbers 1 and 5 free
    // Row 5 shares number 0 with rows 0 and 1, so it may leave. The search goes up from 0 and
    // stops at 1, before it gets to the other free number, 5.
    EXPECT_TRUE(DropRowNumber(s, kArmy, 5, -1));
    EXPECT_EQ(s.number[kArmy][5], 1);
    CommandWindowSlots full = BuiltArmy(6);
    SetNumbers(full, {0, 1, 2, 3, 4, 5});
    EXPECT_FALSE(DropRowNumber(full, kArmy, 3, -1));  // alone in its number
}

TEST(CommandWindowSlots, DropsOutsideTheTableChangeNothing) {
    CommandWindowSlots s = BuiltArmy(3);
    SetNumbers(s, {0, 0, 1});
    const CommandWindowSlots before = s;
    // Each call breaks one precondition: a target row past the table, a dragged row without a
    // position, a negative row, and an army below and above the range. All must return false and
    // leave the table as it was.
    EXPECT_FALSE(DropRowNumber(s, kArmy, 1, kCmdRows));  // no such row to take a number from
    EXPECT_FALSE(DropRowNumber(s, kArmy, 4, 0));         // a row without a position
    EXPECT_FALSE(DropRowNumber(s, kArmy, -1, 0));
    EXPECT_FALSE(DropRowNumber(s, -1, 0, 1));
    EXPECT_FALSE(DropRowNumber(s, kCmdArmies, 0, 1));
    EXPECT_EQ(DropHitRow(s, -1, true, kWindowAt, BoxCentre(0)), -1);
    EXPECT_EQ(Numbers(s), Numbers(before));
    EXPECT_EQ(Positions(s), Positions(before));
}

TEST(CommandWindowSlots, DropInsideOwnGroupKeepsRowOrder) {
    CommandWindowSlots s = BuiltArmy(4);
    SetNumbers(s, {0, 0, 0, 1});
    const ArmyRowUnits u = Present(4);
    // The table is not rebuilt between drops, so a single drop that disturbed the order would also
    // show in those after it. The pairs include a row dropped on itself, which still reports true.
    for (int32_t target = 0; target < 3; ++target) {
        for (int32_t dropped = 0; dropped < 3; ++dropped) {
            EXPECT_TRUE(DropRow(s, kArmy, dropped, true, kWindowAt, BoxCentre(target), u));
            EXPECT_EQ(Positions(s), (std::vector<int32_t>{0, 1, 2, 3, -1, -1})) << dropped << " on " << target;
            EXPECT_EQ(Numbers(s), (std::vector<int32_t>{0, 0, 0, 1, -1, -1})) << dropped << " on " << target;
        }
    }
}

TEST(CommandWindowSlots, DropOntoAnotherRowJoinsItsGroup) {
    CommandWindowSlots s = BuiltArmy(4);
    const ArmyRowUnits u = Present(4);
    EXPECT_EQ(DropHitRow(s, kArmy, true, kWindowAt, BoxCentre(1)), 1);
    // Row 3 takes number 1 from row 1, giving {0, 1, 2, 1}. The sort then puts it directly behind
    // row 1 at position 2 and moves row 2 back to position 3.
    EXPECT_TRUE(DropRow(s, kArmy, 3, true, kWindowAt, BoxCentre(1), u));
    EXPECT_EQ(Positions(s), (std::vector<int32_t>{0, 1, 3, 2, -1, -1}));
    EXPECT_EQ(Numbers(s), (std::vector<int32_t>{0, 1, 2, 1, -1, -1}));
}

TEST(CommandWindowSlots, DropBoxesExcludeTheirBorders) {
    const CommandWindowSlots s = BuiltArmy(2);
    for (bool full : {true, false}) {
        const Vec2 at = RowPosition(full, 1);
        const int32_t x0 = kWindowAt.x + at.x, y0 = kWindowAt.y + at.y;
        struct Case {
            Vec2 p;
            int32_t row;
        };
        // Boxes stand 58 pixels apart and take 56 columns each. Measured from the second box, the
        // first ends at x0 - 2 and the second begins at x0 + 1, so the two columns between them,
        // x0 - 1 and x0, hit no row.
        const Case cases[] = {{{x0, y0 + 10}, -1},      {{x0 + 1, y0 + 1}, 1},       {{x0 + 56, y0 + 58}, 1},
                              {{x0 + 57, y0 + 10}, -1}, {{x0 + 10, y0 + 59}, -1},    {{x0 + 10, y0}, -1},
                              {{x0 - 1, y0 + 10}, -1},  {{x0 - 2, y0 + 10}, 0},     {{x0 - 57, y0 + 10}, 0},
                              {{x0 - 58, y0 + 10}, -1}};
        for (const Case& c : cases)
            EXPECT_EQ(DropHitRow(s, kArmy, full, kWindowAt, c.p), c.row) << full << " " << c.p.x << "," << c.p.y;
    }
}

// Ctrl+digit over built armies (row r at position r), then the caller's sort.
TEST(CommandWindowSlots, AssignGivesTheSelectedRowsTheGroup) {
    struct Case {
        const char* what;
        bool full;
        int32_t rows;
        std::vector<int32_t> numbers, selected;
        // Group index counted from 0, one less than the digit pressed.
        int32_t n;
        // How many rows were dropped onto the group, and the last of them, which is left as the
        // anchor.
        int32_t joined, anchor;
        std::vector<int32_t> positions, numbersAfter;
    };
    const Case cases[] = {
        // No row numbered 3: row 0 takes it, row 2 is dropped on row 0; they form the last group.
        {"no row numbered n", true, 4, {0, 0, 1, 1}, {0, 2}, 3, 2, 2, {2, 0, 3, 1, -1, -1}, {2, 0, 2, 1, -1, -1}},
        // Rows 0 and 3 join row 1's group, which then stands first.
        {"onto the anchor", true, 4, {0, 1, 2, 3}, {0, 3}, 1, 2, 3, {0, 1, 3, 2, -1, -1}, {0, 0, 1, 0, -1, -1}},
        {"onto the anchor, compact", false, 4, {0, 1, 2, 3}, {0, 3}, 1, 2, 3, {0, 1, 3, 2, -1, -1}, {0, 0, 1, 0, -1, -1}},
        // Each row dropped becomes the anchor the next one is dropped on.
        {"three rows onto the last", true, 5, {0, 1, 2, 3, 4}, {1, 3, 4}, 4, 3, 4, {0, 2, 1, 3, 4, -1}, {0, 2, 1, 2, 2, -1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CommandWindowSlots s = BuiltArmy(c.rows);
        for (std::size_t r = 0; r < c.numbers.size(); ++r) s.number[kArmy][r] = c.numbers[r];
        ArmyRowUnits u = Present(c.rows);
        for (int32_t r : c.selected) u[r].selected = true;
        // The rows are handled one after another and the numbers written are not yet dense. In the
        // second case {0, 1, 2, 3} becomes {1, 1, 2, 1}, with row 3 the last to join.
        const AssignStep step = AssignNumberGroup(s, kArmy, c.n, u, c.full, kWindowAt);
        EXPECT_TRUE(step.acted);
        EXPECT_TRUE(step.layout);
        EXPECT_EQ(step.rowsJoined, c.joined);
        EXPECT_EQ(step.anchorRow, c.anchor);
        // The step does not sort, so the caller must. Here {1, 1, 2, 1} turns into numbers {0, 0,
        // 1, 0}, and row 2 moves behind row 3 to position 3.
        ASSERT_TRUE(SortArmyRows(s, kArmy, u));
        EXPECT_EQ(Positions(s), c.positions);
        EXPECT_EQ(Numbers(s), c.numbersAfter);
    }
}

TEST(CommandWindowSlots, AssignOntoAGroupWithoutALiveRowIsRefused) {
    // Row 2 is the only member of group 1. Once it is blocked, once its unit is gone, and either
    // is enough to leave the group with no row to join.
    for (int kind = 0; kind < 2; ++kind) {
        CommandWindowSlots s = BuiltArmy(3);
        SetNumbers(s, {0, 0, 1});
        ArmyRowUnits u = Present(3);
        u[0].selected = true;
        (kind == 0 ? u[2].blocked : u[2].gone) = true;
        const CommandWindowSlots before = s;
        EXPECT_FALSE(AssignNumberGroup(s, kArmy, 1, u, true, kWindowAt).acted) << kind;
        EXPECT_EQ(Numbers(s), Numbers(before));
        // The group of a live row takes it.
        u[2] = {true, false, false, false};
        EXPECT_TRUE(AssignNumberGroup(s, kArmy, 1, u, true, kWindowAt).acted) << kind;
        // Compares the two rows with each other, since being in the same group is what counts here
        // and not the number they share.
        EXPECT_EQ(s.number[kArmy][0], s.number[kArmy][2]) << kind;
    }
}

TEST(CommandWindowSlots, AssignSkipsRowsAlreadyInTheGroup) {
    CommandWindowSlots s = BuiltArmy(3);
    SetNumbers(s, {0, 1, 1});
    ArmyRowUnits u = Present(3);
    u[1].selected = u[2].selected = true;
    const AssignStep step = AssignNumberGroup(s, kArmy, 1, u, true, kWindowAt);
    // Acting and changing are reported apart: the key press is accepted, but with no row joined
    // there is no need for a new layout.
    EXPECT_TRUE(step.acted);
    EXPECT_EQ(step.rowsJoined, 0);
    EXPECT_FALSE(step.layout);
    EXPECT_EQ(step.anchorRow, 2);
}

TEST(CommandWindowSlots, AUnitLeavingClosesTheGapAndEveryRowStaysADropTarget) {
    for (bool full : {true, false}) {
        CommandWindowSlots s = BuiltArmy(4);
        SetNumbers(s, {0, 1, 1, 2});
        ArmyRowUnits u = Present(4);
        // ReleaseRow unsets the row, lowers the count and moves later positions down by one. Row 2
        // goes from position 2 to 1 and row 3 from 3 to 2.
        ASSERT_TRUE(ReleaseRow(s, kArmy, 1));
        // The unit entry has to be cleared as well, or the sort would still take row 1 for a live
        // row and give it a position again.
        u[1] = {};
        // Row 3 now has an index as high as the count. A hit test that looked at rows 0 to count -
        // 1 would miss it, so rows must be searched over the whole table.
        EXPECT_EQ(s.rowCount[kArmy], 3);
        EXPECT_EQ(Positions(s), (std::vector<int32_t>{0, -1, 1, 2, -1, -1}));
        ASSERT_TRUE(SortArmyRows(s, kArmy, u));
        EXPECT_EQ(Positions(s), (std::vector<int32_t>{0, -1, 1, 2, -1, -1}));
        EXPECT_EQ(Numbers(s), (std::vector<int32_t>{0, -1, 1, 2, -1, -1}));
        // Every remaining row, the last one included, takes drops.
        for (int32_t row : {0, 2, 3})
            EXPECT_EQ(DropHitRow(s, kArmy, full, kWindowAt, BoxCentre(s.position[kArmy][row], full)), row) << row;
        EXPECT_EQ(DropHitRow(s, kArmy, full, kWindowAt, BoxCentre(3, full)), -1);
        // Position 2 holds row 3 with number 2, so row 0 takes 2. The sort puts row 2 first as
        // group 0, followed by rows 0 and 3 as group 1.
        EXPECT_TRUE(DropRow(s, kArmy, 0, full, kWindowAt, BoxCentre(2, full), u));
        EXPECT_EQ(Positions(s), (std::vector<int32_t>{1, -1, 0, 2, -1, -1}));
        EXPECT_EQ(Numbers(s), (std::vector<int32_t>{1, -1, 0, 1, -1, -1}));
    }
}

TEST(CommandWindowSlots, ALoneGroupLeavingMakesTheNumbersDenseAgain) {
    CommandWindowSlots s = BuiltArmy(3);
    ArmyRowUnits u = Present(3);
    // Releasing closes up positions but does not touch the other rows' numbers: row 2 keeps 2 with
    // no group 1 before it until the sort makes it 1.
    ASSERT_TRUE(ReleaseRow(s, kArmy, 1));
    u[1] = {};
    EXPECT_EQ(Numbers(s), (std::vector<int32_t>{0, -1, 2, -1, -1, -1}));
    ASSERT_TRUE(SortArmyRows(s, kArmy, u));
    EXPECT_EQ(Numbers(s), (std::vector<int32_t>{0, -1, 1, -1, -1, -1}));
    EXPECT_EQ(Positions(s), (std::vector<int32_t>{0, -1, 1, -1, -1, -1}));
    // A second release is refused and must not lower the count again.
    EXPECT_FALSE(ReleaseRow(s, kArmy, 1));  // not in the table any more
    EXPECT_EQ(s.rowCount[kArmy], 2);
}

TEST(CommandWindowSlots, SortGroupsByNumberKeepingRowOrderInAGroup) {
    CommandWindowSlots s = BuiltArmy(6);
    SetNumbers(s, {2, 0, 1, 0, 2, 1});
    const ArmyRowUnits u = Present(6);
    // Ordered by number, then by row: rows 1 and 3, rows 2 and 5, rows 0 and 4. Each row's place
    // in that sequence is its new position, so row 0 gets 4.
    ASSERT_TRUE(SortArmyRows(s, kArmy, u));
    EXPECT_EQ(Positions(s), (std::vector<int32_t>{4, 0, 2, 1, 5, 3}));
    EXPECT_EQ(Numbers(s), (std::vector<int32_t>{2, 0, 1, 0, 2, 1}));
    // Sparse numbers become dense, in display order.
    SetNumbers(s, {5, 3, 3, 1, 5, 1});
    ASSERT_TRUE(SortArmyRows(s, kArmy, u));
    // The numbers 1, 3 and 5 keep their order and become 0, 1 and 2, so rows 3 and 5 now lead.
    EXPECT_EQ(Positions(s), (std::vector<int32_t>{4, 2, 3, 0, 5, 1}));
    EXPECT_EQ(Numbers(s), (std::vector<int32_t>{2, 1, 1, 0, 2, 0}));
}

TEST(CommandWindowSlots, SortGivesPositionsOnlyToLiveRows) {
    CommandWindowSlots s = BuiltArmy(4);
    SetNumbers(s, {1, 0, 1, 2});
    ArmyRowUnits u = Present(4);
    u[2].gone = true;  // still in the table: its row is released on the next frame
    // The live rows line up as 1, 0, 3. Row 3 gets position 2, the value row 2 still holds, so a
    // position can appear twice until the row of the departed unit is released.
    ASSERT_TRUE(SortArmyRows(s, kArmy, u));
    // Row 2 keeps its old position and loses its number; the live rows are dense.
    EXPECT_EQ(Positions(s), (std::vector<int32_t>{1, 0, 2, 2, -1, -1}));
    EXPECT_EQ(Numbers(s), (std::vector<int32_t>{1, 0, -1, 2, -1, -1}));
}

TEST(CommandWindowSlots, SortWithSixGroupsNumbersThemAll) {
    CommandWindowSlots s = BuiltArmy(6);
    SetNumbers(s, {5, 4, 3, 2, 1, 0});
    // Six groups of one row use the numbers 0 to 5, the most the table has room for.
    ASSERT_TRUE(SortArmyRows(s, kArmy, Present(6)));
    EXPECT_EQ(Positions(s), (std::vector<int32_t>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(Numbers(s), (std::vector<int32_t>{5, 4, 3, 2, 1, 0}));
}

TEST(CommandWindowSlots, NumberingStopsWithoutWritingWhenItRunsPastSixNumbers) {
    // Seven groups in display order: the seventh would need number 6.
    std::vector<SortEntry> seven;
    // The group numbers are 0, 2, 4 and so on up to 12; they differ from entry to entry, so each
    // entry opens a new group.
    for (int32_t i = 0; i < 7; ++i) seven.push_back({i, i, i * 2, true});
    // 77 is no possible number, so any write shows up. The numbering must find out that it will
    // not fit before it stores the first result.
    std::vector<int32_t> out(7, 77);
    EXPECT_FALSE(NumberSortedEntries(seven, out));
    EXPECT_EQ(out, std::vector<int32_t>(7, 77));
    // Six of them fit, and so do seven when two share a number.
    std::vector<int32_t> six(6, 77);
    EXPECT_TRUE(NumberSortedEntries(std::span(seven).first(6), six));
    EXPECT_EQ(six, (std::vector<int32_t>{0, 1, 2, 3, 4, 5}));
    // Entries 5 and 6 now form one group, so seven entries need six numbers and both get 5.
    seven[6].number = seven[5].number;
    EXPECT_TRUE(NumberSortedEntries(seven, out));
    EXPECT_EQ(out, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 5}));
    // An entry that is not live takes no number but still counts as the entry before.
    seven[3].live = false;
    EXPECT_TRUE(NumberSortedEntries(seven, out));
    EXPECT_EQ(out, (std::vector<int32_t>{0, 1, 2, -1, 3, 4, 4}));
    // An entry without a position is skipped like one that is not live, even though its live flag
    // is still set. The next group then takes 3, with no number lost to either skipped entry.
    seven[4].position = kCmdUnset;
    EXPECT_TRUE(NumberSortedEntries(seven, out));
    EXPECT_EQ(out, (std::vector<int32_t>{0, 1, 2, -1, -1, 3, 3}));
}

TEST(CommandWindowSlots, CloseUpGivesLiveRowsConsecutivePositions) {
    CommandWindowSlots s;
    s.ClearForBuild();
    ArmyRowUnits u = Present(5);
    u[1] = {};
    u[3].gone = true;
    // Rows 0, 2 and 4 remain, since row 1 has no unit and the unit of row 3 is gone. They get
    // positions 0, 1 and 2, the return value equals the stored row count, and numbers are not
    // given here.
    EXPECT_EQ(CloseUpArmyRows(s, 4, u), 3);
    EXPECT_EQ(Positions(s, 4), (std::vector<int32_t>{0, -1, 1, -1, 2, -1}));
    EXPECT_EQ(s.rowCount[4], 3);
    EXPECT_EQ(Numbers(s, 4), std::vector<int32_t>(6, -1));
}

TEST(CommandWindowSlots, RowAtPositionTakesTheLastMatch) {
    CommandWindowSlots s = BuiltArmy(4);
    EXPECT_EQ(RowAtPosition(s, kArmy, 2), 2);
    EXPECT_EQ(RowAtPosition(s, kArmy, 4), -1);
    // Rows 4 and 5 hold -1 as their unset position, so a plain comparison would find row 5.
    // Negative positions have to be refused first.
    EXPECT_EQ(RowAtPosition(s, kArmy, -1), -1);
    s.position[kArmy][3] = 2;
    EXPECT_EQ(RowAtPosition(s, kArmy, 2), 3);
    EXPECT_EQ(RowAtPosition(s, -1, 0), -1);
}

// ---- the double click ----

struct Click {
    // Click time in milliseconds; it may wrap.
    uint32_t at;
    // Whether the click was on a row at all. A row without a unit is a different case, shown by
    // the unit value.
    bool row;
    int32_t unit;
    DoubleClickResult expect;
};

// The caller owns the state, so a test can play some clicks, look at the fields and go on from
// there.
void Play(DoubleClickState& st, std::initializer_list<Click> clicks, bool compactWithCommander = false) {
    int i = 0;
    for (const Click& c : clicks) {
        EXPECT_EQ(TrackDoubleClick(st, c.at, c.row, compactWithCommander, c.unit), c.expect) << "click " << i;
        ++i;
    }
}

constexpr auto kNone = DoubleClickResult::None;
constexpr auto kGlide = DoubleClickResult::Glide;

TEST(CommandWindowDoubleClick, ThirdClickOnANewUnitGlidesAndStaysArmed) {
    DoubleClickState st;
    // The first click on a unit only remembers it, the second arms, and the third glides. The gap
    // from 1100 to 1400 is exactly 300 ms and still counts as quick.
    Play(st, {{1000, true, 7, kNone}, {1100, true, 7, kNone}, {1400, true, 7, kGlide}, {1650, true, 7, kGlide}});
    EXPECT_TRUE(st.armed);
    EXPECT_EQ(st.rememberedUnit, 7);
    EXPECT_EQ(st.previousMs, 1650u);
}

TEST(CommandWindowDoubleClick, ASecondClickAfter300MsArmsAgain) {
    DoubleClickState st;
    // 311 comes 301 ms after the click before it, one too many, so it arms afresh instead of
    // gliding. 611 is then 300 ms later and glides.
    Play(st, {{0, true, 3, kNone}, {10, true, 3, kNone}, {311, true, 3, kNone}, {611, true, 3, kGlide}});
}

TEST(CommandWindowDoubleClick, AnotherClickDisarmsAndTwoMoreRowClicksAreNeeded) {
    DoubleClickState st;
    // The click elsewhere disarms but does not forget the unit: the click at 30 arms at once,
    // where a forgotten unit would cost one more click.
    Play(st, {{0, true, 3, kNone}, {10, true, 3, kNone}, {20, false, kCmdNoUnit, kNone}, {30, true, 3, kNone},
              {40, true, 3, kGlide}});
}

TEST(CommandWindowDoubleClick, ADifferentUnitIsOnlyRemembered) {
    DoubleClickState st;
    Play(st, {{0, true, 3, kNone}, {10, true, 3, kNone}, {20, true, 5, kNone}});
    EXPECT_EQ(st.rememberedUnit, 5);
    EXPECT_TRUE(st.armed);  // a new unit leaves the flag as it was
    // Since the flag outlived the change of unit, one more click on unit 5 is enough to glide.
    Play(st, {{30, true, 5, kGlide}});
}

TEST(CommandWindowDoubleClick, ARowWithoutAUnitChangesOnlyTheTime) {
    DoubleClickState st;
    Play(st, {{0, true, 3, kNone}, {10, true, 3, kNone}});
    Play(st, {{20, true, kCmdNoUnit, kNone}});
    EXPECT_TRUE(st.armed);
    EXPECT_EQ(st.rememberedUnit, 3);
    EXPECT_EQ(st.previousMs, 20u);
    // The time runs from the last click of any kind, so the click on the empty row is the one that
    // counts here.
    Play(st, {{400, true, 3, kNone}});  // 380 ms after the empty row's click
}

TEST(CommandWindowDoubleClick, CompactWindowGlidesOnlyWithoutACommander) {
    DoubleClickState st;
    // With a commander in the compact window no number of quick clicks arms the state. The same
    // clicks without that condition glide on the third.
    Play(st, {{0, true, 3, kNone}, {10, true, 3, kNone}, {20, true, 3, kNone}, {30, true, 3, kNone}}, true);
    EXPECT_FALSE(st.armed);
    DoubleClickState free;
    Play(free, {{0, true, 3, kNone}, {10, true, 3, kNone}, {20, true, 3, kGlide}}, false);
}

TEST(CommandWindowDoubleClick, TimeWrapsRound) {
    DoubleClickState st;
    // The gap is taken as an unsigned difference: 0x40 - 0xFFFFFF80 wraps to 0xC0, which is 192 ms
    // and within the limit.
    Play(st, {{0xFFFFFF00u, true, 1, kNone}, {0xFFFFFF80u, true, 1, kNone}, {0x40u, true, 1, kGlide}});
}

// ---- the table's invariants under random play ----

struct Army {
    int32_t army;
    ArmyRowUnits units;
};

// The invariants of a commanded army: live rows hold positions 0..k-1 once each,
// k being the row count; other rows have neither position nor number; in display
// order the numbers start at 0 and grow by at most one (so groups stand together).
std::string CheckArmy(const CommandWindowSlots& s, const Army& a) {
    // Inverse of the position table, row by display position. It lets the second loop walk the
    // rows in display order and shows duplicates and gaps.
    std::array<int32_t, kCmdRows> byPosition;
    byPosition.fill(-1);
    int32_t live = 0;
    for (int32_t r = 0; r < kCmdRows; ++r) {
        const int32_t p = s.position[a.army][r], n = s.number[a.army][r];
        // Presence alone decides here, so a row whose unit is blocked must still have its slot.
        if (!a.units[r].present) {
            if (p != -1 || n != -1) return "row " + std::to_string(r) + " without a unit keeps a slot";
            continue;
        }
        ++live;
        // The range must be checked before the value is used as an index just below.
        if (p < 0 || p >= kCmdRows) return "row " + std::to_string(r) + " has no position";
        if (byPosition[p] != -1) return "position " + std::to_string(p) + " twice";
        byPosition[p] = r;
    }
    if (s.rowCount[a.army] != live) return "row count " + std::to_string(s.rowCount[a.army]);
    int32_t previous = -1;
    for (int32_t p = 0; p < live; ++p) {
        // Distinct positions within range can still leave a hole: four rows at 0, 1, 2 and 4 pass
        // the first loop and are caught here.
        if (byPosition[p] == -1) return "gap at position " + std::to_string(p);
        const int32_t n = s.number[a.army][byPosition[p]];
        // The first place must have number 0; each later one repeats the number before it or goes
        // one higher. A drop back means a split group, a larger step a missing number.
        if (p == 0 ? n != 0 : (n != previous && n != previous + 1))
            return "number " + std::to_string(n) + " at position " + std::to_string(p);
        previous = n;
    }
    return {};
}

// Random drops, Ctrl+digit, selections and units leaving on two commanded armies.
// Each unit that leaves gives up its row before the next input, as the window's
// per-frame row update does, and every change ends with the sort of both armies.
std::string PlayRandomly(uint32_t seed, int32_t steps) {
    std::mt19937 rng(seed);
    // The generator's sequence is fixed by the standard and a plain remainder is used instead of a
    // library distribution, so a reported seed replays the same game everywhere.
    auto pick = [&](int32_t n) { return static_cast<int32_t>(rng() % static_cast<uint32_t>(n)); };
    CommandWindowSlots s;
    s.ClearForBuild();
    std::array<Army, 2> armies{Army{1, {}}, Army{6, {}}};
    for (Army& a : armies) {
        const int32_t rows = 1 + pick(kCmdRows);
        for (int32_t r = 0; r < rows; ++r) {
            a.units[r].present = true;
            // Each row starts as its own group in row order, which already meets the invariants.
            s.position[a.army][r] = s.number[a.army][r] = r;
        }
        s.rowCount[a.army] = rows;
    }
    const bool full = pick(2) == 0;
    auto sortAll = [&] {
        for (const Army& a : armies) {
            if (!SortArmyRows(s, a.army, a.units)) return false;
        }
        return true;
    };
    for (int32_t step = 0; step < steps; ++step) {
        Army& a = armies[pick(2)];
        // Of ten values, three toggle a selection, one toggles blocking, three drop a row, two
        // press Ctrl+digit and one removes a unit.
        const int32_t op = pick(10);
        const int32_t row = pick(kCmdRows);
        if (op < 3) {
            if (a.units[row].present) a.units[row].selected = !a.units[row].selected;
        } else if (op < 4) {
            if (a.units[row].present) a.units[row].blocked = !a.units[row].blocked;
        } else if (op < 7) {
            // Skipping also leaves out the check below, which costs nothing because the step
            // changed nothing.
            if (!a.units[row].present) continue;
            // Onto a row's box, near it, or anywhere over and around the window.
            Vec2 at;
            if (pick(2) == 0) {
                at = BoxCentre(pick(kCmdRows), full);
                // Shifts of up to 30 pixels go just past the box's reach of about 28 from its
                // middle, so drops fall on both sides of the border.
                at.x += pick(61) - 30;
                at.y += pick(61) - 30;
            } else {
                at = {kWindowAt.x - 50 + pick(650), kWindowAt.y - 50 + pick(260)};
            }
            // The sort of both armies runs only after a drop that changed something; a refused
            // drop must leave the table in order by itself.
            if (DropRow(s, a.army, row, full, kWindowAt, at, a.units) && !sortAll()) return "sort stopped";
        } else if (op < 9) {
            // The result is ignored and the sort runs anyway, so a refused key press must also
            // leave a table that survives sorting.
            AssignNumberGroup(s, a.army, pick(kCmdRows), a.units, full, kWindowAt);
            if (!sortAll()) return "sort stopped";
        } else {
            if (!a.units[row].present) continue;
            // Marking, releasing and clearing happen within one step, so the check never meets a
            // unit that is gone but still present.
            a.units[row].gone = true;
            a.units[row].selected = false;
            // The next frame's row update: the row goes, the table closes up and is sorted.
            ReleaseRow(s, a.army, row);
            a.units[row] = {};
            if (!sortAll()) return "sort stopped";
        }
        // Both armies are checked although one was played, which catches a write into the wrong
        // army's rows.
        for (const Army& b : armies) {
            const std::string fault = CheckArmy(s, b);
            if (!fault.empty())
                return "seed " + std::to_string(seed) + " step " + std::to_string(step) + " army " +
                       std::to_string(b.army) + ": " + fault;
        }
    }
    return {};
}

TEST(CommandWindowSlotsProperty, RandomPlayKeepsPositionsGroupsAndNumbersDense) {
    // Each of the 400 games has its own seed and up to 300 checked steps. The message names seed,
    // step and army, and the ASSERT stops at the first failure.
    for (uint32_t seed = 1; seed <= 400; ++seed) {
        const std::string fault = PlayRandomly(seed, 300);
        ASSERT_TRUE(fault.empty()) << fault;
    }
}

// Feeds CheckArmy one broken table after another, since a check that accepted everything would
// make the random play pass for nothing.
TEST(CommandWindowSlotsProperty, TheCheckSeesABrokenTable) {
    CommandWindowSlots s = BuiltArmy(4);
    Army a{kArmy, Present(4)};
    EXPECT_TRUE(CheckArmy(s, a).empty());
    // Number 1 is missing between 0 and 2.
    SetNumbers(s, {0, 2, 2, 3});
    EXPECT_FALSE(CheckArmy(s, a).empty());
    // Dense numbers, but both groups are split by each other's rows in display order.
    SetNumbers(s, {0, 1, 0, 1});
    EXPECT_FALSE(CheckArmy(s, a).empty());
    // Valid numbers again, so that the positions set next are the only fault: first 2 held by two
    // rows, then 4 with nothing at 3.
    SetNumbers(s, {0, 1, 1, 2});
    s.position[kArmy][3] = 2;
    EXPECT_FALSE(CheckArmy(s, a).empty());
    s.position[kArmy][3] = 4;
    EXPECT_FALSE(CheckArmy(s, a).empty());
}

}  // namespace
