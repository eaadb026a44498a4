// Steps of the database reset and relink that belong to the rules of other
// collections and subsystems. The database calls each hook in its place; a hook
// that has not been installed yet is skipped. The owners install theirs at
// start-up (and tests install recording ones).
//
// ResetGameData:
//   1. progress pointer; 2. every collection's Reset; 3. for a scenario
//   (saveFormat 0) the forces' hisakuUses and techResearch are zeroed;
//   4. resetTime; 5. RelinkGameData; 6. hook ResetEventManager;
//   7. the online user, user 2, deck and configuration objects are zeroed;
//   8. hook ResetScreenState (the screens' run-time tables kept beside the game,
//      such as the city guide's stages, start over).
// RelinkGameData:
//   1. hooks RebuildOfficerLinks, RebuildDistrictCityLists, RebuildDistrictPrisonerLists;
//   2. facility workers from the action units in use (database);
//   3. the cities' goods on the road from transport and return units (database);
//   4. hook RebuildForceDistrictLists;
//   5. hooks RecomputeForceDependencies, LoadCityDistanceTable, RefreshCityLinks;
//   6. every city's cut-off flag cleared (database), then hook UpdateCutOffCities
//      (which runs the isolation update for every valid force).
#pragma once

#include <cstdint>

class CGameData;

enum class GameDataHook : uint8_t {
    RebuildOfficerLinks,
    RebuildDistrictCityLists,
    RebuildDistrictPrisonerLists,
    RebuildForceDistrictLists,
    RecomputeForceDependencies,
    LoadCityDistanceTable,
    RefreshCityLinks,
    UpdateCutOffCities,
    ResetEventManager,
    ResetScreenState,
    Count
};

using GameDataHookFn = void (*)(CGameData& data);

// Installs (or, with null, removes) a hook; returns the previous one.
GameDataHookFn SetGameDataHook(GameDataHook which, GameDataHookFn fn);
GameDataHookFn GetGameDataHook(GameDataHook which);
const char* GameDataHookName(GameDataHook which);

// Ends the ceasefire between two forces (the treaty rules); used when a
// coalition ends. Arguments: database, force j, force i, the caller's flag.
using EndForceCeasefireFn = void (*)(CGameData& data, int forceA, int forceB, int flag);
EndForceCeasefireFn SetEndForceCeasefireHook(EndForceCeasefireFn fn);
EndForceCeasefireFn GetEndForceCeasefireHook();
