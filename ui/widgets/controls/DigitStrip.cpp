/*
 * Loads one shared array of font surfaces and lays rows of digit sprites over it. A strip can be
 * created only while the fonts are loaded, and its sprites then point into that array, so strips
 * have to be destroyed before the fonts are released. The setters store a value and reach the
 * sprites through Layout, which records what it laid out so that later calls can tell whether
 * anything changed.
 */
#include "ui/widgets/controls/DigitStrip.h"

#include <new>

#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/resources/TextureLoader.h"
#include "graphics/sprite/Sprite.h"

namespace {

struct DigitFontTable {
    zngl::IMemoryAllocator* allocator = nullptr;
    bool loaded = false;
    CVexorSurface* surfaces = nullptr;
    int32_t count = 0;
};
DigitFontTable g_fonts;

}  // namespace

int LoadDigitFonts(zngl::IMemoryAllocator* allocator) {
    if (!allocator || g_fonts.allocator || g_fonts.loaded) return 0;
    CVexorSurface* surfaces = nullptr;
    int32_t count = 0;
    if (!LoadTextureResource(kDigitFontResource, &surfaces, &count, allocator)) {
        GetErrLog().Writef("the digit fonts (resource %d) could not be read\n", kDigitFontResource);
        return 0;
    }
    bool ok = count == kDigitFontCount;
    if (!ok) GetErrLog().Writef("the digit fonts hold %d surfaces instead of %d\n", count, kDigitFontCount);
    for (int i = 0; ok && i < kDigitFontCount; ++i) {
        const CVexorSurface& s = surfaces[i];
        // The digits lie side by side, so a font with 32 x 32 cells needs a surface at least 320
        // wide and 32 high. The first one too small ends the loop.
        if (s.width < kDigitFontCells[i].x * 10 || s.height < kDigitFontCells[i].y) {
            GetErrLog().Writef("digit font %d (%d x %d) cannot hold ten cells of %d x %d\n", i, s.width, s.height,
                               kDigitFontCells[i].x, kDigitFontCells[i].y);
            ok = false;
        }
    }
    if (!ok) {
        DestroySurfaceArray(surfaces, count);
        return 0;
    }
    // The table is filled only after the checks have passed, so a failed load leaves it empty and
    // can be tried again.
    g_fonts = {allocator, true, surfaces, count};
    return 1;
}

void ReleaseDigitFonts() {
    if (g_fonts.surfaces) DestroySurfaceArray(g_fonts.surfaces, g_fonts.count);
    g_fonts = {};
}

bool DigitFontsLoaded() { return g_fonts.loaded; }

CVexorSurface* GetDigitFont(int i) {
    if (!g_fonts.loaded || i < 0 || i >= kDigitFontCount) return nullptr;
    return &g_fonts.surfaces[i];
}

int CDigitStrip::Create(int32_t alignment, zngl::IMemoryAllocator* allocator, int32_t font, int32_t spacing,
                        int32_t count, int32_t priority, CView* parent, int32_t x, int32_t y) {
    Destroy();
    if (!allocator || alignment < 0 || alignment > 2 || count < 1 || count > 15) return 0;
    CVexorSurface* surface = GetDigitFont(font);
    if (!surface) return 0;
    // Set before the first step that can fail, because Destroy uses the allocator and the count to
    // undo a half-built strip.
    allocator_ = allocator;
    alignment_ = alignment;
    cell_ = kDigitFontCells[font];
    spacing_ = spacing;
    count_ = count;
    x_ = x;
    y_ = y;
    font_ = surface;
    container_.Setup(allocator, 0, priority, {x, y, 0, 0}, parent);
    container_.SetFlags(kViewInput, false);
    void* block = allocator->AllocateAligned(sizeof(CVexorSprite) * static_cast<size_t>(count), 16);
    if (!block) {
        Destroy();
        return 0;
    }
    digits_ = static_cast<CVexorSprite*>(block);
    // All sprites are constructed before the first is bound: if adding one to the screen fails,
    // Destroy runs the destructor on all count_ of them.
    for (int32_t i = 0; i < count; ++i) new (&digits_[i]) CVexorSprite();
    for (int32_t i = 0; i < count; ++i) {
        CVexorSprite& s = digits_[i];
        s.Bind(priority, {0, 0, cell_.x, cell_.y}, &container_, kSpriteOpAlphaBlend);
        s.SetSurface(font_);
        s.SetSourceRect({0, 0, cell_.x, cell_.y});
        s.SetVisible(false);
        if (!s.AddToCurrentScreen()) {
            Destroy();
            return 0;
        }
    }
    created_ = true;
    shown_ = true;
    Layout();
    return 1;
}

// Also works on a strip that was not created or only partly built. Forgetting the laid-out state,
// tint and alpha makes the next Create start afresh, since its sprites are new.
void CDigitStrip::Destroy() {
    if (digits_) {
        for (int32_t i = 0; i < count_; ++i) {
            digits_[i].RemoveFromScreen();
            digits_[i].Reset();
            digits_[i].~CVexorSprite();
        }
        allocator_->Free(digits_);
        digits_ = nullptr;
    }
    if (allocator_) container_.Release();
    container_.SetParent(nullptr);
    created_ = false;
    shown_ = false;
    count_ = 0;
    font_ = nullptr;
    allocator_ = nullptr;
    number_ = 0;
    significant_ = 1;
    laid_ = tintKnown_ = alphaKnown_ = false;
}

const CVexorSprite* CDigitStrip::Digit(int i) const {
    return digits_ && i >= 0 && i < count_ ? &digits_[i] : nullptr;
}

CVexorSprite* CDigitStrip::Digit(int i) { return digits_ && i >= 0 && i < count_ ? &digits_[i] : nullptr; }
void CDigitStrip::SetNumber(int64_t n) {
    if (!created_) return;
    number_ = n < 0 ? 0 : n;
    if (!LaidOutAsNow()) Layout();
}

// The sprites carry absolute positions, so a moved parent makes the layout stale even when the
// number is the same. The strip's own x and y are not compared here.
bool CDigitStrip::LaidOutAsNow() const {
    if (!laid_ || shown_ != laidShown_) return false;
    // A hidden strip shows nothing whatever its number and place.
    if (!shown_) return true;
    const CView* parent = container_.Parent();
    const VxPoint at = parent ? parent->GetAbsolutePosition() : VxPoint{0, 0};
    return number_ == laidNumber_ && at.x == laidParentAt_.x && at.y == laidParentAt_.y;
}

void CDigitStrip::Layout() {
    if (!created_) return;
    laid_ = true;
    laidShown_ = shown_;
    laidNumber_ = number_;
    const CView* parent = container_.Parent();
    laidParentAt_ = parent ? parent->GetAbsolutePosition() : VxPoint{0, 0};
    if (!shown_) {
        for (int32_t i = 0; i < count_; ++i) digits_[i].SetVisible(false);
        return;
    }
    int digits[15] = {};
    int64_t v = number_;
    // Starts at 1 so that zero still shows one digit. With count 5, 1203 gives 4 significant
    // digits and one hidden sprite. Higher digits are dropped before zeros are judged: with count
    // 3, 1005 shows as 5.
    significant_ = 1;
    for (int32_t place = 0; place < count_; ++place) {  // place 0: least significant
        digits[place] = static_cast<int>(v % 10);
        v /= 10;
        if (place > 0 && digits[place] != 0) significant_ = place + 1;
    }
    const int32_t step = spacing_ + cell_.x;
    const int32_t hidden = count_ - significant_;
    int32_t cx = x_;
    // The hidden sprites are the leftmost, so the row moves left to make up for them. With a step
    // of 10 and one hidden sprite, alignment 0 starts at x - 10 and puts the first shown digit at
    // x; alignment 2 starts at x - 5; alignment 1 stays at x.
    if (alignment_ == 0) cx = x_ - step * hidden;
    else if (alignment_ == 2) cx = x_ - step * hidden / 2;
    container_.SetRect({cx, y_, step * count_, cell_.y});
    // Read after SetRect, since the sprites are placed from the container's new position.
    const VxPoint origin = container_.GetAbsolutePosition();
    for (int32_t i = 0; i < count_; ++i) {
        CVexorSprite& s = digits_[i];
        if (i < hidden) {
            s.SetVisible(false);
            continue;
        }
        // digits runs from the lowest place up and the sprites from left to right, so the index is
        // reversed.
        const int d = digits[count_ - 1 - i];
        s.SetSourceRect({d * cell_.x, 0, cell_.x, cell_.y});
        s.SetRect({origin.x + i * step, origin.y, cell_.x, cell_.y});
        s.SetVisible(true);
    }
}

void CDigitStrip::SetShown(bool on) {
    shown_ = on;
    if (!LaidOutAsNow()) Layout();
}

void CDigitStrip::SetAlpha(uint8_t a) {
    if (alphaKnown_ && a == alpha_) return;
    for (int32_t i = 0; i < count_; ++i) digits_[i].SetAlpha(a);
    // Without sprites nothing was applied, so the value is not marked as known and the same alpha
    // set after Create still reaches them.
    alphaKnown_ = count_ > 0;
    alpha_ = a;
}

void CDigitStrip::SetTint(uint32_t colour) {
    if (tintKnown_ && colour == tint_) return;
    for (int32_t i = 0; i < count_; ++i) digits_[i].SetColour(colour);
    tintKnown_ = count_ > 0;
    tint_ = colour;
}

void CDigitStrip::SetPriority(int32_t p) {
    if (!created_) return;
    container_.SetPriority(p);
    for (int32_t i = 0; i < count_; ++i)
        if (digits_[i].Priority() != p) digits_[i].SetPriority(p);
}

void CDigitStrip::SetPosition(int32_t x, int32_t y) {
    x_ = x;
    y_ = y;
    // Laid out without asking LaidOutAsNow, which would not notice a change of x_ or y_.
    Layout();
}
