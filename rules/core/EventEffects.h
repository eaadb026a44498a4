// The event scripts' operations that reshape the world: a force ends, an
// officer founds a new force in a city, a city is evacuated into another, the
// player continues with another officer, two officers marry, and an officer is
// moved to a city with his status.
#pragma once

#include <cstdint>

class CGameData;

// Ends the force through the given district of it (the other districts first
// hand their cities to it).
void EndForceByEvent(CGameData& db, int32_t force, int32_t district);
// The city's force gives it up (it becomes ownerless, its officers free).
// The force's last city ends the force with it; a force that goes on keeps
// its groups away from the city, homed in another of its cities, and a
// district left without a city is dissolved.
void AbandonCityByEvent(CGameData& db, int32_t city);
// Makes the force slot a new force ruled by the officer, holding the city.
// Without a free district slot the ruler and relations change but no district
// is made.
void FoundForceByEvent(CGameData& db, int32_t force, int32_t officer, int32_t city, int32_t gold, int32_t food,
                       int32_t troops);
// Moves the officers, troops, wounded and equipment of city A into city B.
void EvacuateCity(CGameData& db, int32_t fromCity, int32_t toCity);
// The player continues with officer O (-1: no officer); the old player
// officer dies. Statuses change through SetOfficerStatus.
void ReplacePlayerOfficer(CGameData& db, int32_t officer);
// Each takes the other into his last free spouse slot; nothing when either has none.
void MarryOfficers(CGameData& db, int32_t officerA, int32_t officerB);
// Moves the officer, with his status, to the city.
void MoveOfficerToCityByEvent(CGameData& db, int32_t city, int32_t officer);
