// Fuzzes the music head check: an accepted head's tables, sections and
// segments all lie inside the bytes and the stream it was given.
#include <cstddef>
#include <cstdint>

#include "sound/zngl/MusicHead.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    zngl::MusicHead head;
    const uint64_t stream = size;
    if (!zngl::ParseMusicHead(data, size, stream, 0x20000, &head)) return 0;
    for (const auto& s : head.sections) {
        if (s.offset > stream || s.size > stream - s.offset || s.rate == 0) __builtin_trap();
        for (const auto& t : s.transitions)
            if (t.target >= head.sections.size()) __builtin_trap();
    }
    for (const auto& s : head.segments)
        if (s.offset > stream || s.size > stream - s.offset) __builtin_trap();
    const int n = static_cast<int>(head.nodes.size());
    for (const auto& node : head.nodes)
        if (node.next < -1 || node.next >= n || node.alternative < -1 || node.alternative >= n) __builtin_trap();
    // The rules' arithmetic never loops without bound.
    for (const auto& s : head.sections)
        for (const auto& t : s.transitions)
            for (const auto& r : t.rules) {
                int64_t end = 0;
                zngl::FitSyncRule(r, 123456, s.rate == 0 ? 0 : int64_t(s.loopLength) * 1000 / s.rate, 1000, &end);
                zngl::FitRangeRule(r, 5000, &end);
            }
    return 0;
}
