// The main screen's new-district (command 29), district management (31), stipend raise
// (32) and punishment (35) runners, and the month end's stipend picker, installed by one
// call for the windowed program.
#pragma once

class CGameData;

// Puts the runners into the command table and the stipend dialog behind the month-end
// choices (over the database given).
void InstallOrdinanceCommands(CGameData& db);
// Takes them out again (the headless choices come back).
void RemoveOrdinanceCommands();
