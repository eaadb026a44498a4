// Pooled battle lists: the pool's life, every list operation and its edge cases.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "tests/battle/BattleTestKit.h"
#include "battle/core/BtlList.h"

namespace {

// These tests build short lists from fake objects and compare the chain, read from the head by
// Keys and Items, with the expected order. The lists draw their nodes from one shared pool, which
// the fixture creates on its arena before a test and releases after it. A test's local lists are
// gone by then, so none outlives the pool's nodes. Since Add puts nodes at the front, expected
// orders read backwards from the calls.
std::vector<int32_t> Keys(const BtlList& l) {
    std::vector<int32_t> k;
    for (BtlNode* n = l.Head(); n; n = n->next) k.push_back(n->key);
    return k;
}
std::vector<IBtlFocusableObj*> Items(const BtlList& l) {
    std::vector<IBtlFocusableObj*> v;
    for (BtlNode* n = l.Head(); n; n = n->next) v.push_back(n->item);
    return v;
}

class BtlListTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(CreateBtlNodePool(), 1); }
    void TearDown() override {
        ReleaseBtlNodePool();
        // A used size of 0 shows that the pool gave back everything it took from the arena's heap.
        EXPECT_EQ(arena.Heap().GetUsedSize(), 0u);
    }
    TestArena arena{64 * 1024};
    FakeObject a{kBtlObjUnit, 0}, b{kBtlObjUnit, 1}, c{kBtlObjUnit, 2}, d{kBtlObjUnit, 3};
};

TEST(BtlNodePoolLife, NeedsAnInstalledAllocatorWithRoom) {
    // With no allocator installed the pool cannot be created, and the call reports 0.
    battle::BattleAllocatorScope none(nullptr);
    EXPECT_EQ(CreateBtlNodePool(), 0);
    {
        // 8 KiB over 2,048 nodes is 4 bytes a node, less than the links and key need; the 64 KiB
        // arena below allows 32. The inner block ends the tiny arena before the next one starts.
        TestArena tiny(8 * 1024);
        EXPECT_EQ(CreateBtlNodePool(), 0) << "2,048 nodes do not fit";
    }
    TestArena arena(64 * 1024);
    ASSERT_EQ(CreateBtlNodePool(), 1);
    EXPECT_GT(arena.Heap().GetUsedSize(), 0u);
    ReleaseBtlNodePool();
    EXPECT_EQ(arena.Heap().GetUsedSize(), 0u);
    EXPECT_EQ(GetBtlNodePool().nodes, nullptr);
    ReleaseBtlNodePool();  // twice is harmless
}

TEST_F(BtlListTest, NewNodesGoToTheFrontAndDuplicatesFollowTheFlag) {
    BtlList l;
    l.Add(1, &a, false);
    l.Add(2, &b, false);
    // Without the duplicate flag the match is by item alone: key 9 differs from the listed key 1,
    // and still nothing is added or updated.
    l.Add(9, &a, false);
    EXPECT_EQ(Keys(l), (std::vector<int32_t>{2, 1})) << "a listed item keeps its node and key";
    l.Add(9, &a, true);
    EXPECT_EQ(Keys(l), (std::vector<int32_t>{9, 2, 1}));
    EXPECT_EQ(l.Count(), 3);
    l.Add(5, nullptr, true);
    EXPECT_EQ(l.Count(), 3) << "a null item adds nothing";
}

TEST_F(BtlListTest, RemoveTakesEveryMatchingNode) {
    BtlList l;
    l.Add(5, &a, true);
    l.Add(6, &b, true);
    l.Add(5, &a, true);
    l.Add(7, &a, true);
    // The chain is 7a, 5a, 6b, 5a here. Both 5a nodes go, though they are not neighbours, and 7a
    // stays because its key differs.
    l.Remove(5, &a);
    EXPECT_EQ(Keys(l), (std::vector<int32_t>{7, 6}));
    // Key -2 matches any key, so the item alone decides which nodes go.
    l.Remove(-2, &a);
    EXPECT_EQ(Items(l), (std::vector<IBtlFocusableObj*>{&b}));
    EXPECT_EQ(l.Count(), 1);
    EXPECT_EQ(GetBtlNodePool().inUse, 1) << "removed nodes are free again";
}

// The serial changes with every change of the chain, to a number no list
// showed before, and stays while the chain stays.
TEST_F(BtlListTest, TheSerialChangesExactlyWithTheChain) {
    BtlList l, m;
    // Both starting serials are recorded, so a later serial may repeat neither list's first
    // number: serials are unique across lists, not just within one.
    std::vector<uint64_t> seen{l.Serial(), m.Serial()};
    auto changed = [&](const BtlList& list, const char* what) {
        EXPECT_EQ(std::count(seen.begin(), seen.end(), list.Serial()), 0) << what;
        seen.push_back(list.Serial());
    };
    // This compares with the last serial recorded, so it is meaningful only for the list that the
    // latest changed() call was given.
    auto same = [&](const BtlList& list, const char* what) { EXPECT_EQ(list.Serial(), seen.back()) << what; };
    EXPECT_NE(l.Serial(), m.Serial());
    l.Add(1, &a, false);
    changed(l, "an add");
    l.Add(2, &b, false);
    changed(l, "another add");
    l.Add(3, &a, false);
    same(l, "an item already listed");
    l.Add(4, nullptr, true);
    same(l, "a null item");
    l.Remove(-2, &c);
    same(l, "a removal that finds nothing");
    (void)l.FindItem(&a), (void)l.GetNodeAt(1), (void)l.GetMinKeyNode();
    same(l, "looks");
    l.Remove(1, &a);
    changed(l, "a removal");
    l.Add(5, &c, true);
    changed(l, "an add after the removal");
    l.SortByKey(true);
    changed(l, "a sort");
    m.InitCopy(l);
    changed(m, "a copy");
    // m is a copy of l, so this empties l completely.
    l.RemoveAll(m);
    changed(l, "every item removed");
    l.Add(6, &d, true);
    changed(l, "an add");
    l.Clear();
    changed(l, "a clear");
    l.Clear();
    changed(l, "a clear of an empty list");
}

TEST_F(BtlListTest, GetNodeAtEdges) {
    BtlList l;
    EXPECT_EQ(l.GetNodeAt(0), nullptr);
    l.Add(1, &a, false);
    // An index below 0 is treated as 0, while an index equal to the count or above it answers
    // null.
    EXPECT_EQ(l.GetNodeAt(-3), l.Head());
    EXPECT_EQ(l.GetNodeAt(0), l.Head());
    EXPECT_EQ(l.GetNodeAt(1), nullptr);
    EXPECT_EQ(l.GetNodeAt(7), nullptr);
    l.Add(2, &b, false);
    EXPECT_EQ(l.GetNodeAt(1)->key, 1);
    EXPECT_EQ(l.FindItem(&a)->key, 1);
    EXPECT_EQ(l.FindItem(&c), nullptr);
}

TEST_F(BtlListTest, MinAndMaxReturnTheFirstSuchNode) {
    BtlList l;
    EXPECT_EQ(l.GetMinKeyNode(), nullptr);
    EXPECT_EQ(l.GetMaxKeyNode(), nullptr);
    l.Add(2, &c, true);
    l.Add(2, &b, true);
    l.Add(4, &a, true);  // head first: 4, 2 (b), 2 (c)
    EXPECT_EQ(l.GetMinKeyNode()->item, &b);
    EXPECT_EQ(l.GetMaxKeyNode()->item, &a);
    l.Add(4, &d, true);  // 4 (d), 4 (a), 2, 2
    EXPECT_EQ(l.GetMaxKeyNode()->item, &d);
    BtlList extremes;
    // A search that starts from INT32_MAX and accepts smaller keys alone would find nothing here;
    // the tie between two such keys goes to the node nearer the head.
    extremes.Add(INT32_MAX, &a, true);
    extremes.Add(INT32_MAX, &b, true);
    EXPECT_EQ(extremes.GetMinKeyNode()->item, &b) << "a list of INT_MAX keys still answers its head";
    BtlList low;
    low.Add(INT32_MIN, &a, true);
    EXPECT_EQ(low.GetMaxKeyNode()->item, &a);
}

TEST_F(BtlListTest, SortIsStableBothWays) {
    FakeObject three2{kBtlObjUnit, 9};
    BtlList l;
    // Head first: 3, 1, 3', 2.
    l.Add(2, &d, true);
    l.Add(3, &three2, true);
    l.Add(1, &b, true);
    l.Add(3, &a, true);
    // Equal keys keep their order: a stands before three2 in the chain, and both sorts leave it
    // so. Reversing the ascending result would put three2 first.
    l.SortByKey(true);
    EXPECT_EQ(Items(l), (std::vector<IBtlFocusableObj*>{&b, &d, &a, &three2}));
    l.SortByKey(false);
    EXPECT_EQ(Items(l), (std::vector<IBtlFocusableObj*>{&a, &three2, &d, &b}));
    EXPECT_EQ(l.Count(), 4);
    BtlList big;
    std::vector<FakeObject> objects(101);
    // 37 leaves 4 modulo 11, so the keys run 0, 4, 8, 1, 5 and on through all 11 values, about
    // nine nodes to a key.
    for (int i = 0; i < 101; ++i) big.Add((i * 37) % 11, &objects[static_cast<std::size_t>(i)], true);
    big.SortByKey(true);
    std::vector<int32_t> k = Keys(big);
    EXPECT_TRUE(std::is_sorted(k.begin(), k.end()));
    EXPECT_EQ(big.Count(), 101);
}

TEST_F(BtlListTest, AddAllReversesAndCopiesShareItems) {
    BtlList src;
    src.Add(3, &c, true);
    src.Add(2, &b, true);
    src.Add(1, &a, true);  // A, B, C
    BtlList dst;
    // AddAll walks the source from its head and adds at the front, so a, b, c arrives as c, b, a.
    dst.AddAll(src, false);
    EXPECT_EQ(Items(dst), (std::vector<IBtlFocusableObj*>{&c, &b, &a}));
    BtlList copy;
    copy.InitCopy(src);
    EXPECT_EQ(copy.Count(), 3);
    // Items are matched without regard to position, so dst's reversed order still empties the
    // copy.
    copy.RemoveAll(dst);
    EXPECT_EQ(copy.Count(), 0);
    EXPECT_EQ(src.Count(), 3) << "the source keeps its nodes";
}

TEST_F(BtlListTest, UnitMasksCountOnlyUnits) {
    FakeObject u17{kBtlObjUnit, 17}, gate{kBtlObjGate, 5};
    BtlList l;
    l.Add(0, &a, true);
    l.Add(17, &u17, true);
    l.Add(3, &gate, true);
    // Unit n gives bit n; the gate sets no bit, neither for its number 5 nor for its key 3.
    EXPECT_EQ(l.GetUnitMask(), (1u << 0) | (1u << 17));
    BtlList all;
    all.Add(0, &a, true);
    all.Add(1, &b, true);
    all.Add(17, &u17, true);
    BtlList some;
    // The mask picks from the given list: bits 1 and 17 take b and u17 and leave a out.
    some.InitFromUnitMask((1u << 1) | (1u << 17), all);
    EXPECT_EQ(some.GetUnitMask(), (1u << 1) | (1u << 17));
    EXPECT_EQ(BtlList().GetUnitMask(), 0u);
}

TEST_F(BtlListTest, AFullPoolDropsTheNodeAndCountsIt) {
    // One object more than the pool has nodes, so that the last one asks for a node that is not
    // there.
    std::vector<FakeObject> objects(kBtlPoolNodes + 1);
    BtlList l;
    for (int i = 0; i < kBtlPoolNodes; ++i) l.Add(i, &objects[static_cast<std::size_t>(i)], true);
    EXPECT_EQ(l.Count(), kBtlPoolNodes);
    EXPECT_EQ(GetBtlNodePool().drops, 0u);
    l.Add(1, &objects.back(), true);
    EXPECT_EQ(l.Count(), kBtlPoolNodes) << "nothing added, nothing else changed";
    EXPECT_EQ(GetBtlNodePool().drops, 1u);
    EXPECT_EQ(GetBtlNodePool().peak, kBtlPoolNodes);
    // A node is freed from the middle of the chain, and the next Add has to find that single free
    // node.
    l.Remove(-2, &objects[100]);
    l.Add(1, &objects.back(), true);
    EXPECT_EQ(l.Count(), kBtlPoolNodes) << "the freed node is found from the cursor on";
    l.Clear();
    EXPECT_EQ(GetBtlNodePool().inUse, 0);
    EXPECT_EQ(l.Head(), nullptr);
}

}  // namespace
