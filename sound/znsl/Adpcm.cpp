/*
 * Sizes and decodes IMA ADPCM blocks into interleaved 16-bit PCM. The outer decoder walks the
 * source block by block and runs the channel decoder once per channel; that one seeds sample and
 * step index from the block header, then feeds nibbles one at a time to the step function. This
 * running state is local to one channel of one block, so nothing carries over to the next block.
 * The size function and the outer decoder share the formula for a short last block, so the two
 * must change together.
 */
#include "sound/znsl/Adpcm.h"

#include <algorithm>
#include <cstring>

namespace znsl {

const int16_t kImaStepTable[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
    130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
    544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
    2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
    9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

const int8_t kImaIndexTable[16] = {-1, -1, -1, -1, 2, 4, 6, 8, -1, -1, -1, -1, 2, 4, 6, 8};

uint64_t AdpcmDataBytes(uint32_t frames, int channels, int samplesPerBlock) {
    if (samplesPerBlock <= 0 || samplesPerBlock % 2 == 0 || channels <= 0 || frames == 0) return 0;
    const uint64_t whole = frames / static_cast<uint32_t>(samplesPerBlock);
    const uint32_t rest = frames % static_cast<uint32_t>(samplesPerBlock);
    // With 1000 mono frames in blocks of 505 samples, one whole block takes 4 + 252 = 256 bytes
    // and the other 495 frames take 4 + 247 = 251, so the result is 507.
    uint64_t bytes = whole * AdpcmBlockBytes(channels, samplesPerBlock);
    if (rest != 0) bytes += static_cast<uint64_t>(channels) * (4u + rest / 2u);  // ceil((rest - 1) / 2)
    return bytes;
}

int16_t ImaDecodeNibble(int nibble, int32_t& sample, int& index) {
    const int step = kImaStepTable[index];
    const int magnitude = nibble & 7;
    // Starting from sample 0 and index 0, nibble 5 gives step 7 and (2 x 5 + 1) x 7 >> 3 = 9; the
    // sample becomes 9 and the index moves up by 4 for the next nibble.
    const int32_t diff = ((2 * magnitude + 1) * step) >> 3;
    sample += (nibble & 8) != 0 ? -diff : diff;
    sample = std::clamp(sample, static_cast<int32_t>(-32768), static_cast<int32_t>(32767));
    index = std::clamp(index + kImaIndexTable[nibble & 15], 0, 88);
    return static_cast<int16_t>(sample);
}

uint32_t ZnslDecodeImaAdpcmChannel(const uint8_t* block, size_t blockBytes, int channels, int channel,
                                   uint32_t samples, int16_t* out, int stride) {
    if (samples == 0 || blockBytes < static_cast<size_t>(channels) * 4) return 0;
    const uint8_t* head = block + channel * 4;
    int16_t first;
    std::memcpy(&first, head, 2);
    int32_t sample = first;
    // The index comes from the data and may exceed the 89-entry step table, so such a value
    // restarts at 0.
    int index = head[2] >= 89 ? 0 : head[2];
    out[0] = first;
    uint32_t done = 1;
    // Data bytes of this block per channel, laid out in rounds of 4 bytes per channel.
    const size_t perChannel = (samples - 1 + 1) / 2;
    const uint8_t* data = block + channels * 4;
    const size_t dataBytes = blockBytes - static_cast<size_t>(channels) * 4;
    for (size_t b = 0; b < perChannel && done < samples; ++b) {
        const size_t round = b / 4, inRound = b % 4;
        const size_t roundStart = round * 4 * channels;
        const size_t roundLen = std::min<size_t>(4, perChannel - round * 4);
        // The last round may hold fewer than 4 bytes per channel, and the channels then lie that
        // much closer together. With 2 channels and 6 bytes each, round 1 starts at 8 and has
        // length 2, so channel 1 continues at 8 + 2 = 10.
        const size_t at = roundStart + channel * roundLen + inRound;
        if (at >= dataBytes) break;
        const uint8_t byte = data[at];
        out[static_cast<size_t>(done) * stride] = ImaDecodeNibble(byte & 0x0F, sample, index);
        // An even sample count leaves the high nibble of the last byte unused.
        if (++done >= samples) break;
        out[static_cast<size_t>(done) * stride] = ImaDecodeNibble(byte >> 4, sample, index);
        ++done;
    }
    return done;
}

uint32_t ZnslDecodeImaAdpcm(const uint8_t* src, size_t srcBytes, int channels, int samplesPerBlock,
                            uint32_t frames, int16_t* out) {
    if (samplesPerBlock <= 0 || samplesPerBlock % 2 == 0 || channels <= 0 || src == nullptr) return 0;
    const uint32_t blockBytes = AdpcmBlockBytes(channels, samplesPerBlock);
    uint32_t done = 0;
    size_t offset = 0;
    while (done < frames) {
        const uint32_t want = std::min<uint32_t>(static_cast<uint32_t>(samplesPerBlock), frames - done);
        const size_t bytes = want == static_cast<uint32_t>(samplesPerBlock)
                                 ? blockBytes
                                 : static_cast<size_t>(channels) * (4u + want / 2u);
        if (offset + bytes > srcBytes) break;
        uint32_t got = want;
        for (int c = 0; c < channels; ++c) {
            const uint32_t n = ZnslDecodeImaAdpcmChannel(src + offset, bytes, channels, c, want,
                                                         out + static_cast<size_t>(done) * channels + c, channels);
            // A frame counts only when each channel has it, so the shortest channel decides.
            got = std::min(got, n);
        }
        done += got;
        if (got < want) break;
        offset += bytes;
    }
    return done;
}

}  // namespace znsl
