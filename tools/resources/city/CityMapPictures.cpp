/*
 * Paints the city map art in code and packs it into resources. A base picture starts as one ground
 * type per pixel. The streets are marked over that, and the finished ground map then decides each
 * pixel's colour, the edge lines and where houses and trees may stand. Building pictures start
 * from a variant number, which is decoded into a kind and two flags that choose the shapes to
 * draw. The last function draws the designs on several threads and hands the results out to the
 * layouts, which share them by pointer.
 */
#include "tools/resources/city/CityMapPictures.h"

#include <algorithm>
#include <cmath>
#include <thread>

#include "tools/resources/battle/BattleArtDraw.h"
#include "tools/resources/battle/BattlefieldPictures.h"
#include "tools/resources/battle/MarkerArchives.h"
#include "strategy/screen/ambience/TownLayouts.h"
#include "tools/resources/city/CityViewPictures.h"

namespace restools {

namespace {

using battleart::Box;
using battleart::Ellipse;
using battleart::Line;
using battleart::Noise;
using battleart::Over;
using battleart::Plot;
using battleart::Rect;
using battleart::Shade;
using world::CityGround;

// Offsets inside each block of ten variants that starts at 2, 12 or 22. Offset 5 is skipped, so
// kind 5 has offset 6 and its variants are 8, 18 and 28.
constexpr int32_t kVariantOfKind[kCityFacilityKinds] = {0, 1, 2, 3, 4, 6, 7, 8};

constexpr uint32_t kInk = Argb(255, 30, 24, 18);
constexpr uint32_t kTimber = Argb(255, 130, 90, 50);
constexpr uint32_t kTimberDark = Argb(255, 84, 58, 32);
constexpr uint32_t kPlaster = Argb(255, 232, 224, 204);
constexpr uint32_t kTile = Argb(255, 72, 68, 76);
constexpr uint32_t kGoldRoof = Argb(255, 214, 176, 84);
constexpr uint32_t kLamp = Argb(255, 255, 214, 110);

// Drops the alpha and keeps the top 5, 6 and 5 bits of red, green and blue. The lamp colour (255,
// 214, 110) becomes 31, 53 and 13, packed as 0xFEAD.
uint16_t To565(uint32_t c) {
    return static_cast<uint16_t>(((c >> 19 & 31) << 11) | ((c >> 10 & 63) << 5) | (c >> 3 & 31));
}

// A roof seen from above and in front: a trapezoid from the ridge down to the eaves.
void Roof(Image& img, int32_t cx, int32_t top, int32_t eaves, int32_t halfRidge, int32_t halfEaves, uint32_t colour) {
    // The half width grows linearly from ridge to eaves; max() keeps a roof of a single row from
    // dividing by zero. With top 12, eaves 36 and halves 4 and 22, row 24 gets 4 + 18 * 12 / 24 =
    // 13.
    for (int32_t y = top; y <= eaves; ++y) {
        const int32_t half = halfRidge + (halfEaves - halfRidge) * (y - top) / std::max(eaves - top, 1);
        // The ink row is one pixel wider at each side than the coloured row painted over it, which
        // leaves the outline.
        Rect(img, cx - half - 1, y, 2 * half + 2, 1, kInk);
        Rect(img, cx - half, y, 2 * half, 1, Shade(colour, 190 + ((y - top) % 4) * 16));
    }
    Rect(img, cx - halfRidge, top, 2 * halfRidge, 2, Shade(colour, 290));
}

// A hall: a front wall with posts and a door under a roof.
void Hall(Image& img, int32_t cx, int32_t bottom, int32_t half, int32_t wallH, int32_t roofH, uint32_t wall, uint32_t roof,
          bool lit) {
    // Everything is measured upwards from bottom, so halls can be stacked by lowering that value.
    // Later parts cover earlier ones: the door hides posts behind it, and the roof hides the top
    // of the wall.
    const int32_t wallTop = bottom - wallH;
    Rect(img, cx - half - 1, wallTop - 1, 2 * half + 2, wallH + 2, kInk);
    Rect(img, cx - half, wallTop, 2 * half, wallH, wall);
    for (int32_t x = cx - half + 8; x < cx + half - 4; x += 14) Rect(img, x, wallTop, 3, wallH, kTimberDark);
    Rect(img, cx - 7, bottom - wallH * 2 / 3, 14, wallH * 2 / 3, kTimberDark);
    // Windows are tried every 28 pixels, and one starting within 12 pixels of the centre is
    // dropped because the door is there. A half width of 44 tries offsets -30, -2 and 26 and drops
    // -2.
    if (lit)
        for (int32_t x = cx - half + 14; x < cx + half - 10; x += 28)
            if (std::abs(x - cx) > 12) Rect(img, x, wallTop + 4, 7, 6, kLamp);
    // The eaves overhang the wall by 8 pixels on each side and reach two rows below its top, so no
    // gap shows between roof and wall.
    Roof(img, cx, wallTop - roofH, wallTop + 2, half - 10, half + 8, roof);
}

// (x, y) is the top of the pole, which runs down h pixels; the cloth hangs to its right and needs
// 14 pixels of room there.
void Flag(Image& img, int32_t x, int32_t y, int32_t h, uint32_t colour) {
    Line(img, x, y, x, y + h, 2, kInk);
    Rect(img, x + 1, y, 14, 9, kInk);
    Rect(img, x + 2, y + 1, 12, 7, colour);
}

// Has to be drawn before the building, which then covers the part of the translucent ellipse that
// lies behind it.
void Shadow(Image& img, int32_t cx, int32_t bottom, int32_t half) {
    Ellipse(img, cx, bottom - 4, half + 12, 10, Argb(90, 0, 0, 0));
}

// An empty site: a plot of trodden earth marked by stakes and a rope.
void EmptySite(Image& img) {
    Ellipse(img, 80, 104, 70, 20, Argb(120, 120, 96, 66));
    Rect(img, 24, 86, 112, 36, Argb(140, 190, 166, 120));
    Box(img, 24, 86, 112, 36, 1, Argb(200, 110, 84, 50));
    // Six stakes, at the corners and the middle of the long sides; each begins 8 rows above the
    // given y and ends just below it.
    for (int32_t x : {24, 79, 134})
        for (int32_t y : {84, 120}) Rect(img, x, y - 8, 3, 10, kTimberDark);
    Rect(img, 100, 64, 3, 26, kTimberDark);
    Rect(img, 90, 60, 24, 12, kTimber);
    Box(img, 90, 60, 24, 12, 1, kInk);
}

// A construction: a half-built hall in scaffolding, timber stacked beside it.
void Construction(Image& img) {
    Shadow(img, 80, 124, 56);
    Rect(img, 28, 84, 104, 38, Argb(255, 200, 178, 140));
    Box(img, 28, 84, 104, 38, 1, kInk);
    for (int32_t x = 24; x <= 136; x += 22) Line(img, x, 122, x, 40, 2, kTimber);
    for (int32_t y = 52; y <= 110; y += 20) Line(img, 22, y, 138, y, 2, kTimber);
    Line(img, 24, 118, 134, 44, 1.5, kTimberDark);
    Line(img, 24, 44, 134, 118, 1.5, kTimberDark);
    // Planks 4 pixels high at a pitch of 5 leave a gap between them. They are drawn last so that
    // the stack stands in front of the scaffolding.
    for (int32_t k = 0; k < 4; ++k) Rect(img, 112, 110 - 5 * k, 40, 4, k % 2 ? kTimber : kTimberDark);
}

// A facility's building: the kind's shape in its colour; the level-5 form larger with a
// gold roof and a banner; at work with its lamps lit.
void FacilityBuilding(Image& img, int32_t kind, bool top, bool working) {
    const uint32_t c = FacilityKindColour(kind);
    // An ordinary roof is tile tinted one third towards the kind's colour, while the level-5 gold
    // replaces the tint altogether. The kind then shows only in its shape and in any awnings or
    // flags painted in c.
    const uint32_t roof = top ? kGoldRoof : Shade(Mix(kTile, c, 1, 3), 256);
    // Added to a hall's half width, so the full value widens the building by 16 pixels. The
    // barracks take half of it: 62 + 4 = 66, and with the eaves 74 to each side of x 80, which
    // stays inside the 160-pixel picture.
    const int32_t grow = top ? 8 : 0;
    const int32_t bottom = 122;
    Shadow(img, 80, bottom, 58 + grow / 2);
    switch (kind) {
        case 0: {  // market: two stalls with striped awnings before a store
            // The store stands 18 rows further up than the other buildings, and the stalls are
            // painted after it so that they cover its foot.
            Hall(img, 80, bottom - 18, 44 + grow, 30, 22, kPlaster, roof, working);
            for (int32_t s = 0; s < 2; ++s) {
                const int32_t x0 = 22 + s * 64;
                for (int32_t k = 0; k < 6; ++k) Rect(img, x0 + 8 * k, 92, 8, 12, k % 2 ? kPlaster : c);
                Box(img, x0, 92, 48, 12, 1, kInk);
                Rect(img, x0 + 4, 104, 40, 14, kTimber);
                Rect(img, x0 + 8, 106, 10, 6, Argb(255, 200, 70, 50));
                Rect(img, x0 + 24, 106, 10, 6, Argb(255, 230, 200, 90));
            }
            break;
        }
        case 1: {  // farm: a thatched barn and furrowed field beside it
            // The field comes first because the larger level-5 barn reaches over its right end.
            for (int32_t k = 0; k < 6; ++k) Rect(img, 8, 86 + 6 * k, 40, 3, Argb(255, 120 + k * 4, 150, 70));
            Hall(img, 96, bottom, 46 + grow, 40, 34, Argb(255, 200, 170, 120), top ? kGoldRoof : Argb(255, 196, 164, 80), working);
            break;
        }
        case 2: {  // barracks: a long hall with a banner and a spear rack
            Hall(img, 80, bottom, 62 + grow / 2, 34, 28, Argb(255, 210, 196, 176), roof, working);
            Flag(img, 136, 24, 60, c);
            for (int32_t x = 12; x < 30; x += 5) Line(img, x, 120, x, 84, 1.5, kTimberDark);
            break;
        }
        case 3: {  // workshop: a hall with a chimney and an anvil
            Hall(img, 74, bottom, 52 + grow, 38, 30, Argb(255, 196, 180, 160), roof, working);
            Rect(img, 104, 28, 12, 36, kInk);
            // The brick ends on the same row as the ink behind it, so no dark line crosses the
            // roof where the chimney meets it.
            Rect(img, 106, 30, 8, 34, Argb(255, 150, 110, 90));
            Rect(img, 128, 108, 22, 8, kInk);
            Rect(img, 132, 116, 10, 6, kInk);
            break;
        }
        case 4: {  // strategy office: a hall of two storeys
            Hall(img, 80, bottom, 54 + grow, 30, 16, kPlaster, roof, working);
            // The upper storey's base is the lower roof's ridge: 122 less 30 of wall and 16 of
            // roof is 76, which is bottom - 46. Changing the lower hall's heights means changing
            // this offset too.
            Hall(img, 80, bottom - 46, 38 + grow, 24, 24, kPlaster, roof, working);
            break;
        }
        case 5: {  // research: a tower of three roofs
            // Drawn from the ground up, so each tier stands in front of the roof below it. Each
            // tier sits 30 rows higher and is 11 pixels narrower on each side: half widths 44, 33
            // and 22 before any growth.
            for (int32_t tier = 0; tier < 3; ++tier) {
                const int32_t half = 44 - tier * 11 + grow / 2;
                Hall(img, 80, bottom - tier * 30, half, 18, 14, kPlaster, roof, working);
            }
            Line(img, 80, 6, 80, 26, 2, top ? kGoldRoof : kInk);
            break;
        }
        case 6: {  // talent: a gate house with banners either side
            Hall(img, 80, bottom, 48 + grow, 40, 30, Argb(255, 216, 200, 190), roof, working);
            Flag(img, 20, 40, 70, c);
            Flag(img, 140, 40, 70, c);
            break;
        }
        // Kind 7, but also any other value not listed above; the caller in DrawCityBuilding passes
        // 0-7 only.
        default: {  // patrol: a watch tower beside a guard room
            Hall(img, 56, bottom, 40 + grow / 2, 30, 24, Argb(255, 206, 190, 170), roof, working);
            Rect(img, 110, 34, 30, 88, kInk);
            Rect(img, 112, 36, 26, 86, kTimber);
            for (int32_t y = 44; y < 118; y += 16) Line(img, 112, y, 138, y + 12, 1.5, kTimberDark);
            Roof(img, 125, 12, 36, 4, 22, roof);
            Flag(img, 125, 0, 14, c);
            break;
        }
    }
    if (top) Flag(img, 20, 6, 40, Argb(255, 230, 60, 50));
    // A variant sets at most one of top and working, so a building at work keeps its ordinary roof
    // and size.
    if (working) {
        // Smoke or sparks of work over the roof, and a lantern at the door.
        for (int32_t k = 0; k < 3; ++k) Ellipse(img, 60 + 18 * k, 18 - 4 * k, 7, 5, Argb(110, 230, 226, 220));
        Ellipse(img, 80, bottom - 36, 4, 5, kLamp);
    }
}

// The base picture's colour of a pixel from its ground and a repeatable grain.
uint32_t GroundColour(const world::CityMapDesign& d, CityGround g, int32_t x, int32_t y, bool inside, double river) {
    // The noise depends on position and design alone, so a design comes out the same on every run.
    // The remainder is made signed before 12 is taken off, giving a grain of -12 to 11 instead of
    // wrapping below zero.
    const uint32_t n = Noise(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 11u + static_cast<uint32_t>(d.design));
    const int32_t grain = static_cast<int32_t>(n % 24) - 12;
    switch (g) {
        case CityGround::Water: {
            // river is the distance from the river's middle line, so this runs from 0 there to 1
            // at the half width, and the colour lightens towards the banks in sixteenths.
            const double depth = river / d.riverHalfWidth;
            const uint32_t c = Mix(Argb(255, 60, 100, 140), Argb(255, 90, 140, 170), static_cast<uint32_t>(depth * 16), 16);
            return ((x / 3 + y * 2) % 37 == 0) ? Shade(c, 300) : Shade(c, 256 + grain / 2);
        }
        case CityGround::Bridge: {
            // riverSide 0 or 1 means the river runs left to right, so the bridge is walked up and
            // down and its plank joints are rows. Otherwise they are columns. The test has to
            // match the one in DrawCityBasePicture.
            const bool across = d.riverSide <= 1;
            const int32_t along = across ? y : x;
            return along % 7 == 0 ? kTimberDark : Shade(kTimber, 256 + grain);
        }
        case CityGround::Wall: {
            // Stones of 18 x 10 pixels, with each course shifted by half a stone: the upright
            // joints are at x 0, 18, 36 in the first course and at 9, 27 in the second.
            const bool joint = y % 10 == 0 || (x + (y / 10) * 9) % 18 == 0;
            return joint ? Argb(255, 96, 92, 86) : Shade(Argb(255, 168, 162, 150), 256 + grain);
        }
        case CityGround::Gate: return (x + y) % 6 == 0 ? kInk : Shade(Argb(255, 110, 70, 40), 256 + grain);
        case CityGround::Road: return Shade(Argb(255, 212, 198, 162), 256 + grain / 2);  // paler than the plots
        case CityGround::Site: return Shade(Argb(255, 186, 160, 118), 256 + grain / 2);
        case CityGround::Wood: return Shade(Argb(255, 52, 90, 48), 256 + grain * 2);
        default: break;
    }
    // Yards and outer fields are the same ground type, and only the position relative to the wall
    // tells them apart.
    if (inside) return Shade(Argb(255, 150, 158, 104), 256 + grain);  // yards
    // Fields outside the wall: bands of crops in 96-pixel plots.
    const uint32_t plot = Noise(static_cast<uint32_t>(x / 96), static_cast<uint32_t>(y / 96), 5u + static_cast<uint32_t>(d.design));
    const uint32_t base = plot < 80 ? Argb(255, 128, 154, 80) : plot < 160 ? Argb(255, 156, 160, 90) : Argb(255, 118, 140, 86);
    const bool furrow = plot < 160 && ((plot % 2 ? x : y) % 8) < 2;
    return Shade(base, 256 + grain + (furrow ? -30 : 0));
}

void House(Image& img, int32_t x, int32_t y, uint32_t seed) {
    const uint32_t n = Noise(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed);
    // At most 45 x 25 pixels, and the shadow reaches 47 right and 28 down from the corner. The
    // clearance test in DrawCityBasePicture covers 50 and 30, so a larger house needs a larger
    // test.
    const int32_t w = 30 + static_cast<int32_t>(n % 16), h = 18 + static_cast<int32_t>(n % 8);
    Rect(img, x + 3, y + 4, w, h, Argb(80, 0, 0, 0));
    Rect(img, x, y, w, h, kInk);
    Rect(img, x + 1, y + 1, w - 2, h - 2, n % 3 == 0 ? Argb(255, 120, 96, 80) : Argb(255, 96, 92, 100));
    Rect(img, x + 1, y + h / 2, w - 2, 1, Argb(255, 60, 56, 60));
}

void Tree(Image& img, int32_t x, int32_t y, uint32_t n) {
    // A radius of 9 to 14. With the shadow's offset a tree reaches about 18 pixels right and 17
    // down, within the 20 that the caller tests for streets.
    const double r = 9 + n % 6;
    Ellipse(img, x + 4, y + 5, r, r * 0.8, Argb(90, 0, 0, 0));
    Ellipse(img, x, y, r, r, Argb(255, 40, 76, 40));
    Ellipse(img, x - r / 3, y - r / 3, r / 2, r / 2, Argb(255, 70, 116, 60));
}

// The town's streets of a design: the roads of every layout drawn on it, each as wide as
// the band its walkers keep to (its width on both sides of its axis), marked as road in
// the picture's ground (planks where a road crosses the water, a gate where it passes the
// wall). The building sites keep their plots.
void MarkTownStreets(const world::CityMapDesign& d, std::vector<CityGround>& ground) {
    const int32_t W = world::kCityPictureWidth, H = world::kCityPictureHeight;
    // Picture pixel <-> cell: x = 15 (cx - 64), y = 45 (cy - 64) / 4.
    const auto cellX = [](double px) { return px / 15.0 + world::kCityFirstCell; };
    // Distances are measured in cells, not pixels, because a cell is 15 pixels wide but only 11.25
    // high. A road of one width therefore looks narrower on the picture when it runs left to
    // right.
    const auto cellY = [](double py) { return py * 4.0 / 45.0 + world::kCityFirstCell; };
    for (int32_t k = 0; k < world::kCityLayoutCount; ++k) {
        // Several layouts can share a design, and the streets of all of them go onto its one
        // picture.
        if (world::CityDesignOfLayout(k) != d.design) continue;
        const TownLayout* layout = GetTownLayout(k);
        if (!layout) continue;
        for (const TownRoadRecord& r : layout->roads) {
            // Skips a road that names a junction outside the table. The signs are tested before
            // the casts, since a negative index would turn into a huge unsigned one.
            if (r.first < 0 || r.second < 0 || static_cast<std::size_t>(r.first) >= layout->junctions.size() ||
                static_cast<std::size_t>(r.second) >= layout->junctions.size())
                continue;
            const TownJunctionRecord& a = layout->junctions[static_cast<std::size_t>(r.first)];
            const TownJunctionRecord& b = layout->junctions[static_cast<std::size_t>(r.second)];
            // In cells.
            const double ax = a.x / double(kTownCellUnits), ay = a.y / double(kTownCellUnits);
            const double bx = b.x / double(kTownCellUnits), by = b.y / double(kTownCellUnits);
            // The reach to each side of the axis, in cells: a width of 50 gives 1.0, which is 15
            // pixels sideways or 11.25 up and down.
            const double half = r.width / 50.0;
            const double vx = bx - ax, vy = by - ay, len2 = vx * vx + vy * vy;
            // The road's bounding box in pixels, with 2 spare pixels against the rounding of the
            // casts. The clamps to the picture also keep the index into ground within range.
            const int32_t x0 = std::max(0, static_cast<int32_t>(15 * (std::min(ax, bx) - half - world::kCityFirstCell)) - 2);
            const int32_t x1 = std::min(W - 1, static_cast<int32_t>(15 * (std::max(ax, bx) + half - world::kCityFirstCell)) + 2);
            const int32_t y0 = std::max(0, static_cast<int32_t>(11.25 * (std::min(ay, by) - half - world::kCityFirstCell)) - 2);
            const int32_t y1 = std::min(H - 1, static_cast<int32_t>(11.25 * (std::max(ay, by) + half - world::kCityFirstCell)) + 2);
            for (int32_t y = y0; y <= y1; ++y)
                for (int32_t x = x0; x <= x1; ++x) {
                    const double px = cellX(x + 0.5) - ax, py = cellY(y + 0.5) - ay;
                    // The nearest point on the axis, as a fraction from a to b. Clamping it gives
                    // the road round ends, so streets meeting at a junction join without a notch.
                    // Two junctions at the same place give length 0, and the road becomes a disc
                    // round a.
                    const double t = len2 > 0 ? std::clamp((px * vx + py * vy) / len2, 0.0, 1.0) : 0.0;
                    const double ex = px - t * vx, ey = py - t * vy;
                    if (ex * ex + ey * ey > half * half) continue;
                    CityGround& g = ground[static_cast<std::size_t>(y) * static_cast<std::size_t>(W) + static_cast<std::size_t>(x)];
                    // Makes the result independent of the order of the roads. Without it a second
                    // road over the same pixels would find Bridge or Gate instead of Water or Wall
                    // and turn them into plain road.
                    if (g == CityGround::Site || g == CityGround::Road || g == CityGround::Bridge || g == CityGround::Gate) continue;
                    g = g == CityGround::Water ? CityGround::Bridge : g == CityGround::Wall ? CityGround::Gate : CityGround::Road;
                }
        }
    }
}

}  // namespace

int32_t CityBuildingVariantOfKind(int32_t kind) {
    // This is only the offset within a block; the caller adds 2, 12 or 22 for the form it wants.
    return kind >= 0 && kind < kCityFacilityKinds ? kVariantOfKind[kind] : -1;
}

int32_t CityBuildingKindOfVariant(int32_t v, bool* top, bool* working) {
    // Both flags are cleared before any return, so they are defined for the empty site, a
    // construction and unused variants too. Either pointer may be null.
    if (top) *top = false;
    if (working) *working = false;
    if (v == 0) return -1;
    if (v == 1) return -2;
    // Searches the three blocks for the variant. 28 is 22 + 6, so kind 5 at work; 7 would need
    // offset 5, which no kind has, and ends as -3.
    for (int32_t base : {2, 12, 22})
        for (int32_t k = 0; k < kCityFacilityKinds; ++k)
            if (v == base + kVariantOfKind[k]) {
                if (top) *top = base == 12;
                if (working) *working = base == 22;
                return k;
            }
    return -3;
}

Image DrawCityBuilding(int32_t variant) {
    Image img(world::kCityBuildingWidth, world::kCityBuildingHeight, 0);
    bool top = false, working = false;
    const int32_t kind = CityBuildingKindOfVariant(variant, &top, &working);
    // Both -1 and -3 fall through to the empty site, so every variant number yields a picture.
    if (kind == -2) Construction(img);
    else if (kind >= 0) FacilityBuilding(img, kind, top, working);
    else EmptySite(img);
    return img;
}

Image CityBuildingDepth(const Image& picture) {
    Image d(picture.width, picture.height, 0);
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x)
            if (picture.At(x, y) >> 24) d.At(x, y) = 1 + (picture.height - 1 - y);
    return d;
}

Bytes MakeCityBuildingArchive() {
    MarkerArt art;
    // Pictures and depths are filled in step, so the variant number is the index in both lists.
    for (int32_t v = 0; v < world::kCityPointVariants; ++v) {
        art.pictures.push_back(DrawCityBuilding(v));
        art.depths.push_back(CityBuildingDepth(art.pictures.back()));
    }
    return WriteMarkerArchive(art);
}

std::vector<uint16_t> DrawCityBasePicture(const world::CityMapDesign& d) {
    const int32_t W = world::kCityPictureWidth, H = world::kCityPictureHeight;
    Image img(static_cast<uint32_t>(W), static_cast<uint32_t>(H));
    std::vector<CityGround> ground(static_cast<std::size_t>(W) * static_cast<std::size_t>(H));
    // The river's middle line once per position along it.
    const bool across = d.riverSide <= 1;
    // One entry per column when the river runs left to right, otherwise one per row. It is worked
    // out in advance because two passes over all the pixels read it.
    std::vector<double> middle(static_cast<std::size_t>(across ? W : H));
    for (std::size_t i = 0; i < middle.size(); ++i) middle[i] = world::CityRiverMiddle(d, static_cast<double>(i));
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            const double river = across ? std::abs(y - middle[static_cast<std::size_t>(x)]) : std::abs(x - middle[static_cast<std::size_t>(y)]);
            const CityGround g = world::CityGroundAt(d, x, y, river);
            ground[static_cast<std::size_t>(y) * static_cast<std::size_t>(W) + static_cast<std::size_t>(x)] = g;
        }
    // Belongs between the two passes: it needs the wall, water and sites already classified, and
    // the colours, edges, houses and trees below all read the streets it marks.
    MarkTownStreets(d, ground);
    for (int32_t y = 0; y < H; ++y)
        for (int32_t x = 0; x < W; ++x) {
            const bool inside = x > d.wall.x && x < d.wall.x + d.wall.w && y > d.wall.y && y < d.wall.y + d.wall.h;
            const double river = across ? std::abs(y - middle[static_cast<std::size_t>(x)]) : std::abs(x - middle[static_cast<std::size_t>(y)]);
            img.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) =
                GroundColour(d, ground[static_cast<std::size_t>(y) * static_cast<std::size_t>(W) + static_cast<std::size_t>(x)], x, y,
                             inside, river);
        }
    auto at = [&](int32_t x, int32_t y) {
        // Outside the picture counts as field, so the tests around houses and trees can run past
        // the border without reading outside the array.
        return x < 0 || y < 0 || x >= W || y >= H ? CityGround::Field
                                                  : ground[static_cast<std::size_t>(y) * static_cast<std::size_t>(W) + static_cast<std::size_t>(x)];
    };
    // Edges: a dark rim where the wall meets the ground below it, banks along the river,
    // a border round each site's plot.
    for (int32_t y = 1; y < H - 1; ++y)
        for (int32_t x = 1; x < W - 1; ++x) {
            // Neighbours are read from the ground map and only the image is changed, so an edge
            // already painted cannot affect the next pixel.
            const CityGround g = at(x, y);
            const CityGround below = at(x, y + 1), right = at(x + 1, y), above = at(x, y - 1), left = at(x - 1, y);
            uint32_t& p = img.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
            // Wall and gate count as one structure, so no rim is drawn between them; only the
            // lower edge is darkened.
            if ((g == CityGround::Wall || g == CityGround::Gate) && below != CityGround::Wall && below != CityGround::Gate)
                p = Argb(255, 60, 56, 52);
            else if (g == CityGround::Water && (below != CityGround::Water || above != CityGround::Water ||
                                                right != CityGround::Water || left != CityGround::Water))
                p = Argb(255, 110, 96, 70);
            else if (g == CityGround::Site && (below != g || above != g || right != g || left != g))
                p = Argb(255, 120, 96, 62);
            else if (g == CityGround::Road && (below == CityGround::Field || above == CityGround::Field))
                p = Shade(p, 210);
        }
    // Houses in the yards inside the wall and trees in the woods outside.
    for (int32_t y = d.wall.y + 24; y < d.wall.y + d.wall.h - 40; y += 34)
        for (int32_t x = d.wall.x + 24; x < d.wall.x + d.wall.w - 50; x += 52) {
            // Shifts the house 0 to 8 pixels right to break up the grid. The clearance test and
            // the drawing both use hx, while the noise draws stay tied to the grid position.
            const int32_t hx = x + static_cast<int32_t>(Noise(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 21) % 9);
            bool clear = true;
            // Every pixel of the house and its shadow on open yard (no street under it).
            for (int32_t yy = y - 4; yy <= y + 30 && clear; ++yy)
                for (int32_t xx = hx - 4; xx <= hx + 50 && clear; ++xx) clear = at(xx, yy) == CityGround::Field;
            // A draw of 200 or more leaves a clear plot empty.
            if (clear && Noise(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 23) < 200) House(img, hx, y, 31u + static_cast<uint32_t>(d.design));
        }
    for (int32_t y = 8; y < H; y += 22)
        for (int32_t x = 8 + (y / 22 % 2) * 11; x < W; x += 22)
            if (at(x, y) == CityGround::Wood) {
                // No crown or shadow over a street.
                bool clear = true;
                // Testing every second pixel each way takes 361 reads a tree instead of 1369. Only
                // Road is looked for, so a crown may reach over a bridge or a gate.
                for (int32_t yy = y - 16; yy <= y + 20 && clear; yy += 2)
                    for (int32_t xx = x - 16; xx <= x + 20 && clear; xx += 2) clear = at(xx, yy) != CityGround::Road;
                if (clear) Tree(img, x, y, Noise(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 17));
            }
    // Gate houses: a roof over each gate.
    for (const world::CityRect& g : d.gates) {
        // The gate's own direction, hiding the river's across inside this loop. A gate wider than
        // it is high gets a roof of 80 x 32 pixels, any other one of 32 x 80.
        const bool across = g.w > g.h;
        const int32_t cx = g.x + g.w / 2, cy = g.y + g.h / 2;
        const int32_t hw = across ? 40 : 16, hh = across ? 16 : 40;
        Rect(img, cx - hw - 1, cy - hh - 1, 2 * hw + 2, 2 * hh + 2, kInk);
        Rect(img, cx - hw, cy - hh, 2 * hw, 2 * hh, kTile);
        // The ridge, two pixels wide, along the roof's longer side.
        Rect(img, across ? cx - hw : cx - 1, across ? cy - 1 : cy - hh, across ? 2 * hw : 2, across ? 2 : 2 * hh, Shade(kTile, 300));
    }
    std::vector<uint16_t> out(img.pixels.size());
    for (std::size_t i = 0; i < out.size(); ++i) out[i] = To565(img.pixels[i]);
    return out;
}

std::map<int32_t, std::shared_ptr<const Bytes>> MakeCityMapPictures() {
    // Sized before any thread starts and never resized after that. Each design writes only its own
    // slot, so the threads need no lock.
    std::vector<std::shared_ptr<const Bytes>> bases(world::kCityDesignCount);
    auto draw = [&](int32_t design) {
        bases[static_cast<std::size_t>(design)] =
            std::make_shared<const Bytes>(WriteBattleBasePicture(DrawCityBasePicture(world::MakeCityDesign(design))));
    };
    std::vector<std::thread> pool;
    // Design 0 is drawn on the calling thread, which then builds the archive while the others
    // work. Whatever draw reads, the street tables included, is read by several threads at once.
    for (int32_t design = 1; design < world::kCityDesignCount; ++design) pool.emplace_back(draw, design);
    draw(0);
    const auto archive = std::make_shared<const Bytes>(MakeCityBuildingArchive());
    // Open ground everywhere: the buildings stand on the markers with their own depth.
    const auto depth = std::make_shared<const Bytes>(WriteBattleWords(
        std::vector<uint32_t>(static_cast<std::size_t>(world::kCityDepthWidth) * world::kCityDepthHeight, kOpenGroundDepth)));
    // Must come before the loop below, which reads bases, and before the function returns, since
    // the threads hold references to its locals.
    for (std::thread& t : pool) t.join();
    std::map<int32_t, std::shared_ptr<const Bytes>> out;
    for (int32_t k = 0; k < world::kCityLayoutCount; ++k) {
        // Copies a pointer, not the picture, so layouts of one design share the same bytes. The
        // depth entries all share a single buffer in the same way.
        out[world::kCityBaseFirst + k] = bases[static_cast<std::size_t>(world::CityDesignOfLayout(k))];
        out[world::kCityDepthFirst + k] = depth;
    }
    out[world::kCityBuildingArchive] = archive;
    return out;
}

}  // namespace restools
