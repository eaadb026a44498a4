// Choosing leaders and successors on a small controlled world: the leader
// ladder (posts, parents, children, spouses, siblings, grandchildren, kin,
// service years), the district successor, and the heirs of a ruler and of a
// foreign ruler.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <vector>

#include "data/AdjustParam.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/Kinship.h"
#include "rules/officers/Leaders.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/sorting/OfficerOrder.h"
#include "rules/sorting/SortKeys.h"
#include "tests/rules/RulesWorldFixture.h"

namespace {

class Leaders : public RulesWorld {
protected:
    // Force 0 with ruler 10 in district 0 (cities 0 and 1).
    void SetUp() override {
        RulesWorld::SetUp();
        CityInDistrict(0, 0);
        CityInDistrict(1, 0);
        Officer(10, 3, 0, 0);
        MakeForce(0, 10, 0);
        City(0).Set(CityField::governor, 10);
    }
    int32_t Pick(std::vector<int32_t> ids, int32_t postsFirst) { return PickBestLeader(*db, ids, postsFirst); }
    std::vector<int32_t> Heirs(int force, std::span<const uint8_t> excluded = {}) {
        std::vector<int32_t> out(1300, -1);
        const int32_t n = ListRulerSuccessors(*db, force, excluded, out);
        out.resize(static_cast<std::size_t>(n));
        return out;
    }
};

// The leader order is the person sort's by the same keys and then the id,
// for lists with repeated ids, ids naming no officer and equal key values.
TEST_F(Leaders, LeaderOrderIsThePersonSort) {
    uint32_t state = 5;
    auto draw = [&](uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % n;
    };
    for (int32_t id = 0; id < 200; ++id) {
        CPerson& p = Officer(id, 3, 0, static_cast<int>(draw(2)), 30 + static_cast<int>(draw(5)));
        p.Set(PersonField::birthYear, static_cast<int32_t>(draw(6)) + 150);
        p.Set(PersonField::sex, static_cast<int32_t>(draw(2)));
        p.Set(PersonField::grade, static_cast<int32_t>(draw(4)));
    }
    const std::vector<std::vector<PersonSortKey>> keySets = {
        {{48, true}, {2, true}}, {{12, false}}, {{48, true}}, {{50, true}, {48, false}, {2, true}}, {{2, false}}};
    for (int trial = 0; trial < 60; ++trial) {
        const std::vector<PersonSortKey>& keys = keySets[static_cast<std::size_t>(trial) % keySets.size()];
        std::vector<int32_t> ids(2 + draw(40));
        for (int32_t& id : ids) id = draw(10) == 0 ? (draw(2) ? -1 : 1600) : static_cast<int32_t>(draw(200));
        std::vector<int32_t> expected = ids;
        std::vector<PersonSortKey> all = keys;
        all.push_back({0, true});
        SortPersonListByKeys(*db, expected, all);
        std::vector<int32_t> got = ids;
        SortLeaderIds(*db, got, keys);
        EXPECT_EQ(got, expected) << "trial " << trial;
    }
}

// The leader ladder read literally: the list in age order, each step's first
// match in that order, then the leadership order and five years of service.
int32_t LiteralLeaderPick(CGameData& db, std::vector<int32_t> list, int32_t postsFirst) {
    if (list.empty()) return -1;
    if (list.size() == 1) return list[0];
    const CPerson* first = FindPerson(db, list[0]);
    const CForce* force = first ? FindForce(db, first->GetForceId()) : nullptr;
    if (!force) return list[0];
    const int32_t ruler = force->Get(ForceField::ruler);
    const CPerson* r = FindPerson(db, ruler);
    const bool hasRuler = !IsFieldNone(ForceField::ruler, ruler);
    const PersonSortKey age[] = {{48, true}, {2, true}, {0, true}};
    SortPersonListByKeys(db, list, age);
    auto parent = [](const CPerson* p, const FieldSpec& f) {
        const int32_t v = p ? p->Get(f) : -1;
        return v >= 0 && v < kPersonCount ? v : -1;
    };
    auto firstWhere = [&](auto pred) -> int32_t {
        for (int32_t id : list)
            if (pred(id, FindPerson(db, id))) return id;
        return -1;
    };
    auto post = [](const CPerson* p) { return p ? static_cast<int32_t>(p->GetPositionKind()) : 9; };
    const int32_t rf = parent(r, PersonField::father);
    const int32_t rm = parent(r, PersonField::mother);
    int32_t found = firstWhere([&](int32_t, const CPerson* p) { return post(p) == 0; });
    if (found < 0 && postsFirst) found = firstWhere([&](int32_t, const CPerson* p) { return post(p) == 1; });
    if (found < 0 && postsFirst) found = firstWhere([&](int32_t, const CPerson* p) { return post(p) == 2; });
    if (found < 0) found = firstWhere([&](int32_t id, const CPerson*) { return rf >= 0 && id == rf; });
    if (found < 0) found = firstWhere([&](int32_t id, const CPerson*) { return rm >= 0 && id == rm; });
    if (found < 0 && hasRuler)
        found = firstWhere([&](int32_t, const CPerson* p) { return parent(p, PersonField::father) == ruler; });
    if (found < 0 && hasRuler)
        found = firstWhere([&](int32_t, const CPerson* p) {
            return p && (p->Get(PersonField::spouses, 0) == ruler || p->Get(PersonField::spouses, 1) == ruler ||
                         p->Get(PersonField::spouses, 2) == ruler);
        });
    if (found < 0 && r)
        found = firstWhere([&](int32_t, const CPerson* p) {
            return (rf >= 0 && parent(p, PersonField::father) == rf) || (rm >= 0 && parent(p, PersonField::mother) == rm);
        });
    if (found < 0 && hasRuler) {
        const int32_t g = PickGrandchildOf(db, ruler, list);
        if (g >= 0 && g < kPersonCount) found = g;
    }
    if (found < 0 && rf >= 0) {
        const CPerson* grand = FindPerson(db, rf);
        const int32_t gf = parent(grand, PersonField::father);
        const int32_t gm = parent(grand, PersonField::mother);
        found = firstWhere([&](int32_t id, const CPerson*) { return (gf >= 0 && id == gf) || (gm >= 0 && id == gm); });
    }
    if (found < 0)
        found = firstWhere([&](int32_t id, const CPerson* p) {
            return p && p->Get(PersonField::swornGroup) == id && GetOfficerKinship(db, id, ruler, 0) == 2;
        });
    if (found < 0) found = firstWhere([&](int32_t id, const CPerson*) { return GetOfficerKinship(db, id, ruler, 0) == 2; });
    if (found < 0) found = firstWhere([&](int32_t id, const CPerson*) { return GetOfficerKinship(db, id, ruler, 0) == 1; });
    if (found >= 0) return found;
    const PersonSortKey leadership[] = {{12, false}, {0, true}};
    SortPersonListByKeys(db, list, leadership);
    for (int32_t id : list)
        if (const CPerson* p = FindPerson(db, id); p && PersonYearsOfService(db, *p) >= 5) return id;
    return list.front();
}

// The pick (which reads the age order only when a step has two officers to
// choose from, and finds the best leader without sorting) chooses as the
// literal ladder and leaves the same sort values, over random families with
// ties in age and leadership, repeated ids and ids naming no officer.
TEST_F(Leaders, PickIsTheLiteralLadder) {
    uint32_t state = 11;
    auto draw = [&](uint32_t n) {
        state = state * 1103515245u + 12345u;
        return (state >> 8) % n;
    };
    const int32_t year = db->GetCurrentYear();
    constexpr int32_t kOfficers = 90;
    auto relative = [&](uint32_t oneIn) { return draw(oneIn) == 0 ? static_cast<int32_t>(draw(kOfficers)) : -1; };
    int kinPicks = 0, otherPicks = 0, withoutRulerPicks = 0;
    for (int world = 0; world < 12; ++world) {
        for (int32_t id = 0; id < kOfficers; ++id) {
            if (id == 10) continue;
            CPerson& p = Officer(id, 3, 0, 1, 40 + 10 * static_cast<int>(draw(3)));
            p.Set(PersonField::birthYear, 150 + static_cast<int32_t>(draw(3)));
            p.Set(PersonField::sex, static_cast<int32_t>(draw(2)));
            p.Set(PersonField::serviceStartYear, year - (draw(3) == 0 ? 10 : 2));
            // Children and grandchildren of the ruler, his siblings, spouses, sworn kin, bloodline.
            p.Set(PersonField::father, draw(5) == 0 ? 10 : relative(3));
            p.Set(PersonField::mother, relative(4));
            p.Set(PersonField::spouses, draw(world % 3 == 0 ? 30 : 300) == 0 ? 10 : -1, 0);
            p.Set(PersonField::swornGroup, draw(8) == 0 ? static_cast<int32_t>(draw(2) ? 10 + draw(3) : 20) : -1);
            p.Set(PersonField::bloodline, draw(6) == 0 ? 5 : -1);
        }
        Person(10).Set(PersonField::father, world % 2 ? relative(1) : -1);
        Person(10).Set(PersonField::mother, world % 4 == 1 ? relative(1) : -1);
        Person(10).Set(PersonField::swornGroup, world % 3 == 2 ? 11 : -1);
        Person(10).Set(PersonField::bloodline, 5);
        District(0).Set(DistrictField::viceroy, world % 5 == 4 ? 10 : static_cast<int32_t>(draw(kOfficers)));
        City(1).Set(CityField::governor, static_cast<int32_t>(draw(kOfficers)));
        for (int trial = 0; trial < 40; ++trial) {
            std::vector<int32_t> ids(2 + draw(25));
            for (int32_t& id : ids) {
                id = draw(25) == 0 ? (draw(2) ? -1 : 1600) : static_cast<int32_t>(draw(kOfficers));
                if (id == 10 && world % 5 != 4) id = 11;
            }
            const int32_t postsFirst = static_cast<int32_t>(draw(2));
            // Stale sort values, as an earlier sort leaves them, before each pick.
            auto staleSortValues = [&] {
                for (int32_t id = 0; id < kOfficers; ++id) SetOfficerSortScore(*db, id % 7 + 1, id);
            };
            staleSortValues();
            const int32_t expected = LiteralLeaderPick(*db, ids, postsFirst);
            std::vector<int32_t> sortValues;
            for (int32_t id = 0; id < kOfficers; ++id) sortValues.push_back(EvaluateSortKey(*db, SortFamily::Person, id, 55));
            staleSortValues();
            const int32_t chosen = PickBestLeader(*db, ids, postsFirst);
            EXPECT_EQ(chosen, expected) << "world " << world << " trial " << trial;
            for (int32_t id = 0; id < kOfficers; ++id)
                EXPECT_EQ(EvaluateSortKey(*db, SortFamily::Person, id, 55), sortValues[static_cast<std::size_t>(id)])
                    << "world " << world << " trial " << trial << " officer " << id;
            // A list without the ruler (10, the only officer whose post is
            // the ruler's) is what a city's governor pick hands over.
            if (postsFirst == 0 && std::find(ids.begin(), ids.end(), 10) == ids.end()) {
                staleSortValues();
                EXPECT_EQ(PickBestLeaderWithoutRuler(*db, ids), expected) << "world " << world << " trial " << trial;
                for (int32_t id = 0; id < kOfficers; ++id)
                    EXPECT_EQ(EvaluateSortKey(*db, SortFamily::Person, id, 55), sortValues[static_cast<std::size_t>(id)])
                        << "world " << world << " trial " << trial << " officer " << id;
                ++withoutRulerPicks;
            }
            const CPerson* e = FindPerson(*db, expected);
            const bool kin = e && (e->Get(PersonField::father) == 10 || GetOfficerKinship(*db, expected, 10, 0) > 0);
            (kin ? kinPicks : otherPicks) += 1;
        }
    }
    // The cases reach both the family steps and the leadership order.
    EXPECT_GT(kinPicks, 50);
    EXPECT_GT(otherPicks, 50);
    EXPECT_GT(withoutRulerPicks, 100);
}

// Candidates of two forces, one of whose leadership is weakened by the other's
// secret plan: each candidate's leadership is read in his own force, also when
// the list goes back and forth between the forces.
TEST_F(Leaders, LeadershipIsReadInEachCandidatesForce) {
    const int32_t year = db->GetCurrentYear();
    CityInDistrict(2, 2);
    Officer(20, 3, 2, 2);
    MakeForce(1, 20, 2);
    PlanAgainst(1, 22, 0);
    // The weakened leadership as a percent, put back at the end.
    struct ParamBack {
        int32_t old = GetAdjustParamValue(803);
        ~ParamBack() { SetAdjustParamValue(803, old); }
    } back;
    SetAdjustParamValue(803, 50);
    struct Candidate {
        int32_t id, district, city, leadership;
    };
    for (const Candidate& c : {Candidate{30, 0, 1, 90}, Candidate{31, 2, 2, 70}, Candidate{32, 0, 1, 80},
                               Candidate{33, 2, 2, 60}})
        Officer(c.id, 3, c.district, c.city, c.leadership).Set(PersonField::serviceStartYear, year - 10);
    // The plan bites: the best leader of force 0 falls behind both of force
    // 1's, but stays ahead of his own force's second.
    ASSERT_LT(Person(30).GetAbility(0), Person(33).GetAbility(0));
    ASSERT_GT(Person(30).GetAbility(0), Person(32).GetAbility(0));
    for (const auto& ids : {std::vector<int32_t>{30, 31, 32, 33}, std::vector<int32_t>{31, 30, 33, 32},
                            std::vector<int32_t>{30, 32, 33}, std::vector<int32_t>{33, 30, 32, 31},
                            std::vector<int32_t>{32, 33, 30}}) {
        const int32_t expected = LiteralLeaderPick(*db, ids, 0);
        EXPECT_EQ(Pick(ids, 0), expected) << ids[0];
        EXPECT_EQ(PickBestLeaderWithoutRuler(*db, ids), expected) << ids[0];
    }
    EXPECT_EQ(Pick({30, 32, 33, 31}, 0), 31);
    EXPECT_EQ(Pick({33, 32, 30}, 0), 33);
    EXPECT_EQ(PickBestLeaderWithoutRuler(*db, std::vector<int32_t>{32, 30}), 30);
}

// Kin that only the ruler's own record names: his spouse slots (the wife's
// own slots empty) and his parents' parents, each slot and each place in the
// list, against the literal ladder. The kin outranks a better leader.
TEST_F(Leaders, KinNamedOnlyInTheRulersRecord) {
    const int32_t year = db->GetCurrentYear();
    Officer(70, 3, 0, 1, 95).Set(PersonField::serviceStartYear, year - 10);  // no kin, the best leader
    Officer(71, 3, 0, 1, 40);
    Officer(72, 3, 0, 1, 40);
    Officer(73, 3, 0, 1, 40);
    Officer(80, 3, 0, 1);  // the ruler's father, not in the lists
    Officer(81, 3, 0, 1);  // the ruler's mother, not in the lists
    int kinPicks = 0;
    for (int slot = 0; slot < 3; ++slot) {
        for (int k = 0; k < 3; ++k) Person(10).Set(PersonField::spouses, k == slot ? 71 : -1, k);
        for (const auto& ids : {std::vector<int32_t>{70, 71, 72}, std::vector<int32_t>{72, 70, 71}}) {
            const int32_t expected = LiteralLeaderPick(*db, ids, 0);
            EXPECT_EQ(Pick(ids, 0), expected) << "spouse slot " << slot;
            kinPicks += expected == 71 ? 1 : 0;
        }
    }
    for (int k = 0; k < 3; ++k) Person(10).Set(PersonField::spouses, -1, k);
    // Grandparents through either parent, in either of the parent's slots.
    Person(10).Set(PersonField::father, 80);
    Person(10).Set(PersonField::mother, 81);
    for (const int32_t parent : {80, 81})
        for (const FieldSpec* f : {&PersonField::father, &PersonField::mother}) {
            for (const int32_t q : {80, 81}) {
                Person(q).Set(PersonField::father, -1);
                Person(q).Set(PersonField::mother, -1);
            }
            Person(parent).Set(*f, 73);
            for (const auto& ids : {std::vector<int32_t>{70, 73, 72}, std::vector<int32_t>{73, 72, 70}}) {
                const int32_t expected = LiteralLeaderPick(*db, ids, 0);
                EXPECT_EQ(Pick(ids, 0), expected) << "grandparent through " << parent << " " << f->name;
                kinPicks += expected == 73 ? 1 : 0;
            }
        }
    // The cases pick the kin over the better leader.
    EXPECT_GT(kinPicks, 6);
}

// Two records whose id fields agree (one written over, as an editor or a
// script may) share both keys of the leadership order: the age order decides
// between them, for the best leader and for the first one with five years of
// service behind a better leader without them, in either place in the list,
// with and without an officer who shares the keys under the same slot
// (a repeated id). Against the literal ladder; both records win somewhere.
TEST_F(Leaders, RecordsSharingAnIdAreTakenInAgeOrder) {
    const int32_t year = db->GetCurrentYear();
    struct Case {
        std::vector<int32_t> ids;
        int32_t olderSlot;   // born first of 40 and 41
        bool betterNewcomer;  // 42 leads better, with two years of service
    };
    const Case cases[] = {
        {{40, 41, 43}, 40, false}, {{40, 41, 43}, 41, false}, {{41, 40, 43}, 40, false},
        {{41, 40, 43}, 41, false}, {{43, 40, 41, 42}, 41, true}, {{42, 41, 40, 43}, 40, true},
        {{40, 40, 41, 43}, 41, false}, {{41, 43, 41, 40}, 40, false}, {{42, 40, 43, 41}, 41, true},
    };
    std::array<int, 2> wins{};
    for (const Case& c : cases) {
        for (const int32_t id : {40, 41, 42, 43}) Officer(id, 3, 0, 1, id == 42 ? 95 : id == 43 ? 60 : 80);
        for (const int32_t id : {40, 41, 43}) Person(id).Set(PersonField::serviceStartYear, year - 10);
        Person(42).Set(PersonField::serviceStartYear, c.betterNewcomer ? year - 1 : year - 10);
        if (!c.betterNewcomer) Person(42).Set(PersonField::leadership, 20);
        // Slot 41's record carries 40's id.
        Person(41).Set(PersonField::id, 40);
        Person(40).Set(PersonField::birthYear, c.olderSlot == 40 ? 150 : 160);
        Person(41).Set(PersonField::birthYear, c.olderSlot == 41 ? 150 : 160);
        ASSERT_EQ(Person(40).GetAbility(0), Person(41).GetAbility(0));
        const int32_t expected = LiteralLeaderPick(*db, c.ids, 0);
        EXPECT_EQ(PickBestLeaderWithoutRuler(*db, c.ids), expected) << c.ids[0] << " older " << c.olderSlot;
        EXPECT_EQ(Pick(c.ids, 0), expected) << c.ids[0] << " older " << c.olderSlot;
        if (expected == 40 || expected == 41) ++wins[static_cast<std::size_t>(expected - 40)];
    }
    EXPECT_GT(wins[0], 0);
    EXPECT_GT(wins[1], 0);
}

// A slot whose record is empty, inside the persons' range, names no officer:
// the pick passes over it as the literal ladder does, wherever it stands.
TEST_F(Leaders, AnEmptyRecordSlotNamesNoCandidate) {
    const int32_t year = db->GetCurrentYear();
    // 54 leads as little as an empty record would read.
    for (const auto& [id, leadership] : {std::pair{50, 60}, std::pair{51, 90}, std::pair{52, 70}, std::pair{54, 1}}) {
        Officer(id, 3, 0, 1, leadership).Set(PersonField::serviceStartYear, year - 10);
        Person(id).Set(PersonField::growthLeadership, 0);
    }
    ASSERT_EQ(FindPerson(*db, 53), nullptr);
    ASSERT_NE(db->GetPersonElement().GetPerson(53), nullptr);
    const std::vector<int32_t> lists[] = {{50, 53, 51, 52}, {50, 52, 53}, {52, 53}, {51, 53, 53, 50},
                                          {54, 53}, {54, 53, 54}};
    for (const std::vector<int32_t>& ids : lists) {
        const int32_t expected = LiteralLeaderPick(*db, ids, 0);
        EXPECT_NE(expected, 53);
        EXPECT_EQ(PickBestLeaderWithoutRuler(*db, ids), expected) << ids[0] << " " << ids.size();
        EXPECT_EQ(Pick(ids, 0), expected) << ids[0] << " " << ids.size();
    }
}

TEST_F(Leaders, EmptyAndSingleLists) {
    EXPECT_EQ(Pick({}, 0), -1);
    // A single officer is chosen even without a force.
    Officer(20, 2, -1, 3);
    EXPECT_EQ(Pick({20}, 0), 20);
    // The first officer without a force ends the choice.
    Officer(21, 2, -1, 3);
    EXPECT_EQ(Pick({21, 20}, 0), 21);
}

TEST_F(Leaders, RulerComesFirst) {
    Officer(11, 3, 0, 1);
    EXPECT_EQ(Pick({11, 10}, 0), 10);
}

TEST_F(Leaders, PostsFirstPutsViceroyBeforeTheRulersSon) {
    // District 1 (city 2) led by viceroy 12; 11 is the ruler's son.
    CityInDistrict(2, 1);
    District(1).Set(DistrictField::force, 0);
    Officer(12, 3, 1, 2);
    District(1).Set(DistrictField::viceroy, 12);
    Officer(11, 3, 0, 1).Set(PersonField::father, 10);
    EXPECT_EQ(Pick({11, 12}, 1), 12);
    EXPECT_EQ(Pick({11, 12}, 0), 11);
}

// A post comes before the leadership also when its holder has no tie to the
// ruler at all: the ruler himself without a bloodline or a sworn group, and
// (with postsFirst) a viceroy and a governor who are no kin, against a better
// leader with five years of service.
TEST_F(Leaders, PostsWithoutTiesComeFirst) {
    const int32_t year = db->GetCurrentYear();
    Person(10).Set(PersonField::bloodline, -1);
    Person(10).Set(PersonField::swornGroup, -1);
    CityInDistrict(2, 1);
    District(1).Set(DistrictField::force, 0);
    Officer(12, 3, 1, 2, 20);
    District(1).Set(DistrictField::viceroy, 12);
    Officer(13, 3, 0, 1, 30);
    City(1).Set(CityField::governor, 13);
    Officer(14, 3, 0, 1, 95).Set(PersonField::serviceStartYear, year - 10);
    const struct {
        std::vector<int32_t> ids;
        int32_t postsFirst, chosen;
    } kCases[] = {
        {{14, 10}, 0, 10}, {{14, 10}, 1, 10}, {{14, 13, 12}, 1, 12},
        {{14, 13}, 1, 13}, {{14, 13, 12}, 0, 14},
    };
    for (const auto& c : kCases)
        EXPECT_EQ(Pick(c.ids, c.postsFirst), c.chosen) << c.ids.size() << " officers, posts first " << c.postsFirst;
}

TEST_F(Leaders, KinLadder) {
    // The ruler's parents, children, spouse, sibling in ladder order.
    Officer(30, 3, 0, 1);                                      // no kin
    Officer(31, 3, 0, 1);                                      // his spouse
    Person(31).Set(PersonField::spouses, 10, 0);
    Officer(32, 3, 0, 1).Set(PersonField::father, 10);         // his son
    Officer(33, 3, 0, 1);                                      // his father
    Person(10).Set(PersonField::father, 33);
    Officer(34, 3, 0, 1).Set(PersonField::father, 33);         // his brother
    EXPECT_EQ(Pick({30, 31, 32, 33, 34}, 0), 33);
    EXPECT_EQ(Pick({30, 31, 32, 34}, 0), 32);
    EXPECT_EQ(Pick({30, 31, 34}, 0), 31);
    EXPECT_EQ(Pick({30, 34}, 0), 34);
}

// Past the family: a sworn sibling of the ruler who heads the group, then any
// sworn sibling, then one of his bloodline; the nearer step wins over the
// earlier place in the order.
TEST_F(Leaders, SwornSiblingsThenTheBloodline) {
    Person(10).Set(PersonField::swornGroup, 61);
    Person(10).Set(PersonField::bloodline, 5);
    Officer(58, 3, 0, 1);                                      // no kin
    Officer(59, 3, 0, 1).Set(PersonField::bloodline, 5);       // his bloodline
    Officer(60, 3, 0, 1).Set(PersonField::swornGroup, 61);     // sworn sibling
    Officer(61, 3, 0, 1).Set(PersonField::swornGroup, 61);     // the group's head
    const struct {
        std::vector<int32_t> ids;
        int32_t chosen;
    } kCases[] = {
        {{58, 59, 60, 61}, 61}, {{61, 60, 59, 58}, 61}, {{58, 59, 60}, 60},
        {{60, 59, 58}, 60},     {{58, 59}, 59},         {{59, 58}, 59},
    };
    for (const auto& c : kCases) EXPECT_EQ(Pick(c.ids, 0), c.chosen) << c.ids.front() << " first of " << c.ids.size();
}

TEST_F(Leaders, WithoutKinTheBestLeaderWithFiveYearsOfService) {
    const int32_t year = db->GetCurrentYear();
    Officer(40, 3, 0, 1, 60);
    Officer(41, 3, 0, 1, 90);
    Officer(42, 3, 0, 1, 70).Set(PersonField::serviceStartYear, year - 10);
    EXPECT_EQ(Pick({40, 41, 42}, 0), 42);
    // Nobody with five years: the best leadership, lower id among equals.
    Person(42).Set(PersonField::serviceStartYear, year - 3);
    EXPECT_EQ(Pick({40, 41, 42}, 0), 41);
    Officer(39, 3, 0, 1, 90);
    EXPECT_EQ(Pick({41, 39, 40}, 0), 39);
}

TEST_F(Leaders, DistrictSuccessorSkipsExcludedOfficers) {
    Officer(50, 3, 0, 1, 40);
    Officer(51, 3, 0, 0, 80);
    Officer(52, 3, 0, 4, 99);  // city 4 is not the district's
    std::vector<uint8_t> excluded(1500, 0);
    excluded[10] = 1;
    EXPECT_EQ(PickDistrictSuccessor(*db, 0, excluded), 51);
    excluded[51] = 1;
    EXPECT_EQ(PickDistrictSuccessor(*db, 0, excluded), 50);
    excluded[50] = 1;
    EXPECT_EQ(PickDistrictSuccessor(*db, 0, excluded), -1);
}

TEST_F(Leaders, SuccessionLadderOrder) {
    std::vector<uint8_t> excluded(1500, 0);
    excluded[10] = 1;
    Officer(60, 3, 0, 1);                                            // unrelated, five years of field
    Person(60).Set(PersonField::serviceStartYear, 6);
    Officer(61, 3, 0, 1);                                            // unrelated
    Person(61).Set(PersonField::serviceStartYear, 0);
    Officer(62, 3, 0, 1).Set(PersonField::mother, 10);               // daughter (sex 1)
    Person(62).Set(PersonField::sex, 1);
    Officer(63, 3, 0, 1).Set(PersonField::father, 10);               // son, younger
    Person(63).Set(PersonField::birthYear, 170);
    Officer(64, 3, 0, 1).Set(PersonField::father, 10);               // son, older
    Person(64).Set(PersonField::birthYear, 165);
    Officer(65, 3, 0, 1).Set(PersonField::father, 63);               // grandson through 63
    Officer(66, 3, 0, 1).Set(PersonField::father, 64);               // grandson through 64
    Officer(67, 3, 0, 1);                                            // spouse
    Person(10).Set(PersonField::spouses, 67, 0);
    Person(61).Set(PersonField::serviceStartYear, 0);
    const std::vector<int32_t> heirs = Heirs(0, excluded);
    const std::vector<int32_t> expected = {64, 63, 62, 66, 65, 67, 60, 61};
    EXPECT_EQ(heirs, expected);
    // Counting only.
    EXPECT_EQ(ListRulerSuccessors(*db, 0, excluded, {}), 8);
}

TEST_F(Leaders, FixedHeirComesBeforeTheSons) {
    // Ruler 237 with officer 235 serving.
    Officer(237, 3, 0, 0);
    Force(0).Set(ForceField::ruler, 237);
    Officer(70, 3, 0, 1).Set(PersonField::father, 237);
    Officer(235, 3, 0, 1);
    std::vector<uint8_t> excluded(1500, 0);
    excluded[237] = 1;
    excluded[10] = 1;
    const std::vector<int32_t> heirs = Heirs(0, excluded);
    ASSERT_EQ(heirs.size(), 2u);
    EXPECT_EQ(heirs[0], 235);
    EXPECT_EQ(heirs[1], 70);
}

TEST_F(Leaders, ForeignForceWithoutCandidatesGetsItsDefaultHeir) {
    std::array<int32_t, 4> out{-1, -1, -1, -1};
    EXPECT_EQ(ListForeignRulerSuccessors(*db, 2, {}, out), 1);
    EXPECT_EQ(out[0], kForeignDefaultHeirs[2]);
    EXPECT_EQ(ListForeignRulerSuccessors(*db, 6, {}, out), 0);
}

}  // namespace
