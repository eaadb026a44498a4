// Balance values for the battle rules: the sample world's, which the battle
// tests and benchmarks install as well, so they fight the battles a player
// meets. Caps, reaches, periods and percentages of a plausible size (a
// soldier's melee reach of 160 units reaches a camp's square from its ground).
#pragma once

#include <cstdint>
#include <span>
#include <utility>

namespace world {

// {parameter index, value} pairs.
std::span<const std::pair<int, int32_t>> BattleBalanceValues();

}  // namespace world
