// Kernels of operator 0 (opaque copy) at nearest scale.
#include "graphics/kernels/KernelImpl.h"

namespace kernels {
VX_INSTANTIATE_KERNELS_WITHOUT_ALPHA(0 | kBlitNearestBit)
}  // namespace kernels
