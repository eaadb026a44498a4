// A test image set 128: the victory title (560 x 280, every pixel telling
// where it stands) and its 24 strokes, each the part of the title inside its
// stroke rectangle, as the sample art draws them.
#pragma once

#include <map>
#include <vector>

#include "battle/directions/StepTimelines.h"
#include "tests/graphics/test_resources_fixture.h"

namespace victoryart {

namespace v = battle::timeline::victory;

inline constexpr int32_t kTitleW = 560, kTitleH = 280;
// Any free resource holds the test's set 128.
inline constexpr uint32_t kSetResource = 1587;

inline uint32_t TitlePixel(int32_t x, int32_t y) {
    return 0xFF000000u | static_cast<uint32_t>(x) << 12 | static_cast<uint32_t>(y);
}

// Where stroke k stands in the title.
inline VxRect StrokeAt(int32_t k) {
    const auto& r = v::kStrokeRect[static_cast<std::size_t>(k)];
    return {r[0] - v::kTitleOriginX, r[1] - v::kTitleOriginY, r[2], r[3]};
}

// Writes the set into the folder and starts the image sets; false on failure.
inline bool StartVictoryTitleSet(ResourceFolder& folder) {
    std::vector<restools::Image> pictures;
    restools::Image title(kTitleW, kTitleH);
    for (int32_t y = 0; y < kTitleH; ++y)
        for (int32_t x = 0; x < kTitleW; ++x) title.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) = TitlePixel(x, y);
    pictures.push_back(title);
    for (int32_t k = 0; k < v::kStrokeCount; ++k) {
        const VxRect r = StrokeAt(k);
        restools::Image stroke(static_cast<uint32_t>(r.w), static_cast<uint32_t>(r.h));
        for (int32_t y = 0; y < r.h; ++y)
            for (int32_t x = 0; x < r.w; ++x)
                stroke.At(static_cast<uint32_t>(x), static_cast<uint32_t>(y)) = TitlePixel(r.x + x, r.y + y);
        pictures.push_back(stroke);
    }
    std::map<int32_t, restools::Bytes> resources;
    resources[kSetResource] = restools::BuildImageSet(pictures, v::kTitleImage);
    resources[vxfmt::kImageSetDirectoryResource] = restools::BuildImageSetDirectory(
        {{128, kSetResource, static_cast<uint32_t>(v::kTitleImage), static_cast<uint32_t>(pictures.size())}});
    return folder.Start(resources);
}

}  // namespace victoryart
