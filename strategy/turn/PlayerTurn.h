// The turn of the force the player plays. It opens the player's force map on
// his city, runs the force's monthly steps and due commands with their results
// on the map, the player's monthly events, the talent steps and the petitions,
// has the advisor speak, and then hands the screen to the player: he moves
// between the force map and the city view, changes the display mode, watches a
// secret plan's presentation, asks for a battle, and ends the turn. Last, the
// AI runs for the force's districts that the ruler does not lead himself.
//
// The screen is the month's holder: a step that re-creates the screen does so
// through it, and everybody reads the current screen from it again.
#pragma once

#include <cstdint>

#include "data/Field.h"

class CGameData;
class IForceMap;
class MonthScreen;

// The player's recorded city (signed 7 bits at bits 1-7 of progress word 173,
// -1 none): the city his screens return to; written when a request names one.
inline constexpr FieldSpec kPlayerCity = Bits(173, 1, 7).Signed().Range(-64, 63).Name("playerCity");

// The player's turn: 0 when the force is missing or no player city can be
// found; 1 otherwise (also when the game-state word ended it early).
int32_t RunPlayerForceTurn(CGameData& db, int32_t force, MonthScreen& screen, int32_t newGame, int32_t loadedGame);
// The player's part of the turn on the screen: returns when he ends the turn,
// when the game-state word becomes non-zero while a request is handled, or
// when the program closes (the game-state word then asks for the title).
void RunPlayerScreens(CGameData& db, int32_t city, MonthScreen& screen);
// While the configuration opened from the screen decides another display mode:
// the screen is made again in that mode on the city (of the kind it was).
void RepeatDisplayModeChanges(CGameData& db, int32_t city, MonthScreen& screen);
// A secret plan the player carried out: its presentation on the current screen
// with the city buttons off, then a new force map on the city.
void RunSecretPlanScreen(CGameData& db, MonthScreen& screen, int32_t plan, int32_t city, int32_t playerForce,
                         int32_t planForce, int32_t officer1, int32_t officer2, int32_t flag1, int32_t flag2);

// The neighbours the program installs (null: the request is logged and play goes on).
struct PlayerTurnHooks {
    // The presentation of a carried-out plan on the screen (1 when shown).
    int32_t (*showPlanPresentation)(CGameData& db, IForceMap& screen, int32_t plan, int32_t city,
                                    int32_t playerForce, int32_t planForce, int32_t officer1, int32_t officer2,
                                    int32_t flag1, int32_t flag2) = nullptr;
    // A battle the player asked for from the system window (kind 0-2), run between
    // the strategy phase's tear-down and set-up; true when it asks for the title.
    bool (*runRequestedBattle)(CGameData& db, int32_t kind) = nullptr;
    // Changes the display mode (false: refused, the mode stays).
    bool (*changeDisplayMode)(int32_t width, int32_t height, int32_t fullScreen) = nullptr;
};
void SetPlayerTurnHooks(const PlayerTurnHooks& hooks);
const PlayerTurnHooks& GetPlayerTurnHooks();

// The screen the player's turn waits on for a request, null while it is not waiting
// (scripted players read it as they read the modal view).
IForceMap* GetWaitingPlayerScreen();

// Names each step of the turn as it runs (tests); null: nothing.
using PlayerTurnTraceFn = void (*)(const char* step);
PlayerTurnTraceFn SetPlayerTurnTrace(PlayerTurnTraceFn trace);

// Puts the player's turn into the month's turn-step table.
void InstallPlayerTurn();
