// The program's settings (the registry key "Software\Marbledun\VexorQZ" of the
// original) over the platform's settings store. A missing or damaged value
// reads as absent.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

// DWORD values. Read returns false (out unchanged) when the value is absent.
bool ReadRegistryDword(const char* name, uint32_t& out);
bool WriteRegistryDword(const char* name, uint32_t value);
// Text values.
bool ReadRegistryString(const char* name, std::string& out);
bool WriteRegistryString(const char* name, const char* value);
// Byte values.
bool ReadRegistryBinary(const char* name, std::vector<uint8_t>& out);
bool WriteRegistryBinary(const char* name, std::span<const uint8_t> value);

// Window limits of the program.
inline constexpr uint32_t kMinWindowWidth = 1024;
inline constexpr uint32_t kMaxWindowWidth = 1920;
inline constexpr uint32_t kMinWindowHeight = 576;
inline constexpr uint32_t kMaxWindowHeight = 1200;

struct WindowSettings {
    int32_t width = 0;
    int32_t height = 0;
    bool fullScreen = true;
};
// "WindowSizeX" (absent: the display width) clamped to 1024-1920 and
// "WindowSizeY" (absent: the display height) clamped to 576-1200, both compared
// as unsigned numbers; "ScreenMode" absent or 1 = full screen.
WindowSettings ReadWindowSettings(int32_t displayWidth, int32_t displayHeight);
// Writes "ScreenMode" (1 full screen, else 0), "WindowSizeX" and "WindowSizeY".
void WriteWindowSettings(const WindowSettings& settings);
// Clamp of one window dimension, compared as unsigned (a negative value becomes the maximum).
uint32_t ClampWindowDimension(uint32_t value, uint32_t lo, uint32_t hi);

// "MovieMode": 1 = movies off; absent: 0 is written and movies are on.
bool IsMovieEnabled();
inline bool IsMovieModeOn() { return IsMovieEnabled(); }
void SetMovieEnabled(bool on);
// "SoundMode": absent or not 1 = sound on.
bool ReadSoundModeOn();
// "SoundMode" = 1 fixes the volume sliders; absent: 0 is written.
bool IsSoundModeFixed();
// "DisplayName": the display chosen by the player ("" = primary).
std::string ReadDisplayName();

// Content entries earned by the player (ids 0-1999), kept as the byte value
// "ContentUnlock" (one bit per id). Ids of 2000 and above are ignored; the
// flag argument of the callers is accepted and does not change what is stored
// (an earned entry stays earned).
inline constexpr int32_t kContentEntryCount = 2000;
void GrantContentUnlock(int32_t contentId, int32_t flag);
bool IsContentUnlocked(int32_t contentId);
