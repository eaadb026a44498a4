// CBtlTotalInfoWindow: the totals window. Both sides' names, a bar and a
// number for each side's total troops, each side's troops outside units, the
// battle clock, and the pause and speed buttons. It reads the scene's counters
// every frame; its buttons act through the scene's TogglePause and
// SetBattleSpeed. In online battles it shows only the current speed, disabled.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "battle/core/BattleState.h"
#include "battle/screen/units/PulseCounter.h"
#include "battle/screen/windows/BtlButtons.h"
#include "battle/screen/windows/BtlMoveWindow.h"
#include "graphics/Surface.h"
#include "graphics/sprite/Sprite.h"
#include "ui/widgets/controls/DigitStrip.h"
#include "ui/widgets/controls/Gauge.h"

namespace battle::screen {

// The scene's words the window shows (they outlive it).
struct TotalsCounters {
    const int32_t* playerOutside = nullptr;
    const int32_t* otherOutside = nullptr;
    const int32_t* playerTotal = nullptr;
    const int32_t* otherTotal = nullptr;
    const int32_t* clockMs = nullptr;
};
// The scene's counters for the player's side and the other.
TotalsCounters SceneTotalsCounters(const BattleState& s);

// Backgrounds of an ordinary and of an online battle.
inline constexpr int32_t kTotalsBackground = 2911;
inline constexpr int32_t kTotalsOnlineBackground = 2983;
inline constexpr int32_t kTotalsBarPicture[2] = {2962, 2964};

class CBtlTotalInfoWindow final : public CBtlMoveWindow {
public:
    // The buttons: the four speed displays, faster, slower, resume and pause.
    enum Button : int { kSpeed0, kSpeed1, kSpeed2, kSpeed3, kFaster, kSlower, kResume, kPause, kButtons };
    static constexpr int32_t kSpeedId = 0x10000, kFasterId = 0x10001, kSlowerId = 0x10002, kPauseId = 0x10003;

    ~CBtlTotalInfoWindow() override;
    // 1, or 0 when a counter or the allocator is missing, the scene's list is full
    // or a part cannot be made (the caller then releases the window).
    int32_t Create(VxPoint position, zngl::IMemoryAllocator* allocator, const TotalsCounters& counters);
    void Release() override;
    void SetVisible(bool on) override;
    void OnEvent(const ViewNotification& n) override;
    void Update() override;
    void SetWindowPriority(int32_t p) override;
    // The name sprites follow the window.
    void SetRect(const VxRect& rect) override;
    // Faster and slower enabled as the speed allows; the buttons shown again.
    void RefreshSpeedButtons();

    // What the window shows, for tests and the gallery.
    CBtlButton* ButtonAt(int b) const { return buttons_[static_cast<std::size_t>(b)].get(); }
    const CDigitStrip& OutsideNumber(int n) const { return numbers_[static_cast<std::size_t>(n)]; }
    const CDigitStrip& ClockNumber() const { return clock_; }
    const CBarWithNumber& Bar(int n) const { return bars_[static_cast<std::size_t>(n)]; }
    const CVexorSurface& NameSurface(int n) const { return names_[static_cast<std::size_t>(n)]; }
    int32_t BarMaximum() const { return barMaximum_; }
    uint8_t ClockAlpha() const { return clockAlpha_; }
    uint32_t OutsideTint(int n) const { return tints_[static_cast<std::size_t>(n)]; }
    bool Online() const { return online_; }

private:
    bool MakeButtons();
    void DrawSideNames();
    void ReleaseButtons();

    std::array<CVexorSurface, 2> names_;
    std::array<CVexorSprite, 2> nameSprites_;
    std::array<std::unique_ptr<CBtlButton>, kButtons> buttons_{};
    std::array<CBarWithNumber, 2> bars_;
    std::array<CDigitStrip, 2> numbers_;
    CDigitStrip clock_;
    TotalsCounters counters_;
    int32_t barMaximum_ = 1;
    std::array<PulseCounter, 2> pulses_{};
    std::array<uint32_t, 2> tints_{0x40404040u, 0x40404040u};
    uint8_t clockAlpha_ = 240;
    bool online_ = false;
    bool created_ = false;
};

// The clock's alpha: while paused it breathes with t = ms mod 1000 between 127 and
// 255 (127 + tri(t) x 256 / 1000, kept to 8 bits); while running 240.
uint8_t TotalsClockAlpha(bool paused, uint32_t ms);
// The numbers show at most this many troops (six places).
inline constexpr int64_t kTotalsNumberCap = 999999;

}  // namespace battle::screen
