/*
 * Works out which goods one force can offer another for a term, and how much it can ask for. The
 * deal search picks a request, has the counter-offers for it built and ordered, and tests them one
 * by one until B accepts. Amounts are limited by what the giver can spare and by the receiver's
 * room, while treasures, prisoners and techniques enter as single entries. Static buffers are kept
 * between calls, so the deal search and the list builder must not re-enter themselves or run on
 * two threads at once.
 */
#include "rules/diplomacy/GoodsNegotiation.h"

#include <algorithm>
#include <array>
#include <numeric>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/diplomacy/DiplomacyChecks.h"
#include "rules/diplomacy/NegotiableGoods.h"
#include "rules/diplomacy/Negotiation.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/diplomacy/NegotiationValues.h"
#include "rules/core/SeededRandom.h"

namespace nq = NegotiationQuery;

namespace {

int32_t P(int index) { return GetAdjustParamValue(index); }
// Values beyond the int32 range stick at its ends instead of wrapping to the other sign.
int32_t Clamp32(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// A missing ruler district counts as 0, which pulls the smallest-of-three request below 1 and ends
// the deal search.
int32_t RulerDistrictValue(CGameData& db, int32_t force, const FieldSpec& field) {
    const CDistrict* d = nq::District(db, nq::RulerDistrictId(db, force));
    return d ? d->Get(field) : 0;
}

// Appends to the three parallel lists in step, so that one index fits them all, and drops excluded
// terms. It holds only references and raw pointers, so the lists behind them must outlive it.
struct OfferBuilder {
    CGameData& db;
    CounterOffers& out;
    const int32_t* excludedKinds;
    const int32_t* excludedArguments;
    int32_t excludedCount;

    void Add(int32_t kind, int32_t argument, bool sure) {
        // IsTermListed takes the arguments first and the kinds last; swapping the two arrays would
        // still compile but match the wrong pairs.
        if (excludedCount > 0 && IsTermListed(excludedArguments, excludedCount, kind, argument, excludedKinds)) return;
        out.kinds.push_back(kind);
        out.arguments.push_back(argument);
        out.sure.push_back(sure ? 1 : 0);
    }
};

// Gold, food and troops: available f, room g, and for an asked term the
// amount worth it, scaled by the goods' own worth parameter (0: gold).
void AddAmountOffer(CGameData& db, OfferBuilder& builder, int32_t goodsKind, int64_t f, int64_t g, int32_t worthParam,
                    int32_t askedKind, int32_t askedArgument, int32_t a, int32_t b, int32_t threshold) {
    const int64_t fg = std::min(f, g);
    if (askedKind == kTermNone) {
        // The search runs up to f, not up to the room, so s may exceed g. With f 5000, g 2000 and
        // s 3000 the offer is 2000 and not sure; with s 1500 it is 1500 and sure. An s of 0 means
        // that no amount was accepted, and nothing is added.
        int32_t s = Clamp32(f);
        FindSmallestAcceptedGift(db, &s, a, b, goodsKind, threshold);
        const int64_t offer = std::min<int64_t>(fg, s);
        if (offer >= 1) builder.Add(goodsKind, Clamp32(offer), s != 0 && f >= s && g >= s);
        return;
    }
    const int64_t w = ComputeTermDemandValue(db, a, askedKind, b, askedArgument, goodsKind, Clamp32(fg));
    // With w 1000 and P 461 at 12, gold is worth 1000 * 12 / 10 = 1200. Goods with a worth
    // parameter of 4 give 1000 * 10 / 4 = 2500 first, then 12 * 2500 / 10 = 3000. The lower bound
    // of 1 keeps a zero parameter from dividing.
    const int64_t worth = worthParam == 0 ? w * P(461) / 10
                                          : static_cast<int64_t>(P(461)) * (w * 10 / std::max(P(worthParam), 1)) / 10;
    const int64_t offer = std::min(fg, worth);
    // Offers priced against an asked term are never marked sure; they join the strong group only
    // through the worth ratio in BuildCounterOffers.
    if (offer >= 1) builder.Add(goodsKind, Clamp32(offer), false);
}

// Treasures, prisoners and techniques: every listed entry, sure when its own
// worth reaches the offer worth that balances the asked term.
template <class List>
void AddListOffers(CGameData& db, OfferBuilder& builder, int32_t goodsKind, const List& list, int32_t count,
                   int32_t askedKind, int32_t askedArgument, int32_t a, int32_t b, int32_t threshold) {
    // This value and the next depend on the asked term and not on the entry, so they are computed
    // once, before the loop.
    const int32_t d = ComputeTermDemandValue(db, a, askedKind, b, askedArgument, goodsKind, 0);
    // The target balance is the threshold less B's relation towards A. A caller that passes this
    // very relation as the threshold gets a target of 0.
    const int32_t t = FindOfferForBalance(db, goodsKind, nullptr, a, b, d, threshold - nq::RelationValue(db, b, a));
    for (int32_t i = 0; i < count; ++i) {
        const int32_t x = list[static_cast<std::size_t>(i)];
        // Entries worth less than t are added too, just without the sure flag; the ordering
        // decides later where they go.
        builder.Add(goodsKind, x, ComputeTermDemandValue(db, a, goodsKind, b, x, 0, 0) >= t);
    }
}

// A pairwise exchange sort of the indexes idx[0..n) by key, swapping only on
// a strict difference (descending order sorts the negated keys); k is room
// for n keys.
void ExchangeSort(int32_t* idx, int64_t* k, std::size_t n, const int64_t* key, bool ascending) {
    // The keys are copied in the order of idx, so each swap below must move both arrays together.
    // Keys 5 and 9 sorted descending become -5 and -9, which puts 9 first.
    for (std::size_t i = 0; i < n; ++i) {
        const int64_t v = key[static_cast<std::size_t>(idx[i])];
        k[i] = ascending ? v : -v;  // worths stay far from the int64 limits
    }
    for (std::size_t i = 0; i < n; ++i) {
        int64_t ki = k[i];
        for (std::size_t j = i + 1; j < n; ++j) {
            // Equal keys are not swapped with each other, but a swap with a third entry can still
            // reorder them: 2a, 2b, 1 ends as 1, 2b, 2a. A stable sort would therefore change the
            // order of tied offers.
            if (k[j] < ki) {
                std::swap(k[i], k[j]);
                std::swap(idx[i], idx[j]);
                ki = k[i];
            }
        }
    }
}

// The ordering's work room, kept between calls: the negotiations run inside
// an AI turn, which allocates nothing once its buffers exist.
struct OrderRoom {
    // Indexed by offer number, while strong and weak hold offer numbers and keys is scratch for
    // one sort at a time. Counts above kCounterOfferLimit are rejected before this room is used,
    // so no index can pass its end.
    std::array<int64_t, kCounterOfferRoom> worthB{};
    std::array<int64_t, kCounterOfferRoom> keys{};
    std::array<int32_t, kCounterOfferRoom> strong{};
    std::array<int32_t, kCounterOfferRoom> weak{};
    std::array<int32_t, kCounterOfferRoom> kinds{};
    std::array<int32_t, kCounterOfferRoom> arguments{};
    std::array<uint8_t, kCounterOfferRoom> sure{};
};

}  // namespace

int32_t GetGoldRoom(CGameData& db, int32_t force) {
    const CDistrict* d = nq::District(db, nq::RulerDistrictId(db, force));
    if (!nq::Force(db, force) || !d) return 0;
    // Stock above the cap gives a room of 0, not a negative one. A cap of 10000 with 8700 in stock
    // leaves 1300, which the next line rounds down to 1000.
    const int64_t room = std::max<int64_t>(static_cast<int64_t>(P(367)) - d->Get(DistrictField::gold), 0);
    return Clamp32(room / 500 * 500);
}

int32_t GetFoodRoom(CGameData& db, int32_t force) {
    const CDistrict* d = nq::District(db, nq::RulerDistrictId(db, force));
    if (!nq::Force(db, force) || !d) return 0;
    const int64_t eaten = static_cast<int64_t>(nq::ForceTotalTroops(db, force)) * GetForceRate(db, force, 0, 0) / 100;
    const int64_t cap = std::min<int64_t>(P(67), static_cast<int64_t>(P(372)) * eaten / 100);
    // Stock above the cap gives a negative room, and the division rounds towards zero: 1300
    // becomes 1000 and -1300 becomes -1000. A negative room suppresses a food offer, because the
    // offered amount then falls below 1.
    return Clamp32((cap - d->Get(DistrictField::food)) / 500 * 500);
}

int32_t GetTroopRoom(CGameData& db, int32_t force) {
    if (!nq::Force(db, force)) return 0;
    // Troops are counted against a ceiling of 999999: a total of 998800 leaves 1199, rounded to
    // 1000.
    return (999999 - nq::ForceTotalTroops(db, force)) / 500 * 500;
}

int32_t IsTermListed(const int32_t* arguments, int32_t count, int32_t kind, int32_t argument, const int32_t* kinds) {
    // A missing array counts as an empty list.
    if (!arguments || !kinds) return 0;
    for (int32_t i = 0; i < count; ++i)
        if (kinds[i] == kind && arguments[i] == argument) return 1;
    return 0;
}

int32_t FindSmallestAcceptedGift(CGameData& db, int32_t* amount, int32_t a, int32_t b, int32_t goodsKind,
                                 int32_t threshold) {
    const int32_t top = amount ? std::max(*amount, 0) : 0;
    // A probe passes when its chance reaches the threshold and the terms also evaluate above 0.
    // The chance comes first, so amounts that fail it skip the second evaluation.
    auto accepted = [&](int32_t probe) {
        int32_t chance = 0;
        ComputeNegotiationChance(db, b, a, -1, {kTermNone, 0}, {goodsKind, probe}, nullptr, &chance, nullptr, nullptr);
        if (chance < threshold) return false;
        return EvaluateNegotiationTerms(db, goodsKind, 2, b, a, -1, kTermNone, kTermNone, probe, 0, 0, nullptr,
                                        nullptr, 0, nullptr) > 0;
    };
    int32_t lo = 0;
    int32_t hi = top;
    // Bisection relies on acceptance not turning back into refusal as the amount grows. With top
    // 10 and acceptance from 4 on: 5 passes, 2 fails, 4 passes, 3 fails, and lo ends at 4.
    while (lo < hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        if (accepted(mid)) hi = mid;
        else lo = mid + 1;
    }
    // The end point needs its own test: when every probe failed, lo has climbed to top, which the
    // loop itself never probed.
    const int32_t s = accepted(lo) ? lo : 0;
    if (amount) *amount = s;
    return s;
}

// Collects the offers in a fixed sequence, splits them by sufficiency, sorts each group and writes
// the result back into the same lists. The collecting sequence matters, since it influences the
// order of offers of equal worth.
int32_t BuildCounterOffers(CGameData& db, CounterOffers& out, int32_t firstCandidate, const int32_t* excludedKinds,
                           const int32_t* excludedArguments, int32_t excludedCount, int32_t askedKind,
                           int32_t askedArgument, int32_t a, int32_t b, int32_t threshold, int32_t useDistrictTotals) {
    // Clearing keeps the capacity, so a reused list does not allocate again. The buffers below
    // have room for 300 items, 1300 prisoners and 22 techniques; with the three amounts that is
    // 1625 entries, within the reserve.
    out.kinds.clear();
    out.arguments.clear();
    out.sure.clear();
    out.kinds.reserve(kCounterOfferRoom);
    out.arguments.reserve(kCounterOfferRoom);
    out.sure.reserve(kCounterOfferRoom);
    OfferBuilder builder{db, out, excludedKinds, excludedArguments, excludedCount};
    // Gold is not offered in return for gold; food and troops follow the same rule below.
    if (askedKind != kTermGold) {
        const int64_t f = useDistrictTotals ? nq::ForceGold(db, a) : ComputeGoldTribute(db, a, b);
        AddAmountOffer(db, builder, kTermGold, f, GetGoldRoom(db, b), 0, askedKind, askedArgument, a, b, threshold);
    }
    if (askedKind != kTermFood) {
        const int64_t f = useDistrictTotals ? nq::ForceFood(db, a) : ComputeFoodTribute(db, a, b);
        AddAmountOffer(db, builder, kTermFood, f, GetFoodRoom(db, b), 347, askedKind, askedArgument, a, b, threshold);
    }
    if (askedKind != kTermTroops) {
        int64_t f = 0;
        // With district totals the troops come from the city the ruler is in. A ruler who is not
        // in a city leaves f at 0, and no troops are offered.
        if (useDistrictTotals) {
            const CPerson* ruler = nq::Ruler(db, a);
            const CCity* c = ruler && ruler->IsInCity() ? nq::City(db, ruler->GetCityId()) : nullptr;
            f = c ? c->Get(CityField::troops) : 0;
        } else {
            f = ComputeTroopDemand(db, b, a);
        }
        AddAmountOffer(db, builder, kTermTroops, f, GetTroopRoom(db, b), 351, askedKind, askedArgument, a, b,
                       threshold);
    }
    {
        std::array<int32_t, 300> items{};
        const int32_t n = ListTradeableItems(db, a, items);
        AddListOffers(db, builder, kTermItem, items, n, askedKind, askedArgument, a, b, threshold);
    }
    // Prisoners are left out when the asked term is an alliance or its extension.
    if (askedKind != kTermAlliance && askedKind != kTermAllianceExtension) {
        std::array<int32_t, 1300> prisoners{};
        const int32_t n = ListReturnablePrisoners(db, b, a, prisoners);
        AddListOffers(db, builder, kTermPrisoner, prisoners, n, askedKind, askedArgument, a, b, threshold);
    }
    {
        std::array<int32_t, 22> raisable{};
        const int32_t nr = ListTechniquesToRaise(db, raisable, b);
        std::array<bool, 22> flagged{};
        // Marks the techniques B can still raise, so that A's tradeable ones can be filtered in
        // one pass. Raisable 2, 5, 9 and tradeable 9, 4, 2 leave 9, 2, in the tradeable order.
        for (int32_t i = 0; i < nr; ++i) flagged[static_cast<std::size_t>(raisable[static_cast<std::size_t>(i)])] = true;
        std::array<int32_t, 22> levels{};
        const int32_t nl = ListTradeableTechLevels(db, askedKind == kTermTechnique ? askedArgument : -1, b, a, levels);
        std::array<int32_t, 22> techs{};
        int32_t n = 0;
        for (int32_t i = 0; i < nl; ++i)
            if (flagged[static_cast<std::size_t>(levels[static_cast<std::size_t>(i)])])
                techs[static_cast<std::size_t>(n++)] = levels[static_cast<std::size_t>(i)];
        AddListOffers(db, builder, kTermTechnique, techs, n, askedKind, askedArgument, a, b, threshold);
    }
    const int32_t count = out.Count();
    // An unusable count leaves the lists empty, so the return value and Count() agree.
    if (count < 1 || count > kCounterOfferLimit) {
        out.kinds.clear();
        out.arguments.clear();
        out.sure.clear();
        return 0;
    }
    // Order: sufficient offers by B's worth ascending, then weak ones descending.
    static OrderRoom room;
    // p divides below, so a parameter of 0 is replaced by 1.
    const int64_t p = P(359) != 0 ? P(359) : 1;
    std::size_t nStrong = 0, nWeak = 0;
    for (int32_t i = 0; i < count; ++i) {
        const auto k = static_cast<std::size_t>(i);
        const int64_t wa = ComputeTermOfferValue(db, a, askedKind, b, askedArgument, out.kinds[k], out.arguments[k]);
        const int64_t wb = ComputeTermOfferValue(db, b, out.kinds[k], a, out.arguments[k], askedKind, firstCandidate);
        room.worthB[k] = wb;
        // An offer is weak only when it is not sure and B's worth falls short of A's worth scaled
        // by 100 / p. With p 50 and wa 300 the line lies at 600: a wb of 599 is weak, 600 is
        // strong.
        if (!out.sure[k] && wb < wa * 100 / p) room.weak[nWeak++] = i;
        else room.strong[nStrong++] = i;
        // The entries are copied because the reordering writes over the lists it reads from.
        room.kinds[k] = out.kinds[k];
        room.arguments[k] = out.arguments[k];
        room.sure[k] = out.sure[k];
    }
    // Both sorts can share the key room, as each call refills it from worthB.
    ExchangeSort(room.strong.data(), room.keys.data(), nStrong, room.worthB.data(), true);
    ExchangeSort(room.weak.data(), room.keys.data(), nWeak, room.worthB.data(), false);
    std::size_t at = 0;
    // The position runs on from one call to the next, so the weak group lands directly behind the
    // strong one.
    auto place = [&](const int32_t* group, std::size_t n) {
        for (std::size_t g = 0; g < n; ++g, ++at) {
            const auto k = static_cast<std::size_t>(group[g]);
            out.kinds[at] = room.kinds[k];
            out.arguments[at] = room.arguments[k];
            out.sure[at] = room.sure[k];
        }
    };
    place(room.strong.data(), nStrong);
    place(room.weak.data(), nWeak);
    return count;
}

int32_t EvaluateResourceTransfer(CGameData& db, int32_t* forceB, const int32_t* excludedArguments, int32_t a,
                                 int32_t negotiator, int32_t askedKind, const int32_t* candidates,
                                 int32_t candidateCount, const int32_t* excludedKinds, int32_t excludedCount,
                                 int32_t* outKind, int32_t* outArgument, int32_t* outOfferKind,
                                 int32_t* outOfferArgument, int32_t relation, int32_t useDistrictTotals,
                                 int32_t compareChance) {
    if (!nq::Force(db, a) || !nq::Person(db, negotiator)) return 0;
    // The pointer and the count must agree: a list needs at least one entry, and no list needs a
    // count of 0.
    if ((candidates && candidateCount < 1) || (!candidates && candidateCount != 0)) return 0;
    if (excludedCount > 0 && (!excludedKinds || !excludedArguments)) return 0;
    int32_t b = forceB ? *forceB : -1;
    if (relation == -1) relation = nq::Force(db, b) ? nq::RelationValue(db, b, a) : 0;
    const int32_t first = candidates ? candidates[0] : -1;
    // Without a valid B, the first candidate decides it: the owner of the item, or the force of
    // the city where the prisoner is. Other kinds cannot supply B, and the call ends with 0.
    if (!nq::Force(db, b) && first != -1) {
        if (askedKind == kTermItem) {
            const CItem* t = first < 300 && first >= 0 ? db.GetItemElement().Get(static_cast<uint32_t>(first)) : nullptr;
            b = t ? t->Get(ItemField::ownerForceId) : -1;
        } else if (askedKind == kTermPrisoner) {
            const CPerson* p = nq::Person(db, first);
            const int32_t place = p ? p->Get(PersonField::location) : -1;
            b = place >= 0 && place < kCityCount ? nq::CityForce(db, place) : -1;
        }
    }
    if (!nq::Force(db, b)) return 0;
    // B is written back before any deal is found, so the caller sees the derived force even when
    // the result is 0.
    if (forceB) *forceB = b;

    // A term priced by the goods of the offer is asked as "no term".
    int32_t kind = askedKind == kTermPricedByGoods ? kTermNone : askedKind;
    int32_t argument = 0;
    int32_t index = 0;  // the candidate in use
    // The amount A asks for when no candidates are given.
    if (!candidates) {
        // -1 marks kinds without an amount. Gold, food and troops ask for the smallest of what B
        // would yield, A's room and a multiple of A's own stock: 8000 from B, a room of 5000 and 3
        // * 2000 in stock give 5000.
        int64_t amount = -1;
        if (askedKind == kTermGold)
            amount = std::min<int64_t>({ComputeGoldTribute(db, b, a), GetGoldRoom(db, a),
                                        static_cast<int64_t>(P(458)) * RulerDistrictValue(db, a, DistrictField::gold)});
        else if (askedKind == kTermFood)
            amount = std::min<int64_t>({ComputeFoodTribute(db, b, a), GetFoodRoom(db, a),
                                        static_cast<int64_t>(P(459)) * RulerDistrictValue(db, a, DistrictField::food)});
        else if (askedKind == kTermTroops)
            amount = std::min<int64_t>(
                {ComputeTroopDemand(db, a, b), GetTroopRoom(db, a),
                 static_cast<int64_t>(nq::DistrictTotalTroops(db, nq::RulerDistrictId(db, a), false)) * P(460)});
        if (amount != -1) {
            // A request below its floor is dropped here, before any offer is built. These floors
            // are separate from the low ends used by the narrowing further down.
            const int32_t floor = P(askedKind == kTermGold ? 480 : askedKind == kTermFood ? 481 : 482);
            if (amount < 1 || amount < floor) return 0;
            argument = Clamp32(amount);
        } else if (askedKind == kTermItem || askedKind == kTermPrisoner || askedKind == kTermTechnique ||
                   askedKind == kTermSecretPlan) {
            argument = -1;
        }
    }
    // These two outputs are set before the search, so they hold values even when no deal follows;
    // only a result of 1 makes them a deal.
    if (outKind) *outKind = kind;
    if (outArgument) *outArgument = 0;

    // The standings do not change with the offer, so they are computed once and handed to each
    // chance object.
    const int32_t sa = ComputeForceStanding(db, a);
    const int32_t sb = ComputeForceStanding(db, b);
    const bool playerB = nq::IsPlayerForce(db, b);
    // The draw of RollNegotiation: the same for every probe, so drawn once.
    const int32_t roll =
        playerB || compareChance ? 0 : SeededRandom(db, 99, GetNegotiationRounds(db, negotiator), negotiator, b, 0);
    // The low end of the narrowing. The last choice also covers kinds that are not narrowed, where
    // it goes unused.
    const int32_t lowFloor = askedKind == kTermGold ? P(483) : askedKind == kTermFood ? P(484) : P(485);
    const bool narrowed = askedKind == kTermGold || askedKind == kTermFood || askedKind == kTermTroops;
    // Kept between calls (the lists keep their room): nothing here calls back in.
    static CounterOffers offers;

    // Each pass settles one request: it takes the next candidate, builds the offers for it and
    // tests them in order. Without candidates there is a single pass.
    for (;;) {
        if (candidates) {
            if (index >= candidateCount) return 0;
            const int32_t v = candidates[index++];
            // The candidate does not become the argument here; it still reaches the ordering as
            // firstCandidate.
            if (askedKind == kTermPricedByGoods) {
                argument = 0;
            } else if (askedKind == kTermReinforcement) {
                // A candidate that fails the request check is passed over before any offers are
                // built for it.
                if (!CheckReinforcementRequest(db, b, a, v, nullptr)) continue;
                argument = v;
            } else {
                argument = v;
            }
        }
        // index has already moved on, so the candidate in use is at index - 1. The relation serves
        // as the acceptance threshold of the offers.
        if (BuildCounterOffers(db, offers, candidates ? candidates[index - 1] : -1, excludedKinds, excludedArguments,
                               excludedCount, askedKind, argument, a, b, relation, useDistrictTotals) == 0)
            return 0;
        for (int32_t o = 0; o < offers.Count(); ++o) {
            const NegotiationTerm offer{offers.kinds[static_cast<std::size_t>(o)],
                                        offers.arguments[static_cast<std::size_t>(o)]};
            // Player force: the chance against P 994; computer force: against
            // P 646, or RollNegotiation (the same seeded draw for every probe).
            const CProposalChance chance(db, negotiator, a, b, offer, &sa, &sb);
            // Because the roll is fixed, only the chance varies between probes: with a roll of 40,
            // a chance of 41 is accepted and 40 is refused. A fresh draw for each probe would make
            // the narrowing meaningless.
            auto accepted = [&](int32_t amount) {
                const int32_t c = chance.For({kind, amount});
                if (playerB) return c >= P(994);
                if (compareChance) return c >= P(646);
                return roll < c;
            };
            // Looks for a large amount that B still accepts, starting with the full request. With
            // 10000 asked and a low end of 2000: 10000 refused, 6000 accepted, 8000 refused, 7000
            // accepted; the gap is then 1000 and best is 7000.
            int32_t best = -1;
            int32_t probe = argument;
            int32_t lo = narrowed ? lowFloor : argument;
            int32_t refused = argument;
            for (int32_t step = 0; step < 100; ++step) {
                if (accepted(probe)) {
                    best = probe;
                    lo = probe;
                    probe = static_cast<int32_t>((static_cast<int64_t>(probe) + refused) / 2);
                } else {
                    refused = probe;
                    probe = static_cast<int32_t>((static_cast<int64_t>(probe) + lo) / 2);
                }
                // Kinds without an amount get one probe. A full request accepted at once also
                // stops here, since lo then equals refused. If the first refusal lies within 1000
                // of the low end, no smaller amount is tried.
                if (!narrowed || static_cast<int64_t>(refused) - lo <= 1000) break;
            }
            // The first offer with an accepted amount ends the search, so the order from
            // BuildCounterOffers decides which deal is made.
            if (best != -1) {
                if (outArgument) *outArgument = best;
                if (outOfferKind) *outOfferKind = offer.kind;
                if (outOfferArgument) *outOfferArgument = offer.argument;
                return 1;
            }
        }
        // There is no other request to try once the offers for the computed one are used up.
        if (!candidates) return 0;
    }
}
