// What the diplomacy algorithms share inside strategy/ai/diplomacy/.
#pragma once

#include <cstdint>

#include "data/AdjustParam.h"

class CForce;
class CGameData;

namespace aidiplomacy {

inline int32_t P(int index) { return GetAdjustParamValue(index); }

// The eligible-officer lists hold every officer at most.
inline constexpr int32_t kEligibleCap = 1500;

// The force's ruler dislikes the ruler of the other force (false when either is missing).
bool RulerDislikesRulerOf(CGameData& db, const CForce& f, int32_t other);
// The force may not propose to a player force yet (its lock counter is positive).
bool PlayerProposalsLocked(const CForce& f);
// The other force accepts a proposal of the force with its ruler as proposer.
bool AcceptsOffer(CGameData& db, const CForce& f, int32_t other);
// Sends the envoy from his city to the force through the diplomacy command:
// proposal kind and goods code (-1 none). False when his city is missing or
// the command refuses.
bool SendDiplomacyEnvoy(CGameData& db, int32_t envoy, int32_t target, int32_t turns, int32_t kind, int32_t code);

}  // namespace aidiplomacy
