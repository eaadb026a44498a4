// The officer orders the leader, roster, city and command rules ask for: an
// id list sorted by up to four numbered officer keys, each ascending or
// descending, stable. When the program's person sort is installed in the rule
// hooks it sorts; otherwise the keys these rules use are evaluated here, once
// per officer, and the list is sorted with the program's merge sort.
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

// The same sort and score with the keys evaluated here, whatever is installed.
void SortOfficerIdsHere(CGameData& db, std::span<int32_t> ids, std::span<const PersonSortKey> keys);
void SetOfficerSortScoreHere(int32_t value, int32_t officer);
// Installs the two above as the person sort and its score setter (for runs
// without the program's object sort, and for tests).
void InstallOfficerOrderHooks(RuleHooks& hooks);

// The value of one key for one officer as evaluated here; 2147483647 for a
// key these rules do not use. Exposed for tests.
int32_t OfficerSortKeyValue(CGameData& db, int32_t officer, int32_t key);
