// Rebuilding the run-time lists derived from the saved records (a force's
// districts, a district's cities and captive officers, a city's officers by
// status, the foreign tribes' counterparts), the secret-plan effect links and
// the cut-off flags. The database relink runs them after every load.
#pragma once

#include <cstdint>

class CGameData;
struct RuleHooks;

// Every force's and foreign force's district list.
void RebuildForceDistrictLists(CGameData& db);
// Every district's and foreign district's city list.
void RebuildDistrictCityLists(CGameData& db);
// Every district's list of its officers held prisoner (officers 0-1299 only).
void RebuildDistrictPrisonerLists(CGameData& db);
// Every city's four officer lists and every foreign city's officer list.
void RebuildOfficerLinks(CGameData& db);
// Marks the force's cities that its own cities do not connect to the ruler's
// city (the prison city's nearest city of the force while he is a prisoner).
void UpdateForceCutOffCities(CGameData& db, int32_t force);
// Every valid force's cut-off flags (the flags are cleared by the caller).
void UpdateAllCutOffCities(CGameData& db);
// Every city's flag cleared, then every valid force's marked again: the flags
// exactly as a load works them out.
void RebuildCutOffFlags(CGameData& db);

// Installs the relink steps above (and the secret-plan effect rebuild) as
// the database hooks, and the districts' captive-list operations as rule hooks.
void InstallRelinkRules();
// Whether the captive-list rule hooks are the ones InstallRelinkRules
// installs: CDistrict's own adds and removals, touching nothing else.
bool CapturedOfficerHooksInstalled(const RuleHooks& hooks);
