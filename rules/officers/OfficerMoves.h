// Moving an officer between districts and forces. MoveOfficer is the general
// move (status, place, district); ChangeOfficerDistrict is the step every
// move ends in: it registers him with a district (or a foreign district) and
// applies what a change of force means for rank, loyalty, service year,
// stipend, treasures and viceroys. UpdateOfficerAllegiance puts an officer
// whose surroundings changed next to his ruler (a ruler into a suitable city
// of his own district).
#pragma once

#include <cstdint>

class CGameData;
struct RuleHooks;

// status -1 keeps his status; district -1 none; place -1 keeps his place
// (a unit or army place stands for that unit's or army's city); quiet goes to
// the status change, disbandQuiet to the disbanding of his unit, noNews and
// foreignDistrict to ChangeOfficerDistrict. An officer standing in an army is
// not moved.
void MoveOfficer(CGameData& db, int32_t status, int32_t officer, int32_t district, int32_t place, int32_t quiet,
                 int32_t disbandQuiet, int32_t noNews, int32_t foreignDistrict);

// district -1 none; foreignDistrict 0-5 puts him into that foreign district
// instead (any other value into the district). Returns 0 for an officer
// without a record, else 1.
int32_t ChangeOfficerDistrict(CGameData& db, int32_t officer, int32_t district, int32_t noViceroyCheck,
                              int32_t noNews, int32_t foreignDistrict);

// fleeFlag is handed to the flight to a neighbouring city.
void UpdateOfficerAllegiance(CGameData& db, int32_t officer, int32_t fleeFlag);

// Installs MoveOfficer as the officer-move rule hook.
void InstallOfficerMoveHooks(RuleHooks& hooks);
