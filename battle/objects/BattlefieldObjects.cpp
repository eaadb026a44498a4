/*
 * Runs the gates, forts and headquarters of a battlefield: who holds them, which marker shows,
 * their smoke, sounds and alarms, and the arrows they shoot. Each object reaches the scene, the
 * units and the presentation through its manager. FireTick walks the opposing unit list and hands
 * units to FireAt, which keeps its count in the object's fire timers from one call to the next.
 * Reach tests come in pairs, one for a point and one that rules out a whole box of points.
 * SetGeometry has to come before these, since they work from the cell and position it sets.
 */
#include "battle/objects/BattlefieldObjects.h"

#include <algorithm>
#include <climits>
#include <cmath>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "battle/core/BattleDirections.h"
#include "battle/core/BattlePresentation.h"
#include "battle/core/BattleState.h"
#include "battle/field/MapView.h"
#include "battle/objects/BattleUnitsView.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/setup/PracticeHints.h"
#include "battle/stats/BattleStatistics.h"
#include "data/AdjustParam.h"

namespace battle {

namespace {

// Side of a cell in positions: 50 battlefield units times 1024. Cell 3 therefore starts at 153600.
constexpr int32_t kCell = 51200;

// The side's group number halved: groups 0 and 1 give colour 0, groups 2 and 3 give 1. A side
// other than 0 or 1 gets 2, which also keeps it from indexing the group table.
int32_t OwnerColour(const BattleState& scene, int32_t side) {
    if (side != 0 && side != 1) return 2;
    return scene.groupOfSlotKind[static_cast<std::size_t>(2 * side)] / 2;
}

// The range test comes first because a shift by a negative or too large side number is undefined.
// With a mask of 2, side 1 is a player's and side 0 is not.
bool IsPlayerSide(const BattleState& scene, int32_t side) {
    return side >= 0 && side <= 1 && ((scene.playerSideMask >> side) & 1) != 0;
}

// Whether a cell corner of the w x h cells from `first` on lies nearer the
// point than the radius. Soldiers ask it of every object they might reach each
// full contact refresh: a point whose gap to the corners' box keeps every
// distance at the radius is answered at once, and the corners are compared
// without their roots.
PointBox CornersBox(Vec2 first, int32_t w, int32_t h) {
    // Two opposite corners span the box. A cell counts by its first corner alone, so 2 x 2 cells
    // give a box 51200 wide, not 102400.
    PointBox corners;
    corners.Add({first.x * kCell, first.y * kCell});
    corners.Add({(first.x + w - 1) * kCell, (first.y + h - 1) * kCell});
    return corners;
}

bool NearCorners(Vec2 point, Vec2 first, int32_t w, int32_t h, int32_t radius) {
    if (w <= 0 || h <= 0) return false;
    if (SpanKeepsDistance(BoxGap(CornersBox(first, w, h), point), radius)) return false;
    for (int32_t i = 0; i < w; ++i)
        for (int32_t j = 0; j < h; ++j)
            if (BattleDistanceBelow(point, {(first.x + i) * kCell, (first.y + j) * kCell}, radius)) return true;
    return false;
}

bool NearSquare(Vec2 point, Vec2 cell, int32_t size, int32_t radius) { return NearCorners(point, cell, size, size, radius); }

// Whether NearCorners answers no for every point of the box: no point's gap to
// the corners' box is below the box's own, and a gap that keeps the radius
// keeps it for every larger gap.
bool NoneNearCorners(const PointBox& box, Vec2 first, int32_t w, int32_t h, int32_t radius) {
    // Without cells or without points there is nothing to be near, so the answer is yes, in step
    // with NearCorners saying no.
    if (w <= 0 || h <= 0 || box.Empty()) return true;
    return SpanKeepsDistance(BoxGap(CornersBox(first, w, h), box), radius);
}

// Smoke slot offsets around a gate or a headquarters.
constexpr Vec2 kSmokeOffsets[6] = {{61440, 40960},   {61440, -40960},  {-40960, 61440},
                                   {-40960, -61440}, {-61440, -81920}, {-61440, 61440}};

// Adds in 64 bits, because a signed 32-bit sum past the range would be undefined.
Vec2 AddOffset(Vec2 a, Vec2 b) {
    return {static_cast<int32_t>(static_cast<int64_t>(a.x) + b.x), static_cast<int32_t>(static_cast<int64_t>(a.y) + b.y)};
}

// Starts, forgets and moves the smoke around an object under attack, one
// tick in ten for each cursor (the tick given is the scene's).
void MoveSmoke(CBtlObjManager& m, int32_t (&effects)[6], int32_t& cursor, bool underAttack, Vec2 at) {
    // An effect number of 0 marks a free slot. At most one effect starts per call, in the cursor's
    // slot, but the loop then looks after all six, so smoke already running still follows the
    // object and is released once the attack is over.
    IBattlePresentation& p = m.Presentation();
    if (underAttack && effects[cursor] == 0) effects[cursor] = p.StartEffect(16, AddOffset(at, kSmokeOffsets[cursor]));
    // Steps back by one: 0, 5, 4, 3, 2, 1. RunSmoke waits for a tick whose last digit is the
    // cursor, so from tick 0 the calls fall on ticks 5, 14, 23, 32, 41 and 50, and a full round
    // takes 50 ticks.
    cursor = (cursor + 5) % 6;
    for (int i = 0; i < 6; ++i) {
        if (effects[i] == 0) continue;
        if (!p.IsEffectRunning(effects[i])) {
            p.ReleaseEffect(effects[i]);
            effects[i] = 0;
        } else {
            p.MoveEffect(effects[i], AddOffset(at, kSmokeOffsets[i]));
        }
    }
}
// The residue by 10 as SafeMod gives it, told inline: the other nine ticks do nothing.
inline void RunSmoke(CBtlObjManager& m, int32_t tick, int32_t (&effects)[6], int32_t& cursor, bool underAttack, Vec2 at) {
    if (tick % 10 == cursor) MoveSmoke(m, effects, cursor, underAttack, at);
}

void ReleaseSmoke(CBtlObjManager* m, int32_t (&effects)[6]) {
    // The numbers are cleared even without a manager, so a second call finds nothing to release.
    for (int32_t& e : effects)
        if (e) {
            if (m) m->Presentation().ReleaseEffect(e);
            e = 0;
        }
}

// The camera, arrow and sound of a practice hint sequence, then the hints.
struct HintStep {
    int32_t hint;
    int32_t param;
};
template <std::size_t N>
void RunHintSequence(CBtlObjManager& m, Vec2 at, const HintStep (&steps)[N]) {
    BattleState& scene = m.Scene();
    // Camera, arrow and sound need the directions, but the hints below are shown even when there
    // are none. The resume is posted last, after every hint of the sequence.
    if (IBattleDirections* d = m.Directions()) {
        d->PostBtlDirection(kDirCameraMove, at.x, at.y, 1000);
        PostArrowMarker(*d, at, 0);
        d->PostBtlDirection(kDir2DSound, 18, 0, 0);
    }
    for (const HintStep& s : steps) ShowHint(scene, m.Directions(), s.hint, s.param);
    if (IBattleDirections* d = m.Directions()) PostResume(*d);
}

// The fire shared by forts and headquarters for one unit in reach.
struct FireRule {
    // Worked out once per FireTick and then used for each unit, so the parameters are not looked
    // up again for every target.
    int32_t interval, power, armour, sideValue, projectile;
    int32_t cornerOffset;  // battlefield units x 1024
    int32_t colour;
};

// The volley of a fort (projectile 10) or headquarters (9) owned by side.
FireRule MakeFireRule(const BattleState& scene, const IBattleUnitsView& units, int32_t side, int32_t projectile,
                      int32_t cornerOffset) {
    FireRule r;
    // FireAt divides by the interval, so it must not be 0.
    r.interval = std::max(1, GetAdjustParamValue(248));
    r.power = GetAdjustParamValue(176);
    r.armour = GetAdjustParamValue(178);
    r.sideValue = std::min(100000, units.SideValue(side));
    r.projectile = projectile;
    r.cornerOffset = cornerOffset;
    r.colour = OwnerColour(scene, side);
    return r;
}

// True when a volley fell this tick; its loss in *loss.
bool FireAt(CBtlObjManager& m, FireTimers& t, int32_t unit, int32_t distance, Vec2 centre, const FireRule& r,
            int64_t* lossOut) {
    // Called once per FireTick for a unit in reach. The timer grows by 100 a call; losses start
    // when it reaches the delay and then come once per interval. For a distance of 307200 the
    // delay is 600, so the first loss falls on the seventh call, with the timer at 600.
    IBattleUnitsView& u = *m.Units();
    int32_t& timer = t.timer[unit];
    int32_t& delay = t.delay[unit];
    bool hit = false;
    // The delay is set while the timer is 0 and then kept, so a target that moves does not shift
    // its own volleys. Rounding down to a multiple of 100 lets the timer, which moves in hundreds,
    // land on it exactly.
    if (timer == 0) delay = distance / 512 / 100 * 100;
    if (timer >= delay && (timer - delay) % r.interval == 0) {
        hit = true;
        // Held at 1 or more, so the divisor below is at least 30.
        const int64_t defence = std::max<int64_t>(1, static_cast<int64_t>(u.Defence(unit)) + r.armour);
        // Power 100 against 5000 troops, with side value 0 and defence plus armour 150, gives 10 *
        // 6000 / 4500 = 13. The products are 64-bit, and power loses its last digit before it is
        // multiplied.
        const int64_t loss = static_cast<int64_t>(r.power / 10) * (static_cast<int64_t>(u.Troops(unit)) + r.sideValue + 1000) / (defence * 30);
        u.TakeTroopLoss(unit, Clamp64(loss, INT32_MIN, INT32_MAX));
        // The caller gets the loss before it is cut to 32 bits, so it has to clamp its own totals.
        if (lossOut) *lossOut = loss;
    }
    // The arrows keep their own beat, every eighth call from timer 0 on. They are picture only and
    // leave before the first loss whenever the delay is above 0.
    if (timer % 800 == 0) {
        const Vec2 leader = u.LeaderPosition(unit);
        // Arrows start from the corner of the object that faces the unit's leader; a leader level
        // with the centre counts as being on the higher side.
        const Vec2 origin{leader.x < centre.x ? centre.x - r.cornerOffset : centre.x + r.cornerOffset,
                          leader.y < centre.y ? centre.y - r.cornerOffset : centre.y + r.cornerOffset};
        for (int32_t k = 0; k < 3; ++k) {
            Vec2 to;
            // A unit with fewer than three soldiers gets that many arrows.
            if (!u.SoldierPosition(unit, k, to)) break;
            m.Presentation().ShootArrow(r.projectile, r.colour, origin, to);
        }
    }
    timer += 100;
    return hit;
}

// A side shoots at the other side's list. An owner that is neither 0 nor 1 shoots at list 2, which
// holds every unit.
int32_t OpposingList(int32_t side) { return side == 0 ? 1 : side == 1 ? 0 : 2; }

// Whether any of the n words is not 0 (four at a time where SSE2 is there).
bool AnyWordSet(const int32_t* a, const int32_t* b, int32_t n) {
#if defined(__SSE2__)
    // Reads four words at a time, so n must be a multiple of 4 or the last read runs past the
    // arrays; the assertion after the function holds kUnitSlots to that.
    __m128i any = _mm_setzero_si128();
    for (int32_t i = 0; i < n; i += 4)
        any = _mm_or_si128(any, _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i)),
                                              _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i))));
    // The comparison fills the bytes of each zero word with ones, so a mask of 0xFFFF means that
    // no word was set.
    return _mm_movemask_epi8(_mm_cmpeq_epi32(any, _mm_setzero_si128())) != 0xFFFF;
#else
    int32_t any = 0;
    for (int32_t i = 0; i < n; ++i) any |= a[i] | b[i];
    return any != 0;
#endif
}
static_assert(kUnitSlots % 4 == 0);

// Takes in the delays as well, so a no means that resetting a unit's timer and delay would change
// nothing. The early exits of both FireTick methods rest on this.
bool AnyTimerRunning(const FireTimers& t) { return AnyWordSet(t.timer, t.delay, kUnitSlots); }

// Indexed by gate orientation 0-3. RefreshGateAttackZones fills it and has to run before the zone
// tests, and again whenever parameters 585 or 586 change.
GateAttackZone g_zones[4];

// One row per fort type. Types 0-5 share flags 0 and 3, types 6, 7 and 8 have a single flag each,
// and the zero row 9 also serves any type out of range.
constexpr int32_t kFortTypes[10][kFortFlags] = {
    {1, 1, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0}, {1, 1, 0, 1, 1, 0, 0, 1, 0, 0, 0, 0}, {1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0},
    {1, 1, 0, 1, 0, 1, 0, 0, 0, 0, 0, 0}, {1, 0, 0, 1, 0, 0, 1, 0, 0, 0, 0, 0}, {1, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0},
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0},
};

constexpr double kPi = 3.14159265358979323846;
// Short power series, close for small angles but drifting further out: at a right angle this one
// gives about 1.0045.
double PolySin(double x) { return x - x * x * x / 6.0 + x * x * x * x * x / 120.0; }
double PolyCos(double x) {
    const double x2 = x * x;
    return 1.0 - x2 / 2.0 + x2 * x2 / 24.0 - x2 * x2 * x2 / 720.0;
}
// Past the limit the other function's series is used on the rest of the right angle, so neither
// works on more than about 0.91. At a right angle that is PolyCos near 0, which gives a full 1;
// BuildRing needs this, as it cuts fractions off.
double QuarterSin(double x) { return x > 0.6683 ? PolyCos(kPi / 2 - x) : PolySin(x); }
double QuarterCos(double x) { return x > 0.9083 ? PolySin(kPi / 2 - x) : PolyCos(x); }

}  // namespace

// --- gates -----------------------------------------------------------------------------

CBtlObjDoor::~CBtlObjDoor() { ReleaseSmoke(manager_, effects); }

// A gate covers 2 x 2 cells and its position is the point where they meet. For cell (10, 20) that
// is (11 * 51200, 21 * 51200) = (563200, 1075200).
void CBtlObjDoor::SetGeometry(int32_t cx, int32_t cy) {
    cell = {cx, cy};
    farCell = {cx + 1, cy + 1};
    position = {(cx + 1) * 50 << 10, (cy + 1) * 50 << 10};
}

// The middle of one side of the 2 x 2 block: the low x side for orientations 0 and 1, the high y
// side for the others.
Vec2 CBtlObjDoor::GetEntryPoint() const {
    if (orientation == 0 || orientation == 1) return {cell.x * kCell, (cell.y + 1) * kCell};
    return {(cell.x + 1) * kCell, (cell.y + 2) * kCell};
}

void CBtlObjDoor::Update() {
    BattleState& scene = manager_->Scene();
    occupied = 0;
    // The four cells' unit bits of layer 1 together: a side's unit in any of them.
    if (const CBtlGroundGrid* grid = manager_->Grid(); grid && grid->IsBuilt()) {
        const uint32_t any = grid->CellAt(cell.x, cell.y).layers[1] | grid->CellAt(cell.x, cell.y + 1).layers[1] |
                             grid->CellAt(cell.x + 1, cell.y).layers[1] | grid->CellAt(cell.x + 1, cell.y + 1).layers[1];
        // Units 0-15 sit in the low half of the word and 16-31 in the high half, so the mask keeps
        // the units of the gate's own side.
        occupied = (any & (side == 0 ? 0x0000FFFFu : 0xFFFF0000u)) != 0 ? 1 : 0;
    }
    if (scene.tickFlag) {
        // The state moves one step per tick: 0, 1, 2 while a unit of the gate's side stands in it
        // or its durability is gone, and back through 1 to 0 when it is intact and empty. A
        // destroyed gate therefore ends at 2 and stays there.
        if (!occupied && durability > 0) {
            state = state == 2 ? 1 : 0;
        } else {
            // Comparing with the previous tick makes the fall happen once. The grid is told even
            // when quickAtStart skips effect and sound, since it concerns the gate's closure and
            // not the picture.
            if (previousDurability != 0 && durability == 0) {
                if (!scene.quickAtStart) {
                    IBattlePresentation& p = manager_->Presentation();
                    p.PlayEffect(15, position);
                    p.PlaySoundAt(171, position);
                }
                if (CBtlGroundGrid* grid = manager_->Grid(); grid && grid->IsBuilt()) grid->RefreshGateClosure();
            }
            state = state == 0 ? 1 : 2;
        }
        previousDurability = durability;
    }
    // A gate that is not visible, contacted or destroyed is drawn in state 0, whatever its real
    // state. Masking the side with 7 keeps the shift in range for a side that is not 0 or 1.
    const bool seen = ((scene.visibleSideMask >> (side & 7)) & 1) != 0 || contacted || durability == 0;
    const int32_t shown = seen ? state : 0;
    for (int32_t k = 0; k < 3; ++k) manager_->ShowMarker(markers[k], k == shown);
    RunSmoke(*manager_, scene.tickCount, effects, effectCursor, underAttack != 0, position);
    if (IsPlayerSide(scene, side)) {
        if (!underAttack) {
            // The alert needs a full gauge: 30000 of frame time without attack. Raising it empties
            // the gauge, which does not grow during an attack, so one long attack alerts once. The
            // cap makes the test for exactly 30000 work.
            quietGauge = std::min(30000, quietGauge + std::max(0, scene.frameDelta));
        } else if (quietGauge == 30000) {
            manager_->Presentation().PlayBattleSe(959);
            manager_->RaiseAlertBanner(3);
            quietGauge = 0;
        }
    }
}

bool IsCellInGate(Vec2 c, const CBtlObjDoor& g) {
    return c.x >= g.cell.x && c.x < g.cell.x + 2 && c.y >= g.cell.y && c.y < g.cell.y + 2;
}

// Parameter 585 is the zone's depth through the gate and 586 its breadth across it. The breadth is
// centred on the two gate cells: 6 gives back = -2, so cells -2 to 3, two on either side of cells
// 0 and 1. The depth starts one cell before the gate. Orientations 2 and 3 swap the axes.
void RefreshGateAttackZones() {
    const int32_t a = GetAdjustParamValue(585), b = GetAdjustParamValue(586);
    const int32_t back = -((b - 2) / 2);
    g_zones[0] = g_zones[1] = {{-1, back}, {a, b}};
    g_zones[2] = g_zones[3] = {{back, -1}, {b, a}};
}

const GateAttackZone& GetGateAttackZone(int32_t orientation) { return g_zones[orientation & 3]; }

namespace {
// The gate's attack zone's first cell and size in cells. Zones past the grid
// are cut to it: a parameter can ask for no more than the battlefield.
struct ZoneCells {
    Vec2 first;
    int32_t w, h;
};
ZoneCells GateZoneCells(const CBtlObjDoor& gate) {
    const GateAttackZone& z = GetGateAttackZone(gate.orientation);
    // The cut bounds the corner loop in NearCorners. The first cell is left as it is, and a size
    // of 0 or less passes through and means that nothing is in the zone.
    return {{gate.cell.x + z.first.x, gate.cell.y + z.first.y}, std::min(z.size.x, 128), std::min(z.size.y, 128)};
}
}  // namespace

bool IsInGateAttackZone(const CBtlObjDoor& gate, Vec2 point, int32_t radius) {
    const ZoneCells z = GateZoneCells(gate);
    return NearCorners(point, z.first, z.w, z.h, radius);
}

bool NoneInGateAttackZone(const CBtlObjDoor& gate, const PointBox& box, int32_t radius) {
    const ZoneCells z = GateZoneCells(gate);
    return NoneNearCorners(box, z.first, z.w, z.h, radius);
}

// --- forts -----------------------------------------------------------------------------

CBtlObjFort::CBtlObjFort(CBtlObjManager* manager) : manager_(manager) {
    // A fort belongs to nobody until Update sees a capture. This vision range holds until the
    // first tick of Update, which sets it from parameter 556 or 557 instead.
    side = kNeutralSide;
    visionRange = GetAdjustParamValue(213);
}

// A fort covers 6 x 6 cells, so three cells in from its first cell is its centre: cell 10 gives 13
// * 51200 = 665600.
void CBtlObjFort::SetGeometry(int32_t cx, int32_t cy, const int32_t (&marker)[4]) {
    cell = {cx, cy};
    innerCorner = {cx + 3, cy + 3};
    position = {(cx + 3) * 50 << 10, (cy + 3) * 50 << 10};
    for (int i = 0; i < 4; ++i) markerPos[i] = marker[i];
}

Vec2 CBtlObjFort::CornerPoint() const { return {innerCorner.x * kCell, innerCorner.y * kCell}; }

const int32_t (&GetFortTypeFlags(int32_t type))[kFortFlags] { return kFortTypes[type >= 0 && type <= 9 ? type : 9]; }

void CBtlObjFort::ApplyTypeParameters() {
    const auto& row = GetFortTypeFlags(fortType);
    for (int i = 0; i < kFortFlags; ++i) abilityFlags[i] = row[i];
}

void CBtlObjFort::ClearTypeParameters() {
    for (int32_t& f : abilityFlags) f = 0;
}

void CBtlObjFort::ShowMarkers(int32_t c) {
    const int32_t count = manager_->pointCount;
    auto show = [&](int32_t point, bool on) {
        if (point >= 0 && point < count) manager_->ShowMarker(point, on);
    };
    // For these types a side's marker for a standing fort and the one for a fort without
    // durability lie 2 apart: with markerPoints[1] at 40, colour 1 shows 40 or, at durability 0,
    // 42. Both are switched off first, so a change of owner or state leaves no old marker. Other
    // types have one marker per colour.
    if (fortType >= 0 && fortType <= 8) {
        for (int32_t s = 0; s < 2; ++s) {
            if (markerPoints[s] >= count) continue;
            show(markerPoints[s], false);
            show(markerPoints[s] + 2, false);
        }
        if (c >= 0 && c <= 2 && markerPoints[c] < count) show(markerPoints[c] + (durability > 0 ? 0 : 2), true);
    } else {
        for (int32_t s = 0; s < 3; ++s) show(markerPoints[s], s == c);
    }
}

double RingSine(int32_t degrees) {
    // Adding 360 before the second remainder brings negative angles into 0-359: -45 becomes 315.
    // The branches below then fold the angle into the first quarter and set the sign, so 315 gives
    // minus the sine of 45.
    const int32_t d = ((degrees % 360) + 360) % 360;
    const double x = d * kPi / 180.0;
    if (d <= 90) return QuarterSin(x);
    if (d <= 180) return QuarterSin(kPi - x);
    if (d <= 270) return -QuarterSin(x - kPi);
    return -QuarterSin(2 * kPi - x);
}

double RingCosine(int32_t degrees) {
    const int32_t d = ((degrees % 360) + 360) % 360;
    const double x = d * kPi / 180.0;
    if (d <= 90) return QuarterCos(x);
    if (d <= 180) return -QuarterCos(kPi - x);
    if (d <= 270) return -QuarterCos(x - kPi);
    return QuarterCos(2 * kPi - x);
}

void CBtlObjFort::BuildRing(int32_t direction) {
    const int32_t a = 45 * direction;
    // Straight ahead first, then pairs to the left and right that open towards the back, so lower
    // slots lie nearer the given direction. The distance is 307200, six cells from the centre.
    const int32_t angles[8] = {a, a + 45, a - 45, a + 90, a - 90, a + 135, a - 135, a + 180};
    for (int i = 0; i < 8; ++i) {
        const double c = RingCosine(angles[i]), s = RingSine(angles[i]);
        ring[i] = {position.x + static_cast<int32_t>(307200.0 * c), position.y + static_cast<int32_t>(307200.0 * s)};
        // The casts drop the fraction, so a component is 1 or -1 along an axis and 0 otherwise.
        ringDirection[i] = {static_cast<int32_t>(c), static_cast<int32_t>(s)};
    }
    // The last two places are the centre itself, facing the given direction.
    for (int i = 8; i < 10; ++i) {
        ring[i] = position;
        ringDirection[i] = {static_cast<int32_t>(RingCosine(a)), static_cast<int32_t>(RingSine(a))};
    }
}

void CBtlObjFort::Update() {
    BattleState& scene = manager_->Scene();
    if (!scene.tickFlag) return;
    if (markerRefresh) {
        ShowMarkers(OwnerColour(scene, side));
        markerRefresh = 0;
    }
    int32_t newSide = side;
    // Bit 0 is a claim by side 0 and bit 1 one by side 1. With both set, or none, neither test
    // matches and the owner stays.
    if (captureBits == 1) newSide = 0;
    if (captureBits == 2) newSide = 1;
    const bool changed = newSide != side;
    refresh |= changed ? 1 : 0;
    const int32_t colour = OwnerColour(scene, newSide);
    if (refresh) ShowMarkers(colour);
    if (changed) {
        IBattlePresentation& p = manager_->Presentation();
        const int32_t oldSide = side;
        // With quickAtStart the owner still changes, but without sounds, effects, banners or
        // window counts. The side panel and the hints below do not depend on it.
        if (!scene.quickAtStart) {
            p.MarkMiniMap(kBtlObjFort, index);
            p.PlaySoundAt(151, position);
            if (IsPlayerSide(scene, newSide)) {
                p.PlayBattleSe(957);
                manager_->RaiseAlertBanner(1);
                p.SpawnBattleEffect({kSpawnTint0, position, 40});
            } else if (IsPlayerSide(scene, oldSide)) {
                p.PlayBattleSe(958);
                manager_->RaiseAlertBanner(2);
                p.SpawnBattleEffect({kSpawnTint2, position, 72});
            }
            p.PlayEffect(23 + colour, position);
            p.AddCommandWindowCount(newSide, 1);
        }
        // A neutral fort was in nobody's count, so there is nothing to take back.
        if (oldSide != kNeutralSide) {
            if (!scene.quickAtStart) p.AddCommandWindowCount(oldSide, -1);
            if (fortType >= 0 && fortType <= 5) p.SetSidePanelValue(oldSide, 0);
        }
        if (IsPlayerSide(scene, newSide)) {
            if (scene.practiceType == 0 && IsHintPending(9, scene)) {
                constexpr HintStep steps[] = {{9, kHintNoPicture}, {10, kHintNoPicture}, {11, kHintNoPicture}, {12, 35}, {13, 36}};
                RunHintSequence(*manager_, position, steps);
            } else {
                RunHintEvent(scene, manager_->Directions(), HintEvent::FortTaken, position);
            }
        }
        side = newSide;
    }
    // Claims count for one tick; a side has to claim again before the next one to be heard.
    captureBits = 0;
    refresh = 0;
    visionRange = durability > 0 ? GetAdjustParamValue(fortType >= 0 && fortType <= 5 ? 556 : 557) : 0;
}

// False means that the units were not gone through at all, true that they were, even if none was
// in range.
bool CBtlObjFort::FireTick() {
    IBattleUnitsView* u = manager_->Units();
    if (durability <= 0 || !u) return false;
    const bool large = fortType >= 0 && fortType <= 5;
    // The parameter counts in thousands of position units: 300 gives 300000, a little under six
    // cells.
    const int64_t range = static_cast<int64_t>(GetAdjustParamValue(large ? 564 : 565)) * 1000;
    const int32_t list = OpposingList(side);
    // With no timer running (resetting those of units without troops changes
    // nothing) and the box around the units farther than the range, nothing fires.
    if (range >= 0 && range < INT32_MAX && !AnyTimerRunning(fire)) {
        PointBox box;
        if (u->AddListPositions(list, box) &&
            (box.Empty() || SpanKeepsDistance(BoxGap(box, position), static_cast<int32_t>(range + 1))))
            return false;
    }
    BattleState& scene = manager_->Scene();
    const FireRule r = MakeFireRule(scene, *u, side, 10, 135 * 1024);
    for (int32_t i = 0; i < u->ListCount(list); ++i) {
        const int32_t unit = u->ListUnit(list, i);
        if (unit < 0 || unit >= kUnitSlots || u->IsOutOfBattle(unit)) continue;
        if (u->Troops(unit) <= 0) {
            // A unit without troops loses its count, so if it is shot at again it waits out a new
            // delay.
            fire.timer[unit] = fire.delay[unit] = 0;
            continue;
        }
        const Vec2 at = u->Position(unit);
        // Out of range told without the root: a distance is above the range
        // exactly when it is not below the range + 1.
        if (range >= 0 && range < INT32_MAX && !BattleDistanceBelow(at, position, static_cast<int32_t>(range + 1)))
            continue;
        const int32_t distance = ObjectDistance(at, position);
        // Settles the ranges that the quicker test above leaves out. A unit out of range keeps its
        // timer and goes on from there when it returns.
        if (distance > range) continue;
        // A neutral fort fires at the list of every unit, which belongs to no side, so its fire
        // brings up no practice hints.
        const int32_t firedAt = list == 2 ? -1 : list;
        if (firedAt >= 0 && IsPlayerSide(scene, firedAt) && scene.practiceType == 1) {
            if (IsHintPending(40, scene)) {
                constexpr HintStep steps[] = {{40, kHintNoPicture}, {41, 48}, {42, kHintNoPicture}};
                RunHintSequence(*manager_, position, steps);
            }
            if (fortType >= 6 && fortType <= 8) {
                if (IsHintPending(43, scene)) {
                    constexpr HintStep steps[] = {{43, kHintNoPicture}, {44, 49}};
                    RunHintSequence(*manager_, position, steps);
                }
            } else if (large && IsHintPending(45, scene)) {
                constexpr HintStep steps[] = {{45, kHintNoPicture}, {46, 50}, {47, 51}};
                RunHintSequence(*manager_, position, steps);
            }
        }
        FireAt(*manager_, fire, unit, distance, position, r, nullptr);
    }
    return true;
}

bool IsCellInFort(Vec2 c, const CBtlObjFort& f) {
    // The upper bounds are open: a fort at cell 10 holds cells 10 to 15, and 16 is already
    // outside.
    return c.x >= f.cell.x && c.x < f.cell.x + 6 && c.y >= f.cell.y && c.y < f.cell.y + 6;
}

bool IsPointInFort(Vec2 p, const CBtlObjFort& f) {
    // Worked out in 64 bits so that the multiplication cannot overflow. 307200 is six cells, and a
    // point exactly on the far edge is outside.
    const int64_t x0 = static_cast<int64_t>(f.cell.x) * kCell, y0 = static_cast<int64_t>(f.cell.y) * kCell;
    return p.x >= x0 && p.x < x0 + 307200 && p.y >= y0 && p.y < y0 + 307200;
}

bool IsNearFortCells(Vec2 p, const CBtlObjFort& f, int32_t radius) { return NearSquare(p, f.cell, 6, radius); }
bool NoneNearFortCells(const PointBox& box, const CBtlObjFort& f, int32_t radius) {
    return NoneNearCorners(box, f.cell, 6, 6, radius);
}

// --- headquarters ------------------------------------------------------------------------

CBtlObjHeadQuarters::~CBtlObjHeadQuarters() {
    ReleaseSmoke(manager_, effects);
    ReleaseSounds();
}

// Clearing the numbers lets Update call this on every quick tick and the destructor once more
// without releasing a sound twice.
void CBtlObjHeadQuarters::ReleaseSounds() {
    if (!manager_) return;
    if (burningSound) manager_->Presentation().ReleaseSound(burningSound);
    if (battleNoise) manager_->Presentation().ReleaseSound(battleNoise);
    burningSound = battleNoise = 0;
}

// A headquarters covers 8 x 8 cells, so the centre lies four cells in.
void CBtlObjHeadQuarters::SetGeometry(int32_t cx, int32_t cy) {
    cell = {cx, cy};
    centreCell = {cx + 4, cy + 4};
    position = {(cx + 4) * 50 << 10, (cy + 4) * 50 << 10};
}

// Any other side is ignored and the old owner stays. The colour picks the marker, so it is set
// first.
void CBtlObjHeadQuarters::SetSide(int32_t s) {
    if (s != 0 && s != 1) return;
    side = s;
    ownerColour = OwnerColour(manager_->Scene(), s);
    for (int32_t k = 0; k < 2; ++k) manager_->ShowMarker(markers[k], k == ownerColour);
}

void CBtlObjHeadQuarters::BuildGuardPositions(Vec2 v) {
    // A zero vector has no direction to scale, so the guard places stay as they were.
    if (v.x == 0 && v.y == 0) return;
    // Length 32768 stands for 1 in the products below, which divide by it again.
    v = ScaleVectorToLength(v, 32768);
    const Vec2 b{static_cast<int32_t>(position.x + static_cast<int64_t>(v.x) * 307200 / 32768),
                 static_cast<int32_t>(position.y + static_cast<int64_t>(v.y) * 307200 / 32768)};
    constexpr int32_t kOffsets[10][2] = {{0, 0}, {0, 1}, {1, 1}, {-1, 1}, {1, 0}, {-1, 0}, {-2, 1}, {2, 1}, {-2, 0}, {2, 0}};
    for (int k = 0; k < 10; ++k) {
        const int64_t a = static_cast<int64_t>(kOffsets[k][0]) * 204800, bb = static_cast<int64_t>(kOffsets[k][1]) * 204800;
        // Turns each offset, sideways and forward in steps of four cells, to face along v. With v
        // = (32768, 0) the base lies 307200 past the centre in x, and offset {1, 1} adds 204800 to
        // both x and y: ten cells out and four to the side.
        guard[k] = {static_cast<int32_t>(b.x + (bb * v.x - a * v.y) / 32768),
                    static_cast<int32_t>(b.y + (a * v.x + bb * v.y) / 32768)};
        guardFacing[k] = v;
    }
}

void CBtlObjHeadQuarters::Update() {
    BattleState& scene = manager_->Scene();
    IBattlePresentation& p = manager_->Presentation();
    if (scene.quickAtStart) {
        ReleaseSounds();
        return;
    }
    RunSmoke(*manager_, scene.tickCount, effects, effectCursor, underAttack != 0, position);
    const bool own = IsPlayerSide(scene, side);
    if (own) {
        const int32_t dt = std::max(0, scene.frameDelta);
        if (underAttack) {
            // Both gauges rise under attack and drain at the same rate in quiet, so short pauses
            // do not start them afresh. The caps make the tests for exact values below work.
            alarmGauge = std::min(alarmGauge + dt, 5000);
            longAlarmGauge = std::min(longAlarmGauge + dt, 20000);
            if (quietGauge == 30000) {
                p.PlayBattleSe(956);
                manager_->RaiseAlertBanner(0);
                quietGauge = 0;
            }
        } else {
            alarmGauge = std::max(alarmGauge - dt, 0);
            longAlarmGauge = std::max(longAlarmGauge - dt, 0);
            quietGauge = std::min(quietGauge + dt, 30000);
        }
        // Tested first, because at 20000 both gauges can be full. In an unbroken attack with
        // frames of 100, sound 137 comes at 5000, 10000 and 15000, and at 20000 the long alarm
        // takes its place and empties both.
        if (longAlarmGauge == 20000) {
            p.PlayBattleSe(960);
            manager_->RaiseAlertBanner(4);
            longAlarmGauge = 0;
            alarmGauge = 0;
        } else if (alarmGauge == 5000) {
            p.PlayBattleSe(137);
            alarmGauge = 0;
        }
    }
    // The timers are passed twice, so the delays do not count here.
    const bool firing = AnyWordSet(fire.timer, fire.timer, kUnitSlots);
    // With no sound held and none that could start, on the screen or not
    // the steps below do nothing: the screen is not asked.
    if (!manager_->literalSteps && !burningSound && !battleNoise &&
        (scene.paused || (!firing && !(underAttack && !own))))
        return;
    // Sounds follow the headquarters on the screen.
    bool onScreen = false;
    // Without a view the headquarters counts as off the screen and its sounds are let go. The
    // margin of 64 keeps them a little beyond the edge.
    if (const MapView* view = manager_->View()) {
        const Vec2 at = view->PlaceBattleMapPoint(view->zoom, 0, position.x >> 10, position.y >> 10);
        const int64_t sx = static_cast<int64_t>(at.x) + view->scrollOffset.x, sy = static_cast<int64_t>(at.y) + view->scrollOffset.y;
        onScreen = sx >= -64 && sx <= view->viewWidth + 64 && sy >= -64 && sy <= view->viewHeight + 64;
    }
    auto letBurningGo = [&] {
        if (!burningSound) return;
        if (own)
            p.EndSoundLoop(burningSound);
        else
            p.ReleaseSound(burningSound);
        burningSound = 0;
    };
    auto forgetNoise = [&] {
        if (!battleNoise) return;
        p.EndSoundLoop(battleNoise);
        battleNoise = 0;
    };
    if (!onScreen) {
        letBurningGo();
        forgetNoise();
        return;
    }
    if (underAttack && !own && !scene.paused) {
        if (!burningSound) {
            burningSound = p.StartSoundAt(153, position, true);
        } else if (!p.IsSoundPlaying(burningSound)) {
            // A sound that has stopped is let go in this call and started again in the next one
            // that still finds the attack.
            p.ReleaseSound(burningSound);
            burningSound = 0;
        }
    } else {
        letBurningGo();
    }
    if (firing && !scene.paused) {
        if (!battleNoise) {
            battleNoiseKind = 158;
            battleNoise = p.StartSoundAt(158, position, true);
        } else if (p.SoundPlayedMs(battleNoise) > 3000) {
            p.EndSoundLoop(battleNoise);
            // Goes round three sounds: 158 gives 159, 159 gives 160, and 160 gives 3 % 3 + 158 =
            // 158.
            battleNoiseKind = (battleNoiseKind - 157) % 3 + 158;
            battleNoise = p.StartSoundAt(battleNoiseKind, position, true);
        }
    } else if (!firing) {
        forgetNoise();
    }
}

bool CBtlObjHeadQuarters::FireTick() {
    IBattleUnitsView* u = manager_->Units();
    if (!u) return false;
    const int32_t list = OpposingList(side);
    // With no timer running (resetting those of units that do not threaten the
    // headquarters changes nothing) and no unit of the list threatening them, nothing fires.
    uint32_t listed = 0;
    if (!AnyTimerRunning(fire) && u->AddListFlags(list, listed) && !(listed & kUnitThreatensHeadquarters)) return false;
    BattleState& scene = manager_->Scene();
    const FireRule r = MakeFireRule(scene, *u, side, 9, 185 * 1024);
    // Losses dealt and units destroyed are booked to the headquarters' side as the volleys fall;
    // forts keep no such record.
    BattleUnitRecord& stats = GetBattleStatistics().headquarters[side == 1 ? 1 : 0];
    for (int32_t i = 0; i < u->ListCount(list); ++i) {
        const int32_t unit = u->ListUnit(list, i);
        if (unit < 0 || unit >= kUnitSlots || u->IsOutOfBattle(unit)) continue;
        if (!(u->Flags(unit) & kUnitThreatensHeadquarters) || u->Troops(unit) <= 0) {
            // Unlike at a fort, a unit that stops threatening loses its count and starts with a
            // new delay when it comes back.
            fire.timer[unit] = fire.delay[unit] = 0;
            continue;
        }
        int64_t loss = 0;
        if (FireAt(*manager_, fire, unit, ObjectDistance(u->Position(unit), position), position, r, &loss)) {
            stats.damageDealt = Clamp64(static_cast<int64_t>(stats.damageDealt) + loss, INT32_MIN, INT32_MAX);
            // Looked at just after a volley, so the unit is counted when this shot took its last
            // troops. The test above then skips it in later calls, and it is not counted again.
            if (u->Troops(unit) <= 0) ++stats.kills;
        }
    }
    return true;
}

bool IsCellInHeadQuarters(Vec2 c, const CBtlObjHeadQuarters& hq) {
    return c.x >= hq.cell.x && c.x < hq.cell.x + 8 && c.y >= hq.cell.y && c.y < hq.cell.y + 8;
}

bool IsPointInHeadQuarters(Vec2 p, const CBtlObjHeadQuarters& hq) {
    // The same half-open test as for forts, with 409600 for eight cells.
    const int64_t x0 = static_cast<int64_t>(hq.cell.x) * kCell, y0 = static_cast<int64_t>(hq.cell.y) * kCell;
    return p.x >= x0 && p.x < x0 + 409600 && p.y >= y0 && p.y < y0 + 409600;
}

bool IsNearHeadQuartersCells(Vec2 p, const CBtlObjHeadQuarters& hq, int32_t radius) {
    // A radius of 0 means no reach at all. The box test below repeats the rule, so that the two
    // never disagree.
    return radius != 0 && NearSquare(p, hq.cell, 8, radius);
}
bool NoneNearHeadQuartersCells(const PointBox& box, const CBtlObjHeadQuarters& hq, int32_t radius) {
    return radius == 0 || NoneNearCorners(box, hq.cell, 8, 8, radius);
}

}  // namespace battle
