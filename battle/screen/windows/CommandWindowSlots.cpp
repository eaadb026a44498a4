/*
 * Applies the ordering and grouping rules to a slot table the caller owns; nothing is kept here
 * between calls. A drop runs as a chain: DropHitRow turns a screen point into a row, DropRowNumber
 * writes the group, and SortArmyRows rebuilds positions and numbers. AssignNumberGroup sends
 * selected rows through that same chain one by one. ReleaseRow and CloseUpArmyRows change
 * positions without renumbering, so gaps they leave between groups stay until the next sort.
 */
#include "battle/screen/windows/CommandWindowSlots.h"

#include "battle/screen/cards/CommandWindowCards.h"

namespace battle::screen {

namespace {

// The drop box of a row, from its top-left corner (borders excluded).
constexpr int32_t kDropBoxW = 57, kDropBoxH = 59;

bool ArmyInRange(int32_t army) { return army >= 0 && army < kCmdArmies; }
bool RowInRange(int32_t row) { return row >= 0 && row < kCmdRows; }
// A blocked unit still counts as live, so it keeps its position and group although it cannot take
// orders.
bool Live(const CommandRowUnit& u) { return u.present && !u.gone; }

}  // namespace

void CommandWindowSlots::Reset() {
    for (auto& a : position) a.fill(kCmdUnset);
    for (auto& a : number) a.fill(kCmdUnset);
    rowCount.fill(kCmdUnset);
}

void CommandWindowSlots::ClearForBuild() {
    for (auto& a : position) a.fill(kCmdUnset);
    for (auto& a : number) a.fill(kCmdUnset);
    rowCount.fill(0);
}

Vec2 RowPosition(bool fullMode, int32_t position) { return CardRowPosition(fullMode, position); }

std::array<int32_t, kCmdRows> CountNumbers(const CommandWindowSlots& slots, int32_t army) {
    std::array<int32_t, kCmdRows> counts{};
    if (!ArmyInRange(army)) return counts;
    for (int32_t r = 0; r < kCmdRows; ++r) {
        const int32_t n = slots.number[army][r];
        // Unset numbers are -1 and must not index the array, so the counts can add up to less than
        // six.
        if (n >= 0 && n < kCmdRows) ++counts[n];
    }
    return counts;
}

bool NumberSortedEntries(std::span<const SortEntry> sorted, std::span<int32_t> numbers) {
    if (numbers.size() < sorted.size()) return false;
    // Worked out in full first: a numbering that runs out of numbers writes nothing.
    std::array<int32_t, 16> out{};
    if (sorted.size() > out.size()) return false;
    int32_t k = 0;
    for (std::size_t i = 0; i < sorted.size(); ++i) {
        const SortEntry& e = sorted[i];
        if (!e.live || e.position == kCmdUnset) {
            out[i] = kCmdUnset;
            continue;
        }
        // Compares old numbers, not the new ones: live entries numbered 0, 0, 3, 5 come out as 0,
        // 0, 1, 2. Six entries hold at most five changes, so only a longer span can bring k to
        // six.
        if (i > 0 && e.number != sorted[i - 1].number) {
            ++k;
            if (k == kCmdRows) return false;
        }
        out[i] = k;
    }
    for (std::size_t i = 0; i < sorted.size(); ++i) numbers[i] = out[i];
    return true;
}

bool SortArmyRows(CommandWindowSlots& slots, int32_t army, const ArmyRowUnits& units) {
    if (!ArmyInRange(army)) return true;
    std::array<SortEntry, kCmdRows> e{};
    for (int32_t r = 0; r < kCmdRows; ++r)
        e[r] = {r, slots.position[army][r], slots.number[army][r], Live(units[r])};

    // Five passes over the first 5, 4, 3, 2 and 1 pairs. An unset number moves
    // back; a greater number moves back past a row that has a position. Equal
    // numbers never swap, so a group keeps its row order.
    for (int32_t pass = 0; pass < kCmdRows - 1; ++pass) {
        for (int32_t j = 0; j < kCmdRows - 1 - pass; ++j) {
            const SortEntry& a = e[j];
            const SortEntry& b = e[j + 1];
            // Unset is -1 and would sort to the front by value, hence its own test. That test also
            // swaps two unset rows, so row order is kept only among numbered ones.
            if (a.number == kCmdUnset || (a.number > b.number && b.position != kCmdUnset)) std::swap(e[j], e[j + 1]);
        }
    }

    // Live rows take the display positions in sorted order; the others keep theirs.
    std::array<int32_t, kCmdRows> positions{};
    int32_t next = 0;
    for (int32_t i = 0; i < kCmdRows; ++i) positions[i] = e[i].live ? next++ : e[i].position;

    // The numbering needs the new positions beside the old numbers: a live row that had no
    // position has one by now and gets a number too.
    std::array<SortEntry, kCmdRows> placed = e;
    for (int32_t i = 0; i < kCmdRows; ++i) placed[i].position = positions[i];
    std::array<int32_t, kCmdRows> numbers{};
    if (!NumberSortedEntries(placed, numbers)) return false;

    // The first write to the table, after the last step that can fail. Results are in sorted
    // order, so each goes back through its entry's row.
    for (int32_t i = 0; i < kCmdRows; ++i) {
        slots.position[army][e[i].row] = positions[i];
        slots.number[army][e[i].row] = numbers[i];
    }
    return true;
}

int32_t DropHitRow(const CommandWindowSlots& slots, int32_t army, bool fullMode, Vec2 windowPos,
                   Vec2 screenPoint) {
    if (!ArmyInRange(army)) return -1;
    for (int32_t i = 0; i < kCmdRows; ++i) {
        const int32_t p = slots.position[army][i];
        if (p == kCmdUnset) continue;
        const Vec2 at = RowPosition(fullMode, p);
        const int32_t x0 = at.x + windowPos.x, y0 = at.y + windowPos.y;
        // Strict on both sides: a row at x 100 accepts x 101 to 156.
        if (x0 < screenPoint.x && screenPoint.x < x0 + kDropBoxW && y0 < screenPoint.y && screenPoint.y < y0 + kDropBoxH)
            return i;
    }
    return -1;
}

bool DropRowNumber(CommandWindowSlots& slots, int32_t army, int32_t row, int32_t hitRow) {
    if (!ArmyInRange(army) || !RowInRange(row) || slots.position[army][row] == kCmdUnset || hitRow >= kCmdRows)
        return false;
    auto& numbers = slots.number[army];
    if (hitRow >= 0) {
        numbers[row] = numbers[hitRow];
        return true;
    }
    const int32_t own = numbers[row];
    int32_t sharing = 0;
    for (int32_t r = 0; r < kCmdRows; ++r) sharing += numbers[r] == own;
    if (sharing <= 1) return false;
    // Counted before the row changes, so its own number is taken and stays with the rows it
    // leaves. With numbers 0, 0, 1, dropping the second row outside gives it 2, and the sort then
    // shows it last.
    const std::array<int32_t, kCmdRows> counts = CountNumbers(slots, army);
    for (int32_t n = 0; n < kCmdRows; ++n) {
        if (counts[n] == 0) {
            numbers[row] = n;
            break;
        }
    }
    return true;
}

bool DropRow(CommandWindowSlots& slots, int32_t army, int32_t row, bool fullMode, Vec2 windowPos,
             Vec2 screenPoint, const ArmyRowUnits& units) {
    const int32_t hit = DropHitRow(slots, army, fullMode, windowPos, screenPoint);
    if (!DropRowNumber(slots, army, row, hit)) return false;
    return SortArmyRows(slots, army, units);
}

AssignStep AssignNumberGroup(CommandWindowSlots& slots, int32_t army, int32_t n, const ArmyRowUnits& units,
                             bool fullMode, Vec2 windowPos, Vec2 rowViewSize) {
    AssignStep step;
    // An army of three rows accepts 0 to 2, since dense numbering never needs more groups than
    // rows. A count still unset at -1 refuses every n.
    if (!ArmyInRange(army) || n < 0 || n >= slots.rowCount[army]) return step;
    auto& numbers = slots.number[army];
    int32_t anchor = -1;
    for (int32_t r = 0; r < kCmdRows; ++r) {
        if (numbers[r] == n && (anchor < 0 || slots.position[army][r] > slots.position[army][anchor])) anchor = r;
    }
    if (anchor >= 0) {
        bool liveMember = false;
        for (int32_t r = 0; r < kCmdRows; ++r) {
            const CommandRowUnit& u = units[r];
            liveMember |= numbers[r] == n && u.present && !u.blocked && !u.gone;
        }
        if (!liveMember) return step;
    }
    step.acted = true;
    for (int32_t r = 0; r < kCmdRows; ++r) {
        if (!units[r].selected || numbers[r] == n) continue;
        if (anchor >= 0) {
            // Dropped at the anchor row's centre, as the drag and drop would; a row
            // without a view (no unit) takes no drop.
            if (units[anchor].present) {
                const Vec2 at = RowPosition(fullMode, slots.position[army][anchor]);
                // The centre must fall inside the anchor's 57 x 59 drop box. A view 114 wide would
                // put it on the excluded border at 57, and the drop would miss that box.
                const Vec2 centre{windowPos.x + at.x + rowViewSize.x / 2, windowPos.y + at.y + rowViewSize.y / 2};
                if (DropRow(slots, army, r, fullMode, windowPos, centre, units)) {
                    ++step.rowsJoined;
                    step.layout = true;
                }
            }
        } else {
            numbers[r] = n;
            ++step.rowsJoined;
            step.layout = true;
        }
        anchor = r;
    }
    step.anchorRow = anchor;
    return step;
}

bool ReleaseRow(CommandWindowSlots& slots, int32_t army, int32_t row) {
    if (!ArmyInRange(army) || !RowInRange(row) || slots.position[army][row] == kCmdUnset) return false;
    const int32_t own = slots.position[army][row];
    --slots.rowCount[army];
    // Closes the gap: positions 0, 1, 2, 3 with the second row released become 0, unset, 1, 2. The
    // row's own position is cleared only after this loop.
    for (int32_t r = 0; r < kCmdRows; ++r) {
        if (slots.position[army][r] > own) --slots.position[army][r];
    }
    slots.position[army][row] = kCmdUnset;
    slots.number[army][row] = kCmdUnset;
    return true;
}

int32_t CloseUpArmyRows(CommandWindowSlots& slots, int32_t army, const ArmyRowUnits& units) {
    if (!ArmyInRange(army)) return 0;
    int32_t k = 0;
    for (int32_t r = 0; r < kCmdRows; ++r) slots.position[army][r] = Live(units[r]) ? k++ : kCmdUnset;
    slots.rowCount[army] = k;
    return k;
}

int32_t RowAtPosition(const CommandWindowSlots& slots, int32_t army, int32_t position) {
    // Rows without a position hold the same -1, so without this test a search for it would return
    // one of them.
    if (!ArmyInRange(army) || position == kCmdUnset) return -1;
    int32_t found = -1;
    for (int32_t r = 0; r < kCmdRows; ++r) {
        if (slots.position[army][r] == position) found = r;
    }
    return found;
}

DoubleClickResult TrackDoubleClick(DoubleClickState& state, uint32_t nowMs, bool isRowId,
                                   bool compactWithCommander, int32_t unitOrNone) {
    // Unsigned subtraction keeps the interval right when the millisecond clock wraps. The time is
    // stored for every click, including those that do nothing else.
    const uint32_t sincePrevious = nowMs - state.previousMs;
    state.previousMs = nowMs;
    if (!isRowId || compactWithCommander) {
        state.armed = false;
        return DoubleClickResult::None;
    }
    if (unitOrNone == kCmdNoUnit) return DoubleClickResult::None;
    if (unitOrNone != state.rememberedUnit) {
        state.rememberedUnit = unitOrNone;
        return DoubleClickResult::None;
    }
    // From a fresh state, clicks on one unit at 1000, 1100 and 1200 ms give None, None, Glide: the
    // first remembers the unit, the second arms, the third glides. Arming outlasts a change of
    // unit and a glide; only a click off the rows or in the compact case above clears it.
    if (state.armed && sincePrevious <= kRowDoubleClickMs) return DoubleClickResult::Glide;
    state.armed = true;
    return DoubleClickResult::None;
}

}  // namespace battle::screen
