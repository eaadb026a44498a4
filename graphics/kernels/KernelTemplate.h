// The blit kernel template, declared only: KernelTable.cpp takes the addresses of its
// specialisations, and the Op*.cpp files instantiate them (KernelImpl.h holds the body).
#pragma once

#include <cstdint>

class CVexorSurface;

namespace kernels {

// The kernel of canonical table index Index (see CanonicalKernelIndex).
template <uint32_t Index>
void BlitKernelAt(CVexorSurface* dest);

}  // namespace kernels
