/*
 * Turns the game's numeric codes into display texts. Each table is indexed directly by the code,
 * and Pick does the range check for the getters that use it, returning a fallback text for a code
 * outside the table. Fallbacks differ by getter: an empty text, a space, a dash or a word. A few
 * getters check ranges themselves, because they treat some codes specially, format a number or
 * join several groups of names.
 */
#include "graphics/text/EnumNames.h"

#include <cstddef>

#include "frame/text/SjisTexts.h"
#include "graphics/text/RingStringBuffer.h"

namespace {

// N comes from the table itself, so adding an entry at the end widens the accepted range with no
// other change. A table must be passed as an array, not as a pointer.
template <std::size_t N>
const char* Pick(const char* const (&table)[N], int index, const char* outside = "") {
    return index >= 0 && static_cast<std::size_t>(index) < N ? table[index] : outside;
}

// In this and the following tables the position is the code: an entry put in the middle would
// rename every code after it.
constexpr const char* kCityTypes[] = {SJ("大都市"), SJ("農業都市"), SJ("商業都市"), SJ("学術都市"), SJ("通常都市"), SJ("医療都市")};
constexpr const char* kSpecialTroops[] = {SJ("衝車"), SJ("投石"), SJ("重装"), SJ("大盾"), SJ("虎鎧"), SJ("戦車"), SJ("連弩")};
constexpr const char* kAttackPolicies[] = {SJ("任意攻略"), SJ("指定攻略"), SJ("攻略禁止"), SJ("討伐のみ")};
constexpr const char* kTransportPolicies[] = {SJ("任意輸送"), SJ("指定輸送"), SJ("輸送禁止")};
constexpr const char* kTroopKinds[] = {SJ("槍兵"), SJ("騎兵"), SJ("弓兵"), SJ("兵器")};
constexpr const char* kCityTechCategories[] = {SJ("特技"), SJ("発展"), SJ("兵科"), SJ("防御"), SJ("妨害")};
constexpr const char* kForceGoals[] = {SJ("中華統一"), SJ("勢力打倒"), SJ("都市制圧")};
constexpr const char* kHisakuKinds[] = {SJ("自勢力向け"), SJ("他勢力向け"), SJ("戦闘用"), SJ("防策")};
constexpr const char* kSkillShort[] = {SJ("商才"), SJ("耕作"), SJ("名士"), SJ("兵心"), SJ("練兵"), SJ("収集"), SJ("人脈"),
                                       SJ("監視"), SJ("補修"), SJ("弁舌"), SJ("豪傑"), SJ("一騎"), SJ("神速"), SJ("水練"),
                                       SJ("遠射"), SJ("攻城"), SJ("兵器"), SJ("冷静"), SJ("軍師"), SJ("鬼謀")};
// 23 names, codes 0 to 22; code 23 already gets the dash from GetItemKindName.
constexpr const char* kItemKinds[] = {SJ("名馬"), SJ("剣"),   SJ("刀"),   SJ("大刀"), SJ("矛"),   SJ("戟"),   SJ("斧"),
                                      SJ("鞭"),   SJ("打撃"), SJ("暗器"), SJ("弓"),   SJ("兵書"), SJ("政書"), SJ("史書"),
                                      SJ("経書"), SJ("論文"), SJ("医書"), SJ("奇書"), SJ("地図"), SJ("装飾"), SJ("薬"),
                                      SJ("宝物"), SJ("玉璽")};
constexpr const char* kItemEffects[] = {SJ("統率上昇"), SJ("武力上昇"), SJ("知力上昇"), SJ("政治上昇"),
                                        SJ("退却確実"), SJ("名声上昇"), SJ("寿命延長")};
// Runs parallel to kItemEffects, entry for entry. Entries 4 and 6 have no %d, so the amount does
// not show in them. FormatItemEffect passes a single int32_t, so an entry can hold at most one %d.
constexpr const char* kItemEffectFormats[] = {SJ("統率+%d"), SJ("武力+%d"), SJ("知力+%d"), SJ("政治+%d"),
                                              SJ("退却確実"), SJ("名声+%d"), SJ("寿命延長")};
constexpr const char* kForeignerStates[] = {SJ("要請可"), SJ("襲撃準備中"), SJ("襲撃中"), SJ("要請不可")};
constexpr const char* kSpecialAttacks[] = {SJ("奮迅"), SJ("突撃"), SJ("猛射"),       SJ("暴撃"),
                                           SJ("毒射"), SJ("乱突"), SJ("突撃・突進"), SJ("三連射")};
// Best first: 0 is the best grade and 4 the worst, the opposite direction to kRatingGrades, where
// 0 is Ｃ and 3 is Ｓ.
constexpr const char* kGrades[] = {SJ("最良"), SJ("優良"), SJ("良い"), SJ("普通"), SJ("悪い")};
constexpr const char* kPersonParams[] = {SJ("統率"), SJ("武力"), SJ("知力"), SJ("政治"), SJ("忠誠"), SJ("魅力"), SJ("兵科"), SJ("戦法")};
constexpr const char* kChanceLevels[] = {SJ("なし"), SJ("低い"), SJ("やや低い"), SJ("普通"), SJ("やや高い"), SJ("高い"), SJ("確実")};
constexpr const char* kSexes[] = {SJ("男"), SJ("女")};
constexpr const char* kPersonStatus[] = {SJ("未登場"), SJ("未発見"), SJ("在野"), SJ("一般"), SJ("捕虜"), SJ("死亡")};
constexpr const char* kDeathCauses[] = {SJ("自然死"), SJ("不自然死")};
constexpr const char* kRatingGrades[] = {SJ("Ｃ"), SJ("Ｂ"), SJ("Ａ"), SJ("Ｓ")};
// The empty middle entry is a real value: trend 1 shows nothing, while a trend outside the table
// shows a dash.
constexpr const char* kSalaryTrends[] = {SJ("感謝"), "", SJ("不満")};
constexpr const char* kOfficerCommands[] = {SJ("金調達"), SJ("兵糧調達"), SJ("募兵"), SJ("兵器製造"), SJ("引抜阻止"),
                                            SJ("秘策開発"), SJ("研究"),   SJ("探索"), SJ("登用"),     SJ("名声上昇"),
                                            SJ("外交"),   SJ("輸送"),     SJ("移動"), SJ("帰還"),     SJ("出陣")};
// Male voices are 0 to 9, female ones 10 to 13. The tone and the type getter both read this table.
constexpr const char* kVoices[] = {SJ("若者男"), SJ("勇将男"), SJ("乱暴男"), SJ("威厳男"), SJ("老将男"),
                                   SJ("普通男"), SJ("丁寧男"), SJ("策士男"), SJ("能吏男"), SJ("老獪男"),
                                   SJ("清楚女"), SJ("妙齢女"), SJ("勇敢女"), SJ("妖艶女")};
constexpr const char* kHealth[] = {SJ("健康"), SJ("負傷"), SJ("病気")};
constexpr const char* kNegotiationKinds[] = {SJ("なし"), SJ("金"),   SJ("兵糧"), SJ("名品"),     SJ("捕虜"),
                                             SJ("技法"), SJ("兵力"), SJ("秘策"), SJ("同盟"),     SJ("要請"),
                                             SJ("停戦"), SJ("勧告"), SJ("同盟延長"), SJ("停戦延長"), SJ("貢物")};
constexpr const char* kRangeKinds[] = {SJ("味方"), SJ("敵"), SJ("全部"), SJ("自部隊")};
constexpr const char* kRangeShapes[] = {SJ("自部隊"), SJ("円状")};
constexpr const char* kRiskLevels[] = {SJ("なし"), SJ("やや高い"), SJ("かなり高い")};
// Kinds 0, 1 and 2 share one text, so the name does not tell them apart.
constexpr const char* kTechniqueKinds[] = {SJ("軍略"), SJ("軍略"), SJ("軍略"), SJ("政略"), SJ("固有")};
constexpr const char* kDamageKinds[] = {SJ("武力"), SJ("知力")};
constexpr const char* kItemPictureGroups[] = {SJ("名品①"), SJ("名品②")};

// "基本人物①" .. "基本人物⑪": the circled digits are code page 932 0x8740 + n - 1.
struct PortraitNames {
    // A name takes five two-byte characters and a terminator, 11 of the 16 bytes.
    char basic[11][16];
    PortraitNames() {
        for (int i = 0; i < 11; ++i) {
            // The first name with its last character (the circled digit) replaced.
            const char* first = SJ("基本人物①");
            int n = 0;
            while (first[n]) ++n;
            // Steps back over the circled digit, which is two bytes: the length 10 becomes 8, the
            // place where the new digit goes.
            n -= 2;
            for (int k = 0; k < n; ++k) basic[i][k] = first[k];
            basic[i][n] = static_cast<char>(0x87);
            // The second byte runs from 0x40 for i = 0 to 0x4A for i = 10, which makes 0x874A, the
            // digit ⑪.
            basic[i][n + 1] = static_cast<char>(0x40 + i);
            basic[i][n + 2] = 0;
        }
    }
};

}  // namespace

// Texts taken from the tables are literals that last as long as the program; callers must not free
// or change them.
const char* GetCityTypeName(int type) { return Pick(kCityTypes, type); }
const char* GetSpecialTroopName(int kind) { return Pick(kSpecialTroops, kind); }
const char* GetAttackPolicyName(int index) { return Pick(kAttackPolicies, index); }
const char* GetTransportPolicyName(int index) { return Pick(kTransportPolicies, index); }
const char* GetRegionName(int region) {
    static const char* const kNames[6] = {SJ("北方"), SJ("中原"), SJ("東方"), SJ("南方"), SJ("西方"), SJ("辺境")};
    return Pick(kNames, region, SJ("－"));
}
const char* GetTroopKindName(int kind) { return Pick(kTroopKinds, kind); }
const char* GetCityTechCategoryName(int category) { return Pick(kCityTechCategories, category); }
const char* GetForceGoalName(int goal) { return Pick(kForceGoals, goal); }
const char* GetHisakuKindName(int kind) { return Pick(kHisakuKinds, kind); }
const char* GetSkillShortName(int skill) { return Pick(kSkillShort, skill); }
const char* GetItemKindName(int kind) { return Pick(kItemKinds, kind, SJ("－")); }
const char* GetItemEffectName(int kind) { return Pick(kItemEffects, kind, " "); }

// Kind 1 with amount 5 gives 武力+5, and amount 0 still gives 武力+0; a negative amount means no
// number and gives the plain name 武力上昇. The formatted text comes from CRingStringBuffer rather
// than a table, so do not count on it lasting as the table texts do.
const char* FormatItemEffect(int kind, int32_t amount) {
    if (amount < 0) return GetItemEffectName(kind);
    // Needed before the direct table access below; the bound 6 must follow the length of
    // kItemEffectFormats. The space matches GetItemEffectName's fallback.
    if (kind < 0 || kind > 6) return " ";
    return CRingStringBuffer::Format(kItemEffectFormats[kind], amount);
}

const char* GetForeignerStateName(int state) { return Pick(kForeignerStates, state); }
const char* GetSpecialAttackName(int attack) { return Pick(kSpecialAttacks, attack); }
const char* GetGradeName(int grade) { return Pick(kGrades, grade); }
const char* GetPersonParamName(int parameter) { return Pick(kPersonParams, parameter); }

// The range is tested first, so level 9 reads なし even with yesNo set. With yesNo, levels 1 to 6
// all become あり; without it, level 3 reads 普通.
const char* GetChanceLevelName(int level, int yesNo) {
    if (level < 0 || level > 6) return SJ("なし");
    if (yesNo) return level == 0 ? SJ("なし") : SJ("あり");
    return kChanceLevels[level];
}

const char* GetSexName(int sex) { return Pick(kSexes, sex); }
const char* GetPersonStatusName(int status) { return Pick(kPersonStatus, status); }
const char* GetDeathCauseName(int cause) { return Pick(kDeathCauses, cause); }
const char* GetRatingGradeName(int grade) { return Pick(kRatingGrades, grade); }
const char* GetSalaryTrendName(int trend) { return Pick(kSalaryTrends, trend, SJ("－")); }

const char* GetOfficerCommandName(int command) {
    // Must come before Pick, which would turn 255 into the dash that other codes outside the table
    // get.
    if (command == 255) return "";
    return Pick(kOfficerCommands, command, SJ("－"));
}

const char* GetVoiceToneName(int tone) { return Pick(kVoices, tone); }
const char* GetVoiceTypeName(int voice) { return Pick(kVoices, voice); }
const char* GetHealthName(int health) { return Pick(kHealth, health); }
// A code outside the table reads the same as kind 0.
const char* GetNegotiationKindName(int kind) { return Pick(kNegotiationKinds, kind, SJ("なし")); }
const char* GetRangeKindName(int kind) { return Pick(kRangeKinds, kind); }
const char* GetRangeShapeName(int shape) { return Pick(kRangeShapes, shape); }
const char* GetRiskLevelName(int level) { return Pick(kRiskLevels, level); }
const char* GetTechniqueKindName(int kind) { return Pick(kTechniqueKinds, kind); }
const char* GetDamageKindName(int kind) { return Pick(kDamageKinds, kind); }
const char* GetItemPictureGroupName(int group) { return Pick(kItemPictureGroups, group); }

const char* GetScenarioTitle(int scenario) {
    constexpr const char* kTitles[] = {SJ("天下動乱"), SJ("群雄並び立つ"), SJ("盟約の結成"), SJ("東方の覇者"), SJ("大河の決戦"),
                                       SJ("三勢並立"), SJ("北方の雄"),     SJ("南方の風雲"), SJ("英傑集結"),   SJ("最後の決戦")};
    // The bound 10 is the number of titles and has to change with them. The returned pointer is to
    // a literal, so it outlives the local array.
    return scenario >= 0 && scenario < 10 ? kTitles[scenario] : SJ("－");
}

// Joins several groups into one numbering: 0 to 3 are the new officers, 4 to 14 the built names,
// 15 to 17 single texts. Category 4 gives basic[0], 基本人物①, and category 14 gives basic[10], 基本人物⑪.
const char* GetPortraitCategoryName(int category) {
    // Static because callers receive pointers into it; it is filled once, on the first call.
    static const PortraitNames names;
    if (category >= 0 && category <= 3) {
        constexpr const char* kNew[] = {SJ("新武将①"), SJ("新武将②"), SJ("新武将③"), SJ("新武将④")};
        return kNew[category];
    }
    if (category >= 4 && category <= 14) return names.basic[category - 4];
    if (category == 15) return SJ("特別版①");
    if (category == 16) return SJ("特別版②");
    if (category == 17) return SJ("その他");
    return SJ("－");
}

// Any nonzero flag counts as set, not just 1.
const char* GetMarkOrCrossText(int flag) { return flag ? SJ("○") : SJ("×"); }
const char* GetMarkOrBlankText(int flag) { return flag ? SJ("○") : ""; }
const char* GetMarkText(int flag) { return flag ? SJ("○") : SJ("×"); }
