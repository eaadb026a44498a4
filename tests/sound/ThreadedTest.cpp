/*
 * Runs the library in real time against the null output, with a looping stream and overlapping
 * bank sounds, and checks that the shutdown leaves nothing behind. The main thread acts as the
 * game loop: it starts sounds, updates the system and sleeps 16 ms per frame. Players are
 * destroyed before their system, and the stream file outlives them all so that its reference count
 * can be read at the end.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "platform/Audio.h"
#include "SoundTestSupport.h"
#include "sound/znsl/StrFile.h"
#include "tools/sound/SoundWriters.h"

using namespace znsl;

// Every thread of the library on the null output: sounds play, a stream
// loops and is stopped with a fade, and everything ends cleanly.
TEST(SoundThreaded, NullOutputRunEndsCleanly) {
    // The last check wants an empty diagnostics queue, so entries of earlier tests must go first.
    soundtest::DrainDiagnostics();
    // 22050 frames at 44100 Hz last half a second, while the run lasts about 60 * 16 = 960 ms.
    // Without looping, the stream would end by itself.
    const auto ogg = soundtools::EncodeVorbis(soundtools::MakeChord(44100, 2, 22050, {220, 330}, 0.5), 0.0f, 1000);
    soundtools::BankDesc desc;
    soundtools::SoundSpec snd;
    snd.elements.push_back(soundtools::MakeAdpcmElement(soundtools::MakeTone(22050, 1, 4410, 880, 0.5), 505));
    desc.sounds.push_back(snd);
    const auto bank = soundtools::BuildBank(desc);
    CZnslStrFile file;
    file.OpenMemory(ogg.data(), ogg.size());
    {
        auto output = platform::MakeNullAudioOutput();
        ZnslSystemParams p;
        p.output = output.get();
        p.flags = kZnslKeepAlive;
        soundtest::Work sw, bw, pw;
        CZnslSystem* sys = nullptr;
        const size_t ss = ZnslGetSystemWorkSize(&p);
        ASSERT_EQ(ZnslCreateSystem(&sys, &p, sw.Aligned(ss), ss), 0);
        ZnslBankPlayerParams bp;
        CZnslBankPlayer* player = nullptr;
        const size_t bs = ZnslGetBankPlayerWorkSize(&bp);
        ASSERT_EQ(ZnslCreateBankPlayer(&player, sys, &bp, bw.Aligned(bs), bs), 0);
        ASSERT_EQ(ZnslSetBank(player, 0, 0, bank.header.data(), bank.header.size(), bank.data.data(), bank.data.size()), 0);
        std::vector<uint8_t> ring(0x20000);
        ZnslStreamPlayerParams sp;
        sp.spoolerBuffer = ring.data();
        CZnslStreamPlayer* stream = nullptr;
        const size_t ps = ZnslGetStreamPlayerWorkSize(&sp);
        ASSERT_EQ(ZnslCreateStreamPlayer(&stream, sys, &sp, pw.Aligned(ps), ps), 0);
        ZnslPlayParams play;
        play.loopCount = -1;
        play.fadeInMs = 100;
        ASSERT_EQ(ZnslPlayStream(stream, &file, 0, &play), 0);
        uint32_t status = 0;
        for (int frame = 0; frame < 60; ++frame) {
            // A sound starts about every 160 ms and lasts 4410 / 22050 = 200 ms, so neighbours
            // overlap.
            if (frame % 10 == 0) {
                ZnslSoundParams s;
                ZnslPlaySound(player, 0, &s, nullptr);
            }
            // Stopping at frame 40 leaves about 20 * 16 = 320 ms of updates, well over the 100 ms
            // fade.
            if (frame == 40) ZnslStopStream(stream, 100, 2);
            ZnslUpdateSystem(sys, 0);
            // Taken about 320 ms in, after the 100 ms fade-in and before the stop.
            if (frame == 20) status = ZnslGetStreamStatus(stream);
            std::this_thread::sleep_for(std::chrono::milliseconds(16));
        }
        EXPECT_NE(status & kStreamPlaying, 0u);
        EXPECT_EQ(ZnslGetStreamStatus(stream) & kStreamPlaying, 0u);  // faded out and ended
        ZnslDestroyStreamPlayer(stream);
        ZnslDestroyBankPlayer(player);
        ZnslDestroySystem(sys);
    }
    // Checked after the inner scope has closed: by then no player may still hold a reference to
    // the file.
    EXPECT_EQ(file.RefCount(), 0);
    EXPECT_TRUE(soundtest::TakeDiagnostics().empty());
}
