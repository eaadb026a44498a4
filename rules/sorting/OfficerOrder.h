// The officer orders the leader, roster, city and command rules ask for: an
// id list sorted by up to four numbered officer keys, each ascending or
// descending, stable. The sort is the program's person sort (rules/sorting/ObjectSort.h):
// the one installed in the rule hooks when there is one, else SortPersonList
// directly.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <span>

#include "data/RuleHooks.h"

class CGameData;

// Sorts the ids in place (nothing for fewer than two ids).
void SortOfficerIds(CGameData& db, std::span<int32_t> ids, std::initializer_list<PersonSortKey> keys);
// The free per-officer sort value that key 55 reads.
void SetOfficerSortScore(CGameData& db, int32_t value, int32_t officer);
// The references officer keys 62-65 read (the technique and the force whose
// technique cost sets the threshold); -1 clears them.
void SetOfficerSortReferences(int32_t technology, int32_t force);
