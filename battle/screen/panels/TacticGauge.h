// The tactic gauge at the foot of a command window: the gauge of the army the
// window shows (up to 12 pips and a two-digit number) and the forts and points
// its side holds (up to six markers, and a light flowing over the pips whose
// picture and speed follow that count). A change of the held count plays a
// two-second flash: the pips flash and two rows of four bursts play above the
// gauge, with other pictures for a gain than for a loss. Every position is in
// the parent (command) window's coordinates; the gauge is driven wholly by its
// owner's calls, on the frame clock the owner passes.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/view/View.h"
#include "ui/widgets/controls/DigitStrip.h"
#include "ui/widgets/pictures/ImageSprites.h"

namespace zngl {
class IMemoryAllocator;
}

namespace battle::screen {

inline constexpr int32_t kGaugeBackImage = 2707;
inline constexpr int32_t kGaugePipImage = 2708;
inline constexpr int32_t kGaugeLevelImages[3] = {2709, 2710, 2711};  // held 1-2, 3-4, 5-6
inline constexpr int32_t kGaugeFlashImage = 2712;  // 2712-2715 falling, + 5 rising
inline constexpr int32_t kGaugeFlowMaskImage = 2716;
inline constexpr int32_t kGaugeHeldMarkerImage = 2857;
inline constexpr int32_t kGaugeFortMarkerImage = 3859;
inline constexpr int32_t kGaugeBurstRow1Image = 2923;  // 6 frames, + 16 rising
inline constexpr int32_t kGaugeBurstRow2Image = 2929;  // 10 frames, + 16 rising
inline constexpr int32_t kGaugeBurstRisingShift = 16;
// Where the command window puts its gauge, and its base priority.
inline constexpr VxPoint kGaugeFullAt{31, 123}, kGaugeCompactAt{39, 79};
inline constexpr int32_t kGaugeBasePriority = 1535;
// The background's size when its picture is missing (a plain bar stands in).
inline constexpr int32_t kGaugeStandInW = 340, kGaugeStandInH = 24;

class TacticGauge {
public:
    static constexpr int32_t kPips = 12, kMarkers = 6, kBursts = 8;
    static constexpr int32_t kMaxHeld = 6, kMaxNumber = 99;
    static constexpr uint32_t kFlowPeriod = 2400, kAnimationLength = 2000;
    enum Animation : int32_t { kNotCreated = -1, kIdle = 0, kRising = 1, kFalling = 2 };

    TacticGauge() = default;
    ~TacticGauge() { Release(); }
    TacticGauge(const TacticGauge&) = delete;
    TacticGauge& operator=(const TacticGauge&) = delete;

    // Builds the sprites under the parent window (full mode: the local player's window) at
    // (x, y) of the window with base priority b; 1.
    int Create(zngl::IMemoryAllocator* allocator, CView* parent, bool full, int32_t x, int32_t y, int32_t b);
    void Release();
    void SetPriority(int32_t p);
    void SetVisible(bool v);
    // The value shown (the army's gauge / 10): pips below it, its number (at most 99).
    void SetValue(int32_t value);
    // The frame: the flowing light, then the held-count animation while one plays.
    void Step(uint32_t elapsedMs);
    // The forts and points held (0-6), animated or quietly (the caller then refreshes).
    void SetHeldCount(int32_t n, bool animate);
    // Set while the side holds its fort; the marker follows at once when the gauge is made.
    void SetFortFlag(bool on);
    // Places every sprite again after the parent window moved.
    void Relayout();

    bool IsCreated() const { return created_; }
    bool IsVisible() const { return visible_; }
    int32_t HeldCount() const { return held_; }
    int32_t Value() const { return value_; }
    int32_t State() const { return state_; }
    uint32_t Clock() const { return clock_; }
    uint32_t FlowPhase() const { return phase_; }
    bool FortFlag() const { return fortFlag_; }
    const CImageSprite& Background() const { return back_; }
    const CVexorSprite& Pip(int32_t i) const { return pips_[static_cast<std::size_t>(i)]; }
    const CVexorSprite& Marker(int32_t i) const { return markers_[static_cast<std::size_t>(i)]; }
    const CVexorSprite& FortMarker() const { return fort_; }
    const CImageSprite& Flow() const { return flow_; }
    const CVexorSprite& Burst(int32_t i) const { return bursts_[static_cast<std::size_t>(i)]; }
    const CDigitStrip& Number() const { return number_; }
    // The picture each pip and burst shows now (0: none).
    int32_t PipImage(int32_t i) const { return pipImage_[static_cast<std::size_t>(i)]; }
    int32_t BurstImage(int32_t i) const { return burstImage_[static_cast<std::size_t>(i)]; }
    // The level picture of the light and its offset, as the last flow update drew them.
    int32_t FlowLevel() const { return flowLevel_; }
    int32_t FlowOffset() const { return flowOffset_; }

private:
    VxPoint Abs(int32_t x, int32_t y) const;
    void Place(CVexorSprite& s, int32_t x, int32_t y, int32_t w, int32_t h);
    // Picture `id` (or its half) as the sprite's source; false when it is missing.
    bool Take(CVexorSprite& s, int32_t id, int32_t half, int32_t& w, int32_t& h);
    void Show(CVexorSprite& s, bool on);
    void BuildSprites(int32_t b);
    void ApplyFortRule(int32_t held, bool v);
    void UpdateFlow(uint32_t elapsed);
    void AdvanceAnimation(uint32_t elapsed);
    void UpdatePipFlash(bool rising);
    void UpdateBurstRow(int32_t row, bool rising);
    void ResetAnimation(bool rising);
    void SetPipImage(int32_t id);

    int32_t held_ = 0, value_ = 0;
    CImageSprite back_;
    std::array<CVexorSprite, kPips> pips_;
    CDigitStrip number_;
    zngl::IMemoryAllocator* allocator_ = nullptr;
    CView* parent_ = nullptr;
    bool full_ = false;
    int32_t x_ = 0, y_ = 0;
    std::array<CVexorSprite, kMarkers> markers_;
    CVexorSprite fort_;
    bool fortFlag_ = false;
    bool visible_ = false;
    bool created_ = false;
    int32_t state_ = kNotCreated;
    CImageSprite flow_;
    bool flowMade_ = false;
    std::array<CVexorSprite, kBursts> bursts_;
    std::array<VxPoint, kBursts> burstAt_{};
    uint32_t clock_ = 0, phase_ = 0;
    std::array<int32_t, kPips> pipImage_{};
    std::array<int32_t, kBursts> burstImage_{};
    int32_t flowLevel_ = 0, flowOffset_ = 0;
    // What the light's surface holds (level 0: nothing drawn yet).
    int32_t drawnLevel_ = 0, drawnOffset_ = -1;
    const CVexorSurface* drawnSurface_ = nullptr;
    // The part of the light's surface its level's picture does not leave clear: what the
    // light's sprite shows (the rest would blend to nothing).
    VxRect flowShown_{};
};

}  // namespace battle::screen
