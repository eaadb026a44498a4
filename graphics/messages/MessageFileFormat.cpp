/*
 * Checks the header fields, then walks the offset table once, and fills the index only after the
 * last check, so a refused file leaves it empty.
 */
#include "graphics/messages/MessageFileFormat.h"

#include "graphics/resources/ResourceFormats.h"

FormatError ParseMessageFile(std::span<const uint8_t> file, int expectedNumber, MessageFileIndex& index) {
    index = {};
    vxfmt::ByteCursor c(file);
    if (file.size() < vxfmt::kMessageHeaderSize) return FormatError::Truncated;
    if (!c.Expect(vxfmt::kMessageMagic, 4)) return FormatError::BadMagic;
    if (c.U16() != 1) return FormatError::BadVersion;
    const uint32_t number = c.U16();
    const uint32_t count = c.U32();
    if (number >= vxfmt::kMessageMaxFiles) return FormatError::BadData;
    if (expectedNumber >= 0 && number != static_cast<uint32_t>(expectedNumber)) return FormatError::BadData;
    if (count > vxfmt::kMessagesPerFile) return FormatError::BadCount;
    // The table must fit in the file before the vector is sized from count and the offsets are
    // read.
    const uint64_t tableEnd = vxfmt::kMessageHeaderSize + (uint64_t{count} + 1) * 4;
    if (tableEnd > file.size()) return FormatError::Truncated;
    std::vector<uint32_t> offsets(count + 1);
    uint32_t previous = static_cast<uint32_t>(tableEnd);
    for (uint32_t i = 0; i <= count; ++i) {
        const uint32_t off = c.U32();
        if (off < previous || off > file.size()) return FormatError::BadOffset;
        // The first offset is compared with the end of the table, not with an earlier entry, so it
        // has no length to check. Equal offsets pass and make an empty entry.
        if (i > 0 && off - previous > vxfmt::kMessageMaxLength) return FormatError::BadSize;
        offsets[i] = previous = off;
    }
    if (offsets.front() != tableEnd || offsets.back() != file.size()) return FormatError::BadOffset;
    index.fileNumber = number;
    index.offsets = std::move(offsets);
    return FormatError::None;
}
