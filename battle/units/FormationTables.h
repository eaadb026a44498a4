// The formation tables of the battle units: for each of the two formation
// states, seven formation kinds and ten size levels a 17 x 17 grid of cells
// (0 empty, -1 the leader, 2 a rear figure, 4 the siege figure of the siege
// troop types, anything else an ordinary figure), and the number of figures
// of each kind and size level. Read once from resources 663 and 664 and
// checked before any unit is built from them.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace battle {

class IBattleResources;

inline constexpr int kFormationStates = 2;
inline constexpr int kFormationKinds = 7;
inline constexpr int kSizeLevels = 10;
inline constexpr int kFormationRows = 17;
inline constexpr int kFormationCols = 17;
inline constexpr int kGridTableCells = kFormationStates * kFormationKinds * kSizeLevels * kFormationRows * kFormationCols;
inline constexpr std::size_t kGridTableBytes = kGridTableCells * 4;                    // 161,840
inline constexpr std::size_t kCountTableBytes = kFormationKinds * kSizeLevels * 4;     // 280
inline constexpr int32_t kGridTableResource = 663;
inline constexpr int32_t kCountTableResource = 664;

inline constexpr int32_t kCellLeader = -1;
inline constexpr int32_t kCellRear = 2;
inline constexpr int32_t kCellSiege = 4;

// What a re-forming unit reads of one grid (one state, kind and size level),
// worked out once from it: the last leader cell and the last siege cell in
// row-major order, and in that order every cell a figure may take (neither
// empty nor the leader's), with whether it is a rear cell and whether it is
// a siege cell (taken by the siege figure when the unit has one).
struct FormationLayout {
    struct Place {
        uint8_t row = 0, col = 0;
        bool rear = false, siege = false;
    };
    int8_t leaderRow = -1, leaderCol = -1;  // -1: no leader cell
    int8_t siegeRow = -1, siegeCol = -1;    // -1: no siege cell
    uint16_t count = 0;
    std::array<Place, kFormationRows * kFormationCols> places{};
};

struct FormationTables {
    std::vector<int32_t> grid = std::vector<int32_t>(kGridTableCells, 0);
    std::array<int32_t, kFormationKinds * kSizeLevels> counts{};
    // 1 at the first non-empty cell among rows 0-3 of every column.
    std::vector<uint8_t> frontRow = std::vector<uint8_t>(kGridTableCells, 0);

    static int Index(int state, int kind, int level, int row, int col) {
        return (((state * kFormationKinds + kind) * kSizeLevels + level) * kFormationRows + row) * kFormationCols + col;
    }
    // 0 outside the table.
    int32_t Cell(int state, int kind, int level, int row, int col) const;
    int32_t Count(int kind, int level) const;
    void BuildFrontRows();
    // The layouts of every grid, built with the front rows from the grid as
    // it stands; a table never built answers the empty layout (an empty grid's).
    std::vector<FormationLayout> layouts;
    const FormationLayout& Layout(int state, int kind, int level) const;
    void BuildLayouts();
};

// Reads both tables and checks them: exact sizes, one leader per grid,
// non-empty cells at most the figure count, counts at least 1, siege cells
// only in the formation kinds of siegeKinds (bit k for kind k). False with a
// reason and `out` untouched on a refusal.
bool ParseFormationTables(std::span<const uint8_t> grid, std::span<const uint8_t> counts, uint32_t siegeKinds,
                          FormationTables& out, std::string* why);
// Opens 663 and 664 through the resources and parses them.
bool LoadFormationTables(IBattleResources& resources, uint32_t siegeKinds, FormationTables& out, std::string* why);

}  // namespace battle
