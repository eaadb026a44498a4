// What stands in a facility slot: starting a construction (the AI's
// IssueConstructionOrder) and cancelling one with its refund. The city view's
// construction window and the AI apply their decisions through these.
#pragma once

#include <cstdint>

class CGameData;

// The build order its callers hand in: a word of the caller's own, the
// facility (slot 0-479) and the new facility type (0-39).
struct FacilityBuildOrder {
    int32_t callerWord = 0;
    int32_t facility = -1;
    int32_t design = -1;
};

// Secret plan 21 finishes new facilities at once.
inline constexpr int32_t kInstantBuildPlan = 21;
// The question before a cancel: the type's name and the refund.
inline constexpr int32_t kCancelConstructionQuestion = 10263;
// The sound of a construction started in the player's ruler district.
inline constexpr int32_t kConstructionStartSound = 31;

// Starts building the type in the slot: unfinished work there (a construction
// or an upgrade under way) is refunded first, without a question, so that the
// slot is paid for once; the officer working there leaves his unit, the slot
// is under construction (finished at once under plan 21), the player's ruler
// district hears of city technologies it opens and the sound, and the city's
// district pays the build cost. False, with nothing changed,
// for a facility or type that does not exist or a slot of a city without a
// district.
bool StartFacilityConstruction(CGameData& db, const FacilityBuildOrder& order);

// Empties the slot and refunds the type's current build cost to the city's
// district. Unless quiet the player is asked first. 1 when the slot was
// emptied (also when it had no type), 0 when the player said no or the
// facility does not exist.
int32_t CancelFacilityConstruction(CGameData& db, int32_t facility, int32_t quiet);
