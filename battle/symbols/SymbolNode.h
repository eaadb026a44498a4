// Symbol expression nodes: a small integer expression language for battle
// rules. An expression is a tree stored as a flat pre-order sequence; a node
// is a constant or an operation whose arguments are its children. General
// operations live in CSymbolNode, queries on battle objects in CBtlSymbolNode.
#pragma once

#include <cstdint>

#include "battle/core/BattleMath.h"

class IBtlFocusableObj;
class BtlList;
namespace zngl {
class IMemoryAllocator;
}

inline constexpr int32_t kSymbolAbsent = INT32_MIN;  // 0x80000000: no value
inline constexpr int32_t kSymbolGeneralBit = 0x40000000;
inline constexpr int32_t kSymbolBattleBit = 0x20000000;
inline constexpr int kSymbolMaxDepth = 64;
inline constexpr int kSymbolGeneralOps = 22;
inline constexpr int kSymbolBattleOps = 21;
inline constexpr int kSymbolContextObjects = 8;

// What battle operations ask of units and sides (the unit manager answers).
class ISymbolQueries {
public:
    virtual ~ISymbolQueries() = default;
    virtual int32_t TroopClass(const IBtlFocusableObj& unit) const = 0;
    virtual int32_t Troops(const IBtlFocusableObj& unit) const = 0;
    virtual int32_t MaxTroops(const IBtlFocusableObj& unit) const = 0;
    virtual int32_t FirstCombatValue(const IBtlFocusableObj& unit) const = 0;
    virtual int32_t GateDurability(const IBtlFocusableObj& gate) const = 0;
    virtual int32_t SideReserve(int32_t side) const = 0;
    // Contact list 0-7 of a unit; null for other objects.
    virtual const BtlList* ContactList(const IBtlFocusableObj& unit, int32_t list) const = 0;
    // The units of a side (0 or 1).
    virtual const BtlList* SideUnits(int32_t side) const = 0;
};

// Objects and positions battle operations read: argument k selects object k
// (object 0 without an argument); objects 0 and 1 also give a pair of positions.
struct SymbolContext {
    IBtlFocusableObj* objects[kSymbolContextObjects] = {};
    IBtlFocusableObj* second = nullptr;
    battle::Vec2 positions[kSymbolContextObjects] = {};
    const ISymbolQueries* queries = nullptr;
};

class CSymbolNode {
public:
    virtual ~CSymbolNode() = default;
    virtual int32_t GetArgCount() const;
    // The node's value; level is the evaluation depth (deeper than 64 is absent).
    virtual int32_t Evaluate(int level = 0) const;

    int32_t code = kSymbolAbsent;
    int32_t depth = -1;
    CSymbolNode* next = nullptr;
    SymbolContext* context = nullptr;

protected:
    // Argument k's value, absent when the child is missing.
    int32_t Arg(int k, int level) const;
    int32_t EvaluateGeneral(int32_t index, int level) const;
};

class CBtlSymbolNode : public CSymbolNode {
public:
    int32_t GetArgCount() const override;
    int32_t Evaluate(int level = 0) const override;

private:
    int32_t EvaluateBattle(int32_t index, int level) const;
};

// Child k of a node: the first child is the next node; later children are
// found by walking on and counting nodes at most one level deeper than the
// node. Null when the child is missing (or the sequence is malformed).
const CSymbolNode* GetSymbolChild(const CSymbolNode* node, int k);

// The pool of 8,192 battle symbol nodes of a battle.
struct SymbolNodePool {
    int32_t cursor = 0;
    CBtlSymbolNode* nodes = nullptr;
    zngl::IMemoryAllocator* allocator = nullptr;
};
inline constexpr int kSymbolPoolNodes = 8192;
// 1, or 0 without an allocator or memory.
int32_t CreateSymbolNodePool(SymbolNodePool& pool, zngl::IMemoryAllocator* allocator);
void ReleaseSymbolNodePool(SymbolNodePool& pool);

// Arities of the two operation tables.
int32_t GeneralSymbolArity(int32_t index);
int32_t BattleSymbolArity(int32_t index);
