// Officer place codes, membership, kin and record operations.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "tests/data/RecordTestDb.h"

namespace {

// The fixture adds nothing of its own; db and the helpers Person, Officer, City, District, Force
// and MakeForce come from the base. The arguments of Officer are the id, status, district and
// location code, with an optional name, so Officer(10, 3, -1, 0) is a serving officer without a
// district in city 0.
class PersonQueries : public RecordTestDb {};

TEST(PersonPlaceCodes, ClassifyTable) {
    struct Case {
        int32_t code;
        PlaceKind kind;
        int32_t index;
    };
    // The rows stand on both sides of each range's bounds, as the gaps between ranges belong to no
    // kind. The index is the code less the start of its range: 1555 - 256 = 1299 for the last
    // action unit, 2089 - 2048 = 41 for the last army.
    const Case cases[] = {
        {0, PlaceKind::City, 0},           {39, PlaceKind::City, 39},
        {40, PlaceKind::Other, -1},        {63, PlaceKind::Other, -1},
        {64, PlaceKind::ForeignCity, 0},   {69, PlaceKind::ForeignCity, 5},
        {70, PlaceKind::Other, -1},        {255, PlaceKind::Other, -1},
        {256, PlaceKind::ActionUnit, 0},   {1555, PlaceKind::ActionUnit, 1299},
        {1556, PlaceKind::Other, -1},      {2047, PlaceKind::Other, -1},
        {2048, PlaceKind::Army, 0},        {2089, PlaceKind::Army, 41},
        {2090, PlaceKind::Other, -1},      {2100, PlaceKind::ForeignArmy, 0},
        {2105, PlaceKind::ForeignArmy, 5}, {2106, PlaceKind::Other, -1},
        {8191, PlaceKind::Nowhere, -1},    {4096, PlaceKind::Other, -1},
    };
    for (const Case& c : cases) {
        // 77 is not an expected index, so a call that left index unwritten would show, also for
        // the kinds that must report -1.
        int32_t index = 77;
        EXPECT_EQ(ClassifyPlaceCode(c.code, &index), c.kind) << c.code;
        EXPECT_EQ(index, c.index) << c.code;
    }
}

TEST_F(PersonQueries, PlaceSettersClampTheCode) {
    CPerson& p = Person(7);
    struct Case {
        void (CPerson::*setter)(int32_t);
        int32_t argument;
        int32_t stored;
    };
    // The kind-specific setters add the start of their range first and clamp the sum: action unit
    // 5 gives 256 + 5 = 261. A sum of exactly -1 therefore counts as none, as with 256 - 257, and
    // stores 8191. INT32_MAX must end at the upper limit 2304, so adding 2100 may not wrap round
    // to a negative number, which would store 0.
    const Case cases[] = {
        {&CPerson::SetLocation, 5000, 2304},          {&CPerson::SetLocation, -1, 8191},
        {&CPerson::SetLocation, -20, 0},              {&CPerson::SetLocationActionUnit, 5, 261},
        {&CPerson::SetLocationActionUnit, -257, 8191}, {&CPerson::SetLocationActionUnit, 5000, 2304},
        {&CPerson::SetLocationArmy, 3, 2051},         {&CPerson::SetLocationArmy, -2049, 8191},
        {&CPerson::SetLocationForeignArmy, 2, 2102},  {&CPerson::SetLocationForeignArmy, INT32_MAX, 2304},
        {&CPerson::SetLocationArmy, INT32_MIN, 0},
    };
    for (const Case& c : cases) {
        (p.*c.setter)(c.argument);
        EXPECT_EQ(p.Get(PersonField::location), c.stored) << c.argument;
    }
}

TEST_F(PersonQueries, CityOfEachKindOfPlace) {
    CPerson& p = Officer(10, 3, -1, 0);
    // Action unit 5 from city 12; army 3 standing in city 20; army 4 of a foreign tribe in city 21.
    db->GetActionUnitElement().GetActionUnit(5)->Set(ActionUnitField::homeCity, 12);
    CGunzei& army = *db->GetGunzeiElement().GetGunzei(3);
    army.Set(GunzeiField::leaderId, 10);
    army.Set(GunzeiField::cityId, 20);
    // This army stands in the ordinary table but belongs to a foreign district. Its cityId of 21
    // must then not come back from GetCityId; code 2048 + 4 is expected to give city -1 and
    // foreign city 4.
    CGunzei& foreignArmy = *db->GetGunzeiElement().GetGunzei(4);
    foreignArmy.Set(GunzeiField::leaderId, 11);
    foreignArmy.Set(GunzeiField::cityId, 21);
    foreignArmy.Set(GunzeiField::foreignDistrictId, 2);
    db->GetForeignerDistrictElement().GetForeignerDistrict(2)->Set(ForeignerDistrictField::force, 1);
    // The foreign city is found by a chain: army, foreign district 2, foreign force 1, then its
    // tribeEntry. The 4 set here is thus the result for army 4 as well as for foreign army 1,
    // which shares the district.
    db->GetForeignerForceElement().GetForeignerForce(1)->SetState(ForceStateField::tribeEntry, 4);
    db->GetForeignerGunzeiElement().GetForeignerGunzei(1)->Set(ForeignerGunzeiField::foreignDistrictId, 2);

    struct Case {
        int32_t code;
        int32_t city;
        int32_t foreignCity;
        bool inCity;
        bool inForeignCity;
    };
    // Having a city and being in one are different questions. Action unit 5 yields its home city
    // 12 and army 3 the city 20 it stands in, yet IsInCity is true only for the plain city codes.
    // Action unit 6 and foreign army 2 were not set up, so their codes lead to no city.
    const Case cases[] = {
        {0, 0, -1, true, false},       {39, 39, -1, true, false},      {40, -1, -1, false, false},
        {64, -1, 0, false, true},      {69, -1, 5, false, true},       {256 + 5, 12, -1, false, false},
        {256 + 6, -1, -1, false, false}, {2048 + 3, 20, -1, false, false}, {2048 + 4, -1, 4, false, false},
        {2100 + 1, -1, 4, false, false}, {2100 + 2, -1, -1, false, false}, {8191, -1, -1, false, false},
    };
    for (const Case& c : cases) {
        p.SetLocation(c.code);
        EXPECT_EQ(p.GetCityId(), c.city) << c.code;
        // GetCity and GetCityId have to agree: a null pointer exactly where the id is -1.
        EXPECT_EQ(p.GetCity() != nullptr, c.city >= 0) << c.code;
        EXPECT_EQ(p.GetForeignCityId(), c.foreignCity) << c.code;
        EXPECT_EQ(p.IsInCity(), c.inCity) << c.code;
        EXPECT_EQ(p.IsInForeignCity(), c.inForeignCity) << c.code;
    }
    // The kind-specific look-ups give null for a place of another kind.
    p.SetLocation(2048 + 3);
    EXPECT_EQ(p.GetGunzei(), &army);
    EXPECT_EQ(p.GetActionUnit(), nullptr);
    EXPECT_EQ(p.GetForeignGunzei(), nullptr);
    p.SetLocationForeignArmy(1);
    EXPECT_EQ(p.GetForeignGunzei(), db->GetForeignerGunzeiElement().GetForeignerGunzei(1));
    // A foreign army's tribe number above 5 gives no foreign city.
    db->GetForeignerForceElement().GetForeignerForce(1)->SetState(ForceStateField::tribeEntry, 9);
    EXPECT_EQ(p.GetForeignCityId(), -1);
    // An army of a foreign force that is not in use gives no tribe.
    foreignArmy.Set(GunzeiField::leaderId, -1);
    p.SetLocationArmy(4);
    EXPECT_EQ(p.GetForeignCityId(), -1);
}

TEST_F(PersonQueries, TargetCityFollowsMovesAndTransportsOnTheWay) {
    CPerson& p = Officer(10, 3, -1, 256 + 8);
    CActionUnit& unit = *db->GetActionUnitElement().GetActionUnit(8);
    unit.Set(ActionUnitField::homeCity, 2);
    unit.Set(ActionUnitField::target, 9);
    struct Case {
        int32_t command;
        int32_t turnBack;
        int32_t target;
    };
    // Command 12 leads to the target whether or not turnBack is set. Command 11 leads there only
    // while turnBack is 0; with 1 it leads back to home city 2. The other commands tried, 13 and
    // 1, give the home city even though a target is set.
    const Case cases[] = {{12, 0, 9}, {12, 1, 9}, {11, 0, 9}, {11, 1, 2}, {13, 0, 2}, {1, 0, 2}};
    for (const Case& c : cases) {
        unit.Set(ActionUnitField::command, c.command);
        unit.Set(ActionUnitField::turnBack, c.turnBack);
        EXPECT_EQ(p.GetTargetCityId(), c.target) << c.command << "/" << c.turnBack;
    }
    // Away from an action unit the target is simply the city the officer is in.
    p.SetLocation(17);
    EXPECT_EQ(p.GetTargetCityId(), 17);
}

TEST_F(PersonQueries, ForceRulerAndPositions) {
    MakeForce(3, 100, 5, 10);          // force 3: ruler 100 leads district 5, city 10
    District(6).Set(DistrictField::force, 3);
    District(6).Set(DistrictField::viceroy, 101);
    City(11).Set(CityField::district, 6);
    Officer(101, 3, 6, 11);            // leads district 6
    Officer(102, 3, 6, 11);            // governs city 11
    City(11).Set(CityField::governor, 102);
    Officer(103, 3, 6, 11);            // plain officer
    Force(3).Set(ForceField::isPlayer, 1);

    struct Case {
        int id;
        int status;
        PositionKind kind;
    };
    // Status is judged before any post: ruler 100 with status 4 is a prisoner, not a ruler. Among
    // serving officers the highest post wins, so 100 counts as Ruler although IsViceroy is true
    // for him too. Only an officer with status 3 and no post is Serving.
    const Case cases[] = {
        {100, 3, PositionKind::Ruler}, {101, 3, PositionKind::Viceroy}, {102, 3, PositionKind::Governor},
        {103, 3, PositionKind::Serving}, {103, 4, PositionKind::Prisoner}, {103, 2, PositionKind::Free},
        {103, 1, PositionKind::Undiscovered}, {103, 0, PositionKind::NotYetAppeared}, {103, 5, PositionKind::Dead},
        {103, 6, PositionKind::Other}, {100, 4, PositionKind::Prisoner},
    };
    for (const Case& c : cases) {
        Person(c.id).Set(PersonField::status, c.status);
        EXPECT_EQ(Person(c.id).GetPositionKind(), c.kind) << c.id << "/" << c.status;
        // Back to serving, because later rows reuse the same officers and the checks after the
        // loop expect them in office.
        Person(c.id).Set(PersonField::status, 3);
    }
    // An officer holds no force number of his own. It is reached through the district: 103 is in
    // district 6, district 6 belongs to force 3, and force 3 names ruler 100.
    EXPECT_EQ(Person(103).GetForceId(), 3);
    EXPECT_EQ(Person(103).GetRulerId(), 100);
    EXPECT_TRUE(Person(103).IsInPlayerForce());
    EXPECT_TRUE(Person(103).IsInPlayerDistrictForce());
    EXPECT_FALSE(Person(103).IsRuler());
    EXPECT_TRUE(Person(100).IsRuler());
    EXPECT_TRUE(Person(100).IsViceroy());
    EXPECT_TRUE(Person(101).IsViceroy());
    EXPECT_TRUE(Person(102).IsGovernor());
    EXPECT_FALSE(Person(101).IsGovernor());

    // Without a district, or with a district whose force is none, there is no force.
    Person(103).Set(PersonField::district, -1);
    // The ruler look-up rests on the force look-up, so losing the district loses both, and the
    // player check turns false with them.
    EXPECT_EQ(Person(103).GetForceId(), -1);
    EXPECT_EQ(Person(103).GetRulerId(), -1);
    EXPECT_FALSE(Person(103).IsInPlayerForce());
    District(6).Set(DistrictField::force, -1);
    EXPECT_EQ(Person(101).GetForceId(), -1);
    // A force that has ended has no ruler.
    Force(3).Set(ForceField::ruler, -1);
    // Officer 100 still has district 5 and force 3 here; only the ruler field of the force is
    // empty, and that -1 is passed on.
    EXPECT_EQ(Person(100).GetRulerId(), -1);
}

TEST_F(PersonQueries, ForeignTribeMembership) {
    CForeignerDistrict& fd = *db->GetForeignerDistrictElement().GetForeignerDistrict(2);
    fd.Set(ForeignerDistrictField::force, 1);
    fd.Set(ForeignerDistrictField::viceroy, 300);
    CForeignerForce& ff = *db->GetForeignerForceElement().GetForeignerForce(1);
    ff.Set(ForceField::ruler, 300);
    // Code 65 is foreign city 1. The ordinary district stays -1, so membership can come only from
    // foreignDistrict, set on the next line.
    CPerson& chief = Officer(300, 3, -1, 65);
    chief.Set(PersonField::foreignDistrict, 2);
    CPerson& member = Officer(301, 3, -1, 65);
    member.Set(PersonField::foreignDistrict, 2);
    EXPECT_EQ(chief.GetForeignForceId(), 1);
    EXPECT_EQ(chief.GetForceId(), -1);
    EXPECT_TRUE(chief.IsRuler());
    EXPECT_TRUE(chief.IsViceroy());
    // No city names 300 as governor; only the ruler and viceroy fields were set. Within a tribe
    // the chief passes for governor all the same, while a member in the same place does not.
    EXPECT_TRUE(chief.IsGovernor());
    EXPECT_FALSE(member.IsRuler());
    EXPECT_FALSE(member.IsGovernor());
    member.Set(PersonField::foreignDistrict, -1);
    EXPECT_EQ(member.GetForeignForceId(), -1);
}

TEST_F(PersonQueries, KinAndRelations) {
    // 1 and 2 are the parents of 3 and 4; 5 has only the same mother; 6 is sworn to 3.
    for (int id = 1; id <= 8; ++id) Officer(id, 3, -1, 0);
    for (int id : {3, 4}) {
        Person(id).Set(PersonField::father, 1);
        Person(id).Set(PersonField::mother, 2);
    }
    Person(5).Set(PersonField::mother, 2);
    Person(3).Set(PersonField::swornGroup, 3);
    Person(6).Set(PersonField::swornGroup, 3);
    Person(3).Set(PersonField::bloodline, 1);
    Person(4).Set(PersonField::bloodline, 1);
    // The third argument of Set is the entry. The values go into entries 2 and 4 of five, so a
    // search that stopped at the first entry would miss them.
    Person(3).Set(PersonField::liked, 6, 2);
    Person(3).Set(PersonField::disliked, 5, 4);
    Person(1).Set(PersonField::spouses, 2, 1);

    struct Case {
        const char* what;
        bool (CPerson::*query)(int32_t) const;
        int a, b;
        bool expected;
    };
    // Officers 7 and 8 are given no kin, and their equal unset fields must not pass for a shared
    // parent, oath or bloodline. Likewise -1 is never liked or disliked, although empty entries
    // hold just that value. IsSpouseOf reads only the asking officer's list, so 1 names 2 but not
    // the reverse. A shared mother is enough for siblings, as with 3 and 5. Ids without a record,
    // such as 1500, give false.
    const Case cases[] = {
        {"parent", &CPerson::IsParent, 3, 1, true},          {"parent", &CPerson::IsParent, 3, 2, true},
        {"parent", &CPerson::IsParent, 1, 3, false},         {"parentOrChild", &CPerson::IsParentOrChildOf, 1, 3, true},
        {"parentOrChild", &CPerson::IsParentOrChildOf, 3, 1, true}, {"parentOrChild", &CPerson::IsParentOrChildOf, 3, 4, false},
        {"sameFather", &CPerson::HasSameFather, 3, 4, true}, {"sameFather", &CPerson::HasSameFather, 3, 5, false},
        {"sibling", &CPerson::IsSiblingOf, 3, 4, true},      {"sibling", &CPerson::IsSiblingOf, 3, 5, true},
        {"sibling", &CPerson::IsSiblingOf, 7, 8, false},     {"sworn", &CPerson::IsSwornSiblingOf, 3, 6, true},
        {"sworn", &CPerson::IsSwornSiblingOf, 7, 8, false},  {"bloodline", &CPerson::IsSameBloodline, 3, 4, true},
        {"bloodline", &CPerson::IsSameBloodline, 7, 8, false}, {"spouse", &CPerson::IsSpouseOf, 1, 2, true},
        {"spouse", &CPerson::IsSpouseOf, 2, 1, false},       {"likes", &CPerson::Likes, 3, 6, true},
        {"likes", &CPerson::Likes, 3, -1, false},            {"likes", &CPerson::Likes, 6, 3, false},
        {"dislikes", &CPerson::Dislikes, 3, 5, true},        {"dislikes", &CPerson::Dislikes, 3, -1, false},
        {"noRecord", &CPerson::IsSiblingOf, 3, 1500, false}, {"noRecord", &CPerson::IsParent, 3, -1, false},
        {"noRecord", &CPerson::IsSpouseOf, 1, 5000, false},
    };
    // The officer asked is a and the argument is b, so {3, 1} for IsParent means that 1 is a
    // parent of 3.
    for (const Case& c : cases) EXPECT_EQ((Person(c.a).*c.query)(c.b), c.expected) << c.what << " " << c.a << "," << c.b;
    EXPECT_TRUE(Person(1).IsMale());
    Person(2).Set(PersonField::sex, 1);
    EXPECT_FALSE(Person(2).IsMale());
}

// Each ability reads its own field and its own growth; other types read 0.
TEST_F(PersonQueries, RawAndBaseAbilitiesReadTheirOwnFields) {
    CPerson& p = Person(3);
    const FieldSpec* base[] = {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                               &PersonField::politics};
    const FieldSpec* growth[] = {&PersonField::growthLeadership, &PersonField::growthWar,
                                 &PersonField::growthIntelligence, &PersonField::growthPolitics};
    // The abilities become 11, 28, 45 and 62 and the growths 3, -3, 5 and -5. As all of them
    // differ, a type that read its neighbour's field would show. The base values are the sums 14,
    // 25, 50 and 57, so negative growth has to lower the ability.
    for (int t = 0; t < 4; ++t) {
        p.Set(*base[t], 11 + 17 * t);
        p.Set(*growth[t], t % 2 == 0 ? 3 + t : -2 - t);
    }
    for (int t = 0; t < 4; ++t) {
        EXPECT_EQ(p.GetRawAbility(t), 11 + 17 * t) << t;
        EXPECT_EQ(p.GetBaseAbility(t), 11 + 17 * t + (t % 2 == 0 ? 3 + t : -2 - t)) << t;
    }
    for (const int32_t t : {-1, 4, 100}) {
        EXPECT_EQ(p.GetRawAbility(t), 0) << t;
        EXPECT_EQ(p.GetBaseAbility(t), 0) << t;
    }
}

TEST_F(PersonQueries, CompatibilityDistance) {
    struct Case {
        int32_t a, b, distance;
    };
    // The scale closes into a ring: the distance is the smaller of the plain difference d and 149
    // - d. For 100 and 25, d is 75 and 149 - 75 = 74. Since the ring subtracts from 149 and not
    // 150, the two ends 0 and 149 are at distance 0, and no pair is further apart than 74.
    const Case cases[] = {{0, 149, 0}, {0, 75, 74}, {0, 74, 74}, {10, 20, 10}, {20, 10, 10}, {149, 0, 0},
                          {100, 25, 74}, {0, 0, 0}};
    for (const Case& c : cases) {
        Person(1).Set(PersonField::compatibility, c.a);
        Person(2).Set(PersonField::compatibility, c.b);
        EXPECT_EQ(Person(1).GetCompatibilityDistance(Person(2)), c.distance) << c.a << "," << c.b;
    }
}

TEST_F(PersonQueries, TribeFlagsPlansAndNotables) {
    CPerson& p = Officer(20, 3, -1, 0);
    p.SetTribeFlag(2, true);
    p.SetTribeFlag(5, true);
    // Tribes run from 0 to 5, one bit each in a six-bit field. The loop goes one step past both
    // ends, where the answer must be false.
    for (int t = -1; t <= 6; ++t) EXPECT_EQ(p.HasTribeFlag(t), t == 2 || t == 5) << t;
    p.SetTribeFlag(2, false);
    EXPECT_FALSE(p.HasTribeFlag(2));

    // The plan goes into entry 3 of five, so KnowsHisaku has to look beyond the first entry.
    p.Set(PersonField::hisaku, 12, 3);
    EXPECT_TRUE(p.KnowsHisaku(12));
    EXPECT_FALSE(p.KnowsHisaku(13));

    // Abilities including growth reach 90; or the id is on the fixed list.
    EXPECT_FALSE(p.IsNotable());
    p.Set(PersonField::war, 85);
    p.Set(PersonField::growthWar, 5);
    EXPECT_TRUE(p.IsNotable());
    // The limit is met by the sum, not by the ability alone: 85 + 5 = 90 is enough and 85 + 4 = 89
    // is not.
    p.Set(PersonField::growthWar, 4);
    EXPECT_FALSE(p.IsNotable());
    for (int id : {10, 437}) EXPECT_TRUE(Person(id).IsNotable()) << id;
    EXPECT_FALSE(Person(11).IsNotable());
}

TEST_F(PersonQueries, UnappearedChildrenAmongTheFirst1300) {
    Officer(30, 3, -1, 0);
    // Both parts are needed: status 0, not yet appeared, and officer 30 as a parent. Raising the
    // status to 3 below is enough to end the match, though the mother stays the same.
    Officer(31, 0, -1, -1).Set(PersonField::mother, 30);
    EXPECT_TRUE(Person(30).HasUnappearedChild());
    Person(31).Set(PersonField::status, 3);
    EXPECT_FALSE(Person(30).HasUnappearedChild());
    Officer(1300, 0, -1, -1).Set(PersonField::father, 30);  // beyond the slots looked at
    // Officer 31 has appeared by now, so only 1300 could still make this true. The slots searched
    // end at 1299.
    EXPECT_FALSE(Person(30).HasUnappearedChild());
}

TEST_F(PersonQueries, RulerKinOfTheCoalitionTarget) {
    MakeForce(2, 40, 2, 4);            // the target force, ruler 40
    MakeForce(5, 50, 5, 6);            // a coalition member
    Force(5).SetState(ForceStateField::inCoalition, 1);
    db->SetProgress(ProgressField::coalitionTarget, 2);
    Officer(41, 3, 2, 4).Set(PersonField::father, 40);  // the ruler's son
    Officer(42, 3, 2, 4);                               // unrelated
    // The argument is the force that asks, here member 5, while the kin are those of the target
    // force's ruler. That ruler himself counts as his own kin; 50, who rules the asking force,
    // does not.
    EXPECT_TRUE(Person(40).IsRulerKinOfCoalitionTarget(5));
    EXPECT_TRUE(Person(41).IsRulerKinOfCoalitionTarget(5));
    EXPECT_FALSE(Person(42).IsRulerKinOfCoalitionTarget(5));
    EXPECT_FALSE(Person(50).IsRulerKinOfCoalitionTarget(5));
    Force(5).SetState(ForceStateField::inCoalition, 0);
    EXPECT_FALSE(Person(41).IsRulerKinOfCoalitionTarget(5));
    // The 40 here is a force number and not officer 40. It lies one past 39, the highest that
    // refusedForce accepts, and must give false instead of reaching for a record.
    EXPECT_FALSE(Person(41).IsRulerKinOfCoalitionTarget(40));
}

TEST_F(PersonQueries, NamesAndValidity) {
    CPerson& p = Person(9);
    EXPECT_FALSE(p.IsValid());  // the id alone does not make an officer
    p.SetText(PersonField::familyName, "ABCDE");  // five bytes: four kept
    p.SetText(PersonField::nameReading, "reading");
    EXPECT_EQ(p.GetText(PersonField::familyName), "ABCD");
    EXPECT_EQ(p.GetReading(), "reading");
    EXPECT_TRUE(p.IsValid());
    EXPECT_STREQ(p.GetFullName(), "ABCD");
    p.SetText(PersonField::givenName, "xy");
    // The full name is the family name followed at once by the given name, with no space between.
    // If either is empty the other stands alone.
    EXPECT_STREQ(p.GetFullName(), "ABCDxy");
    // Four bytes leave room for three characters and the terminator, so a longer name is cut to
    // fit and stays terminated.
    char small[4];
    p.GetFullName(small);
    EXPECT_STREQ(small, "ABC");
    p.SetText(PersonField::familyName, "");
    EXPECT_STREQ(p.GetFullName(), "xy");
}

TEST_F(PersonQueries, ClearCreatedSlotOnlyForThePlayersSlots) {
    // These are the neighbours just outside the slots that may be cleared, 1000 to 1149. Their
    // records have to stay the same byte for byte.
    for (int id : {999, 1150}) {
        CPerson& p = Officer(id, 3, 2, 5, "keep");
        std::vector<uint8_t> before(p.Record(), p.Record() + CPerson::kRecordBytes);
        p.ClearCreatedSlot();
        EXPECT_EQ(std::vector<uint8_t>(p.Record(), p.Record() + CPerson::kRecordBytes), before) << id;
    }
    CPerson& p = Officer(1000, 3, 2, 5, "gone");
    // The year, skill, spouse and name are set so that the clearing has something to change or
    // keep. The appearance year survives as 190; the birth and death years expected below, 170 and
    // 268, lie 20 years before and 78 years after it.
    p.Set(PersonField::appearanceYear, 190);
    p.SetSkill(4, 1);
    p.Set(PersonField::spouses, 7, 1);
    p.ClearCreatedSlot();
    EXPECT_FALSE(p.IsValid());
    // Bytes 4 to 56 are exactly the five text fields, from the first byte of the given name to the
    // last of the courtesy name's reading.
    for (int b = 4; b <= 56; ++b) EXPECT_EQ(p.Record()[b], 0) << b;
    struct Expect {
        const FieldSpec* field;
        int32_t value;
        int entry = 0;
    };
    // An emptied slot is not all zeros. Kin, district, location and house take their none values,
    // bloodline becomes the officer's own id 1000, and status 5 is the one that reads as dead. The
    // first hisaku entry is 0 while the last is -1.
    const Expect expects[] = {
        {&PersonField::face, 1200},       {&PersonField::sex, 0},           {&PersonField::voice, 0},
        {&PersonField::bravery, 3},       {&PersonField::honour, 4},        {&PersonField::leadership, 70},
        {&PersonField::politics, 70},     {&PersonField::skills, 0, 4},     {&PersonField::troopType, 0},
        {&PersonField::birthYear, 170},   {&PersonField::deathYear, 268},   {&PersonField::appearanceYear, 190},
        {&PersonField::father, 4095},     {&PersonField::mother, 4095},     {&PersonField::swornGroup, 4095},
        {&PersonField::spouses, -1, 1},   {&PersonField::bloodline, 1000},  {&PersonField::status, 5},
        {&PersonField::district, 127},    {&PersonField::location, 8191},   {&PersonField::house, 1023},
        {&PersonField::hisaku, 0, 0},     {&PersonField::hisaku, -1, 4},    {&PersonField::compatibility, 0},
    };
    for (const Expect& e : expects) EXPECT_EQ(p.Get(*e.field, e.entry), e.value) << e.field->name;
}

TEST_F(PersonQueries, ExtensionAndTroopUnit) {
    // With all bits set beforehand, a 0 or 100 read back must have been written by the call;
    // initValue would otherwise read 255.
    std::vector<uint8_t> r(CPerson::kRecordBytes, 0xFF);
    InitPersonExtension(r.data());
    EXPECT_EQ(ReadField(r.data(), PersonField::initValue), 100);
    EXPECT_EQ(ReadField(r.data(), PersonField::hisaku, 0), 0);
    for (int i = 1; i < 5; ++i) EXPECT_EQ(ReadField(r.data(), PersonField::hisaku, i), -1);
    EXPECT_EQ(ReadField(r.data(), PersonField::tribeFlags), 0);
    EXPECT_EQ(ReadField(r.data(), PersonField::foreignDistrict), 255);

    struct Case {
        int32_t troops, kind, formation;
        int32_t storedTroops, storedKind, storedFormation;
    };
    // Each argument is clamped by itself: 40000 troops become 30000, kind 20 becomes 17 and
    // formation 9 becomes 6. Formation has a none value, so -1 is stored as 255 while -7 becomes
    // 0. Kind has none, so its -1 becomes 0.
    const Case cases[] = {{5000, 3, 2, 5000, 3, 2}, {40000, 20, 9, 30000, 17, 6}, {-5, -1, -1, 0, 0, 255},
                          {100, 0, -7, 100, 0, 0}};
    CPerson& p = Person(77);
    for (const Case& c : cases) {
        CButai& unit = *db->GetButaiElement().GetButai(77);
        // The unit is filled again for each case so that no value from the case before can pass
        // for a fresh one. The same fill makes leaderId read -1, which shows below that the call
        // leaves it alone.
        std::memset(unit.Record(), 0xFF, CButai::kRecordBytes);
        // An officer's troop unit has the same number as the officer, and that number is returned.
        EXPECT_EQ(p.SetupTroopUnit(c.troops, c.kind, c.formation), 77);
        EXPECT_EQ(unit.Get(ButaiField::troops), c.storedTroops);
        EXPECT_EQ(unit.Get(ButaiField::heikaId), c.storedKind);
        EXPECT_EQ(unit.Get(ButaiField::formation), c.storedFormation);
        EXPECT_EQ(unit.Get(ButaiField::startTroops), c.storedTroops);
        // Both start fields take the clamped number, so 40000 is 30000 here too.
        EXPECT_EQ(unit.Get(ButaiField::startTroopsWord), c.storedTroops);
        EXPECT_EQ(unit.Get(ButaiField::wounded), 0);
        EXPECT_EQ(unit.Get(ButaiField::unitMorale), 100);
        EXPECT_EQ(unit.Get(ButaiField::unitState), 0);
        EXPECT_EQ(unit.Get(ButaiField::unitArmyLink), 4095);
        EXPECT_EQ(unit.Get(ButaiField::unitFlag), 0);
        EXPECT_EQ(unit.Get(ButaiField::leaderId), -1);  // not touched
    }
}

TEST_F(PersonQueries, LookUpLimits) {
    CPersonElement& persons = db->GetPersonElement();
    EXPECT_EQ(persons.GetPerson(1500), nullptr);
    // The parameter is unsigned: -1 arrives as 4294967295 and must give null like any other number
    // above 1499.
    EXPECT_EQ(persons.GetPerson(static_cast<uint32_t>(-1)), nullptr);
    EXPECT_NE(persons.GetPerson(1499), nullptr);
    // Biographies exist for fewer numbers than officers do, 0 to 199, so a valid officer id may
    // have none.
    EXPECT_EQ(db->GetPersonBiographyElement().GetPersonBiography(200), nullptr);
    EXPECT_NE(db->GetPersonBiographyElement().GetPersonBiography(199), nullptr);
}

TEST_F(PersonQueries, SkillNumbersAreClamped) {
    CPerson& p = Person(3);
    // It is the skill number that is clamped, not the value: 25 lands on the last entry, 19, and
    // -4 on entry 0. Reading follows the same rule, so asking for 99 returns the 9 stored here.
    p.SetSkill(25, 9);
    EXPECT_EQ(p.Get(PersonField::skills, 19), 9);
    p.SetSkill(-4, 3);
    EXPECT_EQ(p.Get(PersonField::skills, 0), 3);
    EXPECT_EQ(p.GetSkill(99), 9);
}

TEST_F(PersonQueries, CityTechnologiesGiveSkills12To16ToServingOfficersOutsideForeignDistricts) {
    CCity& city = City(5);
    // Every slot is emptied first, so that the city grants only the technologies set below.
    for (int i = 0; i < CityField::cityTechs.count; ++i) city.Set(CityField::cityTechs, -1, i);
    city.Set(CityField::cityTechs, 2, 3);  // technology 2 stands for skill 14
    CPerson& p = Officer(20, 3, -1, 5);
    p.Set(PersonField::foreignDistrict, -1);
    // These two conditions must hold before HasSkill is asked: no foreign district, and a location
    // that leads to this very city. Without them the city's technologies would not be what is
    // being tested.
    ASSERT_EQ(p.Get(PersonField::foreignDistrict), FieldNoneValue(PersonField::foreignDistrict));
    ASSERT_EQ(p.GetCity(), &city);
    EXPECT_TRUE(p.HasSkill(14));
    EXPECT_FALSE(p.HasSkill(12));
    EXPECT_FALSE(p.HasSkill(2));  // the technology's own number is no skill
    city.Set(CityField::cityTechs, 4, 0);  // technology 4: skill 16, the last one a technology gives
    EXPECT_TRUE(p.HasSkill(16));
    // This replaces technology 4 in slot 0. Skill numbers start at 12 for technology 0, so 5 would
    // come to 17, outside the range a city may give.
    city.Set(CityField::cityTechs, 5, 0);  // technology 5 would be skill 17: never from a city
    EXPECT_FALSE(p.HasSkill(17));
    p.Set(PersonField::foreignDistrict, 3);  // in a foreign district
    EXPECT_FALSE(p.HasSkill(14));
    // The foreign district is removed again so that the changed status alone decides the last
    // check; technology 2 is still in slot 3.
    p.Set(PersonField::foreignDistrict, -1);
    p.Set(PersonField::status, 2);  // not serving
    EXPECT_FALSE(p.HasSkill(14));
}

}  // namespace
