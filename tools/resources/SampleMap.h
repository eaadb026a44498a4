// The sample pictures of the strategic main screen: the map of the land (resource 1597),
// the 40 territory masks, the buttons, panels, city marks, the ruler badge's frames, the
// foreign tribes' figures and the effect animations the force map plays. All are drawn
// in the widgets' palette (dark wood, gold edges, parchment land).
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "graphics/resources/EffectAnimeResources.h"
#include "tools/resources/ResourceWriters.h"
#include "tools/resources/SamplePictures.h"

namespace restools {

inline constexpr int32_t kSampleLandResource = 1597;
inline constexpr uint32_t kSampleLandWidth = 1920;
inline constexpr uint32_t kSampleLandHeight = 1200;
// The effect animations (docs/formats/anime-records.md): their table and the sheets of
// display mode 0.
inline constexpr int32_t kSampleEffectTableResource = kEffectAnimeTableResource;
inline constexpr int32_t kSampleEffectSheetsResource = 1599;

// The land: sea around, the cities' cells shaded by region, their borders, a road
// between every two neighbours and a castle site at each anchor.
Image DrawSampleLand();
// City c's territory mask: its cell inside its territory rectangle, white, the cell's
// edge darker; transparent elsewhere.
Image DrawTerritoryMask(int32_t city);
// The land as resource 1597: its raw 32-bit pixels (bytes blue, green, red, alpha).
std::map<int32_t, Bytes> MakeSampleMapPicture();
// The effect table and sheets (1598, 1599) of the kinds the force map plays: 34 and 38
// (the advisor's pointer, to the left and to the right), 42 and 75-78 (the cities'
// secret-plan effects) and 79 (a foreign army's threat), on sheet 0; and on sheet 1 the
// kinds the city view plays over its buildings (kCityEffectKinds).
std::map<int32_t, Bytes> MakeSampleEffectAnimes();
inline constexpr int32_t kSampleEffectKinds[] = {34, 38, 42, 75, 76, 77, 78, 79};

// Adds the main screen's image sets 0, 1, 179, 180 and 181, and moves nothing of the
// other sets (image set 0 is the shared one other screens add their pictures to).
void AddMainScreenPictures(std::vector<SampleImageSet>& sets, const WordPainter& painter);

}  // namespace restools
