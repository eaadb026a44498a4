// Helpers shared by the talent promotion steps: the active candidate and his
// officer, the month counter and the last promotion stamp, the force's ruler
// and advisor, the region of an officer, the seeded shuffle and the messages.
#pragma once

#include <cstdint>
#include <span>

#include "data/RuleTables.h"
#include "graphics/text/EnumNames.h"  // GetRegionName

class CGameData;
class CPerson;
struct RuleRequest;

inline constexpr int32_t kTalentFirstOfficer = 750;
inline constexpr int32_t kTalentLastOfficer = 785;
inline constexpr int32_t kTalentFirstPortrait = 1900;
inline constexpr int32_t kTalentPortraitCount = 36;

// The active candidate, null when no slot is active.
CBattekiPerson* FindActiveCandidate(CGameData& db);
// The candidate's officer record (any status), null when his id names none.
CPerson* CandidateOfficer(CGameData& db, const CBattekiPerson& candidate);
int32_t CandidateOfficerId(const CBattekiPerson& candidate);
int32_t MonthCounter(CGameData& db);
// The last promotion month := the month counter (0-2047).
void StampLastPromotionMonth(CGameData& db);
// Releases the candidate and stamps the last promotion month.
void EndCandidate(CGameData& db, CBattekiPerson& candidate);
// The force's ruler id, -1 without force or ruler.
int32_t ForceRulerId(CGameData& db, int32_t force);
// The force's advisor (1350 when it has none), -1 when that officer is missing.
int32_t ForceAdvisor(CGameData& db, int32_t force);
bool ForceIsPlayer(CGameData& db, int32_t force);
// The region (0-5) of the city the officer is placed in, -1 when none.
int32_t OfficerRegion(CGameData& db, const CPerson& officer);
// A balance parameter taken as the range of a draw: at least 0.
int32_t DrawRangeParam(int32_t index);
// For i from count - 1 down to 2 (once with i = 1 for two ids): the ids at
// i - 1 and SeededRandom(i, key, 0, 0, 0) are swapped. Fewer than two: nothing.
void ShuffleIds(CGameData& db, std::span<int32_t> ids, int32_t key);
// Speaks the request through the message window with the officer's face.
void Say(CGameData& db, const RuleRequest& request, int32_t speaker);
