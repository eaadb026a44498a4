#include "tools/resources/battle/MarkerArchives.h"

#include <algorithm>
#include <cmath>

#include "tools/resources/battle/BattleArtDraw.h"
#include "tools/resources/battle/BattleImageSets.h"

namespace restools {

namespace {

using battleart::Box;
using battleart::Ellipse;
using battleart::Line;
using battleart::Noise;
using battleart::Rect;
using battleart::Shade;

constexpr uint32_t kInk = Argb(255, 26, 20, 14);
constexpr uint32_t kLog = Argb(255, 122, 82, 44);
constexpr uint32_t kLogDark = Argb(255, 78, 52, 28);
constexpr uint32_t kStone = Argb(255, 170, 164, 150);
constexpr uint32_t kStoneDark = Argb(255, 110, 104, 96);
constexpr uint32_t kRoof = Argb(255, 70, 66, 80);
constexpr uint32_t kCloth = Argb(255, 228, 220, 196);
constexpr uint32_t kBurnt = Argb(255, 46, 38, 32);
// A faint wash over a camp's or fort's whole square: the ground shows through, and a pointer
// anywhere on the square finds the marker (its hit test asks for a pixel that is not clear).
constexpr uint32_t kFootprint = Argb(28, 60, 40, 20);

// The banner colour of a slot colour: the player's (0), the enemy's (1), nobody's (2).
uint32_t SlotColour(int32_t colour) { return BattleGroupColour(colour == 0 ? 0 : colour == 1 ? 2 : -1); }

void Flag(Image& img, int32_t x, int32_t y, int32_t h, uint32_t colour) {
    Line(img, x, y, x, y + h, 2, kInk);
    Rect(img, x + 1, y, 12, 8, kInk);
    Rect(img, x + 2, y + 1, 10, 6, colour);
    Rect(img, x + 2, y + 3, 10, 1, Shade(colour, 160));
}

// A palisade along the square's edges (the square from y0 to the picture's bottom).
void Palisade(Image& img, int32_t y0, bool broken, uint32_t seed) {
    const int32_t w = static_cast<int32_t>(img.width), h = static_cast<int32_t>(img.height);
    auto stake = [&](int32_t x, int32_t y, int32_t len) {
        if (broken && Noise(static_cast<uint32_t>(x), static_cast<uint32_t>(y), seed) < 110) return;
        const int32_t l = broken ? len / 2 : len;
        Rect(img, x, y - l, 3, l, kInk);
        Rect(img, x + 1, y - l + 1, 1, l - 1, broken ? kBurnt : kLog);
    };
    for (int32_t x = 0; x < w - 2; x += 4) {
        stake(x, y0 + 4, 8);
        stake(x, h - 1, 10);
    }
    for (int32_t y = y0 + 6; y < h - 2; y += 5) {
        stake(0, y, 8);
        stake(w - 3, y, 8);
    }
}

void Tent(Image& img, int32_t cx, int32_t by, int32_t half, uint32_t trim) {
    for (int32_t y = 0; y < half; ++y) {
        const int32_t hw = half - y;
        Rect(img, cx - hw, by - y, 2 * hw, 1, y == 0 ? kInk : Shade(kCloth, 230 + (y % 3) * 10));
    }
    Line(img, cx, by - half, cx, by, 1, Shade(kCloth, 150));
    Rect(img, cx - half + 1, by - 2, 2 * half - 2, 2, trim);
}

// A camp: a palisade round its square, tents and the commander's banner in the slot's colour.
Image Camp(int32_t w, int32_t h, int32_t colour) {
    Image img(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 0);
    const uint32_t c = SlotColour(colour);
    const int32_t y0 = h - 80;
    Rect(img, 0, y0, w, 80, kFootprint);
    Palisade(img, y0, false, 1);
    Tent(img, 22, y0 + 30, 12, c);
    Tent(img, 74, y0 + 30, 12, c);
    Tent(img, 48, y0 + 44, 16, c);
    Tent(img, 26, y0 + 62, 10, c);
    Tent(img, 70, y0 + 62, 10, c);
    Flag(img, 47, 2, 40, c);
    Flag(img, 8, y0 - 6, 16, c);
    Flag(img, w - 16, y0 - 6, 16, c);
    return img;
}

// A fort of a type: towers for 0-5 (higher by type), keeps for 6-8 (more roofs by type);
// standing with a flag in the colour, or broken (charred, no flag).
Image Fort(int32_t w, int32_t h, int32_t type, int32_t colour, bool broken) {
    Image img(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 0);
    const uint32_t c = SlotColour(colour);
    const int32_t y0 = h - 60;
    Rect(img, 0, y0, w, 60, kFootprint);
    Palisade(img, y0, broken, static_cast<uint32_t>(type + 3));
    const bool keep = type >= 6 && type <= 8;
    const int32_t bw = keep ? 44 : 24, bx = w / 2 - bw / 2;
    const int32_t tall = keep ? 34 + 6 * (type - 6) : 30 + 3 * std::clamp(type, 0, 5);
    const int32_t by = y0 + 40;  // the building's foot
    if (broken) {
        for (int32_t k = 0; k < 7; ++k) {
            const int32_t x = bx + static_cast<int32_t>(Noise(static_cast<uint32_t>(k), 1, 9) % static_cast<uint32_t>(bw));
            Ellipse(img, x, by - 4, 6, 4, k % 2 ? kStoneDark : kBurnt);
        }
        Rect(img, bx, by - tall / 3, bw / 3, tall / 3, kInk);
        Rect(img, bx + 1, by - tall / 3 + 1, bw / 3 - 2, tall / 3 - 1, kBurnt);
        return img;
    }
    const uint32_t wall = keep ? kStone : kLog, wallDark = keep ? kStoneDark : kLogDark;
    Rect(img, bx - 1, by - tall - 1, bw + 2, tall + 2, kInk);
    Rect(img, bx, by - tall, bw, tall, wall);
    Rect(img, bx + bw - 6, by - tall, 6, tall, wallDark);
    for (int32_t y = by - tall + 8; y < by - 4; y += 9) Rect(img, bx + bw / 2 - 2, y, 4, 4, kInk);  // windows
    if (keep) {
        // Roofs, one tier per type above 6.
        for (int32_t t = 0; t <= type - 6; ++t) {
            const int32_t ry = by - tall - 4 - 10 * t, rw = bw + 8 - 10 * t;
            Rect(img, w / 2 - rw / 2, ry, rw, 5, kInk);
            Rect(img, w / 2 - rw / 2 + 1, ry + 1, rw - 2, 3, kRoof);
        }
        Flag(img, w / 2 + bw / 2 - 4, std::max(0, by - tall - 4 - 10 * (type - 6) - 14), 12, c);
    } else {
        for (int32_t x = bx; x < bx + bw; x += 6) Rect(img, x, by - tall - 4, 4, 4, kInk);  // the top's parapet
        Flag(img, w / 2, std::max(0, by - tall - 18), 14, c);
    }
    return img;
}

// A gate in its wall: the gatehouse's roof over the doors, closed (0), half open (1) or open
// and battered (2); gates in walls running up the picture (orientation 0) are seen edge on.
Image Gate(int32_t w, int32_t h, int32_t state, bool edgeOn) {
    Image img(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 0);
    const int32_t dx = edgeOn ? 10 : 4, dw = w - 2 * dx;
    const int32_t top = 10, foot = h - 4;
    Rect(img, 0, top - 6, w, 7, kInk);
    Rect(img, 1, top - 5, w - 2, 5, kRoof);
    Rect(img, dx - 2, top, dw + 4, foot - top, kInk);
    Rect(img, dx - 1, top + 1, dw + 2, foot - top - 1, kStoneDark);
    const int32_t open = state == 0 ? 0 : state == 1 ? dw / 4 : dw / 2 - 1;
    for (int32_t side = 0; side < 2; ++side) {
        const int32_t leaf = dw / 2 - open;
        if (leaf <= 0) continue;
        const int32_t x = side == 0 ? dx : dx + dw - leaf;
        Rect(img, x, top + 3, leaf, foot - top - 3, state == 2 ? kBurnt : kLog);
        for (int32_t y = top + 7; y < foot; y += 8) Rect(img, x, y, leaf, 1, kLogDark);
    }
    if (state == 2) {
        Line(img, dx, top + 6, dx + dw / 2, foot - 2, 1.5, kInk);  // splintered
        Line(img, dx + dw, top + 10, dx + dw / 2 + 2, foot - 6, 1.5, kInk);
    }
    return img;
}

// The depth words of a picture: 1 + its row counted up from the bottom edge where the
// picture is not clear, 0 where it is.
Image DepthOf(const Image& picture) {
    Image d(picture.width, picture.height, 0);
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x)
            if (picture.At(x, y) >> 24) d.At(x, y) = 1 + (picture.height - 1 - y);
    return d;
}

bool IsCampKind(int32_t k) { return k <= 1 || (k >= 8 && k <= 11); }
bool IsFortKind(int32_t k) { return (k >= 2 && k <= 7) || (k >= 83 && k <= 94); }
bool IsGateKind(int32_t k) { return k >= 22 && k <= 33; }
int32_t FortFamilyFirst(int32_t k) { return k <= 4 ? 2 : k <= 7 ? 5 : k <= 86 ? 83 : k <= 90 ? 87 : 91; }
int32_t GateFamilyFirst(int32_t k) { return k <= 24 ? 22 : k <= 27 ? 25 : k <= 30 ? 28 : 31; }

int32_t MainGateOf(int32_t n) {
    switch (n) {
        case 18: return 0;
        case 14: case 22: return 1;
        case 21: return 2;
        case 15: return 3;
        default: return -1;
    }
}

}  // namespace

int32_t MarkerArchiveResource(int32_t n) {
    if (n >= 1 && n <= 27) return 1687 + n;
    if (n >= 28 && n <= 32) return 593 + (n - 27);
    return 0;
}

MarkerArt DrawMarkerArt(const world::BattleMapDesign& d) {
    MarkerArt art;
    int32_t fort = -1, fortKindFirst = -1, fortSlot = 0;
    for (const world::PointRecord& p : d.points) {
        const int32_t w = std::max(p.markerW, 1), h = std::max(p.markerH, 1), k = p.kind;
        Image pic;
        if (IsCampKind(k)) {
            pic = Camp(w, h, k - (k <= 1 ? 0 : k <= 9 ? 8 : 10));
        } else if (IsFortKind(k)) {
            const int32_t first = FortFamilyFirst(k);
            const int32_t slot = k - first;
            if (slot == 0 || first != fortKindFirst || slot <= fortSlot) ++fort;
            fortKindFirst = first;
            fortSlot = slot;
            const int32_t type = fort >= 0 && fort < 6 ? d.fortTypes[fort] : 9;
            // Slots 0 and 1 the fort standing in the two colours; the slots two places on it broken.
            pic = type == 9 ? Fort(w, h, 0, slot, slot >= 2) : Fort(w, h, type, slot % 2, slot >= 2);
        } else if (IsGateKind(k)) {
            const int32_t first = GateFamilyFirst(k);
            pic = Gate(w, h, k - first, first == 22 || first == 28);
        } else {
            pic = Image(static_cast<uint32_t>(w), static_cast<uint32_t>(h), 0);
            Ellipse(pic, w / 2.0, h / 2.0, w / 2.0, h / 2.0, kStone);
        }
        art.depths.push_back(DepthOf(pic));
        art.pictures.push_back(std::move(pic));
    }
    return art;
}

Bytes WriteMarkerArchive(const MarkerArt& art) {
    Bytes out;
    for (const std::vector<Image>* list : {&art.pictures, &art.depths}) {
        Put32(out, static_cast<uint32_t>(list->size()));
        for (const Image& img : *list) {
            Put32(out, img.width);
            Put32(out, img.height);
            for (uint32_t px : img.pixels) Put32(out, px);
        }
    }
    return out;
}

std::map<int32_t, Bytes> MakeMarkerArchives() {
    std::map<int32_t, Bytes> out;
    for (int32_t n = 1; n <= 32; ++n) {
        world::BattleMapDesign d = world::DrawBattleDesign(world::DesignOfTerrain(n), MainGateOf(n));
        if (n == 22) d = world::MirrorBattleDesign(d);
        if (n >= 28)
            for (int32_t& t : d.fortTypes) t = 9;  // the special battlefields' forts have no type
        out[MarkerArchiveResource(n)] = WriteMarkerArchive(DrawMarkerArt(d));
    }
    return out;
}

}  // namespace restools
