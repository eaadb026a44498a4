#include "graphics/resources/Inflate.h"

#include <libdeflate.h>

#include <memory>

namespace {

struct DecompressorFree {
    void operator()(libdeflate_decompressor* d) const { libdeflate_free_decompressor(d); }
};

// One decompressor a thread, made by the first stream the thread unpacks: it holds only
// tables that every call rebuilds from the stream, so reuse changes no result.
libdeflate_decompressor* ThreadDecompressor() {
    thread_local std::unique_ptr<libdeflate_decompressor, DecompressorFree> decompressor{
        libdeflate_alloc_decompressor()};
    return decompressor.get();
}

}  // namespace

bool InflateExact(std::span<const uint8_t> in, uint8_t* out, std::size_t outSize) {
    libdeflate_decompressor* d = ThreadDecompressor();
    if (d == nullptr) return false;
    // libdeflate checks the two-byte header (deflate, a window of at most 32 KB, no
    // preset dictionary, the header check) and the Adler-32 trailer. With no actual
    // output size asked for it refuses a stream that unpacks to fewer bytes than
    // outSize (LIBDEFLATE_SHORT_OUTPUT) or more (LIBDEFLATE_INSUFFICIENT_SPACE); it stops
    // at the stream's end, so the bytes it read are compared with the input to refuse
    // anything after the trailer.
    std::size_t used = 0;
    const libdeflate_result rc =
        libdeflate_zlib_decompress_ex(d, in.data(), in.size(), out, outSize, &used, nullptr);
    return rc == LIBDEFLATE_SUCCESS && used == in.size();
}
