/*
 * Turns raw archive and directory bytes into checked tables, refusing the input at the first rule
 * it breaks. Magic and counts are tested first, then the table bounds, then the single entries, so
 * a vector is sized from a count only when that count is within its limit and backed by bytes. A
 * top-level archive goes through ParseLinkHeader and then ParseLinkEntryTable, which works with
 * the three values the header step produced. Sums of offsets and sizes are made in 64 bits, where
 * the 32-bit fields cannot wrap.
 */
#include "graphics/resources/LinkArchiveFormat.h"

#include <algorithm>

#include "graphics/resources/ResourceFormats.h"

using vxfmt::ByteCursor;

const char* FormatErrorText(FormatError error) {
    switch (error) {
        case FormatError::None: return "ok";
        case FormatError::Truncated: return "truncated";
        case FormatError::BadMagic: return "bad magic";
        case FormatError::BadVersion: return "unsupported version";
        case FormatError::BadCount: return "bad count";
        case FormatError::BadOffset: return "bad offset";
        case FormatError::BadSize: return "bad size";
        case FormatError::BadData: return "bad data";
        case FormatError::NoMemory: return "out of memory";
        case FormatError::ReadFailed: return "read failed";
    }
    // Reached only by a value outside the cases above, such as a number cast to FormatError.
    return "unknown error";
}

FormatError ParseLinkHeader(std::span<const uint8_t> header, uint32_t& count, uint32_t& blockSize,
                            uint32_t& headerSize) {
    if (header.size() < vxfmt::kLinkHeaderSize) return FormatError::Truncated;
    ByteCursor c(header);
    if (!c.Expect(vxfmt::kLinkMagic, 4)) return FormatError::BadMagic;
    // The outputs are stored before the limits are tested, so a refused header can leave
    // out-of-range values in them. Use them only after None.
    count = c.U32();
    blockSize = c.U32();
    headerSize = c.U32();
    if (count > vxfmt::kLinkMaxEntries) return FormatError::BadCount;
    // A power of two shares no bit with the number one below it: 2048 & 2047 is 0 and passes this
    // test, 3000 & 2999 is not 0 and fails. Zero would pass too, so it is refused separately.
    if (blockSize == 0 || blockSize > vxfmt::kLinkMaxBlockSize || (blockSize & (blockSize - 1)) != 0)
        return FormatError::BadSize;
    if (headerSize < vxfmt::kLinkHeaderSize || headerSize > 4096) return FormatError::BadSize;
    return FormatError::None;
}

FormatError ParseLinkEntryTable(std::span<const uint8_t> table, uint32_t count, uint32_t blockSize,
                                uint32_t headerSize, uint64_t fileSize, std::vector<LinkEntry>& entries) {
    entries.clear();
    const uint64_t tableEnd = uint64_t{headerSize} + uint64_t{count} * vxfmt::kLinkEntrySize;
    if (tableEnd > fileSize) return FormatError::Truncated;
    // fileSize tells what the file holds, but the span passed in may be shorter, and the loop
    // reads count entries from it.
    if (table.size() < uint64_t{count} * vxfmt::kLinkEntrySize) return FormatError::Truncated;
    entries.resize(count);
    ByteCursor c(table);
    for (uint32_t i = 0; i < count; ++i) {
        // Stored offsets count blocks, not bytes: with a block size of 2048, a stored 3 means byte
        // 6144.
        const uint64_t offset = uint64_t{c.U32()} * blockSize;
        const uint32_t size = c.U32();
        // The slot keeps its zero offset and size, so the entries after it keep their index. The
        // offset of an absent entry is not checked.
        if (size == 0) continue;  // absent resource
        // The offset is tested against fileSize first because the unsigned subtraction would wrap
        // for an offset past the end. In a file of 10000 bytes, offset 8192 leaves room for a size
        // of at most 1808.
        if (offset < tableEnd || offset > fileSize || size > fileSize - offset) {
            entries.clear();
            return FormatError::BadOffset;
        }
        entries[i] = {offset, size};
    }
    return FormatError::None;
}

FormatError ParseLinkArchive(std::span<const uint8_t> file, std::vector<LinkEntry>& entries) {
    uint32_t count = 0, blockSize = 0, headerSize = 0;
    entries.clear();
    if (FormatError e = ParseLinkHeader(file, count, blockSize, headerSize); e != FormatError::None) return e;
    // subspan needs a start inside the span, and the header step accepts sizes up to 4096 without
    // knowing the file's length.
    if (headerSize > file.size()) return FormatError::Truncated;
    return ParseLinkEntryTable(file.subspan(headerSize), count, blockSize, headerSize, file.size(), entries);
}

FormatError ParseImageArchive(std::span<const uint8_t> bytes, uint64_t size, ImageArchiveIndex& index) {
    // The index is filled step by step and not emptied on an error, so its contents count only
    // when None is returned.
    index = {};
    if (bytes.size() > size) bytes = bytes.first(static_cast<std::size_t>(size));
    if (bytes.size() < vxfmt::kImageArchiveHeaderSize) return FormatError::Truncated;
    ByteCursor c(bytes);
    if (!c.Expect(vxfmt::kLinkMagic, 4)) return FormatError::BadMagic;
    const uint32_t entryCount = c.U32();
    const uint32_t entryOffset = c.U32();
    const uint32_t pictureCount = c.U32();
    const uint32_t pictureOffset = c.U32();
    index.firstImageId = c.U32();
    index.flags = c.U32();
    if (entryCount > vxfmt::kImageArchiveMaxEntries || pictureCount > vxfmt::kImageArchiveMaxPictures)
        return FormatError::BadCount;
    if (uint64_t{index.firstImageId} + pictureCount > vxfmt::kImageIdLimit) return FormatError::BadCount;
    const uint64_t entryEnd = uint64_t{entryOffset} + uint64_t{entryCount} * vxfmt::kImageArchiveEntrySize;
    const uint64_t pictureEnd = uint64_t{pictureOffset} + uint64_t{pictureCount} * vxfmt::kImageArchivePictureSize;
    if (entryOffset < vxfmt::kImageArchiveHeaderSize || pictureOffset < vxfmt::kImageArchiveHeaderSize)
        return FormatError::BadOffset;
    // Two different failures: a table ending past the archive's size is a bad offset, while one
    // inside the archive but past the bytes supplied is a truncation. With size 1000 and 400 bytes
    // supplied, an end of 1200 gives BadOffset and an end of 500 gives Truncated.
    if (entryEnd > size || pictureEnd > size) return FormatError::BadOffset;
    if (entryEnd > bytes.size() || pictureEnd > bytes.size()) return FormatError::Truncated;

    index.containers.resize(entryCount);
    ByteCursor e(bytes.subspan(entryOffset));
    for (uint32_t i = 0; i < entryCount; ++i) {
        const uint32_t off = e.U32();
        const uint32_t sz = e.U32();
        // Unlike a top-level archive, a nested one may have no empty entries. Offsets here are
        // plain bytes, not blocks.
        if (sz == 0) return FormatError::BadSize;
        if (off < vxfmt::kImageArchiveHeaderSize || off > size || sz > size - off) return FormatError::BadOffset;
        index.containers[i] = {off, sz};
    }
    index.pictures.resize(pictureCount);
    ByteCursor p(bytes.subspan(pictureOffset));
    for (uint32_t i = 0; i < pictureCount; ++i) {
        ImagePicture& pic = index.pictures[i];
        pic.x = p.U16();
        pic.y = p.U16();
        pic.w = p.U16();
        pic.h = p.U16();
        pic.sheet = p.U32();
    }
    return FormatError::None;
}

FormatError ParseImageSetDirectory(std::span<const uint8_t> bytes, std::vector<ImageSetDirEntry>& entries) {
    entries.clear();
    ByteCursor c(bytes);
    if (bytes.size() < vxfmt::kImageDirHeaderSize) return FormatError::Truncated;
    if (!c.Expect(vxfmt::kImageDirMagic, 4)) return FormatError::BadMagic;
    const uint32_t count = c.U32();
    if (count > vxfmt::kImageSetMaxCount) return FormatError::BadCount;
    if (!c.Has(uint64_t{count} * vxfmt::kImageDirEntrySize)) return FormatError::Truncated;
    entries.resize(count);
    std::vector<bool> seen(vxfmt::kImageSetMaxCount, false);
    for (uint32_t i = 0; i < count; ++i) {
        ImageSetDirEntry& d = entries[i];
        d.setId = c.U32();
        d.resourceId = c.U32();
        d.firstImageId = c.U32();
        d.imageCount = c.U32();
        // The range test must come first, since setId is the index into seen.
        if (d.setId >= vxfmt::kImageSetMaxCount || seen[d.setId]) {
            entries.clear();
            return FormatError::BadCount;
        }
        seen[d.setId] = true;
        if (d.imageCount > vxfmt::kImageArchiveMaxPictures ||
            uint64_t{d.firstImageId} + d.imageCount > vxfmt::kImageIdLimit) {
            entries.clear();
            return FormatError::BadSize;
        }
    }
    return FormatError::None;
}
