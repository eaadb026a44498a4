// Recruitment chances (refusal and acceptance rules, the three score
// formulas and the draw), staffed recruitment offices, search chances and the
// treasure list of a city.
#include <array>

#include "rules/officers/Kinship.h"
#include "rules/officers/Recruitment.h"
#include "rules/core/SeededRandom.h"
#include "tests/rules/DecisionWorld.h"

namespace {

constexpr int kRecruiter = 100;
constexpr int kTarget = 101;

class Recruitment : public DecisionWorld {
protected:
    void SetUp() override {
        DecisionWorld::SetUp();
        PlainRuler(0);
        PlainRuler(1);
        Person(1).Set(PersonField::compatibility, 40);
        // The recruiter serves force 0 in city 0; the target is free in the
        // ownerless city 1, compatibility distance 20 to ruler 0.
        CPerson& r = Serving(kRecruiter, 0, 0);
        r.Set(PersonField::leadership, 80);
        CPerson& t = Officer(kTarget, 2, -1, 1);
        t.Set(PersonField::compatibility, 20);
        Force(0).Set(ForceField::credit, 1000);
        Param(298, 100);  // distance that makes a free officer refuse
        Param(299, 0);
        Param(393, 50);   // J away from the recruiter's cities
        Param(374, 80);   // J after a search
        Param(795, 150);
        Param(796, 100);
        Param(797, 7);
        // The design the tests pass: leadership, level 3.
        Design(30).Set(HouseDesignField::relatedAbility, 0);
        Design(30).Set(HouseDesignField::level, 3);
    }
    const CHouseDesign* design() { return &Design(30); }
    int32_t Draw(int32_t target, int32_t district) { return SeededRandom(*db, 99, target, district, 0, 0); }
    // Runs the chance and checks the result against the draw.
    int32_t Score(int recruiter = kRecruiter, int searching = 0) {
        int32_t score = 0;
        const int32_t ok = EvaluateRecruitChance(*db, recruiter, kTarget, &score, design(), searching);
        EXPECT_EQ(ok, Draw(kTarget, Person(recruiter).Get(PersonField::district)) < score ? 1 : 0);
        return score;
    }
};

TEST_F(Recruitment, RefusalRulesInOrder) {
    CPerson& t = Person(kTarget);
    EXPECT_EQ(RefusesRecruitment(*db, kTarget, kRecruiter), 0);  // free, close enough
    // 1. A recruiter without a force.
    Officer(102, 2, -1, 1);
    EXPECT_EQ(RefusesRecruitment(*db, kTarget, 102), 1);
    // 2. He dislikes the recruiter's ruler, or refused that force before.
    t.Set(PersonField::disliked, 0, 0);
    EXPECT_EQ(RefusesRecruitment(*db, kTarget, kRecruiter), 1);
    t.Set(PersonField::disliked, -1, 0);
    t.Set(PersonField::refusedForce, 0);
    EXPECT_EQ(RefusesRecruitment(*db, kTarget, kRecruiter), 1);
    t.Set(PersonField::refusedForce, 1);
    EXPECT_EQ(RefusesRecruitment(*db, kTarget, kRecruiter), 0);
    // 4. A free officer far from the ruler refuses a force of low fame.
    Param(298, 20);
    Param(299, 1001);
    EXPECT_EQ(RefusesRecruitment(*db, kTarget, kRecruiter), 1);
    Param(299, 1000);  // fame 1000 is not below it
    EXPECT_EQ(RefusesRecruitment(*db, kTarget, kRecruiter), 0);
    Param(299, 1001);
    Param(298, 21);
    EXPECT_EQ(RefusesRecruitment(*db, kTarget, kRecruiter), 0);
    // 3., 6. A serving officer of force 1: likes his ruler; loyalty and honour.
    t.Set(PersonField::status, 3);
    t.Set(PersonField::district, 1);
    t.Set(PersonField::loyalty, 97);
    t.Set(PersonField::honour, 2);
    EXPECT_EQ(RefusesRecruitment(*db, kTarget, kRecruiter), 0);  // 99
    t.Set(PersonField::honour, 3);
    EXPECT_EQ(RefusesRecruitment(*db, kTarget, kRecruiter), 1);  // 100
    t.Set(PersonField::loyalty, 10);
    t.Set(PersonField::liked, 1, 0);
    EXPECT_EQ(RefusesRecruitment(*db, kTarget, kRecruiter), 1);
}

TEST_F(Recruitment, LikingOrKinAcceptsUnlessARefusalHoldsFirst) {
    CPerson& t = Person(kTarget);
    EXPECT_EQ(AcceptsUnconditionally(*db, kRecruiter, kTarget), 0);
    t.Set(PersonField::liked, 0, 2);
    EXPECT_EQ(AcceptsUnconditionally(*db, kRecruiter, kTarget), 1);
    int32_t score = 0;
    EXPECT_EQ(EvaluateRecruitChance(*db, kRecruiter, kTarget, &score, design(), 0), 1);
    EXPECT_EQ(score, kRecruitCertainAcceptance);
    // The refusal is tested first.
    t.Set(PersonField::refusedForce, 0);
    EXPECT_EQ(EvaluateRecruitChance(*db, kRecruiter, kTarget, &score, design(), 0), 0);
    EXPECT_EQ(score, kRecruitCertainRefusal);
    // The ruler's son (same force) is accepted as close kin.
    t.Set(PersonField::refusedForce, -1);
    t.Set(PersonField::liked, -1, 2);
    t.Set(PersonField::status, 3);
    t.Set(PersonField::district, 0);
    t.Set(PersonField::father, 0);
    EXPECT_EQ(AcceptsUnconditionally(*db, kRecruiter, kTarget), 1);
}

TEST_F(Recruitment, FreeTargetScore) {
    // v 80, L 3, E 20, J 50, G 1000: O = (240 - 99) / 2 - 10 + 3 = 63; M = 1000 / 250 + 63 - 20.
    EXPECT_EQ(Score(), 47);
    // After a search J is parameter 374: O = 70 - 16 + 3.
    EXPECT_EQ(Score(kRecruiter, 1), 41);
    // Inside the recruiter's own city J is 0.
    Person(kTarget).Set(PersonField::location, 0);
    EXPECT_EQ(Score(), 4 + 73 - 20);
    // O is kept within 0..100.
    Person(kRecruiter).Set(PersonField::leadership, 100);
    EXPECT_EQ(Score(), 4 + 100 - 20);
    Person(kRecruiter).Set(PersonField::leadership, 1);
    EXPECT_EQ(Score(), 4 + 0 - 20);
}

TEST_F(Recruitment, PlanZeroScalesDistanceAndAddsBonus) {
    Force(0).Set(ForceField::activeHisaku, 0);
    // E = 20 x 150 / 100 = 30; O = 70 - 15 + 3 = 58; M = 7 + 4 + 58 - 30.
    EXPECT_EQ(Score(), 39);
}

TEST_F(Recruitment, ValueFloorsForOfficer417AndRulers) {
    Person(kRecruiter).Set(PersonField::leadership, 10);
    EXPECT_EQ(Score(), 4 + 0 - 20);
    Serving(417, 0, 0).Set(PersonField::leadership, 10);
    EXPECT_EQ(Score(417), 4 + (100 - 10 + 3) - 20);  // v 100
    Person(0).Set(PersonField::leadership, 10);
    Person(0).Set(PersonField::growthLeadership, 0);
    Person(0).Set(PersonField::courtRank, -1);
    Person(0).Set(PersonField::injury, 0);
    Person(0).SetFirstItem(nullptr);
    EXPECT_EQ(Score(0), 4 + (55 - 10 + 3) - 20);  // v 70
}

TEST_F(Recruitment, TargetOfAnotherForceScore) {
    CPerson& t = Person(kTarget);
    t.Set(PersonField::status, 3);
    t.Set(PersonField::district, 1);
    t.Set(PersonField::location, 2);
    t.Set(PersonField::loyalty, 60);
    t.Set(PersonField::honour, 2);
    t.Set(PersonField::compatibility, 30);  // E 30 to ruler 0, K 10 to ruler 1
    // (10 - 30) / 7 = -2; 60 x ((6 - 12) / 2 + 100) / 100 = 58; 80 x 3 / 5 = 48; W 1; L 3; + 30.
    EXPECT_EQ(Score(), -2 - 58 + 48 - 1 + 3 + 30);
    // A captive adds 10.
    t.Set(PersonField::status, 4);
    EXPECT_EQ(Score(), -2 - 58 + 48 - 1 + 3 + 10 + 30);
}

TEST_F(Recruitment, ForeignTribeTargetScore) {
    CForeignerDistrict& fd = *db->GetForeignerDistrictElement().GetForeignerDistrict(2);
    fd.Set(ForeignerDistrictField::force, 2);
    CForeignerForce& ff = *db->GetForeignerForceElement().GetForeignerForce(2);
    ff.Set(ForceField::ruler, 140);
    Officer(140, 3, -1, 66).Set(PersonField::foreignDistrict, 2);
    CPerson& t = Person(kTarget);
    t.Set(PersonField::foreignDistrict, 2);
    t.Set(PersonField::location, 66);
    // M = (240 - 99) / 2 - 20 x 50 / 100 + min(1000 / 50, 20) + 3.
    EXPECT_EQ(Score(), 70 - 10 + 20 + 3);
    // Liking his tribe's ruler is a certain refusal.
    t.Set(PersonField::liked, 140, 0);
    int32_t score = 0;
    EXPECT_EQ(EvaluateRecruitChance(*db, kRecruiter, kTarget, &score, design(), 0), 0);
    EXPECT_EQ(score, kRecruitCertainRefusal);
}

TEST_F(Recruitment, DrawIsKeyedByTargetAndDistrict) {
    // Same state, same answer; the score decides against the same draw.
    int32_t a = 0, b = 0;
    const int32_t first = EvaluateRecruitChance(*db, kRecruiter, kTarget, &a, design(), 0);
    const int32_t second = EvaluateRecruitChance(*db, kRecruiter, kTarget, &b, design(), 0);
    EXPECT_EQ(first, second);
    EXPECT_EQ(a, b);
    const int32_t r = Draw(kTarget, 0);
    // Scores just above and at the draw.
    Param(393, 0);  // J 0: O = 73, M = 4 + 73 - 20 = 57 + 0
    const int32_t base = Score();
    EXPECT_EQ(base, 57);
    EXPECT_EQ(EvaluateRecruitChance(*db, kRecruiter, kTarget, nullptr, design(), 0), r < 57 ? 1 : 0);
}

TEST_F(Recruitment, StaffedRecruitmentOffices) {
    City(0).Set(CityField::facilitySlotCount, 4);
    // Kind 4 designs (ids 20-24): level 2 runs on intelligence.
    Design(21).Set(HouseDesignField::houseKind, 4);
    Design(21).Set(HouseDesignField::level, 2);
    Design(21).Set(HouseDesignField::relatedAbility, 2);
    Design(5).Set(HouseDesignField::houseKind, 1);
    auto office = [&](int slot, int design, int build, int officer, bool inUnit) {
        CHouse& h = House(slot);
        h.Set(HouseField::slotIndex, slot);
        h.Set(HouseField::designId, design);
        h.Set(HouseField::buildState, build);
        h.SetWorkerId(officer);
        CPerson& p = Serving(officer, 0, 0);
        p.Set(PersonField::intelligence, 60);
        p.Set(PersonField::house, slot);
        if (inUnit) p.SetLocationActionUnit(3);
    };
    office(0, 21, 1, 110, true);    // counts: max(1, 60 x 3 / 80) = 2
    office(1, 21, 0, 111, true);    // not built
    office(2, 5, 1, 112, true);     // another kind
    office(3, 21, 1, 113, false);   // officer not in an action unit
    int32_t value = -1, skilled = -1;
    SumStaffedKind4Facilities(*db, 0, &value, &skilled);
    EXPECT_EQ(value, 2);
    EXPECT_EQ(skilled, 0);
    Person(110).SetSkill(19, 1);
    SumStaffedKind4Facilities(*db, 0, &value, &skilled);
    EXPECT_EQ(skilled, 60 + 20 * 2);
    Person(110).Set(PersonField::intelligence, 1);  // max(1, ...) keeps 1
    SumStaffedKind4Facilities(*db, 0, &value, nullptr);
    EXPECT_EQ(value, 1);
    SumStaffedKind4Facilities(*db, 39, &value, &skilled);
    EXPECT_EQ(value, 0);
}

TEST_F(Recruitment, DiscoveryChanceTable) {
    struct Row {
        int32_t value, hidden, chance;
    };
    // (max(h, 50)^2 / 50) x (3 max(n, 5) + 7) / 30, at most 100.
    const Row rows[] = {{0, 0, 36}, {50, 5, 36}, {50, 10, 61}, {60, 5, 52}, {80, 5, 93}, {100, 5, 100}, {40, 8, 51}};
    Design(30).Set(HouseDesignField::relatedAbility, 2);
    CPerson& s = Serving(120, 0, 0);
    House(7).Set(HouseField::designId, 30);
    s.Set(PersonField::house, 7);
    for (const Row& r : rows) {
        s.Set(PersonField::intelligence, r.value > 0 ? r.value : 1);
        EXPECT_EQ(GetDiscoveryChance(*db, r.hidden, 120), r.chance) << r.value << " " << r.hidden;
    }
    EXPECT_EQ(GetDiscoveryChance(*db, 5, 1499), 36);  // nobody: value 50
}

TEST_F(Recruitment, ItemFindChanceTable) {
    CPerson& s = Serving(120, 0, 0);
    CItem& item = Item(2);
    struct Row {
        int32_t intelligence, worth, chance;
    };
    // (i^2 / 50) x IntSqrt(10 min(|worth|, 50)) / 70, at most 100.
    const Row rows[] = {{60, 50, 22}, {60, 80, 22}, {60, 30, 17}, {60, 0, 0}, {100, 50, 62}, {100, 100, 62}, {10, 50, 0}};
    for (const Row& r : rows) {
        s.Set(PersonField::intelligence, r.intelligence);
        item.Set(ItemField::value, r.worth);
        EXPECT_EQ(GetItemFindChance(*db, 120, 2), r.chance) << r.intelligence << " " << r.worth;
    }
    item.SetRaw(ItemField::value, 0xE2);  // -30 read with its sign
    s.Set(PersonField::intelligence, 60);
    EXPECT_EQ(GetItemFindChance(*db, 120, 2), 17);
    EXPECT_EQ(GetItemFindChance(*db, 120, 300), 0);
    EXPECT_EQ(GetItemFindChance(*db, 1499, 2), 0);
}

TEST_F(Recruitment, UnownedTreasuresOfACity) {
    for (int id = 0; id < 8; ++id) {
        CItem& t = Item(id);
        t.SetText(ItemField::name, "T");
        t.Set(ItemField::state, 0);
        t.Set(ItemField::ownerPersonId, -1);
        t.Set(ItemField::cityId, 3);
    }
    Item(1).Set(ItemField::ownerPersonId, 5);
    Item(2).Set(ItemField::state, 1);
    Item(4).Set(ItemField::cityId, 2);
    Item(6).SetText(ItemField::name, "");
    std::array<int32_t, 10> out{};
    ASSERT_EQ(ListUnownedItemsInCity(*db, out, 3), 4);
    EXPECT_EQ(out[0], 0);
    EXPECT_EQ(out[1], 3);
    EXPECT_EQ(out[2], 5);
    EXPECT_EQ(out[3], 7);
    std::array<int32_t, 2> small{};
    EXPECT_EQ(ListUnownedItemsInCity(*db, small, 3), 2);
    EXPECT_EQ(ListUnownedItemsInCity(*db, out, -1), 0);
    std::array<int32_t, 1> one{};
    EXPECT_EQ(ListSingleCity(7, one), 1);
    EXPECT_EQ(one[0], 7);
    EXPECT_EQ(ListSingleCity(7, {}), 0);
}

}  // namespace

namespace {

// The officer a force may win over: the first serving officer of another
// force within the compatibility limit, passed over while the ruler dislikes
// him or while he is kin of his own ruler.
TEST_F(Recruitment, DefectionCandidate) {
    Param(379, -1);
    EXPECT_EQ(FindDefectionCandidate(*db, 0), -1);
    Param(379, 75);
    const int32_t first = FindDefectionCandidate(*db, 0);
    ASSERT_GE(first, 0);
    EXPECT_TRUE(Person(first).IsServing());
    EXPECT_FALSE(Person(first).IsRuler());
    EXPECT_NE(Person(first).GetForceId(), 0);
    Person(0).Set(PersonField::disliked, first, 0);
    const int32_t second = FindDefectionCandidate(*db, 0);
    EXPECT_GT(second, first);
    Person(0).Set(PersonField::disliked, -1, 0);
    EXPECT_EQ(FindDefectionCandidate(*db, 0), first);
    Person(first).Set(PersonField::father, Person(first).GetRulerId());
    EXPECT_NE(GetRulerKinship(*db, first), 0);
    EXPECT_EQ(FindDefectionCandidate(*db, 0), second);
    EXPECT_EQ(FindDefectionCandidate(*db, 40), -1);
}

}  // namespace
