/*
 * Turns one 192-byte block of the marker table into twelve rectangles. The two shorter overloads
 * just find the stream and pass on to the first, which makes the checks.
 */
#include "battle/field/StageMarkers.h"

#include "battle/core/BattleResources.h"
#include "engine/InputStream.h"

namespace battle {

bool ReadStageMarkerRects(zngl::IInputStream& in, int32_t stage, StageMarkerRects& out, const char** why) {
    out = {};
    auto refuse = [why](const char* reason) {
        if (why) *why = reason;
        return false;
    };
    if (stage < 1 || stage > kStageCount) return refuse("stage number out of range");
    if (in.GetSize() != kStageMarkerResourceBytes) return refuse("marker table size is not 27 blocks of 192 bytes");
    uint8_t block[kStageMarkerBlockBytes];
    // The blocks follow each other from stage 1 with no header, so stage 3 starts at byte 2 * 192
    // = 384.
    if (!in.Seek(static_cast<uint64_t>(stage - 1) * kStageMarkerBlockBytes) || !ReadExactly(in, block, sizeof block))
        return refuse("marker table read falls short");
    StageMarkerRects read{};
    for (int i = 0; i < kStageMarkerRectCount; ++i) {
        // A rectangle is four 32-bit words in the order x, y, w, h, so rectangle 2 takes bytes 32
        // to 47 of the block.
        const uint8_t* p = block + 16 * i;
        read[static_cast<std::size_t>(i)] = {LoadI32(p), LoadI32(p + 4), LoadI32(p + 8), LoadI32(p + 12)};
    }
    out = read;
    return true;
}

bool ReadStageMarkerRects(IBattleResources& resources, int32_t stage, StageMarkerRects& out, const char** why) {
    out = {};
    auto in = resources.OpenToRead(kStageMarkerResource);
    if (!in) {
        if (why) *why = "marker table resource missing";
        return false;
    }
    return ReadStageMarkerRects(*in, stage, out, why);
}

bool ReadStageMarkerRects(int32_t stage, StageMarkerRects& out) {
    return ReadStageMarkerRects(GetBattleResources(), stage, out, nullptr);
}

}  // namespace battle
