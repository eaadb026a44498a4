// Writers of sound data for tests, benchmarks and the sample data: generated
// PCM, Ogg Vorbis streams (libvorbisenc), the "QSWF" wrapper, IMA ADPCM blocks
// and wave banks (header and data blocks).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace soundtools {

// Interleaved 16-bit PCM.
struct Pcm {
    uint32_t rate = 44100;
    int channels = 2;
    std::vector<int16_t> samples;
    uint32_t Frames() const { return channels == 0 ? 0 : static_cast<uint32_t>(samples.size() / channels); }
};

// A sine tone (same in every channel), amplitude 0..1.
Pcm MakeTone(uint32_t rate, int channels, uint32_t frames, double hz, double amplitude);
// A chord of tones.
Pcm MakeChord(uint32_t rate, int channels, uint32_t frames, const std::vector<double>& hz, double amplitude);
// A linear frequency sweep.
Pcm MakeSweep(uint32_t rate, int channels, uint32_t frames, double fromHz, double toHz, double amplitude);
// Seeded white noise with a decaying envelope.
Pcm MakeNoiseBurst(uint32_t rate, int channels, uint32_t frames, uint32_t seed, double amplitude);

// Ogg Vorbis at the given quality (-0.1..1); loopStart < 0: no "LOOP=" comment.
std::vector<uint8_t> EncodeVorbis(const Pcm& pcm, float quality, int64_t loopStart,
                                  const std::vector<std::string>& extraComments = {});
// Decodes Ogg Vorbis with libvorbisfile (the reference in tests).
bool DecodeVorbis(const std::vector<uint8_t>& ogg, Pcm* out);

// Wraps Ogg data in the 32-byte "QSWF" header and masks its first 256 bytes.
std::vector<uint8_t> WrapQswf(const std::vector<uint8_t>& ogg, uint32_t loopStart, bool noLoop,
                              uint32_t channelMask = 0);

// IMA ADPCM with the library's difference rule; samplesPerBlock must be odd.
std::vector<uint8_t> EncodeImaAdpcm(const Pcm& pcm, int samplesPerBlock);

// One element of a bank sound.
struct ElementSpec {
    uint32_t rate = 22050;
    int channels = 1;
    int bits = 16;        // 8 or 16 (PCM)
    bool adpcm = false;   // data are IMA ADPCM of the 16-bit samples
    int samplesPerBlock = 505;
    uint32_t channelMask = 0;
    std::vector<uint8_t> data;  // stored bytes (see MakePcmElement / MakeAdpcmElement)
    uint32_t length = 0;        // frames
    uint32_t loopStart = 0;
    uint8_t flags = 0;          // 1 loop, 0x10 one random number for both variations
    uint8_t randomGroup = 0;
    int16_t volume = 0;
    uint16_t frequencyFactor = 4096;
    int16_t pan = 0;
    float volumeVariation = 0, pitchVariation = 0;
    uint16_t delay = 0, delayExtra = 0;
    int shareDataOf = -1;  // >= 0: use the data of an earlier element (index in the bank's order)
};

struct SoundSpec {
    bool present = true;
    uint8_t flags = 0;
    uint8_t priority = 0;
    uint8_t instanceLimit = 0;
    uint8_t group = 0, groupLimit = 0;
    uint8_t randomGroups = 0;
    float minDistance = 1.0f, maxDistance = 100.0f;
    uint16_t longest = 0, longestExtra = 0;
    uint16_t fadeIn = 0, fadeInExtra = 0;
    uint16_t release = 0, releaseExtra = 0;
    std::vector<ElementSpec> elements;
};

struct BankDesc {
    uint8_t flags = 0x80;
    uint8_t priority = 0;
    std::vector<SoundSpec> sounds;
};

// 8-bit or 16-bit PCM element data of a tone.
ElementSpec MakePcmElement(const Pcm& pcm, int bits);
ElementSpec MakeAdpcmElement(const Pcm& pcm, int samplesPerBlock);

struct BankBlocks {
    std::vector<uint8_t> header;
    std::vector<uint8_t> data;
};
BankBlocks BuildBank(const BankDesc& desc);

// A ".whd" (header) or ".wbd" (data) file: the 12-byte head and the block.
std::vector<uint8_t> WrapBankFile(const std::vector<uint8_t>& block, bool header);
// A "_L1G" stream set holding the streams one after the other.
std::vector<uint8_t> BuildStreamset(const std::vector<std::vector<uint8_t>>& streams);
// Sectioned music files: the 64-byte head, the tables and then the audio of
// every section or segment (offsets from the head's start).
struct AtslRuleSpec {
    uint32_t flags = 0, from = 0, to = 0, start = 0, fadeOut = 0, fadeIn = 0;
};
struct AtslTransitionSpec {
    uint32_t target = 0;
    std::vector<AtslRuleSpec> rules;
};
struct AtslSectionSpec {
    uint32_t id = 0;
    std::vector<uint8_t> audio;  // a whole stream ("OggS" or "QSWF")
    uint32_t rate = 44100, loopStart = 0, loopLength = 0, lead = 0;
    std::vector<AtslTransitionSpec> transitions;
};
std::vector<uint8_t> BuildAtsl(const std::vector<AtslSectionSpec>& sections, uint32_t leadMs);
struct AtspNodeSpec {
    uint16_t section = 0, segment = 0;  // segment >= the segment count: no audio
    int32_t next = -1, alternative = -1;
};
struct AtspSegmentSpec {
    std::vector<uint8_t> audio;
    uint32_t lead = 0, duration = 0;
};
std::vector<uint8_t> BuildAtsp(const std::vector<AtspNodeSpec>& nodes, const std::vector<AtspSegmentSpec>& segments,
                               uint32_t leadMs);
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);

}  // namespace soundtools
