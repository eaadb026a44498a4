// Sprites with surfaces of their own, as the screens use them:
//   CImageSprite  shows one image of the loaded image sets, or a surface of its own;
//   CFontSprite   shows a surface of its own into which its owner draws text;
//   CAlphaSprite  adds an alpha source rectangle and surface, and a changed test;
//   CAnimeSprite  plays frame animations laid out as a grid of cells on one surface.
// Binding a sprite takes it out of its sprite screen; the owner puts it into one
// (AddToCurrentScreen) when it attaches its sprites.
#pragma once

#include <cstdint>
#include <vector>

#include "graphics/sprite/Sprite.h"
#include "graphics/Surface.h"

namespace zngl {
class IMemoryAllocator;
}

class CImageSprite : public CVexorSprite {
public:
    CImageSprite() = default;
    ~CImageSprite() override;  // deletes the own surface

    // Shows a shared image at the position. Any own surface is deleted first. 0 when no
    // loaded set holds the image (nothing else changes, except that a deleted own
    // surface is no longer the source).
    int SetImage(VxPoint pos, int32_t priority, int32_t imageId, CView* parent, zngl::IMemoryAllocator* allocator);
    // A new own surface of the size (cleared unless the caller asks for it uncleared because
    // it writes every pixel at once), bound at the position with the per-pixel alpha blend;
    // the mark sets kSurfaceToolkitOwn. 0 for a size below 1, no allocator or no memory (the
    // sprite then has no own surface).
    int CreateSurface(zngl::IMemoryAllocator* allocator, VxPoint pos, int32_t priority, VxPoint size, CView* parent,
                      bool mark, CVexorSurface::Init init = CVexorSurface::Init::Cleared);
    // Deletes the own surface, leaves the sprite screen and resets the sprite.
    void ReleaseSurface();
    // Another shared image at the same position. A missing image keeps a shared image;
    // a sprite that had an own surface is left without a source.
    int ChangeImage(int32_t imageId);

    CVexorSurface* OwnSurface() const { return own_; }
    // Shows `other` in place of the own surface and returns the surface it replaced, which is
    // then the caller's to keep or delete; the sprite owns `other` from now on (made like an
    // own surface: NewSurface with the sprite's allocator). Null, and nothing changes, without
    // an own surface or for a null one.
    CVexorSurface* ExchangeOwnSurface(CVexorSurface* other);
    zngl::IMemoryAllocator* OwnAllocator() const { return allocator_; }

protected:
    void DeleteOwnSurface();
    // Binds a new own surface; shared by the image and font sprites.
    int MakeOwnSurface(zngl::IMemoryAllocator* allocator, VxPoint pos, int32_t priority, VxPoint size,
                       CView* parent, int32_t op, bool clear, bool mark,
                       CVexorSurface::Init init = CVexorSurface::Init::Cleared);

    CVexorSurface* own_ = nullptr;
    zngl::IMemoryAllocator* allocator_ = nullptr;
};

// The owner draws text into the own surface; the surface is always marked as a
// toolkit surface and drawn with the blend that keeps the larger alpha.
class CFontSprite : public CImageSprite {
public:
    int CreateSurface(zngl::IMemoryAllocator* allocator, VxPoint pos, int32_t priority, VxPoint size, CView* parent);
};

class CAlphaSprite : public CVexorSprite {
public:
    // Leaves the sprite screen, resets the sprite and clears the alpha rectangle.
    void Release();
    void SetAlphaSourceRect(const VxRect& r) { alphaRect_ = r; }
    const VxRect& AlphaSourceRect() const { return alphaRect_; }
    void SetAlphaSurface(CVexorSurface* s) { alphaSurface_ = s; }
    CVexorSurface* AlphaSurface() const { return alphaSurface_; }
    // 0 without a surface; 1 when the surface, or (with one) the alpha surface, holds
    // contents the display has not shown.
    virtual int NeedsRedraw() const;
    // Non-zero: both surfaces count as written; 0: as shown.
    virtual void SetChanged(int flag);

private:
    VxRect alphaRect_{};
    CVexorSurface* alphaSurface_ = nullptr;
};

// One frame animation over a surface cut into equal cells, row by row.
struct SpriteFrameAnim {
    static constexpr uint8_t kHeld = 1;
    static constexpr uint8_t kLoop = 2;

    uint32_t counter = 0;
    uint32_t frame = 0;
    uint32_t columns = 1;
    uint32_t frameCount = 1;
    uint32_t ticksPerFrame = 1;
    int32_t cellWidth = 0;
    int32_t cellHeight = 0;
    int32_t originX = 0;
    int32_t originY = 0;
    std::vector<uint8_t> sequence;  // frame numbers, empty: frames in order
    uint8_t flags = 0;

    // Back to a new record with the cell size; columns = surface width / cell width, and
    // the frame count the cells of the surface (1 when no column fits). Nothing happens
    // for a cell size of 0.
    void Init(int32_t cw, int32_t ch, int32_t surfaceWidth, int32_t surfaceHeight);
    void ClearSequence() { sequence.clear(); }
    // One tick; true when the frame changed. A held animation does not move.
    bool Advance();
    // A held animation steps at once; true when the frame changed.
    bool StepHeld();
    // The current frame's cell (through the sequence when there is one).
    VxRect GetFrameRect();

private:
    void Step();
};

class CAnimeSprite : public CAlphaSprite {
public:
    ~CAnimeSprite() override;
    // Binds at the rectangle with the per-pixel alpha blend, hidden. The animation
    // records come from the allocator (the system allocator when null).
    void Create(CView* parent, const VxRect& rect, int32_t priority, zngl::IMemoryAllocator* allocator = nullptr);
    // A new primary animation over the surface's cells; null only drops the old one.
    void SetSurface(CVexorSurface* surface, VxPoint cellSize);
    // Frees both animations, then as CAlphaSprite::Release.
    void Release();
    virtual void UpdateFrameRects();
    // Into the display's current sprite screen; false when there is none.
    virtual bool Show(int start);
    virtual bool Hide();
    // One tick of both animations; true when a frame changed.
    virtual bool Tick();
    bool StepHeld();

    SpriteFrameAnim* Primary() const { return primary_; }
    SpriteFrameAnim* AlphaAnimation() const { return alphaAnim_; }
    // Gives the sprite an alpha animation over the same cell layout (none by default).
    bool AddAlphaAnimation(VxPoint cellSize, VxPoint surfaceSize);

private:
    void FreeAnim(SpriteFrameAnim*& a);
    SpriteFrameAnim* primary_ = nullptr;
    SpriteFrameAnim* alphaAnim_ = nullptr;
    zngl::IMemoryAllocator* allocator_ = nullptr;
};
