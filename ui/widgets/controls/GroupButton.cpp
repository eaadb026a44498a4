/*
 * Keeps the checked flags of member buttons in step with a current button, a count and two limits.
 * A member's click reaches OnEvent, which finds the member by id and hands it to SelectButton;
 * code can call SelectButton directly. That method accepts, undoes or swaps the change and, in the
 * limited kind, lets ApplyLimit disable or enable other members. The kind has to be set before
 * buttons are added, because AddButton picks their flag from it. The slots stay packed, and
 * several loops rely on that by stopping at the first empty one.
 */
#include "ui/widgets/controls/GroupButton.h"

#include <cstring>

#include "engine/MemoryAllocator.h"
#include "engine/System.h"
#include "graphics/view/Button.h"

CGroupButton::CGroupButton() = default;

CGroupButton::~CGroupButton() { CGroupButton::Release(); }

bool CGroupButton::Init(int32_t capacity, zngl::IMemoryAllocator* allocator, int32_t priority, const VxRect& rect,
                        CView* parent) {
    // Comes before Setup, since the old arrays must go back to the allocator they came from.
    Release();
    Setup(allocator ? allocator : &zngl::SystemAllocator(), 0, priority, rect, parent);
    kind_ = kSingle;
    capacity_ = capacity > 0 ? capacity : 0;
    return capacity_ > 0;
}

bool CGroupButton::AddButton(CButton* button) {
    if (!button || capacity_ < 1 || IndexOf(button) >= 0) return false;
    if (!members_) {
        const size_t bytes = sizeof(CButton*) * static_cast<size_t>(capacity_);
        members_ = static_cast<CButton**>(allocator_->AllocateZeroed(bytes));
        disabled_ = static_cast<CButton**>(allocator_->AllocateZeroed(bytes));
        if (!members_ || !disabled_) {
            Release();
            return false;
        }
    }
    for (int32_t i = 0; i < capacity_; ++i) {
        if (members_[i]) continue;
        members_[i] = button;
        button->SetFlags(Multiple() ? kViewLatched : kViewToggle, true);
        AddChild(button);
        return true;
    }
    return false;  // full
}

void CGroupButton::RemoveButton(CButton* button) {
    const int32_t i = IndexOf(button);
    if (i < 0) return;
    if (button == current_) {
        --count_;
        current_ = nullptr;
    }
    // Taken off the list so that ApplyLimit does not later enable a button that has left the
    // group.
    for (int32_t k = 0; disabled_ && k < capacity_; ++k)
        if (disabled_[k] == button) {
            std::memmove(&disabled_[k], &disabled_[k + 1], sizeof(CButton*) * static_cast<size_t>(capacity_ - k - 1));
            disabled_[capacity_ - 1] = nullptr;
        }
    RemoveChild(button);
    // Closes the gap: with capacity 4, removing slot 1 moves slots 2 and 3 down and empties slot
    // 3.
    std::memmove(&members_[i], &members_[i + 1], sizeof(CButton*) * static_cast<size_t>(capacity_ - i - 1));
    members_[capacity_ - 1] = nullptr;
}

void CGroupButton::SetChecked(CButton* b, bool on) {
    b->SetFlags(kViewChecked, on);
    if (!on) b->SetFlags(kViewPressed, false);
}

void CGroupButton::SelectButton(CButton* button, bool fromClick) {
    if (IndexOf(button) < 0) return;
    const bool before = button->HasFlag(kViewChecked);
    // A call from code asks for the flip a click has already made.
    if (!fromClick) button->SetFlags(kViewChecked, !before);
    // The state before the flip: a click has already changed the flag, so its old value is the
    // opposite of the one read.
    const bool wasChecked = fromClick ? !before : before;
    if (!button->HasFlag(kViewChecked)) {
        if (!Multiple()) {
            if (minimum_ < 1) {
                if (button == current_) {
                    --count_;
                    current_ = nullptr;
                }
            } else {
                button->SetFlags(kViewChecked, true);  // the click is undone: it stays current
            }
        } else if (count_ <= minimum_) {
            button->SetFlags(kViewChecked, true);
        } else {
            SetChecked(button, false);
            --count_;
            if (kind_ == kMultipleLimited) ApplyLimit();
        }
    } else if (!Multiple()) {
        if (!current_ && count_ >= maximum_) {
            button->SetFlags(kViewChecked, false);
            if (fromClick) button->SetFlags(kViewPressed, true);
        } else if (button != current_) {
            // The old button gives up its place first, so count_ goes 1, 0, 1 and the maximum is
            // not tested for a swap.
            if (current_) {
                --count_;
                SetChecked(current_, false);
                current_->Refresh();
            }
            current_ = button;
            ++count_;
        }
    } else if (count_ < maximum_) {
        current_ = button;  // the last selected
        ++count_;
        if (kind_ == kMultipleLimited) ApplyLimit();
    } else {
        SetChecked(button, false);
        if (kind_ == kMultipleLimited) ApplyLimit();
    }
    if (button->HasFlag(kViewChecked) != wasChecked || !fromClick) button->Refresh();
}

// Starts by enabling whatever the last call disabled, then works out the list afresh. With five
// members, a maximum of 2 and two checked, up to three are disabled.
void CGroupButton::ApplyLimit() {
    for (int32_t k = 0; disabled_ && k < capacity_ && disabled_[k]; ++k) {
        disabled_[k]->SetEnabled(true);
        disabled_[k] = nullptr;
    }
    if (count_ < maximum_ || !members_) return;
    int32_t n = 0;
    for (int32_t i = 0; i < capacity_ && members_[i]; ++i) {
        CButton* b = members_[i];
        // A member that is already disabled stays off the list, so the next call does not enable
        // it by mistake.
        if (b->HasFlag(kViewChecked) || b->HasFlag(kViewHovered) || !b->IsEnabled()) continue;
        b->SetEnabled(false);
        disabled_[n++] = b;
    }
}

// Goes down to zero checked buttons whatever minimum_ says.
void CGroupButton::ClearSelection() {
    current_ = nullptr;
    count_ = 0;
    for (int32_t i = 0; members_ && i < capacity_ && members_[i]; ++i) {
        SetChecked(members_[i], false);
        members_[i]->Refresh();
    }
}

int32_t CGroupButton::MemberCount() const {
    int32_t n = 0;
    for (int32_t i = 0; members_ && i < capacity_; ++i) n += members_[i] != nullptr;
    return n;
}

CButton* CGroupButton::MemberAt(int32_t i) const {
    return members_ && i >= 0 && i < capacity_ ? members_[i] : nullptr;
}

int32_t CGroupButton::IndexOf(const CButton* button) const {
    for (int32_t i = 0; button && members_ && i < capacity_; ++i)
        if (members_[i] == button) return i;
    return -1;
}

// The first match wins, so member ids have to differ for clicks to reach the right button.
CButton* CGroupButton::MemberWithId(int32_t id) const {
    for (int32_t i = 0; members_ && i < capacity_ && members_[i]; ++i)
        if (members_[i]->Id() == id) return members_[i];
    return nullptr;
}

void CGroupButton::Release() {
    if (allocator_) {
        allocator_->Free(members_);
        allocator_->Free(disabled_);
    }
    members_ = nullptr;
    disabled_ = nullptr;
    current_ = nullptr;
    count_ = 0;
    CView::Release();
}

void CGroupButton::OnEvent(const ViewNotification& n) {
    if (n.Is(ViewNotify::Click)) {
        if (CButton* b = MemberWithId(n.id)) SelectButton(b, true);
    } else if (n.Is(ViewNotify::GroupPressClear) && !Multiple() && current_) {
        // Only the look changes: current_ and count_ stay, so GroupPressFlip can check the same
        // button again.
        SetChecked(current_, false);
        current_->Refresh();
    } else if (n.Is(ViewNotify::GroupPressFlip) && !Multiple() && current_) {
        current_->SetFlags(kViewPressed, false);
        current_->SetFlags(kViewChecked, !current_->HasFlag(kViewChecked));
        current_->Refresh();
    }
}
