// Digit strips: a row of digit sprites showing a non-negative number in one of the
// eleven bitmap digit fonts. The fonts are one texture container (resource 1551) of
// 11 surfaces, each holding the digits 0 to 9 side by side in cells of the font's
// size; they are loaded once per strategy phase or battle.
#pragma once

#include <cstdint>

#include "frame/Geometry.h"
#include "graphics/view/View.h"

namespace zngl {
class IMemoryAllocator;
}
class CVexorSurface;
class CVexorSprite;

inline constexpr int32_t kDigitFontResource = 1551;
inline constexpr int kDigitFontCount = 11;
// Cell size of each font.
inline constexpr VxPoint kDigitFontCells[kDigitFontCount] = {{7, 16},  {10, 16}, {12, 12}, {10, 16},
                                                             {12, 12}, {18, 12}, {18, 12}, {8, 14},
                                                             {32, 32}, {12, 16}, {10, 12}};

// 1 when the fonts were loaded now. 0 for a null allocator, when loaded already (the
// fonts are kept), or when the container is missing, does not hold exactly 11 surfaces
// or has a surface too small for ten cells (freed and logged; a later call may load).
int LoadDigitFonts(zngl::IMemoryAllocator* allocator);
void ReleaseDigitFonts();
bool DigitFontsLoaded();
// Font surface i, null when not loaded or outside 0..10.
CVexorSurface* GetDigitFont(int i);

class CDigitStrip {
public:
    CDigitStrip() = default;
    ~CDigitStrip() { Destroy(); }
    CDigitStrip(const CDigitStrip&) = delete;
    CDigitStrip& operator=(const CDigitStrip&) = delete;

    // 0 for a null allocator, an alignment above 2, a font outside 0..10 or not loaded,
    // or a digit count outside 1..15. Alignment 0: the first shown digit starts at x;
    // 1: right-aligned in the full strip; 2: centred. x, y lie in the parent view.
    int Create(int32_t alignment, zngl::IMemoryAllocator* allocator, int32_t font, int32_t spacing, int32_t count,
               int32_t priority, CView* parent, int32_t x, int32_t y);
    void Destroy();
    // Shows n (negative shows 0); only the low `count` digits, no leading zeros.
    // The setters leave the digit sprites alone when the strip would show what it shows
    // already (the same number, shown state, tint or alpha, and its parent where it was
    // laid out): a window that sets its values every frame touches no sprite then.
    void SetNumber(int64_t n);
    void SetShown(bool on);
    void SetAlpha(uint8_t a);
    void SetTint(uint32_t colour);
    void SetPriority(int32_t p);
    void SetPosition(int32_t x, int32_t y);
    // Places the digit sprites again (after the parent view moved).
    void Layout();

    bool IsCreated() const { return created_; }
    int32_t Count() const { return count_; }
    const CVexorSprite* Digit(int i) const;
    // The digit sprite itself, for an owner that draws the strip its own way (null outside).
    CVexorSprite* Digit(int i);
    const CView& Container() const { return container_; }

private:
    int32_t count_ = 0;
    VxPoint cell_{};
    int32_t spacing_ = 0;
    int32_t x_ = 0, y_ = 0;
    CVexorSurface* font_ = nullptr;
    CVexorSprite* digits_ = nullptr;
    CView container_;
    bool created_ = false;
    bool shown_ = false;
    int32_t alignment_ = 0;
    int64_t number_ = 0;
    int32_t significant_ = 1;
    zngl::IMemoryAllocator* allocator_ = nullptr;
    // What the digit sprites show since the last Layout (laid_ false: nothing known).
    bool LaidOutAsNow() const;
    bool laid_ = false;
    int64_t laidNumber_ = 0;
    bool laidShown_ = false;
    VxPoint laidParentAt_{};
    bool tintKnown_ = false, alphaKnown_ = false;
    uint32_t tint_ = 0;
    uint8_t alpha_ = 0;
};
