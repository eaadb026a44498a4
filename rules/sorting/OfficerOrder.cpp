/*
 * Passes officer sorts, scores and references on to the sort code, using an installed rule hook
 * when there is one. Scores and references must be set before SortOfficerIds runs, because the key
 * values are read during the sort.
 */
#include "rules/sorting/OfficerOrder.h"

#include "rules/sorting/ObjectSort.h"
#include "rules/sorting/SortKeys.h"

void SetOfficerSortScore(CGameData& db, int32_t value, int32_t officer) {
    if (GetRuleHooks().setPersonSortKey) RuleSetPersonSortKey(db, value, officer);
    else SetPersonSortKey(value, officer);
}

void SetOfficerSortReferences(int32_t technology, int32_t force) {
    SetSortReferenceTechnology(technology);
    SetSortReferenceForce(force);
}

void SortOfficerIds(CGameData& db, std::span<int32_t> ids, std::initializer_list<PersonSortKey> keys) {
    if (ids.size() < 2 || keys.size() == 0) return;
    const std::span<const PersonSortKey> list(keys.begin(), keys.size());
    if (GetRuleHooks().sortPersonList) RuleSortPersonList(db, ids, list);
    else SortPersonListByKeys(db, ids, list);
}
