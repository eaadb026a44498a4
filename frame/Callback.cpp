/*
 * Keeps an ordered list of callback pointers that may change while it is being walked. Removal
 * nulls an entry at once, and the gaps are erased when the outermost walk ends, so the index of a
 * running walk stays valid. Each callback points back to its list, and adding, removing and
 * destroying either side keep the two in step.
 */
#include "frame/Callback.h"

#include <algorithm>
#include <memory>

namespace {
std::unique_ptr<CCallbackList> g_list;
}

// The derived part is already gone here, so the OnRemove that Remove calls is the empty base
// version.
CCallbackBase::~CCallbackBase() {
    if (list_) list_->Remove(this);
}

CCallbackList::~CCallbackList() {
    for (CCallbackBase*& c : items_) {
        if (!c) continue;
        CCallbackBase* cb = c;
        // Both links are cleared before OnRemove, so a callback that deletes itself there does not
        // call back into the dying list.
        c = nullptr;
        cb->list_ = nullptr;
        cb->OnRemove();
    }
}

bool CCallbackList::Add(CCallbackBase* callback) {
    if (!callback) return false;
    // Adding a callback again to the same list moves it to the end.
    if (callback->list_) callback->list_->Remove(callback);
    items_.push_back(callback);
    callback->list_ = this;
    callback->OnAdd();
    return true;
}

bool CCallbackList::Remove(CCallbackBase* callback) {
    if (!callback || callback->list_ != this) return false;
    auto it = std::find(items_.begin(), items_.end(), callback);
    if (it == items_.end()) return false;
    *it = nullptr;  // compaction waits until no walk is running
    callback->list_ = nullptr;
    if (walking_ == 0) Compact();
    callback->OnRemove();
    return true;
}

void CCallbackList::Compact() { items_.erase(std::remove(items_.begin(), items_.end(), nullptr), items_.end()); }

void CCallbackList::RunFrame(uint32_t elapsedMs) {
    ++walking_;
    const std::size_t n = items_.size();  // callbacks added during the pass wait for the next one
    for (std::size_t k = 0; k < n && k < items_.size(); ++k) {
        if (CCallbackBase* c = items_[k]) c->OnFrame(elapsedMs);
    }
    // Only the outermost walk compacts; doing so in a nested one would shift entries under the
    // outer index and skip callbacks.
    if (--walking_ == 0) Compact();
}

void CCallbackList::PauseAll() {
    ++walking_;
    const std::size_t n = items_.size();
    for (std::size_t k = 0; k < n && k < items_.size(); ++k)
        if (CCallbackBase* c = items_[k]) c->OnPause();
    if (--walking_ == 0) Compact();
}

void CCallbackList::ResumeAll() {
    ++walking_;
    const std::size_t n = items_.size();
    for (std::size_t k = 0; k < n && k < items_.size(); ++k)
        if (CCallbackBase* c = items_[k]) c->OnResume();
    if (--walking_ == 0) Compact();
}

std::size_t CCallbackList::Count() const {
    return static_cast<std::size_t>(std::count_if(items_.begin(), items_.end(), [](auto* c) { return c != nullptr; }));
}

bool CCallbackList::Contains(const CCallbackBase* callback) const {
    return callback && std::find(items_.begin(), items_.end(), callback) != items_.end();
}

CCallbackList* GetCallbackList() { return g_list.get(); }

void CreateCallbackList(bool create) {
    if (create) {
        if (!g_list) g_list = std::make_unique<CCallbackList>();
    } else {
        g_list.reset();
    }
}

void PauseFrameCallbacks() {
    if (g_list) g_list->PauseAll();
}

void ResumeFrameCallbacks() {
    if (g_list) g_list->ResumeAll();
}
