// The battle AI's data of the synthetic battlefields: the layout flags (666),
// the ten strategic points of every layout record 0-31 with their phases,
// priorities, open flags, routes, gate approach flags and facings (667), and
// the tactic table with a score bonus and a condition class per tactic (668).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

namespace world {

struct AiPointSpec {
    int32_t cellX = 0, cellY = 0;
    uint8_t weight[8] = {}, priority[8] = {}, open[8] = {};
    uint8_t route[8] = {};  // 1-based position on routes 1-8
    uint32_t flags = 0;
    int32_t linked = 255, fallback = 255, facing = 0;
};

// The points of layout record 0-31 (27-31: the demo battlefields).
std::vector<AiPointSpec> BattleAiPoints(int32_t record, uint32_t& layoutFlags);
// One 60-byte point record.
void WriteAiPoint(const AiPointSpec& p, uint8_t* out);
// Resources 666, 667 and 668.
std::map<int32_t, std::vector<uint8_t>> MakeBattleAiResources();

}  // namespace world
