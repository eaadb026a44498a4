// The practice guidance: the hint table, ShowHint's once-only posts, the hint
// events' scripts, the adviser's choice, the opening of each course and the
// first sighting's explanation in a shown battle.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "tests/battle/SceneKit.h"
#include "battle/core/BattleDirections.h"
#include "battle/objects/BattlefieldObjects.h"
#include "battle/setup/PracticeHints.h"
#include "battle/stats/BattleStatistics.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "data/records/Force.h"
#include "data/records/Person.h"
#include "rules/officers/Familiarity.h"
#include "rules/officers/OfficerLists.h"

using namespace battle;

namespace {

using HintList = std::vector<std::pair<int32_t, int32_t>>;  // (hint, display parameter)

// The hints among the posted requests, in order, told back from their messages.
HintList PostedHints(const RecordingBattleDirections& d, bool drag = false) {
    // Searches the hint table backwards from the message number, so drag must match the mode in
    // which the hints were posted. Advice whose message belongs to no hint comes out as -1 and
    // fails the caller's comparison instead of vanishing.
    HintList out;
    for (const DirectionRequest& r : d.posted) {
        if (r.kind != kDirAdvice) continue;
        int32_t hint = -1;
        for (int32_t h = 0; h < kHintCount && hint < 0; ++h)
            if (HintMessageId(h, drag) == r.param[0]) hint = h;
        out.emplace_back(hint, r.param[2]);
    }
    return out;
}
// Keeps the whole script's order, including the camera, sound and wait requests that PostedHints
// leaves out.
std::vector<int32_t> Kinds(const RecordingBattleDirections& d) {
    std::vector<int32_t> kinds;
    for (const DirectionRequest& r : d.posted) kinds.push_back(r.kind);
    return kinds;
}
// Pairs each hint with the "no picture" display parameter, for scripts whose hints show none.
HintList Plain(std::initializer_list<int32_t> hints) {
    HintList out;
    for (int32_t h : hints) out.emplace_back(h, kHintNoPicture);
    return out;
}

// Sets the switches ShowHint asks for: practice, guidance and a kind that allows hints. Nothing is
// marked shown yet, so a test can expect each hint of the course to be pending.
BattleState GuidedScene(int32_t course) {
    BattleState s;
    s.practice = 1;
    s.guidance = 1;
    s.kind = 0;
    s.practiceType = course;
    return s;
}

TEST(HintTableTest, EveryHintHasItsMessageAndTheDraggingPlayerHisAlternatives) {
    struct Row {
        int32_t hint, message, dragMessage;
    };
    // The rows sit at the edges of the number runs. An alternative takes the number after its hint
    // and pushes the later ones up: hint 12 has 6794 + 12 + 4 = 6810, because 6, 7, 8 and 11
    // before it have alternatives. New runs start at hints 30 and 53, hint 79 stands alone, and
    // numbers outside 0 to 79 give -1 in both modes.
    const Row rows[] = {{0, 6794, 6794},   {5, 6799, 6799},   {6, 6800, 6801},   {7, 6802, 6803},   {8, 6804, 6805},
                        {9, 6806, 6806},   {10, 6807, 6807},  {11, 6808, 6809},  {12, 6810, 6810},  {27, 6825, 6825},
                        {28, 6826, 6827},  {29, 6828, 6828},  {30, 6839, 6839},  {52, 6861, 6861},  {53, 6876, 6876},
                        {78, 6901, 6901},  {79, 6783, 6783},  {-1, -1, -1},      {80, -1, -1},      {127, -1, -1}};
    for (const Row& r : rows) {
        EXPECT_EQ(HintMessageId(r.hint, false), r.message) << r.hint;
        EXPECT_EQ(HintMessageId(r.hint, true), r.dragMessage) << r.hint;
    }
    // Exactly five hints have a second message.
    int32_t alternatives = 0;
    // Walks the whole table, so an extra alternative on a hint the rows above don't sample is
    // caught too.
    for (int32_t h = 0; h < kHintCount; ++h) alternatives += HintMessageId(h, false) != HintMessageId(h, true) ? 1 : 0;
    EXPECT_EQ(alternatives, 5);
}

TEST(ShowHintTest, OnlyAnActiveSystemShowsAPendingHintOnceAndHint79IsNeverPosted) {
    struct Row {
        const char* what;
        int32_t practice, guidance, kind;
        int32_t answer;
    };
    // Each row switches off one condition. Hint 3 answers 6794 + 3 = 6797 for kinds 0 and 4, and
    // -1 when practice or guidance is off or the kind is 1 or 2.
    const Row rows[] = {{"guided practice", 1, 1, 0, 6797}, {"no guidance", 1, 0, 0, -1},   {"no practice", 0, 1, 0, -1},
                        {"online kind 1", 1, 1, 1, -1},     {"online kind 2", 1, 1, 2, -1}, {"kind 4", 1, 1, 4, 6797}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        BattleState s;
        s.practice = r.practice;
        s.guidance = r.guidance;
        s.kind = r.kind;
        RecordingBattleDirections d;
        EXPECT_EQ(ShowHint(s, &d, 3, 42), r.answer);
        if (r.answer < 0) {
            EXPECT_TRUE(d.posted.empty());
            // A refused hint must stay unmarked, or it would count as shown once the guidance is
            // on.
            EXPECT_EQ(s.hintsShown[0], 0u) << "nothing marked";
            continue;
        }
        ASSERT_EQ(d.posted.size(), 1u);
        EXPECT_EQ(d.posted[0].kind, kDirAdvice);
        EXPECT_EQ(d.posted[0].param[0], 6797);
        EXPECT_EQ(d.posted[0].param[1], 0) << "not addressed by name";
        EXPECT_EQ(d.posted[0].param[2], 42) << "the display parameter";
        // Shown already: -1 and nothing posted.
        EXPECT_EQ(ShowHint(s, &d, 3, 42), -1);
        EXPECT_EQ(d.posted.size(), 1u);
    }
    BattleState s = GuidedScene(0);
    RecordingBattleDirections d;
    // The message number is returned and the hint is marked, but no request is posted: the caller
    // gets the text to show itself.
    EXPECT_EQ(ShowHint(s, &d, kDuelHelpHint), 6783);
    EXPECT_TRUE(d.posted.empty()) << "the duel help is the duel window's";
    EXPECT_FALSE(IsHintPending(kDuelHelpHint, s));
    // The battle tip shares hint 79's mark, so showing it through ShowHint uses up the tip as
    // well.
    EXPECT_EQ(ShowBattleTipOnce(s), -1) << "shown once";
    // 80, 100 and 127 would still fit in the two 64-bit mask words, so the limit has to be the
    // hint count and not the size of the mask.
    for (int32_t bad : {-1, 80, 100, 127, 128})
        EXPECT_EQ(ShowHint(s, &d, bad), -1) << bad;
    EXPECT_TRUE(d.posted.empty());
    // Hint 79 is bit 79 - 64 = 15 of the second word. Comparing the whole word shows that the
    // refused numbers left no bit there.
    EXPECT_EQ(s.hintsShown[1], uint64_t{1} << (kDuelHelpHint - 64)) << "no hint above 79 is marked";
}

TEST(ShowHintTest, TheDraggingPlayersAlternativesArePosted) {
    for (int32_t hint : {6, 7, 8, 11, 28}) {
        for (int32_t drag : {0, 1}) {
            // A fresh state for each mode, since a hint already shown would answer -1 in the
            // second one.
            BattleState s = GuidedScene(0);
            s.dragScroll = drag;
            RecordingBattleDirections d;
            const int32_t id = ShowHint(s, &d, hint);
            EXPECT_EQ(id, HintMessageId(hint, drag != 0));
            ASSERT_EQ(d.posted.size(), 1u);
            EXPECT_EQ(d.posted[0].param[0], id);
        }
        EXPECT_NE(HintMessageId(hint, true), HintMessageId(hint, false)) << hint;
    }
}

// Each decided event posts its script once, in its own course only, ending with
// the resumption mark.
TEST(HintEventTest, EachEventPostsItsHintsOnceInItsCourse) {
    // One event in one course, with the hints and their display parameters, and the kinds of every
    // request in posting order.
    struct Row {
        HintEvent event;
        int32_t course;
        HintList hints;
        std::vector<int32_t> kinds;  // the whole script
    };
    const int32_t H = kDirAdvice, C = kDirCameraMove, P = kDirEffectArrow, N = kDir2DSound, W = kDirWait,
                  R = kDirResumption;
    // HeadquartersAttacked appears twice because it has a different script in course 1 and in
    // course 2. The second number of a sighting hint is its display parameter, expected unchanged
    // in the posted request.
    const Row rows[] = {
        {HintEvent::FortTaken, 1, Plain({34, 35, 36, 37, 38, 39}), {H, H, H, H, H, H, R}},
        {HintEvent::FirstSighting, 0,
         HintList{{14, -1}, {15, 37}, {16, 38}, {17, -1}, {18, 39}, {19, 40}, {20, 41}, {21, 42}, {22, 43}, {23, -1}},
         {C, P, N, H, H, H, H, H, H, H, H, H, H, R}},
        {HintEvent::TacticUsable, 0, Plain({27, 28}), {N, H, H, R}},
        {HintEvent::GateAttacked, 1, Plain({48, 49}), {C, P, H, H, R}},
        {HintEvent::PlanUsable, 1, Plain({50}), {C, P, H, R}},
        {HintEvent::HeadquartersAttacked, 1, Plain({51, 52}), {H, H, R}},
        {HintEvent::HeadquartersAttacked, 2, Plain({67, 68}), {H, H, R}},
        {HintEvent::StrongholdAttacked, 2, Plain({60, 61, 62, 63, 64}), {C, P, W, H, H, H, H, H, R}},
    };
    // The two coordinates differ, so a script that swapped x and y would fail.
    const Vec2 at{123 << 10, 456 << 10};
    for (const Row& r : rows) {
        SCOPED_TRACE(static_cast<int>(r.event));
        SCOPED_TRACE(r.course);
        BattleState s = GuidedScene(r.course);
        RecordingBattleDirections d;
        EXPECT_TRUE(RunHintEvent(s, &d, r.event, at));
        // Runs into the same recorder, so the exact comparisons below also prove that the refused
        // second run posted nothing.
        EXPECT_FALSE(RunHintEvent(s, &d, r.event, at)) << "once";
        EXPECT_EQ(PostedHints(d), r.hints);
        EXPECT_EQ(Kinds(d), r.kinds);
        // The kinds are already compared in order; this checks what the requests other than advice
        // carry.
        for (const DirectionRequest& q : d.posted) {
            if (q.kind == kDirCameraMove) {
                EXPECT_EQ(q.param[0], at.x);
                EXPECT_EQ(q.param[1], at.y);
                EXPECT_EQ(q.param[2], 1000);
            } else if (q.kind == kDirEffectArrow) {
                EXPECT_EQ(q.param, (std::array<int32_t, 8>{at.x, at.y, -1, -1, 0, 1, 0, 2000}));
            } else if (q.kind == kDir2DSound) {
                // The first sighting has its own sound; the other script with a sound here,
                // TacticUsable, uses 18.
                EXPECT_EQ(q.param[0], r.event == HintEvent::FirstSighting ? 27 : 18);
            } else if (q.kind == kDirWait) {
                EXPECT_EQ(q.param[0], 200);
            }
        }
        // Another course, or no guidance: nothing.
        for (int32_t other = 0; other < 3; ++other) {
            // A new scene for each course, so a refusal comes from the course and not from an
            // event that has already run.
            BattleState o = GuidedScene(other);
            RecordingBattleDirections od;
            // The camp's event belongs to courses 1 and 2, so for its rows only course 0 must
            // refuse. The other events belong to their own row's course alone.
            const bool belongs = other == r.course || (r.event == HintEvent::HeadquartersAttacked && other != 0);
            EXPECT_EQ(RunHintEvent(o, &od, r.event, at), belongs) << other;
        }
        BattleState off = GuidedScene(r.course);
        off.guidance = 0;
        RecordingBattleDirections offd;
        EXPECT_FALSE(RunHintEvent(off, &offd, r.event, at));
        EXPECT_TRUE(offd.posted.empty());
    }
}

// ---- the adviser ----
class HintAdviserTest : public BattleWarWorld {
protected:
    void SetUp() override {
        BattleWarWorld::SetUp();
        // Parameter 380 caps the compatibility distance, so 0 makes it vanish from the score.
        // Tests that want the distance to count raise the cap themselves.
        Param(380, 0);  // the compatibility distance does not count
        Param(381, 1);
        // Clears the player mark everywhere first, so the force picked below is the one player
        // force ChooseHintAdviser can find.
        for (uint32_t f = 0; f < CForceElement::kCapacity; ++f)
            if (CForce* force = db->GetForceElement().GetForce(f)) force->Set(ForceField::isPlayer, 0);
        // A force whose ruler's district lists three officers close to nobody.
        for (uint32_t f = 0; f < CForceElement::kCapacity && candidates.size() < 3; ++f) {
            // Tries the forces in turn until one offers three candidates; a force without a ruler
            // or a ruler's district is passed over.
            CForce* force = db->GetForceElement().GetForce(f);
            if (!force || IsFieldNone(ForceField::ruler, force->Get(ForceField::ruler))) continue;
            const int32_t district = GetForceRulerDistrictId(*db, force->GetId());
            if (district < 0) continue;
            // Room for every person of the world, so the district's list fits whatever its length.
            std::array<int32_t, CPersonElement::kCapacity> listed{};
            const int32_t n = ListDistrictOfficers(*db, district, 1, listed);
            ruler = force->Get(ForceField::ruler);
            // Drops what a rejected force left behind; candidates from two districts must not mix.
            candidates.clear();
            others.clear();
            for (int32_t i = 0; i < n; ++i) {
                const int32_t id = listed[static_cast<std::size_t>(i)];
                // The ruler is kept out of both lists, since he is not a possible adviser and the
                // tests set his values separately.
                if (id == ruler) continue;
                // Must come before the intimacy check: Plain replaces voice 16, which would make
                // the officer an intimate of the ruler.
                Plain(id, 50);
                // The first three suitable officers stay in listing order, which the tie tests
                // rely on. Intimates and any further officers go to others, to be excluded below.
                if (candidates.size() < 3 && !AreOfficersIntimate(*db, id, ruler)) candidates.push_back(id);
                else others.push_back(id);
            }
            if (candidates.size() == 3) player = force;
        }
        ASSERT_NE(player, nullptr) << "the world has a district with three possible advisers";
        // Marked only after the search, when ruler, candidates and others all belong to this
        // force.
        player->Set(ForceField::isPlayer, 1);
        // The others never advise.
        for (int32_t id : others) Person(id).Set(PersonField::trait56, 2);
    }
    // Levels what the choice looks at, so two officers given the same intelligence tie: no growth,
    // injury, court rank or excluding code, and no voice that counts as intimate. A test then
    // changes one value to decide the outcome.
    void Plain(int32_t id, int32_t intelligence) {
        CPerson& p = Person(id);
        p.Set(PersonField::intelligence, intelligence);
        p.Set(PersonField::growthIntelligence, 0);
        p.Set(PersonField::injury, 0);
        p.Set(PersonField::courtRank, -1);
        p.Set(PersonField::trait56, 0);
        if (p.Get(PersonField::voice) == 16) p.Set(PersonField::voice, 0);
    }
    // The chosen force, its ruler, the three officers who may advise, in listing order, and the
    // rest of the district.
    CForce* player = nullptr;
    int32_t ruler = -1;
    std::vector<int32_t> candidates, others;
};

TEST_F(HintAdviserTest, OtherKindsHaveOfficer194AndNoPlayerForceNone) {
    // These kinds get the fixed officer without looking at the player's force, as the last line
    // confirms by asking again with no player force.
    for (int32_t kind : {1, 2, 3, 4, 5}) EXPECT_EQ(ChooseHintAdviser(*db, kind), kOnlineHintAdviser) << kind;
    player->Set(ForceField::isPlayer, 0);
    EXPECT_EQ(ChooseHintAdviser(*db, 0), -1) << "no player force";
    EXPECT_EQ(ChooseHintAdviser(*db, 1), kOnlineHintAdviser);
}

// Without the player's ruler, or with no officer in the default adviser's row when
// nobody scores, there is no adviser; the hints then show without a face.
TEST_F(HintAdviserTest, NoRulerOrAnEmptyDefaultRowGivesNoAdviser) {
    // Nobody scores above 0 (intelligence 1 less the capped distance 5).
    Param(380, 5);
    // The distance is 10, capped to 5, so each candidate scores (1 - 5) x 1000, below 0, and the
    // default adviser is needed.
    Person(ruler).Set(PersonField::compatibility, 0);
    for (int32_t id : candidates) {
        Plain(id, 1);
        Person(id).Set(PersonField::compatibility, 10);
    }
    // Confirms that the default is really in use before its row is emptied; otherwise the -1 below
    // would prove nothing.
    ASSERT_EQ(ChooseHintAdviser(*db, 0), kDefaultHintAdviser);
    CPerson& fallback = Person(kDefaultHintAdviser);
    // Copies of the names, kept because the row is blanked next and restored further down.
    const std::string family(fallback.GetText(PersonField::familyName));
    const std::string given(fallback.GetText(PersonField::givenName));
    fallback.SetText(PersonField::familyName, "");
    fallback.SetText(PersonField::givenName, "");
    EXPECT_EQ(ChooseHintAdviser(*db, 0), -1) << "the row names no officer";
    // 30 less the capped 5 is 25, a positive score, so the empty default row does not matter.
    Person(candidates[1]).Set(PersonField::intelligence, 30);
    EXPECT_EQ(ChooseHintAdviser(*db, 0), candidates[1]) << "a scoring officer needs no default";
    // Restores the default adviser first, so the final -1 can come only from the missing ruler.
    fallback.SetText(PersonField::familyName, family);
    fallback.SetText(PersonField::givenName, given);
    player->Set(ForceField::ruler, -1);
    EXPECT_EQ(ChooseHintAdviser(*db, 0), -1) << "a player force without a ruler";
}

TEST_F(HintAdviserTest, TheBestScoreWinsTheFirstOnATieAndExclusionsNeverAdvise) {
    // In the order the district lists them; a wins a tie because he comes first.
    const int32_t a = candidates[0], b = candidates[1], c = candidates[2];
    EXPECT_EQ(ChooseHintAdviser(*db, 0), a) << "equal scores: the first listed";
    // The last listed wins, so the score decides and the order only breaks ties.
    Person(c).Set(PersonField::intelligence, 60);
    EXPECT_EQ(ChooseHintAdviser(*db, 0), c);
    // The record codes 2, 15 and 16 and an officer close to the ruler are passed over.
    for (int32_t code : {2, 15, 16}) {
        // With c passed over, a and b tie at 50 and the choice falls back to a.
        Person(c).Set(PersonField::trait56, code);
        EXPECT_EQ(ChooseHintAdviser(*db, 0), a) << "record code " << code;
    }
    Person(c).Set(PersonField::trait56, 0);
    // Neighbours of the excluded codes: the exclusion is by exact code, not by range.
    for (int32_t code : {1, 3, 14}) {
        Person(c).Set(PersonField::trait56, code);
        EXPECT_EQ(ChooseHintAdviser(*db, 0), c) << "record code " << code << " advises";
    }
    Person(c).Set(PersonField::trait56, 0);
    // Kept so that c can be put back as an ordinary candidate for the ruler's check.
    const int32_t voice = Person(c).Get(PersonField::voice);
    Person(c).Set(PersonField::voice, 16);  // speaks to everyone as an intimate
    // Makes sure the voice alone turns c into an intimate; without it the next line could pass or
    // fail for another reason.
    ASSERT_EQ(AreOfficersIntimate(*db, c, ruler), 1);
    EXPECT_EQ(ChooseHintAdviser(*db, 0), a) << "an intimate officer";
    Person(c).Set(PersonField::voice, voice);
    // The ruler himself never advises, however clever.
    Person(ruler).Set(PersonField::intelligence, 100);
    // With 100 against c's 60 the ruler would win if he were counted at all.
    Person(ruler).Set(PersonField::growthIntelligence, 0);
    EXPECT_EQ(ChooseHintAdviser(*db, 0), c);
    (void)b;
}

TEST_F(HintAdviserTest, ACourtRankCountsAndNoPositiveScoreKeepsTheDefault) {
    const int32_t a = candidates[0], b = candidates[1];
    // 50 x 1000 + 82 - rank beats 50 x 1000 for every rank.
    for (int32_t rank : {0, 10, 81}) {
        // The bonus is 82 - rank: 82, 72 and 1. Even rank 81 leaves b at 50001 against 50000, and
        // he needs that point because a wins ties.
        Person(b).Set(PersonField::courtRank, rank);
        EXPECT_EQ(ChooseHintAdviser(*db, 0), b) << rank;
    }
    Person(b).Set(PersonField::courtRank, -1);
    EXPECT_EQ(ChooseHintAdviser(*db, 0), a);
    // One point of intelligence outweighs any rank.
    Person(a).Set(PersonField::intelligence, 51);
    // Rank 0 gives b the largest bonus tested, 50082, still less than 51000 for a.
    Person(b).Set(PersonField::courtRank, 0);
    EXPECT_EQ(ChooseHintAdviser(*db, 0), a);
    // The compatibility distance to the ruler counts, up to its cap.
    Person(a).Set(PersonField::intelligence, 50);
    Person(b).Set(PersonField::courtRank, -1);
    // Lets the distance count again: each candidate now loses the smaller of 5 and his distance to
    // the ruler.
    Param(380, 5);
    Param(381, 1);
    Person(ruler).Set(PersonField::compatibility, 0);
    for (int32_t id : candidates) Person(id).Set(PersonField::compatibility, 10);
    // b scores 47000 and the others 45000.
    Person(b).Set(PersonField::compatibility, 3);  // 50 - 3 beats 50 - min(5, 10)
    EXPECT_EQ(ChooseHintAdviser(*db, 0), b);
    Person(b).Set(PersonField::compatibility, 10);
    EXPECT_EQ(ChooseHintAdviser(*db, 0), a) << "both capped at 5: the first";
    // Nobody scores above 0 (intelligence 1 less the capped 5): the default adviser.
    ASSERT_NE(db->GetPersonElement().GetPerson(kDefaultHintAdviser), nullptr);
    // Each candidate now has 1 - 5 = -4 points of intelligence left, so none can replace the
    // default.
    for (int32_t id : candidates) {
        Plain(id, 1);
        Person(id).Set(PersonField::compatibility, 10);
    }
    EXPECT_EQ(ChooseHintAdviser(*db, 0), kDefaultHintAdviser);
    // A score of exactly 0 does not replace it either.
    Param(380, 1);
    // The cap of 1 gives 1 - 1 = 0: a score has to be above 0 to win, not merely equal to it.
    EXPECT_EQ(ChooseHintAdviser(*db, 0), kDefaultHintAdviser);
    Param(380, 0);
    EXPECT_EQ(ChooseHintAdviser(*db, 0), a) << "1 x 1000 is above 0";
}

// ---- the opening and the sighting in a battle ----
class PracticeGuidanceTest : public SceneWorld {
protected:
    // A shown practice battle of the course the ruler of slot 0 leads.
    static HarnessOptions Practice(IBattleScenes* scenes = nullptr) {
        // Not quick, because the guidance belongs to a battle that is shown. Without scenes no
        // scripted council is passed in, and a test sets the guidance itself after the start.
        HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = 0;
        o.practice = 1;
        o.scenes = scenes;
        return o;
    }
    // Starts the course and then puts the recorder in place of the battle's directions. Requests
    // posted during the start are not recorded, so a test sees just those its own calls cause.
    void Begin(int32_t course, int32_t guidance) {
        setup->practiceType = course;
        ASSERT_EQ(harness->Start(*setup, Practice()), 1);
        // Set after the start, so the course's opening hints are still pending when the test calls
        // for them.
        S().guidance = guidance;
        // A changed copy is handed back, so the scene keeps its other services.
        SceneServices services = Scene().Services();
        services.directions = &recorded;
        Scene().SetServices(services);
    }
    // Survives a Release, so tests that run several courses clear it between them.
    RecordingBattleDirections recorded;
};

TEST_F(PracticeGuidanceTest, EachCourseOpensWithItsScriptInOrder) {
    const int32_t H = kDirAdvice, C = kDirCameraMove, P = kDirEffectArrow, N = kDir2DSound, W = kDirWait,
                  R = kDirResumption;
    struct Row {
        int32_t course;
        HintList hints;
        std::vector<int32_t> kinds;
    };
    // The first course's script has two resumption marks, one after the player's own side is
    // introduced and one at the end; the other two have a single one.
    const Row rows[] = {
        {0, Plain({0, 1, 2, 3, 4, 5, 6, 7, 8}),
         {W, N, H, H, P, H, P, H, R, C, W, P, H, C, H, H, H, H, W, P, R}},
        {1, Plain({30, 31, 32, 33}), {W, N, H, H, H, H, R}},
        {2, Plain({53, 54, 55, 56}), {H, H, H, H, R}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.course);
        recorded.posted.clear();
        Begin(r.course, 1);
        // Pretends that every event has run, so the zeros below prove the opening reset them.
        S().hintEventRun.fill(1);  // cleared by the opening
        StartPracticeGuidance(Scene());
        EXPECT_EQ(PostedHints(recorded), r.hints);
        EXPECT_EQ(Kinds(recorded), r.kinds);
        EXPECT_EQ(S().hintEventRun[static_cast<std::size_t>(HintEvent::Opening)], 1);
        // Starts at 1 because entry 0 is the opening's own, which is marked as run.
        for (std::size_t w = 1; w < S().hintEventRun.size(); ++w) EXPECT_EQ(S().hintEventRun[w], 0) << w;
        if (r.course == 0) {
            // The camera goes to the enemy's camp, then back to the player's.
            const CBtlObjManager& objects = harness->Objects();
            const Vec2 enemy = objects.headquartersBySide[1]->position, own = objects.headquartersBySide[0]->position;
            std::vector<Vec2> cameras, pictures;
            // Gathers the targets in posting order: the script has two camera moves and four
            // pictures.
            for (const DirectionRequest& q : recorded.posted) {
                if (q.kind == C) cameras.push_back({q.param[0], q.param[1]});
                if (q.kind == P) pictures.push_back({q.param[0], q.param[1]});
            }
            EXPECT_EQ(cameras, (std::vector<Vec2>{enemy, own}));
            ASSERT_EQ(pictures.size(), 4u);
            // Request 4 is the first picture, after the wait, the sound and two hints. It points
            // at the screen, so its position is not compared with the battlefield.
            EXPECT_EQ(recorded.posted[4].param[4], 1) << "the totals window is a screen point";
            EXPECT_EQ(pictures[1], own);
            EXPECT_EQ(pictures[2], enemy);
            Vec2 first;
            // The last picture marks the first unit in the player's list.
            harness->Units().GetUnitList(0)->Head()->item->GetPosition(first);
            EXPECT_EQ(pictures[3], first);
        }
        // Again: nothing more.
        recorded.posted.clear();
        // The opening's hints are marked shown by now, so none of them is posted a second time.
        StartPracticeGuidance(Scene());
        EXPECT_TRUE(PostedHints(recorded).empty());
        // Ends this course's battle so the same harness can start the next one.
        harness->Release();
    }
    // Without guidance the opening posts nothing.
    recorded.posted.clear();
    Begin(0, 0);
    StartPracticeGuidance(Scene());
    EXPECT_TRUE(recorded.posted.empty());
    // With the guidance off no adviser is chosen.
    EXPECT_EQ(S().hintAdviser, -1);
}

TEST_F(PracticeGuidanceTest, TheCouncilsCommentaryStartsTheGuidanceAtTheOpening) {
    for (int32_t commentary : {1, 0}) {
        ScriptedBattleScenes scenes;
        scenes.councilCommentary = commentary;
        setup->practiceType = 1;
        // The council's answer is applied during the start, so the opening has already run when
        // Start returns; the harness's own directions are looked at here, not the recorder.
        ASSERT_EQ(harness->Start(*setup, Practice(&scenes)), 1);
        EXPECT_EQ(S().guidance, commentary);
        // Not pending in either case, for different reasons: with the commentary the hints have
        // been shown, without it the guidance is off.
        for (int32_t h = 30; h <= 33; ++h) EXPECT_EQ(IsHintPending(h, S()), false) << h;
        EXPECT_EQ(harness->Directions().Waiting() > 0, commentary == 1) << "the opening script waits to play";
        EXPECT_EQ(S().firstBattleAdvice, 0) << "a practice battle is no first battle";
        harness->Release();
    }
}

TEST_F(PracticeGuidanceTest, TheFirstSightingInTheFirstCourseExplainsItOnce) {
    // Declared outside the loop because the harness holds a pointer to it during each battle; the
    // pointer is taken away at the end of each round.
    RecordingScenePresentation shown;
    for (int32_t course : {0, 1}) {
        SCOPED_TRACE(course);
        harness->SetPresentation(&shown);
        setup->practiceType = course;
        ASSERT_EQ(harness->Start(*setup, Practice()), 1);
        S().guidance = 1;
        UnitManager& units = harness->Units();
        // Settles what is in sight at the start, so the count taken next leaves only what the two
        // enemies below add.
        units.UpdateSighting();
        const int32_t before = harness->Directions().Waiting();
        // Two enemy units come into sight, one after the other.
        std::vector<CUnitFormation*> enemies;
        for (BtlNode* n = units.GetUnitList(1)->Head(); n && enemies.size() < 2; n = n->next)
            enemies.push_back(static_cast<CUnitFormation*>(n->item));
        ASSERT_EQ(enemies.size(), 2u);
        for (CUnitFormation* e : enemies) {
            // Marks the enemy sighted by hand and updates after each one, so the second comes as a
            // separate sighting and must add nothing.
            e->flags |= kUnitSighted;
            units.UpdateSighting();
        }
        // In course 0 the ten hints are used up; in course 1 they remain pending although the
        // guidance is on, because the event is not that course's.
        for (int32_t h = 14; h <= 23; ++h) EXPECT_EQ(IsHintPending(h, S()), course != 0) << h;
        // Camera, picture, sound, ten hints and the resumption mark, once.
        EXPECT_EQ(harness->Directions().Waiting() - before, course == 0 ? 14 : 0);
        EXPECT_EQ(S().hintEventRun[static_cast<std::size_t>(HintEvent::FirstSighting)], course == 0 ? 1 : 0);
        harness->Release();
        harness->SetPresentation(nullptr);
    }
}

// The clock's check: the siege course's secret plan is explained once it can be
// set off, at the player's camp; the first course's tactic only once a unit can use one.
TEST_F(PracticeGuidanceTest, TheFirstChancesOfAPlanAndATacticAreExplainedOnce) {
    Begin(1, 1);
    // The player's side has a plan, but it is marked used, so there is no chance to explain.
    S().secretPlan[0] = 12;
    S().planUsed[0] = 1;
    CheckPracticeHintChances(Scene());
    EXPECT_TRUE(recorded.posted.empty()) << "a plan already used";
    S().planUsed[0] = 0;
    CheckPracticeHintChances(Scene());
    // The second check finds the event already run; the comparison below would show hint 50 twice
    // otherwise.
    CheckPracticeHintChances(Scene());
    EXPECT_EQ(PostedHints(recorded), Plain({50}));
    ASSERT_FALSE(recorded.posted.empty());
    EXPECT_EQ(recorded.posted[0].kind, kDirCameraMove);
    // The camera goes to the camp of side 0, the player's.
    EXPECT_EQ(recorded.posted[0].param[0], harness->Objects().headquartersBySide[0]->position.x);
    harness->Release();
    // The first course: no unit of the player can use a tactic at the start.
    recorded.posted.clear();
    Begin(0, 1);
    // Empties the gauges, so no unit can use a tactic yet.
    S().gauge = {};
    CheckPracticeHintChances(Scene());
    EXPECT_TRUE(recorded.posted.empty());
    // A check that finds no chance must leave the event unmarked, or the explanation would be lost
    // when a tactic does become usable.
    EXPECT_EQ(S().hintEventRun[static_cast<std::size_t>(HintEvent::TacticUsable)], 0);
    EXPECT_EQ(S().hintEventRun[static_cast<std::size_t>(HintEvent::PlanUsable)], 0) << "the plan is the siege course's";
}

// The attacks the battle's own combat explains: a unit striking a gate, a
// camp or a stronghold calls the event of its course once, with the camera on
// the thing attacked; an attack the event is not about explains nothing.
TEST_F(PracticeGuidanceTest, AttacksOnAGateACampAndAStrongholdAreExplainedOnceWhereTheyHappen) {
    // An attack by one side on one kind of object, with the hints it must bring; an empty list
    // means that nothing is explained.
    struct Row {
        int32_t course;
        const char* what;
        int32_t attackerSide;  // 0 the player's
        int32_t targetKind;
        HintList hints;  // none: the attack explains nothing
    };
    const Row rows[] = {
        {1, "the player's unit at a gate", 0, kBtlObjGate, Plain({48, 49})},
        {1, "the enemy at the player's camp", 1, kBtlObjHeadQuarters, Plain({51, 52})},
        {1, "the player's unit at the enemy's camp", 0, kBtlObjHeadQuarters, {}},
        {2, "the enemy at the player's camp", 1, kBtlObjHeadQuarters, Plain({67, 68})},
        {2, "the enemy at the player's stronghold", 1, kBtlObjFort, Plain({60, 61, 62, 63, 64})},
        {2, "the player's unit at his own stronghold", 0, kBtlObjFort, {}},
        {0, "the enemy at the player's camp in the first course", 1, kBtlObjHeadQuarters, {}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        recorded.posted.clear();
        Begin(r.course, 1);
        CBtlObjManager& objects = harness->Objects();
        CBtlBaseObj* target = nullptr;
        if (r.targetKind == kBtlObjHeadQuarters) {
            // The camp of the side the attacker is not on.
            target = objects.headquartersBySide[static_cast<std::size_t>(1 - r.attackerSide)];
        } else if (r.targetKind == kBtlObjGate) {
            // Entries may be null, so the first gate that exists is taken; the forts are searched
            // the same way.
            for (CBtlObjDoor* g : objects.gates)
                if (g && !target) target = g;
        } else {
            for (CBtlObjFort* f : objects.forts)
                if (f && !target) target = f;
            // With no fort on the battlefield this is null and skipped, and the assertion below
            // reports it.
            if (auto* fort = static_cast<CBtlObjFort*>(target)) {
                // Both stronghold rows need the fort in the player's hands: one has the enemy
                // strike it, the other his own unit.
                fort->SetSide(0);  // the player holds it
                // Raises a weak fort to 100 and leaves a stronger one as it is: 40 becomes 100,
                // 250 stays.
                fort->durability = std::max(fort->durability, 100);
            }
        }
        ASSERT_NE(target, nullptr) << "the battlefield has the object";
        // The second side's slots start at 16, so this is the first slot of the attacker's side, 0
        // or 16.
        CUnitFormation* attacker = harness->Units().GetActiveUnit(r.attackerSide * 16);
        ASSERT_NE(attacker, nullptr);
        // A unit posts through its own context, not through the scene's services that Begin
        // changed. The copy redirects this attacker alone and leaves the original context
        // untouched.
        UnitContext context = *attacker->context;
        context.directions = &recorded;
        const UnitContext* own = attacker->context;
        attacker->context = &context;
        attacker->ResolveAttack(*target);
        // The second blow must add no hints; the exact list below would show a repeat.
        attacker->ResolveAttack(*target);
        // Put back before the checks, because the copy ends with this round and a failing
        // assertion leaves the test at once.
        attacker->context = own;
        EXPECT_EQ(PostedHints(recorded), r.hints);
        for (const auto& [hint, picture] : r.hints) EXPECT_FALSE(IsHintPending(hint, S())) << hint;
        // The camp's script has no camera move, so only the gate and the stronghold are checked
        // for one.
        if (!r.hints.empty() && r.targetKind != kBtlObjHeadQuarters) {
            // The camera goes to the thing attacked first.
            Vec2 at;
            target->GetPosition(at);
            ASSERT_FALSE(recorded.posted.empty());
            EXPECT_EQ(recorded.posted[0].kind, kDirCameraMove);
            EXPECT_EQ(recorded.posted[0].param[0], at.x);
            EXPECT_EQ(recorded.posted[0].param[1], at.y);
        }
        harness->Release();
    }
}

}  // namespace
