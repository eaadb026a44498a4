// The sample world's balance values for war between forces: when the computer
// forces begin to sortie, how many troops a city keeps and how many it sends,
// what defence an attack expects and must outweigh, how an army is divided into
// units, and how fast barracks raise troops. Troops are counted in soldiers (an
// officer leads 5,000 to 15,000, at most 30,000; a city starts with 5,000 to
// 30,000). docs/formats/scenario-files.md lists every value with its meaning.
#pragma once

#include <cstdint>
#include <span>
#include <utility>

namespace world {

// {parameter index, value} pairs.
std::span<const std::pair<int, int32_t>> WarBalanceValues();

}  // namespace world
