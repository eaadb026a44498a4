// Foreign-tribe look-ups (a foreign force's tribe entry and its army in the
// field, the cities through which a tribe can be called against a force, the
// tribes that can be called) and the values of the deals a force's envoy
// proposes to a tribe, from banded balance parameters. Foreign force 0 is never
// a partner: the deal rules give it the neutral value.
#pragma once

#include <cstdint>
#include <span>

class CForeigner;
class CGameData;

// --- look-ups ------------------------------------------------------------------------------
// The entry named by the foreign force's state record (word 43 bits 27-30,
// signed); null when the foreign force is missing or not valid, or the entry is.
CForeigner* GetForeignTribeOfForce(CGameData& db, int32_t foreignForce);
// The tribe of a foreign army in the field, null when it is not in the field.
CForeigner* GetForeignTribeOfArmy(CGameData& db, int32_t foreignArmy);
// The first foreign army 0..5 in the field belonging to the foreign force
// (0..5); -1 otherwise.
int32_t GetFieldForeignArmy(CGameData& db, int32_t foreignForce);
int32_t IsForeignArmyInField(CGameData& db, int32_t foreignForce);
// Foreign armies in the field (0..6).
int32_t CountForeignArmiesInField(CGameData& db);
// 1 when an army in the field of another foreign force (any, for an id above
// 5) stands in the city (below 40).
int32_t IsOtherForeignArmyAtCity(CGameData& db, int32_t city, int32_t foreignForce);
// The cities of the tribe's area without another tribe's army, held by a force
// other than the target that is free to act against it, bordering the target.
int32_t ListForeignTribeCities(CGameData& db, int32_t foreignForce, int32_t targetForce, std::span<int32_t> out);
// Foreign forces 1..5 that can be called against the target force.
int32_t ListCallableTribes(CGameData& db, int32_t targetForce, std::span<int32_t> out);
// Valid foreign forces other than 0, and 0 while its army is in the field (id order).
int32_t ListPartnerForeignForces(CGameData& db, std::span<int32_t> out);

// --- band tables -------------------------------------------------------------------------
// Each returns the value of the balance parameter its band names (or the
// neutral value stated in the table).
int32_t EnvoyAbilityBand(int32_t negotiation);
int32_t RulerAffinityBand(int32_t affinityBand);
int32_t TribeAttitudeBand(int32_t attitude, bool planSeven);
int32_t ForceStrengthBand(int32_t techValue16, bool forceExists);
int32_t ForceSizeBand(int32_t kind, int32_t cityCount);
// Share A (shareB false) or B: the band parameter for a city count and a type 1..5.
int32_t TribeShareBand(bool shareB, int32_t cityCount, int32_t type);
int32_t AttitudeShareBand(int32_t attitude);
int32_t EnvoyShareBand(int32_t negotiation);

// --- deal values -----------------------------------------------------------------------------
// The envoy's negotiation value: adjusted politics, plus parameter 545 while
// his force executes plan 7 proposed and boosted; 0 for a missing officer.
int32_t GetOfficerBestAbilityWithBonus(CGameData& db, int32_t officer);
// The tribe's attitude towards a force (0 for a force id outside 0..39).
int32_t GetTribeAttitude(const CForeigner& tribe, int32_t force);
// Proposal kinds 8..11 of an envoy to a foreign force; 0 for a missing record
// or another kind. *outBase (may be null) receives the base share.
uint32_t EvaluateForeignTribeDeal(CGameData& db, int32_t kind, int32_t foreignForce, int32_t envoy,
                                  int32_t* outBase);
int32_t GetTribeShareA(CGameData& db, int32_t foreignForce, int32_t force);
int32_t GetTribeShareB(CGameData& db, int32_t foreignForce, int32_t force);
int32_t GetAttitudeShare(CGameData& db, int32_t foreignForce, int32_t force, int32_t amount);
int32_t GetEnvoyShare(CGameData& db, int32_t envoy, int32_t amount);
// Parameter 647 + index for 0..12, else 0.
int32_t GetIndexedDealValue(int32_t index);
