// CPersonParamRadarChart: an officer's four abilities as two filled shapes on four
// axes (leadership up, war right, intelligence down, politics left) over a 240 x 200
// background: the values before a change and the values after it. In the animated
// form the after shape grows out of the before shape from 5000 to 5400 ms, then
// flashes brighter and back until 5800 ms; in the static form both stand at once.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/view/View.h"
#include "ui/widgets/pictures/ImageSprites.h"

class CVexorSurface;

// Leadership, war, intelligence, politics.
using RadarValues = std::array<int32_t, 4>;

inline constexpr int32_t kRadarWidth = 240;
inline constexpr int32_t kRadarHeight = 200;
inline constexpr VxPoint kRadarCentre{120, 99};
// The axis ends of leadership, war, intelligence and politics: value 100 reaches them.
inline constexpr std::array<VxPoint, 4> kRadarAxisEnds = {VxPoint{120, 21}, VxPoint{198, 99}, VxPoint{120, 177},
                                                          VxPoint{42, 99}};
inline constexpr uint32_t kRadarBeforeColour = 0xff6d4311u;
inline constexpr uint32_t kRadarAfterColour = 0xff3582c3u;
inline constexpr int32_t kRadarBackgroundImage = 3444;
inline constexpr int32_t kRadarOverlayImage = 3445;
inline constexpr int32_t kRadarImageSet = 188;

// The shape's corners: each value clamped to 0-100, the corner at centre +
// (axis end - centre) x value / 100 (truncated).
std::array<VxPoint, 4> RadarVertices(const RadarValues& values);

// Fills the shape of the values into the layer's top-left 240 x 200 pixels (less when
// the layer is smaller). A pixel is inside when it lies strictly on the inner side of
// all four edges; inside pixels closer than one pixel to an edge take the colour with
// an alpha falling towards that edge, the others the colour itself. Pixels outside
// are not touched. Each row's inside and solid spans are found from the edge lines
// directly, so only the edge pixels cost a division.
void DrawRadarShape(CVexorSurface& layer, const RadarValues& values, uint32_t colour);

class CPersonParamRadarChart : public CView {
public:
    CPersonParamRadarChart() = default;
    ~CPersonParamRadarChart() override;

    // Builds the background, the two layers and the overlay at `pos` of the parent and draws the before shape; the after shape too
    // when the chart is static. A missing background or overlay picture is logged and
    // a plain plate stands in. False without an allocator.
    bool SetUp(CView* parent, zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, VxPoint pos,
               const RadarValues& before, const RadarValues& gains, bool isStatic);
    void Release() override;
    void OnFrame(uint32_t elapsedMs) override;
    void AttachSprites() override;
    bool DetachSprites() override;
    void SetVisible(bool on) override;

    // Jumps to the end of the animation.
    void Finish();

    // Inspection.
    int32_t State() const { return state_; }
    int64_t ClockMs() const { return clock_; }
    bool IsStatic() const { return static_; }
    const RadarValues& ShownAfter() const { return shownAfter_; }
    CVexorSurface* BeforeLayer() const { return before_.OwnSurface(); }
    CVexorSurface* AfterLayer() const { return after_.OwnSurface(); }
    const CImageSprite& AfterSprite() const { return after_; }
    // The background's source: the set's picture, or the stand-in's own surface.
    CVexorSurface* Surface() const { return background_.Surface(); }
    bool BackgroundIsStandIn() const { return background_.OwnSurface() != nullptr; }

private:
    void DrawAfter(const RadarValues& values);
    RadarValues Grown(int32_t percent) const;

    CImageSprite background_;
    CImageSprite before_;
    CImageSprite after_;
    CImageSprite overlay_;
    RadarValues beforeValues_{};
    RadarValues gains_{};
    RadarValues shownAfter_{};
    int32_t state_ = 0;
    bool static_ = false;
    int64_t clock_ = 0;
    bool firstTick_ = true;
    bool built_ = false;
    bool setHeld_ = false;
};
