/*
 * Used entries sit at indexes 0 to depth_ - 1, newest last, and freed slots are set back to null.
 */
#include "graphics/view/ModalStack.h"

bool CModalStack::Push(CView* view) {
    current_ = view;
    if (!view || depth_ >= kCount) return false;
    stack_[depth_++] = view;
    return true;
}

bool CModalStack::Remove(CView* view) {
    if (!view) return false;
    // The search runs from the newest entry and removes one; a view pushed twice stays recorded
    // once.
    bool found = false;
    for (int i = depth_ - 1; i >= 0; --i) {
        if (stack_[i] != view) continue;
        for (int j = i; j + 1 < depth_; ++j) stack_[j] = stack_[j + 1];
        stack_[--depth_] = nullptr;
        found = true;
        break;
    }
    if (current_ == view) {
        RestoreFromStack();
        found = true;
    }
    return found;
}

void CModalStack::RestoreFromStack() { current_ = depth_ > 0 ? stack_[depth_ - 1] : nullptr; }

// Compacts in place, so duplicates go as well and the rest keep their order.
void CModalStack::Forget(const CView* view) {
    int w = 0;
    for (int i = 0; i < depth_; ++i)
        if (stack_[i] != view) stack_[w++] = stack_[i];
    for (int i = w; i < depth_; ++i) stack_[i] = nullptr;
    depth_ = w;
    if (current_ == view) RestoreFromStack();
}
