// The widgets' sounds: standard ids and the install step that gives the buttons of
// the presentation core their sound (the sound service's PlaySound).
#pragma once

#include <cstdint>

inline constexpr int32_t kSoundPress = 1;
inline constexpr int32_t kSoundCancel = 3;  // also a message advancing
inline constexpr int32_t kSoundRefused = 5;

// Installs the button sound handler (SetButtonSoundHandler) that plays through the
// sound service. The program calls it at start-up.
void InstallWidgetSounds();
// Plays a widget sound (-1: none).
void PlayWidgetSound(int32_t id);
