/*
 * Fills the four-cornered shape of four values with smoothed edges, and runs the chart that shows
 * one such shape growing into another. SetUp builds the sprites and draws the first shapes.
 * OnFrame then drives the after shape from the chart's own clock: Grown works out the values in
 * between, DrawAfter redraws the layer, and a colour flash closes the run. The steps share state_,
 * clock_ and firstTick_, and one frame moves state_ on by one step at most. Release lets go of the
 * sprites before the image set whose pictures they may show.
 */
#include "strategy/talent/screens/RadarChart.h"

#include <algorithm>

#include "graphics/Surface.h"
#include "graphics/surface/FramedSurface.h"
#include "graphics/resources/ImageSet.h"
#include "rules/core/IntSqrt.h"
#include "sound/SoundService.h"
#include "strategy/talent/screens/ResultScreenParts.h"

namespace {

constexpr VxPoint kOverlayAt{40, 20};
constexpr VxPoint kOverlaySize{160, 160};
constexpr uint32_t kNeutral = 0x40404040u;
constexpr int kGrowthSound = 35;
// The animation's times (ms on the chart's clock).
constexpr int64_t kGrowthStart = 5000;
// One past the last growing millisecond, so that a frame at exactly 5400 still counts as growing,
// with (5400 - 5000) * 100 / 400 = 100 percent.
constexpr int64_t kGrowthEnd = 5401;
constexpr int64_t kFlashPeak = 5600;
constexpr int64_t kFlashEnd = 5801;
constexpr int32_t kStateWaiting = 0, kStateGrowing = 1, kStateFlashing = 2, kStateDone = 3;

// floor(n / d) for d > 0.
int64_t FloorDiv(int64_t n, int64_t d) { return n >= 0 ? n / d : -((-n + d - 1) / d); }

// One edge's line: f(x, y) = a x (x - bx) - b x (y - by), positive on the inner side.
struct Edge {
    int64_t a = 0, b = 0, bx = 0, by = 0;
    // At(x, y) / length is the pixel's distance from the edge, so f >= length means at least one
    // whole pixel inside.
    int64_t length = 1;
    int64_t At(int64_t x, int64_t y) const { return a * (x - bx) - b * (y - by); }
};

// Narrows [lo, hi] to the x of the row where f(x) > threshold - 1, i.e. f >= threshold.
void NarrowSpan(const Edge& e, int64_t y, int64_t threshold, int64_t& lo, int64_t& hi) {
    // f(x) = a x + c with c = -a bx - b (y - by); want a x + c - threshold >= 0.
    const int64_t c = e.At(0, y) - threshold;
    // On a horizontal edge f is the same across the row, so the row passes whole or is emptied. An
    // emptied span stays empty, since later edges only raise lo or lower hi.
    if (e.a == 0) {
        if (c < 0) hi = lo - 1;
        return;
    }
    // Plain division truncates towards zero and would let in a pixel too many. With a = 3 and c =
    // -7, FloorDiv gives -3 and so x >= 3, where f passes (9 - 7 = 2); truncation would give x >=
    // 2, where it fails (6 - 7 = -1).
    if (e.a > 0) {
        // x >= ceil(-c / a)
        lo = std::max(lo, -FloorDiv(c, e.a));
    } else {
        // x <= floor(c / -a)
        hi = std::min(hi, FloorDiv(c, -e.a));
    }
}

}  // namespace

std::array<VxPoint, 4> RadarVertices(const RadarValues& values) {
    std::array<VxPoint, 4> out{};
    for (std::size_t i = 0; i < 4; ++i) {
        // Out-of-range values draw as their nearest end: a negative value would flip the corner.
        const int32_t v = std::clamp(values[i], 0, 100);
        out[i] = {kRadarCentre.x + (kRadarAxisEnds[i].x - kRadarCentre.x) * v / 100,
                  kRadarCentre.y + (kRadarAxisEnds[i].y - kRadarCentre.y) * v / 100};
    }
    return out;
}

void DrawRadarShape(CVexorSurface& layer, const RadarValues& values, uint32_t colour) {
    if (!layer.pixels) return;
    const std::array<VxPoint, 4> v = RadarVertices(values);
    std::array<Edge, 4> edges{};
    int32_t minX = kRadarWidth, maxX = -1, minY = kRadarHeight, maxY = -1;
    for (std::size_t k = 0; k < 4; ++k) {
        const VxPoint a = v[k];
        const VxPoint b = v[(k + 1) % 4];
        Edge& e = edges[k];
        // With all values at 100 the first edge runs from (120, 21) to (198, 99), so a = b = -78.
        // At the centre f = -78 * (120 - 198) = 6084, which is positive, and divided by the length
        // of about 110 it gives 55 pixels.
        e.a = a.y - b.y;
        e.b = a.x - b.x;
        e.bx = b.x;
        e.by = b.y;
        e.length = std::max<int64_t>(1, IntSqrt(static_cast<int32_t>(e.a * e.a + e.b * e.b)));
        minX = std::min(minX, a.x), maxX = std::max(maxX, a.x);
        minY = std::min(minY, a.y), maxY = std::max(maxY, a.y);
    }
    const int32_t w = std::min(layer.width, kRadarWidth);
    const int32_t h = std::min(layer.height, kRadarHeight);
    // No pixel outside the corners' box can be inside every edge.
    const int32_t y0 = std::max(minY, 0), y1 = std::min(maxY, h - 1);
    const int64_t x0 = std::max(minX, 0), x1 = std::min(maxX, w - 1);
    const uint32_t rgb = colour & 0xffffffu;
    for (int32_t y = y0; y <= y1; ++y) {
        int64_t lo = x0, hi = x1, solidLo = x0, solidHi = x1;
        for (const Edge& e : edges) {
            NarrowSpan(e, y, 1, lo, hi);                // inside: f > 0
            NarrowSpan(e, y, e.length, solidLo, solidHi);  // solid: f >= the edge's length
        }
        if (lo > hi) continue;
        uint32_t* row = layer.PixelAt(0, y);
        // A row too thin for solid pixels gets an empty solid span just past hi. The first loop
        // below then paints all of lo to hi, and the fill and the last loop do nothing.
        if (solidLo > solidHi) solidLo = hi + 1, solidHi = hi;
        solidLo = std::max(solidLo, lo);
        solidHi = std::min(solidHi, hi);
        const auto edgePixel = [&](int64_t x) {
            int64_t alpha = 255;
            // The nearest edge decides the alpha: half a pixel inside, f = 55 with length 110
            // gives 55 * 256 / 110 = 128. The pixel is overwritten, not blended, and the alpha
            // byte of colour is not used here.
            for (const Edge& e : edges) alpha = std::min(alpha, e.At(x, y) * 256 / e.length);
            row[x] = rgb | static_cast<uint32_t>(std::clamp<int64_t>(alpha, 0, 255)) << 24;
        };
        for (int64_t x = lo; x < solidLo; ++x) edgePixel(x);
        std::fill(row + solidLo, row + solidHi + 1, colour);
        for (int64_t x = std::max(solidHi + 1, solidLo); x <= hi; ++x) edgePixel(x);
    }
    MarkSurfaceWritten(layer);
}

// The call stands here because a virtual call from the base destructor would no longer reach this
// class's Release.
CPersonParamRadarChart::~CPersonParamRadarChart() { Release(); }

bool CPersonParamRadarChart::SetUp(CView* parent, zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority,
                                   VxPoint pos, const RadarValues& before, const RadarValues& gains, bool isStatic) {
    // Releasing first lets SetUp be called again on a chart in use. A call without an allocator
    // therefore still takes the old chart down.
    Release();
    if (!allocator) return false;
    CView::Setup(allocator, id, priority, {pos.x, pos.y, kRadarWidth, kRadarHeight}, parent);
    beforeValues_ = before;
    gains_ = gains;
    static_ = isStatic;
    state_ = isStatic ? kStateDone : kStateWaiting;
    clock_ = 0;
    firstTick_ = true;
    const VxPoint at = GetAbsolutePosition();
    // The background and the overlay show the set's own pictures: it stays held while they do.
    setHeld_ = LoadImageSet(kRadarImageSet) == 1;
    talentscreen::ImageOrStandIn(background_, allocator, at, priority, {kRadarWidth, kRadarHeight},
                                 kRadarBackgroundImage, this, "radar chart");
    before_.CreateSurface(allocator, at, priority + 1, {kRadarWidth, kRadarHeight}, this, true);
    after_.CreateSurface(allocator, at, priority + 2, {kRadarWidth, kRadarHeight}, this, true);
    talentscreen::ImageOrStandIn(overlay_, allocator, {at.x + kOverlayAt.x, at.y + kOverlayAt.y}, priority + 3,
                                 kOverlaySize, kRadarOverlayImage, this, "radar chart", nullptr, false);
    if (CVexorSurface* s = before_.OwnSurface()) DrawRadarShape(*s, before, kRadarBeforeColour);
    // Until the growth starts the after shape stands on the before shape.
    DrawAfter(isStatic ? Grown(100) : before);
    built_ = true;
    return true;
}

RadarValues CPersonParamRadarChart::Grown(int32_t percent) const {
    RadarValues out{};
    // Dividing last truncates towards zero: a gain of 7 at 50 percent adds 3. The sum is not
    // limited here; RadarVertices clamps it when the shape is drawn.
    for (std::size_t i = 0; i < 4; ++i) out[i] = beforeValues_[i] + gains_[i] * percent / 100;
    return out;
}

void CPersonParamRadarChart::DrawAfter(const RadarValues& values) {
    CVexorSurface* s = after_.OwnSurface();
    shownAfter_ = values;
    if (!s) return;
    // DrawRadarShape leaves outside pixels alone, so without this a corner that moves inwards
    // would leave its old pixels behind.
    s->Clear();
    DrawRadarShape(*s, values, kRadarAfterColour);
    after_.Invalidate();
}

void CPersonParamRadarChart::OnFrame(uint32_t elapsedMs) {
    if (!built_ || state_ == kStateDone) {
        CView::OnFrame(elapsedMs);
        return;
    }
    clock_ += elapsedMs;
    switch (state_) {
        case kStateWaiting:
            if (clock_ > kGrowthStart) {
                // Growth begins on the next frame, even when the clock is already past its end.
                state_ = kStateGrowing;
                firstTick_ = true;
            }
            break;
        case kStateGrowing:
            // firstTick_ makes the sound play once, on the first growing frame. It is set again
            // below for the flash.
            if (firstTick_) {
                PlaySound(kGrowthSound);
                firstTick_ = false;
            }
            if (clock_ < kGrowthEnd) {
                DrawAfter(Grown(static_cast<int32_t>((clock_ - kGrowthStart) * 100 / 400)));
            } else {
                DrawAfter(Grown(100));
                state_ = kStateFlashing;
                firstTick_ = true;
            }
            break;
        case kStateFlashing:
            // The first tick of the flash only starts it.
            if (firstTick_) {
                firstTick_ = false;
            } else if (clock_ < kFlashEnd) {
                // The brightness climbs from 64 at 5400 ms ((1031400 - 1018600) / 200) to 255 at
                // 5600 and is back at 64 at 5800. 64 is the 0x40 of kNeutral, so the colour does
                // not jump at either end.
                const int64_t b = clock_ <= kFlashPeak ? (191 * clock_ - 1018600) / 200 : (1120600 - 191 * clock_) / 200;
                const uint32_t c = static_cast<uint32_t>(std::clamp<int64_t>(b, 0, 255));
                after_.SetColour(0x40000000u | c << 16 | c << 8 | c);
            } else {
                after_.SetColour(kNeutral);
                state_ = kStateDone;
            }
            break;
        default: break;
    }
    CView::OnFrame(elapsedMs);
}

void CPersonParamRadarChart::Finish() {
    // From the waiting state four frames are enough: start growing, draw the full shape, start the
    // flash, end it. The limit of 8 ends the loop on a chart that is not built, whose state never
    // changes. The growth sound still plays if it has not yet.
    for (int i = 0; i < 8 && state_ != kStateDone; ++i) OnFrame(100000);
}

void CPersonParamRadarChart::AttachSprites() {
    CView::AttachSprites();
    for (CImageSprite* s : {&background_, &before_, &after_, &overlay_})
        if (s->Surface()) s->AddToCurrentScreen();
}

bool CPersonParamRadarChart::DetachSprites() {
    for (CImageSprite* s : {&background_, &before_, &after_, &overlay_}) s->RemoveFromScreen();
    return CView::DetachSprites();
}

void CPersonParamRadarChart::SetVisible(bool on) {
    CView::SetVisible(on);
    for (CImageSprite* s : {&background_, &before_, &after_, &overlay_})
        if (s->Surface()) s->SetVisible(on);
}

void CPersonParamRadarChart::Release() {
    for (CImageSprite* s : {&background_, &before_, &after_, &overlay_}) {
        if (s->OwnSurface()) {
            s->ReleaseSurface();
        } else {
            s->RemoveFromScreen();
            s->Reset();
        }
    }
    built_ = false;
    if (setHeld_) ReleaseImageSet(kRadarImageSet);
    setHeld_ = false;
    CView::Release();
}
