// Connects the database to the program frame's game flow: the flow's scenario
// load, data reset and balance-table reload call the database through these.
#pragma once

// Fills the game flow's loadScenarioFile, describeScenarioFailure,
// resetGameData and reloadBalanceTable hooks (the other hooks keep what they
// hold). Called once at start-up.
void InstallDatabaseFlowHooks();
