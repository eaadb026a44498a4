#include "battle/field/MapView.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <type_traits>

#include "battle/core/BattleResources.h"
#include "battle/field/GroundGrid.h"
#include "engine/InputStream.h"
#include "frame/system/Log.h"

namespace battle {

namespace {

MapView* g_view = nullptr;

constexpr int32_t kLayouts[45] = {2,  3,  7,  10, 4,  20, 5,  6,  12, 1,  9,  11, 16, 10, 14, 15, 3,  7,  12, 13, 17, 11, 5,
                                  6,  10, 8,  4,  1,  19, 13, 9,  6,  3,  5,  8,  21, 22, 9,  18, 23, 24, 25, 26, 27, 2};
constexpr int32_t kCityKinds[40] = {2,  1,  2,  1,  0,  2,  1,  6,  5,  6,  5,  5,  4,  5,  3,  7,  8,  8,  11, 11,
                                    9,  10, 10, 11, 14, 15, 12, 13, 15, 14, 13, 13, 15, 15, 18, 18, 17, 17, 16, 19};

constexpr uint8_t kMagic[4] = {'Q', 'M', 'V', 'B'};

int32_t Clamp(int32_t v, int32_t lo, int32_t hi) { return v < lo ? lo : v > hi ? hi : v; }

// Little-endian values as read into memory put in the machine's order.
template <class T>
void FromLittleEndian(T* values, std::size_t count) {
    if constexpr (std::endian::native != std::endian::little && sizeof(T) > 1)
        for (std::size_t i = 0; i < count; ++i) {
            const auto* b = reinterpret_cast<const uint8_t*>(&values[i]);
            std::make_unsigned_t<T> v = 0;
            for (std::size_t j = 0; j < sizeof(T); ++j) v |= static_cast<std::make_unsigned_t<T>>(b[j]) << (8 * j);
            values[i] = static_cast<T>(v);
        }
    else
        (void)values, (void)count;
}

// Appends `count` little-endian values read from the stream to `out`, a
// piece at a time straight into the table's own storage: no copy of the whole
// resource, and each piece is cleared and written while it is in the cache.
template <class T>
bool AppendValues(zngl::IInputStream& in, std::vector<T>& out, std::size_t count) {
    static_assert(std::is_integral_v<T> || sizeof(T) == 1);
    constexpr std::size_t kPiece = 16384 / sizeof(T);
    out.reserve(out.size() + count);
    while (count) {
        const std::size_t k = std::min(kPiece, count), at = out.size();
        out.resize(at + k);
        if (!ReadExactly(in, out.data() + at, k * sizeof(T))) return false;
        FromLittleEndian(out.data() + at, k);
        count -= k;
    }
    return true;
}

// A table filled whole from its start, value runs read from a stream and
// runs of zeros in turn. A table that already has its full size (a closed
// view's, filled again) is written in place, each value once; any other is
// emptied and grows piece by piece as above, so no value is cleared first.
template <class T>
class TableFill {
public:
    TableFill(std::vector<T>& table, std::size_t full) : t_(table), full_(full), inPlace_(table.size() == full) {
        if (!inPlace_) {
            t_.clear();
            t_.reserve(full);
        }
    }
    // The next `count` values from the stream (the caller keeps within the table).
    bool Values(zngl::IInputStream& in, std::size_t count) {
        const std::size_t at = at_;
        at_ += count;
        if (!inPlace_) return AppendValues(in, t_, count);
        if (!ReadExactly(in, t_.data() + at, count * sizeof(T))) return false;
        FromLittleEndian(t_.data() + at, count);
        return true;
    }
    void Zeros(std::size_t count) {
        if (inPlace_)
            std::fill_n(t_.data() + at_, count, T{});
        else
            t_.resize(at_ + count, T{});
        at_ += count;
    }
    void ZerosToEnd() { Zeros(full_ - at_); }
    // The values from `from` on, as written so far.
    T* Since(std::size_t from) { return t_.data() + from; }
    std::size_t At() const { return at_; }

private:
    std::vector<T>& t_;
    std::size_t full_, at_ = 0;
    bool inPlace_;
};

// One triangle of a cell: corner P0 and the two others weighted w1 and w2.
struct Triangle {
    int32_t x0, y0, x1, y1, x2, y2;
    int64_t w1, w2;
};

// The triangle of position (x, y) with cells of `cell` units; `split` is the
// cell's diagonal bit.
Triangle ChooseTriangle(int64_t x, int64_t y, int64_t cell, bool split, int32_t& cx, int32_t& cy) {
    cx = static_cast<int32_t>(x / cell);
    cy = static_cast<int32_t>(y / cell);
    const int64_t fx = x % cell, fy = y % cell;
    if (split) {
        if (fx + fy > cell - 1) return {cx + 1, cy + 1, cx, cy + 1, cx + 1, cy, cell - fx, cell - fy};
        return {cx, cy, cx + 1, cy, cx, cy + 1, fx, fy};
    }
    if (fx < fy) return {cx, cy + 1, cx + 1, cy + 1, cx, cy, fx, cell - fy};
    return {cx + 1, cy, cx, cy, cx + 1, cy + 1, cell - fx, fy};
}

// One layer's projection at the reduced zoom: x scaled by nx / dx, y by
// ny / dy, each truncated toward zero. The template form takes the scales as
// constants (a division by a constant costs a multiply).
template <class Scale>
void ScaleProjection(const std::vector<int32_t>& from, std::vector<int32_t>& to, Scale&& scale) {
    to.assign(from.begin(), from.end());
    int32_t* t = to.data();
    for (std::size_t i = 0; i < to.size(); i += 2) scale(t[i], t[i + 1]);
}
void ScaleProjection(const std::vector<int32_t>& from, std::vector<int32_t>& to, int64_t nx, int64_t dx, int64_t ny,
                     int64_t dy) {
    ScaleProjection(from, to, [=](int32_t& x, int32_t& y) {
        x = static_cast<int32_t>(x * nx / dx);
        y = static_cast<int32_t>(y * ny / dy);
    });
}
// v x n / 2^k truncated toward zero, for odd n below 2^k (k <= 15), in 32-bit
// steps: with v = 2^k q + r (q = v >> k, 0 <= r < 2^k), the floor is
// n q + (n r >> k), and neither term can overflow (|n q| < 2^31, n r < 2^30);
// the quotient is short of a whole number, so truncation adds one to the floor
// of a negative v, exactly when r is not 0 (n is odd).
template <int32_t N, int K>
int32_t ScaleDown(int32_t v) {
    static_assert(N % 2 == 1 && N > 0 && K <= 15 && N < (1 << K));
    const int32_t q = v >> K, r = v & ((1 << K) - 1);
    return N * q + ((N * r) >> K) + ((v < 0) & (r != 0));
}
// A fixed scale in lowest terms: a divisor that is a power of two takes the
// 32-bit steps above (the loop vectorises), any other the 64-bit division.
template <int64_t N, int64_t D>
int32_t ScaleFixed(int32_t v) {
    constexpr int64_t g = std::gcd(N, D), n = N / g, d = D / g;
    if constexpr ((d & (d - 1)) == 0 && n % 2 == 1 && n < d && d <= (1 << 15))
        return ScaleDown<static_cast<int32_t>(n), std::countr_zero(static_cast<uint64_t>(d))>(v);
    else
        return static_cast<int32_t>(v * n / d);
}
template <int64_t Nx, int64_t Dx, int64_t Ny, int64_t Dy>
void ScaleProjection(const std::vector<int32_t>& from, std::vector<int32_t>& to) {
    if constexpr (Nx * Dy == Ny * Dx) {
        // One scale for both: one plain loop over every value.
        to.resize(from.size());
        const int32_t* f = from.data();
        int32_t* t = to.data();
        for (std::size_t i = 0; i < from.size(); ++i) t[i] = ScaleFixed<Nx, Dx>(f[i]);
    } else {
        ScaleProjection(from, to, [](int32_t& x, int32_t& y) {
            x = ScaleFixed<Nx, Dx>(x);
            y = ScaleFixed<Ny, Dy>(y);
        });
    }
}

}  // namespace

MapTables::MapTables() {
    for (auto& layer : projection)
        for (auto& grid : layer) grid.assign(kVertexCount * 2, 0);
    vertexValues.assign(kVertexCount, 0.0f);
    lookup.assign(kLookupColumns * kLookupRows * 2, 0);
}

MapTables::MapTables(Unfilled) : terrain(BattleTerrain::Unfilled{}) {}

int32_t GetBattlefieldLayout(int32_t mapCode) {
    if (mapCode >= 0 && mapCode < 45) return kLayouts[mapCode];
    if (mapCode >= 45 && mapCode <= 49) return mapCode - 44;
    return 0;
}

int32_t GetCityPictureKind(int32_t mapCode) { return mapCode >= 50 ? kCityKinds[(mapCode - 50) % 40] : 0; }

bool GetMapResourceIds(int32_t mapCode, MapResourceIds& out) {
    if (mapCode < 0) return false;
    if (mapCode == 14) {
        out = {{533, 534, 532}, 536, 535, 530};
    } else if (mapCode < 45) {
        const int32_t l = kLayouts[mapCode];
        out = {{990 + l, 1017 + l, 1044 + l}, 963 + l, 720 + l, 1116 + l};
    } else if (mapCode <= 47) {
        const int32_t d = mapCode - 44;
        out = {{71 + d, 74 + d, 77 + d}, 68 + d, 50 + d, 83 + d};
    } else if (mapCode <= 49) {
        const int32_t d = mapCode - 44;
        out = {{604 + d, 606 + d, 608 + d}, 610 + d, 614 + d, 612 + d};
    } else {
        const int32_t k = GetCityPictureKind(mapCode);
        out = {{1245 + k, 1245 + k, 1245 + k}, 1225 + k, 0, 1144 + k};
    }
    return true;
}

uint8_t TranslateOldTerrainCode(uint8_t code) {
    switch (code) {
        case 0: case 2: case 5: return 4;
        case 3: case 4: return 6;
        case 6: case 7: return 0;
        case 8: case 10: case 13: return 7;
        case 12: case 14: return 16;
        case 15: return 19;
        case 16: return 11;
        case 1: case 9: case 11: case 17: return 8;
        default: return code;
    }
}

namespace {

// Each fills its tables in place: on a refusal they hold anything.
bool FillProjection(zngl::IInputStream& in, std::vector<int32_t>& out, const char** why) {
    *why = "length does not match";
    const uint64_t rest = RemainingBytes(in);
    uint8_t head[8];
    if (rest < 8 || rest > 8 + static_cast<uint64_t>(kVertexCount) * 8 || !ReadExactly(in, head, 8)) return false;
    const int32_t w = LoadI32(head), h = LoadI32(head + 4);
    if (w < 1 || h < 1 || w > kMapVertices || h > kMapVertices) {
        *why = "size beyond the vertex grid";
        return false;
    }
    if (rest != 8 + static_cast<uint64_t>(w) * static_cast<uint64_t>(h) * 8) return false;
    // Vertex (x, y) at x x 257 + y: each of the w columns is h pairs, then
    // zeros to the column's end; the columns past w are zeros. Every value is
    // written once (no zero fill before).
    TableFill<int32_t> fill(out, kVertexCount * 2);
    for (int32_t x = 0; x < w; ++x) {
        if (!fill.Values(in, static_cast<std::size_t>(h) * 2)) return false;
        fill.Zeros(static_cast<std::size_t>(kMapVertices - h) * 2);
    }
    fill.ZerosToEnd();
    return true;
}

bool FillHeights(zngl::IInputStream& in, std::vector<int32_t>& heights, const char** why) {
    *why = "length does not match";
    uint8_t head[8];
    if (RemainingBytes(in) != kHeightResourceBytes || !ReadExactly(in, head, 8)) return false;
    TableFill<int32_t> fill(heights, (kHeightResourceBytes - 8) / 4);
    return fill.Values(in, (kHeightResourceBytes - 8) / 4);
}

bool FillPictureLookup(zngl::IInputStream& in, std::vector<int16_t>& out, const char** why) {
    *why = "length does not match";
    uint8_t head[16];
    if (RemainingBytes(in) != kLookupResourceBytes || !ReadExactly(in, head, 16)) return false;
    if (std::memcmp(head, kMagic, 4) != 0) {
        *why = "bad magic";
        return false;
    }
    TableFill<int16_t> fill(out, (kLookupResourceBytes - 16) / 2);
    return fill.Values(in, (kLookupResourceBytes - 16) / 2);
}

bool FillTerrainAttributes(zngl::IInputStream& in, std::vector<uint8_t>& attr, std::vector<float>& v,
                           const char** why) {
    constexpr std::size_t kHead = 16, kCellsAt = kHead + kVertexValueBytes + 8;
    *why = "length does not match";
    const uint64_t rest = RemainingBytes(in);
    uint8_t head[kHead];
    if (rest < kCellsAt || rest > kCellsAt + 256 * 256 * 4 || !ReadExactly(in, head, kHead)) return false;
    if (std::memcmp(head, kMagic, 4) != 0) {
        *why = "bad magic";
        return false;
    }
    const bool old = std::memcmp(head + 4, "1001", 4) == 0;
    if (!old && std::memcmp(head + 4, "2002", 4) != 0) {
        *why = "unknown version";
        return false;
    }
    // The vertex values as stored, straight into their table.
    v.resize(kVertexCount);
    static_assert(sizeof(float) == 4 && kVertexValueBytes == kVertexCount * sizeof(float));
    uint8_t sizes[8];
    if (!ReadExactly(in, v.data(), kVertexValueBytes) || !ReadExactly(in, sizes, 8)) return false;
    const int32_t vw = LoadI32(head + 8), vh = LoadI32(head + 12);
    const int32_t cw = LoadI32(sizes), ch = LoadI32(sizes + 4);
    if (vw < 0 || vh < 0 || vw > kMapVertices || vh > kMapVertices || cw < 0 || ch < 0 || cw > 256 || ch > 256) {
        *why = "size beyond the tables";
        return false;
    }
    if (rest != kCellsAt + static_cast<uint64_t>(cw) * static_cast<uint64_t>(ch) * 4) {
        *why = "length does not match";
        return false;
    }
    // Only the first vw x vh values count; the rest of the table is zero.
    const std::size_t n = static_cast<std::size_t>(vw) * static_cast<std::size_t>(vh);
    std::fill(v.begin() + static_cast<std::ptrdiff_t>(n), v.end(), 0.0f);
    // Cell (x, y) at x x 256 + y: each of the cw columns is ch cells read in
    // place, then zeros; the columns past cw are zeros.
    TableFill<uint8_t> fill(attr, 256 * 256 * 4);
    for (int32_t x = 0; x < cw; ++x) {
        const std::size_t at = fill.At(), n = static_cast<std::size_t>(ch) * 4;
        if (!fill.Values(in, n)) return false;
        if (old) {
            uint8_t* a = fill.Since(at);
            for (std::size_t c = 2; c < n; c += 4) a[c] = TranslateOldTerrainCode(a[c]);
        }
        fill.Zeros(256 * 4 - n);
    }
    fill.ZerosToEnd();
    return true;
}

}  // namespace

// The public readers fill a scratch table and take it only when it is whole.
bool ReadProjection(zngl::IInputStream& in, std::vector<int32_t>& grid, const char** why) {
    std::vector<int32_t> out;
    if (!FillProjection(in, out, why)) return false;
    grid.swap(out);
    return true;
}

bool ReadHeights(zngl::IInputStream& in, BattleTerrain& terrain, const char** why) {
    std::vector<int32_t> heights;
    if (!FillHeights(in, heights, why)) return false;
    terrain.heights.swap(heights);
    return true;
}

bool ReadPictureLookup(zngl::IInputStream& in, std::vector<int16_t>& lookup, const char** why) {
    std::vector<int16_t> out;
    if (!FillPictureLookup(in, out, why)) return false;
    lookup.swap(out);
    return true;
}

bool ReadTerrainAttributes(zngl::IInputStream& in, BattleTerrain& terrain, std::vector<float>& values,
                           const char** why) {
    std::vector<uint8_t> attr;
    std::vector<float> v;
    if (!FillTerrainAttributes(in, attr, v, why)) return false;
    terrain.attributes.swap(attr);
    values.swap(v);
    return true;
}

// The tables of a view that has never opened a map: all zero. Made on first
// use, so a program that never opens a battle map never fills them.
const MapTables& EmptyMapTables() {
    static const MapTables empty;
    return empty;
}

MapView::MapView() = default;
MapView::~MapView() = default;

MapView* GetMapView() { return g_view; }
void SetMapView(MapView* view) { g_view = view; }

void MapView::SetMapViewSize(int32_t width, int32_t height) {
    viewWidth = width;
    viewHeight = height;
    visible = 1;
    scrollOffset = {};
    centre = {};
    zoom = 0;
}

int32_t MapView::OpenMapView(int32_t newZoom, zngl::IMemoryAllocator* newAllocator, int32_t code,
                             IBattleResources& resources) {
    MapResourceIds ids;
    if (!GetMapResourceIds(code, ids)) {
        GetErrLog().Writef("map view: no map %d\n", code);
        return 0;
    }
    // The readers fill every table whole (a city map reads no look-up: zeros).
    // A closed view's tables are nobody's: their storage is filled again in
    // place (no fresh memory for ~4.5 MB of tables), and a refusal leaves the
    // closed view the shared zero tables.
    // From here the tables change, whether the opening succeeds or not.
    ++tablesVersion_;
    std::unique_ptr<MapTables> staged =
        mapCode == -1 && tables_ ? std::move(tables_) : std::make_unique<MapTables>(MapTables::Unfilled{});
    if (code >= 50) staged->lookup.assign(kLookupColumns * kLookupRows * 2, 0);
    const char* why = "missing";
    int32_t failed = 0;
    auto read = [&](int32_t id, auto&& reader) {
        if (failed) return;
        auto s = resources.OpenToRead(id);
        why = "missing";
        if (!s || !reader(*s)) failed = id;
    };
    for (int l = 0; l < kHeightLayers; ++l)
        read(ids.projection[l], [&](zngl::IInputStream& s) { return FillProjection(s, staged->projection[l][0], &why); });
    read(ids.heights, [&](zngl::IInputStream& s) { return FillHeights(s, staged->terrain.heights, &why); });
    if (code < 50) read(ids.lookup, [&](zngl::IInputStream& s) { return FillPictureLookup(s, staged->lookup, &why); });
    read(ids.attributes, [&](zngl::IInputStream& s) {
        return FillTerrainAttributes(s, staged->terrain.attributes, staged->vertexValues, &why);
    });
    if (failed) {
        GetErrLog().Writef("map view: map %d not opened, resource %d %s\n", code, failed, why);
        return 0;
    }
    // The reduced zoom's scale: a battle map's is fixed, a city's follows the
    // view as it is now. Its tables wait for their first use.
    staged->reducedNx = staged->reducedDx = staged->reducedNy = staged->reducedDy = 0;
    if (code >= 50) {
        const bool tall = 3 * static_cast<int64_t>(viewWidth) < 4 * static_cast<int64_t>(viewHeight);
        staged->reducedNx = staged->reducedNy = tall ? viewHeight : viewWidth;
        staged->reducedDx = staged->reducedDy = tall ? 1440 : 1920;
    }
    staged->reducedMade = false;
    tables_ = std::move(staged);
    zoom = newZoom == 1 ? 1 : 0;
    mapCode = code;
    allocator = newAllocator;
    if (code < 50) {
        layerWidth = zoom ? 1920 : 3072;
        layerHeight = zoom ? 1680 : 2688;
    } else {
        if (3 * static_cast<int64_t>(viewWidth) < 4 * static_cast<int64_t>(viewHeight)) {
            layerWidth = viewHeight * 1920 / 1440;
            layerHeight = viewHeight;
        } else {
            layerWidth = viewWidth;
            layerHeight = viewWidth * 1440 / 1920;
        }
        tileColumns = (viewWidth + 256) / 256 + 1;
        tileRows = (viewHeight + 256) / 256 + 1;
    }
    return 1;
}

void MapView::CloseMapView() { mapCode = -1; }

int32_t MapView::GetMapWidth(int32_t z) const {
    if (mapCode < 50) return z ? 1920 : 3072;
    if (4 * static_cast<int64_t>(viewHeight) > 3 * static_cast<int64_t>(viewWidth))
        return static_cast<int32_t>(static_cast<int64_t>(layerHeight) * 3600 / 1440);
    return static_cast<int32_t>(static_cast<int64_t>(layerWidth) * 3600 / 1920);
}

int32_t MapView::GetMapHeight(int32_t z) const {
    if (mapCode < 50) return z ? 1680 : 2688;
    if (4 * static_cast<int64_t>(viewHeight) > 3 * static_cast<int64_t>(viewWidth))
        return static_cast<int32_t>(static_cast<int64_t>(layerHeight) * 3152 / 1440);
    return static_cast<int32_t>(static_cast<int64_t>(layerWidth) * 3152 / 1920);
}

Vec2 MapView::ClampScroll(Vec2 c) const {
    auto axis = [](int32_t v, int32_t extent, int32_t view) {
        const int64_t corner = std::min<int64_t>(v, static_cast<int64_t>(extent) - view / 2) - view / 2;
        return static_cast<int32_t>(std::max<int64_t>(corner, 0));
    };
    return {axis(c.x, GetMapWidth(zoom), viewWidth), axis(c.y, GetMapHeight(zoom), viewHeight)};
}

void MapView::ScrollMapView(Vec2 c) {
    centre = c;
    const Vec2 corner = ClampScroll(c);
    scrollOffset = {-corner.x, -corner.y};
}

void MapView::SetMapZoom(Vec2 c, int32_t newZoom) {
    newZoom = newZoom == 1 ? 1 : 0;
    if (newZoom == zoom) return;
    const int64_t ow = std::max(1, GetMapWidth(zoom)), oh = std::max(1, GetMapHeight(zoom));
    const int64_t nw = GetMapWidth(newZoom), nh = GetMapHeight(newZoom);
    const Vec2 next{static_cast<int32_t>((c.x - ow / 2) * nw / ow + nw / 2),
                    static_cast<int32_t>((c.y - oh / 2) * nh / oh + nh / 2)};
    zoom = newZoom;
    if (mapCode < 50) {
        layerWidth = zoom ? 1920 : 3072;
        layerHeight = zoom ? 1680 : 2688;
    }
    ScrollMapView(next);
}

const MapTables& MapView::Reduced() const {
    if (!tables_ || tables_->reducedMade) return T();
    // The reduced zoom's projection: a division by a battle map's constants
    // costs a multiply (or the 32-bit steps), a city's divides.
    MapTables& t = *tables_;
    for (auto& layer : t.projection) {
        if (t.reducedDx == 0)
            ScaleProjection<1920, 3072, 1680, 2688>(layer[0], layer[1]);
        else
            ScaleProjection(layer[0], layer[1], t.reducedNx, t.reducedDx, t.reducedNy, t.reducedDy);
    }
    t.reducedMade = true;
    return t;
}

Vec2 MapView::GetProjectionEntry(int32_t x, int32_t y, int32_t layer, int32_t z) const {
    const auto& g = (z == 1 ? Reduced() : T()).projection[Clamp(layer, 0, 2)][z == 1 ? 1 : 0];
    const std::size_t i = (static_cast<std::size_t>(Clamp(x, 0, 256)) * kMapVertices + Clamp(y, 0, 256)) * 2;
    return {g[i], g[i + 1]};
}

int32_t MapView::GetVertexHeight(int32_t x, int32_t y) const {
    return T().terrain.heights[static_cast<std::size_t>(Clamp(x, 0, 255)) * 256 + Clamp(y, 0, 255)];
}

float MapView::VertexValue(int32_t x, int32_t y) const {
    return T().vertexValues[static_cast<std::size_t>(Clamp(x, 0, 256)) * kMapVertices + Clamp(y, 0, 256)];
}

int32_t MapView::GetCellHeightLayer(int32_t cx, int32_t cy) const {
    const CBtlGroundGrid* grid = GetGroundGrid();
    if (!grid || !grid->IsBuilt()) return 0;
    return grid->CellAt(cx, cy).level;
}

namespace {

bool SplitBit(const BattleTerrain& t, int32_t cx, int32_t cy) {
    return (t.attributes[(static_cast<std::size_t>(std::min(cx, 255)) * 256 + std::min(cy, 255)) * 4 + 3] & 0x10) != 0;
}

}  // namespace

Vec2 MapView::PlaceBattleMapPoint(int32_t z, int32_t layer, int32_t x, int32_t y) const {
    x = Clamp(x, 0, kGroundExtent);
    y = Clamp(y, 0, kGroundExtent);
    int32_t cx, cy;
    const bool split = SplitBit(T().terrain, x / 50, y / 50);
    const Triangle t = ChooseTriangle(x, y, 50, split, cx, cy);
    const Vec2 p0 = GetProjectionEntry(t.x0, t.y0, layer, z), p1 = GetProjectionEntry(t.x1, t.y1, layer, z),
               p2 = GetProjectionEntry(t.x2, t.y2, layer, z);
    auto mix = [&](int64_t a, int64_t b, int64_t c) {
        return static_cast<int32_t>(((b - a) * t.w1 + (c - a) * t.w2 + 50 * a + 25) / 50);
    };
    return {mix(p0.x, p1.x, p2.x), mix(p0.y, p1.y, p2.y)};
}

Vec2 MapView::PlaceBattleMapPointFixed(Vec2 position) const {
    constexpr int32_t kMax = kGroundExtent * 1024;
    const int32_t x = Clamp(position.x, 0, kMax), y = Clamp(position.y, 0, kMax);
    return PlaceInFixedCell(GetFixedCell(x / 51200, y / 51200), x % 51200, y % 51200);
}

FixedCell MapView::GetFixedCell(int32_t cx, int32_t cy) const {
    const MapTables& r = Reduced();
    const auto& g = r.projection[2][1];
    FixedCell cell;
    for (int32_t i = 0; i < 4; ++i) {
        const std::size_t v =
            (static_cast<std::size_t>(Clamp(cx + i / 2, 0, 256)) * kMapVertices + Clamp(cy + i % 2, 0, 256)) * 2;
        cell.corner[static_cast<std::size_t>(i)] = {g[v], g[v + 1]};
    }
    cell.split = SplitBit(r.terrain, Clamp(cx, 0, 255), Clamp(cy, 0, 255));
    return cell;
}

Vec2 MapView::PlaceInFixedCell(const FixedCell& cell, int32_t fx, int32_t fy) {
    int32_t cx, cy;
    const Triangle t = ChooseTriangle(fx, fy, 51200, cell.split, cx, cy);
    auto at = [&](int32_t x, int32_t y) { return cell.corner[static_cast<std::size_t>(x * 2 + y)]; };
    const Vec2 p0 = at(t.x0, t.y0), p1 = at(t.x1, t.y1), p2 = at(t.x2, t.y2);
    auto mix = [&](int64_t a, int64_t b, int64_t c) {
        return static_cast<int32_t>(((b - a) * t.w1 + (c - a) * t.w2 + 51200 * a + 25600) / 51200);
    };
    return {mix(p0.x, p1.x, p2.x), mix(p0.y, p1.y, p2.y)};
}

int32_t MapView::GetGroundHeight(int32_t z, int32_t layer, Vec2 position) const {
    (void)z;
    (void)layer;
    const int32_t x = Clamp(position.x, 0, kGroundExtent), y = Clamp(position.y, 0, kGroundExtent);
    int32_t cx, cy;
    const Triangle t = ChooseTriangle(x, y, 50, SplitBit(T().terrain, x / 50, y / 50), cx, cy);
    const int64_t a = GetVertexHeight(t.x0, t.y0), b = GetVertexHeight(t.x1, t.y1), c = GetVertexHeight(t.x2, t.y2);
    return static_cast<int32_t>(a + ((b - a) * t.w1 + (c - a) * t.w2 + 25) / 50);
}

int32_t MapView::GetGroundHeightFixed(Vec2 position) const {
    constexpr int32_t kMax = kGroundExtent * 1024;
    const int32_t x = Clamp(position.x, 0, kMax), y = Clamp(position.y, 0, kMax);
    int32_t cx, cy;
    const Triangle t = ChooseTriangle(x, y, 51200, SplitBit(T().terrain, x / 51200, y / 51200), cx, cy);
    const int64_t a = GetVertexHeight(t.x0, t.y0), b = GetVertexHeight(t.x1, t.y1), c = GetVertexHeight(t.x2, t.y2);
    return static_cast<int32_t>(a + ((b - a) * (t.w1 / 1024) + (c - a) * (t.w2 / 1024) + 25) / 50);
}

Vec2 MapView::MapPointToGround(int32_t z, Vec2 p) const {
    const int64_t ex = std::max(1, GetMapWidth(z)), ey = std::max(1, GetMapHeight(z));
    const int64_t bx = std::clamp<int64_t>(p.x * int64_t{3072} / ex / 8, 0, kLookupColumns - 1);
    const int64_t by = std::clamp<int64_t>(p.y * int64_t{2688} / ey / 8, 0, kLookupRows - 1);
    const std::size_t i = (static_cast<std::size_t>(bx) * kLookupRows + static_cast<std::size_t>(by)) * 2;
    return {T().lookup[i], T().lookup[i + 1]};
}

}  // namespace battle
