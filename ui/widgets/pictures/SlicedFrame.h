// Frame pictures stored as one small image cut into three or nine slices and
// stretched to any size, and the destruction of a single surface.
#pragma once

#include <cstdint>

#include "frame/Geometry.h"

namespace zngl {
class IMemoryAllocator;
}
class CVexorSurface;

// Slice layout of an image: kind 0 three slices side by side, 1 three stacked, 2 nine
// (row by row); each slice a rectangle on the picture. Null for an image without one.
struct SliceLayout {
    int32_t kind = 0;
    int32_t count = 0;
    VxRect slices[9] = {};
};
const SliceLayout* FindSliceLayout(int32_t imageId);

// Builds the frame of the image over the rectangle. Unless drawing into the existing
// surface (*out), a new surface of the rectangle's size is made with the allocator and
// stored in *out (the frame then fills it from 0, 0). Without a layout the whole picture
// is stretched. The end slices keep their own size; the middle ones take what is left
// (nothing when the rectangle is smaller than the ends, which are then clipped). 1, or 0
// when no picture exists for the id or no surface is there to draw into.
int BuildSlicedSurface(CVexorSurface** out, int32_t imageId, const VxRect& rect, zngl::IMemoryAllocator* allocator,
                       int intoExisting);

// Destroys an array of one surface (a texture container of one picture).
void DestroySingleSurface(CVexorSurface* surface);
