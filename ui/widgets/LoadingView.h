// The loading view: while the program loads in long steps that do not return to the
// message loop, a light sweeps over an emblem near the lower right corner of an
// otherwise dark screen. One instance serves the program: ShowLoadingView covers the
// screen and shows it, StepLoadingView draws one frame straight away (an ordinary
// frame when there is no instance; none once the window is closing), HideLoadingView
// removes it.
#pragma once

#include <cstdint>

#include "graphics/view/View.h"

class CVexorSurface;

inline constexpr VxPoint kLoadingViewSize{960, 188};
inline constexpr int32_t kLoadingViewId = 996147;
inline constexpr int32_t kLoadingViewPriority = 0x10000000;
inline constexpr int32_t kLoadingImageSet = 89;
inline constexpr int32_t kLoadingCycleFrames = 91;

// The animation frame t ms after the start: 30 frames a second, a cycle of 91 frames.
int32_t LoadingFrameNumber(uint32_t elapsedMs);
// The keyframed values of a frame: the emblem's alpha (image 1324), the sweep's offset
// (image 1322) and the glow's alpha (image 1321).
int32_t LoadingEmblemAlpha(int32_t frame);
int32_t LoadingSweepOffset(int32_t frame);
int32_t LoadingGlowAlpha(int32_t frame);

class CViewLoading : public CView {
public:
    CViewLoading();
    ~CViewLoading() override;
    void Release() override;
    void SetVisible(bool on) override;
    // Makes the frame and work surfaces and the sprite; false without memory.
    bool MakeSurfaces();
    // Draws frame `frame` into the frame surface.
    void DrawFrame(int32_t frame);
    int32_t Frame() const { return frame_; }
    void SetFrame(int32_t f) { frame_ = f; }
    uint32_t StartTime() const { return start_; }
    void SetStartTime(uint32_t t) { start_ = t; }
    uint32_t LastFrameTime() const { return lastFrame_; }
    void SetLastFrameTime(uint32_t t) { lastFrame_ = t; }
    CVexorSurface* FrameSurface() const { return frame_surface_; }
    const VxRect& Layout() const { return layout_; }
    void SetLayout(const VxRect& r) { layout_ = r; }

private:
    CVexorSurface* work_ = nullptr;
    CVexorSurface* frame_surface_ = nullptr;
    uint32_t start_ = 0;
    int32_t frame_ = 0;
    uint32_t lastFrame_ = 0;
    VxRect layout_{};
};

// The instance (null until CreateLoadingView) and its life.
bool CreateLoadingView();
void DestroyLoadingView();
CViewLoading* GetLoadingView();
// Loads image set 89 for the view (nothing without an instance); the release pairs it.
void LoadLoadingViewImages();
void ReleaseLoadingViewImages();
void ShowLoadingView();
void StepLoadingView();
void HideLoadingView();
