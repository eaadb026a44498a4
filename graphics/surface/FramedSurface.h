// Frames and pictures composed from runs of images of loaded image sets: one image
// stretched, three-part bars and nine-part frames, the window and selection frames,
// screen title banners and single images by id. The caller holds the image sets.
#pragma once

#include <cstdint>

#include "graphics/surface/Geometry.h"
#include "graphics/Surface.h"

namespace zngl {
class IMemoryAllocator;
}

// How a run of three images is laid out.
enum class FrameLayout : int {
    Auto = 0,        // side by side when the rectangle is at least as wide as tall, else stacked
    Horizontal = 1,  // left end, stretched middle, right end
    Vertical = 2,    // top end, stretched middle, bottom end
};

// Composes the images firstImage..lastImage (1: stretched over the rectangle; 3: a bar;
// 9: a frame, row by row: corners at their own size, edges stretched along their edge,
// the centre both ways) with bilinear scaling and the operator. With an empty holder a
// surface of the rectangle's size is made with the allocator and the frame fills it;
// otherwise the frame is drawn at the rectangle in the held surface. Returns 1, or 0 when
// the run is not 1, 3 or 9 images long, an image is not loaded, or no surface could be made
// (the holder is then left as it was).
int BuildFramedSurface(int32_t firstImage, int32_t lastImage, CVexorSurface** holder, const VxRect& rect,
                       FrameLayout layout, zngl::IMemoryAllocator* allocator, BlitOp op = BlitOp::Blend);
inline int BuildFramedSurface(int32_t firstImage, int32_t lastImage, CVexorSurface** holder, const VxRect& rect,
                              int layout, zngl::IMemoryAllocator* allocator, int op) {
    return BuildFramedSurface(firstImage, lastImage, holder, rect, static_cast<FrameLayout>(layout), allocator,
                              static_cast<BlitOp>(op));
}

// The nine-part window frame (images 651-659, image set 53) over a rectangle of a surface.
int DrawWindowFrame(CVexorSurface* surface, const VxRect& rect);
// The nine-part selection frame (images 783-791, image set 80).
int DrawSelectionFrame(CVexorSurface* surface, const VxRect& rect);

// The title banner of a screen: a bar of images 744-746 (image set 71, loaded for the
// drawing) with the screen's title, message kScreenTitleMessageBase + screen id, centred
// in it in text style 7. The banner is drawn with its top-left corner at (x, y); an x
// below 0 centres it on the surface. Returns 1, or 0 without a surface.
inline constexpr int32_t kScreenTitleMessageBase = 4000;
int DrawScreenTitle(CVexorSurface* surface, zngl::IMemoryAllocator* allocator, int x, int y, int32_t screenId);

// Copies a rectangle of a surface into a destination rectangle, scaled (bilinear) when the
// sizes differ, without taking colour from outside the source rectangle: the filter sees
// the rectangle's own edge pixels repeated. A source rectangle outside the surface draws
// nothing.
void StretchImage(CVexorSurface* target, const VxRect& dest, CVexorSurface* source, const VxRect& src,
                  BlitOp op = BlitOp::Copy);

// One image of a loaded set into a destination rectangle (scaled when the sizes differ).
int DrawImageById(int32_t imageId, const VxRect& dest, CVexorSurface* target, ScaleMode scale = ScaleMode::Bilinear,
                  BlitOp op = BlitOp::Blend);
