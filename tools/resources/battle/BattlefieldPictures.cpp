/*
 * Paints battlefield pictures from a map design and hands them out as bytes keyed by resource id.
 * The design's terrain codes first become one look per cell; those looks then steer the ground
 * texture, the tree crowns, the depth, the overlay and the mini map. The base picture comes first,
 * together with a record of which cell each pixel shows, and the later pictures are derived from
 * that pair. The deployment overview takes a separate path from the same looks and colours. Map
 * codes that share a design share one set of bytes, so each distinct design is drawn once per kind
 * of output.
 */
#include "tools/resources/battle/BattlefieldPictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>
#include <tuple>

#include "battle/field/StageMarkers.h"
#include "tools/resources/battle/BattleArtDraw.h"

namespace restools {

namespace {

using battleart::Noise;

constexpr int32_t kCells = 256;
// A cell is 12 x 10 pixels, and a cell on layer n is drawn 24 * n pixels higher. With cy = 10 on
// layer 2 the top row is 64 + 100 - 48 = 116.
constexpr int32_t kCellW = 12, kCellH = 10, kTop = 64, kLayerRise = 24;

// Map codes 0-44: terrain number; the battle's own table of layouts.
constexpr int32_t kTerrainOfMap[45] = {2, 3, 7, 10, 4, 20, 5, 6, 12, 1, 9, 11, 16, 10, 14, 15, 3, 7, 12, 13, 17, 11, 5,
                                       6, 10, 8, 4, 1, 19, 13, 9, 6, 3, 5, 8, 21, 22, 9, 18, 23, 24, 25, 26, 27, 2};
// This table and the three below are indexed by the same map code and must stay in step. Code 0
// gives base 749, depth 839, overlay 794 and mini map 1073.
constexpr int32_t kBase[45] = {749, 750, 754, 757, 751, 767, 752, 753, 759, 748, 756, 758, 763, 784, 531,
                               762, 777, 781, 786, 787, 764, 785, 789, 790, 792, 755, 778, 775, 766, 760,
                               783, 780, 788, 779, 782, 768, 769, 791, 765, 770, 771, 772, 773, 774, 776};
constexpr int32_t kDepth[45] = {839, 840, 844, 847, 841, 857, 842, 843, 849, 838, 846, 848, 853, 874, 851,
                                852, 867, 871, 876, 877, 854, 875, 879, 880, 882, 845, 868, 865, 856, 850,
                                873, 870, 878, 869, 872, 858, 859, 881, 855, 860, 861, 862, 863, 864, 866};
constexpr int32_t kOverlay[45] = {794, 795, 799, 802, 796, 812, 797, 798, 804, 793, 801, 803, 808, 829, 806,
                                  807, 822, 826, 831, 832, 809, 830, 834, 835, 837, 800, 823, 820, 811, 805,
                                  828, 825, 833, 824, 827, 813, 814, 836, 810, 815, 816, 817, 818, 819, 821};
constexpr int32_t kMini[45] = {1073, 1074, 1078, 1081, 1075, 1091, 1076, 1077, 1083, 1072, 1080, 1082, 1087, 1108, 1085,
                               1086, 1101, 1105, 1110, 1111, 1088, 1109, 1113, 1114, 1116, 1079, 1102, 1099, 1090, 1084,
                               1107, 1104, 1112, 1103, 1106, 1092, 1093, 1115, 1089, 1094, 1095, 1096, 1097, 1098, 1100};
// Map codes 45-49, one entry each, in the field order base, depth, overlay, mini map.
constexpr BattlefieldPictureIds kDemo[5] = {{54, 60, 57, 81}, {55, 61, 58, 82}, {56, 62, 59, 83},
                                            {604, 620, 606, 622}, {605, 621, 607, 623}};

// The ground grid's height class (the projection layer a cell is drawn on) and level by
// terrain code.
constexpr int8_t kClassOf[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 2, 0, 0, 0, 1, 1, 1, 2, 2, 0, 0, 0, 2, 2, 0, 0, 0, 0, 2, 0, 0, 0, 2};
// The level steers colour and outlines and does not move a cell; the lift comes from the class
// table alone. Code 9 has class 2 but level 4, code 14 has 1 in both.
constexpr int8_t kLevelOf[32] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 4, 0, 0, 0, 3, 1, 2, 1, 2, 0, 0, 0, 2, 1, 0, 0, 0, 0, 4, 3, 2, 1, 4};

// Road and Rock do not come from a terrain code directly: CellLooks derives them from Bridge,
// Grass and Wall by looking at the surroundings.
enum class Look { Grass, Camp, FortGround, Wood, Marsh, Water, Ford, Bridge, Road, Gate, Wall, Rock, Ramp, Void };

// The mask keeps the low five bits, so code 39 reads as 7 and gives Wood. Codes without a case,
// the raised ones of kClassOf among them, become Grass.
Look LookOf(uint8_t code) {
    switch (code & 31) {
        case 1: case 2: return Look::Camp;
        case 3: return Look::FortGround;
        case 5: return Look::Bridge;
        case 6: case 23: return Look::Marsh;
        case 7: case 24: return Look::Wood;
        case 8: case 12: return Look::Water;
        case 10: return Look::Ford;
        case 11: return Look::Gate;
        case 18: case 20: return Look::Ramp;
        case 19: case 25: case 26: return Look::Wall;
        case 0: return Look::Void;
        default: return Look::Grass;
    }
}

// Holds a reference, so the design must outlive it. Cells are stored column by column (cx * 256 +
// cy), the order the looks use too. Coordinates are clamped, so a neighbour beyond the border
// answers with the border cell itself and no slope or bank appears there.
struct Terrain {
    const world::BattleMapDesign& d;
    uint8_t Code(int32_t cx, int32_t cy) const {
        cx = std::clamp(cx, 0, kCells - 1);
        cy = std::clamp(cy, 0, kCells - 1);
        return d.terrain[static_cast<std::size_t>(cx) * kCells + static_cast<std::size_t>(cy)];
    }
    int32_t Height(int32_t cx, int32_t cy) const {
        cx = std::clamp(cx, 0, kCells - 1);
        cy = std::clamp(cy, 0, kCells - 1);
        return d.heights[static_cast<std::size_t>(cx) * kCells + static_cast<std::size_t>(cy)];
    }
    int32_t Layer(int32_t cx, int32_t cy) const { return kClassOf[Code(cx, cy) & 31]; }
};

// Per cell what it shows: rock inside a broad block of wall codes (mountains), walls where
// the block is thin; bridges over water, roads elsewhere.
std::vector<Look> CellLooks(const Terrain& t) {
    std::vector<Look> looks(kCells * kCells);
    for (int32_t cx = 0; cx < kCells; ++cx)
        for (int32_t cy = 0; cy < kCells; ++cy) {
            Look l = LookOf(t.Code(cx, cy));
            // Counts wall codes in the 5 x 5 block around the cell; all 25 must match. A lone 5 x
            // 5 block away from the map's border therefore turns just its centre to rock, and a
            // wall four cells thick stays wall throughout. The count reads the codes, not the
            // looks, so the scan order does not matter.
            if (l == Look::Wall) {
                int32_t solid = 0;
                for (int32_t i = -2; i <= 2; ++i)
                    for (int32_t j = -2; j <= 2; ++j) solid += LookOf(t.Code(cx + i, cy + j)) == Look::Wall;
                if (solid == 25) l = Look::Rock;
            } else if (l == Look::Bridge) {
                // Searches four cells each way along both axes, not diagonally. A ford does not
                // count as water here, so a bridge code with nothing but fords nearby becomes
                // road.
                bool water = false;
                for (int32_t j = -4; j <= 4; ++j)
                    water = water || LookOf(t.Code(cx, cy + j)) == Look::Water || LookOf(t.Code(cx + j, cy)) == Look::Water;
                if (!water) l = Look::Road;
            }
            looks[static_cast<std::size_t>(cx) * kCells + static_cast<std::size_t>(cy)] = l;
        }
    // A road between the two camps, on open ground.
    std::vector<const world::PointRecord*> camps;
    // Takes the first two matching points in the design's order; with fewer than two no road is
    // laid.
    for (const world::PointRecord& p : t.d.points)
        if ((p.kind == 0 || p.kind == 8 || p.kind == 10) && camps.size() < 2) camps.push_back(&p);
    if (camps.size() == 2) {
        // The road is two cells wide and runs straight at the first camp's column plus 3. Camps at
        // rows 40 and 200 give rows 48-199; camps eight rows apart or fewer give none, as y0 then
        // reaches y1. Just Grass is replaced, so the road breaks at water, woods and walls and
        // leaves their looks intact.
        const int32_t x0 = camps[0]->cellX + 3, y0 = std::min(camps[0]->cellY, camps[1]->cellY) + 8;
        const int32_t y1 = std::max(camps[0]->cellY, camps[1]->cellY);
        for (int32_t cy = y0; cy < y1; ++cy)
            for (int32_t cx = x0; cx < x0 + 2; ++cx) {
                Look& l = looks[static_cast<std::size_t>(cx) * kCells + static_cast<std::size_t>(cy)];
                if (l == Look::Grass) l = Look::Road;
            }
    }
    return looks;
}

// t counts in 256ths of the way from a to b, so 0 keeps a.
uint32_t Blend(uint32_t a, uint32_t b, uint32_t t) { return Mix(a, b, t, 256); }

// Broad patches of lighter and darker ground (0-255): value noise on a 64 x 48 pixel grid.
uint32_t Patches(int32_t px, int32_t py) {
    // Splits the pixel into a grid square and the place inside it. The coordinates must not be
    // negative, since / and % would then round toward zero and break the blend.
    const int32_t gx = px / 64, gy = py / 48, fx = px % 64, fy = py % 48;
    auto v = [](int32_t x, int32_t y) { return static_cast<int32_t>(Noise(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 21)); };
    // Blends the four corner values, across with weights adding up to 64 and then down with
    // weights adding up to 48, hence the division by 64 * 48. At (96, 24) the square is (1, 0) and
    // each corner weighs a quarter.
    const int32_t top = v(gx, gy) * (64 - fx) + v(gx + 1, gy) * fx, bottom = v(gx, gy + 1) * (64 - fx) + v(gx + 1, gy + 1) * fx;
    return static_cast<uint32_t>((top * (48 - fy) + bottom * fy) / (64 * 48));
}

uint32_t LookColour(Look look, int32_t level) {
    uint32_t c = 0;
    switch (look) {
        case Look::Grass: c = Argb(255, 96, 142, 64); break;
        case Look::Camp: c = Argb(255, 170, 146, 100); break;
        case Look::FortGround: c = Argb(255, 150, 132, 100); break;
        case Look::Wood: c = Argb(255, 48, 92, 44); break;
        case Look::Marsh: c = Argb(255, 98, 112, 70); break;
        case Look::Water: c = Argb(255, 52, 98, 160); break;
        case Look::Ford: c = Argb(255, 100, 136, 160); break;
        case Look::Bridge: c = Argb(255, 150, 108, 62); break;
        case Look::Road: c = Argb(255, 176, 152, 110); break;
        case Look::Gate: c = Argb(255, 160, 150, 130); break;
        case Look::Ramp: c = Argb(255, 164, 140, 100); break;
        case Look::Wall: c = Argb(255, 150, 146, 138); break;
        case Look::Rock: c = Argb(255, 128, 118, 104); break;
        case Look::Void: c = Argb(255, 24, 22, 20); break;
    }
    // Higher levels a touch lighter and drier.
    return Blend(c, Argb(255, 200, 190, 150), static_cast<uint32_t>(std::clamp(level, 0, 4) * 14));
}

// The trees of the woods: one on each 9 x 8 pixel patch of a wood cell, jittered, of radius
// 3.5-6 pixels. Answers how deep inside a crown the point lies (0 outside, up to 255 at its
// middle) and whether it is on the crown's lit side (toward the top left).
struct Crown {
    int32_t depth = 0;
    bool lit = false;
};
// Depends on nothing but the looks and the position, so the ground's shadows and the overlay's
// crowns agree on where each tree stands though they are drawn in separate passes. Tree rows are
// counted from kTop without any layer rise; this fits because both wood codes, 7 and 24, are on
// layer 0 in kClassOf.
Crown CrownAt(const std::vector<Look>& looks, int32_t px, int32_t py) {
    Crown best;
    const int32_t gx = px / 9, gy = (py - kTop) / 8;
    // The eight neighbouring patches are searched too, because a jittered crown can reach over its
    // patch's border. Where crowns overlap, the deepest one wins.
    for (int32_t j = gy - 1; j <= gy + 1; ++j)
        for (int32_t i = gx - 1; i <= gx + 1; ++i) {
            if (i < 0 || j < 0) continue;
            const uint32_t n = Noise(static_cast<uint32_t>(i), static_cast<uint32_t>(j), 31);
            // The jitter moves the tree by -2 to 2 pixels from its patch's middle, on each axis.
            const int32_t tx = i * 9 + 4 + static_cast<int32_t>(n % 5) - 2, ty = kTop + j * 8 + 4 + static_cast<int32_t>(n / 5 % 5) - 2;
            const int32_t cx = tx / kCellW, cy = (ty - kTop) / kCellH;
            if (cx < 0 || cy < 0 || cx >= kCells || cy >= kCells) continue;
            // The cell under the tree's middle decides whether it exists, not the cell of the
            // pixel asked about.
            if (looks[static_cast<std::size_t>(cx) * kCells + static_cast<std::size_t>(cy)] != Look::Wood) continue;
            const double r = 3.5 + (n >> 8 & 7) * 0.35;
            // Stretching dy makes the crown slightly flatter than it is wide.
            const double dx = px - tx, dy = (py - ty) * 1.15, d = std::sqrt(dx * dx + dy * dy);
            if (d >= r) continue;
            // At half the radius the depth is 127. At the very rim it can round down to 0, which
            // the next test treats as no crown.
            const int32_t depth = static_cast<int32_t>(255 * (1 - d / r));
            if (depth > best.depth) best = {depth, dx + dy < -r * 0.3};
        }
    return best;
}

// The colour of one base pixel: the cell's look, its texture at (px, py) and its light.
uint32_t GroundPixel(const Terrain& t, const std::vector<Look>& looks, int32_t cx, int32_t cy, int32_t px, int32_t py,
                     int32_t fx, int32_t fy) {
    const uint8_t code = t.Code(cx, cy);
    const Look look = looks[static_cast<std::size_t>(cx) * kCells + static_cast<std::size_t>(cy)];
    const uint32_t n = Noise(static_cast<uint32_t>(px), static_cast<uint32_t>(py), 7);
    // Constant over 5 x 4 pixel blocks, while n changes per pixel; n2 gives patches and n gives
    // grain.
    const uint32_t n2 = Noise(static_cast<uint32_t>(px / 5), static_cast<uint32_t>(py / 4), 11);
    uint32_t c = LookColour(look, kLevelOf[code & 31]);
    switch (look) {
        case Look::Grass:
            c = battleart::Shade(c, static_cast<int32_t>(224 + n / 8 + n2 / 12 + Patches(px, py) / 8));
            if ((n & 63) == 0) c = battleart::Shade(c, 200);
            // A muddy bank along water.
            if ((LookOf(t.Code(cx, cy + 1)) == Look::Water && fy >= kCellH - 4 - static_cast<int32_t>(n2 & 1)) ||
                (LookOf(t.Code(cx, cy - 1)) == Look::Water && fy <= 2 + static_cast<int32_t>(n2 & 1)))
                c = battleart::Shade(Argb(255, 150, 128, 88), static_cast<int32_t>(220 + n / 8));
            break;
        case Look::Wood: {
            // The ground under the trees, dark, the trees' shadows darker (their crowns are the overlay's).
            const Crown crown = CrownAt(looks, px - 2, py - 2);
            c = crown.depth > 0 ? Argb(255, 28, 56, 26) : battleart::Shade(c, static_cast<int32_t>(200 + n / 6));
            break;
        }
        case Look::Marsh:
            // Using n2 makes the pools whole blocks instead of single specks.
            c = (n2 & 7) == 0 ? Argb(255, 70, 100, 110) : battleart::Shade(c, static_cast<int32_t>(220 + n / 6));
            break;
        case Look::Water: {
            // The crests repeat about every 9 rows and lean slowly across, one cycle in about 70
            // columns. The block noise shifts the phase so that they look broken.
            const double wave = std::sin(px * 0.09 + py * 0.7 + (n2 & 3));
            c = battleart::Shade(c, static_cast<int32_t>(236 + 24 * wave + n / 16));
            break;
        }
        case Look::Ford:
            c = (n & 15) == 0 ? Argb(255, 150, 140, 120) : battleart::Shade(c, static_cast<int32_t>(228 + n / 8));
            break;
        case Look::Bridge:
            // Planks across the way, a rail along each side of the deck.
            c = (py % 4 == 0) ? Argb(255, 80, 54, 30) : battleart::Shade(c, static_cast<int32_t>(236 + n / 12));
            if ((LookOf(t.Code(cx - 1, cy)) != Look::Bridge && fx < 2) || (LookOf(t.Code(cx + 1, cy)) != Look::Bridge && fx >= kCellW - 2))
                c = Argb(255, 60, 40, 22);
            break;
        case Look::Road:
        case Look::Gate:
            c = battleart::Shade(c, static_cast<int32_t>(228 + n / 8));
            break;
        case Look::Ramp:
            // A dark row at fy 0 and 5 gives two steps per cell. It uses fy, not py, so the steps
            // keep to the cell.
            c = fy % 5 == 0 ? battleart::Shade(c, 190) : battleart::Shade(c, static_cast<int32_t>(232 + n / 10));
            break;
        case Look::Wall: {
            // Stone blocks in courses, the mortar darker.
            const bool mortar = py % 6 == 0 || (px + (py / 6 % 2) * 5) % 10 == 0;
            c = mortar ? Argb(255, 88, 84, 78) : battleart::Shade(c, static_cast<int32_t>(236 + n / 10));
            break;
        }
        case Look::Rock:
            c = battleart::Shade(c, static_cast<int32_t>(200 + n2 / 3 + n / 10));
            break;
        case Look::Camp:
        case Look::FortGround:
            c = battleart::Shade(c, static_cast<int32_t>(232 + n / 10));
            break;
        case Look::Void:
            break;
    }
    // Light: higher ground brighter; the edge toward lower ground below it shaded as a slope.
    const int32_t h = t.Height(cx, cy);
    // Level 0 gives 240, level 1 gives 266 and level 2 gives 293 before the edges are applied.
    int32_t k = 240 + 40 * world::LevelOfGroundHeight(h) * 2 / 3;
    // The darkening grows over the cell's last five rows, from 36 at fy 5 to 76 at fy 9.
    if (t.Height(cx, cy + 1) < h && fy >= kCellH - 5) k -= 36 + 10 * (fy - (kCellH - 5));  // the slope down toward the viewer
    if (t.Height(cx, cy - 1) < h && fy <= 2) k += 40;                                     // the lit brow
    // Left edges brighten and right edges darken, matching the top left light of the tree crowns.
    if (t.Height(cx - 1, cy) < h && fx <= 2) k += 20;
    if (t.Height(cx + 1, cy) < h && fx >= kCellW - 3) k -= 30;
    return battleart::Shade(c, k);
}

// depth is the number of rows below the cliff's upper edge, so the face darkens toward its foot.
// The tallest drop, two layers, has rows 0-47 and takes 94 off at the bottom.
uint32_t CliffPixel(int32_t px, int32_t py, int32_t depth) {
    const uint32_t n = Noise(static_cast<uint32_t>(px), static_cast<uint32_t>(py), 3);
    return battleart::Shade(Argb(255, 120, 104, 84), static_cast<int32_t>(180 - depth * 2 + n / 10));
}

// Keeps the top 5, 6 and 5 bits of red, green and blue and drops the alpha. The grass colour (96,
// 142, 64) becomes 12, 35 and 8, packed as 0x6468.
uint16_t To565(uint32_t c) {
    return static_cast<uint16_t>(((c >> 19 & 31) << 11) | ((c >> 10 & 63) << 5) | (c >> 3 & 31));
}

// Scales each part so that its largest value returns to 255. The low bits stay lost: 0x6468 comes
// back as (98, 141, 65).
uint32_t From565(uint16_t v) {
    const uint32_t r = (v >> 11 & 31) * 255 / 31, g = (v >> 5 & 63) * 255 / 63, b = (v & 31) * 255 / 31;
    return Argb(255, r, g, b);
}

// These looks hide figures in the depth picture. The codes behind them are all on layer 0, which
// the overlay's row arithmetic relies on.
bool IsTall(Look l) { return l == Look::Wall || l == Look::Wood || l == Look::Rock; }

}  // namespace

// Codes outside 0-49 answer false and leave out as it was.
bool GetBattlefieldPictureIds(int32_t mapCode, BattlefieldPictureIds& out) {
    if (mapCode >= 0 && mapCode < 45) {
        out = {kBase[mapCode], kDepth[mapCode], kOverlay[mapCode], kMini[mapCode]};
        return true;
    }
    if (mapCode >= 45 && mapCode < 50) {
        out = kDemo[mapCode - 45];
        return true;
    }
    return false;
}

int32_t BattlefieldTerrainNumber(int32_t mapCode) {
    if (mapCode >= 0 && mapCode < 45) return kTerrainOfMap[mapCode];
    // The demo codes 45-49 stand for terrains 28-32.
    if (mapCode >= 45 && mapCode < 50) return mapCode - 45 + 28;
    return 0;
}

// Gives other pictures the same ground colours, without texture or light.
uint32_t TerrainGroundColour(uint8_t code, int32_t level) { return LookColour(LookOf(code), level); }

// The steps depend on each other: the depth and overlay need cellOf, and the mini map needs both
// cellOf and the finished base pixels.
BattlefieldArt DrawBattlefieldArt(const world::BattleMapDesign& design) {
    const Terrain t{design};
    const std::vector<Look> looks = CellLooks(t);
    BattlefieldArt art;
    art.base.assign(static_cast<std::size_t>(kBattlePictureWidth) * kBattlePictureHeight, 0);
    // Which cell each pixel shows (for the depth and overlay pictures), -1 none.
    std::vector<int32_t> cellOf(art.base.size(), -1);
    // Back to front by rows of cells: each cell's top face on its layer, and the face down
    // to the next cell toward the viewer when that one lies lower.
    for (int32_t cx = 0; cx < kCells; ++cx) {
        const int32_t x0 = cx * kCellW;
        // Rows must run from small cy to large. A raised cell reaches up over the cells behind it
        // and has to be painted after them, or they would cover it.
        for (int32_t cy = 0; cy < kCells; ++cy) {
            const int32_t layer = t.Layer(cx, cy);
            const int32_t top = kTop + cy * kCellH - kLayerRise * layer;
            // The first row of cells also covers the picture above it, the last the rows below.
            const int32_t from = cy == 0 ? 0 : top, to = cy == kCells - 1 ? kBattlePictureHeight : top + kCellH;
            for (int32_t py = std::max(from, 0); py < std::min(to, kBattlePictureHeight); ++py)
                for (int32_t fx = 0; fx < kCellW; ++fx) {
                    const int32_t px = x0 + fx;
                    const std::size_t i = static_cast<std::size_t>(py) * kBattlePictureWidth + static_cast<std::size_t>(px);
                    // The rows added above the first cell and below the last one repeat that
                    // cell's border row.
                    const int32_t fy = std::clamp(py - top, 0, kCellH - 1);
                    art.base[i] = To565(GroundPixel(t, looks, cx, cy, px, py, fx, fy));
                    // Written wherever the base pixel is written, so that the later passes see the
                    // cell that ended up in front. The value doubles as the index into looks.
                    cellOf[i] = cx * kCells + cy;
                }
            const int32_t next = cy + 1 < kCells ? t.Layer(cx, cy + 1) : 0;
            if (next < layer)
                for (int32_t d = 0; d < kLayerRise * (layer - next); ++d) {
                    const int32_t py = top + kCellH + d;
                    if (py < 0 || py >= kBattlePictureHeight) continue;
                    for (int32_t fx = 0; fx < kCellW; ++fx) {
                        const std::size_t i = static_cast<std::size_t>(py) * kBattlePictureWidth + static_cast<std::size_t>(x0 + fx);
                        art.base[i] = To565(CliffPixel(x0 + fx, py, d));
                        cellOf[i] = cx * kCells + cy;
                    }
                }
        }
    }
    // Depth and overlay at half size: what stands tall (walls, trees, rock) keeps figures that
    // stand behind it hidden (1 + the height where it stands), open ground is the farthest
    // depth; the overlay carries the tree crowns and the walls' tops, clear elsewhere.
    art.depth.assign(static_cast<std::size_t>(kBattleDepthWidth) * kBattleDepthHeight, kOpenGroundDepth);
    art.overlay.assign(art.depth.size(), 0);
    for (int32_t y = 0; y < kBattleDepthHeight; ++y)
        for (int32_t x = 0; x < kBattleDepthWidth; ++x) {
            // Each half size pixel samples the upper left of its 2 x 2 base pixels; (100, 50)
            // reads (200, 100).
            const int32_t px = 2 * x, py = 2 * y;
            const int32_t cell = cellOf[static_cast<std::size_t>(py) * kBattlePictureWidth + static_cast<std::size_t>(px)];
            if (cell < 0) continue;
            const int32_t cx = cell / kCells, cy = cell % kCells;
            const Look look = looks[static_cast<std::size_t>(cell)];
            if (!IsTall(look)) continue;
            const std::size_t o = static_cast<std::size_t>(y) * kBattleDepthWidth + static_cast<std::size_t>(x);
            // A tall cell at height 0 or below gets depth 1, so 0 is not used. The mask keeps the
            // value within 24 bits.
            art.depth[o] = static_cast<uint32_t>(1 + std::max(0, t.Height(cx, cy))) & 0xFFFFFFu;
            // No layer rise is taken off, which is right for walls since they stand on layer 0.
            const int32_t fy = (py - kTop) % kCellH;
            const uint32_t n = Noise(static_cast<uint32_t>(x), static_cast<uint32_t>(y), 5);
            if (look == Look::Wood) {
                // Crowns: round clumps, lit from the top left, a touch clear so figures show under them.
                const Crown crown = CrownAt(looks, px, py);
                if (crown.depth > 0) {
                    // Deeper points gain up to 15 on top of the lit side's 36. Blue is left out,
                    // so lit leaves turn warmer rather than paler.
                    const uint32_t lit = (crown.lit ? 36 : 0) + static_cast<uint32_t>(crown.depth) / 16;
                    art.overlay[o] = Argb(208, 34 + lit + n / 16, 84 + lit + n / 12, 34 + n / 16);
                }
            } else if (look == Look::Wall) {
                // The walls' tops: the first rows of a wall run seen from the viewer, crenellated.
                // A run across the picture shows its top rows; a run up the picture its whole
                // walk, the parapets crenellated.
                auto wallAt = [&](int32_t x, int32_t y) {
                    return looks[static_cast<std::size_t>(std::clamp(x, 0, kCells - 1)) * kCells +
                                 static_cast<std::size_t>(std::clamp(y, 0, kCells - 1))] == Look::Wall;
                };
                // Walls above and below, but not on both sides. The inner cells of a thick block
                // match neither pattern and stay clear unless they begin the block.
                const bool upRun = wallAt(cx, cy - 1) && wallAt(cx, cy + 1) && !(wallAt(cx - 1, cy) && wallAt(cx + 1, cy));
                const int32_t fx = px % kCellW;
                // Up the picture, columns 2-9 are the solid walk and the outer two on each side
                // alternate in blocks of 4 rows. Across it, rows 0-2 are solid and rows 3-5
                // alternate in blocks of 4 pixels.
                const bool top = upRun ? (fx >= 2 && fx < kCellW - 2) || (py / 4) % 2 == 0
                                       : !wallAt(cx, cy - 1) && fy < 6 && (fy < 3 || (px / 4) % 2 == 0);
                if (top) art.overlay[o] = Argb(255, 196 + n / 16, 190 + n / 16, 176 + n / 16);
            }
        }
    // The mini map: the window (304, 580)-(2812, 2233) of the base picture, each pixel the mean
    // of a sparse grid of its box, framed by a dark line.
    art.miniMap = Image(kBattleMiniMapSide, kBattleMiniMapSide, 0);
    for (int32_t my = 0; my < kBattleMiniMapSide; ++my)
        for (int32_t mx = 0; mx < kBattleMiniMapSide; ++mx) {
            // Multiplying before dividing makes each box end where the next begins, so no column
            // or row of the window is left out between boxes.
            const int32_t bx0 = kMiniMapWindowX + mx * kMiniMapWindowW / kBattleMiniMapSide;
            const int32_t bx1 = kMiniMapWindowX + (mx + 1) * kMiniMapWindowW / kBattleMiniMapSide;
            const int32_t by0 = kMiniMapWindowY + my * kMiniMapWindowH / kBattleMiniMapSide;
            const int32_t by1 = kMiniMapWindowY + (my + 1) * kMiniMapWindowH / kBattleMiniMapSide;
            uint32_t sum[3] = {}, count = 0;
            int32_t strongest = -1;  // the most telling look in the box: walls, gates, bridges, water, roads
            // Every second pixel on both axes is enough for the mean and takes a quarter of the
            // reads.
            for (int32_t by = by0; by < by1; by += 2)
                for (int32_t bx = bx0; bx < bx1; bx += 2) {
                    const std::size_t i = static_cast<std::size_t>(by) * kBattlePictureWidth + static_cast<std::size_t>(bx);
                    const uint32_t c = From565(art.base[i]);
                    for (int s = 0; s < 3; ++s) sum[s] += c >> (8 * s) & 0xFF;
                    ++count;
                    if (cellOf[i] >= 0) {
                        static constexpr Look kTelling[5] = {Look::Road, Look::Water, Look::Bridge, Look::Gate, Look::Wall};
                        const Look l = looks[static_cast<std::size_t>(cellOf[i])];
                        for (int32_t k = 0; k < 5; ++k)
                            if (l == kTelling[k]) strongest = std::max(strongest, k);
                    }
                }
            uint32_t c = 0xFF000000u;
            for (int s = 0; s < 3; ++s) c |= (sum[s] / std::max(count, 1u)) << (8 * s);
            if (strongest >= 0) {
                // strongest is an index into the list used while sampling, so both lists must keep
                // the same order.
                static constexpr Look kTelling[5] = {Look::Road, Look::Water, Look::Bridge, Look::Gate, Look::Wall};
                const uint32_t mark = kTelling[strongest] == Look::Wall ? Argb(255, 200, 196, 186) : LookColour(kTelling[strongest], 0);
                // 180/256 is about 70 percent of the mark's colour; the rest keeps the mean's
                // shading.
                c = Blend(c, mark, 180);
            }
            const bool edge = mx == 0 || my == 0 || mx == kBattleMiniMapSide - 1 || my == kBattleMiniMapSide - 1;
            art.miniMap.At(static_cast<uint32_t>(mx), static_cast<uint32_t>(my)) = edge ? Argb(255, 20, 16, 12) : c;
        }
    return art;
}

// Two bytes per pixel, low byte first: 0x6468 is written as 0x68, 0x64.
Bytes WriteBattleBasePicture(const std::vector<uint16_t>& pixels) {
    Bytes out(pixels.size() * 2);
    for (std::size_t i = 0; i < pixels.size(); ++i) {
        out[2 * i] = static_cast<uint8_t>(pixels[i]);
        out[2 * i + 1] = static_cast<uint8_t>(pixels[i] >> 8);
    }
    return out;
}

// Four bytes per word, lowest first, so an overlay colour is stored as blue, green, red, alpha.
Bytes WriteBattleWords(const std::vector<uint32_t>& words) {
    Bytes out(words.size() * 4);
    for (std::size_t i = 0; i < words.size(); ++i)
        for (int b = 0; b < 4; ++b) out[4 * i + static_cast<std::size_t>(b)] = static_cast<uint8_t>(words[i] >> (8 * b));
    return out;
}

std::map<int32_t, std::shared_ptr<const Bytes>> MakeBattlefieldPictures() {
    // The designs: one per kind of ground, the castle of terrain 22 upside down.
    struct Design {
        world::BattleDesign kind;
        bool mirrored;
        bool operator<(const Design& o) const { return std::tie(kind, mirrored) < std::tie(o.kind, o.mirrored); }
        bool operator==(const Design& o) const { return kind == o.kind && mirrored == o.mirrored; }
    };
    // The key that decides which map codes share pictures. Codes 3 and 13 both have terrain 10 and
    // so share one design; code 36 has terrain 22 and gets the mirrored one.
    auto designOf = [](int32_t mapCode) { const int32_t n = BattlefieldTerrainNumber(mapCode); return Design{world::DesignOfTerrain(n), n == 22}; };
    std::vector<Design> designs;
    for (int32_t m = 0; m < 50; ++m)
        if (std::find(designs.begin(), designs.end(), designOf(m)) == designs.end()) designs.push_back(designOf(m));
    struct Written {
        std::shared_ptr<const Bytes> base, depth, overlay, miniMap;
    };
    // Sized before the threads start, so each can fill its own entry without a lock and no entry
    // moves.
    std::vector<Written> written(designs.size());
    auto draw = [&](std::size_t k) {
        world::BattleMapDesign d = world::DrawBattleDesign(designs[k].kind, -1);
        if (designs[k].mirrored) d = world::MirrorBattleDesign(d);
        const BattlefieldArt art = DrawBattlefieldArt(d);
        written[k].base = std::make_shared<const Bytes>(WriteBattleBasePicture(art.base));
        written[k].depth = std::make_shared<const Bytes>(WriteBattleWords(art.depth));
        written[k].overlay = std::make_shared<const Bytes>(WriteBattleWords(art.overlay));
        written[k].miniMap = std::make_shared<const Bytes>(BuildTextureContainer(std::span<const Image>(&art.miniMap, 1)));
    };
    std::vector<std::thread> pool;
    // One thread for each design but the first, which the calling thread draws itself. All are
    // joined before written is read, and before the locals that draw refers to go away.
    for (std::size_t k = 1; k < designs.size(); ++k) pool.emplace_back(draw, k);
    if (!designs.empty()) draw(0);
    for (std::thread& th : pool) th.join();
    std::map<int32_t, std::shared_ptr<const Bytes>> out;
    for (int32_t m = 0; m < 50; ++m) {
        BattlefieldPictureIds ids;
        GetBattlefieldPictureIds(m, ids);
        // The search cannot fail, because the same 50 codes filled designs above.
        const std::size_t k = static_cast<std::size_t>(std::find(designs.begin(), designs.end(), designOf(m)) - designs.begin());
        // Stores the pointer, not a copy, so codes of one design hold the same bytes.
        out[ids.base] = written[k].base;
        out[ids.depth] = written[k].depth;
        out[ids.overlay] = written[k].overlay;
        out[ids.miniMap] = written[k].miniMap;
    }
    return out;
}

// ---- the deployment overview ----
Image DrawBattlefieldOverview(const world::BattleMapDesign& design) {
    const Terrain t{design};
    const std::vector<Look> looks = CellLooks(t);
    Image img(kOverviewPictureWidth, kOverviewPictureHeight, 0);
    auto cellOfPixel = [](int32_t px, int32_t py) {
        // Half a pixel is added to ask for the pixel's centre. Pixels that fall outside the field
        // show the nearest border cell.
        const int32_t cx = static_cast<int32_t>(std::floor(world::OverviewCellX(px + 0.5)));
        const int32_t cy = static_cast<int32_t>(std::floor(world::OverviewCellY(py + 0.5)));
        return std::pair{std::clamp(cx, 0, kCells - 1), std::clamp(cy, 0, kCells - 1)};
    };
    auto lookAt = [&](int32_t cx, int32_t cy) { return looks[static_cast<std::size_t>(cx) * kCells + static_cast<std::size_t>(cy)]; };
    // What a dark edge separates: open ground of one level, water, walls and rock, the
    // camps' and forts' ground (each its own), gates.
    auto edgeClass = [&](int32_t cx, int32_t cy) {
        const Look l = lookAt(cx, cy);
        int32_t k = 0;
        switch (l) {
            case Look::Water: k = 1; break;
            case Look::Wall: case Look::Rock: k = 2; break;
            case Look::Camp: k = 3; break;
            case Look::FortGround: k = 4; break;
            case Look::Gate: k = 5; break;
            case Look::Void: k = 6; break;
            default: break;
        }
        // Levels stay within 0-4, so multiplying by 8 keeps the classes apart: camp ground at
        // level 0 is 24, open ground at level 2 is 2. Grass, woods, roads, marsh, fords, bridges
        // and ramps share k = 0, so no line is drawn between them at equal level.
        return k * 8 + kLevelOf[t.Code(cx, cy) & 31];
    };
    for (int32_t py = 0; py < kOverviewPictureHeight; ++py)
        for (int32_t px = 0; px < kOverviewPictureWidth; ++px) {
            const auto [cx, cy] = cellOfPixel(px, py);
            const Look look = lookAt(cx, cy);
            const int32_t level = kLevelOf[t.Code(cx, cy) & 31];
            uint32_t c = LookColour(look, level);
            // Each level up clearly lighter (the base picture's step is too faint at this size),
            // and broad faint patches so open ground does not look flat.
            c = Blend(c, Argb(255, 222, 212, 170), static_cast<uint32_t>(std::clamp(level, 0, 4) * 24));
            // The factor 4 shrinks the patches to 16 x 12 pixels of this smaller picture.
            c = Blend(c, Argb(255, 250, 246, 220), Patches(px * 4, py * 4) / 16);
            if (look == Look::Wood) {
                // Trees: a dark dot on each 4 x 4 block, jittered.
                const uint32_t n = Noise(static_cast<uint32_t>(px / 4), static_cast<uint32_t>(py / 4), 41);
                const int32_t tx = px / 4 * 4 + static_cast<int32_t>(n % 3), ty = py / 4 * 4 + static_cast<int32_t>(n / 3 % 3);
                // A distance of at most 1 makes a small plus. Each pixel checks its own block's
                // tree alone, so a dot at the block's border is cut off there.
                if (std::abs(px - tx) + std::abs(py - ty) <= 1) c = Argb(255, 28, 60, 30);
            } else if (look == Look::Water && (px + 2 * (py / 3)) % 11 == 0 && py % 3 == 0) {
                c = Blend(c, Argb(255, 200, 220, 240), 90);  // ripples
            }
            const int32_t own = edgeClass(cx, cy);
            bool edge = false;
            for (const auto& [dx, dy] : {std::pair{1, 0}, std::pair{0, 1}, std::pair{-1, 0}, std::pair{0, -1}}) {
                const int32_t nx = px + dx, ny = py + dy;
                // Skipping neighbours beyond the picture keeps a dark frame from forming around
                // it.
                if (nx < 0 || ny < 0 || nx >= kOverviewPictureWidth || ny >= kOverviewPictureHeight) continue;
                const auto [ox, oy] = cellOfPixel(nx, ny);
                if (edgeClass(ox, oy) != own) edge = true;
            }
            // Both sides of a border see the difference, so the line comes out two pixels wide.
            if (edge) c = Blend(c, Argb(255, 24, 20, 16), 150);
            img.At(static_cast<uint32_t>(px), static_cast<uint32_t>(py)) = c;
        }
    // The marks of the camps and forts, at their squares' centres.
    const std::array<world::DeploymentPosition, 8> positions = world::DeploymentPositionsOf(design, false);
    for (std::size_t p = 0; p < positions.size(); ++p) {
        if (!positions[p].present) continue;
        const int32_t x = static_cast<int32_t>(std::lround(world::OverviewPixelX(positions[p].cellX)));
        const int32_t y = static_cast<int32_t>(std::lround(world::OverviewPixelY(positions[p].cellY)));
        if (p < 2) {
            // A tent: canvas widening downward under a dark ridge, a pennant on its pole.
            for (int32_t j = 0; j <= 8; ++j) battleart::Rect(img, x - j * 3 / 4, y - 4 + j, 2 * (j * 3 / 4) + 1, 1, Argb(255, 236, 226, 196));
            battleart::Line(img, x + 0.5, y - 4, x - 5.5, y + 5, 1.2, battleart::kInk);
            battleart::Line(img, x + 0.5, y - 4, x + 6.5, y + 5, 1.2, battleart::kInk);
            battleart::Rect(img, x - 6, y + 4, 13, 1, battleart::kInk);
            battleart::Rect(img, x, y - 9, 1, 6, battleart::kInk);
            battleart::Rect(img, x + 1, y - 9, 4, 2, Argb(255, 200, 60, 44));
        } else {
            // A tower: a stone block with two merlons and a dark door.
            battleart::Rect(img, x - 4, y - 3, 9, 8, Argb(255, 184, 178, 166));
            battleart::Rect(img, x - 4, y - 5, 3, 2, Argb(255, 184, 178, 166));
            battleart::Rect(img, x + 2, y - 5, 3, 2, Argb(255, 184, 178, 166));
            battleart::Box(img, x - 4, y - 3, 9, 8, 1, battleart::kInk);
            battleart::Rect(img, x - 1, y + 1, 3, 4, battleart::kInk);
        }
    }
    return img;
}

// Covers map codes 0-44; the demo codes get no overview. A design is drawn when its key first
// turns up, and later codes with that key reuse the stored bytes.
std::map<int32_t, std::shared_ptr<const Bytes>> MakeBattlefieldOverviews() {
    std::map<int32_t, std::shared_ptr<const Bytes>> out;
    std::map<std::pair<world::BattleDesign, bool>, std::shared_ptr<const Bytes>> drawn;
    for (int32_t m = 0; m < 45; ++m) {
        const int32_t n = kTerrainOfMap[m];
        // The key includes the mirroring, as the same design seen from the other side is a
        // different picture.
        const std::pair key{world::DesignOfTerrain(n), world::TerrainSidesReversed(n)};
        auto it = drawn.find(key);
        if (it == drawn.end()) {
            world::BattleMapDesign d = world::DrawBattleDesign(key.first, -1);
            if (key.second) d = world::MirrorBattleDesign(d);
            const Image picture = DrawBattlefieldOverview(d);
            it = drawn.emplace(key, std::make_shared<const Bytes>(BuildTextureContainer(std::span<const Image>(&picture, 1)))).first;
        }
        out[battle::GetOverviewPictureResourceId(m)] = it->second;
    }
    return out;
}
// ---- end of the deployment overview ----

}  // namespace restools
