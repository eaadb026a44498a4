// What a force could ask of another force, or be given: the candidates of
// each goods kind (treasures, prisoners, techniques, secret plans) and the
// force's needs (troops, food, gold). All are reads of the database.
#pragma once

#include <cstdint>
#include <span>

class CGameData;

// Treasures 0-299 held by the force (owner force field), in id order; -1 at
// the first missing treasure slot.
int32_t ListForceItems(CGameData& db, std::span<int32_t, 300> out, int32_t force);
// The same without the imperial seals (item kind 22).
int32_t ListForceItemsForReward(CGameData& db, int32_t force, std::span<int32_t, 300> out);
// Officers of the force held prisoner in the cities of the other force (of
// every live force when other is -1) whom the force's ruler district can
// admit, in the officer order of the prisoner lists.
int32_t ListPrisonersToRecover(CGameData& db, int32_t force, std::span<int32_t, 1300> out, int32_t other);
// 1 when the force can take more troops.
int32_t ForceNeedsTroops(CGameData& db, int32_t force, int32_t ignoreCap);
// Techniques 0-21 below their cap (and behind the other force when other is
// not -1), by research priority.
int32_t ListTechniquesToLearn(CGameData& db, std::span<int32_t, 22> out, int32_t force, int32_t other);
// 1 when the troops' upkeep exceeds the food and its income.
int32_t ForceLacksFood(CGameData& db, int32_t force);
// 1 when the gold falls short of the gold threshold.
int32_t ForceLacksGold(CGameData& db, int32_t force);
// Treasures of other forces (or of the other force) the force could ask
// for: those granting a skill the force lacks first, then by worth, then id.
int32_t ListItemsToDemand(CGameData& db, int32_t force, int32_t other, std::span<int32_t, 300> out);
// Secret plans 0-59 the force could still receive.
int32_t ListSecretPlansToTakeUp(CGameData& db, int32_t force, std::span<int32_t, 60> out);
// Techniques 0-21 the force can still raise (below cap, not being researched).
int32_t ListTechniquesToRaise(CGameData& db, std::span<int32_t, 22> out, int32_t force);
// Reorders a technique list by the force's research priority.
void SortTechniquesByPriority(CGameData& db, int32_t force, std::span<int32_t> ids);
