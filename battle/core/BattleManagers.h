// The program-wide battle objects built once at start-up (the BattleManagers
// step) and torn down at exit.
#pragma once

// Registers the BattleManagers start-up step.
void InstallBattleStartupSteps();
// The step's work: the node-pool record emptied, the statistics block reset, and the
// map view, the battlefield object manager, the ground grid, the unit manager
// and the battle scene made (once).
bool StartBattleManagers();
void StopBattleManagers();
