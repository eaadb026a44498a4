// Foreign-tribe look-ups (tribe entries, armies in the field, the cities and
// tribes that can be called against a force, partners), the band tables on
// their edges and the deal values of the four proposal kinds.
#include <array>
#include <vector>

#include "rules/diplomacy/ForeignDeals.h"
#include "tests/rules/DecisionWorld.h"

namespace {

constexpr int kEnvoy = 150;
// Words 42..81 of a tribe entry: attitude towards forces 0..39.
constexpr FieldSpec kAttitude = Word(42).Range(INT32_MIN, INT32_MAX).Array(40);

class ForeignDeals : public DecisionWorld {
protected:
    void SetUp() override {
        DecisionWorld::SetUp();
        db->GetForeignerElement().SetCount(6);
        for (int i = 0; i < 6; ++i) {
            CForeigner& e = Entry(i);
            e.Set(ForeignerField::id, i);
            e.Set(ForeignerField::callBlocked, 0);
            for (int c = 0; c < 40; ++c) e.Set(ForeignerField::cityFlags, 0, c);
            for (int f = 0; f < 40; ++f) e.Set(kAttitude, 0, f);
            CForeignerForce& f = Tribe(i);
            f.Set(ForceField::id, i);
            f.Set(ForceField::ruler, 140 + i);
            f.SetState(ForceStateField::tribeEntry, i);
            f.SetState(ForceStateField::requestForce, -1);
            CForeignerDistrict& d = *db->GetForeignerDistrictElement().GetForeignerDistrict(static_cast<uint32_t>(i));
            d.Set(ForeignerDistrictField::id, i);
            d.Set(ForeignerDistrictField::force, i);
            Army(i).Reset(*db);
            Officer(140 + i, 3, -1, 64 + i).Set(PersonField::foreignDistrict, i);
        }
        PlainRuler(0);
        CPerson& envoy = Serving(kEnvoy, 0, 0);
        envoy.Set(PersonField::politics, 95);
    }
    CForeigner& Entry(int i) { return *db->GetForeignerElement().GetForeigner(static_cast<uint32_t>(i)); }
    CForeignerForce& Tribe(int i) { return *db->GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(i)); }
    CForeignerGunzei& Army(int i) { return *db->GetForeignerGunzeiElement().GetForeignerGunzei(static_cast<uint32_t>(i)); }
    // Puts army a of foreign force f into the field at a city.
    void Field(int a, int f, int city) {
        Army(a).SetLeader(140 + f);
        Army(a).SetForeignDistrict(f);
        Army(a).Set(ForeignerGunzeiField::cityId, city);
    }
    void ParamsAsIndex(int first, int last) {
        for (int i = first; i <= last; ++i) Param(i, i);
    }
};

TEST_F(ForeignDeals, TribeEntriesOfForcesAndArmies) {
    EXPECT_EQ(GetForeignTribeOfForce(*db, 3), &Entry(3));
    Tribe(3).SetState(ForceStateField::tribeEntry, 1);
    EXPECT_EQ(GetForeignTribeOfForce(*db, 3), &Entry(1));
    Tribe(3).SetState(ForceStateField::tribeEntry, 15);  // reads -1: none
    EXPECT_EQ(GetForeignTribeOfForce(*db, 3), nullptr);
    db->GetForeignerElement().SetCount(4);
    Tribe(3).SetState(ForceStateField::tribeEntry, 5);  // beyond the loaded entries
    EXPECT_EQ(GetForeignTribeOfForce(*db, 3), nullptr);
    Tribe(2).Set(ForceField::ruler, -1);  // not valid
    EXPECT_EQ(GetForeignTribeOfForce(*db, 2), nullptr);
    EXPECT_EQ(GetForeignTribeOfForce(*db, 6), nullptr);
    EXPECT_EQ(GetForeignTribeOfForce(*db, -1), nullptr);

    Field(3, 1, 4);
    EXPECT_EQ(GetForeignTribeOfArmy(*db, 3), &Entry(1));
    EXPECT_EQ(GetForeignTribeOfArmy(*db, 4), nullptr);  // not in the field
    EXPECT_EQ(GetFieldForeignArmy(*db, 1), 3);
    EXPECT_EQ(GetFieldForeignArmy(*db, 0), -1);
    EXPECT_EQ(GetFieldForeignArmy(*db, 6), -1);
    EXPECT_EQ(IsForeignArmyInField(*db, 1), 1);
    EXPECT_EQ(IsForeignArmyInField(*db, 2), 0);
    Field(5, 1, 2);
    EXPECT_EQ(GetFieldForeignArmy(*db, 1), 3);  // the first one
    EXPECT_EQ(CountForeignArmiesInField(*db), 2);
    EXPECT_EQ(IsOtherForeignArmyAtCity(*db, 4, 1), 0);
    EXPECT_EQ(IsOtherForeignArmyAtCity(*db, 4, 2), 1);
    EXPECT_EQ(IsOtherForeignArmyAtCity(*db, 4, 6), 1);  // any army for an id above 5
    EXPECT_EQ(IsOtherForeignArmyAtCity(*db, 3, 2), 0);
    EXPECT_EQ(IsOtherForeignArmyAtCity(*db, 40, 2), 0);
}

TEST_F(ForeignDeals, CitiesAndTribesThatCanBeCalled) {
    // Force 0 holds cities 0, 1, 3 and 4; force 1 holds city 2 (neighbours 1 and 3).
    for (int c : {1, 3, 4}) SetCityDistrict(c, 0);
    for (int c : {1, 3, 4}) Entry(3).Set(ForeignerField::cityFlags, 1, c);
    std::array<int32_t, 40> out{};
    ASSERT_EQ(ListForeignTribeCities(*db, 3, 1, out), 2);  // 4 does not border force 1
    EXPECT_EQ(out[0], 1);
    EXPECT_EQ(out[1], 3);
    EXPECT_EQ(ListForeignTribeCities(*db, 3, 0, out), 0);  // the target's own cities
    std::array<int32_t, 6> tribes{};
    ASSERT_EQ(ListCallableTribes(*db, 1, tribes), 1);
    EXPECT_EQ(tribes[0], 3);

    // Another tribe's army at a city removes the city.
    Field(0, 2, 3);
    ASSERT_EQ(ListForeignTribeCities(*db, 3, 1, out), 1);
    EXPECT_EQ(out[0], 1);
    // The tribe's own army in the field: the city stays, but the tribe cannot be called.
    Field(0, 3, 3);
    EXPECT_EQ(ListForeignTribeCities(*db, 3, 1, out), 2);
    EXPECT_EQ(ListCallableTribes(*db, 1, tribes), 0);
    Army(0).Reset(*db);
    Entry(3).Set(ForeignerField::callBlocked, 1);
    EXPECT_EQ(ListCallableTribes(*db, 1, tribes), 0);
    Entry(3).Set(ForeignerField::callBlocked, 0);
    // A holder allied with the target cannot be the way in.
    Force(0).SetAllianceMonths(6, 1);
    EXPECT_EQ(ListForeignTribeCities(*db, 3, 1, out), 0);
    EXPECT_EQ(ListCallableTribes(*db, 1, tribes), 0);
    Force(0).SetAllianceMonths(0, 1);
    // Foreign force 0 is never callable, whatever its area.
    for (int c : {1, 3}) Entry(0).Set(ForeignerField::cityFlags, 1, c);
    EXPECT_EQ(ListForeignTribeCities(*db, 0, 1, out), 2);
    ASSERT_EQ(ListCallableTribes(*db, 1, tribes), 1);
    EXPECT_EQ(tribes[0], 3);
}

TEST_F(ForeignDeals, PartnersLeaveOutForceZeroUnlessItsArmyIsOut) {
    Tribe(4).Set(ForceField::ruler, -1);
    std::array<int32_t, 6> out{};
    ASSERT_EQ(ListPartnerForeignForces(*db, out), 4);
    EXPECT_EQ((std::vector<int32_t>(out.begin(), out.begin() + 4)), (std::vector<int32_t>{1, 2, 3, 5}));
    Field(2, 0, 1);
    ASSERT_EQ(ListPartnerForeignForces(*db, out), 5);
    EXPECT_EQ(out[0], 0);
}

TEST_F(ForeignDeals, BandTablesOnTheirEdges) {
    ParamsAsIndex(718, 763);
    ParamsAsIndex(810, 817);
    ParamsAsIndex(1026, 1101);
    struct Row {
        int32_t value, expected;
    };
    for (Row r : {Row{100, 718}, {90, 718}, {89, 719}, {80, 719}, {79, 720}, {70, 720}, {69, 721}, {-5, 721}})
        EXPECT_EQ(EnvoyAbilityBand(r.value), r.expected) << r.value;
    for (Row r : {Row{0, 722}, {2, 724}, {4, 726}, {5, 1000}, {-1, 1000}})
        EXPECT_EQ(RulerAffinityBand(r.value), r.expected) << r.value;
    for (Row r : {Row{150, 734}, {100, 734}, {99, 735}, {80, 735}, {79, 736}, {60, 736}, {59, 737}, {40, 737},
                  {39, 738}, {20, 738}, {19, 739}, {-50, 739}})
        EXPECT_EQ(TribeAttitudeBand(r.value, false), r.expected) << r.value;
    EXPECT_EQ(TribeAttitudeBand(-50, true), 734);
    for (Row r : {Row{9, 1031}, {5, 1031}, {4, 1030}, {3, 1029}, {2, 1028}, {1, 1027}, {0, 1026}, {-3, 1026}})
        EXPECT_EQ(ForceStrengthBand(r.value, true), r.expected) << r.value;
    EXPECT_EQ(ForceStrengthBand(5, false), 1000);
    for (Row r : {Row{0, 741}, {4, 741}, {5, 742}, {9, 742}, {10, 743}, {14, 743}, {15, 744}, {20, 745}, {25, 746},
                  {29, 746}, {30, 747}, {34, 747}, {35, 748}, {40, 748}})
        EXPECT_EQ(ForceSizeBand(8, r.value), r.expected) << r.value;
    for (Row r : {Row{4, 810}, {5, 811}, {9, 811}, {10, 812}, {34, 816}, {35, 817}})
        EXPECT_EQ(ForceSizeBand(9, r.value), r.expected) << r.value;
    // Share bands: count >= 10 band 0, 5-9 band 1, 4, 3, 2, then 1 or 0 band 5.
    for (Row r : {Row{12, 0}, {10, 0}, {9, 1}, {5, 1}, {4, 2}, {3, 3}, {2, 4}, {1, 5}, {0, 5}}) {
        EXPECT_EQ(TribeShareBand(false, r.value, 2), 1036 + 12 - r.expected) << r.value;
        EXPECT_EQ(TribeShareBand(true, r.value, 5), 1071 + 30 - r.expected) << r.value;
    }
    EXPECT_EQ(TribeShareBand(false, 10, 0), 1);
    EXPECT_EQ(TribeShareBand(true, 10, 6), 1);
    for (Row r : {Row{60, 756}, {59, 757}, {40, 757}, {39, 758}, {20, 758}, {19, 759}})
        EXPECT_EQ(AttitudeShareBand(r.value), r.expected) << r.value;
    for (Row r : {Row{90, 760}, {89, 761}, {80, 761}, {79, 762}, {70, 762}, {69, 763}})
        EXPECT_EQ(EnvoyShareBand(r.value), r.expected) << r.value;
    ParamsAsIndex(647, 659);
    EXPECT_EQ(GetIndexedDealValue(0), 647);
    EXPECT_EQ(GetIndexedDealValue(12), 659);
    EXPECT_EQ(GetIndexedDealValue(13), 0);
    EXPECT_EQ(GetIndexedDealValue(-1), 0);
}

class ForeignDealValues : public ForeignDeals {
protected:
    void SetUp() override {
        ForeignDeals::SetUp();
        Param(718, 1500);  // envoy of 90 or more
        Param(722, 1000);  // same compatibility as the tribe's ruler
        Param(735, 500);   // attitude 80-99
        Param(734, 1000);  // attitude 100 or plan 7
        Param(1031, 2000); // technique 16 at 5
        Param(741, 800);   // four cities or fewer
        Param(810, 800);
        Entry(3).Set(kAttitude, 85, 0);
        Force(0).Set(ForceField::techLevels, 5, 16);
    }
    uint32_t Deal(int kind, int32_t* base = nullptr) { return EvaluateForeignTribeDeal(*db, kind, 3, kEnvoy, base); }
};

TEST_F(ForeignDealValues, SizeKinds) {
    int32_t base = -1;
    // (((1500 x 800 / 1000) x 1000 / 1000) x 500 / 1000) x 2000 / 1000.
    EXPECT_EQ(Deal(8, &base), 1200u);
    EXPECT_EQ(base, 0);
    EXPECT_EQ(Deal(9), 1200u);
    // A tribe that blocks calls doubles kind 9 unless the envoy's force called it.
    Entry(3).Set(ForeignerField::callBlocked, 1);
    EXPECT_EQ(Deal(9), 2400u);
    Tribe(3).SetState(ForceStateField::requestForce, 0);
    EXPECT_EQ(Deal(9), 1200u);
    EXPECT_EQ(Deal(8), 1200u);
    // Plan 7 gives the best attitude band.
    Force(0).Set(ForceField::activeHisaku, 7);
    EXPECT_EQ(Deal(8), 2400u);
}

TEST_F(ForeignDealValues, ShareKinds) {
    // Share B of tribe 3 and force 0 (one city, band 5): P(1071 + 18 - 5) + P(1069) x 85.
    Param(1084, 40);
    Param(1069, 2);
    Param(351, 30);
    int32_t base = 0;
    EXPECT_EQ(GetTribeShareB(*db, 3, 0), 210);
    // o = 210 x 30 / 10 = 630: 1500 x 630 / 1000 = 945, 945, 472, 944.
    EXPECT_EQ(Deal(10, &base), 944u);
    EXPECT_EQ(base, 210);
    // Share A: P(1036 + 18 - 5) + P(1034) x 85; o = 185 x 200 / 100.
    Param(1049, 100);
    Param(1034, 1);
    Param(717, 200);
    EXPECT_EQ(GetTribeShareA(*db, 3, 0), 185);
    EXPECT_EQ(Deal(11, &base), 554u);
    EXPECT_EQ(base, 185);
    // Neutral shares.
    EXPECT_EQ(GetTribeShareA(*db, 0, 0), 1);
    EXPECT_EQ(GetTribeShareB(*db, 3, 40), 1);
    Tribe(4).SetState(ForceStateField::tribeEntry, 15);
    EXPECT_EQ(GetTribeShareA(*db, 4, 0), 1);
}

TEST_F(ForeignDealValues, ProductsWrapAsUnsigned32Bit) {
    Param(718, 100000);
    Param(741, 100000);
    // 100000 x 100000 wraps to 1410065408; then 1410065, 1410065, 705032, 1410064.
    EXPECT_EQ(Deal(8), 1410064u);
}

TEST_F(ForeignDealValues, MissingRecordsGiveZero) {
    EXPECT_EQ(Deal(7), 0u);
    EXPECT_EQ(Deal(12), 0u);
    EXPECT_EQ(EvaluateForeignTribeDeal(*db, 8, 6, kEnvoy, nullptr), 0u);
    EXPECT_EQ(EvaluateForeignTribeDeal(*db, 8, 3, 1499, nullptr), 0u);
    Officer(151, 2, -1, 0);
    EXPECT_EQ(EvaluateForeignTribeDeal(*db, 8, 3, 151, nullptr), 0u);  // envoy without a force
    Tribe(3).SetState(ForceStateField::tribeEntry, 15);
    EXPECT_EQ(Deal(8), 0u);
}

TEST_F(ForeignDealValues, EnvoyValueAndSmallShares) {
    EXPECT_EQ(GetOfficerBestAbilityWithBonus(*db, kEnvoy), 95);
    Param(545, 7);
    Force(0).Set(ForceField::activeHisaku, 7);
    Force(0).Set(ForceField::hisakuProposed, 1);
    EXPECT_EQ(GetOfficerBestAbilityWithBonus(*db, kEnvoy), 95);
    Force(0).Set(ForceField::hisakuBoosted, 1);
    EXPECT_EQ(GetOfficerBestAbilityWithBonus(*db, kEnvoy), 102);
    EXPECT_EQ(GetOfficerBestAbilityWithBonus(*db, 1499), 0);
    Param(756, 30);
    EXPECT_EQ(GetAttitudeShare(*db, 3, 0, 1000), 300);  // attitude 85
    EXPECT_EQ(GetAttitudeShare(*db, 3, 45, 1000), 1000 * GetAdjustParamValue(759) / 100);
    Tribe(4).SetState(ForceStateField::tribeEntry, 15);
    EXPECT_EQ(GetAttitudeShare(*db, 4, 0, 1000), 0);
    Param(760, 250);
    EXPECT_EQ(GetEnvoyShare(*db, kEnvoy, 1000), 250);
}

}  // namespace
