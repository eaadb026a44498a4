// The sample data's formation tables (resources 663 and 664): seven formation
// kinds in two states (a wide one and a narrow, deep one), ten size levels
// from 49 figures down to 5 (32 units of 49 fit the list node pool), the leader
// in the middle of the middle row, the last row rear figures, and the siege figure
// in front in kinds 5 and 6 (the formations of the siege troop types 3 and 4).
#pragma once

#include <cstdint>
#include <vector>

namespace world {

// Figures of a formation at each size level (every kind alike).
inline constexpr int32_t kFormationFigures[10] = {49, 43, 37, 31, 25, 21, 17, 13, 9, 5};
// Formation kinds that hold a siege cell (bit per kind).
inline constexpr uint32_t kSiegeFormationKinds = (1u << 5) | (1u << 6);

std::vector<uint8_t> MakeFormationGridTable();
std::vector<uint8_t> MakeFormationCountTable();

}  // namespace world
