// A battle unit's order stack. The entry on top is the unit's current order
// state (idle, moving, attacking, returning to its camp, in a fort, ...);
// entry 0 is the base entry, state 1 (idle), and is never popped. Pushes
// beyond the fifteenth entry and pops at the base entry change nothing and
// are counted: a battle that hits either has a fault in its decisions.
#pragma once

#include <array>
#include <cstdint>

#include "battle/core/BattleMath.h"

class IBtlFocusableObj;

namespace battle {

inline constexpr int kOrderQueueEntries = 16;
inline constexpr int kOrderDecisionRuns = 32;

// Order states.
enum OrderStateKind : int32_t {
    kOrderNone = 0,
    kOrderIdle = 1,
    kOrderMove = 2,
    kOrderPursue = 3,
    kOrderAttackObject = 4,
    kOrderReturnHome = 5,
    kOrderAtHome = 6,
    kOrderRouteMove = 7,
    kOrderApproach = 8,
    kOrderEngageNearest = 9,
    kOrderMelee = 10,
    kOrderStrikeObject = 11,
    kOrderFightBlocker = 12,
    kOrderLeaderReturning = 13,
    kOrderRetreat = 14,
    kOrderChase = 16,
    kOrderEnterFort = 19,
    kOrderInFort = 20,
};

// The three states in which a unit is off the fighting line (at its camp,
// retreating, in a fort).
inline bool IsStationaryOrder(int32_t state) { return state == kOrderAtHome || state == kOrderRetreat || state == kOrderInFort; }

struct OrderEntry {
    int32_t active = 0;
    int32_t state = 0;
    int32_t counter = 0;
    Vec2 point{};
    IBtlFocusableObj* objectA = nullptr;
    IBtlFocusableObj* objectB = nullptr;  // the current target object
};

// Faults of the decisions, counted over the program's life (tests reset them).
struct OrderQueueFaults {
    uint64_t fullPushes = 0;
    uint64_t basePops = 0;
};
OrderQueueFaults& GetOrderQueueFaults();

struct OrderQueue {
    int32_t top = 0;
    int32_t ticks = 0;
    std::array<OrderEntry, kOrderQueueEntries> entries{};

    OrderQueue() { Reset(); }
    // Only the base entry, idle.
    void Reset();
    // The new entry, or null (counted) when 15 entries are pushed already.
    OrderEntry* Push(int32_t state, IBtlFocusableObj* a, const Vec2* point, IBtlFocusableObj* b);
    OrderEntry* Push(const OrderEntry& e) { return Push(e.state, e.objectA, &e.point, e.objectB); }
    // Clears the top entry (its counter stays) and makes the one below the
    // top with its counter 0; at the base entry nothing happens (counted).
    void Pop();
    // Pops down to the base entry.
    void Clear();
    // Whether an entry below the top has the state.
    bool HasBelow(int32_t state) const;
    OrderEntry* Top() { return &entries[static_cast<std::size_t>(top)]; }
    const OrderEntry* Top() const { return &entries[static_cast<std::size_t>(top)]; }
};

}  // namespace battle
