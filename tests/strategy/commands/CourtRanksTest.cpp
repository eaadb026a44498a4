// Court ranks on a small synthetic world: the loyalty a change brings, the
// preview that always writes the opening ranks back, a row that disappears
// when the opening rank comes back, the tools and their reasons, and the
// decision applied with the player's messages 10637 and 10638.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "rules/core/GameRules.h"
#include "strategy/StrategyRules.h"
#include "strategy/commands/CommandReason.h"
#include "strategy/commands/personnel/CourtRanks.h"
#include "tests/strategy/TestMessages.h"
#include "tests/strategy/commands/CommandWorld.h"

namespace {

// Runs the court rank rules on a world whose rank table, officer ranks and loyalties are
// overwritten with known values, so that the expected numbers can be worked out by hand. Tests
// either open a preview, which writes tentative ranks into the live person records and keeps a row
// for each change, or hand a RankDecision straight to ApplyRankDecision. Set-up runs the base
// first for the services and the world rules, then adds the game and strategy rules and builds the
// world again before it reads the district and the officers.
class CourtRanks : public CommandWorld {
protected:
    // Messages are recorded as their bare id, which is why a text can be compared with "10637".
    CourtRanks() : CommandWorld(&FormatId) {}
    void SetUp() override {
        CommandWorld::SetUp();
        InstallGameRules();
        InstallStrategyRules();
        // The district and officer ids below are read after this build, so they belong to the
        // world the tests use.
        BuildWorld(SmallWorldOptions(6, 3), true);
        district = Force(0).GetDistricts()[0]->Get(DistrictField::id);
        // Ranks 0-9: levels 10 down to 1, types 1, 2, 3 in turn; rank 10 of type 0.
        for (int r = 0; r < 82; ++r) {
            CRank& rank = *db->GetRankElement().GetRank(static_cast<uint32_t>(r));
            rank.Set(RankField::grade, r < 10 ? 10 - r : 0);
            // Rank 10 would come out as 1 + 10 % 3 = 2; it is forced to 0 to give the table one
            // rank of type 0.
            rank.Set(RankField::abilityBonusKind, r == 10 ? 0 : 1 + r % 3);
        }
        // The ruler holds the top rank: every lower one can be vacant.
        Person(Force(0).Get(ForceField::ruler)).Set(PersonField::courtRank, 0);
        officers = ListRankEligibleOfficers(*db, 0, 1, false);
        // The tests index officers 0 to 2 without checking again.
        ASSERT_GE(officers.size(), 3u);
        for (const int32_t o : officers) {
            Person(o).Set(PersonField::courtRank, -1);
            Person(o).Set(PersonField::loyalty, 80);
        }
    }
    int32_t Rank(int32_t o) { return Person(o).Get(PersonField::courtRank); }
    // Takes all 1500 person records and not just the eligible officers, so that a stray write to
    // anybody shows up in a comparison.
    std::vector<int32_t> Ranks() {
        std::vector<int32_t> out;
        for (int p = 0; p < 1500; ++p) out.push_back(Person(p).Get(PersonField::courtRank));
        return out;
    }

    int32_t district = -1;
    std::vector<int32_t> officers;
};

TEST_F(CourtRanks, LoyaltyEffectByLevels) {
    // Parameter 296 is the factor 3 in the products below.
    ParamScope p296(296, 3);
    const int32_t o = officers[0];
    // The new rank comes first and the opening rank second: rank 0 has grade 10 and rank 5 has
    // grade 5, so the move up brings 15.
    EXPECT_EQ(RankLoyaltyEffect(*db, 0, 5, o, 1), 3 * (10 - 5));
    // No rank counts as grade 0, so losing rank 2 (grade 8) costs 24.
    EXPECT_EQ(RankLoyaltyEffect(*db, -1, 2, o, 1), 3 * (0 - 8));
    EXPECT_EQ(RankLoyaltyEffect(*db, 3, 3, o, 1), 0);
    // Rank numbers beyond either end of the table bring no change.
    EXPECT_EQ(RankLoyaltyEffect(*db, 200, -5, o, 1), 0);
    // The ruler's loyalty does not apply.
    EXPECT_EQ(RankLoyaltyEffect(*db, 0, -1, Force(0).Get(ForceField::ruler), 0), 0);
}

TEST_F(CourtRanks, PreviewRestoresEveryRankHoweverItEnds) {
    // One officer opens with a real rank, so the restore has to bring back more than empty ranks.
    Person(officers[1]).Set(PersonField::courtRank, 4);
    const std::vector<int32_t> before = Ranks();
    {
        // The preview writes the opening ranks back when it goes out of scope, so the comparison
        // has to stand after the block.
        CRankPreview preview(*db, district);
        ASSERT_TRUE(preview.IsValid());
        preview.AssignPendingRank(officers[0], 2);
        preview.AutoPromote();
        preview.DismissAll();
        // Given after the dismissal, so at least this officer differs from the opening ranks at
        // the check below.
        preview.AssignPendingRank(officers[2], 5);
        EXPECT_NE(Ranks(), before);  // the live fields carry the tentative ranks
    }
    EXPECT_EQ(Ranks(), before);
}

TEST_F(CourtRanks, GivingBackTheOpeningRankRemovesTheRow) {
    Person(officers[0]).Set(PersonField::courtRank, 4);
    CRankPreview preview(*db, district);
    // A smaller rank number is the higher rank: from 4 to 1 is a promotion, and 7 below is a
    // demotion against the same opening rank 4.
    preview.AssignPendingRank(officers[0], 1);
    ASSERT_EQ(preview.Rows().size(), 1u);
    EXPECT_EQ(preview.Rows()[0].openingRank, 4);
    EXPECT_EQ(preview.Promotions(), 1);
    preview.AssignPendingRank(officers[0], 7);
    EXPECT_EQ(preview.Demotions(), 1);
    preview.AssignPendingRank(officers[0], 4);
    EXPECT_TRUE(preview.Rows().empty());
    // With no rows left there is nothing to decide, and the reason is 10636.
    EXPECT_EQ(preview.DecideReason(), 10636);
    // The same rank again: nothing.
    preview.AssignPendingRank(officers[1], -1);
    EXPECT_TRUE(preview.Rows().empty());
}

TEST_F(CourtRanks, RowsFollowTheNewRankOrder) {
    CRankPreview preview(*db, district);
    // Given in the order 6, 2, 4, so the expected 2, 4, 6 cannot come from the order of the calls.
    preview.AssignPendingRank(officers[0], 6);
    preview.AssignPendingRank(officers[1], 2);
    preview.AssignPendingRank(officers[2], 4);
    ASSERT_EQ(preview.Rows().size(), 3u);
    EXPECT_EQ(preview.Rows()[0].officer, officers[1]);
    EXPECT_EQ(preview.Rows()[1].officer, officers[2]);
    EXPECT_EQ(preview.Rows()[2].officer, officers[0]);
    const RankDecision d = preview.Decision();
    ASSERT_EQ(d.count, 3);
    EXPECT_EQ(d.ranks[0], 2);
}

TEST_F(CourtRanks, AutomaticPromotionNeverFillsTypeZero) {
    // Officers open at ranks 11 to 70 and nobody among them at 10, so a 10 found afterwards could
    // only have been given by AutoPromote.
    for (std::size_t i = 0; i < officers.size(); ++i) Person(officers[i]).Set(PersonField::courtRank, 11 + static_cast<int32_t>(i % 60));
    CRankPreview preview(*db, district);
    preview.AutoPromote();
    for (const int32_t o : officers) EXPECT_NE(Rank(o), 10) << o;
}

TEST_F(CourtRanks, ToolReasons) {
    CRankPreview preview(*db, district);
    // The ruler holds rank 0 from set-up and still does not count as somebody to dismiss.
    EXPECT_EQ(preview.DismissReason(), 10635);  // nobody holds a rank
    // Ranks from 20 upwards, a different one for each officer, so no two compete for the same
    // rank.
    for (std::size_t i = 0; i < officers.size(); ++i) preview.AssignPendingRank(officers[i], static_cast<int32_t>(20 + i));
    EXPECT_EQ(preview.AutoAppointReason(), 10634);  // everyone eligible holds one
    EXPECT_EQ(preview.DismissReason(), 0);
    EXPECT_EQ(preview.DecideReason(), 0);
}

TEST_F(CourtRanks, DecisionAppliesLoyaltyAndTellsThePlayer) {
    ParamScope p296(296, 3);
    Force(0).Set(ForceField::isPlayer, 1);
    struct Case {
        int32_t opening, next, loyalty;
        int sound;
        const char* message;
        int32_t loyaltyAfter;
    };
    // With the factor 3, rank 2 (grade 8) to rank 5 (grade 5) gives 3 * (5 - 8) = -9, and the way
    // back gives +9. An unchanged rank still has its own sound and message.
    const Case cases[] = {
        {2, -1, 80, 22, "10637", 80 - 24},  // dismissed, loyalty stays below 100
        {2, 5, 80, 22, "10638", 80 - 9},    // lowered
        {5, 2, 80, 19, "10639", 80 + 9},    // raised
        {5, 5, 80, 18, "10640", 80},
    };
    for (const Case& c : cases) {
        // The recorders add up over the cases, and the checks below expect exactly one message and
        // read the first sound.
        sound.calls.clear();
        messages.entries.clear();
        const int32_t o = officers[0];
        Person(o).Set(PersonField::courtRank, c.opening);
        Person(o).Set(PersonField::loyalty, c.loyalty);
        RankDecision d;
        d.officers[0] = o;
        d.ranks[0] = c.next;
        d.count = 1;
        ApplyRankDecision(*db, d);
        ASSERT_FALSE(sound.SoundsPlayed().empty());
        EXPECT_EQ(sound.SoundsPlayed().front(), c.sound) << c.message;
        ASSERT_EQ(messages.entries.size(), 1u);
        EXPECT_EQ(messages.entries[0].text, c.message);
        EXPECT_EQ(Person(o).Get(PersonField::loyalty), c.loyaltyAfter) << c.message;
        // An officer left without a rank reads back as 255 here, not as the -1 in the decision.
        EXPECT_EQ(Rank(o), c.next < 0 ? 255 : c.next);
    }
}

TEST_F(CourtRanks, BadDecisionsChangeNothing) {
    const std::vector<int32_t> before = Ranks();
    RankDecision d;
    d.officers[0] = officers[0];
    // Each entry breaks one limit: rank 82 is one past the last rank, officer 1500 one past the
    // last person, and -7 is a negative rank other than the -1 that dismisses.
    d.ranks[0] = 82;
    d.officers[1] = 1500;
    d.ranks[1] = 3;
    d.officers[2] = officers[1];
    d.ranks[2] = -7;
    d.count = 3;
    ApplyRankDecision(*db, d);
    // A negative count must be refused as well, although the arrays are still filled.
    d.count = -4;
    ApplyRankDecision(*db, d);
    EXPECT_EQ(Ranks(), before);
    EXPECT_TRUE(messages.entries.empty());
}

TEST_F(CourtRanks, CheckReasons) {
    CommandReason reason;
    EXPECT_EQ(CheckKanshakuCommand(*db, 40, &reason), 0);
    EXPECT_EQ(CheckKanshakuCommand(*db, district, &reason), 1);
}

}  // namespace
