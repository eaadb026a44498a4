#include "events/XorScramble.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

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

namespace {

// The stream from `state` over p[0, n), as a buffer of n bytes: whole steps while two
// or more bytes remain, one single-byte step for a last lone byte. Returns the state
// after it.
uint32_t ScrambleFrom(uint32_t state, uint8_t* p, std::size_t n) {
    // The state is kept in a local while the bytes change (byte stores may
    // alias anything, so a global state would be reloaded at every byte).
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
    return state;
}

// The key stream of one seed, kept for the next buffer with the same seed. Every
// buffer scrambled from a seed starts with the same steps, and a step that begins
// two or more bytes before the buffer's end is the same whatever the buffer's size:
// only the last byte or two differ. So a buffer takes the kept key bytes up to a step
// start shortly before its end and runs the generator only from there. The scenario
// sections, the balance table and the save blocks all start from the one data seed;
// with the key kept, each is one XOR pass instead of a generator step every byte or two.
class KeyStream {
public:
    static constexpr std::size_t kMinBytes = 4096;        // smaller buffers run the generator
    static constexpr std::size_t kMaxBytes = 4u << 20;    // larger ones too: no key is kept for them
    static constexpr std::size_t kMarkSpacing = 256;      // bytes between two kept step starts
    static constexpr std::size_t kSlack = 4;              // key bytes past the asked end a turn may write

    // Scrambles p[0, n) from seed; false (nothing done) when n is outside the kept range
    // or the seed is not the data seed (event files take a seed of their own each, and
    // keeping theirs would only throw the data seed's away).
    bool Apply(uint32_t seed, uint8_t* p, std::size_t n, uint32_t& finalState) {
        if (seed != kDataScrambleSeed || n < kMinBytes || n > kMaxBytes) return false;
        if (!valid_ || seed_ != seed) Reset(seed);
        Extend(n);
        // The last kept step start that lies two or more bytes before the end.
        std::size_t k = std::min((n - 2) / kMarkSpacing, marks_.size() - 1);
        while (marks_[k].at > n - 2) --k;  // a step start may lie past its mark's offset
        const Mark m = marks_[k];
        XorBytes(p, key_.get(), m.at);
        finalState = ScrambleFrom(m.state, p + m.at, n - m.at);
        return true;
    }

private:
    struct Mark {
        std::size_t at;  // the first step start at or after k * kMarkSpacing
        uint32_t state;  // the state before that step
    };

    void Reset(uint32_t seed) {
        seed_ = seed;
        valid_ = true;
        keySize_ = 0;
        marks_.assign(1, Mark{0, seed});
        state_ = seed;
    }

    // Whole steps of the unbounded stream until the key holds at least n bytes.
    void Extend(std::size_t n) {
        if (keySize_ >= n) return;
        std::size_t at = keySize_;
        // Only the steps asked for are run (the generator is the cost); the buffer grows
        // by doubling.
        const std::size_t end = n;
        if (end + kSlack > keyCapacity_) {
            const std::size_t capacity = std::min(std::max(end + kSlack, 2 * keyCapacity_), kMaxBytes + kSlack);
            // Every byte is written by the steps below before it is read: no clearing.
            auto bigger = std::make_unique_for_overwrite<uint8_t[]>(capacity);
            if (at > 0) std::memcpy(bigger.get(), key_.get(), at);
            key_ = std::move(bigger);
            keyCapacity_ = capacity;
        }
        uint32_t state = state_;
        uint8_t* key = key_.get();
        // One step: both key bytes in one store; a narrow step's second byte is
        // overwritten by the next step.
        const auto step = [&state, key](std::size_t at) -> std::size_t {
            const uint32_t wide = ((state * kScrambleMultiplier + kScrambleAddend) >> 16) & 1u;
            state = state * kM2 + kA2;
            const uint32_t v = state >> 16;
            const uint32_t high = v >> 8;
            const auto pair = static_cast<uint16_t>(((v ^ (high & (wide - 1u))) & 0xFFu) | ((high & (0u - wide)) << 8));
            std::memcpy(key + at, &pair, 2);
            return at + 1 + wide;
        };
        // Two steps a turn (the key may run up to three bytes past end: kSlack); the
        // positions kept are a step start at or just after each spacing.
        std::size_t nextMark = marks_.size() * kMarkSpacing;
        while (at < end) {
            if (at >= nextMark) {
                marks_.push_back(Mark{at, state});
                nextMark += kMarkSpacing;
            }
            at = step(step(at));
        }
        keySize_ = at;
        state_ = state;
    }

    static void XorBytes(uint8_t* p, const uint8_t* key, std::size_t n) {
        std::size_t i = 0;
        for (; i + 8 <= n; i += 8) {
            uint64_t a, b;
            std::memcpy(&a, p + i, 8);
            std::memcpy(&b, key + i, 8);
            a ^= b;
            std::memcpy(p + i, &a, 8);
        }
        for (; i < n; ++i) p[i] = static_cast<uint8_t>(p[i] ^ key[i]);
    }

    bool valid_ = false;
    uint32_t seed_ = 0;
    uint32_t state_ = 0;  // the state at the end of the key
    std::unique_ptr<uint8_t[]> key_;
    std::size_t keySize_ = 0;      // whole steps: the next step starts here
    std::size_t keyCapacity_ = 0;
    std::vector<Mark> marks_;
};

// One a thread: the scrambler is called from whichever thread reads or writes a file.
thread_local KeyStream tKeyStream;

}  // namespace

void XorScrambleBuffer(std::size_t size, void* buffer, uint32_t seed) {
    auto* p = static_cast<uint8_t*>(buffer);
    uint32_t state = seed;
    if (!tKeyStream.Apply(seed, p, size, state)) state = ScrambleFrom(seed, p, size);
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
