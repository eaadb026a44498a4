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

// One plan picture: a plate in the plan's own colour with its number in large digits
// and a seal above it, so that each plan's picture can be told apart on screen.
Image DrawSamplePlanPicture(uint32_t plan);

// Adds the image sets of the secret plans to the sample sets.
void AddSecretPlanPictures(std::vector<SampleImageSet>& sets, const WordPainter& painter);

}  // namespace restools
