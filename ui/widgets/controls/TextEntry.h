// The text field and the holder of the platform's text input.
//
// CIMEInput edits a Shift-JIS buffer that belongs to its owner, one line or several,
// drawn with the bitmap font in 10-pixel cells (a double-byte character takes two),
// lines 24 pixels apart, with a blinking caret. While active it holds the display's
// input capture, so keys and typed characters reach it through the input router; the
// platform's text input (and the system's input method) is on only while a field is
// active. The input method's composition reaches the field through CImeManager and is
// drawn underlined at the caret, outside the buffer.
//
// Modes act on the text received: 0 inserts what is committed; 1 turns hiragana and
// full-width katakana into half-width katakana (voiced letters take a 0xDE / 0xDF
// mark); 2 accepts printable ASCII only and ignores compositions; 3 is 2 shown
// masked: every surface shows one '*' per byte, compositions are neither drawn nor
// kept, and the field keeps no copy of the text.
//
// Character units: a Shift-JIS lead byte with its trail byte, and a half-width kana
// with its voicing mark (0xB6-0xC4 or 0xCA-0xCE followed by 0xDE, 0xCA-0xCE followed
// by 0xDF), are one unit; the caret never stands inside a unit.
#pragma once

#include <cstdint>
#include <span>

#include "graphics/sprite/Sprite.h"
#include "graphics/view/View.h"
#include "ui/widgets/pictures/ImageSprites.h"

struct WindowInput;
class CVexorSurface;

enum TextEntryMode : int32_t {
    kEntryModeKana = 0,       // what the input method commits
    kEntryModeHalfKana = 1,   // readings in half-width katakana
    kEntryModeDirect = 2,     // printable ASCII
    kEntryModeMasked = 3,     // printable ASCII, shown as '*'
};

inline constexpr int32_t kEntryCellWidth = 10;
inline constexpr int32_t kEntryLineHeight = 24;
inline constexpr uint32_t kEntryCaretTimerId = 0x1E7;
inline constexpr uint32_t kEntryCaretBlinkMs = 500;
inline constexpr int32_t kEntryFrameSet = 222;
inline constexpr int32_t kEntryFrameFirst = 3732;  // nine images, to 3740
inline constexpr int32_t kEntryFrameLast = 3740;
inline constexpr int32_t kEntryIconSet = 83;
inline constexpr int32_t kEntryIcon = 995;         // 16 x 24 at (4, 6)
inline constexpr int32_t kEntryCompositionMax = 255;

class CIMEInput : public CView {
public:
    CIMEInput() = default;
    ~CIMEInput() override;
    CIMEInput(const CIMEInput&) = delete;
    CIMEInput& operator=(const CIMEInput&) = delete;

    // Builds the field over the owner's buffer: `buffer` holds capacity + 1 bytes (the
    // text and its terminator) and must outlive the field; a shorter span, a capacity
    // below 1 or a rectangle too small for one cell is refused (false, nothing made).
    // The limit is the capacity, or half of it for double-byte text. A text over the
    // limit is cut by whole characters. The caret starts at the end of the text.
    bool Create(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, CView* parent, const VxRect& rect,
                int32_t mode, std::span<char> buffer, int32_t capacity, bool multiLine, bool doubleByte);
    // Takes the input capture, shows and blinks the caret and starts the platform's
    // text input at the caret. Another active field is deactivated first. Nothing
    // when this field is active already.
    void Activate();
    // Hides the caret, drops the pending byte and the composition, stops the blink and
    // the platform's text input, and gives the capture back to the view that held it
    // before (when that view is still on the display). Nothing when inactive.
    void Deactivate();
    bool IsActive() const { return active_; }
    // An image of the loaded sets over the background and the text, at (dx, dy) in
    // the view, stretched to the view's size; kept across redraws. Nothing without
    // the image.
    void DrawDecoration(int32_t imageId, int32_t dx, int32_t dy);
    // The fields Tab and Shift+Tab move to (null: none).
    void SetNextField(CIMEInput* next) { next_ = next; }
    void SetPreviousField(CIMEInput* previous) { previous_ = previous; }
    // The input method's composition (Shift-JIS, at most 255 bytes kept, never cut
    // inside a character); empty ends it. Ignored in modes 2 and 3.
    void SetComposition(const char* sjis);

    int32_t Mode() const { return mode_; }
    int32_t Caret() const { return caret_; }
    int32_t FirstShown() const { return firstShown_; }
    int32_t UsedLength() const { return used_; }
    int32_t Limit() const { return limit_; }
    int32_t Capacity() const { return capacity_; }
    int32_t CharsPerLine() const { return charsPerLine_; }
    int32_t LineCount() const { return lines_; }
    bool ScrollsHorizontally() const { return hScroll_; }
    const VxRect& TextRect() const { return textRect_; }
    const char* Composition() const { return composition_; }
    // The caret's top-left point on the display.
    VxPoint CaretPoint() const;
    const CImageSprite& CaretSprite() const { return caretSprite_; }
    CVexorSurface* TextSurface() const { return textSurface_; }

    void Release() override;
    void SetRect(const VxRect& rect) override;
    void SetVisible(bool on) override;
    void OnKeyDown(int32_t key, uint32_t modifiers) override;
    void OnChar(uint32_t character) override;
    void OnLButtonDown(VxPoint p) override;
    void OnTimer(uint32_t timerId, uint32_t count) override;
    void AttachSprites() override;
    bool DetachSprites() override;

private:
    struct Unit {
        int32_t start = 0;
        int32_t length = 0;
        int32_t x = 0;
        int32_t line = 0;
    };
    template <class F>
    void WalkUnits(int32_t from, F&& visit) const;
    int32_t UnitLength(int32_t at) const;
    int32_t SnapDown(int32_t pos) const;
    int32_t SnapUp(int32_t pos) const;
    int32_t NextBoundary(int32_t pos) const;
    // Where the caret stands: its line and x (relative to the first shown byte).
    Unit LocateCaret() const;
    bool InsertBytes(const char* bytes, int32_t n);
    void RemoveUnit(int32_t start);
    void AcceptCharacter(uint32_t character);
    void MoveLine(int32_t delta);
    void PlaceCaret();
    void ScrollToCaret();
    void Redraw();
    void PlaceSprites();
    bool KeyMayReachOwner(int32_t key) const;

    char* buffer_ = nullptr;
    int32_t capacity_ = 0;
    int32_t limit_ = 0;
    int32_t used_ = 0;
    int32_t caret_ = 0;
    int32_t firstShown_ = 0;
    int32_t mode_ = 0;
    int32_t charsPerLine_ = 1;
    int32_t lines_ = 1;
    VxRect textRect_{};
    uint16_t pendingLead_ = 0;
    bool multiLine_ = false;
    bool hScroll_ = false;
    bool active_ = false;
    bool created_ = false;
    char composition_[kEntryCompositionMax + 1] = {};
    int32_t decorationImage_ = -1;
    VxPoint decorationAt_{};
    CVexorSurface* background_ = nullptr;
    CVexorSurface* textSurface_ = nullptr;
    CImageSprite caretSprite_;
    CVexorSprite textSprite_;
    CView* captureBefore_ = nullptr;
    CIMEInput* next_ = nullptr;
    CIMEInput* previous_ = nullptr;
};

// The holder of the platform's text input: the one active field, the input rectangle
// at its caret, and the compositions the message pump hands over.
class CImeManager {
public:
    CIMEInput* ActiveEntry() const { return active_; }
    // 1 while a field has the text input, else 0.
    int IsImeActive() const { return active_ ? 1 : 0; }
    // A field starts editing: the platform's text input goes on at the caret.
    void BeginEntry(CIMEInput* entry, const VxRect& caretRect);
    // The caret moved: the input method's window follows it.
    void MoveCaret(const CIMEInput* entry, const VxRect& caretRect);
    // A field stops editing: the platform's text input goes off when it was the active one.
    void EndEntry(const CIMEInput* entry);
    // Ends the active field's edit (it is deactivated) and turns the text input off.
    void EndEdit();
    // Puts the input method back as it was before any field: text input off.
    void RestoreImeState();
    // The message pump's text-input slot: compositions go to the active field.
    bool HandleInput(const WindowInput& input);

private:
    CIMEInput* active_ = nullptr;
};

CImeManager& GetImeManager();
// Puts the manager into the message pump's text-input slot (and takes it out).
void InstallTextInputManager();
void RemoveTextInputManager();
