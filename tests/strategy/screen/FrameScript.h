// A function run once every frame (the frame step's peer slot, free in these tests): the
// test's part of a modal wait, which looks at the open screens and queues the next input.
#pragma once

#include <functional>
#include <utility>

#include "frame/FrameStep.h"

class FrameScript {
public:
    explicit FrameScript(std::function<void()> step) : step_(std::move(step)) {
        SetFrameSlot(FrameSlot::PeerToPeer, &Run, this);
    }
    ~FrameScript() { SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr); }
    FrameScript(const FrameScript&) = delete;
    FrameScript& operator=(const FrameScript&) = delete;

private:
    static void Run(void* user, uint32_t) { static_cast<FrameScript*>(user)->step_(); }
    std::function<void()> step_;
};
