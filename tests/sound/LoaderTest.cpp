/*
 * Runs Vorbis streams built in memory through the loader and compares samples, loop data and
 * refusals, then tests the byte source beneath it alone. A loader test opens a CZnslStrFile on a
 * vector and passes it to the loader, which holds one reference on it from a successful Open until
 * Close. OpenMemory keeps the given pointer, so the vector has to outlive the file. Tests that
 * need damaged input change a copy of the one shared encoded stream.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>

#include "SoundTestSupport.h"
#include "sound/znsl/Loader.h"
#include "sound/znsl/StrFile.h"
#include "tools/sound/SoundWriters.h"

using namespace znsl;

namespace {

// Reads until a successful call reports zero bytes, which is how the loader signals the end of the
// stream.
std::vector<int16_t> DecodeAll(CZnslVorbisStrLoader& loader) {
    std::vector<int16_t> out;
    std::vector<uint8_t> buf(4096);
    for (;;) {
        // The count is the buffer's capacity going in and the bytes delivered coming out, so it
        // has to be set again on each pass.
        uint32_t bytes = static_cast<uint32_t>(buf.size());
        EXPECT_EQ(loader.Read(buf.data(), &bytes), kLoadOk);
        if (bytes == 0) break;
        const size_t at = out.size();
        // A full read of 4096 bytes adds 2048 samples, or 1024 stereo frames. The resize comes
        // before data() is taken because growing may move the storage.
        out.resize(at + bytes / 2);
        std::memcpy(out.data() + at, buf.data(), bytes);
    }
    return out;
}

const std::vector<uint8_t>& Stereo() {
    // Encoded on the first call and shared from then on; the loop comment in it names sample 20000
    // of 44100.
    static const std::vector<uint8_t> ogg =
        soundtools::EncodeVorbis(soundtools::MakeChord(44100, 2, 44100, {330, 495}, 0.5), 0.1f, 20000);
    return ogg;
}

}  // namespace

TEST(SoundLoader, DecodesLikeVorbisfileAndReadsTheLoopComment) {
    CZnslStrFile file;
    ASSERT_EQ(file.OpenMemory(Stereo().data(), Stereo().size()), 0);
    CZnslVorbisStrLoader loader;
    ASSERT_EQ(loader.Open(&file, 0), kLoadOk);
    EXPECT_EQ(file.RefCount(), 1);
    EXPECT_TRUE(loader.HasLoop());
    EXPECT_EQ(loader.GetLoopStart(), 20000u);
    EXPECT_EQ(loader.GetLength(), 44100u);
    EXPECT_EQ(loader.GetBlockAlign(), 4u);
    // 24100 frames of 4 bytes make 96400.
    EXPECT_EQ(loader.GetLoopLengthBytes(), (44100u - 20000u) * 4);
    const StrLoaderInfo info = loader.GetInfo();
    EXPECT_EQ(info.channels, 2);
    EXPECT_EQ(info.reserved1, 255);
    // The last sample is inclusive, one less than the length.
    EXPECT_EQ(info.lastSample, 44099u);
    soundtools::Pcm ref;
    ASSERT_TRUE(soundtools::DecodeVorbis(Stereo(), &ref));
    // The helper's separate decode is the reference, and the match has to be exact to the sample.
    EXPECT_EQ(DecodeAll(loader), ref.samples);
    loader.Close();
    EXPECT_EQ(file.RefCount(), 0);
}

TEST(SoundLoader, LoopCommentsThatDoNotMatchGiveNoLoop) {
    const soundtools::Pcm pcm = soundtools::MakeTone(22050, 1, 8000, 440, 0.4);
    // Passing -1 as the loop start leaves these comments alone to decide. "12x" shows that leading
    // digits are not enough: the whole value has to be a number.
    for (const std::vector<std::string>& comments :
         {std::vector<std::string>{}, {"LOOPSTART=100"}, {"LOOP=abc"}, {"LOOP=12x"}}) {
        const auto ogg = soundtools::EncodeVorbis(pcm, 0.1f, -1, comments);
        CZnslStrFile file;
        file.OpenMemory(ogg.data(), ogg.size());
        CZnslVorbisStrLoader loader;
        ASSERT_EQ(loader.Open(&file, 0), kLoadOk);
        EXPECT_FALSE(loader.HasLoop());
        EXPECT_EQ(loader.GetLoopLengthBytes(), 0u);
    }
}

TEST(SoundLoader, QswfMaskedRoundTrip) {
    const auto wrapped = soundtools::WrapQswf(Stereo(), 1234, false);
    EXPECT_NE(std::memcmp(wrapped.data() + 32, Stereo().data(), 64), 0);  // masked
    CZnslStrFile file;
    file.OpenMemory(wrapped.data(), wrapped.size());
    CZnslVorbisStrLoader loader;
    ASSERT_EQ(loader.Open(&file, 0), kLoadOk);
    // The wrapped stream still carries its comment of 20000, so 1234 can only come from the
    // header.
    EXPECT_EQ(loader.GetLoopStart(), 1234u);  // the header wins over the comment
    soundtools::Pcm ref;
    ASSERT_TRUE(soundtools::DecodeVorbis(Stereo(), &ref));
    EXPECT_EQ(DecodeAll(loader), ref.samples);
    // A zero loop start here means no loop at all, although the inner comment still names 20000.
    const auto noLoop = soundtools::WrapQswf(Stereo(), 0, true);
    CZnslStrFile f2;
    f2.OpenMemory(noLoop.data(), noLoop.size());
    CZnslVorbisStrLoader l2;
    ASSERT_EQ(l2.Open(&f2, 0), kLoadOk);
    EXPECT_FALSE(l2.HasLoop());
}

TEST(SoundLoader, BadStreamsFailToOpenAndLeaveItClosed) {
    std::vector<uint8_t> wrongMagic = Stereo();
    wrongMagic[0] = 'X';
    std::vector<uint8_t> pastEnd = soundtools::WrapQswf(Stereo(), 0, true);
    pastEnd[4] = 0xFF;
    // This is the top byte of the length, so 0x7F takes it beyond 2,000,000,000 bytes.
    pastEnd[7] = 0x7F;
    // Samples run from 0 to 44099, so a loop at 44100 is the first position that has to be
    // refused.
    std::vector<uint8_t> loopPast = soundtools::WrapQswf(Stereo(), 44100, false);
    const auto commentPast =
        soundtools::EncodeVorbis(soundtools::MakeTone(22050, 1, 2000, 440, 0.4), 0.1f, 2000);
    std::vector<uint8_t> garbage(200, 0);
    std::memcpy(garbage.data(), "OggS", 4);
    // Twenty bytes end inside the first Ogg page header, which takes at least 27.
    const std::vector<uint8_t> shortHead(Stereo().begin(), Stereo().begin() + 20);
    const struct { const char* name; const std::vector<uint8_t>* bytes; } cases[] = {
        {"wrong magic", &wrongMagic}, {"QSWF length past the file", &pastEnd}, {"header loop past the end", &loopPast},
        {"comment loop at the end", &commentPast}, {"not Vorbis", &garbage}, {"short header", &shortHead},
    };
    for (const auto& c : cases) {
        CZnslStrFile file;
        file.OpenMemory(c.bytes->data(), c.bytes->size());
        CZnslVorbisStrLoader loader;
        EXPECT_NE(loader.Open(&file, 0), kLoadOk) << c.name;
        EXPECT_FALSE(loader.IsOpen()) << c.name;
        // A failed Open gives back any reference it took, so the file can be dropped without
        // calling Close on the loader.
        EXPECT_EQ(file.RefCount(), 0) << c.name;
        uint32_t bytes = 100;
        uint8_t buf[100];
        EXPECT_EQ(loader.Read(buf, &bytes), kLoadNotOpen) << c.name;
    }
}

TEST(SoundStrFile, OpenReadAndBounds) {
    const uint8_t bytes[4] = {1, 2, 3, 4};
    CZnslStrFile mem;
    uint8_t out[4] = {};
    // An unopened file refuses even an empty read; the same call succeeds once it is open.
    EXPECT_EQ(mem.Read(out, 0, 0), kStrNotOpen);
    EXPECT_EQ(mem.OpenMemory(nullptr, 4), kStrBadArgument);
    ASSERT_EQ(mem.OpenMemory(bytes, 4), kStrOk);
    EXPECT_EQ(mem.OpenMemory(bytes, 4), kStrAlreadyOpen);
    EXPECT_EQ(mem.GetMediaType(), kMediaMemory);
    EXPECT_EQ(mem.Read(out, 0, 0), kStrOk);
    // The arguments are destination, count and offset: 1 byte at 3 ends exactly at size 4, while 1
    // byte at 4 would end at 5.
    EXPECT_EQ(mem.Read(out, 1, 3), kStrOk);
    EXPECT_EQ(out[0], 4);
    EXPECT_EQ(mem.Read(out, 1, 4), kStrBadArgument);
    EXPECT_EQ(mem.Read(nullptr, 1, 0), kStrBadArgument);
    EXPECT_EQ(mem.GetPointer(2), bytes + 2);
    EXPECT_EQ(mem.AddRef(), 1);  // first reference: the hook's result
    EXPECT_EQ(mem.AddRef(), 2);
    EXPECT_EQ(mem.Release(), 1);
    EXPECT_EQ(mem.Release(), 0);

    // The process id in the name keeps test runs in progress at the same time out of each other's
    // directory.
    const auto dir = std::filesystem::temp_directory_path() / ("vx_strfile_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    const auto path = dir / "a.bin";
    // The temporary stream is destroyed at the end of this statement, which flushes and closes the
    // file before it is opened below.
    std::ofstream(path, std::ios::binary).write("abcdef", 6);
    CZnslStrFile file;
    EXPECT_EQ(file.OpenFile(nullptr), kStrBadArgument);
    EXPECT_EQ(file.OpenFile((dir / "missing").c_str()), kStrOpenFailed);
    EXPECT_NE(file.GetLastError(), 0);
    EXPECT_EQ(file.OpenFile(dir.c_str()), kStrOpenFailed);
    ASSERT_EQ(file.OpenFile(path.c_str()), kStrOk);
    EXPECT_EQ(file.GetMediaType(), kMediaFixed);
    EXPECT_EQ(file.GetSize(), 6u);
    // Only the memory form hands out pointers in this test; a file on disk is reached through
    // Read.
    EXPECT_EQ(file.GetPointer(0), nullptr);
    EXPECT_EQ(file.Read(out, 1, 5), kStrOk);
    EXPECT_EQ(out[0], 'f');
    EXPECT_EQ(file.Read(out, 2, 5), kStrBadArgument);
    file.Close();
    EXPECT_FALSE(file.IsOpen());
    EXPECT_EQ(file.GetSize(), 0u);
    std::filesystem::remove_all(dir);
}
