// The turn of a force without the player flag: shown on the month's force map
// (the force's panel and its ruler's city), then the force's monthly steps and
// due commands, then the strategic AI for its districts. In spectator mode
// the map rests 200 ms on each force so that the player can follow the game.
//
// The turn takes the month's screen holder rather than the map: when the
// player changes the display mode during the pause, the holder re-creates the
// screen and everybody (the turn walk included) reads the new one from it.
#pragma once

#include <cstdint>

class CGameData;
class MonthScreen;

// How long the map rests on a force in spectator mode (milliseconds).
inline constexpr uint32_t kSpectatorPauseMs = 200;

// An AI force's turn: 0 when it did not run (the game-state word is not 0 at
// the start, the force is missing, or its ruler is missing or not serving),
// else 1. The turn ends early (still 1) when the word becomes non-zero after
// the pause or after the force's due commands.
int32_t RunAiForceTurn(CGameData& db, int32_t force, MonthScreen& screen);

// Puts the program's turn steps into the month's turn-step table: the AI
// force's turn. (The war phases and the player's turn are filled by their
// own installers; this leaves them as they are.)
void InstallMonthTurnSteps();
