#include "battle/field/GroundGrid.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <new>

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

bool InSquare(int ax, int ay, int x, int y, int size) { return ax >= x && ax < x + size && ay >= y && ay < y + size; }

constexpr int32_t kPathResources[27] = {883, 884, 885, 886, 512, 888, 889, 513, 891, 892, 514, 515, 895, 529,
                                        516, 517, 518, 519, 901, 520, 521, 522, 905, 523, 524, 908, 525};
constexpr int32_t kSpecialPathResources[5] = {526, 527, 528, 624, 625};

}  // namespace

CBtlGroundGrid* GetGroundGrid() { return g_grid; }
void SetGroundGrid(CBtlGroundGrid* grid) { g_grid = grid; }

int32_t GroundPathResourceId(int32_t n) { return n >= 1 && n <= 27 ? kPathResources[n - 1] : 0; }
int32_t SpecialGroundPathResourceId(int32_t n) { return n >= 1 && n <= 5 ? kSpecialPathResources[n - 1] : 0; }

CBtlGroundGrid::CBtlGroundGrid()
    : cells_(new GroundCell[kGridCells]),
      spread_(new SpreadLayers[kGridCells]),
      zoneRepCodes_(kZones * kZones, 0) {}

CBtlGroundGrid::~CBtlGroundGrid() { Release(); }

void CBtlGroundGrid::ForgetDerivedCells() { cellsSerial_ = ++g_lastCellsSerial; }

void CBtlGroundGrid::Release() {
    ForgetDerivedCells();
    if (routeNodes_ && allocator_) allocator_->Free(routeNodes_);
    routeNodes_ = nullptr;
    marked_.clear();
    touched_.clear();
    isMarked_.assign(kGridCells, 0);
    collecting_ = spreadDone_ = spreadKept_ = diverged_ = false;
    matched_ = 0;
    pendingMarks_.clear();
    cellMarks_.clear();
}

void CBtlGroundGrid::Classify(GroundCell& c, uint8_t type) {
    const TypeRule& r = kTypes[type & 31];
    c.terrainType = type & 31;
    c.flags = r.flags;
    c.cls = r.cls;
    c.level = r.level;
    const int ax = c.x + kGridFirst, ay = c.y + kGridFirst;
    int32_t x = 0, y = 0, side = 0, durability = 0;
    switch (c.terrainType) {
        case 1:
        case 2:
            for (int s = 0; s < 2 && objects_; ++s)
                if (objects_->HeadquartersCell(s, x, y) && InSquare(ax, ay, x, y, 8)) {
                    c.flags |= s == 0 ? kCellHq0 : kCellHq1;
                    c.objectIndex = s;
                    break;
                }
            break;
        case 3:
            for (int i = 0; objects_ && i < objects_->FortCount() && i < 6; ++i)
                if (objects_->FortState(i, x, y, side, durability) && InSquare(ax, ay, x, y, 6)) {
                    c.objectIndex = i;
                    break;
                }
            break;
        case 11:
            for (int i = 0; objects_ && i < objects_->GateCount() && i < 4; ++i)
                if (objects_->GateState(i, x, y, durability) && InSquare(ax, ay, x, y, 2)) {
                    c.objectIndex = i;
                    break;
                }
            break;
        default: break;
    }
    if (c.flags & kCellImpassable) c.flags |= kCellClosed;
}

// The path resource: zone representatives (2,048 bytes), each cell's zone
// address (32,768), the zone distances (1 MB), each cell's area (16,384) and
// gate masks (32,768).
namespace {
constexpr std::size_t kZoneBytes = 2048 + 32768;
constexpr std::size_t kDistances = std::size_t{kZones} * kZones * kZones * kZones;
constexpr std::size_t kAreaBytes = 16384 + 32768;
static_assert(kPathTableBytes == kZoneBytes + kDistances + kAreaBytes);

// Every zone address names a zone of the grid.
bool ZoneAddressesFit(const uint8_t* zones) {
    const uint8_t* addr = zones + 2048;
    for (int i = 0; i < kGridCells; ++i)
        if (addr[2 * i] >= kZones || addr[2 * i + 1] >= kZones) return false;
    return true;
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

// The representatives and the cells' zone addresses, areas and gate masks.
void CBtlGroundGrid::TakePathCells(const uint8_t* zones, const uint8_t* areasAndMasks) {
    for (int i = 0; i < kZones * kZones; ++i)
        zoneRepCodes_[i] = static_cast<uint16_t>(zones[2 * i] | (zones[2 * i + 1] << 8));
    const uint8_t* addr = zones + 2048;
    const uint8_t* masks = areasAndMasks + 16384;
    for (int i = 0; i < kGridCells; ++i) {
        GroundCell& c = cells_[i];
        c.zoneX = addr[2 * i];
        c.zoneY = addr[2 * i + 1];
        c.area = areasAndMasks[i];
        c.gateMask = static_cast<uint16_t>(masks[2 * i] | (masks[2 * i + 1] << 8));
    }
    pathTablesLoaded_ = true;
}

void CBtlGroundGrid::LoadPathTables(std::span<const uint8_t> bytes) {
    if (bytes.empty()) return ClearPathTables();
    if (bytes.size() != kPathTableBytes) {
        LogPathTableSize(bytes.size());
        return ClearPathTables();
    }
    // Check every zone coordinate before anything is taken (representatives
    // name grid cells 0-127, which their none bits already bound).
    const uint8_t* p = bytes.data();
    if (!ZoneAddressesFit(p)) {
        LogZoneAddress();
        return ClearPathTables();
    }
    zoneDistance_.assign(p + kZoneBytes, p + kZoneBytes + kDistances);
    TakePathCells(p, p + kZoneBytes + kDistances);
}

// As above, with the distances read straight into their table. A stream that
// is longer than the table, or falls short of what it says it holds, is
// refused as one of the table's size plus one byte.
void CBtlGroundGrid::LoadPathTables(zngl::IInputStream* in) {
    const uint64_t size = in ? RemainingBytes(*in) : 0;
    if (size == 0) return ClearPathTables();
    if (size != kPathTableBytes) {
        LogPathTableSize(size > kPathTableBytes ? kPathTableBytes + 1 : static_cast<std::size_t>(size));
        return ClearPathTables();
    }
    std::vector<uint8_t> zones(kZoneBytes), areas(kAreaBytes);
    if (!ReadExactly(*in, zones.data(), kZoneBytes)) {
        LogPathTableSize(kPathTableBytes + 1);
        return ClearPathTables();
    }
    if (!ZoneAddressesFit(zones.data())) {
        LogZoneAddress();
        return ClearPathTables();
    }
    zoneDistance_.resize(kDistances);
    if (!ReadExactly(*in, zoneDistance_.data(), kDistances) || !ReadExactly(*in, areas.data(), kAreaBytes)) {
        LogPathTableSize(kPathTableBytes + 1);
        return ClearPathTables();
    }
    TakePathCells(zones.data(), areas.data());
}

int32_t CBtlGroundGrid::Build(const BattleTerrain& terrain, const IGroundObjects* objects,
                              std::span<const uint8_t> pathTables) {
    if (!BuildCells(terrain, objects)) return 0;
    LoadPathTables(pathTables);
    FinishBuild();
    return 1;
}

int32_t CBtlGroundGrid::Build(const BattleTerrain& terrain, const IGroundObjects* objects,
                              zngl::IInputStream* pathTables) {
    if (!BuildCells(terrain, objects)) return 0;
    LoadPathTables(pathTables);
    FinishBuild();
    return 1;
}

void CBtlGroundGrid::FinishBuild() {
    RefreshGateClosure();
    ForgetDerivedCells();
}

bool CBtlGroundGrid::BuildCells(const BattleTerrain& terrain, const IGroundObjects* objects) {
    terrain_ = &terrain;
    objects_ = objects;
    if (!allocator_) return false;
    Release();
    void* block = allocator_->AllocateAligned(sizeof(RouteNode) * kRouteNodes, 16);
    if (!block) return false;
    routeNodes_ = static_cast<RouteNode*>(block);
    for (int i = 0; i < kRouteNodes; ++i) new (&routeNodes_[i]) RouteNode{};
    routeCursor_ = 0;

    for (int gx = 0; gx < kGridSize; ++gx)
        for (int gy = 0; gy < kGridSize; ++gy) {
            GroundCell& c = CellAtGrid(gx, gy);
            c = GroundCell{};
            spread_[Index(gx, gy)] = SpreadLayers{};
            c.x = gx;
            c.y = gy;
            Classify(c, terrain.TerrainCode(gx + kGridFirst, gy + kGridFirst));
        }
    // Entry rings around ramp cells.
    for (int gx = 1; gx < kGridSize - 1; ++gx)
        for (int gy = 1; gy < kGridSize - 1; ++gy) {
            const uint32_t f = CellAtGrid(gx, gy).flags;
            if (!(f & (kCellRampA | kCellRampB))) continue;
            const uint32_t ring = (f & kCellRampA) ? kCellRampRingA : kCellRampRingB;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    GroundCell& n = CellAtGrid(gx + dx, gy + dy);
                    if ((dx || dy) && !(n.flags & (kCellRampA | kCellRampB))) n.flags |= ring;
                }
        }
    // Obstacle zones. A plain cell (neither obstacle nor fort) marks each of
    // its eight neighbours whose level differs from its own by more than one;
    // that test runs over compact copies of the levels, a row at a time.
    std::vector<int8_t> level(kGridCells);
    std::vector<uint8_t> plain(kGridCells, 0), steep(kGridCells, 0);
    for (int i = 0; i < kGridCells; ++i) level[i] = static_cast<int8_t>(cells_[i].level);
    for (int gx = 1; gx < kGridSize - 1; ++gx)
        for (int gy = 1; gy < kGridSize - 1; ++gy) {
            const GroundCell& c = CellAtGrid(gx, gy);
            auto mark = [&](uint32_t bits) {
                for (int dx = -1; dx <= 1; ++dx)
                    for (int dy = -1; dy <= 1; ++dy) CellAtGrid(gx + dx, gy + dy).flags |= bits;
            };
            if (c.flags & (kCellImpassable | kCellOrthogonal | kCellHq0 | kCellHq1 | kCellGate | kCellSlope)) {
                mark((c.flags & kCellHq0) ? kCellNearObstacleB : kCellNearObstacle);
            } else if (c.flags & kCellFort) {
                int32_t x, y, side, durability;
                if (objects_ && c.objectIndex != kNoObject && objects_->FortState(c.objectIndex, x, y, side, durability) &&
                    durability > 0)
                    mark(side == 0 ? kCellNearObstacleB : kCellNearObstacleA);
            } else {
                plain[Index(gx, gy)] = 1;
            }
        }
    for (int dx = -1; dx <= 1; ++dx)
        for (int dy = -1; dy <= 1; ++dy)
            for (int gx = 1; gx < kGridSize - 1; ++gx) {
                const int8_t* from = &level[Index(gx, 1)];
                const int8_t* to = &level[Index(gx + dx, 1 + dy)];
                const uint8_t* marks = &plain[Index(gx, 1)];
                uint8_t* hit = &steep[Index(gx + dx, 1 + dy)];
                for (int k = 0; k < kGridSize - 2; ++k) {
                    const int d = to[k] - from[k];
                    hit[k] |= static_cast<uint8_t>(marks[k] & (d > 1 || d < -1));
                }
            }
    for (int i = 0; i < kGridCells; ++i)
        if (steep[i]) cells_[i].flags |= kCellNearObstacle;
    return true;
}

void CBtlGroundGrid::RefreshGateClosure() {
    if (!objects_) return;
    uint32_t m = 0;
    for (int i = 0; i < objects_->GateCount() && i < 4; ++i) {
        int32_t x, y, durability;
        if (objects_->GateState(i, x, y, durability) && durability == 0) m |= 1u << i;
    }
    for (int i = 0; i < kGridCells; ++i)
        if ((cells_[i].gateMask >> m) & 1u) cells_[i].flags |= kCellClosed;
}

void CBtlGroundGrid::ClearUnitLayers() {
    Diverge();
    layersWritten_ = true;
    spreadDone_ = spreadKept_ = false;
    cellMarks_.clear();
    for (int i = 0; i < kGridCells; ++i) std::memset(cells_[i].layers, 0, sizeof cells_[i].layers);
    std::fill_n(spread_.get(), kGridCells, SpreadLayers{});
}

void CBtlGroundGrid::SetSpreadLayers(GroundCell& c, uint32_t layer2, uint32_t layer3) {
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
    Diverge();  // the marks collected so far are told apart from those cleared
    layersWritten_ = true;
    spreadDone_ = spreadKept_ = false;
    cellMarks_.clear();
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
        spreadKept_ = true;
        return;
    }
    Diverge();
    collecting_ = false;
    ClearTouchedUnitLayers();
    for (uint32_t m : pendingMarks_)
        PutMark(cells_[m >> 6], static_cast<int>((m >> 5) & 1u), static_cast<int>(m & 31u));
    cellMarks_.swap(pendingMarks_);
}

void CBtlGroundGrid::HideKeptSpread() {
    if (!spreadKept_) return;
    spreadKept_ = spreadDone_ = false;
    for (const std::vector<int32_t>* list : {&marked_, &touched_})
        for (int32_t i : *list) {
            cells_[i].layers[2] = cells_[i].layers[3] = 0;
            spread_[i] = SpreadLayers{};
        }
}

void CBtlGroundGrid::SpreadUnitMarks() {
    if (spreadKept_) {
        spreadKept_ = false;
        return;
    }
    SpreadMarkedUnitLayers();
    spreadDone_ = true;
    spreadSerial_ = cellsSerial_;
}

void CBtlGroundGrid::SpreadUnitLayers() {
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

int32_t CBtlGroundGrid::GetZoneDistanceValue(const GroundCell& a, const GroundCell& b) const {
    const std::size_t i = ((static_cast<std::size_t>(a.zoneX) * kZones + a.zoneY) * kZones + b.zoneX) * kZones + b.zoneY;
    return zoneDistance_.empty() ? 0 : zoneDistance_[i];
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
