/*
 * Range-checked conversions between point totals, grades and voice tones, in which input outside a
 * range gets a fixed answer.
 */
#include "frame/text/ValueTables.h"

namespace {
constexpr int32_t kMaxGrade = 29;
constexpr int32_t kPointsPerGrade = 1000;

// Voice value -> speech tone.
constexpr int8_t kVoiceTone[45] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 8,  14, 15, 3, 0, 2, 7, 6, 16,
                                   5, 1, 0, 7, 6, 6, 8, 7, 9, 3, 2, 9, 8, 3,  3, 9, 3, 1, 3, 1, 1, 4};
}  // namespace

int32_t PointsToGrade(int32_t points) {
    if (points < 0) return 0;
    int32_t grade = points / kPointsPerGrade;
    // 2500 points give grade 2; 31000 would give 31 and are held at 29.
    return grade > kMaxGrade ? kMaxGrade : grade;
}

int32_t GradeToPoints(int32_t grade) {
    return grade >= 0 && grade <= kMaxGrade ? grade * kPointsPerGrade : -1;
}

int32_t GetVoiceToneIndex(int32_t voice) {
    // sizeof equals the entry count because each entry is one byte.
    return voice >= 0 && voice < static_cast<int32_t>(sizeof(kVoiceTone)) ? kVoiceTone[voice] : 0;
}
