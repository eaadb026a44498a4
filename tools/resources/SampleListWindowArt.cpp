#include "tools/resources/SampleListWindowArt.h"

namespace restools {

namespace {

void PutRun(std::vector<SampleImageSet>& sets, uint32_t setId, uint32_t firstId, std::vector<Image> pictures) {
    sets.push_back({setId, firstId, std::move(pictures)});
}

// A bar of `height` with 6-pixel ends whose colour runs from `top` to `bottom` down the
// bar, a one-pixel rim and a light line under the top edge; cut into its three parts.
std::vector<Image> ShadedBar(uint32_t height, uint32_t rim, uint32_t top, uint32_t bottom, uint32_t shine) {
    constexpr uint32_t kEnd = 6, kMiddle = 8;
    Image pic(kEnd * 2 + kMiddle, height, 0);
    for (uint32_t y = 0; y < height; ++y)
        for (uint32_t x = 0; x < pic.width; ++x) {
            const bool edge = x == 0 || y == 0 || x + 1 == pic.width || y + 1 == height;
            // Round the four corners off.
            const bool corner = (x == 0 || x + 1 == pic.width) && (y == 0 || y + 1 == height);
            if (corner) continue;
            pic.At(x, y) = edge ? rim : y == 1 ? shine : Mix(top, bottom, y, height);
        }
    return SliceThree(pic, kEnd, kEnd + kMiddle);
}

}  // namespace

void AddListWindowPictures(std::vector<SampleImageSet>& sets) {
    const uint32_t gold = Argb(255, 200, 170, 100), darkGold = Argb(255, 90, 70, 30), black = Argb(255, 8, 8, 8);
    // The information window's background: a deep frame with a warm dark centre.
    {
        const uint32_t side = 16 * 2 + 8;
        Image pic = MakeFramePicture(side, side, black, Argb(240, 34, 26, 20), gold, darkGold, 4);
        PutRun(sets, kSampleWindowFrameSet, kSampleWindowFrameFirst, SliceNine(pic, 16, 16, 8, 8));
    }
    // The gauges: a sunken dark track and a bright green-to-gold fill of the same height.
    PutRun(sets, kSampleGaugeTrackSet, kSampleGaugeTrackFirst,
           ShadedBar(kSampleGaugeHeight, darkGold, Argb(255, 16, 14, 12), Argb(255, 44, 38, 30), Argb(255, 10, 8, 6)));
    PutRun(sets, kSampleGaugeFillSet, kSampleGaugeFillFirst,
           ShadedBar(kSampleGaugeHeight, Argb(255, 40, 70, 20), Argb(255, 150, 220, 90), Argb(255, 210, 170, 50),
                     Argb(255, 230, 250, 200)));
}

}  // namespace restools
