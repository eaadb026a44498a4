// Image lookups of the widgets: an image id that no loaded set holds is logged once
// per id, and the widget goes on without the picture.
#pragma once

#include <cstdint>

#include "frame/Geometry.h"

class CVexorSurface;

// GetImageSurface with the missing-image log line.
CVexorSurface* FindWidgetImage(int32_t imageId, VxRect* rect);
// Forgets which ids were logged (tests).
void ResetWidgetImageLog();
