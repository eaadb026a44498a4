// Flat ground colours by terrain code: what the battle screen draws where a
// battlefield picture is missing (the main view's ground, the mini map), so a
// battle without its pictures is still played on a readable field.
#pragma once

#include <cstdint>

#include "frame/Geometry.h"

class CVexorSurface;

namespace battle {

class MapView;

// The colour (0xAARRGGBB, opaque) of a terrain code; codes outside the table
// take the plain ground colour.
uint32_t FlatGroundColour(uint8_t terrainCode);

// Fills the target with the flat colours of the ground that the zoom-0 picture
// area shows: the target's blocks of block x block pixels each take the
// terrain under the picture point of the block's top-left pixel (target pixel
// (x, y) shows picture point area.x + x * area.w / target width, likewise y).
// Nothing happens for an empty target or area or a block below 1.
void DrawFlatGround(CVexorSurface& target, const MapView& view, const VxRect& area, int32_t block);

}  // namespace battle
