// The duel presentation's pictures in the sample data: the short duel scene's banner,
// panel and emblem (images 3907-3909, set 208), its title plate and war label frame
// (3926-3927, set 209) and its two nameplate frames (1995-1996, set 130); and the picture
// resources of the duel window's middle: per pair of the leaders' sexes the still picture
// and the three results (452-467), and the duel help (672).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "tools/resources/ResourceWriters.h"
#include "tools/resources/SamplePictures.h"

namespace restools {

inline constexpr uint32_t kDuelSceneBanner = 3907;     // 800 x 120
inline constexpr uint32_t kDuelScenePanel = 3908;      // 1280 x 540
inline constexpr uint32_t kDuelSceneEmblem = 3909;     // 130 x 130
inline constexpr uint32_t kDuelSceneWarFrame = 3926;   // 200 x 44
inline constexpr uint32_t kDuelSceneTitlePlate = 3927; // 800 x 44
inline constexpr uint32_t kDuelScenePlateA = 1995;     // 380 x 80
inline constexpr uint32_t kDuelScenePlateB = 1996;
// The duel window's set, whose range the scene's three pictures lie in.
inline constexpr uint32_t kDuelWindowSet = 208, kDuelWindowSetFirst = 3894, kDuelWindowSetLast = 3925;
inline constexpr int32_t kDuelPairPictures = 452;      // 452-467: four per pair index
inline constexpr int32_t kDuelHelpPicture = 672;       // 780 x 572
inline constexpr uint32_t kDuelPairPictureW = 320, kDuelPairPictureH = 180;  // shown at 640 x 360

// Puts the scene's pictures into sets 208 (the duel window's, made over its whole range when
// it is not there yet), 209 and 130 (reaching down to 1995).
void AddDuelSceneImageSets(std::vector<SampleImageSet>& sets, const WordPainter& painter);
// Picture resources 452-467 and 672.
std::map<int32_t, Bytes> MakeDuelPictures();

}  // namespace restools
