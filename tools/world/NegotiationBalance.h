// The sample world's balance values for diplomacy between forces: what goods,
// treasures, prisoners, techniques and treaties are worth in a negotiation,
// how a balance of worths turns into a chance, how much a force gives or asks,
// and the envoy's rules. Worths are counted in gold, so a deal's prices are
// of the size of the goods that pay for them. docs/formats/scenario-files.md
// lists every value with its meaning.
#pragma once

#include <cstdint>
#include <span>
#include <utility>

namespace world {

// {parameter index, value} pairs.
std::span<const std::pair<int, int32_t>> NegotiationBalanceValues();

}  // namespace world
