/*
 * Turns an allocator's live blocks into log text: one walk through ReportLiveBlocks gathers totals
 * per tag and a limited list of blocks, then the lines are formatted from what was gathered.
 */
#include "engine/AllocatorReport.h"

#include <cinttypes>
#include <cstdio>
#include <map>
#include <utility>
#include <vector>

namespace zngl {

namespace {
struct Gathered {
    // Keyed by tag, then sub, so the tag lines come out in ascending order whatever order the
    // blocks lie in.
    std::map<std::pair<int32_t, int32_t>, std::pair<std::size_t, std::size_t>> byTag;  // count, bytes
    std::vector<LiveBlock> listed;
    std::size_t maxListed = 0;
    std::size_t blocks = 0;
    std::size_t bytes = 0;
};
}  // namespace

std::string FormatLiveBlocks(const IMemoryAllocator& allocator, std::size_t maxListed) {
    Gathered g;
    g.maxListed = maxListed;
    allocator.ReportLiveBlocks(
        [](void* user, const LiveBlock& b) {
            auto* g = static_cast<Gathered*>(user);
            auto& t = g->byTag[{b.tag.tag, b.tag.sub}];
            ++t.first;
            t.second += b.size;
            ++g->blocks;
            g->bytes += b.size;
            // The limit cuts only the per-block lines; blocks beyond it are already in the totals
            // above.
            if (g->listed.size() < g->maxListed) g->listed.push_back(b);
        },
        &g);
    std::string out;
    char line[160];
    std::snprintf(line, sizeof line, "%zu live blocks, %zu bytes in use, peak %zu, largest free %zu\n", g.blocks,
                  allocator.GetUsedSize(), allocator.GetPeakSize(), allocator.GetLargestFreeSize());
    out += line;
    for (const auto& [tag, t] : g.byTag) {
        std::snprintf(line, sizeof line, "  tag %" PRId32 "/%" PRId32 ": %zu blocks, %zu bytes\n", tag.first,
                      tag.second, t.first, t.second);
        out += line;
    }
    for (const LiveBlock& b : g.listed) {
        // Prints the address and the copied size and tag; the block's own bytes are not read.
        std::snprintf(line, sizeof line, "  block %p size %zu tag %" PRId32 "/%" PRId32 "\n", b.block, b.size,
                      b.tag.tag, b.tag.sub);
        out += line;
    }
    return out;
}

}  // namespace zngl
