#include "battle/screen/world/SightOverlay.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "battle/field/MapView.h"
#include "battle/objects/BattlefieldObjects.h"
#include "battle/objects/BtlObjManager.h"
#include "battle/scene/BattleScene.h"
#include "battle/units/UnitFormation.h"
#include "battle/units/UnitManager.h"
#include "battle/units/UnitSoldier.h"
#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/records/Military.h"
#include "engine/MemoryAllocator.h"
#include "frame/system/Log.h"
#include "graphics/Surface.h"
#include "graphics/display/DisplayManager.h"
#include "graphics/surface/Blit.h"

namespace battle {

namespace {

constexpr int32_t kBlock = 4;
constexpr int32_t kFullFog = 128;

int16_t GroundCoordinate(int32_t v) { return static_cast<int16_t>(std::clamp(v, 0, kGroundExtent)); }

// The light's share of the fog at squared distance q: none inside the inner
// radius, all of it from the outer one on, a straight ramp between.
int32_t Ramp(int64_t q, int32_t inner, int32_t outer) {
    if (q < inner) return 0;
    if (q >= outer) return kFullFog;
    return static_cast<int32_t>((q - inner) * kFullFog / std::max<int64_t>(1, int64_t{outer} - inner));
}

int32_t PositiveMod(int64_t v, int32_t m) {
    const int64_t r = v % m;
    return static_cast<int32_t>(r < 0 ? r + m : r);
}

// One channel of every byte moved towards a colour by `amount` of 256.
uint32_t MixTowards(uint32_t pixel, uint32_t colour, int32_t amount) {
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const uint32_t c = pixel >> shift & 0xFF, f = colour >> shift & 0xFF;
        out |= ((c * static_cast<uint32_t>(256 - amount) + f * static_cast<uint32_t>(amount + 1)) >> 8) << shift;
    }
    return out;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The map view's ground layer.

int32_t MapGroundLayer::Width() const { return view_.GetMapWidth(zoom_); }
int32_t MapGroundLayer::Height() const { return view_.GetMapHeight(zoom_); }

void MapGroundLayer::Row(int32_t y, int32_t x0, int32_t x1, LayerCell* out) const {
    const std::vector<int16_t>& lookup = view_.Tables().lookup;
    const int64_t w = std::max(1, Width()), h = std::max(1, Height());
    const std::size_t by = static_cast<std::size_t>(std::clamp<int64_t>(y * int64_t{2688} / h / 8, 0, kLookupRows - 1));
    const bool full = lookup.size() >= static_cast<std::size_t>(kLookupColumns) * kLookupRows * 2;
    for (int32_t x = x0; x < x1; ++x) {
        if (!full) {
            out[x - x0] = {};
            continue;
        }
        const std::size_t bx =
            static_cast<std::size_t>(std::clamp<int64_t>(x * int64_t{3072} / w / 8, 0, kLookupColumns - 1));
        const std::size_t i = (bx * kLookupRows + by) * 2;
        out[x - x0] = {lookup[i], lookup[i + 1]};
    }
}

// ---------------------------------------------------------------------------------------------
// The shared per-block rules.

int32_t FogFactor(const SightLightTable& lights, int32_t h, int32_t v) {
    int32_t m = kFullFog;
    for (int32_t i = 0; i < lights.count && m > 0; ++i) {
        const int64_t dx = h - lights.xy[2 * i], dy = v - lights.xy[2 * i + 1];
        m = std::min(m, Ramp(dx * dx + dy * dy, lights.inner[i], lights.outer[i]));
    }
    return m;
}

int32_t TacticTintStrength(const SightTacticArea& area, int32_t h, int32_t v) {
    if (area.outer == 0) return 0;  // no area: the value 256 everywhere
    const int64_t dx = int64_t{area.centreX} - h, dy = int64_t{area.centreY} - v;
    const int64_t u = (area.a * ((area.sine * dx - area.cosine * dy) / 32768)) >> 8;
    const int64_t t = (area.b * ((area.sine * dy + area.cosine * dx) / 32768 + area.d)) >> 8;
    const int64_t q = u * u + t * t;
    int64_t value;
    if (q < area.inner) value = 0;
    else if (q < area.middle) value = (q - area.inner) * 128 / std::max<int64_t>(1, area.middle - area.inner);
    else if (q < area.outer) value = 128 + (q - area.middle) * 128 / std::max<int64_t>(1, area.outer - area.middle);
    else value = 256;
    // The rim pulses with the unit's highlight.
    value = value < 128 ? std::min<int64_t>(value, area.s) : std::max<int64_t>(value, area.sRest);
    value = std::min<int64_t>(value, 256);
    if (value < 32) return 32;
    if (value < 128) return static_cast<int32_t>(value);
    if (value < 256) return static_cast<int32_t>(256 - value);
    return 0;
}

// ---------------------------------------------------------------------------------------------

CVexorViewSprite::CVexorViewSprite() = default;
CVexorViewSprite::~CVexorViewSprite() { Destroy(); }

bool CVexorViewSprite::Create(zngl::IMemoryAllocator* allocator, CVexorDisplayManager* display) {
    Destroy();
    if (!display) display = GetDisplayManager();
    if (!allocator || !display || display->Width() < 1 || display->Height() < 1) {
        GetErrLog().Writef("sight overlay: no %s, the battle goes on without it\n", allocator ? "display" : "allocator");
        return false;
    }
    drawWidth_ = display->Width();
    drawHeight_ = display->Height();
    cacheWidth_ = std::max(drawWidth_, kCacheWidth);
    cacheHeight_ = std::max(drawHeight_, kCacheHeight);
    const std::size_t bytes = static_cast<std::size_t>(cacheWidth_) * cacheHeight_ * sizeof(LayerCell);
    cache_ = static_cast<LayerCell*>(allocator->AllocateZeroed(bytes, zngl::kGameTag));
    if (!cache_) {
        GetErrLog().Writef("sight overlay: no room for a %d x %d cache, the battle goes on without it\n", cacheWidth_,
                           cacheHeight_);
        cacheWidth_ = cacheHeight_ = 0;
        return false;
    }
    allocator_ = allocator;
    Bind(kPriority, {0, 0, drawWidth_, drawHeight_}, nullptr, kSpriteOpCopy);
    if (!AddToCurrentScreen()) {
        GetErrLog().Writef("sight overlay: no sprite screen, the battle goes on without it\n");
        Destroy();
        return false;
    }
    rebuild_ = 1;
    enabled_ = 1;
    lastOrigin_ = origin_ = {12800, 12800};
    lights_ = {};
    tactic_ = {};
    return true;
}

void CVexorViewSprite::Destroy() {
    RemoveFromScreen();
    if (cache_ && allocator_) allocator_->Free(cache_);
    cache_ = nullptr;
    allocator_ = nullptr;
    cacheWidth_ = cacheHeight_ = 0;
}

void CVexorViewSprite::SetLayer(const IGroundLayer* layer, int32_t layerIndex) {
    if (layer != layer_ || layerIndex != layerIndex_) rebuild_ = 1;
    layer_ = layer;
    layerIndex_ = layerIndex;
}

void CVexorViewSprite::Update(Vec2 origin, const SightScene& scene) {
    SetVisible(enabled_ != 0 && IsCreated());
    if (enabled_ == 0 || !IsCreated()) return;
    origin_ = origin;
    UpdateCache(origin);
    BuildLights(scene);
    lastOrigin_ = origin;
    rebuild_ = 0;
    Invalidate();
}

void CVexorViewSprite::CopyRect(int32_t y0, int32_t y1, int32_t x0, int32_t x1) {
    // Only what the layer holds (an origin past its edge shows nothing there).
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, layer_->Width()), y1 = std::min(y1, layer_->Height());
    if (x0 >= x1 || y0 >= y1) return;
    rowBuffer_.resize(static_cast<std::size_t>(x1 - x0));
    for (int32_t y = y0; y < y1; ++y) {
        layer_->Row(y, x0, x1, rowBuffer_.data());
        LayerCell* row = cache_ + static_cast<std::size_t>(PositiveMod(y, cacheHeight_)) * cacheWidth_;
        int32_t col = PositiveMod(x0, cacheWidth_);
        for (const LayerCell& c : rowBuffer_) {
            row[col] = {GroundCoordinate(c.x), GroundCoordinate(c.y)};
            if (++col == cacheWidth_) col = 0;
        }
    }
    lastCopied_ += int64_t{x1 - x0} * (y1 - y0);
}

void CVexorViewSprite::UpdateCache(Vec2 origin) {
    lastCopied_ = 0;
    if (!cache_ || !layer_) return;
    const int32_t lw = layer_->Width(), lh = layer_->Height();
    if (lw <= 0 || lh <= 0) return;
    const int32_t w = std::min(drawWidth_, lw), h = std::min(drawHeight_, lh);
    const int32_t x0 = origin.x, y0 = origin.y;
    const int32_t x1 = x0 + w, y1 = y0 + h;
    int32_t f = x0, g = x1, l = y0, b = y1;
    if (rebuild_ == 0) {
        const int32_t lx = lastOrigin_.x, ly = lastOrigin_.y;
        f = lx < x0 ? std::max(x0, lx + w) : x0;
        g = x0 <= lx && lx < x1 ? lx : x1;
        l = ly < y0 ? std::max(y0, ly + h) : y0;
        b = y0 <= ly && ly < y1 ? ly : y1;
        f = std::clamp(f, 0, lw), g = std::clamp(g, 0, lw);
        l = std::clamp(l, 0, lh), b = std::clamp(b, 0, lh);
        if (g < f) g = f;
        if (b < l) b = l;
    }
    CopyRect(l, b, x0, f);
    CopyRect(l, b, g, x1);
    CopyRect(y0, l, f, g);
    CopyRect(b, y1, f, g);
    CopyRect(l, b, f, g);
}

void CVexorViewSprite::BuildLights(const SightScene& scene) {
    lights_ = {};
    auto add = [&](const SightLight& light) {
        if (lights_.count >= SightLightTable::kMaxLights) return;
        const int32_t r = scene.reveal ? kRevealRadius : std::clamp(light.radius, 1, kRevealRadius);
        const int32_t i = lights_.count++;
        lights_.xy[2 * i] = GroundCoordinate(light.x);
        lights_.xy[2 * i + 1] = GroundCoordinate(light.y);
        lights_.inner[i] = r > 100 ? (r - 100) * (r - 100) : 0;
        lights_.outer[i] = r * r;
    };
    for (std::size_t i = 0; i < scene.units.size() && i < 32; ++i) add(scene.units[i]);
    for (std::size_t i = 0; i < scene.headquarters.size() && i < 2; ++i) add(scene.headquarters[i]);
    for (std::size_t i = 0; i < scene.forts.size() && i < 6; ++i) add(scene.forts[i]);
    // The last group is filled with copies of its first light.
    const int32_t first = lights_.count / 4 * 4;
    for (int32_t i = lights_.count; i < lights_.Groups() * 4; ++i) {
        lights_.xy[2 * i] = lights_.xy[2 * first];
        lights_.xy[2 * i + 1] = lights_.xy[2 * first + 1];
        lights_.inner[i] = lights_.inner[first];
        lights_.outer[i] = lights_.outer[first];
    }

    tactic_ = {};
    const SightTactic& t = scene.tactic;
    if (!t.shown || t.a >= 32767 || t.b >= 32767 || t.d >= 32767) return;
    SightTacticArea& area = tactic_;
    const int64_t a = t.a, b = t.b;
    if (a > 50 && b > 50) {
        area.inner = (((b - 50) * (b - 50)) >> 8) * (((a - 50) * (a - 50)) >> 8);
        area.middle = (((b - 12) * (b - 12)) >> 8) * (((a - 12) * (a - 12)) >> 8);
        area.outer = ((a * a) >> 8) * ((b * b) >> 8);
    }
    area.s = std::clamp(t.highlight, 0, 255) / 2;
    area.sRest = 256 - area.s;
    area.centreX = GroundCoordinate(t.centreX);
    area.centreY = GroundCoordinate(t.centreY);
    area.cosine = t.cosine == 0 ? -32768 : t.cosine;
    area.sine = t.cosine == 0 ? 0 : t.sine;
    area.a = t.a;
    area.b = t.b;
    area.d = t.d;
}

const LayerCell& CVexorViewSprite::CellForScreen(int32_t x, int32_t y) const {
    const int32_t cx = PositiveMod(int64_t{x} + origin_.x, cacheWidth_);
    const int32_t cy = PositiveMod(int64_t{y} + origin_.y, cacheHeight_);
    return cache_[static_cast<std::size_t>(cy) * cacheWidth_ + cx];
}

LayerCell CVexorViewSprite::CachedCell(int32_t layerX, int32_t layerY) const {
    if (!cache_) return {};
    return cache_[static_cast<std::size_t>(PositiveMod(layerY, cacheHeight_)) * cacheWidth_ +
                  PositiveMod(layerX, cacheWidth_)];
}

int32_t CVexorViewSprite::FogFactorAt(int32_t x, int32_t y) const {
    if (!cache_) return kFullFog;
    const LayerCell& c = CellForScreen(x / kBlock * kBlock, y / kBlock * kBlock);
    return FogFactor(lights_, c.x, c.y);
}

int32_t CVexorViewSprite::TintStrengthAt(int32_t x, int32_t y) const {
    if (!cache_) return 0;
    const LayerCell& c = CellForScreen(x / kBlock * kBlock, y / kBlock * kBlock);
    return TacticTintStrength(tactic_, c.x, c.y);
}

// ---------------------------------------------------------------------------------------------
// Drawing.

// The lights that can reach a row of blocks: those whose disc meets the box of
// the row's ground positions (a light farther off leaves every block's factor
// as it is), in groups of four.
struct CVexorViewSprite::Band {
    SightLightTable lights;
    std::vector<LayerCell> cells;  // the blocks' ground positions
};

void CVexorViewSprite::CullLights(int32_t blockY, int32_t bx0, int32_t bx1, Band& band) const {
    band.cells.resize(static_cast<std::size_t>(bx1 - bx0));
    int32_t hmin = INT32_MAX, hmax = INT32_MIN, vmin = INT32_MAX, vmax = INT32_MIN;
    for (int32_t bx = bx0; bx < bx1; ++bx) {
        const LayerCell c = CellForScreen(bx * kBlock, blockY * kBlock);
        band.cells[static_cast<std::size_t>(bx - bx0)] = c;
        hmin = std::min<int32_t>(hmin, c.x), hmax = std::max<int32_t>(hmax, c.x);
        vmin = std::min<int32_t>(vmin, c.y), vmax = std::max<int32_t>(vmax, c.y);
    }
    SightLightTable& out = band.lights;
    out.count = 0;
    for (int32_t i = 0; i < lights_.count; ++i) {
        const int32_t lx = lights_.xy[2 * i], ly = lights_.xy[2 * i + 1];
        const int64_t dx = std::max({0, hmin - lx, lx - hmax}), dy = std::max({0, vmin - ly, ly - vmax});
        if (dx * dx + dy * dy >= lights_.outer[i]) continue;
        const int32_t k = out.count++;
        out.xy[2 * k] = lights_.xy[2 * i];
        out.xy[2 * k + 1] = lights_.xy[2 * i + 1];
        out.inner[k] = lights_.inner[i];
        out.outer[k] = lights_.outer[i];
    }
    const int32_t first = out.count / 4 * 4;
    for (int32_t i = out.count; i < out.Groups() * 4; ++i) {
        out.xy[2 * i] = out.xy[2 * first];
        out.xy[2 * i + 1] = out.xy[2 * first + 1];
        out.inner[i] = out.inner[first];
        out.outer[i] = out.outer[first];
    }
}

namespace {

#if defined(__SSE2__)
// The fog factor with four lights a step: squared distances on 16-bit lanes
// (positions lie in 0-12800), the inner and outer tests on 32-bit lanes; a
// light whose ramp covers the position is worked out as the plain rule does.
int32_t FogFactorSse2(const SightLightTable& lights, int32_t h, int32_t v) {
    const __m128i hv = _mm_set1_epi32(static_cast<int32_t>(static_cast<uint16_t>(h) |
                                                           static_cast<uint32_t>(static_cast<uint16_t>(v)) << 16));
    int32_t m = kFullFog;
    const int32_t groups = lights.Groups();
    for (int32_t g = 0; g < groups; ++g) {
        const __m128i pos = _mm_load_si128(reinterpret_cast<const __m128i*>(&lights.xy[8 * g]));
        const __m128i d = _mm_sub_epi16(hv, pos);
        const __m128i q = _mm_madd_epi16(d, d);
        const __m128i inner = _mm_load_si128(reinterpret_cast<const __m128i*>(&lights.inner[4 * g]));
        const __m128i outer = _mm_load_si128(reinterpret_cast<const __m128i*>(&lights.outer[4 * g]));
        if (_mm_movemask_epi8(_mm_cmplt_epi32(q, inner)) != 0) return 0;
        const int ramps = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(q, outer)));
        if (ramps == 0) continue;
        alignas(16) int32_t qs[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(qs), q);
        for (int lane = 0; lane < 4; ++lane)
            if (ramps & (1 << lane))
                m = std::min(m, Ramp(qs[lane], lights.inner[4 * g + lane], lights.outer[4 * g + lane]));
    }
    return m;
}

// Four pixels moved towards the fog colour by m, then towards the tint by k.
inline __m128i MixFour(__m128i px, __m128i fogTerm, __m128i fogKeep, __m128i tintTerm, __m128i tintKeep) {
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = _mm_unpacklo_epi8(px, zero), hi = _mm_unpackhi_epi8(px, zero);
    lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(lo, fogKeep), fogTerm), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(hi, fogKeep), fogTerm), 8);
    lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(lo, tintKeep), tintTerm), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(hi, tintKeep), tintTerm), 8);
    return _mm_packus_epi16(lo, hi);
}

// A colour's four bytes on 16-bit lanes, twice (two pixels), times a factor.
inline __m128i ColourTerm(uint32_t colour, int32_t factor) {
    const __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int32_t>(colour)), _mm_setzero_si128());
    return _mm_mullo_epi16(c, _mm_set1_epi16(static_cast<int16_t>(factor)));
}
#endif

}  // namespace

void CVexorViewSprite::Draw(CVexorSurface& target, const VxRect& clip, VxPoint origin) const {
    if (!Screen() || !IsVisible()) return;
    DrawWith(SightRenderer::Automatic, target, clip, origin);
}

void CVexorViewSprite::DrawWith(SightRenderer renderer, CVexorSurface& target, const VxRect& clip,
                                VxPoint origin) const {
    bool sse2 = renderer == SightRenderer::Sse2 || (renderer == SightRenderer::Automatic && GetSse2Flag() != 0);
#if !defined(__SSE2__)
    sse2 = false;
#endif
    DrawRows(sse2, target, clip, origin);
}

void CVexorViewSprite::DrawRows(bool sse2, CVexorSurface& target, const VxRect& clip, VxPoint origin) const {
    if (!cache_ || !target.pixels) return;
    // The area drawn: the clip within the draw area and within the target.
    const int32_t x0 = std::max({clip.x, 0, origin.x}), y0 = std::max({clip.y, 0, origin.y});
    const int32_t x1 = std::min({clip.x + clip.w, drawWidth_, origin.x + target.width});
    const int32_t y1 = std::min({clip.y + clip.h, drawHeight_, origin.y + target.height});
    if (x0 >= x1 || y0 >= y1) return;
    const int32_t bx0 = x0 / kBlock, bx1 = (x1 + kBlock - 1) / kBlock;
    Band band;
    for (int32_t by = y0 / kBlock; by * kBlock < y1; ++by) {
        CullLights(by, bx0, bx1, band);
        const int32_t ry0 = std::max(y0, by * kBlock), ry1 = std::min(y1, by * kBlock + kBlock);
        for (int32_t bx = bx0; bx < bx1; ++bx) {
            const LayerCell c = band.cells[static_cast<std::size_t>(bx - bx0)];
            int32_t m;
#if defined(__SSE2__)
            m = sse2 ? FogFactorSse2(band.lights, c.x, c.y) : FogFactor(band.lights, c.x, c.y);
#else
            m = FogFactor(band.lights, c.x, c.y);
#endif
            const int32_t k = TacticTintStrength(tactic_, c.x, c.y);
            if (m == 0 && k == 0) continue;  // both mixes keep every pixel
            const int32_t rx0 = std::max(x0, bx * kBlock), rx1 = std::min(x1, bx * kBlock + kBlock);
#if defined(__SSE2__)
            const __m128i fogTerm = ColourTerm(fogColour_, m + 1), tintTerm = ColourTerm(tacticColour_, k + 1);
            const __m128i fogKeep = _mm_set1_epi16(static_cast<int16_t>(256 - m));
            const __m128i tintKeep = _mm_set1_epi16(static_cast<int16_t>(256 - k));
#endif
            for (int32_t y = ry0; y < ry1; ++y) {
                uint32_t* row = target.PixelAt(rx0 - origin.x, y - origin.y);
#if defined(__SSE2__)
                if (sse2 && rx1 - rx0 == kBlock) {
                    const __m128i px = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row));
                    _mm_storeu_si128(reinterpret_cast<__m128i*>(row), MixFour(px, fogTerm, fogKeep, tintTerm, tintKeep));
                    continue;
                }
#endif
                for (int32_t x = 0; x < rx1 - rx0; ++x)
                    row[x] = MixTowards(MixTowards(row[x], fogColour_, m), tacticColour_, k);
            }
        }
    }
    MarkSurfaceWritten(target);
}

SightScene CollectSightScene(int32_t (*highlightOf)(int32_t slot)) {
    SightScene scene;
    const CBtlSceneManager* sceneManager = GetBattleScene();
    const UnitManager* units = GetUnitManager();
    if (!sceneManager) return scene;
    const BattleState& s = sceneManager->state;
    const uint32_t visible = s.visibleSideMask;
    const int32_t firstVisible = (visible & 1) ? 0 : 1;
    scene.reveal = s.secretPlan[static_cast<std::size_t>(firstVisible)] == 11 ||
                   (s.firstRulerSlot < 0 && s.lastRulerSlot < 0);
    auto sideVisible = [&](int32_t side) { return (side == 0 || side == 1) && (visible >> side & 1) != 0; };
    auto away = [](const CUnitFormation& u) {
        const int32_t state = u.OrderState();
        return state == 6 || state == 14 || state == 20;
    };
    for (int32_t slot = 0; units && slot < kUnitSlots; ++slot) {
        const CUnitFormation* u = units->GetActiveUnit(slot);
        if (!u || away(*u) || !sideVisible(u->GetSide()) || !u->GetLeaderSoldier()) continue;
        const Vec2 at = u->GetLeaderSoldier()->position;
        scene.units.push_back({at.x >> 10, at.y >> 10, std::max(1, u->sightRange)});
    }
    if (const CBtlObjManager* objects = GetBtlObjManager()) {
        Vec2 at;
        for (const CBtlObjHeadQuarters* hq : objects->headquarters)
            if (hq && sideVisible(hq->GetSide())) {
                hq->GetPosition(at);
                scene.headquarters.push_back({at.x >> 10, at.y >> 10, std::max(1, GetAdjustParamValue(213))});
            }
        for (const CBtlObjFort* fort : objects->forts)
            if (fort && fort->durability > 0 && sideVisible(fort->GetSide())) {
                fort->GetPosition(at);
                scene.forts.push_back({at.x >> 10, at.y >> 10, std::max(1, fort->visionRange)});
            }
    }
    const CUnitFormation* commanded = units ? units->GetCommandUnit() : nullptr;
    const CGameData* db = units ? units->Context().db : nullptr;
    if (commanded && !away(*commanded) && commanded->GetLeaderSoldier() && db) {
        const int32_t id = commanded->GetTacticId();
        const CTactics* tactic =
            id >= 0 ? const_cast<CGameData*>(db)->GetTacticsElement().GetTactics(static_cast<uint32_t>(id)) : nullptr;
        if (tactic) {
            SightTactic& t = scene.tactic;
            t.shown = true;
            t.a = tactic->Get(TacticsField::areaHeight);
            t.b = tactic->Get(TacticsField::areaWidth);
            t.d = tactic->Get(TacticsField::areaDistance);
            const Vec2 at = commanded->GetLeaderSoldier()->position;
            t.centreX = at.x >> 10;
            t.centreY = at.y >> 10;
            t.cosine = commanded->placementFacing.x;
            t.sine = commanded->placementFacing.y;
            t.highlight = highlightOf ? highlightOf(commanded->GetUnitIndex()) : 0;
        }
    }
    return scene;
}

CVexorViewSprite& GetSightOverlay() {
    static CVexorViewSprite overlay;
    return overlay;
}

}  // namespace battle
