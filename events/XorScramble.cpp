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

void XorScrambleBuffer(std::size_t size, void* buffer, uint32_t seed) {
    SetScrambleSeed(seed);
    auto* p = static_cast<uint8_t*>(buffer);
    std::size_t n = size;
    while (n > 0) {
        if (n >= 2) {
            const uint32_t d = NextScrambleValue();
            if (d & 1u) {
                p = XorScrambleStep(p, NextScrambleValue(), 2);
                n -= 2;
                continue;
            }
        }
        p = XorScrambleStep(p, NextScrambleValue(), 1);
        n -= 1;
    }
}

void CXorScrambleStream::Apply(uint8_t* p, std::size_t n) {
    if (n > remaining_) n = static_cast<std::size_t>(remaining_);
    std::size_t i = 0;
    if (pendingHigh_ && n > 0) {
        p[0] = static_cast<uint8_t>(p[0] ^ highByte_);
        pendingHigh_ = false;
        --remaining_;
        i = 1;
    }
    while (i < n) {
        if (remaining_ >= 2) {
            const uint32_t d = Next();
            if (d & 1u) {
                const uint32_t v = Next();
                p[i] = static_cast<uint8_t>(p[i] ^ (v & 0xFFu));
                if (i + 1 < n) {
                    p[i + 1] = static_cast<uint8_t>(p[i + 1] ^ ((v >> 8) & 0xFFu));
                    i += 2;
                    remaining_ -= 2;
                } else {
                    pendingHigh_ = true;
                    highByte_ = static_cast<uint8_t>(v >> 8);
                    i += 1;
                    remaining_ -= 1;
                }
                continue;
            }
        }
        const uint32_t v = Next();
        p[i] = static_cast<uint8_t>(p[i] ^ (((v >> 8) ^ v) & 0xFFu));
        ++i;
        --remaining_;
    }
}
