// The sample cities' pictures, drawn from the city designs (tools/world/CityMaps.h): the
// base picture 1164 + K (1920 x 1440 RGB565: fields, woods, the river and its bridge, the
// wall with its gates, the streets, yards with houses and the twelve building sites), the
// depth picture 1184 + K (960 x 720 depth words; open ground everywhere, the buildings
// carry their own depth) and the building archive 1204: two image lists of 40 pictures and
// their depth images, variant 0 an empty site, 1 a construction, 2 + k the kinds' buildings
// (k = 0, 1, 2, 3, 4, 6, 7, 8 for kinds 0-7), 12 + k their level-5 forms and 22 + k the
// same at work; the variants no facility shows carry the empty site.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "tools/resources/ResourceWriters.h"
#include "tools/world/CityMaps.h"

namespace restools {

// The variant offset of facility kind 0-7 (-1 outside).
int32_t CityBuildingVariantOfKind(int32_t kind);
// The facility kind a building variant shows (-1 for the empty site, -2 for a
// construction, -3 for a variant no facility shows), and whether it is a level-5 form or
// a building at work.
int32_t CityBuildingKindOfVariant(int32_t variant, bool* top = nullptr, bool* working = nullptr);

// Building picture of a variant 0-39 (160 x 128, clear around the building).
Image DrawCityBuilding(int32_t variant);
// The depth words of a picture: 1 + its row counted up from the bottom where the picture
// is not clear, 0 where it is.
Image CityBuildingDepth(const Image& picture);
// Archive 1204: the 40 pictures, then their 40 depth images.
Bytes MakeCityBuildingArchive();

// A design's base picture, RGB565 row by row, with the town's streets of every layout that
// shares the design (the street tables' roads, as wide as their walkers' bands).
std::vector<uint16_t> DrawCityBasePicture(const world::CityMapDesign& design);

// Every city picture resource: base and depth pictures of the 20 layouts (the layouts of
// one design share one copy of each, all share one depth picture) and the archive 1204.
std::map<int32_t, std::shared_ptr<const Bytes>> MakeCityMapPictures();

}  // namespace restools
