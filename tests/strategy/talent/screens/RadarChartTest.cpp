// The ability radar chart: the shape's corners and fill, its edges, out-of-range
// values, agreement with a plain per-pixel walk of the edge rule, and the growth of
// the after shape on the chart's own clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/MemoryAllocator.h"
#include "graphics/Surface.h"
#include "graphics/view/View.h"
#include "sound/SoundService.h"
#include "strategy/talent/screens/RadarChart.h"

namespace {

std::pair<int32_t, int32_t> P(VxPoint p) { return {p.x, p.y}; }

struct Layer {
    CVexorSurface s;
    Layer() { s.Create(kRadarWidth, kRadarHeight, &zngl::GetDefaultAllocator()); }
    uint32_t At(int x, int y) { return *s.PixelAt(x, y); }
    std::vector<uint32_t> Pixels() {
        std::vector<uint32_t> out;
        for (int y = 0; y < kRadarHeight; ++y)
            for (int x = 0; x < kRadarWidth; ++x) out.push_back(At(x, y));
        return out;
    }
};

std::vector<uint32_t> Drawn(const RadarValues& v, uint32_t colour = kRadarBeforeColour) {
    Layer l;
    DrawRadarShape(l.s, v, colour);
    return l.Pixels();
}

// The edge rule walked pixel by pixel, every edge value computed afresh.
std::vector<uint32_t> Reference(const RadarValues& values, uint32_t colour) {
    std::array<VxPoint, 4> v{};
    for (int i = 0; i < 4; ++i) {
        const int32_t x = std::clamp(values[static_cast<std::size_t>(i)], 0, 100);
        v[static_cast<std::size_t>(i)] = {120 + (kRadarAxisEnds[static_cast<std::size_t>(i)].x - 120) * x / 100,
                                          99 + (kRadarAxisEnds[static_cast<std::size_t>(i)].y - 99) * x / 100};
    }
    std::vector<uint32_t> out(static_cast<std::size_t>(kRadarWidth * kRadarHeight), 0);
    for (int y = 0; y < kRadarHeight; ++y)
        for (int x = 0; x < kRadarWidth; ++x) {
            bool inside = true, near = false;
            int64_t alpha = 1 << 20;
            for (int k = 0; k < 4; ++k) {
                const VxPoint a = v[static_cast<std::size_t>(k)], b = v[static_cast<std::size_t>((k + 1) % 4)];
                const int64_t f = int64_t(a.y - b.y) * (x - b.x) - int64_t(a.x - b.x) * (y - b.y);
                const int64_t d2 = int64_t(a.y - b.y) * (a.y - b.y) + int64_t(a.x - b.x) * (a.x - b.x);
                const int64_t len = std::max<int64_t>(1, static_cast<int64_t>(std::sqrt(static_cast<double>(d2))));
                if (f <= 0) inside = false;
                if (f < len) near = true;
                alpha = std::min(alpha, f * 256 / len);
            }
            if (!inside) continue;
            out[static_cast<std::size_t>(y * kRadarWidth + x)] =
                near ? (colour & 0xffffffu) | static_cast<uint32_t>(std::clamp<int64_t>(alpha, 0, 255)) << 24 : colour;
        }
    return out;
}

TEST(RadarChart, FullValuesFillTheDiamondOfTheAxisEnds) {
    const auto corners = RadarVertices({100, 100, 100, 100});
    EXPECT_EQ(P(corners[0]), P({120, 21}));
    EXPECT_EQ(P(corners[1]), P({198, 99}));
    EXPECT_EQ(P(corners[2]), P({120, 177}));
    EXPECT_EQ(P(corners[3]), P({42, 99}));
    Layer l;
    DrawRadarShape(l.s, {100, 100, 100, 100}, kRadarBeforeColour);
    // Inside: the centre and points just within each corner, in the colour itself.
    for (VxPoint p : {VxPoint{120, 99}, VxPoint{120, 25}, VxPoint{194, 99}, VxPoint{120, 173}, VxPoint{46, 99}})
        EXPECT_EQ(l.At(p.x, p.y), kRadarBeforeColour) << p.x << "," << p.y;
    // Outside: beyond each corner and the area's corners stay untouched.
    for (VxPoint p : {VxPoint{120, 20}, VxPoint{199, 99}, VxPoint{120, 178}, VxPoint{41, 99}, VxPoint{0, 0},
                      VxPoint{239, 199}, VxPoint{80, 40}, VxPoint{160, 160}})
        EXPECT_EQ(l.At(p.x, p.y), 0u) << p.x << "," << p.y;
    // Along an edge the colour keeps its hue with a lower alpha.
    const uint32_t edge = l.At(82, 60);  // one pixel inside the politics-leadership edge
    EXPECT_EQ(edge & 0xffffffu, kRadarBeforeColour & 0xffffffu);
    EXPECT_LT(edge >> 24, 255u);
    // Values above 100 draw the same diamond.
    EXPECT_EQ(Drawn({180, 101, 100, 250}), l.Pixels());
}

TEST(RadarChart, AShapeWithoutAreaDrawsNothing) {
    EXPECT_EQ(P(RadarVertices({50, 0, 0, 0})[0]), P({120, 60}));
    const std::vector<uint32_t> none(static_cast<std::size_t>(kRadarWidth * kRadarHeight), 0);
    EXPECT_EQ(Drawn({50, 0, 0, 0}), none);
    EXPECT_EQ(Drawn({0, 0, 0, 0}), none);
}

TEST(RadarChart, SmallAndNegativeValuesStayAtTheCentre) {
    // 78 x 1 / 100 truncates to 0: a value of 1 leaves its corner at the centre.
    EXPECT_EQ(P(RadarVertices({1, 1, 1, 1})[0]), P(kRadarCentre));
    EXPECT_EQ(P(RadarVertices({2, 0, 0, 0})[0]), P({120, 98}));
    EXPECT_EQ(Drawn({1, 100, 100, 100}), Drawn({0, 100, 100, 100}));
    // A negative value would put the corner beyond the centre: it draws as 0.
    EXPECT_EQ(P(RadarVertices({-40, -100, 0, 0})[1]), P(kRadarCentre));
    EXPECT_EQ(Drawn({-60, 100, 100, 100}), Drawn({0, 100, 100, 100}));
    EXPECT_EQ(Drawn({70, -5, 30, -100}), Drawn({70, 0, 30, 0}));
}

TEST(RadarChart, TheSpanFillAgreesWithThePlainEdgeWalk) {
    const RadarValues cases[] = {{100, 100, 100, 100}, {37, 81, 12, 64}, {99, 3, 55, 100}, {5, 5, 5, 5},
                                 {100, 0, 100, 0},     {2, 100, 1, 90},  {64, 64, 0, 64},  {13, 100, 77, 41}};
    for (const RadarValues& v : cases)
        EXPECT_EQ(Drawn(v, kRadarAfterColour), Reference(v, kRadarAfterColour))
            << v[0] << " " << v[1] << " " << v[2] << " " << v[3];
    // Pixels outside the shape keep what the layer held.
    Layer l;
    l.s.FillRect({0, 0, kRadarWidth, kRadarHeight}, 0x11223344u, 0);
    DrawRadarShape(l.s, {50, 50, 50, 50}, kRadarAfterColour);
    EXPECT_EQ(l.At(5, 5), 0x11223344u);
    EXPECT_EQ(l.At(120, 99), kRadarAfterColour);
}

TEST(RadarChart, TheAfterShapeGrowsOnTheChartClock) {
    CRecordingSoundService sounds;
    ISoundService* old = SetSoundService(&sounds);
    CView parent({0, 0, 1024, 576}, 0, nullptr, nullptr);
    CPersonParamRadarChart chart;
    ASSERT_TRUE(chart.SetUp(&parent, &zngl::GetDefaultAllocator(), 7, 100, {10, 20}, {40, 40, 40, 40},
                            {20, 0, 40, 0}, false));
    EXPECT_EQ(P(chart.GetAbsolutePosition()), P({10, 20}));
    EXPECT_EQ(chart.ShownAfter(), (RadarValues{40, 40, 40, 40}));
    ASSERT_NE(chart.BeforeLayer(), nullptr);
    EXPECT_EQ(*chart.BeforeLayer()->PixelAt(120, 99), kRadarBeforeColour);
    for (int t = 0; t < 5200; t += 16) chart.OnFrame(16);
    chart.OnFrame(5200 - 5200 / 16 * 16);
    ASSERT_EQ(chart.ClockMs(), 5200);
    EXPECT_EQ(chart.State(), 1);
    // Halfway through the 400 ms growth: half of each gain.
    EXPECT_EQ(chart.ShownAfter(), (RadarValues{50, 40, 60, 40}));
    EXPECT_EQ(sounds.SoundsPlayed(), (std::vector<int>{35}));
    // The flash peaks at 5600 ms and settles to the neutral colour after 5800 ms.
    while (chart.ClockMs() < 5600) chart.OnFrame(8);
    EXPECT_EQ(chart.ShownAfter(), (RadarValues{60, 40, 80, 40}));
    EXPECT_EQ(chart.AfterSprite().Colour(), 0x40ffffffu);
    while (chart.State() != 3) chart.OnFrame(16);
    EXPECT_EQ(chart.AfterSprite().Colour(), 0x40404040u);
    EXPECT_EQ(sounds.SoundsPlayed(), (std::vector<int>{35}));
    // A gain of 0 everywhere leaves the after shape on the before shape.
    CPersonParamRadarChart still;
    still.SetUp(&parent, &zngl::GetDefaultAllocator(), 8, 100, {0, 0}, {30, 60, 90, 20}, {0, 0, 0, 0}, false);
    still.Finish();
    EXPECT_EQ(still.ShownAfter(), (RadarValues{30, 60, 90, 20}));
    // The static chart shows both shapes at once and never moves.
    CPersonParamRadarChart fixed;
    fixed.SetUp(&parent, &zngl::GetDefaultAllocator(), 9, 100, {0, 0}, {30, 30, 30, 30}, {10, 20, 30, 40}, true);
    EXPECT_EQ(fixed.ShownAfter(), (RadarValues{40, 50, 60, 70}));
    fixed.OnFrame(6000);
    EXPECT_EQ(fixed.State(), 3);
    SetSoundService(old);
}

}  // namespace
