// The AI work record: cargo on the road per city, the target record, the
// per-city technology lists and the threat and outmatched rules.
#include <array>

#include "rules/core/Relink.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/ForceQueries.h"
#include "strategy/AiWorkRecord.h"
#include "tests/rules/Rules4Fixture.h"

namespace {

// Raw byte of a technology record. The outmatched rule picks technologies where it is 3, and SetUp
// writes 0 to the three listed ones so none starts with that mark.
constexpr FieldSpec kByte72 = Byte(72);

// GoogleTest builds a new fixture object per test, so cargo tracked in one test does not carry
// over into the next record.
class AiWork : public Rules4World {
protected:
    AiWorkRecord record;
    CActionUnit& Transport(int id, int target, std::array<int32_t, 7> amounts) {
        CActionUnit& u = Unit(id);
        u.SetRaw(ActionUnitField::command, kCommandTransport);
        u.Set(ActionUnitField::target, target);
        for (int k = 0; k < 7; ++k) u.SetAmount(amounts[static_cast<std::size_t>(k)], k);
        return u;
    }
    // The vector is cut to the count reported through n, so comparing it checks the length and the
    // order of the list together.
    std::vector<int32_t> Usage(int city) {
        std::array<int32_t, kAiCityTechs> out{};
        int32_t n = -1;
        GetCityTechUsage(out, city, record, &n);
        return std::vector<int32_t>(out.begin(), out.begin() + n);
    }
};

TEST_F(AiWork, TransportsAddAndTakeTheirCargoAtTheTarget) {
    CActionUnit& u = Transport(5, 2, {1, 2, 3, 4, 5, 6, 7});
    TrackUnitCargo(record, u, 1);
    // Tracking the same unit again adds its cargo a second time: kind 0 goes 1, then 2, and kind 6
    // goes 7, then 14. Callers must pair each add with one removal.
    TrackUnitCargo(record, u, 1);
    EXPECT_EQ(record.incoming[2], (std::array<int32_t, 7>{2, 4, 6, 8, 10, 12, 14}));
    TrackUnitCargo(record, u, 0);
    EXPECT_EQ(record.incoming[2], (std::array<int32_t, 7>{1, 2, 3, 4, 5, 6, 7}));
}

TEST_F(AiWork, TransportToANonCityChangesNothing) {
    CActionUnit& u = Transport(6, 64, {9, 9, 9, 9, 9, 9, 9});
    TrackUnitCargo(record, u, 1);
    // All rows are checked, since a write for a bad target could land in any of them.
    for (const auto& row : record.incoming)
        for (int32_t v : row) EXPECT_EQ(v, 0);
}

TEST_F(AiWork, WeaponMakersCountOneUnitAtHome) {
    CActionUnit& u = Unit(8);
    u.SetRaw(ActionUnitField::command, kCommandMakeWeapons);
    // For this command the row comes from the home city and the target picks the column, so home 3
    // with target 1 counts in incoming[3][1].
    u.Set(ActionUnitField::homeCity, 3);
    u.Set(ActionUnitField::target, 1);
    TrackUnitCargo(record, u, 1);
    EXPECT_EQ(record.incoming[3][1], 1);
    u.Set(ActionUnitField::target, 4);  // targets other than 0 and 1 count nothing
    TrackUnitCargo(record, u, 1);
    EXPECT_EQ(record.incoming[3][1], 1);
    EXPECT_EQ(record.incoming[3][4], 0);
}

TEST_F(AiWork, CargoHookReachesTheManagersRecord) {
    StrategyAiManager manager;
    // The manager lives on this test's stack, so the previous pointer is kept and put back before
    // the test ends.
    StrategyAiManager* old = SetStrategyAiManager(&manager);
    InstallAiWorkRecordHooks(GetRuleHooks());
    CActionUnit& u = Transport(9, 1, {0, 0, 5, 0, 0, 0, 0});
    RuleTrackUnitCargo(*db, u, 1);
    EXPECT_EQ(manager.WorkRecord().incoming[1][2], 5);
    SetStrategyAiManager(old);
}

TEST_F(AiWork, TargetRecordInitialisation) {
    AiTargetRecord r;
    // The filler shows which entries the initialiser writes: the first keeps 42, the others become
    // -1 or 0.
    r.fill(42);
    InitAiTargetRecord(r);
    EXPECT_EQ(r, (AiTargetRecord{42, -1, -1, -1, -1, -1, 0, -1, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST_F(AiWork, CityTechUsageOfAMissingCityLeavesTheOutputAlone) {
    std::array<int32_t, kAiCityTechs> out{};
    out.fill(77);
    // Both start values are markers: n must be overwritten with 0, while the 77s must survive.
    int32_t n = 5;
    GetCityTechUsage(out, 40, record, &n);
    EXPECT_EQ(n, 0);
    EXPECT_EQ(out[0], 77);
}

class CityTechUsage : public AiWork {
protected:
    int city = -1;
    void SetUp() override {
        AiWork::SetUp();
        for (int c = 0; c < 5; ++c) {
            for (int s = 0; s < 12; ++s) City(c).Set(CityField::cityTechs, -1, s);
            if (city < 0 && City(c).GetForceId() == 0) city = c;
        }
        // A neighbour of the city goes to force 1, which so borders force 0.
        const int32_t nb = City(city).Get(CityField::neighbours, 0);
        ASSERT_GE(nb, 0);
        City(nb).Set(CityField::district, 1);
        City(nb).Set(CityField::troops, 70000);
        // The districts' and forces' lists follow the records again.
        RebuildDistrictCityLists(*db);
        RebuildForceDistrictLists(*db);
        // With these three in the slots, the tests expect 3 alone in the quiet case, 35 added
        // under threat, and 7 only when it is marked and the force is outmatched.
        const int32_t listed[] = {3, 35, 7};
        for (int s = 0; s < 3; ++s) City(city).Set(CityField::cityTechs, listed[s], s);
        for (int t : {3, 35, 7}) {
            CCityTech& tech = *db->GetCityTechElement().GetCityTech(static_cast<uint32_t>(t));
            ASSERT_TRUE(tech.IsValid()) << t;
            tech.SetRaw(kByte72, 0);
        }
    }
    // Works out the expected threat from the world itself, as the largest whole-force troop total
    // behind a bordering city. Empty neighbour slots and ownerless cities are skipped.
    int32_t StrongestNeighbourTroops() {
        int32_t best = 0;
        std::array<int32_t, 40> cities{};
        const int32_t n = ListForceCityIds(*db, 0, cities);
        for (int i = 0; i < n; ++i)
            for (int k = 0; k < 6; ++k) {
                const int32_t nb = City(cities[static_cast<std::size_t>(i)]).Get(CityField::neighbours, k);
                if (nb >= 0 && City(nb).GetForceId() >= 0)
                    best = std::max(best, ForceTotalTroops(*db, City(nb).GetForceId()));
            }
        return best;
    }
};

TEST_F(CityTechUsage, ThreatOfTheStrongestNeighbourAddsTheDefenceTechnology) {
    const int32_t t = StrongestNeighbourTroops();
    ASSERT_GT(t, 0);
    Param(901, t - 50000);  // T / 1 is not above 50000 + P901
    BuildCityTechUsage(*db, record, 0);
    EXPECT_EQ(Usage(city), std::vector<int32_t>{3});
    // One less moves the limit just below the threat. If t is 70000, P901 was 20000 and the limit
    // 70000, which is not exceeded; now the limit is 69999 and 35 joins the list.
    Param(901, t - 50001);
    BuildCityTechUsage(*db, record, 0);
    EXPECT_EQ(Usage(city), (std::vector<int32_t>{3, 35}));
    // Two hostile-border cities halve the threat.
    record.hostileBorder.fill(1);
    int own = 0;
    for (int c = 0; c < 5; ++c) own += City(c).GetForceId() == 0;
    // With a single city nothing is halved and 35 would stay. With two, 70000 / 2 = 35000 is below
    // 69999, so it drops out again.
    if (own > 1) {
        BuildCityTechUsage(*db, record, 0);
        EXPECT_EQ(Usage(city), std::vector<int32_t>{3});
    }
}

TEST_F(CityTechUsage, OutmatchedForcesUseTheTechnologiesMarkedThree) {
    // Puts the threat limit at 2000050000, out of reach but still within int32_t, so technology 35
    // cannot blur the result.
    Param(901, 2000000000);
    Param(489, 6);
    db->GetCityTechElement().GetCityTech(7)->SetRaw(kByte72, 3);
    // Force 1 becomes a stronger player neighbour without a treaty.
    Force(1).Set(ForceField::isPlayer, 1);
    std::array<int32_t, 40> cities{};
    const int32_t n = ListForceCityIds(*db, 1, cities);
    for (int i = 0; i < n; ++i) City(cities[static_cast<std::size_t>(i)]).Set(CityField::troops, 900000);
    // Stops here if the setup fails to make force 0 outmatched, because the list check below would
    // then prove nothing.
    ASSERT_TRUE(IsOutmatchedByPlayer(*db, 0));
    BuildCityTechUsage(*db, record, 0);
    // The marked technology replaces the ordinary choice: 3 is gone from the list.
    EXPECT_EQ(Usage(city), std::vector<int32_t>{7});
    // The choice follows the force queries' rule both ways.
    struct Row {
        int32_t allianceMonths;
        bool outmatched;
    };
    // The results alternate, so each rebuild has to change the list and a leftover from the row
    // before would fail. The edge lies between 6 and 7 months.
    const Row rows[] = {{30, false}, {5, true}, {7, false}, {6, true}};  // a treaty ending within P489 months
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << "alliance months " << r.allianceMonths);
        Force(0).SetAllianceMonths(r.allianceMonths, 1);
        EXPECT_EQ(IsOutmatchedByPlayer(*db, 0), r.outmatched);
        BuildCityTechUsage(*db, record, 0);
        EXPECT_EQ(Usage(city), r.outmatched ? std::vector<int32_t>{7} : std::vector<int32_t>{3});
    }
}

TEST_F(CityTechUsage, AForceWithoutCitiesGetsNoLists) {
    // Stale counts everywhere show that the build clears the whole table, even when the force has
    // no city to fill in.
    record.techUsageCount.fill(3);
    BuildCityTechUsage(*db, record, 7);
    for (int32_t n : record.techUsageCount) EXPECT_EQ(n, 0);
}

}  // namespace
