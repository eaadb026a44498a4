#include "graphics/resources/Inflate.h"

#include <zlib.h>

#include <cstdint>

bool InflateExact(std::span<const uint8_t> in, uint8_t* out, std::size_t outSize) {
    if (in.size() > UINT32_MAX || outSize > UINT32_MAX) return false;
    z_stream zs{};
    if (inflateInit(&zs) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(in.data());
    zs.avail_in = static_cast<uInt>(in.size());
    zs.next_out = out;
    zs.avail_out = static_cast<uInt>(outSize);
    const int rc = inflate(&zs, Z_FINISH);
    const bool ok = rc == Z_STREAM_END && zs.avail_out == 0 && zs.avail_in == 0;
    inflateEnd(&zs);
    return ok;
}
