// The sample pictures of the event scene, in the widgets' palette (dark wood, gold
// edges, parchment land): the event map's land (resource 1305) drawn from the scene's
// 40 city areas and 65 places, the map's image set 140 (the marker base 2333, the marker
// strip 2334, the city areas 2338-2377), the map animations' image set 141 (1412-1505 at
// their kinds' sizes), the result window's background 1656 and the kind pictures of the
// program's kind picture table.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <vector>

#include "graphics/resources/KindPicture.h"
#include "tools/resources/ResourceWriters.h"
#include "tools/resources/SamplePictures.h"

namespace restools {

inline constexpr int32_t kSampleEventMapResource = 1305;
inline constexpr int32_t kSampleResultBackground = 1656;
inline constexpr uint32_t kSampleResultWidth = 524;
inline constexpr uint32_t kSampleResultHeight = 508;

// The land of the event map: 1280 x 960, the force map's cells (the sample world's
// geography, tools/resources/CityPartition.h) moved onto the event map as the scene's
// tables say, sea around them, each cell's edge darker, a castle mark at each city's place
// and a dot at each further place.
Image DrawEventMapLand();
// City c's area at its rectangle's size: the part of its cell inside the rectangle light
// grey with a darker rim, clear elsewhere (the scene tints it with the owner's colour).
Image DrawEventMapCity(int32_t city);

// Adds image sets 140 (the event map's markers and cities) and 141 (the map animations).
void AddEventScenePictures(std::vector<SampleImageSet>& sets);
// The event scene's picture resources: the land 1305 (raw 32-bit pixels, bytes blue,
// green, red, alpha), the result background 1656 and the kind pictures (map pictures
// 20-22 at 1280 x 720, illustrations 60-63 and 171-180, officer pictures 138-170 cut
// 360 x 432 from their officers' standard faces), one for every number of `kindPictures`
// (the program's table, KindPictureTable). Built apart, as the scene pictures are.
std::map<int32_t, Bytes> MakeSampleEventPictures(std::span<const KindPictureRow> kindPictures);

}  // namespace restools
