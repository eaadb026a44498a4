// Puts the start-up work of every subsystem that has landed into the frame's
// start-up sequence, and undoes it at shutdown.
#pragma once

struct ProgramServiceOptions {
    // --headless: no screens for the months; the sound plays to the null output unless
    // VEXOR_AUDIO says otherwise.
    bool headless = false;
    // The player's input comes from a script on the headless video backend (the program
    // tests): the screens that wait for the player (the list selection, the event scene,
    // the secret plans' dialogs and animation) are installed as in a window. Without it a
    // run on the headless backend keeps their headless forms, which wait for nobody.
    bool scriptedInput = false;
};

void InstallProgramServices(const ProgramServiceOptions& options);
inline void InstallProgramServices(bool headless) { InstallProgramServices(ProgramServiceOptions{headless, false}); }
// After start-up: the first screen the game flow shows.
void ShowFirstScreen();
void StopProgramServices();
