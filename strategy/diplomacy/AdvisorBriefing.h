// The advisor's briefing at the start of a game: offered to the player's
// force in the first month only; when the player accepts, the advisor goes
// through the treasury, the ruler's standing, the forces that threaten the
// realm and the outlook against the strongest force.
#pragma once

#include <cstdint>

class CGameData;

// 1 when the briefing was given (the player said yes).
int32_t RunAdvisorBriefing(CGameData& db, int32_t force);
