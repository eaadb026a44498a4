// What an agreement between two forces changes: both relations are reset
// from the terms, the proposing force receives what it asked for (goods, a
// treaty, a reinforcement promise) and the target receives what was offered in
// return. Goods move only as far as the giver holds them and the receiver can
// take them, and the amount that moved is the one announced. Surrender advice
// is not handled here (the negotiation merges the forces itself).
#pragma once

#include <cstdint>

class CActionUnit;
class CGameData;

void ApplyNegotiationAgreement(CGameData& db, int32_t offerValue, int32_t requestValue, CActionUnit& unit,
                               int32_t target, int32_t requestKind, int32_t offerKind);

// The force receives the secret plan (from the giving force, which loses it
// only when the receiver takes it). A full force gives up one of its plans:
// a computer force by a seeded shuffle and the plan sort, the player's force
// by its choice (cancelling keeps the old plans and leaves the new one with
// the giver). 1 when the receiver took the plan.
int32_t ReceiveSecretPlan(CGameData& db, int32_t receiver, int32_t giver, int32_t plan, bool offer, int32_t seed);
