/*
 * Carries out an envoy's visit to a foreign tribe, from the greeting to the unit's way home.
 * RunForeignTribeNegotiation frames the scene and calls ExecuteForeignTribeDeal, which gets the
 * deal from the player interface or from the action unit and passes it to the function for its
 * kind. Stored deals are priced anew and validated first, while ComputeTribeDealChoices works out
 * the price and any blocking message for each option. These functions start from the same lookup
 * of envoy, ruler, district, tribe and army, and results travel back in the ForeignTribeDeal.
 */
#include "strategy/diplomacy/TribeNegotiation.h"

#include "data/records/ActionUnit.h"
#include "data/records/Foreigner.h"
#include "data/GameData.h"
#include "rules/core/MessageBuilders.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/ForeignDeals.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/officers/OfficerVoice.h"
#include "sound/SoundService.h"
#include "strategy/diplomacy/NegotiationHelpers.h"
#include "strategy/month/ForeignTribes.h"
#include "strategy/month/TribeCommon.h"
#include "strategy/month/TribeDeals.h"

namespace {

constexpr int32_t kTroopCap = 999999;
constexpr int32_t kFoodCap = 10000000;
constexpr int32_t kTribeBackdrop = 1336;

struct TribeParties {
    const CPerson* envoy = nullptr;
    int32_t force = -1;          // the envoy's force
    const CPerson* ruler = nullptr;
    CDistrict* district = nullptr;  // the envoy's
    const CCity* rulerCity = nullptr;
    CForeignerForce* foreign = nullptr;
    CForeigner* tribe = nullptr;
    int32_t chief = -1;
    int32_t army = -1;           // in the field, -1 none
    int32_t armyCity = -1;       // where that army is bound, -1 none
};

// Gathers the parties without failing: whatever can't be found stays null or -1, and each caller
// tests the members it needs. The result is a snapshot, so ids such as the army's keep their value
// after a deal has changed the game data.
TribeParties Look(CGameData& db, int32_t envoy, int32_t foreignForce) {
    TribeParties p;
    p.envoy = FindPerson(db, envoy);
    if (p.envoy) {
        p.force = p.envoy->GetForceId();
        p.district = FindDistrict(db, p.envoy->Get(PersonField::district));
        if (const CForce* f = FindForce(db, p.force)) {
            p.ruler = FindPerson(db, f->Get(ForceField::ruler));
            if (p.ruler) p.rulerCity = FindCity(db, p.ruler->GetCityId());
        }
    }
    p.foreign = tribe::ForeignForce(db, foreignForce);
    p.tribe = p.foreign ? GetForeignTribeOfForce(db, foreignForce) : nullptr;
    p.chief = p.foreign ? tribe::Ruler(db, foreignForce) : -1;
    p.army = GetFieldForeignArmy(db, foreignForce);
    if (p.army >= 0) {
        const CForeignerGunzei* g = db.GetForeignerGunzeiElement().Get(static_cast<uint32_t>(p.army));
        if (g && !g->IsNone(ForeignerGunzeiField::cityId)) p.armyCity = g->Get(ForeignerGunzeiField::cityId);
    }
    return p;
}

bool ArmyBoundForOwnCity(CGameData& db, const TribeParties& p) {
    // The last test keeps a force of -1 from counting as a match when the city's force is -1 too.
    return p.army >= 0 && FindCity(db, p.armyCity) && tribe::CityForce(db, p.armyCity) == p.force && p.force >= 0;
}

// Without a district the gold counts as 0, so any deal with a positive price is unaffordable.
int32_t Gold(const TribeParties& p) { return p.district ? p.district->Get(DistrictField::gold) : 0; }

int32_t Price(CGameData& db, int32_t kind, int32_t foreignForce, int32_t envoy, int32_t* amount) {
    int32_t base = 0;
    const uint32_t price = EvaluateForeignTribeDeal(db, kind, foreignForce, envoy, &base);
    // Only troop hire and food purchase have an amount; raid and withdrawal report 0.
    if (amount) *amount = kind == 10 || kind == 11 ? base : 0;
    // Clamped because a price above 0x7fffffff could turn negative in the cast and then pass every
    // gold check.
    return price > 0x7fffffffu ? 0x7fffffff : static_cast<int32_t>(price);
}

// Only the first count entries are meaningful; the rest of the fixed array must not be searched.
bool InList(const std::array<int32_t, 40>& list, int32_t count, int32_t city) {
    for (int32_t i = 0; i < count; ++i)
        if (list[static_cast<std::size_t>(i)] == city) return true;
    return false;
}

// The first officer is both the first record of the message and its speaker, so swapping the
// arguments changes who talks.
void SayTwo(CGameData& db, int32_t id, int32_t a, int32_t b) {
    RuleRequest r;
    SayRequest(db, MakeMessageObj3(r, id, OfficerRecord(a), OfficerRecord(b), kNoRecord), a);
}

}  // namespace

TribeDealChoices ComputeTribeDealChoices(CGameData& db, int32_t envoy, int32_t foreignForce) {
    TribeDealChoices c;
    const TribeParties p = Look(db, envoy, foreignForce);
    // Nothing is priced unless the tribe's force, the envoy's district and the ruler's city are
    // all found; valid is set only past this point.
    if (!p.foreign || !p.district || !p.rulerCity) return c;
    c.valid = true;
    for (int32_t kind = 8; kind <= 11; ++kind) {
        // Kinds 8-11 map to slots 0-3, so troop hire, kind 10, is options[2] with narration 11380.
        TribeDealOption& o = c.options[static_cast<std::size_t>(kind - 8)];
        o.price = Price(db, kind, foreignForce, envoy, &o.amount);
        o.narration = 11370 + kind;  // 11378-11381
    }
    c.raidCityCount = ListForeignTribeCities(db, foreignForce, p.force, c.raidCities);
    const int64_t gold = Gold(p);
    // The first reason found is kept, so the order of the checks below is their priority: with an
    // army in the field and too little gold, the raid shows 11383 and not 11388.
    auto first = [](TribeDealOption& o, int32_t message) {
        if (o.disabledMessage == 0) o.disabledMessage = message;
    };
    TribeDealOption& raid = c.options[0];
    if (p.army >= 0) first(raid, 11383);
    if (p.tribe && p.tribe->Get(ForeignerField::callBlocked) != 0) first(raid, 11384);
    if (!p.foreign->CanBeCalled(db)) first(raid, 11382);
    if (raid.price > gold) first(raid, 11388);
    if (c.raidCityCount <= 0) first(raid, 11385);
    TribeDealOption& withdrawal = c.options[1];
    if (p.army < 0) first(withdrawal, 11387);
    if (withdrawal.price > gold) first(withdrawal, 11388);
    const bool ownCity = ArmyBoundForOwnCity(db, p);
    TribeDealOption& hire = c.options[2];
    // Hire and food work the other way round from the first two options: a later check replaces
    // this message, so the cap or the price wins over 11423.
    if (ownCity) hire.disabledMessage = 11423;
    // Reaching the cap exactly is allowed: 989999 troops plus 10000 gives 999999 and passes, one
    // more is refused. The sum is widened to 64 bits so that it can't overflow.
    if (static_cast<int64_t>(p.rulerCity->Get(CityField::troops)) + hire.amount > kTroopCap)
        hire.disabledMessage = 11389;
    else if (hire.price > gold)
        hire.disabledMessage = 11388;
    TribeDealOption& food = c.options[3];
    if (ownCity) food.disabledMessage = 11423;
    if (static_cast<int64_t>(p.district->Get(DistrictField::food)) + food.amount > kFoodCap)
        food.disabledMessage = 11390;
    else if (food.price > gold)
        food.disabledMessage = 11388;
    return c;
}

// The unit stores only the kind and the city. Price and amount are worked out at the time of the
// call, so they follow the present state of the game. For a kind outside 8-11 the price is left as
// the caller had it.
void ReadStoredForeignTribeDeal(CGameData& db, int32_t envoy, int32_t foreignForce, ForeignTribeDeal& deal,
                                const CActionUnit& unit) {
    deal.kind = unit.IsNone(ActionUnitField::dealValueA) ? -1 : unit.Get(ActionUnitField::dealValueA);
    deal.targetCity = unit.IsNone(ActionUnitField::dealValueB) ? -1 : unit.Get(ActionUnitField::dealValueB);
    deal.amount = 0;
    if (deal.kind >= 8 && deal.kind <= 11) deal.price = Price(db, deal.kind, foreignForce, envoy, &deal.amount);
}

int32_t ValidateStoredForeignTribeDeal(CGameData& db, int32_t envoy, int32_t foreignForce,
                                       const ForeignTribeDeal& deal) {
    const TribeParties p = Look(db, envoy, foreignForce);
    if (!p.envoy || !p.district || !p.foreign || !p.tribe) return 0;
    const int64_t gold = Gold(p);
    switch (deal.kind) {
        case 8: {
            // Gold equal to the price is enough: 500 gold pays for a raid costing 500.
            if (p.army >= 0 || p.tribe->Get(ForeignerField::callBlocked) != 0 || !p.foreign->CanBeCalled(db) ||
                gold < deal.price)
                return 0;
            // The target is checked against a newly built list, so a stored city that is no longer
            // in it refuses the raid.
            std::array<int32_t, 40> cities{};
            const int32_t n = ListForeignTribeCities(db, foreignForce, p.force, cities);
            return InList(cities, n, deal.targetCity) ? 1 : 0;
        }
        case 9:
            if (p.army < 0) return 0;
            [[fallthrough]];
        case 10:
        case 11: return ArmyBoundForOwnCity(db, p) || gold < deal.price ? 0 : 1;
        // Other kinds, -1 included, pass here and end with outcome 0 in the switch of
        // ExecuteForeignTribeDeal.
        default: return 1;
    }
}

int32_t ExecuteForeignTribeDeal(CGameData& db, ForeignTribeDeal& deal, int32_t force, CActionUnit& unit,
                                int32_t foreignForce) {
    const int32_t envoy = unit.GetMemberId(0);
    const TribeParties p = Look(db, envoy, foreignForce);
    const CPerson* chief = FindPerson(db, p.chief);
    // Leaving here does not touch the deal, so it counts as neither cancelled nor made, and the
    // player hears message 11417.
    if (!p.envoy || !p.ruler || !p.district || !chief || !p.tribe ||
        !tribe::ForeignDistrict(db, chief->Get(PersonField::foreignDistrict)))
        return 0;
    if (NegotiationQuery::IsPlayerForce(db, force)) {
        if (!GetNegotiationPlayerUi().ChooseTribeDeal(db, envoy, foreignForce, deal)) {
            deal.cancelled = 1;
            deal.kind = -1;
        }
        // Also catches an interface that reports a decision but leaves the kind at -1; cancelled
        // then stays 0.
        if (deal.kind == -1) return 0;
    } else {
        ReadStoredForeignTribeDeal(db, envoy, foreignForce, deal, unit);
        if (!ValidateStoredForeignTribeDeal(db, envoy, foreignForce, deal)) {
            // Unlike the player's path, the kind is kept here, so a kind of 9 alone does not prove
            // that a withdrawal was made.
            deal.cancelled = 1;
            return 0;
        }
    }
    switch (deal.kind) {
        case 8: deal.outcome = HireTribeAttackDeal(db, envoy, foreignForce, deal.price, deal.targetCity); break;
        case 9: deal.outcome = ArmyWithdrawalDeal(db, envoy, foreignForce, deal.price); break;
        case 10: deal.outcome = SellTroopsDeal(db, envoy, foreignForce, deal.price, deal.amount); break;
        case 11: deal.outcome = SellFoodDeal(db, envoy, foreignForce, deal.price, deal.amount); break;
        default: deal.outcome = 0; break;
    }
    return deal.outcome;
}

// Returns 0 on every path, whether or not a deal was made. Without the envoy, the ruler or the
// chief and his district it returns before the unit is turned back.
int32_t RunForeignTribeNegotiation(CGameData& db, int32_t force, CActionUnit& unit, int32_t foreignForce,
                                   IForceMap* map) {
    const int32_t envoy = unit.GetMemberId(0);
    const TribeParties p = Look(db, envoy, foreignForce);
    const CPerson* chief = FindPerson(db, p.chief);
    const CForce* f = FindForce(db, force);
    const CPerson* ruler = f ? FindPerson(db, f->Get(ForceField::ruler)) : nullptr;
    if (!p.envoy || !ruler || !chief || !tribe::ForeignDistrict(db, chief->Get(PersonField::foreignDistrict)))
        return 0;
    const int32_t army = p.army;
    const bool player = NegotiationQuery::IsPlayerForce(db, force);
    // Its destructor releases the picture on any way out of the function.
    CNegotiationBackdrop backdrop;
    if (player) {
        PlayOfficerVoice(db, p.envoy, 6);
        SayTwo(db, 11392, envoy, p.chief);
        backdrop.Show(kTribeBackdrop);
        PlayBgm(13);
        SayTwo(db, 11393, envoy, p.chief);
        SayTwo(db, 11394, p.chief, envoy);
    } else if (unit.IsNone(ActionUnitField::dealValueA)) {
        unit.TurnBack();
        return 0;
    }
    ForeignTribeDeal deal;
    // The return value is not needed, as kind, cancelled and outcome are read from the deal below.
    ExecuteForeignTribeDeal(db, deal, force, unit, foreignForce);
    if (player) {
        // Cancellation is tested first, then success: cancelled gives 11415, a made deal 11416, a
        // failed one 11417.
        SayTwo(db, deal.cancelled ? 11415 : deal.outcome ? 11416 : 11417, envoy, p.chief);
        backdrop.Release();
        GetNegotiationPlayerUi().FocusPlayerCity();
    }
    // Must follow the closing message, because the roll may remove the envoy who speaks it.
    RollEnvoyMishap(db, force, envoy, deal.outcome, player);
    unit.TurnBack();
    // Uses the army found before the deal, and needs both kind 9 and a nonzero outcome, so a
    // refused withdrawal leaves the army where it is.
    if (army >= 0 && deal.kind == 9 && deal.outcome != 0) {
        AnnounceForeignArmyWithdrawal(db, army, 0);
        WithdrawForeignArmy(db, army, map);
    }
    return 0;
}
