// Widening of RGB565 words into opaque 32-bit pixels: each 5- or 6-bit channel scaled to
// 0..255 as c x 255 / 31 and c x 255 / 63 rounded down, which is c x 1053 >> 7 and
// (c x 259 + 3) >> 6 for every such c. The words are read as stored, low byte first, from
// any byte address. Widen565Plain is the reference; Widen565Run gives the same pixels eight
// at a time with SSE2 (its tail runs the plain form). Both may widen in place from a row's
// second half into the whole row: each pixel's word is read before any pixel written ends
// past the bytes of a word still to be read.
#pragma once

#include <cstddef>
#include <cstdint>

namespace kernels {

inline uint32_t Widen565(uint16_t v) {
    const uint32_t red = (uint32_t{v} >> 11) * 1053u >> 7, green = ((uint32_t{v} >> 5 & 63u) * 259u + 3u) >> 6,
                   blue = (uint32_t{v} & 31u) * 1053u >> 7;
    return 0xFF000000u | red << 16 | green << 8 | blue;
}

inline void Widen565Plain(const void* in, uint32_t* out, std::size_t count) {
    const auto* bytes = static_cast<const uint8_t*>(in);
    for (std::size_t i = 0; i < count; ++i)
        out[i] = Widen565(static_cast<uint16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8));
}

void Widen565Run(const void* in, uint32_t* out, std::size_t count);

}  // namespace kernels
