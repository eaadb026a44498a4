/*
 * Turns ids into checked record pointers and plain values, so that the negotiation rules can pass
 * an id that may name nothing and get null, 0, -1 or false back. The look-ups at the top do the
 * range and validity tests, and the id-based queries below build on them before they read a field
 * or forward to a global rule function. Sums are built in 64 bits, and those returned as 32 bits
 * are clamped. SortOfficers is the exception to plain reading: it borrows the shared sort
 * references and puts them back.
 */
#include "rules/diplomacy/NegotiationQueries.h"

#include <algorithm>
#include <array>
#include <cstdlib>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/RecordHooks.h"
#include "rules/cities/CityEconomy.h"
#include "rules/forces/ForceAiLevel.h"
#include "rules/officers/Kinship.h"
#include "rules/diplomacy/Negotiation.h"
#include "rules/sorting/ObjectSort.h"
#include "rules/core/SharedQueries.h"
#include "rules/sorting/SortKeys.h"
#include "rules/military/SortieChecks.h"

namespace {
// A field that names a record: its none value reads as -1.
int32_t IdOrNone(int32_t v, const FieldSpec& f) { return v == FieldNoneValue(f) ? -1 : v; }

// Saturates where a plain cast would wrap, so an oversized total stays large and does not turn
// negative.
int32_t Clamp32(int64_t v) {
    if (v > INT32_MAX) return INT32_MAX;
    if (v < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(v);
}
}  // namespace

namespace NegotiationQuery {

// The range test must precede the cast to unsigned, and the validity test turns an unused slot
// into null. The officer and district look-ups follow the same pattern.
CForce* Force(CGameData& db, int32_t id) {
    if (id < 0 || id >= kForceCount) return nullptr;
    CForce* f = db.GetForceElement().GetForce(static_cast<uint32_t>(id));
    return f && f->IsValid() ? f : nullptr;
}

CPerson* Person(CGameData& db, int32_t id) {
    if (id < 0 || id >= kPersonCount) return nullptr;
    CPerson* p = db.GetPersonElement().GetPerson(static_cast<uint32_t>(id));
    return p && p->IsValid() ? p : nullptr;
}

// Unlike the other look-ups this one has no validity test, so any id in range returns whatever the
// city table holds for it.
CCity* City(CGameData& db, int32_t id) {
    if (id < 0 || id >= kCityCount) return nullptr;
    return db.GetCityElement().GetCity(static_cast<uint32_t>(id));
}

CDistrict* District(CGameData& db, int32_t id) {
    if (id < 0 || id >= 40) return nullptr;
    CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(id));
    return d && d->IsValid() ? d : nullptr;
}

CPerson* Ruler(CGameData& db, int32_t force) {
    const CForce* f = Force(db, force);
    return f ? Person(db, f->Get(ForceField::ruler)) : nullptr;
}

// Goes through the force's own district list and compares viceroys. RulerDistrict in
// Negotiation.cpp takes another route, through the ruler's district field, so a change to either
// field affects only one of the two.
int32_t RulerDistrictId(CGameData& db, int32_t force) {
    const CForce* f = Force(db, force);
    if (!f) return -1;
    const int32_t ruler = f->Get(ForceField::ruler);
    int32_t n = 0;
    CDistrict* const* list = f->GetDistricts(&n);
    for (int32_t i = 0; i < n; ++i)
        if (list[i] && list[i]->IsValid() && list[i]->Get(DistrictField::viceroy) == ruler)
            return list[i]->Get(DistrictField::id);
    return -1;
}

int32_t CityForce(CGameData& db, int32_t city) {
    const CCity* c = City(db, city);
    return c ? c->GetForceId() : -1;
}

// The leading :: names the global function, which takes a force record. This wrapper shares its
// name and adds the answer 0 for a missing force.
int32_t ForceLevel(CGameData& db, int32_t force) {
    const CForce* f = Force(db, force);
    return f ? ::ForceLevel(db, *f) : 0;
}

int32_t ForceValue(CGameData& db, int32_t force, int32_t index) {
    const CForce* f = Force(db, force);
    if (!f || index < 0 || index > 34) return 0;
    return f->Get(ForceField::techLevels, index);
}

// Shares the index range 0-34 with ForceValue, so a level and its limit can be compared for the
// same index without a further test.
int32_t ForceCap(CGameData& db, int32_t force, int32_t index) {
    const CForce* f = Force(db, force);
    if (!f || index < 0 || index > 34) return 0;
    return f->Get(ForceField::techLimits, index);
}

int32_t RelationValue(CGameData& db, int32_t force, int32_t other) {
    const CForce* f = Force(db, force);
    if (!f || other < 0 || other >= kForceCount) return 0;
    const CForce* o = Force(db, other);
    // The override depends on the other force's active plan, so it works in one direction. While b
    // executes plan 7, a towards b reads 100, but b towards a still reads the stored value.
    if (o && o->GetActiveHisaku() == 7) return 100;
    return f->Get(ForceField::relation, other);
}

// The other id is only tested for range, because it is an index into this force's array. Whether
// that force is still in play is not asked.
int32_t AllianceMonths(CGameData& db, int32_t force, int32_t other) {
    const CForce* f = Force(db, force);
    return f && other >= 0 && other < kForceCount ? f->Get(ForceField::allianceMonths, other) : 0;
}

int32_t CeasefireMonths(CGameData& db, int32_t force, int32_t other) {
    const CForce* f = Force(db, force);
    return f && other >= 0 && other < kForceCount ? f->Get(ForceField::ceasefireMonths, other) : 0;
}

bool IsPlayerForce(CGameData& db, int32_t force) {
    const CForce* f = Force(db, force);
    return f && f->Get(ForceField::isPlayer) != 0;
}

bool InCoalition(CGameData& db, int32_t force) {
    const CForce* f = Force(db, force);
    return f && f->GetState(ForceStateField::inCoalition) != 0;
}

// The state field has its own none value, which IdOrNone turns into -1, so a caller needs one test
// for both no request and a missing force.
int32_t RequestForce(CGameData& db, int32_t force) {
    const CForce* f = Force(db, force);
    return f ? IdOrNone(f->GetState(ForceStateField::requestForce), ForceStateField::requestForce) : -1;
}

int32_t RequestTargetCity(CGameData& db, int32_t force) {
    const CForce* f = Force(db, force);
    return f ? IdOrNone(f->GetState(ForceStateField::requestTargetCity), ForceStateField::requestTargetCity) : -1;
}

// When both forces exist only b's record is asked, so swapping the arguments may change the
// answer. The record of a is used just when b is missing.
bool ForcesAreHostile(CGameData& db, int32_t a, int32_t b) {
    if (const CForce* fb = Force(db, b)) return fb->CanTargetForce(a);
    if (const CForce* fa = Force(db, a)) return fa->CanTargetForce(b);
    return false;
}

int32_t ForceCities(CGameData& db, int32_t force, std::span<int32_t, 40> out) {
    return Force(db, force) ? ListForceCityIds(db, force, out) : 0;
}

int32_t CountForceCities(CGameData& db, int32_t force) {
    return Force(db, force) ? ::CountForceCities(db, force) : 0;
}

// Adds the district's cities first and its armies in the field second. A city with 5000 troops,
// 300 pending and 200 wounded, plus an army with 100 of its own and one unit of 2000 with 50
// wounded, gives 7650, or 7400 without the wounded.
int32_t DistrictTotalTroops(CGameData& db, int32_t district, bool excludeWounded) {
    if (!District(db, district)) return 0;
    int64_t total = 0;
    for (int32_t c = 0; c < kCityCount; ++c) {
        const CCity* city = City(db, c);
        if (!city || city->Get(CityField::district) != district) continue;
        total += city->Get(CityField::troops) + city->GetPendingTroops();
        if (!excludeWounded) total += city->Get(CityField::wounded);
    }
    CGunzeiElement& armies = db.GetGunzeiElement();
    CButaiElement& units = db.GetButaiElement();
    for (uint32_t g = 0; g < CGunzeiElement::kCapacity; ++g) {
        // An army without a leader counts as an empty slot, whatever district it still names.
        const CGunzei* army = armies.Get(g);
        if (!army || army->Get(GunzeiField::leaderId) == -1 || army->Get(GunzeiField::districtId) != district)
            continue;
        total += army->Get(GunzeiField::amount12);
        for (int k = 0; k < kArmyUnitSlots; ++k) {
            // A negative id marks an empty unit slot. It has to be caught before the cast.
            const int32_t u = army->Get(GunzeiField::unitIds, k);
            const CButai* unit = u >= 0 ? units.Get(static_cast<uint32_t>(u)) : nullptr;
            if (!unit) continue;
            total += unit->Get(ButaiField::troops);
            if (!excludeWounded) total += unit->Get(ButaiField::wounded);
        }
    }
    return Clamp32(total);
}

int32_t ForceTotalTroops(CGameData& db, int32_t force) {
    return Force(db, force) ? ::ForceTotalTroops(db, force) : 0;
}

namespace {
// Null and invalid entries of the district list are skipped. The sum stays in 64 bits, and
// ForceGold and ForceFood return it unclamped.
int64_t SumDistrictField(CGameData& db, int32_t force, const FieldSpec& field) {
    const CForce* f = Force(db, force);
    if (!f) return 0;
    int64_t total = 0;
    int32_t n = 0;
    CDistrict* const* list = f->GetDistricts(&n);
    for (int32_t i = 0; i < n; ++i)
        if (list[i] && list[i]->IsValid()) total += list[i]->Get(field);
    return total;
}

// A record whose command is the none value counts as absent even though its slot exists, so
// callers never read the target of an idle unit.
const CActionUnit* LiveUnit(CGameData& db, int32_t id) {
    if (id < 0 || id > 1299) return nullptr;
    const CActionUnit* u = db.GetActionUnitElement().Get(static_cast<uint32_t>(id));
    return u && u->Get(ActionUnitField::command) != FieldNoneValue(ActionUnitField::command) ? u : nullptr;
}
}  // namespace

int64_t ForceGold(CGameData& db, int32_t force) { return SumDistrictField(db, force, DistrictField::gold); }
int64_t ForceFood(CGameData& db, int32_t force) { return SumDistrictField(db, force, DistrictField::food); }

bool IsResearchingTechnique(CGameData& db, int32_t force, int32_t technique) {
    const CForce* f = Force(db, force);
    return f && ForceIsResearchingTechnique(db, *f, technique);
}

// Needs a live unit, whereas IsDevelopingPlan only looks at whether the force names one. The two
// can therefore differ: developing can be true while the target is -1.
int32_t HisakuDevTarget(CGameData& db, int32_t force) {
    const CForce* f = Force(db, force);
    if (!f) return -1;
    const CActionUnit* u = LiveUnit(db, f->Get(ForceField::hisakuDevActionUnit));
    return u ? IdOrNone(u->Get(ActionUnitField::target), ActionUnitField::target) : -1;
}

bool IsDevelopingPlan(CGameData& db, int32_t force) {
    const CForce* f = Force(db, force);
    return f && IdOrNone(f->Get(ForceField::hisakuDevActionUnit), ForceField::hisakuDevActionUnit) != -1;
}

int32_t CoalitionTarget(CGameData& db) {
    return IdOrNone(db.GetProgress(ProgressField::coalitionTarget), ProgressField::coalitionTarget);
}

int32_t Ability(CGameData& db, const CPerson& p, int32_t kind) { return PersonAbility(db, p, kind); }

// Adds the kinds 0-3, the same four that MaxAbility compares.
int32_t AbilitySum(CGameData& db, const CPerson& p) {
    int32_t s = 0;
    for (int32_t k = 0; k < 4; ++k) s += Ability(db, p, k);
    return s;
}

// Starts from kind 0 and not from 0, so the result is always one of the four abilities.
int32_t MaxAbility(CGameData& db, const CPerson& p) {
    int32_t m = Ability(db, p, 0);
    for (int32_t k = 1; k < 4; ++k) m = std::max(m, Ability(db, p, k));
    return m;
}

bool HasSkill(CGameData&, const CPerson& p, int32_t skill) { return p.HasSkill(skill); }

// Ability kind 3 is the base, and the bonus needs plan 7 active, proposed and boosted together.
// With an ability of 80 and P(545) at 10 the result is 90. An officer whose force is missing keeps
// the plain 80.
int32_t NegotiationAbility(CGameData& db, int32_t officer) {
    const CPerson* p = Person(db, officer);
    if (!p) return 0;
    int32_t v = Ability(db, *p, 3);
    const CForce* f = Force(db, p->GetForceId());
    if (f && f->GetActiveHisaku() == 7 && f->Get(ForceField::hisakuProposed) && f->Get(ForceField::hisakuBoosted))
        v += GetAdjustParamValue(545);
    return v;
}

int32_t AffinityBand(CGameData& db, int32_t a, int32_t b) { return GetOfficerAffinityBand(db, a, b); }

int32_t ForceAiLevel(CGameData& db, int32_t force) { return GetForceAiLevel(db, force); }

int32_t DistrictGoldBalance(CGameData& db, int32_t district) {
    const CDistrict* d = District(db, district);
    return d ? Clamp32(d->GetGoldBalance()) : 0;
}

// Walks all cities and adds those assigned to the district, so a valid district without cities
// yields 0. The final 1 selects which city resource is computed.
int32_t DistrictFoodIncome(CGameData& db, int32_t district) {
    if (!District(db, district)) return 0;
    int64_t sum = 0;
    for (int32_t c = 0; c < kCityCount; ++c) {
        const CCity* city = City(db, c);
        if (city && city->Get(CityField::district) == district) sum += CityResourceWithFacilities(db, *city, 1);
    }
    return Clamp32(sum);
}

bool CanAdmitOfficer(CGameData& db, int32_t district, int32_t officer) {
    const CDistrict* d = District(db, district);
    return d && d->CanAdmitOfficer(officer);
}

void SortOfficers(CGameData& db, std::span<int32_t> ids, std::span<const int32_t> keys, std::span<const bool> ascending,
                  int32_t referenceOfficer, int32_t referenceDistrict) {
    // The sort takes its directions as integers, so the flags are copied into a fixed array. Keys
    // beyond 16 are dropped, and a key without a flag of its own gets 0, the same as a false flag.
    std::array<int32_t, 16> directions{};
    const std::size_t n = std::min(keys.size(), directions.size());
    for (std::size_t i = 0; i < n && i < ascending.size(); ++i) directions[i] = ascending[i] ? 1 : 0;
    // The sort references are module state of the sort keys: set for this
    // sort, then put back.
    const SortReferences saved = GetSortState().refs;
    // Both references must be in place before the sort runs, and the old ones must have been saved
    // before the first is overwritten. Otherwise a sort that relied on them earlier would go on
    // with this officer and district.
    SetSortReferencePerson(referenceOfficer);
    SetSortReferenceDistrict(referenceDistrict);
    SortPersonList(db, ids, keys.first(n), std::span<const int32_t>(directions.data(), n));
    GetSortState().refs = saved;
}

}  // namespace NegotiationQuery
