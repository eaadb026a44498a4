// Kernels of operator 10 (alpha-weighted saturating subtract) at bilinear scale.
#include "graphics/kernels/OperatorsSubtractive.h"
#include "graphics/kernels/KernelImpl.h"

namespace kernels {
VX_INSTANTIATE_KERNELS_WITH_ALPHA(10 | kBlitBilinearBit)
}  // namespace kernels
