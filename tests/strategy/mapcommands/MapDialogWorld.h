// The world of the regional map dialogs' tests: the main-screen harness (the sample
// world on the force map's geography, force 0 the player's) and a frame-by-frame script
// that acts on the views of the dialog that is open: it finds a view by its id, clicks its
// centre through the input queue, presses keys, or checks the open dialog. Each step waits
// until its view exists, so a script can be written before the modal run begins.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "frame/FrameStep.h"
#include "platform/KeyCodes.h"
#include "tests/strategy/screen/MainScreenWorld.h"
#include "tests/strategy/screen/ShownView.h"
#include "strategy/screen/MiddleMapWidget.h"
#include "ui/ListContextHolder.h"
#include "ui/widgets/Dialog.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

class MapDialogWorld : public MainScreenWorld {
protected:
    struct UiStep {
        int32_t view = 0;            // the view to act on (0: none needed)
        enum Kind { Click, RightClick, Key, Run, Notify } kind = Click;
        uint32_t key = 0;
        std::function<void(CView*)> run;  // Run: called with the view (or null)
    };

    void SetUp() override {
        MainScreenWorld::SetUp();
        display_.SetTopView(&root);
        CreateWorkSurfaces(&zngl::GetDefaultAllocator());
        GetListContextHolder().Reset();
        SetFrameSlot(FrameSlot::PeerToPeer, &MapDialogWorld::Frame, this);
    }
    void TearDown() override {
        SetFrameSlot(FrameSlot::PeerToPeer, nullptr, nullptr);
        DestroyWorkSurfaces();
        GetListContextHolder().Reset();
        MainScreenWorld::TearDown();
    }

    void ClickView(int32_t id) { steps.push_back({id, UiStep::Click, 0, {}}); }
    // A city of the map: the button's click notification handed to the dialog, as the
    // button sends it (the sample's territory shapes take clicks only where drawn).
    void ClickCity(int32_t buttonId) { steps.push_back({buttonId, UiStep::Notify, 0, {}}); }
    void RightClickView(int32_t id) { steps.push_back({id, UiStep::RightClick, 0, {}}); }
    void PressKey(uint32_t vk, int32_t waitFor = 0) { steps.push_back({waitFor, UiStep::Key, vk, {}}); }
    void RunOn(int32_t id, std::function<void(CView*)> fn) { steps.push_back({id, UiStep::Run, 0, std::move(fn)}); }

    // The shown view with the id in the modal view, the active window or the top view
    // (depth first), null none.
    CView* FindView(int32_t id) const {
        return shownview::FindShownView({display_.ModalView(), static_cast<CView*>(display_.ActiveWindow()), display_.TopView()}, id);
    }

    CView root{{0, 0, kW, kH}, 0, nullptr, nullptr};
    std::deque<UiStep> steps;
    int32_t pause = 0;  // frames to wait between two steps
    std::vector<std::string> log;

private:
    static void Frame(void* self, uint32_t) { static_cast<MapDialogWorld*>(self)->Act(); }
    void Act() {
        if (steps.empty()) return;
        if (pause > 0) {
            --pause;
            return;
        }
        UiStep& s = steps.front();
        CView* v = s.view ? FindView(s.view) : nullptr;
        if (s.view && !v) return;  // not open yet
        if (s.kind == UiStep::Run) {
            s.run(v);
        } else if (s.kind == UiStep::Notify) {
            // A toggle button flips before it tells its owner, as a click does.
            if (v->HasFlag(kViewToggle)) v->SetFlags(kViewChecked, !v->HasFlag(kViewChecked));
            CView* owner = v;
            while (owner && !dynamic_cast<CVexorDialog*>(owner)) owner = owner->Parent();
            const VxRect r = v->GetAbsoluteRect();
            if (owner)
                owner->OnEvent(ViewNotification::Make(ViewNotify::Click, s.view, Now(), {r.x + r.w / 2, r.y + r.h / 2}));
        } else if (s.kind == UiStep::Key) {
            KeyIn(0, s.key);
        } else {
            const VxRect r = v->GetAbsoluteRect();
            MoveIn(0, r.x + r.w / 2, r.y + r.h / 2);
            ClickIn(32, r.x + r.w / 2, r.y + r.h / 2, 48,
                    s.kind == UiStep::Click ? platform::MouseButton::Left : platform::MouseButton::Right);
        }
        steps.pop_front();
        pause = 6;
    }
};
