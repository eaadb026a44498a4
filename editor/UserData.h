// The user's own data at program start and in a new game: the new officers,
// the officer edits, the created items and the tactic edits of the user's
// edit folder.
#pragma once

#include <cstdint>

class CGameData;

// Which user data a new game takes. Default-constructed: none at all (a
// spectator or test campaign stays independent of the documents folder).
struct UserDataOptions {
    bool enabled = false;
    // 0 officer and tactic edits, 1 officer edits only, 2 tactic edits only, 3 neither.
    int32_t editReflection = 3;
    // 0 the created items appear, 1 they do not.
    int32_t newItems = 1;
};
// The options the player set in the system record.
UserDataOptions UserDataOptionsFromSettings();

// The first scenario load at program start: reads the new-officer file (the
// special officers' live records kept); when it is missing, takes the base
// edition's file over. The file is written back after a successful read or
// import, or when there was none; a file that exists but is refused stays as
// it was.
void StartUpUserData(CGameData& db);

// The officer edit table: built from the live officers, the edit file loaded
// (or the base edition's), every edited entry applied, the table freed.
// 1 when an edit file was applied.
int ApplySavedOfficerEdits(CGameData& db);

// Right after the scenario of a new game is chosen and loaded, before the
// user-made officers are counted and placed: the new-officer file (or the base
// edition's, then written back) with the special officers taken from it, then
// the officer edits (options 0 and 1). Run later it would take back the
// placements.
void PrepareUserOfficersForNewGame(CGameData& db, const UserDataOptions& options);
// When the set-up is confirmed and the new game starts: tactic edits (options
// 0 and 2) and created items (new-items option 0).
void PrepareUserDataForNewGame(CGameData& db, const UserDataOptions& options);

// Fills the game flow's start-up hook with StartUpUserData on the program's
// database. Called once at start-up.
void InstallUserDataHooks();
