// Ruler promotion tests and the force contact and wounded recovery rules.
#include <array>

#include "rules/officers/RulerPromotion.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/WoundedRecovery.h"
#include "tests/rules/Rules4Fixture.h"

namespace {

class RulerPromotion : public Rules4World {
protected:
    void SetUp() override {
        Rules4World::SetUp();
        // A larger grade is the higher rank: rank 10 has 1, rank 69 has 3, rank 56 has 5 and rank
        // 40 has 7. The tests compare grades, not rank ids, which run in another order.
        db->GetRankElement().GetRank(69)->Set(RankField::grade, 3);
        db->GetRankElement().GetRank(56)->Set(RankField::grade, 5);
        db->GetRankElement().GetRank(40)->Set(RankField::grade, 7);
        db->GetRankElement().GetRank(10)->Set(RankField::grade, 1);
    }
    CPerson& Ruler(int force) { return Person(RulerOf(force)); }
    // Province seats: only the listed city.
    void SeatsOnly(int city) {
        // Clears the flag on the other four cities as well, so no seat from the base world can
        // decide the result.
        for (int c = 0; c < 5; ++c) City(c).Set(CityField::isProvinceSeat, c == city ? 1 : 0);
    }
    int OwnCity(int force) {
        for (int c = 0; c < 5; ++c)
            if (City(c).GetForceId() == force) return c;
        return -1;
    }
    // A city without an owner counts as another's too, since only a match with the force is
    // excluded.
    int OtherCity(int force) {
        for (int c = 0; c < 5; ++c)
            if (City(c).GetForceId() != force) return c;
        return -1;
    }
};

TEST_F(RulerPromotion, RulerWithoutRankQualifiesForRank69WithAProvinceSeat) {
    Ruler(0).Set(PersonField::courtRank, -1);
    SeatsOnly(OwnCity(0));
    EXPECT_EQ(CanRulerTakeRank69(*db, 0), 1);
    // The ruler still has no rank, so the lost seat alone turns the answer to 0.
    SeatsOnly(OtherCity(0));
    EXPECT_EQ(CanRulerTakeRank69(*db, 0), 0);
}

TEST_F(RulerPromotion, Rank69NeedsARankOfLowerClass) {
    SeatsOnly(OwnCity(0));
    Ruler(0).Set(PersonField::courtRank, 10);  // class 1 < 3
    EXPECT_EQ(CanRulerTakeRank69(*db, 0), 1);
    Ruler(0).Set(PersonField::courtRank, 69);  // class 3: not below
    EXPECT_EQ(CanRulerTakeRank69(*db, 0), 0);
    Ruler(0).Set(PersonField::courtRank, 40);  // class 7
    EXPECT_EQ(CanRulerTakeRank69(*db, 0), 0);
    EXPECT_EQ(CanRulerTakeRank69(*db, 7), 0);  // no such force
}

TEST_F(RulerPromotion, Rank56NeedsRank69AndTroopsOfParameter390) {
    Ruler(1).Set(PersonField::courtRank, 69);
    // The limit is taken from the troops actually present, so the test holds for whatever the base
    // world contains: one more than the total refuses, the exact total is enough.
    const int32_t troops = ForceTotalTroops(*db, 1);
    ASSERT_GT(troops, 0);
    Param(390, troops + 1);
    EXPECT_EQ(CanRulerTakeRank56(*db, 1), 0);  // one below
    Param(390, troops);
    EXPECT_EQ(CanRulerTakeRank56(*db, 1), 1);
    Ruler(1).Set(PersonField::courtRank, 10);
    EXPECT_EQ(CanRulerTakeRank56(*db, 1), 0);  // not rank 69
    Ruler(1).Set(PersonField::courtRank, 69);
    // Rank and troops are sufficient again here. With grade 3 on both ranks, 56 is no step up from
    // 69, and equality already refuses.
    db->GetRankElement().GetRank(56)->Set(RankField::grade, 3);  // rank 56 no higher than 69
    EXPECT_EQ(CanRulerTakeRank56(*db, 1), 0);
}

// Sets up city 0 with known parameters, no techniques and a barracks design, so each test can add
// one part of the recovery sum at a time.
class WoundedRecovery : public Rules4World {
protected:
    int city = 0;
    void SetUp() override {
        Rules4World::SetUp();
        city = 0;
        Param(20, 5);
        Param(21, 10);
        Param(323, 5);
        Param(327, 10);
        const int32_t force = City(city).GetForceId();
        City(city).Set(CityField::facilitySlotCount, 12);
        // All 35 technique levels start at 0, so the force adds nothing and the multiplier begins
        // at 100 percent.
        for (int t = 0; t < 35; ++t) Force(force).SetRaw(ForceField::techLevels, 0, t);
        // Barracks type: kind 2, level 1 (design 10).
        CHouseDesign& design = *db->GetHouseDesignElement().GetHouseDesign(10);
        design.Set(HouseDesignField::houseKind, 2);
        design.Set(HouseDesignField::level, 1);
    }
    void Wounded(int32_t n) { City(city).Set(CityField::wounded, n); }
    // A barracks in slot s of the city, with a worker who has skill 3 or not.
    void Barracks(int slot, int worker, bool skilled, int buildState) {
        // Each city owns 12 consecutive houses, so the slot must stay below 12; slot 1 of city 0
        // is house 1.
        CHouse& h = House(city * 12 + slot);
        h.Set(HouseField::designId, 10);
        h.Set(HouseField::buildState, buildState);
        Officer(worker, 3, City(city).Get(CityField::district), city).SetSkill(3, skilled ? 1 : 0);
        h.SetWorkerId(worker);
    }
};

TEST_F(WoundedRecovery, NoWoundedRecoverNothingWhateverTheLeastRecovery) {
    Wounded(0);
    Param(20, 100);
    EXPECT_EQ(ComputeWoundedRecovery(*db, city), 0);
}

TEST_F(WoundedRecovery, TheLeastRecoveryIsCappedByTheWounded) {
    Wounded(30);
    Param(20, 100);
    // Ten percent of 30 is 3, the least recovery lifts that to 100, and the cap brings it back to
    // the 30 who are wounded.
    EXPECT_EQ(ComputeWoundedRecovery(*db, city), 30);
}

TEST_F(WoundedRecovery, PercentageForceValueAndSkilledBarracksAddUp) {
    Wounded(1000);
    EXPECT_EQ(ComputeWoundedRecovery(*db, city), 100);  // 10 percent
    // Level 11 in technique slot 2 adds 20 points, so 100 becomes 120.
    Force(City(city).GetForceId()).SetRaw(ForceField::techLevels, 2, 11);
    EXPECT_EQ(ComputeWoundedRecovery(*db, city), 120);  // x (20 + 100) / 100
    Barracks(0, 130, true, 0);                           // unfinished still counts
    Barracks(1, 131, false, 1);                          // no skill 3: not counted
    EXPECT_EQ(CountRecoveryBarracks(*db, city), 1);
    EXPECT_EQ(ComputeWoundedRecovery(*db, city), 125);  // x (20 + 5 + 100) / 100
    Wounded(20);
    // Ten percent of 20 is 2, which the minimum of 5 replaces before the multiplier applies: 5 x
    // 125 / 100 is 6.25, cut to 6.
    EXPECT_EQ(ComputeWoundedRecovery(*db, city), 6);  // max(2, 5) x 125 / 100
    EXPECT_EQ(ComputeWoundedRecovery(*db, 40), 0);
}

TEST_F(WoundedRecovery, ForcesTouchWhenACityBordersTheOther) {
    // The expected answer is worked out from the neighbour lists, so the test does not depend on
    // how the base world places its forces.
    bool border = false;
    for (int c = 0; c < 5; ++c)
        for (int k = 0; k < 6; ++k) {
            const int32_t n = City(c).Get(CityField::neighbours, k);
            // An unused neighbour slot is negative, so n is tested before it is used as a city
            // number.
            if (n >= 0 && City(c).GetForceId() == 0 && City(n).GetForceId() == 1) border = true;
        }
    EXPECT_EQ(ForceTouchesForce(*db, 0, 1), border ? 1 : 0);
    // The border was searched only from force 0's side, yet the reversed question must give the
    // same answer.
    EXPECT_EQ(ForceTouchesForce(*db, 1, 0), border ? 1 : 0);
    EXPECT_EQ(ForceTouchesForce(*db, -1, 0), 0);
    EXPECT_EQ(ForceTouchesForce(*db, 0, 5), 0);
    // Give every city but one to force 1: force 0's last city borders it.
    int own = -1;
    for (int c = 0; c < 5; ++c)
        if (City(c).GetForceId() == 0) own = c;
    ASSERT_GE(own, 0);
    int32_t next = City(own).Get(CityField::neighbours, 0);
    ASSERT_GE(next, 0);
    // A city's force follows from its district, so moving the neighbour to district 1 hands it to
    // force 1 and makes the border certain, whatever the first part found.
    City(next).Set(CityField::district, 1);
    EXPECT_EQ(ForceTouchesForce(*db, 0, 1), 1);
}

}  // namespace
