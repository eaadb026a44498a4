// Amount setters of district, city, force and officer records that clamp
// instead of failing: district gold and food (0..10,000,000), city troops and
// second troops (0..999,999), the running plan's turns (0..12), officer
// loyalty (0..255). Ids that name no record change nothing.
#pragma once

#include <cstdint>

class CGameData;

// District word 1 (gold) and word 2 (food).
void SubtractDistrictGold(CGameData& db, int32_t district, int64_t amount);
void SetDistrictGold(CGameData& db, int32_t district, int64_t amount);
void AddDistrictFood(CGameData& db, int32_t district, int64_t amount);
void SubtractDistrictFood(CGameData& db, int32_t district, int64_t amount);
void SetDistrictFood(CGameData& db, int32_t district, int64_t amount);
// City troops (word 31) and second troops (word 32).
void SubtractCityTroops(CGameData& db, int32_t city, int64_t amount);
void SetCityTroops(CGameData& db, int32_t city, int64_t amount);
void AddCitySecondTroops(CGameData& db, int32_t city, int64_t amount);
void SetCitySecondTroops(CGameData& db, int32_t city, int64_t amount);
// The running plan's turns left (the plan effects follow).
void AddForceHisakuTurns(CGameData& db, int32_t force, int32_t amount);
// Stored loyalty += / -= amount, clamped to 0..255.
void AddOfficerLoyalty(CGameData& db, int32_t officer, int32_t amount);
void SubtractOfficerLoyalty(CGameData& db, int32_t officer, int32_t amount);
