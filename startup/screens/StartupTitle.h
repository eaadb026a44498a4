// The title screen: the press-start screen before the main menu. A tall backdrop and the
// dialog background slide up after a click while the logo, the bottom line and the blinking
// prompt fade; then the tall backdrop fades out and the dialog ends. Left alone, the screen
// ends itself after 30 idle periods (each a new multiple of 1000 timer ticks). Both endings
// give result 1; the idle count tells them apart.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/resources/ImageSet.h"
#include "startup/screens/StartupBaseDialog.h"

inline constexpr int32_t kTitleLogoImage = 3622;
inline constexpr int32_t kTitleBottomLineImage = 3623;
inline constexpr int32_t kTitlePromptImage = 1279;
inline constexpr int32_t kTitleTallBackdrop = 359;
inline constexpr uint32_t kTitleTimerId = 0x7FFFFF0;
inline constexpr int32_t kTitleHelpTopic = 274;
inline constexpr int32_t kTitleImageIndex = 57;
inline constexpr int32_t kTitleSlideMs = 1250;
inline constexpr int32_t kTitleIdlePeriods = 30;
inline constexpr uint32_t kTitleTicksPerPeriod = 1000;
inline constexpr int32_t kTitlePromptCycle = 120;

// The prompt's alpha at frame t of its 120-frame cycle: up to 128 over 30 frames, held for 60,
// down over 30.
int32_t TitlePromptAlpha(int32_t frame);

class CStartupTitleView : public CView {
public:
    enum State { kWaiting = 1, kSliding = 2, kFading = 3, kDone = 4 };
    enum Part { kLogo = 0, kTallBackdrop, kBackdrop, kBottomLine, kPrompt, kPartCount };

    CStartupTitleView() = default;
    ~CStartupTitleView() override;

    // Builds the sprites for the design frame and the display (allocator null: the system's).
    bool Build(zngl::IMemoryAllocator* allocator, int32_t id, int32_t priority, const VxRect& rect, CView* parent);
    void Release() override;
    void OnFrame(uint32_t elapsedMs) override;
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void AttachSprites() override;
    bool DetachSprites() override;

    int32_t GetState() const { return state_; }
    int32_t SlideDistance() const { return distance_; }
    int32_t ShownOffset() const { return shown_; }
    void SetTargetOffset(int32_t offset) { target_ = offset; }
    int32_t TargetOffset() const { return target_; }
    int32_t FadeValue() const { return fade_; }
    const CVexorSprite& PartSprite(Part p) const { return parts_[static_cast<size_t>(p)]; }

private:
    zngl::IMemoryAllocator* allocator_ = nullptr;
    std::array<CVexorSprite, kPartCount> parts_;
    std::array<VxRect, kPartCount> rects_{};
    TextureHolder tall_;
    TextureHolder backdrop_;
    int32_t fade_ = 0;
    int32_t frames_ = 0;
    int32_t shown_ = 0;
    int32_t target_ = 0;
    int32_t state_ = kWaiting;
    int32_t distance_ = 0;
    bool built_ = false;
};

class CStartupTitleDialog : public CStartupBaseDialog {
public:
    CStartupTitleDialog();
    ~CStartupTitleDialog() override;

    void Open() override;
    void Close() override;
    void SetVisible(bool on) override;
    void OnCancel() override;
    void OnFrame(uint32_t elapsedMs) override;
    // The dialog's own step of a frame (before the view tree's).
    void Update();

    CStartupTitleView& View() { return view_; }
    int32_t IdlePeriods() const { return idle_; }
    bool EndedByTimeout() const { return idle_ >= kTitleIdlePeriods; }
    int32_t SlideFrames() const { return slideFrames_; }

private:
    CStartupTitleView view_;
    bool viewBuilt_ = false;
    int32_t idle_ = 0;
    int64_t countedPeriod_ = -1;  // the last multiple of 1000 ticks counted
    int32_t slideFrames_ = 0;
    uint32_t slideStart_ = 0;
    int32_t slideSteps_ = -1;
    CImageSetHold sets_;
};

// Runs the title screen once (full display, priority 16, id base 0x10000): true when it
// ended, with *timedOut telling whether it ended by the idle timeout; false when the program
// quits.
bool RunTitleScreen(bool* timedOut = nullptr);
