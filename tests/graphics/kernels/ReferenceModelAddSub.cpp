// The reference model's rule for the additive and subtractive operators 4 to 11, written
// per byte from their definitions (no code shared with the kernels).
#include <algorithm>
#include <cstdint>

#include "tests/graphics/kernels/ReferenceModel.h"

bool RefAddSubRule(uint32_t op, bool globalAlpha, bool depthTest, bool pass, uint32_t f, uint32_t g, uint32_t s,
                   uint32_t& d) {
    auto byte = [](uint32_t v, int n) { return (v >> (8 * n)) & 0xFFu; };
    // The combined pixel: destination plus source, or destination minus source, per byte,
    // limited to 0..255.
    uint32_t c[4], dd[4];
    for (int n = 0; n < 4; ++n) {
        const uint32_t x = byte(d, n), y = byte(s, n);
        dd[n] = x;
        c[n] = op < 8 ? std::min(255u, x + y) : (x > y ? x - y : 0u);
    }
    auto pack = [](const uint32_t b[4]) { return b[0] | (b[1] << 8) | (b[2] << 16) | (b[3] << 24); };
    const uint32_t kind = op & 3;
    if (kind == 0) {  // 4 and 8: the combined pixel where the depth test passes
        if (!pass) return false;
        d = pack(c);
        return true;
    }
    // The weight: the combined alpha, weighed by the depth factor and (kinds 2 and 3) the
    // global alpha, truncated once.
    const bool useG = globalAlpha && kind >= 2;
    uint64_t w = c[3];
    if (depthTest) w *= f + 1;
    if (useG) w *= g + 1;
    w >>= (depthTest ? 8 : 0) + (useG ? 8 : 0);
    if (w == 0) return false;
    uint32_t out[4];
    for (int n = 0; n < 4; ++n) {
        out[n] = kind == 1 ? c[n] : static_cast<uint32_t>((c[n] * (w + 1) + dd[n] * (256 - w)) >> 8);
    }
    if (kind != 2) out[3] = std::max(c[3], dd[3]);  // 5, 7, 9, 11: the larger alpha
    d = pack(out);
    return true;
}
