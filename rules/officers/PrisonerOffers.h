// At the month end each city's prisoners are asked whether they would serve
// the force that holds them. Those willing and convinced enough are offered to
// the player in a list (the player's force) or taken by rule (a computer
// force); the chosen ones become serving officers of the city.
#pragma once

#include <cstdint>
#include <span>

class CGameData;

// The force's persuader: its serving officer with the highest intelligence,
// officer 417 counting at least 100 and the ruler at least 70; -1 when none.
int32_t GetForcePersuader(CGameData& db, int32_t force);

// The prisoners of the city who agree to join and whose score, less P1121 per
// point of honour, reaches P992 (list order); returns their number.
int32_t ListWillingPrisoners(CGameData& db, int32_t city, std::span<int32_t> out);
// Does nothing when the city has no district, no force, no ruler or no prisoners.
void RecruitWillingPrisoners(CGameData& db, int32_t city);
