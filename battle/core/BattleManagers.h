// The program-wide battle objects built once at start-up (the BattleManagers
// step) and torn down at exit.
#pragma once

// Registers the BattleManagers start-up step.
void InstallBattleStartupSteps();
// The step's work: the node-pool record emptied and the statistics block reset.
bool StartBattleManagers();
void StopBattleManagers();
