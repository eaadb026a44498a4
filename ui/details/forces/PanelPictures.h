// Pictures the force panels build their sprites from beyond the panels' shared widgets
// (ui/details/PanelWidgets.h): an image run composed into a sprite's own surface, a
// sprite's surface copied into a page image, and a line of text in a surface.
#pragma once

#include <cstdint>

#include "graphics/surface/Geometry.h"

class CImageSprite;
class CVexorSurface;
class CView;
namespace zngl {
class IMemoryAllocator;
}

// A new own surface for the sprite showing images first..last (1 stretched, 3 a bar, 9 a
// frame) of the set, held while drawing. A missing picture leaves the surface clear.
void MakeRunPicture(CImageSprite& sprite, zngl::IMemoryAllocator* allocator, VxPoint at, int32_t priority, VxPoint size,
                    CView* parent, int32_t set, int32_t first, int32_t last);
// The sprite's own surface blended onto the target at (x, y) with the colour multiplier.
void DrawSpriteSurface(CVexorSurface* target, const CImageSprite& sprite, int32_t x, int32_t y, uint32_t colour);
// One line of text in a surface of its own (cleared first), font size 0.
void DrawSurfaceText(CVexorSurface* surface, const char* text, int32_t style, int32_t x, int32_t y, int placement);
