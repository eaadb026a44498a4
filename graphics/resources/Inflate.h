// zlib inflation of a stored stream whose unpacked size is known in advance.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// True when `in` is exactly one complete zlib stream that unpacks to exactly
// outSize bytes; anything shorter, longer or damaged is refused.
bool InflateExact(std::span<const uint8_t> in, uint8_t* out, std::size_t outSize);

// The zlib stream checksum (Adler-32) of the bytes, continued from `adler`
// (1 starts a new one); the same value as zlib's adler32, sixteen bytes a step.
uint32_t Adler32(uint32_t adler, std::span<const uint8_t> bytes);
