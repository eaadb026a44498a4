// Buffer scrambler: XOR with a pseudo-random stream that follows from a 32-bit
// seed. The same call scrambles and unscrambles. This is obfuscation only:
// never rely on it to protect anything secret.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

// The stream generator's constants and the one seed shared by scenario
// sections, the balance table and save blocks. Every writer and reader of
// scrambled data must use these same values; they live here and nowhere else.
inline constexpr uint32_t kScrambleMultiplier = 0x41C64E6Du;
inline constexpr uint32_t kScrambleAddend = 0x00003039u;
inline constexpr uint32_t kDataScrambleSeed = 0x56E1A7C3u;

// Sets the (program-wide, main-thread) generator state.
void SetScrambleSeed(uint32_t seed);
// One generator step: state = state * M + A; returns the upper 16 bits.
uint32_t NextScrambleValue();
// Width 2: XORs the little-endian 16-bit word at p with value, returns p + 2.
// Width 1: XORs the byte at p with (value >> 8) ^ (value & 0xFF), returns p + 1.
uint8_t* XorScrambleStep(uint8_t* p, uint32_t value, int width);

// Transforms size bytes at buffer in place. A size of 0 changes nothing but
// still sets the generator state to the seed.
void XorScrambleBuffer(std::size_t size, void* buffer, uint32_t seed);
inline void XorScrambleBuffer(std::span<uint8_t> bytes, uint32_t seed) {
    XorScrambleBuffer(bytes.size(), bytes.data(), seed);
}

// The same transformation as XorScrambleBuffer over a buffer of `total` bytes
// that is handed over in consecutive pieces (for writers that stream a block
// through a small buffer). The stream keeps its own generator state, so it
// does not disturb the shared one.
class CXorScrambleStream {
public:
    CXorScrambleStream(uint64_t total, uint32_t seed) : state_(seed), remaining_(total) {}
    // Transforms the next n bytes (n is cut to what remains of the total).
    void Apply(uint8_t* p, std::size_t n);
    uint64_t Remaining() const { return remaining_; }

private:
    uint32_t state_;
    uint64_t remaining_;
    bool pendingHigh_ = false;  // the high byte of a 16-bit step is still due
    uint8_t highByte_ = 0;
};
