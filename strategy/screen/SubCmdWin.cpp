/*
 * Runs a small modal window made of a frame sprite and button pointers it does not own. Open
 * registers the window as a modal view, waits until a handler sets ModalAbort, unregisters it and
 * returns result_. Clicks on sub-commands are passed to the owner, while a right click or a
 * release outside the window cancels. Create has to come before Open, since it makes the frame and
 * sets the owner.
 */
#include "strategy/screen/SubCmdWin.h"

#include "graphics/display/DisplayManager.h"
#include "graphics/view/Button.h"
#include "strategy/screen/MainScreenLayout.h"
#include "ui/widgets/ControlId.h"
#include "ui/widgets/ModalWait.h"

CSubCmdWin::~CSubCmdWin() { ReleaseParts(); }

bool CSubCmdWin::Create(CView* owner, const VxRect& rect, int32_t priority, zngl::IMemoryAllocator* allocator) {
    owner_ = owner;
    Setup(allocator, 0, priority, rect, nullptr);
    // The window starts hidden; Open shows it together with its frame and buttons.
    SetFlags(kViewShown, false);
    result_ = -1;
    return frame_.CreateSurface(allocator, {rect.x, rect.y}, priority, {rect.w, rect.h}, this, true) != 0;
}

void CSubCmdWin::SetButton(int32_t slot, CButton* button) {
    if (slot >= 0 && slot < 4) buttons_[static_cast<std::size_t>(slot)] = button;
}

CButton* CSubCmdWin::ButtonAt(int32_t slot) const {
    return slot >= 0 && slot < 4 ? buttons_[static_cast<std::size_t>(slot)] : nullptr;
}

void CSubCmdWin::ReleaseParts() {
    // The pointers are dropped without deleting the buttons, which stay with whoever made them.
    buttons_.fill(nullptr);
    frame_.ReleaseSurface();
    if (CVexorDisplayManager* d = GetDisplayManager()) d->ForgetView(this);
}

int32_t CSubCmdWin::Open() {
    result_ = -1;
    open_ = true;
    SetVisible(true);
    SetInputEnabled(true);
    if (CVexorDisplayManager* d = GetDisplayManager()) d->PushModalView(this);
    WaitModalResult(1);
    if (CVexorDisplayManager* d = GetDisplayManager()) d->RemoveModalView(this);
    SetVisible(false);
    open_ = false;
    return result_;
}

void CSubCmdWin::SetVisible(bool on) {
    CView::SetVisible(on);
    frame_.SetVisible(on);
    for (CButton* b : buttons_)
        if (b) b->SetVisible(on);
}

void CSubCmdWin::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click)) {
        const int32_t index = GetControlIndex(kMainScreenControlGroup, static_cast<uint32_t>(n.id));
        // Forwarding alone does not end the modal run: neither result_ nor ModalAbort is touched
        // here.
        if (index >= 22 && index <= 38) {
            if (owner_) owner_->OnEvent(n);
            return;
        }
    }
    if (n.Is(ViewNotify::RightClick)) {
        result_ = -1;
        ModalAbort = 1;
    }
}

void CSubCmdWin::OnLButtonUp(VxPoint p) {
    // A release inside the window gets the base class's normal handling.
    if (!ContainsPoint(p)) {
        result_ = -1;
        ModalAbort = 1;
        return;
    }
    CView::OnLButtonUp(p);
}

void CSubCmdWin::OnRButtonUp(VxPoint) {
    result_ = -1;
    ModalAbort = 1;
}

void CSubCmdWin::AttachSprites() {
    frame_.AddToCurrentScreen();
    for (CButton* b : buttons_)
        if (b) b->AttachSprites();
}

bool CSubCmdWin::DetachSprites() {
    frame_.RemoveFromScreen();
    for (CButton* b : buttons_)
        if (b) b->DetachSprites();
    return true;
}

void CSubCmdWin::SetHint(const char* text) {
    if (owner_) owner_->SetHint(text);
}
