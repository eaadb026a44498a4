// The life of districts and forces: a district is created with its cities,
// merged into another district of its force, or dissolved when it has lost
// its last city or governor; a force merges into another or ends when its
// last district goes; the armies of a force that ends are dissolved into
// their cities, and its cities become ownerless.
// Also the district's viceroy decision (which dissolves a district without a
// serving governor). The fall of a force shows its full-screen picture
// through the picture service (ui/PictureService.h).
#pragma once

#include <cstdint>
#include <span>

class CGameData;
class IForceMap;

// The first free district slot becomes a district of the force led by the
// viceroy, and the cities move into it. -1 (nothing changed) when no slot is free.
int32_t CreateDistrict(CGameData& db, int32_t viceroy, int32_t force, std::span<const int32_t> cities);
// Merges district `removed` into `kept` of the same force (kept -1: the
// ruler's district, else another district of the force); the ruler's district
// is always the one kept. 1 when done, 0 when nothing was done.
int32_t ReassignDistrictCities(CGameData& db, int32_t removed, int32_t kept);
// Merges the district into another of its force; the force ends when it has
// no other. silent: no fall scene, messages or follow-up steps.
void DissolveDistrict(CGameData& db, int32_t district, int32_t silent, IForceMap* map);
// Ends a force whatever districts it has (the others are merged into the
// first, then that one is dissolved): the path of a force that loses its last
// ruler.
void EndForce(CGameData& db, int32_t force, int32_t silent);
void MergeForceInto(CGameData& db, int32_t absorbed, int32_t absorbing, int32_t quiet, int32_t batch);
void AbandonCity(CGameData& db, int32_t city);
// The cities without a viceroy first, then those without a ruler as governor,
// then the rest (so the ruler's city is abandoned last).
void AbandonForceCities(CGameData& db, std::span<const int32_t> cities);

// The district takes the best of its cities' serving governors as viceroy;
// without one it is dissolved (flag as its silent argument).
void DecideDistrictViceroy(CGameData& db, int32_t district, IForceMap* map, int32_t flag);
// Cancels the executed secret plans of every force whose target is gone or out of reach.
void UpdateSecretPlansForAllForces(CGameData& db);

// Installs, once at start-up, the officer move of the rule hooks, the
// district and city-transfer operations of the event effects and the
// officer allegiance of the treaty rules.
void InstallDistrictRules();
