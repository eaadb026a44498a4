/*
 * Plays and applies the two special actions of a battle, a side's secret plan and a unit's tactic.
 * For both, Start decides once whether the step is presentable; if not, Update ends at once and
 * Apply changes nothing. The plan goes through a sound, a movie and a closing tick, while the
 * tactic runs a cut-in on one continuous clock and then shows effects on its targets. The battle
 * itself changes only in Apply, which Update reaches at its end; ApplyBrief is the tactic's short
 * way there without the full cut-in. Parts, layer, work surface and hidden markers are tracked by
 * flags, so Close and Release can both give them back.
 */
#include "battle/directions/DirectionSteps.h"

#include <algorithm>

#include "battle/directions/StepTimelines.h"
#include "frame/system/Log.h"

namespace battle {

namespace {
// A tactic reaches at most every unit slot.
constexpr int32_t kMaxTargets = 32;
// The hiding tactic keeps the other hiding effects of its user.
constexpr int32_t kHidingTactic = 28;
// The secret plan that blocks the other side's plan and tactics.
constexpr int32_t kBlockingPlan = 10;
// Balance parameter: divisor of the officers' share of a plan's strength.
constexpr int32_t kPlanStrengthDivisor = 203;

// The cut-in's sounds: at the start, and when the band opens.
constexpr int32_t kTacticStartSe = 130, kTacticOpenSe = 131;
// The band's light: image 1998 of set 130.
constexpr int32_t kLightSet = 130, kLightImage = 1998;
// The unit sounds of the target effects: 180 + category.
constexpr int32_t kTargetSeBase = 180;
// The secret plan: its sound and the music on the player's side and the other.
constexpr int32_t kPlanSe = 129, kPlanMusicPlayer = 9, kPlanMusicOther = 7;
}  // namespace

// --- secret plan ------------------------------------------------------------------------------

void CBtlDirectionHisaku::Start(const DirectionRequest& r) {
    CBtlDirectionBase::Start(r);
    side = r.param[0];
    planId = r.param[1];
    state = 1;
    // The side is tested first because the later terms use it, the last one as 1 - side for the
    // opponent; any other value stops the chain before those calls.
    presentable = (side == 0 || side == 1) && !Target().PlanUsed(side) && planId != -1 &&
                          Target().ActivePlan(1 - side) != kBlockingPlan
                      ? 1
                      : 0;
}

// Adds up the stats of the side's contributing units, plus the commander's intelligence if he has
// the skill, and scales the sum onto the plan's base. With a sum of 400, a divisor of 500 and a
// base of 20 the result is 400 * 1000 / 500 + 20 = 820.
int32_t CBtlDirectionHisaku::Strength() const {
    IBtlDirectionTarget& t = Target();
    int64_t sum = 0;
    const int32_t n = t.SideUnitCount(side);
    for (int32_t i = 0; i < n; ++i) {
        const int32_t u = t.SideUnit(side, i);
        if (t.UnitContributes(u)) sum += t.GetEffectiveStat3(u);
    }
    bool skill = false;
    int32_t intelligence = 0;
    const int32_t commander = t.SideCommander(side);
    if (commander >= 0 && t.OfficerFacts(commander, skill, intelligence) && skill) sum += intelligence;
    int32_t base = 0;
    if (!t.PlanBaseStrength(planId, base)) base = 0;
    // A plan without a positive base gets no share from the officers; an unknown plan ends here
    // with 0.
    if (base <= 0) return base;
    // A parameter of 0 or less counts as 1, which keeps the division valid.
    const int64_t divisor = std::max(1, t.Param(kPlanStrengthDivisor));
    const int64_t strength = sum * 1000 / divisor + base;
    // The sum is kept in 64 bits and held to the 32-bit range only here, so a large product cannot
    // wrap.
    return static_cast<int32_t>(std::clamp<int64_t>(strength, INT32_MIN, INT32_MAX));
}

void CBtlDirectionHisaku::Apply() {
    if (!presentable) return;
    // The strength is worked out now and not in Start, so it counts the units as they stand when
    // the plan takes hold.
    Target().ActivateSecretPlan(side, Strength());
}

// --- tactic -----------------------------------------------------------------------------------

void CBtlDirectionSenpou::Start(const DirectionRequest& r) {
    CBtlDirectionBase::Start(r);
    IBtlDirectionTarget& t = Target();
    unit = r.param[0];
    // These defaults come before the early returns: a step without an active unit or a tactic
    // stays unpresentable, and neither Update nor Apply touches the battle.
    hasTactic = 0;
    presentable = 0;
    effectsDone = 1;
    closingStarted = 0;
    closingWaitCapped = 0;
    closingAtMs = 0;
    if (!t.IsUnitActive(unit)) return;
    if (!t.UnitTactic(unit, tactic)) return;
    hasTactic = 1;
    playerSide = t.IsPlayerControlledUnit(unit) ? 1 : 0;
    state = 1;
    // The targets are collected before TacticTargets reads them below.
    t.CollectTacticTargets(unit);
    presentable = t.CanUseTactic(unit) && !(t.ProgressFlags() & kProgressOver) ? 1 : 0;
    std::array<int32_t, kMaxTargets> targets{};
    const int32_t n = t.TacticTargets(unit, targets);
    // With no target on screen the effects count as done from the start, so ApplyBrief goes
    // straight to Apply.
    effectsDone = Shown().AnyOnScreen(std::span<const int32_t>(targets.data(), static_cast<std::size_t>(n))) ? 0 : 1;
}

void CBtlDirectionSenpou::Apply() {
    if (!presentable || !hasTactic) return;
    IBtlDirectionTarget& t = Target();
    // Checked again because the cut-in takes seconds and the unit may have become inactive since
    // Start. The targets are read anew for the same reason.
    if (!t.IsUnitActive(unit)) return;
    // Runs before the new effects are applied; the hiding tactic itself is left out so that it
    // does not end effects of its own kind.
    if (tactic.id != kHidingTactic) t.EndTacticKind28Effects(unit);
    std::array<int32_t, kMaxTargets> targets{};
    const int32_t n = t.TacticTargets(unit, targets);
    for (int32_t i = 0; i < n; ++i) t.ApplyTacticEffect(targets[static_cast<std::size_t>(i)], unit);
    t.SpendTacticGauge(t.ArmyOf(unit), tactic.cost);
    t.ChangeProgressFlags(0, kProgressTacticPending);
    t.CountTacticUse(unit);
}

// Applies the tactic in one call, without the numbered states. The target effects come before
// Apply, so they are shown on the targets as they stood before the tactic took hold.
void CBtlDirectionSenpou::ApplyBrief() {
    if (!presentable || !hasTactic) return;
    Shown().PlayTacticVoice(unit);
    if (!effectsDone) {
        Shown().HoldUnitMarkerHighlight(unit);
        PlayTacticTargetEffects();
    }
    Apply();
    Shown().ShowUnitTacticCutIn(unit);
}


// --- the tactic's cut-in ------------------------------------------------------------------------

int32_t CBtlDirectionSenpou::TargetList(std::array<int32_t, kMaxTargets>& out) const {
    // The count is held to 0..32, so the spans and loops built on it stay inside the array.
    return std::clamp(Target().TacticTargets(unit, out), 0, kMaxTargets);
}

bool CBtlDirectionSenpou::TargetOnScreen() const {
    std::array<int32_t, kMaxTargets> targets{};
    const int32_t n = TargetList(targets);
    return Shown().AnyOnScreen(std::span<const int32_t>(targets.data(), static_cast<std::size_t>(n)));
}

// The effect animation of the tactic's category over every target of a side
// played from this machine, then the category's sound at the user.
void CBtlDirectionSenpou::PlayTacticTargetEffects() {
    // Set before anything can return, so an empty target list or a category without an effect is
    // not tried again.
    effectsDone = 1;
    std::array<int32_t, kMaxTargets> targets{};
    const int32_t n = TargetList(targets);
    if (n == 0) return;
    IBtlDirectionPresentation& shown = Shown();
    shown.PlayTacticTargetEffects(unit, std::span<const int32_t>(targets.data(), static_cast<std::size_t>(n)));
    const int32_t effect = timeline::TacticTargetEffectKind(tactic.category);
    // A category without an effect animation has no sound either, since this leaves before the
    // sound call.
    if (effect < 0) return;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t target = targets[static_cast<std::size_t>(i)];
        int32_t x = 0, y = 0;
        if (Target().IsPlayerControlledUnit(target) && shown.UnitScreenPosition(target, x, y))
            shown.PlayEffectAt(x, y, effect, 0);
    }
    // Played once at the user, even if no target got an animation; category 3 plays sound 183.
    shown.PlayUnitSe(unit, kTargetSeBase + tactic.category);
}

// Builds everything the cut-in shows and notes what has to be given back. A picture that is
// missing or cannot be claimed is logged and left out, and the rest of the cut-in still runs.
void CBtlDirectionSenpou::BuildCutIn() {
    IBtlDirectionPresentation& shown = Shown();
    const int32_t W = shown.ScreenWidth(), H = shown.ScreenHeight();
    shown.ShowBattleWindows(false);
    shown.StepFrame();
    shown.PushCutInLayer();
    layerPushed = 1;
    // The voice is only played later, when the band opens.
    shown.PreloadTacticVoice(unit);
    // The tactic picture into work surface 1 (the band reads it every frame).
    const int32_t pictureId = timeline::TacticPictureId(tactic.category, playerSide != 0);
    if (pictureId < 0) {
        GetErrLog().Writef("tactic cut-in: tactic %d has no picture category (%d)\n", tactic.id, tactic.category);
    } else if (!shown.ClaimWorkSurface()) {
        GetErrLog().Writef("tactic cut-in: work surface 1 is busy; the band goes without picture %d\n", pictureId);
    } else {
        workClaimed = 1;
        picture = shown.BuildCutInPart({CutInArt::WorkPicture, 0, pictureId, unit, timeline::kTacticBandW,
                                        timeline::kTacticBandH, 0});
    }
    // The light the band scrolls (its set stays loaded while the part stands).
    light = shown.BuildCutInPart({CutInArt::SetImage, kLightSet, kLightImage, unit, 0, 0, 0});
    // The band: a closed line at the right edge, redrawn in place once it opens;
    // the build's redraw puts the picture in and draws the texts into their rows.
    band = shown.BuildCutInPart({CutInArt::Blank, 0, 0, unit, timeline::kTacticBandW, timeline::kTacticBandSurfaceH,
                                 kBandPriority});
    // The build flag is set here alone; later redraws only change the light and the alpha of the
    // texts.
    RedrawBand(false, true);
    const CutInRect line = timeline::TacticBandRect(0, true);
    // x = W puts the line just past the right edge, out of sight until kBandSlide moves it in.
    PlaceBand(line, W, (H - line.h) / 2);
    BuildOfficerBannerForUnit(unit);
    DimBattleScreen();
    shown.PlayBattleSe(kTacticStartSe);
    holdsResources = 1;
}

// The band goes before the light and the picture it draws from, and the work surface is released
// only after the picture. Each handle and flag is reset, so a second call frees nothing twice.
void CBtlDirectionSenpou::FreeCutIn() {
    IBtlDirectionPresentation& shown = Shown();
    // The banner (plate, then portrait), the band, the light, the picture, the claim, the layer.
    FreeOfficerBanner();
    for (CutInPart* p : {&band, &light, &picture}) {
        if (*p != kNoCutInPart) shown.FreeCutInPart(*p);
        *p = kNoCutInPart;
    }
    if (workClaimed) shown.ReleaseWorkSurface();
    workClaimed = 0;
    if (layerPushed) shown.PopCutInLayer();
    layerPushed = 0;
    holdsResources = 0;
}

// The pose is updated even without a part, so callers need no check of their own.
void CBtlDirectionSenpou::SetAlpha(CutInPart part, CutInPose& pose, int32_t alpha) {
    pose.alpha = timeline::ClampByte(alpha);
    if (part != kNoCutInPart) Shown().PlaceCutInPart(part, pose);
}

// Sets only x, from the clock and a limit in milliseconds. The portrait and plate states pass
// INT64_MAX, the later ones the time at which they end, such as 830 for the slide.
void CBtlDirectionSenpou::PlacePortrait(int64_t limit) {
    if (portraitPart == kNoCutInPart) return;
    int32_t w = 0, h = 0;
    Shown().CutInPartSize(portraitPart, w, h);
    portraitPose_.x = timeline::TacticPortraitX(elapsedMs, limit, Shown().ScreenWidth(), w, playerSide != 0);
    Shown().PlaceCutInPart(portraitPart, portraitPose_);
}

void CBtlDirectionSenpou::PlaceBand(const CutInRect& rect, int32_t x, int32_t y) {
    bandPose_.src = rect;
    // The size follows the source rectangle, so a partly open band is cropped and not stretched.
    bandPose_.w = rect.w;
    bandPose_.h = rect.h;
    bandPose_.x = x;
    bandPose_.y = y;
    bandPose_.alpha = 255;
    bandPose_.shown = true;
    if (band != kNoCutInPart) Shown().PlaceCutInPart(band, bandPose_);
}

// Centres by the current size of the rectangle, so the band opens and closes evenly about the
// middle of the screen.
void CBtlDirectionSenpou::PlaceBandCentred(bool opening) {
    const CutInRect rect = timeline::TacticBandRect(elapsedMs, opening);
    PlaceBand(rect, (Shown().ScreenWidth() - rect.w) / 2, (Shown().ScreenHeight() - rect.h) / 2);
}

// The band drawn again in place: the picture, the light, and the texts in
// the states that show them.
void CBtlDirectionSenpou::RedrawBand(bool texts, bool build) {
    if (band == kNoCutInPart) return;
    CutInRedrawArgs args;
    args.kind = CutInRedraw::TacticBand;
    args.a = tactic.id;
    args.b = timeline::TacticLightOffset(elapsedMs, playerSide != 0);
    args.c = texts ? timeline::TacticTextAlpha(elapsedMs) : 0;
    // Bit 0 marks the other side, and the build adds the flag for the texts.
    args.d = (playerSide ? 0 : 1) | (build ? timeline::kTacticRedrawTexts : 0);
    Shown().RedrawCutInPart(band, args);
}

// The times below count from the end of the build and not from each state's start: 430 means the
// portrait state lasts 280 ms after the 150 ms of the first. An update moves on by one state at
// most, so a long tick still passes through each state in turn.
int32_t CBtlDirectionSenpou::Update(int32_t* elapsed) {
    if (!presentable) return 0;
    elapsedMs += elapsed ? static_cast<uint32_t>(std::max(0, *elapsed)) : 0u;
    IBtlDirectionPresentation& shown = Shown();
    const int32_t W = shown.ScreenWidth(), H = shown.ScreenHeight();
    const int64_t t = elapsedMs;
    const bool first = started == 0;
    started = 1;
    // Moves to the next state; its first tick comes with the next frame.
    auto next = [this](int32_t s) {
        state = s;
        // Clearing the flag makes the next Update see a first tick, on which the states do their
        // one-time setup.
        started = 0;
    };
    switch (state) {
    case kBuild:
        if (first) {
            BuildCutIn();
            // Time counted up to and including the build is dropped, so the timeline starts at 0
            // with everything ready.
            elapsedMs = 0;
        } else if (t >= 150) {
            next(kPortraitIn);
        }
        return 1;
    case kPortraitIn:
        if (first && portraitPart != kNoCutInPart) {
            int32_t w = 0, h = 0;
            shown.CutInPartSize(portraitPart, w, h);
            portraitPose_ = CutInPose{};
            portraitPose_.x = (W - w) / 2;
            portraitPose_.y = (H - h) / 2 - 38;
            portraitPose_.shown = true;
            portraitPose_.alpha = 0;
        }
        portraitPose_.alpha = timeline::TacticPortraitAlpha(t);
        PlacePortrait(INT64_MAX);
        if (t >= 430) {
            // Sets the full value outright, because a late tick should not leave the fade short of
            // its end.
            SetAlpha(portraitPart, portraitPose_, 255);
            next(kPlateIn);
        }
        return 1;
    case kPlateIn:
        if (first && platePart != kNoCutInPart) {
            int32_t w = 0, h = 0;
            shown.CutInPartSize(platePart, w, h);
            platePose_ = CutInPose{};
            // The plate stands clear of the middle by 156 on its side's half. On a screen 1024
            // wide a plate 300 wide starts at 56 for the player's side and at 668 for the other.
            platePose_.x = playerSide ? W / 2 - 156 - w : W / 2 + 156;
            platePose_.y = H / 2 + 125;
            platePose_.shown = true;
        }
        platePose_.alpha = timeline::TacticPlateAlpha(t);
        if (platePart != kNoCutInPart) shown.PlaceCutInPart(platePart, platePose_);
        PlacePortrait(INT64_MAX);
        if (t >= 710) {
            if (portraitPart != kNoCutInPart) {
                int32_t w = 0, h = 0;
                shown.CutInPartSize(portraitPart, w, h);
                // The portrait moves 280 off the centre, to the left for the player's side and to
                // the right for the other.
                portraitPose_.x = (W - w) / 2 + (playerSide ? -280 : 280);
                portraitPose_.alpha = 255;
                shown.PlaceCutInPart(portraitPart, portraitPose_);
            }
            SetAlpha(platePart, platePose_, 255);
            next(kBandSlide);
        }
        return 1;
    case kBandSlide:
        PlacePortrait(830);
        // The first tick leaves the line where the build put it, off the right edge; it moves from
        // the second on.
        if (!first) {
            const CutInRect line = timeline::TacticBandRect(t, true);
            PlaceBand(line, timeline::TacticBandSlideX(t, W, line.w), (H - line.h) / 2);
        }
        if (!first && t >= 830) {
            PlaceBandCentred(true);
            next(kBandOpen);
        }
        return 1;
    case kBandOpen:
        PlacePortrait(1030);
        if (first) {
            // The sound and the voice belong to the first tick, so they play once, before the band
            // starts to open.
            shown.PlayBattleSe(kTacticOpenSe);
            shown.PlayTacticVoice(unit);
            return 1;
        }
        PlaceBandCentred(true);
        RedrawBand(false);
        if (t >= 1030) {
            PlaceBandCentred(true);
            next(kTextsIn);
        }
        return 1;
    case kTextsIn:
        PlacePortrait(1270);
        if (first) return 1;
        RedrawBand(true);
        if (t >= 1270) next(kHold);
        return 1;
    case kHold:
        PlacePortrait(3270);
        if (first) return 1;
        RedrawBand(true);
        if (t >= 3270) next(kBandClose);
        return 1;
    // The texts are still redrawn while the band shrinks, so they stay on it until it is shut.
    case kBandClose:
        PlaceBandCentred(false);
        RedrawBand(true);
        if (t >= 3390) {
            PlaceBandCentred(false);
            next(kClosed);
        }
        return 1;
    case kClosed:
        // A pause of 100 ms after the band has closed, before anything is freed.
        if (t >= 3490) next(kStepClosingState);
        return 1;
    case kStepClosingState:
        return Close();
    default:
        return 0;
    }
}

// The closing: the cut-in let go, the dimming's unwind waited for (1000 ms at
// most), then the target effects when a target stands on the screen, and
// 1000 ms later the tactic applies.
int32_t CBtlDirectionSenpou::Close() {
    IBtlDirectionPresentation& shown = Shown();
    started = 0;
    // Done once, though this state is entered on several ticks. The time is kept as the start of
    // the wait below, and two frames are stepped after the cut-in's parts are gone.
    if (!closingStarted) {
        closingStarted = 1;
        closingAtMs = elapsedMs;
        if (holdsResources) {
            FreeCutIn();
            shown.StepFrame();
            shown.StepFrame();
        }
    }
    if (!closingWaitCapped && shown.ScreenEffectRunning(0)) {
        if (elapsedMs - closingAtMs < kClosingWaitCapMs) return 1;
        if (!closingWaitCapped)
            GetErrLog().Writef("tactic cut-in: screen effect 0 still running after %u ms; closing without it\n",
                               static_cast<unsigned>(kClosingWaitCapMs));
        // Once the cap is reached the wait is not taken up again, even if the effect still runs on
        // later ticks.
        closingWaitCapped = 1;
    }
    // Asked on each tick that gets past the wait: with no target in view the tactic applies at
    // once, also when the last one leaves the screen while the effects play.
    if (!TargetOnScreen()) {
        Finish();
        return 0;
    }
    if (!effectsDone) {
        shown.ShowUnitMarkers(false);
        markersHidden = 1;
        PlayTacticTargetEffects();
        elapsedMs = 0;
        // Must be reset together with the clock. The difference above is unsigned, so an old value
        // such as 3490 against a clock of 0 would wrap to a huge wait and trip the cap.
        closingAtMs = 0;
        return 1;
    }
    if (elapsedMs >= kTargetEffectsMs) {
        Finish();
        return 0;
    }
    return 1;
}

// The markers come back before the tactic applies, and the battle view and the camera after it.
void CBtlDirectionSenpou::Finish() {
    if (markersHidden) Shown().ShowUnitMarkers(true);
    markersHidden = 0;
    Apply();
    RestoreBattleView();
    Shown().ClearCameraLock();
}

// Gives back what is still held when the step is dropped midway, and does not apply the tactic.
// After a normal end the flags are already 0 and nothing happens.
void CBtlDirectionSenpou::Release() {
    if (holdsResources) FreeCutIn();
    if (markersHidden) Shown().ShowUnitMarkers(true);
    markersHidden = 0;
    holdsResources = 0;
}

// --- the secret plan's movie --------------------------------------------------------------------

int32_t CBtlDirectionHisaku::Update(int32_t* elapsed) {
    // Leaves before the camera is locked, so an unpresentable plan has nothing to undo.
    if (!presentable) return 0;
    elapsedMs += elapsed ? static_cast<uint32_t>(std::max(0, *elapsed)) : 0u;
    IBtlDirectionPresentation& shown = Shown();
    const bool player = Target().IsPlayerSide(side);
    if (state == 1) {
        shown.SetCameraLock(true);
        shown.PlayBattleSe(kPlanSe);
        shown.PlayMusic(player ? kPlanMusicPlayer : kPlanMusicOther);
        // One state a tick: the sound and the music start in this one, the movie comes with the
        // next. The clock decides nothing here.
        state = 9;
        return 1;
    }
    if (state == 9) {
        shown.ShowBattleWindows(false);
        StepMovieRequest movie;
        movie.plan = planId;
        movie.playerSide = player;
        movie.ordinaryBattle = Target().BattleKind() == 0;
        // Battles of kind 1 and 2 show the movie without letting it be skipped.
        movie.skippable = Target().BattleKind() != 1 && Target().BattleKind() != 2;
        movie.side = side;
        movieSkipped = shown.PlayStepMovie(movie) ? 0 : 1;
        if (movieSkipped)
            GetErrLog().Writef("secret plan %d: its movie could not be opened; the plan applies without it\n", planId);
        // The windows come back whether or not the movie could be opened.
        shown.ShowBattleWindows(true);
        state = kStepClosingState;
        return 1;
    }
    // Reached in the tick after the movie. The plan applies here in either case, since a failed
    // movie only sets movieSkipped.
    shown.SetCameraLock(false);
    Apply();
    RestoreBattleView();
    return 0;
}

}  // namespace battle
