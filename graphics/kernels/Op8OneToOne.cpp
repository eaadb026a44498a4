// Kernels of operator 8 (saturating subtract) at 1:1 scale.
#include "graphics/kernels/OperatorsSubtractive.h"
#include "graphics/kernels/KernelImpl.h"

namespace kernels {
VX_INSTANTIATE_KERNELS_WITHOUT_ALPHA(8)
}  // namespace kernels
