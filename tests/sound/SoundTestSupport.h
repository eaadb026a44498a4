// A sound system on the capture output with manual stepping and a virtual
// clock: tests pull audio and run every pass themselves.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "platform/Audio.h"
#include "platform/Clock.h"
#include "sound/znsl/Znsl.h"

namespace soundtest {

// The queue takes no system argument, so messages left by an earlier test would otherwise show up
// in this one's count.
inline void DrainDiagnostics() {
    znsl::ZnslDiagnostic d;
    while (znsl::ZnslPopDiagnostic(&d)) {
    }
}

// Empties the queue as it reads, so a second call returns only what was reported in between.
inline std::vector<std::string> TakeDiagnostics() {
    std::vector<std::string> out;
    znsl::ZnslDiagnostic d;
    while (znsl::ZnslPopDiagnostic(&d)) out.emplace_back(d.text);
    return out;
}

struct Work {
    std::unique_ptr<unsigned char[]> bytes;
    // Allocates 64 spare bytes and rounds up to a multiple of 64: an address ending in 0x10 moves
    // to 0x40. A second call frees the block handed out before.
    void* Aligned(size_t size) {
        bytes.reset(new unsigned char[size + 64]);
        auto p = reinterpret_cast<uintptr_t>(bytes.get());
        return reinterpret_cast<void*>((p + 63) & ~uintptr_t{63});
    }
};

class CaptureSystem {
public:
    // The virtual clock starts at 1000 before this body runs, so the system is created under it. A
    // failed creation is only kept in `result`.
    explicit CaptureSystem(uint32_t flags = znsl::kZnslManualStep) : clock_(1000) {
        DrainDiagnostics();
        znsl::ZnslSystemParams p;
        p.flags = flags;
        p.output = &output;
        const size_t size = znsl::ZnslGetSystemWorkSize(&p);
        result = znsl::ZnslCreateSystem(&system, &p, work_.Aligned(size), size);
    }
    // Players and pool go before the system they were created on; the work memory, ring and output
    // are members, so they outlive this body.
    ~CaptureSystem() {
        if (pool != nullptr) znsl::ZnslDestroyStreamPool(pool);
        if (player != nullptr) znsl::ZnslDestroyStreamPlayer(player);
        if (bank != nullptr) znsl::ZnslDestroyBankPlayer(bank);
        if (system != nullptr) znsl::ZnslDestroySystem(system);
    }

    // Call once per fixture: another call would free the memory under the first player.
    znsl::CZnslBankPlayer* MakeBankPlayer(znsl::ZnslBankPlayerParams params) {
        const size_t size = znsl::ZnslGetBankPlayerWorkSize(&params);
        EXPECT_EQ(znsl::ZnslCreateBankPlayer(&bank, system, &params, bankWork_.Aligned(size), size), 0);
        return bank;
    }
    znsl::CZnslStreamPlayer* MakeStreamPlayer(uint32_t ringBytes = 0x20000) {
        ring_.assign(ringBytes, 0);
        znsl::ZnslStreamPlayerParams params;
        params.spoolerBytes = ringBytes;
        params.spoolerBuffer = ring_.data();
        const size_t size = znsl::ZnslGetStreamPlayerWorkSize(&params);
        EXPECT_EQ(znsl::ZnslCreateStreamPlayer(&player, system, &params, playerWork_.Aligned(size), size), 0);
        return player;
    }
    znsl::CZnslStreamPool* MakePool(uint32_t streams) {
        znsl::ZnslStreamPoolParams params;
        params.streams = streams;
        const size_t size = znsl::ZnslGetStreamPoolWorkSize(&params);
        EXPECT_EQ(znsl::ZnslCreateStreamPool(&pool, system, &params, poolWork_.Aligned(size), size), 0);
        return pool;
    }

    // One frame of the owner: update, the stream passes, then `ms` of audio.
    void Step(uint32_t ms) {
        znsl::ZnslUpdateSystem(system, 0);
        znsl::ZnslRunStreamPasses(system);
        // Multiplying first keeps short steps from becoming zero: at 48000 Hz, 10 ms gives 480
        // frames.
        output.Pull(platform::kAudioRate * ms / 1000);
        platform::AdvanceVirtualClock(ms);
    }
    void Run(uint32_t totalMs, uint32_t stepMs = 10) {
        // Runs whole steps, so 25 ms in steps of 10 advances 30. `stepMs` must not be zero.
        for (uint32_t t = 0; t < totalMs; t += stepMs) Step(stepMs);
    }

    platform::CaptureAudioOutput output;
    znsl::CZnslSystem* system = nullptr;
    znsl::CZnslBankPlayer* bank = nullptr;
    znsl::CZnslStreamPlayer* player = nullptr;
    znsl::CZnslStreamPool* pool = nullptr;
    int result = -99;

private:
    platform::VirtualClockScope clock_;
    Work work_, bankWork_, playerWork_, poolWork_;
    std::vector<unsigned char> ring_;
};

// Peak absolute sample of interleaved stereo samples [from, to) frames.
inline int Peak(const std::vector<int16_t>& s, size_t fromFrame, size_t toFrame) {
    int peak = 0;
    // Two samples per frame: frames [2400, 4800) are indices 4800 to 9599. The cast lets -32768
    // count as 32768. Frames beyond the capture are skipped, so an empty range also gives 0.
    for (size_t i = fromFrame * 2; i < toFrame * 2 && i < s.size(); ++i) peak = std::max(peak, std::abs(static_cast<int>(s[i])));
    return peak;
}

}  // namespace soundtest
