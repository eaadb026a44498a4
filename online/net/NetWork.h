// Per-socket shared memory of the net layer: the work buffer every structure is
// carved from, event sets, block pools, node lists, rings and linear byte
// buffers. Internal to the library.
//
// Everything a socket's worker and the caller's thread share lives in one work
// buffer taken at set-up and returned whole at tear-down, so no per-message
// allocation happens. Pools, lists and rings each have their own lock. Nodes
// and rings use 32-bit block indexes and buffer offsets rather than pointers,
// so a node head is 48 bytes and a chunk record 32 bytes on every machine.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>

#include "engine/Thread.h"
#include "online/net/ZnolNet.h"

namespace znol {

inline constexpr uint32_t kNone = 0xFFFFFFFFu;

// ---- work buffer ----
struct WorkBuffer {
    uint8_t* begin = nullptr;
    uint32_t position = 0;  // offset of the next free byte
    uint32_t size = 0;
};
// Takes the block through the library (alignment 16). Records and returns
// ZNOL_ERR_NET_BAD_VALUE for size 0, ZNOL_ERR_NET_NO_MEMORY when it fails.
uint32_t WorkBufferInitialize(WorkBuffer* buffer, uint32_t size);
void WorkBufferFinalize(WorkBuffer* buffer);
// Carves `size` bytes (rounded up to 16); null and ZNOL_ERR_NET_NO_MEMORY
// recorded when the rest is smaller.
void* WorkBufferAlloc(WorkBuffer* buffer, uint32_t size);
uint32_t WorkBufferRest(const WorkBuffer* buffer);

// ---- event set: signal bits 1, 2, 8 and 16 ----
inline constexpr uint32_t kWaitTimedOut = 4;
inline constexpr uint32_t kWaitFailed = 32;

class EventSet {
public:
    void Signal(uint32_t bit);
    void Reset(uint32_t bit);
    void ResetAll();
    // Waits for any bit in `bits` (ms; negative = no limit; 0 = just look);
    // returns the lowest signalled one and resets it, or kWaitTimedOut.
    uint32_t Wait(int32_t timeoutMs, uint32_t bits = 1 | 2 | 8 | 16);
    bool IsSet(uint32_t bit);

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    uint32_t mask_ = 0;
};

// ---- block pool: blocks of 32 bytes, first fit, runs of blocks ----
struct BlockEntry {
    uint32_t offset;  // of the block from the pool's first block
    uint32_t state;   // 0 free, 1 taken and continued, 2 taken and last of its run
};

struct BlockPool {
    zngl::CDX9CriticalSection lock;
    BlockEntry* table = nullptr;
    uint8_t* blocks = nullptr;
    uint32_t count = 0;
    uint32_t inUse = 0;
    uint32_t blockSize = 0;
};

inline constexpr uint32_t kBlockSize = 32;

uint32_t PoolCreate(BlockPool* pool, WorkBuffer* buffer, uint32_t bytes, uint32_t blockSize);
// The first index of a run of blocks for `size` bytes, or kNone
// (ZNOL_ERR_NET_BAD_VALUE recorded for 0, ZNOL_ERR_NET_TOO_SMALL when no run fits).
uint32_t PoolAllocate(BlockPool* pool, uint32_t size);
void PoolFree(BlockPool* pool, uint32_t index);
void PoolDestroy(BlockPool* pool);
uint8_t* PoolBlock(BlockPool* pool, uint32_t index);

// ---- message nodes and node lists ----
inline constexpr uint32_t kNodeTaken = 1;
inline constexpr uint32_t kNodeReady = 2;
inline constexpr uint32_t kNodeInUse = 4;

struct NodeHead {
    uint32_t next;   // block index, kNone at the end
    uint32_t prev;
    uint32_t state;
    uint32_t block;  // its own first block index
    ZnolNetAddress address;
    uint16_t port;
    uint16_t reserved;
    uint32_t messageClass;
    uint32_t length;
    uint32_t readPosition;
    uint32_t dataOffset;  // of the data from the node head
};
static_assert(sizeof(NodeHead) == 48);

inline constexpr uint32_t kNodeListMaximum = 200;

struct NodeList {
    uint32_t head = kNone;
    uint32_t tail = kNone;
    zngl::CDX9CriticalSection lock;
    uint32_t count = 0;
    uint32_t maximum = 0;
    bool open = false;
    BlockPool* pool = nullptr;
};

using AddressCompare = bool (*)(const ZnolNetAddress& a, const ZnolNetAddress& b);

void ListCreate(NodeList* list, BlockPool* pool, uint32_t maximum);
// A new node for `dataSize` bytes (state 1), or null: ZNOL_ERR_NET_POOL_FULL
// recorded when the list is full or closed, ZNOL_ERR_NET_TOO_SMALL when the pool
// has no room.
NodeHead* ListAllocateNode(NodeList* list, uint32_t dataSize, uint32_t messageClass, const ZnolNetAddress* address,
                           uint16_t port);
NodeHead* ListNode(NodeList* list, uint32_t block);
uint8_t* NodeData(NodeHead* node);
// The first ready node whose class is in `mask` (and, with `compare`, whose
// address and port equal the given ones); it becomes in use. Null when none.
NodeHead* ListTakeReady(NodeList* list, uint32_t mask, AddressCompare compare = nullptr,
                        const ZnolNetAddress* address = nullptr, uint16_t port = 0);
// The first ready node of `mask` without taking it (null when none).
NodeHead* ListPeekReady(NodeList* list, uint32_t mask);
void ListSetState(NodeList* list, NodeHead* node, uint32_t state);
void ListRemoveNode(NodeList* list, NodeHead* node);
void ListDestroy(NodeList* list);
void ListClose(NodeList* list);
uint32_t ListCount(NodeList* list);

// ---- rings ----
inline constexpr uint32_t kRingCapacity = 150;
// Types 1, 2 and 11 hold 4-byte items, type 10 32-byte chunk records.
inline constexpr uint32_t kRingOutgoing = 1;
inline constexpr uint32_t kRingSent = 2;
inline constexpr uint32_t kRingTaken = 11;
inline constexpr uint32_t kRingReceived = 10;

struct Ring {
    uint8_t* base = nullptr;
    uint32_t write = 0;
    uint32_t read = 0;
    uint32_t count = 0;
    uint32_t capacity = 0;
    uint32_t itemSize = 0;
    uint32_t type = 0;
    zngl::CDX9CriticalSection lock;
};

// -1 for an unknown type, ZNOL_ERR_NET_NO_MEMORY when the buffer is short, else 0.
int32_t RingCreate(Ring* ring, WorkBuffer* buffer, uint32_t type, uint32_t capacity);
// 0, or ZNOL_ERR_NET_TOO_SMALL (recorded) when full.
uint32_t RingPush(Ring* ring, const void* item);
// The count before the pop (0: empty, nothing copied).
uint32_t RingPop(Ring* ring, void* item);
bool RingPeek(Ring* ring, void* item);
bool RingHasRoom(Ring* ring);
uint32_t RingCount(Ring* ring);
void RingDestroy(Ring* ring);

// Chunk record: a piece of received data in the worker's receive byte buffer.
struct ChunkRecord {
    uint32_t messageClass;
    uint32_t offset;  // from the start of the receive byte buffer
    uint32_t length;
    uint32_t total;   // length of the whole message
    ZnolNetAddress address;
    uint16_t port;
    uint16_t reserved;
};
static_assert(sizeof(ChunkRecord) == 32);

// ---- linear byte buffer ----
struct ByteBuffer {
    uint8_t* begin = nullptr;
    uint32_t read = 0;   // offsets from begin
    uint32_t write = 0;
    uint32_t size = 0;
};

// Carves `size` bytes (0 leaves the buffer empty).
uint32_t ByteBufferCreate(ByteBuffer* buffer, WorkBuffer* work, uint32_t size);
void ByteBufferReset(ByteBuffer* buffer);
uint32_t ByteBufferSpace(const ByteBuffer* buffer);
uint32_t ByteBufferUnread(const ByteBuffer* buffer);
// -1 and ZNOL_ERR_NET_TOO_SMALL recorded when `length` exceeds the space left.
int32_t ByteBufferAppend(ByteBuffer* buffer, const void* data, uint32_t length);
// Zeroed bytes at the write position; their offset, or -1 (ZNOL_ERR_NET_TOO_SMALL)
// when `length` is not less than the space left.
int32_t ByteBufferReserve(ByteBuffer* buffer, uint32_t length);
// Moves the read position to `position`; reaching the write position resets the
// buffer. A position outside the unread bytes records ZNOL_ERR_NET_BAD_ARG.
uint32_t ByteBufferConsumeTo(ByteBuffer* buffer, uint32_t position);

}  // namespace znol
