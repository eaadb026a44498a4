/*
 * Resets a force's records and maintains three things derived from them: its short sorted list of
 * secret plans, its list of districts and the blocks that record which forces run a plan against
 * it. The district list is a cache of the districts' own force fields, so methods that use it
 * first complete any deferred rebuild. The plan blocks start from the source: each force stores
 * its running plan and its target, and the target's block collects the sources. The closing checks
 * answer from stored treaty months and from the city collection whether another force can be
 * targeted or shares a border.
 */
#include "data/records/Force.h"

#include <algorithm>

#include "data/GameData.h"

namespace {
constexpr int32_t kNoPlan = -1;

// The executed plan of a force as stored (127 reads as -1).
int32_t StoredActivePlan(const CForce& f) {
    // Reads the plan as recorded, even while plan 8 suppresses it. GetActiveHisaku adds that
    // suppression from the effect blocks, so code that builds those blocks must start from this
    // value instead.
    const int32_t p = f.Get(ForceField::activeHisaku);
    return p == FieldNoneValue(ForceField::activeHisaku) ? kNoPlan : p;
}
}  // namespace

// --- setters ------------------------------------------------------------------------

void CForce::SetRelationValue(int32_t value, int32_t i) {
    if (i < 0 || i >= kForceCount) return;
    Set(ForceField::relation, value < 0 ? -1 : std::min(value, 100), i);
}

// Partial reset: id, colour, credit and techLimits stay in the main record, and hisakuTargetForce
// is among the state fields left alone. A leftover target has no effect, because AddHisakuSource
// rejects a source without a running plan. The runTime_ entries are not touched either.
void CForce::Clear() {
    Set(ForceField::ruler, -1);
    Set(ForceField::isPlayer, 0);
    Set(ForceField::kingdom, -1);
    for (int i = 0; i < ForceField::techLevels.count; ++i) Set(ForceField::techLevels, 0, i);
    Set(ForceField::researchActionUnit, -1);
    Set(ForceField::hisakuDevActionUnit, -1);
    for (int i = 0; i < ForceField::secretPlans.count; ++i) Set(ForceField::secretPlans, -1, i);
    Set(ForceField::activeHisaku, -1);
    Set(ForceField::hisakuTurns, 0);
    Set(ForceField::hisakuProposed, 0);
    Set(ForceField::hisakuBoosted, 0);
    for (int i = 0; i < kForceCount; ++i) {
        Set(ForceField::relation, -1, i);
        Set(ForceField::allianceMonths, 0, i);
        Set(ForceField::ceasefireMonths, 0, i);
    }
    SetState(ForceStateField::requestForce, -1);
    SetState(ForceStateField::requestMonths, 0);
    SetState(ForceStateField::inCoalition, 0);
    SetState(ForceStateField::infamyMonths, 0);
    SetState(ForceStateField::diplomacyLockMonths, 0);
    SetState(ForceStateField::goal, 0);
    SetState(ForceStateField::goalForce, -1);
    for (int i = 0; i < ForceStateField::cityPerForce.count; ++i) SetState(ForceStateField::cityPerForce, -1, i);
    ClearDistricts();
    ClearHisakuEffects();
}

// Entries 0, 3 and 4 keep their values here; the constructor sets entry 0 itself.
void CForce::InitRunTimeState() {
    runTime_[1] = -1;
    runTime_[2] = -1;
    runTime_[5] = 0;
    runTime_[6] = 0;
}

// --- developed secret plans ------------------------------------------------------------

bool CForce::AddSecretPlan(int32_t plan) {
    // Takes the first empty slot, which may lie between two used ones. With 3, -1, 9 stored,
    // adding 12 gives 3, 12, 9 and the sort makes it 3, 9, 12. With no empty slot the result is
    // false.
    bool added = false;
    for (int i = 0; i < ForceField::secretPlans.count; ++i) {
        if (Get(ForceField::secretPlans, i) == -1) {
            Set(ForceField::secretPlans, plan, i);  // -1 stays -1, 0 or below 0, above 58 gives 59
            added = true;
            break;
        }
    }
    SortSecretPlans();
    return added;
}

bool CForce::RemoveSecretPlan(int32_t plan) {
    bool removed = false;
    for (int i = 0; i < ForceField::secretPlans.count; ++i) {
        if (Get(ForceField::secretPlans, i) == plan) {
            // Only the first match is emptied and the gap may remain: removing 5 from 3, 5, 9
            // leaves 3, -1, 9, since the sort does not carry values across an empty slot.
            Set(ForceField::secretPlans, -1, i);
            removed = true;
            break;
        }
    }
    SortSecretPlans();
    return removed;
}

void CForce::SortSecretPlans() {
    // A pass over neighbouring slots; after a swap it starts again from slot 0.
    // An empty slot is never moved forward.
    for (int i = 0; i + 1 < ForceField::secretPlans.count;) {
        const int32_t a = Get(ForceField::secretPlans, i);
        const int32_t b = Get(ForceField::secretPlans, i + 1);
        // Without the -1 test an empty slot would count as the smallest value and drift to the
        // front. Each swap puts one pair in order, so restarting from slot 0 still comes to an
        // end.
        if (a > b && b != -1) {
            Set(ForceField::secretPlans, b, i);
            Set(ForceField::secretPlans, a, i + 1);
            i = 0;
        } else {
            ++i;
        }
    }
}

int32_t CForce::CountSecretPlans() const {
    int32_t n = 0;
    for (int i = 0; i < ForceField::secretPlans.count; ++i)
        if (Get(ForceField::secretPlans, i) != -1) ++n;
    return n;
}

bool CForce::HasSecretPlan(int32_t plan) const {
    for (int i = 0; i < ForceField::secretPlans.count; ++i)
        if (Get(ForceField::secretPlans, i) == plan) return true;
    return false;
}

// --- districts ----------------------------------------------------------------------------

void CForce::ClearDistricts() {
    // Dropping the flag cancels a pending rebuild. It also lets RebuildDistricts, which starts
    // here, call PutRulerDistrictFirst without that method starting the rebuild again.
    districtsStale_ = false;
    districts_.fill(nullptr);
    districtCount_ = 0;
}

void CForce::AddDistrict(int32_t districtId) {
    // Settle before changing the list: a rebuild made afterwards would start from an empty list
    // and discard the change.
    SettleDistricts();
    CDistrict* d = Db().GetDistrictElement().GetDistrict(static_cast<uint32_t>(districtId));
    const auto end = districts_.begin() + districtCount_;
    // An unknown district, a duplicate or a fifth district leaves the entries as they are. The
    // array has one element more than the capacity, so a full list still ends in null.
    if (d && districtCount_ < kForceDistrictCapacity && std::find(districts_.begin(), end, d) == end)
        districts_[static_cast<std::size_t>(districtCount_++)] = d;
    PutRulerDistrictFirst();
}

// Changes the list only. The district's own force field is not written, so a later rebuild lists
// the district again if that field still names this force.
void CForce::RemoveDistrict(int32_t districtId) {
    SettleDistricts();
    const CDistrict* d = Db().GetDistrictElement().GetDistrict(static_cast<uint32_t>(districtId));
    for (int32_t i = 0; d && i < districtCount_; ++i) {
        if (districts_[static_cast<std::size_t>(i)] != d) continue;
        for (int32_t j = i; j + 1 < districtCount_; ++j)
            districts_[static_cast<std::size_t>(j)] = districts_[static_cast<std::size_t>(j + 1)];
        districts_[static_cast<std::size_t>(--districtCount_)] = nullptr;
        break;
    }
    PutRulerDistrictFirst();
}

// Returns the position where the ruler's district was found before the swap, or the list length
// when there is none. For A, B, C with the ruler heading C, the list becomes C, B, A and the
// result is 2.
int32_t CForce::PutRulerDistrictFirst() {
    SettleDistricts();
    const int32_t ruler = Get(ForceField::ruler);
    int32_t i = 0;
    for (; i < kForceDistrictCapacity; ++i) {
        CDistrict* d = districts_[static_cast<std::size_t>(i)];
        if (!d) break;
        if (d->Get(DistrictField::viceroy) == ruler) {
            if (i != 0) std::swap(districts_[0], districts_[static_cast<std::size_t>(i)]);
            break;
        }
    }
    return i;
}

void CForce::RebuildDistricts() {
    ClearDistricts();
    const int32_t me = GetId();
    CDistrictElement& districts = Db().GetDistrictElement();
    // The force's districts in id order with the ruler's moved to the front:
    // the order adding them one at a time gives (the first district the ruler
    // heads is swapped to the front when it joins, and stays there).
    for (uint32_t d = 0; d < CDistrictElement::kCapacity && districtCount_ < kForceDistrictCapacity; ++d) {
        // The force first: it rules out most districts without the validity call.
        CDistrict* district = districts.GetDistrict(d);
        // The scan stops at four districts, so lower ids win if more name this force.
        if (district && district->Get(DistrictField::force) == me && district->IsValid())
            districts_[static_cast<std::size_t>(districtCount_++)] = district;
    }
    PutRulerDistrictFirst();
}

// Finds the cities through their own district field, not through the district's city list, so it
// does not depend on that list being up to date.
void CForce::RefreshRouteDistances() {
    SettleDistricts();
    CGameData& db = Db();
    for (int32_t i = 0; i < districtCount_; ++i) {
        const int32_t d = districts_[static_cast<std::size_t>(i)]->Get(DistrictField::id);
        for (uint32_t c = 0; c < CCityElement::kCapacity; ++c) {
            CCity* city = db.GetCityElement().GetCity(c);
            if (city && city->Get(CityField::district) == d) city->RefreshRouteDistances();
        }
    }
}

// --- secret plans in force ---------------------------------------------------------------------

void CForce::ClearHisakuEffects() { hisakuEffects_.fill(HisakuEffect{}); }

void CForce::AddHisakuSource(int32_t sourceForceId) {
    CGameData& db = Db();
    const CForce* s = db.GetForceElement().GetForce(static_cast<uint32_t>(sourceForceId));
    // A source counts only while its stored target is this force, so calling this for an unrelated
    // force changes nothing.
    if (!s || s->GetState(ForceStateField::hisakuTargetForce) != GetId()) return;
    const int32_t p = StoredActivePlan(*s);
    if (p < 0 || p >= kHisakuCount || !db.GetHisakuElement().GetHisaku(static_cast<uint32_t>(p))) return;
    HisakuEffect& e = hisakuEffects_[static_cast<std::size_t>(p)];
    // Sets every bit, so one boosted source keeps the mark non-zero whatever the later sources
    // are.
    if (s->Get(ForceField::hisakuBoosted)) e.boosted |= -1;
    const int32_t sid = s->GetId();
    const auto end = e.sources.begin() + e.sourceCount;
    if (std::find(e.sources.begin(), end, sid) == end && e.sourceCount < kForceCount)
        e.sources[static_cast<std::size_t>(e.sourceCount++)] = sid;
    // Sources with 3 and 7 turns left give 7. The value only grows here; ClearHisakuEffects brings
    // it back to 0.
    e.longestTurns = std::max(e.longestTurns, s->Get(ForceField::hisakuTurns));
}

bool CForce::IsUnderHisaku(int32_t plan, HisakuEffect* out) const {
    if (plan < 0 || plan >= kHisakuCount || !Db().GetHisakuElement().GetHisaku(static_cast<uint32_t>(plan)))
        return false;
    const HisakuEffect& e = hisakuEffects_[static_cast<std::size_t>(plan)];
    // The caller gets a copy even when no force applies the plan; for a plan that does not exist,
    // out is left unwritten.
    if (out) *out = e;
    return e.sourceCount > 0;
}

int32_t CForce::GetActiveHisaku() const {
    const int32_t p = StoredActivePlan(*this);
    if (p == kNoPlan) return kNoPlan;
    // Relies on the effect blocks, so the answer is current only after RebuildHisakuEffects has
    // followed a change of plans.
    if (IsUnderHisaku(8)) return kNoPlan;  // sealed
    return p;
}

void CForceElement::RebuildHisakuEffects() {
    for (auto& f : objects_) f.ClearHisakuEffects();
    // Targets of plan 8 are collected first, so the result does not depend on force order. If
    // force 9 runs plan 8 against force 5, and force 5 runs plan 12 against force 2, plan 12 must
    // be skipped although force 5 comes up before force 9.
    std::array<bool, kForceCount> sealed{};
    for (const auto& s : objects_) {
        if (StoredActivePlan(s) != 8) continue;
        const int32_t t = s.GetState(ForceStateField::hisakuTargetForce);
        // The range test keeps the stored value for no target from being used as an index.
        if (t >= 0 && t < kForceCount) sealed[static_cast<std::size_t>(t)] = true;
    }
    for (uint32_t i = 0; i < kCapacity; ++i) {
        const CForce& s = objects_[i];
        const int32_t p = StoredActivePlan(s);
        if (p == kNoPlan) continue;
        // Plan 8 itself is exempt from sealing; the test on the target below decides whether it
        // takes effect.
        if (p != 8 && sealed[i]) continue;
        CForce* target = GetForce(static_cast<uint32_t>(s.GetState(ForceStateField::hisakuTargetForce)));
        if (!target) continue;
        // A force running plan 8 cannot be sealed. When two forces aim it at each other, neither
        // gets an effect entry.
        if (p == 8 && StoredActivePlan(*target) == 8) continue;
        target->AddHisakuSource(static_cast<int32_t>(i));
    }
}

// --- treaties and borders ---------------------------------------------------------------------

bool CForce::CanTargetForce(int32_t other) const {
    // Reads only this force's treaty months. An id outside 0 to 39 has no entries there and
    // passes.
    if (other == GetId()) return false;
    if (other >= 0 && other < kForceCount &&
        (Get(ForceField::allianceMonths, other) > 0 || Get(ForceField::ceasefireMonths, other) > 0))
        return false;
    return true;
}

bool CForce::BordersForce(int32_t other) const {
    if (other < 0 || other >= kForceCount) return false;
    const int32_t me = GetId();
    CCityElement& cities = Db().GetCityElement();
    for (uint32_t c = 0; c < CCityElement::kCapacity; ++c) {
        const CCity* city = cities.GetCity(c);
        // One bordering city is enough, so the scan ends at the first; ownership is compared
        // before the city's own border test runs.
        if (city && city->GetForceId() == me && city->BordersForce(other)) return true;
    }
    return false;
}
