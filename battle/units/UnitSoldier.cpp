#include "battle/units/UnitSoldier.h"

#include <climits>

#include "battle/core/BattleState.h"
#include "battle/field/GroundGrid.h"
#include "battle/field/PathSearch.h"
#include "battle/units/UnitFormation.h"
#include "data/records/Military.h"
#include "graphics/sprite/AnimeRecord.h"
#include "platform/Clock.h"
#include "battle/core/BattleRandom.h"

namespace battle {

namespace {

constexpr int8_t kAnimationRows[kImageKinds][kAnimations] = {
    {0, 1, 2, 3, 4, 1, 6, 7, 3}, {0, 1, 2, 3, 4, 1, 3, 7, 2}, {0, 1, 2, 6, 4, 1, 6, 7, 6},
    {0, 0, 0, 3, 4, 0, 3, 7, 3}, {0, 0, 0, 6, 4, 0, 6, 7, 6}, {0, 1, 2, 3, 4, 1, 3, 7, 2},
    {0, 1, 2, 3, 4, 1, 6, 7, 3}, {0, 1, 2, 6, 4, 1, 6, 7, 6}, {0, 1, 2, 3, 4, 1, 0, 7, 2},
    {0, 1, 2, 3, 4, 1, 6, 7, 3}, {0, 1, 2, 3, 4, 1, 6, 7, 3}, {0, 1, 2, 3, 4, 1, 0, 7, 2},
    {0, 1, 2, 3, 4, 1, 6, 7, 3}, {0, 1, 2, 3, 4, 1, 3, 7, 2}, {0, 1, 2, 3, 4, 1, 6, 7, 3},
};

// Three-figure offsets around the soldier position (20 battlefield units).
constexpr Vec2 kFigureOffsets[3] = {{-20480, 0}, {20480, 20480}, {20480, -20480}};

}  // namespace

int32_t FiguresOfImageKind(int32_t k) {
    switch (k) {
        case 1: case 3: case 4: case 5: case 8: case 9: case 10: case 11: case 13: return 1;
        default: return 3;
    }
}
bool IsRangedImageKind(int32_t k) { return k == 2 || k == 7; }
bool IsSiegeImageKind(int32_t k) { return k == 9 || k == 10; }

int32_t AnimationRow(int32_t imageKind, int32_t animation) {
    if (imageKind < 0 || imageKind >= kImageKinds || animation < 0 || animation >= kAnimations) return -1;
    return kAnimationRows[imageKind][animation];
}

bool FindAnimationFrame(int32_t direction, const AnimationTable& table, int32_t row, int32_t time, bool loop,
                        AnimationFrame& out) {
    if (direction < 0 || direction >= table.columns || row < 0) return false;
    const std::size_t list = static_cast<std::size_t>(direction) + static_cast<std::size_t>(row) * table.columns;
    if (list >= table.lists.size()) return false;
    const auto [first, count] = table.lists[list];
    if (count <= 0 || first < 0 || static_cast<std::size_t>(first) + count > table.frames.size()) return false;
    const AnimationFrame* frames = &table.frames[static_cast<std::size_t>(first)];
    const int32_t i = FindFrameAtTime(count, time, loop, [frames](int32_t k) { return int64_t{frames[k].endTime}; });
    if (i < 0) return false;
    out = frames[i];
    return true;
}

int32_t TurnToward(int32_t d, int32_t t) {
    const int32_t a = (((t - d + 18) % 12) + 12) % 12;
    if (a == 6) return d;
    return a < 6 ? (d + 11) % 12 : (d + 1) % 12;
}

void CUnitSoldier::Touch() {
    if (unit) ++unit->figureRevision;
}

void CUnitSoldier::Reset() {
    Touch();
    display = next = previous = position = cell = velocity = acceleration = dashPoint = Vec2{};
    figureCount = 3;
    figures = {};
    imageKind = 0;
    imageSet = -1;
    troopKind = -1;
    animation = requestedAnimation = 0;
    loop = requestedLoop = 1;
    animationTimer = finished = hitFired = 0;
    state = 0;
    rear = frontLine = false;
    previousAlpha = alpha = targetAlpha = tint = 0;
    unit = nullptr;
    target = nullptr;
    pressure = 0;
    side = 0;
    row = column = 0;
    isLeader = isSiege = isSpare = parked = false;
    targetMemo = {};
    cellMemo = {};
}

int32_t CUnitSoldier::Setup(int32_t kind, CUnitFormation* owner, int32_t troop, int32_t figureNumber) {
    Reset();
    unit = owner;
    side = owner ? owner->side : 0;
    troopKind = troop;
    figureCount = FiguresOfImageKind(kind);
    SelectImageSet(kind);
    // Phases, offsets and mirror flags only change how figures look: their
    // draws are keyed by the time and never reach a rule.
    const int32_t slot = owner ? owner->unitIndex : 0;
    const int32_t now = static_cast<int32_t>(platform::NowMs());
    for (int f = 0; f < figureCount; ++f) {
        SoldierFigure& g = figures[static_cast<std::size_t>(f)];
        g.phase = BattleRandom(500, slot, figureNumber * 3 + f, now, 0);
        if (kind != 3 && kind != 4) {
            g.randomOffset.x = 5120 - BattleRandom(10240, slot, figureNumber * 3 + f, now, 1);
            g.randomOffset.y = 5120 - BattleRandom(10240, slot, figureNumber * 3 + f, now, 2);
            g.mirror = BattleRandom(1, slot, figureNumber * 3 + f, now, 3);
        }
    }
    PlaceAt(Vec2{}, Vec2{0x8000, 0});
    return 1;
}

void CUnitSoldier::SelectImageSet(int32_t kind) {
    imageKind = kind;
    // The image set itself is the presentation's.
}

void CUnitSoldier::PlaceAt(Vec2 p, Vec2 facing) {
    Touch();
    display = next = previous = position = p;
    cell = {(p.x >> 10) / 50, (p.y >> 10) / 50};
    const int32_t direction = VectorToDirection12(facing.x, facing.y);
    const CBtlGroundGrid* grid = unit && unit->context ? unit->context->grid : nullptr;
    for (int f = 0; f < figureCount; ++f) {
        SoldierFigure& g = figures[static_cast<std::size_t>(f)];
        g.direction = direction;
        Vec2 spot = p;
        if (figureCount > 1) {
            spot = {WrapAdd32(WrapAdd32(p.x, kFigureOffsets[f].x), g.randomOffset.x),
                    WrapAdd32(WrapAdd32(p.y, kFigureOffsets[f].y), g.randomOffset.y)};
            if (grid && grid->IsBuilt()) {
                const GroundCell& c = grid->CellAt(CBtlGroundGrid::AbsoluteCellOf(spot.x),
                                                   CBtlGroundGrid::AbsoluteCellOf(spot.y));
                if (IsCellBlocked(*grid, nullptr, c, 320, c.level)) spot = p;
            }
        }
        g.previous = g.current = g.display = spot;
    }
    state &= ~kSoldierCatchingUp;
}

void CUnitSoldier::MarkFallen() {
    state |= kSoldierFallen;
    state &= ~(kSoldierDying | kSoldierCatchingUp);
    previous = position;
    Touch();
}

int32_t CUnitSoldier::Revive() {
    if (!(state & (kSoldierDying | kSoldierFallen))) return 0;
    state &= ~(kSoldierDying | kSoldierFallen | kSoldierCatchingUp);
    for (SoldierFigure& g : figures) g.depth = 0;
    Vec2 at = position;
    if (unit && unit->leaderSoldier) at = unit->leaderSoldier->previous;
    PlaceAt(at, Vec2{0x8000, 0});
    if (!(state & kSoldierAlwaysStrikes) && unit && (unit->flags & kUnitKindChanged)) {
        state &= ~kSoldierReadyToShoot;
        const UnitContext* ctx = unit->context;
        SelectImageSet(GetTroopKindFacts(ctx ? ctx->troopKinds : nullptr, unit->troopKind).figureCode);
    }
    return 1;
}

void CUnitSoldier::CountPressure() {
    if (!target || target->GetKind() != kBtlObjSoldier) return;
    auto* s = static_cast<CUnitSoldier*>(target);
    if (s->state & (kSoldierDying | kSoldierFallen | kSoldierOutOfAction)) return;
    ++s->pressure;
}

void CUnitSoldier::StepToward(Vec2 target, int32_t maxStep) {
    Touch();
    previous = position;
    const int32_t dx = WrapSub32(target.x, position.x), dy = WrapSub32(target.y, position.y);
    // No length passes INT32_MAX: a step of that most reaches the target whatever the length.
    const int32_t len = maxStep == INT32_MAX ? 0 : IntVectorLength(dx, dy);
    if (len > maxStep && len > 0) {
        const Vec2 d = ScaleVector({dx, dy}, maxStep, len);
        position = {WrapAdd32(position.x, d.x), WrapAdd32(position.y, d.y)};
    } else {
        position = target;
    }
    next = display = position;
    cell = {(position.x >> 10) / 50, (position.y >> 10) / 50};
    const int32_t mx = WrapSub32(position.x, previous.x), my = WrapSub32(position.y, previous.y);
    for (SoldierFigure& g : figures) {
        // Formed once and stored whole: reading back a point just stored in two halves stalls.
        const Vec2 moved{WrapAdd32(g.current.x, mx), WrapAdd32(g.current.y, my)};
        g.previous = g.current;
        g.current = moved;
        g.display = moved;
    }
}

void CUnitSoldier::RequestAnimation(int32_t a, int32_t l) {
    requestedAnimation = a;
    requestedLoop = l;
}

void CUnitSoldier::Fall() {
    const bool running = unit && unit->context && unit->context->scene && !unit->context->scene->paused;
    if (running) {
        state |= kSoldierFallen;
        state &= ~kSoldierCatchingUp;
        previous = position;
        Touch();
    }
}

}  // namespace battle
