// The game flow: start-up of the game, the title loop, strategic play, the
// online mode and the shutdown. The screens themselves belong to later parts
// of the program; they fill the hooks below. With no hooks filled the title is
// an empty screen and the program quits when the window closes.
#pragma once

#include <cstdint>
#include <string>

// What the title menu chose.
enum class TitleChoice : int32_t { NewGame = 0, Load = 1, Online = 2, Quit = 3 };

struct GameFlowHooks {
    // Start-up and title.
    void (*opening)() = nullptr;                  // the opening animation
    TitleChoice (*titleMenu)() = nullptr;         // null: an empty title until the window closes
    bool (*newGame)() = nullptr;                  // new-game set-up; true when a game was set up
    bool (*loadGame)() = nullptr;                 // the load screen; true when a game was loaded
    void (*strategicPlay)() = nullptr;            // one strategic session (until the game-state word is set)
    bool (*restartFromLoad)(int32_t value) = nullptr;  // game state 4: load again; true to play on
    void (*ending)(int32_t kind, int32_t officer) = nullptr;  // game state 2
    void (*furtherExit)() = nullptr;              // game state 3
    void (*onlineMode)() = nullptr;               // RunOnlineMode
    // Data.
    // The balance table's reset (reload from its file): false when the table
    // could not be loaded, with what failed (file and folder) in *failure.
    bool (*reloadBalanceTable)(std::string* failure) = nullptr;
    bool (*loadScenarioFile)(int32_t n) = nullptr;  // loads scenario file n into the database
    // What failed when scenario file n could not be loaded (file and folder),
    // for the start-up's error box.
    std::string (*describeScenarioFailure)(int32_t n) = nullptr;
    void (*resetGameData)() = nullptr;
    void (*refreshCityLinks)() = nullptr;
    // After the first scenario load at start-up: the user's own data (new officers).
    void (*userDataAtStartUp)() = nullptr;
    // Shutdown.
    void (*fadeOutMusic)(uint32_t ms) = nullptr;
    void (*resetOnline)() = nullptr;
};

void SetGameFlowHooks(const GameFlowHooks& hooks);
GameFlowHooks& GetGameFlowHooks();

// Loads scenario file 0, stores n as the current scenario, loads file n when
// n >= 1, then resets the game data and refreshes the city links. Logs
// "failed to load scenario %d\n" when file n fails. Returns 1 on success, 0 on failure.
int32_t LoadScenario(int32_t n);
// The start-up of the game: reloads the balance table, loads scenario 0, takes
// the user's data in (hook), plays the opening. Returns 0, or kStartupErrorGameData when the balance table or
// scenario 0 could not be loaded (missing, damaged, or records the game cannot
// take): then the error box has named the file and folder, nothing after it
// ran, and the caller ends the program as after a failed start-up.
int32_t StartUpGame();
// The title loop; returns when the player quits or the window closes.
void RunGameMain();
// Runs strategic play until its game-state word ends it, then clears the word.
void RunStrategicPlay();

// Shutdown: the music fades out over 2000 ms, the online session is reset, and
// start-up is undone (the log writes "Close\n"). Returns; the caller exits.
void RunShutdown();
// RunShutdown, then ends the process with status 0. Does not return.
[[noreturn]] void ShutDownGame();
// Ends the program at once unless it is already ending: marks it as ending,
// destroys the main window and exits with status 1.
void EndGameProcess();
bool IsProgramEnding();

inline constexpr uint32_t kShutdownMusicFadeMs = 2000;
