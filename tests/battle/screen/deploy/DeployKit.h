// The deployment screen parts' fixture: pictures of one colour per image id
// (so a pixel tells which picture it came from), a digit sheet with one
// colour per digit, a battlefield's overview picture, its point table and
// position kinds in memory.
#pragma once

#include <cstdint>
#include <vector>

#include "battle/core/BattleResources.h"
#include "battle/screen/deploy/DeployLayout.h"
#include "battle/screen/deploy/DeployOverview.h"
#include "tests/battle/ObjectKit.h"
#include "tests/ui/WidgetHarness.h"
#include "tools/resources/ResourceWriters.h"
#include "tools/world/BattleMapWriters.h"

namespace battle::deploy::kit {

// The colour of image id `id` in the fixture's sets (opaque).
inline uint32_t ImageColour(int32_t id) {
    const uint32_t u = static_cast<uint32_t>(id);
    return 0xFF000000u | ((u * 37u) & 0xFFu) << 16 | ((u * 91u) & 0xFFu) << 8 | (u & 0xFFu);
}
// The colour of digit d on the gauge's digit sheet.
inline uint32_t DigitColour(int d) { return 0xFF000000u | static_cast<uint32_t>(0x10 + d * 0x11) << 8 | 0x20u; }

inline std::vector<restools::Image> SolidRun(int32_t first, int32_t last, uint32_t w, uint32_t h) {
    std::vector<restools::Image> v;
    for (int32_t id = first; id <= last; ++id) v.push_back(SolidPicture(w, h, ImageColour(id)));
    return v;
}

// Every image set the overview, markers, legend and panels draw from.
inline void AddDeploymentSets(WidgetImageFolder& folder) {
    std::vector<restools::Image> marks;
    for (int32_t id = 3483; id <= 3528; ++id) {
        if (id == 3488) {
            restools::Image digits(80, 14);
            for (uint32_t y = 0; y < 14; ++y)
                for (uint32_t x = 0; x < 80; ++x) digits.At(x, y) = DigitColour(static_cast<int>(x / 8));
            marks.push_back(digits);
        } else if (id >= 3508 && id <= 3527) {
            marks.push_back(SolidPicture(72, 64, ImageColour(id)));
        } else if (id == 3487) {
            marks.push_back(SolidPicture(60, 20, ImageColour(id)));
        } else if (id == 3483 || id == 3484) {
            marks.push_back(SolidPicture(38, 10, ImageColour(id)));
        } else if (id == 3528) {
            marks.push_back(SolidPicture(160, 32, ImageColour(id)));
        } else {
            marks.push_back(SolidPicture(32, 32, ImageColour(id)));
        }
    }
    folder.AddSet(194, 3483, std::move(marks));
    folder.AddSet(189, 3450, SolidRun(3450, 3458, 8, 8));
    folder.AddSet(69, 726, SolidRun(726, 734, 8, 8));
    folder.AddSet(70, 735, SolidRun(735, 743, 8, 8));
    folder.AddSet(50, 636, SolidRun(636, 638, 4, 10));
    folder.AddSet(192, 3465, SolidRun(3465, 3473, 6, 6));
    folder.AddSet(193, 3474, SolidRun(3474, 3482, 6, 6));
}

// Two headquarters, a three-point stronghold, a gate, a large four-point one (kind 21).
inline std::vector<world::PointRecord> StagePoints() {
    auto p = PointAt;
    return {p(0, 100, 150),  p(1, 100, 150),  p(2, 120, 120), p(3, 120, 120), p(4, 120, 120), p(22, 110, 100),
            p(23, 110, 100), p(24, 110, 100), p(91, 80, 100), p(92, 80, 100), p(93, 80, 100), p(94, 80, 100)};
}

// The overview picture: left half one colour, right half another.
inline constexpr uint32_t kPictureLeft = 0xFF306030u, kPictureRight = 0xFF203080u;
inline restools::Bytes OverviewPicture() {
    restools::Image image(512, 354, kPictureLeft);
    for (uint32_t y = 0; y < 354; ++y)
        for (uint32_t x = 256; x < 512; ++x) image.At(x, y) = kPictureRight;
    return restools::BuildTextureContainer(std::span<const restools::Image>(&image, 1));
}

// Position kinds of every map 0..44 (24 bytes a map).
inline std::vector<uint8_t> PositionKinds(int32_t map, std::vector<int32_t> kinds) {
    std::vector<uint8_t> b(24 * 45, 0xFF);
    for (std::size_t i = 0; i < kinds.size(); ++i) StoreI32(&b[24 * static_cast<std::size_t>(map) + 4 * i], kinds[i]);
    return b;
}

}  // namespace battle::deploy::kit
