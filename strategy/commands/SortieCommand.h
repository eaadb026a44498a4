// The sortie command's availability from a city.
#pragma once

#include <cstdint>

class CGameData;
struct CommandReason;

// 1 when a sortie may leave the city; 0 with the reason's text (when a reason
// is given) for a city with no city to march on (10641), without an officer
// who may lead (10642), without the food (10643, naming 1000 at the force's
// rate) or the troops (10644, naming 1000). An unknown city or one without a
// district gives 0 and no text.
int32_t CheckShutsujinCommand(CGameData& db, int32_t city, CommandReason* reason);
