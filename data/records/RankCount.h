// The number of the game's court ranks (the rank table's records).
#pragma once

#include <cstdint>

inline constexpr int32_t kRankCount = 82;
