/*
 * Plays one foreign army's month at the city where it stands: first a gift or a tribute demand,
 * then plunder, then a chance to go home and a chance of resupply. Each step takes the army's id
 * and builds its own AtCity snapshot, because an earlier step may already have sent the army home.
 * A gift or settled tribute answers 1 and ends the city action, while 0 lets plunder follow.
 * Plunder and destruction record their results in a shared ForeignArmyTake, which the final report
 * reads. Chances, percentages and limits come from adjust parameters, and bands from FacilityBand
 * select consecutive entries there.
 */
#include "strategy/month/ForeignArmyAtCity.h"

#include <algorithm>
#include <vector>

#include "data/AdjustParam.h"
#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/records/Foreigner.h"
#include "data/GameData.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "rules/cities/CityQueries.h"
#include "rules/cities/CityTechChanges.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SmallRules.h"
#include "rules/diplomacy/ForeignDeals.h"
#include "rules/forces/DecisionQueries.h"
#include "sound/SoundService.h"
#include "ui/ForceMapService.h"
#include "strategy/month/ForeignTribes.h"
#include "strategy/month/TribeCommon.h"
#include "ui/MessageService.h"

namespace {

int32_t P(int index) { return GetAdjustParamValue(index); }

constexpr int32_t kMaxDistrictGoods = 10000000;
constexpr int32_t kMaxArmyFood = 800000;
constexpr int32_t kGiftLoveStanding = 80;
constexpr int32_t kRichDistrict = 50000;
constexpr int32_t kFoodWorthAsking = 10000;
constexpr int32_t kMoneyWorthAsking = 1000;
// Bounds the loop in DestroyFacilities, where a missed breaking draw uses up an attempt without
// lowering the number of hits still due.
constexpr int32_t kMaxDestroyAttempts = 1000;
constexpr int32_t kGiftPicture = 76;
constexpr int32_t kPlunderPicture = 75;
constexpr int32_t kFacilityLevels = 5;
// Kinds 0 to 7 have a breaking chance, read from P(967) to P(974). The limit applies only when
// several facilities share the top level, since a single one is hit without a draw.
constexpr int32_t kBreakableKinds = 8;

using tribe::Clamp64;

// Everything an army's step at its city needs; valid() when all of it exists.
struct AtCity {
    CForeignerGunzei* army = nullptr;
    int32_t armyId = -1;
    int32_t foreignForce = -1;
    CForeigner* tribe = nullptr;
    CForeignerDistrict* armyDistrict = nullptr;
    CCity* city = nullptr;
    int32_t cityId = -1;
    CDistrict* district = nullptr;
    int32_t districtId = -1;
    int32_t force = -1;
    int32_t leader = -1;
    int32_t ruler = -1;  // the ruler of the city's force
    bool playerCity = false;

    // An id out of range or an army not in the field leaves army null and the other members at
    // their defaults. Later lookups may each fail on their own, which is why some steps test only
    // army while others need Valid().
    AtCity(CGameData& db, int32_t id) {
        if (id < 0 || id >= kForeignTribeCount) return;
        army = db.GetForeignerGunzeiElement().GetForeignerGunzei(static_cast<uint32_t>(id));
        if (!army->IsInField()) {
            army = nullptr;
            return;
        }
        armyId = id;
        foreignForce = tribe::ArmyForce(db, *army);
        tribe = tribe::Tribe(db, foreignForce);
        armyDistrict = tribe::ForeignDistrict(db, army->Get(ForeignerGunzeiField::foreignDistrictId));
        cityId = tribe::ArmyCity(*army);
        city = tribe::City(db, cityId);
        district = city ? tribe::CityDistrict(db, *city) : nullptr;
        districtId = district ? district->GetId() : -1;
        force = city ? city->GetForceId() : -1;
        leader = army->Get(ForeignerGunzeiField::leaderId);
        // A leader id without an officer record becomes -1, so Valid() fails and Say stays silent
        // for it.
        if (!tribe::Officer(db, leader)) leader = -1;
        ruler = districtId >= 0 ? GetDistrictRulerId(db, districtId) : -1;
        playerCity = city && tribe::IsPlayerCity(db, cityId);
    }
    bool Valid() const { return army && tribe && armyDistrict && city && district && force >= 0 && leader >= 0; }
};

void Say(CGameData& db, const RuleRequest& r, int32_t officer) {
    if (tribe::Officer(db, officer)) ShowRuleRequestBySpeaker(db, r, officer);
}

int32_t Ask(CGameData& db, const RuleRequest& r, int32_t officer) {
    return AskRuleRequestYesNoBySpeaker(db, r, tribe::Officer(db, officer) ? officer : -1);
}

// A negative amount moves nothing, and a district holding 300 pays 300 of a demanded 500. What
// would lift the receiver above its cap is lost, as the giver has already paid the full moved
// amount.
void MoveGoods(CDistrict& from, CForeignerDistrict& to, bool food, int32_t amount) {
    const FieldSpec& out = food ? DistrictField::food : DistrictField::gold;
    const FieldSpec& in = food ? ForeignerDistrictField::food : ForeignerDistrictField::gold;
    // Never more than the district holds at the moment of payment.
    const int32_t moved = std::clamp(amount, 0, std::max(from.Get(out), 0));
    from.Set(out, from.Get(out) - moved);
    to.Set(in, Clamp64(static_cast<int64_t>(to.Get(in)) + moved, 0, kMaxDistrictGoods));
}

// The thresholds are tested from the top down, so the first match wins: 850 misses 1000, meets 800
// and reads P(663). Anything below 500 reads P(661).
int32_t GiftChance(int32_t value) {
    return P(value >= 1000 ? 664 : value >= 800 ? 663 : value >= 500 ? 662 : 661);
}

void TagCityArmy(CGameData& db, RuleRequest& r, const AtCity& a) {
    r.Tag(RecordKind::City, a.cityId, 0);
    tribe::TagArmy(db, r, *a.army, 0);
}

// The city's finished facilities.
std::vector<CHouse*> FinishedFacilities(CGameData& db, int32_t city) {
    std::vector<CHouse*> out;
    for (uint32_t h = 0; h < CHouseElement::kCapacity; ++h) {
        CHouse* house = db.GetHouseElement().GetHouse(h);
        if (house && !house->IsEmpty() && !house->IsUnbuilt() && house->GetCityId() == city) out.push_back(house);
    }
    return out;
}

// A facility is hit: one level down, or torn down from level 1.
void HitFacility(CHouse& house) {
    const bool noDesign = house.Get(HouseField::designId) == FieldNoneValue(HouseField::designId);
    // The step down needs a level other than 1 and either no design or a nonzero buildState. Every
    // other case falls through to the clearing below.
    if ((noDesign || house.Get(HouseField::buildState) != 0) && house.GetBaseLevel() != 1) {
        SetFacilityDesign(house.Get(HouseField::designId) - 1, house);
        // An upgrade in progress is dropped along with the lost level, so that its remaining turns
        // do not run on for a design the facility no longer has.
        if (house.Get(HouseField::upgradeTurns) > 0) {
            house.Set(HouseField::buildState, 1);
            house.Set(HouseField::upgradeTurns, 0);
        }
        return;
    }
    // Clear comes first so that the worker, design and build state set after it are the values
    // that remain.
    house.Clear(1);
    house.SetWorkerId(-1);
    house.Set(HouseField::designId, -1);
    house.Set(HouseField::buildState, 1);
}

void PassCity(CGameData& db, const AtCity& a, IForceMap* map) {
    RuleRequest say(11324);
    say.Tag(RecordKind::City, a.cityId, 0);
    Say(db, say, a.leader);
    PlaySound(a.playerCity ? 19 : 18);
    RuleRequest m(11325);
    TagCityArmy(db, m, a);
    ShowRuleRequest(db, m);
    BlinkCity(map, a.cityId, kTribeBlinkTimes);
}

void ShowPlunderResult(CGameData& db, const AtCity& a, const ForeignArmyTake& take, const BuiltLevelRows& before,
                       IForceMap* map) {
    // An army that passed the city by, or found nothing to take, ends here: no report, no marker
    // and no tech update.
    if (!take.Any()) return;
    PlaySound(a.playerCity ? 22 : 18);
    SetArmyMarker(db, a.armyId, a.cityId);
    RedrawArmyMarkers(map);
    RuleRequest m(take.facilityDestroyed ? 11332 : 11331);
    TagCityArmy(db, m, a);
    m.Number(0, take.food).Number(1, take.troops);
    if (a.playerCity) ShowRuleRequestWithPicture(db, m, kPlunderPicture);
    else ShowRuleRequest(db, m);
    // The levels are read again after the destruction and compared with the rows taken before it,
    // so that tech changes follow from what was lost.
    BuiltLevelRows after{};
    SnapshotDistrictBuiltLevels(db, a.districtId, after);
    ApplyDistrictCityTechChanges(db, a.districtId, before, after, map, 0);
}

void ActAtCity(CGameData& db, int32_t army, IForceMap* map) {
    // The order matters: a gift is tried before a demand, and the demand is skipped once the gift
    // has run. A refused demand answers 0 and so leads on to the plunder below.
    if (TryTribeGift(db, army, map) || DemandTribute(db, army, map)) return;
    const AtCity a(db, army);
    if (!a.Valid()) return;
    BuiltLevelRows before{};
    // This must be taken before PlunderCity and DestroyFacilities, or the comparison in
    // ShowPlunderResult would find no difference.
    SnapshotDistrictBuiltLevels(db, a.districtId, before);
    ForeignArmyTake take;
    take.army = army;
    take.city = a.cityId;
    const int32_t value = tribe::FacilityValue(*a.city);
    if (value >= kUntouchedFacilityValue) {
        PassCity(db, a, map);
    } else {
        PlunderCity(db, army, take);
        // The facility value was read before the plunder. Below 500, a city with facilities loses
        // either food or troops in PlunderCity and then faces destruction here. From 500 up it
        // loses both goods but no facility.
        if (value < 500 && CityCountFacilities(db, *a.city, 1) > 0) DestroyFacilities(db, army, take);
    }
    ShowPlunderResult(db, a, take, before, map);
}

}  // namespace

int32_t FacilityBand(int32_t value) {
    int32_t b = 0;
    // The comparison is strict, so 900 itself is band 0. A value of 450 is below 900, 800, 700,
    // 600 and 500, which gives band 5. Callers add the band to a parameter index, so it must stay
    // within 0 to 9.
    for (int32_t t = 900; t >= 100; t -= 100)
        if (value < t) ++b;
    return b;
}

int32_t TributeMoneyDemand(int32_t money, int32_t band) {
    // Bands 0 to 9 read the percentages P(1127) to P(1136); the two entries after them are the
    // upper and lower limits, so a larger band would read a limit as a percentage. The lower limit
    // can exceed the money held, and MoveGoods then caps the payment.
    const int64_t x = static_cast<int64_t>(money) * P(1127 + band) / 100;
    return Clamp64(x, P(1138), std::max(P(1138), P(1137)));
}

int32_t TributeFoodDemand(int32_t food, int32_t band) {
    const int64_t x = static_cast<int64_t>(food) * P(677 + band) / 100;
    // The limits apply before the last percentage, so the final demand can lie outside P(931) to
    // P(930). If the limited amount were 2000 and P(1126) were 150, the tribe would ask for 3000.
    return Clamp64(static_cast<int64_t>(Clamp64(x, P(931), std::max(P(931), P(930)))) * P(1126) / 100, 0,
                   INT32_MAX);
}

void RunForeignArmyMonth(CGameData& db, int32_t army, IForceMap* map) {
    const AtCity a(db, army);
    if (!a.army) return;
    // An unowned city gets no city action, yet the army can still withdraw or be resupplied there.
    // Both later steps look the army up again by id instead of using this snapshot.
    if (a.city && a.force >= 0) ActAtCity(db, army, map);
    TryArmyWithdrawal(db, army, map);
    ResupplyForeignArmy(db, army, map);
}

int32_t TryTribeGift(CGameData& db, int32_t army, IForceMap* map) {
    const AtCity a(db, army);
    if (!a.Valid() || a.ruler < 0) return 0;
    const int32_t s = GetTribeStanding(*a.tribe, a.force);
    // Three things rule a gift out: a standing below 80, a nonzero callBlocked, and foreign force
    // 0.
    if (s < kGiftLoveStanding || a.tribe->Get(ForeignerField::callBlocked) != 0 || a.foreignForce == 0) return 0;
    const int32_t value = tribe::FacilityValue(*a.city);
    if (SeededRandom(db, 99, army, a.cityId, 0, 0) >= GiftChance(value)) return 0;
    // Standing and facility value both raise the gift. If P(1175) were 10 and P(1174) were 2, a
    // standing of 80 and a value of 500 would give 800 + 1000 = 1800. The 64-bit products cannot
    // overflow, and a negative sum counts as 0.
    const int64_t gift = std::max<int64_t>(0, static_cast<int64_t>(P(1175)) * s + static_cast<int64_t>(P(1174)) * value);
    a.district->Set(DistrictField::gold,
                    Clamp64(static_cast<int64_t>(a.district->Get(DistrictField::gold)) + gift, 0, kMaxDistrictGoods));
    const int32_t player = tribe::PlayerForce(db);
    RuleRequest m(player >= 0 && a.force == player ? 11341 : 11342);
    TagCityArmy(db, m, a);
    m.Number(0, Clamp64(gift, 0, INT32_MAX));
    if (player >= 0 && a.force == player) {
        RuleRequest say(11340);
        say.Tag(RecordKind::Person, a.leader, 0).Tag(RecordKind::Person, a.ruler, 1);
        Say(db, say, a.leader);
        PlaySound(20);
        ShowRuleRequestWithPicture(db, m, kGiftPicture);
    } else {
        PlaySound(18);
        ShowRuleRequest(db, m);
    }
    BlinkCity(map, a.cityId, kTribeBlinkTimes);
    // The announcement must come before the withdrawal, because it reads the army's city and
    // leader and returns at once if the army is not in the field.
    AnnounceForeignArmyWithdrawal(db, army, 0);
    WithdrawForeignArmy(db, army, map);
    return 1;
}

int32_t DemandTribute(CGameData& db, int32_t army, IForceMap* map) {
    const AtCity a(db, army);
    if (!a.Valid() || a.ruler < 0 || !decision::IsRulerDistrict(db, a.districtId)) return 0;
    const int32_t value = tribe::FacilityValue(*a.city);
    // The chance grows with the facility value: 400 / 20 is 20, so draws 0 to 19 of 0 to 99 lead
    // to a demand. An untouched city is never asked, and values below 20 give a chance of 0.
    if (value == kUntouchedFacilityValue || SeededRandom(db, 99, army, a.cityId, 0, 0) >= value / 20) return 0;
    const int32_t money = a.district->Get(DistrictField::gold), food = a.district->Get(DistrictField::food);
    const int32_t band = FacilityBand(value);
    bool wantsFood = false;
    int32_t demand = 0;
    // Exactly 50000 gold still counts as a money case. Above it food is asked instead, and if that
    // is under 10000 the tribe does not fall back to money but leaves without asking.
    if (money > kRichDistrict) {
        if (food < kFoodWorthAsking) return 0;
        wantsFood = true;
        demand = TributeFoodDemand(food, band);
    } else {
        if (money < kMoneyWorthAsking) return 0;
        demand = TributeMoneyDemand(money, band);
    }
    RuleRequest greet(11418);
    greet.Tag(RecordKind::Person, kTribeHerald, 0).Tag(RecordKind::Person, a.ruler, 1);
    Say(db, greet, kTribeHerald);
    RuleRequest reply(11419);
    reply.Tag(RecordKind::Person, a.ruler, 0).Tag(RecordKind::Person, a.leader, 1);
    Say(db, reply, a.ruler);
    RuleRequest state(wantsFood ? 11315 : 11313);
    state.Tag(RecordKind::Person, a.leader, 0).Tag(RecordKind::Person, a.ruler, 1).Number(0, demand);
    Say(db, state, a.leader);
    RuleRequest question(wantsFood ? 11316 : 11314);
    question.Tag(RecordKind::Person, a.leader, 0).Tag(RecordKind::Person, a.ruler, 1);
    question.Number(0, demand).Number(1, wantsFood ? food : money);

    // Built before the answer is known, because payment and the spared refusal both show this same
    // message.
    RuleRequest given(11319);
    given.Tag(RecordKind::City, a.cityId, 0).Tag(RecordKind::Person, a.leader, 0).Tag(RecordKind::Person, a.ruler, 1);
    tribe::TagArmy(db, given, *a.army, 0);
    if (Ask(db, question, a.leader)) {
        RuleRequest yes(11317);
        yes.Tag(RecordKind::Person, a.ruler, 0).Tag(RecordKind::Person, a.leader, 1);
        Say(db, yes, a.ruler);
        RuleRequest thanks(11318);
        thanks.Tag(RecordKind::Person, a.leader, 0).Tag(RecordKind::Person, a.ruler, 1);
        Say(db, thanks, a.leader);
        PlaySound(19);
        ShowRuleRequest(db, given);
        BlinkCity(map, a.cityId, kTribeBlinkTimes);
        // The demand may exceed what the district has, so MoveGoods settles the real amount at
        // this point.
        MoveGoods(*a.district, *a.armyDistrict, wantsFood, demand);
        RaiseTribeStanding(a.tribe, a.force, P(808));
        return 1;
    }
    RuleRequest no(11320);
    no.Tag(RecordKind::Person, a.ruler, 0).Tag(RecordKind::Person, a.leader, 1);
    Say(db, no, a.ruler);
    // A refusal can still be forgiven. The standing then rises as it does after payment and the
    // answer is 1, so no plunder follows, but no goods move.
    if (SeededRandom(db, 99, 0, 0, 0, 0) < P(665)) {
        RuleRequest spare(11321);
        spare.Tag(RecordKind::Person, a.leader, 0).Tag(RecordKind::Person, a.ruler, 1);
        Say(db, spare, a.leader);
        PlaySound(19);
        ShowRuleRequest(db, given);
        BlinkCity(map, a.cityId, kTribeBlinkTimes);
        RaiseTribeStanding(a.tribe, a.force, P(808));
        return 1;
    }
    RuleRequest threat(11322);
    threat.Tag(RecordKind::Person, a.leader, 0).Tag(RecordKind::Person, a.ruler, 1);
    Say(db, threat, a.leader);
    PlaySound(21);
    RuleRequest m(11323);
    m.Tag(RecordKind::City, a.cityId, 0);
    ShowRuleRequest(db, m);
    // The standing falls and the answer is 0, which makes ActAtCity go on to plunder.
    LowerTribeStanding(a.tribe, a.force, P(809));
    return 0;
}

void PlunderCity(CGameData& db, int32_t army, ForeignArmyTake& take) {
    const AtCity a(db, army);
    if (!a.Valid()) return;
    const int32_t value = tribe::FacilityValue(*a.city);
    const int32_t band = FacilityBand(value);
    bool food = true, troops = true;
    if (value < 500 && CityCountFacilities(db, *a.city, 1) > 0) {
        // Draws 51 to 99 take troops and 0 to 50 take food, so 49 outcomes in 100 cost troops.
        // Without this split both flags stay true.
        troops = SeededRandom(db, 99, army, a.cityId, value, 0) > 50;
        food = !troops;
    }
    if (food) {
        const int32_t held = std::max(a.district->Get(DistrictField::food), 0);
        const int32_t amount =
            held < P(931) ? held
                          : Clamp64(static_cast<int64_t>(held) * P(677 + band) / 100, P(931), std::max(P(931), P(930)));
        const int32_t before = a.district->Get(DistrictField::food);
        MoveGoods(*a.district, *a.armyDistrict, true, amount);
        // Measured from the district itself, so the report shows what really left it after the cap
        // in MoveGoods.
        take.food = before - a.district->Get(DistrictField::food);
    }
    if (troops) {
        const int32_t held = std::max(a.city->Get(CityField::troops), 0);
        const int32_t amount =
            held < P(933) ? held
                          : Clamp64(static_cast<int64_t>(held) * P(920 + band) / 100, P(933), std::max(P(933), P(932)));
        const int32_t taken = std::clamp(amount, 0, held);
        a.city->Set(CityField::troops, held - taken);
        take.troops = taken;
    }
}

void DestroyFacilities(CGameData& db, int32_t army, ForeignArmyTake& take) {
    const AtCity a(db, army);
    if (!a.Valid()) return;
    const int32_t value = tribe::FacilityValue(*a.city);
    // Bands 0 to 9 read P(666) to P(675) as the number of hits due.
    int32_t left = P(666 + FacilityBand(value));
    for (int32_t attempt = 0; left > 0 && attempt < kMaxDestroyAttempts; ++attempt) {
        std::vector<CHouse*> top;
        int32_t best = 0;
        // The list is rebuilt on each attempt because a hit changes levels or removes a facility.
        // Only the highest level stays in it: levels 3, 3 and 1 leave the two at 3 as candidates.
        for (CHouse* h : FinishedFacilities(db, a.cityId)) {
            const int32_t level = h->GetBaseLevel();
            if (level < 1 || level > kFacilityLevels || level < best) continue;
            if (level > best) {
                best = level;
                top.clear();
            }
            top.push_back(h);
        }
        if (top.empty()) break;
        CHouse* hit = nullptr;
        if (top.size() == 1) {
            hit = top.front();
        } else {
            const auto n = static_cast<int32_t>(top.size());
            // The attempt number is one of the keys, so a miss is not simply repeated with the
            // same keys on the next pass.
            CHouse* pick = top[static_cast<std::size_t>(SeededRandom(db, n - 1, a.cityId, value, attempt, 0))];
            const int32_t kind = pick->GetHouseKind();
            const int32_t id = pick->Get(HouseField::slotIndex);
            if (kind >= 0 && kind < kBreakableKinds && SeededRandom(db, 99, id, kind, attempt, 0) < P(967 + kind))
                hit = pick;
        }
        if (!hit) continue;
        HitFacility(*hit);
        --left;
        take.facilityDestroyed = true;
    }
}

void TryArmyWithdrawal(CGameData& db, int32_t army, IForceMap* map) {
    const AtCity a(db, army);
    if (!a.army || !a.tribe) return;
    const int32_t timer = a.tribe->Get(ForeignerField::requiredValue);
    // The tribe's timer is not the percentage itself but the index from which the withdrawal
    // chance is looked up.
    const int32_t chance = GetIndexedDealValue(timer);
    if (SeededRandom(db, 99, army, a.cityId, 0, 0) < chance) {
        AnnounceForeignArmyWithdrawal(db, army, 0);
        WithdrawForeignArmy(db, army, map);
    }
}

void ResupplyForeignArmy(CGameData& db, int32_t army, IForceMap* map) {
    const AtCity a(db, army);
    if (!a.army) return;
    CForeignerGunzei& g = *a.army;
    std::vector<CButai*> units;
    bool worn = false;
    for (int slot = 0; slot < CForeignerGunzei::kUnitSlots; ++slot) {
        const int32_t id = g.Get(ForeignerGunzeiField::unitIds, slot);
        CButai* b = id >= 0 ? db.GetButaiElement().GetButai(static_cast<uint32_t>(id)) : nullptr;
        if (!b) continue;
        units.push_back(b);
        // One unit at or below half its starting troops marks the whole army as worn: with 1000 at
        // the start, 500 counts and 501 does not.
        if (b->Get(ButaiField::troops) <= b->Get(ButaiField::startTroopsWord) / 2) worn = true;
    }
    const int32_t launchFood = g.Get(ForeignerGunzeiField::launchFood);
    const bool hungry = g.Get(ForeignerGunzeiField::amount12) < launchFood / 2;
    // The draw is made only for a worn or hungry army, and nothing has been changed before it
    // succeeds.
    if (!(worn || hungry) || SeededRandom(db, 99, army, 0, 0, 0) >= P(660)) return;
    // Food is set to 60 percent of the launch amount, not added to. With 30000 at launch, an army
    // below 15000 is brought to 18000.
    if (hungry) g.SetAmount12(launchFood * 60 / 100);
    int64_t troops = 0;
    for (CButai* b : units) {
        const int32_t most = b->Get(ButaiField::startTroopsWord);
        // Only units at or below half are refilled, so 500 of 1000 becomes 600 while a unit with
        // 700 keeps its number. The sum below covers refilled and untouched units alike.
        if (b->Get(ButaiField::troops) <= most / 2) b->Set(ButaiField::troops, Clamp64(static_cast<int64_t>(most) * 60 / 100, 0, 32767));
        troops += b->Get(ButaiField::troops);
    }
    // Keeps the total equal to food plus troops under the same cap that the launch uses, so it
    // must follow both refills.
    g.SetAmount14(Clamp64(g.Get(ForeignerGunzeiField::amount12) + troops, 0, kMaxArmyFood));
    RuleRequest say(11338);
    say.Tag(RecordKind::Person, a.leader, 0);
    Say(db, say, a.leader);
    PlaySound(18);
    RuleRequest m(11339);
    tribe::TagArmy(db, m, g, 0);
    ShowRuleRequest(db, m);
    BlinkCity(map, a.cityId, kTribeBlinkTimes);
}
