// SSE2 kernels of operator 10 (alpha-weighted saturating subtract) at bilinear scale.
#include "graphics/kernels/OperatorsSubtractiveSse2.h"
#include "graphics/kernels/ScaledSse2.h"
#include "graphics/kernels/KernelImpl.h"

namespace kernels {
VX_INSTANTIATE_KERNELS_WITH_ALPHA(10 | 0x200 | kBlitBilinearBit)
}  // namespace kernels
