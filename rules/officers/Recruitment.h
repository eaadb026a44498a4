// Whether an officer agrees to join the force of the officer who asks him
// (free officers, officers of another force, captives, a foreign tribe's
// officers), and how likely a search finds a hidden officer or a treasure.
// The only draw is SeededRandom (99, target, the asking officer's district),
// so the same game state always gives the same answer.
#pragma once

#include <cstdint>
#include <span>

class CGameData;
class CHouseDesign;

// Scores that stand for a certain answer.
inline constexpr int32_t kRecruitCertainRefusal = -255;
inline constexpr int32_t kRecruitCertainAcceptance = 255;

// 1 when the target agrees, else 0. *outScore (may be null) receives the score,
// -255 for a certain refusal, 255 for a certain acceptance. design: the facility
// design whose officer value and level count (null: the kind 6, level 1 design
// for the value and the recruiter's own facility for the level). searching:
// the target was just found by a search.
int32_t EvaluateRecruitChance(CGameData& db, int32_t recruiter, int32_t target, int32_t* outScore,
                              const CHouseDesign* design, int32_t searching);
// The officer a force may win over from another force: the first (by id)
// serving officer of another force, not a ruler, whose compatibility lies
// within parameter 379 of the force's ruler, whom that ruler does not
// dislike and who is no kin of his own ruler. -1 when none (also without the
// force or its ruler).
int32_t FindDefectionCandidate(CGameData& db, int32_t force);
// The kind 4 facilities of a city whose officer stands in an action unit:
// *outValue the sum of max(1, value x (level + 1) / 80), *outSkilled (may be
// null) value + 20 x level over those with skill 19. Both start at 0.
void SumStaffedKind4Facilities(CGameData& db, int32_t city, int32_t* outValue, int32_t* outSkilled);
// The target likes the ruler of the recruiter's force or is his close kin.
int32_t AcceptsUnconditionally(CGameData& db, int32_t recruiter, int32_t target);
// The refusal rules, first that holds.
int32_t RefusesRecruitment(CGameData& db, int32_t target, int32_t recruiter);
// 0..100.
int32_t GetDiscoveryChance(CGameData& db, int32_t hiddenCount, int32_t searcher);
int32_t GetItemFindChance(CGameData& db, int32_t searcher, int32_t item);
// Treasures 0..299 lying unowned (state 0) in the city, ascending; at most
// out.size() are written; returns the number written.
int32_t ListUnownedItemsInCity(CGameData& db, std::span<int32_t> out, int32_t city);
// The search's target list of one city: out[0] = city, returns 1 (0 for an empty out).
int32_t ListSingleCity(int32_t city, std::span<int32_t> out);
