// SSE2 kernels of operator 4 (saturating add) at nearest scale.
#include "graphics/kernels/OperatorsAdditiveSse2.h"
#include "graphics/kernels/ScaledSse2.h"
#include "graphics/kernels/KernelImpl.h"

namespace kernels {
VX_INSTANTIATE_KERNELS_WITHOUT_ALPHA(4 | 0x200 | kBlitNearestBit)
}  // namespace kernels
