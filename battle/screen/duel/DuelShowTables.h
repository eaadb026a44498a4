// The numbers behind the duel's presentation: which movie and pictures the
// two leaders' sexes choose, the outcome code of an exchange and the movie
// segments it plays, the life bar's motion, the kind lamps' update and pulse,
// and the closing's steps. Plain functions of the duel's values, so the
// window draws what they say and the tests read them without a display.
//
// The presentation's own random draws (the clash sound, the choice between
// two drawn-round codes) are keyed draws counted apart from the duel rules'
// draws; they never change what the battle draws.
#pragma once

#include <array>
#include <cstdint>

#include "battle/duel/SingleCombatRules.h"

namespace battle::screen {

// ---- pictures and movies by the leaders' sexes (0 man, 1 woman) ----------------------------

inline constexpr int32_t kDuelPairPictureBase = 452;  // four pictures per pair index
inline constexpr int32_t kDuelHelpPicture = 672;
// The four pictures of a pair: the still, side B won, side A won, a draw.
enum DuelPairPicture : int32_t { kPairStill = 0, kPairBWon = 1, kPairAWon = 2, kPairDraw = 3 };

// 3 - 2 x sex of A - sex of B; -1 when a leader is missing or a sex lies outside 0..1.
int32_t GetDuelistPairIndex(bool haveA, int32_t sexA, bool haveB, int32_t sexB);
// The picture of a pair, -1 without a pair.
int32_t DuelPairPictureId(int32_t pairIndex, DuelPairPicture which);
// The single-combat movie 9..12 (12 - 2 x [A is a man] - [B is a man]); -1 without a pair.
int32_t DuelMovieIndex(int32_t pairIndex);

// ---- the exchange ----------------------------------------------------------------------------

// The presentation's keyed draw, a value 0..n; it counts in DuelPresentationDraws.
int32_t DuelPresentationDraw(int32_t n, int32_t k1, int32_t k2);
uint64_t DuelPresentationDraws();

// 0..15 from the two plays and their life changes (side A's play p, side B's q).
int32_t GetExchangeOutcomeCode(const SingleCombatPlay& p, const SingleCombatPlay& q, int32_t changeA,
                               int32_t changeB);
// The movie segment an outcome plays and awaits, and the reaction segment that follows it.
int32_t OutcomeMovieSegment(int32_t code);
int32_t OutcomeReactionSegment(int32_t code);
// The clash sound of an exchange at the given millisecond clock: 50, or 51.
int32_t ClashSound(uint32_t nowMs);

// The movie segments the window plays outside the exchange.
enum DuelMovieSegment : int32_t {
    kSegIntro = 0,
    kSegPortraits = 1,
    kSegControls = 2,
    kSegRoundStart = 3,
    kSegKnockdownA = 16,
    kSegKnockdownB = 17,
    kSegAWon = 18,
    kSegBWon = 19,
    kSegDraw = 20,
    kSegExchange = 23,
};
// The longest wait on one movie segment; a movie that overruns it is abandoned.
inline constexpr uint32_t kDuelMovieWaitMs = 10000;

// ---- the life bar ------------------------------------------------------------------------------

inline constexpr int32_t kDuelLifeMax = 200;
inline constexpr int32_t kLifeBarSound = 146;
int32_t ClampDuelLife(int32_t life);

// One step of the life bar from old to new (both clamped for display).
struct LifeBarMotion {
    int32_t from = 0, to = 0;
    int32_t difference = 0;  // |to - from|
    int32_t overshoot = 0;   // difference / 10 + 10
    uint32_t lengthMs = 0;   // min(750, 500 + 5 x difference)
    bool sounded = false;    // sound 146 and the travelling marker (a change of 0 has neither)
};
LifeBarMotion MakeLifeBarMotion(int32_t oldLife, int32_t newLife);
// The state t ms into the motion: the value the bar shows (it follows the
// running value only between from and to), the marker's value and alpha.
struct LifeBarFrame {
    int32_t bar = 0;
    int32_t marker = 0;
    uint8_t markerAlpha = 0;
    bool done = false;
};
LifeBarFrame LifeBarAt(const LifeBarMotion& m, uint32_t t);

// ---- the kind lamps ----------------------------------------------------------------------------

// Lamp places: side A's role 0 on the left, side B's role 1; kinds 0..2.
inline constexpr std::array<int32_t, 2 * 3> kLampX{220, 258, 296, 704, 742, 780};
inline constexpr int32_t kLampY = 36, kLampSize = 24;
inline constexpr int32_t kLampBase[3] = {3902, 3904, 3906};
inline constexpr int32_t kLampLit[3] = {3901, 3903, 3905};
inline constexpr int32_t kLampBonus[3] = {3923, 3924, 3925};
inline constexpr int32_t kEffectLampLit = 73, kEffectRoleComplete = 71, kEffectBonusGlow = 72;
inline constexpr int32_t kSoundLampLit = 148, kSoundRoleComplete = 147, kSoundBonusGlow = 149;
inline constexpr uint32_t kLampGrowMs = 300;
inline constexpr uint32_t kLampPulseMs = 1050, kLampPulseGrowMs = 600;

// What is lit per role: the lit lamps shown and whether the bonus is lit.
struct KindLampState {
    std::array<std::array<bool, 3>, 2> litShown{};
    std::array<bool, 2> bonusLit{};
};
struct LampEffect {
    int32_t kind = 0;
    int32_t x = 0, y = 0;  // centre, relative to the window
    int32_t priority = 0;
};
// One round start's update: what lights, what completes, the effects and sounds in order.
struct KindLampUpdate {
    std::array<std::array<bool, 3>, 2> newlyLit{};
    std::array<bool, 2> completes{};
    int32_t effectCount = 0;
    std::array<LampEffect, 6> effects{};  // played at once (71 or 73)
    int32_t soundCount = 0;
    std::array<int32_t, 2> sounds{};      // 148 and / or 147
    bool anything = false;
};
KindLampUpdate ComputeKindLampUpdate(const std::array<std::array<int32_t, 3>, 2>& kindUsed, const KindLampState& s);
// After the 300 ms growth: the completing roles' glow effect (72) at its middle lamp.
LampEffect BonusGlowEffect(int32_t role);
// Applies an update to the lamp state (lit lamps shown, bonus lit).
void ApplyKindLampUpdate(const KindLampUpdate& u, KindLampState& s);

// A growing lamp's look t ms into the growth or the pulse: size factor x 1000,
// alpha and colour multiplier level per channel (0x40 neutral).
struct LampLook {
    int32_t scale1000 = 1000;
    uint8_t alpha = 255;
    int32_t level = 0x40;
};
// A newly lit lamp's colour level 64 + 32 x (300 - t) / 300; the base lamp under it
// grows 1.0 -> 1.5 while fading out.
int32_t NewlyLitLevel(uint32_t t);
LampLook LampGrowthAt(uint32_t t);
// The bonus pulse, t ms from the pulse clock: 600 ms growing and fading, 450 ms invisible.
LampLook LampPulseAt(uint32_t t);
// The rectangle of a lamp grown by scale1000 / 1000: the left lamp (kind 0) grows
// towards the left, the middle one evenly, the right one towards the right.
struct LampRect {
    int32_t x, y, w, h;
};
LampRect GrownLampRect(int32_t role, int32_t kind, int32_t scale1000);

// ---- the round winner and the closing --------------------------------------------------------

inline constexpr int32_t kEffectRoundWinner = 29, kSoundRoundWinner = 133;
inline constexpr int32_t kEffectMoveReady = 30, kSoundMoveReady = 144;
inline constexpr uint32_t kRoundWinnerGrowMs = 500;
inline constexpr int32_t kSoundAWon = 127;
inline constexpr uint32_t kClosingStillMs = 5000;

// The closing of a duel from both sides' lives (A first).
struct DuelClosing {
    int32_t sepiaRole = -1;        // 0 side A's portrait, 1 side B's, -1 equal lives
    int32_t knockdownSegment = -1;  // 16, 17, or -1
    int32_t resultPicture = -1;     // -1 without a pair
    int32_t resultSegment = kSegDraw;
    int32_t winnerRole = -1;        // -1 a draw
    bool silenceMusic = false;      // side A won: music volume 0 and sound 127
};
DuelClosing MakeDuelClosing(int32_t lifeA, int32_t lifeB, int32_t pairIndex);

}  // namespace battle::screen
