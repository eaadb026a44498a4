/*
 * Keeps the stack in a fixed array: top indexes the current entry, and ticks restarts at 0
 * whenever Push, Pop or Reset changes it.
 */
#include "battle/units/OrderQueue.h"

#include "frame/system/Log.h"

namespace battle {

OrderQueueFaults& GetOrderQueueFaults() {
    static OrderQueueFaults faults;
    return faults;
}

void OrderQueue::Reset() {
    entries = {};
    top = 0;
    ticks = 0;
    entries[0].active = 1;
    entries[0].state = kOrderIdle;
}

OrderEntry* OrderQueue::Push(int32_t state, IBtlFocusableObj* a, const Vec2* point, IBtlFocusableObj* b) {
    // With top at 14 the push still fills entry 15; at 15 it is refused.
    if (top >= kOrderQueueEntries - 1) {
        // The count is shared by all queues, so one line is logged until it is reset.
        if (GetOrderQueueFaults().fullPushes++ == 0) GetErrLog().Writef("battle units: order queue full (state %d)\n", state);
        return nullptr;
    }
    OrderEntry& e = entries[static_cast<std::size_t>(++top)];
    e.active = 1;
    e.state = state;
    e.counter = 0;
    e.point = point ? *point : Vec2{};
    e.objectA = a;
    e.objectB = b;
    ticks = 0;
    return &e;
}

void OrderQueue::Pop() {
    if (top <= 0) {
        if (GetOrderQueueFaults().basePops++ == 0) GetErrLog().Write("battle units: pop at the base order\n");
        return;
    }
    OrderEntry& e = entries[static_cast<std::size_t>(top)];
    // The counter outlives the wipe until a Push reuses the slot.
    const int32_t counter = e.counter;
    e = OrderEntry{};
    e.counter = counter;
    --top;
    entries[static_cast<std::size_t>(top)].counter = 0;
    ticks = 0;
}

// Unlike Reset, this leaves popped counters, and at the base also ticks, as they were.
void OrderQueue::Clear() {
    while (top > 0) Pop();
}

bool OrderQueue::HasBelow(int32_t state) const {
    // Stops short of top, so the current order's own state does not count.
    for (int32_t i = 0; i < top; ++i)
        if (entries[static_cast<std::size_t>(i)].state == state) return true;
    return false;
}

}  // namespace battle
