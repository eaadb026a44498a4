// The battle's effect animations in display modes 1 and 2: one sheet of
// distinct looks (status marks, ambush, confusion, dust, impacts, launch
// flashes, charges, the order ping, stun, frenzy) and a track for every
// effect kind 0-96, the kinds without a look of their own playing a small
// spark. Both modes name the same sheets' resource.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "tools/resources/AnimeRecordWriter.h"
#include "tools/resources/ResourceWriters.h"

namespace restools {

inline constexpr int32_t kBattleEffectSheetsResource = 1594;
inline constexpr uint32_t kBattleEffectCell = 40;
inline constexpr uint32_t kBattleEffectFrames = 8;

// The look (sheet row) an effect kind plays.
int32_t BattleEffectLook(int32_t kind);
// Whether a kind loops (the status marks over the leaders).
bool BattleEffectLoops(int32_t kind);
// The sheet of the looks.
Image DrawBattleEffectSheet();
// The tracks of modes 1 and 2 into `entries` (sheet 0 of their container).
void AddBattleEffectTracks(std::vector<EffectTableEntry>& entries);

}  // namespace restools
