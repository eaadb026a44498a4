// The command window's slot table: for every army of a window and every row of
// that army, the row's display position (0..5, which also picks the F-key that
// reaches it) and its number group (0..5, digit key 1 is number 0). The
// functions here are the window's rules over that table, with the units of the
// rows given as plain facts (present, gone, blocked, selected), so they can be
// driven and checked without a battle or a view.
//
// For a commanded army the operations keep three things true: the live rows
// hold positions 0..k-1 without gaps, rows that share a number stand next to
// each other, and the numbers are dense from 0 and ascend with the position.
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "battle/core/BattleMath.h"
#include "battle/screen/cards/BtlUnitCard.h"

namespace battle::screen {

inline constexpr int32_t kCmdArmies = 10, kCmdRows = 6;
// An unset position or number in the slot table.
inline constexpr int32_t kCmdUnset = -1;
// The unit manager's "no unit" index.
inline constexpr int32_t kCmdNoUnit = -1;

// What the rules need to know of a row's unit.
struct CommandRowUnit {
    bool present = false;   // the row has a unit
    bool gone = false;      // the unit has left the battle (state bits 7-9)
    bool blocked = false;   // the unit cannot take orders (state bit 0)
    bool selected = false;  // the unit is selected
};
using ArmyRowUnits = std::array<CommandRowUnit, kCmdRows>;

struct CommandWindowSlots {
    std::array<std::array<int32_t, kCmdRows>, kCmdArmies> position, number;
    std::array<int32_t, kCmdArmies> rowCount;

    CommandWindowSlots() { Reset(); }
    // Every position, number and count unset (-1): the window before it is opened.
    void Reset();
    // Every position and number unset, every count 0: the start of building the rows.
    void ClearForBuild();
};

// Where the row at a display position stands, relative to the window.
Vec2 RowPosition(bool fullMode, int32_t position);

// How many of an army's six rows carry each number 0..5.
std::array<int32_t, kCmdRows> CountNumbers(const CommandWindowSlots& slots, int32_t army);

// Sorts one army's rows into their groups: the rows ordered by number (an unset
// number last; rows of one number keep their row order), live rows given
// positions 0, 1, 2 ... in that order, then numbered densely from 0 in display
// order; rows that are not live (no unit, or gone) lose their number. Returns
// false when the numbering runs past the six numbers; the table is then left
// as it was and the caller stops sorting (and laying out) altogether.
bool SortArmyRows(CommandWindowSlots& slots, int32_t army, const ArmyRowUnits& units);

// One row in the order the sort walks: the row, its position and its number
// before the sort, and whether its unit is live (present and not gone).
struct SortEntry {
    int32_t row = 0;
    int32_t position = kCmdUnset;
    int32_t number = kCmdUnset;
    bool live = false;
};
// The numbering step of the sort over entries already in display order: each live
// entry with a position gets number k, k starting at 0 and growing by one at each
// entry whose old number differs from the entry before it; entries that are not
// live or have no position get none. Returns false, writing nothing, when k would
// reach six.
bool NumberSortedEntries(std::span<const SortEntry> sorted, std::span<int32_t> numbers);

// The row of an army whose drop box holds a screen point: rows with a position,
// in row order, each box the 57 x 59 pixels just inside the row's top-left corner
// (windowPos plus RowPosition of its position), borders excluded. -1 for none.
int32_t DropHitRow(const CommandWindowSlots& slots, int32_t army, bool fullMode, Vec2 windowPos,
                   Vec2 screenPoint);

// The number a dropped row takes: the hit row's number; with no hit (hitRow -1)
// the lowest number the army does not use (it keeps its own when all six are in
// use), unless it is the only row with its number. Returns false when nothing
// happened (a lone row dropped outside, or a row not in the table): the caller
// then neither sorts nor lays out.
bool DropRowNumber(CommandWindowSlots& slots, int32_t army, int32_t row, int32_t hitRow);

// A drop of a row at a screen point: DropHitRow, DropRowNumber and, when that
// changed anything, SortArmyRows. Returns whether the caller lays out again.
bool DropRow(CommandWindowSlots& slots, int32_t army, int32_t row, bool fullMode, Vec2 windowPos,
             Vec2 screenPoint, const ArmyRowUnits& units);

// What Ctrl+digit did to the table.
struct AssignStep {
    bool acted = false;       // false: refused, nothing changed
    int32_t anchorRow = -1;   // the row that ended as the group's anchor (-1: none)
    int32_t rowsJoined = 0;   // selected rows that were given the group
    bool layout = false;      // the number buttons are to be laid out again
};

// Ctrl+digit: gives the selected rows of an army number n. Refused when n is not
// below the army's row count, or when rows are numbered n but none of them is
// live (present, not blocked, not gone). With rows numbered n the selected rows
// are dropped one by one at the centre of the anchor row (the one numbered n at
// the greatest position, then each row dropped on it), each drop sorting the
// army; without, the first selected row takes number n and becomes the anchor.
// rowViewSize is the row view's size, whose centre the drops aim at. The caller
// then sorts every commanded army and lays out the number buttons.
AssignStep AssignNumberGroup(CommandWindowSlots& slots, int32_t army, int32_t n, const ArmyRowUnits& units,
                             bool fullMode, Vec2 windowPos, Vec2 rowViewSize = {kCardW, kCardH});

// A commanded row whose unit left the battle: the army's count drops by one, the
// positions above the row's move down by one and the row loses its position and
// number. Returns false (nothing changed) for a row not in the table.
bool ReleaseRow(CommandWindowSlots& slots, int32_t army, int32_t row);

// An army that is not commanded: its rows with live units are given positions 0,
// 1, 2 ... in row order (the others none) and counted. Returns the count.
int32_t CloseUpArmyRows(CommandWindowSlots& slots, int32_t army, const ArmyRowUnits& units);

// The row at a display position (the F-key's row): the last row 0..5 whose
// position is that one, -1 for none.
int32_t RowAtPosition(const CommandWindowSlots& slots, int32_t army, int32_t position);

// The double click on a row: the time of the previous click, the unit the last
// row click found and whether a second click may move the camera. One per battle.
struct DoubleClickState {
    uint32_t previousMs = 0;
    int32_t rememberedUnit = kCmdNoUnit;
    bool armed = false;
};
inline constexpr uint32_t kRowDoubleClickMs = 300;
enum class DoubleClickResult { None, Glide };

// A click in the command window at frame time nowMs. isRowId: the click was on a
// row button; compactWithCommander: the window is compact while the scene has a
// first commanded slot; unitOrNone: the unit of the clicked row, kCmdNoUnit for
// none. Glide: the camera glides to the unit and the unit is selected.
DoubleClickResult TrackDoubleClick(DoubleClickState& state, uint32_t nowMs, bool isRowId,
                                   bool compactWithCommander, int32_t unitOrNone);

}  // namespace battle::screen
