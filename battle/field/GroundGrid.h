// The ground grid: the battlefield as the rules see it, 128 x 128 cells of
// 50 x 50 battlefield units (absolute cells 64-191 on both axes), each with
// terrain flags, the battlefield object it belongs to, a height level, five
// unit-mask layers and the path search's working fields; plus the terrain's
// zone tables. Built when a battle starts, refreshed every frame by the unit
// code, re-flagged when a gate breaks.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <memory>
#include <span>
#include <vector>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "battle/core/BattleMath.h"
#include "battle/field/RouteCache.h"

namespace zngl {
class IInputStream;
class IMemoryAllocator;
}

namespace battle {

struct BattleTerrain;

// Cell flags.
enum GroundFlag : uint32_t {
    kCellImpassable = 0x4,
    kCellCostly = 0x8,
    kCellOrthogonal = 0x20,
    kCellHq0 = 0x40,
    kCellHq1 = 0x80,
    kCellRampA = 0x100,      // type 20
    kCellRampB = 0x200,      // type 18
    kCellRampRingA = 0x400,
    kCellRampRingB = 0x800,
    kCellKind1000 = 0x1000,
    kCellKind2000 = 0x2000,
    kCellRestricted = 0x4000,  // only troop kinds that allow it
    kCellGate = 0x8000,
    kCellKind10000 = 0x10000,
    kCellSlope = 0x20000,
    kCellHqFire = 0x40000,
    kCellKind80000 = 0x80000,
    kCellFort = 0x100000,
    kCellNearObstacleA = 0x200000,
    kCellNearObstacleB = 0x400000,
    kCellNearObstacle = 0x600000,
    kCellSolid = 0x800000,
    kCellClosed = 0x1000000,
};

inline constexpr int kGridSize = 128;
inline constexpr int kGridCells = kGridSize * kGridSize;
inline constexpr int kGridFirst = 64;  // first absolute cell
inline constexpr int kGridLast = 191;
inline constexpr int32_t kCellFixed = 51200;  // one cell in fixed point
inline constexpr int32_t kNoObject = 255;
inline constexpr int kZones = 32;
inline constexpr std::size_t kPathTableBytes = 2048 + 32768 + 1048576 + 16384 + 32768;

// The battlefield objects as the grid and the path search see them; the
// object manager answers. Squares are given by their top-left absolute cell.
class IGroundObjects {
public:
    virtual ~IGroundObjects() = default;
    // Side 0 or 1's headquarters (8 x 8 cells); false when it does not exist.
    virtual bool HeadquartersCell(int32_t side, int32_t& x, int32_t& y) const = 0;
    virtual int32_t FortCount() const = 0;  // 0-6
    // Fort i (6 x 6 cells): false when it does not exist.
    virtual bool FortState(int32_t i, int32_t& x, int32_t& y, int32_t& side, int32_t& durability) const = 0;
    virtual int32_t GateCount() const = 0;  // 0-4
    // Gate i (2 x 2 cells): false when it does not exist.
    virtual bool GateState(int32_t i, int32_t& x, int32_t& y, int32_t& durability) const = 0;
    // Whether units of the side may pass the gate now.
    virtual bool IsGatePassable(int32_t gate, int32_t side) const = 0;
};

struct GroundCell {
    int32_t x = 0, y = 0;  // grid coordinates 0-127
    uint32_t flags = 0;
    int32_t objectIndex = kNoObject;
    int32_t cls = 0;
    int32_t level = 0;
    // Path search fields.
    int64_t stepCost = 0;
    int64_t g = 0;
    int64_t h = 0;
    uint8_t searchState = 0;  // 1 open, 2 closed
    GroundCell* link = nullptr;
    GroundCell* parent = nullptr;
    uint32_t layers[5] = {};
    uint8_t terrainType = 0;
    uint8_t area = 0;
    uint16_t gateMask = 0;
    uint8_t zoneX = 0, zoneY = 0;
};

struct RouteNode;

class CBtlGroundGrid {
public:
    CBtlGroundGrid();
    ~CBtlGroundGrid();
    CBtlGroundGrid(const CBtlGroundGrid&) = delete;
    CBtlGroundGrid& operator=(const CBtlGroundGrid&) = delete;

    void SetAllocator(zngl::IMemoryAllocator* allocator) { allocator_ = allocator; }
    // Builds the grid from the terrain and the objects. pathTables holds the
    // terrain's path resource (checked; empty or bad leaves the zone tables
    // zero, a bad one with a log line). 0 without an allocator or when the
    // route node pool cannot be allocated.
    int32_t Build(const BattleTerrain& terrain, const IGroundObjects* objects, std::span<const uint8_t> pathTables);
    // The same with the path resource read from its stream (null: none)
    // straight into the zone tables.
    int32_t Build(const BattleTerrain& terrain, const IGroundObjects* objects, zngl::IInputStream* pathTables);
    void Release();
    bool IsBuilt() const { return routeNodes_ != nullptr; }

    // Every cell's unit layers cleared, and layers 2 and 3 spread from layers 0
    // and 1 over all cells (the reference forms).
    void ClearUnitLayers();
    void SpreadUnitLayers();
    // A unit's mark in layer 0 or 1 of a cell, remembered for the two forms below.
    void MarkUnit(GroundCell& c, int layer, int unit) {
        if (collecting_) {
            const uint32_t code = MarkCode(c, layer, unit);
            MarkUnitCodes({&code, 1});
        } else {
            PutMark(c, layer, unit);
        }
    }
    // A mark packed as the collected marks are: cell index x 64 + layer x 32 + unit.
    static uint32_t MarkCode(const GroundCell& c, int layer, int unit) {
        return static_cast<uint32_t>(Index(c.x, c.y)) << 6 | static_cast<uint32_t>(layer & 1) << 5 |
               static_cast<uint32_t>(unit & 31);
    }
    // MarkUnit for each packed mark in order. While the marks collected repeat
    // the last tick's in the cells, they are only counted (asked for every unit
    // every tick: the repeat is told inline).
    [[gnu::always_inline]] void MarkUnitCodes(std::span<const uint32_t> codes) {
        if (collecting_ && !diverged_ && codes.size() <= cellMarks_.size() - matched_) {
            const uint32_t* kept = cellMarks_.data() + matched_;
            // Four marks to a compare where the processor has it, then two.
            const std::size_t n = codes.size();
            uint64_t diff = 0;
            std::size_t i = 0;
#if defined(__SSE2__)
            __m128i wide = _mm_setzero_si128();
            for (; i + 4 <= n; i += 4)
                wide = _mm_or_si128(wide, _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(codes.data() + i)),
                                                        _mm_loadu_si128(reinterpret_cast<const __m128i*>(kept + i))));
            diff = _mm_movemask_epi8(_mm_cmpeq_epi8(wide, _mm_setzero_si128())) != 0xFFFF;
#endif
            for (; i + 2 <= n; i += 2) {
                uint64_t a, b;
                std::memcpy(&a, codes.data() + i, sizeof a);
                std::memcpy(&b, kept + i, sizeof b);
                diff |= a ^ b;
            }
            if (i < n) diff |= codes[i] ^ kept[i];
            if (diff == 0) {
                matched_ += codes.size();
                return;
            }
        }
        PutMarkCodes(codes);
    }
    // Where a caller's packed marks were last found repeating the marks in the
    // cells: under which cell marks (their id) and from which of them.
    struct RepeatPlace {
        uint64_t marksId = 0;  // 0: not found repeating
        std::size_t at = 0;
    };
    // MarkUnitCodes for marks the caller keeps unchanged between calls along
    // with place (and empties place whenever it changes them). Found again at
    // the same point of the same cell marks, they repeat them as they did and
    // are only counted, with no compare.
    // The first case of MarkUnitCodesFrom alone, for a caller that tells it
    // without a call: n marks met again where they last repeated are counted
    // (true); otherwise nothing is done (false).
    bool CountRepeatedMarks(std::size_t n, const RepeatPlace& place) {
        if (!collecting_ || diverged_ || place.marksId != cellMarksId_ || place.at != matched_) return false;
        matched_ += n;
        return true;
    }
    [[gnu::always_inline]] void MarkUnitCodesFrom(std::span<const uint32_t> codes, RepeatPlace& place) {
        if (collecting_ && !diverged_ && place.marksId == cellMarksId_ && place.at == matched_) {
            matched_ += codes.size();
            return;
        }
        const std::size_t at = matched_;
        const bool repeating = collecting_ && !diverged_;
        MarkUnitCodes(codes);
        place = {repeating && !diverged_ ? cellMarksId_ : 0, at};
    }
    // The same results for marks made through MarkUnit, over the touched cells only:
    // the marked cells and the cells the spread reached since the last clear.
    void ClearTouchedUnitLayers();
    void SpreadMarkedUnitLayers();
    // The same results once more, with nothing written when a tick's marks are
    // the last tick's (the same marks in the same order on unchanged cells):
    // BeginUnitMarks stands for the clear and collects the marks that follow;
    // CommitUnitMarks puts them in the cells (before anything reads layers 0
    // and 1); SpreadUnitMarks stands for the spread. Between the commit and
    // the spread layers 2 and 3 still hold the last spread when the marks were
    // kept: a reader of them in that time calls HideKeptSpread first, which
    // clears them as the clear would have.
    void BeginUnitMarks();
    void CommitUnitMarks();
    void HideKeptSpread();
    void SpreadUnitMarks();
    // Sets a cell's spread layers 2 and 3 by hand (tests and tools): the one way
    // to write them outside the forms above, which keep the copy below in step.
    void SetSpreadLayers(GroundCell& c, uint32_t layer2, uint32_t layer3);
    // Layers 2 and 3 of every cell by grid index, packed apart from the cells so
    // the route search reads 8 bytes a cell instead of a 104-byte cell. Written
    // only by the layer forms of this class; equal to the cells' own layers 2 and 3.
    struct SpreadLayers {
        uint32_t layer2 = 0, layer3 = 0;
    };
    const SpreadLayers* SpreadLayerCopy() const { return spread_.get(); }
    // How the commits of collected marks went: kept whole, written by parts
    // (only the cells whose marks changed) or written whole after a clear.
    struct UnitMarkCommits {
        uint64_t kept = 0, byParts = 0, whole = 0;
    };
    const UnitMarkCommits& MarkCommits() const { return markCommits_; }
    // Closes the cells of the current combination of broken gates.
    void RefreshGateClosure();

    // --- cells ----------------------------------------------------------------------------
    static int ClampAbsolute(int c) { return c < kGridFirst ? kGridFirst : c > kGridLast ? kGridLast : c; }
    static bool InsideAbsolute(int c) { return c >= kGridFirst && c <= kGridLast; }
    // Absolute cell of a fixed-point coordinate.
    static int AbsoluteCellOf(int32_t fixed) { return (fixed >> 10) / 50; }
    GroundCell& CellAtGrid(int gx, int gy) { return cells_[Index(gx, gy)]; }
    const GroundCell& CellAtGrid(int gx, int gy) const { return cells_[Index(gx, gy)]; }
    // The cell of an absolute cell coordinate pair, clamped into the grid.
    GroundCell& CellAt(int ax, int ay) { return CellAtGrid(ClampAbsolute(ax) - kGridFirst, ClampAbsolute(ay) - kGridFirst); }
    const GroundCell& CellAt(int ax, int ay) const {
        return CellAtGrid(ClampAbsolute(ax) - kGridFirst, ClampAbsolute(ay) - kGridFirst);
    }
    GroundCell& CellOfPoint(Vec2 p) { return CellAt(AbsoluteCellOf(p.x), AbsoluteCellOf(p.y)); }
    // The coordinates whose cell is absolute cell a (clamped) on one axis:
    // first to first + side. The cell rises with the coordinate, so they are
    // one run: an inner cell's own, reaching out to the coordinates' limit
    // at an edge cell (the clamp gives it every coordinate beyond).
    static void CellSpanOf(int a, int32_t& first, uint32_t& side) {
        const int64_t lo = a == kGridFirst ? INT32_MIN : int64_t{a} * kCellFixed;
        const int64_t hi = a == kGridLast ? INT32_MAX : int64_t{a} * kCellFixed + (kCellFixed - 1);
        first = static_cast<int32_t>(lo);
        side = static_cast<uint32_t>(hi - lo);
    }
    // The point with each coordinate brought onto the grid: into the
    // coordinates whose cells are absolute cells 64..191 (a point beyond an
    // edge goes to that edge's last cell, keeping the other coordinate).
    static Vec2 OntoGrid(Vec2 p) {
        constexpr int32_t lo = kGridFirst * kCellFixed, hi = (kGridLast + 1) * kCellFixed - 1;
        return {p.x < lo ? lo : p.x > hi ? hi : p.x, p.y < lo ? lo : p.y > hi ? hi : p.y};
    }
    // A cell's corner in fixed point.
    static Vec2 Corner(const GroundCell& c) {
        return {c.x * kCellFixed + kGridFirst * kCellFixed, c.y * kCellFixed + kGridFirst * kCellFixed};
    }
    std::span<GroundCell> Cells() { return {cells_.get(), kGridCells}; }
    std::span<const GroundCell> Cells() const { return {cells_.get(), kGridCells}; }

    // --- unit layers ----------------------------------------------------------------------
    static bool AnyUnitOfSideInCell(const GroundCell& c, int side, int layer) {
        return (c.layers[layer] & (side == 0 ? 0x0000FFFFu : 0xFFFF0000u)) != 0;
    }
    bool AnyUnitOfSideAt(int ax, int ay, int side, int layer) const {
        return AnyUnitOfSideInCell(CellAt(ax, ay), side, layer);
    }
    static bool AnyOtherUnitOfSideInCell(int side, const GroundCell& c, int unit) {
        return (c.layers[2] & (side == 0 ? 0x0000FFFFu : 0xFFFF0000u) & ~(1u << (unit & 31))) != 0;
    }
    // A unit's bit in a layer of a cell, set by hand (tests and tools).
    static void SetUnitInCell(GroundCell& c, int layer, int unit);
    // A number that stays while nothing writes the unit layers 0 and 1 of this
    // grid (a mark put, layers cleared, a build) and no hand mark is set in any
    // grid; once it changes it never comes back. An answer read from layers 0
    // and 1 holds while it and the cells stay.
    uint64_t UnitLayersSerial() {
        if (layersWritten_ || layersSerial_ == 0 || handMarksSeen_ != handMarks_.load(std::memory_order_relaxed))
            RenewUnitLayersSerial();
        return layersSerial_;
    }
    // Whether UnitLayersSerial would give serial without renewing it (reads only).
    bool UnitLayersSerialStands(uint64_t serial) const {
        return serial != 0 && !layersWritten_ && layersSerial_ == serial &&
               handMarksSeen_ == handMarks_.load(std::memory_order_relaxed);
    }
    // Whether every cell in a box of grid cells (columns x0 to x1, rows y0 to
    // y1) holds the units of layers 0 and 1 together as it did under a serial
    // UnitLayersSerial gave: the serial is the one the last commit by parts
    // began under, that commit changed no cell's units in the box and nothing
    // wrote the layers since.
    bool UnitLayersKeptIn(uint64_t serial, int x0, int y0, int x1, int y1) {
        return serial != 0 && serial == partsFrom_ && UnitLayersSerial() == partsTo_ &&
               (x1 < partsBox_[0] || x0 > partsBox_[2] || y1 < partsBox_[1] || y0 > partsBox_[3]);
    }
    static bool IsUnitInCell(const GroundCell& c, int layer, int unit) { return (c.layers[layer] >> (unit & 31)) & 1u; }
    // A count that moves with every write of any unit layer of this grid (and
    // every hand mark in any grid): while it stays, no layer was written.
    uint64_t UnitLayerWrites() const { return unitLayerWrites_ + handMarks_.load(std::memory_order_relaxed); }
    bool IsCellCostly(Vec2 p) const {
        return (CellAt(AbsoluteCellOf(p.x), AbsoluteCellOf(p.y)).flags & kCellCostly) != 0;
    }

    // --- zones ----------------------------------------------------------------------------
    // The zone distance byte of two cells' zones (0 within a zone, 255 unreachable).
    int32_t GetZoneDistanceValue(const GroundCell& a, const GroundCell& b) const {
        const std::size_t i = ((static_cast<std::size_t>(a.zoneX) * kZones + a.zoneY) * kZones + b.zoneX) * kZones + b.zoneY;
        return zoneDistance_.empty() ? 0 : zoneDistance_[i];
    }
    // The same in fixed point (60 battlefield units per step).
    int64_t GetZoneDistance(const GroundCell& a, const GroundCell& b) const {
        return static_cast<int64_t>(GetZoneDistanceValue(a, b)) * 61440;
    }
    // The zone's representative cell, null when none.
    const GroundCell* ZoneRepresentative(int zx, int zy) const;
    uint8_t ZoneDistanceAt(int ax, int ay, int bx, int by) const;

    const BattleTerrain* Terrain() const { return terrain_; }
    const IGroundObjects* Objects() const { return objects_; }
    zngl::IMemoryAllocator* Allocator() const { return allocator_; }
    // The route node pool (null until a build). Only the nodes below
    // RouteNodesReady() have been written since the build; every node from it
    // on is free and is written when the pool first hands it out, so an
    // opening writes none of the pool's 640 KB and a battle only what it uses.
    RouteNode* RouteNodes() const { return routeNodes_; }
    int32_t RouteNodesReady() const { return routeNodesReady_; }
    int32_t& RouteNodesReady() { return routeNodesReady_; }
    int32_t& RouteCursor() { return routeCursor_; }
    // The route caches of the searches that name a cache index (emptied by
    // every Build and Release), and a number that changes with every Build and
    // Release and is never reused: what a unit keeps of the grid's routes is
    // kept under it.
    RouteRings& RouteCaches() { return routeCaches_; }
    uint64_t BuildSerial() const { return buildSerial_; }
    // Whether the last Build found usable path tables.
    bool HasPathTables() const { return pathTablesLoaded_; }
    // A number that changes with every Build and Release (and is never reused, not
    // even by another grid): what the route search derives from the cells' flags
    // and levels is kept under it. Code that edits flags or levels by hand calls
    // ForgetDerivedCells afterwards.
    uint64_t CellsSerial() const { return cellsSerial_; }
    void ForgetDerivedCells();

    static int Index(int gx, int gy) { return gx * kGridSize + gy; }

private:
    // A build: the cells worked out in compact drafts, the path tables
    // loaded, then every cell written once. PathCells points at the path
    // tables' zone addresses and areas-and-masks part (null without tables).
    struct CellDrafts;
    struct PathCells {
        const uint8_t* zones = nullptr;
        const uint8_t* areas = nullptr;
    };
    bool DraftCells(const BattleTerrain& terrain, const IGroundObjects* objects);
    void WriteCells(PathCells path);
    PathCells LoadPathTables(std::span<const uint8_t> bytes);
    PathCells LoadPathTables(zngl::IInputStream* in);
    void ClearPathTables();
    PathCells TakePathCells(const uint8_t* zones, const uint8_t* areasAndMasks);

    std::unique_ptr<GroundCell[]> cells_;
    std::unique_ptr<SpreadLayers[]> spread_;
    std::unique_ptr<CellDrafts> drafts_;
    // The path stream's zones and areas-and-masks parts, kept from one build to the next.
    std::vector<uint8_t> pathZones_, pathAreas_;
    std::vector<uint16_t> zoneRepCodes_;
    std::vector<uint8_t> zoneDistance_;  // empty until the first LoadPathTables
    const BattleTerrain* terrain_ = nullptr;
    const IGroundObjects* objects_ = nullptr;
    zngl::IMemoryAllocator* allocator_ = nullptr;
    RouteNode* routeNodes_ = nullptr;
    int32_t routeCursor_ = 0;
    int32_t routeNodesReady_ = 0;
    RouteRings routeCaches_;
    uint64_t buildSerial_ = 0;
    void RenewBuildSerial();
    // Cells marked through MarkUnit and cells written by the spread since the
    // last clear, and by cell which of the two lists holds it.
    static constexpr uint8_t kCellListedMarked = 1, kCellListedTouched = 2;
    std::vector<int32_t> marked_;
    std::vector<int32_t> touched_;
    std::vector<uint8_t> isMarked_;
    void PutMark(GroundCell& c, int layer, int unit);
    // The collected marks (cell index x 64 + layer x 32 + unit) and those in
    // the cells; whether the spread layers hold the spread of the marks in the
    // cells, under which cells serial, and whether they are kept over a clear.
    bool collecting_ = false;
    // While collecting: until the first mark that differs from the marks in the
    // cells (diverged_), the collected marks are the first matched_ of those and
    // pendingMarks_ is empty; from it on, pendingMarks_ holds every collected mark.
    bool diverged_ = false;
    std::size_t matched_ = 0;
    void Diverge();
    void PutMarkCodes(std::span<const uint32_t> codes);
    std::vector<uint32_t> pendingMarks_;
    std::vector<uint32_t> cellMarks_;
    // The id of cellMarks_ as they stand: never 0, new (never given before by
    // any grid) with every change of them.
    uint64_t cellMarksId_ = 0;
    void RenewCellMarksId();
    // The kept spread by parts: for every cell and unit bit, how many cells of
    // its 5 x 5 box on its level spread that bit (layer 2 holds the bits
    // counted), while countsValid_. Then layers 2 and 3 and the counts are the
    // spread of the marks in the cells, every cell with a count is listed in
    // touched_ and every marked cell in marked_, so a commit of other marks
    // writes only the cells whose marks changed (changes_) and the spread
    // counts only their boxes. While !countsValid_ every count is 0. Marks or
    // spread layers set by hand leave the counts unbuilt until the next whole
    // clear (a build or ClearUnitLayers).
    struct MarkChange {
        int32_t cell;
        uint32_t before, after;  // layers 0 | 1
    };
    // Zeroed blocks taken from the system as they are (fresh pages need no clearing).
    struct FreeZeroed {
        void operator()(void* p) const;
    };
    std::unique_ptr<uint8_t[], FreeZeroed> spreadCounts_;
    // The cells' levels the counts were made under (levels change only with
    // the cells serial, which drops the counts): every count a change takes
    // off was put on under the same levels.
    std::unique_ptr<int32_t[]> spreadLevels_;
    std::unique_ptr<uint32_t[], FreeZeroed> nextMarks_;  // per cell, layers 0 and 1 of the marks being committed; 0 outside
    std::vector<int32_t> nextMarked_;
    std::vector<MarkChange> changes_;
    bool countsValid_ = false;
    // After a commit by parts until the spread: layers 2 and 3 still hold the
    // last spread (spreadStale_), or were cleared for a reader (spreadHidden_:
    // the spread writes every listed cell from the counts).
    bool spreadStale_ = false, spreadHidden_ = false;
    // Since the last clear of every listed cell only marks were put (the
    // counts may be built from the spread that follows), and after that
    // spread, until anything but a kept commit writes a layer: the counts are
    // built by the first commit that needs them.
    bool clearedForSpread_ = false;
    bool countsBuildable_ = false;
    bool handSpread_ = false;  // SetSpreadLayers since the last whole clear
    std::size_t touchedPruned_ = 0;
    UnitMarkCommits markCommits_;  // touched_'s length when cells without counts were last taken off it
    uint64_t handMarksAtClear_ = 0;
    bool MayCountSpread() const {
        return !handSpread_ && handMarksAtClear_ == handMarks_.load(std::memory_order_relaxed);
    }
    void DropSpreadCounts();
    void BuildSpreadCounts();
    void CommitChangedMarks();
    void SpreadChangedMarks();
    void SpreadListedCells();
    void ZeroListedSpread();
    bool spreadDone_ = false;
    uint64_t spreadSerial_ = 0;
    bool spreadKept_ = false;
    bool pathTablesLoaded_ = false;
    uint64_t cellsSerial_ = 0;
    // See UnitLayersSerial: whether layers 0 or 1 were written since the serial
    // was last given, and the hand marks' count it was given under.
    bool layersWritten_ = true;
    uint64_t layersSerial_ = 0, handMarksSeen_ = 0;
    static inline std::atomic<uint64_t> handMarks_{0};  // marks set by hand in any grid
    void RenewUnitLayersSerial();
    uint64_t unitLayerWrites_ = 0;  // see UnitLayerWrites
    // The last commit by parts: the serial it began under (0: layers written
    // since the last serial was given), the one given at its end and the box
    // of the cells it changed (x0, y0, x1, y1; empty when none changed).
    uint64_t partsFrom_ = 0, partsTo_ = 0;
    std::array<int, 4> partsBox_{1, 1, 0, 0};
};

// The cells of the last two points asked of one grid: CellOfPoint depends on
// nothing but the point (a grid's cells never move), so an asked point is
// answered from here. A figure asks of the points it leaves and reaches, and
// standing still of one point, several times a tick (logic cache, not battle state).
struct CellOfPointMemo {
    const CBtlGroundGrid* grid = nullptr;
    Vec2 point[2]{};
    GroundCell* cell[2] = {};
    uint32_t older = 0;
    GroundCell& Get(CBtlGroundGrid& g, Vec2 p) {
        if (grid == &g) {
            if (point[0] == p) return *cell[0];
            if (point[1] == p) return *cell[1];
        }
        GroundCell& c = g.CellOfPoint(p);
        if (grid != &g) {
            grid = &g;
            point[0] = point[1] = p;
            cell[0] = cell[1] = &c;
            older = 0;
            return c;
        }
        point[older] = p;
        cell[older] = &c;
        older ^= 1u;
        return c;
    }
};

// The program's one grid (null until the start-up step makes it).
CBtlGroundGrid* GetGroundGrid();
void SetGroundGrid(CBtlGroundGrid* grid);

// The path resource of a terrain number (1-27) or special terrain (1-5); 0 for others.
int32_t GroundPathResourceId(int32_t terrainNumber);
int32_t SpecialGroundPathResourceId(int32_t special);

}  // namespace battle
