// The start-up screens in the program: what the game flow's title, load and reload hooks run,
// and what the start-up holds for them.
//
// Until the main menu exists the title loop is: the title screen, then the load screen; a
// load plays on, a cancel shows the title again. A title ended by its idle timeout shows the
// title again at once.
#pragma once

#include <cstdint>

#include "frame/GameFlow.h"

// Holds the start-up screens' image sets (83 and 88, the scenario cards' and the save
// screens') for the program's run and loads the shared dialog background;
// ReleaseStartupResources gives them back.
void PreloadStartupResources();
void ReleaseStartupResources();

// The game flow's titleMenu: the title screen until it is clicked (Load), or Quit when the
// program quits.
TitleChoice RunStartupTitleMenu();
// The game flow's loadGame: a save named for the run (--load) is loaded by name without a
// screen; otherwise the load screen runs. True when a game was loaded.
bool RunStartupLoadGame();
// The game flow's restartFromLoad (game state 4): refused for a restart value outside 0-8;
// otherwise the game the load screen loaded plays on (the file is not read again).
bool RestartFromLoadedGame(int32_t value);

// Fills the game flow's titleMenu, loadGame and restartFromLoad with the three above, gives the
// start-up plates to the dialogs (the bars of GetBarRect) and installs the regional map seam
// (none yet: the map form of a list selection is refused, logged once).
void InstallStartupScreens();
