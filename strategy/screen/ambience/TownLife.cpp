/*
 * Keeps one city's street life in fixed pools: a graph of points and roads, and the figures that
 * stand on it or walk along it. SetupTownLife builds the graph from a layout and places the
 * figures; UpdateTownLife turns clock time into a step, and StepTownLife moves the figures and
 * lets the houses change their residents. A walker runs through a small state machine that picks a
 * road, walks to its end and crosses the junction, and Move bends each step around whatever is in
 * the way. Paths and figures refer to each other: a figure is registered with one path, and that
 * path keeps a copy of its place for the searches of others. The ground, its shaper and the city
 * facts are borrowed pointers that SetTownEnvironment must supply before a set-up, and
 * TeardownTownLife must run before the next one.
 */
#include "strategy/screen/ambience/TownLife.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <climits>
#include <cstdlib>
#include <initializer_list>

#include "battle/core/BattleMath.h"
#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/sprite/EffectAnime.h"
#include "graphics/sprite/Sprite.h"
#include "platform/Clock.h"
#include "rules/core/SeededRandom.h"

namespace {

constexpr int32_t kWorld = 1024;  // x 1024 units per world unit

// Null until InitTownLife runs. NoteFigureActive tests it directly, so a figure that exists before
// the town does is left alone.
TownLife* g_town = nullptr;
// The three environment pointers are borrowed and nothing here frees them, so they must stay valid
// until SetTownEnvironment replaces them. Without a ground or facts SetupTownLife builds no
// streets.
const ITownGround* g_ground = nullptr;
ITownGround* g_shaper = nullptr;
const ITownFacts* g_facts = nullptr;
// The two flags keep each message to one line per program run, since a missing layout or sheet
// would otherwise be reported again for every city or figure.
bool g_noLayoutLogged = false;
bool g_noSheetLogged = false;

// The plain figure drawn for every figure whose sheet is not loaded: a grey body with a
// light head and a dark rim, one frame for every action and facing. Made on first need,
// freed with the town.
constexpr int32_t kStandInW = 8, kStandInH = 16;
// A non-null surface means the sheet is made, and both functions below go by that alone.
EffectAnimeSheet g_standIn;

// Returns null when the surface cannot be made, and a later call tries again. Setup then goes on
// without a sprite, so the figure still walks and blocks others but is not drawn.
const EffectAnimeSheet* StandInSheet() {
    if (g_standIn.surface) return &g_standIn;
    zngl::IMemoryAllocator* a = &zngl::GetDefaultAllocator();
    CVexorSurface* s = NewSurface(a);
    if (!s || !s->Create(kStandInW, kStandInH, a)) {
        DeleteSurface(s);
        return nullptr;
    }
    for (int32_t y = 0; y < kStandInH; ++y)
        for (int32_t x = 0; x < kStandInW; ++x) {
            // Row 5 is dark as well, which parts the head in rows 1 to 4 from the body in rows 6
            // to 14.
            const bool rim = x == 0 || y == 0 || x == kStandInW - 1 || y == kStandInH - 1 || y == 5;
            *s->PixelAt(x, y) = rim ? 0xFF201810u : y < 5 ? 0xFFE8C8A0u : 0xFF808078u;
        }
    g_standIn.surface = s;
    g_standIn.table = CAnimeTable{};
    // Setup uses actions 1 and 3, so rows 0 to 3 must exist. The hot spot (4, 15) is the middle of
    // the bottom row, which puts the figure's feet on its ground point.
    g_standIn.table.SetRowCount(4);
    for (int32_t row = 0; row < 4; ++row)
        for (int32_t f = 0; f < CAnimeTable::kDirections; ++f)
            g_standIn.table.SetClip(row, f, {{1000, {0, 0, kStandInW, kStandInH}, {kStandInW / 2, kStandInH - 1}}});
    return &g_standIn;
}

// The sprites were created on this surface, so they must be gone before it is deleted. Clearing
// the pointer makes the next need build a new one.
void ReleaseStandInSheet() {
    DeleteSurface(g_standIn.surface);
    g_standIn.surface = nullptr;
}

// Distances are worked out in whole world units so that products of two differences stay well
// inside 64 bits. For example 2500 gives 2, and -1500 gives -1.
int64_t W(int32_t v) { return v / kWorld; }  // x 1024 -> whole world units (toward zero)

// The exact whole root, rounded down. The floating-point root is just a first guess and the two
// loops correct it, so rounding cannot change the answer: 24 gives 4, 25 gives 5, and 0 or less
// gives 0.
int64_t TownSqrt(int64_t v) {
    if (v <= 0) return 0;
    int64_t r = static_cast<int64_t>(std::sqrt(static_cast<double>(v)));
    while (r * r > v) --r;
    while ((r + 1) * (r + 1) <= v) ++r;
    return r;
}

// The unit vector (length 16384) from a to b in world units; zero when they coincide.
TownPoint UnitVector(TownPoint a, TownPoint b) {
    // For an offset of 3 and 4 world units the length is 5, and the result is (9830, 13107).
    // Callers take a zero vector to mean that there is no way to go.
    const int64_t dx = W(b.x) - W(a.x), dy = W(b.y) - W(a.y);
    const int64_t len = TownSqrt(dx * dx + dy * dy);
    if (len == 0) return {};
    return {static_cast<int32_t>(dx * kTownUnit / len), static_cast<int32_t>(dy * kTownUnit / len)};
}

// Compares whole world units, so it is true in exactly the cases where UnitVector gives zero.
bool SameWorldPlace(TownPoint a, TownPoint b) { return W(a.x) == W(b.x) && W(a.y) == W(b.y); }

int32_t RoadWidthUnits(const CCitizenBasePath* p) { return p ? p->width / kWorld : 0; }

// A quarter sine wave scaled to 256 in 64 steps: index 32 holds 181, which is 256 x sin 45
// degrees.
constexpr int32_t kSine[65] = {0,   6,   13,  19,  25,  31,  38,  44,  50,  56,  62,  68,  74,  80,  86,  92,  98,
                               104, 109, 115, 121, 126, 132, 137, 142, 147, 152, 157, 162, 167, 172, 177, 181,
                               185, 190, 194, 198, 202, 206, 209, 213, 216, 220, 223, 226, 229, 231, 234, 237,
                               239, 241, 243, 245, 247, 248, 250, 251, 252, 253, 254, 255, 255, 256, 256, 256};

// Resident records per facility kind and state class 0-2; 7 ends a list.
constexpr TownResidentRecord kEnd{7, 3, 0, 0, -1};
// Indexed by facility kind, then state class, then place in the list. The offsets are x 1024 from
// the house's position, so {0, 1, 51200, 102400, 4} puts a figure of kind 0 one cell along x and
// two along y, facing 4. A full list of three has no end record, so a reader must stop at the
// array's end too.
constexpr TownResidentRecord kResidents[8][3][3] = {
    {{{0, 1, 0, -51200, 0}, {0, 1, 51200, 102400, 4}, kEnd},
     {{0, 1, 0, -51200, 0}, {0, 1, 51200, 102400, 3}, kEnd},
     {{0, 1, 0, -51200, 0}, {0, 1, 51200, 102400, 4}, {1, 1, -128000, 128000, 3}}},
    {{{2, 1, -102400, -102400, 2}, {2, 1, 51200, 102400, 8}, kEnd},
     {{2, 1, -102400, -102400, 2}, {2, 1, 51200, 102400, 10}, kEnd},
     {{1, 1, 25600, -153600, 3}, {2, 1, 51200, 102400, 8}, kEnd}},
    {{{4, 1, -51200, -25600, 9}, {4, 1, -25600, 51200, 9}, kEnd},
     {{4, 1, -76800, -51200, 3}, {4, 1, -51200, 0, 3}, {4, 1, 51200, -25600, 9}},
     {{1, 1, 0, -51200, 8}, {4, 1, 25600, 76800, 9}, kEnd}},
    {{{1, 1, 0, -5120, 0}, {1, 1, 76800, 51200, 8}, kEnd},
     {{1, 1, -25600, -5120, 0}, {1, 1, 51200, 51200, 8}, kEnd},
     {{1, 1, 51200, -5120, 8}, kEnd, kEnd}},
    {{{5, 1, 0, -25600, 0}, {0, 1, 25600, 0, 7}, kEnd},
     {{5, 1, 0, -25600, 0}, {0, 1, 25600, 0, 7}, kEnd},
     {{5, 1, 0, 0, 2}, {1, 1, 51200, 51200, 4}, kEnd}},
    {{{5, 1, 76800, 102400, 4}, kEnd, kEnd},
     {{5, 1, -102400, 102400, 7}, kEnd, kEnd},
     {{5, 1, -102400, 102400, 7}, {1, 1, 153600, 102400, 7}, kEnd}},
    {{{3, 1, 25600, 35840, 6}, kEnd, kEnd},
     {{3, 1, 25600, 35840, 6}, kEnd, kEnd},
     {{1, 1, 25600, 35840, 8}, kEnd, kEnd}},
    {{{5, 1, -51200, 51200, 6}, kEnd, kEnd},
     {{5, 1, -51200, 51200, 6}, kEnd, kEnd},
     {{5, 1, -51200, 153600, 6}, {1, 1, 0, 102400, 7}, kEnd}},
};
// The list for state class 3, used for whichever facility kind is asked.
constexpr TownResidentRecord kDefaultResidents[3] = {{1, 1, -102400, -51200, 11}, {1, 1, -51200, 102400, 3}, kEnd};

// Per kind: the first sheet, whether a second follows, the radius (x 1024) and the
// animation divisor.
struct KindSetup {
    // With twoSheets, Setup adds a seeded draw to this number, so the second sheet must directly
    // follow the first.
    int32_t sheet;
    bool twoSheets;
    // 0x4000 is 16 world units. A step's animation time is dt x step / divisor, so 20 ms at step
    // 40 and divisor 50 advances the clip by 16 ms.
    int32_t radius, divisor;
};
// The table is indexed by figure kind, so its rows must keep that order. The row with radius 0
// relies on Setup, which gives a figure placed as a pillar its radius from the parameter.
constexpr KindSetup kKinds[kTownKinds] = {{1, true, 0x4000, 50}, {3, false, 0x4000, 50}, {4, false, 0x4000, 80},
                                          {5, false, 0x4000, 50}, {6, true, 0x4000, 50}, {8, true, 0x4000, 50},
                                          {0, false, 0, 1}};

// The path's own kind tag decides whether the cast is valid. Null or any other kind of path gives
// null, so callers can test the result alone.
CCitizenRoad* AsRoad(CCitizenBasePath* p) {
    return p && p->PathKind() == CCitizenBasePath::Kind::Road ? static_cast<CCitizenRoad*>(p) : nullptr;
}
const CCitizenRoad* AsRoad(const CCitizenBasePath* p) {
    return p && p->PathKind() == CCitizenBasePath::Kind::Road ? static_cast<const CCitizenRoad*>(p) : nullptr;
}

// A shared end of two roads (null when none).
const CCitizenBasePath* SharedEnd(const CCitizenRoad* a, const CCitizenRoad* b) {
    // When both arguments are the same road its first end comes back, so a caller that needs two
    // different roads has to test for that itself, as IsInsideCorridor does.
    if (!a || !b) return nullptr;
    for (const CCitizenBasePath* p : {a->links[0], a->links[1]})
        if (p && (p == b->links[0] || p == b->links[1])) return p;
    return nullptr;
}

}  // namespace

// An index outside the table takes the nearest end value, 0 or 256.
int32_t TownSine(int32_t i) { return kSine[std::clamp(i, 0, 64)]; }

// The two factors are raised to at least 1 before they are multiplied. With 10, 50, 20, rank 3, b
// 40 and finished 10 they are 60 and 2500, so 150000 / 10000 = 15 is added to 10 and gives 25.
// SetupTownLife then limits the count to the room there is.
int32_t TownWalkerCount(int32_t p438, int32_t p439, int32_t p440, int32_t rank, int32_t b, int32_t finished) {
    const int64_t g = int64_t{p438} + std::max<int64_t>(1, int64_t{rank} * p440) *
                                          std::max<int64_t>(1, int64_t{p439} * (b + finished)) / 10000;
    return static_cast<int32_t>(std::clamp<int64_t>(g, INT32_MIN, INT32_MAX));
}

// Class 3 is tested first, so it gives the default list even for a facility kind outside 0 to 7.
// Anything else out of range gives an empty list.
std::span<const TownResidentRecord> TownResidents(int32_t facilityKind, int32_t stateClass) {
    if (stateClass == 3) return kDefaultResidents;
    if (facilityKind < 0 || facilityKind > 7 || stateClass < 0 || stateClass > 2) return {};
    return kResidents[facilityKind][stateClass];
}

// ---- the paths ---------------------------------------------------------------------------

void CCitizenBasePath::Init(TownPoint p, int32_t w) {
    // Drops links and occupants without telling the other side, so it belongs before any road is
    // linked or figure joins. The place tables need no clearing because the bits in occupiedSlots
    // decide which entries count.
    links = {};
    occupants = {};
    occupantCount = 0;
    occupiedSlots = 0;
    position = p;
    width = w;
    active = true;
}

void CCitizenBasePath::Deactivate() {
    // Figures registered here are not told and would keep their pointer to this path, which is why
    // TeardownTownLife removes the figures before the paths.
    active = false;
    links = {};
    occupants = {};
    occupantCount = 0;
    occupiedSlots = 0;
}

static_assert(kTownOccupants == 32, "a path's occupied slots are the bits of one 32-bit word");

// A figure takes the first free slot; the searches visit the occupied slots in slot order.
bool CCitizenBasePath::AddOccupant(CCitizenBaseObj* o) {
    // Fails on null or when all 32 slots are taken. A figure that is already here is not noticed
    // and would take a second slot, so callers take it off its old path first.
    if (!o || occupiedSlots == ~uint32_t{0}) return false;
    // The number of set bits from the bottom up is the lowest free slot: with slots 0, 1 and 3
    // taken it is 2.
    const int i = std::countr_one(occupiedSlots);
    occupants[static_cast<std::size_t>(i)] = o;
    occupiedSlots |= uint32_t{1} << i;
    ++occupantCount;
    o->occupantSlot = i;
    // The place and radius are copied in whole world units so that a search can reject distant
    // figures without reading them. Whoever moves a figure must call RefreshOccupant, or others
    // steer by its old place.
    occupantUnits[static_cast<std::size_t>(i)] = {static_cast<int32_t>(W(o->pos.x)), static_cast<int32_t>(W(o->pos.y))};
    occupantRadius[static_cast<std::size_t>(i)] = static_cast<int32_t>(W(o->radius));
    return true;
}

void CCitizenBasePath::RefreshOccupant(const CCitizenBaseObj* o) {
    auto take = [&](std::size_t i) {
        occupantUnits[i] = {static_cast<int32_t>(W(o->pos.x)), static_cast<int32_t>(W(o->pos.y))};
        occupantRadius[i] = static_cast<int32_t>(W(o->radius));
    };
    // The figure's remembered slot is tried first. The mask keeps the index inside the table
    // whatever the number is, and the check below is needed because the number may have been given
    // out by another path.
    const auto hint = static_cast<std::size_t>(o->occupantSlot & (kTownOccupants - 1));
    if (occupants[hint] == o && (occupiedSlots >> hint & 1u) != 0) return take(hint);
    // Clearing the lowest set bit on each pass visits just the occupied slots, from low to high.
    // The loops over slot masks below work the same way.
    for (uint32_t m = occupiedSlots; m != 0; m &= m - 1) {
        const auto i = static_cast<std::size_t>(std::countr_zero(m));
        if (occupants[i] == o) take(i);
    }
}

void CCitizenBasePath::RemoveOccupant(const CCitizenBaseObj* o) {
    // Goes on after a match, so a figure that held several slots leaves none behind. A figure that
    // is not here changes nothing.
    for (uint32_t m = occupiedSlots; m != 0; m &= m - 1) {
        const int i = std::countr_zero(m);
        if (occupants[static_cast<std::size_t>(i)] != o) continue;
        occupants[static_cast<std::size_t>(i)] = nullptr;
        occupiedSlots &= ~(uint32_t{1} << i);
        --occupantCount;
    }
}

// Can use the count because AddOccupant and RemoveOccupant change it together with the bits.
bool CCitizenBasePath::HasFreeOccupantSlot() const { return occupantCount < kTownOccupants; }

int32_t CCitizenBasePath::OccupantCount() const { return occupantCount; }

namespace {

// IsWalkerAhead over a path's occupants, with the searcher's values taken once for all the
// paths a search looks through: the distance test first, the lane and the reach only for the
// near ones.
class OccupantSearch {
public:
    // The reach is k x d in world units and is kept squared, so that comparing distances needs no
    // root.
    OccupantSearch(const CCitizenBaseObj& self, TownPoint dir, int32_t k, int32_t d)
        : self_(self), dir_(dir), k_(k), sx_(W(self.pos.x)), sy_(W(self.pos.y)), selfRadius_(W(self.radius)),
          reach2_((int64_t{k} * d) * (int64_t{k} * d)) {}

    // A path holds only figures that are set up (they join in their set-up and leave on
    // removal), and its occupants' places are read from its own table.
    // Every occupant's tests are worked out whole and combined without branches: which
    // occupants are near is different from search to search and would not be predicted.
    CCitizenBaseObj* In(const CCitizenBasePath& path) const {
        // The nearest figure in the lane is returned, or null.
        CCitizenBaseObj* best = nullptr;
        int64_t bestD = INT64_MAX;
        for (uint32_t m = path.occupiedSlots; m != 0; m &= m - 1) {
            const auto i = static_cast<std::size_t>(std::countr_zero(m));
            CCitizenBaseObj* q = path.occupants[i];
            const TownPoint u = path.occupantUnits[i];
            const int64_t vx = int64_t{u.x} - sx_, vy = int64_t{u.y} - sy_;
            const int64_t d2 = vx * vx + vy * vy;
            // Both comparisons are strict, so of two figures at the same distance the one in the
            // lower slot wins.
            if (d2 >= reach2_ || d2 >= bestD) continue;
            // The direction has length 16384, so the cross and dot products below carry that
            // factor. The radii are scaled to match, which avoids a division.
            const int64_t radii = (selfRadius_ + path.occupantRadius[i]) * kTownUnit;
            const int64_t lateral = std::llabs(int64_t{dir_.x} * vy - int64_t{dir_.y} * vx);
            const int64_t along = int64_t{dir_.x} * vx + int64_t{dir_.y} * vy;
            // The lane is as wide to either side as the two radii together, and k times that long.
            // With two radii of 16 and k = 8, a figure counts when it is less than 32 units off
            // the line and less than 256 ahead; one exactly beside or behind the searcher does
            // not.
            const bool hit = (q != &self_) & (lateral < radii) & (along > 0) & (along < radii * k_);
            best = hit ? q : best;
            bestD = hit ? d2 : bestD;
        }
        return best;
    }
    CCitizenBaseObj* In(const CCitizenBasePath* path) const { return path ? In(*path) : nullptr; }

private:
    const CCitizenBaseObj& self_;
    TownPoint dir_;
    int64_t k_, sx_, sy_, selfRadius_, reach2_;
};

}  // namespace

CCitizenBaseObj* CCitizenBasePath::SearchOccupants(const CCitizenBaseObj& self, TownPoint dir, int32_t k,
                                                    int32_t d) const {
    return OccupantSearch(self, dir, k, d).In(*this);
}

// Looks through this path's own figures. Junctions, houses and roads have their own versions,
// which look at their neighbours as well.
CCitizenBaseObj* CCitizenBasePath::FindWalkerAhead(const CCitizenBaseObj& self, TownPoint dir, int32_t k,
                                                   int32_t d) const {
    return SearchOccupants(self, dir, k, d);
}

int32_t CCitizenBasePath::GetHeight(TownPoint) const { return 0; }
int32_t CCitizenBasePath::GetBridgeHeight(TownPoint) const { return 0; }

// The cell is the place divided by 51200, held to 0 to 256: x = 5120000 is cell 100. The height is
// read here once and kept, so a later change of the ground does not reach it.
void CCitizenBasePoint::SetPosition(TownPoint p, const ITownGround* ground) {
    position = p;
    const int32_t cx = std::clamp(p.x / kTownCellUnits, 0, 256), cy = std::clamp(p.y / kTownCellUnits, 0, 256);
    groundHeight = ground ? ground->CellHeight(cx, cy) : 0;
}

int32_t CCitizenBasePoint::GetHeight(TownPoint) const { return groundHeight; }

// Points have no arch of their own. Where arched roads overlap at this point the highest of them
// counts, so a walker near a bridge's end is still treated as on the bridge.
int32_t CCitizenBasePoint::GetBridgeHeight(TownPoint p) const {
    int32_t best = 0;
    for (const CCitizenBasePath* l : links)
        if (const CCitizenRoad* r = AsRoad(l); r && r->arch > 0 && IsOnRoadBand(r, p))  // a flat road gives 0
            best = std::max(best, r->GetBridgeHeight(p));
    return best;
}

// Takes the first empty link, which may be a gap left by a road that was deactivated. False means
// that every link is in use.
bool CCitizenInterSection::LinkRoad(CCitizenBasePath* road) {
    for (CCitizenBasePath*& l : links)
        if (!l) {
            l = road;
            return true;
        }
    return false;
}

// Counts the links in use rather than stopping at the first empty one, because a deactivated road
// can leave a gap in the middle.
int32_t CCitizenInterSection::RoadCount() const {
    return static_cast<int32_t>(std::count_if(links.begin(), links.end(), [](auto* l) { return l != nullptr; }));
}

CCitizenBaseObj* CCitizenInterSection::FindWalkerAhead(const CCitizenBaseObj& self, TownPoint dir, int32_t k,
                                                       int32_t d) const {
    // One search object serves all the paths. The first path with a hit decides, so a figure on
    // the junction itself is returned even when one on a road is nearer.
    const OccupantSearch search(self, dir, k, d);
    if (CCitizenBaseObj* q = search.In(*this)) return q;
    for (const CCitizenBasePath* l : links)
        if (CCitizenBaseObj* q = search.In(l)) return q;
    return nullptr;
}

void CCitizenHouse::Deactivate() {
    // The residents are pool figures that the house just points to. They are removed and the
    // pointers cleared, because the pool may hand the same figures out again.
    for (CCitizenBaseObj*& r : residents) {
        if (r && r->active) r->Remove();
        r = nullptr;
    }
    facility = -1;
    lastType = -1;
    lastClass = 3;
    CCitizenBasePoint::Deactivate();
}

CCitizenBaseObj* CCitizenHouse::FindWalkerAhead(const CCitizenBaseObj& self, TownPoint dir, int32_t k,
                                                int32_t d) const {
    // Apart from its own figures a house looks along links[0]. With nothing linked there the
    // search gives null.
    const OccupantSearch search(self, dir, k, d);
    if (CCitizenBaseObj* q = search.In(*this)) return q;
    return search.In(links[0]);
}

// Rebuilds the residents when the facility's type or state class has changed, and otherwise costs
// three look-ups. SetupTownLife leaves lastType at -1 so that a house is filled on its first
// update.
void CCitizenHouse::Update(uint32_t) {
    if (!g_facts || facility < 0) return;
    const int32_t type = g_facts->FacilityType(facility);
    const int32_t kind = g_facts->FacilityKind(facility);
    const int32_t cls = std::clamp(g_facts->StateClass(facility), 0, 3);
    if (type == lastType && cls == lastClass) return;
    // Recorded before the residents are made, so a spawn that fails is not tried again until the
    // type or class changes.
    lastType = type;
    lastClass = cls;
    for (CCitizenBaseObj*& r : residents) {
        if (r && r->active) r->Remove();
        r = nullptr;
    }
    // Tested after the old residents are gone, so a facility that becomes an unknown kind ends up
    // with an empty house.
    if (kind < 0 || kind > 7) return;
    std::size_t n = 0;
    for (const TownResidentRecord& rec : TownResidents(kind, cls)) {
        // Any one of the three end marks closes the list.
        if (rec.kind == 7 || rec.one == 3 || rec.facing == -1) break;
        // A failed spawn stores null and still uses up its place in the array, which the loops
        // over residents allow for.
        residents[n++] = SpawnHouseResident(rec.kind, this, {rec.offsetX, rec.offsetY}, rec.facing);
        if (n == residents.size()) break;
    }
}

// Takes the road out of both ends' links first, while its own links still tell where the ends are.
// The base version then clears those.
void CCitizenRoad::Deactivate() {
    for (CCitizenBasePath* end : links)
        if (end)
            for (CCitizenBasePath*& l : end->links)
                if (l == this) l = nullptr;
    arch = 0;
    length = 0;
    endUnits = {};
    widthUnits = 0;
    bandReach = 0;
    CCitizenBasePath::Deactivate();
}

// The checks come before any change, so a refused road leaves both junctions as they were. A
// junction cannot be joined to itself, and a fifth road is turned away, so the two LinkRoad calls
// find room.
bool CCitizenRoad::InitRoad(CCitizenInterSection* a, CCitizenInterSection* b, int32_t widthUnits, int32_t archHeight) {
    if (!a || !b || !a->active || !b->active) return false;
    if (a->RoadCount() >= 4 || b->RoadCount() >= 4 || a == b) return false;
    // The road's position is its midpoint, and the sum is made in 64 bits so that two large
    // coordinates cannot overflow. DecideBasePointDir relies on the midpoint to find a road's
    // direction.
    Init({static_cast<int32_t>((int64_t{a->position.x} + b->position.x) / 2),
          static_cast<int32_t>((int64_t{a->position.y} + b->position.y) / 2)},
         widthUnits * kWorld);
    links[0] = a;
    links[1] = b;
    a->LinkRoad(this);
    b->LinkRoad(this);
    // A point is as wide as its widest road.
    a->width = std::max(a->width, width);
    b->width = std::max(b->width, width);
    arch = archHeight;
    // The ends are copied in whole world units for the band and height tests, so the junctions
    // must not move while the road is in use.
    endUnits = {TownPoint{static_cast<int32_t>(W(a->position.x)), static_cast<int32_t>(W(a->position.y))},
                TownPoint{static_cast<int32_t>(W(b->position.x)), static_cast<int32_t>(W(b->position.y))}};
    const int64_t dx = endUnits[1].x - endUnits[0].x, dy = endUnits[1].y - endUnits[0].y;
    length = static_cast<int32_t>(TownSqrt(dx * dx + dy * dy));
    widthUnits = RoadWidthUnits(this);
    // A cross product with the road's vector is a distance times the length. Comparing it with
    // length x width therefore tests the distance against the width: for a road 100 long and 10
    // wide the limit is 1000.
    bandReach = int64_t{length} * widthUnits;
    return true;
}

CCitizenBaseObj* CCitizenRoad::FindWalkerAhead(const CCitizenBaseObj& self, TownPoint dir, int32_t k,
                                               int32_t d) const {
    const OccupantSearch search(self, dir, k, d);
    if (CCitizenBaseObj* q = search.In(*this)) return q;
    for (const CCitizenBasePath* end : {links[0], links[1]})
        if (CCitizenBaseObj* q = search.In(end)) return q;
    return nullptr;
}

// Projects the place onto the road's axis, takes the height between the two ends there and adds
// the arch.
int32_t CCitizenRoad::GetHeight(TownPoint p) const {
    const CCitizenBasePoint* a = End(0);
    const CCitizenBasePoint* b = End(1);
    if (!a || !b) return 0;
    const int64_t ax = endUnits[0].x, ay = endUnits[0].y;
    const int64_t ex = endUnits[1].x - ax, ey = endUnits[1].y - ay;
    const int64_t l = ex * ex + ey * ey;
    if (l == 0) return a->groundHeight;
    // t runs from 0 at the first end to l, the squared length, at the second. The clamp gives
    // places beyond an end that end's height.
    const int64_t t = std::clamp<int64_t>((W(p.x) - ax) * ex + (W(p.y) - ay) * ey, 0, l);
    // The slope and the arch each add nothing where they are 0 (most roads): their divisions
    // are left out there.
    int64_t h = a->groundHeight;
    if (const int64_t rise = int64_t{b->groundHeight} - a->groundHeight; rise != 0) h += rise * t / l;
    if (arch != 0) {
        // u goes from -256 at one end through 0 in the middle to 256 at the other. An arch of 2
        // adds 49152 x 2 x 50 / 65536 = 75 in the middle and falls to nothing at about |u| = 222.
        // Nearer the ends the value is negative and is left out, so the road does not dip there.
        const int64_t u = (2 * t - l) * 256 / l;
        const int64_t archValue = (49152 - u * u) * arch * 50 / 65536;
        if (archValue > 0) h += archValue;
    }
    return static_cast<int32_t>(h);
}

// Gives the full height, ground included, on an arched road and 0 on a flat one. Callers go by
// whether it is above 0.
int32_t CCitizenRoad::GetBridgeHeight(TownPoint p) const { return arch > 0 ? GetHeight(p) : 0; }

// Null when the point is not an end of this road, so it also serves as the test for that.
CCitizenBasePoint* GetOtherRoadEnd(const CCitizenBasePath* point, const CCitizenRoad* road) {
    if (!road || !point) return nullptr;
    if (road->links[0] == point) return road->End(1);
    if (road->links[1] == point) return road->End(0);
    return nullptr;
}

int32_t GetRoadLength(const CCitizenRoad* road) {
    return road && road->End(0) && road->End(1) ? road->length : 0;
}

// In x 1024 units, unlike the cached ends. Zero when the start is not an end of the road, which
// also covers null arguments.
TownPoint GetRoadVector(const CCitizenBasePath* from, const CCitizenRoad* road) {
    const CCitizenBasePoint* other = GetOtherRoadEnd(from, road);
    if (!other) return {};
    return {other->position.x - from->position.x, other->position.y - from->position.y};
}

// ---- the corridor tests ------------------------------------------------------------------

bool IsInsideTownArea(TownPoint p) {
    // Cells kTownArea0 to kTownArea1 on both axes (a negative place is outside).
    constexpr int64_t low = int64_t{kTownArea0} * kTownCellUnits, high = int64_t{kTownArea1 + 1} * kTownCellUnits;
    // The upper edge is exclusive and lies one cell past kTownArea1, so that last cell counts in
    // full.
    return p.x >= low && p.x < high && p.y >= low && p.y < high;
}

// The band reaches one width to either side of the axis and one width past either end. On a road
// 100 long and 10 wide, a place 8 to the side and 5 before the first end gives 800 and -500
// against a limit of 1000 and is inside; 12 to the side gives 1200 and is outside.
bool IsOnRoadBand(const CCitizenRoad* road, TownPoint p) {
    if (!road || !road->End(0) || !road->End(1)) return false;
    const int64_t ax = road->endUnits[0].x, ay = road->endUnits[0].y;
    const int64_t bx = road->endUnits[1].x, by = road->endUnits[1].y;
    const int64_t px = W(p.x), py = W(p.y);
    const int64_t lw = road->bandReach;
    const int64_t crossA = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    const int64_t crossB = (ax - bx) * (py - by) - (ay - by) * (px - bx);
    const int64_t dotA = (bx - ax) * (px - ax) + (by - ay) * (py - ay);
    const int64_t dotB = (ax - bx) * (px - bx) + (ay - by) * (py - by);
    return std::llabs(crossA) <= lw && std::llabs(crossB) <= lw && dotA >= -lw && dotB >= -lw;
}

// Tests the strip one width to either side of the road, on the side of the other end that faces
// `end`. There is no limit beyond `end` itself. MoveBasePoint passes the far end, so the place
// must have reached the road's side of the junction.
bool IsInNextRoadBand(const CCitizenRoad* road, TownPoint p, const CCitizenBasePath* end) {
    const CCitizenBasePoint* other = GetOtherRoadEnd(end, road);
    if (!other) return false;
    const std::size_t from = road->links[0] == end ? 0 : 1;
    const int64_t ax = road->endUnits[from].x, ay = road->endUnits[from].y;
    const int64_t bx = road->endUnits[1 - from].x, by = road->endUnits[1 - from].y;
    const int64_t px = W(p.x), py = W(p.y);
    const int64_t lw = road->bandReach;
    const int64_t cross = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    const int64_t dot = (px - bx) * (ax - bx) + (py - by) * (ay - by);
    return cross >= -lw && cross <= lw && dot >= 0;
}

// The same rule as OccupantSearch::In for a single pair, so a change to one belongs in the other.
// The squared distance is set even when the answer is false.
bool IsWalkerAhead(const CCitizenBaseObj& self, const CCitizenBaseObj& q, TownPoint dir, int32_t k, int32_t d,
                   int64_t& distance2) {
    const int64_t vx = W(q.pos.x) - W(self.pos.x), vy = W(q.pos.y) - W(self.pos.y);
    distance2 = vx * vx + vy * vy;
    const int64_t reach = int64_t{k} * d;
    if (distance2 >= reach * reach) return false;
    const int64_t radii = W(self.radius) + W(q.radius);
    const int64_t lateral = std::llabs(int64_t{dir.x} * vy - int64_t{dir.y} * vx);
    const int64_t along = int64_t{dir.x} * vx + int64_t{dir.y} * vy;
    return lateral < radii * kTownUnit && along > 0 && along < radii * kTownUnit * k;
}

// ---- the figures -------------------------------------------------------------------------

CCitizenBaseObj::CCitizenBaseObj() = default;
// Defaulted here, where the full sprite class is included, because destroying the owned sprite
// needs the complete type.
CCitizenBaseObj::~CCitizenBaseObj() = default;
CCitizenBaseObj::CCitizenBaseObj(CCitizenBaseObj&&) noexcept = default;
CCitizenBaseObj& CCitizenBaseObj::operator=(CCitizenBaseObj&&) noexcept = default;

// In 1/1024 of the size at 1920 x 1440, taking the larger of the width and height ratios. A 1280 x
// 720 display has ratios of 2/3 and 1/2, so the result is 1280 x 1024 / 1920 = 682.
int32_t TownSpriteScale(int32_t w, int32_t h) {
    if (int64_t{w} * 1440 < int64_t{h} * 1920) return static_cast<int32_t>(int64_t{h} * 1024 / 1440);
    return static_cast<int32_t>(int64_t{w} * 1024 / 1920);
}

namespace {

static_assert(kTownWalkerPool <= 64 && kTownPillars <= 64, "a pool's active slots are the bits of one 64-bit word");

// Marks a figure of the town's pools set up or not in its pool's active slots (a figure
// outside the pools is left alone).
void NoteFigureActive(const CCitizenBaseObj* o, bool on) {
    if (!g_town) return;
    auto mark = [&](std::span<const CCitizenBaseObj> pool, uint64_t& slots) {
        // Compared as integers because ordering pointers into different arrays has no defined
        // result.
        const auto at = reinterpret_cast<std::uintptr_t>(o), first = reinterpret_cast<std::uintptr_t>(pool.data());
        if (at < first || at >= first + pool.size_bytes()) return false;
        // The distance from the pool's start in whole figures is the bit number, so the fifth
        // figure is bit 4. StepTownLife reads the bits back the same way.
        const uint64_t bit = uint64_t{1} << ((at - first) / sizeof(CCitizenBaseObj));
        slots = on ? slots | bit : slots & ~bit;
        return true;
    };
    TownLife& t = *g_town;
    if (mark(t.pillars, t.activeSlots[static_cast<std::size_t>(kTownPillarKind)])) return;
    for (std::size_t k = 0; k < t.walkers.size(); ++k)
        if (mark(t.walkers[k], t.activeSlots[k])) return;
}

}  // namespace

// Resets the figure, fills it in for one of three placements, gives it a sprite and joins it to
// its path. The figure must be inactive, because the reset forgets its old path without leaving
// it. After a false return it may be half filled, and the callers here clear it.
bool CCitizenBaseObj::Setup(int32_t figureKind, CCitizenBasePath* place, int32_t placeKey, int32_t parameter,
                            TownPoint offset, int32_t stepTime, int32_t placement, bool playerCity) {
    NoteFigureActive(this, false);
    *this = CCitizenBaseObj{};
    if (!place || figureKind < 0 || figureKind >= kTownKinds) return false;
    kind = figureKind;
    const KindSetup& ks = kKinds[static_cast<std::size_t>(figureKind)];
    sheet = ks.sheet;
    if (ks.twoSheets) {
        // Kind 4 chooses by whether the city is the player's. Other kinds with two sheets are
        // seeded with the place and the parameter, not with the time.
        sheet += figureKind == 4 ? SeededRandom(1, playerCity ? 1 : 0, 0, 0, 0)
                                 : SeededRandom(1, placeKey, parameter, 0, 0);
    }
    int32_t figureRadius = ks.radius;
    if (placement == kOnRoad) {
        CCitizenRoad* road = AsRoad(place);
        if (!road || !road->End(0) || !road->End(1)) return false;
        // Chooses which end the walker comes from; the other end becomes its goal.
        const int32_t pick = SeededRandom(1, road->position.x, road->position.y, parameter, 0);
        CCitizenBasePoint* start = road->End(pick);
        CCitizenBasePoint* end = road->End(1 - pick);
        // These four fields describe a walker about to leave `start` along the road towards `end`,
        // which is what DecideRoadDir expects to find.
        previous = road;
        current = start;
        nextPath = road;
        after = end;
        // 256 stands at the start and 0 at the end. A value of 64 mixes one quarter of the start
        // with three quarters of the end, which is three quarters of the way along.
        const int64_t f = std::clamp(parameter, 0, 256);
        pos = {static_cast<int32_t>((f * W(start->position.x) + (256 - f) * W(end->position.x)) / 256 * kWorld),
               static_cast<int32_t>((f * W(start->position.y) + (256 - f) * W(end->position.y)) / 256 * kWorld)};
        action = 1;
        walking = true;
        state = State::DecideRoadDir;
    } else if (placement == kAtHouse) {
        // A resident has the house as its whole route and faces the way the parameter says. No
        // walking state is set here.
        previous = current = after = place;
        nextPath = place->links[0];
        pos = {place->position.x + offset.x, place->position.y + offset.y};
        action = 3;
        facing = std::clamp(parameter, 0, 11);
    } else {
        previous = place->links[0];
        current = nextPath = place;
        after = place->links[1];
        pos = {place->position.x + offset.x, place->position.y + offset.y};
        action = 1;
        dir = {0, kTownUnit};
        // For a pillar the parameter is the radius, x 1024 like the positions.
        figureRadius = parameter;
    }
    next = pos;
    if (placement != kPillar) {
        sheetData = EffectAnimeSheets(sheet);
        // More than three rows are needed because the actions used here go up to row 3.
        if (!sheetData || !sheetData->surface || sheetData->table.RowCount() <= 3) {
            if (!g_noSheetLogged)
                GetErrLog().Writef("city view: the town sheet %d is not loaded; its figures are drawn plain\n", sheet);
            g_noSheetLogged = true;
            sheetData = StandInSheet();
        }
        if (sheetData) {
            sprite = std::make_unique<CVexorSprite>();
            if (!sprite->Create(sheetData->surface, kTownSpritePriority, nullptr, kSpriteOpAlphaBlend)) {
                sprite.reset();
                sheetData = nullptr;
                return false;
            }
            // Hidden until UpdateSprite has given it a rectangle and a depth, so it does not show
            // in the wrong place.
            sprite->SetVisible(false);
            sprite->AddToCurrentScreen();
        }
    }
    // The milliseconds a walker takes for one world unit, at least 1 because Move divides by it.
    // At 48, a step of 48 ms moves it 1024 units, which is one world unit.
    step = stepCopy = std::max(stepTime, 1);
    divisor = std::max(ks.divisor, 1);
    radius = figureRadius;
    animTime = 0;
    // Starts the clip at a time seeded by the place, so that neighbours do not all move in step.
    phase = SeededRandom(5000, pos.x, pos.y, 0, 0);
    // The last thing that can fail. Only a figure that its path has accepted is marked active, so
    // the searches and the pool's bits agree about who is there.
    if (!current->AddOccupant(this)) return false;
    registered = current;
    UpdateSprite();
    active = true;
    NoteFigureActive(this, true);
    return true;
}

// Takes the figure off the screen, off its path and out of the pool's bits. Clearing `active`
// frees it for AcquireCitizen, and a second call does no harm.
void CCitizenBaseObj::Remove() {
    if (sprite) {
        sprite->SetVisible(false);
        sprite->RemoveFromScreen();
        sprite.reset();
    }
    sheetData = nullptr;
    if (registered) registered->RemoveOccupant(this);
    registered = nullptr;
    active = false;
    NoteFigureActive(this, false);
    state = State::None;
}

void CCitizenBaseObj::Update(uint32_t dt) {
    while (state != State::None) {
        // Run returns true when a state has handed over without using time, so choosing a road,
        // joining it and walking happen within one step. A state that moves or has to wait returns
        // false and ends the loop.
        const int64_t budget = int64_t{dt} * 1024 + remainder;
        if (!Run(state, budget)) break;
    }
    // With no direction the facing stays as it was, which keeps a resident turned the way it was
    // set up.
    if (dir.x != 0 || dir.y != 0) {
        // The facing of a direction: worked out again only when the direction changed (a
        // walker keeps its direction along a road).
        if (dir != facingDir_) {
            const int64_t len = TownSqrt(int64_t{dir.x} * dir.x + int64_t{dir.y} * dir.y);
            facingOfDir_ = battle::VectorToDirection12(static_cast<int32_t>(int64_t{dir.x} * 32768 / len),
                                                       static_cast<int32_t>(int64_t{dir.y} * 32768 / len));
            facingDir_ = dir;
        }
        facing = facingOfDir_;
    }
    // The side of the last dodge fades by the elapsed time and stops at 0 without crossing it:
    // -1000 after 300 ms is -700. A dodge is thus remembered for at most one second.
    const int32_t moved = static_cast<int32_t>(std::min<uint32_t>(dt, static_cast<uint32_t>(std::abs(side))));
    side += side > 0 ? -moved : moved;
    animTime += int64_t{dt} * step / divisor;
    UpdateSprite();
}

namespace {

// TownSpriteScale of the display, worked out again only when its size changed.
int64_t DisplaySpriteScale() {
    // Kept between calls because every drawn figure asks for it in every step. Without a display
    // the plain scale 1024 is returned and nothing is kept.
    static int32_t width = -1, height = -1;
    static int64_t scale = 1024;
    const CVexorDisplayManager* d = GetDisplayManager();
    if (!d) return 1024;
    if (d->Width() != width || d->Height() != height) {
        width = d->Width();
        height = d->Height();
        scale = TownSpriteScale(width, height);
    }
    return scale;
}

}  // namespace

// CAnimeTable::FrameIndexAt of a looping clip, kept while the time stays within the frame
// found last (a walker's frame lasts many frame steps).
int32_t CCitizenBaseObj::FrameAt(std::span<const AnimeFrame> clip, uint32_t t) {
    // The subtraction is unsigned, so a time before the kept frame wraps to a large number and
    // fails the test too.
    if (clip.data() == frameClip_ && clip.size() == frameClipSize_ && t - frameFrom_ < frameSpan_) return frameIndex_;
    frameClip_ = clip.data();
    frameClipSize_ = clip.size();
    // A span of 0 makes the test above fail, so an early return below leaves nothing kept.
    frameSpan_ = 0;
    frameIndex_ = CAnimeTable::FrameIndexAt(clip, t, true);
    if (frameIndex_ < 0) return frameIndex_;
    const uint32_t total = clip.back().endMs;
    const uint32_t local = t % total;
    const auto i = static_cast<std::size_t>(frameIndex_);
    const uint32_t start = i == 0 ? 0 : clip[i - 1].endMs;
    const uint32_t end = std::min(clip[i].endMs, total);
    if (local < start || local >= end) return frameIndex_;  // not a plain frame: looked up every time
    // The moment, on the running time, at which this frame began. With frames ending at 100 and
    // 250 and t = 620 the local time is 120, so the second frame began at 600 and is kept up to
    // 749.
    frameFrom_ = t - (local - start);
    frameSpan_ = end - start;
    return frameIndex_;
}

// Draws the figure at its place from before this step and afterwards takes over the place that
// Move worked out. Without a ground or a path the drawing is skipped, but the move still counts.
void CCitizenBaseObj::UpdateSprite() {
    if (g_ground && current) {
        int32_t height = current->GetHeight(pos);
        screen = g_ground->WorldToScreenInCell(pos, height, depth, groundCell);
        if (walking) {
            // On a road the bridge height is its height where it is arched: the one just found.
            const CCitizenRoad* road = AsRoad(current);
            const bool onBridge = road ? road->arch > 0 && height > 0 : current->GetBridgeHeight(pos) > 0;
            // The low 24 bits carry the order and the top 8 are kept apart. The subtraction stops
            // at 0 so that it cannot borrow from the top bits: 100 becomes 84 on flat ground and 0
            // on a bridge.
            const int32_t low = depth & 0xFFFFFF, top = depth & ~0xFFFFFF;
            depth = top | std::max(0, low - (onBridge ? 65536 : 16));
        }
        if (sprite && sheetData) {
            // The clip is looked up again just when the sheet, action or facing differs from the
            // last time.
            if (sheetData != clipSheet_ || action != clipAction_ || facing != clipFacing_) {
                clipSheet_ = sheetData;
                clipAction_ = action;
                clipFacing_ = facing;
                clip_ = sheetData->table.Clip(action, facing);
            }
            const std::span<const AnimeFrame> clip = clip_;
            const int32_t i = FrameAt(clip, static_cast<uint32_t>(phase + animTime));
            if (i >= 0) {
                const AnimeFrame& f = clip[static_cast<std::size_t>(i)];
                const int64_t scale = DisplaySpriteScale();
                // Sets the frame's hot spot on the figure's screen point, scaled with the picture.
                // At scale 682 a hot spot 16 pixels in lies 10 pixels from the edge.
                const VxRect r{static_cast<int32_t>(screen.x - f.hotSpot.x * scale / 1024),
                               static_cast<int32_t>(screen.y - f.hotSpot.y * scale / 1024),
                               static_cast<int32_t>(f.source.w * scale / 1024), static_cast<int32_t>(f.source.h * scale / 1024)};
                sprite->SetSourceRect(f.source);
                sprite->SetRect(r);
                sprite->SetDepth(static_cast<uint32_t>(depth), true, false);
                // A frame that shrinks to nothing at a small display size is hidden rather than
                // given an empty rectangle.
                sprite->SetVisible(r.w >= 1 && r.h >= 1);
            } else {
                sprite->SetVisible(false);
            }
        }
    }
    // Taken over after drawing, and then copied to the path's table, so that figures stepping
    // later in the same round already see this one's new place.
    pos = next;
    if (registered) registered->RefreshOccupant(this);
}

// True means that the next state should run within the same step; false ends the step.
bool CCitizenBaseObj::Run(State s, int64_t budget) {
    switch (s) {
    case State::DecideRoadDir: return DecideRoadDir();
    case State::FromBasePointToRoad: return Transfer(State::MoveRoad);
    case State::MoveRoad: return MoveRoad(budget);
    case State::DecideBasePointDir: return DecideBasePointDir();
    case State::FromRoadToBasePoint: return Transfer(State::MoveBasePoint);
    case State::MoveBasePoint: return MoveBasePoint(budget);
    case State::None: break;
    }
    return false;
}

// Runs when the walker is about to go along nextPath towards `after`, and already picks the road
// to take beyond that point. Knowing it early lets the corridor tests include the coming turn.
bool CCitizenBaseObj::DecideRoadDir() {
    CCitizenBasePath* ahead = after;
    CCitizenBasePath* entering = nextPath;
    // A route with a missing piece ends the walk for good: the figure stays where it is and is
    // still drawn.
    if (!ahead || !entering) {
        state = State::None;
        return false;
    }
    std::array<CCitizenBasePath*, 4> candidates{};
    std::array<int32_t, 4> weights{};
    int32_t n = 0, total = 0;
    for (CCitizenBasePath* l : ahead->links) {
        // Leaves out the road being entered, so that the walker does not turn back while there is
        // another way, and roads with no room for one more.
        if (!l || l == entering || !l->HasFreeOccupantSlot()) continue;
        candidates[static_cast<std::size_t>(n)] = l;
        // The weights are running sums of width + 1, so a road of width 0 can still be taken.
        // Widths 10 and 20 give 11 and 32: a draw of 10 takes the first road and 11 the second.
        total += RoadWidthUnits(l) + 1;
        weights[static_cast<std::size_t>(n++)] = total;
    }
    // A dead end, or all the other roads full: the walker goes back the way it came.
    if (n == 0) {
        candidates[0] = entering;
        total = RoadWidthUnits(entering) + 1;
        weights[0] = total;
        n = 1;
    }
    const int32_t c = SeededRandom(total - 1, pos.x, pos.y, 0, 0);
    CCitizenBasePath* chosen = candidates[0];
    for (int32_t i = 0; i < n; ++i)
        if (weights[static_cast<std::size_t>(i)] > c) {
            chosen = candidates[static_cast<std::size_t>(i)];
            break;
        }
    CCitizenBasePath* from = current;
    previous = current;
    // The walker now belongs on the road, but it stays registered with its old path until Transfer
    // has moved it.
    current = entering;
    nextPath = chosen;
    dir = UnitVector(from->position, ahead->position);
    state = State::FromBasePointToRoad;
    return true;
}

bool CCitizenBaseObj::Transfer(State then) {
    // With no room on the new path the state stays, so the walker stands still and tries again in
    // the next step.
    if (!current || !current->HasFreeOccupantSlot()) return false;
    // Left before the new path is joined, so that the figure does not block others from two paths.
    if (registered) registered->RemoveOccupant(this);
    current->AddOccupant(this);
    registered = current;
    state = then;
    return true;
}

bool CCitizenBaseObj::MoveRoad(int64_t budget) {
    Move(budget);
    const CCitizenBasePath* j = after;
    bool done = !j || (dir.x == 0 && dir.y == 0) || SameWorldPlace(current->position, j->position);
    if (!done) {
        // How far past the junction the walker is, measured along its direction and negative
        // before it. It counts as arrived one width of the next road early: with a width of 10,
        // from 10 units before the junction.
        const int64_t along = (W(next.x) - W(j->position.x)) * dir.x + (W(next.y) - W(j->position.y)) * dir.y;
        done = along >= -int64_t{RoadWidthUnits(nextPath)} * kTownUnit;
    }
    if (done) state = State::DecideBasePointDir;
    // The step's time is spent, so a new state begins with the next step.
    return false;
}

// Chooses the spot to head for across the junction. It keeps the walker on the same side of the
// street, with its distance from the middle scaled from the junction's width to the next road's.
bool CCitizenBaseObj::DecideBasePointDir() {
    CCitizenBasePath* j = after;
    CCitizenRoad* road = AsRoad(nextPath);
    if (!j || !road) {
        state = State::None;
        return false;
    }
    const int64_t jw = RoadWidthUnits(j);
    int64_t c = 0;
    if (jw >= 1) {
        // The sideways offset as a share of the junction's width, where 16384 is a full width.
        // Walking along +x, 5 units to the -y side of a junction 10 wide, gives 8192.
        c = ((W(j->position.y) - W(pos.y)) * dir.x - (W(j->position.x) - W(pos.x)) * dir.y) / jw;
        c = std::clamp<int64_t>(c, -kTownUnit, kTownUnit);
    }
    previous = current;
    current = j;
    after = GetOtherRoadEnd(j, road);
    dir = UnitVector(j->position, road->position);
    const int64_t nw = RoadWidthUnits(road);
    // The spot lies two junction widths along the new road and c of the road's width to the side.
    // With the values above and a road 10 wide going straight on, it is 20 units ahead and 5
    // towards -y, so the walker keeps its lane.
    const int64_t tx = (nw * (c * dir.y / kTownUnit) + int64_t{dir.x} * jw * 2) / kTownUnit;
    const int64_t ty = (int64_t{dir.y} * jw * 2 - nw * (c * dir.x / kTownUnit)) / kTownUnit;
    target = {static_cast<int32_t>((W(j->position.x) + tx) * kWorld), static_cast<int32_t>((W(j->position.y) + ty) * kWorld)};
    state = State::FromRoadToBasePoint;
    return true;
}

bool CCitizenBaseObj::MoveBasePoint(int64_t budget) {
    // Aimed afresh in every step, because stepping around someone moves the walker off the
    // straight line.
    dir = UnitVector(pos, target);
    Move(budget);
    const CCitizenRoad* road = AsRoad(nextPath);
    bool done = !road || (dir.x == 0 && dir.y == 0) || SameWorldPlace(current->position, road->position) ||
                IsInNextRoadBand(road, next, after);
    if (done) state = State::DecideRoadDir;
    return false;
}

// The road of the present leg. On a junction `current` is the point, so the road the walker came
// from is used.
CCitizenRoad* CCitizenBaseObj::LegRoad() const {
    if (CCitizenRoad* r = AsRoad(current)) return r;
    return AsRoad(previous);
}

// The walker may be in the band of its present road, in that of the next one, or in the wedge
// between them at their junction, which lets it cut the corner.
bool CCitizenBaseObj::IsInsideCorridor(TownPoint p) const {
    if (!IsInsideTownArea(p)) return false;
    const CCitizenRoad* a = LegRoad();
    const CCitizenRoad* b = AsRoad(nextPath);
    if (IsOnRoadBand(a, p) || IsOnRoadBand(b, p)) return true;
    const CCitizenBasePath* j = SharedEnd(a, b);
    // When turning back on the same road there is no wedge, and the band alone counts.
    if (!j || a == b) return false;
    // The wedge between the two roads at their junction, widened by their widths.
    const std::size_t ja = a->links[0] == j ? 0 : 1, jb = b->links[0] == j ? 0 : 1;
    const int64_t jx = a->endUnits[ja].x, jy = a->endUnits[ja].y;
    const int64_t ux = a->endUnits[1 - ja].x - jx, uy = a->endUnits[1 - ja].y - jy;
    const int64_t vx = b->endUnits[1 - jb].x - jx, vy = b->endUnits[1 - jb].y - jy;
    const int64_t turn = ux * vy - uy * vx;
    // Roads in one line enclose no wedge, and their sign could not be told.
    if (turn == 0) return false;
    // The sign of the turn makes both side values below positive between the roads, whichever way
    // the corner bends.
    const int64_t s = turn > 0 ? 1 : -1;
    const int64_t px = W(p.x) - jx, py = W(p.y) - jy;
    const int64_t la = GetRoadLength(a), lb = GetRoadLength(b);
    const int64_t wa = RoadWidthUnits(a), wb = RoadWidthUnits(b);
    const int64_t sideA = s * (ux * py - uy * px);   // toward road b from road a's axis
    const int64_t sideB = -s * (vx * py - vy * px);  // toward road a from road b's axis
    const int64_t alongA = ux * px + uy * py, alongB = vx * px + vy * py;
    // Every limit carries a road's length as a factor, like the products. With road a 100 along
    // +x, road b 100 along +y and widths of 10, the place (30, 40) gives sides 4000 and 3000 and
    // lengths 3000 and 4000 against limits of -1000 and 11000, so it is inside.
    return sideA >= -wa * la && sideB >= -wb * lb && alongA <= (la + wa) * la && alongB <= (lb + wb) * lb;
}

// Works out `next` from the time budget without touching `pos`, which UpdateSprite changes
// afterwards. The order is straight on, then around the obstacle, then slower or standing still.
void CCitizenBaseObj::Move(int64_t budget) {
    // The whole units this budget pays for; the rest is carried over so that short frames do not
    // slow the walker. At 20 ms and step 48 the budget of 20480 gives 426 units and leaves 32.
    const int64_t n = budget / step;
    remainder = budget % step;
    auto along = [&](TownPoint d, int64_t steps, int64_t& ax, int64_t& ay) {
        // accX and accY carry the fractions of a unit in 1/16384. Without them a walker on a
        // slanting road would drift off its line.
        const int64_t sx = accX + steps * d.x, sy = accY + steps * d.y;
        ax = sx % kTownUnit;
        ay = sy % kTownUnit;
        return TownPoint{static_cast<int32_t>(pos.x + sx / kTownUnit), static_cast<int32_t>(pos.y + sy / kTownUnit)};
    };
    int64_t ax = 0, ay = 0;
    const TownPoint proposed = along(dir, n, ax, ay);
    const bool inside = IsInsideCorridor(proposed);
    // The figure itself stands for the edge of the corridor. Otherwise the search looks 8 combined
    // radii ahead, within 16 of its own.
    const CCitizenBaseObj* blocker =
        inside ? (current ? current->FindWalkerAhead(*this, dir, 8, 2 * (radius / kWorld)) : nullptr) : this;
    auto take = [&](TownPoint p, int64_t x, int64_t y) {
        next = p;
        accX = x;
        accY = y;
    };
    auto turned = [&](int32_t o, bool ninety) -> TownPoint {
        // 11585 / 16384 is the cosine of 45 degrees. A negative side turns (16384, 0) to (11585,
        // 11585) or, at ninety degrees, to (0, 16384); a positive side turns it the other way.
        const int64_t dx = dir.x, dy = dir.y;
        if (o < 0)
            return ninety ? TownPoint{-dir.y, dir.x}
                          : TownPoint{static_cast<int32_t>((dx - dy) * 11585 / 16384),
                                      static_cast<int32_t>((dx + dy) * 11585 / 16384)};
        return ninety ? TownPoint{dir.y, -dir.x}
                      : TownPoint{static_cast<int32_t>((dx + dy) * 11585 / 16384),
                                  static_cast<int32_t>((dy - dx) * 11585 / 16384)};
    };
    // One try along a turned direction: its end, and whether it is free and in the corridor.
    auto attempt = [&](TownPoint d, TownPoint& end, int64_t& x, int64_t& y) {
        end = along(d, n, x, y);
        // Looks much less far ahead than the main search, because a dodge needs just enough room
        // for its next few steps.
        return IsInsideCorridor(end) && (!current || !current->FindWalkerAhead(*this, d, 2, radius / kWorld));
    };
    // The turned tries in order; the first success is taken and remembered as the side.
    // `end` and (x, y) keep the last try's end.
    auto tryTurns = [&](int32_t o, std::initializer_list<bool> turns, TownPoint& end, int64_t& x, int64_t& y) {
        for (bool ninety : turns)
            if (attempt(turned(o, ninety), end, x, y)) {
                take(end, x, y);
                side = o;
                return true;
            }
        return false;
    };
    if (!blocker) {
        take(proposed, ax, ay);
    } else if (blocker != this && !blocker->IsFixedObstacle()) {
        const int64_t bx = W(blocker->pos.x) - W(pos.x), by = W(blocker->pos.y) - W(pos.y);
        // Turns away from the side the other figure is on. Walking along +x with the other 3 units
        // towards +y, the first product is 0 and the second positive, so the side is 1000 and the
        // turn goes towards -y.
        const int32_t o = bx * dir.y <= by * dir.x ? 1000 : -1000;
        TownPoint end;
        int64_t x = 0, y = 0;
        // A recent dodge to the other side rules out a turn, so two walkers do not swing back and
        // forth in front of each other.
        const bool moved = int64_t{side} * o >= 0 && tryTurns(o, {false, true}, end, x, y);
        if (!moved) {
            int64_t x = 0, y = 0;
            // With no turn possible the walker goes on at half pace, or stands still if even that
            // would leave the corridor.
            const TownPoint half = along(dir, n / 2, x, y);
            if (IsInsideCorridor(half)) take(half, x, y);
            else next = pos;
        }
    } else {
        const CCitizenBasePath* a = current;
        const CCitizenBasePath* b = after ? after : current;
        const int64_t ax0 = W(a->position.x), ay0 = W(a->position.y), bx0 = W(b->position.x), by0 = W(b->position.y);
        // Decides by the walker's side of the line from its path to its goal, and turns back
        // towards that line. On a line along +x a walker at a smaller y gets -1000, which turns it
        // towards +y.
        const int32_t o = (bx0 - W(pos.x)) * (by0 - ay0) <= (by0 - W(pos.y)) * (bx0 - ax0) ? -1000 : 1000;
        if (int64_t{side} * o >= 0) {
            TownPoint end;
            int64_t x = 0, y = 0;
            // The third try repeats the first and fails in the same way. Its purpose is to leave
            // the 45 degree end in `end`, which the line below takes if it is in the corridor,
            // even past another figure.
            if (!tryTurns(o, {false, true, false}, end, x, y)) {
                if (IsInsideCorridor(end)) take(end, x, y);
                else next = pos;
            }
        } else if (blocker != this) {
            // A recent dodge the other way lets the walker go straight on past a fixed obstacle.
            // At the corridor's edge it waits instead, until the memory of that dodge has faded.
            take(proposed, ax, ay);
        } else {
            next = pos;
        }
    }
}

// ---- the record --------------------------------------------------------------------------

void InitTownLife() {
    // The one town lives until the program ends. A later call resets these few fields and removes
    // no figures, so it does not replace TeardownTownLife.
    static TownLife town;
    g_town = &town;
    town.nextFree.fill(0);
    town.city = -1;
    town.allocator = nullptr;
}

TownLife& GetTownLife() {
    if (!g_town) InitTownLife();
    return *g_town;
}

void SetTownEnvironment(const ITownGround* ground, ITownGround* shaper, const ITownFacts* facts) {
    // What the figures kept of the ground before is not the new ground's.
    if (ground != g_ground && g_town) {
        // Each figure keeps the ground cell it was last found in, which would mislead the look-up
        // on another ground.
        for (auto& pool : g_town->walkers)
            for (CCitizenBaseObj& o : pool) o.groundCell = {};
        for (CCitizenBaseObj& o : g_town->pillars) o.groundCell = {};
    }
    g_ground = ground;
    g_shaper = shaper;
    g_facts = facts;
}

// Finds a free figure but does not reserve it. Until Setup succeeds a second call returns the same
// one.
CCitizenBaseObj* AcquireCitizen(int32_t kind) {
    if (kind < 0 || kind >= kTownKinds) return nullptr;
    TownLife& t = GetTownLife();
    std::span<CCitizenBaseObj> pool = kind == kTownPillarKind ? std::span<CCitizenBaseObj>(t.pillars)
                                                              : std::span<CCitizenBaseObj>(t.walkers[static_cast<std::size_t>(kind)]);
    const int32_t size = static_cast<int32_t>(pool.size());
    int32_t& saved = t.nextFree[static_cast<std::size_t>(kind)];
    for (int32_t i = 0; i < size; ++i) {
        // The search starts at the place given out last and wraps around: from 8 in a pool of 10
        // it tries 8, 9, 0, 1 and so on. A full pool gives null.
        const int32_t k = (saved + i) % size;
        if (!pool[static_cast<std::size_t>(k)].active) {
            saved = k;
            return &pool[static_cast<std::size_t>(k)];
        }
    }
    return nullptr;
}

namespace {

// A free figure of the kind set up at a place; none (and the figure left clear) when the
// pool is full or the set-up fails.
CCitizenBaseObj* SpawnAt(int32_t kind, CCitizenBasePath* place, int32_t key, int32_t parameter, TownPoint offset,
                         int32_t stepTime, int32_t placement) {
    CCitizenBaseObj* o = AcquireCitizen(kind);
    if (!o || !place) return nullptr;
    if (!o->Setup(kind, place, key, parameter, offset, stepTime, placement, GetTownLife().playerCity)) {
        *o = CCitizenBaseObj{};
        return nullptr;
    }
    return o;
}

}  // namespace

CCitizenBaseObj* SpawnCitizenOnRoad(int32_t kind, CCitizenRoad* road, int32_t fraction, int32_t stepTime) {
    if (!road) return nullptr;
    // The road's index is its key, so the pointer must be one of the town's own roads.
    const int32_t key = static_cast<int32_t>(road - GetTownLife().roads.data());
    // A pillar's own set-up stands it at the road's midpoint with the fraction as radius.
    return SpawnAt(kind, road, key, fraction, {0, 0}, stepTime,
                   kind == kTownPillarKind ? CCitizenBaseObj::kPillar : CCitizenBaseObj::kOnRoad);
}

CCitizenBaseObj* SpawnHouseResident(int32_t kind, CCitizenHouse* house, TownPoint offset, int32_t facing) {
    if (!house) return nullptr;
    // As with roads, the house must be one of the town's own for its index to be right.
    const int32_t key = static_cast<int32_t>(house - GetTownLife().houses.data());
    return SpawnAt(kind, house, key, facing, offset, 1, CCitizenBaseObj::kAtHouse);
}

// Moves the ground cells of each bridge onto a curve between its two reference cells, on the
// screen and in depth. A record whose two edges do not run the same way, or whose reference cells
// lie off the map, is passed over.
void ShapeTownBridges(const TownLayout& layout, ITownGround& ground) {
    auto inside = [](int32_t v) { return v >= 0 && v <= 256; };
    for (const TownBridgeRecord& b : layout.bridges) {
        const bool across = b.x2 > b.x1 && b.x4 > b.x3;
        const bool down = !across && b.y2 > b.y1 && b.y4 > b.y3;
        if (!across && !down) continue;
        if (!inside(b.x1) || !inside(b.y1) || !inside(b.x2) || !inside(b.y2)) continue;
        // Both reference cells are read before any cell is written, so the result does not change
        // when the shaped cells include them.
        const TownPoint s1 = ground.CellScreen(b.x1, b.y1), s2 = ground.CellScreen(b.x2, b.y2);
        const int64_t d1 = ground.CellDepth(b.x1, b.y1), d2 = ground.CellDepth(b.x2, b.y2);
        const int64_t span = across ? b.x2 - b.x1 : b.y2 - b.y1;
        const int32_t from = across ? b.x3 : b.y3, to = across ? b.x4 : b.y4;
        for (int32_t i = from; i <= to; ++i) {
            const int32_t cx = across ? i : b.x3, cy = across ? b.y3 : i;
            if (!inside(cx) || !inside(cy)) continue;
            // Counted from the first reference cell and not from the first shaped one. Cells
            // beyond the references go on in a straight line, with no lift.
            const int64_t t = i - (across ? b.x1 : b.y1);
            // 0 to 128 spans half a wave, and the quarter table is read back down past 64. With
            // references at 10 and 18 and height 40, cell 12 gives index 32, sine 181 and a lift
            // of 181 x 181 x 40 / 65536 = 19; cell 14 gets the full 40.
            const int64_t index = std::clamp<int64_t>(t * 128 / span, 0, 128);
            const int64_t s = index <= 64 ? TownSine(static_cast<int32_t>(index)) : TownSine(static_cast<int32_t>(128 - index));
            TownPoint p{static_cast<int32_t>(s1.x + (int64_t{s2.x} - s1.x) * t / span),
                        static_cast<int32_t>(s1.y + (int64_t{s2.y} - s1.y) * t / span -
                                             int64_t{b.height} * s * s / 65536)};
            // The depth runs evenly between the references and leaves out the lift.
            const int32_t depth = static_cast<int32_t>(d1 + (d2 - d1) * t / span);
            ground.SetCell(cx, cy, p, depth);
        }
    }
}

// Builds the paths first, then the pillars, houses and walkers that stand on them. It does not
// clear an earlier town. False means unusable arguments; a city without a layout or ground gives
// true with no streets.
bool SetupTownLife(int32_t city, std::span<const int32_t> facilities, int32_t slotCount,
                   zngl::IMemoryAllocator* allocator) {
    TownLife& t = GetTownLife();
    if (facilities.empty() || !allocator || city < 0) return false;
    t.setupTime = platform::NowMs();
    // The first update counts its time from here and not from the previous city's last step.
    t.lastUpdate = t.setupTime;
    t.city = city;
    t.allocator = allocator;
    t.nextFree.fill(0);
    t.roadCount = 0;
    t.walkerCount = 0;
    const TownLayout* layout = g_facts ? GetTownLayout(g_facts->Layout(city)) : nullptr;
    if (!layout || !g_ground) {
        if (!g_noLayoutLogged) GetErrLog().Writef("city view: city %d has no town (no layout or ground)\n", city);
        g_noLayoutLogged = true;
        return true;
    }
    t.playerCity = g_facts->IsPlayerCity(city);
    // Done before the junctions and houses ask the ground for their heights.
    if (g_shaper) ShapeTownBridges(*layout, *g_shaper);
    const std::size_t nj = std::min<std::size_t>(layout->junctions.size(), kTownJunctions);
    for (std::size_t i = 0; i < nj; ++i) {
        const TownJunctionRecord& r = layout->junctions[i];
        t.junctions[i].Init({r.x, r.y}, 0);
        t.junctions[i].SetPosition({r.x, r.y}, g_ground);
    }
    const std::size_t nr = std::min<std::size_t>(layout->roads.size(), kTownRoads);
    for (std::size_t i = 0; i < nr; ++i) {
        const TownRoadRecord& r = layout->roads[i];
        // A road naming a junction that does not exist ends the list, and the roads after it are
        // dropped too. A fifth road at a junction is just skipped.
        if (r.first < 0 || r.second < 0 || static_cast<std::size_t>(r.first) >= nj ||
            static_cast<std::size_t>(r.second) >= nj)
            break;
        CCitizenInterSection* a = &t.junctions[static_cast<std::size_t>(r.first)];
        CCitizenInterSection* b = &t.junctions[static_cast<std::size_t>(r.second)];
        if (a->RoadCount() >= 4 || b->RoadCount() >= 4) {
            GetErrLog().Writef("city view: road %zu of city %d would be a fifth at its junction; skipped\n", i, city);
            continue;
        }
        // Roads keep their index from the layout, so a refused one leaves an inactive gap that the
        // loops below must allow for.
        t.roads[i].InitRoad(a, b, r.width, r.arch);
    }
    for (std::size_t i = 0; i < std::min<std::size_t>(layout->pillars.size(), kTownPillars); ++i) {
        const TownPillarRecord& r = layout->pillars[i];
        if (r.junction < 0 || static_cast<std::size_t>(r.junction) >= nj || !t.junctions[static_cast<std::size_t>(r.junction)].active)
            break;
        CCitizenBaseObj* p = AcquireCitizen(kTownPillarKind);
        if (p && !p->Setup(kTownPillarKind, &t.junctions[static_cast<std::size_t>(r.junction)], r.junction, r.radius,
                           {r.offsetX, r.offsetY}, 1, CCitizenBaseObj::kPillar, t.playerCity))
            *p = CCitizenBaseObj{};
    }
    const int32_t slots = std::clamp(slotCount, 0, std::min<int32_t>(kTownHouses, static_cast<int32_t>(facilities.size())));
    for (int32_t k = 0; k < slots; ++k) {
        const int32_t facility = facilities[static_cast<std::size_t>(k)];
        TownPoint cell;
        // A slot without a facility, or one whose cell is unknown, leaves its house inactive, and
        // StepTownLife passes it by.
        if (facility < 0 || !g_facts->FacilityCell(facility, cell)) continue;
        CCitizenHouse& h = t.houses[static_cast<std::size_t>(k)];
        h.Init({}, 0);
        // The house stands at the far corner of its cell: cell 70 gives 71 x 51200 = 3635200.
        h.SetPosition({cell.x * kTownCellUnits + kTownCellUnits, cell.y * kTownCellUnits + kTownCellUnits}, g_ground);
        h.facility = facility;
        h.lastType = -1;
        h.lastClass = 3;
    }
    // The walkers, spread over the roads by their lengths.
    std::array<int32_t, kTownRoads> cumulative{};
    int32_t total = 0;
    for (std::size_t i = 0; i < nr; ++i) {
        // Running sums of length + 1, so longer roads get more walkers. An inactive road repeats
        // the sum before it and so is not picked: lengths 99 and 49 give 100 and 150.
        if (t.roads[i].active) total += GetRoadLength(&t.roads[i]) + 1;
        cumulative[i] = total;
    }
    const int32_t g = std::clamp(g_facts->WalkerCount(city), 0, kTownMaxWalkers);
    // The number asked for. Spawns can fail when a pool is full, so fewer figures may be on the
    // streets.
    t.walkerCount = total > 0 ? g : 0;
    for (int32_t k = 0; k < t.walkerCount; ++k) {
        const int32_t r = SeededRandom(total, k % 7, k, 0, 0);
        // Stays 0 when no sum is above the draw, and the test for an inactive road below covers
        // that case.
        std::size_t road = 0;
        for (std::size_t i = 0; i < nr; ++i)
            if (cumulative[i] > r) {
                road = i;
                break;
            }
        CCitizenRoad& rd = t.roads[road];
        if (!rd.active) continue;
        const int32_t before = road == 0 ? 0 : cumulative[road - 1];
        // What the draw exceeds the previous sum by gives the place on the road. With the sums
        // above a draw of 120 takes the second road, and 20 x 256 / 49 gives 104.
        int32_t fraction = (r - before) * 256 / std::max(GetRoadLength(&rd), 1);
        fraction = std::clamp(fraction, 0, 255);
        const int32_t s = SeededRandom(2, k, k % 7, 0, 0);
        // The kinds take turns by k, and the draw s sets the pace: 48 ms for a world unit at 0 and
        // 32 at 2.
        SpawnCitizenOnRoad(k % 7, &rd, fraction, 48 - 8 * s);
    }
    t.roadCount = static_cast<int32_t>(std::count_if(t.roads.begin(), t.roads.end(), [](const CCitizenRoad& r) { return r.active; }));
    return true;
}

void StepTownLife(uint32_t dt) {
    TownLife& t = GetTownLife();
    // After a long pause the figures go on from where they were instead of leaping ahead and
    // through one another.
    dt = std::min(dt, kTownStepLimitMs);
    // The figures set up, in slot order: the pillars, then the walkers kind by kind. A figure's
    // step neither sets up nor removes one, so the list stays right through the loop.
    std::array<CCitizenBaseObj*, kTownPillars + kTownWalkerKinds * kTownWalkerPool> figures;
    std::size_t n = 0;
    auto collect = [&](std::span<CCitizenBaseObj> pool, uint64_t slots) {
        for (uint64_t m = slots; m != 0; m &= m - 1) figures[n++] = &pool[static_cast<std::size_t>(std::countr_zero(m))];
    };
    collect(t.pillars, t.activeSlots[static_cast<std::size_t>(kTownPillarKind)]);
    for (std::size_t k = 0; k < t.walkers.size(); ++k) collect(t.walkers[k], t.activeSlots[k]);
    // The figures lie far apart and each step reads its figure and its sprite: the ones a
    // little ahead are fetched while the step works on this one.
    auto fetch = [](const void* p, std::size_t bytes) {
        // Steps through the object by 64 bytes, a common cache line size. The fetch is a hint to
        // the processor and does not change any result.
        for (std::size_t b = 0; b < bytes; b += 64) __builtin_prefetch(static_cast<const char*>(p) + b);
    };
    for (std::size_t i = 0; i < n; ++i) {
        if (i + 2 < n) fetch(figures[i + 2], sizeof(CCitizenBaseObj));
        if (i + 1 < n && figures[i + 1]->sprite) fetch(figures[i + 1]->sprite.get(), sizeof(CVexorSprite));
        if (figures[i]->active) figures[i]->Update(dt);
    }
    // The houses come after the loop because they add and remove residents, which would upset the
    // list. A new resident takes its first step in the next round.
    for (CCitizenHouse& h : t.houses)
        if (h.active) h.Update(dt);
}

void UpdateTownLife() {
    TownLife& t = GetTownLife();
    const uint32_t now = platform::NowMs();
    // Unsigned subtraction stays right when the clock wraps: from 0xFFFFFFFB to 5 is 10 ms.
    StepTownLife(now - t.lastUpdate);
    t.lastUpdate = now;
}

void TeardownTownLife() {
    TownLife& t = GetTownLife();
    for (CCitizenHouse& h : t.houses) h.Deactivate();
    for (int32_t kind = kTownWalkerKinds - 1; kind >= 0; --kind)
        for (CCitizenBaseObj& w : t.walkers[static_cast<std::size_t>(kind)])
            if (w.active) w.Remove();
    for (CCitizenBaseObj& p : t.pillars)
        if (p.active) p.Remove();
    for (CCitizenRoad& r : t.roads) r.Deactivate();
    for (CCitizenInterSection& j : t.junctions) j.Deactivate();
    ReleaseStandInSheet();  // no figure shows it any more
    t.roadCount = 0;
    t.walkerCount = 0;
    t.city = -1;
    t.allocator = nullptr;
}

// The kind is not checked and must be a valid one. The count goes by the figures' own flags, not
// by the pools' bits.
int32_t ActiveTownFigures(int32_t kind) {
    TownLife& t = GetTownLife();
    std::span<CCitizenBaseObj> pool = kind == kTownPillarKind ? std::span<CCitizenBaseObj>(t.pillars)
                                                              : std::span<CCitizenBaseObj>(t.walkers[static_cast<std::size_t>(kind)]);
    return static_cast<int32_t>(std::count_if(pool.begin(), pool.end(), [](const CCitizenBaseObj& o) { return o.active; }));
}
