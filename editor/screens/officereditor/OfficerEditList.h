// The title's officer edit entry: the scenario's officers with the user's edits (and the
// edited tactics) applied, the list of the officers the edit data may change, and on a
// chosen one the officer editor in edit-data mode; when the list is left after an editor
// applied a change, the officer edit file is written.
#pragma once

#include <cstdint>
#include <vector>

#include "rules/sorting/ColumnDescriptor.h"

class CGameData;

inline constexpr int32_t kOfficerEditListCode = 157;
inline constexpr int32_t kOfficerEditListPriority = 0x58000;

// The rows: officers 0-1499 in use whose values the edit data may change, by name.
std::vector<ListItem> OfficerEditListItems(CGameData& db);
// Steps after the scenario load: the edit data made, loaded and applied (with the edited
// tactics), the list run, the file written when an editor applied anything, the edit data
// released. Answers the list selection's result.
int32_t RunOfficerEditList(CGameData& db);
// The edit menu's entry: scenario 0 loaded afresh, then the list on the program's game.
void RunOfficerEditMenu();

// The officer list's editor (list kind 78) and the title's edit-menu entry.
void InstallOfficerEditor();
void RemoveOfficerEditor();
