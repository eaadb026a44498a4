// Symbol expression nodes: every operation with and without its arguments,
// the child walk, the battle queries and the node pool.
#include <gtest/gtest.h>

#include <climits>
#include <vector>

#include "tests/battle/BattleTestKit.h"
#include "battle/core/BtlList.h"
#include "battle/symbols/SymbolNode.h"

namespace {

// Absent equals INT32_MIN, which has only bit 31 set. Neither operation bit is in it, so as a code
// it is read as a constant and evaluates to itself.
constexpr int32_t A = kSymbolAbsent;
constexpr int32_t G(int i) { return kSymbolGeneralBit | i; }
constexpr int32_t Bt(int i) { return kSymbolBattleBit | i; }

// A pre-order sequence: (code, depth) pairs, linked in order.
struct Expr {
    // The vector gets its final size before the links are set and must not grow afterwards,
    // because next points into it. A copied Expr would still link into the nodes of its source.
    std::vector<CBtlSymbolNode> nodes;
    Expr(std::initializer_list<std::pair<int32_t, int32_t>> seq, SymbolContext* ctx = nullptr) : nodes(seq.size()) {
        std::size_t i = 0;
        for (auto [code, depth] : seq) {
            nodes[i].code = code;
            nodes[i].depth = depth;
            nodes[i].context = ctx;
            if (i > 0) nodes[i - 1].next = &nodes[i];
            ++i;
        }
    }
    int32_t Eval() const { return nodes.front().Evaluate(); }
};

// op(a, b) with constants; absent arguments left out.
int32_t Op(int op, std::initializer_list<int32_t> args) {
    std::vector<CBtlSymbolNode> nodes(args.size() + 1);
    nodes[0].code = G(op);
    nodes[0].depth = 0;
    std::size_t i = 1;
    for (int32_t v : args) {
        // The argument is stored as a code, so a value with an operation bit set would run as an
        // operation instead of being read as a constant.
        nodes[i].code = v;
        nodes[i].depth = 1;
        nodes[i - 1].next = &nodes[i];
        ++i;
    }
    return nodes[0].Evaluate();
}

// A left-out argument enters the arithmetic as absent, INT32_MIN: 3 x absent wraps to INT32_MIN
// again, and 4 > absent is 1. Absent is also nonzero, so it counts as true in operations 7 and 8,
// and operation 10 turns it into 0.
TEST(SymbolNodes, GeneralOperationsWithAndWithoutArguments) {
    struct Case { int op; std::vector<int32_t> args; int32_t expected; };
    // Operation 19 scales to 255: 10 x 255 / 20 is 127.5, cut to 127, and larger results stop at
    // 255. A x 255 / 255 must give A back, which a product wrapped to 32 bits would not. Dividing
    // by 0 returns the dividend in operation 4 and 0 in operation 5.
    const std::vector<Case> cases = {
        {0, {7}, 7},           {0, {}, A},
        {1, {2, 3}, 5},        {1, {2}, 2 + INT32_MIN},   {1, {A, A}, 0},
        {2, {2, 3}, -1},       {2, {2}, static_cast<int32_t>(2u - 0x80000000u)},
        {3, {6, 7}, 42},       {3, {3}, INT32_MIN},       {3, {65536, 65536}, 0},
        {4, {7, 2}, 3},        {4, {7, 0}, 7},            {4, {A, 0}, A},
        {5, {7, 3}, 1},        {5, {7, 0}, 0},
        {6, {1, 10, 20}, 10},  {6, {0, 10, 20}, 20},      {6, {2, 10}, A},
        {7, {1, 1}, 1},        {7, {0, 1}, 0},            {7, {1, 0}, 0},  {7, {1}, 1}, {7, {}, 1},
        {8, {0, 0}, 0},        {8, {0, 5}, 1},            {8, {0}, 1},
        {9, {6, 3}, 5},
        {10, {0}, 1},          {10, {5}, 0},              {10, {}, 0},
        {11, {4, 4}, 1},       {11, {4}, 0},              {11, {A}, 1},
        {12, {4, 5}, 1},       {12, {4}, 1},
        {13, {5, 4}, 1},       {13, {4}, 1},              {13, {A}, 0},
        {14, {4, 5}, 1},       {14, {4}, 0},
        {15, {4, 4}, 1},       {15, {9}, 1},
        {16, {4, 4}, 1},       {16, {4}, 0},              {16, {A}, 1},
        {17, {3, 9}, 9},       {17, {3}, 3},
        {18, {3, 9}, 3},       {18, {}, A},
        {19, {10, 20}, 127},   {19, {1000, 1}, 255},      {19, {5, 0}, 255},
        {19, {0x1FFFFFFF, 1}, 255}, {19, {A, 1}, INT32_MIN}, {19, {A, 255}, INT32_MIN},
        {20, {}, A},           {21, {}, 0},
    };
    for (const Case& c : cases) {
        int32_t got;
        // An initializer_list cannot be built from a vector whose length is known only at run
        // time, so the counts are spelled out. A case with more than three arguments would lose
        // the rest.
        switch (c.args.size()) {
            case 0: got = Op(c.op, {}); break;
            case 1: got = Op(c.op, {c.args[0]}); break;
            case 2: got = Op(c.op, {c.args[0], c.args[1]}); break;
            default: got = Op(c.op, {c.args[0], c.args[1], c.args[2]}); break;
        }
        EXPECT_EQ(got, c.expected) << "operation " << c.op << " with " << c.args.size() << " arguments";
    }
}

TEST(SymbolNodes, NegativeOperandsComeFromOperations) {
    // Constants with bit 30 set are operation codes, so -1 is written as 0 - 1.
    Expr div({{G(4), 0}, {A, 1}, {G(2), 1}, {0, 2}, {1, 2}});
    EXPECT_EQ(div.Eval(), INT32_MIN) << "INT_MIN / -1 wraps";
    // INT_MIN % -1 is undefined in C++, just like the quotient above, so the remainder needs its
    // own check.
    Expr mod({{G(5), 0}, {A, 1}, {G(2), 1}, {0, 2}, {1, 2}});
    EXPECT_EQ(mod.Eval(), 0);
    // (0 - 1) x 255 / 255 stays -1; (0x1FFFFFFF x 4) + 4 wraps past INT_MAX.
    Expr neg({{G(19), 0}, {G(2), 1}, {0, 2}, {1, 2}, {255, 1}});
    EXPECT_EQ(neg.Eval(), -1);
    // 0x1FFFFFFF x 4 is 0x7FFFFFFC, and adding 4 gives 0x80000000.
    Expr wrap({{G(1), 0}, {G(3), 1}, {0x1FFFFFFF, 2}, {4, 2}, {4, 1}});
    EXPECT_EQ(wrap.Eval(), INT32_MIN);
    // A constant with bit 30 set is an unknown operation: absent.
    Expr big({{0x7FFFFFFF, 0}});
    EXPECT_EQ(big.Eval(), A);
}

TEST(SymbolNodes, ChildrenAreFoundPastDeeperSubtrees) {
    // (1 + (2 * 3)) - 4 as: sub, add, 1, mul, 2, 3, 4
    Expr e({{G(2), 0}, {G(1), 1}, {1, 2}, {G(3), 2}, {2, 3}, {3, 3}, {4, 1}});
    EXPECT_EQ(e.Eval(), 3);
    // The search follows next and counts only nodes exactly one level below the parent: from node
    // 0 it takes node 1 as child 0, passes over the deeper nodes 2 to 5 and finds node 6 as child
    // 1.
    EXPECT_EQ(GetSymbolChild(&e.nodes[0], 0), &e.nodes[1]);
    EXPECT_EQ(GetSymbolChild(&e.nodes[0], 1), &e.nodes[6]);
    EXPECT_EQ(GetSymbolChild(&e.nodes[0], 2), nullptr);
    EXPECT_EQ(GetSymbolChild(&e.nodes[1], 1), &e.nodes[3]);
    EXPECT_EQ(GetSymbolChild(&e.nodes[6], 0), nullptr) << "a leaf at the end has no child";
    EXPECT_EQ(GetSymbolChild(&e.nodes[2], 0), nullptr) << "the next node is not one level deeper";
    EXPECT_EQ(e.nodes[0].GetArgCount(), 2);
    EXPECT_EQ(e.nodes[2].GetArgCount(), 0);
}

TEST(SymbolNodes, ConstantsCodesAndDepthLimit) {
    Expr battle0({{Bt(0), 0}});
    EXPECT_EQ(battle0.Eval(), A) << "code 0x20000000 is battle operation 0";
    // The battle bit has a meaning only for CBtlSymbolNode; the base class sees a plain number.
    CSymbolNode plain;
    plain.code = kSymbolBattleBit;
    EXPECT_EQ(plain.Evaluate(), kSymbolBattleBit) << "a general node reads it as a constant";
    Expr unknown({{G(99), 0}});
    EXPECT_EQ(unknown.Eval(), A);
    // A chain of 70 nested "value of" operations ends in absent beyond depth 64.
    std::vector<CBtlSymbolNode> chain(71);
    for (int i = 0; i < 71; ++i) {
        chain[static_cast<std::size_t>(i)].code = i < 70 ? G(0) : 5;
        chain[static_cast<std::size_t>(i)].depth = i;
        if (i > 0) chain[static_cast<std::size_t>(i - 1)].next = &chain[static_cast<std::size_t>(i)];
    }
    EXPECT_EQ(chain[0].Evaluate(), A);
    // The limit counts levels from the node where evaluation starts, not the depth field: the leaf
    // has depth 70 in both calls, but lies 70 levels below chain[0] and only 60 below chain[10].
    EXPECT_EQ(chain[10].Evaluate(), 5) << "60 levels are evaluated";
}

// Answers are derived from the unit index, so an expected total shows which units were counted:
// unit 16 has class 26, 17000 troops and a first combat value of 18.
class FakeQueries final : public ISymbolQueries {
public:
    int32_t TroopClass(const IBtlFocusableObj& u) const override { return 10 + u.GetUnitIndex(); }
    int32_t Troops(const IBtlFocusableObj& u) const override { return 1000 * (u.GetUnitIndex() + 1); }
    int32_t MaxTroops(const IBtlFocusableObj&) const override { return 9000; }
    int32_t FirstCombatValue(const IBtlFocusableObj& u) const override { return u.GetUnitIndex() + 2; }
    int32_t GateDurability(const IBtlFocusableObj&) const override { return 555; }
    int32_t SideReserve(int32_t side) const override { return side == 0 ? 4000 : 3000; }
    const BtlList* ContactList(const IBtlFocusableObj&, int32_t list) const override {
        return list == 1 ? contacts : list == 0 ? &empty : nullptr;
    }
    const BtlList* SideUnits(int32_t side) const override { return side == 0 ? side0 : side1; }
    const BtlList* contacts = nullptr;
    const BtlList* side0 = nullptr;
    const BtlList* side1 = nullptr;
    BtlList empty;
};

TEST(SymbolNodes, BattleQueries) {
    TestArena arena(64 * 1024);
    ASSERT_EQ(CreateBtlNodePool(), 1);
    {
        // The inner block ends the lists before ReleaseBtlNodePool runs. Seen from u0 at the
        // origin, u1 is 5000 away, u2 9000 and e16 100; the range checks below rest on these
        // distances.
        FakeObject u0{kBtlObjUnit, 0, 0, {0, 0}}, u1{kBtlObjUnit, 1, 0, {3000, 4000}}, u2{kBtlObjUnit, 2, 0, {9000, 0}};
        FakeObject e16{kBtlObjUnit, 16, 1, {100, 0}}, hq{kBtlObjHeadQuarters, 0, 1}, gate{kBtlObjGate, 0, 1};
        BtlList side0, side1, contacts;
        side0.Add(0, &u0, true);
        side0.Add(1, &u1, true);
        side0.Add(2, &u2, true);
        side1.Add(16, &e16, true);
        contacts.Add(16, &e16, true);
        contacts.Add(1, &u1, true);
        FakeQueries q;
        q.contacts = &contacts;
        q.side0 = &side0;
        q.side1 = &side1;
        SymbolContext ctx;
        ctx.queries = &q;
        ctx.objects[0] = &u0;
        ctx.objects[1] = &e16;
        ctx.objects[2] = &hq;
        ctx.objects[3] = &gate;
        ctx.positions[0] = {0, 0};
        ctx.positions[1] = {30000, 40000};
        auto eval = [&](std::initializer_list<std::pair<int32_t, int32_t>> seq) { return Expr(seq, &ctx).Eval(); };
        EXPECT_EQ(eval({{Bt(1), 0}}), 50000);
        EXPECT_EQ(eval({{Bt(2), 0}}), static_cast<int32_t>(50000LL * 255 / 9268190));
        EXPECT_EQ(eval({{Bt(3), 0}, {77, 1}}), 77);
        EXPECT_EQ(eval({{Bt(4), 0}, {3, 1}}), 3072);
        EXPECT_EQ(eval({{Bt(4), 0}}), 0);
        EXPECT_EQ(eval({{Bt(5), 0}, {2, 1}}), 102400);
        EXPECT_EQ(eval({{Bt(6), 0}}), 10) << "object 0 without an argument";
        EXPECT_EQ(eval({{Bt(6), 0}, {1, 1}}), 26);
        EXPECT_EQ(eval({{Bt(7), 0}, {1, 1}}), 17000);
        EXPECT_EQ(eval({{Bt(7), 0}, {2, 1}}), 3000) << "a headquarters answers its side's reserve";
        EXPECT_EQ(eval({{Bt(10), 0}, {3, 1}}), 555);
        EXPECT_EQ(eval({{Bt(7), 0}, {6, 1}}), A) << "no object";
        // MaxTroops of the fake answers 9000 for whatever it is given, so 30000 and 1200 show that
        // the headquarters and the gate get their maximum elsewhere.
        EXPECT_EQ(eval({{Bt(8), 0}, {2, 1}}), 30000);
        EXPECT_EQ(eval({{Bt(8), 0}, {3, 1}}), 1200);
        EXPECT_EQ(eval({{Bt(8), 0}}), 9000);
        EXPECT_EQ(eval({{Bt(9), 0}}), 0);
        EXPECT_EQ(eval({{Bt(11), 0}, {1, 1}}), 3000);
        EXPECT_EQ(eval({{Bt(11), 0}}), 4000);
        EXPECT_EQ(eval({{Bt(13), 0}}), 2) << "contact list 1";
        EXPECT_EQ(eval({{Bt(14), 0}}), 0);
        EXPECT_EQ(eval({{Bt(12), 0}}), 0) << "a missing list counts 0";
        // Units of o's side within 5000 of u0 (u1 at 5000 counts, u2 at 9000 does not).
        EXPECT_EQ(eval({{Bt(16), 0}, {0, 1}, {1, 1}, {5000, 1}}), 1);
        EXPECT_EQ(eval({{Bt(16), 0}, {0, 1}, {0, 1}, {5000, 1}}), 1) << "argument 1 = 0 counts the other side";
        // The radius is inclusive, so u2 at exactly 9000 joins u1. The count stays at 2 because u0
        // does not count itself.
        EXPECT_EQ(eval({{Bt(16), 0}, {0, 1}, {1, 1}, {9000, 1}}), 2);
        // Sums first combat value times troops over the contacts: 306000 for e16 plus 6000 for u1.
        EXPECT_EQ(eval({{Bt(17), 0}}), 18 * 17000 + 3 * 2000);
        // The same products over a whole side. Unlike in operation 16, u0 is included, and a third
        // argument of 0 leaves out no unit, not even u2 at 9000.
        EXPECT_EQ(eval({{Bt(20), 0}, {0, 1}, {1, 1}, {0, 1}}), 2 * 1000 + 3 * 2000 + 4 * 3000);
        EXPECT_EQ(eval({{Bt(20), 0}, {0, 1}, {0, 1}, {0, 1}}), 18 * 17000);
        EXPECT_EQ(eval({{Bt(99), 0}}), A);
        // A general operation over battle queries.
        EXPECT_EQ(eval({{G(1), 0}, {Bt(11), 1}, {0, 2}, {Bt(11), 1}, {1, 2}}), 7000);
    }
    ReleaseBtlNodePool();
}

TEST(SymbolNodes, PoolNeedsAnAllocatorAndStartsFresh) {
    SymbolNodePool pool;
    EXPECT_EQ(CreateSymbolNodePool(pool, nullptr), 0);
    TestArena small(64 * 1024);
    // 64 KB cannot hold the nodes, so creation reports 0. The same pool object can still be
    // created from a larger arena afterwards.
    EXPECT_EQ(CreateSymbolNodePool(pool, &small.Heap()), 0);
    TestArena arena(512 * 1024);
    ASSERT_EQ(CreateSymbolNodePool(pool, &arena.Heap()), 1);
    for (int i : {0, 4095, kSymbolPoolNodes - 1}) {
        EXPECT_EQ(pool.nodes[i].code, A);
        EXPECT_EQ(pool.nodes[i].depth, -1);
        EXPECT_EQ(pool.nodes[i].next, nullptr);
        EXPECT_EQ(pool.nodes[i].context, nullptr);
    }
    EXPECT_EQ(pool.cursor, 0);
    // Release returns the memory to the heap it came from, so the arena must still be alive here.
    ReleaseSymbolNodePool(pool);
    EXPECT_EQ(pool.nodes, nullptr);
    EXPECT_EQ(arena.Heap().GetUsedSize(), 0u);
    // Releasing again, now with nodes already null, must do nothing.
    ReleaseSymbolNodePool(pool);
}

}  // namespace
