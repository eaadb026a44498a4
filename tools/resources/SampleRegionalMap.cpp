/*
 * Paints the regional map's pictures pixel by pixel and files them into two image sets by id.
 * AddRegionalMapPictures drives the work: it widens a set to its full id range before writing
 * there, draws each picture with the small helpers and copies it into its slot. RegionalMapCityAt
 * is the one rule for which city a map point belongs to, and DrawRegionalTerritory builds the
 * territory shapes from it, so shapes and point lookups agree. The helpers keep no state of their
 * own.
 */
#include "tools/resources/SampleRegionalMap.h"

#include <algorithm>
#include <cmath>

#include "strategy/screen/MiddleMapGeometry.h"
#include "tools/resources/CityPartition.h"
#include "tools/resources/SampleMap.h"

namespace restools {

namespace {

// Both ends are inclusive: 1161 - 1059 + 1 gives 103 slots in set 85, and 3082 - 3020 + 1 gives 63
// in set 170. An id used below has to lie within its set's pair.
constexpr uint32_t kRmFirst85 = 1059, kRmLast85 = 1161;
constexpr uint32_t kRmFirst170 = 3020, kRmLast170 = 3082;
constexpr uint32_t kRmWhite = Argb(255, 255, 255, 255);
constexpr uint32_t kRmEdge = Argb(255, 150, 150, 150);
constexpr uint32_t kRmInk = Argb(255, 24, 20, 16);
constexpr uint32_t kRmGold = Argb(255, 200, 170, 100);

// Finds the set by number, or appends an empty one starting at `first`. For a set that already
// exists `first` is ignored; moving its start is left to RmSpan.
SampleImageSet& RmSetOf(std::vector<SampleImageSet>& sets, uint32_t id, uint32_t first) {
    for (SampleImageSet& s : sets)
        if (s.setId == id) return s;
    sets.push_back({id, first, {}});
    return sets.back();
}

// The set starts at `first` and runs to `last`; the pictures it had keep their ids.
void RmSpan(SampleImageSet& set, uint32_t first, uint32_t last) {
    if (set.pictures.empty()) set.firstImageId = first;
    if (first < set.firstImageId) {
        // The new front slots hold 1 x 1 clear pictures. A set that starts at 1086 and is widened
        // to 1059 gets 27 of them, so its old index 0 becomes index 27 and still answers to id
        // 1086.
        std::vector<Image> moved(set.firstImageId - first, Image(1, 1, 0));
        moved.insert(moved.end(), set.pictures.begin(), set.pictures.end());
        set.pictures = std::move(moved);
        set.firstImageId = first;
    }
    // The list only grows here: a set that already reaches past `last` keeps its tail.
    if (set.pictures.size() < last - set.firstImageId + 1) set.pictures.resize(last - set.firstImageId + 1, Image(1, 1, 0));
}

// Replaces the picture in the id's slot. The index is not checked, and an id below the set's first
// would wrap to a huge unsigned index, so RmSpan must have covered the id beforehand.
void RmPut(SampleImageSet& set, uint32_t id, const Image& picture) { set.pictures[id - set.firstImageId] = picture; }

// Drops points outside the picture, so shapes may overhang it. The colour replaces the old one
// without blending: a half-clear colour leaves a half-clear pixel.
void RmDot(Image& img, int32_t x, int32_t y, uint32_t colour) {
    if (x < 0 || y < 0 || x >= static_cast<int32_t>(img.width) || y >= static_cast<int32_t>(img.height)) return;
    img.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) = colour;
}

void RmBox(Image& img, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    for (int32_t j = y; j < y + h; ++j)
        for (int32_t i = x; i < x + w; ++i) RmDot(img, i, j, colour);
}

// A ring of width `t` around the centre; `gap` leaves a dashed ring turning with `phase`.
Image RmRing(uint32_t size, double t, int phase) {
    Image img(size, size, 0);
    // The band lies between r - t and r from the centre. For size 44 and t 3 the centre is 21.5
    // and the band runs from 18 to 21; everything else stays clear.
    const double c = (size - 1) / 2.0, r = size / 2.0 - 1;
    for (uint32_t y = 0; y < size; ++y)
        for (uint32_t x = 0; x < size; ++x) {
            const double d = std::hypot(x - c, y - c);
            if (d > r || d < r - t) continue;
            // Adding pi shifts atan2's range to 0 to 2 pi, so the angle is not negative when it is
            // cut into twelve arcs.
            const double a = std::atan2(y - c, x - c) + M_PI;
            const int seg = static_cast<int>(a / (2 * M_PI) * 12 + phase) % 12;
            img.At(x, y) = seg % 2 == 0 ? Argb(255, 250, 230, 120) : Argb(200, 200, 140, 40);
        }
    return img;
}

Image RmDiamond(uint32_t size, uint32_t fill, uint32_t edge) {
    Image img(size, size, 0);
    // For an even size the centre is pixel (h, h), so row 0 and column 0 stay clear. With size 16,
    // h is 8: distances up to 5 are fill, 6 and 7 are edge.
    const int32_t h = static_cast<int32_t>(size) / 2;
    for (int32_t y = 0; y < static_cast<int32_t>(size); ++y)
        for (int32_t x = 0; x < static_cast<int32_t>(size); ++x) {
            const int32_t d = std::abs(x - h) + std::abs(y - h);
            if (d <= h - 1) img.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) = d >= h - 2 ? edge : fill;
        }
    return img;
}

// A city icon: a keep on a base, three sizes; variant 0 plain, 1 hovered (a light rim), 2 dim.
Image RmIcon(int size, int variant, bool fortress) {
    // Size 0 gives 14 x 12 and size 2 gives 22 x 20. The parts are placed from the picture's
    // edges, so the keep grows while the base stays 4 rows thick.
    const uint32_t w = 14 + 4 * static_cast<uint32_t>(size), h = 12 + 4 * static_cast<uint32_t>(size);
    Image img(w, h, 0);
    const uint32_t body = variant == 2 ? Argb(255, 150, 150, 150) : kRmWhite;
    const uint32_t rim = variant == 1 ? Argb(255, 255, 250, 200) : kRmInk;
    RmBox(img, 1, static_cast<int32_t>(h) - 5, static_cast<int32_t>(w) - 2, 4, body);
    RmBox(img, 3, 3, static_cast<int32_t>(w) - 6, static_cast<int32_t>(h) - 8, body);
    for (int32_t x = 3; x < static_cast<int32_t>(w) - 3; x += 3) RmBox(img, x, 1, 2, 2, body);
    if (fortress) RmBox(img, static_cast<int32_t>(w) / 2 - 1, 0, 2, 4, Argb(255, 220, 60, 50));
    // Recolours filled pixels that touch a clear one or the picture's border. The border tests
    // come first and stop the neighbour reads from leaving the picture. Working in place is
    // possible because the rim colour is not 0, so a recoloured pixel still counts as filled for
    // its neighbours. The fortress's red mark keeps its colour.
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) {
            if (img.At(x, y) == 0) continue;
            const bool edge = x == 0 || y == 0 || x + 1 == w || y + 1 == h || img.At(x - 1, y) == 0 ||
                              img.At(x + 1, y) == 0 || img.At(x, y - 1) == 0 || img.At(x, y + 1) == 0;
            if (edge && img.At(x, y) != Argb(255, 220, 60, 50)) img.At(x, y) = rim;
        }
    RmBox(img, static_cast<int32_t>(w) / 2 - 1, static_cast<int32_t>(h) - 6, 3, 4, kRmInk);  // the gate
    return img;
}

// The land of the force map scaled to the regional map (box filter).
Image RmScaledLand() {
    const Image land = DrawSampleLand();
    Image out(static_cast<uint32_t>(midmap::kWidth), static_cast<uint32_t>(midmap::kHeight));
    for (uint32_t y = 0; y < out.height; ++y)
        for (uint32_t x = 0; x < out.width; ++x) {
            // The source columns and rows this pixel averages. The max keeps at least one of each
            // when the source is smaller than the output and both quotients would be equal.
            const uint32_t x0 = x * land.width / out.width, x1 = std::max(x0 + 1, (x + 1) * land.width / out.width);
            const uint32_t y0 = y * land.height / out.height, y1 = std::max(y0 + 1, (y + 1) * land.height / out.height);
            uint64_t sum[4] = {0, 0, 0, 0};
            uint32_t n = 0;
            for (uint32_t j = y0; j < y1 && j < land.height; ++j)
                for (uint32_t i = x0; i < x1 && i < land.width; ++i, ++n)
                    for (int s = 0; s < 4; ++s) sum[s] += (land.At(i, j) >> (8 * s)) & 0xFF;
            uint32_t px = 0;
            for (int s = 0; s < 4; ++s) px |= static_cast<uint32_t>(sum[s] / std::max(n, 1u)) << (8 * s);
            out.At(x, y) = px | 0xFF000000u;
        }
    // A gold frame round the map.
    for (uint32_t x = 0; x < out.width; ++x) out.At(x, 0) = out.At(x, out.height - 1) = kRmGold;
    for (uint32_t y = 0; y < out.height; ++y) out.At(0, y) = out.At(out.width - 1, y) = kRmGold;
    return out;
}

}  // namespace

int32_t RegionalMapCityAt(int32_t x, int32_t y) {
    // The sea of the scaled land belongs to no city, but for a small round coast about a
    // city's centre (the two maps' coasts differ a little).
    const CityPartition& land = CityPartition::Reference();
    const bool sea = land.CityAt(x * land.Width() / midmap::kWidth, y * land.Height() / midmap::kHeight) < 0;
    int32_t best = -1;
    int64_t bestD = 0;
    // Among the rectangles that hold the point, the nearest centre wins; on a tie the lower city
    // number stays, because the comparison is strict. Squared distances give the same order
    // without a root.
    for (int32_t c = 0; c < midmap::kCities; ++c) {
        const midmap::Place& p = midmap::kPlaces[static_cast<std::size_t>(c)];
        if (x < p.x || y < p.y || x >= p.x + p.w || y >= p.y + p.h) continue;
        const int64_t dx = x - p.cx, dy = y - p.cy, d = dx * dx + dy * dy;
        if (best < 0 || d < bestD) best = c, bestD = d;
    }
    constexpr int64_t kCoastRadius = 10;
    // A sea point 8 across and 6 down from the centre has 64 + 36 = 100 and still belongs to the
    // city; at 9 and 5 the sum is 106 and the answer is -1.
    return sea && bestD > kCoastRadius * kCoastRadius ? -1 : best;
}

Image DrawRegionalTerritory(int32_t city) {
    const midmap::Place& p = midmap::kPlaces[static_cast<std::size_t>(city)];
    Image shape(static_cast<uint32_t>(p.w), static_cast<uint32_t>(p.h), 0);
    for (int32_t y = 0; y < p.h; ++y)
        for (int32_t x = 0; x < p.w; ++x) {
            const int32_t mx = p.x + x, my = p.y + y;
            if (RegionalMapCityAt(mx, my) != city) continue;
            // Neighbours are looked up in map coordinates, not in the shape, so a territory cut
            // off by its own rectangle gets an edge there too.
            const bool edge = RegionalMapCityAt(mx - 1, my) != city || RegionalMapCityAt(mx + 1, my) != city ||
                              RegionalMapCityAt(mx, my - 1) != city || RegionalMapCityAt(mx, my + 1) != city;
            shape.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) = edge ? kRmEdge : Argb(160, 255, 255, 255);
        }
    return shape;
}

void AddRegionalMapPictures(std::vector<SampleImageSet>& sets) {
    SampleImageSet& s85 = RmSetOf(sets, 85, kRmFirst85);
    RmSpan(s85, kRmFirst85, kRmLast85);
    // The list box's select-all and clear-all buttons sit at 1068-1075, inside set 85's range:
    // they move here from set 170, whose range lies at 3020-3082.
    SampleImageSet& s170 = RmSetOf(sets, 170, kRmFirst170);
    // A start of 1068 marks the set as holding only the buttons' old range. Without the clearing,
    // RmSpan would keep 1068 as the first id and stretch the set to 2015 slots.
    if (s170.firstImageId == 1068) {
        for (uint32_t id = 1068; id <= 1075 && id - 1068 < s170.pictures.size(); ++id)
            RmPut(s85, id, s170.pictures[id - 1068]);
        s170.pictures.clear();
        s170.firstImageId = kRmFirst170;
    }
    RmSpan(s170, kRmFirst170, kRmLast170);

    for (uint32_t k = 0; k < 6; ++k) RmPut(s85, 1059 + k, RmRing(44, 3, static_cast<int>(k * 2)));
    {
        Image own(16, 16, 0);  // a banner on a pole
        RmBox(own, 2, 0, 2, 16, kRmInk);
        RmBox(own, 4, 1, 10, 7, kRmWhite);
        RmPut(s85, 1084, own);
        RmPut(s85, 1085, RmDiamond(16, kRmWhite, kRmInk));
    }
    // Legend pieces: fill and frame pairs 1090/1089, 1092/1091 and 1088/1087.
    {
        Image fill(24, 16, kRmWhite);
        Image frame(24, 16, 0);
        RmBox(frame, 0, 0, 24, 2, kRmWhite);
        RmBox(frame, 0, 14, 24, 2, kRmWhite);
        RmBox(frame, 0, 0, 2, 16, kRmWhite);
        RmBox(frame, 22, 0, 2, 16, kRmWhite);
        Image stripes(24, 16, 0);
        // Diagonal stripes, three pixels white and three clear.
        for (uint32_t y = 0; y < 16; ++y)
            for (uint32_t x = 0; x < 24; ++x)
                if ((x + y) % 6 < 3) stripes.At(x, y) = kRmWhite;
        RmPut(s85, 1087, frame);
        RmPut(s85, 1088, stripes);
        RmPut(s85, 1089, frame);
        RmPut(s85, 1090, fill);
        RmPut(s85, 1091, frame);
        RmPut(s85, 1092, RmDiamond(16, kRmWhite, kRmWhite));
    }
    RmPut(s85, 1094, RmDiamond(20, kRmWhite, Argb(255, 60, 60, 60)));
    {
        Image chip(16, 16, kRmWhite);
        RmBox(chip, 0, 0, 16, 1, kRmEdge);
        RmBox(chip, 0, 15, 16, 1, kRmEdge);
        RmPut(s85, 1096, chip);
    }
    RmPut(s85, 1100, RmScaledLand());
    for (int32_t c = 0; c < midmap::kCities; ++c) RmPut(s85, 1102 + static_cast<uint32_t>(c), DrawRegionalTerritory(c));
    // The origin marker: an arrow bobbing over eight frames.
    for (uint32_t k = 0; k < 8; ++k) {
        Image arrow(24, 32, 0);
        // The offsets run 0, 1, 2, 3, 4, 3, 2, 1, so the last frame leads back into the first
        // without a jump.
        const int32_t dy = static_cast<int32_t>(k < 4 ? k : 8 - k);
        // The head narrows from 20 pixels to 2 and points down; at the largest offset its tip is
        // on row 23 of 32.
        for (int32_t i = 0; i < 10; ++i) RmBox(arrow, 2 + i, 10 + dy + i, 20 - 2 * i, 1, Argb(255, 230, 60, 40));
        RmBox(arrow, 8, dy, 8, 10, Argb(255, 230, 60, 40));
        RmPut(s85, 1153 + k, arrow);
    }
    // City icons: small 3048-3050, town 3051-3053, city 3054-3056, fortress 3057-3058.
    for (int size = 0; size < 3; ++size)
        for (int v = 0; v < 3; ++v) RmPut(s170, 3048 + static_cast<uint32_t>(3 * size + v), RmIcon(size, v, false));
    // The fortress uses the largest icon size and has no dim variant.
    RmPut(s170, 3057, RmIcon(2, 0, true));
    RmPut(s170, 3058, RmIcon(2, 1, true));
    {
        // Each smaller box overwrites the one before, so they go from the outside in.
        Image marker(24, 24, 0);
        RmBox(marker, 0, 0, 24, 24, Argb(200, 40, 30, 20));
        RmBox(marker, 2, 2, 20, 20, kRmWhite);
        RmBox(marker, 6, 6, 12, 12, Argb(255, 120, 120, 120));
        RmPut(s170, 3064, marker);
    }
}

}  // namespace restools
