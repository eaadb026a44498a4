// The take-over of a force in a game the computer plays alone: the person watching
// chooses a force and plays on as its ruler. The main screen's take-over button asks
// and lists the forces; this is what its confirmation does to the game.
#pragma once

#include <cstdint>

class CGameData;

// Makes the force the player's and ends the spectator mode: the force is marked the
// player's and every other force the computer's. False, with nothing changed, when
// there is no such force or it has no ruler.
bool TakeOverForceAsPlayer(CGameData& db, int32_t force);
