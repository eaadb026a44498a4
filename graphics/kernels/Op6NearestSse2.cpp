// SSE2 kernels of operator 6 (alpha-weighted saturating add) at nearest scale.
#include "graphics/kernels/OperatorsAdditiveSse2.h"
#include "graphics/kernels/ScaledSse2.h"
#include "graphics/kernels/KernelImpl.h"

namespace kernels {
VX_INSTANTIATE_KERNELS_WITH_ALPHA(6 | 0x200 | kBlitNearestBit)
}  // namespace kernels
