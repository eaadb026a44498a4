// Puts the start-up work of every subsystem that has landed into the frame's
// start-up sequence, and undoes it at shutdown.
#pragma once

// headless: the sound plays to the null output unless VEXOR_AUDIO says otherwise.
void InstallProgramServices(bool headless);
// After start-up: the first screen the game flow shows.
void ShowFirstScreen();
void StopProgramServices();
