// Alliances, their extension and surrender demands of AI districts, sent as
// envoys through the player's diplomacy command.
#include <algorithm>
#include <array>
#include <cstdint>
#include <memory>
#include <span>

#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/DiplomacyChecks.h"
#include "rules/diplomacy/GoodsNegotiation.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/diplomacy/NegotiationValues.h"
#include "rules/forces/ForceAiLevel.h"
#include "rules/forces/HistoricalCourse.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/sorting/SortKeys.h"
#include "strategy/ai/AiEvaluations.h"
#include "strategy/ai/AiSort.h"
#include "strategy/ai/diplomacy/DiplomacyAlgos.h"
#include "strategy/ai/diplomacy/DiplomacyCommon.h"
#include "strategy/commands/DiplomacyOrders.h"

namespace {

using namespace aidiplomacy;

// These three numbers go into the envoy order as valueA through SendDiplomacyEnvoy. They are a
// separate numbering from the kTerm constants that the evaluations take, so the two must not be
// swapped.
constexpr int32_t kAllianceKind = 0;
constexpr int32_t kExtensionKind = 6;
constexpr int32_t kSurrenderKind = 3;
constexpr int32_t kMaxCities = 20;

// The force's alliance counter toward another force (0 outside 0-39).
int32_t AllianceCounter(const CForce& f, int32_t other) {
    return other >= 0 && other < kForceCount ? f.Get(ForceField::allianceMonths, other) : 0;
}

// Work tables of one alliance or extension decision. Only the first count entries of each array
// are meaningful; the rest stay 0, which is also a force id, so every reader has to cut the array
// to its count.
struct AllianceWork {
    std::array<int32_t, 40> allies{};
    int32_t allyCount = 0;
    std::array<int32_t, 40> bordering{};
    int32_t borderingCount = 0;
    std::array<int32_t, 40> candidates{};
    int32_t candidateCount = 0;
    std::array<int32_t, kEligibleCap> officers{};
    int32_t officerCount = 0;
};

// Whether the list holds a force toward which the force has a motive to ally:
// a player force (alliance only) or one whose ruler the force's ruler likes;
// or any list when the force's AI level is 3. A missing force in the list
// gives no motive.
bool HasAllianceMotive(CGameData& db, const CForce& f, std::span<const int32_t> list, bool extension) {
    // The liking is tested one way only, from this force's ruler to the other one. One match is
    // enough for the whole list: the motive opens the search and does not filter the forces in it.
    const CPerson* ruler = FindPerson(db, f.Get(ForceField::ruler));
    for (const int32_t id : list) {
        const CForce* h = FindForce(db, id);
        if (!h) continue;
        if (!extension && h->Get(ForceField::isPlayer)) return true;
        if (ruler && ruler->Likes(h->Get(ForceField::ruler))) return true;
    }
    return GetForceAiLevel(db, f.GetId()) == 3;
}

}  // namespace

// --- shared evaluations ------------------------------------------------------------------------------

int32_t ListBorderingForces(CGameData& db, int32_t forceId, bool attackOnly, std::span<int32_t, 40> out) {
    const CForce* force = FindForce(db, forceId);
    if (!force) return 0;
    // Marking holders by id first and collecting them in a second pass lists a force once, however
    // many of its cities touch the border, and gives the ascending id order. It also bounds the
    // result to the 40 entries of out.
    std::array<bool, kForceCount> seen{};
    for (int32_t c = 0; c < kCityCount; ++c) {
        const CCity* city = FindCity(db, c);
        if (!city || city->GetForceId() != forceId) continue;
        for (int32_t i = 0; i < CityField::neighbours.count; ++i) {
            const CCity* n = FindCity(db, city->Get(CityField::neighbours, i));
            const int32_t holder = n ? n->GetForceId() : -1;
            // A missing neighbour or one without a holder arrives here as -1. The range test has
            // to come before the holder is used as an index into seen.
            if (holder < 0 || holder >= kForceCount || holder == forceId) continue;
            seen[static_cast<std::size_t>(holder)] = true;
        }
    }
    int32_t count = 0;
    for (int32_t f = 0; f < kForceCount; ++f) {
        if (!seen[static_cast<std::size_t>(f)] || !FindForce(db, f)) continue;
        // The right to attack is asked from this force's side only; whether the neighbour may
        // attack back is not looked at.
        if (attackOnly && !force->CanTargetForce(f)) continue;
        out[static_cast<std::size_t>(count++)] = f;
    }
    return count;
}

// The caller's list is reordered in place, and callers go on to hand the same list to PickEnvoy in
// this new order.
int32_t PickTopPolitician(CGameData& db, std::span<int32_t> officers) {
    if (officers.empty()) return -1;
    static constexpr AiPersonOrder kPoliticsAscending{1, {15}, {1}, {-1, -1, -1, -1}};
    SortAiPersons(db, officers, kPoliticsAscending);
    return FindPerson(db, officers.back()) ? officers.back() : -1;
}

namespace aidiplomacy {

// A missing ruler or a missing other force counts as no dislike, so it does not block a proposal
// here.
bool RulerDislikesRulerOf(CGameData& db, const CForce& f, int32_t other) {
    const CPerson* ruler = FindPerson(db, f.Get(ForceField::ruler));
    const CForce* h = FindForce(db, other);
    return ruler && h && ruler->Dislikes(h->Get(ForceField::ruler));
}

bool PlayerProposalsLocked(const CForce& f) { return f.GetState(ForceStateField::diplomacyLockMonths) > 0; }

// The force's own ruler is the person the offer is judged with. The reason code is required by the
// call but dropped, as only yes or no matters to the decisions.
bool AcceptsOffer(CGameData& db, const CForce& f, int32_t other) {
    int32_t reason = 0;
    return EvaluateAllianceOffer(db, f.GetId(), other, f.Get(ForceField::ruler), &reason) != 0;
}

// The envoy starts from the city the officer is in now. An officer who is not found or is in no
// existing city makes this return false before any order is issued.
bool SendDiplomacyEnvoy(CGameData& db, int32_t envoy, int32_t target, int32_t turns, int32_t kind, int32_t code) {
    const CPerson* e = FindPerson(db, envoy);
    const int32_t city = e ? e->GetCityId() : -1;
    if (!FindCity(db, city)) return false;
    DiplomacyDecision d;
    d.envoy = envoy;
    d.sourceCity = city;
    d.targetForce = target;
    d.duration = turns;
    d.valueA = kind;
    d.valueB = code;
    d.valueC = -1;
    return IssueDiplomacyOrder(db, d);
}

}  // namespace aidiplomacy

// --- alliances and extensions ------------------------------------------------------------------------

int32_t CStrategyAllianceAlgoBase::Decide(IForceMap*) {
    CForce* force = GetForce();
    if (!GetDistrict() || !force || IsPlayerDistrict()) return 0;
    CGameData& db = Db();
    const int32_t f = force->GetId();
    // The wait for the opening months applies to new alliances only; an extension may be proposed
    // during them.
    if (!extension_ && !IsPastOpeningMonths(db, P(124))) return 0;
    if (!PassesActivityRoll() || !PassesAiLevelRoll()) return 0;
    if (ForceHasDiplomacyUnderway(db, f, -1, -1, false)) return 0;

    // The tables are static and shared by the alliance and the extension object, since both run
    // this one function. The reset on the next line must stay ahead of every use, or counts from
    // an earlier decision would carry over.
    static AllianceWork w;
    w = AllianceWork();
    for (int32_t o = 0; o < kForceCount; ++o)
        if (o != f && FindForce(db, o) && AllianceCounter(*force, o) > 0) w.allies[static_cast<std::size_t>(w.allyCount++)] = o;
    // The two modes exclude each other: an extension needs at least one running alliance, a new
    // alliance needs none at all.
    if (extension_ ? w.allyCount == 0 : w.allyCount > 0) return 0;
    if (NegotiationQuery::CountForceCities(db, f) >= kMaxCities) return 0;
    w.borderingCount = ListBorderingForces(db, f, true, w.bordering);
    // The count covers forces this one may attack. A new alliance needs two, so that one
    // attackable neighbour remains after a treaty with the other; an extension needs one, as its
    // allies are listed separately.
    if (w.borderingCount < (extension_ ? 1 : 2)) return 0;
    if (!AreHistoricalRestraintsLifted(db, 0)) return 0;

    const std::span<const int32_t> list = extension_
                                              ? std::span<const int32_t>(w.allies).first(static_cast<std::size_t>(w.allyCount))
                                              : std::span<const int32_t>(w.bordering).first(static_cast<std::size_t>(w.borderingCount));
    if (!HasAllianceMotive(db, *force, list, extension_)) return 0;
    for (const int32_t h : list) {
        const CForce* other = FindForce(db, h);
        if (!other) return 0;  // a force gone missing spoils the whole list
        const int32_t counter = AllianceCounter(*force, h);
        // An extension is proposed only once the remaining months have dropped to parameter 546 or
        // below. Were it 3, an ally with 4 months left would be skipped and one with 3 considered.
        if (extension_ ? counter > P(546) : counter > 0) continue;
        if (!AcceptsOffer(db, *force, h)) continue;
        const bool player = other->Get(ForceField::isPlayer) != 0;
        if (player && PlayerProposalsLocked(*force)) continue;
        if (RulerDislikesRulerOf(db, *force, h)) continue;
        int32_t reason = 0;
        // For a player force the proposal check is not run; the acceptance, lock and dislike tests
        // above are all it has to pass. The last argument tells the check whether an extension is
        // meant.
        if (player || CheckAllianceProposal(db, f, h, &reason, extension_ ? 1 : 0))
            w.candidates[static_cast<std::size_t>(w.candidateCount++)] = h;
    }
    if (w.candidateCount == 0) return 0;
    w.officerCount = ListForceEligibleOfficers(db, f, w.officers);
    if (w.officerCount == 0) return 0;
    const std::span<int32_t> officers = std::span<int32_t>(w.officers).first(static_cast<std::size_t>(w.officerCount));

    // This officer serves only to evaluate the candidates' answers below. The one who travels is
    // chosen later by PickEnvoy and may be someone else.
    const int32_t negotiator = PickTopPolitician(db, officers);
    if (negotiator < 0) return 0;

    // The need class narrows the candidates (alliance only): 2 keeps the
    // player forces (a stronger player force whose other neighbours are all
    // stronger than this force too), 3 keeps the others (AI option not 0).
    std::span<int32_t> candidates = std::span<int32_t>(w.candidates).first(static_cast<std::size_t>(w.candidateCount));
    // The flag is taken before the narrowing and not renewed. After class 3 has dropped the
    // players it is still true, so the border key below is still worked out for the remaining
    // candidates.
    bool anyPlayer = false;
    for (const int32_t c : candidates) anyPlayer = anyPlayer || NegotiationQuery::IsPlayerForce(db, c);
    if (!extension_ && anyPlayer) {
        const int64_t own = NegotiationQuery::ForceTotalTroops(db, f);
        // Class 1 (AI option 0) keeps every candidate, as does class 0, set when a candidate is
        // missing. Class 2 overrides either starting value as soon as one player force qualifies.
        int32_t cls = GetAiOption(db) != 0 ? 3 : 1;
        for (const int32_t c : candidates) {
            const CForce* cf = FindForce(db, c);
            if (!cf) {
                cls = 0;
                break;
            }
            if (!cf->Get(ForceField::isPlayer) || NegotiationQuery::ForceTotalTroops(db, c) <= own) continue;
            std::array<int32_t, 40> theirs{};
            const int32_t n = ListBorderingForces(db, c, true, theirs);
            bool weakest = true;
            for (int32_t i = 0; i < n; ++i) {
                const int32_t o = theirs[static_cast<std::size_t>(i)];
                // Equal strength already disqualifies. With 1000 own troops and a player force of
                // 1500, other neighbours of 1200 and 1100 give class 2, but one of exactly 1000
                // does not. A player force with no other neighbour it may attack qualifies too.
                if (o != f && own >= NegotiationQuery::ForceTotalTroops(db, o)) weakest = false;
            }
            if (weakest) {
                cls = 2;
                break;
            }
        }
        if (cls == 2 || cls == 3) {
            int32_t kept = 0;
            for (const int32_t c : candidates) {
                const CForce* cf = FindForce(db, c);
                // The list is compacted in place. The write position never passes the read
                // position, so no entry is overwritten before it has been read.
                if (cf && (cf->Get(ForceField::isPlayer) != 0) == (cls == 2))
                    candidates[static_cast<std::size_t>(kept++)] = c;
            }
            // The list may end up empty, for instance when class 3 meets candidates that are all
            // players. Then no target is found below and the decision returns 0.
            candidates = candidates.first(static_cast<std::size_t>(kept));
        }
    }

    // Candidates next to a player force they may attack rank last (tried
    // first) while a player force is among them; then liked rulers, then
    // the nearest in temperament, then the lowest id.
    for (const int32_t c : candidates) {
        // The key is stored for each candidate, 0 included, and must be in place before
        // SortForceList runs, as must the reference person set after the loop.
        int32_t key = 0;
        if (anyPlayer) {
            std::array<int32_t, 40> theirs{};
            const int32_t n = ListBorderingForces(db, c, true, theirs);
            for (int32_t i = 0; i < n; ++i)
                if (NegotiationQuery::IsPlayerForce(db, theirs[static_cast<std::size_t>(i)])) key = 1;
        }
        SetForceSortKey(key, c);
    }
    SetSortReferencePerson(force->Get(ForceField::ruler));
    static constexpr std::array<int32_t, 4> kKeys{5, 7, 8, 0};
    static constexpr std::array<int32_t, 4> kUp{1, 1, 0, 0};
    SortForceList(db, candidates, kKeys, kUp);

    const int32_t kind = extension_ ? kTermAllianceExtension : kTermAlliance;
    int32_t target = -1;
    // Walks from the back, where the sort put the best candidate, and stops at the first whose
    // evaluation answers with the very term proposed. A copy of the id is passed, so the call
    // cannot alter the list, and answer starts at -1 so that an untouched value does not match.
    for (auto it = candidates.rbegin(); it != candidates.rend() && target < 0; ++it) {
        int32_t b = *it;
        int32_t answer = -1, argument = 0, offerKind = 0, offerArgument = 0;
        if (EvaluateResourceTransfer(db, &b, nullptr, f, negotiator, kind, nullptr, 0, nullptr, 0, &answer, &argument,
                                     &offerKind, &offerArgument, -1, 0, 0) &&
            answer == kind)
            target = *it;
    }
    if (target < 0) return 0;

    const int32_t relation = NegotiationQuery::RelationValue(db, f, target);
    // Below the threshold, 524 for an extension and 525 for a new alliance, PickEnvoy is called
    // with its sort flag set. The surrender demand passes false throughout.
    const bool sort = relation < P(extension_ ? 524 : 525);
    int32_t count = w.officerCount;
    const int32_t envoy = PickEnvoy(db, officers, &count, target, sort, -1);
    if (envoy < 0) return 0;
    const CPerson* e = FindPerson(db, envoy);
    // Without a person the turns stay 0, which does no harm: SendDiplomacyEnvoy looks the officer
    // up again and then returns false.
    const int32_t turns = e ? GetTravelTurnsFromRulerCity(db, target, e->GetCityId()) : 0;
    return SendDiplomacyEnvoy(db, envoy, target, turns, extension_ ? kExtensionKind : kAllianceKind, -1) ? 1 : 0;
}

// --- surrender demand ----------------------------------------------------------------------------------

int32_t CStrategyKankokuAlgo::Decide(IForceMap*) {
    CForce* force = GetForce();
    if (!GetDistrict() || !force || IsPlayerDistrict()) return 0;
    CGameData& db = Db();
    const int32_t f = force->GetId();
    if (!IsPastOpeningMonths(db, P(124)) || !PassesActivityRoll() || !PassesAiLevelRoll()) return 0;
    if (ForceHasDiplomacyUnderway(db, f, -1, -1, false)) return 0;

    std::array<int32_t, 40> bordering{};
    // All bordering forces are taken here, including those under a treaty with this one; the
    // checks in the loop decide which remain.
    const int32_t n = ListBorderingForces(db, f, false, bordering);
    int32_t target = -1;
    // The ids come in ascending order and a later match replaces an earlier one, so the highest id
    // wins: if forces 3 and 7 pass and 12 fails, 7 is asked.
    for (int32_t i = 0; i < n; ++i) {
        const int32_t h = bordering[static_cast<std::size_t>(i)];
        const CForce* other = FindForce(db, h);
        if (!other || !AcceptsOffer(db, *force, h)) continue;
        if (other->Get(ForceField::isPlayer) && PlayerProposalsLocked(*force)) continue;
        int32_t reason = 0;
        if (!CheckSurrenderAdvice(db, f, h, &reason)) continue;
        target = h;  // the last candidate is the one asked
    }
    static std::array<int32_t, kEligibleCap> officers;
    int32_t count = ListForceEligibleOfficers(db, f, officers);
    if (target < 0 || count == 0) return 0;
    const std::span<int32_t> list = std::span<int32_t>(officers).first(static_cast<std::size_t>(count));

    // Only a demand on an AI force has to win the negotiation roll before an envoy leaves. For a
    // player force the roll is skipped and the envoy is sent directly.
    if (!NegotiationQuery::IsPlayerForce(db, target)) {
        const int32_t negotiator = PickTopPolitician(db, list);
        if (negotiator < 0) return 0;
        const NegotiationTerm demand{kTermSurrenderAdvice, 0};
        if (!RollNegotiation(db, f, demand, NegotiationTerm{}, negotiator, target, nullptr, nullptr, kTermSurrenderAdvice))
            return 0;
    }
    // A failed pick is caught by the person lookup that follows, so no separate test of the envoy
    // id is needed before the city is read.
    const int32_t envoy = PickEnvoy(db, list, &count, target, false, -1);
    const CPerson* e = FindPerson(db, envoy);
    if (!e) return 0;
    const int32_t turns = GetTravelTurnsFromRulerCity(db, target, e->GetCityId());
    return SendDiplomacyEnvoy(db, envoy, target, turns, kSurrenderKind, -1) ? 1 : 0;
}

// Fills only the entries of the diplomacy algorithms and leaves the others as they are.
// CreateStrategyAlgos clears the whole table first, so this must run after that reset.
void CreateDiplomacyAlgos(std::array<std::unique_ptr<CStrategyBaseAlgo>, kStrategyAlgoCount>& out) {
    out[kAlgoSurrenderDemand] = std::make_unique<CStrategyKankokuAlgo>();
    out[kAlgoGoodsNegotiation] = std::make_unique<CStrategyBusshiKoushouAlgo>();
    out[kAlgoAlliance] = std::make_unique<CStrategyDoumeiAlgo>();
    out[kAlgoAllianceExtension] = std::make_unique<CStrategyDoumeiEnchouAlgo>();
    out[kAlgoWithdrawalRequest] = std::make_unique<CStrategyTettaiYouseiAlgo>();
    out[kAlgoRaidRequest] = std::make_unique<CStrategyShuugekiYouseiAlgo>();
    out[kAlgoGoodsPurchase] = std::make_unique<CStrategyBusshiKounyuuAlgo>();
}
