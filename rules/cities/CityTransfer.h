// A city changing hands: TransferCityToDistrict moves a city, and everything
// that hangs on it (officers, prisoners, units, armies, facility results,
// technologies, treaties' targets), from its district and force to another
// district and its force, in a fixed order. Its companions release the
// prisoners the new holder frees, settle the player's own officer standing in
// the city, mark the cities cut off from their ruler and report facilities.
#pragma once

#include <cstdint>

class CGameData;
class IForceMap;
struct FieldSpec;

// city 0-39 (others do nothing); district -1 leaves the city ownerless; quiet:
// no messages; keepOfficers: the city's officers go with it (a peaceful
// handover) instead of fleeing or being captured; batch: part of a larger
// operation (no recollection of a fallen force, no isolation or secret-plan
// update, passed on as the no-follow-up flag); map: the force map to refresh, or null.
void TransferCityToDistrict(CGameData& db, int32_t city, int32_t district, int32_t quiet, int32_t keepOfficers,
                            int32_t batch, IForceMap* map);
// Before the force gives the city up: its armies out of the city and its
// units whose leader stands away from it (or marches with those armies) make
// another city of the force their home, the one its leavers would flee to
// (else the ruler's city, else its first), and the armies' officers move to
// that city's roster. Nothing when the force keeps no other city.
void KeepAwayGroupsOfAbandonedCity(CGameData& db, int32_t city);
// Prisoners of the new force or of its allies are released (newForce -1: none).
void ReleaseCityPrisoners(CGameData& db, int32_t city, int32_t newForce, int32_t quiet);
// The player's own officer standing in the city meets its holder.
void ResolvePlayerOfficerCity(CGameData& db, int32_t city, int32_t quiet);
// Recomputes the route rows and every force's cut-off cities; a city newly cut
// off loses troops, and the changes are announced.
void UpdateCityIsolation(CGameData& db);
// Rewrites the result record of facility slot 0-479; -1 in state, value or
// value2 leaves that field alone.
void WriteFacilityResult(CGameData& db, int32_t slot, int32_t state, int32_t value, int32_t value2);
// Moves into district the action units whose unitField holds value and the
// led armies whose armyField holds it (the unit's home city or district, the
// army's city or district).
void MoveUnitsAndArmiesToDistrict(CGameData& db, const FieldSpec& unitField, const FieldSpec& armyField,
                                  int32_t value, int32_t district);
