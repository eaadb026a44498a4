/*
 * Composes a 192 x 192 battlefield picture with icons, unit dots and corner marks on it, and turns
 * points on it back into map and ground positions. Create loads a background that stays untouched;
 * Draw copies it to the display surface and lays the marks on top, but only when the gathered
 * objects, units or view differ from the last drawing. Collect supplies screen points that still
 * contain the main view's scroll, and Draw takes that scroll off again, so both must work from the
 * same map view and zoom. Pointer input runs the other way, through ToMapPoint to the camera.
 */
#include "battle/screen/world/MiniMap.h"

#include <algorithm>

#include "battle/core/BattleResources.h"
#include "battle/core/BattleState.h"
#include "battle/field/MapView.h"
#include "battle/objects/BattlefieldObjects.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/scene/BattleScene.h"
#include "battle/screen/world/BattleCamera.h"
#include "battle/screen/world/GroundColours.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitSoldier.h"
#include "frame/system/Log.h"
#include "graphics/resources/ImageSet.h"
#include "graphics/resources/TextureLoader.h"
#include "graphics/view/View.h"

namespace battle {

namespace {

// Mini-map pictures of battlefields 0-44 and of the demonstration fields 45-49.
constexpr int32_t kFieldPictures[45] = {1073, 1074, 1078, 1081, 1075, 1091, 1076, 1077, 1083, 1072, 1080, 1082,
                                        1087, 1108, 1085, 1086, 1101, 1105, 1110, 1111, 1088, 1109, 1113, 1114,
                                        1116, 1079, 1102, 1099, 1090, 1084, 1107, 1104, 1112, 1103, 1106, 1092,
                                        1093, 1115, 1089, 1094, 1095, 1096, 1097, 1098, 1100};
constexpr int32_t kDemoPictures[5] = {81, 82, 83, 622, 623};

// These values index kIconImages, iconSurfaces and iconRects alike, so the order here and in the
// table below must agree.
enum IconImage { kObjectIcons = 0, kUnitDots = 1, kCornerMarks = 2 };
constexpr int32_t kIconImages[3] = {kMiniMapObjectIcons, kMiniMapUnitDots, kMiniMapCornerMarks};

// Plain marks where an icon image is missing, by colour 0-3.
constexpr uint32_t kPlainMarks[4] = {0xFF3070E0u, 0xFFE04030u, 0xFFB0B0B0u, 0xFFE0C040u};
constexpr uint32_t kPlainCorner = 0xFFF0F0F0u;

constexpr int32_t kIconCell = 20, kDotCell = 5, kCornerCell = 12;
// The pixel of a cell that lies on the marked point; Draw subtracts it to get the cell's top left
// corner.
constexpr Vec2 kHeadquartersHotSpot{10, 14}, kFortHotSpot{11, 15}, kDotHotSpot{2, 2};

// Holds the marked point on the picture, so something outside the shown part sticks to the nearest
// edge. The cell around it can still start off the surface: a headquarters at x 0 is drawn from 0
// - 10 = -10.
int32_t ClampMini(int32_t v) { return std::clamp(v, 0, kMiniMapSize - 1); }

}  // namespace

int32_t GetMiniMapPictureId(int32_t mapCode) {
    if (mapCode >= 0 && mapCode < 45) return kFieldPictures[mapCode];
    if (mapCode >= 45 && mapCode < 50) return kDemoPictures[mapCode - 45];
    return 0;
}

// The colour picks one of three neighbouring cells 20 pixels wide, and the kind of object picks
// where that run starts. A standing fort of type 3 and colour 1 gives 220 + 20 = 240.
int32_t ObjectIconCellX(const MiniMapObject& o) {
    if (o.colour < 0 || o.colour > 2) return -1;
    const int32_t c = o.colour * kIconCell;
    if (!o.isFort) return c;
    const bool standing = o.durability > 0;
    if (standing && o.fortType == 6) return 100 + c;
    if (standing && o.fortType == 8) return 140 + c;
    if (standing && o.fortType == 7) return 180 + c;
    if (o.fortType >= 0 && o.fortType <= 5) return (standing ? 220 : 260) + c;  // broken, colour 2: 300
    // Reached by forts of types 6 to 8 once their durability is gone, and by types outside 0-8 in
    // either condition.
    return 40 + c;
}

int32_t UnitDotCellX(int32_t colour) {
    // Cells lie 8 pixels apart, but colours 1 and 2 are stored in swapped order, so the offset is
    // not colour * 8.
    constexpr int32_t kCells[4] = {0, 16, 8, 24};
    return colour >= 0 && colour < 4 ? kCells[colour] : -1;
}

// Follows a parabola around the middle of the counter and mirrors it for the way down. With
// maximum 20, half is 200: rising gives a grey of 80 at value 0, 96 at 10 and 80 at 20, while
// falling gives 80, 64 and 80. Both directions meet at 80 at the ends, so the brightness does not
// jump when the counter turns round.
uint32_t StrikePulseTint(int32_t value, int32_t maximum, bool rising) {
    const int64_t m = maximum;
    // The lower bound of 1 keeps the division below valid for a maximum of 0 or 1, where m * m / 2
    // is 0.
    const int64_t half = std::max<int64_t>(m * m / 2, 1);
    const int64_t d = value - m / 2;
    const int64_t c = rising ? half - d * d : d * d;
    const uint32_t b = static_cast<uint32_t>((c * 32 / half + 64) & 0xFF);
    // Multiplying by 0x010101 copies the grey into three channels; b has to fit in one byte or it
    // would carry into the next channel. A grey of 96 gives 0x40606060.
    return 0x40000000u + b * 0x010101u;
}

// The origin and span are measured on the picture of zoom 0, so a point of zoom 1 is first scaled
// by the ratio of the two map sizes. The result is not limited to 0-191; callers that draw with it
// clamp it themselves.
Vec2 MapPointToMiniMap(const MapView& view, int32_t zoom, Vec2 p) {
    if (zoom == 1) {
        const int64_t w0 = view.GetMapWidth(0), h0 = view.GetMapHeight(0);
        const int64_t w1 = std::max(1, view.GetMapWidth(1)), h1 = std::max(1, view.GetMapHeight(1));
        if (w0 == 0) return {};
        p = {static_cast<int32_t>(p.x * w0 / w1), static_cast<int32_t>(p.y * h0 / h1)};
    }
    // The 64-bit product cannot overflow before the division. For x 1558: (1558 - 304) * 192 /
    // 2508 = 96, the middle of the picture.
    return {static_cast<int32_t>((static_cast<int64_t>(p.x) - kMiniMapOriginX) * kMiniMapSize / kMiniMapSpanX),
            static_cast<int32_t>((static_cast<int64_t>(p.y) - kMiniMapOriginY) * kMiniMapSize / kMiniMapSpanY)};
}

// Screen points are map points plus the scroll, as GroundToScreen builds them, so taking the
// scroll off leaves a map point of the same zoom.
Vec2 ScreenToMiniMap(const MapView& view, int32_t zoom, Vec2 s) {
    return MapPointToMiniMap(view, zoom, {s.x - view.scrollOffset.x, s.y - view.scrollOffset.y});
}

Vec2 GroundToScreen(const MapView& view, int32_t zoom, Vec2 position) {
    // Drops the 10 fraction bits; a cell is 50 whole units wide. A coordinate of 256000 becomes
    // 250 and lies in cell 5.
    const int32_t x = position.x >> 10, y = position.y >> 10;
    const int32_t layer = std::clamp(view.GetCellHeightLayer(x / 50, y / 50), 0, kHeightLayers - 1);
    const Vec2 p = view.PlaceBattleMapPoint(zoom, layer, x, y);
    return {p.x + view.scrollOffset.x, p.y + view.scrollOffset.y};
}

BtlMiniMap::~BtlMiniMap() { Destroy(); }

// Without a view of its own the mini map asks for the program's at each call and keeps no copy.
// The result can be null, which callers have to test.
const MapView* BtlMiniMap::View() const { return view_ ? view_ : GetMapView(); }
BattleCamera& BtlMiniMap::Camera() const { return camera_ ? *camera_ : GetBattleCamera(); }

int32_t BtlMiniMap::Create(int32_t code, int32_t priority, CView* parentView, zngl::IMemoryAllocator* alloc,
                           int32_t showFrame, int32_t x, int32_t y, IBattleResources* resources) {
    // Runs before the allocator test, so a call without an allocator still takes down the previous
    // mini map.
    Destroy();
    shownValid_ = false;
    if (!alloc) return 0;
    parent = parentView;
    rect = {x, y, kMiniMapSize, kMiniMapSize};
    tracking = 0;
    mapCode = code;
    if (!picture.Create(kMiniMapSize, kMiniMapSize, alloc) || !display.Create(kMiniMapSize, kMiniMapSize, alloc)) {
        GetErrLog().Writef("mini map: no surfaces for map %d\n", code);
        // Either surface may have succeeded before the other failed, so both are given back.
        picture.Destroy();
        display.Destroy();
        return 0;
    }
    // IsCreated reads this pointer, so it is set only once both surfaces exist; the Destroy after
    // a failed sprite clears it again.
    allocator = alloc;

    IBattleResources& res = resources ? *resources : GetBattleResources();
    const int32_t id = GetMiniMapPictureId(code);
    std::unique_ptr<zngl::IInputStream> in = id ? res.OpenToRead(id) : nullptr;
    int32_t w = 0, h = 0;
    // A picture that decodes but is not exactly 192 x 192 is refused too, because the copies to
    // the display and the conversions assume that size.
    pictureStandIn = !(in && ReadTextureInto(in.get(), picture, &w, &h) == 1 && w == kMiniMapSize &&
                       h == kMiniMapSize);
    if (pictureStandIn) {
        GetErrLog().Writef("mini map: picture %d of map %d missing or unreadable, ground drawn plain\n", id, code);
        picture.Clear();
        // The rectangle is the origin and span that MapPointToMiniMap uses, so marks fall on the
        // right ground here as well. Without a map view the picture stays cleared.
        if (const MapView* view = View())
            DrawFlatGround(picture, *view, {kMiniMapOriginX, kMiniMapOriginY, kMiniMapSpanX, kMiniMapSpanY}, 1);
    }
    // Gives the sprite the bare battlefield to show until the first Draw.
    display.Copy(&picture, {0, 0, kMiniMapSize, kMiniMapSize}, 0, 0);

    if (!sprite.Create(&display, priority, parentView, kSpriteOpCopy)) {
        GetErrLog().Writef("mini map: sprite not bound\n");
        Destroy();
        return 0;
    }
    sprite.SetDestRect(ToScreenRect());
    sprite.SetVisible(true);
    sprite.AddToCurrentScreen();

    // A missing icon image does not fail Create: its surface stays null and DrawCell then fills
    // plain marks.
    for (int i = 0; i < 3; ++i) {
        VxRect r{};
        iconSurfaces[i] = GetImageSurface(kIconImages[i], &r);
        iconRects[i] = iconSurfaces[i] ? r : VxRect{};
        if (!iconSurfaces[i]) GetErrLog().Writef("mini map: image %d missing, plain marks\n", kIconImages[i]);
    }
    showViewFrame = showFrame;
    return 1;
}

void BtlMiniMap::Destroy() {
    shownValid_ = false;
    // The sprite was created over the display surface, so it leaves the screen and is reset before
    // that surface goes.
    sprite.RemoveFromScreen();
    sprite.Reset();
    display.Destroy();
    picture.Destroy();
    // The icon surfaces are merely forgotten here, not destroyed; the mini map does not own them.
    iconSurfaces = {};
    iconRects = {};
    allocator = nullptr;
    tracking = 0;
}

VxRect BtlMiniMap::ToScreenRect() const {
    const Vec2 o = ParentOrigin();
    return {o.x + rect.x, o.y + rect.y, kMiniMapSize, kMiniMapSize};
}

Vec2 BtlMiniMap::ParentOrigin() const {
    if (!parent) return {};
    const VxPoint p = parent->GetAbsolutePosition();
    return {p.x, p.y};
}

// Copies one icon cell, tinted with colour, or fills the same rectangle with plainColour when
// there is no image, the cell is -1 or it does not fit in the image.
void BtlMiniMap::DrawCell(int32_t which, int32_t cellX, int32_t cellY, int32_t w, int32_t h, int32_t x, int32_t y,
                          uint32_t colour, uint32_t plainColour) {
    if (CVexorSurface* s = iconSurfaces[which]; s && cellX >= 0) {
        const VxRect& r = iconRects[which];
        // A cell outside its image takes the plain mark.
        if (cellX + w <= r.w && cellY + h <= r.h) {
            // The image can be a part of a larger surface, so the cell is counted from the image's
            // own corner in r.
            display.Blit(s, {x, y, w, h}, {r.x + cellX, r.y + cellY, w, h}, 255, colour, ScaleMode::OneToOne,
                         BlitOp::Blend);
            return;
        }
    }
    display.FillRect({x, y, w, h}, plainColour, 0);
}

// Gathers what the drawing depends on besides the objects and units. Anything new that influences
// the drawing has to be added here and to ShownView, or Draw would keep the old surface when it
// alone changes.
BtlMiniMap::ShownView BtlMiniMap::ViewNow() const {
    ShownView v;
    v.view = View();
    v.zoom = zoom_;
    v.frame = showViewFrame;
    if (v.view) {
        v.scroll = v.view->scrollOffset;
        v.width = v.view->viewWidth;
        v.height = v.view->viewHeight;
        v.viewZoom = v.view->zoom;
        v.mapW = v.view->GetMapWidth(zoom_);
        v.mapH = v.view->GetMapHeight(zoom_);
    }
    return v;
}

void BtlMiniMap::Draw(const IMiniMapWorld& world) {
    // Without display pixels, as before Create or after Destroy, there is nothing to draw on.
    if (!display.pixels) return;
    const MapView* view = View();
    // Collect appends, so last frame's entries must go first.
    objects_.clear();
    units_.clear();
    if (view) world.Collect(objects_, units_);
    // Nothing it shows changed: the surface stays as drawn (and its place is not redrawn).
    const ShownView now = ViewNow();
    // A pulsing dot changes its tint in units_, so a unit that strikes causes redraws even while
    // nothing moves.
    if (shownValid_ && now == shownView_ && objects_ == shownObjects_ && units_ == shownUnits_) return;
    shownValid_ = true;
    shownView_ = now;
    shownObjects_ = objects_;
    shownUnits_ = units_;
    // Copying the whole background wipes the old marks. Objects, units and the frame follow in
    // that order, so later ones cover earlier ones.
    display.Copy(&picture, {0, 0, kMiniMapSize, kMiniMapSize}, 0, 0);
    if (view) {
        for (const MiniMapObject& o : objects_) {
            const Vec2 m = ScreenToMiniMap(*view, zoom_, o.screenPoint);
            const Vec2 hot = o.isFort ? kFortHotSpot : kHeadquartersHotSpot;
            // Clamping keeps the table index valid for an odd colour; ObjectIconCellX returns -1
            // for such a colour, so this plain mark is what appears.
            const uint32_t plain = kPlainMarks[std::clamp(o.colour, 0, 2)];
            DrawCell(kObjectIcons, ObjectIconCellX(o), 0, kIconCell, kIconCell, ClampMini(m.x) - hot.x,
                     ClampMini(m.y) - hot.y, kNeutralColour, plain);
        }
        for (const MiniMapUnit& u : units_) {
            const Vec2 m = ScreenToMiniMap(*view, zoom_, u.screenPoint);
            const uint32_t plain = kPlainMarks[std::clamp(u.colour, 0, 3)];
            DrawCell(kUnitDots, UnitDotCellX(u.colour), 0, kDotCell, kDotCell, ClampMini(m.x) - kDotHotSpot.x,
                     ClampMini(m.y) - kDotHotSpot.y, u.tint, plain);
        }
        if (showViewFrame) DrawViewFrame();
    }
    sprite.Invalidate();
}

void BtlMiniMap::DrawViewFrame() {
    // The corners of the main view's part of the picture through the mini
    // map's own conversion, so the frame lies where the dots of what the view
    // shows lie, whatever the picture's projection.
    const MapView& view = *View();
    // Screen point (0, 0) shows the map point equal to the negated scroll: with a scroll of (-500,
    // -300) the view begins at map point (500, 300).
    const Vec2 corner{-view.scrollOffset.x, -view.scrollOffset.y};
    const Vec2 a = MapPointToMiniMap(view, zoom_, corner);
    const Vec2 b = MapPointToMiniMap(view, zoom_, {corner.x + view.viewWidth, corner.y + view.viewHeight});
    // The different limits keep marks apart at the picture's edges. For a view far off to the
    // right, left is 167 and right 191: the left mark covers 167-178 and the right one 180-191.
    const int32_t left = std::clamp(a.x, 0, 167), top = std::clamp(a.y, 0, 167);
    const int32_t right = std::clamp(b.x, 25, 191), bottom = std::clamp(b.y, 25, 191);
    const int32_t n = kCornerCell;
    // The corner cells start at 0 and 24 in their image. A mark 12 pixels wide that starts at
    // right - 11 ends exactly on right, and the same holds for bottom.
    DrawCell(kCornerMarks, 0, 0, n, n, left, top, kNeutralColour, kPlainCorner);
    DrawCell(kCornerMarks, 24, 0, n, n, right - 11, top, kNeutralColour, kPlainCorner);
    DrawCell(kCornerMarks, 0, 24, n, n, left, bottom - 11, kNeutralColour, kPlainCorner);
    DrawCell(kCornerMarks, 24, 24, n, n, right - 11, bottom - 11, kNeutralColour, kPlainCorner);
}

int32_t BtlMiniMap::IsPointInRelativeRect(Vec2 p) const {
    const Vec2 o = ParentOrigin();
    const int64_t x0 = static_cast<int64_t>(o.x) + rect.x, y0 = static_cast<int64_t>(o.y) + rect.y;
    return p.x >= x0 && p.x <= x0 + rect.w && p.y >= y0 && p.y <= y0 + rect.h ? 1 : 0;
}

// Reverses MapPointToMiniMap, with the zoom 0 point first and the scaling to zoom 1 after it. An
// offset of 96 gives 2508 * 96 / 192 + 304 = 1558. One mini-map pixel spans about 13 map pixels
// across, so a round trip returns a nearby point, not the same one.
Vec2 BtlMiniMap::ToMapPoint(Vec2 p) const {
    const Vec2 o = ParentOrigin();
    const int64_t x0 = static_cast<int64_t>(o.x) + rect.x, y0 = static_cast<int64_t>(o.y) + rect.y;
    const int64_t x = std::clamp<int64_t>(p.x, x0, x0 + kMiniMapSize) - x0;
    const int64_t y = std::clamp<int64_t>(p.y, y0, y0 + kMiniMapSize) - y0;
    Vec2 m{static_cast<int32_t>(kMiniMapSpanX * x / kMiniMapSize + kMiniMapOriginX),
           static_cast<int32_t>(kMiniMapSpanY * y / kMiniMapSize + kMiniMapOriginY)};
    if (const MapView* view = View(); view && zoom_ == 1) {
        const int64_t w0 = view->GetMapWidth(0), h0 = view->GetMapHeight(0);
        // With an empty zoom 0 map there is no ratio to scale by, and the zoom 0 point is returned
        // as it is.
        if (w0 != 0 && h0 != 0)
            m = {static_cast<int32_t>(view->GetMapWidth(1) * int64_t{m.x} / w0),
                 static_cast<int32_t>(view->GetMapHeight(1) * int64_t{m.y} / h0)};
    }
    return m;
}

Vec2 BtlMiniMap::ToGround(Vec2 p) const {
    const MapView* view = View();
    if (!view) return {};
    const Vec2 g = view->MapPointToGround(zoom_, ToMapPoint(p));
    // Shifting as unsigned keeps the bits of a negative coordinate: -3 becomes -3072.
    return {static_cast<int32_t>(static_cast<uint32_t>(g.x) << 10), static_cast<int32_t>(static_cast<uint32_t>(g.y) << 10)};
}

Vec2 BtlMiniMap::ToScreen(Vec2 p) const {
    const Vec2 o = ParentOrigin();
    return {o.x + rect.x + p.x, o.y + rect.y + p.y};
}

Vec2 BtlMiniMap::MapPointOnScreen(Vec2 mapPoint) const {
    const MapView* view = View();
    return ToScreen(view ? MapPointToMiniMap(*view, zoom_, mapPoint) : Vec2{});
}

// The camera takes a relative move, so the delta is worked out anew from its present position:
// from x 1000 to 1558 it is 558. The target is a map point of zoom_, which therefore has to match
// the camera's zoom.
void BtlMiniMap::JumpCamera(Vec2 p) {
    BattleCamera& camera = Camera();
    const Vec2 target = ToMapPoint(p);
    CameraMove move;
    move.kind = kCameraMoveBy;
    move.start = camera.position;
    move.delta = {target.x - camera.position.x, target.y - camera.position.y};
    move.duration = 1000;
    move.instant = 1;
    move.ease = 1;
    camera.StartMove(move);
}

void BtlMiniMap::Drag(Vec2 p, int32_t held) {
    // A held button is not enough: tracking is nonzero only after a press that began on the
    // picture.
    if (held != 0 && tracking != 0) JumpCamera(p);
}

// Fills each null source on its own, so a caller may override one and take the rest from the
// program. The results can still be null.
BattleViewSources BattleViewSources::Resolved() const {
    return {scene ? scene : GetBattleScene(), units ? units : GetUnitManager(),
            objects ? objects : GetBtlObjManager(), view ? view : GetMapView()};
}

void BattleMiniMapWorld::Collect(std::vector<MiniMapObject>& objects, std::vector<MiniMapUnit>& units) const {
    const BattleViewSources from = sources.Resolved();
    const CBtlSceneManager* scene = from.scene;
    const MapView* view = from.view;
    if (!scene || !view) return;
    const BattleState& s = scene->state;
    // The points are projected with the scene's zoom, while Draw converts them back with its own
    // zoom_; the two have to be equal or the marks shift.
    const int32_t zoom = s.zoom;
    auto colourOfSide = [&](int32_t side) {
        // The groups of slot kinds 0 and 2 stand for sides 0 and 1. The shift folds groups 0-1 to
        // colour 0 and 2-3 to colour 1; other sides get 2.
        return side == 0 || side == 1 ? s.groupOfSlotKind[static_cast<std::size_t>(2 * side)] >> 1 : 2;
    };
    if (const CBtlObjManager* objs = from.objects) {
        Vec2 at;
        for (const CBtlObjHeadQuarters* hq : objs->headquarters) {
            if (!hq) continue;
            MiniMapObject o;
            o.colour = colourOfSide(hq->GetSide());
            o.screenPoint = GroundToScreen(*view, zoom, hq->GetPosition(at));
            objects.push_back(o);
        }
        for (const CBtlObjFort* fort : objs->forts) {
            if (!fort) continue;
            MiniMapObject o;
            o.isFort = true;
            o.colour = colourOfSide(fort->GetSide());
            o.fortType = fort->fortType;
            o.durability = fort->durability;
            o.screenPoint = GroundToScreen(*view, zoom, fort->GetPosition(at));
            objects.push_back(o);
        }
    }
    const UnitManager* manager = from.units;
    const BtlList* all = manager ? manager->GetAllUnits() : nullptr;
    for (const BtlNode* n = all ? all->Head() : nullptr; n; n = n->next) {
        // The list holds general items; an empty one or one of another type gives null and is
        // passed over.
        const auto* u = dynamic_cast<const CUnitFormation*>(n->item);
        if (!u || !u->InUse()) continue;
        const int32_t slot = u->GetUnitIndex();
        if (!manager->IsUnitVisibleToPlayer(slot)) continue;
        const int32_t state = u->OrderState();
        if (state == 6 || state == 14 || state == 20) continue;
        MiniMapUnit m;
        // The position comes from the unit itself in a quick battle, else from the figure callback
        // when one is set, else from the leader soldier. A unit whose callback returns false or
        // that has no leader gets no dot this frame.
        if (s.quick) {
            Vec2 at;
            m.screenPoint = GroundToScreen(*view, zoom, u->GetPosition(at));
        } else if (leaderFigurePoint) {
            if (!leaderFigurePoint(slot, m.screenPoint)) continue;
        } else if (const CUnitSoldier* leader = u->GetLeaderSoldier()) {
            m.screenPoint = GroundToScreen(*view, zoom, leader->position);
        } else {
            continue;
        }
        m.slot = slot;
        // Bits 3 and 4 of the slot give its kind, so kinds change every eight slots and repeat
        // after 32: slot 18 has kind 2.
        m.colour = s.groupOfSlotKind[static_cast<std::size_t>((slot >> 3) & 3)];
        const OrderEntry* order = u->CurrentOrder();
        // Without a current order that has an objectB the tint stays at its neutral default.
        if (order && order->objectB)
            m.tint = StrikePulseTint(u->blinkValue, u->blinkMaximum, u->blinkRising != 0);
        units.push_back(m);
    }
}

}  // namespace battle
