// The battle's sight overlay: a sprite drawn over the finished back buffer.
// Whatever the player's side cannot see is darkened towards the fog colour (at
// most half-way); the ground around the visible sides' units, headquarters and
// forts is lit with soft edges; the tactic area of the unit the player commands
// is tinted light blue with a pulsing rim.
//
// The overlay works on ground positions: the map layer tells, for each of its
// pixels, the ground position shown there. A ring cache keeps them for the
// visible window (at least 1920 x 1200 cells, more on a larger display, so no
// two visible pixels share a cell), and a scroll copies only the strips that
// came into view. Each band of four ring rows keeps its cells in 16 rows, one
// for each place within a 4 x 4 square (every fourth cell of one ring row), so
// that the cells one row of blocks reads lie side by side; the ring's sides
// are rounded up to a multiple of 4 for it. The drawing evaluates one light sum per block of 4 x 4 screen
// pixels (blocks at the draw area's edge are cut there); the plain and the SSE2
// renderer give the same pixels. The factors of a row of blocks are kept, as
// runs of equal factors over the row's whole width, from the draw that first
// needs them until an update changes what the row shows: a draw of a row it
// keeps only mixes the pixels.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "battle/core/BattleMath.h"
#include "battle/screen/world/BattleSources.h"
#include "graphics/sprite/Sprite.h"

namespace zngl {
class IMemoryAllocator;
}
class CVexorDisplayManager;
class CVexorSurface;

namespace battle {

class MapView;

// The ground position (world units) shown at one layer pixel.
struct LayerCell {
    int16_t x = 0, y = 0;
    friend bool operator==(const LayerCell&, const LayerCell&) = default;
};

// A map layer's ground positions, pixel by pixel.
class IGroundLayer {
public:
    virtual ~IGroundLayer() = default;
    virtual int32_t Width() const = 0;
    virtual int32_t Height() const = 0;
    // The cells of row y from column x0 up to x1 (0 <= x0 <= x1 <= Width(), 0 <= y < Height()).
    virtual void Row(int32_t y, int32_t x0, int32_t x1, LayerCell* out) const = 0;
    // The same for rows y0 up to y1 (0 <= y0 <= y1 <= Height()), one after
    // another, x1 - x0 cells each.
    virtual void Rows(int32_t y0, int32_t y1, int32_t x0, int32_t x1, LayerCell* out) const {
        for (int32_t y = y0; y < y1; ++y, out += x1 - x0) Row(y, x0, x1, out);
    }
};

// The ground layer of the map view at a zoom, from its picture look-up.
class MapGroundLayer final : public IGroundLayer {
public:
    MapGroundLayer(const MapView& view, int32_t zoom) : view_(view), zoom_(zoom) {}
    int32_t Width() const override;
    int32_t Height() const override;
    void Row(int32_t y, int32_t x0, int32_t x1, LayerCell* out) const override;
    // Narrow strips (a scroll's) read down the look-up's columns, which lie
    // row after row in it; wider ones row by row.
    void Rows(int32_t y0, int32_t y1, int32_t x0, int32_t x1, LayerCell* out) const override;

private:
    const MapView& view_;
    int32_t zoom_;
    mutable int64_t firstX_ = -1, firstWidth_ = 0, firstColumn_ = 0, firstRest_ = 0;
    mutable int64_t lastY_ = -2, lastHeight_ = 0, lastRow_ = 0, lastRowRest_ = 0;
};

// One light: a ground position and its radius (world units).
struct SightLight {
    int32_t x = 0, y = 0, radius = 1;
};

// The tactic area of the commanded unit, as the battle gives it.
struct SightTactic {
    bool shown = false;             // false: no area (the record is zeroed)
    int32_t a = 0, b = 0, d = 0;    // the tactic's two axis scales and forward offset
    int32_t centreX = 0, centreY = 0;   // the leader figure's ground position
    int32_t cosine = -32768, sine = 0;  // placement facing, 1/32768 units
    int32_t highlight = 0;          // the unit's 8-bit highlight level
};

// What the lights are built from this frame.
struct SightScene {
    bool reveal = false;  // every radius 32767
    std::vector<SightLight> units;         // at most 32 used
    std::vector<SightLight> headquarters;  // at most 2
    std::vector<SightLight> forts;         // at most 6
    SightTactic tactic;
};

// The tactic area record (all zero: no area).
struct SightTacticArea {
    int64_t inner = 0, middle = 0, outer = 0;
    int32_t s = 0, sRest = 256;  // rim strength and 256 - s
    int32_t centreX = 0, centreY = 0;
    int32_t cosine = 0, sine = 0;
    int32_t a = 0, b = 0, d = 0;
    friend bool operator==(const SightTacticArea&, const SightTacticArea&) = default;
};

// Lights in groups of four; a group that is not full repeats its first light.
struct SightLightTable {
    static constexpr int kRoom = 128;
    static constexpr int kMaxLights = 40;
    int32_t count = 0;  // lights in use, 0-40
    // Per light: the ground position, the inner and outer squared radii.
    alignas(16) std::array<int16_t, 2 * kRoom> xy{};
    alignas(16) std::array<int32_t, kRoom> inner{};
    alignas(16) std::array<int32_t, kRoom> outer{};
    int32_t Groups() const { return (count + 3) / 4; }
};

enum class SightRenderer { Automatic, Plain, Sse2 };

class CVexorViewSprite final : public CVexorSprite {
public:
    static constexpr int32_t kCacheWidth = 1920, kCacheHeight = 1200;
    static constexpr uint32_t kTacticColour = 0x008CA6DBu;
    static constexpr int32_t kPriority = 48;
    static constexpr int32_t kRevealRadius = 32767;

    // The box of a set of ground positions (the drawing's and the marks' work).
    struct GroundBox;

    CVexorViewSprite();
    ~CVexorViewSprite() override;

    // Buffers for a battle on the display (null: the program's): the draw area
    // is the display's size, the cache at least 1920 x 1200 and at least that;
    // the sprite joins the display's current sprite screen at priority 48.
    // False, logged and with nothing held, on any failure: the battle then goes
    // on without overlay.
    bool Create(zngl::IMemoryAllocator* allocator, CVexorDisplayManager* display = nullptr);
    // Frees the buffers and leaves the sprite screen.
    void Destroy();
    bool IsCreated() const { return cache_ != nullptr; }

    // The layer the cache is filled from, and its index (0 near, 1 far view):
    // a different index rebuilds the cache at the next update.
    void SetLayer(const IGroundLayer* layer, int32_t layerIndex);
    // Once a battle frame: shows or hides the sprite by the enabled flag; when
    // enabled, the origin (the layer position of the screen's top-left corner),
    // the cache, the lights. Marks changed only what may look different: the
    // whole drawn area after a rebuild, a new origin or new colours; else the
    // blocks that a light or the tactic area that changed can reach; nothing
    // when the lights and the tactic area are as they were.
    void Update(Vec2 origin, const SightScene& scene);
    // The cache for a new origin: a rebuild copies the whole window, else only
    // the fresh strips.
    void UpdateCache(Vec2 origin);
    void BuildLights(const SightScene& scene);
    // Drops every kept row of factors: the next draw works them out afresh.
    void ForgetFactors() const;
    // Rows of blocks whose factors are kept (for the renderer that worked them out).
    int32_t KeptRows() const;

    // CVexorSprite
    void Draw(CVexorSurface& target, const VxRect& clip, VxPoint origin) const override;
    bool NeedsTargetClip() const override { return false; }
    bool IsOpaqueAt(VxPoint) const override { return false; }
    CVexorSurface* ContentSurface() const override { return nullptr; }
    bool OverwritesRect(const VxRect&) const override { return false; }

    // Draws with a chosen renderer (Automatic: SSE2 when the processor has it).
    void DrawWith(SightRenderer renderer, CVexorSurface& target, const VxRect& clip, VxPoint origin) const;

    // The fog factor m (0-128) and the tint strength k (0-256) of the block
    // whose top-left display pixel is (x, y).
    int32_t FogFactorAt(int32_t x, int32_t y) const;
    int32_t TintStrengthAt(int32_t x, int32_t y) const;
    // The cached cell of a layer position.
    LayerCell CachedCell(int32_t layerX, int32_t layerY) const;

    void SetEnabled(bool on) { enabled_ = on ? 1 : 0; }
    bool Enabled() const { return enabled_ != 0; }
    void RequestRebuild() { rebuild_ = 1; }
    bool RebuildPending() const { return rebuild_ != 0; }
    int32_t LayerIndex() const { return layerIndex_; }
    // Cells the last UpdateCache copied.
    int64_t LastCopiedCells() const { return lastCopied_; }
    // The display areas the last Update marked changed (one rectangle the whole
    // drawn area when it marked all of it; none when nothing changed).
    const std::vector<VxRect>& LastMarked() const { return marked_; }
    int32_t DrawWidth() const { return drawWidth_; }
    int32_t DrawHeight() const { return drawHeight_; }
    int32_t CacheWidth() const { return cacheWidth_; }
    int32_t CacheHeight() const { return cacheHeight_; }
    Vec2 Origin() const { return origin_; }
    const SightLightTable& Lights() const { return lights_; }
    const SightTacticArea& Tactic() const { return tactic_; }
    uint32_t FogColour() const { return fogColour_; }
    uint32_t TacticColour() const { return tacticColour_; }
    void SetColours(uint32_t fog, uint32_t tactic) { fogColour_ = fog, tacticColour_ = tactic; }

private:
    struct Band;
    struct ChangedDisc;
    // Blocks [b0, b1) of a row with the fog factor m and the tint strength k.
    struct FactorSpan {
        int32_t b0, b1;
        int32_t m, k;
    };
    // The factors of one row of blocks over the draw area's width.
    struct KeptRow {
        int32_t renderer = 0;  // 0: none kept; 1 plain, 2 SSE2
        std::vector<FactorSpan> spans;
    };
    void BuildLightTable(const SightScene& scene);
    // Works out the factors of row `by`, blocks [bx0, bx1), into `spans`.
    void RowFactors(bool sse2, int32_t by, int32_t bx0, int32_t bx1, Band& band, std::vector<FactorSpan>& spans) const;
    // Drops the kept rows of blocks [by0, by1).
    void ForgetRows(int32_t by0, int32_t by1) const;
    void DrawRows(bool sse2, CVexorSurface& target, const VxRect& clip, VxPoint origin) const;
    void CopyRect(int32_t y0, int32_t y1, int32_t x0, int32_t x1);
    const LayerCell& CellForScreen(int32_t x, int32_t y) const;
    // n pixels of each of `rows` rows (`pitch` pixels apart) moved towards the
    // fog colour by m, then the tint by k.
    void MixSpan(bool sse2, uint32_t* p, int32_t pitch, int32_t rows, int32_t n, int32_t m, int32_t k) const;
    void FillCells(int32_t blockY, int32_t bx0, int32_t bx1, std::vector<LayerCell>& cells) const;
    // The place of ring cell (cx, cy) in the cache (see the class comment).
    std::size_t CellIndex(int32_t cx, int32_t cy) const;
    // Asks for the lines of ring row cy that the offsets of a strip (see
    // CopyRect) name.
    void PrefetchStripRow(int32_t cy) const;
    // Marks the blocks whose look the change from `lights` and `tactic` (the
    // last frame's) to this frame's may alter; the origin and the cache are
    // the last frame's.
    void MarkChangedBlocks(const SightLightTable& lights, const SightTacticArea& tactic);
    void Mark(const VxRect& r);

    int32_t drawWidth_ = 1, drawHeight_ = 1;
    int32_t cacheWidth_ = 0, cacheHeight_ = 0;
    LayerCell* cache_ = nullptr;  // cacheWidth_ x cacheHeight_, from the allocator
    Vec2 lastOrigin_{12800, 12800};
    Vec2 origin_{12800, 12800};
    int32_t layerIndex_ = 2;  // none
    int32_t rebuild_ = 1;
    zngl::IMemoryAllocator* allocator_ = nullptr;
    const IGroundLayer* layer_ = nullptr;
    SightLightTable lights_;
    SightTacticArea tactic_;
    uint32_t fogColour_ = 0;
    uint32_t tacticColour_ = kTacticColour;
    int32_t enabled_ = 1;
    int64_t lastCopied_ = 0;
    // What the display shows of the overlay: valid once an update marked it all.
    bool shownValid_ = false;
    Vec2 shownOrigin_{};
    uint32_t shownFog_ = 0, shownTactic_ = 0;
    SightLightTable shownLights_;
    SightTacticArea shownTacticArea_;
    std::vector<VxRect> marked_;
    std::vector<ChangedDisc> markDiscs_;
    std::vector<LayerCell> markCells_;
    std::vector<int32_t> markReaching_;
    std::vector<GroundBox> markBoxes_;
    std::vector<LayerCell> rowBuffer_;
    std::vector<uint32_t> stripOffsets_;  // each strip column's cell from its ring row's first
    std::vector<uint32_t> stripLines_;    // offsets of the strip's first cell on each memory line
    mutable std::vector<KeptRow> keptRows_;  // one a row of blocks of the draw area
};

// The tint strength k of a tactic area at a ground position (0 with no area).
int32_t TacticTintStrength(const SightTacticArea& area, int32_t h, int32_t v);
// The fog factor m at a ground position: 128 less the light of the nearest lit edge.
int32_t FogFactor(const SightLightTable& lights, int32_t h, int32_t v);

// The lights and tactic area of a battle (null sources: the program's): the
// visible sides' units, headquarters and forts, the commanded unit's tactic.
// The unit's highlight level comes from its presentation (null: 0).
SightScene CollectSightScene(const BattleViewSources& sources = {}, int32_t (*highlightOf)(int32_t slot) = nullptr);
// The program's one overlay.
CVexorViewSprite& GetSightOverlay();

}  // namespace battle
