// The battlefield's pictures behind a battle: the ground at both zoom levels
// with its depth planes (figures sort behind walls and woods by them), the
// overlay layers of tree and wall tops, and the sprites that show the layer of
// the current zoom at the map view's scroll. The map view's tables are the
// engine's (battle/field/MapView.h); this is their presentation.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "frame/Geometry.h"
#include "graphics/kernels/BilinearRows.h"
#include "graphics/Surface.h"
#include "graphics/sprite/Sprite.h"

namespace zngl {
class IMemoryAllocator;
}
class CView;

namespace battle {

class IBattleResources;
class MapView;

// The picture resources of a map code: battlefields (0-49) have all three, a
// city map (50 and up) its base and depth pictures of its city layout; all 0
// for others.
struct MapPictureIds {
    int32_t base = 0, depth = 0, overlay = 0;
};
MapPictureIds GetMapPictureIds(int32_t mapCode);

// A city map's pictures: the 1920 x 1440 base picture scaled to the view's
// layer, the 960 x 720 depth picture under it, shown by 256 x 256 tiles.
inline constexpr int32_t kCityPictureWidth = 1920, kCityPictureHeight = 1440;
inline constexpr int32_t kCityDepthWidth = 960, kCityDepthHeight = 720;
inline constexpr int32_t kCityTileSize = 256;
inline constexpr int32_t kCityTileColumns = 9, kCityTileRows = 6;
inline constexpr int32_t kCityTiles = kCityTileColumns * kCityTileRows;
// Where tile (row, column) of an open city map stands at the view's scroll.
VxPoint CityTilePosition(const MapView& view, int32_t row, int32_t column);

inline constexpr int32_t kBasePictureWidth = 3072, kBasePictureHeight = 2688;
inline constexpr int32_t kDepthPictureWidth = 1536, kDepthPictureHeight = 1344;
inline constexpr int32_t kReducedLayerWidth = 1920, kReducedLayerHeight = 1680;

// The overlay layer's sprite: an alpha blend of the layer at 1:1 that passes
// over the layer's tiles holding no pixel with alpha (a blend there changes
// nothing), each tile looked at the first time it is drawn. The layer is not
// written after it is bound (Forget starts the tiles afresh).
class OverlayLayerSprite final : public CVexorSprite {
public:
    static constexpr int32_t kTile = 32;
    // The tiles of the bound surface, all unknown again.
    void Forget();
    // Off: the whole layer blended as a plain sprite does (for tests that draw the plain way).
    void SetPassesOverClearTiles(bool on) { passOver_ = on; }
    // CVexorSprite
    void Draw(CVexorSurface& target, const VxRect& clip, VxPoint origin) const override;
    // Tiles looked at so far, and of them the ones with a pixel with alpha.
    int32_t TilesSeen() const;
    int32_t TilesDrawn() const;

private:
    enum : uint8_t { kUnknown = 0, kClear = 1, kInked = 2 };
    bool Inked(int32_t tx, int32_t ty) const;
    mutable std::vector<uint8_t> tiles_;
    mutable int32_t columns_ = 0, rows_ = 0;
    mutable const CVexorSurface* bound_ = nullptr;
    bool passOver_ = true;
};

class BattleMapPictures {
public:
    static constexpr int32_t kTerrainPriority = 0;
    static constexpr int32_t kOverlayPriority = 40;

    BattleMapPictures() = default;
    ~BattleMapPictures();
    BattleMapPictures(const BattleMapPictures&) = delete;
    BattleMapPictures& operator=(const BattleMapPictures&) = delete;

    // A city map (50 and up): its layer and tiles instead (Open does this for
    // city codes). A missing base picture is logged and the layer drawn plain;
    // a missing depth picture is logged and puts the whole ground behind the
    // buildings.
    //
    // The pictures of the view's open battlefield into both zoom layers, and
    // the sprites on the layer of the view's zoom at its scroll. 0 when the
    // view shows no battlefield or a layer surface cannot be made (nothing is
    // then held). A missing or unreadable base picture is logged and the
    // ground drawn from the terrain codes in flat colours; a missing depth or
    // overlay picture is logged and leaves its planes empty.
    int32_t Open(const MapView& view, zngl::IMemoryAllocator* allocator, IBattleResources* resources = nullptr,
                 CView* parent = nullptr);
    // The sprites to the view's scroll offset.
    void Scroll(const MapView& view);
    // The sprites to the layers of the view's zoom (after its zoom changed), scrolled.
    void SetZoom(const MapView& view);
    // Releases the sprites and the layers. A city's layer whose resources could tell their
    // bytes (IBattleResources::Stamp) is kept: the next city opening from the same bytes at the
    // same layer size shows it again without reading the pictures.
    void Close();
    // Whether the last city opening took the layer kept from the one before.
    bool CityLayerReused() const { return cityReused_; }
    bool IsOpen() const { return open_; }
    bool IsCity() const { return city_; }
    // A city's tiles: how many are in use, and each sprite (row x 9 + column).
    int32_t TileCount() const { return tileColumns_ * tileRows_; }
    const CVexorSprite& Tile(int32_t row, int32_t column) const {
        return tiles_[static_cast<std::size_t>(row * kCityTileColumns + column)];
    }

    CVexorSurface& Terrain(int32_t zoom) { return terrain_[zoom & 1]; }
    CVexorSurface& Overlay(int32_t zoom) { return overlay_[zoom & 1]; }
    const CVexorSprite& TerrainSprite() const { return terrainSprite_; }
    const OverlayLayerSprite& OverlaySprite() const { return overlaySprite_; }
    OverlayLayerSprite& OverlaySprite() { return overlaySprite_; }
    int32_t Zoom() const { return zoom_; }
    // Which pictures were missing and stood in for.
    bool BaseStandIn() const { return baseStandIn_; }
    bool DepthMissing() const { return depthMissing_; }
    bool OverlayMissing() const { return overlayMissing_; }

private:
    bool ReadBase(IBattleResources& resources, int32_t id);
    // The far layer's rows not yet made whose near rows lie within the first
    // readRows rows, scaled from the near layer.
    void ReduceRows(int32_t readRows);
    bool ReadQuarterPicture(IBattleResources& resources, int32_t id, bool depth);
    void Bind();
    int32_t OpenCity(const MapView& view, zngl::IMemoryAllocator* allocator, IBattleResources& resources);
    bool ReadCityLayer(const MapView& view, IBattleResources& resources, const MapPictureIds& ids);
    bool ReadCityBase(IBattleResources& resources, int32_t id, zngl::IMemoryAllocator* allocator);
    bool ReadCityDepth(IBattleResources& resources, int32_t id);
    void ScrollCity(const MapView& view);

    std::array<CVexorSurface, 2> terrain_;
    std::array<CVexorSurface, 2> overlay_;
    CVexorSprite terrainSprite_;
    OverlayLayerSprite overlaySprite_;
    CView* parent_ = nullptr;
    std::array<CVexorSprite, kCityTiles> tiles_;
    // The base picture at its own size, for a layer of another size (kept between openings).
    CVexorSurface cityPicture_;
    // What the city layer (terrain_[0]) was made from; while cityKept_ it outlives Close and
    // serves the next opening with the same key.
    struct CityLayerKey {
        const IBattleResources* resources = nullptr;
        int32_t base = 0, depth = 0, width = 0, height = 0;
        uint64_t baseStamp = 0, depthStamp = 0;
        bool operator==(const CityLayerKey&) const = default;
    };
    CityLayerKey cityKey_{};
    bool cityKept_ = false, cityReused_ = false;
    bool keptBaseStandIn_ = false, keptDepthMissing_ = false;
    int32_t tileColumns_ = 0, tileRows_ = 0;
    bool city_ = false;
    int32_t zoom_ = 0;
    int32_t reducedRows_ = 0;  // the far layer's rows made so far
    kernels::BilinearRowScaler reducer_;  // the far layer's columns across
    bool open_ = false;
    bool baseStandIn_ = false, depthMissing_ = false, overlayMissing_ = false;
};

}  // namespace battle
