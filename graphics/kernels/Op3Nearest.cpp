// Kernels of operator 3 (alpha blend keeping the larger alpha) at nearest scale.
#include "graphics/kernels/KernelImpl.h"

namespace kernels {
VX_INSTANTIATE_KERNELS_WITH_ALPHA(3 | kBlitNearestBit)
}  // namespace kernels
