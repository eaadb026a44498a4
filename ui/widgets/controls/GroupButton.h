// CGroupButton: an invisible view that owns a set of member buttons and keeps their
// checked states consistent. Single mode (kind 0): one member (or none) checked, like
// radio buttons. Multiple mode (kind bit 0): up to the maximum checked at once; kind
// 0x11 also disables the other members while the maximum is reached. Members stay
// ordinary children; their clicks pass up to the group, which adjusts the selection,
// and then on to the group's parent.
#pragma once

#include <cstdint>

#include "graphics/view/View.h"

class CButton;

class CGroupButton : public CView {
public:
    static constexpr int32_t kSingle = 0;
    static constexpr int32_t kMultiple = 1;
    static constexpr int32_t kMultipleLimited = 0x11;

    CGroupButton();
    ~CGroupButton() override;

    // Id 0, single mode; places the group. False for a capacity below 1 (the group then
    // takes no member).
    bool Init(int32_t capacity, zngl::IMemoryAllocator* allocator, int32_t priority, const VxRect& rect, CView* parent);
    void SetKind(int32_t kind) { kind_ = kind; }
    void SetLimits(int32_t maximum, int32_t minimum) {
        maximum_ = maximum;
        minimum_ = minimum;
    }
    // Into the first free slot (nothing when full or without slots), as a toggle button
    // of the group's mode and a child.
    bool AddButton(CButton* button);
    void RemoveButton(CButton* button);
    // A member's checked state changed by a click (already flipped) or asked for by code.
    void SelectButton(CButton* button, bool fromClick);
    void ClearSelection();

    int32_t MemberCount() const;
    CButton* MemberAt(int32_t i) const;
    int32_t IndexOf(const CButton* button) const;
    CButton* MemberWithId(int32_t id) const;
    CButton* Current() const { return current_; }
    int32_t CheckedCount() const { return count_; }
    int32_t Kind() const { return kind_; }

    void Release() override;
    void OnEvent(const ViewNotification& n) override;

private:
    bool Multiple() const { return (kind_ & 1) != 0; }
    void ApplyLimit();
    static void SetChecked(CButton* b, bool on);

    CButton** members_ = nullptr;
    CButton** disabled_ = nullptr;
    CButton* current_ = nullptr;
    int32_t kind_ = kSingle;
    int32_t capacity_ = 0;
    int32_t maximum_ = 1;
    int32_t minimum_ = 1;
    int32_t count_ = 0;
};
