#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "sound/znsl/Adpcm.h"
#include "tools/sound/SoundWriters.h"

using namespace znsl;

// Mono block of 9 samples: header 100, index 0, then nibbles.
TEST(SoundAdpcm, DifferenceRuleOnHandMadeBlock) {
    const uint8_t block[] = {100, 0, 0, 0, 0x70, 0x08, 0x0F, 0x00};
    int16_t out[9] = {};
    ASSERT_EQ(ZnslDecodeImaAdpcm(block, sizeof block, 1, 9, 9, out), 9u);
    // step 7: nibble 0 -> (1 x 7) >> 3 = 0; index 0 stays 0.
    EXPECT_EQ(out[0], 100);
    EXPECT_EQ(out[1], 100);
    // nibble 7: (15 x 7) >> 3 = 13; index 0 + 8 = 8.
    EXPECT_EQ(out[2], 113);
    // nibble 8 (minus, magnitude 0): step 16 -> (1 x 16) >> 3 = 2 -> 111; index 7.
    EXPECT_EQ(out[3], 111);
    // nibble 0: step 14 -> 1 -> 112; index 6.
    EXPECT_EQ(out[4], 112);
    // nibble 15: step 13 -> -(15 x 13 >> 3) = -24 -> 88; index 14.
    EXPECT_EQ(out[5], 88);
    EXPECT_EQ(out[6], 88 + ((1 * 28) >> 3));  // nibble 0 at step 28
}

TEST(SoundAdpcm, ClampsAndHighStepIndexReadAsZero) {
    // Header at 32760, step index 200 (read as 0), nibbles 7 7 7 7 push past the top.
    const uint8_t block[] = {0xF8, 0x7F, 200, 0, 0x77, 0x77};
    int16_t out[5] = {};
    ASSERT_EQ(ZnslDecodeImaAdpcm(block, sizeof block, 1, 5, 5, out), 5u);
    EXPECT_EQ(out[1], 32767);
    EXPECT_EQ(out[4], 32767);
    const uint8_t low[] = {0x08, 0x80, 88, 0, 0xFF, 0xFF};
    ASSERT_EQ(ZnslDecodeImaAdpcm(low, sizeof low, 1, 5, 5, out), 5u);
    EXPECT_EQ(out[1], -32768);
}

TEST(SoundAdpcm, StereoInterleaveInGroupsOfFourBytes) {
    // 17 samples per block: 8 bytes per channel, two rounds of 4 bytes each.
    std::vector<uint8_t> block(2 * 4 + 16, 0);
    block[0] = 10;  // left header sample
    block[4] = 20;  // right header sample
    block[8] = 0x07;       // left round 0, first byte: sample 1 nibble 7
    block[12] = 0x70;      // right round 0: sample 2 nibble 7
    block[16 + 4] = 0x01;  // right round 1, first byte (sample 9)
    int16_t out[34] = {};
    ASSERT_EQ(ZnslDecodeImaAdpcm(block.data(), block.size(), 2, 17, 17, out), 17u);
    EXPECT_EQ(out[0], 10);
    EXPECT_EQ(out[1], 20);
    EXPECT_EQ(out[2], 23);  // left +13
    EXPECT_EQ(out[3], 20);  // right nibble 0 at step 7 -> +0
    EXPECT_EQ(out[5], 33);  // right sample 2: +13
}

TEST(SoundAdpcm, ShortLastBlockAndEvenSamplesPerBlock) {
    const soundtools::Pcm pcm = soundtools::MakeTone(22050, 1, 1000, 440, 0.5);
    const std::vector<uint8_t> data = soundtools::EncodeImaAdpcm(pcm, 129);
    EXPECT_EQ(data.size(), AdpcmDataBytes(1000, 1, 129));
    std::vector<int16_t> out(1000);
    EXPECT_EQ(ZnslDecodeImaAdpcm(data.data(), data.size(), 1, 129, 1000, out.data()), 1000u);
    int worst = 0;
    for (size_t i = 32; i < out.size(); ++i) worst = std::max(worst, std::abs(out[i] - pcm.samples[i]));
    EXPECT_LT(worst, 2000);  // a tone survives the round trip once the step has adapted
    EXPECT_EQ(ZnslDecodeImaAdpcm(data.data(), data.size(), 1, 128, 1000, out.data()), 0u);
    EXPECT_EQ(AdpcmDataBytes(1000, 1, 128), 0u);
    // A truncated source decodes only its whole blocks.
    EXPECT_EQ(ZnslDecodeImaAdpcm(data.data(), 2 * AdpcmBlockBytes(1, 129) + 3, 1, 129, 1000, out.data()), 258u);
}
