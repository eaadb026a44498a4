// The shared work surfaces and the face banks installed, as the screens with officers' faces
// draw them: FaceBanks for as long as it lives (a bench's sample world holds one), FaceScreen
// a bench display (bench/BenchScreen.h) with them.
#pragma once

#include <cstdint>

#include "bench/BenchScreen.h"
#include "engine/MemoryAllocator.h"
#include "ui/widgets/pictures/FaceCache.h"
#include "ui/widgets/pictures/WorkSurfaces.h"

namespace benchscreen {

struct FaceBanks {
    CVexorFrameBuffer faces;
    FaceBanks() {
        CreateWorkSurfaces(&zngl::GetDefaultAllocator());
        if (faces.Initialise(&zngl::GetDefaultAllocator())) SetFrameBuffer(&faces);
    }
    ~FaceBanks() {
        if (GetFrameBuffer() == &faces) SetFrameBuffer(nullptr);
        DestroyWorkSurfaces();
    }
    FaceBanks(const FaceBanks&) = delete;
    FaceBanks& operator=(const FaceBanks&) = delete;
};

struct FaceScreen : HeadlessScreen, FaceBanks {
    FaceScreen(int32_t w, int32_t h, uint32_t clockMs) : HeadlessScreen(w, h, clockMs) {}
};

}  // namespace benchscreen
