/*
 * Decides whether one force may put a proposal to another and, on refusal, which reason is
 * reported. The proposal checks are chains of early returns: the first objection ends the check
 * through Refuse, so the order of the tests decides which reason a caller sees. Alliances,
 * ceasefires and their extensions share one routine steered by two flags, while
 * CheckNegotiationTerm sends a term kind either to one of these checks or to a goods amount or
 * list. No state is kept between calls. Success leaves the reason output untouched, except in
 * EvaluateAllianceOffer, which clears it.
 */
#include "rules/diplomacy/DiplomacyChecks.h"

#include <algorithm>
#include <array>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/forces/Distances.h"
#include "rules/diplomacy/Negotiation.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/military/SortieChecks.h"

namespace nq = NegotiationQuery;

namespace {

// The result is always 0, so a check can record its reason and fail in one return statement. The
// goods terms call it for the reason alone and drop the result.
int32_t Refuse(int32_t* reason, ProposalReason r) {
    if (reason) *reason = static_cast<int32_t>(r);
    return 0;
}

bool Contains(std::span<const int32_t> list, int32_t v) { return std::find(list.begin(), list.end(), v) != list.end(); }

// Some alive force holds a help request from `from` whose target is one of the cities.
bool SomeoneAskedAgainst(CGameData& db, int32_t from, std::span<const int32_t> cities) {
    // The target is read from the force holding the request, not from the one that made it. A
    // holder with another target does not end the scan, since `from` may have asked several
    // forces.
    for (int32_t i = 0; i < kForceCount; ++i) {
        if (!nq::Force(db, i) || nq::RequestForce(db, i) != from) continue;
        if (Contains(cities, nq::RequestTargetCity(db, i))) return true;
    }
    return false;
}

// A force hostile to a within reach: a bordering one, else one holding a
// city that a city of a can reach.
bool HasHostileInReach(CGameData& db, int32_t a, int32_t b, bool aliveOnly) {
    for (int32_t i = 0; i < kForceCount; ++i) {
        if (i == b || (aliveOnly && !nq::Force(db, i))) continue;
        if (ForceBordersForce(db, i, a) && nq::ForcesAreHostile(db, i, a)) return true;
    }
    // Reached only when no border gave a hit. The count returned by ForceCities bounds the loop,
    // because the slots behind it are still 0.
    std::array<int32_t, 40> cities{};
    const int32_t n = nq::ForceCities(db, a, cities);
    for (int32_t k = 0; k < n; ++k) {
        std::array<int32_t, 40> row{};
        // A city without a computed row must be skipped: entries left at their starting 0 differ
        // from -1 and would make each city look reachable.
        if (ComputeCityDistances(db, cities[static_cast<std::size_t>(k)], row, 0, 1) == 0) continue;
        for (int32_t c = 0; c < kCityCount; ++c) {
            if (row[static_cast<std::size_t>(c)] == -1) continue;
            const int32_t f = nq::CityForce(db, c);
            if (f != -1 && nq::ForcesAreHostile(db, f, a)) return true;
        }
    }
    return false;
}

// The two sides are not interchangeable: treaties, hostile neighbours and requests are looked up
// for a, while b mainly supplies the cities they are compared with. Swapping the arguments can
// change both result and reason.
int32_t CheckTreatyProposal(CGameData& db, int32_t a, int32_t b, int32_t* reason, int32_t extension,
                            bool alliance) {
    if (!nq::Force(db, a) || !nq::Force(db, b)) return 1;
    auto months = [&](int32_t i) {
        return alliance ? nq::AllianceMonths(db, a, i) : nq::CeasefireMonths(db, a, i);
    };
    if (alliance) {
        // A force holds at most one alliance.
        for (int32_t i = 0; i < kForceCount; ++i) {
            // An extension passes over b, whose running alliance is the very one to be prolonged.
            // A new alliance does not, so one already running with b refuses it just like one with
            // another force.
            if (i == a || (extension && i == b) || !nq::Force(db, i)) continue;
            if (months(i) > 0) return Refuse(reason, ProposalReason::TreatyState);
        }
    }
    if (extension) {
        const int32_t m = months(b);
        // Both ends are inclusive. If the parameter were 3, an extension would pass with 1, 2 or 3
        // months left, and fail with 0 (nothing to extend) or 4 (too early).
        if (b < 0 || b >= kForceCount || m < 1 || m > GetAdjustParamValue(alliance ? 546 : 547))
            return Refuse(reason, ProposalReason::TreatyState);
    }
    if (!HasHostileInReach(db, a, b, !alliance)) return Refuse(reason, ProposalReason::NoHostileForce);
    std::array<int32_t, 40> bCities{};
    const int32_t nb = nq::ForceCities(db, b, bCities);
    // Only the first nb entries are handed over; the zeros behind them would otherwise match a
    // request against city 0.
    if (SomeoneAskedAgainst(db, a, std::span<const int32_t>(bCities.data(), static_cast<std::size_t>(nb))))
        return Refuse(reason, ProposalReason::AskedThirdForce);
    // Here a is the force that was asked. Ownership is looked up at the time of the check, so the
    // objection goes away once the target city leaves b's hands.
    if (nq::CityForce(db, nq::RequestTargetCity(db, a)) == b && b != -1)
        return Refuse(reason, ProposalReason::RequestBindsCity);
    return 1;
}

}  // namespace

int32_t CheckAllianceProposal(CGameData& db, int32_t a, int32_t b, int32_t* reason, int32_t extension) {
    return CheckTreatyProposal(db, a, b, reason, extension, true);
}

// The false flag selects the ceasefire months and parameter 547, leaves out the rule against a
// second treaty, and limits the border search to forces that exist.
int32_t CheckCeasefireProposal(CGameData& db, int32_t a, int32_t b, int32_t* reason, int32_t extension) {
    return CheckTreatyProposal(db, a, b, reason, extension, false);
}

int32_t CheckReinforcementRequest(CGameData& db, int32_t asked, int32_t requesting, int32_t city, int32_t* reason) {
    if (!nq::Force(db, asked) || !nq::Force(db, requesting) || !nq::City(db, city)) return 1;
    // Exactly 10000 food is enough; 9999 is refused.
    if (nq::ForceFood(db, asked) < 10000) return Refuse(reason, ProposalReason::TooLittleFood);
    const int32_t holder = nq::RequestForce(db, asked);
    // A request the asked force already holds from the same requester passes; just a third force's
    // request blocks it.
    if (holder != -1 && holder != requesting) return Refuse(reason, ProposalReason::OtherRequest);
    bool reachable = false;
    // Without an alliance of at least one month, or when the requester already owns the city, the
    // search is skipped. `reachable` then stays false, so both cases are reported as
    // NoCityInReach.
    if (nq::AllianceMonths(db, asked, requesting) >= 1 && nq::CityForce(db, city) != requesting) {
        std::array<int32_t, 40> cities{};
        const int32_t n = nq::ForceCities(db, asked, cities);
        for (int32_t k = 0; k < n && !reachable; ++k) {
            const CCity* c = nq::City(db, cities[static_cast<std::size_t>(k)]);
            // One city must meet both minimums alone. Two cities with 6000 troops each do not add
            // up to the 10000 needed.
            if (!c || c->GetOfficerCount(CityOfficerList::Serving) < 2 || c->Get(CityField::troops) < 10000)
                continue;
            std::array<int32_t, 40> targets{};
            const int32_t m = ListSortieTargets(db, cities[static_cast<std::size_t>(k)], targets);
            // A hit also ends the loop through its condition, so target lists for the remaining
            // cities are not built.
            reachable = Contains(std::span<const int32_t>(targets.data(), static_cast<std::size_t>(m)), city);
        }
    }
    if (!reachable) return Refuse(reason, ProposalReason::NoCityInReach);
    // The single city is wrapped as a list to reuse the shared search, which looks for a request
    // made by the asked force against this same city. The test after it covers a request the
    // requester itself holds.
    const std::array<int32_t, 1> one{city};
    if (SomeoneAskedAgainst(db, asked, one)) return Refuse(reason, ProposalReason::RequestBindsCity);
    if (nq::RequestTargetCity(db, requesting) == city) return Refuse(reason, ProposalReason::RequestBindsCity);
    return 1;
}

int32_t CheckSurrenderAdvice(CGameData& db, int32_t advising, int32_t advised, int32_t* reason) {
    if (!nq::Force(db, advising) || !nq::Force(db, advised)) return 1;
    // Equal levels are refused too; the advising force must be strictly higher.
    if (nq::ForceLevel(db, advised) >= nq::ForceLevel(db, advising)) return Refuse(reason, ProposalReason::LevelNotAbove);
    const int64_t t = nq::ForceTotalTroops(db, advised);
    const int64_t level = nq::ForceAiLevel(db, advised);
    std::array<int32_t, 40> cities{};
    const int32_t n = nq::ForceCities(db, advising, cities);
    int64_t s = 0;
    for (int32_t k = 0; k < n; ++k) {
        const CCity* c = nq::City(db, cities[static_cast<std::size_t>(k)]);
        // Only cities touching the advised force add to the sum, and their wounded count as much
        // as fit troops. Strength held further back has no effect.
        if (c && c->BordersForce(advised)) s += c->Get(CityField::troops) + c->Get(CityField::wounded);
    }
    const bool noTreaty =
        nq::AllianceMonths(db, advising, advised) < 1 && nq::CeasefireMonths(db, advising, advised) < 1;
    // The need grows with the advised force's troops, counted as at least 5000, and its AI level.
    // With 3000 troops and level 1 it is 5000 * 7 = 35000, so a sum of 35000 passes and 34999 does
    // not. The 64-bit operands keep the product from overflowing. A running treaty is refused
    // under the same reason as too few troops.
    if (s >= std::max<int64_t>(t, 5000) * (2 * level + 5) && noTreaty) return 1;
    return Refuse(reason, ProposalReason::TooFewTroops);
}

int32_t EvaluateAllianceOffer(CGameData& db, int32_t proposing, int32_t addressed, int32_t negotiator,
                              int32_t* reason) {
    const CPerson* ra = nq::Ruler(db, proposing);
    const CPerson* rb = nq::Ruler(db, addressed);
    // This exit leaves *reason as it was, so a caller that needs to tell it from a real objection
    // must set the value beforehand.
    if (!ra || !rb) return 0;
    // Dislike of the proposing ruler is tested before dislike of the negotiator, so when both
    // apply the first is reported and changing the envoy would not help.
    if (rb->Dislikes(ra->GetId())) return Refuse(reason, ProposalReason::RulerDislikesProposer);
    if (rb->Dislikes(negotiator)) return Refuse(reason, ProposalReason::RulerDislikesNegotiator);
    const CForce* b = nq::Force(db, addressed);
    // The months the addressed force still turns the player's envoys away (counted down at the month end).
    if (nq::IsPlayerForce(db, proposing) && b->GetState(ForceStateField::diplomacyLockMonths) > 0)
        return Refuse(reason, ProposalReason::NotNegotiatingYet);
    if (nq::CityForce(db, nq::RequestTargetCity(db, proposing)) == addressed)
        return Refuse(reason, ProposalReason::RequestBindsCity);
    std::array<int32_t, 40> bCities{};
    const int32_t nb = nq::ForceCities(db, addressed, bCities);
    if (SomeoneAskedAgainst(db, proposing, std::span<const int32_t>(bCities.data(), static_cast<std::size_t>(nb))))
        return Refuse(reason, ProposalReason::AskedThirdForce);
    // The force of the progress record's word 66 bits 12-18 (the coalition's target).
    const int32_t target = nq::CoalitionTarget(db);
    // The two tests mirror each other: a coalition member and the coalition's target cannot ally,
    // and the reason tells which side is the member.
    if (proposing == target && nq::InCoalition(db, addressed)) return Refuse(reason, ProposalReason::AddressedRefuses);
    if (addressed == target && nq::InCoalition(db, proposing)) return Refuse(reason, ProposalReason::ProposerRefuses);
    // Overwrites a reason left from an earlier check, which the proposal checks above do not do on
    // success.
    if (reason) *reason = 0;
    return 1;
}

int32_t CheckNegotiationTerm(CGameData& db, int32_t kind, int32_t* reason, int32_t* available, int32_t receiving,
                             int32_t giving, int32_t argument) {
    int32_t dummy = 0;
    int32_t* out = available ? available : &dummy;
    // The limit is returned even when the term fails, so the caller learns what would have been
    // possible. With a limit of 500, an argument of 500 is available and 501 is not; both return
    // 500.
    auto amountTerm = [&](int32_t amount) {
        *out = argument <= amount ? 1 : 0;
        if (!*out) Refuse(reason, ProposalReason::GoodsUnavailable);
        return amount;
    };
    // For listed goods the argument is an id to be found in the list. An empty list returns 0 and
    // makes the term unavailable whatever the id.
    auto listTerm = [&](std::span<const int32_t> list) {
        *out = Contains(list, argument) ? 1 : 0;
        if (!*out) Refuse(reason, ProposalReason::GoodsUnavailable);
        return static_cast<int32_t>(list.size());
    };
    switch (kind) {
    case kTermGold: return amountTerm(ComputeGoldTribute(db, giving, receiving));
    case kTermFood: return amountTerm(ComputeFoodTribute(db, giving, receiving));
    // Takes the receiving force first, the reverse of the gold and food calls; the prisoner and
    // technique lists follow this order as well.
    case kTermTroops: return amountTerm(ComputeTroopDemand(db, receiving, giving));
    case kTermItem: {
        std::array<int32_t, 300> list{};
        const int32_t n = ListTradeableItems(db, giving, list);
        return listTerm(std::span<const int32_t>(list.data(), static_cast<std::size_t>(n)));
    }
    case kTermPrisoner: {
        std::array<int32_t, 1300> list{};
        const int32_t n = ListReturnablePrisoners(db, receiving, giving, list);
        return listTerm(std::span<const int32_t>(list.data(), static_cast<std::size_t>(n)));
    }
    case kTermTechnique: {
        std::array<int32_t, 22> list{};
        // The argument is used twice: it is passed to the listing and then searched for in the
        // list that comes back.
        const int32_t n = ListTradeableTechLevels(db, argument, receiving, giving, list);
        return listTerm(std::span<const int32_t>(list.data(), static_cast<std::size_t>(n)));
    }
    case kTermSecretPlan: {
        std::array<int32_t, 60> list{};
        const int32_t n = ListTradeableSecretPlans(db, giving, receiving, list);
        return listTerm(std::span<const int32_t>(list.data(), static_cast<std::size_t>(n)));
    }
    case kTermAlliance: return *out = CheckAllianceProposal(db, giving, receiving, reason, 0);
    case kTermReinforcement: return *out = CheckReinforcementRequest(db, giving, receiving, argument, reason);
    case kTermCeasefire: return *out = CheckCeasefireProposal(db, giving, receiving, reason, 0);
    // The roles turn round here: the force receiving the term is the one advising, and the giving
    // force is the one asked to surrender.
    case kTermSurrenderAdvice: return *out = CheckSurrenderAdvice(db, receiving, giving, reason);
    case kTermAllianceExtension: return *out = CheckAllianceProposal(db, giving, receiving, reason, 1);
    case kTermCeasefireExtension: return *out = CheckCeasefireProposal(db, giving, receiving, reason, 1);
    // Kinds without a rule, such as kTermNone and kTermPricedByGoods, count as available.
    default: return *out = 1;
    }
}

int32_t ListCommonTargetCities(CGameData& db, int32_t a, int32_t b, std::span<int32_t, 40> out) {
    if (!nq::Force(db, a)) return 0;
    std::array<int32_t, 40> ta{};
    std::array<int32_t, 40> tb{};
    // Each result is a subset of this list, which holds at most 40 entries, so the writes to `out`
    // below stay within its 40 slots.
    const int32_t na = ListForceSortieTargets(db, a, ta);
    const int32_t nbt = ListForceSortieTargets(db, b, tb);
    const std::span<const int32_t> listB(tb.data(), static_cast<std::size_t>(nbt));
    const int32_t requested = nq::RequestTargetCity(db, a);
    int32_t n = 0;
    for (int32_t i = 0; i < na; ++i) {
        const int32_t c = ta[static_cast<std::size_t>(i)];
        const CCity* city = nq::City(db, c);
        // Besides being in both lists, a city needs a district and must not be the target of the
        // request a already holds.
        if (!city || !Contains(listB, c) || city->Get(CityField::district) == -1 || c == requested) continue;
        out[static_cast<std::size_t>(n++)] = c;
    }
    return n;
}

int32_t GetNegotiationRounds(CGameData& db, int32_t officer) {
    const CPerson* p = nq::Person(db, officer);
    if (!p) return 0;
    return nq::HasSkill(db, *p, 9) ? 2 : 1;
}
