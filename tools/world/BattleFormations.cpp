/*
 * Builds two formation tables as little-endian int32 bytes: a 17 x 17 grid for each state, kind
 * and size level, and the matching figure counts. Both take their sizes from kFormationFigures, so
 * a grid holds as many non-zero cells as its count says. Each formation is listed as cells, given
 * its roles and then written; cells not listed stay 0.
 */
#include "tools/world/BattleFormations.h"

#include <utility>

namespace world {

namespace {

void Put(std::vector<uint8_t>& out, std::size_t index, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int b = 0; b < 4; ++b) out[index * 4 + static_cast<std::size_t>(b)] = static_cast<uint8_t>(u >> (8 * b));
}

}  // namespace

std::vector<uint8_t> MakeFormationGridTable() {
    constexpr int kKinds = 7, kLevels = 10, kRows = 17, kCols = 17;
    std::vector<uint8_t> out(static_cast<std::size_t>(2 * kKinds * kLevels * kRows * kCols) * 4, 0);
    for (int state = 0; state < 2; ++state)
        for (int kind = 0; kind < kKinds; ++kind)
            for (int level = 0; level < kLevels; ++level) {
                const int width = state == 0 ? 9 : 5;
                const int n = kFormationFigures[level];
                // Positions row by row, each row from the centre column outward.
                std::vector<std::pair<int, int>> cells;
                // The step k gives columns 8, 7, 9, 6, 10 and so on: 49 figures at width 9 fill
                // five rows and leave four for a sixth.
                for (int r = 0; static_cast<int>(cells.size()) < n && r < kRows; ++r)
                    for (int k = 0; k < width && static_cast<int>(cells.size()) < n; ++k)
                        cells.emplace_back(r, 8 + ((k + 1) / 2) * (k % 2 ? -1 : 1));
                const int rows = cells.back().first + 1;
                std::vector<int32_t> value(cells.size(), 1);
                // A single row has no rear, so its figures keep 1.
                for (std::size_t i = 0; i < cells.size(); ++i)
                    if (rows > 1 && cells[i].first == rows - 1) value[i] = 2;
                const bool siege = (kSiegeFormationKinds >> kind) & 1u;
                if (siege) value[0] = 4;
                std::size_t leader = 0;
                while (leader < cells.size() && cells[leader].first != rows / 2) ++leader;
                // With 9 figures at width 9 the middle row is row 0, whose first cell is the siege
                // figure; the leader takes cell 1 (column 7) so that the 4 survives.
                if (siege && leader == 0) leader = 1;
                value[leader] = -1;
                for (std::size_t i = 0; i < cells.size(); ++i) {
                    const std::size_t at =
                        ((((static_cast<std::size_t>(state) * kKinds + kind) * kLevels + level) * kRows +
                          cells[i].first) * kCols) + cells[i].second;
                    Put(out, at, value[i]);
                }
            }
    return out;
}

std::vector<uint8_t> MakeFormationCountTable() {
    std::vector<uint8_t> out(7 * 10 * 4, 0);
    for (int kind = 0; kind < 7; ++kind)
        for (int level = 0; level < 10; ++level)
            Put(out, static_cast<std::size_t>(kind * 10 + level), kFormationFigures[level]);
    return out;
}

}  // namespace world
