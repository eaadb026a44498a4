/*
 * Turns a district's officers into facility postings. Collection lays the officers out city by
 * city in one shared array, and PostDistrict then walks the cities in up to ten passes. For each
 * city PostCity builds lists of open facilities, fills facts_ and runs the posting stages, which
 * all end in PostBest. Every successful posting shortens both the city's officers and the facility
 * list, so later stages and passes work with what is left. Collection must therefore come first,
 * and facts_ must belong to the city being scored.
 */
#include "strategy/ai/PostingAlgo.h"

#include <algorithm>

#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "rules/cities/CityEconomy.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "rules/officers/OfficerLists.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/sorting/SortKeys.h"
#include "strategy/ai/AiEvaluations.h"
#include "strategy/ai/AiSort.h"
#include "strategy/commands/facilities/FacilityPosting.h"

namespace {

constexpr std::size_t At(int32_t i) { return static_cast<std::size_t>(i); }

constexpr int32_t kGoldKind = 0;
constexpr int32_t kFoodKind = 1;
constexpr int32_t kBarracksKind = 2;
constexpr int32_t kGuardKind = 4;
constexpr int32_t kPatrolKind = 7;
// Skills the posting reads: the production skills 0-4, the patrol skills 7
// and 8, the guard skill 18 and the counter-guard skill 19.
constexpr int32_t kGuardSkill = 18;
constexpr int32_t kCounterGuardSkill = 19;
constexpr int32_t kAllLoyal = 100;
constexpr int32_t kMaxPasses = 10;
// Balance parameter: the public order from which a city without prisoners and
// with full defences posts patrols by war ability alone.
constexpr int32_t kSettledOrderParam = 894;

// Maps a facility kind to its place in kPostedKinds: kind 4 gives 3, kind 7 gives 4, and a kind
// that is not posted gives -1.
int32_t ListIndex(int32_t kind) {
    for (std::size_t i = 0; i < CStrategyHaizokuAlgo::kPostedKinds.size(); ++i)
        if (CStrategyHaizokuAlgo::kPostedKinds[i] == kind) return static_cast<int32_t>(i);
    return -1;
}

bool Has(const CPerson& p, int32_t skill) { return p.HasSkill(skill); }

// A facility the posting counts as built: a type and a build state.
bool IsBuiltFacility(const CHouse& h) { return !h.IsEmpty() && h.Get(HouseField::buildState) != 0; }

// A neighbour of the city, held by a force the city's force may attack, with
// more troops than the city and a guard facility whose officer has the guard skill.
bool GuardThreatens(CGameData& db, const CCity& city) {
    // A city without an existing force counts as not threatened.
    const CForce* own = FindForce(db, CityForceId(db, city));
    if (!own) return false;
    for (int32_t k = 0; k < 6; ++k) {
        const CCity* n = FindCity(db, city.Get(CityField::neighbours, k));
        if (!n) continue;
        const CForce* other = FindForce(db, CityForceId(db, *n));
        if (!other || !own->CanTargetForce(other->GetId())) continue;
        // Equal troop numbers are no threat; the neighbour must have strictly more.
        if (n->Get(CityField::troops) <= city.Get(CityField::troops)) continue;
        const int32_t slots = std::clamp(n->Get(CityField::facilitySlotCount), 0, 12);
        for (int32_t s = 0; s < slots; ++s) {
            const CHouse* h = CityFacility(db, *n, s);
            const CPerson* p = h && IsBuiltFacility(*h) && h->GetHouseKind() == kGuardKind ? h->GetOfficer() : nullptr;
            if (p && Has(*p, kGuardSkill)) return true;
        }
    }
    return false;
}

}  // namespace

// Count and Ids use the list index unchecked, so they may be called only with a kind from
// kPostedKinds.
int32_t& CStrategyHaizokuAlgo::FacilityLists::Count(int32_t kind) { return count[At(ListIndex(kind))]; }
int32_t CStrategyHaizokuAlgo::FacilityLists::Count(int32_t kind) const { return count[At(ListIndex(kind))]; }
int32_t* CStrategyHaizokuAlgo::FacilityLists::Ids(int32_t kind) { return ids[At(ListIndex(kind))].data(); }

// The span looks straight into officers_, but its length is fixed when it is made. One taken
// before RemoveOfficer still has the old length, so fetch it again after a removal.
std::span<int32_t> CStrategyHaizokuAlgo::Officers(int32_t city) {
    return std::span<int32_t>(officers_).subspan(At(start_[At(city)]), At(count_[At(city)]));
}

// Closes the gap inside the city's own segment: removing index 1 from 5, 7, 9 leaves 5, 9. The
// start and used_ stay as they are, so the segments of other cities do not move.
void CStrategyHaizokuAlgo::RemoveOfficer(int32_t city, int32_t index) {
    std::span<int32_t> list = Officers(city);
    std::copy(list.begin() + index + 1, list.end(), list.begin() + index);
    --count_[At(city)];
}

// Counts the officers still waiting for a posting, not all those in the city, so the number falls
// as postings go on.
int32_t CStrategyHaizokuAlgo::CountWithSkill(int32_t city, int32_t skill) {
    int32_t n = 0;
    for (const int32_t id : Officers(city)) {
        const CPerson* p = FindPerson(Db(), id);
        if (p && Has(*p, skill)) ++n;
    }
    return n;
}

// Appends the city's officers as a new segment. With used_ at 12, a city with 5 officers gets
// start 12 and count 5, and used_ becomes 17. A city without officers is not entered in cities_,
// so the passes never visit it.
bool CStrategyHaizokuAlgo::CollectCityOfficers(int32_t city, int32_t filter) {
    std::span<int32_t> room = std::span<int32_t>(officers_).subspan(At(used_));
    // The count is held to the remaining room, which keeps the segment inside officers_.
    const int32_t n =
        std::clamp(ListCityOfficers(Db(), city, room, 0, 1, filter), 0, static_cast<int32_t>(room.size()));
    start_[At(city)] = used_;
    count_[At(city)] = n;
    if (n == 0) return false;
    used_ += n;
    cities_[At(cityCount_++)] = city;
    return true;
}

bool CStrategyHaizokuAlgo::CollectDistrictOfficers() {
    cityCount_ = 0;
    used_ = 0;
    // The zeros also mark the cities not yet collected; the loop below relies on them to take a
    // city listed twice only once.
    count_.fill(0);
    const CDistrict* d = GetDistrict();
    if (!d) return false;
    int32_t n = 0;
    CCity* const* cities = d->GetCities(&n);
    for (int32_t i = 0; cities && i < n && cities[i]; ++i) {
        const int32_t c = cities[i]->GetId();
        if (c < 0 || c >= kMaxCities || count_[At(c)] > 0) continue;
        CollectCityOfficers(c, 1);
    }
    return cityCount_ > 0;
}

void CStrategyHaizokuAlgo::BuildFacilityLists(const CCity& city, FacilityLists& lists) {
    lists = FacilityLists{};
    CGameData& db = Db();
    // The clamp keeps the lists within their 12 places even if every slot holds the same kind.
    const int32_t slots = std::clamp(city.Get(CityField::facilitySlotCount), 0, kSlots);
    for (int32_t s = 0; s < slots; ++s) {
        const CHouse* h = CityFacility(db, city, s);
        if (!h || !IsBuiltFacility(*h)) continue;
        const int32_t index = ListIndex(h->GetHouseKind());
        if (index < 0) continue;
        // A facility id is the city id times 12 plus the slot, so city 3, slot 5 is 41. PostBest
        // looks the house up by this number.
        lists.ids[At(index)][At(lists.count[At(index)]++)] = city.GetId() * kSlots + s;
        // The bit stays set when the list later runs empty or is closed: kinds tells what the city
        // has, Count what is still open.
        lists.kinds |= 1u << h->GetHouseKind();
    }
    // Each list in facility order (level, lowest first): postings take from the end.
    static constexpr AiSortOrder kByLevel{1, {5}, {1}, {-1, -1, -1, -1}};
    // Only the filled part of each list is sorted. The unused places hold 0, which is itself a
    // facility id (city 0, slot 0).
    for (std::size_t i = 0; i < lists.ids.size(); ++i)
        SortAiList(db, SortFamily::House, std::span<int32_t>(lists.ids[i]).first(At(lists.count[i])), kByLevel);
}

// Starts from the officer's aptitude for the kind and adds the bonuses of the rule; Money and
// Plain add none. It reads facts_, so the result holds only for the city being posted and for the
// current state of its lists.
int32_t CStrategyHaizokuAlgo::Score(int32_t officer, int32_t kind, Rule rule, uint32_t otherKinds) const {
    CGameData& db = Db();
    const CPerson* p = FindPerson(db, officer);
    if (!p) return 0;
    int32_t score = GetFacilityAptitude(db, officer, kind, otherKinds);
    const CityFacts& f = facts_;
    switch (rule) {
        case Rule::Money:
        case Rule::Plain: break;
        case Rule::Guard:
            if (Has(*p, kGuardSkill)) score += 1000;
            // The counter-guard bonus needs a threatened city and adds to the guard bonus, so an
            // officer with both skills gains 3000 there.
            if (f.threat && Has(*p, kCounterGuardSkill)) score += 2000;
            break;
        case Rule::Kind7: {
            // With 2 prisoners and an entry score of 1 out of 3 filled entries, skill 7 or 8 adds
            // 24000. With the score at 3 or negative, only skill 7 helps and adds 4000. Without
            // prisoners and a score of 1, skill 8 adds 2000.
            const int32_t v = f.prisoners, e = f.entryScore, n = f.filledEntries;
            if (v >= 1 && e >= 0 && e < n && (Has(*p, 7) || Has(*p, 8))) score += 24000;
            if (v >= 1 && (e < 0 || e == n) && Has(*p, 7)) score += 4000;
            if (v == 0 && e >= 0 && e < n && Has(*p, 8)) score += 2000;
            break;
        }
        case Rule::Rotate: {
            // The bonuses keep officers with a skill for the facility that
            // needs it while enough of those facilities are left.
            struct Spare {
                int32_t otherKind, skill;
            };
            // One row per production kind: the skill that suits it, and the two other kinds whose
            // skilled officers should be kept back. The first of these is worth 20000, the second
            // 10000.
            struct Row {
                int32_t kind, ownSkill;
                Spare a, b;
            };
            static constexpr std::array<Row, 3> kRows{{
                {kGoldKind, 0, {kFoodKind, 1}, {kBarracksKind, 4}},
                {kBarracksKind, 4, {kGoldKind, 0}, {kFoodKind, 1}},
                {kFoodKind, 1, {kGoldKind, 0}, {kBarracksKind, 4}},
            }};
            const auto left = [&](int32_t k) { return f.left[At(k)]; };
            const auto with = [&](int32_t s) { return f.withSkill[At(s)]; };
            const bool troops = f.secondTroops >= 1;
            for (const Row& r : kRows) {
                if (r.kind != kind) continue;
                // While the city has wounded, a barracks posting favours officers with skill 3. A
                // gold or food posting favours those without it, as long as the barracks left can
                // take all who have it. Without wounded nobody gets this bonus.
                if (kind == kBarracksKind ? troops && Has(*p, 3)
                                          : left(kBarracksKind) >= with(3) && troops && !Has(*p, 3))
                    score += 40000;
                // The bonus is withheld from everyone when the other kind has fewer facilities
                // left than skilled officers. Otherwise it is withheld from an officer who has
                // that kind's skill but not this one's. In a gold posting with 1 food facility and
                // 2 officers of skill 1 nobody gets it; with 2 facilities those two miss it unless
                // they also have skill 0.
                if (!(left(r.a.otherKind) < with(r.a.skill) || (Has(*p, r.a.skill) && !Has(*p, r.ownSkill))))
                    score += 20000;
                if (!(left(r.b.otherKind) < with(r.b.skill) || (Has(*p, r.b.skill) && !Has(*p, r.ownSkill))))
                    score += 10000;
            }
            break;
        }
    }
    return score;
}

// Scores every waiting officer, sorts by score and posts the winner to the last open facility of
// the kind. Nothing is taken from the lists until the posting has succeeded, so a failure leaves
// them as they were.
bool CStrategyHaizokuAlgo::PostBest(int32_t city, FacilityLists& lists, int32_t kind, Rule rule, uint32_t otherKinds) {
    CGameData& db = Db();
    std::span<int32_t> officers = Officers(city);
    int32_t& left = lists.Count(kind);
    if (officers.empty() || left <= 0) return false;
    for (const int32_t id : officers) SetPersonSortKey(Score(id, kind, rule, otherKinds), id);
    // The sort works on a copy, which leaves the order of the officers in officers_ untouched.
    std::span<int32_t> ids = std::span<int32_t>(sortIds_).first(officers.size());
    std::copy(officers.begin(), officers.end(), ids.begin());
    SortAiPersons(db, ids, kAiKeyScoreAscending);
    const int32_t officer = ids.back();
    const int32_t facility = lists.Ids(kind)[left - 1];
    const CHouse* house = db.GetHouseElement().GetHouse(static_cast<uint32_t>(facility));
    if (!house || !FindPerson(db, officer)) return false;
    // An officer who already works there needs no order, but he and the facility are still used
    // up, so neither is given out again.
    if (house->WorkerId() != officer && !AssignOfficerToHouse(db, HousePosting{facility, officer, 0})) return false;
    // Both counts go down together: the list decides what is open, and facts_.left feeds the
    // rotation bonuses in Score.
    --left;
    --facts_.left[At(kind)];
    // The winner's place in the sorted copy says nothing about his place in the segment, so he is
    // looked up there by id.
    RemoveOfficer(city, static_cast<int32_t>(std::find(officers.begin(), officers.end(), officer) - officers.begin()));
    return true;
}

// True means that the facilities or the officers ran out, which includes having nothing to do at
// the start.
bool CStrategyHaizokuAlgo::PostAllOfKind(int32_t city, FacilityLists& lists, int32_t kind, Rule rule,
                                         uint32_t otherKinds) {
    while (lists.Count(kind) > 0 && count_[At(city)] > 0)
        if (!PostBest(city, lists, kind, rule, otherKinds)) return false;
    return true;
}

// Posts one officer per turn to gold, barracks and food in that order, skipping a kind with
// nothing open. With 1 gold, 2 barracks and 1 food facility and enough officers the order is gold,
// barracks, food, barracks.
bool CStrategyHaizokuAlgo::RotateProductionPosting(int32_t city, FacilityLists& lists) {
    static constexpr std::array<int32_t, 3> kOrder{kGoldKind, kBarracksKind, kFoodKind};
    const auto others = [&](std::size_t i) {
        return lists.Count(kOrder[(i + 1) % 3]) > 0 || lists.Count(kOrder[(i + 2) % 3]) > 0;
    };
    for (std::size_t i = 0; count_[At(city)] > 0; i = (i + 1) % 3) {
        const int32_t kind = kOrder[i];
        if (lists.Count(kind) <= 0) {
            // Without this exit the loop would circle for ever once all three lists are empty and
            // officers remain.
            if (!others(i)) return true;
            continue;
        }
        // Score compares these counts with the facilities left, and each posting takes an officer
        // away, so they are counted anew before every turn.
        for (int32_t s = 0; s < static_cast<int32_t>(facts_.withSkill.size()); ++s)
            facts_.withSkill[At(s)] = CountWithSkill(city, s);
        if (!PostBest(city, lists, kind, Rule::Rotate, lists.kinds & ~(1u << kind))) return false;
        if (lists.Count(kind) <= 0 && !others(i)) return true;
    }
    return true;
}

// Alternates between patrol and guard facilities, patrol first, and posts by plain aptitude. Once
// one list is empty, the turns go to the other.
bool CStrategyHaizokuAlgo::RotateGuardPosting(int32_t city, FacilityLists& lists) {
    // Closes the guard list in a city that is not at the front, or where no serving officer has a
    // loyalty below 100.
    if (!facts_.front || facts_.allLoyal) lists.Count(kGuardKind) = 0;
    for (int32_t kind = kPatrolKind; count_[At(city)] > 0;
         kind = kind == kPatrolKind ? kGuardKind : kPatrolKind) {
        if (lists.Count(kPatrolKind) <= 0 && lists.Count(kGuardKind) <= 0) break;
        if (lists.Count(kind) <= 0) continue;
        const int32_t other = kind == kPatrolKind ? kGuardKind : kPatrolKind;
        // The other kind is passed on only while it still has an open facility, unlike in the
        // production rotation, which passes every other kind the city has.
        const uint32_t otherKinds = lists.Count(other) > 0 ? 1u << other : 0u;
        if (!PostBest(city, lists, kind, Rule::Plain, otherKinds)) return false;
    }
    return true;
}

bool CStrategyHaizokuAlgo::PostCity(int32_t cityId, bool& lastPass) {
    CGameData& db = Db();
    const CCity* city = FindCity(db, cityId);
    if (!city) return false;
    FacilityLists lists;
    BuildFacilityLists(*city, lists);
    // A city without any facility of the posted kinds counts as done, and leaves lastPass alone.
    if (lists.kinds == 0) return true;

    CityFacts& f = facts_;
    // The facts of the city handled before must not reach this city's scores.
    f = CityFacts{};
    f.prisoners = CityPrisonerCount(db, cityId);
    ReadCityEntries(*city, &f.entryScore, &f.filledEntries);
    f.secondTroops = city->Get(CityField::wounded);
    f.publicOrder = city->Get(CityField::publicOrder);
    int32_t front = 0, exposed = 0;
    CityFindHostileNeighbour(db, *city, &front, &exposed);
    f.front = front != 0;
    // Starting from true, a city with no serving officers counts as all loyal.
    f.allLoyal = true;
    for (int32_t i = 0; i < city->GetOfficerCount(CityOfficerList::Serving); ++i) {
        const CPerson* p = city->GetOfficer(CityOfficerList::Serving, i);
        if (p && p->Get(PersonField::loyalty) < kAllLoyal) f.allLoyal = false;
    }
    std::array<int32_t, kCityOfficerListCapacity> present{};
    const int32_t n = std::min<int32_t>(ListCityOfficers(db, cityId, present, 0, 0, 0), kCityOfficerListCapacity);
    bool counterGuard = false;
    for (int32_t i = 0; i < n; ++i) {
        const CPerson* p = FindPerson(db, present[At(i)]);
        if (!p) continue;
        f.hasSkill18 = f.hasSkill18 || Has(*p, kGuardSkill);
        counterGuard = counterGuard || Has(*p, kCounterGuardSkill);
    }
    // The neighbours are searched only if someone in the city has the counter-guard skill, since
    // the threat matters for nothing but that skill's bonus.
    f.threat = counterGuard && GuardThreatens(db, *city);
    for (const int32_t kind : kPostedKinds) f.left[At(kind)] = lists.Count(kind);
    if (lists.Count(kGoldKind) == 0) lastPass = true;

    // Gold facilities first, and only while the district's money and income run short.
    if (lists.Count(kGoldKind) > 0) {
        // Asks whether gold plus balance is at least 1. With 500 gold and a balance of -600 the
        // sum is -100, so gold facilities are filled first. Otherwise the gold list is closed,
        // which keeps the production rotation away from it too.
        if (HasMoneyWithIncome(kNoIncome, 1)) {
            lists.Count(kGoldKind) = 0;
            f.left[At(kGoldKind)] = 0;
        } else {
            if (!PostAllOfKind(cityId, lists, kGoldKind, Rule::Money, 0)) return false;
            lastPass = true;
        }
    }
    if (f.front && lists.Count(kGuardKind) > 0 && (f.hasSkill18 || f.threat)) {
        const uint32_t others = lists.kinds & ((1u << kGoldKind) | (1u << kFoodKind) | (1u << kBarracksKind) |
                                               (1u << kPatrolKind));
        if (!PostAllOfKind(cityId, lists, kGuardKind, Rule::Guard, others)) return false;
    }
    if (lists.Count(kPatrolKind) > 0) {
        // A quiet, well-defended city in order needs no patrol specialists.
        const bool settled = f.prisoners < 1 && f.entryScore >= f.filledEntries &&
                             f.publicOrder >= GetAdjustParamValue(kSettledOrderParam);
        // In a settled city the patrol facilities stay open here, and RotateGuardPosting may still
        // fill them by plain aptitude.
        if (!settled && !PostAllOfKind(cityId, lists, kPatrolKind, Rule::Kind7, 0)) return false;
    }
    // Production comes before the last patrol and guard turns, so those get the officers left
    // over.
    if (!RotateProductionPosting(cityId, lists)) return false;
    return RotateGuardPosting(cityId, lists);
}

void CStrategyHaizokuAlgo::PostDistrict() {
    CGameData& db = Db();
    const CDistrict* d = GetDistrict();
    if (!d) return;
    int32_t goldFacilities = 0;
    int32_t n = 0;
    CCity* const* cities = d->GetCities(&n);
    for (int32_t i = 0; cities && i < n && cities[i]; ++i) {
        const int32_t slots = std::clamp(cities[i]->Get(CityField::facilitySlotCount), 0, kSlots);
        for (int32_t s = 0; s < slots; ++s) {
            const CHouse* h = CityFacility(db, *cities[i], s);
            // Looser than IsBuiltFacility: a gold facility counts here if it has a type or a build
            // state, not necessarily both.
            if (h && h->GetHouseKind() == kGoldKind && (!h->IsEmpty() || h->Get(HouseField::buildState) != 0))
                ++goldFacilities;
        }
    }
    // Front cities first (key 8: not a front), then by id: handled from the last.
    static constexpr AiSortOrder kCityOrder{2, {8, 0}, {1, 1}, {-1, -1, -1, -1}};
    std::array<int32_t, kMaxCities> order{};
    for (int32_t pass = 0; pass < kMaxPasses; ++pass) {
        // Sorting changes the order, so each pass works on a fresh copy and cities_ stays as
        // collected.
        std::copy(cities_.begin(), cities_.begin() + cityCount_, order.begin());
        std::span<int32_t> ids = std::span<int32_t>(order).first(At(cityCount_));
        SortAiList(db, SortFamily::City, ids, kCityOrder);
        bool lastPass = false;
        // The result of PostCity is not used: a posting that fails in one city does not keep the
        // others from their turn.
        for (auto it = ids.rbegin(); it != ids.rend(); ++it) PostCity(*it, lastPass);
        if (lastPass || HasMoneyWithIncome(kNoIncome, 1) || goldFacilities == 0) break;
    }
}

int32_t CStrategyHaizokuAlgo::Decide(IForceMap*) {
    if (!CollectDistrictOfficers()) return 0;
    PostDistrict();
    return 1;
}

// Uses the caller's object as work space: its tables are overwritten and it stays bound to this
// city's district. Only the one city is collected, so only its officers are posted, although
// PostDistrict counts gold facilities across the whole district.
int32_t CStrategyHaizokuAlgo::AssignCityOfficers(CStrategyHaizokuAlgo& algo, CGameData& db, int32_t cityId,
                                                 int32_t filter) {
    const CCity* city = FindCity(db, cityId);
    CDistrict* district = city ? FindDistrict(db, city->Get(CityField::district)) : nullptr;
    if (!district) return 0;
    algo.SetDistrict(district);
    algo.cityCount_ = 0;
    algo.used_ = 0;
    algo.count_.fill(0);
    if (!algo.CollectCityOfficers(cityId, filter)) return 0;
    algo.PostDistrict();
    return 1;
}
