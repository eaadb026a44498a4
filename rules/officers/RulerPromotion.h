// The turn loop's tests for raising a force ruler's court rank: to rank 69
// once the force holds a province seat, then to rank 56 once its troops reach
// balance parameter 390. Ranks are compared by their class (CRank word 8
// bits 16-20).
#pragma once

#include <cstdint>

class CGameData;

inline constexpr int32_t kRulerRankFirst = 69;
inline constexpr int32_t kRulerRankSecond = 56;

// 1 or 0; 0 for a missing force or ruler.
int32_t CanRulerTakeRank69(CGameData& db, int32_t force);
int32_t CanRulerTakeRank56(CGameData& db, int32_t force);
