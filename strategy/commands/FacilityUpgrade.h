// Raising a facility to the next level of its kind (the AI's
// IssueExtensionOrder): the district pays at once, the upgrade then runs for
// its turns.
#pragma once

#include <cstdint>

class CGameData;

// Stores the upgrade turns (0-12) and charges the upgrade cost to the city's
// district. Returns the district's gold afterwards: 0 when it reached 0 or
// below, and 0 with nothing changed for a facility that does not exist, has no
// district or has no next level (no cost to pay).
int32_t StartHouseUpgrade(CGameData& db, int32_t facility);
