// The start of a new game chosen in the main menu: over the scenario the set-up loaded, the
// chosen force becomes the only player force, the game salt and the player's options go into
// the progress record, the user's own tactics and items come in, and the next strategic
// session starts as a new game.
#pragma once

#include <cstdint>

class CGameData;

// The options of a new game, as the system record holds them.
struct NewGameOptions {
    int32_t difficulty = 0;      // 0-2
    int32_t lifespanMode = 0;    // 0-2
    int32_t deathInBattle = 0;   // 0-2
    int32_t goldIncome = 0;      // 0-3
    int32_t foodIncome = 0;      // 0-3
    int32_t recruitment = 0;     // 0-3
    bool promotionOff = false;   // talent promotion switched off for this game
};
// The options of the system record (each clamped to its range).
NewGameOptions NewGameOptionsFromSettings();

inline constexpr int32_t kMaxNewGameSalt = 32767;

// Over a database that holds a freshly loaded scenario: every force's player flag cleared but
// the ruler force's, the game salt and the options written into the progress record. False,
// with nothing changed, for a force that does not exist (or 40 and above), a salt outside
// 0..32767 or an option outside its range.
bool PrepareNewGame(CGameData& db, int32_t rulerForce, int32_t salt, const NewGameOptions& options);

// The salt of a new game: the one given on the command line (--seed), or one taken from the
// clock. -1 clears a given one.
void SetNewGameSeed(int32_t seed);
int32_t NextNewGameSalt();

// The new game of the main menu's set-up, over the scenario it loaded (scenario is the number
// it chose; it must be the one loaded): PrepareNewGame with the settings' options, the user's
// tactic edits and created items (the user-made officers came in and were placed before, at the
// scenario choice), the previous game forgotten, the play time restarted, and a new-game
// session start. False (logged, nothing changed) when the pair is refused.
bool SetUpNewGame(int32_t rulerForce, int32_t scenario);
