#include "graphics/view/ViewTimers.h"

#include "graphics/view/View.h"

namespace {
// Signed distance a - b on the wrapping millisecond clock.
int32_t Since(uint32_t a, uint32_t b) { return static_cast<int32_t>(a - b); }
}  // namespace

bool CViewTimerTable::Set(CView* owner, uint32_t id, uint32_t intervalMs, uint32_t now) {
    if (id == kFreeTimerId) return false;
    const uint32_t interval = intervalMs == 0 ? 1 : intervalMs;
    if (ViewTimerEntry* e = Find(id, owner)) {
        e->interval = interval;
        return true;
    }
    for (ViewTimerEntry& e : entries_) {
        if (e.id == kFreeTimerId) {
            e = ViewTimerEntry{id, interval, now + interval, owner};
            return true;
        }
    }
    return false;
}

void CViewTimerTable::Stop(uint32_t id, const CView* owner) {
    for (ViewTimerEntry& e : entries_)
        if (e.id == id && e.owner == owner) e = ViewTimerEntry{};
}

void CViewTimerTable::StopAll(const CView* owner) {
    for (ViewTimerEntry& e : entries_)
        if (e.id != kFreeTimerId && e.owner == owner) e = ViewTimerEntry{};
}

ViewTimerEntry* CViewTimerTable::Find(uint32_t id, const CView* owner) {
    if (id == kFreeTimerId) return nullptr;
    for (ViewTimerEntry& e : entries_)
        if (e.id == id && e.owner == owner) return &e;
    return nullptr;
}

void CViewTimerTable::Run(uint32_t now) {
    for (ViewTimerEntry& e : entries_) {
        if (e.id == kFreeTimerId || !e.owner) continue;
        const int32_t late = Since(now, e.due);
        if (late < 0) continue;
        const uint32_t n = static_cast<uint32_t>(late) / e.interval + 1;
        const ViewTimerEntry before = e;
        before.owner->OnTimer(before.id, n);
        // The owner may have stopped or re-armed the timer, or another timer may
        // have taken the entry; advance only the same timer, by its (possibly new)
        // interval, from the due time it had.
        if (e.id == before.id && e.owner == before.owner && e.due == before.due) {
            e.due = before.due + static_cast<uint32_t>(uint64_t{n} * e.interval);
            // A very late frame must not leave the timer in the past forever.
            if (Since(now, e.due) >= 0) e.due = now + e.interval;
        }
    }
}

int CViewTimerTable::BusyCount() const {
    int n = 0;
    for (const ViewTimerEntry& e : entries_) n += e.id != kFreeTimerId;
    return n;
}
