// The pictures a poster hands to the picture step of kind 20. The request's
// first word is a handle into this small table, never an address: the poster
// registers a picture resource and posts the handle; the step looks it up
// when it starts showing, and an unknown handle shows nothing.
#pragma once

#include <array>
#include <cstdint>

namespace battle {

class StepPictureTable {
public:
    static constexpr int32_t kSlots = 8;
    static constexpr int32_t kNoHandle = 0;

    // A handle (1..kSlots) for the picture resource; kNoHandle when the table
    // is full or the id is negative.
    int32_t Register(int32_t resourceId) {
        if (resourceId < 0) return kNoHandle;
        for (int32_t i = 0; i < kSlots; ++i) {
            int32_t& slot = slots_[static_cast<std::size_t>(i)];
            if (slot < 0) {
                slot = resourceId;
                return i + 1;
            }
        }
        return kNoHandle;
    }
    void Unregister(int32_t handle) {
        if (Valid(handle)) slots_[static_cast<std::size_t>(handle - 1)] = -1;
    }
    // False for a handle that is not registered.
    bool Find(int32_t handle, int32_t& resourceId) const {
        if (!Valid(handle) || slots_[static_cast<std::size_t>(handle - 1)] < 0) return false;
        resourceId = slots_[static_cast<std::size_t>(handle - 1)];
        return true;
    }
    void Clear() { slots_.fill(-1); }

private:
    static bool Valid(int32_t handle) { return handle >= 1 && handle <= kSlots; }
    std::array<int32_t, kSlots> slots_ = [] {
        std::array<int32_t, kSlots> a{};
        a.fill(-1);
        return a;
    }();
};

}  // namespace battle
