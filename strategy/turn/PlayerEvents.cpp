/*
 * Tells the player's force its monthly news and applies the gains that go with it; an event
 * returns quietly when one of its conditions fails. The two officer events share a path: check the
 * calendar, gather candidates with TrainedOfficers, draw the chance, draw an officer, change a
 * record, then play a sound and let the officer speak. The pair event searches the cities of the
 * ruler's district through QualifyingHouses and CityPairs and keeps its waiting time in the saved
 * progress. The border advice changes no record. Tuning numbers come from P, and draws are keyed
 * by values of the game state.
 */
#include "strategy/turn/PlayerEvents.h"

#include <algorithm>
#include <array>
#include <vector>

#include "data/records/City.h"
#include "data/records/CityTech.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "frame/Game.h"
#include "lists/columns/CityColumns.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/Negotiation.h"
#include "rules/officers/Kinship.h"
#include "rules/officers/OfficerLists.h"
#include "rules/officers/Recruitment.h"
#include "rules/sorting/ObjectSort.h"
#include "sound/SoundService.h"
#include "strategy/turn/CommandActionsShared.h"

using command_actions::ForceCityOfficers;
using command_actions::P;
using command_actions::PlayerForceOf;
using command_actions::RulerDistrictOf;
using command_actions::Say;

namespace {

// Upper ends of the clamps below: goods for a district's gold and food, troops and city value for
// a city, plan points for the force's hisakuPoints, force points for its credit. The field that
// stores a value has to be wide enough for its limit.
constexpr int64_t kMaxGoods = 10000000;
constexpr int64_t kMaxTroops = 999999;
constexpr int64_t kMaxCityValue = 1000;
constexpr int64_t kMaxPlanPoints = 2000;
constexpr int64_t kMaxForcePoints = 9999;
// Compared with the month counter: 5 still blocks the contribution and merit events, 6 lets them
// through.
constexpr int32_t kEventsFromMonth = 6;
constexpr int32_t kSoundNotice = 27;
constexpr int32_t kSoundPending = 18;
constexpr int32_t kSoundGain = 20;

// Fixes the last key at 0 and leaves one to three keys to the caller. Where the result picks from
// a list, callers pass the size less one as n and clamp what comes back, so the index stays inside
// the list.
int32_t Draw(CGameData& db, int32_t n, int32_t k1, int32_t k2 = 0, int32_t k3 = 0) {
    return SeededRandom(db, n, k1, k2, k3, 0);
}



// The facility an officer works at, null when none.
const CHouse* WorkPlace(CGameData& db, const CPerson& officer) {
    const int32_t house = officer.Get(PersonField::house);
    return IsFieldNone(PersonField::house, house) ? nullptr : command_actions::HouseOf(db, house);
}

// The serving officers in the cities of the force's districts with politics of
// at least `politics` who work at a facility of kind 3 or 5.
std::vector<int32_t> TrainedOfficers(CGameData& db, const CForce& f, int32_t politics) {
    // Keeps the order of ForceCityOfficers, which matters because the callers pick by a drawn
    // index. An id without a person record is passed over.
    std::vector<int32_t> out;
    for (const int32_t id : ForceCityOfficers(f)) {
        const CPerson* p = FindPerson(db, id);
        if (!p || p->GetPolitics() < politics) continue;
        const CHouse* h = WorkPlace(db, *p);
        // The -1 for an officer without a workplace fails both tests below, so he is no candidate.
        const int32_t kind = h ? h->GetHouseKind() : -1;
        if (kind == 3 || kind == 5) out.push_back(id);
    }
    return out;
}

// Adds a gain to a clamped value; false (nothing changed) when the value would
// pass its limit minus the margin.
template <typename Get, typename SetFn>
bool GainWithin(Get get, SetFn set, int64_t gain, int64_t limit, int64_t margin) {
    const int64_t now = get();
    // Decides by the room left, not by the gain: with a limit of 999999 and a margin of 2000, a
    // value of 997999 still takes the gain and 998000 does not. The sum is formed in 64 bits, so
    // it cannot overflow before the clamp.
    if (now > limit - margin) return false;
    set(static_cast<int32_t>(std::clamp<int64_t>(now + gain, 0, limit)));
    return true;
}

// Person slots 0 and 1 are taken here. Callers add an item or a number at slot 0 of its own kind
// without disturbing them.
RuleRequest OfficerAndRuler(int32_t message, int32_t officer, int32_t ruler) {
    return RuleRequest(message).Tag(RecordKind::Person, officer, 0).Tag(RecordKind::Person, ruler, 1);
}

}  // namespace

void MonthStartNotice(CGameData& db, int32_t city) {
    const CCity* c = FindCity(db, city);
    CForce* f = c ? FindForce(db, c->GetForceId()) : nullptr;
    if (!f) return;
    PlaySound(kSoundNotice);
    command_actions::Show(db, RuleRequest(10103).Tag(RecordKind::Force, f->GetId(), 0));
    if (f->GetState(kForcePendingNotice) == 0) return;
    PlaySound(kSoundPending);
    command_actions::Show(db, RuleRequest(10104).Tag(RecordKind::Force, f->GetId(), 0));
    // Cleared once the message has been given; left set, the same word would come again at the
    // next month start.
    f->SetState(kForcePendingNotice, 0);
}

void OfficerContributionEvent(CGameData& db, int32_t force) {
    CForce* f = PlayerForceOf(db, force);
    const int32_t month = db.GetCurrentMonth();
    // Remainder 1 here and remainder 2 in OfficerMeritEvent put the two events in different
    // months, so one month cannot bring both.
    if (!f || db.GetProgress(ProgressField::monthCounter) < kEventsFromMonth || month % 3 != 1) return;
    const std::vector<int32_t> candidates = TrainedOfficers(db, *f, 100);
    const int32_t count = static_cast<int32_t>(candidates.size());
    const int32_t points = f->Get(ForceField::credit);
    // The chance grows with the number of candidates up to a cap. If P(462) were 10 and P(463) 25,
    // two candidates would need a draw below 20, and three a draw below 25 instead of 30.
    if (count == 0 || Draw(db, 99, force, points) >= std::min(count * P(462), P(463))) return;
    CDistrict* district = RulerDistrictOf(db, *f);
    const int32_t ruler = f->Get(ForceField::ruler);
    // The gold is only a key for the next draw, so 0 can stand in for a missing district. The
    // goods branch at the end tests the pointer itself.
    const int32_t gold = district ? district->Get(DistrictField::gold) : 0;
    const int32_t officer = candidates[static_cast<std::size_t>(std::clamp(Draw(db, count - 1, points, gold), 0, count - 1))];
    const CPerson* p = FindPerson(db, officer);
    CCity* city = p ? FindCity(db, p->GetCityId()) : nullptr;
    if (!city) return;
    // One draw is held against rising thresholds. If P(464), P(465) and P(467) were 20, 50 and 75,
    // then 10 would try for an item, 30 would bring troops, 60 food and 80 gold.
    const int32_t r = Draw(db, 99, officer);
    if (r < P(464)) {
        std::array<int32_t, 300> items{};
        const int32_t n = ListUnownedItemsInCity(db, items, city->GetId());
        // With no unowned item in the city, the same r goes on to the tests below, so the officer
        // may still bring troops or goods.
        if (n > 0) {
            const int32_t item = items[static_cast<std::size_t>(std::clamp(Draw(db, n - 1, officer), 0, n - 1))];
            ResetItemOwner(db, -1, force, item, 0);
            PlaySound(kSoundGain);
            Say(db, OfficerAndRuler(10095, officer, ruler).Tag(RecordKind::Item, item, 0), officer);
            return;
        }
    }
    if (r < P(465)) {
        const int64_t base = P(466);
        const int64_t troops = city->Get(CityField::troops);
        // The base is the sure part and the draw, bounded by half the base, comes on top: a base
        // of 1000 and a draw of 300 give 1300. The margin of twice the base leaves room for both.
        const int64_t gain = Draw(db, static_cast<int32_t>(base / 2), static_cast<int32_t>(troops), officer) + base;
        if (GainWithin([&] { return troops; }, [&](int32_t v) { city->Set(CityField::troops, v); }, gain, kMaxTroops,
                       2 * base)) {
            PlaySound(kSoundGain);
            Say(db, OfficerAndRuler(10096, officer, ruler).Number(0, static_cast<int32_t>(gain)), officer);
        }
        // Returns even when the city was too near the limit for the gain: the month then passes
        // without sound or message, and no goods are given in place of the troops.
        return;
    }
    // Only goods need the ruler's district; the item and the troops above are given without one.
    if (!district) return;
    const bool food = r < P(467);
    const FieldSpec& field = food ? DistrictField::food : DistrictField::gold;
    const int64_t base = P(food ? 468 : 469);
    const int64_t amount = district->Get(field);
    const int64_t gain = Draw(db, static_cast<int32_t>(base / 2), static_cast<int32_t>(amount), officer) + base;
    if (GainWithin([&] { return amount; }, [&](int32_t v) { district->Set(field, v); }, gain, kMaxGoods, 2 * base)) {
        PlaySound(kSoundGain);
        Say(db, OfficerAndRuler(food ? 10097 : 10098, officer, ruler).Number(0, static_cast<int32_t>(gain)), officer);
    }
}

void OfficerMeritEvent(CGameData& db, int32_t force) {
    CForce* f = PlayerForceOf(db, force);
    const int32_t month = db.GetCurrentMonth();
    // Stops when the award would not fit under the limit: if P(470) were 100, a level of 9899
    // would pass and 9900 would not be refused either, but 9901 would.
    if (!f || ForceLevel(db, *f) > kMaxForcePoints - P(470) ||
        db.GetProgress(ProgressField::monthCounter) < kEventsFromMonth || month % 3 != 2)
        return;
    const std::vector<int32_t> candidates = TrainedOfficers(db, *f, 90);
    const int32_t count = static_cast<int32_t>(candidates.size());
    const int32_t points = f->Get(ForceField::credit);
    if (count == 0 || Draw(db, 99, force, points) >= std::min(count * P(471), P(472))) return;
    const int32_t officer = candidates[static_cast<std::size_t>(std::clamp(Draw(db, count - 1, points), 0, count - 1))];
    f->Set(ForceField::credit, static_cast<int32_t>(std::clamp<int64_t>(int64_t{points} + P(470), 0, kMaxForcePoints)));
    PlaySound(kSoundGain);
    Say(db, OfficerAndRuler(10089, officer, f->Get(ForceField::ruler)), officer);
    Say(db, RuleRequest(10094).Tag(RecordKind::Person, officer, 0).Number(0, P(470)), officer);
}

// ---- the pair bonus ---------------------------------------------------------------------------

namespace {

// Two officer ids and the id of the combo that relates them. FacilityPairEvent lets first speak
// and looks for his facility.
struct FacilityPair {
    int32_t first = -1, second = -1, combo = -1;
};

// A facility still at level 0 counts as well, provided it is not empty and its buildState is 1.
bool HouseCounts(const CHouse& h) {
    return h.GetLevel() > 0 || (!h.IsEmpty() && h.Get(HouseField::buildState) == 1);
}

// The qualifying facilities of a city: counted, of a kind other than 3, 5 and
// 6, with a second counted one of the kind, and a worker at his post.
std::vector<const CHouse*> QualifyingHouses(CGameData& db, const CCity& city) {
    std::vector<const CHouse*> counted;
    // The clamp keeps the ids built below inside the city's own block: city 3 owns the ids from 3
    // * kHouseSlotsPerCity up to, but not including, 4 * kHouseSlotsPerCity.
    const int32_t slots = std::clamp(city.Get(CityField::facilitySlotCount), 0, kHouseSlotsPerCity);
    for (int32_t s = 0; s < slots; ++s)
        if (const CHouse* h = command_actions::HouseOf(db, city.GetId() * kHouseSlotsPerCity + s); h && HouseCounts(*h))
            counted.push_back(h);
    std::vector<const CHouse*> out;
    for (const CHouse* h : counted) {
        const int32_t kind = h->GetHouseKind();
        if (kind < 0 || kind == 3 || kind == 5 || kind == 6) continue;
        // The facility counts itself, so a lone one gives 1. This needs the complete list, hence
        // the second pass. The partner counted here may lack a worker; CityPairs joins only
        // facilities that passed.
        const auto same = std::count_if(counted.begin(), counted.end(),
                                        [&](const CHouse* o) { return o->GetHouseKind() == kind; });
        const CPerson* worker = h->GetOfficer();
        // Both sides must agree: the facility names the officer, and the officer's own record
        // names this facility.
        if (same < 2 || !worker || worker->Get(PersonField::house) != h->Get(HouseField::slotIndex)) continue;
        out.push_back(h);
    }
    return out;
}

std::vector<FacilityPair> CityPairs(CGameData& db, const CCity& city) {
    const std::vector<const CHouse*> houses = QualifyingHouses(db, city);
    std::vector<FacilityPair> out;
    // Starting j after i takes a pair once and keeps a facility from meeting itself. Three
    // facilities of one kind are tried as three pairs.
    for (std::size_t i = 0; i < houses.size(); ++i)
        for (std::size_t j = i + 1; j < houses.size(); ++j) {
            if (houses[i]->GetHouseKind() != houses[j]->GetHouseKind()) continue;
            // GetOfficer is used without a test here because QualifyingHouses lets no facility
            // without a worker through.
            const int32_t x = houses[i]->GetOfficer()->GetId();
            const int32_t y = houses[j]->GetOfficer()->GetId();
            const int32_t id = GetPairComboId(db, x, y);
            const CCombo* combo = id >= 0 ? db.GetComboElement().GetCombo(static_cast<uint32_t>(id)) : nullptr;
            // A negative combo id ends here as a null combo. Of the rest, only those with valueA 0
            // and valueD from 0 to 2 make a pair.
            if (!combo || combo->Get(ComboField::valueA) != 0) continue;
            const int32_t type = combo->Get(ComboField::valueD);
            if (type < 0 || type > 2) continue;
            out.push_back({x, y, id});
        }
    return out;
}

// The fields p and q are indexes for P, not amounts: the gain is P(q) percent of the pair's
// average ability plus P(p). The field ability is the index given to GetAbility.
struct PairGain {
    int32_t kind, p, q, ability, message;
};
constexpr std::array<PairGain, 5> kPairGains{{{0, 690, 833, 3, 11364},
                                              {1, 691, 834, 3, 11365},
                                              {2, 692, 835, 0, 11366},
                                              {4, 694, 837, 2, 11368},
                                              {7, 693, 836, 1, 11367}}};

}  // namespace

void FacilityPairEvent(CGameData& db, int32_t districtId) {
    CDistrict* district = FindDistrict(db, districtId);
    CForce* force = district ? FindForce(db, district->Get(DistrictField::force)) : nullptr;
    if (!district || !force || !district->IsLedByRuler()) return;
    std::vector<int32_t> cities;
    for (int32_t c = 0; c < district->GetCityCount(); ++c)
        if (const CCity* city = district->GetCity(c); city && !CityPairs(db, *city).empty())
            cities.push_back(city->GetId());
    if (cities.empty()) return;
    const int32_t month = db.GetProgress(ProgressField::monthCounter);
    // The waiting time after a bonus: with P(688) at 6 and the last bonus in month 10, months up
    // to 16 are refused and 17 is the first that can pass.
    if (P(688) + db.GetProgress(kLastPairEventMonth) >= month) return;
    if (Draw(db, 100, force->Get(ForceField::ruler)) >= 10) return;
    const int32_t gold = district->Get(DistrictField::gold);
    const int32_t n = static_cast<int32_t>(cities.size());
    CCity* city = FindCity(db, cities[static_cast<std::size_t>(std::clamp(Draw(db, n - 1, n, gold), 0, n - 1))]);
    // Nothing has changed since this city was listed for having a pair, so the list is not empty
    // and m - 1 is at least 0.
    const std::vector<FacilityPair> pairs = CityPairs(db, *city);
    const int32_t m = static_cast<int32_t>(pairs.size());
    FacilityPair chosen = pairs[static_cast<std::size_t>(std::clamp(Draw(db, m - 1, m, gold), 0, m - 1))];
    // The swap settles who speaks first and whose facility is looked up below. The average of the
    // two abilities is the same either way.
    if (Draw(db, 1, n, m, gold) == 0) std::swap(chosen.first, chosen.second);
    const int32_t x = chosen.first, y = chosen.second;
    Say(db, RuleRequest(11362).Tag(RecordKind::Person, x, 0).Tag(RecordKind::Person, y, 1), x);
    Say(db, RuleRequest(11363).Tag(RecordKind::Person, y, 0).Tag(RecordKind::Person, x, 1), y);
    const CPerson* px = FindPerson(db, x);
    const CPerson* py = FindPerson(db, y);
    const int32_t slots = std::clamp(city->Get(CityField::facilitySlotCount), 0, kHouseSlotsPerCity);
    for (int32_t s = 0; px && py && s < slots; ++s) {
        const CHouse* h = command_actions::HouseOf(db, city->GetId() * kHouseSlotsPerCity + s);
        if (!h || !h->GetOfficer() || h->GetOfficer()->GetId() != x) continue;
        const auto g = std::find_if(kPairGains.begin(), kPairGains.end(),
                                    [&](const PairGain& e) { return e.kind == h->GetHouseKind(); });
        // A kind without a row in kPairGains brings no gain, though the month is still recorded at
        // the end.
        if (g == kPairGains.end()) continue;
        // Whole-number division drops the half: abilities 80 and 91 average 85. With P(q) at 200
        // and P(p) at 100 the gain is 170 + 100 = 270.
        const int64_t average = (int64_t{px->GetAbility(g->ability)} + py->GetAbility(g->ability)) / 2;
        const int64_t gain = P(g->q) * average / 100 + P(g->p);
        switch (g->kind) {
            case 0:
            case 1: {
                const FieldSpec& field = g->kind == 0 ? DistrictField::gold : DistrictField::food;
                district->Set(field, static_cast<int32_t>(std::clamp<int64_t>(district->Get(field) + gain, 0, kMaxGoods)));
                break;
            }
            case 2:
                city->Set(CityField::troops,
                          static_cast<int32_t>(std::clamp<int64_t>(city->Get(CityField::troops) + gain, 0, kMaxTroops)));
                break;
            case 4:
                force->SetState(ForceStateField::hisakuPoints,
                                static_cast<int32_t>(std::clamp<int64_t>(
                                    force->GetState(ForceStateField::hisakuPoints) + gain, 0, kMaxPlanPoints)));
                break;
            // Of the kinds in kPairGains only 7 has no case of its own, so a new row needs a case
            // too or its gain lands on public order.
            default:
                city->Set(CityField::publicOrder, static_cast<int32_t>(std::clamp<int64_t>(
                                                      city->Get(CityField::publicOrder) + gain, 0, kMaxCityValue)));
                break;
        }
        Say(db,
            RuleRequest(g->message)
                .Tag(RecordKind::Person, x, 0)
                .Tag(RecordKind::Person, y, 1)
                .Number(0, static_cast<int32_t>(std::clamp<int64_t>(gain, 0, kMaxGoods))),
            x);
    }
    if (IsTableComboId(chosen.combo)) SetSystemRecordBit(chosen.combo);
    // Starts the waiting time tested above, and does so after the gain has been given.
    db.SetProgress(kLastPairEventMonth, std::max(month, 0));
}

void WeakBorderAdvice(CGameData& db, int32_t force) {
    CForce* f = PlayerForceOf(db, force);
    if (!f) return;
    std::vector<int32_t> cities;
    for (int32_t c = 0; c < kCityCount; ++c) {
        const CCity* city = FindCity(db, c);
        if (!city || city->GetForceId() != force || !CityIsPlayerCity(db, *city)) continue;
        int32_t front = -1, effective = -1;
        CityFindHostileNeighbour(db, *city, &front, &effective);
        // A city is listed when a hostile neighbour was found and its entry score is below P(618);
        // a score equal to P(618) leaves it out.
        if (front < 0 || CityEntryScore(*city) >= P(618)) continue;
        cities.push_back(c);
    }
    if (cities.empty()) return;
    const int32_t keys[] = {39, 25, 40};
    // The order matters because the message names only the first city and gives the others as part
    // of the count.
    SortCityList(db, cities, keys, {});
    const int32_t advisor = GetForceAdvisorId(db, force);
    Say(db,
        RuleRequest(10105)
            .Tag(RecordKind::Person, advisor, 0)
            .Tag(RecordKind::Person, f->Get(ForceField::ruler), 1)
            .Tag(RecordKind::City, cities.front(), 0)
            .Number(0, static_cast<int32_t>(cities.size())),
        advisor);
}
