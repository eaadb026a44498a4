// The display's eight view timers. Each entry is {id, interval, due time, owner};
// id kFreeTimerId marks a free entry. A due timer calls its owner's OnTimer with
// the id and the number n >= 1 of intervals that have passed, then its due time
// moves on by n intervals; timers repeat until stopped.
#pragma once

#include <array>
#include <cstdint>

class CView;

inline constexpr uint32_t kFreeTimerId = 0xFFFFFFFFu;

struct ViewTimerEntry {
    uint32_t id = kFreeTimerId;
    uint32_t interval = 0;  // ms, at least 1
    uint32_t due = 0;       // display clock, ms (wraps)
    CView* owner = nullptr;
};

class CViewTimerTable {
public:
    static constexpr int kCount = 8;

    // Starts a timer (due = now + interval), or, when the owner already has one of
    // that id, changes only its interval (its due time stays). False when all eight
    // entries are busy or the id is kFreeTimerId.
    bool Set(CView* owner, uint32_t id, uint32_t intervalMs, uint32_t now);
    // Frees every entry with that id and owner.
    void Stop(uint32_t id, const CView* owner);
    // Frees every entry of the owner.
    void StopAll(const CView* owner);
    // The running entry, null when none. Its interval may be rewritten.
    ViewTimerEntry* Find(uint32_t id, const CView* owner);
    // Calls OnTimer for every due entry. Owners may set and stop timers from there.
    void Run(uint32_t now);

    int BusyCount() const;
    const std::array<ViewTimerEntry, kCount>& Entries() const { return entries_; }

private:
    std::array<ViewTimerEntry, kCount> entries_{};
};
