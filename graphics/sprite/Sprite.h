// CVexorSprite: a drawable part of a surface placed on the display. Sprites live
// in the priority-ordered draw list of a sprite screen (higher priorities draw
// later, on top; equal priorities keep their insertion order). Every visible
// change marks the covered display area as changed so that the next frame
// redraws and presents only that area.
#pragma once

#include <cstddef>
#include <cstdint>

#include "graphics/view/Field.h"

class CVexorSurface;
class CVexorSpriteScreen;
class CView;

enum SpriteFlag : uint32_t {
    kSpriteVisible = 1u << 0,
    kSpriteHiddenWithParent = 1u << 1,
};

// Blit operators a sprite may draw with (the kernel table's low four bits).
enum SpriteOperator : int32_t {
    kSpriteOpCopy = 0,
    kSpriteOpAlphaBlend = 2,       // per-pixel alpha blend
    kSpriteOpAlphaBlendMax = 3,    // blend keeping the larger alpha
    kSpriteOpAdd = 4,
    kSpriteOpAddBlend = 6,
    kSpriteOpSubtract = 8,
    kSpriteOpSubtractBlend = 10,
    kSpriteOpReset = 16,           // the operator a reset sprite holds: a copy at its alpha
};

class CVexorSprite : public CField {
public:
    CVexorSprite();
    ~CVexorSprite() override;  // leaves its screen

    // ---- virtual slots --------------------------------------------------------
    // The parent is the view the sprite belongs to (may be null).
    void SetParent(CField* parentView) override;
    // Destination rectangle in display coordinates.
    void SetRect(const VxRect& rect) override;
    using CField::SetPosition;
    // Sets both the source and the destination size.
    virtual void Resize(int32_t w, int32_t h);
    virtual void SetVisible(bool on);
    virtual void SetHiddenWithParent(bool hidden);
    virtual void SetAlpha(uint8_t alpha);
    // Draws the part of the sprite inside `clip` (display coordinates) onto the
    // target, whose pixel (0, 0) shows display point `origin`. `clip` lies inside
    // the target. A sprite for which NeedsTargetClip() is true may draw outside
    // `clip` (up to the target's edges) unless it lies wholly inside it.
    virtual void Draw(CVexorSurface& target, const VxRect& clip, VxPoint origin) const;
    // True when the sprite cannot clip itself exactly to a rectangle (scaled or
    // mirrored blits).
    virtual bool NeedsTargetClip() const;
    // Whether the sprite's pixel at a display point is not fully transparent.
    virtual bool IsOpaqueAt(VxPoint p) const;
    // The surface whose contents this sprite shows, if any (change tracking).
    virtual CVexorSurface* ContentSurface() const { return surface_; }
    // True when Draw with `clip` = r sets every pixel of r (display coordinates) to a
    // value that does not depend on what was there: a plain 1:1 copy without alpha,
    // colour or depth test whose source covers r. The display then skips whatever would
    // be drawn under it. False whenever in doubt.
    virtual bool OverwritesRect(const VxRect& r) const;
    // True when Draw with `clip` = r over pixels that all hold `under` leaves every pixel
    // of r holding one word, given in out (a colour fill over one colour). Such a sprite
    // touches no depth. False whenever in doubt.
    virtual bool DrawsUniformOver(const VxRect& r, uint32_t under, uint32_t& out) const;
    // True when the plain kind's Draw leaves every pixel and depth word as it was: a blend at
    // global alpha 0 (a figure faded out, a fade's first frame).
    bool BlendsAtNoAlpha() const {
        return alpha_ == 0 && (op_ == kSpriteOpAlphaBlend || op_ == kSpriteOpAlphaBlendMax);
    }
    // Writes into target at clip what Draw (origin 0) leaves over under's pixels there, in one
    // pass (target and under are different surfaces): for a sprite of this kind itself, a 1:1
    // per-pixel alpha blend without depth whose source covers clip, in a colour only where the
    // processor has AVX-512 (F and BW). False, with nothing written, for any other sprite or
    // when clip leaves either surface.
    virtual bool DrawOver(CVexorSurface& target, const CVexorSurface& under, const VxRect& clip) const;
    // Whether drawing writes the depth plane.
    bool WritesDepth() const { return depthWrite_; }
    // Whether drawing tests against the depth plane.
    bool TestsDepth() const { return depthTest_; }

    // ---- set-up ---------------------------------------------------------------
    // Alpha 255, neutral colour, operator 16, no depth, hidden, out of any screen.
    void Reset();
    // Binds the sprite to a whole surface: source = the surface, source and
    // destination size = the surface's size (the position is kept), visible.
    // False (nothing changed) for a null surface.
    bool Create(CVexorSurface* surface, int32_t priority, CView* parent, int32_t op);
    // Leaves its screen; sets priority, parent, rectangle, alpha 255, neutral
    // colour and operator; visible.
    void Bind(int32_t priority, const VxRect& rect, CView* parent, int32_t op);
    void SetSurface(CVexorSurface* surface);
    // Set only when different.
    void SetSourceRect(const VxRect& src);
    void SetDestRect(const VxRect& rect) { SetRect(rect); }

    // ---- screen membership ----------------------------------------------------
    // Into the display's current sprite screen; false when the display has none.
    bool AddToCurrentScreen();
    // Into the screen by priority (out of any other first); false for null.
    bool AddToScreen(CVexorSpriteScreen* screen);
    // The same, told a sprite of the screen that is the last of lower or equal priority
    // (many sprites of one priority added one after another skip the walk to their place).
    bool AddToScreenAfter(CVexorSpriteScreen* screen, const CVexorSprite* hint);
    void RemoveFromScreen();
    // Re-sorts after a priority change.
    void ReinsertIntoScreen();
    CVexorSpriteScreen* Screen() const { return screen_; }

    // ---- drawing state --------------------------------------------------------
    void SetPriority(int32_t priority);  // re-sorts in its screen
    void SetColour(uint32_t colour);     // multiplier bytes B, G, R, A; 0x40 = x1
    void SetOperator(int32_t op);
    // Constant depth and the depth test and write requests.
    void SetDepth(uint32_t depth, bool test, bool write);
    // Scale mode used when the source and destination sizes differ: 1 bilinear, 2 nearest.
    void SetScaleMode(int32_t mode);
    // Marks the sprite's area as changed (after drawing into its surface by hand).
    void Invalidate() const;
    // Moves the sprite without marking the areas it leaves and takes: for a caller
    // that moves many sprites and marks the boxes round those areas itself.
    void MoveUnmarked(const VxRect& rect);

    int32_t Priority() const { return priority_; }
    uint32_t Flags() const { return flags_; }
    bool IsVisible() const { return (flags_ & (kSpriteVisible | kSpriteHiddenWithParent)) == kSpriteVisible; }
    CView* ParentView() const;
    CVexorSurface* Surface() const { return surface_; }
    const VxRect& SourceRect() const { return src_; }
    uint8_t Alpha() const { return alpha_; }
    uint32_t Colour() const { return colour_; }
    int32_t Operator() const { return op_; }
    uint32_t Depth() const { return depth_; }
    int32_t ScaleMode() const { return scaleMode_; }
    // The display area the sprite covers when drawn (its destination rectangle
    // with negative sizes normalised).
    VxRect CoveredRect() const;
    CVexorSprite* NextInScreen() const { return next_; }
    CVexorSprite* PrevInScreen() const { return prev_; }

protected:
    // What Draw does for a 1:1 sprite, with the pixels taken from `source`'s rectangle src
    // placed at `at` (display coordinates) in place of the sprite's surface and rectangles:
    // a kind that makes its pixels as it draws (a band whose rows are composed at the frame)
    // draws them with the sprite's own alpha, colour, operator and depth.
    void DrawOneToOne(CVexorSurface& target, const VxRect& clip, VxPoint origin, const CVexorSurface& source,
                      const VxRect& src, VxPoint at) const;
    // DrawOver's one pass for a 1:1 sprite, the pixels taken the same way.
    bool DrawOverOneToOne(CVexorSurface& target, const CVexorSurface& under, const VxRect& clip,
                          const CVexorSurface& source, const VxRect& src, VxPoint at) const;
    // The per-pixel blend at the sprite's alpha of `rows` runs of `count` pixels of the source
    // from (x, y) over under into out (the same rows, or rows apart), in the widest form the
    // processor has and the arithmetic sse2 names; from the rows' facts where the source keeps
    // them (CVexorSurface::KeepRowFacts), the same words.
    void BlendRows(uint32_t* out, std::ptrdiff_t outPitch, const uint32_t* under, std::ptrdiff_t underPitch,
                   const CVexorSurface& source, int32_t x, int32_t y, std::size_t count, int32_t rows, bool sse2) const;

    // Marks the covered area when the sprite is drawn in a screen.
    void MarkCovered() const;
    // After a change of how the sprite looks where it lies (alpha, colour): marks the
    // covered area but for the part a sprite drawn after it overwrites whatever lies
    // under it. Every change that could bare that part marks it again.
    void MarkSeen() const;

    int32_t priority_ = 0;
    // A kind that shows or hides itself through these flags marks the place it takes or
    // leaves (InvalidateBy): the display looks at a hidden sprite again only when it is named.
    uint32_t flags_ = 0;
    CField* parentView_ = nullptr;
    CVexorSpriteScreen* screen_ = nullptr;
    CVexorSurface* surface_ = nullptr;
    VxRect src_{};
    uint8_t alpha_ = 255;
    uint32_t colour_ = 0x40404040u;
    uint32_t depth_ = 0;
    bool depthTest_ = false;
    bool depthWrite_ = false;
    int32_t scaleMode_ = 1;
    int32_t op_ = kSpriteOpReset;

private:
    friend class CVexorSpriteScreen;
    friend class CVexorDisplayManager;
    CVexorSprite* prev_ = nullptr;
    CVexorSprite* next_ = nullptr;
    // The sprite's place in the display's copy of its screen's list (-1: none yet).
    mutable int32_t frameIndex_ = -1;
};

// A sprite kind that fills its rectangle with one colour (bytes B, G, R, A),
// blended over by the colour's alpha times the sprite's alpha. Used by the
// screen effects.
class CVexorColourSprite : public CVexorSprite {
public:
    void SetFillColour(uint32_t argb);
    uint32_t FillColour() const { return fill_; }
    void Draw(CVexorSurface& target, const VxRect& clip, VxPoint origin) const override;
    bool NeedsTargetClip() const override { return false; }
    bool IsOpaqueAt(VxPoint p) const override;
    CVexorSurface* ContentSurface() const override { return nullptr; }
    bool OverwritesRect(const VxRect&) const override { return false; }
    bool DrawsUniformOver(const VxRect& r, uint32_t under, uint32_t& out) const override;
    // Writes into target at clip what Draw leaves over under's pixels there, in one pass (target
    // and under are different surfaces, origin 0). False, with nothing written, when the sprite
    // does not cover all of clip or clip leaves either surface.
    bool DrawOver(CVexorSurface& target, const CVexorSurface& under, const VxRect& clip) const override;
    // The word Draw fills with now (the fill colour, its alpha times the sprite's).
    uint32_t DrawnWord() const { return FillWord(); }
    // What DrawOver writes at clip for a sprite whose drawn word is `word`, written into rows
    // (the first at clip's top-left, `pitch` pixels apart) that are never read: clip lies inside
    // under, and every pixel of it is written.
    static void WriteOverRows(uint32_t* rows, std::size_t pitch, const CVexorSurface& under, const VxRect& clip,
                              uint32_t word);

private:
    // The word Draw fills with and its fill mode (0 plain, 2 blended); alpha 0 draws nothing.
    uint32_t FillWord() const;
    static int FillMode(uint32_t word) { return (word >> 24) == 255 ? 0 : 2; }

    uint32_t fill_ = 0xFF000000u;
};
