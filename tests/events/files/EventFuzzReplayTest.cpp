// Runs the event file fuzz target over seeded mutations of writer-built files,
// so that the suite exercises it on every build (the fuzzer itself needs clang).
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tools/events/EventWriter.h"

// Feeds the fuzz entry point valid event and script images, first untouched and then with random
// damage, and expects 0 back each time. Each input is a five-byte header followed by a file image.
// One generator with a fixed start drives all the edits, so a failing round comes back on the next
// run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace {

// The id goes in low byte first: 0x00F00001 becomes 01 00 F0 00 after the selector.
std::vector<uint8_t> Seed(uint8_t selector, const std::vector<uint8_t>& image, uint32_t id) {
    std::vector<uint8_t> in = {selector, static_cast<uint8_t>(id), static_cast<uint8_t>(id >> 8),
                               static_cast<uint8_t>(id >> 16), static_cast<uint8_t>(id >> 24)};
    in.insert(in.end(), image.begin(), image.end());
    return in;
}

TEST(EventFuzzReplay, MutatedFilesNeverReadOutsideTheirBytes) {
    EventSource src(0x00F00001u);
    ScriptBlock body;
    body.Condition(5, Var(3), Lit(200)).Line(17, 0, 3, 4, "text").Choice({"a", "b", "c"});
    ScriptBlock loop;
    loop.Loop(body).If(1, body);
    src.AddEvent(3, EventDesc{}, loop, body, loop);
    src.AddEvent(8, EventDesc{2, 0, 4, 1}, body, {}, {});
    src.AddScene(loop);
    const std::vector<std::vector<uint8_t>> seeds = {Seed(0, src.EventFileBytes(), src.Id()),
                                                     Seed(1, src.ScriptFileBytes(), src.Id()),
                                                     Seed(2, src.EventFileBytes(), src.Id())};
    uint32_t state = 12345;
    auto next = [&state]() {
        state = state * 1103515245u + 12345u;
        // The low bits of this generator repeat quickly (the lowest two every four draws), so they
        // are dropped before the small remainders are taken.
        return state >> 8;
    };
    for (const std::vector<uint8_t>& seed : seeds) {
        ASSERT_EQ(LLVMFuzzerTestOneInput(seed.data(), seed.size()), 0);
        for (int round = 0; round < 400; ++round) {
            std::vector<uint8_t> in = seed;
            const uint32_t edits = 1 + next() % 6;
            for (uint32_t e = 0; e < edits; ++e) {
                // Offsets start at 5, so selector and id survive every edit; an input of exactly
                // five bytes would divide by zero here.
                const std::size_t at = 5 + next() % (in.size() - 5);
                switch (next() % 4) {
                    case 0: in[at] = static_cast<uint8_t>(next()); break;
                    case 1: in[at] ^= static_cast<uint8_t>(1u << (next() % 8)); break;
                    case 2: in.resize(5 + next() % (in.size() - 5)); break;
                    default: in[at] = 0; break;
                }
                // A cut can leave only the header, so the round's edits end before the next offset
                // is drawn.
                if (in.size() <= 6) break;
            }
            EXPECT_EQ(LLVMFuzzerTestOneInput(in.data(), in.size()), 0);
        }
    }
}

}  // namespace
