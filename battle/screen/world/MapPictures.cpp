#include "battle/screen/world/MapPictures.h"

#include <algorithm>
#include <bit>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "battle/core/BattleResources.h"
#include "battle/field/MapView.h"
#include "battle/screen/world/GroundColours.h"
#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"
#include "graphics/kernels/BilinearRows.h"
#include "graphics/kernels/VectorState.h"
#include "graphics/kernels/Widen565.h"
#include "graphics/surface/Geometry.h"

namespace battle {

namespace {

// Battlefields 0-44 in map-code order, then the demonstration fields 45-49.
constexpr int32_t kBase[50] = {749, 750, 754, 757, 751, 767, 752, 753, 759, 748, 756, 758, 763, 784, 531, 762, 777,
                               781, 786, 787, 764, 785, 789, 790, 792, 755, 778, 775, 766, 760, 783, 780, 788, 779,
                               782, 768, 769, 791, 765, 770, 771, 772, 773, 774, 776, 54,  55,  56,  604, 605};
constexpr uint32_t kNothingStandsDepth = 0x00FFFFFFu;
constexpr int32_t kDepth[50] = {839, 840, 844, 847, 841, 857, 842, 843, 849, 838, 846, 848, 853, 874, 851, 852, 867,
                                871, 876, 877, 854, 875, 879, 880, 882, 845, 868, 865, 856, 850, 873, 870, 878, 869,
                                872, 858, 859, 881, 855, 860, 861, 862, 863, 864, 866, 60,  61,  62,  620, 621};
constexpr int32_t kOverlay[50] = {794, 795, 799, 802, 796, 812, 797, 798, 804, 793, 801, 803, 808, 829, 806, 807, 822,
                                  826, 831, 832, 809, 830, 834, 835, 837, 800, 823, 820, 811, 805, 828, 825, 833, 824,
                                  827, 813, 814, 836, 810, 815, 816, 817, 818, 819, 821, 57,  58,  59,  606, 607};

constexpr int32_t kLayerWidth[2] = {kBasePictureWidth, kReducedLayerWidth};
constexpr int32_t kLayerHeight[2] = {kBasePictureHeight, kReducedLayerHeight};

// One row of n words scaled nearest-neighbour to w words: word x of the row is
// source word x x n / w. The layers' two ratios go four words at a time where
// SSE2 is there: twice as wide (each word doubled) and five words for four
// (words 0, 0, 1, 2, 3 of each four, sixteen words making five aligned groups);
// any other ratio by a column table. A row that starts on a 16-byte boundary is
// written by streaming stores: the layers are not read while the pictures are
// opened, and whole lines written so need not be fetched first (Fence after the
// last row).
void ScaleRowNearest(const uint32_t* source, int32_t n, uint32_t* out, int32_t w, const std::vector<int32_t>& columns) {
    int32_t x = 0;
#if defined(__SSE2__)
    const bool aligned = reinterpret_cast<std::uintptr_t>(out) % 16 == 0;
    const auto put = [aligned](uint32_t* at, __m128i v) {
        if (aligned)
            _mm_stream_si128(reinterpret_cast<__m128i*>(at), v);
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), v);
    };
    if (w == 2 * n) {
        for (int32_t i = 0; i + 4 <= n; i += 4, x += 8) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
            put(out + x, _mm_unpacklo_epi32(v, v));
            put(out + x + 4, _mm_unpackhi_epi32(v, v));
        }
    } else if (4 * w == 5 * n) {
        for (int32_t i = 0; i + 16 <= n; i += 16, x += 20) {
            const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
            const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i + 4));
            const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i + 8));
            const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i + 12));
            put(out + x, _mm_shuffle_epi32(a, _MM_SHUFFLE(2, 1, 0, 0)));  // a0 a0 a1 a2
            // a3 b0 b0 b1: b0 b0 b0 b1 with its first word a3
            const __m128i b0001 = _mm_shuffle_epi32(b, _MM_SHUFFLE(1, 0, 0, 0));
            put(out + x + 4, _mm_castps_si128(_mm_move_ss(_mm_castsi128_ps(b0001), _mm_castsi128_ps(_mm_srli_si128(a, 12)))));
            put(out + x + 8, _mm_unpacklo_epi64(_mm_srli_si128(b, 8), _mm_shuffle_epi32(c, 0)));  // b2 b3 c0 c0
            put(out + x + 12, _mm_or_si128(_mm_srli_si128(c, 4), _mm_slli_si128(d, 12)));         // c1 c2 c3 d0
            put(out + x + 16, d);                                                                // d0 d1 d2 d3
        }
        // The last groups of four, if n is no multiple of 16.
        for (int32_t i = x / 5 * 4; i + 4 <= n; i += 4, x += 5) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(source + i));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + x), _mm_shuffle_epi32(v, _MM_SHUFFLE(2, 1, 0, 0)));
            out[x + 4] = source[i + 3];
        }
    }
#endif
    for (; x < w; ++x) out[x] = source[static_cast<std::size_t>(columns[static_cast<std::size_t>(x)])];
}

// The streamed stores before any later store or read of the rows.
void Fence() {
#if defined(__SSE2__)
    _mm_sfence();
#endif
}

}  // namespace

MapPictureIds GetMapPictureIds(int32_t mapCode) {
    if (mapCode >= 50) {
        const int32_t k = GetCityPictureKind(mapCode);
        return {1164 + k, 1184 + k, 0};
    }
    if (mapCode < 0) return {};
    return {kBase[mapCode], kDepth[mapCode], kOverlay[mapCode]};
}

BattleMapPictures::~BattleMapPictures() { Close(); }

bool BattleMapPictures::ReadBase(IBattleResources& resources, int32_t id) {
    std::unique_ptr<zngl::IInputStream> in = resources.OpenToRead(id);
    constexpr std::size_t kRowBytes = kBasePictureWidth * 2;
    if (!in || RemainingBytes(*in) != kRowBytes * kBasePictureHeight) return false;
    // Each row is read into the right half of its own pixel row and widened
    // in place from the left: a pixel's word ends before the bytes of the
    // next source pixel begin, and its own two bytes are read first.
    static_assert(std::endian::native == std::endian::little, "the pictures' words are read as stored");
    // The far layer's rows are scaled from the near layer's band by band, as
    // soon as the rows they read are widened, while those are still in the caches.
    CVexorSurface& layer = terrain_[0];
    constexpr int32_t kBand = 32;
    for (int32_t y = 0; y < kBasePictureHeight; ++y) {
        uint32_t* out = layer.PixelAt(0, y);
        uint8_t* bytes = reinterpret_cast<uint8_t*>(out) + kRowBytes;
        if (!ReadExactly(*in, bytes, kRowBytes)) return false;
        kernels::ClearUpperVectorHalves();  // SSE2 after the read's copy
        kernels::Widen565Run(bytes, out, kBasePictureWidth);
        if ((y + 1) % kBand == 0) ReduceRows(y + 1);
    }
    return true;
}

namespace {

// The far layer's rows from `from` on whose near rows lie within the first
// readRows rows of the near layer: the end of their run.
int32_t ReducedRowsReadable(int32_t from, int32_t readRows) {
    // The far layer's row j reads the near rows y0 and y0 + 1 (clamped to the
    // picture), y0 the whole part of its 16.16 position j x step + step / 2 -
    // 1/2, as the scaled blit places its samples.
    constexpr uint32_t kStep = static_cast<uint32_t>(int64_t{kBasePictureHeight} * 65536 / kReducedLayerHeight);
    int32_t j = from;
    while (j < kReducedLayerHeight) {
        const uint32_t ay = static_cast<uint32_t>(j) * kStep + (kStep >> 1) - 0x8000u;
        const int32_t last = std::clamp((static_cast<int32_t>(ay) >> 16) + 1, 0, kBasePictureHeight - 1);
        if (last >= readRows) break;
        ++j;
    }
    return j;
}

}  // namespace

void BattleMapPictures::ReduceRows(int32_t readRows) {
    const int32_t j0 = reducedRows_, j1 = ReducedRowsReadable(j0, readRows);
    if (j0 >= j1) return;
    // Each far row j from near rows y0 and y0 + 1 (clamped) of its 16.16 position, with the
    // columns and weights across that every row shares, as a bilinear blit of the whole
    // layer gives them.
    constexpr uint32_t kStep = static_cast<uint32_t>(int64_t{kBasePictureHeight} * 65536 / kReducedLayerHeight);
    const CVexorSurface& near = terrain_[0];
    CVexorSurface& far = terrain_[1];
    kernels::ClearUpperVectorHalves();
    for (int32_t j = j0; j < j1; ++j) {
        const uint32_t ay = static_cast<uint32_t>(j) * kStep + (kStep >> 1) - 0x8000u;
        const int32_t y0 = static_cast<int32_t>(ay) >> 16;
        const uint32_t* top = near.pixels + static_cast<std::size_t>(std::clamp(y0, 0, kBasePictureHeight - 1)) * near.pitch;
        const uint32_t* bottom =
            near.pixels + static_cast<std::size_t>(std::clamp(y0 + 1, 0, kBasePictureHeight - 1)) * near.pitch;
        reducer_.Row(top, bottom, (ay >> 9) & 0x7Fu, far.PixelAt(0, j));
    }
    reducedRows_ = j1;
    MarkSurfaceWritten(far);
}

// The depth or overlay picture (1536 x 1344 words) written nearest-neighbour
// scaled into the depth planes of both terrain layers or the colour planes of
// both overlay layers.
bool BattleMapPictures::ReadQuarterPicture(IBattleResources& resources, int32_t id, bool depth) {
    std::unique_ptr<zngl::IInputStream> in = resources.OpenToRead(id);
    constexpr std::size_t kRowWords = kDepthPictureWidth;
    if (!in || RemainingBytes(*in) != kRowWords * kDepthPictureHeight * 4) return false;
    // Read a source row at a time; each layer's rows that sample it are written
    // from it, each scaled afresh from the source row (a streamed row is not read back).
    struct FenceOnReturn {
        ~FenceOnReturn() { Fence(); }
    } fence;
    std::vector<uint32_t> source(kRowWords);
    std::array<std::vector<int32_t>, 2> columns;
    std::array<int32_t, 2> nextRow{0, 0};
    for (int z = 0; z < 2; ++z) {
        CVexorSurface& s = depth ? terrain_[z] : overlay_[z];
        if (depth) s.SettleDepth();
        columns[z].resize(static_cast<std::size_t>(kLayerWidth[z]));
        for (int32_t x = 0; x < kLayerWidth[z]; ++x) columns[z][static_cast<std::size_t>(x)] = x * kDepthPictureWidth / kLayerWidth[z];
    }
    for (int32_t sy = 0; sy < kDepthPictureHeight; ++sy) {
        if (!ReadExactly(*in, source.data(), kRowWords * 4)) return false;
        kernels::ClearUpperVectorHalves();  // SSE2 after the read's copy
        for (int z = 0; z < 2; ++z) {
            CVexorSurface& s = depth ? terrain_[z] : overlay_[z];
            const int32_t w = kLayerWidth[z], h = kLayerHeight[z];
            for (int32_t& y = nextRow[z]; y < h && y * kDepthPictureHeight / h == sy; ++y) {
                uint32_t* out = depth ? s.depthPlane + static_cast<std::size_t>(y) * s.pitch : s.PixelAt(0, y);
                ScaleRowNearest(source.data(), kDepthPictureWidth, out, w, columns[z]);
            }
        }
    }
    for (int z = 0; z < 2; ++z) MarkSurfaceWritten(depth ? terrain_[z] : overlay_[z]);
    return true;
}

int32_t BattleMapPictures::Open(const MapView& view, zngl::IMemoryAllocator* allocator, IBattleResources* resources,
                                CView* parent) {
    Close();
    if (view.mapCode >= 50) {
        parent_ = parent;
        return OpenCity(view, allocator, resources ? *resources : GetBattleResources());
    }
    const MapPictureIds ids = GetMapPictureIds(view.mapCode);
    if (!allocator || ids.base == 0) {
        GetErrLog().Writef("battle pictures: map %d is no battlefield or no allocator\n", view.mapCode);
        return 0;
    }
    cityKept_ = false;  // the layers are made anew
    for (int z = 0; z < 2; ++z) {
        // Every pixel and depth word of the ground and every overlay pixel is
        // written below, by its picture or by the stand-in when it is missing.
        if (!terrain_[z].CreateBuffer(allocator, kLayerWidth[z], kLayerHeight[z], true, CVexorSurface::Init::Uncleared) ||
            !overlay_[z].Create(kLayerWidth[z], kLayerHeight[z], allocator, CVexorSurface::Init::Uncleared)) {
            GetErrLog().Writef("battle pictures: no room for the layers of map %d\n", view.mapCode);
            Close();
            return 0;
        }
    }
    IBattleResources& res = resources ? *resources : GetBattleResources();
    // The far layer is the near one scaled (bilinear), begun while the near
    // one is read.
    constexpr uint32_t kStepX = static_cast<uint32_t>(int64_t{kBasePictureWidth} * 65536 / kReducedLayerWidth);
    if (reducer_.Count() != kReducedLayerWidth)
        reducer_.SetColumns((kStepX >> 1) - 0x8000u, kStepX, kReducedLayerWidth, kBasePictureWidth - 1);
    reducedRows_ = 0;
    baseStandIn_ = !ReadBase(res, ids.base);
    if (baseStandIn_) {
        GetErrLog().Writef("battle pictures: base picture %d of map %d missing or unreadable, ground drawn plain\n",
                           ids.base, view.mapCode);
        DrawFlatGround(terrain_[0], view, {0, 0, kBasePictureWidth, kBasePictureHeight}, 8);
        reducedRows_ = 0;  // rows scaled from a part read are made again
    }
    MarkSurfaceWritten(terrain_[0]);
    ReduceRows(kBasePictureHeight);
    depthMissing_ = !ReadQuarterPicture(res, ids.depth, true);
    if (depthMissing_) {
        GetErrLog().Writef("battle pictures: depth picture %d of map %d missing or unreadable\n", ids.depth,
                           view.mapCode);
        // Nothing stands anywhere a figure could go behind.
        for (CVexorSurface& s : terrain_) s.ClearDepth(kNothingStandsDepth);
    }
    overlayMissing_ = !ReadQuarterPicture(res, ids.overlay, false);
    if (overlayMissing_) {
        GetErrLog().Writef("battle pictures: overlay picture %d of map %d missing or unreadable\n", ids.overlay,
                           view.mapCode);
        for (CVexorSurface& s : overlay_) s.Clear();
    }
    parent_ = parent;
    zoom_ = view.zoom & 1;
    open_ = true;
    Bind();
    Scroll(view);
    return 1;
}

void BattleMapPictures::Bind() {
    terrainSprite_.RemoveFromScreen();
    overlaySprite_.RemoveFromScreen();
    terrainSprite_.Create(&terrain_[zoom_], kTerrainPriority, parent_, kSpriteOpCopy);
    // The ground writes its depth, so figures behind walls and woods are hidden.
    terrainSprite_.SetDepth(0, false, true);
    overlaySprite_.Create(&overlay_[zoom_], kOverlayPriority, parent_, kSpriteOpAlphaBlend);
    overlaySprite_.Forget();
    terrainSprite_.AddToCurrentScreen();
    overlaySprite_.AddToCurrentScreen();
}

void OverlayLayerSprite::Forget() {
    tiles_.clear();
    columns_ = rows_ = 0;
    bound_ = nullptr;
}

bool OverlayLayerSprite::Inked(int32_t tx, int32_t ty) const {
    uint8_t& t = tiles_[static_cast<std::size_t>(ty) * static_cast<std::size_t>(columns_) + static_cast<std::size_t>(tx)];
    if (t == kUnknown) {
        const CVexorSurface& s = *bound_;
        const int32_t x0 = tx * kTile, y0 = ty * kTile;
        const int32_t x1 = std::min(x0 + kTile, s.width), y1 = std::min(y0 + kTile, s.height);
        uint32_t alpha = 0;
        for (int32_t y = y0; y < y1 && alpha == 0; ++y) {
            const uint32_t* row = s.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(s.pitch);
            for (int32_t x = x0; x < x1; ++x) alpha |= row[x];
            alpha &= 0xFF000000u;
        }
        t = alpha ? kInked : kClear;
    }
    return t == kInked;
}

int32_t OverlayLayerSprite::TilesSeen() const {
    return static_cast<int32_t>(std::count_if(tiles_.begin(), tiles_.end(), [](uint8_t t) { return t != kUnknown; }));
}

int32_t OverlayLayerSprite::TilesDrawn() const {
    return static_cast<int32_t>(std::count(tiles_.begin(), tiles_.end(), kInked));
}

void OverlayLayerSprite::Draw(CVexorSurface& target, const VxRect& clip, VxPoint origin) const {
    const CVexorSurface* s = Surface();
    // Only the plain case is tiled: the whole layer at 1:1, blended by its own alpha.
    if (!passOver_ || !s || !s->pixels || Operator() != kSpriteOpAlphaBlend || NeedsTargetClip() || src_.x != 0 || src_.y != 0 ||
        src_.w != s->width || src_.h != s->height || rect_.w <= 0 || rect_.h <= 0) {
        CVexorSprite::Draw(target, clip, origin);
        return;
    }
    if (bound_ != s) {
        bound_ = s;
        columns_ = (s->width + kTile - 1) / kTile;
        rows_ = (s->height + kTile - 1) / kTile;
        tiles_.assign(static_cast<std::size_t>(columns_) * static_cast<std::size_t>(rows_), kUnknown);
    }
    const VxRect seen = IntersectRect(clip, rect_);
    if (RectEmpty(seen)) return;
    // Layer positions of the part seen, in tiles.
    const int32_t lx0 = seen.x - rect_.x, ly0 = seen.y - rect_.y;
    const int32_t tx0 = lx0 / kTile, tx1 = std::min((lx0 + seen.w - 1) / kTile, columns_ - 1);
    const int32_t ty0 = ly0 / kTile, ty1 = std::min((ly0 + seen.h - 1) / kTile, rows_ - 1);
    for (int32_t ty = ty0; ty <= ty1; ++ty) {
        for (int32_t tx = tx0; tx <= tx1; ++tx) {
            if (!Inked(tx, ty)) continue;
            int32_t end = tx + 1;
            while (end <= tx1 && Inked(end, ty)) ++end;
            const VxRect run{rect_.x + tx * kTile, rect_.y + ty * kTile, (end - tx) * kTile, kTile};
            const VxRect part = IntersectRect(run, seen);
            if (!RectEmpty(part)) CVexorSprite::Draw(target, part, origin);
            tx = end;
        }
    }
}

void BattleMapPictures::Scroll(const MapView& view) {
    if (!open_) return;
    if (city_) {
        ScrollCity(view);
        return;
    }
    const VxRect r{view.scrollOffset.x, view.scrollOffset.y, kLayerWidth[zoom_], kLayerHeight[zoom_]};
    terrainSprite_.SetDestRect(r);
    overlaySprite_.SetDestRect(r);
    terrainSprite_.SetVisible(view.visible != 0);
    overlaySprite_.SetVisible(view.visible != 0);
}

void BattleMapPictures::SetZoom(const MapView& view) {
    if (!open_) return;
    if (city_) {
        ScrollCity(view);
        return;
    }
    if ((view.zoom & 1) != zoom_) {
        zoom_ = view.zoom & 1;
        Bind();
    }
    Scroll(view);
}

void BattleMapPictures::Close() {
    for (CVexorSprite& t : tiles_) {
        t.RemoveFromScreen();
        t.Reset();
    }
    tileColumns_ = tileRows_ = 0;
    city_ = false;
    terrainSprite_.RemoveFromScreen();
    overlaySprite_.RemoveFromScreen();
    terrainSprite_.Reset();
    overlaySprite_.Reset();
    // A kept city layer stays for the next opening.
    for (std::size_t z = 0; z < terrain_.size(); ++z)
        if (z != 0 || !cityKept_) terrain_[z].Destroy();
    for (CVexorSurface& s : overlay_) s.Destroy();
    open_ = false;
}

// ---- city maps ---------------------------------------------------------------------

VxPoint CityTilePosition(const MapView& view, int32_t row, int32_t column) {
    const int32_t mapW = view.GetMapWidth(view.zoom), mapH = view.GetMapHeight(view.zoom);
    return {(mapW - view.layerWidth) / 2 + view.scrollOffset.x + kCityTileSize * column,
            (mapH - view.layerHeight) / 2 + view.scrollOffset.y + kCityTileSize * row};
}

// The base picture (RGB565 rows) into the layer: straight into it when the layer has
// the picture's size, else widened into a passing surface and scaled.
bool BattleMapPictures::ReadCityBase(IBattleResources& resources, int32_t id, zngl::IMemoryAllocator* allocator) {
    std::unique_ptr<zngl::IInputStream> in = resources.OpenToRead(id);
    constexpr std::size_t kRowBytes = kCityPictureWidth * 2;
    if (!in || RemainingBytes(*in) != kRowBytes * kCityPictureHeight) return false;
    CVexorSurface& layer = terrain_[0];
    const bool direct = layer.width == kCityPictureWidth && layer.height == kCityPictureHeight;
    // The passing surface is kept for the next city (every pixel is written each time).
    CVexorSurface& picture = cityPicture_;
    CVexorSurface& into = direct ? layer : picture;
    if (!direct && !picture.pixels &&
        !picture.Create(kCityPictureWidth, kCityPictureHeight, allocator, CVexorSurface::Init::Uncleared))
        return false;
    // Read in bands of rows and widened (kernels::Widen565Run).
    static_assert(std::endian::native == std::endian::little, "the pictures' words are read as stored");
    constexpr int32_t kBand = 64;
    std::vector<uint16_t> band(static_cast<std::size_t>(kCityPictureWidth) * kBand);
    for (int32_t y0 = 0; y0 < kCityPictureHeight; y0 += kBand) {
        const int32_t rows = std::min(kBand, kCityPictureHeight - y0);
        if (!ReadExactly(*in, band.data(), kRowBytes * static_cast<std::size_t>(rows))) return false;
        for (int32_t r = 0; r < rows; ++r)
            kernels::Widen565Run(band.data() + static_cast<std::size_t>(r) * kCityPictureWidth, into.PixelAt(0, y0 + r),
                                 kCityPictureWidth);
    }
    MarkSurfaceWritten(into);
    if (!direct)
        layer.Blit(&picture, {0, 0, layer.width, layer.height}, {0, 0, kCityPictureWidth, kCityPictureHeight}, 255,
                   kNeutralColour, ScaleMode::Bilinear, BlitOp::Copy);
    return true;
}

// The city layer made afresh at the view's layer size: the base picture widened (and scaled
// when the sizes differ) and the depth picture under it, or their stand-ins. On the program's
// heap, as the layer may be kept for the next opening.
bool BattleMapPictures::ReadCityLayer(const MapView& view, IBattleResources& resources, const MapPictureIds& ids) {
    cityKept_ = false;
    zngl::IMemoryAllocator* heap = &zngl::GetDefaultAllocator();
    // Every pixel and depth word is written below, by the pictures or their stand-ins.
    if (!terrain_[0].CreateBuffer(heap, view.layerWidth, view.layerHeight, true, CVexorSurface::Init::Uncleared)) {
        GetErrLog().Writef("city pictures: no room for the layer of map %d\n", view.mapCode);
        Close();
        return false;
    }
    // The picture is read once into a passing surface of the program's heap.
    baseStandIn_ = !ReadCityBase(resources, ids.base, heap);
    if (baseStandIn_) {
        GetErrLog().Writef("city pictures: base picture %d of map %d missing or unreadable, ground drawn plain\n",
                           ids.base, view.mapCode);
        terrain_[0].FillRect({0, 0, terrain_[0].width, terrain_[0].height}, 0xFF6E7A52u, 0);
    }
    MarkSurfaceWritten(terrain_[0]);
    depthMissing_ = !ReadCityDepth(resources, ids.depth);
    if (depthMissing_) {
        GetErrLog().Writef("city pictures: depth picture %d of map %d missing or unreadable\n", ids.depth,
                           view.mapCode);
        // The ground then lies behind everything, so the buildings still show.
        terrain_[0].ClearDepth(0x00FFFFFFu);
    }
    return true;
}

// The depth picture written nearest-neighbour into the layer's depth plane: a source
// row at a time, each layer row that samples it written once and copied to the next.
bool BattleMapPictures::ReadCityDepth(IBattleResources& resources, int32_t id) {
    std::unique_ptr<zngl::IInputStream> in = resources.OpenToRead(id);
    constexpr std::size_t kRowWords = kCityDepthWidth;
    if (!in || RemainingBytes(*in) != kRowWords * kCityDepthHeight * 4) return false;
    CVexorSurface& layer = terrain_[0];
    layer.DropDeferredDepth();
    std::vector<uint32_t> source(kRowWords);
    std::vector<int32_t> columns(static_cast<std::size_t>(layer.width));
    for (int32_t x = 0; x < layer.width; ++x) columns[static_cast<std::size_t>(x)] = x * kCityDepthWidth / layer.width;
    int32_t y = 0;
    for (int32_t sy = 0; sy < kCityDepthHeight; ++sy) {
        if (!ReadExactly(*in, source.data(), kRowWords * 4)) return false;
        const uint32_t* first = nullptr;
        for (; y < layer.height && y * kCityDepthHeight / layer.height == sy; ++y) {
            uint32_t* out = layer.depthPlane + static_cast<std::size_t>(y) * layer.pitch;
            if (first) {
                std::copy_n(first, layer.width, out);
                continue;
            }
            for (int32_t x = 0; x < layer.width; ++x) out[x] = source[static_cast<std::size_t>(columns[static_cast<std::size_t>(x)])];
            first = out;
        }
    }
    MarkSurfaceWritten(layer);
    return true;
}

int32_t BattleMapPictures::OpenCity(const MapView& view, zngl::IMemoryAllocator* allocator,
                                    IBattleResources& resources) {
    const MapPictureIds ids = GetMapPictureIds(view.mapCode);
    if (!allocator || view.layerWidth <= 0 || view.layerHeight <= 0) {
        GetErrLog().Writef("city pictures: map %d has no layer or no allocator\n", view.mapCode);
        return 0;
    }
    // The layer the last city opening made serves again while it was made from the same
    // bytes at the same size; it is never drawn into.
    const CityLayerKey key{&resources, ids.base, ids.depth, view.layerWidth, view.layerHeight,
                           resources.Stamp(ids.base), resources.Stamp(ids.depth)};
    const bool keepable = key.baseStamp != 0 && key.depthStamp != 0;
    cityReused_ = keepable && cityKept_ && key == cityKey_ && terrain_[0].pixels;
    if (cityReused_) {
        baseStandIn_ = keptBaseStandIn_;
        depthMissing_ = keptDepthMissing_;
    } else if (!ReadCityLayer(view, resources, ids)) {
        return 0;
    }
    cityKept_ = keepable;
    cityKey_ = key;
    keptBaseStandIn_ = baseStandIn_;
    keptDepthMissing_ = depthMissing_;
    overlayMissing_ = false;
    city_ = true;
    zoom_ = 0;
    open_ = true;
    tileColumns_ = std::min(kCityTileColumns, std::max(view.tileColumns, 0));
    tileRows_ = std::min(kCityTileRows, std::max(view.tileRows, 0));
    for (int32_t r = 0; r < tileRows_; ++r)
        for (int32_t c = 0; c < tileColumns_; ++c) {
            CVexorSprite& t = tiles_[static_cast<std::size_t>(r * kCityTileColumns + c)];
            const int32_t x = kCityTileSize * c, y = kCityTileSize * r;
            if (x >= view.layerWidth || y >= view.layerHeight) continue;
            t.Create(&terrain_[0], kTerrainPriority, parent_, kSpriteOpCopy);
            t.SetDepth(0, false, false);
            t.SetSourceRect({x, y, std::min(kCityTileSize, view.layerWidth - x),
                             std::min(kCityTileSize, view.layerHeight - y)});
            t.AddToCurrentScreen();
        }
    ScrollCity(view);
    return 1;
}

void BattleMapPictures::ScrollCity(const MapView& view) {
    for (int32_t r = 0; r < tileRows_; ++r)
        for (int32_t c = 0; c < tileColumns_; ++c) {
            CVexorSprite& t = tiles_[static_cast<std::size_t>(r * kCityTileColumns + c)];
            if (!t.Surface()) continue;
            const VxPoint at = CityTilePosition(view, r, c);
            const VxRect& src = t.SourceRect();
            t.SetDestRect({at.x, at.y, src.w, src.h});
            t.SetVisible(view.visible != 0);
        }
}

}  // namespace battle
