// Kernels of operator 1 (copy onto an alpha layer) at bilinear scale.
#include "graphics/kernels/KernelImpl.h"

namespace kernels {
VX_INSTANTIATE_KERNELS_WITHOUT_ALPHA(1 | kBlitBilinearBit)
}  // namespace kernels
