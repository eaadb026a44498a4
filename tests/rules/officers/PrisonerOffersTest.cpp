// Prisoners who offer to join: the candidate threshold with honour, the
// computer force's choice as a state change, and the player's choice with a
// scripted list and scripted yes/no answers.
#include <array>

#include "rules/officers/OfficerLists.h"
#include "rules/officers/PrisonerOffers.h"
#include "tests/rules/Rules4Fixture.h"

namespace {

// The three ids stand for the three cases the tests tell apart. Person 401 is put among the city's
// prisoners in every test but must never be listed or moved.
constexpr int kWilling = 400;   // likes the ruler: certain acceptance
constexpr int kRefusing = 401;  // dislikes the ruler: certain refusal
constexpr int kSecond = 402;    // likes the ruler too

// Finds a city of force 1 and gives it three prisoners, so each test only varies honour, the
// scripted lists and the answers.
class PrisonerOffers : public Rules4World {
protected:
    int force = 1;
    int city = -1;
    int district = -1;

    void SetUp() override {
        Rules4World::SetUp();
        InstallMoveFakes();
        ClearCityLists();
        // Takes the first of cities 0 to 4 that force 1 holds. If there is none, the assertion
        // ends the setup and the test body does not run.
        for (int c = 0; c < 5 && city < 0; ++c)
            if (City(c).GetForceId() == force) city = c;
        ASSERT_GE(city, 0);
        district = City(city).Get(CityField::district);
        // With these two values a prisoner passes when 255 - 2 x honour reaches 250, so honour 2
        // gives 251 and passes, while honour 3 gives 249 and fails.
        Param(992, 250);
        Param(1121, 2);
        const int32_t ruler = RulerOf(force);
        Prisoner(kWilling).Set(PersonField::liked, ruler, 0);
        Prisoner(kRefusing).Set(PersonField::disliked, ruler, 0);
        Prisoner(kSecond).Set(PersonField::liked, ruler, 0);
    }
    // Status 4 with district -1 makes him a captive, and he is also entered in the city's prisoner
    // list. ClearCityLists must therefore run before this, or it would remove him again.
    CPerson& Prisoner(int id) {
        CPerson& p = Officer(id, 4, -1, city);
        City(city).AddOfficerToList(CityOfficerList::Prisoners, id);
        return p;
    }
    std::string Move(int id) { return "move:" + std::to_string(id) + ":3:" + std::to_string(district) + ":" +
                                      std::to_string(city) + ":010:-1"; }
};

TEST_F(PrisonerOffers, HonourRaisesTheScoreNeeded) {
    std::array<int32_t, 8> out{};
    Person(kWilling).Set(PersonField::honour, 4);
    Person(kSecond).Set(PersonField::honour, 2);
    // 255 - 2 x 4 = 247 is below 250; 255 - 2 x 2 = 251 is not.
    EXPECT_EQ(ListWillingPrisoners(*db, city, out), 1);
    EXPECT_EQ(out[0], kSecond);
    Param(1121, 1);  // 255 - 4 = 251
    EXPECT_EQ(ListWillingPrisoners(*db, city, out), 2);
    EXPECT_EQ(out[0], kWilling);
    EXPECT_EQ(out[1], kSecond);
}

TEST_F(PrisonerOffers, ComputerForceTakesThoseWhoAgreeAgainWithTheRuler) {
    Person(kSecond).Set(PersonField::honour, 4);  // below the threshold
    RecruitWillingPrisoners(*db, city);
    EXPECT_EQ(Calls(), Move(kWilling));
    // F1 is the force and n0 the number won over: one, because honour 4 puts the second prisoner
    // at 247.
    EXPECT_EQ(Shown(), (std::vector<std::string>{"show:m5140 P400@0 F1@0 C" + std::to_string(city) + "@0 n0=1"}));
    EXPECT_TRUE(lists.seen.empty());
}

TEST_F(PrisonerOffers, NothingWithoutPrisonersOrHolder) {
    City(city).ClearOfficerLists();
    RecruitWillingPrisoners(*db, city);
    EXPECT_TRUE(calls.empty());
    // City 40 lies just past the last city, 39, so it has no holder. The recorded calls are not
    // cleared in between, so the second check covers both runs.
    RecruitWillingPrisoners(*db, 40);
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(PrisonerOffers, PlayerCancelsThenChoosesAndConfirms) {
    // This flag alone switches from the direct choice to the list and the questions.
    Force(force).Set(ForceField::isPlayer, 1);
    District(district).Set(DistrictField::gold, 1234);
    lists.script.push_back({true, {}});   // cancelled: question 5139, answered no
    lists.script.push_back({false, {}});  // nothing chosen: 5139 again, no
    lists.script.push_back({false, {1}}); // the second candidate: 5138, yes
    // One answer is used per question, in order: no, no, yes. Both early refusals lead back to the
    // list, which is why three lists are scripted.
    messages.answers = {0, 0, 1};
    RecruitWillingPrisoners(*db, city);
    ASSERT_EQ(lists.seen.size(), 3u);
    EXPECT_EQ(lists.seen[0].code, 78);
    EXPECT_EQ(lists.seen[0].selectionMode, kSeveralChoices);
    EXPECT_EQ(lists.seen[0].selectionLimit, 2);  // up to every candidate
    EXPECT_EQ(lists.seen[0].count, 2);
    const std::vector<std::string> shown = Shown();
    // One opening message, three questions and one result. The opening message is not repeated
    // when the list opens again.
    ASSERT_EQ(shown.size(), 5u);
    const int32_t advisor = GetForceAdvisorId(*db, force);
    EXPECT_EQ(shown[0], "say:m5137 P" + std::to_string(advisor) + "@0 P" + std::to_string(RulerOf(force)) + "@1 C" +
                            std::to_string(city) + "@0");
    EXPECT_EQ(shown[1], "ask:m5139");
    EXPECT_EQ(shown[2], "ask:m5139");
    // Only the start of the text is compared: n0 is the number chosen, n1 the district's gold of
    // 1234, and what follows t0 is left open.
    EXPECT_EQ(shown[3].rfind("ask:m5138 n0=1 n1=1234 t0=", 0), 0u) << shown[3];
    EXPECT_EQ(shown[4], "show:m5140 P402@0 F1@0 C" + std::to_string(city) + "@0 n0=1");
    EXPECT_EQ(Calls(), Move(kSecond));
}

TEST_F(PrisonerOffers, PlayerYesToNobodyEndsWithoutMoves) {
    Force(force).Set(ForceField::isPlayer, 1);
    lists.script.push_back({true, {}});
    // Yes to question 5139 ends the choice, so one scripted list is enough and no result message
    // follows.
    messages.answers = {1};
    RecruitWillingPrisoners(*db, city);
    EXPECT_EQ(Shown().back(), "ask:m5139");
    EXPECT_TRUE(calls.empty());
}

TEST_F(PrisonerOffers, PlayerNoToTheCostAsksAgain) {
    Force(force).Set(ForceField::isPlayer, 1);
    lists.script.push_back({false, {0, 1}});
    lists.script.push_back({false, {0}});
    // No to 5138 discards the first choice of two. The second list starts afresh with one
    // candidate, so n0 falls from 2 to 1 and only that one moves.
    messages.answers = {0, 1};
    RecruitWillingPrisoners(*db, city);
    const std::vector<std::string> shown = Shown();
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[1].rfind("ask:m5138 n0=2", 0), 0u);
    EXPECT_EQ(shown[2].rfind("ask:m5138 n0=1", 0), 0u);
    EXPECT_EQ(Calls(), Move(kWilling));
}

}  // namespace
