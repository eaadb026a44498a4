// Reader of the "GT1G" texture container (graphics/resources/ResourceFormats.h,
// docs/formats/gt1g.md): a header and surface table, then each surface's pixels, raw or
// zlib-compressed. The reader is sequential so it can run over a stream at its current
// position; it never allocates more than the source can still deliver.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "graphics/resources/FormatError.h"

// Where the container's bytes come from.
class IByteSource {
public:
    virtual ~IByteSource() = default;
    // Reads exactly n bytes; false when they are not there (or the read failed).
    virtual bool ReadExact(void* dst, std::size_t n) = 0;
    // Bytes still available, or UINT64_MAX when the source does not know.
    virtual uint64_t Remaining() const = 0;
};

// A source over bytes in memory.
class SpanByteSource final : public IByteSource {
public:
    explicit SpanByteSource(std::span<const uint8_t> bytes) : bytes_(bytes) {}
    bool ReadExact(void* dst, std::size_t n) override;
    uint64_t Remaining() const override { return bytes_.size() - pos_; }
    std::size_t Position() const { return pos_; }

private:
    std::span<const uint8_t> bytes_;
    std::size_t pos_ = 0;
};

struct TextureSurfaceInfo {
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t format = 0;
    uint8_t compression = 0;
    uint32_t storedSize = 0;
};

struct TextureHeader {
    int version = 0;  // 200 .. 600
    std::vector<TextureSurfaceInfo> surfaces;
};

// Reads and checks the header and surface table.
FormatError ReadTextureHeader(IByteSource& source, TextureHeader& header);

// Reads the stored bytes of one surface (the next in table order) and writes its pixels,
// as 32-bit blue/green/red/alpha words, into dst: `height` rows of `pitch` pixels
// (pitch >= width). `scratch` is reused between calls. On an error dst may hold
// part of the picture: callers drop the surface they were filling.
FormatError ReadTextureSurface(IByteSource& source, const TextureSurfaceInfo& info, uint32_t* dst, uint32_t pitch,
                               std::vector<uint8_t>& scratch);

// Whole container in memory to plain pixel arrays (tests, tools, fuzzing).
struct DecodedTexture {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint32_t> pixels;  // width x height, rows top-down
};
FormatError DecodeTextureContainer(std::span<const uint8_t> bytes, std::vector<DecodedTexture>& out,
                                   std::size_t* consumed = nullptr);
