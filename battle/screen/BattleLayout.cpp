// The battle screen's plain geometry: window anchors, icon cells, route
// arrows, pop-up placement, cursor shapes and the edge scroll step.
#include "battle/screen/BattleLayout.h"

#include <algorithm>
#include <cstdlib>

namespace battle::screen {

// Turns plain numbers into screen positions, icon cells, route arrows, cursor shapes and scroll
// steps, and keeps no state between calls, so call order does not matter. CBattleScreen takes its
// mini map and cut-in positions from the anchors and asks again after a display size change.
// Pop-up placement is the longest path: a start beside the pointer, two candidates pushed round
// the panels, a clamp, then a choice by distance. Route arrows leave in fixed-point world units,
// not display pixels.
Vec2 GetWindowAnchor(int32_t window, int32_t w, int32_t h) {
    const bool margins = w >= 1280 && h >= 720;
    // Multiplying in 64 bits keeps a large width from overflowing. The division truncates: 1280 x
    // 720 gives margins of 32 and 18, so the mini map window lands at (988, 422).
    const int32_t mx = margins ? static_cast<int32_t>(static_cast<int64_t>(w) * 25 / 1000) : 0;
    const int32_t my = margins ? static_cast<int32_t>(static_cast<int64_t>(h) * 25 / 1000) : 0;
    switch (window) {
    case kAnchorTotals: return {mx, my};
    case kAnchorLowerCommand: return {mx, h - my - 164};
    case kAnchorUpperCommand: return {w - mx - 532, my};
    case kAnchorMiniMap: return {w - mx - kMiniMapWindowW, h - my - kMiniMapWindowH};
    case kAnchorDelegation: return {mx + 508, h - my - 262};
    default: return {0, 0};
    }
}

int32_t CommandWindowAnchor(int32_t side, uint8_t playerSideMask, bool rulerSlot) {
    // The sides swap only when bit 0 is clear and rulerSlot is set. With mask 2 and rulerSlot
    // true, side 0 gets the upper window and side 1 the lower.
    const bool straight = (playerSideMask & 1) != 0 || !rulerSlot;
    const bool lower = straight ? side == 0 : side != 0;
    return lower ? kAnchorLowerCommand : kAnchorUpperCommand;
}

TroopIconCell GetTroopIconCell(bool large, int32_t rowKind, int32_t troopClass) {
    static constexpr std::array<int8_t, 18> kColumn{0, 2, 1, 3, 4, 5, 7, 6, 10, 11, 8, 9, 15, 17, 14, 16, 13, 12};
    const int32_t size = large ? 20 : 16;
    const int32_t row = rowKind == 1 ? 2 : rowKind == 2 ? 1 : rowKind == 3 ? 3 : 0;
    // Class 0 and classes outside the table share column 0. A large icon with rowKind 1 and class
    // 6 uses row 2, column 7, so its cell starts at (140, 40).
    const int32_t column = troopClass >= 1 && troopClass < 18 ? kColumn[static_cast<std::size_t>(troopClass)] : 0;
    return {large ? 3855 : 3856, {column * size, row * size, size, size}};
}

int32_t RouteArrowEffectRow(int32_t dx, int32_t dy) {
    static constexpr int32_t kRows[3][3] = {{10, 11, 12}, {9, 7, 13}, {8, 7, 14}};
    // The second index runs against dy: dy 1 reads column 0. A step to the next cell in +x has dx
    // -1 and dy 0, which reads row 11.
    return kRows[std::clamp(dx + 1, 0, 2)][std::clamp(1 - dy, 0, 2)];
}

std::vector<RouteArrow> ComputeRouteArrows(std::span<const Vec2> cells) {
    std::vector<RouteArrow> out;
    // The size test must come first: size() - 1 on an empty span would wrap to a huge count.
    // Skipped pairs still use up the limit.
    const std::size_t pairs = cells.size() < 2 ? 0 : std::min<std::size_t>(cells.size() - 1, kRouteArrowPairs);
    auto centre = [](Vec2 c) { return Vec2{(c.x * 50 + 25) * 1024, (c.y * 50 + 25) * 1024}; };
    for (std::size_t i = 0; i < pairs; ++i) {
        // 64-bit differences keep far-apart cells from wrapping into a false neighbour step.
        const int64_t dx = static_cast<int64_t>(cells[i].x) - cells[i + 1].x;
        const int64_t dy = static_cast<int64_t>(cells[i].y) - cells[i + 1].y;
        // Only a step to one of the eight neighbouring cells is drawn.
        if (std::llabs(dx) > 1 || std::llabs(dy) > 1 || (dx == 0 && dy == 0)) continue;
        RouteArrow a;
        a.from = centre(cells[i]);
        a.to = centre(cells[i + 1]);
        a.divisor = dx != 0 && dy != 0 ? 70 : 50;
        a.effectRow = RouteArrowEffectRow(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
        out.push_back(a);
    }
    return out;
}

namespace {

bool Overlaps(const Rect& a, const Rect& b) {
    // Strict comparisons mean touching edges do not overlap, so a pop-up moved flush against a
    // panel counts as clear of it.
    return a.x < b.x + b.w && b.x < a.x + a.w && a.y < b.y + b.h && b.y < a.y + a.h;
}

Vec2 ClampPopup(Vec2 p, int32_t w, int32_t h, int32_t dw, int32_t dh) {
    // The lower bound is applied last and wins when the pop-up is too big: height 500 on a 720
    // display gives 50, raised to 100.
    p.x = std::max(std::min(p.x, dw - w), 0);
    p.y = std::max(std::min(p.y, dh - h - 170), 100);
    return p;
}

bool FitsDisplay(Vec2 p, int32_t w, int32_t h, int32_t dw, int32_t dh) {
    return p.x >= 0 && p.y >= 0 && static_cast<int64_t>(p.x) + w <= dw && static_cast<int64_t>(p.y) + h <= dh;
}

int64_t CentreDistance(Vec2 p, int32_t w, int32_t h, Vec2 to) {
    const int64_t cx = static_cast<int64_t>(p.x) + w / 2 - to.x, cy = static_cast<int64_t>(p.y) + h / 2 - to.y;
    return cx * cx + cy * cy;
}

}  // namespace

Vec2 PlacePopupWindow(Vec2 pointer, int32_t w, int32_t h, int32_t dw, int32_t dh, std::span<const Rect> panels) {
    const Vec2 start = ClampPopup({pointer.x + 20, pointer.y}, w, h, dw, dh);
    // The panels as the pop-up passes them: 30 px further left, 10 px lower,
    // only those that reach onto the display, by their top edge.
    std::vector<Rect> obstacles;
    const Rect display{0, 0, dw, dh};
    for (const Rect& p : panels) {
        const Rect r{p.x - 30, p.y + 10, p.w, p.h};
        if (Overlaps(r, display)) obstacles.push_back(r);
    }
    // Candidate a meets panels from the top down, and the stable sort keeps the caller's order for
    // equal top edges.
    std::stable_sort(obstacles.begin(), obstacles.end(), [](const Rect& a, const Rect& b) { return a.y < b.y; });
    Vec2 a = start;
    for (const Rect& o : obstacles) {
        if (!Overlaps({a.x, a.y, w, h}, o)) continue;
        const int64_t up = static_cast<int64_t>(a.y) + h - o.y, right = static_cast<int64_t>(o.x) + o.w - a.x;
        // Takes the shorter push, up on a tie: with 50 px up and 80 px right, it moves up. Later
        // panels are tested against the moved position.
        if (up <= right) a.y = o.y - h;
        else a.x = o.x + o.w;
    }
    // Candidate b starts left of the first position and walks the panels in reverse, moving down
    // or left.
    Vec2 b{start.x - w - 20, start.y};
    for (auto it = obstacles.rbegin(); it != obstacles.rend(); ++it) {
        const Rect& o = *it;
        if (!Overlaps({b.x, b.y, w, h}, o)) continue;
        const int64_t down = static_cast<int64_t>(o.y) + o.h - b.y, left = static_cast<int64_t>(b.x) + w - o.x;
        if (down <= left) b.y = o.y + o.h;
        else b.x = o.x - w;
    }
    // Clamping comes after the dodging, so the display limits take precedence over keeping clear
    // of panels.
    a = ClampPopup(a, w, h, dw, dh);
    b = ClampPopup(b, w, h, dw, dh);
    const bool takeA = CentreDistance(a, w, h, start) <= CentreDistance(b, w, h, start);
    const Vec2 chosen = takeA ? a : b, other = takeA ? b : a;
    if (FitsDisplay(chosen, w, h, dw, dh)) return chosen;
    if (FitsDisplay(other, w, h, dw, dh)) return other;
    return start;
}

int32_t CursorShapeFor(bool overDisplay, bool overWindow, bool canCommand, bool anySelected, PointedThing thing,
                       bool closedCell) {
    // These conditions outrank the pointed thing; closedCell matters only when nothing is pointed
    // at.
    if (!overDisplay || overWindow || !canCommand || !anySelected) return 0;
    switch (thing) {
    case PointedThing::OwnCamp: return 4;
    case PointedThing::OwnUnit: return 0;
    case PointedThing::EnemyUnit: return 1;
    case PointedThing::EnemyGate: return 2;
    case PointedThing::EnemyCampOrFort: return 3;
    case PointedThing::Other: return 0;
    case PointedThing::None: return closedCell ? 5 : 0;
    }
    return 0;
}

Vec2 EdgeScrollStep(Vec2 p, int32_t dw, int32_t dh, int32_t scrollSpeed, int32_t frameDelta) {
    const int32_t ms = std::clamp(frameDelta, 0, kMaxScrollFrameMs);
    // Speeds 0, 1 and 2 give 0.5, 1 and 1.5 px per millisecond, truncated: 17 ms at speed 0 moves
    // 8 px.
    const int32_t step = static_cast<int32_t>((std::clamp(scrollSpeed, 0, 2) * 0.5 + 0.5) * ms);
    Vec2 out{};
    if (p.x < 0 || p.y < 0 || p.x >= dw || p.y >= dh) return out;
    // The axes add up separately, so a corner scrolls diagonally. On a 1280 px wide display the
    // right band is x 1276 to 1279.
    if (p.x < 4) out.x -= step;
    if (p.x >= dw - 4) out.x += step;
    if (p.y < 4) out.y -= step;
    if (p.y >= dh - 4) out.y += step;
    return out;
}

}  // namespace battle::screen
