// Key-colour recolouring: an image copied into a surface by nearest-neighbour
// sampling, with every pixel of the purple key range repainted in a chosen
// colour that keeps the pixel's shading. Side colours of sprite sheets are
// painted in the key range and recoloured when the sheets are loaded.
#pragma once

#include <array>
#include <cstdint>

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
