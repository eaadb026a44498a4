// The graduation screen's tactic and troop-type changes as rule calls, without a
// window: which tactics are offered and in what order, what a tactic change does to a
// troop type the tactic does not suit, and when the troop-type change has to ask.
#include "tests/strategy/talent/TalentWorld.h"

#include "data/records/Military.h"
#include "strategy/talent/TalentResults.h"

namespace {

constexpr int32_t kOfficer = 760;

class TalentGraduationChanges : public TalentWorld {
protected:
    void SetUp() override {
        TalentWorld::SetUp();
        // Troop types 0-17 of lineages 0, 1, 2 in turn.
        for (uint32_t t = 0; t < 18; ++t) db->GetHeikaElement().GetHeika(t)->Set(HeikaField::lineage, t % 3);
        for (uint32_t t = 0; t < 18; ++t)
            db->GetHeikaElement().GetHeika(t)->SetText(HeikaField::name, "type" + std::to_string(t));
        MakeCandidate(0, kOfficer);
    }
    // Tactic `id` costing `cost`, with its values for lineages 0, 1, 2.
    void SetTactic(int32_t id, int32_t cost, std::array<int32_t, 3> lineage) {
        CTactics& t = *db->GetTacticsElement().GetTactics(static_cast<uint32_t>(id));
        t.Set(TacticsField::commandCost, cost);
        for (int i = 0; i < 3; ++i) t.Set(TacticsField::lineageValues, lineage[static_cast<std::size_t>(i)], i);
        t.SetText(TacticsField::name, "tac" + std::to_string(id));
    }
    void Learn(std::initializer_list<int32_t> tactics) {
        int i = 0;
        for (int32_t t : tactics) Candidate(0).Set(BattekiPersonField::learnedTactics, t, i++);
    }
    CPerson& Officer() { return Person(kOfficer); }
};

TEST_F(TalentGraduationChanges, TheChoicesAreTheUsableLearnedTacticsAndHisOwnWithTheCurrentFirst) {
    SetTactic(10, 5, {1, 1, 1});
    SetTactic(11, 0, {1, 1, 1});   // costs nothing: not offered
    SetTactic(12, -3, {1, 1, 1});  // negative cost: not offered
    SetTactic(13, 7, {1, 1, 1});
    SetTactic(14, 2, {1, 1, 1});
    SetTactic(20, 9, {1, 1, 1});
    struct Case {
        std::vector<int32_t> learned;
        int32_t own, current;
        std::vector<int32_t> want;
    };
    const Case cases[] = {
        {{10, 11, 13}, 20, 20, {20, 13, 10}},          // the current one swaps with the first
        {{10, 11, 12, 13, 14}, 20, 99, {10, 13, 14, 20}},  // current not listed: order kept
        {{-1, -1, -1, -1, -1}, 20, 20, {20}},
        {{10, 13, 14, 10, 13}, 20, 14, {14, 13, 10, 10, 13, 20}},  // at most six, repeats kept
        {{11, 12, -1, -1, -1}, 11, 11, {}},
    };
    for (const Case& k : cases) {
        for (int i = 0; i < 5; ++i) Candidate(0).Set(BattekiPersonField::learnedTactics, -1, i);
        int i = 0;
        for (int32_t t : k.learned) Candidate(0).Set(BattekiPersonField::learnedTactics, t, i++);
        Candidate(0).Set(BattekiPersonField::tactic, k.own);
        Officer().Set(PersonField::tactic, k.current);
        EXPECT_EQ(ListBattekiTacticChoices(*db, Candidate(0)), k.want) << "own " << k.own << " current " << k.current;
    }
}

TEST_F(TalentGraduationChanges, ATacticChangeMovesAnUnsuitedTroopTypeToTheFirstThatSuits) {
    SetTactic(30, 5, {1, 1, 1});  // suits every type
    SetTactic(31, 5, {0, 0, 4});  // only lineage 2: first type 2
    SetTactic(32, 5, {0, 3, 0});  // only lineage 1: first type 1
    SetTactic(33, 5, {0, 0, 0});  // suits no type
    struct Case {
        int32_t tactic, typeBefore;
        int32_t typeAfter;
        bool noticeDue;
    };
    const Case cases[] = {
        {30, 7, 7, false}, {31, 5, 5, false}, {31, 3, 2, true}, {32, 0, 1, true}, {33, 4, 4, false},
    };
    for (const Case& k : cases) {
        Officer().Set(PersonField::troopType, k.typeBefore);
        const BattekiTacticChange c = ApplyBattekiTactic(*db, Officer(), k.tactic);
        EXPECT_TRUE(c.applied);
        EXPECT_EQ(Officer().Get(PersonField::tactic), k.tactic);
        EXPECT_EQ(Officer().Get(PersonField::troopType), k.typeAfter) << "tactic " << k.tactic;
        EXPECT_EQ(c.troopType, k.typeAfter);
        EXPECT_EQ(c.troopTypeChanged, k.noticeDue) << "tactic " << k.tactic << " from " << k.typeBefore;
    }
    // The notice names the officer and the new type; none when nothing moved.
    Officer().Set(PersonField::troopType, 0);
    const BattekiTacticChange moved = ApplyBattekiTactic(*db, Officer(), 31);
    ShowBattekiTroopTypeNotice(*db, Officer(), moved);
    ShowBattekiTroopTypeNotice(*db, Officer(), ApplyBattekiTactic(*db, Officer(), 30));
    ASSERT_EQ(messages.entries.size(), 1u);
    EXPECT_EQ(messages.entries[0].text, "m11244 P760@0 t0=type2");
    // A negative id names no tactic: nothing changes.
    EXPECT_FALSE(ApplyBattekiTactic(*db, Officer(), -1).applied);
    EXPECT_EQ(Officer().Get(PersonField::tactic), 30);
}

TEST_F(TalentGraduationChanges, ATroopTypeTheTacticDoesNotSuitAsksAndNoKeepsBoth) {
    SetTactic(40, 5, {1, 0, 0});  // the current tactic: lineage 0 only
    SetTactic(41, 5, {1, 1, 1});  // the candidate's own tactic
    Candidate(0).Set(BattekiPersonField::tactic, 41);
    struct Case {
        int32_t chosen;
        int answer;  // -1: no question expected
        bool set;
        int32_t tacticAfter, typeAfter;
    };
    const Case cases[] = {
        {3, -1, true, 40, 3},  // lineage 0: suited, no question
        {1, 0, false, 40, 0},  // lineage 1 and "no": both kept
        {2, 1, true, 41, 2},   // lineage 2 and "yes": his own tactic and the type
    };
    for (const Case& k : cases) {
        Officer().Set(PersonField::tactic, 40);
        Officer().Set(PersonField::troopType, 0);
        messages.entries.clear();
        if (k.answer >= 0) messages.answers.push_back(k.answer);
        EXPECT_EQ(ApplyBattekiTroopType(*db, Candidate(0), Officer(), k.chosen), k.set) << k.chosen;
        EXPECT_EQ(Officer().Get(PersonField::tactic), k.tacticAfter) << k.chosen;
        EXPECT_EQ(Officer().Get(PersonField::troopType), k.typeAfter) << k.chosen;
        if (k.answer < 0) {
            EXPECT_TRUE(messages.entries.empty());
        } else {
            ASSERT_EQ(messages.entries.size(), 1u);
            EXPECT_EQ(messages.entries[0].kind, CRecordingMessageService::Kind::Question);
            EXPECT_EQ(messages.entries[0].text, "m5232 t0=tac40 t1=tac41");
        }
    }
    // A type outside 0-17 changes nothing and asks nothing.
    messages.entries.clear();
    EXPECT_FALSE(ApplyBattekiTroopType(*db, Candidate(0), Officer(), 18));
    EXPECT_TRUE(messages.entries.empty());
}

}  // namespace
