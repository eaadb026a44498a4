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

inline constexpr int32_t kPunitiveNoArmy = 11369;       // no foreign army stands at the city
inline constexpr int32_t kPunitiveAlreadySent = 11370;  // an interception already marches on it

// The punitive expedition's availability from a city: 1 when a foreign tribe's
// army stands at the city and the city can meet it; 0 with the reason's text:
// no such army (11369), no officer (10642), no food (10643, naming 1000 at the
// force's rate), no troops (10644, naming 1000), or an interception army that
// already marches on the city (11370). An unknown city or one without a
// district gives 0 and no text.
int32_t CheckToubatsuCommand(CGameData& db, int32_t city, CommandReason* reason);
