// The orders the AI's algorithms sort by: up to four sort keys of one record
// family with their directions and key parameters, as fixed data. Keys are
// evaluated once per element into a fixed key table and the program's stable
// merge sort runs on a fixed work buffer, so a sort allocates nothing (equal
// keys keep the input order, as in the program's object sorts). Main thread
// only; at most 1500 ids (a longer list is sorted by the program's object sort).
#pragma once

#include <array>
#include <cstdint>
#include <span>

#include "rules/sorting/SortKeys.h"

class CGameData;

struct AiSortOrder {
    int32_t count = 0;
    std::array<int32_t, 4> keys{};
    std::array<int32_t, 4> ascending{};  // non-zero: smallest first
    std::array<int32_t, 4> parameters{-1, -1, -1, -1};
};
using AiPersonOrder = AiSortOrder;

// The caller's scores (officer key 55), smallest first: the best is last.
inline constexpr AiPersonOrder kAiKeyScoreAscending{1, {55}, {1}, {-1, -1, -1, -1}};

void SortAiList(CGameData& db, SortFamily family, std::span<int32_t> ids, const AiSortOrder& order);
inline void SortAiPersons(CGameData& db, std::span<int32_t> ids, const AiPersonOrder& order) {
    SortAiList(db, SortFamily::Person, ids, order);
}
