// The player's secret-plan uses: a count per plan in the game progress record
// (0-100 each, their total 0-2000), the best counts across games in the system
// record, and the two milestones that unlock special officers for later games:
// a total number of uses (officers 1162-1164) and every counted plan used at
// least once (officers 1159-1161).
#pragma once

#include <cstdint>

class CGameData;

// Counts one use of `plan` by `force`. A force that exists and is not the
// player's changes nothing; a missing force id counts like the player's. A plan
// id outside 0-59 counts nothing, but the totals and milestones are still checked.
void RecordSecretPlanUse(CGameData& db, int32_t plan, int32_t force);
