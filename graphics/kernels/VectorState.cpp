/*
 * The first call asks the processor for AVX and keeps the answer; later calls just test it before
 * zeroing.
 */
#include "graphics/kernels/VectorState.h"

#if (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__))
#include <immintrin.h>

namespace kernels {
namespace {

// Run this only after HasAvx gives true: without AVX the instruction faults.
__attribute__((target("avx"))) void ZeroUpperHalves() { _mm256_zeroupper(); }

bool HasAvx() {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx");
}

}  // namespace

void ClearUpperVectorHalves() {
    static const bool avx = HasAvx();
    if (avx) ZeroUpperHalves();
}

}  // namespace kernels

#else

namespace kernels {

void ClearUpperVectorHalves() {}

}  // namespace kernels

#endif
