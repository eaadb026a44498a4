// The talent promotion steps of the player force's turn.
#pragma once

#include <cstdint>

class CGameData;

// Once per turn of the player's force, after its due commands: the discovery
// event, the expedition stage, the chosen training, the expedition start and
// the training offer, in this order. Other forces: nothing.
void RunTalentMonthlySteps(CGameData& db, int32_t force);
