// Fuzzes the version-record reader (six-bit text, second layer, scrambler, number list).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "updater/VersionRecord.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    if (size < 4) return 0;
    const uint32_t key = data[0] | data[1] << 8 | data[2] << 16 | static_cast<uint32_t>(data[3]) << 24;
    std::string_view text(reinterpret_cast<const char*>(data + 4), size - 4);
    uint32_t words[2];
    updater::ParseVersionText(text, key, words, 1);
    updater::ParseVersionText(text, key, words, 2);
    return 0;
}
