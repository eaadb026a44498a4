// The candidate order for a facility: the current officer first, then the
// aptitude the design asks for, then the weight of the design's skills each
// officer has, then the id.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "data/records/House.h"
#include "data/records/Person.h"
#include "rules/core/RuleRequest.h"
#include "strategy/commands/facilities/FacilityPosting.h"
#include "tests/strategy/commands/CommandWorld.h"

namespace {

std::string Id(const RuleRequest& request) { return std::to_string(request.messageId); }

constexpr int32_t kDesign = 0;

class HouseCandidateSort : public CommandWorld {
protected:
    HouseCandidateSort() : CommandWorld(&Id) {}
    void SetUp() override {
        CommandWorld::SetUp();
        // Five officers without treasures (a treasure raises an ability).
        for (int32_t id = 0; id < 1000 && ids.size() < 5; ++id) {
            const CPerson& p = Person(id);
            bool plain = p.IsValid();
            for (int k = 0; k < 4; ++k) plain = plain && p.GetBestTreasureBonus(k) == 0;
            if (plain) ids.push_back(id);
        }
        ASSERT_EQ(ids.size(), 5u);
        Reset();
    }
    // Five officers with equal abilities and no skills.
    void Reset() {
        for (int32_t id : ids) {
            CPerson& p = Person(id);
            for (const FieldSpec* f : {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                                       &PersonField::politics})
                p.Set(*f, 60);
            for (const FieldSpec* f : {&PersonField::growthLeadership, &PersonField::growthWar,
                                       &PersonField::growthIntelligence, &PersonField::growthPolitics})
                p.Set(*f, 0);
            p.Set(PersonField::courtRank, -1);
            p.Set(PersonField::injury, 0);
            for (int s = 0; s < 20; ++s) p.SetSkill(s, 0);
        }
    }
    void Skills(int32_t first, int32_t second) {
        CHouseDesign& d = *db->GetHouseDesignElement().GetHouseDesign(kDesign);
        d.Set(HouseDesignField::relatedSkills, first, 0);
        d.Set(HouseDesignField::relatedSkills, second, 1);
    }
    std::vector<int32_t> Sorted(int32_t aptitude, int32_t current) {
        std::vector<int32_t> list(ids.rbegin(), ids.rend());
        SortOfficersForHouse(*db, list, aptitude, kDesign, current);
        return list;
    }
    int32_t O(int i) const { return ids[static_cast<std::size_t>(i)]; }
    std::vector<int32_t> Ids(std::initializer_list<int> order) const {
        std::vector<int32_t> out;
        for (int i : order) out.push_back(O(i));
        return out;
    }
    std::vector<int32_t> ids;
};

TEST_F(HouseCandidateSort, TheCurrentOfficerAlwaysHeadsTheList) {
    Person(O(2)).Set(PersonField::war, 99);
    Skills(0, 1);
    Person(O(1)).SetSkill(0, 1);
    EXPECT_EQ(Sorted(1, O(4)), Ids({4, 2, 1, 0, 3}));
    // Without a current officer the first key is left out.
    EXPECT_EQ(Sorted(1, -1), Ids({2, 1, 0, 3, 4}));
}

TEST_F(HouseCandidateSort, AptitudeKeysByKind) {
    const FieldSpec* abilities[] = {&PersonField::leadership, &PersonField::war, &PersonField::intelligence,
                                    &PersonField::politics};
    Skills(-1, -1);
    for (int32_t kind = 0; kind < 4; ++kind) {
        Reset();
        Person(O(3)).Set(*abilities[kind], 90);
        Person(O(2)).Set(*abilities[(kind + 1) % 4], 95);  // another ability does not count
        EXPECT_EQ(Sorted(kind, -1), Ids({3, 0, 1, 2, 4})) << kind;
    }
    // Kind 5 and kinds outside the table order by skills and id alone.
    for (int32_t kind : {5, 7, -1}) EXPECT_EQ(Sorted(kind, -1), Ids({0, 1, 2, 3, 4})) << kind;
}

TEST_F(HouseCandidateSort, SkillWeights) {
    // Skills 0, 1, 4, 6, 7 and 19 weigh 2; 2, 3, 5, 8 and 18 weigh 1; 9-17 nothing.
    const int32_t weights[20] = {2, 2, 1, 1, 2, 1, 2, 2, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2};
    for (int32_t skill = 0; skill < 20; ++skill) {
        Reset();
        // Officer 4 has the skill and a weight-1 skill (3 or 2) also named; officer 3 has only the latter.
        const int32_t lesser = skill == 3 ? 2 : 3;
        Skills(skill, lesser);
        Person(O(4)).SetSkill(skill, 1);
        Person(O(3)).SetSkill(lesser, 1);
        const std::vector<int32_t> order = Sorted(0, -1);
        SCOPED_TRACE(skill);
        if (weights[skill] > 1) {
            EXPECT_EQ(order, Ids({4, 3, 0, 1, 2}));
        }
        if (weights[skill] == 1) {
            EXPECT_EQ(order, Ids({3, 4, 0, 1, 2}));
        }
        if (weights[skill] == 0) {
            EXPECT_EQ(order, Ids({3, 0, 1, 2, 4}));
        }
    }
}

TEST_F(HouseCandidateSort, BothHeavySkillsBeatNoneAtEqualAptitude) {
    Skills(0, 19);
    Person(O(4)).SetSkill(0, 1);
    Person(O(4)).SetSkill(19, 1);
    Person(O(0)).SetSkill(12, 1);  // a skill the design does not name
    EXPECT_EQ(Sorted(3, -1), Ids({4, 0, 1, 2, 3}));
    // Skill ids the design cannot name are left out.
    Skills(-1, -1);
    EXPECT_EQ(Sorted(3, -1), Ids({0, 1, 2, 3, 4}));
}

}  // namespace
