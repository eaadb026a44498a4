// Per-frame callbacks: objects that StepFrame notifies once per frame.
//
// CCallbackList::Add appends a callback and calls its OnAdd; Remove unlinks it
// and calls its OnRemove. Every frame (unless the game is paused) OnFrame runs
// for each callback in the order they were added. Pause and Resume reach every
// callback. A callback may remove itself (or others) from inside OnFrame.
// A callback that is destroyed while listed removes itself.
#pragma once

#include <cstdint>
#include <vector>

class CCallbackList;

class CCallbackBase {
public:
    CCallbackBase() = default;
    virtual ~CCallbackBase();
    CCallbackBase(const CCallbackBase&) = delete;
    CCallbackBase& operator=(const CCallbackBase&) = delete;

    virtual void OnAdd() {}
    virtual void OnRemove() {}
    // elapsedMs: milliseconds since the previous frame.
    virtual void OnFrame(uint32_t elapsedMs) { (void)elapsedMs; }
    virtual void OnPause() {}
    virtual void OnResume() {}

    CCallbackList* GetList() const { return list_; }

private:
    friend class CCallbackList;
    CCallbackList* list_ = nullptr;
};

class CCallbackList {
public:
    CCallbackList() = default;
    ~CCallbackList();  // unlinks (and notifies) every callback still listed
    CCallbackList(const CCallbackList&) = delete;
    CCallbackList& operator=(const CCallbackList&) = delete;

    // Appends the callback and calls OnAdd. A callback already in a list is
    // moved (removed from the other list first). False for null.
    bool Add(CCallbackBase* callback);
    // Unlinks the callback and calls OnRemove; false when it is not in this list.
    bool Remove(CCallbackBase* callback);
    // The spellings of the callers: Add (list, callback) and Remove (callback, list).
    static bool Add(CCallbackList* list, CCallbackBase* callback) { return list && list->Add(callback); }
    static bool Remove(CCallbackBase* callback, CCallbackList* list) { return list && list->Remove(callback); }

    // OnFrame of every callback listed when the pass starts and still listed when reached.
    void RunFrame(uint32_t elapsedMs);
    void PauseAll();
    void ResumeAll();

    std::size_t Count() const;
    bool Contains(const CCallbackBase* callback) const;

private:
    std::vector<CCallbackBase*> items_;  // removed entries become null until the next compaction
    int walking_ = 0;                    // nesting depth of walks over items_
    void Compact();
};

// The program's per-frame list; null before start-up created it and after shutdown.
CCallbackList* GetCallbackList();
// Creates (or, with false, destroys) the global list. Start-up step.
void CreateCallbackList(bool create = true);
// Calls OnPause / OnResume of every registered callback (nothing without the list).
void PauseFrameCallbacks();
void ResumeFrameCallbacks();
