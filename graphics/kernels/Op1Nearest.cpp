// Kernels of operator 1 (copy onto an alpha layer) at nearest scale.
#include "graphics/kernels/KernelImpl.h"

namespace kernels {
VX_INSTANTIATE_KERNELS_WITHOUT_ALPHA(1 | kBlitNearestBit)
}  // namespace kernels
