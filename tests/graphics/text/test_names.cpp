// The ring of temporary strings, its formatters and the enum value names.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "graphics/text/EnumNames.h"
#include "graphics/text/RingStringBuffer.h"
#include "tests/graphics/test_resources_sjis.h"

// These tests pin down the exact text of each formatter and name getter, comparing Shift-JIS bytes
// with UTF-8 literals converted through Sj. Texts made by CRingStringBuffer live in one ring of
// 128 buffers shared by the whole process, so a returned pointer holds its text only until 128
// more buffers are taken. The ring test therefore counts relative to its own first buffer and
// works wherever earlier tests left the ring. The enum getters are driven from one table of
// expected texts, with values outside the range listed separately.
TEST(ResourcesRingBuffer, WrapsAfter128Buffers) {
    const char* first = FormatNumber(-1);
    EXPECT_STREQ(first, "-1");
    // This call takes a buffer as well, though its pointer is not put in the set: 1 + 1 + 126
    // texts fill the 128 buffers.
    EXPECT_STREQ(FormatNumber(0), "0");
    std::set<const char*> seen{first};
    for (int i = 0; i < 126; ++i) seen.insert(CRingStringBuffer::Format("%d", i));
    // The first pointer and the 126 from the loop, all different: no buffer came round early.
    EXPECT_EQ(seen.size(), 127u);
    EXPECT_STREQ(first, "-1");  // still intact after 127 further texts
    char* next = CRingStringBuffer::NextBuffer();
    // Addresses are compared here, not texts; from this call on, the text behind first is gone.
    EXPECT_EQ(next, first);  // the 128th further buffer reuses the first
    EXPECT_EQ(next[0], 0);   // handed out emptied
    // The whole buffer is zeroed, not just its first byte, so no tail of "-1" or of a longer text
    // remains.
    for (std::size_t i = 0; i < CRingStringBuffer::kBufferSize; ++i) ASSERT_EQ(next[i], 0);
}

TEST(ResourcesRingBuffer, FormatIsCutAtACharacterBoundary) {
    std::string longText;
    // Each character is two bytes in Shift-JIS, so the text is 400 bytes, more than a buffer
    // takes.
    for (int i = 0; i < 200; ++i) longText += Sj("関");
    const char* s = CRingStringBuffer::Format("a%s", longText.c_str());
    EXPECT_EQ(std::string(s).size(), 255u);  // "a" + 127 whole characters
    // The last character kept starts at 1 + 126 * 2 = 253 and has both its bytes.
    EXPECT_EQ(std::string(s).substr(253, 2), Sj("関"));
    EXPECT_STREQ(CRingStringBuffer::Format(nullptr), "");
}

TEST(ResourcesRingBuffer, SharedFormatters) {
    EXPECT_EQ(std::string(FormatPersonCount(12)), Sj("12名"));
    // A negative count shows a dash in place of the number.
    EXPECT_EQ(std::string(FormatPersonCount(-3)), Sj("-名"));
    EXPECT_EQ(std::string(FormatMonths(3)), Sj("3カ月"));
    EXPECT_STREQ(FormatBonus(4), "+4");
    EXPECT_STREQ(FormatBonus(0), "");
    EXPECT_STREQ(FormatBonus(-2), "");
    // The name is padded with spaces to eight bytes before the count of others; with no others, as
    // below, it is neither padded nor extended.
    EXPECT_EQ(std::string(FormatNameWithOthers("abc", 3)), "abc     " + Sj("  他 3"));
    EXPECT_STREQ(FormatNameWithOthers("abc", 0), "abc");
    EXPECT_STREQ(FormatNameWithOthers(nullptr, 0), "");
    // Effect 1 with a positive value shows the value, while effect 4 ignores it and gives its
    // fixed name; a value of -1 gives the plain name, as GetItemEffectName does.
    EXPECT_EQ(std::string(FormatItemEffect(1, 5)), Sj("武力+5"));
    EXPECT_EQ(std::string(FormatItemEffect(4, 5)), Sj("退却確実"));
    EXPECT_EQ(std::string(FormatItemEffect(2, -1)), Sj("知力上昇"));
    EXPECT_STREQ(FormatItemEffect(7, 5), " ");
}

namespace {

// One getter and what it must return; a text's position in the list is the value passed in.
struct NameTable {
    const char* name;
    // A plain function pointer, so an entry can also be a lambda without captures, as for the
    // person parameter.
    const char* (*get)(int);
    std::vector<const char*> texts;  // UTF-8, for 0 .. n-1
    // Values beyond the list with their fallback text, which differs by getter: empty, a space, a
    // dash or a word. An empty list checks none.
    std::vector<std::pair<int, const char*>> outside;
};

}  // namespace

TEST(ResourcesEnumNames, EveryTableAgainstItsTexts) {
    const NameTable tables[] = {
        {"city type", GetCityTypeName, {"大都市", "農業都市", "商業都市", "学術都市", "通常都市", "医療都市"}, {{6, ""}, {-1, ""}}},
        {"special troop", GetSpecialTroopName, {"衝車", "投石", "重装", "大盾", "虎鎧", "戦車", "連弩"}, {{7, ""}}},
        {"attack policy", GetAttackPolicyName, {"任意攻略", "指定攻略", "攻略禁止", "討伐のみ"}, {{4, ""}}},
        {"transport policy", GetTransportPolicyName, {"任意輸送", "指定輸送", "輸送禁止"}, {{3, ""}, {-1, ""}}},
        {"troop kind", GetTroopKindName, {"槍兵", "騎兵", "弓兵", "兵器"}, {{4, ""}}},
        {"city tech category", GetCityTechCategoryName, {"特技", "発展", "兵科", "防御", "妨害"}, {{5, ""}}},
        {"force goal", GetForceGoalName, {"中華統一", "勢力打倒", "都市制圧"}, {{-1, ""}, {3, ""}}},
        {"plan kind", GetHisakuKindName, {"自勢力向け", "他勢力向け", "戦闘用", "防策"}, {{4, ""}}},
        {"skill", GetSkillShortName,
         {"商才", "耕作", "名士", "兵心", "練兵", "収集", "人脈", "監視", "補修", "弁舌", "豪傑", "一騎", "神速", "水練",
          "遠射", "攻城", "兵器", "冷静", "軍師", "鬼謀"},
         {{20, ""}}},
        {"item kind", GetItemKindName,
         {"名馬", "剣", "刀", "大刀", "矛", "戟", "斧", "鞭", "打撃", "暗器", "弓", "兵書", "政書", "史書", "経書", "論文",
          "医書", "奇書", "地図", "装飾", "薬", "宝物", "玉璽"},
         {{23, "－"}, {-1, "－"}}},
        {"item effect", GetItemEffectName, {"統率上昇", "武力上昇", "知力上昇", "政治上昇", "退却確実", "名声上昇", "寿命延長"}, {{7, " "}}},
        {"foreigner state", GetForeignerStateName, {"要請可", "襲撃準備中", "襲撃中", "要請不可"}, {{4, ""}}},
        {"special attack", GetSpecialAttackName, {"奮迅", "突撃", "猛射", "暴撃", "毒射", "乱突", "突撃・突進", "三連射"}, {{-1, ""}, {8, ""}}},
        {"grade", GetGradeName, {"最良", "優良", "良い", "普通", "悪い"}, {{5, ""}}},
        {"person parameter", [](int p) { return GetPersonParamName(p); }, {"統率", "武力", "知力", "政治", "忠誠", "魅力", "兵科", "戦法"}, {{8, ""}}},
        {"sex", GetSexName, {"男", "女"}, {{-1, ""}, {2, ""}}},
        {"person status", GetPersonStatusName, {"未登場", "未発見", "在野", "一般", "捕虜", "死亡"}, {{6, ""}}},
        {"death cause", GetDeathCauseName, {"自然死", "不自然死"}, {{2, ""}}},
        {"rating grade", GetRatingGradeName, {"Ｃ", "Ｂ", "Ａ", "Ｓ"}, {{4, ""}}},
        {"salary trend", GetSalaryTrendName, {"感謝", "", "不満"}, {{3, "－"}, {-1, "－"}}},
        {"officer command", GetOfficerCommandName,
         {"金調達", "兵糧調達", "募兵", "兵器製造", "引抜阻止", "秘策開発", "研究", "探索", "登用", "名声上昇", "外交", "輸送",
          "移動", "帰還", "出陣"},
         {{255, ""}, {15, "－"}, {-1, "－"}}},
        {"voice", GetVoiceTypeName,
         {"若者男", "勇将男", "乱暴男", "威厳男", "老将男", "普通男", "丁寧男", "策士男", "能吏男", "老獪男", "清楚女", "妙齢女",
          "勇敢女", "妖艶女"},
         {}},
        {"health", GetHealthName, {"健康", "負傷", "病気"}, {{3, ""}}},
        {"negotiation kind", GetNegotiationKindName,
         {"なし", "金", "兵糧", "名品", "捕虜", "技法", "兵力", "秘策", "同盟", "要請", "停戦", "勧告", "同盟延長", "停戦延長", "貢物"},
         {{15, "なし"}, {-1, "なし"}}},
        {"range kind", GetRangeKindName, {"味方", "敵", "全部", "自部隊"}, {{4, ""}}},
        {"range shape", GetRangeShapeName, {"自部隊", "円状"}, {{2, ""}}},
        {"risk level", GetRiskLevelName, {"なし", "やや高い", "かなり高い"}, {{3, ""}}},
        {"technique kind", GetTechniqueKindName, {"軍略", "軍略", "軍略", "政略", "固有"}, {{5, ""}}},
        {"damage kind", GetDamageKindName, {"武力", "知力"}, {{2, ""}}},
        {"item picture group", GetItemPictureGroupName, {"名品①", "名品②"}, {}},
        {"portrait category", GetPortraitCategoryName,
         {"新武将①", "新武将②", "新武将③", "新武将④", "基本人物①", "基本人物②", "基本人物③", "基本人物④", "基本人物⑤",
          "基本人物⑥", "基本人物⑦", "基本人物⑧", "基本人物⑨", "基本人物⑩", "基本人物⑪", "特別版①", "特別版②"},
         {{18, "－"}, {-1, "－"}}},
    };
    for (const NameTable& t : tables) {
        for (std::size_t i = 0; i < t.texts.size(); ++i)
            EXPECT_EQ(std::string(t.get(static_cast<int>(i))), Sj(t.texts[i])) << t.name << " " << i;
        // Building a std::string needs a non-null pointer, so a getter must return some text even
        // for -1.
        for (const auto& [value, text] : t.outside) EXPECT_EQ(std::string(t.get(value)), Sj(text)) << t.name << " " << value;
    }
}

TEST(ResourcesEnumNames, MarksAndChanceLevels) {
    EXPECT_EQ(std::string(GetMarkOrCrossText(1)), Sj("○"));
    EXPECT_EQ(std::string(GetMarkOrCrossText(0)), Sj("×"));
    // Any nonzero value counts as set, not just 1.
    EXPECT_EQ(std::string(GetMarkOrBlankText(5)), Sj("○"));
    EXPECT_STREQ(GetMarkOrBlankText(0), "");
    EXPECT_EQ(std::string(GetMarkText(0)), Sj("×"));
    const char* steps[] = {"なし", "低い", "やや低い", "普通", "やや高い", "高い", "確実"};
    // A second argument of 0 names all seven steps, while 1 tells only none from some: step 3
    // gives 普通 with 0 and あり with 1.
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(std::string(GetChanceLevelName(i, 0)), Sj(steps[i])) << i;
        EXPECT_EQ(std::string(GetChanceLevelName(i, 1)), Sj(i == 0 ? "なし" : "あり")) << i;
    }
    // Levels past either end read as none, in both modes.
    EXPECT_EQ(std::string(GetChanceLevelName(7, 0)), Sj("なし"));
    EXPECT_EQ(std::string(GetChanceLevelName(-1, 1)), Sj("なし"));
}
