// The sample pictures of the regional map (image sets 85 and 170): the land scaled from the
// force map's, the 40 territory shapes, the selection rings and marks, the diplomacy
// marks, the legend pieces, the colour chip, the origin marker, the city icons and the
// foreign army marker. Shapes, marks and icons are light, so the map's colour multipliers
// give them their colours.
#pragma once

#include <cstdint>
#include <vector>

#include "tools/resources/SamplePictures.h"

namespace restools {

// A territory shape of the regional map: the land points of the city's rectangle whose
// nearest centre, among the cities whose rectangles hold the point, is the city's own.
Image DrawRegionalTerritory(int32_t city);
// The owner of a point of the 656 x 410 regional map (-1 for the sea: the force map's sea at
// the scaled point farther than 10 pixels from its city's centre, or a point no rectangle holds).
int32_t RegionalMapCityAt(int32_t x, int32_t y);

// Widens set 85 to 1059-1161 and makes set 170 3020-3082 (the list box's select-all and
// clear-all buttons, drawn into set 170 before, move into set 85 at their ids).
void AddRegionalMapPictures(std::vector<SampleImageSet>& sets);

}  // namespace restools
