/*
 * Keeps chains of key/item nodes that all draw on one fixed pool, g_pool. An add scans the pool
 * from its cursor for a free node, and a removal or clear resets the node so that a later scan can
 * find it; a null item is the only mark of a free node. Each change to a chain also draws a new
 * serial. CreateBtlNodePool has to succeed before an add can store anything, and lists must be
 * emptied before ReleaseBtlNodePool, because their nodes live in the pool's block.
 */
#include "battle/core/BtlList.h"

#include "battle/core/BattleAllocator.h"
#include "battle/objects/BtlObject.h"
#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"

namespace {

BtlNodePool g_pool;

// Resets the node where it lies, which also wipes its next pointer, so a caller walking a chain
// must read next before calling this.
void FreeNode(BtlNode* n) {
    n->key = -2;
    n->item = nullptr;
    n->next = nullptr;
    if (g_pool.inUse > 0) --g_pool.inUse;
}

// Stable top-down merge sort of a chain; returns the new first node.
BtlNode* SortChain(BtlNode* first, bool ascending) {
    if (!first || !first->next) return first;
    BtlNode* slow = first;
    // Starting two nodes ahead makes slow stop at the end of the first half, which gets the extra
    // node of an odd chain: 5 nodes split 3 and 2, 2 nodes split 1 and 1. Neither half is ever
    // empty, so the recursion ends.
    BtlNode* fast = first->next->next;
    while (fast) {
        fast = fast->next;
        slow = slow->next;
        if (fast) fast = fast->next;
    }
    BtlNode* second = slow->next;
    slow->next = nullptr;
    second = SortChain(second, ascending);
    first = SortChain(first, ascending);
    BtlNode sentinel;
    BtlNode* tail = &sentinel;
    while (first && second) {
        // Ties take from the first half in both directions; a strict comparison here would lose
        // the stability.
        const bool takeFirst = ascending ? first->key <= second->key : first->key >= second->key;
        // A reference to the chosen half's own pointer, so advancing it below moves that half on.
        BtlNode*& from = takeFirst ? first : second;
        tail->next = from;
        tail = from;
        from = from->next;
    }
    tail->next = first ? first : second;
    return sentinel.next;
}

}  // namespace

BtlNodePool& GetBtlNodePool() { return g_pool; }

int32_t CreateBtlNodePool() {
    zngl::IMemoryAllocator* a = battle::GetBattleAllocator();
    if (!a) return 0;
    void* block = a->AllocateAligned(sizeof(BtlNode) * kBtlPoolNodes, alignof(BtlNode) < 16 ? 16 : alignof(BtlNode));
    if (!block) return 0;
    auto* nodes = static_cast<BtlNode*>(block);
    // The raw block holds no valid nodes yet; construction gives each one the null item that
    // AllocBtlNode looks for.
    for (int i = 0; i < kBtlPoolNodes; ++i) new (&nodes[i]) BtlNode{};
    g_pool.nodes = nodes;
    g_pool.allocator = a;
    g_pool.cursor = 0;
    g_pool.drops = 0;
    g_pool.dropLogged = false;
    g_pool.inUse = 0;
    g_pool.peak = 0;
    return 1;
}

void ReleaseBtlNodePool() {
    if (g_pool.nodes && g_pool.allocator) {
        // The block returns to the allocator recorded at creation, whichever one is installed by
        // now. Nulling nodes afterwards makes a second release do nothing and later allocations
        // return null.
        g_pool.allocator->Free(g_pool.nodes);
        g_pool.nodes = nullptr;
    }
}

// The returned node still has a null item, so it counts as free until the caller fills it in; a
// second call before that would return the same node.
BtlNode* AllocBtlNode() {
    if (!g_pool.nodes) return nullptr;
    for (int n = 0; n < kBtlPoolNodes; ++n) {
        // The mask wraps the index only because the pool size is a power of two: cursor 2047 with
        // n = 1 gives 2048 & 2047 = 0.
        const int i = (g_pool.cursor + n) & (kBtlPoolNodes - 1);
        if (g_pool.nodes[i].item == nullptr) {
            g_pool.cursor = i;
            if (++g_pool.inUse > g_pool.peak) g_pool.peak = g_pool.inUse;
            return &g_pool.nodes[i];
        }
    }
    return nullptr;
}

void BtlList::InitFromUnitMask(uint32_t mask, const BtlList& allUnits) {
    // Init forgets the chain without freeing its nodes, so the list must be empty on entry.
    Init();
    AddUnitsByMask(mask, allUnits);
}

void BtlList::InitCopy(const BtlList& source) {
    Init();
    // Each add goes to the front, so the copy runs backwards: keys 1, 2, 3 become 3, 2, 1.
    AddAll(source, true);
}

void BtlList::Add(int32_t key, IBtlFocusableObj* item, bool allowDuplicates) {
    if (!item) return;
    // Only the item is compared: the same item under another key is still a duplicate.
    if (!allowDuplicates && FindItem(item)) return;
    BtlNode* node = AllocBtlNode();
    if (!node) {
        ++g_pool.drops;
        if (!g_pool.dropLogged) {
            g_pool.dropLogged = true;
            GetErrLog().Write("battle list pool full: a list node was dropped\n");
        }
        return;
    }
    node->key = key;
    node->item = item;
    node->next = head_;
    head_ = node;
    ++count_;
    serial_ = NextSerial();
}

void BtlList::AddUnitsByMask(uint32_t mask, const BtlList& allUnits) {
    for (BtlNode* n = allUnits.head_; n; n = n->next) {
        const uint32_t bit = 1u << (static_cast<uint32_t>(n->key) & 31u);
        if (mask & bit) Add(n->key, n->item, true);
    }
}

void BtlList::AddAll(const BtlList& source, bool allowDuplicates) {
    if (&source == this) return;  // walking a chain that grows at its front is harmless, but pointless
    for (BtlNode* n = source.head_; n; n = n->next) Add(n->key, n->item, allowDuplicates);
}

void BtlList::Remove(int32_t key, IBtlFocusableObj* item) {
    // Points at whichever pointer leads to the current node, so removing the head needs no case of
    // its own. After a removal it stays put, as it already leads to the next node.
    BtlNode** link = &head_;
    while (*link) {
        BtlNode* n = *link;
        if (n->item == item && (key == -2 || n->key == key)) {
            *link = n->next;
            FreeNode(n);
            --count_;
            serial_ = NextSerial();
        } else {
            link = &n->next;
        }
    }
}

void BtlList::RemoveAll(const BtlList& other) {
    // Walking our own chain while Remove frees its nodes would lose the next pointers.
    if (&other == this) {
        Clear();
        return;
    }
    for (BtlNode* n = other.head_; n; n = n->next) Remove(-2, n->item);
}

void BtlList::Clear() {
    // Every node goes back to the pool (the order is not observable: freeing
    // never moves the pool's cursor).
    for (BtlNode* n = head_; n;) {
        BtlNode* next = n->next;
        FreeNode(n);
        n = next;
    }
    Init();
}

BtlNode* BtlList::GetNodeAt(int32_t index) const {
    if (!head_) return nullptr;
    if (index <= 0) return head_;
    // An index at or past the count walks off the end: with 3 nodes, index 3 and index 9 both take
    // 3 steps and give null.
    const int32_t steps = index < count_ ? index : count_;
    BtlNode* n = head_;
    for (int32_t i = 0; i < steps && n; ++i) n = n->next;
    return n;
}

BtlNode* BtlList::FindItem(const IBtlFocusableObj* item) const {
    for (BtlNode* n = head_; n; n = n->next)
        if (n->item == item) return n;
    return nullptr;
}

// The first node with the smallest key. (A search that starts from INT_MAX
// and replaces only on a smaller key would answer null for a list whose keys
// are all INT_MAX; the head is the answer then.)
BtlNode* BtlList::GetMinKeyNode() const {
    BtlNode* best = head_;
    int32_t i = 1;
    for (BtlNode* n = head_ ? head_->next : nullptr; n && i < count_; n = n->next, ++i)
        if (n->key < best->key) best = n;
    return best;
}

// Mirrors GetMinKeyNode: the strict comparison keeps the earliest node on ties, and an empty list
// gives null.
BtlNode* BtlList::GetMaxKeyNode() const {
    BtlNode* best = head_;
    int32_t i = 1;
    for (BtlNode* n = head_ ? head_->next : nullptr; n && i < count_; n = n->next, ++i)
        if (n->key > best->key) best = n;
    return best;
}

void BtlList::SortByKey(bool ascending) {
    head_ = SortChain(head_, ascending);
    // Drawn even when the chain was already in order.
    serial_ = NextSerial();
}

uint32_t BtlList::GetUnitMask() const {
    uint32_t mask = 0;
    for (BtlNode* n = head_; n; n = n->next) {
        if (!n->item || n->item->GetKind() != 0) continue;
        // Uses the unit's own index, whereas AddUnitsByMask tests the node's key; the two masks
        // agree only where key and index match modulo 32.
        mask |= 1u << (static_cast<uint32_t>(n->item->GetUnitIndex()) & 31u);
    }
    return mask;
}
