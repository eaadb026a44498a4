#include "events/XorScramble.h"

namespace {
uint32_t g_scrambleState = 0;
}

void SetScrambleSeed(uint32_t seed) { g_scrambleState = seed; }

uint32_t NextScrambleValue() {
    g_scrambleState = g_scrambleState * kScrambleMultiplier + kScrambleAddend;
    return g_scrambleState >> 16;
}

uint8_t* XorScrambleStep(uint8_t* p, uint32_t value, int width) {
    if (width == 2) {
        p[0] = static_cast<uint8_t>(p[0] ^ (value & 0xFFu));
        p[1] = static_cast<uint8_t>(p[1] ^ ((value >> 8) & 0xFFu));
        return p + 2;
    }
    p[0] = static_cast<uint8_t>(p[0] ^ (((value >> 8) ^ value) & 0xFFu));
    return p + 1;
}

namespace {
// Two generator steps at once: the first output decides the step's width, the
// second is XORed in. Both follow from the same state, so they are computed side
// by side (M^2 and M*A + A), and the width is chosen without a branch.
constexpr uint32_t kM2 = kScrambleMultiplier * kScrambleMultiplier;
constexpr uint32_t kA2 = kScrambleMultiplier * kScrambleAddend + kScrambleAddend;
}  // namespace

void XorScrambleBuffer(std::size_t size, void* buffer, uint32_t seed) {
    // The state is kept in a local while the bytes change (byte stores may
    // alias anything, so a global state would be reloaded at every byte) and
    // stored back at the end.
    uint32_t state = seed;
    auto* p = static_cast<uint8_t*>(buffer);
    std::size_t n = size;
    while (n >= 2) {
        const uint32_t d = (state * kScrambleMultiplier + kScrambleAddend) >> 16;
        state = state * kM2 + kA2;
        const uint32_t v = state >> 16;
        const uint32_t wide = d & 1u;  // 1: a 16-bit step, 0: one byte
        const uint32_t lo = wide ? v : ((v >> 8) ^ v);
        p[0] = static_cast<uint8_t>(p[0] ^ lo);
        p[1] = static_cast<uint8_t>(p[1] ^ ((v >> 8) & (0u - wide)));
        p += 1 + wide;
        n -= 1 + wide;
    }
    if (n == 1) {
        state = state * kScrambleMultiplier + kScrambleAddend;
        const uint32_t v = state >> 16;
        p[0] = static_cast<uint8_t>(p[0] ^ ((v >> 8) ^ v));
    }
    g_scrambleState = state;
}

void CXorScrambleStream::Apply(uint8_t* p, std::size_t n) {
    if (n > remaining_) n = static_cast<std::size_t>(remaining_);
    uint32_t state = state_;
    uint64_t remaining = remaining_;
    std::size_t i = 0;
    if (pendingHigh_ && n > 0) {
        p[0] = static_cast<uint8_t>(p[0] ^ highByte_);
        pendingHigh_ = false;
        --remaining;
        i = 1;
    }
    // Steps that lie wholly inside this piece: as XorScrambleBuffer.
    while (i + 1 < n) {
        const uint32_t d = (state * kScrambleMultiplier + kScrambleAddend) >> 16;
        state = state * kM2 + kA2;
        const uint32_t v = state >> 16;
        const uint32_t wide = d & 1u;
        const uint32_t lo = wide ? v : ((v >> 8) ^ v);
        p[i] = static_cast<uint8_t>(p[i] ^ lo);
        p[i + 1] = static_cast<uint8_t>(p[i + 1] ^ ((v >> 8) & (0u - wide)));
        i += 1 + wide;
        remaining -= 1 + wide;
    }
    if (i < n) {
        // The last byte of the piece: a step that may reach into the next piece.
        if (remaining >= 2) {
            const uint32_t d = (state * kScrambleMultiplier + kScrambleAddend) >> 16;
            state = state * kM2 + kA2;
            const uint32_t v = state >> 16;
            if (d & 1u) {
                p[i] = static_cast<uint8_t>(p[i] ^ v);
                pendingHigh_ = true;
                highByte_ = static_cast<uint8_t>(v >> 8);
            } else {
                p[i] = static_cast<uint8_t>(p[i] ^ ((v >> 8) ^ v));
            }
        } else {
            state = state * kScrambleMultiplier + kScrambleAddend;
            const uint32_t v = state >> 16;
            p[i] = static_cast<uint8_t>(p[i] ^ ((v >> 8) ^ v));
        }
        --remaining;
    }
    state_ = state;
    remaining_ = remaining;
}
