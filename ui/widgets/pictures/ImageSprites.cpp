/*
 * Sprites here show a picture shared from the image sets, a surface of their own, or one cell of a
 * frame grid. In the image and font sprites, surface_ is what is drawn and own_ is what must be
 * deleted; they may be the same pointer or differ, so every change of picture starts by dropping
 * own_. The animated sprite keeps up to two frame records, and Tick or StepHeld moves them and
 * turns the current frame into source rectangles only when a frame changed. The records are
 * created and freed through allocator_, which therefore has to stay the same while one exists.
 */
#include "ui/widgets/pictures/ImageSprites.h"

#include "engine/MemoryAllocator.h"
#include "engine/System.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/SpriteScreen.h"
#include "ui/widgets/pictures/WidgetImages.h"

// ---- CImageSprite -----------------------------------------------------------

CImageSprite::~CImageSprite() { DeleteOwnSurface(); }

// Clears surface_ only when it shows the own surface, so the sprite is not left pointing at
// deleted memory, while a shared picture stays in place.
void CImageSprite::DeleteOwnSurface() {
    if (!own_) return;
    if (surface_ == own_) surface_ = nullptr;
    DeleteSurface(own_);
    own_ = nullptr;
}

int CImageSprite::SetImage(VxPoint pos, int32_t priority, int32_t imageId, CView* parent,
                           zngl::IMemoryAllocator* allocator) {
    DeleteOwnSurface();
    allocator_ = allocator;
    VxRect r;
    CVexorSurface* s = FindWidgetImage(imageId, &r);
    if (!s) return 0;
    // The image's rectangle in its sheet also gives the sprite its size, so the picture is bound
    // at its own width and height.
    Bind(priority, {pos.x, pos.y, r.w, r.h}, parent, kSpriteOpAlphaBlend);
    if (surface_ != s) SetSurface(s);
    SetSourceRect(r);
    return 1;
}

int CImageSprite::MakeOwnSurface(zngl::IMemoryAllocator* allocator, VxPoint pos, int32_t priority, VxPoint size,
                                 CView* parent, int32_t op, bool clear, bool mark, CVexorSurface::Init init) {
    DeleteOwnSurface();
    allocator_ = allocator;
    if (!allocator || size.x < 1 || size.y < 1) return 0;
    CVexorSurface* s = NewSurface(allocator);
    if (!s) return 0;
    // own_ is set only after Create succeeds, so on failure the new surface is deleted here and
    // the sprite never holds a half-made one.
    if (!s->Create(size.x, size.y, allocator, init)) {
        DeleteSurface(s);
        return 0;
    }
    own_ = s;
    // A new surface starts cleared (its memory comes zeroed): clearing it again would only
    // write a screen-sized surface twice before its first use.
    if (clear) MarkSurfaceWritten(*s);
    s->flags = static_cast<uint16_t>(mark ? (s->flags | kSurfaceToolkitOwn) : (s->flags & ~kSurfaceToolkitOwn));
    Bind(priority, {pos.x, pos.y, size.x, size.y}, parent, op);
    SetSurface(s);
    SetSourceRect({0, 0, size.x, size.y});
    return 1;
}

int CImageSprite::CreateSurface(zngl::IMemoryAllocator* allocator, VxPoint pos, int32_t priority, VxPoint size,
                                CView* parent, bool mark, CVexorSurface::Init init) {
    return MakeOwnSurface(allocator, pos, priority, size, parent, kSpriteOpAlphaBlend, true, mark, init);
}

void CImageSprite::ReleaseSurface() {
    DeleteOwnSurface();
    RemoveFromScreen();
    Reset();
    // DeleteOwnSurface leaves a shared picture in surface_, so the source is dropped explicitly.
    SetSurface(nullptr);
}

CVexorSurface* CImageSprite::ExchangeOwnSurface(CVexorSurface* other) {
    if (!own_ || !other) return nullptr;
    CVexorSurface* old = own_;
    own_ = other;
    // Ownership moves even when the sprite currently shows something else. No source rectangle is
    // set here, unlike in MakeOwnSurface, so the replacement should have the size of the old
    // surface.
    if (surface_ == old) SetSurface(other);
    return old;
}

int CImageSprite::ChangeImage(int32_t imageId) {
    DeleteOwnSurface();
    VxRect r;
    CVexorSurface* s = FindWidgetImage(imageId, &r);
    if (!s) return 0;
    // The position stays and only the size follows the new picture.
    if (Rect().w != r.w || Rect().h != r.h) SetRect({Rect().x, Rect().y, r.w, r.h});
    if (surface_ != s) SetSurface(s);
    SetSourceRect(r);
    return 1;
}

int CFontSprite::CreateSurface(zngl::IMemoryAllocator* allocator, VxPoint pos, int32_t priority, VxPoint size,
                               CView* parent) {
    // Passing false for clear only skips MarkSurfaceWritten; the memory is still cleared, through
    // the default init.
    return MakeOwnSurface(allocator, pos, priority, size, parent, kSpriteOpAlphaBlendMax, false, true);
}

// ---- CAlphaSprite -----------------------------------------------------------

void CAlphaSprite::Release() {
    RemoveFromScreen();
    Reset();
    alphaRect_ = {};
}

int CAlphaSprite::NeedsRedraw() const {
    if (!surface_) return 0;
    if (!(surface_->flags & kSurfaceShown)) return 1;
    return alphaSurface_ && !(alphaSurface_->flags & kSurfaceShown) ? 1 : 0;
}

// The shown flag lives in the surface, not in the sprite, so this also affects any other sprite
// whose NeedsRedraw looks at the same surface.
void CAlphaSprite::SetChanged(int flag) {
    for (CVexorSurface* s : {surface_, alphaSurface_}) {
        if (!s) continue;
        if (flag) ClearSurfaceShown(*s);
        else s->flags = static_cast<uint16_t>(s->flags | kSurfaceShown);
    }
}

// ---- SpriteFrameAnim ----------------------------------------------------------

void SpriteFrameAnim::Init(int32_t cw, int32_t ch, int32_t surfaceWidth, int32_t surfaceHeight) {
    // A bad cell size returns before the reset, so the old playback state survives. Otherwise
    // flags, sequence, origin and ticksPerFrame return to their defaults and must be set after
    // Init.
    if (cw <= 0 || ch <= 0) return;
    *this = SpriteFrameAnim{};
    cellWidth = cw;
    cellHeight = ch;
    // Partial cells at the right and bottom are ignored: a 100 x 64 surface with 32 x 32 cells
    // gives 3 columns, 2 rows and 6 frames.
    columns = surfaceWidth > 0 ? static_cast<uint32_t>(surfaceWidth / cw) : 0;
    if (columns != 0) {
        const uint32_t rows = surfaceHeight > 0 ? static_cast<uint32_t>(surfaceHeight / ch) : 0;
        frameCount = rows * columns;
    } else {
        frameCount = 1;
    }
}

// Moves one frame on. With 4 frames, a looping animation goes 3 to 0, while any other stops at 3
// and sets kHeld. A frame count of 0 (surface lower than one cell) is treated as 1, which avoids a
// division by zero.
void SpriteFrameAnim::Step() {
    const uint32_t count = frameCount == 0 ? 1 : frameCount;
    if (flags & kLoop) {
        frame = (frame + 1) % count;
    } else {
        frame = frame + 1 < count - 1 ? frame + 1 : count - 1;
        if (frame == count - 1) flags |= kHeld;
    }
}

bool SpriteFrameAnim::Advance() {
    if (flags & kHeld) return false;
    ++counter;
    // With ticksPerFrame 3 the frame moves on every third tick; 0 and 1 both move it on every
    // tick.
    if (counter < ticksPerFrame) return false;
    counter = 0;
    const uint32_t before = frame;
    Step();
    return frame != before;
}

// kHeld is not cleared here, so the animation stays under manual control: with kLoop it wraps
// round, without it the last frame is final and the answer becomes false.
bool SpriteFrameAnim::StepHeld() {
    if (!(flags & kHeld)) return false;
    const uint32_t before = frame;
    Step();
    return frame != before;
}

VxRect SpriteFrameAnim::GetFrameRect() {
    uint32_t n = frame;
    if (!sequence.empty()) {
        // With a sequence, frame is a position in it, and running past the end restarts it. Step
        // counts by frameCount instead, so a looping sequence {0, 2} over 6 cells plays 0, 2, 0,
        // 2. Writing frame back is why this method is not const.
        if (frame >= sequence.size()) frame = 0;
        n = sequence[frame];
    }
    if (columns == 0) return {originX, originY, cellWidth, cellHeight};
    // With 3 columns of 32 x 32 cells and no origin offset, frame 4 is column 1, row 1, so the
    // cell starts at (32, 32).
    return {static_cast<int32_t>(n % columns) * cellWidth + originX,
            static_cast<int32_t>(n / columns) * cellHeight + originY, cellWidth, cellHeight};
}

// ---- CAnimeSprite -----------------------------------------------------------

CAnimeSprite::~CAnimeSprite() {
    // The owner releases first; a forgotten record is still given back.
    FreeAnim(primary_);
    FreeAnim(alphaAnim_);
}

// The pointer is taken by reference and nulled, so Release followed by the destructor frees a
// record once.
void CAnimeSprite::FreeAnim(SpriteFrameAnim*& a) {
    if (!a) return;
    a->ClearSequence();
    zngl::Delete(*allocator_, a);
    a = nullptr;
}

void CAnimeSprite::Create(CView* parent, const VxRect& rect, int32_t priority, zngl::IMemoryAllocator* allocator) {
    // The allocator may change only while no record exists, because FreeAnim returns records to
    // allocator_.
    if (!primary_ && !alphaAnim_) allocator_ = allocator ? allocator : &zngl::SystemAllocator();
    Bind(priority, rect, parent, kSpriteOpAlphaBlend);
    SetVisible(false);
}

void CAnimeSprite::SetSurface(CVexorSurface* surface, VxPoint cellSize) {
    FreeAnim(primary_);
    // A null surface drops the animation but leaves surface_ as it was.
    if (!surface) return;
    if (!allocator_) allocator_ = &zngl::SystemAllocator();
    primary_ = zngl::New<SpriteFrameAnim>(*allocator_);
    if (!primary_) return;
    primary_->Init(cellSize.x, cellSize.y, surface->width, surface->height);
    if (surface_ != surface) CVexorSprite::SetSurface(surface);
    SetSourceRect(primary_->GetFrameRect());
}

bool CAnimeSprite::AddAlphaAnimation(VxPoint cellSize, VxPoint surfaceSize) {
    FreeAnim(alphaAnim_);
    if (!allocator_) allocator_ = &zngl::SystemAllocator();
    alphaAnim_ = zngl::New<SpriteFrameAnim>(*allocator_);
    if (!alphaAnim_) return false;
    // Only the record is made here; the alpha source rectangle keeps its old value until
    // UpdateFrameRects runs.
    alphaAnim_->Init(cellSize.x, cellSize.y, surfaceSize.x, surfaceSize.y);
    return true;
}

void CAnimeSprite::Release() {
    FreeAnim(primary_);
    FreeAnim(alphaAnim_);
    CAlphaSprite::Release();
}

void CAnimeSprite::UpdateFrameRects() {
    if (primary_) SetSourceRect(primary_->GetFrameRect());
    if (alphaAnim_) SetAlphaSourceRect(alphaAnim_->GetFrameRect());
}

bool CAnimeSprite::Show(int) {
    CVexorDisplayManager* d = GetDisplayManager();
    CVexorSpriteScreen* screen = d ? d->CurrentScreen() : nullptr;
    if (!screen) return false;
    return AddToScreen(screen);
}

bool CAnimeSprite::Hide() {
    if (Screen()) RemoveFromScreen();
    return true;
}

bool CAnimeSprite::Tick() {
    bool changed = false;
    if (primary_) changed = primary_->Advance();
    // Advance stands left of the || so that the alpha animation ticks even when the primary one
    // has changed; the other order would skip it and let the two drift apart. StepHeld depends on
    // the same order.
    if (alphaAnim_) changed = alphaAnim_->Advance() || changed;
    if (changed) UpdateFrameRects();
    return changed;
}

bool CAnimeSprite::StepHeld() {
    bool changed = false;
    if (primary_) changed = primary_->StepHeld();
    if (alphaAnim_) changed = alphaAnim_->StepHeld() || changed;
    if (changed) UpdateFrameRects();
    return changed;
}
