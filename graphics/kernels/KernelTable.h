// BlitKernelTable: the 3072 blit kernels, indexed as DispatchBlit builds the index
// (graphics/kernels/BlitIndex.h). An entry is null where no kernel exists.
#pragma once

#include <array>

#include "graphics/kernels/BlitIndex.h"

class CVexorSurface;

// A kernel draws the request held in the destination's BlitContext into the destination.
using BlitKernel = void (*)(CVexorSurface* dest);

extern const std::array<BlitKernel, kBlitKernelCount> BlitKernelTable;
