// The list windows as the list selection's views: one view per list code, each running
// the launcher of its code (codes 58, 78 and 120 choose theirs by the running context's
// flags), installed by the windowed program for every list code.
#pragma once

#include <cstdint>

#include "lists/windows/ListLaunchers.h"

struct ListWindowArgs;
class ListSelectionContext;

// The launchers the codes reach.
enum class ListLauncher : int32_t {
    None,
    BattleUnits, Cities, Districts, Forces, TroopTypes, Facilities, PlanActivation, PlanRecords, EditorPlans, Plans,
    Items, KingdomTitles, OnlineRecords, NetUserCards, OfficerRecords, Officers, CourtRanks, Results, Skills, Tactics,
    Techniques, Petitions, EditorCityTechs, Technologies, ForeignTribes, CityTechnologies,
};

// The launcher a code reaches under the context's flags (null: no flags set).
ListLauncher ListLauncherOf(int32_t code, const ListSelectionContext* ctx);
// Runs a launcher; -1 for None.
int32_t RunListLauncher(ListLauncher launcher, const ListLaunchArgs& args);

// The list codes that have a list window.
inline constexpr int32_t kListWindowCodes[] = {24, 28, 35, 43, 52, 54, 58, 61, 66, 74, 76,
                                               78, 81, 82, 91, 92, 98, 107, 120, 186, 193};

// Runs the list window of a selection's level: the code's launcher over the level's
// rows; a details request answers its row.
int32_t RunListWindowView(const ListWindowArgs& args);

// Registers the list windows as the views of every list code; Remove puts back what was
// registered before.
void InstallListWindows();
void RemoveListWindows();
