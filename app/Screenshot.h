// Writes a surface's pixels as a PNG file (8-bit RGB), for checking what the
// program shows when it runs without anyone watching.
#pragma once

class CVexorSurface;

bool WriteSurfacePng(const CVexorSurface& surface, const char* path);
