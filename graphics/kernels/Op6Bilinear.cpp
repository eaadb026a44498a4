// Kernels of operator 6 (alpha-weighted saturating add) at bilinear scale.
#include "graphics/kernels/OperatorsAdditive.h"
#include "graphics/kernels/KernelImpl.h"

namespace kernels {
VX_INSTANTIATE_KERNELS_WITH_ALPHA(6 | kBlitBilinearBit)
}  // namespace kernels
