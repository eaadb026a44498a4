// zlib inflation of a stored stream whose unpacked size is known in advance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// True when `in` is exactly one complete zlib stream that unpacks to exactly
// outSize bytes; anything shorter, longer or damaged is refused. Unpacked by
// libdeflate, with one decompressor kept per thread.
bool InflateExact(std::span<const uint8_t> in, uint8_t* out, std::size_t outSize);
