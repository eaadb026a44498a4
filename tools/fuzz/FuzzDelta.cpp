// Fuzzes the delta header reader and the command runner over an in-memory source.
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "updater/Delta.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // Built once and never changed, so runs stay repeatable. As 131 is odd, any 256 consecutive
    // bytes all differ, and 70000 bytes leave room for offsets beyond 16 bits.
    static std::vector<uint8_t> source = [] {
        std::vector<uint8_t> s(70000);
        for (std::size_t i = 0; i < s.size(); ++i) s[i] = static_cast<uint8_t>(i * 131);
        return s;
    }();
    std::span<const uint8_t> input(data, size);
    updater::DeltaHeader header;
    if (updater::ReadDeltaHeader(input, header) == 0) {
        uint64_t total = 0;
        updater::RunDeltaCommands(input.subspan(header.commandsAt), source, header.resultSize,
                                  [&](const uint8_t*, std::size_t n) {
                                      total += n;
                                      return 0;
                                  });
    }
    // Runs the whole input as commands too, with a 1 MiB result limit, so the runner is exercised
    // even when the header is refused.
    updater::RunDeltaCommands(input, source, 1u << 20, [](const uint8_t*, std::size_t) { return 0; });
    return 0;
}
