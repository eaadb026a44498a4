/*
 * Prices the terms of a negotiation and turns the prices into a chance of agreement. A term is
 * valued as a demand or as an offer, ComputeExchangeBalance sets the two values against each other
 * on a scale from -100 to 100, and CProposalChance adds that balance to a base made of standing,
 * ability, relation and treaties. Its constructor does the work that depends on the second term,
 * so one object can answer For with many first terms. RollNegotiation and EvaluateNegotiationTerms
 * build on that chance, while ComputeNegotiationChance adds its balance directly to the relation.
 */
#include "rules/diplomacy/NegotiationValues.h"

#include <algorithm>
#include <array>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/diplomacy/DiplomacyChecks.h"
#include "rules/diplomacy/GoodsNegotiation.h"
#include "rules/diplomacy/NegotiableGoods.h"
#include "rules/diplomacy/Negotiation.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/core/SeededRandom.h"

namespace nq = NegotiationQuery;

namespace {

int32_t P(int index) { return GetAdjustParamValue(index); }

int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The balance arithmetic multiplies a difference of worths by a parameter and
// by 1000000; 128-bit keeps that exact where 64 bits would overflow.
#if defined(__SIZEOF_INT128__)
using Wide = __int128;
#else
using Wide = long double;
#endif
// Computes diff * p / divisor, truncated towards zero: 500 * 80 / 1001 gives 39. The divisor must
// not be 0, and callers see to that. The quick 64-bit path is taken when neither multiplication
// overflows, and the wide path handles the rest.
int64_t ScaledRatio(int64_t diff, int64_t p, int64_t divisor) {
#if defined(__GNUC__) || defined(__clang__)
    int64_t num64 = 0;
    if (!__builtin_mul_overflow(diff, p, &num64) && !__builtin_mul_overflow(num64, int64_t{1000000}, &num64))
        return num64 / divisor / 1000000;
#endif
    const Wide num = static_cast<Wide>(diff) * p * 1000000;
    const Wide q = num / divisor / 1000000;
    // The wide quotient may exceed 64 bits, and converting it unchecked would give a meaningless
    // number, so it saturates.
    if (q > static_cast<Wide>(INT64_MAX)) return INT64_MAX;
    if (q < static_cast<Wide>(INT64_MIN)) return INT64_MIN;
    return static_cast<int64_t>(q);
}

// The sum of the positive technique values 0-21.
int32_t TechniqueSum(CGameData& db, int32_t force) {
    int32_t s = 0;
    // Negative levels are raised to 0, so one of them cannot hide a real level elsewhere in the
    // sum.
    for (int32_t j = 0; j < 22; ++j) s += std::max(nq::ForceValue(db, force, j), 0);
    return s;
}

const CTechnology* Technology(CGameData& db, int32_t id) {
    if (id < 0 || id >= 22) return nullptr;
    const CTechnology* t = db.GetTechnologyElement().Get(static_cast<uint32_t>(id));
    return t && t->IsValid() ? t : nullptr;
}

const CItem* Item(CGameData& db, int32_t id) {
    if (id < 0 || id >= 300) return nullptr;
    const CItem* t = db.GetItemElement().Get(static_cast<uint32_t>(id));
    return t && t->IsValid() ? t : nullptr;
}

// The prisoner's worth points towards the other force's ruler; `strict` asks
// for a best ability above 90 (the plain worth), else 90 or more.
int64_t PrisonerPoints(CGameData& db, const CPerson& p, const CPerson* otherRuler, bool strict) {
    // The bonuses add up, except that spouse and parent or child share a single 200. Abilities of
    // 300 with a best of exactly 90, for a sworn sibling of the ruler, give 300 + 150 + 180 = 630,
    // or 480 when strict.
    int64_t v = nq::AbilitySum(db, p);
    const int32_t best = nq::MaxAbility(db, p);
    if (strict ? best > 90 : best >= 90) v += 150;
    if (otherRuler) {
        const int32_t r = otherRuler->GetId();
        if (p.IsSwornSiblingOf(r)) v += 180;
        if (p.IsSpouseOf(r) || p.IsParentOrChildOf(r)) v += 200;
    }
    return v;
}

// A term that names no valid record is worth 1, as is a kind without a price of its own. The
// result is 64-bit, and ComputeTermValue clamps it.
int64_t PlainWorth(CGameData& db, int32_t judge, int32_t kind, int32_t other, int32_t argument, bool demand) {
    switch (kind) {
    case kTermGold: return argument;
    // The price is in tenths: 3000 food at P(347) = 5 is worth 1500. Troops are priced the same
    // way with P(351).
    case kTermFood: return static_cast<int64_t>(argument) * P(347) / 10;
    case kTermItem: {
        const CItem* t = Item(db, argument);
        if (!t) return 1;
        const int64_t w = t->Get(ItemField::value);
        // The worth grows with the square, so a treasure of value 40 counts four times as much as
        // one of value 20.
        return P(348) * w * w;
    }
    case kTermPrisoner: {
        const CPerson* p = nq::Person(db, argument);
        if (!p) return 1;
        return PrisonerPoints(db, *p, nq::Ruler(db, other), true) * P(349);
    }
    case kTermTechnique: {
        if (!Technology(db, argument)) return 1;
        const int32_t first = demand ? other : judge;
        const int32_t second = demand ? judge : other;
        // The level read is that of the side that would learn: the judge for a demand, the other
        // force for an offer. The extra P(1024) applies when that side already has the higher
        // technique sum.
        int64_t level = nq::ForceValue(db, demand ? judge : other, argument) + 1;
        if (TechniqueSum(db, second) > TechniqueSum(db, first)) level += P(1024);
        if (demand) level += P(1025);
        // Rises roughly with the square of the next level. A learner at level 2 with no extras
        // gives level 3, so 9 / 2 + 1 = 5 times P(350).
        return P(350) * (level * level / 2 + 1);
    }
    case kTermTroops: return static_cast<int64_t>(argument) * P(351) / 10;
    case kTermSecretPlan: return 1;
    case kTermAlliance:
    case kTermAllianceExtension: {
        const int64_t d = nq::CountForceCities(db, other) - nq::CountForceCities(db, judge);
        // The difference in cities is squared but keeps its sign. Eight cities against the judge's
        // five add 9 * P(354), and the reverse subtracts as much. The next lines keep at least
        // half of P(353) and scale an extension by its own percentage.
        const int64_t l = P(353) + d * d * (d >= 0 ? 1 : -1) * P(354);
        const int64_t m = kind == kTermAlliance ? 100 : P(536);
        return std::max<int64_t>(P(353) / 2, l) * m / 100;
    }
    case kTermReinforcement: return nq::City(db, argument) ? P(355) : 1;
    case kTermCeasefire:
    case kTermCeasefireExtension: {
        const int64_t m = kind == kTermCeasefire ? 100 : P(537);
        // Each city of the other force raises the price by P(358), while the percentage for an
        // extension touches only that part and not the base P(357).
        return P(357) + m * P(358) * nq::CountForceCities(db, other) / 100;
    }
    default: return 1;
    }
}

// The goods of the goods term as the other force's ruler district gives them up.
int64_t GoodsWorth(CGameData& db, int32_t judge, int32_t other, int32_t goodsKind, int32_t goodsArgument) {
    const int32_t districtId = nq::RulerDistrictId(db, other);
    // Used below without a null test. ComputeTermValue has already made sure that the ruler
    // district exists, and any new caller has to do the same.
    const CDistrict* d = nq::District(db, districtId);
    int64_t l = 0;
    switch (goodsKind) {
    case kTermGold:
        // No more counts than a share of what the district holds. An argument of 10000 against
        // 20000 gold with P(383) at 30 counts as 6000.
        l = std::min<int64_t>(goodsArgument, static_cast<int64_t>(P(383)) * d->Get(DistrictField::gold) / 100);
        break;
    case kTermFood:
        l = std::min<int64_t>(goodsArgument, static_cast<int64_t>(P(384)) * d->Get(DistrictField::food) / 100) *
            P(347) / 10;
        break;
    case kTermItem: {
        const CItem* t = Item(db, goodsArgument);
        // Linear in the treasure's value, unlike the squared worth in PlainWorth, so the two
        // results are not interchangeable.
        l = t ? static_cast<int64_t>(P(385)) * t->Get(ItemField::value) / 100 * P(642) * P(348) : 0;
        break;
    }
    case kTermPrisoner: {
        const CPerson* p = nq::Person(db, goodsArgument);
        // Not strict, so a best ability of exactly 90 earns the bonus here but not in PlainWorth.
        l = p ? PrisonerPoints(db, *p, nq::Ruler(db, other), false) * P(386) / 100 * P(349) : 0;
        break;
    }
    case kTermTechnique: {
        const CTechnology* t = Technology(db, goodsArgument);
        l = t ? static_cast<int64_t>(P(387)) * P(350) *
                    (nq::ForceValue(db, other, t->Get(TechnologyField::id)) + 1) / 100
              : 0;
        break;
    }
    case kTermTroops:
        // The false keeps the wounded in the district's total, so they raise the limit too.
        l = std::min<int64_t>(goodsArgument,
                              static_cast<int64_t>(P(388)) * nq::DistrictTotalTroops(db, districtId, false) / 100) *
            P(351) / 10;
        break;
    default: l = 0;
    }
    // The judge's level in technique 16 weighs the goods in tenths: level 2 leaves them unchanged,
    // and level 4 turns 1000 into 1200. P(359) then applies as a percentage.
    // ComputeExchangeBalance uses the same two factors on the offer.
    return l * (nq::ForceValue(db, judge, 16) + 8) / 10 * P(359) / 100;
}

}  // namespace

// Returns 0 unless both rulers and the other force's ruler district exist. The pricing functions
// rely on this test.
int32_t ComputeTermValue(CGameData& db, int32_t judge, int32_t kind, int32_t other, int32_t argument,
                         int32_t goodsKind, int32_t goodsArgument, int32_t demandMode) {
    if (!nq::Ruler(db, judge) || !nq::Ruler(db, other) || !nq::District(db, nq::RulerDistrictId(db, other)))
        return 0;
    // A demand without a price of its own is valued by the goods on the other side. In every other
    // case the goods arguments have no influence.
    if (demandMode && (kind == kTermNone || kind == kTermPricedByGoods))
        return Clamp32(GoodsWorth(db, judge, other, goodsKind, goodsArgument));
    return Clamp32(PlainWorth(db, judge, kind, other, argument, demandMode != 0));
}

int32_t ComputeTermDemandValue(CGameData& db, int32_t judge, int32_t kind, int32_t other, int32_t argument,
                               int32_t goodsKind, int32_t goodsArgument) {
    return ComputeTermValue(db, judge, kind, other, argument, goodsKind, goodsArgument, 1);
}

int32_t ComputeTermOfferValue(CGameData& db, int32_t judge, int32_t kind, int32_t other, int32_t argument,
                              int32_t goodsKind, int32_t goodsArgument) {
    return ComputeTermValue(db, judge, kind, other, argument, goodsKind, goodsArgument, 0);
}

// Compares the weighted offer f with the demand d as (f - d) * p / (f + 1). With f = 1000, d = 500
// and p = 80 that is 39. An offer below the demand gives a negative balance.
int32_t ComputeExchangeBalance(CGameData& db, int32_t a, int32_t b, int32_t firstKind, int32_t demandValue,
                               int32_t offerValue, int32_t fullScale) {
    if (!nq::Force(db, a) || !nq::Force(db, b)) return 0;
    const int64_t d = demandValue;
    int64_t f = (static_cast<int64_t>(nq::ForceValue(db, a, 16)) + 8) * offerValue / 10 * P(359) / 100;
    // Keeps the divisor f + 1 in the first ratio from being 0.
    if (f == -1) f = 1;
    const int64_t p = P(firstKind != 0 ? 360 : 486);
    int64_t bal = ScaledRatio(f - d, p, f + 1);
    if (bal > 0) {
        const int64_t s = fullScale == 1 ? 100 : std::max(P(631), 1);
        // Full scale gives m = 1 and so the same divisor f + 1 as before. The division is in whole
        // numbers, so P(631) acts in steps of 100. At 200, m is 2 and the divisor grows by d + 1:
        // in the example above 500 * 80 / 1502 gives 26 and not 39.
        const int64_t m = s / 100;
        int64_t t = f - (1 - m) * (d + 1) + 1;
        // The changed divisor can come out as 0 for some pairs of values, so it is replaced before
        // the division.
        if (t == 0) t = 1;
        bal = ScaledRatio(f - d, p, t);
    }
    bal = std::clamp<int64_t>(bal, -100, 100);
    // With first kind 0 the balance never falls below 1, however small the offer.
    if (firstKind == 0 && bal <= 0) bal = 1;
    return static_cast<int32_t>(bal);
}

// Binary search for the smallest offer value whose balance reaches the wanted one. It relies on
// the balance not falling as the offer grows. When no probed value is enough the result is the
// upper bound, so reaching it does not prove that the balance was met.
int32_t FindOfferForBalance(CGameData& db, int32_t goodsKind, int32_t* amount, int32_t a, int32_t b,
                            int32_t demandValue, int32_t wantedBalance) {
    int64_t e = 0;
    if (goodsKind == kTermPrisoner) e = static_cast<int64_t>(P(351)) * 1330 / 10;
    else if (goodsKind == kTermItem) e = static_cast<int64_t>(P(348)) * 10000;
    else if (goodsKind == kTermTechnique) e = static_cast<int64_t>(P(350)) * 13;
    // Kinds other than prisoner, treasure and technique leave the bound at 0. The loop is then
    // skipped and the answer is 0.
    const int32_t bound = std::max(Clamp32(e), 0);
    int32_t lo = 0;
    int32_t hi = bound;
    int32_t probe = bound >> 1;
    while (lo < hi) {
        // A probe that falls short is excluded, and one that suffices stays as the upper end. With
        // a bound of 10 and 7 as the smallest sufficient value, the probes are 5, 8, 7 and 6, and
        // lo ends at 7.
        if (ComputeExchangeBalance(db, a, b, 0, demandValue, probe, 0) < wantedBalance) lo = probe + 1;
        else hi = probe;
        probe = lo + (hi - lo) / 2;
    }
    if (amount) *amount = lo;
    return lo;
}

CProposalChance::CProposalChance(CGameData& db, int32_t negotiator, int32_t a, int32_t b, NegotiationTerm second,
                                 const int32_t* standingA, const int32_t* standingB)
    : db_(db), a_(a), b_(b), second_(second) {
    // The members base_ and offerWorth_ are filled only when neither early return is taken, so For
    // must test valid_ and secondOk_ before it uses them.
    valid_ = nq::Person(db, negotiator) && nq::Force(db, a) && nq::Force(db, b);
    if (!valid_) return;
    secondOk_ = true;
    // A secret plan or technique offered to b has to be one that b can still take up. The search
    // stops at the returned count, because the rest of the array holds only zeros, and 0 is a
    // valid id.
    if (second.kind == kTermSecretPlan) {
        std::array<int32_t, 60> plans{};
        const int32_t n = ListSecretPlansToTakeUp(db, b, plans);
        secondOk_ = std::find(plans.begin(), plans.begin() + n, second.argument) != plans.begin() + n;
    } else if (second.kind == kTermTechnique) {
        std::array<int32_t, 22> techs{};
        const int32_t n = ListTechniquesToRaise(db, techs, b);
        secondOk_ = std::find(techs.begin(), techs.begin() + n, second.argument) != techs.begin() + n;
    }
    if (!secondOk_) return;
    const int64_t sa = standingA ? *standingA : ComputeForceStanding(db, a);
    const int64_t sb = standingB ? *standingB : ComputeForceStanding(db, b);
    // Half the gap between the standings, with 4 points for each of a's levels in technique 21 and
    // a ceiling of 85. Standing 60 with level 3 gives 72, and against 50 that makes 11.
    const int64_t s = (std::min<int64_t>(sa + 4 * nq::ForceValue(db, a, 21), 85) - sb) / 2;
    const int64_t v = nq::NegotiationAbility(db, negotiator);
    // The square rewards high ability: 80 gives 24, 64 gives 0 and 50 gives -15.
    const int64_t n = v * v / 100 - 40;
    const CPerson* ra = nq::Ruler(db, a);
    const CPerson* rb = nq::Ruler(db, b);
    const int64_t c = ra && rb ? ra->GetCompatibilityDistance(*rb) : 0;
    int64_t bonus = 0;
    if (nq::CeasefireMonths(db, a, b) > 0) bonus += P(361);
    if (nq::InCoalition(db, a) && nq::InCoalition(db, b)) bonus += P(362);
    if (nq::AllianceMonths(db, a, b) > 0) bonus += P(363);
    // The offer is cut to what b has room for. This must happen before offerWorth_ is computed, so
    // that a surplus b cannot store earns nothing. For passes on the same reduced amount.
    if (second_.kind == kTermGold) second_.argument = std::min(second_.argument, GetGoldRoom(db, b));
    else if (second_.kind == kTermFood) second_.argument = std::min(second_.argument, GetFoodRoom(db, b));
    else if (second_.kind == kTermTroops) second_.argument = std::min(second_.argument, GetTroopRoom(db, b));
    // The offer's plain worth does not depend on the first term.
    offerWorth_ = ComputeTermOfferValue(db, a, second_.kind, b, second_.argument, kTermNone, 0);
    const int64_t r = nq::IsPlayerForce(db, b) ? 100 : nq::RelationValue(db, b, a);
    // Relation 50 is neutral, and a player-controlled b counts as 100, which adds 25. With
    // relation 70, bonus 5, ability part 24, standing part 11 and distance 20 the base is 10 + 5 +
    // 24 + 11 - 10 = 40.
    base_ = (r - 50) / 2 + bonus + n + s - c / 2;
}

int32_t CProposalChance::For(NegotiationTerm first) const {
    if (!valid_) return 0;
    // Offering something and asking for nothing is certain to succeed. This is tested before
    // secondOk_, so it holds even for a plan or technique that b cannot take up.
    if (first.kind == kTermNone && second_.kind != kTermNone) return 100;
    if (!secondOk_) return 0;
    const int32_t d = ComputeTermDemandValue(db_, a_, first.kind, b_, first.argument, second_.kind, second_.argument);
    const int64_t j = ComputeExchangeBalance(db_, a_, b_, first.kind, d, offerWorth_, 1);
    // The balance moves the base up or down: base 40 with balance -25 leaves 15. A sum of 0 or
    // less, or two empty terms, gives 0.
    const int64_t m = base_ + j;
    if ((first.kind != kTermNone || second_.kind != kTermNone) && m > 0)
        return static_cast<int32_t>(std::min<int64_t>(m, 100));
    return 0;
}

int32_t ComputeProposalChance(CGameData& db, int32_t negotiator, int32_t a, int32_t b, NegotiationTerm first,
                              NegotiationTerm second, const int32_t* standingA, const int32_t* standingB) {
    return CProposalChance(db, negotiator, a, b, second, standingA, standingB).For(first);
}

int32_t RollNegotiation(CGameData& db, int32_t a, NegotiationTerm first, NegotiationTerm second, int32_t negotiator,
                        int32_t b, const int32_t* standingA, const int32_t* standingB, int32_t key) {
    const int32_t chance = ComputeProposalChance(db, negotiator, a, b, first, second, standingA, standingB);
    const int32_t roll = SeededRandom(db, 99, key, negotiator, b, 0);
    // A roll equal to the chance fails.
    return roll < chance ? 1 : 0;
}

int32_t ComputeNegotiationChance(CGameData& db, int32_t addressed, int32_t proposing, int32_t negotiator,
                                 NegotiationTerm first, NegotiationTerm second, int32_t* relationAfter,
                                 int32_t* chance, int32_t* reserved, int32_t* negotiatorSkill) {
    // Any of the output pointers may be null.
    auto put = [](int32_t* out, int32_t v) {
        if (out) *out = v;
    };
    if (!nq::Force(db, addressed) || !nq::Force(db, proposing)) {
        put(relationAfter, 0);
        put(chance, 0);
        put(reserved, 0);
        put(negotiatorSkill, 0);
        return 0;
    }
    const int32_t w = addressed;
    const int32_t v = proposing;
    const int32_t d = ComputeTermDemandValue(db, v, first.kind, w, first.argument, second.kind, second.argument);
    const int32_t o = ComputeTermOfferValue(db, v, second.kind, w, second.argument, first.kind, first.argument);
    int32_t g = ComputeExchangeBalance(db, v, w, first.kind, d, o, 0);
    if (!nq::IsPlayerForce(db, w)) {
        // A force not run by a player also prices the demand by the goods offered. If that is
        // higher, the balance is recomputed against it but kept at 1 or more, so a favourable
        // exchange can shrink without turning unfavourable.
        const int32_t d0 = ComputeTermDemandValue(db, v, kTermNone, w, 0, second.kind, second.argument);
        if (g >= 1 && d0 > d) g = std::max(ComputeExchangeBalance(db, v, w, first.kind, d0, o, 0), 1);
    }
    int32_t after = nq::RelationValue(db, v, w);
    // The proposer's relation towards the addressed force drops by the balance, so 60 with a
    // balance of 15 becomes 45, and a negative balance raises it. Without a first term it stays as
    // it is.
    if (first.kind != kTermNone) after = std::clamp(after - g, 0, 100);
    put(relationAfter, after);
    // At this exit only relationAfter has been written. The other three outputs keep what the
    // caller put in them.
    if (nq::Force(db, v)->GetActiveHisaku() == 7) return 7;
    const CPerson* p = nq::Person(db, negotiator);
    put(negotiatorSkill, p && nq::HasSkill(db, *p, 9) ? 1 : 0);
    // Uses the relation in the opposite direction from the one above: that of the addressed force
    // towards the proposer.
    const int32_t c = std::clamp(nq::RelationValue(db, w, v) + g, 0, 100);
    put(chance, c);
    put(reserved, 0);
    return c;
}

// The answer is -1 when the terms are ruled out, otherwise 0 to 100. Mode 0 only asks whether the
// term is available, mode 1 looks for the second term in a given list, and mode 2 goes through to
// the chance. Other modes return 0. The reason is cleared first, and only mode 2 can set it again.
int32_t EvaluateNegotiationTerms(CGameData& db, int32_t kind, int32_t mode, int32_t receiving, int32_t giving,
                                 int32_t negotiator, int32_t kindA, int32_t kindB, int32_t argument,
                                 int32_t argumentA, int32_t argumentB, const int32_t* listKinds,
                                 const int32_t* listArguments, int32_t listCount, int32_t* reason) {
    if (reason) *reason = 0;
    if (mode == 0) {
        int32_t available = 0;
        int32_t ignored = 0;
        CheckNegotiationTerm(db, kind, &ignored, &available, receiving, giving, argument);
        return available ? 100 : -1;
    }
    if (mode == 1) {
        if (!listKinds || !listArguments) return 0;
        if (kind == kTermNone || kind == kTermPricedByGoods || kindB == kTermNone) return 100;
        const bool amount = kindB == kTermGold || kindB == kTermFood || kindB == kTermTroops;
        for (int32_t i = 0; i < listCount; ++i) {
            if (listKinds[i] != kindB) continue;
            // Amounts match when the listed one is large enough, while ids must be equal: a listed
            // 3000 gold covers 2500, but treasure 12 is matched only by treasure 12.
            if (amount ? listArguments[i] >= argumentB : listArguments[i] == argumentB) return 100;
        }
        return -1;
    }
    if (mode == 2) {
        int32_t available = 0;
        CheckNegotiationTerm(db, kind, reason, &available, receiving, giving, argument);
        if (!available) return -1;
        // The same kind on both sides is refused for these kinds. Others, such as treasures, may
        // be exchanged for one of their own kind.
        if (kind == kindB && (kindB == kTermNone || kindB == kTermGold || kindB == kTermFood ||
                              kindB == kTermTroops || kindB == kTermSecretPlan))
            return -1;
        if (kind == kTermSurrenderAdvice) return EvaluateSurrenderAdvice(db, negotiator, giving);
        const int32_t wa = ComputeTermOfferValue(db, receiving, kindA, giving, argumentA, kind, argument);
        const int32_t wb = ComputeTermOfferValue(db, receiving, kindB, giving, argumentB, kind, argument);
        // If the second offer is worth at least as much as the first it is accepted outright, and
        // the chance is computed only for a lower one.
        if (wa <= wb) return 100;
        return ComputeProposalChance(db, negotiator, receiving, giving, {kind, argument}, {kindB, argumentB}, nullptr,
                                     nullptr);
    }
    return 0;
}

// Weighs the negotiator's ability and his force's standing against the other force's standing, its
// ruler's grade and the affinity band. Ability 80, standings 70 and 40, grade 2 and band 1 give 80
// + 70 - 2 * (9 + 5) - 40 = 82. The result is compared with P(445), so the answer is 100 or 0 and
// nothing between.
int32_t EvaluateSurrenderAdvice(CGameData& db, int32_t negotiator, int32_t force) {
    const CPerson* p = nq::Person(db, negotiator);
    const int32_t own = p ? p->GetForceId() : -1;
    if (!p || !nq::Force(db, own) || !nq::Force(db, force)) return 0;
    const CPerson* ruler = nq::Ruler(db, force);
    // The 1 is added before squaring, so a grade of 0, or a missing ruler, still costs 2 points.
    const int64_t l = (ruler ? ruler->Get(PersonField::grade) : 0) + 1;
    const int64_t a = nq::AffinityBand(db, negotiator, ruler ? ruler->GetId() : -1);
    int64_t t = nq::Ability(db, *p, 3) + ComputeForceStanding(db, own) - 2 * (l * l + 5 * a) -
                ComputeForceStanding(db, force);
    t = std::clamp<int64_t>(t, 0, 100);
    return t > P(445) ? 100 : 0;
}

// Bands of 20 with the lower edge included, so 19 is band 1 and 20 is band 2. Both 0 and -1 give
// band 0, while any other negative value falls into band 1.
int32_t GetValueBand(int32_t value) {
    if (value == 0 || value == -1) return 0;
    if (value < 20) return 1;
    if (value < 40) return 2;
    if (value < 60) return 3;
    if (value < 80) return 4;
    if (value < 100) return 5;
    return 6;
}
