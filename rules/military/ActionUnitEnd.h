// Ending the groups that carry officers, troops and goods away from a city:
// an action unit ended before its command is carried out (its refunds and
// returns by command kind), an army dissolved after its campaign (troops,
// wounded, siege engines and goods back into a city, its officers back into
// the city or moved on to the target city), and the action units that were
// suspended while their members marched with an army.
#pragma once

#include <cstdint>
#include <span>

class CGameData;
class CCity;
class CGunzei;
struct RuleHooks;

// Ends action unit 0-1299 before its command runs. Unless quiet, the player's
// district hears what the unit was making, developing or researching. Secret
// plan development refunds 3 gold, research refunds its cost, transports and
// returns hand their troops and goods to the unit's city; the members stand in
// that city again and the unit is released.
void DisbandActionUnit(CGameData& db, int32_t unit, int32_t quiet);

// A city changes hands: the work its former holders' units were doing there
// (command kinds 0-9: the facility work, research, search and recruitment, and
// secret-plan development) ends through DisbandActionUnit, whoever the members
// are and wherever they stand; a unit of newForce (-1: none) goes on. The
// units of the officers who stand in the city are ended by the transfer's own
// walk; these are the ones whose members are away (lent to an army).
void EndCityWorkOfOtherForces(CGameData& db, int32_t city, int32_t newForce, int32_t quiet);

// An officer goes over to newForce (-1: none): the action unit he is in ends
// (DisbandActionUnit) unless it is newForce's, so nobody works on for a force
// he left. Every change of an officer's force passes here.
void EndUnitOfOfficerLeavingForce(CGameData& db, int32_t officer, int32_t newForce, int32_t quiet);

// Dissolves army 0-41 into the target city (-1 or a missing city: the army's
// own city). quiet goes to the status changes of its officers. An army
// without a valid own city is not touched.
void ReturnArmyToCity(CGameData& db, int32_t army, int32_t targetCity, int32_t quiet);

// Dissolves army 0-41 of a force that is ending into its own city as
// ReturnArmyToCity does, but its soldiers and wounded
// scatter with their force: the city keeps the troops and wounded it held.
// Its siege engines and goods are left in the city, and its officers stand in
// it with the units the army had suspended.
void DissolveArmyOfEndingForce(CGameData& db, int32_t army, int32_t quiet);

// The army's five carried goods into the city's amounts 2-6 (null: the
// army's own city; nothing when that is missing).
void UnloadArmyGoods(CGameData& db, CGunzei& army, CCity* city);

// Action units of the city that were suspended: the flag is cleared; a unit
// whose members all serve in the city again takes back its members of the
// city's force, any other is released with its members standing in the city.
// A unit with a member still in an army stays suspended until that army
// returns.
void RestoreSuspendedUnits(CGameData& db, int32_t city);

// Suspended action units that list one of the officers (who marched with an
// army and will not come back into the unit) end: their members still in the
// unit stand in its home city, and the unit is released. Units of keepCity
// (-1: none) are left to RestoreSuspendedUnits.
void ReleaseSuspendedUnitsOf(CGameData& db, std::span<const int32_t> officers, int32_t keepCity);

// An officer marching with an army leaves it for good (he dies or is taken out
// of the game): his troop unit's soldiers and wounded stay with the army as its
// carried troops, his unit is emptied, he stops being its adjutant, a unit
// that lent him ends, and he stands in the army's city again. An army left
// without units returns to its own city (quiet goes to the status changes of
// its officers); an army that lost its leader is led by the best of the
// leaders of its remaining units. Nothing happens for an officer in no army.
void TakeOfficerOutOfArmy(CGameData& db, int32_t officer, int32_t quiet);

// Installs DisbandActionUnit as the disbanding rule hook.
void InstallActionUnitEndHooks(RuleHooks& hooks);
