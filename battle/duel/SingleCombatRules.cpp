/*
 * Runs a card duel between two units, from the check whether it may start to the final result.
 * SetupDuel clears the state and deals both hands, then RunDuel repeats PlayRound, ResolveRound
 * and EndRound until the rounds run out or one life total leads by enough. The free functions hold
 * the rules for affinity, strength weights, computer choice and exchange, and work only on the
 * tables, parameters and views passed in. Every random number goes through Roll, keyed by unit
 * values and the running drawCounter, so the order of draws is part of the outcome. Most state is
 * indexed by side 0 or 1, while kindUsed is indexed by role, with sideA first.
 */
#include "battle/duel/SingleCombatRules.h"

#include "battle/duel/DuelScreens.h"

#include <algorithm>
#include <cstdlib>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/RuleTables.h"
#include "frame/system/Log.h"
#include "battle/core/BattleRandom.h"
#include "rules/sorting/MergeSort.h"

namespace battle {

namespace {

// Counts the draws of all duels and start checks together and is not reset here, so a duel
// measures its own share as the difference between two readings.
uint64_t g_draws = 0;

// Callers rely on results from 0 to n inclusive: a pick among count candidates passes count - 1,
// and a card kind passes 2 to get 0, 1 or 2.
int32_t Roll(int32_t n, int32_t k1, int32_t k2 = 0, int32_t k3 = 0, int32_t k4 = 0) {
    ++g_draws;
    return BattleRandom(n, k1, k2, k3, k4);
}

// Wrapping 32-bit arithmetic for the draw keys.
int32_t Wrap32(int64_t v) { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

// Tests the range before reading present, so any integer may be passed as a kind.
bool ValidKind(const DuelCardTable& t, int32_t kind) { return kind >= 0 && kind < kDuelCardKinds && t.present[kind]; }

// War 89 gives nothing, 90 to 94 gives one warBonus, and 95 or more gives two.
int32_t WarBonus(const DuelParams& p, int32_t war) { return war >= 95 ? 2 * p.warBonus : war >= 90 ? p.warBonus : 0; }

// The comparator's table for MergeSortWithComparator (single-threaded, set around the call).
const DuelCardTable* g_sortTable = nullptr;
int SortCompare(void*, const void* a, const void* b) {
    return CompareSingleCombatCards(*g_sortTable, *static_cast<const DuelCard*>(a), *static_cast<const DuelCard*>(b));
}

}  // namespace

uint64_t DuelRandomDraws() { return g_draws; }

DuelParams ReadDuelParams() {
    // The ids run from 253 to 266, but 264 is not read, so strikeFactor and specialRange do not
    // continue the sequence.
    DuelParams p;
    p.troopTerm = GetAdjustParamValue(253);
    p.ownTroopTerm = GetAdjustParamValue(254);
    p.dislike = GetAdjustParamValue(255);
    p.ruler = GetAdjustParamValue(256);
    p.threshold = GetAdjustParamValue(257);
    p.chanceRange = GetAdjustParamValue(258);
    p.warTerm = GetAdjustParamValue(259);
    p.weightTop = GetAdjustParamValue(260);
    p.warBonus = GetAdjustParamValue(261);
    p.specialBonus = GetAdjustParamValue(262);
    p.specialWar = GetAdjustParamValue(263);
    p.strikeFactor = GetAdjustParamValue(265);
    p.specialRange = GetAdjustParamValue(266);
    return p;
}

DuelCardTable ReadDuelCardTable(CGameData& db) {
    DuelCardTable t;
    CSingleCombatCardElement& cards = db.GetSingleCombatCardElement();
    for (int32_t k = 0; k < kDuelCardKinds; ++k) {
        const CSingleCombatCard* c = cards.GetSingleCombatCard(static_cast<uint32_t>(k));
        // A kind without a card keeps the table's default entries, and ValidKind then decides by
        // present whether it may be used.
        if (!c) continue;
        t.present[k] = true;
        // The type is a signed 5-bit field.
        const int32_t raw = c->Get(SingleCombatCardField::cardKind) & 31;
        // Sign extension by hand: 15 stays 15, 16 becomes -16 and 31 becomes -1. A negative type
        // is later treated as having no affinity column.
        t.type[k] = raw >= 16 ? raw - 32 : raw;
        // The second index is matched against the opposing card's type, not its kind, when
        // GetCardAffinity reads this table.
        for (int32_t v = 0; v < kDuelCardKinds; ++v) t.affinity[k][v] = c->Get(SingleCombatCardField::cardValues, v);
    }
    return t;
}

// --- start check ----------------------------------------------------------------------------

int32_t DuelChanceFigure(const DuelStartContext& c, const DuelUnitView& s, const DuelUnitView& w, const DuelParams& p) {
    // The three terms are capped at their parameter and shrink from there. This one loses a point
    // for each point of war that s has over w, so evenly matched units score highest.
    const int64_t t1 = std::min<int64_t>(p.warTerm, int64_t{w.war} - s.war + p.warTerm);
    // Loses one point per 100 troops that w has more than s; having fewer troops than s gains
    // nothing because of the cap.
    const int64_t t2 = std::min<int64_t>(p.troopTerm, p.troopTerm - (int64_t{w.troops} - s.troops) / 100);
    const int64_t t3 = std::min<int64_t>(p.ownTroopTerm, p.ownTroopTerm - int64_t{s.troops} / 100);
    int64_t d = (s.dislikesOther ? p.dislike : 0) + (w.dislikesOther ? p.dislike : 0);
    // Dislike and ruler status count only in battle mode 0.
    if (c.battleMode != 0) d = 0;
    const int64_t r = c.battleMode == 0 && w.isRuler ? p.ruler : 0;
    // Integer division turns this into steps: war 85 gives 5, war 95 gives 10 and war 100 gives
    // 15.
    const int64_t warPart = 5 * (s.war / 100 + s.war / 90 + s.war / 80);
    // The grades multiply before the division by 6, so changing the order would change the
    // rounding. Threshold, ruler and dislike are applied afterwards and are not scaled by grade.
    const int64_t k = (warPart + t3 + t2 + t1) * (int64_t{s.grade} + w.grade) / 6 - p.threshold - r + d;
    return static_cast<int32_t>(std::clamp<int64_t>(k, 0, INT32_MAX));
}

// Returns 0 when the duel may start, otherwise the number of the first condition that fails. The
// tests run in a fixed order, so a later number implies that the earlier ones passed.
int32_t FirstFailingDuelCondition(const DuelStartContext& c, const DuelUnitView& a, const DuelUnitView& b, int32_t roll,
                                  const DuelParams& p) {
    if (c.duelFought != 0) return 1;
    if (c.skip != 0) return 2;
    if (c.duelSetting != -1 && c.duelSetting != 0) return 3;
    if (!a.exists || !b.exists || a.side == b.side) return 4;
    // With tips on, outside battle modes 1 and 2, the duel is allowed here already, without
    // looking at grade, troops, war, targets or chance.
    if (c.tipsAvailable && c.tipsOn && c.battleMode != 1 && c.battleMode != 2) return 0;
    for (const DuelUnitView* u : {&a, &b})
        if (u->grade <= 0 || (u->flags & kDuelBlockingFlags) || u->troops < 1000 || u->leaderInjury != 0 ||
            u->effectiveWar != u->war)
            return 6;
    if (a.war < 90 && b.war < 90) return 7;
    // A first slot of -1 switches this condition off; otherwise at least one of the two units must
    // belong to an army in the player slots.
    if (c.playerSlots[0] != -1) {
        auto isPlayer = [&](const DuelUnitView& u) { return u.army == c.playerSlots[0] || u.army == c.playerSlots[1]; };
        if (!isPlayer(a) && !isPlayer(b)) return 8;
    }
    // Both units must be targeting each other. The missile test below shares the number 9, so the
    // caller cannot tell the two apart.
    if (a.currentTarget != b.slot || b.currentTarget != a.slot) return 9;
    if ((a.flags & kDuelMissileFlag) && (b.flags & kDuelMissileFlag)) return 9;
    // With roll 0 the caller learns whether the fixed conditions hold, without using up a random
    // draw.
    if (roll == 0) return 0;
    // On equal war b counts as the stronger unit, which decides whose troops key the roll and
    // whose ruler status matters.
    const bool bStronger = b.war >= a.war;
    const DuelUnitView& s = bStronger ? b : a;
    const DuelUnitView& w = bStronger ? a : b;
    return Roll(p.chanceRange, c.runningCounter, s.troops) < DuelChanceFigure(c, s, w, p) ? 0 : 10;
}

// --- cards ----------------------------------------------------------------------------------

void GetCardAffinity(const DuelCardTable& t, int32_t a, int32_t b, int32_t& va, int32_t& vb) {
    // An unknown kind leaves both values at 0, which callers see as a tie.
    va = vb = 0;
    if (ValidKind(t, a) && ValidKind(t, b)) {
        const int32_t ta = t.type[a], tb = t.type[b];
        va = tb >= 0 && tb < kDuelCardKinds ? t.affinity[a][tb] : 0;
        vb = ta >= 0 && ta < kDuelCardKinds ? t.affinity[b][ta] : 0;
    }
    // The larger value wins and the other side gets its negative, so 1 against 3 becomes -3
    // against 3. Equal values stay as they are and mean a tie.
    if (va < vb)
        va = -vb;
    else if (vb < va)
        vb = -va;
}

// Orders by ascending type, then by descending strength, so the strongest card of a type comes
// first. Cards of an unknown kind compare as equal to everything.
int32_t CompareSingleCombatCards(const DuelCardTable& t, const DuelCard& x, const DuelCard& y) {
    if (!ValidKind(t, x.kind) || !ValidKind(t, y.kind)) return 0;
    const int32_t tx = t.type[x.kind], ty = t.type[y.kind];
    if (tx != ty) return tx > ty ? 1 : -1;
    if (x.strength != y.strength) return x.strength < y.strength ? 1 : -1;
    return 0;
}

void SortHand(const DuelCardTable& t, DuelHand& hand, int32_t count) {
    count = std::clamp(count, 0, kDuelHandSize);
    if (count < 2) return;
    // The comparator reaches the table through this global, so it must be set before the sort, and
    // sorts must not nest or overlap.
    g_sortTable = &t;
    MergeSortWithComparator(hand.data(), static_cast<std::size_t>(count), sizeof(DuelCard), SortCompare, nullptr);
    g_sortTable = nullptr;
}

int32_t SumPlayStrength(const SingleCombatPlay& play) {
    int32_t sum = 0;
    for (uint8_t s : play.strength)
        if (s != kNoCard) sum += s;
    return sum;
}

int32_t CountPlayCards(const SingleCombatPlay& play) {
    return static_cast<int32_t>(std::count_if(play.strength.begin(), play.strength.end(), [](uint8_t s) { return s != kNoCard; }));
}

bool AddCardToPlay(SingleCombatPlay& play, int32_t strength) {
    // kNoCard marks an empty slot, so a strength equal to it or above cannot be stored. Zero is
    // accepted, and a play with no free slot returns false.
    if (strength < 0 || strength >= kNoCard) return false;
    for (uint8_t& s : play.strength)
        if (s == kNoCard) {
            s = static_cast<uint8_t>(strength);
            return true;
        }
    return false;
}

bool RemoveCardFromPlay(SingleCombatPlay& play, int32_t strength) {
    for (std::size_t i = 0; i < play.strength.size(); ++i)
        if (play.strength[i] == strength) {
            // Closes the gap so the remaining cards keep their order and the empty slots stay at
            // the end.
            for (std::size_t j = i; j + 1 < play.strength.size(); ++j) play.strength[j] = play.strength[j + 1];
            play.strength.back() = kNoCard;
            return true;
        }
    return false;
}

int32_t CountCardsOfKind(const DuelHand& hand, int32_t count, int32_t kind) {
    int32_t n = 0;
    for (int32_t i = 0; i < std::min(count, kDuelHandSize); ++i) n += hand[static_cast<std::size_t>(i)].kind == kind ? 1 : 0;
    return n;
}

int32_t CountMostOfOneKind(const DuelHand& hand, int32_t count) {
    return std::max({CountCardsOfKind(hand, count, 0), CountCardsOfKind(hand, count, 1), CountCardsOfKind(hand, count, 2)});
}

bool HandContainsCard(const DuelHand& hand, int32_t count, int32_t kind, int32_t strength) {
    for (int32_t i = 0; i < std::min(count, kDuelHandSize); ++i)
        if (hand[static_cast<std::size_t>(i)] == DuelCard{kind, strength}) return true;
    return false;
}

bool RemoveCardFromHand(DuelHand& hand, int32_t& count, int32_t kind, int32_t strength) {
    // Only the first match is removed, so a duplicate card stays in the hand. The others move up
    // in order, which keeps a sorted hand sorted, and count is left alone when nothing matches.
    const int32_t n = std::clamp(count, 0, kDuelHandSize);
    for (int32_t i = 0; i < n; ++i)
        if (hand[static_cast<std::size_t>(i)] == DuelCard{kind, strength}) {
            for (int32_t j = i; j + 1 < n; ++j) hand[static_cast<std::size_t>(j)] = hand[static_cast<std::size_t>(j + 1)];
            hand[static_cast<std::size_t>(n - 1)] = DuelCard{};
            count = n - 1;
            return true;
        }
    return false;
}

namespace {
template <class Test>
bool AnyAgainst(const DuelCardTable& t, int32_t kind, const DuelHand& other, int32_t count, Test test) {
    // An empty opposing hand makes every test false, so the computer then sees no card as beating,
    // tying or losing.
    for (int32_t i = 0; i < std::min(count, kDuelHandSize); ++i) {
        int32_t va = 0, vb = 0;
        GetCardAffinity(t, kind, other[static_cast<std::size_t>(i)].kind, va, vb);
        if (test(va, vb)) return true;
    }
    return false;
}
}  // namespace

bool BeatsAnyCard(const DuelCardTable& t, int32_t kind, const DuelHand& o, int32_t n) {
    return AnyAgainst(t, kind, o, n, [](int32_t a, int32_t b) { return a > b; });
}
bool TiesAnyCard(const DuelCardTable& t, int32_t kind, const DuelHand& o, int32_t n) {
    return AnyAgainst(t, kind, o, n, [](int32_t a, int32_t b) { return a == b; });
}
bool LosesToAnyCard(const DuelCardTable& t, int32_t kind, const DuelHand& o, int32_t n) {
    return AnyAgainst(t, kind, o, n, [](int32_t a, int32_t b) { return a < b; });
}

std::array<int32_t, 2> ResolveExchange(const DuelCardTable& t, const DuelParams& p, const SingleCombatPlay& a,
                                       const SingleCombatPlay& b) {
    std::array<int32_t, 2> v{0, 0};
    if (a.kind != kNoCard && b.kind != kNoCard) GetCardAffinity(t, a.kind, b.kind, v[0], v[1]);
    const bool tie = v[0] == v[1];
    const SingleCombatPlay* play[2] = {&a, &b};
    std::array<int64_t, 2> power{};
    for (int i = 0; i < 2; ++i) {
        const uint8_t sp = play[i]->special;
        // A strike multiplies the summed strength, while a counter has no power of its own and
        // works only through the sign changes below.
        const int64_t mult = sp == kSpecialStrike ? p.strikeFactor : sp == kSpecialCounter ? 0 : 1;
        power[static_cast<std::size_t>(i)] = int64_t{SumPlayStrength(*play[i])} * mult;
    }
    int w = 0;
    // Affinity alone decides the winner if it differs, whatever the strengths. On a tie the
    // greater power wins, and equal powers fall to a with a gain of 0.
    if (!tie)
        w = v[0] > v[1] ? 0 : 1;
    else
        w = power[1] > power[0] ? 1 : 0;
    const int l = 1 - w;
    // With sums of 10 and 7, an affinity win by the 10 gains 20 and ignores the 7, while a tie
    // gains only the difference, 3.
    int64_t gain = !tie ? 2 * power[static_cast<std::size_t>(w)]
                        : std::max<int64_t>(0, power[static_cast<std::size_t>(w)] - power[static_cast<std::size_t>(l)]);
    // A counter on the losing side turns the result round: the 20 above becomes -20 for the
    // winner. A counter on the side that wins by affinity backfires, and it loses the opponent's
    // power, 7 in that example.
    if (play[l]->special == kSpecialCounter)
        gain = -gain;
    else if (play[w]->special == kSpecialCounter && power[0] != power[1] && !tie)
        gain = -power[static_cast<std::size_t>(l)];
    // The lower bound is -INT32_MAX rather than INT32_MIN so that -g below cannot overflow.
    const int32_t g = static_cast<int32_t>(std::clamp<int64_t>(gain, -INT32_MAX, INT32_MAX));
    std::array<int32_t, 2> change{};
    change[static_cast<std::size_t>(w)] = g;
    change[static_cast<std::size_t>(l)] = -g;
    return change;
}

std::array<int32_t, 7> CardStrengthWeights(const DuelParams& p, int32_t ownWar, int32_t otherWar) {
    int32_t f = 0;
    // Only the side with less war is penalised; otherwise f stays 0.
    if (ownWar < otherWar) {
        const int32_t h = std::max(1, 290 / std::max(1, ownWar));
        int32_t bo = WarBonus(p, ownWar), bp = WarBonus(p, otherWar);
        // Bonuses that differ by two or more are both reduced by one, though not below zero,
        // before they enter the penalty.
        if (std::abs(bo - bp) >= 2) {
            bo = std::max(0, bo - 1);
            bp = std::max(0, bp - 1);
        }
        f = (otherWar - ownWar) / h - bo + bp;
    }
    // The centre of the distribution. War 80 against 89 gives h = 3 and f = 3, with no bonus on
    // either side, so c = 8 - 3 = 5.
    const int32_t c = std::clamp(ownWar / 10 - f, 3, 9);
    std::array<int32_t, 7> w{};
    // Index 0 stands for strength 3. With c = 5 and a weightTop of 100, strengths 3 to 9 weigh 48,
    // 74, 100, 74, 48, 22 and 0.
    for (int32_t s = 3; s <= 9; ++s) w[static_cast<std::size_t>(s - 3)] = std::max(0, p.weightTop - 26 * std::abs(c - s));
    return w;
}

int32_t DrawCardStrength(const DuelParams& p, int32_t ownWar, int32_t otherWar, int32_t drawCounter) {
    std::array<int32_t, 7> w = CardStrengthWeights(p, ownWar, otherWar);
    int64_t total = 0;
    for (int32_t x : w) total += x;
    // Happens only if weightTop is zero or negative, since the centre itself always carries
    // weightTop. The replacement gives strength 4 for a roll of 0 and strength 3 for the rest.
    if (total == 0) {
        w = {99, 1, 0, 0, 0, 0, 0};
        total = 100;
    }
    const int32_t r = Roll(static_cast<int32_t>(std::min<int64_t>(total, INT32_MAX)) - 1, drawCounter, ownWar, otherWar);
    int64_t sum = 0;
    // Walks down from 9, so low rolls give strong cards. With the weights 48, 74, 100, 74, 48, 22
    // and 0, a roll of 25 passes the 22 of strength 8 and lands on strength 7.
    for (int32_t s = 9; s >= 3; --s) {
        const int32_t ws = w[static_cast<std::size_t>(s - 3)];
        if (r - sum < ws) return s;
        sum += ws;
    }
    return 3;
}

int32_t GetSpecialMoveChance(const DuelParams& p, const DuelUnitView& own, const DuelUnitView& other) {
    const int64_t b = own.specialMove ? p.specialBonus : 0;
    // The war gap counts only against a stronger opponent, where the difference is negative. War
    // 70 against 90 with specialWar 2 gives 7 - 4 = 3 plus the bonus.
    const int64_t g = other.war > own.war ? 1 : 0;
    const int64_t v = own.war / 10 + b + (int64_t{own.war} - other.war) * p.specialWar * g / 10;
    return static_cast<int32_t>(std::clamp<int64_t>(v, 0, INT32_MAX));
}

SingleCombatPlay ChooseSingleCombatPlay(const DuelCardTable& t, const DuelSideView& own, const DuelSideView& other,
                                        int32_t round, int32_t drawCounter) {
    SingleCombatPlay play;
    if (!own.hand || !other.hand) return play;
    const DuelHand& hand = *own.hand;
    const int32_t n = std::clamp(own.count, 0, kDuelHandSize);
    std::array<int32_t, kDuelHandSize> cand{};
    int32_t count = 0;
    // Refills cand with the hand positions that pass the test, discarding the previous candidates.
    auto collect = [&](auto test) {
        count = 0;
        for (int32_t i = 0; i < n; ++i)
            if (test(hand[static_cast<std::size_t>(i)].kind)) cand[static_cast<std::size_t>(count++)] = i;
    };
    collect([&](int32_t k) { return BeatsAnyCard(t, k, *other.hand, other.count); });
    const int32_t beating = count;
    bool strike = false;
    if (own.special[kSpecialStrike] && beating > 0) {
        // From 1 to 3, compared with a roll of 0 to 5. Several cards of one kind and an opponent
        // without a counter make a strike likelier.
        const int32_t m = 1 + (CountMostOfOneKind(hand, n) > 1 ? 1 : 0) + (other.special[kSpecialCounter] ? 0 : 1);
        strike = m > Roll(5, 0, drawCounter, beating);
    }
    if (strike) {
        play.special = kSpecialStrike;
    } else if (own.special[kSpecialCounter]) {
        // Reached also when a strike was considered and rejected. The figure runs from 1 to 5.
        const int32_t m = 1 + (other.special[kSpecialStrike] ? 1 : 0) + (round >= 4 ? 1 : 0) +
                          (CountMostOfOneKind(*other.hand, other.count) > 1 ? 1 : 0) + (own.life > other.life ? 1 : 0);
        if (m > Roll(5, 1, drawCounter, beating)) {
            play.special = kSpecialCounter;
            // A counter pays off when its card loses, so the beating cards are replaced by losing
            // ones.
            collect([&](int32_t k) { return LosesToAnyCard(t, k, *other.hand, other.count); });
        }
    }
    // Falls back to tying cards and then to any card. A counter already chosen is kept even if no
    // losing card was found.
    if (count == 0) collect([&](int32_t k) { return TiesAnyCard(t, k, *other.hand, other.count); });
    if (count == 0) collect([](int32_t) { return true; });
    if (count == 0) return SingleCombatPlay{};
    const int32_t pick = cand[static_cast<std::size_t>(Roll(count - 1, drawCounter + count))];
    const int32_t kind = hand[static_cast<std::size_t>(pick)].kind;
    play.kind = static_cast<uint8_t>(kind);
    // The pick only settles the kind; all cards of that kind in the hand are played together, as
    // far as the play has slots.
    for (int32_t i = 0; i < n; ++i)
        if (hand[static_cast<std::size_t>(i)].kind == kind) AddCardToPlay(play, hand[static_cast<std::size_t>(i)].strength);
    return play;
}

// --- the duel -------------------------------------------------------------------------------

SingleCombatPlay ComputerDuelChooser::ChoosePlay(const CBtlSingleCombatUI& d, int32_t side) {
    return ChooseSingleCombatPlay(d.Cards(), d.SideView(side), d.SideView(1 - side), d.round, d.drawCounter);
}

DuelSideView CBtlSingleCombatUI::SideView(int32_t side) const {
    const std::size_t s = static_cast<std::size_t>(side & 1);
    DuelSideView v;
    // The view points into this duel's own hand, so it must not outlive the duel and shows later
    // changes to the hand.
    v.hand = &hand[s];
    v.count = handCount[s];
    v.special = special[s];
    v.life = life[s];
    return v;
}

int32_t CBtlSingleCombatUI::Draw(int32_t n, int32_t k1, int32_t k2, int32_t k3, int32_t k4) { return Roll(n, k1, k2, k3, k4); }

void CBtlSingleCombatUI::ResetDuel() {
    handCount = {};
    for (DuelHand& h : hand) h.fill(DuelCard{});
    life = {};
    online = autoPlay = noWindow = 0;
    sideA = 0;
    sideB = 1;
    unit = {};
    drawCounter = 0;
    round = 0;
    special = {};
    for (auto& r : plays) r.fill(SingleCombatPlay{});
    resultCount = 0;
    handTarget = {};
    bonusActive = bonusHalved = {};
    roundGain.fill(-1);
    roundWinner.fill(-1);
    kindUsed = {};
    lastWinner = 2;
    randomDraws = 0;
    refusedPlays = 0;
    chooser_ = nullptr;
    // The pointers are dropped without a Release, so an open window has to go through CloseWindow
    // before the duel is reset or set up again.
    window_ = nullptr;
    openedWindow_ = nullptr;
}

DuelCard CBtlSingleCombatUI::DrawSingleCombatCard(int32_t side) {
    const std::size_t s = static_cast<std::size_t>(side & 1);
    const DuelUnitView& o = unit[s];
    const DuelUnitView& p = unit[1 - s];
    // The sum is the same for both sides; drawCounter is what makes each card's key differ. The
    // 64-bit arithmetic avoids signed overflow before the wrap.
    const int32_t key = Wrap32((int64_t{p.leadership} + p.war + p.intelligence + o.leadership + o.war + o.intelligence +
                              o.troops + p.troops + drawCounter) *
                             (int64_t{drawCounter} + 1));
    ++drawCounter;
    // Each card drawn gives another chance at every special move the side lacks, so refilling a
    // hand can also bring back a spent one.
    for (int32_t i = 0; i < 2; ++i)
        if (special[s][static_cast<std::size_t>(i)] == 0) {
            const int32_t roll = Draw(params_.specialRange, key, i, 0, 0);
            special[s][static_cast<std::size_t>(i)] = GetSpecialMoveChance(params_, o, p) > roll ? 1 : 0;
        }
    DuelCard c;
    c.kind = Draw(2, key, 0, 0, 0);
    // Uses the counter after its increase, so the strength is keyed differently from the kind.
    c.strength = DrawCardStrength(params_, o.war, p.war, drawCounter);
    return c;
}

int32_t CBtlSingleCombatUI::SetupDuel(int32_t a, const DuelUnitView& unitA, const DuelUnitView& unitB, int32_t onlineFlag,
                                      int32_t autoFlag, int32_t noWindowFlag, IDuelChooser* chooser,
                                      IDuelWindow* window) {
    // Runs before the checks, so a refused setup still wipes the previous duel.
    ResetDuel();
    const uint64_t draws = g_draws;
    // Online duels exchange plays with the peer; that exchange is not part of this duel.
    if (onlineFlag) return 0;
    if (!unitA.exists || !unitB.exists || (a != 0 && a != 1)) return 0;
    online = 0;
    autoPlay = autoFlag;
    noWindow = noWindowFlag;
    chooser_ = chooser;
    window_ = noWindowFlag ? nullptr : window;
    // Kept apart from window_, which DropWindow clears, so that CloseWindow can still release it.
    openedWindow_ = window_;
    if (!window_) noWindow = 1;
    sideA = a;
    sideB = 1 - a;
    unit[static_cast<std::size_t>(sideA)] = unitA;
    unit[static_cast<std::size_t>(sideB)] = unitB;
    for (int32_t s = 0; s < 2; ++s) {
        const std::size_t i = static_cast<std::size_t>(s);
        handCount[i] = kDuelHandSize;
        handTarget[i] = kDuelHandSize;
        special[i] = {};
        bonusActive[i] = bonusHalved[i] = 0;
        // Side 0 draws its whole hand before side 1. The units must be stored and the specials
        // cleared by now, because drawing reads the first and may grant the second.
        for (int32_t k = 0; k < kDuelHandSize; ++k) hand[i][static_cast<std::size_t>(k)] = DrawSingleCombatCard(s);
        SortHand(cards_, hand[i], handCount[i]);
    }
    life = {100, 100};
    round = 0;
    if (unitA.hasPerson && unitB.hasPerson) {
        const int32_t key = Wrap32((int64_t{unitA.personWar} + unitA.personLeadership + unitA.personIntelligence +
                                  unitB.personWar + unitB.personLeadership + unitB.personIntelligence + unitA.troops +
                                  unitB.troops + drawCounter) *
                                 (int64_t{drawCounter} + 1));
        // Each role starts with one of the three kinds already marked as used, which brings the
        // bonus in Refill closer. Index 0 is sideA's role here, not side 0.
        kindUsed[0][static_cast<std::size_t>(Draw(2, key, 0, 0, 0))] = 1;
        kindUsed[1][static_cast<std::size_t>(Draw(2, Wrap32(int64_t{key} + 1), 0, 0, 0))] = 1;
    }
    randomDraws = static_cast<int32_t>(g_draws - draws);
    return 1;
}

bool CBtlSingleCombatUI::IsValidPlay(int32_t side, const SingleCombatPlay& play) const {
    const std::size_t s = static_cast<std::size_t>(side);
    if (play.kind == kNoCard || CountPlayCards(play) == 0) return false;
    // The range test comes first so that the special array is not read past its two entries.
    if (play.special != kNoCard && (play.special > kSpecialCounter || !special[s][play.special])) return false;
    // Every card must be in the hand, each hand card used once.
    DuelHand h = hand[s];
    int32_t n = handCount[s];
    // Removes the cards from a local copy, so two played cards of the same strength need two such
    // cards in the hand.
    for (uint8_t st : play.strength)
        if (st != kNoCard && !RemoveCardFromHand(h, n, play.kind, st)) return false;
    return true;
}

void CBtlSingleCombatUI::DropWindow() {
    if (!window_) return;
    GetErrLog().Write("duel: the program is quitting; the duel ends without its window on the computer's plays\n");
    window_ = nullptr;
    noWindow = 1;
    // The computer takes over side A for the remaining rounds, even if a chooser was supplied.
    autoPlay = 1;
}

bool CBtlSingleCombatUI::ChooseInWindow(SingleCombatPlay& play) {
    // One frame per pass: the window's waiting step runs it.
    play = SingleCombatPlay{};
    for (;;) {
        // Blocks until the window delivers a choice. A false return means that it stopped or is
        // quitting, and play must not be used.
        if (window_->Tick(true) != 0 || window_->Quitting()) return false;
        if (window_->ReadChoice(play)) return true;
        window_->UpdateCountdown(0);  // offline the player has unlimited time
    }
}

void CBtlSingleCombatUI::CloseWindow() {
    // Clearing the pointer afterwards makes a second call do nothing.
    if (openedWindow_) openedWindow_->Release();
    openedWindow_ = nullptr;
    window_ = nullptr;
}

void CBtlSingleCombatUI::PlayRound() {
    if (round < 0 || round >= kDuelRounds) return;
    ComputerDuelChooser computer;
    SingleCombatPlay a;
    if (window_) {
        window_->StartRound(hand, handCount, special, kindUsed);
        if (window_->Quitting()) DropWindow();
    }
    if (window_ && !autoPlay) {
        const bool chosen = ChooseInWindow(a);
        if (!chosen) {
            DropWindow();
            a = computer.ChoosePlay(*this, sideA);
        } else {
            window_->EndChoice();
            if (!IsValidPlay(sideA, a)) {
                ++refusedPlays;
                GetErrLog().Write("duel: side A's play is not in its hand; the computer plays it\n");
                a = computer.ChoosePlay(*this, sideA);
            }
        }
    } else if (autoPlay || !chooser_) {
        a = computer.ChoosePlay(*this, sideA);
    } else {
        a = chooser_->ChoosePlay(*this, sideA);
        if (!IsValidPlay(sideA, a)) {
            ++refusedPlays;
            GetErrLog().Write("duel: side A's play is not in its hand; the computer plays it\n");
            a = computer.ChoosePlay(*this, sideA);
        }
    }
    // Side B does not see side A's play: both choose from the hands as they stood at the start of
    // the round, since cards are removed only in EndRound.
    const SingleCombatPlay b = computer.ChoosePlay(*this, sideB);
    plays[static_cast<std::size_t>(round)][static_cast<std::size_t>(sideA)] = a;
    plays[static_cast<std::size_t>(round)][static_cast<std::size_t>(sideB)] = b;
}

void CBtlSingleCombatUI::ResolveRound() {
    if (round < 0 || round >= kDuelRounds || resultCount >= kDuelRounds) return;
    const auto& pr = plays[static_cast<std::size_t>(round)];
    const SingleCombatPlay& a = pr[static_cast<std::size_t>(sideA)];
    const SingleCombatPlay& b = pr[static_cast<std::size_t>(sideB)];
    const std::array<int32_t, 2> change = ResolveExchange(cards_, params_, a, b);
    // The change array is ordered by role, so it is mapped to sides here. Both changes cancel out:
    // a gain of 20 from the start gives 120 and 80.
    life[static_cast<std::size_t>(sideA)] += change[0];
    life[static_cast<std::size_t>(sideB)] += change[1];
    if (a.kind < 3) kindUsed[0][a.kind] = 1;
    if (b.kind < 3) kindUsed[1][b.kind] = 1;
    if (window_) {
        window_->PresentExchange(a, b, life[static_cast<std::size_t>(sideA)], change[0], change[1]);
        if (window_->Quitting()) DropWindow();
    }
    // 2 stands for no winner; roundGain then keeps its -1. Refill reads lastWinner, so this must
    // run before EndRound.
    int32_t w = 2;
    if (change[0] != change[1]) w = change[0] > change[1] ? sideA : sideB;
    lastWinner = w;
    roundWinner[static_cast<std::size_t>(resultCount)] = w;
    if (w != 2) roundGain[static_cast<std::size_t>(resultCount)] = w == sideA ? change[0] : change[1];
    ++resultCount;
}

void CBtlSingleCombatUI::Refill(int32_t side) {
    const std::size_t s = static_cast<std::size_t>(side);
    const std::size_t role = side == sideA ? 0 : 1;
    auto drawUpTo = [&](int32_t target) {
        while (handCount[s] < std::min(target, kDuelHandSize)) {
            hand[s][static_cast<std::size_t>(handCount[s])] = DrawSingleCombatCard(side);
            ++handCount[s];
        }
    };
    // Only the loser of the round, or a side with no cards left, draws again. A winner or a tied
    // side goes on with its smaller hand.
    auto normal = [&]() {
        const bool lost = lastWinner != 2 && lastWinner != side;
        if (handCount[s] == 0 || lost) drawUpTo(handTarget[s]);
    };
    const bool allKinds = kindUsed[role][0] && kindUsed[role][1] && kindUsed[role][2];
    // The bonus lasts one round. Halving comes before any draw so that fresh cards keep their
    // value: a 7 played as 14 returns to 7. Afterwards both flags stay set, so the bonus cannot
    // come a second time.
    if (bonusActive[s] && !bonusHalved[s]) {
        for (int32_t i = 0; i < handCount[s]; ++i) hand[s][static_cast<std::size_t>(i)].strength /= 2;
        bonusHalved[s] = 1;
        normal();
    } else if (!bonusActive[s] && allKinds) {
        bonusActive[s] = 1;
        // Filling the hand first lets the new cards be doubled too.
        drawUpTo(kDuelHandSize);
        for (int32_t i = 0; i < handCount[s]; ++i) hand[s][static_cast<std::size_t>(i)].strength *= 2;
    } else {
        normal();
    }
}

void CBtlSingleCombatUI::EndRound() {
    if (round < 0 || round >= kDuelRounds) return;
    const auto& pr = plays[static_cast<std::size_t>(round)];
    for (int32_t s = 0; s < 2; ++s) {
        const SingleCombatPlay& p = pr[static_cast<std::size_t>(s)];
        if (p.special <= kSpecialCounter) special[static_cast<std::size_t>(s)][p.special] = 0;
        // Must precede Refill, which may halve or double the hand; the recorded strengths would
        // then no longer match the cards.
        for (uint8_t st : p.strength)
            if (st != kNoCard) RemoveCardFromHand(hand[static_cast<std::size_t>(s)], handCount[static_cast<std::size_t>(s)], p.kind, st);
    }
    // Both sides share drawCounter, so swapping these two calls would deal different cards.
    Refill(0);
    Refill(1);
    for (int32_t s = 0; s < 2; ++s) SortHand(cards_, hand[static_cast<std::size_t>(s)], handCount[static_cast<std::size_t>(s)]);
    ++round;
}

int32_t CBtlSingleCombatUI::RunDuel() {
    const uint64_t draws = g_draws;
    if (window_) {
        // The opening's answer replaces the autoPlay value given to SetupDuel.
        autoPlay = window_->RunOpening() != 0 ? 1 : 0;
        if (window_->Quitting()) DropWindow();
    }
    // The lead is taken in 64 bits so that extreme life values cannot overflow the subtraction.
    while (round < kDuelRounds && std::abs(int64_t{life[static_cast<std::size_t>(sideA)]} - life[static_cast<std::size_t>(sideB)]) < kDuelDecisiveLead) {
        PlayRound();
        ResolveRound();
        EndRound();
    }
    if (window_) window_->RunClosing(life);
    // Adds to the count that SetupDuel stored, so randomDraws covers the deal as well as the
    // rounds.
    randomDraws += static_cast<int32_t>(g_draws - draws);
    return -1;
}

void CBtlSingleCombatUI::GetDuelResult(SingleCombatResult& out) const {
    // Without two existing units out is left untouched, whereas equal lives overwrite it with a
    // default result.
    if (!unit[0].exists || !unit[1].exists) return;
    if (life[0] == life[1]) {
        out = SingleCombatResult{};
        return;
    }
    const std::size_t w = life[0] > life[1] ? 0 : 1;
    // The result names unit slots, not side numbers. Lives of 140 and 60 give a difference of 80.
    out.winner = unit[w].slot;
    out.loser = unit[1 - w].slot;
    out.lifeDifference = life[w] - life[1 - w];
}

}  // namespace battle
