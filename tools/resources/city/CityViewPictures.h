// The city view's pictures in the sample data: the facility plates' parts (set 0: badges,
// digits, the work overlay, name plates, building icons, kind captions, ability icons and
// the strips' facility icons; set 179: the technology markers, level bars and pips; set
// 147: the markers' own frames), the skill icons and research page pictures of set 97,
// the strips' frame (set 104), facility panel (set 106), level stars and city panel
// (set 186) and button backdrop (set 155), and the effect animations over the city's
// buildings. All in the main screen's palette (dark wood, gold edges, parchment).
#pragma once

#include <cstdint>
#include <vector>

#include "tools/resources/AnimeRecordWriter.h"
#include "tools/resources/SamplePictures.h"

namespace restools {

// The facility kinds 0-7 in the order their pictures stand.
inline constexpr int32_t kCityFacilityKinds = 8;

// Set ids of the sets these pictures add.
inline constexpr uint32_t kCityMarkerFrameSet = 147;  // 2065-2066
inline constexpr uint32_t kStripFrameSet = 104;       // 1644-1652
inline constexpr uint32_t kFacilityPanelSet = 106;    // 1654
inline constexpr uint32_t kStripBackdropSet = 155;    // 2696-2698

// Caption rows of images 196 and 197: the row's top by kind 0-7, then the "no kind" row.
inline constexpr int32_t kKindCaptionRows[9] = {0, 18, 36, 54, 72, 108, 126, 162, 180};
inline constexpr uint32_t kKindCaptionHeight = 198;

// The strip icon of facility kind 0-7 (images 203-211, 208 unused).
inline constexpr int32_t kStripIconOfKind[kCityFacilityKinds] = {203, 204, 205, 206, 207, 209, 210, 211};

// The skill icon of skill 0-19, lit or not (1438 for an id outside 0-19; skills 12 and 13
// share one picture).
int32_t SkillIconImage(int32_t skill, bool lit);

// The main screen's colour of facility kind 0-7 (plates, icons and buildings share it).
uint32_t FacilityKindColour(int32_t kind);
// The two-character word of facility kind 0-7 (UTF-8), as the sample world names its types.
const char* FacilityKindWord(int32_t kind);

// Adds the pictures to the sets made so far (sets 0, 97, 179 and 186 must exist; sets
// 104, 106, 147 and 155 are made here). Runs after the sets that carry pictures into set 97.
void AddCityViewPictures(std::vector<SampleImageSet>& sets, const WordPainter& painter);

// The effect kinds played over the city's buildings: the completion 41, the special
// types' work 80-87, construction 88, and the kinds' status effects 91-96.
inline constexpr int32_t kCityEffectKinds[] = {41, 80, 81, 82, 83, 84, 85, 86, 87, 88, 91, 92, 93, 94, 95, 96};
// Adds their sheet to the sheets of display mode 0 and their tracks (on that sheet) to
// the entries.
void AddCityEffectAnimes(std::vector<Image>& sheets, std::vector<EffectTableEntry>& entries);

}  // namespace restools
