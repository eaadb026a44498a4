// Single combat: the start conditions in their order, the chance, card
// strengths, special moves, affinities, exchanges, the computer's choices,
// refills with the three-kinds bonus, the end of a duel, whole duels from
// fixed unit pairs, and the duel run by the program's runner in a battle.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "tests/battle/DuelKit.h"
#include "tests/battle/SceneKit.h"
#include "frame/Game.h"
#include "battle/duel/DuelRunner.h"
#include "battle/duel/SingleCombatRules.h"
#include "battle/setup/PracticeHints.h"
#include "battle/commands/CommandLog.h"
#include "battle/units/OrderQueue.h"
#include "battle/units/UnitManager.h"
#include "battle/scene/BattleHarness.h"
#include "data/GameData.h"
#include "rules/core/SeededRandom.h"

namespace {

using namespace battle;

using dkit::TestCards;
using dkit::TestParams;
using dkit::Unit;

// Builds a play from plain numbers. The strengths go in one by one in the order given, and plays
// are later compared whole, so {9, 4} and {4, 9} are not interchangeable in an expected value.
// Without a third argument the play carries no special move.
SingleCombatPlay Play(int32_t kind, std::vector<int32_t> strengths, int32_t special = kNoCard) {
    SingleCombatPlay p;
    p.kind = static_cast<uint8_t>(kind);
    for (int32_t s : strengths) AddCardToPlay(p, s);
    p.special = static_cast<uint8_t>(special);
    return p;
}

// The salt and the month counter live in the global game data, which outlives a single test. The
// fixture pins both to fixed values before each test and puts the old ones back afterwards, so
// tests that run later do not see 321 and 17.
class DuelTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedSalt = GetGameData().GetProgress(ProgressField::gameSalt);
        savedMonth = GetGameData().GetProgress(ProgressField::monthCounter);
        GetGameData().SetProgress(ProgressField::gameSalt, 321);
        GetGameData().SetProgress(ProgressField::monthCounter, 17);
    }
    void TearDown() override {
        GetGameData().SetProgress(ProgressField::gameSalt, savedSalt);
        GetGameData().SetProgress(ProgressField::monthCounter, savedMonth);
    }
    int32_t savedSalt = 0, savedMonth = 0;
    // GoogleTest builds a new fixture object for each test, so a test may change its cards or
    // parameters without touching the next one.
    DuelCardTable cards = TestCards();
    DuelParams params = TestParams();
};

// --- start --------------------------------------------------------------------------------

TEST_F(DuelTest, EachStartConditionFailingAloneInOrder) {
    // The base case has to pass every condition, or a row below could fail for a reason other than
    // its own change. Slot 0 makes one unit the player's, the war of 95 clears the limit of 90,
    // and the two units target each other.
    DuelStartContext base;
    base.playerSlots = {0, -1};
    DuelUnitView a = Unit(1, 0, 95, 5000), b = Unit(17, 1, 80, 3000);
    a.currentTarget = 17;
    b.currentTarget = 1;
    // This stops the test if the base case already fails, since the rows would then prove nothing.
    ASSERT_EQ(FirstFailingDuelCondition(base, a, b, 0, params), 0);
    struct Row {
        const char* name;
        int32_t expected;
        void (*change)(DuelStartContext&, DuelUnitView&, DuelUnitView&);
    };
    // Each row breaks one thing in a copy of the base case. The lambdas capture nothing, which
    // lets them convert to the plain function pointer in Row. Where two conditions could be hit,
    // the row avoids the earlier one: "both below 90" lowers war and effectiveWar together,
    // because a difference between them is already condition 6, as "war modified" shows. Unit b
    // needs no change there, its war being 80.
    const Row rows[] = {
        {"duel fought", 1, [](DuelStartContext& c, DuelUnitView&, DuelUnitView&) { c.duelFought = 1; }},
        {"skipped", 2, [](DuelStartContext& c, DuelUnitView&, DuelUnitView&) { c.skip = 1; }},
        {"setting 1", 3, [](DuelStartContext& c, DuelUnitView&, DuelUnitView&) { c.duelSetting = 1; }},
        {"no second unit", 4, [](DuelStartContext&, DuelUnitView&, DuelUnitView& b) { b.exists = false; }},
        {"same side", 4, [](DuelStartContext&, DuelUnitView&, DuelUnitView& b) { b.side = 0; }},
        {"grade 0", 6, [](DuelStartContext&, DuelUnitView&, DuelUnitView& b) { b.grade = 0; }},
        {"leader only", 6, [](DuelStartContext&, DuelUnitView& a, DuelUnitView&) { a.flags |= 0x1; }},
        {"gone", 6, [](DuelStartContext&, DuelUnitView&, DuelUnitView& b) { b.flags |= 0x100; }},
        {"confused", 6, [](DuelStartContext&, DuelUnitView& a, DuelUnitView&) { a.flags |= 0x800; }},
        {"999 troops", 6, [](DuelStartContext&, DuelUnitView&, DuelUnitView& b) { b.troops = 999; }},
        {"injured", 6, [](DuelStartContext&, DuelUnitView& a, DuelUnitView&) { a.leaderInjury = 1; }},
        {"war modified", 6, [](DuelStartContext&, DuelUnitView& a, DuelUnitView&) { a.effectiveWar = 96; }},
        {"both below 90", 7, [](DuelStartContext&, DuelUnitView& a, DuelUnitView& b) { a.war = a.effectiveWar = 89; (void)b; }},
        {"no player unit", 8, [](DuelStartContext& c, DuelUnitView&, DuelUnitView&) { c.playerSlots = {5, 6}; }},
        {"other target", 9, [](DuelStartContext&, DuelUnitView& a, DuelUnitView&) { a.currentTarget = 3; }},
        {"both in missile mode", 9, [](DuelStartContext&, DuelUnitView& a, DuelUnitView& b) { a.flags |= 0x100000; b.flags |= 0x100000; }},
    };
    // Every row works on fresh copies, so no change carries over into the next row. The yes-or-no
    // form must agree with the numbered one: any answer other than 0 means that the duel cannot
    // start.
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        DuelStartContext c = base;
        DuelUnitView x = a, y = b;
        r.change(c, x, y);
        EXPECT_EQ(FirstFailingDuelCondition(c, x, y, 0, params), r.expected);
        EXPECT_FALSE(CanStartSingleCombat(c, x, y, 0, params));
    }
    // Several failing: the first in order answers; without player slots condition 8 is not asked.
    DuelStartContext c = base;
    c.skip = 1;
    DuelUnitView x = a;
    // Ten troops alone would give 6, as the 999 troops row shows. With skip set as well the answer
    // is 2, so the conditions are asked in ascending order and the first failure is returned.
    x.troops = 10;
    EXPECT_EQ(FirstFailingDuelCondition(c, x, b, 0, params), 2);
    c = base;
    c.playerSlots = {-1, -1};
    EXPECT_EQ(FirstFailingDuelCondition(c, a, b, 0, params), 0);
    // One unit in missile mode is enough to go on; the duel setting -1 allows duels.
    x = a;
    x.flags |= 0x100000;
    c.duelSetting = -1;
    EXPECT_EQ(FirstFailingDuelCondition(c, x, b, 0, params), 0);
}

// Checks where the tips shortcut stands in the order: after the first conditions, before the
// checks of the units, and switched off by the battle mode or by a cleared tipsOn.
TEST_F(DuelTest, TheTipsShortcutAnswersAtOnceOutsideOnlineBattles) {
    DuelStartContext c;
    c.tipsAvailable = c.tipsOn = true;
    DuelUnitView a = Unit(1, 0, 50, 10), b = Unit(17, 1, 50, 10);  // would fail conditions 6 and on
    EXPECT_EQ(FirstFailingDuelCondition(c, a, b, 1, params), 0);
    c.battleMode = 2;
    EXPECT_EQ(FirstFailingDuelCondition(c, a, b, 1, params), 6);
    // The battle mode goes back to 0 first, so the next answer of 6 is owed to tipsOn alone.
    c.battleMode = 0;
    c.tipsOn = false;
    EXPECT_EQ(FirstFailingDuelCondition(c, a, b, 1, params), 6);
    c.tipsOn = true;
    // The shortcut is fully switched on again here, yet a duel already fought answers 1. The rule
    // of one duel a battle therefore holds under the tips too.
    c.duelFought = 1;
    EXPECT_EQ(FirstFailingDuelCondition(c, a, b, 1, params), 1) << "the first conditions still hold";
}

TEST_F(DuelTest, TheChanceFigure) {
    // S: war 95, 5000 troops; W: war 80, 3000 troops; grades 6 and 6.
    // t1 = min(10, -5), t2 = min(20, 40), t3 = min(30, -20); war part 5 x (0 + 1 + 1):
    // (10 - 20 + 20 - 5) x 12 / 6 - 5 = 5 before the ruler and dislike terms.
    struct Row { const char* name; bool sDislikes, wDislikes, wRuler; int32_t mode; int32_t k; };
    // Read against the plain 5, each dislike adds 7: 12 with one, 19 with both. A ruler as the
    // weaker unit takes 11 off, so 19 becomes 8, while 5 stops at 0 instead of going to -6. In
    // mode 1 the same flags leave the plain 5.
    const Row rows[] = {
        {"plain", false, false, false, 0, 5},          {"S dislikes W", true, false, false, 0, 12},
        {"both dislike", true, true, false, 0, 19},    {"both dislike, W a ruler", true, true, true, 0, 8},
        {"online: no dislike, no ruler", true, true, true, 1, 5}, {"W a ruler", false, false, true, 0, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        DuelStartContext c;
        c.battleMode = r.mode;
        DuelUnitView s = Unit(1, 0, 95, 5000), w = Unit(17, 1, 80, 3000);
        // The grades enter the figure, so both are set to the 6 that the worked sum above assumes.
        s.grade = w.grade = 6;
        s.dislikesOther = r.sDislikes;
        w.dislikesOther = r.wDislikes;
        w.isRuler = r.wRuler;
        EXPECT_EQ(DuelChanceFigure(c, s, w, params), r.k);
    }
}

// The roll must be repeatable, so it is computed from keys and not drawn from a running generator.
// The test works out the same roll itself and compares the answers over 200 counter values.
TEST_F(DuelTest, TheRollIsKeyedByTheCounterAndTheStrongerUnitsTroops) {
    DuelStartContext c;
    DuelUnitView a = Unit(1, 0, 95, 5000), b = Unit(17, 1, 80, 3000);
    a.grade = b.grade = 30;
    a.currentTarget = 17;
    b.currentTarget = 1;
    const int32_t k = DuelChanceFigure(c, a, b, params);
    // A figure of 0 would let no roll pass, and one at the top would let nearly all pass. The
    // counts at the end need both outcomes, so the figure must lie in between.
    ASSERT_GT(k, 0);
    ASSERT_LT(k, 99);
    int32_t duels = 0, keyMatters = 0;
    for (int32_t counter = 0; counter < 200; ++counter) {
        c.runningCounter = counter;
        // The keys are the running counter and the troops of a, the stronger unit with war 95. The
        // duel starts when the roll is below the chance figure.
        const bool expected = SeededRandom(99, counter, a.troops, 0, 0) < k;
        EXPECT_EQ(FirstFailingDuelCondition(c, a, b, 1, params) == 0, expected) << counter;
        // The unit order does not change who is the stronger one.
        EXPECT_EQ(FirstFailingDuelCondition(c, b, a, 1, params) == 0, expected) << counter;
        duels += expected;
        // Counts the counters for which b's 3000 troops as the key would have given another
        // answer. If there were none, the comparison above could not tell which unit's troops are
        // used.
        keyMatters += expected != (SeededRandom(99, counter, b.troops, 0, 0) < k);
    }
    EXPECT_GT(duels, 0);
    EXPECT_LT(duels, 200);
    EXPECT_GT(keyMatters, 0) << "the weaker unit's troops would give other answers";
}

// --- cards --------------------------------------------------------------------------------

TEST_F(DuelTest, CardStrengthWeights) {
    // The seven weights stand for the strengths 3 to 9, so w[0] is the weight of a 3 and w[6] that
    // of a 9. The highest weight sits at a centre strength that depends on the two war values and
    // the bonus.
    struct Row { const char* name; int32_t top, bonus, own, other; std::array<int32_t, 7> w; };
    // From the centre outwards the weight falls by 26 a step and stops at 0: 100, 74, 48, 22, then
    // 0 instead of -4. At equal war with bonus 1 the centre is w[4], a strength of 7. For 95
    // against 80 it is w[6], and what would lie above a 9 is cut off.
    const Row rows[] = {
        {"equal war", 100, 1, 70, 70, {0, 22, 48, 74, 100, 74, 48}},
        {"lower war", 100, 0, 60, 80, {100, 74, 48, 22, 0, 0, 0}},
        {"war 95 against 80", 100, 1, 95, 80, {0, 0, 0, 22, 48, 74, 100}},
        {"80 against 95: bonuses 0 and 2 lowered to 0 and 1", 100, 1, 80, 95, {100, 74, 48, 22, 0, 0, 0}},
        {"90 against 95: bonuses 1 and 2 kept", 100, 1, 90, 95, {0, 22, 48, 74, 100, 74, 48}},
        {"90 against 95 without bonus", 100, 0, 90, 95, {0, 0, 22, 48, 74, 100, 74}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        DuelParams p = params;
        p.weightTop = r.top;
        p.warBonus = r.bonus;
        EXPECT_EQ(CardStrengthWeights(p, r.own, r.other), r.w);
    }
}

TEST_F(DuelTest, DrawnStrengthsFollowTheWeightsAndTheFallback) {
    DuelParams p = params;
    // One step from the centre costs 26, so a top of 26 leaves 0 for both neighbours. Every draw
    // must then give the centre, whatever the counter.
    p.weightTop = 26;  // only the centre strength has weight
    for (int32_t counter = 0; counter < 50; ++counter) EXPECT_EQ(DrawCardStrength(p, 50, 50, counter), 5);
    p.weightTop = 0;  // every weight 0: 99 for strength 3, 1 for 4
    int32_t threes = 0;
    for (int32_t counter = 0; counter < 300; ++counter) {
        const int32_t s = DrawCardStrength(p, 50, 50, counter);
        ASSERT_TRUE(s == 3 || s == 4) << s;
        threes += s == 3;
    }
    // With one chance in a hundred for a 4, some 3 of the 300 draws should be 4s. The bound leaves
    // room for 15.
    EXPECT_GE(threes, 285);
    // The walk goes from 9 down: a roll below w(9) draws 9.
    p = params;
    // For 95 against 80 the weights are 0, 0, 0, 22, 48, 74, 100 with a sum of 244, so the roll
    // runs from 0 to 243. Rolls below 100 draw a 9, 100 to 173 an 8, 174 to 221 a 7, and the rest
    // a 6. The sum is written out in the roll, so it holds just as long as the test parameters
    // give these weights.
    for (int32_t counter = 0; counter < 200; ++counter) {
        const std::array<int32_t, 7> w = CardStrengthWeights(p, 95, 80);
        const int32_t r = SeededRandom(22 + 48 + 74 + 100 - 1, counter, 95, 80, 0);
        const int32_t expected = r < w[6] ? 9 : r < w[6] + w[5] ? 8 : r < w[6] + w[5] + w[4] ? 7 : 6;
        EXPECT_EQ(DrawCardStrength(p, 95, 80, counter), expected) << counter;
    }
}

TEST_F(DuelTest, TheSpecialMoveChance) {
    struct Row { int32_t own, other; bool flag; int32_t expected; };
    // Two of the rows traced: 80 against 90 is 8 - 30 / 10 = 5. For 10 against 99 the war term is
    // -267 / 10 = -26, and 8 - 26 = -18 is raised to 0. The flag takes the 9 of the second row to
    // 14, a gain of 5.
    const Row rows[] = {
        {80, 90, false, 5},   // 8 + (80 - 90) x 3 / 10
        {90, 80, false, 9},   // no war term when the own war is higher
        {90, 80, true, 14},   // the special-move flag adds parameter 262
        {10, 99, false, 0},   // never below 0
    };
    for (const Row& r : rows) {
        DuelUnitView o = Unit(1, 0, r.own, 2000), p = Unit(2, 1, r.other, 2000);
        o.specialMove = r.flag;
        EXPECT_EQ(GetSpecialMoveChance(params, o, p), r.expected) << r.own << " " << r.other;
    }
}

// The kinds beat each other in a ring: 0 beats 1, 1 beats 2 and 2 beats 0. Each kind is looked up
// through its type, and the answer comes back as one value for each side.
TEST_F(DuelTest, TheAffinityRule) {
    DuelCardTable t = TestCards();
    // Kind 5 is added with a type that no affinity row has a column for, so a lookup in its
    // direction gives 4 and one in the other direction gives 0.
    t.present[5] = true;
    t.type[5] = 9;  // a type outside the table
    t.affinity[5] = {4, 4, 4, 4, 4, 4, 4, 4};
    struct Row { int32_t a, b, va, vb; };
    // A win gives the winner its table value and the loser the same value negated: for 5 against 0
    // the table holds 4 and 0, and the answer is 4 and -4. Equal kinds give both sides the same
    // positive value, 2 each. A kind without a record, such as 6 or 40, gives 0 to both.
    const Row rows[] = {
        {0, 1, 3, -3}, {1, 0, -3, 3}, {0, 0, 2, 2}, {2, 0, 3, -3},
        {5, 0, 4, -4},   // 5's value against type 0 is 4; 0's against type 9 is 0
        {0, 6, 0, 0},    // no record
        {0, 40, 0, 0},
    };
    for (const Row& r : rows) {
        int32_t va = 0, vb = 0;
        GetCardAffinity(t, r.a, r.b, va, vb);
        EXPECT_EQ(va, r.va) << r.a << " " << r.b;
        EXPECT_EQ(vb, r.vb) << r.a << " " << r.b;
    }
}

TEST_F(DuelTest, HandOrderAndCardOperations) {
    DuelHand h = {DuelCard{2, 5}, DuelCard{0, 3}, DuelCard{0, 8}, DuelCard{1, 4}, DuelCard{0, 8}};
    // Cards are grouped by kind, and inside a kind the stronger card comes first. Equal cards stay
    // as separate cards: both 8s are still there afterwards.
    SortHand(cards, h, 5);
    EXPECT_EQ(h, (DuelHand{DuelCard{0, 8}, DuelCard{0, 8}, DuelCard{0, 3}, DuelCard{1, 4}, DuelCard{2, 5}}));
    EXPECT_EQ(CountCardsOfKind(h, 5, 0), 3);
    EXPECT_EQ(CountMostOfOneKind(h, 5), 3);
    EXPECT_TRUE(HandContainsCard(h, 5, 1, 4));
    // With a count of 3 the search ends before index 3, where the 1 with strength 4 now stands.
    // The count, not the array size, sets the limit of a hand.
    EXPECT_FALSE(HandContainsCard(h, 3, 1, 4)) << "only the held cards count";
    int32_t n = 5;
    // Removal moves the later cards down, lowers the count through the reference and leaves an
    // empty card in the freed last place. The order is kept, so a sorted hand needs no new sort.
    EXPECT_TRUE(RemoveCardFromHand(h, n, 0, 3));
    EXPECT_EQ(n, 4);
    EXPECT_EQ(h, (DuelHand{DuelCard{0, 8}, DuelCard{0, 8}, DuelCard{1, 4}, DuelCard{2, 5}, DuelCard{}}));
    // The card is gone by now, so a second removal reports false.
    EXPECT_FALSE(RemoveCardFromHand(h, n, 0, 3));
    SingleCombatPlay p = Play(0, {8, 8});
    EXPECT_EQ(SumPlayStrength(p), 16);
    EXPECT_EQ(CountPlayCards(p), 2);
    // Of two equal cards just one goes. The other stays in the first place, and the second becomes
    // kNoCard.
    EXPECT_TRUE(RemoveCardFromPlay(p, 8));
    EXPECT_EQ(p.strength[0], 8);
    EXPECT_EQ(p.strength[1], kNoCard);
    // From here h holds 0, 0, 1 and 2 in four places. The checks with a count of 1 see just the
    // first 0, which decides their answers: a 1 loses to it, and a 0 ties with it.
    EXPECT_TRUE(BeatsAnyCard(cards, 0, h, n));   // 0 beats the 1
    EXPECT_TRUE(TiesAnyCard(cards, 2, h, n));
    EXPECT_TRUE(LosesToAnyCard(cards, 1, h, 1)) << "1 loses to the 0";
    EXPECT_FALSE(LosesToAnyCard(cards, 0, h, 1)) << "0 against 0 ties";
}

TEST_F(DuelTest, ExchangeCases) {
    // The change is given for A first, then B. The two figures always cancel out in these rows,
    // since one side gains what the other loses.
    struct Row { const char* name; SingleCombatPlay a, b; std::array<int32_t, 2> change; };
    // Equal kinds compare totals: 8 + 3 against 9 gives A 2. On an affinity win the winner's total
    // counts twice and the loser's cards do not matter: 4 gives 8 even against two 9s. A strike
    // doubles the own total beforehand, so 5 counts as 10, which gives 20 on a win and 10 - 9 = 1
    // on a tie. A counter turns the result round: losing to a 6 brings 12, while winning costs the
    // opponent's 6. A missing play loses the opponent's plain total.
    const Row rows[] = {
        {"same kind, higher total wins the difference", Play(0, {8, 3}), Play(0, {9}), {2, -2}},
        {"same kind, B higher", Play(1, {4}), Play(1, {6, 5}), {-7, 7}},
        {"equal strengths: A wins nothing", Play(2, {5}), Play(2, {5}), {0, 0}},
        {"win on affinity: twice the own power", Play(0, {4}), Play(1, {9, 9}), {8, -8}},
        {"B wins on affinity", Play(0, {9}), Play(2, {3}), {-6, 6}},
        {"counter losing on affinity gains the doubled power", Play(0, {6}), Play(1, {9}, kSpecialCounter), {-12, 12}},
        {"counter tying gains the opponent's power", Play(1, {7}), Play(1, {9}, kSpecialCounter), {-7, 7}},
        {"counter winning on affinity loses the opponent's power", Play(1, {5}, kSpecialCounter), Play(2, {6}), {-6, 6}},
        {"strike multiplies the power", Play(0, {5}, kSpecialStrike), Play(1, {9}), {20, -20}},
        {"strike on a tie", Play(0, {5}, kSpecialStrike), Play(0, {9}), {1, -1}},
        {"strike losing on affinity gains nothing", Play(0, {9}, kSpecialStrike), Play(2, {1}), {-2, 2}},
        {"no play", SingleCombatPlay{}, Play(0, {4}), {-4, 4}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(ResolveExchange(cards, params, r.a, r.b), r.change);
    }
}

TEST_F(DuelTest, TheComputerPlaysABeatingKindWithAllItsCardsThenTiesThenAnything) {
    const DuelHand own = {DuelCard{0, 9}, DuelCard{0, 4}, DuelCard{1, 7}, DuelCard{2, 3}, DuelCard{}};
    // A side view holds a pointer to the hand, the number of cards held, the strike and counter
    // still available, and the life. The hand is not copied, so it must live as long as the view.
    DuelSideView o{&own, 4, {0, 0}, 100};
    struct Row { const char* name; DuelHand other; int32_t count; std::vector<SingleCombatPlay> allowed; };
    const Row rows[] = {
        // Only kind 0 beats a hand of 1s: both 0s, in hand order.
        {"beats", {DuelCard{1, 5}}, 1, {Play(0, {9, 4})}},
        // Against a 0 and a 2: the 1 beats the 2 and the 2 beats the 0; the 0s beat nothing.
        {"two beating kinds", {DuelCard{0, 5}, DuelCard{2, 5}}, 2, {Play(1, {7}), Play(2, {3})}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        DuelSideView other{&r.other, r.count, {0, 0}, 100};
        // The draw counter is a key of the computer's roll. Twenty values reach different rolls,
        // and each must end in one of the allowed plays. Which of two beating kinds comes up is
        // left open.
        for (int32_t dc = 0; dc < 20; ++dc) {
            const SingleCombatPlay p = ChooseSingleCombatPlay(cards, o, other, 0, dc);
            bool ok = false;
            // The plays are compared whole, so the order of the cards and the absence of a special
            // move count as well as the kind.
            for (const SingleCombatPlay& a : r.allowed) ok |= p == a;
            EXPECT_TRUE(ok) << dc << " kind " << int(p.kind);
        }
    }
    // 2s against a lone 1 only lose: without a beating or tying kind the whole hand is drawn from.
    // With a tie available the tie is played.
    const DuelHand twos = {DuelCard{2, 6}, DuelCard{2, 5}, DuelCard{}, DuelCard{}, DuelCard{}};
    // Although these cards can only lose to the 1, the computer still has to play. Both 2s come
    // out together, as every card of the chosen kind is played.
    DuelSideView t{&twos, 2, {0, 0}, 100};
    const DuelHand ones = {DuelCard{1, 5}, DuelCard{}, DuelCard{}, DuelCard{}, DuelCard{}};
    DuelSideView oneSide{&ones, 1, {0, 0}, 100};
    EXPECT_EQ(ChooseSingleCombatPlay(cards, t, oneSide, 0, 3), Play(2, {6, 5}));
    // The 2 would lose to the 1 and the own 1 ties with it, so no value of the draw counter may
    // bring out the stronger 6.
    const DuelHand mixed = {DuelCard{2, 6}, DuelCard{1, 5}, DuelCard{}, DuelCard{}, DuelCard{}};
    DuelSideView m{&mixed, 2, {0, 0}, 100};
    for (int32_t dc = 0; dc < 10; ++dc) EXPECT_EQ(ChooseSingleCombatPlay(cards, m, oneSide, 0, dc), Play(1, {5})) << "the tie";
}

// The computer uses a special move when a count of favourable circumstances is above a keyed roll.
// The test repeats the roll and adds up the outcomes, so that both using and holding back a move
// are known to occur.
TEST_F(DuelTest, StrikeAndCounterChoicesFollowTheirKeyedRolls) {
    // Own: two 0s and a 1 against the other's 1s: kind 0 beats, two candidate cards.
    const DuelHand own = {DuelCard{0, 9}, DuelCard{0, 4}, DuelCard{1, 7}, DuelCard{}, DuelCard{}};
    const DuelHand other = {DuelCard{1, 5}, DuelCard{1, 3}, DuelCard{}, DuelCard{}, DuelCard{}};
    int32_t strikes = 0, counters = 0;
    for (int32_t dc = 0; dc < 60; ++dc) {
        // Strike: m = 1 + (most of one kind 2 > 1) + (no counter on the other side) = 3.
        DuelSideView o{&own, 3, {1, 0}, 100};
        DuelSideView p{&other, 2, {0, 0}, 100};
        // The second argument keeps the two rolls apart: 0 for the strike and 1 for the counter.
        // With a figure of 3 the strike is used on rolls of 0, 1 and 2.
        const bool strike = 3 > SeededRandom(5, 0, dc, 2, 0);
        const SingleCombatPlay s = ChooseSingleCombatPlay(cards, o, p, 0, dc);
        EXPECT_EQ(s.special, strike ? kSpecialStrike : kNoCard) << dc;
        strikes += strike;
        // Counter: m = 1 + (other has strike) + (round 4) + (other's most of one kind 2 > 1) + (own life higher) = 5.
        DuelSideView oc{&own, 3, {0, 1}, 120};
        DuelSideView pc{&other, 2, {1, 0}, 80};
        // All five circumstances hold here, and a roll of 5 still holds the counter back. That is
        // why the final count of counters must stay below 60.
        const bool counter = 5 > SeededRandom(5, 1, dc, 2, 0);
        const SingleCombatPlay c = ChooseSingleCombatPlay(cards, oc, pc, 4, dc);
        EXPECT_EQ(c.special, counter ? kSpecialCounter : kNoCard) << dc;
        // A counter plays a kind that loses to the other's 1s; none does (the 0s beat them), so
        // the tying kind, the 1, is played.
        if (counter) {
            EXPECT_EQ(c.kind, 1) << dc;
        }
        counters += counter;
    }
    EXPECT_GT(strikes, 0);
    EXPECT_LT(strikes, 60);
    EXPECT_GT(counters, 0);
    EXPECT_LT(counters, 60);
}

// --- the duel -----------------------------------------------------------------------------

class DuelFlowTest : public DuelTest {
protected:
    // The members of the base fixture are built first, so cards and params are ready when the duel
    // takes them.
    CBtlSingleCombatUI duel{cards, params};
    // Side B always gets the side that A does not have. A failed ASSERT leaves this helper alone,
    // so the calling test goes on running after it.
    void SetUpDuel(int32_t sideA = 0) {
        ASSERT_EQ(duel.SetupDuel(sideA, Unit(3, sideA, 92, 4000), Unit(20, 1 - sideA, 85, 3500), 0, 1, 1), 1);
    }
};

TEST_F(DuelFlowTest, SetUpDealsSortedHandsAndMarksOneKindEach) {
    SetUpDuel();
    EXPECT_EQ(duel.life, (std::array<int32_t, 2>{100, 100}));
    // Five cards for each of two sides make ten draws, each of which moves the counter on. Later
    // draws and the computer's choices are keyed by it.
    EXPECT_EQ(duel.drawCounter, 10);
    for (int32_t s = 0; s < 2; ++s) {
        EXPECT_EQ(duel.handCount[static_cast<std::size_t>(s)], 5);
        // Comparing each card with its right neighbour is enough to show that the whole hand is in
        // order.
        for (int32_t i = 0; i + 1 < 5; ++i)
            EXPECT_LE(CompareSingleCombatCards(cards, duel.hand[static_cast<std::size_t>(s)][static_cast<std::size_t>(i)],
                                               duel.hand[static_cast<std::size_t>(s)][static_cast<std::size_t>(i + 1)]),
                      0);
        int32_t marked = 0;
        // Setup already counts one kind as used for each side. This brings the three-kinds bonus
        // closer, because two other kinds are then enough to complete the set.
        for (int32_t k = 0; k < 3; ++k) marked += duel.kindUsed[static_cast<std::size_t>(s)][static_cast<std::size_t>(k)];
        EXPECT_EQ(marked, 1);
    }
    EXPECT_EQ(duel.roundWinner, (std::array<int32_t, 5>{-1, -1, -1, -1, -1}));
    // Without both officers nothing is marked.
    DuelUnitView a = Unit(3, 0, 92, 4000);
    // One missing person is enough to leave both sides unmarked. The same object is set up a
    // second time here, so setup must also clear the marks of the first duel.
    a.hasPerson = false;
    ASSERT_EQ(duel.SetupDuel(0, a, Unit(20, 1, 85, 3500), 0, 1, 1), 1);
    EXPECT_EQ(duel.kindUsed, (std::array<std::array<int32_t, 3>, 2>{}));
}

TEST_F(DuelFlowTest, AnOnlineDuelIsNotFoughtHere) {
    // The fourth argument marks the online duel. Setup answers 0 for it instead of the usual 1,
    // and no duel is prepared.
    EXPECT_EQ(duel.SetupDuel(0, Unit(3, 0, 92, 4000), Unit(20, 1, 85, 3500), 1, 1, 1), 0);
}

TEST_F(DuelFlowTest, RefillsAndTheThreeKindsBonus) {
    SetUpDuel();
    // Round 0: A (side 0) plays the 0s and wins, B plays its single 1 and loses.
    duel.hand[0] = {DuelCard{0, 9}, DuelCard{0, 4}, DuelCard{1, 7}, DuelCard{2, 3}, DuelCard{2, 2}};
    duel.hand[1] = {DuelCard{1, 5}, DuelCard{2, 6}, DuelCard{2, 6}, DuelCard{2, 4}, DuelCard{2, 3}};
    // The kind marked by setup is cleared, or round 0 could move towards the bonus too early.
    // Without specials the gain can be worked out from the strengths alone.
    duel.kindUsed = {};
    duel.special = {};
    // The plays are written straight into round 0 and PlayRound is left out. ResolveRound takes
    // them from there, and EndRound then does the refill and moves to the next round.
    duel.plays[0][0] = Play(0, {9, 4});
    duel.plays[0][1] = Play(1, {5});
    duel.ResolveRound();
    EXPECT_EQ(duel.lastWinner, 0);
    // Kind 0 beats kind 1, so A's 9 + 4 = 13 counts twice. The 26 points move from B to A, which
    // turns 100 and 100 into 126 and 74.
    EXPECT_EQ(duel.roundGain[0], 26);
    EXPECT_EQ(duel.life, (std::array<int32_t, 2>{126, 74}));
    duel.EndRound();
    EXPECT_EQ(duel.handCount[0], 3) << "the winner keeps its remaining cards";
    EXPECT_EQ(duel.handCount[1], 5) << "the loser refills to five";
    EXPECT_EQ(duel.round, 1);
    // Round 1: A has played 0 and now plays 1 and 2 over the rounds: all three kinds used.
    duel.hand[0] = {DuelCard{1, 7}, DuelCard{2, 3}, DuelCard{2, 2}, DuelCard{}, DuelCard{}};
    duel.handCount[0] = 3;
    // Kinds 0 and 1 are set as used, so playing the 2s in this round completes the set, whoever
    // wins it.
    duel.kindUsed[0] = {1, 1, 0};
    duel.plays[1][0] = Play(2, {3, 2});
    duel.plays[1][1] = Play(duel.hand[1][0].kind, {duel.hand[1][0].strength});
    duel.ResolveRound();
    duel.EndRound();
    // The bonus takes effect at the refill: the kept card and the new ones are doubled, and the
    // hand goes back to five cards. A winner without the bonus would keep just what it had left,
    // as round 0 showed.
    EXPECT_EQ(duel.bonusActive[0], 1);
    EXPECT_EQ(duel.handCount[0], 5) << "refilled to five whatever the round gave";
    bool seven = false;
    for (const DuelCard& c : duel.hand[0]) {
        // A doubled strength is even, so one odd card would show that the doubling missed it.
        EXPECT_EQ(c.strength % 2, 0) << "doubled";
        seven |= c == DuelCard{1, 14};
    }
    EXPECT_TRUE(seven) << "the kept 7 doubled to 14";
    // Round 2: a card other than the 14 is played; at the refill the kept strengths are halved back.
    DuelCard other{};
    // Picks a card that is not the 14, because the 14 has to stay in the hand to show what the
    // next refill does to it.
    for (const DuelCard& c : duel.hand[0])
        if (!(c == DuelCard{1, 14})) other = c;
    duel.plays[2][0] = Play(other.kind, {other.strength});
    duel.plays[2][1] = Play(duel.hand[1][0].kind, {duel.hand[1][0].strength});
    duel.ResolveRound();
    duel.EndRound();
    // The doubling lasts for one round: the kept 14 is a 7 again after this refill. The
    // bonusActive mark stays set, which keeps the bonus from being given a second time.
    EXPECT_EQ(duel.bonusHalved[0], 1);
    EXPECT_TRUE(HandContainsCard(duel.hand[0], duel.handCount[0], 1, 7));
    EXPECT_FALSE(HandContainsCard(duel.hand[0], duel.handCount[0], 1, 14));
    EXPECT_EQ(duel.bonusActive[0], 1) << "once per duel";
}

TEST_F(DuelFlowTest, ADecisiveLeadEndsTheDuelAndATieHasNoWinner) {
    SetUpDuel();
    duel.round = 2;
    // A life of 0 is already decisive. RunDuel must notice this before playing a round, so the
    // round number stays at 2.
    duel.life = {200, 0};
    EXPECT_EQ(duel.RunDuel(), -1);
    EXPECT_EQ(duel.round, 2) << "no further round";
    SingleCombatResult r;
    duel.GetDuelResult(r);
    // The result holds the winner's unit, the loser's unit and the difference of their lives: unit
    // 3 with 200 against unit 20 with 0.
    EXPECT_EQ(r, (SingleCombatResult{3, 20, 200}));
    duel.life = {100, 100};
    // Equal lives give -1 for both units and a difference of 0, so a caller must check the winner
    // before using it as a unit index.
    duel.GetDuelResult(r);
    EXPECT_EQ(r, (SingleCombatResult{-1, -1, 0}));
    // Without units nothing is written.
    CBtlSingleCombatUI empty(cards, params);
    empty.ResetDuel();
    // The values 5, 6 and 7 are there to be recognised afterwards. A duel that was never set up
    // must leave the caller's result as it was.
    SingleCombatResult keep{5, 6, 7};
    empty.GetDuelResult(keep);
    EXPECT_EQ(keep, (SingleCombatResult{5, 6, 7}));
}

// A scripted side A: the given plays, round by round.
class ScriptedChooser final : public IDuelChooser {
public:
    // The script is indexed by the duel's own round number. Past its end an empty play is
    // returned, which has no cards.
    SingleCombatPlay ChoosePlay(const CBtlSingleCombatUI& d, int32_t) override {
        return d.round < static_cast<int32_t>(plays.size()) ? plays[static_cast<std::size_t>(d.round)] : SingleCombatPlay{};
    }
    std::vector<SingleCombatPlay> plays;
};

TEST_F(DuelFlowTest, AScriptedSideAPlaysItsCardsAndAnImpossiblePlayFallsBackToTheComputer) {
    ScriptedChooser script;
    // The duel gets a pointer to the script, so the plays can still be filled in after setup. They
    // have to be, because the first card is known only once the hands are dealt.
    ASSERT_EQ(duel.SetupDuel(0, Unit(3, 0, 92, 4000), Unit(20, 1, 85, 3500), 0, 0, 1, &script), 1);
    const DuelCard first = duel.hand[0][0];
    // The second play names a kind and a strength that no hand can hold, so it has to be refused
    // in round 1.
    script.plays = {Play(first.kind, {first.strength}), Play(7, {99})};
    duel.PlayRound();
    EXPECT_EQ(duel.plays[0][0], Play(first.kind, {first.strength}));
    duel.ResolveRound();
    duel.EndRound();
    duel.PlayRound();
    EXPECT_EQ(duel.refusedPlays, 1);
    EXPECT_NE(duel.plays[1][0].kind, 7);
    // The computer's rule is asked again with the present hands and draw counter. The comparison
    // works because PlayRound leaves both as they were when it made the choice.
    EXPECT_EQ(duel.plays[1][0], ChooseSingleCombatPlay(cards, duel.SideView(0), duel.SideView(1), 1, duel.drawCounter));
}

// Turns a finished duel into one line of text, so a whole course can be compared at once and a
// mismatch shows the round in which it began. Just the rounds that were really fought are written,
// resultCount of them.
std::string Describe(const CBtlSingleCombatUI& d) {
    std::string s;
    auto play = [](const SingleCombatPlay& p) {
        std::string t = std::to_string(p.kind == kNoCard ? -1 : p.kind) + "[";
        for (uint8_t x : p.strength)
            if (x != kNoCard) t += std::to_string(x) + ",";
        return t + "]" + (p.special == kNoCard ? "" : p.special == kSpecialStrike ? "S" : "C");
    };
    for (int32_t r = 0; r < d.resultCount; ++r)
        s += play(d.plays[static_cast<std::size_t>(r)][0]) + "/" + play(d.plays[static_cast<std::size_t>(r)][1]) + " w" +
             std::to_string(d.roundWinner[static_cast<std::size_t>(r)]) + " g" + std::to_string(d.roundGain[static_cast<std::size_t>(r)]) + "; ";
    SingleCombatResult res;
    d.GetDuelResult(res);
    return s + "life " + std::to_string(d.life[0]) + "/" + std::to_string(d.life[1]) + " result " + std::to_string(res.winner) +
           " " + std::to_string(res.loser) + " " + std::to_string(res.lifeDifference);
}

TEST_F(DuelFlowTest, WholeDuelsFromFixedPairs) {
    // Unit 1 is always side A and unit 18 side B, while the lives and plays are stored by side
    // number. With sideA 1, unit 1 therefore owns the second figure of each pair. The special flag
    // is given to unit 1 alone.
    struct Pair { int32_t sideA, warA, troopsA, warB, troopsB; bool special; };
    const Pair pairs[] = {
        {0, 92, 4000, 85, 3500, false}, {1, 99, 8000, 60, 1200, false}, {0, 70, 2000, 95, 9000, false},
        {0, 90, 5000, 90, 5000, false}, {1, 100, 30000, 100, 30000, true}, {0, 95, 1000, 94, 1000, true},
        {1, 75, 2500, 91, 2500, false}, {0, 93, 6000, 88, 3000, true},
    };
    std::vector<std::string> got;
    for (const Pair& p : pairs) {
        DuelUnitView a = Unit(1, p.sideA, p.warA, p.troopsA), b = Unit(18, 1 - p.sideA, p.warB, p.troopsB);
        a.specialMove = p.special;
        CBtlSingleCombatUI d(cards, params);
        d.ResetDuel();
        ASSERT_EQ(d.SetupDuel(p.sideA, a, b, 0, 1, 1), 1);
        EXPECT_EQ(d.RunDuel(), -1);
        got.push_back(Describe(d));
        // The same duel again is identical.
        CBtlSingleCombatUI again(cards, params);
        again.ResetDuel();
        ASSERT_EQ(again.SetupDuel(p.sideA, a, b, 0, 1, 1), 1);
        again.RunDuel();
        EXPECT_EQ(Describe(again), got.back());
        // Life passes between the sides: the total stays 200.
        EXPECT_EQ(d.life[0] + d.life[1], 200);
    }
    // Each round's plays (kind[strengths] with S strike, C counter; side 0 first), the round's
    // winner and gain, the lives and the result.
    const std::vector<std::string> expected = {
        "2[9,9,7,7,]/2[8,6,5,3,] w0 g10; 0[9,]C/0[7,5,5,3,]C w2 g-1; 1[18,18,14,]S/2[8,] w0 g200; life 310/-110 result 1 18 420",
        "0[4,3,3,]/1[9,7,]S w0 g20; 2[3,]/0[9,7,]S w0 g6; 1[4,]/2[9,8,8,]C w1 g8; 1[10,10,]/0[16,16,14,] w1 g92; 1[4,3,]/2[8,] w0 g14; life 40/160 result 1 18 120",
        "1[5,4,]/1[8,6,6,]C w1 g9; 2[6,4,4,]/2[9,] w0 g5; 0[5,4,]/2[6,6,]S w1 g48; 2[12,6,]/0[9,8,]C w1 g36; 0[4,3,3,]/0[18,18,]S w1 g62; life -50/250 result 18 1 300",
        "0[9,9,9,]S/2[9,9,6,]S w1 g96; 0[8,]S/0[6,]C w1 g16; life -12/212 result 18 1 224",
        "2[9,7,7,]S/1[8,8,]S w1 g64; 1[9,8,6,]C/0[6,]C w2 g-1; 2[6,]/2[9,7,] w1 g10; 0[9,9,8,]/1[18,18,16,14,] w0 g52; 2[16,12,]/0[8,8,]C w1 g56; life 22/178 result 1 18 156",
        "1[8,]S/2[8,7,7,]C w1 g32; 2[9,7,]/1[8,] w1 g16; 0[9,8,8,]C/0[18,16,16,16,]S w0 g132; 1[18,]/2[8,6,]C w1 g36; 1[9,]/1[9,7,7,] w1 g14; life 134/66 result 1 18 68",
        "1[8,]C/0[5,5,3,3,]S w0 g64; 0[9,9,7,]S/1[6,3,3,] w0 g100; life 264/-64 result 18 1 328",
        "1[9,8,7,]S/2[4,] w0 g96; 0[8,6,]/1[5,]C w1 g28; 1[9,8,8,]C/0[8,7,6,4,] w0 g50; life 218/-18 result 1 18 236",
    };
    EXPECT_EQ(got, expected);
}

// --- the runner in a battle ---------------------------------------------------------------

class BattleDuelTest : public SceneWorld {};

TEST_F(BattleDuelTest, TwoLeadersFacingEachOtherDuelOnceAndTheResultIsRecorded) {
    ASSERT_EQ(harness->Start(*setup), 1);
    UnitManager& units = harness->Units();
    CUnitFormation* a = units.GetActiveUnit(0);
    CUnitFormation* b = nullptr;
    // The units of the second side begin at index 16, so the first active one from there on faces
    // unit 0.
    for (int32_t i = 16; i < 32 && !b; ++i) b = units.GetActiveUnit(i);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    SingleCombatRunner& runner = harness->Duels();
    // Make both leaders duel-worthy and face each other.
    auto ready = [](CUnitFormation& u, CUnitFormation& other) {
        // The unit sees its entry as const, so the test casts that away to set the leader's war.
        auto* e = const_cast<BattleUnitEntry*>(u.entry);
        e->war = 95;
        e->personCode = 3;
        u.troops = 5000;
        u.flags &= ~(kUnitLeaderOnly | 0x100u | kUnitConfused | kUnitMissileMode);
        u.leaderInjury = 0;
        // The melee order names the opponent. The view reads its current target from it, as the
        // check of currentTarget below shows, and without it condition 9 would fail.
        OrderEntry o;
        o.state = kOrderMelee;
        o.objectB = &other;
        u.orders->Push(o);
    };
    ready(*a, *b);
    ready(*b, *a);
    const DuelUnitView va = MakeDuelUnitView(*a, *b, db.get());
    // An active modifier would make the effective war differ from 95, and condition 6 would then
    // refuse the duel.
    ASSERT_EQ(va.effectiveWar, 95) << "no modifier active";
    EXPECT_EQ(va.currentTarget, b->unitIndex);
    EXPECT_TRUE(va.hasPerson);
    // Makes a's army the ruler's, so that a player's unit takes part and condition 8 is met.
    S().firstRulerSlot = a->armySlot;
    EXPECT_TRUE(runner.CanStartSingleCombat(*a, *b, 0));
    DuelOutcome out;
    ASSERT_TRUE(runner.RunSingleCombat(*a, *b, out));
    EXPECT_EQ(Scene().GetSingleCombatHappened(), 1);
    // The outcome depends on the draws, so a tie is allowed for. A winner must come with a
    // positive difference, and a tie with exactly 0.
    if (out.winner >= 0) {
        EXPECT_TRUE((out.winner == a->unitIndex && out.loser == b->unitIndex) ||
                    (out.winner == b->unitIndex && out.loser == a->unitIndex));
        EXPECT_GT(out.lifeDifference, 0);
    } else {
        EXPECT_EQ(out.lifeDifference, 0);
    }
    // The runner has set the duel-fought flag, so the first condition now refuses the same pair
    // that was accepted above.
    EXPECT_FALSE(runner.CanStartSingleCombat(*a, *b, 0)) << "one duel a battle";
}

}  // namespace

namespace {

using namespace battle;

class DuelCommandTest : public SceneWorld {};

TEST_F(DuelCommandTest, TheSingleCombatCommandRunsTheInstalledDuelAndRecordsItsResult) {
    ASSERT_EQ(harness->Start(*setup), 1);
    UnitManager& units = harness->Units();
    CUnitFormation* a = units.GetActiveUnit(0);
    CUnitFormation* b = nullptr;
    for (int32_t i = 16; i < 32 && !b; ++i) b = units.GetActiveUnit(i);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    // The duel is started by a command with both unit indexes and not by a direct call to the
    // runner. It therefore passes through the same command path as in a running battle.
    harness->SetScript({ScriptedCommand{1, 0, kCmdSingleCombat, {a->unitIndex, b->unitIndex, 0}}});
    // The duel and its result travel as two commands, so several ticks are needed before both
    // units have their record.
    for (int32_t i = 0; i < 6; ++i) harness->Tick();
    EXPECT_EQ(Scene().GetSingleCombatHappened(), 1);
    // This pair's duel has a winner: the result command reached both units, and the loser has
    // taken its losses.
    const int32_t* ra = a->GetDuelRecord();
    const int32_t* rb = b->GetDuelRecord();
    ASSERT_NE(ra, nullptr);
    ASSERT_NE(rb, nullptr);
    EXPECT_EQ(ra[0], rb[0]);
    EXPECT_TRUE(ra[0] == a->unitIndex || ra[0] == b->unitIndex) << ra[0];
    // Either unit may win, so the checks below choose the record by the outcome and do not assume
    // that a is the winner.
    const bool aWon = ra[0] == a->unitIndex;
    EXPECT_EQ((aWon ? rb : ra)[1], -1) << "the loser's record is used up";
    EXPECT_EQ((aWon ? ra : rb)[1], aWon ? b->unitIndex : a->unitIndex) << "the winner's names the loser";
    EXPECT_GT(ra[2], 0);
    EXPECT_EQ(ra[2], rb[2]);
}

}  // namespace

namespace {

using namespace battle;

// --- who decides a duel, what its outcome does, and the duel in a battle -----------------

TEST(SingleCombatModeTest, WhoDecidesAndWhatIsShown) {
    struct Row {
        const char* what;
        // The field delegated is the value of the army's duel switch: 1 means that the player
        // fights the duel, 0 that the computer does.
        int32_t quick, ruler, playerSide, delegated, option, practice, kind;
        int32_t computer, immediate, quickDuel, side, online;
    };
    // The empty comment in each row divides the inputs from the expected mode. A quick duel hands
    // the decision to the computer and runs at once, even where the switch says that the player
    // fights.
    const Row rows[] = {
        {"no ruler's army takes part", 0, -1, 0, 1, 0, 0, 0, /**/ 1, 0, 0, 0, 0},
        {"the ruler's army, not delegated", 0, 0, 0, 1, 0, 0, 0, /**/ 0, 0, 0, 0, 0},
        {"the ruler's army of side 1", 0, 10, 1, 1, 0, 0, 0, /**/ 0, 0, 0, 1, 0},
        {"the ruler's army, duels delegated", 0, 0, 0, 0, 0, 0, 0, /**/ 1, 0, 0, 0, 0},
        {"the ruler's army in a quick battle", 1, 0, 0, 1, 0, 0, 0, /**/ 1, 1, 0, 0, 0},
        {"quick-duel option 2", 0, 0, 0, 1, 2, 0, 0, /**/ 1, 1, 1, 0, 0},
        {"quick-duel option 3", 0, 0, 0, 1, 3, 0, 0, /**/ 1, 1, 1, 0, 0},
        {"option 1 is no quick duel", 0, 0, 0, 1, 1, 0, 0, /**/ 0, 0, 0, 0, 0},
        {"no quick duel in practice", 0, 0, 0, 1, 2, 1, 0, /**/ 0, 0, 0, 0, 0},
        {"no quick duel outside the war", 0, 0, 0, 1, 2, 0, 3, /**/ 0, 0, 0, 0, 0},
        {"online", 0, 0, 0, 1, 0, 0, 1, /**/ 0, 0, 0, 0, 1},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        BattleState s;
        s.quick = r.quick;
        s.kind = r.kind;
        s.practice = r.practice;
        s.firstRulerSlot = r.ruler;
        // The first two places belong to side 0 and the last two to side 1. The player's side gets
        // groups 0 and 1 and the other side 2 and 3: {0, 1, 2, 3} for side 0, {2, 3, 0, 1} for
        // side 1.
        for (int i = 0; i < 4; ++i)
            s.groupOfSlotKind[static_cast<std::size_t>(i)] = (i / 2 == r.playerSide) ? i % 2 : i % 2 + 2;
        // Every other army keeps the value 1. In the row with a 0, a lookup in the wrong slot
        // would find 1 and give the wrong mode.
        for (auto& d : s.delegation) d[3] = 1;
        s.delegation[r.playerSide == 0 ? 0u : 10u][3] = r.delegated;
        // No switch is carried here, so the decision reads the table set up just above. The two
        // slots are those of the armies on side 0 and side 1.
        const SingleCombatMode m = DecideSingleCombatMode(s, 0, 10, r.option);
        EXPECT_EQ(m.computerDecides, r.computer);
        EXPECT_EQ(m.immediate, r.immediate);
        EXPECT_EQ(m.quickDuel, r.quickDuel);
        EXPECT_EQ(m.playerSide, r.side);
        EXPECT_EQ(m.online, r.online);
    }
}

TEST(SingleCombatModeTest, OnlyADecisiveOutcomeEndsTheBattle) {
    struct Row { int32_t outcome, council; DuelEnd end; };
    // Outcomes 0 and 2 end the battle. Outcome 1 with a council result gives the notice, while 7
    // with the same council result goes on, so the council result alone does not decide.
    const Row rows[] = {{-1, 0, DuelEnd::GoesOn}, {3, 0, DuelEnd::GoesOn},      {7, 1, DuelEnd::GoesOn},
                        {0, 0, DuelEnd::EndsBattle}, {2, 0, DuelEnd::EndsBattle}, {1, 1, DuelEnd::CouncilNotice}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.outcome * 10 + r.council);
        BattleState s;
        s.councilResult = r.council;
        EXPECT_EQ(ApplyDuelOutcome(s, r.outcome), r.end);
        // Just EndsBattle may set the battle-over flag and store the outcome. In the other cases,
        // the council notice included, the result stays at -1.
        const bool ends = r.end == DuelEnd::EndsBattle;
        EXPECT_EQ(TestBattleFlag(s, kBattleOver), ends);
        EXPECT_EQ(s.result, ends ? r.outcome : -1);
    }
}

// Side A's plays from the computer's rule, counted.
class CountingChooser final : public IDuelChooser {
public:
    // Passes the question on to the computer's rule and counts it. The duel runs as if the
    // computer played, and the count shows whether side A was asked through the chooser at all.
    SingleCombatPlay ChoosePlay(const CBtlSingleCombatUI& duel, int32_t side) override {
        ++calls;
        return computer.ChoosePlay(duel, side);
    }
    ComputerDuelChooser computer;
    int32_t calls = 0;
};

class DuelInBattleTest : public SceneWorld {
protected:
    // The first unit of each side.
    std::pair<CUnitFormation*, CUnitFormation*> Pair() {
        // Either pointer may be null when a side has no active unit, so the callers test both
        // before using them.
        UnitManager& units = harness->Units();
        CUnitFormation* a = units.GetActiveUnit(0);
        CUnitFormation* b = nullptr;
        for (int32_t i = 16; i < 32 && !b; ++i) b = units.GetActiveUnit(i);
        return {a, b};
    }
    RecordingScenePresentation shown;
};

TEST_F(DuelInBattleTest, AShownDuelOfTheRulersArmyIsThePlayersAndHasItsCues) {
    // The number of chooser calls depends on how many rounds the duel takes, so chooserCalls
    // serves as a yes or no.
    struct Row { const char* what; int32_t quick; int32_t ruler; int32_t chooserCalls; bool cues; };
    const Row rows[] = {{"quick battle", 1, 0, 0, false},
                        {"shown, the ruler's army", 0, 0, 1, true},
                        {"shown, no ruler's army", 0, -1, 0, true}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        shown.calls.clear();
        harness->SetPresentation(&shown);
        HarnessOptions o;
        o.quick = r.quick;
        o.firstRulerSlot = r.ruler;
        ASSERT_EQ(harness->Start(*setup, o), 1);
        auto [a, b] = Pair();
        ASSERT_TRUE(a && b);
        // The switches are set after Start, in the table of the battle that is running. With all
        // of them at 1, the row's ruler slot and quick flag decide who plays.
        for (auto& d : S().delegation) d[3] = 1;
        CountingChooser chooser;
        harness->Duels().SetChooser(&chooser);
        DuelOutcome out;
        ASSERT_TRUE(harness->Duels().RunSingleCombat(*a, *b, out));
        EXPECT_EQ(chooser.calls > 0, r.chooserCalls > 0) << chooser.calls;
        const std::vector<std::string> cues = shown.Of("duel");
        const std::vector<std::string> expected = r.cues ? std::vector<std::string>{"duel 0 0", "duel 1 0"}
                                                         : std::vector<std::string>{};
        EXPECT_EQ(cues, expected);
        // A shown duel ends with its event banner about the two units; a quick
        // battle shows no banners.
        const auto events = std::count_if(shown.prepared.begin(), shown.prepared.end(),
                                          [](const BannerContent& c) { return c.kind == kBannerEvent; });
        EXPECT_EQ(events, r.quick ? 0 : 1);
        shown.prepared.clear();
        EXPECT_EQ(Scene().singleCombatWindowUp, 0);
        EXPECT_FALSE(TestBattleFlag(S(), kBattleOver)) << "an offline duel never ends the battle";
        EXPECT_FALSE(harness->Duels().RunSingleCombat(*a, *b, out)) << "one duel a battle";
        // The chooser lives for one pass of the loop and the harness for the whole test, so the
        // pointer is taken back before the chooser is gone.
        harness->Duels().SetChooser(nullptr);
        harness->Release();
        harness->SetPresentation(nullptr);
    }
}

// The player hands his army's duels to the computer while the battle runs. The duel
// command posted afterwards (with the arguments the engine gives it) goes by that
// switch, and so does its replay with the AI off, whose table never saw the switch:
// the command carries it. Both reach the same state at every tick.
TEST_F(DuelInBattleTest, ADuelSwitchChangedMidBattleIsTheOneItsReplayGoesBy) {
    // The hashes are stored by tick number, so two runs can be compared tick by tick.
    struct Run {
        std::map<int32_t, uint64_t> hashes;
        SingleCombatMode mode;
        bool fought = false;
    };
    CountingChooser chooser;
    constexpr int32_t kSwitchTick = 5, kDuelTick = 12;
    // One function plays both runs. The live run changes the switch and posts the duel itself,
    // while the replay does neither and gets its commands from the recording.
    auto play = [&](const CommandRecording* replay) {
        Run r;
        harness->SetReplay(replay);
        HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = 0;
        EXPECT_EQ(harness->Start(*setup, o), 1);
        harness->Duels().SetChooser(&chooser);
        auto [a, b] = Pair();
        EXPECT_TRUE(a && b);
        EXPECT_EQ(S().delegation[0][3], 1) << "the player fights his army's duels at the start";
        for (int32_t t = 0; t < 40 && harness->Tick(); ++t) {
            // The switch, as the delegation menu writes it, once the battle runs.
            if (!replay && S().tickCount == kSwitchTick) {
                S().delegation[0][3] = 0;
                harness->Units().Disturb();
            }
            if (!replay && S().tickCount == kDuelTick && a && b) {
                // The third argument takes the switch along inside the command. The replay has
                // nothing else to learn it from, as its own table still says 1.
                const std::array<int32_t, 3> args = SingleCombatCommandArgs(S(), *a, *b);
                EXPECT_EQ(args[2], CarryDuelSwitch(0));
                // Posted between ticks, for the coming tick.
                EXPECT_NE(harness->Units().PostBattleCommandAt(kCmdSingleCombat, args, 0, false, InputCommandFrame(S())),
                          nullptr);
            }
            r.hashes[S().tickCount] = Scene().StateHash();
        }
        r.fought = Scene().GetSingleCombatHappened() != 0;
        r.mode = harness->Duels().LastMode();
        harness->Duels().SetChooser(nullptr);
        return r;
    };
    const Run live = play(nullptr);
    ASSERT_TRUE(live.fought);
    EXPECT_EQ(live.mode.computerDecides, 1) << "under the switch the computer fights the duel";
    // The recording is taken while the battle is still up, before Release.
    const CommandRecording recording = harness->Record();
    harness->Release();
    // The battle's end kept the switch in the battle options; the replay starts from
    // the options the battle started with.
    TestOptions() = BattleOptions{};
    const Run replayed = play(&recording);
    harness->SetReplay(nullptr);
    // The lambda does not release the battle, so the replay's table can still be read here.
    // Release follows at the end of the test.
    EXPECT_EQ(S().delegation[0][3], 1) << "the replay's table never saw the switch";
    EXPECT_TRUE(replayed.fought);
    EXPECT_EQ(replayed.mode.computerDecides, live.mode.computerDecides) << "the replay went by the carried switch";
    EXPECT_EQ(replayed.mode.playerSide, live.mode.playerSide);
    // Every tick of the live run must exist in the replay with the same hash. A difference that
    // came and went again before the end would be caught as well.
    for (const auto& [tick, hash] : live.hashes) {
        ASSERT_TRUE(replayed.hashes.count(tick)) << "tick " << tick;
        EXPECT_EQ(replayed.hashes.at(tick), hash) << "tick " << tick;
    }
    harness->Release();
}

// The switch a duel command carries: the player's side's army's fourth switch, -1 for
// a slot outside the table; a command that carries none reads the table.
TEST(SingleCombatModeTest, TheCarriedSwitchStandsForTheTable) {
    BattleState s;
    s.firstRulerSlot = 0;
    s.groupOfSlotKind = {0, 1, 2, 3};
    for (auto& d : s.delegation) d[3] = 1;
    // Just slot 0 has the value 0, so an answer of 0 proves that this slot was read.
    s.delegation[0][3] = 0;
    EXPECT_EQ(PlayerDuelSwitch(s, 0, 10), 0);
    EXPECT_EQ(PlayerDuelSwitch(s, 1, 10), 1);
    EXPECT_EQ(PlayerDuelSwitch(s, -1, 10), -1);
    // With the groups exchanged, the player's side is side 1, and the same call now reads slot 10.
    s.groupOfSlotKind = {2, 3, 0, 1};
    EXPECT_EQ(PlayerDuelSwitch(s, 0, 10), 1) << "the player's side is side 1: its slot's switch";
    s.groupOfSlotKind = {0, 1, 2, 3};
    // The carried switch, not the table, decides.
    EXPECT_EQ(DecideSingleCombatMode(s, 0, 10, 0, 1).computerDecides, 0);
    EXPECT_EQ(DecideSingleCombatMode(s, 0, 10, 0, 0).computerDecides, 1);
    EXPECT_EQ(DecideSingleCombatMode(s, 0, 10, 0).computerDecides, 1) << "the table's switch";
    s.delegation[0][3] = 1;
    EXPECT_EQ(DecideSingleCombatMode(s, 0, 10, 0).computerDecides, 0);
    // A slot outside the table is carried as -1. This must stay distinct from the mark for no
    // carried switch, or the receiver would read the table instead.
    EXPECT_NE(CarryDuelSwitch(-1), kDuelSwitchNotCarried);
}
// The recording screens installed for one test.
class DuelScreensScope {
public:
    // Installing returns the screens that were there before, and the destructor puts them back.
    // This also happens when a failed ASSERT leaves the test early.
    explicit DuelScreensScope(IDuelScreens* s) : previous_(SetDuelScreens(s)) {}
    ~DuelScreensScope() { SetDuelScreens(previous_); }

private:
    IDuelScreens* previous_;
};

// The battle presentation the player chose in the settings (2 or 3, the
// simplified duels or battles) makes a shown duel quick; a
// runner's own option stands in for it.
TEST_F(DuelInBattleTest, TheQuickDuelOptionPresentsTheResultAfterwards) {
    // The option is global to the program, so its value is kept here and restored at the end of
    // the test.
    const int32_t saved = GetSystemOption(SysOption::BattlePresentation);
    struct Row {
        int32_t programOption, runnerOption;
        int32_t quick;
    };
    // A runner option of -1 leaves the choice to the program's option. Any other value wins over
    // it: 0 makes the duel an ordinary one although the program says 2, and 2 makes it quick
    // although the program says 0.
    const Row rows[] = {{2, -1, 1}, {3, -1, 1}, {0, -1, 0}, {1, -1, 0}, {2, 0, 0}, {0, 2, 1}};
    RecordingDuelScreens screens;
    screens.openNothing = true;
    // The scope is declared after the screens and so is destroyed before them. The installed
    // pointer never outlives the object it points to.
    DuelScreensScope scope(&screens);
    harness->SetPresentation(&shown);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.programOption << " " << r.runnerOption);
        SetSystemOption(SysOption::BattlePresentation, r.programOption);
        shown.calls.clear();
        HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = 0;
        ASSERT_EQ(harness->Start(*setup, o), 1);
        auto [a, b] = Pair();
        ASSERT_TRUE(a && b);
        harness->Duels().SetDuelOption(r.runnerOption);
        DuelOutcome out;
        ASSERT_TRUE(harness->Duels().RunSingleCombat(*a, *b, out));
        EXPECT_EQ(harness->Duels().LastMode().quickDuel, r.quick);
        // The quick duel's result is presented instead of the event banner.
        const auto events = std::count_if(shown.prepared.begin(), shown.prepared.end(),
                                          [](const BannerContent& c) { return c.kind == kBannerEvent; });
        EXPECT_EQ(events, r.quick ? 0 : 1);
        shown.prepared.clear();
        if (r.quick) {
            // The result is presented as the short scene with the battle windows hidden.
            const std::vector<std::string> hidden{"battleWindows 0 0", "battleWindows 1 0"};
            // The two calls must follow each other directly: hiding the windows for the scene and
            // bringing them back.
            EXPECT_NE(std::search(shown.calls.begin(), shown.calls.end(), hidden.begin(), hidden.end()),
                      shown.calls.end());
            ASSERT_EQ(screens.scenes.size(), 1u);
            const SimpleSingleCombatRecord& rec = screens.scenes[0];
            EXPECT_EQ(rec.result.winner, out.winner);
            EXPECT_EQ(rec.result.loser, out.loser);
            EXPECT_EQ(rec.result.lifeDifference, out.lifeDifference);
            EXPECT_GE(rec.rounds, 1);
            EXPECT_LE(rec.rounds, kDuelRounds);
            // The rounds' gains add up to side A's final life.
            int32_t lifeA = 100;
            for (int32_t k = 0; k < rec.rounds; ++k) {
                const int32_t w = rec.roundWinner[static_cast<std::size_t>(k)];
                const int32_t g = rec.roundGain[static_cast<std::size_t>(k)];
                if (w == rec.sideA) lifeA += g;
                else if (w != 2) lifeA -= g;
            }
            EXPECT_EQ(lifeA, rec.life[static_cast<std::size_t>(rec.sideA)]);
            // The leaders are stored by side number, while a and b are simply the two units found,
            // so the side decides which one is expected first.
            EXPECT_EQ(rec.leader[0].unitSlot, a->side == 0 ? a->unitIndex : b->unitIndex);
            EXPECT_EQ(rec.leader[1].unitSlot, a->side == 0 ? b->unitIndex : a->unitIndex);
            EXPECT_EQ(rec.leader[0].armyName, DuelArmyName(S(), a->side == 0 ? *a : *b));
        } else {
            EXPECT_TRUE(screens.scenes.empty());
            EXPECT_TRUE(shown.Of("battleWindows").empty());
        }
        screens.scenes.clear();
        // The runner keeps its option between battles, so it goes back to -1 before the next row.
        harness->Duels().SetDuelOption(-1);
        harness->Release();
    }
    harness->SetPresentation(nullptr);
    SetSystemOption(SysOption::BattlePresentation, saved);
}

TEST_F(DuelInBattleTest, TheLosersLossesComeThroughTheResultCommandAlikeInAReplay) {
    // With a recording the command comes out of the log, and setting the script as well would give
    // it twice. The second argument, if not null, receives the log of the run.
    auto play = [&](const CommandRecording* replay, CommandRecording* keep) {
        harness->SetReplay(replay);
        EXPECT_EQ(harness->Start(*setup), 1);
        auto [a, b] = Pair();
        if (!replay) harness->SetScript({ScriptedCommand{1, 0, kCmdSingleCombat, {a->unitIndex, b->unitIndex, 0}}});
        std::vector<uint64_t> hashes;
        for (int32_t i = 0; i < 12; ++i) {
            harness->Tick();
            hashes.push_back(harness->Units().StateHash(true));
        }
        // Packs both troop counts into one value, a's in the upper 32 bits and b's in the lower.
        // The cast of b to an unsigned type keeps its sign from spreading into a's half.
        hashes.push_back(static_cast<uint64_t>(a->troops) << 32 | static_cast<uint32_t>(b->troops));
        if (keep) *keep = harness->Record();
        harness->SetScript({});
        harness->Release();
        harness->SetReplay(nullptr);
        return hashes;
    };
    CommandRecording recording;
    const std::vector<uint64_t> first = play(nullptr, &recording);
    int32_t results = 0;
    for (const auto& log : recording.logs)
        for (const auto& row : log)
            for (const BattleCommand& c : row) results += c.kind == kCmdSingleCombatResult ? 1 : 0;
    // The losses are applied by this one command, and a second one would take them twice.
    EXPECT_EQ(results, 1) << "one result command";
    // The replay has to give the same hash at each of the 12 ticks, and the same troops on both
    // sides at the end.
    EXPECT_EQ(play(&recording, nullptr), first);
}

}  // namespace

// ---- duel window seam ----
namespace {

using namespace battle;

// One shown duel of the ruler's army (the player decides) through the given screens.
struct WindowDuel {
    DuelOutcome out;
    SingleCombatResult result;
    bool hadWindow = false;
    int32_t refused = 0;
    int32_t chooserCalls = 0;
};

class DuelWindowSeamTest : public DuelInBattleTest {
protected:
    // Fights one duel in a battle of its own and gives back what the test needs to know. By
    // default the ruler's army takes part in a shown battle, so the player decides. Each call
    // starts from the same setup, which makes two calls comparable round by round.
    WindowDuel Fight(RecordingDuelScreens& screens, int32_t quick = 0, int32_t ruler = 0) {
        WindowDuel w;
        DuelScreensScope scope(&screens);
        shown.calls.clear();
        harness->SetPresentation(&shown);
        HarnessOptions o;
        o.quick = quick;
        o.firstRulerSlot = ruler;
        EXPECT_EQ(harness->Start(*setup, o), 1);
        auto [a, b] = Pair();
        EXPECT_TRUE(a && b);
        // The function returns a value, so GoogleTest's ASSERT macros cannot be used in it. The
        // check is followed by an early return instead.
        if (!a || !b) return w;
        for (auto& d : S().delegation) d[3] = 1;
        CountingChooser chooser;
        harness->Duels().SetChooser(&chooser);
        EXPECT_TRUE(harness->Duels().RunSingleCombat(*a, *b, w.out));
        w.hadWindow = harness->Duels().LastHadWindow();
        w.refused = harness->Duels().LastRefusedPlays();
        w.chooserCalls = chooser.calls;
        EXPECT_EQ(Scene().GetSingleCombatHappened(), 1) << "the duel-fought flag";
        harness->Duels().SetChooser(nullptr);
        harness->Release();
        harness->SetPresentation(nullptr);
        return w;
    }
    static int32_t Count(const std::vector<std::string>& log, const char* what) {
        return static_cast<int32_t>(std::count(log.begin(), log.end(), std::string(what)));
    }
};

// ---- practice duel help ----
// A practice battle with guidance starts the duel at the first attack, whatever
// the leaders (the tips pair holds), and its window shows the help once; without
// guidance, or in a war battle, the ordinary conditions decide and no help shows.
TEST_F(DuelWindowSeamTest, GuidanceStartsThePracticeDuelAtOnceAndItsWindowShowsTheHelpOnce) {
    struct Row {
        const char* what;
        int32_t practice, guidance;
        bool startsAtOnce;
        int32_t help;
    };
    const Row rows[] = {{"practice with guidance", 1, 1, true, 1},
                        {"practice without guidance", 1, 0, false, 0},
                        {"war battle", 0, 1, false, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        RecordingDuelScreens screens;
        // An opening answer of 1 turns on automatic play, so the window asks for no choices and
        // the duel runs to its end by itself.
        screens.openingAnswer = 1;
        DuelScreensScope scope(&screens);
        HarnessOptions o;
        o.quick = 0;
        o.firstRulerSlot = 0;
        o.practice = r.practice;
        ASSERT_EQ(harness->Start(*setup, o), 1);
        S().guidance = r.guidance;
        auto [a, b] = Pair();
        ASSERT_TRUE(a && b);
        // Practice makes the tips available and guidance turns them on. The shortcut needs both,
        // so two of the three rows lack one half of it.
        const DuelStartContext c = MakeDuelStartContext(Scene());
        EXPECT_EQ(c.tipsAvailable, r.practice != 0);
        EXPECT_EQ(c.tipsOn, r.guidance != 0);
        // A leader without troops fails the ordinary conditions.
        const int32_t troops = a->troops;
        // Ten troops would be refused by the ordinary conditions, so a yes can come from the tips
        // shortcut alone. The old number is put back before the duel is run.
        a->troops = 10;
        EXPECT_EQ(harness->Duels().CanStartSingleCombat(*a, *b, 1), r.startsAtOnce);
        a->troops = troops;
        for (auto& d : S().delegation) d[3] = 1;
        CountingChooser chooser;
        harness->Duels().SetChooser(&chooser);
        DuelOutcome out;
        ASSERT_TRUE(harness->Duels().RunSingleCombat(*a, *b, out));
        harness->Duels().SetChooser(nullptr);
        ASSERT_EQ(screens.opened.size(), 1u);
        EXPECT_EQ(screens.opened[0].tipsOn, r.help);
        EXPECT_EQ(ShowBattleTipOnce(S()), -1) << "never a second time in this battle";
        harness->Release();
    }
}
// ---- end of practice duel help ----

TEST_F(DuelWindowSeamTest, AShownDuelOfThePlayerIsFoughtInItsWindowWithTheConfirmedPlays) {
    // The computer plays side A in the window first; its plays are then
    // confirmed one by one as the player's: the duel is the same.
    RecordingDuelScreens computer;
    computer.openingAnswer = 1;
    const WindowDuel c = Fight(computer);
    ASSERT_TRUE(c.hadWindow);
    ASSERT_EQ(computer.opened.size(), 1u);
    // The window opens with the player in charge. It is the answer given in the opening that hands
    // side A to the computer afterwards.
    EXPECT_EQ(computer.opened[0].autoPlay, 0) << "the ruler's army: the player decides";
    EXPECT_EQ(computer.opened[0].strikeFactor, ReadDuelParams().strikeFactor);
    EXPECT_NE(computer.opened[0].cards, nullptr);
    EXPECT_EQ(Count(computer.log, "choice"), 0) << "automatic play asks no choice";
    ASSERT_FALSE(computer.exchanges.empty());
    EXPECT_EQ(Count(computer.log, "round"), static_cast<int32_t>(computer.exchanges.size()));
    EXPECT_EQ(computer.log.front(), "open");
    EXPECT_EQ(computer.log[1], "opening");
    ASSERT_GE(computer.log.size(), 2u);
    EXPECT_EQ(computer.log[computer.log.size() - 2], "closing");
    EXPECT_EQ(computer.log.back(), "release");
    EXPECT_EQ(computer.windowsAlive, 0);
    EXPECT_EQ(shown.Of("battleWindows"), (std::vector<std::string>{"battleWindows 0 0", "battleWindows 1 0"}))
        << "the battle windows are hidden while the duel window is up";

    RecordingDuelScreens player;
    // The plays side A made in the first duel become the player's script. Both battles deal the
    // same hands, so every one of these plays can be made again in its round.
    for (const auto& e : computer.exchanges) player.script.push_back(e.a);
    const WindowDuel p = Fight(player);
    ASSERT_TRUE(p.hadWindow);
    EXPECT_EQ(p.chooserCalls, 0) << "the window's plays are side A's";
    EXPECT_EQ(p.refused, 0);
    EXPECT_EQ(Count(player.log, "endChoice"), static_cast<int32_t>(computer.exchanges.size()));
    // The sizes must match before the loop uses the same index in both lists.
    ASSERT_EQ(player.exchanges.size(), computer.exchanges.size());
    for (std::size_t i = 0; i < player.exchanges.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(player.exchanges[i].a, computer.exchanges[i].a);
        EXPECT_EQ(player.exchanges[i].b, computer.exchanges[i].b);
        EXPECT_EQ(player.exchanges[i].lifeA, computer.exchanges[i].lifeA);
        EXPECT_EQ(player.exchanges[i].changeA, computer.exchanges[i].changeA);
    }
    EXPECT_EQ(player.closings, computer.closings);
    EXPECT_EQ(p.out.winner, c.out.winner);
    EXPECT_EQ(p.out.lifeDifference, c.out.lifeDifference);
    // Each pass of the choosing loop runs one frame.
    EXPECT_EQ(player.frames, static_cast<int32_t>(computer.exchanges.size()));
}

TEST_F(DuelWindowSeamTest, APlayNotInTheHandIsRefusedAndTheComputerPlaysIt) {
    RecordingDuelScreens computer;
    computer.openingAnswer = 1;
    Fight(computer);
    ASSERT_FALSE(computer.exchanges.empty());
    RecordingDuelScreens player;
    SingleCombatPlay impossible;
    impossible.kind = 0;
    // Drawn strengths end at 9 and doubled ones at 18, so no hand can ever hold a 99.
    impossible.strength = {99, kNoCard, kNoCard, kNoCard, kNoCard};
    player.script.push_back(impossible);
    // The script goes on with round 1 of the computer's duel. Its plays still fit, because the
    // computer's own play stands in for the refused one and the hands develop as before.
    for (std::size_t i = 1; i < computer.exchanges.size(); ++i) player.script.push_back(computer.exchanges[i].a);
    const WindowDuel p = Fight(player);
    EXPECT_EQ(p.refused, 1);
    ASSERT_FALSE(player.exchanges.empty());
    EXPECT_EQ(player.exchanges[0].a, computer.exchanges[0].a) << "the computer's play stands in";
}

TEST_F(DuelWindowSeamTest, WhoChoosesAndWhenNoWindowOpens) {
    {
        SCOPED_TRACE("the computer decides for an army that is not the ruler's");
        RecordingDuelScreens s;
        // A ruler slot of -1 leaves no army to the player. The duel is still shown, but its window
        // opens with automatic play already on.
        const WindowDuel w = Fight(s, 0, -1);
        EXPECT_TRUE(w.hadWindow);
        ASSERT_EQ(s.opened.size(), 1u);
        EXPECT_EQ(s.opened[0].autoPlay, 1);
        EXPECT_EQ(Count(s.log, "choice"), 0);
        EXPECT_FALSE(s.exchanges.empty());
    }
    {
        SCOPED_TRACE("a quick battle shows nothing");
        RecordingDuelScreens s;
        const WindowDuel w = Fight(s, 1, 0);
        EXPECT_FALSE(w.hadWindow);
        EXPECT_TRUE(s.log.empty());
    }
    {
        SCOPED_TRACE("a partly built window is given back and the duel runs without it");
        RecordingDuelScreens s;
        s.partlyBuilt = true;
        const WindowDuel w = Fight(s);
        EXPECT_FALSE(w.hadWindow);
        // A window that could not be finished is released at once and nothing is shown in it. When
        // nothing was opened at all, as in the last case, there is also nothing to release.
        EXPECT_EQ(s.log, (std::vector<std::string>{"open", "release"}));
        EXPECT_TRUE(shown.Of("battleWindows").empty()) << "no window, the battle windows stay";
        EXPECT_GT(w.chooserCalls, 0) << "side A's plays come from the chooser";
        EXPECT_EQ(s.windowsAlive, 0);
    }
    {
        SCOPED_TRACE("the headless screens open nothing");
        RecordingDuelScreens s;
        s.openNothing = true;
        const WindowDuel w = Fight(s);
        EXPECT_FALSE(w.hadWindow);
        EXPECT_EQ(s.log, (std::vector<std::string>{"open"}));
    }
}

TEST_F(DuelWindowSeamTest, QuittingWhileChoosingEndsTheDuelOnTheComputersPlaysWithoutTheWindow) {
    RecordingDuelScreens computer;
    computer.openingAnswer = 1;
    const WindowDuel c = Fight(computer);
    RecordingDuelScreens quitting;
    // The program quits during the first choice. One round has begun in the window, but neither
    // its exchange nor the closing is shown.
    quitting.quitAfterFrames = 0;
    const WindowDuel q = Fight(quitting);
    EXPECT_EQ(Count(quitting.log, "round"), 1);
    EXPECT_EQ(Count(quitting.log, "exchange"), 0);
    EXPECT_EQ(Count(quitting.log, "closing"), 0);
    EXPECT_EQ(quitting.log.back(), "release") << "the window is still given back";
    // The remaining plays follow the computer's rule, so the duel must end exactly like the one
    // the computer played from the start. Quitting does not change who wins.
    EXPECT_EQ(q.out.winner, c.out.winner);
    EXPECT_EQ(q.out.lifeDifference, c.out.lifeDifference);
}

}  // namespace
// ---- end of duel window seam ----
