// CButton: a pressable view. Pressing an enabled button shows it pressed, takes
// the input capture and plays its press sound; pressing a disabled one plays its
// refusal sound; releasing over it sends notification 2 with its id. Toggle
// kinds (kViewToggle, kViewLatched) flip their checked state on a click. A silent press (kViewSilentPress) lasts one press. With kViewAutoRepeat a held button repeats its command on view timer
// kButtonRepeatTimerId: first after 333 ms, then every 120 ms.
#pragma once

#include <array>
#include <cstdint>

#include "graphics/view/View.h"

class CVexorSurface;

inline constexpr uint32_t kButtonRepeatTimerId = 0x20110512u;
inline constexpr uint32_t kButtonRepeatFirstMs = 333;
inline constexpr uint32_t kButtonRepeatNextMs = 120;

// Plays a button sound by id; the sound subsystem installs it. No sound while unset.
using ButtonSoundHandler = void (*)(int32_t soundId);
void SetButtonSoundHandler(ButtonSoundHandler handler);
ButtonSoundHandler GetButtonSoundHandler();

// Look states a skin provides images for: pressed means checked for toggle kinds.
enum class ButtonLook : int { Normal = 0, Hovered, Pressed, PressedHovered, Disabled, DisabledHovered, Count };

class CButton : public CView {
public:
    // Shown, input-enabled, pass-up and enabled.
    CButton();
    CButton(const VxRect& rect, int32_t priority, CView* parent, zngl::IMemoryAllocator* allocator);

    void OnLButtonDown(VxPoint p) override;
    void OnLButtonUp(VxPoint p) override;
    void OnMouseMove(VxPoint p) override;
    void OnRepeatPress(VxPoint p) override;
    void OnTimer(uint32_t timerId, uint32_t count) override;
    void SetInputEnabled(bool on) override;
    // Shows the image of the current look state on the button's sprite.
    void Refresh() override;

    // Sets or clears kViewEnabled; a plain button that becomes disabled loses its
    // pressed state; the look is refreshed when the bit changes.
    void SetEnabled(bool on);
    bool IsEnabled() const { return (flags_ & kViewEnabled) != 0; }
    // Checked state for toggle kinds, pressed state otherwise.
    bool IsOn() const;
    bool IsToggleKind() const { return (flags_ & (kViewToggle | kViewLatched)) != 0; }
    // Press and refusal sound ids (-1: none).
    void SetSounds(int32_t pressSound, int32_t refusalSound) { sounds_ = {pressSound, refusalSound}; }
    const std::array<int32_t, 2>& Sounds() const { return sounds_; }
    // The image of a look state (a skin sets all six).
    void SetLookImage(ButtonLook look, CVexorSurface* surface, const VxRect& rect);
    ButtonLook CurrentLook() const;
    // The image of a look state (null surface when none was given).
    CVexorSurface* LookSurface(ButtonLook look, VxRect* rect = nullptr) const;

private:
    static void PlaySound(int32_t id);
    struct LookImage {
        CVexorSurface* surface = nullptr;
        VxRect rect{};
    };
    std::array<int32_t, 2> sounds_{-1, -1};
    std::array<LookImage, static_cast<size_t>(ButtonLook::Count)> looks_{};
};
