// SSE2 kernels of operator 0 (opaque copy) at bilinear scale.
#include "graphics/kernels/OperatorsSse2.h"
#include "graphics/kernels/ScaledSse2.h"
#include "graphics/kernels/KernelImpl.h"

namespace kernels {
VX_INSTANTIATE_KERNELS_WITHOUT_ALPHA(0 | 0x200 | kBlitBilinearBit)
}  // namespace kernels
