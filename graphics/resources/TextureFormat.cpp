/*
 * Parses a texture container and turns its surfaces into 32-bit pixels with blue in the low byte
 * and alpha in the high byte. ReadTextureHeader checks the whole surface table before any pixel is
 * read and leaves the source at the first stored byte. ReadTextureSurface continues from there, so
 * surfaces have to be read from the same source in table order. DecodeTextureContainer runs that
 * sequence over a byte span and reuses one scratch vector for all surfaces.
 */
#include "graphics/resources/TextureFormat.h"

#include <bit>
#include <cstring>

#include "graphics/resources/Inflate.h"
#include "graphics/resources/ResourceFormats.h"

bool SpanByteSource::ReadExact(void* dst, std::size_t n) {
    // Comparing with the room left avoids the overflow that pos_ + n could have for a huge n. A
    // refused read copies nothing and keeps the position.
    if (n > bytes_.size() - pos_) return false;
    // An empty span may have a null data pointer, which memcpy must not be given even for 0 bytes.
    if (n) std::memcpy(dst, bytes_.data() + pos_, n);
    pos_ += n;
    return true;
}

namespace {

// Reads four ASCII digits as a decimal number, so "0600" gives 600. Any other character gives -1,
// which lies below the lowest version and ends as BadVersion.
int ParseVersion(const uint8_t* v) {
    int value = 0;
    for (int i = 0; i < 4; ++i) {
        if (v[i] < '0' || v[i] > '9') return -1;
        value = value * 10 + (v[i] - '0');
    }
    return value;
}

// Largest stored size a zlib stream of `raw` bytes may have (zlib's own bound).
uint64_t ZlibBound(uint64_t raw) { return raw + raw / 1000 + 64 + (raw >> 12) + (raw >> 14) + (raw >> 25) + 13; }


}  // namespace

// The header is filled while parsing, so after an error it can hold a partial table; use it only
// when None is returned.
FormatError ReadTextureHeader(IByteSource& source, TextureHeader& header) {
    header = {};
    uint8_t head[vxfmt::kTextureHeaderSize];
    if (!source.ReadExact(head, sizeof head)) return FormatError::Truncated;
    if (std::memcmp(head, vxfmt::kTextureMagic, 4) != 0) return FormatError::BadMagic;
    header.version = ParseVersion(head + 4);
    if (header.version < vxfmt::kTextureVersionMin || header.version > vxfmt::kTextureVersionMax)
        return FormatError::BadVersion;
    const uint32_t count = vxfmt::LoadU32(head + 8);
    const uint32_t headerSize = vxfmt::LoadU32(head + 12);
    if (count == 0 || count > vxfmt::kTextureMaxSurfaces) return FormatError::BadCount;
    if (headerSize != vxfmt::kTextureHeaderSize) return FormatError::BadSize;
    // A table longer than the rest of the source is refused before the vector grows: 3 surfaces
    // need 48 bytes.
    if (uint64_t{count} * vxfmt::kTextureEntrySize > source.Remaining()) return FormatError::Truncated;

    header.surfaces.resize(count);
    uint64_t storedTotal = 0;
    for (uint32_t i = 0; i < count; ++i) {
        uint8_t e[vxfmt::kTextureEntrySize];
        if (!source.ReadExact(e, sizeof e)) return FormatError::Truncated;
        TextureSurfaceInfo& s = header.surfaces[i];
        s.width = vxfmt::LoadU16(e);
        s.height = vxfmt::LoadU16(e + 2);
        s.format = e[4];
        s.compression = e[5];
        s.storedSize = vxfmt::LoadU32(e + 8);
        if (s.width == 0 || s.height == 0 || s.width > vxfmt::kTextureMaxSide || s.height > vxfmt::kTextureMaxSide)
            return FormatError::BadSize;
        const uint32_t bpp = vxfmt::TextureBytesPerPixel(s.format);
        if (bpp == 0) return FormatError::BadData;
        // The side limits keep this at or below 4096 x 4096 x 4 = 67,108,864 bytes.
        const uint64_t raw = uint64_t{s.width} * s.height * bpp;
        if (s.compression == vxfmt::kTexCompressNone) {
            if (s.storedSize != raw) return FormatError::BadSize;
        } else if (s.compression == vxfmt::kTexCompressZlib && header.version >= vxfmt::kTextureVersionZlib) {
            // Together with the ratio test below, this brackets the stored size. A 256 x 256
            // surface at 4 bytes a pixel has 262,144 raw bytes, so its stream may take from 254 to
            // 262,563 bytes.
            if (s.storedSize == 0 || s.storedSize > ZlibBound(raw)) return FormatError::BadSize;
            // zlib cannot shrink data by more than about 1032:1, so a tiny stream announcing a
            // huge surface is refused before anything is allocated for it.
            if (uint64_t{s.storedSize} * 1032 + 64 < raw) return FormatError::BadData;
        } else {
            // Unknown compression values end here, and so does zlib in a version before 0600.
            return FormatError::BadData;
        }
        storedTotal += s.storedSize;
    }
    // The 64-bit sum cannot overflow with at most 1024 sizes of 32 bits. Bytes beyond the total
    // are accepted.
    if (storedTotal > source.Remaining()) return FormatError::Truncated;
    return FormatError::None;
}

// Decodes one surface from the source's current position. The pitch counts pixels, not bytes, so
// dst must cover (height - 1) x pitch + width pixels. After an error, dst may already be partly
// written.
FormatError ReadTextureSurface(IByteSource& source, const TextureSurfaceInfo& info, uint32_t* dst, uint32_t pitch,
                               std::vector<uint8_t>& scratch) {
    if (pitch < info.width) return FormatError::BadSize;
    const uint32_t bpp = vxfmt::TextureBytesPerPixel(info.format);
    if (bpp == 0) return FormatError::BadData;
    if (info.storedSize > source.Remaining()) return FormatError::Truncated;
    const std::size_t raw = std::size_t{info.width} * info.height * bpp;
    // 32-bit pixels in whole rows are the surface's own layout: they go
    // straight into it, without a staging copy.
    if (std::endian::native == std::endian::little && info.format == vxfmt::kTexFormatBgra8888 && pitch == info.width) {
        // In little-endian memory the bytes blue, green, red, alpha read back as 0xAARRGGBB, the
        // value LoadU32 builds in the row loop. Equal pitch and width leave no gaps, so one read
        // or inflate covers all rows.
        auto* out = reinterpret_cast<uint8_t*>(dst);
        if (info.compression == vxfmt::kTexCompressNone) {
            if (info.storedSize != raw) return FormatError::BadSize;
            return source.ReadExact(out, raw) ? FormatError::None : FormatError::Truncated;
        }
        if (info.compression == vxfmt::kTexCompressZlib) {
            scratch.resize(info.storedSize);
            if (!source.ReadExact(scratch.data(), info.storedSize)) return FormatError::Truncated;
            return InflateExact(std::span<const uint8_t>(scratch.data(), info.storedSize), out, raw)
                       ? FormatError::None
                       : FormatError::BadData;
        }
        return FormatError::BadData;
    }
    const uint8_t* pixels = nullptr;
    if (info.compression == vxfmt::kTexCompressNone) {
        if (info.storedSize != raw) return FormatError::BadSize;
        scratch.resize(raw);
        if (!source.ReadExact(scratch.data(), raw)) return FormatError::Truncated;
        pixels = scratch.data();
    } else if (info.compression == vxfmt::kTexCompressZlib) {
        // One buffer holds the compressed bytes first and the inflated pixels behind them. With
        // 1000 stored bytes and a 64 x 64 surface at 3 bytes a pixel it takes 13,288 bytes, the
        // pixels starting at 1000. The pointers are taken after the resize, which may move the
        // buffer.
        scratch.resize(std::size_t{info.storedSize} + raw);
        if (!source.ReadExact(scratch.data(), info.storedSize)) return FormatError::Truncated;
        uint8_t* out = scratch.data() + info.storedSize;
        if (!InflateExact(std::span<const uint8_t>(scratch.data(), info.storedSize), out, raw)) return FormatError::BadData;
        pixels = out;
    } else {
        return FormatError::BadData;
    }

    for (uint32_t y = 0; y < info.height; ++y) {
        // Destination rows step by the pitch while source rows are packed. At width 10, 3 bytes a
        // pixel and pitch 16, each row advances 30 bytes in the source and 16 pixels in dst.
        uint32_t* row = dst + std::size_t{y} * pitch;
        const uint8_t* s = pixels + std::size_t{y} * info.width * bpp;
        switch (info.format) {
            case vxfmt::kTexFormatBgra8888:
                // Reached when the pitch is wider than the surface or the machine is not
                // little-endian; LoadU32 gives the same value on both byte orders.
                for (uint32_t x = 0; x < info.width; ++x, s += 4) row[x] = vxfmt::LoadU32(s);
                break;
            case vxfmt::kTexFormatBgr888: {
                // Four pixels from three 32-bit words (b0 g0 r0 b1 | g1 r1 b2 g2 | r2 b3 g3 r3),
                // then the rest one by one.
                uint32_t x = 0;
                // Needing four whole pixels keeps the 12-byte load inside the row. A width of 10
                // takes two groups and leaves two pixels for the loop below.
                for (; x + 4 <= info.width; x += 4, s += 12) {
                    const uint32_t w0 = vxfmt::LoadU32(s), w1 = vxfmt::LoadU32(s + 4), w2 = vxfmt::LoadU32(s + 8);
                    row[x] = 0xFF000000u | (w0 & 0xFFFFFFu);
                    // This pixel straddles two words. For the bytes 10 20 30 40 50 60 (hex), w0 >>
                    // 24 is 0x40 and the low half of w1 is 0x6050, which gives 0xFF605040.
                    row[x + 1] = 0xFF000000u | w0 >> 24 | (w1 & 0xFFFFu) << 8;
                    row[x + 2] = 0xFF000000u | w1 >> 16 | (w2 & 0xFFu) << 16;
                    row[x + 3] = 0xFF000000u | w2 >> 8;
                }
                for (; x < info.width; ++x, s += 3)
                    row[x] = 0xFF000000u | (uint32_t{s[2]} << 16) | (uint32_t{s[1]} << 8) | s[0];
                break;
            }
            default:  // A8
                // A byte of 0x80 becomes 0x80FFFFFF. Unknown formats cannot reach this default,
                // since their pixel size of 0 was refused at the top.
                for (uint32_t x = 0; x < info.width; ++x, ++s) row[x] = (uint32_t{*s} << 24) | 0x00FFFFFFu;
                break;
        }
    }
    return FormatError::None;
}

// On an error out is left empty and *consumed is not written.
FormatError DecodeTextureContainer(std::span<const uint8_t> bytes, std::vector<DecodedTexture>& out,
                                   std::size_t* consumed) {
    out.clear();
    SpanByteSource source(bytes);
    TextureHeader header;
    if (FormatError e = ReadTextureHeader(source, header); e != FormatError::None) return e;
    std::vector<uint8_t> scratch;
    out.resize(header.surfaces.size());
    for (std::size_t i = 0; i < header.surfaces.size(); ++i) {
        const TextureSurfaceInfo& info = header.surfaces[i];
        DecodedTexture& t = out[i];
        t.width = info.width;
        t.height = info.height;
        t.pixels.assign(std::size_t{info.width} * info.height, 0);
        // Passing the width as the pitch allows the direct path for 4-byte pixels.
        if (FormatError e = ReadTextureSurface(source, info, t.pixels.data(), info.width, scratch);
            e != FormatError::None) {
            out.clear();
            return e;
        }
    }
    // Counts header, table and stored bytes, not what follows them: one raw 2 x 2 surface at 4
    // bytes a pixel gives 16 + 16 + 16 = 48.
    if (consumed) *consumed = source.Position();
    return FormatError::None;
}
