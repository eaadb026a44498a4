// The secret plans' sample pictures: the 60 plan pictures (image set 213) and, beside
// them, the pictures of the plan activation window (sets 210-212).
#pragma once

#include <vector>

#include "tools/resources/SamplePictures.h"

namespace restools {

// Plan pictures at image ids 1555-1614: plan n is image 1555 + n.
inline constexpr uint32_t kSamplePlanPictureSet = 213;
inline constexpr uint32_t kSampleFirstPlanPicture = 1555;
inline constexpr uint32_t kSamplePlanPictureCount = 60;
inline constexpr uint32_t kSamplePlanPictureWidth = 240, kSamplePlanPictureHeight = 324;

// One plan picture: a ground in the colour of the plan's kind (green for the force itself,
// crimson against a force, indigo on a battlefield, grey for no effect) with the plan's name
// lettered large, its leading character above the next. Without lettering (no font) the
// ground carries the plan's number in digits instead.
Image DrawSamplePlanPicture(uint32_t plan, const LetteringPainter& lettering = {});

// Adds the image sets of the secret plans to the sample sets.
void AddSecretPlanPictures(std::vector<SampleImageSet>& sets, const WordPainter& painter,
                           const LetteringPainter& lettering = {});

}  // namespace restools
