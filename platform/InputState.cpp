/*
 * Folds posted events into key, button, cursor and focus state, then puts them in a bounded queue
 * that Poll empties in arrival order. The state runs ahead of the queue: it reflects the last
 * event posted, not the last one polled. Mouse buttons share the key table under their virtual
 * keys, while a separate latch turns a press and its release into one click.
 */
#include "platform/InputState.h"

namespace platform {

uint32_t VirtualKeyOfButton(MouseButton button) {
    switch (button) {
        case MouseButton::Left: return vk::LButton;
        case MouseButton::Right: return vk::RButton;
        case MouseButton::Middle: return vk::MButton;
    }
    return vk::LButton;
}

void InputState::SetKey(uint32_t key, bool down) {
    // 0 stands for no key, and a code from kCount up would write past the table.
    if (key == 0 || key >= vk::kCount) return;
    keys_[key] = down ? 1 : 0;
    // The generic modifier keys follow their left and right keys.
    auto either = [this](uint32_t l, uint32_t r) { return static_cast<uint8_t>(keys_[l] | keys_[r]); };
    // With both Shift keys down, releasing LShift gives 0 | 1 = 1, so the generic Shift stays down
    // until RShift is released too.
    switch (key) {
        case vk::LShift: case vk::RShift: keys_[vk::Shift] = either(vk::LShift, vk::RShift); break;
        case vk::LControl: case vk::RControl: keys_[vk::Control] = either(vk::LControl, vk::RControl); break;
        case vk::LMenu: case vk::RMenu: keys_[vk::Menu] = either(vk::LMenu, vk::RMenu); break;
        default: break;
    }
}

uint32_t InputState::Modifiers() const {
    uint32_t m = 0;
    if (keys_[vk::Shift]) m |= kModShift;
    if (keys_[vk::Control]) m |= kModControl;
    if (keys_[vk::Menu]) m |= kModAlt;
    return m;
}

// A click already latched survives this and can still be consumed.
void InputState::ReleaseAll() {
    keys_.fill(0);
    clickArmed_ = 0;  // a press before the focus went is no click
}

bool InputState::ConsumeClick() {
    const bool latched = clickLatched_;
    clickLatched_ = false;
    return latched;
}

void InputState::ResetClickLatch() {
    clickLatched_ = false;
    clickArmed_ = 0;
}

bool InputState::HasQueued(EventType type) const {
    for (const Event& e : queue_)
        if (e.type == type) return true;
    return false;
}

void InputState::Post(const Event& event) {
    switch (event.type) {
        // The side key is preferred because SetKey derives the generic entry from it; a bare
        // vk::Shift would leave LShift and RShift unchanged.
        case EventType::KeyDown: SetKey(event.sideVk ? event.sideVk : event.vk, true); break;
        case EventType::KeyUp: SetKey(event.sideVk ? event.sideVk : event.vk, false); break;
        case EventType::MouseDown:
        case EventType::MouseDoubleClick:
            SetKey(VirtualKeyOfButton(event.button), true);
            if (active_ && event.button != MouseButton::Middle)
                clickArmed_ = static_cast<uint8_t>(clickArmed_ | (event.button == MouseButton::Left ? 1 : 2));
            [[fallthrough]];
        case EventType::MouseMove:
            cursorX_ = event.x;
            cursorY_ = event.y;
            hasCursor_ = true;
            break;
        case EventType::MouseUp: {
            SetKey(VirtualKeyOfButton(event.button), false);
            // The middle button gets 0 and so never latches. With both others armed (3), releasing
            // left leaves 3 & ~1 = 2, and the right release can still latch.
            const uint8_t bit = event.button == MouseButton::Left ? 1 : event.button == MouseButton::Right ? 2 : 0;
            if (clickArmed_ & bit) {
                clickArmed_ = static_cast<uint8_t>(clickArmed_ & ~bit);
                clickLatched_ = true;
            }
        }
            cursorX_ = event.x;
            cursorY_ = event.y;
            hasCursor_ = true;
            break;
        case EventType::Activate: active_ = true; break;
        case EventType::Deactivate:
            active_ = false;
            ReleaseAll();  // key-up events for held keys are not delivered while away
            break;
        case EventType::TouchDown:
        case EventType::TouchMove:
        case EventType::TouchUp:
            // Returns before the queue, so a disabled touch leaves no trace.
            if (!touchEnabled_) return;
            break;
        default: break;
    }
    // The state is already updated here, so a dropped key event still counts in IsKeyDown. Touch
    // moves are given up like mouse moves.
    if (queue_.size() >= kMaxQueued) {
        // Make room: drop the oldest mouse move, else the oldest event.
        bool dropped = false;
        for (auto it = queue_.begin(); it != queue_.end(); ++it) {
            if (it->type == EventType::MouseMove || it->type == EventType::TouchMove) {
                queue_.erase(it);
                dropped = true;
                break;
            }
        }
        if (!dropped) queue_.pop_front();
    }
    queue_.push_back(event);
}

bool InputState::Poll(Event& out) {
    if (queue_.empty()) return false;
    out = queue_.front();
    queue_.pop_front();
    return true;
}

}  // namespace platform
