// Kernels of operator 7 (alpha-weighted saturating add keeping the summed alpha) at 1:1 scale.
#include "graphics/kernels/OperatorsAdditive.h"
#include "graphics/kernels/KernelImpl.h"

namespace kernels {
VX_INSTANTIATE_KERNELS_WITH_ALPHA(7)
}  // namespace kernels
