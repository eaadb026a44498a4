// The post-battle dialog's emblems as the sample data draws them: an army whose record marks
// it as beaten shows a dull crest, the winner a gold one with a star, so the pictures read
// the way the battle went.
#include <gtest/gtest.h>

#include <vector>

#include "tools/resources/SamplePictures.h"
#include "tools/resources/battle/AfterBattleArt.h"

namespace {

using restools::Image;

const Image& Picture(const std::vector<restools::SampleImageSet>& sets, uint32_t id) {
    for (const restools::SampleImageSet& s : sets)
        if (s.setId == restools::kAfterBattlePictureSetId && id >= s.firstImageId &&
            id - s.firstImageId < s.pictures.size())
            return s.pictures[id - s.firstImageId];
    ADD_FAILURE() << "no picture " << id;
    static const Image none(1, 1, 0);
    return none;
}

uint32_t Channel(uint32_t p, int shift) { return p >> shift & 0xFF; }

struct Look {
    int opaque = 0;
    int light = 0;          // near-white pixels: the star's strokes
    int64_t brightness = 0;  // the sum of the opaque pixels' channels
    int golden = 0;         // opaque pixels whose red stands well above their blue
};

Look LookOf(const Image& img) {
    Look l;
    for (uint32_t p : img.pixels) {
        if (p >> 24 == 0) continue;
        const uint32_t r = Channel(p, 16), g = Channel(p, 8), b = Channel(p, 0);
        ++l.opaque;
        l.brightness += r + g + b;
        l.light += r > 220 && g > 220 && b > 200;
        l.golden += r > 150 && r > b + 80;
    }
    return l;
}

TEST(AfterBattleArt, TheBeatenArmysEmblemIsDullAndTheWinnersGoldWithAStar) {
    std::vector<restools::SampleImageSet> sets;
    restools::AddAfterBattlePictures(sets, {});
    // Bits 0 to 2 of the army record's word 15 are set for a beaten army: it shows 1657.
    const Image& beaten = Picture(sets, 1657);
    const Image& winner = Picture(sets, 1659);
    ASSERT_EQ(beaten.width, 96u);
    ASSERT_EQ(beaten.height, 52u);
    ASSERT_EQ(winner.width, 96u);
    ASSERT_EQ(winner.height, 52u);
    const Look b = LookOf(beaten), w = LookOf(winner);
    ASSERT_GT(b.opaque, 0);
    ASSERT_GT(w.opaque, 0);
    EXPECT_GT(w.light, 40) << "the winner's star";
    EXPECT_EQ(b.light, 0) << "no star on the beaten army's crest";
    EXPECT_GT(w.golden, w.opaque / 3) << "the winner's crest is gold";
    EXPECT_EQ(b.golden, 0) << "the beaten army's crest is not";
    EXPECT_GT(w.brightness / w.opaque, b.brightness / b.opaque + 60);
}

}  // namespace
