/*
 * Paints the sample event pictures by arithmetic alone, so the same input gives the same pixels on
 * each run. Small brushes (Fill, Over, Disc, Line, Arrow) clip to the image and are combined into
 * plates, illustrations and animation frames. The event map comes from one table of city cells,
 * computed on first use and shared by the land picture and the city areas, which therefore line
 * up. AddEventScenePictures appends two image sets whose picture order fixes the image ids, while
 * MakeSampleEventPictures returns finished resource bytes keyed by resource id.
 */
#include "tools/resources/SampleEventPictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <span>
#include <vector>

#include "events/scene/SceneTables.h"
#include "tools/resources/CityPartition.h"

namespace restools {

namespace {

// All of these are opaque, so they give the same result whether they are stored directly or
// blended.
constexpr uint32_t kSeaTop = Argb(255, 34, 52, 70);
constexpr uint32_t kSeaBottom = Argb(255, 18, 30, 44);
constexpr uint32_t kLandLight = Argb(255, 214, 196, 150);
constexpr uint32_t kLandDark = Argb(255, 168, 146, 100);
constexpr uint32_t kRim = Argb(255, 96, 70, 40);
constexpr uint32_t kWood = Argb(255, 58, 38, 24);
constexpr uint32_t kWoodDark = Argb(255, 30, 20, 12);
constexpr uint32_t kGold = Argb(255, 212, 172, 84);

// Replaces pixels, alpha included, without blending. The rectangle is clipped first: x = -3 with w
// = 10 fills columns 0 to 6, and a zero or negative size fills nothing.
void Fill(Image& img, int32_t x, int32_t y, int32_t w, int32_t h, uint32_t colour) {
    const int32_t x0 = std::max(x, 0), y0 = std::max(y, 0);
    const int32_t x1 = std::min<int32_t>(x + w, static_cast<int32_t>(img.width));
    const int32_t y1 = std::min<int32_t>(y + h, static_cast<int32_t>(img.height));
    for (int32_t yy = y0; yy < y1; ++yy)
        for (int32_t xx = x0; xx < x1; ++xx) img.At(static_cast<uint32_t>(xx), static_cast<uint32_t>(yy)) = colour;
}

// Lays a colour over a pixel with the colour's own alpha.
void Over(Image& img, int32_t x, int32_t y, uint32_t colour) {
    // Points outside are dropped here, which lets Disc, Line and Arrow run over the edges without
    // tests of their own.
    if (x < 0 || y < 0 || x >= static_cast<int32_t>(img.width) || y >= static_cast<int32_t>(img.height)) return;
    uint32_t& d = img.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y));
    const uint32_t a = colour >> 24;
    if (a == 0) return;
    const uint32_t da = d >> 24;
    // Colours are stored unmultiplied, so the weighted sum below is divided by the combined alpha.
    // With alpha 128 over an opaque pixel, 200 over 100 gives (25600 + 12700) / 255 = 150. Over a
    // fully transparent pixel the colour is kept as it is.
    const uint32_t outA = a + da * (255 - a) / 255;
    uint32_t out = outA << 24;
    for (int s = 0; s < 24; s += 8) {
        const uint32_t c = (colour >> s & 0xFF) * a + (d >> s & 0xFF) * da * (255 - a) / 255;
        out |= (outA ? c / outA : 0) << s;
    }
    d = out;
}

// A soft disc: full colour inside r / 2, fading out to r.
void Disc(Image& img, int32_t cx, int32_t cy, int32_t r, uint32_t colour) {
    // The radius is a divisor below, so zero must not get through.
    if (r <= 0) return;
    for (int32_t y = -r; y <= r; ++y)
        for (int32_t x = -r; x <= r; ++x) {
            const int32_t d2 = x * x + y * y;
            if (d2 > r * r) continue;
            const double d = std::sqrt(static_cast<double>(d2)) / r;
            // The fade is linear in the distance: at three quarters of the radius k is 0.5, so
            // alpha 200 becomes 100. On the rim it reaches 0 and Over leaves the pixel alone.
            const double k = d < 0.5 ? 1.0 : (1.0 - d) * 2.0;
            const uint32_t a = static_cast<uint32_t>((colour >> 24) * k);
            Over(img, cx + x, cy + y, a << 24 | (colour & 0xFFFFFFu));
        }
}

void Line(Image& img, int32_t x0, int32_t y0, int32_t x1, int32_t y1, int32_t width, uint32_t colour) {
    // Takes one step per pixel along the longer axis, both ends included, so the line has no gaps.
    // A line of zero length still draws its one point.
    const int32_t n = std::max(std::abs(x1 - x0), std::abs(y1 - y0));
    for (int32_t i = 0; i <= n; ++i) {
        const int32_t x = x0 + (n ? (x1 - x0) * i / n : 0), y = y0 + (n ? (y1 - y0) * i / n : 0);
        // The width grows to the right only: a vertical line gets thicker, a horizontal one stays
        // one pixel high and runs a little further.
        for (int32_t k = 0; k < width; ++k) Over(img, x + k, y, colour);
    }
}

// An arrow pointing along (dx, dy) with its tip at (x, y).
void Arrow(Image& img, int32_t x, int32_t y, int32_t dx, int32_t dy, int32_t length) {
    // (dx, dy) may have any length but must not be (0, 0), since it is divided by that length.
    const double n = std::sqrt(static_cast<double>(dx * dx + dy * dy));
    const double ux = dx / n, uy = dy / n;
    const int32_t tx = x - static_cast<int32_t>(ux * length), ty = y - static_cast<int32_t>(uy * length);
    Line(img, tx, ty, x, y, 2, Argb(255, 120, 90, 50));
    for (int side : {-1, 1}) {
        // The barbs end 10 pixels behind the tip and 5 to either side. For an arrow pointing down,
        // (0, 1), that is (x - 5, y - 10) and (x + 5, y - 10).
        const int32_t hx = x - static_cast<int32_t>(ux * 10 - side * uy * 5), hy = y - static_cast<int32_t>(uy * 10 + side * ux * 5);
        Line(img, hx, hy, x, y, 2, Argb(255, 200, 200, 190));
        // The feathers start at the tail and spread 5 pixels to each side while running 6 forward.
        const int32_t fx = tx + static_cast<int32_t>(ux * 6 - side * uy * 5), fy = ty + static_cast<int32_t>(uy * 6 + side * ux * 5);
        Line(img, tx, ty, fx, fy, 1, Argb(255, 230, 230, 220));
    }
}

// A frame of gold over dark wood, `edge` pixels wide.
void WoodPlate(Image& img, uint32_t edge) {
    for (uint32_t y = 0; y < img.height; ++y)
        for (uint32_t x = 0; x < img.width; ++x) {
            // The pattern shifts every five rows, which breaks up the slanted lines. grain is 0 to
            // 22, so its share of 46 stays below one half.
            const uint32_t grain = (x * 7 + y * 3 + (y / 5) * 11) % 23;
            img.At(x, y) = Mix(kWood, kWoodDark, grain, 46);
        }
    for (uint32_t k = 0; k < edge; ++k) {
        // The first and last ring are dark and those between are gold: an edge of 3 gives dark,
        // gold, dark. Each ring lies one pixel further in, so its sides are 2 * k shorter.
        const uint32_t c = k == 0 || k + 1 == edge ? kWoodDark : kGold;
        Fill(img, static_cast<int32_t>(k), static_cast<int32_t>(k), static_cast<int32_t>(img.width - 2 * k), 1, c);
        Fill(img, static_cast<int32_t>(k), static_cast<int32_t>(img.height - 1 - k), static_cast<int32_t>(img.width - 2 * k), 1, c);
        Fill(img, static_cast<int32_t>(k), static_cast<int32_t>(k), 1, static_cast<int32_t>(img.height - 2 * k), c);
        Fill(img, static_cast<int32_t>(img.width - 1 - k), static_cast<int32_t>(k), 1, static_cast<int32_t>(img.height - 2 * k), c);
    }
}

Image Illustration(uint32_t w, uint32_t h, uint32_t number) {
    Image img(w, h);
    // Spreads neighbouring numbers over different tints: 5 gives 65 and 6 gives 102. The number
    // also moves the sun and the hills, so pictures can be told apart.
    const uint32_t hue = number * 37 % 120;
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x) img.At(x, y) = Mix(Argb(255, 90 + hue / 2, 70 + hue / 3, 50), kWoodDark, y, h);
    // Hills and a sun, placed by the number.
    Disc(img, static_cast<int32_t>(w * (2 + number % 5) / 8), static_cast<int32_t>(h / 4), static_cast<int32_t>(h / 10),
         Argb(230, 250, 220, 150));
    // Later hills are painted over earlier ones, and each peaks h / 20 higher than the one before.
    for (uint32_t k = 0; k < 3; ++k) {
        const int32_t cx = static_cast<int32_t>(w * (1 + 3 * k) / 8 + number * 13 % 40);
        for (uint32_t x = 0; x < w; ++x) {
            const int32_t dx = static_cast<int32_t>(x) - cx;
            // A parabola that drops away from cx, since y grows downwards. At 480 x 320 the first
            // hill peaks at row 192 and has fallen to row 233 at 100 pixels to the side.
            const int32_t top = static_cast<int32_t>(h) * 3 / 5 + dx * dx / static_cast<int32_t>(w / 2 + 1) - static_cast<int32_t>(k * h / 20);
            for (int32_t y = std::max(top, 0); y < static_cast<int32_t>(h); ++y)
                img.At(x, static_cast<uint32_t>(y)) = Mix(Argb(255, 70, 90 - k * 10, 50), kWoodDark, static_cast<uint32_t>(y), h);
        }
    }
    // Comes last so that the sky and hills don't cover it. Of the six rings the outermost and
    // innermost are dark.
    for (uint32_t k = 0; k < 6; ++k) {
        const uint32_t c = k == 0 || k == 5 ? kWoodDark : kGold;
        Fill(img, static_cast<int32_t>(k), static_cast<int32_t>(k), static_cast<int32_t>(w - 2 * k), 1, c);
        Fill(img, static_cast<int32_t>(k), static_cast<int32_t>(h - 1 - k), static_cast<int32_t>(w - 2 * k), 1, c);
        Fill(img, static_cast<int32_t>(k), static_cast<int32_t>(k), 1, static_cast<int32_t>(h - 2 * k), c);
        Fill(img, static_cast<int32_t>(w - 1 - k), static_cast<int32_t>(k), 1, static_cast<int32_t>(h - 2 * k), c);
    }
    return img;
}

// One image of a map animation kind: frame f of n.
Image AnimationFrame(int32_t image) {
    // Finds the kind whose run of image ids contains this image. The id must lie in one of the
    // runs, because kindOf starts at -1 and is used as an index right after.
    int kindOf = -1;
    for (int k = 0; k < kMapAnimationKinds && kindOf < 0; ++k)
        if (image >= kMapAnimationKindTable[k].runFirst && image <= kMapAnimationKindTable[k].runLast) kindOf = k;
    const MapAnimationKind& k = kMapAnimationKindTable[kindOf];
    const int32_t w = k.width, h = k.height;
    const int32_t f = image - k.runFirst;
    // Starts fully transparent, so what the brushes don't touch lets the map show through when the
    // frame is blended over it.
    Image img(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 0);
    switch (kindOf) {
        case 0:
        case 1:  // flames rising up the screen's side
            for (int32_t t = 0; t < 14; ++t) {
                const int32_t x = w / 2 + static_cast<int32_t>(std::sin(t * 1.7 + f * 0.6) * w / 3);
                // Each frame lifts the flames by 17 pixels, and the remainder brings those past
                // the top back to the bottom. They stay between rows 41 and h - 40, which needs a
                // height above 80.
                const int32_t y = h - 40 - (t * 53 + f * 17) % (h - 80);
                Disc(img, x, y, 30 + (t * 7) % 25, Argb(200, 255, 150 + (t * 9) % 80, 40));
            }
            break;
        case 2:
        case 3:  // smoke and dust growing
            // Seven discs sit on an ellipse, 0.9 radians apart, which is about one full turn.
            // Ellipse and discs both grow with the frame: frame 2 has half axes of 100 and 80 and
            // a radius of 110.
            for (int32_t t = 0; t < 7; ++t)
                Disc(img, w / 2 + static_cast<int32_t>(std::cos(t * 0.9) * (40 + 30 * f)), h / 2 + static_cast<int32_t>(std::sin(t * 0.9) * (30 + 25 * f)),
                     60 + 25 * f, kindOf == 2 ? Argb(150, 90, 90, 96) : Argb(150, 170, 140, 90));
            break;
        case 4:  // a burst
            // Twelve rays 30 degrees apart (0.5236 radians). The disc is drawn after them and
            // covers the place where they meet. The frame number plays no part here.
            for (int32_t r = 0; r < 12; ++r)
                Line(img, w / 2, h / 2, w / 2 + static_cast<int32_t>(std::cos(r * 0.5236) * 220), h / 2 + static_cast<int32_t>(std::sin(r * 0.5236) * 220), 3,
                     Argb(220, 255, 220, 120));
            Disc(img, w / 2, h / 2, 120, Argb(230, 255, 240, 180));
            break;
        case 5:  // a column of arrows falling
            // Tips are 70 apart and shafts 50 long, which leaves gaps of 20 between arrows.
            for (int32_t y = 60; y < h; y += 70) Arrow(img, w / 2, y, 0, 1, 50);
            break;
        case 6:  // a storm cloud
            // The discs are 48 apart with a radius of 110, so they overlap heavily and their
            // translucent layers build up a denser middle.
            for (int32_t t = 0; t < 9; ++t) Disc(img, 60 + t * 48, 120 + (t % 3) * 40, 110, Argb(170, 60, 62, 72));
            for (int32_t y = 240; y < h; y += 30) Line(img, 80 + y / 3, y, 70 + y / 3, y + 20, 1, Argb(160, 180, 190, 210));
            break;
        case 7:  // banners
            for (int32_t t = 0; t < 5; ++t) {
                const int32_t x = 40 + t * 95;
                Line(img, x, 40, x, h - 20, 4, Argb(255, 90, 60, 30));
                Fill(img, x + 4, 50, 60, 150, Argb(255, 150 + t * 20, 40, 30));
                Fill(img, x + 4, 50, 60, 6, kGold);
            }
            break;
        case 8:  // arrows flying across
            // Arrows advance 170 pixels per frame and wrap at w. The 60 added after the remainder
            // lets a tip pass the right edge, where it is clipped.
            for (int32_t t = 0; t < 6; ++t) Arrow(img, (t * 151 + f * 170) % w + 60, 20 + t * 22, 1, 0, 70);
            break;
        case 9:  // arrows falling
            // The same movement with the axes swapped, so the wrap is at h.
            for (int32_t t = 0; t < 6; ++t) Arrow(img, 20 + t * 22, (t * 151 + f * 170) % h + 60, 0, 1, 70);
            break;
        case 10:  // a dust trail
            for (int32_t t = 0; t < 16; ++t) Disc(img, 40 + t * 50, h / 2 + static_cast<int32_t>(std::sin(t * 0.8) * 30), 40 + t * 3, Argb(140, 180, 150, 100));
            break;
        case 11:  // rain
            for (int32_t t = 0; t < 60; ++t) {
                // The steps of 37 and 53 scatter the drops without a random source, and each frame
                // shifts them all by (11, 23) before wrapping.
                const int32_t x = (t * 37 + f * 11) % w, y = (t * 53 + f * 23) % h;
                Line(img, x, y, x - 6, y + 18, 1, Argb(170, 190, 210, 230));
            }
            break;
        case 12:  // a smoke plume
            // Each disc is higher, further right and larger than the last, and the whole plume
            // rises 5 pixels per frame.
            for (int32_t t = 0; t < 6; ++t) Disc(img, w / 2 + t * 12, h - 30 - t * 30 - f * 5, 25 + t * 6, Argb(140, 110, 110, 115));
            break;
        case 13:  // a fire that settles
        case 15:  // a rising fire
            for (int32_t t = 0; t < 8; ++t) {
                // The settling fire shrinks from 50 by 3 per frame and holds at 8 from frame 14.
                // The rising one grows from 12 and holds at 54 from the same frame.
                const int32_t size = kindOf == 13 ? std::max(8, 50 - f * 3) : 12 + std::min(f, 14) * 3;
                Disc(img, 60 + t * 40, h - 20 - (t * 29 + f * 13) % (h / 2), size, Argb(210, 255, 120 + t * 15, 30));
            }
            break;
        case 14:  // a sweep: a pale band
            for (int32_t x = 0; x < w; ++x) {
                // Strongest in the middle and 0 at the left edge: in a band 400 wide, column 100
                // has alpha 100. The pixels are written directly, as nothing lies under them.
                const uint32_t a = static_cast<uint32_t>(200 - std::abs(x - w / 2) * 200 / (w / 2));
                for (int32_t y = 0; y < h; ++y) img.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) = Argb(a, 250, 240, 210);
            }
            break;
        default:  // 16: a whirl
            for (int32_t t = 0; t < 24; ++t) {
                // Each disc turns half a radian further and lies 9 pixels further out, which makes
                // a spiral. The spiral turns 0.63 per frame, so ten frames make about one full
                // turn.
                const double a = t * 0.5 + f * 0.63;
                Disc(img, w / 2 + static_cast<int32_t>(std::cos(a) * t * 9), h / 2 + static_cast<int32_t>(std::sin(a) * t * 9), 14 + t,
                     Argb(150, 200, 190, 170));
            }
            break;
    }
    return img;
}

// Writes the lowest byte first, giving blue, green, red, alpha without header or row padding. A
// reader has to know the size of the picture from elsewhere.
Bytes RawPixels(const Image& img) {
    Bytes raw(img.pixels.size() * 4);
    for (std::size_t i = 0; i < img.pixels.size(); ++i)
        for (int b = 0; b < 4; ++b) raw[i * 4 + static_cast<std::size_t>(b)] = static_cast<uint8_t>(img.pixels[i] >> (8 * b) & 0xFF);
    return raw;
}

}  // namespace

namespace {

// The force map's city at a point of the event map (-1 for the sea).
int32_t CityAtMapPoint(const CityPartition& cells, int32_t x, int32_t y) {
    const MapTransform& t = kEventMapFromForceMap;
    // Runs the force-map to event-map transform backwards. The half samples the middle of the
    // pixel rather than its corner.
    const float gx = (static_cast<float>(x) + 0.5f - t.offsetX) / t.scaleX;
    const float gy = (static_cast<float>(y) + 0.5f - t.offsetY) / t.scaleY;
    // Tested before the cast, which cuts towards zero and would turn -0.4 into the valid column 0.
    if (gx < 0 || gy < 0) return -1;
    return cells.CityAt(static_cast<int32_t>(gx), static_cast<int32_t>(gy));
}

// The city of every point of the event map, row by row.
std::vector<int8_t> EventMapCells() {
    const CityPartition& cells = CityPartition::Reference();
    // One signed byte per point holds -1 for the sea or the city number, so city numbers must stay
    // below 128.
    std::vector<int8_t> owner(std::size_t{kEventMapWidth} * kEventMapHeight);
    for (int32_t y = 0; y < kEventMapHeight; ++y)
        for (int32_t x = 0; x < kEventMapWidth; ++x)
            owner[std::size_t(y) * kEventMapWidth + std::size_t(x)] = static_cast<int8_t>(CityAtMapPoint(cells, x, y));
    return owner;
}

int32_t OwnerAt(const std::vector<int8_t>& owner, int32_t x, int32_t y) {
    // Points beyond the map count as sea, so a cell that touches the border of the map gets an
    // edge there too.
    if (x < 0 || y < 0 || x >= kEventMapWidth || y >= kEventMapHeight) return -1;
    return owner[std::size_t(y) * kEventMapWidth + std::size_t(x)];
}

// Whether a point of city c's cell lies within `width` points of another cell or the sea.
bool OnCellEdge(const std::vector<int8_t>& owner, int32_t x, int32_t y, int32_t width) {
    const int32_t c = OwnerAt(owner, x, y);
    // Looks only straight left, right, up and down. A neighbour that touches just at a corner
    // doesn't make an edge.
    for (int32_t d = 1; d <= width; ++d)
        if (OwnerAt(owner, x - d, y) != c || OwnerAt(owner, x + d, y) != c || OwnerAt(owner, x, y - d) != c ||
            OwnerAt(owner, x, y + d) != c)
            return true;
    return false;
}

const std::vector<int8_t>& Cells() {
    // Filled on the first call and kept for the rest of the run, as every pixel needs a lookup in
    // the partition. The language makes this first call safe between threads.
    static const std::vector<int8_t> cells = EventMapCells();
    return cells;
}

}  // namespace

// Paints sea and land pixel by pixel first and the places afterwards, so that the marks lie on top
// of the cell borders.
Image DrawEventMapLand() {
    const std::vector<int8_t>& owner = Cells();
    Image img(kEventMapWidth, kEventMapHeight);
    for (uint32_t y = 0; y < img.height; ++y) {
        const uint32_t sea = Mix(kSeaTop, kSeaBottom, y, img.height);
        const uint32_t land = Mix(kLandLight, kLandDark, y, img.height);
        for (uint32_t x = 0; x < img.width; ++x) {
            const int32_t c = OwnerAt(owner, static_cast<int32_t>(x), static_cast<int32_t>(y));
            if (c < 0) {
                // Blocks of 6 x 6 pixels whose block column and row add up to a multiple of 9 are
                // tinted, which gives slanted rows of ripples.
                img.At(x, y) = (x / 6 + y / 6) % 9 == 0 ? Mix(sea, Argb(255, 60, 80, 100), 1, 3) : sea;
                continue;
            }
            const bool edge = OnCellEdge(owner, static_cast<int32_t>(x), static_cast<int32_t>(y), 1);
            // The rim wins over the speckles, and those over the plain tint. The tint varies with
            // c % 5, from 0 to 4 twelfths, so many neighbouring cities differ in shade.
            img.At(x, y) = edge ? kRim : ((x * 3 + y * 5) % 29 == 0 ? kLandDark : Mix(land, kLandDark, static_cast<uint32_t>(c % 5), 12));
        }
    }
    for (int p = 0; p < kMapPlaceCount; ++p) {
        const MapPlace& place = kMapPlaces[p];
        // Relies on the cities being the first kMapCityCount places of the table. They get a small
        // house, its gold roof ending just above the walls; the rest get a brown dot.
        if (p < kMapCityCount) {
            Fill(img, place.x - 7, place.y - 6, 14, 12, kWoodDark);
            Fill(img, place.x - 5, place.y - 4, 10, 8, Argb(255, 150, 60, 40));
            Fill(img, place.x - 7, place.y - 9, 14, 3, kGold);
        } else {
            Disc(img, place.x, place.y, 5, Argb(255, 70, 50, 30));
        }
    }
    return img;
}

Image DrawEventMapCity(int32_t city) {
    // A number out of range draws the first or last city instead of reading past the table.
    const int32_t c = std::clamp(city, 0, kMapCityCount - 1);
    const MapRect& r = kMapCityRects[c];
    const std::vector<int8_t>& owner = Cells();
    Image img(static_cast<uint32_t>(r.w), static_cast<uint32_t>(r.h), 0);
    for (int32_t y = 0; y < r.h; ++y)
        for (int32_t x = 0; x < r.w; ++x) {
            // The rectangle may include parts of other cells or sea. These stay transparent, so
            // only the city's own shape is visible.
            if (OwnerAt(owner, r.x + x, r.y + y) != c) continue;
            img.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) =
                OnCellEdge(owner, r.x + x, r.y + y, 2) ? Argb(255, 150, 150, 150) : Argb(255, 220, 220, 220);
        }
    return img;
}

// A picture's id is the set's first id plus its position, so the order of the push_backs below
// must not change.
void AddEventScenePictures(std::vector<SampleImageSet>& sets) {
    // Set 140: the marker base, the marker strip, three spare ids, the 40 city areas.
    SampleImageSet map{static_cast<uint32_t>(kEventMapImageSet), static_cast<uint32_t>(kMarkerBaseImage), {}};
    Image base(84, 44);
    WoodPlate(base, 3);
    // Makes the whole plate slightly see-through by setting alpha to 0xD8 (216 of 255) and keeping
    // the colours.
    for (uint32_t y = 0; y < base.height; ++y)
        for (uint32_t x = 0; x < base.width; ++x) base.At(x, y) = (base.At(x, y) & 0x00FFFFFFu) | 0xD8000000u;
    map.pictures.push_back(std::move(base));
    Image strip(44 * 9, 36, 0);
    for (int32_t f = 0; f < 9; ++f) {
        // A gold mark whose glow swells and settles over the nine frames.
        const int32_t glow = 6 + (f < 5 ? f : 9 - f) * 3;
        // The radius runs from 10 to 22 and back. At 22 it just reaches the sides of the 44-pixel
        // cell, where the disc has faded to 0, so no glow spills into the next frame.
        Disc(strip, f * 44 + 22, 18, glow + 4, Argb(160, 255, 220, 120));
        Disc(strip, f * 44 + 22, 18, 7, Argb(255, 200, 40, 30));
        Fill(strip, f * 44 + 20, 10, 4, 16, kGold);
    }
    map.pictures.push_back(std::move(strip));
    // Fills the unused ids with 1 x 1 transparent pictures, so that the first city area gets
    // exactly the id kFirstMapCityImage.
    for (int i = 0; i < kFirstMapCityImage - kMarkerStripImage - 1; ++i) map.pictures.emplace_back(1, 1, 0);
    for (int c = 0; c < kMapCityCount; ++c) map.pictures.push_back(DrawEventMapCity(c));
    sets.push_back(std::move(map));

    // Set 141: the map animations' images at their kinds' sizes.
    SampleImageSet anim{static_cast<uint32_t>(kMapAnimationImageSet), static_cast<uint32_t>(kMapAnimationFirstImage), {}};
    // Both ends are included, and every id between them must belong to a run in the kind table, as
    // AnimationFrame looks it up there.
    for (int32_t id = kMapAnimationFirstImage; id <= kMapAnimationLastImage; ++id) anim.pictures.push_back(AnimationFrame(id));
    sets.push_back(std::move(anim));
}

std::map<int32_t, Bytes> MakeSampleEventPictures(std::span<const KindPictureRow> kindPictures) {
    std::map<int32_t, Bytes> out;
    // The land is stored as bare pixels, while the other resources made here are texture
    // containers.
    out[kSampleEventMapResource] = RawPixels(DrawEventMapLand());
    {
        Image bg(kSampleResultWidth, kSampleResultHeight);
        WoodPlate(bg, 6);
        Fill(bg, 151, 38, 220, 32, kWoodDark);  // the title band
        Fill(bg, 151, 38, 220, 2, kGold);
        Fill(bg, 151, 68, 220, 2, kGold);
        // The lines' page: dark ink under the light body text, edged in gold.
        Fill(bg, 51, 112, 420, 274, Argb(255, 24, 18, 14));
        // The four edges lie inside the page: 112 + 274 - 2 = 384 for the bottom one and 51 + 420
        // - 2 = 469 for the right one.
        Fill(bg, 51, 112, 420, 2, kGold);
        Fill(bg, 51, 384, 420, 2, kGold);
        Fill(bg, 51, 112, 2, 274, kGold);
        Fill(bg, 469, 112, 2, 274, kGold);
        out[kSampleResultBackground] = BuildTextureContainer(std::span<const Image>(&bg, 1));
    }
    // Format 1 stores three bytes per pixel and drops alpha, which the fully painted illustrations
    // don't need.
    const TextureOptions bgr{600, true, 1};
    for (const KindPictureRow& row : kindPictures)
        for (int32_t picture = row.firstPicture; picture <= row.lastPicture; ++picture) {
            const OfficerPicture officer = OfficerPictureOf(picture);
            Image img;
            if (officer.face >= 0) {
                // An officer picture: his standard face cut 360 x 432 from the top.
                const Image face = DrawSampleFace(officer.face);
                // A face smaller than this leaves the rest transparent, and a larger one is cut at
                // the right and bottom.
                img = Image(360, 432);
                for (uint32_t y = 0; y < 432 && y < face.height; ++y)
                    for (uint32_t x = 0; x < 360 && x < face.width; ++x) img.At(x, y) = face.At(x, y);
            } else if (picture < 60 || picture == 86 || picture == 103 || picture == 104) {
                // A map picture, or one of the talent screens' backdrops (1280 x 720).
                img = Illustration(1280, 720, static_cast<uint32_t>(picture));
            } else {
                img = Illustration(480, 320, static_cast<uint32_t>(picture));
            }
            // Resource ids run in step with picture numbers: a row with first picture 10 and first
            // resource 500 puts picture 12 at 502. If two rows give the same id, the later one
            // wins. Officer pictures use the default options, which keep their alpha.
            out[row.firstResource + (picture - row.firstPicture)] =
                BuildTextureContainer(std::span<const Image>(&img, 1), officer.face >= 0 ? TextureOptions{} : bgr);
        }
    return out;
}

}  // namespace restools
