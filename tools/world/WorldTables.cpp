#include "tools/world/WorldTables.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <vector>
#include <string>

#include "data/GameData.h"
#include "data/records/CityTech.h"
#include "data/records/Person.h"
#include "data/records/UserMade.h"
#include "rules/officers/Recollection.h"
#include "platform/TextCodec.h"
#include "tools/world/World.h"
#include "tools/world/SampleText.h"

namespace {

// A text of the world's tables is written whole: one too long for its field is a fault of the
// tables, not something to cut.
void Text(CObject& o, const TextSpec& t, const std::string& utf8) {
    const std::string sjis = world::SampleSjis(utf8);
    if (sjis.size() + 1 > t.length) {
        std::fprintf(stderr, "the world's text \"%s\" does not fit its field of %u bytes\n", utf8.c_str(),
                     static_cast<unsigned>(t.length));
        std::abort();
    }
    o.SetText(t, sjis);
}

std::string Num(const char* stem, uint32_t i) { return std::string(stem) + std::to_string(i + 1); }

// A name and its reading.
struct Named {
    const char* name;
    const char* reading;
};

// The officers' tactics 0-19 (k % 4: own side, the other side, both, the user).
constexpr std::array<Named, kOfficerTacticCount> kTacticNames{{
    {"激励", "げきれい"}, {"突撃", "とつげき"},   {"乱戦", "らんせん"}, {"奮迅", "ふんじん"},
    {"疾駆", "しっく"},   {"落石", "らくせき"},   {"騎射", "きしゃ"},   {"堅守", "けんしゅ"},
    {"鉄壁", "てっぺき"}, {"斉射", "せいしゃ"},   {"混戦", "こんせん"}, {"不動", "ふどう"},
    {"陣立", "じんだて"}, {"火計", "かけい"},     {"雨矢", "あまや"},   {"一騎駆", "いっきがけ"},
    {"士気高揚", "しきこうよう"}, {"挟撃", "きょうげき"}, {"天変", "てんぺん"}, {"背水", "はいすい"},
}};

// The combos' tactics: a word for each of the five categories and one for each of the five
// picture kinds; the second twenty-five, with a strategist, take "策" before them.
constexpr std::array<Named, 5> kComboCategoryWords{{{"剛", "ごう"}, {"迅", "じん"}, {"烈", "れつ"}, {"堅", "けん"}, {"妙", "みょう"}}};
constexpr std::array<Named, 5> kComboKindWords{{{"撃", "げき"}, {"陣", "じん"}, {"斬", "ざん"}, {"突", "とつ"}, {"破", "は"}}};

// The forces' techniques 0-21.
constexpr std::array<Named, 22> kTechniqueNames{{
    {"槍術", "そうじゅつ"}, {"騎術", "きじゅつ"}, {"射法", "しゃほう"}, {"築城", "ちくじょう"}, {"工兵", "こうへい"},
    {"調練", "ちょうれん"}, {"兵站", "へいたん"}, {"偵察", "ていさつ"}, {"陣法", "じんぽう"}, {"水軍", "すいぐん"},
    {"火攻", "かこう"},     {"医術", "いじゅつ"}, {"鍛冶", "かじ"},     {"農法", "のうほう"},   {"商法", "しょうほう"},
    {"治水", "ちすい"},     {"暦法", "れきほう"}, {"算術", "さんじゅつ"}, {"礼法", "れいほう"}, {"兵法", "へいほう"},
    {"遁甲", "とんこう"},   {"天文", "てんもん"},
}};

// The court ranks 0-81, ten to a grade from the lowest (grade = id / 10).
constexpr std::array<Named, 82> kRankNames{{
    {"兵長", "へいちょう"}, {"伍長", "ごちょう"}, {"什長", "じゅうちょう"}, {"屯長", "とんちょう"}, {"隊長", "たいちょう"},
    {"曲長", "きょくちょう"}, {"軍侯", "ぐんこう"}, {"牙門", "がもん"}, {"騎督", "きとく"}, {"門督", "もんとく"},
    {"都尉", "とい"}, {"校尉", "こうい"}, {"司馬", "しば"}, {"別部", "べつぶ"}, {"軍司", "ぐんし"},
    {"督郵", "とくゆう"}, {"主簿", "しゅぼ"}, {"功曹", "こうそう"}, {"従事", "じゅうじ"}, {"参軍", "さんぐん"},
    {"偏将", "へんしょう"}, {"裨将", "ひしょう"}, {"牙将", "がしょう"}, {"騎将", "きしょう"}, {"歩将", "ほしょう"},
    {"弓将", "きゅうしょう"}, {"水将", "すいしょう"}, {"城将", "じょうしょう"}, {"関将", "かんしょう"}, {"副将", "ふくしょう"},
    {"中郎", "ちゅうろう"}, {"護軍", "ごぐん"}, {"監軍", "かんぐん"}, {"軍正", "ぐんせい"}, {"長史", "ちょうし"},
    {"別駕", "べつが"}, {"治中", "ちちゅう"}, {"典軍", "てんぐん"}, {"督軍", "とくぐん"}, {"領軍", "りょうぐん"},
    {"太守", "たいしゅ"}, {"国相", "こくしょう"}, {"内史", "ないし"}, {"郡丞", "ぐんじょう"}, {"都督", "ととく"},
    {"刺史", "しし"}, {"州牧", "しゅうぼく"}, {"校事", "こうじ"}, {"謁者", "えっしゃ"}, {"侍中", "じちゅう"},
    {"尚書", "しょうしょ"}, {"御史", "ぎょし"}, {"廷尉", "ていい"}, {"少府", "しょうふ"}, {"光禄", "こうろく"},
    {"衛尉", "えいい"}, {"太僕", "たいぼく"}, {"宗正", "そうせい"}, {"大鴻臚", "だいこうろ"}, {"大農", "だいのう"},
    {"前将軍", "ぜんしょうぐん"}, {"後将軍", "こうしょうぐん"}, {"左将軍", "さしょうぐん"}, {"右将軍", "うしょうぐん"},
    {"征東", "せいとう"}, {"征西", "せいせい"}, {"征南", "せいなん"}, {"征北", "せいほく"}, {"鎮軍", "ちんぐん"},
    {"撫軍", "ぶぐん"},
    {"車騎", "しゃき"}, {"驃騎", "ひょうき"}, {"衛将軍", "えいしょうぐん"}, {"中軍", "ちゅうぐん"}, {"上軍", "じょうぐん"},
    {"太尉", "たいい"}, {"司徒", "しと"}, {"司空", "しくう"}, {"大夫", "たいふ"}, {"太傅", "たいふ"},
    {"大将軍", "だいしょうぐん"}, {"丞相", "じょうしょう"},
}};

// The city technologies 0-36.
constexpr std::array<Named, kCityTechCount> kCityTechNames{{
    {"灌漑水路", "かんがいすいろ"}, {"城壁補強", "じょうへきほきょう"}, {"市場整備", "いちばせいび"},
    {"兵舎増設", "へいしゃぞうせつ"}, {"書庫拡充", "しょこかくじゅう"}, {"薬草園", "やくそうえん"},
    {"鍛冶場", "かじば"}, {"物見櫓", "ものみやぐら"}, {"水車", "すいしゃ"}, {"街道整備", "かいどうせいび"},
    {"倉庫増築", "そうこぞうちく"}, {"練兵場", "れんぺいじょう"}, {"馬場", "ばば"}, {"弓場", "ゆみば"},
    {"造船所", "ぞうせんじょ"}, {"関所", "せきしょ"}, {"堀割", "ほりわり"}, {"見張台", "みはりだい"},
    {"塩田", "えんでん"}, {"桑畑", "くわばたけ"}, {"窯業", "ようぎょう"}, {"織物", "おりもの"},
    {"酒蔵", "さかぐら"}, {"学舎", "まなびや"}, {"医館", "いかん"}, {"祭壇", "さいだん"},
    {"狼煙台", "のろしだい"}, {"伏兵所", "ふくへいじょ"}, {"罠場", "わなば"}, {"石垣", "いしがき"},
    {"砦", "とりで"}, {"武具庫", "ぶぐこ"}, {"兵糧庫", "ひょうろうこ"}, {"宿場", "しゅくば"},
    {"港", "みなと"}, {"鉱山", "こうざん"}, {"牧場", "ぼくじょう"},
}};

// The secret plans' readings 0-59 (their names stand in the world's builder).
constexpr std::array<const char*, 60> kPlanReadings{{
    "きゅうけん", "りかん", "しゅうだつ", "ようしゅう", "しゅくち", "せんりょう", "ぜつどう", "せっしょう", "ふういん", "きゅうざい",
    "むさく", "えんぼう", "ふくへい", "くうじょう", "えんぺい", "きじん", "きんしゅつ", "こぶ", "れんかん", "きんき",
    "どくせん", "めいこう", "うごう", "ぼうぎ", "ふうと", "きしゅう", "やしゅう", "ろうじょう", "りゅうげん", "かいじゅう",
    "ぎほう", "けっこう", "さいはい", "ちゆ", "ほばく", "しょうど", "せっこう", "ぎへい", "けんぺき", "きゅうしゅう",
    "きゅうけん", "りかん", "しゅうだつ", "ようしゅう", "しゅくち", "せんりょう", "ぜつどう", "せっしょう", "ふういん", "きゅうざい",
    "どくせん", "めいこう", "うごう", "ぼうぎ", "ふうと", "せんこう", "かくらん", "えんぐん", "てんゆう", "しんさん",
}};

// The secret plans' descriptions 0-59: what each does in our rules, in at most two lines of
// the card's description box. The names the rules give no effect say so.
constexpr const char* kNoEffectPlan = "名だけが伝わる秘策で、効き目はない";
constexpr std::array<const char*, 60> kPlanDescriptions{{
    "人材を招き、登用しやすくする",       // 0 recruitment odds
    "敵将の忠誠を下げ、敵の産出を削ぐ",     // 1 loyalty and output of the target
    "敵の産出を一部奪い取る",          // 2 a share of the target's production
    "将が率いる兵を増やす",           // 3 command troops
    "輸送と移動をすぐ終える",          // 4 transports and moves
    "俸禄の一部を兵糧に回す",          // 5 a levy on stipends
    "敵の出陣を封じ、兵の動きを絞る",      // 6 the target's sorties
    "他勢力との仲を最良に保ち、外交を助ける",  // 7 relations and negotiations
    "敵の秘策も開発も封じる",          // 8 sealing
    "勢力の格に応じ、毎月金と兵糧と兵を得る",  // 9 level-based income
    "敵に秘策を使わせない",           // 10
    "戦場の敵をすべて見通す",          // 11
    "味方の部隊の姿を隠す",           // 12
    "本陣と城門への敵の攻めを弱める",      // 13
    "後詰の兵で部隊を補う",           // 14
    "部隊を本陣へ一斉に戻す",          // 15
    "敵の後詰を出させない",           // 16
    "味方の攻撃力を高める",           // 17
    "敵の部隊の足を鈍らせる",          // 18
    "敵を本陣へ退かせない",           // 19
    "敵の予備兵を毎月減らす",          // 20 the target's reserves drain
    "施設をすぐに建て、改築を安く早くする",   // 21 building
    "敵軍の兵を減らし、将の統率を下げる",    // 22 the target's armies
    "敵の技術を下げ、特殊兵の製造を止める",   // 23 the target's technology
    "敵の都市技術を封じる",           // 24 the target's city technologies
    kNoEffectPlan, kNoEffectPlan, kNoEffectPlan, kNoEffectPlan, kNoEffectPlan,  // 25-29
    "敵の兵を後方へ退かせる",          // 30
    "味方の攻城の力を高める",          // 31
    "味方の戦法ゲージを上げ、敵のを下げる",   // 32
    "負傷兵を手当てして戻す",          // 33
    "足を速め、敵将を捕らえやすくする",     // 34
    kNoEffectPlan, kNoEffectPlan, kNoEffectPlan, kNoEffectPlan, kNoEffectPlan,  // 35-39
    kNoEffectPlan, kNoEffectPlan, kNoEffectPlan, kNoEffectPlan, kNoEffectPlan,  // 40-44
    kNoEffectPlan, kNoEffectPlan, kNoEffectPlan, kNoEffectPlan, kNoEffectPlan,  // 45-49
    kNoEffectPlan, kNoEffectPlan, kNoEffectPlan, kNoEffectPlan, kNoEffectPlan,  // 50-54
    kNoEffectPlan, kNoEffectPlan, kNoEffectPlan, kNoEffectPlan, kNoEffectPlan,  // 55-59
}};

// Fathers, siblings, spouses, sworn groups, likes and dislikes among the
// generated officers (never a ruler's parent, so rulers head their bloodlines).
void MakeKin(CGameData& data, const WorldOptions& o) {
    CPersonElement& persons = data.GetPersonElement();
    const int first = o.forceCount;
    const int n = o.officerCount;
    for (int id = first; id < n; ++id) {
        CPerson& p = *persons.GetPerson(static_cast<uint32_t>(id));
        const int k = id % 10;
        if (k == 3 && id - 2 >= first) {
            p.Set(PersonField::father, id - 2);
            p.Set(PersonField::bloodline, persons.GetPerson(static_cast<uint32_t>(id - 2))->Get(PersonField::bloodline));
        } else if (k == 4 && id - 3 >= first) {
            p.Set(PersonField::father, id - 3);  // a brother of id - 1
            p.Set(PersonField::bloodline, persons.GetPerson(static_cast<uint32_t>(id - 3))->Get(PersonField::bloodline));
        } else if (k == 5 && id + 1 < n) {
            p.Set(PersonField::spouses, id + 1, 0);
            persons.GetPerson(static_cast<uint32_t>(id + 1))->Set(PersonField::spouses, id, 0);
        }
        if (id % 15 < 3) p.Set(PersonField::swornGroup, id - id % 15 < first ? first : id - id % 15);
        if (id + 1 < n) p.Set(PersonField::liked, id + 1, 0);
        if (id % 4 == 0 && id + 2 < n) p.Set(PersonField::disliked, id + 2, 0);
    }
    // Created-officer slots the world does not fill with generated officers: the
    // player's are empty, the file's upper slots hold officers who have not come into
    // the game.
    for (uint32_t id = static_cast<uint32_t>(std::max(1000, n)); id < 1300; ++id) {
        CPerson& p = *persons.GetPerson(id);
        if (id < 1150) {
            p.ClearCreatedSlot();
            continue;
        }
        for (const FieldSpec* f : {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                                   &PersonField::politics})
            p.Set(*f, 60 + static_cast<int32_t>(id % 30));
        p.Set(PersonField::status, static_cast<int32_t>(PersonStatus::Dead));
        p.Set(PersonField::location, -1);
        p.Set(PersonField::district, -1);
        p.Set(PersonField::birthYear, 160);
        p.Set(PersonField::deathYear, 240);
    }
}

void MakeForcePlans(CGameData& data, const WorldOptions& o) {
    for (int f = 0; f < o.forceCount; ++f) {
        CForce& force = *data.GetForceElement().GetForce(static_cast<uint32_t>(f));
        force.AddSecretPlan(f % 60);
        force.AddSecretPlan((f * 7 + 3) % 60);
        force.SetKingdom(f % 3 == 0 ? f % 43 : -1);
        force.SetGoalForce(-1);
        for (int t = 0; t < 35; ++t) force.Set(ForceField::techLimits, 5, t);
    }
}

void MakeCityTechs(CGameData& data, const WorldOptions& o) {
    CCityTechElement& techs = data.GetCityTechElement();
    techs.SetCount(kCityTechCount);
    for (uint32_t i = 0; i < static_cast<uint32_t>(kCityTechCount); ++i) {
        CCityTech& t = *techs.GetCityTech(i);
        t.Set(CityTechField::id, static_cast<int32_t>(i));
        Text(t, CityTechField::name, kCityTechNames[i].name);
        Text(t, CityTechField::reading, kCityTechNames[i].reading);
        Text(t, CityTechField::description, "施設がそろうと使える技術");
        t.Set(CityTechField::requiredKinds, static_cast<int32_t>(i % 8), 0);
        t.Set(CityTechField::requiredLevels, 5 + static_cast<int32_t>(i % 10), 0);
        t.Set(CityTechField::requiredKinds, i % 2 ? static_cast<int32_t>((i + 3) % 8) : -1, 1);
        t.Set(CityTechField::requiredLevels, i % 2 ? 3 : 0, 1);
        t.Set(CityTechField::requiredKinds, -1, 2);
        t.Set(CityTechField::announce, i % 4 != 0);
    }
    // Three technologies listed for each city, each tied to one facility slot.
    // An entity stands at its global slot index (city x 12 + slot), where the
    // cities' look-ups find it; the other slots of the listed cities hold none.
    CCityTechEntityElement& entities = data.GetCityTechEntityElement();
    const uint32_t slots = static_cast<uint32_t>(o.cityCount) * 12;
    for (uint32_t i = 0; i < slots; ++i) {
        uint8_t* r = entities.RecordBytes(i);
        WriteField(r, CityTechEntityField::slotIndex, static_cast<int32_t>(i));
        WriteField(r, CityTechEntityField::techId, 255);
    }
    for (int c = 0; c < o.cityCount; ++c) {
        CCity& city = *data.GetCityElement().GetCity(static_cast<uint32_t>(c));
        for (int k = 0; k < 3; ++k) {
            const int32_t tech = (c * 3 + k) % kCityTechCount;
            city.Set(CityField::cityTechs, tech, k);
            WriteField(entities.RecordBytes(static_cast<uint32_t>(c * 12 + k)), CityTechEntityField::techId, tech);
        }
    }
    entities.SetCount(slots);
}

// The city types (names in the world's builder): the great city and the trading city earn more
// gold, the farming city more food, each of the two traders paying with the other income; the
// academic city researches faster (by balance parameter 373, its description's number), the
// medical city takes in the wounded of battles nearby, the ordinary city has nothing of its own.
// A description is one line of the city's balloon card (two for the medical city's).
void MakeCityTypes(CGameData& data) {
    struct TypeSpec {
        int32_t gold, food;
        const char* description;
    };
    static constexpr std::array<TypeSpec, 6> kTypes{{
        {20, 0, "金の収入が二割多い"},      // 0 大都市
        {-10, 25, "兵糧の収入が多い"},     // 1 農業都市
        {25, -10, "金の収入が最も多い"},  // 2 商業都市
        {0, 0, "研究が%dターン早い"},      // 3 学術都市
        {0, 0, "収入に増減がない"},        // 4 通常都市
        {0, 0, "近くで戦があると負傷兵が集まる"},  // 5 医療都市
    }};
    for (uint32_t t = 0; t < kTypes.size(); ++t) {
        CCityType& type = *data.GetCityTypeElement().GetCityType(t);
        type.Set(CityTypeField::id, static_cast<int32_t>(t));
        type.Set(CityTypeField::goldRate, kTypes[t].gold);
        type.Set(CityTypeField::foodRate, kTypes[t].food);
        Text(type, CityTypeField::description, kTypes[t].description);
    }
}

void MakeTroopTypes(CGameData& data) {
    CHeikaElement& heika = data.GetHeikaElement();
    for (uint32_t i = 0; i < 18; ++i) {
        CHeika& h = *heika.Slot(i);
        using namespace HeikaField;
        const int32_t k = static_cast<int32_t>(i);
        Text(h, reading, Num("へいか", i));
        Text(h, description, "兵の種類");
        // Troop types 3 and 4 are the siege types (attack type 3, the siege formations 5 and 6).
        const bool siege = k == 3 || k == 4;
        h.Set(lineage, siege ? 3 : k % 3);
        h.Set(formationKind, siege ? k + 2 : k % 5);
        // Soldier image kinds: 9 and 10 for the siege types, otherwise by attack type.
        constexpr int32_t kFigures[18] = {0, 7, 2, 9, 10, 1, 6, 12, 2, 14, 5, 7, 0, 13, 11, 3, 4, 8};
        h.Set(figureCode, kFigures[i]);
        // Types that man approach positions and walls (0x600), and splash (0x1000).
        if (k % 6 == 1) h.SetRaw(heikaFlagB, 3);
        if (k % 6 == 2) h.SetRaw(heikaFlagC, 2);
        h.Set(attack, 60 + k * 3);
        h.Set(rangedAttack, k % 3 == 2 ? 70 : 0);
        h.Set(destruction, 20 + k);
        h.Set(defense, 50 + (k * 5) % 40);
        h.Set(mobility, 4 + k % 5);
        h.Set(range, k % 3 == 2 ? 5 : 1);
        h.Set(preAttackTime, 30 + k);
        h.Set(postAttackTime, 40 + k);
        h.Set(heikaValue12, 100 + k);
        h.Set(specialAttack, k % 4);
    }
}

// The combos' tactics strengthen the unit for a while: war, attack and defence up.
void MakeComboTactics(CGameData& data) {
    CTacticsElement& tactics = data.GetTacticsElement();
    for (uint32_t i = kFirstComboTactic; i < tactics.GetCount(); ++i) {
        CTactics& t = *tactics.Slot(i);
        using namespace TacticsField;
        const int32_t k = static_cast<int32_t>(i - kFirstComboTactic);
        t.Set(id, static_cast<int32_t>(i));
        const Named& category = kComboCategoryWords[static_cast<std::size_t>(k % 25 / 5)];
        const Named& kind = kComboKindWords[static_cast<std::size_t>(k % 5)];
        const char* strategist = k >= 25 ? "策" : "";
        Text(t, name, std::string(strategist) + category.name + kind.name);
        Text(t, reading, std::string(k >= 25 ? "さく" : "") + category.reading + kind.reading);
        Text(t, description, "絆で結ばれた二人の連携");
        t.Set(commandCost, 0);
        t.Set(leadershipValue, 0);
        for (int v = 0; v < 11; ++v) t.Set(tacticValues[v], 0);
        t.Set(tacticValues[0], 5 + k % 5);   // war
        t.Set(tacticValues[2], 10 + k % 7);  // combat power
        t.Set(tacticValues[4], 10);          // defence
        t.Set(baseEffectTime, 3000 + 100 * (k % 10));
        t.Set(effectTimeFactor, 0);
        t.Set(damageKind, 0);
    }
}

// The troop classes each officer's tactic (0-19) applies to, a bit a class.
// Tactic k works on its own side, the other side, both or its user alone as
// k % 4 is 0 to 3; the user's own class decides for the last kind, so those
// take broad sets and most officers can use theirs whatever their troops.
enum : uint8_t {
    kFoot = 1u << kTacticClassFoot,
    kHorse = 1u << kTacticClassHorse,
    kBow = 1u << kTacticClassBow,
    kRams = 1u << kTacticClassSiegeA,
    kEngines = 1u << kTacticClassSiegeB,
    kSiege = kRams | kEngines,
    kField = kFoot | kHorse | kBow,
    kEvery = kField | kSiege,
};
constexpr std::array<uint8_t, kOfficerTacticCount> kTacticClassSets = {
    kFoot | kHorse,          // 0: own side
    kField,                  // 1: the other side
    kFoot | kBow,            // 2: both sides
    kField,                  // 3: the user
    kHorse | kBow,           // 4
    kFoot | kSiege,          // 5
    kHorse | kBow,           // 6
    kFoot | kBow | kSiege,   // 7
    kEvery,                  // 8
    kHorse | kBow,           // 9
    kFoot | kHorse,          // 10
    kHorse | kBow | kSiege,  // 11
    kFoot | kBow | kSiege,   // 12
    kEvery,                  // 13
    kBow | kSiege,           // 14
    kFoot | kHorse | kRams,  // 15
    kFoot | kHorse,          // 16
    kFoot | kBow,            // 17
    kEvery,                  // 18
    kEvery,                  // 19
};

void MakeTactics(CGameData& data) {
    CTacticsElement& tactics = data.GetTacticsElement();
    for (uint32_t i = 0; i < std::min(tactics.GetCount(), kFirstComboTactic); ++i) {
        CTactics& t = *tactics.Slot(i);
        using namespace TacticsField;
        const int32_t k = static_cast<int32_t>(i);
        t.Set(id, k);
        if (i < kOfficerTacticCount) {
            Text(t, name, kTacticNames[i].name);
            Text(t, reading, kTacticNames[i].reading);
        } else {
            Text(t, reading, Num("せんぽう", i));
        }
        Text(t, description, "敵を打ち破る戦法");
        // At most the 120 a tactic gauge holds, or the tactic could never be paid for.
        t.Set(commandCost, std::min(30 + k * 5, 120));
        t.Set(areaShape, k % 4);
        t.Set(areaKind, k % 5);
        t.Set(areaHeight, 100 + k * 10);
        t.Set(areaWidth, 120 + k * 10);
        t.Set(areaDistance, 200 + k * 5);
        t.Set(leadershipValue, 50);
        t.Set(tacticValues[0], 10);
        t.Set(tacticValues[2], 5);
        t.Set(tacticValues[4], 5);
        t.Set(tacticValues[5], 3);
        t.Set(tacticValues[10], 20 + k);
        t.Set(baseEffectTime, 600 + k * 30);
        t.Set(effectTimeFactor, 2);
        t.Set(damageKind, k % 2);
        for (int l = 0; l < 3; ++l) t.Set(lineageValues, (l + 1) * (k % 4), l);
        if (i < kOfficerTacticCount)
            for (int32_t c = 0; c < kTacticClassCount; ++c)
                t.Set(kTacticClassWords, (kTacticClassSets[i] >> c) & 1u, c);
    }
}

void MakePlansSkillsTechniques(CGameData& data) {
    CHisakuElement& plans = data.GetHisakuElement();
    for (uint32_t i = 0; i < plans.GetCount(); ++i) {
        CHisaku& h = *plans.GetHisaku(i);
        using namespace HisakuField;
        const int32_t k = static_cast<int32_t>(i);
        Text(h, reading, kPlanReadings[i]);
        Text(h, description, kPlanDescriptions[i]);
        h.Set(hisakuFlag, k % 2);
        h.Set(duration, 3 + k % 6);
        h.Set(sortKey, k);
        h.Set(baseCost, 20 + (k % 10) * 10);
        h.Set(hisakuCategory, k % 3 == 0 ? 0 : 1);
        h.Set(counterPlanId, k % 5 == 4 ? -1 : (k + 30) % 60);
        if (IsWorldBattlePlan(k)) {
            // A battle plan: its duration is the base of its strength in the battle's
            // clock (a hundred a tick): 30 to 70 ticks before the units add theirs.
            h.Set(hisakuCategory, kBattlePlanCategory);
            h.Set(duration, 3000 + (k % 5) * 1000);
            h.Set(kBattlePlanFieldWeight, 1 + (k * 3) % 10);
            h.Set(kBattlePlanOtherWeight, 1 + (k * 7) % 10);
        }
    }
    for (uint32_t i = 0; i < 20; ++i) {
        CSkill& s = *data.GetSkillElement().GetSkill(i);
        s.Set(SkillField::id, static_cast<int32_t>(i));
        Text(s, SkillField::reading, Num("とく", i));
        Text(s, SkillField::description, "武将の特技");
    }
    for (uint32_t i = 0; i < 22; ++i) {
        CTechnology& t = *data.GetTechnologyElement().GetTechnology(i);
        using namespace TechnologyField;
        const int32_t k = static_cast<int32_t>(i);
        t.Set(id, k);
        Text(t, name, kTechniqueNames[i].name);
        Text(t, reading, kTechniqueNames[i].reading);
        Text(t, description, "勢力の技法");
        for (int l = 0; l < 5; ++l) {
            const char* level = k % 3 == 0 ? "攻撃Lv+%d" : (k % 3 == 1 ? "攻撃Lv+%d%%" : "練度");
            Text(t, levelNames[l], level);
        }
        t.Set(lineage, k % 3);
        // Requirements: every fourth technique asks for a troop type's lineage;
        // the first ability by id, a second one except for every third.
        t.Set(troopType, k % 4 == 0 ? k % 8 : -1);
        t.Set(requirementAbility, k % 4, 0);
        t.Set(requirementAbility, k % 3 == 0 ? -1 : (k + 1) % 4, 1);
        t.Set(sharedLevel, 0);
        t.Set(effectBase, k, 0);
        t.Set(effectBase, k % 3 == 0 ? -1 : 2 * k, 1);  // negative: no second requirement
        t.Set(levelArgument, 1 + k % 5);
    }
}

void MakeRanksAndKingdoms(CGameData& data) {
    for (uint32_t i = 0; i < 82; ++i) {
        CRank& r = *data.GetRankElement().GetRank(i);
        using namespace RankField;
        const int32_t k = static_cast<int32_t>(i);
        r.Set(id, k);
        Text(r, name, kRankNames[i].name);
        Text(r, reading, kRankNames[i].reading);
        r.Set(commandTroops, 1000 + k * 100);
        r.Set(abilityBonusKind, k % 4);
        r.Set(abilityBonus, 1 + k % 5);
        r.Set(requiredFame, k < 10 ? -1 : k * 50);
        r.Set(grade, k / 10);
        Text(r, condition, "名声が足りること");
    }
    // The kingdoms a force may be given as a title (0-36), then the six foreign tribes' (37-42,
    // in the tribes' order): a name of one or two characters and its reading.
    static constexpr std::array<std::array<const char*, 2>, 43> kKingdoms{{
        {"蒼", "そう"}, {"翠", "すい"}, {"紅", "こう"}, {"玄", "げん"}, {"黄", "おう"}, {"碧", "へき"},
        {"紫", "し"}, {"雲", "うん"}, {"霞", "か"}, {"嵐", "らん"}, {"雷", "らい"}, {"雪", "せつ"},
        {"霜", "そう"}, {"月", "げつ"}, {"星", "せい"}, {"辰", "しん"}, {"陽", "よう"}, {"岳", "がく"},
        {"湖", "こ"}, {"汀", "てい"}, {"林", "りん"}, {"泉", "せん"}, {"峰", "ほう"}, {"谷", "こく"},
        {"原", "げん"}, {"灯", "とう"}, {"鈴", "れい"}, {"琴", "きん"}, {"鶴", "かく"}, {"鷺", "ろ"},
        {"鷹", "よう"}, {"鹿", "ろく"}, {"萩", "しゅう"}, {"楓", "ふう"}, {"椿", "ちん"}, {"菫", "きん"},
        {"藍", "らん"}, {"山賊", "さんぞく"}, {"南蛮", "なんばん"}, {"烏丸", "うがん"}, {"匈奴", "きょうど"},
        {"山越", "さんえつ"}, {"羌", "きょう"}}};
    for (uint32_t i = 0; i < 43; ++i) {
        CKingdom& kd = *data.GetKingdomElement().GetKingdom(i);
        kd.Set(KingdomField::id, static_cast<int32_t>(i));
        Text(kd, KingdomField::name, kKingdoms[i][0]);
        Text(kd, KingdomField::reading, kKingdoms[i][1]);
        Text(kd, KingdomField::description, "国号");
        kd.Set(KingdomField::bloodlineNumber, -1);
    }
}

// Combos 16-23 are usable in battle: pairs of officers serving in one
// district (one side in a war) and the rulers of neighbouring forces (rivals),
// over every category, sub-kind and picture kind.
void MakeBattleCombos(CGameData& data, const WorldOptions& o) {
    std::array<std::vector<int32_t>, 40> byDistrict;
    for (uint32_t id = 0; id < CPersonElement::kCapacity; ++id) {
        const CPerson* p = data.GetPersonElement().GetPerson(id);
        if (!p || p->Get(PersonField::status) != static_cast<int32_t>(PersonStatus::Serving)) continue;
        const int32_t d = p->Get(PersonField::district);
        if (d >= 0 && d < 40) byDistrict[static_cast<std::size_t>(d)].push_back(static_cast<int32_t>(id));
    }
    uint32_t record = 16;
    int32_t k = 0;
    // Partners: the second and third officers of each district in turn (the
    // first is often its ruler, who leads the army), then the fourth and fifth.
    for (std::size_t first : {std::size_t{1}, std::size_t{3}})
        for (int32_t d = 0; d < o.forceCount && record < 22; ++d) {
            const std::vector<int32_t>& in = byDistrict[static_cast<std::size_t>(d)];
            if (in.size() < first + 2) continue;
            WriteBattleCombo(data, record++, {in[first], in[first + 1], 0, k % 3, k % 5, k % 5});
            ++k;
        }
    // Rivals: the rulers of forces 0 and 1, 1 and 2 (officer f rules force f).
    for (int32_t f = 0; f + 1 < o.forceCount && record < 24; ++f) {
        WriteBattleCombo(data, record++, {f, f + 1, 1, f % 3, (2 * f + 1) % 5, f % 5});
    }
}

void MakeSmallTables(CGameData& data) {
    CComboElement& combos = data.GetComboElement();
    combos.SetCount(24);
    for (uint32_t i = 0; i < 24; ++i) {
        uint8_t* r = combos.RecordBytes(i);
        WriteField(r, ComboField::comboId, static_cast<int32_t>(i));
        WriteField(r, ComboField::partA, static_cast<int32_t>(i * 3));
        WriteField(r, ComboField::partB, static_cast<int32_t>(i * 5 + 1));
        WriteField(r, ComboField::flagA, i % 2);
        // The 4-bit values are signed: bit patterns 8-15 stand for -8..-1.
        WriteField(r, ComboField::valueA, static_cast<int32_t>(i % 16) - (i % 16 >= 8 ? 16 : 0));
        WriteField(r, ComboField::valueB, static_cast<int32_t>((i + 1) % 16) - ((i + 1) % 16 >= 8 ? 16 : 0));
    }
    for (uint32_t i = 0; i < 20; ++i) {
        CPetition& p = *data.GetPetitionElement().GetPetition(i);
        using namespace PetitionField;
        const int32_t k = static_cast<int32_t>(i);
        p.Set(id, k);
        Text(p, name, Num("嘆願", i));
        p.Set(raisedAbility, k % 4);
        p.Set(petitionCost, 100 + k * 10);
        p.Set(injuryRisk, k % 10);
        p.Set(raiseAmount, 1 + k % 3);
        p.Set(learnedSkill, -1);
        p.Set(fameGain, 5);
        p.Set(requiredAbility, -1);
    }
    for (uint32_t i = 0; i < CResultElement::kCapacity; ++i) {
        CResult& r = *data.GetResultElement().GetResult(i);
        r.Set(ResultField::id, static_cast<int32_t>(i));
        r.Set(ResultField::resultDesignId, -1);
        r.Set(ResultField::resultPersonId, -1);
        r.Set(ResultField::resultState, -1);
    }
    for (uint32_t i = 0; i < 8; ++i) {
        CSingleCombatCard& c = *data.GetSingleCombatCardElement().GetSingleCombatCard(i);
        c.Set(SingleCombatCardField::cardKind, static_cast<int32_t>(i));
        for (int v = 0; v < 8; ++v) c.Set(SingleCombatCardField::cardValues, static_cast<int32_t>(i) + v, v);
    }
    for (uint32_t i = 0; i <= kRecollectionKindsWritten; ++i)
        Text(*data.GetKaisouDataKindElement().GetKaisouDataKind(i), KaisouDataKindField::name, Num("回想", i));
    // Kinds 1-25: kind k has code k (its text is message 5082 + k), an importance, whether
    // the entry's officer is shown and its picture. How many entries a kind keeps and
    // whether only flagged entries are recorded stay as they were.
    struct KindRow {
        int32_t importance;
        bool portrait;
        int32_t picture;
    };
    static constexpr KindRow kKinds[kRecollectionKindsWritten] = {
        {40, false, 171}, {40, false, 172}, {40, false, 173}, {40, false, 174}, {40, false, 175},  // 1-5 regions
        {40, false, 176}, {60, false, 177},                                                          // 6 region, 7 twenty cities
        {20, true, -1},   {25, true, -1},   {50, true, 60},   {30, true, -1},                        // 8-11 officers
        {120, true, 178}, {35, true, -1},   {45, true, 61},   {30, true, -1},                        // 12 unification, 13-15
        {15, true, -1},   {20, false, 179}, {10, false, -1},  {15, true, -1},   {10, true, -1},      // 16-20
        {10, false, 62},  {15, true, -1},   {20, false, -1},  {25, false, 63},  {150, true, 180},    // 21-25
    };
    for (int32_t k = 1; k <= kRecollectionKindsWritten; ++k) {
        CKaisouDataKind& kind = *data.GetKaisouDataKindElement().GetKaisouDataKind(static_cast<uint32_t>(k));
        const KindRow& row = kKinds[k - 1];
        kind.Set(RecollectionKindField::code, k);
        kind.Set(RecollectionKindField::importance, row.importance);
        kind.Set(RecollectionKindField::portrait, row.portrait ? 1 : 0);
        kind.Set(RecollectionKindField::picture, row.picture);
    }
    for (uint32_t i = 0; i < CKaisouDataElement::kCapacity; ++i)
        data.GetKaisouDataElement().GetKaisouData(i)->Set(KaisouDataField::kaisouKind, -1);
}

// Talent promotion: 50 trainings (categories 0-5, four lessons each), 50
// expedition events (kinds 0-2 by region, the mentor meeting 29, scripted
// events 30-42), the name parts of new officers and the free talent officer
// slots 750-785.
void MakeTalentTables(CGameData& data, const WorldOptions& o) {
    for (uint32_t i = 0; i < CBattekiTrainingElement::kCapacity; ++i) {
        CBattekiTraining& t = *data.GetBattekiTrainingElement().GetBattekiTraining(i);
        const int32_t k = static_cast<int32_t>(i);
        t.Set(BattekiTrainingField::id, k);
        Text(t, BattekiTrainingField::name, Num("修練", i));
        t.Set(BattekiTrainingField::category, k % 6);
        struct L {
            int32_t kind, value, a, rate;
        };
        const L lessons[4] = {{k % 4, 3 + k % 4, 0, 80}, {(k + 1) % 4, 2 + k % 3, 0, 60}, {4, 0, k % 18, 40},
                              {(k + 2) % 4, 2, 0, 20}};
        for (int l = 0; l < 4; ++l) {
            const auto& lesson = BattekiTrainingField::kLessons[l];
            t.Set(lesson.kind, lessons[l].kind);
            t.Set(lesson.value, lessons[l].value);
            t.Set(lesson.a, lessons[l].a);
            t.Set(lesson.b, lessons[l].rate);
        }
    }
    for (uint32_t i = 0; i < CBattekiExpeditionElement::kCapacity; ++i) {
        using namespace BattekiExpeditionField;
        CBattekiExpedition& e = *data.GetBattekiExpeditionElement().GetBattekiExpedition(i);
        const int32_t k = static_cast<int32_t>(i);
        e.Set(id, k);
        Text(e, name, Num("遠征", i));
        e.Set(kind, k >= 30 && k <= 42 ? 2 : k == 29 ? 0 : k % 2);
        for (int r = 0; r < 6; ++r) e.Set(regions, (k + r) % 3 != 0 ? 1 : 0, r);
        e.Set(gainLeadership, k % 5 == 4 ? -1 : 2 + k % 5);
        e.Set(gainWar, 1 + (k + 1) % 4);
        e.Set(gainPolitics, (k + 2) % 4);
        e.Set(gainIntelligence, 1 + (k + 3) % 5);
        e.Set(skills, k % 3 == 0 ? k % 18 : -1, 0);
        e.Set(skills, -1, 1);
        for (int t = 0; t < 5; ++t) e.Set(tactics, t < 3 ? (k + 3 * t) % 20 : -1, t);
        e.Set(plans, k % 60, 0);
        e.Set(plans, (k + 7) % 60, 1);
        e.Set(plans, -1, 2);
    }
    struct Part {
        const char* part;
        const char* reading;
        int32_t flags;
    };
    constexpr int32_t kFamily = kNamePartFamily | kNamePartMale | kNamePartFemale;
    constexpr int32_t kMale = kNamePartGiven | kNamePartMale;
    constexpr int32_t kFemale = kNamePartGiven | kNamePartFemale;
    // The invented characters the world's officers are named with (never a real person's
    // name, whichever two are drawn together).
    const Part parts[] = {
        {"蒼", "ｿｳ", kFamily},  {"柏", "ﾊｸ", kFamily},  {"嵐", "ﾗﾝ", kFamily},  {"翠", "ｽｲ", kFamily},
        {"雁", "ｶﾞﾝ", kFamily}, {"楓", "ﾌｳ", kFamily},  {"霞", "ｶ", kFamily},    {"朧", "ﾛｳ", kFamily},
        {"鴎", "ｵｳ", kFamily},  {"椿", "ﾁﾝ", kFamily},  {"藍", "ﾗﾝ", kFamily},  {"萩", "ｼｭｳ", kFamily},
        {"桐", "ﾄｳ", kFamily},  {"檀", "ﾀﾞﾝ", kFamily}, {"芙", "ﾌ", kFamily},    {"菖", "ｼｮｳ", kFamily},
        {"瑛", "ｴｲ", kMale},    {"翔", "ｼｮｳ", kMale},   {"嵩", "ｽｳ", kMale},    {"彬", "ﾋﾝ", kMale},
        {"晟", "ｾｲ", kMale},    {"皓", "ｺｳ", kMale},    {"颯", "ｻﾂ", kMale},    {"煌", "ｺｳ", kMale},
        {"槐", "ｶｲ", kMale},    {"鴻", "ｺｳ", kMale},    {"琳", "ﾘﾝ", kFemale},  {"瑶", "ﾖｳ", kFemale},
        {"璃", "ﾘ", kFemale},   {"澪", "ﾚｲ", kFemale},  {"渚", "ｼｮ", kFemale},  {"汀", "ﾃｲ", kFemale},
        {"霖", "ﾘﾝ", kFemale},  {"凜", "ﾘﾝ", kFemale},  {"珀", "ﾊｸ", kFemale},  {"澄", "ﾁｮｳ", kFemale},
    };
    for (uint32_t i = 0; i < std::size(parts); ++i) {
        CMakeName& n = *data.GetMakeNameElement().GetMakeName(i);
        Text(n, MakeNameField::namePart, parts[i].part);
        Text(n, MakeNameField::namePartReading, parts[i].reading);
        n.Set(MakeNameField::nameFlags, parts[i].flags);
    }
    // Free talent officer slots: records of status 5 that name no one.
    for (int32_t id = std::max(750, o.officerCount); id <= 785; ++id) {
        CPerson& p = *data.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
        p.Set(PersonField::id, id);
        p.Set(PersonField::status, static_cast<int32_t>(PersonStatus::Dead));
        for (const FieldSpec* f : {&PersonField::bloodline, &PersonField::father, &PersonField::mother,
                                   &PersonField::swornGroup, &PersonField::house, &PersonField::courtRank,
                                   &PersonField::foreignDistrict, &PersonField::refusedForce, &PersonField::district,
                                   &PersonField::location})
            p.Set(*f, -1);
        for (const FieldSpec* f : {&PersonField::spouses, &PersonField::liked, &PersonField::disliked,
                                   &PersonField::hisaku})
            for (int k = 0; k < f->count; ++k) p.Set(*f, -1, k);
        p.Set(PersonField::face, 0);
    }
}

}  // namespace

void GiveKnownBattlePlans(CPerson& person) {
    std::vector<int32_t> list;
    for (int32_t plan = 0; plan < 60; ++plan)
        if (IsWorldBattlePlan(plan)) list.push_back(plan);
    const int32_t lead = person.Get(PersonField::leadership);
    const int picks = lead >= 80 ? 2 : lead >= 60 ? 1 : 0;
    const int64_t s = std::max(0, person.Get(PersonField::war) + person.Get(PersonField::politics));
    const int64_t n = static_cast<int64_t>(list.size());
    for (int j = 0; j < picks; ++j) {
        const int64_t x = (s + (s % 10 + 1) * j) % n, y = (x + 1) % n;
        person.Set(PersonField::hisaku, list[static_cast<std::size_t>(x)], 1 + j);
        list[static_cast<std::size_t>(x)] = list[static_cast<std::size_t>(y)];
    }
}

void FillWorldTables(CGameData& data, const WorldOptions& options, const WorldMap& map) {
    (void)map;
    MakeKin(data, options);
    MakeForcePlans(data, options);
    MakeCityTechs(data, options);
    MakeCityTypes(data);
    MakeTroopTypes(data);
    MakeTactics(data);
    MakePlansSkillsTechniques(data);
    MakeTalentTables(data, options);
    MakeRanksAndKingdoms(data);
    MakeSmallTables(data);
    MakeComboTactics(data);
    MakeBattleCombos(data, options);
}

void WriteBattleCombo(CGameData& data, uint32_t record, const BattleComboSpec& combo) {
    CComboElement& combos = data.GetComboElement();
    if (record >= CComboElement::kLookupLimit) return;
    if (combos.GetCount() <= record) combos.SetCount(record + 1);
    uint8_t* r = combos.RecordBytes(record);
    WriteField(r, ComboField::comboId, static_cast<int32_t>(record));
    WriteField(r, ComboField::partA, combo.a);
    WriteField(r, ComboField::partB, combo.b);
    WriteField(r, ComboField::flagA, 0);
    WriteField(r, ComboField::valueA, combo.relation);
    WriteField(r, ComboField::valueB, combo.subKind);
    WriteField(r, ComboField::valueC, combo.category);
    WriteField(r, ComboField::valueD, combo.picture);
    WriteField(r, ComboField::flagB, 1);
}

namespace {
const std::pair<int, int32_t> kComboBalance[] = {{695, 10}, {696, 35}, {697, 55}, {698, 75},
                                                 {699, 90}, {700, 50}, {701, 30}, {702, 20}};
}  // namespace

std::span<const std::pair<int, int32_t>> ComboBalanceValues() { return kComboBalance; }
