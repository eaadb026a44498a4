// Work buffers, block pools, node lists, rings, byte buffers and event sets.
#include <gtest/gtest.h>

#include <cstring>

#include "NetTestSupport.h"
#include "online/net/NetInternal.h"

using namespace net_test;
using namespace znol;

namespace {

// Checks the memory and signalling pieces under a socket, without any traffic. The fixture starts
// just the core with counting allocators, and its tests carve pools, rings and byte buffers out of
// one WorkBuffer, which has to be initialized first; node lists then draw their nodes from a pool.
// TearDown gives the buffer back before it ends the core and expects no live block. The event set
// test needs no library, and the last test opens a real socket to check how its buffer was
// divided.
class WorkTest : public ::testing::Test {
protected:
    void SetUp() override {
        ResetStats();
        const ZnolStartupParam sp{TestAlloc, TestFree, 0, 0, nullptr};
        ASSERT_EQ(znolStartup(&sp), ZNOL_OK);
        // Clears errors kept from earlier tests, so a code read later was set by this one.
        znolTakeLastSystemError();
        znolTakeLastError();
    }
    void TearDown() override {
        WorkBufferFinalize(&buffer);
        EXPECT_EQ(znolCleanup(), ZNOL_OK);
        EXPECT_EQ(LiveBlocks(), 0);
    }
    WorkBuffer buffer;
};

}  // namespace

TEST_F(WorkTest, CarvingStopsAtTheEndOfTheBuffer) {
    EXPECT_EQ(WorkBufferInitialize(&buffer, 0), ZNOL_ERR_NET_BAD_VALUE);
    ASSERT_EQ(WorkBufferInitialize(&buffer, 0x100), ZNOL_OK);
    void* a = WorkBufferAlloc(&buffer, 1);  // rounded up to 16
    void* b = WorkBufferAlloc(&buffer, 0xE0);
    ASSERT_NE(a, nullptr);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(static_cast<uint8_t*>(b) - static_cast<uint8_t*>(a), 16);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(a) % 16, 0u);
    // 256 bytes less 16 for the first piece and 224 for the second leave 16.
    EXPECT_EQ(WorkBufferRest(&buffer), 16u);
    znolTakeLastError();
    EXPECT_EQ(WorkBufferAlloc(&buffer, 17), nullptr);
    EXPECT_EQ(znolTakeLastError(), ZNOL_ERR_NET_NO_MEMORY);
    // The refused request for 17 bytes took nothing, so the last 16 can still be carved.
    EXPECT_NE(WorkBufferAlloc(&buffer, 16), nullptr);
    // Rounded up to 16 in 32 bits, this size would wrap to 0, so it must not pass as an empty
    // request that fits.
    EXPECT_EQ(WorkBufferAlloc(&buffer, 0xFFFFFFFFu), nullptr);
}

TEST_F(WorkTest, AHundredByteMessageTakesAFiveBlockRunFirstFit) {
    ASSERT_EQ(WorkBufferInitialize(&buffer, 0x1000), ZNOL_OK);
    BlockPool pool;
    // One block costs 40 bytes including its 8 bytes of bookkeeping, so 8 bytes would give a pool
    // of no blocks.
    EXPECT_EQ(PoolCreate(&pool, &buffer, 8, kBlockSize), ZNOL_ERR_NET_BAD_VALUE);
    ASSERT_EQ(PoolCreate(&pool, &buffer, 40 * 20, kBlockSize), ZNOL_OK);
    EXPECT_EQ(pool.count, 20u);  // bytes / (block size + 8)
    NodeList list;
    ListCreate(&list, &pool, kNodeListMaximum);
    const ZnolNetAddress to = Loopback(PortNet(5));
    NodeHead* a = ListAllocateNode(&list, 100, 1, &to, 7);
    ASSERT_NE(a, nullptr);
    // A node needs one unbroken run: 148 bytes take five blocks of 32, the last partly unused. So
    // a holds blocks 0 to 4, b holds 5 and 6, and c holds 7 to 11.
    EXPECT_EQ(pool.inUse, 5u);  // 48 + 100 bytes
    EXPECT_EQ(a->block, 0u);
    EXPECT_EQ(a->length, 100u);
    EXPECT_EQ(a->port, 7u);
    NodeHead* b = ListAllocateNode(&list, 16, 1, &to, 7);  // 2 blocks
    NodeHead* c = ListAllocateNode(&list, 100, 1, &to, 7);
    ASSERT_TRUE(b && c);
    EXPECT_EQ(b->block, 5u);
    EXPECT_EQ(c->block, 7u);
    ListRemoveNode(&list, a);
    EXPECT_EQ(pool.inUse, 7u);
    // A 3-block node goes into the first hole; a 5-block one no longer fits there.
    NodeHead* d = ListAllocateNode(&list, 40, 1, &to, 7);  // 3 blocks
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->block, 0u);
    NodeHead* e = ListAllocateNode(&list, 100, 1, &to, 7);
    ASSERT_NE(e, nullptr);
    // After d took blocks 0 to 2, the hole is just 3 and 4, so the search moves past b and c to
    // block 12.
    EXPECT_EQ(e->block, 12u);
    // 3 blocks are left at the end plus 2 in the hole: 5 in all, but no run of 5.
    znolTakeLastError();
    EXPECT_EQ(ListAllocateNode(&list, 100, 1, &to, 7), nullptr);
    EXPECT_EQ(znolTakeLastError(), ZNOL_ERR_NET_TOO_SMALL);
    EXPECT_EQ(PoolAllocate(&pool, 0), kNone);
    EXPECT_EQ(znolTakeLastError(), ZNOL_ERR_NET_BAD_VALUE);
    // Destroying the list gives back all nodes still in it, here 2 + 5 + 3 + 5 = 15 blocks,
    // without removing them one by one.
    ListDestroy(&list);
    EXPECT_EQ(pool.inUse, 0u);
    EXPECT_EQ(ListAllocateNode(&list, 1, 1, &to, 7), nullptr);  // destroyed lists are closed
}

TEST_F(WorkTest, TheTwoHundredAndFirstNodeIsRefused) {
    ASSERT_EQ(WorkBufferInitialize(&buffer, 0x4000), ZNOL_OK);
    BlockPool pool;
    // 0x3F00 bytes give 403 blocks of 40. Each node takes 2 (48 + 8 bytes), so 200 nodes use 400
    // and the pool still has room for one more: the refusal below comes from the list's own limit,
    // hence POOL_FULL and not TOO_SMALL.
    ASSERT_EQ(PoolCreate(&pool, &buffer, 0x3F00, kBlockSize), ZNOL_OK);
    NodeList list;
    ListCreate(&list, &pool, kNodeListMaximum);
    for (int i = 0; i < 200; ++i) ASSERT_NE(ListAllocateNode(&list, 8, 1, nullptr, 0), nullptr) << i;
    znolTakeLastError();
    EXPECT_EQ(ListAllocateNode(&list, 8, 1, nullptr, 0), nullptr);
    EXPECT_EQ(znolTakeLastError(), ZNOL_ERR_NET_POOL_FULL);
    EXPECT_EQ(ListCount(&list), 200u);
    ListClose(&list);
    // Brings the list down to 199 nodes, so the next refusal can only come from its being closed.
    ListRemoveNode(&list, ListNode(&list, list.head));
    EXPECT_EQ(ListAllocateNode(&list, 8, 1, nullptr, 0), nullptr);  // closed
    ListDestroy(&list);
}

TEST_F(WorkTest, NodesAreTakenOldestFirstByClassAndDestination) {
    ASSERT_EQ(WorkBufferInitialize(&buffer, 0x2000), ZNOL_OK);
    BlockPool pool;
    ASSERT_EQ(PoolCreate(&pool, &buffer, 0x1000, kBlockSize), ZNOL_OK);
    NodeList list;
    ListCreate(&list, &pool, kNodeListMaximum);
    const ZnolNetAddress one = Loopback(PortNet(1));
    const ZnolNetAddress two = Loopback(PortNet(2));
    NodeHead* a = ListAllocateNode(&list, 4, 1, &one, 9);
    NodeHead* b = ListAllocateNode(&list, 4, 4, &two, 9);
    NodeHead* c = ListAllocateNode(&list, 4, 1, &two, 9);
    // A new node is not offered until its state is set to ready, which leaves time to fill it
    // first.
    EXPECT_EQ(ListTakeReady(&list, 0xFF), nullptr);  // nothing ready yet
    for (NodeHead* n : {a, b, c}) ListSetState(&list, n, kNodeReady);
    // The class argument is a mask. The oldest node a has the right class but another destination,
    // and b has the right destination but class 4, so c is taken ahead of both.
    EXPECT_EQ(ListTakeReady(&list, 1, AddressEqual, &two, 9), c);
    EXPECT_EQ(ListTakeReady(&list, 4), b);
    EXPECT_EQ(ListTakeReady(&list, 0xFF), a);
    // Taking a node puts it back in use, so it is not handed out twice, but it stays allocated
    // until it is removed.
    EXPECT_EQ(a->state, kNodeInUse);
    EXPECT_EQ(ListTakeReady(&list, 0xFF), nullptr);
    ListDestroy(&list);
}

TEST_F(WorkTest, RingRefusesThe151stPushUntilOnePop) {
    ASSERT_EQ(WorkBufferInitialize(&buffer, 0x1000), ZNOL_OK);
    Ring ring;
    EXPECT_EQ(RingCreate(&ring, &buffer, 3, kRingCapacity), -1);
    ASSERT_EQ(RingCreate(&ring, &buffer, kRingOutgoing, kRingCapacity), 0);
    // Fills all 150 places with 0 to 149. The pop below frees the first place, and the value 150
    // then goes there, behind 149 in order.
    for (uint32_t i = 0; i < 150; ++i) ASSERT_EQ(RingPush(&ring, &i), ZNOL_OK);
    uint32_t extra = 150;
    EXPECT_FALSE(RingHasRoom(&ring));
    EXPECT_EQ(RingPush(&ring, &extra), ZNOL_ERR_NET_TOO_SMALL);
    uint32_t out = 0;
    EXPECT_EQ(RingPop(&ring, &out), 150u);  // the count before the pop
    EXPECT_EQ(out, 0u);
    EXPECT_EQ(RingPush(&ring, &extra), ZNOL_OK);
    for (uint32_t i = 1; i <= 150; ++i) {
        // The result is the count before the pop, so the last item answers 1 and 0 can only mean
        // an empty ring.
        ASSERT_NE(RingPop(&ring, &out), 0u);
        EXPECT_EQ(out, i);  // order kept across the wrap
    }
    EXPECT_EQ(RingPop(&ring, &out), 0u);
    Ring chunks;
    ASSERT_EQ(RingCreate(&chunks, &buffer, kRingReceived, 2), 0);
    ChunkRecord c{1, 2, 3, 4, Loopback(5), 6, 0};
    ASSERT_EQ(RingPush(&chunks, &c), ZNOL_OK);
    ChunkRecord back{};
    EXPECT_TRUE(RingPeek(&chunks, &back));
    EXPECT_EQ(std::memcmp(&back, &c, sizeof c), 0);
    RingDestroy(&chunks);
    RingDestroy(&ring);
}

TEST_F(WorkTest, ByteBufferLimits) {
    ASSERT_EQ(WorkBufferInitialize(&buffer, 0x100), ZNOL_OK);
    ByteBuffer empty;
    // Size 0 is valid and gives a buffer without storage, so begin may be null after a successful
    // create.
    ASSERT_EQ(ByteBufferCreate(&empty, &buffer, 0), ZNOL_OK);
    EXPECT_EQ(empty.begin, nullptr);
    ByteBuffer b;
    ASSERT_EQ(ByteBufferCreate(&b, &buffer, 16), ZNOL_OK);
    const uint8_t data[20] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20};
    EXPECT_EQ(ByteBufferAppend(&b, data, 10), 10);
    znolTakeLastError();
    EXPECT_EQ(ByteBufferAppend(&b, data, 7), -1);
    EXPECT_EQ(znolTakeLastError(), ZNOL_ERR_NET_TOO_SMALL);
    // Six bytes are left, but a reserve must ask for fewer than that. An append may fill the
    // buffer exactly, as the last line shows.
    EXPECT_EQ(ByteBufferReserve(&b, 6), -1);  // not less than the space left
    // Returns the offset where the reserved bytes start. It is 10, so the refused append moved
    // nothing, and the reserved bytes read as zero.
    EXPECT_EQ(ByteBufferReserve(&b, 5), 10);
    EXPECT_EQ(b.begin[12], 0);
    EXPECT_EQ(ByteBufferUnread(&b), 15u);
    EXPECT_EQ(ByteBufferConsumeTo(&b, 16), ZNOL_ERR_NET_BAD_ARG);
    EXPECT_EQ(ByteBufferConsumeTo(&b, 4), ZNOL_OK);
    // The argument is a position from the start, not a number of bytes, and it cannot go back: 4
    // was reached, so 3 is refused.
    EXPECT_EQ(ByteBufferConsumeTo(&b, 3), ZNOL_ERR_NET_BAD_ARG);
    EXPECT_EQ(ByteBufferUnread(&b), 11u);
    // The four consumed bytes are not given back yet: space is 16 - 15 = 1 until everything has
    // been read.
    EXPECT_EQ(ByteBufferSpace(&b), 1u);
    EXPECT_EQ(ByteBufferConsumeTo(&b, 15), ZNOL_OK);  // all read: the buffer starts over
    EXPECT_EQ(ByteBufferSpace(&b), 16u);
    EXPECT_EQ(ByteBufferAppend(&b, data, 16), 16);
}

TEST(EventSetTest, WaitAnswersTheLowestBitAndResetsIt) {
    EventSet set;
    EXPECT_EQ(set.Wait(0), kWaitTimedOut);
    set.Signal(16);
    set.Signal(2);
    set.Signal(8);
    // Bits come out by value and not in the order they were signalled, and each wait clears just
    // the one it returns.
    EXPECT_EQ(set.Wait(0), 2u);
    EXPECT_EQ(set.Wait(0), 8u);
    EXPECT_EQ(set.Wait(0, 1), kWaitTimedOut);  // bit 16 is not among those asked
    EXPECT_TRUE(set.IsSet(16));
    EXPECT_EQ(set.Wait(5), 16u);
    EXPECT_EQ(set.Wait(5), kWaitTimedOut);
    set.Signal(1);
    set.ResetAll();
    EXPECT_EQ(set.Wait(0), kWaitTimedOut);
}

// The program's socket: a 0x6000 work buffer with messages of 1024 and 2048
// bytes holds both pools, and a largest message fits the receive pool.
TEST(WorkContextTest, TheProgramsWorkBufferHoldsBothPools) {
    Library lib(3, ZNOL_NET_MANUAL_WORKERS);
    ZnolNetHandle h{};
    ZnolNetSocketParam p = Param(ZNOL_KIND_TCP | ZNOL_KIND_MESSAGE_MODE, Loopback(PortNet(9)), PortNet(9));
    ASSERT_EQ(znolNetOpen(&p, &h), ZNOL_OK);
    // The context is there straight after the open, before any worker step, so its sizes can be
    // checked without a connection.
    NetSocket& s = g_net->table[h.index];
    ASSERT_NE(s.work, nullptr);
    // Compares the pool's whole capacity with one largest message, its 8 extra bytes and the node
    // head. With less, such a message could never be stored, even in an empty pool.
    EXPECT_GT(s.work->sendPool.count * kBlockSize, 1024u + 8 + sizeof(NodeHead));
    EXPECT_GT(s.work->recvPool.count * kBlockSize, 2048u + 8 + sizeof(NodeHead));
    EXPECT_EQ(s.work->sendNeed, 1024u + 8);
    EXPECT_EQ(s.work->recvNeed, 2048u + 8);
    EXPECT_LE(s.buffer.position, s.buffer.size);
    // No passes follow, so the clean-up at the end of the Library has to release this closing
    // socket before blocks are counted.
    EXPECT_EQ(znolNetClose(h), ZNOL_OK);
}
