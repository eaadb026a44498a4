// SSE2 kernels of operator 2 (per-pixel alpha blend) at bilinear scale.
#include "graphics/kernels/OperatorsSse2.h"
#include "graphics/kernels/ScaledSse2.h"
#include "graphics/kernels/KernelImpl.h"

namespace kernels {
VX_INSTANTIATE_KERNELS_WITH_ALPHA(2 | 0x200 | kBlitBilinearBit)
}  // namespace kernels
