/*
 * Turns two raw byte tables into checked formation grids and figure counts, then derives two
 * lookups from them. LoadFormationTables reads the bytes and hands them to ParseFormationTables,
 * which fills a local table, checks it grid by grid, builds the front rows and layouts, and only
 * then moves it into the caller's. Cell and Count answer from the flat arrays, Layout from the
 * derived list. The derived data does not follow later changes to the grid: both Build methods
 * must run again after one.
 */
#include "battle/units/FormationTables.h"

#include "battle/core/BattleResources.h"

namespace battle {

// The range check must cover each index, since a bad one could still land inside the flat array:
// column 17 of row 0 is the same offset as column 0 of row 1. State 1, kind 2, level 3, row 4,
// column 5 is offset 26,950.
int32_t FormationTables::Cell(int state, int kind, int level, int row, int col) const {
    if (state < 0 || state >= kFormationStates || kind < 0 || kind >= kFormationKinds || level < 0 ||
        level >= kSizeLevels || row < 0 || row >= kFormationRows || col < 0 || col >= kFormationCols)
        return 0;
    return grid[static_cast<std::size_t>(Index(state, kind, level, row, col))];
}

// Parsing refuses counts below 1, so 0 from a parsed table means the arguments were out of range.
int32_t FormationTables::Count(int kind, int level) const {
    if (kind < 0 || kind >= kFormationKinds || level < 0 || level >= kSizeLevels) return 0;
    return counts[static_cast<std::size_t>(kind * kSizeLevels + level)];
}

void FormationTables::BuildFrontRows() {
    // Clears the marks of an earlier build, which the loop below would leave standing because it
    // only writes ones.
    std::fill(frontRow.begin(), frontRow.end(), 0);
    for (int s = 0; s < kFormationStates; ++s)
        for (int k = 0; k < kFormationKinds; ++k)
            for (int l = 0; l < kSizeLevels; ++l)
                for (int c = 0; c < kFormationCols; ++c)
                    for (int r = 0; r < 4; ++r)
                        if (Cell(s, k, l, r, c) != 0) {
                            // The leader's cell counts as non-empty here. A column whose first
                            // filled cell is in row 4 or deeper gets no mark.
                            frontRow[static_cast<std::size_t>(Index(s, k, l, r, c))] = 1;
                            break;
                        }
}

// The reference points into the layouts list or to the shared empty layout, so don't keep it
// across a rebuild or past the table's life.
const FormationLayout& FormationTables::Layout(int state, int kind, int level) const {
    static const FormationLayout kEmpty{};
    if (layouts.empty() || state < 0 || state >= kFormationStates || kind < 0 || kind >= kFormationKinds || level < 0 ||
        level >= kSizeLevels)
        return kEmpty;
    return layouts[static_cast<std::size_t>((state * kFormationKinds + kind) * kSizeLevels + level)];
}

void FormationTables::BuildLayouts() {
    layouts.assign(static_cast<std::size_t>(kFormationStates * kFormationKinds * kSizeLevels), FormationLayout{});
    for (int s = 0; s < kFormationStates; ++s)
        for (int k = 0; k < kFormationKinds; ++k)
            for (int l = 0; l < kSizeLevels; ++l) {
                // Same order as Index without row and column: state 1, kind 2, level 3 is layout
                // 93 of 140.
                FormationLayout& out = layouts[static_cast<std::size_t>((s * kFormationKinds + k) * kSizeLevels + l)];
                for (int r = 0; r < kFormationRows; ++r)
                    for (int c = 0; c < kFormationCols; ++c) {
                        const int32_t v = Cell(s, k, l, r, c);
                        if (v == 0) continue;
                        if (v == kCellLeader) {
                            out.leaderRow = static_cast<int8_t>(r), out.leaderCol = static_cast<int8_t>(c);
                            continue;
                        }
                        // A siege cell is noted here and still listed as a place below, unlike the
                        // leader's cell, which is skipped.
                        if (v == kCellSiege) out.siegeRow = static_cast<int8_t>(r), out.siegeCol = static_cast<int8_t>(c);
                        // At most 17 x 17 = 289 places are written, exactly the array's size, so
                        // count needs no check.
                        out.places[out.count++] = {static_cast<uint8_t>(r), static_cast<uint8_t>(c), v == kCellRear,
                                                   v == kCellSiege};
                    }
            }
}

namespace {

bool Refuse(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

}  // namespace

bool ParseFormationTables(std::span<const uint8_t> gridBytes, std::span<const uint8_t> countBytes, uint32_t siegeKinds,
                          FormationTables& out, std::string* why) {
    // Both sizes are checked first because the loads below index the bytes without a check of
    // their own.
    if (gridBytes.size() != kGridTableBytes)
        return Refuse(why, "formation grid table of " + std::to_string(gridBytes.size()) + " bytes");
    if (countBytes.size() != kCountTableBytes)
        return Refuse(why, "figure count table of " + std::to_string(countBytes.size()) + " bytes");
    FormationTables t;
    for (int i = 0; i < kGridTableCells; ++i) t.grid[static_cast<std::size_t>(i)] = LoadI32(&gridBytes[i * 4u]);
    for (int i = 0; i < kFormationKinds * kSizeLevels; ++i)
        t.counts[static_cast<std::size_t>(i)] = LoadI32(&countBytes[i * 4u]);
    for (int k = 0; k < kFormationKinds; ++k)
        for (int l = 0; l < kSizeLevels; ++l) {
            const std::string where = "kind " + std::to_string(k) + " level " + std::to_string(l);
            const int32_t count = t.Count(k, l);
            if (count < 1) return Refuse(why, "figure count below 1 at " + where);
            for (int s = 0; s < kFormationStates; ++s) {
                int leaders = 0, filled = 0;
                for (int r = 0; r < kFormationRows; ++r)
                    for (int c = 0; c < kFormationCols; ++c) {
                        const int32_t v = t.Cell(s, k, l, r, c);
                        if (v == 0) continue;
                        ++filled;
                        if (v == kCellLeader) ++leaders;
                        // Bit k stands for kind k: a mask of 0x30 lets only kinds 4 and 5 hold
                        // siege cells.
                        if (v == kCellSiege && !((siegeKinds >> k) & 1u))
                            return Refuse(why, "siege cell outside the siege formations at " + where);
                    }
                if (leaders != 1)
                    return Refuse(why, std::to_string(leaders) + " leader cells at " + where + " state " +
                                           std::to_string(s));
                // The leader's cell is included in filled, so a count of 20 allows the leader and
                // 19 others. Fewer cells than figures is accepted.
                if (filled > count)
                    return Refuse(why, std::to_string(filled) + " cells for " + std::to_string(count) +
                                           " figures at " + where + " state " + std::to_string(s));
            }
        }
    t.BuildFrontRows();
    t.BuildLayouts();
    out = std::move(t);
    return true;
}

bool LoadFormationTables(IBattleResources& resources, uint32_t siegeKinds, FormationTables& out, std::string* why) {
    std::vector<uint8_t> grid, counts;
    auto g = resources.Open(kGridTableResource);
    auto c = resources.Open(kCountTableResource);
    if (!g || !c) return Refuse(why, "formation tables missing");
    if (!ReadAllBytes(*g, grid, kGridTableBytes) || !ReadAllBytes(*c, counts, kCountTableBytes))
        return Refuse(why, "formation tables of the wrong size");
    return ParseFormationTables(grid, counts, siegeKinds, out, why);
}

}  // namespace battle
