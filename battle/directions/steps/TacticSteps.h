// The tactic step (kind 2) and the secret-plan step (kind 1). Included by
// DirectionSteps.h after the step base; include that header, not this one.
//
// The tactic's full cut-in runs on a sprite layer of its own: the leader's
// portrait slides aside and its name plate fades in, a closed band slides in
// from the right edge, opens to the tactic picture with a scrolling light and
// the tactic's texts, closes again, and the step ends; when a target stands
// on the screen its effect animations play first (the markers hidden
// meanwhile) and the step ends 1000 ms later. Every pose is a function of the
// step clock (timelines/TacticTimeline.h). The secret plan plays its movie
// modally and applies; a movie that cannot be opened is skipped.
#pragma once

#include <array>
#include <cstdint>

namespace battle {

// Kind 2: a unit's tactic on its targets.
class CBtlDirectionSenpou final : public CBtlDirectionBase {
public:
    // The cut-in's states in the order they run (20 is the closing).
    enum State : int32_t {
        kBuild = 1, kPortraitIn = 11, kPlateIn = 10, kBandSlide = 2, kBandOpen = 4,
        kTextsIn = 17, kHold = 9, kBandClose = 5, kClosed = 19,
    };
    // The band's priority on the cut-in's layer (the banner stands above it).
    static constexpr int32_t kBandPriority = 0x30000;
    // The closing waits at most this long for the dimming to unwind.
    static constexpr uint32_t kClosingWaitCapMs = 1000;
    // The target effects play this long before the step ends.
    static constexpr uint32_t kTargetEffectsMs = 1000;

    void Start(const DirectionRequest& r) override;
    int32_t Update(int32_t* elapsedMs) override;
    void Release() override;
    int32_t CanFinishAtOnce() override { return presentable; }
    void Apply() override;
    void ApplyBrief() override;
    int32_t IsClickSkippable() override { return 1; }

    int32_t unit = -1;
    TacticFacts tactic;
    int32_t hasTactic = 0;
    int32_t effectsDone = 1;
    int32_t presentable = 0;
    // ---- the cut-in ----
    int32_t playerSide = 0;
    CutInPart band = kNoCutInPart;
    CutInPart picture = kNoCutInPart;  // the tactic picture in work surface 1 (never shown)
    CutInPart light = kNoCutInPart;    // image 1998 of set 130 (never shown; holds the set)
    int32_t layerPushed = 0;
    int32_t workClaimed = 0;
    int32_t markersHidden = 0;
    // The closing: the step clock when the cut-in was let go, and whether the
    // wait on the dimming reached its cap.
    uint32_t closingAtMs = 0;
    int32_t closingStarted = 0;
    int32_t closingWaitCapped = 0;

private:
    void BuildCutIn();
    void FreeCutIn();
    void PlacePortrait(int64_t limit);
    void PlaceBand(const CutInRect& rect, int32_t x, int32_t y);
    void PlaceBandCentred(bool opening);
    void RedrawBand(bool texts, bool build = false);
    void SetAlpha(CutInPart part, CutInPose& pose, int32_t alpha);
    void PlayTacticTargetEffects();
    int32_t TargetList(std::array<int32_t, 32>& out) const;
    bool TargetOnScreen() const;
    int32_t Close();
    void Finish();
    CutInPose bandPose_{};
};

// Kind 1: a side's secret plan with its strength.
class CBtlDirectionHisaku final : public CBtlDirectionBase {
public:
    void Start(const DirectionRequest& r) override;
    int32_t Update(int32_t* elapsedMs) override;
    int32_t CanFinishAtOnce() override { return presentable; }
    void Apply() override;
    // The strength the plan takes force with (sum of the contributing units'
    // third values, the commander's intelligence with skill 18, the record's base).
    int32_t Strength() const;
    int32_t planId = -1;
    int32_t side = -1;
    int32_t presentable = 0;
    // ---- the movie ----
    // 1 when the last movie could not be opened (the plan applied without it).
    int32_t movieSkipped = 0;
};

}  // namespace battle
