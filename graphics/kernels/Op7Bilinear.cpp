// Kernels of operator 7 (alpha-weighted saturating add keeping the summed alpha) at bilinear scale.
#include "graphics/kernels/OperatorsAdditive.h"
#include "graphics/kernels/KernelImpl.h"

namespace kernels {
VX_INSTANTIATE_KERNELS_WITH_ALPHA(7 | kBlitBilinearBit)
}  // namespace kernels
