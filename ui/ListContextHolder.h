// The list context holder: the stack of screen codes of the open dialogs (32 entries)
// and the list context that is current, whose drill-down depth the dialogs ask for
// (a right click two or more levels deep goes back up by deciding). The information
// lists extend it with their own queries.
#pragma once

#include <array>
#include <cstdint>

struct ListContext {
    int32_t depth = 0;  // drill-down levels
};

class ListContextHolder {
public:
    static constexpr int kCodes = 32;
    // A full stack ignores the code.
    void PushCode(int32_t code) {
        if (count_ < kCodes) codes_[static_cast<size_t>(count_++)] = code;
    }
    // Removes the most recent entry of the code (nothing when absent).
    void RemoveCode(int32_t code) {
        for (int i = count_ - 1; i >= 0; --i) {
            if (codes_[static_cast<size_t>(i)] != code) continue;
            for (int k = i; k + 1 < count_; ++k) codes_[static_cast<size_t>(k)] = codes_[static_cast<size_t>(k + 1)];
            --count_;
            return;
        }
    }
    // The most recent code, -1 when the stack is empty.
    int32_t CurrentCode() const { return count_ > 0 ? codes_[static_cast<size_t>(count_ - 1)] : -1; }
    int CodeCount() const { return count_; }
    void SetCurrentContext(ListContext* context) { current_ = context; }
    ListContext* CurrentContext() const { return current_; }
    // The current context's drill-down depth, 0 when no context is current.
    int32_t GetCurrentDepth() const { return current_ ? current_->depth : 0; }
    void Reset() {
        count_ = 0;
        current_ = nullptr;
    }

private:
    std::array<int32_t, kCodes> codes_{};
    int count_ = 0;
    ListContext* current_ = nullptr;
};

// The program's one holder.
inline ListContextHolder& GetListContextHolder() {
    static ListContextHolder holder;
    return holder;
}
