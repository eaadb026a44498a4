// Officers gain ability points or learn a skill as a reward for what they did:
// the turn and month-end rewards (cause 0 and 1), carried-out commands (2-4), a
// successful negotiation (5) and work in a facility (6). The gain is capped by
// the balance parameters 447/448 (cause 0) or 449 (other causes).
#pragma once

#include <cstdint>

class CGameData;

// The ability names of index 0-3 (Shift-JIS), "" for other indexes.
const char* GetAbilityName(int32_t abilityIndex);

// The gain a request would be granted (before the write): for cause 0
// min(amount, P447 - growth, P448 - growth - base), else min(amount, P449 - growth),
// each bound taken as at least 0. growth and base are 0 for an index outside 0-3.
int32_t ComputeAllowedGrowth(CGameData& db, int32_t officerId, int32_t cause, int32_t abilityIndex,
                             int32_t amount);

// amount >= 0: the ability's growth byte rises by up to amount (at most 120);
// amount < 0: the skill (clamped 0-19) is learnt instead. announceGain shows
// the cause message spoken by the officer, announceResult the result and, when
// a ceiling is reached, the ceiling message.
void ApplyOfficerGrowth(CGameData& db, int32_t officerId, int32_t cause, int32_t abilityIndex, int32_t amount,
                        int32_t skillId, int32_t announceGain, int32_t announceResult);
