// The player's secret-plan activation command (button 14 of the main screen): its
// availability check, the plan list the runner offers, the two target steps that follow
// the choice of a plan (the own area shown on the map, or the target force picked on the
// map with every force's counter chance) and the confirmation. The order goes to
// ExecuteHisaku only after the player confirmed it.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "strategy/commands/plans/HisakuAreaTints.h"
#include "strategy/commands/plans/HisakuExecution.h"
#include "strategy/dialogs/mappages/MapPageTexts.h"

class CGameData;
struct CommandReason;
namespace zngl {
class IMemoryAllocator;
}

// The plan tints: neutral (no tint), the plan's area, grey for a force that plan 8
// cannot reach, a target that can counter.
inline constexpr uint32_t kNoCityTint = kNoAreaTint;
inline constexpr uint32_t kPlanAreaTint = kOwnAreaTint;
inline constexpr uint32_t kBlockedCityTint = 0x40202020;
inline constexpr uint32_t kCounteringTargetTint = 0x403F3900;

// 1 when the city's force may set a plan running; 0 without a reason for a missing city
// or force; 0 with 10218 when no plan of kind 0 or 1 has a user whose cost the points
// cover; 0 with 10220 when the force is the target of another force's running plan 8.
int32_t CheckHisakuActivation(CGameData& db, int32_t city, CommandReason* reason);

// One row of the plan list: the plan, the officer who would carry it out, his cost, and
// whether the force's points cover it (a row it cannot pay is listed disabled).
struct HisakuPlanEntry {
    int32_t plan = -1;
    int32_t user = -1;
    int32_t cost = 0;
    bool enabled = false;
};
// Every plan of kind 0 or 1 with a user (whatever it costs), in plan order.
std::vector<HisakuPlanEntry> ListHisakuActivationPlans(CGameData& db, int32_t force);

// The order of a chosen plan: {plan, acting force, no target yet, its user, its cost}.
HisakuOrder MakeHisakuOrder(int32_t force, const HisakuPlanEntry& entry);

// Plan 8 only: the cities of hostile forces that run plan 8 themselves (their buttons
// carry narration 10210 on the target map).
std::array<uint8_t, 40> HisakuBlockedCities(CGameData& db, const HisakuOrder& order);

// The own-area step's map: the order's target becomes the acting force; every city's
// tint by the plan's area. False without the force or the plan.
bool BuildHisakuOwnArea(CGameData& db, HisakuOrder& order, HisakuMapInfo& info);

// The target step's map: forces that may be picked (hostile, and for plan 8 not running
// plan 8), every hostile force's chance of failing to counter (-1 for the others) and
// every city's tint (no tint outside the hostile forces; grey for plan 8's blocked
// forces; the plan's area where the force cannot counter, else the countering tint).
// False without the force or the plan.
bool BuildHisakuTargetMap(CGameData& db, const HisakuOrder& order, HisakuMapInfo& info,
                          std::array<uint8_t, 40>& pickable);

// Plans 6, 8, 20, 22, 23 and 24 against a force another force already aims the same plan
// at (and that plan 8 does not hold) ask 10213; 1 to go on, 0 to go back.
int32_t ConfirmHisakuTarget(CGameData& db, const HisakuOrder& order);

// ---- the runner and its target steps (they show the plan list and the map) ---------------

// The target step of the order's plan: kind 0 shows the own area (the order's target is
// the acting force) and asks 10518 on decide; kind 1 lets the player pick the target
// force, then confirms it. 1 to carry the order out, 0 back to the plan list (also for a
// missing city, force or plan, a cancelled map, or a map decided without a force).
int32_t RunHisakuTargetStep(CGameData& db, zngl::IMemoryAllocator* viewAllocator, HisakuOrder& order, int32_t city,
                            zngl::IMemoryAllocator* secondAllocator);
int32_t SelectHisakuOwnArea(CGameData& db, zngl::IMemoryAllocator* viewAllocator, HisakuOrder& order, int32_t city,
                            zngl::IMemoryAllocator* secondAllocator);
int32_t SelectHisakuTargetForce(CGameData& db, zngl::IMemoryAllocator* viewAllocator, HisakuOrder& order,
                                int32_t city, zngl::IMemoryAllocator* secondAllocator);

// The command: the plan list (list 58, single choice, rows the points do not cover
// disabled), then the chosen plan's target step; a cancelled step goes back to the list
// at the same row with nothing selected. 1 when an order was carried out (ExecuteHisaku),
// 0 when the list was cancelled or the city, its district or its force is missing. A null
// allocator is the system allocator.
int32_t RunHisakuActivation(CGameData& db, zngl::IMemoryAllocator* viewAllocator, int32_t city,
                            zngl::IMemoryAllocator* secondAllocator);
