#include "tools/world/BattleMaps.h"
#include "tools/world/BattleAiData.h"

#include "tools/world/BattleFormations.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstring>
#include <thread>

namespace world {

namespace {

constexpr int kWorld = 256;
constexpr int kFirst = 64;  // first cell of the ground grid
constexpr int kGrid = 128;
constexpr int kZones = 32;

struct Canvas {
    std::vector<uint8_t> t = std::vector<uint8_t>(kWorld * kWorld, 4);
    void Fill(int x, int y, int w, int h, uint8_t code) {
        for (int i = x; i < x + w; ++i)
            for (int j = y; j < y + h; ++j)
                if (i >= 0 && j >= 0 && i < kWorld && j < kWorld) t[static_cast<std::size_t>(i) * kWorld + j] = code;
    }
    uint8_t At(int x, int y) const { return t[static_cast<std::size_t>(x) * kWorld + y]; }
};

// The marker rectangle of a point kind relative to its cell's picture position: the
// object's square on the picture with room above it for what stands on it (camps,
// fort buildings, gatehouses).
struct MarkerRect {
    int32_t dx, dy, w, h;
};
MarkerRect MarkerRectOf(int32_t kind) {
    if (kind <= 1 || (kind >= 8 && kind <= 11)) return {0, -24, 96, 104};  // 8 x 8 cells
    if ((kind >= 2 && kind <= 7) || (kind >= 83 && kind <= 94)) return {0, -40, 72, 100};  // 6 x 6 cells
    if (kind >= 22 && kind <= 33) return {-6, -28, 36, 48};  // 2 x 2 cells
    return {0, 0, 12, 10};
}

PointRecord Point(int32_t kind, int32_t x, int32_t y) {
    PointRecord p;
    p.kind = kind;
    p.cellX = x;
    p.cellY = y;
    const MarkerRect m = MarkerRectOf(kind);
    p.markerX = 12 * x + m.dx;  // the shared projection's picture position of the cell
    p.markerY = 10 * y + 64 + m.dy;
    p.markerW = m.w;
    p.markerH = m.h;
    return p;
}

// Each point shows its own picture and depth image of the marker archive (index = its place
// in the table).
void AddGroup(std::vector<PointRecord>& out, int32_t firstKind, int32_t count, int32_t x, int32_t y) {
    for (int32_t k = 0; k < count; ++k) {
        PointRecord p = Point(firstKind + k, x, y);
        p.picture = p.depthImage = static_cast<int32_t>(out.size());
        out.push_back(p);
    }
}

void Headquarters(Canvas& c, std::vector<PointRecord>& points, int32_t firstKind, int32_t x, int32_t y) {
    c.Fill(x, y, 8, 8, 1);
    AddGroup(points, firstKind, 2, x, y);
}

void Fort(Canvas& c, std::vector<PointRecord>& points, int32_t firstKind, int32_t x, int32_t y) {
    c.Fill(x, y, 6, 6, 3);
    AddGroup(points, firstKind, firstKind >= 83 ? 4 : 3, x, y);
}

int32_t LevelOf(uint8_t code) {
    switch (code) {
        case 28: return 3;
        case 29: return 2;
        case 30: return 1;
        default: return 0;
    }
}

int32_t MainGateOf(int32_t terrainNumber) {
    switch (terrainNumber) {
        case 18: return 0;
        case 14: case 22: return 1;
        case 21: return 2;
        case 15: return 3;
        default: return -1;
    }
}

// Terrain codes in the old attribute numbering (codes above 17 are the same).
uint8_t OldTerrainCode(uint8_t code) {
    switch (code) {
        case 4: return 0;
        case 6: return 3;
        case 0: return 6;
        case 7: return 8;
        case 16: return 12;
        case 19: return 15;
        case 11: return 16;
        case 8: return 1;
        default: return code > 17 ? code : 0;
    }
}

void PutWords(uint8_t* out, const int32_t* words, int count) {
    for (int i = 0; i < count; ++i)
        for (int b = 0; b < 4; ++b) out[4 * i + b] = static_cast<uint8_t>(static_cast<uint32_t>(words[i]) >> (8 * b));
}

}  // namespace

bool IsTerrainCodeImpassable(uint8_t code) {
    switch (code & 31) {
        case 0: case 8: case 12: case 19: case 25: case 26: return true;
        default: return false;
    }
}

BattleDesign DesignOfTerrain(int32_t n) {
    if (n >= 28 && n <= 32) {
        constexpr BattleDesign kSpecial[5] = {BattleDesign::Field, BattleDesign::Pass, BattleDesign::Field,
                                              BattleDesign::Castle, BattleDesign::River};
        return kSpecial[n - 28];
    }
    if (MainGateOf(n) >= 0) return BattleDesign::Castle;
    switch (n % 3) {
        case 0: return BattleDesign::River;
        case 1: return BattleDesign::Field;
        default: return BattleDesign::Pass;
    }
}

BattleMapDesign DrawBattleDesign(BattleDesign design, int32_t mainGate) {
    BattleMapDesign d;
    d.design = design;
    Canvas c;
    std::vector<PointRecord>& pts = d.points;
    // Side 1 (the defender) camps at the top of the map, side 0 at the bottom.
    switch (design) {
        case BattleDesign::Field:
            Headquarters(c, pts, 0, 124, 72);
            Headquarters(c, pts, 8, 124, 176);
            c.Fill(84, 130, 14, 14, 30);  // a hill: a ring of level 1 round a top of level 2
            c.Fill(87, 133, 8, 8, 29);
            c.Fill(150, 100, 16, 20, 7);  // a wood
            Fort(c, pts, 5, 100, 100);
            Fort(c, pts, 5, 160, 140);
            d.fortTypes[0] = 6;
            d.fortTypes[1] = 7;
            break;
        case BattleDesign::River:
            Headquarters(c, pts, 0, 124, 72);
            Headquarters(c, pts, 8, 124, 176);
            c.Fill(0, 120, kWorld, 4, 8);    // the river
            c.Fill(80, 120, 6, 4, 10);       // fords, costly
            c.Fill(170, 120, 6, 4, 10);
            c.Fill(124, 120, 8, 4, 5);       // the bridge
            c.Fill(80, 150, 10, 10, 7);
            Fort(c, pts, 5, 140, 100);
            d.fortTypes[0] = 8;
            break;
        case BattleDesign::Castle: {
            // A wall ring two cells thick with a gate in each side.
            c.Fill(96, 66, 64, 2, 26);
            c.Fill(96, 120, 64, 2, 26);
            c.Fill(96, 66, 2, 56, 26);
            c.Fill(158, 66, 2, 56, 26);
            Headquarters(c, pts, 0, 124, 76);
            Headquarters(c, pts, 8, 124, 170);
            Fort(c, pts, 2, 104, 100);
            Fort(c, pts, 2, 146, 100);
            Fort(c, pts, 5, 80, 140);
            Fort(c, pts, 5, 170, 140);
            Fort(c, pts, 83, 78, 90);
            Fort(c, pts, 87, 172, 90);
            const int32_t types[6] = {0, 2, 6, 7, 8, 6};
            std::copy(std::begin(types), std::end(types), d.fortTypes);
            // Gates: the front (south) gate takes the main gate's place.
            struct Gate {
                int32_t kind, x, y;
            };
            const Gate front{25, 127, 120};
            const Gate others[3] = {{25, 127, 66}, {22, 96, 92}, {22, 158, 92}};
            std::array<Gate, 4> order{front, others[0], others[1], others[2]};
            if (mainGate > 0 && mainGate < 4) {
                int o = 0;
                for (int g = 0; g < 4; ++g) order[g] = g == mainGate ? front : others[o++];
            }
            for (const Gate& g : order) {
                c.Fill(g.x, g.y, 2, 2, 11);
                AddGroup(pts, g.kind, 3, g.x, g.y);
            }
            break;
        }
        case BattleDesign::Pass:
            // The pass climbs from the plain (level 0) one level at a time to its
            // crest between the mountains and falls again to the defenders'
            // valley. Camp and fort ground, like ramps, lies at ground level, and
            // a step of more than one level is a cliff no route crosses: the
            // valley round the defenders' camp and fort lies one level up, so
            // both are reached from it.
            c.Fill(0, 0, kWorld, 88, 30);     // the valley, level 1
            c.Fill(0, 88, kWorld, 6, 29);     // level 2
            c.Fill(0, 94, kWorld, 12, 28);    // the crest, level 3
            c.Fill(0, 106, kWorld, 14, 29);   // level 2
            c.Fill(0, 120, kWorld, 20, 30);   // level 1; the plain below
            c.Fill(64, 90, 36, 60, 26);       // mountains on both sides
            c.Fill(156, 90, 36, 60, 26);
            // A ramp up from the plain to the first level: a ramp's cells lie at
            // ground level, so it joins level 0 and level 1 only (one between
            // higher levels would be a pit that no route enters).
            c.Fill(120, 139, 16, 2, 20);
            Headquarters(c, pts, 0, 124, 72);
            Headquarters(c, pts, 8, 124, 170);
            Fort(c, pts, 83, 110, 80);
            d.fortTypes[0] = 7;
            break;
    }
    d.terrain = std::move(c.t);
    d.heights.assign(kWorld * kWorld, 0);
    for (int x = 0; x < kWorld; ++x)
        for (int y = 0; y < kWorld; ++y)
            d.heights[static_cast<std::size_t>(x) * kWorld + y] = GroundHeightOfLevel(LevelOf(d.terrain[static_cast<std::size_t>(x) * kWorld + y]));
    return d;
}

// ---- the deployment overview ----
std::array<DeploymentPosition, 8> DeploymentPositionsOf(const BattleMapDesign& design, bool sidesReversed) {
    std::array<DeploymentPosition, 8> out{};
    // The battle's grouping: headquarters points in twos, fort points in threes (kinds 2-7)
    // or fours (83-94); an object stands on its first point's cell.
    DeploymentPosition camps[2];
    int32_t camp = 0, fort = 0, inGroup = 0;
    for (const PointRecord& p : design.points) {
        const int32_t k = p.kind;
        const bool hq = k == 0 || k == 1 || (k >= 8 && k <= 11);
        const bool fortKind = (k >= 2 && k <= 7) || (k >= 83 && k <= 94);
        if (hq && camp < 2) {
            if (inGroup == 0) camps[camp] = {true, p.cellX + 4.0, p.cellY + 4.0};
            if (++inGroup == 2) ++camp, inGroup = 0;
        } else if (fortKind && fort < 6) {
            if (inGroup == 0) out[static_cast<std::size_t>(2 + fort)] = {true, p.cellX + 3.0, p.cellY + 3.0};
            if (++inGroup == (k <= 7 ? 3 : 4)) ++fort, inGroup = 0;
        }
    }
    // Side 0 (the attackers) holds the camp lower on the picture.
    const bool firstIsLower = camps[0].cellY > camps[1].cellY;
    out[0] = firstIsLower != sidesReversed ? camps[0] : camps[1];
    out[1] = firstIsLower != sidesReversed ? camps[1] : camps[0];
    return out;
}

battle::StageMarkerRects StageMarkerRectsOf(const BattleMapDesign& design, bool sidesReversed) {
    battle::StageMarkerRects rects{};
    const std::array<DeploymentPosition, 8> positions = DeploymentPositionsOf(design, sidesReversed);
    for (std::size_t p = 0; p < positions.size(); ++p) {
        if (!positions[p].present) continue;
        auto place = [](double centre, int32_t half, int32_t limit) {
            return std::clamp(static_cast<int32_t>(std::lround(centre)) - half, 1, limit);
        };
        rects[p] = {place(OverviewPixelX(positions[p].cellX), battle::kStageMarkerWidth / 2,
                          battle::kOverviewWidth - battle::kStageMarkerWidth),
                    place(OverviewPixelY(positions[p].cellY), battle::kStageMarkerHeight / 2,
                          battle::kOverviewHeight - battle::kStageMarkerHeight),
                    battle::kStageMarkerWidth, battle::kStageMarkerHeight};
    }
    return rects;
}
// ---- end of the deployment overview ----

BattleMapDesign MirrorBattleDesign(const BattleMapDesign& d) {
    BattleMapDesign m = d;
    for (int x = 0; x < kWorld; ++x)
        for (int y = 0; y < kWorld; ++y) {
            m.terrain[static_cast<std::size_t>(x) * kWorld + y] = d.terrain[static_cast<std::size_t>(x) * kWorld + (kWorld - 1 - y)];
            m.heights[static_cast<std::size_t>(x) * kWorld + y] = d.heights[static_cast<std::size_t>(x) * kWorld + (kWorld - 1 - y)];
        }
    for (PointRecord& p : m.points) {
        const int32_t k = p.kind;
        const int32_t size = (k <= 1 || (k >= 8 && k <= 11)) ? 8 : ((k >= 2 && k <= 7) || (k >= 83 && k <= 94)) ? 6 : (k >= 22 && k <= 33) ? 2 : 1;
        p.cellY = kWorld - p.cellY - size;
        p.markerY = 10 * p.cellY + 64 + MarkerRectOf(k).dy;
    }
    std::swap(m.directions[0], m.directions[1]);
    return m;
}

std::vector<uint8_t> ComputePathTables(const std::vector<uint8_t>& terrain) {
    constexpr std::size_t kReps = 0, kAddr = 2048, kDist = kAddr + 32768, kArea = kDist + 1048576, kMasks = kArea + 16384;
    std::vector<uint8_t> out(kMasks + 32768, 0);
    std::vector<uint8_t> open(kGrid * kGrid);
    for (int gx = 0; gx < kGrid; ++gx)
        for (int gy = 0; gy < kGrid; ++gy)
            open[gx * kGrid + gy] = !IsTerrainCodeImpassable(terrain[static_cast<std::size_t>(gx + kFirst) * kWorld + (gy + kFirst)]);
    auto passable = [&](int gx, int gy) { return open[gx * kGrid + gy] != 0; };
    auto gate = [&](int gx, int gy) { return terrain[static_cast<std::size_t>(gx + kFirst) * kWorld + (gy + kFirst)] == 11; };
    // Zone addresses and representatives (the passable cell nearest the zone centre).
    std::vector<int> rep(kZones * kZones, -1);
    for (int zx = 0; zx < kZones; ++zx)
        for (int zy = 0; zy < kZones; ++zy) {
            int best = -1;
            int bestD = 1 << 30;
            for (int gx = 4 * zx; gx < 4 * zx + 4; ++gx)
                for (int gy = 4 * zy; gy < 4 * zy + 4; ++gy) {
                    out[kAddr + 2 * (gx * kGrid + gy)] = static_cast<uint8_t>(zx);
                    out[kAddr + 2 * (gx * kGrid + gy) + 1] = static_cast<uint8_t>(zy);
                    if (!passable(gx, gy)) continue;
                    const int dx = 2 * gx - (8 * zx + 3), dy = 2 * gy - (8 * zy + 3);
                    if (dx * dx + dy * dy < bestD) bestD = dx * dx + dy * dy, best = gx * kGrid + gy;
                }
            rep[zx * kZones + zy] = best;
            const uint16_t code = best < 0 ? 0x8080 : static_cast<uint16_t>((best / kGrid) | ((best % kGrid) << 8));
            out[kReps + 2 * (zx * kZones + zy)] = static_cast<uint8_t>(code);
            out[kReps + 2 * (zx * kZones + zy) + 1] = static_cast<uint8_t>(code >> 8);
        }
    // Zone distances: shortest 8-neighbour walks (50 a side step, 71 a diagonal one
    // that cuts no blocked corner) between representatives, in 60-unit steps rounded up.
    // The walks are symmetric: the search from representative a fills row a and column a
    // for the zones after a, and stops once every later representative of a's piece of
    // ground is settled. The grid is padded by one blocked cell, and each cell keeps the
    // set of steps it allows, so the search loop tests no bounds or corners.
    constexpr int kPad = kGrid + 2;
    auto padded = [](int gx, int gy) { return (gx + 1) * kPad + gy + 1; };
    struct Step {
        int offset, cost;
    };
    std::array<Step, 8> steps{};
    {
        int k = 0;
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy)
                if (dx || dy) steps[static_cast<std::size_t>(k++)] = {dx * kPad + dy, dx && dy ? 71 : 50};
    }
    std::vector<uint8_t> moves(kPad * kPad, 0);
    for (int gx = 0; gx < kGrid; ++gx)
        for (int gy = 0; gy < kGrid; ++gy) {
            if (!passable(gx, gy)) continue;
            uint8_t m = 0;
            int k = 0;
            for (int dx = -1; dx <= 1; ++dx)
                for (int dy = -1; dy <= 1; ++dy) {
                    if (!dx && !dy) continue;
                    auto open = [&](int x, int y) { return x >= 0 && y >= 0 && x < kGrid && y < kGrid && passable(x, y); };
                    if (open(gx + dx, gy + dy) && (!(dx && dy) || (open(gx + dx, gy) && open(gx, gy + dy))))
                        m = static_cast<uint8_t>(m | 1u << k);
                    ++k;
                }
            moves[static_cast<std::size_t>(padded(gx, gy))] = m;
        }
    // Pieces of ground (cells joined by allowed steps), for the stopping rule.
    std::vector<int> piece(kPad * kPad, -1);
    {
        std::vector<int> stack;
        int next = 0;
        for (int a = 0; a < kZones * kZones; ++a) {
            if (rep[a] < 0) continue;
            const int start = padded(rep[a] / kGrid, rep[a] % kGrid);
            if (piece[static_cast<std::size_t>(start)] >= 0) continue;
            piece[static_cast<std::size_t>(start)] = next;
            stack.push_back(start);
            while (!stack.empty()) {
                const int c = stack.back();
                stack.pop_back();
                for (int k = 0; k < 8; ++k)
                    if (moves[static_cast<std::size_t>(c)] >> k & 1u) {
                        const int n = c + steps[static_cast<std::size_t>(k)].offset;
                        if (piece[static_cast<std::size_t>(n)] < 0) piece[static_cast<std::size_t>(n)] = next, stack.push_back(n);
                    }
            }
            ++next;
        }
    }
    for (int a = 0; a < kZones * kZones; ++a) {
        uint8_t* row = &out[kDist + static_cast<std::size_t>(a) * kZones * kZones];
        std::fill(row, row + kZones * kZones, 255);
        row[a] = 0;
    }
    std::vector<int> zoneOfCell(kPad * kPad, -1);
    for (int z = 0; z < kZones * kZones; ++z)
        if (rep[z] >= 0) zoneOfCell[static_cast<std::size_t>(padded(rep[z] / kGrid, rep[z] % kGrid))] = z;
    // Each pair belongs to the search of its lower zone, so the searches share
    // nothing they write: they run on a few threads, every byte as on one.
    auto searches = [&](int first, int stride) {
        constexpr int kInf = 1 << 30;
        std::vector<int> dist(kPad * kPad);
        std::array<std::vector<int>, 72> buckets;
        for (int a = first; a < kZones * kZones; a += stride) {
            if (rep[a] < 0) continue;
            const int source = padded(rep[a] / kGrid, rep[a] % kGrid);
            const int own = piece[static_cast<std::size_t>(source)];
            int wanted = 0;  // later representatives on the same ground
            for (int z = a + 1; z < kZones * kZones; ++z)
                if (rep[z] >= 0 && piece[static_cast<std::size_t>(padded(rep[z] / kGrid, rep[z] % kGrid))] == own) ++wanted;
            if (wanted == 0) continue;
            std::fill(dist.begin(), dist.end(), kInf);
            dist[static_cast<std::size_t>(source)] = 0;
            for (auto& b : buckets) b.clear();
            buckets[0].push_back(source);
            int pending = 1;
            for (int d = 0; pending > 0 && wanted > 0; ++d) {
                std::vector<int>& b = buckets[static_cast<std::size_t>(d % 72)];
                for (std::size_t k = 0; k < b.size() && wanted > 0; ++k) {
                    const int cell = b[k];
                    --pending;
                    if (dist[static_cast<std::size_t>(cell)] != d) continue;
                    if (const int z = zoneOfCell[static_cast<std::size_t>(cell)]; z > a) {
                        const auto v = static_cast<uint8_t>(std::min(254, (d + 59) / 60));
                        out[kDist + static_cast<std::size_t>(a) * kZones * kZones + static_cast<std::size_t>(z)] = v;
                        out[kDist + static_cast<std::size_t>(z) * kZones * kZones + static_cast<std::size_t>(a)] = v;
                        --wanted;
                    }
                    for (uint32_t m = moves[static_cast<std::size_t>(cell)]; m; m &= m - 1) {
                        const Step& st = steps[static_cast<std::size_t>(std::countr_zero(m))];
                        const int n = cell + st.offset, nd = d + st.cost;
                        if (nd < dist[static_cast<std::size_t>(n)]) {
                            dist[static_cast<std::size_t>(n)] = nd;
                            buckets[static_cast<std::size_t>(nd % 72)].push_back(n);
                            ++pending;
                        }
                    }
                }
                b.clear();
            }
        }
    };
    const int threads = static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 8u));
    std::vector<std::thread> pool;
    for (int t = 1; t < threads; ++t) pool.emplace_back(searches, t, threads);
    searches(0, threads);
    for (std::thread& t : pool) t.join();
    // Area bytes: ground reached from the grid's edge without passing a gate is
    // outside (0x03), other passable ground enclosed (0x01), blocked ground 0.
    std::vector<uint8_t> seen(kGrid * kGrid, 0);
    std::vector<int> stack;
    for (int i = 0; i < kGrid; ++i)
        for (int e : {i * kGrid, i * kGrid + kGrid - 1, i, (kGrid - 1) * kGrid + i}) stack.push_back(e);
    while (!stack.empty()) {
        const int cell = stack.back();
        stack.pop_back();
        const int gx = cell / kGrid, gy = cell % kGrid;
        if (seen[cell] || !passable(gx, gy) || gate(gx, gy)) continue;
        seen[cell] = 1;
        if (gx > 0) stack.push_back(cell - kGrid);
        if (gx < kGrid - 1) stack.push_back(cell + kGrid);
        if (gy > 0) stack.push_back(cell - 1);
        if (gy < kGrid - 1) stack.push_back(cell + 1);
    }
    for (int cell = 0; cell < kGrid * kGrid; ++cell)
        out[kArea + cell] = !passable(cell / kGrid, cell % kGrid) ? 0 : seen[cell] ? 0x03 : 0x01;
    return out;
}

std::map<int32_t, std::vector<uint8_t>> MakeBattlefieldResources(int32_t mapCode, bool withPathTables) {
    std::map<int32_t, std::vector<uint8_t>> r;
    if (mapCode < 0 || mapCode >= 45 || mapCode == 14) return r;
    constexpr int32_t kLayouts[45] = {2, 3, 7, 10, 4, 20, 5, 6, 12, 1, 9, 11, 16, 10, 14, 15, 3, 7, 12, 13, 17, 11, 5,
                                      6, 10, 8, 4, 1, 19, 13, 9, 6, 3, 5, 8, 21, 22, 9, 18, 23, 24, 25, 26, 27, 2};
    const int32_t n = kLayouts[mapCode];
    BattleMapDesign d = DrawBattleDesign(DesignOfTerrain(n), MainGateOf(n));
    if (n == 22) d = MirrorBattleDesign(d);
    for (int l = 0; l < 3; ++l) r[990 + 27 * l + n] = WriteProjection(257, 257, ObliqueProjectionPairs(l));
    r[963 + n] = WriteHeights(d.heights);
    r[720 + n] = WritePictureLookup(ObliqueLookup());
    std::vector<uint8_t> cells(kWorld * kWorld * 4, 0);
    for (std::size_t i = 0; i < d.terrain.size(); ++i) cells[i * 4 + 2] = d.terrain[i];
    r[1116 + n] = WriteTerrainAttributes("2002", 257, 257, std::vector<float>(257 * 257, 0.0f), 256, 256, cells);
    r[1714 + n] = WritePointTable(d.points);
    std::vector<uint8_t> directions(8 * 32, 0), types(24 * 45, 0);
    PutWords(&directions[8 * (n - 1)], d.directions, 2);
    PutWords(&types[24 * mapCode], d.fortTypes, 6);
    r[665] = directions;
    r[669] = types;
    std::array<battle::StageMarkerRects, battle::kStageCount> markers{};
    markers[static_cast<std::size_t>(n - 1)] = StageMarkerRectsOf(d, TerrainSidesReversed(n));
    r[battle::kStageMarkerResource] = WriteStageMarkerTable(markers);
    if (withPathTables) {
        constexpr int32_t kPaths[27] = {883, 884, 885, 886, 512, 888, 889, 513, 891, 892, 514, 515, 895, 529,
                                        516, 517, 518, 519, 901, 520, 521, 522, 905, 523, 524, 908, 525};
        r[kPaths[n - 1]] = ComputePathTables(d.terrain);
    }
    for (auto& [id, bytes] : MakeBattleAiResources()) r[id] = std::move(bytes);
    return r;
}

std::map<int32_t, std::vector<uint8_t>> MakeBattleResources() {
    std::map<int32_t, std::vector<uint8_t>> r;
    std::vector<uint8_t> projection[3];
    for (int l = 0; l < 3; ++l) projection[l] = WriteProjection(257, 257, ObliqueProjectionPairs(l));
    const std::vector<uint8_t> lookup = WritePictureLookup(ObliqueLookup());
    const std::vector<float> noValues(257 * 257, 0.0f);
    auto cells = [](const std::vector<uint8_t>& terrain, bool old) {
        std::vector<uint8_t> out(kWorld * kWorld * 4, 0);
        for (int x = 0; x < kWorld; ++x)
            for (int y = 0; y < kWorld; ++y) {
                const std::size_t i = static_cast<std::size_t>(x) * kWorld + y;
                out[i * 4 + 2] = old ? OldTerrainCode(terrain[i]) : terrain[i];
                out[i * 4 + 3] = ((x + y) & 1) ? 0x10 : 0;
            }
        return out;
    };
    // Each design's terrain-dependent data, drawn once (the castle's points by main gate).
    std::map<std::pair<int, int32_t>, BattleMapDesign> drawn;
    std::map<int, std::vector<uint8_t>> paths;
    auto design = [&](int32_t terrainNumber) -> const BattleMapDesign& {
        const BattleDesign d = DesignOfTerrain(terrainNumber);
        const int32_t gate = d == BattleDesign::Castle ? MainGateOf(terrainNumber) : -1;
        // Map 36 hands the camps over to the other sides: its terrain (22) is drawn upside down.
        const int key = static_cast<int>(d) + (terrainNumber == 22 ? 8 : 0);
        auto it = drawn.find({key, gate});
        if (it == drawn.end()) {
            BattleMapDesign made = DrawBattleDesign(d, gate);
            if (terrainNumber == 22) made = MirrorBattleDesign(made);
            it = drawn.emplace(std::make_pair(key, gate), std::move(made)).first;
        }
        if (!paths.count(key)) paths[key] = ComputePathTables(it->second.terrain);
        return it->second;
    };
    struct Ids {
        int32_t projection[3], heights, lookup, attributes;
    };
    auto store = [&](const Ids& ids, const BattleMapDesign& d, bool old) {
        for (int l = 0; l < 3; ++l) r[ids.projection[l]] = projection[l];
        r[ids.heights] = WriteHeights(d.heights);
        r[ids.lookup] = lookup;
        r[ids.attributes] = WriteTerrainAttributes(old ? "1001" : "2002", 257, 257, noValues, 256, 256, cells(d.terrain, old));
    };
    constexpr int32_t kPaths[27] = {883, 884, 885, 886, 512, 888, 889, 513, 891, 892, 514, 515, 895, 529,
                                    516, 517, 518, 519, 901, 520, 521, 522, 905, 523, 524, 908, 525};
    constexpr int32_t kSpecialPaths[5] = {526, 527, 528, 624, 625};
    std::vector<uint8_t> directions(8 * 32, 0);
    std::array<battle::StageMarkerRects, battle::kStageCount> markers{};
    for (int32_t n = 1; n <= 27; ++n) {
        const BattleMapDesign& d = design(n);
        markers[static_cast<std::size_t>(n - 1)] = StageMarkerRectsOf(d, TerrainSidesReversed(n));
        store({{990 + n, 1017 + n, 1044 + n}, 963 + n, 720 + n, 1116 + n}, d, false);
        if (n == 14) store({{533, 534, 532}, 536, 535, 530}, d, false);
        r[1714 + n] = WritePointTable(d.points);
        r[kPaths[n - 1]] = paths[static_cast<int>(d.design) + (n == 22 ? 8 : 0)];
        PutWords(&directions[8 * (n - 1)], d.directions, 2);
    }
    for (int32_t s = 1; s <= 5; ++s) {
        const BattleMapDesign& d = design(27 + s);
        if (s <= 3)
            store({{71 + s, 74 + s, 77 + s}, 68 + s, 50 + s, 83 + s}, d, s == 3);
        else
            store({{604 + s, 606 + s, 608 + s}, 610 + s, 614 + s, 612 + s}, d, false);
        r[598 + s] = WritePointTable(d.points);
        r[kSpecialPaths[s - 1]] = paths[static_cast<int>(d.design)];
        PutWords(&directions[8 * (26 + s)], d.directions, 2);
    }
    r[665] = directions;
    r[battle::kStageMarkerResource] = WriteStageMarkerTable(markers);
    // Fort types of map codes 0-44 by their terrain number.
    constexpr int32_t kLayouts[45] = {2, 3, 7, 10, 4, 20, 5, 6, 12, 1, 9, 11, 16, 10, 14, 15, 3, 7, 12, 13, 17, 11, 5,
                                      6, 10, 8, 4, 1, 19, 13, 9, 6, 3, 5, 8, 21, 22, 9, 18, 23, 24, 25, 26, 27, 2};
    std::vector<uint8_t> types(24 * 45, 0);
    for (int m = 0; m < 45; ++m) PutWords(&types[24 * m], design(kLayouts[m]).fortTypes, 6);
    r[669] = types;
    r[663] = MakeFormationGridTable();
    r[664] = MakeFormationCountTable();
    for (auto& [id, bytes] : MakeBattleAiResources()) r[id] = std::move(bytes);
    return r;
}

}  // namespace world
