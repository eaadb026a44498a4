#include "battle/screen/world/SightOverlay.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdlib>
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
#include "graphics/kernels/VectorState.h"
#include "graphics/sprite/SpriteScreen.h"
#include "graphics/surface/Blit.h"
#include "platform/LargeBlock.h"

namespace battle {

namespace {

constexpr int32_t kBlock = 4;
constexpr int32_t kFullFog = 128;

static_assert((kBlock & (kBlock - 1)) == 0, "the cache's phase rows take a power of two");

int32_t RoundUpToBlock(int32_t v) { return (v + kBlock - 1) / kBlock * kBlock; }

int16_t GroundCoordinate(int32_t v) { return static_cast<int16_t>(std::clamp(v, 0, kGroundExtent)); }

// The light's share of the fog at squared distance q: none inside the inner
// radius, all of it from the outer one on, a straight ramp between.
int32_t Ramp(int64_t q, int32_t inner, int32_t outer) {
    if (q < inner) return 0;
    if (q >= outer) return kFullFog;
    // Between the radii q - inner < outer - inner, which is below 200 x 32767
    // (or 100 x 100): times 128 it fits 32 bits, so the division needs no more.
    const auto above = static_cast<uint32_t>(q - inner), width = static_cast<uint32_t>(int64_t{outer} - inner);
    return static_cast<int32_t>(above * static_cast<uint32_t>(kFullFog) / width);
}

int32_t PositiveMod(int64_t v, int32_t m) {
    const int64_t r = v % m;
    return static_cast<int32_t>(r < 0 ? r + m : r);
}

// One line asked for. Written as a volatile instruction: a loop of nothing but
// prefetches would otherwise be taken for one without effect and dropped.
inline void PrefetchLine(const void* p) {
#if (defined(__GNUC__) || defined(__clang__)) && (defined(__x86_64__) || defined(__i386__))
    asm volatile("prefetcht0 %0" : : "m"(*static_cast<const char*>(p)));
#else
    (void)p;
#endif
}

// Every byte of the pixel moved towards the colour's by `amount` of 256:
// (c x (256 - amount) + f x (amount + 1)) >> 8, two bytes at a time (each sum
// stays below 65536, so no byte spills into the next). Amount 0 keeps the pixel.
uint32_t MixTowards(uint32_t pixel, uint32_t colour, int32_t amount) {
    const uint32_t keep = static_cast<uint32_t>(256 - amount), take = static_cast<uint32_t>(amount + 1);
    const uint32_t rb = ((pixel & 0x00FF00FFu) * keep + (colour & 0x00FF00FFu) * take) >> 8 & 0x00FF00FFu;
    const uint32_t ga = ((pixel >> 8 & 0x00FF00FFu) * keep + (colour >> 8 & 0x00FF00FFu) * take) & 0xFF00FF00u;
    return rb | ga;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// The map view's ground layer.

int32_t MapGroundLayer::Width() const { return view_.GetMapWidth(zoom_); }
int32_t MapGroundLayer::Height() const { return view_.GetMapHeight(zoom_); }

void MapGroundLayer::Row(int32_t y, int32_t x0, int32_t x1, LayerCell* out) const {
    const std::vector<int16_t>& lookup = view_.Tables().lookup;
    const int64_t w = std::max(1, Width()), h = std::max(1, Height());
    if (lookup.size() < static_cast<std::size_t>(kLookupColumns) * kLookupRows * 2) {
        std::fill(out, out + (x1 - x0), LayerCell{});
        return;
    }
    // The look-up row y * 2688 / h / 8, which is y * 336 / h (32 bits hold
    // y * 336 on a layer below 12 million rows), stepped with its remainder
    // from the last row's when the rows come one after another.
    if (y == lastY_ + 1 && h == lastHeight_) {
        lastRowRest_ += 336;
        while (lastRowRest_ >= h) lastRowRest_ -= h, ++lastRow_;
    } else {
        lastHeight_ = h;
        lastRow_ = static_cast<int64_t>(static_cast<uint32_t>(y) * 336u / static_cast<uint32_t>(h));
        lastRowRest_ = static_cast<int64_t>(static_cast<uint32_t>(y) * 336u % static_cast<uint32_t>(h));
    }
    lastY_ = y;
    const std::size_t by = static_cast<std::size_t>(std::clamp<int64_t>(lastRow_, 0, kLookupRows - 1));
    // The look-up column x * 3072 / w / 8 = x * 384 / w, stepped with its
    // remainder instead of a division per pixel (the first column's kept for
    // the next row of the same strip).
    if (x0 != firstX_ || w != firstWidth_) {
        firstX_ = x0;
        firstWidth_ = w;
        firstColumn_ = int64_t{x0} * 384 / w;
        firstRest_ = int64_t{x0} * 384 % w;
    }
    int64_t bx = firstColumn_, rest = firstRest_;
    // Pixel by pixel the column grows by (rest + 384) / w; the pixels that
    // share a column are filled at once.
    LayerCell* to = out;
    for (int32_t left = x1 - x0; left > 0;) {
        const std::size_t column = static_cast<std::size_t>(std::clamp<int64_t>(bx, 0, kLookupColumns - 1));
        const std::size_t i = (column * kLookupRows + by) * 2;
        // The pixels up to and with the one whose step leaves the column.
        const int64_t run = std::max<int64_t>(1, (w - rest + 383) / 384);
        const int32_t n = static_cast<int32_t>(std::min<int64_t>(run, left));
        // The cell as one word, so that it is stored from a register.
        const uint32_t word = static_cast<uint16_t>(lookup[i]) | static_cast<uint32_t>(static_cast<uint16_t>(lookup[i + 1])) << 16;
        for (int32_t k = 0; k < n; ++k) std::memcpy(static_cast<void*>(to + k), &word, sizeof word);
        to += n, left -= n;
        rest += int64_t{384} * n;
        while (rest >= w) rest -= w, ++bx;  // once a full run on any layer at least 384 wide
    }
}

void MapGroundLayer::Rows(int32_t y0, int32_t y1, int32_t x0, int32_t x1, LayerCell* out) const {
    constexpr int32_t kNarrow = 64;
    const std::vector<int16_t>& lookup = view_.Tables().lookup;
    const int32_t count = x1 - x0;
    if (count > kNarrow || lookup.size() < static_cast<std::size_t>(kLookupColumns) * kLookupRows * 2) {
        IGroundLayer::Rows(y0, y1, x0, x1, out);
        return;
    }
    const int64_t w = std::max(1, Width()), h = std::max(1, Height());
    // Each pixel's look-up column x * 384 / w (as Row steps it), once for the strip.
    std::array<uint32_t, kNarrow> column;
    for (int32_t k = 0; k < count; ++k)
        column[static_cast<std::size_t>(k)] = static_cast<uint32_t>(
            std::clamp<int64_t>(int64_t{x0 + k} * 384 / w, 0, kLookupColumns - 1) * kLookupRows * 2);
    // Row y's look-up row y * 336 / h, stepped with its remainder.
    int64_t row = static_cast<int64_t>(static_cast<uint32_t>(y0) * 336u / static_cast<uint32_t>(h));
    int64_t rest = static_cast<int64_t>(static_cast<uint32_t>(y0) * 336u % static_cast<uint32_t>(h));
    const int16_t* table = lookup.data();
    for (int32_t y = y0; y < y1; ++y, out += count) {
        const auto by = static_cast<uint32_t>(std::clamp<int64_t>(row, 0, kLookupRows - 1)) * 2;
        for (int32_t k = 0; k < count; ++k) {
            const int16_t* at = table + column[static_cast<std::size_t>(k)] + by;
            out[k] = {at[0], at[1]};
        }
        rest += 336;
        while (rest >= h) rest -= h, ++row;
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


bool CVexorViewSprite::Create(zngl::IMemoryAllocator* allocator, CVexorDisplayManager* display) {
    Destroy();
    if (!display) display = GetDisplayManager();
    if (!allocator || !display || display->Width() < 1 || display->Height() < 1) {
        GetErrLog().Writef("sight overlay: no %s, the battle goes on without it\n", allocator ? "display" : "allocator");
        return false;
    }
    drawWidth_ = display->Width();
    drawHeight_ = display->Height();
    cacheWidth_ = RoundUpToBlock(std::max(drawWidth_, kCacheWidth));
    cacheHeight_ = RoundUpToBlock(std::max(drawHeight_, kCacheHeight));
    const std::size_t bytes = static_cast<std::size_t>(cacheWidth_) * cacheHeight_ * sizeof(LayerCell);
    cache_ = static_cast<LayerCell*>(allocator->AllocateZeroed(bytes, zngl::kGameTag));
    // Large pages where the system gives them: a scroll's strip writes a few
    // cells on every ring row, each row on a page of its own otherwise.
    if (cache_) platform::AdviseLargePages(cache_, bytes);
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
    shownValid_ = false;
    keptRows_.clear();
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
    keptRows_.clear();
}

void CVexorViewSprite::SetLayer(const IGroundLayer* layer, int32_t layerIndex) {
    if (layer != layer_ || layerIndex != layerIndex_) rebuild_ = 1;
    layer_ = layer;
    layerIndex_ = layerIndex;
}

void CVexorViewSprite::Update(Vec2 origin, const SightScene& scene) {
    marked_.clear();
    SetVisible(enabled_ != 0 && IsCreated());
    if (enabled_ == 0 || !IsCreated()) {
        shownValid_ = false;
        return;
    }
    // Each block's look follows from its cell (the origin and the cache) and
    // its factors (the lights and the tactic area), and the colours.
    const bool whole = !shownValid_ || rebuild_ != 0 || origin.x != shownOrigin_.x || origin.y != shownOrigin_.y ||
                       fogColour_ != shownFog_ || tacticColour_ != shownTactic_;
    origin_ = origin;
    UpdateCache(origin);
    BuildLightTable(scene);
    lastOrigin_ = origin;
    rebuild_ = 0;
    if (whole) {
        ForgetFactors();
        Mark({0, 0, drawWidth_, drawHeight_});
    } else {
        MarkChangedBlocks(shownLights_, shownTacticArea_);
    }
    shownLights_ = lights_;
    shownTacticArea_ = tactic_;
    shownValid_ = true;
    shownOrigin_ = origin;
    shownFog_ = fogColour_;
    shownTactic_ = tacticColour_;
}

void CVexorViewSprite::Mark(const VxRect& r) {
    if (r.w <= 0 || r.h <= 0) return;
    marked_.push_back(r);
    // What may look different there may have other factors.
    ForgetRows(r.y / kBlock, (r.y + r.h + kBlock - 1) / kBlock);
    if (CVexorSpriteScreen* screen = Screen(); screen && IsVisible()) screen->InvalidateBy(*this, r);
}

void CVexorViewSprite::CopyRect(int32_t y0, int32_t y1, int32_t x0, int32_t x1) {
    // Only what the layer holds (an origin past its edge shows nothing there).
    x0 = std::max(x0, 0), y0 = std::max(y0, 0);
    x1 = std::min(x1, layer_->Width()), y1 = std::min(y1, layer_->Height());
    if (x0 >= x1 || y0 >= y1) return;
    const int32_t count = x1 - x0;
    // Where each column's cell lies from its ring row's first (the ring row's
    // cells lie in four phase rows, by the column's phase), made once for the
    // strip; and the cells that begin a memory line, to ask for them ahead.
    constexpr uint32_t kLineCells = 64 / sizeof(LayerCell);
    const int32_t planeW = cacheWidth_ / kBlock;
    stripOffsets_.resize(static_cast<std::size_t>(count));
    stripLines_.clear();
    for (int32_t k = 0, col = PositiveMod(x0, cacheWidth_); k < count; ++k) {
        const auto offset = static_cast<uint32_t>((col & (kBlock - 1)) * planeW + col / kBlock);
        stripOffsets_[static_cast<std::size_t>(k)] = offset;
        if (stripLines_.size() < 4 * kBlock + 8) {
            bool known = false;
            for (const uint32_t line : stripLines_) known = known || line / kLineCells == offset / kLineCells;
            if (!known) stripLines_.push_back(offset);
        }
        if (++col == cacheWidth_) col = 0;
    }
    // Wide strips find their lines themselves; narrow ones are asked for ahead.
    const bool askAhead = stripLines_.size() < 4 * kBlock + 8;
    // The layer's cells in bands of rows (at most 64 KB of them at a time).
    const int32_t bandRows = std::max<int32_t>(1, (int32_t{16} << 10) / count);
    rowBuffer_.resize(static_cast<std::size_t>(std::min(bandRows, y1 - y0)) * static_cast<std::size_t>(count));
    constexpr int32_t kRowsAhead = 8;
    if (askAhead)
        for (int32_t y = y0; y < y1 && y < y0 + kRowsAhead; ++y) PrefetchStripRow(PositiveMod(y, cacheHeight_));
    int32_t ringRow = PositiveMod(y0, cacheHeight_);
    int32_t aheadRow = PositiveMod(int64_t{y0} + kRowsAhead, cacheHeight_);  // the ring row kRowsAhead below
    const uint32_t* offsets = stripOffsets_.data();
    for (int32_t band = y0; band < y1; band += bandRows) {
        const int32_t bandEnd = std::min(y1, band + bandRows);
        layer_->Rows(band, bandEnd, x0, x1, rowBuffer_.data());
        const LayerCell* from = rowBuffer_.data();
        for (int32_t y = band; y < bandEnd; ++y, from += count) {
            if (askAhead && y + kRowsAhead < y1) PrefetchStripRow(aheadRow);
            if (++aheadRow == cacheHeight_) aheadRow = 0;
            LayerCell* to = cache_ + CellIndex(0, ringRow);
            for (int32_t k = 0; k < count; ++k) to[offsets[k]] = {GroundCoordinate(from[k].x), GroundCoordinate(from[k].y)};
            if (++ringRow == cacheHeight_) ringRow = 0;
        }
    }
    lastCopied_ += int64_t{count} * (y1 - y0);
}

void CVexorViewSprite::PrefetchStripRow(int32_t cy) const {
    const LayerCell* row = cache_ + CellIndex(0, cy);
    for (const uint32_t offset : stripLines_) PrefetchLine(row + offset);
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
    // New cells under the window: the rows' factors follow from them.
    if (lastCopied_ > 0) ForgetFactors();
}

void CVexorViewSprite::BuildLights(const SightScene& scene) {
    BuildLightTable(scene);
    ForgetFactors();
}

void CVexorViewSprite::ForgetFactors() const {
    for (KeptRow& row : keptRows_) row.renderer = 0;
}

void CVexorViewSprite::ForgetRows(int32_t by0, int32_t by1) const {
    by0 = std::max(by0, 0), by1 = std::min(by1, static_cast<int32_t>(keptRows_.size()));
    for (int32_t by = by0; by < by1; ++by) keptRows_[static_cast<std::size_t>(by)].renderer = 0;
}

int32_t CVexorViewSprite::KeptRows() const {
    return static_cast<int32_t>(std::count_if(keptRows_.begin(), keptRows_.end(), [](const KeptRow& r) { return r.renderer != 0; }));
}

void CVexorViewSprite::BuildLightTable(const SightScene& scene) {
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

std::size_t CVexorViewSprite::CellIndex(int32_t cx, int32_t cy) const {
    const auto phase = static_cast<std::size_t>((cy & (kBlock - 1)) * kBlock + (cx & (kBlock - 1)));
    const auto blockRow = static_cast<std::size_t>(cy / kBlock);
    return ((blockRow * kBlock * kBlock + phase) * static_cast<std::size_t>(cacheWidth_ / kBlock)) + static_cast<std::size_t>(cx / kBlock);
}

const LayerCell& CVexorViewSprite::CellForScreen(int32_t x, int32_t y) const {
    const int32_t cx = PositiveMod(int64_t{x} + origin_.x, cacheWidth_);
    const int32_t cy = PositiveMod(int64_t{y} + origin_.y, cacheHeight_);
    return cache_[CellIndex(cx, cy)];
}

LayerCell CVexorViewSprite::CachedCell(int32_t layerX, int32_t layerY) const {
    if (!cache_) return {};
    return cache_[CellIndex(PositiveMod(layerX, cacheWidth_), PositiveMod(layerY, cacheHeight_))];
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

// The box of a set of ground positions.
struct CVexorViewSprite::GroundBox {
    int32_t hmin = INT32_MAX, hmax = INT32_MIN, vmin = INT32_MAX, vmax = INT32_MIN;
    void Add(const LayerCell& c) {
        hmin = std::min<int32_t>(hmin, c.x), hmax = std::max<int32_t>(hmax, c.x);
        vmin = std::min<int32_t>(vmin, c.y), vmax = std::max<int32_t>(vmax, c.y);
    }
    void Add(const GroundBox& b) {
        hmin = std::min(hmin, b.hmin), hmax = std::max(hmax, b.hmax);
        vmin = std::min(vmin, b.vmin), vmax = std::max(vmax, b.vmax);
    }
};

namespace {

using GroundBox = CVexorViewSprite::GroundBox;

// The box of n cells (n > 0), four at a time on 16-bit lanes where SSE2 is there.
GroundBox BoxOf(const LayerCell* cells, int32_t n) {
    GroundBox box;
#if defined(__SSE2__)
    static_assert(sizeof(LayerCell) == 4);
    if (n >= 4) {
        const auto at = [cells](int32_t i) { return _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + i)); };
        __m128i lo = at(0), hi = lo, lo2 = lo, hi2 = lo;
        int32_t i = 4;
        // Eight cells a step in two pairs of registers, then the rest four at a time.
        for (; i + 8 <= n; i += 8) {
            const __m128i a = at(i), b = at(i + 4);
            lo = _mm_min_epi16(lo, a), hi = _mm_max_epi16(hi, a);
            lo2 = _mm_min_epi16(lo2, b), hi2 = _mm_max_epi16(hi2, b);
        }
        lo = _mm_min_epi16(lo, lo2), hi = _mm_max_epi16(hi, hi2);
        for (; i < n; i += 4) {
            // The last four may overlap the ones before: the box is the same.
            const __m128i v = at(std::min(i, n - 4));
            lo = _mm_min_epi16(lo, v);
            hi = _mm_max_epi16(hi, v);
        }
        lo = _mm_min_epi16(lo, _mm_shuffle_epi32(lo, _MM_SHUFFLE(1, 0, 3, 2)));
        lo = _mm_min_epi16(lo, _mm_shuffle_epi32(lo, _MM_SHUFFLE(2, 3, 0, 1)));
        hi = _mm_max_epi16(hi, _mm_shuffle_epi32(hi, _MM_SHUFFLE(1, 0, 3, 2)));
        hi = _mm_max_epi16(hi, _mm_shuffle_epi32(hi, _MM_SHUFFLE(2, 3, 0, 1)));
        const uint32_t l = static_cast<uint32_t>(_mm_cvtsi128_si32(lo)), h = static_cast<uint32_t>(_mm_cvtsi128_si32(hi));
        box.hmin = static_cast<int16_t>(l & 0xFFFFu), box.vmin = static_cast<int16_t>(l >> 16);
        box.hmax = static_cast<int16_t>(h & 0xFFFFu), box.vmax = static_cast<int16_t>(h >> 16);
        return box;
    }
#endif
    for (int32_t i = 0; i < n; ++i) box.Add(cells[i]);
    return box;
}

}  // namespace

// The lights that can reach a row of blocks: those whose disc meets the box of
// the row's ground positions (a light farther off leaves every block's factor
// as it is), in groups of four.
namespace {
#if defined(__SSE2__)
// One light's terms on every lane, made once for a row of blocks.
struct LightLanes {
    __m128i pos;    // the ground position, both axes on 16-bit lanes
    __m128i inner;  // the squared radii
    __m128i outer;
    __m128d width;  // outer - inner
};
#endif
}  // namespace

struct CVexorViewSprite::Band {
    std::vector<LayerCell> cells;  // the row's blocks' ground positions
    SightLightTable rowLights;     // the lights that reach the row
    SightLightTable lights;        // the lights that reach the run of blocks (plain renderer)
#if defined(__SSE2__)
    // The SSE2 renderer's: the row's lights' lane terms, and which of them reach the run.
    LightLanes rowLanes[SightLightTable::kMaxLights];
    uint64_t runLights = 0;
#endif
    std::vector<int16_t> fog, tint;  // each block's factors m and k
    std::vector<GroundBox> boxes;    // each run's ground positions' box
    std::vector<FactorSpan>* spans = nullptr;  // in order; neighbours differ in m or k
    // Blocks [b0, b1) with the factors m and k, joined to the last span when
    // that ends at b0 with the same factors.
    void AddSpan(int32_t b0, int32_t b1, int32_t m, int32_t k) {
        std::vector<FactorSpan>& to = *spans;
        if (!to.empty() && to.back().b1 == b0 && to.back().m == m && to.back().k == k) {
            to.back().b1 = b1;
            return;
        }
        to.push_back({b0, b1, m, k});
    }
    // Blocks [b0, b0 + n) with their factors (no tint: k 0 for all), each
    // stretch of equal factors one span. Where SSE2 is there, eight blocks at a
    // time are compared with the ones before them, and only the blocks that
    // differ begin a span.
    void AddSpans(bool sse2, int32_t b0, int32_t n, const int16_t* m, const int16_t* k) {
        int32_t start = 0;
        const auto split = [&](int32_t j) {
            AddSpan(b0 + start, b0 + j, m[start], k ? k[start] : 0);
            start = j;
        };
        int32_t j = 1;
#if defined(__SSE2__)
        // The blocks from `at` to at + 7 that differ from the ones before,
        // those before `from` left out: two mask bits a block, the low one of
        // each that differs.
        const auto differing = [&](int32_t at, int32_t from) {
            __m128i same = _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(m + at)),
                                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + at - 1)));
            if (k)
                same = _mm_and_si128(same, _mm_cmpeq_epi16(_mm_loadu_si128(reinterpret_cast<const __m128i*>(k + at)),
                                                           _mm_loadu_si128(reinterpret_cast<const __m128i*>(k + at - 1))));
            return ~static_cast<uint32_t>(_mm_movemask_epi8(same)) & (0x5555u << (2 * (from - at)) & 0x5555u);
        };
        if (sse2 && n >= 9) {
            for (; j + 8 <= n; j += 8)
                for (uint32_t d = differing(j, j); d != 0; d &= d - 1) split(j + std::countr_zero(d) / 2);
            // The last blocks by the eight that end the run.
            if (j < n) {
                for (uint32_t d = differing(n - 8, j); d != 0; d &= d - 1) split(n - 8 + std::countr_zero(d) / 2);
                j = n;
            }
        }
#else
        (void)sse2;
#endif
        for (; j < n; ++j)
            if (m[j] != m[j - 1] || (k && k[j] != k[j - 1])) split(j);
        AddSpan(b0 + start, b0 + n, m[start], k ? k[start] : 0);
    }
};

namespace {

// Whether the tactic area can tint a block whose ground lies in the box: false
// only where every such block surely has the value 256 (no tint). The bound
// is loose by a few units on every step (the truncations of the rotation and
// the scales), so it never drops a block that the rule tints.
bool TacticMayReach(const SightTacticArea& area, int64_t length, int32_t hmin, int32_t hmax, int32_t vmin,
                    int32_t vmax) {
    if (area.outer == 0) return false;
    const int64_t dx = std::max({0, hmin - area.centreX, area.centreX - hmax});
    const int64_t dy = std::max({0, vmin - area.centreY, area.centreY - vmax});
    const int64_t r = IntVectorLength(static_cast<int32_t>(dx), static_cast<int32_t>(dy));
    const int64_t rho = r * length / 32768 - std::abs(int64_t{area.d}) - 4;
    if (rho <= 0) return true;
    const int64_t sum = std::min(area.a, area.b) * rho / 256 - 4;  // a lower bound of |u| + |t|
    return sum <= 0 || sum * sum / 2 <= area.outer;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// What an update changed.

namespace {

bool SameLight(const SightLightTable& a, const SightLightTable& b, int32_t i) {
    return a.xy[2 * i] == b.xy[2 * i] && a.xy[2 * i + 1] == b.xy[2 * i + 1] && a.inner[i] == b.inner[i] &&
           a.outer[i] == b.outer[i];
}

}  // namespace

// A disc a changed light lights (or lit), and the display blocks found in it.
struct CVexorViewSprite::ChangedDisc {
    int32_t x = 0, y = 0;
    int64_t outer;  // squared radius: the light leaves every factor from it on as it is
    int32_t bx0 = INT32_MAX, by0 = INT32_MAX, bx1 = INT32_MIN, by1 = INT32_MIN;
    // Blocks first-last of rows top-bottom.
    void Take(int32_t first, int32_t last, int32_t top, int32_t bottom) {
        bx0 = std::min(bx0, first), bx1 = std::max(bx1, last);
        by0 = std::min(by0, top), by1 = std::max(by1, bottom);
    }
};

// Here, where the member lists' element types are complete.
CVexorViewSprite::CVexorViewSprite() = default;
CVexorViewSprite::~CVexorViewSprite() { Destroy(); }

void CVexorViewSprite::MarkChangedBlocks(const SightLightTable& before, const SightTacticArea& tacticBefore) {
    // A light that moved, grew, came or went changes the factor only where its
    // old or its new disc reaches: elsewhere the smallest of the others' ramps
    // is the factor before and after.
    // The buffers are the sprite's, kept from frame to frame.
    std::vector<ChangedDisc>& discs = markDiscs_;
    discs.clear();
    for (int32_t i = 0; i < std::max(before.count, lights_.count); ++i) {
        const bool was = i < before.count, is = i < lights_.count;
        if (was && is && SameLight(before, lights_, i)) continue;
        if (was) discs.push_back({before.xy[2 * i], before.xy[2 * i + 1], before.outer[i]});
        if (is) discs.push_back({lights_.xy[2 * i], lights_.xy[2 * i + 1], lights_.outer[i]});
    }
    const bool tacticChanged = !(tacticBefore == tactic_);
    if (discs.empty() && !tacticChanged) return;

    // Band by band of kBandRows rows of blocks, run by run of kRun blocks: a
    // run whose box of ground positions a changed disc meets, or the old or new
    // tactic area may reach, is taken whole (more than changed, never less).
    constexpr int32_t kRun = 16, kBandRows = 4;
    const int32_t blocksX = (drawWidth_ + kBlock - 1) / kBlock, blocksY = (drawHeight_ + kBlock - 1) / kBlock;
    const int32_t runs = (blocksX + kRun - 1) / kRun;
    const int64_t lengthBefore = IntVectorLength(tacticBefore.cosine, tacticBefore.sine);
    const int64_t lengthNow = IntVectorLength(tactic_.cosine, tactic_.sine);
    const auto meets = [](const ChangedDisc& c, const GroundBox& box) {
        const int64_t dx = std::max({0, box.hmin - c.x, c.x - box.hmax});
        const int64_t dy = std::max({0, box.vmin - c.y, c.y - box.vmax});
        return dx * dx + dy * dy < c.outer;
    };
    const auto tints = [&](const GroundBox& box) {
        return tacticChanged && (TacticMayReach(tacticBefore, lengthBefore, box.hmin, box.hmax, box.vmin, box.vmax) ||
                                 TacticMayReach(tactic_, lengthNow, box.hmin, box.hmax, box.vmin, box.vmax));
    };
    ChangedDisc tinted;
    std::vector<LayerCell>& cells = markCells_;
    std::vector<int32_t>& reaching = markReaching_;
    std::vector<GroundBox>& runBoxes = markBoxes_;
    for (int32_t by = 0; by < blocksY; by += kBandRows) {
        const int32_t last = std::min(blocksY, by + kBandRows) - 1;
        runBoxes.assign(static_cast<std::size_t>(runs), GroundBox{});
        GroundBox bandBox;
        for (int32_t row = by; row <= last; ++row) {
            FillCells(row, 0, blocksX, cells);
            for (int32_t r = 0; r < runs; ++r) {
                const int32_t first = r * kRun;
                runBoxes[static_cast<std::size_t>(r)].Add(
                    BoxOf(&cells[static_cast<std::size_t>(first)], std::min(kRun, blocksX - first)));
            }
        }
        for (const GroundBox& box : runBoxes) bandBox.Add(box);
        reaching.clear();
        for (std::size_t d = 0; d < discs.size(); ++d)
            if (meets(discs[d], bandBox)) reaching.push_back(static_cast<int32_t>(d));
        const bool bandTint = tints(bandBox);
        if (reaching.empty() && !bandTint) continue;
        for (int32_t r = 0; r < runs; ++r) {
            const GroundBox& box = runBoxes[static_cast<std::size_t>(r)];
            const int32_t first = r * kRun, end = std::min(blocksX, first + kRun) - 1;
            for (const int32_t d : reaching) {
                ChangedDisc& disc = discs[static_cast<std::size_t>(d)];
                if (meets(disc, box)) disc.Take(first, end, by, last);
            }
            if (bandTint && tints(box)) tinted.Take(first, end, by, last);
        }
    }
    discs.push_back(tinted);
    for (const ChangedDisc& d : discs) {
        if (d.bx0 > d.bx1) continue;
        const int32_t x0 = d.bx0 * kBlock, y0 = d.by0 * kBlock;
        const int32_t x1 = std::min(drawWidth_, (d.bx1 + 1) * kBlock), y1 = std::min(drawHeight_, (d.by1 + 1) * kBlock);
        Mark({x0, y0, x1 - x0, y1 - y0});
    }
}

// ---------------------------------------------------------------------------------------------

void CVexorViewSprite::FillCells(int32_t blockY, int32_t bx0, int32_t bx1, std::vector<LayerCell>& cells) const {
    cells.resize(static_cast<std::size_t>(bx1 - bx0));
    // The row's blocks share one phase: they lie side by side in its plane.
    const int32_t cy = PositiveMod(int64_t{blockY} * kBlock + origin_.y, cacheHeight_);
    const int32_t cx = PositiveMod(int64_t{bx0} * kBlock + origin_.x, cacheWidth_);
    const LayerCell* row = cache_ + CellIndex(cx & (kBlock - 1), cy);
    const int32_t planeW = cacheWidth_ / kBlock;
    int32_t col = cx / kBlock;
    LayerCell* out = cells.data();
    for (int32_t left = bx1 - bx0; left > 0;) {
        const int32_t n = std::min(left, planeW - col);  // up to the ring's wrap
        std::copy_n(row + col, n, out);
        out += n, left -= n;
        col = 0;
    }
}

namespace {

// The last group of four filled with copies of its first light (the three
// places after the last light are written whether or not the group is full:
// the table has room past its 40 lights).
void PadLastGroup(SightLightTable& t) {
    static_assert(SightLightTable::kMaxLights + 3 <= SightLightTable::kRoom);
    const std::size_t first = static_cast<std::size_t>(t.count / 4 * 4), end = static_cast<std::size_t>(t.count);
    const int16_t x = t.xy[2 * first], y = t.xy[2 * first + 1];
    const int32_t inner = t.inner[first], outer = t.outer[first];
    for (std::size_t i = end; i < end + 3; ++i) {
        t.xy[2 * i] = x;
        t.xy[2 * i + 1] = y;
        t.inner[i] = inner;
        t.outer[i] = outer;
    }
}

// The lights of `from` whose disc meets the box (a light farther off leaves
// every factor there as it is), in groups of four; allLit when one light's
// inner disc holds the whole box (every factor there is 0).
void CullLightsTo(const SightLightTable& from, const GroundBox& box, SightLightTable& out, bool& allLit) {
    // Ground positions and box edges lie in 0-12800 and radii below 32768, so
    // every square and sum here stays within 32 bits. Each light is written
    // at the next place and kept by counting it, without a branch.
    int32_t count = 0;
    bool lit = false;
    for (int32_t i = 0; i < from.count; ++i) {
        const int32_t lx = from.xy[2 * i], ly = from.xy[2 * i + 1];
        const int32_t dx = std::max({0, box.hmin - lx, lx - box.hmax}), dy = std::max({0, box.vmin - ly, ly - box.vmax});
        const int32_t fx = std::max(std::abs(box.hmin - lx), std::abs(box.hmax - lx));
        const int32_t fy = std::max(std::abs(box.vmin - ly), std::abs(box.vmax - ly));
        const bool meets = dx * dx + dy * dy < from.outer[i];
        lit |= meets && fx * fx + fy * fy < from.inner[i];
        out.xy[2 * count] = static_cast<int16_t>(lx);
        out.xy[2 * count + 1] = static_cast<int16_t>(ly);
        out.inner[count] = from.inner[i];
        out.outer[count] = from.outer[i];
        count += meets ? 1 : 0;
    }
    out.count = count;
    allLit = lit;
    PadLastGroup(out);
}

#if defined(__SSE2__)
namespace {
// The box's corners as lane pairs (each point's two axes side by side).
struct LightBoxLanes {
    __m128i lo, hi, zero;
    explicit LightBoxLanes(const GroundBox& box) {
        const auto pair = [](int32_t h, int32_t v) {
            return _mm_set1_epi32(static_cast<int32_t>(static_cast<uint16_t>(h) | static_cast<uint32_t>(static_cast<uint16_t>(v)) << 16));
        };
        lo = pair(box.hmin, box.vmin), hi = pair(box.hmax, box.vmax), zero = _mm_setzero_si128();
    }
};

// Lights i..i+3 of `from`: which of them meet the box (bit per light), and into `lit`
// those that light all of it. The distances on 16-bit lanes, their squared sums on
// 32-bit lanes.
int LightsMeetingGroupSse2(const SightLightTable& from, int32_t i, const LightBoxLanes& b, int& lit) {
    const __m128i xy = _mm_load_si128(reinterpret_cast<const __m128i*>(&from.xy[2 * static_cast<std::size_t>(i)]));
    const __m128i below = _mm_sub_epi16(b.lo, xy), above = _mm_sub_epi16(xy, b.hi);
    const __m128i d = _mm_max_epi16(_mm_max_epi16(below, above), b.zero);
    // The farther edge on each axis: the larger of |lo - xy| and |hi - xy|.
    const __m128i f = _mm_max_epi16(_mm_max_epi16(below, _mm_sub_epi16(b.zero, below)),
                                    _mm_max_epi16(above, _mm_sub_epi16(b.zero, above)));
    const __m128i nearSq = _mm_madd_epi16(d, d), farSq = _mm_madd_epi16(f, f);
    const __m128i outer = _mm_load_si128(reinterpret_cast<const __m128i*>(&from.outer[static_cast<std::size_t>(i)]));
    const __m128i inner = _mm_load_si128(reinterpret_cast<const __m128i*>(&from.inner[static_cast<std::size_t>(i)]));
    const int valid = from.count - i >= 4 ? 0xF : (1 << (from.count - i)) - 1;
    const int meets = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(nearSq, outer))) & valid;
    lit |= meets & _mm_movemask_ps(_mm_castsi128_ps(_mm_cmplt_epi32(farSq, inner)));
    return meets;
}
}  // namespace

// The same, four lights a step.
void CullLightsToSse2(const SightLightTable& from, const GroundBox& box, SightLightTable& out, bool& allLit) {
    const LightBoxLanes lanes(box);
    int32_t count = 0;
    int lit = 0;
    for (int32_t i = 0; i < from.count; i += 4) {
        const int meets = LightsMeetingGroupSse2(from, i, lanes, lit);
        if (meets == 0) continue;
        for (int lane = 0; lane < 4; ++lane) {
            const std::size_t at = static_cast<std::size_t>(count), from_i = static_cast<std::size_t>(i + lane);
            out.xy[2 * at] = from.xy[2 * from_i];
            out.xy[2 * at + 1] = from.xy[2 * from_i + 1];
            out.inner[at] = from.inner[from_i];
            out.outer[at] = from.outer[from_i];
            count += meets >> lane & 1;
        }
    }
    out.count = count;
    allLit = lit != 0;
    PadLastGroup(out);
}

// Which lights of `from` (bit i: light i) meet the box, as CullLightsToSse2
// finds them, and allLit as it gives it.
uint64_t LightsMeetingSse2(const SightLightTable& from, const GroundBox& box, bool& allLit) {
    const LightBoxLanes lanes(box);
    uint64_t meeting = 0;
    int lit = 0;
    for (int32_t i = 0; i < from.count; i += 4)
        meeting |= static_cast<uint64_t>(LightsMeetingGroupSse2(from, i, lanes, lit)) << i;
    allLit = lit != 0;
    return meeting;
}

// The lane terms of every light of the table.
void MakeLightLanes(const SightLightTable& lights, LightLanes* lanes) {
    const int32_t count = std::min(lights.count, SightLightTable::kMaxLights);
    for (int32_t i = 0; i < count; ++i) {
        const int32_t pos = static_cast<int32_t>(static_cast<uint16_t>(lights.xy[2 * i]) |
                                                 static_cast<uint32_t>(static_cast<uint16_t>(lights.xy[2 * i + 1])) << 16);
        lanes[i] = {_mm_set1_epi32(pos), _mm_set1_epi32(lights.inner[i]), _mm_set1_epi32(lights.outer[i]),
                    _mm_set1_pd(static_cast<double>(int64_t{lights.outer[i]} - lights.inner[i]))};
    }
}
#endif

void CullLights(bool sse2, const SightLightTable& from, const GroundBox& box, SightLightTable& out, bool& allLit) {
#if defined(__SSE2__)
    if (sse2) {
        CullLightsToSse2(from, box, out, allLit);
        return;
    }
#endif
    (void)sse2;
    CullLightsTo(from, box, out, allLit);
}

}  // namespace

namespace {

#if defined(__SSE2__)
// Cells j..j+3 of a row of n: a cell's two coordinates are one 32-bit lane as they lie;
// the last group of a row that is not full repeats its last cell.
inline __m128i LoadCellGroupSse2(const LayerCell* cells, int32_t j, int32_t n) {
    static_assert(sizeof(LayerCell) == 4 && offsetof(LayerCell, y) == 2);
    if (j + 4 <= n) return _mm_loadu_si128(reinterpret_cast<const __m128i*>(cells + j));
    alignas(16) LayerCell packed[4];
    for (int lane = 0; lane < 4; ++lane) packed[lane] = cells[std::min(j + lane, n - 1)];
    return _mm_load_si128(reinterpret_cast<const __m128i*>(packed));
}

// The fog factors of n blocks, four blocks a step: each light's squared
// distances to the four on 16-bit lanes, its tests and its ramp on 32-bit
// lanes, the four factors kept in a register. The ramp's quotient is taken in
// double precision, which gives the plain rule's integer quotient exactly:
// its dividend (below 2^31) and divisor (at least 1) are exact doubles, and an
// inexact quotient lies at least 1/divisor (2^-31) from the next integer,
// far more than the division's rounding (2^-46 at quotients below 128). The
// lights are those of `lanes` whose bits `lights` sets. out has room for n
// rounded up to a multiple of four.
void FogFactorsSse2(const LightLanes* lanes, uint64_t lights, const LayerCell* cells, int32_t n, int16_t* out) {
    const __m128i full = _mm_set1_epi32(kFullFog);
    for (int32_t j = 0; j < n; j += 4) {
        const __m128i hv = LoadCellGroupSse2(cells, j, n);
        __m128i m = full;
        __m128i litLanes = _mm_setzero_si128();  // lanes whose factor is 0, all ones
        int lit = 0;
        for (uint64_t rest = lights; rest != 0 && lit != 0xF; rest &= rest - 1) {
            const LightLanes& light = lanes[std::countr_zero(rest)];
            const __m128i d = _mm_sub_epi16(hv, light.pos);
            const __m128i q = _mm_madd_epi16(d, d);
            const __m128i inner = light.inner;
            const __m128i inside = _mm_cmplt_epi32(q, inner);
            litLanes = _mm_or_si128(litLanes, inside);
            lit = _mm_movemask_ps(_mm_castsi128_ps(litLanes));
            // The lanes on this light's ramp: past its inner radius, short of its outer one.
            const __m128i onRamp = _mm_andnot_si128(inside, _mm_cmplt_epi32(q, light.outer));
            if ((_mm_movemask_ps(_mm_castsi128_ps(onRamp)) & ~lit) == 0) continue;
            // (q - inner) x 128 / (outer - inner) on the ramp's lanes (below 2^31 there).
            const __m128i above = _mm_slli_epi32(_mm_sub_epi32(q, inner), 7);
            const __m128d width = light.width;
            const __m128i low = _mm_cvttpd_epi32(_mm_div_pd(_mm_cvtepi32_pd(above), width));
            const __m128i high = _mm_cvttpd_epi32(_mm_div_pd(_mm_cvtepi32_pd(_mm_shuffle_epi32(above, _MM_SHUFFLE(1, 0, 3, 2))), width));
            const __m128i ramp = _mm_or_si128(_mm_and_si128(onRamp, _mm_unpacklo_epi64(low, high)), _mm_andnot_si128(onRamp, full));
            // The smaller of the two on each lane.
            const __m128i smaller = _mm_cmplt_epi32(ramp, m);
            m = _mm_or_si128(_mm_and_si128(smaller, ramp), _mm_andnot_si128(smaller, m));
        }
        // The four factors at once (out has room for a whole last group).
        const __m128i factors = _mm_andnot_si128(litLanes, m);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j), _mm_packs_epi32(factors, factors));
    }
}

// Whether TintStrengthsSse2 takes the area: its facing's parts fit 16-bit
// lanes, its scales and offset lie within +-32767.
bool TintLanesFit(const SightTacticArea& area) {
    const auto within = [](int32_t v, int32_t lo, int32_t hi) { return v >= lo && v <= hi; };
    return area.outer != 0 && within(area.cosine, -32768, 32767) && within(area.sine, -32768, 32767) &&
           within(area.a, 0, 32767) && within(area.b, 0, 32767) && within(area.d, -32767, 32767);
}

// TacticTintStrength of n blocks (an area TintLanesFit takes), four a step.
// Every term is the rule's exactly: the ground lies within 0-12800, so the
// rotation's two sums (below 2^30) come from madd_epi16 and, divided by 32768
// (towards zero), fit 16 bits; the scales' products and the offset's b x d
// stay below 2^31; u and t lie below 2^23, so their squares' sum and the three
// radii (below 2^46) are exact doubles, and each ramp's quotient, a dividend
// below 2^53 over its divisor, is the rule's integer quotient (as in
// FogFactorsSse2). out has room for n rounded up to a multiple of four.
void TintStrengthsSse2(const SightTacticArea& area, const LayerCell* cells, int32_t n, int16_t* out) {
    static_assert(kGroundExtent <= 16384, "ground differences and their negations fit 16-bit lanes");
    const auto pair16 = [](int32_t lo, int32_t hi) {
        return _mm_set1_epi32(static_cast<int32_t>(static_cast<uint16_t>(lo) | static_cast<uint32_t>(static_cast<uint16_t>(hi)) << 16));
    };
    const __m128i centre = pair16(area.centreX, area.centreY);
    const __m128i facing = pair16(area.sine, area.cosine);  // (sine, cosine) on each lane's two halves
    const __m128i scaleA = _mm_set1_epi32(area.a & 0xFFFF), scaleB = _mm_set1_epi32(area.b & 0xFFFF);
    const __m128i offsetB = _mm_set1_epi32(area.b * area.d);
    const __m128i negateHigh = _mm_set1_epi32(static_cast<int32_t>(0xFFFF0000u));
    const __m128i low16 = _mm_set1_epi32(0xFFFF);
    const __m128d inner = _mm_set1_pd(static_cast<double>(area.inner)), middle = _mm_set1_pd(static_cast<double>(area.middle));
    const __m128d outer = _mm_set1_pd(static_cast<double>(area.outer));
    const __m128d width1 = _mm_set1_pd(static_cast<double>(std::max<int64_t>(1, area.middle - area.inner)));
    const __m128d width2 = _mm_set1_pd(static_cast<double>(std::max<int64_t>(1, area.outer - area.middle)));
    const __m128d scale = _mm_set1_pd(128.0);
    // The rule's value of two lanes (as doubles) from their u and t; the
    // ramps' quotients only where a lane lies on one.
    const auto value = [&](__m128i u, __m128i t) {
        const __m128d du = _mm_cvtepi32_pd(u), dt = _mm_cvtepi32_pd(t);
        const __m128d q = _mm_add_pd(_mm_mul_pd(du, du), _mm_mul_pd(dt, dt));
        const __m128d belowInner = _mm_cmplt_pd(q, inner), belowMiddle = _mm_cmplt_pd(q, middle), belowOuter = _mm_cmplt_pd(q, outer);
        __m128d v = _mm_andnot_pd(belowOuter, _mm_set1_pd(256.0));
        if (_mm_movemask_pd(_mm_andnot_pd(belowMiddle, belowOuter)) != 0) {
            const __m128d second = _mm_add_pd(
                scale, _mm_cvtepi32_pd(_mm_cvttpd_epi32(_mm_div_pd(_mm_mul_pd(_mm_sub_pd(q, middle), scale), width2))));
            v = _mm_or_pd(_mm_and_pd(belowOuter, second), v);
        }
        if (_mm_movemask_pd(_mm_andnot_pd(belowInner, belowMiddle)) != 0) {
            const __m128d first = _mm_cvtepi32_pd(_mm_cvttpd_epi32(_mm_div_pd(_mm_mul_pd(_mm_sub_pd(q, inner), scale), width1)));
            v = _mm_or_pd(_mm_and_pd(belowMiddle, first), _mm_andnot_pd(belowMiddle, v));
        }
        return _mm_cvttpd_epi32(_mm_andnot_pd(belowInner, v));  // 0 below the inner radius
    };
    const auto select = [](__m128i mask, __m128i a, __m128i b) { return _mm_or_si128(_mm_and_si128(mask, a), _mm_andnot_si128(mask, b)); };
    const __m128i s = _mm_set1_epi32(area.s), sRest = _mm_set1_epi32(area.sRest);
    const __m128i c32 = _mm_set1_epi32(32), c128 = _mm_set1_epi32(128), c256 = _mm_set1_epi32(256);
    for (int32_t j = 0; j < n; j += 4) {
        const __m128i hv = LoadCellGroupSse2(cells, j, n);
        // (dx, dy) = centre - ground on each lane's halves, and (dx, -dy).
        const __m128i d = _mm_sub_epi16(centre, hv);
        const __m128i dNeg = _mm_sub_epi16(_mm_xor_si128(d, negateHigh), negateHigh);  // dy negated: (dx, -dy)
        // (dy, dx): the halves swapped.
        const __m128i dSwap = _mm_or_si128(_mm_srli_epi32(d, 16), _mm_slli_epi32(d, 16));
        const auto towardsZero = [](__m128i x) {  // x / 32768, truncated
            return _mm_srai_epi32(_mm_add_epi32(x, _mm_and_si128(_mm_srai_epi32(x, 31), _mm_set1_epi32(0x7FFF))), 15);
        };
        const __m128i across = towardsZero(_mm_madd_epi16(dNeg, facing));  // (sine dx - cosine dy) / 32768
        const __m128i along = towardsZero(_mm_madd_epi16(dSwap, facing));  // (sine dy + cosine dx) / 32768
        const __m128i u = _mm_srai_epi32(_mm_madd_epi16(_mm_and_si128(across, low16), scaleA), 8);
        const __m128i t = _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(_mm_and_si128(along, low16), scaleB), offsetB), 8);
        const __m128i low = value(u, t);
        const __m128i high = value(_mm_shuffle_epi32(u, _MM_SHUFFLE(1, 0, 3, 2)), _mm_shuffle_epi32(t, _MM_SHUFFLE(1, 0, 3, 2)));
        __m128i v = _mm_unpacklo_epi64(low, high);
        // The rim pulses with the unit's highlight, then the strength by the value.
        const __m128i rim = _mm_cmplt_epi32(v, c128);
        v = select(rim, select(_mm_cmplt_epi32(s, v), s, v), select(_mm_cmpgt_epi32(sRest, v), sRest, v));
        v = select(_mm_cmpgt_epi32(v, c256), c256, v);
        __m128i k = select(_mm_cmplt_epi32(v, c256), _mm_sub_epi32(c256, v), _mm_setzero_si128());
        k = select(_mm_cmplt_epi32(v, c128), v, k);
        k = select(_mm_cmplt_epi32(v, c32), c32, k);
        _mm_storel_epi64(reinterpret_cast<__m128i*>(out + j), _mm_packs_epi32(k, k));
    }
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

// Four pixels moved towards the fog colour by m only.
inline __m128i MixOne(__m128i px, __m128i fogTerm, __m128i fogKeep) {
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = _mm_unpacklo_epi8(px, zero), hi = _mm_unpackhi_epi8(px, zero);
    lo = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(lo, fogKeep), fogTerm), 8);
    hi = _mm_srli_epi16(_mm_add_epi16(_mm_mullo_epi16(hi, fogKeep), fogTerm), 8);
    return _mm_packus_epi16(lo, hi);
}

// A colour's four bytes on 16-bit lanes, twice (two pixels), times a factor.
inline __m128i ColourTerm(uint32_t colour, int32_t factor) {
    const __m128i c = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int32_t>(colour)), _mm_setzero_si128());
    return _mm_mullo_epi16(c, _mm_set1_epi16(static_cast<int16_t>(factor)));
}
#endif

}  // namespace

void CVexorViewSprite::MixSpan(bool sse2, uint32_t* p, int32_t pitch, int32_t rows, int32_t n, int32_t m,
                               int32_t k) const {
    // Half-way to black: every byte halved.
    const bool halve = m == kFullFog && k == 0 && fogColour_ == 0;
    const int32_t vectorEnd = sse2 ? n / 4 * 4 : 0;
#if defined(__SSE2__)
    if (vectorEnd > 0) {
        if (halve) {
            const __m128i low7 = _mm_set1_epi8(0x7F);
            const auto halveFour = [&](uint32_t* at) {
                auto* q = reinterpret_cast<__m128i*>(at);
                _mm_storeu_si128(q, _mm_and_si128(_mm_srli_epi16(_mm_loadu_si128(q), 1), low7));
            };
            for (int32_t r = 0; r < rows; ++r) {
                uint32_t* row = p + std::ptrdiff_t{r} * pitch;
                int32_t x = 0;
                for (; x + 8 <= vectorEnd; x += 8) {
                    halveFour(row + x);
                    halveFour(row + x + 4);
                }
                if (x < vectorEnd) halveFour(row + x);
            }
        } else {
            const __m128i fogTerm = ColourTerm(fogColour_, m + 1), tintTerm = ColourTerm(tacticColour_, k + 1);
            const __m128i fogKeep = _mm_set1_epi16(static_cast<int16_t>(256 - m));
            const __m128i tintKeep = _mm_set1_epi16(static_cast<int16_t>(256 - k));
            for (int32_t r = 0; r < rows; ++r)
                for (int32_t x = 0; x < vectorEnd; x += 4) {
                    auto* q = reinterpret_cast<__m128i*>(p + std::ptrdiff_t{r} * pitch + x);
                    const __m128i v = _mm_loadu_si128(q);
                    _mm_storeu_si128(q, k == 0 ? MixOne(v, fogTerm, fogKeep) : MixFour(v, fogTerm, fogKeep, tintTerm, tintKeep));
                }
        }
    }
#endif
    if (vectorEnd == n) return;
    for (int32_t r = 0; r < rows; ++r) {
        uint32_t* row = p + std::ptrdiff_t{r} * pitch;
        if (halve) {
            for (int32_t x = vectorEnd; x < n; ++x) row[x] = row[x] >> 1 & 0x7F7F7F7Fu;
            continue;
        }
        for (int32_t x = vectorEnd; x < n; ++x) {
            const uint32_t v = m == 0 ? row[x] : MixTowards(row[x], fogColour_, m);
            row[x] = k == 0 ? v : MixTowards(v, tacticColour_, k);
        }
    }
}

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

void CVexorViewSprite::RowFactors(bool sse2, int32_t by, int32_t bx0, int32_t bx1, Band& band,
                                  std::vector<FactorSpan>& spans) const {
    // Lights and the tactic area are culled for the row of blocks, then for
    // each run of blocks of the row.
    constexpr int32_t kRunBlocks = 32;
    const int64_t facingLength = IntVectorLength(tactic_.cosine, tactic_.sine);
    band.spans = &spans;
    FillCells(by, bx0, bx1, band.cells);
    kernels::ClearUpperVectorHalves();  // the row's SSE2 work after the cells' copy
    band.fog.resize(band.cells.size() + 4);  // room for a last group of four written whole
    band.tint.resize(band.cells.size() + 4);  // room for a last group of four written whole
    // Each run's box of ground positions; the row's is their union.
    const int32_t blocks = bx1 - bx0, runs = (blocks + kRunBlocks - 1) / kRunBlocks;
    band.boxes.resize(static_cast<std::size_t>(runs));
    GroundBox rowBox;
    for (int32_t r = 0; r < runs; ++r) {
        const int32_t first = r * kRunBlocks;
        band.boxes[static_cast<std::size_t>(r)] = BoxOf(&band.cells[static_cast<std::size_t>(first)],
                                                        std::min(kRunBlocks, blocks - first));
        rowBox.Add(band.boxes[static_cast<std::size_t>(r)]);
    }
    bool rowLit = false;
    CullLights(sse2, lights_, rowBox, band.rowLights, rowLit);
    // A row that one light holds, or that none reaches, is even; one that
    // the tactic area cannot reach has no tint in any of its runs.
    const bool evenRow = rowLit || band.rowLights.count == 0;
    const bool rowTactic = TacticMayReach(tactic_, facingLength, rowBox.hmin, rowBox.hmax, rowBox.vmin, rowBox.vmax);
#if defined(__SSE2__)
    const bool tintLanes = TintLanesFit(tactic_);
    // The SSE2 renderer names a run's lights by their places in the row's
    // table, whose lane terms are made once for the row.
    if (sse2 && !evenRow) MakeLightLanes(band.rowLights, band.rowLanes);
#endif
    for (int32_t r = 0; r < runs; ++r) {
        const int32_t run = bx0 + r * kRunBlocks, runEnd = std::min(bx1, run + kRunBlocks);
        const GroundBox& box = band.boxes[static_cast<std::size_t>(r)];
        bool allLit = rowLit;
        bool reached = false;  // a light reaches the run
        if (evenRow) {
            band.lights.count = 0;
        } else {
#if defined(__SSE2__)
            if (sse2) {
                band.runLights = LightsMeetingSse2(band.rowLights, box, allLit);
                reached = band.runLights != 0;
            } else
#endif
            {
                CullLights(false, band.rowLights, box, band.lights, allLit);
                reached = band.lights.count != 0;
            }
        }
        const bool tactic = rowTactic && TacticMayReach(tactic_, facingLength, box.hmin, box.hmax, box.vmin, box.vmax);
        const bool evenFog = allLit || !reached;  // every block lit, or none reached by a light
        if (evenFog && !tactic) {
            band.AddSpan(run, runEnd, allLit ? 0 : kFullFog, 0);
            continue;
        }
        const std::size_t first = static_cast<std::size_t>(run - bx0);
        const int32_t n = runEnd - run;
        int16_t* fog = &band.fog[first];
        if (evenFog) {
            std::fill_n(fog, n, allLit ? 0 : kFullFog);
        } else {
#if defined(__SSE2__)
            if (sse2) {
                FogFactorsSse2(band.rowLanes, band.runLights, &band.cells[first], n, fog);
            } else
#endif
            {
                for (int32_t j = 0; j < n; ++j) {
                    const LayerCell c = band.cells[first + static_cast<std::size_t>(j)];
                    fog[j] = static_cast<int16_t>(FogFactor(band.lights, c.x, c.y));
                }
            }
        }
        int16_t* tint = nullptr;
        if (tactic) {
            tint = &band.tint[first];
#if defined(__SSE2__)
            if (sse2 && tintLanes) {
                TintStrengthsSse2(tactic_, &band.cells[first], n, tint);
            } else
#endif
            for (int32_t j = 0; j < n; ++j) {
                const LayerCell c = band.cells[first + static_cast<std::size_t>(j)];
                tint[j] = static_cast<int16_t>(TacticTintStrength(tactic_, c.x, c.y));
            }
        }
        band.AddSpans(sse2, run, n, fog, tint);
    }
    kernels::ClearUpperVectorHalves();  // after the factors' fills
}

void CVexorViewSprite::DrawRows(bool sse2, CVexorSurface& target, const VxRect& clip, VxPoint origin) const {
    if (!cache_ || !target.pixels) return;
    // The area drawn: the clip within the draw area and within the target.
    const int32_t x0 = std::max({clip.x, 0, origin.x}), y0 = std::max({clip.y, 0, origin.y});
    const int32_t x1 = std::min({clip.x + clip.w, drawWidth_, origin.x + target.width});
    const int32_t y1 = std::min({clip.y + clip.h, drawHeight_, origin.y + target.height});
    if (x0 >= x1 || y0 >= y1) return;
    const int32_t bx0 = x0 / kBlock, bx1 = (x1 + kBlock - 1) / kBlock;
    const int32_t blocksX = (drawWidth_ + kBlock - 1) / kBlock, blocksY = (drawHeight_ + kBlock - 1) / kBlock;
    if (keptRows_.size() != static_cast<std::size_t>(blocksY)) {
        keptRows_.clear();
        keptRows_.resize(static_cast<std::size_t>(blocksY));
    }
    const int32_t renderer = sse2 ? 2 : 1;
    kernels::ClearUpperVectorHalves();  // SSE2 work after whatever wrote the target
    Band band;
    for (int32_t by = y0 / kBlock; by * kBlock < y1; ++by) {
        const int32_t ry0 = std::max(y0, by * kBlock), ry1 = std::min(y1, by * kBlock + kBlock);
        // A row not kept is worked out over the whole width and kept, so that
        // the draws of its other parts until it changes only mix.
        KeptRow& kept = keptRows_[static_cast<std::size_t>(by)];
        if (kept.renderer != renderer) {
            kept.spans.clear();
            RowFactors(sse2, by, 0, blocksX, band, kept.spans);
            kept.renderer = renderer;
        }
        // Span by span over the band's rows (the span's mixing terms made once).
        uint32_t* row = target.PixelAt(x0 - origin.x, ry0 - origin.y);  // display x0
        for (const FactorSpan& span : kept.spans) {
            if (span.b1 <= bx0) continue;
            if (span.b0 >= bx1) break;
            const int32_t px0 = std::max(x0, span.b0 * kBlock) - x0, px1 = std::min(x1, span.b1 * kBlock) - x0;
            if (px0 < px1 && (span.m != 0 || span.k != 0))  // else both mixes keep every pixel
                MixSpan(sse2, row + px0, target.pitch, ry1 - ry0, px1 - px0, span.m, span.k);
        }
    }
    MarkSurfaceWritten(target);
}

SightScene CollectSightScene(const BattleViewSources& sources, int32_t (*highlightOf)(int32_t slot)) {
    SightScene scene;
    const BattleViewSources from = sources.Resolved();
    const CBtlSceneManager* sceneManager = from.scene;
    const UnitManager* units = from.units;
    if (!sceneManager) return scene;
    const BattleState& s = sceneManager->state;
    const uint32_t visible = s.visibleSideMask;
    const int32_t firstVisible = (visible & 1) ? 0 : 1;
    scene.reveal = s.activePlan[static_cast<std::size_t>(firstVisible)] == 11 ||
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
    if (const CBtlObjManager* objects = from.objects) {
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
