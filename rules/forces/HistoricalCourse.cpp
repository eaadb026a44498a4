/*
 * Decides whether a game still follows the historical course, and answers smaller rule questions
 * about sorties, neighbouring forces, technologies, action units and treaty months. The course
 * test reads event words, the date, city counts and certain rulers, and gives up the course at the
 * first condition that fails. Most functions look records up by id in the game data and return a
 * neutral value when one is missing. Two file-wide hooks, for ordering technologies and hiding the
 * balloon, are installed from outside and stay null until then.
 */
#include "rules/forces/HistoricalCourse.h"

#include <algorithm>
#include <array>
#include <vector>

#include "data/AdjustParam.h"
#include "data/GameData.h"
#include "data/RuleHooks.h"
#include "rules/core/RuleRequest.h"
#include "rules/core/SharedQueries.h"

namespace {

int32_t P(int index) { return GetAdjustParamValue(index); }

TechniqueOrderFunction g_techniqueOrder = nullptr;
BalloonHideFunction g_balloonHide = nullptr;

bool EventSet(CGameData& db, int32_t index) { return GetEventWord(db, index) != 0; }

// Missing, or not the ruler of a force.
bool NotRuler(CGameData& db, int32_t officer) {
    const CPerson* p = FindPerson(db, officer);
    return !p || !p->IsRuler();
}
// Missing, or not an officer of the force.
bool NotOfForce(CGameData& db, int32_t officer, int32_t force) {
    const CPerson* p = FindPerson(db, officer);
    return !p || p->GetForceId() != force;
}
// A missing force counts as not player-controlled, so it cannot lift the restraints through this
// test.
bool PlayerControlled(CGameData& db, int32_t force) {
    const CForce* f = FindForce(db, force);
    return f && f->Get(ForceField::isPlayer) != 0;
}
// The city of the officer named in the progress record exists and force 29 does not hold it.
bool ProgressCityOutsideForce29(CGameData& db) {
    const CPerson* p = FindPerson(db, db.GetProgress(ProgressField::emperor));
    if (!p || p->IsDead()) return false;
    const CCity* c = p->GetCity();
    return c && c->GetForceId() != 29;
}

}  // namespace

// Event words lie 4 bytes apart, so event 11 is read at byte 44. A bad index or missing save data
// gives 0, which EventSet takes as "not happened yet".
int32_t GetEventWord(CGameData& db, int32_t index) {
    if (index < 0 || index >= 200) return 0;
    const CEventSaveData* e = db.GetEventSaveDataElement().GetEventSaveData();
    if (!e) return 0;
    return static_cast<int32_t>(LoadWordLE(e->Record() + static_cast<std::size_t>(index) * 4u));
}

// The stored month counts from 0, hence the + 1: for year 190, month 9 the test turns true when
// the stored month is 8. A later year passes whatever its month.
int32_t HasDateReached(CGameData& db, int32_t year, int32_t month) {
    const int32_t y = db.GetCurrentYear();
    if (y > year) return 1;
    return y == year && db.GetCurrentMonth() + 1 >= month ? 1 : 0;
}

// Returns 1 at the first sign that history has been left. Events act as stage markers: each block
// applies only between the event that opens its stage and the one that closes it.
// skipStrengthTests leaves out just the force count and the city comparison.
int32_t AreHistoricalRestraintsLifted(CGameData& db, int32_t skipStrengthTests) {
    if (db.GetProgress(ProgressField::progressMode) == 1) return 1;
    if (!skipStrengthTests) {
        int32_t forces = 0, player = 0, computer = 0;
        // Player and computer maxima are kept apart, because the test below compares the largest
        // player force with the largest computer force, not the totals.
        for (int32_t f = 0; f < kForceCount; ++f) {
            const CForce* force = FindForce(db, f);
            if (!force) continue;
            ++forces;
            const int32_t cities = CountForceCities(db, f);
            if (force->Get(ForceField::isPlayer) != 0) player = std::max(player, cities);
            else computer = std::max(computer, cities);
        }
        if (forces <= P(128)) return 1;
        // The AI setting of the game (word 0 bits 16-18).
        const int32_t setting = db.GetProgress(ProgressField::difficulty);
        // Setting 0 turns this test off. Setting 1 asks the player only to equal the largest
        // computer force, other settings to lead it by P130; P129 is the floor in both cases. With
        // computer 8 and P130 at 3, the player needs 11 cities, or P129 if that is higher.
        if (setting != 0) {
            const int64_t e = setting == 1 ? 0 : P(130);
            if (player >= std::max<int64_t>(P(129), computer + e)) return 1;
        }
    }
    if (!EventSet(db, 11)) {
        if (HasDateReached(db, P(131), 1)) return 1;
        if (PlayerControlled(db, 28)) return 1;
        if (ProgressCityOutsideForce29(db)) return 1;
        if (NotRuler(db, 64)) return 1;
    }
    // This stage runs from event 11 until event 13 and depends on the listed officers still ruling
    // or serving their forces.
    if (EventSet(db, 11) && !EventSet(db, 13)) {
        if (HasDateReached(db, 190, 9)) return 1;
        if (PlayerControlled(db, 29) || PlayerControlled(db, 30)) return 1;
        if (ProgressCityOutsideForce29(db)) return 1;
        if (NotRuler(db, 64) || NotRuler(db, 301)) return 1;
        if (NotOfForce(db, 224, 29) || NotOfForce(db, 437, 30) || NotOfForce(db, 398, 5)) return 1;
    }
    struct Milestone {
        int32_t event, year, month;
    };
    // Latest dates for the events: if event 14 is still unset in January 191, the course is given
    // up. Once an event is set, its date no longer matters.
    static constexpr Milestone kMilestones[] = {{14, 191, 1},  {23, 193, 1},  {24, 194, 1}, {30, 197, 1},
                                                {38, 201, 1},  {47, 208, 10}, {57, 210, 1}};
    for (const Milestone& m : kMilestones)
        if (!EventSet(db, m.event) && HasDateReached(db, m.year, m.month)) return 1;
    if (EventSet(db, 14) && !EventSet(db, 56) && NotRuler(db, 224)) return 1;
    if (EventSet(db, 11) && !EventSet(db, 56) && NotRuler(db, 417)) return 1;
    return db.GetCurrentYear() >= P(132) ? 1 : 0;
}

int32_t IsEvent38WindowOpen(CGameData& db) {
    return db.GetProgress(ProgressField::progressMode) != 1 && EventSet(db, 38) && !EventSet(db, 40) &&
                   HasDateReached(db, 201, 6) == 0
               ? 1
               : 0;
}

// The garrison must cover the maximum troops of up to six officers plus a margin, and those
// officers must have enough room below 30000 to take that margin.
int32_t HasTroopsForSortie(CGameData& db, int32_t cityId, int32_t troops, int32_t strictMode, int32_t noGrowth) {
    const CCity* city = FindCity(db, cityId);
    if (!city) return 0;
    int64_t need = strictMode ? P(1163) : (noGrowth ? 0 : P(800));
    int64_t reserve = 0, growth = 0;
    struct Entry {
        int32_t id, troops;
    };
    std::vector<Entry> officers;
    const int32_t count = city->GetOfficerCount(CityOfficerList::Serving);
    for (int32_t i = 0; i < count; ++i)
        if (const CPerson* p = city->GetOfficer(CityOfficerList::Serving, i))
            officers.push_back({p->GetId(), PersonMaxTroops(db, *p)});
    // Most troops first (a negative value counts as none, the largest), then id.
    auto key = [](const Entry& e) { return e.troops < 0 ? INT32_MAX : e.troops; };
    std::stable_sort(officers.begin(), officers.end(), [&](const Entry& a, const Entry& b) {
        if (key(a) != key(b)) return key(a) > key(b);
        return a.id < b.id;
    });
    // The last officer in the order is left out, and at most six are taken. With maxima 5000, 4000
    // and 3000, two count and the reserve is 9000. An empty city gives -1, so the loop does not
    // run.
    const int32_t take = std::min<int32_t>(static_cast<int32_t>(officers.size()) - 1, 6);
    for (int32_t i = 0; i < take; ++i) {
        const int64_t m = officers[static_cast<std::size_t>(i)].troops;
        reserve += m;
        if (strictMode) {
            // In strict mode the margin grows with each officer while growth takes his whole room;
            // otherwise the margin is fixed and each officer's growth is capped at P794.
            if (!noGrowth) need += std::min<int64_t>(P(794), 30000 - m);
            growth += 30000 - m;
        } else if (!noGrowth) {
            growth += std::min<int64_t>(P(794), 30000 - m);
        }
    }
    // With noGrowth outside strict mode both sides are 0, so only the reserve decides.
    if (growth < need) return 0;
    return troops >= need + reserve ? 1 : 0;
}

// The result is delivered through out and outCount; the return value is always 0. A missing force
// gives a count of 0.
int32_t ListNeighbourForces(CGameData& db, int32_t force, std::span<int32_t, 40> out, int32_t* outCount,
                            int32_t onlyTargets) {
    int32_t n = 0;
    const CForce* self = FindForce(db, force);
    if (self) {
        std::array<int32_t, 40> cities{};
        const int32_t count = ListForceCityIds(db, force, cities);
        std::array<bool, kForceCount> seen{};
        for (int32_t i = 0; i < count; ++i) {
            const CCity* city = FindCity(db, cities[static_cast<std::size_t>(i)]);
            for (int32_t k = 0; city && k < 6; ++k) {
                const CCity* next = FindCity(db, city->Get(CityField::neighbours, k));
                if (!next) continue;
                const int32_t holder = next->GetForceId();
                if (holder < 0 || holder >= kForceCount || holder == force) continue;
                // Each holder is written once however many borders it shares, which keeps n within
                // kForceCount. Order follows the city list, then the neighbour slots.
                if (seen[static_cast<std::size_t>(holder)]) continue;
                if (onlyTargets && !self->CanTargetForce(holder)) continue;
                seen[static_cast<std::size_t>(holder)] = true;
                out[static_cast<std::size_t>(n++)] = holder;
            }
        }
    }
    if (outCount) *outCount = n;
    return 0;
}

TechniqueOrderFunction SetTechniqueOrderFunction(TechniqueOrderFunction function) {
    const TechniqueOrderFunction old = g_techniqueOrder;
    g_techniqueOrder = function;
    return old;
}

// A flag of 0 marks a technology as free. If only 3 and 7 are free, ids starts as 3, 7 and the
// hook reorders just those two in place; the first is picked. Without a hook the lowest id stays
// first. Null when none is free.
CTechnology* PickFreeTechnology(CGameData& db, std::span<const int32_t, 22> flags22, int32_t force) {
    std::array<int32_t, 22> ids{};
    int32_t n = 0;
    for (int32_t j = 0; j < 22; ++j)
        if (flags22[static_cast<std::size_t>(j)] == 0) ids[static_cast<std::size_t>(n++)] = j;
    if (n == 0) return nullptr;
    if (g_techniqueOrder) g_techniqueOrder(db, force, std::span<int32_t>(ids.data(), static_cast<std::size_t>(n)));
    else ReportMissingRuleHook("SortTechniquesByPriority");
    return db.GetTechnologyElement().GetTechnology(static_cast<uint32_t>(ids[0]));
}

int32_t IsForceEngagedWith(CGameData& db, int32_t code, int32_t force) {
    const CForce* f = FindForce(db, force);
    // Negative codes must be turned away here, since target stays -1 when there is no unit and
    // would otherwise match.
    if (!f || code < 0) return 0;
    int32_t target = -1;
    const int32_t unitId = f->Get(ForceField::researchActionUnit);
    if (unitId >= 0 && unitId < 1300)
        if (const CActionUnit* u = db.GetActionUnitElement().GetActionUnit(static_cast<uint32_t>(unitId)))
            if (u->InUse()) target = u->Get(ActionUnitField::target);
    if (code == target) return 1;
    for (int i = 0; i < 3; ++i)
        if (f->Get(ForceField::secretPlans, i) == code) return 1;
    return f->GetActiveHisaku() == code ? 1 : 0;
}

int32_t GetActionUnitMember(int32_t index, const CActionUnit& unit) {
    return index >= 0 && index < kActionUnitMembers ? unit.Get(ActionUnitField::members, index) : 0;
}

int32_t GetFacilityOfficerUnitId(const CHouse& facility) {
    const CActionUnit* unit = facility.GetOfficerActionUnit();
    return unit ? unit->GetIndex() : -1;
}

int32_t GetAllianceMonths(CGameData& db, int32_t i, int32_t force) {
    const CForce* f = FindForce(db, force);
    return f && i >= 0 && i < kForceCount ? f->Get(ForceField::allianceMonths, i) : 0;
}

namespace {
// Shared by both treaty counters, which stay within 0 to 60: 55 + 10 gives 60, 3 - 5 gives 0. The
// sum is made in 64 bits so a large delta cannot overflow before clamping. An index out of range
// is handed back unchanged, a missing force gives 0.
int32_t AddMonths(CGameData& db, const FieldSpec& field, int32_t i, int32_t force, int32_t delta) {
    if (i < 0 || i >= kForceCount) return i;
    CForce* f = FindForce(db, force);
    if (!f) return 0;
    const int64_t v = std::clamp<int64_t>(static_cast<int64_t>(f->Get(field, i)) + delta, 0, 60);
    return f->Set(field, static_cast<int32_t>(v), i);
}
}  // namespace

int32_t AddAllianceMonths(CGameData& db, int32_t i, int32_t force, int32_t delta) {
    return AddMonths(db, ForceField::allianceMonths, i, force, delta);
}

int32_t AddCeasefireMonths(CGameData& db, int32_t i, int32_t force, int32_t delta) {
    return AddMonths(db, ForceField::ceasefireMonths, i, force, delta);
}

int32_t SetForceHisakuUnlock(CGameData& db, int32_t value, int32_t force) {
    CForce* f = FindForce(db, force);
    if (!f) return 0;
    return f->SetState(ForceStateField::hisakuUnlock, std::clamp(value, 0, 32767));
}

int32_t GetCityListCount(CGameData& db, int32_t list, int32_t city) {
    const CCity* c = FindCity(db, city);
    if (!c) return 0;
    // An unknown list number falls back to list 0 instead of giving a count of 0.
    if (list < 0 || list > 3) list = 0;
    return c->GetOfficerCount(static_cast<CityOfficerList>(list));
}

// Applies a packed table of 22 entries of 6 bytes. A different count or fewer than 132 bytes
// leaves the technologies untouched. Entry 3 starts at byte 18: its word fills bytes 18-21, and
// bytes 22 and 23 go to record bytes 212 and 213.
void ApplyTechnologyBattleData(CGameData& db, std::span<const uint8_t> source, int32_t count) {
    constexpr int32_t kTechnologies = 22;
    constexpr std::size_t kEntryBytes = 6;
    if (count != kTechnologies || source.size() < kTechnologies * kEntryBytes) return;
    static constexpr FieldSpec kId = Bits(0, 0, 6);
    static constexpr FieldSpec kByte212 = Byte(212);
    static constexpr FieldSpec kByte213 = Byte(213);
    for (int32_t t = 0; t < kTechnologies; ++t) {
        CTechnology* tech = db.GetTechnologyElement().GetTechnology(static_cast<uint32_t>(t));
        if (!tech) continue;
        const uint8_t* entry = source.data() + static_cast<std::size_t>(t) * kEntryBytes;
        tech->SetRaw(kId, LoadWordLE(entry) & 0x7Fu);
        tech->SetRaw(kByte212, entry[4]);
        tech->SetRaw(kByte213, entry[5]);
    }
}

// Returns the previous hook so that a caller can put it back; null uninstalls it.
BalloonHideFunction SetBalloonHideFunction(BalloonHideFunction function) {
    const BalloonHideFunction old = g_balloonHide;
    g_balloonHide = function;
    return old;
}

void HideBalloonInfo(CGameData& db) {
    if (!g_balloonHide) return;
    for (int32_t f = 0; f < kForceCount; ++f)
        if (PlayerControlled(db, f)) {
            // One call is enough however many forces are player-controlled, hence the return.
            g_balloonHide();
            return;
        }
}
