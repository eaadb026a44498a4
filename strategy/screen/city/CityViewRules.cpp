/*
 * Turns facility records, screen sizes and elapsed times into picture numbers, positions and
 * colours, drawing nothing itself. FactsOf is the one function that reads a facility record; the
 * point image, the effect kinds and the completion test work on the FacilityFacts it returns. The
 * other functions depend on their arguments and the constant tables alone. CameraMove is the
 * exception that keeps state between calls: Start sets up a move, then Step is called once a frame
 * until it clears active.
 */
#include "strategy/screen/city/CityViewRules.h"

#include <algorithm>
#include <cmath>

#include "data/records/House.h"

namespace cityview {

namespace {

// The picture column of each kind among the eight kinds' pictures.
constexpr std::array<int32_t, 8> kKindColumn{0, 1, 2, 3, 4, 6, 7, 8};
// The caption rows' offsets of kinds 0-7 (none: 180).
constexpr std::array<int32_t, 8> kCaptionRows{0, 18, 36, 54, 72, 108, 126, 162};
constexpr int32_t kNoKindCaption = 180;

// The twenty city layouts of the forty cities, and each layout's guide cell.
constexpr std::array<int32_t, 40> kCityLayouts{2,  1,  2,  1,  0,  2,  1,  6,  5,  6,  5,  5,  4,  5,
                                               3,  7,  8,  8,  11, 11, 9,  10, 10, 11, 14, 15, 12, 13,
                                               15, 14, 13, 13, 15, 15, 18, 18, 17, 17, 16, 19};
// Indexed by layout, not by city: cities 0, 2 and 5 all have layout 2 and so share the cell {137,
// 90}.
constexpr std::array<VxPoint, 20> kGuideCells{{{178, 114}, {121, 95}, {137, 90}, {135, 88}, {153, 118},
                                              {135, 154}, {116, 98}, {162, 99}, {119, 136}, {143, 87},
                                              {116, 109}, {145, 93}, {123, 111}, {100, 148}, {131, 123},
                                              {140, 132}, {164, 96}, {147, 128}, {141, 98}, {134, 110}}};

// Column 5 belongs to no kind, so kinds 5-7 sit one column further right. A kind out of range
// falls back to column 0, the same as kind 0.
int32_t KindColumn(int32_t kind) { return kind >= 0 && kind < 8 ? kKindColumn[static_cast<std::size_t>(kind)] : 0; }

}  // namespace

FacilityFacts FactsOf(const CHouse* house) {
    FacilityFacts f;
    if (!house) return f;
    f.present = true;
    // The kind and level are asked of the record only when a type is set; an empty record keeps
    // kind -1 and level 0 but still counts as present.
    f.hasType = !house->IsEmpty();
    f.state = house->Get(HouseField::buildState);
    f.workMonths = house->Get(HouseField::upgradeTurns);
    f.kind = f.hasType ? house->GetHouseKind() : -1;
    f.baseLevel = f.hasType ? house->GetBaseLevel() : 0;
    f.topLevel = f.hasType && house->IsTopLevel();
    return f;
}

int32_t ComputeFacilityPointImage(const FacilityFacts& f) {
    if (!f.hasType) return 0;
    if (f.state == 0) return 1;
    // Work under way hides the level 5 picture, so this test comes before it. Kind 5 has column 6:
    // at work it gives 28, in use at base level 5 it gives 2 + 6 + 10 = 18.
    if (f.workMonths > 0) return 22 + KindColumn(f.kind);
    return 2 + KindColumn(f.kind) + (f.baseLevel == 5 ? 10 : 0);
}

int32_t ComputeFacilityPointIndex(int32_t slot, int32_t slotCount, const FacilityFacts& f) {
    if (slot < 0 || slot >= kSlots) return -1;
    const int32_t base = slot * kPointsPerSlot;
    if (slot >= slotCount) return base;
    // The variant stays below 40, so the point never runs into the next slot and
    // FacilitySlotOfPoint can undo this by division: slot 3 with variant 18 is point 138, and 138
    // / 40 is 3 again.
    return base + ComputeFacilityPointImage(f);
}

int32_t FacilitySlotOfPoint(int32_t point) { return point >= 0 && point < kPoints ? point / kPointsPerSlot : -1; }

VxPoint EasedCameraPosition(VxPoint start, VxPoint target, uint32_t elapsed) {
    if (CameraMoveEnded(elapsed)) return target;
    const int64_t e = elapsed;
    // The weight grows with the square of the time, from 0 to 1024 at 100 ms. At 50 ms it is 256,
    // so a move from 0 to 400 stands at 100.
    const int64_t g = e * e * 1024 / 100 / 100;
    const auto axis = [g](int32_t s, int32_t t) {
        // Both weights add up to 1024, which the shift by 10 divides out again.
        return static_cast<int32_t>((static_cast<int64_t>(t) * g + static_cast<int64_t>(s) * (1024 - g)) >> 10);
    };
    return {axis(start.x, target.x), axis(start.y, target.y)};
}

void CameraMove::Start(VxPoint from, VxPoint to) {
    start = from;
    target = to;
    elapsed = 0;
    lastTime = 0;
    started = false;
    active = true;
}

VxPoint CameraMove::Step(uint32_t now) {
    // The first frame only notes the time, so a delay between Start and the first Step costs
    // nothing of the move. Frames at 1000, 1050 and 1101 give 0, 50 and 101 ms, and the third ends
    // it. The unsigned difference also holds when the clock wraps.
    if (started) elapsed += now - lastTime;
    started = true;
    lastTime = now;
    if (CameraMoveEnded(elapsed)) {
        active = false;
        return target;
    }
    return EasedCameraPosition(start, target, elapsed);
}

CityLayerFit FitCityLayer(int32_t w, int32_t h) {
    CityLayerFit fit;
    // Compared by cross products, so no rounding can tip a display of exactly 4:3 such as 1024 x
    // 768, which takes the full width.
    const bool narrow = 3 * static_cast<int64_t>(w) < 4 * static_cast<int64_t>(h);
    if (narrow) {
        fit.layerHeight = h;
        // The layer may be larger than the display on the other axis: 1280 x 1024 is narrow and
        // gets a layer of 1365 x 1024.
        fit.layerWidth = h * 1920 / 1440;
        fit.mapWidth = static_cast<int32_t>(static_cast<int64_t>(fit.layerHeight) * 3600 / 1440);
        fit.mapHeight = static_cast<int32_t>(static_cast<int64_t>(fit.layerHeight) * 3152 / 1440);
    } else {
        fit.layerWidth = w;
        fit.layerHeight = w * 1440 / 1920;
        fit.mapWidth = static_cast<int32_t>(static_cast<int64_t>(fit.layerWidth) * 3600 / 1920);
        fit.mapHeight = static_cast<int32_t>(static_cast<int64_t>(fit.layerWidth) * 3152 / 1920);
    }
    return fit;
}

HintPlacement PlaceFacilityHint(const VxRect& point, VxPoint balloon, const VxRect& anchor2, const VxRect& anchor4,
                                int32_t frameImageHeight) {
    HintPlacement h;
    h.x = point.x;
    // Negative when the balloon is wider than the building; point.x + half is then the left edge
    // of the centred balloon.
    const int32_t half = (point.w - balloon.x) / 2;
    const int32_t anchor2Bottom = anchor2.y + anchor2.h;
    const int32_t anchor2Right = anchor2.x + anchor2.w;
    // Half is taken off so that h.x + half lands on the anchor's right edge: with half -30 and the
    // edge at 50, h.x is 80.
    if (point.y - balloon.y < anchor2Bottom && point.x + half < anchor2Right) h.x = anchor2Right - half;
    if (point.y < anchor4.y + anchor4.h + balloon.y + 2) {
        h.flipped = true;
        h.offset = frameImageHeight + 24;
    }
    return h;
}

VxPoint FacilityPanelPosition(VxPoint plate, int32_t displayWidth, VxPoint touch, int32_t mouseX) {
    // A touch at exactly (0, 0) counts as no touch, and the mouse is used.
    const int32_t x = touch.x != 0 || touch.y != 0 ? touch.x : mouseX;
    const bool leftHalf = plate.x < displayWidth / 2;
    return {leftHalf ? x - 63 : x - 128, plate.y - 26};
}

int32_t PlateTop(int32_t bottom, int32_t mode, int32_t displayHeight) {
    // Both limits meet without a jump: at height 768 a bottom of 558 stays, and 559 or more gives
    // 558.
    if ((mode == 1 || mode == 2) && displayHeight - 170 < bottom + 40) return displayHeight - 210;
    return bottom;
}

VxPoint NearestClearPlace(const VxRect& at, const std::vector<VxRect>& blocked, const VxRect& area, int32_t step) {
    const auto meets = [](const VxRect& a, const VxRect& b) {
        // Strict comparisons let rectangles that share only an edge stand side by side.
        return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
    };
    const auto clear = [&](int32_t x, int32_t y) {
        if (x < area.x || y < area.y || x + at.w > area.x + area.w || y + at.h > area.y + area.h) return false;
        const VxRect r{x, y, at.w, at.h};
        for (const VxRect& b : blocked)
            if (meets(r, b)) return false;
        return true;
    };
    // Leaving on a step of zero or less also protects the divisions by step below.
    if (clear(at.x, at.y) || step <= 0) return {at.x, at.y};
    // Rings of growing reach round the rectangle's place; once a clear place is found, only
    // the rings that may still hold a nearer one are searched.
    const int64_t reach = std::max<int64_t>(area.w, area.h) / step + 1;
    int64_t best = -1, lastRing = reach;
    VxPoint place{at.x, at.y};
    const auto consider = [&](int64_t i, int64_t j) {
        const int64_t dx = i * step, dy = j * step, d = dx * dx + dy * dy;
        // Equal distances keep the place found first, and the cheap distance test spares the walk
        // over all blocked rectangles.
        if (best >= 0 && d >= best) return;
        const auto x = static_cast<int32_t>(at.x + dx), y = static_cast<int32_t>(at.y + dy);
        if (!clear(x, y)) return;
        best = d;
        place = {x, y};
        // Every point of ring k lies at least k steps away.
        lastRing = std::min(lastRing, static_cast<int64_t>(std::sqrt(static_cast<double>(d))) / step);
    };
    // A hit can still be beaten by the next ring: with step 10, the corner of ring 3 is 42 away,
    // so lastRing becomes 4, because a place straight above in ring 4 is only 40 away.
    for (int64_t ring = 1; ring <= lastRing; ++ring) {
        for (int64_t i = -ring; i <= ring; ++i) {
            consider(i, -ring);
            consider(i, ring);
        }
        // The corners were tried with the rows above, so the columns leave them out.
        for (int64_t j = -ring + 1; j < ring; ++j) {
            consider(-ring, j);
            consider(ring, j);
        }
    }
    return place;
}

bool LostLevelPipShown(int32_t n, int32_t level, int32_t baseLevel) {
    // Level 2 under base level 4 shows pips 3 and 4.
    return level < baseLevel && n > level && n <= baseLevel;
}

int32_t CaptionRowOffset(int32_t kind) {
    return kind >= 0 && kind < 8 ? kCaptionRows[static_cast<std::size_t>(kind)] : kNoKindCaption;
}

int32_t SkillIconImage(int32_t skill, bool lit) {
    if (skill < 0 || skill > 19) return 1438;
    // Skills 12 and 13 share one picture; the later skills move down by one.
    const int32_t column = skill <= 12 ? skill : skill - 1;
    // Nineteen lit pictures, 1439-1457, run up to the first unlit one; skill 19 has column 18, the
    // last of its run.
    return (lit ? 1439 : 1458) + column;
}

std::array<int32_t, 3> AbilityDigits(int32_t value) {
    const int32_t v = std::clamp(value, 0, 999);
    // Leading zeros are dropped but inner ones stay: 205 gives 2, 0, 5 and 42 gives -1, 4, 2. Zero
    // shows no digit at all.
    return {v >= 100 ? v / 100 : -1, v >= 10 ? v / 10 % 10 : -1, v > 0 ? v % 10 : -1};
}

int32_t WorkBarWidth(int32_t monthsLeft, int32_t totalMonths, int32_t imageWidth) {
    if (monthsLeft <= 0) return 0;
    // Raising the total to the months left keeps the bar within the image: 6 months of a total of
    // 4 fill it, 3 of 12 on 60 pixels give 15.
    const int32_t total = std::max({totalMonths, 1, monthsLeft});
    return monthsLeft * imageWidth / total;
}

uint32_t BlendPlatePixel(uint32_t face, uint32_t plate, uint32_t alpha) {
    uint32_t out = plate & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        const uint32_t f = face >> shift & 0xFF, p = plate >> shift & 0xFF;
        // Alpha 255 gives the face and 0 the plate; face 200 over plate 100 at alpha 51 gives 120.
        // The plate's own top byte is kept.
        const uint32_t c = std::min<uint32_t>((f * alpha + p * (255 - alpha)) / 255, 255);
        out |= c << shift;
    }
    return out;
}

int32_t StatusEffectKind(const FacilityFacts& f) {
    if (!f.hasType) return kNoEffect;
    if (f.state == 0) return 88;
    // The top-level effect directly follows the ordinary one, so kind 2 gives 91 or 92.
    const int32_t special = f.topLevel ? 1 : 0;
    switch (f.kind) {
        case 0: return 93 + special;
        case 2: return 91 + special;
        case 3: return 95 + special;
        default: return kNoEffect;
    }
}

int32_t WorkEffectKind(const FacilityFacts& f) {
    // Kinds 0-7 fill 80-87, just below the construction effect 88.
    if (f.hasType && f.state != 0 && f.topLevel && f.kind >= 0 && f.kind < 8) return 80 + f.kind;
    return kNoEffect;
}

bool CompletionDue(int32_t monthStamp, int32_t monthCounter, bool workFlag, const FacilityFacts& now) {
    return monthStamp < monthCounter && workFlag && now.hasType && now.state != 0 && now.workMonths <= 0;
}

NoticeFrame ComputeNoticeFrame(int32_t total) {
    NoticeFrame n;
    if (total < 1200 || total > 1679) return n;
    n.animating = true;
    // Over the notice the scale shrinks from 110 to 100 percent, while the grey below falls from
    // 255 to 64.
    n.scale = (64800 - total * 10) / 480;
    // Alpha rises to 255 within the first 100 units, then falls to 0 at 1679; both branches meet
    // at 1300.
    n.alpha = total <= 1300 ? (total - 1200) * 255 / 100 : (428400 - total * 255) / 380;
    n.alpha = std::clamp(n.alpha, 0, 255);
    n.grey = std::clamp((351600 - total * 191) / 480, 0, 255);
    const auto g = static_cast<uint32_t>(n.grey);
    // The grey fills all four bytes, the top one too; the fade stays apart in n.alpha.
    n.colour = g << 24 | g << 16 | g << 8 | g;
    return n;
}

VxRect ScaleAroundCentre(const VxRect& r, int32_t percent) {
    const int32_t w = r.w * percent / 100, h = r.h * percent / 100;
    // Half the size difference moves the corner: width 100 at 110 percent becomes 110 and starts 5
    // further left.
    return {r.x + (r.w - w) / 2, r.y + (r.h - h) / 2, w, h};
}

int32_t CityLayoutOf(int32_t city) {
    return city >= 0 && city < 40 ? kCityLayouts[static_cast<std::size_t>(city)] : -1;
}

VxPoint CityGuideCell(int32_t city) {
    const int32_t layout = CityLayoutOf(city);
    return layout >= 0 ? kGuideCells[static_cast<std::size_t>(layout)] : VxPoint{};
}

}  // namespace cityview
