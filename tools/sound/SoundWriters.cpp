/*
 * Generates PCM, encodes it as Ogg Vorbis or IMA ADPCM, and lays the results out as wave banks,
 * stream sets and sectioned music files. Samples go from a generator into an encoder or a bank
 * element, and the bytes from there into a container writer, which returns them in memory;
 * WriteFileBytes alone touches the disk. The writers with tables size head and tables first,
 * filled with zeros, and then set fields by offset, so a field that is not set reads as zero.
 * Header fields are stored low byte first. No state is kept between calls.
 */
#include "tools/sound/SoundWriters.h"

#include <vorbis/vorbisenc.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <numbers>

#include "sound/znsl/Adpcm.h"
#include "sound/znsl/BankFormat.h"
#include "sound/znsl/Loader.h"

namespace soundtools {
namespace {

// Maps -1..1 to -32767..32767. Louder values stop at the 16-bit limits instead of wrapping round
// to the other sign: 0.5 gives 16383.5, rounded to 16384, and 1.2 gives 32767.
int16_t ToSample(double v) {
    return static_cast<int16_t>(std::clamp(std::lround(v * 32767.0), -32768L, 32767L));
}

// Overwrites bytes in place and does not grow the vector, so the caller sizes it first.
void Put16(std::vector<uint8_t>& b, size_t at, uint16_t v) {
    b[at] = static_cast<uint8_t>(v);
    b[at + 1] = static_cast<uint8_t>(v >> 8);
}
void Put32(std::vector<uint8_t>& b, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
void PutF(std::vector<uint8_t>& b, size_t at, float f) {
    uint32_t v;
    std::memcpy(&v, &f, 4);
    Put32(b, at, v);
}

}  // namespace

// A tone is a chord of one, so the division by the number of tones leaves the amplitude as given.
Pcm MakeTone(uint32_t rate, int channels, uint32_t frames, double hz, double amplitude) {
    return MakeChord(rate, channels, frames, {hz}, amplitude);
}

Pcm MakeChord(uint32_t rate, int channels, uint32_t frames, const std::vector<double>& hz, double amplitude) {
    Pcm p;
    p.rate = rate;
    p.channels = channels;
    p.samples.resize(static_cast<size_t>(frames) * channels);
    for (uint32_t i = 0; i < frames; ++i) {
        double v = 0;
        for (double f : hz) v += std::sin(2 * std::numbers::pi * f * i / rate);
        // Dividing by the number of tones keeps the sum within the amplitude even where all peaks
        // meet: three tones at 0.9 get 0.3 each. The lower bound of 1 makes an empty list silence;
        // without it 0 would be multiplied by infinity.
        v *= amplitude / std::max<size_t>(hz.size(), 1);
        for (int c = 0; c < channels; ++c) p.samples[static_cast<size_t>(i) * channels + c] = ToSample(v);
    }
    return p;
}

Pcm MakeSweep(uint32_t rate, int channels, uint32_t frames, double fromHz, double toHz, double amplitude) {
    Pcm p;
    p.rate = rate;
    p.channels = channels;
    p.samples.resize(static_cast<size_t>(frames) * channels);
    double phase = 0;
    for (uint32_t i = 0; i < frames; ++i) {
        const double f = fromHz + (toHz - fromHz) * i / std::max<uint32_t>(frames, 1);
        // The phase is summed step by step because the frequency changes. Using f * i / rate
        // directly would make the pitch run ahead: a sweep from 100 to 200 Hz would end near 300
        // Hz.
        phase += 2 * std::numbers::pi * f / rate;
        for (int c = 0; c < channels; ++c) p.samples[static_cast<size_t>(i) * channels + c] = ToSample(amplitude * std::sin(phase));
    }
    return p;
}

Pcm MakeNoiseBurst(uint32_t rate, int channels, uint32_t frames, uint32_t seed, double amplitude) {
    Pcm p;
    p.rate = rate;
    p.channels = channels;
    p.samples.resize(static_cast<size_t>(frames) * channels);
    uint32_t s = seed;
    for (uint32_t i = 0; i < frames; ++i) {
        // Falls in a straight line from 1 towards 0: with four frames the factors are 1, 0.75, 0.5
        // and 0.25.
        const double env = 1.0 - static_cast<double>(i) / std::max<uint32_t>(frames, 1);
        for (int c = 0; c < channels; ++c) {
            // A linear congruential generator that relies on unsigned wrap-around at 32 bits. It
            // advances once per channel, so channels differ from each other, and the same seed
            // gives the same burst only for the same channel count.
            s = s * 1103515245u + 12345u;
            // Takes bits 8 to 23, since the lowest bits of such a generator repeat after a short
            // period. The result runs from -1 to just below 1.
            const double r = ((s >> 8) & 0xFFFF) / 32768.0 - 1.0;
            p.samples[static_cast<size_t>(i) * channels + c] = ToSample(amplitude * env * r);
        }
    }
    return p;
}

// Runs the usual libvorbis chain: PCM into the analysis state, blocks out of it, packets from the
// bitrate manager, and pages from the Ogg stream into the result. If the encoder does not accept
// the rate, channels or quality, the result is empty.
std::vector<uint8_t> EncodeVorbis(const Pcm& pcm, float quality, int64_t loopStart,
                                  const std::vector<std::string>& extraComments) {
    std::vector<uint8_t> out;
    vorbis_info vi;
    vorbis_info_init(&vi);
    if (vorbis_encode_init_vbr(&vi, pcm.channels, static_cast<long>(pcm.rate), quality) != 0) {
        vorbis_info_clear(&vi);
        return out;
    }
    vorbis_comment vc;
    vorbis_comment_init(&vc);
    vorbis_comment_add_tag(&vc, "ENCODER", "vexor-soundtools");
    // Each string goes in as it stands, so it has to be a whole "TAG=value".
    for (const std::string& c : extraComments) vorbis_comment_add(&vc, c.c_str());
    // 0 is a real loop start and gets its comment.
    if (loopStart >= 0) {
        const std::string tag = "LOOP=" + std::to_string(loopStart);
        vorbis_comment_add(&vc, tag.c_str());
    }
    vorbis_dsp_state vd;
    vorbis_block vb;
    vorbis_analysis_init(&vd, &vi);
    vorbis_block_init(&vd, &vb);
    ogg_stream_state os;
    ogg_stream_init(&os, 0x5658);  // fixed serial: reproducible files
    ogg_packet header, headerComment, headerCode;
    // The three header packets must come first and in this order. Flushing them before any audio
    // is queued makes the audio start on a page of its own, as the Vorbis mapping of Ogg requires.
    vorbis_analysis_headerout(&vd, &vc, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&os, &header);
    ogg_stream_packetin(&os, &headerComment);
    ogg_stream_packetin(&os, &headerCode);
    ogg_page og;
    auto appendPage = [&] {
        out.insert(out.end(), og.header, og.header + og.header_len);
        out.insert(out.end(), og.body, og.body + og.body_len);
    };
    while (ogg_stream_flush(&os, &og) != 0) appendPage();
    const uint32_t frames = pcm.Frames();
    uint32_t done = 0;
    bool eos = false;
    while (!eos) {
        // Feeds at most 1024 frames a turn; done never passes frames, so the difference cannot
        // wrap. 2500 frames go in as 1024, 1024, 452 and then 0, and empty PCM starts with the 0.
        const uint32_t n = std::min<uint32_t>(1024, frames - done);
        if (n == 0) {
            // A count of 0 tells libvorbis that the input is over. It then gives out the blocks it
            // still holds and marks the last packet as the end of the stream.
            vorbis_analysis_wrote(&vd, 0);
        } else {
            float** buf = vorbis_analysis_buffer(&vd, static_cast<int>(n));
            // libvorbis wants one float array per channel, so the interleaved samples are
            // separated here and scaled to -1 up to just below 1.
            for (uint32_t i = 0; i < n; ++i)
                for (int c = 0; c < pcm.channels; ++c)
                    buf[c][i] = pcm.samples[static_cast<size_t>(done + i) * pcm.channels + c] / 32768.0f;
            vorbis_analysis_wrote(&vd, static_cast<int>(n));
            done += n;
        }
        // One write can complete no block or several, so each stage is drained before more input
        // is given.
        while (vorbis_analysis_blockout(&vd, &vb) == 1) {
            vorbis_analysis(&vb, nullptr);
            vorbis_bitrate_addblock(&vb);
            ogg_packet op;
            while (vorbis_bitrate_flushpacket(&vd, &op) == 1) {
                ogg_stream_packetin(&os, &op);
                while (!eos && ogg_stream_pageout(&os, &og) != 0) {
                    appendPage();
                    if (ogg_page_eos(&og)) eos = true;
                }
            }
        }
        // After the end mark, pages not yet given out are forced out. Setting eos afterwards ends
        // the outer loop even if no page carried the mark.
        if (n == 0 && !eos) {
            while (ogg_stream_flush(&os, &og) != 0) {
                appendPage();
                if (ogg_page_eos(&og)) eos = true;
            }
            eos = true;
        }
    }
    // Cleared in reverse order of set-up, because the block refers to the analysis state and that
    // state to vi.
    ogg_stream_clear(&os);
    vorbis_block_clear(&vb);
    vorbis_dsp_clear(&vd);
    vorbis_comment_clear(&vc);
    vorbis_info_clear(&vi);
    return out;
}

namespace {

// Read position over a byte vector that the caller owns and keeps alive; pos stays within 0 and
// the size.
struct MemSource {
    const std::vector<uint8_t>* bytes;
    size_t pos = 0;
};
// Follows fread: the request is cut to the bytes left, and 0 at the end tells libvorbisfile that
// the data are over. The test on size avoids a division by zero.
size_t MemRead(void* ptr, size_t size, size_t count, void* src) {
    auto* m = static_cast<MemSource*>(src);
    const size_t want = std::min(size * count, m->bytes->size() - m->pos);
    std::memcpy(ptr, m->bytes->data() + m->pos, want);
    m->pos += want;
    return size == 0 ? 0 : want / size;
}
int MemSeek(void* src, ogg_int64_t off, int whence) {
    auto* m = static_cast<MemSource*>(src);
    int64_t t = whence == SEEK_SET ? off : whence == SEEK_CUR ? static_cast<int64_t>(m->pos) + off
                                                                : static_cast<int64_t>(m->bytes->size()) + off;
    // The position one past the last byte is allowed, since libvorbisfile seeks there to learn the
    // length. A refused seek leaves pos as it was.
    if (t < 0 || t > static_cast<int64_t>(m->bytes->size())) return -1;
    m->pos = static_cast<size_t>(t);
    return 0;
}
long MemTell(void* src) { return static_cast<long>(static_cast<MemSource*>(src)->pos); }

}  // namespace

bool DecodeVorbis(const std::vector<uint8_t>& ogg, Pcm* out) {
    MemSource src{&ogg, 0};
    OggVorbis_File vf;
    // There is no close callback, as the bytes belong to the caller.
    const ov_callbacks cb{MemRead, MemSeek, nullptr, MemTell};
    // If opening fails, out has not been touched. A later failure also returns false but leaves
    // the samples decoded so far in out.
    if (ov_open_callbacks(&src, &vf, nullptr, 0, cb) != 0) return false;
    const vorbis_info* vi = ov_info(&vf, -1);
    out->rate = static_cast<uint32_t>(vi->rate);
    out->channels = vi->channels;
    out->samples.clear();
    char buf[8192];
    for (;;) {
        int section = 0;
        // Asks for signed 16-bit samples, low byte first; n counts bytes, not samples. The memcpy
        // below therefore expects a host with the same byte order.
        const long n = ov_read(&vf, buf, sizeof buf, 0, 2, 1, &section);
        // A hole is a gap in the data that libvorbisfile can step over, so decoding goes on behind
        // it. Other negative values end it as a failure, and 0 is the normal end.
        if (n == OV_HOLE) continue;
        if (n <= 0) {
            ov_clear(&vf);
            return n == 0;
        }
        const size_t at = out->samples.size();
        out->samples.resize(at + static_cast<size_t>(n) / 2);
        std::memcpy(out->samples.data() + at, buf, static_cast<size_t>(n));
    }
}

// The size field counts the Ogg data without the header: 1000 bytes of Ogg give a result of 1032
// bytes and a field of 1000. Masking is an XOR by position from the start of the Ogg data, so
// applying it again restores the bytes.
std::vector<uint8_t> WrapQswf(const std::vector<uint8_t>& ogg, uint32_t loopStart, bool noLoop, uint32_t channelMask) {
    std::vector<uint8_t> out(znsl::kQswfHeaderBytes + ogg.size(), 0);
    std::memcpy(out.data(), "QSWF", 4);
    Put32(out, 4, static_cast<uint32_t>(ogg.size()));
    Put32(out, 8, loopStart);
    Put32(out, 12, channelMask);
    Put32(out, 16, noLoop ? znsl::kQswfFlagNoLoop : 0u);
    for (size_t i = 0; i < ogg.size(); ++i)
        out[znsl::kQswfHeaderBytes + i] = i < znsl::kQswfMaskedBytes
                                              ? static_cast<uint8_t>(ogg[i] ^ znsl::QswfMaskByte(static_cast<uint32_t>(i)))
                                              : ogg[i];
    return out;
}

namespace {

// Best nibble for the next sample with the library's difference rule.
int EncodeNibble(int target, int32_t& sample, int& index) {
    const int step = znsl::kImaStepTable[index];
    int best = 0;
    long bestErr = -1;
    for (int n = 0; n < 16; ++n) {
        // The low three bits are the magnitude and bit 3 the sign. With a step of 16, magnitude 3
        // gives (7 * 16) >> 3 = 14, and the reachable changes run from 2 to 30 either way.
        const int32_t diff = ((2 * (n & 7) + 1) * step) >> 3;
        const int32_t v = std::clamp<int32_t>(sample + ((n & 8) ? -diff : diff), -32768, 32767);
        const long err = std::labs(static_cast<long>(v) - target);
        // The strict comparison keeps the lowest nibble on a tie; bestErr is negative until the
        // first candidate is in.
        if (bestErr < 0 || err < bestErr) {
            bestErr = err;
            best = n;
        }
    }
    // Moves sample and index on with the decoder's own step. The next nibble is thus chosen
    // against what a decoder will hold, not against the source, and errors do not add up.
    znsl::ImaDecodeNibble(best, sample, index);
    return best;
}

}  // namespace

// Each block holds a 4-byte head per channel with the first sample, and then nibbles for the
// others. With 505 samples a channel takes 4 + 252 = 256 bytes, so a stereo block has 512. An odd
// count fills the last nibble byte exactly.
std::vector<uint8_t> EncodeImaAdpcm(const Pcm& pcm, int spb) {
    std::vector<uint8_t> out;
    const int ch = pcm.channels;
    const uint32_t frames = pcm.Frames();
    // Step index of each channel, with room for eight. It carries over from block to block, so a
    // new block starts with a step that already suits the signal.
    int index[8] = {};
    for (uint32_t at = 0; at < frames; at += static_cast<uint32_t>(spb)) {
        const uint32_t n = std::min<uint32_t>(static_cast<uint32_t>(spb), frames - at);
        // A full block has n - 1 nibbles, an even number. A last block of 10 samples has 9, which
        // take 5 bytes, and the unused high half stays 0.
        const size_t perChannel = n / 2;  // bytes of nibbles per channel
        const size_t start = out.size();
        out.resize(start + static_cast<size_t>(ch) * (4 + perChannel), 0);
        std::vector<std::vector<uint8_t>> bytes(ch, std::vector<uint8_t>(perChannel, 0));
        for (int c = 0; c < ch; ++c) {
            // The first sample is stored exactly and starts the prediction, so each block can be
            // decoded without the one before it.
            int32_t sample = pcm.samples[static_cast<size_t>(at) * ch + c];
            out[start + c * 4] = static_cast<uint8_t>(sample);
            out[start + c * 4 + 1] = static_cast<uint8_t>(static_cast<uint16_t>(sample) >> 8);
            out[start + c * 4 + 2] = static_cast<uint8_t>(index[c]);
            int idx = index[c];
            for (uint32_t k = 1; k < n; ++k) {
                const int nib = EncodeNibble(pcm.samples[static_cast<size_t>(at + k) * ch + c], sample, idx);
                const size_t b = (k - 1) / 2;
                // The earlier sample goes into the low half: sample 1 fills the low nibble of byte
                // 0 and sample 2 its high nibble.
                bytes[c][b] |= static_cast<uint8_t>((k - 1) % 2 == 0 ? nib : nib << 4);
            }
            index[c] = idx;
        }
        // Rounds of 4 bytes per channel.
        size_t w = start + static_cast<size_t>(ch) * 4;
        // Channels alternate every 4 bytes and a short round ends the block. With 5 bytes per
        // channel in stereo the order is 4 left, 4 right, 1 left, 1 right.
        for (size_t round = 0; round * 4 < perChannel; ++round) {
            const size_t len = std::min<size_t>(4, perChannel - round * 4);
            for (int c = 0; c < ch; ++c)
                for (size_t i = 0; i < len; ++i) out[w++] = bytes[c][round * 4 + i];
        }
    }
    return out;
}

ElementSpec MakePcmElement(const Pcm& pcm, int bits) {
    ElementSpec e;
    e.rate = pcm.rate;
    e.channels = pcm.channels;
    e.bits = bits;
    e.length = pcm.Frames();
    if (bits == 8) {
        // 8-bit PCM is unsigned with silence at 128: -32768 becomes 0, 0 becomes 128 and 32767
        // becomes 255.
        for (int16_t s : pcm.samples) e.data.push_back(static_cast<uint8_t>((s >> 8) + 128));
    } else {
        e.data.resize(pcm.samples.size() * 2);
        std::memcpy(e.data.data(), pcm.samples.data(), e.data.size());
    }
    return e;
}

ElementSpec MakeAdpcmElement(const Pcm& pcm, int samplesPerBlock) {
    ElementSpec e;
    e.rate = pcm.rate;
    e.channels = pcm.channels;
    e.bits = 16;
    e.adpcm = true;
    e.samplesPerBlock = samplesPerBlock;
    // The length has to be stored in frames, because the byte count cannot tell whether the last
    // high nibble holds a sample.
    e.length = pcm.Frames();
    e.data = EncodeImaAdpcm(pcm, samplesPerBlock);
    return e;
}

// Works in two passes: the first gives each present sound its place in the header block, the
// second fills the entries and appends element data to the data block. Offsets count from the
// start of their own block.
BankBlocks BuildBank(const BankDesc& desc) {
    BankBlocks b;
    const size_t count = desc.sounds.size();
    size_t size = znsl::kBankHeaderBytes + 4 * count;
    std::vector<size_t> offsets(count, 0);
    for (size_t s = 0; s < count; ++s) {
        // An absent sound keeps its slot in the offset table with offset 0, so the numbers of
        // later sounds do not shift. 0 cannot be a real entry, as the bank header lies there.
        if (!desc.sounds[s].present) continue;
        offsets[s] = size;
        size += znsl::kSoundEntryBytes + znsl::kElementBytes * desc.sounds[s].elements.size();
    }
    b.header.assign(size, 0);
    b.header[0] = desc.flags;
    b.header[1] = desc.priority;
    Put16(b.header, 2, static_cast<uint16_t>(count));
    std::vector<uint32_t> dataOffsets;  // per element in bank order
    for (size_t s = 0; s < count; ++s) {
        Put32(b.header, znsl::kBankHeaderBytes + 4 * s, static_cast<uint32_t>(offsets[s]));
        const SoundSpec& sd = desc.sounds[s];
        if (!sd.present) continue;
        const size_t o = offsets[s];
        b.header[o] = sd.flags;
        b.header[o + 2] = sd.priority;
        // The element count has one byte, so a sound can have at most 255 elements.
        b.header[o + 3] = static_cast<uint8_t>(sd.elements.size());
        b.header[o + 4] = sd.instanceLimit;
        b.header[o + 5] = sd.group;
        b.header[o + 6] = sd.groupLimit;
        b.header[o + 7] = sd.randomGroups;
        PutF(b.header, o + 8, sd.minDistance);
        PutF(b.header, o + 12, sd.maxDistance);
        Put16(b.header, o + 16, sd.longest);
        Put16(b.header, o + 18, sd.longestExtra);
        Put16(b.header, o + 20, sd.fadeIn);
        Put16(b.header, o + 22, sd.fadeInExtra);
        Put16(b.header, o + 24, sd.release);
        Put16(b.header, o + 26, sd.releaseExtra);
        for (size_t i = 0; i < sd.elements.size(); ++i) {
            const ElementSpec& e = sd.elements[i];
            const size_t eo = o + znsl::kSoundEntryBytes + i * znsl::kElementBytes;
            uint32_t dataOffset;
            // The index counts elements of present sounds only. If sound 0 has two elements and
            // sound 1 is absent, the first element of sound 2 is number 2. An index not yet placed
            // falls back to the element's own data.
            if (e.shareDataOf >= 0 && static_cast<size_t>(e.shareDataOf) < dataOffsets.size()) {
                dataOffset = dataOffsets[static_cast<size_t>(e.shareDataOf)];
            } else {
                while (b.data.size() % 4 != 0) b.data.push_back(0);
                // The padding above puts each stored element on a multiple of 4: after 5 bytes of
                // data the next one starts at 8.
                dataOffset = static_cast<uint32_t>(b.data.size());
                b.data.insert(b.data.end(), e.data.begin(), e.data.end());
            }
            // Sharing elements are recorded too, which keeps the numbering in step and lets a
            // later element share through them.
            dataOffsets.push_back(dataOffset);
            // ADPCM elements have bits set to 16 but must not be marked as 16-bit PCM, hence the
            // extra test.
            Put32(b.header, eo, znsl::PackElementFormat(e.rate, e.channels, e.bits == 16 && !e.adpcm, e.adpcm));
            Put16(b.header, eo + 6, static_cast<uint16_t>(e.adpcm ? e.samplesPerBlock : 0));
            Put32(b.header, eo + 8, e.channelMask);
            Put32(b.header, eo + 12, e.length);
            Put32(b.header, eo + 16, dataOffset);
            Put32(b.header, eo + 24, e.loopStart);
            b.header[eo + 28] = e.flags;
            b.header[eo + 29] = e.randomGroup;
            // Negative values are kept as two's complement: -100 is stored as 0xFF9C.
            Put16(b.header, eo + 30, static_cast<uint16_t>(e.volume));
            Put16(b.header, eo + 32, e.frequencyFactor);
            Put16(b.header, eo + 34, static_cast<uint16_t>(e.pan));
            PutF(b.header, eo + 40, e.volumeVariation);
            PutF(b.header, eo + 44, e.pitchVariation);
            Put16(b.header, eo + 48, e.delay);
            Put16(b.header, eo + 50, e.delayExtra);
        }
    }
    return b;
}

// Writes beside the target and renames, so a failed write leaves an existing file as it was. The
// flush belongs to the check, because fwrite may only have filled a buffer.
bool WriteFileBytes(const std::string& path, const std::vector<uint8_t>& bytes) {
    const std::string temp = path + ".tmp";
    std::FILE* f = std::fopen(temp.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size() && std::fflush(f) == 0;
    std::fclose(f);
    if (!ok || std::rename(temp.c_str(), path.c_str()) != 0) {
        std::remove(temp.c_str());
        return false;
    }
    return true;
}

std::vector<uint8_t> WrapBankFile(const std::vector<uint8_t>& block, bool header) {
    std::vector<uint8_t> out(12 + block.size());
    std::memcpy(out.data(), header ? "_HBW0000" : "_DBW0000", 8);
    // The size includes the 12-byte head: a block of 100 bytes stores 112.
    const uint32_t total = static_cast<uint32_t>(out.size());
    for (int i = 0; i < 4; ++i) out[8 + i] = static_cast<uint8_t>(total >> (8 * i));
    std::copy(block.begin(), block.end(), out.begin() + 12);
    return out;
}

// Stores offsets from the start of the file but no lengths; a stream ends where the next one
// starts or at the total size. Two streams of 10 and 20 bytes get a head of 32, offsets 32 and 42,
// and a total of 62.
std::vector<uint8_t> BuildStreamset(const std::vector<std::vector<uint8_t>>& streams) {
    const uint32_t head = static_cast<uint32_t>(24 + 4 * streams.size());
    std::vector<uint8_t> out(head);
    auto put = [&out](size_t at, uint32_t v) {
        for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    };
    std::memcpy(out.data(), "_L1G0000", 8);
    put(12, head);
    put(20, static_cast<uint32_t>(streams.size()));
    for (size_t i = 0; i < streams.size(); ++i) {
        put(24 + 4 * i, static_cast<uint32_t>(out.size()));
        out.insert(out.end(), streams[i].begin(), streams[i].end());
    }
    // Written last, as the total is known only after all streams are appended.
    put(8, static_cast<uint32_t>(out.size()));
    return out;
}

namespace {
void Put32At(std::vector<uint8_t>& out, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) out[at + i] = static_cast<uint8_t>(v >> (8 * i));
}
}  // namespace

std::vector<uint8_t> BuildAtsl(const std::vector<AtslSectionSpec>& sections, uint32_t leadMs) {
    // This sum must match the way next moves through the tables below, since the audio starts
    // right behind them. One section with two transitions of one rule each takes 64 + 40 + 32 + 56
    // = 192 bytes.
    size_t tables = 64 + 40 * sections.size();
    for (const auto& s : sections) {
        tables += 16 * s.transitions.size();
        for (const auto& t : s.transitions) tables += 28 * t.rules.size();
    }
    std::vector<uint8_t> out(tables, 0);
    std::memcpy(out.data(), "ATSL", 4);
    out[15] = 1;
    Put32At(out, 16, leadMs);
    Put32At(out, 20, static_cast<uint32_t>(sections.size()));
    Put32At(out, 24, 64);
    Put32At(out, 32, static_cast<uint32_t>(tables));
    // First free byte behind the section table. Each section takes its whole transition table from
    // here, followed by the rules of those transitions in order. In the example above the
    // transitions start at 104 and the rules at 136 and 164.
    size_t next = 64 + 40 * sections.size();
    for (size_t i = 0; i < sections.size(); ++i) {
        const auto& s = sections[i];
        const size_t at = 64 + 40 * i;
        Put32At(out, at, s.id);
        Put32At(out, at + 12, s.rate);
        Put32At(out, at + 20, s.loopStart);
        Put32At(out, at + 24, s.loopLength);
        Put32At(out, at + 28, s.lead);
        Put32At(out, at + 32, static_cast<uint32_t>(next));
        Put32At(out, at + 36, static_cast<uint32_t>(s.transitions.size()));
        const size_t transitions = next;
        next += 16 * s.transitions.size();
        for (size_t t = 0; t < s.transitions.size(); ++t) {
            const size_t tat = transitions + 16 * t;
            Put32At(out, tat + 4, s.transitions[t].target);
            Put32At(out, tat + 8, static_cast<uint32_t>(next));
            Put32At(out, tat + 12, static_cast<uint32_t>(s.transitions[t].rules.size()));
            for (const auto& r : s.transitions[t].rules) {
                const uint32_t values[6] = {r.flags, r.from, r.to, r.start, r.fadeOut, r.fadeIn};
                // Six values fill 24 of the 28 bytes of a rule; the last 4 stay zero.
                for (int k = 0; k < 6; ++k) Put32At(out, next + 4 * k, values[k]);
                next += 28;
            }
        }
    }
    // A second pass, because audio may be appended only once the tables are complete. It fills the
    // offset and size fields that the first pass left at zero.
    for (size_t i = 0; i < sections.size(); ++i) {
        Put32At(out, 64 + 40 * i + 4, static_cast<uint32_t>(out.size()));
        Put32At(out, 64 + 40 * i + 8, static_cast<uint32_t>(sections[i].audio.size()));
        out.insert(out.end(), sections[i].audio.begin(), sections[i].audio.end());
    }
    return out;
}

std::vector<uint8_t> BuildAtsp(const std::vector<AtspNodeSpec>& nodes, const std::vector<AtspSegmentSpec>& segments,
                               uint32_t leadMs) {
    // Three nodes and two segments put the segment table at 64 + 36 = 100 and the first audio at
    // 132.
    const size_t nodeTable = 64, segTable = 64 + 12 * nodes.size();
    const size_t total = segTable + 16 * segments.size();
    std::vector<uint8_t> out(total, 0);
    std::memcpy(out.data(), "ATSP", 4);
    out[15] = 3;
    Put32At(out, 20, static_cast<uint32_t>(nodes.size()));
    Put32At(out, 24, static_cast<uint32_t>(segments.size()));
    Put32At(out, 32, static_cast<uint32_t>(nodeTable));
    Put32At(out, 36, static_cast<uint32_t>(segTable));
    Put32At(out, 40, static_cast<uint32_t>(total));
    Put32At(out, 52, leadMs);
    for (size_t i = 0; i < nodes.size(); ++i) {
        const size_t at = nodeTable + 12 * i;
        out[at] = static_cast<uint8_t>(nodes[i].section);
        out[at + 1] = static_cast<uint8_t>(nodes[i].section >> 8);
        out[at + 2] = static_cast<uint8_t>(nodes[i].segment);
        out[at + 3] = static_cast<uint8_t>(nodes[i].segment >> 8);
        // -1 is stored as 0xFFFFFFFF. The section and segment numbers above are written as given,
        // without a check against the tables.
        Put32At(out, at + 4, static_cast<uint32_t>(nodes[i].next));
        Put32At(out, at + 8, static_cast<uint32_t>(nodes[i].alternative));
    }
    for (size_t i = 0; i < segments.size(); ++i) {
        const size_t at = segTable + 16 * i;
        // The offset has to be taken before the insert, while the end of out is still the start of
        // this audio.
        Put32At(out, at, static_cast<uint32_t>(out.size()));
        Put32At(out, at + 4, static_cast<uint32_t>(segments[i].audio.size()));
        Put32At(out, at + 8, segments[i].lead);
        Put32At(out, at + 12, segments[i].duration);
        out.insert(out.end(), segments[i].audio.begin(), segments[i].audio.end());
    }
    return out;
}

}  // namespace soundtools
