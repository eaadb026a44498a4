// Rewards: treasures from the force's store handed to an officer, or taken
// from him back into the store. The candidates, the item lists, the preview
// of what the change does to him and the enabling reasons serve the dialog;
// ApplyRewardDecision carries a decision out for the player and the AI alike.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

class CGameData;
struct CommandReason;

inline constexpr int32_t kRewardItemCapacity = 300;

struct RewardDecision {
    int32_t officer = -1;
    std::array<int32_t, kRewardItemCapacity> give{};
    int32_t giveCount = 0;
    std::array<int32_t, kRewardItemCapacity> take{};
    int32_t takeCount = 0;
    int32_t loyaltyChange = 0;   // 0 when loyalty does not apply to the officer
    int32_t worthBalance = 0;
    int32_t receivingForce = -1;  // the force whose store takes the taken items
};

// 1 when the command may be given in the city; 0 with 10614 (nothing in the
// store, nobody holding a treasure) or 10615 (store items but no officer in
// any city); 0 without a reason for a city that does not exist.
int32_t CheckHoubiCommand(CGameData& db, int32_t city, CommandReason* reason);

// The officers to reward: with store items every officer present in the
// force's cities, otherwise the serving officers who own a treasure.
std::vector<int32_t> ListRewardCandidates(CGameData& db, int32_t city);
// The force's store items / the officer's items, in the list order.
std::vector<int32_t> ListStoreItemsSorted(CGameData& db, int32_t force);
// The store items in the same order into a fixed list; returns the count.
int32_t ListStoreItems(CGameData& db, int32_t force, std::span<int32_t, kRewardItemCapacity> out);
std::vector<int32_t> ListOfficerItems(CGameData& db, int32_t officer);
// The officer's items in the same order into a fixed list; returns the count.
int32_t ListOfficerItems(CGameData& db, int32_t officer, std::span<int32_t, kRewardItemCapacity> out);

// What a decision would do to the officer. Abilities count only the best
// item of each kind; loyalty is shown within 0..100.
struct RewardPreview {
    std::array<int32_t, 4> abilityBefore{}, abilityAfter{};
    bool retreatBefore = false, retreatAfter = false;      // effect kind 4
    bool longevityBefore = false, longevityAfter = false;  // effect kind 6
    // Per skill: 1 gained, 2 lost with a treasure, 0 unchanged.
    std::array<int32_t, 20> skillChange{};
    int32_t ownedBefore = 0, ownedAfter = 0;
    int32_t worthBalance = 0;
    bool loyaltyApplies = false;
    int32_t loyaltyChange = 0;
    int32_t loyaltyBefore = 0, loyaltyAfter = 0;
};
RewardPreview PreviewReward(CGameData& db, int32_t officer, std::span<const int32_t> give, std::span<const int32_t> take);

// Enabling reasons: the give mode (10616), the take mode (10617), no officer
// (5005 for both), the decide button (5005 without an officer, 10618 with
// nothing selected). 0 means enabled.
int32_t RewardGiveReason(int32_t officer, int32_t storeCount);
int32_t RewardTakeReason(int32_t officer, int32_t ownedCount);
int32_t RewardDecideReason(int32_t officer, int32_t selectedCount);

// A decision over its lists: the officer's force is the receiving force, the
// balance and the loyalty change are computed. An item listed twice counts
// once; an item in both lists refuses (false, nothing filled).
bool MakeRewardDecision(CGameData& db, int32_t officer, std::span<const int32_t> give, std::span<const int32_t> take,
                        RewardDecision& out);

// Carries the decision out (counts clamped to 300, ids naming no item
// skipped, an item in both lists refuses the whole decision).
void ApplyRewardDecision(CGameData& db, const RewardDecision& decision);

// ---- the reward dialog's pulse ----
// The brightness of the changing skill icons at a time in milliseconds: within each 1.6 s
// it rises from 40 to 88 and falls back (40 + 2 x step, step up by 3 per 100 ms for the
// first 800 ms, then down again).
int32_t RewardPulseLevel(uint32_t ms);
// ---- end of the reward dialog's pulse ----

// ---- the reward dialog's skill icons ----
// How skill icon n looks for a skill he holds or not and its change in the preview (0
// unchanged, 1 gained, 2 lost with a treasure): the marker frame's character ('&' the
// held frame, '*' the lacking frame, '%' the lost frame), the text style, and whether the
// icon pulses (a gained or lost skill).
struct RewardSkillLook {
    char marker = '*';
    int32_t textStyle = 9;
    bool pulses = false;
};
RewardSkillLook RewardSkillIconLook(bool held, int32_t change);
// ---- end of the reward dialog's skill icons ----
