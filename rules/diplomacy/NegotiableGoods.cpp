/*
 * Lists what a force owns, wants or lacks when it negotiates: items, prisoners, techniques, secret
 * plans, troops, food and gold. The list functions fill a caller's fixed-size span with ids and
 * return how many are valid; entries past that count are not touched. Techniques to learn pass
 * through a priority sort that gathers its inputs once and then compares pairs, while techniques
 * to raise stay in id order. The need checks weigh the ruler district's stock against upkeep or a
 * target and answer 1 or 0.
 */
#include "rules/diplomacy/NegotiableGoods.h"

#include <algorithm>
#include <array>
#include <utility>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "rules/forces/CommandCandidates.h"
#include "rules/diplomacy/Negotiation.h"
#include "rules/diplomacy/NegotiationQueries.h"
#include "rules/forces/ForceQueries.h"

namespace nq = NegotiationQuery;

namespace {

// Ids outside 0 to 299 give null, so callers test the result instead of the range.
const CItem* ItemAt(CGameData& db, int32_t id) {
    return id >= 0 && id < 300 ? db.GetItemElement().Get(static_cast<uint32_t>(id)) : nullptr;
}

// The two technique priority orders: true when candidate d must move before c.
// Techniques the force cannot research itself come first, then the priority
// group, then (AI level 3) the techniques it can advance, then the lower
// value; equal values put the higher id first.
constexpr std::array<bool, 22> MakeGroup(std::initializer_list<int> ids) {
    std::array<bool, 22> g{};
    for (int i : ids) g[static_cast<std::size_t>(i)] = true;
    return g;
}
// The row is picked by TechOrder::which. Techniques 2 and 9 are only in the first row, 8 and 19
// only in the second; 5 and 16 are in neither.
constexpr std::array<bool, 22> kPriorityGroup[2] = {
    MakeGroup({0, 1, 2, 3, 4, 6, 7, 9, 10, 11, 12, 13, 14, 15, 17, 18, 20, 21}),
    MakeGroup({0, 1, 3, 4, 6, 7, 8, 10, 11, 12, 13, 14, 15, 17, 18, 19, 20, 21}),
};

// Holds the inputs of the comparison. states and values must be filled before MovesBefore is used,
// as the comparison reads them without checking that they were.
struct TechOrder {
    CGameData* db;
    int32_t force;
    int which;  // 0 normally, 1 when outmatched by a player force
    bool topLevel;
    std::array<int32_t, 22> states;
    std::array<int32_t, 22> values;

    // Ids outside the table read as state 0, value 0 and no group instead of indexing past the
    // arrays.
    static bool In(int32_t t) { return t >= 0 && t < 22; }
    int32_t State(int32_t t) const { return In(t) ? states[static_cast<std::size_t>(t)] : 0; }
    int32_t Value(int32_t t) const { return In(t) ? values[static_cast<std::size_t>(t)] : 0; }
    bool Group(int32_t t) const { return In(t) && kPriorityGroup[which][static_cast<std::size_t>(t)]; }
    bool Advance(int32_t t) const {
        return CanResearchExclusiveLevel(*db, force, t);
    }
    bool MovesBefore(int32_t c, int32_t d) const {
        // The rules run from strongest to weakest, and the first one that separates c and d
        // decides. With equal state and group, values 3 for c and 1 for d move d forward; with
        // equal values, technique 9 goes before 4.
        if (State(d) != 0 && State(c) == 0) return true;
        if (State(c) != 0 && State(d) == 0) return false;
        if (Group(c) && !Group(d)) return false;
        if (Group(d) && !Group(c)) return true;
        if (topLevel) {
            const bool ac = Advance(c);
            const bool ad = Advance(d);
            if (ac && !ad) return false;
            if (ad && !ac) return true;
        }
        if (Value(c) < Value(d)) return false;
        if (Value(d) < Value(c)) return true;
        return d > c;
    }
};

}  // namespace

int32_t ListForceItems(CGameData& db, std::span<int32_t, 300> out, int32_t force) {
    int32_t n = 0;
    for (int32_t i = 0; i < 300; ++i) {
        const CItem* t = ItemAt(db, i);
        // One missing item makes the whole call fail with -1, although out may already hold some
        // ids. Callers must check for a negative count before using it as a length.
        if (!t) return -1;
        if (t->Get(ItemField::ownerForceId) == force) out[static_cast<std::size_t>(n++)] = i;
    }
    return n;
}

int32_t ListForceItemsForReward(CGameData& db, int32_t force, std::span<int32_t, 300> out) {
    int32_t n = 0;
    for (int32_t i = 0; i < 300; ++i) {
        const CItem* t = ItemAt(db, i);
        if (!t) return -1;
        // The same walk as ListForceItems, except that items of kind 22 are left out.
        if (t->Get(ItemField::ownerForceId) == force && t->Get(ItemField::itemKind) != 22)
            out[static_cast<std::size_t>(n++)] = i;
    }
    return n;
}

int32_t ListPrisonersToRecover(CGameData& db, int32_t force, std::span<int32_t, 1300> out, int32_t other) {
    const int32_t home = nq::RulerDistrictId(db, force);
    int32_t n = 0;
    for (int32_t f = 0; f < kForceCount; ++f) {
        // With other at -1 the cities of every existing force are searched, including the force's
        // own; otherwise only those of the given force.
        if (!nq::Force(db, f) || (other != -1 && f != other)) continue;
        std::array<int32_t, 40> cities{};
        const int32_t nc = nq::ForceCities(db, f, cities);
        for (int32_t k = 0; k < nc; ++k) {
            const CCity* c = nq::City(db, cities[static_cast<std::size_t>(k)]);
            const int32_t count = c->GetOfficerCount(CityOfficerList::Prisoners);
            // The bound on n keeps the list inside the 1300 entries of out.
            for (int32_t i = 0; i < count && n < 1300; ++i) {
                const CPerson* p = c->GetOfficer(CityOfficerList::Prisoners, i);
                if (p && p->GetForceId() == force && nq::CanAdmitOfficer(db, home, p->GetId()))
                    out[static_cast<std::size_t>(n++)] = p->GetId();
            }
        }
    }
    if (n > 1) {
        // The two arrays are parallel: each key has its direction at the same index, and only the
        // last key sorts ascending.
        static constexpr std::array<int32_t, 7> kKeys = {74, 76, 78, 79, 81, 7, 0};
        static constexpr std::array<bool, 7> kAscending = {false, false, false, false, false, false, true};
        const CPerson* ruler = nq::Ruler(db, force);
        nq::SortOfficers(db, out.first(static_cast<std::size_t>(n)), kKeys, kAscending, ruler ? ruler->GetId() : -1,
                         home);
    }
    return n;
}

int32_t ForceNeedsTroops(CGameData& db, int32_t force, int32_t ignoreCap) {
    const CPerson* ruler = nq::Ruler(db, force);
    const CCity* city = ruler && ruler->IsInCity() ? nq::City(db, ruler->GetCityId()) : nullptr;
    const CDistrict* home = nq::District(db, nq::RulerDistrictId(db, force));
    if (!city || !home) return 0;
    const int64_t t = nq::ForceTotalTroops(db, force);
    const int64_t r = GetForceRate(db, force, 0, 0);
    // ignoreCap lifts only this limit; the food and room tests below still apply.
    if (t > GetAdjustParamValue(687) && !ignoreCap) return 0;
    // Food must remain after the troops' share: 20000 troops at a rate of 20 use 4000, so a stock
    // of 5000 passes and 4000 does not.
    if (home->Get(DistrictField::food) - t * r / 100 <= 0) return 0;
    // The ruler's city must have room for at least P 485 more troops below 999999.
    return 999999 - city->Get(CityField::troops) >= GetAdjustParamValue(485) ? 1 : 0;
}

int32_t ListTechniquesToLearn(CGameData& db, std::span<int32_t, 22> out, int32_t force, int32_t other) {
    int32_t n = 0;
    for (int32_t j = 0; j < 22; ++j) {
        // A technique qualifies when it is below the force's own cap and, if another force is
        // given, below that force's level as well.
        const int32_t v = nq::ForceValue(db, force, j);
        if (v < nq::ForceCap(db, force, j) && (other == -1 || v < nq::ForceValue(db, other, j)))
            out[static_cast<std::size_t>(n++)] = j;
    }
    if (n > 0) SortTechniquesByPriority(db, force, out.first(static_cast<std::size_t>(n)));
    return n;
}

int32_t ForceLacksFood(CGameData& db, int32_t force) {
    const int32_t d = nq::RulerDistrictId(db, force);
    const CDistrict* home = nq::District(db, d);
    if (!home) return 0;
    const int64_t eaten = static_cast<int64_t>(nq::ForceTotalTroops(db, force)) * GetForceRate(db, force, 0, 0) / 100;
    // Consumption of 4000, an income of 500 over a factor of 3 and a stock of 2000 leave a
    // shortfall of 500, so food is lacking. A balance of exactly 0 counts as enough.
    const int64_t v = eaten - static_cast<int64_t>(nq::DistrictFoodIncome(db, d)) * GetAdjustParamValue(364) -
                      home->Get(DistrictField::food);
    return v > 0 ? 1 : 0;
}

int32_t ForceLacksGold(CGameData& db, int32_t force) {
    const int32_t d = nq::RulerDistrictId(db, force);
    const CDistrict* home = nq::District(db, d);
    if (!home) return 0;
    // The same balance as for food, but measured against the fixed target P 365 instead of
    // consumption.
    const int64_t v = GetAdjustParamValue(365) -
                      static_cast<int64_t>(nq::DistrictGoldBalance(db, d)) * GetAdjustParamValue(364) -
                      home->Get(DistrictField::gold);
    return v > 0 ? 1 : 0;
}

int32_t ListItemsToDemand(CGameData& db, int32_t force, int32_t other, std::span<int32_t, 300> out) {
    if (!nq::Force(db, force)) return 0;
    const bool longLife = db.GetProgress(ProgressField::lifespanMode) == 2;
    int32_t n = 0;
    for (int32_t i = 0; i < 300; ++i) {
        const CItem* t = ItemAt(db, i);
        // A missing item is skipped here, whereas the two ownership lists give up with -1.
        if (!t || i == 178 || t->Get(ItemField::state) != 1) continue;
        const int32_t owner = t->Get(ItemField::ownerForceId);
        if ((other != -1 && owner != other) || owner == force || owner == -1) continue;
        if (longLife && t->Get(ItemField::effectKind) == 6) continue;
        // An item is worth demanding for any one of three reasons: a granted skill, an effect
        // value above 2, or effect kind 4.
        if (t->Get(ItemField::grantedSkill) != -1 || t->Get(ItemField::effectValue) > 2 ||
            t->Get(ItemField::effectKind) == 4)
            out[static_cast<std::size_t>(n++)] = i;
    }
    // Collects the skills that serving members of the force already have. It must be complete
    // before the sort, because lacking() reads it for each comparison.
    std::array<bool, 20> held{};
    for (int32_t i = 0; i < kPersonCount; ++i) {
        const CPerson* p = nq::Person(db, i);
        if (!p || !p->IsServing() || p->GetForceId() != force) continue;
        for (int32_t s = 0; s < 20; ++s)
            if (!held[static_cast<std::size_t>(s)] && nq::HasSkill(db, *p, s)) held[static_cast<std::size_t>(s)] = true;
    }
    auto lacking = [&](int32_t id) {
        const int32_t s = ItemAt(db, id)->Get(ItemField::grantedSkill);
        return s >= 0 && s < 20 && !held[static_cast<std::size_t>(s)];
    };
    // An item with a skill nobody in the force has comes before any other, even one of higher
    // value. Then the higher value wins, then the lower id, so no two items tie and the order is
    // fully determined.
    auto before = [&](int32_t a, int32_t b) {  // a must come before b
        const bool la = lacking(a);
        const bool lb = lacking(b);
        if (la != lb) return la;
        const int32_t va = ItemAt(db, a)->Get(ItemField::value);
        const int32_t vb = ItemAt(db, b)->Get(ItemField::value);
        if (va != vb) return va > vb;
        return a < b;
    };
    for (int32_t i = 0; i < n; ++i)
        for (int32_t j = i + 1; j < n; ++j)
            if (before(out[static_cast<std::size_t>(j)], out[static_cast<std::size_t>(i)]))
                std::swap(out[static_cast<std::size_t>(i)], out[static_cast<std::size_t>(j)]);
    return n;
}

int32_t ListSecretPlansToTakeUp(CGameData& db, int32_t force, std::span<int32_t, 60> out) {
    const CForce* f = nq::Force(db, force);
    if (!f) return 0;
    int32_t empty = 0;
    for (int k = 0; k < 3; ++k)
        if (f->Get(ForceField::secretPlans, k) == -1) ++empty;
    const bool developing = nq::IsDevelopingPlan(db, force);
    // A plan in development needs a slot of its own, so a single empty slot is already spoken for.
    // With two empty slots and one plan in development, one can still be taken up.
    if (empty == 0 || (empty == 1 && developing)) return 0;
    const int32_t pending = nq::HisakuDevTarget(db, force);
    int32_t n = 0;
    // The plan being developed is left out along with those already held, so it cannot be acquired
    // twice.
    for (int32_t j = 0; j < 60; ++j)
        if (!f->HasSecretPlan(j) && j != pending) out[static_cast<std::size_t>(n++)] = j;
    return n;
}

int32_t ListTechniquesToRaise(CGameData& db, std::span<int32_t, 22> out, int32_t force) {
    int32_t n = 0;
    // Techniques under research are left out, a test that ListTechniquesToLearn does not make.
    for (int32_t j = 0; j < 22; ++j)
        if (nq::ForceValue(db, force, j) < nq::ForceCap(db, force, j) && !nq::IsResearchingTechnique(db, force, j))
            out[static_cast<std::size_t>(n++)] = j;
    return n;
}

void SortTechniquesByPriority(CGameData& db, int32_t force, std::span<int32_t> ids) {
    // Selects the second priority row when a player force outmatches this one, and turns on the
    // advance rule at AI level 3. The zeroed states and values are filled before the sort starts.
    TechOrder order{&db, force, IsOutmatchedByPlayer(db, force) ? 1 : 0, nq::ForceAiLevel(db, force) == 3, {}, {}};
    std::array<int32_t, 40> cities{};
    const int32_t n = nq::ForceCities(db, force, cities);
    CollectForceCityOfficers(db, std::span<const int32_t>(cities.data(), static_cast<std::size_t>(n)), force,
                             order.states, 1);
    for (int32_t t = 0; t < 22; ++t) order.values[static_cast<std::size_t>(t)] = nq::ForceValue(db, force, t);
    // Sorts in place: whenever a later entry must come before the current one they are swapped,
    // and the comparison goes on with the new entry at i.
    for (std::size_t i = 0; i < ids.size(); ++i)
        for (std::size_t j = i + 1; j < ids.size(); ++j)
            if (order.MovesBefore(ids[i], ids[j])) std::swap(ids[i], ids[j]);
}
