/*
 * Serialises battlefield data into byte vectors and computes the shared projection and its
 * inverse. The writers append their fields front to back, integers in little-endian order, so the
 * order of the calls is the format. Heights, look-up entries and terrain blocks are padded with
 * zeros or cut to their fixed or stated size, while projection pairs, marker rectangles and point
 * records go out as given. ObliqueProjectionPairs and ObliqueLookup return arrays already in the
 * index order their writers expect.
 */
#include "tools/world/BattleMapWriters.h"

#include <algorithm>
#include <cstring>

namespace world {

namespace {

void Put32(std::vector<uint8_t>& out, int32_t v) {
    const uint32_t u = static_cast<uint32_t>(v);
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(u >> (8 * i)));
}
// Copies exactly four characters and no terminator, so the tag must have at least four.
void PutTag(std::vector<uint8_t>& out, const char* tag) { out.insert(out.end(), tag, tag + 4); }

}  // namespace

std::vector<uint8_t> WriteProjection(int32_t width, int32_t height, const std::vector<int32_t>& pairs) {
    std::vector<uint8_t> out;
    out.reserve(8 + pairs.size() * 4);
    Put32(out, width);
    Put32(out, height);
    for (int32_t v : pairs) Put32(out, v);
    return out;
}

std::vector<uint8_t> WriteHeights(const std::vector<int32_t>& heights) {
    std::vector<uint8_t> out;
    out.reserve(8 + 256 * 256 * 4);
    Put32(out, 256);
    Put32(out, 256);
    for (std::size_t i = 0; i < 256 * 256; ++i) Put32(out, i < heights.size() ? heights[i] : 0);
    return out;
}

std::vector<uint8_t> WritePictureLookup(const std::vector<int16_t>& entries) {
    std::vector<uint8_t> out;
    out.reserve(16 + 384 * 336 * 4);
    PutTag(out, "QMVB");
    Put32(out, 384);
    Put32(out, 336);
    Put32(out, 8);
    for (std::size_t i = 0; i < 384 * 336 * 2; ++i) {
        const uint16_t v = static_cast<uint16_t>(i < entries.size() ? entries[i] : 0);
        out.push_back(static_cast<uint8_t>(v));
        out.push_back(static_cast<uint8_t>(v >> 8));
    }
    return out;
}

std::vector<uint8_t> WriteTerrainAttributes(const char* version, int32_t vw, int32_t vh, const std::vector<float>& values,
                                            int32_t cw, int32_t ch, const std::vector<uint8_t>& cells) {
    std::vector<uint8_t> out;
    PutTag(out, "QMVB");
    PutTag(out, version);
    Put32(out, vw);
    Put32(out, vh);
    const std::size_t at = out.size();
    // This block is 257 x 257 floats whatever vw and vh say; those go into the header only. data()
    // is taken after the resize, since growing may move the buffer.
    out.resize(at + 257 * 257 * 4, 0);
    std::memcpy(out.data() + at, values.data(), std::min<std::size_t>(values.size(), 257 * 257) * 4);
    Put32(out, cw);
    Put32(out, ch);
    const std::size_t n = static_cast<std::size_t>(cw) * static_cast<std::size_t>(ch) * 4;
    const std::size_t cat = out.size();
    out.resize(cat + n, 0);
    std::memcpy(out.data() + cat, cells.data(), std::min(n, cells.size()));
    return out;
}

std::vector<uint8_t> WriteStageMarkerTable(std::span<const battle::StageMarkerRects> stages) {
    std::vector<uint8_t> out;
    out.reserve(stages.size() * battle::kStageMarkerBlockBytes);
    // No stage number is written: a stage is found by its place alone, so one without markers
    // still needs its block.
    for (const battle::StageMarkerRects& rects : stages)
        for (const battle::MarkerRect& r : rects) {
            Put32(out, r.x);
            Put32(out, r.y);
            Put32(out, r.w);
            Put32(out, r.h);
        }
    return out;
}

std::vector<uint8_t> WritePointTable(const std::vector<PointRecord>& points, int64_t count) {
    std::vector<uint8_t> out;
    PutTag(out, "QMVB");
    PutTag(out, "1002");
    // An explicit count, 0 included, changes just this field; the records below are all written
    // regardless.
    Put32(out, static_cast<int32_t>(count >= 0 ? count : static_cast<int64_t>(points.size())));
    for (const PointRecord& p : points) {
        Put32(out, p.depthImage);
        Put32(out, p.kind);
        Put32(out, p.cellX);
        Put32(out, p.cellY);
        Put32(out, p.markerX);
        Put32(out, p.markerY);
        // The zeros here and below keep the later fields in place and bring a record to 16 int32s,
        // 64 bytes.
        Put32(out, 0);
        Put32(out, 0);
        Put32(out, p.markerW);
        Put32(out, 0);
        Put32(out, p.markerH);
        Put32(out, 0);
        Put32(out, p.picture);
        for (int i = 0; i < 3; ++i) Put32(out, 0);
    }
    return out;
}

}  // namespace world

namespace world {

std::vector<int32_t> ObliqueProjectionPairs(int32_t layer) {
    std::vector<int32_t> pairs(257 * 257 * 2);
    for (int32_t x = 0; x < 257; ++x)
        for (int32_t y = 0; y < 257; ++y) {
            pairs[(static_cast<std::size_t>(x) * 257 + static_cast<std::size_t>(y)) * 2] = 12 * x;
            // Vertex (10, 20) on layer 1 lands at x = 120, y = 200 + 64 - 24 = 240.
            pairs[(static_cast<std::size_t>(x) * 257 + static_cast<std::size_t>(y)) * 2 + 1] = 10 * y + 64 - 24 * layer;
        }
    return pairs;
}

std::vector<int16_t> ObliqueLookup() {
    std::vector<int16_t> entries(384 * 336 * 2);
    for (int32_t bx = 0; bx < 384; ++bx)
        for (int32_t by = 0; by < 336; ++by) {
            const int32_t px = bx * 8 + 4, py = by * 8 + 4;
            // Maps the block's centre pixel back to units of 50 a cell: block (1, 10) has centre
            // (12, 84) and gives (50, 100). Multiplying before dividing keeps the fraction of 50 /
            // 12. Blocks above the ground's top edge (by below 8) clamp to 0, and 12800 is 256
            // cells, which still fits an int16.
            const int32_t gx = std::clamp(px * 50 / 12, 0, 12800), gy = std::clamp((py - 64) * 5, 0, 12800);
            entries[(static_cast<std::size_t>(bx) * 336 + static_cast<std::size_t>(by)) * 2] = static_cast<int16_t>(gx);
            entries[(static_cast<std::size_t>(bx) * 336 + static_cast<std::size_t>(by)) * 2 + 1] = static_cast<int16_t>(gy);
        }
    return entries;
}

}  // namespace world
