// The sample data's pictures of the banner over a quick battle: its own image set (the
// panel frame, the emblem and the title plate) and the loser's defeat effect (kind 31).
#pragma once

#include <vector>

#include "tools/resources/AnimeRecordWriter.h"
#include "tools/resources/SamplePictures.h"

namespace restools {

// Set 142, images 2378-2381: the panel frame 2378 (364 x 60), the emblem 2379 (131 x 127),
// a clear 2380 (unused) and the title plate 2381 (304 x 76).
void AddBannerPictures(std::vector<SampleImageSet>& sets);
// Effect kind 31 on a sheet of its own: a slash and a burst over a face, 8 frames of 96 x 96
// (hot spot at the centre), played once.
void AddBannerEffectAnimes(std::vector<Image>& sheets, std::vector<EffectTableEntry>& entries);

}  // namespace restools
