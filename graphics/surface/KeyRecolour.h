// Key-colour recolouring: an image copied into a surface by nearest-neighbour
// sampling, with every pixel of the purple key range repainted in a chosen
// colour that keeps the pixel's shading. Side colours of sprite sheets are
// painted in the key range and recoloured when the sheets are loaded.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "graphics/surface/Geometry.h"

class CVexorSurface;

// A key pixel has blue 96 or more, green 128 or less and red 96 or more.
bool IsKeyPixel(uint32_t pixel);

// Fills the top-left width x height pixels of dest from the source's top-left
// sourceWidth x sourceHeight pixels: destination pixel (x, y) samples source
// column x * sourceWidth / width and row y * sourceHeight / height. Pixels
// outside the key range are copied whole; a key pixel of brightness
// e = (blue + green + red) / 3 becomes colour x e / a per channel (a the
// brightest sampled key pixel's brightness, so it takes the colour exactly)
// with its own alpha. colourBgr holds blue, green, red. Sizes are clipped to
// both surfaces; an empty or bufferless side draws nothing.
void RecolourKeyPixels(CVexorSurface& dest, int32_t width, int32_t height, const CVexorSurface& source,
                       int32_t sourceWidth, int32_t sourceHeight, std::array<uint8_t, 3> colourBgr);

// The same into the width x height rectangle of dest at (x, y), sampling the source
// rectangle of source (cut to the source; a rectangle left of or above dest's origin
// draws nothing): a figure frame of a sheet painted in a force's colour.
void RecolourFigureFrame(CVexorSurface& dest, int32_t x, int32_t y, int32_t width, int32_t height,
                         const CVexorSurface& source, const VxRect& sourceRect, std::array<uint8_t, 3> colourBgr);

// The key pixels of an image found once, for recolouring it 1:1 into many
// colours: each key pixel's place (y x pitch + x) and brightness, and the
// brightest (1 without any).
struct KeyPixels {
    int32_t width = 0, height = 0, pitch = 0;
    std::vector<uint32_t> offsets;
    std::vector<uint8_t> brightness;
    int32_t brightest = 1;
};
KeyPixels FindKeyPixels(const CVexorSurface& source);
// The same result as RecolourKeyPixels at the source's own size, from the key
// pixels found once: the source copied whole, then only its key pixels
// repainted. dest must be at least the source's size (else nothing is drawn).
void RecolourKeyPixels(CVexorSurface& dest, const CVexorSurface& source, const KeyPixels& keys,
                       std::array<uint8_t, 3> colourBgr);
