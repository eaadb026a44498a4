#include "tools/world/World.h"

#include "tools/world/SampleEvents.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <cstring>
#include <deque>
#include <set>
#include <string>

#include "data/records/Army.h"
#include "data/GameData.h"
#include "data/files/ScenarioSections.h"
#include "platform/TextCodec.h"
#include "rules/officers/RulerPromotion.h"
#include "tools/world/BattleBalance.h"
#include "tools/world/ContainerWriter.h"
#include "tools/world/NegotiationBalance.h"
#include "tools/world/WarBalance.h"
#include "tools/world/WorldCommandRecords.h"
#include "tools/world/WorldFacilities.h"
#include "tools/world/WorldTables.h"
#include "tools/world/WorldTribes.h"
#include "strategy/screen/CityGeometry.h"
#include "tools/resources/CityPartition.h"
#include "tools/resources/SamplePlanNames.h"
#include "tools/world/SampleText.h"

namespace {

// A small deterministic generator (the world must not depend on the runtime's).
class CWorldRandom {
public:
    explicit CWorldRandom(uint32_t seed) : state_(seed * 2654435761u + 0x9E3779B9u) {}
    uint32_t Next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // lo..hi inclusive.
    int32_t Range(int32_t lo, int32_t hi) {
        const uint32_t span = static_cast<uint32_t>(hi - lo) + 1u;
        return lo + static_cast<int32_t>(Next() % span);
    }

private:
    uint32_t state_;
};

struct Kanji {
    const char* text;
    const char* reading;
};

// Invented names: family names (the last three of two characters) and the
// characters given names are made of.
constexpr Kanji kFamilyNames[] = {
    {"蒼", "そう"}, {"柏", "はく"}, {"嵐", "らん"}, {"翠", "すい"}, {"雁", "がん"}, {"楓", "ふう"},
    {"霞", "か"},   {"朧", "ろう"}, {"鴎", "おう"}, {"椿", "ちん"}, {"藍", "らん"}, {"萩", "しゅう"},
    {"桐", "とう"}, {"檀", "だん"}, {"芙", "ふ"},   {"菖", "しょう"}, {"葵", "き"}, {"蓮", "れん"},
    {"茜", "せん"}, {"漣", "れん"}, {"琥", "こ"},   {"白嶺", "はくれい"}, {"青嵐", "せいらん"}, {"紫苑", "しおん"},
};
constexpr Kanji kGivenNames[] = {
    {"瑛", "えい"}, {"翔", "しょう"}, {"澄", "ちょう"}, {"湊", "そう"}, {"琳", "りん"}, {"瑶", "よう"},
    {"璃", "り"},   {"嵩", "すう"},   {"彬", "ひん"},   {"晟", "せい"}, {"皓", "こう"}, {"颯", "さつ"},
    {"煌", "こう"}, {"曜", "よう"},   {"珀", "はく"},   {"槐", "かい"}, {"榛", "しん"}, {"鴻", "こう"},
    {"鵬", "ほう"}, {"汀", "てい"},   {"渚", "しょ"},   {"澪", "れい"}, {"朔", "さく"}, {"暁", "ぎょう"},
    {"霖", "りん"}, {"玄", "げん"},   {"斎", "さい"},   {"洸", "こう"}, {"凜", "りん"}, {"昴", "ぼう"},
};
bool IsOneCharFamily(int family) { return std::strlen(kFamilyNames[static_cast<std::size_t>(family)].text) <= 3; }

// The special visitors, unaffiliated officers with names of their own.
struct Visitor {
    int32_t id;
    const char* family;
    const char* given;
    const char* reading;
};
constexpr Visitor kVisitorNames[] = {{1300, "蓬", "玄", "ほうげん"}, {1301, "雲", "澄", "うんちょう"},
                                     {1306, "星", "斎", "せいさい"}};

struct OfficerName {
    std::string family, given, reading;
    int second = -1;  // the given name's second character, -1 for a one-character name
};

// The names handed out so far. An officer gets the family and given characters drawn
// for him unless that name or its reading is taken already; then the first free one of
// a fixed walk over the tables from the drawn characters on. The walk draws no random
// numbers, so everything else in the world comes out as drawn.
class CNameBook {
public:
    void Reserve(const std::string& family, const std::string& given, const std::string& reading) {
        names_.insert(family + "|" + given);
        readings_.insert(reading);
    }

    OfficerName Pick(int family, int first, int second) {
        OfficerName name;
        if (Take(family, first, second, name)) return name;
        const int families = static_cast<int>(std::size(kFamilyNames));
        const int givens = static_cast<int>(std::size(kGivenNames));
        for (int df = 0; df < families; ++df) {
            const int f = (family + df) % families;
            for (int da = 0; da < givens; ++da) {
                const int a = (first + da) % givens;
                if (second < 0 && Take(f, a, -1, name)) return name;
                if (IsOneCharFamily(f))
                    for (int db = 0; db < givens; ++db)
                        if (Take(f, a, (std::max(second, 0) + db) % givens, name)) return name;
                if (second >= 0 && Take(f, a, -1, name)) return name;
            }
        }
        return Compose(family, first, second);  // every name taken: the drawn one
    }

private:
    static OfficerName Compose(int family, int first, int second) {
        const Kanji& f = kFamilyNames[static_cast<std::size_t>(family)];
        const Kanji& a = kGivenNames[static_cast<std::size_t>(first)];
        OfficerName name{f.text, a.text, std::string(f.reading) + a.reading, second};
        if (second >= 0) {
            const Kanji& b = kGivenNames[static_cast<std::size_t>(second)];
            name.given += b.text;
            name.reading += b.reading;
        }
        return name;
    }

    bool Take(int family, int first, int second, OfficerName& out) {
        OfficerName name = Compose(family, first, second);
        const std::string key = name.family + "|" + name.given;
        if (names_.count(key) || readings_.count(name.reading)) return false;
        Reserve(name.family, name.given, name.reading);
        out = std::move(name);
        return true;
    }

    std::set<std::string> names_, readings_;
};
constexpr Kanji kCityNames[] = {
    {"洛陽", "らくよう"}, {"長安", "ちょうあん"}, {"許昌", "きょしょう"}, {"魏郡", "ぎぐん"},     {"北平", "ほくへい"},
    {"南皮", "なんぴ"},   {"平原", "へいげん"},   {"北海", "ほっかい"},   {"下邑", "かゆう"},     {"小沛", "しょうはい"},
    {"寿春", "じゅしゅん"}, {"建業", "けんぎょう"}, {"呉", "ご"},         {"会稽", "かいけい"}, {"柴桑", "さいそう"},
    {"江夏", "こうか"},   {"襄陽", "じょうよう"}, {"江陵", "こうりょう"}, {"長沙", "ちょうさ"}, {"武陵", "ぶりょう"},
    {"零陵", "れいりょう"}, {"桂陽", "けいよう"}, {"永安", "えいあん"},   {"江州", "こうしゅう"}, {"成都", "せいと"},
    {"梓潼", "しとう"},   {"漢中", "かんちゅう"}, {"天水", "てんすい"},   {"武威", "ぶい"},     {"西涼", "せいりょう"},
    {"安定", "あんてい"}, {"弘農", "こうのう"},   {"宛", "えん"},         {"新野", "しんや"},   {"汝南", "じょなん"},
    {"陳留", "ちんりゅう"}, {"濮陽", "ぼくよう"}, {"晋陽", "しんよう"},   {"上党", "じょうとう"}, {"河内", "かだい"},
};
constexpr const char* kTreasureNames[] = {"青釭剣", "倚天剣", "赤兎馬", "的盧", "玄機兵法", "雲霞新書",
                                          "玉璽",   "七星宝刀", "方天画戟", "青龍刀"};
constexpr const char* kTroopTypeNames[] = {"歩兵", "騎兵", "弓兵", "弩兵", "槍兵", "戟兵", "重歩兵", "軽騎兵", "弓騎兵",
                                           "象兵", "藤甲兵", "水軍", "工兵", "近衛兵", "山岳兵", "義勇兵", "精鋭兵", "親衛隊"};

// Officer skills 0-19 by id.
constexpr const char* kSkillNames[20] = {"商才", "耕作", "名士", "兵心", "練兵", "収集", "人脈", "監視", "補修", "弁舌",
                                         "豪傑", "一騎", "神速", "水練", "遠射", "攻城", "兵器", "冷静", "軍師", "鬼謀"};


// City types 0-5 by id.
constexpr const char* kCityTypeNames[6] = {"大都市", "農業都市", "商業都市", "学術都市", "通常都市", "医療都市"};

std::string Sjis(const char* utf8) { return world::SampleSjis(utf8); }

void SetSjisText(CObject& o, const TextSpec& t, const std::string& utf8) { o.SetText(t, Sjis(utf8.c_str())); }

// Writes a Shift-JIS name at byte 4 of a record (the usual name position).
void SetRecordName(uint8_t* record, std::size_t room, const std::string& utf8) {
    const std::string s = Sjis(utf8.c_str());
    const std::size_t n = std::min(s.size(), room - 1);
    std::memcpy(record + 4, s.data(), n);
    record[4 + n] = 0;
}

}  // namespace

WorldOptions StandardWorldOptions() {
    WorldOptions o;
    o.specialVisitors = true;  // the standard world has the three special visitors
    return o;
}

WorldOptions CommandWorldOptions() {
    WorldOptions o = StandardWorldOptions();
    o.hiddenInSearchedCities = true;
    o.planStratagemFields = true;
    o.itemsOfEveryEffect = true;
    o.officerRanks = true;
    o.prisonersInCities = true;
    return o;
}

WorldOptions MapWorldOptions() {
    WorldOptions o = StandardWorldOptions();
    o.mapGeography = true;
    return o;
}

WorldOptions SampleWorldOptions() {
    WorldOptions o = MapWorldOptions();
    o.practiceOfficers = true;
    o.treasuresInPlay = true;
    return o;
}

WorldOptions SmallWorldOptions(int cityCount, int forceCount) {
    WorldOptions o;
    o.cityCount = std::clamp(cityCount, 3, 10);
    o.forceCount = std::clamp(forceCount, 1, o.cityCount);
    o.officerCount = o.cityCount * 4;
    o.treasureCount = 4;
    o.titleUtf8 = "小さな天下";
    o.foreignTribes = false;
    return o;
}

CWorldBuilder::CWorldBuilder(const WorldOptions& options) : options_(options) {
    options_.cityCount = std::clamp(options_.cityCount, 3, 40);
    options_.forceCount = std::clamp(options_.forceCount, 1, options_.cityCount);
    options_.officerCount = std::clamp(options_.officerCount, options_.forceCount, 1300);
    options_.treasureCount = std::clamp(options_.treasureCount, 0, 250);
    MakeMap();
    MakeOwners();
    MakeBalance();
}

void CWorldBuilder::MakeMap() {
    CWorldRandom rnd(options_.seed);
    const int n = options_.cityCount;
    map_.cityCount = n;
    for (auto& row : map_.neighbours) row.fill(-1);
    auto link = [&](int a, int b) {
        auto& ra = map_.neighbours[static_cast<std::size_t>(a)];
        auto& rb = map_.neighbours[static_cast<std::size_t>(b)];
        auto ia = std::find(ra.begin(), ra.end(), -1);
        auto ib = std::find(rb.begin(), rb.end(), -1);
        if (ia == ra.end() || ib == rb.end() || std::find(ra.begin(), ra.end(), b) != ra.end()) return;
        *ia = b;
        *ib = a;
    };
    if (options_.mapGeography && n == citygeo::kCities) {
        // The castle sites of the force map, linked where their cells share a border.
        map_.width = citygeo::kMapWidth;
        const restools::NeighbourTable& neighbours = restools::MapNeighbours();
        for (int i = 0; i < n; ++i) {
            const citygeo::CityPlace& p = citygeo::kCityPlaces[static_cast<std::size_t>(i)];
            map_.x[static_cast<std::size_t>(i)] = p.ax;
            map_.y[static_cast<std::size_t>(i)] = p.ay;
            map_.neighbours[static_cast<std::size_t>(i)] = neighbours[static_cast<std::size_t>(i)];
        }
    } else if (n > 10) {
        // A jittered grid of 8 columns; each city meets its grid neighbours and
        // some diagonal ones (at most six in all).
        const int cols = 8;
        for (int i = 0; i < n; ++i) {
            const int c = i % cols, r = i / cols;
            map_.x[static_cast<std::size_t>(i)] = 80 + c * 150 + rnd.Range(-30, 30);
            map_.y[static_cast<std::size_t>(i)] = 80 + r * 170 + rnd.Range(-30, 30);
        }
        for (int i = 0; i < n; ++i) {
            const int c = i % cols, r = i / cols;
            if (c + 1 < cols && i + 1 < n) link(i, i + 1);
            if (i + cols < n) link(i, i + cols);
            if ((c + r) % 3 == 0 && c + 1 < cols && i + cols + 1 < n) link(i, i + cols + 1);
        }
    } else {
        // A ring.
        for (int i = 0; i < n; ++i) {
            map_.x[static_cast<std::size_t>(i)] = 640 + static_cast<int32_t>(300 * ((i * 7) % 10 - 5) / 5);
            map_.y[static_cast<std::size_t>(i)] = 480 + static_cast<int32_t>(200 * ((i * 3) % 10 - 5) / 5);
        }
        for (int i = 0; i < n; ++i) link(i, (i + 1) % n);
    }
    // Steps over the graph.
    for (int a = 0; a < 40; ++a) {
        auto& row = map_.distance[static_cast<std::size_t>(a)];
        row.fill(-1);
        if (a >= n) continue;
        std::deque<int> queue{a};
        row[static_cast<std::size_t>(a)] = 0;
        while (!queue.empty()) {
            const int c = queue.front();
            queue.pop_front();
            for (int nb : map_.neighbours[static_cast<std::size_t>(c)]) {
                if (nb < 0 || row[static_cast<std::size_t>(nb)] >= 0) continue;
                row[static_cast<std::size_t>(nb)] = row[static_cast<std::size_t>(c)] + 1;
                queue.push_back(nb);
            }
        }
    }
}

void CWorldBuilder::MakeOwners() {
    const int n = options_.cityCount;
    const int f = options_.forceCount;
    cityForce_.fill(-1);
    forceRuler_.fill(-1);
    forceCapital_.fill(-1);
    for (int k = 0; k < f; ++k) {
        const int capital = k * n / f;
        forceCapital_[static_cast<std::size_t>(k)] = capital;
        forceRuler_[static_cast<std::size_t>(k)] = k;  // officer k rules force k
        cityForce_[static_cast<std::size_t>(capital)] = k;
    }
    // Cities within reach of a capital join the nearest one; the rest stay free.
    const int reach = n > 10 ? 2 : 0;
    for (int c = 0; c < n; ++c) {
        if (cityForce_[static_cast<std::size_t>(c)] >= 0) continue;
        int best = -1, bestDist = reach + 1;
        for (int k = 0; k < f; ++k) {
            const int d = map_.distance[static_cast<std::size_t>(forceCapital_[static_cast<std::size_t>(k)])]
                                       [static_cast<std::size_t>(c)];
            if (d >= 0 && d < bestDist) {
                best = k;
                bestDist = d;
            }
        }
        cityForce_[static_cast<std::size_t>(c)] = best;
    }
}

void CWorldBuilder::MakeBalance() {
    // Every parameter is a sensible non-zero value: percentages, amounts and
    // months alike read 50 unless listed below; no rule divides by zero.
    balance_.fill(50);
    balance_[2] = 400;    // base gold income
    balance_[3] = 800;    // base food income
    balance_[48] = 1;     // transport months: steps per
    balance_[49] = 1;
    balance_[281] = 80;   // difficulty percentages
    balance_[282] = 100;
    balance_[283] = 120;
    balance_[1147] = 60;  // intelligence grade threshold
    // The ceiling of an ability with its growth (base up to 100 and a month-end growth up to
    // parameter 447): growth stops there, a petition wants officers below it, the officer
    // panels mark abilities that reached it and the game's ability dialog offers up to it.
    // Read as 50, it held every ability above 50 still and the dialog lowered them on accept.
    balance_[448] = 150;
    // The turns an academic city's research is shorter: a fifth of the research's base of 50
    // (parameters 493-497). Read as 50, research there took no time at all.
    balance_[373] = 10;
    // The force's food rate (food per hundred soldiers a month) is the
    // product of these: one food a soldier, at full rate, a tenth off per
    // technique level. Read as 50 each, a force ate fifty times its troops
    // and no army could ever afford to leave.
    balance_[290] = 1;
    balance_[431] = 100;
    balance_[314] = 10;
    // Stipends: an officer earns about his best ability in gold a month (loyalty steps
    // of ten gold), a twentieth more for each year of service but at most a tenth more
    // for each city of his force, never over a thousand: some 70 gold for an able
    // officer of a young force, about 200 for a veteran of a large one, against a
    // city's base income of some 500. Read as 50 each, every stipend stopped at 50
    // while the officers drew the 100 to 1000 they started with, and each force paid
    // out far more than it took in.
    balance_[291] = 10;
    balance_[292] = 5;
    balance_[293] = 10;
    balance_[294] = 100;
    balance_[295] = 10;
    balance_[296] = 1;
    balance_[297] = 1000;
    // The talent discovery: a year's wait after the last promotion; then the monthly
    // chance grows by one point a month for each vacancy the force has (up to ten for
    // few promoted talents, up to ten for thinly staffed cities). Read as 50, the first
    // talent waited four years and then came every month at once.
    balance_[569] = 12;
    balance_[570] = 1;
    balance_[571] = 1;
    // The fifth candidate's strong-talent chance: from ten points less a point per
    // serving officer, plus forty over the number of cities and a quarter of that, at
    // least five and at most thirty in a hundred.
    balance_[572] = 4;
    balance_[573] = 10;
    balance_[574] = 5;
    balance_[575] = 30;
    // The battle's tactic gauges (0 to 120): every 1,000 of the battle clock (ten ticks, a
    // second at normal speed) a main army's gauge gains 2, one more with the defender's gauge
    // technology, and 1 for each stronghold its side holds; the other armies' gauges gain as
    // much every 2,000. Read as 50, every tick (the clock falls by 100 a tick) filled each
    // gauge by 50 and the computer used a tactic at every decision.
    balance_[161] = 1000;
    balance_[162] = 2;
    balance_[163] = 1000;
    balance_[164] = 1;
    balance_[870] = 1;
    // The battle's sight, reaches, forts, speeds, damage, morale and timers (the battle tests'
    // values, with the combos' among them). Read as 50, a camp saw enemy units only within a
    // cell, a soldier struck only within one and a fort shot no farther than its own ground:
    // the sample battle's units never fought and it ran out of time untouched.
    for (const auto& [index, value] : world::BattleBalanceValues())
        balance_[static_cast<std::size_t>(index)] = value;
    // The battle combos: the thresholds of one to five combos, the sub-kinds' weights.
    for (const auto& [index, value] : ComboBalanceValues()) balance_[static_cast<std::size_t>(index)] = value;
    // Diplomacy: worths in gold, so a negotiation's prices match the goods
    // that pay them (read as 50, a technique cost 255,050 against an offered one of 50).
    for (const auto& [index, value] : world::NegotiationBalanceValues())
        balance_[static_cast<std::size_t>(index)] = value;
    // War: when the computer forces sortie, with what troops against what defence, and the
    // troops barracks raise (read as 50, a force waited four years, then a barracks raised
    // tens of thousands a month and no district's food could carry an army out).
    for (const auto& [index, value] : world::WarBalanceValues()) balance_[static_cast<std::size_t>(index)] = value;
}

int32_t CWorldBuilder::RulerOf(int force) const {
    return force >= 0 && force < 40 ? forceRuler_[static_cast<std::size_t>(force)] : -1;
}

int32_t CWorldBuilder::ForceOfCity(int city) const {
    return city >= 0 && city < 40 ? cityForce_[static_cast<std::size_t>(city)] : -1;
}

void CWorldBuilder::ApplyBalance() const {
    for (int i = 0; i < kAdjustParamCount; ++i) SetAdjustParamValue(i, balance_[static_cast<std::size_t>(i)]);
}

std::vector<uint8_t> CWorldBuilder::DistResource() const {
    std::vector<uint8_t> out(8 + 40 * 40 * 4);
    std::memcpy(out.data(), "DIST", 4);
    StoreWordLE(out.data() + 4, 40);
    for (int a = 0; a < 40; ++a)
        for (int b = 0; b < 40; ++b)
            StoreWordLE(out.data() + 8 + 4 * (a * 40 + b),
                        static_cast<uint32_t>(map_.distance[static_cast<std::size_t>(a)][static_cast<std::size_t>(b)]));
    return out;
}

void CWorldBuilder::Build(CGameData& data) const {
    data.Clear();
    CWorldRandom rnd(options_.seed ^ 0xA5A5A5A5u);
    const int nCities = options_.cityCount;
    const int nForces = options_.forceCount;

    // Header and progress.
    uint8_t* header = data.ScenarioHeader().data();
    WriteField(header, ScenarioHeaderField::scenarioNumber, options_.scenario);
    WriteField(header, ScenarioHeaderField::startYear, options_.startYear);
    WriteField(header, ScenarioHeaderField::startMonthOffset, options_.startMonthOffset);
    WriteText(header, ScenarioHeaderField::title, Sjis(options_.titleUtf8.c_str()));
    data.SetProgress(ProgressField::coalitionTarget, -1);
    data.SetProgress(ProgressField::emperor, -1);
    WriteFieldRaw(data.ProgressBlock().data(), ProgressField::difficultyCode, 2);
    for (int i = 0; i < ProgressField::forceOrder.count; ++i)
        data.SetProgress(ProgressField::forceOrder, i < nForces ? i : -1, i);
    data.ClearPetitionOffers();

    // Districts: district f belongs to force f; a large force gets a second
    // district (40 - 1 - f) for its cities two steps from the capital.
    std::array<int32_t, 40> cityDistrict{};
    cityDistrict.fill(-1);
    std::array<int32_t, 40> secondDistrict{};
    secondDistrict.fill(-1);
    for (int c = 0; c < nCities; ++c) {
        const int f = cityForce_[static_cast<std::size_t>(c)];
        if (f < 0) continue;
        cityDistrict[static_cast<std::size_t>(c)] = f;
        const int capital = forceCapital_[static_cast<std::size_t>(f)];
        if (nCities > 10 && map_.distance[static_cast<std::size_t>(capital)][static_cast<std::size_t>(c)] == 2) {
            secondDistrict[static_cast<std::size_t>(f)] = 39 - f;
            cityDistrict[static_cast<std::size_t>(c)] = 39 - f;
        }
    }

    // Officers: the rulers first, then the others spread over the cities.
    CPersonElement& persons = data.GetPersonElement();
    std::array<std::vector<int32_t>, 40> servingInCity;
    std::array<int32_t, 40> districtViceroy{};
    districtViceroy.fill(-1);
    for (uint32_t id = 0; id < CPersonElement::kCapacity; ++id) {
        CPerson& p = *persons.Slot(id);
        p.Set(PersonField::id, static_cast<int32_t>(id));
        p.Set(PersonField::status, static_cast<int32_t>(PersonStatus::None));
        p.Set(PersonField::courtRank, -1);
        for (const FieldSpec* f : {&PersonField::bloodline, &PersonField::father, &PersonField::mother,
                                   &PersonField::swornGroup, &PersonField::district, &PersonField::location,
                                   &PersonField::house, &PersonField::refusedForce, &PersonField::foreignDistrict})
            p.Set(*f, -1);
        for (const FieldSpec* f : {&PersonField::spouses, &PersonField::liked, &PersonField::disliked,
                                   &PersonField::hisaku})
            for (int i = 0; i < f->count; ++i) p.Set(*f, -1, i);
    }
    const int nOfficers = options_.officerCount;
    // No two officers share a name or a reading; the special visitors' names are kept
    // for them.
    CNameBook names;
    for (const Visitor& v : kVisitorNames) names.Reserve(v.family, v.given, v.reading);
    for (int id = 0; id < nOfficers; ++id) {
        CPerson& p = *persons.Slot(static_cast<uint32_t>(id));
        const int fam = rnd.Range(0, static_cast<int32_t>(std::size(kFamilyNames)) - 1);
        const int g1 = rnd.Range(0, static_cast<int32_t>(std::size(kGivenNames)) - 1);
        const bool twoChars = IsOneCharFamily(fam) && rnd.Range(0, 2) == 0;
        const int g2 = rnd.Range(0, static_cast<int32_t>(std::size(kGivenNames)) - 1);
        const OfficerName name = names.Pick(fam, g1, twoChars ? g2 : -1);
        const Kanji& courtesy = kGivenNames[static_cast<std::size_t>(name.second >= 0 ? name.second : g2)];
        SetSjisText(p, PersonField::familyName, name.family);
        SetSjisText(p, PersonField::givenName, name.given);
        SetSjisText(p, PersonField::nameReading, name.reading);
        SetSjisText(p, PersonField::courtesyName, courtesy.text);
        SetSjisText(p, PersonField::courtesyNameReading, courtesy.reading);
        const bool ruler = id < nForces;
        p.Set(PersonField::sex, (!ruler && rnd.Range(0, 9) == 0) ? 1 : 0);
        p.Set(PersonField::face, id % 2000);
        const int32_t age = rnd.Range(18, 50);
        int32_t birth = options_.startYear - age;
        // Status: rulers serve; of the others 60% serve, 20% are free, 10% are
        // undiscovered and 10% have not yet appeared.
        const int roll = ruler ? 0 : rnd.Range(0, 9);
        PersonStatus status = roll < 6 ? PersonStatus::Serving
                              : roll < 8 ? PersonStatus::Free
                              : roll < 9 ? PersonStatus::Undiscovered
                                         : PersonStatus::NotYetAppeared;
        int32_t appear = birth + 16;
        if (status == PersonStatus::NotYetAppeared) {
            appear = options_.startYear + rnd.Range(1, 5);
            birth = appear - 16;
        }
        p.Set(PersonField::birthYear, birth);
        p.Set(PersonField::appearanceYear, appear);
        p.Set(PersonField::deathYear, birth + rnd.Range(55, 80));
        const int32_t base = ruler ? 60 : 30;
        for (const FieldSpec* f : {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                                   &PersonField::politics})
            p.Set(*f, rnd.Range(base, 100));
        p.Set(PersonField::troopType, rnd.Range(0, 17));
        p.Set(PersonField::tactic, rnd.Range(0, 19));
        for (int s = 0; s < 20; ++s) p.Set(PersonField::skills, rnd.Range(0, 9) == 0 ? 1 : 0, s);
        p.Set(PersonField::bravery, rnd.Range(0, 3));
        p.Set(PersonField::compatibility, rnd.Range(0, 149));
        p.Set(PersonField::bloodline, id);
        p.Set(PersonField::voice, rnd.Range(0, 44));
        p.Set(PersonField::honour, rnd.Range(0, 4));
        p.Set(PersonField::grade, rnd.Range(0, 3));
        p.Set(PersonField::hisaku, 0, 0);
        GiveKnownBattlePlans(p);

        // Place: rulers in their capital; the others in a city of their force
        // (serving) or anywhere.
        int32_t city;
        int32_t force = -1;
        if (ruler) {
            force = id;
            city = forceCapital_[static_cast<std::size_t>(id)];
        } else if (status == PersonStatus::Serving) {
            force = rnd.Range(0, nForces - 1);
            std::vector<int32_t> own;
            for (int c = 0; c < nCities; ++c)
                if (cityForce_[static_cast<std::size_t>(c)] == force) own.push_back(c);
            city = own[static_cast<std::size_t>(rnd.Range(0, static_cast<int32_t>(own.size()) - 1))];
        } else {
            city = rnd.Range(0, nCities - 1);
        }
        p.Set(PersonField::status, static_cast<int32_t>(status));
        p.Set(PersonField::location, city);
        if (force >= 0) {
            const int32_t district = cityDistrict[static_cast<std::size_t>(city)];
            p.Set(PersonField::district, district);
            p.Set(PersonField::loyalty, ruler ? 100 : rnd.Range(60, 100));
            // Near what his merits earn with the world's stipend balance (tens of gold).
            p.Set(PersonField::stipend, ruler ? 0 : rnd.Range(50, 120));
            p.Set(PersonField::serviceStartYear, options_.startYear - rnd.Range(0, 10));
            servingInCity[static_cast<std::size_t>(city)].push_back(id);
            if (districtViceroy[static_cast<std::size_t>(district)] < 0 || ruler)
                districtViceroy[static_cast<std::size_t>(district)] = id;
        } else {
            p.Set(PersonField::loyalty, 0);
        }
    }
    // The special visitors wander outside every force's service.
    if (options_.specialVisitors) {
        int k = 0;
        for (const Visitor& v : kVisitorNames) {
            CPerson& p = *persons.Slot(static_cast<uint32_t>(v.id));
            SetSjisText(p, PersonField::familyName, v.family);
            SetSjisText(p, PersonField::givenName, v.given);
            SetSjisText(p, PersonField::nameReading, v.reading);
            p.Set(PersonField::face, v.id % 2000);
            p.Set(PersonField::birthYear, options_.startYear - 40);
            p.Set(PersonField::appearanceYear, options_.startYear - 20);
            p.Set(PersonField::deathYear, 353);
            for (const FieldSpec* f : {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                                       &PersonField::politics})
                p.Set(*f, 80);
            p.Set(PersonField::bloodline, v.id);
            p.Set(PersonField::status, static_cast<int32_t>(PersonStatus::Free));
            p.Set(PersonField::location, (7 * k + 3) % nCities);
            p.Set(PersonField::loyalty, 0);
            ++k;
        }
    }
    // A district led by no officer of its own force gets the ruler.
    for (int f = 0; f < nForces; ++f) {
        const int32_t r = forceRuler_[static_cast<std::size_t>(f)];
        districtViceroy[static_cast<std::size_t>(f)] = r;
        const int32_t second = secondDistrict[static_cast<std::size_t>(f)];
        if (second >= 0 && districtViceroy[static_cast<std::size_t>(second)] < 0)
            districtViceroy[static_cast<std::size_t>(second)] = r;
    }

    // Cities.
    CCityElement& cities = data.GetCityElement();
    for (uint32_t c = 0; c < CCityElement::kCapacity; ++c) {
        CCity& city = *cities.Slot(c);
        city.Set(CityField::id, static_cast<int32_t>(c));
        for (int i = 0; i < 6; ++i) city.Set(CityField::neighbours, -1, i);
        for (int i = 0; i < CityField::cityTechs.count; ++i) city.Set(CityField::cityTechs, -1, i);
        for (int i = 0; i < 3; ++i) city.Set(CityField::approachCities, -1, i);
        for (const FieldSpec* f : {&CityField::district, &CityField::governor, &CityField::battlefieldA,
                                   &CityField::battlefieldB, &CityField::passDefenceA, &CityField::keepDefenceA,
                                   &CityField::passDefenceB, &CityField::keepDefenceB})
            city.Set(*f, -1);
        for (const FieldSpec* f : {&CityField::gateDefenceA, &CityField::postDefenceA, &CityField::gateDefenceB,
                                   &CityField::postDefenceB})
            for (int i = 0; i < f->count; ++i) city.Set(*f, -1, i);
        if (static_cast<int>(c) >= nCities) continue;
        const Kanji& name = kCityNames[c % std::size(kCityNames)];
        SetSjisText(city, CityField::name, name.text);
        SetSjisText(city, CityField::reading, name.reading);
        city.Set(CityField::region, std::clamp(map_.x[c] * 6 / map_.width, 0, 5));
        city.Set(CityField::province, static_cast<int32_t>(c % 13));
        for (int i = 0; i < 6; ++i) city.Set(CityField::neighbours, map_.neighbours[c][static_cast<std::size_t>(i)], i);
        city.Set(CityField::cityType, static_cast<int32_t>(c % 6));
        city.Set(CityField::facilitySlotCount, rnd.Range(6, 12));
        city.Set(CityField::battlefieldA, static_cast<int32_t>(c % 45));
        for (int i = 0; i < 3; ++i) city.Set(CityField::gateDefenceA, 1000, i);
        city.Set(CityField::passDefenceA, 2000);
        city.Set(CityField::keepDefenceA, 1500);
        // Every third city has a second battlefield with lighter defences.
        if (c % 3 == 2) {
            city.Set(CityField::battlefieldB, static_cast<int32_t>((c + 20) % 45));
            for (int i = 0; i < 3; ++i) city.Set(CityField::gateDefenceB, 800, i);
            city.Set(CityField::passDefenceB, 1200);
            city.Set(CityField::keepDefenceB, 1000);
        }
        const int32_t force = cityForce_[c];
        city.Set(CityField::isProvinceSeat, force >= 0 && forceCapital_[static_cast<std::size_t>(force)] == static_cast<int32_t>(c));
        city.Set(CityField::district, cityDistrict[c]);
        const auto& serving = servingInCity[c];
        city.Set(CityField::governor, serving.empty() ? -1 : serving.front());
        city.Set(CityField::troops, force >= 0 ? rnd.Range(5, 30) * 1000 : rnd.Range(1, 5) * 1000);
        city.Set(CityField::rams, rnd.Range(0, 20));
        city.Set(CityField::catapults, rnd.Range(0, 20));
        city.Set(CityField::heavyArmour, rnd.Range(0, 2000));
        city.Set(CityField::publicOrder, rnd.Range(500, 1000));
    }

    // Districts and forces.
    CDistrictElement& districts = data.GetDistrictElement();
    for (uint32_t d = 0; d < CDistrictElement::kCapacity; ++d) {
        CDistrict& district = *districts.Slot(d);
        district.Set(DistrictField::id, static_cast<int32_t>(d));
        district.Set(DistrictField::force, -1);
        district.Set(DistrictField::viceroy, -1);
        district.Set(DistrictField::conquestTarget, -1);
        district.Set(DistrictField::transportTarget, -1);
    }
    auto setupDistrict = [&](int32_t d, int32_t force) {
        CDistrict& district = *districts.Slot(static_cast<uint32_t>(d));
        district.Set(DistrictField::force, force);
        district.Set(DistrictField::viceroy, districtViceroy[static_cast<std::size_t>(d)]);
        district.Set(DistrictField::gold, rnd.Range(5, 20) * 1000);
        district.Set(DistrictField::food, rnd.Range(10, 50) * 1000);
    };
    auto clearForce = [](auto& force, int32_t id) {
        force.Set(ForceField::id, id);
        for (const FieldSpec* f : {&ForceField::ruler, &ForceField::kingdom, &ForceField::researchActionUnit,
                                   &ForceField::hisakuDevActionUnit, &ForceField::activeHisaku})
            force.Set(*f, -1);
        for (int i = 0; i < 3; ++i) force.Set(ForceField::secretPlans, -1, i);
        for (int i = 0; i < 40; ++i) force.Set(ForceField::relation, -1, i);
        for (const FieldSpec* f : {&ForceStateField::requestForce, &ForceStateField::requestTargetCity,
                                   &ForceStateField::goalForce, &ForceStateField::hisakuTargetForce})
            force.SetState(*f, -1);
        for (int i = 0; i < 40; ++i) force.SetState(ForceStateField::cityPerForce, -1, i);
    };
    CForceElement& forces = data.GetForceElement();
    for (uint32_t f = 0; f < CForceElement::kCapacity; ++f) clearForce(*forces.Slot(f), static_cast<int32_t>(f));
    for (uint32_t f = 0; f < CForeignerForceElement::kCapacity; ++f)
        clearForce(*data.GetForeignerForceElement().Slot(f), static_cast<int32_t>(f));
    for (int f = 0; f < nForces; ++f) {
        CForce& force = *forces.Slot(static_cast<uint32_t>(f));
        force.Set(ForceField::ruler, forceRuler_[static_cast<std::size_t>(f)]);
        // A ruler holding a province seat starts with the rank the seat gives him, not with
        // none (he would be given it in his first turn, every ruler with his own notice).
        if (forceCapital_[static_cast<std::size_t>(f)] >= 0)
            if (CPerson* ruler = data.GetPersonElement().GetPerson(static_cast<uint32_t>(forceRuler_[static_cast<std::size_t>(f)])))
                ruler->Set(PersonField::courtRank, kRulerRankFirst);
        force.Set(ForceField::colour, f % 16);
        force.Set(ForceField::credit, rnd.Range(100, 500));
        for (int i = 0; i < nForces; ++i) force.Set(ForceField::relation, i == f ? -1 : 50, i);
        force.SetState(ForceStateField::hisakuPoints, rnd.Range(0, 100));
        setupDistrict(f, f);
        if (secondDistrict[static_cast<std::size_t>(f)] >= 0) setupDistrict(secondDistrict[static_cast<std::size_t>(f)], f);
    }

    // Treasures.
    CItemElement& items = data.GetItemElement();
    std::vector<int32_t> owners;
    for (int id = 0; id < nOfficers; ++id)
        if (persons.Slot(static_cast<uint32_t>(id))->Get(PersonField::status) == static_cast<int32_t>(PersonStatus::Serving))
            owners.push_back(id);
    for (uint32_t i = 0; i < CItemElement::kCapacity; ++i) {
        CItem& item = *items.Slot(i);
        item.Set(ItemField::id, static_cast<int32_t>(i));
        for (const FieldSpec* f : {&ItemField::ownerForceId, &ItemField::ownerPersonId, &ItemField::cityId,
                                   &ItemField::grantedSkill})
            item.Set(*f, -1);
        if (static_cast<int>(i) >= options_.treasureCount) continue;
        SetSjisText(item, ItemField::name, kTreasureNames[i % std::size(kTreasureNames)]);
        item.Set(ItemField::itemKind, static_cast<int32_t>(i % 23));
        item.Set(ItemField::effectKind, static_cast<int32_t>(i % 4));
        item.Set(ItemField::effectValue, rnd.Range(1, 10));
        item.Set(ItemField::value, rnd.Range(10, 100));
        const int32_t owner =
            owners.empty() ? -1 : owners[static_cast<std::size_t>(rnd.Range(0, static_cast<int32_t>(owners.size()) - 1))];
        // Every fourth treasure lies unowned in a city, waiting to be found.
        if (i % 4 == 3)
            item.Set(ItemField::cityId, static_cast<int32_t>((i * 7 + 1) % static_cast<uint32_t>(nCities)));
        else if (owner >= 0)
            item.Set(ItemField::ownerPersonId, owner);
    }

    // Facilities, action units, armies and the other tables in their empty state.
    for (uint32_t h = 0; h < CHouseElement::kCapacity; ++h) {
        CHouse& house = *data.GetHouseElement().Slot(h);
        house.Set(HouseField::slotIndex, static_cast<int32_t>(h));
        house.Set(HouseField::designId, -1);
    }
    FillWorldFacilityDesigns(data);
    FillWorldFacilities(data, options_);
    for (uint32_t u = 0; u < CActionUnitElement::kCapacity; ++u) {
        CActionUnit& unit = *data.GetActionUnitElement().Slot(u);
        unit.Set(ActionUnitField::id, static_cast<int32_t>(u));
        unit.SetRaw(ActionUnitField::command, kActionUnitFree);
        for (int m = 0; m < 5; ++m) unit.Set(ActionUnitField::members, -1, m);
        for (const FieldSpec* f : {&ActionUnitField::district, &ActionUnitField::homeCity, &ActionUnitField::target,
                                   &ActionUnitField::dealValueA, &ActionUnitField::dealValueB,
                                   &ActionUnitField::dealValueC})
            unit.Set(*f, -1);
    }
    for (uint32_t g = 0; g < CGunzeiElement::kCapacity; ++g) {
        uint8_t* r = data.GetGunzeiElement().RecordBytes(g);
        WriteFieldRaw(r, Bits(0, 0, 10), g);
        WriteFieldRaw(r, Bits(0, 11, 22), 4095);  // no leader: not in use
    }
    for (uint32_t g = 0; g < CForeignerGunzeiElement::kCapacity; ++g) {
        uint8_t* r = data.GetForeignerGunzeiElement().RecordBytes(g);
        WriteFieldRaw(r, Bits(0, 0, 7), g);
        WriteFieldRaw(r, Bits(0, 16, 27), 4095);
    }
    for (uint32_t d = 0; d < CForeignerDistrictElement::kCapacity; ++d) {
        uint8_t* r = data.GetForeignerDistrictElement().RecordBytes(d);
        WriteFieldRaw(r, Bits(0, 0, 6), d);
        WriteFieldRaw(r, Bits(0, 7, 13), 127);
        WriteFieldRaw(r, Bits(0, 14, 25), 4095);
    }

    // Named tables: troop types, secret plans, skills and city types (id in the first byte, name
    // at byte 4); the kingdoms' names stand with their readings in the world's tables.
    // room: bytes of the name field (the next field begins after it).
    auto nameTable = [](auto& element, uint32_t count, std::size_t room, auto nameOf) {
        for (uint32_t i = 0; i < count; ++i) {
            uint8_t* r = element.RecordBytes(i);
            r[0] = static_cast<uint8_t>(i);
            SetRecordName(r, room, nameOf(i));
        }
    };
    data.GetHeikaElement().SetCount(18);
    nameTable(data.GetHeikaElement(), 18, 9, [](uint32_t i) { return std::string(kTroopTypeNames[i]); });
    // Tactics 0-19, and the combos' tactics 202-251 (202 + 5 x category + picture
    // kind, 25 more with a strategist); their names, and the techniques' and ranks', stand with
    // their readings in the world's tables.
    data.GetTacticsElement().SetCount(kWorldTacticCount);
    data.GetHisakuElement().SetCount(60);
    nameTable(data.GetHisakuElement(), 60, 11, [](uint32_t i) { return std::string(restools::kSamplePlanNames[i]); });
    nameTable(data.GetSkillElement(), 20, 9, [](uint32_t i) { return std::string(kSkillNames[i]); });
    nameTable(data.GetCityTypeElement(), 6, 9, [](uint32_t i) { return std::string(kCityTypeNames[i]); });
    // Every officer's own troop unit record carries his id (the special
    // visitors' too; the tribes' officers get theirs with the tribes).
    for (uint32_t id = 0; id < CPersonElement::kCapacity; ++id)
        if (const CPerson* p = data.GetPersonElement().GetPerson(id); p && p->IsValid())
            data.GetButaiElement().Slot(id)->Set(ButaiField::leaderId, static_cast<int32_t>(id));

    // Officer ties, force plans, city technologies and the rule tables' values.
    FillWorldTables(data, options_, map_);
    if (options_.foreignTribes) FillWorldTribes(data, options_);
    if (options_.practiceOfficers) FillPracticeOfficers(data, options_);
    FillWorldCommandRecords(data, options_);
}

std::vector<uint8_t> BuildScenarioFile(CGameData& data, std::span<const uint16_t> sections) {
    CContainerWriter writer;
    writer.AddSection(Section::Header, data.ScenarioHeader());
    auto wanted = [&](uint16_t id) {
        return sections.empty() || std::find(sections.begin(), sections.end(), id) != sections.end();
    };
    if (wanted(Section::Progress)) writer.AddSection(Section::Progress, data.ProgressBlock());
    SaveBlockList list;
    for (CElement* e : data.Collections()) e->AppendScenarioSections(list);
    for (int i = 0; i < list.Count(); ++i)
        if (wanted(list[i].section)) writer.AddSection(list[i].section, {list[i].data, list[i].size});
    return writer.Build();
}

std::vector<uint8_t> BuildBalanceFile(std::span<const int32_t, kAdjustParamCount> values) {
    std::vector<uint8_t> block(static_cast<std::size_t>(kAdjustParamCount) * 8, 0);
    for (int i = 0; i < kAdjustParamCount; ++i)
        StoreWordLE(block.data() + 8 * i + 4, static_cast<uint32_t>(values[static_cast<std::size_t>(i)]));
    CContainerWriter writer;
    // The balance table holds the section's bytes as stored: it is kept plain.
    writer.AddSection(kAdjustParamSection, block, false);
    return writer.Build();
}

std::string ScenarioNativePath(const std::string& folder, int32_t n) {
    return folder + "/QZ/Scenario/Scenario" + std::to_string(n) + ".dat";
}
std::string AdjustParamNativePath(const std::string& folder) { return folder + "/QZ/AdjustParam/AdjustParam.dat"; }
std::string DistNativePath(const std::string& folder) { return folder + "/DIST.bin"; }
std::string InvasionTableNativePath(const std::string& folder) { return folder + "/INVASION.bin"; }

bool WriteWorldFiles(const std::string& folder, const WorldOptions& options) {
    CWorldBuilder builder(options);
    // The database is large: build it on the heap.
    auto data = std::make_unique<CGameData>();
    builder.Build(*data);
    const std::vector<uint8_t> scenario = BuildScenarioFile(*data);
    const std::vector<uint8_t> balance = BuildBalanceFile(builder.BalanceParams());
    const std::vector<uint8_t> dist = builder.DistResource();
    return WriteNativeFile(ScenarioNativePath(folder, options.scenario), scenario) &&
           WriteNativeFile(AdjustParamNativePath(folder), balance) && WriteNativeFile(DistNativePath(folder), dist) &&
           WriteNativeFile(InvasionTableNativePath(folder), BuildInvasionTable()) && WriteSampleEvents(folder);
}
