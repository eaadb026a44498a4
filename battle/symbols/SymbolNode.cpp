/*
 * Evaluates expression trees whose nodes lie in a linked list in prefix order, each with its
 * depth. A node's code is a general operation, a battle operation or a plain number, which is its
 * own value. Evaluate picks the operation, and Arg finds and evaluates the operands recursively,
 * passing the level on. Battle operations read positions, objects and queries from the node's
 * context. Missing operands and unanswerable questions yield kSymbolAbsent, which each operation
 * handles in its own way. The nodes themselves come from a pool allocated as one block.
 */
#include "battle/symbols/SymbolNode.h"

#include <new>

#include "battle/core/BtlList.h"
#include "battle/objects/BtlObject.h"
#include "engine/MemoryAllocator.h"

using battle::Clamp64;
using battle::WrapAdd32;
using battle::WrapMul32;
using battle::WrapSub32;

namespace {

// Operand counts by operation index. Arg answers absent for any operand beyond the count, so a new
// operation needs its entry here as well as its case.
constexpr int8_t kGeneralArity[kSymbolGeneralOps] = {1, 2, 2, 2, 2, 2, 3, 2, 2, 2, 1,
                                                     2, 2, 2, 2, 2, 2, 2, 2, 2, 0, 0};
constexpr int8_t kBattleArity[kSymbolBattleOps] = {0, 0, 0, 1, 1, 1, 1, 1, 1, 0, 1,
                                                   1, 1, 1, 1, 1, 3, 1, 1, 1, 3};

int32_t B(bool v) { return v ? 1 : 0; }

int32_t GeneralIndex(int32_t code) { return code & ~kSymbolGeneralBit; }
int32_t BattleIndex(int32_t code) { return code & ~kSymbolBattleBit; }
bool IsGeneral(int32_t code) { return (code & kSymbolGeneralBit) != 0; }
// The general bit is tested first; a code with both bits counts as general.
bool IsBattle(int32_t code) { return !IsGeneral(code) && (code & kSymbolBattleBit) != 0; }

int32_t Narrow(int64_t v) { return Clamp64(v, INT32_MIN, INT32_MAX); }

}  // namespace

int32_t GeneralSymbolArity(int32_t index) {
    return index >= 0 && index < kSymbolGeneralOps ? kGeneralArity[index] : 0;
}
int32_t BattleSymbolArity(int32_t index) { return index >= 0 && index < kSymbolBattleOps ? kBattleArity[index] : 0; }

// Finds child k by walking the list: the first child directly follows its parent, and deeper nodes
// are skipped to reach the next sibling. With depths 0, 1, 2, 2, 1, child 1 of the first node is
// the last node. A node at the parent's depth or above ends the subtree, so asking for a child
// that is not there gives null.
const CSymbolNode* GetSymbolChild(const CSymbolNode* node, int k) {
    if (!node || k < 0) return nullptr;
    const CSymbolNode* c = node->next;
    const int32_t childDepth = node->depth + 1;
    for (int i = 0; c && i < k; ++i) {
        c = c->next;
        while (c && c->depth > childDepth) c = c->next;
    }
    return c && c->depth == childDepth ? c : nullptr;
}

int32_t CSymbolNode::GetArgCount() const { return IsGeneral(code) ? GeneralSymbolArity(GeneralIndex(code)) : 0; }

int32_t CSymbolNode::Arg(int k, int level) const {
    if (k >= GetArgCount()) return kSymbolAbsent;
    const CSymbolNode* c = GetSymbolChild(this, k);
    return c ? c->Evaluate(level + 1) : kSymbolAbsent;
}

int32_t CSymbolNode::Evaluate(int level) const {
    // Bounds the recursion; a tree nested too deeply gives absent at that point instead of
    // exhausting the stack.
    if (level > kSymbolMaxDepth) return kSymbolAbsent;
    if (IsGeneral(code)) return EvaluateGeneral(GeneralIndex(code), level);
    // A node of this class treats a battle code as a number too; only CBtlSymbolNode evaluates
    // those.
    return code;
}

// An absent argument is 0x80000000; with wrap-around arithmetic that gives
// every "without b" rule of the table (a + b and a - b agree for b = 2^31).
int32_t CSymbolNode::EvaluateGeneral(int32_t index, int level) const {
    if (index < 0 || index >= kSymbolGeneralOps) return kSymbolAbsent;
    // Operand 0 is evaluated for every operation. Operations 20 and 21 have no operands, so they
    // get absent here and ignore it.
    const int32_t a = Arg(0, level);
    switch (index) {
        case 0: return a;
        case 1: return WrapAdd32(a, Arg(1, level));
        case 2: return WrapSub32(a, Arg(1, level));
        case 3: return WrapMul32(a, Arg(1, level));
        case 4: return battle::SafeDiv(a, Arg(1, level));
        case 5: return battle::SafeMod(a, Arg(1, level));
        // Only the chosen branch is evaluated. Any condition other than exactly 1, absent
        // included, takes operand 2.
        case 6: return a == 1 ? Arg(1, level) : Arg(2, level);
        case 7: {
            const int32_t b = Arg(1, level);
            // Logical and: an absent operand counts as true, so only a real 0 makes the result 0.
            if (a != kSymbolAbsent && a == 0) return 0;
            if (b != kSymbolAbsent && b == 0) return 0;
            return 1;
        }
        case 8: {
            const int32_t b = Arg(1, level);
            // Logical or: an absent operand is not 0, so it makes the result 1.
            return B(!(a == 0 && b == 0));
        }
        case 9: return a ^ Arg(1, level);
        case 10: return a == kSymbolAbsent ? 0 : B(a == 0);
        case 11: return B(a == Arg(1, level));
        case 12: return B(a != Arg(1, level));
        // In the ordered comparisons absent is the lowest 32-bit number, so any present value is
        // greater than it.
        case 13: return B(a > Arg(1, level));
        case 14: return B(a < Arg(1, level));
        case 15: return B(a >= Arg(1, level));
        case 16: return B(a <= Arg(1, level));
        case 17: {
            const int32_t b = Arg(1, level);
            // With b absent the maximum is a, whereas the minimum in operation 18 is absent.
            return a > b ? a : b;
        }
        case 18: {
            const int32_t b = Arg(1, level);
            return b < a ? b : a;
        }
        case 19: {
            int32_t b = Arg(1, level);
            // Scales a / b to 255: 300 of 600 gives 127. A divisor of 0 counts as 1, and the
            // 64-bit product avoids overflow for large a. Results are capped at 255, but negative
            // ones stay negative.
            if (b == 0) b = 1;
            const int64_t q = static_cast<int64_t>(a) * 255 / b;
            return Clamp64(q, INT32_MIN, 255);
        }
        case 20: return kSymbolAbsent;
        case 21: return 0;
    }
    return kSymbolAbsent;
}

int32_t CBtlSymbolNode::GetArgCount() const {
    if (IsGeneral(code)) return GeneralSymbolArity(GeneralIndex(code));
    if (IsBattle(code)) return BattleSymbolArity(BattleIndex(code));
    return 0;
}

int32_t CBtlSymbolNode::Evaluate(int level) const {
    if (level > kSymbolMaxDepth) return kSymbolAbsent;
    if (IsGeneral(code)) return EvaluateGeneral(GeneralIndex(code), level);
    if (IsBattle(code)) return EvaluateBattle(BattleIndex(code), level);
    return code;
}

int32_t CBtlSymbolNode::EvaluateBattle(int32_t index, int level) const {
    if (index < 0 || index >= kSymbolBattleOps) return kSymbolAbsent;
    const SymbolContext* ctx = context;
    const ISymbolQueries* q = ctx ? ctx->queries : nullptr;
    const int32_t a = GetArgCount() > 0 ? Arg(0, level) : kSymbolAbsent;
    // For operations about an object, operand 0 is an index into the context's objects, and an
    // absent one means object 0. An index out of range leaves o null. Operations 3, 4, 5 and 11
    // use a as a number and ignore o.
    const int32_t slot = a == kSymbolAbsent ? 0 : a;
    IBtlFocusableObj* o = ctx && slot >= 0 && slot < kSymbolContextObjects ? ctx->objects[slot] : nullptr;
    auto distance = [&]() { return ctx ? battle::BattleDistance(ctx->positions[0], ctx->positions[1]) : 0; };
    auto isUnit = [](const IBtlFocusableObj* x) { return x && x->GetKind() == kBtlObjUnit; };
    auto strength = [&]() -> int32_t {
        if (!o || !q) return kSymbolAbsent;
        switch (o->GetKind()) {
            case kBtlObjUnit: return q->Troops(*o);
            case kBtlObjHeadQuarters: return q->SideReserve(o->GetSide());
            case kBtlObjGate: return q->GateDurability(*o);
            default: return kSymbolAbsent;
        }
    };
    auto listCount = [&](int list) -> int32_t {
        const BtlList* l = isUnit(o) && q ? q->ContactList(*o, list) : nullptr;
        return l ? l->Count() : 0;
    };
    auto power = [&](const BtlList* l) -> int32_t {
        // Sums first combat value times troops over the units in a list: 80 * 5000 and 60 * 3000
        // give 580,000. The sum is 64-bit and is clamped at the end. The lambda uses q unchecked,
        // so callers must test it first.
        int64_t sum = 0;
        for (BtlNode* n = l ? l->Head() : nullptr; n; n = n->next)
            if (isUnit(n->item))
                sum += static_cast<int64_t>(q->FirstCombatValue(*n->item)) * q->Troops(*n->item);
        return Narrow(sum);
    };
    // The side of operations 16 and 20: o's side, the other one when argument 1 is present and 0.
    auto chosenSide = [&]() -> int32_t {
        // Without an object the side is taken as 0. A side other than 0 or 1 can come out of this,
        // which is why the users test the range before asking for units.
        const int32_t side = o ? o->GetSide() : 0;
        const int32_t flag = Arg(1, level);
        return flag != kSymbolAbsent && flag == 0 ? 1 - side : side;
    };
    switch (index) {
        case 0: return kSymbolAbsent;
        case 1: return distance();
        // A distance of 9268190 gives 255, and larger ones go above it, as nothing caps the result
        // here. At that distance the product already exceeds 32 bits.
        case 2: return Narrow(static_cast<int64_t>(distance()) * 255 / 9268190);
        case 3: return a;
        // Converts whole battlefield units to the 1/1024 units of distances; operation 5 does the
        // same in steps of 50 units, so 3 becomes 153,600. The results can be compared with
        // operation 1 or used as the reach of operation 16.
        case 4: return a == kSymbolAbsent ? 0 : WrapMul32(a, 1024);
        case 5: return a == kSymbolAbsent ? 0 : WrapMul32(a, 51200);
        case 6: return isUnit(o) && q ? q->TroopClass(*o) : kSymbolAbsent;
        case 7:
        case 10: return strength();
        // The maximum that matches strength() for the same kind of object, so general operation 19
        // can turn the pair into a share: reserves of 15000 out of 30000 give 127.
        case 8:
            if (!o || !q) return kSymbolAbsent;
            if (o->GetKind() == kBtlObjUnit) return q->MaxTroops(*o);
            if (o->GetKind() == kBtlObjHeadQuarters) return 30000;
            if (o->GetKind() == kBtlObjGate) return 1200;
            return kSymbolAbsent;
        case 9: {
            const IBtlFocusableObj* x = ctx ? ctx->objects[0] : nullptr;
            const IBtlFocusableObj* y = ctx ? ctx->objects[1] : nullptr;
            return x && y ? B(x->GetSide() == y->GetSide()) : 0;
        }
        case 11: return q ? q->SideReserve(a == kSymbolAbsent ? 0 : a) : 0;
        case 12: return listCount(4);
        case 13: return listCount(1);
        case 14: return listCount(0);
        case 15: return listCount(6);
        case 16: {
            if (!o || !q) return 0;
            const int32_t side = chosenSide();
            // An absent reach is the lowest 32-bit number, so no unit is near enough and the count
            // is 0.
            const int32_t reach = Arg(2, level);
            battle::Vec2 at;
            o->GetPosition(at);
            int32_t count = 0;
            const BtlList* units = side == 0 || side == 1 ? q->SideUnits(side) : nullptr;
            for (BtlNode* n = units ? units->Head() : nullptr; n; n = n->next) {
                // The object itself is not counted when it is in the chosen side's list.
                if (n->item == o) continue;
                battle::Vec2 p;
                n->item->GetPosition(p);
                if (battle::BattleDistance(at, p) <= reach) ++count;
            }
            return count;
        }
        case 17: return isUnit(o) && q ? power(q->ContactList(*o, 1)) : 0;
        case 18: return isUnit(o) && q ? power(q->ContactList(*o, 0)) : 0;
        case 19: return isUnit(o) && q ? power(q->ContactList(*o, 6)) : 0;
        case 20: {
            if (!q) return 0;
            const int32_t side = chosenSide();
            (void)Arg(2, level);  // evaluated and ignored
            return side == 0 || side == 1 ? power(q->SideUnits(side)) : 0;
        }
    }
    return kSymbolAbsent;
}

int32_t CreateSymbolNodePool(SymbolNodePool& pool, zngl::IMemoryAllocator* allocator) {
    if (!allocator) return 0;
    // A failure returns 0 with the pool untouched. An existing pool must be released first,
    // because nodes is overwritten without freeing the old block.
    void* block = allocator->AllocateAligned(sizeof(CBtlSymbolNode) * kSymbolPoolNodes, 16);
    if (!block) return 0;
    auto* nodes = static_cast<CBtlSymbolNode*>(block);
    // The allocator gives raw memory, so each node is constructed in place.
    for (int i = 0; i < kSymbolPoolNodes; ++i) new (&nodes[i]) CBtlSymbolNode();
    pool.nodes = nodes;
    pool.allocator = allocator;
    pool.cursor = 0;
    return 1;
}

void ReleaseSymbolNodePool(SymbolNodePool& pool) {
    if (!pool.nodes || !pool.allocator) return;
    // The matching destructor calls have to come before Free, since the allocator knows nothing of
    // the nodes.
    for (int i = 0; i < kSymbolPoolNodes; ++i) pool.nodes[i].~CBtlSymbolNode();
    pool.allocator->Free(pool.nodes);
    // The null pointer makes a second release do nothing.
    pool.nodes = nullptr;
}
