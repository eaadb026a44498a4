// The battle map view's ground side: the projection of ground positions onto
// the terrain picture at two zoom levels and three height layers, the vertex
// heights, the terrain attributes, the picture look-up for the way back, the
// map extent and the scroll and zoom arithmetic. The pictures themselves and
// every sprite belong to the presentation; nothing here needs a display.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "battle/core/BattleMath.h"
#include "battle/field/BattleTerrain.h"

namespace zngl {
class IInputStream;
class IMemoryAllocator;
}  // namespace zngl

namespace battle {

class IBattleResources;

inline constexpr int kMapVertices = 257;
inline constexpr int kVertexCount = kMapVertices * kMapVertices;
inline constexpr int kLookupColumns = 384;
inline constexpr int kLookupRows = 336;
inline constexpr int kHeightLayers = 3;
inline constexpr int32_t kGroundExtent = 12800;
// The battlefield's extent in the fixed point of positions.
inline constexpr int32_t kFieldLimit = kGroundExtent << 10;

// Resource sizes.
inline constexpr std::size_t kHeightResourceBytes = 8 + 256 * 256 * 4;
inline constexpr std::size_t kLookupResourceBytes = 16 + kLookupColumns * kLookupRows * 4;
inline constexpr std::size_t kVertexValueBytes = kVertexCount * 4;

// Everything one opening reads, staged before it replaces the view's tables.
struct MapTables {
    // [layer][zoom]: kVertexCount (x, y) pairs, vertex (vx, vy) at vx x 257 + vy.
    // The reduced zoom's (zoom 1) are made from zoom 0's on first use (a battle
    // resolved without a display never asks for them): read them through
    // MapView::GetProjectionEntry.
    std::vector<int32_t> projection[kHeightLayers][2];
    // The reduced zoom's scale, x by nx / dx and y by ny / dy (all 0: a battle
    // map's fixed scale), and whether its tables are made.
    int64_t reducedNx = 0, reducedDx = 0, reducedNy = 0, reducedDy = 0;
    bool reducedMade = true;
    BattleTerrain terrain;          // attributes and heights
    std::vector<float> vertexValues;
    // (x / 8) x 336 + y / 8: two int16 (ground x, y in world units).
    std::vector<int16_t> lookup;
    // Every table at its full size, all zero.
    MapTables();
    // Every table empty, for readers that fill each whole.
    struct Unfilled {};
    explicit MapTables(Unfilled);
};

// Zero tables, shared by every view that has not opened a map yet.
const MapTables& EmptyMapTables();

// The data resources of a map code.
struct MapResourceIds {
    int32_t projection[kHeightLayers] = {0, 0, 0};
    int32_t heights = 0;
    int32_t lookup = 0;  // 0 for cities (not read)
    int32_t attributes = 0;
};
// False for a negative map code.
bool GetMapResourceIds(int32_t mapCode, MapResourceIds& out);
// The battlefield layout number 1-27 of map codes 0-44, 1-5 of 45-49; 0 otherwise.
int32_t GetBattlefieldLayout(int32_t mapCode);
// The city picture kind 0-19 of a city map code (50 and above).
int32_t GetCityPictureKind(int32_t mapCode);

// Readers: each checks magic, version, sizes and length, writes nothing on a refusal
// and names the fault in *why.
bool ReadProjection(zngl::IInputStream& in, std::vector<int32_t>& grid, const char** why);
bool ReadHeights(zngl::IInputStream& in, BattleTerrain& terrain, const char** why);
bool ReadPictureLookup(zngl::IInputStream& in, std::vector<int16_t>& lookup, const char** why);
bool ReadTerrainAttributes(zngl::IInputStream& in, BattleTerrain& terrain, std::vector<float>& values,
                           const char** why);
// The old attribute version's terrain codes in today's numbering.
uint8_t TranslateOldTerrainCode(uint8_t code);

// A fixed-point cell of the ground as MapView::PlaceBattleMapPointFixed reads it: the
// projection (reduced zoom, top layer) of its four corners, [x * 2 + y] for the corner at
// (cx + x, cy + y), and its diagonal bit. A position in the cell is placed from these alone.
struct FixedCell {
    std::array<Vec2, 4> corner{};
    bool split = false;
};

class MapView {
public:
    MapView();
    ~MapView();
    MapView(const MapView&) = delete;
    MapView& operator=(const MapView&) = delete;

    void SetMapViewSize(int32_t width, int32_t height);
    // Steps 1-4 of an opening: the data tables of the map code (pictures are the
    // presentation's). 0, with a log line and the previous tables kept, when a
    // resource is missing or refused.
    int32_t OpenMapView(int32_t zoom, zngl::IMemoryAllocator* allocator, int32_t mapCode, IBattleResources& resources);
    void CloseMapView();

    void ScrollMapView(Vec2 centre);
    void SetMapZoom(Vec2 centre, int32_t newZoom);
    int32_t GetMapWidth(int32_t zoom) const;
    int32_t GetMapHeight(int32_t zoom) const;
    Vec2 ClampScroll(Vec2 centre) const;

    Vec2 PlaceBattleMapPoint(int32_t zoom, int32_t layer, int32_t x, int32_t y) const;
    Vec2 PlaceBattleMapPointFixed(Vec2 position) const;
    // The fixed-point cell (cx, cy) of PlaceBattleMapPointFixed (51200 units a side), each
    // corner clamped to the vertex grid; and the place of the position (fx, fy) within a cell
    // (each 0-51199): PlaceBattleMapPointFixed of a position is the place of its offset within
    // its cell.
    FixedCell GetFixedCell(int32_t cx, int32_t cy) const;
    static Vec2 PlaceInFixedCell(const FixedCell& cell, int32_t fx, int32_t fy);
    // Counts the openings that read tables (a refused one too: it may leave a closed view the
    // shared zero tables): what was read of the tables at another count may no longer hold.
    uint32_t TablesVersion() const { return tablesVersion_; }
    int32_t GetGroundHeight(int32_t zoom, int32_t layer, Vec2 position) const;
    int32_t GetGroundHeightFixed(Vec2 position) const;
    Vec2 MapPointToGround(int32_t zoom, Vec2 mapPoint) const;
    Vec2 GetProjectionEntry(int32_t x, int32_t y, int32_t layer, int32_t zoom) const;
    int32_t GetVertexHeight(int32_t x, int32_t y) const;
    // The ground cell's height layer word (its level), each coordinate clamped to 64-191.
    int32_t GetCellHeightLayer(int32_t cx, int32_t cy) const;
    // The layer a unit at a fixed-point position is drawn on.

    const BattleTerrain& Terrain() const { return T().terrain; }
    const MapTables& Tables() const { return T(); }
    float VertexValue(int32_t x, int32_t y) const;

    Vec2 scrollOffset{};
    Vec2 centre{};
    int32_t visible = 1;
    int32_t viewWidth = 0, viewHeight = 0;
    int32_t layerWidth = 3072, layerHeight = 2688;
    int32_t tileColumns = 0, tileRows = 0;
    int32_t zoom = 0;
    int32_t mapCode = -1;
    zngl::IMemoryAllocator* allocator = nullptr;

private:
    // The opened map's tables; until the first opening, the shared empty ones.
    const MapTables& T() const { return tables_ ? *tables_ : EmptyMapTables(); }
    // The same with the reduced zoom's tables made.
    const MapTables& Reduced() const;
    std::unique_ptr<MapTables> tables_;  // null until a map is opened
    uint32_t tablesVersion_ = 0;
};

// The program's one map view (null until the start-up step makes it).
MapView* GetMapView();
void SetMapView(MapView* view);

}  // namespace battle
