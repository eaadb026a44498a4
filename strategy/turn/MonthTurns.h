// The turns of one month: the month's force map opens on the player's city
// (or, with no player force, on the city of the first force's ruler), the
// spectator flag is decided, a new game's opening events play, and the 40
// entries of the turn order are walked from the last to the first. Every
// living force takes its turn (the player's or the AI's) followed by the same
// tail: its facility results, the arrivals of its travelling commands, the two
// war phases and the register of met officers. Any non-zero game-state word
// ends the walk at once.
//
// The turn steps come from the installed MonthTurnSteps table; the map comes
// from the screen provider through the month's MonthScreen.
#pragma once

#include <cstdint>

class CGameData;
class IMonthScreenProvider;

// 1 when the walk ran (also when the game-state word stopped it early); 0
// when it did not start: no AI manager, the provider failed, no force to open
// the map on, or a player force while no player turn is installed (then the
// word is set to 1 and the log says why).
int32_t RunMonthTurns(CGameData& db, IMonthScreenProvider& provider, int32_t newGame, int32_t loadedGame);

// True when a force of the turn order (or any force by id) carries the player flag.
bool HasPlayerForce(CGameData& db);
// When the game has a player force and no player turn is installed: logs it,
// sets the game-state word to 1 and returns true (the game must not start).
bool RefusePlayerGameWithoutPlayerTurn(CGameData& db);

// --- music -----------------------------------------------------------------------------------
// The strategy tune of the player's city, or of the date's city without one.
void PlayStrategyBgm(CGameData& db);
// The tune of one city: its ruler's force tune from the court-rank grade of
// parameter 376 on, else the city's region tune; 6 for a missing city.
int32_t StrategyTuneOfCity(CGameData& db, int32_t city);
void PlayCityBgm(CGameData& db, int32_t city);
// A city id 0-39 from the date, the game salt and the progress settings.
int32_t PickDateCityId(CGameData& db);
// The same from its inputs (A, B, C, D, E as read signed, S the salt, Y the year).
int32_t PickDateCityIdFrom(int32_t year, int32_t a, int32_t b, int32_t c, int32_t d, int32_t salt, int32_t e);

// --- the tail of a force's turn ------------------------------------------------------------
// This month's state of every facility of the force's cities into the result records.
void RecordFacilityResults(CGameData& db, int32_t force);
// The force's due travelling commands whose remaining turns reached 0. Returns 1.
int32_t RunArrivalCommands(CGameData& db, int32_t force, class IForceMap* map);
// Every city of the force: its own-force route distances again.
void RecomputeForceCityDistances(CGameData& db, int32_t force);
