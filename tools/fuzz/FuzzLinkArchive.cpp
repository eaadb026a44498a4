// Fuzzes the readers of top-level archives, nested image archives and the image-set directory.
#include <cstddef>
#include <cstdint>
#include <span>

#include "graphics/resources/LinkArchiveFormat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    const std::span<const uint8_t> bytes(data, size);
    std::vector<LinkEntry> entries;
    if (ParseLinkArchive(bytes, entries) == FormatError::None) {
        for (const LinkEntry& e : entries) {
            if (e.size == 0) continue;
            // Every accepted entry must lie inside the input.
            if (e.offset > size || e.size > size - e.offset) __builtin_trap();
            volatile uint8_t last = data[e.offset + e.size - 1];
            (void)last;
        }
    }
    ImageArchiveIndex index;
    if (ParseImageArchive(bytes, size, index) == FormatError::None) {
        for (const LinkEntry& e : index.containers)
            if (e.offset > size || e.size > size - e.offset) __builtin_trap();
    }
    std::vector<ImageSetDirEntry> dir;
    ParseImageSetDirectory(bytes, dir);
    return 0;
}
