// The six foreign tribes' month: their timers run down and their standing
// grows, hired armies whose work is done go home, a tribe may approach the
// player, armies in the field act where they stand, march and raid, and from
// the second year on a tribe may invade. Also the forming and the withdrawal
// of a tribe's army, which the negotiation and the battle outcome use too.
//
// Every operation takes the force map of the month (null when none is shown:
// the rules run the same, nothing is drawn).
#pragma once

#include <array>
#include <cstdint>

class CGameData;
class IForceMap;

// Invasion chances in percent: 4 x foreign force + season (month mod 12 / 3).
using ForeignInvasionTable = std::array<uint8_t, 24>;
inline constexpr int32_t kForeignInvasionResource = 1550;

// Reads the chances from resource 1550 (exactly 24 bytes). A missing resource
// or another size leaves every chance 0, writes one log line and answers false.
bool LoadForeignTribeInvasionTable();
const ForeignInvasionTable& GetForeignTribeInvasionTable();
void SetForeignTribeInvasionTable(const ForeignInvasionTable& table);

// The month of the tribes (step 13 of the month end).
void RunForeignTribesMonth(CGameData& db, IForceMap* map);

// Forms the foreign force's army at the city. True when the army took the
// field; false (and nothing changed) when a record is missing or no officer
// could be found for it.
bool LaunchForeignArmy(CGameData& db, int32_t foreignForce, int32_t city);
// The messages, sounds and map effects of a launch.
void AnnounceForeignInvasion(CGameData& db, int32_t foreignForce, int32_t city, IForceMap* map);
// The army goes home: first the announcement (defeated 1 only after a lost
// battle), then the withdrawal.
void AnnounceForeignArmyWithdrawal(CGameData& db, int32_t army, int32_t defeated);
void WithdrawForeignArmy(CGameData& db, int32_t army, IForceMap* map);
// The next city of an army without a contract target; -1 when none.
int32_t ChooseNextArmyCity(CGameData& db, int32_t army);
// The army marches to its contract target or its next city.
void MoveForeignArmy(CGameData& db, int32_t army, IForceMap* map);
// The quarterly invasion try (only while no army is in the field).
void StartForeignInvasion(CGameData& db, IForceMap* map);

// Parts of the launch, open for the deal rules and tests.
int32_t ForeignArmyOfficerCount(CGameData& db, int32_t city);
int32_t ForeignUnitTroops(CGameData& db, int32_t foreignForce, int32_t city, int32_t officer);
int32_t ForeignArmyFood(CGameData& db, int32_t foreignForce, int32_t city);
