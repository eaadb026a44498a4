// Kernels of operator 5 (saturating add where the sum's alpha shows) at 1:1 scale.
#include "graphics/kernels/OperatorsAdditive.h"
#include "graphics/kernels/KernelImpl.h"

namespace kernels {
VX_INSTANTIATE_KERNELS_WITHOUT_ALPHA(5)
}  // namespace kernels
