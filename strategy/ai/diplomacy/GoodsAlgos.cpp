// Goods trades with other forces and goods purchases from the foreign tribes,
// for AI districts, sent through the player's diplomacy and foreign-tribe
// commands.
#include <algorithm>
#include <array>
#include <cstdint>
#include <span>

#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/Item.h"
#include "data/RuleTables.h"
#include "data/records/Person.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/DiplomacyChecks.h"
#include "rules/diplomacy/ForeignDeals.h"
#include "rules/diplomacy/GoodsNegotiation.h"
#include "rules/diplomacy/Negotiation.h"
#include "rules/diplomacy/NegotiableGoods.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/forces/Distances.h"
#include "rules/forces/ForceQueries.h"
#include "strategy/AiWorkRecord.h"
#include "strategy/ai/AiEvaluations.h"
#include "strategy/ai/diplomacy/DiplomacyAlgos.h"
#include "strategy/ai/diplomacy/DiplomacyCommon.h"
#include "strategy/commands/DiplomacyOrders.h"
#include "strategy/commands/ForeignTribeOrders.h"

namespace {

using namespace aidiplomacy;
namespace nq = NegotiationQuery;

// The kind passed to SendDiplomacyEnvoy, the same for all goods types; what is asked for travels
// separately as the goods code.
constexpr int32_t kTradeKind = 5;
constexpr int32_t kTradePlan = 7;
constexpr int32_t kBuyTroops = 10;
constexpr int32_t kBuyFood = 11;
// Reach tables below hold 40 city entries per tribe, so six tribes give their 240 entries.
// Changing this number means resizing them too.
constexpr int32_t kForeignForces = 6;

// The goods types in the order they are tried: the term kind, the relation
// below which the envoy list is sorted, and the goods code the envoy carries.
struct GoodsType {
    int32_t kind;
    int32_t relationParam;
    int32_t code;
};
// The order is the priority: ChooseGoodsDeal returns at the first type that yields a deal, so gold
// is tried after food has failed. relationParam is an index to read through P(), not the relation
// limit itself.
constexpr std::array<GoodsType, 6> kGoodsTypes{{{kTermPrisoner, 531, 0},
                                                {kTermTechnique, 534, 1},
                                                {kTermTroops, 532, 2},
                                                {kTermFood, 529, 3},
                                                {kTermGold, 530, 4},
                                                {kTermItem, 535, 5}}};

// Scratch buffers for one decision. The goods Decide keeps a single static instance, so entries
// past the two counts are leftovers of an earlier district and must not be read.
struct TradeWork {
    std::array<int32_t, 40> partners{};
    int32_t partnerCount = 0;
    std::array<int32_t, kEligibleCap> officers{};
    int32_t officerCount = 0;
    std::array<int32_t, 1300> prisoners{};
    std::array<int32_t, 300> items{};
};

std::span<const int32_t> Partners(const TradeWork& w) {
    return std::span<const int32_t>(w.partners).first(static_cast<std::size_t>(w.partnerCount));
}

// The test for a negative force lets callers pass -1 for a missing city holder or item owner and
// get false.
bool IsPartner(const TradeWork& w, int32_t force) {
    const auto list = Partners(w);
    return force >= 0 && std::find(list.begin(), list.end(), force) != list.end();
}

// A kind-1, -2 or -6 evaluation with the partner for an amount of at least floor.
bool AmountAccepted(CGameData& db, int32_t f, int32_t partner, int32_t negotiator, int32_t kind, int32_t floor) {
    // The evaluation takes the partner by pointer and may be given an open one, as in the prisoner
    // case. Here a local copy is passed, and the caller's partner stays the one being judged.
    int32_t b = partner;
    int32_t answer = 0, amount = 0, offerKind = 0, offerArgument = 0;
    if (!EvaluateResourceTransfer(db, &b, nullptr, f, negotiator, kind, nullptr, 0, nullptr, 0, &answer, &amount,
                                  &offerKind, &offerArgument, -1, 0, 0))
        return false;
    // A successful evaluation is not enough: the amount must reach the floor as well. With a floor
    // of 1, an answer of 0 troops counts as a refusal.
    return amount >= floor;
}

// The partner and goods type of the trade (type index into kGoodsTypes), or -1.
int32_t ChooseGoodsDeal(CGameData& db, int32_t f, TradeWork& w, int32_t negotiator, int32_t* type) {
    const auto partners = Partners(w);
    // Each break below leaves the switch, not the loop, so a type without a deal passes on to the
    // next one. When nothing is found, *type is left at 5, the last index, and just the returned
    // -1 tells the caller so.
    for (int32_t t = 0; t < static_cast<int32_t>(kGoodsTypes.size()); ++t) {
        *type = t;
        switch (kGoodsTypes[static_cast<std::size_t>(t)].kind) {
            case kTermPrisoner: {
                // The force's own officers held in a partner's city.
                const int32_t n = ListPrisonersToRecover(db, f, w.prisoners, -1);
                // The list is compacted in place. That works because kept is at most i, so no
                // unread entry is overwritten: if entries 0 and 2 of three qualify, they end up at
                // 0 and 1.
                int32_t kept = 0;
                for (int32_t i = 0; i < n; ++i) {
                    const int32_t id = w.prisoners[static_cast<std::size_t>(i)];
                    const CPerson* p = FindPerson(db, id);
                    const int32_t place = p ? p->Get(PersonField::location) : -1;
                    if (place >= 0 && place < kCityCount && IsPartner(w, nq::CityForce(db, place)))
                        w.prisoners[static_cast<std::size_t>(kept++)] = id;
                }
                if (kept == 0) break;
                // The partner starts open at -1 and is read back from b after the call. The final
                // partner test is needed because the force found there need not be on this
                // decision's list.
                int32_t b = -1;
                int32_t answer = 0, argument = 0, offerKind = 0, offerArgument = 0;
                if (EvaluateResourceTransfer(db, &b, nullptr, f, negotiator, kTermPrisoner, w.prisoners.data(), kept,
                                             nullptr, 0, &answer, &argument, &offerKind, &offerArgument, -1, 0, 0) &&
                    IsPartner(w, b))
                    return b;
                break;
            }
            case kTermTechnique:
                for (const int32_t p : partners) {
                    std::array<int32_t, 22> techniques{};
                    // An empty list has to be skipped before techniques[0] is used, since the
                    // array is zero-filled and 0 would pass for a real entry.
                    if (ListTechniquesToLearn(db, techniques, f, p) == 0) continue;
                    static CounterOffers offers;  // keeps its room: a turn allocates nothing
                    if (BuildCounterOffers(db, offers, techniques[0], nullptr, nullptr, 0, kTermTechnique, techniques[0],
                                           f, p, nq::RelationValue(db, p, f), 0) > 0)
                        return p;
                }
                break;
            case kTermTroops: {
                if (!ForceNeedsTroops(db, f, 0)) break;
                // The largest offers first (a stable order: ties keep the partner order).
                std::array<int32_t, 40> order{};
                std::array<int32_t, 40> offer{};
                int32_t n = 0;
                for (const int32_t p : partners) {
                    const int32_t o = ComputeTroopDemand(db, f, p);
                    // The limit itself is not enough: with P(485) at 500, a partner with 500 is
                    // dropped and one with 501 is kept.
                    if (o <= P(485)) continue;
                    int32_t at = n++;
                    // Insertion sort from the back. The strict comparison stops at an equal offer,
                    // which keeps ties in place: partners 2, 5 and 7 with offers 600, 900 and 600
                    // come out as 5, 2, 7.
                    while (at > 0 && offer[static_cast<std::size_t>(at - 1)] < o) {
                        order[static_cast<std::size_t>(at)] = order[static_cast<std::size_t>(at - 1)];
                        offer[static_cast<std::size_t>(at)] = offer[static_cast<std::size_t>(at - 1)];
                        --at;
                    }
                    order[static_cast<std::size_t>(at)] = p;
                    offer[static_cast<std::size_t>(at)] = o;
                }
                // Evaluated from the largest offer down, so a smaller one gets its turn after the
                // larger ones were refused.
                for (int32_t i = 0; i < n; ++i)
                    if (AmountAccepted(db, f, order[static_cast<std::size_t>(i)], negotiator, kTermTroops, 1))
                        return order[static_cast<std::size_t>(i)];
                break;
            }
            case kTermFood:
                if (!ForceLacksFood(db, f)) break;
                // The estimate is a filter ahead of the real evaluation, and the two compare
                // differently. With P(484) at 1000, an estimate of 1000 is skipped and 1001 goes
                // on; an evaluated amount of exactly 1000 is then accepted.
                for (const int32_t p : partners)
                    if (ComputeFoodTribute(db, p, f) > P(484) && AmountAccepted(db, f, p, negotiator, kTermFood, P(484)))
                        return p;
                break;
            case kTermGold:
                if (!ForceLacksGold(db, f)) break;
                // Same two-step test as for food, with P(483) as the limit of both the estimate
                // and the accepted amount.
                for (const int32_t p : partners)
                    if (ComputeGoldTribute(db, p, f) > P(483) && AmountAccepted(db, f, p, negotiator, kTermGold, P(483)))
                        return p;
                break;
            case kTermItem: {
                const int32_t n = ListItemsToDemand(db, f, -1, w.items);
                for (int32_t i = 0; i < n; ++i) {
                    const int32_t item = w.items[static_cast<std::size_t>(i)];
                    const CItem* t = db.GetItemElement().Get(static_cast<uint32_t>(item));
                    const int32_t owner = t ? t->Get(ItemField::ownerForceId) : -1;
                    // Items are asked of player forces alone; one owned by an AI partner is passed
                    // over. IsPartner comes first so that an owner of -1 does not reach the two
                    // later calls.
                    if (IsPartner(w, owner) && nq::IsPlayerForce(db, owner) && IsTradeableItem(db, owner, item))
                        return owner;
                }
                break;
            }
            default: break;
        }
    }
    return -1;
}

}  // namespace

// --- goods negotiation ---------------------------------------------------------------------------------

int32_t CStrategyBusshiKoushouAlgo::Decide(IForceMap*) {
    CForce* force = GetForce();
    if (!GetDistrict() || !force || IsPlayerDistrict()) return 0;
    CGameData& db = Db();
    const int32_t f = force->GetId();
    // The conditions run left to right and stop at the first failure, so no roll is made during
    // the opening months, and the level roll follows a passed activity roll.
    if (!IsPastOpeningMonths(db, P(124)) || !PassesActivityRoll() || !PassesAiLevelRoll()) return 0;
    if (ForceHasDiplomacyUnderway(db, f, -1, -1, false)) return 0;

    // About 12 KB that stays off the stack and is shared by all calls. Both counts must be reset
    // here, and two decisions must not run at the same time.
    static TradeWork w;
    w.partnerCount = 0;
    w.officerCount = 0;
    for (int32_t o = 0; o < kForceCount; ++o) {
        const CForce* other = o == f ? nullptr : FindForce(db, o);
        if (!other || !AcceptsOffer(db, *force, o)) continue;
        // The lock bars player forces alone; AI forces can still become partners while it is on.
        if (other->Get(ForceField::isPlayer) && PlayerProposalsLocked(*force)) continue;
        if (RulerDislikesRulerOf(db, *force, o)) continue;
        // A force is added at most once and the asking force is left out, so the 40 entries
        // suffice while kForceCount is no more than 41.
        w.partners[static_cast<std::size_t>(w.partnerCount++)] = o;
    }
    if (w.partnerCount == 0) return 0;
    w.officerCount = ListForceEligibleOfficers(db, f, w.officers);
    if (w.officerCount == 0) return 0;
    // Trading needs secret plan 7 in the game's plans.
    const CHisaku* plan = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(kTradePlan));
    if (!plan || !plan->IsValid()) return 0;

    const std::span<int32_t> officers = std::span<int32_t>(w.officers).first(static_cast<std::size_t>(w.officerCount));
    // This officer stands in for the force in the evaluations. The envoy who travels is picked
    // later, when the partner is known, and may be someone else.
    const int32_t negotiator = PickTopPolitician(db, officers);
    if (negotiator < 0) return 0;
    int32_t type = -1;
    const int32_t partner = ChooseGoodsDeal(db, f, w, negotiator, &type);
    if (partner < 0 || type < 0) return 0;
    const GoodsType& goods = kGoodsTypes[static_cast<std::size_t>(type)];

    // PickEnvoy gets the count by pointer, so it works on a copy and w.officerCount keeps its
    // value.
    int32_t count = w.officerCount;
    // The limit depends on the goods: a troop deal reads P(532). If that is 50, a relation of 49
    // has the envoy list sorted and a relation of 50 does not.
    const bool sort = nq::RelationValue(db, f, partner) < P(goods.relationParam);
    const int32_t envoy = PickEnvoy(db, officers, &count, partner, sort, negotiator);
    const CPerson* e = FindPerson(db, envoy);
    const CPerson* ruler = nq::Ruler(db, partner);
    // Both cities are needed for the travel time: the envoy's own and the one where the partner's
    // ruler is, which need not be the partner's nearest city.
    if (!e || !ruler || !FindCity(db, e->GetCityId()) || !FindCity(db, ruler->GetCityId())) return 0;
    const int32_t turns = TransportTurnsFromTable(db, ruler->GetCityId(), e->GetCityId(), 0);
    return SendDiplomacyEnvoy(db, envoy, partner, turns, kTradeKind, goods.code) ? 1 : 0;
}

// --- goods purchase ------------------------------------------------------------------------------------

int32_t CStrategyBusshiKounyuuAlgo::Decide(IForceMap*) {
    CForce* force = GetForce();
    CDistrict* district = GetDistrict();
    if (!district || !force || IsPlayerDistrict()) return 0;
    CGameData& db = Db();
    const int32_t f = force->GetId();
    if (!IsPastOpeningMonths(db, P(124)) || !PassesActivityRoll() || !PassesAiLevelRoll()) return 0;
    // A cheap early exit on the smaller of the two reserves. With reserves of 1000 for food and
    // 3000 for troops, a district holding 2000 gets past here, and the tests below then rule out
    // troops.
    if (!HasDistrictMoney(std::min(P(846), P(847)))) return 0;
    std::array<int32_t, kForeignForces> tribes{};
    const int32_t tribeCount = ListForeignForcesOpenToDiplomacy(db, f, tribes);
    if (tribeCount == 0) return 0;
    // eligible keeps the list as it was gathered, while ranked is a working copy that is reordered
    // for each tribe.
    static std::array<int32_t, kEligibleCap> eligible;
    static std::array<int32_t, kEligibleCap> ranked;
    const int32_t officerCount = ListForceEligibleOfficers(db, f, eligible);
    if (officerCount == 0) return 0;

    const bool needsFood = ForceLacksFood(db, f) != 0;
    const bool wantsFood = needsFood && HasDistrictMoney(P(846));
    const bool wantsTroops = ForceNeedsTroops(db, f, 1) && HasDistrictMoney(P(847));
    if (!wantsFood && !wantsTroops) return 0;

    // The deal follows the need for food; without it the force buys troops.
    const int32_t kind = needsFood ? kBuyFood : kBuyTroops;
    // Added to the price below, so the district has to hold both and does not spend the reserve on
    // the deal.
    const int64_t reserve = needsFood ? P(846) : P(847);
    std::array<int32_t, 240> reach{};
    const std::span<int32_t> order = std::span<int32_t>(tribes).first(static_cast<std::size_t>(tribeCount));
    // Must run before the officers are ranked and before the travel time is read, as both use
    // reach. order is a view of tribes, so the ranking rearranges that array itself.
    RankForeignForcesByReach(db, f, order, reach);
    for (const int32_t t : order) {
        const CForeignerForce* tribe =
            t >= 0 && t < kForeignForces ? db.GetForeignerForceElement().GetForeignerForce(static_cast<uint32_t>(t)) : nullptr;
        if (!tribe || !tribe->IsValid()) continue;
        // A fresh copy for each tribe, so the order left by an earlier tribe cannot influence this
        // ranking.
        std::copy_n(eligible.begin(), officerCount, ranked.begin());
        const std::span<int32_t> list = std::span<int32_t>(ranked).first(static_cast<std::size_t>(officerCount));
        RankOfficersForCityTask(db, t, list, reach);
        // The first entry exists because an empty officer list has already ended the decision.
        const CPerson* envoy = FindPerson(db, list[0]);
        if (!envoy) continue;
        const int64_t cost = EvaluateForeignTribeDeal(db, kind, t, envoy->GetId(), nullptr);
        // Another tribe may be cheaper, so a price out of reach moves on to the next one.
        if (!HasDistrictMoney(reserve + cost)) continue;
        const int32_t city = envoy->GetCityId();
        if (!FindCity(db, city)) return 0;
        ForeignTribeDecision deal;
        deal.officer = envoy->GetId();
        deal.city = city;
        deal.tribe = t;
        // One row of 40 cities per tribe: tribe 2 and city 5 read entry 85. The city test above
        // keeps a city of -1 from reading the row before.
        deal.months = reach[static_cast<std::size_t>(t * 40 + city)];
        deal.extraA = kind;
        deal.extraB = -1;
        // At most one purchase per decision. A refused order gives 0, and the remaining tribes are
        // not tried.
        return IssueForeignTribeOrder(db, deal) ? 1 : 0;
    }
    return 0;
}
