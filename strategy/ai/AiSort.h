// The officer orders the AI's algorithms sort by: up to four officer sort
// keys with their directions and key parameters, as fixed data. The sort is
// the program's stable officer sort (equal keys keep the input order).
#pragma once

#include <array>
#include <cstdint>
#include <span>

class CGameData;

struct AiPersonOrder {
    int32_t count = 0;
    std::array<int32_t, 4> keys{};
    std::array<int32_t, 4> ascending{};   // non-zero: smallest first
    std::array<int32_t, 4> parameters{-1, -1, -1, -1};
};

// The caller's scores (officer key 55), smallest first: the best is last.
inline constexpr AiPersonOrder kAiKeyScoreAscending{1, {55}, {1}, {-1, -1, -1, -1}};

void SortAiPersons(CGameData& db, std::span<int32_t> ids, const AiPersonOrder& order);
