// BtlList: the battle's one list type. A list is a chain of {key, item} nodes
// taken from one program-wide pool of 2,048 nodes that exists while a battle
// scene exists. New nodes go to the front; lists never own their items.
// Main thread only.
#pragma once

#include <cstdint>

class IBtlFocusableObj;
namespace zngl {
class IMemoryAllocator;
}

struct BtlNode {
    int32_t key = -2;
    IBtlFocusableObj* item = nullptr;  // null exactly while the node is free
    BtlNode* next = nullptr;
};

inline constexpr int kBtlPoolNodes = 2048;

// The pool record (one for the program).
struct BtlNodePool {
    int32_t cursor = 0;
    BtlNode* nodes = nullptr;
    zngl::IMemoryAllocator* allocator = nullptr;
    // Adds refused because every node was in use, since the pool was created,
    // and whether the first of them has been logged.
    uint32_t drops = 0;
    bool dropLogged = false;
    // Nodes in use now and the most in use at once since creation.
    int32_t inUse = 0;
    int32_t peak = 0;
};

BtlNodePool& GetBtlNodePool();
// Allocates the 2,048 nodes from the installed battle allocator: 1, or 0 when
// none is installed or the allocation fails.
int32_t CreateBtlNodePool();
void ReleaseBtlNodePool();
// The first free node from the cursor on (wrapping), or null when all are in use.
BtlNode* AllocBtlNode();

class BtlList {
public:
    BtlList() { Init(); }
    ~BtlList() { Clear(); }
    BtlList(const BtlList&) = delete;
    BtlList& operator=(const BtlList&) = delete;

    void Init() {
        key_ = -2;
        item_ = nullptr;
        head_ = nullptr;
        count_ = 0;
        serial_ = NextSerial();
    }
    // Init, then the nodes of the unit manager's all-units list whose unit
    // index (key mod 32) is in the mask. The unit list is given by its owner.
    void InitFromUnitMask(uint32_t mask, const BtlList& allUnits);
    void InitCopy(const BtlList& source);
    // A null item adds nothing; without duplicates an item already listed keeps
    // its node and key; a full pool drops the node (counted, first one logged).
    void Add(int32_t key, IBtlFocusableObj* item, bool allowDuplicates);
    void AddUnitsByMask(uint32_t mask, const BtlList& allUnits);
    // Adds every node of the source (they end up in front, in reverse order).
    void AddAll(const BtlList& source, bool allowDuplicates);
    // Removes every node of the item whose key matches (any key for -2).
    void Remove(int32_t key, IBtlFocusableObj* item);
    void RemoveAll(const BtlList& other);
    void Clear();

    BtlNode* Head() const { return head_; }
    int32_t Count() const { return count_; }
    bool Empty() const { return count_ == 0; }
    BtlNode* GetNodeAt(int32_t index) const;
    BtlNode* FindItem(const IBtlFocusableObj* item) const;
    BtlNode* GetMinKeyNode() const;
    BtlNode* GetMaxKeyNode() const;
    // Stable merge sort of the chain by key (ascending when the flag is set).
    void SortByKey(bool ascending);
    // OR of (1 << (index mod 32)) over the nodes whose item is a unit.
    uint32_t GetUnitMask() const;
    // A number that changes with every change of the chain (an add, a
    // removal, a sort, a clear) and never comes back on the thread's lists:
    // a list that shows the serial it showed before holds the same nodes in
    // the same order. Writes to a node's own fields are not seen (nothing
    // outside the list makes them).
    uint64_t Serial() const { return serial_; }

private:
    // The first three words have the node layout, so the header serves as the
    // sentinel in front of the head.
    int32_t key_ = -2;
    IBtlFocusableObj* item_ = nullptr;
    BtlNode* head_ = nullptr;
    int32_t count_ = 0;
    uint64_t serial_ = 0;
    static uint64_t NextSerial() {
        static thread_local uint64_t last = 0;
        return ++last;
    }
};
