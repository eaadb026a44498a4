// The ruler and viceroy tests and the force that read a district's posts once
// per run of officers of one district answer as each officer's own tests,
// whatever order the officers come in and whether their district and its
// force exist.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "rules/officers/DistrictPosts.h"
#include "tests/rules/RelinkedWorld.h"

namespace {

class DistrictPosts : public RelinkedWorld {
protected:
    void SetUp() override {
        InstallWorldRules();
        BuildWorld(SmallWorldOptions(12, 4), true);
    }
    // Every officer slot in the given order, each answer against his own tests.
    void ExpectOwnAnswers(const std::vector<int32_t>& order, const char* what) {
        CDistrictPosts posts(*db);
        int32_t rulers = 0, viceroys = 0;
        for (const int32_t id : order) {
            const CPerson& p = Person(id);
            ASSERT_EQ(posts.IsRuler(p), p.IsRuler()) << what << " officer " << id;
            ASSERT_EQ(posts.IsViceroy(p), p.IsViceroy()) << what << " officer " << id;
            // Both posts at once, also as the first question after another officer's.
            const CDistrictPosts::Posts held = posts.PostsOf(p);
            ASSERT_EQ(held.ruler, p.IsRuler()) << what << " officer " << id;
            ASSERT_EQ(held.viceroy, p.IsViceroy()) << what << " officer " << id;
            const CDistrictPosts::Posts fresh = CDistrictPosts(*db).PostsOf(p);
            ASSERT_EQ(fresh.ruler, p.IsRuler()) << what << " officer " << id;
            ASSERT_EQ(fresh.viceroy, p.IsViceroy()) << what << " officer " << id;
            ASSERT_EQ(posts.Force(p), db->GetForceElement().GetForce(static_cast<uint32_t>(p.GetForceId())))
                << what << " officer " << id;
            ASSERT_EQ(p.GetAbilityInForce(0, posts.Force(p)), p.GetAbility(0)) << what << " officer " << id;
            rulers += p.IsRuler() ? 1 : 0;
            viceroys += p.IsViceroy() ? 1 : 0;
        }
        // The orders hold rulers and viceroys of several districts.
        EXPECT_GT(rulers, 1) << what;
        EXPECT_GT(viceroys, 1) << what;
    }
};

TEST_F(DistrictPosts, AnswerAsTheOfficersOwnTests) {
    std::vector<int32_t> ascending, alternating;
    for (int32_t id = 0; id < kPersonCount; ++id) ascending.push_back(id);
    // Officers of different districts one after another, each district's
    // ruler and viceroy among them: the posts must be read again each time.
    std::vector<int32_t> heads;
    for (int32_t d = 0; d < 40; ++d) {
        const CDistrict& district = District(d);
        if (!district.IsValid()) continue;
        if (const int32_t v = district.Get(DistrictField::viceroy); v >= 0 && v < kPersonCount) heads.push_back(v);
    }
    for (int f = 0; f < 40; ++f)
        if (Force(f).IsValid())
            if (const int32_t r = Force(f).Get(ForceField::ruler); r >= 0 && r < kPersonCount) heads.push_back(r);
    for (std::size_t i = 0; i < heads.size(); ++i) {
        alternating.push_back(heads[i]);
        alternating.push_back(heads[heads.size() - 1 - i]);
        alternating.push_back(static_cast<int32_t>(i * 37 % 1000));
    }
    ExpectOwnAnswers(ascending, "ascending");
    ExpectOwnAnswers(alternating, "alternating");

    // A district whose force does not exist: the ruler test falls to the
    // officer's own (his foreign district), the viceroy test reads the district.
    const int32_t ruler = Force(1).Get(ForceField::ruler);
    const int32_t district = Person(ruler).Get(PersonField::district);
    District(district).Set(DistrictField::force, 77);
    ExpectOwnAnswers(alternating, "no force");
    // An officer without a district.
    Person(ruler).Set(PersonField::district, -1);
    ExpectOwnAnswers(alternating, "no district");
}

}  // namespace
