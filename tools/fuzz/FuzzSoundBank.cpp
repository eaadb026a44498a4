// Fuzzes the bank check: the input is split into a header and a data block;
// every element of a bank the check accepts must decode inside its blocks.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "sound/znsl/Adpcm.h"
#include "sound/znsl/BankFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 2) return 0;
    const std::size_t split = std::min<std::size_t>(size - 2, (static_cast<std::size_t>(data[0]) << 8 | data[1]));
    const uint8_t* header = data + 2;
    const std::size_t headerBytes = split;
    const uint8_t* block = data + 2 + split;
    const std::size_t blockBytes = size - 2 - split;
    if (znsl::ZnslCheckBank(header, headerBytes, block, blockBytes, nullptr) != 0) return 0;
    const int count = znsl::BankSoundCount(header);
    for (int s = 0; s < count; ++s) {
        znsl::BankSound sound;
        if (!znsl::ReadBankSound(header, s, &sound)) continue;
        for (int e = 0; e < sound.elementCount; ++e) {
            const znsl::BankElement el = znsl::ReadBankElement(sound.elements + e * znsl::kElementBytes);
            const uint64_t stored = el.StoredBytes();
            if (el.dataOffset + stored > blockBytes) __builtin_trap();
            if (el.adpcm && el.length <= 65536) {
                std::vector<int16_t> out(static_cast<std::size_t>(el.length) * el.channels);
                const uint32_t got = znsl::ZnslDecodeImaAdpcm(block + el.dataOffset, blockBytes - el.dataOffset,
                                                              el.channels, el.samplesPerBlock, el.length, out.data());
                if (got != el.length) __builtin_trap();  // the check promised whole data
            }
        }
    }
    return 0;
}
