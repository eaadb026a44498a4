// Loading a saved game into the running program and going on from it.
//
// The save is staged and checked whole before the running game changes
// (LoadGameFromSaveFile: header, byte count and sum, the save's scenario, the
// database's own checks of every block and of every record's ids, links and
// ranges). Once it is in, what the previous game left outside the database is
// forgotten (ForgetPreviousGame) and the next strategic session starts as the
// save's header says
// (SessionStartForSaveFlags: a save between months runs its month end first).
// A refused save changes nothing: the running game, its run-time state and
// the session's start stay as they were, and the reason goes to the log.
//
// The title's "load" and a reload (game state 4) take the same path; so does
// the campaign runner's read-back of its saves between months.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

enum class GameLoadResult : int32_t {
    Ok = 0,
    BadName,         // not a bare file name inside the save folder
    NoSave,          // nothing was named and the save folder holds no save
    Missing,         // no such file in the save folder
    NotASave,        // the file does not start as a save does
    WrongVersion,    // a save of another format version
    Damaged,         // the body does not match its header (length or sum), or a record
                     // holds an id, a link or a value the game cannot take (see the log)
    ScenarioFailed,  // the save's scenario could not be loaded
    Refused,         // the database refused a block (see the log)
};

// A name a user may give for a save: a bare file name of at most 255 bytes,
// with no folder separator, no drive, no ".." and no control character.
bool IsSaveFileNameAllowed(std::string_view name);
// The reason as one line of text ("the save is damaged ...").
const char* DescribeGameLoadResult(GameLoadResult result);

// Loads the save `name` (a file in the save folder) into the program's
// database as above. On success the next session's start is set; on failure
// the log reads "load <name> refused: <reason>".
GameLoadResult LoadSavedGame(std::string_view name);

// Forgets the run-time state a game keeps outside the database: the AI's work
// record, the sort keys' scores and references, the last battle's results and
// after-battle record, the shared generator, the city view's facility work
// flags. A new game and a load start from here as the program does after
// start-up.
void ForgetPreviousGame();

// --- the program's load hooks ------------------------------------------------------------
// Which save the title's "load" and a reload take until the load screen
// exists: this name (the command line's --load), or with none the newest
// save slot (the one the load screen marks newest).
void SetSaveToLoad(std::string_view name);
const std::string& GetSaveToLoad();
// The result of the last load the hooks tried (Ok before any).
GameLoadResult GetLastGameLoadResult();
// The game flow's loadGame: loads the chosen save; true when a game was loaded.
bool LoadChosenGame();
// The game flow's restartFromLoad (game state 4): refused for a restart value
// outside 0-8 (the load screen's own condition), else as LoadChosenGame.
bool RestartFromChosenGame(int32_t value);
// Fills the game flow's loadGame and restartFromLoad with the two above.
void InstallGameLoad();
