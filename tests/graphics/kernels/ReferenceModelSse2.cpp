// The reference model of the SSE2 kernels of operators 0, 2, 4, 6, 8 and 10 at 1:1: their pixel rule and
// the group order of forward rows, applied literally (every group reads all its words, then
// writes its pixels, then its depth words). Written plainly, sharing no code with the kernels.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "tests/graphics/kernels/ReferenceModel.h"

std::vector<int> RefGroupList(int64_t n, int addressMod16, int widest) {
    std::vector<int> groups;
    if (n == 1) return {1};
    if (n == 2) return {2};
    if (n == 3) return {1, 2};
    int64_t left = n;
    if (addressMod16 == 4) {
        groups = {1, 2};
        left -= 3;
    } else if (addressMod16 == 8) {
        groups = {2};
        left -= 2;
    } else if (addressMod16 == 12) {
        groups = {1};
        left -= 1;
    }
    while (left >= widest) {
        groups.push_back(widest);
        left -= widest;
    }
    if (left >= 2) {
        groups.push_back(2);
        left -= 2;
    }
    if (left == 1) groups.push_back(1);
    return groups;
}

namespace {

uint32_t Byte(uint32_t v, int n) { return (v >> (8 * n)) & 0xFFu; }

}  // namespace

void RefPixelSse2(uint32_t index, const RefRequest& r, uint32_t s, uint32_t zs, uint32_t& d, uint32_t& zd) {
    const uint32_t op = index & 0xFu;
    if ((op == 4 || op == 8) && (index & 0x140) == 0x140) {
        // The saturating add or subtract against a constant depth: the constant compared whole,
        // as a signed number, with the destination word's low 24 bits.
        if ((index & 0x20) != 0) s = RefModulate(s, r.colour);
        const int64_t k = static_cast<int32_t>(r.constDepth);
        if (k > static_cast<int64_t>(zd & 0xFFFFFFu)) return;
        uint32_t out = 0;
        for (int n = 0; n < 4; ++n) {
            const uint32_t x = Byte(d, n), y = Byte(s, n);
            out |= (op == 4 ? std::min(255u, x + y) : (x > y ? x - y : 0u)) << (8 * n);
        }
        d = out;
        if ((index & 0x80) != 0) zd = r.constDepth;
        return;
    }
    if (op != 2 && op != 6 && op != 10) {  // operators 0, 4 and 8 otherwise draw what their plain kernels draw
        RefPixel(index & ~0x200u, r, s, zs, d, zd);
        return;
    }
    // Operator 2 weighs the source, operator 6 the sum and operator 10 the difference with the
    // destination, each by its own alpha a, the destination by 256 - a.
    const bool A = (index & 0x10) != 0, C = (index & 0x20) != 0, T = (index & 0x40) != 0, W = (index & 0x80) != 0;
    const bool K = (index & 0x100) != 0;
    if (C) s = RefModulate(s, r.colour);
    if (K) zs = r.constDepth;
    uint32_t t = 0;
    for (int n = 0; n < 4; ++n) {
        const uint32_t x = Byte(d, n), y = Byte(s, n);
        const uint32_t v = op == 2 ? y : (op == 6 ? std::min(255u, x + y) : (x > y ? x - y : 0u));
        t |= v << (8 * n);
    }
    uint32_t a = t >> 24;
    if (A) a = (a * (r.alpha + 1)) / 256;
    bool pass = true;
    if (T) {
        if (K && op != 2) {
            // The blends of the combining operators compare a constant depth whole and signed.
            pass = static_cast<int64_t>(static_cast<int32_t>(zs)) <= static_cast<int64_t>(zd & 0xFFFFFFu);
        } else {
            pass = (zs & 0xFFFFFFu) <= (zd & 0xFFFFFFu);
        }
        if (!pass) a = (a * ((zd >> 24) + 1)) / 256;
    }
    uint32_t out = 0;
    for (int n = 0; n < 4; ++n) out |= ((Byte(t, n) * a + Byte(d, n) * (256 - a)) / 256) << (8 * n);
    d = out;
    if (W && a != 0 && pass) zd = zs;
}

void RefOneToOneSse2(uint32_t index, const RefRequest& r, RefImage& dst, const RefImage& src) {
    const uint32_t op = index & 0xFu;
    const int widest = ((op == 0 || op == 4 || op == 8) && (index & 0x20) == 0) ? 4 : 2;
    const int64_t w = std::min(std::abs(int64_t{r.sw}), std::abs(int64_t{r.dw}));
    const int64_t h = std::min(std::abs(int64_t{r.sh}), std::abs(int64_t{r.dh}));
    const int64_t sdx = r.sw > 0 ? 1 : -1, sdy = r.sh > 0 ? 1 : -1;
    const int64_t ddx = r.dw > 0 ? 1 : -1, ddy = r.dh > 0 ? 1 : -1;
    auto inside = [](const RefImage& img, int64_t x, int64_t y) {
        return x >= 0 && y >= 0 && x < img.pitch && y < img.height;
    };
    for (int64_t j = 0; j < h; ++j) {
        const int64_t sy = r.sy + sdy * j, dy = r.dy + ddy * j;
        if (sy < 0 || sy >= src.height || dy < 0 || dy >= dst.height) continue;
        // The pixels k of this row that both surfaces hold (one range).
        std::vector<int64_t> ks;
        for (int64_t k = 0; k < w; ++k)
            if (inside(src, r.sx + sdx * k, sy) && inside(dst, r.dx + ddx * k, dy)) ks.push_back(k);
        if (ks.empty()) continue;
        std::vector<int> groups;
        if (sdx == 1 && ddx == 1) {
            // The destination surface is 16-byte aligned, 4 pixels to 16 bytes.
            const int64_t firstColumn = r.dx + ks.front();
            groups = RefGroupList(static_cast<int64_t>(ks.size()), static_cast<int>(4 * (firstColumn % 4)), widest);
        } else {
            groups.assign(ks.size(), 1);
        }
        size_t at = 0;
        for (int size : groups) {
            uint32_t s[4], zs[4], d[4], zd[4];
            for (int i = 0; i < size; ++i) {  // every read of the group first
                const int64_t k = ks[at + i];
                const size_t si = static_cast<size_t>(sy * src.pitch + r.sx + sdx * k);
                const size_t di = static_cast<size_t>(dy * dst.pitch + r.dx + ddx * k);
                s[i] = src.pixels[si];
                zs[i] = src.depth.empty() ? 0u : src.depth[si];
                d[i] = dst.pixels[di];
                zd[i] = dst.depth.empty() ? 0u : dst.depth[di];
            }
            for (int i = 0; i < size; ++i) RefPixelSse2(index, r, s[i], zs[i], d[i], zd[i]);
            for (int i = 0; i < size; ++i) {  // then the pixels, then the depth words
                const size_t di = static_cast<size_t>(dy * dst.pitch + r.dx + ddx * ks[at + i]);
                dst.pixels[di] = d[i];
            }
            if (!dst.depth.empty()) {
                for (int i = 0; i < size; ++i) {
                    const size_t di = static_cast<size_t>(dy * dst.pitch + r.dx + ddx * ks[at + i]);
                    dst.depth[di] = zd[i];
                }
            }
            at += static_cast<size_t>(size);
        }
    }
}
