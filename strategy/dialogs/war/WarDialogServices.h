// The war command dialogs' place in the program: the main screen's command rows 23-25
// (summons, sortie, punitive expedition) get their runners, and the war phases get the
// windowed player choices (departure city list, questions, the sortie dialogs).
#pragma once

void InstallWarDialogs();
void RemoveWarDialogs();
