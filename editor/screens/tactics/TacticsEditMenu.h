// The title's tactics entry: the scenario's tactics with the user's edits applied, the
// list of the tactics that cost anything, and on a chosen one the tactics editor; when the
// list is left after an editor applied a change, the tactics edit file is written.
#pragma once

#include <cstdint>
#include <vector>

#include "rules/sorting/ColumnDescriptor.h"

class CGameData;
class CTacticsEditManager;

inline constexpr int32_t kTacticsListCode = 160;
inline constexpr int32_t kTacticsListKind = 92;
inline constexpr int32_t kTacticsListPriority = 0x58000;
// The tactic set's "番号" column, by which the list is sorted.
inline constexpr int32_t kTacticsNumberColumn = 22;

// The rows of the list: the valid tactics 0-254 whose cost is above 0, by id.
std::vector<ListItem> TacticsEditListItems(CGameData& db);
// Steps after the scenario load: the edit data made, loaded and applied, the list run
// (editors opening from it), the file written when an editor applied anything, the edit
// data released. Answers the list selection's result.
int32_t RunTacticsEditList(CGameData& db);
// The edit menu's entry: scenario 0 loaded afresh, then the list on the program's game.
void RunTacticsEditMenu();
// The edit data of the list that runs now (null outside it).
CTacticsEditManager* RunningTacticsEditManager();

// The tactics list's editor (list kind 92) and the title's edit-menu entry.
void InstallTacticsEditor();
void RemoveTacticsEditor();
