// CHisakuMovieCallback: a secret plan's movie. The plan compilations (movies 4, 5, 6 and
// the in-battle compilation of plans 30-32) hold an introduction and then one segment per
// plan. On the map the introduction plays first and then the plan's segment; in battle
// the segment plays at once. The segment's end (less 300 ms) ends the playback.
#pragma once

#include <cstdint>

#include "startup/movie/MovieCallback.h"

namespace movie {

// Where a plan's segment lies in its compilation (ms from the file's start).
struct PlanSegment {
    int32_t introEnd = 0;
    int32_t start = 0;
    int32_t end = 0;
};

// The segment of plan `planId` in movie `movieIndex` (4, 5 or 6; 6 with plans 30-32 is
// the flag form). False when the plan has no segment in that file.
bool FindPlanSegment(int32_t movieIndex, int32_t planId, PlanSegment& out);

// The segment ends this long before its boundary.
inline constexpr int32_t kPlanSegmentLeadMs = 300;

class CHisakuMovieCallback final : public CMovieCallback {
public:
    explicit CHisakuMovieCallback(const MovieParams& params);

    void OnSkip() override;
    int32_t Phase() const { return phase_; }
    bool IsType2() const { return type2_; }
    bool HasSegment() const { return hasSegment_; }
    const PlanSegment& Segment() const { return segment_; }

protected:
    void StartPlayback() override;
    void AfterFrame() override;

private:
    void EnterSegment();

    bool type2_ = false;
    bool hasSegment_ = false;
    PlanSegment segment_;
    int32_t phase_ = 0;
};

}  // namespace movie
