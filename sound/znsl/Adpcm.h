// IMA ADPCM in the block layout of the Microsoft IMA ADPCM wave format: per
// block and channel a 4-byte header (first sample, step index, reserved), then
// the channels' nibbles interleaved in groups of 4 bytes (8 samples), low
// nibble first. Samples per block must be odd. The difference of a nibble is
// ((2 x magnitude + 1) x step) >> 3; bit 3 subtracts; results clamp to 16 bits.
#pragma once

#include <cstddef>
#include <cstdint>

namespace znsl {

extern const int16_t kImaStepTable[89];
extern const int8_t kImaIndexTable[16];

// Bytes of one whole block.
inline uint32_t AdpcmBlockBytes(int channels, int samplesPerBlock) {
    return static_cast<uint32_t>(channels) * (4u + static_cast<uint32_t>(samplesPerBlock - 1) / 2u);
}
// Bytes the data of `frames` sample frames takes (whole blocks and a shorter
// last one); 0 for an even or zero samples-per-block.
uint64_t AdpcmDataBytes(uint32_t frames, int channels, int samplesPerBlock);

// One nibble: updates sample and index in place and returns the sample.
int16_t ImaDecodeNibble(int nibble, int32_t& sample, int& index);

// Decodes `frames` frames into interleaved 16-bit PCM. Returns the frames
// decoded: 0 for an even samples-per-block, fewer when the source is short.
uint32_t ZnslDecodeImaAdpcm(const uint8_t* src, size_t srcBytes, int channels, int samplesPerBlock,
                            uint32_t frames, int16_t* out);
// One channel of one block (header at its place) into every `stride`-th sample.
uint32_t ZnslDecodeImaAdpcmChannel(const uint8_t* block, size_t blockBytes, int channels, int channel,
                                   uint32_t samples, int16_t* out, int stride);

}  // namespace znsl
