#include "graphics/resources/Inflate.h"

#include <zlib.h>

#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

constexpr uint32_t kAdlerBase = 65521;
// Most bytes the sums may take in before they must be reduced: the largest n with
// 255 n (n + 1) / 2 + (n + 1) (kAdlerBase - 1) below 2^32 (zlib's NMAX).
constexpr std::size_t kAdlerBlock = 5552;

uint32_t Adler32Bytes(uint32_t a, uint32_t b, const uint8_t* p, std::size_t n) {
    while (n > 0) {
        const std::size_t take = n < kAdlerBlock ? n : kAdlerBlock;
        for (std::size_t i = 0; i < take; ++i) {
            a += p[i];
            b += a;
        }
        p += take;
        n -= take;
        a %= kAdlerBase;
        b %= kAdlerBase;
    }
    return b << 16 | a;
}

}  // namespace

uint32_t Adler32(uint32_t adler, std::span<const uint8_t> bytes) {
    uint32_t a = adler & 0xFFFFu, b = adler >> 16;
    const uint8_t* p = bytes.data();
    std::size_t n = bytes.size();
#if defined(__SSE2__)
    // Sixteen bytes x0..x15 at a time: a grows by their sum, b by 16 a plus
    // 16 x0 + 15 x1 + ... + 1 x15. Over a run of chunks the 16 a terms are 16 times
    // the sum, chunk by chunk, of the sums of the chunks before, kept in `prefix`.
    const __m128i zero = _mm_setzero_si128();
    const __m128i weightsLow = _mm_setr_epi16(16, 15, 14, 13, 12, 11, 10, 9);
    const __m128i weightsHigh = _mm_setr_epi16(8, 7, 6, 5, 4, 3, 2, 1);
    while (n >= 16) {
        std::size_t chunks = n / 16;
        if (chunks > kAdlerBlock / 16) chunks = kAdlerBlock / 16;
        __m128i sums = zero, prefix = zero, weighted = zero;
        for (std::size_t c = 0; c < chunks; ++c, p += 16) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            prefix = _mm_add_epi32(prefix, sums);
            sums = _mm_add_epi32(sums, _mm_sad_epu8(v, zero));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpacklo_epi8(v, zero), weightsLow));
            weighted = _mm_add_epi32(weighted, _mm_madd_epi16(_mm_unpackhi_epi8(v, zero), weightsHigh));
        }
        n -= chunks * 16;
        alignas(16) uint32_t s[4], q[4], w[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(s), sums);
        _mm_store_si128(reinterpret_cast<__m128i*>(q), prefix);
        _mm_store_si128(reinterpret_cast<__m128i*>(w), weighted);
        const uint64_t sum = uint64_t{s[0]} + s[2];  // the byte sums sit in the low word of each half
        const uint64_t bNew = uint64_t{b} + uint64_t{a} * 16 * chunks + 16 * (uint64_t{q[0]} + q[2]) +
                              uint64_t{w[0]} + w[1] + w[2] + w[3];
        a = static_cast<uint32_t>((a + sum) % kAdlerBase);
        b = static_cast<uint32_t>(bNew % kAdlerBase);
    }
#endif
    return Adler32Bytes(a, b, p, n);
}

bool InflateExact(std::span<const uint8_t> in, uint8_t* out, std::size_t outSize) {
    if (in.size() > UINT32_MAX || outSize > UINT32_MAX) return false;
    // The stream's two-byte header and four-byte checksum are read here and the body is
    // unpacked raw: zlib's own checksum walks the output a byte at a time, several times
    // slower than the unpacking itself on large pictures. What is accepted is the same:
    // deflate, a window of at most 32 KB, no preset dictionary, a valid header check and
    // the checksum of exactly the bytes unpacked.
    if (in.size() < 2 + 4) return false;
    const uint8_t cmf = in[0], flg = in[1];
    if ((cmf & 0x0F) != Z_DEFLATED || (cmf >> 4) > 7 || ((cmf << 8) | flg) % 31 != 0 || (flg & 0x20) != 0)
        return false;
    z_stream zs{};
    if (inflateInit2(&zs, -MAX_WBITS) != Z_OK) return false;
    zs.next_in = const_cast<Bytef*>(in.data() + 2);
    zs.avail_in = static_cast<uInt>(in.size() - 2);
    zs.next_out = out;
    zs.avail_out = static_cast<uInt>(outSize);
    const int rc = inflate(&zs, Z_FINISH);
    const bool unpacked = rc == Z_STREAM_END && zs.avail_out == 0 && zs.avail_in == 4;
    inflateEnd(&zs);
    if (!unpacked) return false;
    const uint8_t* t = in.data() + in.size() - 4;
    const uint32_t stored = uint32_t{t[0]} << 24 | uint32_t{t[1]} << 16 | uint32_t{t[2]} << 8 | t[3];
    return Adler32(1, std::span<const uint8_t>(out, outSize)) == stored;
}
