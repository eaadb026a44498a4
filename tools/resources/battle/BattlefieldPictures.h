// The battlefields' pictures in the sample data, drawn from each design's terrain codes
// through the projection every sample battlefield shares (tools/world/BattleMaps.h): the
// base picture (3072 x 2688 RGB565), the depth picture (1536 x 1344 32-bit depth values),
// the overlay picture (1536 x 1344 32-bit pixels: tree and wall tops) and the mini map's
// picture (a texture container of one 192 x 192 surface, the base picture's window
// (304, 580)-(2812, 2233) scaled). Map codes of one design share one copy of each.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "tools/resources/ResourceWriters.h"
#include "tools/world/BattleMaps.h"

namespace restools {

inline constexpr int32_t kBattlePictureWidth = 3072, kBattlePictureHeight = 2688;
inline constexpr int32_t kBattleDepthWidth = 1536, kBattleDepthHeight = 1344;
inline constexpr int32_t kBattleMiniMapSide = 192;
inline constexpr int32_t kMiniMapWindowX = 304, kMiniMapWindowY = 580, kMiniMapWindowW = 2508, kMiniMapWindowH = 1653;
// A depth entry where nothing stands that a figure could go behind.
inline constexpr uint32_t kOpenGroundDepth = 0x00FFFFFFu;

struct BattlefieldPictureIds {
    int32_t base = 0, depth = 0, overlay = 0, miniMap = 0;
};
// The picture resources of battlefield map code 0-49; false for any other code.
bool GetBattlefieldPictureIds(int32_t mapCode, BattlefieldPictureIds& out);
// The terrain number (1-27) of map codes 0-44, special terrain 1-5 as 28-32 for 45-49; 0 else.
int32_t BattlefieldTerrainNumber(int32_t mapCode);

// One design's pictures before they are written.
struct BattlefieldArt {
    std::vector<uint16_t> base;     // 3072 x 2688, row by row
    std::vector<uint32_t> depth;    // 1536 x 1344
    std::vector<uint32_t> overlay;  // 1536 x 1344, bytes blue, green, red, alpha
    Image miniMap;                  // 192 x 192
};
BattlefieldArt DrawBattlefieldArt(const world::BattleMapDesign& design);

// The ground colour of a terrain code at a cell's height level, as the base picture paints
// it before its texture and light (also the stand-in a screen may draw without pictures).
uint32_t TerrainGroundColour(uint8_t code, int32_t level);

// The resources: base and overlay as their raw pixels, depth as raw 32-bit values, the
// mini map as a texture container.
Bytes WriteBattleBasePicture(const std::vector<uint16_t>& pixels);
Bytes WriteBattleWords(const std::vector<uint32_t>& words);

// Every battlefield picture of map codes 0-49 by resource id; the maps of one design share
// one copy (the archive writer stores equal entries once).
std::map<int32_t, std::shared_ptr<const Bytes>> MakeBattlefieldPictures();

// ---- the deployment overview ----
// The deployment scene's overview of a design: 512 x 354, the world's cells from (35, 64) at
// 2.75 pixels a cell (world::OverviewPixelX / Y), each pixel its cell's look in the base
// picture's colours (higher ground lighter), a dark edge where the level changes or ground
// meets water or a wall, the woods dotted with trees, and the camps and forts drawn as their
// ground with a dark rim and a mark: a tent on a camp, a tower on a fort.
inline constexpr int32_t kOverviewPictureWidth = 512, kOverviewPictureHeight = 354;
Image DrawBattlefieldOverview(const world::BattleMapDesign& design);
// The overview pictures of map codes 0-44 by resource id (battle::GetOverviewPictureResourceId),
// one "GT1G" container of one surface each; the maps of one design share one copy.
std::map<int32_t, std::shared_ptr<const Bytes>> MakeBattlefieldOverviews();
// ---- end of the deployment overview ----

}  // namespace restools
