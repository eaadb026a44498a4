// SSE2 kernels of operator 8 (saturating subtract) at 1:1 scale.
#include "graphics/kernels/OperatorsSubtractiveSse2.h"
#include "graphics/kernels/KernelImpl.h"

namespace kernels {
VX_INSTANTIATE_KERNELS_WITHOUT_ALPHA(8 | 0x200)
}  // namespace kernels
