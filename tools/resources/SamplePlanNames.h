// The sample world's secret plans by id: their names (UTF-8, stored as Shift-JIS) and what
// kind of plan each is in our rules, shared by the world's builder and the plans' pictures.
#pragma once

#include <array>
#include <cstdint>

namespace restools {

inline constexpr std::array<const char*, 60> kSamplePlanNames{{
    "求賢", "離間", "収奪", "用衆", "縮地", "占糧", "絶道", "折衝", "封印", "求財",  // 0-9
    "無策", "遠望", "伏兵", "空城", "援兵", "帰陣", "禁出", "鼓舞", "連環", "禁帰",  // 10-19
    "毒泉", "名工", "烏合", "忘技", "封都", "奇襲", "夜襲", "籠城", "流言", "懐柔",  // 20-29
    "偽報", "穴攻", "采配", "治癒", "捕縛", "焦土", "斥候", "疑兵", "堅壁", "急襲",  // 30-39
    "求賢", "離間", "収奪", "用衆", "縮地", "占糧", "絶道", "折衝", "封印", "求財",  // 40-49
    "毒泉", "名工", "烏合", "忘技", "封都", "潜行", "撹乱", "援軍", "天佑", "神算",  // 50-59
}};

// What a plan does in our rules: strengthens the acting force itself, works against the
// force it names, works on a battlefield, or (the names the rules give nothing) no effect.
enum class SamplePlanKind : uint8_t { OwnSide, AgainstForce, Battle, NoEffect };

inline constexpr SamplePlanKind SamplePlanKindOf(uint32_t plan) {
    if ((plan >= 10 && plan <= 19) || (plan >= 30 && plan <= 34)) return SamplePlanKind::Battle;
    switch (plan) {
        case 0: case 3: case 4: case 5: case 7: case 9: case 21: return SamplePlanKind::OwnSide;
        case 1: case 2: case 6: case 8: case 20: case 22: case 23: case 24: return SamplePlanKind::AgainstForce;
        default: return SamplePlanKind::NoEffect;
    }
}

}  // namespace restools
