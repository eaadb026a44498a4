// Small fixed conversions the game's screens share.
#pragma once

#include <cstdint>

// Online grade of a point total: points / 1000, at most 29 (0 for negative totals).
int32_t PointsToGrade(int32_t points);
// Point total at which a grade begins: grade * 1000 for grades 0-29, else -1.
int32_t GradeToPoints(int32_t grade);
// Speech tone (0-16) of a voice value 0-44; 0 for any other value.
int32_t GetVoiceToneIndex(int32_t voice);
