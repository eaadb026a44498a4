// Frames composed once and shared: a run of images (BuildFramedSurface) at a size, composed
// with an operator onto a cleared surface of that size, kept for every later caller that asks
// for the same run at the same size and operator while the same image sets answer for its
// images (ImageSourceStamp). Picture buttons take their state frames and picture frames from
// here instead of composing them per button and per drawing.
//
// The cache keeps the kSharedFrameLimit frames used last; a caller keeps the frame it was given
// alive for as long as it holds it, even when the cache lets it go. A frame handed out is never
// drawn into by anyone. Safe from any thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "graphics/surface/FramedSurface.h"

class CVexorSurface;

inline constexpr std::size_t kSharedFrameLimit = 32;

// The frame of images firstImage..lastImage over a width x height surface, composed with the
// operator onto a cleared surface (made with the default allocator): the pixels
// BuildFramedSurface gives with an empty holder. Null where BuildFramedSurface fails (an image
// not loaded, a run not 1, 3 or 9 long, no memory); nothing is kept then.
std::shared_ptr<CVexorSurface> SharedFramedSurface(int32_t firstImage, int32_t lastImage, int32_t width,
                                                   int32_t height, FrameLayout layout, BlitOp op);
// How many frames the cache holds, and how many it has composed since the program started
// (tests).
std::size_t SharedFramedSurfaceCount();
uint64_t SharedFramedSurfaceBuilds();
// Lets every kept frame go (holders keep theirs).
void ClearSharedFramedSurfaces();
