// A foreign army in the field at the city where it stands: a tribe that likes
// the city's force brings a gift and goes home; otherwise it may demand
// tribute from the player's capital district, and when it gets nothing it
// plunders by the city's facility value. Then the army may go home by chance,
// and a worn army may be resupplied.
#pragma once

#include <cstdint>

class CGameData;
class IForceMap;

// What one army took at one city.
struct ForeignArmyTake {
    int32_t army = -1;
    int32_t city = -1;
    bool facilityDestroyed = false;
    int32_t food = 0;
    int32_t troops = 0;
    bool Any() const { return facilityDestroyed || food > 0 || troops > 0; }
};

// The army's month at its city: the city action (when the city belongs to a
// force), the withdrawal chance, the resupply.
void RunForeignArmyMonth(CGameData& db, int32_t army, IForceMap* map);

// The steps, open for tests. The gift and the tribute answer 1 when they ran
// (which ends the city action).
int32_t TryTribeGift(CGameData& db, int32_t army, IForceMap* map);
int32_t DemandTribute(CGameData& db, int32_t army, IForceMap* map);
void PlunderCity(CGameData& db, int32_t army, ForeignArmyTake& take);
// At most 1000 attempts, however few facilities fell.
void DestroyFacilities(CGameData& db, int32_t army, ForeignArmyTake& take);
void TryArmyWithdrawal(CGameData& db, int32_t army, IForceMap* map);
void ResupplyForeignArmy(CGameData& db, int32_t army, IForceMap* map);

// Band 0-9 of a facility value: how many of 900, 800, ..., 100 it is below.
int32_t FacilityBand(int32_t value);
// What the tribe asks of a district, by the city's facility band.
int32_t TributeMoneyDemand(int32_t money, int32_t band);
int32_t TributeFoodDemand(int32_t food, int32_t band);
