/*
 * Decides which secret plan the advisor should recommend by testing each plan against the present
 * state of the map. ChooseAdvisedSecretPlan gathers the plans that have a user, keeps those
 * AdvisedPlanQualifies accepts, and draws one of them. The qualifying test builds the force's city
 * list and a table of hostile forces indexed by force id, then hands them to one small predicate
 * per plan. The predicates only read the game data, except the one for plan 0, which changes the
 * force's running plan for a moment and puts it back.
 */
#include "strategy/diplomacy/AdvisedSecretPlan.h"

#include <algorithm>
#include <array>
#include <vector>

#include "data/AdjustParam.h"
#include "data/records/Army.h"
#include "data/records/City.h"
#include "data/records/District.h"
#include "data/records/Force.h"
#include "data/GameData.h"
#include "data/records/Person.h"
#include "data/RuleTables.h"
#include "rules/cities/CityQueries.h"
#include "rules/core/SeededRandom.h"
#include "rules/core/SharedQueries.h"
#include "rules/diplomacy/Negotiation.h"
#include "rules/forces/Distances.h"
#include "rules/forces/ForceQueries.h"
#include "rules/officers/OfficerLists.h"

namespace {

// Null district and city slots are skipped, so the result can be shorter than the counts suggest,
// or empty. The predicates that loop over it then find nothing.
std::vector<int32_t> CitiesOf(const CForce& f) {
    std::vector<int32_t> out;
    for (int32_t i = 0; i < f.GetDistrictCount(); ++i)
        if (const CDistrict* d = f.GetDistricts()[i])
            for (int32_t k = 0; k < d->GetCityCount(); ++k)
                if (const CCity* c = d->GetCity(k)) out.push_back(c->Get(CityField::id));
    return out;
}

// The officers the force's winning-over commands could reach from its cities.
int32_t ReachableOfficers(CGameData& db, int32_t force, const std::vector<int32_t>& cities, int32_t widen,
                          int32_t treatyCheck) {
    // One slot per possible officer, reused for every city because only the returned counts
    // matter. The total adds up the cities' counts, so an officer listed for two cities counts
    // twice.
    std::vector<int32_t> buffer(CPersonElement::kCapacity);
    int32_t total = 0;
    for (int32_t c : cities) total += CollectDistrictCityOfficers(db, c, buffer, force, 0, widen, treatyCheck);
    return total;
}

// Puts the force's executed plan back however the measurement ends.
class RunningPlanRestore {
public:
    // The plan is read when the guard is built, with an empty field held as -1, so the guard must
    // exist before activeHisaku is overwritten. Copying is barred because each copy would write
    // the field again when destroyed.
    explicit RunningPlanRestore(CForce& f)
        : force_(f), plan_(f.IsNone(ForceField::activeHisaku) ? -1 : f.Get(ForceField::activeHisaku)) {}
    ~RunningPlanRestore() { force_.Set(ForceField::activeHisaku, plan_); }
    RunningPlanRestore(const RunningPlanRestore&) = delete;
    RunningPlanRestore& operator=(const RunningPlanRestore&) = delete;

private:
    CForce& force_;
    int32_t plan_;
};

// Plan 0 widens the search for officers to every city: it helps when more
// officers come within reach with it running.
bool MoreOfficersUnderPlanZero(CGameData& db, CForce& f, const std::vector<int32_t>& cities) {
    // Must be counted before the plan is switched, as it is the figure to beat. The second count
    // is finished before the guard's destructor runs, so it still sees plan 0. With 12 officers
    // now and 15 under plan 0 the plan helps; 12 against 12 does not.
    const int32_t now = ReachableOfficers(db, f.GetId(), cities, 0, 0);
    RunningPlanRestore restore(f);
    f.Set(ForceField::activeHisaku, 0);
    return ReachableOfficers(db, f.GetId(), cities, 0, 0) > now;
}

// Tries each ordered pair of different cities, so both directions are measured, and stops at the
// first trip of two turns or more. A force with a single city has no pair and gives false.
bool TransportTakesLong(CGameData& db, const std::vector<int32_t>& cities) {
    for (int32_t from : cities)
        for (int32_t to : cities)
            if (from != to && TransportTurnsBetweenCities(db, to, from) > 1) return true;
    return false;
}

bool OfficerDrawsStipend(CGameData& db, int32_t force) {
    for (uint32_t id = 0; id < CPersonElement::kCapacity; ++id) {
        const CPerson* p = db.GetPersonElement().GetPerson(id);
        if (p && p->IsValid() && p->IsServing() && p->GetForceId() == force && p->Get(PersonField::stipend) > 0)
            return true;
    }
    return false;
}

bool HostileStrongholdNextTo(CGameData& db, const std::vector<int32_t>& cities, const std::array<uint8_t, 40>& hostile) {
    for (int32_t c : cities) {
        const CCity* city = db.GetCityElement().GetCity(static_cast<uint32_t>(c));
        // The city test sits in the loop condition, so an id without a city simply runs no rounds.
        for (int i = 0; city && i < 6; ++i) {
            const CCity* n = db.GetCityElement().GetCity(static_cast<uint32_t>(city->Get(CityField::neighbours, i)));
            if (!n) continue;
            const int32_t holder = n->GetForceId();
            // The holder is range-checked before it indexes the table, since a city may have no
            // force. The garrison must reach 4000.
            if (holder >= 0 && holder < 40 && hostile[static_cast<std::size_t>(holder)] &&
                n->Get(CityField::troops) > 3999)
                return true;
        }
    }
    return false;
}

// Looks at every other force, hostile or not: one that has a plan 0-59 running and borders this
// force is enough.
bool RunningPlanBorders(CGameData& db, int32_t force) {
    for (int32_t other = 0; other < 40; ++other) {
        if (other == force) continue;
        const CForce* o = FindForce(db, other);
        if (!o) continue;
        const int32_t policy = o->GetActiveHisaku();
        if (policy >= 0 && policy < 60 && ForceBordersForce(db, other, force)) return true;
    }
    return false;
}

// Sums the army's own amount12 and the troops of every unit slot that resolves to a unit. An army
// with 500 of its own and units of 900 and 600 reaches exactly 2000, which HostileArmyInField
// accepts; 1999 would not do.
int64_t ArmyTroops(CGameData& db, const CGunzei& army) {
    int64_t n = army.Get(GunzeiField::amount12);
    for (int slot = 0; slot < GunzeiField::unitIds.count; ++slot)
        if (const CButai* u = db.GetButaiElement().GetButai(static_cast<uint32_t>(army.GetUnitId(slot))))
            n += u->Get(ButaiField::troops);
    return n;
}

bool HostileArmyInField(CGameData& db, const std::array<uint8_t, 40>& hostile) {
    for (uint32_t a = 0; a < CGunzeiElement::kCapacity; ++a) {
        const CGunzei* army = db.GetGunzeiElement().GetGunzei(a);
        if (!army || army->IsFree()) continue;
        const int32_t owner = army->GetForceId();
        if (owner >= 0 && owner < 40 && hostile[static_cast<std::size_t>(owner)] && ArmyTroops(db, *army) >= 2000)
            return true;
    }
    return false;
}

// A single technology level above zero in any hostile force is enough; the levels are not compared
// with the player's own.
bool HostileTechnology(CGameData& db, const std::array<uint8_t, 40>& hostile) {
    for (uint32_t f = 0; f < 40; ++f) {
        const CForce* o = db.GetForceElement().GetForce(f);
        if (!hostile[f] || !o) continue;
        for (int t = 0; t < ForceField::techLevels.count; ++t)
            if (o->Get(ForceField::techLevels, t) > 0) return true;
    }
    return false;
}

// A city of a hostile force holds a city technology it cannot use.
bool HostileCityLacksTechnology(CGameData& db, const std::array<uint8_t, 40>& hostile) {
    for (uint32_t c = 0; c < 40; ++c) {
        const CCity* city = db.GetCityElement().GetCity(c);
        if (!city) continue;
        const int32_t holder = city->GetForceId();
        if (holder < 0 || holder >= 40 || !hostile[static_cast<std::size_t>(holder)]) continue;
        for (int slot = 0; slot < CityField::cityTechs.count; ++slot)
            if (!city->IsNone(CityField::cityTechs, slot) && CityGetCityTechState(db, *city, slot) > 0) return true;
    }
    return false;
}

}  // namespace

// The force is fetched as non-const because the test for plan 0 writes to it temporarily.
bool AdvisedPlanQualifies(CGameData& db, int32_t force, int32_t plan) {
    // Leaves plans 0-9 and 20-24, each of which has a case below. Testing the range first also
    // keeps a negative plan from being cast to a huge unsigned id.
    if (plan < 0 || plan >= 60 || (plan >= 10 && plan <= 19) || plan >= 25) return false;
    CForce* f = FindForce(db, force);
    const CHisaku* h = db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan));
    if (!f || !h || !h->IsValid()) return false;
    std::array<uint8_t, 40> hostile{};
    const bool anyHostile = ListHostileForces(db, force, hostile) > 0;
    // Plans of category 1 end here when nobody is hostile, which also covers those whose case
    // below is a plain true.
    if (h->Get(HisakuField::hisakuCategory) == 1 && !anyHostile) return false;
    const std::vector<int32_t> cities = CitiesOf(*f);
    switch (plan) {
        case 0: return MoreOfficersUnderPlanZero(db, *f, cities);
        case 1: return ReachableOfficers(db, force, cities, 1, 1) > 0;
        case 2: case 7: case 9: case 21: case 22: return true;
        case 3: {
            std::array<int32_t, 40> enemy{};
            // Only the number of cities found counts; the ids written to the buffer are not used.
            return ListBorderingEnemyCities(db, force, enemy) > 0;
        }
        case 4: return TransportTakesLong(db, cities);
        case 5: return OfficerDrawsStipend(db, force);
        case 6: return HostileStrongholdNextTo(db, cities, hostile);
        case 8: return RunningPlanBorders(db, force);
        case 20: return HostileArmyInField(db, hostile);
        case 23: return HostileTechnology(db, hostile);
        case 24: return HostileCityLacksTechnology(db, hostile);
        default: return false;
    }
}

int32_t ChooseAdvisedSecretPlan(CGameData& db, int32_t force, int32_t* user) {
    // Set before any return, so a caller never reads a stale officer when the result is -1.
    if (user) *user = -1;
    const CForce* f = FindForce(db, force);
    if (!f || !FindDistrict(db, GetForceRulerDistrictId(db, force))) return -1;
    std::array<int32_t, 60> values{};
    std::array<int32_t, 60> users{};
    CollectHisakuCandidates(db, force, values, users, 1, {1, 1, 1, 1}, {});
    std::vector<int32_t> plans;
    for (int32_t plan = 0; plan < 60; ++plan) {
        const int32_t u = users[static_cast<std::size_t>(plan)];
        // The cheap check on the user comes first, so the map is examined only for plans somebody
        // can carry out.
        if (u >= 0 && u < 1500 && AdvisedPlanQualifies(db, force, plan)) plans.push_back(plan);
    }
    if (plans.empty()) return -1;
    const auto count = static_cast<int32_t>(plans.size());
    const int32_t pick = SeededRandom(db, count - 1, f->GetState(ForceStateField::hisakuPoints), 0, 0, 0);
    // The list is known to be non-empty here, which keeps the clamp's bounds in order, and the
    // clamp keeps the index inside the list whatever the draw gives. With plans 3, 7 and 20, a
    // pick of 1 recommends plan 7 and its entry in users.
    const int32_t plan = plans[static_cast<std::size_t>(std::clamp(pick, 0, count - 1))];
    if (user) *user = users[static_cast<std::size_t>(plan)];
    return plan;
}
