// The game's buttons, all on CButton (which tracks pressing, capture, hovering, the
// enabled flag and toggling, and sends the click notification): image buttons with one
// picture per state, text buttons whose six state pictures are drawn from a skin and a
// caption, buttons with a marker picture, buttons that put a narration into their
// parent's hint line while hovered, a button that shows the tooltip balloon, a plain
// text link, and an image button cut from one picture strip that can be shown scaled.
//
// The six state pictures are CButton's look table (ButtonLook order): 0 normal,
// 1 hovered, 2 pressed (checked for toggles), 3 pressed and hovered, 4 disabled,
// 5 disabled and hovered.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/view/Button.h"

namespace zngl {
class IMemoryAllocator;
}
class CVexorSurface;

inline constexpr int kButtonStates = 6;
// The plain skin of text buttons: the plate's colour, and the rim of its pressed looks.
inline constexpr uint32_t kPlainSkinColour = 0xFF806040u;
inline constexpr uint32_t kPlainSkinLit = 0xFFF8D060u;
inline constexpr size_t kCaptionBytes = 256;    // captions, link and balloon texts (+ terminator)
inline constexpr size_t kNarrationBytes = 80;   // narrations (+ terminator)
inline constexpr uint32_t kDefaultCaptionColour = 0x000A172Au;

// Sets the view's id and priority, puts it under the parent (the display's top view
// when null), gives it the rectangle and a sprite of the rectangle's size.
void InitViewInParent(CView* view, int32_t id, int32_t priority, CView* parent, const VxRect& rect);

// ---- tooltip balloon seam ------------------------------------------------------
// Show(screen rectangle of the owner, anchor offset, kind, text) and Hide. Nothing
// happens until the balloon installs itself.
struct TooltipBalloonHooks {
    void (*show)(void* user, const VxRect& screenRect, VxPoint anchor, int32_t kind, const char* text) = nullptr;
    void (*hide)(void* user) = nullptr;
    void* user = nullptr;
};
void SetTooltipBalloonHooks(const TooltipBalloonHooks& hooks);
void ShowTooltipBalloon(const VxRect& screenRect, VxPoint anchor, int32_t kind, const char* text);
void HideTooltipBalloon();

class CVexorButton : public CButton {
public:
    // Press sound 1, refusal sound 5; every state without a picture.
    CVexorButton();
    ~CVexorButton() override;

    void Release() override;
    // While visible and enabled with an image id for the current state: the animation
    // clock runs and the state's picture is fetched again.
    void OnFrame(uint32_t elapsedMs) override;
    void SetVisible(bool on) override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;

    // Each state's picture from the image set that holds its id (-1: none; ids no
    // loaded set holds are logged and leave the state as it was). Owned pictures that
    // exist are kept.
    virtual void SetImages(const std::array<int32_t, kButtonStates>& ids);
    // What the button asks for; the repeat timer runs at 333 ms, then 120 ms.
    virtual uint32_t AutoRepeatDelay() const { return 500; }
    virtual uint32_t AutoRepeatInterval() const { return 100; }

    void SetStateSurfaces(const std::array<CVexorSurface*, kButtonStates>& surfaces,
                          const std::array<VxRect, kButtonStates>& rects);
    // One state (ignored above 5, and for an owned picture that exists); a null
    // rectangle means the whole surface.
    void SetStateSurface(int n, CVexorSurface* surface, const VxRect* rect);
    CVexorSurface* GetStateSurface(int n, VxRect* rect = nullptr) const;
    // Shows state n's picture at once (ignored above 5).
    void ShowState(int n);
    int32_t StateImageId(int n) const { return n >= 0 && n < kButtonStates ? imageIds_[static_cast<size_t>(n)] : -1; }
    float AnimationClock() const { return clock_; }
    static int StateIndex(ButtonLook look) { return static_cast<int>(look); }

protected:
    // Frees the owned state pictures, each once.
    void FreeOwnedStates();
    std::array<int32_t, kButtonStates> imageIds_;
    float clock_ = 0.0f;
};

// Six state surfaces drawn from six skin (base) surfaces and a caption.
class CVexorStrButton : public CVexorButton {
public:
    CVexorStrButton();
    ~CVexorStrButton() override;
    // Places the button and makes six state and six base surfaces of its size (cleared);
    // the button owns them. A failed allocation leaves the remaining surfaces null.
    bool Create(CView* parent, int32_t id, int32_t priority, const VxRect& rect, zngl::IMemoryAllocator* allocator);
    void Release() override;
    void OnMouseMove(VxPoint p) override;
    // The skin: builds the base surfaces, then redraws. Mode 2 or more with a first id
    // in 350-373: the framed plate (images 783-791) and the same frame 10 pixels
    // narrower at x 5; mode below 2 with an id in 882-885: the plate with that image
    // over it; otherwise the plain colour 0xFF806040 (kPlainSkinColour) with a frame by
    // state: the pressed looks (a switch's chosen button) lit, inset, with a gold rim
    // (kPlainSkinLit) and a lamp bar down the left edge at x 5-7.
    void SetImages(const std::array<int32_t, kButtonStates>& ids) override { SetSkin(ids, 0); }
    void SetSkin(const std::array<int32_t, kButtonStates>& ids, int mode);
    // Draws each state's image (from a loaded set) over its base surface, stretched to the
    // button, then redraws: for a button whose pictures carry what a caption would say.
    // States with the same image keep sharing a surface; a missing image leaves its base.
    void OverlayBaseImages(const std::array<int32_t, kButtonStates>& ids);
    // The caption (256 bytes kept, 255 when a double-byte character would be split; null
    // reads as empty), its rectangle (null: the whole button) and alignment.
    void SetText(const char* text, const VxRect* rect = nullptr, int alignment = 2);
    // 0 left, 1 right, 2 centre; other values are ignored.
    void SetTextAlign(int alignment);
    void SetTextStyles(const std::array<int32_t, kButtonStates>& styles);
    // The caption's font size (0, the default: 10 x 20 cells; 1: 12 x 24; 2, the large one:
    // 16 x 32; others read as 0); redraws when it changes.
    void SetTextSize(int size);
    int TextSize() const { return textSize_; }
    void SetTextColours(const std::array<uint32_t, kButtonStates>& colours);
    void SetPressedOffset(VxPoint p) { pressedOffset_ = p; }
    void SetHoveredOffset(VxPoint p) { hoveredOffset_ = p; }
    void SetForwardMoves(bool on) { forwardMoves_ = on; }
    // Draws the six state surfaces. States whose skin, text look and caption offset are
    // the same show one surface (drawn once).
    virtual void Redraw();

    const char* Caption() const { return caption_.data(); }
    CVexorSurface* BaseSurface(int n) const { return n >= 0 && n < kButtonStates ? base_[static_cast<size_t>(n)] : nullptr; }

protected:
    // The caption into a state surface at the state's offset.
    void DrawCaption(int state, CVexorSurface* target) const;
    VxPoint StateOffset(int state) const;
    // Whether two states may show one surface (marker buttons draw per state).
    virtual bool ShareStates() const { return true; }
    void FreeStateSurfaces();

    std::array<CVexorSurface*, kButtonStates> stateOwn_{};  // the six surfaces made for the states
    std::array<int64_t, kButtonStates> baseKey_{};          // equal keys: equal skin pictures
    std::array<CVexorSurface*, kButtonStates> base_{};
    std::array<uint32_t, kButtonStates> colours_;
    std::array<int32_t, kButtonStates> styles_{10, 11, 12, 12, 13, 13};
    std::array<char, kCaptionBytes + 1> caption_{};
    VxRect captionRect_{};
    int alignment_ = 2;
    int textSize_ = 0;
    bool useStyles_ = true;
    VxPoint pressedOffset_{2, 1};
    VxPoint hoveredOffset_{0, 0};
    bool forwardMoves_ = false;
};

// A text button's set-images operation with its skin mode: the six skin image ids and
// the mode of CVexorStrButton::SetSkin. Plain image buttons take their six ids through
// SetImages. Nothing happens for a null button.
void SetStrButtonImageIds(CVexorStrButton* button, const std::array<int32_t, kButtonStates>& ids, int mode);

// A text button with a marker picture drawn over each state.
class CVexorMarkerButton : public CVexorStrButton {
public:
    // State 0-5, or 6 for every state; a null marker rectangle keeps the last one.
    void SetMarker(CVexorSurface* surface, const VxRect& source, int state, const VxRect* markerRect = nullptr);
    void Redraw() override;

protected:
    bool ShareStates() const override { return false; }

private:
    VxRect markerRect_{};
    std::array<VxRect, kButtonStates> markerSource_{};
    std::array<CVexorSurface*, kButtonStates> markers_{};
};

// Narration buttons: while hovered, the enabled (or the disabled) narration stands in
// the parent's hint line (SetHint); leaving clears it.
template <class Base>
class CNarrated : public Base {
public:
    void SetNarrations(const char* enabledText, const char* disabledText);
    void SetDisabledNarration(const char* text);
    const char* Narration(bool enabled) const { return enabled ? enabled_.data() : disabled_.data(); }
    void OnMouseEnter() override;
    void OnMouseLeave() override;

private:
    std::array<char, kNarrationBytes + 1> enabled_{};
    std::array<char, kNarrationBytes + 1> disabled_{};
};
using CVexorNarButton = CNarrated<CVexorButton>;
using CVexorStrNarButton = CNarrated<CVexorStrButton>;
using CVexorMarkerNarButton = CNarrated<CVexorMarkerButton>;

// Shows the tooltip balloon with its text while the pointer moves over it.
class CVexorBalloonButton : public CVexorButton {
public:
    void SetBalloonText(const char* text);
    void SetBalloon(VxPoint anchor, int32_t kind) {
        anchor_ = anchor;
        kind_ = kind;
    }
    void OnMouseMove(VxPoint p) override;
    void OnMouseLeave() override;
    // Hidden while its balloon stands (its window closed under the pointer, so no leave
    // comes): the balloon goes with it.
    void SetVisible(bool on) override;
    const char* BalloonText() const { return text_.data(); }

private:
    void TakeBalloonAway();
    std::array<char, kCaptionBytes + 1> text_{};
    bool balloonShown_ = false;
    VxPoint anchor_{};
    int32_t kind_ = 0;
};

// A plain text link: its caption drawn in the state's text style on a surface of its own.
class CVexorLinkButton : public CButton {
public:
    CVexorLinkButton();
    ~CVexorLinkButton() override;
    // Places the link and makes its text surface (allocator null: the system allocator).
    bool Create(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, CView* parent, const VxRect& rect);
    void Release() override;
    void SetText(const char* text, int alignment);
    void SetTextStyles(const std::array<int32_t, kButtonStates>& styles);
    // Redraws the caption in the current state's style.
    void Refresh() override;
    void OnMouseEnter() override;
    void OnMouseLeave() override;
    const char* Caption() const { return caption_.data(); }
    CVexorSurface* TextSurface() const { return surface_; }
    int DrawnState() const { return drawnState_; }

private:
    void DrawState(int state);
    CVexorSurface* surface_ = nullptr;
    std::array<uint32_t, kButtonStates> colours_;
    std::array<int32_t, kButtonStates> styles_{62, 63, 64, 64, 62, 62};
    std::array<char, kCaptionBytes + 1> caption_{};
    VxRect captionRect_{};
    int alignment_ = 0;
    bool useStyles_ = true;
    int drawnState_ = -1;
};

// The battle screens' button: its six states cut from one picture strip, rows of the
// button's height (row 0 normal, 1 hovered, 2 pressed, 3 disabled); shown at any size.
// Its moves and releases also reach the battle scene's input handler while one is set.
class CScalableButton : public CVexorButton {
public:
    // kind 1 move, 2 left-button up; the point in display coordinates.
    using SceneInputHandler = void (*)(void* user, int kind, VxPoint p);
    static void SetSceneInputHandler(SceneInputHandler handler, void* user);

    bool Create(CVexorSurface* strip, VxPoint origin, const VxRect& rect, CView* parent);
    void SetStripOrigin(int32_t x, int32_t y);
    // The size the sprite shows the button at (the pictures are scaled to it).
    void SetShownSize(int32_t w, int32_t h);
    void OnMouseMove(VxPoint p) override;
    void OnLButtonDown(VxPoint p) override;
    void OnLButtonUp(VxPoint p) override;
    VxPoint StripOrigin() const { return origin_; }

private:
    void CutStates();
    CVexorSurface* strip_ = nullptr;
    VxPoint origin_{};
};
