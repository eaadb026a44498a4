// The advisor's word on a secret plan's target map: when the map of the plan's targets
// opens, the advisor (or the officer himself, when he is not the ruler) says how likely
// the other forces are to counter the plan. He speaks once per plan in one activation
// command; the shown flags are cleared when the command starts.
#pragma once

#include <cstdint>

class CGameData;
struct HisakuMapInfo;

// 60 flags, one per plan: 0 for ids outside 0-59; setting one outside changes nothing.
int32_t GetHisakuShownFlag(int32_t plan);
void SetHisakuShownFlag(int32_t plan);
void ClearHisakuShownFlags();

// What the advisor said: the message (-1 nothing), the speaker, the level of 10515 and
// the force 10516 names (-1 none).
struct HisakuAdvice {
    int32_t message = -1;
    int32_t speaker = -1;
    int32_t level = 0;
    int32_t force = -1;
    int32_t targets = 0;
};

// Says the advisor's comment on the published target map (a plan against another force,
// an existing user and ruler) through the message service and marks the plan shown; a
// plan already shown says nothing. Counter chances r = 100 - the published fail chance:
// none above 0 gives 10517 (with the number of targets); all of them give 10515, level 1
// when none is above balance parameter 1122, 3 when none is below 1123, else 2; otherwise
// 10516 names the ruler of the force with the highest chance of at least 1124 (a tie
// goes to the force with more troops in its cities), and nothing is said below it.
HisakuAdvice ShowHisakuAdvisorComment(CGameData& db, const HisakuMapInfo& info);
