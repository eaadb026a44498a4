// Puts the order dialogs' runners into the main screen's command table: move (row 22),
// diplomacy (27), foreign tribes (28), reward (33) and court ranks (34). The windowed
// program installs them; headless runs and tests keep the table's own rows.
#pragma once

void InstallOrderCommands();
void RemoveOrderCommands();
