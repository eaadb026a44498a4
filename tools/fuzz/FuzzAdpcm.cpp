// Fuzzes the IMA ADPCM decoder: channels, samples per block and frame count come
// from the first bytes; the output must never be written past its end.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/znsl/Adpcm.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 5) return 0;
    const int channels = 1 + data[0] % 6;
    const int spb = (data[1] | data[2] << 8) % 4097;
    const uint32_t frames = (data[3] | data[4] << 8) % 20000u;
    std::vector<int16_t> out(static_cast<std::size_t>(frames) * channels);
    const uint32_t got = znsl::ZnslDecodeImaAdpcm(data + 5, size - 5, channels, spb, frames, out.data());
    if (got > frames) __builtin_trap();
    if (spb % 2 == 0 && got != 0) __builtin_trap();
    return 0;
}
