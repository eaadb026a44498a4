// The steps that show a unit's leader leaving the fight: the retreat (kind 3),
// the death (kind 9) and the capture (kind 10) share one class and one Apply,
// each with its own full-screen cut-in; the rout (kind 4) marks a unit on the
// map; the broken gate (kind 11) plays its movie. The cut-ins run numbered
// states on the step clock and read every pose from the fate timelines.
#pragma once

// Reached through battle/directions/DirectionSteps.h, which includes it after
// the step base.
#include <array>
#include <cstdint>

#include "battle/directions/CutInParts.h"

namespace battle {

enum class LeaderFate : int32_t { Retreat = 0, Death = 1, Capture = 2 };

// Kinds 3, 9 and 10: a unit's leader retreats, dies or is captured; the unit
// leaves the fight with the fate's flag.
class CBtlDirectionLeaderOut final : public CBtlDirectionBase {
public:
    explicit CBtlDirectionLeaderOut(LeaderFate fate);
    // A battle torn down mid-cut-in: every part, the work surface and the layer go.
    void Release() override;
    int32_t Update(int32_t* elapsedMs) override;
    void Start(const DirectionRequest& r) override;
    void Apply() override;
    void ApplyBrief() override;
    int32_t IsClickSkippable() override { return 1; }
    int32_t unit = -1;
    // 0 until the current state's first tick.
    int32_t phaseStarted = 0;

    // The parts of the cut-in (kNoCutInPart for those not built).
    enum Slot : int32_t { kBand, kStamp, kLight, kFalling, kRise0, kRise1, kRise2, kClosing, kTitle0, kTitle1, kSlots };
    CutInPart PartAt(Slot s) const { return parts_[static_cast<std::size_t>(s)]; }
    LeaderFate Fate() const { return fate_; }

    // The capture cut-in: the band (work picture 440), the stamp, the banner.
    // False when a part could not be built (the timeline runs with the rest).
    bool BuildArrestCutIn();
    void FreeArrestCutIn();
    // The death cut-in: the band (image 2002 under the sweep of work picture
    // 441), the falling, rising and closing pictures, the banner.
    bool BuildDeathCutIn();
    void FreeDeathCutIn();
    // The retreat cut-in: the title halves, the light (work picture 445), the
    // band and the banner. False when the band, the unit or the banner is missing.
    bool BuildRetreatCutIn();
    // The band drawn again: image 2007 with the light added at x offset o.
    void DrawRetreatBand(int32_t o);
    void FreeRetreatCutIn();

private:
    void RunCapture();
    void RunDeath();
    void RunRetreat();
    // State 1's first tick: the layer, the cut-in, the clock from 0.
    void BeginCutIn();
    // Frees what the cut-in holds and pops its layer.
    void EndCutIn();
    // The closing: what is held goes, the result is applied, the view comes back.
    void Close();
    // Moves to the next state, whose first tick comes with the next Update.
    void Next(int32_t s);
    // A part built hidden; false when it could not be.
    bool Build(Slot s, const CutInPartDesc& desc);
    // A part's work surface claim taken for the decoded picture.
    bool ClaimPicture();
    void FreeParts();
    void Place(Slot s, const CutInPose& pose);
    CutInPose PoseAt(int32_t x, int32_t y, int32_t alpha = 255) const;
    // The clock, the screen and whether this is the state's first tick (which it ends).
    struct FateTick {
        int32_t t, W, H;
        bool first;
    };
    FateTick BeginTick();
    // A band at (x, y) showing its visible size of its own surface.
    CutInPose BandPose(int32_t x, int32_t y) const;
    // The officer banner placed for the band's y at one alpha, shown or hidden.
    void PoseBanner(int32_t y, int32_t alpha, bool visible);
    void Size(Slot s, int32_t& w, int32_t& h) const;
    int32_t T() const { return static_cast<int32_t>(elapsedMs); }

    LeaderFate fate_;
    uint32_t flag_;
    int32_t voice_, sound_;
    std::array<CutInPart, kSlots> parts_{};
    bool layerPushed_ = false;
    bool claimed_ = false;
    // Band sizes as shown (the retreat's and the death's come from their images).
    int32_t bandW_ = 0, bandH_ = 0;
    // The grey level the portrait was last drawn at (-1 not yet).
    int32_t greyDrawn_ = -1;
};

// Kind 4: a unit put to rout.
class CBtlDirectionKaisou final : public CBtlDirectionBase {
public:
    int32_t Update(int32_t* elapsedMs) override;
    void Start(const DirectionRequest& r) override;
    void Apply() override;
    void ApplyBrief() override;
    int32_t unit = -1;
    int32_t phaseStarted = 0;
};

// Kind 11: the gate-breach movie, played modally; nothing changes in the battle.
class CBtlDirectionGateBroken final : public CBtlDirectionBase {
public:
    int32_t Update(int32_t* elapsedMs) override;
    void Start(const DirectionRequest& r) override;
    void Apply() override {}
    int32_t side = 0;
};

}  // namespace battle
