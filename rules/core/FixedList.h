// A list of at most N values kept in fixed room (no heap): the rules that run
// inside an AI turn collect their candidates in it, since a turn allocates
// nothing. Adding past the capacity is refused (the value is dropped and
// push_back answers false), so a caller sizes N by the table the values come
// from (40 cities, 1500 persons, 60 plans).
#pragma once

#include <array>
#include <cstddef>
#include <span>

template <class T, std::size_t N>
class FixedList {
public:
    bool push_back(const T& value) {
        if (count_ >= N) return false;
        items_[count_++] = value;
        return true;
    }
    void pop_back() {
        if (count_ > 0) --count_;
    }
    void clear() { count_ = 0; }
    std::size_t size() const { return count_; }
    bool empty() const { return count_ == 0; }
    static constexpr std::size_t capacity() { return N; }

    T& operator[](std::size_t i) { return items_[i]; }
    const T& operator[](std::size_t i) const { return items_[i]; }
    T& back() { return items_[count_ - 1]; }
    T* begin() { return items_.data(); }
    T* end() { return items_.data() + count_; }
    const T* begin() const { return items_.data(); }
    const T* end() const { return items_.data() + count_; }
    T* data() { return items_.data(); }
    const T* data() const { return items_.data(); }

    std::span<T> span() { return {items_.data(), count_}; }
    std::span<const T> span() const { return {items_.data(), count_}; }

    // Keeps the values that fail pred, in their order.
    template <class Pred>
    void erase_if(Pred pred) {
        std::size_t kept = 0;
        for (std::size_t i = 0; i < count_; ++i)
            if (!pred(items_[i])) items_[kept++] = items_[i];
        count_ = kept;
    }

private:
    std::array<T, N> items_{};
    std::size_t count_ = 0;
};
