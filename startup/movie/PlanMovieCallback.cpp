#include "startup/movie/PlanMovieCallback.h"

#include <array>
#include <span>

namespace movie {
namespace {

// Segment boundaries of the type-2 compilations; the first ends the introduction.
constexpr std::array<int32_t, 16> kMapBoundaries = {14650, 21350, 28150, 34850, 41550, 48350, 55050, 61750,
                                                    68550, 75250, 81950, 88750, 95450, 102150, 108950, 115650};
constexpr std::array<int32_t, 11> kBattleBoundaries = {7650,  14350, 21150, 27850, 34550, 41350,
                                                       48050, 54750, 61550, 68250, 74600};
constexpr std::array<int32_t, 4> kFlagBoundaries = {6950, 13650, 20350, 27050};

// Plans of other types: an introduction to 17250, then segments of 7100 ms.
constexpr int32_t kOtherIntroEnd = 17250;
constexpr int32_t kOtherSegmentMs = 7100;
constexpr int32_t kOtherSegments = 16;

bool FromBoundaries(std::span<const int32_t> b, int32_t firstPlan, int32_t planId, PlanSegment& out) {
    const int32_t i = planId - firstPlan;
    if (i < 0 || i + 1 >= static_cast<int32_t>(b.size())) return false;
    out = {b[0], b[static_cast<size_t>(i)], b[static_cast<size_t>(i) + 1]};
    return true;
}

}  // namespace

bool FindPlanSegment(int32_t movieIndex, int32_t planId, PlanSegment& out) {
    if (UsesFlagForm(movieIndex, planId)) return FromBoundaries(kFlagBoundaries, 30, planId, out);
    switch (movieIndex) {
        case kMoviePlans: {
            if (planId < 0) return false;
            const int32_t q = planId < 20 ? planId : planId - 10;
            if (q >= kOtherSegments) return false;
            out = {kOtherIntroEnd, kOtherIntroEnd + kOtherSegmentMs * q, kOtherIntroEnd + kOtherSegmentMs * (q + 1)};
            return true;
        }
        case kMoviePlansMap: return FromBoundaries(kMapBoundaries, 10, planId, out);
        case kMoviePlansBattle: return FromBoundaries(kBattleBoundaries, 10, planId, out);
        default: return false;
    }
}

// The compilation chosen already tells the plan's type: movie 4 holds the plans not of type 2.
CHisakuMovieCallback::CHisakuMovieCallback(const MovieParams& params)
    : CMovieCallback(params), type2_(params.movieIndex != kMoviePlans) {
    hasSegment_ = FindPlanSegment(params.movieIndex, params.planId, segment_);
}

void CHisakuMovieCallback::StartPlayback() {
    phase_ = 0;
    CMovieCallback::StartPlayback();
    if (!control_) return;
    if (!hasSegment_) {
        StopPlayback();  // no segment: nothing of this plan to show (the player refuses such plans)
        return;
    }
    if (params_.variant == 1) EnterSegment();
}

void CHisakuMovieCallback::EnterSegment() {
    phase_ = 1;
    if (!PlayFrom(segment_.start)) StopPlayback();
}

void CHisakuMovieCallback::AfterFrame() {
    if (!control_) return;
    const int32_t at = control_->Position();
    if (phase_ == 0) {
        if (at > segment_.introEnd - kPlanSegmentLeadMs) EnterSegment();
    } else if (at > segment_.end - kPlanSegmentLeadMs || control_->Mode() == MovieMode::Stopped) {
        StopPlayback();
    }
}

void CHisakuMovieCallback::OnSkip() {
    if (phase_ == 0) EnterSegment();
    else skipRequested_ = true;
}

}  // namespace movie
