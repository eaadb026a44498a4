#include "online/net/NetWork.h"

#include <chrono>
#include <cstring>

namespace znol {

namespace {

uint32_t Round16(uint32_t size) { return (size + 15u) & ~15u; }

}  // namespace

// ---- work buffer ----

uint32_t WorkBufferInitialize(WorkBuffer* buffer, uint32_t size) {
    *buffer = WorkBuffer{};
    if (size == 0) return znolFail(ZNOL_ERR_NET_BAD_VALUE);
    auto* block = static_cast<uint8_t*>(znolAlloc(16, size));
    if (!block) return znolFail(ZNOL_ERR_NET_NO_MEMORY);
    buffer->begin = block;
    buffer->size = size;
    buffer->position = 0;
    return ZNOL_OK;
}

void WorkBufferFinalize(WorkBuffer* buffer) {
    znolFree(buffer->begin);
    *buffer = WorkBuffer{};
}

uint32_t WorkBufferRest(const WorkBuffer* buffer) { return buffer->size - buffer->position; }

void* WorkBufferAlloc(WorkBuffer* buffer, uint32_t size) {
    if (size > 0xFFFFFFF0u || Round16(size) > WorkBufferRest(buffer)) {
        znolFail(ZNOL_ERR_NET_NO_MEMORY);
        return nullptr;
    }
    void* p = buffer->begin + buffer->position;
    buffer->position += Round16(size);
    return p;
}

// ---- event set ----

void EventSet::Signal(uint32_t bit) {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if ((mask_ & bit) == bit) return;  // already signalled: every waiter was told
        mask_ |= bit;
    }
    changed_.notify_all();
}

void EventSet::Reset(uint32_t bit) {
    std::lock_guard<std::mutex> lock(mutex_);
    mask_ &= ~bit;
}

void EventSet::ResetAll() {
    std::lock_guard<std::mutex> lock(mutex_);
    mask_ = 0;
}

bool EventSet::IsSet(uint32_t bit) {
    std::lock_guard<std::mutex> lock(mutex_);
    return (mask_ & bit) != 0;
}

uint32_t EventSet::Wait(int32_t timeoutMs, uint32_t bits) {
    std::unique_lock<std::mutex> lock(mutex_);
    auto ready = [&] { return (mask_ & bits) != 0; };
    if (timeoutMs < 0) {
        changed_.wait(lock, ready);
    } else if (timeoutMs > 0) {
        changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready);
    }
    const uint32_t pending = mask_ & bits;
    if (pending == 0) return kWaitTimedOut;
    const uint32_t lowest = pending & (~pending + 1);
    mask_ &= ~lowest;
    return lowest;
}

// ---- block pool ----

uint32_t PoolCreate(BlockPool* pool, WorkBuffer* buffer, uint32_t bytes, uint32_t blockSize) {
    if (bytes < 16 || blockSize == 0) return znolFail(ZNOL_ERR_NET_BAD_VALUE);
    bytes &= ~15u;
    auto* area = static_cast<uint8_t*>(WorkBufferAlloc(buffer, bytes));
    if (!area) return ZNOL_ERR_NET_NO_MEMORY;
    const uint32_t count = bytes / (blockSize + static_cast<uint32_t>(sizeof(BlockEntry)));
    pool->table = reinterpret_cast<BlockEntry*>(area);
    pool->blocks = area + count * sizeof(BlockEntry);
    pool->count = count;
    pool->inUse = 0;
    pool->blockSize = blockSize;
    for (uint32_t i = 0; i < count; ++i) pool->table[i] = BlockEntry{i * blockSize, 0};
    return ZNOL_OK;
}

uint32_t PoolAllocate(BlockPool* pool, uint32_t size) {
    if (size == 0 || pool->blockSize == 0) {
        znolFail(ZNOL_ERR_NET_BAD_VALUE);
        return kNone;
    }
    const uint32_t n = size / pool->blockSize + (size % pool->blockSize != 0 ? 1 : 0);
    zngl::CriticalSectionLock lock(pool->lock);
    uint32_t run = 0;
    for (uint32_t i = 0; n <= pool->count && i < pool->count; ++i) {
        run = pool->table[i].state == 0 ? run + 1 : 0;
        if (run == n) {
            const uint32_t first = i + 1 - n;
            for (uint32_t k = first; k < i; ++k) pool->table[k].state = 1;
            pool->table[i].state = 2;
            pool->inUse += n;
            return first;
        }
    }
    znolFail(ZNOL_ERR_NET_TOO_SMALL);
    return kNone;
}

void PoolFree(BlockPool* pool, uint32_t index) {
    zngl::CriticalSectionLock lock(pool->lock);
    uint32_t i = index;
    while (i < pool->count && pool->table[i].state == 1) {
        pool->table[i++].state = 0;
        --pool->inUse;
    }
    if (i < pool->count && pool->table[i].state == 2) {
        pool->table[i].state = 0;
        --pool->inUse;
    }
}

void PoolDestroy(BlockPool* pool) {
    pool->table = nullptr;
    pool->blocks = nullptr;
    pool->count = 0;
    pool->inUse = 0;
    pool->blockSize = 0;
}

uint8_t* PoolBlock(BlockPool* pool, uint32_t index) { return pool->blocks + pool->table[index].offset; }

// ---- node lists ----

void ListCreate(NodeList* list, BlockPool* pool, uint32_t maximum) {
    list->head = list->tail = kNone;
    list->count = 0;
    list->maximum = maximum;
    list->open = true;
    list->pool = pool;
}

NodeHead* ListNode(NodeList* list, uint32_t block) {
    return reinterpret_cast<NodeHead*>(PoolBlock(list->pool, block));
}

uint8_t* NodeData(NodeHead* node) { return reinterpret_cast<uint8_t*>(node) + node->dataOffset; }

NodeHead* ListAllocateNode(NodeList* list, uint32_t dataSize, uint32_t messageClass, const ZnolNetAddress* address,
                           uint16_t port) {
    zngl::CriticalSectionLock lock(list->lock);
    if (!list->open || list->count >= list->maximum) {
        znolFail(ZNOL_ERR_NET_POOL_FULL);
        return nullptr;
    }
    if (dataSize > 0xFFFFFFFFu - sizeof(NodeHead)) {
        znolFail(ZNOL_ERR_NET_TOO_SMALL);
        return nullptr;
    }
    const uint32_t block = PoolAllocate(list->pool, static_cast<uint32_t>(sizeof(NodeHead)) + dataSize);
    if (block == kNone) return nullptr;
    auto* node = ListNode(list, block);
    std::memset(node, 0, sizeof *node);
    node->next = kNone;
    node->prev = list->tail;
    node->state = kNodeTaken;
    node->block = block;
    if (address) node->address = *address;
    node->port = port;
    node->messageClass = messageClass;
    node->length = dataSize;
    node->readPosition = 0;
    node->dataOffset = sizeof(NodeHead);
    if (list->tail != kNone) {
        ListNode(list, list->tail)->next = block;
    } else {
        list->head = block;
    }
    list->tail = block;
    ++list->count;
    return node;
}

NodeHead* ListTakeReady(NodeList* list, uint32_t mask, AddressCompare compare, const ZnolNetAddress* address,
                        uint16_t port) {
    zngl::CriticalSectionLock lock(list->lock);
    for (uint32_t b = list->head; b != kNone;) {
        NodeHead* node = ListNode(list, b);
        if (node->state == kNodeReady && (node->messageClass & mask) != 0 &&
            (!compare || (node->port == port && compare(node->address, *address)))) {
            node->state = kNodeInUse;
            return node;
        }
        b = node->next;
    }
    return nullptr;
}

NodeHead* ListPeekReady(NodeList* list, uint32_t mask) {
    zngl::CriticalSectionLock lock(list->lock);
    for (uint32_t b = list->head; b != kNone;) {
        NodeHead* node = ListNode(list, b);
        if (node->state == kNodeReady && (node->messageClass & mask) != 0) return node;
        b = node->next;
    }
    return nullptr;
}

void ListSetState(NodeList* list, NodeHead* node, uint32_t state) {
    zngl::CriticalSectionLock lock(list->lock);
    node->state = state;
}

void ListRemoveNode(NodeList* list, NodeHead* node) {
    zngl::CriticalSectionLock lock(list->lock);
    if (node->prev != kNone) {
        ListNode(list, node->prev)->next = node->next;
    } else {
        list->head = node->next;
    }
    if (node->next != kNone) {
        ListNode(list, node->next)->prev = node->prev;
    } else {
        list->tail = node->prev;
    }
    --list->count;
    PoolFree(list->pool, node->block);
}

void ListDestroy(NodeList* list) {
    while (list->head != kNone) ListRemoveNode(list, ListNode(list, list->head));
    list->count = 0;
    list->open = false;
}

void ListClose(NodeList* list) {
    zngl::CriticalSectionLock lock(list->lock);
    list->open = false;
    list->maximum = 0;
}

uint32_t ListCount(NodeList* list) {
    zngl::CriticalSectionLock lock(list->lock);
    return list->count;
}

// ---- rings ----

int32_t RingCreate(Ring* ring, WorkBuffer* buffer, uint32_t type, uint32_t capacity) {
    uint32_t itemSize = 0;
    if (type == kRingOutgoing || type == kRingSent || type == kRingTaken) {
        itemSize = 4;
    } else if (type == kRingReceived) {
        itemSize = sizeof(ChunkRecord);
    } else {
        return -1;
    }
    auto* base = static_cast<uint8_t*>(WorkBufferAlloc(buffer, capacity * itemSize));
    if (!base) return static_cast<int32_t>(ZNOL_ERR_NET_NO_MEMORY);
    std::memset(base, 0, capacity * itemSize);
    ring->base = base;
    ring->write = ring->read = ring->count = 0;
    ring->capacity = capacity;
    ring->itemSize = itemSize;
    ring->type = type;
    return 0;
}

uint32_t RingPush(Ring* ring, const void* item) {
    zngl::CriticalSectionLock lock(ring->lock);
    if (ring->count >= ring->capacity) return znolFail(ZNOL_ERR_NET_TOO_SMALL);
    std::memcpy(ring->base + ring->write * ring->itemSize, item, ring->itemSize);
    ring->write = ring->write + 1 == ring->capacity ? 0 : ring->write + 1;
    ++ring->count;
    return ZNOL_OK;
}

uint32_t RingPop(Ring* ring, void* item) {
    zngl::CriticalSectionLock lock(ring->lock);
    const uint32_t before = ring->count;
    if (before == 0) return 0;
    std::memcpy(item, ring->base + ring->read * ring->itemSize, ring->itemSize);
    ring->read = ring->read + 1 == ring->capacity ? 0 : ring->read + 1;
    --ring->count;
    return before;
}

bool RingPeek(Ring* ring, void* item) {
    zngl::CriticalSectionLock lock(ring->lock);
    if (ring->count == 0) return false;
    std::memcpy(item, ring->base + ring->read * ring->itemSize, ring->itemSize);
    return true;
}

bool RingHasRoom(Ring* ring) {
    zngl::CriticalSectionLock lock(ring->lock);
    return ring->count < ring->capacity;
}

uint32_t RingCount(Ring* ring) {
    zngl::CriticalSectionLock lock(ring->lock);
    return ring->count;
}

void RingDestroy(Ring* ring) {
    zngl::CriticalSectionLock lock(ring->lock);
    ring->base = nullptr;
    ring->write = ring->read = ring->count = ring->capacity = 0;
}

// ---- linear byte buffer ----

uint32_t ByteBufferCreate(ByteBuffer* buffer, WorkBuffer* work, uint32_t size) {
    *buffer = ByteBuffer{};
    if (size == 0) return ZNOL_OK;
    auto* p = static_cast<uint8_t*>(WorkBufferAlloc(work, size));
    if (!p) return ZNOL_ERR_NET_NO_MEMORY;
    buffer->begin = p;
    buffer->size = size;
    return ZNOL_OK;
}

void ByteBufferReset(ByteBuffer* buffer) { buffer->read = buffer->write = 0; }
uint32_t ByteBufferSpace(const ByteBuffer* buffer) { return buffer->size - buffer->write; }
uint32_t ByteBufferUnread(const ByteBuffer* buffer) { return buffer->write - buffer->read; }

int32_t ByteBufferAppend(ByteBuffer* buffer, const void* data, uint32_t length) {
    if (length > ByteBufferSpace(buffer)) {
        znolFail(ZNOL_ERR_NET_TOO_SMALL);
        return -1;
    }
    if (length > 0) std::memcpy(buffer->begin + buffer->write, data, length);
    buffer->write += length;
    return static_cast<int32_t>(length);
}

int32_t ByteBufferReserve(ByteBuffer* buffer, uint32_t length) {
    if (length >= ByteBufferSpace(buffer)) {
        znolFail(ZNOL_ERR_NET_TOO_SMALL);
        return -1;
    }
    const uint32_t at = buffer->write;
    std::memset(buffer->begin + at, 0, length);
    buffer->write += length;
    return static_cast<int32_t>(at);
}

uint32_t ByteBufferConsumeTo(ByteBuffer* buffer, uint32_t position) {
    if (position < buffer->read || position > buffer->write) return znolFail(ZNOL_ERR_NET_BAD_ARG);
    buffer->read = position;
    if (buffer->read == buffer->write) ByteBufferReset(buffer);
    return ZNOL_OK;
}

}  // namespace znol
