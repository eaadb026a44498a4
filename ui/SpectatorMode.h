// The program-wide spectator flag: set while no force is controlled by the
// player (a game of computer forces only). While it is set the player
// queries of the rules answer "none" and the AI marks the force map busy.
#pragma once

void SetSpectatorMode(bool on);
bool IsSpectatorMode();
