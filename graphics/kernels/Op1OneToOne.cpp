// Kernels of operator 1 (copy onto an alpha layer) at 1:1 scale.
#include "graphics/kernels/KernelImpl.h"

namespace kernels {
VX_INSTANTIATE_KERNELS_WITHOUT_ALPHA(1)
}  // namespace kernels
