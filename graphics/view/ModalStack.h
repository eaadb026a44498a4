// The display's modal view and its eight-entry stack. The current modal view
// takes input exclusively. Push makes a view current and records it; Set makes
// it current without recording; Remove takes it off the stack and, when it was
// current, the most recently pushed remaining entry becomes current.
#pragma once

#include <array>
#include <cstdint>

class CView;

class CModalStack {
public:
    static constexpr int kCount = 8;

    // False when the stack is full: the view is then current but not recorded.
    bool Push(CView* view);
    void Set(CView* view) { current_ = view; }
    // True when the view was on the stack or current.
    bool Remove(CView* view);
    // Current view := the most recently pushed entry (null when empty).
    void RestoreFromStack();
    // Drops every trace of the view (stack entries, current).
    void Forget(const CView* view);

    CView* Current() const { return current_; }
    int Depth() const { return depth_; }
    CView* Entry(int i) const { return (i >= 0 && i < depth_) ? stack_[i] : nullptr; }

private:
    std::array<CView*, kCount> stack_{};
    int depth_ = 0;
    CView* current_ = nullptr;
};
