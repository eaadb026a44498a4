// How the SSE2 kernels cut a forward 1:1 run into groups of 1, 2 or 4 pixels.
//
// A group loads everything it uses with loads of exactly its width, then stores its pixels,
// then its depth words. Where source and destination runs overlap (a blit within one
// surface), the grouping therefore decides what each pixel reads, so the groups of a run are
// fixed by a rule: runs of 1, 2 or 3 pixels are [1], [2] and [1, 2]; a longer run starts with
// a head that brings the destination to a 16-byte boundary (address 0 mod 16: none, 4: [1, 2],
// 8: [2], 12: [1]), then groups of the kernel's widest size, then [2] and/or [1] for what
// remains. Runs whose two sides do not overlap may be cut any way: nothing differs there.
#pragma once

#include <cstdint>

namespace kernels {

struct RowGroups {
    uint8_t head[2] = {0, 0};  // leading groups, in order
    uint8_t headCount = 0;
    uint8_t widest = 4;        // size of the body groups
    int64_t body = 0;          // number of body groups
    uint8_t tail[2] = {0, 0};  // trailing groups, in order
    uint8_t tailCount = 0;
};

// The groups of a forward run of n pixels (n >= 1) whose first destination pixel lies at
// `addressMod16` (0, 4, 8 or 12) past a 16-byte boundary; widest is 2 or 4.
constexpr RowGroups PlanRowGroups(int64_t n, uint32_t addressMod16, uint8_t widest) {
    RowGroups g;
    g.widest = widest;
    int64_t rest = n;
    if (n >= 4) {
        switch (addressMod16) {
            case 4: g.head[0] = 1; g.head[1] = 2; g.headCount = 2; rest -= 3; break;
            case 8: g.head[0] = 2; g.headCount = 1; rest -= 2; break;
            case 12: g.head[0] = 1; g.headCount = 1; rest -= 1; break;
            default: break;
        }
        g.body = rest / widest;
        rest -= g.body * widest;
    }
    // n = 1, 2, 3 and every remainder: [1], [2] or [2, 1] after a head, [1, 2] alone.
    if (n < 4 && rest == 3) {
        g.tail[0] = 1;
        g.tail[1] = 2;
        g.tailCount = 2;
    } else {
        if (rest >= 2) g.tail[g.tailCount++] = 2;
        if ((rest & 1) != 0) g.tail[g.tailCount++] = 1;
    }
    return g;
}

}  // namespace kernels
