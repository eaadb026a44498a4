// The shared rankings on the standard world: the best assignee of a kind by
// primary and secondary value, service year and id, with the points or the
// plan-cost filter; officers by their cities' scores and politics; foreign
// tribes by their nearest reach and the standing they ask.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "data/records/Foreigner.h"
#include "data/records/Person.h"
#include "rules/diplomacy/ForeignTribes.h"
#include "strategy/ai/AiEvaluations.h"
#include "tests/strategy/ai/AiWorld.h"

namespace {

class AiRanking : public AiWorld {
protected:
    AiRanking() : AiWorld(40) {}
    void SetUp() override {
        AiWorld::SetUp();
        ids = ListedOfficers(4);
        ASSERT_EQ(ids.size(), 4u);
        std::sort(ids.begin(), ids.end());
        for (const int32_t id : ids) Person(id).Set(PersonField::serviceStartYear, 190);
        Force(0).SetState(ForceStateField::hisakuPoints, 100);
    }
    std::vector<int32_t> ids;
};

TEST_F(AiRanking, BestAssigneeByValuesYearAndId) {
    const int32_t a = ids[0], b = ids[1], c = ids[2], d = ids[3];
    struct Case {
        const char* what;
        std::vector<int32_t> kinds, primary, secondary, costs;
        int32_t kind;
        int32_t expected;
    } cases[] = {
        {"highest primary", {1, 1, 1, 1}, {5, 9, 7, 9}, {0, 0, 0, 0}, {0, 0, 0, 200}, 1, b},
        {"other kinds do not count", {2, 1, 2, 1}, {9, 3, 9, 4}, {0, 0, 0, 0}, {0, 0, 0, 0}, 1, d},
        {"secondary breaks a tie", {1, 1, 1, 1}, {5, 5, 5, 5}, {1, 3, 2, 0}, {0, 0, 0, 0}, 1, b},
        {"kind 0 reads no secondary: lowest id", {0, 0, 0, 0}, {5, 5, 5, 5}, {1, 3, 2, 0}, {0, 0, 0, 0}, 0, a},
        {"points below the cost", {1, 1, 1, 1}, {9, 1, 1, 1}, {0, 0, 0, 0}, {101, 100, 0, 0}, 1, b},
        {"nobody affordable", {1, 1, 1, 1}, {9, 1, 1, 1}, {0, 0, 0, 0}, {101, 101, 101, 101}, 1, -1},
    };
    const std::vector<int32_t> officers{a, b, c, d};
    for (const Case& k : cases) {
        const AiAssigneeEntries e{k.kinds, officers, k.primary, k.secondary, k.costs};
        EXPECT_EQ(PickBestAssignee(*db, 0, k.kind, e, false), k.expected) << k.what;
    }
    // The later service year goes first on a full tie.
    Person(c).Set(PersonField::serviceStartYear, 195);
    const std::vector<int32_t> kinds{1, 1, 1, 1}, same{5, 5, 5, 5}, zero{0, 0, 0, 0};
    EXPECT_EQ(PickBestAssignee(*db, 0, 1, {kinds, officers, same, zero, zero}, false), c);
    EXPECT_EQ(PickBestAssignee(*db, 45, 1, {kinds, officers, same, zero, zero}, false), -1);
    // With the filter, a force running no plan can afford nobody.
    Force(0).Set(ForceField::activeHisaku, -1);
    EXPECT_EQ(PickBestAssignee(*db, 0, 1, {kinds, officers, same, zero, zero}, true), -1);
}

TEST_F(AiRanking, OfficersByTheirCitiesScoreThenPolitics) {
    // One officer from each of four cities.
    std::vector<int32_t> o, cities;
    for (int c = 0; c < 40 && o.size() < 4; ++c)
        if (City(c).GetOfficerCount(CityOfficerList::Serving) > 0) {
            o.push_back(City(c).GetOfficer(CityOfficerList::Serving, 0)->GetId());
            cities.push_back(c);
        }
    ASSERT_EQ(o.size(), 4u);
    const int32_t row = 3;
    std::vector<int32_t> scores(240, 99);
    const auto score = [&](std::size_t i, int32_t v) { scores[static_cast<std::size_t>(row * 40 + cities[i])] = v; };
    score(0, 50);
    score(1, 50);
    score(2, 10);  // the nearest city
    score(3, 50);
    // The other three tie on their cities and go by politics; skill 9 adds 10.
    for (const int32_t id : o) Person(id).SetSkill(9, 0);
    Person(o[0]).Set(PersonField::politics, 60);
    Person(o[1]).Set(PersonField::politics, 55);
    Person(o[1]).SetSkill(9, 1);
    Person(o[3]).Set(PersonField::politics, 64);
    std::vector<int32_t> order{o[3], o[0], 1500, o[1], o[2]};
    RankOfficersForCityTask(*db, row, order, scores);
    EXPECT_EQ(order, (std::vector<int32_t>{o[2], o[1], o[3], o[0], 1500}));
    // A row outside the table ranks nobody by score: all go by id.
    std::vector<int32_t> outside{o[3], o[0]};
    RankOfficersForCityTask(*db, 9, outside, scores);
    EXPECT_EQ(outside, (std::vector<int32_t>{std::min(o[0], o[3]), std::max(o[0], o[3])}));
}

TEST_F(AiRanking, ForeignTribesByNearestReachThenStanding) {
    std::array<int32_t, 240> reach{};
    std::vector<int32_t> tribes{5, 4, 3, 2, 1, 9};
    RankForeignForcesByReach(*db, 0, tribes, reach);
    ASSERT_EQ(tribes.size(), 6u);
    EXPECT_EQ(tribes.back(), 9);
    struct Key {
        int32_t nearest, standing;
    };
    std::vector<Key> keys;
    for (int i = 0; i < 5; ++i) {
        const int32_t t = tribes[static_cast<std::size_t>(i)];
        CForeignerForce* f = db->GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(t));
        ASSERT_TRUE(f && f->IsValid()) << t;
        int32_t nearest = kSortKeyNone;
        for (int c = 0; c < 40; ++c) {
            const int32_t stored = reach[static_cast<std::size_t>(t * 40 + c)];
            if (City(c).GetForceId() == 0) {
                EXPECT_EQ(stored, ForeignerCanReachCity(*db, *f, c));
                nearest = std::min(nearest, stored);
            } else {
                EXPECT_EQ(stored, 0);
            }
        }
        keys.push_back({nearest, db->GetForeignerElement().GetForeigner(static_cast<uint32_t>(t))->Get(ForeignerField::standing, 0)});
    }
    for (std::size_t i = 1; i < keys.size(); ++i) {
        const bool ordered = keys[i - 1].nearest < keys[i].nearest ||
                             (keys[i - 1].nearest == keys[i].nearest && keys[i - 1].standing < keys[i].standing) ||
                             (keys[i - 1].nearest == keys[i].nearest && keys[i - 1].standing == keys[i].standing &&
                              tribes[i - 1] < tribes[i]);
        EXPECT_TRUE(ordered) << "positions " << i - 1 << " and " << i;
    }
}

}  // namespace
