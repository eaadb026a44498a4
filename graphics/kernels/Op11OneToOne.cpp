// Kernels of operator 11 (alpha-weighted saturating subtract onto an alpha layer) at 1:1 scale.
#include "graphics/kernels/OperatorsSubtractive.h"
#include "graphics/kernels/KernelImpl.h"

namespace kernels {
VX_INSTANTIATE_KERNELS_WITH_ALPHA(11)
}  // namespace kernels
