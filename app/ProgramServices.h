// Puts the start-up work of every subsystem that has landed into the frame's
// start-up sequence, and undoes it at shutdown.
#pragma once

void InstallProgramServices();
// After start-up: the first screen the game flow shows.
void ShowFirstScreen();
void StopProgramServices();
