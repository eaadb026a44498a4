// The sound library's mixing cost: 10 s of 48 kHz stereo from 32 bank voices
// (16-bit PCM and ADPCM, mono and stereo, most pitched so they resample, 8 of
// them 3-D, some looping) and 2 Vorbis streams (44.1 kHz stereo, through the
// spooler), on the capture output with manual stepping. Reports the ratio of
// audio time to the process CPU time of all threads ("realtime_ratio").
#include <benchmark/benchmark.h>

#include <ctime>
#include <memory>
#include <vector>

#include "platform/Audio.h"
#include "platform/Clock.h"
#include "sound/znsl/StrFile.h"
#include "sound/znsl/Znsl.h"
#include "tools/sound/SoundWriters.h"

namespace {

// Owns one raw block and hands out a 64-byte aligned address inside it. A second Get frees the
// first block, so each library object needs its own Aligned, which must outlive it.
struct Aligned {
    std::unique_ptr<unsigned char[]> bytes;
    void* Get(size_t size) {
        // Rounding up skips at most 63 bytes, so the 64 spare ones always leave size usable bytes:
        // an address ending in 0x10 moves on 48 bytes to 0x40.
        bytes.reset(new unsigned char[size + 64]);
        return reinterpret_cast<void*>((reinterpret_cast<uintptr_t>(bytes.get()) + 63) & ~uintptr_t{63});
    }
};

// Even sounds are mono ADPCM and odd ones stereo PCM, while the rate cycles through 22050, 33075
// and 44100; sound 5, for example, is stereo PCM at 44100.
soundtools::BankBlocks MakeBank() {
    soundtools::BankDesc desc;
    for (int i = 0; i < 8; ++i) {
        soundtools::SoundSpec s;
        const int channels = 1 + i % 2;
        const auto pcm =
            soundtools::MakeChord(22050 + 11025 * (i % 3), channels, 44100, {220.0 + 40 * i, 330.0 + 30 * i}, 0.2);
        soundtools::ElementSpec e =
            i % 2 == 0 ? soundtools::MakeAdpcmElement(pcm, 505) : soundtools::MakePcmElement(pcm, 16);
        // Picks sounds 3 and 7, both PCM, so no ADPCM element gets a loop here.
        if (i % 4 == 3) {
            e.flags = 1;
            e.loopStart = 11025;
        }
        e.frequencyFactor = static_cast<uint16_t>(3800 + 100 * i);
        s.elements.push_back(e);
        s.minDistance = 1;
        s.maxDistance = 100;
        desc.sounds.push_back(s);
    }
    return soundtools::BuildBank(desc);
}

void BM_MixTenSeconds(benchmark::State& state) {
    const soundtools::BankBlocks bank = MakeBank();
    // Encoded once before the loop, so the Vorbis encoder's time stays out of the measured CPU
    // time.
    const auto music =
        soundtools::EncodeVorbis(soundtools::MakeChord(44100, 2, 44100 * 3, {196, 247, 294}, 0.3), 0.1f, 22050);
    for (auto _ : state) {
        platform::VirtualClockScope clock(0);
        platform::CaptureAudioOutput output;
        znsl::ZnslSystemParams sp;
        sp.flags = znsl::kZnslManualStep;
        sp.output = &output;
        Aligned sw, bw, pw;
        znsl::CZnslSystem* sys = nullptr;
        // The work size depends on the parameters, so sp must not change between this query and
        // the create call.
        const size_t ss = znsl::ZnslGetSystemWorkSize(&sp);
        znsl::ZnslCreateSystem(&sys, &sp, sw.Get(ss), ss);
        znsl::ZnslBankPlayerParams bp;
        bp.voices = 40;
        bp.handles2D = 32;
        bp.handles3D = 16;
        znsl::CZnslBankPlayer* player = nullptr;
        const size_t bs = znsl::ZnslGetBankPlayerWorkSize(&bp);
        znsl::ZnslCreateBankPlayer(&player, sys, &bp, bw.Get(bs), bs);
        znsl::ZnslSetBank(player, 0, 0, bank.header.data(), bank.header.size(), bank.data.data(), bank.data.size());
        znsl::ZnslStreamPoolParams pp;
        pp.streams = 2;
        znsl::CZnslStreamPool* pool = nullptr;
        const size_t ps = znsl::ZnslGetStreamPoolWorkSize(&pp);
        znsl::ZnslCreateStreamPool(&pool, sys, &pp, pw.Get(ps), ps);
        znsl::CZnslStrFile file;
        file.OpenMemory(music.data(), music.size());
        // This reference is held until the Release after the pool, the player and the system are
        // destroyed.
        file.AddRef();
        znsl::ZnslPlayParams play;
        play.loopCount = -1;
        znsl::ZnslPlayPoolStream(pool, 1, &file, 0, &play, nullptr);
        znsl::ZnslPlayPoolStream(pool, 2, &file, 0, &play, nullptr);
        const std::clock_t cpu0 = std::clock();
        for (int frame = 0; frame < 1000; ++frame) {  // 10 ms frames
            // Every 250 ms, so 40 times in the run, 24 flat and 8 positional sounds are started,
            // within the player's 40 voices.
            if (frame % 25 == 0) {
                for (int v = 0; v < 24; ++v) {
                    znsl::ZnslSoundParams p;
                    p.sound = static_cast<uint8_t>(v % 8);
                    p.volume = 0.5f;
                    // Runs from -0.2 to 0.2; every v with v % 5 == 2 gets 0 and plays unpitched.
                    p.pitch = 0.1f * (v % 5) - 0.2f;
                    p.pan = 0.25f * (v % 9) - 1.0f;
                    znsl::ZnslPlaySound(player, 0, &p, nullptr);
                }
                for (int v = 0; v < 8; ++v) {
                    znsl::ZnslSound3DParams p;
                    p.sound = static_cast<uint8_t>(v);
                    p.volume = 0.5f;
                    p.position[0] = static_cast<float>(v - 4);
                    p.position[2] = 3;
                    znsl::ZnslPlaySound3D(player, 0, &p, nullptr);
                }
            }
            znsl::ZnslUpdateSystem(sys, 0);
            znsl::ZnslRunStreamPasses(sys);
            // 480 frames are 10 ms at 48 kHz, matching the clock step below; clearing afterwards
            // keeps the captured audio from piling up.
            output.Pull(480);
            output.ClearSamples();
            platform::AdvanceVirtualClock(10);
        }
        const double cpu = static_cast<double>(std::clock() - cpu0) / CLOCKS_PER_SEC;
        state.counters["realtime_ratio"] = 10.0 / cpu;
        // The pool and the player were created on sys, so they go before it.
        znsl::ZnslDestroyStreamPool(pool);
        znsl::ZnslDestroyBankPlayer(player);
        znsl::ZnslDestroySystem(sys);
        file.Release();
    }
}
// One pass already covers 1000 frames, and a further one would overwrite the counter.
BENCHMARK(BM_MixTenSeconds)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
