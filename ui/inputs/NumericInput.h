// Numeric input: a number field (CAbacusInput, a marker text button showing a number)
// whose owner runs an entry when it is clicked. The entry opens a small modal window
// beside the field over a dimmed screen: the keypad (CAbacusWin) or the slider window
// (CAbacusSliderWin). Each carries a switch to the other kind, which takes the value
// entered so far; the kind last used is remembered for the program run and opens the
// next entry anywhere. RunNumberEntry runs the same entry without a field.
//
// The keypad's rules and the placement are pure functions (namespace abacus), which the
// windows apply.
#pragma once

#include <array>
#include <cstdint>

#include "ui/inputs/SliderView.h"
#include "ui/widgets/controls/Buttons.h"
#include "ui/widgets/pictures/ImageSprites.h"
#include "ui/widgets/Windows.h"

namespace zngl {
class IMemoryAllocator;
}
class CVexorSurface;

namespace abacus {

inline constexpr VxPoint kKeypadSize{214, 264};
inline constexpr VxPoint kSliderWindowSize{474, 144};
inline constexpr int kKeyCount = 16;

// Keys 0-9 are the digits.
enum Key : int {
    kKeyDoubleZero = 10,
    kKeyClear = 11,
    kKeyBackspace = 12,
    kKeyMinimum = 13,
    kKeyMaximum = 14,
    kKeyDecide = 15,
    kKeySwitch = 16,
    kKeyClose = 17,
    kKeyLetterC = 18,  // the keyboard's C: 0 with the replace flag set
};

enum class KeyResult { None, Changed, Decided, Switched, Cancelled };

struct Keypad {
    uint32_t minimum = 0;
    uint32_t value = 0;
    uint32_t maximum = 0;
    bool replace = false;
    bool InRange() const { return minimum <= value && value <= maximum; }
};

// One key of the keypad. Digits only below eight digits, "００" only below 1,000,000;
// "決定" only within the range.
KeyResult PressKey(Keypad& pad, int key);
// The keypad key of a virtual key, or -1.
int KeyForVirtualKey(uint32_t vk);

// Where an entry window of `size` opens: at the explicit position when there is one;
// else below the owner (its root rectangle), centred on it, above it near the bottom,
// pushed left near the right edge, and centred on the screen when then off the top or
// left; without an owner centred on the screen.
VxPoint PlaceEntryWindow(VxPoint size, const VxRect* owner, const VxPoint* position, VxPoint screen);

// The program-wide kind the next entry opens with: 0 keypad, 1 slider.
int EntryKind();
void SetEntryKind(int kind);
void ResetEntryKind();

}  // namespace abacus

class CAbacusInput;

// What the entry windows share: the owner, the dimming, open and close with the
// display's active window, the outcome flags.
class CAbacusWindowBase : public CMoveWindow {
public:
    ~CAbacusWindowBase() override;
    void Open() override;
    void Close() override;
    // The value display (and the parts that keep sprites of their own) follow the window.
    void SetRect(const VxRect& rect) override;
    // Places, opens, waits, closes; the modal result goes to `result`.
    void RunModal(const VxRect* owner, const VxPoint* position, int32_t& result);
    bool Decided() const { return decided_; }
    bool Switched() const { return switched_; }
    uint32_t Value() const { return pad_.value; }
    const abacus::Keypad& Pad() const { return pad_; }
    CFontSprite& Display() { return display_; }

protected:
    // The window's own sprite over a framed surface of the size; the value box.
    bool BuildBase(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, VxPoint size, const VxRect& box,
                   const VxRect& displayRect);
    void ReleaseBase();
    virtual void PlaceOwnSprites() {}
    void ShowValue();
    void Finish(abacus::KeyResult r);
    void MakeImageButton(CVexorButton& b, int32_t id, VxPoint at, int32_t skin);

    abacus::Keypad pad_;
    CVexorSurface* surface_ = nullptr;
    CFontSprite display_;
    VxPoint displayAt_{};
    CView* previousActive_ = nullptr;
    bool decided_ = false;
    bool switched_ = false;
    bool built_ = false;
};

class CAbacusWin : public CAbacusWindowBase {
public:
    ~CAbacusWin() override;
    bool Create(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, uint32_t minimum, uint32_t value,
                uint32_t maximum);
    void Release() override;
    void OnEvent(const ViewNotification& n) override;
    CVexorStrButton& KeyButton(int i) { return keys_[static_cast<size_t>(i)]; }
    CVexorButton& SwitchButton() { return buttons_[0]; }
    CVexorButton& CloseButton() { return buttons_[1]; }

private:
    void Apply(int key);
    std::array<CVexorStrButton, abacus::kKeyCount> keys_;
    std::array<CVexorButton, 2> buttons_;
};

class CAbacusSliderWin : public CAbacusWindowBase {
public:
    ~CAbacusSliderWin() override;
    bool Create(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, uint32_t minimum, uint32_t value,
                uint32_t maximum);
    void Release() override;
    void OnEvent(const ViewNotification& n) override;
    CVexorStrButton& DecideButton() { return decide_; }
    CVexorButton& SwitchButton() { return buttons_[0]; }
    CVexorButton& CloseButton() { return buttons_[1]; }
    CSliderView& Slider() { return slider_; }

private:
    void PlaceOwnSprites() override { slider_.Relayout(); }
    void Refresh() override;
    CVexorStrButton decide_;
    std::array<CVexorButton, 2> buttons_;
    CSliderView slider_;
};

class CAbacusInput : public CVexorMarkerNarButton {
public:
    ~CAbacusInput() override;
    bool Create(int32_t id, int32_t priority, CView* parent, zngl::IMemoryAllocator* allocator, const VxRect& rect);
    void Release() override;
    void SetDefaultImages();
    void SetLimits(uint32_t minimum, uint32_t value, uint32_t maximum) {
        minimum_ = minimum;
        value_ = value;
        maximum_ = maximum;
    }
    // Stores the value and shows it.
    void SetValue(uint32_t value);
    // Runs the entry; true with the decided value in `out`. The field keeps its value
    // (the owner calls SetValue with the result).
    bool RunEntry(uint32_t& out, zngl::IMemoryAllocator* allocator = nullptr);
    uint32_t Minimum() const { return minimum_; }
    uint32_t Value() const { return value_; }
    uint32_t Maximum() const { return maximum_; }

private:
    uint32_t minimum_ = 0;
    uint32_t value_ = 0;
    uint32_t maximum_ = 0;
    bool setsHeld_ = false;
};

// The entry without a field, at a position (null: centred on the screen); the dimming
// lies at priority - 1. True with the decided value in `out`.
bool RunNumberEntry(uint32_t initial, int32_t id, int32_t priority, const VxPoint* position, uint32_t& out,
                    uint32_t minimum, uint32_t maximum, zngl::IMemoryAllocator* allocator = nullptr);
// The placement of the two windows beside a rectangle (root coordinates).
VxPoint ComputeKeypadPosition(int32_t x, int32_t y, int32_t width, int32_t height);
VxPoint ComputeSliderWindowPosition(int32_t x, int32_t y, int32_t width, int32_t height);
