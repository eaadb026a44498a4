// Force colours as sprite tints: every force has a colour index (0-65) and
// is drawn in three shades of it (main, text, light).
#pragma once

#include <cstdint>

inline constexpr int32_t kForceColourCount = 66;
inline constexpr int32_t kForceColourShades = 3;
// The multiplier of a channel that leaves a pixel as it is, in all four bytes.
inline constexpr uint32_t kNeutralTint = 0x40404040u;

enum ForceColourShade : int32_t { kShadeMain = 0, kShadeText = 1, kShadeLight = 2 };

// The colour (alpha, red, green, blue from the high byte) of a colour index
// and shade; 0 outside the table.
uint32_t GetForceColour(int32_t colourIndex, int32_t shade);
// The colour as a sprite multiplier: each byte c becomes c * 64 / 255, so a
// full channel gives the neutral 0x40. An index outside 0-65 or a shade
// outside 0-2 gives the neutral tint.
uint32_t GetForceColorTint(int32_t colourIndex, int32_t shade);
