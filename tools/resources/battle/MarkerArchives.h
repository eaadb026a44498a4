// The battlefields' marker image archives in the sample data (resource 1687 + terrain number
// for terrains 1-27, 593 + special terrain 1-5): two image lists, the points' pictures and
// their depth images, point k showing picture k and depth image k at its record's marker
// size. Camps carry banners in the colour of their slot (the player's, the enemy's); forts
// show their building by fort type (towers for 0-5, keeps for 6-8) standing in the two
// colours and broken; gates show their three states (closed, half open, open or broken).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "tools/resources/ResourceWriters.h"
#include "tools/world/BattleMaps.h"

namespace restools {

// The archive's resource of terrain number 1-27, or of special terrain 1-5 given as 28-32; 0 else.
int32_t MarkerArchiveResource(int32_t terrainNumber);

struct MarkerArt {
    std::vector<Image> pictures;  // by point
    std::vector<Image> depths;    // by point: depth words in the pixels (0 where the picture is clear)
};
// The pictures of a design's points; fortTypes give each fort index its building.
MarkerArt DrawMarkerArt(const world::BattleMapDesign& design);
// Two lists: count, then per image width, height and its 32-bit words.
Bytes WriteMarkerArchive(const MarkerArt& art);

// Every marker archive of terrains 1-27 and special terrains 1-5.
std::map<int32_t, Bytes> MakeMarkerArchives();

}  // namespace restools
