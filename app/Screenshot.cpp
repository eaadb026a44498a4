/*
 * Encodes a 32-bit surface as an RGB PNG wholly in memory, then puts it on disk through a
 * temporary file. Pixels are packed into filtered rows, deflated by zlib and wrapped in chunks.
 * Any failure is reported as false.
 */
#include "app/Screenshot.h"

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "graphics/Surface.h"

namespace {

void PutBE32(std::vector<uint8_t>& out, uint32_t v) {
    // Most significant byte first, as PNG wants: 640 (0x280) goes out as 00 00 02 80.
    for (int s = 24; s >= 0; s -= 8) out.push_back(static_cast<uint8_t>(v >> s));
}

void PutChunk(std::vector<uint8_t>& out, const char type[4], const std::vector<uint8_t>& data) {
    PutBE32(out, static_cast<uint32_t>(data.size()));
    const std::size_t start = out.size();
    out.insert(out.end(), type, type + 4);
    out.insert(out.end(), data.begin(), data.end());
    // The checksum covers the type and the data but not the length, so start is taken after the
    // length is written.
    const uLong crc = crc32(0L, out.data() + start, static_cast<uInt>(out.size() - start));
    PutBE32(out, static_cast<uint32_t>(crc));
}

}  // namespace

bool WriteSurfacePng(const CVexorSurface& surface, const char* path) {
    if (!surface.pixels || surface.width <= 0 || surface.height <= 0 || !path) return false;
    const auto w = static_cast<std::size_t>(surface.width), h = static_cast<std::size_t>(surface.height);
    std::vector<uint8_t> raw;
    // Each row is a filter byte plus three bytes per pixel: a 2x2 surface takes 2 * (1 + 6) = 14
    // bytes.
    raw.reserve(h * (1 + w * 3));
    for (std::size_t y = 0; y < h; ++y) {
        raw.push_back(0);  // no filter
        // The pitch counts pixels, not bytes, and may exceed the width; the padding is never
        // copied.
        const uint32_t* row = surface.pixels + y * static_cast<std::size_t>(surface.pitch);
        for (std::size_t x = 0; x < w; ++x) {
            // Red, green, blue from 0xXXRRGGBB; the top byte is dropped.
            raw.push_back(static_cast<uint8_t>(row[x] >> 16));
            raw.push_back(static_cast<uint8_t>(row[x] >> 8));
            raw.push_back(static_cast<uint8_t>(row[x]));
        }
    }
    uLongf packedSize = compressBound(static_cast<uLong>(raw.size()));
    std::vector<uint8_t> packed(packedSize);
    if (compress2(packed.data(), &packedSize, raw.data(), static_cast<uLong>(raw.size()), 6) != Z_OK) return false;
    // compress2 has replaced the bound with the real length, so the unused tail is cut off.
    packed.resize(packedSize);

    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    std::vector<uint8_t> header;
    PutBE32(header, static_cast<uint32_t>(w));
    PutBE32(header, static_cast<uint32_t>(h));
    header.insert(header.end(), {8, 2, 0, 0, 0});  // 8-bit RGB, no interlace
    PutChunk(png, "IHDR", header);
    PutChunk(png, "IDAT", packed);
    PutChunk(png, "IEND", {});

    const std::string temp = std::string(path) + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (!f) return false;
    const bool ok = std::fwrite(png.data(), 1, png.size(), f) == png.size();
    // fclose flushes buffered data, so its result counts as much as fwrite's.
    if (std::fclose(f) != 0 || !ok) {
        std::remove(temp.c_str());
        return false;
    }
    return std::rename(temp.c_str(), path) == 0;
}
