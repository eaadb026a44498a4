/*
 * Turns the duel's plain values into what the window shows: picture, movie and segment numbers,
 * life bar frames, lamp effects and the closing. Apart from the draw counter, nothing is
 * remembered here, so the caller keeps the motion and lamp state and passes them back in. A life
 * change goes through MakeLifeBarMotion once and then LifeBarAt for each frame. A lamp update is
 * computed against the old state and then applied to it, otherwise the same lamps would count as
 * newly lit again.
 */
#include "battle/screen/duel/DuelShowTables.h"

#include <algorithm>
#include <cstdlib>

#include "battle/core/BattleRandom.h"

namespace battle::screen {

namespace {

// The presentation's draws carry this key after the caller's, so they never
// coincide with a rule's draw of the same keys.
constexpr int32_t kPresentationDrawKey = 0x5D0E;
uint64_t g_presentationDraws = 0;

// Segments per outcome code: played and awaited, then the reaction started.
constexpr std::array<int32_t, 16> kOutcomeSegment{10, 8, 6, 11, 9, 7, 10, 11, 8, 6, 9, 7, 8, 6, 9, 7};
constexpr std::array<int32_t, 16> kReactionSegment{15, 15, 15, 14, 14, 14, 13, 12, 13, 12, 13, 12, 13, 12, 13, 12};
// Below this sum a play counts as a weak one.
constexpr int32_t kWeakPlaySum = 10;

constexpr int32_t LampCentreX(int32_t role, int32_t kind) { return kLampX[static_cast<std::size_t>(role * 3 + kind)] + kLampSize / 2; }
constexpr int32_t kLampCentreY = kLampY + kLampSize / 2;
constexpr int32_t kLampEffectPriority = 0x30005, kBonusGlowPriority = 0x30002;

}  // namespace

// Two men give 3, a man against a woman 2, a woman against a man 1, two women 0.
int32_t GetDuelistPairIndex(bool haveA, int32_t sexA, bool haveB, int32_t sexB) {
    if (!haveA || !haveB || sexA < 0 || sexA > 1 || sexB < 0 || sexB > 1) return -1;
    return 3 - 2 * sexA - sexB;
}

int32_t DuelPairPictureId(int32_t pairIndex, DuelPairPicture which) {
    if (pairIndex < 0 || pairIndex > 3) return -1;
    // Two men (pair 3) with side A winning: 452 + 12 + 2 = 466.
    return kDuelPairPictureBase + 4 * pairIndex + which;
}

int32_t DuelMovieIndex(int32_t pairIndex) { return pairIndex < 0 || pairIndex > 3 ? -1 : 12 - pairIndex; }

int32_t DuelPresentationDraw(int32_t n, int32_t k1, int32_t k2) {
    ++g_presentationDraws;
    return BattleRandom(n, k1, k2, kPresentationDrawKey, 0);
}

uint64_t DuelPresentationDraws() { return g_presentationDraws; }

// The larger life change decides first: codes 0..2 when a is larger, 3..5 when b is, each split
// into special move, ordinary play and weak play. Equal changes give 6 or 7 for a special move,
// p's checked first, and 8..15 otherwise.
int32_t GetExchangeOutcomeCode(const SingleCombatPlay& p, const SingleCombatPlay& q, int32_t a, int32_t b) {
    const int32_t sp = SumPlayStrength(p), sq = SumPlayStrength(q);
    const bool pMove = p.special != kNoCard, qMove = q.special != kNoCard;
    if (a > b) return pMove ? 0 : sp < kWeakPlaySum ? 2 : 1;
    if (a < b) return qMove ? 3 : sq < kWeakPlaySum ? 5 : 4;
    if (pMove) return 6;
    if (qMove) return 7;
    // Only q's sum sets the weak bit, which picks the odd code of each pair: sums 12 and 8 give 8
    // + 1 = 9.
    const int32_t weak = sq < kWeakPlaySum ? 1 : 0;
    if (sp > sq) return 8 + weak;
    if (sp < sq) return 10 + weak;
    return (DuelPresentationDraw(1, a, b) != 0 ? 12 : 14) + weak;
}

int32_t OutcomeMovieSegment(int32_t code) {
    return code >= 0 && code < 16 ? kOutcomeSegment[static_cast<std::size_t>(code)] : -1;
}

int32_t OutcomeReactionSegment(int32_t code) {
    return code >= 0 && code < 16 ? kReactionSegment[static_cast<std::size_t>(code)] : -1;
}

int32_t ClashSound(uint32_t nowMs) { return DuelPresentationDraw(1, static_cast<int32_t>(nowMs), 0) != 0 ? 51 : 50; }

int32_t ClampDuelLife(int32_t life) { return std::clamp(life, 0, kDuelLifeMax); }

// From 200 to 180: difference 20, overshoot 12, length 600 ms. The length stops growing at a
// difference of 50. Clamping comes first, so a change wholly outside 0..200 counts as none and
// stays silent.
LifeBarMotion MakeLifeBarMotion(int32_t oldLife, int32_t newLife) {
    LifeBarMotion m;
    m.from = ClampDuelLife(oldLife);
    m.to = ClampDuelLife(newLife);
    m.difference = std::abs(m.to - m.from);
    m.overshoot = m.difference / 10 + 10;
    m.lengthMs = static_cast<uint32_t>(std::min(750, 500 + 5 * m.difference));
    m.sounded = m.difference != 0;
    return m;
}

LifeBarFrame LifeBarAt(const LifeBarMotion& m, uint32_t t) {
    LifeBarFrame f;
    // This also catches a motion of length 0, which would otherwise divide by zero below.
    if (t >= m.lengthMs) {
        f.bar = m.to;
        f.marker = m.to;
        f.done = true;
        return f;
    }
    // The running value goes from e before the old value to e past the new one.
    const int32_t dir = m.to >= m.from ? 1 : -1;
    const int32_t start = m.from - dir * m.overshoot, end = m.to + dir * m.overshoot;
    // The 64-bit step keeps the product signed; in 32 bits the unsigned t would make a falling
    // bar's negative span wrap. For 200 to 180 the run goes from 212 to 168 and stands at 190
    // after 300 ms.
    const int64_t run = start + (int64_t{end} - start) * t / m.lengthMs;
    const int32_t v = static_cast<int32_t>(std::clamp<int64_t>(run, 0, kDuelLifeMax));
    const int32_t lo = std::min(m.from, m.to), hi = std::max(m.from, m.to);
    f.bar = std::clamp(v, lo, hi);
    f.marker = v;
    if (!m.sounded) return f;
    // Fully opaque between the two values, fading over the overshoot beyond them.
    const int32_t beyond = v < lo ? lo - v : v > hi ? v - hi : 0;
    // In that example the run is at 172 after 550 ms: the bar rests at 180, the marker is 8 beyond
    // it, and alpha is 255 - 170 = 85.
    f.markerAlpha = static_cast<uint8_t>(std::max(0, 255 - 255 * beyond / std::max(1, m.overshoot)));
    return f;
}

// A role whose bonus is lit is left alone, and so is one with no new lamp. A completing role gets
// one effect at its middle lamp instead of one per lamp, so the six effect slots always suffice.
KindLampUpdate ComputeKindLampUpdate(const std::array<std::array<int32_t, 3>, 2>& kindUsed, const KindLampState& s) {
    KindLampUpdate u;
    bool litWithoutCompleting = false, completed = false;
    for (int32_t role = 0; role < 2; ++role) {
        const std::size_t r = static_cast<std::size_t>(role);
        if (s.bonusLit[r]) continue;
        bool any = false, all = true;
        for (int32_t k = 0; k < 3; ++k) {
            const bool used = kindUsed[r][static_cast<std::size_t>(k)] != 0;
            all = all && used;
            u.newlyLit[r][static_cast<std::size_t>(k)] = used && !s.litShown[r][static_cast<std::size_t>(k)];
            any = any || u.newlyLit[r][static_cast<std::size_t>(k)];
        }
        if (!any) continue;
        u.anything = true;
        if (all) {
            u.completes[r] = true;
            completed = true;
            u.effects[static_cast<std::size_t>(u.effectCount++)] =
                {kEffectRoleComplete, LampCentreX(role, 1), kLampCentreY, kLampEffectPriority};
            continue;
        }
        litWithoutCompleting = true;
        for (int32_t k = 0; k < 3; ++k)
            if (u.newlyLit[r][static_cast<std::size_t>(k)])
                u.effects[static_cast<std::size_t>(u.effectCount++)] =
                    {kEffectLampLit, LampCentreX(role, k), kLampCentreY + 3, kLampEffectPriority};
    }
    // Each sound is queued at most once even when both roles qualify, the lamp sound ahead of the
    // completion sound.
    if (litWithoutCompleting) u.sounds[static_cast<std::size_t>(u.soundCount++)] = kSoundLampLit;
    if (completed) u.sounds[static_cast<std::size_t>(u.soundCount++)] = kSoundRoleComplete;
    return u;
}

LampEffect BonusGlowEffect(int32_t role) { return {kEffectBonusGlow, LampCentreX(role & 1, 1), kLampCentreY + 3, kBonusGlowPriority}; }

void ApplyKindLampUpdate(const KindLampUpdate& u, KindLampState& s) {
    for (std::size_t r = 0; r < 2; ++r) {
        for (std::size_t k = 0; k < 3; ++k) s.litShown[r][k] = s.litShown[r][k] || u.newlyLit[r][k];
        s.bonusLit[r] = s.bonusLit[r] || u.completes[r];
    }
}

// Falls from 96 to the neutral 64; after 150 ms it is 80. Later times hold the end value.
int32_t NewlyLitLevel(uint32_t t) {
    const int32_t c = static_cast<int32_t>(std::min(t, kLampGrowMs));
    return 64 + 32 * (300 - c) / 300;
}

LampLook LampGrowthAt(uint32_t t) {
    const int32_t c = static_cast<int32_t>(std::min(t, kLampGrowMs));
    LampLook l;
    l.scale1000 = 1000 + 500 * c / 300;
    l.alpha = static_cast<uint8_t>(255 - 255 * c / 300);
    l.level = 0x60;
    return l;
}

// At t = 1350 the second pulse is 300 ms old, giving scale 1250 and alpha 128.
LampLook LampPulseAt(uint32_t t) {
    const int32_t c = static_cast<int32_t>(t % kLampPulseMs);
    LampLook l;
    if (c >= static_cast<int32_t>(kLampPulseGrowMs)) {
        l.alpha = 0;
        return l;
    }
    l.scale1000 = 1000 + 500 * c / 600;
    l.alpha = static_cast<uint8_t>(255 - 255 * c / 600);
    return l;
}

// At scale 1500 the size is 36 and the growth 12, so role 0's lamps start at x 208, 252 and 296,
// all at y 30.
LampRect GrownLampRect(int32_t role, int32_t kind, int32_t scale1000) {
    const int32_t x = kLampX[static_cast<std::size_t>((role & 1) * 3 + std::clamp(kind, 0, 2))];
    const int32_t size = kLampSize * scale1000 / 1000, grow = size - kLampSize;
    const int32_t y = kLampY - grow / 2;
    if (kind == 0) return {x - grow, y, size, size};
    if (kind == 2) return {x, y, size, size};
    return {x - grow / 2, y, size, size};
}

// Lives -3 and 40 with pair 3 give sepia role 0, winner 1, knockdown segment 16, picture 465 and
// result segment 19. A life of exactly 0 brings no knockdown segment, and side A's is taken when
// both are negative.
DuelClosing MakeDuelClosing(int32_t lifeA, int32_t lifeB, int32_t pairIndex) {
    DuelClosing c;
    if (lifeA != lifeB) {
        c.sepiaRole = lifeA < lifeB ? 0 : 1;
        c.winnerRole = 1 - c.sepiaRole;
    }
    c.knockdownSegment = lifeA < 0 ? kSegKnockdownA : lifeB < 0 ? kSegKnockdownB : -1;
    const DuelPairPicture pic = c.winnerRole == 0 ? kPairAWon : c.winnerRole == 1 ? kPairBWon : kPairDraw;
    c.resultPicture = DuelPairPictureId(pairIndex, pic);
    c.resultSegment = c.winnerRole == 0 ? kSegAWon : c.winnerRole == 1 ? kSegBWon : kSegDraw;
    c.silenceMusic = c.winnerRole == 0;
    return c;
}

}  // namespace battle::screen
