/*
 * Works out what one force can hand to another: rounded amounts of gold, food and troops, and id
 * lists of treasures, prisoners, techniques and secret plans. The three amounts and the secret
 * plans depend on the alliance months in the receiver's record towards the giver, and the troop
 * and plan rules combine these with the border test further down. The force standing measures one
 * force's level against the average of all the forces found. Nothing is cached here, so each call
 * reads the records afresh, and ResetItemOwner is the one function that changes a record.
 */
#include "rules/diplomacy/Negotiation.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/core/FixedList.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"

namespace {

int64_t P(int index) { return GetAdjustParamValue(index); }
int32_t ClampInt(int64_t v) { return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX)); }

// The alliance months of force a towards b (0 when b is outside 0..39).
int32_t AllianceMonths(const CForce& a, int32_t b) {
    return b >= 0 && b < kForceCount ? a.Get(ForceField::allianceMonths, b) : 0;
}

// The district of the force's ruler, null when there is none.
const CDistrict* RulerDistrict(CGameData& db, const CForce& f) {
    // The route is ruler id, officer record, his district field, then the district record. The
    // 0-39 test comes before the cast, since a negative id would turn into a huge unsigned one.
    const CPerson* ruler = FindPerson(db, f.Get(ForceField::ruler));
    if (!ruler) return nullptr;
    const int32_t d = ruler->Get(PersonField::district);
    const CDistrict* district = d >= 0 && d < 40 ? db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(d)) : nullptr;
    return district && district->IsValid() ? district : nullptr;
}

// Capped to the 32-bit range first, so the result stays a multiple of 500.
int64_t RoundDown500(int64_t v) { return std::min<int64_t>(v, INT32_MAX) / 500 * 500; }

}  // namespace

// Gold of the giver's ruler district above the reserve P(366) is shared at a percentage that
// depends on the alliance. With 10000 gold, a reserve of 2000 and a rate of 30, 8000 * 30 / 100 =
// 2400 is rounded down to 2000. Gold below the reserve gives a negative amount, which is raised to
// 0.
int32_t ComputeGoldTribute(CGameData& db, int32_t giving, int32_t receiving) {
    const CForce* g = FindForce(db, giving);
    const CForce* r = FindForce(db, receiving);
    if (!g || !r) return 0;
    const CDistrict* d = RulerDistrict(db, *g);
    const int64_t gold = d ? d->Get(DistrictField::gold) : 0;
    const int64_t rate = AllianceMonths(*r, giving) > 0 ? P(370) : P(369);
    const int64_t amount = (gold - P(366)) * rate / 100;
    return ClampInt(RoundDown500(std::max<int64_t>(amount, 0)));
}

int32_t ComputeFoodTribute(CGameData& db, int32_t giving, int32_t receiving) {
    const CForce* g = FindForce(db, giving);
    const CForce* r = FindForce(db, receiving);
    if (!g || !r) return 0;
    const CDistrict* d = RulerDistrict(db, *g);
    const int64_t food = d ? d->Get(DistrictField::food) : 0;
    const int64_t troops = ForceTotalTroops(db, giving);
    // Two percentages applied one after the other, each truncating. 10000 troops at a force rate
    // of 50 count as 5000, and with P(371) at 300 they hold back 15000 food.
    const int64_t upkeep = P(371) * (troops * GetForceRate(db, giving, 0, 0) / 100) / 100;
    const int64_t b = food - upkeep;
    const int64_t rate = AllianceMonths(*r, giving) > 0 ? P(370) : P(369);
    // Dividing by 50000 and multiplying by 500 takes the percentage and rounds down in one step:
    // 30000 spare food at rate 40 gives 1200000 / 50000 = 24, so 12000. RoundDown500 then only
    // matters for its cap to the 32-bit range.
    return ClampInt(std::max<int64_t>(0, RoundDown500((b < 0 ? 0 : rate * b) / 50000 * 500)));
}

// The amount is what the giver's ruler city holds beyond the strongest foreign city next to it,
// limited by P(368). Before that, three conditions refuse with 0: a shared border without 12
// alliance months, a neighbouring force with more troops than the giver, and a ruler without a
// city.
int32_t ComputeTroopDemand(CGameData& db, int32_t receiving, int32_t giving) {
    const CForce* r = FindForce(db, receiving);
    const CForce* g = FindForce(db, giving);
    if (!r || !g) return 0;
    if (AllianceMonths(*r, giving) < 12 && ForceBordersForce(db, receiving, giving)) return 0;
    const int32_t total = ForceTotalTroops(db, giving);
    // One flag per force, so a neighbour that touches several of the giver's cities has its total
    // computed once in the loop below.
    std::array<bool, kForceCount> neighbour{};
    for (int32_t c = 0; c < kCityCount; ++c) {
        const CCity* city = FindCity(db, c);
        if (city->GetForceId() != giving) continue;
        for (int i = 0; i < 6; ++i) {
            const CCity* n = FindCity(db, city->Get(CityField::neighbours, i));
            const int32_t holder = n ? n->GetForceId() : -1;
            if (holder >= 0 && holder != giving) neighbour[static_cast<std::size_t>(holder)] = true;
        }
    }
    // A neighbour with exactly the giver's total does not refuse. The receiver is compared as well
    // when a long alliance let it pass the border test above.
    for (int32_t f = 0; f < kForceCount; ++f)
        if (neighbour[static_cast<std::size_t>(f)] && FindForce(db, f) && total < ForceTotalTroops(db, f)) return 0;
    const CPerson* ruler = FindPerson(db, g->Get(ForceField::ruler));
    const CCity* seat = ruler ? ruler->GetCity() : nullptr;
    if (!seat) return 0;
    // Stays 0 when no other force holds a city next to the seat, and then all the seat's troops
    // are surplus. With 12000 troops in the seat and foreign neighbours of 5000 and 7300, the
    // surplus is 4700, which becomes 4500 if P(368) is not lower.
    int64_t m = 0;
    for (int i = 0; i < 6; ++i) {
        const CCity* n = FindCity(db, seat->Get(CityField::neighbours, i));
        const int32_t holder = n ? n->GetForceId() : -1;
        if (holder >= 0 && holder != giving) m = std::max<int64_t>(m, n->Get(CityField::troops));
    }
    const int64_t surplus = static_cast<int64_t>(seat->Get(CityField::troops)) - m;
    return surplus > 0 ? ClampInt(RoundDown500(std::min<int64_t>(surplus, P(368)))) : 0;
}

// Each test can only refuse, so their order does not alter the answer. The range and record tests
// must stay first because the later ones read the record.
bool IsTradeableItem(CGameData& db, int32_t force, int32_t item) {
    if (item < 0 || item >= 300 || !FindForce(db, force)) return false;
    const CItem* t = db.GetItemElement().GetItem(static_cast<uint32_t>(item));
    if (!t || !t->IsValid()) return false;
    const int32_t skill = t->Get(ItemField::grantedSkill);
    if (skill == 19 || skill == 10 || skill == 18) return false;
    const int32_t setting = db.GetProgress(ProgressField::lifespanMode);
    // Effect kind 6 can be traded only when the lifespan setting is neither 0 nor 1.
    if ((setting == 0 || setting == 1) && t->Get(ItemField::effectKind) == 6) return false;
    // A treasure worth exactly the limit is already refused.
    if (t->Get(ItemField::value) >= P(1176)) return false;
    if (t->Get(ItemField::ownerForceId) != force) return false;
    return item != 178;
}

int32_t ListTradeableItems(CGameData& db, int32_t force, std::span<int32_t, 300> out) {
    int32_t n = 0;
    for (int32_t t = 0; t < 300; ++t)
        if (IsTradeableItem(db, force, t)) out[static_cast<std::size_t>(n++)] = t;
    return n;
}

int32_t ListReturnablePrisoners(CGameData& db, int32_t receiving, int32_t giving, std::span<int32_t, 1300> out) {
    int32_t n = 0;
    if (receiving < 0 || giving < 0) return 0;
    // A prisoner keeps the id of his own force, so the match is an officer of the receiver who
    // sits in a city the giver holds. Locations from kCityCount upward are not cities and drop
    // out.
    for (int32_t id = 0; id <= kLastFilePerson; ++id) {
        const CPerson* p = FindPerson(db, id);
        if (!p || !p->IsPrisoner() || p->GetForceId() != receiving) continue;
        const int32_t place = p->Get(PersonField::location);
        if (place >= kCityCount) continue;
        const CCity* city = FindCity(db, place);
        if (city && city->GetForceId() == giving) out[static_cast<std::size_t>(n++)] = id;
    }
    return n;
}

int32_t ListTradeableTechLevels(CGameData& db, int32_t argument, int32_t receiving, int32_t giving,
                                std::span<int32_t, 22> out) {
    const CForce* r = FindForce(db, receiving);
    const CForce* g = FindForce(db, giving);
    if (!r || !g) return 0;
    const int64_t a =
        argument == -1 ? -1 : 1 + static_cast<int64_t>(argument >= 0 && argument <= 34 ? g->Get(ForceField::techLevels, argument) : 0);
    // The level ceiling for the receiver, where a is the giver's level in the argument technique
    // plus 1. Giver levels 0, 1, 2 and 4 give ceilings 2, 3, 3 and 5. With argument -1, a is
    // negative and the ceiling is not applied.
    const int64_t t = std::max(a, std::min<int64_t>(a + 1, 3));
    int32_t n = 0;
    for (int32_t k = 0; k < 22; ++k) {
        const int64_t v = r->Get(ForceField::techLevels, k);
        // The receiver must be below its own limit and below the giver's level, and also at least
        // two levels under the giver's limit.
        if ((a <= 0 || v < t) && v < r->Get(ForceField::techLimits, k) && v < g->Get(ForceField::techLevels, k) &&
            v < static_cast<int64_t>(g->Get(ForceField::techLimits, k)) - 1)
            out[static_cast<std::size_t>(n++)] = k;
    }
    return n;
}

int32_t ListTradeableTechniques(CGameData& db, int32_t order, int32_t a, int32_t b, std::span<int32_t, 35> out) {
    const CForce* teacher = FindForce(db, order ? a : b);
    const CForce* learner = FindForce(db, order ? b : a);
    if (!teacher || !learner) return 0;
    int32_t n = 0;
    for (int32_t j = 0; j <= 34; ++j) {
        const int32_t tv = teacher->Get(ForceField::techLevels, j);
        if (tv == 0) continue;
        const int32_t cap = learner->Get(ForceField::techLimits, j);
        const int32_t lv = learner->Get(ForceField::techLevels, j);
        // A limit of 0 closes the technique to the learner, and one already under research is left
        // out.
        if (!ForceIsResearchingTechnique(db, *learner, j) && cap != 0 && lv != cap && lv < tv)
            out[static_cast<std::size_t>(n++)] = j;
    }
    return n;
}

int32_t ListTradeableSecretPlans(CGameData& db, int32_t giving, int32_t receiving, std::span<int32_t, 60> out) {
    const CForce* g = FindForce(db, giving);
    const CForce* r = FindForce(db, receiving);
    if (!g || !r) return 0;
    // The same alliance rule as in ComputeTroopDemand, written the other way round: 12 months or
    // more, or no common border.
    if (!(AllianceMonths(*r, giving) > 11 || !ForceBordersForce(db, receiving, giving))) return 0;
    int32_t n = 0;
    for (int32_t j = 0; j < 60; ++j)
        if (g->HasSecretPlan(j) && DistrictsCanHandOverPlan(db, giving, j)) out[static_cast<std::size_t>(n++)] = j;
    return n;
}

// The scale is the average distance from the average level, and 10 points stand for one such
// distance. For levels 10, 20 and 30 the average is 20 and the distance 20 / 3 = 6, so the
// strongest force gets 50 + 100 / 6 = 66 and the weakest 34.
int32_t ComputeForceStanding(CGameData& db, int32_t force) {
    FixedList<int64_t, kForceCount> levels;  // no heap: the AI turn asks this
    for (int32_t f = 0; f < kForceCount; ++f)
        if (const CForce* v = FindForce(db, f)) levels.push_back(ForceLevel(db, *v));
    if (levels.empty()) return 0;
    const CForce* own = FindForce(db, force);
    if (!own) return 25;
    const int64_t n = static_cast<int64_t>(levels.size());
    int64_t total = 0;
    for (int64_t l : levels) total += l;
    const int64_t average = total / n;
    int64_t spread = 0;
    for (int64_t l : levels) spread += std::llabs(l - average);
    const int64_t d = spread / n;
    // Equal levels, or differences that truncate to 0, would divide by zero below. Such a field
    // counts as balanced.
    if (d == 0) return 50;
    const int64_t standing = 50 + 10 * (ForceLevel(db, *own) - average) / d;
    return static_cast<int32_t>(std::clamp<int64_t>(standing, 25, 75));
}

bool ForceBordersForce(CGameData& db, int32_t a, int32_t b) {
    if (a < 0 || b < 0 || a >= kForceCount || b >= kForceCount) return false;
    for (int32_t c = 0; c < kCityCount; ++c) {
        const CCity* city = FindCity(db, c);
        if (!city || city->GetForceId() != a) continue;
        for (int i = 0; i < 6; ++i) {
            const CCity* n = FindCity(db, city->Get(CityField::neighbours, i));
            if (n && n->GetForceId() == b) return true;
        }
    }
    return false;
}

// The first matching case wins: out of play, then force, then officer, then hidden in a city. Each
// case writes all four fields, so nothing of the former owner remains, and at most one of force,
// officer and city is set.
void ResetItemOwner(CGameData& db, int32_t person, int32_t force, int32_t item, int32_t outOfPlay) {
    if (item < 0 || item >= 300) return;
    CItem* t = db.GetItemElement().GetItem(static_cast<uint32_t>(item));
    if (!t) return;
    if (outOfPlay) {
        t->SetOwnerForceId(-1);
        t->SetOwner(-1);
        t->SetCityId(-1);
        t->Set(ItemField::state, 2);
    } else if (force != -1) {
        t->SetOwnerForceId(force);
        t->SetOwner(-1);
        t->SetCityId(-1);
        t->Set(ItemField::state, 1);
    } else if (person == -1) {
        t->SetOwnerForceId(-1);
        t->SetOwner(-1);
        // The draw is keyed by the treasure id, so different treasures use different keys.
        t->SetCityId(SeededRandom(db, 39, item, 0, 0, 0));
        t->Set(ItemField::state, 0);
    } else {
        t->SetOwnerForceId(-1);
        t->SetOwner(person);
        t->SetCityId(-1);
        t->Set(ItemField::state, 1);
    }
}
