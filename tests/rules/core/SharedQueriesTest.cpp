// The force and officer values the city, leader and negotiation rules share:
// the force's cities in district order, total troops with armies in the
// field, fame, technique values under secret plan 23, research levels, vacant
// court ranks and the command availability of officers.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>

#include "rules/core/ForceLevelMemo.h"
#include "rules/core/SharedQueries.h"
#include "tests/rules/RulesWorldFixture.h"

namespace {

class Shared : public RulesWorld {
protected:
    // Force 0: ruler 10 in district 3 (city 4); district 1 (cities 2, 0).
    void SetUp() override {
        RulesWorld::SetUp();
        CityInDistrict(0, 1);
        CityInDistrict(2, 1);
        CityInDistrict(4, 3);
        Officer(10, 3, 3, 4);
        MakeForce(0, 10, 3);
        District(1).Set(DistrictField::force, 0);
        Force(0).RebuildDistricts();
        Force(0).PutRulerDistrictFirst();
    }
};

TEST_F(Shared, ForceCitiesComeDistrictByDistrictRulersFirst) {
    District(1).ClearCities();
    District(1).AddCity(2);
    District(1).AddCity(0);
    std::array<int32_t, 40> out{};
    ASSERT_EQ(ListForceCityIds(*db, 0, out), 3);
    EXPECT_EQ(out[0], 4);
    // A district lists its cities in id order, whatever order they came in.
    EXPECT_EQ(out[1], 0);
    EXPECT_EQ(out[2], 2);
    EXPECT_EQ(CountForceCities(*db, 0), 3);
    EXPECT_EQ(ListForceCityIds(*db, 5, out), 0);
}

// The city listing as first written: every district walks all forty city
// records. The listing above must give the same cities in the same order.
int32_t ListForceCityIdsByFullWalk(CGameData& db, int32_t force, std::span<int32_t, 40> out) {
    const CForce* f = FindForce(db, force);
    if (!f) return 0;
    int32_t n = 0;
    std::array<bool, kCityCount> placed{};
    auto place = [&](const CCity* city, int32_t districtId) {
        if (!city) return;
        const int32_t c = city->GetId();
        if (c < 0 || c >= kCityCount || placed[static_cast<std::size_t>(c)]) return;
        if (city->Get(CityField::district) != districtId || city->GetForceId() != force) return;
        placed[static_cast<std::size_t>(c)] = true;
        out[static_cast<std::size_t>(n++)] = c;
    };
    auto take = [&](const CDistrict& district) {
        const int32_t id = district.Get(DistrictField::id);
        for (int32_t i = 0; i < district.GetCityCount(); ++i) place(district.GetCity(i), id);
        for (int32_t c = 0; c < kCityCount; ++c) place(FindCity(db, c), id);
    };
    int32_t count = 0;
    CDistrict* const* districts = f->GetDistricts(&count);
    for (int32_t i = 0; i < count && districts && districts[i]; ++i) take(*districts[i]);
    for (uint32_t d = 0; d < 40; ++d)
        if (const CDistrict* district = db.GetDistrictElement().GetDistrict(d)) take(*district);
    return n;
}

// Random maps of cities to districts and districts to forces, with district
// city lists that miss cities, list cities of other districts, and city and
// district records whose stored ids differ from their slots.
TEST_F(Shared, ForceCitiesMatchTheFullWalkOnRandomMaps) {
    std::mt19937 rng(2718);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int listed = 0;
    for (int round = 0; round < 300; ++round) {
        for (int c = 0; c < kCityCount; ++c) {
            City(c).Set(CityField::id, pick(0, 9) == 0 ? pick(0, 39) : c);
            CityInDistrict(c, pick(0, 5) == 0 ? -1 : pick(0, 9));
        }
        for (int d = 0; d < 12; ++d) {
            District(d).Set(DistrictField::id, pick(0, 7) == 0 ? pick(0, 11) : d);
            District(d).Set(DistrictField::force, pick(0, 4) == 0 ? -1 : pick(0, 3));
            District(d).Set(DistrictField::viceroy, -1);
            District(d).ClearCities();
            for (int k = pick(0, 5); k > 0; --k) District(d).AddCity(pick(0, 39));
        }
        for (int f = 0; f < 4; ++f) {
            Force(f).Set(ForceField::ruler, 10 + f);
            Force(f).RebuildDistricts();
            if (pick(0, 3) == 0) Force(f).AddDistrict(pick(0, 11));
        }
        for (int f = 0; f < 6; ++f) {
            std::array<int32_t, 40> fast{};
            std::array<int32_t, 40> full{};
            const int32_t n = ListForceCityIds(*db, f, fast);
            ASSERT_EQ(n, ListForceCityIdsByFullWalk(*db, f, full)) << "round " << round << " force " << f;
            for (int32_t i = 0; i < n; ++i)
                ASSERT_EQ(fast[static_cast<std::size_t>(i)], full[static_cast<std::size_t>(i)])
                    << "round " << round << " force " << f << " place " << i;
            listed += n;
        }
    }
    EXPECT_GT(listed, 1000);  // the maps do give the forces cities
}

TEST_F(Shared, TotalTroopsCountArmiesInTheField) {
    City(0).Set(CityField::troops, 1000);
    City(0).Set(CityField::wounded, 200);
    City(4).Set(CityField::troops, 30);
    City(4).SetPendingTroops(5);
    CGunzei& army = *db->GetGunzeiElement().Get(3);
    army.Set(GunzeiField::leaderId, 10);
    army.Set(GunzeiField::districtId, 1);
    army.Set(GunzeiField::amount12, 400);
    for (int i = 0; i < 10; ++i) army.Set(GunzeiField::unitIds, -1, i);
    army.Set(GunzeiField::unitIds, 77, 0);
    CButai& unit = *db->GetButaiElement().Get(77);
    unit.Set(ButaiField::troops, 600);
    unit.Set(ButaiField::wounded, 60);
    EXPECT_EQ(ForceTotalTroops(*db, 0), 1000 + 200 + 30 + 5 + 400 + 600 + 60);
    // An army of another district, or without a leader, does not count.
    army.Set(GunzeiField::districtId, 2);
    EXPECT_EQ(ForceTotalTroops(*db, 0), 1235);
    EXPECT_EQ(ForceTotalTroops(*db, 9), 0);
}

TEST_F(Shared, TechniqueValueUnderPlan23AndFame) {
    Force(0).Set(ForceField::techLevels, 4, 7);
    EXPECT_EQ(ForceTechValueHere(*db, Force(0), 7), 4);
    EXPECT_EQ(ForceTechValueHere(*db, Force(0), 35), 0);
    Officer(20, 3, 5, -1);
    MakeForce(1, 20, 5);
    Param(806, 3);
    PlanAgainst(1, 23, 0);
    ASSERT_TRUE(Force(0).IsUnderHisaku(23));
    EXPECT_EQ(ForceTechValueHere(*db, Force(0), 7), 1);
    Param(806, 9);
    EXPECT_EQ(ForceTechValueHere(*db, Force(0), 7), 0);
    // Fame: credit + patrol bureaus with officers x P 391 + the emperor + treasure 178.
    Param(391, 10);
    Param(843, 0);
    Force(0).Set(ForceField::credit, 100);
    Facility(4, 0, 7, 3).SetWorkerId(10);
    Facility(4, 1, 7, 5);  // no officer
    db->SetProgress(ProgressField::emperor, 10);
    CItem& seal = Item(178);
    seal.Set(ItemField::ownerForceId, 0);
    seal.Set(ItemField::effectValue, 40);
    EXPECT_EQ(ForceLevelHere(*db, Force(0)), 100 + 3 * 10 + 500 + 40);
    Force(0).Set(ForceField::credit, 9999);
    EXPECT_EQ(ForceLevelHere(*db, Force(0)), 9999);
}

// While a memo lives, a force's fame is its first reading (a reader that
// changes nothing sees no difference); once it ends, fame is read afresh.
// Memos nest, and a memo answers for its own database only.
TEST_F(Shared, FameMemoKeepsTheFirstReadingWhileItLives) {
    auto fameAt = [&](int32_t credit) {
        Force(0).Set(ForceField::credit, credit);
        return ForceLevel(*db, Force(0));
    };
    const int32_t f100 = fameAt(100), f200 = fameAt(200), f300 = fameAt(300);
    ASSERT_NE(f100, f200);
    ASSERT_NE(f200, f300);
    Force(0).Set(ForceField::credit, 100);
    const auto other = std::make_unique<CGameData>();
    {
        const CForceLevelMemo memo(*db);
        EXPECT_EQ(CForceLevelMemo::For(*db), &memo);
        EXPECT_EQ(CForceLevelMemo::For(*other), nullptr);
        EXPECT_EQ(ForceLevel(*db, Force(0)), f100);
        Force(0).Set(ForceField::credit, 200);
        EXPECT_EQ(ForceLevel(*db, Force(0)), f100);
        {
            const CForceLevelMemo inner(*db);
            EXPECT_EQ(CForceLevelMemo::For(*db), &inner);
            EXPECT_EQ(ForceLevel(*db, Force(0)), f200);
            Force(0).Set(ForceField::credit, 300);
            EXPECT_EQ(ForceLevel(*db, Force(0)), f200);
        }
        EXPECT_EQ(CForceLevelMemo::For(*db), &memo);
        EXPECT_EQ(ForceLevel(*db, Force(0)), f100);
        EXPECT_EQ(memo.Kept(0), f100);
        EXPECT_EQ(memo.Kept(1), -1);
        EXPECT_EQ(memo.Kept(40), -1);
    }
    EXPECT_EQ(CForceLevelMemo::For(*db), nullptr);
    EXPECT_EQ(ForceLevel(*db, Force(0)), f300);
}

TEST_F(Shared, ResearchLevelForPoints) {
    for (int i = 0; i < 5; ++i) {
        Param(498 + i, 10 * (i + 1));
        Param(503 + i, i + 1);
    }
    const int32_t points[] = {0, 9, 10, 25, 30, 49, 50, 999};
    const int32_t levels[] = {0, 0, 1, 2, 3, 4, 5, 5};
    for (int i = 0; i < 8; ++i) EXPECT_EQ(GetLevelForPoints(points[i]), levels[i]) << points[i];
    Facility(4, 0, 5, 3);
    Facility(0, 0, 5, 4);
    Facility(0, 1, 5, 2, 0);
    EXPECT_EQ(ForceSumInstituteLevels(*db, 0), 7);
}

TEST_F(Shared, VacantRanks) {
    for (int r = 0; r < 82; ++r)
        db->GetRankElement().GetRank(static_cast<uint32_t>(r))->Set(RankField::grade, r < 5 ? 1 : 3);
    Person(10).Set(PersonField::courtRank, 40);
    Officer(11, 3, 1, 0).Set(PersonField::courtRank, 2);
    std::array<int32_t, 82> flags{};
    EXPECT_EQ(ForceVacantRanks(*db, Force(0), flags, 0), 4);
    EXPECT_EQ(flags[2], 0);
    EXPECT_EQ(flags[3], 1);
    // Army only: a rank held outside an army stays vacant.
    EXPECT_EQ(ForceVacantRanks(*db, Force(0), flags, 1), 5);
    Person(10).Set(PersonField::courtRank, -1);
    EXPECT_EQ(ForceVacantRanks(*db, Force(0), flags, 0), 0);
}

TEST_F(Shared, CommandAvailability) {
    Officer(11, 3, 1, 0);
    EXPECT_EQ(IsOfficerAvailable(*db, 11, 0, 0, 0), 1);
    Person(11).SetLocationArmy(2);
    EXPECT_EQ(IsOfficerAvailable(*db, 11, 1, 0, 0), 0);
    struct Row {
        int command, allow6, ex78, ex3, expected;
    };
    const Row rows[] = {{6, 0, 0, 0, 0}, {6, 1, 0, 0, 1}, {10, 1, 0, 0, 0}, {13, 1, 0, 0, 0}, {7, 0, 1, 0, 0},
                        {8, 0, 0, 0, 1}, {3, 0, 0, 1, 0}, {3, 0, 0, 0, 1}, {5, 0, 1, 1, 1}};
    CActionUnit& unit = *db->GetActionUnitElement().Get(9);
    Person(11).SetLocationActionUnit(9);
    for (const Row& r : rows) {
        unit.Set(ActionUnitField::command, r.command);
        EXPECT_EQ(IsOfficerAvailable(*db, 11, r.allow6, r.ex78, r.ex3), r.expected) << r.command;
    }
    EXPECT_EQ(IsOfficerAvailable(*db, 999, 1, 0, 0), 0);
}

}  // namespace
