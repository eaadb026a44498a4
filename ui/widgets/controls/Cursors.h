// The program's cursors: resource 129 holds the program's arrow and the hand as 32 x 32
// pictures. Loading them installs the frame's cursor hook, which shows them on the
// main window; other shapes fall back to the standard arrow.
#pragma once

#include <cstdint>

inline constexpr int32_t kProgramCursorResource = 129;

// 1 when the pictures were read and the hook installed; 0 (logged, standard cursors
// kept) when the resource is missing, damaged or holds fewer than two pictures.
int LoadProgramCursors();
// Removes the hook and frees the pictures.
void ReleaseProgramCursors();
