#include "battle/field/GroundGrid.h"

#include <algorithm>
#include <atomic>
#include <bit>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <new>
#include <type_traits>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "battle/core/BattleResources.h"
#include "battle/field/BattleTerrain.h"
#include "battle/field/PathSearch.h"
#include "data/Field.h"
#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"

namespace battle {

namespace {

CBtlGroundGrid* g_grid = nullptr;
std::atomic<uint64_t> g_lastCellsSerial{0};
// The last unit layers serial given by any grid.
std::atomic<uint64_t> g_lastLayersSerial{0};
// The last cell marks id given by any grid.
std::atomic<uint64_t> g_lastCellMarksId{0};

struct TypeRule {
    uint32_t flags;
    int8_t cls;
    int8_t level;
};
// Flags, class and level of each terrain type (types 1-3 and 11 also take an object).
constexpr TypeRule kTypes[32] = {
    {0x800004, 0, 0},           {0, 0, 0},         {0, 0, 0},         {0x100000, 0, 0},
    {0, 0, 0},                  {0, 0, 0},         {0x2000, 0, 0},    {0x1000, 0, 0},
    {0x4, 0, 0},                {0x4000 | 0x20, 2, 4}, {0x8, 0, 0},   {0x8020, 0, 0},
    {0x8004, 0, 0},             {0x4000 | 0x10000 | 0x20, 1, 3},      {0x10000 | 0x20, 1, 1},
    {0x10000 | 0x20, 1, 2},     {0x40000 | 0x20, 2, 1},               {0x40000 | 0x20, 2, 2},
    {0x20200, 0, 0},            {0x4, 0, 0},       {0x20100, 0, 0},   {0x80000 | 0x20, 2, 2},
    {0x80000 | 0x20, 2, 1},     {0x2000 | 0x8, 0, 0},                 {0x1000 | 0x8, 0, 0},
    {0x20004, 0, 0},            {0x4, 0, 0},       {0x4000 | 0x20, 2, 4}, {0, 0, 3},
    {0, 0, 2},                  {0, 0, 1},         {0x4000 | 0x8 | 0x20, 2, 4},
};

static_assert(std::is_trivially_copyable_v<GroundCell>);
const GroundCell kDefaultCell{};

bool InSquare(int ax, int ay, int x, int y, int size) { return ax >= x && ax < x + size && ay >= y && ay < y + size; }

// The spread reaches the 5 x 5 box of a marked cell at least two cells inside the grid.
bool SpreadsFrom(int gx, int gy) { return gx >= 2 && gx <= kGridSize - 3 && gy >= 2 && gy <= kGridSize - 3; }
constexpr int kCountBytes = 32;  // a spread count for each unit bit

// The unit bits of a cell whose spread counts are not 0.
uint32_t CountedBits(const uint8_t* k) {
#if defined(__SSE2__)
    const __m128i z = _mm_setzero_si128();
    const auto lo = static_cast<uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(k)), z)));
    const auto hi = static_cast<uint32_t>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(k + 16)), z)));
    return ~(lo | hi << 16);
#else
    uint32_t m = 0;
    for (int b = 0; b < kCountBytes; ++b) m |= static_cast<uint32_t>(k[b] != 0) << b;
    return m;
#endif
}

#if defined(__SSE2__)
// The low 16 bits of m as 16 bytes, bit b's byte all ones when it is set.
__m128i BitsAsBytes(uint32_t m) {
    const __m128i select = _mm_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
    const uint64_t b0 = (m & 0xFFu) * 0x0101010101010101ull, b1 = ((m >> 8) & 0xFFu) * 0x0101010101010101ull;
    const __m128i spread = _mm_set_epi64x(static_cast<int64_t>(b1), static_cast<int64_t>(b0));
    return _mm_cmpeq_epi8(_mm_and_si128(spread, select), select);
}
#endif

constexpr int32_t kPathResources[27] = {883, 884, 885, 886, 512, 888, 889, 513, 891, 892, 514, 515, 895, 529,
                                        516, 517, 518, 519, 901, 520, 521, 522, 905, 523, 524, 908, 525};
constexpr int32_t kSpecialPathResources[5] = {526, 527, 528, 624, 625};

}  // namespace

// What a build works out for each cell before the cells are written, by grid
// index: small enough to stay in the caches while the neighbour marks below
// walk it nine times, where the cells themselves (over 1.5 MB) would not. The
// levels and the two cliff-edge marks are kept in rows padded by one byte at
// each end, so each row's test runs over all 128 cells without a bound.
struct CBtlGroundGrid::CellDrafts {
    static constexpr int kRow = kGridSize + 2;
    static int Padded(int gx, int gy) { return gx * kRow + gy + 1; }
    uint32_t flags[kGridCells];
    uint8_t cls[kGridCells], type[kGridCells], object[kGridCells];
    int8_t level[kGridSize * kRow];
    uint8_t plain[kGridSize * kRow], steep[kGridSize * kRow];
};

CBtlGroundGrid* GetGroundGrid() { return g_grid; }
void SetGroundGrid(CBtlGroundGrid* grid) { g_grid = grid; }

int32_t GroundPathResourceId(int32_t n) { return n >= 1 && n <= 27 ? kPathResources[n - 1] : 0; }
int32_t SpecialGroundPathResourceId(int32_t n) { return n >= 1 && n <= 5 ? kSpecialPathResources[n - 1] : 0; }

CBtlGroundGrid::CBtlGroundGrid()
    : cells_(new GroundCell[kGridCells]),
      spread_(new SpreadLayers[kGridCells]),
      drafts_(std::make_unique<CellDrafts>()),
      zoneRepCodes_(kZones * kZones, 0) {
    RenewCellMarksId();
}

void CBtlGroundGrid::RenewCellMarksId() { cellMarksId_ = ++g_lastCellMarksId; }

namespace {
// The zeroed blocks of the last grid that ended, for the next one: a battle
// makes a new grid, and its blocks need no clearing (the counts are all 0 once
// dropped, the next marks 0 outside a commit). Kept for the whole run (no
// destructor: a grid ending at exit still finds the pool).
struct ZeroedPool {
    std::mutex lock;
    void* counts = nullptr;
    void* nextMarks = nullptr;
};
static_assert(std::is_trivially_destructible_v<ZeroedPool>);
ZeroedPool& Zeroed() {
    static ZeroedPool pool;
    return pool;
}

void* TakeZeroed(void* ZeroedPool::*kept, std::size_t bytes) {
    ZeroedPool& pool = Zeroed();
    void* p = nullptr;
    {
        std::lock_guard<std::mutex> hold(pool.lock);
        std::swap(p, pool.*kept);
    }
    if (!p) p = std::calloc(bytes, 1);
    if (!p) throw std::bad_alloc();
    return p;
}
void KeepZeroed(void* ZeroedPool::*kept, void* p) {
    ZeroedPool& pool = Zeroed();
    {
        std::lock_guard<std::mutex> hold(pool.lock);
        if (!(pool.*kept)) std::swap(p, pool.*kept);
    }
    std::free(p);
}
}  // namespace

CBtlGroundGrid::~CBtlGroundGrid() {
    Release();  // drops the counts: every count 0
    if (spreadCounts_) KeepZeroed(&ZeroedPool::counts, spreadCounts_.release());
    if (nextMarks_) KeepZeroed(&ZeroedPool::nextMarks, nextMarks_.release());
}

void CBtlGroundGrid::ForgetDerivedCells() { cellsSerial_ = ++g_lastCellsSerial; }

namespace {
std::atomic<uint64_t> g_lastBuildSerial{0};
}  // namespace

void CBtlGroundGrid::RenewBuildSerial() {
    buildSerial_ = ++g_lastBuildSerial;
    routeCaches_.Clear();
}

void CBtlGroundGrid::Release() {
    DropSpreadCounts();
    clearedForSpread_ = false;
    ForgetDerivedCells();
    RenewBuildSerial();
    if (routeNodes_ && allocator_) allocator_->Free(routeNodes_);
    routeNodes_ = nullptr;
    marked_.clear();
    touched_.clear();
    isMarked_.assign(kGridCells, 0);
    collecting_ = spreadDone_ = spreadKept_ = diverged_ = false;
    matched_ = 0;
    pendingMarks_.clear();
    cellMarks_.clear();
    RenewCellMarksId();
}

// The path resource: zone representatives (2,048 bytes), each cell's zone
// address (32,768), the zone distances (1 MB), each cell's area (16,384) and
// gate masks (32,768).
namespace {
constexpr std::size_t kZoneBytes = 2048 + 32768;
constexpr std::size_t kDistances = std::size_t{kZones} * kZones * kZones * kZones;
constexpr std::size_t kAreaBytes = 16384 + 32768;
static_assert(kPathTableBytes == kZoneBytes + kDistances + kAreaBytes);

// Every zone address names a zone of the grid (both coordinates below 32:
// no bit above the low five in any byte, tested over all bytes at once).
bool ZoneAddressesFit(const uint8_t* zones) {
    static_assert(kZones == 32);
    const uint8_t* addr = zones + 2048;
    uint8_t bits = 0;
    for (int i = 0; i < 2 * kGridCells; ++i) bits |= addr[i];
    return (bits & ~uint8_t{kZones - 1}) == 0;
}
void LogPathTableSize(std::size_t bytes) {
    GetErrLog().Writef("battlefield path table of %u bytes ignored\n", static_cast<unsigned>(bytes));
}
void LogZoneAddress() { GetErrLog().Write("battlefield path table: zone address outside the grid; ignored\n"); }
}  // namespace

// The zone distances (1 MB) are made with the first battlefield's tables: until
// then, and after a bad one, every distance reads 0, as from a cleared table.
void CBtlGroundGrid::ClearPathTables() {
    pathTablesLoaded_ = false;
    std::fill(zoneRepCodes_.begin(), zoneRepCodes_.end(), 0);
    zoneDistance_.assign(kDistances, 0);
}

// The representatives; the cells' zone addresses, areas and gate masks go
// into the cells as they are written.
CBtlGroundGrid::PathCells CBtlGroundGrid::TakePathCells(const uint8_t* zones, const uint8_t* areasAndMasks) {
    for (int i = 0; i < kZones * kZones; ++i)
        zoneRepCodes_[i] = static_cast<uint16_t>(zones[2 * i] | (zones[2 * i + 1] << 8));
    pathTablesLoaded_ = true;
    return {zones + 2048, areasAndMasks};
}

CBtlGroundGrid::PathCells CBtlGroundGrid::LoadPathTables(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return ClearPathTables(), PathCells{};
    if (bytes.size() != kPathTableBytes) {
        LogPathTableSize(bytes.size());
        return ClearPathTables(), PathCells{};
    }
    // Check every zone coordinate before anything is taken (representatives
    // name grid cells 0-127, which their none bits already bound).
    const uint8_t* p = bytes.data();
    if (!ZoneAddressesFit(p)) {
        LogZoneAddress();
        return ClearPathTables(), PathCells{};
    }
    zoneDistance_.assign(p + kZoneBytes, p + kZoneBytes + kDistances);
    return TakePathCells(p, p + kZoneBytes + kDistances);
}

// As above, with the distances read straight into their table and the rest
// into buffers the grid keeps from one build to the next. A stream that is
// longer than the table, or falls short of what it says it holds, is refused
// as one of the table's size plus one byte.
CBtlGroundGrid::PathCells CBtlGroundGrid::LoadPathTables(zngl::IInputStream* in) {
    const uint64_t size = in ? RemainingBytes(*in) : 0;
    if (size == 0) return ClearPathTables(), PathCells{};
    if (size != kPathTableBytes) {
        LogPathTableSize(size > kPathTableBytes ? kPathTableBytes + 1 : static_cast<std::size_t>(size));
        return ClearPathTables(), PathCells{};
    }
    pathZones_.resize(kZoneBytes);
    pathAreas_.resize(kAreaBytes);
    if (!ReadExactly(*in, pathZones_.data(), kZoneBytes)) {
        LogPathTableSize(kPathTableBytes + 1);
        return ClearPathTables(), PathCells{};
    }
    if (!ZoneAddressesFit(pathZones_.data())) {
        LogZoneAddress();
        return ClearPathTables(), PathCells{};
    }
    zoneDistance_.resize(kDistances);
    if (!ReadExactly(*in, zoneDistance_.data(), kDistances) || !ReadExactly(*in, pathAreas_.data(), kAreaBytes)) {
        LogPathTableSize(kPathTableBytes + 1);
        return ClearPathTables(), PathCells{};
    }
    return TakePathCells(pathZones_.data(), pathAreas_.data());
}

int32_t CBtlGroundGrid::Build(const BattleTerrain& terrain, const IGroundObjects* objects,
                              std::span<const uint8_t> pathTables) {
    if (!DraftCells(terrain, objects)) return 0;
    WriteCells(LoadPathTables(pathTables));
    return 1;
}

int32_t CBtlGroundGrid::Build(const BattleTerrain& terrain, const IGroundObjects* objects,
                              zngl::IInputStream* pathTables) {
    if (!DraftCells(terrain, objects)) return 0;
    WriteCells(LoadPathTables(pathTables));
    return 1;
}

namespace {

// A plain cell's mark on one neighbour row: hit[k] is set when the
// neighbour's level differs from the plain cell's by more than one.
void MarkCliffRow(const int8_t* __restrict from, const int8_t* __restrict to, const uint8_t* __restrict marks,
                  uint8_t* __restrict hit) {
    for (int k = 0; k < kGridSize; ++k)
        hit[k] |= static_cast<uint8_t>(marks[k] & (static_cast<uint8_t>(to[k] - from[k] + 1) > 2));
}

// The combination of broken gates (bit i: gate i stands at durability 0).
uint32_t BrokenGates(const IGroundObjects& objects) {
    uint32_t m = 0;
    for (int i = 0; i < objects.GateCount() && i < 4; ++i) {
        int32_t x, y, durability;
        if (objects.GateState(i, x, y, durability) && durability == 0) m |= 1u << i;
    }
    return m;
}

}  // namespace

bool CBtlGroundGrid::DraftCells(const BattleTerrain& terrain, const IGroundObjects* objects) {
    terrain_ = &terrain;
    objects_ = objects;
    if (!allocator_) return false;
    Release();
    // The unit marks' lists take their room with the build: a list of cells
    // holds each cell once at most, and the marks as many as the figures of a
    // full battle leave and reach (the lists grow past that only for more).
    // The thread's route searches take theirs too: no tick after the first grows them.
    constexpr std::size_t kMarkRoom = 32 * 2 * 300;
    marked_.reserve(kGridCells);
    touched_.reserve(kGridCells);
    nextMarked_.reserve(kGridCells);
    changes_.reserve(kGridCells);
    pendingMarks_.reserve(kMarkRoom);
    cellMarks_.reserve(kMarkRoom);
    routeCaches_.Reserve(kKeptRouteRoom);
    // The spread's per-cell tables, taken now rather than at a tick's first spread.
    if (!spreadCounts_)
        spreadCounts_.reset(static_cast<uint8_t*>(TakeZeroed(&ZeroedPool::counts, std::size_t{kCountBytes} * kGridCells)));
    if (!nextMarks_)
        nextMarks_.reset(static_cast<uint32_t*>(TakeZeroed(&ZeroedPool::nextMarks, 2 * sizeof(uint32_t) * kGridCells)));
    if (!spreadLevels_) spreadLevels_.reset(new int32_t[kGridCells]);
    PrepareRouteSearches();
    void* block = allocator_->AllocateAligned(sizeof(RouteNode) * kRouteNodes, 16);
    if (!block) return false;
    routeNodes_ = static_cast<RouteNode*>(block);
    routeNodesReady_ = 0;
    routeCursor_ = 0;
    RenewBuildSerial();

    // The objects' squares, asked once: headquarters (8 x 8 cells), forts
    // (6 x 6) and gates (2 x 2); a cell of the square's terrain takes the first
    // square it lies in.
    struct Square {
        bool exists = false;
        int32_t x = 0, y = 0, side = 0, durability = 0;
    };
    Square hq[2], forts[6], gates[4];
    int fortCount = 0, gateCount = 0;
    if (objects_) {
        for (int s = 0; s < 2; ++s) hq[s].exists = objects_->HeadquartersCell(s, hq[s].x, hq[s].y);
        fortCount = std::clamp(objects_->FortCount(), 0, 6);
        for (int i = 0; i < fortCount; ++i)
            forts[i].exists = objects_->FortState(i, forts[i].x, forts[i].y, forts[i].side, forts[i].durability);
        gateCount = std::clamp(objects_->GateCount(), 0, 4);
        for (int i = 0; i < gateCount; ++i)
            gates[i].exists = objects_->GateState(i, gates[i].x, gates[i].y, gates[i].durability);
    }
    auto firstSquare = [](const Square* squares, int count, int size, int ax, int ay) {
        for (int i = 0; i < count; ++i)
            if (squares[i].exists && InSquare(ax, ay, squares[i].x, squares[i].y, size)) return i;
        return -1;
    };

    CellDrafts& d = *drafts_;
    constexpr uint32_t kObjectTypes = 1u << 1 | 1u << 2 | 1u << 3 | 1u << 11;
    // The grid's cells lie inside the terrain table (no clamping): each grid
    // row is a run of the table's row, terrain codes 4 bytes apart. Taken
    // into locals, as the drafts' byte stores could otherwise be any of them.
    static_assert(kGridFirst >= 0 && kGridFirst + kGridSize <= BattleTerrain::kCells);
    const uint8_t* const codes = terrain.attributes.data() + 2;
    const uint32_t objectTypes = objects_ ? kObjectTypes : 0;
    for (int gx = 0; gx < kGridSize; ++gx) {
        const uint8_t* const row = codes + (static_cast<std::size_t>(gx + kGridFirst) * BattleTerrain::kCells + kGridFirst) * 4;
        for (int gy = 0; gy < kGridSize; ++gy) {
            const int i = Index(gx, gy);
            const uint8_t type = row[4 * gy] & 31;
            const TypeRule& r = kTypes[type];
            uint32_t flags = r.flags;
            int object = -1;
            if ((objectTypes >> type) & 1u) {
                const int ax = gx + kGridFirst, ay = gy + kGridFirst;
                if (type == 3) {
                    object = firstSquare(forts, fortCount, 6, ax, ay);
                } else if (type == 11) {
                    object = firstSquare(gates, gateCount, 2, ax, ay);
                } else {
                    object = firstSquare(hq, 2, 8, ax, ay);
                    if (object >= 0) flags |= object == 0 ? kCellHq0 : kCellHq1;
                }
            }
            if (flags & kCellImpassable) flags |= kCellClosed;
            d.flags[i] = flags;
            d.cls[i] = static_cast<uint8_t>(r.cls);
            d.type[i] = type;
            d.object[i] = static_cast<uint8_t>(object < 0 ? kNoObject : object);
            d.level[CellDrafts::Padded(gx, gy)] = r.level;
        }
    }
    // Entry rings around ramp cells and obstacle zones, in one pass over the
    // inner cells: neither sets a bit that either tests. A plain cell (neither
    // obstacle nor fort) marks each of its eight neighbours whose level
    // differs from its own by more than one.
    std::fill(std::begin(d.plain), std::end(d.plain), uint8_t{0});
    std::fill(std::begin(d.steep), std::end(d.steep), uint8_t{0});
    static_assert(((kCellRampRingA | kCellRampRingB | kCellNearObstacle) &
                   (kCellRampA | kCellRampB | kCellImpassable | kCellOrthogonal | kCellHq0 | kCellHq1 | kCellGate |
                    kCellSlope | kCellFort)) == 0);
    for (int gx = 1; gx < kGridSize - 1; ++gx)
        for (int gy = 1; gy < kGridSize - 1; ++gy) {
            const int i = Index(gx, gy);
            const uint32_t f = d.flags[i];
            if (f & (kCellRampA | kCellRampB)) {
                const uint32_t ring = (f & kCellRampA) ? kCellRampRingA : kCellRampRingB;
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -1; dy <= 1; ++dy) {
                        uint32_t& n = d.flags[Index(gx + dx, gy + dy)];
                        if ((dx || dy) && !(n & (kCellRampA | kCellRampB))) n |= ring;
                    }
            }
            auto mark = [&](uint32_t bits) {
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -1; dy <= 1; ++dy) d.flags[Index(gx + dx, gy + dy)] |= bits;
            };
            if (f & (kCellImpassable | kCellOrthogonal | kCellHq0 | kCellHq1 | kCellGate | kCellSlope)) {
                mark((f & kCellHq0) ? kCellNearObstacleB : kCellNearObstacle);
            } else if (f & kCellFort) {
                const uint8_t o = d.object[i];
                if (o != kNoObject && forts[o].durability > 0)
                    mark(forts[o].side == 0 ? kCellNearObstacleB : kCellNearObstacleA);
            } else {
                d.plain[CellDrafts::Padded(gx, gy)] = 1;
            }
        }
    // The cliff-edge test, a whole row at a time (the border columns are never
    // plain, so the row's ends mark nothing).
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            if (dx || dy)
                for (int gx = 1; gx < kGridSize - 1; ++gx)
                    MarkCliffRow(&d.level[CellDrafts::Padded(gx, 0)], &d.level[CellDrafts::Padded(gx + dx, dy)],
                                 &d.plain[CellDrafts::Padded(gx, 0)], &d.steep[CellDrafts::Padded(gx + dx, dy)]);
    return true;
}

// Every cell written once, whole: the drafts, the path tables' part (zeros
// without usable tables) and the closure of the broken gates' combination.
void CBtlGroundGrid::WriteCells(PathCells path) {
    const CellDrafts& d = *drafts_;
    const bool closes = objects_ != nullptr;
    const uint32_t broken = closes ? BrokenGates(*objects_) : 0;
    // Each cell's fields are worked out first and then stored, none read back.
    const uint32_t closeBit = closes ? 1u : 0u;
    GroundCell* const cells = cells_.get();
    auto write = [&](auto withPaths) {
        for (int gx = 0; gx < kGridSize; ++gx)
            for (int gy = 0; gy < kGridSize; ++gy) {
                const int i = Index(gx, gy);
                const int p = CellDrafts::Padded(gx, gy);
                uint8_t zoneX = 0, zoneY = 0, area = 0;
                uint16_t gateMask = 0;
                if constexpr (decltype(withPaths)::value) {
                    zoneX = path.zones[2 * i];
                    zoneY = path.zones[2 * i + 1];
                    area = path.areas[i];
                    gateMask = static_cast<uint16_t>(path.areas[16384 + 2 * i] | (path.areas[16384 + 2 * i + 1] << 8));
                }
                uint32_t flags = d.flags[i] | (d.steep[p] ? kCellNearObstacle : 0u);
                if ((gateMask >> broken) & closeBit) flags |= kCellClosed;
                GroundCell& c = cells[i];
                // A block copy of the default cell, then the cell's own fields
                // straight into it (a default made in place and copied whole
                // would be read back before its pieces are stored).
                std::memcpy(static_cast<void*>(&c), &kDefaultCell, sizeof c);
                c.x = gx;
                c.y = gy;
                c.flags = flags;
                c.objectIndex = d.object[i];
                c.cls = d.cls[i];
                c.level = d.level[p];
                c.terrainType = d.type[i];
                c.area = area;
                c.gateMask = gateMask;
                c.zoneX = zoneX;
                c.zoneY = zoneY;
            }
    };
    if (path.zones)
        write(std::true_type{});
    else
        write(std::false_type{});
    std::fill_n(spread_.get(), kGridCells, SpreadLayers{});
    handSpread_ = false;
    handMarksAtClear_ = handMarks_.load(std::memory_order_relaxed);
    ForgetDerivedCells();
}

void CBtlGroundGrid::RefreshGateClosure() {
    if (!objects_) return;
    const uint32_t m = BrokenGates(*objects_);
    for (int i = 0; i < kGridCells; ++i)
        if ((cells_[i].gateMask >> m) & 1u) cells_[i].flags |= kCellClosed;
}

void CBtlGroundGrid::ClearUnitLayers() {
    DropSpreadCounts();
    clearedForSpread_ = false;
    handSpread_ = false;
    handMarksAtClear_ = handMarks_.load(std::memory_order_relaxed);
    ++unitLayerWrites_;
    Diverge();
    layersWritten_ = true;
    spreadDone_ = spreadKept_ = false;
    cellMarks_.clear();
    RenewCellMarksId();
    for (int i = 0; i < kGridCells; ++i) std::memset(cells_[i].layers, 0, sizeof cells_[i].layers);
    std::fill_n(spread_.get(), kGridCells, SpreadLayers{});
}

void CBtlGroundGrid::SetSpreadLayers(GroundCell& c, uint32_t layer2, uint32_t layer3) {
    DropSpreadCounts();
    clearedForSpread_ = false;
    handSpread_ = true;
    ++unitLayerWrites_;
    spreadDone_ = spreadKept_ = false;
    c.layers[2] = layer2;
    c.layers[3] = layer3;
    spread_[Index(c.x, c.y)] = {layer2, layer3};
}

void CBtlGroundGrid::SetUnitInCell(GroundCell& c, int layer, int unit) {
    c.layers[layer] |= 1u << (unit & 31);
    handMarks_.fetch_add(1, std::memory_order_relaxed);
}

void CBtlGroundGrid::RenewUnitLayersSerial() {
    handMarksSeen_ = handMarks_.load(std::memory_order_relaxed);
    layersSerial_ = ++g_lastLayersSerial;
    layersWritten_ = false;
}

void CBtlGroundGrid::Diverge() {
    if (!collecting_ || diverged_) return;
    diverged_ = true;
    pendingMarks_.assign(cellMarks_.begin(), cellMarks_.begin() + static_cast<std::ptrdiff_t>(matched_));
}

void CBtlGroundGrid::PutMarkCodes(std::span<const uint32_t> codes) {
    if (collecting_) {
        Diverge();
        pendingMarks_.insert(pendingMarks_.end(), codes.begin(), codes.end());
        return;
    }
    for (uint32_t m : codes) PutMark(cells_[m >> 6], static_cast<int>((m >> 5) & 1u), static_cast<int>(m & 31u));
}

void CBtlGroundGrid::PutMark(GroundCell& c, int layer, int unit) {
    if (countsValid_ || countsBuildable_) DropSpreadCounts();
    ++unitLayerWrites_;
    layersWritten_ = true;
    c.layers[layer & 1] |= 1u << (unit & 31);
    const int32_t i = Index(c.x, c.y);
    if (isMarked_.size() != static_cast<std::size_t>(kGridCells)) isMarked_.assign(kGridCells, 0);
    uint8_t& bits = isMarked_[static_cast<std::size_t>(i)];
    if (!(bits & kCellListedMarked)) {
        bits |= kCellListedMarked;
        marked_.push_back(i);
    }
}

void CBtlGroundGrid::ClearTouchedUnitLayers() {
    DropSpreadCounts();
    ++unitLayerWrites_;
    Diverge();  // the marks collected so far are told apart from those cleared
    layersWritten_ = true;
    spreadDone_ = spreadKept_ = false;
    cellMarks_.clear();
    RenewCellMarksId();
    for (int32_t i : marked_) {
        std::memset(cells_[i].layers, 0, sizeof cells_[i].layers);
        spread_[i] = SpreadLayers{};
        isMarked_[static_cast<std::size_t>(i)] = 0;
    }
    for (int32_t i : touched_) {
        std::memset(cells_[i].layers, 0, sizeof cells_[i].layers);
        spread_[i] = SpreadLayers{};
        isMarked_[static_cast<std::size_t>(i)] = 0;
    }
    marked_.clear();
    touched_.clear();
}

void CBtlGroundGrid::SpreadMarkedUnitLayers() {
    DropSpreadCounts();
    clearedForSpread_ = false;
    SpreadListedCells();
}

void CBtlGroundGrid::SpreadListedCells() {
    ++unitLayerWrites_;
    for (int32_t i : marked_) {
        GroundCell& c = cells_[i];
        const int gx = c.x, gy = c.y;
        if (gx < 2 || gx > kGridSize - 3 || gy < 2 || gy > kGridSize - 3) continue;
        const uint32_t units = c.layers[0] | c.layers[1];
        if (!units) continue;
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy) {
                GroundCell& n = CellAtGrid(gx + dx, gy + dy);
                if (n.level == c.level) {
                    const int32_t j = Index(gx + dx, gy + dy);
                    n.layers[2] |= units;
                    spread_[j].layer2 |= units;
                    // Each cell listed once: the clear visits it once.
                    uint8_t& bits = isMarked_[static_cast<std::size_t>(j)];
                    if (!(bits & kCellListedTouched)) {
                        bits |= kCellListedTouched;
                        touched_.push_back(j);
                    }
                }
            }
        c.layers[3] |= units;
        spread_[i].layer3 |= units;
    }
}

void CBtlGroundGrid::BeginUnitMarks() {
    collecting_ = true;
    diverged_ = false;
    matched_ = 0;
    pendingMarks_.clear();
}

void CBtlGroundGrid::CommitUnitMarks() {
    if (!collecting_) return;
    if (!diverged_ && matched_ == cellMarks_.size() && spreadDone_ && spreadSerial_ == cellsSerial_) {
        // Layers 0 and 1 hold these marks and layers 2 and 3 their spread.
        collecting_ = false;
        ++markCommits_.kept;
        spreadKept_ = true;
        return;
    }
    Diverge();
    collecting_ = false;
    if (countsBuildable_ && !countsValid_ && !spreadStale_ && !spreadHidden_ && spreadSerial_ == cellsSerial_ &&
        MayCountSpread())
        BuildSpreadCounts();
    countsBuildable_ = false;
    if (countsValid_ && !spreadStale_ && !spreadHidden_ && spreadSerial_ == cellsSerial_ && MayCountSpread()) {
        ++markCommits_.byParts;
        CommitChangedMarks();
        return;
    }
    ++markCommits_.whole;
    ClearTouchedUnitLayers();
    for (uint32_t m : pendingMarks_)
        PutMark(cells_[m >> 6], static_cast<int>((m >> 5) & 1u), static_cast<int>(m & 31u));
    cellMarks_.swap(pendingMarks_);
    RenewCellMarksId();
    clearedForSpread_ = true;
}

// The commit by parts: layers 0 and 1 of the cells whose marks changed are
// written and the changes noted for the spread; layers 2 and 3 keep the last
// spread until then (HideKeptSpread clears them for a reader, as the clear
// would have). marked_ ends as the clear and the marks would leave it.
void CBtlGroundGrid::CommitChangedMarks() {
    // The serial the layers stand under now, if nothing wrote them since it was given.
    partsFrom_ = !layersWritten_ && handMarksSeen_ == handMarks_.load(std::memory_order_relaxed) ? layersSerial_ : 0;
    ++unitLayerWrites_;
    layersWritten_ = true;
    if (!nextMarks_)
        nextMarks_.reset(static_cast<uint32_t*>(TakeZeroed(&ZeroedPool::nextMarks, 2 * sizeof(uint32_t) * kGridCells)));
    uint32_t* next = nextMarks_.get();
    nextMarked_.clear();
    // A cell's two layers as one 64-bit word (layer 0 low): a mark's low six
    // bits (layer x 32 + unit) are its bit in the word.
    static_assert(std::endian::native == std::endian::little);
    for (uint32_t m : pendingMarks_) {
        uint32_t* l = next + 2 * (m >> 6);
        uint64_t both;
        std::memcpy(&both, l, sizeof both);
        if (both == 0) nextMarked_.push_back(static_cast<int32_t>(m >> 6));
        both |= uint64_t{1} << (m & 63u);
        std::memcpy(l, &both, sizeof both);
    }
    changes_.clear();
    for (int32_t i : marked_) {
        uint64_t both;
        std::memcpy(&both, next + 2 * i, sizeof both);
        if (both) continue;
        GroundCell& c = cells_[i];
        const uint32_t before = c.layers[0] | c.layers[1];
        c.layers[0] = c.layers[1] = 0;
        isMarked_[static_cast<std::size_t>(i)] &= static_cast<uint8_t>(~kCellListedMarked);
        if (before) changes_.push_back({i, before, 0});
    }
    marked_.clear();
    constexpr uint64_t kNone = 0;
    for (int32_t i : nextMarked_) {
        uint32_t* l = next + 2 * i;
        GroundCell& c = cells_[i];
        const uint32_t before = c.layers[0] | c.layers[1], after = l[0] | l[1];
        static_assert(offsetof(GroundCell, layers) % alignof(uint32_t) == 0 && sizeof c.layers >= 2 * sizeof(uint32_t));
        std::memcpy(c.layers, l, 2 * sizeof(uint32_t));
        std::memcpy(l, &kNone, sizeof kNone);
        isMarked_[static_cast<std::size_t>(i)] |= kCellListedMarked;
        marked_.push_back(i);
        if (before != after) changes_.push_back({i, before, after});
    }
    cellMarks_.swap(pendingMarks_);
    RenewCellMarksId();
    spreadStale_ = true;
    spreadDone_ = spreadKept_ = false;
    std::array<int, 4> box{kGridSize, kGridSize, -1, -1};
    for (const MarkChange& ch : changes_) {
        const int gx = ch.cell / kGridSize, gy = ch.cell % kGridSize;
        box = {std::min(box[0], gx), std::min(box[1], gy), std::max(box[2], gx), std::max(box[3], gy)};
    }
    partsBox_ = box;
    partsTo_ = UnitLayersSerial();
}

// The spread by parts: each changed cell's box on its level counts the bits
// it gained and lost; a count leaving or reaching 0 sets or clears the bit in
// layer 2, and the cell's layer 3 is its new marks. After a reader cleared
// layers 2 and 3, every listed cell is written from the counts instead.
void CBtlGroundGrid::SpreadChangedMarks() {
    ++unitLayerWrites_;
    uint8_t* counts = spreadCounts_.get();
    const int32_t* levels = spreadLevels_.get();
    const bool hidden = spreadHidden_;
    for (const MarkChange& ch : changes_) {
        const int gx = ch.cell / kGridSize, gy = ch.cell % kGridSize;
        if (!SpreadsFrom(gx, gy)) continue;
        const uint32_t added = ch.after & ~ch.before, removed = ch.before & ~ch.after;
        const int32_t level = levels[ch.cell];
        const uint32_t moved = added | removed;
        if (moved && !(moved & (moved - 1))) {
            // One unit came or went (a figure stepping into or out of a cell):
            // its one count in each cell of the box, as the loops below count it.
            uint8_t* unitCounts = counts + std::countr_zero(moved);
            auto spreadOne = [&](auto gained) {
                for (int dx = -2; dx <= 2; ++dx)
                    for (int dy = -2; dy <= 2; ++dy) {
                        const int32_t j = Index(gx + dx, gy + dy);
                        if (levels[j] != level) continue;
                        uint8_t& k = unitCounts[std::size_t{kCountBytes} * static_cast<std::size_t>(j)];
                        if constexpr (decltype(gained)::value) {
                            if (k++ != 0) continue;
                            uint8_t& bits = isMarked_[static_cast<std::size_t>(j)];
                            if (!(bits & kCellListedTouched)) {
                                bits |= kCellListedTouched;
                                touched_.push_back(j);
                            }
                            if (hidden) continue;
                            GroundCell& n = cells_[j];
                            n.layers[2] |= moved;
                            spread_[j].layer2 = n.layers[2];
                        } else {
                            if (--k != 0 || hidden) continue;
                            GroundCell& n = cells_[j];
                            n.layers[2] &= ~moved;
                            spread_[j].layer2 = n.layers[2];
                        }
                    }
            };
            if (added)
                spreadOne(std::true_type{});
            else
                spreadOne(std::false_type{});
            if (!hidden) {
                cells_[ch.cell].layers[3] = ch.after;
                spread_[ch.cell].layer3 = ch.after;
            }
            continue;
        }
#if defined(__SSE2__)
        // The gained and lost bits as bytes of all ones, 16 unit bits to a vector.
        const __m128i gainedLo = BitsAsBytes(added), gainedHi = BitsAsBytes(added >> 16);
        const __m128i lostLo = BitsAsBytes(removed), lostHi = BitsAsBytes(removed >> 16);
#endif
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy) {
                const int32_t j = Index(gx + dx, gy + dy);
                if (levels[j] != level) continue;
                uint8_t* k = counts + std::size_t{kCountBytes} * static_cast<std::size_t>(j);
                uint32_t set = 0, cleared = 0;
#if defined(__SSE2__)
                // Every count of the cell at once: a gained bit whose count was 0 is
                // set, a lost bit whose count falls to 0 cleared (the loops below).
                {
                    const __m128i z = _mm_setzero_si128();
                    auto* lo = reinterpret_cast<__m128i*>(k);
                    auto* hi = reinterpret_cast<__m128i*>(k + 16);
                    const __m128i bl = _mm_loadu_si128(lo), bh = _mm_loadu_si128(hi);
                    const auto wasNone = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bl, z))) |
                                         static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bh, z))) << 16;
                    // A byte of all ones is -1: subtracting it counts one up, adding it one down.
                    const __m128i al = _mm_add_epi8(_mm_sub_epi8(bl, gainedLo), lostLo);
                    const __m128i ah = _mm_add_epi8(_mm_sub_epi8(bh, gainedHi), lostHi);
                    const auto isNone = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(al, z))) |
                                        static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(ah, z))) << 16;
                    _mm_storeu_si128(lo, al);
                    _mm_storeu_si128(hi, ah);
                    set = wasNone & added;
                    cleared = isNone & removed;
                }
#else
                for (uint32_t a = added; a; a &= a - 1) {
                    const int b = std::countr_zero(a);
                    if (k[b]++ == 0) set |= 1u << b;
                }
                for (uint32_t r = removed; r; r &= r - 1) {
                    const int b = std::countr_zero(r);
                    if (--k[b] == 0) cleared |= 1u << b;
                }
#endif
                if (set) {
                    uint8_t& bits = isMarked_[static_cast<std::size_t>(j)];
                    if (!(bits & kCellListedTouched)) {
                        bits |= kCellListedTouched;
                        touched_.push_back(j);
                    }
                }
                if (!hidden && (set | cleared)) {
                    GroundCell& n = cells_[j];
                    n.layers[2] = (n.layers[2] | set) & ~cleared;
                    spread_[j].layer2 = n.layers[2];
                }
            }
        if (!hidden) {
            cells_[ch.cell].layers[3] = ch.after;
            spread_[ch.cell].layer3 = ch.after;
        }
    }
    changes_.clear();
    if (hidden) {
        for (int32_t j : touched_) {
            const uint32_t l2 = CountedBits(counts + std::size_t{kCountBytes} * static_cast<std::size_t>(j));
            cells_[j].layers[2] = l2;
            spread_[j].layer2 = l2;
        }
        for (int32_t i : marked_) {
            GroundCell& c = cells_[i];
            const uint32_t l3 = SpreadsFrom(c.x, c.y) ? c.layers[0] | c.layers[1] : 0;
            c.layers[3] = l3;
            spread_[i].layer3 = l3;
        }
    }
    spreadStale_ = spreadHidden_ = false;
    // Cells the spread left are taken off the list now and then (a cell
    // without counts has layer 2 clear, and layer 3 only when marked).
    if (touched_.size() > 2 * touchedPruned_ + 512) {
        std::size_t w = 0;
        for (int32_t j : touched_) {
            if (CountedBits(counts + std::size_t{kCountBytes} * static_cast<std::size_t>(j)) != 0)
                touched_[w++] = j;
            else
                isMarked_[static_cast<std::size_t>(j)] &= static_cast<uint8_t>(~kCellListedTouched);
        }
        touched_.resize(w);
        touchedPruned_ = w;
    }
}

// The counts of the spread just made over cells cleared before their marks.
void CBtlGroundGrid::BuildSpreadCounts() {
    if (!spreadCounts_)
        spreadCounts_.reset(static_cast<uint8_t*>(TakeZeroed(&ZeroedPool::counts, std::size_t{kCountBytes} * kGridCells)));
    if (!spreadLevels_) spreadLevels_.reset(new int32_t[kGridCells]);
    if (isMarked_.size() != static_cast<std::size_t>(kGridCells)) isMarked_.assign(kGridCells, 0);
    int32_t* levels = spreadLevels_.get();
    for (int i = 0; i < kGridCells; ++i) levels[i] = cells_[i].level;
    uint8_t* counts = spreadCounts_.get();
    for (int32_t i : marked_) {
        const GroundCell& c = cells_[i];
        if (!SpreadsFrom(c.x, c.y)) continue;
        const uint32_t units = c.layers[0] | c.layers[1];
        if (!units) continue;
        for (int dx = -2; dx <= 2; ++dx)
            for (int dy = -2; dy <= 2; ++dy) {
                const int32_t j = Index(c.x + dx, c.y + dy);
                if (levels[j] != c.level) continue;
                uint8_t* k = counts + std::size_t{kCountBytes} * static_cast<std::size_t>(j);
                for (uint32_t a = units; a; a &= a - 1) ++k[std::countr_zero(a)];
                // Listed by the spread already; listed here whatever came between.
                uint8_t& bits = isMarked_[static_cast<std::size_t>(j)];
                if (!(bits & kCellListedTouched)) {
                    bits |= kCellListedTouched;
                    touched_.push_back(j);
                }
            }
    }
    touchedPruned_ = touched_.size();
    countsValid_ = true;
}

void CBtlGroundGrid::FreeZeroed::operator()(void* p) const { std::free(p); }

// The counts set back to 0; layers 2 and 3 cleared first when a commit by
// parts left them holding the last spread (the clear's part of the commit).
void CBtlGroundGrid::DropSpreadCounts() {
    countsBuildable_ = false;
    if (!countsValid_) return;
    if (spreadStale_ && !spreadHidden_) ZeroListedSpread();
    uint8_t* counts = spreadCounts_.get();
    for (int32_t j : touched_) std::memset(counts + std::size_t{kCountBytes} * static_cast<std::size_t>(j), 0, kCountBytes);
    countsValid_ = spreadStale_ = spreadHidden_ = false;
    changes_.clear();
}

void CBtlGroundGrid::ZeroListedSpread() {
    ++unitLayerWrites_;
    for (const std::vector<int32_t>* list : {&marked_, &touched_})
        for (int32_t i : *list) {
            cells_[i].layers[2] = cells_[i].layers[3] = 0;
            spread_[i] = SpreadLayers{};
        }
}

void CBtlGroundGrid::HideKeptSpread() {
    if (spreadKept_) {
        spreadKept_ = spreadDone_ = false;
        ZeroListedSpread();
        // The counts still hold the spread: the spread writes it back from them.
        spreadHidden_ = countsValid_;
        countsBuildable_ = false;
        return;
    }
    if (spreadStale_ && !spreadHidden_) {
        ZeroListedSpread();
        spreadHidden_ = true;
    }
}

void CBtlGroundGrid::SpreadUnitMarks() {
    if (spreadKept_) {
        spreadKept_ = false;
        return;
    }
    if (countsValid_ && spreadSerial_ == cellsSerial_) {
        // Layers 2 and 3 hold the spread of the marks in the cells but for
        // the changes of a commit by parts (none: spreading again changes nothing).
        if (spreadStale_ || spreadHidden_)
            SpreadChangedMarks();
        else
            ++unitLayerWrites_;
        spreadDone_ = true;
        return;
    }
    DropSpreadCounts();
    SpreadListedCells();
    countsBuildable_ = clearedForSpread_ && MayCountSpread();
    clearedForSpread_ = false;
    spreadDone_ = true;
    spreadSerial_ = cellsSerial_;
}

void CBtlGroundGrid::SpreadUnitLayers() {
    DropSpreadCounts();
    clearedForSpread_ = false;
    ++unitLayerWrites_;
    for (int gx = 2; gx <= kGridSize - 3; ++gx)
        for (int gy = 2; gy <= kGridSize - 3; ++gy) {
            GroundCell& c = CellAtGrid(gx, gy);
            const uint32_t units = c.layers[0] | c.layers[1];
            if (!units) continue;
            for (int dx = -2; dx <= 2; ++dx)
                for (int dy = -2; dy <= 2; ++dy) {
                    GroundCell& n = CellAtGrid(gx + dx, gy + dy);
                    if (n.level == c.level) {
                        n.layers[2] |= units;
                        spread_[Index(gx + dx, gy + dy)].layer2 |= units;
                    }
                }
            c.layers[3] |= units;
            spread_[Index(gx, gy)].layer3 |= units;
        }
}

uint8_t CBtlGroundGrid::ZoneDistanceAt(int ax, int ay, int bx, int by) const {
    if (ax < 0 || ay < 0 || bx < 0 || by < 0 || ax >= kZones || ay >= kZones || bx >= kZones || by >= kZones) return 255;
    if (zoneDistance_.empty()) return 0;
    return zoneDistance_[((static_cast<std::size_t>(ax) * kZones + ay) * kZones + bx) * kZones + by];
}

const GroundCell* CBtlGroundGrid::ZoneRepresentative(int zx, int zy) const {
    if (zx < 0 || zy < 0 || zx >= kZones || zy >= kZones) return nullptr;
    const uint16_t code = zoneRepCodes_[static_cast<std::size_t>(zx) * kZones + zy];
    if ((code & 0x80) || (code & 0x8000)) return nullptr;
    return &CellAtGrid(code & 0xFF, code >> 8);
}

}  // namespace battle
