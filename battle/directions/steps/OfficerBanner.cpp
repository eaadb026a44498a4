// The officer banner every full-screen cut-in of a unit's leader shows: the
// portrait (the leader's face scaled into 360 x 512) and the name plate with
// the officer's name and his force's, as two parts of the step's layer.
#include "battle/directions/DirectionSteps.h"

#include <algorithm>

namespace battle {

namespace {
constexpr int32_t kPlateSet = 136;
constexpr int32_t kPlatePlayerSide = 2383, kPlateOtherSide = 2384;
constexpr int32_t kBannerLift = 64;
constexpr int32_t kPlateLeft = 35, kPlateDrop = 385;
}  // namespace

// An inactive unit gets no banner. The side for the plate is taken from who controls the unit.
void CBtlDirectionBase::BuildOfficerBannerForUnit(int32_t unit, int32_t priority) {
    if (!Target().IsUnitActive(unit)) return;
    BuildOfficerBanner(unit, Target().IsPlayerControlledUnit(unit), priority);
}

void CBtlDirectionBase::BuildOfficerBanner(int32_t unit, bool playerSide, int32_t priority) {
    CutInPartDesc portrait;
    portrait.art = CutInArt::Portrait;
    portrait.unit = unit;
    portrait.priority = priority;
    portraitPart = Shown().BuildCutInPart(portrait);
    // The plate is built only on top of a portrait; without one the step goes on with no banner.
    if (portraitPart == kNoCutInPart) return;
    CutInPartDesc plate;
    plate.art = CutInArt::Plate;
    plate.set = kPlateSet;
    plate.id = playerSide ? kPlatePlayerSide : kPlateOtherSide;
    plate.unit = unit;
    plate.priority = priority;
    platePart = Shown().BuildCutInPart(plate);
    // Both poses start from the defaults, so nothing of an earlier banner's position or alpha
    // carries over.
    portraitPose_ = CutInPose{};
    platePose_ = CutInPose{};
}

// Moves the banner and leaves its alpha and visibility as they are in the kept poses. With y =
// 100, a screen 1024 wide and a portrait 360 wide, the portrait goes to (332, 36) and the plate to
// (297, 421).
void CBtlDirectionBase::PlaceOfficerBanner(int32_t y) {
    if (!HasOfficerBanner()) return;
    int32_t w = 0, h = 0;
    Shown().CutInPartSize(portraitPart, w, h);
    portraitPose_.x = (Shown().ScreenWidth() - w) / 2;
    portraitPose_.y = y - kBannerLift;
    platePose_.x = portraitPose_.x - kPlateLeft;
    platePose_.y = y - kBannerLift + kPlateDrop;
    Shown().PlaceCutInPart(portraitPart, portraitPose_);
    Shown().PlaceCutInPart(platePart, platePose_);
}

// Each placing call hands over the whole pose, so the flag is changed in the kept poses and
// position and alpha go along unchanged.
void CBtlDirectionBase::ShowOfficerBanner(bool on) {
    if (!HasOfficerBanner()) return;
    portraitPose_.shown = platePose_.shown = on;
    Shown().PlaceCutInPart(portraitPart, portraitPose_);
    Shown().PlaceCutInPart(platePart, platePose_);
}

void CBtlDirectionBase::SetOfficerBannerAlpha(int32_t alpha) {
    if (!HasOfficerBanner()) return;
    // Values outside 0..255 are held to the range, so a fade may overshoot its end: 300 gives 255.
    portraitPose_.alpha = platePose_.alpha = std::clamp(alpha, 0, 255);
    Shown().PlaceCutInPart(portraitPart, portraitPose_);
    Shown().PlaceCutInPart(platePart, platePose_);
}

void CBtlDirectionBase::RedrawBannerPortrait() {
    if (portraitPart == kNoCutInPart) return;
    CutInRedrawArgs args;
    args.kind = CutInRedraw::PortraitGrey;
    args.a = 0;
    Shown().RedrawCutInPart(portraitPart, args);
}

// Resetting both parts to kNoCutInPart makes a second call do nothing, which lets a step's closing
// and its Release both free the banner.
void CBtlDirectionBase::FreeOfficerBanner() {
    if (platePart != kNoCutInPart) Shown().FreeCutInPart(platePart);
    if (portraitPart != kNoCutInPart) Shown().FreeCutInPart(portraitPart);
    platePart = portraitPart = kNoCutInPart;
}

// The request runs for 150 ms, as long as the tactic cut-in waits in its first state before the
// portrait comes in.
void CBtlDirectionBase::DimBattleScreen() {
    ScreenEffectRequest r;
    r.index = 2;
    r.durationMs = 150;
    r.priority = 0x2ffff;
    r.level = 128;
    r.kind = 0;
    Shown().StartScreenEffect(r);
}

}  // namespace battle
