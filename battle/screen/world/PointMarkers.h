// The battlefield's point markers on the battle map: the headquarters' camps,
// the forts' towers and keeps, the gates' closed, half-open and broken
// pictures. One image per point and display variant (with a depth plane, so
// figures and markers sort by depth), one sprite per point placed at the map
// view's scroll every frame, coloured for hover and selection, and hit tests
// on the images' opaque pixels. The points, the objects and which markers are
// shown are the object manager's (battle/objects/BtlObjManager.h).
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "battle/core/BattleMath.h"
#include "battle/objects/BtlObjManager.h"
#include "graphics/Surface.h"
#include "graphics/sprite/Sprite.h"

namespace zngl {
class IMemoryAllocator;
}
class CView;
class BtlList;
class IBtlFocusableObj;

namespace battle {

class IBattleResources;
class MapView;

// The marker image archive of a battlefield map code (0 for others).
int32_t GetMarkerArchiveId(int32_t mapCode);

class BattlePointMarkers {
public:
    static constexpr uint32_t kNormalColour = 0x40404040u;
    static constexpr uint32_t kSpecialColour = 0x40808040u;
    static constexpr uint32_t kSelectedColour = 0x40808040u;
    static constexpr int32_t kPriority = 32;

    BattlePointMarkers();
    ~BattlePointMarkers();
    BattlePointMarkers(const BattlePointMarkers&) = delete;
    BattlePointMarkers& operator=(const BattlePointMarkers&) = delete;

    // Every point's image at both variants from the map's archive, its depth
    // raised by the ground under the point. A missing or damaged archive, or a
    // point whose pictures it lacks, is logged and the point gets a plain
    // shape of its marker's size that shows and can be hit. 0 without an
    // allocator or a battlefield.
    int32_t BuildMarkerImages(const CBtlObjManager& objects, const MapView& view, zngl::IMemoryAllocator* allocator,
                              IBattleResources* resources = nullptr);
    // A city map (objects' city flag set): the 40 building pictures from archive
    // 1204 (kept, from the program's heap, until the layer width changes or
    // ReleaseCityImages), scaled to the city layer's width (the display's, or more on
    // a display narrower than 4:3, where the layer is fitted to the height),
    // and one shared image per facility slot at the largest picture's size. A
    // missing archive or picture is logged; that picture becomes a plain site
    // marker of its point's size. 0 without an allocator.
    int32_t BuildCityMarkerImages(const CBtlObjManager& objects, int32_t layerWidth,
                                  zngl::IMemoryAllocator* allocator, IBattleResources* resources = nullptr);
    // Building picture `picture` (0-39) copied over the point's slot image, the
    // point's sprite showing it at its size; nothing for a picture outside 0-39
    // or a point without an image.
    void SetCityMarkerImage(int32_t picture, int32_t point, const MapView& view);
    bool HasCityImages() const { return cityImagesMade_; }
    const CVexorSurface& CityImage(int32_t picture) const { return cityImages_[static_cast<std::size_t>(picture >= 0 && picture < 40 ? picture : 0)]; }
    bool IsCityPicturePlain(int32_t picture) const { return picture >= 0 && picture < 40 && cityPlain_[static_cast<std::size_t>(picture)]; }
    void ReleaseCityImages();

    // Binds each point's sprite to its image of the variant, hidden, in the
    // current sprite screen.
    void AttachMarkerSprites(int32_t variant, CView* parent = nullptr);
    // The point's images' depths raised by the ground height at its cell less
    // the depth base (kinds 87-90: lowered by 700); empty depths become the farthest.
    void SetMarkerDepth(int32_t point, const MapView& view, int32_t depthBase);
    // Every sprite out of its screen, hidden, opaque, neutral, without image.
    void ResetMarkerSprites();
    void ReleaseMarkerImages();

    // Every marker to the scroll plus its place at the variant, shown as the
    // objects tell; the hover from the pointer when asked.
    void PlacePointMarkers(const MapView& view, bool updateHover, Vec2 pointer);
    // The hover and special points take the special colour; the points of
    // objects in the list (when it has any) the selected one.
    void UpdatePointColours(const BtlList* selected);
    // The first point in table order whose shown marker has an opaque pixel
    // under the screen point; -1 for none.
    int32_t FindPointAt(Vec2 screen) const;
    void UpdateHoverPoint(Vec2 screen) { hoverPoint_ = FindPointAt(screen); }
    int32_t GetHoverPoint() const { return hoverPoint_; }
    void ClearSpecialPoints() { hoverPoint_ = special_[0] = special_[1] = -1; }
    // The object of the hovered point; none for an open gate.
    IBtlFocusableObj* GetHoverObject() const;
    // Each object whose shown marker has an opaque pixel on a 16-pixel grid in
    // the screen rectangle, once per such point (key -1, duplicates kept).
    void CollectObjectsInRect(BtlList& list, const VxRect& rect) const;
    // A zoom change: every object marked for the variant and a refresh; the
    // markers rebound to the variant's images, their visibility kept.
    void SetDisplayVariant(int32_t variant);

    // The manager the markers belong to (null: the program's).
    void SetObjects(CBtlObjManager* objects) { objects_ = objects; }
    CBtlObjManager* Objects() const;
    int32_t Variant() const { return variant_; }
    const CVexorSprite& Sprite(int32_t point) const { return sprites_[ClampPoint(point)]; }
    CVexorSurface& Image(int32_t variant, int32_t point) { return images_[variant & 1][ClampPoint(point)]; }
    bool IsPlain(int32_t point) const { return plain_[ClampPoint(point)] != 0; }
    void SetSpecialPoints(int32_t a, int32_t b) { special_ = {a, b}; }

private:
    static int32_t ClampPoint(int32_t p) { return p >= 0 && p < kMaxPoints ? p : 0; }
    bool OpaqueAt(int32_t point, Vec2 screen) const;
    // The image a point's sprite shows: its own, or its slot's on a city map.
    const CVexorSurface& ShownImage(int32_t point) const;
    bool CityMode() const;

    std::array<std::array<CVexorSurface, kMaxPoints>, 2> images_;
    std::array<CVexorSprite, kMaxPoints> sprites_;
    std::array<uint8_t, kMaxPoints> plain_{};
    std::array<CVexorSurface, 40> cityImages_;
    std::array<uint8_t, 40> cityPlain_{};
    std::array<VxPoint, kMaxPoints> citySize_{};  // the picture each city point shows
    bool cityImagesMade_ = false;
    int32_t cityImagesWidth_ = 0;
    std::array<Vec2, kMaxPoints> placed_{};  // the sprites' screen places
    CBtlObjManager* objects_ = nullptr;
    CView* parent_ = nullptr;
    int32_t variant_ = 0;
    int32_t hoverPoint_ = -1;
    std::array<int32_t, 2> special_{-1, -1};
};

}  // namespace battle
