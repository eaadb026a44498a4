// The event scripts' operations that reshape the world: a force ends, an
// officer founds a new force in a city, a city is evacuated into another, the
// player continues with another officer, two officers marry, and an officer is
// moved to a city with his status.
#pragma once

#include <cstdint>
#include <span>

class CGameData;
class IForceMap;

// District and city operations of the district and treaty rules that these
// effects call (installed by their owner). An operation that is not installed
// is reported as a missing operation and does nothing.
struct DistrictEventOperations {
    // ReassignDistrictCities (removed district, kept district or -1): 1 when done.
    int32_t (*reassignDistrictCities)(CGameData& db, int32_t removed, int32_t kept) = nullptr;
    void (*dissolveDistrict)(CGameData& db, int32_t district, int32_t silent, IForceMap* map) = nullptr;
    void (*transferCityToDistrict)(CGameData& db, int32_t city, int32_t district, int32_t quiet,
                                   int32_t keepOfficers, int32_t batch, IForceMap* map) = nullptr;
    void (*cancelDistrictTargets)(CGameData& db, std::span<const int32_t> cities, std::span<const int32_t> forces,
                                  int32_t reason, int32_t quiet) = nullptr;
};
DistrictEventOperations& GetDistrictEventOperations();
DistrictEventOperations SetDistrictEventOperations(const DistrictEventOperations& operations);

// Ends the force through the given district of it (the other districts first
// hand their cities to it).
void EndForceByEvent(CGameData& db, int32_t force, int32_t district);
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
