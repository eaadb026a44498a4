// A test's part of a list window's modal wait (the frame step's peer slot): for every list
// window the selection shows, the pointer rests on its decide button; a few frames later
// the button's state and the window's hint line are read, then the decide button is
// clicked (or not) and, should the window still be open, Escape cancels it.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/InputEvent.h"
#include "platform/KeyCodes.h"
#include "tests/strategy/screen/FrameScript.h"
#include "ui/ListContextHolder.h"
#include "ui/lists/ListBox.h"

class ListDecideProbe {
public:
    // Input at a virtual time (ms from now), as the harness injects it.
    using Inject = std::function<void(uint32_t ms, const platform::Event& e)>;
    struct Seen {
        bool enabled = false;
        bool hintShown = false;
        std::string hint;
    };

    explicit ListDecideProbe(Inject inject, bool clickDecide = true)
        : inject_(std::move(inject)), clickDecide_(clickDecide), script_([this] { Frame(); }) {}

    // One entry per list window, in the order they opened.
    std::vector<Seen> seen;

private:
    static platform::Event Mouse(platform::EventType type, VxPoint p) {
        platform::Event e;
        e.type = type;
        e.x = p.x;
        e.y = p.y;
        e.button = platform::MouseButton::Left;
        return e;
    }
    static VxPoint Centre(const VxRect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }
    void Frame() {
        auto* box = dynamic_cast<CListBox*>(GetListContextHolder().ActiveListWindow());
        CVexorNarButton* decide = box ? box->Button(CListBox::kDecideButton) : nullptr;
        if (box != box_) {
            box_ = box;
            frame_ = 0;
            if (decide) inject_(16, Mouse(platform::EventType::MouseMove, Centre(decide->GetAbsoluteRect())));
            return;
        }
        if (!decide) return;
        ++frame_;
        if (frame_ == 6) {
            seen.push_back({decide->IsEnabled(), box->HintShown(), box->HintText()});
            if (clickDecide_) {
                const VxPoint p = Centre(decide->GetAbsoluteRect());
                inject_(16, Mouse(platform::EventType::MouseDown, p));
                inject_(16, Mouse(platform::EventType::MouseUp, p));
            }
        } else if (frame_ == 14) {
            platform::Event key;
            key.vk = platform::vk::Escape;
            key.type = platform::EventType::KeyDown;
            inject_(16, key);
            key.type = platform::EventType::KeyUp;
            inject_(16, key);
        }
    }

    Inject inject_;
    bool clickDecide_;
    const CListBox* box_ = nullptr;
    int frame_ = 0;
    FrameScript script_;
};
