// Pictures the force panels build their sprites from: an image run composed into a
// sprite's own surface, a ruler's portrait in its frame, a sprite's surface copied into a
// page image, and the list rows' text style.
#pragma once

#include <cstdint>

#include "graphics/surface/Geometry.h"

class CImageSprite;
class CPerson;
class CVexorSurface;
class CView;
namespace zngl {
class IMemoryAllocator;
}

// A new own surface for the sprite showing images first..last (1 stretched, 3 a bar, 9 a
// frame) of the set, held while drawing. A missing picture leaves the surface clear.
void MakeRunPicture(CImageSprite& sprite, zngl::IMemoryAllocator* allocator, VxPoint at, int32_t priority, VxPoint size,
                    CView* parent, int32_t set, int32_t first, int32_t last);
// Clears the portrait surface and, for an officer, draws his face (variant 1) at (3, 3)
// and the window frame over the surface.
void DrawPortrait(CVexorSurface* surface, const CPerson* officer);
// The sprite's own surface blended onto the target at (x, y) with the colour multiplier.
void DrawSpriteSurface(CVexorSurface* target, const CImageSprite& sprite, int32_t x, int32_t y, uint32_t colour);
// The text style of a list row: 0 ordinary, 30 hovered, 31 current, 32 current and hovered.
int32_t DetailsRowTextStyle(bool hovered, bool current);
// One line of text in a surface of its own (cleared first), font size 0.
void DrawSurfaceText(CVexorSurface* surface, const char* text, int32_t style, int32_t x, int32_t y, int placement);
