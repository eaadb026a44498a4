// Fuzzes the "GT1G" reader: whole containers in memory.
#include <cstddef>
#include <cstdint>
#include <span>

#include "graphics/resources/TextureFormat.h"

// Decodes the input as one container; a refusal is a normal result, while success must yield at
// least one texture without consuming more than the input.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    std::vector<DecodedTexture> out;
    std::size_t consumed = 0;
    if (DecodeTextureContainer(std::span<const uint8_t>(data, size), out, &consumed) == FormatError::None) {
        if (consumed > size || out.empty()) __builtin_trap();
        // The width is widened before multiplying, so the expected pixel count is computed in
        // size_t.
        for (const DecodedTexture& t : out)
            if (t.pixels.size() != std::size_t{t.width} * t.height) __builtin_trap();
    }
    return 0;
}
