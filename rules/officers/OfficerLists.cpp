/*
 * Answers shared questions about officers and forces: who is available, who advises, who can be
 * won over, who the player is and what an officer is doing. The advisor query chains from force to
 * the ruler's district to its filtered officer list, then scores that list. The player queries
 * build on GetPlayerForce, apart from the district ones, which scan the districts themselves; both
 * scans stop first at the spectator query, the one piece of changeable state kept here. Flags and
 * yes/no answers are often int32_t, and missing records end in -1, 0, null or kNoAdvisor depending
 * on the function.
 */
#include "rules/officers/OfficerLists.h"

#include <array>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "rules/officers/Familiarity.h"
#include "rules/officers/Kinship.h"
#include "rules/core/SharedQueries.h"

namespace {

SpectatorModeQuery g_spectator = nullptr;
// With no query installed the pointer is null, which counts as a playing player.
bool IsSpectator() { return g_spectator && g_spectator(); }

constexpr int32_t kSealPlan = 8;

// The fixed retainers: officer, force A, force B.
constexpr int32_t kFixedRetainers[][3] = {
    {194, 1, 1},  {251, 1, 1},  {165, 2, 2},  {442, 2, 2},  {807, 1, 1},  {405, 6, 1},   {222, 0, 0},
    {116, 2, 2},  {67, 1, 1},   {273, 1, 1},  {83, 2, 2},   {298, 0, 0},  {79, 2, 2},    {196, 1, 0},
    {267, 2, 2},  {107, 2, 2},  {210, 2, 2},  {150, 6, 6},  {413, 6, 6},  {60, 0, 0},    {54, 0, 0},
    {826, 1, 1},  {14, 7, 7},   {11, 7, 7},   {201, 7, 7},  {102, 7, 7},  {422, 0, 0},   {174, 0, 0},
    {87, 7, 7},   {354, 7, 7},  {223, 10, 10}, {228, 1, 1}, {237, 2, 8},  {17, 5, 5},    {399, 5, 5},
    {398, 5, 5},  {437, 30, 5}, {125, 6, 6},  {65, 5, 5},   {302, 2, 2},  {217, 0, 0},   {189, 5, 5},
    {224, 29, 5}, {418, 29, 29}, {12, 29, 29}, {10, 29, 29}, {312, 29, 29}, {138, 29, 29}, {417, 4, 4},
};
static_assert(std::size(kFixedRetainers) == 49);

// An id of -1 becomes 4294967295 through the cast. Callers such as ForcesAreHostile read a null
// result as "no such force".
CForce* ForceOf(CGameData& db, int32_t f) { return db.GetForceElement().GetForce(static_cast<uint32_t>(f)); }
CPerson* PersonOf(CGameData& db, int32_t id) { return db.GetPersonElement().GetPerson(static_cast<uint32_t>(id)); }
CCity* CityOf(CGameData& db, int32_t id) { return db.GetCityElement().GetCity(static_cast<uint32_t>(id)); }

// The command of the action unit the officer is in, -1 when he is in none.
int32_t UnitCommandOf(CGameData& db, const CPerson& p, const CActionUnit** unitOut = nullptr) {
    // unitOut is written only when the place is an action unit, so a caller must set its pointer
    // to null beforehand.
    int32_t index = -1;
    if (ClassifyPlaceCode(p.Get(PersonField::location), &index) != PlaceKind::ActionUnit) return -1;
    const CActionUnit* unit = db.GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(index));
    if (unitOut) *unitOut = unit;
    return unit ? unit->Get(ActionUnitField::command) : -1;
}

bool InArmy(const CPerson& p) { return ClassifyPlaceCode(p.Get(PersonField::location)) == PlaceKind::Army; }

// Appends to out while there is room; returns whether the id was counted.
struct IdWriter {
    std::span<int32_t> out;
    int32_t count = 0;
    void Add(int32_t id) {
        // The count goes on rising after the room runs out: five ids into a span of two write two
        // and leave count at 5. An empty span therefore just counts.
        if (static_cast<std::size_t>(count) < out.size()) out[static_cast<std::size_t>(count)] = id;
        ++count;
    }
};

bool IsNeighbour(const CCity& city, int32_t other) {
    for (int k = 0; k < CityField::neighbours.count; ++k)
        if (city.Get(CityField::neighbours, k) == other) return true;
    return false;
}

}  // namespace

SpectatorModeQuery SetSpectatorModeQuery(SpectatorModeQuery query) {
    SpectatorModeQuery old = g_spectator;
    g_spectator = query;
    // Handing back the previous query lets a caller put it back afterwards.
    return old;
}

int32_t ListCityOfficers(CGameData& db, int32_t cityId, std::span<int32_t> out, int32_t allowKind6,
                         int32_t excludeKinds7And8, int32_t excludeKind3) {
    const CCity* city = CityOf(db, cityId);
    if (!city) return 0;
    IdWriter w{out};
    for (int32_t i = 0; i < city->GetOfficerCount(CityOfficerList::Serving); ++i) {
        const CPerson* p = city->GetOfficer(CityOfficerList::Serving, i);
        if (p && IsOfficerAvailable(db, p->GetId(), allowKind6, excludeKinds7And8, excludeKind3)) w.Add(p->GetId());
    }
    return w.count;
}

int32_t ListDistrictOfficers(CGameData& db, int32_t districtId, int32_t filtered, std::span<int32_t> out) {
    const CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(districtId));
    if (!d) return 0;
    IdWriter w{out};
    for (int32_t c = 0; c < d->GetCityCount(); ++c) {
        const CCity& city = *d->GetCity(c);
        for (int32_t i = 0; i < city.GetOfficerCount(CityOfficerList::Serving); ++i) {
            const CPerson* p = city.GetOfficer(CityOfficerList::Serving, i);
            if (p && (!filtered || IsOfficerAvailable(db, p->GetId(), 0, 0, 0))) w.Add(p->GetId());
        }
    }
    // This is the full total, which can exceed out.size(). Callers must clamp it before reading
    // the span, as ChooseDistrictAdvisor does.
    return w.count;
}

// Scores the available officers of the district against the ruler of its force, who may himself
// stand elsewhere. The score is intelligence less a compatibility penalty, plus 5 each for skill
// 18 and for sworn siblings, with court rank deciding near ties.
int32_t ChooseDistrictAdvisor(CGameData& db, int32_t districtId) {
    const CDistrict* d = db.GetDistrictElement().GetDistrict(static_cast<uint32_t>(districtId));
    const CForce* force = d ? ForceOf(db, d->GetForceId()) : nullptr;
    const CPerson* ruler = force ? PersonOf(db, force->Get(ForceField::ruler)) : nullptr;
    if (!ruler) return kNoAdvisor;
    const int32_t r = ruler->GetId();
    std::array<int32_t, CPersonElement::kCapacity> candidates;  // filled up to n
    const int32_t n = std::min<int32_t>(ListDistrictOfficers(db, districtId, 1, candidates),
                                        static_cast<int32_t>(candidates.size()));
    const int64_t c = GetAdjustParamValue(380);
    // The floor of 1 keeps the division below from dividing by zero.
    const int64_t div = std::max(GetAdjustParamValue(381), 1);
    int32_t best = kNoAdvisor;
    // A candidate must score above 0 to lead at all, and the strict comparison leaves a tie with
    // the one listed earlier.
    int64_t bestScore = 0;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t id = candidates[static_cast<std::size_t>(i)];
        if (id == r) continue;
        // This pairing ends the search at once, whatever the earlier scores, and skips the trait
        // and intimacy tests. Officer 165 must still be among the available candidates.
        if (r == 237 && id == 165) return 165;
        const CPerson* p = PersonOf(db, id);
        if (!p || p->Get(PersonField::trait56) == 15) continue;
        const int64_t e = p->GetCompatibilityDistance(*ruler) / div;
        // The penalty is capped at c. With intelligence 90, distance 40, div 10 and c 5, it is
        // min(5, 4) = 4 and leaves 86.
        int64_t s = p->GetIntelligence() - std::min(c, e);
        if (p->HasSkill(18)) s += 5;
        if (ruler->IsSwornSiblingOf(id)) s += 5;
        // The scaling makes one point of score outweigh any rank, since 82 - rank stays between
        // -45 and 82. A score of 86 with rank 12 ends as 86000 + 70 = 86070.
        s *= 1000;
        // The low byte is read as signed, so a stored 255 becomes -1 and earns no rank bonus.
        const int32_t rank = static_cast<int8_t>(static_cast<uint8_t>(p->Get(PersonField::courtRank)));
        if (rank >= 0) s += 82 - rank;
        // A candidate who speaks to the ruler as kin or intimate is no advisor
        // (asked only of one who would lead).
        if (s > bestScore && !AreOfficersIntimate(db, id, r)) {
            bestScore = s;
            best = id;
        }
    }
    return best;
}

int32_t GetForceRulerDistrictId(CGameData& db, int32_t forceId) {
    const CForce* force = ForceOf(db, forceId);
    if (!force) return -1;
    const int32_t ruler = force->Get(ForceField::ruler);
    for (int32_t i = 0; i < force->GetDistrictCount(); ++i) {
        const CDistrict* d = force->GetDistricts()[i];
        if (d && d->Get(DistrictField::viceroy) == ruler) return d->GetId();
    }
    return -1;
}

// Each failing step gives kNoAdvisor (1350), not -1, so callers must compare with that constant.
int32_t GetForceAdvisorId(CGameData& db, int32_t forceId) {
    if (!ForceOf(db, forceId)) return kNoAdvisor;
    const int32_t d = GetForceRulerDistrictId(db, forceId);
    if (d < 0) return kNoAdvisor;
    return ChooseDistrictAdvisor(db, d);
}

int32_t IsFixedRetainerOf(CGameData& db, int32_t force, int32_t officer) {
    // The mode test comes first, so in mode 1 even officer -1 gets 0; in other modes -1 counts as
    // bound to whatever force is asked about.
    if (db.GetProgress(ProgressField::progressMode) == 1) return 0;
    if (officer == -1) return 1;
    // Either force of a row will do: {405, 6, 1} answers 1 for forces 6 and 1, and 0 for force 2.
    for (const auto& row : kFixedRetainers)
        if (row[0] == officer && (row[1] == -1 || row[1] == force || row[2] == force)) return 1;
    return 0;
}

bool IsForceSealed(CGameData& db, int32_t forceId) {
    const CForce* force = ForceOf(db, forceId);
    if (!force || force->GetActiveHisaku() == kSealPlan) return false;
    for (int32_t f = 0; f < kForceCount; ++f) {
        if (f == forceId) continue;
        const CForce* other = ForceOf(db, f);
        // Both halves are needed: the other force must be running plan 8 and must name this force
        // as its target.
        if (other && other->GetActiveHisaku() == kSealPlan &&
            other->GetState(ForceStateField::hisakuTargetForce) == forceId)
            return true;
    }
    return false;
}

int32_t ClassifyForceStance(CGameData& db, int32_t forceId, int32_t ignorePolicy) {
    const CForce* force = ForceOf(db, forceId);
    if (!force) return 4;
    // A force's own running plan hides a seal, so a sealed force with a plan reports 2. With
    // ignorePolicy set the same force can report 3.
    if (!ignorePolicy && force->GetActiveHisaku() != -1) return 2;
    return IsForceSealed(db, forceId) ? 3 : 0;
}

CForce* GetPlayerForce(CGameData& db) {
    if (IsSpectator()) return nullptr;
    for (uint32_t f = 0; f < CForceElement::kCapacity; ++f) {
        CForce* force = db.GetForceElement().GetForce(f);
        if (force && force->Get(ForceField::isPlayer)) return force;
    }
    return nullptr;
}

int32_t GetPlayerForceId(CGameData& db) {
    const CForce* f = GetPlayerForce(db);
    return f ? f->GetId() : -1;
}

CDistrict* GetPlayerDistrict(CGameData& db) {
    if (IsSpectator()) return nullptr;
    for (uint32_t d = 0; d < CDistrictElement::kCapacity; ++d) {
        CDistrict* district = db.GetDistrictElement().GetDistrict(d);
        // The first district that passes IsRulerDistrict wins; the player's force is not looked up
        // here.
        if (district && district->IsRulerDistrict()) return district;
    }
    return nullptr;
}

int32_t GetPlayerDistrictId(CGameData& db) {
    const CDistrict* d = GetPlayerDistrict(db);
    return d ? d->GetId() : -1;
}

CPerson* GetPlayerRuler(CGameData& db) {
    const CForce* f = GetPlayerForce(db);
    return f ? PersonOf(db, f->Get(ForceField::ruler)) : nullptr;
}

int32_t GetPlayerRulerId(CGameData& db) {
    const CPerson* p = GetPlayerRuler(db);
    return p ? p->GetId() : -1;
}

int32_t GetPlayerCityId(CGameData& db) {
    const CPerson* p = GetPlayerRuler(db);
    // This is the city tied to the ruler's person, so it can change as he moves.
    return p ? p->GetCityId() : -1;
}

int32_t ForcesAreHostile(CGameData& db, int32_t a, int32_t b) {
    // The record of b is asked first, and a is asked only when b has none. When both exist, b's
    // view alone decides.
    if (const CForce* fb = ForceOf(db, b)) return fb->CanTargetForce(a) ? 1 : 0;
    if (const CForce* fa = ForceOf(db, a)) return fa->CanTargetForce(b) ? 1 : 0;
    return 0;
}

// Gathers candidates in three stages (free, prisoners, serving) and filters them at the end, so
// out keeps that order and an officer found twice keeps his first place. The plan tested
// throughout is that of the force holding the city, not that of againstForce.
int32_t CollectDistrictCityOfficers(CGameData& db, int32_t cityId, std::span<int32_t> out, int32_t againstForce,
                                    int32_t withNeighbours, int32_t widen, int32_t treatyCheck) {
    const CCity* city = CityOf(db, cityId);
    if (!city) return 0;
    const int32_t f = city->GetForceId();
    const CForce* force = ForceOf(db, f);
    if (!force) return 0;
    const int32_t plan = force->GetActiveHisaku();
    // Officers 1300-1499 get their own flags too (each is listed once).
    std::array<bool, CPersonElement::kCapacity> taken{};
    std::array<int32_t, CPersonElement::kCapacity> found;  // each id at most once
    std::size_t foundCount = 0;
    auto addList = [&](const CCity& c, CityOfficerList list, bool servingOnly) {
        for (int32_t i = 0; i < c.GetOfficerCount(list); ++i) {
            const CPerson* p = c.GetOfficer(list, i);
            if (!p) continue;
            const int32_t id = p->GetId();
            // The range and taken tests also bound found: an id enters at most once, so foundCount
            // cannot pass the array's size.
            if (id < 0 || id >= static_cast<int32_t>(taken.size()) || taken[static_cast<std::size_t>(id)]) continue;
            if (servingOnly && (!p->IsServing() || p->IsRuler() || InArmy(*p))) continue;
            taken[static_cast<std::size_t>(id)] = true;
            found[foundCount++] = id;
        }
    };
    // 1. Free officers.
    if (!widen)
        for (int32_t i = 0; i < kCityCount; ++i) {
            // Plan 0 opens the free officers of every city; otherwise the search covers this city
            // and, on request, its neighbours.
            const bool take = i == cityId || plan == 0 || (withNeighbours && plan != 0 && IsNeighbour(*city, i));
            if (take) addList(*CityOf(db, i), CityOfficerList::Free, false);
        }
    // 2. Prisoners.
    for (int32_t i = 0; i < kCityCount; ++i) {
        const bool take = i == cityId || (withNeighbours && IsNeighbour(*city, i)) || (widen && plan == 1);
        if (!take) continue;
        const CCity& c = *CityOf(db, i);
        // The city itself skips these tests. For others, widen demands that the city's holder is
        // againstForce, and withNeighbours demands that both cities share one holder.
        if (i != cityId) {
            if (widen && f != againstForce) continue;
            if (withNeighbours && c.GetForceId() != f) continue;
        }
        addList(c, CityOfficerList::Prisoners, false);
    }
    // 3. Serving officers of forces without a treaty with F.
    for (int32_t i = 0; i < kCityCount; ++i) {
        const CCity* c = CityOf(db, i);
        if (!c) continue;
        // Plan 0, or plan 1 with widen, lifts the neighbour limit for serving officers.
        const bool any = plan == 0 || (plan == 1 && widen);
        if (!any && !IsNeighbour(*city, i)) continue;
        const CForce* holder = ForceOf(db, c->GetForceId());
        if (!holder || !holder->CanTargetForce(f)) continue;
        addList(*c, CityOfficerList::Serving, true);
    }
    // 4. Out.
    IdWriter w{out};
    // With againstForce -1 the exclusion test is skipped and everyone found is listed.
    for (const int32_t id : std::span<const int32_t>(found.data(), foundCount))
        if (againstForce == -1 || !IsExcludedCandidate(db, id, againstForce, widen, treatyCheck)) w.Add(id);
    // Unlike the two listers above, this returns the number written, never more than the span
    // holds.
    return std::min<int32_t>(w.count, static_cast<int32_t>(out.size()));
}

// Returns 1 to drop the officer and 0 to keep him. The tests run from his record through the
// widened conditions to kinship, loyalty and his own force.
int32_t IsExcludedCandidate(CGameData& db, int32_t officer, int32_t forceId, int32_t widen, int32_t treatyCheck) {
    const CPerson* p = PersonOf(db, officer);
    if (!p) return 1;
    const int32_t s = p->GetForceId();
    const CForce* own = ForceOf(db, s);
    // An officer without a force is kept at once, before honour, kinship or loyalty is looked at.
    if (!own) return 0;
    const CPerson* ruler = PersonOf(db, own->Get(ForceField::ruler));
    if (widen) {
        const CForce* force = ForceOf(db, forceId);
        if (!force) return 1;
        if (treatyCheck) {
            // With treatyCheck his force must both be able to target forceId and border it.
            // Without it, his force must be the one that forceId's state names as its plan target.
            if (!own->CanTargetForce(forceId) || !own->BordersForce(forceId)) return 1;
        } else if (force->GetState(ForceStateField::hisakuTargetForce) != s) {
            return 1;
        }
        if (p->Get(PersonField::honour) >= GetAdjustParamValue(451)) return 1;
        // Two officers without a bloodline are no kin.
        if (ruler && !p->IsNone(PersonField::bloodline) &&
            p->Get(PersonField::bloodline) == ruler->Get(PersonField::bloodline))
            return 1;
    }
    if (ruler && ruler->GetId() == officer) return 1;
    if (ruler) {
        const int32_t k = GetOfficerKinship(db, ruler->GetId(), officer, 0);
        // Only kinship values 2 to 4 with his ruler exclude him; lower and higher ones go on to
        // the next test.
        if (k >= 2 && k <= 4) return 1;
    }
    // Full loyalty protects only a serving officer in the normal search. A prisoner with loyalty
    // 100 passes on, and so does anyone under widen.
    if (p->Get(PersonField::loyalty) >= 100 && !widen && p->IsServing()) return 1;
    return s == forceId ? 1 : 0;
}

int32_t DescribeOfficerActivity(CGameData& db, int32_t officer, OfficerActivity& out) {
    const CPerson* p = PersonOf(db, officer);
    if (!p) return 0;
    // targetKind is left as the caller had it here, and the 0 returned marks the officer as having
    // no activity.
    if (p->GetForceId() < 0 && !p->IsPrisoner()) {
        out.command = -1;
        out.target = -1;
        out.byteValue = -1;
        return 0;
    }
    int32_t index = -1;
    const PlaceKind kind = ClassifyPlaceCode(p->Get(PersonField::location), &index);
    if (kind == PlaceKind::Army) {
        // Without an army record nothing is written although the result is 1, so the caller should
        // set out beforehand.
        if (const CGunzei* army = db.GetGunzeiElement().GetGunzei(static_cast<uint32_t>(index))) {
            out.command = 14;
            out.targetKind = 1;
            out.target = army->Get(GunzeiField::targetCityId);
            out.byteValue = 255;
        }
        return 1;
    }
    const CActionUnit* unit = nullptr;
    // UnitCommandOf fills unit as a side effect of this test. An officer in neither army nor unit
    // gets the "none" values, while a unit place without a usable command leaves out unchanged.
    if (kind != PlaceKind::ActionUnit || UnitCommandOf(db, *p, &unit) < 0 || !unit) {
        if (kind != PlaceKind::ActionUnit) {
            out.command = -1;
            out.targetKind = 7;
            out.target = 65535;
            out.byteValue = 255;
        }
        return 1;
    }
    const int32_t k = unit->Get(ActionUnitField::command);
    const int32_t target = unit->Get(ActionUnitField::target);
    const int32_t turns = unit->Get(ActionUnitField::turnsLeft);
    // Writes all four fields together, so a known command leaves no stale value from an earlier
    // call.
    auto set = [&](int32_t kindCode, int32_t t, int32_t b) {
        out.command = k;
        out.targetKind = kindCode;
        out.target = t;
        out.byteValue = b;
    };
    switch (k) {
        case 0: case 1: case 2: case 4: case 7: case 9: set(7, 65535, 255); break;
        case 3: set(3, target, turns); break;
        case 5: set(4, target, turns); break;
        case 6: set(5, target, turns); break;
        // Command 8 has a target but reports 255 in place of the unit's remaining turns.
        case 8: set(2, target, 255); break;
        case 10: set(0, target, turns); break;
        case 11: case 12: case 13: set(1, target, turns); break;
        default: break;  // nothing written
    }
    return 1;
}

// Must run before code that relies on these two hooks. The lambdas capture nothing, and the second
// takes the database from the city it is given.
void InstallOfficerListRules() {
    RuleHooks& hooks = GetRuleHooks();
    hooks.playerForceId = [](CGameData& db) { return GetPlayerForceId(db); };
    hooks.listCityOfficers = [](const CCity& city, std::span<int32_t> out, int32_t allowKind6, int32_t excludeKinds7And8,
                                int32_t excludeKind3) {
        return ListCityOfficers(city.Db(), city.GetId(), out, allowKind6, excludeKinds7And8, excludeKind3);
    };
}
