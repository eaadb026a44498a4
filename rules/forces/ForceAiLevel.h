// How strongly the strategic AI plays a force, and the end of the game when
// one force (or none) is left.
#pragma once

#include <cstdint>

class CGameData;

// Message ids of the endings.
inline constexpr int32_t kMessageAllForcesFallen = 5072;
inline constexpr int32_t kMessageUnification = 5073;
// The tune of the player's unification.
inline constexpr int32_t kBgmUnification = 37;
// The recollection kind of a unification.
inline constexpr int32_t kRecollectionUnification = 12;
// Values of the scenario's ending switch (scenario header byte 1 bits 0-3).
inline constexpr int32_t kEndingSwitchNoPlayerEnding = 8;
inline constexpr int32_t kEndingSwitchNoComputerEnding = 9;

// 0-3; 0 when the force or its ruler is missing.
int32_t GetForceAiLevel(CGameData& db, int32_t force);
// The only alive force, -1 when none or more than one is alive.
int32_t FindLastForce(CGameData& db);
// At the month end and after conquests: starts the right ending when one
// force or none is left.
void CheckUnification(CGameData& db);
// The player's unification scene and ending; 1 when done, 0 when the force or
// its ruler is missing.
int32_t ShowPlayerUnification(CGameData& db, int32_t force);
