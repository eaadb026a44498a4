// The battlefield's pictures behind a battle: the ground at both zoom levels
// with its depth planes (figures sort behind walls and woods by them), the
// overlay layers of tree and wall tops, and the sprites that show the layer of
// the current zoom at the map view's scroll. The map view's tables are the
// engine's (battle/field/MapView.h); this is their presentation.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/Surface.h"
#include "graphics/sprite/Sprite.h"

namespace zngl {
class IMemoryAllocator;
}
class CView;

namespace battle {

class IBattleResources;
class MapView;

// The picture resources of a battlefield map code (0-49); all 0 for others.
struct MapPictureIds {
    int32_t base = 0, depth = 0, overlay = 0;
};
MapPictureIds GetMapPictureIds(int32_t mapCode);

inline constexpr int32_t kBasePictureWidth = 3072, kBasePictureHeight = 2688;
inline constexpr int32_t kDepthPictureWidth = 1536, kDepthPictureHeight = 1344;
inline constexpr int32_t kReducedLayerWidth = 1920, kReducedLayerHeight = 1680;

class BattleMapPictures {
public:
    static constexpr int32_t kTerrainPriority = 0;
    static constexpr int32_t kOverlayPriority = 40;

    BattleMapPictures() = default;
    ~BattleMapPictures();
    BattleMapPictures(const BattleMapPictures&) = delete;
    BattleMapPictures& operator=(const BattleMapPictures&) = delete;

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
    // Releases the sprites and the layers.
    void Close();
    bool IsOpen() const { return open_; }

    CVexorSurface& Terrain(int32_t zoom) { return terrain_[zoom & 1]; }
    CVexorSurface& Overlay(int32_t zoom) { return overlay_[zoom & 1]; }
    const CVexorSprite& TerrainSprite() const { return terrainSprite_; }
    const CVexorSprite& OverlaySprite() const { return overlaySprite_; }
    int32_t Zoom() const { return zoom_; }
    // Which pictures were missing and stood in for.
    bool BaseStandIn() const { return baseStandIn_; }
    bool DepthMissing() const { return depthMissing_; }
    bool OverlayMissing() const { return overlayMissing_; }

private:
    bool ReadBase(IBattleResources& resources, int32_t id);
    bool ReadQuarterPicture(IBattleResources& resources, int32_t id, bool depth);
    void Bind();

    std::array<CVexorSurface, 2> terrain_;
    std::array<CVexorSurface, 2> overlay_;
    CVexorSprite terrainSprite_, overlaySprite_;
    CView* parent_ = nullptr;
    int32_t zoom_ = 0;
    bool open_ = false;
    bool baseStandIn_ = false, depthMissing_ = false, overlayMissing_ = false;
};

}  // namespace battle
