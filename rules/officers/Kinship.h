// How two officers stand to each other: combos (pairings that open a combo
// tactic in battle), family kinship, the gap of their compatibility values and
// sworn groups; and the two operations that change relations (passing on the
// headship of a sworn group, the grudge after an execution).
#pragma once

#include <cstdint>
#include <span>

class CGameData;

// The combo ids that stand for relations instead of a listed pair.
inline constexpr int32_t ComboIdMutualLike = 98;
inline constexpr int32_t ComboIdSpouses = 99;
inline constexpr int32_t ComboIdParentChild = 100;
inline constexpr int32_t ComboIdSiblings = 101;
inline constexpr int32_t ComboIdSworn = 102;
inline constexpr int32_t ComboIdMutualDislike = 103;
inline constexpr int32_t kComboIdCount = 104;

// Both ids lie in 0..1499.
bool IsValidOfficerPair(int32_t a, int32_t b);

// The six relation tests (0/1; 0 for an invalid pair).
int32_t IsSwornPair(CGameData& db, int32_t a, int32_t b);
int32_t IsSiblingPair(CGameData& db, int32_t a, int32_t b);
int32_t IsParentChildPair(CGameData& db, int32_t a, int32_t b);
int32_t IsSpousePair(CGameData& db, int32_t a, int32_t b);
int32_t IsMutualDislikePair(CGameData& db, int32_t a, int32_t b);
int32_t IsMutualLikePair(CGameData& db, int32_t a, int32_t b);

// The listed combo of a pair (either order), -1 when none or its need is unmet.
int32_t FindTableCombo(CGameData& db, int32_t a, int32_t b);
// The combo a pair can use: the listed one, else the first relation combo in
// the order sworn, siblings, parent and child, spouses, mutual dislike, mutual like.
int32_t GetPairComboId(CGameData& db, int32_t a, int32_t b);
// The ordered test of the month end (a first, b second).
int32_t IsPairComboUsable(CGameData& db, int32_t a, int32_t b);
int32_t IsTableComboId(int32_t id);
// 202 + 5 x valueC + valueD (+ 25 when full) of the combo; -1 without its record.
int32_t GetComboTacticId(CGameData& db, int32_t id, int32_t full);
int32_t HasComboExtraEffect(int32_t id);
// Event word 58 of the event save data (0 without the record).
int32_t IsComboEventFlagSet(CGameData& db);

// 4 parent or child, 3 spouse, 2 sibling, grandparent or sworn sibling,
// 1 same bloodline, 0 none (also for a missing officer, and for officers of
// different forces unless anyForce).
// Two officers with records are read from their records in hand; the
// literal form asks the CPerson tests in turn.
int32_t GetOfficerKinship(CGameData& db, int32_t a, int32_t b, int32_t anyForce);
// While one lives, GetOfficerKinship takes its literal form (for comparison).
class CKinshipLiteral {
public:
    CKinshipLiteral();
    ~CKinshipLiteral();
    CKinshipLiteral(const CKinshipLiteral&) = delete;
    CKinshipLiteral& operator=(const CKinshipLiteral&) = delete;
};
int32_t GetRulerKinship(CGameData& db, int32_t a);
// Distance of two compatibility values on the circle of 150 (0..75).
int32_t GetCompatibilityGap(int32_t x, int32_t y);
// 0..4 from the gap of the two officers' compatibility values.
int32_t GetOfficerAffinityBand(CGameData& db, int32_t a, int32_t b);

// The other living members of a's sworn group in id order (at most out.size()
// are written); returns the number written.
int32_t ListSwornGroup(CGameData& db, int32_t a, std::span<int32_t> out);
// The grandchild of a among the listed officers that comes first by sex,
// parent order and birth year; -1 when none.
int32_t PickGrandchildOf(CGameData& db, int32_t a, std::span<const int32_t> list);
// Officer a leaves the game: his sworn group gets a new head or ends.
void ReassignSwornGroupHead(CGameData& db, int32_t a);
// After an execution: the victim and his kin dislike the executor.
void RecordExecutionGrudge(CGameData& db, int32_t executor, int32_t victim);
