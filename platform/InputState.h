// Event queue with the key, button, cursor and focus state that follows from it.
// Both window backends feed their translated events through Post(), so state and
// queue always agree.
#pragma once

#include <array>
#include <cstdint>
#include <deque>

#include "platform/InputEvent.h"
#include "platform/KeyCodes.h"

namespace platform {

class InputState {
public:
    // Updates the state from the event and queues it (events beyond kMaxQueued
    // are dropped, oldest mouse moves first).
    void Post(const Event& event);
    bool Poll(Event& out);
    std::size_t Queued() const { return queue_.size(); }
    // Whether an event of the type waits in the queue.
    bool HasQueued(EventType type) const;

    bool IsKeyDown(uint32_t vk) const { return vk < vk::kCount && keys_[vk] != 0; }
    bool HasCursor() const { return hasCursor_; }
    int32_t CursorX() const { return cursorX_; }
    int32_t CursorY() const { return cursorY_; }
    // The cursor position into x and y; false (and -1, -1) while it is unknown.
    bool GetCursor(int32_t& x, int32_t& y) const {
        x = hasCursor_ ? cursorX_ : -1;
        y = hasCursor_ ? cursorY_ : -1;
        return hasCursor_;
    }
    bool IsActive() const { return active_; }
    void SetActive(bool active) { active_ = active; }
    bool TouchEnabled() const { return touchEnabled_; }
    void SetTouchEnabled(bool enabled) { touchEnabled_ = enabled; }
    // Modifier bits from the current key state.
    uint32_t Modifiers() const;
    // Releases every key and button (focus lost).
    void ReleaseAll();

    // ---- click latch ----
    // A left or right button pressed while the window takes input arms the
    // latch; its release latches one click. True once for a latched click
    // (a double click latches one per release; clicks not yet consumed merge).
    bool ConsumeClick();
    // Clears the latch and disarms the buttons held now, so a click begun
    // earlier is not reported.
    void ResetClickLatch();
    // ---- end of click latch ----

    static constexpr std::size_t kMaxQueued = 4096;

private:
    void SetKey(uint32_t vk, bool down);

    std::deque<Event> queue_;
    std::array<uint8_t, vk::kCount> keys_{};
    int32_t cursorX_ = -1, cursorY_ = -1;
    bool hasCursor_ = false;
    bool active_ = true;
    bool touchEnabled_ = true;
    uint8_t clickArmed_ = 0;  // bit 0 left, bit 1 right
    bool clickLatched_ = false;
};

// The virtual key of a mouse button.
uint32_t VirtualKeyOfButton(MouseButton button);

}  // namespace platform
