// Kernels of operator 2 (per-pixel alpha blend) at nearest scale.
#include "graphics/kernels/KernelImpl.h"

namespace kernels {
VX_INSTANTIATE_KERNELS_WITH_ALPHA(2 | kBlitNearestBit)
}  // namespace kernels
