// BlitKernelTable, built at compile time: every index points at the kernel of its canonical
// index (BlitIndex.h), or is null. The kernels themselves are instantiated in the Op*.cpp
// files, one operator and scale each, so they compile side by side.
#include "graphics/kernels/KernelTable.h"

#include <utility>

#include "graphics/kernels/KernelTemplate.h"

namespace {

template <uint32_t I>
constexpr BlitKernel Entry() {
    constexpr uint32_t canonical = kernels::CanonicalKernelIndex(I);
    if constexpr (canonical == kernels::kNoKernel) {
        return nullptr;
    } else {
        return &kernels::BlitKernelAt<canonical>;
    }
}

template <uint32_t... I>
constexpr std::array<BlitKernel, kBlitKernelCount> MakeTable(std::integer_sequence<uint32_t, I...>) {
    return {{Entry<I>()...}};
}

}  // namespace

constinit const std::array<BlitKernel, kBlitKernelCount> BlitKernelTable =
    MakeTable(std::make_integer_sequence<uint32_t, kBlitKernelCount>{});
