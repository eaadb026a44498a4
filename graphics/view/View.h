// CView: the base of every view of the screens. Views form a tree: each has a
// parent and children ordered by ascending priority (equal priorities keep their
// insertion order); a child's rectangle is relative to its parent. A view may own
// one sprite, which it keeps at its own place on the display.
#pragma once

#include <cstdint>

#include "graphics/view/Field.h"
#include "graphics/view/ViewNotification.h"

namespace zngl {
class IMemoryAllocator;
}
class CVexorSprite;
class CVexorDisplayManager;

// Bits of the view flag word.
enum ViewFlag : uint32_t {
    kViewShown = 1u << 0,
    kViewInput = 1u << 1,           // takes input
    kViewAlphaHitTest = 1u << 2,    // hit test also checks the sprite's pixel alpha
    kViewHovered = 1u << 3,         // hover look
    kViewPassUp = 1u << 4,          // notifications continue to the parent
    kViewHiddenInactive = 1u << 5,  // hidden by SetActive(false), shown again by SetActive(true)
    kViewPressed = 1u << 16,        // pressed or open; vertical for scroll bars
    kViewChecked = 1u << 17,        // checked or created; the on state of toggle kinds
    kViewScrollEnabled = 1u << 18,  // enabled (scroll bars)
    kViewEnabled = 1u << 19,        // enabled (buttons)
    kViewAutoRepeat = 1u << 21,
    kViewToggle = 1u << 22,         // toggles on each click (single-choice groups)
    kViewLatched = 1u << 23,        // toggles on each click (multiple-choice groups)
    kViewSilentPress = 1u << 24,
    kViewOwnsImages = 1u << 25,
};

// What a pointer event at a point is for: the pointer's moves and presses, or the wheel
// and touch gestures.
enum class PointerUse { Press, Scroll };

// Key modifier bit of a key-down made by the key's auto-repeat (beside 0x100 Shift,
// 0x200 Ctrl and 0x400 Alt).
inline constexpr uint32_t kKeyRepeatModifier = 0x1000;

class CView : public CField {
public:
    // Shown, input and pass-up flags are set.
    CView();
    CView(const VxRect& rect, int32_t priority, CView* parent, zngl::IMemoryAllocator* allocator);
    ~CView() override;

    // (Re)initialises a view under a parent: allocator, id, priority, rectangle.
    void Setup(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, const VxRect& rect,
               CView* parent);

    // ---- virtual slots --------------------------------------------------------
    // Links under another view (null unlinks); the view is inserted by priority.
    void SetParent(CField* parent) override;
    // Moves and sizes the view; its sprite (and the sprites of its children) follow.
    void SetRect(const VxRect& rect) override;
    using CField::SetPosition;
    // Frees what the view made, its own sprite included.
    virtual void Release();
    // Per-frame tick with the elapsed milliseconds; the base passes it to every child.
    virtual void OnFrame(uint32_t elapsedMs);
    // Shows or hides the view, its sprite and its children.
    virtual void SetVisible(bool on);
    // Whether the view counts as shown (its shown flag); the hit test asks it.
    virtual bool IsShown() const { return (flags_ & kViewShown) != 0; }
    // Sets or clears the input flag. Losing input hands the display's hover to the
    // parent (pass-up views) or clears it, and drops the capture and the focus.
    virtual void SetInputEnabled(bool on);
    // false: a shown view is hidden and marked (flag bit 5); true: a marked view is
    // shown again and the mark cleared.
    virtual void SetActive(bool on);
    // Opacity of the view's sprite and of its children's.
    virtual void SetAlpha(uint8_t alpha);
    // Whether a pan gesture at the point belongs to this view; the base asks the
    // parent, the root answers the display's pan-gesture flag.
    virtual bool WantsPanGesture(VxPoint p);
    // Whether the view itself takes the pointer's moves and presses at a point (root
    // coordinates). A view that answers false lets them through to its children or to
    // what lies under it and takes only the wheel and gestures there. The base: true.
    virtual bool TakesPressAt(VxPoint /*rootPoint*/) const { return true; }
    virtual void OnMouseEnter();              // hover flag, notification 11
    virtual void OnMouseLeave();              // clears hover, notification 12
    virtual void OnMouseMove(VxPoint p);      // notification 1
    virtual void OnLButtonDown(VxPoint p);    // empty
    virtual void OnLButtonUp(VxPoint p);      // notification 2 with the id and point
    virtual void OnRButtonDown(VxPoint p);    // empty
    virtual void OnRButtonUp(VxPoint p);      // notification 3
    virtual void OnRepeatPress(VxPoint p);    // notification 2 while input is enabled
    virtual void OnMouseWheel(VxPoint p, int32_t steps);  // notification 6
    virtual void OnKeyDown(int32_t key, uint32_t modifiers);  // notification 7
    virtual void OnSysKeyDown(int32_t key, uint32_t modifiers);  // notification 7
    // Key releases: a plain one, and one while Alt is held. The base does nothing (no
    // notification: only key-downs notify the parents).
    virtual void OnKeyUp(int32_t key, uint32_t modifiers);
    virtual void OnSysKeyUp(int32_t key, uint32_t modifiers);
    virtual void OnChar(uint32_t character);  // empty
    // A touch gesture: notification 17 with dx, dy and the gesture flags.
    virtual void OnGesture(VxPoint p, int32_t dx, int32_t dy, uint32_t flags);
    // An area gesture of two fingers or more: the box they span (display pixels) and the
    // gesture flags (kGestureEnd on the last). False when the view does not take it (the
    // base).
    virtual bool OnAreaGesture(const VxRect& box, uint32_t flags);
    virtual void OnEvent(const ViewNotification& n);  // empty
    // A due view timer: its id and the number (>= 1) of intervals elapsed.
    virtual void OnTimer(uint32_t timerId, uint32_t count);
    // Redraws the look; the base refreshes every child.
    virtual void Refresh();
    // A hint text for the owner's hint line; passed to the parent.
    virtual void SetHint(const char* text);
    // Puts the sprites of the view and its children into the current sprite screen.
    virtual void AttachSprites();
    // Takes them out again; reports success.
    virtual bool DetachSprites();

    // ---- tree -----------------------------------------------------------------
    void AddChild(CView* child);
    void RemoveChild(CView* child);
    CView* Parent() const { return static_cast<CView*>(parent_); }
    CView* FirstChild() const { return firstChild_; }
    CView* NextSibling() const { return nextSibling_; }
    bool IsAncestorOf(const CView* v) const;  // true for v == this too

    // ---- sprite ---------------------------------------------------------------
    // Replaces the view's sprite by a new one of the rectangle (relative to the
    // view) at the view's priority; null without an allocator.
    CVexorSprite* CreateSprite(const VxRect& localRect);
    void SetSpriteSourceRect(const VxRect& src);
    // Destroys the own sprite through the view's allocator.
    void ReleaseSprite();
    CVexorSprite* Sprite() const { return sprite_; }

    // ---- geometry and hit testing ---------------------------------------------
    VxPoint GetAbsolutePosition() const;
    VxRect GetAbsoluteRect() const;
    bool ContainsPoint(VxPoint rootPoint) const { return RectHoldsPixel(GetAbsoluteRect(), rootPoint); }
    // Whether a point (root coordinates) lies in the view; with kViewAlphaHitTest
    // the pixel of the view's sprite under the point must not be transparent.
    bool HitTestPoint(VxPoint rootPoint) const;
    // The deepest shown, input-taking view of this subtree under the point (this
    // view included), topmost child first; null when none. For presses a view that
    // does not take them there (TakesPressAt) is passed over.
    CView* FindViewAt(VxPoint rootPoint, PointerUse use = PointerUse::Press);

    // Calls v's OnEvent and, while the pass-up flag is set, its ancestors'.
    static void ForwardEvent(CView* v, const ViewNotification& n);

    // ---- fields ---------------------------------------------------------------
    int32_t Priority() const { return priority_; }
    void SetPriority(int32_t priority);  // re-sorts among the siblings
    uint32_t Flags() const { return flags_; }
    bool HasFlag(uint32_t f) const { return (flags_ & f) == f; }
    void SetFlags(uint32_t f, bool on) { flags_ = on ? (flags_ | f) : (flags_ & ~f); }
    int32_t Id() const { return id_; }
    void SetId(int32_t id) { id_ = id; }
    zngl::IMemoryAllocator* Allocator() const { return allocator_; }
    void SetAllocator(zngl::IMemoryAllocator* a) { allocator_ = a; }

protected:
    // Sends a notification of the kind from this view (ForwardEvent from this view).
    void Notify(ViewNotify kind, VxPoint p = {}, int32_t value = 0);
    // Sends notification 7 with the key and the cursor position.
    void NotifyKey(int32_t key);
    // Places the own sprite and the children's sprites at their absolute positions.
    void UpdateSpritePlacement();
    static uint32_t NowMs();

    int32_t priority_ = 0;
    uint32_t flags_ = kViewShown | kViewInput | kViewPassUp;
    int32_t id_ = 0;
    CView* firstChild_ = nullptr;
    CView* nextSibling_ = nullptr;
    CVexorSprite* sprite_ = nullptr;
    VxRect spriteLocal_{};  // the own sprite's rectangle relative to the view
    zngl::IMemoryAllocator* allocator_ = nullptr;
};
