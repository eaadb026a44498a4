// The simplified duel scene's timeline: after a duel fought without its window,
// one short self-running scene shows its outcome (a title banner, a panel that
// opens, the two leaders, their plates and a tug-of-war life gauge, one
// exchange per resolved round, the loser turning sepia). This file is the
// logic: the phases, their values over the clock, the rounds, the sounds and
// the skipping. SimpleDuelScene.h draws what a frame here says.
#pragma once

#include <array>
#include <cstdint>

#include "battle/duel/SingleCombatRules.h"

namespace battle::screen {

// The phases and their lengths (ms; a phase's hold included).
enum SimpleDuelPhase : int32_t {
    kSimpleBanner = 1,
    kSimplePanelOpens = 2,
    kSimpleEmblem = 3,
    kSimplePortraitA = 4,
    kSimplePortraitB = 5,
    kSimplePlates = 6,
    kSimpleRounds = 7,
    kSimpleHold = 8,
    kSimpleOver = 9,
};
inline constexpr std::array<uint32_t, 9> kSimplePhaseMs{0, 1240, 400, 400, 300, 360, 500, 0, 1300};
inline constexpr uint32_t kSimpleRoundMs = 570, kSimpleLastRoundMs = 720;

// Sounds and the finishing effect of the rounds.
inline constexpr int32_t kSimpleRoundSound = 140, kSimpleFinishSound = 110, kSimpleHeavyFinishSound = 111;
inline constexpr int32_t kSimpleHeavyGain = 100;
inline constexpr int32_t kSimpleFinishEffect = 74, kSimpleFinishEffectPriority = 0x30008;
// Where the finishing effect starts, relative to the panel: over side A's or side B's portrait.
inline constexpr int32_t kSimpleFinishAX = 348, kSimpleFinishBX = 932, kSimpleFinishY = 200;
// The gauge: 700 pixels for 0..200 from x 290; its centre (life 100) at x 640.
inline constexpr int32_t kSimpleGaugeX = 290, kSimpleGaugeY = 39, kSimpleGaugeLength = 700;
inline constexpr int32_t kSimpleGaugeCentreX = 640, kSimpleMarkerY = 44;
inline constexpr int32_t kSimplePortraitAX = 186, kSimplePortraitBX = 770, kSimplePortraitY = 58;
inline constexpr uint32_t kSimpleNeutralColour = 0x40404040u;

// The duel as the scene shows it.
struct SimpleDuelInput {
    int32_t rounds = 0;                       // resolved rounds, clamped to 0..5
    std::array<int32_t, kDuelRounds> gain{};  // life passed to round k's winner
    std::array<int32_t, kDuelRounds> winner{};  // side number of round k's winner, 2 a draw
    int32_t sideA = 0, sideB = 1;
    int32_t loserSide = -1;  // the duel's loser by side number, -1 a tie
    bool decided = false;    // the result's life difference is not 0
};
// From the duel's rounds and result; slotA and slotB are the units' slots by side number 0, 1.
SimpleDuelInput MakeSimpleDuelInput(int32_t sideA, int32_t sideB, int32_t rounds,
                                    const std::array<int32_t, kDuelRounds>& gain,
                                    const std::array<int32_t, kDuelRounds>& winner, const SingleCombatResult& result,
                                    int32_t slotSide0, int32_t slotSide1);

// Everything one frame shows (positions relative to the panel).
struct SimpleDuelFrame {
    int32_t phase = kSimpleBanner;
    uint32_t t = 0;
    int32_t round = -1;
    bool bannerShown = false;
    uint8_t bannerAlpha = 0;
    int32_t bannerDx = 0;
    int32_t bandHeight = 2;  // the panel's visible band about its middle line
    uint8_t panelAlpha = 0;
    int32_t panelDx = 0;
    uint8_t emblemAlpha = 0;
    uint32_t emblemColour = kSimpleNeutralColour;
    std::array<uint8_t, 2> portraitAlpha{};  // by role: 0 side A (left), 1 side B
    std::array<int32_t, 2> portraitX{kSimplePortraitAX, kSimplePortraitBX};
    std::array<bool, 2> sepia{};
    uint8_t platesAlpha = 0;  // the title plate, nameplates, names, labels, values
    bool gaugeShown = false;  // the gauge layers and strip sprites
    int32_t gaugeA = 100;     // side A's layer; side B's stands at 200
    bool markerShown = false;
    int32_t markerX = kSimpleGaugeCentreX;
    uint8_t markerAlpha = 0;
    int32_t sound = -1;       // played this frame, -1 none
    bool finishEffect = false;  // effect 74 starts this frame at (effectX, effectY)
    int32_t effectX = 0, effectY = kSimpleFinishY;
};

// The timeline over the millisecond clock. Begin, then per pass Frame(now):
// false when the scene has nothing more to show; after the pass's frame, a
// click sampled then goes to OnClick.
class SimpleDuelTimeline {
public:
    SimpleDuelTimeline(const SimpleDuelInput& in, int32_t panelWidth, int32_t panelHeight);
    void Begin(uint32_t nowMs);
    bool Frame(uint32_t nowMs, SimpleDuelFrame& out);
    void OnClick();
    bool Over() const { return phase_ == kSimpleOver; }
    int32_t Phase() const { return phase_; }

    // Side A's life on the gauge at round k's start (k = rounds: at the end).
    int32_t LifeBeforeRound(int32_t k) const;
    // The role (0 A, 1 B) that lost round k, -1 for a drawn round or none.
    int32_t RoundLoserRole(int32_t k) const;

private:
    uint32_t PhaseLength() const;
    void EnterPhase(int32_t phase, uint32_t start);
    void FillPhase(SimpleDuelFrame& f, uint32_t t) const;
    void FillRound(SimpleDuelFrame& f, int32_t k, uint32_t t);
    void FillSettled(SimpleDuelFrame& f) const;

    SimpleDuelInput in_;
    int32_t panelW_, panelH_;
    int32_t phase_ = kSimpleBanner;
    uint32_t phaseStart_ = 0;
    int32_t round_ = 0;
    bool clickPending_ = false;  // seen during the banner, acted on at its end
    bool endAfterFrame_ = false;  // one more frame, then over
    bool fastRounds_ = false;     // each remaining round shows one frame
    bool roundSounded_ = false, finishStarted_ = false;
    std::array<bool, 2> sepia_{};
    int32_t loserRole_ = -1;
    int32_t holdGauge_ = 100;  // the gauge the last round left
    SimpleDuelFrame last_{};
};

}  // namespace battle::screen
