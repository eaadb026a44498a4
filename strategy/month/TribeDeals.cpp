/*
 * Settles purchases from a foreign tribe. The four deals run through one template, which gathers
 * the records, states the price, may lower it through haggling and the envoy's skill, moves the
 * gold, hands over the goods through a callback and then lowers the tribe's standing. A player's
 * envoy brings up messages and yes/no questions, while other forces are asked nothing and only
 * need enough gold. The month-end approach picks a tribe, chooses a deal that the ruler's district
 * can pay for and sends the ruler through the same course as envoy. Records change only after the
 * last gold check.
 */
#include "strategy/month/TribeDeals.h"

#include <algorithm>
#include <array>
#include <vector>

#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Foreigner.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/Person.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SeededRandom.h"
#include "rules/diplomacy/ForeignDeals.h"
#include "rules/forces/DecisionQueries.h"
#include "rules/officers/OfficerLists.h"
#include "sound/SoundService.h"
#include "strategy/month/TribeCommon.h"

namespace {

int32_t P(int index) { return GetAdjustParamValue(index); }

constexpr int32_t kMaxDistrictGoods = 10000000;
constexpr int32_t kMaxCityTroops = 999999;
// Compared with a strict "greater than", so a tribe needs a standing of at least 10 to approach.
constexpr int32_t kApproachStanding = 9;

using tribe::Clamp64;

// The message ids of one deal kind.
struct DealTexts {
    // The first four are message ids; standingParam is the index of the adjust parameter that
    // holds the standing loss.
    int32_t offer, confirmation, haggled, result, standingParam;
};
DealTexts TextsOf(int32_t kind) {
    switch (kind) {
        case kTribeDealFood: return {11398, 11402, 11408, 11414, 827};
        case kTribeDealTroops: return {11397, 11401, 11407, 11413, 826};
        case kTribeDealWithdrawal: return {11396, 11400, 11406, 11411, 825};
        // Any kind not listed above gets the texts and the standing loss of an attack deal.
        default: return {11395, 11399, 11405, 11412, 824};
    }
}

// What a deal needs; valid() when all of it exists.
struct DealParties {
    CPerson* envoy = nullptr;
    int32_t envoyId = -1;
    int32_t force = -1;
    CDistrict* district = nullptr;
    CForeigner* tribe = nullptr;
    int32_t ruler = -1;  // the tribe's
    CForeignerDistrict* tribeDistrict = nullptr;
    bool player = false;

    // Gathers everything once at the start of a deal. If the envoy or the foreign force is missing
    // it stops early and force keeps its -1, so Valid() fails even when envoy is already set.
    DealParties(CGameData& db, int32_t envoyIdIn, int32_t foreignForce) {
        envoy = tribe::Officer(db, envoyIdIn);
        if (!envoy || !tribe::ForeignForce(db, foreignForce)) return;
        envoyId = envoyIdIn;
        force = envoy->GetForceId();
        // An id that names no force becomes -1, so the single test force >= 0 is enough later.
        if (!decision::FindForce(db, force)) force = -1;
        district = decision::FindDistrict(db, envoy->Get(PersonField::district));
        tribe = tribe::Tribe(db, foreignForce);
        ruler = tribe::Ruler(db, foreignForce);
        // The tribe's side of the payment goes to the foreign district of its ruler, so a tribe
        // whose ruler has none cannot make a deal.
        tribeDistrict = tribe::ForeignDistrict(db, tribe::RulerForeignDistrict(db, foreignForce));
        const int32_t p = tribe::PlayerForce(db);
        player = p >= 0 && force == p;
    }
    bool Valid() const { return envoy && force >= 0 && district && tribe && ruler >= 0 && tribeDistrict; }
    // Reads the record on each call, so it also shows the gold after a payment. The district must
    // exist: test Valid() or district first.
    int32_t Money() const { return district->Get(DistrictField::gold); }
};

void Say(CGameData& db, const RuleRequest& r, int32_t officer) {
    if (tribe::Officer(db, officer)) ShowRuleRequestBySpeaker(db, r, officer);
}

RuleRequest DealRequest(int32_t id, const DealParties& d, int32_t price, int32_t amount, int32_t city) {
    RuleRequest r(id);
    r.Tag(RecordKind::Person, d.ruler, 0).Tag(RecordKind::Person, d.envoyId, 1);
    if (city >= 0) r.Tag(RecordKind::City, city, 0);
    r.Number(0, price).Number(1, amount);
    return r;
}

// The tribe states a price and the player confirms it.
bool OfferAccepted(CGameData& db, const DealParties& d, int32_t statement, int32_t confirmation, int32_t price,
                   int32_t amount, int32_t city) {
    Say(db, DealRequest(statement, d, price, amount, city), d.ruler);
    RuleRequest q = DealRequest(confirmation, d, price, amount, city);
    // The question reuses number 1 for the gold in the envoy's district, where the statement
    // before it carried the amount.
    q.Number(1, d.Money());
    return AskRuleRequestYesNo(db, q) != 0;
}

// The shared course of a deal; goods() hands over what was bought.
template <class Goods>
int32_t RunDeal(CGameData& db, int32_t kind, int32_t envoy, int32_t foreignForce, int32_t price, int32_t amount,
                int32_t city, Goods&& goods) {
    const DealParties d(db, envoy, foreignForce);
    // A negative price would add gold to the envoy's district instead of taking it.
    if (!d.Valid() || price < 0) return 0;
    const DealTexts texts = TextsOf(kind);
    // Used for the player's refusals only; other forces leave with a plain 0 and no message.
    auto refuse = [&]() {
        ShowDealRefused(db, envoy, d.ruler);
        return 0;
    };
    // 1. The offer.
    if (d.player) {
        // The player's gold is not tested here, since the skill discount may still bring the price
        // within reach; step 4 has the final say.
        if (!OfferAccepted(db, d, texts.offer, texts.confirmation, price, amount, city)) return refuse();
    } else if (d.Money() < price) {
        return 0;
    }
    // 2. The haggle.
    if (PassesHaggle(db, foreignForce, envoy, price)) {
        const int32_t lower = TribePriceFactor(price, GetTribeStanding(*d.tribe, d.force));
        if (d.player) {
            Say(db, DealRequest(11403, d, price, amount, city), envoy);
            // Declining the haggled price ends the deal; it does not fall back to the first price.
            if (!OfferAccepted(db, d, texts.haggled, texts.confirmation, lower, amount, city)) return refuse();
        } else if (d.Money() < lower) {
            return 0;
        }
        price = lower;
    }
    // 3. The envoy's skill.
    if (decision::HasSkill(db, *d.envoy, kBargainSkill)) {
        // Works on the price left by the haggle, so the two reductions multiply. There is no
        // further question after this one.
        price = SkillDiscountPrice(price, GetOfficerBestAbilityWithBonus(db, envoy));
        if (d.player) {
            Say(db, DealRequest(11409, d, price, amount, city), envoy);
            Say(db, DealRequest(11410, d, price, amount, city), d.ruler);
        }
    } else if (d.player) {
        Say(db, DealRequest(11403, d, price, amount, city), envoy);
    }
    // 4. The payment: never more than the district holds.
    if (d.Money() < price) return d.player ? refuse() : 0;
    d.district->Set(DistrictField::gold, d.Money() - price);
    // The sum is formed in 64 bits and capped at 10000000; gold above the cap is lost to the
    // tribe, though the buyer pays the full price.
    d.tribeDistrict->Set(ForeignerDistrictField::gold,
                         Clamp64(static_cast<int64_t>(d.tribeDistrict->Get(ForeignerDistrictField::gold)) + price, 0,
                                 kMaxDistrictGoods));
    // 5. The goods.
    goods(d);
    // 6. The result.
    PlaySound(d.player ? 19 : 18);
    ShowRuleRequest(db, DealRequest(texts.result, d, price, amount, city));
    // Comes last, so the haggle and the price above were worked out with the standing from before
    // the deal.
    LowerTribeStanding(d.tribe, d.force, P(texts.standingParam));
    return 1;
}

// 2n seeded swaps.
void Shuffle(const CGameData& db, std::vector<int32_t>& list, int32_t k1) {
    const auto n = static_cast<int32_t>(list.size());
    if (n < 2) return;
    for (int32_t i = 0; i < 2 * n; ++i)
        std::swap(list[static_cast<std::size_t>(i % n)],
                  list[static_cast<std::size_t>(SeededRandom(db, n - 1, k1, n, i, 0))]);
}

}  // namespace

// The comparisons add up to a price band: a standing of 60 or more gives b = 0, 50 gives 1, 30
// gives 2 and 10 gives 3. Parameter 756 + b is a percentage, so with a value of 90 a price of 1000
// becomes 900. Fractions are dropped.
int32_t TribePriceFactor(int32_t price, int32_t s) {
    const int32_t b = (s < 60) + (s < 40) + (s < 20);
    return Clamp64(static_cast<int64_t>(price) * P(756 + b) / 100, 0, INT32_MAX);
}

// Works like the standing factor, but in thousandths: a best ability of 90 or more uses parameter
// 760, 85 uses 761, 75 uses 762 and 69 uses 763. With a value of 950, a price of 900 becomes 855.
int32_t SkillDiscountPrice(int32_t price, int32_t best) {
    const int32_t b = (best < 90) + (best < 80) + (best < 70);
    return Clamp64(static_cast<int64_t>(price) * P(760 + b) / 1000, 0, INT32_MAX);
}

bool PassesHaggle(CGameData& db, int32_t foreignForce, int32_t envoy, int32_t price) {
    const DealParties d(db, envoy, foreignForce);
    // The district is tested before Money() reads it; this order must stay. Neither the tribe's
    // ruler nor his district is needed here, which is why Valid() is not used.
    if (!d.envoy || d.force < 0 || !d.tribe || !d.district || price > d.Money()) return false;
    const int32_t s = GetTribeStanding(*d.tribe, d.force);
    // Six bands from 0 (standing 100) to 5 (below 20). A standing of 50 gives 3, which reads
    // parameter 1105 for an envoy with the bargain skill and 1111 without it.
    const int32_t b = (s < 100) + (s < 80) + (s < 60) + (s < 40) + (s < 20);
    const int32_t chance = P((decision::HasSkill(db, *d.envoy, kBargainSkill) ? 1102 : 1108) + b);
    if (chance <= 0) return false;
    // The draw runs from 0 to 99, so the parameter is a chance in percent. The price is not part
    // of the key.
    return SeededRandom(db, 99, foreignForce, d.force, envoy, 0) < chance;
}

void ShowDealRefused(CGameData& db, int32_t envoy, int32_t tribeRuler) {
    const CPerson* e = tribe::Officer(db, envoy);
    const int32_t p = tribe::PlayerForce(db);
    // Stays silent for an envoy of another force and in a game without a player force.
    if (!e || p < 0 || e->GetForceId() != p) return;
    RuleRequest r(11404);
    r.Tag(RecordKind::Person, envoy, 0).Tag(RecordKind::Person, tribeRuler, 1);
    ShowRuleRequest(db, r);
}

int32_t SellFoodDeal(CGameData& db, int32_t envoy, int32_t foreignForce, int32_t price, int32_t food) {
    // The city -1 leaves the city tag out of the messages. A negative amount adds nothing, and the
    // store is capped at 10000000.
    return RunDeal(db, kTribeDealFood, envoy, foreignForce, price, food, -1, [&](const DealParties& d) {
        d.district->Set(DistrictField::food,
                        Clamp64(static_cast<int64_t>(d.district->Get(DistrictField::food)) + std::max(food, 0), 0,
                                kMaxDistrictGoods));
    });
}

int32_t SellTroopsDeal(CGameData& db, int32_t envoy, int32_t foreignForce, int32_t price, int32_t troops) {
    // The troops go to the city of the force's ruler, whichever officer acts as envoy.
    return RunDeal(db, kTribeDealTroops, envoy, foreignForce, price, troops, -1, [&](const DealParties& d) {
        const CForce* force = decision::FindForce(db, d.force);
        const CPerson* ruler = force ? tribe::Officer(db, force->Get(ForceField::ruler)) : nullptr;
        // A ruler under way (gone to the tribe himself) stands in the city his unit left.
        CCity* city = ruler ? tribe::City(db, ruler->GetCityId()) : nullptr;
        if (city)
            city->Set(CityField::troops, Clamp64(static_cast<int64_t>(city->Get(CityField::troops)) + std::max(troops, 0),
                                                 0, kMaxCityTroops));
    });
}

int32_t ArmyWithdrawalDeal(CGameData& db, int32_t envoy, int32_t foreignForce, int32_t price) {
    // Nothing is handed over: the army's record is not touched here, and the deal consists of the
    // payment, the messages and the standing loss.
    return RunDeal(db, kTribeDealWithdrawal, envoy, foreignForce, price, 0, -1, [](const DealParties&) {});
}

int32_t HireTribeAttackDeal(CGameData& db, int32_t envoy, int32_t foreignForce, int32_t price, int32_t targetCity) {
    // Tested before the deal starts, so that no gold is paid for a target that does not exist.
    if (!tribe::City(db, targetCity)) return 0;
    return RunDeal(db, kTribeDealAttack, envoy, foreignForce, price, 0, targetCity, [&](const DealParties& d) {
        // This flag also takes the tribe out of PickApproachingTribe while it is set.
        d.tribe->Set(ForeignerField::callBlocked, 1);
        CForeignerForce* ff = tribe::ForeignForce(db, foreignForce);
        // ff needs no test: the callback runs only for valid parties, and those require this
        // foreign force to exist.
        ff->SetState(ForceStateField::requestForce, d.force);
        SetContractTargetCity(db, foreignForce, targetCity);
        // An army already in the field is redirected at once; otherwise the target is kept only in
        // the force's contract state.
        if (CForeignerGunzei* army = tribe::Army(db, foreignForce); army && army->IsInField())
            army->SetTargetCity(targetCity);
    });
}

int32_t PickApproachingTribe(CGameData& db, int32_t force) {
    std::vector<int32_t> candidates;
    for (int32_t f = 0; f < kForeignTribeCount; ++f) {
        const CForeigner* t = tribe::Tribe(db, f);
        const CForeignerGunzei* army = tribe::Army(db, f);
        // A tribe whose army is already in the field does not approach; one without any army
        // record still may.
        if (!tribe::ForeignForce(db, f) || !t || (army && army->IsInField())) continue;
        if (t->Get(ForeignerField::callBlocked) != 0 || t->Get(ForeignerField::requiredValue) != 0) continue;
        if (GetTribeStanding(*t, force) > kApproachStanding) candidates.push_back(f);
    }
    // The list is built in id order, so the shuffle is what gives the later tribes a chance to
    // come first.
    Shuffle(db, candidates, force);
    return candidates.empty() ? -1 : candidates.front();
}

// Tries food, then troops, then an attack, and returns the first one that is both affordable and
// wanted. The money and food are those of the district of the ruler's city, and the troops are
// those of that city.
TribeProposal ChooseTribeProposal(CGameData& db, int32_t foreignForce, int32_t force) {
    TribeProposal none;
    const CForce* f = decision::FindForce(db, force);
    const int32_t ruler = f ? f->Get(ForceField::ruler) : -1;
    const CPerson* r = tribe::Officer(db, ruler);
    // A ruler under way (gone to a tribe or another force himself) stands in the city his unit left.
    const CCity* city = r ? tribe::City(db, r->GetCityId()) : nullptr;
    const CDistrict* district = city ? tribe::CityDistrict(db, *city) : nullptr;
    if (!district) return none;
    const int64_t money = district->Get(DistrictField::gold);

    int32_t base = 0;
    // Each call overwrites base with the amount for the kind just priced, so a proposal must be
    // returned before the next kind is priced.
    auto price = [&](int32_t kind) {
        base = 0;
        return static_cast<int64_t>(EvaluateForeignTribeDeal(db, kind, foreignForce, ruler, &base));
    };
    int64_t p = price(kTribeDealFood);
    // Food is offered only while the district's store is below parameter 452; the check for troops
    // works the same way with the city and parameter 455.
    if (p <= money && district->Get(DistrictField::food) < P(452))
        return {kTribeDealFood, static_cast<int32_t>(p), base, 0, -1};
    p = price(kTribeDealTroops);
    if (p <= money && city->Get(CityField::troops) < P(455))
        return {kTribeDealTroops, static_cast<int32_t>(p), 0, base, -1};
    p = price(kTribeDealAttack);
    std::array<int32_t, kTribeCityCount> cities{};
    const int32_t n = ListForeignTribeCities(db, foreignForce, force, cities);
    std::vector<int32_t> candidates;
    for (int32_t i = 0; i < n; ++i) {
        const CCity* c = tribe::City(db, cities[static_cast<std::size_t>(i)]);
        // A target has to border the force and hold at least as many troops as parameter 1141
        // says.
        if (!c || !c->BordersForce(force) || c->Get(CityField::troops) < P(1141)) continue;
        if (tribe::FacilityValue(*c) < kUntouchedFacilityValue) candidates.assign(1, cities[static_cast<std::size_t>(i)]);
        else candidates.push_back(cities[static_cast<std::size_t>(i)]);
    }
    if (candidates.empty() || p > money) return none;
    const auto size = static_cast<int32_t>(candidates.size());
    const int32_t target =
        candidates[static_cast<std::size_t>(size == 1 ? 0 : SeededRandom(db, size - 1, foreignForce, force, size, 0))];
    return {kTribeDealAttack, static_cast<int32_t>(p), 0, 0, target};
}

void ApproachPlayer(CGameData& db, IForceMap*) {
    const int32_t force = tribe::PlayerForce(db);
    const CForce* f = decision::FindForce(db, force);
    const CDistrict* capital = f ? decision::FindDistrict(db, GetForceRulerDistrictId(db, force)) : nullptr;
    // Leaving here, or at the two tests below, does not start the cooldown, so it is set only once
    // a tribe has actually come forward with a proposal.
    if (!capital || capital->Get(DistrictField::gold) < P(378)) return;
    const int32_t foreignForce = PickApproachingTribe(db, force);
    if (foreignForce < 0) return;
    const TribeProposal proposal = ChooseTribeProposal(db, foreignForce, force);
    if (proposal.kind == 0) return;
    const int32_t ruler = f->Get(ForceField::ruler);

    RuleRequest greet(11418);
    greet.Tag(RecordKind::Person, kTribeHerald, 0).Tag(RecordKind::Person, ruler, 1);
    Say(db, greet, kTribeHerald);
    RuleRequest reply(11419);
    reply.Tag(RecordKind::Person, ruler, 0).Tag(RecordKind::Person, tribe::Ruler(db, foreignForce), 1);
    Say(db, reply, ruler);
    int32_t made = 0;
    switch (proposal.kind) {
        case kTribeDealAttack:
            // The ruler acts as his own envoy, so his abilities, his skill and his district decide
            // the price and the payment.
            made = HireTribeAttackDeal(db, ruler, foreignForce, proposal.price, proposal.targetCity);
            break;
        case kTribeDealTroops: made = SellTroopsDeal(db, ruler, foreignForce, proposal.price, proposal.troops); break;
        default: made = SellFoodDeal(db, ruler, foreignForce, proposal.price, proposal.food); break;
    }
    // Held within 0-32767 before it is stored.
    db.SetProgress(ProgressField::tribeApproachCooldown, std::clamp(P(1021), 0, 32767));
    const int32_t tribeRuler = tribe::Ruler(db, foreignForce);
    // The farewell depends on whether the deal was made; a refusal inside the deal has already
    // shown its own message.
    RuleRequest end(made ? 11420 : 11421);
    end.Tag(RecordKind::Person, tribeRuler, 0).Tag(RecordKind::Person, ruler, 1);
    Say(db, end, tribeRuler);
}
