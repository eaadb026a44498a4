#include "engine/Random.h"

#include <array>

namespace zngl {

namespace {
thread_local uint32_t t_randState = 1;

constexpr uint32_t kMultiplier = 214013u;
constexpr uint32_t kIncrement = 2531011u;

// One or more steps of the generator as state -> a * state + c (mod 2^32).
struct Jump {
    uint32_t a, c;
};
// The jump of 2^k steps for each bit k of a step count.
constexpr std::array<Jump, 32> MakePowerJumps() {
    std::array<Jump, 32> jumps{};
    Jump j{kMultiplier, kIncrement};
    for (Jump& out : jumps) {
        out = j;
        j = {j.a * j.a, j.a * j.c + j.c};  // the jump taken twice
    }
    return jumps;
}
constexpr std::array<Jump, 32> kPowerJumps = MakePowerJumps();
}  // namespace

void EngineSrand(uint32_t seed) { t_randState = seed; }

int EngineRand() {
    t_randState = t_randState * kMultiplier + kIncrement;  // unsigned: wraps mod 2^32
    return static_cast<int>((t_randState >> 16) & 0x7FFFu);
}

namespace {
uint32_t Advance(uint32_t s, uint32_t count) {
    for (std::size_t k = 0; count != 0; ++k, count >>= 1)
        if (count & 1u) s = s * kPowerJumps[k].a + kPowerJumps[k].c;
    return s;
}
uint32_t Step(uint32_t& s) {
    s = s * kMultiplier + kIncrement;
    return (s >> 16) & 0x7FFFu;
}
}  // namespace

void EngineRandDiscard(uint32_t count) { t_randState = Advance(t_randState, count); }

namespace {
// The jump of each skip count EngineRandAfterSkip can take (0-99 steps).
constexpr uint32_t kSkipRoom = 100;
constexpr std::array<Jump, kSkipRoom> MakeSkipJumps() {
    std::array<Jump, kSkipRoom> jumps{};
    Jump j{1u, 0u};
    for (Jump& out : jumps) {
        out = j;
        j = {j.a * kMultiplier, j.c * kMultiplier + kIncrement};  // one step more
    }
    return jumps;
}
constexpr std::array<Jump, kSkipRoom> kSkipJumps = MakeSkipJumps();
}  // namespace

uint32_t EngineRandAfterSkip(uint32_t seed) {
    uint32_t s = seed;
    const uint32_t skip = Step(s) % kSkipRoom;
    // Advance(s, skip) as one jump.
    s = s * kSkipJumps[skip].a + kSkipJumps[skip].c;
    const uint32_t hi = Step(s);
    const uint32_t lo = Step(s);
    t_randState = s;
    return hi * 65536u + lo;
}

}  // namespace zngl
