/*
 * Turns the millisecond clock into the picture a short duel scene shows at that moment. Begin
 * starts the banner; Frame then moves the phase and round forward to the time given and fills a
 * SimpleDuelFrame. FillSettled gives the state the earlier phases left, and FillPhase or FillRound
 * lays the current motion over it. OnClick draws nothing: it sets flags that later Frame calls act
 * on. The sound, effect and sepia latches live in the object, so filling a round changes state,
 * while filling another phase does not.
 */
#include "battle/screen/duel/SimpleDuelTimeline.h"

#include <algorithm>

namespace battle::screen {

namespace {

constexpr int32_t kLifeMax = 200, kLifeStart = 100;
// The banner fades in over 240 ms, out over the last 200; it slides 428 pixels in.
constexpr int32_t kBannerInMs = 240, kBannerOutFrom = 1040, kBannerSlide = 428;
constexpr int32_t kFadeMs = 200;
// A round's motion: the gauge and the marker move over 280 ms from its start.
constexpr int32_t kMotionMs = 280, kMotionStart = 80, kLastMotionStart = 230;
constexpr int32_t kSoundAt = 180, kSepiaFrom = 280;
// The marker travels 350 pixels per 100 life points.
constexpr int32_t kPixelsPer100 = 350;

// Callers may pass values past either end of a fade; the clamp stops the cast from wrapping, so
// FadeIn(300) gives 255 and not 382 cut to a byte.
uint8_t Alpha(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }

uint8_t FadeIn(uint32_t t) { return Alpha(int64_t{t} * 255 / kFadeMs); }

}  // namespace

SimpleDuelInput MakeSimpleDuelInput(int32_t sideA, int32_t sideB, int32_t rounds,
                                    const std::array<int32_t, kDuelRounds>& gain,
                                    const std::array<int32_t, kDuelRounds>& winner, const SingleCombatResult& result,
                                    int32_t slotSide0, int32_t slotSide1) {
    SimpleDuelInput in;
    in.sideA = sideA & 1;
    in.sideB = sideB & 1;
    in.rounds = std::clamp(rounds, 0, kDuelRounds);
    in.gain = gain;
    in.winner = winner;
    // The -1 of a tie is tested first, so a slot number of -1 can't match it and turn a tie into a
    // loss.
    in.loserSide = result.loser == -1 ? -1 : result.loser == slotSide0 ? 0 : result.loser == slotSide1 ? 1 : -1;
    in.decided = result.lifeDifference != 0;
    return in;
}

// The height is at least 2 because the panel opens from a band of 2 pixels. An undecided duel has
// no loser role, which also keeps the finishing effect and the sepia away.
SimpleDuelTimeline::SimpleDuelTimeline(const SimpleDuelInput& in, int32_t panelWidth, int32_t panelHeight)
    : in_(in), panelW_(std::max(0, panelWidth)), panelH_(std::max(2, panelHeight)) {
    in_.rounds = std::clamp(in_.rounds, 0, kDuelRounds);
    loserRole_ = in_.loserSide == -1 ? -1 : in_.loserSide == in_.sideA ? 0 : 1;
    if (!in_.decided) loserRole_ = -1;
}

void SimpleDuelTimeline::Begin(uint32_t nowMs) { EnterPhase(kSimpleBanner, nowMs); }

// The start passed in is the scheduled end of the phase before, not the current time, so late
// frames don't lengthen the scene.
void SimpleDuelTimeline::EnterPhase(int32_t phase, uint32_t start) {
    phase_ = phase;
    phaseStart_ = start;
    if (phase == kSimpleRounds) {
        round_ = 0;
        roundSounded_ = finishStarted_ = false;
    }
}

// For the rounds this is the length of the current round, so it changes with round_.
uint32_t SimpleDuelTimeline::PhaseLength() const {
    if (phase_ == kSimpleRounds) return round_ + 1 >= in_.rounds ? kSimpleLastRoundMs : kSimpleRoundMs;
    return phase_ >= 1 && phase_ <= kSimpleHold ? kSimplePhaseMs[static_cast<std::size_t>(phase_)] : 0;
}

// Turns the winner's side number into the loser's role. A draw (2) matches neither side, and a
// round out of range gives -1, which lets FillRound ask for the round before the first.
int32_t SimpleDuelTimeline::RoundLoserRole(int32_t k) const {
    if (k < 0 || k >= in_.rounds) return -1;
    const int32_t w = in_.winner[static_cast<std::size_t>(k)];
    if (w == in_.sideA) return 1;
    if (w == in_.sideB) return 0;
    return -1;
}

// Replays the rounds from 100 and clamps after each one, so the order matters: A winning 60 and 60
// stands at 160, then 200, and a loss of 30 leaves 170, not 190.
int32_t SimpleDuelTimeline::LifeBeforeRound(int32_t k) const {
    int32_t v = kLifeStart;
    for (int32_t j = 0; j < std::min(k, in_.rounds); ++j) {
        const int32_t loser = RoundLoserRole(j);
        const int32_t d = std::max(0, in_.gain[static_cast<std::size_t>(j)]);
        if (loser == 1) v = std::min(kLifeMax, v + d);
        if (loser == 0) v = std::max(0, v - d);
    }
    return v;
}

// The phase decides what a click does: the banner remembers it until its end, the rounds switch to
// one frame each, and the other phases show their end once and stop.
void SimpleDuelTimeline::OnClick() {
    if (endAfterFrame_ || phase_ == kSimpleOver) return;
    if (phase_ == kSimpleBanner) clickPending_ = true;
    else if (phase_ == kSimpleRounds) fastRounds_ = true;
    else endAfterFrame_ = true;
}

// An element appears settled once its own phase has passed; during that phase it gets 0 here and
// FillPhase overwrites it. Call this first, since it resets such fields.
void SimpleDuelTimeline::FillSettled(SimpleDuelFrame& f) const {
    f.phase = phase_;
    f.bannerShown = false;
    f.bandHeight = phase_ > kSimplePanelOpens ? panelH_ : f.bandHeight;
    f.panelAlpha = 255;
    f.emblemAlpha = phase_ > kSimpleEmblem ? 255 : 0;
    f.portraitAlpha = {static_cast<uint8_t>(phase_ > kSimplePortraitA ? 255 : 0),
                       static_cast<uint8_t>(phase_ > kSimplePortraitB ? 255 : 0)};
    f.platesAlpha = phase_ > kSimplePlates ? 255 : 0;
    f.gaugeShown = phase_ >= kSimplePlates;
    f.gaugeA = phase_ == kSimpleHold ? holdGauge_ : LifeBeforeRound(0);
    // A gauge of 130 puts the marker at 640 + 30 * 350 / 100 = 745.
    f.markerX = kSimpleGaugeCentreX + (f.gaugeA - kLifeStart) * kPixelsPer100 / 100;
    f.sepia = sepia_;
}

void SimpleDuelTimeline::FillPhase(SimpleDuelFrame& f, uint32_t t) const {
    FillSettled(f);
    f.t = t;
    // The cap keeps the signed value positive and the products below small, however late the
    // frame.
    const int32_t ti = static_cast<int32_t>(std::min<uint32_t>(t, 100000));
    switch (phase_) {
    case kSimpleBanner: {
        f.bannerShown = t < kSimplePhaseMs[kSimpleBanner];
        f.bannerAlpha = ti < kBannerInMs ? Alpha(int64_t{ti} * 255 / kBannerInMs)
                        : ti < kBannerOutFrom ? 255
                                              : Alpha(int64_t{1240 - ti} * 255 / 200);
        f.bannerDx = ti < kBannerInMs ? (kBannerInMs - ti) * kBannerSlide / kBannerInMs : 0;
        f.bandHeight = 2;
        f.panelAlpha = ti < kBannerOutFrom ? f.bannerAlpha : 255;
        const int32_t half = panelW_ / 2;
        // Two pieces that meet at 240 ms, giving one steady slide: for a panel 800 wide the offset
        // is 800 at 0 ms, 400 at 240 and 0 at 480.
        f.panelDx = ti < kBannerInMs       ? half + (kBannerInMs - ti) * half / kBannerInMs
                    : ti < 2 * kBannerInMs ? half * (2 * kBannerInMs - ti) / kBannerInMs
                                           : 0;
        break;
    }
    case kSimplePanelOpens:
        f.bandHeight = std::min(panelH_, static_cast<int32_t>(int64_t{ti} * (panelH_ - 2) / 400 + 2));
        break;
    case kSimpleEmblem:
        f.emblemAlpha = FadeIn(t);
        break;
    case kSimplePortraitA:
        f.portraitAlpha[0] = FadeIn(t);
        // The remaining fade time doubles as a distance, one pixel per millisecond: at 50 ms the
        // portrait stands 150 pixels left of its place with alpha 63.
        f.portraitX[0] = kSimplePortraitAX - std::max(0, kFadeMs - ti);
        break;
    case kSimplePortraitB:
        f.portraitAlpha[1] = FadeIn(t);
        f.portraitX[1] = kSimplePortraitBX + std::max(0, kFadeMs - ti);
        break;
    case kSimplePlates:
        f.platesAlpha = FadeIn(t);
        break;
    default:
        break;
    }
}

// Works for a time inside the round or at its very end; later times are held at the end. Round k
// must lie below in_.rounds, as gain is indexed with it.
void SimpleDuelTimeline::FillRound(SimpleDuelFrame& f, int32_t k, uint32_t t) {
    FillSettled(f);
    f.t = t;
    f.round = k;
    const bool last = k + 1 >= in_.rounds;
    const int32_t T = static_cast<int32_t>(last ? kSimpleLastRoundMs : kSimpleRoundMs);
    const int32_t ti = static_cast<int32_t>(std::min<uint32_t>(t, static_cast<uint32_t>(T)));
    const int32_t v = LifeBeforeRound(k);
    const int32_t d = std::max(0, in_.gain[static_cast<std::size_t>(k)]);
    const int32_t loser = RoundLoserRole(k);
    f.gaugeA = v;
    f.markerX = kSimpleGaugeCentreX + (v - kLifeStart) * kPixelsPer100 / 100;

    // The gauge and the marker move towards the round loser's side.
    const bool moves = loser != -1 && (!last || in_.decided);
    // Both starts leave room for the 280 ms motion: it ends at 360 of 570 ms, or at 510 of 720 in
    // the last round. The end picture thus holds the full change.
    const int32_t start = last ? kLastMotionStart : kMotionStart;
    if (moves && ti >= start) {
        const int32_t u = ti - start;
        // The share is the life left to move before the gauge's limit. From 180 with a gain of 50
        // won by A it is 20: the gauge stops at 200, and the marker travels 70 pixels instead of
        // 175.
        const int32_t share = loser == 1 ? kLifeMax - v : v;
        const int32_t step = std::min(d, static_cast<int32_t>(int64_t{u} * d / kMotionMs));
        const int32_t signedStep = loser == 1 ? step : -step;
        f.gaugeA = v + std::clamp(signedStep, -v, kLifeMax - v);
        const int32_t travel = std::min(d, share) * kPixelsPer100 / 100;
        const int32_t moved = static_cast<int32_t>(int64_t{std::min(u, kMotionMs)} * travel / kMotionMs);
        f.markerX += loser == 1 ? moved : -moved;
        f.markerShown = true;
        // Fades in over 40 ms and out over the last 40; at u = 260 the alpha is 128.
        f.markerAlpha = u < 40 ? Alpha(int64_t{u} * 255 / 40)
                        : u <= 240 ? 255
                        : u < kMotionMs ? Alpha(255 - int64_t{u - 240} * 255 / 40)
                                        : 0;
    }

    // The sound, and in the last round of a decided duel the finishing effect, once each.
    if (ti > kSoundAt && !roundSounded_) {
        // The latch lets the first frame past 180 ms play the sound, whichever millisecond it
        // falls on. Frame clears it for the next round.
        roundSounded_ = true;
        f.sound = last && in_.decided ? (d >= kSimpleHeavyGain ? kSimpleHeavyFinishSound : kSimpleFinishSound)
                                      : kSimpleRoundSound;
    }
    if (last && in_.decided && loserRole_ != -1 && ti > kSoundAt && !finishStarted_) {
        finishStarted_ = true;
        f.finishEffect = true;
        f.effectX = loserRole_ == 0 ? kSimpleFinishAX : kSimpleFinishBX;
        f.effectY = kSimpleFinishY;
    }
    // Kept in the member and not just in the frame, so the hold still shows the loser in sepia.
    if (last && in_.decided && loserRole_ != -1 && ti > kSepiaFrom) sepia_[static_cast<std::size_t>(loserRole_)] = true;
    f.sepia = sepia_;

    // The portraits: the side hit recoils, the other lunges.
    int32_t a = 0, b = 0;
    // Distances towards the centre: a rises to 100 and b to 50 by 40 ms, both stay until 80, and
    // both are back at 0 by 160.
    if (ti < 40) a = ti * 100 / 40, b = ti * 50 / 40;
    else if (ti < 80) a = 100, b = 50;
    else if (ti < 160) a = (160 - ti) * 100 / 80, b = (8000 - 50 * ti) / 80;
    // Until 40 ms the portrait hit in the previous round moves up from where it was left, 50
    // pixels back. At 40 ms a - 50 and b are both 50, so changing to this round's loser causes no
    // jump.
    const int32_t hit = ti >= 40 ? loser : RoundLoserRole(k - 1);
    const int32_t dispA = hit == 0 ? a - 50 : b;
    const int32_t dispB = hit == 1 ? a - 50 : b;
    f.portraitX = {kSimplePortraitAX + dispA, kSimplePortraitBX - dispB};

    // The emblem flashes while the hit lands.
    if (ti >= 80 && ti < 160) {
        // Inside this window the minimum gives 32 for both round lengths, so the colour is
        // 0x40606060 and its top byte is unchanged.
        const int32_t fl = std::min(32, (T - ti) * 32 / (T / 2));
        f.emblemColour = kSimpleNeutralColour + static_cast<uint32_t>(fl) * 0x010101u;
    }
}

// A false return leaves out untouched. The click flags are handled before the clock, so skipping
// doesn't depend on the time passed.
bool SimpleDuelTimeline::Frame(uint32_t nowMs, SimpleDuelFrame& out) {
    if (phase_ == kSimpleOver) return false;
    SimpleDuelFrame f;
    if (endAfterFrame_) {
        // The phase stands at its end for one frame; the next pass finds the scene over.
        if (phase_ == kSimpleRounds) FillRound(f, round_, PhaseLength());
        else FillPhase(f, PhaseLength());
        if (phase_ == kSimpleHold && in_.rounds > 0) f.portraitX = last_.portraitX;
        // Set after the fill, because the fill and PhaseLength both read phase_.
        phase_ = kSimpleOver;
        last_ = out = f;
        return true;
    }
    if (phase_ == kSimpleRounds && fastRounds_) {
        // Each remaining round shows its end for one frame; the hold is skipped.
        if (round_ >= in_.rounds) {
            phase_ = kSimpleOver;
            return false;
        }
        FillRound(f, round_, PhaseLength());
        // Raised after the fill, which needs the current round and its length. With three rounds
        // and a click in the second, the next two calls show the ends of rounds two and three, and
        // the third returns false.
        ++round_;
        roundSounded_ = finishStarted_ = false;
        last_ = out = f;
        return true;
    }
    // Unsigned subtraction stays right when the millisecond counter wraps past zero.
    uint32_t t = nowMs - phaseStart_;
    // One call may cross several phases: a banner begun at 1000 and a frame at 2700 enter the
    // panel phase at 2240 and the emblem phase at 2640, with t = 60.
    while (phase_ != kSimpleRounds && t >= PhaseLength()) {
        const uint32_t end = phaseStart_ + PhaseLength();
        if (phase_ == kSimpleHold) {
            phase_ = kSimpleOver;
            return false;
        }
        // Read before EnterPhase changes phase_. The remembered click then shows the opened panel
        // for one frame, and the call after that ends the scene.
        const bool skip = phase_ == kSimpleBanner && clickPending_;
        int32_t next = phase_ + 1;
        // Without rounds the rounds phase must be passed over, since filling it would read a round
        // that doesn't exist.
        if (next == kSimpleRounds && in_.rounds == 0) next = kSimpleHold;
        EnterPhase(next, end);
        t = nowMs - phaseStart_;
        if (skip) {
            endAfterFrame_ = true;
            return Frame(nowMs, out);
        }
    }
    if (phase_ == kSimpleRounds) {
        while (t >= PhaseLength()) {
            const uint32_t end = phaseStart_ + PhaseLength();
            if (round_ + 1 >= in_.rounds) {
                // The last round's end picture stays through the hold.
                SimpleDuelFrame endOfRound;
                // Filled for what outlasts it: the portrait places, the gauge and the sepia flag,
                // which is set even if no earlier frame passed 280 ms.
                FillRound(endOfRound, round_, PhaseLength());
                last_.portraitX = endOfRound.portraitX;
                holdGauge_ = endOfRound.gaugeA;
                EnterPhase(kSimpleHold, end);
                // Runs again from the top because the hold itself may already be over by now.
                return Frame(nowMs, out);
            }
            ++round_;
            roundSounded_ = finishStarted_ = false;
            phaseStart_ = end;
            t = nowMs - phaseStart_;
        }
        FillRound(f, round_, t);
    } else {
        FillPhase(f, t);
        if (phase_ == kSimpleHold && in_.rounds > 0) f.portraitX = last_.portraitX;
    }
    // The hold takes its portrait places from last_, so they pass from frame to frame.
    last_ = out = f;
    return true;
}

}  // namespace battle::screen
