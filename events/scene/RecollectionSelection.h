// Which recollection entries the ending shows and in what order: the eligibility and
// superseding tests, the score, the pick of the eight best and their date order, and
// the year an entry's text names. Pure functions over the game data.
#pragma once

#include <array>
#include <cstdint>
#include <string>

class CGameData;

inline constexpr int kRecollectionPicks = 8;
inline constexpr int32_t kRecollectionMessageBase = 5082;  // an entry's text: 5082 + kind code
inline constexpr int32_t kFlaggedBonus = 100;
inline constexpr int32_t kLandmarkBonus = 200;

// The entry at index 0-119 exists, its kind exists, and what it tells still holds
// (regions held, officers still serving); false for an index out of range.
bool IsRecollectionEligible(CGameData& db, int32_t index);
// A later or more telling entry of the same month and force covers this one.
bool IsRecollectionSuperseded(CGameData& db, int32_t index);
// The kind's importance with the bonuses of the entry; -1 when it or its kind is missing.
int32_t RecollectionScore(CGameData& db, int32_t index);
// The entry ids to show (at most eight, by date; an entry of kind code 12 counts one
// month later), -1 after the last.
std::array<int32_t, kRecollectionPicks> SelectRecollection(CGameData& db);
// The calendar year of a month counted from the scenario's start (floor division, so a
// month before a year's start falls in the previous year), and its text: the number, or
// "紀元前" and the years before for a year below 0.
int32_t RecollectionYear(CGameData& db, int32_t month);
std::string RecollectionYearText(int32_t year);
