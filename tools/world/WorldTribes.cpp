#include "tools/world/WorldTribes.h"

#include <algorithm>
#include <array>
#include <string>

#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/Force.h"
#include "data/records/Foreigner.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "platform/TextCodec.h"
#include "rules/officers/Leaders.h"
#include "tools/world/World.h"
#include "tools/world/SampleText.h"

namespace {

constexpr int kTribes = 6;
// Officers of the tribes' range whom the game sets apart: the messenger who speaks its
// announcements (1350), the herald of an army at a city and of the reinforcements'
// banner (1351), the city guide's five speakers (1352, 1356-1359) and the official and
// instructor of the talent screens (1353). No tribe's; each has a face of his own.
constexpr int32_t kMessenger = 1350;
// 1354, 1355 and 1360-1366 serve the tribes, one to three each; 1367-1372 are their
// rulers. Tribe 1's army marches with the three officers no practice course names
// (1354, 1355, 1360), so that its withdrawal, which takes them out of the game,
// leaves the courses' officers (1361-1366) in it.
constexpr std::array<int32_t, 9> kServing = {1361, 1354, 1355, 1360, 1362, 1363, 1364, 1365, 1366};
// Where each tribe's serving officers start in kServing (the last entry ends the list).
constexpr std::array<int, 7> kServingStart = {0, 1, 4, 5, 6, 7, 9};
constexpr int32_t kRulerFirst = 1367;
// Each tribe's heir, the officer its succession falls back on (1373, 1379, ...
// 1403), serves it from the row before its reserve.
constexpr int32_t kReserveFirst = 1374;
constexpr int kReserveSize = 5;
constexpr int kReserveStride = 6;
constexpr int32_t kPracticeStrategist = 1409;  // the row no tribe uses
constexpr int32_t kFirstTribeKingdom = 37;  // kingdoms 37-42 name the tribes

constexpr int32_t TribeRuler(int tribe) { return kRulerFirst + tribe; }
constexpr int32_t TribeHeir(int tribe) { return kForeignDefaultHeirs[tribe]; }
// The tribe's serving officers: the k-th of them and their number.
constexpr int32_t Serving(int tribe, int k) { return kServing[static_cast<std::size_t>(kServingStart[static_cast<std::size_t>(tribe)] + k)]; }
constexpr int ServingCount(int tribe) {
    return kServingStart[static_cast<std::size_t>(tribe) + 1] - kServingStart[static_cast<std::size_t>(tribe)];
}
static_assert(kServingStart[kTribes] == static_cast<int>(kServing.size()) && ServingCount(1) >= 3);

// The officers set apart: name, reading and the four abilities (the instructor of
// leadership and war trainings is strong in both).
struct Staff {
    int32_t id;
    const char* family;
    const char* given;
    const char* reading;
    std::array<int32_t, 4> abilities;
};
constexpr std::array<Staff, 8> kStaff = {{
    {kMessenger, "伝", "令", "でんれい", {50, 50, 50, 50}},
    {1351, "急", "報", "きゅうほう", {50, 50, 50, 50}},
    {1352, "求", "賢", "きゅうけん", {40, 30, 70, 70}},
    {1353, "師", "範", "しはん", {80, 80, 50, 50}},
    {1356, "倉", "守", "くらもり", {40, 30, 60, 70}},
    {1357, "工", "匠", "こうしょう", {40, 40, 60, 70}},
    {1358, "巡", "察", "じゅんさつ", {50, 50, 60, 60}},
    {1359, "城", "衛", "じょうえい", {70, 70, 50, 40}},
}};

// Family name and given name of the tribes' officers, with their readings (every
// family and given name reads differently, so no two tribe officers share a reading).
constexpr std::array<const char*, kTribes> kTribeFamily = {"匈", "鮮", "烏", "羌", "蛮", "越"};
constexpr std::array<const char*, kTribes> kTribeFamilyReading = {"きょう", "せん", "う", "けい", "ばん", "えつ"};
constexpr std::array<const char*, 11> kTribeGiven = {"王", "甲", "乙", "丙", "丁", "戊", "己", "庚", "辛", "壬", "癸"};
constexpr std::array<const char*, 11> kTribeGivenReading = {"おう",     "きのえ",   "きのと",   "ひのえ",
                                                            "ひのと",   "つちのえ", "つちのと", "かのえ",
                                                            "かのと",   "みずのえ", "みずのと"};

void SetText(CObject& o, const TextSpec& t, const std::string& utf8) { o.SetText(t, world::SampleSjis(utf8)); }

// What every officer of the tribes' range is given: his names, his standing and place, his
// years and four abilities, and a face, bloodline, voice and unit of his own (after his id).
struct OfficerRecord {
    int32_t id;
    std::string family, given, reading;
    int32_t status, location, foreignDistrict;
    int32_t birthYear, appearanceYear, deathYear;
    std::array<int32_t, 4> abilities;  // leadership, war, intelligence, politics
};

CPerson& MakeRecord(CGameData& data, const OfficerRecord& r) {
    CPerson& p = *data.GetPersonElement().Slot(static_cast<uint32_t>(r.id));
    SetText(p, PersonField::familyName, r.family);
    SetText(p, PersonField::givenName, r.given);
    SetText(p, PersonField::nameReading, r.reading);
    p.Set(PersonField::status, r.status);
    p.Set(PersonField::location, r.location);
    p.Set(PersonField::foreignDistrict, r.foreignDistrict);
    p.Set(PersonField::sex, 0);
    p.Set(PersonField::face, r.id % 2000);
    p.Set(PersonField::birthYear, r.birthYear);
    p.Set(PersonField::appearanceYear, r.appearanceYear);
    p.Set(PersonField::deathYear, r.deathYear);
    const std::array<const FieldSpec*, 4> abilities = {&PersonField::leadership, &PersonField::war,
                                                       &PersonField::intelligence, &PersonField::politics};
    for (std::size_t a = 0; a < abilities.size(); ++a) p.Set(*abilities[a], r.abilities[a]);
    p.Set(PersonField::bloodline, r.id);
    p.Set(PersonField::voice, r.id % 45);
    data.GetButaiElement().Slot(static_cast<uint32_t>(r.id))->Set(ButaiField::leaderId, r.id);
    return p;
}

// A tribe's officer: named by his tribe and his rank in it, his abilities after his id (a
// ruler's higher), appearing at 16 and dying at 90, loyal, with a troop type of his own.
void MakeOfficer(CGameData& data, int32_t id, int tribe, int rank, int32_t status, int32_t location,
                 int32_t foreignDistrict, int32_t birthYear) {
    const std::size_t family = static_cast<std::size_t>(tribe), given = static_cast<std::size_t>(rank % 11);
    const int32_t base = rank == 0 ? 70 : 45;
    CPerson& p = MakeRecord(data, {.id = id,
                                   .family = kTribeFamily[family],
                                   .given = kTribeGiven[given],
                                   .reading = std::string(kTribeFamilyReading[family]) + kTribeGivenReading[given],
                                   .status = status,
                                   .location = location,
                                   .foreignDistrict = foreignDistrict,
                                   .birthYear = birthYear,
                                   .appearanceYear = birthYear + 16,
                                   .deathYear = birthYear + 90,
                                   .abilities = {base + (id * 7) % 25, base + (id * 11) % 25,
                                                 base - 10 + (id * 13) % 25, base - 10 + (id * 5) % 25}});
    p.SetTribeFlag(tribe, true);
    p.Set(PersonField::troopType, (id + tribe) % 18);
    p.Set(PersonField::loyalty, 100);
}

// An officer set apart: a record of his own with a face of his own, serving nobody and
// never appearing in the game (no place, no district, no tribe), so that he only speaks.
void MakeStaff(CGameData& data, const WorldOptions& options, const Staff& staff) {
    MakeRecord(data, {.id = staff.id,
                      .family = staff.family,
                      .given = staff.given,
                      .reading = staff.reading,
                      .status = static_cast<int32_t>(PersonStatus::NotYetAppeared),
                      .location = -1,
                      .foreignDistrict = -1,
                      .birthYear = options.startYear - 30,
                      .appearanceYear = 2047,
                      .deathYear = options.startYear + 60,
                      .abilities = staff.abilities});
}

}  // namespace

void FillWorldTribes(CGameData& data, const WorldOptions& options) {
    const int nCities = std::clamp(options.cityCount, 3, 40);
    const int nForces = std::clamp(options.forceCount, 1, nCities);
    const int32_t born = options.startYear - 40;
    data.GetForeignerElement().SetCount(kTribes);
    for (int t = 0; t < kTribes; ++t) {
        const int32_t ruler = TribeRuler(t);
        // The tribe entry: area, timer, standing, army, foreign city.
        CForeigner& tribe = *data.GetForeignerElement().Slot(static_cast<uint32_t>(t));
        tribe.Set(ForeignerField::id, t);
        for (int c = 0; c < 40; ++c) tribe.Set(ForeignerField::cityFlags, c < nCities && c % kTribes == t ? 1 : 0, c);
        tribe.Set(ForeignerField::requiredValue, 0);
        tribe.Set(ForeignerField::callBlocked, 0);
        tribe.ClearLocalOfficers();
        for (int f = 0; f < 40; ++f) tribe.Set(ForeignerField::standing, f < nForces ? 20 + (t * 13 + f * 7) % 60 : 0, f);
        tribe.Set(ForeignerField::armyId, t);
        tribe.Set(ForeignerField::foreignCityId, t);

        // The foreign force, its district and city.
        CForeignerForce& force = *data.GetForeignerForceElement().Slot(static_cast<uint32_t>(t));
        force.Set(ForceField::ruler, ruler);
        force.Set(ForceField::colour, 10 + t);
        force.Set(ForceField::kingdom, kFirstTribeKingdom + t);
        force.SetState(ForceStateField::tribeEntry, t);
        force.SetState(ForceStateField::requestForce, -1);
        force.SetState(ForceStateField::requestTargetCity, -1);
        force.SetState(ForceStateField::requestMonths, 0);
        CForeignerDistrict& district = *data.GetForeignerDistrictElement().Slot(static_cast<uint32_t>(t));
        district.Set(ForeignerDistrictField::force, t);
        district.Set(ForeignerDistrictField::viceroy, ruler);
        district.Set(ForeignerDistrictField::gold, 5000 + 1000 * t);
        district.Set(ForeignerDistrictField::food, 20000 + 2000 * t);
        data.GetForeignerCityElement().Slot(static_cast<uint32_t>(t))->Set(ForeignerCityField::foreignDistrict, t);

        // The ruler, his officers and his heir serve in the foreign city.
        const int32_t serving = static_cast<int32_t>(PersonStatus::Serving);
        MakeOfficer(data, ruler, t, 0, serving, PlaceCode::kForeignCity + t, t, born);
        for (int k = 0; k < ServingCount(t); ++k)
            MakeOfficer(data, Serving(t, k), t, k + 1, serving, PlaceCode::kForeignCity + t, t, born + k + 1);
        MakeOfficer(data, TribeHeir(t), t, 4, serving, PlaceCode::kForeignCity + t, t, born + 10);
        // The reserve waits unseen in the foreign city.
        for (int k = 0; k < kReserveSize; ++k)
        {
            const int32_t id = kReserveFirst + t * kReserveStride + k;
            MakeOfficer(data, id, t, 5 + k, static_cast<int32_t>(PersonStatus::NotYetAppeared),
                        PlaceCode::kForeignCity + t, -1, born + 10);
            // Never appears by himself: only an army calls him up.
            data.GetPersonElement().Slot(static_cast<uint32_t>(id))->Set(PersonField::appearanceYear, 2047);
        }
    }
    for (const Staff& staff : kStaff) MakeStaff(data, options, staff);
    // Tribe 1's army at the city it marches on, led by the first of its officers.
    if (options.foreignArmyCity >= 0 && options.foreignArmyCity < nCities) {
        constexpr int kMarching = 1;
        CForeignerGunzei& army = *data.GetForeignerGunzeiElement().Slot(static_cast<uint32_t>(kMarching));
        army.SetLeader(Serving(kMarching, 0));
        army.SetForeignDistrict(kMarching);
        army.Set(ForeignerGunzeiField::cityId, options.foreignArmyCity);
        army.SetTargetCity(options.foreignArmyCity);
        army.Set(ForeignerGunzeiField::amount14, 3000);
        for (int s = 0; s < CForeignerGunzei::kUnitSlots; ++s)
            army.Set(ForeignerGunzeiField::unitIds, s < 3 ? Serving(kMarching, s) : -1, s);
    }
}

void FillPracticeOfficers(CGameData& data, const WorldOptions& options) {
    // The practice battles' strategist: the row after the last tribe's reserve, an
    // officer who never appears in the game. The other rows the courses name are the
    // tribes' officers (their rulers, heirs and serving officers).
    MakeOfficer(data, kPracticeStrategist, kTribes - 1, 5 + kReserveSize,
                static_cast<int32_t>(PersonStatus::NotYetAppeared), PlaceCode::kForeignCity + kTribes - 1, -1,
                options.startYear - 30);
    CPerson& p = *data.GetPersonElement().Slot(static_cast<uint32_t>(kPracticeStrategist));
    SetText(p, PersonField::familyName, "習");
    SetText(p, PersonField::givenName, "賢");
    SetText(p, PersonField::nameReading, "しゅうけん");
    p.Set(PersonField::leadership, 58);
    p.Set(PersonField::war, 35);
    p.Set(PersonField::intelligence, 92);
    // Never appears by himself.
    p.Set(PersonField::appearanceYear, 2047);
}

std::vector<uint8_t> BuildInvasionTable() {
    // Tribe 0 stays at home; the others come most in spring and autumn.
    std::vector<uint8_t> table(24, 0);
    constexpr std::array<uint8_t, 4> kSeason = {30, 10, 25, 15};
    for (int f = 1; f < kTribes; ++f)
        for (int s = 0; s < 4; ++s) table[static_cast<std::size_t>(4 * f + s)] = static_cast<uint8_t>(kSeason[static_cast<std::size_t>(s)] + 2 * f);
    return table;
}
