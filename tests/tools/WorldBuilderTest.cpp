#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <vector>

#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "data/records/Item.h"
#include "data/records/Military.h"
#include "data/records/Person.h"
#include "data/GameData.h"
#include "data/files/ScenarioSections.h"
#include "events/XorScramble.h"
#include "tools/resources/SamplePictures.h"
#include "tools/world/ContainerWriter.h"
#include "tools/world/SampleText.h"
#include "tools/world/World.h"
#include "tools/world/WorldFolders.h"
#include "tests/FileBytes.h"

namespace {

using testfiles::ReadAll;

void CheckMap(const CWorldBuilder& b) {
    const WorldMap& m = b.Map();
    for (int c = 0; c < m.cityCount; ++c) {
        std::set<int> seen;
        for (int nb : m.neighbours[static_cast<std::size_t>(c)]) {
            if (nb < 0) continue;
            EXPECT_LT(nb, m.cityCount);
            EXPECT_NE(nb, c);
            EXPECT_TRUE(seen.insert(nb).second) << "duplicate neighbour";
            const auto& back = m.neighbours[static_cast<std::size_t>(nb)];
            EXPECT_NE(std::find(back.begin(), back.end(), c), back.end()) << c << "-" << nb << " one way only";
        }
        EXPECT_GE(seen.size(), 2u) << c;
        for (int d = 0; d < m.cityCount; ++d) {
            EXPECT_GE(m.distance[static_cast<std::size_t>(c)][static_cast<std::size_t>(d)], 0) << "not connected";
            EXPECT_EQ(m.distance[static_cast<std::size_t>(c)][static_cast<std::size_t>(d)],
                      m.distance[static_cast<std::size_t>(d)][static_cast<std::size_t>(c)]);
        }
        EXPECT_EQ(m.distance[static_cast<std::size_t>(c)][static_cast<std::size_t>(c)], 0);
    }
}

TEST(WorldBuilder, TheStandardMapIsAConnectedGraphOfAtMostSixNeighbours) {
    CWorldBuilder b(StandardWorldOptions());
    EXPECT_EQ(b.Map().cityCount, 40);
    CheckMap(b);
}

TEST(WorldBuilder, SmallWorldsAreRings) {
    for (int n = 3; n <= 10; ++n) {
        CWorldBuilder b(SmallWorldOptions(n, 2));
        EXPECT_EQ(b.Map().cityCount, n);
        CheckMap(b);
        EXPECT_EQ(b.Map().distance[0][static_cast<std::size_t>(n / 2)], n / 2);
    }
}

TEST(WorldBuilder, DistResourceLayout) {
    CWorldBuilder b(StandardWorldOptions());
    const std::vector<uint8_t> dist = b.DistResource();
    ASSERT_EQ(dist.size(), 8u + 6400u);
    EXPECT_EQ(std::string(dist.begin(), dist.begin() + 4), "DIST");
    EXPECT_EQ(LoadWordLE(dist.data() + 4), 40u);
    for (int a = 0; a < 40; ++a)
        for (int c = 0; c < 40; ++c)
            EXPECT_EQ(static_cast<int32_t>(LoadWordLE(dist.data() + 8 + 4 * (a * 40 + c))),
                      b.Map().distance[static_cast<std::size_t>(a)][static_cast<std::size_t>(c)]);
}

TEST(WorldBuilder, EveryBalanceParameterIsNonZero) {
    CWorldBuilder b(StandardWorldOptions());
    for (int i = 0; i < kAdjustParamCount; ++i) EXPECT_NE(b.BalanceParams()[static_cast<std::size_t>(i)], 0) << i;
}

// The sample world's city types do what their names say: the great city and the trading
// city earn more gold than an ordinary one, the farming city more food, each of the two
// traders of one income for the other paying with the other; the ordinary city, the
// academic and the medical city have no income of their own, the academic one's shorter
// research stays short of the research's base, and every type describes itself.
TEST(WorldBuilder, EachCityTypesRatesAgreeWithItsName) {
    CWorldBuilder builder(StandardWorldOptions());
    auto d = std::make_unique<CGameData>();
    builder.Build(*d);
    std::map<std::string, const CCityType*> byName;
    std::set<std::string> descriptions;
    for (uint32_t t = 0; t < 6; ++t) {
        const CCityType* type = d->GetCityTypeElement().GetCityType(t);
        ASSERT_NE(type, nullptr) << t;
        byName[std::string(type->GetName())] = type;
        EXPECT_TRUE(descriptions.insert(std::string(type->GetText(CityTypeField::description))).second) << t;
    }
    auto at = [&](const char* utf8) {
        const auto it = byName.find(world::SampleSjis(utf8));
        return it == byName.end() ? nullptr : it->second;
    };
    const CCityType *great = at("大都市"), *farming = at("農業都市"), *trading = at("商業都市");
    const CCityType *academic = at("学術都市"), *ordinary = at("通常都市"), *medical = at("医療都市");
    for (const CCityType* type : {great, farming, trading, academic, ordinary, medical}) ASSERT_NE(type, nullptr);
    auto gold = [](const CCityType* t) { return t->Get(CityTypeField::goldRate); };
    auto food = [](const CCityType* t) { return t->Get(CityTypeField::foodRate); };
    struct Case {
        const char* what;
        const CCityType* type;
        int goldSign, foodSign;  // against the ordinary city: 1 more, 0 the same, -1 less
    };
    const auto sign = [](int32_t v) { return (v > 0) - (v < 0); };
    for (const Case& c : {Case{"great", great, 1, 0}, Case{"farming", farming, -1, 1}, Case{"trading", trading, 1, -1},
                          Case{"academic", academic, 0, 0}, Case{"ordinary", ordinary, 0, 0},
                          Case{"medical", medical, 0, 0}}) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(sign(gold(c.type) - gold(ordinary)), c.goldSign);
        EXPECT_EQ(sign(food(c.type) - food(ordinary)), c.foodSign);
    }
    EXPECT_EQ(gold(ordinary), 0);
    EXPECT_EQ(food(ordinary), 0);
    // The trading city earns the most gold, the farming city the most food.
    for (const auto& [name, type] : byName) {
        SCOPED_TRACE(name);
        if (type != trading) {
            EXPECT_LT(gold(type), gold(trading));
        }
        if (type != farming) {
            EXPECT_LT(food(type), food(farming));
        }
    }
    // Only the academic city's description carries the number: its turns of shorter research,
    // fewer than the research's base at every level.
    EXPECT_EQ(academic->Get(CityTypeField::id), 3);
    EXPECT_NE(std::string(academic->GetText(CityTypeField::description)).find("%d"), std::string::npos);
    const int32_t shorter = builder.BalanceParams()[373];
    EXPECT_GT(shorter, 0);
    for (int level = 0; level < 5; ++level) EXPECT_LT(shorter, builder.BalanceParams()[static_cast<std::size_t>(493 + level)]);
    // Each description fits the city's balloon card: one line of 200 pixels at ten a cell (a
    // Shift-JIS byte is a cell), two for the medical city, whose card is taller.
    for (uint32_t t = 0; t < 6; ++t) {
        const std::string_view raw = d->GetCityTypeElement().GetCityType(t)->GetText(CityTypeField::description);
        const std::string text = t == 3 ? FillCityTypeNumber(raw, shorter) : std::string(raw);
        EXPECT_EQ(text.find('%'), std::string::npos) << t;
        EXPECT_LE(text.size(), t == 5 ? 38u : 19u) << t;
    }
}

TEST(WorldBuilder, TheSameOptionsGiveTheSameWorldAndAnotherSeedAnother) {
    auto a = std::make_unique<CGameData>();
    auto b = std::make_unique<CGameData>();
    WorldOptions o = StandardWorldOptions();
    CWorldBuilder(o).Build(*a);
    CWorldBuilder(o).Build(*b);
    EXPECT_EQ(BuildScenarioFile(*a), BuildScenarioFile(*b));
    o.seed = 2;
    CWorldBuilder(o).Build(*b);
    EXPECT_NE(BuildScenarioFile(*a), BuildScenarioFile(*b));
}

TEST(WorldBuilder, ForcesRulersDistrictsAndOfficersAgree) {
    auto d = std::make_unique<CGameData>();
    WorldOptions o = StandardWorldOptions();
    CWorldBuilder b(o);
    b.Build(*d);
    int liveForces = 0;
    for (uint32_t f = 0; f < 40; ++f) {
        CForce* force = d->GetForceElement().GetForce(f);
        if (!force->IsValid()) continue;
        ++liveForces;
        CPerson* ruler = d->GetPersonElement().GetPerson(static_cast<uint32_t>(force->Get(ForceField::ruler)));
        ASSERT_NE(ruler, nullptr);
        EXPECT_TRUE(ruler->IsValid());
        EXPECT_EQ(ruler->Get(PersonField::status), static_cast<int32_t>(PersonStatus::Serving));
        // The ruler stands in a city of his own force.
        const int32_t city = ruler->Get(PersonField::location);
        EXPECT_EQ(b.ForceOfCity(city), static_cast<int>(f));
        CDistrict* district = d->GetDistrictElement().GetDistrict(static_cast<uint32_t>(ruler->Get(PersonField::district)));
        ASSERT_NE(district, nullptr);
        EXPECT_EQ(district->Get(DistrictField::force), static_cast<int32_t>(f));
    }
    EXPECT_EQ(liveForces, o.forceCount);
    int officers = 0;
    for (uint32_t id = 0; id < 1500; ++id) {
        CPerson* p = d->GetPersonElement().GetPerson(id);
        if (!p->IsValid()) continue;
        ++officers;
        // His own troop unit names him as its leader (ids above 255 too): a
        // launch moves the unit's leader into the army.
        EXPECT_EQ(d->GetButaiElement().GetButai(id)->Get(ButaiField::leaderId), static_cast<int32_t>(id));
        EXPECT_GE(p->Get(PersonField::leadership), 1);
        EXPECT_LE(p->Get(PersonField::deathYear), 353);
        // The officers who only speak (the messenger, the herald, the city guide's
        // speakers, the talent screens' official) stand nowhere; the tribes' officers
        // serve their foreign force in its foreign city.
        const int32_t place = p->Get(PersonField::location);
        if (id == 1350 || id == 1351 || id == 1352 || id == 1353 || (id >= 1356 && id <= 1359)) {
            EXPECT_TRUE(IsFieldNone(PersonField::location, place)) << place;
            continue;
        }
        if (id > 1350) {
            EXPECT_GE(place, PlaceCode::kForeignCity);
            EXPECT_LT(place, PlaceCode::kForeignCity + 6);
            continue;
        }
        // Serving officers belong to a district of a live force in their city.
        if (p->Get(PersonField::status) == static_cast<int32_t>(PersonStatus::Serving)) {
            CCity* city = d->GetCityElement().GetCity(static_cast<uint32_t>(p->Get(PersonField::location)));
            ASSERT_NE(city, nullptr);
            EXPECT_EQ(city->Get(CityField::district), p->Get(PersonField::district));
        }
    }
    // Beside them: the messenger (1350), the six tribes' rulers, officers and heirs
    // (1351-1372 and 1373, 1379, ... 1403), reserves (five each) and the three special
    // visitors.
    EXPECT_EQ(officers, o.officerCount + 1 + 28 + 30 + (o.specialVisitors ? 3 : 0));
}

// An army takes an officer's unit by his id and moves the unit's leader into
// it: every officer's troop unit names him, ids past 255 included.
TEST(WorldBuilder, EveryOfficersTroopUnitNamesHim) {
    auto d = std::make_unique<CGameData>();
    WorldOptions o = StandardWorldOptions();
    ASSERT_GT(o.officerCount, 256);
    CWorldBuilder(o).Build(*d);
    for (uint32_t id = 0; id < static_cast<uint32_t>(o.officerCount); ++id)
        EXPECT_EQ(d->GetButaiElement().GetButai(id)->Get(ButaiField::leaderId), static_cast<int32_t>(id)) << id;
}

// The officers' tactics name the troop classes they apply to (record words 29
// to 33, one a class: attack types 0-2, the siege troop types 3 and 4): every
// tactic at least one and costs no more than a tactic gauge holds, every class
// has a tactic its user alone may use, and most officers lead troops of a class
// their own tactic applies to.
// Every officer of the sample world, the foreign tribes' and officer 1350 who speaks the
// game's announcements included, has his face drawn in the sample face banks: none is
// shown as an empty place.
TEST(WorldBuilder, EveryOfficerOfTheSampleWorldHasADrawnFace) {
    auto db = std::make_unique<CGameData>();
    CWorldBuilder(SampleWorldOptions()).Build(*db);
    const std::vector<int32_t> drawn = restools::SampleWorldFaces();
    const std::set<int32_t> faces(drawn.begin(), drawn.end());
    int officers = 0;
    for (uint32_t id = 0; id < CPersonElement::kCapacity; ++id) {
        const CPerson& p = *db->GetPersonElement().GetPerson(id);
        if (!p.IsValid() || p.Get(PersonField::status) == static_cast<int32_t>(PersonStatus::Dead)) continue;
        ++officers;
        EXPECT_EQ(faces.count(p.Get(PersonField::face)), 1u) << "officer " << id << " face " << p.Get(PersonField::face);
    }
    EXPECT_GT(officers, 300);
    ASSERT_TRUE(db->GetPersonElement().GetPerson(1350)->IsValid());
    EXPECT_EQ(faces.count(db->GetPersonElement().GetPerson(1350)->Get(PersonField::face)), 1u) << "the messenger";
}

// A player tells officers apart by name: no two officers of a generated world, the
// special visitors and the foreign tribes' included, share a family and given name or a
// reading, in the sample world and in a world of as many officers as it may hold.
TEST(WorldBuilder, EveryOfficerHasANameAndAReadingOfHisOwn) {
    WorldOptions crowded = SampleWorldOptions();
    crowded.officerCount = 1300;
    crowded.seed = 7;
    const struct {
        const char* what;
        WorldOptions options;
    } worlds[] = {{"sample", SampleWorldOptions()}, {"crowded", crowded}};
    for (const auto& world : worlds) {
        SCOPED_TRACE(world.what);
        auto db = std::make_unique<CGameData>();
        CWorldBuilder(world.options).Build(*db);
        std::map<std::string, uint32_t> names, readings;
        int officers = 0;
        for (uint32_t id = 0; id < CPersonElement::kCapacity; ++id) {
            const CPerson& p = *db->GetPersonElement().GetPerson(id);
            if (!p.IsValid() || p.Get(PersonField::status) == static_cast<int32_t>(PersonStatus::None)) continue;
            const std::string family(p.GetText(PersonField::familyName)), given(p.GetText(PersonField::givenName));
            const std::string reading(p.GetText(PersonField::nameReading));
            if (family.empty() && given.empty()) continue;
            ++officers;
            EXPECT_FALSE(reading.empty()) << "officer " << id;
            const auto name = names.emplace(family + "|" + given, id);
            EXPECT_TRUE(name.second) << "officers " << name.first->second << " and " << id << " share a name";
            const auto read = readings.emplace(reading, id);
            EXPECT_TRUE(read.second) << "officers " << read.first->second << " and " << id << " share a reading";
        }
        EXPECT_GT(officers, world.options.officerCount);  // the visitors and the tribes too
    }
}

// The sample world's treasures that its serving officers carry are in play, as the game keeps
// them (the information window lists and counts only those); the ones lying in cities are
// hidden until found.
TEST(WorldBuilder, TheSampleWorldsCarriedTreasuresAreInPlayAndTheHiddenOnesNot) {
    auto db = std::make_unique<CGameData>();
    CWorldBuilder(SampleWorldOptions()).Build(*db);
    int carried = 0, lying = 0;
    for (uint32_t i = 0; i < CItemElement::kCapacity; ++i) {
        const CItem& item = *db->GetItemElement().GetItem(i);
        if (!item.IsValid()) continue;
        const bool owned = !item.IsNone(ItemField::ownerPersonId);
        carried += owned ? 1 : 0;
        lying += !owned && !item.IsNone(ItemField::cityId) ? 1 : 0;
        EXPECT_EQ(item.Get(ItemField::state), owned ? 1 : 0) << "treasure " << i;
    }
    EXPECT_GT(carried, 0);
    EXPECT_GT(lying, 0);
}

TEST(WorldBuilder, EveryOfficersTacticAppliesToSomeTroopClass) {
    auto d = std::make_unique<CGameData>();
    WorldOptions o = StandardWorldOptions();
    CWorldBuilder(o).Build(*d);
    auto applies = [&](int32_t tactic, int32_t cls) {
        const CTactics* t = d->GetTacticsElement().GetTactics(static_cast<uint32_t>(tactic));
        return t && LoadWordLE(t->Record() + 4 * (29 + cls)) != 0;
    };
    std::set<int32_t> selfClasses;
    for (int32_t id = 0; id < 20; ++id) {
        int32_t classes = 0;
        for (int32_t c = 0; c < 5; ++c) classes += applies(id, c) ? 1 : 0;
        EXPECT_GE(classes, 1) << "tactic " << id << " applies to no troop class";
        const CTactics* t = d->GetTacticsElement().GetTactics(static_cast<uint32_t>(id));
        ASSERT_NE(t, nullptr);
        // A battle's tactic gauge holds at most 120.
        EXPECT_LE(t->Get(TacticsField::commandCost), 120) << "tactic " << id << " can never be paid for";
        if (t->Get(TacticsField::areaShape) == 3)
            for (int32_t c = 0; c < 5; ++c)
                if (applies(id, c)) selfClasses.insert(c);
    }
    EXPECT_EQ(selfClasses, (std::set<int32_t>{0, 1, 2, 3, 4})) << "a class no tactic of the user alone serves";
    int32_t officers = 0, matching = 0;
    for (uint32_t id = 0; id < static_cast<uint32_t>(o.officerCount); ++id) {
        const CPerson* p = d->GetPersonElement().GetPerson(id);
        const int32_t tactic = p ? p->Get(PersonField::tactic) : -1;
        const int32_t troops = p ? p->Get(PersonField::troopType) : -1;
        const CHeika* h = troops >= 0 ? d->GetHeikaElement().GetHeika(static_cast<uint32_t>(troops)) : nullptr;
        if (tactic < 0 || tactic >= 20 || !h) continue;
        const int32_t attack = h->Get(HeikaField::lineage);
        ++officers;
        if (applies(tactic, attack == 3 ? troops : attack)) ++matching;
    }
    ASSERT_GT(officers, 100);
    EXPECT_GT(matching * 2, officers) << matching << " of " << officers;
}

// The tactics, combos' tactics, techniques, court ranks, city technologies and secret plans
// of the sample world carry names and readings of their own, not numbers.
TEST(WorldBuilder, TheNamedTablesGiveEachEntryItsOwnNameAndReading) {
    auto d = std::make_unique<CGameData>();
    CWorldBuilder(StandardWorldOptions()).Build(*d);
    struct Table {
        const char* what;
        uint32_t first, count;
        std::function<const CObject*(uint32_t)> at;
        TextSpec name, reading;
    };
    const std::vector<Table> tables = {
        {"tactic", 0, 20, [&](uint32_t i) -> const CObject* { return d->GetTacticsElement().GetTactics(i); },
         TacticsField::name, TacticsField::reading},
        {"combo tactic", 202, 50, [&](uint32_t i) -> const CObject* { return d->GetTacticsElement().GetTactics(i); },
         TacticsField::name, TacticsField::reading},
        {"technique", 0, 22, [&](uint32_t i) -> const CObject* { return d->GetTechnologyElement().GetTechnology(i); },
         TechnologyField::name, TechnologyField::reading},
        {"rank", 0, 82, [&](uint32_t i) -> const CObject* { return d->GetRankElement().GetRank(i); }, RankField::name,
         RankField::reading},
        {"city technology", 0, 37, [&](uint32_t i) -> const CObject* { return d->GetCityTechElement().GetCityTech(i); },
         CityTechField::name, CityTechField::reading},
        {"secret plan", 0, 40, [&](uint32_t i) -> const CObject* { return d->GetHisakuElement().GetHisaku(i); },
         HisakuField::name, HisakuField::reading},
    };
    for (const Table& t : tables) {
        std::set<std::string> names;
        for (uint32_t i = t.first; i < t.first + t.count; ++i) {
            const CObject* o = t.at(i);
            ASSERT_NE(o, nullptr) << t.what << " " << i;
            const std::string name(o->GetText(t.name)), reading(o->GetText(t.reading));
            EXPECT_FALSE(name.empty()) << t.what << " " << i;
            EXPECT_FALSE(reading.empty()) << t.what << " " << i;
            EXPECT_TRUE(names.insert(name).second) << t.what << " " << i << " shares its name";
            for (const std::string& text : {name, reading})
                EXPECT_FALSE(!text.empty() && std::isdigit(static_cast<unsigned char>(text.back())))
                    << t.what << " " << i << " keeps a numbered text";
        }
    }
    // A few entries as the tables give them, the longest among them whole.
    const struct {
        const CObject* object;
        TextSpec name, reading;
        const char* utf8Name;
        const char* utf8Reading;
    } spots[] = {
        {d->GetRankElement().GetRank(80), RankField::name, RankField::reading, "大将軍", "だいしょうぐん"},
        {d->GetTacticsElement().GetTactics(16), TacticsField::name, TacticsField::reading, "士気高揚", "しきこうよう"},
        {d->GetTacticsElement().GetTactics(251), TacticsField::name, TacticsField::reading, "策妙破", "さくみょうは"},
        {d->GetCityTechElement().GetCityTech(1), CityTechField::name, CityTechField::reading, "城壁補強", "じょうへきほきょう"},
        {d->GetTechnologyElement().GetTechnology(0), TechnologyField::name, TechnologyField::reading, "槍術", "そうじゅつ"},
    };
    for (const auto& spot : spots) {
        ASSERT_NE(spot.object, nullptr) << spot.utf8Name;
        EXPECT_EQ(std::string(spot.object->GetText(spot.name)), world::SampleSjis(spot.utf8Name));
        EXPECT_EQ(std::string(spot.object->GetText(spot.reading)), world::SampleSjis(spot.utf8Reading)) << spot.utf8Name;
    }
}

TEST(ContainerWriter, LayoutAndScrambling) {
    CContainerWriter w;
    const std::vector<uint8_t> a = {1, 2, 3, 4, 5};
    const std::vector<uint8_t> b = {9, 9};
    w.AddSection(149, a);
    w.AddSection(127, b, false);
    const std::vector<uint8_t> f = w.Build();
    EXPECT_EQ(LoadWordLE(f.data() + 4), 3u);  // two sections and the id table
    const uint32_t o0 = LoadWordLE(f.data() + 8), o1 = LoadWordLE(f.data() + 12), o2 = LoadWordLE(f.data() + 16),
                   o3 = LoadWordLE(f.data() + 20);
    EXPECT_EQ(o0, 24u);
    EXPECT_EQ(o1, o0 + 8);
    EXPECT_EQ(o2, o1 + 5);
    EXPECT_EQ(o3, f.size());
    EXPECT_EQ(LoadWordLE(f.data() + o0), 149u);
    EXPECT_EQ(LoadWordLE(f.data() + o0 + 4), 127u);
    std::vector<uint8_t> s(f.begin() + o1, f.begin() + o2);
    EXPECT_NE(s, a);
    XorScrambleBuffer(s, kDataScrambleSeed);
    EXPECT_EQ(s, a);
    EXPECT_EQ(std::vector<uint8_t>(f.begin() + o2, f.end()), b);  // kept plain
}

TEST(MakeWorldCommand, WritesTheThreeFiles) {
    CWorldFolders folders;
    ASSERT_TRUE(folders.Ok());
    const std::string out = folders.Root() + "/out";
    const std::string cmd = std::string(VX_MKWORLD) + " --out " + out + " --scenario 2 --small 5 3 > /dev/null";
    ASSERT_EQ(std::system(cmd.c_str()), 0);
    const std::vector<uint8_t> scenario = ReadAll(out + "/QZ/Scenario/Scenario2.dat");
    ASSERT_GT(scenario.size(), 1000u);
    EXPECT_EQ(ReadAll(out + "/QZ/AdjustParam/AdjustParam.dat").size(), 24u + 9528u);
    EXPECT_EQ(ReadAll(out + "/DIST.bin").size(), 6408u);
    // The header names scenario 2.
    std::vector<uint8_t> header(scenario.begin() + LoadWordLE(scenario.data() + 12),
                                scenario.begin() + LoadWordLE(scenario.data() + 12) + kScenarioHeaderBytes);
    XorScrambleBuffer(header, kDataScrambleSeed);
    EXPECT_EQ(header[0], 2);
    EXPECT_NE(std::system((std::string(VX_MKWORLD) + " --bogus 2> /dev/null").c_str()), 0);
    // The battle data, one file a resource: the point table of terrain 1 and resource 665.
    EXPECT_EQ(ReadAll(out + "/battle-resources/1715.bin").size() % 64, 12u);
    EXPECT_EQ(ReadAll(out + "/battle-resources/665.bin").size(), 256u);
}

TEST(MakeDataCommand, RefusesAResourceIdGivenTwiceAndWritesNothing) {
    CWorldFolders folders;
    ASSERT_TRUE(folders.Ok());
    const std::string root = folders.Root();
    std::filesystem::create_directories(root + "/msg");
    std::filesystem::create_directories(root + "/extra");
    {
        std::ofstream(root + "/one.bin") << "abc";
        std::ofstream(root + "/extra/750.bin") << "def";
    }
    auto run = [&](const std::string& args) {
        // Without the battlefields' pictures (hundreds of megabytes; 750 is one of their ids).
        return std::system((std::string(VX_MKDATA) + " --out " + root + "/out --messages " + root + "/msg " + args +
                            " --battlefields no > /dev/null 2>&1")
                               .c_str());
    };
    // A refused run writes nothing.
    EXPECT_NE(run("--resource 750=" + root + "/one.bin --resource-dir " + root + "/extra"), 0) << "twice";
    EXPECT_NE(run("--resource 750=" + root + "/missing.bin"), 0) << "a file that cannot be read";
    EXPECT_NE(run("--resource 1302=" + root + "/one.bin"), 0) << "a sample picture's id";
    EXPECT_FALSE(std::filesystem::exists(root + "/out")) << "a refused run wrote its output";
    EXPECT_EQ(run("--resource-dir " + root + "/extra"), 0);
    EXPECT_TRUE(std::filesystem::exists(root + "/out"));
}

}  // namespace
