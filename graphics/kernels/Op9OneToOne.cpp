// Kernels of operator 9 (saturating subtract onto an alpha layer) at 1:1 scale.
#include "graphics/kernels/OperatorsSubtractive.h"
#include "graphics/kernels/KernelImpl.h"

namespace kernels {
VX_INSTANTIATE_KERNELS_WITHOUT_ALPHA(9)
}  // namespace kernels
