// A bench display (bench/BenchScreen.h) with the shared work surfaces and the face banks
// installed, as the screens with officers' faces draw them.
#pragma once

#include <cstdint>

#include "bench/BenchScreen.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace benchscreen {

struct FaceScreen : HeadlessScreen {
    CVexorFrameBuffer faces;
    FaceScreen(int32_t w, int32_t h, uint32_t clockMs) : HeadlessScreen(w, h, clockMs) {
        CreateWorkSurfaces(&alloc);
        if (faces.Initialise(&alloc)) SetFrameBuffer(&faces);
    }
    ~FaceScreen() {
        SetFrameBuffer(nullptr);
        DestroyWorkSurfaces();
    }
};

}  // namespace benchscreen
