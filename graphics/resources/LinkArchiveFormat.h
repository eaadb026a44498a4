// Readers of the "LINK" archive layouts (see graphics/resources/ResourceFormats.h and
// docs/formats/link-archives.md, docs/formats/image-sets.md). Pure functions over bytes:
// no files, no allocators beyond the std containers they fill.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "graphics/resources/FormatError.h"

// One entry of a top-level archive: absolute byte offset and size (0 = absent).
struct LinkEntry {
    uint64_t offset = 0;
    uint32_t size = 0;
};

// The 16-byte header of a top-level archive. count and blockSize are checked against the
// format's limits only (not yet against a file length).
FormatError ParseLinkHeader(std::span<const uint8_t> header, uint32_t& count, uint32_t& blockSize,
                            uint32_t& headerSize);
// The entry table (count x 8 bytes) of a top-level archive whose file is fileSize bytes
// long. Every present entry must lie after the table and inside the file.
FormatError ParseLinkEntryTable(std::span<const uint8_t> table, uint32_t count, uint32_t blockSize,
                                uint32_t headerSize, uint64_t fileSize, std::vector<LinkEntry>& entries);
// Both steps over a whole archive held in memory.
FormatError ParseLinkArchive(std::span<const uint8_t> file, std::vector<LinkEntry>& entries);

// A picture of a nested image archive: rectangle on a sheet.
struct ImagePicture {
    uint16_t x = 0;
    uint16_t y = 0;
    uint16_t w = 0;
    uint16_t h = 0;
    uint32_t sheet = 0;
};

// The index of a nested image archive: its containers and pictures.
struct ImageArchiveIndex {
    uint32_t firstImageId = 0;
    uint32_t flags = 0;
    std::vector<LinkEntry> containers;  // offsets from the archive's first byte
    std::vector<ImagePicture> pictures;
};

// Reads the index of a nested image archive of `size` bytes, of which `bytes` holds at
// least the header, the entry table and the picture table (usually the whole archive).
// Container ranges are checked against `size`; sheet numbers are checked later, against
// the number of surfaces the containers really hold.
FormatError ParseImageArchive(std::span<const uint8_t> bytes, uint64_t size, ImageArchiveIndex& index);

// One entry of the image-set directory.
struct ImageSetDirEntry {
    uint32_t setId = 0;
    uint32_t resourceId = 0;
    uint32_t firstImageId = 0;
    uint32_t imageCount = 0;
};

// Reads the image-set directory resource. Set ids must be unique and below
// vxfmt::kImageSetMaxCount; image ranges must stay below vxfmt::kImageIdLimit.
FormatError ParseImageSetDirectory(std::span<const uint8_t> bytes, std::vector<ImageSetDirEntry>& entries);
