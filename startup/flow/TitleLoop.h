// The title loop of the program: the title screen, then the main menu host. What the host's
// answer starts:
//   0 new game   the game flow's newGame (SetUpNewGame over the chosen pair)
//   1 load       the game flow's loadGame
//   2, 3         the edit and option menus, then the host again
//   4 online     not built yet: logged once a run, the host again
//   5 quit       the question "5025"; yes quits, no shows the host again
// A screen change in the set-up's configuration rebuilds the host at the configuration step
// with the same pair. The title ended by its idle timeout plays the opening again. After the
// menus the host returns directly; after a game (or a load) the title screen comes first.
#pragma once

#include <cstdint>

#include "frame/GameFlow.h"
#include "startup/flow/MenuHost.h"

inline constexpr int32_t kQuitQuestionMessage = 5025;

// What the host's entries 2, 3 and 4 open (null: the title's edit and option menus, and for
// the online mode a log line, once a run). Tests put their own here.
struct TitleMenuRunners {
    void (*editMenu)() = nullptr;
    void (*optionMenu)() = nullptr;
    void (*online)() = nullptr;  // null: logged once, nothing else
};
TitleMenuRunners& GetTitleMenuRunners();

// The game flow's titleMenu.
TitleChoice RunTitleLoop();
// The game flow's newGame: the pair the last host chose, started as a new game.
bool StartChosenNewGame();
// The pair the last host chose (-1 none).
SetUpChoice LastSetUpChoice();
// The opening until the movie player is installed: logged once.
void PlayOpeningSeam();

// Fills the game flow's titleMenu, newGame and (when empty) opening with the above.
void InstallTitleLoop();
