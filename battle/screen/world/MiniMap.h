// The battle mini map: a 192 x 192 picture of the whole battlefield with the
// headquarters, the forts and every unit the player can see, and four corner
// marks around the part the main view shows. It converts between mini-map
// points, map points of the battle map view and ground positions; a press
// jumps the camera, a drag while the press is held follows.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "battle/core/BattleMath.h"
#include "battle/screen/world/BattleSources.h"
#include "graphics/Surface.h"
#include "graphics/sprite/Sprite.h"

namespace zngl {
class IMemoryAllocator;
}
class CView;

namespace battle {

class BattleCamera;
class IBattleResources;
class MapView;

inline constexpr int32_t kMiniMapSize = 192;
// The part of the full-size battle picture the mini map shows.
inline constexpr int32_t kMiniMapOriginX = 568 - 264, kMiniMapOriginY = 812 - 232;  // (304, 580)
inline constexpr int32_t kMiniMapSpanX = 2508, kMiniMapSpanY = 1653;
// Images: the object icons, the unit dots and the view's corner marks.
inline constexpr int32_t kMiniMapObjectIcons = 3851, kMiniMapUnitDots = 2860, kMiniMapCornerMarks = 2957;

// The mini-map picture resource of a map code (0 when it has none).
int32_t GetMiniMapPictureId(int32_t mapCode);

// What one frame of the mini map shows, gathered from the battle.
struct MiniMapObject {
    bool isFort = false;      // else a headquarters
    int32_t colour = 0;       // 0 the player's side, 1 the enemy's, 2 nobody's
    int32_t fortType = 0;     // forts
    int32_t durability = 0;   // forts
    Vec2 screenPoint{};       // the main view's screen point of its position
    bool operator==(const MiniMapObject&) const = default;
};
struct MiniMapUnit {
    int32_t slot = 0;         // the battle unit slot
    int32_t colour = 0;       // 0-3
    Vec2 screenPoint{};       // the leader figure's screen point (quick: its position's)
    uint32_t tint = kNeutralColour;
    bool operator==(const MiniMapUnit&) const = default;
};

// The cell of an object icon in its image (x; every cell is on row 0) by kind,
// fort type, durability and colour; -1 for a colour outside 0-2.
int32_t ObjectIconCellX(const MiniMapObject& object);
// The unit dot's cell x by colour 0-3 (-1 outside).
int32_t UnitDotCellX(int32_t colour);
// The striking pulse: the tint of a dot from the unit's blink counter.
uint32_t StrikePulseTint(int32_t value, int32_t maximum, bool rising);

// What the mini map reads of the battle each frame.
class IMiniMapWorld {
public:
    virtual ~IMiniMapWorld() = default;
    // The headquarters in creation order, then the forts; the units to draw in
    // list order, their skips applied.
    virtual void Collect(std::vector<MiniMapObject>& objects, std::vector<MiniMapUnit>& units) const = 0;
};

class BtlMiniMap {
public:
    BtlMiniMap() = default;
    ~BtlMiniMap();
    BtlMiniMap(const BtlMiniMap&) = delete;
    BtlMiniMap& operator=(const BtlMiniMap&) = delete;

    // Loads the map code's picture and shows the sprite in the parent view at
    // (x, y). 0 without an allocator or when a surface or the sprite fails. A
    // missing or unreadable picture is logged and the picture drawn from the
    // map view's terrain codes in flat colours instead; missing icon images
    // give plain marks. Null resources: the program's.
    int32_t Create(int32_t mapCode, int32_t priority, CView* parent, zngl::IMemoryAllocator* allocator,
                   int32_t showViewFrame, int32_t x, int32_t y, IBattleResources* resources = nullptr);
    void Destroy();
    bool IsCreated() const { return allocator != nullptr; }
    // Redraws the display surface when it would show something else than it shows: other
    // objects or units, another view of the map, zoom or frame setting.
    void Draw(const IMiniMapWorld& world);

    // 1 when the point (display coordinates) lies in the mini map, edges included.
    int32_t IsPointInRelativeRect(Vec2 point) const;
    // The map point of the zoom under a display point (clamped onto the mini map).
    Vec2 ToMapPoint(Vec2 point) const;
    // The ground position (10 fraction bits) under a display point.
    Vec2 ToGround(Vec2 point) const;
    // A mini-map point in display coordinates.
    Vec2 ToScreen(Vec2 point) const;
    // The display point of the mini map that shows a map point of the zoom (the origin
    // without a map view).
    Vec2 MapPointOnScreen(Vec2 mapPoint) const;
    // Moves the camera at once onto the map point under a display point.
    void JumpCamera(Vec2 point);
    // JumpCamera while a press that began on the mini map is held.
    void Drag(Vec2 point, int32_t held);

    // The zoom the conversions and the view frame use (the scene's), the map
    // view and the camera (null: the program's).
    void SetZoom(int32_t zoom) { zoom_ = zoom; }
    int32_t Zoom() const { return zoom_; }
    void SetView(const MapView* view) { view_ = view; }
    void SetCamera(BattleCamera* camera) { camera_ = camera; }
    const MapView* View() const;
    BattleCamera& Camera() const;

    CView* parent = nullptr;
    VxRect rect{0, 0, kMiniMapSize, kMiniMapSize};
    int32_t tracking = 0;
    std::array<CVexorSurface*, 3> iconSurfaces{};
    std::array<VxRect, 3> iconRects{};
    CVexorSprite sprite;
    CVexorSurface display;
    CVexorSurface picture;
    zngl::IMemoryAllocator* allocator = nullptr;
    int32_t mapCode = 0;
    int32_t showViewFrame = 0;
    // True when the picture is the flat-colour stand-in.
    bool pictureStandIn = false;

private:
    Vec2 ParentOrigin() const;
    VxRect ToScreenRect() const;
    void DrawCell(int32_t which, int32_t cellX, int32_t cellY, int32_t w, int32_t h, int32_t x, int32_t y,
                  uint32_t colour, uint32_t plainColour);
    void DrawViewFrame();

    int32_t zoom_ = 0;
    const MapView* view_ = nullptr;
    BattleCamera* camera_ = nullptr;
    std::vector<MiniMapObject> objects_;
    std::vector<MiniMapUnit> units_;
    // What the display surface shows (valid once drawn): the view of the map it was drawn for
    // and the objects and units it was drawn with.
    struct ShownView {
        const MapView* view = nullptr;
        Vec2 scroll{};
        int32_t width = 0, height = 0, viewZoom = 0, zoom = 0, frame = 0, mapW = 0, mapH = 0;
        bool operator==(const ShownView&) const = default;
    };
    ShownView ViewNow() const;
    bool shownValid_ = false;
    ShownView shownView_;
    std::vector<MiniMapObject> shownObjects_;
    std::vector<MiniMapUnit> shownUnits_;
};

// Map point (of the zoom) to mini-map point and screen point to mini-map point.
Vec2 MapPointToMiniMap(const MapView& view, int32_t zoom, Vec2 mapPoint);
Vec2 ScreenToMiniMap(const MapView& view, int32_t zoom, Vec2 screenPoint);
// The screen point of a ground position (10 fraction bits) at a zoom: its
// cell's height layer through the map view's projection, plus the scroll.
Vec2 GroundToScreen(const MapView& view, int32_t zoom, Vec2 position);

// The mini-map world of a battle (scene, objects, units; null sources: the program's).
class BattleMiniMapWorld final : public IMiniMapWorld {
public:
    BattleMiniMapWorld() = default;
    explicit BattleMiniMapWorld(const BattleViewSources& s) : sources(s) {}
    void Collect(std::vector<MiniMapObject>& objects, std::vector<MiniMapUnit>& units) const override;
    BattleViewSources sources;
    // The screen point of a unit's leader figure; false while the figure is
    // faded out (the figures' presentation sets it; without it the leader's
    // position is used).
    std::function<bool(int32_t slot, Vec2& screenPoint)> leaderFigurePoint;
};

}  // namespace battle
