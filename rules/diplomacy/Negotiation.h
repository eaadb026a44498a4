// What one force can hand to another in a negotiation (gold, food, troops,
// treasures, prisoners, techniques, secret plans), a force's standing against
// all others, the border test of the negotiation checks, and the one way a
// treasure leaves its owner.
#pragma once

#include <cstdint>
#include <span>

class CGameData;

// Multiples of 500, at least 0 (0 when either force is missing).
int32_t ComputeGoldTribute(CGameData& db, int32_t giving, int32_t receiving);
int32_t ComputeFoodTribute(CGameData& db, int32_t giving, int32_t receiving);
int32_t ComputeTroopDemand(CGameData& db, int32_t receiving, int32_t giving);

bool IsTradeableItem(CGameData& db, int32_t force, int32_t item);
int32_t ListTradeableItems(CGameData& db, int32_t force, std::span<int32_t, 300> out);
int32_t ListReturnablePrisoners(CGameData& db, int32_t receiving, int32_t giving, std::span<int32_t, 1300> out);
// Technique indexes 0-21 the receiver may be taught up to (argument -1: any).
int32_t ListTradeableTechLevels(CGameData& db, int32_t argument, int32_t receiving, int32_t giving,
                                std::span<int32_t, 22> out);
// Technique indexes 0-34 the teacher (a when order is non-zero, else b) can teach.
int32_t ListTradeableTechniques(CGameData& db, int32_t order, int32_t a, int32_t b, std::span<int32_t, 35> out);
int32_t ListTradeableSecretPlans(CGameData& db, int32_t giving, int32_t receiving, std::span<int32_t, 60> out);

// 25-75 (25 for a missing force, 0 when no force is alive).
int32_t ComputeForceStanding(CGameData& db, int32_t force);
// A city of a has a neighbouring city held by b.
bool ForceBordersForce(CGameData& db, int32_t a, int32_t b);

// The treasure goes out of play, into a force's store (force not -1), to an
// officer (person not -1), or is hidden in a seeded random city.
void ResetItemOwner(CGameData& db, int32_t person, int32_t force, int32_t item, int32_t outOfPlay);
