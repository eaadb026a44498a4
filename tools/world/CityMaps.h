// The sample cities' maps: the ground every city view stands on. Twenty city layouts
// K = 0-19 share eight designs (a walled town with a river, streets, gates and twelve
// building sites), so equal resources are stored once. Each design names its geometry in
// the pixels of the 1920 x 1440 city picture; the picture drawer (tools/resources/city)
// and the ground tables here read the same geometry, so the sites, the streets and the
// ground codes agree.
//
// Ground: cell (cx, cy) of the 256 x 256 grid (50 world units) lies on the picture at
// x = 15 (cx - 64), y = 45 (cy - 64) / 4; the picture itself sits in the city map's
// extent (3600 x 3152 at 1920 wide) at (840, 856), so the projection and the markers
// carry that offset. Heights are flat.
#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <vector>

#include "tools/world/BattleMapWriters.h"

namespace world {

inline constexpr int32_t kCityLayoutCount = 20;
inline constexpr int32_t kCityDesignCount = 8;
inline constexpr int32_t kCitySiteCount = 12;
inline constexpr int32_t kCityPointVariants = 40;
inline constexpr int32_t kCityPictureWidth = 1920, kCityPictureHeight = 1440;
inline constexpr int32_t kCityDepthWidth = 960, kCityDepthHeight = 720;
// The picture's top-left corner in the map extent, and the cell at that corner.
inline constexpr int32_t kCityPictureX = 840, kCityPictureY = 856;
inline constexpr int32_t kCityFirstCell = 64;
// Every building picture's size (archive 1204).
inline constexpr int32_t kCityBuildingWidth = 160, kCityBuildingHeight = 128;
// A city point's kind: one that builds no battlefield object.
inline constexpr int32_t kCityPointKind = 34;

// Resource ids of layout K.
inline constexpr int32_t kCityAttributesFirst = 1144, kCityBaseFirst = 1164, kCityDepthFirst = 1184,
                         kCityHeightsFirst = 1225, kCityProjectionFirst = 1245, kCityPointsFirst = 1265;
inline constexpr int32_t kCityBuildingArchive = 1204;

// Ground codes of the city maps (byte 2 of a cell's attributes).
enum class CityGround : uint8_t {
    Field = 4,   // open ground outside the town and yards inside
    Site = 3,    // a building site's plot
    Wood = 7,
    Water = 8,
    Bridge = 5,
    Gate = 11,
    Road = 13,
    Wall = 19,
};

// The picture point of a cell corner (vertex) and the cell of a picture point.
int32_t CityCellToPictureX(int32_t cx);
int32_t CityCellToPictureY(int32_t cy);

struct CityRect {
    int32_t x = 0, y = 0, w = 0, h = 0;
    bool Contains(int32_t px, int32_t py) const { return px >= x && py >= y && px < x + w && py < y + h; }
};

struct CitySite {
    int32_t cellX = 0, cellY = 0;
};
// The building's rectangle on the picture of a site: centred on cell x + 1, its bottom
// at cell y + 8 (where the facility's label rectangle ends).
CityRect CityBuildingRect(const CitySite& site);

struct CityMapDesign {
    int32_t design = 0;
    std::array<CitySite, kCitySiteCount> sites{};
    // The river: 0 along the top, 1 along the bottom, 2 down the left, 3 down the right;
    // its middle line is offset + amplitude x sin(phase + along / wavelength), half width.
    int32_t riverSide = 0;
    double riverOffset = 0, riverAmplitude = 0, riverPhase = 0, riverWavelength = 1, riverHalfWidth = 30;
    CityRect wall;            // the wall's outer edge
    int32_t wallThickness = 16;
    int32_t chamfer = 0;      // cut corners of the wall (0: square)
    std::vector<CityRect> streets;
    std::vector<CityRect> gates;    // gaps in the wall where the main streets leave
    std::vector<CityRect> bridges;  // where the main street crosses the river
};

// Layout K's design (K mod the design count).
int32_t CityDesignOfLayout(int32_t layout);
CityMapDesign MakeCityDesign(int32_t design);

// What the picture shows at a picture pixel (outside the picture: Field).
CityGround CityGroundAt(const CityMapDesign& design, int32_t px, int32_t py);
// The same with the pixel's river distance already known (a picture walks it per row).
CityGround CityGroundAt(const CityMapDesign& design, int32_t px, int32_t py, double riverDistance);
// The river's middle line at a position along it.
double CityRiverMiddle(const CityMapDesign& design, double along);
// The distance of a pixel from the river's middle line, along the river's cross axis.
double CityRiverDistance(const CityMapDesign& design, int32_t px, int32_t py);

// The 256 x 256 ground codes (index cx x 256 + cy), each cell's centre classified.
std::vector<uint8_t> CityGroundCodes(const CityMapDesign& design);
// The point table: 12 sites x 40 variants, point s x 40 + v on site s's cell, showing
// picture and depth image v of the building archive at the building's rectangle.
std::vector<PointRecord> CityPointRecords(const CityMapDesign& design);
// The city guide's cell of layout 0-19.
CitySite CityGuideCell(int32_t layout);

// Every city map data resource by id: attributes 1144 + K, heights 1225 + K, projection
// 1245 + K and points 1265 + K of the 20 layouts (equal designs give equal bytes).
std::map<int32_t, std::vector<uint8_t>> MakeCityMapResources();

}  // namespace world
