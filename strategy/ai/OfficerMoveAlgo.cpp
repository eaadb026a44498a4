/*
 * Plans and orders officer transfers between the cities of one district. Decide runs Survey,
 * ComputeQuotas, FillRear and FillFront in that order, because each works on member tables the
 * earlier ones filled. Officers are ranked once and split at s_: those before it are the share for
 * exposed cities, the rest the share for rear cities. After each order the free lists, movable
 * flags and shortages are updated, so the next choice sees what is left. City tables are indexed
 * by city id, while cities_ lists the ids in use.
 */
#include "strategy/ai/OfficerMoveAlgo.h"

#include <algorithm>

#include "data/records/ActionUnit.h"
#include "data/AdjustParam.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/GameData.h"
#include "data/GameProgress.h"
#include "data/records/House.h"
#include "data/records/Person.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SharedQueries.h"
#include "rules/forces/Distances.h"
#include "rules/sorting/ObjectSort.h"
#include "strategy/AiWorkRecord.h"
#include "strategy/CommandQueue.h"
#include "strategy/ai/AiEvaluations.h"
#include "strategy/ai/AiSort.h"

namespace {

constexpr std::size_t At(int32_t i) { return static_cast<std::size_t>(i); }
int32_t P(int index) { return GetAdjustParamValue(index); }

// Balance parameters: the months before the AI starts moving officers, and
// the officers per city the quotas are built from.
constexpr int32_t kOpeningMonthsParam = 122;
constexpr int32_t kCityOfficersParam = 52;
constexpr int32_t kFrontOfficersParam = 53;

constexpr int32_t kCounterGuardSkill = 19;

// The rank order: officer class, plan aptitude and combat value, best first, then id.
constexpr AiPersonOrder kRankOrder{4, {90, 88, 91, 0}, {0, 0, 0, 1}, {-1, -1, -1, -1}};
// Towards a front city lacking an officer of the second kind: the counter-guard
// skill, then intelligence; lacking one of the first kind: plans first.
constexpr AiPersonOrder kKindBOrder{2, {28, 13}, {0, 0}, {kCounterGuardSkill, -1}};
constexpr AiPersonOrder kKindAOrder{3, {89, 28, 13}, {0, 0, 0}, {-1, kCounterGuardSkill, -1}};

int32_t Slots(const CCity& c) { return std::clamp(c.Get(CityField::facilitySlotCount), 0, 12); }

bool HasCategory2Plan(CGameData& db, const CPerson& p) {
    // Negative entries are skipped before the lookup, because the index is cast to unsigned.
    for (int i = 0; i < PersonField::hisaku.count; ++i) {
        const int32_t plan = p.Get(PersonField::hisaku, i);
        const CHisaku* h = plan >= 0 ? db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan)) : nullptr;
        if (h && h->Get(HisakuField::hisakuCategory) == 2) return true;
    }
    return false;
}

// Officers who can counter secret plans: plan holders (kind A) and the
// perceptive (kind B), both only the ruler or officers with the guard skill.
bool IsKindA(CGameData& db, const CPerson& p) { return p.IsRulerOrHasSkill18() && HasCategory2Plan(db, p); }
bool IsKindB(const CPerson& p) {
    return p.IsRulerOrHasSkill18() && (p.GetIntelligenceGrade() > 0 || p.HasSkill(kCounterGuardSkill));
}

// Rounds up, with a divisor of at least 1: 7 by 2 gives 3, and since 3 * 2 is below 7 the result
// is 4.
int32_t CeilDiv(int64_t x, int64_t d) {
    d = std::max<int64_t>(d, 1);
    const int64_t q = x / d;
    return static_cast<int32_t>(q * d < x ? q + 1 : q);
}

// A stable insertion sort for the short city lists (no work buffer).
template <typename Before>
void StableSortCities(std::span<int32_t> ids, Before before) {
    // The test before must be strict; an element then stops behind its equals and ties keep their
    // input order.
    for (std::size_t i = 1; i < ids.size(); ++i) {
        const int32_t v = ids[i];
        std::size_t j = i;
        for (; j > 0 && before(v, ids[j - 1]); --j) ids[j] = ids[j - 1];
        ids[j] = v;
    }
}

// Closes the gap so the order of the rest is kept, and lowers the caller's count. A value that is
// not in the list changes nothing.
void Remove(std::span<int32_t> list, int32_t& count, int32_t value) {
    auto end = list.begin() + count;
    auto it = std::find(list.begin(), end, value);
    if (it == end) return;
    std::copy(it + 1, end, it);
    --count;
}

}  // namespace

// How many of the n ranked officers go to exposed cities; the others form the rear share. Take
// parameters of 5 and 2, fc 2, rc 3, fk 12, rk 15 and st 1, so a is 8 and b is 2. Then n of 10
// gives 7, 12 gives 8, 16 gives 11, 20 gives 12 and 30 gives 15.
int32_t CStrategyIdouAlgo::FrontQuota(int32_t fc, int32_t rc, int32_t n, int32_t fk, int32_t rk, int32_t st) {
    const int64_t p52 = P(kCityOfficersParam), p53 = P(kFrontOfficersParam);
    int64_t s = 0;
    if (fc == 0 || rc == 0 || fc + rc >= n) {
        // If the district has only one sort of city, everyone counts as front share and the rear
        // share is empty. With both sorts but few officers, each exposed city gets one: 3 exposed,
        // 4 rear and 5 officers give 3.
        s = fc != 0 && rc != 0 && n >= fc ? fc : n;
    } else {
        const int64_t a = static_cast<int64_t>(fc) * (p53 + 2);
        const int64_t b = static_cast<int64_t>(st) * (p52 - p53 - 1);
        // The branches follow a growing n: one officer per rear city is set aside first, then the
        // exposed cities fill to a, the support cities take b, the exposed cities fill to their
        // slots, and the rear fills to its slots. What is left after that goes to the front again.
        if (rc + a >= n) s = n - rc;
        else if (rc + a + b >= n) s = a;
        else if (fk + b + rc >= n) s = n - rc - b;
        else if (static_cast<int64_t>(fk) + rk < n) s = n - rk;
        else s = fk;
    }
    // The result is used as a split index into officers_, so it has to stay within 0 and n.
    return static_cast<int32_t>(std::clamp<int64_t>(s, 0, n));
}

// The number of officers a city should have. It reads s_ and q_, so ComputeQuotas must set both
// first. Exposed cities share s_ evenly, while the rear share q_ is divided differently between
// support cities and the others.
int32_t CStrategyIdouAlgo::Desired(int32_t c) const {
    const CCity* city = FindCity(Db(), c);
    if (!city) return 0;
    const int64_t p52 = P(kCityOfficersParam), p53 = P(kFrontOfficersParam);
    const int64_t st = st_, rc = rc_, fc = fc_, q = q_, fk = fk_;
    const int64_t spread = (p52 - p53 - 1) * st + rc;  // a rear share of up to (P52-P53-1) per support city
    const bool support = support_[At(c)] != 0;
    int64_t x = 0, d = 1, m = 1;
    if (fc_ == 0) {
        x = n_;
        d = cityCount_;
    } else if (isFront_[At(c)]) {
        x = s_;
        d = fc_;
    } else if (support && rc <= q && q <= spread) {
        // One officer is set aside for each rear city without support, and the support cities
        // split the rest, rounded up. With rc 3, st 1 and q 5 the support city gets 3 and the
        // other two get one each.
        return static_cast<int32_t>(std::max<int64_t>(1, (2 * st - rc - 1 + q) / std::max<int64_t>(st, 1)));
    } else if (support && spread <= q && q <= (p52 - p53) * rc) {
        return static_cast<int32_t>(p52 - p53);
    } else if (!support && (p53 + 2) * fc + rc <= q && q <= spread) {
        return 1;
    } else if (!support && spread <= q && q <= st * rc) {
        // st_ counts support cities whether exposed or not, so it can reach rc_; the floor of 1
        // keeps the division defined.
        return static_cast<int32_t>(std::max<int64_t>(1, (q - 2 * st - fk - 1 + rc) / std::max<int64_t>(rc - st, 1)));
    } else {
        x = q;
        d = rc;
        if (support) m = p52 - p53;
    }
    const int32_t v = CeilDiv(x, d);
    // A share of 8 to 12 is replaced by the city's own slot count, which also bypasses the minimum
    // m. A share of 9 in a city with 6 slots becomes 6.
    if (v >= 8 && v <= 12) return Slots(*city);
    return static_cast<int32_t>(std::max<int64_t>(v, m));
}

// The city an officer should be counted in. Someone on a move, or on a transport that has not
// turned back, already counts for the target, so a city is not sent a replacement for an officer
// on the way. An unknown officer gives -1.
int32_t CStrategyIdouAlgo::Destination(int32_t officer) const {
    const CPerson* p = FindPerson(Db(), officer);
    if (!p) return -1;
    if (const CActionUnit* u = p->GetActionUnit()) {
        const int32_t cmd = u->GetCommand();
        if (cmd == kCommandMove || (cmd == kCommandTransport && u->Get(ActionUnitField::turnBack) == 0))
            return u->Get(ActionUnitField::target);
    }
    return p->GetCityId();
}

// Each city owns a slice of free_, given by its start and current count. The range check lets
// callers pass a city of -1.
bool CStrategyIdouAlgo::IsFree(int32_t officer, int32_t city) const {
    if (city < 0 || city >= kCities) return false;
    const auto* begin = free_.data() + freeStart_[At(city)];
    return std::find(begin, begin + freeCount_[At(city)], officer) != begin + freeCount_[At(city)];
}

// Takes an officer out of further planning, either because he was ordered away or because he is to
// stay. It issues no command itself. Clearing movable_ here is what stops the city from being used
// as a source.
void CStrategyIdouAlgo::LeaveFreeList(int32_t officer, int32_t city) {
    if (city < 0 || city >= kCities) return;
    // The reference lets Remove shrink the stored count itself, so the slice and the test below
    // agree.
    int32_t& count = freeCount_[At(city)];
    Remove(std::span<int32_t>(free_).subspan(At(freeStart_[At(city)]), At(count)), count, officer);
    // A city next to a force it may attack keeps one free officer.
    if (count <= (attackable_[At(city)] ? 1 : 0)) movable_[At(city)] = 0;
}

// Issues the command but leaves the planning tables alone; the caller has to adjust free lists,
// surplus and deficit afterwards. False means the officer or one of the cities was not found and
// nothing was ordered.
bool CStrategyIdouAlgo::Move(int32_t officer, int32_t from, int32_t target) {
    CGameData& db = Db();
    const CPerson* p = FindPerson(db, officer);
    if (!p || !FindCity(db, target) || !FindCity(db, from)) return false;
    const MoveRequest request{officer, p->Get(PersonField::district), from, target,
                              MarchTurnsBetweenCities(db, target, from)};
    CreateMoveCommand(db, request);
    return true;
}

// Reorders ids in place by the ability that the city's finished facilities without a leader call
// for. When nothing calls, it returns false and leaves the order as it was, which both callers
// accept by taking the list as it stands.
bool CStrategyIdouAlgo::OrderForFacilities(int32_t target, std::span<int32_t> ids) {
    CGameData& db = Db();
    const CCity* city = FindCity(db, target);
    if (!city) return false;
    // Gold and food call for politics, production for intelligence, barracks
    // for leadership, patrols for war.
    bool calls[4] = {false, false, false, false};
    for (int32_t s = 0; s < Slots(*city); ++s) {
        const CHouse* h = CityFacility(db, *city, s);
        if (!h || !FacilityIsFinished(*h)) continue;
        const CActionUnit* unit = h->GetOfficerActionUnit();
        if (unit && unit->GetLeader()) continue;
        switch (h->GetHouseKind()) {
            case 0: case 1: calls[0] = true; break;
            case 3: case 6: calls[1] = true; break;
            case 2: calls[2] = true; break;
            case 7: calls[3] = true; break;
            default: break;
        }
    }
    // The first call in this order wins and the rest are ignored: with a free barracks and a free
    // patrol post, leadership decides.
    static constexpr std::array<int32_t, 4> kKeys{23, 21, 20, 22};
    for (std::size_t i = 0; i < kKeys.size(); ++i) {
        if (!calls[i]) continue;
        SortAiPersons(db, ids, AiPersonOrder{1, {kKeys[i]}, {0}, {-1, -1, -1, -1}});
        return true;
    }
    return false;
}

// Rebuilds the tables for the current district and ranks its serving officers. False means there
// is nothing to plan: too early, fewer than two cities, a city not found, or no city able to give
// anyone up.
bool CStrategyIdouAlgo::Survey() {
    CGameData& db = Db();
    const CDistrict* d = GetDistrict();
    int32_t n = 0;
    CCity* const* list = d ? d->GetCities(&n) : nullptr;
    cityCount_ = 0;
    for (int32_t i = 0; list && i < n && list[i] && cityCount_ < kCities; ++i)
        cities_[At(cityCount_++)] = list[i]->GetId();
    if (!IsPastOpeningMonths(db, P(kOpeningMonthsParam)) || cityCount_ < 2) return false;

    // The tables are members and outlive a call, so values from an earlier district must be
    // cleared.
    inDistrict_.fill(0);
    movable_.fill(0);
    isFront_.fill(0);
    attackable_.fill(0);
    support_.fill(0);
    freeCount_.fill(0);
    rear_.fill(0);
    officerCount_ = fc_ = rc_ = fk_ = rk_ = st_ = 0;
    const StrategyAiManager* manager = GetManager();
    const int32_t months = db.GetProgress(ProgressField::monthCounter);
    int32_t used = 0;
    bool anyMovable = false;
    for (int32_t i = 0; i < cityCount_; ++i) {
        const int32_t c = cities_[At(i)];
        const CCity* city = FindCity(db, c);
        if (!city) return false;
        inDistrict_[At(c)] = 1;
        for (int32_t k = 0; k < city->GetOfficerCount(CityOfficerList::Serving) && officerCount_ < kMaxOfficers; ++k)
            if (const CPerson* p = city->GetOfficer(CityOfficerList::Serving, k))
                officers_[At(officerCount_++)] = p->GetId();
        // The local front says the city has a neighbour it may attack and feeds attackable_; it is
        // exposed that decides isFront_ and the front and rear totals.
        int32_t front = 0, exposed = 0;
        CityFindHostileNeighbour(db, *city, &front, &exposed);
        isFront_[At(c)] = exposed ? 1 : 0;
        attackable_[At(c)] = front ? 1 : 0;
        (exposed ? fc_ : rc_) += 1;
        (exposed ? fk_ : rk_) += Slots(*city);
        // Taken from the manager's work record as it stands, so the analysis has to be done before
        // this runs. Without a manager no city counts as support.
        support_[At(c)] = manager && manager->WorkRecord().tableA[At(c)] ? 1 : 0;
        st_ += support_[At(c)];
        // Slices lie end to end in free_. The start is set even for a city that gives nobody,
        // whose count of 0 makes its slice empty.
        freeStart_[At(c)] = used;
        if (months >= city->Get(CityField::aiUnlockMonth) && CityCanSpareOfficer(db, *city)) {
            std::span<int32_t> room = std::span<int32_t>(free_).subspan(At(used));
            // The count is held to the room left, so a slice cannot run past the end of free_.
            const int32_t k =
                std::clamp(ListCityOfficers(db, *city, room, 0, 0, 0), 0, static_cast<int32_t>(room.size()));
            freeCount_[At(c)] = k;
            used += k;
            // Next to a force it may attack, a city with one free officer keeps him, and with two
            // it can give one.
            movable_[At(c)] = k > (front ? 1 : 0) ? 1 : 0;
            anyMovable = anyMovable || movable_[At(c)];
        }
    }
    if (!anyMovable) return false;
    // The split at s_ relies on this order, so it has to be in place before ComputeQuotas runs.
    SortAiPersons(db, std::span<int32_t>(officers_).first(At(officerCount_)), kRankOrder);
    return true;
}

void CStrategyIdouAlgo::ComputeQuotas() {
    n_ = officerCount_;
    s_ = FrontQuota(fc_, rc_, n_, fk_, rk_, st_);
    q_ = n_ - s_;
    for (int32_t i = s_; i < n_; ++i) rear_[At(officers_[At(i)])] = 1;
    current_.fill(0);
    // Only the rear share is counted here, so surplus and deficit at this stage say nothing about
    // front officers; FillFront counts again with everyone.
    for (int32_t i = s_; i < n_; ++i) {
        const int32_t dest = Destination(officers_[At(i)]);
        if (dest >= 0 && dest < kCities) ++current_[At(dest)];
    }
    for (int32_t i = 0; i < cityCount_; ++i) {
        const int32_t c = cities_[At(i)];
        desired_[At(c)] = Desired(c);
        surplus_[At(c)] = current_[At(c)] - desired_[At(c)];
        deficit_[At(c)] = desired_[At(c)] - current_[At(c)];
    }
}

// Sends officers of the rear share to rear cities that are short. Each pass uses up a candidate or
// drops a target, so the loop ends. False means a lookup or an order failed; moves already issued
// stand.
bool CStrategyIdouAlgo::FillRear() {
    CGameData& db = Db();
    // Candidates: rear officers free in their city, from a front city or one with officers to spare.
    int32_t candidates = 0;
    for (int32_t i = s_; i < n_; ++i) {
        const int32_t id = officers_[At(i)];
        const CPerson* p = FindPerson(db, id);
        if (!p) return false;
        const int32_t c = p->GetCityId();
        // IsFree has to be tested first: it rejects a city outside the tables before c is used as
        // an index.
        if (!IsFree(id, c) || !(isFront_[At(c)] || surplus_[At(c)] > 0)) continue;
        candidates_[At(candidates++)] = id;
    }
    // Targets: rear cities short of officers, the emptiest taken first.
    std::array<int32_t, kCities> targets{};
    int32_t targetCount = 0;
    for (int32_t i = 0; i < cityCount_; ++i) {
        const int32_t c = cities_[At(i)];
        if (!isFront_[At(c)] && deficit_[At(c)] > 0) targets[At(targetCount++)] = c;
    }
    // The emptiest city ends up last, so a finished target is dropped by lowering targetCount.
    // With 3, 0 and 1 officers the order is 3, 1, 0 and the city with 0 is served first.
    StableSortCities(std::span<int32_t>(targets).first(At(targetCount)),
                     [&](int32_t a, int32_t b) { return current_[At(a)] > current_[At(b)]; });
    while (candidates > 0 && targetCount > 0) {
        const int32_t t = targets[At(targetCount - 1)];
        const CCity* target = FindCity(db, t);
        if (!target) return false;
        // Sorting is done on a copy, so candidates_ keeps its rank order for the next target.
        std::span<int32_t> order = std::span<int32_t>(work_).first(At(candidates));
        std::copy(candidates_.begin(), candidates_.begin() + candidates, order.begin());
        if (support_[At(t)]) SortAiPersons(db, order, kRankOrder);
        else OrderForFacilities(t, order);
        int32_t chosen = -1, from = -1;
        for (const int32_t id : order) {
            const CPerson* p = FindPerson(db, id);
            if (!p) return false;
            const int32_t c = p->GetCityId();
            // Skips an officer already in the target city, one whose city can give no more, and
            // one without a route to the target.
            if (c == t || c < 0 || c >= kCities || !movable_[At(c)] || target->GetRouteDistance(c) <= 0) continue;
            chosen = id;
            from = c;
            break;
        }
        // Nobody can reach this city, so it is given up; keeping it would repeat the same search
        // forever.
        if (chosen < 0) {
            --targetCount;
            continue;
        }
        if (!Move(chosen, from, t)) return false;
        Remove(candidates_, candidates, chosen);
        // Surplus limits rear sources only. An exposed city goes on giving its rear-share officers
        // until its free list reaches the floor.
        if (!isFront_[At(from)] && --surplus_[At(from)] == 0) {
            // The city has given what it can spare: its other candidates stay.
            for (int32_t i = candidates - 1; i >= 0; --i) {
                // Walking backwards keeps the index valid, since Remove only shifts entries behind
                // the one taken out.
                const CPerson* p = FindPerson(db, candidates_[At(i)]);
                if (p && p->GetCityId() == from) Remove(candidates_, candidates, candidates_[At(i)]);
            }
        }
        LeaveFreeList(chosen, from);
        if (--deficit_[At(t)] <= 0) --targetCount;
    }
    return true;
}

// Fills the remaining shortages from the free officers still left, this time counting all officers
// of the district. It also tracks how many officers of each counter-plan kind a city has, to
// spread them over the exposed cities.
bool CStrategyIdouAlgo::FillFront() {
    CGameData& db = Db();
    current_.fill(0);
    kindA_.fill(0);
    kindB_.fill(0);
    for (int32_t i = 0; i < n_; ++i) {
        const int32_t id = officers_[At(i)];
        const CPerson* p = FindPerson(db, id);
        if (!p) return false;
        const int32_t dest = Destination(id);
        if (dest < 0 || dest >= kCities) continue;
        ++current_[At(dest)];
        if (IsKindA(db, *p)) ++kindA_[At(dest)];
        if (IsKindB(*p)) ++kindB_[At(dest)];
    }
    const bool both = fc_ > 0 && rc_ > 0;
    std::array<int32_t, kCities> targets{};
    std::array<int32_t, kCities> sources{};
    int32_t targetCount = 0, sourceCount = 0;
    for (int32_t i = 0; i < cityCount_; ++i) {
        const int32_t c = cities_[At(i)];
        desired_[At(c)] = Desired(c);
        surplus_[At(c)] = current_[At(c)] - desired_[At(c)];
        deficit_[At(c)] = desired_[At(c)] - current_[At(c)];
        // With both sorts of city present only exposed ones are filled here; otherwise a shortage
        // anywhere in the district counts.
        if (deficit_[At(c)] > 0 && (!both || isFront_[At(c)])) targets[At(targetCount++)] = c;
        // When exposed cities exist, a rear city may give officers even without a surplus, while
        // an exposed city needs one.
        if (movable_[At(c)] && (surplus_[At(c)] > 0 || (fc_ > 0 && !isFront_[At(c)]))) sources[At(sourceCount++)] = c;
    }
    // Exposed cities first, then by surplus, then the highest id: searched from the end.
    StableSortCities(std::span<int32_t>(sources).first(At(sourceCount)), [&](int32_t a, int32_t b) {
        // Because the list is read backwards, the preferred source is a rear city, then the larger
        // surplus, then the lower id. The order is not renewed as surpluses shrink.
        if (isFront_[At(a)] != isFront_[At(b)]) return isFront_[At(a)] > isFront_[At(b)];
        if (surplus_[At(a)] != surplus_[At(b)]) return surplus_[At(a)] < surplus_[At(b)];
        return a > b;
    });
    while (targetCount > 0 && sourceCount > 0) {
        int32_t best = 0;
        int64_t bestScore = INT64_MIN;
        for (int32_t i = 0; i < targetCount; ++i) {
            const int32_t c = targets[At(i)];
            // The bonuses act as ranks above the deficit: an empty city with a deficit of 1 comes
            // before a staffed one that lacks both kinds and is short by 5. Lacking kind A
            // outweighs lacking kind B.
            const int64_t score = static_cast<int64_t>(deficit_[At(c)]) + (current_[At(c)] == 0 ? 0x8000000 : 0) +
                                  (kindA_[At(c)] == 0 ? 0x2000000 : 0) + (kindB_[At(c)] == 0 ? 0x1000000 : 0);
            if (score > bestScore || (score == bestScore && c < targets[At(best)])) {
                bestScore = score;
                best = i;
            }
        }
        const int32_t t = targets[At(best)];
        const CCity* target = FindCity(db, t);
        if (!target) return false;
        int32_t s = -1;
        for (int32_t i = sourceCount - 1; i >= 0; --i)
            if (target->GetRouteDistance(sources[At(i)]) > 0) {
                s = i;
                break;
            }
        // No remaining source has a route to this target, so it is dropped and the next best is
        // tried.
        if (s < 0) {
            std::copy(targets.begin() + best + 1, targets.begin() + targetCount, targets.begin() + best);
            --targetCount;
            continue;
        }
        const int32_t from = sources[At(s)];
        std::span<int32_t> order = std::span<int32_t>(work_).first(At(freeCount_[At(from)]));
        // The copy leaves the city's slice in its own order while the candidates are sorted.
        std::copy_n(free_.begin() + freeStart_[At(from)], order.size(), order.begin());
        // A source is kept only while movable_ is set, which implies a free officer; this guards
        // the access to order[0].
        if (order.empty()) return false;
        if (isFront_[At(t)]) {
            // A kind is no concern if the target has it or the source has none to give. Kind A is
            // looked at first, so kind B shapes the order only when A is settled. The source's
            // count includes officers who are not free, so the sort prefers the kind without
            // guaranteeing it.
            const bool aOk = kindA_[At(t)] > 0 || kindA_[At(from)] == 0;
            const bool bOk = kindB_[At(t)] > 0 || kindB_[At(from)] == 0;
            SortAiPersons(db, order, !aOk ? kKindAOrder : (!bOk ? kKindBOrder : kRankOrder));
        } else {
            OrderForFacilities(t, order);
        }
        const int32_t chosen = order[0];
        const CPerson* p = FindPerson(db, chosen);
        if (!p || !Move(chosen, from, t)) return false;
        // The counts follow the officer, so the target loses its bonus in the next scoring round
        // once it has the kind.
        if (IsKindA(db, *p)) --kindA_[At(from)], ++kindA_[At(t)];
        if (IsKindB(*p)) --kindB_[At(from)], ++kindB_[At(t)];
        ++current_[At(t)];
        if (--deficit_[At(t)] <= 0) {
            std::copy(targets.begin() + best + 1, targets.begin() + targetCount, targets.begin() + best);
            --targetCount;
        }
        LeaveFreeList(chosen, from);
        // The test is for exactly zero: a rear city that began without a surplus drops below it
        // and goes on giving until movable_ is cleared.
        if (!movable_[At(from)] || --surplus_[At(from)] == 0) {
            std::copy(sources.begin() + s + 1, sources.begin() + sourceCount, sources.begin() + s);
            --sourceCount;
        }
    }
    return true;
}

// Returns 1 only when the front stage ran through. A result of 0 does not mean that nothing was
// ordered, since FillRear may already have issued moves.
int32_t CStrategyIdouAlgo::Decide(IForceMap*) {
    if (!GetDistrict() || !Survey()) return 0;
    ComputeQuotas();
    // With only one sort of city the rear share is empty, so this stage is skipped and FillFront
    // does the levelling.
    if (fc_ > 0 && rc_ > 0 && !FillRear()) return 0;
    // Stage 3: the rear officers stay where they are now.
    bool anyMovable = false;
    for (int32_t i = s_; i < n_; ++i) {
        const CPerson* p = FindPerson(Db(), officers_[At(i)]);
        if (!p) return 0;
        // Taking them off the free lists keeps FillFront from sending the rear share to the front.
        // Officers moved by FillRear have already left their list and are passed over.
        if (IsFree(p->GetId(), p->GetCityId())) LeaveFreeList(p->GetId(), p->GetCityId());
    }
    // Checked again because holding the rear officers back may have cleared the last movable city.
    for (int32_t i = 0; i < cityCount_; ++i) anyMovable = anyMovable || movable_[At(cities_[At(i)])];
    if (!anyMovable) return 0;
    return FillFront() ? 1 : 0;
}
