// The script player's control flow, operators, operands, variables, resolvers
// and its limits against damaged scripts.
#include "tests/events/EventWorld.h"

#include "data/records/CityTech.h"
#include "data/records/Force.h"
#include "events/script/CommandLength.h"
#include "frame/Game.h"

namespace {

class ScriptPlayer : public EventWorld {};

struct OperatorCase {
    uint32_t op;
    int32_t a, b, expected;
};

// Division cuts toward zero (-7 / 2 is -3), the remainder takes the sign of the dividend (-7 % 2
// is -1, 7 % -2 is 1), and a zero divisor gives 0 for both.
TEST_F(ScriptPlayer, OperatorsOverLiterals) {
    const OperatorCase cases[] = {
        {0, 7, 5, 12}, {1, 7, 9, -2}, {2, -3, 4, -12}, {3, 7, 2, 3}, {3, -7, 2, -3}, {3, 5, 0, 0},
        {4, -7, 2, -1}, {4, 7, -2, 1}, {4, 5, 0, 0}, {5, 3, 3, 1}, {5, 3, 4, 0}, {6, 3, 4, 1},
        {7, 4, 3, 1}, {8, 4, 3, 0}, {9, 3, 3, 1}, {10, 2, 3, 1}, {11, 2, 3, 0}, {14, 1, 1, 0},
    };
    for (const OperatorCase& c : cases) {
        ScriptBlock b;
        b.SetVariable(40, c.op, Lit(c.a), Lit(c.b));
        Run(b);
        EXPECT_EQ(VarValue(40), c.expected) << "operator " << c.op << " " << c.a << " " << c.b;
    }
}

// A literal is a signed 20-bit number, so -524288 is the smallest one. Operator 15 stores its
// first operand. With a truth operand an equality compares truth instead of numbers: Truth(3)
// equals Lit(9) because both are nonzero, while Lit(3) does not.
TEST_F(ScriptPlayer, LiteralSignTruthValuesAndOneOperand) {
    const uint32_t minusOne = 0xFFFFFu << 8;  // bits 8-27 all set
    ScriptBlock b;
    b.SetVariable(40, 15, minusOne, 0).SetVariable(41, 15, Lit(-524288), 0);
    b.SetVariable(42, 5, Truth(3), Lit(9)).SetVariable(43, 5, Lit(3), Lit(9));
    b.SetVariable(44, 6, Truth(0), Lit(9));
    Run(b);
    EXPECT_EQ(VarValue(40), -1);
    EXPECT_EQ(VarValue(41), -524288);
    EXPECT_EQ(VarValue(42), 1);  // both true
    EXPECT_EQ(VarValue(43), 0);
    EXPECT_EQ(VarValue(44), 1);
}

// The end word alone: the result starts at 1, so a block without conditions counts as met, and the
// measured 4 bytes include the end word.
TEST_F(ScriptPlayer, EmptyBlockReturnsOneAndMeasuresFour) {
    bytes = ToBytes({0});
    CEventScriptPlayer p(*env, 0);
    p.measure = 1;
    EXPECT_EQ(RunScript(p, bytes), 1);
    EXPECT_EQ(p.measured, 4u);
}

TEST_F(ScriptPlayer, ConditionChainsIfElseAndBreak) {
    // AND chain: after a false condition the next is not evaluated (its variable read would draw).
    ScriptBlock chain;
    // The second condition is true by itself, so a result of 0 shows that it does not replace the
    // first one's failure.
    chain.Condition(5, Lit(1), Lit(2)).Condition(5, Lit(1), Lit(1));
    EXPECT_EQ(Run(chain), 0);

    struct Case {
        int32_t first;
        int32_t ifRan, elseIfRan, elseRan;
    };
    // With 1 == 1 the if runs and shuts out both else branches. With 0 == 1 the if is skipped,
    // selector 2 does not match, and the else with selector 1023, which asks for no particular
    // result, runs.
    for (const Case& c : {Case{1, 1, 0, 0}, Case{0, 0, 0, 1}}) {
        ScriptBlock b, setA, setB, setC;
        setA.SetVariable(40, 15, Lit(1), 0);
        setB.SetVariable(41, 15, Lit(1), 0);
        setC.SetVariable(42, 15, Lit(1), 0);
        // Variables live in the state and outlast a run, so the first row's values must not reach
        // the second.
        state.vars[40] = state.vars[41] = state.vars[42] = 0;
        b.Condition(5, Lit(c.first), Lit(1)).If(1, setA).Else(2, setB).Else(1023, setC);
        Run(b);
        EXPECT_EQ(VarValue(40), c.ifRan);
        EXPECT_EQ(VarValue(41), c.elseIfRan);
        EXPECT_EQ(VarValue(42), c.elseRan);
    }

    // A break with selector 0 ends the block only when the result is 0.
    ScriptBlock br;
    // 1 == 1 gives 1, so the first break lets the block go on and variable 43 becomes 5. 1 == 2
    // gives 0, so the second break ends the block before variable 44 is written.
    br.Condition(5, Lit(1), Lit(1)).Break(0).SetVariable(43, 15, Lit(5), 0).Condition(5, Lit(1), Lit(2)).Break(0)
        .SetVariable(44, 15, Lit(5), 0);
    Run(br);
    EXPECT_EQ(VarValue(43), 5);
    EXPECT_EQ(VarValue(44), 0);
}

TEST_F(ScriptPlayer, OrAndGroupsAndSwitchFirstMatch) {
    ScriptBlock orBody;
    orBody.Condition(5, Lit(1), Lit(2)).Condition(5, Lit(3), Lit(3));
    ScriptBlock b;
    b.Or(orBody);
    EXPECT_EQ(Run(b), 1);
    ScriptBlock andBody;
    andBody.Condition(5, Lit(1), Lit(1)).Condition(5, Lit(3), Lit(4));
    ScriptBlock c;
    c.And(andBody);
    EXPECT_EQ(Run(c), 0);

    ScriptBlock one, two, dflt;
    one.SetVariable(40, 15, Lit(1), 0);
    two.SetVariable(40, 15, Lit(2), 0);
    dflt.SetVariable(40, 15, Lit(9), 0);
    ScriptBlock caseA, caseB, caseDefault;
    // Both cases match 4 but write different values: variable 40 would end as 2 if the switch ran
    // on past its first match.
    caseA.Case(true, Lit(4), one);
    caseB.Case(true, Lit(4), two);
    caseDefault.CaseOfficer(1023, dflt);
    ScriptBlock s;
    s.Switch(Lit(4), {caseA, caseB});
    Run(s);
    EXPECT_EQ(VarValue(40), 1);
    ScriptBlock d;
    d.Switch(Lit(4), {caseDefault, caseA});  // a default placed first wins
    Run(d);
    EXPECT_EQ(VarValue(40), 9);
    // A switch with bit 8 clear runs nothing.
    ScriptBlock none;
    none.Word(6u | (4u << 9)).Word(0x07u | 2u << 9).Word(0x0Bu).Word(0);
    state.vars[40] = 0;
    Run(none);
    EXPECT_EQ(VarValue(40), 0);
}

TEST_F(ScriptPlayer, LoopsStopAtBreakAndAtTheirPassCap) {
    ScriptBlock body;
    // Adds 1 per pass and breaks at 10. The false condition of passes 1 to 9 must not carry over
    // into the next pass, or the break would not be reached before the pass cap.
    body.SetVariable(40, 0, Var(40), Lit(1)).Condition(9, Var(40), Lit(10)).Break(1);
    ScriptBlock b;
    b.Loop(body);
    Run(b);
    EXPECT_EQ(VarValue(40), 10);

    ScriptBlock endless;
    endless.SetVariable(41, 0, Var(41), Lit(1));
    ScriptBlock e;
    e.Loop(endless);
    Run(e);
    EXPECT_EQ(VarValue(41), 65536);
}

// Three nested loops multiply their passes far beyond what the cap on one loop can bound, so the
// command count shared by the nested bodies has to stop them. It may pass the limit by one, for
// the command that trips it.
TEST_F(ScriptPlayer, NestedLoopsAreAbortedAtTheCommandLimit) {
    ScriptBlock inner;
    inner.SetVariable(41, 0, Var(41), Lit(1));
    ScriptBlock mid;
    mid.Loop(inner);
    ScriptBlock outer;
    outer.Loop(mid);
    Run(outer);
    EXPECT_TRUE(state.flags & kScriptAbort);
    EXPECT_LE(state.commandsRun, kMaxEventCommands + 1);
    EXPECT_LE(VarValue(41), static_cast<int32_t>(kMaxEventCommands));
}

TEST_F(ScriptPlayer, NestingDeeperThan64IsSkipped) {
    auto nest = [](int depth) {
        ScriptBlock b;
        b.SetVariable(40, 15, Lit(depth), 0);
        for (int i = 0; i < depth; ++i) {
            ScriptBlock outer;
            outer.If(1023, b);
            b = outer;
        }
        return b;
    };
    Run(nest(64));
    EXPECT_EQ(VarValue(40), 64);
    // The 64 stored by the run above would otherwise stay and look like an assignment that ran.
    state.vars[40] = 0;
    Run(nest(65));
    EXPECT_EQ(VarValue(40), 0);
}

// Every command that opens a nested body keeps to the nesting limit: one
// opener of each kind below a stack of ifs, its body holding an assignment.
struct OpenerCase {
    const char* name;
    int levels;  // how many levels deeper than the opener its body runs
    void (*wrap)(ScriptBlock& outer, const ScriptBlock& body);
};

TEST_F(ScriptPlayer, EveryOpenerKeepsToTheNestingLimit) {
    // Each wrap has to reach its body when the depth allows it: the else follows a false
    // condition, and the loop gets a copy of the body with a break added, so that it makes one
    // pass.
    const OpenerCase cases[] = {
        {"if", 1, [](ScriptBlock& o, const ScriptBlock& b) { o.If(1023, b); }},
        {"else", 1, [](ScriptBlock& o, const ScriptBlock& b) { o.Condition(5, Lit(0), Lit(1)).If(1, {}).Else(1023, b); }},
        {"loop", 1, [](ScriptBlock& o, const ScriptBlock& b) { ScriptBlock once = b; once.Break(1023); o.Loop(once); }},
        {"switch", 2, [](ScriptBlock& o, const ScriptBlock& b) { ScriptBlock c; c.Case(false, 0, b); o.Switch(Lit(1), {c}); }},
        {"and", 1, [](ScriptBlock& o, const ScriptBlock& b) { o.And(b); }},
        {"or", 1, [](ScriptBlock& o, const ScriptBlock& b) { o.Or(b); }},
    };
    for (const OpenerCase& c : cases) {
        for (const int bodyDepth : {kMaxScriptNesting, kMaxScriptNesting + 1}) {
            ScriptBlock b;
            b.SetVariable(40, 15, Lit(7), 0);
            ScriptBlock opened;
            c.wrap(opened, b);
            // The opener supplies its own levels and the ifs supply the rest. For the switch and a
            // limit of 64, 62 ifs put the body at depth 64, where it runs, and 63 put it at 65,
            // where it is skipped.
            for (int i = c.levels; i < bodyDepth; ++i) {
                ScriptBlock outer;
                outer.If(1023, opened);
                opened = outer;
            }
            state.vars[40] = 0;
            Run(opened);
            EXPECT_EQ(VarValue(40), bodyDepth <= kMaxScriptNesting ? 7 : 0) << c.name << " with its body at depth " << bodyDepth;
        }
    }
    // A group too deep to evaluate is not met: the condition fails.
    ScriptBlock deep;
    // The innermost condition is true, so a result of 0 can come only from the nesting limit.
    deep.Condition(5, Lit(1), Lit(1));
    for (int i = 0; i < kMaxScriptNesting + 1; ++i) {
        ScriptBlock outer;
        outer.And(deep);
        deep = outer;
    }
    EXPECT_EQ(Run(deep), 0);
    ScriptBlock allowed;
    allowed.Condition(5, Lit(1), Lit(1));
    for (int i = 0; i < kMaxScriptNesting; ++i) {
        ScriptBlock outer;
        outer.And(allowed);
        allowed = outer;
    }
    EXPECT_EQ(Run(allowed), 1);
}

TEST_F(ScriptPlayer, PassesOverAnEmptyBodyCountTowardTheCommandLimit) {
    // One loop of 65,536 empty passes: every pass is counted, well under the limit.
    ScriptBlock one;
    one.Loop({});
    // Counting from zero makes the sum exact: 1 for the loop command and 1 for each pass, 65,537
    // in all.
    state.commandsRun = 0;
    Run(one);
    ASSERT_EQ(state.commandsRun, 1u + kMaxLoopPasses);
    EXPECT_FALSE(state.flags & kScriptAbort);
    // Nested empty loops end at the limit: HostileEvents in the trigger flow.
}

TEST_F(ScriptPlayer, CommandsThatDoNotFitEndTheBlock) {
    // A loop claiming more words than the block holds, and a length-0 condition.
    for (uint32_t bad : {2u | (40u << 8), 10u | (0u << 20)}) {
        // An assignment, the damaged command, a second assignment and the end word. The first must
        // take effect and the second must not, since a command with an unusable length gives no
        // place to go on from. The assignment word holds the variable from bit 8, the operator
        // from bit 16 and the length of 2 words from bit 20.
        bytes = ToBytes({0x0Bu | (40u << 8) | (15u << 16) | (2u << 20), Lit(3), bad, 0x0Bu | (41u << 8) | (15u << 16) | (2u << 20), Lit(4), 0});
        state.vars[40] = state.vars[41] = 0;
        CEventScriptPlayer p(*env, 0);
        RunScript(p, bytes);
        EXPECT_EQ(VarValue(40), 3);
        EXPECT_EQ(VarValue(41), 0);
    }
    // A block without its end word stops at its end.
    bytes = ToBytes({0x0Bu | (40u << 8) | (15u << 16) | (2u << 20), Lit(6)});
    CEventScriptPlayer p(*env, 0);
    RunScript(p, bytes);
    EXPECT_EQ(VarValue(40), 6);
}

// Variables 8, 9 and 10 read trigger words 5, 4 and 1, in that order. The database counts months
// from 0, scripts from 1. Variable 35 mirrors the working list's count and drops writes; variable
// 36 takes 3 but refuses 1536 and keeps its value.
TEST_F(ScriptPlayer, VariablesReservedAndCursor) {
    state.trigger.w[5] = 11;
    state.trigger.w[4] = 22;
    state.trigger.w[1] = 33;
    EXPECT_EQ(VarValue(8), 11);
    EXPECT_EQ(VarValue(9), 22);
    EXPECT_EQ(VarValue(10), 33);
    EXPECT_EQ(VarValue(3), db->GetCurrentYear());
    EXPECT_EQ(VarValue(4), db->GetCurrentMonth() + 1);
    EXPECT_EQ(VarValue(300), 0);
    state.working.count = 5;
    WriteScriptVariable(*env, 35, 99);
    EXPECT_EQ(VarValue(35), 5);
    WriteScriptVariable(*env, 36, 3);
    EXPECT_EQ(VarValue(36), 3);
    WriteScriptVariable(*env, 36, 1536);
    EXPECT_EQ(VarValue(36), 3);
    // Variable 2 repeats within a month.
    EXPECT_EQ(VarValue(2), VarValue(2));
    EXPECT_LE(VarValue(2), 100);
}

TEST_F(ScriptPlayer, FlagsAndCountersLiveInTheSaveRecord) {
    ScriptBlock b;
    // Flag n is the word at byte n * 4 and holds 0 or 1, so the 7 is stored as 1 at byte 12.
    // Counter n is at 800 + n * 4, and writing -4 leaves 0. Flag 200 would fall on byte 800, the
    // first counter, and counter 50 on byte 1000, so both writes must be dropped.
    b.StoreOperand(Lit(7), Flag(3)).StoreOperand(Lit(-4), Counter(49)).StoreOperand(Lit(12), Counter(2))
        .StoreOperand(Lit(1), Flag(200)).StoreOperand(Lit(1), Counter(50));
    Run(b);
    const uint8_t* r = db->GetEventSaveDataElement().GetEventSaveData()->Record();
    EXPECT_EQ(LoadScriptWord(r + 12), 1u);
    EXPECT_EQ(LoadScriptWord(r + 800 + 49 * 4), 0u);
    EXPECT_EQ(LoadScriptWord(r + 808), 12u);
    EXPECT_EQ(ReadOperand(*env, Flag(200)), 0);
    EXPECT_EQ(ReadOperand(*env, Counter(2)), 12);
    EXPECT_EQ(LoadScriptWord(r + 1000), 0u);  // bytes past the counters are not touched
}

TEST_F(ScriptPlayer, ResolversAndMissingRecords) {
    EXPECT_EQ(ResolveOfficerCode(*env, 1527), -1);
    state.vars[64 + 3] = 12;
    EXPECT_EQ(ResolveOfficerCode(*env, 1503), 12);
    // Force code 130: the force of officer 2.
    EXPECT_EQ(ResolveForceCode(*env, 130), Person(2).GetForceId());
    EXPECT_EQ(ResolveForceCode(*env, 127), -1);
    EXPECT_EQ(ResolveForceCode(*env, 60), -1);
    // No player force: code 1526 names nobody.
    for (int f = 0; f < 40; ++f) Force(f).Set(ForceField::isPlayer, 0);
    EXPECT_EQ(ResolveOfficerCode(*env, 1526), -1);
    // The same missing record reads as 0 for one field and as -1 for another, so there is no
    // single value that means "missing".
    EXPECT_EQ(ReadOperand(*env, Obj(78, 41, 1527)), 0);
    EXPECT_EQ(ReadOperand(*env, Obj(78, 0, 1527)), -1);
    // A variable code naming an id far out of range reads 0 and drops writes.
    state.vars[90] = 100000;
    EXPECT_EQ(ReadOperand(*env, Obj(28, 37, 117)), 0);
    // No check follows: the write only has to return, as no record exists to take it.
    WriteOperand(*env, Obj(28, 37, 117), 5);
}

TEST_F(ScriptPlayer, GameStateStopsABlock) {
    ScriptBlock b;
    b.SetVariable(40, 15, Lit(1), 0).SetVariable(41, 15, Lit(1), 0);
    GetGame().SetGameState(1);
    Run(b);
    // The game object is shared, so a state of 1 left behind would also cut short the blocks of
    // later tests.
    GetGame().SetGameState(0);
    EXPECT_EQ(VarValue(40), 1);
    EXPECT_EQ(VarValue(41), 0);
}

}  // namespace
